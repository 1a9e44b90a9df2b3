// Coordinate conversions; Linux has no screen, so points pass through unchanged.
#include "orvane/graphics/point.h"

namespace Orvane {

OVPoint OVPointLocalToGlobal(const OVControl*, const OVPoint& point) { return point; }
OVPoint OVPointLocalToGlobal(const OVWindow*, const OVPoint& point) { return point; }
OVPoint OVPointGlobalToLocal(const OVControl*, const OVPoint& point) { return point; }

}  // namespace Orvane
