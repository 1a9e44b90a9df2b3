// The preview canvas's one-shot camera operations and their undo steps: resets, centring,
// snapping, framing, near clip and exposure, and the steps of a camera drag.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/changer.h"
#include "orvane/graphics/rect.h"

namespace {

// Turns the 30 degree half angle of the framing test into radians for std::tan.
constexpr double kDegToRad = 0.017453292519943278;

// A placeable node with a box, a handle and a transform of the test's choosing.
class BoxNode : public nxBase, public apPreviewHandler {
 public:
  // The node serves as its own handler, so framing and snapping reach the box, handle and
  // transform below through this pointer. A node created from kNodeClass stands for the opposite
  // case in the tests, one that has no handler.
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool IsPreviewEnabled() override { return true; }
  // The box and the handle are given in the node's own space and the canvas has to apply
  // Transform() itself. A handle at (1, 2, 3) under a translation of (10, 0, 0) must therefore be
  // found at (11, 2, 3).
  nxBoundingBox BoundingBoxL() override { return box; }
  nxVector HandlePositionL() override { return handle; }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }
  nxTransform<double> Transform() override { return transform; }

  nxBoundingBox box;
  nxVector handle;
  nxTransform<double> transform;
};

// Puts a canvas on top of the undo world, so a test can call a camera operation and then read both
// the viewed node's parameters and the undo list. Each test gets a new fixture, starting at choice
// 1, the free perspective camera.
class CanvasCameraTest : public lvundotest::UndoWorld {
 protected:
  // This static function hides the base one of the same name, so the base set-up has to be called
  // by hand. The built-in classes are registered after it; the tests create cameras, spotlights
  // and render nodes by class name.
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    lvundotest::RegisterBuiltInClassesOnce();
  }
  // The base class is constructed before the canvas, so window and project already exist here.
  // SetUpForProject has to come before the first choice, which needs the canvas's cameras.
  CanvasCameraTest() : canvas(Orvane::OVRect{0, 0, 200, 400}, nullptr, window.get()) {
    canvas.SetUpForProject(project, window.get(), nullptr);
    // Anything the choice prints is captured and dropped, to keep it out of the test log.
    testing::internal::CaptureStdout();
    canvas.SetCameraChoice(1);
    testing::internal::GetCapturedStdout();
  }
  // The count is a global that outlives the fixture. Resetting it here keeps a test that raised it
  // from leaving the scene busy for the next one.
  ~CanvasCameraTest() override { apRenderPreparationCount = 0; }

  // Asks the canvas each time, because another choice brings another node. A pointer kept from
  // before SetCameraChoice still names the earlier camera.
  nxBase* Viewed() const { return canvas.GetViewedNode(); }
  // The result of GetParam is not looked at, so a misspelt name shows up as a failed comparison
  // with whatever v started as, not as an error of its own.
  static nxVector Vec(nxBase* node, const char* name) {
    nxVector v;
    node->GetParam(name, v, nxWhoSystem);
    return v;
  }
  static double Num(nxBase* node, const char* name) {
    double v = 0;
    node->GetParam(name, v, nxWhoSystem);
    return v;
  }
  // Flags are read as unsigned char, the same type the tests pass to SetParam for them, and then
  // reduced to a bool.
  static bool Flag(nxBase* node, const char* name) {
    unsigned char v = 0;
    node->GetParam(name, v, nxWhoSystem);
    return v != 0;
  }
  // Index 0 is the oldest step and n - 1 the latest. The empty check matters because n is
  // unsigned: with no steps n - 1 would wrap to 4294967295.
  std::string Newest() const {
    const uint32_t n = manager->GetNumUndoObjects();
    return n ? manager->CopyUndoObjectDescription(n - 1) : std::string();
  }
  // A render node whose image is 400 x 200, naming the camera when one is given.
  nxBase* AddRenderNode(const char* camera) {
    nxBase* render = project->CreateChild("render");
    render->SetParam("image_width", 400, nxWhoSystem, true);
    render->SetParam("image_height", 200, nxWhoSystem, true);
    // The render node refers to its camera by name, so the camera must have been given that name
    // before this helper is called. With a null name the render node supplies just the 400 x 200
    // image size.
    if (camera) render->SetParam("camera", nxString(camera), nxWhoSystem);
    window->SetActiveRenderNode(render);
    return render;
  }
  static void ExpectNear(const nxVector& got, const nxVector& expected, double tolerance) {
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
  }

  // Being a member of the derived class, the canvas is destroyed before the base's window and
  // project, which it was given pointers to.
  apSeeViewGLWidget canvas;
};

TEST_F(CanvasCameraTest, ResetOrientationPutsEachAxisViewBackOnItsAxis) {
  struct Case {
    uint32_t choice;
    nxVector rotation;
    nxVector position;  // from (5, 7, 9)
  };
  // The reset replaces the coordinate along the view's own axis by 1e7 or -1e7 and keeps the other
  // two. Choice 2 looks down the y axis, so (5, 7, 9) becomes (5, 1e7, 9); choice 6 looks along x
  // and gives (-1e7, 7, 9).
  const Case kCases[] = {
      {2, {-90, 0, 0}, {5, 1e7, 9}},  {3, {90, 0, 0}, {5, -1e7, 9}}, {4, {0, 0, 0}, {5, 7, -1e7}},
      {5, {0, -180, 0}, {5, 7, 1e7}}, {6, {0, 90, 0}, {-1e7, 7, 9}}, {7, {0, -90, 0}, {1e7, 7, 9}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.choice);
    canvas.SetCameraChoice(c.choice);
    nxBase* camera = Viewed();
    ASSERT_NE(camera, nullptr);
    // All three parameters are moved away from their axis view values first; otherwise a reset
    // that did nothing could pass.
    camera->SetParam("rotation", nxVector(-30, 20, 5), nxWhoSystem, true);
    camera->SetParam("position", nxVector(5, 7, 9), nxWhoSystem, true);
    camera->SetParam("orthographic", static_cast<unsigned char>(0), nxWhoSystem, true);
    const uint32_t before = manager->GetNumUndoObjects();
    canvas.ResetOrientation();
    EXPECT_EQ(Vec(camera, "rotation"), c.rotation);
    EXPECT_EQ(Vec(camera, "position"), c.position);
    EXPECT_TRUE(Flag(camera, "orthographic"));
    EXPECT_TRUE(canvas.IsRestartRequested());
    // Rotation, position and projection go into a single step, so the one Undo below must bring
    // back all three.
    ASSERT_EQ(manager->GetNumUndoObjects(), before + 1);
    EXPECT_EQ(Newest(), "Reset camera orientation");
    manager->Undo();
    EXPECT_EQ(Vec(camera, "rotation"), nxVector(-30, 20, 5));
    EXPECT_EQ(Vec(camera, "position"), nxVector(5, 7, 9));
    EXPECT_FALSE(Flag(camera, "orthographic"));
  }
  // An open token would mean that a reset had begun an undo step and not closed it.
  EXPECT_FALSE(canvas.HasCameraUndoToken());
}

// The perspective view has no axis to return to, so its rotation, position and projection stay as
// they were. A step is recorded all the same, which callers counting undo entries have to allow
// for.
TEST_F(CanvasCameraTest, ResetOrientationOfThePerspectiveViewOnlyRecordsTheStep) {
  nxBase* camera = Viewed();
  camera->SetParam("rotation", nxVector(-30, 20, 5), nxWhoSystem, true);
  camera->SetParam("position", nxVector(5, 7, 9), nxWhoSystem, true);
  canvas.ResetOrientation();
  EXPECT_EQ(Vec(camera, "rotation"), nxVector(-30, 20, 5));
  EXPECT_EQ(Vec(camera, "position"), nxVector(5, 7, 9));
  EXPECT_FALSE(Flag(camera, "orthographic"));
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(Newest(), "Reset camera orientation");

  // A view that is not a camera's is not reset at all.
  nxBase* spot = project->CreateChild("spotlight");
  ASSERT_NE(spot, nullptr);
  canvas.LookThroughViewObject(spot);
  canvas.ResetOrientation();
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
}

TEST_F(CanvasCameraTest, ResetToTheRenderCameraFromTheTopViewStaysAboveIt) {
  nxBase* render = project->CreateChild("camera");
  render->SetName("Cam");
  render->SetParam("position", nxVector(100, 200, 300), nxWhoSystem, true);
  AddRenderNode("Cam");
  // Confirms that the name given to the render node resolves to this camera. Without an active
  // camera the reset below would have nothing to copy from.
  ASSERT_EQ(project->PActiveCameraNode(), render);

  canvas.SetCameraChoice(2);
  nxBase* top = Viewed();
  const nxVector before = Vec(top, "position");
  canvas.ResetToRenderCameraPosition();
  // The top view looks down (0, -1, 0): it stands 1e7 above the render camera.
  ExpectNear(Vec(top, "position"), nxVector(100, 200 + 1e7, 300), 1e-6);
  // The view keeps its own downward rotation and the render camera is left untouched; the reset
  // writes to the viewed camera alone.
  EXPECT_EQ(Vec(top, "rotation"), nxVector(-90, 0, 0));
  EXPECT_EQ(Vec(render, "position"), nxVector(100, 200, 300));
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(Newest(), "Reset to current render camera");
  manager->Undo();
  EXPECT_EQ(Vec(top, "position"), before);

  // From the free camera only the position is copied.
  canvas.SetCameraChoice(1);
  Viewed()->SetParam("rotation", nxVector(10, 20, 30), nxWhoSystem, true);
  canvas.ResetToRenderCameraPosition();
  EXPECT_EQ(Vec(Viewed(), "position"), nxVector(100, 200, 300));
  EXPECT_EQ(Vec(Viewed(), "rotation"), nxVector(10, 20, 30));

  // Looking through the render camera itself there is nothing to reset.
  canvas.SetCameraChoice(0);
  ASSERT_EQ(Viewed(), render);
  // Counted after the switch to choice 0, so the comparison covers nothing but the reset itself.
  // Here the viewed camera and the source are the same node, and no step is recorded.
  const uint32_t undos = manager->GetNumUndoObjects();
  canvas.ResetToRenderCameraPosition();
  EXPECT_EQ(manager->GetNumUndoObjects(), undos);
}

TEST_F(CanvasCameraTest, CentringKeepsTheOrientationAndStandsBackByProjection) {
  // Chosen off the origin so that the two targets give different positions. At a focus distance of
  // 10 along +Z, centring on it gives z = 5 - 10 = -5, while the origin gives z = -10.
  canvas.SetFocusPoint(nxVector(5, 5, 5));
  struct Case {
    const char* what;
    uint32_t choice;
    bool focus;  // else the origin
    nxVector expected;
    const char* description;
  };
  // The free camera looks along +Z from 10 units (the focus distance) back; the top view looks
  // down from 1e7.
  const Case kCases[] = {
      {"perspective, origin", 1, false, {0, 0, -10}, "Centre on origin"},
      {"perspective, focus point", 1, true, {5, 5, -5}, "Centre on focus point"},
      {"orthographic, origin", 2, false, {0, 1e7, 0}, "Centre on origin"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    canvas.SetCameraChoice(c.choice);
    nxBase* camera = Viewed();
    // Read for each case, since the two views have different rotations and centring must preserve
    // whichever is current.
    const nxVector rotation = Vec(camera, "rotation");
    c.focus ? canvas.CentreOnFocusPoint() : canvas.CentreOnOrigin();
    ExpectNear(Vec(camera, "position"), c.expected, 1e-6);
    EXPECT_EQ(Vec(camera, "rotation"), rotation);
    EXPECT_EQ(Newest(), c.description);
  }

  // While the scene is busy nothing moves, but the step is still recorded.
  canvas.SetCameraChoice(1);
  Viewed()->SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true);
  const uint32_t before = manager->GetNumUndoObjects();
  // A count above zero marks the scene as busy. It is put back straight after the call, so the
  // later centring on the subject can move the camera again.
  apRenderPreparationCount = 1;
  canvas.CentreOnOrigin();
  apRenderPreparationCount = 0;
  EXPECT_EQ(Vec(Viewed(), "position"), nxVector(1, 2, 3));
  EXPECT_EQ(manager->GetNumUndoObjects(), before + 1);
  // Without a subject, centring on it centres on the focus point.
  canvas.CentreOnSubject();
  ExpectNear(Vec(Viewed(), "position"), nxVector(5, 5, -5), 1e-9);
  EXPECT_EQ(Newest(), "Centre on focus point");
}

TEST_F(CanvasCameraTest, SnappingPutsTheViewAtTheHandle) {
  // Lives on the stack and is handed to the canvas by address for the one snap; it does not belong
  // to the project.
  BoxNode node;
  node.handle = nxVector(1, 2, 3);
  node.transform = nxTranslate(nxVector(10, 0, 0));
  nxBase* camera = Viewed();
  const nxVector rotation = Vec(camera, "rotation");
  canvas.SnapToNode(&node);
  // The local handle (1, 2, 3) moved by the translation of 10 in x gives 11. Snapping stands
  // exactly on that point, unlike centring, which keeps a distance.
  EXPECT_EQ(Vec(camera, "position"), nxVector(11, 2, 3));
  EXPECT_EQ(Vec(camera, "rotation"), rotation);
  EXPECT_EQ(Newest(), "Centre on origin");
  canvas.SnapToOrigin();
  EXPECT_EQ(Vec(camera, "position"), nxVector(0, 0, 0));
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
  manager->Undo();
  EXPECT_EQ(Vec(camera, "position"), nxVector(11, 2, 3));

  // A node without a handler moves nothing but records the step; no node records nothing.
  nxBase* plain = project->CreateChild(lvundotest::kNodeClass);
  canvas.SnapToNode(plain);
  EXPECT_EQ(Vec(camera, "position"), nxVector(11, 2, 3));
  // The undo above took the count from 2 to 1, and the snap to the plain node brings it back to 2.
  // The position alone would not show that a step was added.
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
  canvas.SnapToNode(nullptr);
  canvas.SnapToSubject();  // the full preview has no subject
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
}

TEST_F(CanvasCameraTest, FrameNodeOfAPointStandsBackFiveOverTheHalfAngleSine) {
  AddRenderNode(nullptr);
  // Gives the view the 2:1 shape of the render image. The framing distance depends on the narrower
  // field of view, so the expected number below holds for this shape.
  canvas.FitRenderArea(400, 200);
  BoxNode node;
  // Both corners coincide, so the box has no extent to derive a distance from and the size of 5 is
  // used in its place. The translation moves its centre from (10, 20, 30) to (11, 22, 33).
  node.box = nxBoundingBox(nxVector(10, 20, 30), nxVector(10, 20, 30));
  node.transform = nxTranslate(nxVector(1, 2, 3));
  nxBase* camera = Viewed();
  canvas.SetupViewFromViewObject(canvas.GetViewObject(), 2.0);
  ASSERT_DOUBLE_EQ(canvas.GetFieldOfView(), 60.0);
  canvas.FrameNode(&node);
  // On a 2:1 viewport the vertical field is the smaller one.
  const double vertical = 2.0 * std::atan(std::tan(30.0 * kDegToRad) / 2.0);
  // tan(30 degrees) / 2 is about 0.2887, a half angle of about 16.1 degrees whose sine is about
  // 0.2774. The distance is then about 18.03, which puts the camera at z = 33 - 18.03 = 14.97.
  const double distance = 5.0 / std::sin(vertical / 2.0);
  ExpectNear(Vec(camera, "position"), nxVector(11, 22, 33 - distance), 1e-9);
  EXPECT_EQ(Vec(camera, "rotation"), nxVector(0, 0, 0));
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(Newest(), "Centre on object or shader");
  EXPECT_FALSE(canvas.HasCameraUndoToken());

  // A node without a preview handler is not framed.
  nxBase* plain = project->CreateChild(lvundotest::kNodeClass);
  canvas.FrameNode(plain);
  canvas.FrameNode(nullptr);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
}

TEST_F(CanvasCameraTest, FrameNodeOrthographicMakesTheShorterSideSpanTwiceTheSize) {
  AddRenderNode(nullptr);
  canvas.FitRenderArea(400, 200);
  const Orvane::OVRect area = canvas.GetRenderAreaRect();
  ASSERT_EQ(area.right - area.left, 400);
  ASSERT_EQ(area.bottom - area.top, 200);
  BoxNode node;
  // The diagonal is sqrt(4 + 9 + 36) = 7, a whole number that makes the expected extents exact.
  node.box = nxBoundingBox(nxVector(0, 0, 0), nxVector(2, 3, 6));  // diagonal 7
  struct Case {
    bool useWidth;
    const char* extent;
    double expected;
  };
  // The viewport is twice as wide as tall: the width spans 4 x size, the height 2 x size.
  const Case kCases[] = {{true, "ortho_width", 28.0}, {false, "ortho_height", 14.0}};
  canvas.SetCameraChoice(2);
  nxBase* top = Viewed();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.extent);
    // Exactly one of the two flags is set, and it decides which extent the framing has to write.
    // The shorter side spans 2 x 7 = 14 in both cases; on a 2:1 view that corresponds to a width
    // of 28.
    top->SetParam("use_ortho_width", static_cast<unsigned char>(c.useWidth), nxWhoSystem, true);
    top->SetParam("use_ortho_height", static_cast<unsigned char>(!c.useWidth), nxWhoSystem, true);
    canvas.FrameNode(&node);
    EXPECT_DOUBLE_EQ(Num(top, c.extent), c.expected);
    // The box centre is (1, 1.5, 3), and the top view stands 1e7 above it. The orthographic
    // distance does not depend on the size of the box.
    ExpectNear(Vec(top, "position"), nxVector(1, 1.5 + 1e7, 3), 1e-6);
  }
}

TEST_F(CanvasCameraTest, NearClipStepsMergeWithinAQuarterSecond) {
  struct Case {
    int64_t gap;  // ms between the two steps
    uint32_t entries;
    double afterOneUndo;
  };
  // Each step divides the distance by ten, so both cases end at 0.01. With a gap of 100 ms the
  // steps share an entry and one undo returns to 1.0; with 300 ms the second has its own entry and
  // undo stops at 0.1.
  const Case kCases[] = {{100, 1, 1.0}, {300, 2, 0.1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gap);
    manager->ClearUndoRedo();
    canvas.SetNearClip(1.0);
    canvas.DecreaseNearClip();
    // Time is the test world's own counter, so the gap is exact and does not depend on how fast
    // the test runs.
    lvundotest::gNow += c.gap;
    canvas.DecreaseNearClip();
    EXPECT_NEAR(canvas.GetNearClip(), 0.01, 1e-12);
    EXPECT_EQ(manager->GetNumUndoObjects(), c.entries);
    EXPECT_EQ(Newest(), "3D Preview near clip distance");
    manager->Undo();
    EXPECT_NEAR(canvas.GetNearClip(), c.afterOneUndo, 1e-7);
    // Moves well past the merge window, so the next case cannot join a step from this one.
    lvundotest::gNow += 1000;
  }
  // Increasing steps by ten; nothing while the scene is busy.
  canvas.SetNearClip(1.0);
  canvas.IncreaseNearClip();
  EXPECT_DOUBLE_EQ(canvas.GetNearClip(), 10.0);
  apRenderPreparationCount = 1;
  canvas.DecreaseNearClip();
  apRenderPreparationCount = 0;
  EXPECT_DOUBLE_EQ(canvas.GetNearClip(), 10.0);
}

TEST_F(CanvasCameraTest, ExposureIsLimitedAndItsStepsMerge) {
  nxBase* camera = Viewed();
  struct Case {
    float stops;
    double expected;
  };
  // The stored exposure is 2 to the power of the stops, held between 1e-6 and 1e6. Three stops
  // give 8; 2^30 is about 1.07e9 and is cut to 1e6, and 2^-30 is about 9.3e-10 and is raised to
  // 1e-6.
  const Case kCases[] = {{3.0f, 8.0}, {-30.0f, 1e-6}, {30.0f, 1e6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stops);
    canvas.SetExposureStops(c.stops);
    EXPECT_DOUBLE_EQ(Num(camera, "light_exposure"), c.expected);
    EXPECT_EQ(Newest(), "Camera exposure");
    lvundotest::gNow += 1000;
  }
  // Two arrow steps within 250 ms are one undo step.
  canvas.SetExposureStops(0.0f);
  lvundotest::gNow += 1000;
  const uint32_t before = manager->GetNumUndoObjects();
  canvas.IncreaseExposure();
  lvundotest::gNow += 100;
  canvas.IncreaseExposure();
  // An arrow step is a quarter of a stop, so two of them from 1.0 give 2^0.5. The merged entry
  // keeps the value from before the first step, and one undo returns to 1.0.
  EXPECT_NEAR(Num(camera, "light_exposure"), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(manager->GetNumUndoObjects(), before + 1);
  manager->Undo();
  EXPECT_DOUBLE_EQ(Num(camera, "light_exposure"), 1.0);

  // A spotlight has no exposure of its own.
  nxBase* spot = project->CreateChild("spotlight");
  canvas.LookThroughViewObject(spot);
  const uint32_t atSpot = manager->GetNumUndoObjects();
  canvas.SetExposureStops(2.0f);
  canvas.IncreaseExposure();
  EXPECT_EQ(manager->GetNumUndoObjects(), atSpot);
}

// The exposure slider's messages by their ids: the increase arrow, the decrease arrow, the drag
// carrying its stops; a drag without data and other ids change nothing.
TEST_F(CanvasCameraTest, TheSliderMessagesStepOrSetTheExposure) {
  nxBase* camera = Viewed();
  canvas.SetExposureStops(0.0f);
  float three = 3.0f;
  struct Case {
    uint32_t id;
    float* data;
    double expected;
  };
  // The rows run in order on the same camera, each starting from the exposure the last one left:
  // 1.0 rises to 2^0.25, falls back to 1.0, is set to 2^3 = 8 and then stays there. Reordering
  // them changes the expected values.
  const Case kCases[] = {{10106, nullptr, std::pow(2.0, 0.25)},
                         {10107, nullptr, 1.0},
                         {10108, &three, 8.0},
                         {10108, nullptr, 8.0},
                         {10105, &three, 8.0},
                         {10109, &three, 8.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    lvundotest::gNow += 1000;
    Orvane::OVMessage message(c.id, c.data);
    canvas.HandleExposureSliderMessage(message);
    EXPECT_NEAR(Num(camera, "light_exposure"), c.expected, 1e-12);
  }
}

TEST_F(CanvasCameraTest, AskingToCloseStopsTrackingAndSendsTheCanvas) {
  // The platform's tracker is inert here; this one tracks from start to stop.
  struct TrackingImp : Orvane::details::OVMouseTrackerImp {
    // Overrides the three calls with a plain flag, so the test can see whether the canvas stopped
    // its tracker.
    explicit TrackingImp(Orvane::OVMouseTracker* owner) : OVMouseTrackerImp(owner) {}
    void StartTracking(Orvane::OVControl*) override { tracking = true; }
    void StopTracking() override { tracking = false; }
    bool AreYouTracking() override { return tracking; }
    bool tracking = false;
  };
  canvas.GetMouseTracker().SetImplementation(new TrackingImp(&canvas.GetMouseTracker()));
  struct Heard : Orvane::OVMessenger {
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
      got.emplace_back(message.GetMessageID(), message.GetData());
      // The tracker is asked while the message is being delivered. Asking after RequestClose has
      // returned could not tell whether the stop came before or after the message.
      tracking.push_back(tracker->AreYouTracking());
    }
    Orvane::OVMouseTracker* tracker = nullptr;
    std::vector<std::pair<uint32_t, void*>> got;
    std::vector<bool> tracking;
  } heard;
  heard.tracker = &canvas.GetMouseTracker();
  heard.ListenTo(&canvas);
  canvas.GetMouseTracker().StartTracking(&canvas);
  // Without this check the later expectation that tracking is off could pass although tracking
  // never began.
  ASSERT_TRUE(canvas.GetMouseTracker().AreYouTracking());
  canvas.RequestClose();
  EXPECT_FALSE(canvas.GetMouseTracker().AreYouTracking());
  ASSERT_EQ(heard.got.size(), 1u);
  EXPECT_EQ(heard.got[0].first, 10037u);
  EXPECT_EQ(heard.got[0].second, &canvas);
  EXPECT_FALSE(heard.tracking[0]);  // stopped before the request goes out
}

TEST_F(CanvasCameraTest, ADragGivesOneStepPerKindOfMovement) {
  nxBase* camera = Viewed();
  camera->SetParam("position", nxVector(0, 0, 0), nxWhoSystem, true);
  // Orbit twice, then translate: each begin comes before the move it records.
  canvas.BeginContinuousCameraUndo(kCameraUndoOrbit);
  camera->SetParam("position", nxVector(1, 0, 0), nxWhoSystem, true);
  // A second begin of the same kind continues the open step, so the position to restore stays the
  // one before the first orbit move, x = 0.
  canvas.BeginContinuousCameraUndo(kCameraUndoOrbit);
  camera->SetParam("position", nxVector(2, 0, 0), nxWhoSystem, true);
  // A different kind closes the orbit step and opens a new one, whose starting state is the
  // current x = 2. Calling it after the move would record x = 3 instead.
  canvas.BeginContinuousCameraUndo(kCameraUndoPosition);
  camera->SetParam("position", nxVector(3, 0, 0), nxWhoSystem, true);
  // Closes the last open step; both the pending undo and the token must be gone afterwards.
  canvas.CommitContinuousCameraUndo();
  EXPECT_EQ(canvas.PendingCameraUndo(), nullptr);
  EXPECT_FALSE(canvas.HasCameraUndoToken());
  ASSERT_EQ(manager->GetNumUndoObjects(), 2u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Camera orbit");
  EXPECT_EQ(manager->CopyUndoObjectDescription(1), "Camera position");
  manager->Undo();
  EXPECT_EQ(Vec(camera, "position"), nxVector(2, 0, 0));
  manager->Undo();
  EXPECT_EQ(Vec(camera, "position"), nxVector(0, 0, 0));
}

TEST_F(CanvasCameraTest, TheNavigationFrameScalesWithDistanceAndLens) {
  nxBase* camera = Viewed();
  camera->SetParam("position", nxVector(0, 0, -500), nxWhoSystem, true);
  // The lens factor is the field of view over 60 degrees, so 30 halves the scale.
  camera->SetParam("horizontal_fov", 30.0, nxWhoSystem, true);
  nxVector position, rotation;
  float scale = 0;
  EXPECT_EQ(canvas.GetNavigationFrame(position, rotation, scale), camera);
  EXPECT_EQ(position, nxVector(0, 0, -500));
  EXPECT_FLOAT_EQ(scale, 250.0f);  // 500 x 30 / 60

  // At the slowest speed with the custom step size a step is one unit.
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // The preferences are a single instance shared by the whole process, so the old setting is kept
  // here and put back below, before other tests can see the change.
  const bool custom = prefs.navPanel_useCustomStepSize;
  prefs.navPanel_useCustomStepSize = true;
  canvas.SetSlowestSpeedSelected(true);
  canvas.GetNavigationFrame(position, rotation, scale);
  EXPECT_FLOAT_EQ(scale, 1.0f);
  prefs.navPanel_useCustomStepSize = custom;
  canvas.SetSlowestSpeedSelected(false);

  // Close to the focus point the scale stays at least 1 (before the lens factor); an
  // orthographic camera steps by its width.
  camera->SetParam("position", nxVector(0, 0, 0.1), nxWhoSystem, true);
  canvas.GetNavigationFrame(position, rotation, scale);
  // The distance of 0.1 is first raised to 1 and then multiplied by 30 / 60, giving 0.5. The lower
  // limit applies before the lens factor, so the result can be below 1.
  EXPECT_FLOAT_EQ(scale, 0.5f);
  canvas.SetCameraChoice(2);
  EXPECT_EQ(canvas.GetNavigationFrame(position, rotation, scale), Viewed());
  EXPECT_FLOAT_EQ(scale, 1000.0f);
}

// What the canvas tells its listeners: ids in order, and the choice each 10048 points at.
class ChoiceLog : public Orvane::OVMessenger {
 public:
  // Listening begins on construction, so choices made earlier are not in the log. The canvas is
  // held by reference and must outlive this object.
  explicit ChoiceLog(apSeeViewGLWidget& canvas) : canvas_(canvas) { ListenTo(&canvas); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    const uint32_t id = message.GetMessageID();
    // Other messages from the canvas are ignored, so that the tests can compare the whole id
    // sequence exactly.
    if (id != kPreviewCameraChangedMessage && id != kPreviewViewChangedMessage &&
        id != kPreviewViewNodeChangedMessage)
      return;
    ids.push_back(id);
    if (id == kPreviewViewNodeChangedMessage) {
      const auto* choice = static_cast<const uint32_t*>(message.GetData());
      // 99 stands for a message without data. It is not a camera choice, so a missing pointer
      // shows up as a mismatch in choices.
      choices.push_back(choice ? *choice : 99u);
      // Stays false once a single announcement fails. The value is compared during delivery, so
      // the canvas must have updated its choice before it sends the message.
      pointsAtTheCanvas = pointsAtTheCanvas && choice && *choice == canvas_.GetCameraChoice();
    }
  }
  // Hands over the ids so far and leaves the list empty, so each check sees what happened since
  // the last one. The choices keep accumulating until a test clears them.
  std::vector<uint32_t> Take() {
    std::vector<uint32_t> out;
    out.swap(ids);
    return out;
  }
  std::vector<uint32_t> ids;
  std::vector<uint32_t> choices;
  bool pointsAtTheCanvas = true;

 private:
  apSeeViewGLWidget& canvas_;
};

// Adds project cameras and a switch that notes the missing camera warning, for the tests on which
// node a choice looks through and what happens when it goes away.
class CanvasChoiceTest : public CanvasCameraTest {
 protected:
  // A project camera named name, made the render camera when asked.
  nxBase* AddCamera(const char* name, bool active) {
    nxBase* camera = project->CreateChild("camera");
    camera->SetName(name);
    camera->SetParam("position", nxVector(100, 200, 300), nxWhoSystem, true);
    // Comes after SetName, because the render node finds its camera by that name.
    if (active) AddRenderNode(name);
    return camera;
  }
  // Captures the output around the switch alone and searches it for the warning. The flag is
  // overwritten on each call and describes the latest choice.
  void Choose(uint32_t choice) {
    testing::internal::CaptureStdout();
    canvas.SetCameraChoice(choice);
    warned = testing::internal::GetCapturedStdout().find("There is no active camera!") !=
             std::string::npos;
  }
  bool warned = false;
};

TEST_F(CanvasChoiceTest, DeletingTheRenderCameraLookedThroughMovesToThePerspectiveView) {
  nxBase* render = AddCamera("Cam", true);
  Choose(0);
  ASSERT_EQ(canvas.GetCameraChoice(), 0u);
  ASSERT_EQ(Viewed(), render);
  // The ordinary Delete destroys the node; the canvas must not keep looking through it.
  project->UserDeleteSingleNode(render, true, true, false, true);
  // From here render points to a destroyed node and may not be used. The canvas falls back to
  // choice 1, whose camera sits in slot 0, and its view object must already refer to that camera.
  EXPECT_EQ(canvas.GetCameraChoice(), 1u);
  EXPECT_EQ(Viewed(), canvas.GetCameraSlot(0));
  EXPECT_EQ(canvas.GetViewObject(), dynamic_cast<apViewObject*>(canvas.GetCameraSlot(0)));
  canvas.SetupViewFromViewObject(canvas.GetViewObject(), 2.0);  // reads the live view
}

TEST_F(CanvasChoiceTest, AFollowedNodeOnlyClearsAViewItStillOwns) {
  nxBase* camera = AddCamera("Cam", false);
  nxBase* other = AddCamera("Other", false);
  // Choice 9's camera goes: the perspective view takes over and slot 7 forgets it.
  canvas.LookThroughCamera(camera);
  ASSERT_EQ(canvas.GetCameraChoice(), 9u);
  // Slots are numbered from zero: slots 0 to 6 hold the cameras of choices 1 to 7, and slot 7 the
  // project camera picked through choice 9.
  EXPECT_EQ(canvas.GetCameraSlot(7), camera);
  EXPECT_EQ(canvas.GetLookedThroughNode(), camera);
  nxDestroyObject(camera);
  EXPECT_EQ(canvas.GetCameraChoice(), 1u);
  EXPECT_EQ(canvas.GetCameraSlot(7), nullptr);
  EXPECT_EQ(canvas.GetLookedThroughNode(), nullptr);

  // A node looked through earlier and no longer viewed changes nothing when it goes.
  canvas.LookThroughViewObject(other);
  ASSERT_EQ(canvas.GetCameraChoice(), 10u);
  EXPECT_EQ(canvas.GetLookedThroughNode(), other);
  Choose(2);
  nxDestroyObject(other);
  // The canvas followed this node earlier, but choice 2 has since replaced the view. Its
  // destruction must not push the user back to the perspective view.
  EXPECT_EQ(canvas.GetCameraChoice(), 2u);
  EXPECT_EQ(Viewed(), canvas.GetCameraSlot(1));

  // Followed again after someone else dropped every route to it.
  nxBase* again = AddCamera("Again", false);
  canvas.LookThroughCamera(again);
  // Cuts the canvas off from the node's messages behind its back. The second look must listen
  // again; if the canvas trusted a note that it already follows this node, the destruction below
  // would go unnoticed.
  canvas.StopListeningTo(again);
  canvas.LookThroughCamera(again);
  nxDestroyObject(again);
  EXPECT_EQ(canvas.GetCameraChoice(), 1u);
}

TEST_F(CanvasChoiceTest, TheRenderCameraChoiceWithoutOneWarnsAndKeepsTheChoice) {
  Choose(2);
  Choose(0);
  EXPECT_TRUE(warned);
  // A failed switch leaves the canvas without a view object while the choice still reads 2. Code
  // using GetViewObject has to allow for null in this state.
  EXPECT_EQ(canvas.GetViewObject(), nullptr);
  EXPECT_EQ(canvas.GetCameraChoice(), 2u);
  EXPECT_EQ(canvas.GetActiveCamera(), nullptr);

  nxBase* render = AddCamera("Cam", true);
  Choose(0);
  EXPECT_FALSE(warned);
  EXPECT_EQ(canvas.GetCameraChoice(), 0u);
  EXPECT_EQ(canvas.GetActiveCamera(), render);
  EXPECT_EQ(Viewed(), render);
}

TEST_F(CanvasChoiceTest, EveryChoiceAnnouncesTheViewThenTheChoice) {
  nxBase* camera = AddCamera("Cam", false);
  ChoiceLog log(canvas);
  const std::vector<uint32_t> kAnnounce = {kPreviewViewChangedMessage,
                                           kPreviewViewNodeChangedMessage};
  Choose(2);
  EXPECT_EQ(log.Take(), kAnnounce);
  Choose(42);  // not a choice: nothing changes, it is still announced
  EXPECT_EQ(canvas.GetCameraChoice(), 2u);
  EXPECT_EQ(log.Take(), kAnnounce);
  canvas.LookThroughCamera(camera);
  EXPECT_EQ(log.Take(), kAnnounce);
  canvas.LookThroughViewObject(camera);
  EXPECT_EQ(log.Take(), kAnnounce);
  // The unknown choice 42 is announced with the choice that stayed in force, hence the second 2.
  // Looking through a camera gives 9, and the same node taken as a view object gives 10.
  EXPECT_EQ(log.choices, (std::vector<uint32_t>{2, 2, 9, 10}));
  EXPECT_TRUE(log.pointsAtTheCanvas);

  // Off the render camera the detach announces the free camera first.
  AddRenderNode("Cam");
  Choose(0);
  // Drops what the switch to the render camera announced, so the expectations below describe the
  // move from choice 0 to 3 alone.
  log.Take();
  log.choices.clear();
  Choose(3);
  // Leaving the render camera first passes through the free camera, which accounts for the first
  // three messages and the choice 1. The usual pair for choice 3 follows.
  EXPECT_EQ(log.Take(),
            (std::vector<uint32_t>{kPreviewCameraChangedMessage, kPreviewViewChangedMessage,
                                   kPreviewViewNodeChangedMessage, kPreviewViewChangedMessage,
                                   kPreviewViewNodeChangedMessage}));
  EXPECT_EQ(log.choices, (std::vector<uint32_t>{1, 3}));
}

TEST_F(CanvasChoiceTest, LookingThroughTheRenderCameraItselfDetachesFirst) {
  nxBase* render = AddCamera("Cam", true);
  Choose(1);
  // Set apart from the render camera's (100, 200, 300), so that the copy made while detaching can
  // be seen.
  canvas.GetCameraSlot(0)->SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true);
  Choose(0);
  canvas.LookThroughCamera(render);
  EXPECT_EQ(canvas.GetCameraChoice(), 9u);
  EXPECT_EQ(Viewed(), render);
  // The free camera took the render camera's view on the way.
  EXPECT_EQ(Vec(canvas.GetCameraSlot(0), "position"), nxVector(100, 200, 300));
}

TEST_F(CanvasChoiceTest, EachChoiceNamesTheNodeItLooksThrough) {
  nxBase* render = AddCamera("Cam", true);
  nxBase* other = AddCamera("Other", false);
  EXPECT_EQ(canvas.GetNodeForCameraChoice(0), render);
  for (int choice = 1; choice <= 7; ++choice)
    EXPECT_EQ(canvas.GetNodeForCameraChoice(choice), canvas.GetCameraSlot(choice - 1)) << choice;
  // Choice 8 has no node, and 9 has none until a camera has been looked through. Numbers outside
  // the range, including negative ones, give null too.
  EXPECT_EQ(canvas.GetNodeForCameraChoice(8), nullptr);
  EXPECT_EQ(canvas.GetNodeForCameraChoice(9), nullptr);
  EXPECT_EQ(canvas.GetNodeForCameraChoice(11), nullptr);
  EXPECT_EQ(canvas.GetNodeForCameraChoice(-1), nullptr);
  canvas.LookThroughCamera(other);
  EXPECT_EQ(canvas.GetNodeForCameraChoice(9), other);
  // Looking through a camera fills choice 10 as well as 9, since the camera is also the node being
  // looked through.
  EXPECT_EQ(canvas.GetNodeForCameraChoice(10), other);

  // The active camera's view without a change of choice.
  canvas.UseActiveCameraView();
  // The viewed node and the choice can differ after this call: the view is the render camera's
  // while the choice remains 9. The choice alone does not tell which node is shown.
  EXPECT_EQ(Viewed(), render);
  EXPECT_EQ(canvas.GetCameraChoice(), 9u);
  canvas.ToggleAutoExposure();  // accepted, no effect
  EXPECT_EQ(Viewed(), render);
}

}  // namespace
