// The records a list sends with its drag and tooltip requests; listeners fill them in place
// during the delivery.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/input/drag_drop_event.h"
#include "orvane/input/drag_object.h"
#include "orvane/lists/list_cell.h"

namespace Orvane {

// kOVListDragAllowStartMessage: a listener sets allowed and may add data to the drag.
struct OVListDragStartRequest {
  OVDragObject drag;
  uint8_t allowed = 0;
  uint32_t row = 0;
};

// kOVListDragAcceptMessage: a listener sets accept.
struct OVListDragAcceptRequest {
  OVDragDropEvent event;
  uint8_t accept = 0;
  uint32_t dragged = 0;
  uint32_t target = 0;
};

// kOVListDragReceiveMessage.
struct OVListDropInfo {
  OVDragDropEvent event;
  uint32_t dragged = 0;
  uint32_t target = 0;
};

// kOVListCellTooltipMessage: a listener sets the text.
struct OVListCellTooltipRequest {
  std::string text;
  OVListCellID cell;
};

}  // namespace Orvane
