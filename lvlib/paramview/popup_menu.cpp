// The popup-menu model and its framework menus.
#include "lvlib/paramview/popup_menu.h"

#include "orvane/core/event_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/point.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/contextual_menu.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "ovmessenger/messenger.h"

// Keeps a tree of menu entries in order and turns it into framework menus on request. FillMenu
// writes into a menu the caller supplies, while Show builds a contextual menu, displays it and
// maps the reported item id back to a command. Both routes take text, id and states from
// FrameworkItem, and FindLeafById repeats the same id sum, so the two must change together. The
// model owns its items, and the menus built by the last Show stay referenced by the model until
// they are rebuilt.
apPopupMenuItem::apPopupMenuItem(int32_t command, const nxString& text)
    : command_(command), text_(text) {}

apPopupMenuItem::~apPopupMenuItem() = default;

void apPopupMenuItem::SetImage(const Orvane::OVBitmap& bitmap) {
  icon_ = std::make_unique<Orvane::OVBitmap>(bitmap);
}

apPopupMenu* apPopupMenuItem::CreateSubMenu() {
  // Destroys any sub-menu made earlier, so a pointer from a previous call is dead after this one.
  subMenu_ = std::make_unique<apPopupMenu>();
  return subMenu_.get();
}

apPopupMenu::apPopupMenu() { entries_.reserve(256); }

apPopupMenu::~apPopupMenu() {
  // Separators are null entries, and deleting null does nothing.
  for (apPopupMenuItem* item : entries_) delete item;
}

apPopupMenuItem* apPopupMenu::AddItem(int32_t command, const nxString& text) {
  return AppendItem(new apPopupMenuItem(command, text));
}

apPopupMenu* apPopupMenu::AddSubMenu(int32_t command, const nxString& text) {
  return AddItem(command, text)->CreateSubMenu();
}

void apPopupMenu::AddSeparator() { entries_.push_back(nullptr); }

apPopupMenuItem* apPopupMenu::AppendItem(apPopupMenuItem* item) {
  // The destructor deletes what is stored here, so an item must come from new and be appended to
  // one menu once.
  entries_.push_back(item);
  return item;
}

void apPopupMenu::AddSubMenusFromMap(const SubMenuMap& subMenus) {
  for (const auto& [name, slot] : subMenus) {
    apPopupMenu* sub = AddSubMenu(slot.second, nxString(name));
    // A null slot means the caller does not want the pointer; the sub-menu is added all the same.
    if (slot.first) *slot.first = sub;
  }
}

void apPopupMenu::AppendCopyOf(const apPopupMenu& other) {
  // A copy of itself would walk the entries it appends.
  const std::vector<apPopupMenuItem*> source = other.entries_;
  for (const apPopupMenuItem* entry : source) {
    if (!entry) {
      AddSeparator();
      continue;
    }
    apPopupMenuItem* copy = AddItem(entry->GetCommand(), entry->GetText());
    // The recursion gives the copy sub-menus of its own, so neither model depends on the other's
    // lifetime.
    if (entry->GetSubMenu()) copy->CreateSubMenu()->AppendCopyOf(*entry->GetSubMenu());
  }
}

namespace {
Orvane::OVMenuItem FrameworkItem(const apPopupMenuItem& entry) {
  Orvane::OVMenuItem item;
  item.SetText(entry.GetText().Str());
  // An item that opens a sub-menu keeps its running id, so it never answers as a command.
  if (!entry.GetSubMenu())
    item.SetItemID(static_cast<uint32_t>(apPopupMenu::kItemIdBase + entry.GetCommand()));
  item.SetEnabled(entry.IsEnabled());
  item.SetChecked(entry.IsChecked());
  return item;
}
}  // namespace

bool apPopupMenu::FillMenu(Orvane::OVMenu* menu) const {
  if (!menu) return false;
  // The items keep the states given here through the framework's enabling pass.
  menu->MarkAsButtonMenu();
  for (const apPopupMenuItem* entry : entries_) {
    if (!entry) {
      menu->AppendASeparator();
      continue;
    }
    Orvane::OVMenuItem item = FrameworkItem(*entry);
    if (entry->GetSubMenu()) {
      auto sub = std::make_shared<Orvane::OVMenu>();
      entry->GetSubMenu()->FillMenu(sub.get());
      item.SetSubMenu(sub);
    }
    menu->AppendAMenuItem(item);
  }
  return true;
}

void apPopupMenu::FillContextualMenu(Orvane::OVMenu* menu) {
  if (!menu) return;
  menu->MarkAsButtonMenu();
  for (apPopupMenuItem* entry : entries_) {
    if (!entry) {
      menu->AppendASeparator();
      continue;
    }
    Orvane::OVMenuItem item = FrameworkItem(*entry);
    if (entry->GetImage()) item.SetImage(*entry->GetImage());
    // The nested model also keeps a reference in its builtMenu_, so the framework sub-menu lives
    // at least until that model is rebuilt or destroyed.
    if (entry->GetSubMenu()) item.SetSubMenu(entry->GetSubMenu()->BuildSubMenu());
    menu->AppendAMenuItem(item);
  }
}

std::shared_ptr<Orvane::OVMenu> apPopupMenu::BuildSubMenu() {
  builtMenu_ = std::make_shared<Orvane::OVMenu>();
  FillContextualMenu(builtMenu_.get());
  return builtMenu_;
}

// Searches depth first. An item with a sub-menu is searched through but never returned itself, and
// when two leaves share a command the first in entry order wins. Id 5008 finds the leaf with
// command 7.
const apPopupMenuItem* apPopupMenu::FindLeafById(uint32_t itemId) const {
  for (const apPopupMenuItem* entry : entries_) {
    if (!entry) continue;
    if (entry->GetSubMenu()) {
      if (const apPopupMenuItem* found = entry->GetSubMenu()->FindLeafById(itemId)) return found;
    } else if (static_cast<uint32_t>(kItemIdBase + entry->GetCommand()) == itemId) {
      return entry;
    }
  }
  return nullptr;
}

namespace {
// Hears which item of a shown menu the platform reports as chosen.
class ChoiceListener : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == Orvane::kOVMenuItemSelectedMessage && message.GetData())
      chosen = *static_cast<const uint32_t*>(message.GetData());
  }
  // Stays 0 when no selection message arrives, which Show takes as no choice.
  uint32_t chosen = 0;
};
}  // namespace

int32_t apPopupMenu::Show(Orvane::OVControl* control, const Orvane::OVPoint* point) {
  builtContextualMenu_ = std::make_shared<Orvane::OVContextualMenu>();
  FillContextualMenu(builtContextualMenu_.get());
  if (!control) return 0;
  Orvane::OVPoint where;
  if (point) {
    where = *point;
  } else {
    where = Orvane::OVPointGlobalToLocal(
        control, Orvane::OVEventManager::Instance()->GetGlobalMousePosition());
  }
  ChoiceListener listener;
  listener.ListenTo(builtContextualMenu_.get());
  uint32_t chosen = 0;
  // The choice is read as soon as the framework's Show returns, so the selection message has to
  // arrive during that call.
  if (builtContextualMenu_->Show(control, where)) chosen = listener.chosen;
  listener.StopListeningTo(builtContextualMenu_.get());
  const apPopupMenuItem* item = chosen ? FindLeafById(chosen) : nullptr;
  // An id without a leaf and a disabled leaf both end here. The negative answer keeps them apart
  // from an item whose command is 0.
  if (!item || !item->IsEnabled()) return -kItemIdBase;
  return item->GetCommand();
}
