// Euler-angle rotations with one of twelve axis orders (nxRotation) and the orders' labels.
#pragma once

#include <cstdint>

#include "nxlib/foundation/transform.h"

constexpr uint32_t nxEulerOrderCount = 12;
// Menu and file texts of the orders, indexed by order value.
extern const char* const nxEulerOrderLabel[nxEulerOrderCount];

// Angles in radians. Orders 0-5 name the axes in the order they are applied; orders 6-11 are
// pitch (-x), heading (y) and bank (-z). An order above 11 behaves as order 4.
struct nxRotation {
  double x = 0.0, y = 0.0, z = 0.0;
  uint32_t order = 0;

  nxRotation() = default;
  nxRotation(double x_, double y_, double z_, uint32_t order_)
      : x(x_), y(y_), z(z_), order(order_) {}

  // Product of the three axis rotations, the first axis of the label applied first.
  nxTransform<double> GetTransform() const;
  // Unit quaternion (w, x, y, z) of the same rotation.
  void GetQuaternion(double& qw, double& qx, double& qy, double& qz) const;

  // Rewrite the angles for order 0 (XYZ), 4 (ZXY) or 10 (BPH) keeping GetTransform's rotation.
  void ConvertOrderToXYZ();
  void ConvertOrderToZXY();
  void ConvertOrderToNative();
};
