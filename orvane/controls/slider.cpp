// The slider.
#include "orvane/controls/slider.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Creates the platform slider, hands it range, ticks and thumb style, and keeps the two step sizes
// on both sides. A slider made without arguments has just its kind name and the default steps.
OVSlider::OVSlider() { SetKindName("slider"); }

OVSlider::OVSlider(const OVRect& bounds, int minimum, int maximum, int value, unsigned char ticks,
                   unsigned int tickCount, unsigned int thumbStyle, OVWindow& window,
                   unsigned char small)
    : OVControl(window, small) {
  SetKindName("slider");
  OVSlider::CreateImplementation();
  details::OVSliderControlParams params;
  // Replaces the whole common part of the parameters, so it has to come before value, minimum and
  // maximum are filled in.
  static_cast<details::OVControlParams&>(params) = MakeParams(bounds, std::string());
  params.value = value;
  params.minimum = minimum;
  params.maximum = maximum;
  params.tickCount = ticks ? tickCount : 0;
  params.thumbStyle = thumbStyle;
  SetupNativeControl(params);
  // Whatever the platform chose, the steps start at these.
  SetSmallStep(kDefaultSmallStep);
  SetLargeStep(kDefaultLargeStep);
}

OVSlider::~OVSlider() = default;

void OVSlider::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateSliderControlImp(this));
}

// The platform's action becomes a value-changed message that carries the current value.
void OVSlider::Action() { ValueChanged(); }

void OVSlider::SetSmallStep(int step) {
  // The step is kept here as well, so GetSmallStep answers even without a platform object.
  smallStep_ = step;
  if (details::OVControlImp* imp = GetImplementation()) imp->SetSliderSmallStep(step);
}

void OVSlider::SetLargeStep(int step) {
  largeStep_ = step;
  if (details::OVControlImp* imp = GetImplementation()) imp->SetSliderLargeStep(step);
}

}  // namespace Orvane
