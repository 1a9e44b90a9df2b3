// Tests of the condition functions: the comparators over truth values and not-a-number, the
// menu, the threshold and the conditionals.
#include "plugins/functionnodes/condition_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// Runs the comparators directly through the menu, and the nodes through small networks built
// afresh for each case, so no link or parameter carries over. Results are compared exactly, with
// no tolerance. Call counts and the log of reads also show which inputs a node evaluated and in
// what order, which the result alone cannot tell.
const float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(ConditionFunctions, ComparatorsFollowIeeeRulesAndTheMenuNamesThemInOrder) {
  struct Case {
    float a, b;
    bool want[8];  // Greater ... CompOR, in menu order
  };
  // Against 1, not a number is unequal and neither greater nor less, yet the truth-value
  // comparators count it as true: with 0 it gives false for AND and true for OR.
  const Case kCases[] = {
      {1, 0, {true, true, false, true, false, false, false, true}},
      {0, 1, {false, false, false, true, true, true, false, true}},
      {1, 1, {false, true, true, false, false, true, true, true}},
      {0, 0, {false, true, true, false, false, true, false, false}},
      {kNan, 1, {false, false, false, true, false, false, true, true}},
      {kNan, 0, {false, false, false, true, false, false, false, true}},
      {kNan, kNan, {false, false, false, true, false, false, true, true}},
  };
  for (const Case& c : kCases) {
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(std::string(VexCondScalar::kMenu[i].text) + " " + std::to_string(c.a) + " " +
                   std::to_string(c.b));
      EXPECT_EQ(VexCondScalar::ForCondition(i)(c.a, c.b), c.want[i]);
    }
  }
  const char* const kTexts[8] = {
      "Greater than", "Greater than or equal to", "Equal to",    "Not equal to",
      "Less than",    "Less than or equal to",    "Boolean AND", "Boolean OR"};
  ConditionalScalar node;
  ASSERT_EQ(node.conditionHint.NumMenuItems(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(node.conditionHint.MenuItemTextFromIndex(i).Str(), kTexts[i]);
    EXPECT_EQ(node.conditionHint.ValueFromMenuItemIndex(i), i);
  }
  // 8 is the first value past the menu and -1 the one before it; both must give item 0's
  // comparator.
  for (int stored : {9, -1, 8})
    EXPECT_EQ(VexCondScalar::ForCondition(stored), &VexCondScalar::Greater);
}

TEST(ConditionFunctions, NotAndScalarToTruthValue) {
  // Both zeros equal 0.0f and expect 1; 0.001 expects 0, so small values are not rounded to false.
  for (float m : {0.0f, -0.0f, 0.001f, -3.0f, kNan}) {
    SCOPED_TRACE(m);
    Network net("boolean_NOT_scalar");
    net.Link("input_node", 'm', m);
    EXPECT_EQ(net.F(), m == 0.0f ? 1.0f : 0.0f);
  }
  struct Case {
    const char* what;
    bool useThreshold, linked;
    float x, t, want;
  };
  // The rows at 0.5 and 0.49 fix the threshold as inclusive. With the switch on but nothing
  // linked, the test for nonzero applies, so -2 gives 1 although it is negative.
  const Case kCases[] = {
      {"off, zero", false, true, 0, 0.5f, 0},
      {"off, negative", false, true, -0.5f, 0.5f, 1},
      {"off, not a number", false, false, kNan, 0, 1},
      {"on, at the threshold", true, true, 0.5f, 0.5f, 1},
      {"on, below", true, true, 0.49f, 0.5f, 0},
      {"on, not a number", true, true, kNan, 0.5f, 1},
      {"on, threshold absent", true, false, 0, 0, 0},
      {"on, threshold absent, nonzero", true, false, -2, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Network net("scalar_to_Boolean_scalar");
    net.Link("input_node", 'm', c.x);
    fntest::CountingInput* threshold = nullptr;
    if (c.linked) threshold = net.Link("threshold_value", 'b', c.t);
    net.node->SetParam("use_threshold_value", static_cast<unsigned char>(c.useThreshold), nullptr,
                       false);
    EXPECT_EQ(net.F(), c.want);
    // With the switch off, a linked threshold must not be evaluated at all.
    if (threshold) {
      EXPECT_EQ(threshold->Calls(), c.useThreshold ? 1 : 0);
    }
  }
}

TEST(ConditionFunctions, ConditionalBooleanComparesTruthValues) {
  struct Case {
    int condition;
    float a, b, want;
  };
  // Operands become 1 or 0 before they are compared: condition 0 on 2 and 1 gives 0, as 1 > 1 is
  // false, and condition 2 on 2 and 7 gives 1.
  const Case kCases[] = {
      {6, 5, -2, 1}, {6, 5, 0, 0},    {0, 1, 0, 1}, {0, 2, 1, 0},
      {2, 2, 7, 1},  {7, 0, kNan, 1}, {9, 1, 0, 1}, {-1, 2, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.condition) + ": " + std::to_string(c.a) + ", " +
                 std::to_string(c.b));
    Network net("conditional_Boolean_scalar");
    net.Link("input_node", 'm', c.a);
    net.Link("comparison_value", 'b', c.b);
    net.node->SetParam("condition", c.condition, nullptr, false);
    EXPECT_EQ(net.F(), c.want);
  }
  Network alone("conditional_Boolean_scalar");
  alone.Link("input_node", 'm', 5);
  // Without comparison_value the main value comes back unchanged, 5 and not the truth value 1.
  EXPECT_EQ(alone.F(), 5.0f);
}

TEST(ConditionFunctions, ConditionalEvaluatesOnlyTheChosenResult) {
  struct Case {
    int condition;
    float main;
    bool hasElse;
    float want;
    const char* reads;
  };
  // Each read logs the link's letter and an f, so mfbfcf means main, comparison, then if_result.
  // 1.0000001f must not equal 1, which rules out a tolerance, and the row without an else returns
  // main's 1 without a second read.
  const Case kCases[] = {
      {0, 2, true, 10, "mfbfcf"},  {0, 1, true, 20, "mfbfdf"},          {0, 1, false, 1, "mfbf"},
      {2, 1, true, 10, "mfbfcf"},  {2, 1.0000001f, true, 20, "mfbfdf"}, {9, 2, true, 10, "mfbfcf"},
      {-1, 0, true, 20, "mfbfdf"}, {0, kNan, true, 20, "mfbfdf"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.condition) + ": " + std::to_string(c.main));
    Network net("conditional_scalar");
    net.Link("input_node", 'm', c.main);
    net.Link("comparison_value", 'b', 1);
    net.Link("if_result", 'c', 10);
    if (c.hasElse) net.Link("else_result", 'd', 20);
    net.node->SetParam("condition", c.condition, nullptr, false);
    EXPECT_EQ(net.F(), c.want);
    EXPECT_EQ(net.log, c.reads);
  }
  // Without a comparison value or an if result, the main value.
  Network partial("conditional_scalar");
  partial.Link("input_node", 'm', 3);
  partial.Link("comparison_value", 'b', 1);
  // 3 > 1 holds under the default condition 0, but no if_result is linked.
  EXPECT_EQ(partial.F(), 3.0f);
}

}  // namespace
