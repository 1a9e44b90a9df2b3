// Tests of the vector blur: zero motion, a bright pixel spread along x, fill modes and modes.
#include "nxlib/image/image_vector_blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

nxFImage Filled(int w, int h, const nxFCol& c) {
  nxFImage im;
  im.Init(0, 0, w, h);
  im.Fill(c);
  return im;
}

TEST(ImageVectorBlur, ZeroVectorsKeepTheSource) {
  nxFImage source = Filled(4, 3, nxFCol(0.25f, 0.5f, 1.0f));
  source.Pixel(2, 1) = nxFCol(3, 2, 1);
  const nxFImage vectors = Filled(4, 3, nxFCol());
  nxFImage out = Filled(4, 3, nxFCol(9, 9, 9));
  nxImageVectorBlur blur;
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurDestination(out);
  blur.Render(0, 0, 4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_FLOAT_EQ(out.Pixel(x, y).r, source.Pixel(x, y).r);
}

TEST(ImageVectorBlur, ABrightPixelSpreadsAlongItsVector) {
  nxFImage source = Filled(9, 1, nxFCol());
  source.Pixel(4, 0) = nxFCol(1, 1, 1);
  nxFImage vectors = Filled(9, 1, nxFCol());
  vectors.Pixel(4, 0) = nxFCol(4, 0, 0);
  const nxFImage black = Filled(9, 1, nxFCol());
  nxFImage out;
  out.Init(0, 0, 9, 1);
  nxImageVectorBlur blur;
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurFiller(black);
  EXPECT_EQ(blur.BackgroundFillMode(), 1);
  blur.SetBlurDestination(out);
  blur.Render(0, 0, 9, 1);
  // One fifth on itself (W = 0.2); W = 1.2 on the two pixels to either side.
  EXPECT_NEAR(out.Pixel(4, 0).r, 0.2f, 1e-6f);
  for (int x : {2, 3, 5, 6}) EXPECT_NEAR(out.Pixel(x, 0).r, 0.2f / 1.2f, 1e-6f) << x;
  EXPECT_NEAR(out.Pixel(1, 0).r, 0.0f, 1e-6f);
}

// Vectors read from a file can hold anything: one that is not a number stays still, and a huge one
// is walked only across the window (it used to take ~1e30 steps).
TEST(ImageVectorBlur, NonFiniteAndHugeVectors) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const nxFCol& v : {nxFCol(nan, 0, 0), nxFCol(0, inf, 0), nxFCol(1e30f, 0, 0)}) {
    const bool still = !std::isfinite(v.r) || !std::isfinite(v.g);
    nxFImage source = Filled(9, 1, nxFCol(0.5f, 0.5f, 0.5f));
    nxFImage vectors = Filled(9, 1, nxFCol());
    vectors.Pixel(4, 0) = v;
    nxFImage out;
    out.Init(0, 0, 9, 1);
    nxImageVectorBlur blur;
    blur.SetBlurSource(source);
    blur.SetBlurVectors(vectors);
    blur.SetBlurDestination(out);
    blur.Render(0, 0, 9, 1);
    for (int x = 0; x < 9; ++x) {
      ASSERT_TRUE(std::isfinite(out.Pixel(x, 0).r)) << v.r << " " << x;
      // Still: the source everywhere; huge: pixel 4 spreads to almost nothing of its own.
      if (still || x != 4) {
        EXPECT_NEAR(out.Pixel(x, 0).r, 0.5f, 1e-5f) << v.r << " " << x;
      }
    }
  }
}

TEST(ImageVectorBlur, ModesAndFillerSwitches) {
  nxImageVectorBlur blur;
  blur.SetMinBlurMode(true);
  blur.SetMaxBlurMode(true);
  blur.SetBackgroundFillMode(2);
  const nxFImage filler = Filled(1, 1, nxFCol());
  blur.SetBlurFiller(filler);
  EXPECT_EQ(blur.BackgroundFillMode(), 2);
}

// One bright pixel in a black row, its vector, the filler, and what each pixel shows. With fill
// mode 1 and a black filler a pixel of W <= 1 shows its undivided sum, so the taps are visible.
TEST(ImageVectorBlur, ScatterWeightsOfOnePixel) {
  struct Case {
    const char* name;
    nxFCol vector;
    int fillMode;
    std::vector<float> expected;  // columns 0 .. 8 of row 4
  };
  const float f = 0.2f, s6 = 0.2f / 1.2f;
  const Case kCases[] = {
      {"(4, 0) fifths, fill 0", {4, 0, 0}, 0, {0, 0, s6, s6, 1, s6, s6, 0, 0}},
      {"(4, 0) fifths, fill 1", {4, 0, 0}, 1, {0, 0, s6, s6, f, s6, s6, 0, 0}},
      // |M| = 1.5: end taps 0.5 and inner taps 1, times 1/4; the neighbours add their own 1.
      {"(3, 0) end taps",
       {3, 0, 0},
       1,
       {0, 0, 0.125f / 1.125f, 0.2f, 0.25f, 0.2f, 0.125f / 1.125f, 0, 0}},
      {"(-4, 0) runs both ways", {-4, 0, 0}, 1, {0, 0, s6, s6, f, s6, s6, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxFImage source = Filled(9, 9, nxFCol());
    source.Pixel(4, 4) = nxFCol(1, 1, 1);
    nxFImage vectors = Filled(9, 9, nxFCol());
    vectors.Pixel(4, 4) = c.vector;
    const nxFImage black = Filled(9, 9, nxFCol());
    nxFImage out = Filled(9, 9, nxFCol(7, 7, 7));
    nxImageVectorBlur blur;
    blur.SetBlurSource(source);
    blur.SetBlurVectors(vectors);
    blur.SetBlurFiller(black);
    blur.SetBackgroundFillMode(c.fillMode);
    blur.SetBlurDestination(out);
    blur.Render(0, 0, 9, 9);
    for (int x = 0; x < 9; ++x) {
      EXPECT_NEAR(out.Pixel(x, 4).g, c.expected[static_cast<size_t>(x)], 1e-6f) << x;
      EXPECT_EQ(out.Pixel(x, 3).g, 0.0f) << x;
    }
  }
}

// Equal components: y is the major axis, slope 1, so the pixel spreads along the diagonal.
TEST(ImageVectorBlur, EqualComponentsRunAlongTheDiagonal) {
  nxFImage source = Filled(7, 7, nxFCol());
  source.Pixel(3, 3) = nxFCol(3, 3, 3);
  nxFImage vectors = Filled(7, 7, nxFCol());
  vectors.Pixel(3, 3) = nxFCol(2, 2, 0);
  const nxFImage black = Filled(7, 7, nxFCol());
  nxFImage out;
  out.Init(0, 0, 7, 7);
  nxImageVectorBlur blur;
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurFiller(black);
  blur.SetBlurDestination(out);
  blur.Render(0, 0, 7, 7);
  EXPECT_NEAR(out.Pixel(3, 3).r, 1.0f, 1e-6f);
  EXPECT_NEAR(out.Pixel(2, 2).r, 1.0f / (4.0f / 3.0f), 1e-6f);
  EXPECT_NEAR(out.Pixel(4, 4).r, 0.75f, 1e-6f);
  EXPECT_EQ(out.Pixel(4, 3).r, 0.0f);
  EXPECT_EQ(out.Pixel(2, 4).r, 0.0f);
}

// A pixel weight of 0.25 from the depth image: mode 2 moves the normalised colour 75 % of the
// way to the filler.
TEST(ImageVectorBlur, FillModeTwoMovesTowardTheFiller) {
  const nxFImage source = Filled(3, 1, nxFCol(1, 1, 1));
  const nxFImage vectors = Filled(3, 1, nxFCol());
  const nxFImage depth = Filled(3, 1, nxFCol(0.25f - 1e-6f, 0, 0));
  const nxFImage filler = Filled(3, 1, nxFCol(2, 0, 1));
  nxFImage out;
  out.Init(0, 0, 3, 1);
  nxImageVectorBlur blur;
  blur.SetBackgroundFillMode(2);
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurDepth(depth);
  blur.SetBlurFiller(filler);
  blur.SetBlurDestination(out);
  blur.Render(0, 0, 3, 1);
  EXPECT_NEAR(out.Pixel(1, 0).r, 1.75f, 1e-5f);
  EXPECT_NEAR(out.Pixel(1, 0).g, 0.25f, 1e-5f);
  EXPECT_NEAR(out.Pixel(1, 0).b, 1.0f, 1e-5f);
}

// W above 2 (a depth weight of 3): the share toward the filler stops at 1, so the pixel is the
// filler's.
TEST(ImageVectorBlur, FillModeTwoStopsAtTheFiller) {
  const nxFImage source = Filled(3, 1, nxFCol(1, 1, 1));
  const nxFImage vectors = Filled(3, 1, nxFCol());
  const nxFImage depth = Filled(3, 1, nxFCol(3.0f, 0, 0));
  const nxFImage filler = Filled(3, 1, nxFCol(2, 0, 1));
  nxFImage out;
  out.Init(0, 0, 3, 1);
  nxImageVectorBlur blur;
  blur.SetBackgroundFillMode(2);
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurDepth(depth);
  blur.SetBlurFiller(filler);
  blur.SetBlurDestination(out);
  blur.Render(0, 0, 3, 1);
  EXPECT_EQ(out.Pixel(1, 0), nxFCol(2, 0, 1));
}

// The depth weight is d + 1e-6, or 1e-6 for a negative depth: pixel 2 receives a third of red
// (depth 3) and a third of green (depth 1) and keeps its own black at 1e-6, so it shows red and
// green 3 : 1; pixels reached only by themselves keep their colour at depth 0 or below.
TEST(ImageVectorBlur, DepthWeighsEachSourcePixel) {
  nxFImage source = Filled(7, 1, nxFCol());
  source.Pixel(1, 0) = nxFCol(1, 0, 0);
  source.Pixel(3, 0) = nxFCol(0, 1, 0);
  source.Pixel(5, 0) = nxFCol(0, 0, 7);
  source.Pixel(6, 0) = nxFCol(0, 0, 5);
  nxFImage vectors = Filled(7, 1, nxFCol());
  vectors.Pixel(1, 0) = nxFCol(2, 0, 0);
  vectors.Pixel(3, 0) = nxFCol(2, 0, 0);
  nxFImage depth = Filled(7, 1, nxFCol());
  depth.Pixel(1, 0) = nxFCol(3, 0, 0);
  depth.Pixel(2, 0) = nxFCol(-1, 0, 0);
  depth.Pixel(3, 0) = nxFCol(1, 0, 0);
  depth.Pixel(5, 0) = nxFCol(-2, 0, 0);
  nxFImage out;
  out.Init(0, 0, 7, 1);
  nxImageVectorBlur blur;
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurDepth(depth);
  blur.SetBlurDestination(out);
  blur.Render(0, 0, 7, 1);
  EXPECT_NEAR(out.Pixel(2, 0).r, 0.75f, 1e-5f);
  EXPECT_NEAR(out.Pixel(2, 0).g, 0.25f, 1e-5f);
  EXPECT_NEAR(out.Pixel(5, 0).b, 7.0f, 1e-5f);
  EXPECT_NEAR(out.Pixel(6, 0).b, 5.0f, 1e-5f);
}

// Both helpers blur with this object's multiplier (2: a vector (2, 0) spreads over five pixels)
// over the input's extent; the filler weighs each pixel by 1 / (1 + half-vector length).
TEST(ImageVectorBlur, BlurredVectorsAndFillerUseTheMultiplier) {
  nxFImage vectors;
  vectors.Init(2, 1, 7, 1);
  vectors.Fill(nxFCol());
  vectors.Pixel(3, 0) = nxFCol(2, 0, 0);
  nxFImage source = vectors;
  source.Fill(nxFCol());
  source.Pixel(3, 0) = nxFCol(1, 0, 0);
  nxImageVectorBlur blur;
  blur.SetBlurMultiplier(2.0f);
  nxFImage blurred, filler;
  blur.CreateBlurredVectors(vectors, blurred);
  EXPECT_EQ(blurred.OriginX(), 2);
  EXPECT_EQ(blurred.OriginY(), 1);
  ASSERT_EQ(blurred.Width(), 7);
  ASSERT_EQ(blurred.Height(), 1);
  // Taps of 1 / 5 at pixels 1 .. 5; a still pixel puts 1 on itself: (2 / 5) / (6 / 5).
  EXPECT_NEAR(blurred.Pixel(3, 0).r, 2.0f, 1e-6f);
  for (int x : {1, 2, 4, 5}) EXPECT_NEAR(blurred.Pixel(x, 0).r, 1.0f / 3.0f, 1e-6f) << x;
  EXPECT_EQ(blurred.Pixel(0, 0).r, 0.0f);
  blur.CreateFillerImage(source, vectors, filler);
  EXPECT_EQ(filler.OriginX(), 2);
  ASSERT_EQ(filler.Width(), 7);
  // Half-vector length 2: weight 1 / 3, taps of 1 / 15 against the still pixels' 1.
  EXPECT_NEAR(filler.Pixel(3, 0).r, 1.0f, 1e-6f);
  for (int x : {1, 2, 4, 5}) EXPECT_NEAR(filler.Pixel(x, 0).r, 1.0f / 16.0f, 1e-6f) << x;
  EXPECT_EQ(filler.Pixel(6, 0).r, 0.0f);
}

TEST(ImageVectorBlur, SubRectangleClearsTheRestAndMissingOperandsWriteNothing) {
  const nxFImage source = Filled(6, 5, nxFCol(1, 2, 3));
  const nxFImage vectors = Filled(6, 5, nxFCol());
  nxFImage out = Filled(6, 5, nxFCol(9, 9, 9));
  nxImageVectorBlur blur;
  blur.SetBlurSource(source);
  blur.SetBlurDestination(out);
  blur.Render(1, 1, 3, 2);
  EXPECT_EQ(out.Pixel(0, 0), nxFCol(9, 9, 9)) << "no vectors: nothing happens";
  blur.SetBlurVectors(vectors);
  blur.Render(1, 1, 3, 2);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
      EXPECT_EQ(out.Pixel(x, y), inside ? nxFCol(1, 2, 3) : nxFCol()) << x << "," << y;
    }
}

TEST(ImageVectorBlur, MinModeOffKeepsMaxMode) {
  nxImageVectorBlur blur;
  blur.SetMaxBlurMode(true);
  blur.SetMinBlurMode(false);
  // Max mode weighs a pixel by its half-vector's length: a still pixel then weighs 0 and a
  // moving one spreads alone.
  nxFImage source = Filled(5, 1, nxFCol(1, 1, 1));
  source.Pixel(2, 0) = nxFCol(4, 4, 4);
  nxFImage vectors = Filled(5, 1, nxFCol());
  vectors.Pixel(2, 0) = nxFCol(2, 0, 0);
  nxFImage out;
  out.Init(0, 0, 5, 1);
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurDestination(out);
  blur.Render(0, 0, 5, 1);
  for (int x = 1; x <= 3; ++x) EXPECT_NEAR(out.Pixel(x, 0).r, 4.0f, 1e-5f) << x;
  EXPECT_EQ(out.Pixel(0, 0).r, 0.0f);
}

// Max mode weighs each pixel by its half-vector's length and turns min mode off. Pixel 1 spreads
// red over 0..2 with taps 1/3 and weight 1; pixel 3 spreads green over 1..5 with taps 1/5 and
// weight 2; the still pixels weigh nothing. Pixel 2 is then (1/3, 2/5) / (1/3 + 2/5).
TEST(ImageVectorBlur, MaxModeAfterMinModeWeighsByTheHalfVectorsLength) {
  nxFImage source = Filled(7, 1, nxFCol());
  source.Pixel(1, 0) = nxFCol(1, 0, 0);
  source.Pixel(3, 0) = nxFCol(0, 1, 0);
  nxFImage vectors = Filled(7, 1, nxFCol());
  vectors.Pixel(1, 0) = nxFCol(2, 0, 0);
  vectors.Pixel(3, 0) = nxFCol(4, 0, 0);
  nxFImage out;
  out.Init(0, 0, 7, 1);
  nxImageVectorBlur blur;
  blur.SetMinBlurMode(true);
  blur.SetMaxBlurMode(true);
  blur.SetBackgroundFillMode(0);
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurDestination(out);
  blur.Render(0, 0, 7, 1);
  EXPECT_NEAR(out.Pixel(2, 0).r, 5.0f / 11.0f, 1e-6f);
  EXPECT_NEAR(out.Pixel(2, 0).g, 6.0f / 11.0f, 1e-6f);
  EXPECT_NEAR(out.Pixel(0, 0).r, 1.0f, 1e-6f);
  EXPECT_NEAR(out.Pixel(5, 0).g, 1.0f, 1e-6f);
  EXPECT_EQ(out.Pixel(6, 0), nxFCol());
}

// The wrapper is the blurred vectors, the filler from them and the blur along the own vectors.
TEST(ImageVectorBlurWrapper, EqualsTheStepsByHandInPlaceOrNot) {
  nxFImage source = Filled(12, 6, nxFCol(0.1f, 0.2f, 0.3f));
  nxFImage vectors = Filled(12, 6, nxFCol());
  for (int x = 3; x < 7; ++x) {
    source.Pixel(x, 2) = nxFCol(2, 1, 0.5f);
    vectors.Pixel(x, 2) = nxFCol(5, 1, 0);
  }
  const float multiplier = 0.75f;
  nxImageVectorBlur steps;
  nxFImage blurred, filler;
  steps.CreateBlurredVectors(vectors, blurred);
  steps.CreateFillerImage(source, blurred, filler);
  nxFImage expected;
  expected.Init(0, 0, 12, 6);
  steps.SetBlurSource(source);
  steps.SetBlurVectors(vectors);
  steps.SetBlurFiller(filler);
  steps.SetBlurMultiplier(multiplier);
  steps.SetBlurDestination(expected);
  steps.Render(0, 0, 12, 6);
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "separate");
    nxFImage image = source;
    nxFImage out;
    out.Init(0, 0, 12, 6);
    nxImageVectorBlurWrapper wrapper;
    wrapper.SetBlurSource(image);
    wrapper.SetBlurVectors(vectors);
    wrapper.SetBlurMultiplier(multiplier);
    wrapper.SetBlurDestination(inPlace ? image : out);
    wrapper.Render(0, 0, 12, 6);
    const nxFImage& got = inPlace ? image : out;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 12; ++x) ASSERT_EQ(got.Pixel(x, y), expected.Pixel(x, y)) << x << y;
  }
}

}  // namespace
