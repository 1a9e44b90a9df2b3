// OVMenuBar: the menu bar of a window (or the application's, without one).
#pragma once

#include <memory>
#include <string>

#include "orvane/windows/menu_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVMenu;
class OVWindow;

class OVMenuBar : public OVMessenger {
 public:
  OVMenuBar();
  explicit OVMenuBar(OVWindow* window);
  OVMenuBar(const OVMenuBar&) = delete;
  OVMenuBar& operator=(const OVMenuBar&) = delete;
  ~OVMenuBar() override;

  bool AppendAMenu(OVMenu* menu);
  bool InsertAMenu(OVMenu* menu, uint32_t position);
  bool RemoveAMenu(OVMenu* menu);
  bool AddHelpMenu();
  OVMenu* GetHelpMenu();
  // An empty text stands for the application's display name.
  bool AddAboutMenuItem(const std::string& text);
  bool AddPreferencesMenuItem(OVMenu* menu);

  OVWindow* GetWindow() const { return window_; }
  details::OVMenuBarImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVMenuBarImp> imp_;
  OVWindow* window_ = nullptr;  // not owned
};

}  // namespace Orvane
