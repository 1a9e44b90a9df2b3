// Tests of the camera and demo project views: the "Add Camera" button, where a new camera goes,
// what the network view is told, and the suspension of project-view updates.
#include "lvlib/mainwindow/camera_project_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/mainwindow/atmosphere_project_view.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/1d_list.h"

namespace {

using Orvane::recording::RecordingPlatform;

// The node-added records the core hub passes on, copied while they exist.
class AddedRecords : public Orvane::OVMessenger {
 public:
  // Drives the camera pane through a real window on the recording platform and checks what each
  // press of its button leaves behind. Every press goes through the Press helper, which triggers
  // the button's action and hands back the node that appeared. A listener on the core hub collects
  // the node-added records, from which the tests read the parent group, the reference camera and
  // the offsets given to the network view. The remaining tests look at the pane's rows and
  // selection, and at views whose controls are already deleted.
  AddedRecords() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // The cast holds for this message ID alone, so other messages from the hub are passed over.
    // The record is copied because its data belongs to the message.
    if (message.GetMessageID() == kNetworkNodeAddedMessage)
      records.push_back(*static_cast<apNetworkNodeAddedRecord*>(message.GetData()));
  }
  std::vector<apNetworkNodeAddedRecord> records;
};

// Adds the camera class, a way to open the pane and the record listener to the undo tests' world
// of a project and a window.
class CameraProjectView : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the base's one of the same name, so the base setup has to be
    // called by hand.
    lvundotest::UndoWorld::SetUpTestSuite();
    int id = -1;
    // The class table is global and may already hold the class, for instance when the tests are
    // repeated in one process, so it is registered just once.
    if (!nxClasses.FindClassIdFromClassName(id, nxString("camera")))
      nxClasses.AddClass(
          nxString("camera"), nxString("camera"),
          [] { return static_cast<nxBase*>(new apCameraNode); }, [](nxBase* node) { delete node; },
          nxString());
  }

  apCameraProjectView* View() {
    // Kind 2 is the number the camera view passes to its base. The cast gives null for a view of
    // another type, which the callers check for before going on.
    auto* view = dynamic_cast<apCameraProjectView*>(window->ShowProjectView(2));
    EXPECT_NE(view, nullptr);
    return view;
  }
  nxBase* Camera(nxBase* parent) {
    nxBase* camera = nullptr;
    // Capture keeps whatever the creation prints out of the test's own output.
    nxtest::Capture([&] { camera = parent->CreateChild("camera"); });
    return camera;
  }
  // Presses the button as the user does; the new camera is the parent's last child.
  nxBase* Press(apCameraProjectView* view, nxBase* parent) {
    // The count before the press shows that exactly one child was added. It also guards the return
    // value: without a new child the result is null, not an older node.
    const int before = parent->NumChildren();
    nxtest::Capture([&] { view->GetAddButton()->Action(); });
    EXPECT_EQ(parent->NumChildren(), before + 1);
    return parent->NumChildren() > before ? parent->Child(parent->NumChildren() - 1) : nullptr;
  }

  // Listens from the fixture's construction on, so nodes announced before the press would be
  // counted too. The checks for exactly one record rely on cameras made directly by Camera()
  // sending none.
  AddedRecords added;
};

TEST_F(CameraProjectView, TheButtonAndTheKindTexts) {
  apCameraProjectView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetTitle(), "Cameras");
  EXPECT_EQ(view->GetTooltip(), "Cameras");
  auto* imp =
      dynamic_cast<RecordingPlatform::ControlImp*>(view->GetAddButton()->GetImplementation());
  ASSERT_NE(imp, nullptr);
  EXPECT_EQ(imp->text, "Add Camera");
  EXPECT_EQ(imp->tooltip, "Add a new camera.");
  EXPECT_EQ(imp->bounds.right - imp->bounds.left, 109);
  EXPECT_EQ(imp->bounds.bottom - imp->bounds.top, 20);

  auto* demo = dynamic_cast<apDemoProjectView*>(window->ShowProjectView(10));
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo->GetTitle(), "Welcome");
  EXPECT_EQ(demo->GetTooltip(), "Demo Controls");
}

// With no camera to stand beside, the project is the parent, the record names neither group nor
// reference, and the vertical offset is -120.
TEST_F(CameraProjectView, WithoutCamerasTheNewOneGoesUnderTheRootWithNoReference) {
  apCameraProjectView* view = View();
  ASSERT_NE(view, nullptr);
  nxBase* camera = Press(view, project);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->RegisteredClassName(), nxString("camera"));
  ASSERT_EQ(added.records.size(), 1u);
  const apNetworkNodeAddedRecord& r = added.records[0];
  EXPECT_EQ(r.node, camera);
  EXPECT_EQ(r.flagA, 1);
  EXPECT_EQ(r.flagB, 1);
  EXPECT_EQ(r.related, nullptr);
  EXPECT_EQ(r.reference, nullptr);
  EXPECT_EQ(r.placeNearReference, 1);
  EXPECT_EQ(r.offsetX, 0);
  EXPECT_EQ(r.offsetY, -120);
  EXPECT_EQ(r.offsetZ, 0);
  // Offered to the views, opened and selected; the batch is over.
  EXPECT_EQ(view->GetSelectedNode(), camera);
  EXPECT_EQ(window->GetDockedParamNode(), camera);
  EXPECT_FALSE(window->AreProjectViewUpdatesSuspended());
}

// The parent is taken from the camera found, not from the project, so the new node has to turn up
// among the rig's children, 60 units above the existing camera.
TEST_F(CameraProjectView, ACameraInAGroupTakesTheNewOneBesideIt) {
  nxBase* rig = AddNode();
  rig->SetName("Rig");
  nxBase* existing = Camera(rig);
  ASSERT_NE(existing, nullptr);
  // Being a child of the rig does not stand in for the group, which is set by name through a
  // parameter. The assertion that follows proves that the name resolves to the rig before the
  // record's group is compared with it.
  ASSERT_TRUE(existing->SetParam("gui_group", nxString("Rig"), nxWhoSystem));
  ASSERT_EQ(existing->GuiGroupNode(), rig);
  apCameraProjectView* view = View();
  ASSERT_NE(view, nullptr);
  nxBase* camera = Press(view, rig);
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(added.records.size(), 1u);
  EXPECT_EQ(added.records[0].related, rig);
  EXPECT_EQ(added.records[0].reference, existing);
  EXPECT_EQ(added.records[0].offsetY, -60);
}

TEST_F(CameraProjectView, OfTwoCamerasUnderTheRootTheLaterIsTheReference) {
  nxBase* first = Camera(project);
  nxBase* second = Camera(project);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  apCameraProjectView* view = View();
  ASSERT_NE(view, nullptr);
  // Checked before the press, because afterwards the newly added camera would be a candidate as
  // well.
  EXPECT_EQ(view->FindNodeOfKind(project), second);
  Press(view, project);
  ASSERT_EQ(added.records.size(), 1u);
  EXPECT_EQ(added.records[0].reference, second);
  EXPECT_EQ(added.records[0].related, nullptr);  // the root's cameras are in no group
  EXPECT_EQ(added.records[0].offsetY, -60);
}

// Shows that the suspension inside AddCamera puts back the state it found instead of switching
// updates on. The camera is still created, but the pane gets no row for it.
TEST_F(CameraProjectView, UpdatesSuspendedBeforeStaySuspendedAndTheViewsAreNotOffered) {
  apCameraProjectView* view = View();
  ASSERT_NE(view, nullptr);
  window->SetProjectViewUpdatesSuspended(true);
  nxBase* camera = Press(view, project);
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(window->AreProjectViewUpdatesSuspended());
  // No row for it: neither listed nor selected.
  EXPECT_EQ(view->GetSelectedNode(), nullptr);
  window->SetProjectViewUpdatesSuspended(false);
}

TEST_F(CameraProjectView, TheCameraViewListsOnlyCamerasAndFindsNoneInAnEmptyProject) {
  apCameraProjectView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->FindNodeOfKind(project), nullptr);
  // A node of another kind, there to prove that the rows are filtered by kind.
  AddNode();
  nxBase* camera = Camera(project);
  // The camera was created without the button, so nobody has offered it to the pane and the list
  // is rebuilt by hand.
  view->UpdateList();
  EXPECT_EQ(view->GetRows(), std::vector<nxBase*>{camera});
}

TEST_F(CameraProjectView, TheNewCameraIsTheSelectedRowOfThePanesList) {
  nxBase* existing = Camera(project);
  ASSERT_NE(existing, nullptr);
  apCameraProjectView* view = View();
  ASSERT_NE(view, nullptr);
  Orvane::OV1DHierarchicList* list = view->GetList();
  ASSERT_NE(list, nullptr);
  // The existing camera is listed as soon as the pane is shown, so the second row counted later
  // comes from the press.
  ASSERT_EQ(list->GetNumRows(), 1u);
  nxBase* camera = Press(view, project);
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(list->GetNumRows(), 2u);
  // Row positions count from 1, so index 2 is the second of the two rows, where the new camera
  // went.
  const uint32_t row = list->GetRowAtIndex(2);
  void* data = list->GetRowData(row);
  ASSERT_NE(data, nullptr);
  // A row's data holds a pointer to the node, hence the extra dereference.
  EXPECT_EQ(*static_cast<nxBase**>(data), camera);
  EXPECT_EQ(list->GetSelectedRow(), row);
}

// Deleting a window takes its controls along while the views live on. The getters must then give
// null and not a stale pointer.
TEST_F(CameraProjectView, AViewOutlivesTheWindowThatHeldItsControls) {
  auto* other = new Orvane::OVWindow(nullptr, Orvane::OVWindow::kFloatingWindowType);
  Orvane::OVRect bounds{0, 0, 300, 200};
  auto camera =
      std::make_unique<apCameraProjectView>(window.get(), project, bounds, nullptr, other);
  auto atmosphere =
      std::make_unique<apAtmosphereProjectView>(window.get(), project, bounds, nullptr, other);
  // Without controls to begin with, the null checks after the deletion would pass without proving
  // anything.
  ASSERT_NE(camera->GetAddButton(), nullptr);
  ASSERT_NE(atmosphere->GetBaseLabel(), nullptr);
  delete other;  // takes the controls
  EXPECT_EQ(camera->GetAddButton(), nullptr);
  EXPECT_EQ(atmosphere->GetAddButton(), nullptr);
  EXPECT_EQ(atmosphere->GetBaseLabel(), nullptr);
  atmosphere->NodeSelected(nullptr);  // nothing left to fill
  // Both destructors run here with their controls already gone.
  camera.reset();
  atmosphere.reset();
}

}  // namespace
