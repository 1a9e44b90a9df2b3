// The planet-limb projector of voxel grids.
#include "nxlib/voxel/voxel_planet_limb_projector.h"

#include <cmath>

namespace {

// Single-precision constants widened to double, as stored grids were computed with them.
constexpr double kMinSquareRadius = 1e-12;
constexpr double kFlatLimit = static_cast<double>(1e-6f);
constexpr double kFlatHeight = static_cast<double>(0.001f);

}  // namespace

void nxVoxelPlanetLimbProjector::MapLocalToWorld(const nxVector& local, nxVector& world) const {
  world.x = box.min.x + local.x * size.x;
  world.z = box.min.z + local.z * size.z;
  // local.y is not clamped, so the radius extrapolates past the box: with baseRadius 1000 and
  // size.y 10, local y 0.5 gives 1005 and 2.5 gives 1025.
  const double r = baseRadius + local.y * size.y;
  const double dx = world.x - planetCentre.x, dz = world.z - planetCentre.z;
  const double h = dx * dx + dz * dz;
  const double r2 = r * r;
  const double q = r2 > kMinSquareRadius ? h / r2 : h / kMinSquareRadius;
  const double t = 1.0 - q;
  // The comparison also catches negative t, which has no real root. Since sqrt(1e-6) is 0.001, the
  // height barely jumps where the two cases meet.
  const double s = t < kFlatLimit ? kFlatHeight : std::sqrt(t);
  world.y = planetCentre.y + r * s;
}

void nxVoxelPlanetLimbProjector::MapWorldToLocal(const nxVector& world, nxVector& local) const {
  const nxVector d = world - planetCentre;
  // The distance has no sign, so a point below the centre maps like its mirror image above it.
  // Only points on the upper half come back through MapLocalToWorld.
  const double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  local = nxVector((world.x - box.min.x) * inverseSize.x, (distance - baseRadius) * inverseSize.y,
                   (world.z - box.min.z) * inverseSize.z);
}
