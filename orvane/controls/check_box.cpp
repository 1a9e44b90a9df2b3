// The check box.
#include "orvane/controls/check_box.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Builds a control on the platform's check box, creating the platform object first and then
// handing it the bounds, title and starting value.
OVCheckBox::OVCheckBox() = default;

OVCheckBox::OVCheckBox(const OVRect& bounds, const std::string& title, int value, OVWindow& window,
                       unsigned char small)
    : OVControl(window, small) {
  SetKindName("checkbox");
  OVCheckBox::CreateImplementation();
  details::OVControlParams params = MakeParams(bounds, title);
  // MakeParams fills in only what it is given or the control already holds, so the value is added
  // here.
  params.value = value;
  SetupNativeControl(params);
}

OVCheckBox::~OVCheckBox() = default;

void OVCheckBox::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateCheckBoxControlImp(this));
}

}  // namespace Orvane
