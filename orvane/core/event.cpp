// Input event records.
#include "orvane/core/event.h"

#include "orvane/core/utilities.h"

namespace Orvane {

OVEvent::~OVEvent() = default;
OVKeyEvent::~OVKeyEvent() = default;
OVMouseEvent::~OVMouseEvent() = default;

void OVMouseEvent::Dump() const {
  OVPrintMessage("Dumping Mouse Event...");
  OVPrintMessage("Button = " + OVToStringBin(static_cast<uint16_t>(button)) +
                 ", All buttons = " + OVToStringBin(static_cast<uint16_t>(allButtons)) +
                 ", Modifiers = " + OVToStringBin(static_cast<uint16_t>(modifiers)));
}

}  // namespace Orvane
