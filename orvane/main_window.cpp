// The main window.
#include "orvane/main_window.h"

#include "orvane/binding_manager.h"
#include "orvane/pane.h"
#include "orvane/window_manager.h"

namespace Orvane {

// Makes the native window and the content pane once and keeps created_ in step with membership in
// the window manager. Create sets the flag after joining and LeaveWindowManager clears it, so the
// destructor does nothing more for a window that left early.
OVMainWindow::OVMainWindow(OVCommander* supervisor, int32_t windowType, uint32_t flags,
                           const OVRect& bounds, const std::string& title)
    : OVWindow(supervisor, windowType, flags, bounds, title, nullptr) {}

OVMainWindow::~OVMainWindow() { LeaveWindowManager(); }

void OVMainWindow::LeaveWindowManager() {
  if (!created_) return;
  OVWindowManager::Instance()->RemoveMainWindow(this);
  created_ = false;
}

void OVMainWindow::Create() {
  if (!created_) {
    CreateNativeWindow();
    OVWindowManager::Instance()->AddMainWindow(this);
    created_ = true;
    OVRect content;
    OVRectSetXYWidthHeight(content, 0, 0, GetContentWidth(), GetContentHeight());
    contentPane_ = new OVPane(content, *this, 0);
    // Each pane edge is tied to the same edge of the window.
    for (OVBindingEdge edge : {kOVEdgeTop, kOVEdgeLeft, kOVEdgeBottom, kOVEdgeRight})
      contentPane_->BindToOwningWindow(edge, edge);
  }
  Setup();
}

}  // namespace Orvane
