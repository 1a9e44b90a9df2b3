// OVMenu.
#include "orvane/windows/menu.h"

#include "orvane/core/event.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"
#include "orvane/core/utilities.h"
#include "orvane/windows/menu_manager.h"

namespace Orvane {

// CreateImplementation is virtual, but during construction this class's version runs, not an
// override. Without a platform object the menu still registers with the manager, but it refuses
// new items.
OVMenu::OVMenu() {
  CreateImplementation();
  if (imp_) imp_->SetupNativeMenu();
  if (OVMenuManager* manager = OVMenuManager::Instance()) manager->AddMenu(this);
}

OVMenu::OVMenu(const OVSignature&) : OVMenu() {}

// Sub-menus are held through shared pointers and may outlive this menu, so their parent pointers
// are cleared first. The platform object goes before the manager forgets the menu, and the
// destroyed message goes out last, so its receivers find no implementation.
OVMenu::~OVMenu() {
  ClearSubMenuParents();
  parent_ = nullptr;
  imp_.reset();
  if (OVMenuManager* manager = OVMenuManager::Instance()) manager->RemoveMenu(this);
  SendAMessage(kOVMenuDestroyedMessage, nullptr);
}

// The old object is deleted before the factory makes a new one. With no factory, imp_ stays empty.
// Items already in the list are not passed on to the new object.
void OVMenu::CreateImplementation() {
  imp_.reset();
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateMenuImp(this));
}

// The title is kept even when there is no platform object to show it.
void OVMenu::SetTitle(const std::string& title) {
  if (imp_) imp_->SetTitle(title);
  title_ = title;
}

void OVMenu::Enable() {
  if (imp_) imp_->Enable();
}

void OVMenu::Disable() {
  if (imp_) imp_->Disable();
}

void OVMenu::DimMenuItems() {
  if (imp_) imp_->DimMenuItems();
}

// The platform goes first, and a refusal leaves items_ untouched. This keeps both lists in step,
// which matters because later changes address the platform's items by their position in items_.
bool OVMenu::AppendAMenuItem(const OVMenuItem& item) {
  if (!imp_ || !imp_->AppendAMenuItem(item)) return false;
  items_.push_back(item);
  SetEventShortcut(item);
  return true;
}

// Not undone on failure: if the second of three items is refused, the first stays in the menu and
// the third is never tried.
bool OVMenu::AppendMenuItems(const std::vector<OVMenuItem>& items) {
  if (items.empty()) return false;
  for (const OVMenuItem& item : items)
    if (!AppendAMenuItem(item)) return false;
  return true;
}

bool OVMenu::InsertAMenuItem(const OVMenuItem& item, uint32_t position) {
  if (!imp_ || !imp_->InsertAMenuItem(item, position)) return false;
  // The position names the item to insert after, so it serves directly as the vector index of the
  // new item. With items A, B, C, position 1 gives A, new, B, C, while 3 or more appends.
  if (position == 0)
    items_.insert(items_.begin(), item);
  else if (position < items_.size())
    items_.insert(items_.begin() + position, item);
  else
    items_.push_back(item);
  SetEventShortcut(item);
  return true;
}

bool OVMenu::InsertMenuItems(const std::vector<OVMenuItem>&, uint32_t) { return false; }

bool OVMenu::AppendASeparator() {
  OVMenuItem separator;
  separator.SetSeparator(true);
  return AppendAMenuItem(separator);
}

bool OVMenu::DeleteAMenuItem(uint32_t position) {
  // Rejecting 0 also covers the overload below, which passes on the 0 it gets for an unknown
  // command.
  if (position < 1 || position > items_.size()) return false;
  items_.erase(items_.begin() + (position - 1));
  if (imp_) imp_->DeleteAMenuItem(position);
  return true;
}

bool OVMenu::DeleteAMenuItem(const OVCommand& command) {
  return DeleteAMenuItem(FindIndexFromCommand(command));
}

void OVMenu::DeleteAllMenuItems() {
  items_.clear();
  if (imp_) imp_->DeleteAllMenuItems();
}

// Returns the first match as index + 1, leaving 0 free to mean not found. A match at vector index
// 2 is reported as position 3.
uint32_t OVMenu::FindIndexFromID(uint32_t itemId) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].IsThisYouID(itemId)) return static_cast<uint32_t>(i + 1);
  return 0;
}

uint32_t OVMenu::FindIndexFromCommand(const OVCommand& command) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].IsThisYou(command)) return static_cast<uint32_t>(i + 1);
  return 0;
}

uint32_t OVMenu::FindIDFromIndex(uint32_t position) const {
  if (position < 1 || position > items_.size()) return 0;
  return items_[position - 1].GetItemID();
}

OVCommand OVMenu::FindCommandFromIndex(uint32_t position) const {
  if (position < 1 || position > items_.size()) return OVCommand();
  return items_[position - 1].GetCommand();
}

// Searches depth first in menu order. An item that carries a sub-menu is never compared itself,
// and without searchSubMenus it is passed over entirely.
OVCommand OVMenu::FindCommandFromID(uint32_t itemId, bool searchSubMenus) const {
  for (const OVMenuItem& item : items_) {
    if (const std::shared_ptr<OVMenu>& sub = item.GetSubMenu()) {
      if (!searchSubMenus) continue;
      OVCommand found = sub->FindCommandFromID(itemId, true);
      // An invalid command counts as not found, so the search moves on to the next item.
      if (found.AreYouValid()) return found;
    } else if (item.IsThisYouID(itemId)) {
      return item.GetCommand();
    }
  }
  return OVCommand();
}

uint32_t OVMenu::FindIDFromCommand(const OVCommand& command, bool searchSubMenus) const {
  for (const OVMenuItem& item : items_) {
    if (const std::shared_ptr<OVMenu>& sub = item.GetSubMenu()) {
      if (!searchSubMenus) continue;
      // A 0 from the sub-menu means no match, so the loop goes on.
      if (uint32_t found = sub->FindIDFromCommand(command, true)) return found;
    } else if (item.IsThisYou(command)) {
      return item.GetItemID();
    }
  }
  return 0;
}

// Updates the kept item first, then the platform's. Without a platform object the change still
// lands in the item, so IsMenuItemChecked and CopyMenuItem report it.
void OVMenu::ApplyChange(OVMenuItem& item, uint32_t position, Change change,
                         const std::string& text) {
  switch (change) {
    case Change::kCheck:
      item.SetChecked(true);
      break;
    case Change::kUncheck:
      item.SetChecked(false);
      break;
    case Change::kText:
      item.SetText(text);
      break;
    // Kept here as well as on the platform, which may keep nothing (the Linux menus do not).
    case Change::kEnable:
      item.SetEnabled(true);
      break;
    case Change::kDisable:
      item.SetEnabled(false);
      break;
  }
  if (position == 0 || !imp_) return;
  switch (change) {
    case Change::kEnable:
      imp_->EnableMenuItem(position);
      break;
    case Change::kDisable:
      imp_->DisableMenuItem(position);
      break;
    case Change::kCheck:
      imp_->CheckMenuItem(position);
      break;
    case Change::kUncheck:
      imp_->UncheckMenuItem(position);
      break;
    case Change::kText:
      imp_->SetMenuItemText(position, text);
      break;
  }
}

// Finding a match in a sub-menu does not end the search. Every sub-menu is visited, then this
// menu's own items, so an id used in several menus changes in each of them, but only at its first
// match per menu.
void OVMenu::ChangeItem(uint32_t itemId, Change change, const std::string& text,
                        bool searchSubMenus) {
  if (items_.empty()) return;
  if (searchSubMenus) {
    for (const OVMenuItem& item : items_)
      if (const std::shared_ptr<OVMenu>& sub = item.GetSubMenu())
        sub->ChangeItem(itemId, change, text, true);
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].IsThisYouID(itemId)) continue;
    // The platform counts from 1, so vector index 0 is passed as position 1.
    ApplyChange(items_[i], static_cast<uint32_t>(i + 1), change, text);
    return;
  }
}

// Works like the overload for ids, but matches by command. The first own item with the command is
// changed, along with the first one in each sub-menu searched.
void OVMenu::ChangeItem(const OVCommand& command, Change change, const std::string& text,
                        bool searchSubMenus) {
  if (items_.empty()) return;
  if (searchSubMenus) {
    for (const OVMenuItem& item : items_)
      if (const std::shared_ptr<OVMenu>& sub = item.GetSubMenu())
        sub->ChangeItem(command, change, text, true);
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].IsThisYou(command)) continue;
    ApplyChange(items_[i], static_cast<uint32_t>(i + 1), change, text);
    return;
  }
}

void OVMenu::EnableMenuItem(uint32_t itemId, bool searchSubMenus) {
  ChangeItem(itemId, Change::kEnable, std::string(), searchSubMenus);
}
void OVMenu::EnableMenuItem(const OVCommand& command, bool searchSubMenus) {
  ChangeItem(command, Change::kEnable, std::string(), searchSubMenus);
}
void OVMenu::DisableMenuItem(uint32_t itemId, bool searchSubMenus) {
  ChangeItem(itemId, Change::kDisable, std::string(), searchSubMenus);
}
void OVMenu::DisableMenuItem(const OVCommand& command, bool searchSubMenus) {
  ChangeItem(command, Change::kDisable, std::string(), searchSubMenus);
}
void OVMenu::CheckMenuItem(uint32_t itemId, bool searchSubMenus) {
  ChangeItem(itemId, Change::kCheck, std::string(), searchSubMenus);
}
void OVMenu::CheckMenuItem(const OVCommand& command, bool searchSubMenus) {
  ChangeItem(command, Change::kCheck, std::string(), searchSubMenus);
}
void OVMenu::UncheckMenuItem(uint32_t itemId, bool searchSubMenus) {
  ChangeItem(itemId, Change::kUncheck, std::string(), searchSubMenus);
}
void OVMenu::UncheckMenuItem(const OVCommand& command, bool searchSubMenus) {
  ChangeItem(command, Change::kUncheck, std::string(), searchSubMenus);
}
void OVMenu::SetMenuItemText(uint32_t itemId, const std::string& text, bool searchSubMenus) {
  ChangeItem(itemId, Change::kText, text, searchSubMenus);
}
// Turns the command into the id of its first match and continues by id, unlike the other command
// overloads, which match the command in every menu searched.
void OVMenu::SetMenuItemText(const OVCommand& command, const std::string& text,
                             bool searchSubMenus) {
  SetMenuItemText(FindIDFromCommand(command, searchSubMenus), text, searchSubMenus);
}

// A checked match in any sub-menu settles the answer. An unchecked one does not, and the search
// continues. Among the menu's own items the first match decides, even if a later one with the same
// id is checked.
bool OVMenu::IsMenuItemChecked(uint32_t itemId, bool searchSubMenus) const {
  if (items_.empty()) return false;
  if (searchSubMenus) {
    for (const OVMenuItem& item : items_)
      if (const std::shared_ptr<OVMenu>& sub = item.GetSubMenu())
        if (sub->IsMenuItemChecked(itemId, true)) return true;
  }
  for (const OVMenuItem& item : items_)
    if (item.IsThisYouID(itemId)) return item.IsChecked();
  return false;
}

bool OVMenu::IsMenuItemChecked(const OVCommand& command, bool searchSubMenus) const {
  if (items_.empty()) return false;
  if (searchSubMenus) {
    for (const OVMenuItem& item : items_)
      if (const std::shared_ptr<OVMenu>& sub = item.GetSubMenu())
        if (sub->IsMenuItemChecked(command, true)) return true;
  }
  for (const OVMenuItem& item : items_)
    if (item.IsThisYou(command)) return item.IsChecked();
  return false;
}

// Covers this menu's own items, including those that carry sub-menus, but does not go down into
// the sub-menus. The kept states are set first, so they change even without a platform object.
void OVMenu::EnableAllMenuItems(bool) {
  for (OVMenuItem& item : items_) item.SetEnabled(true);
  if (!imp_) return;
  for (size_t i = 0; i < items_.size(); ++i) imp_->EnableMenuItem(static_cast<uint32_t>(i + 1));
}

void OVMenu::DisableAllMenuItems(bool) {
  for (OVMenuItem& item : items_) item.SetEnabled(false);
  if (!imp_) return;
  for (size_t i = 0; i < items_.size(); ++i) imp_->DisableMenuItem(static_cast<uint32_t>(i + 1));
}

// Leaves the caller's item untouched when the id is not found. Sub-menus are not searched.
bool OVMenu::CopyMenuItem(uint32_t itemId, OVMenuItem& item) const {
  for (const OVMenuItem& own : items_) {
    if (!own.IsThisYouID(itemId)) continue;
    item = own;
    return true;
  }
  return false;
}

void OVMenu::DisableMenuItemsForEnableItemProcessing() {
  // Contextual and button menus keep their item states.
  if (contextual_ || buttonMenu_) return;
  for (size_t i = 0; i < items_.size(); ++i) {
    // An entry that opens a sub-menu keeps its state, and the items inside that sub-menu are not
    // touched here.
    if (items_[i].GetSubMenu()) continue;
    items_[i].SetEnabled(false);
    if (imp_) imp_->DisableMenuItem(static_cast<uint32_t>(i + 1));
  }
}

// The parent pointer is not owning, so a sub-menu that lives on must not keep pointing at this
// menu.
void OVMenu::ClearSubMenuParents() {
  for (const OVMenuItem& item : items_)
    if (const std::shared_ptr<OVMenu>& sub = item.GetSubMenu()) sub->SetParent(nullptr);
}

void OVMenu::PrepareMenu() { SendAMessage(kOVPrepareMenuMessage, nullptr); }

void OVMenu::HandleMenuItemSelected(uint32_t itemId) {
  // The message carries the address of this local, so a receiver has to read the id before the
  // call returns and must not keep the pointer.
  uint32_t id = itemId;
  SendAMessage(kOVMenuItemSelectedMessage, &id);
}

// Looks at own items only: an id found only in a sub-menu gives false. True means that the item
// exists, even if its command is invalid or there is no command chain to handle it.
bool OVMenu::FireCommand(uint32_t itemId) {
  const uint32_t position = FindIndexFromID(itemId);
  if (position == 0) return false;
  // A copy: the commander may change this menu while it handles the command.
  const OVCommand command = items_[position - 1].GetCommand();
  if (command.AreYouValid() && gTopCommandChain) gTopCommandChain->HandleCommand(command);
  return true;
}

// A key value of 0 means the item has no shortcut, and keyEvent is then left as it was. Only the
// two lowest modifier bits are passed on, so modifiers of 7 become 3.
bool OVMenu::SetupKeyEventFromShortcut(const OVMenuItem& item, OVKeyEvent& keyEvent) {
  OVKeyCode key;
  uint32_t modifiers = 0;
  item.GetShortcut(key, modifiers);
  if (key.GetValue() == 0) return false;
  keyEvent.keyCode = static_cast<uint32_t>(key.GetValue());
  keyEvent.modifiers = modifiers & 3u;
  return true;
}

// Runs after an item has been accepted, so a refused item never registers a shortcut.
void OVMenu::SetEventShortcut(const OVMenuItem& item) {
  OVKeyEvent keyEvent;
  if (!SetupKeyEventFromShortcut(item, keyEvent)) return;
  if (OVEventManager* events = OVEventManager::Instance()) events->AddMenuShortcut(keyEvent);
}

// Reaches into sub-menus, so the command may sit at any depth. The text is set whether the item is
// enabled or disabled.
void OVMenu::UpdateCommandItem(const OVCommand& command, bool enabled, const std::string& text) {
  if (enabled)
    EnableMenuItem(command, true);
  else
    DisableMenuItem(command, true);
  SetMenuItemText(command, text, true);
}

void OVMenu::Dump() const {
  OVPrintMessage("Dumping menu " + title_);
  OVPrintMessage("Num items = " + std::to_string(items_.size()));
  for (const OVMenuItem& item : items_) item.Dump();
}

}  // namespace Orvane
