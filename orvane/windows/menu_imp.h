// Platform interfaces behind menus, the menu bar and the menu manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvane/graphics/point.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVMenu;
class OVMenuBar;
class OVMenuItem;
class OVMenuManager;
class OVControl;
class OVWindow;
}  // namespace Orvane

namespace Orvane::details {

// The platform half of a menu. Where a method answers bool, false means the platform refused, and
// the menu tests expect a refused item not to be stored.
class OVMenuImp : public OVObject {
 public:
  OVMenuImp() = default;
  explicit OVMenuImp(OVMenu* owner) : owner_(owner) {}
  ~OVMenuImp() override = default;

  virtual void SetupNativeMenu() {}
  virtual void* GetNativeMenu() = 0;
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  virtual void DimMenuItems() = 0;
  virtual void SetTitle(const std::string& text) = 0;
  virtual bool AppendAMenuItem(const OVMenuItem& item) = 0;
  // The index is passed on as the caller gave it: inserting at 7 in a menu of three items still
  // arrives here as 7.
  virtual bool InsertAMenuItem(const OVMenuItem& item, uint32_t index) = 0;
  // Positions count from one, so deleting B from A, B, C arrives as 2.
  virtual bool DeleteAMenuItem(uint32_t index) = 0;
  virtual void DeleteAllMenuItems() = 0;
  virtual bool AppendMenuItems(const std::vector<OVMenuItem>& items) = 0;
  virtual bool InsertMenuItems(const std::vector<OVMenuItem>& items, uint32_t index) = 0;
  virtual bool AddSubMenu(const OVMenuItem& item, uint32_t index) = 0;
  // The value that arrives here and in the next methods is the item's one-based position, despite
  // the parameter's name. The menu tests see "Enable 2" for a second item whose own id is above
  // 10000.
  virtual void EnableMenuItem(uint32_t id) = 0;
  virtual void DisableMenuItem(uint32_t id) = 0;
  virtual void CheckMenuItem(uint32_t id) = 0;
  virtual void UncheckMenuItem(uint32_t id) = 0;
  virtual void SetMenuItemText(uint32_t id, const std::string& text) = 0;
  virtual bool GetPlatformKeyForShortcut(std::string& text) = 0;
  // Not pure, so a platform menu that cannot pop up inherits the refusal.
  virtual bool Show(OVControl* control, const OVPoint& point) { return false; }
  virtual OVMenu* GetAbstraction() { return owner_; }
  virtual void CreateNativeMenu() = 0;

 private:
  // Not owned, and null after default construction, in which case GetAbstraction answers null too.
  OVMenu* owner_ = nullptr;
};

class OVMenuBarImp : public OVObject {
 public:
  OVMenuBarImp() = default;
  explicit OVMenuBarImp(OVMenuBar* owner) : owner_(owner) {}
  ~OVMenuBarImp() override = default;

  // Called by the OVMenuBar constructor once it holds this object; a platform with nothing to
  // prepare keeps the empty body.
  virtual void SetupNativeMenuBar() {}
  virtual bool AppendAMenu(OVMenu* menu) = 0;
  virtual bool InsertAMenu(OVMenu* menu, uint32_t index) = 0;
  virtual bool RemoveAMenu(OVMenu* menu) = 0;
  virtual bool AddHelpMenu() = 0;
  virtual OVMenu* GetHelpMenu() = 0;
  virtual bool AddAboutMenuItem(const std::string& text) = 0;
  virtual bool AddPreferencesMenuItem(OVMenu* menu) = 0;
  virtual void* GetNativeMenuBar() = 0;
  virtual void CreateNativeMenuBar() = 0;

  OVMenuBar* GetOwner() const { return owner_; }

 protected:
  // A platform's own object for the bar (no Linux platform makes one).
  std::unique_ptr<OVObject> native_;

 private:
  // A plain pointer back to the bar, which owns this object through a unique_ptr and so outlives
  // it.
  OVMenuBar* owner_ = nullptr;
};

class OVMenuManagerImp : public OVMessenger {
 public:
  OVMenuManagerImp() = default;
  explicit OVMenuManagerImp(OVMenuManager* owner) : owner_(owner) {}
  ~OVMenuManagerImp() override = default;

  virtual std::shared_ptr<OVMenuBar> GetMenuBar(OVWindow* window) = 0;
  virtual bool SetMenuBar(OVWindow* window, const std::shared_ptr<OVMenuBar>& menuBar) = 0;

  OVMenuManager* GetOwner() const { return owner_; }

 private:
  OVMenuManager* owner_ = nullptr;
};

}  // namespace Orvane::details
