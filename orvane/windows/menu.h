// OVMenu: a list of menu items mirrored into the platform's menu, which must accept each item
// before the menu keeps it. Positions are 1-based; 0 means not found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvane/core/commander.h"
#include "orvane/undo/undo_manager.h"
#include "orvane/windows/menu_imp.h"
#include "orvane/windows/menu_item.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVKeyEvent;

class OVMenu : public OVMessenger, public OVEditMenuTarget {
 public:
  OVMenu();
  // The signature is not kept.
  explicit OVMenu(const OVSignature& signature);
  OVMenu(const OVMenu&) = delete;
  OVMenu& operator=(const OVMenu&) = delete;
  ~OVMenu() override;

  // Sends kOVPrepareMenuMessage before the menu shows.
  virtual void PrepareMenu();
  // Fires the command of the own item with that id; true whenever the item exists.
  virtual bool FireCommand(uint32_t itemId);
  // Sends kOVMenuItemSelectedMessage with a pointer to the id.
  virtual void HandleMenuItemSelected(uint32_t itemId);
  virtual void SetEventShortcut(const OVMenuItem& item);
  virtual bool SetupKeyEventFromShortcut(const OVMenuItem& item, OVKeyEvent& keyEvent);
  // Replaces the platform object (deleting the old one first) with the factory's menu.
  virtual void CreateImplementation();

  uint32_t CountMenuItems() const { return static_cast<uint32_t>(items_.size()); }
  std::string GetTitle() const { return title_; }
  void SetTitle(const std::string& title);
  void Enable();
  void Disable();
  void DimMenuItems();

  bool AppendAMenuItem(const OVMenuItem& item);
  // False for an empty list; stops at the first refusal.
  bool AppendMenuItems(const std::vector<OVMenuItem>& items);
  // 0 puts the item first, 1 to n - 1 after the item at that position, n or more appends.
  bool InsertAMenuItem(const OVMenuItem& item, uint32_t position);
  // Not supported: always false, nothing changes.
  bool InsertMenuItems(const std::vector<OVMenuItem>& items, uint32_t position);
  bool AppendASeparator();

  bool DeleteAMenuItem(uint32_t position);
  bool DeleteAMenuItem(const OVCommand& command);
  void DeleteAllMenuItems();

  // Own items only.
  uint32_t FindIndexFromID(uint32_t itemId) const;
  uint32_t FindIndexFromCommand(const OVCommand& command) const;
  uint32_t FindIDFromIndex(uint32_t position) const;
  OVCommand FindCommandFromIndex(uint32_t position) const;
  // Items carrying a sub-menu are matched only through their sub-menu.
  OVCommand FindCommandFromID(uint32_t itemId, bool searchSubMenus) const;
  uint32_t FindIDFromCommand(const OVCommand& command, bool searchSubMenus) const;

  void EnableMenuItem(uint32_t itemId, bool searchSubMenus);
  void EnableMenuItem(const OVCommand& command, bool searchSubMenus);
  void DisableMenuItem(uint32_t itemId, bool searchSubMenus);
  void DisableMenuItem(const OVCommand& command, bool searchSubMenus);
  void CheckMenuItem(uint32_t itemId, bool searchSubMenus);
  void CheckMenuItem(const OVCommand& command, bool searchSubMenus);
  void UncheckMenuItem(uint32_t itemId, bool searchSubMenus);
  void UncheckMenuItem(const OVCommand& command, bool searchSubMenus);
  bool IsMenuItemChecked(uint32_t itemId, bool searchSubMenus) const;
  bool IsMenuItemChecked(const OVCommand& command, bool searchSubMenus) const;
  void SetMenuItemText(uint32_t itemId, const std::string& text, bool searchSubMenus);
  void SetMenuItemText(const OVCommand& command, const std::string& text, bool searchSubMenus);

  // The flag is not used.
  void EnableAllMenuItems(bool flag);
  void DisableAllMenuItems(bool flag);
  bool CopyMenuItem(uint32_t itemId, OVMenuItem& item) const;
  // Before the chain enables what it serves: every plain item of a non-contextual menu is
  // disabled.
  void DisableMenuItemsForEnableItemProcessing();
  void ClearSubMenuParents();
  void Dump() const;

  OVMenu* GetParent() const { return parent_; }
  void SetParent(OVMenu* parent) { parent_ = parent; }
  bool IsContextual() const { return contextual_ != 0; }
  // A menu panel button's menu: the disabling before an enable-items pass skips it.
  void MarkAsButtonMenu() { buttonMenu_ = 1; }
  bool IsButtonMenu() const { return buttonMenu_ != 0; }
  details::OVMenuImp* GetImplementation() const { return imp_.get(); }

  // The undo manager's view of an Edit menu: the menu sends the messages itself.
  OVMessenger* GetEditMenuMessenger() override { return this; }
  void UpdateCommandItem(const OVCommand& command, bool enabled, const std::string& text) override;

 protected:
  void SetImplementation(details::OVMenuImp* imp) { imp_.reset(imp); }
  void SetContextual(bool contextual) { contextual_ = contextual ? 1 : 0; }
  std::vector<OVMenuItem>& Items() { return items_; }

 private:
  enum class Change { kEnable, kDisable, kCheck, kUncheck, kText };
  // The shared steps of the changes: sub-menus first, then the first own match, then the
  // platform at that item's position.
  void ChangeItem(uint32_t itemId, Change change, const std::string& text, bool searchSubMenus);
  void ChangeItem(const OVCommand& command, Change change, const std::string& text,
                  bool searchSubMenus);
  void ApplyChange(OVMenuItem& item, uint32_t position, Change change, const std::string& text);

  std::unique_ptr<details::OVMenuImp> imp_;
  OVMenu* parent_ = nullptr;  // not owned
  std::vector<OVMenuItem> items_;
  uint8_t contextual_ = 0;
  uint8_t buttonMenu_ = 0;
  std::string title_;
};

}  // namespace Orvane
