// Tests of the rounding functions, halves and signed zeros included.
#include "plugins/functionnodes/round_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugins/functionnodes/function_test_util.h"

namespace {

TEST(RoundFunctions, FloorCeilingAndNearestWithHalvesGoingUp) {
  struct Case {
    const char* name;
    float m, want;
  };
  // The negative cases separate this rule from rounding halves away from zero: -2.5 + 0.5 is -2,
  // whose floor is -2, while -2.6 + 0.5 is -2.1 and goes down to -3.
  const Case kCases[] = {
      {"floor_scalar", -0.5f, -1},  {"floor_scalar", 2.7f, 2},      {"ceiling_scalar", 2.1f, 3},
      {"nearest_integer", 2.5f, 3}, {"nearest_integer", -2.5f, -2}, {"nearest_integer", -2.6f, -3},
      {"nearest_integer", 2.4f, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.m));
    fntest::Network net(c.name);
    net.Link("input_node", 'm', c.m);
    EXPECT_EQ(net.F(), c.want);
  }
  fntest::Network ceiling("ceiling_scalar");
  ceiling.Link("input_node", 'm', -0.5f);
  // -0.0f equals 0.0f, so this comparison cannot see the sign; the signbit check below shows that
  // it is kept.
  EXPECT_EQ(ceiling.F(), 0.0f);
  EXPECT_TRUE(std::signbit(ceiling.F()));
}

}  // namespace
