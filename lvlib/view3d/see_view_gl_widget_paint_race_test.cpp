// Painting the preview while its generation runs on worker threads: the strokes reach the
// building buffer without racing the workers that append to it (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/preview/paint_manager.h"
#include "lvlib/preview/painted_shader.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/see_view_test_image_node.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"

namespace {

constexpr const char* kPlaneClass = "see_view_paint_race_plane";

// A 40 x 40 plane at y = 0 around the origin.
class RacePlane : public nxSceneMaker {
 public:
  RacePlane() { DeclareTrue("is_scene_maker"); }
  bool Make(nxScene& scene, Context) override {
    const uint32_t m = scene.AddMaterial(nxMaterial());
    scene.AddPolyPlane(nxVector(-20, 0, -20), nxVector(40, 0, 0), nxVector(0, 0, 40), m);
    return true;
  }
};

// The passes started, and the building buffer's size read as the main thread may read it.
class RaceCanvas : public apSeeViewGLWidget {
 public:
  using apSeeViewGLWidget::apSeeViewGLWidget;
  ~RaceCanvas() override { TearDown(); }
  void StartRender(bool freshBuffers, bool realTime) override {
    ++passes;
    apSeeViewGLWidget::StartRender(freshBuffers, realTime);
  }
  size_t BuildingCount() const {
    const std::unique_lock<std::recursive_mutex> lock = LockBuildingMicros();
    return BuildingMicros().size();
  }
  size_t passes = 0;
};

class PaintDuringGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    lvapptest::RegisterBuiltInClassesOnce();
    int id = -1;
    if (!nxClasses.FindClassIdFromClassName(id, nxString(kPlaneClass)))
      nxClasses.AddClass(
          nxString(kPlaneClass), nxString(kPlaneClass),
          [] { return static_cast<nxBase*>(new RacePlane()); }, [](nxBase* node) { delete node; },
          nxString());
    savedCommandLine = apCommandLine;
    nxSetFinalOverrideNumCores(true, 8);
    apCommandLine.previewThreads = 2;  // two workers append micros while the test paints
  }
  void TearDown() override {
    nxSetFinalOverrideNumCores(false, 0);
    apCommandLine = savedCommandLine;
  }
  apCommandLineSettings savedCommandLine;
};

bool Before(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::steady_clock::now() < deadline;
}

}  // namespace

TEST_F(PaintDuringGeneration, StrokesReachEveryMicroWhileTheWorkersAppend) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject project;
  project.InitProject(&window);
  ASSERT_NE(project.CreateChild(kPlaneClass), nullptr);
  lvpreviewtest::ImageNode renderNode(64, 32);
  project.SetActiveRenderNode(&renderNode);
  apCameraNode camera;
  camera.SetParam("position", nxVector(0, 30, -30), nxWhoSystem, true);
  camera.SetParam("rotation", nxVector(-45, 0, 0), nxWhoSystem, true);
  apSeeView pane(window);
  Orvane::OVRect area;
  Orvane::OVRectSetXYWidthHeight(area, 0, 0, 320, 160);
  {
    RaceCanvas canvas(area, &pane, &window);
    canvas.SetUpForProject(&project, &window, nullptr);
    canvas.LookThroughCamera(&camera);
    canvas.FitRenderArea(320, 160);
    LV2PaintManager* paints = LV2PaintManager::Instance();  // registers the shader made next
    PaintedShader shader;
    paints->StartPainting(&pane, &shader);
    ASSERT_TRUE(paints->IsPaintingIn(&pane));
    const nxVector centre(0, 0, 0);
    const double radius = 10.0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);

    // Strokes, and clearing them, as fast as the main thread can while the workers append; on a
    // loaded machine the workers may not run for a while, so go on until enough strokes met them.
    int strokesDuringGeneration = 0;
    for (int i = 0; (i < 400 || strokesDuringGeneration < 20) && Before(deadline); ++i) {
      canvas.RenderMore();
      if (canvas.IsGenerationRunning() && canvas.BuildingCount() > 0) ++strokesDuringGeneration;
      if (i % 2 == 0) {
        shader.BeginStroke();
        shader.AddBlob(centre, radius);
        shader.EndStroke();
        canvas.ApplyBrushToPreview(&shader, centre, radius);
      } else {
        shader.ClearPaint();
      }
      canvas.ClearMicroPaintIfEmpty();
    }
    EXPECT_GT(strokesDuringGeneration, 0);

    // One stroke part-way through a pass: the micros made before it take it from the stroke,
    // the ones after it from the shader, so the finished pass shows it on every micro under it.
    shader.ClearPaint();
    canvas.ClearMicroPaintIfEmpty();
    canvas.RequestRestart(false);
    canvas.RenderMore();  // the restart: a fresh pass
    while (Before(deadline) && !(canvas.IsGenerationRunning() && canvas.BuildingCount() > 0)) {
      canvas.RenderMore();
      std::this_thread::yield();
    }
    ASSERT_TRUE(canvas.IsGenerationRunning());
    const size_t strokedPass = canvas.passes;
    shader.BeginStroke();
    shader.AddBlob(centre, radius);
    shader.EndStroke();
    canvas.ApplyBrushToPreview(&shader, centre, radius);
    while (Before(deadline) && canvas.passes == strokedPass) {
      canvas.RenderMore();
      std::this_thread::yield();
    }
    ASSERT_GT(canvas.passes, strokedPass);
    size_t near = 0;
    for (const apSeeViewMicro* micro : canvas.ShownMicros())
      for (int k = 0; k < 3; ++k)
        if ((micro->positions[k] - centre).Length() < 0.25 * radius) {
          ++near;
          EXPECT_GT(micro->vertexPaint[k][3], 0.0f)
              << micro->positions[k].x << ", " << micro->positions[k].z;
        }
    EXPECT_GT(near, 0u) << canvas.ShownMicros().size();
    paints->StopPainting(&pane);
  }
  project.SetActiveRenderNode(nullptr);
}
