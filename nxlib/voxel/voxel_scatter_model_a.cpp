// The scatter models' per-thread guard table.
#include "nxlib/voxel/voxel_scatter_model_a.h"

#include "nxlib/raytrace/render_state.h"

// Never freed: estimates may run while statics are torn down.
unsigned char* const nxVoxelScatterModelA::sIsDuringLookup =
    new unsigned char[static_cast<size_t>(nxMaxThreads())]();

unsigned char* nxVoxelScatterModelA::DuringLookupByte(int thread) {
  if (thread < 0 || thread >= nxMaxThreads()) return nullptr;
  return sIsDuringLookup + thread;
}
