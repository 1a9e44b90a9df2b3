// The scroll bar's platform object and range.
#include "orvane/scroll_bar.h"

#include "orvane/control_imp.h"
#include "orvane/platform_factory.h"

namespace Orvane {

// Creates the control and its platform bar at once; the range lives in that bar, with no copy
// here.
OVScrollBar::OVScrollBar(OVWindow& window) : OVControl(window, 0) {
  SetKindName("scrollbar");
  OVScrollBar::CreateImplementation();
}

// Without a factory no implementation is set, so the getters below answer 0.
void OVScrollBar::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateScrollBarControlImp(this));
}

int32_t OVScrollBar::GetMinValue() {
  return GetImplementation() ? GetImplementation()->GetMinValue() : 0;
}
// Without a platform bar the value is dropped, not kept for later.
void OVScrollBar::SetMinValue(int32_t value) {
  if (GetImplementation()) GetImplementation()->SetMinValue(value);
}
int32_t OVScrollBar::GetMaxValue() {
  return GetImplementation() ? GetImplementation()->GetMaxValue() : 0;
}
void OVScrollBar::SetMaxValue(int32_t value) {
  if (GetImplementation()) GetImplementation()->SetMaxValue(value);
}

}  // namespace Orvane
