// Tests of the power functions: no domain guards, and the bias and gain curves with their
// guards.
#include "plugins/functionnodes/power_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// Links the main input alone, so bias_scalar and gain_scalar run with their control unlinked.
float Unary(const char* name, float m) {
  Network net(name);
  net.Link("input_node", 'm', m);
  return net.F();
}

// The curve of bias_scalar or gain_scalar; the control input's reads are counted.
float Curve(const char* name, const char* link, float t, float control, int* controlReads) {
  Network net(name);
  net.Link("input_node", 'm', t);
  auto* input = net.Link(link, 'b', control);
  const float value = net.F();
  // The count is taken after F() has run, since that evaluation is what reads the control.
  if (controlReads) *controlReads = input->Calls();
  return value;
}

TEST(PowerFunctions, StandardFunctionsWithoutDomainGuards) {
  EXPECT_EQ(Unary("log_scalar", 0), -INFINITY);
  // Not-a-number compares unequal even to itself, so these two need std::isnan where the infinity
  // above can be compared directly.
  EXPECT_TRUE(std::isnan(Unary("log_scalar", -1)));
  EXPECT_TRUE(std::isnan(Unary("square_root_scalar", -4)));
  EXPECT_EQ(Unary("square_root_scalar", 9), 3.0f);
  EXPECT_EQ(Unary("square_scalar", -3), 9.0f);
  EXPECT_EQ(Unary("exp_scalar", 0), 1.0f);
  EXPECT_EQ(Unary("exp_scalar", 1), std::exp(1.0f));

  // Zero to the power zero is 1 by the rule of std::pow.
  Network power("power_scalar");
  power.Link("input_node", 'm', 0);
  power.Link("input_2", 'b', 0);
  EXPECT_EQ(power.F(), 1.0f);
  Network cube("power_scalar");
  cube.Link("input_node", 'm', 2);
  cube.Link("input_2", 'b', 3);
  EXPECT_EQ(cube.F(), 8.0f);

  Network colour("power_colour");
  // Each channel has its own exponent: 2 cubed is 8, 4 to the 0.5 is 2 and 9 to the 0 is 1. One
  // exponent shared by all channels would fail.
  colour.Link("input_node", 'm', 0, nxFCol(2, 4, 9));
  colour.Link("input_2", 'b', 0, nxFCol(3, 0.5f, 0));
  EXPECT_EQ(colour.C(), nxFCol(8, 2, 1));
  struct Case {
    const char* name;
    nxFCol want;
  };
  // The channels hold an ordinary value, 1 and 0, so the logarithm row shows a finite result,
  // exactly 0 and -infinity together.
  const nxFCol m(4, 1, 0);
  const Case kCases[] = {
      {"square_colour", nxFCol(16, 1, 0)},
      {"square_root_colour", nxFCol(2, 1, 0)},
      {"exp_colour", nxFCol(std::exp(4.0f), std::exp(1.0f), 1)},
      {"log_colour", nxFCol(std::log(4.0f), 0, -INFINITY)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Network net(c.name);
    net.Link("input_node", 'm', 0, m);
    EXPECT_EQ(net.C(), c.want);
  }
}

TEST(PowerFunctions, BiasMapsHalfToTheBiasAndItsGuardsSkipTheControl) {
  // ln 0.25 / ln 0.5 is 2, and 0.5 squared is 0.25. With b = 0.5 the exponent is 1 and t comes
  // back unchanged.
  EXPECT_FLOAT_EQ(Bias(0.25f, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(Bias(0.5f, 0.3f), 0.3f);
  // Bias has no guards of its own; the ends hold because 0 and 1 keep their value under a positive
  // exponent.
  EXPECT_EQ(Bias(0.25f, 0.0f), 0.0f);
  EXPECT_EQ(Bias(0.25f, 1.0f), 1.0f);
  // In single precision over -0.6931472f: the double form would give 0.538196206f.
  EXPECT_EQ(Bias(0.3f, 0.7f), 0.538196146f);
  // A large exponent shows the divisor's last bit: -0.6931471f would give 5.15567982e-14f and
  // the exact ln 0.5 about 5.1556982e-14.
  EXPECT_NEAR(Bias(0.01f, 0.01f), 5.15570253e-14f, 7e-21f);
  struct Case {
    float t, b, want;
    int reads;
  };
  // The first row has t at or beyond the ends, so the control is not read. In the second t is
  // inside, so even a control of 0 or 1 is read once before its guard answers.
  const Case kCases[] = {
      {-0.2f, 0.25f, 0, 0}, {1.3f, 0.25f, 1, 0}, {0, 0.25f, 0, 0},        {1, 0.25f, 1, 0},
      {0.5f, 0, 0, 1},      {0.5f, 1, 1, 1},     {0.5f, 0.25f, 0.25f, 1}, {0.3f, 0.5f, 0.3f, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.t) + " bias " + std::to_string(c.b));
    // Starts at a count no case expects, so a count left unwritten would fail.
    int reads = -1;
    EXPECT_FLOAT_EQ(Curve("bias_scalar", "bias", c.t, c.b, &reads), c.want);
    EXPECT_EQ(reads, c.reads);
  }
  // Without bias the main value, even outside 0 to 1.
  EXPECT_EQ(Unary("bias_scalar", 1.3f), 1.3f);
}

TEST(PowerFunctions, GainPassesThroughTheMiddleAndSteepensTowardAStep) {
  struct Case {
    float t, g, want;
    int reads;
  };
  // The pair at gain 1 brackets the step: 0.49 falls to 0 and 0.5 rises to 1. A gain of 0 or below
  // gives 0.5 for t on either side of the middle. The last case takes the upper branch, 1 - 0.5 *
  // Bias(0.8, 1) = 0.5.
  const Case kCases[] = {
      {-0.1f, 0.5f, 0, 0},       {1.1f, 0.5f, 1, 0},    {0.3f, 0.5f, 0.3f, 1},
      {0.8f, 0.5f, 0.8f, 1},     {0.1f, 0, 0.5f, 1},    {0.9f, -1, 0.5f, 1},
      {0.49f, 1, 0, 1},          {0.5f, 1, 1, 1},       {0.25f, 0.75f, 0.125f, 1},
      {0.75f, 0.75f, 0.875f, 1}, {0.5f, 0.2f, 0.5f, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.t) + " gain " + std::to_string(c.g));
    int reads = -1;
    EXPECT_FLOAT_EQ(Curve("gain_scalar", "gain", c.t, c.g, &reads), c.want);
    EXPECT_EQ(reads, c.reads);
  }
  // With no gain linked, -3 comes back unclamped.
  EXPECT_EQ(Unary("gain_scalar", -3), -3.0f);
}

}  // namespace
