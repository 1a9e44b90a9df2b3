// The planet lookup shared by the geo-referenced shaders, and the latitude-longitude frame.
#include "plugins/corenodes/planet/planet_lookup.h"

#include <cmath>

#include "lvlib/app/planet_lookup.h"
#include "nxlib/nodes/base.h"

namespace {
constexpr double kDegToRad = 0.017453292519943278;
constexpr double kRadToDeg = 57.29577951308238;
}  // namespace

// With no planet found, the result holds the defaults of PlanetPlacement and found stays false, so
// callers can tell the two cases apart.
PlanetPlacement FindPlanet(const nxBase* node) {
  PlanetPlacement planet;
  nxBase* found = apFindPlanetNode(node);
  if (!found) return planet;
  planet.found = true;
  found->GetParam("centre", planet.centre, nullptr);
  found->GetParam("radius", planet.radius, nullptr);
  found->GetParam("lat_long_at_apex", planet.latLongAtApex, nullptr);
  return planet;
}

void PlanetPointToLatLong(const PlanetPlacement& planet, const nxVector& p, double& latitude,
                          double& longitude) {
  const nxVector d = p - planet.centre;
  // Two turns take the offset into a frame with the north pole at +y, longitude 0 at -z and 90 at
  // +x. For an apex at (0, 0), the point straight above the centre becomes (0, 0, -1), which reads
  // back as latitude 0, longitude 0.
  const double a = (90.0 - planet.latLongAtApex.x) * kDegToRad;
  const double y1 = d.y * std::cos(a) + d.z * std::sin(a);
  const double z1 = d.z * std::cos(a) - d.y * std::sin(a);
  const double b = -planet.latLongAtApex.y * kDegToRad;
  const double x2 = std::sin(b) * z1 + d.x * std::cos(b);
  const double z2 = std::cos(b) * z1 - d.x * std::sin(b);
  const double n = std::sqrt(x2 * x2 + y1 * y1 + z2 * z2);
  // At the centre itself the components stay 0, which gives latitude 0 and longitude 0 instead of
  // a division by zero.
  const double k = n > 1e-12 ? 1.0 / n : 1e12;
  const double x = k * x2, y = k * y1, z = k * z2;
  double r = std::sqrt(x * x + z * z);
  // Rounding can push r just past 1, where acos gives NaN.
  if (r > 1.0) r = 1.0;
  const double kr = r > 1e-12 ? 1.0 / r : 1e12;
  const double sg = y < 0.0 ? -1.0 : 1.0;
  const double ay = std::fabs(y);
  // Near the equator asin is the accurate one, near the poles acos: blend by |y|.
  latitude = (sg * std::acos(r) * ay + (1.0 - ay) * std::asin(y)) * kRadToDeg;
  // At a pole the direction has no longitude; 0 rather than what rounding left of x and z.
  if (r <= 1e-12) {
    longitude = 0.0;
    return;
  }
  const double xn = x * kr, zn = z * kr;
  // asin covers just the half facing longitude 0. The other half is mirrored below: xn = 0.5 with
  // zn > 0 gives 180 - 30 = 150, and xn = -0.5 gives -150.
  const double l = std::asin(xn < -1.0 ? -1.0 : (xn > 1.0 ? 1.0 : xn)) * kRadToDeg;
  if (zn <= 0.0)
    longitude = l;
  else
    longitude = xn > 0.0 ? 180.0 - l : -180.0 - l;
}

void PlanetLatLongToWorldXZ(const PlanetPlacement& planet, double latitude, double longitude,
                            double& x, double& z) {
  const double R = planet.radius;
  const double phi = latitude * kDegToRad, lambda = longitude * kDegToRad;
  const double qx = R * std::cos(phi) * std::sin(lambda);
  const double qy = R * std::sin(phi);
  const double qz = -R * std::cos(phi) * std::cos(lambda);
  const double pa = planet.latLongAtApex.x * kDegToRad, la = planet.latLongAtApex.y * kDegToRad;
  // The inverse turns, without world Y: a point and the one mirrored through the apex's horizontal
  // plane give the same X and Z.
  x = planet.centre.x + qz * std::sin(la) + qx * std::cos(la);
  z = planet.centre.z + (qz * std::cos(la) - qx * std::sin(la)) * std::sin(pa) + qy * std::cos(pa);
}
