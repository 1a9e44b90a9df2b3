// Triangle-box overlap of nxBoundingBox (Akenine-Moeller's separating-axis test).
#include "nxlib/foundation/bounding_box.h"

#include <algorithm>
#include <cmath>

namespace {

// True when the triangle's projection onto axis lies strictly outside [-rad, rad].
bool Separates(const nxVector v[3], const nxVector& axis, const nxVector& half) {
  const double p0 = v[0].Dot(axis), p1 = v[1].Dot(axis), p2 = v[2].Dot(axis);
  const double lo = std::min({p0, p1, p2});
  const double hi = std::max({p0, p1, p2});
  const double rad =
      half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
  return lo > rad || hi < -rad;
}

}  // namespace

bool nxBoundingBox::IntersectTri(const nxVector tri[3]) const {
  const nxVector centre = Centre();
  const nxVector half = HalfSize();
  const nxVector v[3] = {tri[0] - centre, tri[1] - centre, tri[2] - centre};
  const nxVector edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  static const nxVector kBoxAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  // Nine axes: each box axis crossed with each triangle edge. A zero cross product projects
  // everything to 0 and separates nothing.
  for (const nxVector& e : edges) {
    for (const nxVector& b : kBoxAxes) {
      if (Separates(v, b.Cross(e), half)) return false;
    }
  }

  // The box's own axes: the triangle's extent against +-half-size.
  for (int axis = 0; axis < 3; ++axis) {
    const double lo = std::min({v[0][axis], v[1][axis], v[2][axis]});
    const double hi = std::max({v[0][axis], v[1][axis], v[2][axis]});
    if (lo > half[axis] || hi < -half[axis]) return false;
  }

  // The triangle's plane.
  const nxVector normal = edges[0].Cross(edges[1]);
  return IntersectPlane(normal, -normal.Dot(v[0]), half);
}
