// The progress bar.
#include "orvane/controls/progress_bar.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

// Splits a progress bar between a platform control, which receives the bounds, range and starting
// value, and a core, which holds the indeterminate state. Both come from the platform factory;
// without it the core stays empty, setting the state does nothing and asking for it gives false.
OVProgressBar::OVProgressBar() = default;

OVProgressBar::OVProgressBar(const OVRect& bounds, int minimum, int maximum, int value,
                             OVWindow& window, unsigned char small)
    : OVControl(window, small) {
  SetKindName("progressbar");
  OVProgressBar::CreateImplementation();
  details::OVControlParams params = MakeParams(bounds, std::string());
  // The range and value must be in the parameters before SetupNativeControl, which receives them
  // in a single call.
  params.value = value;
  params.minimum = minimum;
  params.maximum = maximum;
  SetupNativeControl(params);
}

OVProgressBar::~OVProgressBar() = default;

void OVProgressBar::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  if (!factory) return;
  SetImplementation(factory->CreateProgressBarControlImp(this));
  core_.reset(factory->CreateProgressBarCoreImp(this));
}

void OVProgressBar::SetIndeterminateState(unsigned char indeterminate) {
  if (core_) core_->SetIndeterminateState(indeterminate != 0);
}

bool OVProgressBar::AreYouIndeterminate() { return core_ && core_->AreYouIndeterminate(); }

}  // namespace Orvane
