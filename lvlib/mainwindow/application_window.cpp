// The application's main window.
#include "lvlib/mainwindow/application_window.h"

#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/app/recently_opened_files_manager.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "lvlib/mainwindow/project_view.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/prefs/progress_manager.h"
#include "lvlib/rendernode/render_node.h"
#include "orvane/message_box.h"
#include "orvane/window_manager.h"

apApplicationWindow::apApplicationWindow(Orvane::OVCommander* commander, int windowType,
                                         int attributes, const Orvane::OVRect& bounds,
                                         const std::string& title)
    : Orvane::OVWindow(commander, windowType),
      attributes_(attributes),
      bounds_(bounds),
      title_(title) {}

apApplicationWindow::~apApplicationWindow() {
  // The project outlives its window and hears undo notices after it is gone.
  if (project_ != nullptr) project_->ForgetWindow();
  if (created_) Orvane::OVWindowManager::Instance()->RemoveMainWindow(this);
}

void apApplicationWindow::Create() {
  if (!created_) {
    Orvane::OVWindowManager::Instance()->AddMainWindow(this);
    created_ = true;
  }
  Setup();
}

namespace {
// Every project document made lives until the process ends, also past its window: nodes and
// views may still point into it while the process goes down.
std::vector<apProject*>& KeptProjects() {
  static auto* projects = new std::vector<apProject*>();
  return *projects;
}
}  // namespace

void apApplicationWindow::Setup() {
  if (project_ != nullptr) return;
  LV2RecentlyOpenedFilesManager::Instance()->LoadFromPreferences();
  LV2ErrorsWarningsManager::Instance()->SetMainWindowReady(true);
  project_ = new apProject();
  KeptProjects().push_back(project_);
  project_->InitProject(this);
  // The preference folders join the content paths only after the project is read: while it
  // loads, its nodes find missing files in the project's own folder alone.
  project_->OnFirstCreate();
  networkView_ = std::make_unique<apNetworkView>(project_);
  LV2Core::Instance()->HandlePreferencesChanged();
}

apProjectView* apApplicationWindow::ShowProjectView(unsigned int kind) {
  std::unique_ptr<apProjectView>& view = projectViews_[kind];
  if (!view) view = std::make_unique<apProjectView>(this, kind);
  return view.get();
}

void apApplicationWindow::UpdateTitleAndModifiedState() {
  contentsModified_ = project_ != nullptr && project_->IsModified() != 0;
}

bool apApplicationWindow::OpenProjectFile(const nxString& path) {
  if (project_ == nullptr || project_->OpenFile(path) == 0) return false;
  LV2RecentlyOpenedFilesManager::Instance()->AddRecentProjectPath(path);
  return true;
}

void apApplicationWindow::UpdateProjectViews() {}

void apApplicationWindow::OpenNodePreview(nxBase* node, bool, int, int, bool, int width,
                                          int height) {
  nodePreviewNode_ = node;
  nodePreviewWidth_ = width;
  nodePreviewHeight_ = height;
}

void apApplicationWindow::RefreshNodePreview() {
  if (projectViewUpdatesSuspended_) return;
  LV2SendMessageToCore(this, kRestartPreviewsMessage, nullptr);
}

void apApplicationWindow::NodeRemoved(bool flag) {
  if (projectViewUpdatesSuspended_) return;
  LV2SendMessageToCore(this, kPreviewSettingsChangedMessage, &flag);
}

void apApplicationWindow::RemoveNodeFromNodePreview(nxBase* node, bool) {
  if (node && nodePreviewNode_ == node) nodePreviewNode_ = nullptr;
}

void apApplicationWindow::RequestPreviewAbort() {
  LV2SendMessageToCore(this, kRenderStartedMessage, nullptr);
}

void apApplicationWindow::SetProjectViewUpdatesSuspended(bool suspended) {
  projectViewUpdatesSuspended_ = suspended ? 1 : 0;
  LV2SendMessageToCore(this, suspended ? kNetworkBeginUpdateMessage : kNetworkEndUpdateMessage,
                       nullptr);
}

bool apApplicationWindow::ReportProgress(unsigned int& id, const nxString& text, int abortable,
                                         float fraction) {
  LV2ProgressManager* progress = LV2ProgressManager::Instance();
  if (!progress) return true;
  int managed = static_cast<int>(id);
  const bool goOn =
      progress->ReportProgress(managed, text, abortable != 0, false, fraction, fraction);
  id = static_cast<unsigned int>(managed);
  return goOn;
}

bool apApplicationWindow::ConfirmStopRendering(const std::string& reason) {
  auto* node = dynamic_cast<apRenderNode*>(activeRenderNode_);
  if (!node || !node->IsRendering()) return true;
  const std::string what = reason.empty() ? "Closing the Render View or quitting Lumivale" : reason;
  // Asked whatever the dialogs flag says; a platform without a display answers its cancel
  // button, which is Stop.
  Orvane::OVMessageBox box(
      1, "Stop this rendering?",
      "Lumivale is rendering. " + what + " will stop the rendering. Do you want to stop rendering?",
      "&Continue Rendering", "&Stop", "", 1, 2);
  if (box.Show() != 1) return false;
  node->AbortRender();
  return true;
}
