// The linear box projector of voxel grids.
#include "nxlib/voxel/voxel_box_projector.h"

// Maps points axis by axis with the box, size and inverse size that Init sets together, so
// changing one of them alone breaks the round trip.
void nxVoxelBoxProjector::MapLocalToWorld(const nxVector& local, nxVector& world) const {
  world = nxVector(box.min.x + local.x * size.x, box.min.y + local.y * size.y,
                   box.min.z + local.z * size.z);
}

void nxVoxelBoxProjector::MapWorldToLocal(const nxVector& world, nxVector& local) const {
  local = nxVector((world.x - box.min.x) * inverseSize.x, (world.y - box.min.y) * inverseSize.y,
                   (world.z - box.min.z) * inverseSize.z);
}

nxTransform<double> nxVoxelBoxProjector::GetTransformLocalToWorld() const {
  // The scale acts first and the translation second, matching MapLocalToWorld.
  return nxTranslate(box.min) * nxScale(size.x, size.y, size.z);
}
