// The tool bar's forwarding to its pane.
#include "orvane/windows/tool_bar.h"

#include <new>

#include "orvane/controls/pane.h"
#include "orvane/windows/window.h"

namespace Orvane {

// The work sits in CreatePane so that a derived class can start from the default constructor and
// make its pane later.
OVToolBar::OVToolBar(const OVRect& bounds, OVWindow& mainWindow) { CreatePane(bounds, mainWindow); }

void OVToolBar::CreatePane(const OVRect& bounds, OVWindow& mainWindow) {
  pane_ = new (std::nothrow) OVPane(bounds, mainWindow, 0);
}

void OVToolBar::Show() {
  if (IsFloating())
    floatingWindow_->Show();
  else if (pane_)
    pane_->Show();
}

void OVToolBar::Hide() {
  if (IsFloating())
    floatingWindow_->Hide();
  else if (pane_)
    pane_->Hide();
}

void OVToolBar::MoveTo(int32_t x, int32_t y) {
  // The window takes 16-bit coordinates, so 70000 arrives as 70000 - 65536 = 4464; the pane gets
  // the full value.
  if (IsFloating())
    floatingWindow_->MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y), false);
  else if (pane_)
    pane_->MoveTo(x, y);
}

// Reads the pane even while the bar floats, so moving the floating window does not change the
// result.
void OVToolBar::GetBounds(OVRect& rect) {
  if (pane_) rect = pane_->GetBounds();
}

int32_t OVToolBar::GetWidth() { return pane_ ? pane_->GetWidth() : 0; }
int32_t OVToolBar::GetHeight() { return pane_ ? pane_->GetHeight() : 0; }

void OVToolBar::SetContainer(OVControl* container) {
  if (pane_) pane_->SetContainer(container);
}

void OVToolBar::AddToBar(OVControl* control) {
  // The bar keeps no list of its own; the container link is the only record.
  if (pane_ && control) control->SetContainer(pane_);
}

}  // namespace Orvane
