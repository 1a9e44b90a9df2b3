// The clipboard singleton.
#include "orvane/input/clipboard.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Forwards clipboard calls to an implementation obtained from the platform factory. Added text and
// data gather in that implementation until Synchronise hands them over, so an addition is not yet
// on the platform clipboard.
OVClipboard::OVClipboard() { OVClipboard::CreateImplementation(); }
OVClipboard::~OVClipboard() = default;

void OVClipboard::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  // Without a factory imp_ stays null, and the calls below answer false or 0.
  imp_.reset(factory ? factory->CreateClipboardImp(this) : nullptr);
}

bool OVClipboard::Synchronise() {
  if (!imp_) return false;
  // The answer is kept before the reset, which runs even when the platform reports failure, so a
  // retry needs the data added again.
  const bool handed = imp_->Synchronise();
  imp_->ResetAddedData();
  return handed;
}

bool OVClipboard::AddText(const std::string& text) { return imp_ && imp_->AddText(text); }
bool OVClipboard::DoYouHaveText() { return imp_ && imp_->DoYouHaveText(); }
bool OVClipboard::GetText(std::string& text) { return imp_ && imp_->GetText(text); }

bool OVClipboard::AddCustomData(uint32_t type, const void* data, uint32_t size) {
  return imp_ && imp_->AddCustomData(type, data, size);
}

bool OVClipboard::DoYouHaveThisCustomDataType(uint32_t type) {
  return imp_ && imp_->DoYouHaveThisCustomDataType(type);
}

uint32_t OVClipboard::GetCustomDataSize(uint32_t type) {
  return imp_ ? imp_->GetCustomDataSize(type) : 0;
}

bool OVClipboard::CopyCustomData(uint32_t type, void* buffer, uint32_t size) {
  return imp_ && imp_->CopyCustomData(type, buffer, size);
}

}  // namespace Orvane
