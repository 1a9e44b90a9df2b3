// The scroller's viewport.
#include "orvane/controls/scroller_pane.h"

#include "orvane/input/drag_drop_event.h"

namespace Orvane {

// Makes a pane that serves as a viewport: each constructor turns drag and drop on and declares the
// wheel handler, so the three ways of making one differ only in placement and focus.
OVScrollerPane::OVScrollerPane() {
  SetKindName("scrollerpane");
  DeclareMouseHandlers(kMouseWheelMovedHandler);
  EnableDragAndDrop(1);
}

OVScrollerPane::OVScrollerPane(OVWindow& window) : OVPane(window) {
  SetKindName("scrollerpane");
  DeclareMouseHandlers(kMouseWheelMovedHandler);
  EnableDragAndDrop(1);
}

OVScrollerPane::OVScrollerPane(const OVRect& bounds, OVWindow& window, unsigned char small)
    : OVPane(bounds, window, small) {
  SetKindName("scrollerpane");
  DeclareMouseHandlers(kMouseWheelMovedHandler);
  EnableDragAndDrop(1);
  SetAcceptsFocus(1);
}

void OVScrollerPane::DragEntered(OVDragDropEvent& event) {
  // The base runs while the event is still as it came, so a fresh event is not yet accepted when
  // the base decides on the highlight.
  OVPane::DragEntered(event);
  event.accept = true;
}

void OVScrollerPane::DragWithin(OVDragDropEvent& event) { OVPane::DragWithin(event); }
void OVScrollerPane::DragExited(OVDragDropEvent& event) { OVPane::DragExited(event); }

}  // namespace Orvane
