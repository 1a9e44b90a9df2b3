// OVMainWindow: the application's main window: a window that joins the window manager as its
// main window when created and holds the content pane the application builds its views in.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/window.h"

namespace Orvane {

class OVPane;

class OVMainWindow : public OVWindow {
 public:
  OVMainWindow(OVCommander* supervisor, int32_t windowType, uint32_t flags, const OVRect& bounds,
               const std::string& title);
  // Leaves the window manager; the content pane goes with the window's controls.
  ~OVMainWindow() override;

  // The first call makes the native window, joins the window manager as a main window and
  // makes the content pane over the whole content area; every call then runs Setup.
  void Create() override;

  // Null until Create.
  OVPane* GetContentPane() const { return contentPane_; }
  bool IsCreated() const { return created_; }

 protected:
  // For derived windows whose members must not be reached through the manager while they go:
  // leaves the window manager early (once).
  void LeaveWindowManager();

 private:
  OVPane* contentPane_ = nullptr;  // a control of the window
  bool created_ = false;
};

}  // namespace Orvane
