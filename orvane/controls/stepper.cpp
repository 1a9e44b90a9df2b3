// The stepper.
#include "orvane/controls/stepper.h"

#include <limits>

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Sets the kind name only; no platform control is created until CreateImplementation is called.
OVStepper::OVStepper() { SetKindName("stepper"); }

OVStepper::OVStepper(const OVRect& bounds, int minimum, int maximum, int value,
                     unsigned char endless, OVWindow& window, unsigned char small)
    : OVControl(window, small), endless_(endless ? 1 : 0) {
  SetKindName("stepper");
  OVStepper::CreateImplementation();
  details::OVControlParams params = MakeParams(bounds, std::string());
  // An endless stepper ignores the minimum, maximum and value arguments; it reports steps, not a
  // position.
  if (endless_) {
    params.value = 0;
    params.minimum = std::numeric_limits<int32_t>::min();
    params.maximum = std::numeric_limits<int32_t>::min();
  } else {
    // Passed on as given: this constructor neither orders the limits nor clamps the value to them.
    params.value = value;
    params.minimum = minimum;
    params.maximum = maximum;
  }
  SetupNativeControl(params);
}

OVStepper::~OVStepper() = default;

void OVStepper::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateStepperControlImp(this));
}

// A bounded step goes through the control's ordinary value-change path, unlike the two endless
// handlers below.
void OVStepper::Action() { ValueChanged(); }

// The message carries no data and no count is kept here, so a listener that needs a total must add
// up the steps itself.
void OVStepper::HandleEndlessIncrement() { SendAMessage(kOVStepperIncrementMessage, nullptr); }

void OVStepper::HandleEndlessDecrement() { SendAMessage(kOVStepperDecrementMessage, nullptr); }

}  // namespace Orvane
