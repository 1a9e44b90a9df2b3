// The cursor manager singleton.
#include "orvane/cursor_manager.h"

#include "orvane/platform_factory.h"

namespace Orvane {

// Gets a platform cursor object from the platform factory at construction and forwards cursor
// changes to it. Without that object SetCursor answers false.
OVCursorManager::OVCursorManager() { OVCursorManager::CreateImplementation(); }
OVCursorManager::~OVCursorManager() = default;

void OVCursorManager::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  // reset also frees the object of an earlier call.
  imp_.reset(factory ? factory->CreateCursorManagerImp(this) : nullptr);
}

bool OVCursorManager::SetCursor(uint32_t cursorType) {
  if (cursorType == 0 || !imp_) return false;
  return imp_->SetSystemCursor(cursorType);
}

}  // namespace Orvane
