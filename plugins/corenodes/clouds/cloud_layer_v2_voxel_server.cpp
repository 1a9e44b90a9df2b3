// The cloud layer's export voxel server and its workers.
#include "plugins/corenodes/clouds/cloud_layer_v2_voxel_server.h"

#include <algorithm>

#include "nxlib/raytrace/render_state.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

// Samples a cloud layer's density for export. A worker switches its own render state to voxel
// sampling once, at construction, and ends that at destruction; in between, the float and RGB
// queries both reduce the RGBA sample. The layer and the grid description are held by reference,
// so both must outlive the worker.
CloudLayerV2_VoxelServerThread::CloudLayerV2_VoxelServerThread(CloudLayerV2& layer,
                                                               const nxVoxelBuffer& info)
    : layer_(layer),
      info_(info),
      setup_(std::make_unique<nxRenderStateSetup>()),
      state_(std::make_unique<nxRenderState>(nullptr, nullptr, setup_.get())) {
  state_->ResetShadeAttributesCOA();
  layer_.BeforeGenerateSampleForVoxelBuffer(*state_);
}

CloudLayerV2_VoxelServerThread::~CloudLayerV2_VoxelServerThread() {
  // Reaches the thread record through state_, so it must run before the reset.
  layer_.AfterGenerateSampleForVoxelBuffer(*state_);
  state_.reset();
}

nxF4Col CloudLayerV2_VoxelServerThread::GenerateVoxelFloatRgba(const nxVector& position,
                                                               unsigned long seed) const {
  // Although this method is const, the call overwrites *state_ (Eye, P, opacity), so calls on one
  // worker must not overlap.
  return layer_.GenerateSampleForVoxelBuffer(*state_, info_, position, seed);
}

nxFCol CloudLayerV2_VoxelServerThread::GenerateVoxelFloatRgb(const nxVector& position,
                                                             unsigned long seed) const {
  const nxF4Col v = GenerateVoxelFloatRgba(position, seed);
  return nxFCol(v.r, v.g, v.b);
}

float CloudLayerV2_VoxelServerThread::GenerateVoxelFloat(const nxVector& position,
                                                         unsigned long seed) const {
  const nxF4Col v = GenerateVoxelFloatRgba(position, seed);
  // The occupancy flag in a is left out: (0.2, 0.5, 0.1, 1) gives 0.5.
  return std::max(v.r, std::max(v.g, v.b));
}

nxVoxelServerThread* CloudLayerV2_VoxelServer::CreateThread() {
  auto* worker = new CloudLayerV2_VoxelServerThread(layer_, info_);
  threads.push_back(worker);
  return worker;
}
