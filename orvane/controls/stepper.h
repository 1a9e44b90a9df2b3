// OVStepper: up and down arrows; bounded with a value, or endless, announcing each step.
#pragma once

#include <cstdint>

#include "orvane/controls/control.h"

namespace Orvane {

class OVStepper : public OVControl {
 public:
  OVStepper();
  // An endless stepper has value 0 and both limits at the smallest 32-bit integer.
  OVStepper(const OVRect& bounds, int minimum, int maximum, int value, unsigned char endless,
            OVWindow& window, unsigned char small);
  ~OVStepper() override;

  void CreateImplementation() override;
  // A step of a bounded stepper.
  void Action() override;
  // Steps of an endless stepper: kOVStepperIncrementMessage / kOVStepperDecrementMessage.
  void HandleEndlessIncrement();
  void HandleEndlessDecrement();

  bool IsEndless() const { return endless_ != 0; }

 private:
  uint8_t endless_ = 0;
};

}  // namespace Orvane
