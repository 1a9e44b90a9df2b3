// Tests of the bucket renderer on an 8 x 8 target at AA 2: set-up and margins, whole renders
// without and with worker threads through the render's queue, injected failures and the waits.
#include "nxlib/render/bucket_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "nxlib/raytrace/irradiance_cache.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/render/sample_pattern.h"

using nxbuckettest::BucketFixture;
using nxrendertest::Capture;
using nxrendertest::Count;

// Each bucket renderer makes its own busy flag, cleared, and keeps it through its restarts
// and releases until it goes.
TEST(BucketRenderBusyFlag, EachBucketRendererOwnsOneClearedFlagForItsLife) {
  nxBucketRender a, b;
  nxBusyFlag* flag = &a.BusyFlag();
  EXPECT_NE(flag, &b.BusyFlag());
  EXPECT_TRUE(a.BusyFlag().TrySet());
  EXPECT_TRUE(b.BusyFlag().TrySet()) << "one renderer's claim is not another's";
  a.Restart(nullptr, nullptr, nullptr);
  a.Cleanup();
  EXPECT_EQ(&a.BusyFlag(), flag);
  EXPECT_FALSE(a.BusyFlag().TrySet());
  a.BusyFlag().Clear();
  EXPECT_TRUE(a.BusyFlag().TrySet());
}

TEST_F(BucketFixture, MarginFollowsFilterBloomAndPostBlur) {
  struct Case {
    const char* name;
    int filter;
    bool bloom;
    bool postBlur;
    double aperture;
    int margin;
  };
  settings.firstSamplingLevel = 3;  // every sub-pixel traced: no sampling pads
  nxRenderFilterTables bloomTables;
  bloomTables.Build(0, 2, 2, true);
  for (const Case& c :
       {Case{"box", 0, false, false, 0.0, 0}, Case{"tent", 1, false, false, 0.0, 1},
        Case{"filter 2", 2, false, false, 0.0, 1}, Case{"cubic B-spline", 3, false, false, 0.0, 2},
        Case{"filter 4", 4, false, false, 0.0, 2}, Case{"filter 5", 5, false, false, 0.0, 2},
        Case{"unknown shape", 9, false, false, 0.0, 2}, Case{"bloom", 0, true, false, 0.0, 5},
        Case{"post blur", 1, false, true, 0.5, 10},
        Case{"post blur without aperture", 1, false, true, 0.0, 1}}) {
    SCOPED_TRACE(c.name);
    settings.pixelFilter = c.filter;
    settings.bloom = c.bloom;
    settings.kernels = c.bloom ? &bloomTables : &tables;
    settings.postBlurDof = c.postBlur;
    view.dofRadius = c.aperture;
    nxBucketRender& br = SetUpAlone(3);
    EXPECT_EQ(br.Margin(), c.margin);
    // The window is the bucket plus margin, not clipped to the image.
    const nxView& bv = *br.BucketView();
    EXPECT_EQ(bv.windowX0, 4 - c.margin);
    EXPECT_EQ(bv.windowY0, 4 - c.margin);
    EXPECT_EQ(bv.windowX1, 8 + c.margin);
    EXPECT_EQ(bv.windowY1, 8 + c.margin);
    EXPECT_EQ(br.SampleBuffer().Width(), 2 * (4 + 2 * c.margin));
    EXPECT_EQ(br.SampleBuffer().OriginX(), 2 * (4 - c.margin));
    EXPECT_EQ(br.SampleRecordBuffer().Channels(), 3 + 9);
    EXPECT_EQ(br.PostBlurBuffer().HasPixels(), c.postBlur);
    EXPECT_EQ(br.PixelBuffer().HasPixels(), c.bloom);
    ASSERT_NE(br.SamplePattern(), nullptr);
    EXPECT_EQ(br.SamplePattern()->R(), 2);
    ASSERT_NE(br.RenderTriStore(), nullptr);
    // One square: the whole bucket in sub-pixels rounded up to a power of two.
    ASSERT_EQ(br.SubregionStack().Count(), 1);
    int size = 1;
    while (size < 2 * (4 + 2 * c.margin)) size *= 2;
    EXPECT_EQ(br.SubregionStack().Top().size, size);
    EXPECT_EQ(br.PostBlurStack().Count(), c.postBlur ? 1 : 0);
  }
}

TEST_F(BucketFixture, PostBlurSquareLeavesRoomForTheRobustFirstBlocks) {
  // The square covers the window in sub-pixels plus the robust sampler's room: 8 x the first
  // sample spacing (32, 16, 8, 4, 2, 1 for levels -2 to 3) less 8, or 504 at other levels.
  struct Case {
    int level;
    int extra;
  };
  settings.postBlurDof = true;
  settings.robust = true;
  // Rasterised only: no sampling pads, so the window is the bucket and its margin.
  settings.rayTracedOnly = false;
  settings.rayTracedAfterRasterising = false;
  view.dofRadius = 0.5;
  for (const Case& c : {Case{3, 0}, Case{2, 8}, Case{1, 24}, Case{0, 56}, Case{-1, 120},
                        Case{-2, 248}, Case{4, 504}, Case{-3, 504}}) {
    SCOPED_TRACE(c.level);
    settings.firstSamplingLevel = c.level;
    nxBucketRender& br = SetUpAlone(3);
    ASSERT_EQ(br.Margin(), 10);
    const nxView& bv = *br.BucketView();
    const int u = 2 * std::max(bv.windowX1 - bv.windowX0, bv.windowY1 - bv.windowY0) + c.extra;
    int size = 1;
    while (size < u) size *= 2;
    ASSERT_EQ(br.PostBlurStack().Count(), 1);
    EXPECT_EQ(br.PostBlurStack().Top().x, 2 * bv.windowX0);
    EXPECT_EQ(br.PostBlurStack().Top().y, 2 * bv.windowY0);
    EXPECT_EQ(br.PostBlurStack().Top().size, size);
  }
}

TEST_F(BucketFixture, EdgeBucketIsCutToTheWorkingView) {
  target.grid.width = target.grid.height = 5;
  nxBucketRender& br = SetUpAlone(3);  // origin (5, 5) of a 2 x 2 grid of 5-pixel buckets
  // A pixel of sampling pad before it, so that its first-sampling blocks of 4 sub-pixels start
  // on the frame's multiples of 4; none beyond the frame.
  EXPECT_EQ(br.BucketView()->windowX0, 4);
  EXPECT_EQ(br.BucketView()->windowX1, 8);
  EXPECT_EQ(br.BucketView()->windowY1, 8);
}

// The bucket keeps whether its view's shutter ends project alike, as the view of that bucket
// answers it: a camera moving across the shutter is no still one.
TEST_F(BucketFixture, BucketViewKeepsWhetherItsShutterIsStill) {
  nxView moved = view;
  moved.Init(nxVector(1, 0, 0), nxRotation(0, 0, 0, 4), 8, 8, 1.0, 1.0, false,
             kProjectionPerspective);
  struct Case {
    bool timeViews, moving;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.timeViews << c.moving);
    view.DeleteTimeViews();
    if (c.timeViews) {
      view.SetT0(view);
      view.SetT1(c.moving ? moved : view);
    }
    nxBucketRender& br = SetUpAlone(0);
    EXPECT_EQ(br.BucketViewStill(), !c.moving);
    EXPECT_EQ(br.BucketViewStill(), br.BucketView()->StillShutter());
    buckets.clear();
  }
}

TEST_F(BucketFixture, NegativeBucketIndexSetsUpNothing) {
  MakeBuckets(0);
  nxBucketRender& br = *buckets[0];
  nxRenderTask t = Bucket(0);
  t.bucketIndex = -1;
  br.HoldTask(t);
  EXPECT_EQ(br.SetUpBucket(), 1);
  EXPECT_EQ(br.BucketView(), nullptr);
  EXPECT_FALSE(br.SampleBuffer().HasPixels());
}

TEST_F(BucketFixture, TargetWithoutFloatImagesRunsItsPassesWithoutBuffers) {
  target.images = nullptr;
  MakeBuckets(0);
  QueueAll();
  EXPECT_EQ(RunPass(0), nxRenderPassStep::kPassEnded);
  const nxBucketRender& br = *buckets[0];
  EXPECT_EQ(const_cast<nxBucketRender&>(br).SampleBuffer().HasPixels(), false);
  EXPECT_EQ(br.DepthMap(), nullptr);
  EXPECT_EQ(callback.finished.size(), 4u);
  EXPECT_EQ(shader.calls.load(), 0);  // nothing traced without images to hold samples
}

TEST_F(BucketFixture, WholeRenderWritesEveryPixelOnceWithAndWithoutWorkers) {
  std::vector<unsigned char> first;
  for (int workers : {0, 1, 2}) {
    SCOPED_TRACE(workers);
    rgb.Fill(nxFCol());
    bytes.Fill(nxBCol{0, 0, 0});
    callback.finished.clear();
    callback.fetchRequests = 0;
    MakeBuckets(workers);
    QueueAll();
    EXPECT_EQ(RunPass(workers), nxRenderPassStep::kPassEnded);
    std::vector<int> finished = callback.finished;
    std::sort(finished.begin(), finished.end());
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(callback.bucketCount, 4);
    EXPECT_EQ(callback.fetchRequests, workers == 0 ? 4 : 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const nxFCol c = rgb.Pixel(x, y);
        ASSERT_NEAR(c.r, 0.5f, 1e-6) << x << "," << y;
        ASSERT_NEAR(c.g, 0.25f, 1e-6);
        ASSERT_NEAR(c.b, 1.0f, 1e-6);
        ASSERT_EQ(bytes.Pixel(x, y).b, 255);
      }
    nxGetDirtyPixels(queue, target, callback.rand, nullptr, nullptr, nullptr, nullptr);
    std::vector<unsigned char> now(bytes.Pixels(), bytes.Pixels() + bytes.ByteCount());
    if (first.empty())
      first = now;
    else
      EXPECT_EQ(now, first);
  }
}

TEST_F(BucketFixture, UniformBucketTracesOnlyItsFirstSamplingCorners) {
  // The sample-rate image tells traced sub-pixels (10) from filled ones (0).
  nxFImage rate;
  rate.Init(0, 0, 8, 8);
  rate.Fill(nxFCol());
  images->AddImage(&rate, lvSampleRate, 1.0, false, false);
  MakeBuckets(0);
  queue.QueueBucket(Bucket(0));
  EXPECT_EQ(RunPass(0), nxRenderPassStep::kPassEnded);
  // Level 1 spaces first samples 4 sub-pixels apart: the 8-sub-pixel square is split once and
  // only the quarters' top-left sub-pixels are traced; the box filter averages each with three
  // filled ones.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool traced = x % 2 == 0 && y % 2 == 0;
      EXPECT_FLOAT_EQ(rate.Pixel(x, y).r, traced ? 2.5f : 0.0f) << x << "," << y;
      EXPECT_NEAR(rgb.Pixel(x, y).g, 0.25f, 1e-6);
    }
  settings.firstSamplingLevel = 3;  // every sub-pixel traced
  MakeBuckets(0);
  queue.QueueBucket(Bucket(0));
  nxGetDirtyPixels(queue, target, callback.rand, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(RunPass(0), nxRenderPassStep::kPassEnded);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_FLOAT_EQ(rate.Pixel(x, y).r, 10.0f);
}

TEST_F(BucketFixture, WithoutWorkersAnEmptyQueueEndsThePassOnItsFirstStep) {
  MakeBuckets(0);
  buckets[0]->RenderStep(0.0);
  EXPECT_TRUE(queue.TakeSignal());
  EXPECT_EQ(queue.Outstanding(), 0);
}

TEST_F(BucketFixture, APauseOnlyStepAsksForNoTask) {
  MakeBuckets(0);
  QueueAll();
  buckets[0]->RequestPause();
  EXPECT_EQ(buckets[0]->RenderStep(0.0), 1);
  EXPECT_FALSE(queue.TakeSignal());
  EXPECT_FALSE(buckets[0]->HoldsTask());
}

TEST_F(BucketFixture, NoFinishedBucketCallInThePrePass) {
  settings.inPrePass = true;
  settings.prePassBlockWidth = settings.prePassBlockHeight = 2.0;
  MakeBuckets(0);
  QueueAll();
  EXPECT_EQ(RunPass(0), nxRenderPassStep::kPassEnded);
  EXPECT_TRUE(callback.finished.empty());
  // One traced block of 2 x 2 pixels per block of the 4 x 4 buckets.
  EXPECT_EQ(shader.calls.load(), 16);
}

TEST_F(BucketFixture, OnlyABucketTaskCountsAsWorkingOnABucket) {
  MakeBuckets(0);
  nxBucketRender& br = *buckets[0];
  EXPECT_FALSE(nxBucketRenderWorkingOnBucket(nullptr));
  EXPECT_FALSE(nxBucketRenderWorkingOnBucket(&br));
  nxRenderTask custom;
  custom.kind = nxRenderTask::kCustom;
  custom.function = [](nxRenderState&) { return true; };
  br.HoldTask(custom);
  EXPECT_FALSE(nxBucketRenderWorkingOnBucket(&br));
  br.DropTask();
  br.HoldTask(Bucket(0));
  EXPECT_TRUE(nxBucketRenderWorkingOnBucket(&br));
  br.DropTask();
  EXPECT_FALSE(nxBucketRenderWorkingOnBucket(&br));
}

TEST_F(BucketFixture, PrePassBlocksDrawTheSameWhateverTheWorkerTracedBefore) {
  // Records where each pre-pass block's jittered ray meets the square.
  struct Recorder : nxbuckettest::EmitShader {
    Recorder() : EmitShader(nxFCol(1, 1, 1)) {}
    bool Shade(nxShadingInterface& si) override {
      if (si.doCo()) points.push_back({si.P().x, si.P().y});
      return EmitShader::Shade(si);
    }
    std::vector<std::pair<double, double>> points;
  } recorder;
  nxScene& group = *scene.GetPGroup(static_cast<int32_t>(scene.NumGroups()))->scene;
  ASSERT_EQ(group.NumMaterials(), 1u);
  group.GetPMaterial(1)->surfaceShader = &recorder;
  settings.inPrePass = true;
  settings.prePassBlockWidth = settings.prePassBlockHeight = 2.0;
  std::vector<std::pair<double, double>> first;
  for (int run = 0; run < 2; ++run) {
    // The second run's worker has drawn other numbers before, as another worker would have.
    for (int i = 0; i < 7 * run; ++i) state->context->rand->genrand();
    recorder.points.clear();
    MakeBuckets(0);
    QueueAll();
    ASSERT_EQ(RunPass(0), nxRenderPassStep::kPassEnded);
    ASSERT_EQ(recorder.points.size(), 16u);
    std::sort(recorder.points.begin(), recorder.points.end());
    if (run == 0) first = recorder.points;
  }
  EXPECT_EQ(recorder.points, first);
  // Jittered within their blocks, not all at one spot.
  EXPECT_NE(first.front(), first.back());
}

// The pre pass's blocks lie on one lattice over the frame and its margin, each traced by the one
// bucket it starts in: the caches they fill are the same in any bucket cut. Blocks of 3 pixels
// divide neither the buckets nor the frame, and the tent filter's margin of 1 overlaps the
// buckets' windows.
TEST_F(BucketFixture, PrePassBlocksAreTheSameInAnyBucketCut) {
  struct Recorder : nxbuckettest::EmitShader {
    Recorder() : EmitShader(nxFCol(1, 1, 1)) {}
    bool Shade(nxShadingInterface& si) override {
      if (si.doCo()) points.push_back({si.P().x, si.P().y});
      return EmitShader::Shade(si);
    }
    std::vector<std::pair<double, double>> points;
  } recorder;
  nxScene& group = *scene.GetPGroup(static_cast<int32_t>(scene.NumGroups()))->scene;
  ASSERT_EQ(group.NumMaterials(), 1u);
  group.GetPMaterial(1)->surfaceShader = &recorder;
  settings.inPrePass = true;
  settings.pixelFilter = 1;
  settings.prePassBlockWidth = settings.prePassBlockHeight = 3.0;
  struct Cut {
    int width, height, across, down;
  };
  std::vector<std::pair<double, double>> whole;
  for (const Cut c : {Cut{8, 8, 1, 1}, Cut{4, 4, 2, 2}, Cut{5, 3, 2, 3}, Cut{2, 8, 4, 1}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    target.grid.width = c.width, target.grid.height = c.height;
    target.grid.across = c.across, target.grid.down = c.down;
    recorder.points.clear();
    MakeBuckets(0);
    QueueAll();
    ASSERT_EQ(RunPass(0), nxRenderPassStep::kPassEnded);
    std::sort(recorder.points.begin(), recorder.points.end());
    if (whole.empty()) {
      whole = recorder.points;
      // Over the frame of 8 and its margin of 1 on each side: blocks start at 6, 3 and 0.
      EXPECT_EQ(whole.size(), 9u);
    }
    EXPECT_EQ(recorder.points, whole);
  }
}

// The queue may cut the pre pass's last buckets into pieces for idle workers: the cache the
// blocks fill is the same whichever pieces were cut, in which order they were traced and by
// which worker. Each block stores a sample whose value is one of its draws, near enough to its
// neighbours' to merge with them.
TEST_F(BucketFixture, PrePassCacheIsTheSameForWholeBucketsAndPiecesInAnyOrderOnAnyWorker) {
  struct CacheFiller : nxbuckettest::EmitShader {
    CacheFiller() : EmitShader(nxFCol(1, 1, 1)) {}
    bool Shade(nxShadingInterface& si) override {
      if (si.doCo()) {
        nxMersenneTwister& draws = *si.RenderState()->context->rand;
        const float v = static_cast<float>(draws.genrand() * (1.0 / 4294967296.0));
        cache->AddSample(si.P(), si.P() - nxVector(0, 0, 1), nxVector(0, 0, -1), nxFCol(v, 1, 1),
                         0.3, 0.0);
      }
      return EmitShader::Shade(si);
    }
    nxIrradianceCache* cache = nullptr;
  } filler;
  nxScene& group = *scene.GetPGroup(static_cast<int32_t>(scene.NumGroups()))->scene;
  ASSERT_EQ(group.NumMaterials(), 1u);
  group.GetPMaterial(1)->surfaceShader = &filler;
  // Large enough for the queue to cut: buckets of 64 on a frame of 128.
  const int size = 128;
  view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), size, size, 1.0, 1.0, false,
            kProjectionPerspective);
  rgb.Init(0, 0, size, size);
  rgb.Fill(nxFCol());
  bytes.Init(0, 0, size, size);
  bytes.Fill(nxBCol{0, 0, 0});
  target.grid.width = target.grid.height = 64;
  target.grid.across = target.grid.down = 2;
  settings.inPrePass = true;
  settings.pixelFilter = 1;
  settings.prePassBlockWidth = settings.prePassBlockHeight = 3.0;

  // What the cache holds: its samples in byte order, and look-ups over the square.
  struct Filled {
    std::vector<std::vector<unsigned char>> samples;
    std::vector<float> lookups;
    int tasks = 0;
  };
  const auto fill = [&](int workers, const std::vector<nxRenderTask>& tasks) {
    nxIrradianceCache cache;
    cache.Init(nullptr, nxVector(-100, -100, -100), nxVector(200, 200, 200), false, true, 1.0f);
    filler.cache = &cache;
    MakeBuckets(workers);
    for (const nxRenderTask& t : tasks) queue.QueueBucket(t);
    EXPECT_EQ(RunPass(workers), nxRenderPassStep::kPassEnded);
    Filled f;
    f.tasks = queue.Completed();
    for (const nxIrradianceSample& s : cache.AllSamples()) {
      const auto* b = reinterpret_cast<const unsigned char*>(&s);
      f.samples.emplace_back(b, b + sizeof s);
    }
    std::sort(f.samples.begin(), f.samples.end());
    for (double y = -4.0; y <= 4.0; y += 0.37)
      for (double x = -4.0; x <= 4.0; x += 0.37) {
        float w = 0.0f;
        const nxFCol c = cache.Lookup(nxVector(x, y, 5), nxVector(), nullptr, false, w);
        f.lookups.insert(f.lookups.end(), {c.r, c.g, c.b, w});
      }
    return f;
  };
  std::vector<nxRenderTask> whole;
  for (const nxBucketOrigin& o : nxBucketQueueOrder(target.grid, 0, 0)) {
    whole.push_back(Bucket(o.index));
    whole.back().width = whole.back().height = 64;
  }
  const Filled reference = fill(0, whole);
  // Over the frame of 128 and its margin of 1 on each side: 43 x 43 blocks.
  ASSERT_EQ(reference.samples.size(), 43u * 43u);

  // Each bucket cut by hand into unequal pieces, queued last piece first.
  std::vector<nxRenderTask> pieces;
  for (const nxRenderTask& b : whole)
    for (const auto& r : {std::array<int, 4>{40, 17, 24, 47}, std::array<int, 4>{0, 17, 40, 47},
                          std::array<int, 4>{21, 0, 43, 17}, std::array<int, 4>{0, 0, 21, 17}}) {
      nxRenderTask p = b;
      p.x += r[0], p.y += r[1], p.width = r[2], p.height = r[3];
      p.share = 0.25;
      pieces.push_back(p);
    }
  std::reverse(pieces.begin(), pieces.end());
  struct Case {
    const char* name;
    int workers;
    bool byHand;
  };
  for (const Case& c :
       {Case{"pieces by hand, no workers", 0, true}, Case{"pieces by hand, three workers", 3, true},
        Case{"cut by the queue, four workers", 4, false},
        Case{"cut by the queue again, four workers", 4, false}}) {
    SCOPED_TRACE(c.name);
    std::vector<nxRenderTask> tasks = c.byHand ? pieces : whole;
    for (nxRenderTask& t : tasks) t.splittable = c.byHand ? 0 : 1;
    const Filled f = fill(c.workers, tasks);
    EXPECT_GT(f.tasks, 4) << "no bucket was cut";
    // Compared whole, reported by the first difference: the records are bytes.
    ASSERT_EQ(f.samples.size(), reference.samples.size());
    const auto sample =
        std::mismatch(f.samples.begin(), f.samples.end(), reference.samples.begin());
    EXPECT_TRUE(sample.first == f.samples.end())
        << "sample " << (sample.first - f.samples.begin()) << " in byte order differs";
    ASSERT_EQ(f.lookups.size(), reference.lookups.size());
    const auto lookup =
        std::mismatch(f.lookups.begin(), f.lookups.end(), reference.lookups.begin());
    EXPECT_TRUE(lookup.first == f.lookups.end())
        << "look-up value " << (lookup.first - f.lookups.begin()) << " differs";
  }
  group.GetPMaterial(1)->surfaceShader = &shader;
}

TEST_F(BucketFixture, AbortBetweenStepsEndsTheWorkerWithoutFinishingTheBucket) {
  MakeBuckets(1);
  QueueAll();
  std::atomic<int> steps{0};
  buckets[0]->testBeforeStep = [&] {
    if (++steps == 3) queue.AbortRender();
  };
  EXPECT_EQ(RunPass(1), nxRenderPassStep::kFailed);
  EXPECT_TRUE(callback.finished.empty());
  EXPECT_FALSE(buckets[0]->IsRunning());
}

TEST_F(BucketFixture, InjectedFailuresAbortTheRenderWithTheirMessage) {
  struct Case {
    const char* name;
    int workers;
    int kind;  // 0 buffer allocation, 1 throwing step, 2 throwing custom task, 3 empty callable
    const char* message;
  };
  for (const Case& c : {Case{"allocation, no workers", 0, 0, kNxBucketInitBufferFailed},
                        Case{"allocation, two workers", 2, 0, kNxBucketInitBufferFailed},
                        Case{"throwing step, no workers", 0, 1, kNxBucketRenderMoreError},
                        Case{"throwing step, two workers", 2, 1, kNxBucketRenderMoreError},
                        Case{"throwing task, no workers", 0, 2, kNxBucketPrePassTaskError},
                        Case{"throwing task, one worker", 1, 2, kNxBucketPrePassTaskError},
                        Case{"empty callable, two workers", 2, 3, kNxBucketPrePassTaskError}}) {
    SCOPED_TRACE(c.name);
    MakeBuckets(c.workers);
    QueueAll();
    for (auto& br : buckets) {
      br->testFailBufferAllocation = c.kind == 0;
      if (c.kind == 1) br->testBeforeStep = [] { throw std::runtime_error("step"); };
    }
    if (c.kind == 2) queue.QueueCustomTask([](nxRenderState&) -> bool { throw 1; });
    if (c.kind == 3) queue.QueueCustomTask(nullptr);
    nxRenderPassStep result = nxRenderPassStep::kMore;
    const nxrendertest::Output o = Capture([&] { result = RunPass(c.workers); });
    EXPECT_EQ(result, nxRenderPassStep::kFailed);
    EXPECT_GE(Count(o.err, c.message), 1) << o.err;
    EXPECT_FALSE(pool.HasThreads());
    for (auto& br : buckets) EXPECT_FALSE(br->HoldsTask());
    EXPECT_EQ(queue.InProgress(), 0);
  }
}

// ---- waits

TEST_F(BucketFixture, WaitsFollowTheirStateTable) {
  MakeBuckets(1);
  nxBucketRender& br = *buckets[0];
  // Resume without a request changes nothing; an unstarted worker is idle.
  br.Resume();
  EXPECT_FALSE(br.IsPaused());
  br.WaitUntilIdle();

  // Paused and waiting for a fetch at once: released only when both end, in either order.
  for (bool resumeFirst : {true, false}) {
    SCOPED_TRACE(resumeFirst);
    std::atomic<bool> left{false};
    br.RequestPause();
    std::thread worker([&] {
      br.WaitWhilePaused();
      left = true;
    });
    while (!br.IsPaused()) std::this_thread::yield();
    br.WaitUntilIdle();
    std::thread fetcher([&] { br.WaitForFetch(); });
    while (!br.IsWaitingForFetch()) std::this_thread::yield();
    if (resumeFirst) {
      br.Resume();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_FALSE(left.load());  // the worker still waits for the fetch
      br.ReleaseFetchWait();
    } else {
      br.ReleaseFetchWait();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_FALSE(left.load());  // still paused
      br.Resume();
    }
    worker.join();
    fetcher.join();
    EXPECT_TRUE(left.load());
  }
}

TEST_F(BucketFixture, PauseDuringAFetchWaitCountsAsIdle) {
  MakeBuckets(1);
  nxBucketRender& br = *buckets[0];
  br.HoldTask(Bucket(0));
  ASSERT_EQ(br.SetUpBucket(), 1);
  std::thread fetcher([&] { br.WaitForFetch(); });
  while (!br.IsWaitingForFetch()) std::this_thread::yield();
  EXPECT_EQ(target.updateNeeded, 1);
  br.RequestPause();
  br.WaitUntilIdle();  // at once: the worker waits for the fetch
  br.ReleaseFetchWait();
  fetcher.join();
  br.Resume();
}

TEST_F(BucketFixture, EndedWorkerIsIdleAndAbortEndsBothWaits) {
  MakeBuckets(1);
  nxBucketRender& br = *buckets[0];
  br.WorkerBody();  // nothing queued: leaves its loop at once
  EXPECT_FALSE(br.IsRunning());
  br.WaitUntilIdle();
  br.RequestPause();
  std::thread worker([&] { br.WaitWhilePaused(); });
  while (!br.IsPaused()) std::this_thread::yield();
  br.Abort();
  worker.join();
  EXPECT_TRUE(br.IsAborting());
}

// A worker whose pass has no work left frees what its subdivision cache holds on its own
// thread, so the thread that joins the workers has nothing left to free.
TEST_F(BucketFixture, AWorkerOutOfWorkFreesItsSubdivisionCache) {
  setup.subdivCacheMiB = 16;
  MakeBuckets(2);
  nxBucketRender& br = *buckets[0];
  nxSubdivCache& cache = *br.State()->context->subdivCache;
  const nxTri tri{};
  nxSubdivRootRecord root;
  root.sceneTri = &tri;
  ASSERT_NE(cache.AllocateBlock(root, nullptr), nullptr);
  ASSERT_GT(cache.HeldBytes(), 0);
  br.WorkerBody();  // nothing queued
  EXPECT_EQ(cache.HeldBytes(), 0);
  EXPECT_EQ(cache.Used(), 0);
}

TEST_F(BucketFixture, PostBlurPassKeepsAUniformFrameUniformWithItsMargin) {
  settings.postBlurDof = true;
  view.dofRadius = 0.5;
  MakeBuckets(0);
  QueueAll();
  EXPECT_EQ(RunPass(0), nxRenderPassStep::kPassEnded);
  EXPECT_EQ(buckets[0]->Margin(), 10);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_NEAR(rgb.Pixel(x, y).g, 0.25f, 1e-6) << x << "," << y;
}

TEST(BucketRenderMessages, ReadAsTheUserSeesThem) {
  // The texts users and scripts match on; the constants are what the code reports.
  const std::pair<const char*, const char*> messages[] = {
      {kNxBucketRenderFromStackFailed, "nxRenderBucket::RenderMore(): RenderFromStack failed!"},
      {kNxBucketTracePixelFailed, "nxBucketRender::RenderMore(): TracePixel failed!"},
      {kNxBucketSubregionFailed, "nxBucketRender::RenderMore(): RenderSubregionFromStack failed!"},
      {kNxBucketPostBlurFailed, "nxBucketRender::RenderMore(): PostBlurSubPixelFromStack failed!"},
      {kNxBucketRasterisedPassError,
       "An unknown error occurred in nxBucketRender::RenderMore() rasterised pass"},
      {kNxBucketRayTracedPassError,
       "An unknown error occurred in nxBucketRender::RenderMore() ray-traced pass"},
      {kNxBucketPostBlurPassError,
       "An unknown error occurred in nxBucketRender::RenderMore() post blur pass"},
      {kNxBucketRenderMoreError, "An unknown error occurred in nxBucketRender::RenderMore()"},
      {kNxBucketThreadBucketError,
       "An unknown error occurred while a render thread was rendering a bucket"},
      {kNxBucketPrePassTaskError, "There was an exception while performing a pre-pass task"},
      {kNxBucketThreadError, "An unknown error occurred in a render thread"},
      {kNxBucketInitBufferFailed, "InitBucket(): unable to initialize render buffer"},
      {kNxBucketInitDepthMapFailed, "nxRender InitBucket(): unable to initialize depth map"},
      {kNxBucketPendingZero, "TraceCurrentPixel(): num pending pixels/scalines is zero!"},
      {kNxBucketCopyImageToBufferFormat,
       "nxBucketRender::CopyImageToBuffer() using an incorrectly formatted image or buffer"}};
  for (const auto& m : messages) EXPECT_STREQ(m.first, m.second);
}

namespace {

// Asked to pause the moment it takes a custom task, as when the user's pause comes just then.
class PausedAsItTakesACustomTask : public nxBucketRender {
 public:
  void HoldTask(const nxRenderTask& task) override {
    nxBucketRender::HoldTask(task);
    if (task.kind == nxRenderTask::kCustom) RequestPause();
  }
};

}  // namespace

// Buckets wait for the custom tasks handed out, so a worker must never sit paused on one: the
// other workers would wait for it in the queue, never reach their pause, and the pause, which
// waits for every worker to be idle, would never come back.
TEST_F(BucketFixture, APauseAsACustomTaskIsTakenComesBack) {
  buckets.clear();
  buckets.push_back(std::make_unique<PausedAsItTakesACustomTask>());
  buckets.push_back(std::make_unique<nxBucketRender>());
  std::vector<nxRenderTaskTaker*> takers;
  for (auto& b : buckets) {
    b->Restart(&render, &queue, &settings);
    b->SetRenderState(*state, true);
    takers.push_back(b.get());
  }
  queue.SetTakers(takers);
  queue.Reset();
  queue.SetPassStarted(true);
  std::atomic<int> ran{0};
  queue.QueueCustomTask([&](nxRenderState&) {
    ++ran;
    return true;
  });
  QueueAll();
  nxBucketRender& first = *buckets[0];
  nxBucketRender& second = *buckets[1];
  std::atomic<int> ended{0};
  std::thread a([&] {
    first.WorkerBody();
    ++ended;
  });
  while (!first.IsPaused()) std::this_thread::yield();
  std::thread b([&] {
    second.WorkerBody();
    ++ended;
  });
  // Time for the second worker to pass its own pause check and ask the queue for work.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  second.RequestPause();
  std::atomic<bool> idle{false};
  std::thread pauser([&] {
    second.WaitUntilIdle();
    first.WaitUntilIdle();
    idle = true;
  });
  for (int i = 0; i < 2000 && !idle; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(idle.load()) << "the pause did not come back";
  if (!idle) queue.AbortRender();  // ends the waits, so that the threads can be joined
  pauser.join();
  first.Resume();
  second.Resume();
  for (int i = 0; i < 200000 && ended < 2; ++i) {
    nxGetDirtyPixels(queue, target, callback.rand, nullptr, nullptr, nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  a.join();
  b.join();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_FALSE(queue.Failed());
  EXPECT_EQ(queue.BucketsCompleted(), 4);
}
