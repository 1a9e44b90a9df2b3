// Tests of the kernel, box and Gaussian blurs against their edge rules and a brute-force Gaussian.
#include "nxlib/image/image_blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the kernel, box and Gaussian blurs by rendering small images and comparing pixels with
// hand-worked averages, with brute-force sums, or with the same blur reached by another route. The
// helpers build constant or seeded random sources, and destinations prefilled with a value that
// shows which pixels were written. The operators keep the destination's address, so an image has
// to outlive the Render that writes to it. Render takes its rectangle in image coordinates, origin
// included, while Pixel counts from the image's own corner. The routing tests compare Render with
// a direct call to the path it should choose.
nxFImage Filled(int w, int h, nxFCol c, int x0 = 0, int y0 = 0) {
  nxFImage image;
  image.Init(x0, y0, w, h);
  image.Fill(c);
  return image;
}

// A given seed repeats the same image on every run of one build. The order in which the three
// channel arguments draw from the generator is up to the compiler, and so is the distribution's
// exact mapping, so expected values have to be computed from the image and not written down as
// constants.
nxFImage Random(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  nxFImage image;
  image.Init(0, 0, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.Pixel(x, y) = nxFCol(u(rng), u(rng), u(rng));
  return image;
}

// The truncated Gaussian of the accurate kernel, renormalised over the taps inside the image.
nxFCol BruteGaussian(const nxFImage& src, int px, int py, float sx, float sy) {
  // The cut has to agree with the kernel under test: 2.57 x 1 rounds up to 3, which is 7 taps, and
  // a deviation of 2 gives 6, which is 13 taps. Both deviations must be above 0, as the exponent
  // divides by their squares.
  const int hx = static_cast<int>(std::ceil(2.57f * sx));
  const int hy = static_cast<int>(std::ceil(2.57f * sy));
  // Sums run in double so that the reference adds little rounding of its own to the 1e-5
  // tolerances.
  double sum[3] = {0, 0, 0}, weights = 0;
  for (int oy = -hy; oy <= hy; ++oy)
    for (int ox = -hx; ox <= hx; ++ox) {
      const int x = px + ox, y = py + oy;
      // A tap outside loses its weight as well as its colour, which is the renormalising. For a
      // pixel inside the image the centre tap remains with weight 1, so the division below has a
      // non-zero divisor.
      if (x < 0 || y < 0 || x >= src.Width() || y >= src.Height()) continue;
      const double w = std::exp(-(ox * ox / (sx * sx) + oy * oy / (sy * sy)) / 2.0);
      const nxFCol& c = src.Pixel(x, y);
      sum[0] += w * c.r;
      sum[1] += w * c.g;
      sum[2] += w * c.b;
      weights += w;
    }
  return nxFCol(static_cast<float>(sum[0] / weights), static_cast<float>(sum[1] / weights),
                static_cast<float>(sum[2] / weights));
}

// Renders the whole image and returns the red value of column x in the top row. The box is left
// holding the address of a local image, so each call sets source and destination again before
// rendering. The fill of 9 lies above the row values 1 to 5 that callers use, so a pixel left
// unwritten shows up.
float Blur(nxImageBoxBlur& box, const nxFImage& src, int x) {
  nxFImage out = Filled(src.Width(), src.Height(), nxFCol(9, 9, 9));
  box.SetBlurSource(src);
  box.SetBlurDestination(out);
  box.Render(0, 0, src.Width(), src.Height());
  return out.Pixel(x, 0).r;
}

}  // namespace

TEST(ImageBoxBlur, RunningSumEdgesInPlaceAndSeparate) {
  struct Case {
    float rx, ry;
    bool black;
    bool inPlace;
    int column;
    float expected;
  };
  // All cases blur the row 1 2 3 4 5. At column 0 with radius 2, edge pixels give (1 + 1 + 1 + 2 +
  // 3) / 5 = 1.6 and black gives (1 + 2 + 3) / 5 = 1.2; at column 4 black gives (3 + 4 + 5) / 5 =
  // 2.4. A vertical radius of 1 on a single row changes nothing, because both neighbours are that
  // same row.
  const Case kCases[] = {
      {2, 0, false, false, 0, 1.6f}, {2, 0, true, false, 0, 1.2f},
      {2, 0, false, true, 0, 1.6f},  {2, 0, true, true, 4, 2.4f},
      {2, 1, false, false, 0, 1.6f}, {1, 0, false, false, 2, 3.0f},
      {0, 0, false, false, 3, 4.0f}, {2.5f, 0, false, false, 2, 3.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.rx) + " black " + std::to_string(c.black) + " in place " +
                 std::to_string(c.inPlace));
    nxFImage src;
    src.Init(0, 0, 5, 1);
    for (int i = 0; i < 5; ++i) src.Pixel(i, 0) = nxFCol(i + 1.0f, i + 1.0f, i + 1.0f);
    nxImageBoxBlur box;
    box.SetBlurParams(c.rx, c.ry, 0, 0, 0, 1, c.black);
    if (c.inPlace) {
      // The static passes refuse one image as both source and destination, but Render has to
      // accept it and give the same averages as it does into a separate image.
      box.SetBlurSource(src);
      box.SetBlurDestination(src);
      box.Render(0, 0, 5, 1);
      EXPECT_FLOAT_EQ(src.Pixel(c.column, 0).r, c.expected);
    } else {
      EXPECT_FLOAT_EQ(Blur(box, src, c.column), c.expected);
    }
  }
}

TEST(ImageBoxBlur, RadiiBeyondTheImageKeepAConstantImage) {
  struct Case {
    float rx, ry, shear;
  };
  for (const Case& c : {Case{10, 0, 0}, Case{0, 12, 0}, Case{9, 9, 0}, Case{7, 3, 0.5f},
                        Case{6, 0, -1.25f}, Case{8.5f, 6.5f, 0}}) {
    SCOPED_TRACE(std::to_string(c.rx) + " " + std::to_string(c.ry) + " " + std::to_string(c.shear));
    // The origin (3, -2) tells image coordinates from pixel indices: the rectangle starting at (4,
    // -1) begins at index (1, 1) and covers columns 1 to 4 and rows 1 to 3. Any mix of edge pixels
    // of a constant image averages back to the constant, however far the radius reaches.
    const nxFImage src = Filled(6, 5, nxFCol(0.5f, 1, 2), 3, -2);
    nxFImage out = Filled(6, 5, nxFCol(9, 9, 9), 3, -2);
    nxImageBoxBlur box;
    box.SetBlurParams(c.rx, c.ry, c.shear, 0, 0, 1, false);
    box.SetBlurSource(src);
    box.SetBlurDestination(out);
    box.Render(4, -1, 4, 3);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        // The 9s around the rectangle must survive, which catches a pass that writes its wider
        // working area into the destination.
        const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
        EXPECT_NEAR(out.Pixel(x, y).b, inside ? 2.0f : 9.0f, 1e-5f) << x << "," << y;
      }
  }
}

// Along lines of shear 1 a quantity that grows down the rows is averaged; along rows it is not.
TEST(ImageBoxBlur, ShearedPassFollowsTheSlantedLines) {
  nxFImage src;
  src.Init(0, 0, 9, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) src.Pixel(x, y) = nxFCol(y * y * 1.0f, 0, 0);
  nxFImage plain = Filled(9, 9, nxFCol()), sheared = Filled(9, 9, nxFCol());
  nxImageBoxBlur::FastHBlur(src, plain, 1, false, 0, 0, 9, 9);
  nxImageBoxBlur::ShearedHBlur(src, sheared, 1, 1.0f, false, 0, 0, 9, 9);
  // Row 4 holds 16 throughout, so the plain average stays 16. The slanted line through (4, 4)
  // meets rows 3, 4 and 5, giving (9 + 16 + 25) / 3 = 16.67.
  EXPECT_FLOAT_EQ(plain.Pixel(4, 4).r, 16.0f);
  EXPECT_NEAR(sheared.Pixel(4, 4).r, 16.0f + 2.0f / 3.0f, 1e-5f);
}

TEST(ImageBoxBlur, PassesRefuseToRunInPlace) {
  struct Case {
    const char* message;
    void (*run)(nxFImage&);
  };
  const Case kCases[] = {
      {"ERROR: FastHBlur: dest == source\n",
       [](nxFImage& im) { nxImageBoxBlur::FastHBlur(im, im, 1, false, 0, 0, 3, 3); }},
      {"ERROR: ShearedHBlur: dest == source\n",
       [](nxFImage& im) { nxImageBoxBlur::ShearedHBlur(im, im, 1, 0.5f, false, 0, 0, 3, 3); }},
      {"ERROR: FastVBlur: dest == source\n",
       [](nxFImage& im) {
         nxImageBoxBlur::FastVBlur(im, im, 1, false, 1, 0, nullptr, 0, 0, 3, 3);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    nxFImage im = Filled(3, 3, nxFCol(1, 1, 1));
    // The centre differs from its neighbours so that a pass which ran would be noticed: a
    // horizontal average would turn the 4 into (1 + 4 + 1) / 3 = 2.
    im.Pixel(1, 1) = nxFCol(4, 4, 4);
    testing::internal::CaptureStderr();
    c.run(im);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(im.Pixel(1, 1), nxFCol(4, 4, 4));
  }
}

TEST(ImageBoxBlur, WetDryMixAndItsFractionalRefusal) {
  nxFImage src;
  src.Init(0, 0, 1, 5);
  for (int i = 0; i < 5; ++i) src.Pixel(0, i) = nxFCol(i + 1.0f, i + 1.0f, i + 1.0f);
  const nxFImage dry = Filled(1, 5, nxFCol(10, 10, 10));
  nxFImage out = Filled(1, 5, nxFCol());
  nxImageBoxBlur box;
  box.SetBlurSource(src);
  box.SetBlurDrySource(dry);
  box.SetBlurDestination(out);
  box.SetBlurParams(0, 2, 0, 0, 0.5f, 0.5f, false);
  box.Render(0, 0, 1, 5);
  // The top pixel averages to (1 + 1 + 1 + 2 + 3) / 5 = 1.6, and the dry image adds 0.5 x 10, for
  // 5.8 in all.
  EXPECT_FLOAT_EQ(out.Pixel(0, 0).r, 0.5f * 1.6f + 5.0f);
  // A fractional vertical radius drops the mix with a warning: the plain blur.
  box.SetBlurParams(0, 1.5f, 0, 0, 0.5f, 1, false);
  testing::internal::CaptureStdout();
  box.Render(0, 0, 1, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Warning: nxImageBoxBlur: wet/dry mix not supported for non-integer radius\n");
  nxFImage plain = Filled(1, 5, nxFCol());
  nxImageBoxBlur reference;
  // The reference has a dry amount of 0 and the same wet amount of 1, so equality shows that the
  // dry image contributed nothing.
  reference.SetBlurParams(0, 1.5f, 0, 0, 0, 1, false);
  reference.SetBlurSource(src);
  reference.SetBlurDestination(plain);
  reference.Render(0, 0, 1, 5);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(out.Pixel(0, i).r, plain.Pixel(0, i).r) << i;
}

TEST(ImageKernelBlur, CornerAveragesThePixelsInside) {
  // The 100s lie outside the corner's 3 x 3 reach. Of the nine taps at (0, 0) four are inside, and
  // (1 + 2 + 3 + 6) / 4 = 3; dividing by the full weight would give 12 / 9.
  nxFImage src = Filled(4, 4, nxFCol(100, 100, 100));
  src.Pixel(0, 0) = nxFCol(1, 1, 1);
  src.Pixel(1, 0) = nxFCol(2, 2, 2);
  src.Pixel(0, 1) = nxFCol(3, 3, 3);
  src.Pixel(1, 1) = nxFCol(6, 6, 6);
  nxFilterKernel k;
  k.Allocate(3, 3);
  for (int i = 0; i < 9; ++i) k.weights[static_cast<size_t>(i)] = 1.0f / 9.0f;
  nxFImage out = Filled(4, 4, nxFCol());
  nxImageKernelBlur blur;
  blur.SetBlurSource(src);
  blur.SetBlurDestination(out);
  blur.Render(0, 0, 1, 1);
  EXPECT_EQ(out.Pixel(0, 0), nxFCol()) << "no kernel: nothing written";
  blur.SetBlurKernel(k);
  blur.Render(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(out.Pixel(0, 0).r, 3.0f);
}

TEST(ImageGaussianBlur, KernelSizeAndMix) {
  nxFilterKernel k;
  nxBuildGaussianKernel(k, 1, 1, 1);
  EXPECT_EQ(k.width, 7);
  EXPECT_EQ(k.height, 7);
  float sum = 0;
  for (int i = 0; i < 49; ++i) sum += k.weights[static_cast<size_t>(i)];
  EXPECT_NEAR(sum, 1.0f, 1e-6f);
  // One step from the centre at deviation 1 the weight falls by exp(-1 / 2). Taking the ratio
  // cancels the normalisation.
  EXPECT_NEAR(k.At(4, 3) / k.At(3, 3), std::exp(-0.5f), 1e-6f);
  nxBuildGaussianKernel(k, 1, 1, 0);
  EXPECT_EQ(k.At(3, 3), 1.0f);
  EXPECT_EQ(k.At(2, 3), 0.0f);
  // A deviation of 0 leaves a single row, while 2 gives 2 x 6 + 1 = 13 columns. The mix changes
  // the weights and not the size.
  nxBuildGaussianKernel(k, 2, 0, 0.25f);
  EXPECT_EQ(k.width, 13);
  EXPECT_EQ(k.height, 1);
}

// (2, 0) is not separable and not below 1.5: the fast approximation with boxes 3, 3, 3, 5.
TEST(ImageGaussianBlur, OneZeroRadiusTakesTheFastApproximation) {
  const nxFImage src = Random(17, 5, 3);
  nxFImage viaRender = Filled(17, 5, nxFCol()), viaFast = Filled(17, 5, nxFCol());
  nxImageGaussianBlur blur;
  blur.SetBlurParams(2, 0, 1, 0, 0, false);
  blur.SetBlurSource(src);
  blur.SetBlurDestination(viaRender);
  blur.Render(0, 0, 17, 5);
  blur.SetBlurDestination(viaFast);
  blur.RenderFastApprox(0, 0, 17, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 17; ++x) {
      EXPECT_EQ(viaRender.Pixel(x, y), viaFast.Pixel(x, y));
    }
  // The same by hand: boxes of radius 1, 1, 1 and 2 along the row.
  nxFImage a = Filled(17, 5, nxFCol()), b = Filled(17, 5, nxFCol());
  // The two buffers alternate because a pass refuses to write over its source. The widths go from
  // narrow to wide, as BoxWidths returns them, and the last result lands in b.
  nxImageBoxBlur::FastHBlur(src, a, 1, false, 0, 0, 17, 5);
  nxImageBoxBlur::FastHBlur(a, b, 1, false, 0, 0, 17, 5);
  nxImageBoxBlur::FastHBlur(b, a, 1, false, 0, 0, 17, 5);
  nxImageBoxBlur::FastHBlur(a, b, 2, false, 0, 0, 17, 5);
  for (int x = 0; x < 17; ++x) EXPECT_NEAR(viaRender.Pixel(x, 2).g, b.Pixel(x, 2).g, 1e-5f) << x;
}

// Every path against the brute-force Gaussian; in place equals separate.
TEST(ImageGaussianBlur, EveryPathMatchesABruteForceGaussian) {
  struct Case {
    const char* path;
    float sx, sy, fifth;
    int margin;  // pixels from the border where the comparison holds
    float tolerance;
  };
  // A fifth value of 1 keeps Render off the separable path. Margins cover the reach of each blur:
  // deviation 1 reaches 3 pixels, and boxes 5, 5, 5, 5 for deviation 3 reach 4 x 2 = 8. The first
  // case needs no margin because the one-pass kernel renormalises at the border just as the
  // reference does. The box cases approximate the Gaussian, hence the wider tolerance.
  const Case kCases[] = {
      {"accurate", 1.0f, 1.2f, 1.0f, 0, 1e-5f},
      {"separable accurate", 1.0f, 0.8f, 0.0f, 3, 1e-5f},
      {"separable fast", 3.0f, 2.0f, 0.0f, 9, 0.02f},
      {"fast", 2.5f, 3.0f, 1.0f, 9, 0.02f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    const nxFImage src = Random(24, 22, 11);
    nxFImage separate = Filled(24, 22, nxFCol());
    nxImageGaussianBlur blur;
    blur.SetBlurParams(c.sx, c.sy, 1, 0, c.fifth, false);
    blur.SuggestNumThreads(3);
    blur.SetBlurSource(src);
    blur.SetBlurDestination(separate);
    blur.Render(0, 0, 24, 22);
    for (int y = c.margin; y < 22 - c.margin; ++y)
      for (int x = c.margin; x < 24 - c.margin; ++x) {
        const nxFCol e = BruteGaussian(src, x, y, c.sx, c.sy);
        ASSERT_NEAR(separate.Pixel(x, y).r, e.r, c.tolerance) << x << "," << y;
        ASSERT_NEAR(separate.Pixel(x, y).b, e.b, c.tolerance) << x << "," << y;
      }
    // Works on a copy, so the source stays intact for the reference. The comparison is exact and
    // takes in the border, which the margins above leave out.
    nxFImage inPlace = src;
    blur.SetBlurSource(inPlace);
    blur.SetBlurDestination(inPlace);
    blur.Render(0, 0, 24, 22);
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 24; ++x) ASSERT_EQ(inPlace.Pixel(x, y), separate.Pixel(x, y));
  }
}

TEST(ImageGaussianBlur, MixBlendsWithTheSource) {
  const nxFImage src = Random(12, 12, 5);
  struct Case {
    float sx, sy, fifth;
  };
  // Together the cases visit four routes: deviation 1 gives exact kernels and 3 gives boxes, each
  // with the separable pair (fifth 0) and in one pass (fifth 1).
  for (const Case& c : {Case{1, 1, 0}, Case{1, 1, 1}, Case{3, 3, 0}, Case{3, 3, 1}}) {
    SCOPED_TRACE(std::to_string(c.sx) + " fifth " + std::to_string(c.fifth));
    nxFImage full = Filled(12, 12, nxFCol()), half = Filled(12, 12, nxFCol()),
             none = Filled(12, 12, nxFCol());
    nxImageGaussianBlur blur;
    blur.SetBlurSource(src);
    const std::pair<float, nxFImage*> runs[] = {{1.0f, &full}, {0.5f, &half}, {0.0f, &none}};
    for (const auto& [mix, out] : runs) {
      blur.SetBlurParams(c.sx, c.sy, mix, 0, c.fifth, false);
      blur.SetBlurDestination(*out);
      blur.Render(0, 0, 12, 12);
    }
    // Inside, away from where the accurate kernel renormalises.
    for (int y = 3; y < 9; ++y)
      for (int x = 3; x < 9; ++x) {
        ASSERT_NEAR(none.Pixel(x, y).g, src.Pixel(x, y).g, 1e-6f);
        // Blending is linear in the mix, so half must be the mean of the source and the full blur,
        // whichever route computes it.
        ASSERT_NEAR(half.Pixel(x, y).g, 0.5f * (src.Pixel(x, y).g + full.Pixel(x, y).g), 1e-5f);
      }
  }
}

// An even kernel width starts at offset -width / 2: [0, 1] over two columns is the pixel itself.
// A weight sum of exactly 0 gives the weighted sum undivided: [-1, 0, 1] on 1 2 3 is 3 - 1.
TEST(ImageKernelBlur, EvenKernelsAndAZeroWeightSum) {
  nxFImage src;
  src.Init(0, 0, 3, 1);
  for (int i = 0; i < 3; ++i) src.Pixel(i, 0) = nxFCol(i + 1.0f, i + 1.0f, i + 1.0f);
  nxFilterKernel k;
  k.Allocate(2, 1);
  // Weight 0 is left unset, so the test counts on Allocate clearing the table.
  k.At(1, 0) = 1.0f;
  nxFImage out = Filled(3, 1, nxFCol());
  nxImageKernelBlur blur;
  blur.SetBlurSource(src);
  blur.SetBlurDestination(out);
  blur.SetBlurKernel(k);
  blur.Render(0, 0, 3, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out.Pixel(i, 0).r, i + 1.0f) << i;
  k.Allocate(3, 1);
  k.At(0, 0) = -1.0f;
  k.At(2, 0) = 1.0f;
  // The blur holds the kernel's address, so the new table is used without setting it again. Just
  // the middle pixel is rendered: at either end one tap falls outside and the remaining weights no
  // longer sum to 0.
  blur.Render(1, 0, 1, 1);
  EXPECT_EQ(out.Pixel(1, 0).r, 2.0f);
}

// A radius within 1e-6 of an integer takes the running sum (black edges count); 2.05 is
// fractional and goes by kernel, which renormalises at the edge: (1 + 2 + 3 + 0.05 x 4) / 3.05.
TEST(ImageBoxBlur, IntegralRadiusTolerance) {
  nxFImage row;
  row.Init(0, 0, 5, 1);
  for (int i = 0; i < 5; ++i) row.Pixel(i, 0) = nxFCol(i + 1.0f, i + 1.0f, i + 1.0f);
  nxImageBoxBlur box;
  // Black edges are on for both radii, so the divisor reveals the route: the running sum divides
  // by all 5 taps, giving 6 / 5, while the kernel divides by the 3.05 of weight that lies inside.
  box.SetBlurParams(1.9999995f, 0, 0, 0, 0, 1, true);
  EXPECT_FLOAT_EQ(Blur(box, row, 0), 1.2f);
  box.SetBlurParams(2.05f, 0, 0, 0, 0, 1, true);
  EXPECT_NEAR(Blur(box, row, 0), 6.2f / 3.05f, 1e-5f);
}

// Without a wet/dry mix a fractional vertical radius warns of nothing.
TEST(ImageBoxBlur, FractionalRadiusWithoutMixIsQuiet) {
  nxFImage src = Random(3, 6, 11);
  nxFImage out = Filled(3, 6, nxFCol());
  nxImageBoxBlur box;
  box.SetBlurParams(0, 1.5f, 0, 0, 0, 1, false);
  box.SetBlurSource(src);
  box.SetBlurDestination(out);
  // Both streams are captured because these blurs report on both: the mix warning goes to stdout
  // and the in-place errors to stderr.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  box.Render(0, 0, 3, 6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ImageGaussianBlur, MoreBoxWidths) {
  const std::pair<float, std::vector<int>> cases[] = {
      {1.0f, {1, 1, 1, 3}},  // ideal 2: wl 1, m = floor(20 / 8 + 0.5) = 3
      {2.5f, {3, 5, 5, 5}},  // ideal 4.44: wl 3, m = floor(21 / 16 + 0.5) = 1
      {3.0f, {5, 5, 5, 5}},  // ideal 5.29: wl 5, m = 4
  };
  for (const auto& c : cases) {
    int w[4];
    nxImageGaussianBlur::BoxWidths(c.first, w);
    EXPECT_EQ(std::vector<int>(w, w + 4), c.second) << c.first;
  }
}

// A radius of at most 1e-6 is divided as 1e-6: its taps beside the centre weigh nothing.
TEST(ImageGaussianBlur, TinyRadiusKernelIsTheIdentity) {
  nxFilterKernel k;
  nxBuildGaussianKernel(k, 1e-7f, 1e-7f, 1);
  // 2.57 x 1e-7 still rounds up to a reach of 1, hence 3 taps. One pixel out the exponent is about
  // -5e11, which underflows to exactly 0, so the weights can be compared without a tolerance.
  ASSERT_EQ(k.width, 3);
  ASSERT_EQ(k.height, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(k.At(c, r), r == 1 && c == 1 ? 1.0f : 0.0f);
}

// Off the separable path (a non-zero fifth value), radii below 1.5 on both axes take the exact
// kernel, and 1.5 on either axis takes the four boxes.
TEST(ImageGaussianBlur, RoutingAtOnePointFive) {
  const nxFImage src = Random(15, 13, 5);
  const std::pair<float, float> radii[] = {{1.4f, 1.4f}, {1.5f, 1.0f}, {1.0f, 1.5f}};
  for (const auto& r : radii) {
    SCOPED_TRACE(std::to_string(r.first) + " " + std::to_string(r.second));
    nxImageGaussianBlur blur;
    blur.SetBlurParams(r.first, r.second, 1, 0, 1, false);
    blur.SetBlurSource(src);
    nxFImage viaRender = Filled(15, 13, nxFCol()), direct = Filled(15, 13, nxFCol());
    blur.SetBlurDestination(viaRender);
    blur.Render(0, 0, 15, 13);
    blur.SetBlurDestination(direct);
    // Repeats the routing rule under test: both radii have to be strictly below 1.5 for the exact
    // kernel. Running the same code on the same input allows an exact comparison.
    if (r.first < 1.5f && r.second < 1.5f)
      blur.RenderAccurateButSlow(0, 0, 15, 13);
    else
      blur.RenderFastApprox(0, 0, 15, 13);
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 15; ++x) ASSERT_EQ(viaRender.Pixel(x, y), direct.Pixel(x, y)) << x << y;
  }
}

namespace {

// The sheared pass by its definition: pixel (c, y) lies on line L = y - floor(c x shear); it
// averages that line's pixels at columns c - r .. c + r, whose edges are the line's first and last
// pixels inside the source (or black).
float BruteSheared(const nxFImage& src, int c, int y, int r, float shear, bool black) {
  // floor matters for negative shears: column 3 at -0.5 goes to row -2, where a plain cast would
  // give -1 and shift the pixel to another line.
  auto rowOf = [shear](int column) {
    return static_cast<int>(std::floor(static_cast<float>(column) * shear));
  };
  const int L = y - rowOf(c);
  std::vector<float> line;
  // rowOf moves in one direction as the column grows, so the columns inside the source are
  // consecutive and line[i] belongs to column first + i. Pixel (c, y) lies on its own line, so the
  // line has at least one entry and its front and back exist.
  int first = -1;
  for (int column = 0; column < src.Width(); ++column) {
    const int row = rowOf(column) + L;
    if (row < 0 || row >= src.Height()) continue;
    if (first < 0) first = column;
    line.push_back(src.Pixel(column, row).r);
  }
  float sum = 0.0f;
  for (int k = c - r; k <= c + r; ++k) {
    const int i = k - first;
    if (i >= 0 && i < static_cast<int>(line.size()))
      sum += line[static_cast<size_t>(i)];
    else if (!black)
      sum += i < 0 ? line.front() : line.back();
  }
  // The divisor is the full width even with black edges, so taps beyond the line darken the
  // result.
  return sum / (2.0f * r + 1.0f);
}

}  // namespace

// Negative and fractional shears, over a sub-rectangle: every pixel of the rectangle is written
// once from its own line, and nothing outside it.
TEST(ImageBoxBlur, ShearedPassMatchesItsLines) {
  const nxFImage src = Random(11, 9, 21);
  for (float shear : {-0.5f, 0.4f, -1.5f}) {
    for (bool black : {false, true}) {
      SCOPED_TRACE(std::to_string(shear) + (black ? " black" : ""));
      // The source lies between 0 and 1, so no average can produce the -7 that marks untouched
      // pixels.
      nxFImage out = Filled(11, 9, nxFCol(-7, -7, -7));
      nxImageBoxBlur::ShearedHBlur(src, out, 2, shear, black, 2, 1, 7, 6);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x) {
          const bool inside = x >= 2 && x < 9 && y >= 1 && y < 7;
          EXPECT_NEAR(out.Pixel(x, y).r, inside ? BruteSheared(src, x, y, 2, shear, black) : -7.0f,
                      1e-5f)
              << x << "," << y;
        }
    }
  }
}

// A sub-rectangle blurred on its own equals the same pixels of the whole image blurred: the
// temporaries reach as far as the passes read.
TEST(ImageBlurs, SubRectangleEqualsTheWholeImage) {
  const nxFImage src = Random(16, 14, 9);
  struct Case {
    const char* name;
    float rx, ry, fifth;
    bool gaussian;
  };
  const Case cases[] = {
      {"box both radii", 1, 2, 0, false},
      {"box both radii, fractional", 1.5f, 2, 0, false},
      {"gaussian fast", 2, 2.5f, 1, true},
      {"gaussian separable", 2, 2.5f, 0, true},
      {"gaussian separable, exact vertical", 2, 1.2f, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nxFImage whole = Filled(16, 14, nxFCol()), part = Filled(16, 14, nxFCol());
    for (nxFImage* out : {&whole, &part}) {
      nxImageBoxBlur box;
      nxImageGaussianBlur gauss;
      box.SetBlurParams(c.rx, c.ry, 0, 0, 0, 1, false);
      gauss.SetBlurParams(c.rx, c.ry, 1, 0, c.fifth, false);
      // The cast gives both branches the base class type, so op refers to the chosen object itself
      // and Render dispatches to its override.
      nxImageApplyOp& op = c.gaussian ? static_cast<nxImageApplyOp&>(gauss) : box;
      box.SetBlurSource(src);
      box.SetBlurDestination(*out);
      gauss.SetBlurSource(src);
      gauss.SetBlurDestination(*out);
      if (out == &whole)
        op.Render(0, 0, 16, 14);
      else
        op.Render(5, 4, 6, 5);
    }
    for (int y = 4; y < 9; ++y)
      for (int x = 5; x < 11; ++x)
        EXPECT_NEAR(part.Pixel(x, y).g, whole.Pixel(x, y).g, 1e-5f) << x << "," << y;
  }
}

// A vertical radius of 0.3 is a pass (by kernel, end taps 0.3), not "no pass": the top pixel of
// the column 1 2 3 is (1 + 0.3 x 2) / 1.3.
TEST(ImageBoxBlur, SmallFractionalRadiusStillBlurs) {
  nxFImage src;
  src.Init(0, 0, 1, 3);
  for (int i = 0; i < 3; ++i) src.Pixel(0, i) = nxFCol(i + 1.0f, i + 1.0f, i + 1.0f);
  nxFImage out = Filled(1, 3, nxFCol());
  nxImageBoxBlur box;
  box.SetBlurParams(0, 0.3f, 0, 0, 0, 1, false);
  box.SetBlurSource(src);
  box.SetBlurDestination(out);
  box.Render(0, 0, 1, 3);
  // Skipping the pass would leave the top pixel at 1, against 1.23 here. The tap above the image
  // is left out along with its weight.
  EXPECT_NEAR(out.Pixel(0, 0).r, 1.6f / 1.3f, 1e-6f);
}

// A shear leaves the separable path: the four boxes run, sheared.
TEST(ImageGaussianBlur, ShearTakesTheFastApproximation) {
  const nxFImage src = Random(15, 13, 6);
  nxImageGaussianBlur blur;
  // The fifth value is 0 and both radii are 2, so the shear alone turns Render away from the
  // separable pair.
  blur.SetBlurParams(2, 2, 1, 0.5f, 0, false);
  blur.SetBlurSource(src);
  nxFImage viaRender = Filled(15, 13, nxFCol()), direct = Filled(15, 13, nxFCol());
  blur.SetBlurDestination(viaRender);
  blur.Render(0, 0, 15, 13);
  blur.SetBlurDestination(direct);
  blur.RenderFastApprox(0, 0, 15, 13);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 15; ++x) ASSERT_EQ(viaRender.Pixel(x, y), direct.Pixel(x, y)) << x << y;
}
