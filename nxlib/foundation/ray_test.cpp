// Tests of ray preparation: direction, inverse segment, dominant axis and scaled segment.
#include "nxlib/foundation/ray.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks the values nxRay::Set derives from two end points, including ties between axes, a
// negative zero and a segment of no length. Most comparisons are exact; the scaled components use
// EXPECT_DOUBLE_EQ because quotients such as 1/3 are rounded.
TEST(RaySet, PreparesAxisParallelSegment) {
  nxRay r;
  r.Set({0, 0, 0}, {0, 2, 0}, 7);
  EXPECT_EQ(r.segment, nxVector(0, 2, 0));
  EXPECT_EQ(r.direction, nxVector(0, 1, 0));
  EXPECT_EQ(r.invSegment[0], 1e12);
  EXPECT_EQ(r.invSegment[1], 0.5);
  EXPECT_EQ(r.invSegment[2], 1e12);
  EXPECT_EQ(r.dominantAxis, 1);
  EXPECT_EQ(r.scaledSegment[0], 0.0);
  EXPECT_EQ(r.scaledSegment[1], 1.0);
  EXPECT_EQ(r.scaledSegment[2], 0.0);
  EXPECT_EQ(r.id, 7u);
  EXPECT_EQ(r.invSqrLength, -1.0);
}

TEST(RaySet, NegativeZeroComponentGetsPositiveHugeReciprocal) {
  nxRay r;
  // Subtracting 0.0 from -0.0 gives -0.0, whose plain reciprocal would be minus infinity.
  r.Set({0.0, 0, 0}, {-0.0, 1, 1}, 1);
  ASSERT_TRUE(std::signbit(r.segment.x) || r.segment.x == 0.0);
  EXPECT_EQ(r.invSegment[0], 1e12);
}

TEST(RaySet, DominantAxisPrefersEarlierAxisOnTies) {
  struct Case {
    nxVector end;
    int axis;
    double scaled[3];
  };
  // For {1, 2, 2}, y ties with z and beats x, so axis 1 is chosen and dividing by 2 gives 0.5, 1,
  // 1. Magnitude decides, but the division keeps the sign: {-4, 2, 0} is divided by -4, which
  // gives -0.5 for y.
  const Case kCases[] = {
      {{0, 3, 3}, 1, {0, 1, 1}},        {{3, 3, 0}, 0, {1, 1, 0}},
      {{1, 2, 2}, 1, {0.5, 1, 1}},      {{3, 0, 3}, 0, {1, 0, 1}},
      {{1, 1, 1}, 0, {1, 1, 1}},        {{1, -2, 3}, 2, {1.0 / 3, -2.0 / 3, 1}},
      {{-4, 2, 0}, 0, {1, -0.5, -0.0}}, {{0, 0, -5}, 2, {-0.0, -0.0, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.end.x << "," << c.end.y << "," << c.end.z);
    const nxRay r({0, 0, 0}, c.end, 0);
    EXPECT_EQ(r.dominantAxis, c.axis);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(r.scaledSegment[i], c.scaled[i]);
    EXPECT_EQ(r.scaledSegment[c.axis], 1.0);
  }
}

TEST(RaySet, RebuildingKeepsIdAndResetsInverseSquaredLength) {
  nxRay r({1, 1, 1}, {1, 1, 5}, 42);
  // Fills the cached value for length 4, about 1/16. Keeping it after the segment shrinks to
  // length 2 would be wrong, as 1/4 is then due.
  r.invSqrLength = nxGuardedReciprocal(r.segment.LengthSquared());
  r.Set(r.origin, {1, 1, 3}, r.id);
  EXPECT_EQ(r.id, 42u);
  EXPECT_EQ(r.invSqrLength, -1.0);
  EXPECT_EQ(r.segment, nxVector(0, 0, 2));
}

TEST(RaySet, ZeroLengthSegmentStaysFinite) {
  const nxRay r({1, 2, 3}, {1, 2, 3}, 0);
  EXPECT_EQ(r.direction, nxVector(0, 0, 0));
  EXPECT_EQ(r.dominantAxis, 0);
  for (double s : r.scaledSegment) EXPECT_TRUE(std::isfinite(s));
  for (double inv : r.invSegment) EXPECT_EQ(inv, 1e12);
}
