// OVMainWindow: the application's main window: a status bar along its bottom edge, a tool-bar
// dock along each edge and the content pane in the space the docks leave.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/windows/window.h"

namespace Orvane {

class OVBottomToolBarDock;
class OVLeftToolBarDock;
class OVPane;
class OVRightToolBarDock;
class OVStatusBar;
class OVToolBar;
class OVTopToolBarDock;

// Where DockToolBar puts a bar.
enum OVDockLocation : int32_t {
  kOVDockTop = 1,
  kOVDockRight = 2,
  kOVDockBottom = 3,
  kOVDockLeft = 4,
};

class OVMainWindow : public OVWindow {
 public:
  OVMainWindow();
  OVMainWindow(OVCommander* commander, const std::string& descriptionFile,
               const std::string& windowName);
  OVMainWindow(OVCommander* commander, OVWindowType type, uint32_t flags, const OVRect& bounds,
               const std::string& title);
  // The status bar, docks and content pane go with the window's controls.
  ~OVMainWindow() override = default;

  // The native window, the manager's main window, the status bar, the docks and the pane,
  // then Setup; no description, no tab-loop suspension, no message 13.
  void Create() override;
  // The application quits.
  void Closing() override;
  // Asks CanYouClose only while the application is not quitting.
  void HandleClose() override;
  // The control goes into the content pane once there is one.
  void BecomeContainer(OVControl* control) override;

  virtual OVStatusBar* GetStatusBar() const { return statusBar_; }
  virtual OVPane* GetContentPane() const { return contentPane_; }
  // Nothing for another location, a null bar or a dock not yet made.
  virtual void DockToolBar(OVToolBar* toolBar, OVDockLocation location);
  // The six controls forgotten (they are the window's).
  virtual void SetupData();

  OVTopToolBarDock* GetTopDock() const { return topDock_; }
  OVLeftToolBarDock* GetLeftDock() const { return leftDock_; }
  OVBottomToolBarDock* GetBottomDock() const { return bottomDock_; }
  OVRightToolBarDock* GetRightDock() const { return rightDock_; }

 protected:
  // For derived windows whose members must not be reached through the manager while they go:
  // leaves the window manager early.
  void LeaveWindowManager();

 private:
  // Makes this window the application's main window: the application finds it through the
  // window manager once it is created.
  void SetupApplication() {}
  void CreateStatusBar();
  void CreateDocksAndPane();

  // Controls of the window, not owned.
  OVStatusBar* statusBar_ = nullptr;
  OVTopToolBarDock* topDock_ = nullptr;
  OVLeftToolBarDock* leftDock_ = nullptr;
  OVBottomToolBarDock* bottomDock_ = nullptr;
  OVRightToolBarDock* rightDock_ = nullptr;
  OVPane* contentPane_ = nullptr;
};

}  // namespace Orvane
