// OVGetControlAs: a window's control by signature, when it is of the asked class.
#pragma once

#include "orvane/core/commander.h"
#include "orvane/windows/window.h"

namespace Orvane {

// Null when the window is null, no control has the signature or it is of another class.
template <class T>
T* OVGetControlAs(const OVWindow* window, const OVSignature& signature) {
  if (!window) return nullptr;
  return dynamic_cast<T*>(window->GetControlByID(signature));
}

}  // namespace Orvane
