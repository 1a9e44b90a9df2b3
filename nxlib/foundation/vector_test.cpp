// Tests of the guarded normalisation and reciprocals and the layout of the value types.
#include "nxlib/foundation/vector.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GuardedReciprocal, DoubleSwitchesToHugeAtThreshold) {
  struct Case {
    double c;
    double expected;
  };
  const Case kCases[] = {
      {2.0, 0.5},    {-4.0, -0.25},   {1e-11, 1e11}, {-1e-11, -1e11},
      {1e-12, 1e12}, {-1e-12, -1e12}, {0.0, 1e12},   {-0.0, 1e12},  // sign test is c >= 0
      {1e-13, 1e12}, {-1e-13, -1e12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.c);
    EXPECT_DOUBLE_EQ(nxGuardedReciprocal(c.c), c.expected);
  }
  // Just above the threshold divides: the result is slightly below 1e12.
  EXPECT_LT(nxGuardedReciprocal(1.0000001e-12), 1e12);
}

TEST(GuardedReciprocal, FloatUsesSingleThreshold) {
  struct Case {
    float c;
    float expected;
  };
  const Case kCases[] = {
      {2.0f, 0.5f}, {1e-5f, 1e5f}, {1e-6f, 1e6f}, {-1e-6f, -1e6f},
      {0.0f, 1e6f}, {-0.0f, 1e6f}, {1e-7f, 1e6f}, {-1e-7f, -1e6f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.c);
    EXPECT_FLOAT_EQ(nxGuardedReciprocal(c.c), c.expected);
  }
}

TEST(VectorNormalized, GuardsShortVectors) {
  struct Case {
    nxVector in;
    nxVector expected;
  };
  const Case kCases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{1e-13, 0, 0}, {0.1, 0, 0}},  // shorter than 1e-12: scaled by 1e12, not unit
      {{1e-12, 0, 0}, {1, 0, 0}},    // exactly 1e-12 is still guarded: 1e-12 * 1e12
      {{3, 0, 4}, {0.6, 0, 0.8}},
      {{0, -2, 0}, {0, -1, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    const nxVector n = c.in.Normalized();
    EXPECT_NEAR(n.x, c.expected.x, 1e-15);
    EXPECT_NEAR(n.y, c.expected.y, 1e-15);
    EXPECT_NEAR(n.z, c.expected.z, 1e-15);
  }
}

TEST(VectorOps, CrossFollowsRightHandRule) {
  const nxVector z = nxVector(1, 0, 0).Cross(nxVector(0, 1, 0));
  EXPECT_EQ(z, nxVector(0, 0, 1));
  EXPECT_DOUBLE_EQ(nxVector(1, 2, 3).Dot(nxVector(4, -5, 6)), 12.0);
  EXPECT_DOUBLE_EQ(nxVector(2, 3, 6).Length(), 7.0);
}

TEST(ColourLayout, ChannelsAreStoredInOrder) {
  const nxBCol b(1, 2, 3);
  unsigned char bytes[3];
  std::memcpy(bytes, &b, 3);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2], 3);
  nxBCol image[2] = {{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(reinterpret_cast<unsigned char*>(image)[3], 4);  // packed, three bytes a pixel

  const nxF4Col c(0.1f, 0.2f, 0.3f, 0.4f);
  float f[4];
  std::memcpy(f, &c, sizeof f);
  EXPECT_EQ(f[0], 0.1f);
  EXPECT_EQ(f[3], 0.4f);
}
