// Input event records.
#include "orvane/event.h"

#include "orvane/utilities.h"

namespace Orvane {

// Defines the event records' destructors and prints a mouse event's button and modifier fields in
// binary, so that single bits can be read.
OVEvent::~OVEvent() = default;
OVKeyEvent::~OVKeyEvent() = default;
OVMouseEvent::~OVMouseEvent() = default;

void OVMouseEvent::Dump() const {
  OVPrintMessage("Dumping Mouse Event...");
  // The casts fit the fields to OVToStringBin's 16 digits.
  OVPrintMessage("Button = " + OVToStringBin(static_cast<uint16_t>(button)) +
                 ", All buttons = " + OVToStringBin(static_cast<uint16_t>(allButtons)) +
                 ", Modifiers = " + OVToStringBin(static_cast<uint16_t>(modifiers)));
}

}  // namespace Orvane
