// LV2InputBindingManager: exact look-up of mouse bindings.
#include "lvlib/input/input_binding_manager.h"

namespace {
// -1, 0 or 1 by the sign of the wheel movement.
int32_t Sign(float value) { return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0); }
}  // namespace

void LV2InputBindingManager::SetMouseBinding(const LV2InputDomain& domain, uint32_t mouseButtons,
                                             uint32_t modifierKeys, const LV2InputAction& action) {
  // The two zeros are the wheel direction and axis, so a binding made here answers only events
  // whose wheelDelta is 0.
  bindings_[Key(domain, mouseButtons, modifierKeys, 0, 0)] = action;
}

LV2InputAction LV2InputBindingManager::ActionForMouseEvent(
    const LV2InputDomain& domain, const Orvane::OVMouseEvent& event) const {
  const int32_t direction = Sign(event.wheelDelta);
  const int32_t axis = direction != 0 && event.wheelDeltaX != 0 ? 1 : 0;
  // Both button fields are merged: button 1 with allButtons 3 looks up 3, which a binding for 1
  // alone does not match.
  const Key key(domain, event.button | event.allButtons, event.modifiers, direction, axis);
  const auto it = bindings_.find(key);
  return it == bindings_.end() ? 0 : it->second;
}
