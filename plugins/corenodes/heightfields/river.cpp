// River: the segment's geometry and the bowl-shaped bank profile around it.
#include "plugins/corenodes/heightfields/river.h"

#include <algorithm>
#include <cmath>

namespace {

// Works out how deep a river cuts a terrain sample. The constructor fixes a segment's length,
// direction and normal; Query passes a split segment's question to both halves and keeps the lower
// answer, so only leaves do geometry. A leaf projects the sample onto its line and feeds the
// distance and the river altitude there into the bank profile. The guards keep divisors away from
// zero without changing their sign, and zero counts as positive.
double Guard12(double d) {
  if (std::fabs(d) > 1e-12) return d;
  return d < 0.0 ? -1e-12 : 1e-12;
}

float Guard6(float d) {
  if (std::fabs(d) > 1e-6f) return d;
  return d < 0.0f ? -1e-6f : 1e-6f;
}

double Dot(const nx2Vector& a, const nx2Vector& b) { return a.x * b.x + a.y * b.y; }

}  // namespace

River::River(const nx2Vector& from, const nx2Vector& to, float fromAltitude, float toAltitude)
    : start(from), end(to), delta(to - from), startAltitude(fromAltitude), endAltitude(toAltitude) {
  length = std::sqrt(Dot(delta, delta));
  const double k = length > 1e-12 ? 1.0 / length : 1e12;
  direction = delta * k;
  normal = nx2Vector(direction.y, -direction.x);
}

float River::Query(const nx2Vector& p, float slope, float width, float height) const {
  if (firstHalf) {
    return std::min(secondHalf->Query(p, slope, width, height),
                    firstHalf->Query(p, slope, width, height));
  }
  const nx2Vector e = p - start;
  const float perp = static_cast<float>(Dot(normal, e));
  const float s = static_cast<float>(Dot(p - normal * perp - start, direction) / Guard12(length));
  float dist = 0.0f;
  float altitude = 0.0f;
  if (s < 0.0f) {
    // Behind the start the distance counts four times: the valley ends steeply there.
    dist = static_cast<float>(4.0 * std::sqrt(Dot(e, e)));
    // With s negative this extrapolates: from 100 down to 80, s = -0.5 gives 110.
    altitude = s * endAltitude + (1.0f - s) * startAltitude;
  } else if (s > 1.0f) {
    const nx2Vector f = p - end;
    dist = static_cast<float>(std::sqrt(Dot(f, f)));
    altitude = endAltitude;
  } else {
    dist = std::fabs(perp);
    altitude = s * endAltitude + (1.0f - s) * startAltitude;
  }
  const float d = dist / Guard6(width);
  if (height <= altitude) return height;
  const float depth = altitude - height;
  // Below d = 1, t1 works out as 1 - d and t2 as its square; from d = 1 on both are 0 and the
  // height comes back unchanged. Height 100, altitude 60 and d = 0.5 give l1 = 80, t1 = 0.5, l2 =
  // 90, t2 = 0.25 and a result of 82.5.
  const float l1 = d * height + (1.0f - d) * altitude;
  const float t1 = std::max(0.0f, (l1 - height) / Guard6(depth));
  const float l2 = t1 * l1 + (1.0f - t1) * height;
  const float t2 = std::max(0.0f, (l2 - height) / Guard6(depth));
  return altitude * (1.0f - (1.0f - t2)) + l2 * (1.0f - t2);
}
