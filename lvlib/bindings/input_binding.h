// LV2InputBinding: one input binding as a value, ordered so that matching bindings are one key.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/bindings/input_action.h"
#include "orvane/input/key_mapper.h"

// A combination of mouse buttons, wheel, modifier keys and key in one domain, or a stand-in for
// a basic action, or a placeholder (non-zero unassigned serial) of an action without input.
// Main thread only: the serial counter is a plain integer.
class LV2InputBinding {
 public:
  // Button, modifier and wheel codes are those of the framework's mouse and key events.
  static constexpr int32_t kLeftButton = 1, kMiddleButton = 2, kRightButton = 4;
  static constexpr int32_t kShift = 1, kAlt = 2, kControl = 4, kSystemKey = 8;
  static constexpr int32_t kWheelToward = 1, kWheelAway = 2, kWheelLeft = 3, kWheelRight = 4;
  static constexpr int32_t kWheelAxisX = 1, kWheelAxisY = 2;

  // A placeholder with the next serial.
  LV2InputBinding();
  LV2InputBinding(const LV2InputDomain& domain, const LV2InputAction& basicAction);
  LV2InputBinding(const LV2InputDomain& domain, int32_t buttons, int32_t modifiers,
                  const Orvane::OVKeyCode& key);
  LV2InputBinding(const LV2InputDomain& domain, int32_t buttons, int32_t wheelDirection,
                  int32_t wheelAxis, int32_t modifiers, const Orvane::OVKeyCode& key);

  // Each makes the binding real (serial 0) and keeps the hidden flag.
  void Set(const LV2InputDomain& domain, int32_t buttons, int32_t modifiers,
           const Orvane::OVKeyCode& key);
  void Set(const LV2InputDomain& domain, int32_t buttons, int32_t wheelDirection, int32_t wheelAxis,
           int32_t modifiers, const Orvane::OVKeyCode& key);
  void Set(const LV2InputDomain& domain, const LV2InputAction& basicAction);

  // All nine fields, hidden and serial included.
  bool operator==(const LV2InputBinding& other) const;
  bool operator!=(const LV2InputBinding& other) const { return !(*this == other); }
  // Every field but hidden; the serial before the key code.
  bool operator<(const LV2InputBinding& other) const;

  bool HasMouseButtons() const { return mouseButtons != 0; }
  bool HasMouseWheel() const { return mouseWheelDirection != 0 && mouseWheelAxis != 0; }
  bool HasKey() const { return keyCode.GetValue() != 0; }
  bool IsUnassigned() const { return unassigned != 0; }
  // True takes the next serial; false makes the binding real.
  void SetUnassigned(bool flag);

  // The display text: "not assigned", "Basic action", or the words of the input.
  std::string GetDescription() const;
  // A stand-in matches what any binding of its basic action matches in the basic domain;
  // every other binding only an equal one.
  bool Matches(const LV2InputBinding& other) const;
  void Dump() const;
  // The file's binding element; indent holds the tabs of its opening tag.
  void WriteXML(std::string& out, const std::string& indent) const;

  LV2InputDomain domain = kLV2NoInputDomain;
  LV2InputAction basicAction = kLV2NoInputAction;
  int32_t mouseButtons = 0;
  int32_t mouseWheelDirection = 0;
  int32_t mouseWheelAxis = 0;
  int32_t modifierKeys = 0;
  Orvane::OVKeyCode keyCode;
  bool hidden = false;
  uint32_t unassigned = 0;

 private:
  static uint32_t NextSerial();
};
