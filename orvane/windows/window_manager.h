// The window manager singleton: the lists of windows, main windows and floating windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvane/core/singleton.h"
#include "orvane/windows/window_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVMainWindow;
class OVWindow;

// Holds no ownership of the windows.
class OVWindowManager : public OVMessenger, public OVSingleton<OVWindowManager> {
 public:
  OVWindowManager();
  ~OVWindowManager() override;

  // Ignores null; a floating window (type 4) also joins the floating list.
  virtual void AddWindow(OVWindow* window);
  // Ignores null; main windows never join the floating list.
  virtual void AddMainWindow(OVWindow* mainWindow);
  virtual void RemoveWindow(OVWindow* window);
  virtual void RemoveMainWindow(OVWindow* mainWindow);
  virtual uint32_t GetNumWindows() const;
  virtual OVWindow* GetWindow(uint32_t index) const;
  // The first main window, null when there is none.
  virtual OVWindow* GetBaseMainWindow() const;
  virtual uint32_t GetNumFloatingWindows() const;
  virtual OVWindow* GetFloatingWindow(uint32_t index) const;
  virtual void SetDefaultWindowTitlebarIcon(const std::string& name);
  // Deletes every listed window once, in list order; the lists end empty.
  virtual void DestroyAllWindows();
  // The main window's overloads: its own list instead of the floating one.
  void AddWindow(OVMainWindow* mainWindow);
  void RemoveWindow(OVMainWindow* mainWindow);
  // A destroyed window leaves all three lists.
  void ForgetWindow(OVWindow* window);

  // Hides every floating window when they were shown, else shows them, in list order.
  void ToggleFloatingWindows();
  bool AreFloatingWindowsShown() const { return floatingWindowsShown_; }

 private:
  std::unique_ptr<details::OVWindowManagerImp> imp_;
  std::vector<OVWindow*> windows_;
  std::vector<OVWindow*> mainWindows_;
  std::vector<OVWindow*> floatingWindows_;
  bool floatingWindowsShown_ = true;
};

}  // namespace Orvane
