// Radio buttons and their groups.
#include "orvane/controls/radio_button.h"

#include "orvane/core/platform_factory.h"
#include "orvane/windows/window.h"

namespace Orvane {

// Gives radio buttons group numbers from a shared counter and keeps a group exclusive by going
// through the owning window's controls. Numbering starts at 1, which leaves 0 free to mean "no
// group yet".
uint32_t OVRadioButton::runningGroupID = 0;

OVRadioButton::OVRadioButton() = default;

OVRadioButton::OVRadioButton(const OVRect& bounds, const std::string& title, int value,
                             uint32_t& group, OVWindow& window, unsigned char small)
    : OVControl(window, small) {
  // With the counter at 0, a caller's 0 becomes 1; a second button given that variable joins group
  // 1 and leaves the counter alone.
  if (group == 0) group = ++runningGroupID;
  group_ = group;
  SetKindName("radiobtn");
  OVRadioButton::CreateImplementation();
  details::OVControlParams params = MakeParams(bounds, title);
  params.value = value;
  SetupNativeControl(params);
}

OVRadioButton::~OVRadioButton() = default;

void OVRadioButton::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateRadioButtonControlImp(this));
}

void OVRadioButton::SetValue(const int& value, unsigned char notify) {
  if (value == 1) {
    // Must come before the value is set: the call names only the group, so it cannot spare this
    // button.
    if (OVWindow* window = GetOwningWindow()) window->GetControls().ToggleOffRadioButtons(group_);
  }
  OVControl::SetValue(value, notify);
}

void OVRadioButton::ToggleOff() {
  // Writes to the platform control directly, bypassing SetValue and with it the group handling and
  // notification.
  if (details::OVControlImp* imp = GetImplementation()) imp->SetValue(0);
}

}  // namespace Orvane
