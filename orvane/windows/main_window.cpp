// The main window: its creation, closing and the docks' layout.
#include "orvane/windows/main_window.h"

#include <new>

#include "orvane/controls/binding_manager.h"
#include "orvane/controls/pane.h"
#include "orvane/core/application.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/status_bar.h"
#include "orvane/windows/tool_bar_dock.h"
#include "orvane/windows/window_manager.h"

namespace Orvane {

namespace {
constexpr int32_t kStatusBarHeightMetric = -9981;
constexpr int32_t kDefaultStatusBarHeight = 25;

// Both CreateStatusBar and CreateDocksAndPane read the height here. They must get the same value,
// or the side docks and pane would not end where the status bar begins.
int32_t StatusBarHeight() {
  return OVMetrics::Instance()->GetMetric(kStatusBarHeightMetric, kDefaultStatusBarHeight);
}

// Takes top before left but width before height. For example, (275, 0, 400, 25) gives top 275,
// left 0, bottom 300, right 400.
OVRect WidthHeight(int32_t top, int32_t left, int32_t width, int32_t height) {
  OVRect rect;
  OVRectSetWidthHeight(rect, top, left, width, height);
  return rect;
}
}  // namespace

OVMainWindow::OVMainWindow() {
  SetupData();
  SetupApplication();
}

OVMainWindow::OVMainWindow(OVCommander* commander, const std::string& descriptionFile,
                           const std::string& windowName)
    : OVWindow(commander, descriptionFile, windowName, nullptr) {
  SetupData();
  SetupApplication();
}

OVMainWindow::OVMainWindow(OVCommander* commander, OVWindowType type, uint32_t flags,
                           const OVRect& bounds, const std::string& title)
    : OVWindow(commander, type, flags, bounds, title, nullptr) {
  SetupData();
  SetupApplication();
}

// Only clears pointers and deletes nothing. The constructors call it, and a virtual call there
// stops at this class, so a derived override does not run at that point.
void OVMainWindow::SetupData() {
  statusBar_ = nullptr;
  topDock_ = nullptr;
  leftDock_ = nullptr;
  bottomDock_ = nullptr;
  rightDock_ = nullptr;
  contentPane_ = nullptr;
}

void OVMainWindow::LeaveWindowManager() { OVWindowManager::Instance()->ForgetWindow(this); }

// The status bar comes before the docks because the bottom dock is bound to it. Setup is last so
// that an override can already use all six controls.
void OVMainWindow::Create() {
  CreateNativeWindow(nullptr);
  OVWindowManager::Instance()->AddWindow(this);
  CreateStatusBar();
  CreateDocksAndPane();
  Setup();
}

void OVMainWindow::CreateStatusBar() {
  const int32_t h = StatusBarHeight();
  const OVRect c = GetContentBounds();
  // The top comes from the content's height, not its bottom coordinate: with a content of 300 by
  // 400 and a height of 25, the bar starts at 275 and is 400 wide.
  statusBar_ = new (std::nothrow)
      OVStatusBar(WidthHeight((c.bottom - c.top) - h, 0, c.right - c.left, h), *this, 0);
  if (!statusBar_) return;
  // The right edge follows the window's, so the bar stretches sideways. The vertical binding moves
  // the bar with the bottom edge and keeps its height.
  statusBar_->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
  statusBar_->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
}

void OVMainWindow::CreateDocksAndPane() {
  const int32_t h = StatusBarHeight();
  // Both sizes are narrowed to 16 bits, so they have to stay within 32767.
  const auto w = static_cast<int16_t>(GetContentWidth());
  const auto height = static_cast<int16_t>(GetContentHeight() - h);
  // Each dock starts with no thickness, lying along its edge, and takes up room only once it
  // grows.
  topDock_ = new (std::nothrow) OVTopToolBarDock(WidthHeight(0, 0, w, 0), *this);
  if (topDock_) topDock_->SetContainer(this);
  leftDock_ = new (std::nothrow) OVLeftToolBarDock(WidthHeight(0, 0, 0, height), *this);
  if (leftDock_) leftDock_->SetContainer(this);
  bottomDock_ = new (std::nothrow) OVBottomToolBarDock(WidthHeight(height, 0, w, 0), *this);
  if (bottomDock_) bottomDock_->SetContainer(this);
  rightDock_ = new (std::nothrow) OVRightToolBarDock(WidthHeight(0, w, 0, height), *this);
  if (rightDock_) rightDock_->SetContainer(this);
  // Made after the docks: once contentPane_ is set, BecomeContainer sends other controls into the
  // pane, and the docks belong directly to the window.
  contentPane_ = new (std::nothrow) OVPane(WidthHeight(0, 0, w, height), *this, 0);
  if (contentPane_) contentPane_->SetContainer(this);

  // Binding waits until all the controls have been made, because the side docks refer to the
  // bottom dock, which is created after the left one.
  if (topDock_) topDock_->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
  if (leftDock_) {
    leftDock_->Bind(kOVEdgeTop, topDock_, kOVEdgeBottom);
    leftDock_->Bind(kOVEdgeBottom, bottomDock_, kOVEdgeTop);
  }
  if (bottomDock_) {
    bottomDock_->Bind(kOVEdgeVertical, statusBar_, kOVEdgeTop);
    bottomDock_->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
  }
  if (rightDock_) {
    rightDock_->Bind(kOVEdgeTop, topDock_, kOVEdgeBottom);
    rightDock_->Bind(kOVEdgeBottom, bottomDock_, kOVEdgeTop);
    rightDock_->BindToOwningWindow(kOVEdgeHorizontal, kOVEdgeRight);
  }
  // Each pane edge follows the inner edge of the neighbouring dock. A top dock that grows to 20
  // moves the pane's top to 20 and leaves its bottom where it was.
  if (contentPane_) {
    contentPane_->Bind(kOVEdgeTop, topDock_, kOVEdgeBottom);
    contentPane_->Bind(kOVEdgeLeft, leftDock_, kOVEdgeRight);
    contentPane_->Bind(kOVEdgeBottom, bottomDock_, kOVEdgeTop);
    contentPane_->Bind(kOVEdgeRight, rightDock_, kOVEdgeLeft);
  }
}

void OVMainWindow::Closing() { OVApplication::Instance()->Quit(); }

void OVMainWindow::HandleClose() {
  if (!OVApplication::Instance()->IsQuitting() && !CanYouClose()) return;
  // Marked before Closing, so whatever Quit reaches can already see that this window is closing.
  if (details::OVWindowImp* imp = GetImplementation()) imp->closing = 1;
  Closing();
  // Has to stay the last step: it can delete this window, so no member may be touched afterwards.
  FinishClose(true);
}

// A null control is ignored once the pane exists. The pane itself is let through to the base
// class, since it cannot be its own container.
void OVMainWindow::BecomeContainer(OVControl* control) {
  // Until the pane exists (the docks and the pane itself), the window holds the control.
  if (contentPane_ && control != contentPane_) {
    if (control) control->SetContainer(contentPane_);
    return;
  }
  OVWindow::BecomeContainer(control);
}

void OVMainWindow::DockToolBar(OVToolBar* toolBar, OVDockLocation location) {
  if (!toolBar) return;
  OVToolBarDock* dock = nullptr;
  // There is no default case: a value outside the four locations leaves dock null, and the bar
  // stays undocked.
  switch (location) {
    case kOVDockTop:
      dock = topDock_;
      break;
    case kOVDockRight:
      dock = rightDock_;
      break;
    case kOVDockBottom:
      dock = bottomDock_;
      break;
    case kOVDockLeft:
      dock = leftDock_;
      break;
  }
  if (dock) dock->Dock(toolBar);
}

}  // namespace Orvane
