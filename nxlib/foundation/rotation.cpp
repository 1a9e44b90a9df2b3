// Axis-order tables of nxRotation, its transform and quaternion, and the order conversions.
#include "nxlib/foundation/rotation.h"

#include <algorithm>
#include <cmath>

const char* const nxEulerOrderLabel[nxEulerOrderCount] = {
    "XYZ", "XZY", "YXZ", "YZX", "ZXY (Nuke default)", "ZYX", "PHB", "PBH",
    "HPB", "HBP", "BPH", "BHP"};

namespace {

// One factor of an order's product: the axis (0 x, 1 y, 2 z) and the sign of its angle.
struct Factor {
  int axis;
  int sign;
};

// Factors left to right (the rightmost is applied first). The P/H/B orders use pitch = -x,
// heading = y, bank = -z.
constexpr Factor kOrderFactors[nxEulerOrderCount][3] = {
    {{2, 1}, {1, 1}, {0, 1}},     // 0 XYZ: Rz Ry Rx
    {{1, 1}, {2, 1}, {0, 1}},     // 1 XZY: Ry Rz Rx
    {{2, 1}, {0, 1}, {1, 1}},     // 2 YXZ: Rz Rx Ry
    {{0, 1}, {2, 1}, {1, 1}},     // 3 YZX: Rx Rz Ry
    {{1, 1}, {0, 1}, {2, 1}},     // 4 ZXY: Ry Rx Rz
    {{0, 1}, {1, 1}, {2, 1}},     // 5 ZYX: Rx Ry Rz
    {{2, -1}, {1, 1}, {0, -1}},   // 6 PHB
    {{1, 1}, {2, -1}, {0, -1}},   // 7 PBH
    {{2, -1}, {0, -1}, {1, 1}},   // 8 HPB
    {{0, -1}, {2, -1}, {1, 1}},   // 9 HBP
    {{1, 1}, {0, -1}, {2, -1}},   // 10 BPH
    {{0, -1}, {1, 1}, {2, -1}}};  // 11 BHP

constexpr uint32_t kFallbackOrder = 4;

uint32_t EffectiveOrder(uint32_t order) {
  return order < nxEulerOrderCount ? order : kFallbackOrder;
}

double Angle(const nxRotation& r, const Factor& f) {
  const double a = f.axis == 0 ? r.x : (f.axis == 1 ? r.y : r.z);
  return f.sign * a;
}

nxTransform<double> AxisRotation(const nxRotation& r, const Factor& f) {
  const double a = Angle(r, f);
  switch (f.axis) {
    case 0:
      return nxRotateX(a);
    case 1:
      return nxRotateY(a);
    default:
      return nxRotateZ(a);
  }
}

// Upper 3x3 of the matrix applied to a direction.
nxVector Apply(const nxMatrix4x4<double>& m, const nxVector& v) {
  return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
          m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
          m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

double ClampedAcos(double c) { return std::acos(std::max(-1.0, std::min(1.0, c))); }

const nxVector kXAxis(1, 0, 0), kYAxis(0, 1, 0), kZAxis(0, 0, 1);

}  // namespace

nxTransform<double> nxRotation::GetTransform() const {
  const Factor* f = kOrderFactors[EffectiveOrder(order)];
  return (AxisRotation(*this, f[0]) * AxisRotation(*this, f[1])) * AxisRotation(*this, f[2]);
}

void nxRotation::GetQuaternion(double& qw, double& qx, double& qy, double& qz) const {
  const Factor* f = kOrderFactors[EffectiveOrder(order)];
  qw = 1.0, qx = qy = qz = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double half = 0.5 * Angle(*this, f[i]);
    const double bw = std::cos(half);
    double b[3] = {0.0, 0.0, 0.0};
    b[f[i].axis] = std::sin(half);
    // Hamilton product q * b: the leftmost factor first.
    const double w = qw * bw - qx * b[0] - qy * b[1] - qz * b[2];
    const double x = qw * b[0] + qx * bw + qy * b[2] - qz * b[1];
    const double y = qw * b[1] - qx * b[2] + qy * bw + qz * b[0];
    const double z = qw * b[2] + qx * b[1] - qy * b[0] + qz * bw;
    qw = w, qx = x, qy = y, qz = z;
  }
}

void nxRotation::ConvertOrderToXYZ() {
  if (order == 0) return;
  if (order == 6) {
    x = -x, z = -z, order = 0;
    return;
  }
  const nxMatrix4x4<double> m = GetTransform().Matrix();
  const double zn = std::atan2(m.m[1][0], m.m[0][0]);
  const double yn =
      -std::atan2(m.m[2][0], std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0]));
  const nxMatrix4x4<double> n = (nxRotate(zn, kZAxis) * nxRotate(yn, kYAxis)).Matrix();
  const nxVector tz = Apply(m, kZAxis), nz = Apply(n, kZAxis);
  const double a = ClampedAcos(tz.Dot(nz));
  const double s = Apply(n, kYAxis).Dot(tz - nz);
  x = s < 0.0 ? a : -a;
  y = yn;
  z = zn;
  order = 0;
}

void nxRotation::ConvertOrderToZXY() {
  if (order == 4) return;
  if (order == 10) {
    x = -x, z = -z, order = 4;
    return;
  }
  const nxMatrix4x4<double> m = GetTransform().Matrix();
  const double yn = std::atan2(m.m[0][2], m.m[2][2]);
  const double xn =
      -std::atan2(m.m[1][2], std::sqrt(m.m[0][2] * m.m[0][2] + m.m[2][2] * m.m[2][2]));
  const nxMatrix4x4<double> n = (nxRotate(yn, kYAxis) * nxRotate(xn, kXAxis)).Matrix();
  const nxVector ty = Apply(m, kYAxis), ny = Apply(n, kYAxis);
  const double a = ClampedAcos(ty.Dot(ny));
  const double s = Apply(n, kXAxis).Dot(ty - ny);
  x = xn;
  y = yn;
  z = s < 0.0 ? a : -a;
  order = 4;
}

void nxRotation::ConvertOrderToNative() {
  if (order == 10) return;
  if (order == 4) {
    x = -x, z = -z, order = 10;
    return;
  }
  const nxMatrix4x4<double> m = GetTransform().Matrix();
  const double yn = std::atan2(m.m[0][2], m.m[2][2]);
  const double xn = std::atan2(m.m[1][2], std::sqrt(m.m[0][2] * m.m[0][2] + m.m[2][2] * m.m[2][2]));
  const double sy = std::sin(yn), cy = std::cos(yn), sx = std::sin(xn), cx = std::cos(xn);
  const nxVector u(-sy * sx, cx, -cy * sx);  // image of the y axis
  const nxVector w(cy, 0.0, -sy);            // image of the x axis
  const nxVector ty = Apply(m, kYAxis);
  const double a = ClampedAcos(ty.Dot(u));
  const double s = w.Dot(ty - u);
  x = xn;
  y = yn;
  z = s < 0.0 ? -a : a;
  order = 10;
}
