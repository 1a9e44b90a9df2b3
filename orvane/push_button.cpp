// The push button.
#include "orvane/push_button.h"

#include "orvane/message_ids.h"
#include "orvane/platform_factory.h"

namespace Orvane {

// Creates the platform control of a push button, hands it the bounds and title, then adds a second
// platform object, the core, and reports presses as messages. Without a platform factory both are
// left out.
OVPushButton::OVPushButton(const OVRect& bounds, const std::string& title, OVWindow& window,
                           unsigned char visible)
    : OVControl(window, 0) {
  SetKindName("pushbutton");
  CreateImplementation();
  details::OVControlParams params;
  params.bounds = bounds;
  params.title = title;
  if (details::OVControlImp* imp = GetImplementation()) {
    imp->SetupNativeControl(&window, params);
    imp->SetText(title);
  }
  // Made after the control is set up; core_ owns the result, so it is destroyed with the button.
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    core_.reset(factory->CreatePushButtonCoreImp(this));
  if (!visible) Hide();
}

OVPushButton::~OVPushButton() = default;

void OVPushButton::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreatePushButtonControlImp(this));
}

void OVPushButton::Action() { SendAMessage(kOVActionMessage, nullptr); }

}  // namespace Orvane
