// Tests of the text forms of vectors and boxes.
#include "nxlib/foundation/to_string.h"

#include <gtest/gtest.h>

namespace {

// Compares whole strings, so labels, separators and number format are all fixed.
TEST(ToString, VectorsAndBoxesUseSixSignificantDigits) {
  EXPECT_STREQ(nxToString(nxVector(1, 2.5, -3)).Str(), "xyz = 1, 2.5, -3");
  // Seven digits round to six, and 1e-7 takes exponent form because its exponent is below -4.
  EXPECT_STREQ(nxToString(nxVector(1e-7, 1234567, 0.1)).Str(), "xyz = 1e-07, 1.23457e+06, 0.1");
  EXPECT_STREQ(nxToString(nx2Vector(0.5, -2)).Str(), "xy = 0.5, -2");
  EXPECT_STREQ(nxToString(nxBoundingBox(nxVector(-1, -2, -3), nxVector(4, 5.25, 6))).Str(),
               "bbox min-xyz = -1, -2, -3, max-xyz = 4, 5.25, 6");
}

}  // namespace
