// The colour picker.
#include "orvane/windows/colour_picker.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Keeps the start and current colours around a platform dialog, which reports each pick through
// HandleColourChanged; without a factory, Show only stores the colours.
OVColourPicker::OVColourPicker() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  imp_.reset(factory ? factory->CreateColourPickerImp(this) : nullptr);
}

OVColourPicker::~OVColourPicker() = default;

void OVColourPicker::Show(OVWindow* window, const OVColour& colour) {
  start_ = colour;
  current_ = colour;
  if (imp_) imp_->Show(window, current_);
}

void OVColourPicker::Hide() {
  if (imp_) imp_->Hide();
}

void OVColourPicker::HandleColourChanged(const OVColour& colour) {
  current_ = colour;
  // Stored first, because listeners receive a pointer to this member, not a copy of their own.
  SendAMessage(kOVColourPickerChangedMessage, &current_);
}

}  // namespace Orvane
