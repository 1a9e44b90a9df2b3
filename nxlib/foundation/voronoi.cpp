// Cellular noise kernels that blend or march over the neighbouring features.
#include "nxlib/foundation/voronoi.h"

#include <cmath>
#include <limits>

using nx_voronoi::Shift;

double nxVoronoi2(nx2Vector& a, nx2Vector& b, const double p[2]) {
  // Two dimensions take their shifts when the kernel runs.
  const int32_t o1 = nx_voronoi::CellShift(1), o2 = nx_voronoi::CellShift(2);
  const int32_t o4 = nx_voronoi::CellShift(4), o5 = nx_voronoi::CellShift(5);
  const int32_t o100 = nx_voronoi::CellShift(100), o101 = nx_voronoi::CellShift(101);
  // The integers index the tables; the corners, true floors, place the features.
  double cornerX, cornerY;
  const int32_t bx = nx_noise::Floor(p[0], cornerX), by = nx_noise::Floor(p[1], cornerY);
  a = b = nx2Vector(10.0, 0.0);
  double d1 = 10.0, d2 = 10.0;
  int32_t nearest[2] = {bx, by};
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int32_t i = Shift(bx, dx), j = Shift(by, dy);
      const double x = cornerX + dx, y = cornerY + dy;
      const int32_t cx[2] = {Shift(i, o1), Shift(j, o2)}, cy[2] = {Shift(i, o4), Shift(j, o5)};
      const nx2Vector d(p[0] - (x + 0.5 + nxCellNoise2(cx)), p[1] - (y + 0.5 + nxCellNoise2(cy)));
      const double q = d.x * d.x + d.y * d.y;
      if (q < d1) {
        b = a;
        d2 = d1;
        a = d;
        d1 = q;
        nearest[0] = i, nearest[1] = j;
      } else if (q < d2) {
        b = d;
        d2 = q;
      }
    }
  }
  const int32_t value_cell[2] = {Shift(nearest[0], o100), Shift(nearest[1], o101)};
  return nxCellNoise2(value_cell);
}

namespace {

// Accumulation of one feature's value; the float form goes through a 64-bit product.
void Accumulate(double& sum, double weight, double v) { sum += weight * v; }
void Accumulate(float& sum, double weight, float v) { sum = static_cast<float>(sum + weight * v); }
void Accumulate(nxFCol& sum, double weight, const nxFCol& v) {
  sum += v * static_cast<float>(weight);
}
void Scale(double& v, double f) { v *= f; }
void Scale(float& v, double f) { v = static_cast<float>(v * f); }
void Scale(nxFCol& v, double f) { v *= static_cast<float>(f); }
void Zero(double& v) { v = 0.0; }
void Zero(float& v) { v = 0.0f; }
void Zero(nxFCol& v) { v = nxFCol(0.0f, 0.0f, 0.0f); }

template <typename Visit>
void ForEachNeighbour(const double p[3], Visit visit) {
  const nx_voronoi::Shifts3 s = nx_voronoi::MakeShifts3();
  const nx_voronoi::Cell3 base = nx_voronoi::CellOf3(p);
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        visit(s, nx_voronoi::Neighbour3(base, dx, dy, dz));
      }
    }
  }
}

}  // namespace

template <typename T>
void nxOldSmoothVoronoi3(T& value, double& distance, nxVector& offset, const double p[3],
                         double sharpness) {
  Zero(value);
  distance = 0.0;
  offset = nxVector(0.0, 0.0, 0.0);
  double total = 0.0;
  bool on_feature = false;
  T feature_value;
  Zero(feature_value);
  ForEachNeighbour(p, [&](const nx_voronoi::Shifts3& s, const nx_voronoi::Cell3& c) {
    if (on_feature) return;
    const nxVector f = nx_voronoi::Feature3(s, c);
    const nxVector d(p[0] - f.x, p[1] - f.y, p[2] - f.z);
    const double len = d.Length();
    int32_t value_cell[3];
    nx_voronoi::ValueCell3(s, c.key, value_cell);
    T v;
    nxCellNoise3<T>(v, value_cell);
    if (len == 0.0) {
      // The weight e/d is infinite here; the limit of the averages is this feature's own.
      on_feature = true;
      feature_value = v;
      return;
    }
    const double e = std::exp(-len * sharpness);
    if (e > 0.0) {
      const double w = e / len;
      total += w;
      distance += len * w;
      offset += d * w;
      Accumulate(value, w, v);
    }
  });
  if (on_feature) {
    value = feature_value;
    distance = 0.0;
    offset = nxVector(0.0, 0.0, 0.0);
    return;
  }
  if (static_cast<float>(total) == 0.0f) {
    Zero(value);
    distance = 1.0;
    offset = nxVector(0.0, 0.0, 0.0);
    return;
  }
  const double inv = 1.0 / total;
  Scale(value, inv);
  distance *= inv;
  offset *= inv;
}

template void nxOldSmoothVoronoi3<float>(float&, double&, nxVector&, const double*, double);
template void nxOldSmoothVoronoi3<double>(double&, double&, nxVector&, const double*, double);
template void nxOldSmoothVoronoi3<nxFCol>(nxFCol&, double&, nxVector&, const double*, double);

namespace {

// Ease of the window tent: 1 at the feature, 0 one whole cell beyond the feature's cell.
double WindowFactor(double d, double phi) {
  const double u = std::fmin(d / (phi + 1.0) + 1.0, 1.0 - d / (2.0 - phi));
  if (u > 1.0) return 1.0;
  if (u < 0.0) return 0.0;
  return (3.0 - 2.0 * u) * u * u;
}

}  // namespace

void nxDEV_SmoothVoronoi3(double& value, const double p[3], double scale, double sharpness) {
  double dist[27], weight[27];
  int n = 0;
  double m = 1000.0;
  ForEachNeighbour(p, [&](const nx_voronoi::Shifts3& s, const nx_voronoi::Cell3& c) {
    // phi: the feature's place inside its cell; d: position relative to the feature.
    const nxVector o = nx_voronoi::CellOffsets3(s, c.key);
    const double phi[3] = {o.x + 0.5, o.y + 0.5, o.z + 0.5};
    const double d[3] = {(p[0] - c.corner[0]) - phi[0], (p[1] - c.corner[1]) - phi[1],
                         (p[2] - c.corner[2]) - phi[2]};
    dist[n] = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (dist[n] < m) m = dist[n];
    double w = 1.0;
    for (int a = 0; a < 3 && w > 1e-12; ++a) w *= WindowFactor(d[a], phi[a]);
    weight[n] = w;
    ++n;
  });
  double sum = 0.0;
  for (int i = 0; i < 27; ++i)
    if (weight[i] > 1e-12) sum += weight[i] * std::exp(-(dist[i] - m) * sharpness);
  // The constant is single-precision 1e-6 widened, as the stored results were made with it.
  value = m - std::log(sum + 9.999999974752427e-7) * scale;
}

void nxDEV_SmoothVoronoiFace3(nxVector& out, const double p[3]) {
  double v, distance;
  nxVector offset;
  nxOldSmoothVoronoi3<double>(v, distance, offset, p, 64.0);
  out = nxVector(0.0, v, 0.0);
}

namespace {

// March steps after which the rest of the way to the face is found by halving. A short
// direction, or one that runs along a face, steps so finely that the march would take millions
// of steps; a unit direction needs a few tens, and far fewer than this even when it grazes a face.
constexpr int kFaceMarchSteps = 1 << 16;

bool SameFeature(const nxVector& a, const nxVector& b) {
  // Written so that a feature that is not a number (no finite position) counts as another.
  return (a - b).LengthSquared() < 1e-7;
}

// The last point of the ray c + direction * t, t >= 0, whose nearest feature is still `feature`,
// found by doubling t from `t` until the ray has left the cell and halving back. The cell is
// convex, so the ray's points inside it are one interval from t = 0. The halving stops at the
// march's own least step, 1e-6 in t. The direction is scaled by a power of two first, so that
// one too short for the march's arithmetic still finds the face.
nxVector LastPointInCell(const nxVector& c, const nxVector& direction, const nxVector& feature,
                         double t) {
  int e = 0;
  std::frexp(
      std::fmax(std::fabs(direction.x), std::fmax(std::fabs(direction.y), std::fabs(direction.z))),
      &e);
  const nxVector d(std::ldexp(direction.x, -e), std::ldexp(direction.y, -e),
                   std::ldexp(direction.z, -e));
  const auto inside = [&](double s) {
    const nxVector q = c + d * s;
    const double qa[3] = {q.x, q.y, q.z};
    return SameFeature(nx_voronoi::FindNearest3(qa).feature, feature);
  };
  const double least = std::ldexp(1e-6, e);
  double lo = 0.0, hi = std::fmax(std::ldexp(t, e), std::numeric_limits<double>::min());
  // A cell spans a few units; far out the point is no longer finite and so outside.
  while (inside(hi)) {
    lo = hi;
    hi *= 2.0;
    if (!std::isfinite(hi)) return c + d * lo;
  }
  for (;;) {
    const double mid = 0.5 * (lo + hi);
    if (hi - lo <= least || mid <= lo || mid >= hi) break;
    (inside(mid) ? lo : hi) = mid;
  }
  return c + d * lo;
}

}  // namespace

void nxSharpVoronoiFace3(nxVector& out, const double p[3], const nxVector& direction) {
  const nxVector start(p[0], p[1], p[2]);
  // A zero direction never leaves the start.
  if (direction == nxVector(0.0, 0.0, 0.0)) {
    out = nxVector(0.0, 0.0, 0.0);
    return;
  }
  nxVector c = start, previous = start;
  nx_voronoi::Nearest3 n = nx_voronoi::FindNearest3(p);
  for (int i = 0;; ++i) {
    const double step = (n.b.Length() - n.a.Length()) * 0.4 + 1e-6;
    // Past the step budget, or where the step no longer moves the point, the rest of the way
    // is halved out.
    if (i == kFaceMarchSteps || c + direction * step == c) {
      previous = LastPointInCell(c, direction, n.feature, step);
      break;
    }
    previous = c;
    c = c + direction * step;
    const double q[3] = {c.x, c.y, c.z};
    const nx_voronoi::Nearest3 next = nx_voronoi::FindNearest3(q);
    if (!SameFeature(next.feature, n.feature)) break;
    n = next;
  }
  out = previous - start;
}
