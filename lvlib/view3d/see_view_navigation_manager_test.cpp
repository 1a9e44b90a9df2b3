// The preview navigation handler: speeds, the steps of each action, keys, and the repeat and
// undo protocol driven through its timer.
#include "lvlib/view3d/see_view_navigation_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/planet_test_util.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/event.h"
#include "orvane/core/timer.h"
#include "orvane/input/key_mapper.h"
#include "ovmessenger/message.h"

namespace {

// Joins a real canvas, pane and handler around one camera. Tests send messages or keys, fire the
// timer by hand and read the result from the camera's parameters and the undo manager.
class NavigationTest : public lvundotest::UndoWorld {
 protected:
  // Hides the base's function of the same name, so the base has to be called explicitly.
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    lvundotest::RegisterBuiltInClassesOnce();
    planettest::RegisterStandIns();
  }
  NavigationTest() : canvas(Orvane::OVRect{0, 0, 200, 200}, nullptr, window.get()), pane(*window) {
    canvas.SetUpForProject(project, window.get(), nullptr);
    // Whatever the camera choice prints is captured and thrown away, to keep it out of the test
    // output.
    testing::internal::CaptureStdout();
    canvas.SetCameraChoice(1);
    testing::internal::GetCapturedStdout();
    // The handler reaches the canvas only through the pane, so both links are needed before a
    // message has any effect.
    pane.SetCanvas(&canvas);
    nav.SetPane(&pane);
    // Must be set before the first Place, which writes through this pointer.
    camera = canvas.GetViewedNode();
    // 100 units from the focus point with a 60-degree lens: moves scale by 100.
    Place(nxVector(10, 20, 30), nxVector(0, 0, 0));
    canvas.SetFocusPoint(nxVector(10, 20, 130));
  }
  // Key puts its bindings into the shared binding manager; without this they would leak into later
  // tests.
  ~NavigationTest() override {
    LV2InputBindingManager::Instance()->ClearBindings();
    LV2InputBindingManager::Instance()->AddDefaultBindings();
  }

  // Does not touch the focus point, so a test that depends on the move scale sets that point again
  // afterwards.
  void Place(const nxVector& position, const nxVector& rotation) {
    camera->SetParam("position", position, nxWhoSystem, true);
    camera->SetParam("rotation", rotation, nxWhoSystem, true);
  }
  nxVector Vec(const char* name) const {
    nxVector v;
    camera->GetParam(name, v, nxWhoSystem);
    return v;
  }
  // Gives 0 when GetParam leaves the value unwritten.
  double Num(const char* name) const {
    double v = 0;
    camera->GetParam(name, v, nxWhoSystem);
    return v;
  }
  // Sends a command with the message even for a stop. A null target means the pane's own canvas.
  void Send(uint32_t id, uint32_t speed = kNavSpeedNormalMessage, double dx = 0, double dy = 0,
            apSeeViewGLWidget* target = nullptr) {
    // Lives only for this call, which is enough because the handler copies the speed factor and
    // the click vector into its own members.
    LV2NavigationCommand command;
    command.speed = speed;
    command.dx = dx;
    command.dy = dy;
    command.target = target;
    Orvane::OVMessage message(id, &command);
    nav.HandleNavigationMessage(nullptr, message);
  }
  // One repeat tick, 50 ms on.
  void Tick() {
    // The test clock moves on before the timer is fired by hand, so no test has to wait.
    lvundotest::gNow += 50;
    nav.GetRepeatTimer()->Fired();
  }
  // A key bound to an input action of the preview domain; press or release.
  bool Key(int32_t action, bool release) {
    // Gives each action a key of its own: action 41 gets code 5041. Binding anew on each call lets
    // a release find the same action as its press.
    const uint32_t code = 5000 + static_cast<uint32_t>(action);
    LV2InputBindingManager::Instance()->SetBinding(kLV2PreviewDomain, 0, 0,
                                                   Orvane::OVKeyCode(static_cast<int32_t>(code)),
                                                   static_cast<LV2InputAction>(action), false);
    Orvane::OVKeyEvent event;
    event.keyCode = code;
    // The handler tests only for kKeyUp, so 0 counts as a press.
    event.kind = release ? Orvane::OVKeyEvent::kKeyUp : 0;
    return nav.HandleKeyEvent(event);
  }
  std::string Description(uint32_t index) const {
    return manager->CopyUndoObjectDescription(index);
  }
  // Compares by component, since positions pass through float speeds and scales.
  static void ExpectNear(const nxVector& got, const nxVector& expected, double tolerance) {
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
  }

  // Declared in the order of use: the handler is destroyed first, while the pane and the canvas it
  // points to still exist.
  apSeeViewGLWidget canvas;
  apSeeView pane;
  apSeeViewNavigationManager nav;
  nxBase* camera = nullptr;
};

// Checks the speed table, its fallback, the custom step size and the flag passed to the canvas.
TEST_F(NavigationTest, SpeedFactorsByKindOfMoveAndSpeed) {
  struct Case {
    uint32_t speed;
    float move, turn;
  };
  // The last two rows are ids outside the table and must give the normal speed.
  const Case kCases[] = {
      {kNavSpeedSlowestMessage, 0.003f, 0.1f},
      {kNavSpeedSlowerMessage, 0.01f, 0.3f},
      {kNavSpeedNormalMessage, 0.03f, 1.0f},
      {kNavSpeedFasterMessage, 0.1f, 2.0f},
      {kNavSpeedFastestMessage, 0.3f, 3.0f},
      {0, 0.03f, 1.0f},
      {12345, 0.03f, 1.0f},
  };
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // The preferences are shared by the whole process, so the flag is saved here and put back at the
  // end.
  const bool custom = prefs.navPanel_useCustomStepSize;
  prefs.navPanel_useCustomStepSize = false;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.speed);
    // Written as numbers, the ids also guard the ranges in IsMove and IsTurn: renumbering a
    // message breaks this test.
    for (uint32_t move : {10069u, 10070u, 10071u, 10072u, 10079u, 10080u, 10085u})
      EXPECT_FLOAT_EQ(apSeeViewNavigationManager::SpeedFactor(move, c.speed), c.move);
    for (uint32_t turn : {10073u, 10074u, 10075u, 10076u, 10081u, 10082u, 10083u, 10084u})
      EXPECT_FLOAT_EQ(apSeeViewNavigationManager::SpeedFactor(turn, c.speed), c.turn);
    // Neither moves nor turns, so the factor is 0 at each speed.
    for (uint32_t other : {10077u, 10078u, 10091u, 10092u, 10093u, 10094u, 10095u, 10096u})
      EXPECT_EQ(apSeeViewNavigationManager::SpeedFactor(other, c.speed), 0.0f);
  }
  // The custom step size replaces the slowest speed only.
  prefs.navPanel_useCustomStepSize = true;
  // Both values differ from the table's, so a result taken from the wrong source shows. The slower
  // speed still has to give 0.01.
  prefs.navPanel_customMovementStep = 2.5f;
  prefs.navPanel_customAngle = 7.0f;
  EXPECT_FLOAT_EQ(apSeeViewNavigationManager::SpeedFactor(10069, kNavSpeedSlowestMessage), 2.5f);
  EXPECT_FLOAT_EQ(apSeeViewNavigationManager::SpeedFactor(10073, kNavSpeedSlowestMessage), 7.0f);
  EXPECT_FLOAT_EQ(apSeeViewNavigationManager::SpeedFactor(10069, kNavSpeedSlowerMessage), 0.01f);
  // Each message tells the canvas whether the slowest speed is in use.
  Send(kNavMoveForwardMessage, kNavSpeedSlowestMessage);
  EXPECT_TRUE(canvas.IsSlowestSpeedSelected());
  // A stop carries speed 0, which is not the slowest id and so clears the flag.
  Send(kNavStopMessage, 0);
  EXPECT_FALSE(canvas.IsSlowestSpeedSelected());
  prefs.navPanel_useCustomStepSize = custom;
}

// Runs each action once from a known place and compares both position and rotation, so a change to
// the wrong one is caught too. The drag move in the last row must change neither, although it
// starts the timer.
TEST_F(NavigationTest, EachActionSteps) {
  struct Case {
    uint32_t action;
    nxVector rotation;  // before, at (10, 20, 30)
    nxVector position;  // after
    nxVector rotated;   // after
  };
  // Normal speed: moves 0.03 x 100 = 3 units, turns 1 degree.
  const Case kCases[] = {
      {kNavMoveForwardMessage, {0, 0, 0}, {10, 20, 33}, {0, 0, 0}},
      {kNavMoveBackwardMessage, {0, 0, 0}, {10, 20, 27}, {0, 0, 0}},
      {kNavMoveLeftMessage, {0, 0, 0}, {7, 20, 30}, {0, 0, 0}},
      {kNavMoveRightMessage, {0, 0, 0}, {13, 20, 30}, {0, 0, 0}},
      // A tilted view still moves level, along its heading.
      {kNavMoveForwardMessage, {30, 90, 0}, {13, 20, 30}, {30, 90, 0}},
      {kNavMoveRightMessage, {30, 90, 0}, {10, 20, 27}, {30, 90, 0}},
      {kNavMoveUpMessage, {5, 10, 15}, {10, 23, 30}, {5, 10, 15}},
      {kNavMoveDownMessage, {5, 10, 15}, {10, 17, 30}, {5, 10, 15}},
      {kNavRotateLeftMessage, {5, 10, 15}, {10, 20, 30}, {5, 9, 15}},
      {kNavRotateRightMessage, {5, 10, 15}, {10, 20, 30}, {5, 11, 15}},
      {kNavTiltUpMessage, {5, 10, 15}, {10, 20, 30}, {6, 10, 15}},
      {kNavTiltDownMessage, {5, 10, 15}, {10, 20, 30}, {4, 10, 15}},
      {kNavBankLeftMessage, {5, 10, 15}, {10, 20, 30}, {5, 10, 14}},
      {kNavBankRightMessage, {5, 10, 15}, {10, 20, 30}, {5, 10, 16}},
      {kNavResetBankMessage, {5, 10, 15}, {10, 20, 30}, {5, 10, 0}},
      {kNavResetRotationMessage, {5, 10, 15}, {10, 20, 30}, {5, 0, 15}},
      {kNavResetTiltMessage, {5, 10, 15}, {10, 20, 30}, {0, 10, 15}},
      {kNavResetAltitudeMessage, {5, 10, 15}, {10, 1000, 30}, {5, 10, 15}},
      {kNavDragMoveMessage, {5, 10, 15}, {10, 20, 30}, {5, 10, 15}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.action << " from " << c.rotation.y);
    Place(nxVector(10, 20, 30), c.rotation);
    // Puts the focus point 100 units away again, which the expected 3-unit moves depend on.
    canvas.SetFocusPoint(nxVector(10, 20, 130));
    Send(c.action);
    ExpectNear(Vec("position"), c.position, 1e-5);
    ExpectNear(Vec("rotation"), c.rotated, 1e-5);
    // The stop arrives while the action runs and so leaves the timer on; the tick after it is what
    // turns the timer off.
    Send(kNavStopMessage, 0);
    Tick();
    EXPECT_FALSE(nav.GetRepeatTimer()->IsRunning());
  }
}

TEST_F(NavigationTest, ZoomAndItsResetActOnTheUsedLens) {
  Send(kNavZoomInMessage);
  // One zoom in multiplies the field by 45/46, from 60 to about 58.7; the zoom out below
  // multiplies by 46/45 and so returns to 60.
  EXPECT_NEAR(Num("horizontal_fov"), 60.0 * 45.0 / 46.0, 1e-9);
  // No tick is needed before the next action: the stop already ended this one, so the next message
  // opens an undo step of its own.
  Send(kNavStopMessage, 0);
  Send(kNavZoomOutMessage);
  EXPECT_NEAR(Num("horizontal_fov"), 60.0, 1e-9);
  Send(kNavStopMessage, 0);
  // Moves the field away from 60 first, so that the reset has something to change.
  camera->SetParam("horizontal_fov", 20.0, nxWhoSystem, true);
  Send(kNavResetZoomMessage, 0);
  EXPECT_DOUBLE_EQ(Num("horizontal_fov"), 60.0);
  Send(kNavStopMessage, 0);
  // A camera using its vertical field gets 40 degrees there, its horizontal field kept.
  camera->SetParam("use_horizontal_fov", static_cast<unsigned char>(0), nxWhoSystem, true);
  camera->SetParam("use_vertical_fov", static_cast<unsigned char>(1), nxWhoSystem, true);
  // Both fields get values other than their reset values, so the checks show which of the two was
  // written.
  camera->SetParam("horizontal_fov", 20.0, nxWhoSystem, true);
  camera->SetParam("vertical_fov", 10.0, nxWhoSystem, true);
  Send(kNavResetZoomMessage, 0);
  EXPECT_DOUBLE_EQ(Num("vertical_fov"), 40.0);
  EXPECT_DOUBLE_EQ(Num("horizontal_fov"), 20.0);
  Send(kNavStopMessage, 0);
  // The newest undo object is the last one and belongs to the second reset.
  EXPECT_EQ(Description(manager->GetNumUndoObjects() - 1), "Reset camera zoom");
}

// An orthographic camera zooms and resets the extent it uses, the other one left alone.
TEST_F(NavigationTest, AnOrthographicCameraZoomsAndResetsItsUsedExtent) {
  camera->SetParam("orthographic", static_cast<unsigned char>(1), nxWhoSystem, true);
  struct Case {
    unsigned char useWidth;
    uint32_t action;
    double expected;
  };
  // The zoom factors equal e to the power of -0.1 and 0.1, so 100 becomes about 90.48 or 110.52.
  // The reset ignores the old value and gives 1000.
  const Case kCases[] = {
      {1, kNavZoomInMessage, 100 * 0.9048374180359595},
      {1, kNavZoomOutMessage, 100 * 1.1051709180756477},
      {1, kNavResetZoomMessage, 1000.0},
      {0, kNavZoomInMessage, 100 * 0.9048374180359595},
      {0, kNavZoomOutMessage, 100 * 1.1051709180756477},
      {0, kNavResetZoomMessage, 1000.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.action << (c.useWidth ? " on the width" : " on the height"));
    camera->SetParam("use_ortho_width", c.useWidth, nxWhoSystem, true);
    // Exactly one of the two flags is on in each case.
    camera->SetParam("use_ortho_height", static_cast<unsigned char>(!c.useWidth), nxWhoSystem,
                     true);
    // Both extents start at 100, so the check on the unused one shows whether it was touched.
    camera->SetParam("ortho_width", 100.0, nxWhoSystem, true);
    camera->SetParam("ortho_height", 100.0, nxWhoSystem, true);
    Send(c.action, c.action == kNavResetZoomMessage ? 0u : uint32_t{kNavSpeedNormalMessage});
    EXPECT_DOUBLE_EQ(Num(c.useWidth ? "ortho_width" : "ortho_height"), c.expected);
    EXPECT_EQ(Num(c.useWidth ? "ortho_height" : "ortho_width"), 100.0);
    Send(kNavStopMessage, 0);
  }
}

// Orthographic steps scale with the width the view shows, whatever the focus distance.
TEST_F(NavigationTest, OrthographicStepsScaleWithTheShownWidth) {
  camera->SetParam("orthographic", static_cast<unsigned char>(1), nxWhoSystem, true);
  camera->SetParam("use_ortho_width", static_cast<unsigned char>(1), nxWhoSystem, true);
  // Far from the 100 units to the focus point, so the scale shows which of the two was used.
  camera->SetParam("ortho_width", 2000.0, nxWhoSystem, true);
  nxVector position, rotation;
  float scale = 0;
  canvas.GetNavigationFrame(position, rotation, scale);
  EXPECT_FLOAT_EQ(scale, 2000.0f);
  Send(kNavMoveRightMessage);
  // 0.03 x 2000 is 60 units to the right, from 10 to 70.
  ExpectNear(Vec("position"), nxVector(70, 20, 30), 1e-3);
  Send(kNavStopMessage, 0);
  // A view sized by its height shows a width of height x 1.
  camera->SetParam("use_ortho_width", static_cast<unsigned char>(0), nxWhoSystem, true);
  camera->SetParam("use_ortho_height", static_cast<unsigned char>(1), nxWhoSystem, true);
  camera->SetParam("ortho_height", 500.0, nxWhoSystem, true);
  // Asks the canvas directly, since the scale alone is of interest here.
  canvas.GetNavigationFrame(position, rotation, scale);
  EXPECT_FLOAT_EQ(scale, 500.0f);
}

// Follows one held move from its first step through the stop to its undo.
TEST_F(NavigationTest, AHeldMoveRepeatsEvery50msAsOneUndoStep) {
  Place(nxVector(0, 0, -500), nxVector(0, 0, 0));
  canvas.SetFocusPoint(nxVector(0, 0, 0));
  Send(kNavMoveForwardMessage);
  ASSERT_TRUE(nav.GetRepeatTimer()->IsRunning());
  EXPECT_EQ(nav.GetRepeatTimer()->GetInterval(), 50u);
  // The message itself made the first step, so 19 ticks bring the count to 20.
  for (int i = 0; i < 19; ++i) Tick();  // a second: 20 steps
  // Each step is 3 % of the distance left to the focus point.
  double z = -500;
  // The first step covers 15 units to -485 and the second 14.55 to -470.45; after 20 steps about
  // -271.9 is left.
  for (int i = 0; i < 20; ++i) z += 0.03f * -z;
  ExpectNear(Vec("position"), nxVector(0, 0, z), 1e-3);
  // While the move is held its undo object is still pending in the handler, not in the manager.
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);

  // The stop adds the step and leaves the timer for one more tick, which stops it.
  Send(kNavStopMessage, 0);
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(Description(0), "Camera position");
  EXPECT_FALSE(canvas.HasCameraUndoToken());
  EXPECT_EQ(nav.GetCurrentAction(), kNavStopMessage);
  EXPECT_TRUE(nav.GetRepeatTimer()->IsRunning());
  // This tick repeats the stop: it turns the timer off and must neither move the camera nor add a
  // second undo object.
  Tick();
  EXPECT_FALSE(nav.GetRepeatTimer()->IsRunning());
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  ExpectNear(Vec("position"), nxVector(0, 0, z), 1e-3);
  // A single undo takes back all 20 steps.
  manager->Undo();
  EXPECT_EQ(Vec("position"), nxVector(0, 0, -500));
}

// Compares two heights to show that the smaller of the height's scale and the focus distance is
// used.
TEST_F(NavigationTest, StepsScaleWithTheHeightAboveAPlanet) {
  auto* planet = planettest::Make<planettest::StandInPlanet>(*project, "planet", "Earth");
  // The centre lies one radius below the origin, so the surface passes through it and the camera's
  // Y is its height.
  planet->SetParam("centre", nxVector(0, -1e6, 0), nullptr, false);
  planet->SetParam("radius", 1e6, nullptr, false);
  // 300 m up, the focus point 10 km away: the scale is 1000 x sqrt(600 / 1000), not 10000.
  Place(nxVector(0, 300, 0), nxVector(0, 90, 0));
  canvas.SetFocusPoint(nxVector(10000, 300, 0));
  nxVector position, rotation;
  float scale = 0;
  canvas.GetNavigationFrame(position, rotation, scale);
  EXPECT_NEAR(scale, 1000.0 * std::sqrt(0.6), 1e-3);
  Send(kNavMoveForwardMessage);
  // The scale is about 774.6, so the step is about 23.2 units, along +X at heading 90.
  ExpectNear(Vec("position"), nxVector(0.03f * scale, 300, 0), 1e-3);
  Send(kNavStopMessage, 0);
  // High above, the distance to the focus point is the smaller.
  Place(nxVector(0, 1e5, 0), nxVector(0, 90, 0));
  canvas.SetFocusPoint(nxVector(0, 1e5, 500));
  canvas.GetNavigationFrame(position, rotation, scale);
  EXPECT_FLOAT_EQ(scale, 500.0f);
}

// Covers the case in HorizontalDirection where the forward vector has no horizontal part and the
// up vector takes over.
TEST_F(NavigationTest, LookingStraightDownForwardMovesTowardsTheTopOfTheView) {
  // A tilt of 270 degrees looks straight down at the focus point 100 units below.
  Place(nxVector(0, 100, 0), nxVector(270, 0, 0));
  canvas.SetFocusPoint(nxVector(0, 0, 0));
  Send(kNavMoveForwardMessage);
  ExpectNear(Vec("position"), nxVector(0, 100, 3), 1e-5);
  Send(kNavStopMessage, 0);
  // Back to the start, which also restores the distance of 100 and with it the 3-unit step.
  Place(nxVector(0, 100, 0), nxVector(270, 0, 0));
  Send(kNavMoveBackwardMessage);
  ExpectNear(Vec("position"), nxVector(0, 100, -3), 1e-5);
  Send(kNavStopMessage, 0);
}

TEST_F(NavigationTest, TheSlowestCustomStepIgnoresTheDistance) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // A copy of the whole structure, put back at the end because the preferences are shared.
  const LV2PreferencesData saved = prefs;
  prefs.navPanel_useCustomStepSize = true;
  prefs.navPanel_customMovementStep = 2.0f;
  // With scaling the steps would be 20 and 10000 units; both must be exactly the custom 2.
  for (double distance : {10.0, 5000.0}) {
    SCOPED_TRACE(distance);
    Place(nxVector(0, 0, 0), nxVector(0, 0, 0));
    canvas.SetFocusPoint(nxVector(0, 0, distance));
    Send(kNavMoveRightMessage, kNavSpeedSlowestMessage);
    ExpectNear(Vec("position"), nxVector(2, 0, 0), 1e-9);
    Send(kNavStopMessage, 0);
  }
  prefs = saved;
}

// Covers the path in which a click move arriving during a repeat only replaces the stored vector.
TEST_F(NavigationTest, AClickMoveFollowsTheLatestVectorWithoutAnExtraStep) {
  Place(nxVector(0, 0, 0), nxVector(0, 90, 0));
  canvas.SetFocusPoint(nxVector(100, 0, 0));
  // Heading 90: the vector's right (dx) is -Z, its up (dy) is +X.
  Send(kNavClickMoveMessage, kNavSpeedNormalMessage, 1, 0);
  ExpectNear(Vec("position"), nxVector(0, 0, -3), 1e-6);
  Send(kNavClickMoveMessage, kNavSpeedNormalMessage, 0, 1);
  // Still at the old place: the timer runs, so the second message makes no step itself.
  ExpectNear(Vec("position"), nxVector(0, 0, -3), 1e-6);
  Tick();
  // From (0, 0, -3) the focus point is about 100.045 units away, which makes the step slightly
  // more than 3.
  const double s = std::sqrt(100.0 * 100.0 + 9.0);
  ExpectNear(Vec("position"), nxVector(0.03f * s, 0, -3), 1e-5);
  Send(kNavStopMessage, 0);
  Tick();
  // Both directions belong to one run, so they share one undo object.
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
}

TEST_F(NavigationTest, ActionsForAnotherCanvasAreIgnored) {
  // Not given to the pane, so the handler must treat it as foreign.
  apSeeViewGLWidget other(Orvane::OVRect{0, 0, 200, 200}, nullptr, window.get());
  Send(kNavRotateLeftMessage, kNavSpeedNormalMessage, 0, 0, &other);
  EXPECT_EQ(Vec("rotation"), nxVector(0, 0, 0));
  // The foreign command is dropped before the timer could start.
  EXPECT_FALSE(nav.GetRepeatTimer()->IsRunning());
  // Naming the pane's own canvas works like naming none.
  Send(kNavRotateLeftMessage, kNavSpeedNormalMessage, 0, 0, &canvas);
  EXPECT_EQ(Vec("rotation"), nxVector(0, -1, 0));
  Send(kNavStopMessage, 0);
  // Without a canvas nothing happens at all.
  pane.SetCanvas(nullptr);
  Send(kNavRotateLeftMessage);
  EXPECT_EQ(Vec("rotation"), nxVector(0, -1, 0));
  pane.SetCanvas(&canvas);
}

TEST_F(NavigationTest, CancelKeepsTheStepAndANewActionStartsAnother) {
  Send(kNavMoveForwardMessage);
  Tick();
  // Stops the timer itself, so no further tick is needed, unlike after a stop message.
  nav.Cancel();
  EXPECT_EQ(nav.GetCurrentAction(), kNavStopMessage);
  EXPECT_FALSE(nav.GetRepeatTimer()->IsRunning());
  EXPECT_FALSE(canvas.HasCameraUndoToken());
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  // With no action running, this one gets its own undo object of the orientation kind.
  Send(kNavRotateRightMessage);
  Send(kNavStopMessage, 0);
  ASSERT_EQ(manager->GetNumUndoObjects(), 2u);
  EXPECT_EQ(Description(0), "Camera position");
  EXPECT_EQ(Description(1), "Camera orientation");
  manager->Undo();
  EXPECT_EQ(Vec("rotation"), nxVector(0, 0, 0));
  // The first undo takes back only the turn; the move stays until the second.
  EXPECT_NE(Vec("position"), nxVector(10, 20, 30));
  manager->Undo();
  EXPECT_EQ(Vec("position"), nxVector(10, 20, 30));
}

// Presses and releases one key per case, checking the step, both return values and the timer.
TEST_F(NavigationTest, KeysPressStepsAndReleasesStop) {
  struct Case {
    int32_t action;
    const char* parameter;
    double expected;  // from 60 degrees or 20 units up
  };
  // Zoom-in key zooms in, zoom-out key out.
  const Case kCases[] = {
      {41, "horizontal_fov", 60.0 * 45.0 / 46.0},
      {42, "horizontal_fov", 60.0 * 46.0 / 45.0},
      {83, "position", 23.0},
      {84, "position", 17.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.action);
    Place(nxVector(10, 20, 30), nxVector(0, 0, 0));
    // The zoom cases change the field, so each case starts from 60 again.
    camera->SetParam("horizontal_fov", 60.0, nxWhoSystem, true);
    EXPECT_TRUE(Key(c.action, false));
    const double got =
        std::string(c.parameter) == "position" ? Vec("position").y : Num("horizontal_fov");
    EXPECT_NEAR(got, c.expected, 1e-5);
    EXPECT_TRUE(nav.GetRepeatTimer()->IsRunning());
    // The release stops the action but reports the key as not used.
    EXPECT_FALSE(Key(c.action, true));
    EXPECT_EQ(nav.GetCurrentAction(), kNavStopMessage);
    Tick();
    EXPECT_FALSE(nav.GetRepeatTimer()->IsRunning());
  }
  // One undo object for each of the four presses; the releases and the ticks after them add no
  // others.
  EXPECT_EQ(manager->GetNumUndoObjects(), 4u);
  // An unbound key is not used.
  Orvane::OVKeyEvent unbound;
  // A code outside those Key hands out, which are 5000 plus the action.
  unbound.keyCode = 4321;
  EXPECT_FALSE(nav.HandleKeyEvent(unbound));
}

TEST_F(NavigationTest, SpeedKeysStepOnThePressWithinTheRange) {
  EXPECT_EQ(nav.GetKeySpeed(), kNavSpeedNormalMessage);
  EXPECT_TRUE(Key(91, false));
  // The release is used but does not change the speed; only the press does.
  EXPECT_TRUE(Key(91, true));
  EXPECT_EQ(nav.GetKeySpeed(), kNavSpeedFasterMessage);
  // The first press reaches the fastest speed and the other two must leave it there.
  for (int i = 0; i < 3; ++i) Key(91, false);
  EXPECT_EQ(nav.GetKeySpeed(), kNavSpeedFastestMessage);
  // Four presses go from fastest to slowest; the last two do nothing yet still count as used.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Key(92, false));
  EXPECT_EQ(nav.GetKeySpeed(), kNavSpeedSlowestMessage);
  EXPECT_TRUE(Key(92, true));
  EXPECT_EQ(nav.GetKeySpeed(), kNavSpeedSlowestMessage);
  // Key moves go at the key speed: slowest, 0.003 x 100.
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const bool custom = prefs.navPanel_useCustomStepSize;
  // With the custom step on, the slowest speed would not take its 0.003 from the table.
  prefs.navPanel_useCustomStepSize = false;
  Key(83, false);
  // 0.003 x 100 is 0.3 units up from 20.
  EXPECT_NEAR(Vec("position").y, 20.3, 1e-5);
  Key(83, true);
  prefs.navPanel_useCustomStepSize = custom;
}

}  // namespace
