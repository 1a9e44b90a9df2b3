// The timed trigger's parameters and timer.
#include "plugins/corenodes/registration/timed_trigger.h"

#include <cstdint>

#include "nxlib/foundation/system_time.h"
#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/registration/node_factory.h"

int64_t TimedTrigger::SystemClock() { return nxSystemTime::GetTheCurrentTime().Milliseconds(); }

TimedTrigger::TimedTrigger() {
  hint_.SetParam("max_value", 10.0, nxWhoSystem, true);
  Gui(kNxGuiBeginLabelGroup);
  Param(delay, "delay", 0.1, &hint_);
  SetParamDisplayName(NumParams() - 1, "Delay (seconds)");
  Param(outputValue, "output_value", 1.0);
  Gui(kNxGuiEndLabelGroup);
}

float TimedTrigger::FloatValue(nxShadingInterface& si) {
  if (!IsEnabled()) {
    nxShader* input = InputShader();
    return input ? input->FloatValue(si) : 0.0f;
  }
  // Truncated toward zero; beyond the 64-bit range a delay saturates, so a huge negative one
  // fires every time like any negative one, and one that is not a number waits for ever.
  const double ms = delay * 1000.0;
  const int64_t wait = ms > -9.0e18 && ms < 9.0e18 ? static_cast<int64_t>(ms)
                       : ms < 0.0                  ? INT64_MIN
                                                   : INT64_MAX;
  const int64_t now = clock_();
  if (wait > now - startTime_.load()) return 0.0f;
  // Threads arriving in the same moment may all fire before one stores the new start.
  startTime_.store(now);
  return static_cast<float>(outputValue);
}

nxBase* TimedTrigger_Create() { return CreateNode<TimedTrigger>(); }
void TimedTrigger_Destroy(nxBase* node) { DestroyNode(node); }
