// The preview step factor as voxel marching reads it from the thread shading slots.
#include "nxlib/voxel/voxel_step_impl.h"

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/private_globals.h"

float nxVoxelStepImpl::PerThreadStepFactorForPreview(int thread) {
  if (thread < 0 || thread >= nxMaxThreads() || !nxPrivateGlobals::ThreadSlotsAlive()) return 1.0f;
  return nxGetPrivateGlobals().ThreadSlot(thread).previewStepFactor;
}
