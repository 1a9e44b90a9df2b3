// The voxel server through which a cloud layer is exported: each worker samples the layer's
// density with a render state of its own.
#pragma once

#include <memory>

#include "nxlib/voxel/voxel_server.h"

class CloudLayerV2;
class nxRenderState;
class nxRenderStateSetup;
class nxVoxelBuffer;

class CloudLayerV2_VoxelServerThread : public nxVoxelServerThread {
 public:
  CloudLayerV2_VoxelServerThread(CloudLayerV2& layer, const nxVoxelBuffer& info);
  // Ends the worker's sampling, then frees its render state.
  ~CloudLayerV2_VoxelServerThread() override;

  // The largest density channel at a world position.
  float GenerateVoxelFloat(const nxVector& position, unsigned long seed) const override;
  nxFCol GenerateVoxelFloatRgb(const nxVector& position, unsigned long seed) const override;
  // The three density channels and the occupancy flag.
  nxF4Col GenerateVoxelFloatRgba(const nxVector& position, unsigned long seed) const override;

 private:
  CloudLayerV2& layer_;
  const nxVoxelBuffer& info_;
  std::unique_ptr<nxRenderStateSetup> setup_;
  std::unique_ptr<nxRenderState> state_;  // used only by the thread that drives this worker
};

class CloudLayerV2_VoxelServer : public nxVoxelServer {
 public:
  CloudLayerV2_VoxelServer(CloudLayerV2& layer, const nxVoxelBuffer& info)
      : layer_(layer), info_(info) {}
  ~CloudLayerV2_VoxelServer() override = default;

  nxVoxelServerThread* CreateThread() override;

 private:
  CloudLayerV2& layer_;
  const nxVoxelBuffer& info_;
};
