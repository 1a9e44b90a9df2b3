// Tests of the trigonometric functions.
#include "plugins/functionnodes/trig_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// Compares each function with the standard library's result for the same float, then covers an
// argument outside the domain and the two-input arctangent.
TEST(TrigFunctions, SinglePrecisionFunctionsInRadians) {
  struct Case {
    const char* name;
    float m, want;
  };
  const Case kCases[] = {
      {"cos_scalar", 0.5f, std::cos(0.5f)},     {"sin_scalar", 0.5f, std::sin(0.5f)},
      {"tan_scalar", 0.5f, std::tan(0.5f)},     {"arccos_scalar", 0.5f, std::acos(0.5f)},
      {"arcsin_scalar", 0.5f, std::asin(0.5f)}, {"arctan_scalar", 0.5f, std::atan(0.5f)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Network net(c.name);
    net.Link("input_node", 'm', c.m);
    EXPECT_EQ(net.F(), c.want);
  }
  // No real angle has a sine of 2, so NaN must come through.
  Network outside("arcsin_scalar");
  outside.Link("input_node", 'm', 2);
  EXPECT_TRUE(std::isnan(outside.F()));
}

TEST(TrigFunctions, ArcTan2TakesTheMainInputAsYAndPassesItWithoutX) {
  Network net("arctan2_scalar");
  net.Link("input_node", 'm', 1);
  // This is m itself, not an angle.
  EXPECT_EQ(net.F(), 1.0f);
  net.Link("x_value", 'b', -1);
  // The point x = -1, y = 1 lies at 3 pi / 4; swapped arguments would give -pi / 4.
  EXPECT_FLOAT_EQ(net.F(), 2.3561945f);
  EXPECT_EQ(net.F(), std::atan2(1.0f, -1.0f));
}

}  // namespace
