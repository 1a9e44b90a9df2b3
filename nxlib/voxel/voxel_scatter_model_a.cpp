// The scatter models' per-thread guard table.
#include "nxlib/voxel/voxel_scatter_model_a.h"

#include "nxlib/raytrace/thread_flags.h"

unsigned char* nxVoxelScatterModelA::DuringLookupByte(int thread) {
  // Never freed: estimates may run while statics are torn down.
  static const nxThreadFlags* const flags = new nxThreadFlags;
  return flags->At(thread);
}
