// nxVoxelPlanetLimbProjector: a voxel grid whose layers of constant local y are shells of one
// altitude around a planet whose up axis is world +y.
#pragma once

#include "nxlib/voxel/voxel_box_projector.h"

// x and z map as the box does; local y is the shell radius baseRadius + y x size y, and the
// world point lies on the upper half of that shell above the column (x, z).
class nxVoxelPlanetLimbProjector : public nxVoxelBoxProjector {
 public:
  nxVoxelPlanetLimbProjector() = default;

  // regionCentre and planetRadius are kept for the owner; no mapping reads them.
  void Init(const nxBoundingBox& box_, const nxVector& regionCentre_, const nxVector& planetCentre_,
            const double& planetRadius_, const double& baseRadius_) {
    nxVoxelBoxProjector::Init(box_);
    regionCentre = regionCentre_;
    planetCentre = planetCentre_;
    planetRadius = planetRadius_;
    baseRadius = baseRadius_;
  }

  bool IsLinear() const override { return false; }
  // A column at or beyond the shell's radius lands just above the centre's height (0.001 of the
  // radius) instead of giving a NaN.
  void MapLocalToWorld(const nxVector& local, nxVector& world) const override;
  void MapWorldToLocal(const nxVector& world, nxVector& local) const override;
  // The mapping is not affine: the identity stands in for it.
  nxTransform<double> GetTransformLocalToWorld() const override { return nxTransform<double>(); }

  nxVector regionCentre;
  nxVector planetCentre;
  double planetRadius = 0.0;
  double baseRadius = 0.0;
};
