// nxRayId: the per-thread-slot counters that give every traced ray an id of its own.
#pragma once

#include <cstdint>

// An id holds its thread slot in the high bits and the slot's count below, so the ids of two
// slots never meet however many rays either traces, and no id is 0 or all ones (the stamp of a
// fresh primitive). Slots are fewer than 2^16 (nxMaxThreads() stays far below).
constexpr int kNxRayIdCountBits = 48;
constexpr uint64_t kNxRayIdCountMask = (uint64_t{1} << kNxRayIdCountBits) - 1;

// The first id of a thread slot.
constexpr uint64_t nxFirstRayId(int slot) {
  return (static_cast<uint64_t>(slot) << kNxRayIdCountBits) + 1u;
}

// The next id of a thread slot (0 to nxMaxThreads() - 1). Written only by the slot's own thread;
// each slot's counter has a cache line of its own, so workers never share one.
uint64_t& nxRayId(int slot);

// The first of `count` consecutive ids of the slot, all inside the slot's range. A count that has
// run to the end of the range (2^48 rays on one slot) starts again at the slot's first id.
inline uint64_t nxTakeRayIds(int slot, uint64_t count) {
  uint64_t& next = nxRayId(slot);
  if ((next & kNxRayIdCountMask) + count > kNxRayIdCountMask) next = nxFirstRayId(slot);
  const uint64_t first = next;
  next += count;
  return first;
}
