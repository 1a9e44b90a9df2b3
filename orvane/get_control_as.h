// OVGetControlAs: a window's control by signature, as the class the caller expects.
#pragma once

#include "orvane/commander.h"
#include "orvane/window.h"

namespace Orvane {

// Null for a null window, a signature no control has, or a control of another class.
template <class T>
T* OVGetControlAs(const OVWindow* window, const OVSignature& signature) {
  if (window == nullptr) return nullptr;
  return dynamic_cast<T*>(window->GetControlByID(signature));
}

}  // namespace Orvane
