// Opening, listing and closing the secondary view windows, and the focused views.
#include "lvlib/app/secondary_window_manager.h"

#include <algorithm>

#include "lvlib/app/core.h"
#include "lvlib/app/secondary_window.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/scene/atmos_shader.h"
#include "orvane/core/message_ids.h"
#include "orvane/windows/menu_manager.h"

// Opens secondary windows and lists them until their closed notice arrives, and separately
// remembers one focused network view and one focused canvas. The pointers to those views are
// dropped when the views report their destruction. Closing all windows relies on the same notices,
// with a fallback for windows that send none.
LV2SecondaryWindowManager::LV2SecondaryWindowManager() = default;

// Runs while the members still exist, so the closed notices find a valid list.
LV2SecondaryWindowManager::~LV2SecondaryWindowManager() { ClearFocusOnClose(); }

LV2SecondaryWindow* LV2SecondaryWindowManager::OpenNewWindow(
    LV2SecondaryWindowEnum::ViewStyle style, LV2SecondaryWindowViewStyleData* data) {
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  if (!main || style == LV2SecondaryWindowEnum::kScenePreview) return nullptr;
  Orvane::OVWindow* parent = nullptr;
  // Other data, or none, leaves the window without a parent. Shader data with a null shader passes
  // the next check and still opens a window.
  if (auto* shaderData = dynamic_cast<LV2SecondaryWindowShaderViewStyleData*>(data)) {
    if (dynamic_cast<nxAtmosShader*>(shaderData->shader)) return nullptr;
    parent = shaderData->window;
  }
  auto* window = new LV2SecondaryWindow(main, kWindowType, kWindowFlags,
                                        Orvane::OVRect{100, 100, 100 + 400, 100 + 500},
                                        kWindowTitle, parent, style, data);
  // Listed and heard before Create, which builds the first tab from the start data, so that data
  // must live through the call.
  windows_.push_back(window);
  ListenTo(window);
  window->Create();
  window->BringToFront();
  // Changes the title from the second window on. With numbers 1 to 3 given and 2 closed, the next
  // window gets 4.
  numberer_.AssignNumber(window);
  Orvane::OVMenuManager::Instance()->AddWindowToWindowMenu(window);
  return window;
}

apNetworkView* LV2SecondaryWindowManager::GetActiveNetworkView() const {
  if (activeNetworkView_) return activeNetworkView_;
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  return main ? main->GetNetworkView() : nullptr;
}

// A null view just clears the memory. Setting the same view again changes nothing, so it is not
// listened to twice.
void LV2SecondaryWindowManager::SetActiveNetworkView(apNetworkView* view) {
  if (view == activeNetworkView_) return;
  if (activeNetworkView_) StopListeningTo(activeNetworkView_);
  activeNetworkView_ = view;
  if (view)
    ListenTo(view, Orvane::kOVControlDestroyedMessage,
             Orvane::OVMessageRouter<LV2SecondaryWindowManager>(
                 this, &LV2SecondaryWindowManager::ForgetDestroyedView));
}

void LV2SecondaryWindowManager::SetActiveSeeView(apSeeViewGLWidget* canvas) {
  if (canvas == activeSeeView_) return;
  if (activeSeeView_) StopListeningTo(activeSeeView_);
  activeSeeView_ = canvas;
  if (canvas)
    ListenTo(canvas, Orvane::kOVControlDestroyedMessage,
             Orvane::OVMessageRouter<LV2SecondaryWindowManager>(
                 this, &LV2SecondaryWindowManager::ForgetDestroyedView));
}

// Only addresses are compared, since the sender is on its way out.
void LV2SecondaryWindowManager::ForgetDestroyedView(Orvane::OVMessenger* sender,
                                                    Orvane::OVMessage&) {
  if (activeNetworkView_ && sender == static_cast<Orvane::OVMessenger*>(activeNetworkView_))
    activeNetworkView_ = nullptr;
  if (sender == activeSeeView_) activeSeeView_ = nullptr;
}

void LV2SecondaryWindowManager::ReleaseFocusedControls() {
  // Each close takes its window off the list through its closed notice: walk a copy.
  const std::vector<LV2SecondaryWindow*> windows = windows_;
  for (LV2SecondaryWindow* window : windows) window->HandleClose();
  // Also drops windows that sent no closed notice.
  windows_.clear();
}

void LV2SecondaryWindowManager::ClearFocusOnClose() {
  while (!windows_.empty()) {
    // Taken afresh on each pass, so a window that left the list meanwhile is not visited. After
    // HandleClose the pointer is only compared, as the window may be gone.
    LV2SecondaryWindow* first = windows_.front();
    first->HandleClose();
    // A window that does not report its closing must not hold the loop.
    if (!windows_.empty() && windows_.front() == first) RemoveWindow(first);
  }
}

// Takes the window off the list without deleting it; one that is not listed is ignored.
void LV2SecondaryWindowManager::RemoveWindow(LV2SecondaryWindow* window) {
  const auto found = std::find(windows_.begin(), windows_.end(), window);
  if (found != windows_.end()) windows_.erase(found);
}

// The cast works only while the sender is still a whole secondary window, so the notice must come
// before its destruction.
void LV2SecondaryWindowManager::ReceiveAMessage(Orvane::OVMessenger* sender,
                                                Orvane::OVMessage& message) {
  if (message.GetMessageID() == Orvane::kOVWindowClosedMessage)
    if (auto* window = dynamic_cast<LV2SecondaryWindow*>(sender)) RemoveWindow(window);
  Orvane::OVMessenger::ReceiveAMessage(sender, message);
}
