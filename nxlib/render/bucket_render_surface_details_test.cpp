// Tests of the in-bucket surface-detail pass on a hand-filled bucket: a crease along the
// bucket's middle column, seen by ambient occlusion or screen-space illumination.
#include "nxlib/render/bucket_surface_details.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/render/bucket_render.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/render/pixel_reconstruction.h"
#include "nxlib/render/render_gi_settings.h"

namespace {

using nxbuckettest::BucketFixture;

// Builds a bucket with chosen elements and known contents. A test calls InitRender, adjusts gi,
// calls Make, runs the pass and reads values back with At. The fixture holds the images and the
// list that the target points to, so they last as long as the test.
struct SurfaceDetails : BucketFixture {
  // The position of a type here is also its slot in the buffer; At and the fill loop depend on
  // that.
  std::vector<nxRenderElementType> types;
  // Make uses one plane per element without a check, so a test may ask for at most eight.
  nxFImage planes[8];
  std::unique_ptr<nxFImageList> list;
  // Null until InitRender has run, which the tests and Make use to initialise the render only
  // once.
  nxRenderGISettings* gi = nullptr;

  // Starts the render with a factory that returns no bucket renderer and with no threads; the
  // tests drive their own bucket. The defaults set here choose method 1 and a radius far above the
  // two-pixel cap.
  void InitRender() {
    render.SetBucketRenderFactory([](nxRender&, int) { return nullptr; });
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = 0;
    nxRenderGISettings settings;
    nxrendertest::Capture([&] {
      render.Init(nxRenderContext::kFinalRender, nullptr, scene, &target, 1, nullptr, nullptr,
                  nullptr, nullptr, nullptr, &settings, nullptr, nullptr, nullptr, {}, {}, {}, {},
                  {}, threads, {});
    });
    // The const is cast away so that tests can change settings after Init, in the very object the
    // pass reads.
    gi = const_cast<nxRenderGISettings*>(render.GISettings());
    gi->GI_surface_details = 1;
    gi->GI_surface_details_method = 1;
    gi->GISD_occlusion_weight = 1.0;
    gi->GISD_bounce_weight = 1.0;
    gi->GISD_radius = 24.0;
  }

  // A bucket whose target holds these elements, its buffer filled with the crease: positions
  // rise towards the camera on both sides of sub-pixel column 4, rgb 1, beauty 2, albedo 1,
  // indirect diffuse 0.5.
  nxBucketRender& Make(std::vector<nxRenderElementType> elements) {
    types = elements;
    list = std::make_unique<nxFImageList>();
    // Images are added in the order of types, which gives element i slot i.
    for (size_t i = 0; i < types.size(); ++i) {
      planes[i].Init(0, 0, 8, 8);
      planes[i].Fill(nxFCol());
      list->AddImage(&planes[i], types[i], 1.0, true, false);
    }
    target.images = list.get();
    // Skipped on later calls, so settings a test has changed through gi survive a new Make.
    if (!gi) InitRender();
    nxBucketRender& br = SetUpAlone(0);
    nxImage& b = br.SampleBuffer();
    for (int y = b.OriginY(); y < b.OriginY() + b.Height(); ++y)
      for (int x = b.OriginX(); x < b.OriginX() + b.Width(); ++x)
        for (size_t i = 0; i < types.size(); ++i) {
          const double X = 0.1 * x, Y = 0.1 * y;
          // The depth changes by as much as X does, so the surface stands at 45 degrees and unit
          // normals have components of 1 / sqrt(2). They lean towards the crease from both sides,
          // and column 4 itself faces straight along -z.
          const double s = 1.0 / std::sqrt(2.0);
          nxFCol c;
          switch (types[i]) {
            case lvSurfPos:
              // Column 4 has depth 5.4, column 3 has 5.3 and column 0 has 5.0, so the crease is
              // the farthest line and both sides can occlude each other.
              c = nxFCol(static_cast<float>(X), static_cast<float>(Y),
                         static_cast<float>(5.4 - std::fabs(X - 0.4)));
              break;
            case lvSurfNormal:
              c = x < 4 ? nxFCol(s, 0, -s) : (x > 4 ? nxFCol(-s, 0, -s) : nxFCol(0, 0, -1));
              break;
            case lvSurfIndirectDiff:
              c = nxFCol(0.5f, 0.5f, 0.5f);
              break;
            case lvSurfRgb:
              c = nxFCol(2, 2, 2);
              break;
            default:
              // Covers rgb, albedo and the indirect composite. Their 1 exceeds the indirect
              // diffuse of 0.5, so the subtraction stays positive.
              c = nxFCol(1, 1, 1);
              break;
          }
          float* t = nxTripleAt(b, x, y, static_cast<int>(i));
          t[0] = c.r, t[1] = c.g, t[2] = c.b;
        }
    return br;
  }
  // Reads the green channel, by default one column left of the crease, where the effect shows. The
  // light and colour elements are filled grey, so one channel speaks for all three. An element
  // that is not in the bucket gives -1.
  float At(nxBucketRender& br, nxRenderElementType type, int x = 3, int y = 4) {
    for (size_t i = 0; i < types.size(); ++i)
      if (types[i] == type) return nxTripleAt(br.SampleBuffer(), x, y, static_cast<int>(i))[1];
    return -1.0f;
  }
};

// The order matters: the test without albedo erases index 5, which is lvSurfDiffCol.
const std::vector<nxRenderElementType> kAll = {
    lvRgb, lvSurfPos, lvSurfNormal, lvSurfIndirectDiff, lvSurfRgb, lvSurfDiffCol, lvSurfIndirect};

// Checks the derived numbers exactly, without a bucket or a render.
TEST(BucketSurfaceDetailRing, InnerRingAtSubPixelResolution) {
  struct Case {
    int aa;
    float radius;
    bool runs;
    float scale, outer;
    int step;
  };
  // The first two cases lie above and below the cap. A negative radius still fills in its scale
  // and outer radius and only clears runs. In the last case 65536 / 4.01 is about 16343.1, which
  // rounds up to 16344.
  const Case kCases[] = {
      {4, 24.0f, true, 4.0f, 8.0f, 1},
      {4, 1.5f, true, 4.0f, 6.0f, 1},
      {4, 0.0f, true, 4.0f, 0.0f, 1},
      {8, 24.0f, true, 8.0f, 16.0f, 2},
      {1, 2.0f, true, 1.0f, 2.0f, 1},
      {4, -1.0f, false, 4.0f, -4.0f, 1},
      // A file's anti-aliasing whose square passes the int range.
      {65536, 2.0f, true, 65536.0f, 131072.0f, 16344},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.aa * 100 + c.radius);
    const nxBucketSurfaceDetailRing ring = nxBucketSurfaceDetailRingFor(c.aa, c.radius);
    EXPECT_EQ(ring.runs, c.runs);
    EXPECT_EQ(ring.scale, c.scale);
    EXPECT_EQ(ring.outerRadius, c.outer);
    EXPECT_EQ(ring.step, c.step);
  }
}

// Shows that the presence of beauty and albedo picks the operator, while the method number only
// decides whether the pass runs at all.
TEST_F(SurfaceDetails, MethodAndImagesChooseOcclusionIlluminationOrNothing) {
  struct Case {
    const char* what;
    int method;
    bool withAlbedo;
    int effect;  // -1 darker (occlusion), +1 brighter (bounced light), 0 untouched
  };
  const Case kCases[] = {
      {"method 0 with beauty and albedo: illumination", 0, true, 1},
      {"method 1 with beauty and albedo: illumination too", 1, true, 1},
      {"method 1 without albedo: occlusion", 1, false, -1},
      {"method 0 without albedo: occlusion", 0, false, -1},
      {"method 2: nothing", 2, true, 0},
      {"method -1: nothing", -1, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<nxRenderElementType> elements = kAll;
    if (!c.withAlbedo) elements.erase(elements.begin() + 5);
    if (!gi) InitRender();
    // Set after InitRender, which would otherwise put the method back to 1.
    gi->GI_surface_details_method = c.method;
    nxBucketRender& br = Make(elements);
    // Clears the marks left by the setup, so that any dirty row found afterwards comes from the
    // pass.
    br.ResetDirtyRows(false);
    br.ApplySurfaceDetails();
    const float id = At(br, lvSurfIndirectDiff);
    // The bounds of 0.49 and 0.51 keep a distance from the initial 0.5, so rounding alone cannot
    // pass for an effect.
    if (c.effect < 0) {
      EXPECT_LT(id, 0.49f);
    }
    if (c.effect > 0) {
      EXPECT_GT(id, 0.51f);
    }
    if (c.effect == 0) {
      EXPECT_EQ(id, 0.5f);
    }
    // The composites carry the new indirect light in place of the old.
    EXPECT_NEAR(At(br, lvRgb), 0.5f + id, 1e-6f);
    EXPECT_NEAR(At(br, lvSurfIndirect), 0.5f + id, 1e-6f);
    // The beauty starts at 2, so it keeps 1.5 without the old 0.5 of indirect light. In the
    // untouched cases id is 0.5 and the sum is 2 again.
    EXPECT_NEAR(At(br, lvSurfRgb), 1.5f + id, 1e-6f);
    EXPECT_EQ(br.DirtyRows().Full().Empty(), c.effect == 0);
    // Far from the crease nothing sees an occluder.
    EXPECT_NEAR(At(br, lvSurfIndirectDiff, 0, 4), 0.5f, 1e-4f);
  }
}

// Runs the same crease with four radii and compares the occluded light next to it.
TEST_F(SurfaceDetails, RadiusIsCappedAtTwoPixels) {
  InitRender();
  float result[4];
  const double radii[4] = {24.0, 2.0, 1.5, 0.0};
  for (int i = 0; i < 4; ++i) {
    gi->GISD_radius = radii[i];
    nxBucketRender& br = Make({lvRgb, lvSurfPos, lvSurfNormal, lvSurfIndirectDiff});
    br.ResetDirtyRows(false);
    br.ApplySurfaceDetails();
    result[i] = At(br, lvSurfIndirectDiff);
    // Holds for radius 0 too: the pass runs and marks its rows although no value changes.
    EXPECT_FALSE(br.DirtyRows().Full().Empty()) << "radius " << radii[i] << " runs";
  }
  // Exact equality is right here, since 24 and 2 are both reduced to 2 before anything is
  // computed.
  EXPECT_EQ(result[0], result[1]);
  EXPECT_LT(result[0], result[2]) << "the wider ring reaches further across the crease";
  EXPECT_LT(result[2], 0.5f);
  // Exact as well: taking out 0.5 and multiplying by white loses nothing.
  EXPECT_EQ(result[3], 0.5f);
}

// Each case lacks one condition, and the pass must then leave both the pixels and the dirty rows
// alone. The end of the test covers the opposite: a missing composite does not stop the pass.
TEST_F(SurfaceDetails, MissingInputsAndSwitchesSkipThePass) {
  struct Case {
    const char* what;
    std::vector<nxRenderElementType> elements;
    bool on;
    bool pathTracing;
  };
  const Case kCases[] = {
      {"no positions", {lvRgb, lvSurfNormal, lvSurfIndirectDiff}, true, false},
      {"no normals", {lvRgb, lvSurfPos, lvSurfIndirectDiff}, true, false},
      {"no indirect diffuse", {lvRgb, lvSurfPos, lvSurfNormal}, true, false},
      {"switch off", {lvRgb, lvSurfPos, lvSurfNormal, lvSurfIndirectDiff}, false, false},
      // The path tracer's own group is off while the standard one is on.
      {"path tracing reads its own group",
       {lvRgb, lvSurfPos, lvSurfNormal, lvSurfIndirectDiff},
       true,
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!gi) InitRender();
    gi->GI_surface_details = c.on;
    // The flag sits in the state shared by all cases, so it is cleared at the end of each turn.
    state->context->pathTracing = c.pathTracing;
    nxBucketRender& br = Make(c.elements);
    br.ResetDirtyRows(false);
    br.ApplySurfaceDetails();
    EXPECT_TRUE(br.DirtyRows().Full().Empty());
    EXPECT_EQ(At(br, lvRgb), 1.0f);
    state->context->pathTracing = false;
  }
  // Without lvRgb only the composites present are recomposed.
  gi->GI_surface_details = 1;
  nxBucketRender& br = Make({lvSurfPos, lvSurfNormal, lvSurfIndirectDiff, lvSurfIndirect});
  br.ApplySurfaceDetails();
  EXPECT_LT(At(br, lvSurfIndirectDiff), 0.49f);
  // The indirect composite starts at 1 and keeps 0.5 after the subtraction, to which the new light
  // is added.
  EXPECT_NEAR(At(br, lvSurfIndirect), 0.5f + At(br, lvSurfIndirectDiff), 1e-6f);
}

TEST_F(SurfaceDetails, CopiesBetweenBufferAndImage) {
  nxBucketRender& br = Make({lvRgb, lvSurfPos, lvSurfNormal, lvSurfIndirectDiff});
  nxImage& buffer = br.SampleBuffer();
  nxFImage image;
  // A rectangle wrong on purpose: the copy has to set the image up again to the buffer's origin
  // and size.
  image.Init(3, 3, 2, 2);
  nxBucketRender::CopyBufferToImage(image, buffer, 3);
  EXPECT_EQ(image.Width(), buffer.Width());
  EXPECT_EQ(image.OriginX(), buffer.OriginX());
  EXPECT_EQ(image.Pixel(1, 1).g, 0.5f);
  // Pixel counts from the image's corner while nxTripleAt takes buffer coordinates, so both name
  // the same sub-pixel here only because the bucket starts at 0, 0.
  image.Pixel(1, 1) = nxFCol(7, 7, 7);
  // Slot 3 was read and slot 0 is written, so the rgb of the whole buffer now holds the indirect
  // 0.5, apart from the one changed pixel.
  EXPECT_TRUE(nxBucketRender::CopyImageToBuffer(image, buffer, 0));
  EXPECT_EQ(nxTripleAt(buffer, 1, 1, 0)[2], 7.0f);

  nxFImage small;
  small.Init(0, 0, 2, 2);
  small.Fill(nxFCol(9, 9, 9));
  const float before = nxTripleAt(buffer, 0, 0, 0)[0];
  // The failing copy reports to stderr, so the capture has to begin before the call.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(nxBucketRender::CopyImageToBuffer(small, buffer, 0));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(kNxBucketCopyImageToBufferFormat), std::string::npos);
  EXPECT_EQ(nxTripleAt(buffer, 0, 0, 0)[0], before) << "nothing copied";
  // Without this the check above would prove nothing: had the buffer already held 9, a wrong copy
  // would go unseen.
  EXPECT_NE(before, 9.0f);
}

}  // namespace
