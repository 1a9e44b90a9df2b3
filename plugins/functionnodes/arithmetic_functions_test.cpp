// Tests of the arithmetic functions' values, guarded quotients and remainders.
#include "plugins/functionnodes/arithmetic_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// Builds a new network for each call, so no links or values carry over from one case to the next.
float Scalar(const char* name, float m, float b) {
  Network net(name);
  net.Link("input_node", 'm', m);
  net.Link("input_2", 'b', b);
  return net.F();
}

// The 0 fills the scalar slot of Link, which comes before the colour.
nxFCol Colour(const char* name, const nxFCol& m, const nxFCol& b) {
  Network net(name);
  net.Link("input_node", 'm', 0, m);
  net.Link("input_2", 'b', 0, b);
  return net.C();
}

// Both the scalar and the colour slot are filled with placeholders to reach the vector argument.
nxVector Vector(const char* name, const nxVector& m, const nxVector& b) {
  Network net(name);
  net.Link("input_node", 'm', 0, nxFCol(), m);
  net.Link("input_2", 'b', 0, nxFCol(), b);
  return net.V();
}

TEST(ArithmeticFunctions, ScalarFormulas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float m, b, want;
  };
  // The divide rows walk through the guard on small divisors: 0 and -0 become 1e-6, while
  // -0.0000005 and NaN become -1e-6. A divisor of 1.5e-6 is already large enough and is used as it
  // is.
  const Case kCases[] = {
      {"add_scalar", 2, 3, 5},
      {"add_multiplied_scalar", 2, -1, 0},
      {"add_multiplied_scalar", 2, 0, 2},
      {"add_multiplied_scalar", 2, 3, 8},
      {"subtract_scalar", 2, 5, -3},
      {"difference_scalar", 2, 5, 3},
      {"difference_scalar", 5, 2, 3},
      {"multiply_scalar", 2, 5, 10},
      {"multiply_complement_scalar", 2, 0.25f, 1.5f},
      {"divide_scalar", 3, 2, 1.5f},
      {"divide_scalar", 2, 0, 2 / 1e-6f},
      {"divide_scalar", 2, -0.0f, 2 / 1e-6f},
      {"divide_scalar", 2, -0.0000005f, 2 / -1e-6f},
      {"divide_scalar", 2, nan, 2 / -1e-6f},
      {"divide_scalar", 2, 1.5e-6f, 2 / 1.5e-6f},
  };
  for (const Case& c : kCases) {
    // std::to_string prints six decimals, so the tiny divisors show only roughly in the trace.
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.m) + " " + std::to_string(c.b));
    // The comparison is exact. The quotients in the table are written as float divisions, so they
    // round as the node's own division does.
    EXPECT_EQ(Scalar(c.name, c.m, c.b), c.want);
  }
}

TEST(ArithmeticFunctions, ModuloAddsTheDivisorToANegativeRemainderWhateverItsSign) {
  struct Case {
    float m, d, want;
  };
  // An exact multiple must give 0 and not the divisor: -6 and 3 leave a remainder of 0, which is
  // not below 0, so nothing is added.
  const Case kCases[] = {
      {5.5f, 2, 1.5f},
      {-5.5f, 2, 0.5f},
      {5, -3, 2},
      {-5, -3, -5},
      {7, 0, 0},
      {7, -0.0f, 0},
      {0, 3, 0},
      {6, 3, 0},
      {-6, 3, 0},
      // Quotients beyond the 32-bit range still truncate.
      {1e10f, 1, 0},
      {-1e10f, 1, 0},
      {4e9f, 0.5f, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.m) + " mod " + std::to_string(c.d));
    EXPECT_EQ(Scalar("modulo_scalar", c.m, c.d), c.want);
  }
  // Not a number passes through the arithmetic.
  EXPECT_TRUE(std::isnan(Scalar("modulo_scalar", std::nanf(""), 2)));
}

TEST(ArithmeticFunctions, ColourFormulasAreChannelByChannel) {
  const nxFCol m(2, 2, 2);
  // Each channel takes a different path through the guard: zero is raised to 1e-6, a tiny negative
  // is pushed to -1e-6, and 4 divides normally to 0.5.
  EXPECT_EQ(Colour("divide_colour", m, nxFCol(0, -0.0000005f, 4)),
            nxFCol(2 / 1e-6f, 2 / -1e-6f, 0.5f));
  EXPECT_EQ(Colour("add_colour", m, nxFCol(1, 2, 3)), nxFCol(3, 4, 5));
  EXPECT_EQ(Colour("subtract_colour", m, nxFCol(1, 2, 3)), nxFCol(1, 0, -1));
  EXPECT_EQ(Colour("difference_colour", m, nxFCol(1, 2, 3)), nxFCol(1, 0, 1));
  EXPECT_EQ(Colour("multiply_colour", m, nxFCol(1, 2, 3)), nxFCol(2, 4, 6));
  // The formula is m * b + m, so with m at 2 a factor of 1 doubles it to 4, -1 cancels it to 0 and
  // 0 leaves it at 2.
  EXPECT_EQ(Colour("add_multiplied_colour", m, nxFCol(1, -1, 0)), nxFCol(4, 0, 2));
  EXPECT_EQ(Colour("multiply_complement_colour", m, nxFCol(1, 1, 1)), nxFCol(0, 0, 0));
  // The second operand is not clamped to 0..1: a channel of -1 gives 2 * (1 + 1) = 4.
  EXPECT_EQ(Colour("multiply_complement_colour", m, nxFCol(0, 0.5f, -1)), nxFCol(2, 1, 4));
}

TEST(ArithmeticFunctions, VectorFormulasDotAndCrossProducts) {
  // Vectors are guarded at a much smaller size than floats and colours: a zero component yields
  // 1e12 here, against 1e6 for a scalar 1.
  EXPECT_EQ(Vector("divide_vector", nxVector(1, 1, 1), nxVector(2, 0, -0.5)),
            nxVector(0.5, 1e12, -2));
  // A multiplication by each component's reciprocal, not a quotient: 5 x (1/3) and 7 x (1/10)
  // each differ from 5/3 and 7/10 in the last bit. A NaN divisor counts as negative, -0 as 0.
  EXPECT_EQ(Vector("divide_vector", nxVector(5, 7, 1), nxVector(3, 10, 1)),
            nxVector(1.6666666666666665, 0.70000000000000007, 1));
  EXPECT_EQ(Vector("divide_vector", nxVector(2, 3, 1),
                   nxVector(std::numeric_limits<double>::quiet_NaN(), -0.0, 1)),
            nxVector(-2e12, 3e12, 1));
  EXPECT_EQ(Vector("add_vector", nxVector(1, 2, 3), nxVector(4, 5, 6)), nxVector(5, 7, 9));
  EXPECT_EQ(Vector("subtract_vector", nxVector(1, 2, 3), nxVector(4, 5, 6)), nxVector(-3, -3, -3));
  EXPECT_EQ(Vector("multiply_vector", nxVector(1, 2, 3), nxVector(4, 5, 6)), nxVector(4, 10, 18));
  EXPECT_EQ(Vector("add_multiplied_vector", nxVector(1, 2, 3), nxVector(-1, 0, 1)),
            nxVector(0, 2, 6));
  EXPECT_EQ(Vector("cross_product", nxVector(1, 0, 0), nxVector(0, 1, 0)), nxVector(0, 0, 1));
  EXPECT_EQ(Vector("cross_product", nxVector(0, 1, 0), nxVector(0, 0, 1)), nxVector(1, 0, 0));
  // The operands of the first cross product swapped, which flips the sign; a formula that mixed up
  // m and b would fail here.
  EXPECT_EQ(Vector("cross_product", nxVector(0, 1, 0), nxVector(1, 0, 0)), nxVector(0, 0, -1));

  Network dot("dot_product");
  // The scalar slots hold 99 so that a node reading its inputs as floats could not arrive at 32.
  dot.Link("input_node", 'm', 99, nxFCol(), nxVector(1, 2, 3));
  dot.Link("input_2", 'b', 99, nxFCol(), nxVector(4, 5, 6));
  EXPECT_EQ(dot.F(), 32.0f);
  // Read as a vector, the node repeats its single float in all three components.
  EXPECT_EQ(dot.V(), nxVector(32, 32, 32));
  // Without input_2 the main input's FloatValue: a vector function's is its length.
  Network length("dot_product");
  // The length of (3, 4, 12) is the square root of 9 + 16 + 144 = 169, that is 13, which none of
  // the components equals.
  auto* vector = length.tree.Add(new nxshadetest::VectorFunction(nxVector(3, 4, 12)), "V");
  fntest::Tree::LinkInput(length.node, "/V");
  EXPECT_EQ(length.F(), 13.0f);
  (void)vector;
}

}  // namespace
