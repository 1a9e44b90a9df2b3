// nxVoxelScatterModelA: the scatter model with its extinction scale and per-thread guard.
#pragma once

#include "nxlib/voxel/voxel_scatter_model.h"

class nxVoxelScatterModelA : public nxVoxelScatterModel {
 public:
  void OnInit() override { m_extinctionScale = m_propagation * m_scattering; }

  // The guard byte of a render thread slot (null outside the table): 1 while an estimate runs
  // on that thread, written by its own thread only.
  static unsigned char* DuringLookupByte(int thread);

  float m_extinctionScale = 1.0f;  // k1 = a c
};
