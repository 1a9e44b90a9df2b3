// The preview's view, zoom, near-clip and camera-switch undo objects, through the application
// undo manager.
#include "lvlib/undo/viewer_node_manip_undo_object.h"

#include <gtest/gtest.h>

#include <memory>

#include "lvlib/app/ap_main.h"
#include "lvlib/undo/preview_clip_plane_undo_object.h"
#include "lvlib/undo/preview_mouse_wheel_zoom_undo_object.h"
#include "lvlib/undo/preview_switch_cam_undo_object.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "orvane/windows/menu.h"

namespace {

using lvundotest::gNow;

// Fixture for tests that record an undo object, change a node or the canvas, then undo and
// compare. The object takes its snapshot when it is set, so recording has to come before the
// change; recorded afterwards, the undo would put back the new value. Time is the fake clock gNow,
// which moves only when a test adds to it, so intervals are exact to the millisecond.
class ViewUndoTest : public lvundotest::UndoWorld {
 protected:
  // This static function hides the base's, and googletest calls just the one it finds through the
  // fixture, so the base's set-up has to be called by hand. The class registration follows it,
  // before a test asks the project for a "camera" or "spotlight" by name.
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    lvundotest::RegisterBuiltInClassesOnce();
  }

  // Creation runs between a stdout capture and its release to keep its output out of the test log.
  // googletest allows one capture at a time, so the two calls must stay paired. The check is
  // EXPECT_NE because the ASSERT forms return void and cannot be used in a function that returns a
  // value.
  nxBase* AddCamera(const char* name) {
    testing::internal::CaptureStdout();
    nxBase* camera = project->CreateChild("camera");
    testing::internal::GetCapturedStdout();
    EXPECT_NE(camera, nullptr);
    camera->SetParam("name", nxString(name), nxWhoSystem);
    return camera;
  }
  // The value starts at 0, which differs from a new camera's exposure of 1.0, so a read that
  // leaves it untouched shows up as a wrong number.
  static double Exposure(nxBase* camera) {
    double value = 0;
    camera->GetParam("light_exposure", value, nullptr);
    return value;
  }
  static nxVector Position(nxBase* camera) {
    nxVector value;
    camera->GetParam("position", value, nullptr);
    return value;
  }
  // A viewer-node object recorded for the target, as a navigation command does.
  std::shared_ptr<LV2ViewerNodeManipUndoObject> Record(LV2CameraUndoAction action, nxBase* target,
                                                       unsigned int choice) {
    // The choice decides how the target is held, by path or by pointer. Call this before altering
    // the target: the state it has now is what Perform puts back.
    auto undo = std::make_shared<LV2ViewerNodeManipUndoObject>();
    undo->SetForAction(action, &canvas, target, choice);
    return undo;
  }

  // Tests that close a canvas make one of their own, as this one lives as long as the fixture.
  apSeeViewGLWidget canvas;
};

// The array index is the numeric value of the action, so the order of the texts pins the order of
// the enum; inserting an action in the middle breaks each text after it.
TEST_F(ViewUndoTest, EveryActionHasItsDescriptionAndAnUnknownOneKeepsTheOld) {
  nxBase* camera = AddCamera("Cam");
  const char* texts[] = {"Camera Undo Error",
                         "Camera position",
                         "Camera orientation",
                         "Camera zoom",
                         "Camera orbit",
                         "Reset camera altitude",
                         "Reset camera orientation",
                         "Reset camera zoom",
                         "Reset to current render camera",
                         "Centre on focus point",
                         "Centre on object or shader",
                         "Centre on origin",
                         "Camera Look-At point",
                         "Camera exposure",
                         "Copy view to render camera",
                         "Snap to object or shader",
                         "Snap to origin"};
  for (uint32_t i = 0; i < 17; ++i) {
    LV2ViewerNodeManipUndoObject undo;
    undo.Set(static_cast<LV2CameraUndoAction>(i), &canvas, camera, false, 1);
    EXPECT_EQ(undo.GetDescription(), texts[i]) << i;
  }
  // 17 is the first value past the table. Setting it leaves the earlier description alone, whereas
  // a null target replaces a valid action with kCameraUndoNone and its error text, so the orbit
  // asked for below is not kept.
  LV2ViewerNodeManipUndoObject undo;
  undo.SetDescription("kept");
  undo.Set(static_cast<LV2CameraUndoAction>(17), &canvas, camera, false, 1);
  EXPECT_EQ(undo.GetDescription(), "kept");
  undo.Set(kCameraUndoOrbit, &canvas, nullptr, false, 1);
  EXPECT_EQ(undo.GetDescription(), "Camera Undo Error");
  EXPECT_EQ(undo.GetAction(), kCameraUndoNone);
}

TEST_F(ViewUndoTest, ByPathExactlyForTheProjectChoices) {
  nxBase* camera = AddCamera("Cam");
  // Choices 0, 9 and 10 are held by path and the sampled others by pointer. The two are exclusive:
  // by path GetTarget is null, and by pointer the path is empty.
  for (unsigned int choice : {0u, 1u, 2u, 7u, 9u, 10u}) {
    auto undo = Record(kCameraUndoPosition, camera, choice);
    const bool byPath = choice == 0 || choice == 9 || choice == 10;
    EXPECT_EQ(undo->IsByPath(), byPath) << choice;
    EXPECT_EQ(undo->GetTarget(), byPath ? nullptr : camera) << choice;
    EXPECT_EQ(undo->GetTargetPath(), byPath ? camera->NameAndPath() : nxString()) << choice;
  }
}

TEST_F(ViewUndoTest, ExposureChangesInQuickSuccessionMakeOneEntry) {
  nxBase* camera = AddCamera("Cam");
  camera->SetParam("light_exposure", 1.5, nxWhoSystem, true);
  for (int step = 1; step <= 5; ++step) {
    auto undo = Record(kCameraUndoExposure, camera, 9);
    camera->SetParam("light_exposure", 1.5 + step, nxWhoSystem, true);
    manager->AddUndo(undo);
    gNow += 100;
  }
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Camera exposure");
  // The loop has already moved the clock 100 ms past the fifth change, so 150 more makes the gap
  // exactly 250, the first value that no longer folds. The sixth object holds 6.5, that is 1.5 +
  // 5, which the first undo brings back.
  gNow += 150;  // 250 ms after the fifth
  auto sixth = Record(kCameraUndoExposure, camera, 9);
  camera->SetParam("light_exposure", 9.0, nxWhoSystem, true);
  manager->AddUndo(sixth);
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
  manager->Undo();
  EXPECT_DOUBLE_EQ(Exposure(camera), 6.5);
  manager->Undo();
  EXPECT_DOUBLE_EQ(Exposure(camera), 1.5);
}

// IsThisYou being true does not by itself merge two entries. The clock stands still between the
// two moves, so elapsed time is not what keeps them apart; position changes remain separate steps,
// unlike the exposure changes above.
TEST_F(ViewUndoTest, CameraMovesRecogniseEachOtherButStayApart) {
  nxBase* camera = AddCamera("Cam");
  const nxVector start = Position(camera);
  auto first = Record(kCameraUndoPosition, camera, 1);
  camera->SetParam("position", nxVector(1, 0, 0), nxWhoSystem, true);
  manager->AddUndo(first);
  auto second = Record(kCameraUndoPosition, camera, 1);
  camera->SetParam("position", nxVector(2, 0, 0), nxWhoSystem, true);
  EXPECT_TRUE(first->IsThisYou(second));
  manager->AddUndo(second);
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
  manager->Undo();
  EXPECT_EQ(Position(camera), nxVector(1, 0, 0));
  manager->Undo();
  EXPECT_EQ(Position(camera), start);
}

// The second step folds when its delta equals the first and less than 300 ms have passed: 299
// gives one entry, 300 gives two. Turning the wheel back, 120 and then -120, starts a new entry
// even after 100 ms.
TEST_F(ViewUndoTest, WheelStepsFoldOnlyWithTheSameDeltaInTime) {
  nxBase* camera = AddCamera("Cam");
  struct Case {
    int secondDelta;
    int64_t gap;
    unsigned int entries;
  } cases[] = {{120, 100, 1}, {-120, 100, 2}, {120, 300, 2}, {120, 299, 1}};
  for (const Case& c : cases) {
    // Without this, the entry left by the previous case would be counted too, or could absorb this
    // case's first step, as the clock does not move between cases.
    manager->ClearUndoRedo();
    auto first = std::make_shared<LV2PreviewMouseWheelZoomUndoObject>();
    first->Set(&canvas, camera, 120, 1);
    manager->AddUndo(first);
    gNow += c.gap;
    auto second = std::make_shared<LV2PreviewMouseWheelZoomUndoObject>();
    second->Set(&canvas, camera, c.secondDelta, 1);
    manager->AddUndo(second);
    EXPECT_EQ(manager->GetNumUndoObjects(), c.entries) << c.secondDelta << " " << c.gap;
    EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Camera zoom");
  }
}

// The comparison is not symmetric. An object recorded with choice 0 accepts a later one with
// choice 1 though the targets differ, but not the other way round. The remaining checks vary one
// thing at a time: another canvas, another choice (2 against 1) or another action (zoom against
// orbit) each makes it false.
TEST_F(ViewUndoTest, TheActiveCameraRecognisesALaterFreeCameraNotTheReverse) {
  nxBase* active = AddCamera("Render cam");
  nxBase* free = AddCamera("Free");
  auto inActive = Record(kCameraUndoOrbit, active, 0);
  auto inFree = Record(kCameraUndoOrbit, free, 1);
  EXPECT_TRUE(inActive->IsThisYou(inFree));
  EXPECT_FALSE(inFree->IsThisYou(inActive));
  apSeeViewGLWidget other;
  auto elsewhere = std::make_shared<LV2ViewerNodeManipUndoObject>();
  elsewhere->SetForAction(kCameraUndoOrbit, &other, free, 1);
  EXPECT_FALSE(inActive->IsThisYou(elsewhere));
  EXPECT_FALSE(inFree->IsThisYou(Record(kCameraUndoOrbit, free, 2)));
  EXPECT_FALSE(inFree->IsThisYou(Record(kCameraUndoZoom, free, 1)));
}

// Two nodes are involved: the target, whose view state is snapshotted and restored, and the node
// given to SetNode, which the canvas looks through again. Looking through the camera makes the
// choice 9, so after the switch to 1 the undo has to bring back the choice and the viewed node as
// well as the render camera's position.
TEST_F(ViewUndoTest, UndoingACopyToTheRenderCameraLooksThroughTheCameraAgain) {
  nxBase* renderCamera = AddCamera("Render cam");
  nxBase* viewed = AddCamera("Viewed");
  canvas.LookThroughCamera(viewed);
  const nxVector start = Position(renderCamera);
  auto undo = Record(kCameraUndoCopyViewToRenderCamera, renderCamera, canvas.GetCameraChoice());
  undo->SetNode(viewed);
  renderCamera->SetParam("position", nxVector(5, 6, 7), nxWhoSystem, true);
  manager->AddUndo(undo);
  canvas.SetCameraChoice(1);
  manager->Undo();
  EXPECT_EQ(canvas.GetCameraChoice(), 9u);
  EXPECT_EQ(canvas.GetLookedThroughNode(), viewed);
  EXPECT_EQ(Position(renderCamera), start);
}

TEST_F(ViewUndoTest, ASpotlightsViewIsRestoredAndOnlyChoiceNineLooksThroughAgain) {
  testing::internal::CaptureStdout();
  nxBase* spotlight = project->CreateChild("spotlight");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(spotlight, nullptr);
  const nxVector start = Position(spotlight);
  // Choice 10 cannot be selected by number: the canvas stays where it is.
  canvas.LookThroughViewObject(spotlight);
  // The canvas reports choice 10 here. Perform is called directly, without the manager, and
  // restores the position while the canvas stays at 2.
  auto undo = Record(kCameraUndoPosition, spotlight, canvas.GetCameraChoice());
  spotlight->SetParam("position", nxVector(9, 9, 9), nxWhoSystem, true);
  canvas.SetCameraChoice(2);
  undo->Perform();
  EXPECT_EQ(canvas.GetCameraChoice(), 2u);
  EXPECT_EQ(Position(spotlight), start);
  // Recorded as choice 9, a viewed node that is not a "camera" is looked through as a view.
  auto nine = Record(kCameraUndoPosition, spotlight, 9);
  // With a spotlight as its node, an object recorded as choice 9 leaves the canvas at 10, the
  // choice for looking through a view object, not at the recorded 9.
  nine->SetNode(spotlight);
  spotlight->SetParam("position", nxVector(9, 9, 9), nxWhoSystem, true);
  nine->Perform();
  EXPECT_EQ(canvas.GetCameraChoice(), 10u);
  EXPECT_EQ(canvas.GetLookedThroughNode(), spotlight);
  EXPECT_EQ(Position(spotlight), start);
}

// Destroying the canvas clears the undo object's pointer to it. The target is a separate object
// that still exists, so Perform skips the choice and still writes the snapshot back, including the
// field of view, which was at its initial 60 when recorded and 20 when undone.
TEST_F(ViewUndoTest, AClosedCanvasLeavesTheChoiceAndStillRestoresTheView) {
  nxBase* camera = AddCamera("Cam");
  const nxVector start = Position(camera);
  auto closing = std::make_unique<apSeeViewGLWidget>();
  auto undo = std::make_shared<LV2ViewerNodeManipUndoObject>();
  undo->SetForAction(kCameraUndoPosition, closing.get(), camera, 3);
  camera->SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true);
  camera->SetParam("horizontal_fov", 20.0, nxWhoSystem, true);
  closing.reset();
  EXPECT_EQ(undo->GetCanvas(), nullptr);
  undo->Perform();
  double fov = 0;
  camera->GetParam("horizontal_fov", fov, nullptr);
  EXPECT_EQ(Position(camera), start);
  EXPECT_DOUBLE_EQ(fov, 60.0);
}

// Both ways of holding a target are covered: the pointer turns null when the node is destroyed,
// and the path no longer leads to a node. The canvas starts at 4, which differs from the recorded
// choice 1, so a Perform that changed the choice before looking for its target would be noticed.
TEST_F(ViewUndoTest, AGoneTargetMakesPerformDoNothing) {
  nxBase* byPointer = AddCamera("Pointer");
  nxBase* byPath = AddCamera("Path");
  canvas.SetCameraChoice(4);
  auto pointerUndo = Record(kCameraUndoPosition, byPointer, 1);
  auto pathUndo = Record(kCameraUndoPosition, byPath, 10);
  testing::internal::CaptureStdout();
  project->DestroyChild(nxString("Pointer"), true);
  project->DestroyChild(nxString("Path"), true);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(pointerUndo->GetTarget(), nullptr);
  pointerUndo->Perform();
  pathUndo->Perform();
  EXPECT_EQ(canvas.GetCameraChoice(), 4u);
  // A target without view state gives nothing to restore either.
  auto plain = Record(kCameraUndoPosition, AddNode(), 1);
  EXPECT_EQ(plain->GetSnapshot(), nullptr);
  plain->Perform();
  EXPECT_EQ(canvas.GetCameraChoice(), 4u);
}

// The flag affects the exposure alone: the first copy already moves the position and sets the
// ortho width to 12, but the exposure stays at 1.0 until the copy with true brings 3.0.
TEST_F(ViewUndoTest, CopyingAViewTakesTheExposureOnlyWhenAsked) {
  nxBase* source = AddCamera("Source");
  nxBase* target = AddCamera("Target");
  source->SetParam("light_exposure", 3.0, nxWhoSystem, true);
  source->SetParam("position", nxVector(4, 5, 6), nxWhoSystem, true);
  source->SetParam("ortho_width", 12.0, nxWhoSystem, true);
  apViewObject snapshot(*dynamic_cast<apViewObject*>(source));
  auto* view = dynamic_cast<apViewObject*>(target);
  EXPECT_TRUE(view->CopyViewObject(&snapshot, false));
  double width = 0;
  target->GetParam("ortho_width", width, nullptr);
  EXPECT_EQ(Position(target), nxVector(4, 5, 6));
  EXPECT_DOUBLE_EQ(width, 12.0);
  EXPECT_DOUBLE_EQ(Exposure(target), 1.0);
  EXPECT_TRUE(view->CopyViewObject(&snapshot, true));
  EXPECT_DOUBLE_EQ(Exposure(target), 3.0);
  // A snapshot belongs to no node, and nothing is copied from nowhere.
  EXPECT_FALSE(snapshot.CopyViewObject(view, true));
  EXPECT_FALSE(view->CopyViewObject(nullptr, true));
}

// The size is a fixed 1105 plus the length of each path held. Choice 9 stores the target's path
// and SetNode adds the same path again, so a 10-character path would give 1125. The wheel object
// is recorded with choice 1, by pointer, and adds nothing. Description length does not count.
TEST_F(ViewUndoTest, SizesFollowThePaths) {
  nxBase* camera = AddCamera("Cam");
  auto undo = Record(kCameraUndoPosition, camera, 9);
  undo->SetNode(camera);
  const uint64_t path = camera->NameAndPath().Length();
  EXPECT_EQ(undo->GetSize(), 1105 + 2 * path);
  auto wheel = std::make_shared<LV2PreviewMouseWheelZoomUndoObject>();
  wheel->Set(&canvas, camera, 1, 1);
  EXPECT_EQ(wheel->GetSize(), 1105u);
  EXPECT_EQ(LV2PreviewClipPlaneUndoObject().GetSize(), 208u);
  EXPECT_EQ(LV2PreviewSwitchCamUndoObject().GetSize(), 216u);
}

// The value is kept as a float, so 0.1 comes back as the double nearest to 0.1f, which is not
// equal to 0.1; the exact comparison therefore goes through the same cast. A redraw count of 1
// shows that the undo asked for one redraw and the SetNearClip calls for none.
TEST_F(ViewUndoTest, NearClipIsRestoredNarrowedAndMergesOnOneCanvas) {
  canvas.SetNearClip(0.1);
  auto first = std::make_shared<LV2PreviewClipPlaneUndoObject>();
  first->Set(&canvas);
  EXPECT_EQ(first->GetDescription(), "3D Preview near clip distance");
  EXPECT_FLOAT_EQ(first->GetNearClip(), 0.1f);
  canvas.SetNearClip(1.0);
  manager->AddUndo(first);
  gNow += 200;
  auto second = std::make_shared<LV2PreviewClipPlaneUndoObject>();
  second->Set(&canvas);
  canvas.SetNearClip(10.0);
  manager->AddUndo(second);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  manager->Undo();
  EXPECT_EQ(canvas.GetNearClip(), static_cast<double>(0.1f));
  EXPECT_EQ(canvas.GetRedrawCount(), 1u);

  auto closing = std::make_unique<apSeeViewGLWidget>();
  LV2PreviewClipPlaneUndoObject gone;
  gone.Set(closing.get());
  closing.reset();
  EXPECT_EQ(gone.GetCanvas(), nullptr);
  gone.Perform();
}

// Within the interval a change folds into the entry before; the interval restarts with each
// folded change.
TEST_F(ViewUndoTest, NearClipChangesFoldFor249MsAndNotAt250) {
  canvas.SetNearClip(0.1);
  // Set reads the canvas's present value, so it must run before SetNearClip. The objects made
  // below hold 0.1, 1.0 and 10.0. The second folds into the first and its 1.0 is dropped, so the
  // two undos give 10 and then 0.1.
  auto change = [&](double to) {
    auto undo = std::make_shared<LV2PreviewClipPlaneUndoObject>();
    undo->Set(&canvas);
    canvas.SetNearClip(to);
    manager->AddUndo(undo);
  };
  change(1.0);
  gNow += 249;
  change(10.0);
  EXPECT_EQ(manager->GetNumUndoObjects(), 1u);
  gNow += 250;
  change(100.0);
  EXPECT_EQ(manager->GetNumUndoObjects(), 2u);
  manager->Undo();
  EXPECT_EQ(canvas.GetNearClip(), static_cast<double>(10.0f));
  manager->Undo();
  EXPECT_EQ(canvas.GetNearClip(), static_cast<double>(0.1f));
}

// Adds a pane and its camera button around the fixture's canvas. In these tests menu entries 201,
// 202 and 203 stand for choices 1, 2 and 3, while cameras get entries from 500 up. Setting the
// button's value changes nothing in the canvas until ApplyCameraMenuChoice is called.
class SwitchCamTest : public ViewUndoTest {
 protected:
  // The members below have their initialisers run before this body, so pane and button already
  // exist here. They are held by pointer so that a test can close one in the middle.
  SwitchCamTest() {
    button->SetMenu(*new Orvane::OVMenu(), 1);
    pane->SetCanvas(&canvas);
    pane->SetSwitchCamButton(button.get());
  }
  std::unique_ptr<apSeeView> pane = std::make_unique<apSeeView>();
  std::unique_ptr<apSeeViewSwitchCamButton> button = std::make_unique<apSeeViewSwitchCamButton>();
};

TEST_F(SwitchCamTest, UndoChoosesTheEntryAgainWithoutAnnouncingIt) {
  nxBase* camera = AddCamera("Cam");
  pane->AddCameraMenuNode(500, camera);
  button->SetMenuValueByID(500, 0);
  pane->ApplyCameraMenuChoice();
  EXPECT_EQ(canvas.GetLookedThroughNode(), camera);

  auto undo = std::make_shared<LV2PreviewSwitchCamUndoObject>();
  undo->Set(pane.get(), button.get(), static_cast<int>(pane->CameraMenuItemFor(camera)));
  EXPECT_EQ(undo->GetDescription(), "Switch camera");
  manager->AddUndo(undo);
  button->SetMenuValueByID(203, 0);
  pane->ApplyCameraMenuChoice();
  EXPECT_EQ(canvas.GetCameraChoice(), 3u);

  // Counts the messages sent by the button. It starts listening after the choices above have been
  // made, so the count covers the undo alone: menu value and canvas both change, yet no message
  // goes out.
  struct Listener : Orvane::OVMessenger {
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage&) override { ++heard; }
    int heard = 0;
  } listener;
  listener.ListenTo(button.get());
  manager->Undo();
  EXPECT_EQ(button->GetMenuValueID(), 500u);
  EXPECT_EQ(canvas.GetCameraChoice(), 9u);
  EXPECT_EQ(canvas.GetLookedThroughNode(), camera);
  EXPECT_EQ(listener.heard, 0);
}

// Closing the pane empties the whole record, including the button, which still exists, and the
// menu entry. The recorded 201 differs from the 202 now shown, so an undo that still acted would
// change both button and canvas.
TEST_F(SwitchCamTest, AClosedPaneMakesTheUndoDoNothing) {
  button->SetMenuValueByID(202, 0);
  canvas.SetCameraChoice(2);
  LV2PreviewSwitchCamUndoObject undo;
  undo.Set(pane.get(), button.get(), 201);
  pane.reset();
  EXPECT_EQ(undo.GetSeeView(), nullptr);
  EXPECT_EQ(undo.GetButton(), nullptr);
  EXPECT_EQ(undo.GetMenuItemId(), 0);
  undo.Perform();
  EXPECT_EQ(button->GetMenuValueID(), 202u);
  EXPECT_EQ(canvas.GetCameraChoice(), 2u);
}

// Set needs both objects; with either one null it stores nothing, so the entry stays 0 and Perform
// has nothing to select.
TEST_F(SwitchCamTest, ANullPaneOrButtonRecordsNothing) {
  button->SetMenuValueByID(202, 0);
  LV2PreviewSwitchCamUndoObject withoutPane;
  withoutPane.Set(nullptr, button.get(), 201);
  LV2PreviewSwitchCamUndoObject withoutButton;
  withoutButton.Set(pane.get(), nullptr, 201);
  for (LV2PreviewSwitchCamUndoObject* undo : {&withoutPane, &withoutButton}) {
    EXPECT_EQ(undo->GetDescription(), "");
    EXPECT_EQ(undo->GetMenuItemId(), 0);
    undo->Perform();
  }
  EXPECT_EQ(button->GetMenuValueID(), 202u);
}

// The pane's record before a camera menu choice: the entry of the project choice, or of the
// camera looked through.
TEST_F(SwitchCamTest, AProjectChoiceIsRecordedAsItsMenuEntry) {
  button->SetMenuValueByID(203, 0);
  pane->ApplyCameraMenuChoice();
  ASSERT_EQ(canvas.GetCameraChoice(), 3u);
  // The record describes what the canvas shows at this moment, so it has to be made before the
  // next choice is applied. Here choice 3 is stored as entry 203, and the undo selects that entry.
  pane->RecordCameraSwitchUndo();
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0), "Switch camera");
  button->SetMenuValueByID(201, 0);
  pane->ApplyCameraMenuChoice();
  ASSERT_EQ(canvas.GetCameraChoice(), 1u);
  manager->Undo();
  EXPECT_EQ(button->GetMenuValueID(), 203u);
  EXPECT_EQ(canvas.GetCameraChoice(), 3u);
}

TEST_F(SwitchCamTest, TheCameraLookedThroughIsRecordedAsItsEntry) {
  nxBase* camera = AddCamera("Cam");
  nxBase* other = AddCamera("Other");
  // Another camera is listed first, so a lookup that took the first camera entry instead of
  // matching the node would give 500 and fail.
  pane->AddCameraMenuNode(500, other);
  pane->AddCameraMenuNode(501, camera);
  button->SetMenuValueByID(501, 0);
  pane->ApplyCameraMenuChoice();
  ASSERT_EQ(canvas.GetCameraChoice(), 9u);
  pane->RecordCameraSwitchUndo();
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  button->SetMenuValueByID(202, 0);
  pane->ApplyCameraMenuChoice();
  ASSERT_EQ(canvas.GetCameraChoice(), 2u);
  manager->Undo();
  EXPECT_EQ(button->GetMenuValueID(), 501u);
  EXPECT_EQ(canvas.GetCameraChoice(), 9u);
  EXPECT_EQ(canvas.GetLookedThroughNode(), camera);
}

// Two views leave no entry: choice 9 with a camera the menu does not list, and choice 10 even
// though the spotlight has been given entry 500. The second shows that being listed is not enough.
TEST_F(SwitchCamTest, OtherViewsRecordNothing) {
  nxBase* unlisted = AddCamera("Unlisted");
  canvas.LookThroughCamera(unlisted);  // no menu entry names it
  ASSERT_EQ(canvas.GetCameraChoice(), 9u);
  pane->RecordCameraSwitchUndo();
  testing::internal::CaptureStdout();
  nxBase* spotlight = project->CreateChild("spotlight");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(spotlight, nullptr);
  pane->AddCameraMenuNode(500, spotlight);
  canvas.LookThroughViewObject(spotlight);
  ASSERT_EQ(canvas.GetCameraChoice(), 10u);
  pane->RecordCameraSwitchUndo();
  EXPECT_EQ(manager->GetNumUndoObjects(), 0u);
}

}  // namespace
