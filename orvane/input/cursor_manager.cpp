// The cursor manager singleton.
#include "orvane/input/cursor_manager.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Routes cursor requests to a platform object that the singleton creates on construction and can
// replace later. Both SetCursor overloads meet in the one taking a cursor, where the type selects
// the system or the custom call, and the scoped setter uses the same singleton at both ends of its
// block.
OVCursorManager::OVCursorManager() { OVCursorManager::CreateImplementation(); }
OVCursorManager::~OVCursorManager() = default;

void OVCursorManager::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  // Without a factory imp_ becomes null, and SetCursor then answers false.
  imp_.reset(factory ? factory->CreateCursorManagerImp(this) : nullptr);
}

bool OVCursorManager::SetCursor(const OVCursor& cursor) {
  const uint32_t type = cursor.GetCursorType().GetType();
  if (type == OVCursorType::kNone || !imp_) return false;
  if (type == OVCursorType::kCustom) return imp_->SetCustomCursor(cursor);
  return imp_->SetSystemCursor(type);
}

bool OVCursorManager::SetCursor(const OVCursorType& type) {
  // Type 2 must stop here: wrapped in a cursor, it would reach SetCustomCursor without an image.
  if (type.GetType() == OVCursorType::kNone || type.GetType() == OVCursorType::kCustom)
    return false;
  return SetCursor(OVCursor(type));
}

OVScopedCursorSetter::OVScopedCursorSetter(const OVCursor& cursor) {
  OVCursorManager::Instance()->SetCursor(cursor);
}

OVScopedCursorSetter::OVScopedCursorSetter(const OVCursorType& type) {
  OVCursorManager::Instance()->SetCursor(type);
}

OVScopedCursorSetter::~OVScopedCursorSetter() {
  OVCursorManager::Instance()->SetCursor(OVCursorType(OVCursorType::kArrow));
}

}  // namespace Orvane
