// Tests of the post filters: the blur sequences and the filters on small images.
#include "nxlib/render/render_post_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/render/render_test_util.h"

using nxrendertest::Capture;
using nxrendertest::Count;

namespace {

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

bool Same(const nxFImage& a, const nxFImage& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (!(a.Pixel(x, y) == b.Pixel(x, y))) return false;
  return true;
}

// Owns the element images of a list.
struct List {
  nxFImageList list;
  std::vector<std::unique_ptr<nxFImage>> owned;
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
  ASSERT_EQ(steps.size(), 60u);
  const float e = 1.0f - std::exp(-2.5f);
  struct Case {
    size_t index;
    nxPostBlurStep step;
  };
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
  List l;
  nxFImage* rgb = l.Add(lvRgb, Spot());
  l.Add(lvAtmoAlpha, Image(8, 8, nxFCol(0.5f, 0.5f, 0.5f)));
  l.Add(lvAtmoIndirect, Image(8, 8, nxFCol(0.05f, 0.05f, 0.05f)));
  const nxFImage before(*rgb);
  const auto out = Capture([&] { filter.Render(l.list, 2); });
  EXPECT_EQ(Count(out.err, kNxAtmoFilterMissingElements), 1);
  EXPECT_EQ(Count(out.err, "ERROR: "), 1);
  EXPECT_TRUE(Same(*rgb, before));
}

TEST(RenderPostAtmoFilter, NoStrengthOrRadiusDoesNothing) {
  nxRenderPostAtmoFilter atmo;
  List l;
  nxFImage* rgb = l.Add(lvRgb, Spot());
  const nxFImage before(*rgb);
  const auto out = Capture([&] {
    atmo.radiusX = atmo.radiusY = 2.0f;
    atmo.Render(l.list, 1);  // strength 0
    atmo.strength = 1.0f;
    atmo.radiusX = atmo.radiusY = 1e-7f;
    atmo.Render(l.list, 1);
  });
  EXPECT_EQ(out.err, "");
  EXPECT_TRUE(Same(*rgb, before));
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
  EXPECT_NEAR(rgb->Pixel(3, 3).g, 1.75f, 1e-4f);
  EXPECT_NEAR(rgb->Pixel(0, 7).b, 1.75f, 1e-4f);
}

TEST(RenderPostAtmoFilter, UnitStrengthCoverageIsTheUnionOfAlphas) {
  nxRenderPostAtmoFilter atmo;
  atmo.strength = 1.0f;
  atmo.radiusX = atmo.radiusY = 0.5f;
  List l;
  nxFImage* rgb = l.Add(lvRgb, Image(4, 4, nxFCol(1.0f, 1.0f, 1.0f)));
  l.Add(lvAtmoAlpha, Image(4, 4, nxFCol(0.5f, 0.9f, 0.9f)));
  l.Add(lvCloudAlpha, Image(4, 4, nxFCol(0.5f, 0.5f, 0.0f)));
  nxFImage* indirect = l.Add(lvAtmoIndirect, Image(4, 4, nxFCol(0.0f, 0.0f, 0.0f)));
  atmo.Render(l.list, 1);
  // Coverage per channel: 1 - (1 - 0.5)(1 - c); the bloomed beauty is 1.
  EXPECT_NEAR(indirect->Pixel(1, 1).r, 0.75f, 1e-5f);
  EXPECT_NEAR(indirect->Pixel(1, 1).g, 0.75f, 1e-5f);
  EXPECT_NEAR(indirect->Pixel(1, 1).b, 0.5f, 1e-5f);
  EXPECT_NEAR(rgb->Pixel(1, 1).b, 1.5f, 1e-5f);
}

TEST(RenderPostHdrFilter, ConstantGreyAndBlack) {
  struct Case {
    int size;
    float value, expected;
  };
  const float kGrey = std::exp(2.0f / 1.4f - 2.0f);
  const Case kCases[] = {{8, 1.0f, kGrey}, {1, 1.0f, kGrey}, {8, 0.0f, 0.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.value));
    auto image = Image(c.size, c.size, nxFCol(c.value, c.value, c.value));
    nxRenderPostHdrFilter hdr;
    hdr.SuggestNumThreads(2);
    hdr.SetSourceImage(*image);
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
  const nxFCol c = dst.Pixel(2, 2);
  EXPECT_NEAR(c.r / c.g, 2.0f, 1e-4f);
  EXPECT_NEAR(c.b / c.g, 0.5f, 1e-4f);
  EXPECT_EQ(dst.Pixel(0, 0), nxFCol(0.0f, 0.0f, 0.0f));
}

TEST(RedToGreyFColFilter, CopiesRed) {
  nxRedToGreyFColFilter filter;
  EXPECT_EQ(filter(nxFCol(0.3f, 0.6f, 0.9f)), nxFCol(0.3f, 0.3f, 0.3f));
}
