// The drag manager singleton.
#include "orvane/input/drag_manager.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Creates the platform drag object on construction, replaces it on each later CreateImplementation
// call, and forwards drags to it, answering kDragFailed when there is none.
OVDragManager::OVDragManager() { OVDragManager::CreateImplementation(); }
OVDragManager::~OVDragManager() = default;

void OVDragManager::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  // The new object is built before reset destroys the old one.
  imp_.reset(factory ? factory->CreateDragManagerImp(this) : nullptr);
}

int32_t OVDragManager::StartDrag(const OVDragStartInfo& startInfo, OVDragObject& dragObject) {
  return imp_ ? imp_->StartDrag(startInfo, dragObject) : kDragFailed;
}

}  // namespace Orvane
