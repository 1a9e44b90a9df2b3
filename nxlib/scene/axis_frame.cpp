// The frame across a primitive's axis.
#include "nxlib/scene/axis_frame.h"

#include <cmath>

namespace {
nxVector GuardedUnit(const nxVector& v) {
  const double l = v.Length();
  return l > 1e-12 ? v / l : v * 1e12;
}
}  // namespace

// Two unit vectors perpendicular to the axis n (not normalised). v is n turned half a turn
// about (0, 1, 1), with a tiny skew that keeps the frame of the common axes stable.
void nxAxisFrame(const nxVector& n, nxVector& u, nxVector& w) {
  const double c = 1.6155445744325867e-15;
  const double d = -4.624589118372729e-15;
  const double g1 = n.y * c - n.x;
  const double g2 = n.x * c + n.y;
  const double g3 = n.z * c - g1;
  const double g4 = g1 * c + n.z;
  const double g5 = g3 * d + g2;
  const double g6 = g2 * d - g3;
  const nxVector v(g6, g4, g5);
  nxVector cross = n.Cross(v);
  if (cross.Length() <= 1e-12) {
    // v is parallel to the axis (ny = -nz, or n along (0, 1, 1)): lean on the coordinate axis
    // least aligned with n instead, so the rings keep their size.
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const nxVector e = (ax <= ay && ax <= az) ? nxVector(1, 0, 0)
                       : (ay <= az)           ? nxVector(0, 1, 0)
                                              : nxVector(0, 0, 1);
    cross = n.Cross(e);
  }
  u = GuardedUnit(cross);
  w = GuardedUnit(u.Cross(n));
}
