// The timed trigger: outputs its value at most once per delay and 0 in between.
#pragma once

#include <atomic>
#include <cstdint>

#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/function.h"

class TimedTrigger : public nxFloatFunction {
 public:
  // Milliseconds of the clock that times the firings.
  using Clock = int64_t (*)();
  static int64_t SystemClock();

  TimedTrigger();
  float FloatValue(nxShadingInterface& si) override;

  // Tests time the trigger with a clock of their own.
  void SetClock(Clock clock) { clock_ = clock; }
  int64_t StartTime() const { return startTime_.load(); }

  double delay = 0.1;
  double outputValue = 1.0;

 private:
  Clock clock_ = &SystemClock;
  // The time of the last firing; not saved, 0 for a new or loaded node.
  std::atomic<int64_t> startTime_{0};
  nxDoubleHint hint_;
};

nxBase* TimedTrigger_Create();
void TimedTrigger_Destroy(nxBase* node);
