// Tests of the preview ray engine driven headless: tiles, restarts, holds and progress. The
// render has no scene, so every ray sees the gradient backdrop.
#include "nxlib/raytrace/rayport_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "nxlib/image/colour_filter.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/scene.h"

namespace {

// Restores the library-wide preferences a test changes.
struct PrefsScope {
  // Copied when the scope is made, so it must be declared before the test changes a preference.
  nxRayportPrefs saved = nxgRayportPrefs;
  ~PrefsScope() { nxgRayportPrefs = saved; }
};

// All six faces get the same view. x moves the camera alone, so two calls with the same size and
// different x differ just by a camera move.
nxRayportCubeView Camera(int width, int height, double x = 0.0) {
  nxRayportCubeView cube;
  for (nxView& v : cube.views)
    v.Init(nxVector(x, 1, 0), nxRotation(0, 0, 0, 4), width, height, 1.0, 1.0, false,
           kProjectionPerspective);
  return cube;
}

// Records whether surfaces cast shadows while the sky is shaded.
class SkyShadowsAtmos : public nxAtmosShader {
 public:
  // Returns the data it was given and adds no samples; the call itself is what the test observes.
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator&, void* data) override {
    shadows = state.surfaceShadowsEnabled;
    return data;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample&) override {}
  // -1 until the sky is shaded, which tells "not called" from "called with shadows off".
  int shadows = -1;
};

// Gives the tests one engine and a render without a scene. TearDown takes the state away from the
// render, so a test lets its workers finish first.
class RayportEngine : public testing::Test {
 protected:
  void SetUp() override { render_.SetRenderState(&state_); }
  void TearDown() override { render_.SetRenderState(nullptr); }

  // Tint, frame and filter are the same in every call, so two calls differ only in the arguments
  // the test passes.
  void Continue(int threads, const nxRayportCubeView& views, bool force = false,
                bool fullLighting = false, bool atmosphere = false) {
    engine_.ContinueRender(threads, render_, views, nxFCol(1, 1, 1), 0.0f, false, atmosphere,
                           fullLighting, false, force, &filter_);
  }
  // Sleeps for at most 6000 * 5 ms = 30 s, so a stuck worker fails the test instead of hanging it
  // here. The polling also fixes the engine's elapsed time.
  void WaitUntilFinished() {
    for (int i = 0; i < 6000 && engine_.AreThreadsStillRunning(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(engine_.AreThreadsStillRunning());
  }

  nxRenderState state_{nullptr, nullptr};
  nxRender render_;
  nxFColFilter filter_;
  // Declared last and so destroyed first: its destructor joins the workers while the render, state
  // and filter they use still exist.
  nxRayportEngine engine_;
};

// With tiles of 8, 100 pixels need 13 columns and 60 need 8 rows. The second half checks that a
// repeated Resize neither joins the workers nor shuffles again.
TEST_F(RayportEngine, ResizeMakesTheTileGridAndIgnoresTheSameRectangle) {
  engine_.Resize(5, 7, 100, 60);
  const nxRayportEngineData& d = engine_.Data();
  EXPECT_EQ(d.tilesAcross, 13);
  ASSERT_EQ(d.tileOrder.size(), 13u * 8u);
  std::vector<int> sorted = d.tileOrder;
  std::sort(sorted.begin(), sorted.end());
  // Sorted, the order must read 0 to 103: each tile appears once, whatever the shuffle did.
  for (int i = 0; i < 104; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
  EXPECT_EQ(engine_.GetImageToDisplay()->OriginX(), 5);
  EXPECT_EQ(engine_.GetImageToDisplay()->Width(), 100);
  // The same rectangle again, with workers held in mid-render: nothing changes.
  const std::vector<int> order = d.tileOrder;
  // Requested before the start, so the workers are still there when Resize is called; otherwise so
  // small a render could finish first.
  engine_.RequestPauseThreads();
  Continue(2, Camera(100, 60));
  const std::vector<std::thread>* threads = d.threads.get();
  engine_.Resize(5, 7, 100, 60);
  // Joining would have reset the vector, so the same pointer shows that the workers were left
  // alone.
  EXPECT_EQ(d.threads.get(), threads);
  EXPECT_EQ(d.tileOrder, order);
  EXPECT_TRUE(engine_.AreThreadsStillRunning());
  engine_.RequestUnpauseThreads();
  WaitUntilFinished();
}

// Checks both meanings of "unchanged": while the workers are held in mid-render, and after they
// have finished but have not been joined.
TEST_F(RayportEngine, AnUnchangedCallLeavesTheWorkersAlone) {
  engine_.Resize(0, 0, 24, 16);
  const nxRayportCubeView cube = Camera(24, 16);
  engine_.RequestPauseThreads();  // keeps them running
  Continue(2, cube);
  const std::vector<std::thread>* running = engine_.Data().threads.get();
  ASSERT_NE(running, nullptr);
  Continue(2, cube);
  EXPECT_EQ(engine_.Data().threads.get(), running) << "running";
  engine_.RequestUnpauseThreads();
  WaitUntilFinished();
  Continue(2, cube);
  // A finished render keeps its thread vector, so the same arguments do not render the image
  // again.
  EXPECT_EQ(engine_.Data().threads.get(), running) << "finished";
  EXPECT_FALSE(engine_.AreThreadsStillRunning());
  // Passes 0 to 20 are done, 21 in all: one more than the 20 that the progress figures count.
  for (int next : engine_.Data().tileNextPass) EXPECT_EQ(next, 21);
  // The backdrop reached every pixel of the display image.
  const nxFImage& image = engine_.Data().displayImage;
  // The last pixel of the 24 x 16 image, in the last tile of the grid; a tile left out would still
  // have the cleared colour.
  EXPECT_GT(image.Pixel(23, 15).b, 0.0f);
  EXPECT_EQ(image.Pixel(0, 0), engine_.Data().accumImage.Pixel(0, 0));
  // A different camera restarts.
  Continue(2, Camera(24, 16, 3.0));
  EXPECT_NE(engine_.Data().threads.get(), nullptr);
  WaitUntilFinished();
}

// Checks the flag that tells new workers whether the camera changed. A moved camera sets it unless
// a Resize came in between, and a forced restart sets it in either case.
TEST_F(RayportEngine, CameraChangesAndForcedRestarts) {
  struct Case {
    const char* name;
    bool force, fullLighting, atmosphere, moveCamera, resizeFirst;
    bool viewChanged;
  };
  const Case kCases[] = {
      {"forced", true, false, false, false, false, true},
      {"camera moved", false, false, false, true, false, true},
      {"camera moved right after Resize", false, true, false, true, true, false},
      {"forced right after Resize", true, true, false, true, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxRayportEngine engine;
    engine.Resize(0, 0, 8, 8);
    engine.ContinueRender(1, render_, Camera(8, 8), nxFCol(1, 1, 1), 0, false, c.atmosphere,
                          c.fullLighting, false, false, &filter_);
    // Leaves no threads, so the second call starts workers in every case and the flag read below
    // is that call's.
    engine.RequestAbortThreads();
    engine.JoinThreads();
    if (c.resizeFirst) engine.Resize(0, 0, 16, 8);
    // The view keeps its 8 x 8 size even after the Resize, so a moved camera is the one difference
    // between the views.
    engine.ContinueRender(1, render_, Camera(8, 8, c.moveCamera ? 2.0 : 0.0), nxFCol(1, 1, 1), 0,
                          false, c.atmosphere, c.fullLighting, false, c.force, &filter_);
    EXPECT_EQ(engine.Data().lastViewChanged, c.viewChanged);
  }
}

// Follows the hold and restart flags through suspend, pause and resume, then checks that
// ContinueRender takes up a restart request and clears it.
TEST_F(RayportEngine, ResumingRestartsUnlessSuspended) {
  engine_.SetSuspendFlag(true);
  engine_.AllowResumeThreads();
  // Resuming while suspended must not let workers run: the hold stays and no restart is asked for.
  EXPECT_TRUE(engine_.Data().hold);
  EXPECT_FALSE(engine_.Data().restartRequested);
  engine_.SetSuspendFlag(false);
  engine_.RequestPauseThreads();
  EXPECT_TRUE(engine_.IsPaused());
  engine_.AllowResumeThreads();
  EXPECT_FALSE(engine_.IsPaused());
  EXPECT_FALSE(engine_.Data().hold);
  EXPECT_TRUE(engine_.Data().restartRequested);
  // The next call restarts from pass 0 even with everything else unchanged.
  engine_.Resize(0, 0, 8, 8);
  Continue(1, Camera(8, 8));
  EXPECT_FALSE(engine_.Data().restartRequested);
  WaitUntilFinished();
  const std::vector<std::thread>* first = engine_.Data().threads.get();
  // The render is finished and its arguments stay the same, so the request made here is the one
  // reason for a restart.
  engine_.AllowResumeThreads();
  Continue(1, Camera(8, 8));
  EXPECT_NE(engine_.Data().threads.get(), nullptr);
  (void)first;
  WaitUntilFinished();
}

// Covers the two extremes of the worker count: none at all, and more than there are tiles.
TEST_F(RayportEngine, NoThreadsAndMoreWorkersThanTiles) {
  engine_.Resize(0, 0, 8, 8);
  Continue(0, Camera(8, 8));
  EXPECT_FALSE(engine_.AreThreadsStillRunning());
  // With no records to read, the minimum stays at the total of 20 and the maximum at -1, which is
  // shown as 0.
  EXPECT_EQ(std::string(engine_.GetProgressInfo().Str()), "iteration 20-0 / 20");
  EXPECT_EQ(std::string(engine_.GetProgressInfoForBoostedTiles().Str()), "");
  // One tile, three workers: the two without a tile complete every pass at once.
  Continue(3, Camera(8, 8));
  WaitUntilFinished();
  EXPECT_EQ(engine_.Data().tileNextPass[0], 21);
  float outer = 0, boosted = 0;
  engine_.GetProgressFloats(outer, boosted);
  EXPECT_FLOAT_EQ(outer, 1.0f) << "21 passes over 20 levels is clamped";
  // Without a filter no tile is boosted, so the boosted passes stay at -1 and add nothing.
  EXPECT_EQ(boosted, 0.0f);
  // Finished workers are not active, so the text is empty although all passes are done.
  EXPECT_EQ(std::string(engine_.GetProgressInfoForOuterTiles().Str()), "");
}

// Worker threads that cannot be had: the render goes on with the workers that start, each tile is
// rendered, and the same arguments again leave those workers alone.
TEST_F(RayportEngine, WorkersThatCannotStartLeaveTheirTilesToTheOthers) {
  // The two ways to lose a worker: its forked state gets no thread slot, or its thread cannot be
  // created.
  struct Case {
    const char* name;
    bool takeSlots;      // all but one free thread slot held elsewhere
    int threadsRefused;  // the last ones asked for
    int running;
  };
  const Case kCases[] = {
      {"no slot of its own", true, 0, 1},
      {"no thread", false, 1, 2},
      {"no thread at all", false, 3, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // States made here occupy slots until one is free. Of the three states the engine forks, one
    // gets it, so one worker runs.
    std::vector<std::unique_ptr<nxRenderState>> held;
    if (c.takeSlots)
      while (nxFreeThreadSlots() > 1)
        held.push_back(std::make_unique<nxRenderState>(nullptr, nullptr));
    nxRayportEngine engine;
    // Refuses by worker index. With 1 refused, index 2 fails, and the retry with workers 0 and 1
    // succeeds. With 3 refused, index 0 fails at once and the retry has no workers. With 0 refused
    // the limit is 3, which no index reaches.
    engine.Data().startThread = [&](const nxRayportRenderThreadFunction& f) {
      if (f.worker >= 3 - c.threadsRefused)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      return std::thread(f);
    };
    engine.Resize(0, 0, 24, 16);
    // The capture spans both calls, so an error from the repeated call would be found as well.
    testing::internal::CaptureStderr();
    engine.ContinueRender(3, render_, Camera(24, 16), nxFCol(1, 1, 1), 0, false, false, false,
                          false, false, &filter_);
    const std::vector<std::thread>* started = engine.Data().threads.get();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(static_cast<int>(started->size()), c.running);
    // The records shrink with the retry; leftovers of refused workers would distort the progress
    // figures.
    EXPECT_EQ(static_cast<int>(engine.Data().threadStatus.size()), c.running);
    for (int i = 0; i < 6000 && engine.AreThreadsStillRunning(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(engine.AreThreadsStillRunning());
    // Asks for 3 again although fewer run: the engine compares with the count asked for, so this
    // must not restart.
    engine.ContinueRender(3, render_, Camera(24, 16), nxFCol(1, 1, 1), 0, false, false, false,
                          false, false, &filter_);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine.Data().threads.get(), started) << "same arguments, no restart";
    // Running workers share all the tiles among them, so every tile gets through its passes even
    // when just one worker runs; without workers the tiles stay at pass 0.
    const int expectedPass = c.running > 0 ? 21 : 0;
    for (int next : engine.Data().tileNextPass) EXPECT_EQ(next, expectedPass);
    EXPECT_EQ(err.find(std::string("ERROR: ") + kNxRayportWorkerFailed) != std::string::npos,
              c.running == 0)
        << err;
    held.clear();
  }
}

// Each setting of a call, compared exactly with the running render's, restarts it when it
// differs; a NaN frame never equals the last one.
TEST_F(RayportEngine, AChangedSettingRestartsTheRender) {
  // The defaults describe the first call; a case changes one field of the second, so a restart can
  // be traced to that setting.
  struct Args {
    nxFCol tint{1, 1, 1};
    float frame = 0.0f;
    bool shade = false, atmosphere = false, fullLighting = false, gi = false;
  };
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    Args first, second;
    bool restarts;
  };
  // Returns the default arguments with one change applied, so that a case names just what differs.
  auto with = [](auto change) {
    Args a;
    change(a);
    return a;
  };
  const Case kCases[] = {
      {"unchanged", Args(), Args(), false},
      {"tint red", Args(), with([](Args& a) { a.tint.r = 2; }), true},
      {"tint green", Args(), with([](Args& a) { a.tint.g = 2; }), true},
      {"tint blue", Args(), with([](Args& a) { a.tint.b = 2; }), true},
      {"frame", Args(), with([](Args& a) { a.frame = 1; }), true},
      {"surface shaders", Args(), with([](Args& a) { a.shade = true; }), true},
      {"atmosphere", Args(), with([](Args& a) { a.atmosphere = true; }), true},
      {"full lighting", Args(), with([](Args& a) { a.fullLighting = true; }), true},
      {"global illumination", Args(), with([](Args& a) { a.gi = true; }), true},
      {"NaN frame twice", with([&](Args& a) { a.frame = nan; }),
       with([&](Args& a) { a.frame = nan; }), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxRayportEngine engine;
    // Counts thread starts instead of comparing vector pointers, since a new vector may get the
    // address of the freed one. The engine creates threads on the calling thread, so a plain int
    // is enough.
    int starts = 0;
    engine.Data().startThread = [&](const nxRayportRenderThreadFunction& f) {
      ++starts;
      return std::thread(f);
    };
    engine.Resize(0, 0, 8, 8);
    // No unpause follows: the engine's destructor aborts and joins the held workers at the end of
    // each case.
    engine.RequestPauseThreads();  // keeps the workers running
    for (const Args* a : {&c.first, &c.second})
      engine.ContinueRender(1, render_, Camera(8, 8), a->tint, a->frame, a->shade, a->atmosphere,
                            a->fullLighting, a->gi, false, &filter_);
    // One start for the first call and one more for a restart. In the NaN case the frame differs
    // from itself, so the second call restarts although both have the same arguments.
    EXPECT_EQ(starts, c.restarts ? 2 : 1);
  }
}

// A tile's direction is the unit world ray through its centre pixel, in the face of the stacked
// cube its first row falls in.
TEST_F(RayportEngine, ATilesDirectionIsTheRayThroughItsCentre) {
  nxRayportCubeView cube = Camera(16, 8);
  // Turned by 90 degrees, so that using the wrong face gives a clearly different direction.
  cube.views[1].Init(nxVector(0, 1, 0), nxRotation(0, 90, 0, 4), 16, 8, 1.0, 1.0, false,
                     kProjectionPerspective);
  // Two faces of 16 x 8 on top of each other: a grid of 2 x 2 tiles, with tiles 0 and 1 on face 0
  // and tiles 2 and 3 on face 1.
  engine_.Resize(0, 0, 16, 16);
  // With no workers the call still stores the views, which is all that the direction needs.
  Continue(0, cube);
  // The expected direction, computed from the face and the pixel given in the case, without the
  // engine's tile arithmetic.
  auto through = [&](int face, double sx, double sy) {
    const nxView& view = cube.views[face];
    nxVector origin, target;
    view.ViewRayFromScreenPos(origin, target, sx, sy, 1e16);
    return (view.WorldSpaceFromViewSpace(target) - view.WorldSpaceFromViewSpace(origin))
        .Normalized();
  };
  struct Case {
    int tile, face;
    double sx, sy;
  };
  // Tile 3 is row 1, column 1: its first row y = 8 is the top of face 1, so its centre is x = 8 +
  // 4 = 12 and y = 8 - 8 + 4 = 4.
  const Case kCases[] = {{0, 0, 4, 4}, {1, 0, 12, 4}, {2, 1, 4, 4}, {3, 1, 12, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tile);
    const nxVector got = engine_.ApproxWorldRayDirectionAtTile(c.tile);
    const nxVector want = through(c.face, c.sx, c.sy);
    EXPECT_NEAR(got.Length(), 1.0, 1e-9);
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
  }
  // If both faces looked the same way, the comparisons above could not tell a wrong face from the
  // right one.
  EXPECT_GT((engine_.ApproxWorldRayDirectionAtTile(2) - engine_.ApproxWorldRayDirectionAtTile(0))
                .Length(),
            0.5)
      << "the second face looks elsewhere";
}

// The start of a render hands the camera position, the frame and the full-lighting switch to the
// states the workers fork; the escaped-ray sky then leaves surface shadows on only with full
// lighting.
TEST(RayportEngineStart, TheRenderStateGetsTheEyeTheFrameAndTheSkySetting) {
  SkyShadowsAtmos atmos;
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  ASSERT_TRUE(scene.AtmosList()->Add(&atmos, nxSceneGroupAffector()));
  nxRenderStateSetup setup;
  setup.scene = &scene;
  nxRender render;
  nxRenderState state(&render, nullptr, &setup);
  render.SetRenderState(&state);
  nxFColFilter filter;
  // Both rounds use the same render and state, so the second also shows that a new engine replaces
  // the setting left by the first.
  for (bool fullLighting : {false, true}) {
    SCOPED_TRACE(fullLighting);
    nxRayportEngine engine;
    engine.Resize(0, 0, 8, 8);
    engine.RequestPauseThreads();
    engine.ContinueRender(1, render, Camera(8, 8, 2.5), nxFCol(1, 1, 1), 7.0f, false, false,
                          fullLighting, false, false, &filter);
    // The eye is the position of face 0, with the x of 2.5 passed to Camera.
    EXPECT_EQ(state.RootEye, nxVector(2.5, 1, 0));
    EXPECT_EQ(state.frame, 7.0f);
    ASSERT_NE(render.PathTracerIfCreated(), nullptr);
    EXPECT_EQ(render.PathTracerIfCreated()->GetSettings().skyForEscapedRays, fullLighting);
    // The worker's state is changed by hand below, so its thread has to be gone first; joining
    // keeps the states.
    engine.RequestAbortThreads();
    engine.JoinThreads();
    ASSERT_EQ(engine.Data().renderStates.size(), 1u);
    nxRenderState& worker = *engine.Data().renderStates[0];
    worker.LightDepth = worker.RayRecursionDepth = 1;
    worker.surfaceShadowsEnabled = 1;
    // Reset in each round, so that a sky that is not shaded cannot pass with the value of the
    // round before.
    atmos.shadows = -1;
    worker.EscapedRayColour(nxRay({0, 0, 0}, {0, 0, 10}, 1), true, true);
    EXPECT_EQ(atmos.shadows, fullLighting ? 1 : 0);
    // Whatever the sky shading did to the switch, the state must have its own value back
    // afterwards.
    EXPECT_EQ(worker.surfaceShadowsEnabled, 1);
  }
  // The state is declared after the render and so destroyed before it; the render must not keep a
  // pointer to it.
  render.SetRenderState(nullptr);
}

TEST(RayportProgress, TextsFromTheirNumbers) {
  struct Case {
    int elapsed, threads, minPass, maxPass;
    const char* text;
  };
  // 4999 and 5000 ms lie on the two sides of the limit for the longer text, and the -1 values
  // check that "nothing yet" is shown as 0.
  const Case kCases[] = {
      {12345, 4, 3, 4, "iteration 3-4 / 20     Threads running: 4     Elapsed: 12.3s"},
      {4999, 4, 3, 4, "iteration 3-4 / 20"},
      {5000, 2, -1, 7, "iteration 0-7 / 20     Threads running: 2     Elapsed: 5.0s"},
      {0, 0, 20, -1, "iteration 20-0 / 20"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(
        std::string(
            nxRayportEngine::ProgressText(c.elapsed, c.threads, 20, c.minPass, c.maxPass).Str()),
        c.text);
  }
  EXPECT_EQ(std::string(nxRayportEngine::ElapsedText(7000).Str()), "7.0s");
  // Cut, not rounded: 999 / 100 = 9 tenths.
  EXPECT_EQ(std::string(nxRayportEngine::ElapsedText(999).Str()), "0.9s");
  EXPECT_EQ(nxRayportEngine::ProgressLevels(1), 1);
  // 8, 4, 2 and 1 pixels are 4 levels; a tile size of 16 adds one.
  EXPECT_EQ(nxRayportEngine::ProgressLevels(8), 4);
  EXPECT_EQ(nxRayportEngine::ProgressLevels(16), 5);
  // The defaults: 2 * 2 subsamples + 16 accumulation passes.
  EXPECT_EQ(nxRayportEngine::TotalIterations(nxRayportPrefs()), 20);
}

class AlwaysProceed : public nxRayportPrefs::TileActivationFilter {
 public:
  bool OuterTilesMayProceed() override { return true; }
  // A tile is boosted while its target is at least its next pass; next passes start at 0, so -1
  // boosts none.
  int TargetPassForTile(int, int, const nxRayportEngine&) override { return -1; }
};

// Status records set by hand, as the workers would leave them.
TEST(RayportProgress, StandbyAndOuterTextsWithAndWithoutAFilter) {
  // Restores the preferences at the end, so that the global does not keep a pointer to the filter
  // declared below.
  PrefsScope prefs;
  nxRayportEngine engine;
  auto& status = engine.Data().threadStatus;
  for (int i = 0; i < 2; ++i) status.push_back(std::make_unique<nxRayportThreadStatus>());
  status[0]->state = kNxRayportPassDone;
  status[1]->state = kNxRayportPassDone;
  status[0]->boostedSamples = status[1]->boostedSamples = -1;
  // Both workers are active but wait after a finished pass, so none is rendering.
  EXPECT_EQ(std::string(engine.GetProgressInfoForBoostedTiles().Str()), "on standby");
  status[1]->state = kNxRayportBusy;
  status[1]->boostedSamples = 5;
  // One rendering worker ends the standby. The other's -1 is the minimum and is shown as 0.
  EXPECT_EQ(std::string(engine.GetProgressInfoForBoostedTiles().Str()), "iteration 0-5 / 20");
  // Busy with boosted work only: "up next" needs a filter that lets the outer tiles proceed.
  status[0]->state = kNxRayportIdle;
  EXPECT_EQ(std::string(engine.GetProgressInfoForOuterTiles().Str()), "");
  AlwaysProceed filter;
  nxgRayportPrefs.tileActivationFilter = &filter;
  EXPECT_EQ(std::string(engine.GetProgressInfoForOuterTiles().Str()), "up next");
  // Once a worker has outer samples, the iteration text replaces "up next" even with the filter
  // installed.
  status[1]->outerSamples = 3;
  EXPECT_EQ(std::string(engine.GetProgressInfoForOuterTiles().Str()), "iteration 0-3 / 20");
  for (auto& s : status) s->state = kNxRayportFinished;
  EXPECT_EQ(std::string(engine.GetProgressInfoForOuterTiles().Str()), "");
  EXPECT_EQ(std::string(engine.GetProgressInfoForBoostedTiles().Str()), "");
  status[0]->outerPassDone = 9;
  status[1]->outerPassDone = 40;
  // No Resize has set a tile size, so D is 1 + 16 = 17: (10 + 41) / 2 / 17 = 1.5, which is clamped
  // to 1.
  float outer, boosted;
  engine.GetProgressFloats(outer, boosted);
  EXPECT_FLOAT_EQ(outer, 1.0f);
}

// The numbers behind the progress texts, from status records set by hand.
TEST(RayportProgress, NumbersFromTheStatusRecords) {
  nxRayportEngine engine;
  auto& status = engine.Data().threadStatus;
  for (int i = 0; i < 3; ++i) status.push_back(std::make_unique<nxRayportThreadStatus>());
  nxRayportThreadStatus& a = *status[0];
  nxRayportThreadStatus& b = *status[1];
  nxRayportThreadStatus& c = *status[2];
  a.state = kNxRayportBusy;
  a.outerPass = 2, a.outerSamples = 0, a.boostedSamples = -1;
  a.outerPassDone = 1, a.boostedPassDone = -1;
  b.state = kNxRayportFinished;
  b.outerPass = 5, b.outerSamples = 1, b.boostedSamples = 4;
  b.outerPassDone = 4, b.boostedPassDone = 2;
  c.state = kNxRayportPassDone;
  c.outerPass = 3, c.outerSamples = -1, c.boostedSamples = 2;
  c.outerPassDone = -1, c.boostedPassDone = -1;

  int elapsed, running, total, minPass, maxPass, meanPass;
  engine.GetProgressInfo(elapsed, running, total, minPass, maxPass, meanPass);
  // a and c; b has finished, but its pass 5 still counts for the maximum and the mean.
  EXPECT_EQ(running, 2);
  EXPECT_EQ(total, 20);
  EXPECT_EQ(minPass, 2);
  EXPECT_EQ(maxPass, 5);
  EXPECT_EQ(meanPass, 3) << "(2 + 5 + 3) / 3 in integers";

  int active, minSamples, maxSamples;
  bool standby = true;
  float mean;
  engine.GetProgressInfoForBoostedTiles(active, standby, total, minSamples, maxSamples, mean);
  EXPECT_EQ(active, 2) << "the busy and the pass-done worker";
  EXPECT_FALSE(standby) << "one of them is rendering";
  // From a, which has no boosted samples; in the mean that -1 counts as 0.
  EXPECT_EQ(minSamples, -1);
  EXPECT_EQ(maxSamples, 4);
  EXPECT_FLOAT_EQ(mean, 2.0f) << "(0 + 4 + 2) / 3";

  int boostedActive, outerActive;
  engine.GetProgressInfoForOuterTiles(boostedActive, outerActive, total, minSamples, maxSamples,
                                      mean);
  // Just c: a has no boosted samples, and b has some but is finished.
  EXPECT_EQ(boostedActive, 1);
  EXPECT_EQ(outerActive, 2) << "the last one counts by the maximum so far, not its own -1";
  EXPECT_EQ(minSamples, -1);
  EXPECT_EQ(maxSamples, 1);
  // Samples 0, 1 and -1, the last counted as 0.
  EXPECT_FLOAT_EQ(mean, 1.0f / 3);

  // D = 1 level (no tiles yet) + 16 accumulation passes.
  float outer, boosted;
  engine.GetProgressFloats(outer, boosted);
  // Last finished passes 1, 4 and -1 are 2, 5 and 0 passes done.
  EXPECT_FLOAT_EQ(outer, (2.0f + 5.0f + 0.0f) / 3 / 17);
  // b alone has boosted passes done, 0 to 2, which makes 3.
  EXPECT_FLOAT_EQ(boosted, 3.0f / 3 / 17);

  // No workers: nothing active, so not on standby either.
  nxRayportEngine idle;
  // An engine without records must also avoid dividing by a count of 0.
  idle.GetProgressInfoForBoostedTiles(active, standby, total, minSamples, maxSamples, mean);
  EXPECT_EQ(active, 0);
  EXPECT_FALSE(standby);
}

// A grid of whole tiles has no partial column; a grown grid keeps the passes of its old tiles.
TEST_F(RayportEngine, ResizeCountsWholeTilesAndKeepsThePassesOfTilesThatRemain) {
  engine_.Resize(0, 0, 96, 64);
  // 96 / 8 is exact, so rounding up must not add a column: (96 + 7) / 8 = 12, and 12 * 8 rows = 96
  // tiles.
  EXPECT_EQ(engine_.Data().tilesAcross, 12);
  EXPECT_EQ(engine_.Data().tileOrder.size(), 96u);
  engine_.Resize(0, 0, 16, 8);
  // Stands in for a render's progress on the 2 tiles of a 16 x 8 image.
  engine_.Data().tileNextPass = {5, 6};
  engine_.Resize(0, 0, 24, 8);
  // Entries are kept by index, and the added third tile starts at 0.
  EXPECT_EQ(engine_.Data().tileNextPass, (std::vector<int>{5, 6, 0}));
}

}  // namespace
