// Tests of the bucket renderer's camera samples, sample compositing, sub-region sampling and
// progressive updates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "nxlib/image/colour_management.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/render_tri_store.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/render/colour_matching.h"
#include "nxlib/render/micropolygon_shading.h"
#include "nxlib/render/pixel_reconstruction.h"
#include "nxlib/render/sample_pattern.h"
#include "nxlib/render/sample_seeds.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/private_globals.h"

using nxbuckettest::BucketFixture;

namespace {

int64_t gNow = 0;
int64_t FakeClock() { return gNow; }

// Triple k of the last sample recorded at sub-pixel (sx, sy).
nxFCol Recorded(nxBucketRender& br, int sx, int sy, int k) {
  nxImage& r = br.SampleRecordBuffer();
  const float* t =
      reinterpret_cast<const float*>(r.PixelAddress(sx - r.OriginX(), sy - r.OriginY())) + 3 * k;
  return nxFCol(t[0], t[1], t[2]);
}
nxFCol Stored(nxBucketRender& br, int sx, int sy, int k) {
  nxImage& r = br.SampleBuffer();
  const float* t =
      reinterpret_cast<const float*>(r.PixelAddress(sx - r.OriginX(), sy - r.OriginY())) + 3 * k;
  return nxFCol(t[0], t[1], t[2]);
}

// A sub-pixel's record as a smooth block reads it: red, two opacities of 1, and the depth.
void PutRecord(nxBucketRender& br, int sx, int sy, float red, double depth) {
  nxImage& records = br.SampleRecordBuffer();
  float* r = reinterpret_cast<float*>(
      records.PixelAddress(sx - records.OriginX(), sy - records.OriginY()));
  const float v[9] = {red, 0, 0, 1, 1, 1, 0, 0, 0};
  std::copy(v, v + 9, r);
  std::memcpy(r + 9, &depth, sizeof depth);
}

// What a smooth block left at a sub-pixel: the stored red and the record's depth.
struct BlockMean {
  int sx, sy;
  float red;
  double depth;
};
void ExpectBlockMeans(nxBucketRender& br, std::initializer_list<BlockMean> means) {
  nxImage& records = br.SampleRecordBuffer();
  for (const BlockMean& c : means) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
    EXPECT_NEAR(Stored(br, c.sx, c.sy, 0).r, c.red, 1e-6);
    double depth = 0.0;
    const float* r = reinterpret_cast<const float*>(
        records.PixelAddress(c.sx - records.OriginX(), c.sy - records.OriginY()));
    std::memcpy(&depth, r + 9, sizeof depth);
    EXPECT_NEAR(depth, c.depth, 1e-9);
  }
}

}  // namespace

TEST_F(BucketFixture, TraceSampleAnswersOnTheFourSidesOfTheWindow) {
  settings.firstSamplingLevel = 3;     // every sub-pixel traced: no sampling pads
  nxBucketRender& br = SetUpAlone(0);  // sub-pixels 0..7 on both axes
  struct Case {
    int sx, sy, result;
  };
  for (const Case& c : {Case{-1, 0, 0}, Case{0, -1, 0}, Case{8, 0, 1}, Case{0, 8, 1}}) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
    EXPECT_EQ(br.TraceSample(*br.State(), c.sx, c.sy), c.result);
  }
  EXPECT_FALSE(br.DirtyRows().Full().any);  // nothing traced outside
  EXPECT_EQ(br.TraceSample(*br.State(), 7, 7), 1);
  EXPECT_NEAR(Stored(br, 7, 7, 0).g, 0.25f, 1e-6);
  EXPECT_EQ(br.DirtyRows().Full().x0, 3);
}

TEST_F(BucketFixture, SubPixelGetsTheSameSampleWhicheverRendererTracesIt) {
  nxFImage pos;
  pos.Init(0, 0, 8, 8);
  images->AddImage(&pos, lvSurfPos, 1.0, false, false);
  for (bool dof : {false, true}) {
    SCOPED_TRACE(dof);
    // With depth of field the lens sample moves the hit too.
    settings.tracedDof = dof;
    view.dofRadius = dof ? 0.3 : 0.0;
    view.focusDistance = 2.0;
    MakeBuckets(2);
    std::vector<nxFCol> first;
    for (int b = 0; b < 2; ++b) {
      nxBucketRender& br = *buckets[static_cast<size_t>(b)];
      br.HoldTask(Bucket(0));
      ASSERT_EQ(br.SetUpBucket(), 1);
      // A different order on each renderer.
      const int order[2][3][2] = {{{1, 1}, {2, 5}, {6, 3}}, {{6, 3}, {1, 1}, {2, 5}}};
      for (const auto& p : order[b]) ASSERT_EQ(br.TraceSample(*br.State(), p[0], p[1]), 1);
      const int at[3][2] = {{1, 1}, {2, 5}, {6, 3}};
      for (int k = 0; k < 3; ++k)
        if (b == 0)
          first.push_back(Recorded(br, at[k][0], at[k][1], 1));
        else
          EXPECT_EQ(Recorded(br, at[k][0], at[k][1], 1), first[static_cast<size_t>(k)]);
    }
    // Jittered positions differ between sub-pixels.
    EXPECT_NE(first[0].r, first[1].r);
  }
}

// The environment lights draw from counters of their own (pre-pass rays, local shadows); a
// sub-pixel starts them from itself, whatever the renderer's lights drew before.
TEST_F(BucketFixture, SubPixelStartsItsLightsDrawsFromItself) {
  MakeBuckets(2);
  uint64_t counters[2][2][2] = {};
  for (int b = 0; b < 2; ++b) {
    nxBucketRender& br = *buckets[static_cast<size_t>(b)];
    br.HoldTask(Bucket(0));
    ASSERT_EQ(br.SetUpBucket(), 1);
    nxRenderThreadContext& context = *br.State()->context;
    context.lightStates = std::make_unique<nxLightState[]>(2);
    context.numLights = 2;
    for (int i = 0; i < 2; ++i)
      context.lightStates[i].tableCounter = context.lightStates[i].directionCounter = 1000u * b + i;
    const int at[2][2] = {{2, 5}, {3, 5}};
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(br.TraceSample(*br.State(), at[k][0], at[k][1]), 1);
      for (int i = 0; i < 2; ++i) {
        counters[b][k][i] = context.lightStates[i].tableCounter;
        EXPECT_EQ(context.lightStates[i].directionCounter, counters[b][k][i]);
      }
    }
    context.numLights = 0;
    context.lightStates.reset();
  }
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(counters[1][k][i], counters[0][k][i]);
  // Lights and neighbouring sub-pixels start far apart in the tables, not a step apart.
  auto apart = [](uint64_t a, uint64_t b) { return (a > b ? a - b : b - a) > 1000000u; };
  EXPECT_TRUE(apart(counters[0][0][0], counters[0][0][1]));
  EXPECT_TRUE(apart(counters[0][0][0], counters[0][1][0]));
}

TEST_F(BucketFixture, DepthMapLimitsTheRayAndZeroTracesToTheFarEnd) {
  nxBucketRender& br = SetUpAlone(0);
  nxFloatMap& depth = *br.DepthMap();
  depth.Pixel(2, 2) = 1.0f / 3.0f;  // the rasterised pass drew something at distance 3
  ASSERT_EQ(br.TraceSample(*br.State(), 2, 2), 1);
  EXPECT_EQ(Stored(br, 2, 2, 0), nxFCol());  // the ray stops before the square at z = 5
  ASSERT_EQ(br.TraceSample(*br.State(), 3, 3), 1);
  EXPECT_NEAR(Stored(br, 3, 3, 0).r, 0.5f, 1e-6);
  EXPECT_NEAR(depth.Pixel(3, 3), 0.2f, 1e-4);  // the reciprocal of z = 5
}

TEST_F(BucketFixture, FullyClippedRayAddsOnlyAForcedSampleRate) {
  settings.nearClip = 1e17;
  for (bool withRate : {false, true}) {
    SCOPED_TRACE(withRate);
    nxFImage rate;
    rate.Init(0, 0, 8, 8);
    rate.Fill(nxFCol());
    if (withRate) images->AddImage(&rate, lvSampleRate, 1.0, false, false);
    nxBucketRender& br = SetUpAlone(0);
    const int calls = shader.calls.load();
    ASSERT_EQ(br.TraceSample(*br.State(), 1, 1), 1);
    EXPECT_EQ(shader.calls.load(), calls);
    EXPECT_EQ(br.DirtyRows().Full().any, withRate);
    if (withRate) {
      EXPECT_EQ(Stored(br, 1, 1, 1), nxFCol(10, 1, 100));
    }
  }
}

TEST_F(BucketFixture, NoLensOffsetAtATinyAperture) {
  nxFImage pos;
  pos.Init(0, 0, 8, 8);
  images->AddImage(&pos, lvSurfPos, 1.0, false, false);
  auto position = [&](bool dof, double aperture) {
    settings.tracedDof = dof;
    view.dofRadius = aperture;
    view.focusDistance = 2.0;
    nxBucketRender& br = SetUpAlone(0);
    EXPECT_EQ(br.TraceSample(*br.State(), 3, 4), 1);
    return Recorded(br, 3, 4, 1);
  };
  const nxFCol sharp = position(false, 0.0);
  EXPECT_EQ(position(true, 1e-7), sharp);
  EXPECT_NE(position(true, 0.5), sharp);
}

TEST_F(BucketFixture, WavelengthsStayInsideTheTableAndTheThreadFindsItsSlot) {
  nxBucketRender& br = SetUpAlone(0);
  nxThreadShadingSlot& slot = br.State()->ThreadSlot();
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(br.TraceSample(*br.State(), i, i), 1);
    EXPECT_GE(slot.wavelengths[2], 390.0f);
    EXPECT_LE(slot.wavelengths[0], 729.0f);
    EXPECT_FLOAT_EQ(slot.wavelengths[0] - slot.wavelengths[1], 113.0f);
    EXPECT_FLOAT_EQ(slot.wavelengths[1] - slot.wavelengths[2], 113.0f);
    // 616 + 113u and 390 + 113u with the same u.
    EXPECT_NEAR((slot.wavelengths[0] - 616.0f) / 113.0f, (slot.wavelengths[2] - 390.0f) / 113.0f,
                1e-5);
  }
  nxPrivateGlobals& g = nxGetPrivateGlobals();
  std::lock_guard<std::mutex> guard(g.threadMapLock);
  EXPECT_EQ(g.threadMap[std::this_thread::get_id()], &slot);
}

TEST_F(BucketFixture, AddSampleCompositesInFrontByElementType) {
  nxFImage depthImage;
  depthImage.Init(0, 0, 8, 8);
  images->AddImage(&depthImage, lvSurfDepth, 1.0, false, false);  // first opacity only
  nxBucketRender& br = SetUpAlone(0);
  auto add = [&](float value, float e, float h, double depth, bool force) {
    std::vector<float> v(3 * 4, 0.0f);
    for (int c = 0; c < 3; ++c) {
      v[static_cast<size_t>(c)] = value;
      v[static_cast<size_t>(3 + c)] = value;
      v[static_cast<size_t>(6 + c)] = e;
      v[static_cast<size_t>(9 + c)] = h;
    }
    br.AddSample(2, 3, v.data(), depth, force);
  };
  add(1.0f, 1.0f, 0.0f, 0.5, false);  // opaque: replaces
  EXPECT_EQ(Stored(br, 2, 3, 0).r, 1.0f);
  EXPECT_FLOAT_EQ(br.DepthMap()->Pixel(2, 3), 0.5f);
  add(2.0f, 0.0f, 0.0f, 0.9, false);  // all opacities 0 without force: nothing
  EXPECT_EQ(Stored(br, 2, 3, 0).r, 1.0f);
  add(2.0f, 0.0f, 0.0f, 0.9, true);  // transparent: adds, depth unchanged
  EXPECT_EQ(Stored(br, 2, 3, 0).r, 3.0f);
  EXPECT_FLOAT_EQ(br.DepthMap()->Pixel(2, 3), 0.5f);
  add(1.0f, 0.5f, 0.5f, 0.1, false);
  EXPECT_FLOAT_EQ(Stored(br, 2, 3, 0).r, 0.25f * 3.0f + 1.0f);  // (1 - e)(1 - h)
  EXPECT_FLOAT_EQ(Stored(br, 2, 3, 1).r, 0.5f * 3.0f + 1.0f);   // 1 - e only
  EXPECT_FLOAT_EQ(br.DepthMap()->Pixel(2, 3), 0.5f * 0.5f + 0.5f * 0.1f);
  // The record keeps the last sample with its depth.
  double recorded = 0.0;
  std::memcpy(&recorded,
              reinterpret_cast<const float*>(br.SampleRecordBuffer().PixelAddress(2, 3)) + 12,
              sizeof recorded);
  EXPECT_EQ(recorded, 0.1);
  // Outside the window nothing happens.
  br.AddSample(-1, 0, std::vector<float>(12, 1.0f).data(), 1.0, true);
}

TEST_F(BucketFixture, OnlyGeometryElementsAndTheSampleRateSeeThroughTheFirstOpacityAlone) {
  // Element types 8 to 12 and 31 keep (1 - e) of what lay behind; every other type keeps
  // (1 - e)(1 - h).
  const nxRenderElementType types[] = {lvCloudAlpha, lvSurfDepth,     lvSurfPos,
                                       lvSurfNormal, lvSurf2dMotion,  lvSurfDiffCol,
                                       lvSurfEmit,   lvCloudIndirect, lvSampleRate};
  std::vector<std::unique_ptr<nxFImage>> extra;
  for (nxRenderElementType type : types) {
    extra.push_back(std::make_unique<nxFImage>());
    extra.back()->Init(0, 0, 8, 8);
    images->AddImage(extra.back().get(), type, 1.0, false, false);
  }
  nxBucketRender& br = SetUpAlone(0);
  const int n = 1 + static_cast<int>(std::size(types));
  auto add = [&](float value, float e, float h, bool force) {
    std::vector<float> v(static_cast<size_t>(3 * (n + 2)), value);
    for (int c = 0; c < 3; ++c) {
      v[static_cast<size_t>(3 * n + c)] = e;
      v[static_cast<size_t>(3 * (n + 1) + c)] = h;
    }
    br.AddSample(1, 1, v.data(), 1.0, force);
  };
  add(3.0f, 0.0f, 0.0f, true);
  add(1.0f, 0.5f, 0.5f, false);
  EXPECT_FLOAT_EQ(Stored(br, 1, 1, 0).g, 0.25f * 3.0f + 1.0f);  // lvRgb
  for (int k = 1; k < n; ++k) {
    const int type = static_cast<int>(types[k - 1]);
    SCOPED_TRACE(type);
    const bool firstOnly = (type >= 8 && type <= 12) || type == 31;
    EXPECT_FLOAT_EQ(Stored(br, 1, 1, k).g, (firstOnly ? 0.5f : 0.25f) * 3.0f + 1.0f);
  }
}

TEST_F(BucketFixture, ContrastDecidesHowManySubPixelsAreTraced) {
  // The square covers the view right of pixel column 2: an edge inside the left blocks.
  nxScene half;
  ASSERT_TRUE(half.Init());
  half.BeginGroupAffectors(kNxSceneVisible, true, true);
  half.BeginGroup();
  half.GetPGroup(static_cast<int32_t>(half.NumGroups()))->scene->SetAllowsTriSubdivision(false);
  nxMaterial material;
  material.surfaceShader = &shader;
  const uint32_t m = half.AddMaterial(material);
  const uint32_t i = half.AddPoint(nxbuckettest::Point(-1.25, -10, 5));
  half.AddPoint(nxbuckettest::Point(10, -10, 5));
  half.AddPoint(nxbuckettest::Point(10, 10, 5));
  half.AddPoint(nxbuckettest::Point(-1.25, 10, 5));
  nxTri a = {}, b = {};
  a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
  b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
  a.material = b.material = m;
  a.lastRayStamp = b.lastRayStamp = -1;
  half.AddTri(a);
  half.AddTri(b);
  half.EndGroup();
  half.EndGroupAffectors();
  half.PrepForRender();
  half.BuildLegacyTriAccelerator();
  setup.scene = &half;
  state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
  nxFImage rate;
  rate.Init(0, 0, 8, 8);
  rate.Fill(nxFCol());
  images->AddImage(&rate, lvSampleRate, 1.0, false, false);
  target.grid.width = target.grid.height = 8;
  target.grid.across = target.grid.down = 1;
  settings.firstSamplingLevel = 0;  // first samples 8 sub-pixels apart
  auto traced = [&](double threshold) {
    settings.pixelNoiseThreshold = threshold;
    MakeBuckets(0);
    queue.QueueBucket(Bucket(0));
    EXPECT_EQ(RunPass(0), nxRenderPassStep::kPassEnded);
    nxGetDirtyPixels(queue, target, callback.rand, nullptr, nullptr, nullptr, nullptr);
    float sum = 0.0f;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) sum += rate.Pixel(x, y).r;
    return static_cast<int>(sum / 2.5f + 0.5f);  // each traced sub-pixel adds 10 / 4
  };
  const int quiet = traced(1e9);
  const int sharp = traced(0.0);
  EXPECT_EQ(quiet, 4);  // one per first-sampling block
  EXPECT_GT(sharp, quiet + 8);
  EXPECT_LT(sharp, 256);
  // Black left of the edge, lit right of it.
  EXPECT_EQ(rgb.Pixel(0, 4).g, 0.0f);
  EXPECT_NEAR(rgb.Pixel(7, 4).g, 0.25f, 1e-6);
}

TEST_F(BucketFixture, BlockIsRefinedWhenItsCornerContrastBeatsTheSizedThreshold) {
  // Three black corners and one coloured: the contrast measure from the two tone curves, of
  // the colours as the lvRgb image's exposure shows them.
  const nxFCol lit(0.2f, 0.4f, 0.1f);
  auto floor6 = [](double l) { return l - 1e-6 < 0.0 ? 1e-6 : (l - 1e-6) + 1e-6; };
  auto curve = [&](const nxFCol& c, bool newer) {
    if (!newer) return std::pow(floor6(std::fabs(0.2125 * c.r + 0.7152 * c.g + 0.0724 * c.b)), 0.4);
    auto sat = [](double v) { return 1.6 * std::fabs(v) / (std::fabs(v) + 0.6); };
    return 1.1 * std::pow(floor6(0.2125 * sat(c.r) + 0.7152 * sat(c.g) + 0.0724 * sat(c.b)), 0.6);
  };
  auto contrast = [&](bool newer, float e) {
    const nxFCol shown(lit.r * e, lit.g * e, lit.b * e);
    const nxFCol mean(shown.r / 4.0f, shown.g / 4.0f, shown.b / 4.0f);
    const double tm = curve(mean, newer);
    return 3.0 * std::fabs(curve(nxFCol(), newer) - tm) + std::fabs(curve(shown, newer) - tm);
  };
  settings.firstSamplingLevel = 2;  // first samples 2 sub-pixels apart
  struct Case {
    bool newCurve;
    int size;
    double margin;  // threshold x AA / size = W - margin
    bool refined;
    float exposure = 1.0f;
  };
  const Case cases[] = {
      {false, 2, 0.0002, true},       {false, 2, 0.00005, false},      {true, 2, 0.0002, true},
      {true, 2, 0.00005, false},      {false, 4, 0.00005, true},  // larger than the spacing
      {false, 2, 0.0002, true, 3.0f}, {true, 2, 0.00005, false, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.newCurve << " size " << c.size << " " << c.margin << " e " << c.exposure);
    settings.newCurve = c.newCurve;
    images = std::make_unique<nxFImageList>(&rgb, c.exposure, true, false);
    target.images = images.get();
    // AA = 2: the threshold is scaled by 2 / size.
    settings.pixelNoiseThreshold = (contrast(c.newCurve, c.exposure) - c.margin) * c.size / 2.0;
    nxBucketRender& br = SetUpAlone(0);
    float* far = reinterpret_cast<float*>(br.SampleBuffer().PixelAddress(
        c.size - br.SampleBuffer().OriginX(), c.size - br.SampleBuffer().OriginY()));
    far[0] = lit.r, far[1] = lit.g, far[2] = lit.b;
    ASSERT_EQ(br.RefineBlock(*br.State(), 0, 0, c.size, false, false), 1);
    // A traced centre sees the lit plane; an averaged one adds nothing (no opacity recorded).
    const int h = c.size / 2;
    EXPECT_NEAR(Stored(br, h, h, 0).g, c.refined ? 0.25f : 0.0f, 1e-6);
    EXPECT_NEAR(Stored(br, 0, h, 0).g, c.refined ? 0.25f : 0.0f, 1e-6);
    EXPECT_NEAR(Stored(br, h, 0, 0).g, c.refined ? 0.25f : 0.0f, 1e-6);
  }
}

TEST_F(BucketFixture, SmoothBlockAddsTheMeansOfItsCornerRecords) {
  settings.firstSamplingLevel = 2;
  settings.pixelNoiseThreshold = 1e9;
  nxBucketRender& br = SetUpAlone(0);
  ASSERT_EQ(br.SampleRecordBuffer().Channels(), 12);  // rgb, two opacities, the depth
  PutRecord(br, 0, 0, 0.1f, 0.2), PutRecord(br, 2, 0, 0.3f, 0.4);
  PutRecord(br, 0, 2, 0.5f, 0.6), PutRecord(br, 2, 2, 0.9f, 0.8);
  ASSERT_EQ(br.RefineBlock(*br.State(), 0, 0, 2, false, false), 1);
  ExpectBlockMeans(br, {{1, 1, 0.45f, 0.5}, {0, 1, 0.3f, 0.4}, {1, 0, 0.2f, 0.3}});
}

// A smooth block's later means come from its own corners, not from those of the nested blocks
// averaged before them.
TEST_F(BucketFixture, NestedSmoothBlocksKeepTheirOwnCorners) {
  settings.firstSamplingLevel = 2;
  settings.pixelNoiseThreshold = 1e9;
  nxBucketRender& br = SetUpAlone(0);
  ASSERT_EQ(br.SampleRecordBuffer().Channels(), 12);
  PutRecord(br, 0, 0, 0.1f, 0.2), PutRecord(br, 4, 0, 0.3f, 0.4);
  PutRecord(br, 0, 4, 0.5f, 0.6), PutRecord(br, 4, 4, 0.9f, 0.8);
  ASSERT_EQ(br.RefineBlock(*br.State(), 0, 0, 4, true, true), 1);
  // (1, 1) is the mean of the first nested block's corners, three of them means already.
  ExpectBlockMeans(
      br, {{2, 2, 0.45f, 0.5}, {0, 2, 0.3f, 0.4}, {2, 0, 0.2f, 0.3}, {1, 1, 0.2625f, 0.35}});
}

TEST_F(BucketFixture, TargetWithoutByteImagesGetsNoPixelsButItsRowsReset) {
  target.byteImages = nullptr;
  nxBucketRender& br = SetUpAlone(0);
  ASSERT_EQ(br.TraceSample(*br.State(), 1, 1), 1);
  ASSERT_TRUE(br.DirtyRows().Full().any);
  br.UpdateTargetImages(false);
  EXPECT_EQ(rgb.Pixel(0, 0), nxFCol());
  EXPECT_FALSE(br.DirtyRows().Full().any);
  EXPECT_GT(br.DirtyRows().lastFullUpdate, 0);
  EXPECT_FALSE(br.HasDirtyPixels());
}

TEST_F(BucketFixture, FastUpdateAtOneSubPixelCopiesSamplesTimesTheExposure) {
  images = std::make_unique<nxFImageList>(&rgb, 2.0, true, false);
  target.images = images.get();
  settings.antiAliasing = 1;
  tables.Build(0, 1, 1, false);
  nxBucketRender& br = SetUpAlone(0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const float v[9] = {0.1f * x, 0.1f * y, 1, 1, 1, 1, 0, 0, 0};
      br.AddSample(x, y, v, 0.5, false);
    }
  br.UpdateTargetImages(true);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_FLOAT_EQ(rgb.Pixel(x, y).r, 0.2f * x);
      EXPECT_FLOAT_EQ(rgb.Pixel(x, y).g, 0.2f * y);
    }
  int x0, y0, x1, y1;
  EXPECT_TRUE(br.GetDirtyPixels(&x0, &y0, &x1, &y1));
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(x1, 3);
  EXPECT_EQ(bytes.Pixel(0, 0).b, 255);  // 1.0 x 2, clamped
  EXPECT_FALSE(br.HasDirtyPixels());
  // A clean bucket reports nothing.
  x0 = y0 = 7;
  EXPECT_FALSE(br.GetDirtyPixels(&x0, &y0, &x1, &y1));
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(y1, -1);
}

TEST_F(BucketFixture, PixelsMarkedOnlyInTheMarginAreNeverWritten) {
  settings.pixelFilter = 3;  // margin 2
  tables.Build(3, 2, 2, false);
  rgb.Fill(nxFCol(9, 9, 9));
  nxBucketRender& br = SetUpAlone(3);  // pixels 4..7, margin pixels 2..9
  ASSERT_EQ(br.Margin(), 2);
  br.MarkDirty(8, 8, 9, 9);  // the margin right of and below the image
  br.MarkDirty(2, 2, 3, 3);  // the margin inside the image, left and above
  br.UpdateTargetImages(false);
  EXPECT_EQ(rgb.Pixel(2, 2), nxFCol(9, 9, 9));
  EXPECT_EQ(rgb.Pixel(3, 3), nxFCol(9, 9, 9));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(rgb.Pixel(x, y), nxFCol(9, 9, 9)) << x << "," << y;
}

TEST_F(BucketFixture, UpdateScheduleFollowsTheClock) {
  settings.clock = FakeClock;
  settings.timeStarted = 1000;
  gNow = 1000;
  nxBucketRender& br = SetUpAlone(0);
  nxBucketDirtyRows& rows = br.DirtyRows();
  struct Case {
    int64_t now;
    int64_t lastUpdate, lastFull;  // after the step
  };
  // More than 4 s since the last update; a full one once min(elapsed / 2, 30) s passed since
  // the last full one.
  // At 1015 the limit is 15 / 2 = 7 s, at 1125 it is 30 s.
  const Case cases[] = {{1000, 1000, 1000}, {1004, 1000, 1000}, {1005, 1005, 1005},
                        {1010, 1010, 1010}, {1015, 1015, 1010}, {1100, 1100, 1100},
                        {1105, 1105, 1100}, {1125, 1125, 1100}, {1131, 1131, 1131}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    gNow = c.now;
    br.RenderMore();
    EXPECT_EQ(rows.lastUpdate, c.lastUpdate);
    EXPECT_EQ(rows.lastFullUpdate, c.lastFull);
  }
}

TEST_F(BucketFixture, HighlightsSpreadOnlyWithTheBloomKernel) {
  nxRenderFilterTables bloomTables;
  bloomTables.Build(0, 2, 2, true);
  for (bool bloom : {false, true}) {
    SCOPED_TRACE(bloom);
    settings.bloom = bloom;
    settings.kernels = bloom ? &bloomTables : &tables;
    rgb.Fill(nxFCol());
    nxBucketRender& br = SetUpAlone(0);
    EXPECT_EQ(br.PixelBuffer().HasPixels(), bloom);
    for (int sy = 0; sy < 8; ++sy)
      for (int sx = 0; sx < 8; ++sx) {
        const float v = sx / 2 == 1 && sy / 2 == 1 ? 10.0f : 0.5f;
        const float sample[9] = {v, v, v, 1, 1, 1, 0, 0, 0};
        br.AddSample(sx, sy, sample, 0.5, false);
      }
    br.UpdateTargetImages(false);
    EXPECT_NEAR(rgb.Pixel(1, 1).r, bloom ? rgb.Pixel(1, 1).r : 10.0f, 1e-5);
    if (bloom)
      EXPECT_GT(rgb.Pixel(3, 1).r, 0.5f);  // the bright pixel spreads into its neighbours
    else
      EXPECT_FLOAT_EQ(rgb.Pixel(3, 1).r, 0.5f);
  }
}

// In triangle-id mode a sub-pixel's alpha triple holds the id of the triangle the rasterised pass
// drew there, a byte a channel: the ray, which ends at that triangle's depth, shades the stored
// triangle of that id.
TEST_F(BucketFixture, TriangleIdModeShadesTheStoredTriangleWhoseIdTheAlphaTripleHolds) {
  nxbuckettest::EmitShader chosen{nxFCol(0.1f, 0.2f, 0.3f)}, others{nxFCol(0.9f, 0.8f, 0.7f)};
  auto materialOf = [](nxSurfaceShader* s) {
    nxMaterial m;
    m.surfaceShader = s;
    return static_cast<int32_t>(
        nxGetPrivateGlobals().AddPersistentMaterial(nxPersistentMaterial(m, -1)));
  };
  const int32_t chosenMaterial = materialOf(&chosen), otherMaterial = materialOf(&others);
  nxFImage alpha;
  alpha.Init(0, 0, 8, 8);
  images->AddImage(&alpha, lvAlpha, 1.0, false, false);
  settings.triangleIdMode = true;
  nxBucketRender& br = SetUpAlone(0);
  ASSERT_NE(br.RenderTriStore(), nullptr);
  // Ids 1 .. 300 on the plane z = 2; only 258 (bytes 2 and 1) has the chosen material.
  for (int id = 1; id <= 300; ++id) {
    nxRenderTri t;
    const nxVector p[3] = {{-10, -10, 2}, {30, -10, 2}, {-10, 30, 2}};
    for (int k = 0; k < 3; ++k) {
      t.positions[k] = t.undisplacedPositions[k] = t.positionCopies[k] = p[k];
      t.displacedTexPositions[k] = t.texPositions[k] = p[k];
      t.geometricNormals[k] = t.smoothNormals[k] = t.texNormals[k] = {0, 0, -1};
    }
    t.UpdateFaceNormal();
    t.material = id == 258 ? chosenMaterial : otherMaterial;
    ASSERT_EQ(nxStoreRenderTri(*br.RenderTriStore(), t), id);
  }
  struct Case {
    int id;
    nxFCol colour;
  };
  const Case kCases[] = {{258, nxFCol(0.1f, 0.2f, 0.3f)},
                         {257, nxFCol(0.9f, 0.8f, 0.7f)},
                         {2, nxFCol(0.9f, 0.8f, 0.7f)},
                         {0, nxFCol()}};
  nxFloatMap& depth = *br.DepthMap();
  int sx = 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const int sy = 2;
    depth.Pixel(sx - depth.OriginX(), sy - depth.OriginY()) = 0.5f;  // drawn at z = 2
    const nxFCol id = nxTriangleIdColour(c.id);
    float* t = nxTripleAt(br.SampleBuffer(), sx, sy, 1);
    t[0] = id.r, t[1] = id.g, t[2] = id.b;
    ASSERT_EQ(br.TraceSample(*br.State(), sx, sy), 1);
    const nxFCol got = Recorded(br, sx, sy, 0);
    EXPECT_NEAR(got.r, c.colour.r, 1e-6);
    EXPECT_NEAR(got.g, c.colour.g, 1e-6);
    EXPECT_NEAR(got.b, c.colour.b, 1e-6);
    ++sx;
  }
}

TEST_F(BucketFixture, ALensRayMeetsThePinholeRaysPointAtTheFocusDistance) {
  // The square lies at z = 5: focused there, every lens position sees the same point of it;
  // focused nearer, the lens moves the point.
  nxFImage pos;
  pos.Init(0, 0, 8, 8);
  images->AddImage(&pos, lvSurfPos, 1.0, false, false);
  settings.tracedDof = true;
  auto position = [&](double aperture, double focus, int sx, int sy) {
    view.dofRadius = aperture;
    view.focusDistance = focus;
    nxBucketRender& br = SetUpAlone(0);
    EXPECT_EQ(br.TraceSample(*br.State(), sx, sy), 1);
    return Recorded(br, sx, sy, 1);
  };
  for (const int at : {1, 3, 6}) {
    SCOPED_TRACE(at);
    const nxFCol sharp = position(0.0, 5.0, at, 7 - at);
    const nxFCol focused = position(0.5, 5.0, at, 7 - at);
    EXPECT_NEAR(focused.r, sharp.r, 1e-4);
    EXPECT_NEAR(focused.g, sharp.g, 1e-4);
    EXPECT_NEAR(focused.b, sharp.b, 1e-4);
    const nxFCol near = position(0.5, 2.0, at, 7 - at);
    EXPECT_GT(std::fabs(near.r - sharp.r) + std::fabs(near.g - sharp.g), 1e-3);
  }
}

// With the focus far off a lens ray runs beside its pinhole ray, moved by the lens offset: the
// concentric disk's image of two draws after the jitter's, free or, at the first sampling level
// 3, within the sample's column and row strata of the pattern, times the aperture.
TEST_F(BucketFixture, TheLensOffsetMapsTheSubPixelsDrawsOntoTheDisk) {
  nxFImage pos;
  pos.Init(0, 0, 8, 8);
  images->AddImage(&pos, lvSurfPos, 1.0, false, false);
  settings.tracedDof = true;
  const double A = 0.5;
  auto disk = [](double a, double b, double& radius, double& angle) {
    const double p = 2 * b - 1, q = 2 * a - 1;
    if (p != 0 && q / p >= -1 && q / p < 1) {
      radius = p, angle = M_PI / 4 * q / p;
    } else {
      radius = q, angle = M_PI / 2 - M_PI / 4 * p / q;
    }
    if (radius < 0) radius = -radius, angle += M_PI;
  };
  int stratified = 0;
  for (const int level : {1, 3}) {
    settings.firstSamplingLevel = level;
    for (const auto& at : {std::pair<int, int>{1, 2}, {5, 3}, {6, 6}, {2, 7}, {7, 0}}) {
      SCOPED_TRACE(testing::Message() << level << ": " << at.first << "," << at.second);
      const int sx = at.first, sy = at.second;
      view.dofRadius = 0.0;
      view.focusDistance = 1e9;
      nxBucketRender& pinhole = SetUpAlone(0);
      ASSERT_EQ(pinhole.TraceSample(*pinhole.State(), sx, sy), 1);
      const nxFCol sharp = Recorded(pinhole, sx, sy, 1);
      view.dofRadius = A;
      nxBucketRender& br = SetUpAlone(0);
      ASSERT_EQ(br.TraceSample(*br.State(), sx, sy), 1);
      const nxFCol moved = Recorded(br, sx, sy, 1);

      nxMersenneTwister draws;
      draws.sgenrand(nxSubPixelSeed(target.PassFrame(), br.Margin(), br.AA(), sx, sy));
      draws.genrand(), draws.genrand();  // the jitter
      double a = draws.genrand() * 2.3283064365386963e-10;
      double b = draws.genrand() * 2.3283064365386963e-10;
      if (level == 3) {
        const nxSamplePattern& p = *br.SamplePattern();
        const int i = p.PatternIndex(sx, sy), r = p.StrataCountX(), q = p.StrataCountY();
        a = (p.ColumnStratum(i % r) + a) / r;
        b = (p.RowStratum(i / r) + b) / q;
        stratified += r > 1;
      }
      double radius = 0, angle = 0;
      disk(a, b, radius, angle);
      EXPECT_NEAR(moved.r - sharp.r, radius * A * std::cos(angle), 1e-4);
      EXPECT_NEAR(moved.g - sharp.g, radius * A * std::sin(angle), 1e-4);
      EXPECT_NEAR(moved.b, sharp.b, 1e-4);
    }
  }
  EXPECT_GT(stratified, 0);
}

TEST_F(BucketFixture, FastUpdateShowsOneRandomSubPixelOfEachPixel) {
  // At AA 2 a fast update shows one sub-pixel of each pixel times the exposure: its row drawn
  // once a row, its column once a pixel, from the state's generator.
  images = std::make_unique<nxFImageList>(&rgb, 2.0, true, false);
  target.images = images.get();
  nxBucketRender& br = SetUpAlone(0);
  ASSERT_EQ(br.AA(), 2);
  for (int sy = 0; sy < 8; ++sy)
    for (int sx = 0; sx < 8; ++sx) {
      const float v[9] = {0.01f * sx, 0.01f * sy, 1, 1, 1, 1, 0, 0, 0};
      br.AddSample(sx, sy, v, 0.5, false);
    }
  // A known start, so that both offsets occur in both directions.
  br.State()->context->rand->sgenrand(1);
  nxMersenneTwister draws = *br.State()->context->rand;
  br.UpdateTargetImages(true);
  int rowsAt1 = 0, columnsAt1 = 0;
  for (int y = 0; y < 4; ++y) {
    const int ry = static_cast<int>(draws.genrand() % 2);
    rowsAt1 += ry;
    for (int x = 0; x < 4; ++x) {
      const int rx = static_cast<int>(draws.genrand() % 2);
      columnsAt1 += rx;
      SCOPED_TRACE(testing::Message() << x << "," << y << " from " << rx << "," << ry);
      EXPECT_FLOAT_EQ(rgb.Pixel(x, y).r, 2 * 0.01f * (2 * x + rx));
      EXPECT_FLOAT_EQ(rgb.Pixel(x, y).g, 2 * 0.01f * (2 * y + ry));
    }
  }
  // Both offsets occur, so a fixed one would fail.
  EXPECT_GT(rowsAt1, 0);
  EXPECT_LT(rowsAt1, 4);
  EXPECT_GT(columnsAt1, 0);
  EXPECT_LT(columnsAt1, 16);
}

TEST_F(BucketFixture, APrePassUpdatesAndFetchesOnlyTheColourImage) {
  nxFImage second;
  second.Init(0, 0, 8, 8);
  second.Fill(nxFCol(7, 7, 7));
  nxBImage secondBytes;
  secondBytes.Init(0, 0, 8, 8);
  secondBytes.Fill(nxBCol{9, 9, 9});
  images = std::make_unique<nxFImageList>(&rgb, 1.0, true, false);
  images->AddImage(&second, lvAlpha, 1.0, true, false);
  byteImages = std::make_unique<nxBImageList>(&bytes, &secondBytes, nullptr, nullptr);
  target.images = images.get();
  target.byteImages = byteImages.get();
  for (const bool prePass : {false, true}) {
    SCOPED_TRACE(prePass);
    second.Fill(nxFCol(7, 7, 7));
    secondBytes.Fill(nxBCol{9, 9, 9});
    settings.inPrePass = prePass;
    nxBucketRender& br = SetUpAlone(0);
    for (int sy = 0; sy < 8; ++sy)
      for (int sx = 0; sx < 8; ++sx) {
        const float v[12] = {0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f, 1, 1, 1, 0, 0, 0};
        br.AddSample(sx, sy, v, 0.5, false);
      }
    br.UpdateTargetImages(false);
    EXPECT_NEAR(rgb.Pixel(1, 1).g, 0.5f, 1e-5);
    EXPECT_EQ(second.Pixel(1, 1).g, prePass ? 7.0f : 0.25f);
    int x0, y0, x1, y1;
    EXPECT_TRUE(br.GetDirtyPixels(&x0, &y0, &x1, &y1));
    EXPECT_NEAR(bytes.Pixel(1, 1).g, 128, 1);
    EXPECT_NEAR(secondBytes.Pixel(1, 1).g, prePass ? 9 : 64, prePass ? 0 : 1);
  }
}

TEST_F(BucketFixture, ABlockAtTheWindowsFarEdgeTakesItsNearCornersAsItsFarOnes) {
  // Far corners at or beyond the window's far edge are cut back to the near ones: a smooth block
  // there spreads its near corner's record, whatever lies beyond.
  settings.firstSamplingLevel = 2;
  settings.pixelNoiseThreshold = 1e9;
  nxBucketRender& br = SetUpAlone(0);
  nxImage& records = br.SampleRecordBuffer();
  const nxView& bv = *br.BucketView();
  const int X1 = br.AA() * bv.windowX1, Y1 = br.AA() * bv.windowY1;
  auto put = [&](int sx, int sy, float red, double depth) {
    if (sx - records.OriginX() >= records.Width() || sy - records.OriginY() >= records.Height())
      return;
    float* r = reinterpret_cast<float*>(
        records.PixelAddress(sx - records.OriginX(), sy - records.OriginY()));
    const float v[9] = {red, 0, 0, 1, 1, 1, 0, 0, 0};
    std::copy(v, v + 9, r);
    std::memcpy(r + 9, &depth, sizeof depth);
  };
  const int x = X1 - 2, y = Y1 - 2;
  put(x, y, 0.7f, 0.25);
  put(X1, y, 0.1f, 0.9), put(x, Y1, 0.1f, 0.9), put(X1, Y1, 0.1f, 0.9);
  ASSERT_EQ(br.RefineBlock(*br.State(), x, y, 2, false, false), 1);
  for (const auto& at : {std::pair<int, int>{x + 1, y + 1}, {x, y + 1}, {x + 1, y}}) {
    SCOPED_TRACE(testing::Message() << at.first << "," << at.second);
    EXPECT_NEAR(Stored(br, at.first, at.second, 0).r, 0.7f, 1e-6);
  }
}

TEST_F(BucketFixture, EachSubPixelSamplesTheShutterAtItsOwnTime) {
  // With the shutter sampled per sub-pixel, the time is (u + i) / N for the sub-pixel's third
  // draw u and its index i among the pattern's N samples (else mid-shutter): the camera moves
  // one unit across x over the shutter, so the point it sees moves by the time.
  nxFImage pos;
  pos.Init(0, 0, 8, 8);
  images->AddImage(&pos, lvSurfPos, 1.0, false, false);
  nxView open, closed;
  open.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 8, 8, 1.0, 1.0, false,
            kProjectionPerspective);
  closed.Init(nxVector(1, 0, 0), nxRotation(0, 0, 0, 4), 8, 8, 1.0, 1.0, false,
              kProjectionPerspective);
  view.SetT0(open);
  view.SetT1(closed);
  auto seen = [&](bool perSubPixel, int sx, int sy) {
    settings.timePerSubPixel = perSubPixel;
    nxBucketRender& br = SetUpAlone(0);
    EXPECT_EQ(br.TraceSample(*br.State(), sx, sy), 1);
    return Recorded(br, sx, sy, 1);
  };
  std::set<int> indices;
  for (const auto& at : {std::pair<int, int>{0, 0}, {1, 0}, {0, 1}, {3, 5}, {6, 7}}) {
    const int sx = at.first, sy = at.second;
    SCOPED_TRACE(testing::Message() << sx << "," << sy);
    const nxFCol mid = seen(false, sx, sy);
    const nxFCol own = seen(true, sx, sy);
    nxBucketRender& br = *buckets[0];
    nxMersenneTwister draws;
    draws.sgenrand(nxSubPixelSeed(target.PassFrame(), br.Margin(), br.AA(), sx, sy));
    draws.genrand(), draws.genrand();  // the jitter
    const double u = draws.genrand() * 2.3283064365386963e-10;
    const int i = br.SamplePattern()->PatternIndex(sx, sy);
    indices.insert(i);
    const double t = (u + i) / br.SamplePattern()->N();
    EXPECT_NEAR(own.r - mid.r, t - 0.5, 1e-4);
    EXPECT_NEAR(own.g, mid.g, 1e-4);
  }
  EXPECT_GT(indices.size(), 1u);
  view.DeleteTimeViews();
}

namespace {

// A haze of one sample of the given opacity that lights whatever ray it is asked about.
class HazeAtmos : public nxAtmosShader {
 public:
  explicit HazeAtmos(nxFCol opacity = nxFCol(0.5f, 0.5f, 0.5f)) : opacity_(opacity) {}
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void* data) override {
    integrator.AddSample(this, (state.Eye + state.P) * 0.5);
    return data;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    sample.opacity = opacity_;
    sample.direct = nxFCol(0.05f, 0.1f, 0.2f);
  }

 private:
  nxFCol opacity_;
};

}  // namespace

// A camera ray that meets nothing shows the atmosphere along it unless the rasterised pass drew
// there (and shaded the atmosphere in front of what it drew), or, with "atmosphere_on_background"
// off, unless no alpha was recorded there.
TEST_F(BucketFixture, ACameraRayThatMeetsNothingShowsTheAtmosphereAsItsFlagSays) {
  static HazeAtmos haze;  // outlives the fixture's scene, whose list lets go of it
  ASSERT_TRUE(scene.AtmosList()->Add(&haze, nxSceneGroupAffector()));
  nxFImage alpha;
  alpha.Init(0, 0, 8, 8);
  images->AddImage(&alpha, lvAlpha, 1.0, false, false);
  settings.farClip = 3.0;  // every ray ends before the square at z = 5
  struct Case {
    bool afterRasterising, suppression, onBackground;
    float depth, alpha;
    bool shown;
  };
  const Case kCases[] = {
      {false, false, true, 0.0f, 0.0f, true},
      {true, true, true, 0.5f, 0.0f, true},  // left to this pass
      {true, false, true, 0.5f, 0.0f, false},
      {true, false, true, 0.0f, 0.0f, true},  // nothing drawn here: the sky's atmosphere
      {false, false, false, 0.0f, 0.0f, false},
      {false, false, false, 0.0f, 5e-7f, false},
      {false, false, false, 0.0f, 1e-6f, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.afterRasterising << c.suppression << c.onBackground << " "
                                    << c.depth << " " << c.alpha);
    settings.rayTracedAfterRasterising = c.afterRasterising;
    settings.cameraAtmosphereSuppression = c.suppression;
    settings.atmosphereOnBackground = c.onBackground;
    nxBucketRender& br = SetUpAlone(0);
    nxFloatMap& depth = *br.DepthMap();
    depth.Pixel(3 - depth.OriginX(), 4 - depth.OriginY()) = c.depth;
    nxTripleAt(br.SampleBuffer(), 3, 4, 1)[0] = c.alpha;
    ASSERT_EQ(br.TraceSample(*br.State(), 3, 4), 1);
    const nxFCol seen = Recorded(br, 3, 4, 0);
    EXPECT_EQ(seen.b > 0.0f, c.shown) << seen.b;
  }
}

TEST_F(BucketFixture, APrePassBlockTracesOnePixelJitteredByTheTableAndItsDraws) {
  // A block's ray goes through x = X + (0.5 T + 0.5 u1) w, y = Y + (0.5 T' + 0.5 u2) h, for the
  // block's corner (X, Y), table entries T, T' of its row and column and the block's own two
  // draws; every sub-pixel of the pixel it meets takes the colour in front of what it held.
  std::vector<float> table(16384, 0.0f);
  settings.jitterTable = table.data();
  int lit = 0;
  for (const float entry : {0.9f, 0.3f, 0.6f}) {
    for (const double size : {4.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << entry << " " << size);
      nxBucketRender& br = SetUpAlone(0);
      const nxRenderWindow frame = target.PassFrame();
      const int m = br.Margin(), aa = br.AA();
      // Only the entries of the block's row and column (both m here) hold the value.
      std::fill(table.begin(), table.end(), 0.05f);
      table[static_cast<size_t>(m - frame.y0)] = table[static_cast<size_t>(m - frame.x0)] = entry;
      nxMersenneTwister draws;
      draws.sgenrand(nxPrePassPixelSeed(frame, m, 0, 0));
      const double u1 = draws.genrand() * 2.3283064365386963e-10;
      const double u2 = draws.genrand() * 2.3283064365386963e-10;
      const int fx = static_cast<int>(std::floor((0.5 * entry + 0.5 * u1) * size));
      const int fy = static_cast<int>(std::floor((0.5 * entry + 0.5 * u2) * size));
      ASSERT_EQ(br.TraceCurrentPixel(*br.State(), size, size), 1);
      for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px)
          for (int c = 0; c < aa * aa; ++c) {
            const int sx = px * aa + c % aa, sy = py * aa + c / aa;
            const bool hit = px == fx && py == fy;
            lit += hit;
            EXPECT_NEAR(Stored(br, sx, sy, 0).g, hit ? 0.25f : 0.0f, 1e-6)
                << px << "," << py << " sub-pixel " << c;
          }
    }
  }
  EXPECT_EQ(lit, 6 * 4);
}

// Across, a block takes the table entry of its row; down, that of its column. A bucket over the
// whole frame traces the lattice's 4 x 4 blocks of 2 pixels; the entries of rows and columns 0
// and 2 are high, of 4 and 6 low, so the blocks off the diagonal take a different entry across
// than down.
TEST_F(BucketFixture, APrePassBlockTakesItsRowsEntryAcrossAndItsColumnsEntryDown) {
  target.grid.width = target.grid.height = 8;
  target.grid.across = target.grid.down = 1;
  settings.inPrePass = true;
  settings.prePassBlockWidth = settings.prePassBlockHeight = 2.0;
  nxBucketRender& br = SetUpAlone(0);
  const nxRenderWindow frame = target.PassFrame();
  const int m = br.Margin(), aa = br.AA();
  std::vector<float> table(16384, 0.5f);
  for (const int at : {0, 2}) table[static_cast<size_t>(m + at - frame.x0)] = 0.95f;
  for (const int at : {4, 6}) table[static_cast<size_t>(m + at - frame.x0)] = 0.05f;
  ASSERT_EQ(frame.x0, frame.y0);
  settings.jitterTable = table.data();
  int steps = 0;
  while (br.RenderMore() == 1) ASSERT_LT(++steps, 1000);
  std::set<std::pair<int, int>> expected;
  // The blocks start at the frame's far corner with the margin and step back by their size.
  for (int by = frame.y1 + m - 2; by >= frame.y0 - m; by -= 2)
    for (int bx = frame.x1 + m - 2; bx >= frame.x0 - m; bx -= 2) {
      nxMersenneTwister draws;
      draws.sgenrand(nxPrePassPixelSeed(frame, m, bx, by));
      const double u1 = draws.genrand() * 2.3283064365386963e-10;
      const double u2 = draws.genrand() * 2.3283064365386963e-10;
      const double jx = 0.5 * table[static_cast<size_t>(m + by - frame.y0)] + 0.5 * u1;
      const double jy = 0.5 * table[static_cast<size_t>(m + bx - frame.x0)] + 0.5 * u2;
      expected.insert({static_cast<int>(std::floor(bx + 2.0 * jx)),
                       static_cast<int>(std::floor(by + 2.0 * jy))});
    }
  ASSERT_EQ(expected.size(), 16u);
  std::set<std::pair<int, int>> lit;
  for (int py = 0; py < 8; ++py)
    for (int px = 0; px < 8; ++px)
      if (Stored(br, px * aa, py * aa, 0).g > 0.0f) lit.insert({px, py});
  EXPECT_EQ(lit, expected);
}

// A block's colour lies in front of what its pixel held: the held triple is seen through what the
// block's ray passed, here a haze of opacity (0.5, 0.25, 0) and no surface. A spectral render
// converts the transmittance from the ray's three wavelengths as it does the colour.
TEST_F(BucketFixture, APrePassBlockSeesWhatItsPixelHeldThroughItsRaysTransmittance) {
  // Its opacity differs in the three channels; it outlives the fixture's scene, whose list lets go
  // of it.
  static HazeAtmos haze(nxFCol(0.5f, 0.25f, 0.0f));
  ASSERT_TRUE(scene.AtmosList()->Add(&haze, nxSceneGroupAffector()));
  settings.farClip = 3.0;  // every ray ends before the square at z = 5
  const nxFCol held(0.2f, 0.4f, 0.8f), transmitted(0.5f, 0.75f, 1.0f);
  for (const bool spectral : {false, true}) {
    SCOPED_TRACE(spectral);
    nxFCol seen[2], through = transmitted;
    for (int run = 0; run < 2; ++run) {
      nxColourConvert::gProjectSettings.spectral = spectral;
      nxBucketRender& br = SetUpAlone(0);
      const int aa = br.AA();
      for (int c = 0; c < aa * aa; ++c) {
        float* t = nxTripleAt(br.SampleBuffer(), c % aa, c / aa, 0);
        for (int k = 0; k < 3; ++k) t[k] = run ? held[k] : 0.0f;
      }
      // A block of one pixel at the frame's corner: its ray meets pixel (0, 0).
      const int ok = br.TraceCurrentPixel(*br.State(), 1.0, 1.0);
      nxColourConvert::gProjectSettings.spectral = false;
      ASSERT_EQ(ok, 1);
      if (spectral) through = nxSpectralToRgb(transmitted, br.State()->ThreadSlot().wavelengths);
      for (int c = 0; c < aa * aa; ++c) {
        const nxFCol got = Stored(br, c % aa, c / aa, 0);
        if (c == 0) seen[run] = got;
        EXPECT_EQ(got, seen[run]) << "sub-pixel " << c;
      }
    }
    if (spectral) {
      EXPECT_NE(through, transmitted);
    }
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(seen[1][k] - seen[0][k], through[k] * held[k], 1e-6) << k;
    EXPECT_GT(seen[0].b, 0.0f);  // the haze's own colour
  }
}

TEST_F(BucketFixture, ASpectralRenderConvertsEachSampleFromItsThreeWavelengths) {
  nxBucketRender& plain = SetUpAlone(0);
  ASSERT_EQ(plain.TraceSample(*plain.State(), 3, 4), 1);
  const nxFCol traced = Stored(plain, 3, 4, 0);
  nxColourConvert::gProjectSettings.spectral = true;
  nxBucketRender& br = SetUpAlone(0);
  const int ok = br.TraceSample(*br.State(), 3, 4);
  nxColourConvert::gProjectSettings.spectral = false;
  ASSERT_EQ(ok, 1);
  const nxFCol expected = nxSpectralToRgb(traced, br.State()->ThreadSlot().wavelengths);
  const nxFCol got = Stored(br, 3, 4, 0);
  EXPECT_NE(expected, traced);
  EXPECT_NEAR(got.r, expected.r, 1e-6);
  EXPECT_NEAR(got.g, expected.g, 1e-6);
  EXPECT_NEAR(got.b, expected.b, 1e-6);
}
