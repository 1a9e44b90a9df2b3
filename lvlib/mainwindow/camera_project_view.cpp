// The camera and demo project views.
#include "lvlib/mainwindow/camera_project_view.h"

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/project_pane_add.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/windows/window.h"

namespace {
// Builds two project panes on a shared button-pane base, passing kind 2 for cameras and kind 10
// for the demo. The camera pane routes its button's action message to one AddCamera overload,
// which forwards to the one without arguments. That overload creates the node while project-view
// updates are suspended, ends the suspension, then tells the project views, the network view and
// the parameter view before selecting the node. The demo pane adds no button of its own here and
// just lays out its list.
constexpr char kCameraClass[] = "camera";
// Network-view units above the reference camera, or above the network's origin without one.
constexpr int kOffsetBesideCamera = -60;
constexpr int kOffsetWithoutCamera = -120;
}  // namespace

apCameraProjectView::apCameraProjectView(apApplicationWindow* mainWindow, apProject* project,
                                         const Orvane::OVRect& bounds, Orvane::OVControl* container,
                                         Orvane::OVWindow* window)
    : apButtonProjectView(mainWindow, project, 2, bounds, container, window) {
  AddButton(kInButtonBar, 0, 0, 109, 20, "Add Camera", "Add a new camera.");
  if (Orvane::OVPanelButton* add = GetAddButton()) {
    using Router = Orvane::OVMessageRouter<apCameraProjectView>;
    // The pointer's declared type picks the overload that takes a messenger and a message, since
    // the bare name AddCamera stands for both.
    void (apCameraProjectView::*handler)(Orvane::OVMessenger*, Orvane::OVMessage&) =
        &apCameraProjectView::AddCamera;
    ListenTo(add, Orvane::kOVActionMessage, Router(this, handler));
  }
}

apCameraProjectView::~apCameraProjectView() = default;

void apCameraProjectView::AddCamera(Orvane::OVMessenger*, Orvane::OVMessage&) { AddCamera(); }

void apCameraProjectView::AddCamera() {
  if (!project_) return;
  // Put back as found on every way out, and once more at the end.
  apPaneSuspension suspension(mainWindow_);
  nxBase* found = FindNodeOfKind(project_);
  nxBase* parent = project_;
  // A found node without a parent is dropped as a reference, so the new camera then goes under the
  // project and takes the offset of -120, not -60.
  if (found && found->Parent())
    parent = found->Parent();
  else
    found = nullptr;
  nxBase* camera = parent->CreateChild(nxString(kCameraClass));
  if (!camera) return;
  camera->UserCreate(1);
  // Must come before the node is offered: while updates are suspended it gets no row, and
  // SelectNode then has nothing to select.
  suspension.Restore();
  if (mainWindow_) mainWindow_->AddProjectViewItem(camera);
  if (found)
    project_->AddNetworkViewNode(camera, true, true, found->GuiGroupNode(), found, true, 0,
                                 kOffsetBesideCamera, 0);
  else
    project_->AddNetworkViewNode(camera, true, true, nullptr, nullptr, true, 0,
                                 kOffsetWithoutCamera, 0);
  if (mainWindow_) {
    mainWindow_->RefreshNodePreview();
    mainWindow_->OpenParamView(camera, false, nullptr);
  }
  SelectNode(camera);
}

apDemoProjectView::apDemoProjectView(apApplicationWindow* mainWindow, apProject* project,
                                     const Orvane::OVRect& bounds, Orvane::OVControl* container,
                                     Orvane::OVWindow* window)
    : apButtonProjectView(mainWindow, project, 10, bounds, container, window) {
  LayoutList(true);
}

apDemoProjectView::~apDemoProjectView() = default;
