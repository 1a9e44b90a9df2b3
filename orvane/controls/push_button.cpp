// The push button.
#include "orvane/controls/push_button.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Joins a platform control, which shows the image, with a core that is told the default state;
// both are created by the factory before native setup. The button keeps its own image and default
// state, so they can be read back even without a platform. A press only sends a message.
OVPushButton::OVPushButton() = default;

OVPushButton::OVPushButton(const OVRect& bounds, const std::string& title, OVWindow& window,
                           unsigned char small)
    : OVControl(window, small) {
  SetKindName("pushbtn");
  OVPushButton::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, title));
}

OVPushButton::~OVPushButton() = default;

void OVPushButton::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  if (!factory) return;
  SetImplementation(factory->CreatePushButtonControlImp(this));
  core_.reset(factory->CreatePushButtonCoreImp(this));
}

void OVPushButton::Action() { SendAMessage(kOVActionMessage, nullptr); }

bool OVPushButton::CopyImage(OVBitmap& out) {
  out = image_;
  return true;
}

void OVPushButton::SetImage(const OVBitmap& bitmap) {
  image_ = bitmap;
  // Marks the button's copy only; the caller's bitmap remains writable.
  image_.MakeReadOnly();
  // Passes the member's address, which stays valid after the caller's bitmap is gone.
  if (details::OVControlImp* imp = GetImplementation()) imp->SetImage(&image_);
}

void OVPushButton::SetImage(const std::string& folder, const std::string& name) {
  OVBitmap bitmap;
  // Only a loaded bitmap reaches the other overload, so a failure keeps the previous image.
  if (bitmap.LoadFromResource(folder, name, true)) SetImage(bitmap);
}

void OVPushButton::SetDefaultState(unsigned char isDefault) {
  defaultState_ = isDefault;
  if (core_) core_->SetDefaultState(isDefault != 0);
  RequestRedraw();
}

}  // namespace Orvane
