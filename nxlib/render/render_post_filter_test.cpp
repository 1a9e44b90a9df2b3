// Tests of the post filters: the blur sequences and the filters on small images.
#include "nxlib/render/render_post_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/image/image_blur.h"
#include "nxlib/render/render_test_util.h"

using nxrendertest::Capture;
using nxrendertest::Count;

namespace {

// Checks the blur sequences number by number and runs the filters on small images whose results
// follow from short formulas. For the list-based filters, images are made by Image or Spot and
// handed to a List, which registers a raw pointer with the element list and keeps the image alive
// while a filter changes it in place. Tests that expect no change copy the beauty image first and
// compare with Same; error text is gathered by Capture and counted. The HDR tests use no list:
// they set a source and a destination, then render a pixel window.
std::unique_ptr<nxFImage> Image(int w, int h, nxFCol fill) {
  auto image = std::make_unique<nxFImage>();
  image->Init(0, 0, w, h);
  image->Fill(fill);
  return image;
}

// A spot of light in the middle of an 8 x 8 image.
std::unique_ptr<nxFImage> Spot() {
  auto image = Image(8, 8, nxFCol(0.1f, 0.1f, 0.1f));
  image->Pixel(4, 4) = nxFCol(50.0f, 40.0f, 30.0f);
  return image;
}

// Compares exactly, with no tolerance, and takes the size from a alone, so b must be at least as
// large as a.
bool Same(const nxFImage& a, const nxFImage& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (!(a.Pixel(x, y) == b.Pixel(x, y))) return false;
  return true;
}

// Owns the element images of a list.
struct List {
  // The list is given raw pointers and owned holds the images, so a List must outlive each render
  // that uses it.
  nxFImageList list;
  std::vector<std::unique_ptr<nxFImage>> owned;
  // The returned pointer stays valid when owned grows, because the vector moves the unique_ptrs
  // and not the images they point to. Images lie in owned in the order they were added.
  nxFImage* Add(nxRenderElementType type, std::unique_ptr<nxFImage> image) {
    list.AddImage(image.get(), type, 1.0, true, false);
    owned.push_back(std::move(image));
    return owned.back().get();
  }
};

}  // namespace

TEST(RenderPostImageFilter, BloomStepsAtFullStrength) {
  nxRenderPostImageFilter filter;
  filter.width = 1600;
  filter.height = 1200;  // diagonal 2000: base 1
  filter.bloomAmount = 10.0f;
  // The base width is the diagonal divided by 2000, here 1, and each step doubles it: 1, 2, 4 up
  // to 512 pixels.
  const std::vector<nxPostBlurStep> steps = filter.BlurSteps();
  ASSERT_EQ(steps.size(), 10u);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(steps[i].sigmaX, static_cast<float>(1 << i));
    EXPECT_FLOAT_EQ(steps[i].sigmaY, static_cast<float>(1 << i));
    EXPECT_EQ(steps[i].strength, 1.0f);
    EXPECT_EQ(steps[i].shearH, 0.0f);
    EXPECT_EQ(steps[i].shearV, 0.0f);
    EXPECT_FALSE(steps[i].zeroOutside);
  }
  filter.bloomAmount = 3.0f;
  // The strength is a tenth of the bloom amount, so 10 gives 1 and 3 gives 0.3.
  EXPECT_FLOAT_EQ(filter.BlurSteps()[0].strength, 0.3f);
}

TEST(RenderPostImageFilter, StarburstStepsBeforeBloom) {
  nxRenderPostImageFilter filter;
  filter.width = 1600;
  filter.height = 1200;
  filter.starburstAmount = 40.0f;
  filter.starburstSoftness = 0.5f;
  filter.bloomAmount = 2.0f;
  const std::vector<nxPostBlurStep> steps = filter.BlurSteps();
  // Ten scales of five starburst blurs come first, then the ten bloom blurs. Step 5 x k + j is
  // blur j of scale k, so index 10 opens the third scale and index 50 is the first bloom step.
  ASSERT_EQ(steps.size(), 60u);
  // About 0.918 for the softness of 0.5. It enters the expected shears: step 2 has 0.57735 +
  // 0.42265 x 0.918, about 0.965, and would reach 1 if e were 1.
  const float e = 1.0f - std::exp(-2.5f);
  struct Case {
    size_t index;
    nxPostBlurStep step;
  };
  // The third scale is 1 x 2 x 2 = 4 pixels, so its first blur is 2 by 4.
  const float r = 4.0f;  // third scale
  const Case kCases[] = {
      {0, {0.5f, 1.0f, 1.0f, 0.0f, 0.0f, true}},
      {1, {0.70710677f, 0.6f * 0.5f * 1.4142135f, 0.9f, 0.57735f - 0.1f * e, 1.0f, false}},
      {2, {1.0f, 0.25f, 0.1f, 0.57735f + 0.42265f * e, 1.0f, false}},
      {3, {0.70710677f, 0.8f * 0.5f * 1.4142135f, 0.96f, -0.57735f - 0.05f * e, 1.0f, false}},
      {4, {1.0f, 0.05f, 0.04f, 0.42265f * e - 0.57735f, 1.0f, false}},
      {10, {0.5f * r, r, 1.0f, 0.0f, 0.0f, true}},
      {50, {1.0f, 1.0f, 0.2f, 0.0f, 0.0f, false}},
      {59, {512.0f, 512.0f, 0.2f, 0.0f, 0.0f, false}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    const nxPostBlurStep& s = steps[c.index];
    EXPECT_FLOAT_EQ(s.sigmaX, c.step.sigmaX);
    EXPECT_FLOAT_EQ(s.sigmaY, c.step.sigmaY);
    EXPECT_FLOAT_EQ(s.strength, c.step.strength);
    // Shears are sums of rounded products, so they get an absolute tolerance; shearV is exactly 0
    // or 1 and can be compared for equality.
    EXPECT_NEAR(s.shearH, c.step.shearH, 1e-6f);
    EXPECT_EQ(s.shearV, c.step.shearV);
    EXPECT_EQ(s.zeroOutside, c.step.zeroOutside);
  }
}

TEST(RenderPostImageFilter, AllAmountsZeroChangesNothing) {
  nxRenderPostImageFilter filter;
  filter.width = filter.height = 8;
  List l;
  nxFImage* rgb = l.Add(lvRgb, Spot());
  const nxFImage before(*rgb);
  const auto out = Capture([&] { filter.Render(l.list, 2); });
  EXPECT_TRUE(Same(*rgb, before));
  // The list has no atmosphere elements, so silence here also shows that the atmosphere filter was
  // not started.
  EXPECT_EQ(out.err, "");
  EXPECT_TRUE(filter.BlurSteps().empty());
}

TEST(RenderPostImageFilter, BloomAndStarburstSpreadTheSpot) {
  nxRenderPostImageFilter filter;
  filter.width = filter.height = 8;
  filter.bloomAmount = 5.0f;
  filter.starburstAmount = 10.0f;
  filter.starburstSoftness = 0.3f;
  List l;
  nxFImage* rgb = l.Add(lvRgb, Spot());
  filter.Render(l.list, 2);
  // The diagonal of 11.3 gives a base width of about 0.006 pixels, so the first blurs are far
  // narrower than a pixel and the widest is about 2.9. The spot must still lose light to its
  // neighbours, and no pixel may become infinite or NaN at such small widths.
  EXPECT_LT(rgb->Pixel(4, 4).r, 50.0f);
  EXPECT_GT(rgb->Pixel(3, 4).r, 0.1f);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(std::isfinite(rgb->Pixel(x, y).g));
}

TEST(RenderPostAtmoFilter, MissingElementReportsOnceAndChangesNothing) {
  nxRenderPostImageFilter filter;
  filter.width = filter.height = 8;
  filter.atmoBloomAmount = 1.0f;
  filter.atmoBloomSize = 10.0f;
  // Of the four elements the other atmosphere tests supply, lvCloudAlpha is left out here.
  List l;
  nxFImage* rgb = l.Add(lvRgb, Spot());
  l.Add(lvAtmoAlpha, Image(8, 8, nxFCol(0.5f, 0.5f, 0.5f)));
  l.Add(lvAtmoIndirect, Image(8, 8, nxFCol(0.05f, 0.05f, 0.05f)));
  const nxFImage before(*rgb);
  const auto out = Capture([&] { filter.Render(l.list, 2); });
  // The run of tabs belongs to the message and must match exactly. The count of the bare prefix
  // below shows that no second error goes with it.
  EXPECT_EQ(Count(out.err,
                  "ERROR: nxRenderPostAtmoFilter: Need some missing render elements. "
                  "\t\t\t\t\t\tPlease report this error to Brightfold Software"),
            1);
  EXPECT_EQ(Count(out.err, "ERROR: "), 1);
  EXPECT_TRUE(Same(*rgb, before));
}

TEST(RenderPostAtmoFilter, NoStrengthOrRadiusDoesNothing) {
  nxRenderPostAtmoFilter atmo;
  List l;
  nxFImage* rgb = l.Add(lvRgb, Spot());
  const nxFImage before(*rgb);
  // Both calls must return before they look for elements: the list holds only the beauty image, so
  // going further would report an error. A radius of 1e-7 counts as no radius although it is not
  // zero.
  const auto out = Capture([&] {
    atmo.radiusX = atmo.radiusY = 2.0f;
    atmo.Render(l.list, 1);  // strength 0
    atmo.strength = 1.0f;
    atmo.radiusX = atmo.radiusY = 1e-7f;
    atmo.Render(l.list, 1);
  });
  EXPECT_EQ(out.err, "");
  EXPECT_TRUE(Same(*rgb, before));
  // One radius is enough to run: this list then lacks the atmosphere's elements.
  atmo.radiusX = 0.0f;
  atmo.radiusY = 2.0f;
  const auto ran = Capture([&] { atmo.Render(l.list, 1); });
  EXPECT_EQ(Count(ran.err, "ERROR: "), 1);
}

TEST(RenderPostAtmoFilter, BloomedAtmosphereReplacesTheOldOne) {
  nxRenderPostAtmoFilter atmo;
  atmo.strength = 1.0f;
  atmo.radiusX = atmo.radiusY = 0.5f;
  List l;
  nxFImage* rgb = l.Add(lvRgb, Image(8, 8, nxFCol(1.0f, 1.0f, 1.0f)));
  // Full atmosphere alpha: the coverage is 1 everywhere, whatever the cloud alpha.
  l.Add(lvAtmoAlpha, Image(8, 8, nxFCol(1.0f, 0.0f, 0.0f)));
  l.Add(lvCloudAlpha, Image(8, 8, nxFCol(0.0f, 0.0f, 0.0f)));
  nxFImage* indirect = l.Add(lvAtmoIndirect, Image(8, 8, nxFCol(0.25f, 0.25f, 0.25f)));
  atmo.Render(l.list, 2);
  // Blurring a constant image keeps it: the atmosphere light becomes the beauty (1), and the
  // main image is its other light (0.75) plus that.
  EXPECT_NEAR(indirect->Pixel(3, 3).g, 1.0f, 1e-4f);
  // The atmosphere alpha is 1 in red only, so a full result in green and blue shows that its red
  // channel serves all three.
  EXPECT_NEAR(rgb->Pixel(3, 3).g, 1.75f, 1e-4f);
  // A corner keeps the full value too: the steps have zeroOutside false, so a constant image does
  // not darken towards its border.
  EXPECT_NEAR(rgb->Pixel(0, 7).b, 1.75f, 1e-4f);
}

TEST(RenderPostAtmoFilter, UnitStrengthCoverageIsTheUnionOfAlphas) {
  nxRenderPostAtmoFilter atmo;
  atmo.strength = 1.0f;
  atmo.radiusX = atmo.radiusY = 0.5f;
  List l;
  nxFImage* rgb = l.Add(lvRgb, Image(4, 4, nxFCol(1.0f, 1.0f, 1.0f)));
  // The 0.9 in green and blue must have no effect. If green used it, its coverage would be 1 - 0.1
  // x 0.5 = 0.95 and not 0.75.
  l.Add(lvAtmoAlpha, Image(4, 4, nxFCol(0.5f, 0.9f, 0.9f)));
  l.Add(lvCloudAlpha, Image(4, 4, nxFCol(0.5f, 0.5f, 0.0f)));
  nxFImage* indirect = l.Add(lvAtmoIndirect, Image(4, 4, nxFCol(0.0f, 0.0f, 0.0f)));
  atmo.Render(l.list, 1);
  // Coverage per channel: 1 - (1 - 0.5)(1 - c); the bloomed beauty is 1.
  EXPECT_NEAR(indirect->Pixel(1, 1).r, 0.75f, 1e-5f);
  EXPECT_NEAR(indirect->Pixel(1, 1).g, 0.75f, 1e-5f);
  EXPECT_NEAR(indirect->Pixel(1, 1).b, 0.5f, 1e-5f);
  // The old atmosphere light is 0, so nothing is taken out of the beauty and blue becomes 1 + 0.5.
  EXPECT_NEAR(rgb->Pixel(1, 1).b, 1.5f, 1e-5f);
}

TEST(RenderPostHdrFilter, ConstantGreyAndBlack) {
  struct Case {
    int size;
    float value, expected;
  };
  // A value of 1 has logarithm 0 and blurring a constant leaves it at 0, so the detail term
  // vanishes and (0 + 2) / 1.4 - 2 = -0.571 remains as the exponent.
  const float kGrey = std::exp(2.0f / 1.4f - 2.0f);
  // The single pixel has no neighbours to blur with and must give the same grey; black must stay 0
  // although its logarithm is not finite.
  const Case kCases[] = {{8, 1.0f, kGrey}, {1, 1.0f, kGrey}, {8, 0.0f, 0.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.value));
    auto image = Image(c.size, c.size, nxFCol(c.value, c.value, c.value));
    nxRenderPostHdrFilter hdr;
    hdr.SuggestNumThreads(2);
    hdr.SetSourceImage(*image);
    // Source and destination are the same image, so this also covers rendering in place.
    hdr.destination = image.get();
    hdr.Render(0, 0, c.size, c.size);
    for (int y = 0; y < c.size; ++y)
      for (int x = 0; x < c.size; ++x) EXPECT_NEAR(image->Pixel(x, y).g, c.expected, 1e-4f);
  }
  EXPECT_NEAR(kGrey, 0.565f, 1e-3f);
}

TEST(RenderPostHdrFilter, KeepsChannelRatiosAndBlursOneByOne) {
  const std::vector<nxPostBlurStep> steps = nxRenderPostHdrFilter::BlurSteps(0.0007f);
  ASSERT_EQ(steps.size(), 10u);
  // The last of ten doublings is 2 to the 9th, so the width is 0.0007 x 512 = 0.3584.
  EXPECT_FLOAT_EQ(steps[9].sigmaX, 0.0007f * 512.0f);
  EXPECT_FLOAT_EQ(steps[9].strength, 0.05f);
  auto src = Image(4, 4, nxFCol(2.0f, 1.0f, 0.5f));
  src->Pixel(0, 0) = nxFCol(0.0f, 0.0f, 0.0f);
  nxFImage dst;
  dst.Init(0, 0, 4, 4);
  dst.Clear();
  nxRenderPostHdrFilter hdr;
  hdr.SetSourceImage(*src);
  hdr.destination = &dst;
  hdr.Render(0, 0, 4, 4);
  // One gain is applied to all three channels, so the source's 2 : 1 : 0.5 must survive whatever
  // the gain is.
  const nxFCol c = dst.Pixel(2, 2);
  EXPECT_NEAR(c.r / c.g, 2.0f, 1e-4f);
  EXPECT_NEAR(c.b / c.g, 0.5f, 1e-4f);
  // Blurring works on the logarithms and the gain multiplies the source colour, so bright
  // neighbours cannot lift a black pixel above zero.
  EXPECT_EQ(dst.Pixel(0, 0), nxFCol(0.0f, 0.0f, 0.0f));
}

TEST(RedToGreyFColFilter, CopiesRed) {
  nxRedToGreyFColFilter filter;
  // Three different channel values make a copy of the wrong channel show up.
  EXPECT_EQ(filter(nxFCol(0.3f, 0.6f, 0.9f)), nxFCol(0.3f, 0.3f, 0.3f));
}

TEST(RenderPostAtmoFilter, SixBlursWithTheirScalesAndStrengths) {
  nxRenderPostAtmoFilter atmo;
  // Unequal radii reveal a mix-up of the two axes; the last step is 64 by 96 pixels.
  atmo.radiusX = 2.0f;
  atmo.radiusY = 3.0f;
  const std::vector<nxPostBlurStep> steps = atmo.BlurSteps();
  const float kScale[] = {1, 2, 4, 8, 16, 32};
  const float kStrength[] = {1.0f, 0.75f, 0.56f, 0.46f, 0.32f, 0.24f};
  ASSERT_EQ(steps.size(), 6u);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(steps[i].sigmaX, 2.0f * kScale[i]);
    EXPECT_FLOAT_EQ(steps[i].sigmaY, 3.0f * kScale[i]);
    EXPECT_FLOAT_EQ(steps[i].strength, kStrength[i]);
    EXPECT_EQ(steps[i].shearH, 0.0f);
    EXPECT_EQ(steps[i].shearV, 0.0f);
    EXPECT_FALSE(steps[i].zeroOutside);
  }
}

// The image filter's atmospheric bloom is the atmosphere filter with its amount as strength and
// a radius of atmoBloomSize per cent of the image diagonal, and nothing else runs with it.
TEST(RenderPostImageFilter, AtmoBloomRadiusIsPerCentOfTheDiagonal) {
  // Fills both lists with equal but separate images, as each render changes its own. The order of
  // adding gives the indices used below: beauty, atmosphere alpha, cloud alpha, indirect light.
  auto elements = [](List& l) {
    auto rgb = Image(30, 40, nxFCol(0.2f, 0.3f, 0.4f));
    rgb->Pixel(12, 20) = nxFCol(40.0f, 30.0f, 20.0f);
    rgb->Pixel(3, 5) = nxFCol(9.0f, 9.0f, 9.0f);
    l.Add(lvRgb, std::move(rgb));
    auto alpha = Image(30, 40, nxFCol(0.0f, 0.0f, 0.0f));
    // The alpha rises from 0 in the top row to 39 / 40 in the last, so the coverage differs from
    // row to row.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 30; ++x) alpha->Pixel(x, y) = nxFCol(y / 40.0f, 0.0f, 0.0f);
    l.Add(lvAtmoAlpha, std::move(alpha));
    l.Add(lvCloudAlpha, Image(30, 40, nxFCol(0.1f, 0.2f, 0.3f)));
    l.Add(lvAtmoIndirect, Image(30, 40, nxFCol(0.05f, 0.1f, 0.15f)));
  };
  List viaImageFilter, direct;
  elements(viaImageFilter);
  elements(direct);
  nxRenderPostImageFilter filter;
  filter.width = 30;
  filter.height = 40;  // diagonal 50
  filter.atmoBloomAmount = 0.7f;
  filter.atmoBloomSize = 4.0f;  // 2 pixels
  filter.Render(viaImageFilter.list, 1);
  nxRenderPostAtmoFilter atmo;
  atmo.strength = 0.7f;
  atmo.radiusX = atmo.radiusY = 2.0f;
  atmo.Render(direct.list, 1);
  EXPECT_FALSE(Same(*direct.owned[0], *Image(30, 40, nxFCol(0.2f, 0.3f, 0.4f))));
  // Equality is exact because the same strength and radius go through the same filter. The loop
  // covers the two alpha images as well as the two images the filter rewrites.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Same(*viaImageFilter.owned[i], *direct.owned[i]));
  }
}

TEST(RenderPostAtmoFilter, CoverageTakesTheStrengthAsPower) {
  // Strength 0.5: p = 2, coverage (1 - (1 - a)^2 (1 - c)^2) x 0.5 per channel.
  nxRenderPostAtmoFilter atmo;
  atmo.strength = 0.5f;
  atmo.radiusX = atmo.radiusY = 0.5f;
  List l;
  nxFImage* rgb = l.Add(lvRgb, Image(4, 4, nxFCol(1.0f, 1.0f, 1.0f)));
  l.Add(lvAtmoAlpha, Image(4, 4, nxFCol(0.5f, 0.9f, 0.9f)));
  l.Add(lvCloudAlpha, Image(4, 4, nxFCol(0.5f, 0.5f, 0.0f)));
  nxFImage* indirect = l.Add(lvAtmoIndirect, Image(4, 4, nxFCol(0.0f, 0.0f, 0.0f)));
  atmo.Render(l.list, 1);
  // The alphas of 0.5 leave 0.25 each once squared, so the coverage is 0.9375 x 0.5 = 0.46875.
  // Green gives the same, as its atmosphere alpha of 0.9 is not used.
  EXPECT_NEAR(indirect->Pixel(2, 1).r, (1.0f - 0.25f * 0.25f) * 0.5f, 1e-5f);
  EXPECT_NEAR(indirect->Pixel(2, 1).g, (1.0f - 0.25f * 0.25f) * 0.5f, 1e-5f);
  // Cloud alpha is 0 in blue, which leaves 0.75 x 0.5 = 0.375; the beauty gains just that, since
  // the old indirect light is 0.
  EXPECT_NEAR(indirect->Pixel(2, 1).b, (1.0f - 0.25f) * 0.5f, 1e-5f);
  EXPECT_NEAR(rgb->Pixel(2, 1).b, 1.0f + 0.375f, 1e-5f);
}

// The HDR operator over a wide range of values against its formulas: the log luminance blurred
// by the ten Gaussians, then the detail raised by 1.8 and the whole compressed by 1/1.4 about -2,
// limited to [-13, 13].
TEST(RenderPostHdrFilter, ToneMapsAgainstTheBlurredLogLuminance) {
  // Wide enough (diagonal 480) that even the smallest blurs reach the neighbouring pixels.
  const int w = 480, h = 6;
  nxFImage src;
  src.Init(0, 0, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The exponent runs from -6 to 6 and 7 shares no factor with 13, so each row holds all
      // thirteen powers of ten. The mean of a pixel is 0.583 x v, so v = 1e-6 falls under the
      // black limit while v = 1e6 stays below the upper one.
      const float v = std::pow(10.0f, static_cast<float>((x * 7 + y * 3) % 13) - 6.0f);
      src.Pixel(x, y) = nxFCol(v, 0.5f * v, 0.25f * v);
    }
  src.Pixel(5, 5) = nxFCol(5e6f, 5e6f, 5e6f);  // above the 1e6 limit, among dim pixels
  src.Pixel(6, 5) = nxFCol(0.0f, 0.0f, 0.0f);  // black stays black
  // Just above the black limit, with a logarithm of about -12.7, so it is toned and not set to
  // black.
  src.Pixel(200, 3) = nxFCol(3e-6f, 3e-6f, 3e-6f);

  auto luminance = [](const nxFCol& c) { return (c.r + c.g + c.b) * 0.33333334f; };
  nxFImage g;
  g.Init(0, 0, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float m = luminance(src.Pixel(x, y));
      // The limits are the logarithms of 1e6 and 1e-6. Without the lower one a black pixel would
      // give minus infinity, and the blur would spread it to its neighbours.
      const float l = m >= 1e6f ? 13.815511f : (m <= 1e-6f ? -13.815511f : std::log(m));
      g.Pixel(x, y) = nxFCol(l, l, l);
    }
  const float base = std::sqrt(static_cast<float>(w * w + h * h)) / 2000.0f;
  const float kStrength[] = {1.0f, 0.95f, 0.85f, 0.74f, 0.62f, 0.5f, 0.38f, 0.26f, 0.15f, 0.05f};
  // The blurs run in place, each on the result of the one before, so their order matters. Blurring
  // the original ten times and adding the results would give another image.
  for (int i = 0; i < 10; ++i) {
    nxImageGaussianBlur blur;
    const float sigma = base * static_cast<float>(1 << i);
    blur.SetBlurParams(sigma, sigma, kStrength[i], 0.0f, 0.0f, false);
    blur.SuggestNumThreads(1);
    blur.SetBlurSource(g);
    blur.SetBlurDestination(g);
    blur.Render(0, 0, w, h);
  }

  nxFImage dst;
  dst.Init(0, 0, w, h);
  dst.Clear();
  nxRenderPostHdrFilter hdr;
  // The reference blurs were asked to use one thread and the filter three, so a result that
  // depends on how the work is split would show.
  hdr.SuggestNumThreads(3);
  hdr.SetSourceImage(src);
  hdr.destination = &dst;
  hdr.Render(0, 0, w, h);
  int limited = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const nxFCol s = src.Pixel(x, y);
      const float m = luminance(s);
      nxFCol expected(0.0f, 0.0f, 0.0f);
      if (m > 1e-6f) {
        const double l = std::log(std::min(m, 1e6f));
        // Dividing by the luminance brings the pixel to brightness 1 before the new brightness is
        // applied. Above the limit the divisor stays 1e6, so the pixel of 5e6 keeps a factor of 5.
        const double i = m > 1e6f ? 1e-6 : 1.0 / m;
        const double b = g.Pixel(x, y).r;
        // Where a pixel equals its surroundings, a step of 1 in the logarithm becomes 0.71;
        // against a fixed b it becomes 1.8 / 1.4, about 1.29. That compresses large areas and
        // strengthens detail.
        double t = ((l - b) * 1.8 + b + 2.0) / 1.4 - 2.0;
        if (t > 13.0 || t < -13.0) ++limited;
        t = std::min(13.0, std::max(-13.0, t));
        const double k = i * std::exp(t);
        expected = nxFCol(static_cast<float>(s.r * k), static_cast<float>(s.g * k),
                          static_cast<float>(s.b * k));
      }
      const nxFCol d = dst.Pixel(x, y);
      // The tolerance is relative because the values span many powers of ten; the added 1e-30
      // keeps it above zero for black pixels.
      EXPECT_NEAR(d.r, expected.r, 1e-4 * std::fabs(expected.r) + 1e-30);
      EXPECT_NEAR(d.g, expected.g, 1e-4 * std::fabs(expected.g) + 1e-30);
      EXPECT_NEAR(d.b, expected.b, 1e-4 * std::fabs(expected.b) + 1e-30);
    }
  EXPECT_GT(limited, 0);  // the limits are reached
  EXPECT_EQ(dst.Pixel(6, 5), nxFCol(0.0f, 0.0f, 0.0f));
}

TEST(RenderPostHdrFilter, TenBlursWithTheirScalesAndStrengths) {
  // The tone-mapping test above repeats these ten strengths, so a change to the filter's values
  // must be made in both places.
  const float kStrength[] = {1.0f, 0.95f, 0.85f, 0.74f, 0.62f, 0.5f, 0.38f, 0.26f, 0.15f, 0.05f};
  const std::vector<nxPostBlurStep> steps = nxRenderPostHdrFilter::BlurSteps(0.5f);
  ASSERT_EQ(steps.size(), 10u);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(steps[i].sigmaX, 0.5f * static_cast<float>(1 << i));
    EXPECT_FLOAT_EQ(steps[i].sigmaY, 0.5f * static_cast<float>(1 << i));
    EXPECT_FLOAT_EQ(steps[i].strength, kStrength[i]);
    EXPECT_EQ(steps[i].shearH, 0.0f);
    EXPECT_EQ(steps[i].shearV, 0.0f);
    EXPECT_FALSE(steps[i].zeroOutside);
  }
}

// Below 40 the starburst's strength a is a fortieth of the amount, shared by its five blurs.
TEST(RenderPostImageFilter, StarburstStrengthBelowFullAmount) {
  nxRenderPostImageFilter filter;
  filter.width = 1600;
  filter.height = 1200;
  filter.starburstAmount = 20.0f;
  filter.starburstSoftness = 0.5f;
  const std::vector<nxPostBlurStep> steps = filter.BlurSteps();
  // The bloom amount is left at its default, so only the ten starburst scales of five blurs
  // appear.
  ASSERT_EQ(steps.size(), 50u);
  const float kShare[] = {1.0f, 0.9f, 0.1f, 0.96f, 0.04f};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(steps[i].strength, 0.5f * kShare[i]);
    // Steps 45 to 49 are the tenth scale: the shares do not fall off as the blurs get wider.
    EXPECT_FLOAT_EQ(steps[45 + i].strength, 0.5f * kShare[i]);
  }
}
