// Tests of the colour filters' arithmetic and of concatenation ownership.
#include "nxlib/image/colour_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kTol = 1e-5f;

void ExpectNear(const nxFCol& actual, const nxFCol& expected, float tolerance = kTol) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST(ColourFilter, BaseFiltersAreTheIdentity) {
  const nxFColFilter f;
  EXPECT_EQ(f(nxFCol(-1.0f, 0.5f, 7.0f)), nxFCol(-1.0f, 0.5f, 7.0f));
  const nxBColFilter b;
  EXPECT_EQ(b(nxBCol(1, 2, 255)), nxBCol(1, 2, 255));
}

TEST(GammaCorrectionFColFilter, PowerOfTheReciprocalWithNegativesAndNaNAsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    double gamma;
    nxFCol in;
    nxFCol out;
  };
  const Case kCases[] = {
      {1.0, {0.25f, 1.0f, 3.0f}, {0.25f, 1.0f, 3.0f}},
      {1.0, {-0.5f, nan, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {2.0, {0.25f, 4.0f, 1.0f}, {0.5f, 2.0f, 1.0f}},
      {0.5, {0.5f, 3.0f, 0.0f}, {0.25f, 9.0f, 0.0f}},
      // Gamma 0 becomes the exponent 1e12: everything below 1 goes to 0.
      {0.0, {0.5f, 1.0f, 0.999f}, {0.0f, 1.0f, 0.0f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gamma);
    ExpectNear(nxGammaCorrectionFColFilter(c.gamma)(c.in), c.out);
  }
  // A tiny negative gamma becomes -1e12: below 1 goes to infinity.
  EXPECT_TRUE(std::isinf(nxGammaCorrectionFColFilter(-1e-13)(nxFCol(0.5f, 0.5f, 0.5f)).r));
}

TEST(GammaCorrectionFColFilterSRGB, EncodesWithTheLinearToeAndExtraPower) {
  const nxGammaCorrectionFColFilter_sRGB plain(2.2);
  // 12.92 x 0.0031308 on the linear toe; 1.055 x 0.5^(1/2.4) - 0.055 above it.
  ExpectNear(plain(nxFCol(0.0031308f, 1.0f, 0.5f)), nxFCol(0.040449936f, 1.0f, 0.735357f));
  // Just below the toe's end the line still holds: 12.92 x 0.00312 (the curve there gives
  // 0.040290).
  EXPECT_NEAR(plain(nxFCol(0.00312f, 0.0f, 0.0f)).r, 0.0403104f, 1e-6f);
  ExpectNear(plain(nxFCol(-2.0f, 0.0f, std::numeric_limits<float>::quiet_NaN())),
             nxFCol(0.0f, 0.0f, 0.0f));
  // Gamma 1.1 raises to 2.2/1.1 = 2 first: 0.25 -> 0.0625 -> encoded.
  const nxGammaCorrectionFColFilter_sRGB custom(1.1);
  EXPECT_NEAR(custom(nxFCol(0.25f, 0.25f, 0.25f)).r, 0.277304f, kTol);
}

TEST(SaturationFColFilter, ScalesTheDistanceFromTheSystemsLuminance) {
  ExpectNear(nxSaturationFColFilter(0.0)(nxFCol(1.0f, 0.0f, 0.0f)),
             nxFCol(0.2125f, 0.2125f, 0.2125f));
  ExpectNear(nxSaturationFColFilter(0.0)(nxFCol(0.0f, 0.0f, 1.0f)),
             nxFCol(0.0724f, 0.0724f, 0.0724f));
  ExpectNear(nxSaturationFColFilter(1.0)(nxFCol(0.3f, -0.2f, 5.0f)), nxFCol(0.3f, -0.2f, 5.0f));
  ExpectNear(nxSaturationFColFilter(2.0)(nxFCol(1.0f, 0.0f, 0.0f)),
             nxFCol(1.7875f, -0.2125f, -0.2125f));
}

TEST(SoftClipContrastFColFilter, ExposureOnlyClampsWhenBothAreOff) {
  const nxSoftClipContrastFColFilter f(false, 3.0, true, false, 5.0, 2.0);
  ExpectNear(f(nxFCol(0.25f, 0.75f, -1.0f)), nxFCol(0.5f, 1.0f, 0.0f));
}

TEST(SoftClipContrastFColFilter, SoftClipMapsZeroToInfinityOntoZeroToOne) {
  // Softness 1: 1 - exp(-x).
  const nxSoftClipContrastFColFilter one(true, 1.0, false, false, 0.0, 1.0);
  ExpectNear(one(nxFCol(1000.0f, 0.0f, 0.001f)), nxFCol(1.0f, 0.0f, 0.0009995f), 1e-6f);
  // Softness 2: (1 - exp(-x^0.5))^2.
  const nxSoftClipContrastFColFilter two(true, 2.0, false, false, 0.0, 1.0);
  EXPECT_NEAR(two(nxFCol(1.0f, 1.0f, 1.0f)).r, 0.3995764f, kTol);
  // Compensation multiplies the exposure by exp(0.25 x 2^2) = e.
  const nxSoftClipContrastFColFilter compensated(true, 2.0, true, false, 0.0, 1.0 / std::exp(1.0));
  EXPECT_NEAR(compensated(nxFCol(1.0f, 1.0f, 1.0f)).r, 0.3995764f, kTol);
}

TEST(SoftClipContrastFColFilter, ContrastKeepsEndsAndMiddleAndPushesAway) {
  // contrast ln 2 gives the exponent 2.
  const nxSoftClipContrastFColFilter f(false, 0.0, false, true, std::log(2.0), 1.0);
  ExpectNear(f(nxFCol(0.0f, 0.5f, 1.0f)), nxFCol(0.0f, 0.5f, 1.0f));
  ExpectNear(f(nxFCol(0.25f, 0.75f, 3.0f)), nxFCol(0.125f, 0.875f, 1.0f));
}

TEST(InternalWideGamutToLinear709, KeepsWhiteAndWidensRed) {
  const nxColourConvert::InternalWideGamut_to_Linear709_FColFilter f;
  ExpectNear(f(nxFCol(1.0f, 1.0f, 1.0f)), nxFCol(1.0f, 1.0f, 1.0f), 2e-4f);
  // Expected values from the matrices and the 1/0.92 lift in double precision; the tolerance is
  // the filter's own single-precision rounding, well below what a changed constant moves.
  ExpectNear(f(nxFCol(1.0f, 0.0f, 0.0f)), nxFCol(1.4792723f, -0.0404167f, -0.0404960f), 1e-6f);
  ExpectNear(f(nxFCol(0.2f, 0.5f, 0.9f)), nxFCol(0.0440213f, 0.5000472f, 0.9535566f), 1e-6f);
}

// Counts destructions so a test sees which filters a concatenation destroyed.
class CountingFilter : public nxFColFilter {
 public:
  explicit CountingFilter(int* destroyed) : destroyed_(destroyed) {}
  ~CountingFilter() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TEST(ConcatFColFilter, AppliesFirstThenSecond) {
  const nxSaturationFColFilter grey(0.0);
  const nxGammaCorrectionFColFilter root(2.0);
  const nxFCol red(1.0f, 0.0f, 0.0f);
  const float sqrtOfLuminance = std::sqrt(0.2125f);
  ExpectNear(nxConcatFColFilter(false, &grey, &root)(red),
             nxFCol(sqrtOfLuminance, sqrtOfLuminance, sqrtOfLuminance));
  ExpectNear(nxConcatFColFilter(false, &root, &grey)(red), nxFCol(0.2125f, 0.2125f, 0.2125f));
}

TEST(ConcatFColFilter, OwningDestroysBothAndNonOwningNeither) {
  int destroyed = 0;
  {
    CountingFilter a(&destroyed), b(&destroyed);
    { nxConcatFColFilter borrowed(false, &a, &b); }
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 2);
  destroyed = 0;
  {
    // Nested owning concatenations destroy the whole chain from the outermost.
    nxConcatFColFilter chain(true, new CountingFilter(&destroyed),
                             new nxConcatFColFilter(true, new CountingFilter(&destroyed), nullptr));
    EXPECT_EQ(chain(nxFCol(0.1f, 0.2f, 0.3f)), nxFCol(0.1f, 0.2f, 0.3f));
  }
  EXPECT_EQ(destroyed, 2);
}

}  // namespace
