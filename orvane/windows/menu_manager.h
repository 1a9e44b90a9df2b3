// The menu manager singleton: knows every menu, routes a chosen item to the menu that holds it,
// lets the command chain enable items before a menu shows, and keeps the window menus.
#pragma once

#include <memory>
#include <vector>

#include "orvane/core/commander.h"
#include "orvane/core/singleton.h"
#include "orvane/windows/menu_imp.h"
#include "orvane/windows/menu_item.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVMenu;
class OVMenuBar;
class OVWindow;
class OVWindowMenu;

class OVMenuManager : public OVMessenger, public OVSingleton<OVMenuManager> {
 public:
  OVMenuManager();
  OVMenuManager(const OVMenuManager&) = delete;
  OVMenuManager& operator=(const OVMenuManager&) = delete;
  ~OVMenuManager() override;

  // Null is ignored; duplicates are kept, and RemoveMenu drops every occurrence.
  virtual void AddMenu(OVMenu* menu);
  virtual void RemoveMenu(OVMenu* menu);
  // The user chose an item: the first menu, in registration order, that fires it.
  virtual void HandleCommand(uint32_t itemId);
  virtual bool GetCommandFromID(uint32_t itemId, OVCommand& command);
  virtual void EnableMenuItemsForCommand(const OVCommand& command);
  virtual void DisableMenuItemsForCommand(const OVCommand& command);
  // Before a menu shows: its plain items are disabled, then the chain, the window menus and
  // the undo manager enable what they serve.
  virtual void ProcessEnableMenuItems(OVMenu* menu);
  // Appends the eight standard Edit items.
  virtual void GetStandardEditMenuItems(std::vector<OVMenuItem>& items);

  std::shared_ptr<OVMenuBar> GetMenuBar(OVWindow* window);
  bool SetMenuBar(OVWindow* window, const std::shared_ptr<OVMenuBar>& menuBar);
  std::shared_ptr<OVMenuBar> PrivateGetWindowMenuBar(OVWindow* window);
  void PrivateSetWindowMenuBar(OVWindow* window, const std::shared_ptr<OVMenuBar>& menuBar);

  // A new window menu titled "Window"; the manager keeps a reference until ForgetWindowMenu.
  std::shared_ptr<OVWindowMenu> GetNewWindowMenu();
  void ForgetWindowMenu(const std::shared_ptr<OVWindowMenu>& windowMenu);
  void AddWindowToWindowMenu(OVWindow* window);
  void RemoveWindowFromWindowMenu(OVWindow* window);
  void EnableWindowMenuItems();

  const std::vector<OVMenu*>& GetMenus() const { return menus_; }
  details::OVMenuManagerImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVMenuManagerImp> imp_;
  std::vector<OVMenu*> menus_;  // not owned, in registration order
  std::vector<std::shared_ptr<OVWindowMenu>> windowMenus_;
};

}  // namespace Orvane
