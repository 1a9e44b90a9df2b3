// The check box.
#include "orvane/check_box.h"

#include "orvane/platform_factory.h"

namespace Orvane {

OVCheckBox::OVCheckBox(const OVRect& bounds, const std::string& title, int value, OVWindow& window,
                       unsigned char visible)
    : OVControl(window, 0) {
  SetKindName("checkbox");
  CreateImplementation();
  details::OVControlParams params;
  params.bounds = bounds;
  params.title = title;
  params.value = value;
  if (details::OVControlImp* imp = GetImplementation()) {
    imp->SetupNativeControl(&window, params);
    imp->SetText(title);
    imp->SetValue(value);
  }
  if (!visible) Hide();
}

OVCheckBox::~OVCheckBox() = default;

void OVCheckBox::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateCheckBoxControlImp(this));
}

}  // namespace Orvane
