// The floating node and image preview windows and their bookkeeping.
#include "lvlib/view3d/preview_window_manager.h"

#include <new>
#include <string>

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/image_preview_pane.h"
#include "lvlib/view3d/see_view.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/scene/atmos_shader.h"
#include "orvane/controls/binding_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/graphics/rect.h"
#include "orvane/windows/window.h"

namespace {

constexpr Orvane::OVWindowType kPreviewWindowType = 4;
constexpr uint32_t kNodeWindowFlags = 15;
constexpr uint32_t kImageWindowFlags = 29;
constexpr char kTitleSuffix[] = " Preview";

void PlaceOnMainDisplay(Orvane::OVWindow& window, const apApplicationWindow& main) {
  if (const uint32_t display = Orvane::OVDisplayManager::Instance()->GetDisplayForWindow(main))
    window.Position(1, display);
}

// The pane follows the window's size.
void FollowWindowSize(Orvane::OVControl& pane) {
  pane.BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  pane.BindToOwningWindow(Orvane::kOVEdgeBottom, Orvane::kOVEdgeBottom);
}

}  // namespace

void apPreviewWindowManager::OpenShaderPreviewWindow(nxBase* node, Orvane::OVWindow* parent) {
  if (!node || dynamic_cast<nxAtmosShader*>(node) || BringShaderPreviewWindowToFront(node)) return;
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  if (!main || !main->GetProject()) return;
  Orvane::OVRect bounds;
  Orvane::OVRectSetWidthHeight(bounds, 0, 0, kNodeWindowSize, kNodeWindowSize);
  auto* window =
      new (std::nothrow) Orvane::OVWindow(main, kPreviewWindowType, kNodeWindowFlags, bounds,
                                          std::string(node->Name().Str()) + kTitleSuffix, parent);
  if (!window) return;
  window->Create();
  window->BringToFront();
  PlaceOnMainDisplay(*window, *main);
  ListenTo(window);
  // A control of the window.
  auto* view = new apSeeView(main, main->GetProject(), node, 0, 0, 0, nullptr, bounds, window);
  view->SetContainer(window);
  FollowWindowSize(*view);
  view->Show();
  view->ResetPreview(false);
  shaderPreviewWindows_[node] = window;
  ListenTo(node);
}

void apPreviewWindowManager::OpenImagePreviewWindow(const nxString& path, Orvane::OVWindow* parent,
                                                    unsigned char useFileName,
                                                    const nxString& title) {
  if (path.Length() == 0 || BringImagePreviewWindowToFront(path)) return;
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  if (!main) return;
  nxString shown = title;
  if (useFileName == 1) {
    nxString folder;
    nxExtractFilePathAndName(path, folder, shown);
  }
  Orvane::OVRect bounds;
  Orvane::OVRectSetWidthHeight(bounds, kImageWindowOrigin, kImageWindowOrigin, kImageWindowSize,
                               kImageWindowSize);
  auto* window =
      new (std::nothrow) Orvane::OVWindow(main, kPreviewWindowType, kImageWindowFlags, bounds,
                                          std::string(shown.Str()) + kTitleSuffix, parent);
  if (!window) return;
  window->Create();
  Orvane::OVRect paneBounds;
  Orvane::OVRectSetWidthHeight(paneBounds, 0, 0, kImageWindowSize, kImageWindowSize);
  auto* pane = new apImagePreviewPane(paneBounds, window);  // a control of the window
  pane->LoadImageFile(path);
  FollowWindowSize(*pane);
  window->BringToFront();
  PlaceOnMainDisplay(*window, *main);
  imagePreviewWindows_[path] = window;
  ListenTo(window);
}

bool apPreviewWindowManager::BringShaderPreviewWindowToFront(nxBase* node) {
  const auto found = shaderPreviewWindows_.find(node);
  if (found == shaderPreviewWindows_.end()) return false;
  found->second->BringToFront();
  return true;
}

bool apPreviewWindowManager::BringImagePreviewWindowToFront(const nxString& path) {
  const auto found = imagePreviewWindows_.find(path);
  if (found == imagePreviewWindows_.end()) return false;
  found->second->BringToFront();
  return true;
}

void apPreviewWindowManager::CloseAllPreviewWindows() {
  // Each close reports 14, which takes the entry out; a window that does not report it would
  // keep its entry, so the loops stop when an entry stays.
  while (!shaderPreviewWindows_.empty()) {
    const auto before = shaderPreviewWindows_.size();
    shaderPreviewWindows_.begin()->second->HandleClose();
    if (shaderPreviewWindows_.size() == before)
      shaderPreviewWindows_.erase(shaderPreviewWindows_.begin());
  }
  while (!imagePreviewWindows_.empty()) {
    const auto before = imagePreviewWindows_.size();
    imagePreviewWindows_.begin()->second->HandleClose();
    if (imagePreviewWindows_.size() == before)
      imagePreviewWindows_.erase(imagePreviewWindows_.begin());
  }
}

void apPreviewWindowManager::CloseAllPreviewWindowsOnClose() { CloseAllPreviewWindows(); }

void apPreviewWindowManager::ReceiveAMessage(Orvane::OVMessenger* sender,
                                             Orvane::OVMessage& message) {
  if (message.GetMessageID() == Orvane::kOVWindowClosedMessage) OnPreviewWindowClosed(sender);
  if (message.GetMessageID() == kNxNodeDestroyedMessage) OnPreviewedNodeDestroyed(sender);
}

void apPreviewWindowManager::OnPreviewedNodeDestroyed(Orvane::OVMessenger* sender) {
  for (auto it = shaderPreviewWindows_.begin(); it != shaderPreviewWindows_.end(); ++it) {
    if (static_cast<Orvane::OVMessenger*>(it->first) != sender) continue;
    Orvane::OVWindow* window = it->second;
    window->RequestClose();
    // The node is going: a window that has not reported its close yet must not keep it.
    for (auto left = shaderPreviewWindows_.begin(); left != shaderPreviewWindows_.end(); ++left) {
      if (left->second == window) {
        shaderPreviewWindows_.erase(left);
        break;
      }
    }
    return;
  }
}

void apPreviewWindowManager::OnPreviewWindowClosed(Orvane::OVMessenger* sender) {
  for (auto it = shaderPreviewWindows_.begin(); it != shaderPreviewWindows_.end(); ++it) {
    if (static_cast<Orvane::OVMessenger*>(it->second) == sender) {
      shaderPreviewWindows_.erase(it);
      break;
    }
  }
  for (auto it = imagePreviewWindows_.begin(); it != imagePreviewWindows_.end(); ++it) {
    if (static_cast<Orvane::OVMessenger*>(it->second) == sender) {
      imagePreviewWindows_.erase(it);
      break;
    }
  }
}
