// The framework's integer point and the screen/local coordinate conversions.
#pragma once

#include <cstdint>

namespace Orvane {

class OVControl;
class OVWindow;

class OVPoint {
 public:
  OVPoint() = default;
  OVPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  OVPoint(const OVPoint&) = default;
  OVPoint& operator=(const OVPoint&) = default;
  virtual ~OVPoint() = default;

  bool operator==(const OVPoint& other) const { return x == other.x && y == other.y; }
  bool operator!=(const OVPoint& other) const { return !(*this == other); }

  int32_t x = 0;
  int32_t y = 0;
};

// Without windows on Linux, local and screen coordinates coincide.
OVPoint OVPointLocalToGlobal(const OVControl* control, const OVPoint& point);
OVPoint OVPointLocalToGlobal(const OVWindow* window, const OVPoint& point);
OVPoint OVPointGlobalToLocal(const OVControl* control, const OVPoint& point);

}  // namespace Orvane
