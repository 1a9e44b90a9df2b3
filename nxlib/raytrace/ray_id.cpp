// nxRayId: one counter per thread slot, sized by the slot bound.
#include "nxlib/raytrace/ray_id.h"

#include <memory>

#include "nxlib/raytrace/render_state.h"

uint64_t& nxRayId(int slot) {
  // Never destroyed: render states may trace until the very end of the process.
  static uint64_t* table = [] {
    const int n = nxMaxThreads();
    uint64_t* t = new uint64_t[static_cast<size_t>(n)];
    for (int i = 0; i < n; ++i) t[i] = static_cast<uint64_t>(i) * 65536u + 1u;
    return t;
  }();
  return table[slot];
}
