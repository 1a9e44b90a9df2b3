// Input event records: the event base, key events and mouse events.
#pragma once

#include <cstdint>

#include "orvane/graphics/point.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// Modifier bits of key and mouse events.
enum OVModifierBits : uint32_t {
  kOVShiftModifier = 1,
  kOVOptionModifier = 2,
  kOVControlModifier = 4,
  kOVCommandModifier = 8,
};

class OVEvent : public OVObject {
 public:
  OVEvent() = default;
  OVEvent(const OVEvent&) : OVObject() {}
  OVEvent& operator=(const OVEvent&) { return *this; }
  ~OVEvent() override;
};

class OVKeyEvent : public OVEvent {
 public:
  static constexpr uint32_t kKeyUp = 2;

  OVKeyEvent() = default;
  OVKeyEvent(const OVKeyEvent&) = default;
  OVKeyEvent& operator=(const OVKeyEvent&) = default;
  ~OVKeyEvent() override;

  uint32_t modifiers = 0;
  uint32_t kind = 0;
  uint32_t keyCode = 0;
  uint8_t extra = 0;  // copied with the event; the platform's own byte
  uint8_t handled = 0;
};

class OVMouseEvent : public OVEvent {
 public:
  enum Kind : uint32_t {
    kNone = 0,
    kButtonDown = 1,
    kButtonUp = 2,
    kMoved = 3,
    kWheelMoved = 4,
    kDoubleClick = 5,
  };

  OVMouseEvent() = default;
  OVMouseEvent(const OVMouseEvent&) = default;
  OVMouseEvent& operator=(const OVMouseEvent&) = default;
  ~OVMouseEvent() override;

  // Prints the buttons and modifiers as 16 binary digits each.
  virtual void Dump() const;

  uint32_t kind = kNone;
  OVPoint localPosition;
  OVPoint globalPosition;
  uint32_t button = 0;
  uint32_t allButtons = 0;
  uint32_t modifiers = 0;
  int32_t wheelDirection = 0;  // 0 none, 1 toward, 2 away, 3 left, 4 right
  int32_t wheelAxis = 0;       // 0 none, 1 x, 2 y
  float wheelDelta = 0.0f;
  uint8_t handled = 0;
};

}  // namespace Orvane
