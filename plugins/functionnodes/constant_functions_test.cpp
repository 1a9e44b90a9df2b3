// Tests of the constant functions, and through them of the conventions every function node
// shares: the derived value kinds, the enable switch and the main input.
#include "plugins/functionnodes/constant_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Tree;

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Base x asked kind x {enabled, disabled over a colour input, disabled alone}.
TEST(FunctionNodeConventions, EachBaseDerivesTheOtherKindsOrForwardsWhenDisabled) {
  Tree tree;
  auto* feed = tree.Add(new ConstantColour, "Feed");
  feed->SetParam("colour", nxManRgb(0.25f, 0.5f, 0.75f, 1), nullptr, false);
  const nxFCol feedColour(0.25f, 0.5f, 0.75f);
  const float feedGrey = (0.2125f * 0.25f + 0.7152f * 0.5f) + 0.0724f * 0.75f;
  const nxVector feedVector(0.25, 0.5, 0.75);

  auto* scalar = new ConstantScalar;
  scalar->SetParam("scalar", 0.5, nullptr, false);
  auto* colour = new ConstantColour;
  colour->SetParam("colour", nxManRgb(1, 2, 4, 1), nullptr, false);
  auto* vector = new ConstantVector;
  vector->SetParam("vector", nxVector(3, 4, 12), nullptr, false);
  struct Case {
    const char* what;
    nxShader* node;
    float f;
    nxFCol c;
    nxVector v;
  };
  const float colourGrey = (0.2125f * 1 + 0.7152f * 2) + 0.0724f * 4;
  const Case kEnabled[] = {
      {"scalar", tree.Add(scalar, "S"), 0.5f, nxFCol(0.5f, 0.5f, 0.5f), nxVector(0.5, 0.5, 0.5)},
      {"colour", tree.Add(colour, "C"), colourGrey, nxFCol(1, 2, 4), nxVector(1, 2, 4)},
      {"vector (its length)", tree.Add(vector, "V"), 13.0f, nxFCol(3, 4, 12), nxVector(3, 4, 12)},
  };
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  for (const Case& c : kEnabled) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.node->FloatValue(si), c.f);
    EXPECT_EQ(c.node->FColValue(si), c.c);
    EXPECT_EQ(c.node->VectorValue(si), c.v);
  }
  for (const Case& c : kEnabled) {
    SCOPED_TRACE(c.what);
    c.node->SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
    // Over the colour input: the input's value of the kind asked, its grey for a scalar.
    Tree::LinkInput(c.node, "/Feed");
    EXPECT_EQ(c.node->FloatValue(si), feedGrey);
    EXPECT_EQ(c.node->FColValue(si), feedColour);
    EXPECT_EQ(c.node->VectorValue(si), feedVector);
    Tree::LinkInput(c.node, "");
    EXPECT_EQ(c.node->FloatValue(si), 0.0f);
    EXPECT_EQ(c.node->FColValue(si), nxFCol());
    EXPECT_EQ(c.node->VectorValue(si), nxVector());
  }
  // A vector asked for a colour narrows each component.
  vector->SetParam("enable", static_cast<unsigned char>(1), nullptr, false);
  vector->SetParam("vector", nxVector(0.1, 1e300, -2), nullptr, false);
  EXPECT_EQ(vector->FColValue(si), nxFCol(0.1f, static_cast<float>(1e300), -2.0f));
}

TEST(ConstantFunctions, ValuesAreTheParametersNarrowedAndPiIsTheNearestFloat) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  PIScalar pi;
  EXPECT_EQ(Bits(pi.FloatValue(si)), 0x40490FDBu);
  const float p = pi.FloatValue(si);
  EXPECT_EQ(pi.FColValue(si), nxFCol(p, p, p));
  ConstantScalar scalar;
  EXPECT_EQ(scalar.FloatValue(si), 0.0f);
  scalar.SetParam("scalar", 0.1, nullptr, false);
  EXPECT_EQ(scalar.FloatValue(si), 0.1f);
  ConstantVector vector;
  EXPECT_EQ(vector.VectorValue(si), nxVector());
  ConstantColour colour;
  EXPECT_EQ(colour.FColValue(si), nxFCol(1, 1, 1));
  EXPECT_EQ(colour.colour.tag, 1);
}

// Counts the changes each parameter reports.
class WatchedColour : public ConstantColour {
 public:
  void OnParamChanged(int index, nxBase* changer) override {
    ++changes[ParamName(index).Str()];
    ConstantColour::OnParamChanged(index, changer);
  }
  std::map<std::string, int> changes;
};

TEST(ConstantColour, ChannelsAndColourFollowEachOtherOnceThroughSinglePrecision) {
  WatchedColour node;
  EXPECT_EQ(node.r, 1.0);
  for (const char* name : {"r", "g", "b"}) EXPECT_FALSE(node.GetParamShouldBeSaved(name));
  EXPECT_TRUE(node.GetParamShouldBeSaved("colour"));

  node.SetParam("r", 0.3, nullptr, false);
  EXPECT_EQ(node.colour.r, 0.3f);
  EXPECT_EQ(node.colour.g, 1.0f);
  EXPECT_EQ(node.colour.b, 1.0f);
  EXPECT_EQ(node.colour.tag, 1);  // the stored tag is kept
  EXPECT_EQ(node.r, static_cast<double>(0.3f));
  EXPECT_NE(node.r, 0.3);
  EXPECT_EQ((std::map<std::string, int>{{"r", 1}, {"colour", 1}}), node.changes);

  node.changes.clear();
  node.SetParam("colour", nxManRgb(0.5f, 0.25f, 0.1f, 0), nullptr, false);
  EXPECT_EQ(node.r, 0.5);
  EXPECT_EQ(node.g, 0.25);
  EXPECT_EQ(node.b, static_cast<double>(0.1f));
  EXPECT_EQ((std::map<std::string, int>{{"colour", 1}, {"r", 1}, {"g", 1}, {"b", 1}}),
            node.changes);

  // A channel keeps the colour space the colour was stored in.
  node.SetParam("colour", nxManRgb(0.5f, 0.25f, 0.1f, 100), nullptr, false);
  ASSERT_EQ(node.colour.tag, 100);
  node.SetParam("g", 0.75, nullptr, false);
  EXPECT_EQ(node.colour.g, 0.75f);
  EXPECT_EQ(node.colour.tag, 100);
}

// Not a number never compares equal, so the echo between a channel and the colour must stop on
// its own: each side changes once, from either side. A colour text that is not finite is refused
// on reading and changes nothing.
TEST(ConstantColour, AChannelThatIsNotANumberEchoesOnce) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  WatchedColour node;
  node.SetParam("r", nan, nullptr, false);
  EXPECT_TRUE(std::isnan(node.r));
  EXPECT_TRUE(std::isnan(node.colour.r));
  EXPECT_EQ(node.colour.g, 1.0f);
  EXPECT_EQ((std::map<std::string, int>{{"r", 1}, {"colour", 1}}), node.changes);

  node.changes.clear();
  node.SetParam("colour", nxManRgb(0.5f, static_cast<float>(nan), 0.25f, 0), nullptr, false);
  EXPECT_EQ(node.r, 0.5);
  EXPECT_TRUE(std::isnan(node.g));
  EXPECT_EQ(node.b, 0.25);
  EXPECT_EQ(node.changes["colour"], 1);
  EXPECT_EQ(node.changes["g"], 1);

  node.changes.clear();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(node.SetParamFromString("colour", nxString("0.25 nan 1"), nxWhoSystem));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("is not a colour"), std::string::npos);
  EXPECT_EQ(node.r, 0.5);
  EXPECT_TRUE(node.changes.empty());
}

TEST(ConstantFunctions, OwnParametersSitBetweenTheLabelGroupEntries) {
  struct Case {
    const char* what;
    nxBase* node;
    const char* first;
    int count;  // own entries between the group's two
  };
  ConstantColour colour;
  ConstantScalar scalar;
  ConstantVector vector;
  PIScalar pi;
  const Case kCases[] = {
      {"colour", &colour, "colour", 6},
      {"scalar", &scalar, "scalar", 1},
      {"vector", &vector, "vector", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    int index = -1;
    ASSERT_TRUE(c.node->FindParam(index, c.first));
    EXPECT_EQ(c.node->ParamType(index - 1), kNxParamGuiLayout + kNxGuiBeginLabelGroup);
    EXPECT_EQ(c.node->ParamType(index + c.count), kNxParamGuiLayout + kNxGuiEndLabelGroup);
    EXPECT_EQ(index + c.count + 1, c.node->NumParams());
    EXPECT_EQ(c.node->NumParams(), pi.NumParams() + c.count + 2);
  }
}

}  // namespace
