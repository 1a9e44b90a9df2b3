// Tests of the rendered image bundle and the render element names.
#include "nxlib/render/rendered_image_bundle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/image/image.h"
#include "nxlib/render/render_layer.h"

namespace {

// Checks which images each request adds, with which attributes, and how the 8-bit conversion
// dithers. The fixture connects an empty list to a bundle; a test switches layer elements on or
// calls a feature function, then compares the list, flattened to text lines, with the expected
// lines. Order counts in that comparison, since images are appended in the order they are
// requested. The conversion tests put filled float images into the list by hand and compare raw
// bytes.
class BundleTest : public testing::Test {
 protected:
  // Without a list the bundle's Make functions return at once and the tests would see nothing.
  void SetUp() override { bundle_.images = &list_; }
  // The bundle frees nothing, so the fixture empties the list with the deleter that matches
  // MakeFImage.
  void TearDown() override { list_.DeleteImages(nxRenderedImageBundle::Delete); }
  // (type, exposure, filters, extra) of every image, in order.
  std::vector<std::string> Contents() const {
    std::vector<std::string> out;
    // A line such as "18 2.000000 1 1" reads: type 18, exposure 2, filters allowed, output as an
    // extra element. std::to_string prints six decimals, which the expected texts must match.
    for (unsigned long i = 0; i < list_.NumImages(); ++i)
      out.push_back(std::to_string(list_.Type(i)) + " " + std::to_string(list_.Exposure(i)) + " " +
                    std::to_string(list_.AllowsFilters(i)) + " " +
                    std::to_string(list_.ShouldOutputAsExtraRenderElement(i)));
    return out;
  }
  void Switch(nxRenderLayer& layer, const char* name, bool on) {
    layer.SetParam(name, static_cast<unsigned char>(on), nxWhoSystem, true);
  }

  nxFImageList list_;
  nxRenderedImageBundle bundle_;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(RenderElementType, FromStringIsExact) {
  EXPECT_EQ(nxRenderElementTypeFromString("lvSurfIndirectDiffTrans"), 20);
  EXPECT_EQ(nxRenderElementTypeFromString("lvRgb"), 0);
  EXPECT_EQ(nxRenderElementTypeFromString("lvSampleRate"), 31);
  // Wrong case, an empty name and null all give 32, the count of named elements.
  EXPECT_EQ(nxRenderElementTypeFromString("lvsurfindirectdifftrans"), 32);
  EXPECT_EQ(nxRenderElementTypeFromString(""), 32);
  EXPECT_EQ(nxRenderElementTypeFromString(nullptr), 32);
  // Each name must lead back to its own index. A name listed twice would fail here, because the
  // search stops at the first match.
  for (int i = 0; i < kNxNumRenderElementTypes; ++i)
    EXPECT_EQ(nxRenderElementTypeFromString(nxRenderElementTypeString[i]), i);
}

TEST_F(BundleTest, LayerRequestsByKindAndAllowSwitch) {
  // Relies on the layer's defaults: the element switches not named below are off, and surfaces and
  // atmosphere are allowed.
  nxRenderLayer layer;
  for (const char* name : {"rgb", "alpha", "surface_alpha", "cloud_rgb", "surface_depth",
                           "surface_diffuse_colour", "surface_indirect_diffuse", "sample_rate"})
    Switch(layer, name, true);
  // Exposure 2.0 and different flags for colour and alpha show which argument reaches which kind.
  bundle_.MakeImagesRequestedByRenderLayerElements(layer, 2.0, true, false);
  // rgb and alpha add nothing. Type 3 is an alpha and 8 and 31 are data, so they have exposure 1
  // and no filters; 12 is the diffuse colour with its fixed exposure; one indirect diffuse switch
  // yields 18, 19 and 20.
  EXPECT_EQ(Contents(),
            (Lines{"3 1.000000 0 1", "6 2.000000 1 1", "8 1.000000 0 1", "12 1.000000 1 1",
                   "18 2.000000 1 1", "19 2.000000 1 1", "20 2.000000 1 1", "31 1.000000 0 1"}));
}

TEST_F(BundleTest, DisallowedSurfacesAndAtmosphereRequestNothing) {
  nxRenderLayer layer;
  Switch(layer, "surface_indirect_diffuse", true);
  Switch(layer, "cloud_depth", true);
  Switch(layer, "surface_position", true);
  // The element switches stay on, so only these two permissions can hold the images back. Cloud
  // depth is dropped although it is data; surface position, type 9, needs no permission and
  // remains.
  Switch(layer, "allow_surfaces_visible", false);
  Switch(layer, "allow_atmosphere_visible", false);
  bundle_.MakeImagesRequestedByRenderLayerElements(layer, 1.0, true, true);
  EXPECT_EQ(Contents(), (Lines{"9 1.000000 0 1"}));
}

TEST_F(BundleTest, FeatureImagesOnlyIfNotFound) {
  nxRenderLayer layer;
  Switch(layer, "surface_rgb", true);
  bundle_.MakeImagesRequestedByRenderLayerElements(layer, 1.0, true, true);
  // Type 2 already exists from the layer at exposure 1.0, so this call at 3.0 leaves it first in
  // the list, still marked as an extra element, and adds the other four.
  bundle_.MakeImagesNeededBySsaoOrSsgi(false, true, 3.0, true);
  EXPECT_EQ(Contents(), (Lines{"2 1.000000 1 1", "9 1.000000 0 0", "10 1.000000 0 0",
                               "18 3.000000 1 0", "12 1.000000 1 0"}));
  // With both effects off the call adds nothing, so the count below starts from five.
  bundle_.MakeImagesNeededBySsaoOrSsgi(false, false, 3.0, true);
  bundle_.MakeImagesNeededBy2dMotionBlur(true);
  bundle_.MakeImagesNeededByAtmoBloom(2.0, true, false);
  // The motion blur adds types 11, 28 and 7; the bloom adds only 25 and 5, since cloud alpha, 7,
  // is already present.
  EXPECT_EQ(list_.NumImages(), 5u + 3u + 2u);
  unsigned long index = 0;
  ASSERT_TRUE(list_.FindType(lvCloudAlpha, index));
  EXPECT_FALSE(list_.AllowsFilters(index));  // made for the motion blur first
  ASSERT_TRUE(list_.FindType(lvAtmoIndirect, index));
  EXPECT_EQ(list_.Exposure(index), 2.0);
}

TEST_F(BundleTest, PathTracingImages) {
  bundle_.MakeImagesNeededByElementalAdaptivePathTracing(1.5, true);
  EXPECT_EQ(list_.NumImages(), 8u);
  // A repeated request finds all eight types and must leave the count unchanged.
  bundle_.MakeImagesNeededByElementalAdaptivePathTracing(1.5, true);
  EXPECT_EQ(list_.NumImages(), 8u);
  bundle_.MakeImagesNeededByBinnedAdaptivePathTracing(1.0, false);
  bundle_.MakeImagesNeededByBinnedAdaptivePathTracing(1.0, false);
  ASSERT_EQ(list_.NumImages(), 8u + 27u);
  for (unsigned long i = 8; i < list_.NumImages(); ++i) {
    // The bins follow the eight elemental images: index 8 holds type 32 and index 34 holds type
    // 58.
    EXPECT_EQ(list_.Type(i), static_cast<int>(32 + i - 8));
    EXPECT_FALSE(list_.ShouldOutputAsExtraRenderElement(i));
  }
}

TEST_F(BundleTest, BytePixelsWithoutAlphaLeaveTheAlphaImage) {
  nxFImage* rgb = nxRenderedImageBundle::MakeFImage();
  rgb->Init(0, 0, 2, 2);
  // Channels at exactly 0 and 1 have a definite byte; a value in between would depend on the
  // dither.
  rgb->Fill(nxFCol(1.0f, 0.0f, 1.0f));
  list_.AddImage(rgb, lvRgb, 1.0, true, false);
  nxBImage colour, alpha;
  colour.Init(0, 0, 2, 2);
  alpha.Init(0, 0, 2, 2);
  // The list has no alpha element, so the marker value 7 must survive the conversion.
  alpha.Fill(nxBCol(7, 7, 7));
  bundle_.colourImage = &colour;
  bundle_.alphaImage = &alpha;
  bundle_.SetBytePixelsFromFloatPixels(1);
  EXPECT_EQ(colour.Pixel(1, 1).r, 255);
  EXPECT_EQ(colour.Pixel(1, 1).g, 0);
  EXPECT_EQ(alpha.Pixel(0, 0).r, 7);
  EXPECT_EQ(bundle_.pixelAspect, 1.0f);
}

// The 8-bit images of a frame come out the same whatever the process did before converting them
// (a frame rendered in a run of its own writes the file a longer run writes), and the next frame
// dithers differently.
TEST_F(BundleTest, BytePixelsDependOnTheFrameAloneNotOnEarlierDraws) {
  nxFImage* rgb = nxRenderedImageBundle::MakeFImage();
  rgb->Init(0, 0, 32, 8);
  // A constant colour, so any difference between two byte strings can come only from the dither.
  rgb->Fill(nxFCol(0.5f, 0.25f, 0.75f));
  list_.AddImage(rgb, lvRgb, 1.0, true, false);
  nxBImage colour, alpha;
  colour.Init(0, 0, 32, 8);
  alpha.Init(0, 0, 32, 8);
  bundle_.colourImage = &colour;
  bundle_.alphaImage = &alpha;
  const auto bytes = [&](int frame) {
    bundle_.SetBytePixelsFromFloatPixels(frame);
    return std::string(reinterpret_cast<const char*>(colour.Pixels()), colour.ByteCount());
  };
  const std::string first = bytes(3);
  // Another frame and a draw from the global generator in between: if the dither used state
  // carried over from earlier work, the second conversion of frame 3 would differ.
  bytes(1);
  nxGlobalRand.genrand();
  EXPECT_EQ(bytes(3), first);
  EXPECT_NE(bytes(4), first);
}

// What each feature call adds to an empty list, attributes included (type exposure filters extra).
TEST_F(BundleTest, FeatureImagesAndTheirAttributes) {
  // Each call receives the bundle as an argument, so the table can hold plain lambdas that capture
  // nothing.
  struct Case {
    const char* what;
    std::function<void(nxRenderedImageBundle&)> call;
    Lines contents;
  };
  const Case kCases[] = {
      {"neither SSAO nor SSGI",
       [](nxRenderedImageBundle& b) { b.MakeImagesNeededBySsaoOrSsgi(false, false, 3.0, true); },
       {}},
      {"SSAO",
       [](nxRenderedImageBundle& b) { b.MakeImagesNeededBySsaoOrSsgi(true, false, 3.0, true); },
       {"9 1.000000 0 0", "10 1.000000 0 0", "18 3.000000 1 0"}},
      {"SSGI",
       [](nxRenderedImageBundle& b) { b.MakeImagesNeededBySsaoOrSsgi(false, true, 3.0, true); },
       {"9 1.000000 0 0", "10 1.000000 0 0", "18 3.000000 1 0", "2 3.000000 1 0",
        "12 1.000000 1 0"}},
      {"atmospheric bloom",
       [](nxRenderedImageBundle& b) { b.MakeImagesNeededByAtmoBloom(2.0, false, true); },
       {"25 2.000000 0 0", "5 1.000000 1 0", "7 1.000000 1 0"}},
      {"2D motion blur without clouds",
       [](nxRenderedImageBundle& b) { b.MakeImagesNeededBy2dMotionBlur(false); },
       {"11 1.000000 0 0"}},
      {"2D motion blur with clouds",
       [](nxRenderedImageBundle& b) { b.MakeImagesNeededBy2dMotionBlur(true); },
       {"11 1.000000 0 0", "28 1.000000 0 0", "7 1.000000 0 0"}},
      {"elemental adaptive path tracing",
       [](nxRenderedImageBundle& b) {
         b.MakeImagesNeededByElementalAdaptivePathTracing(1.5, true);
       },
       {"4 1.500000 1 0", "6 1.500000 1 0", "13 1.500000 1 0", "14 1.500000 1 0", "19 1.500000 1 0",
        "20 1.500000 1 0", "22 1.500000 1 0", "23 1.500000 1 0"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty list; leftovers of the one before would be found and their types
    // not added again.
    list_.DeleteImages(nxRenderedImageBundle::Delete);
    c.call(bundle_);
    EXPECT_EQ(Contents(), c.contents);
  }
  // The bins carry the exposure and filters they are given.
  list_.DeleteImages(nxRenderedImageBundle::Delete);
  bundle_.MakeImagesNeededByBinnedAdaptivePathTracing(0.5, true);
  ASSERT_EQ(list_.NumImages(), 27u);
  EXPECT_EQ(Contents().front(), "32 0.500000 1 0");
  // The last bin is 32 + 27 - 1 = 58.
  EXPECT_EQ(Contents().back(), "58 0.500000 1 0");
}

// The colour and the alpha image dither with seeds of their own.
TEST_F(BundleTest, ColourAndAlphaDitherApart) {
  for (nxRenderElementType type : {lvRgb, lvAlpha}) {
    nxFImage* im = nxRenderedImageBundle::MakeFImage();
    im->Init(0, 0, 32, 8);
    // Both images get the same fill, so unequal bytes show that the seeds differ, here 4 for
    // colour and 5 for alpha.
    im->Fill(nxFCol(0.5f, 0.5f, 0.5f));
    list_.AddImage(im, type, 1.0, true, false);
  }
  nxBImage colour, alpha;
  colour.Init(0, 0, 32, 8);
  alpha.Init(0, 0, 32, 8);
  bundle_.colourImage = &colour;
  bundle_.alphaImage = &alpha;
  bundle_.SetBytePixelsFromFloatPixels(2);
  // Both targets have the same size, so the strings differ by content and not by length.
  EXPECT_NE(std::string(reinterpret_cast<const char*>(colour.Pixels()), colour.ByteCount()),
            std::string(reinterpret_cast<const char*>(alpha.Pixels()), alpha.ByteCount()));
}
