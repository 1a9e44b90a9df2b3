// Tests of the clamp functions: fixed and linked bounds, values that are not numbers, and the
// soft minimum and maximum.
#include "plugins/functionnodes/clamp_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// Not-a-number is unequal to itself, so the tests check for it with isnan and not with EXPECT_EQ.
const float kNan = std::numeric_limits<float>::quiet_NaN();

// Builds a new network for each call, so no link or value carries over between checks.
float Unary(const char* name, float m) {
  Network net(name);
  net.Link("input_node", 'm', m);
  return net.F();
}

nxFCol UnaryColour(const char* name, const nxFCol& m) {
  Network net(name);
  // The 0 is the input's scalar value; the colour nodes tested here read only the colour after it.
  net.Link("input_node", 'm', 0, m);
  return net.C();
}

TEST(ClampFunctions, FixedClampsAndAbsoluteValuesTreatNotANumberPerClass) {
  EXPECT_EQ(Unary("clamp_0_1_scalar", 1.5f), 1.0f);
  EXPECT_EQ(Unary("clamp_0_1_scalar", -0.2f), 0.0f);
  EXPECT_EQ(Unary("clamp_0_1_scalar", 0.3f), 0.3f);
  // Neither comparison of the scalar clamp holds for this value, so it falls through both and
  // comes out unchanged.
  EXPECT_TRUE(std::isnan(Unary("clamp_0_1_scalar", kNan)));
  EXPECT_EQ(Unary("clamp_0_scalar", -2), 0.0f);
  EXPECT_TRUE(std::isnan(Unary("clamp_0_scalar", kNan)));
  EXPECT_EQ(Unary("abs_scalar", -2), 2.0f);
  // The sign bit is checked because -0 equals 0 and a plain comparison could not tell them apart.
  EXPECT_FALSE(std::signbit(Unary("abs_scalar", -0.0f)));
  // The colour clamps turn a channel that is not a number into 0.
  EXPECT_EQ(UnaryColour("clamp_0_1_colour", nxFCol(kNan, 1.5f, -1)), nxFCol(0, 1, 0));
  // Channels exactly on a bound must come out unchanged.
  EXPECT_EQ(UnaryColour("clamp_0_1_colour", nxFCol(0.5f, 1, 0)), nxFCol(0.5f, 1, 0));
  EXPECT_EQ(UnaryColour("clamp_0_colour", nxFCol(kNan, 1.5f, -1)), nxFCol(0, 1.5f, 0));
  // The colour absolute value negates only channels below 0: -0 and not-a-number stay.
  const nxFCol abs = UnaryColour("abs_colour", nxFCol(-0.0f, kNan, -2));
  EXPECT_TRUE(std::signbit(abs.r));
  EXPECT_TRUE(std::isnan(abs.g));
  EXPECT_EQ(abs.b, 2.0f);
  Network vector("abs_vector");
  vector.Link("input_node", 'm', 0, nxFCol(), nxVector(-1, 2, -0.0));
  const nxVector v = vector.V();
  EXPECT_EQ(v, nxVector(1, 2, 0));
  EXPECT_FALSE(std::signbit(v.z));
}

TEST(ClampFunctions, LinkedBoundsAreEachOptionalAndMaxWinsWhenCrossed) {
  // A false flag leaves the link empty, and the lo or hi of that row is then only a filler.
  struct Case {
    const char* what;
    bool hasMin, hasMax;
    float lo, hi, m, want;
  };
  const Case kCases[] = {
      {"inside", true, true, 0.2f, 0.8f, 0.5f, 0.5f},
      {"above", true, true, 0.2f, 0.8f, 1, 0.8f},
      {"below", true, true, 0.2f, 0.8f, 0, 0.2f},
      {"only max, below it", false, true, 0, 0.8f, 0.1f, 0.1f},
      {"only max, above it", false, true, 0, 0.8f, 2, 0.8f},
      {"only min", true, false, 0.2f, 0, -1, 0.2f},
      {"neither", false, false, 0, 0, -7, -7},
      {"crossed, low value", true, true, 0.8f, 0.2f, 0, 0.2f},
      {"crossed, high value", true, true, 0.8f, 0.2f, 1, 0.2f},
      {"not a number with min", true, false, 0.2f, 0, kNan, 0.2f},
      {"not a number with max", false, true, 0, 0.8f, kNan, 0.8f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Network scalar("clamp_scalar");
    Network colour("clamp_colour");
    // Each row runs through the scalar and the colour class, which share one template and must
    // agree.
    for (Network* net : {&scalar, &colour}) {
      // Red and green carry the case's value. Blue is a constant 0.5 and is not checked below.
      net->Link("input_node", 'm', c.m, nxFCol(c.m, c.m, 0.5f));
      // Skipping the call is not the same as linking 0: in the "neither" row a linked max of 0
      // would still pass -7, but a linked min of 0 would raise it to 0.
      if (c.hasMin) net->Link("min", 'b', c.lo, nxFCol(c.lo, c.lo, c.lo));
      if (c.hasMax) net->Link("max", 'c', c.hi, nxFCol(c.hi, c.hi, c.hi));
    }
    EXPECT_EQ(scalar.F(), c.want);
    const nxFCol got = colour.C();
    EXPECT_EQ(got.r, c.want);
    EXPECT_EQ(got.g, c.want);
  }
  // Channel by channel.
  Network colour("clamp_colour");
  // Red lies below its own min and is raised, green lies inside its bounds, and blue lies above
  // its own max and is lowered.
  colour.Link("input_node", 'm', 0, nxFCol(0, 0.5f, 1));
  colour.Link("min", 'b', 0, nxFCol(0.25f, 0, 0));
  colour.Link("max", 'c', 0, nxFCol(1, 1, 0.75f));
  EXPECT_EQ(colour.C(), nxFCol(0.25f, 0.5f, 0.75f));
}

TEST(ClampFunctions, MinimumAndMaximum) {
  struct Case {
    const char* name;
    float m, b, want;
  };
  // In the rows with not-a-number the comparison fails, so the second input is the answer for
  // minimum and maximum alike.
  const Case kCases[] = {
      {"min_scalar", 1, 2, 1}, {"min_scalar", 3, 2, 2}, {"min_scalar", kNan, 2, 2},
      {"max_scalar", 1, 2, 2}, {"max_scalar", 3, 2, 3}, {"max_scalar", kNan, 2, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.m));
    Network net(c.name);
    net.Link("input_node", 'm', c.m);
    net.Link("input_2", 'b', c.b);
    EXPECT_EQ(net.F(), c.want);
  }
}

TEST(ClampFunctions, SoftFormsScaleLogSumExpBySoftnessAndHardenAtOrBelowTheGuard) {
  // With both inputs 0 the soft maximum is 0 + ln(1 + e^0) = ln 2, and the soft minimum is its
  // negative.
  const double ln2 = std::log(2.0);
  struct Case {
    const char* what;
    bool hasSoftness;
    float k, m, b, max, min;
  };
  // The expected 0.1f * ln2 is a double product narrowed at the end, as in the node. The rows for
  // zero, negative, guard-sized and not-a-number softness expect the hard result, with no ln 2
  // term.
  const Case kCases[] = {
      {"no softness", false, 0, 0, 0, static_cast<float>(ln2), static_cast<float>(-ln2)},
      {"softness 0.1", true, 0.1f, 0, 0, static_cast<float>(0.1f * ln2),
       static_cast<float>(-(0.1f * ln2))},
      {"softness 0", true, 0, 1, 2, 2, 1},
      {"softness negative", true, -1, 1, 2, 2, 1},
      {"softness at the guard", true, 1e-12f, 3, 2, 3, 2},
      {"softness not a number", true, kNan, 3, 2, 3, 2},
      {"far apart", false, 0, 10, 0, 10.0000454f, -0.0000454f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"soft_maximum_scalar", "soft_minimum_scalar"}) {
      SCOPED_TRACE(name);
      Network net(name);
      net.Link("input_node", 'm', c.m);
      net.Link("input_2", 'b', c.b);
      if (c.hasSoftness) net.Link("softness", 'c', c.k);
      // Characters 5 and 6 of the name tell "soft_maximum" from "soft_minimum": "ma" against "mi".
      const float want = name[5] == 'm' && name[6] == 'a' ? c.max : c.min;
      if (std::string(c.what) == "far apart") {
        // The expected numbers of this row are rounded to a few digits, and -0.0000454 is too
        // coarse for the comparison within 4 units in the last place used for the others.
        EXPECT_NEAR(net.F(), want, 1e-6f);
      } else {
        EXPECT_FLOAT_EQ(net.F(), want);
      }
    }
  }
  // Exact equality is fair here, because the function evaluates 0 + log(1 + 1), the same logarithm
  // as ln2.
  EXPECT_EQ(LogSumExp(0, 0), ln2);
  // Both calls put the larger value first internally, so they do the same arithmetic.
  EXPECT_EQ(LogSumExp(5, 3), LogSumExp(3, 5));
}

// A null k leaves softness unlinked, which means a softness of 1; a pointer to 0 links it and
// selects the hard form.
float Soft(const char* name, float m, float b, const float* k) {
  Network net(name);
  net.Link("input_node", 'm', m);
  net.Link("input_2", 'b', b);
  if (k) net.Link("softness", 'c', *k);
  return net.F();
}

TEST(ClampFunctions, SoftFormsAtTheirEdges) {
  // Just above the guard the soft form still applies: k ln 2 apart from the hard maximum 0.
  const float justAbove = 1e-11f;
  // The tolerance of 1e-16 is far below the expected 6.9e-12, so a hard result of 0 would fail.
  EXPECT_NEAR(Soft("soft_maximum_scalar", 0, 0, &justAbove), 6.9315e-12f, 1e-16f);
  EXPECT_NEAR(Soft("soft_minimum_scalar", 0, 0, &justAbove), -6.9315e-12f, 1e-16f);
  // The hard forms as written: the maximum is m only when m > b, the minimum m only when b > m,
  // so a main value that is not a number gives b.
  const float zero = 0;
  EXPECT_EQ(Soft("soft_maximum_scalar", kNan, 1, &zero), 1.0f);
  // A second input that is not a number also makes the comparison fail, but here the answer b is
  // itself not a number.
  EXPECT_TRUE(std::isnan(Soft("soft_maximum_scalar", 1, kNan, &zero)));
  EXPECT_EQ(Soft("soft_minimum_scalar", kNan, 1, &zero), 1.0f);
  EXPECT_TRUE(std::isnan(Soft("soft_minimum_scalar", 1, kNan, &zero)));
  // ln(1 + e^-40) in double: 1 + e^-40 rounds to 1, so the soft maximum of 0 and -40 is 0.
  EXPECT_EQ(Soft("soft_maximum_scalar", 0, -40, nullptr), 0.0f);
}

}  // namespace
