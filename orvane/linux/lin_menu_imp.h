// Inert Linux menus, menu bars and menu manager: every item is refused, so menus stay empty.
#pragma once

#include "orvane/windows/menu_imp.h"

namespace Orvane::details {

// Adding answers false and stores nothing, so deleting or changing an item has nothing to act on.
// Code that builds a menu must not take false as a reason to stop the program.
class OVLinMenuImp : public OVMenuImp {
 public:
  OVLinMenuImp() = default;
  explicit OVLinMenuImp(OVMenu* owner) : OVMenuImp(owner) {}

  void SetupNativeMenu() override {}
  void* GetNativeMenu() override { return nullptr; }
  void Enable() override {}
  void Disable() override {}
  void DimMenuItems() override {}
  void SetTitle(const std::string&) override {}
  bool AppendAMenuItem(const OVMenuItem&) override { return false; }
  bool InsertAMenuItem(const OVMenuItem&, uint32_t) override { return false; }
  bool DeleteAMenuItem(uint32_t) override { return false; }
  void DeleteAllMenuItems() override {}
  bool AppendMenuItems(const std::vector<OVMenuItem>&) override { return false; }
  bool InsertMenuItems(const std::vector<OVMenuItem>&, uint32_t) override { return false; }
  bool AddSubMenu(const OVMenuItem&, uint32_t) override { return false; }
  void EnableMenuItem(uint32_t) override {}
  void DisableMenuItem(uint32_t) override {}
  void CheckMenuItem(uint32_t) override {}
  void UncheckMenuItem(uint32_t) override {}
  void SetMenuItemText(uint32_t, const std::string&) override {}
  // The text is left as the caller passed it.
  bool GetPlatformKeyForShortcut(std::string&) override { return false; }
  // Returns at once without waiting for a choice.
  bool Show(OVControl*, const OVPoint&) override { return false; }
  void CreateNativeMenu() override {}
};

// Inherits both constructors and behaves like OVLinMenuImp; the separate type sets contextual
// menus apart from ordinary ones.
class OVLinContextualMenuImp : public OVLinMenuImp {
 public:
  using OVLinMenuImp::OVLinMenuImp;
};

// The pointers handed to the bar are not kept, so the lifetime of a menu stays entirely with the
// caller.
class OVLinMenuBarImp : public OVMenuBarImp {
 public:
  OVLinMenuBarImp() = default;
  explicit OVLinMenuBarImp(OVMenuBar* owner) : OVMenuBarImp(owner) {}
  void SetupNativeMenuBar() override {}
  bool AppendAMenu(OVMenu*) override { return false; }
  bool InsertAMenu(OVMenu*, uint32_t) override { return false; }
  bool RemoveAMenu(OVMenu*) override { return false; }
  bool AddHelpMenu() override { return false; }
  // Null agrees with AddHelpMenu, which refuses to make one; callers have to check before using
  // it.
  OVMenu* GetHelpMenu() override { return nullptr; }
  bool AddAboutMenuItem(const std::string&) override { return false; }
  bool AddPreferencesMenuItem(OVMenu*) override { return false; }
  void* GetNativeMenuBar() override { return nullptr; }
  void CreateNativeMenuBar() override {}
};

// Keeps no bar for a window: SetMenuBar takes no share in the pointer it is given, and GetMenuBar
// returns an empty one even after that call.
class OVLinMenuManagerImp : public OVMenuManagerImp {
 public:
  OVLinMenuManagerImp() = default;
  explicit OVLinMenuManagerImp(OVMenuManager* owner) : OVMenuManagerImp(owner) {}
  std::shared_ptr<OVMenuBar> GetMenuBar(OVWindow*) override { return {}; }
  bool SetMenuBar(OVWindow*, const std::shared_ptr<OVMenuBar>&) override { return false; }
};

}  // namespace Orvane::details
