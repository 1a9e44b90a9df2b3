// The tool-bar docks: docking, the top dock's rows and its height.
#include "orvane/windows/tool_bar_dock.h"

#include <algorithm>

#include "orvane/core/message_ids.h"
#include "orvane/windows/tool_bar.h"

namespace Orvane {

OVToolBarDock::OVToolBarDock() { ListenTo(this); }

OVToolBarDock::OVToolBarDock(const OVRect& bounds, OVWindow& window) : OVPane(bounds, window, 0) {
  SetKindName("toolbardock");
  ListenTo(this);
}

OVToolBarDock::~OVToolBarDock() = default;

void OVToolBarDock::Dock(OVToolBar* toolBar) {
  if (!toolBar) return;
  toolBar->SetContainer(this);
  docked_.push_back({toolBar, 1});
  Reflow();
  Expand();
}

void OVToolBarDock::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  if (sender == this && message.GetMessageID() == kOVBoundsChangedMessage) {
    Reflow();
    Expand();
    return;
  }
  // The docks hold the bindings of the docks and pane beside them: a destroyed one must still
  // drop its bindings, or a later resize would move a freed control.
  if (message.GetMessageID() == kOVControlDestroyedMessage)
    OVControl::ReceiveAMessage(sender, message);
}

OVTopToolBarDock::OVTopToolBarDock(const OVRect& bounds, OVWindow& window)
    : OVToolBarDock(bounds, window) {
  SetKindName("topToolBarDock");
}

void OVTopToolBarDock::Reflow() {
  std::vector<details::OVDockedToolBar>& bars = DockedToolBars();
  if (bars.empty()) return;
  const int32_t dockWidth = GetWidth();
  int32_t row = 1;
  int32_t rowTop = 0;
  int32_t x = 0;
  int32_t rowHeight = 0;
  for (details::OVDockedToolBar& bar : bars) {
    const int32_t w = bar.toolBar->GetWidth();
    const int32_t h = bar.toolBar->GetHeight();
    if (w > dockWidth) {
      // Wider than the whole dock: it closes its row.
      bar.toolBar->MoveTo(x, rowTop);
      bar.row = row;
      rowTop += std::max(rowHeight, h);
      ++row;
      x = 0;
      rowHeight = 0;
    } else if (x + w > dockWidth) {
      rowTop += rowHeight;
      ++row;
      bar.toolBar->MoveTo(0, rowTop);
      bar.row = row;
      x = w;
      rowHeight = h;
    } else {
      bar.toolBar->MoveTo(x, rowTop);
      bar.row = row;
      x += w;
      rowHeight = std::max(rowHeight, h);
    }
  }
}

void OVTopToolBarDock::Expand() {
  const std::vector<details::OVDockedToolBar>& bars = DockedToolBars();
  if (bars.empty()) {
    if (GetHeight() != 0) SetHeight(0);
    return;
  }
  int32_t total = 0;
  size_t i = 0;
  while (i < bars.size()) {
    const int32_t row = bars[i].row;
    int32_t tallest = 0;
    for (; i < bars.size() && bars[i].row == row; ++i)
      tallest = std::max(tallest, bars[i].toolBar->GetHeight());
    total += tallest;
  }
  // SetHeight sends the bounds change this dock hears: it lays out again and finds the height.
  if (total != GetHeight()) SetHeight(total);
}

OVBottomToolBarDock::OVBottomToolBarDock(const OVRect& bounds, OVWindow& window)
    : OVToolBarDock(bounds, window) {
  SetKindName("bottomToolBarDock");
}

OVLeftToolBarDock::OVLeftToolBarDock(const OVRect& bounds, OVWindow& window)
    : OVToolBarDock(bounds, window) {
  SetKindName("leftToolBarDock");
}

OVRightToolBarDock::OVRightToolBarDock(const OVRect& bounds, OVWindow& window)
    : OVToolBarDock(bounds, window) {
  SetKindName("rightToolBarDock");
}

}  // namespace Orvane
