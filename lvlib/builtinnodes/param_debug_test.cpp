// Tests of the parameter debug node's switches after construction.
#include "lvlib/builtinnodes/param_debug.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
