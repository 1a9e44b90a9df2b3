// The scroll bar's platform object and range.
#include "orvane/controls/scroll_bar.h"

#include "orvane/controls/control_imp.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Creates the platform scroll bar through the factory and hands it bounds, range and value. Only
// the longer constructor does that set-up; a bar made from the window alone gets its platform
// object and nothing more.
OVScrollBar::OVScrollBar(OVWindow& window) : OVControl(window, 0) {
  SetKindName("scrollbar");
  OVScrollBar::CreateImplementation();
}

OVScrollBar::OVScrollBar(const OVRect& bounds, int32_t minimum, int32_t maximum, int32_t value,
                         OVWindow& window, unsigned char small)
    : OVControl(window, small) {
  SetKindName("scrollbar");
  OVScrollBar::CreateImplementation();
  details::OVControlParams params = MakeParams(bounds, std::string());
  params.value = value;
  params.minimum = minimum;
  params.maximum = maximum;
  SetupNativeControl(params);
}

void OVScrollBar::CreateImplementation() {
  // Without a factory no platform object is set here, so SetThumbSize tests for one before it
  // passes the size on.
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateScrollBarControlImp(this));
}

void OVScrollBar::SetThumbSize(int32_t size) {
  if (details::OVControlImp* imp = GetImplementation()) imp->SetScrollThumbSize(size);
}

}  // namespace Orvane
