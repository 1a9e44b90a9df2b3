// nxVoxelProjector: the mapping between the unit-cube local space of a voxel grid and world space.
#pragma once

#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"

// Local (0, 0, 0) is the grid's first corner, (1, 1, 1) the opposite one. Every operation is
// const and reads fields only, so render and voxel-server threads share one projector unlocked.
class nxVoxelProjector {
 public:
  virtual ~nxVoxelProjector() = default;

  // True when local-to-world is affine and GetTransformLocalToWorld describes it exactly.
  virtual bool IsLinear() const = 0;
  virtual void MapLocalToWorld(const nxVector& local, nxVector& world) const = 0;
  virtual void MapWorldToLocal(const nxVector& world, nxVector& local) const = 0;
  // World length of one local unit along each axis near `at`.
  virtual nxVector EstimatedScaling_WrongIfRotated(const nxVector& at) const = 0;
  virtual nxTransform<double> GetTransformLocalToWorld() const = 0;
  // World length of one local unit along each axis.
  virtual nxVector ScalingIfAffine() const = 0;
};
