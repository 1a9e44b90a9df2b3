// nxVoxelStepImpl: what voxel marching reads of the interactive preview's per-thread step.
#pragma once

class nxVoxelStepImpl {
 public:
  // The preview step factor of render thread slot `thread` (1 until the preview engine changes
  // it, and for a slot outside the table).
  static float PerThreadStepFactorForPreview(int thread);
};
