// nxVoxelProjector_TransformedBox: a voxel grid over an object's local box, carried into world
// space by the object's transform.
#pragma once

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/matrix.h"
#include "nxlib/voxel/voxel_projector.h"

class nxVoxelProjector_TransformedBox : public nxVoxelProjector {
 public:
  nxVoxelProjector_TransformedBox() = default;

  // Sets the box, its size and the guarded inverse size.
  void SetBox(const nxBoundingBox& box_);

  bool IsLinear() const override { return true; }
  void MapLocalToWorld(const nxVector& local, nxVector& world) const override;
  void MapWorldToLocal(const nxVector& world, nxVector& local) const override;
  // The transform's upper 3 x 3 part times the box size: right only without rotation.
  nxVector EstimatedScaling_WrongIfRotated(const nxVector& at) const override;
  // localToWorld x translate(box min) x scale(size).
  nxTransform<double> GetTransformLocalToWorld() const override;
  nxVector ScalingIfAffine() const override { return scaling; }

  nxBoundingBox box;
  nxVector size;
  nxVector inverseSize{nxGuardHuge, nxGuardHuge, nxGuardHuge};
  nxMatrix4x4<double> localToWorld;
  nxMatrix4x4<double> worldToLocal;
  nxVector scaling;
};
