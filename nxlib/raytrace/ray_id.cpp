// nxRayId: one counter per thread slot, sized by the slot bound.
#include "nxlib/raytrace/ray_id.h"

#include "nxlib/raytrace/render_state.h"

namespace {

// A cache line per counter: every trace writes its slot's counter.
struct alignas(64) RayIdCounter {
  uint64_t next;
};

}  // namespace

uint64_t& nxRayId(int slot) {
  // Never destroyed: render states may trace until the very end of the process.
  static RayIdCounter* table = [] {
    const int n = nxMaxThreads();
    RayIdCounter* t = new RayIdCounter[static_cast<size_t>(n)];
    for (int i = 0; i < n; ++i) t[i].next = nxFirstRayId(i);
    return t;
  }();
  return table[slot].next;
}
