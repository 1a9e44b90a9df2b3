// Tests of the preview canvas: set-up and tear-down, the render area, the pass rules, the
// real-time driver with its shade waves, and the ray-trace mode's guards.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/see_view_test_image_node.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"
#include "orvane/testing/message_log.h"
#include "orvane/undo/undo_manager.h"

namespace {

using lvpreviewtest::ImageNode;

// Steps a canvas until its driver says there is nothing more to do, for at most five minutes:
// the shade threads finish in their own time, and a count of steps ran out on a loaded machine.
// A guard against a hang, not a timing: a sanitized build on a loaded machine took over a minute.
void StepUntilFinished(apSeeViewGLWidget& canvas) {
  // The steady clock ignores changes to the wall clock. When the time runs out the helper just
  // returns without failing, so each caller still has to check the status text or the passes
  // itself.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (std::chrono::steady_clock::now() < deadline) {
    // RenderMore() also returns false while the canvas is paused or in ray-trace mode, so only the
    // status text tells a finished canvas from a resting one.
    if (!canvas.RenderMore() && canvas.GetStatusText() == apSeeViewGLWidget::kFinishedText) return;
    std::this_thread::yield();
  }
}

// A canvas whose passes make a known number of micros and whose shading is a plain formula,
// so the driver runs without a scene: each pass makes detail x 2 micros.
class DrivenCanvas : public apSeeViewGLWidget {
 public:
  using apSeeViewGLWidget::apSeeViewGLWidget;
  // The threads stop before the shading they call goes.
  ~DrivenCanvas() override { TearDown(); }
  // Replaces the real start of a pass with bookkeeping: no render or scene is made, and the detail
  // the driver chose goes into `passes`. ASSERT_TRUE leaves the function at once, so a pass
  // started in ray-trace mode would be neither recorded nor marked as running.
  void StartRender(bool freshBuffers, bool realTime) override {
    ASSERT_TRUE(realTime);
    // Empties the buffer that AdvanceRender() fills. Micros left from an earlier pass would
    // otherwise add to the new pass's count and upset the detail x 2 sums.
    if (freshBuffers) FreeBuildingMicros();
    passes.push_back(GetDetail());
    // The base class learns here that a pass is under way, and IsGenerationRunning() reports it
    // until the pass ends or is aborted.
    MarkGenerationRunning();
  }
  // Makes the whole pass in one call, so it returns false for "nothing left to generate" both when
  // it completes and when the buffer is full. Detail 5 makes 10 micros, detail 80 makes 160.
  bool AdvanceRender() override {
    const int n = static_cast<int>(GetDetail()) * 2;
    for (int i = 0; i < n; ++i) {
      apSeeViewMicro* micro = AddBuildingMicro();
      // Null means the micro limit is reached. With a limit of 30 and detail 20 the loop wants 40
      // micros and the 31st is refused, which is how the overflow test gets its incomplete pass.
      if (!micro) return false;
      // The grey differs from what the surface wave writes. Its blue of 0.1 would fail the later
      // checks for a blue of 0, so a micro that no wave shaded shows up.
      micro->surfaceColour = micro->shownColour = nxFCol(0.1f, 0.1f, 0.1f);
      micro->visible = 1;
    }
    return false;
  }
  // Runs on the shade threads, one micro per call. It writes the surface colour and the shown
  // colour together, so without an atmosphere wave the two stay equal.
  void ShadeMicroSurface(nxRenderState*, apSeeViewMicro& micro) override {
    // Spins while a test holds the wave, which keeps shade threads alive for as long as the test
    // needs. The flag must be cleared before anything joins the threads, or the join waits for
    // ever.
    while (holdShading.load()) {
    }
    micro.surfaceColour = micro.shownColour = nxFCol(0.5f, 0.25f, 0.0f);
    surfaceShaded.fetch_add(1);
  }
  // Builds on the result of the surface wave, so it has to run after it. With the surface at (0.5,
  // 0.25, 0) the shown colour is red 0 + 0.5 x 0.5 = 0.25 and blue 0.5 + 0 = 0.5.
  void ShadeMicroAtmosphere(nxRenderState*, apSeeViewMicro& micro) override {
    micro.atmosphereColour = nxFCol(0.0f, 0.0f, 0.5f);
    micro.shownColour = micro.atmosphereColour + micro.surfaceColour * 0.5f;
  }
  void RunUntilIdle() { StepUntilFinished(*this); }

  // The detail of each started pass, in order. It goes on growing across restarts, so a test that
  // restarts sees both runs in one list.
  std::vector<double> passes;
  // Atomic because the test thread writes it while the shade threads read it in their spin loop.
  std::atomic<bool> holdShading{false};
  std::atomic<int> surfaceShaded{0};
};

// Saves and restores the process-wide settings the tests change, the command line and the core
// count, so one test's values don't reach the next.
class SeeViewCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    lvapptest::RegisterBuiltInClassesOnce();
    savedCommandLine = apCommandLine;
    // Pins the core count to 8. Thread limits and the first detail of a restart are derived from
    // it, so the expected numbers would otherwise depend on the machine.
    nxSetFinalOverrideNumCores(true, 8);
  }
  // GoogleTest runs this even after a failed ASSERT has left the test body early, so a test may
  // change the command line or the core count without undoing it.
  void TearDown() override {
    nxSetFinalOverrideNumCores(false, 0);
    apCommandLine = savedCommandLine;
  }

  apCommandLineSettings savedCommandLine;
};

}  // namespace

// Checks the sizing and limit rules as static functions of plain numbers, with no canvas, project
// or GL context behind them.
TEST_F(SeeViewCanvas, PassRules) {
  int w = 0, h = 0;
  // The image keeps about 100 x 100 pixels of area in the shape of the render: the root of 1920 /
  // 1080 is 1.333, so the width is 133.3 and the height 100 / 1.333 = 75, both cut to whole
  // pixels.
  apSeeViewGLWidget::PreviewImageSize(1, true, 1920, 1080, 1, w, h);
  EXPECT_EQ(w, 133);
  EXPECT_EQ(h, 75);
  for (int mode : {2, 3}) {
    apSeeViewGLWidget::PreviewImageSize(mode, true, 1920, 1080, 1, w, h);
    // Checks both sizes in one number: 100 x 1000 + 100 = 100100, a square of 100.
    EXPECT_EQ(w * 1000 + h, 100100);
  }
  // With the second argument false, mode 1 falls back to the same square, whatever the size of the
  // render.
  apSeeViewGLWidget::PreviewImageSize(1, false, 1920, 1080, 1, w, h);
  EXPECT_EQ(w * 1000 + h, 100100);
  // The pixel aspect as the render holds it, 0.01 to 100: NaN converted to int unchecked.
  struct Sized {
    double pixelAspect;
    int w, h;
  };
  // The aspect multiplies the width inside the root. At 2 the ratio is 3.556 and its root 1.886,
  // giving 188 x 53. 1e300 is held at 100: ratio 177.8, root 13.33, so 1333 x 7. Zero, negative
  // and NaN aspects are held at 0.01: root 0.1333, so 13 x 750.
  const Sized sized[] = {{2, 188, 53},  {1e300, 1333, 7}, {100, 1333, 7},         {0, 13, 750},
                         {-1, 13, 750}, {0.01, 13, 750},  {std::nan(""), 13, 750}};
  for (const Sized& c : sized) {
    SCOPED_TRACE(c.pixelAspect);
    apSeeViewGLWidget::PreviewImageSize(1, true, 1920, 1080, c.pixelAspect, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }

  struct Limit {
    double detail;
    bool project;
    int previewThreads;
    int limit;
  };
  // With 8 cores a project pass at detail 10 gets half of them, 4. At detail 20, or outside a
  // project, it gets three quarters, 6. The command line's preview threads then cap the result: 3
  // gives 3, while 0 and -5 give 0, so the limit is not negative.
  const Limit limits[] = {{10, true, 65536, 4}, {20, true, 65536, 6}, {10, false, 65536, 6},
                          {10, true, 0, 0},     {10, true, 3, 3},     {10, true, -5, 0}};
  for (const Limit& l : limits)
    EXPECT_EQ(apSeeViewGLWidget::PreviewThreadLimit(l.detail, l.project, 8, l.previewThreads),
              l.limit);
  // A limit of 0 threads still gets a cache of 100 MB, since the calling thread then does the
  // work. Six threads get 600 MB.
  EXPECT_EQ(apSeeViewGLWidget::SubdivCacheMb(8, 0), 100);
  EXPECT_EQ(apSeeViewGLWidget::SubdivCacheMb(8, 6), 600);

  // The second argument is the high-detail switch. With 8 cores the results 5 and 10 are the first
  // details that PassesDoubleUpToTheMaximumThenFinish sees in its two cases.
  EXPECT_EQ(apSeeViewGLWidget::RestartDetail(true, false, 8), 5.0);
  EXPECT_EQ(apSeeViewGLWidget::RestartDetail(false, false, 8), 10.0);
  EXPECT_EQ(apSeeViewGLWidget::RestartDetail(true, true, 8), 10.0);  // 2 x 2 x 2 >= 8
  // One core more than 2 x 2 x 2 = 8 takes the next doubling, so high detail starts at 20 instead
  // of 10.
  EXPECT_EQ(apSeeViewGLWidget::RestartDetail(true, true, 9), 20.0);

  int x0, x1, y0, y1;
  // The horizontal edges come in swapped, and the window still gets them in order: 0.25 x 400 =
  // 100 and 0.75 x 400 = 300. Vertically 0.1 x 200 = 20, while 1.5 x 200 = 300 is past the area.
  apSeeViewGLWidget::CropWindow(0.75, 0.25, 0.1, 1.5, 400, 200, x0, x1, y0, y1);
  EXPECT_EQ(x0, 100);
  EXPECT_EQ(x1, 300);
  EXPECT_EQ(y0, 20);
  EXPECT_EQ(y1, 200);  // clamped to the area
}

// A canvas set up for a project whose active render node is `renderNode`.
struct RenderAreaWorld {
  // The project gets its window and its render node before the canvas is set up, so the canvas
  // finds both in place. The null third argument asks for a project preview, not a node preview.
  RenderAreaWorld() {
    project.InitProject(&window);
    project.SetActiveRenderNode(&renderNode);
    canvas.SetUpForProject(&project, &window, nullptr);
  }
  // The destructor's body runs before any member is destroyed, so the canvas lets go of the
  // project and the window while they still exist.
  ~RenderAreaWorld() { canvas.TearDown(); }
  // The canvas was handed the addresses of this object's own project and window. A copy's canvas
  // would refer to those of the original.
  RenderAreaWorld(const RenderAreaWorld&) = delete;
  RenderAreaWorld& operator=(const RenderAreaWorld&) = delete;

  // The area the canvas fits into a canvas of w x h is at (x, y), areaW x areaH.
  void ExpectArea(int w, int h, int x, int y, int areaW, int areaH) {
    canvas.FitRenderArea(w, h);
    // The right and bottom edges are exclusive: the size is the plain difference of the edges,
    // with no 1 added.
    const Orvane::OVRect r = canvas.GetRenderAreaRect();
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.right - r.left, areaW);
    EXPECT_EQ(r.bottom - r.top, areaH);
  }

  // The order of the members matters. `bounds` comes before the window whose initialiser reads it,
  // and the canvas comes last, so it is destroyed before the node, the project and the window it
  // works with.
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  ImageNode renderNode;
  apSeeViewGLWidget canvas;
};

TEST_F(SeeViewCanvas, RenderAreaFitsTheRenderNodesImage) {
  RenderAreaWorld world;
  struct Case {
    int w, h;
    int x, y, areaW, areaH;
  };
  // The image is 1920 x 1080. At a width of 1000 the height is 562.5, cut to 562, and the top is
  // (800 - 562) / 2 = 119. At a width of 600 the height is 337.5, cut to 337, and the top is
  // 231.5, cut to 231.
  const Case cases[] = {{1000, 800, 0, 119, 1000, 562}, {600, 800, 0, 231, 600, 337}};
  for (const Case& c : cases) world.ExpectArea(c.w, c.h, c.x, c.y, c.areaW, c.areaH);
  // A wide canvas keeps the height.
  world.canvas.FitRenderArea(2000, 500);
  const Orvane::OVRect wide = world.canvas.GetRenderAreaRect();
  // 500 x 1920 / 1080 = 888.9, cut to 888. The rest is split evenly: (2000 - 888) / 2 = 556.
  EXPECT_EQ(wide.right - wide.left, 888);
  EXPECT_EQ(wide.left, 556);
  // No render node: a centred square.
  world.project.SetActiveRenderNode(nullptr);
  // The side is the shorter canvas edge, 800, so the left edge lies at (1000 - 800) / 2 = 100.
  world.ExpectArea(1000, 800, 100, 0, 800, 800);
}

// The render area takes the pixel aspect the render holds (0.01 to 100): at 0 the raw aspect
// gave a height of -2147483648 and the preview stayed blank. Every value leaves it inside the
// canvas.
TEST_F(SeeViewCanvas, TheRenderAreaFollowsThePixelAspectTheRenderHolds) {
  RenderAreaWorld world;
  struct Case {
    // Aspects above 100 are held at 100, where the height is 1000 / 177.8 = 5.6, cut to 5. Zero,
    // negative and NaN aspects are held at 0.01, where the width is 800 x 0.0178 = 14.2, cut to
    // 14. The offset is half of what remains: (1000 - 14) / 2 = 493.
    double pixelAspect;
    int x, y, areaW, areaH;
  };
  // 1920 x 1080 in a 1000 x 800 canvas: twice as wide a pixel halves the height (281.25 rows),
  // half as wide narrows the width to 800 x 960 / 1080 = 711.1.
  const Case cases[] = {
      {2, 0, 259, 1000, 281},          {0.5, 144, 0, 711, 800}, {1e300, 0, 397, 1000, 5},
      {100, 0, 397, 1000, 5},          {0, 493, 0, 14, 800},    {-1, 493, 0, 14, 800},
      {std::nan(""), 493, 0, 14, 800}, {0.01, 493, 0, 14, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelAspect);
    // Written straight to the node. ExpectArea() fits the area again afterwards, so the canvas has
    // to read the aspect anew on each fit.
    world.renderNode.aspect = c.pixelAspect;
    world.ExpectArea(1000, 800, c.x, c.y, c.areaW, c.areaH);
  }
  // An image size of 0 or below leaves an empty area, still inside the canvas.
  struct Size {
    int iw, ih;
  };
  // The last row above left the aspect at 0.01. Back at 1, the cases below depend on the image
  // size alone.
  world.renderNode.aspect = 1.0;
  for (const Size& s : {Size{0, 1080}, Size{-1920, 1080}, Size{1920, -1080}, Size{0, 0}}) {
    SCOPED_TRACE(std::to_string(s.iw) + " x " + std::to_string(s.ih));
    world.renderNode.width = s.iw;
    world.renderNode.height = s.ih;
    world.canvas.FitRenderArea(600, 800);
    const Orvane::OVRect r = world.canvas.GetRenderAreaRect();
    // Only the bounds are checked, not an exact rectangle: each edge stays inside the 600 x 800
    // canvas and neither the width nor the height turns negative.
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 600);
    EXPECT_LE(r.bottom, 800);
    EXPECT_GE(r.right - r.left, 0);
    EXPECT_GE(r.bottom - r.top, 0);
  }
}

TEST_F(SeeViewCanvas, ContextIdsCountFromOneAcrossCanvases) {
  // No GL context here: the context's first calls go to a recording table.
  apTestGL::Recorder recorder;
  // Initialise() calls clearColor, and without a context there is no driver function to call. The
  // lambda captures nothing, so it converts to the plain function pointer the table holds.
  Orvane::OVGetOpenGLCalls().clearColor = [](float, float, float, float) {};
  // NextContextId() returns a reference to a counter shared by all canvases in the process. The
  // test sets it to 1 to get known ids and puts the old value back at the end.
  const int saved = apSeeViewGLWidget::NextContextId();
  apSeeViewGLWidget::NextContextId() = 1;
  apSeeViewGLWidget a, b;
  a.Initialise();
  b.Initialise();
  EXPECT_EQ(a.GetContextId(), 1);
  EXPECT_EQ(b.GetContextId(), 2);
  apSeeViewGLWidget::NextContextId() = saved;
}

TEST_F(SeeViewCanvas, ModesOfTheSetUp) {
  // A bare node is neither a shader nor an object the canvas can show. The set-up still counts as
  // done, but its mode is kModeNone.
  nxBase plain;
  apSeeViewGLWidget canvas;
  canvas.SetUpForProject(nullptr, nullptr, &plain);
  EXPECT_EQ(canvas.GetPreviewMode(), apSeeViewGLWidget::kModeNone);
  EXPECT_TRUE(canvas.IsSetUp());
  // Runs on a canvas that is already set up, so the mode has to change from none to project
  // without a TearDown() in between.
  canvas.SetUpForProject(nullptr, nullptr, nullptr);
  EXPECT_EQ(canvas.GetPreviewMode(), apSeeViewGLWidget::kModeProject);
  // The detail before the first pass. Passes started directly with StartRender() use it, which is
  // where the ray detail of 0.125 = 12.5 / 100 in a later test comes from.
  EXPECT_EQ(canvas.GetDetail(), 12.5);
  EXPECT_TRUE(canvas.IsRestartRequested());
  EXPECT_NE(canvas.GetRayportEngine(), nullptr);
  canvas.TearDown();
  EXPECT_FALSE(canvas.IsSetUp());
  // The getter gives null after the tear-down, not a pointer to an engine that is gone.
  EXPECT_EQ(canvas.GetRayportEngine(), nullptr);
}

// StartRender() turns undo off and raises a busy count while it prepares a pass. Both have to be
// back on the early exits too, since undo would otherwise stay off for the whole application.
TEST_F(SeeViewCanvas, StartRenderRestoresUndoAndTheBusyCountOnEveryExit) {
  Orvane::OVUndoManager* undo = Orvane::OVUndoManager::Instance();
  ASSERT_NE(undo, nullptr);
  const bool saved = undo->GetUndoDisabled();
  nxBase plain;
  // Tries both starting states. A version that simply turned undo on again at the end would pass
  // with undo enabled and fail with it disabled.
  for (bool disabled : {false, true}) {
    undo->SetUndoDisabled(disabled ? 1 : 0);
    // Without a project: the pass aborts at once; a plain node's mode builds nothing either.
    for (nxBase* node : {static_cast<nxBase*>(nullptr), &plain}) {
      apSeeViewGLWidget canvas;
      canvas.SetUpForProject(nullptr, nullptr, node);
      // The two calls cover both kinds of pass: real time with fresh buffers, then ray traced
      // without them.
      canvas.StartRender(true, true);
      canvas.StartRender(false, false);
      EXPECT_EQ(undo->GetUndoDisabled(), disabled);
      EXPECT_EQ(apRenderPreparationCount.load(), 0);
      EXPECT_FALSE(canvas.IsGenerationRunning());
    }
  }
  undo->SetUndoDisabled(saved ? 1 : 0);
}

// Follows the driver through whole runs: each pass doubles the detail of the one before, and the
// run ends at 80, or at 160 with high detail. The last details are 16 times the first.
TEST_F(SeeViewCanvas, PassesDoubleUpToTheMaximumThenFinish) {
  struct Case {
    nxBase* node;
    bool highDetail;
    std::vector<double> passes;
  };
  const Case cases[] = {
      {nullptr, false, {5, 10, 20, 40, 80}},
      {nullptr, true, {10, 20, 40, 80, 160}},
  };
  for (const Case& c : cases) {
    DrivenCanvas canvas;
    canvas.SetUpForProject(nullptr, nullptr, c.node);
    canvas.SetHighDetail(c.highDetail);
    canvas.RunUntilIdle();
    EXPECT_EQ(canvas.passes, c.passes);
    EXPECT_EQ(canvas.GetStatusText(), apSeeViewGLWidget::kFinishedText);
    // The last pass is shown, shaded by the surface wave only (atmosphere off).
    const size_t expected = static_cast<size_t>(c.passes.back()) * 2;
    // Each pass makes twice its detail in micros, so 160 are shown after detail 80 and 320 after
    // detail 160. Any other number would mean that passes were mixed or that an earlier one is
    // still shown.
    ASSERT_EQ(canvas.ShownMicros().size(), expected);
    for (const apSeeViewMicro* m : canvas.ShownMicros()) {
      EXPECT_EQ(m->shownColour.r, m->surfaceColour.r);
      EXPECT_EQ(m->shownColour.b, 0.0f);
    }
    // The finished text goes with joined threads: a finished canvas has no shade threads left.
    EXPECT_FALSE(canvas.HasShadeThreads());
    // Finished stays finished until a restart.
    EXPECT_FALSE(canvas.RenderMore());
    EXPECT_EQ(canvas.passes.size(), c.passes.size());
    canvas.RequestRestart(false);
    // One step after the request is enough to start the first pass again, which is why the last
    // recorded detail equals the first of the list.
    EXPECT_TRUE(canvas.RenderMore());
    EXPECT_EQ(canvas.passes.back(), c.passes.front());
  }
}

TEST_F(SeeViewCanvas, AShadeWaveRunsOnThreeQuartersOfTheCoresRoundedUp) {
  // Each pair is a core count and its thread count. Two cores give 1.5, rounded up to 2, and 16
  // give 12 exactly. Zero cores still give one thread, since a wave with none would not finish.
  const int kThreads[][2] = {{0, 1}, {1, 1}, {2, 2}, {4, 3}, {8, 6}, {16, 12}};
  for (const auto& t : kThreads)
    EXPECT_EQ(apSeeViewGLWidget::ShadeThreadCount(t[0]), t[1]) << t[0] << " cores";
}

TEST_F(SeeViewCanvas, HoldoutsShadeBlackAndMicrosUnderHalfOpaqueAreNotDrawn) {
  // In these rows a value of 1 on either side makes a holdout unless the other side is 0: (2, 1)
  // does, (0, 1) does not. (2, 2) has no 1 and is drawn normally.
  struct Holdout {
    int allowed, rasteriser;
    bool holdout;
  };
  const Holdout kHoldouts[] = {{1, 2, true},  {2, 1, true},  {1, 1, true},
                               {2, 2, false}, {0, 1, false}, {2, 0, false}};
  for (const Holdout& h : kHoldouts)
    EXPECT_EQ(apSeeViewGLWidget::IsHoldout(h.allowed, h.rasteriser), h.holdout)
        << h.allowed << " " << h.rasteriser;
  struct Opacity {
    nxFCol o;
    bool drawn;
  };
  // One channel with a magnitude of at least 0.5 is enough. 0.5 itself counts, and so does -0.7,
  // because the sign is ignored. Three channels of 0.49 are not added up, so that micro is left
  // out.
  const Opacity kOpacities[] = {{nxFCol(0.49f, 0.49f, 0.49f), false},
                                {nxFCol(0.5f, 0.0f, 0.0f), true},
                                {nxFCol(0.0f, 0.0f, 0.5f), true},
                                {nxFCol(0.0f, -0.7f, 0.0f), true}};
  for (const Opacity& o : kOpacities)
    EXPECT_EQ(apSeeViewGLWidget::IsOpaqueEnough(o.o), o.drawn) << o.o.r << " " << o.o.b;
}

TEST_F(SeeViewCanvas, AGeneratingPassShowsItsDetail) {
  for (bool high : {false, true}) {
    DrivenCanvas canvas;
    canvas.SetUpForProject(nullptr, nullptr, nullptr);
    canvas.SetHighDetail(high);
    canvas.holdShading = true;         // the pass stays in its first wave
    ASSERT_TRUE(canvas.RenderMore());  // starts the pass
    // The second step carries on with the pass that the first one started. The status text names
    // the detail of that pass, 5 or 10 with 8 cores.
    canvas.RenderMore();
    EXPECT_EQ(canvas.GetStatusText(), high ? "Generating... detail 10" : "Generating... detail 5");
    // Has to come before TearDown(), which joins the shade threads that may be spinning on the
    // flag.
    canvas.holdShading = false;
    canvas.TearDown();
  }
}

TEST_F(SeeViewCanvas, TheAtmosphereWaveShadesOverTheSurface) {
  DrivenCanvas canvas;
  canvas.SetUpForProject(nullptr, nullptr, nullptr);
  // The toggles are, in order, shaders, atmosphere, lighting and path tracing. The atmosphere
  // toggle is what adds a second wave after the surface wave.
  canvas.SetRenderToggles(true, true, false, false);
  canvas.RunUntilIdle();
  ASSERT_FALSE(canvas.ShownMicros().empty());
  for (const apSeeViewMicro* m : canvas.ShownMicros()) {
    EXPECT_FLOAT_EQ(m->shownColour.r, 0.25f);
    EXPECT_FLOAT_EQ(m->shownColour.b, 0.5f);
  }
}

TEST_F(SeeViewCanvas, AnOverflowingPassKeepsTheLastCompletePass) {
  DrivenCanvas canvas;
  canvas.SetUpForProject(nullptr, nullptr, nullptr);
  // Passes make 10, 20, 40 micros...: the pass at detail 20 (40 micros) does not fit.
  canvas.SetMicroLimit(30);
  canvas.RunUntilIdle();
  // The pass at detail 20 was started, so it is in the list, but it overflowed. The driver then
  // stops instead of trying detail 40.
  EXPECT_EQ(canvas.passes, (std::vector<double>{5, 10, 20}));
  // These are the 20 micros of the pass at detail 10. The overflowing pass had a full buffer of
  // 30, so 30 here would mean that an incomplete pass was shown.
  EXPECT_EQ(canvas.ShownMicros().size(), 20u);
  // The micros the overflowing pass had already made are dropped, not kept for a later pass.
  EXPECT_TRUE(canvas.BuildingMicros().empty());
  EXPECT_EQ(canvas.GetStatusText(), apSeeViewGLWidget::kFinishedText);
  // The detail goes back to that of the pass on screen, so it matches what the user sees and not
  // what was tried.
  EXPECT_EQ(canvas.GetDetail(), 10.0);
  // No cycling: further ticks start nothing.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(canvas.RenderMore());
  EXPECT_EQ(canvas.passes.size(), 3u);
  // A restart starts from the lowest detail again.
  canvas.RequestRestart(false);
  canvas.RunUntilIdle();
  EXPECT_EQ(canvas.passes, (std::vector<double>{5, 10, 20, 5, 10, 20}));
}

TEST_F(SeeViewCanvas, AbortAndStopJoinEveryShadeThread) {
  // The two ways to end a pass differ in one point. An abort leaves a restart pending and clears
  // the status text, while a stop leaves no restart pending.
  for (bool abort : {true, false}) {
    DrivenCanvas canvas;
    canvas.SetUpForProject(nullptr, nullptr, nullptr);
    canvas.holdShading = true;
    // Restart, generation, then the surface wave starts and stays busy.
    for (int i = 0; i < 10 && !canvas.HasShadeThreads(); ++i) canvas.RenderMore();
    ASSERT_TRUE(canvas.HasShadeThreads());
    EXPECT_TRUE(canvas.RenderMore());  // still shading
    // Released before the threads are joined. AbortRender() and StopGeneration() both wait for
    // them, and a thread still held by the flag would not come back.
    canvas.holdShading = false;
    if (abort) {
      canvas.AbortRender();
      EXPECT_TRUE(canvas.IsRestartRequested());
      EXPECT_EQ(canvas.GetStatusText(), "");
    } else {
      canvas.StopGeneration(true);
      EXPECT_FALSE(canvas.IsRestartRequested());
    }
    EXPECT_FALSE(canvas.HasShadeThreads());
    EXPECT_FALSE(canvas.IsGenerationRunning());
    // The next step starts a pass (after an abort) or idles on (after a stop), never a wave.
    canvas.RenderMore();
    EXPECT_FALSE(canvas.HasShadeThreads());
  }
}

TEST_F(SeeViewCanvas, PausingStopsTheDriver) {
  DrivenCanvas canvas;
  canvas.SetUpForProject(nullptr, nullptr, nullptr);
  // The set-up has left a restart pending, so without the pause the next step would start a pass.
  // The empty list below shows that the pause comes before the restart.
  canvas.SetPaused(true);
  EXPECT_FALSE(canvas.RenderMore());
  EXPECT_TRUE(canvas.passes.empty());
  // Clears the pause and keeps the pending restart, so the very next step starts the first pass.
  canvas.ResumeRender();
  EXPECT_FALSE(canvas.IsPaused());
  EXPECT_TRUE(canvas.RenderMore());
  EXPECT_EQ(canvas.passes.size(), 1u);
}

TEST_F(SeeViewCanvas, SecondSetUpTearsTheFirstDown) {
  DrivenCanvas canvas;
  canvas.SetUpForProject(nullptr, nullptr, nullptr);
  canvas.RunUntilIdle();
  ASSERT_FALSE(canvas.ShownMicros().empty());
  // No TearDown() is called in between. The second set-up has to drop the micros and threads of
  // the first by itself, or the old picture would stay under the new subject.
  canvas.SetUpForProject(nullptr, nullptr, nullptr);
  EXPECT_TRUE(canvas.ShownMicros().empty());
  EXPECT_TRUE(canvas.BuildingMicros().empty());
  EXPECT_FALSE(canvas.HasShadeThreads());
  EXPECT_TRUE(canvas.IsRestartRequested());
}

// Walks through the conditions for ray-trace mode one after the other: the preview of a project,
// in the main window, with no scene being built. A refused toggle leaves the mode as it was.
TEST_F(SeeViewCanvas, RayTraceToggleIsRefusedOutsideTheMainProjectPreview) {
  nxBase plain;
  apSeeViewGLWidget nodePreview;
  nodePreview.SetUpForProject(nullptr, nullptr, &plain);
  nodePreview.ToggleRayTraceMode();
  EXPECT_FALSE(nodePreview.IsRayTraceMode());

  // A project preview outside the main window.
  apSeeViewGLWidget secondary;
  secondary.SetUpForProject(nullptr, nullptr, nullptr);
  secondary.ToggleRayTraceMode();
  EXPECT_FALSE(secondary.IsRayTraceMode());

  // In the main window, but while a scene is being built.
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  DrivenCanvas main(window);
  main.SetUpForProject(nullptr, &window, nullptr);
  // Starts a real-time pass, so there is a running generation for the accepted toggle to abort.
  ASSERT_TRUE(main.RenderMore());
  ASSERT_TRUE(main.IsGenerationRunning());
  {
    // The guard counts as busy for as long as it lives. The braces end it before the next toggle,
    // which is then accepted.
    apUpdateSuppressGuard busy;
    main.ToggleRayTraceMode();
    EXPECT_FALSE(main.IsRayTraceMode());
  }
  // Entering aborts the running generation; the driver rests while in ray-trace mode.
  main.ToggleRayTraceMode();
  EXPECT_TRUE(main.IsRayTraceMode());
  EXPECT_FALSE(main.IsGenerationRunning());
  EXPECT_TRUE(main.IsRestartRequested());
  EXPECT_FALSE(main.RenderMore());
  // Still the one pass from before the toggle. The restart asked for by the abort waits until the
  // canvas is back in real time.
  EXPECT_EQ(main.passes.size(), 1u);
  main.ToggleRayTraceMode();
  EXPECT_FALSE(main.IsRayTraceMode());
  EXPECT_EQ(main.GetStatusText(), "");
  // Back in real time the restart runs.
  EXPECT_TRUE(main.RenderMore());
  EXPECT_EQ(main.passes.size(), 2u);
}

namespace {

// A shader that does nothing when called. What matters is what it reports: HasShade() decides
// whether the preview uses it on the patch directly or brings in the Lambert shader.
class PreviewShader : public nxShader {
 public:
  explicit PreviewShader(bool shades) : shades_(shades) { DeclareTrue("is_shader"); }
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return shades_; }

 private:
  bool shades_;
};

}  // namespace

TEST_F(SeeViewCanvas, TheRayTraceStepHandsTheEngineTheToggles) {
  apCameraNode camera;
  // An exposure other than 1, so a step that dropped the camera's value could not pass by chance.
  camera.SetParam("light_exposure", 2.5, nxWhoSystem, true);
  apProject project;  // without one the canvas looks through nothing
  apSeeViewGLWidget canvas;
  canvas.SetUpForProject(&project, nullptr, nullptr);
  canvas.LookThroughCamera(&camera);
  struct Case {
    int cores;
    bool shaders, atmosphere, lighting, pathTracing;
    int threads;
    // What the engine should be told, which is not the toggle itself: it is true when either
    // lighting or path tracing is on. The first row has lighting off and still expects true.
    bool lightingArgument;
  };
  const Case kCases[] = {
      {8, true, false, false, true, 4, true},   // path tracing lights the image
      {7, false, true, true, false, 4, true},   // half the cores, rounded up
      {1, true, true, false, false, 1, false},  // at least one thread
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cores);
    // Replaces the 8 cores of the fixture for this case. The engine gets half of them, rounded up:
    // 8 give 4, 7 give 3.5 and so 4, and 1 gives 1.
    nxSetFinalOverrideNumCores(true, c.cores);
    canvas.SetRenderToggles(c.shaders, c.atmosphere, c.lighting, c.pathTracing);
    const apSeeViewGLWidget::RayTraceArguments a = canvas.ContinueRenderArguments();
    EXPECT_EQ(a.threads, c.threads);
    // The camera holds a single exposure number, and the engine gets it as a colour with the same
    // value in all three channels.
    EXPECT_EQ(a.exposure.r, 2.5f);
    EXPECT_EQ(a.exposure.g, 2.5f);
    EXPECT_EQ(a.exposure.b, 2.5f);
    EXPECT_EQ(a.shaders, c.shaders);
    EXPECT_EQ(a.atmosphere, c.atmosphere);
    EXPECT_EQ(a.lighting, c.lightingArgument);
    EXPECT_EQ(a.pathTracing, c.pathTracing);
    EXPECT_FALSE(a.dragging);
  }
  // Ends the canvas's use of the project and the camera while both still exist.
  canvas.TearDown();
}

TEST_F(SeeViewCanvas, ShaderPreviewPassUsesThePatchAndThePreviewThreadLimit) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  project.InitProject(&window);
  ImageNode renderNode;
  project.SetActiveRenderNode(&renderNode);
  apCameraNode camera;
  // With no preview threads the render gets no workers of its own. That is where the thread limit
  // of 0, the worker count of 0 and the smallest cache of 100 MB below come from.
  apCommandLine.previewThreads = 0;
  // A shader that shades colour is its own surface at scale 0.5; one that does not gets the
  // Lambert treatment at scale 1.
  for (bool shades : {true, false}) {
    PreviewShader shader(shades);
    // With its cameras: a node preview renders from the second one.
    apSeeViewGLWidget canvas(bounds, nullptr, &window);
    canvas.SetUpForProject(&project, &window, &shader);
    ASSERT_EQ(canvas.GetPreviewMode(), apSeeViewGLWidget::kModeShader);
    canvas.LookThroughCamera(&camera);
    // Started directly and not through RenderMore(), so exactly one pass has begun and its
    // settings can be read while it is still running.
    canvas.StartRender(true, true);
    EXPECT_TRUE(canvas.IsGenerationRunning());
    EXPECT_EQ(canvas.GetPatchScale(), shades ? 0.5f : 1.0f);
    // A node preview renders a 100 x 100 square and ignores the image size of the project's render
    // node.
    EXPECT_EQ(canvas.GetRenderImageWidth(), 100);
    EXPECT_EQ(canvas.GetRenderImageHeight(), 100);
    EXPECT_EQ(canvas.GetThreadLimit(), 0);
    ASSERT_NE(canvas.GetRealTimeRender(), nullptr);
    EXPECT_EQ(canvas.GetRealTimeRender()->SubdivCacheSizeMb(), 100);
    EXPECT_EQ(canvas.GetRealTimeRender()->WorkerCount(), 0);
    // The count covers only the preparation of a pass. It is back at 0 although the generation
    // itself is still running.
    EXPECT_EQ(apRenderPreparationCount.load(), 0);
    canvas.TearDown();
    // The tear-down drops the Lambert shader, so the next set-up does not start with one from an
    // earlier subject.
    EXPECT_EQ(canvas.GetLambertShader(), nullptr);
  }
  // The node is a local declared after the project, so it is destroyed first. Without this line
  // the project would still point at it.
  project.SetActiveRenderNode(nullptr);
}

TEST_F(SeeViewCanvas, PassesHandTheRenderNodesRayAndLayerSettingsToTheRenderState) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  project.InitProject(&window);
  nxBase* renderNode = project.CreateChild("render");
  ASSERT_NE(renderNode, nullptr);
  project.SetActiveRenderNode(renderNode);
  renderNode->SetParam("detail_blending", 0.75, nxWhoSystem, true);
  renderNode->SetParam("do_reverse_primary_rays", static_cast<unsigned char>(1), nxWhoSystem, true);
  renderNode->SetParam("reverse_primary_rays_multiplier", 2.5, nxWhoSystem, true);
  // Above the limit of 3 that the preview puts on the quality, so the check for 3 below shows that
  // the value was capped and not just copied.
  renderNode->SetParam("GI_sample_quality", 5.0, nxWhoSystem, true);
  renderNode->SetParam("GI_blur_radius", 6.0, nxWhoSystem, true);
  // A layer that hides surfaces and casts no shadows.
  nxBase* layer = renderNode->CreateChild("render_layer");
  ASSERT_NE(layer, nullptr);
  layer->SetParam("allow_surfaces_visible", static_cast<unsigned char>(0), nxWhoSystem, true);
  layer->SetParam("allow_shadows", static_cast<unsigned char>(0), nxWhoSystem, true);
  // The render node refers to its layer by name. Creating the layer as a child does not select it.
  renderNode->SetParam("render_layer", layer->Name(), nxWhoSystem);
  apCameraNode camera;
  apCommandLine.previewThreads = 0;
  PreviewShader shader(true);

  // One row is one pass, with the values its render state should hold. The project rows repeat the
  // node's own 0.75, 1 and 2.5, while the shader patch ignores the node and its layer: blending 0,
  // no reverse rays, multiplier 1 and surfaces visible.
  struct Case {
    const char* what;
    nxBase* node;  // previewed; null for the project
    bool realTime;
    double blending;
    unsigned char reverse;
    double multiplier;
    unsigned char surfaces;
    bool lighting;  // the toggle
    // Does not simply mirror the toggle. The ray-traced row has lighting on and still expects 1,
    // so among these rows only the lit real-time pass has it at 0.
    unsigned char lightingDisabled;
    double rayDetail;  // the canvas's detail / 100
  };
  const Case kCases[] = {
      {"project, real time", nullptr, true, 0.75, 1, 2.5, 0, true, 0, 0.125},
      {"project, real time, unlit", nullptr, true, 0.75, 1, 2.5, 0, false, 1, 0.125},
      {"project, ray traced", nullptr, false, 0.75, 1, 2.5, 0, true, 1, 0.125},
      {"shader patch", &shader, true, 0.0, 0, 1.0, 1, false, 1, 0.25},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    apSeeViewGLWidget canvas(bounds, nullptr, &window);
    canvas.SetUpForProject(&project, &window, c.node);
    canvas.LookThroughCamera(&camera);
    canvas.SetRenderToggles(true, false, c.lighting, false);
    canvas.StartRender(true, c.realTime);
    // Each kind of pass has a render object of its own, so the test must ask for the one that this
    // case started.
    const nxRender* render = c.realTime ? canvas.GetRealTimeRender() : canvas.GetRayTraceRender();
    ASSERT_NE(render, nullptr);
    const nxRenderState* state = render->RenderState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->realTime, c.realTime ? 1 : 0);
    EXPECT_EQ(state->detailBlending, c.blending);
    EXPECT_EQ(state->eyeOffsetEnabled, c.reverse);
    EXPECT_EQ(state->eyeOffsetFactor, c.multiplier);
    EXPECT_EQ(state->surfacesOnPrimaryRays, c.surfaces);
    EXPECT_EQ(state->lightingDisabled, c.lightingDisabled);
    EXPECT_EQ(state->rayDetail, c.rayDetail);
    // GI: fixed values, and in a lit real-time pass the detail's cache and the node's quality
    // (at most 3) and blur.
    const nxRenderGISettings* gi = render->GISettings();
    ASSERT_NE(gi, nullptr);
    // Starts at a value no check expects, so a GetParam() that left its output untouched would be
    // noticed.
    double giDouble = -1;
    int giInt = -1;
    // Ray-traced passes don't count as lit here, even with the toggle on, so they expect a cache
    // detail of 0.
    const bool lit = c.realTime && c.lighting;
    ASSERT_TRUE(gi->GetParam("GI_cache_detail", giDouble, nxWhoSystem));
    // For the lit project pass this is 100 x 0.125 / 6 + 1 = 3.083.
    EXPECT_DOUBLE_EQ(giDouble, lit ? 100.0 * c.rayDetail / 6.0 + 1.0 : 0.0);
    ASSERT_TRUE(gi->GetParam("voxel_scatter_quality", giDouble, nxWhoSystem));
    EXPECT_EQ(giDouble, 75.0);
    ASSERT_TRUE(gi->GetParam("cloud_GI_max_ray_depth", giInt, nxWhoSystem));
    EXPECT_EQ(giInt, 2);
    if (lit) {
      ASSERT_TRUE(gi->GetParam("GI_sample_quality", giDouble, nxWhoSystem));
      EXPECT_EQ(giDouble, 3.0);
      ASSERT_TRUE(gi->GetParam("GI_blur_radius", giDouble, nxWhoSystem));
      EXPECT_EQ(giDouble, 6.0);
    }
    const nxRenderSubdivSettings* subdiv = render->SubdivSettings();
    ASSERT_NE(subdiv, nullptr);
    // Neither 0 nor 1, so the first check can't pass on an output that was never written.
    unsigned char flag = 9;
    ASSERT_TRUE(subdiv->GetParam("microvertex_jittering", flag, nxWhoSystem));
    EXPECT_EQ(flag, 0);
    ASSERT_TRUE(subdiv->GetParam("detail_jittering", flag, nxWhoSystem));
    EXPECT_EQ(flag, 1);
    ASSERT_TRUE(subdiv->GetParam("preallocate_subdiv_cache", flag, nxWhoSystem));
    EXPECT_EQ(flag, 0);
    if (!c.realTime) {
      EXPECT_EQ(state->shadowsEnabled, 0);  // read in ray-trace passes, the layer's is off
      // Two bounces beyond the path tracer's own depth.
      EXPECT_EQ(state->maxRayDepth, nxPathTrace::Settings().maxRayDepth + 2);
    }
    canvas.TearDown();
  }
  project.SetActiveRenderNode(nullptr);
}

// Builds only the scene, without a pass, and compares its lights and its override shader with what
// each combination of mode and toggles should add.
TEST_F(SeeViewCanvas, TheSceneGetsThePreviewsOwnLightsAndItsOverrideShader) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  project.InitProject(&window);
  ImageNode renderNode;
  project.SetActiveRenderNode(&renderNode);
  PreviewShader shader(true);
  struct Light {
    nxFCol colour;
    nxVector direction;
    bool environment;
  };
  // A direction of length 1, 30 degrees above the horizon (sine 0.5) and 45 degrees round: cos 30
  // x sin 45 = 0.6124 for both x and z.
  const Light kKey{nxFCol(0.9f, 0.75f, 0.6f),
                   nxVector(-0.6123724356957941, 0.5, 0.6123724356957941), false};
  const Light kFill{nxFCol(0.675f, 0.75f, 0.825f), nxVector(0, 1, 0), true};
  const Light kGrey{nxFCol(0.8f, 0.8f, 0.8f), nxVector(0, 1, 0), true};
  struct Case {
    const char* what;
    nxBase* node;
    bool shaders, atmosphere, lighting, forRayTrace;
    std::vector<Light> lights;
    // The preview's own shader replaces the scene's shaders only in real-time passes with the
    // shader toggle off. The ray-traced row has the toggle off too and expects neither lights nor
    // an override.
    bool overridden;
    // 0.5 keeps surfaces visible when nothing else lights them. With the atmosphere on it is 0.
    // Rows without an override don't read it.
    double luminosity;
  };
  const Case kCases[] = {
      {"shader preview", &shader, true, false, false, false, {kKey, kFill}, false, 0},
      {"project, unlit", nullptr, true, false, false, false, {kGrey}, false, 0},
      {"project, lit", nullptr, true, false, true, false, {}, false, 0},
      {"project, no shaders, unlit", nullptr, false, false, false, false, {kGrey}, true, 0.5},
      {"project, no shaders, atmosphere", nullptr, false, true, false, false, {kGrey}, true, 0.0},
      {"project, no shaders, ray traced", nullptr, false, false, false, true, {}, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    apSeeViewGLWidget canvas;
    canvas.SetUpForProject(&project, &window, c.node);
    canvas.SetRenderToggles(c.shaders, c.atmosphere, c.lighting, false);
    // A fresh scene for each case, so lights added in one row aren't counted in the next.
    auto scene = std::make_shared<nxScene>();
    scene->Init();
    canvas.SetupScene(scene, c.forRayTrace);
    // An ASSERT, because the loop uses the light's number to index the expected list, and a
    // surplus light would read past its end.
    ASSERT_EQ(scene->NumLights(), c.lights.size());
    // The scene numbers its lights from 1 and the expected list from 0, hence the i - 1.
    for (uint32_t i = 1; i <= scene->NumLights(); ++i) {
      const nxLight& got = *scene->GetPLight(i);
      const Light& want = c.lights[i - 1];
      EXPECT_EQ(got.surfaceColour.r, want.colour.r) << i;
      EXPECT_EQ(got.surfaceColour.g, want.colour.g) << i;
      EXPECT_EQ(got.surfaceColour.b, want.colour.b) << i;
      // The light has separate colours for surfaces and for atmosphere. Comparing one channel with
      // the same expected colour shows that the second was set as well.
      EXPECT_EQ(got.atmosphereColour.g, want.colour.g) << i;
      EXPECT_EQ(got.direction, want.direction) << i;
      EXPECT_EQ(got.isEnviroLight, want.environment) << i;
      EXPECT_TRUE(got.isDirectional) << i;
    }
    if (c.overridden) {
      // The lighting network's classes live in the core nodes, not in this binary: without
      // them the scene keeps its own shaders (another test may register a bare stand-in).
      EXPECT_EQ(scene->GetOverrideSurfaceShader(), canvas.GetInternalShader());
      nxManRgb luminosity(-1, -1, -1);
      nxShader* internal = canvas.GetInternalShader();
      // Without the lighting classes there may be no internal shader. Both sides of the comparison
      // above are then null, and the luminosity is not checked.
      if (internal && internal->GetParam("luminosity", luminosity, nxWhoSystem)) {
        EXPECT_DOUBLE_EQ(luminosity.r, c.luminosity);
        EXPECT_DOUBLE_EQ(luminosity.b, c.luminosity);
      }
    } else {
      EXPECT_EQ(scene->GetOverrideSurfaceShader(), nullptr);
    }
    canvas.TearDown();
  }
  project.SetActiveRenderNode(nullptr);
}

TEST_F(SeeViewCanvas, AMicroTakesItsColourFromTheLightingOutputs) {
  nxRenderState state(nullptr, nullptr);
  // The red surface terms add up to 0.1 + 0.2 + 0.1 + 0.1 = 0.5. Oo_atmo halves that to 0.25, and
  // Cdirect_atmo adds 0.05 for a result of 0.3. Green has no surface term and takes just the 0.3
  // of Cindirect_atmo, while blue is negative.
  state.Cemit_surf = nxFCol(0.1f, 0.0f, 0.0f);
  state.directDiff = nxFCol(0.2f, 0.0f, 0.0f);
  state.directSpec = nxFCol(0.1f, 0.0f, 0.0f);
  state.indirectDiffRefl = nxFCol(0.1f, 0.0f, -1.0f);
  state.Oo_atmo = nxFCol(0.5f, 0.0f, 0.0f);
  state.Cdirect_atmo = nxFCol(0.05f, 0.0f, 0.0f);
  state.Cindirect_atmo = nxFCol(0.0f, 0.3f, 0.0f);
  nxShadingInterface shading;
  // HandleMicro() gets only the shading interface and the triangle, so the lighting outputs reach
  // it through this link.
  shading.LinkToRenderState(&state);
  nxRenderTri tri;
  // A point with three different coordinates, to show that the triangle's positions are copied
  // into the micro.
  tri.positions[1] = nxVector(1, 2, 3);
  DrivenCanvas canvas;
  // There is no set-up in this test, so the buffer's size is given by hand: room for exactly one
  // micro, which lets the second call meet a full buffer.
  canvas.SetMicroLimit(1);
  canvas.HandleMicro(shading, tri);
  ASSERT_EQ(canvas.BuildingMicros().size(), 1u);
  const apSeeViewMicro& m = *canvas.BuildingMicros()[0];
  EXPECT_FLOAT_EQ(m.surfaceColour.r, 0.5f * 0.5f + 0.05f);
  EXPECT_FLOAT_EQ(m.surfaceColour.g, 0.3f);
  EXPECT_EQ(m.surfaceColour.b, 0.0f);  // clamped at 0
  EXPECT_EQ(m.shownColour.r, m.surfaceColour.r);
  EXPECT_EQ(m.positions[1].z, 3.0);
  EXPECT_TRUE(m.visible);
  // A full buffer records nothing more.
  canvas.HandleMicro(shading, tri);
  EXPECT_EQ(canvas.BuildingMicros().size(), 1u);
}

TEST_F(SeeViewCanvas, ThePanesCanvasOwnsItsCamerasAndIsNamed) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  Orvane::OVRect area;
  Orvane::OVRectSetXYWidthHeight(area, 0, 0, 300, 200);
  auto canvas = std::make_unique<apSeeViewGLWidget>(area, nullptr, &window);
  EXPECT_EQ(canvas->GetName(), "See View");
  EXPECT_TRUE(canvas->GetAcceptsFocus());
  for (int i = 0; i < apSeeViewGLWidget::kCameraSlots; ++i) {
    nxBase* slot = canvas->GetCameraSlot(i);
    // Slot 0 holds the free camera and slots 1 to 6 the axis views. The slots after that stay
    // empty on a new canvas.
    if (i <= 6) {
      ASSERT_NE(slot, nullptr) << i;
      EXPECT_EQ(slot->RegisteredClassName(), nxString("camera"));
    } else {
      EXPECT_EQ(slot, nullptr) << i;
    }
  }
  EXPECT_FALSE(canvas->IsSetUp());
  canvas.reset();  // frees its cameras (a leak checker would see them otherwise)
}

namespace {

// A 40 x 40 plane at y = 0 around the origin.
class PlaneMaker : public nxSceneMaker {
 public:
  PlaneMaker() { DeclareTrue("is_scene_maker"); }
  bool Make(nxScene& scene, Context) override {
    const uint32_t m = scene.AddMaterial(nxMaterial());
    // Given as a corner and two edges: from (-20, 0, -20) along 40 in x and 40 in z, so the plane
    // ends at 20 on both axes.
    scene.AddPolyPlane(nxVector(-20, 0, -20), nxVector(40, 0, 0), nxVector(0, 0, 40), m);
    return true;
  }
};

// The real passes, with the detail each started at.
class RecordingCanvas : public apSeeViewGLWidget {
 public:
  // Stops the shade threads while this class's part of the object still exists.
  ~RecordingCanvas() override { TearDown(); }
  void StartRender(bool freshBuffers, bool realTime) override {
    // Recorded before the base class runs, so the list holds the detail the driver chose even when
    // the start gives up early.
    passes.push_back(GetDetail());
    apSeeViewGLWidget::StartRender(freshBuffers, realTime);
  }
  std::vector<double> passes;
};

}  // namespace

TEST_F(SeeViewCanvas, ATinySceneRefinesPassByPassToTheMaximum) {
  int id = -1;
  // The class pool lasts as long as the process. Without the check, a repeated run of this test
  // would add the same class name twice.
  if (!nxClasses.FindClassIdFromClassName(id, nxString("see_view_test_plane")))
    nxClasses.AddClass(
        nxString("see_view_test_plane"), nxString("see_view_test_plane"),
        [] { return static_cast<nxBase*>(new PlaneMaker()); }, [](nxBase* node) { delete node; },
        nxString());
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  project.InitProject(&window);
  // The plane reaches the scene as a child of the project, made through the class registered
  // above.
  ASSERT_NE(project.CreateChild("see_view_test_plane"), nullptr);
  ImageNode renderNode;
  renderNode.width = 32;
  renderNode.height = 16;
  project.SetActiveRenderNode(&renderNode);
  apCameraNode camera;
  // From 5 up and 30 back, the origin lies about 9.5 degrees below the horizon, so a tilt of 10
  // degrees puts the plane in the middle of the view.
  camera.SetParam("position", nxVector(0, 5, -30), nxWhoSystem, true);
  camera.SetParam("rotation", nxVector(-10, 0, 0), nxWhoSystem, true);
  apCommandLine.previewThreads = 0;  // the render's work runs on this thread
  {
    // The canvas lives in a block of its own, so it is gone before the render node is taken from
    // the project.
    RecordingCanvas canvas;
    canvas.SetUpForProject(&project, &window, nullptr);
    canvas.LookThroughCamera(&camera);
    canvas.FitRenderArea(320, 160);
    StepUntilFinished(canvas);
    // The same steps as with DrivenCanvas, this time from real passes. A pass that failed or
    // overflowed would make the list shorter.
    EXPECT_EQ(canvas.passes, (std::vector<double>{5, 10, 20, 40, 80}));
    EXPECT_EQ(canvas.GetStatusText(), apSeeViewGLWidget::kFinishedText);
    // The number of micros depends on how the plane is divided, so the test only asks that there
    // are some.
    ASSERT_FALSE(canvas.ShownMicros().empty());
    EXPECT_FALSE(canvas.HasShadeThreads());
    // Atmosphere off: no atmosphere wave, the drawn colour is the surface's.
    for (const apSeeViewMicro* m : canvas.ShownMicros()) {
      EXPECT_EQ(m->shownColour.r, m->surfaceColour.r);
      EXPECT_EQ(m->shownColour.g, m->surfaceColour.g);
      EXPECT_EQ(m->shownColour.b, m->surfaceColour.b);
    }
    // The 32 x 16 image has a ratio of 2, so the width is 141.4, cut to 141.
    EXPECT_EQ(canvas.GetRenderImageWidth(), 141);  // 100 x sqrt(2)
    EXPECT_EQ(apRenderPreparationCount.load(), 0);
  }
  project.SetActiveRenderNode(nullptr);
}

namespace {

// A shader with the patch-size parameters of the shader previews.
class PatchShader : public PreviewShader {
 public:
  // Param() ties each field to its parameter name, so the values a test or the canvas sets by name
  // end up in these fields. Both start at their defaults: switch off, size 10 x 10.
  PatchShader() : PreviewShader(true) {
    Param(usePatch, "gui_use_preview_patch_size", 0);
    Param(patch, "gui_preview_patch_size", nx2Vector(10, 10));
  }
  unsigned char usePatch = 0;
  nx2Vector patch{10, 10};
};

}  // namespace

TEST_F(SeeViewCanvas, ThePreviewPatchFollowsTheShadersPatchSize) {
  PatchShader shader;
  apSeeViewGLWidget canvas;
  canvas.SetUpForProject(nullptr, nullptr, &shader);
  ASSERT_EQ(canvas.GetPreviewMode(), apSeeViewGLWidget::kModeShader);
  // Unused parameters: the stored size, flat at y = 0.
  nxBoundingBox box = canvas.GetPreviewPatchBox();
  // The stored size is 1000, so the box reaches 500 to each side of the origin. The shader's own
  // 10 x 10 is ignored while its switch is off.
  EXPECT_EQ(box.min.x, -500.0);
  EXPECT_EQ(box.max.z, 500.0);
  EXPECT_EQ(box.min.y, 0.0);
  EXPECT_EQ(box.max.y, 0.0);
  // In use: the larger component.
  shader.SetParam("gui_use_preview_patch_size", static_cast<unsigned char>(1), nxWhoSystem, true);
  shader.SetParam("gui_preview_patch_size", nx2Vector(30, 80), nxWhoSystem, true);
  box = canvas.GetPreviewPatchBox();
  // The larger of 30 and 80 becomes the side of a square patch, and half of it is 40.
  EXPECT_EQ(box.min.x, -40.0);
  EXPECT_EQ(box.max.x, 40.0);
  // Setting a size writes it to the shader.
  canvas.SetPreviewPatchSize(6.0);
  nx2Vector written;
  ASSERT_TRUE(shader.GetParam("gui_preview_patch_size", written, nxWhoSystem));
  EXPECT_EQ(written.x, 6.0);
  EXPECT_EQ(written.y, 6.0);
  // The box follows the written size at once: 6 / 2 = 3.
  EXPECT_EQ(canvas.GetPreviewPatchBox().max.z, 3.0);
}

TEST_F(SeeViewCanvas, ASetUpListensToItsProjectUntilItIsTornDown) {
  // Declared before the canvas, so both projects outlive it and it can't be left listening to one
  // that is gone.
  apProject first, second;
  apSeeViewGLWidget canvas;
  canvas.SetUpForProject(&first, nullptr, nullptr);
  EXPECT_TRUE(canvas.IsTalkingWith(&first));
  // A second set-up tears the first down.
  canvas.SetUpForProject(&second, nullptr, nullptr);
  EXPECT_FALSE(canvas.IsTalkingWith(&first));
  EXPECT_TRUE(canvas.IsTalkingWith(&second));
  canvas.TearDown();
  EXPECT_FALSE(canvas.IsTalkingWith(&second));
}

TEST_F(SeeViewCanvas, WithoutAProjectTheCameraChoicesDoNothing) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 300, 200);
  apSeeViewGLWidget canvas(bounds, nullptr, &window);
  ASSERT_NE(canvas.GetCameraSlot(1), nullptr);
  apCameraNode camera;
  Orvane::recording::MessageLog log;
  log.ListenTo(&canvas);
  // Covers both kinds of choice: axis views and the free camera that exist as slots, and the
  // render camera that has no project to come from. None of them may change the choice from 0.
  for (uint32_t choice : {2u, 1u, 0u, 7u}) canvas.SetCameraChoice(choice);
  canvas.LookThroughCamera(&camera);
  canvas.LookThroughViewObject(&camera);
  EXPECT_EQ(canvas.GetCameraChoice(), 0u);
  EXPECT_EQ(canvas.GetViewedNode(), nullptr);
  // Choice 9 stands for a camera picked with LookThroughCamera(). The pick above was ignored, so
  // there is no node behind it.
  EXPECT_EQ(canvas.GetNodeForCameraChoice(9), nullptr);
  // A refused choice sends no message either, so nothing that listens to the canvas would redraw
  // or update for it.
  EXPECT_TRUE(log.ids.empty());
}

TEST_F(SeeViewCanvas, ANodePreviewLooksAtItsSubjectThroughTheFreeCamera) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 300, 200);
  auto canvas = std::make_unique<apSeeViewGLWidget>(bounds, nullptr, &window);
  // Reads a parameter by name. A name the node doesn't have leaves the vector at its default, and
  // the comparison then fails.
  auto vector = [](nxBase* node, const char* name) {
    nxVector v;
    node->GetParam(name, v, nxWhoSystem);
    return v;
  };
  nxBase* camera = canvas->GetCameraSlot(0);
  ASSERT_NE(camera, nullptr);

  // A patch (1000 wide at the origin) is seen straight down from ten times its size.
  PatchShader shader;
  apProject project;  // without one the canvas looks through nothing
  canvas->SetUpForProject(&project, nullptr, &shader);
  EXPECT_EQ(canvas->GetCameraChoice(), 1u);
  EXPECT_EQ(canvas->GetViewedNode(), camera);
  // Ten times the patch's 1000. With the lens of 6.5 degrees the view is 2 x 10 x tan(3.25) = 1.14
  // patch widths across, so the patch fits with a small margin.
  EXPECT_EQ(vector(camera, "position"), nxVector(0, 10000, 0));
  EXPECT_EQ(vector(camera, "rotation"), nxVector(-90, 0, 0));
  double fov = 0;
  camera->GetParam("horizontal_fov", fov, nxWhoSystem);
  EXPECT_EQ(fov, 6.5);
  EXPECT_EQ(canvas->GetFocusPoint(), nxVector(0, 0, 0));

  // An object from 45 degrees round and 20 degrees up, ten times its size from its centre.
  class BoxMaker : public PlaneMaker, public apPreviewHandler {
   public:
    nxPreviewHandler* PreviewHandler() override { return this; }
    bool IsPreviewEnabled() override { return true; }
    nxBoundingBox BoundingBoxL() override {
      // Off the origin and with three different sides, so a camera aimed at the origin or using
      // the wrong side would not pass.
      return nxBoundingBox(nxVector(0, 0, 0), nxVector(2, 4, 1));
    }
    nxVector HandlePositionL() override { return nxVector(); }
    void MoveHandlePositionT(const nxVector&, nxBase*) override {}
    int GetRotationAxes() override { return 0; }
    void MoveHandleRotationT(const nxVector&, nxBase*) override {}
    int GetScaleAxes() override { return 0; }
  } maker;
  canvas->SetUpForProject(&project, nullptr, &maker);
  ASSERT_EQ(canvas->GetPreviewMode(), apSeeViewGLWidget::kModeObject);
  // Taken from the canvas and not from the maker, so the checks hold for the box the canvas really
  // frames.
  const nxBoundingBox box = canvas->GetPreviewPatchBox();
  const nxVector centre = box.Centre();
  const double size =
      std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
  // Guards the checks below: with a size of 0 the camera would sit at the centre, and the division
  // by the offset's length would be one by 0.
  ASSERT_GT(size, 0.0);
  EXPECT_EQ(canvas->GetFocusPoint(), centre);
  EXPECT_EQ(vector(camera, "rotation"), nxVector(-20, 45, 0));
  const nxVector offset = vector(camera, "position") - centre;
  EXPECT_NEAR(offset.Length(), 10 * size, 1e-9);
  // The camera looks down 20 degrees, so it sits sin 20 up and cos 20 back. The 45 degrees share
  // the horizontal part equally between -x and -z, each cos 20 x sqrt(0.5).
  const double c20 = std::cos(20 * M_PI / 180), s20 = std::sin(20 * M_PI / 180);
  const nxVector direction = offset * (1.0 / offset.Length());
  EXPECT_NEAR(direction.x, -c20 * std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(direction.y, s20, 1e-12);
  EXPECT_NEAR(direction.z, -c20 * std::sqrt(0.5), 1e-12);
  // The canvas was declared before the shader, the project and the maker, so it would be destroyed
  // after them. This ends it while they still exist.
  canvas.reset();
}

TEST_F(SeeViewCanvas, ANodePreviewRendersFromFarAboveItsSubjectWhateverTheUserNavigates) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  project.InitProject(&window);
  ImageNode renderNode;
  project.SetActiveRenderNode(&renderNode);
  apCommandLine.previewThreads = 0;
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 300, 200);
  apSeeViewGLWidget canvas(bounds, nullptr, &window);
  PatchShader shader;  // a 1000 patch at the origin
  canvas.SetUpForProject(&project, &window, &shader);
  ASSERT_EQ(canvas.GetCameraChoice(), 1u);
  nxBase* freeCamera = canvas.GetViewedNode();
  ASSERT_NE(freeCamera, nullptr);
  // Stands for a user who has moved the view. The rendered patch must not depend on it, so the
  // pass uses a camera of its own.
  freeCamera->SetParam("position", nxVector(3, 4, 5), nxWhoSystem, true);
  canvas.StartRender(true, true);
  ASSERT_TRUE(canvas.IsGenerationRunning());
  // The pass's view is the second camera's, placed 600 patch sizes up with a 0.1 degree lens.
  EXPECT_EQ(canvas.GetViewPosition(), nxVector(0, 600000, 0));
  EXPECT_EQ(canvas.GetViewRotation(), nxVector(-90, 0, 0));
  EXPECT_NEAR(canvas.GetFieldOfView(), 0.1, 1e-12);
  nxVector position;
  freeCamera->GetParam("position", position, nxWhoSystem);
  // The reverse also holds: starting a pass leaves the user's camera where it was.
  EXPECT_EQ(position, nxVector(3, 4, 5));
  canvas.TearDown();
  project.SetActiveRenderNode(nullptr);
}

TEST_F(SeeViewCanvas, TheViewStateClampsTheFieldOfView) {
  apCameraNode camera;
  apSeeViewGLWidget canvas;
  struct Case {
    double fov;
    double used, focal;
  };
  // The angle is held between 0.0001 and 179 degrees, and the focal factor is 0.5 / tan(angle /
  // 2). At 90 degrees that is 0.5 / 1 = 0.5. At 180 the tangent would have no finite value, and at
  // 0 the division would fail.
  const Case cases[] = {{180.0, 179.0, 0.004363433895380153},
                        {0.00001, 0.0001, 572957.7951306783},
                        {90.0, 90.0, 0.5}};
  for (const Case& c : cases) {
    camera.SetParam("horizontal_fov", c.fov, nxWhoSystem, true);
    canvas.SetupViewFromViewObject(&camera, 1.0);
    EXPECT_NEAR(canvas.GetFieldOfView(), c.used, 1e-12);
    EXPECT_NEAR(canvas.GetFocalFactor(), c.focal, 1e-9);
    EXPECT_EQ(canvas.GetProjectionMode(), 0);
  }
  camera.SetParam("orthographic", static_cast<unsigned char>(1), nxWhoSystem, true);
  camera.SetParam("ortho_width", 1e-7, nxWhoSystem, true);
  // An orthographic view returns a scale that stops at 1000000. The reciprocal of the width 1e-7
  // would be ten times as much.
  EXPECT_EQ(canvas.SetupViewFromViewObject(&camera, 1.0), 1000000.0);
  EXPECT_EQ(canvas.GetProjectionMode(), 1);
  // Nothing viewed: the origin at 90 degrees.
  EXPECT_EQ(canvas.SetupViewFromViewObject(nullptr, 1.0), 0.0);
  EXPECT_EQ(canvas.GetFieldOfView(), 90.0);
}

TEST_F(SeeViewCanvas, LensZoomAndExposureSteps) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  project.InitProject(&window);
  apCameraNode camera;
  apSeeViewGLWidget canvas;
  canvas.SetUpForProject(&project, &window, nullptr);
  canvas.LookThroughCamera(&camera);
  struct Zoom {
    double from;
    bool in;
    double to;
  };
  // A step changes the angle by a factor of 45 / 46 but by no more than 2 degrees. From 100 the
  // factor alone would take off 2.17, so the step is cut to 2. From 60 it takes off 1.3, and the
  // factor applies. Zooming out from 100 is cut to 2 as well.
  const Zoom zooms[] = {{100, true, 98}, {60, true, 60 * 45.0 / 46.0}, {100, false, 102}};
  for (const Zoom& z : zooms) {
    camera.SetParam("horizontal_fov", z.from, nxWhoSystem, true);
    canvas.ZoomLens(z.in);
    EXPECT_NEAR(camera.HorizontalFovValue(), z.to, 1e-9);
  }
  canvas.AdjustExposure(0.25f);
  // The argument counts in powers of two: a camera at exposure 1 goes to 2 to the power 0.25.
  EXPECT_NEAR(camera.LightExposure(), 1.189207115, 1e-9);
  camera.SetParam("light_exposure", 900000.0, nxWhoSystem, true);
  canvas.AdjustExposure(2.0f);
  // Two steps up multiply by 4, and 900000 x 4 = 3600000 is cut to the upper limit of 1000000.
  EXPECT_EQ(camera.LightExposure(), 1000000.0);
  // A node preview leaves the exposure alone.
  nxBase plain;
  apSeeViewGLWidget nodePreview;
  nodePreview.SetUpForProject(&project, &window, &plain);
  nodePreview.LookThroughCamera(&camera);
  nodePreview.AdjustExposure(1.0f);
  EXPECT_EQ(camera.LightExposure(), 1000000.0);
}

TEST_F(SeeViewCanvas, AxisCamerasLookAtTheOriginFromAfar) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  Orvane::OVRect area;
  apSeeViewGLWidget canvas(area, nullptr, &window);
  // Top view: straight down from 10,000 km up.
  auto* top = dynamic_cast<apCameraNode*>(canvas.GetCameraSlot(1));
  // The cast gives null if the slot is empty or holds another kind of node, and the test then
  // stops before using it.
  ASSERT_NE(top, nullptr);
  EXPECT_NEAR(top->Position().y, 10000000.0, 1e-6);
  EXPECT_EQ(top->ProjectionMode(), kProjectionOrthographic);
  EXPECT_EQ(top->OrthoWidth(1.0), 1000.0);
  // Left view looks along +X from -X.
  auto* left = dynamic_cast<apCameraNode*>(canvas.GetCameraSlot(5));
  ASSERT_NE(left, nullptr);
  EXPECT_NEAR(left->Position().x, -10000000.0, 1e-6);
  // Moved, then re-made: back where it started.
  top->SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true);
  // Puts the existing cameras back in place instead of making new ones: `top`, fetched before the
  // call, is read again after it.
  canvas.CreatePresetCameras();
  EXPECT_NEAR(top->Position().y, 10000000.0, 1e-6);
}

namespace {

// A render node naming the camera it renders through.
class CameraRenderNode : public ImageNode {
 public:
  CameraRenderNode() { Param(camera, "camera", nxString()); }
  nxString camera;
};

}  // namespace

TEST_F(SeeViewCanvas, AnAxisViewNeverMovesTheRenderCamera) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  project.InitProject(&window);
  // Swallows what creating the nodes prints. GoogleTest allows one capture at a time, so each one
  // is closed before the next begins.
  testing::internal::CaptureStdout();
  nxBase* render = project.CreateChild("camera");
  nxBase* other = project.CreateChild("camera");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(render, nullptr);
  ASSERT_NE(other, nullptr);
  // Names of their own let the render node refer to exactly one of the two cameras, and let the
  // other be destroyed by name further down.
  render->SetParam("name", nxString("Render cam"), nxWhoSystem);
  other->SetParam("name", nxString("Other"), nxWhoSystem);
  CameraRenderNode renderNode;
  renderNode.SetParam("camera", nxString("Render cam"), nxWhoSystem);
  project.SetActiveRenderNode(&renderNode);
  render->SetParam("position", nxVector(10, 20, 30), nxWhoSystem, true);
  render->SetParam("rotation", nxVector(5, 40, 0), nxWhoSystem, true);
  {
    Orvane::OVRect area;
    apSeeViewGLWidget canvas(area, nullptr, &window);
    canvas.SetUpForProject(&project, &window, nullptr);
    // Choice 0 is the camera named by the active render node. The canvas finds it through the
    // project, so the names and the render node have to be set before this.
    canvas.SetCameraChoice(0);
    ASSERT_EQ(canvas.GetViewedNode(), render);

    canvas.SetCameraChoice(2);  // "Top view"
    EXPECT_EQ(canvas.GetCameraChoice(), 2u);
    // Choices 1 and up are one ahead of the slots, since 0 is taken by the render camera: choice 2
    // shows slot 1.
    EXPECT_EQ(canvas.GetViewedNode(), canvas.GetCameraSlot(1));
    nxVector position, rotation;
    render->GetParam("position", position, nxWhoSystem);
    render->GetParam("rotation", rotation, nxWhoSystem);
    // Switching to the axis view changes which node is viewed. Had it moved the viewed node
    // instead, the render camera would now be far above the origin and the final render spoilt.
    EXPECT_EQ(position, nxVector(10, 20, 30));
    EXPECT_EQ(rotation, nxVector(5, 40, 0));

    canvas.SetCameraChoice(1);  // "Perspective view": where the render camera was
    auto* free = dynamic_cast<apCameraNode*>(canvas.GetViewedNode());
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free, canvas.GetCameraSlot(0));
    // The free camera takes over the place of the render camera as a copy. It is a different node,
    // so moving it later leaves the render alone.
    EXPECT_EQ(free->Position(), nxVector(10, 20, 30));
    EXPECT_EQ(free->Rotation(), nxVector(5, 40, 0));

    // Looking through another camera, then losing it: back to the free camera.
    canvas.LookThroughCamera(other);
    // Choice 9 is the entry for a camera that is neither the render node's nor one of the canvas's
    // own.
    EXPECT_EQ(canvas.GetCameraChoice(), 9u);
    testing::internal::CaptureStdout();
    // The canvas listens to its project and so learns that the viewed node is going. `other`
    // points at a destroyed node after this line and must not be used again.
    project.DestroyChild(nxString("Other"), true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(canvas.GetCameraChoice(), 1u);
    EXPECT_EQ(canvas.GetViewedNode(), canvas.GetCameraSlot(0));
    canvas.TearDown();
  }
  project.SetActiveRenderNode(nullptr);
}
