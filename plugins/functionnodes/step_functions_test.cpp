// Tests of the step functions: hard steps, ramps with their defaults and guarded width.
#include "plugins/functionnodes/step_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// Checks the step classes through small networks, created by class name and linked by parameter
// name. Each Ramp row feeds the same links to the linear and the smooth ramp and holds both
// expected results. The second test runs the two hard steps from one table, because they treat an
// empty link and the order of comparison differently.
struct Ramp {
  // A false flag leaves that link empty, so the row's s or e is ignored and the class's own 0 or 1
  // applies.
  bool hasStart, hasEnd;
  float s, e, m, linear, smooth;
};

TEST(StepFunctions, RampsDefaultToZeroAndOneAndGuardTheirWidth) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the equal-ends rows m = 0.5 gives 0 / guard = 0, while 0.5000011 lies far enough above the
  // start for the guarded quotient to reach the upper limit.
  const Ramp kCases[] = {
      {false, false, 0, 0, -0.5f, 0, 0},
      {false, false, 0, 0, 0.25f, 0.25f, 0.15625f},
      // (3 - (t + t)) (t t) in single precision; 3t^2 - 2t^3 would give 0.216000006f.
      {false, false, 0, 0, 0.3f, 0.3f, 0.216000021f},
      {false, false, 0, 0, 0.5f, 0.5f, 0.5f},
      {false, false, 0, 0, 2, 1, 1},
      {true, true, 1, 0, 0, 1, 1},
      {true, true, 1, 0, 1, 0, 0},
      {true, true, 1, 0, 0.25f, 0.75f, 0.84375f},
      {true, true, 0.5f, 0.5f, 0.5f, 0, 0},
      {true, true, 0.5f, 0.5f, 0.5000011f, 1, 1},
      {true, false, 0.5f, 0, 0.75f, 0.5f, 0.5f},
      {false, true, 0, 2, 1, 0.5f, 0.5f},
      // A true division: 0.1 x (1 / 0.3) would give 0.333333343f.
      {false, true, 0, 0.3f, 0.1f, 0.333333313f, 0.259259254f},
  };
  for (const Ramp& c : kCases) {
    SCOPED_TRACE(std::to_string(c.s) + " " + std::to_string(c.e) + " " + std::to_string(c.m));
    Network linear("linear_step_scalar");
    Network smooth("smooth_step_scalar");
    for (Network* net : {&linear, &smooth}) {
      net->Link("input_node", 'm', c.m);
      if (c.hasStart) net->Link("step_start", 'b', c.s);
      if (c.hasEnd) net->Link("step_end", 'c', c.e);
    }
    // Exact equality is deliberate: the rows pin the order of the single-precision operations,
    // which a tolerance would hide.
    EXPECT_EQ(linear.F(), c.linear);
    EXPECT_EQ(smooth.F(), c.smooth);
  }
  // A t that is not a number passes both limits.
  Network linear("linear_step_scalar");
  // With both ends empty, t is (NaN - 0) / 1.
  linear.Link("input_node", 'm', nan);
  EXPECT_TRUE(std::isnan(linear.F()));
  Network smooth("smooth_step_scalar");
  smooth.Link("input_node", 'm', nan);
  EXPECT_TRUE(std::isnan(smooth.F()));
}

TEST(StepFunctions, HardStepCountsAMissingValueAsZeroWhileTheOldStepPassesThrough) {
  struct Case {
    const char* name;
    bool linked;
    float m, b, want;
  };
  // The two classes compare in opposite directions: with m = 0.4 and 0.5 linked, hard_step_scalar
  // gives 0, while step_scalar with m = 0.5 and 0.6 linked gives 1.
  const Case kCases[] = {
      {"hard_step_scalar", false, 0, 0, 1},      {"hard_step_scalar", false, 3, 0, 1},
      {"hard_step_scalar", false, -1, 0, 0},     {"hard_step_scalar", true, 0.5f, 0.5f, 1},
      {"hard_step_scalar", true, 0.4f, 0.5f, 0}, {"step_scalar", false, 0.3f, 0, 0.3f},
      {"step_scalar", true, 0.5f, 0.5f, 1},      {"step_scalar", true, 0.5f, 0.6f, 1},
      {"step_scalar", true, 0.5f, 0.4f, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.m) + " " + std::to_string(c.b));
    Network net(c.name);
    net.Link("input_node", 'm', c.m);
    // The first letter of the class name picks the link, so a row for another class must fit this
    // test.
    if (c.linked) net.Link(c.name[0] == 'h' ? "step_value" : "input_2", 'b', c.b);
    EXPECT_EQ(net.F(), c.want);
  }
}

}  // namespace
