// nxVoxelBoxProjector: a voxel grid's unit cube mapped linearly onto an axis-aligned box.
#pragma once

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/voxel/voxel_projector.h"

class nxVoxelBoxProjector : public nxVoxelProjector {
 public:
  nxVoxelBoxProjector() = default;

  // A flat axis keeps its size 0 and gets the inverse size +-1e12, never inf.
  void Init(const nxBoundingBox& box_) {
    box = box_;
    size = box.max - box.min;
    for (int a = 0; a < 3; ++a) inverseSize[a] = nxGuardedReciprocal(size[a]);
  }

  bool IsLinear() const override { return true; }
  void MapLocalToWorld(const nxVector& local, nxVector& world) const override;
  void MapWorldToLocal(const nxVector& world, nxVector& local) const override;
  nxVector EstimatedScaling_WrongIfRotated(const nxVector&) const override { return size; }
  // Carries local p to box min + size x p.
  nxTransform<double> GetTransformLocalToWorld() const override;
  nxVector ScalingIfAffine() const override { return size; }

  nxBoundingBox box;
  nxVector size;
  nxVector inverseSize{nxGuardHuge, nxGuardHuge, nxGuardHuge};
};
