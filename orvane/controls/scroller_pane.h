// OVScrollerPane: a scroller's viewport; it accepts every drag that enters it.
#pragma once

#include "orvane/controls/pane.h"

namespace Orvane {

class OVScrollerPane : public OVPane {
 public:
  OVScrollerPane();
  explicit OVScrollerPane(OVWindow& window);
  // Also accepts the focus.
  OVScrollerPane(const OVRect& bounds, OVWindow& window, unsigned char small);

  // The base behaviour, then the drag is accepted.
  void DragEntered(OVDragDropEvent& event) override;
  void DragWithin(OVDragDropEvent& event) override;
  void DragExited(OVDragDropEvent& event) override;
  // The viewport does not scroll by the wheel itself.
  void MouseWheelMoved(OVMouseEvent&) override {}
};

}  // namespace Orvane
