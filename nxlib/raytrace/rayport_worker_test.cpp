// Tests of the preview workers: pass lists, holds in mid-pass, block walking, sampling and fill.
#include "nxlib/raytrace/rayport_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"
#include "nxlib/raytrace/rayport_engine.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/view.h"

namespace {

struct PrefsScope {
  nxRayportPrefs saved = nxgRayportPrefs;
  ~PrefsScope() { nxgRayportPrefs = saved; }
};

std::string Describe(const std::vector<nxRayportPass>& passes) {
  std::string out;
  for (const nxRayportPass& p : passes)
    out += std::to_string(p.blockWidth) + "x" + std::to_string(p.subsamplesPerSide) + "m" +
           std::to_string(p.shadingMode) + (p.refine ? "" : "q") + (p.jitter ? "j" : "") + ":" +
           std::to_string(p.samples) + " ";
  return out;
}

TEST(RayportPasses, ListsForTheirSettings) {
  struct Case {
    const char* name;
    int levels, pixelSubsamples, mode;
    bool viewChanged, atmosphere;
    size_t count;
    const char* head;  // the passes before the accumulation passes
    int firstSamples;
    float firstBlend;
  };
  const Case kCases[] = {
      {"defaults", 1, 2, 2, false, false, 21, "8x1m2:0 4x1m2:0 2x1m2:0 1x1m2:1 1x2m2:4 ", 5,
       1.0f / 5},
      {"camera change in mode 2", 1, 2, 2, true, false, 21,
       "8x1m1q:0 4x1m2:0 2x1m2:0 1x1m2:1 1x2m2:4 ", 5, 1.0f / 5},
      {"camera change, direct, no atmosphere", 1, 2, 1, true, false, 21,
       "8x1m1:0 4x1m1:0 2x1m1:0 1x1m1:1 1x2m1:4 ", 5, 1.0f / 5},
      {"camera change, direct, atmosphere", 1, 2, 1, true, true, 21,
       "8x1m1q:0 4x1m1:0 2x1m1:0 1x1m1:1 1x2m1:4 ", 5, 1.0f / 5},
      {"no supersampling", 0, 2, 2, false, false, 20, "8x1m2:0 4x1m2:0 2x1m2:0 1x1m2:1 ", 2,
       1.0f / 2},
      {"one pixel subsample", 1, 1, 2, false, false, 20, "8x1m2:0 4x1m2:0 2x1m2:0 1x1m2:1 ", 2,
       1.0f / 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxRayportPrefs prefs;
    prefs.supersampleLevels = c.levels;
    prefs.pixelSubsamples = c.pixelSubsamples;
    nxRayportPassListInput in;
    in.tileSize = 8;
    in.shadingMode = c.mode;
    in.viewChanged = c.viewChanged;
    in.atmosphere = c.atmosphere;
    const std::vector<nxRayportPass> passes =
        nxRayportRenderThreadFunction::BuildPassList(prefs, in);
    ASSERT_EQ(passes.size(), c.count);
    const size_t head = c.count - 16;
    EXPECT_EQ(Describe(std::vector<nxRayportPass>(passes.begin(), passes.begin() + head)), c.head);
    for (size_t i = head; i < passes.size(); ++i) {
      const nxRayportPass& p = passes[i];
      EXPECT_EQ(p.index, static_cast<int>(i));
      EXPECT_TRUE(p.jitter);
      EXPECT_EQ(p.blockWidth, 1);
      EXPECT_EQ(p.samples, c.firstSamples + static_cast<int>(i - head));
      EXPECT_FLOAT_EQ(p.blend, 1.0f / (1.0f / c.firstBlend + static_cast<float>(i - head)));
    }
  }
  EXPECT_EQ(nxRayportRenderThreadFunction::ShadingModeFor(false, true, true), 1);
  EXPECT_EQ(nxRayportRenderThreadFunction::ShadingModeFor(true, false, true), 2);
  EXPECT_EQ(nxRayportRenderThreadFunction::ShadingModeFor(true, true, false), 3);
  EXPECT_EQ(nxRayportRenderThreadFunction::ShadingModeFor(true, true, true), 4);
}

// Counts its calls (one per block) and sets a flag at the given call.
class CountingFilter : public nxFColFilter {
 public:
  nxFCol operator()(const nxFCol& c) const override {
    if (++calls == trigger && flag) *flag = true;
    return c;
  }
  mutable std::atomic<int> calls{0};
  int trigger = -1;
  std::atomic<bool>* flag = nullptr;
};

// One worker's function over an image of its own, on the calling thread.
struct Worker {
  explicit Worker(int width, int height, int workers = 1) {
    for (nxView& v : views)
      v.Init(nxVector(0, 1, 0), nxRotation(0, 0, 0, 4), width, height, 1.0, 1.0, false,
             kProjectionPerspective);
    display.Init(0, 0, width, height);
    display.Clear();
    accum.Init(0, 0, width, height);
    accum.Clear();
    const int across = (width + 7) / 8, down = (height + 7) / 8;
    for (int t = 0; t < across * down; ++t) order.push_back(t);
    next.assign(order.size(), 0);
    f.abortRequested = &abort;
    f.hold = &hold;
    f.status = &status;
    f.state = &state;
    f.views = views;
    f.tileOrder = &order;
    f.tileNextPass = &next;
    f.tilesAcross = across;
    f.tileSize = 8;
    f.workers = workers;
    f.displayImage = &display;
    f.accumImage = &accum;
    f.colourFilter = &filter;
  }
  nxView views[6];
  nxFImage display, accum;
  std::vector<int> order, next;
  std::atomic<bool> abort{false}, hold{false};
  nxRayportThreadStatus status;
  nxRenderState state{nullptr, nullptr};
  CountingFilter filter;
  nxRayportRenderThreadFunction f;
};

nxRayportPass Pass(int block, int subsamples = 1, int index = 0) {
  nxRayportPass p;
  p.index = index;
  p.blockWidth = p.blockHeight = block;
  p.subsamplesPerSide = subsamples;
  return p;
}

// What the backdrop shows through screen position (sx, sy) of the view.
nxFCol Backdrop(nxRenderState& state, const nxView& view, double sx, double sy,
                bool asPrimary = true) {
  nxVector origin, target;
  view.ViewRayFromScreenPos(origin, target, sx, sy, 1e16);
  const nxRay ray(view.WorldSpaceFromViewSpace(origin), view.WorldSpaceFromViewSpace(target), 0);
  return state.EscapedRayColour(ray, false, asPrimary);
}

TEST(RayportWorker, AHoldInMidPassResumesItSkippingCompletedTiles) {
  Worker w(16, 16);
  const std::vector<nxRayportPass> passes = {Pass(1)};
  // 64 blocks per tile: the hold comes after six blocks of the second tile.
  w.filter.trigger = 70;
  w.filter.flag = &w.hold;
  std::thread lifter([&] {
    while (w.status.state != kNxRayportHeld)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    w.hold = false;
  });
  w.f.RunPass(passes, 0, 0);
  lifter.join();
  EXPECT_EQ(w.status.state, kNxRayportPassDone);
  for (int n : w.next) EXPECT_EQ(n, 1);
  EXPECT_EQ(w.filter.calls, 4 * 64 + 6) << "the cut tile is rendered again, whole";
  EXPECT_EQ(w.status.outerPassDone, 0);
  EXPECT_EQ(w.status.cursor, 0) << "the last position visited: the share wrapped round";
}

TEST(RayportWorker, BlocksSamplesAndFill) {
  Worker w(100, 8);
  unsigned long counter = 0;
  // The partial last column (pixels 96 to 99) gets no 8-wide block.
  EXPECT_TRUE(w.f.RenderTile(96, 0, 8, 8, false, Pass(8), counter));
  EXPECT_EQ(w.filter.calls, 0);
  EXPECT_EQ(w.accum.Pixel(99, 7), nxFCol());
  EXPECT_TRUE(w.f.RenderTile(96, 0, 8, 8, false, Pass(4), counter));
  EXPECT_EQ(w.filter.calls, 2);
  const nxFCol block = Backdrop(w.state, w.views[0], 99 - 4 * 0.5 + 0.5, 3 - 4 * 0.5 + 0.5);
  for (int y = 0; y < 4; ++y)
    for (int x = 96; x < 100; ++x) ASSERT_EQ(w.accum.Pixel(x, y), block) << x << "," << y;
  EXPECT_EQ(w.display.Pixel(96, 0), block);
  // Block size 1: one sample per pixel at x - 1/2 + 1/2, no fill.
  w.filter.calls = 0;
  EXPECT_TRUE(w.f.RenderTile(0, 0, 8, 8, false, Pass(1), counter));
  EXPECT_EQ(w.filter.calls, 64);
  EXPECT_EQ(w.accum.Pixel(2, 5), Backdrop(w.state, w.views[0], 2.0, 5.0));
  EXPECT_EQ(w.accum.Pixel(8, 0), nxFCol()) << "outside the tile";
  // 2 x 2 rays per pixel at the sub-cell centres.
  EXPECT_TRUE(w.f.RenderTile(8, 0, 8, 8, false, Pass(1, 2), counter));
  nxFCol mean;
  for (double sy : {3.25, 2.75})
    for (double sx : {10.25, 9.75}) mean = mean + Backdrop(w.state, w.views[0], sx, sy) * 0.25f;
  EXPECT_NEAR(w.accum.Pixel(10, 3).b, mean.b, 1e-6f);
  EXPECT_NEAR(w.accum.Pixel(10, 3).r, mean.r, 1e-6f);
}

TEST(RayportWorker, PixelsOutsideTheWindow) {
  PrefsScope prefs;
  for (bool trace : {true, false}) {
    SCOPED_TRACE(trace ? "traced flat" : "black");
    nxgRayportPrefs.traceOutsideWindow = trace;
    Worker w(8, 8);
    w.views[0].windowX1 = 4;
    unsigned long counter = 0;
    w.f.RenderTile(0, 0, 8, 8, false, Pass(1), counter);
    EXPECT_EQ(w.accum.Pixel(2, 2), Backdrop(w.state, w.views[0], 2.0, 2.0));
    EXPECT_EQ(w.accum.Pixel(5, 2),
              trace ? Backdrop(w.state, w.views[0], 5.0, 2.0, false) : nxFCol());
  }
}

TEST(RayportWorker, AnAbortCutsTheTileAndMoreWorkersThanTilesRenderNothing) {
  Worker w(8, 8, 3);
  w.filter.trigger = 5;
  w.filter.flag = &w.abort;
  unsigned long counter = 0;
  EXPECT_FALSE(w.f.RenderTile(0, 0, 8, 8, false, Pass(1), counter));
  EXPECT_EQ(w.filter.calls, 5);
  // Worker 2 of 3 owns no position of the one tile: each pass completes at once.
  Worker idle(8, 8, 3);
  idle.f.worker = 2;
  idle.f.RunPasses({Pass(1, 1, 0), Pass(1, 1, 1)});
  EXPECT_EQ(idle.filter.calls, 0);
  EXPECT_EQ(idle.status.outerPassDone, 1);
  EXPECT_EQ(idle.next[0], 0);
}

// Kept alive, a worker that has run its passes waits Idle until a hold or an abort ends it.
TEST(RayportWorker, AKeptAliveWorkerIdlesUntilAHoldOrAnAbort) {
  PrefsScope prefs;
  nxgRayportPrefs.keepThreadsAlive = true;
  for (bool byAbort : {true, false}) {
    SCOPED_TRACE(byAbort);
    Worker w(8, 8);
    std::thread t([&] { w.f(); });
    for (int i = 0; i < 6000 && w.status.state != kNxRayportIdle; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(w.status.state, kNxRayportIdle);
    EXPECT_EQ(w.next[0], 21) << "every pass ran first";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(w.status.state, kNxRayportIdle) << "still waiting";
    (byAbort ? w.abort : w.hold) = true;
    t.join();
    EXPECT_EQ(w.status.state, kNxRayportFinished);
  }
}

// Fails at its third block, as a shader short of memory would.
class ThrowingFilter : public nxFColFilter {
 public:
  nxFCol operator()(const nxFCol& c) const override {
    if (++calls == 3) throw std::runtime_error("out of memory in a shader");
    return c;
  }
  mutable std::atomic<int> calls{0};
};

// What a worker's pass throws is reported, and the worker ends Finished with its pass failed
// rather than done.
TEST(RayportWorker, AnExceptionIsReportedAndFailsThePass) {
  Worker w(16, 16);
  ThrowingFilter throwing;
  w.f.colourFilter = &throwing;
  testing::internal::CaptureStderr();
  w.f();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, std::string("ERROR: ") + kNxRayportWorkerFailed + "out of memory in a shader\n");
  EXPECT_EQ(w.status.state, kNxRayportFinished);
  EXPECT_TRUE(w.status.failed);
  EXPECT_EQ(w.status.outerPassDone, -1) << "the failed pass is not done";
  EXPECT_EQ(std::count(w.next.begin(), w.next.end(), 1), 2) << "the tile that threw is not done";
  // A worker that runs to its end has not failed.
  Worker good(8, 8);
  good.f();
  EXPECT_FALSE(good.status.failed);
  EXPECT_EQ(good.status.state, kNxRayportFinished);
}

// A filter that boosts tile 0 through every pass and lets the outer tiles proceed.
class BoostFirstTile : public nxRayportPrefs::TileActivationFilter {
 public:
  bool OuterTilesMayProceed() override { return true; }
  int TargetPassForTile(int lastPass, int tile, const nxRayportEngine&) override {
    return tile == 0 ? lastPass : -1;
  }
};

TEST(RayportWorker, BoostedTilesAreCarriedThroughThePassesFirst) {
  PrefsScope prefs;
  BoostFirstTile filter;
  nxgRayportPrefs.tileActivationFilter = &filter;
  Worker w(16, 16);
  nxRayportEngine engine;
  w.f.engine = &engine;
  const std::vector<nxRayportPass> passes = {Pass(1, 1, 0), Pass(1, 1, 1), Pass(1, 1, 2)};
  w.f.RunPass(passes, -1, 2);
  EXPECT_EQ(w.next, (std::vector<int>{3, 0, 0, 0})) << "before the first outer tile";
  EXPECT_EQ(w.status.boostedPassDone, 2);
  EXPECT_EQ(w.status.boostedSamples, 0);
  w.f.RunPasses(passes);
  EXPECT_EQ(w.next, (std::vector<int>{3, 3, 3, 3}));
  EXPECT_EQ(w.filter.calls, 4 * 3 * 64) << "no tile rendered twice for a pass";
  EXPECT_EQ(w.status.outerPassDone, 2);
  EXPECT_EQ(w.status.state, kNxRayportPassDone);
}

// Three block levels with their own ray counts: the coarsest supersampled level takes the
// coarse count, the levels between it and the pixel the mid count, the pixel the pixel count.
TEST(RayportPasses, EachSupersampledLevelTakesItsOwnRayCount) {
  nxRayportPrefs prefs;
  prefs.supersampleLevels = 3;  // finest single-ray block 4
  prefs.coarseSubsamples = 3;
  prefs.midSubsamples = 2;
  prefs.pixelSubsamples = 4;
  nxRayportPassListInput in;
  in.tileSize = 8;
  in.shadingMode = 2;
  const std::vector<nxRayportPass> passes = nxRayportRenderThreadFunction::BuildPassList(prefs, in);
  ASSERT_EQ(passes.size(), 2u + 3u + 16u);
  // Samples m^2 / b^2: 9 / 16, 4 / 4, 16 / 1.
  EXPECT_EQ(Describe(std::vector<nxRayportPass>(passes.begin(), passes.begin() + 5)),
            "8x1m2:0 4x1m2:0 4x3m2:0 2x2m2:1 1x4m2:16 ");
  // The pixel level's 16 rays count as 16 samples before the first jittered one.
  EXPECT_EQ(passes[5].samples, 17);
  EXPECT_FLOAT_EQ(passes[5].blend, 1.0f / 17);
  EXPECT_FLOAT_EQ(passes[20].blend, 1.0f / 32);
}

// Worker w of N renders the tiles at the positions p of the order with p mod N = w, and the next
// pass starts at the position it visited last.
TEST(RayportWorker, EachWorkerRendersTheTilesOfItsInterleavedShare) {
  Worker w(24, 16, 2);  // 3 x 2 tiles, a share of three positions each
  w.order = {5, 2, 0, 4, 1, 3};
  w.f.worker = 1;
  w.f.RunPass({Pass(8)}, 0, 0);
  EXPECT_EQ(w.next, (std::vector<int>{0, 0, 1, 1, 1, 0})) << "tiles 2, 4 and 3";
  EXPECT_EQ(w.filter.calls, 3);
  EXPECT_EQ(w.status.cursor, 2);
  EXPECT_EQ(w.status.outerPassDone, 0);
  // Tile 4 (column 1, row 1) is painted from its last pixel, (15, 15).
  EXPECT_EQ(w.accum.Pixel(8, 8), Backdrop(w.state, w.views[0], 15 - 4 + 0.5, 15 - 4 + 0.5));
  EXPECT_EQ(w.accum.Pixel(0, 0), nxFCol()) << "tile 0 is worker 0's";
}

// A block's colour is mixed into the running average by the pass's weight; the display shows
// the average through the colour filter.
TEST(RayportWorker, ABlockIsBlendedIntoTheAverageByThePassWeight) {
  Worker w(8, 8);
  nxRayportPass pass = Pass(1);
  pass.blend = 0.25f;
  unsigned long counter = 0;
  ASSERT_TRUE(w.f.RenderTile(0, 0, 8, 8, false, pass, counter));
  const nxFCol c = Backdrop(w.state, w.views[0], 3.0, 6.0);
  EXPECT_FLOAT_EQ(w.accum.Pixel(3, 6).r, 0.25f * c.r);
  EXPECT_FLOAT_EQ(w.accum.Pixel(3, 6).b, 0.25f * c.b);
  EXPECT_FLOAT_EQ(w.accum.Pixel(3, 6).g, 0.25f * c.g);
  ASSERT_TRUE(w.f.RenderTile(0, 0, 8, 8, false, pass, counter));
  EXPECT_FLOAT_EQ(w.accum.Pixel(3, 6).r, (0.25f + 0.75f * 0.25f) * c.r);
  EXPECT_FLOAT_EQ(w.accum.Pixel(3, 6).b, (0.25f + 0.75f * 0.25f) * c.b);
  EXPECT_EQ(w.display.Pixel(3, 6), w.accum.Pixel(3, 6));
}

// The image is a stack of faces, each as high as the first view: a tile of the second face is
// traced through the second view, at rows counted from the top of its face.
TEST(RayportWorker, ATileOfTheSecondFaceIsTracedThroughItsView) {
  Worker w(8, 16);
  for (nxView& v : w.views)
    v.Init(nxVector(0, 1, 0), nxRotation(0, 0, 0, 4), 8, 8, 1.0, 1.0, false,
           kProjectionPerspective);
  w.views[1].Init(nxVector(0, 1, 0), nxRotation(90, 0, 0, 4), 8, 8, 1.0, 1.0, false,
                  kProjectionPerspective);
  w.views[1].windowY1 = 16;  // the window holds the face's image rows
  unsigned long counter = 0;
  ASSERT_TRUE(w.f.RenderTile(0, 8, 8, 8, false, Pass(1), counter));
  const nxFCol expected = Backdrop(w.state, w.views[1], 2.0, 3.0);
  EXPECT_EQ(w.accum.Pixel(2, 11), expected);
  EXPECT_NE(expected, Backdrop(w.state, w.views[0], 2.0, 3.0)) << "the faces look apart";
}

// The window's right edge is outside it; a jittered single-ray block draws its row's offset
// first, then its own.
TEST(RayportWorker, TheWindowEdgeAndTheJitterOrder) {
  PrefsScope prefs;
  for (bool trace : {true, false}) {
    SCOPED_TRACE(trace ? "traced flat" : "black");
    nxgRayportPrefs.traceOutsideWindow = trace;
    Worker w(8, 8);
    w.views[0].windowX1 = 4;
    unsigned long counter = 0;
    w.f.RenderTile(0, 0, 8, 8, false, Pass(1), counter);
    EXPECT_EQ(w.accum.Pixel(3, 2), Backdrop(w.state, w.views[0], 3.0, 2.0));
    EXPECT_EQ(w.accum.Pixel(4, 2),
              trace ? Backdrop(w.state, w.views[0], 4.0, 2.0, false) : nxFCol());
  }
  Worker w(8, 8);
  w.state.context->rand->sgenrand(77);
  nxMersenneTwister same;
  same.sgenrand(77);
  const double jy = static_cast<double>(same.genrand()) / 4294967295.0;
  const double jx = static_cast<double>(same.genrand()) / 4294967295.0;
  nxRayportPass pass = Pass(8);
  pass.jitter = true;
  unsigned long counter = 0;
  ASSERT_TRUE(w.f.RenderTile(0, 0, 8, 8, false, pass, counter));
  EXPECT_EQ(w.accum.Pixel(0, 0),
            Backdrop(w.state, w.views[0], (7 - 8 * jx) + 0.5, (7 - 8 * jy) + 0.5));
}

// Reads the calling thread's preview step factor at each block.
class StepFactorProbe : public nxFColFilter {
 public:
  nxFCol operator()(const nxFCol& c) const override {
    seen = state->ThreadSlot().previewStepFactor;
    return c;
  }
  nxRenderState* state = nullptr;
  mutable float seen = -1.0f;
};

// Volumes are marched in coarse steps (factor 1) for tile-sized blocks and the quick pass, in
// fine ones (0.25) for every later pass; the thread's factor is put back after the tile.
TEST(RayportWorker, TileSizedBlocksAndTheQuickPassMarchVolumesCoarsely) {
  struct Case {
    int block;
    bool refine;
    float factor;
  };
  const Case kCases[] = {
      {8, true, 1.0f}, {8, false, 1.0f}, {4, true, 0.25f}, {4, false, 1.0f}, {1, true, 0.25f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.block * 10 + (c.refine ? 1 : 0));
    Worker w(8, 8);
    StepFactorProbe probe;
    probe.state = &w.state;
    w.f.colourFilter = &probe;
    float& factor = w.state.ThreadSlot().previewStepFactor;
    // The slot is the thread's for every later test: its factor is put back at the end.
    const float before = factor;
    factor = 0.7f;
    nxRayportPass pass = Pass(c.block);
    pass.refine = c.refine;
    unsigned long counter = 0;
    ASSERT_TRUE(w.f.RenderTile(0, 0, 8, 8, false, pass, counter));
    EXPECT_EQ(probe.seen, c.factor);
    EXPECT_EQ(factor, 0.7f) << "put back";
    factor = before;
  }
}

}  // namespace
