// Transforms (a matrix with its inverse) and the elementary translate, scale and rotate
// constructors, in float and double precision.
#pragma once

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/matrix.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/vector.h"

// Keeps mInv the inverse of m so points move both ways without inverting again. The
// two-matrix constructor trusts the caller.
template <typename T>
class nxTransform {
 public:
  nxMatrix4x4<T> m;
  nxMatrix4x4<T> mInv;

  nxTransform() = default;
  explicit nxTransform(const T mat[4][4]) : m(mat), mInv(m.Inverse()) {}
  explicit nxTransform(const nxMatrix4x4<T>& mat) : m(mat), mInv(mat.Inverse()) {}
  nxTransform(const nxMatrix4x4<T>& mat, const nxMatrix4x4<T>& inv) : m(mat), mInv(inv) {}

  nxTransform Inverse() const { return nxTransform(mInv, m); }
  const nxMatrix4x4<T>& Matrix() const { return m; }
  void GetOpenGL(T out[4][4]) const { m.GetOpenGL(out); }

  // Applies t2 first, then this transform.
  nxTransform operator*(const nxTransform& t2) const {
    return nxTransform(nxMatrix4x4<T>::Mul(m, t2.m), nxMatrix4x4<T>::Mul(t2.mInv, mInv));
  }

  // The point through the forward matrix, divided by w' unless w' is exactly 1. The float
  // transform computes in float and widens the result.
  nxVector Point(const nxVector& p) const {
    const T x = static_cast<T>(p.x), y = static_cast<T>(p.y), z = static_cast<T>(p.z);
    const T xp = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3];
    const T yp = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3];
    const T zp = m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z + m.m[2][3];
    const T wp = m.m[3][0] * x + m.m[3][1] * y + m.m[3][2] * z + m.m[3][3];
    if (wp == T(1)) return {xp, yp, zp};
    const T inv = T(1) / wp;
    return {xp * inv, yp * inv, zp * inv};
  }

  // The rotation of an affine transform: the upper-left 3 x 3 with each column divided by its
  // length (a length at or below 1e-12 is multiplied by 1e12 instead), no translation, the
  // bottom row kept; the inverse is the general 4 x 4 inverse.
  nxTransform ExtractRotationTransform() const {
    nxMatrix4x4<T> r = m;
    for (int c = 0; c < 3; ++c) {
      const T length =
          std::sqrt(m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c]);
      for (int row = 0; row < 3; ++row) {
        r.m[row][c] = length > T(1e-12) ? m.m[row][c] / length : m.m[row][c] * T(1e12);
      }
      r.m[c][3] = T(0);
    }
    return nxTransform(r, r.Inverse());
  }

  // Both ends moved, then prepared like a new ray with the same id.
  nxRay Ray(const nxRay& r) const { return nxRay(Point(r.origin), Point(r.End()), r.id); }

  // Smallest axis-aligned box around the eight moved corners.
  nxBoundingBox BoundingBox(const nxBoundingBox& b) const {
    nxBoundingBox out;
    for (int corner = 0; corner < 8; ++corner) {
      const nxVector p((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                       (corner & 4) ? b.max.z : b.min.z);
      const nxVector q = Point(p);
      if (corner == 0) {
        out = nxBoundingBox(q, q);
      } else {
        out.Widen(q);
      }
    }
    return out;
  }
};

inline nxTransform<float> nxTranslate(const nxFVector& v) {
  return nxTransform<float>(
      nxMatrix4x4<float>(1, 0, 0, v.x, 0, 1, 0, v.y, 0, 0, 1, v.z, 0, 0, 0, 1),
      nxMatrix4x4<float>(1, 0, 0, -v.x, 0, 1, 0, -v.y, 0, 0, 1, -v.z, 0, 0, 0, 1));
}

inline nxTransform<double> nxTranslate(const nxVector& v) {
  return nxTransform<double>(
      nxMatrix4x4<double>(1, 0, 0, v.x, 0, 1, 0, v.y, 0, 0, 1, v.z, 0, 0, 0, 1),
      nxMatrix4x4<double>(1, 0, 0, -v.x, 0, 1, 0, -v.y, 0, 0, 1, -v.z, 0, 0, 0, 1));
}

// The inverse uses the guarded reciprocal of the precision (1e-6/1e6 for float), so a zero
// scale factor gives a large finite inverse instead of inf.
template <typename T>
nxTransform<T> nxScale(T sx, T sy, T sz) {
  return nxTransform<T>(nxMatrix4x4<T>(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1),
                        nxMatrix4x4<T>(nxGuardedReciprocal(sx), 0, 0, 0, 0, nxGuardedReciprocal(sy),
                                       0, 0, 0, 0, nxGuardedReciprocal(sz), 0, 0, 0, 0, 1));
}

template <typename T>
nxTransform<T> nxRotateX(T theta) {
  const T s = std::sin(theta), c = std::cos(theta);
  const nxMatrix4x4<T> r(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
  return nxTransform<T>(r, r.Transpose());
}

template <typename T>
nxTransform<T> nxRotateY(T theta) {
  const T s = std::sin(theta), c = std::cos(theta);
  const nxMatrix4x4<T> r(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
  return nxTransform<T>(r, r.Transpose());
}

template <typename T>
nxTransform<T> nxRotateZ(T theta) {
  const T s = std::sin(theta), c = std::cos(theta);
  const nxMatrix4x4<T> r(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return nxTransform<T>(r, r.Transpose());
}

// Rotation by theta about an arbitrary axis. The axis is normalised (guarded) in double
// precision; the float version does the rest in float.
template <typename T>
nxTransform<T> nxRotate(T theta, const nxVector& axis) {
  const nxVector n = axis.Normalized();
  const T ax = static_cast<T>(n.x), ay = static_cast<T>(n.y), az = static_cast<T>(n.z);
  const T s = std::sin(theta), c = std::cos(theta);
  const T omc = T(1) - c;
  const nxMatrix4x4<T> r(
      ax * ax + (T(1) - ax * ax) * c, ax * ay * omc - az * s, ax * az * omc + ay * s, 0,  //
      ax * ay * omc + az * s, ay * ay + (T(1) - ay * ay) * c, ay * az * omc - ax * s, 0,  //
      ax * az * omc - ay * s, ay * az * omc + ax * s, az * az + (T(1) - az * az) * c, 0,  //
      0, 0, 0, 1);
  return nxTransform<T>(r, r.Transpose());
}
