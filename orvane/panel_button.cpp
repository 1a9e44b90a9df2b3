// The flat panel button.
#include "orvane/panel_button.h"

#include "orvane/message_ids.h"
#include "orvane/platform_factory.h"

namespace Orvane {

// Creates the platform control of a flat button, hands it the bounds and title, and turns presses
// into messages. The implementation has to exist before it is set up; with none, the setup is
// skipped.
OVPanelButton::OVPanelButton(const OVRect& bounds, OVPanelButtonBehaviour behaviour,
                             const std::string& title, OVWindow& window, unsigned char visible)
    : OVControl(window, 0), behaviour_(behaviour) {
  SetKindName("panelbutton");
  CreateImplementation();
  details::OVControlParams params;
  params.bounds = bounds;
  params.title = title;
  if (details::OVControlImp* imp = GetImplementation()) {
    imp->SetupNativeControl(&window, params);
    imp->SetText(title);
  }
  if (!visible) Hide();
}

OVPanelButton::~OVPanelButton() = default;

void OVPanelButton::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreatePanelButtonControlImp(this));
}

void OVPanelButton::Action() {
  // The flip precedes the action message, so listeners are told after the change; 0 becomes 1, any
  // other value 0.
  if (behaviour_ == 1) SetValue(GetValue() == 0 ? 1 : 0, 1);
  SendAMessage(kOVActionMessage, nullptr);
}

}  // namespace Orvane
