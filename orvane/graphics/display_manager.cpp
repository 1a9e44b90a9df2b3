// The display manager singleton.
#include "orvane/graphics/display_manager.h"

#include "orvane/core/platform_factory.h"
#include "orvane/windows/window.h"

namespace Orvane {

// The qualified name states what a constructor does anyway: this class's version runs, even when a
// derived class overrides CreateImplementation.
OVDisplayManager::OVDisplayManager() { OVDisplayManager::CreateImplementation(); }
OVDisplayManager::~OVDisplayManager() = default;

void OVDisplayManager::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  // Replaces and destroys any earlier implementation. Without a factory the pointer stays null,
  // and the queries then answer false or 0.
  imp_.reset(factory ? factory->CreateDisplayManagerImp(this) : nullptr);
}

bool OVDisplayManager::IsThisTheMainDisplay(uint32_t id) {
  return imp_ && imp_->IsThisTheMainDisplay(id);
}

uint32_t OVDisplayManager::GetNumAvailableDisplays() {
  return imp_ ? imp_->GetNumAvailableDisplays() : 0;
}

uint32_t OVDisplayManager::GetDisplayForPoint(const OVPoint& point) {
  return imp_ ? imp_->GetDisplayForPoint(point) : 0;
}

uint32_t OVDisplayManager::GetDisplayForRect(const OVRect& rect) {
  return imp_ ? imp_->GetDisplayForRect(rect) : 0;
}

uint32_t OVDisplayManager::GetDisplayForWindow(const OVWindow& window) {
  OVRect bounds;  // all zeros
  window.GetStructureBounds(bounds);
  // Goes through the virtual rectangle query, so an override of that also changes the answer for
  // windows. The rectangle is all zeros if the window writes nothing to it.
  return GetDisplayForRect(bounds);
}

bool OVDisplayManager::GetDisplayBounds(uint32_t id, OVRect& rect) {
  // With no implementation the result is false and rect keeps the caller's values.
  return imp_ && imp_->GetDisplayBounds(id, rect);
}

bool OVDisplayManager::GetDisplayWorkingBounds(uint32_t id, OVRect& rect) {
  return imp_ && imp_->GetDisplayWorkingBounds(id, rect);
}

void OVDisplayManager::DisposeDisplayID(uint32_t id) {
  if (imp_) imp_->DisposeDisplayID(id);
}

}  // namespace Orvane
