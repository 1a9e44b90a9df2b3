// The menu manager singleton.
#include "orvane/windows/menu_manager.h"

#include <algorithm>

#include "orvane/core/event_manager.h"
#include "orvane/core/platform_factory.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_bar.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_menu.h"

namespace Orvane {

namespace {

// One row of the table below. Key 0 leaves the item without a shortcut key, as for Delete. Select
// All and Deselect share key 0x10024 and differ only in the Shift modifier.
struct EditItem {
  const char* text;  // null for the separator
  int32_t key;
  uint32_t modifiers;
  OVSignature command;
};

// The standard Edit items, in menu order.
constexpr EditItem kEditItems[] = {
    {"Undo", 0x1003D, 0, kOVUndoCommand},
    {nullptr, 0, 0, {}},
    {"Cut", 0x1003B, 0, kOVCutCommand},
    {"Copy", 0x10026, 0, kOVCopyCommand},
    {"Paste", 0x10039, 0, kOVPasteCommand},
    {"Delete", 0, 0, kOVDeleteCommand},
    {"Select All", 0x10024, 0, kOVSelectAllCommand},
    {"Deselect", 0x10024, OVMenuItem::kShortcutShift, kOVDeselectCommand},
};

}  // namespace

OVMenuManager::OVMenuManager() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateMenuManagerImp(this));
}

// Left to member order, imp_ would go last because it is declared first. Resetting it here
// destroys it while the manager it points back to is still whole. The window menus go next, while
// menus_ still exists for them to leave.
OVMenuManager::~OVMenuManager() {
  imp_.reset();
  windowMenus_.clear();
}

void OVMenuManager::AddMenu(OVMenu* menu) {
  if (menu) menus_.push_back(menu);
}

void OVMenuManager::RemoveMenu(OVMenu* menu) {
  if (!menu) return;
  // Pointers are compared but not followed, so a menu may pass itself from its destructor.
  // Removing a from {a, b, a} leaves {b}.
  menus_.erase(std::remove(menus_.begin(), menus_.end(), menu), menus_.end());
}

// The chain is set up first because a fired command goes to its top. The walk ends at the first
// menu that answers true, even if a later menu holds the same id.
void OVMenuManager::HandleCommand(uint32_t itemId) {
  if (OVEventManager* events = OVEventManager::Instance()) events->SetupCommandChain();
  // By index: a command may make or destroy menus.
  for (size_t i = 0; i < menus_.size(); ++i)
    if (menus_[i]->FireCommand(itemId)) return;
}

// The search does not enter sub-menus through their holders, but a sub-menu is an OVMenu that
// registers itself and so is visited in its own turn.
bool OVMenuManager::GetCommandFromID(uint32_t itemId, OVCommand& command) {
  for (OVMenu* menu : menus_) {
    OVCommand found = menu->FindCommandFromID(itemId, false);
    // An item that exists but has no valid command is passed over like an unknown id. The caller's
    // command is written only on success.
    if (!found.AreYouValid()) continue;
    command = found;
    return true;
  }
  return false;
}

void OVMenuManager::EnableMenuItemsForCommand(const OVCommand& command) {
  // Every menu is visited, without stopping at the first match, since several menus may show the
  // same command. The flag extends the search to sub-menus.
  for (size_t i = 0; i < menus_.size(); ++i) menus_[i]->EnableMenuItem(command, true);
}

void OVMenuManager::DisableMenuItemsForCommand(const OVCommand& command) {
  for (size_t i = 0; i < menus_.size(); ++i) menus_[i]->DisableMenuItem(command, true);
}

// Order matters: disabling must come before the three enabling steps, or it would undo their work.
// A null menu skips just the disabling, and the others still enable what they serve.
void OVMenuManager::ProcessEnableMenuItems(OVMenu* menu) {
  if (OVEventManager* events = OVEventManager::Instance()) events->SetupCommandChain();
  if (menu) menu->DisableMenuItemsForEnableItemProcessing();
  if (gTopCommandChain) gTopCommandChain->EnableMenuItems();
  EnableWindowMenuItems();
  if (OVUndoManager* undo = OVUndoManager::Instance()) undo->EnableMenuItems();
}

void OVMenuManager::GetStandardEditMenuItems(std::vector<OVMenuItem>& items) {
  for (const EditItem& entry : kEditItems) {
    // A fresh item per entry takes a new id from the counter, and push_back keeps it. Calling this
    // twice therefore gives two sets of items with different ids.
    OVMenuItem item;
    if (!entry.text) {
      item.SetSeparator(true);
    } else {
      item.SetText(entry.text);
      item.SetShortcut(OVKeyCode(entry.key), entry.modifiers);
      item.SetCommand(OVCommand(entry.command));
    }
    items.push_back(item);
  }
}

std::shared_ptr<OVMenuBar> OVMenuManager::GetMenuBar(OVWindow* window) {
  return imp_ ? imp_->GetMenuBar(window) : std::shared_ptr<OVMenuBar>();
}

bool OVMenuManager::SetMenuBar(OVWindow* window, const std::shared_ptr<OVMenuBar>& menuBar) {
  return imp_ && imp_->SetMenuBar(window, menuBar);
}

// Asks the window's own implementation, whereas GetMenuBar asks the manager's. A null window or
// one without an implementation gives an empty pointer.
std::shared_ptr<OVMenuBar> OVMenuManager::PrivateGetWindowMenuBar(OVWindow* window) {
  details::OVWindowImp* imp = window ? window->GetImplementation() : nullptr;
  return imp ? imp->PrivateGetMenuBar() : std::shared_ptr<OVMenuBar>();
}

void OVMenuManager::PrivateSetWindowMenuBar(OVWindow* window,
                                            const std::shared_ptr<OVMenuBar>& menuBar) {
  details::OVWindowImp* imp = window ? window->GetImplementation() : nullptr;
  if (imp) imp->PrivateSetMenuBar(menuBar);
}

std::shared_ptr<OVWindowMenu> OVMenuManager::GetNewWindowMenu() {
  auto menu = std::make_shared<OVWindowMenu>();
  menu->SetTitle("Window");
  // The stored reference keeps the menu alive after the caller drops its own, so each call needs a
  // matching ForgetWindowMenu.
  windowMenus_.push_back(menu);
  return menu;
}

void OVMenuManager::ForgetWindowMenu(const std::shared_ptr<OVWindowMenu>& windowMenu) {
  // The caller's reference may be the last one after ours go; keep it alive through the erase.
  std::shared_ptr<OVWindowMenu> keep = windowMenu;
  windowMenus_.erase(std::remove(windowMenus_.begin(), windowMenus_.end(), keep),
                     windowMenus_.end());
}

void OVMenuManager::AddWindowToWindowMenu(OVWindow* window) {
  // Iterators are held across the calls, so adding a window must not create or forget a window
  // menu. The other loops over windowMenus_ have the same condition.
  for (const std::shared_ptr<OVWindowMenu>& menu : windowMenus_)
    menu->AddWindowToWindowMenu(window);
}

void OVMenuManager::RemoveWindowFromWindowMenu(OVWindow* window) {
  for (const std::shared_ptr<OVWindowMenu>& menu : windowMenus_)
    menu->RemoveWindowFromWindowMenu(window);
}

void OVMenuManager::EnableWindowMenuItems() {
  for (const std::shared_ptr<OVWindowMenu>& menu : windowMenus_) menu->EnableAllMenuItems(true);
}

}  // namespace Orvane
