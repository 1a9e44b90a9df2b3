// Tests of the inverse functions: negation keeps signed zeros, reciprocals are guarded.
#include "plugins/functionnodes/inverse_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// Each call builds its own network, so no link or value carries over from one case to the next.
float Scalar(const char* name, float m) {
  Network net(name);
  net.Link("input_node", 'm', m);
  return net.F();
}

// The vector comes last in Link, so the scalar and colour before it are filled with neutral
// values.
nxVector Vector(const char* name, const nxVector& m) {
  Network net(name);
  net.Link("input_node", 'm', 0, nxFCol(), m);
  return net.V();
}

TEST(InverseFunctions, ReciprocalsAreGuardedBySign) {
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float m, want;
  };
  // Just above the guard, 5e-6 and -2e-6 have true reciprocals.
  const Case kCases[] = {
      {4, 0.25f},       {0, 1000000}, {-0.0f, 1000000},   {-0.0000005f, -1000000}, {1e-6f, 1000000},
      {nanf, -1000000}, {-2, -0.5f},  {5e-6f, 1 / 5e-6f}, {-2e-6f, 1 / -2e-6f},
  };
  // -0.0f takes the positive bound because -0.0f >= 0.0f holds; a NaN fails both comparisons and
  // takes the negative one.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.m);
    EXPECT_EQ(Scalar("inverse_scalar", c.m), c.want);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The vector guard answers 1e12, not the scalar's 1000000, and also treats -0.0 as positive.
  EXPECT_EQ(Vector("inverse_vector", nxVector(0, 2, -0.0)), nxVector(1e12, 0.5, 1e12));
  EXPECT_EQ(Vector("inverse_vector", nxVector(nan, -1e-13, -4)), nxVector(-1e12, -1e12, -0.25));
  // Well above the vector guard, -0.0000005 has a true reciprocal.
  EXPECT_EQ(Vector("inverse_vector", nxVector(-0.0000005, 1e-12, 4)),
            nxVector(1 / -0.0000005, 1e12, 0.25));
}

TEST(InverseFunctions, NegationAndComplement) {
  // -0 and +0 compare equal, so EXPECT_EQ could not tell them apart; the sign bit has to be
  // checked.
  EXPECT_TRUE(std::signbit(Scalar("negate_scalar", 0)));
  EXPECT_EQ(Scalar("negate_scalar", 2), -2.0f);
  const nxVector negated = Vector("negate_vector", nxVector(1, -2, 0));
  EXPECT_EQ(negated, nxVector(-1, 2, 0));
  // The EXPECT_EQ above accepts either zero in z, so its sign is checked separately.
  EXPECT_TRUE(std::signbit(negated.z));
  EXPECT_EQ(Scalar("complement_scalar", 0.25f), 0.75f);
  Network colour("complement_colour");
  colour.Link("input_node", 'm', 0, nxFCol(1, 1, 1));
  EXPECT_EQ(colour.C(), nxFCol(0, 0, 0));
  Network negate("negate_colour");
  negate.Link("input_node", 'm', 0, nxFCol(1, -2, 0.5f));
  EXPECT_EQ(negate.C(), nxFCol(-1, 2, -0.5f));
}

}  // namespace
