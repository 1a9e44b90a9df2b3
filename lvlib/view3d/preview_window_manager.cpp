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

// Both preview kinds share this window type and differ in their flags, 15 for nodes and 29 for
// images. The tests compare these very numbers.
constexpr Orvane::OVWindowType kPreviewWindowType = 4;
constexpr uint32_t kNodeWindowFlags = 15;
constexpr uint32_t kImageWindowFlags = 29;
constexpr char kTitleSuffix[] = " Preview";

// A display of 0 counts as none found, and the window then stays where its creation bounds put it.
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

// The null test comes first, then atmosphere shaders are turned away. An open window is looked for
// before the main window, so it still comes forward when no project is open.
void apPreviewWindowManager::OpenShaderPreviewWindow(nxBase* node, Orvane::OVWindow* parent) {
  if (!node || dynamic_cast<nxAtmosShader*>(node) || BringShaderPreviewWindowToFront(node)) return;
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  if (!main || !main->GetProject()) return;
  Orvane::OVRect bounds;
  // The same rectangle serves the window and the view inside it, so the view starts at 0, 0 and
  // fills all 350 by 350.
  Orvane::OVRectSetWidthHeight(bounds, 0, 0, kNodeWindowSize, kNodeWindowSize);
  auto* window =
      new (std::nothrow) Orvane::OVWindow(main, kPreviewWindowType, kNodeWindowFlags, bounds,
                                          std::string(node->Name().Str()) + kTitleSuffix, parent);
  // The non-throwing new gives null on failure. Nothing has been listed or listened to by then, so
  // there is nothing to undo.
  if (!window) return;
  window->Create();
  window->BringToFront();
  PlaceOnMainDisplay(*window, *main);
  // The window's closing message is what takes its entry out of the map, so the manager has to
  // listen to every window it lists.
  ListenTo(window);
  // A control of the window.
  auto* view = new apSeeView(main, main->GetProject(), node, 0, 0, 0, nullptr, bounds, window);
  view->SetContainer(window);
  FollowWindowSize(*view);
  view->Show();
  view->ResetPreview(false);
  // The key is the bare node pointer. Listening to the node lets its destruction remove the entry
  // before the pointer goes stale.
  m_shaderPreviewWindows[node] = window;
  ListenTo(node);
}

void apPreviewWindowManager::OpenImagePreviewWindow(const nxString& path, Orvane::OVWindow* parent,
                                                    unsigned char useFileName,
                                                    const nxString& title) {
  if (path.Length() == 0 || BringImagePreviewWindowToFront(path)) return;
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  if (!main) return;
  nxString shown = title;
  // Only the value 1 selects the file name. For "/tmp/none/a.tif" the title then becomes "a.tif
  // Preview", and the passed title is overwritten.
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
  // The pane's bounds are relative to the window: the window spans 100 to 400 on both axes, while
  // the pane runs from 0 to 300 inside it.
  Orvane::OVRectSetWidthHeight(paneBounds, 0, 0, kImageWindowSize, kImageWindowSize);
  auto* pane = new apImagePreviewPane(paneBounds, window);  // a control of the window
  pane->LoadImageFile(path);
  FollowWindowSize(*pane);
  window->BringToFront();
  PlaceOnMainDisplay(*window, *main);
  m_imagePreviewWindows[path] = window;
  ListenTo(window);
}

bool apPreviewWindowManager::BringShaderPreviewWindowToFront(nxBase* node) {
  const auto found = m_shaderPreviewWindows.find(node);
  if (found == m_shaderPreviewWindows.end()) return false;
  found->second->BringToFront();
  return true;
}

bool apPreviewWindowManager::BringImagePreviewWindowToFront(const nxString& path) {
  const auto found = m_imagePreviewWindows.find(path);
  if (found == m_imagePreviewWindows.end()) return false;
  found->second->BringToFront();
  return true;
}

void apPreviewWindowManager::CloseAllPreviewWindows() {
  // Each close reports 14, which takes the entry out; a window that does not report it would
  // keep its entry, so the loops stop when an entry stays.
  while (!m_shaderPreviewWindows.empty()) {
    const auto before = m_shaderPreviewWindows.size();
    // HandleClose can come back into ReceiveAMessage and erase this entry during the call. Each
    // pass therefore takes begin() afresh and keeps no iterator across it.
    m_shaderPreviewWindows.begin()->second->HandleClose();
    if (m_shaderPreviewWindows.size() == before)
      m_shaderPreviewWindows.erase(m_shaderPreviewWindows.begin());
  }
  while (!m_imagePreviewWindows.empty()) {
    const auto before = m_imagePreviewWindows.size();
    m_imagePreviewWindows.begin()->second->HandleClose();
    if (m_imagePreviewWindows.size() == before)
      m_imagePreviewWindows.erase(m_imagePreviewWindows.begin());
  }
}

void apPreviewWindowManager::CloseAllPreviewWindowsOnClose() { CloseAllPreviewWindows(); }

void apPreviewWindowManager::ReceiveAMessage(Orvane::OVMessenger* sender,
                                             Orvane::OVMessage& message) {
  if (message.GetMessageID() == Orvane::kOVWindowClosedMessage) OnPreviewWindowClosed(sender);
  if (message.GetMessageID() == kNxNodeDestroyedMessage) OnPreviewedNodeDestroyed(sender);
}

void apPreviewWindowManager::OnPreviewedNodeDestroyed(Orvane::OVMessenger* sender) {
  for (auto it = m_shaderPreviewWindows.begin(); it != m_shaderPreviewWindows.end(); ++it) {
    // The key is converted to its messenger base before comparing, because a base pointer may hold
    // a different address from the node pointer.
    if (static_cast<Orvane::OVMessenger*>(it->first) != sender) continue;
    Orvane::OVWindow* window = it->second;
    // This call may close the window at once and erase the entry, which would leave the outer
    // iterator invalid. The window pointer was copied beforehand, and the map is searched again
    // from the start.
    window->RequestClose();
    // The node is going: a window that has not reported its close yet must not keep it.
    for (auto left = m_shaderPreviewWindows.begin(); left != m_shaderPreviewWindows.end(); ++left) {
      if (left->second == window) {
        m_shaderPreviewWindows.erase(left);
        break;
      }
    }
    return;
  }
}

// The maps are keyed by node and path, so a closing window has to be found by value. A report from
// a window already taken out matches nothing and changes nothing. Each loop stops after its erase,
// which invalidates the iterator.
void apPreviewWindowManager::OnPreviewWindowClosed(Orvane::OVMessenger* sender) {
  for (auto it = m_shaderPreviewWindows.begin(); it != m_shaderPreviewWindows.end(); ++it) {
    if (static_cast<Orvane::OVMessenger*>(it->second) == sender) {
      m_shaderPreviewWindows.erase(it);
      break;
    }
  }
  for (auto it = m_imagePreviewWindows.begin(); it != m_imagePreviewWindows.end(); ++it) {
    if (static_cast<Orvane::OVMessenger*>(it->second) == sender) {
      m_imagePreviewWindows.erase(it);
      break;
    }
  }
}
