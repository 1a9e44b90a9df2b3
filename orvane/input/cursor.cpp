// Cursors.
#include "orvane/input/cursor.h"

#include "orvane/core/platform_factory.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {

// Pairs a cursor type with a platform object made by the factory. Copies get a platform object of
// their own, and a native handle is given out only for the custom type, which making a cursor from
// an image selects.
OVCursor::OVCursor() { OVCursor::CreateImplementation(); }

OVCursor::OVCursor(const OVCursorType& type) : type_(type) { OVCursor::CreateImplementation(); }

OVCursor::OVCursor(const OVCursor& other) : OVObject(other), type_(other.type_) {
  OVCursor::CreateImplementation();
  if (imp_ && other.imp_) *imp_ = *other.imp_;
}

OVCursor& OVCursor::operator=(const OVCursor& other) {
  // Without this check the reset below would destroy the state that is about to be copied.
  if (this == &other) return *this;
  type_ = other.type_;
  imp_.reset();
  CreateImplementation();
  if (imp_ && other.imp_) *imp_ = *other.imp_;
  return *this;
}

OVCursor::~OVCursor() = default;

void OVCursor::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateCursorImp(this) : nullptr);
}

bool OVCursor::CreateFromImage(const OVBitmap& bitmap, const OVPoint& hotSpot) {
  // Set before the platform is asked, so the type stays custom even if creation fails.
  SetCursorType(OVCursorType::kCustom);
  return imp_ && imp_->CreateFromImage(bitmap, hotSpot);
}

bool OVCursor::CreateFromResource(const std::string& folder, const std::string& name,
                                  const OVPoint& hotSpot) {
  OVBitmap bitmap;
  // Returning here leaves the current type and image untouched.
  if (!bitmap.LoadFromResource(folder, name, false)) return false;
  return CreateFromImage(bitmap, hotSpot);
}

void* OVCursor::GetNativeCursor() const {
  if (type_ != OVCursorType(OVCursorType::kCustom) || !imp_) return nullptr;
  return imp_->GetNativeCursor();
}

}  // namespace Orvane
