// nxRayId: the per-thread-slot counters that give every traced ray an id of its own.
#pragma once

#include <cstdint>

// The counter of a thread slot (0 to nxMaxThreads() - 1); slot i starts at i x 65536 + 1, so each
// slot's ids start in a range of their own. Written only by the slot's own thread.
uint64_t& nxRayId(int slot);
