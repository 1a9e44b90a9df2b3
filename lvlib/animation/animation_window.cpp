// The separate animation window.
#include "lvlib/animation/animation_window.h"

#include "lvlib/animation/animation_pane.h"
#include "orvane/windows/menu_manager.h"

// Hosts one animation pane that fills the window and passes editor state and live update through
// to it. The pane exists only once Setup has run: until then the getters give 0 and true, and the
// setters drop their value. So a layout can be applied only after the window has been created.
apAnimationWindow::apAnimationWindow(Orvane::OVCommander* commander, Orvane::OVWindowType type,
                                     uint32_t flags, const Orvane::OVRect& bounds,
                                     const std::string& title)
    : OVWindow(commander, type, flags, bounds, title, nullptr) {}

apAnimationWindow::~apAnimationWindow() {
  if (windowMenu_) Orvane::OVMenuManager::Instance()->ForgetWindowMenu(windowMenu_);
  pane_ = nullptr;
}

void apAnimationWindow::Setup() {
  Orvane::OVRect content;
  GetContentBounds(content);
  const int width = content.right - content.left;
  const int height = content.bottom - content.top;
  const char ownWindow = 1;
  // The rectangle takes bottom before right, hence height before width: a content of 100, 100,
  // 400, 740 gives a pane of 0, 0, 300, 640.
  pane_ = new apAnimationPane(Orvane::OVRect{0, 0, height, width}, this, &ownWindow);
  pane_->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  pane_->BindToOwningWindow(Orvane::kOVEdgeBottom, Orvane::kOVEdgeBottom);
  pane_->Show();
  Orvane::OVMenuManager::Instance()->AddWindowToWindowMenu(this);
}

bool apAnimationWindow::HandleKeyEvent(Orvane::OVKeyEvent&) { return false; }

int apAnimationWindow::GetEditorState() const { return pane_ ? pane_->GetEditorState() : 0; }

void apAnimationWindow::SetEditorState(const int& state) {
  if (pane_) pane_->SetEditorState(state);
}

bool apAnimationWindow::GetLiveUpdate() const { return pane_ ? pane_->GetLiveUpdate() : true; }

void apAnimationWindow::SetLiveUpdate(const unsigned char& on) {
  if (pane_) pane_->SetLiveUpdate(on);
}
