// Tests of bias, gain and floor-with-fraction.
#include "nxlib/foundation/shaping.h"

#include <gtest/gtest.h>

TEST(Shaping, BiasMapsHalfToTheBiasValue) {
  for (float b : {0.1f, 0.25f, 0.5f, 0.8f, 0.95f}) {
    SCOPED_TRACE(b);
    // The exponent is ln(b) / ln(0.5), and 0.5 raised to it is b; a base of 1 stays 1 under every
    // exponent.
    EXPECT_NEAR(nxBias(0.5f, b), b, 1e-6f);
    EXPECT_FLOAT_EQ(nxBias(1.0f, b), 1.0f);
  }
  EXPECT_FLOAT_EQ(nxBias(0.3f, 0.5f), 0.3f);  // bias 0.5 is the identity
}

TEST(Shaping, GainIsPinnedAtTheEndsAndSymmetric) {
  struct Case {
    float x, g, expected;
  };
  // The first two rows fall in the pinned ends, below 0.001 and above 0.999. The last row mirrors
  // the one before it: 1 - 0.1 = 0.9.
  const Case kCases[] = {
      {0.0005f, 0.8f, 0.0f},
      {0.9995f, 0.8f, 1.0f},
      {0.5f, 0.8f, 0.5f},
      {0.25f, 0.5f, 0.25f},  // gain 0.5 is the identity
      // p = ln(0.2)/ln(0.5) = 2.321928; 0.5 * 0.5^p = 0.1
      {0.25f, 0.8f, 0.1f},
      {0.75f, 0.8f, 0.9f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "x=" << c.x << " g=" << c.g);
    EXPECT_NEAR(nxGain(c.x, c.g), c.expected, 1e-5f);
  }
}

TEST(Shaping, FloorFractionRoundsTowardsMinusInfinity) {
  struct Case {
    double x;
    int32_t whole;
    double fraction;
  };
  // For -2.25 the floor is -3 and the fraction -2.25 + 3 = 0.75. These values are exact in single
  // precision too, so both overloads share them.
  const Case kCases[] = {{2.75, 2, 0.75}, {-2.25, -3, 0.75}, {-3.0, -3, 0.0}, {0.0, 0, 0.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    // Starts outside [0, 1), so a fraction that was never written fails the comparison.
    double fd = -1;
    EXPECT_EQ(nxFloorFraction(c.x, fd), c.whole);
    EXPECT_DOUBLE_EQ(fd, c.fraction);
    float ff = -1;
    EXPECT_EQ(nxFloorFraction(static_cast<float>(c.x), ff), c.whole);
    EXPECT_FLOAT_EQ(ff, static_cast<float>(c.fraction));
  }
}
