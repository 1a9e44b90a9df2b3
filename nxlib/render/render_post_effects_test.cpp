// Tests of the render's screen-space post effects on 8 x 8 element lists: which images change,
// with which settings, and the lines the motion blur prints.
#include "nxlib/render/render_post_effects.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/image/image_op.h"
#include "nxlib/image/image_screen_space.h"
#include "nxlib/image/image_vector_blur.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_test_util.h"
#include "nxlib/scene/scene.h"

using nxrendertest::Capture;

namespace {

// Drives nxRender's screen-space GI, 2D motion blur and list post filter on small hand-filled
// images and checks pixels, the dirty flag and the printed text. The fixture's Add builds the
// element list, Init hands the list, view and settings to the render, and a test then calls one
// effect or PreFinish. Elements have to be added before Init, which takes the list's pointer and
// reads threads_ and pathTracing_. Tests that loop over cases drop images_, list_ and byType_
// together at the top of each pass. Where exact values matter, the expected image comes from
// running the image operators directly on copies.
constexpr int kSize = 8;

// A render over one 8 x 8 target whose element list the test chooses; the render itself does
// nothing but the post effects.
class PostEffects : public testing::Test {
 protected:
  void SetUp() override {
    scene_.Init();
    view_.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), kSize, kSize, 1.0, 1.0, false,
               kProjectionPerspective);
    render_.SetBucketRenderFactory([](nxRender&, int) { return nullptr; });
  }

  // Adds an element with every pixel colour c.
  nxFImage* Add(nxRenderElementType type, const nxFCol& c) {
    // Heap allocation keeps each image at a fixed address while images_ grows, which the raw
    // pointers in list_, byType_ and the tests depend on.
    images_.push_back(std::make_unique<nxFImage>());
    nxFImage* im = images_.back().get();
    im->Init(0, 0, kSize, kSize);
    im->Fill(c);
    // The first image creates the list and its type is recorded only in byType_; later ones join
    // through AddImage, which gets their type.
    if (!list_)
      list_ = std::make_unique<nxFImageList>(im, 1.0, true, false);
    else
      list_->AddImage(im, type, 1.0, true, false);
    byType_[type] = im;
    return im;
  }

  // Init with these GI settings and motion blur, keeping the element values (a restart would
  // clear them).
  void Init(const nxRenderGISettings& gi, bool motionBlur2D) {
    // The pixel values are copied out before the render's Init and written back afterwards into
    // the same image objects, so pointers held by the list, byType_ and a test stay valid.
    std::vector<nxFImage> keep;
    for (auto& im : images_) keep.push_back(*im);
    target_.view = &view_;
    target_.images = list_.get();
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = threads_;
    nxRender::MotionBlurParams blur;
    blur.enabled = motionBlur2D;
    blur.method = 0;
    nxRender::InitParams params;
    params.pathTracingOnSurfaces = pathTracing_;
    Capture([&] {
      render_.Init(nxRenderContext::kFinalRender, nullptr, scene_, &target_, 1, nullptr, nullptr,
                   nullptr, nullptr, nullptr, &gi, nullptr, nullptr, nullptr, {}, blur, {}, {}, {},
                   threads, params);
    });
    for (size_t i = 0; i < images_.size(); ++i) *images_[i] = keep[i];
  }

  // Surface details on, standard set: ambient occlusion, radius 4.
  static void SurfaceDetails(nxRenderGISettings& gi, int method, double radius) {
    gi.GI_surface_details = 1;
    gi.GI_surface_details_method = method;
    gi.GISD_radius = radius;
    gi.GISD_occlusion_weight = 1.0;
    gi.GISD_bounce_weight = 1.0;
  }

  // Positions on a valley: the two halves face each other, so each occludes the other.
  void Valley() {
    // Both elements must have been added already: operator[] on byType_ would insert a null
    // pointer for a missing one, and the loop writes through it.
    nxFImage* pos = byType_[lvSurfPos];
    nxFImage* normal = byType_[lvSurfNormal];
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // d is the distance from the fold in pixels, 1 at columns 3 and 4 and 4 at columns 0 and
        // 7, so z runs from 9.9 in the middle to 9.6 at the rims.
        const float d = static_cast<float>(x < kSize / 2 ? kSize / 2 - x : x - kSize / 2 + 1);
        pos->Pixel(x, y) = nxFCol((x - 4) * 0.1f, (y - 4) * 0.1f, 10.0f - d * 0.1f);
        // 0.7071 is about the square root of one half, giving unit normals. Depth changes by 0.1
        // per 0.1 step in x, a 45 degree slope, so these normals are perpendicular to their
        // halves.
        const float s = 0.7071f;
        normal->Pixel(x, y) = x < kSize / 2 ? nxFCol(s, 0.0f, -s) : nxFCol(-s, 0.0f, -s);
      }
  }

  bool Unchanged(nxRenderElementType type, const nxFCol& c) {
    const nxFImage& im = *byType_[type];
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const nxFCol& p = im.Pixel(x, y);
        if (p.r != c.r || p.g != c.g || p.b != c.b) return false;
      }
    return true;
  }

  nxScene scene_;
  nxView view_;
  nxRenderTarget target_;
  // Owns the images; list_ and byType_ refer to the same objects, so the three have to be cleared
  // together or a later Add would extend a list of freed images.
  std::vector<std::unique_ptr<nxFImage>> images_;
  std::unique_ptr<nxFImageList> list_;
  std::map<nxRenderElementType, nxFImage*> byType_;
  int threads_ = 2;
  bool pathTracing_ = false;
  // Declared last and therefore destroyed first, while the scene, view, target and images it was
  // given still exist.
  nxRender render_;
};

TEST(MaxToGreyFColFilter, TakesTheLargestChannel) {
  const nxFCol c = nxMaxToGreyFColFilter()(nxFCol(0.2f, 0.7f, 0.5f));
  EXPECT_FLOAT_EQ(c.r, 0.7f);
  EXPECT_FLOAT_EQ(c.g, 0.7f);
  EXPECT_FLOAT_EQ(c.b, 0.7f);
}

TEST_F(PostEffects, SurfaceDetailsThatDoNothing) {
  struct Case {
    const char* what;
    int method;
    double radius;
    bool withNormal;
  };
  // Each row spoils one condition and keeps the others usable, so a failure points to the check
  // that was lost: the radius is 1.5 against 8, the method is 2 against 0, or the normals are
  // absent.
  const Case kCases[] = {
      {"radius 1.5", 0, 1.5, true},
      {"method 2", 2, 8.0, true},
      {"no normals", 0, 8.0, false},
  };
  const nxFCol rgb(1.0f, 1.0f, 1.0f), indirect(0.5f, 0.25f, 0.125f);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    images_.clear();
    list_.reset();
    byType_.clear();
    Add(lvRgb, rgb);
    Add(lvSurfPos, nxFCol());
    if (c.withNormal) Add(lvSurfNormal, nxFCol(0, 0, -1));
    Add(lvSurfIndirectDiff, indirect);
    if (c.withNormal) Valley();
    nxRenderGISettings gi;
    SurfaceDetails(gi, c.method, c.radius);
    Init(gi, false);
    render_.ProcessScreenspaceGI(0);
    EXPECT_TRUE(Unchanged(lvRgb, rgb));
    EXPECT_TRUE(Unchanged(lvSurfIndirectDiff, indirect));
    EXPECT_FALSE(render_.RenderTarget(0).processedPixelsDirty);
    render_.Cleanup();
  }
}

TEST_F(PostEffects, AmbientOcclusionWithoutRgbRecomposesTheSurfaceImages) {
  // The diffuse part 0.5 is contained in both 1.0 and 0.75, leaving 0.5 and 0.25 of other light.
  // If occlusion lowers it to 0.4, the surface image must become 0.9 and the full indirect image
  // 0.65.
  const nxFCol surf(1.0f, 1.0f, 1.0f), indirect(0.5f, 0.5f, 0.5f), indirectAll(0.75f, 0.75f, 0.75f);
  Add(lvSurfRgb, surf);
  Add(lvSurfPos, nxFCol());
  Add(lvSurfNormal, nxFCol());
  Add(lvSurfIndirect, indirectAll);
  Add(lvSurfIndirectDiff, indirect);
  Valley();
  nxRenderGISettings gi;
  SurfaceDetails(gi, 1, 4.0);  // without lvSurfDiffCol: ambient occlusion whatever the method
  Init(gi, false);
  render_.ProcessScreenspaceGI(0);
  EXPECT_TRUE(render_.RenderTarget(0).processedPixelsDirty);
  bool darker = false;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float i = byType_[lvSurfIndirectDiff]->Pixel(x, y).r;
      EXPECT_LE(i, 0.5f + 1e-6f);
      // The 0.49 threshold asks for a real loss of light, so rounding near 0.5 cannot satisfy the
      // final check.
      darker = darker || i < 0.49f;
      // The occluded indirect light replaces the old one in the images that hold it.
      EXPECT_NEAR(byType_[lvSurfRgb]->Pixel(x, y).r, 0.5f + i, 1e-5f);
      EXPECT_NEAR(byType_[lvSurfIndirect]->Pixel(x, y).r, 0.25f + i, 1e-5f);
    }
  EXPECT_TRUE(darker) << "the valley occludes itself";
}

TEST_F(PostEffects, ScreenSpaceGIIsTheSameOnOneOrManyThreads) {
  // Rebuilds the elements from the same inputs, so the thread count is the only difference between
  // two runs, and returns the green channel as a copy that outlives the images.
  auto run = [&](int threads) {
    threads_ = threads;
    images_.clear();
    list_.reset();
    byType_.clear();
    Add(lvRgb, nxFCol(1, 1, 1));
    Add(lvSurfRgb, nxFCol(0.8f, 0.6f, 0.4f));
    Add(lvSurfPos, nxFCol());
    Add(lvSurfNormal, nxFCol());
    Add(lvSurfDiffCol, nxFCol(0.5f, 0.5f, 0.5f));
    Add(lvSurfIndirectDiff, nxFCol(0.3f, 0.2f, 0.1f));
    Valley();
    nxRenderGISettings gi;
    SurfaceDetails(gi, 1, 6.0);
    Init(gi, false);
    render_.ProcessScreenspaceGI(0);
    std::vector<float> out;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) out.push_back(byType_[lvSurfIndirectDiff]->Pixel(x, y).g);
    render_.Cleanup();
    return out;
  };
  const std::vector<float> a = run(1), b = run(4);
  // Equality is exact: the result at a pixel must not depend on how the work was split between
  // threads.
  EXPECT_EQ(a, b);
  // Two runs that both did nothing would match as well, so at least one value must have moved from
  // the initial 0.2.
  bool changed = false;
  for (float v : a) changed = changed || v != 0.2f;
  EXPECT_TRUE(changed);
}

TEST_F(PostEffects, MotionBlurLines) {
  struct Case {
    const char* what;
    bool surface, cloud, cloudAlpha;
    const char* line;
  };
  // Cloud vectors count only together with the cloud alpha, so the third row expects the same line
  // as the second. Without surface vectors the effect stops at a warning.
  const Case kCases[] = {
      {"no vectors", false, false, false,
       "Warning: Process2dMotionBlur: Unable to find surface motion vectors image"},
      {"surface only", true, false, false,
       "Process2dMotionBlur: using surface motion vectors (no cloud vectors present)"},
      {"clouds without alpha", true, true, false,
       "Process2dMotionBlur: using surface motion vectors (no cloud vectors present)"},
      {"clouds", true, true, true,
       "Process2dMotionBlur: compositing cloud vectors over surface vectors"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    images_.clear();
    list_.reset();
    byType_.clear();
    Add(lvRgb, nxFCol(1, 0, 0));
    if (c.surface) Add(lvSurf2dMotion, nxFCol());
    if (c.cloud) Add(lvCloud2dMotion, nxFCol());
    if (c.cloudAlpha) Add(lvCloudAlpha, nxFCol());
    nxRenderGISettings gi;
    Init(gi, true);
    const std::string out = Capture([&] { render_.Process2dMotionBlur(0); }).out;
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_EQ(render_.RenderTarget(0).processedPixelsDirty, c.surface);
    if (c.surface) {
      EXPECT_NE(out.find("Process2dMotionBlur: performing motion blur\n"), std::string::npos);
      EXPECT_NE(out.find("Process2dMotionBlur: done\n"), std::string::npos);
      // Zero vectors leave the image as it was.
      EXPECT_TRUE(Unchanged(lvRgb, nxFCol(1, 0, 0)));
    }
    render_.Cleanup();
  }
}

TEST_F(PostEffects, WithoutAPostFilterNothingIsPrinted) {
  Add(lvRgb, nxFCol(1, 0, 0));
  nxRenderGISettings gi;
  Init(gi, false);
  EXPECT_EQ(Capture([&] { render_.Process2dPostEffects(0); }).out, "");
  EXPECT_FALSE(render_.RenderTarget(0).processedPixelsDirty);
}

// The operators get the images, the settings and the region the render's settings name: the
// path tracer's set with path tracing on surfaces, the standard set otherwise; SSGI where the
// list holds lvSurfRgb and lvSurfDiffCol, ambient occlusion otherwise; the region the view's
// window within lvSurfIndirectDiff. Expected values come from the operators run by hand.
TEST_F(PostEffects, OperatorsGetTheirImagesSettingsAndRegion) {
  struct Case {
    const char* what;
    bool pathTracing, ssgi;
  };
  const Case kCases[] = {
      {"ambient occlusion", false, false},
      {"ambient occlusion, path tracer's set", true, false},
      {"SSGI", false, true},
      {"SSGI, path tracer's set", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    images_.clear();
    list_.reset();
    byType_.clear();
    Add(lvRgb, nxFCol(1.0f, 0.9f, 0.8f));
    Add(lvSurfRgb, nxFCol(0.8f, 0.6f, 0.4f));
    Add(lvSurfPos, nxFCol());
    Add(lvSurfNormal, nxFCol());
    Add(lvSurfIndirect, nxFCol(0.6f, 0.5f, 0.4f));
    if (c.ssgi) Add(lvSurfDiffCol, nxFCol(0.5f, 0.4f, 0.3f));
    Add(lvSurfIndirectDiff, nxFCol(0.3f, 0.2f, 0.1f));
    Valley();
    nxRenderGISettings gi;
    // Both sets are enabled and given different weights, radius and falloff, so reading a value
    // from the wrong set changes the result.
    gi.GI_surface_details = gi.PT_GI_surface_details = 1;
    gi.GI_surface_details_method = gi.PT_GI_surface_details_method = c.ssgi ? 1 : 0;
    gi.GISD_occlusion_weight = 0.7;
    gi.GISD_bounce_weight = 1.3;
    gi.GISD_radius = 4.0;
    gi.GISD_falloff = 1;
    gi.PT_GISD_occlusion_weight = 0.4;
    gi.PT_GISD_bounce_weight = 0.6;
    gi.PT_GISD_radius = 6.0;
    gi.PT_GISD_falloff = 0;
    const float occlusion = c.pathTracing ? 0.4f : 0.7f, bounce = c.pathTracing ? 0.6f : 1.3f;
    const float radius = c.pathTracing ? 6.0f : 4.0f;
    const bool falloff = !c.pathTracing;
    // The upper window bounds are exclusive: 7 - 1 gives width 6 and 6 - 2 gives height 4,
    // covering columns 1 to 6 and rows 2 to 5.
    view_.windowX0 = 1, view_.windowY0 = 2, view_.windowX1 = 7, view_.windowY1 = 6;
    const int rx = 1, ry = 2, rw = 6, rh = 4;

    std::map<nxRenderElementType, nxFImage> before;
    for (auto& e : byType_) before[e.first] = *e.second;
    // Starting from a copy means that pixels outside the region keep their old light, which is
    // what the render is expected to leave there.
    nxFImage indirect = before[lvSurfIndirectDiff];
    if (c.ssgi) {
      nxImageSSGI op;
      op.SetSourcePos(before[lvSurfPos]);
      op.SetSourceNormal(before[lvSurfNormal]);
      op.SetSourceBeauty(before[lvSurfRgb]);
      op.SetSourceIndirectDiffuse(before[lvSurfIndirectDiff]);
      op.SetSourceAlbedo(before[lvSurfDiffCol]);
      op.SetView(view_, 1.0f);
      op.SetGIParams(occlusion, bounce, 2.0f, radius, falloff, 1);
      op.destination = &indirect;
      ASSERT_TRUE(op.OperateThreaded(1, false, true, true, rx, ry, rw, rh));
    } else {
      nxFImage factor;
      factor.Init(0, 0, kSize, kSize);
      // Filled with 1 because the operator is run only on the region; elsewhere the multiplication
      // below must leave the light as it is. A factor of 0.5 turns 0.2 into 0.1.
      factor.Fill(nxFCol(1.0f, 1.0f, 1.0f));
      nxImageGenerateAO op;
      op.SetSourcePos(before[lvSurfPos]);
      op.SetSourceNormal(before[lvSurfNormal]);
      op.SetView(view_, 1.0f);
      op.SetAOParams(occlusion, 2.0f, radius, falloff, 1);
      op.destination = &factor;
      ASSERT_TRUE(op.OperateThreaded(1, false, true, true, rx, ry, rw, rh));
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          nxFCol& p = indirect.Pixel(x, y);
          const nxFCol& f = factor.Pixel(x, y);
          p = nxFCol(p.r * f.r, p.g * f.g, p.b * f.b);
        }
    }

    pathTracing_ = c.pathTracing;
    Init(gi, false);
    render_.ProcessScreenspaceGI(0);
    EXPECT_TRUE(render_.RenderTarget(0).processedPixelsDirty);
    int wrong = 0, changed = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const nxFCol& want = indirect.Pixel(x, y);
        const nxFCol& got = byType_[lvSurfIndirectDiff]->Pixel(x, y);
        wrong += got.r != want.r || got.g != want.g || got.b != want.b;
        changed += want.g != 0.2f;
        const bool inRegion = x >= rx && x < rx + rw && y >= ry && y < ry + rh;
        if (!inRegion) {
          EXPECT_EQ(got.g, 0.2f) << x << ", " << y;
        }
        // The new indirect light replaces the old one in the images that hold it.
        for (nxRenderElementType type : {lvRgb, lvSurfRgb, lvSurfIndirect}) {
          // The old light is subtracted first and the new added after. The grouping matters
          // because the comparison is exact and float sums depend on order. With an old value of
          // 0.9 and new light of 0.1 the image should hold about 0.8.
          const float old = before[type].Pixel(x, y).g;
          EXPECT_EQ(byType_[type]->Pixel(x, y).g, (old - 0.2f) + want.g) << type;
        }
      }
    EXPECT_EQ(wrong, 0);
    // Guards against an expected image equal to the input, with which an effect that never ran
    // would also pass.
    EXPECT_GT(changed, 0);
    render_.Cleanup();
  }
}

// A post filter that records what it saw.
class RecordingListFilter : public nxImageListFilter {
 public:
  void Render(nxFImageList& list, int numThreads) override {
    ++calls;
    threads = numThreads;
    unsigned long i = 0;
    if (list.FindType(lvSurfIndirectDiff, i)) indirectSeen = list.Image(i)->Pixel(0, 0).r;
  }
  int calls = 0, threads = 0;
  float indirectSeen = -1.0f;
};

// PreFinish(false) runs the effects on target 0 in their order: the surface details, the 2D
// motion blur, then the list's post filter with the render's slot count; PreFinish(true) none.
TEST_F(PostEffects, PreFinishRunsTheEffectsInOrder) {
  Add(lvRgb, nxFCol(1, 1, 1));
  Add(lvSurfPos, nxFCol());
  Add(lvSurfNormal, nxFCol());
  Add(lvSurfIndirectDiff, nxFCol(0.5f, 0.5f, 0.5f));
  Valley();
  RecordingListFilter filter;
  list_->AssignPostFilter(&filter);
  nxRenderGISettings gi;
  SurfaceDetails(gi, 0, 4.0);
  threads_ = 2;
  Init(gi, true);
  const std::string aborted = Capture([&] { render_.PreFinish(true); }).out;
  EXPECT_EQ(filter.calls, 0);
  EXPECT_EQ(aborted, "");
  EXPECT_FALSE(render_.RenderTarget(0).processedPixelsDirty);
  Init(gi, true);
  const std::string out = Capture([&] { render_.PreFinish(false); }).out;
  EXPECT_EQ(filter.calls, 1);
  EXPECT_EQ(filter.threads, render_.SlotCount());
  EXPECT_EQ(filter.threads, 2);
  EXPECT_LT(filter.indirectSeen, 0.5f) << "the occlusion ran first";
  // No motion vectors were added, so the blur's warning is enough to show when it ran; its
  // position in the text is compared with that of the post filter's first line.
  const size_t blur = out.find("Process2dMotionBlur: Unable to find surface motion vectors image");
  const size_t post = out.find("Process2dPostEffects...\n");
  ASSERT_NE(blur, std::string::npos) << out;
  ASSERT_NE(post, std::string::npos) << out;
  EXPECT_LT(blur, post);
  EXPECT_NE(out.find("Process2dPostEffects: done\n"), std::string::npos);
  EXPECT_TRUE(render_.RenderTarget(0).processedPixelsDirty);
  render_.Cleanup();
}

// The 2D motion blur smears every image of the list, the data and the vectors themselves
// included, along the blurred surface vectors, or along the cloud vectors composited over them
// by the cloud's largest alpha channel. Expected values come from the operators run by hand.
TEST_F(PostEffects, MotionBlurSmearsEveryImageAlongItsVectors) {
  for (bool clouds : {false, true}) {
    SCOPED_TRACE(clouds ? "cloud vectors over surface vectors" : "surface vectors");
    images_.clear();
    list_.reset();
    byType_.clear();
    nxFImage* rgb = Add(lvRgb, nxFCol(0, 0, 0));
    nxFImage* depth = Add(lvSurfDepth, nxFCol(1, 1, 1));
    rgb->Pixel(3, 3) = nxFCol(8, 4, 2);
    depth->Pixel(4, 4) = nxFCol(9, 9, 9);
    // Surface vectors point along x and cloud vectors along y, so the direction of the smear tells
    // which ones were used.
    Add(lvSurf2dMotion, nxFCol(3, 0, 0));
    if (clouds) {
      Add(lvCloud2dMotion, nxFCol(0, 3, 0));
      nxFImage* alpha = Add(lvCloudAlpha, nxFCol(0, 0, 0));
      // Only green is set, on the right half. A filter reading red would see no cloud at all,
      // whereas the largest channel gives full coverage from column 4 on.
      for (int y = 0; y < kSize; ++y)
        for (int x = kSize / 2; x < kSize; ++x) alpha->Pixel(x, y) = nxFCol(0, 1, 0);
    }
    // Copied before any blur, since both the render and the reference blur work in place.
    std::vector<nxFImage> expected;
    for (auto& im : images_) expected.push_back(*im);
    nxFImage composited;
    const nxFImage* vectors = byType_[lvSurf2dMotion];
    if (clouds) {
      composited.Init(0, 0, kSize, kSize);
      const nxMaxToGreyFColFilter largest;
      nxImageComposite composite;
      composite.SetSourceBack(*byType_[lvSurf2dMotion]);
      composite.SetSourceFront(*byType_[lvCloud2dMotion]);
      composite.SetSourceFrontAlpha(*byType_[lvCloudAlpha]);
      composite.SetAlphaFilter(true, &largest);
      composite.destination = &composited;
      composite.Render(0, 0, kSize, kSize);
      vectors = &composited;
      EXPECT_EQ(composited.Pixel(6, 0).r, 0.0f) << "the cloud's vectors where it is opaque";
    }
    nxImageVectorBlur blur;
    nxFImage blurred;
    // The blurred vectors are made once, in an image of their own, before the loop. Every element
    // then uses the same vectors, although the motion element itself is smeared too.
    blur.CreateBlurredVectors(*vectors, blurred);
    blur.SetBlurVectors(blurred);
    for (nxFImage& im : expected) {
      nxFImage filler;
      // The filler is derived from the element's unblurred pixels, so it is created before the
      // blur overwrites im, which is both source and destination.
      blur.CreateFillerImage(im, blurred, filler);
      blur.SetBlurSource(im);
      blur.SetBlurDestination(im);
      blur.SetBlurFiller(filler);
      blur.Render(0, 0, kSize, kSize);
    }

    nxRenderGISettings gi;
    Init(gi, true);
    Capture([&] { render_.Process2dMotionBlur(0); });
    int wrong = 0;
    for (size_t i = 0; i < images_.size(); ++i)
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const nxFCol& a = images_[i]->Pixel(x, y);
          const nxFCol& b = expected[i].Pixel(x, y);
          wrong += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(rgb->Pixel(3, 3).r, 8.0f) << "the spot is smeared";
    EXPECT_LT(depth->Pixel(4, 4).r, 9.0f) << "data elements are smeared too";
    render_.Cleanup();
  }
}

// Without 2D motion blur the vectors are left alone; a post filter alone marks the whole image
// for the next fetch.
TEST_F(PostEffects, NoMotionBlurWhenOffAndThePostFilterMarksTheImage) {
  nxFImage* rgb = Add(lvRgb, nxFCol(0, 0, 0));
  // With vectors of 3 along x, a blur that ran here would lower this lone bright pixel, so finding
  // exactly 8 afterwards shows that none did.
  rgb->Pixel(3, 3) = nxFCol(8, 4, 2);
  Add(lvSurf2dMotion, nxFCol(3, 0, 0));
  RecordingListFilter filter;
  list_->AssignPostFilter(&filter);
  nxRenderGISettings gi;
  Init(gi, false);
  EXPECT_EQ(Capture([&] { render_.Process2dMotionBlur(0); }).out, "");
  EXPECT_EQ(rgb->Pixel(3, 3).r, 8.0f);
  EXPECT_FALSE(render_.RenderTarget(0).processedPixelsDirty);
  const std::string out = Capture([&] { render_.Process2dPostEffects(0); }).out;
  EXPECT_EQ(out, "Process2dPostEffects...\nProcess2dPostEffects: done\n");
  EXPECT_EQ(filter.calls, 1);
  EXPECT_TRUE(render_.RenderTarget(0).processedPixelsDirty);
  render_.Cleanup();
}

}  // namespace
