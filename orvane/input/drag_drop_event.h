// OVDragDropEvent: a drag as a control's drag hooks receive it. A hook sets accept to take
// the drag.
#pragma once

#include <cstdint>

#include "orvane/core/event.h"
#include "orvane/graphics/point.h"
#include "orvane/input/drag_object.h"

namespace Orvane {

struct OVDragDropEvent : public OVEvent {
  OVDragDropEvent() = default;
  OVDragDropEvent(const OVDragDropEvent& other) = default;
  OVDragDropEvent& operator=(const OVDragDropEvent& other) = default;
  ~OVDragDropEvent() override = default;

  OVDragObject drag;
  bool accept = false;
  // Where the drag is in the receiving control.
  OVPoint dropLocation;
  // Filled only by a platform that runs drags.
  OVPoint platformLocation;
  uint32_t platformValue = 0;
};

}  // namespace Orvane
