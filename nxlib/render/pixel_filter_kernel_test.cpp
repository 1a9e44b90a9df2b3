// Tests of the pixel filter kernels.
#include "nxlib/render/pixel_filter_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks the one-axis weights and the finished kernels against worked numbers. This helper adds up
// a kernel's cells to confirm that they were normalised. Several kernel tests compare the ratio of
// two cells instead of single values: the normalising factor cancels out, so the ratio can be set
// against raw weights.
float Sum(const nxFilterKernel& k) {
  float s = 0.0f;
  for (int i = 0; i < k.width * k.height; ++i) s += k.weights[i];
  return s;
}

}  // namespace

TEST(PixelFilterKernel, BoxKernels) {
  nxFilterKernel k;
  nxBuildPixelFilterKernel(k, 1, 1, 1, 1, kNxPixelFilterBox, false);
  ASSERT_EQ(k.width, 1);
  EXPECT_EQ(k.weights[0], 1.0f);

  nxBuildPixelFilterKernel(k, 4, 4, 2, 2, kNxPixelFilterBox, false);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      // The box starts at (4 - 2) / 2 = 1 and covers samples 1 and 2 on each axis. Four equal
      // cells give 0.25, which float holds exactly, so the comparison can be exact.
      const bool centre = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      EXPECT_EQ(k.At(x, y), centre ? 0.25f : 0.0f);
    }
}

TEST(PixelFilterKernel, ShapesAndNormalisation) {
  struct Case {
    int shape;
    int size, samples;
    bool glow;
  };
  // Size 5 puts a sample right on the centre, while the even sizes have none there. Shape 99 is no
  // listed value and takes the default branch.
  const Case kCases[] = {
      {kNxPixelFilterTent, 6, 2, false},
      {kNxPixelFilterNarrowCubic, 5, 2, false},
      {kNxPixelFilterCubicBSpline, 8, 2, false},
      {kNxPixelFilterMitchellNetravali, 12, 2, false},
      {kNxPixelFilterCatmullRom, 8, 2, false},
      {kNxPixelFilterTent, 12, 2, true},
      {99, 12, 2, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.shape) + (c.glow ? " glow" : ""));
    nxFilterKernel k;
    nxBuildPixelFilterKernel(k, c.size, c.size, c.samples, c.samples, c.shape, c.glow);
    EXPECT_NEAR(Sum(k), 1.0f, 1e-5f);
    // Separable and symmetric.
    EXPECT_FLOAT_EQ(k.At(0, 1), k.At(1, 0));
    // Opposite corners have distances of equal size and opposite sign, and the weights depend on
    // the size alone.
    EXPECT_FLOAT_EQ(k.At(0, 0), k.At(c.size - 1, c.size - 1));
  }
}

TEST(PixelFilterKernel, OneAxisWeights) {
  struct Case {
    int shape;
    float t, weight;
  };
  // Expected values are built from the same rounded sixth as the code. The B-spline's outer piece
  // equals (2 - t)^3 / 6, hence 0.5 cubed at t = 1.5. Mitchell-Netravali gives its tail from
  // exactly 2 onwards.
  const Case kCases[] = {
      {kNxPixelFilterTent, 0.25f, 0.75f},
      {kNxPixelFilterTent, 1.5f, 0.0f},
      {kNxPixelFilterNarrowCubic, 0.5f, 0.5f},
      {kNxPixelFilterCubicBSpline, 0.0f, 4.0f * 0.16666667f},
      {kNxPixelFilterCubicBSpline, 1.5f, 0.5f * 0.5f * 0.5f * 0.16666667f},
      {kNxPixelFilterCatmullRom, 0.0f, 1.0f},
      {kNxPixelFilterCatmullRom, 2.0f, 0.0f},
      {kNxPixelFilterMitchellNetravali, 2.0f, 1.5894572e-7f},
      {kNxPixelFilterMitchellNetravali, 3.25f, 1.5894572e-7f},
      {kNxPixelFilterMitchellNetravali, 0.0f, 5.3333335f * 0.16666667f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.shape) + " at " + std::to_string(c.t));
    EXPECT_FLOAT_EQ(nxPixelFilterWeight(c.shape, c.t), c.weight);
  }
  EXPECT_LT(nxPixelFilterWeight(kNxPixelFilterCatmullRom, 1.5f), 0.0f);
}

TEST(PixelFilterKernel, MitchellTailAndCatmullRomLobes) {
  nxFilterKernel mitchell;
  // 12 samples at 2 per pixel: the first column lies 2.75 pixels out.
  nxBuildPixelFilterKernel(mitchell, 12, 1, 2, 1, kNxPixelFilterMitchellNetravali, false);
  EXPECT_GT(mitchell.At(0, 0), 0.0f);
  // Column 5 lies 0.25 pixels from the centre. Both cells are in the one row, so the vertical
  // weight and the normalising factor cancel.
  EXPECT_FLOAT_EQ(mitchell.At(0, 0) / mitchell.At(5, 0),
                  1.5894572e-7f / nxPixelFilterWeight(kNxPixelFilterMitchellNetravali, 0.25f));

  nxFilterKernel catmull;
  nxBuildPixelFilterKernel(catmull, 8, 8, 2, 2, kNxPixelFilterCatmullRom, false);
  // Column 1 lies 1.25 pixels out: a negative lobe against the positive centre.
  EXPECT_LT(catmull.At(1, 3), 0.0f);
  // Column 3 and row 3 both lie 0.25 pixels out, inside the positive part.
  EXPECT_GT(catmull.At(3, 3), 0.0f);
  EXPECT_NEAR(Sum(catmull), 1.0f, 1e-5f);
}

TEST(PixelFilterKernel, GlowRaisesTheCorners) {
  nxFilterKernel plain, glowing;
  nxBuildPixelFilterKernel(plain, 8, 8, 2, 2, kNxPixelFilterTent, false);
  nxBuildPixelFilterKernel(glowing, 8, 8, 2, 2, kNxPixelFilterTent, true);
  // Corner at (-1.75, -1.75): no tent weight, glow 0.07^r before normalising.
  EXPECT_EQ(plain.At(0, 0), 0.0f);
  const float r = std::sqrt(2.0f * 1.75f * 1.75f);
  // Cell 3 lies 0.25 pixels out on each axis, where the tent gives 0.75. The product 0.5625 is
  // above the glow at that distance, so it is the raw centre weight in the glowing kernel too.
  const float centreRaw = 0.75f * 0.75f;
  EXPECT_NEAR(glowing.At(0, 0) / glowing.At(3, 3), std::pow(0.07f, r) / centreRaw, 1e-6f);
}

// Each cubic's polynomials away from their constant terms, worked from the shapes' formulas.
TEST(PixelFilterKernel, CubicWeightsInsideAndOutsideOnePixel) {
  struct Case {
    int shape;
    float t, weight;
  };
  // For instance, the narrow cubic at 0.25 is 1 - 0.1875 + 0.03125 = 0.84375, and the B-spline at
  // 0.5 sums to 0.375 - 1.5 + 4 = 2.875 before the division by 6. The negative distances check
  // that the sign is dropped.
  const Case kCases[] = {
      {kNxPixelFilterNarrowCubic, 0.25f, 0.84375f},
      {kNxPixelFilterNarrowCubic, 1.25f, 0.0f},
      {kNxPixelFilterCubicBSpline, 0.5f, 2.875f / 6.0f},
      {kNxPixelFilterCubicBSpline, -1.25f, 0.421875f / 6.0f},
      {kNxPixelFilterCubicBSpline, 2.5f, 0.0f},
      {kNxPixelFilterCatmullRom, 0.5f, 3.375f / 6.0f},
      {kNxPixelFilterCatmullRom, 1.5f, -0.375f / 6.0f},
      {kNxPixelFilterCatmullRom, 1.25f, -0.421875f / 6.0f},
      {kNxPixelFilterMitchellNetravali, 0.5f, 3.2083335f / 6.0f},
      {kNxPixelFilterMitchellNetravali, -1.5f, -0.2083333f / 6.0f},
      {kNxPixelFilterMitchellNetravali, 1.25f, -0.1406246f / 6.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.shape) + " at " + std::to_string(c.t));
    // The tolerance is absolute because larger terms nearly cancel in the outer pieces, which
    // makes the rounding error large relative to the small result.
    EXPECT_NEAR(nxPixelFilterWeight(c.shape, c.t), c.weight, 2e-7f);
  }
}

// The glow reaches 2.5 pixels along each axis and no further.
TEST(PixelFilterKernel, GlowStopsBeyondTwoAndAHalfPixels) {
  nxFilterKernel k;
  // 12 samples at 2 per pixel: columns 0 and 11 lie 2.75 pixels out, 1 and 10 2.25.
  nxBuildPixelFilterKernel(k, 12, 12, 2, 2, kNxPixelFilterTent, true);
  const float centreRaw = 0.75f * 0.75f;
  EXPECT_EQ(k.At(0, 5), 0.0f);
  // Column 6 is only 0.25 pixels out, but row 11 is 2.75: being too far on one axis is enough to
  // lose the glow, and the tent is 0 there as well.
  EXPECT_EQ(k.At(6, 11), 0.0f);
  EXPECT_EQ(k.At(11, 11), 0.0f);
  // Column 1 lies 2.25 pixels out and row 5 lies 0.25, both within reach, so the glow depends on
  // their combined distance.
  const float r = std::sqrt(2.25f * 2.25f + 0.25f * 0.25f);
  EXPECT_NEAR(k.At(1, 5) / k.At(5, 5), std::pow(0.07f, r) / centreRaw, 1e-6f);
  // 11 samples: column 0 lies exactly 2.5 pixels out and still glows; the centre weighs 1.
  nxFilterKernel odd;
  nxBuildPixelFilterKernel(odd, 11, 11, 2, 2, kNxPixelFilterTent, true);
  // Column 0 lies at (0.5 - 5.5) / 2 = -2.5, which the reach test still includes. Row 5 and column
  // 5 lie on the centre, so no division by a raw centre weight is needed.
  EXPECT_NEAR(odd.At(0, 5) / odd.At(5, 5), std::pow(0.07f, 2.5f), 1e-7f);
}

// The box starts at (size - samples) / 2 truncated: with an odd margin it sits one sample left of
// (and above) the middle.
TEST(PixelFilterKernel, BoxWithAnOddMarginStartsBeforeTheMiddle) {
  nxFilterKernel k;
  nxBuildPixelFilterKernel(k, 5, 4, 2, 1, kNxPixelFilterBox, false);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      // Across, (5 - 2) / 2 truncates to 1 and the box covers columns 1 and 2; down, (4 - 1) / 2
      // also truncates to 1 and it covers row 1 alone. Two equal cells share the sum, 0.5 each.
      EXPECT_EQ(k.At(x, y), (x == 1 || x == 2) && y == 1 ? 0.5f : 0.0f);
    }
}
