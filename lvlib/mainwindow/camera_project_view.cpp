// The camera and demo project views.
#include "lvlib/mainwindow/camera_project_view.h"

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/base.h"
#include "orvane/message_ids.h"
#include "orvane/panel_button.h"
#include "orvane/window.h"

namespace {
constexpr char kCameraClass[] = "camera";
// Network-view units above the reference camera, or above the network's origin without one.
constexpr int kOffsetBesideCamera = -60;
constexpr int kOffsetWithoutCamera = -120;
}  // namespace

apCameraProjectView::apCameraProjectView(apApplicationWindow* mainWindow, apProject* project,
                                         const Orvane::OVRect&, Orvane::OVControl*,
                                         Orvane::OVWindow* window)
    : apProjectView(mainWindow, project), mainWindow_(mainWindow), project_(project) {
  SetKind(2);
  Orvane::OVWindow* owner = window ? window : mainWindow;
  if (!owner) return;
  Orvane::OVRect r;
  Orvane::OVRectSetWidthHeight(r, 0, 0, 109, 20);
  addButton_ = std::make_unique<Orvane::OVPanelButton>(r, Orvane::kOVPanelButtonNormal,
                                                       "Add Camera", *owner, 0);
  addButton_->SetTooltip("Add a new camera.");
  using Router = Orvane::OVMessageRouter<apCameraProjectView>;
  void (apCameraProjectView::*handler)(Orvane::OVMessenger*, Orvane::OVMessage&) =
      &apCameraProjectView::AddCamera;
  ListenTo(addButton_.get(), Orvane::kOVActionMessage, Router(this, handler));
  ListenTo(addButton_.get(), Orvane::kOVControlDestroyedMessage, Orvane::OVMessageRouterBase(this));
}

void apCameraProjectView::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  // A window that goes first takes the button with it: it is forgotten, not freed again.
  if (message.GetMessageID() == Orvane::kOVControlDestroyedMessage && sender == addButton_.get())
    (void)addButton_.release();
  else
    Orvane::OVMessenger::ReceiveAMessage(sender, message);
}

apCameraProjectView::~apCameraProjectView() {
  StopListeningTo(addButton_.get());
  addButton_.reset();
}

void apCameraProjectView::AddCamera(Orvane::OVMessenger*, Orvane::OVMessage&) { AddCamera(); }

void apCameraProjectView::AddCamera() {
  if (!project_) return;
  const bool wasSuspended = mainWindow_ && mainWindow_->AreProjectViewUpdatesSuspended();
  if (mainWindow_) mainWindow_->SetProjectViewUpdatesSuspended(true);
  nxBase* found = FindNodeOfKind(project_);
  nxBase* parent = project_;
  if (found && found->Parent())
    parent = found->Parent();
  else
    found = nullptr;
  nxBase* camera = parent->CreateChild(nxString(kCameraClass));
  if (!camera) {
    if (mainWindow_) mainWindow_->SetProjectViewUpdatesSuspended(wasSuspended);
    return;
  }
  camera->UserCreate(1);
  if (mainWindow_) {
    mainWindow_->SetProjectViewUpdatesSuspended(wasSuspended);
    mainWindow_->AddProjectViewItem(camera);
  }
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
  if (mainWindow_) mainWindow_->SetProjectViewUpdatesSuspended(wasSuspended);
}

apDemoProjectView::apDemoProjectView(apApplicationWindow* mainWindow, apProject* project,
                                     const Orvane::OVRect&, Orvane::OVControl*, Orvane::OVWindow*)
    : apProjectView(mainWindow, project) {
  SetKind(10);
}

apDemoProjectView::~apDemoProjectView() = default;
