// The voxel server base: ownership of the per-worker generators.
#include "nxlib/voxel/voxel_server.h"

nxVoxelServer::~nxVoxelServer() {
  for (nxVoxelServerThread* thread : threads) delete thread;
}
