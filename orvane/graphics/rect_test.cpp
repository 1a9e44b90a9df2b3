// Tests of the rectangle helpers.
#include "orvane/graphics/rect.h"

#include <gtest/gtest.h>

namespace Orvane {
namespace {

// Checks the edge arithmetic against numbers worked out by hand. R and ExpectRect take the edges
// in OVRectSet's order, top, left, bottom, right, so input and expectation can be compared
// position by position.
OVRect R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  OVRect r;
  OVRectSet(r, top, left, bottom, right);
  return r;
}

void ExpectRect(const OVRect& r, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.bottom, bottom);
  EXPECT_EQ(r.right, right);
}

TEST(OVRect, SettersPlaceEdgesFromOriginAndSize) {
  OVRect r;
  OVRectSetWidthHeight(r, 10, 20, 30, 40);
  // Bottom is top 10 plus height 40, right is left 20 plus width 30.
  ExpectRect(r, 10, 20, 50, 50);
  OVRectSetXYWidthHeight(r, 10, 20, 30, 40);
  // The same four numbers now start with x, so left is 10 and top 20, giving bottom 60 and right
  // 40.
  ExpectRect(r, 20, 10, 60, 40);
  OVRectInset(r, 2, 3);
  // The inset starts from the rectangle set just before: dx 2 moves left and right, dy 3 moves top
  // and bottom.
  ExpectRect(r, 23, 12, 57, 38);
  OVRectSetInvalid(r);
  ExpectRect(r, -1, -1, -1, -1);
}

TEST(OVRect, ValidityIgnoresTheRightEdge) {
  EXPECT_FALSE(OVIsRectValid(R(-1, -1, -1, 5)));
  EXPECT_TRUE(OVIsRectValid(R(-1, -1, 0, -1)));
  EXPECT_TRUE(OVIsRectValid(R(0, 0, 0, 0)));
}

TEST(OVRect, IntersectionOfDisjointRectanglesHasZeroSize) {
  OVRect out;
  OVRectsIntersect(out, R(0, 0, 10, 10), R(5, 5, 20, 20));
  ExpectRect(out, 5, 5, 10, 10);
  OVRectsIntersect(out, R(0, 0, 10, 10), R(20, 30, 40, 50));
  // The larger top, 20, is pulled back to the smaller bottom, 10, and left 30 to right 10.
  ExpectRect(out, 10, 10, 10, 10);
  EXPECT_GE(out.bottom - out.top, 0);
  EXPECT_GE(out.right - out.left, 0);
}

TEST(OVRect, TouchingEdgesIntersectAndPointsOnEdgesAreInside) {
  EXPECT_TRUE(OVDoRectsIntersect(R(0, 0, 10, 10), R(10, 10, 20, 20)));
  EXPECT_FALSE(OVDoRectsIntersect(R(0, 0, 10, 10), R(11, 0, 20, 10)));
  EXPECT_TRUE(OVIsPointInRect(OVPoint(10, 0), R(0, 0, 10, 10)));
  EXPECT_FALSE(OVIsPointInRect(OVPoint(11, 5), R(0, 0, 10, 10)));
}

TEST(OVRect, CentringRoundsTowardZero) {
  // Spare height 6 gives top 3; spare width 1 halves to 0.
  ExpectRect(OVRectsGetCentred(R(0, 0, 10, 11), R(0, 0, 4, 10)), 3, 0, 7, 10);
  ExpectRect(OVRectsGetCentred(R(100, 50, 200, 150), R(0, 0, 20, 30)), 140, 85, 160, 115);
  // A larger inner rectangle overhangs evenly: (10 - 13) / 2 is -1.
  ExpectRect(OVRectsGetCentred(R(0, 0, 10, 10), R(0, 0, 13, 13)), -1, -1, 12, 12);
}

TEST(OVPoint, DefaultsToOriginAndComparesBothCoordinates) {
  EXPECT_TRUE(OVPoint() == OVPoint(0, 0));
  EXPECT_FALSE(OVPoint(1, 2) == OVPoint(2, 1));
  EXPECT_TRUE(OVPointLocalToGlobal(static_cast<OVControl*>(nullptr), OVPoint(3, 4)) ==
              OVPoint(3, 4));
}

}  // namespace
}  // namespace Orvane
