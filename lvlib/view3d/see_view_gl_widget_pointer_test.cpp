// The preview canvas's pointer handling: who takes a press, the camera drags and their constants,
// the wheel zoom with its undo merging, the wheel's repeated steps, the mode toggles and Tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/ogl_exposure_slider.h"
#include "lvlib/app/planet_test_util.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/message_ids.h"
#include "orvane/input/key_mapper.h"
#include "orvane/testing/message_log.h"

namespace {

using Orvane::OVMouseEvent;

OVMouseEvent Pointer(uint32_t kind, int x, int y, uint32_t button = 0, uint32_t modifiers = 0) {
  OVMouseEvent event;
  event.kind = kind;
  event.localPosition = Orvane::OVPoint(x, y);
  event.button = button;
  event.allButtons = kind == OVMouseEvent::kButtonUp ? 0 : button;
  event.modifiers = modifiers;
  return event;
}

OVMouseEvent Wheel(float steps, int32_t direction = 1) {
  OVMouseEvent event;
  event.kind = OVMouseEvent::kWheelMoved;
  event.localPosition = Orvane::OVPoint(250, 250);
  event.wheelDirection = direction;
  event.wheelAxis = 2;
  event.wheelDelta = steps;
  return event;
}

int Count(const Orvane::recording::MessageLog& log, uint32_t id) {
  return static_cast<int>(std::count(log.ids.begin(), log.ids.end(), id));
}

class CanvasPointerTest : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    lvundotest::RegisterBuiltInClassesOnce();
    planettest::RegisterStandIns();
  }

  CanvasPointerTest() {
    bindings.ClearBindings();
    // Plain left clicks, middle-button orbits, right-button translates, shift-right zooms.
    bindings.SetBinding(kLV2PreviewDomain, 1, 0, Orvane::OVKeyCode(), Action(35), false);
    bindings.SetBinding(kLV2PreviewDomain, 2, 0, Orvane::OVKeyCode(), Action(38), false);
    bindings.SetBinding(kLV2PreviewDomain, 4, 0, Orvane::OVKeyCode(), Action(39), false);
    bindings.SetBinding(kLV2PreviewDomain, 4, 1, Orvane::OVKeyCode(), Action(40), false);
    bindings.SetBinding(kLV2PreviewDomain, 4, 4, Orvane::OVKeyCode(), Action(58), false);
    bindings.SetBinding(kLV2PreviewDomain, 4, 2, Orvane::OVKeyCode(), Action(57), false);
  }
  ~CanvasPointerTest() override {
    canvas.reset();
    bindings.ClearBindings();
    bindings.AddDefaultBindings();
  }
  static LV2InputAction Action(int value) { return static_cast<LV2InputAction>(value); }

  // A project preview of w x h looking through the free camera from (0, 0, -100) along +Z,
  // 60 degrees wide, with the focus point at the origin.
  void MakeCanvas(int w, int h) {
    Orvane::OVRect bounds;
    Orvane::OVRectSetWidthHeight(bounds, 0, 0, w, h);
    canvas = std::make_unique<apSeeViewGLWidget>(bounds, nullptr, window.get());
    canvas->SetBoundsWidthHeight(0, 0, w, h);
    canvas->SetUpForProject(project, window.get(), nullptr);
    canvas->SetCameraChoice(1);
    camera = canvas->GetCameraSlot(0);
    ASSERT_NE(camera, nullptr);
    camera->SetParam("position", nxVector(0, 0, -100), nxWhoSystem, true);
    camera->SetParam("rotation", nxVector(0, 0, 0), nxWhoSystem, true);
    canvas->SetFocusPoint(nxVector(0, 0, 0));
    canvas->FitRenderArea(w, h);
    manager->ClearUndoRedo();
    log.ListenTo(canvas.get());
  }
  nxVector Param(const char* name) const {
    nxVector v;
    camera->GetParam(name, v, nxWhoSystem);
    return v;
  }
  void Drag(uint32_t button, uint32_t modifiers, int dx, int dy) {
    OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, 250, 250, button, modifiers);
    canvas->MouseDown(down);
    OVMouseEvent move = Pointer(OVMouseEvent::kMoved, 250 + dx, 250 + dy, button, modifiers);
    canvas->MouseMoved(move);
    OVMouseEvent up = Pointer(OVMouseEvent::kButtonUp, 250 + dx, 250 + dy, button, modifiers);
    canvas->MouseUp(up);
  }

  LV2InputBindingManager& bindings = *LV2InputBindingManager::Instance();
  std::unique_ptr<apSeeViewGLWidget> canvas;
  nxBase* camera = nullptr;
  Orvane::recording::MessageLog log;
};

TEST_F(CanvasPointerTest, APressTakenByAnOverlayStartsNoTrackingAndHoldsNoButton) {
  MakeCanvas(500, 500);
  canvas->CreateExposureSlider();
  ASSERT_NE(canvas->GetExposureSlider(), nullptr);
  Orvane::recording::MessageLog tracking;
  tracking.ListenTo(&canvas->GetMouseTracker());

  // The slider's show button sits 12 pixels above the bottom left corner.
  OVMouseEvent onSlider = Pointer(OVMouseEvent::kButtonDown, 10, 488, 1);
  canvas->MouseDown(onSlider);
  EXPECT_FALSE(canvas->IsButtonHeld(1));
  EXPECT_EQ(Count(tracking, Orvane::kOVMouseTrackingStartedMessage), 0);
  OVMouseEvent release = Pointer(OVMouseEvent::kButtonUp, 10, 488, 1);
  canvas->MouseUp(release);
  EXPECT_TRUE(canvas->GetExposureSlider()->IsExpanded());

  OVMouseEvent onView = Pointer(OVMouseEvent::kButtonDown, 250, 250, 1);
  canvas->MouseDown(onView);
  EXPECT_TRUE(canvas->IsButtonHeld(1));
  EXPECT_EQ(canvas->GetCurrentAction(), 35);
  EXPECT_EQ(Count(tracking, Orvane::kOVMouseTrackingStartedMessage), 1);
  EXPECT_TRUE(canvas->IsClickPending());  // nothing hovered
  OVMouseEvent up = Pointer(OVMouseEvent::kButtonUp, 250, 250, 1);
  canvas->MouseUp(up);
  EXPECT_FALSE(canvas->IsButtonHeld(1));
  EXPECT_FALSE(canvas->IsClickPending());
}

TEST_F(CanvasPointerTest, DragsMoveTheFreeCameraByTheirConstants) {
  // W + H = 1000: k = 0.002 view units per pixel; K = 100, the distance to the focus point.
  MakeCanvas(500, 500);
  const double f = 0.5 / std::tan(30.0 * apViewObject::kDegToRad);
  const double G = 2.0 / (500.0 * f / 500.0 + f);

  Drag(2, 0, 100, 0);
  EXPECT_NEAR(Param("rotation").y, 100 * 0.002 * 57.29577951308238, 1e-9);  // 11.459 degrees
  EXPECT_NEAR(Param("rotation").x, 0.0, 1e-9);
  // The view turned about the point K in front of it: that point stays at the origin.
  auto* view = dynamic_cast<apViewObject*>(camera);
  const nxVector pivot = Param("position") + view->ForwardVector() * 100.0;
  EXPECT_NEAR(pivot.Length(), 0.0, 1e-9);
  EXPECT_EQ(Count(log, kPreviewCameraChangedMessage) > 0, true);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);  // the whole drag is one step
  manager->Undo();
  EXPECT_NEAR(Param("rotation").y, 0.0, 1e-9);

  camera->SetParam("rotation", nxVector(0, 0, 0), nxWhoSystem, true);
  camera->SetParam("position", nxVector(0, 0, -100), nxWhoSystem, true);
  Drag(4, 0, 10, -20);  // right 10, up 20: the view moves left and down
  EXPECT_NEAR(Param("position").x, -10 * 0.002 * 100.0 * G, 1e-9);
  EXPECT_NEAR(Param("position").y, -20 * 0.002 * 100.0 * G, 1e-9);
  EXPECT_NEAR(Param("position").z, -100.0, 1e-9);
}

TEST_F(CanvasPointerTest, ADollyZoomMovesAtMostHalfTheFocusDistanceInAndWithoutLimitOut) {
  MakeCanvas(500, 500);
  struct Case {
    const char* name;
    int dy;
    double z;
  };
  const Case kCases[] = {
      {"a short drag", 10, -100.0 + 100.0 * (10 * 0.71 * 0.002 * 4)},
      {"a long drag stops at half way", 5000, -50.0},
      {"outwards has no limit", -5000, -100.0 - 100.0 * (5000 * 0.71 * 0.002 * 4)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    camera->SetParam("position", nxVector(0, 0, -100), nxWhoSystem, true);
    Drag(4, 1, 0, c.dy);
    EXPECT_NEAR(Param("position").z, c.z, 1e-9);
  }
}

TEST_F(CanvasPointerTest, WheelZoomStepsMergeWithinThreeHundredMilliseconds) {
  MakeCanvas(1000, 1000);  // k = 0.001, so one step is j = 0.71 x 0.001 x 4 = 0.00284
  bindings.SetBinding(kLV2PreviewDomain, 0, 1, 2, 0, Orvane::OVKeyCode(), Action(41), false);
  bindings.SetBinding(kLV2PreviewDomain, 0, 2, 2, 0, Orvane::OVKeyCode(), Action(42), false);

  OVMouseEvent in = Wheel(1.0f, 1);
  canvas->MouseWheelMoved(in);
  const double first = Param("position").z;
  EXPECT_NEAR(first, -100.0 + 100.0 * 0.00284, 1e-9);
  lvundotest::gNow += 200;  // 200 ms later: the same step
  canvas->MouseWheelMoved(in);
  const double second = Param("position").z;
  EXPECT_NEAR(second - first, (100.0 - 100.0 * 0.00284) * 0.00284, 1e-9);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_FALSE(canvas->IsWheelZooming());

  lvundotest::gNow += 400;  // past the interval: a step of its own, outwards
  OVMouseEvent out = Wheel(1.0f, 2);
  canvas->MouseWheelMoved(out);
  EXPECT_NEAR(Param("position").z - second, -(100.0 - (second + 100.0)) * 0.00284, 1e-9);
  ASSERT_EQ(manager->GetNumUndoObjects(), 2u);
  manager->Undo();
  EXPECT_NEAR(Param("position").z, second, 1e-9);
  manager->Undo();
  EXPECT_NEAR(Param("position").z, -100.0, 1e-9);
}

// The undo step keeps the wheel's delta signed by its direction: within the interval, a step
// back the other way or of another size is an entry of its own; only the same step folds.
TEST_F(CanvasPointerTest, WheelZoomStepsOfAnotherSizeOrDirectionNeverFold) {
  MakeCanvas(1000, 1000);
  bindings.SetBinding(kLV2PreviewDomain, 0, 1, 2, 0, Orvane::OVKeyCode(), Action(41), false);
  bindings.SetBinding(kLV2PreviewDomain, 0, 2, 2, 0, Orvane::OVKeyCode(), Action(42), false);
  struct Step {
    float delta;
    int32_t direction;
    size_t entries;  // after the step
  };
  // A half step counts as the step it begins, so it too has a direction.
  const Step kSteps[] = {{1.0f, 1, 1}, {1.0f, 2, 2}, {1.0f, 1, 3}, {3.0f, 1, 4},
                         {3.0f, 1, 4}, {0.5f, 2, 5}, {0.5f, 1, 6}};
  std::vector<double> before;
  for (const Step& step : kSteps) {
    SCOPED_TRACE(std::to_string(step.delta) + " in direction " + std::to_string(step.direction));
    before.push_back(Param("position").z);
    lvundotest::gNow += 100;
    OVMouseEvent event = Wheel(step.delta, step.direction);
    canvas->MouseWheelMoved(event);
    EXPECT_EQ(manager->GetNumUndoObjects(), step.entries);
  }
  // Each entry gives back the view from before its first step.
  for (size_t i : {6u, 5u, 3u, 2u, 1u, 0u}) {
    manager->Undo();
    EXPECT_NEAR(Param("position").z, before[i], 1e-9) << i;
  }
}

TEST_F(CanvasPointerTest, AWheelDeltaRepeatsItsStepForEveryWholeStepBegun) {
  MakeCanvas(500, 500);
  bindings.SetBinding(kLV2PreviewDomain, 0, 1, 2, 0, Orvane::OVKeyCode(), Action(50), false);
  bindings.SetBinding(kLV2PreviewDomain, 0, 2, 2, 0, Orvane::OVKeyCode(), Action(52), false);
  struct Case {
    float delta;
    int direction;
    double exposure;
    double nearClip;
  };
  const Case kCases[] = {
      {2.5f, 1, std::pow(2.0, 0.75), 1.0},  // three quarter stops
      {0.0f, 1, 1.0, 1.0},
      {-1.0f, 1, 1.0, 1.0},
      {1.0f, 2, 1.0, 10.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.delta);
    camera->SetParam("light_exposure", 1.0, nxWhoSystem, true);
    canvas->SetNearClip(1.0);
    OVMouseEvent event = Wheel(c.delta, c.direction);
    canvas->MouseWheelMoved(event);
    double exposure = 0.0;
    camera->GetParam("light_exposure", exposure, nxWhoSystem);
    EXPECT_NEAR(exposure, c.exposure, 1e-9);
    EXPECT_NEAR(canvas->GetNearClip(), c.nearClip, 1e-12);
  }
}

TEST_F(CanvasPointerTest, TogglesShowTheirStatusAndCancelAnnouncesTheCameraAlways) {
  MakeCanvas(500, 500);
  canvas->ToggleFocusPointMode();
  EXPECT_TRUE(canvas->IsFocusPointMode());
  EXPECT_EQ(canvas->GetStatusText(), "PICK FOCUS POINT (or Shift-F to cancel)");
  canvas->ToggleLookAtMode();
  EXPECT_EQ(canvas->GetStatusText(), "SET LOOK AT POINT (or Shift-L to cancel)");
  EXPECT_EQ(Count(log, kPreviewCameraChangedMessage), 2);

  // A control-right click is "3DPreviewCancel": both modes end.
  OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, 250, 250, 4, 4);
  canvas->MouseDown(down);
  OVMouseEvent up = Pointer(OVMouseEvent::kButtonUp, 250, 250, 4, 4);
  canvas->MouseUp(up);
  EXPECT_FALSE(canvas->IsFocusPointMode());
  EXPECT_FALSE(canvas->IsLookAtMode());
  EXPECT_EQ(canvas->GetStatusText(), "");

  // With no mode on the cancel still announces the camera, once.
  const int before = Count(log, kPreviewCameraChangedMessage);
  canvas->MouseDown(down);
  canvas->MouseUp(up);
  EXPECT_EQ(Count(log, kPreviewCameraChangedMessage), before + 1);

  // "3DPreviewToggleAutoExposure" changes nothing.
  const nxVector position = Param("position");
  OVMouseEvent autoDown = Pointer(OVMouseEvent::kButtonDown, 250, 250, 4, 2);
  canvas->MouseDown(autoDown);
  OVMouseEvent autoUp = Pointer(OVMouseEvent::kButtonUp, 250, 250, 4, 2);
  canvas->MouseUp(autoUp);
  EXPECT_EQ(Param("position"), position);
  EXPECT_EQ(Count(log, kPreviewCameraChangedMessage), before + 1);
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

TEST_F(CanvasPointerTest, ReleasesAskForTheMenuOrPauseAndTheContextPressTracksNothing) {
  MakeCanvas(500, 500);
  bindings.SetBinding(kLV2PreviewDomain, 4, 8, Orvane::OVKeyCode(), Action(37), false);
  bindings.SetBinding(kLV2PreviewDomain, 2, 1, Orvane::OVKeyCode(), Action(46), false);
  Orvane::recording::MessageLog tracking;
  tracking.ListenTo(&canvas->GetMouseTracker());

  OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, 250, 250, 4, 8);
  canvas->MouseDown(down);
  EXPECT_EQ(Count(tracking, Orvane::kOVMouseTrackingStartedMessage), 0);
  OVMouseEvent up = Pointer(OVMouseEvent::kButtonUp, 250, 250, 4, 8);
  canvas->MouseUp(up);
  EXPECT_EQ(Count(log, kPreviewContextMenuMessage), 1);
  EXPECT_EQ(Count(log, kPreviewShortContextMenuMessage), 0);

  const bool paused = canvas->IsPaused();
  OVMouseEvent pauseUp = Pointer(OVMouseEvent::kButtonUp, 250, 250, 2, 1);
  canvas->MouseUp(pauseUp);
  EXPECT_EQ(Count(log, kPreviewTogglePauseMessage), 1);
  EXPECT_NE(canvas->IsPaused(), paused);
  EXPECT_EQ(Count(log, kPreviewCameraChangedMessage), 0);  // no camera drag ran
}

TEST_F(CanvasPointerTest, AFreeOrbitAtTheCentreSlidesTheViewAndKeepsFacingThePivot) {
  MakeCanvas(500, 500);
  canvas->SetFreeOrbit(true);
  OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, 250, 250, 2);
  canvas->MouseDown(down);
  OVMouseEvent move = Pointer(OVMouseEvent::kMoved, 350, 250, 2);
  canvas->MouseMoved(move);
  // Right 100 pixels: the view slides 100 x k x K = 20 to the left and turns back to the
  // point 100 in front of where it was.
  const nxVector position = Param("position");
  EXPECT_NEAR(position.x, -20.0, 1e-9);
  EXPECT_NEAR(position.z, -100.0, 1e-9);
  auto* view = dynamic_cast<apViewObject*>(camera);
  const nxVector towardsPivot = (nxVector(0, 0, 0) - position).Normalized();
  EXPECT_NEAR((view->ForwardVector() - towardsPivot).Length(), 0.0, 1e-9);
  // A horizontal drag on the centre line rolls nothing.
  EXPECT_NEAR((view->UpVector() - nxVector(0, 1, 0)).Length(), 0.0, 1e-9);
}

TEST_F(CanvasPointerTest, TabIsTakenWhileAPreviewOrPaintBindingUsesIt) {
  MakeCanvas(500, 500);
  EXPECT_FALSE(canvas->GetAcceptsTabs());
  for (LV2InputDomain domain : {kLV2PreviewDomain, kLV2PaintModeDomain}) {
    SCOPED_TRACE(domain);
    bindings.SetBinding(domain, 0, 1, Orvane::OVKeyCode(0x10003), Action(domain == 3 ? 49 : 115),
                        false);
    EXPECT_TRUE(canvas->GetAcceptsTabs());
    bindings.RemoveBinding(domain, 0, 1, Orvane::OVKeyCode(0x10003));
    EXPECT_FALSE(canvas->GetAcceptsTabs());
  }
}

TEST_F(CanvasPointerTest, ADragSlowsDownNearAPlanet) {
  // k = 0.002 and G = 1 / focal factor of a 60-degree lens on 500 x 500.
  const double G = std::tan(30.0 * 0.017453292519943278) / 0.5;
  struct Case {
    double height, reach;  // the height above the planet and the distance a drag scales with
  };
  // The focus point is 10,100 away; twice the height caps it, softened below 1000 (below the
  // surface by its size).
  const Case kCases[] = {
      {100.0, 1000.0 * std::sqrt(0.2)}, {600.0, 1200.0}, {-300.0, 1000.0 * std::sqrt(0.6)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.height);
    MakeCanvas(500, 500);
    planettest::StandInPlanet* planet =
        planettest::Make<planettest::StandInPlanet>(*project, "planet", "World");
    planet->SetParam("centre", nxVector(0, -10000, -100), nullptr, false);
    planet->SetParam("radius", 10000.0 - c.height, nullptr, false);
    canvas->SetFocusPoint(nxVector(0, 0, 10000));
    Drag(4, 0, 10, 0);  // translate right 10 pixels
    EXPECT_NEAR(Param("position").x, -10 * 0.002 * c.reach * G, 1e-9);
    canvas.reset();
    nxDestroyObject(planet);
  }
}

TEST_F(CanvasPointerTest, AFreeOrbitAwayFromTheCentreAlsoRollsTheView) {
  MakeCanvas(500, 500);
  canvas->SetFreeOrbit(true);
  // Half way up from the centre (r = 0.5), dragged 100 pixels right.
  OVMouseEvent down = Pointer(OVMouseEvent::kButtonDown, 250, 125, 2);
  canvas->MouseDown(down);
  OVMouseEvent move = Pointer(OVMouseEvent::kMoved, 350, 125, 2);
  canvas->MouseMoved(move);
  const nxVector position = Param("position");
  EXPECT_NEAR(position.x, -20.0, 1e-9);
  // The up vector asked for leans right by dx k min(1, r) = 0.1, then stands square to the
  // new forward direction.
  const nxVector forward = (nxVector(0, 0, 0) - position).Normalized();
  nxVector up = nxVector(0.1, 1, 0);
  up = (up - forward * up.Dot(forward)).Normalized();
  auto* view = dynamic_cast<apViewObject*>(camera);
  EXPECT_NEAR((view->ForwardVector() - forward).Length(), 0.0, 1e-9);
  EXPECT_NEAR((view->UpVector() - up).Length(), 0.0, 1e-9);
}

TEST_F(CanvasPointerTest, TheResetReleaseUnpausesThePaneFirst) {
  MakeCanvas(500, 500);
  bindings.SetBinding(kLV2PreviewDomain, 2, 4, Orvane::OVKeyCode(), Action(47), false);
  OVMouseEvent up = Pointer(OVMouseEvent::kButtonUp, 250, 250, 2, 4);
  canvas->MouseUp(up);
  EXPECT_EQ(Count(log, kPreviewUnpauseMessage), 1);
}

// A canvas whose passes do nothing, so that a test can take a restart request back.
class QuietCanvas : public apSeeViewGLWidget {
 public:
  using apSeeViewGLWidget::apSeeViewGLWidget;
  ~QuietCanvas() override { TearDown(); }
  void StartRender(bool, bool) override {}
  bool AdvanceRender() override { return false; }
};

TEST_F(CanvasPointerTest, ADragRestartsThePassOnlyWhenTheShownViewIsTheRenderedOne) {
  // A node preview renders from its second camera, not from the free camera it shows.
  nxBase* subject = project->CreateChild("camera");
  Orvane::OVRect bounds;
  Orvane::OVRectSetWidthHeight(bounds, 0, 0, 500, 500);
  canvas = std::make_unique<QuietCanvas>(bounds, nullptr, window.get());
  canvas->SetBoundsWidthHeight(0, 0, 500, 500);
  canvas->SetUpForProject(project, window.get(), subject);
  canvas->FitRenderArea(500, 500);
  canvas->SetCameraChoice(1);
  camera = canvas->GetCameraSlot(0);
  camera->SetParam("position", nxVector(0, 0, -100), nxWhoSystem, true);
  canvas->RenderMore();  // takes the set-up's restart
  ASSERT_FALSE(canvas->IsRestartRequested());
  Drag(2, 0, 10, 0);
  EXPECT_FALSE(canvas->IsRestartRequested());
  // Looking through the second camera itself, a drag moves what the pass renders from.
  canvas->LookThroughViewObject(canvas->GetSecondCamera());
  camera = canvas->GetSecondCamera();
  camera->SetParam("position", nxVector(0, 0, -100), nxWhoSystem, true);
  Drag(2, 0, 10, 0);
  EXPECT_TRUE(canvas->IsRestartRequested());
}

}  // namespace
