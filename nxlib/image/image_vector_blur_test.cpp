// Tests of the vector blur: zero motion, a bright pixel spread along x, fill modes and modes.
#include "nxlib/image/image_vector_blur.h"

#include <gtest/gtest.h>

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

TEST(ImageVectorBlur, ModesAndFillerSwitches) {
  nxImageVectorBlur blur;
  blur.SetMinBlurMode(true);
  blur.SetMaxBlurMode(true);
  blur.SetBackgroundFillMode(2);
  const nxFImage filler = Filled(1, 1, nxFCol());
  blur.SetBlurFiller(filler);
  EXPECT_EQ(blur.BackgroundFillMode(), 2);
}

}  // namespace
