// LV2InputBindingManager: the application's input bindings, answering which input action a
// mouse event means in a view's input domain.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "orvane/event.h"
#include "orvane/singleton.h"

using LV2InputDomain = int32_t;
using LV2InputAction = int32_t;

// The 3D preview's domain and the click actions its population editing reacts to.
inline constexpr LV2InputDomain kInputDomain3DPreview = 7;
inline constexpr LV2InputAction kAction3DPreviewDefaultClick = 35;  // "3DPreviewDefaultClick"
inline constexpr LV2InputAction kAction3DPreviewAddToSelectionClick =
    36;  // "3DPreviewAddToSelectionClick"

// Main thread only. Matching is exact in every field of a binding.
class LV2InputBindingManager : public Orvane::OVSingleton<LV2InputBindingManager> {
 public:
  static LV2InputBindingManager* Instance() { return GetInstance(); }

  // Maps the mouse input to the action in the domain, replacing an earlier action.
  void SetMouseBinding(const LV2InputDomain& domain, uint32_t mouseButtons, uint32_t modifierKeys,
                       const LV2InputAction& action);
  void ClearBindings() { bindings_.clear(); }

  // The action bound to the event's buttons (pressed and all), wheel and modifiers; 0 for none.
  LV2InputAction ActionForMouseEvent(const LV2InputDomain& domain,
                                     const Orvane::OVMouseEvent& event) const;

 private:
  // Domain, mouse buttons, modifier keys, wheel direction, wheel axis.
  using Key = std::tuple<LV2InputDomain, uint32_t, uint32_t, int32_t, int32_t>;
  std::map<Key, LV2InputAction> bindings_;
};
