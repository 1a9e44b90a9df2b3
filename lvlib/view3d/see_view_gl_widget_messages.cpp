// The preview canvas as messenger and command target: the messages it hears, Delete and
// Deselect, the selected object's operations, the object display mode, the on-canvas navigation
// panel and orientation widget, and the pane's display switches.
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/app_utilities.h"
#include "lvlib/app/core.h"
#include "lvlib/app/ogl_exposure_slider.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/population/populator4.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/preview/gl_renderer_manager.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/scene/shader.h"
#include "orvane/core/commander.h"
#include "orvane/core/message_ids.h"
#include "orvane/windows/menu_manager.h"

// Turns incoming messages and menu commands into changes of the canvas's state. ReceiveAMessage
// sorts by sender first (mouse tracker, the canvas itself, then the rest) and leaves what it
// doesn't handle to the base class, while InstallHubRouters binds the measuring, preview-object,
// renderer and display-mode notices to handlers of their own. Several handlers leave a flag or
// queue entry, such as contextNew, restartRequested or pendingRendererInits, or ask for a redraw.
// Until InstallHubRouters has run with a core present, those routed handlers are not bound.
void apSeeViewGLWidget::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  // The event travels as the message's data. The return after the three checks keeps tracker
  // traffic from the sender tests and the base class below.
  if (sender == &mouseTracker) {
    auto* event = static_cast<Orvane::OVMouseEvent*>(message.GetData());
    if (!event) return;
    if (id == Orvane::kOVTrackedMouseDownMessage) HandlePointerDown(*event);
    if (id == Orvane::kOVTrackedMouseUpMessage) HandlePointerUp(*event);
    if (id == Orvane::kOVTrackedMouseMovedMessage) HandlePointerMove(*event);
    return;
  }
  if (sender == this) {
    // The first showing refits the render area just as a resize does. Other messages the canvas
    // sends itself go on to the base class.
    if (id == Orvane::kOVBoundsChangedMessage || id == Orvane::kOVControlShownMessage) {
      FitRenderArea(GetWidth(), GetHeight());
      return;
    }
  } else {
    switch (id) {
      case kPreferencesChangedMessage:
        UpdateNavigationPanel();
        Redraw();
        return;
      case kStartPopulationEditingMessage:
      case kFinishPopulationEditingMessage:
        HandlePopulationEditingMessage(sender, message);
        return;
      case kRenderStartedMessage:
        // A render needs the cores: the preview's threads stop.
        AbortThreads();
        return;
      case kNxChildChangedMessage: {
        auto* node = static_cast<nxBase*>(message.GetData());
        // Only the previewed node itself counts, and only as a shader without outputs. A change in
        // another node returns below with the running generation untouched.
        if (node && node == previewNode && node->NumOutputs() == 0 &&
            dynamic_cast<nxShader*>(node)) {
          // Unlike a render's start, which only stops the threads, a changed shader also asks for
          // a restart and a rebuilt ray-trace scene.
          AbortThreads();
          restartRequested = 1;
          rayTraceRebuildRequested = 1;
        }
        return;
      }
      default:
        break;
    }
  }
  Orvane::OVOpenGLCanvas::ReceiveAMessage(sender, message);
}

bool apSeeViewGLWidget::HandleCommand(const Orvane::OVCommand& command) {
  const Orvane::OVSignature& s = command.GetSignature();
  // Commands match only when both code and number agree.
  auto is = [&s](const Orvane::OVSignature& other) {
    return s.code == other.code && s.number == other.number;
  };
  if (is(Orvane::kOVDeleteCommand)) {
    DeleteSelection(false);
    return true;
  }
  if (is(Orvane::kOVDeselectCommand)) {
    DeselectSelectedObject();
    return true;
  }
  return false;
}

bool apSeeViewGLWidget::EnableMenuItems() {
  Orvane::OVMenuManager* menus = Orvane::OVMenuManager::Instance();
  if (GetSelectedObject() && menus) {
    menus->EnableMenuItemsForCommand(Orvane::OVCommand(Orvane::kOVDeleteCommand));
    menus->EnableMenuItemsForCommand(Orvane::OVCommand(Orvane::kOVDeselectCommand));
  }
  return Orvane::OVOpenGLCanvas::EnableMenuItems();
}

// The result is true on every path, so it means handled, not deleted. keepInstances matters only
// while a population is edited.
bool apSeeViewGLWidget::DeleteSelection(const bool& keepInstances) {
  // During population editing Delete works on instances and returns before the question, so no
  // node is removed.
  if (editingPopulation) {
    if (editedPopulation && !keepInstances) editedPopulation->DeleteSelectedInstances();
    return true;
  }
  nxBase* selected = GetSelectedObject();
  if (!selected) return true;
  // An answer of 1 stops the deletion; any other value lets it go on.
  const nxString question = nxString(kDeleteQuestionStart) + selected->Name() + nxString("?");
  // Without a user interface the answer is neither and the deletion goes ahead (it is undoable).
  if (apYesNo(GetOwningWindow(), question) == 1) return true;
  // Cleared before the node goes, so that no hover on it outlasts the deletion.
  ClearHoveredObject();
  // Without a project of its own the canvas tries the node's root. If that is no apProject either,
  // nothing is deleted.
  apProject* owner = project ? project : dynamic_cast<apProject*>(selected->Root());
  if (owner) owner->UserDeleteSingleNode(selected, true, true, false, true);
  return true;
}

void apSeeViewGLWidget::OpenSelectedParamView() {
  nxBase* selected = GetSelectedObject();
  if (selected && project) project->OpenParamView(selected, true, GetOwningWindow());
}

void apSeeViewGLWidget::DropSelectedToSurface() {
  if (nxBase* selected = GetSelectedObject()) apSnapNodeToPlanetSurface(selected);
}

// The mode is stored unchecked; HandleDisplayModeQuery deals with values outside 1 to 5.
void apSeeViewGLWidget::SetObjectDisplayMode(int mode) {
  objectDisplayMode = mode;
  contextNew = 1;
  LV2Core* core = LV2Core::Instance();
  if (apApplicationWindow* window = core ? core->GetApplicationWindow() : nullptr)
    window->DisplayModeChanged(static_cast<unsigned int>(contextId), nullptr);
  Redraw();
}

// --- The core hub's messages

void apSeeViewGLWidget::InstallHubRouters() {
  // With no core the flag stays false, so a later call can still install the routers.
  if (hubRoutersInstalled) return;
  LV2Core* core = LV2Core::Instance();
  if (!core) return;
  // The hub's preferences, render-started and population-editing messages reach
  // ReceiveAMessage; listening to the whole hub twice adds nothing.
  ListenTo(core);
  core->ListenTo(this);
  using Router = Orvane::OVMessageRouter<apSeeViewGLWidget>;
  ListenTo(core, {kMeasurePointAddedMessage, kMeasureCompletedMessage, kMeasureRemovedMessage},
           Router(this, &apSeeViewGLWidget::HandleMeasureMessage));
  ListenTo(core, kPreviewObjectsChangedMessage,
           Router(this, &apSeeViewGLWidget::HandlePreviewObjectsChanged));
  ListenTo(core, kPreviewRendererRemovedMessage,
           Router(this, &apSeeViewGLWidget::HandleRendererRemoved));
  ListenTo(core, kPreviewTexturedRendererRemovedMessage,
           Router(this, &apSeeViewGLWidget::HandleTexturedRendererRemoved));
  ListenTo(core, kPreviewDisplayModeQueryMessage,
           Router(this, &apSeeViewGLWidget::HandleDisplayModeQuery));
  hubRoutersInstalled = true;
}

void apSeeViewGLWidget::HandleMeasureMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  // The data is compared as an address and not read through, so a sender may pass something that
  // is no pane. It must pass the apSeeView pointer itself to match.
  apSeeView* pane = GetPane();
  if (!pane || message.GetData() != static_cast<void*>(pane)) return;
  // While points are being added the tracking goes on past each release.
  mouseTracker.SetStopOnRelease(message.GetMessageID() != kMeasurePointAddedMessage);
  // Completing a measurement leaves measuring on; only removal ends it and sends the camera
  // notice.
  if (message.GetMessageID() == kMeasureRemovedMessage) {
    measuring = false;
    SendAMessage(kPreviewCameraChangedMessage, nullptr);
  }
}

void apSeeViewGLWidget::HandlePreviewObjectsChanged(Orvane::OVMessenger*,
                                                    Orvane::OVMessage& message) {
  auto* node = static_cast<nxBase*>(message.GetData());
  if (!node) return;
  // A path is queued instead of the pointer, so an entry can't dangle if the node is destroyed
  // before the queue is used.
  const nxString path = node->NameAndPath();
  bool present = false;
  for (const nxString& p : pendingRendererInits) present = present || p == path;
  if (!present) pendingRendererInits.push_back(path);
  // Cleared for a repeated path too; a null node has already returned and leaves it as it was.
  contextNew = 0;
}

void apSeeViewGLWidget::HandleRendererRemoved(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  OnRendererRemoved(message);
}

void apSeeViewGLWidget::HandleTexturedRendererRemoved(Orvane::OVMessenger*,
                                                      Orvane::OVMessage& message) {
  OnTexturedRendererRemoved(message);
}

void apSeeViewGLWidget::HandleDisplayModeQuery(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  auto* query = static_cast<apPreviewDisplayModeQuery*>(message.GetData());
  // Another canvas's context is that canvas's to answer.
  if (!query || static_cast<int64_t>(query->context) != contextId) return;
  // Modes 1 to 5 are answered as 0 to 4, and others as 1: mode 3 gives 2, while 0 and 7 both give
  // 1.
  query->answer = objectDisplayMode >= 1 && objectDisplayMode <= 5 ? objectDisplayMode - 1 : 1;
}

void apSeeViewGLWidget::OnRendererRemoved(Orvane::OVMessage& message) {
  // A message without a record is ignored. The releasing is left to glDeletion, which gets this
  // canvas's context id with the record.
  if (auto* record = static_cast<const apGLReleaseRecord*>(message.GetData()))
    glDeletion.OnRendererRemoved(*record, contextId);
}

void apSeeViewGLWidget::OnTexturedRendererRemoved(Orvane::OVMessage& message) {
  if (auto* record = static_cast<const apGLReleaseRecord*>(message.GetData()))
    glDeletion.OnTexturedRendererRemoved(*record, contextId);
}

// --- Navigation panel and orientation widget

bool apSeeViewGLWidget::WantsNavigationPanel() {
  LV2PreferencesManager* prefs = LV2PreferencesManager::Instance();
  if (!prefs || !prefs->GetPreferences().navPanel_showInPreviews) return false;
  // Listeners write their answer through this pointer during the send. With no listener it stays
  // 0, which counts as yes.
  unsigned char answer = 0;
  SendAMessage(kPreviewQueryShowNavPanelMessage, &answer);
  // Only an answer of 1 refuses the panel, and a project view gets it even then.
  return answer != 1 || IsProjectView();
}

void apSeeViewGLWidget::CreateOrientationWidget() {
  // This overwrites compassMode, so an object preview goes back to the axes even after
  // AdvanceCompassDisplayMode has picked 1.
  if (previewMode == kModeObject) compassMode = 2;
  if (compassMode == 1)
    orientationWidget = std::make_shared<LV2OGLNavCompass>(this);
  else if (compassMode == 2)
    orientationWidget = std::make_shared<LV2OGLNavAxes>(this);
  else
    orientationWidget.reset();
}

bool apSeeViewGLWidget::IsExposureSliderShown() const {
  return exposureSlider && exposureSlider->IsExpanded();
}

// Modes 1 and 2 swap. Another value stays as it is and leaves no widget.
void apSeeViewGLWidget::AdvanceCompassDisplayMode() {
  if (compassMode == 1)
    compassMode = 2;
  else if (compassMode == 2)
    compassMode = 1;
  CreateOrientationWidget();
  Redraw();
}

void apSeeViewGLWidget::ApplyOrientationWidgetPreferences() {
  if (previewMode == kModeObject) {
    compassMode = 2;
    CreateOrientationWidget();
    compassShown = true;
    return;
  }
  LV2PreferencesManager* prefs = LV2PreferencesManager::Instance();
  const LV2PreferencesData* data = prefs ? &prefs->GetPreferences() : nullptr;
  // The mode has to be set before CreateOrientationWidget, which picks the widget from it. Without
  // preferences the mode is kept and the widget is built but not shown.
  if (data) compassMode = data->navPanel_defaultCompassStyle;
  CreateOrientationWidget();
  compassShown = data && (IsProjectView() ? data->navPanel_showCompassInMainView
                                          : data->navPanel_showCompassInShaderView);
}

// The results 1 and 2 match the compassMode values; 0 covers both a hidden and an absent widget.
int apSeeViewGLWidget::OrientationWidgetKind() const {
  if (!orientationWidget || !compassShown) return 0;
  if (dynamic_cast<LV2OGLNavCompass*>(orientationWidget.get())) return 1;
  if (dynamic_cast<LV2OGLNavAxes*>(orientationWidget.get())) return 2;
  return 0;
}

void apSeeViewGLWidget::LoadUnderMountainIcon() {
  // The texture is set up before it takes the member's place, so underGroundIcon never holds a
  // half-made one.
  auto icon = std::make_unique<Orvane::OVBitmapOpenGLTexture>();
  icon->SetupFromResource(GetContext(), "", kUnderMountainIcon, false, true);
  underGroundIcon = std::move(icon);
}

// --- Display switches

void apSeeViewGLWidget::ToggleThirdsLines() {
  showThirdsGrid = !showThirdsGrid;
  Redraw();
}

void apSeeViewGLWidget::ToggleFrameTimeDisplay() {
  showFrameTime = !showFrameTime;
  Redraw();
}

// Null when the canvas's container is not a pane, so callers have to check.
apSeeView* apSeeViewGLWidget::GetPane() const { return dynamic_cast<apSeeView*>(GetContainer()); }
