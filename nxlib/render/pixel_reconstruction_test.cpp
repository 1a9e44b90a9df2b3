// Tests of the reconstruction helpers, the dirty-row record, the sampling tables and curves and
// the spectral conversion.
#include "nxlib/render/pixel_reconstruction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "nxlib/render/colour_matching.h"
#include "nxlib/render/dirty_rows.h"
#include "nxlib/render/subregion_sampling.h"

TEST(PixelReconstruction, FastExponentialIsWithinAFewPerCent) {
  for (double y : {-20.0, -5.0, -3.0, -1.0, -0.5, -0.01, 0.0, 0.3, 1.0, 2.0}) {
    SCOPED_TRACE(y);
    EXPECT_NEAR(nxFastExp(y) / std::exp(y), 1.0, 0.07);
  }
  EXPECT_EQ(nxFastExp(-1e6), 0.0);
  EXPECT_TRUE(std::isfinite(nxFastExp(1e6)));
  EXPECT_EQ(nxFastExp(std::nan("")), 0.0);
}

TEST(PixelReconstruction, DitheringRoundsUpOnlyWithTheDraw) {
  EXPECT_EQ(nxDitheredByte(1.0f, 0), 255);
  EXPECT_EQ(nxDitheredByte(1.0f, 0xffffffffu), 255);
  EXPECT_EQ(nxDitheredByte(0.999f, 0), 254);
  EXPECT_EQ(nxDitheredByte(0.999f, 0xffffffffu), 255);
  EXPECT_EQ(nxDitheredByte(-3.0f, 0xffffffffu), 0);
  EXPECT_EQ(nxDitheredByte(1e30f, 0), 255);
  EXPECT_EQ(nxDitheredByte(-0.001f, 0xffffffffu), 0);
  EXPECT_EQ(nxDitheredByte(std::numeric_limits<float>::infinity(), 0), 255);
  EXPECT_EQ(nxDitheredByte(-std::numeric_limits<float>::infinity(), 0), 0);
  EXPECT_EQ(nxDitheredByte(std::nanf(""), 0x80000000u), 0);
}

TEST(PixelReconstruction, KernelSumsItsWindowWithoutRenormalisingAtTheEdge) {
  nxImage source(3, 4);
  ASSERT_TRUE(source.Init(-2, -2, 8, 8));  // AA 2 over pixels -1..2
  for (int y = -2; y < 6; ++y)
    for (int x = -2; x < 6; ++x) {
      float* t = nxTripleAt(source, x, y, 0);
      t[0] = static_cast<float>(x), t[1] = static_cast<float>(y), t[2] = 1.0f;
    }
  nxFilterKernel box;
  box.Allocate(2, 2);
  for (int i = 0; i < 4; ++i) box.weights[i] = 0.25f;
  const nxFCol c = nxKernelReconstruct(source, 0, 1, 1, 2, box, 0, 0, 2.0f);
  EXPECT_FLOAT_EQ(c.r, 2.0f * 2.5f);  // sub-pixels 2 and 3, times the exposure
  EXPECT_FLOAT_EQ(c.b, 2.0f);
  // With AA 1 a single weight copies the sample times the exposure.
  nxFilterKernel one;
  one.Allocate(1, 1);
  one.weights[0] = 1.0f;
  EXPECT_FLOAT_EQ(nxKernelReconstruct(source, 0, 3, 4, 1, one, 0, 0, 0.5f).r, 1.5f);
  // A 4 x 4 window at the buffer's corner keeps only the weights inside.
  nxFilterKernel wide;
  wide.Allocate(4, 4);
  for (int i = 0; i < 16; ++i) wide.weights[i] = 1.0f / 16.0f;
  EXPECT_FLOAT_EQ(nxKernelReconstruct(source, 0, -1, -1, 2, wide, 0, 0, 1.0f).b, 9.0f / 16.0f);
}

TEST(PixelReconstruction, HighlightsLeanOnTheWideKernel) {
  nxImage source(3, 4);
  ASSERT_TRUE(source.Init(0, 0, 3, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) nxTripleAt(source, x, y, 0)[0] = (x == 0 && y == 0) ? 10.0f : 0.5f;
  nxFilterKernel narrow, wide;
  narrow.Allocate(3, 3);
  wide.Allocate(3, 3);
  narrow.At(1, 1) = 1.0f;
  for (int i = 0; i < 9; ++i) wide.weights[i] = 1.0f / 9.0f;
  // Pixel 0 with AA 1 and a 3 x 3 kernel: the window covers -1..1, so the bright sample sits at
  // the centre; below 1 the narrow kernel alone counts.
  const nxFCol bright = nxHighlightReconstruct(source, 0, 0, 1.0f, 0, 0, 1, narrow, wide, 1.0f);
  EXPECT_GT(bright.r, 0.5f);
  const nxFCol dim = nxHighlightReconstruct(source, 0, 0, 1.0f, 2, 2, 1, narrow, wide, 1.0f);
  EXPECT_FLOAT_EQ(dim.r, 0.5f);
}

TEST(PixelReconstruction, HighlightBlendFollowsHowFarTheExposedRgbExceedsOne) {
  // Slot 0 lvRgb, uniform; slot 1 is 1 at the centre sub-pixel and 0 around. With a narrow kernel
  // of the centre alone and a wide 3 x 3 box the pixel reads (1 - s) + s / 9 over (1 - s) + s.
  nxFilterKernel narrow, wide;
  narrow.Allocate(3, 3);
  wide.Allocate(3, 3);
  narrow.At(1, 1) = 1.0f;
  for (int i = 0; i < 9; ++i) wide.weights[i] = 1.0f / 9.0f;
  struct Case {
    float rgb, rgbExposure, exposure;
    double s;
  };
  for (const Case& c : {Case{0.5f, 1.0f, 1.0f, 0.0}, Case{1.0f, 1.0f, 1.0f, 0.0},
                        Case{2.0f, 1.0f, 1.0f, 1.0 - nxFastExp(-1.0)},
                        Case{4.0f, 1.0f, 2.0f, 1.0 - nxFastExp(-3.0)},
                        Case{3.5f, 1.0f, 1.0f, 1.0 - nxFastExp(-2.5)},
                        Case{10.0f, 1.0f, 1.0f, 0.949565}, Case{2.0f, 3.0f, 1.0f, 0.949565}}) {
    SCOPED_TRACE(c.rgb * c.rgbExposure);
    nxImage source(6, 4);
    ASSERT_TRUE(source.Init(0, 0, 3, 3));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          nxTripleAt(source, x, y, 0)[ch] = c.rgb;
          nxTripleAt(source, x, y, 1)[ch] = x == 1 && y == 1 ? 1.0f : 0.0f;
        }
    const nxFCol v =
        nxHighlightReconstruct(source, 1, 0, c.rgbExposure, 1, 1, 1, narrow, wide, c.exposure);
    EXPECT_NEAR(v.g, c.exposure * (1.0 - 8.0 * c.s / 9.0), 1e-6);
  }
}

TEST(PixelReconstruction, BloomSpreadsANeighbourByHowFarItExceedsOne) {
  // One kernel weight, at the neighbour right of the centre: N P + M Q with N = E(-max(t, 0)),
  // M = 1 - N, t the neighbour's lvRgb less 1, and past t = 20 the neighbour alone.
  float kernel[49] = {};
  kernel[3 * 7 + 4] = 1.0f;
  const double P = 1e9, Q = 2.0;
  for (double t : {-0.5, 0.0, 1.0, 19.5, 20.0, 20.5}) {
    SCOPED_TRACE(t);
    nxImage pixels(6, 4);
    ASSERT_TRUE(pixels.Init(0, 0, 7, 7));
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          // Both layers: a zero weight still multiplies its pixel, and Init leaves them unset.
          nxTripleAt(pixels, x, y, 0)[ch] = 0.0f;
          nxTripleAt(pixels, x, y, 1)[ch] = 0.0f;
        }
    for (int ch = 0; ch < 3; ++ch) {
      nxTripleAt(pixels, 4, 3, 0)[ch] = static_cast<float>(t + 1.0);
      nxTripleAt(pixels, 3, 3, 1)[ch] = static_cast<float>(P);
      nxTripleAt(pixels, 4, 3, 1)[ch] = static_cast<float>(Q);
    }
    const double n = t <= 20.0 ? nxFastExp(-std::max(t, 0.0)) : 0.0;
    const double expected = n * P + (1.0 - n) * Q;
    EXPECT_NEAR(nxBloomPixel(pixels, 1, 0, 3, 3, kernel).r, expected, 1e-6 * expected + 1e-6);
  }
}

TEST(DirtyRows, MarksGrowSpansAndResetsKeepTheFullSet) {
  nxBucketDirtyRows rows;
  rows.Mark(2, 3, 4, 3, 0, 8, 1);
  rows.Mark(6, 3, 7, 5, 0, 8, 1);
  int a = 0, b = 0;
  ASSERT_TRUE(rows.Full().RowSpan(3 + 1, a, b));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 7);
  EXPECT_FALSE(rows.Full().RowSpan(2 + 1, a, b));
  EXPECT_EQ(rows.Fast().x0, 2);
  EXPECT_EQ(rows.Fast().y1, 5);
  EXPECT_EQ(rows.Full().rowDirty.size(), 10u);
  rows.Mark(0, 20, 0, 30, 0, 8, 1);  // outside the rows: only the rectangle grows
  rows.Reset(true);
  EXPECT_TRUE(rows.Fast().Empty());
  EXPECT_EQ(rows.Fast().x1, -1);
  EXPECT_FALSE(rows.Full().Empty());
  rows.Reset(false);
  EXPECT_TRUE(rows.Full().Empty());
  rows.MarkAll(0, 0, 4, 4, 2);
  EXPECT_EQ(rows.Full().rowDirty.size(), 8u);
  ASSERT_TRUE(rows.Fast().RowSpan(7, a, b));
  EXPECT_EQ(b, 3);
}

TEST(SubregionSampling, FirstSampleSpacingByLevel) {
  const int expected[] = {64, 32, 16, 8, 4, 2, 1, 64};
  for (int level = -3; level <= 4; ++level)
    EXPECT_EQ(nxFirstSampleSpacing(level), expected[level + 3]) << level;
  EXPECT_EQ(nxFirstSampleSpacing(7), 64);
}

TEST(SubregionSampling, ContrastCurves) {
  struct Case {
    nxFCol c;
    bool newCurve;
    double expected;
  };
  const Case cases[] = {
      {nxFCol(0, 0, 0), false, std::pow(1e-6, 0.4)},
      {nxFCol(1, 1, 1), false, std::pow(1.0001, 0.4)},
      {nxFCol(-1, -1, -1), false, std::pow(1.0001, 0.4)},
      {nxFCol(0, 0, 0), true, 1.1 * std::pow(1e-6, 0.6)},
      {nxFCol(0.6f, 0.6f, 0.6f), true, 1.1 * std::pow(0.8 * 1.0001, 0.6)},
  };
  for (const Case& c : cases) EXPECT_NEAR(nxContrastCurve(c.c, c.newCurve), c.expected, 1e-6);
  // The newer curve saturates towards 1.6 per channel: very bright colours differ little.
  const double a = nxContrastCurve(nxFCol(100, 100, 100), true);
  const double b = nxContrastCurve(nxFCol(1000, 1000, 1000), true);
  EXPECT_NEAR(a, 1.1 * std::pow(1.6 * 100 / 100.6 * 1.0001, 0.6), 1e-3);
  EXPECT_LT(b - a, 0.01);
  EXPECT_GT(nxContrastCurve(nxFCol(1000, 1000, 1000), false) -
                nxContrastCurve(nxFCol(100, 100, 100), false),
            5.0);
}

TEST(ColourMatching, SpectralConversionWeighsTheNearestRows) {
  EXPECT_EQ(nxColourMatchingTable[0].wavelength, 390.0f);
  EXPECT_EQ(nxColourMatchingTable[kNxColourMatchingRows - 1].wavelength, 830.0f);
  const float at[3] = {555.0f, 555.0f, 555.0f};
  const nxColourMatchingRow& row = nxColourMatchingTable[33];
  ASSERT_EQ(row.wavelength, 555.0f);
  const nxFCol rgb = nxSpectralToRgb(nxFCol(0, 1, 0), at);
  const double X = 0.95047 * row.x, Y = row.y, Z = 1.08883 * row.z;
  EXPECT_NEAR(rgb.r, 3.2406254 * X - 1.537208 * Y - 0.4986286 * Z, 1e-5);
  EXPECT_NEAR(rgb.g, -0.9689307 * X + 1.8757561 * Y + 0.0415175 * Z, 1e-5);
  // Outside 390..830 nm a channel contributes nothing.
  const float outside[3] = {300.0f, 900.0f, 380.0f};
  const nxFCol none = nxSpectralToRgb(nxFCol(1, 1, 1), outside);
  EXPECT_EQ(none.r, 0.0f);
  EXPECT_EQ(none.g, 0.0f);
}
