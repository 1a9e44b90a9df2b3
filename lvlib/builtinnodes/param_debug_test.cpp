// Tests of the parameter debug node's switches after construction.
#include "lvlib/builtinnodes/param_debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/param_type.h"

namespace {

TEST(ParamDebug, ConstructionLeavesBool3OnThroughTheRadioGroup) {
  testing::internal::CaptureStdout();
  ParamDebug node;
  const std::string out = testing::internal::GetCapturedStdout();
  struct Case {
    const char* name;
    unsigned char on;
  };
  const Case kCases[] = {{"bool_1", 0},  {"bool_2", 0},  {"bool_3", 1}, {"bool_a1", 1},
                         {"bool_b1", 1}, {"bool_b2", 0}, {"bool_a2", 0}};
  int last = -1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    unsigned char value = 2;
    ASSERT_TRUE(node.GetParam(c.name, value, nullptr));
    EXPECT_EQ(value, c.on);
    int index = -1;
    node.FindParam(index, c.name);
    EXPECT_GT(index, last);  // declared in the table's order
    last = index;
  }
  // The switch of a name the node does not have is reported as unknown.
  EXPECT_NE(out.find("Unknown parameter: \"enable/disable\""), std::string::npos) << out;
}

// The first group, then the second with the third inside it, between its two switches.
TEST(ParamDebug, TheThirdGroupSitsInsideTheSecond) {
  testing::internal::CaptureStdout();
  ParamDebug node;
  testing::internal::GetCapturedStdout();
  int first = -1;
  ASSERT_TRUE(node.FindParam(first, "bool_1"));
  std::string layout;
  for (int i = first - 1; i < node.NumParams(); ++i) {
    const int type = node.ParamType(i);
    layout += type >= kNxParamGuiLayout ? "[" + std::to_string(type - kNxParamGuiLayout) + "] "
                                        : std::string(node.ParamName(i).Str()) + " ";
  }
  EXPECT_EQ(layout,
            "[27] bool_1 bool_2 bool_3 [28] [27] bool_a1 [27] bool_b1 bool_b2 [28] bool_a2 [28] ");
}

// Each switch turned on turns off the others of its own group only.
TEST(ParamDebug, EachRadioGroupSwitchesOnlyItsOwnMembers) {
  testing::internal::CaptureStdout();
  ParamDebug node;
  testing::internal::GetCapturedStdout();
  const char* const kNames[] = {"bool_1",  "bool_2",  "bool_3", "bool_a1",
                                "bool_b1", "bool_b2", "bool_a2"};
  struct Case {
    const char* turnOn;
    std::vector<int> after;  // in the order of kNames
  };
  const Case kCases[] = {
      {"bool_a2", {0, 0, 1, 0, 1, 0, 1}}, {"bool_b2", {0, 0, 1, 0, 0, 1, 1}},
      {"bool_1", {1, 0, 0, 0, 0, 1, 1}},  {"bool_a1", {1, 0, 0, 1, 0, 1, 0}},
      {"bool_b1", {1, 0, 0, 1, 1, 0, 0}}, {"bool_2", {0, 1, 0, 1, 1, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.turnOn);
    node.SetParam(c.turnOn, static_cast<unsigned char>(1), nxWhoUser, false);
    std::vector<int> now;
    for (const char* name : kNames) {
      unsigned char value = 2;
      node.GetParam(name, value, nullptr);
      now.push_back(value);
    }
    EXPECT_EQ(now, c.after);
  }
}

}  // namespace
