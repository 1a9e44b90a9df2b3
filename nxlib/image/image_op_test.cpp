// Tests of the threaded image operators and the blurs.
#include "nxlib/image/image_op.h"

#include <gtest/gtest.h>

#include "nxlib/image/image.h"
#include "nxlib/image/image_blur.h"

namespace {

nxFImage Row(std::initializer_list<float> values) {
  nxFImage image;
  image.Init(0, 0, static_cast<int>(values.size()), 1);
  int i = 0;
  for (float v : values) image.Pixel(i++, 0) = nxFCol(v, v, v);
  return image;
}

nxFImage Filled(int w, int h, nxFCol c, int x0 = 0, int y0 = 0) {
  nxFImage image;
  image.Init(x0, y0, w, h);
  image.Fill(c);
  return image;
}

}  // namespace

TEST(ImageApplyOp, ThreadedAddAndNoThreads) {
  nxFImage a = Filled(5, 3, nxFCol(1, 2, 3));
  nxFImage b = Filled(5, 3, nxFCol(0.5f, 0.5f, 0.5f));
  nxImageAdd add;
  add.destination = &a;
  add.SetSourceBack(a);
  add.SetSourceFront(b);
  add.SetFrontMultiplier(nxFCol(-1, -1, -1));
  add.OperateThreaded(0, false, false, false, 0, 0, 5, 3);
  EXPECT_EQ(a.Pixel(4, 2), nxFCol(1, 2, 3));
  add.OperateThreaded(8, false, false, false, 0, 0, 5, 3);
  EXPECT_EQ(a.Pixel(4, 2), nxFCol(0.5f, 1.5f, 2.5f));
  EXPECT_EQ(a.Pixel(0, 0), nxFCol(0.5f, 1.5f, 2.5f));
}

TEST(ImageApplyOp, OriginAddressing) {
  nxFImage a = Filled(2, 2, nxFCol(1, 1, 1), 10, 20);
  nxFImage b = Filled(2, 2, nxFCol(2, 2, 2), 10, 20);
  nxImageAdd add;
  add.destination = &a;
  add.SetSourceBack(a);
  add.SetSourceFront(b);
  add.Render(10, 20, 1, 1);
  EXPECT_EQ(a.Pixel(0, 0), nxFCol(3, 3, 3));
  EXPECT_EQ(a.Pixel(1, 0), nxFCol(1, 1, 1));
}

TEST(ImageBinaryOp, MultiplyDivideAndNoOperator) {
  nxFImage back = Filled(2, 1, nxFCol(4, 6, 8));
  nxFImage front = Filled(2, 1, nxFCol(2, 0, -0.0f));
  nxFImage out = Filled(2, 1, nxFCol(9, 9, 9));
  nxImageBinaryOp none;
  none.destination = &out;
  none.SetSourceBack(back);
  none.SetSourceFront(front);
  none.Render(0, 0, 2, 1);
  EXPECT_EQ(out.Pixel(0, 0), nxFCol(9, 9, 9));
  nxImageDivide divide;
  divide.destination = &out;
  divide.SetSourceBack(back);
  divide.SetSourceFront(front);
  divide.Render(0, 0, 2, 1);
  EXPECT_EQ(out.Pixel(1, 0), nxFCol(2, 6, 8));
  nxImageMultiply multiply;
  multiply.destination = &out;
  multiply.SetSourceBack(back);
  multiply.SetSourceFront(front);
  multiply.Render(0, 0, 1, 1);
  EXPECT_EQ(out.Pixel(0, 0), nxFCol(8, 0, -0.0f));
}

TEST(ImageComposite, PremultipliedAndStraight) {
  nxFImage back = Filled(1, 1, nxFCol(1, 1, 1));
  nxFImage front = Filled(1, 1, nxFCol(0.5f, 0.5f, 0.5f));
  nxFImage alpha = Filled(1, 1, nxFCol(1, 0, 0.5f));
  nxFImage out = Filled(1, 1, nxFCol(0, 0, 0));
  nxImageComposite c;
  c.destination = &out;
  c.SetSourceBack(back);
  c.SetSourceFront(front);
  c.SetSourceFrontAlpha(alpha);
  c.Render(0, 0, 1, 1);
  EXPECT_EQ(out.Pixel(0, 0), nxFCol(0.5f, 1.5f, 1.0f));
  c.SetIsFrontPremultiplied(false);
  c.Render(0, 0, 1, 1);
  EXPECT_EQ(out.Pixel(0, 0), nxFCol(0.5f, 1.0f, 0.75f));
}

TEST(ImageBoxBlur, EdgesAndCopy) {
  const nxFImage src = Row({1, 2, 3, 4, 5});
  nxFImage out = Row({0, 0, 0, 0, 0});
  nxImageBoxBlur box;
  box.SetBlurSource(src);
  box.SetBlurDestination(out);
  box.SetBlurParams(2, 0, 0, 0, 0, 1, false);
  box.Render(0, 0, 5, 1);
  EXPECT_FLOAT_EQ(out.Pixel(0, 0).r, 1.6f);
  box.SetBlurParams(2, 0, 0, 0, 0, 1, true);
  box.Render(0, 0, 5, 1);
  EXPECT_FLOAT_EQ(out.Pixel(0, 0).r, 1.2f);
  box.SetBlurParams(0, 0, 0, 0, 0, 1, false);
  box.Render(0, 0, 5, 1);
  EXPECT_FLOAT_EQ(out.Pixel(3, 0).r, 4.0f);
  nxFilterKernel k;
  nxBuildBoxKernel(k, 2.5f, 0.0f);
  ASSERT_EQ(k.width, 7);
  EXPECT_FLOAT_EQ(k.At(0, 0), 0.5f / 6.0f);
  EXPECT_FLOAT_EQ(k.At(3, 0), 1.0f / 6.0f);
}

TEST(ImageGaussianBlur, BoxWidthsAndConstantImages) {
  int w[4];
  nxImageGaussianBlur::BoxWidths(2.0f, w);
  EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int>{3, 3, 3, 5}));
  nxImageGaussianBlur::BoxWidths(1.5f, w);
  EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int>{1, 3, 3, 3}));
  struct Case {
    float sx, sy, shear, fifth;
  };
  for (const Case& c : {Case{1, 1, 0, 0}, Case{4, 4, 0, 0}, Case{3, 0, 0, 0}, Case{2, 5, 0.5f, 1},
                        Case{0.5f, 0.7f, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.sx) + " " + std::to_string(c.sy));
    nxFImage image = Filled(9, 7, nxFCol(0.5f, 1.0f, 2.0f));
    nxImageGaussianBlur blur;
    blur.SetBlurParams(c.sx, c.sy, 1.0f, c.shear, c.fifth, false);
    blur.SuggestNumThreads(3);
    blur.SetBlurSource(image);
    blur.SetBlurDestination(image);
    blur.Render(0, 0, 9, 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) EXPECT_NEAR(image.Pixel(x, y).b, 2.0f, 1e-4f);
  }
}

TEST(ImageGaussianBlur, MixZeroKeepsAndBlurConservesASpot) {
  nxFImage image = Filled(15, 15, nxFCol(0, 0, 0));
  image.Pixel(7, 7) = nxFCol(1, 1, 1);
  nxFImage out = Filled(15, 15, nxFCol(0, 0, 0));
  nxImageGaussianBlur blur;
  blur.SetBlurSource(image);
  blur.SetBlurDestination(out);
  blur.SetBlurParams(1, 1, 0, 0, 0, false);
  blur.Render(0, 0, 15, 15);
  EXPECT_EQ(out.Pixel(7, 7), nxFCol(1, 1, 1));
  blur.SetBlurParams(2, 2, 1, 0, 0, false);
  blur.Render(0, 0, 15, 15);
  float sum = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) sum += out.Pixel(x, y).r;
  EXPECT_NEAR(sum, 1.0f, 1e-4f);
  EXPECT_LT(out.Pixel(7, 7).r, 0.2f);
  EXPECT_NEAR(out.Pixel(6, 7).r, out.Pixel(8, 7).r, 1e-6f);
}
