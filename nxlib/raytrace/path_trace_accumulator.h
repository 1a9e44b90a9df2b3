// nxPathTrace::Accumulator: the colours a lighting or path-tracing call adds into.
#pragma once

#include "nxlib/foundation/vector.h"

namespace nxPathTrace {

// Slot 0 takes the total; with 28 slots or more, slots 1 to 27 take the 27 direction bins.
struct Accumulator {
  nxFCol* colours = nullptr;
  int length = 0;
};

}  // namespace nxPathTrace
