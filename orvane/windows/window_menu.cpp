// OVWindowMenu.
#include "orvane/windows/window_menu.h"

#include <algorithm>

#include "orvane/core/message_ids.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_manager.h"

namespace Orvane {

namespace {
// Option-H hides or shows the floating windows.
constexpr int32_t kFloatingWindowsKey = 0x10048;
}  // namespace

// Shared by all window menus, so a window added through one menu appears in the others at their
// next PrepareMenu().
std::vector<OVWindow*> OVWindowMenu::ms_windowMenuArray;

OVWindowMenu::OVWindowMenu() { SetupStandardItems(); }

OVWindowMenu::OVWindowMenu(const OVSignature&) : OVWindowMenu() {}

// Appends to whatever the menu holds, so it must start empty: the constructor has a new menu, and
// PrepareMenu deletes the items first.
void OVWindowMenu::SetupStandardItems() {
  OVWindowManager* windows = OVWindowManager::Instance();
  // With no window manager the item reads "Show Floating Windows".
  const bool shown = windows && windows->AreFloatingWindowsShown();
  floatingWindowsItem_.SetText(shown ? "Hide Floating Windows" : "Show Floating Windows");
  floatingWindowsItem_.SetCommand(OVCommand(kOVToggleFloatingWindowsCommand));
  floatingWindowsItem_.SetShortcut(OVKeyCode(kFloatingWindowsKey), OVMenuItem::kShortcutOption);
  AppendAMenuItem(floatingWindowsItem_);
  if (!ms_windowMenuArray.empty()) AppendASeparator();
}

void OVWindowMenu::PrepareMenu() {
  DeleteAllMenuItems();
  SetupStandardItems();
  // Null entries get no item but keep their number.
  for (size_t i = 0; i < ms_windowMenuArray.size(); ++i) {
    OVWindow* window = ms_windowMenuArray[i];
    if (!window) continue;
    OVMenuItem item;
    item.SetText(window->CopyTitle());
    // The number is the place in the list, not in the menu: the first window is the third item,
    // after the separator, yet carries number 0.
    item.SetCommand(OVCommand(kOVWindowMenuCommandCode, static_cast<uint32_t>(i)));
    AppendAMenuItem(item);
  }
}

bool OVWindowMenu::FireCommand(uint32_t itemId) {
  const OVCommand command = FindCommandFromID(itemId, false);
  if (command.GetSignature().code == kOVWindowMenuCommandCode && !ms_windowMenuArray.empty()) {
    // The list may have shrunk since the menu was prepared.
    const uint32_t number = command.GetSignature().number;
    // The place may also hold null, which PrepareMenu allows for too.
    if (number < ms_windowMenuArray.size() && ms_windowMenuArray[number])
      ms_windowMenuArray[number]->BringToFront();
    return true;
  }
  return OVMenu::FireCommand(itemId);
}

void OVWindowMenu::AddWindowToWindowMenu(OVWindow* window) {
  if (!window) return;
  auto listed = std::find(ms_windowMenuArray.begin(), ms_windowMenuArray.end(), window);
  if (listed == ms_windowMenuArray.end()) {
    // Only a newly listed window is listened to; a listed one just moves, so adding it again does
    // not register a second listener.
    ms_windowMenuArray.push_back(window);
    ListenTo(window, kOVWindowClosedMessage,
             OVMessageRouter<OVWindowMenu>(this, &OVWindowMenu::HandleWindowClosedMessage));
    return;
  }
  ms_windowMenuArray.erase(listed);
  ms_windowMenuArray.push_back(window);
}

void OVWindowMenu::RemoveWindowFromWindowMenu(OVWindow* window) { ForgetWindow(window); }

// Compares pointers without touching the window, so it also works for one that is partly
// destroyed. Drops every matching entry and does nothing when there is none.
void OVWindowMenu::ForgetWindow(const OVWindow* window) {
  ms_windowMenuArray.erase(
      std::remove(ms_windowMenuArray.begin(), ms_windowMenuArray.end(), window),
      ms_windowMenuArray.end());
}

// The message brings its sender as a plain OVMessenger; a sender that is not a window is ignored.
void OVWindowMenu::HandleWindowClosedMessage(OVMessenger* sender, OVMessage&) {
  if (auto* window = dynamic_cast<OVWindow*>(sender)) RemoveWindowFromWindowMenu(window);
}

}  // namespace Orvane
