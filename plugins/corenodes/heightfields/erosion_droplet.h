// The steps the droplet erosion operators share: draws, clamping, the slope sum over the 5 x 5
// kernel, the noisy downhill direction and the slip threshold. Inline: they run per step.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "nxlib/foundation/mersenne_twister.h"

namespace erosion {

constexpr double kDegToRad = 0.017453292519943278;

// The next output as a uniform number in [0, 1].
inline double Draw(nxMersenneTwister& r) { return static_cast<double>(r.genrand()) / 4294967295.0; }

inline int Clamp(int i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

// trunc(v) as an int, limited to the int range; NaN reads as 0.
inline int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// Samples of the one height array all workers share: relaxed atomic loads and stores keep each
// sample indivisible without ordering the workers, and cost a plain move on a single worker.
inline float Load(const float* d) {
  float v;
  __atomic_load(d, &v, __ATOMIC_RELAXED);
  return v;
}
inline void Store(float* d, float v) { __atomic_store(d, &v, __ATOMIC_RELAXED); }

// A vector of length l scaled by 1 / l, or by 1e12 when l is at most 1e-12.
inline void Normalise(double& x, double& y) {
  const double l = std::sqrt(x * x + y * y);
  const double f = l > 1e-12 ? 1.0 / l : 1e12;
  x *= f;
  y *= f;
}

// tan(angle) in single precision when slipping is on below 90 degrees, else 100000.
inline float SlipThreshold(bool slip, double angleDegrees) {
  if (slip && std::fabs(angleDegrees) < 90.0)
    return static_cast<float>(std::tan(angleDegrees * kDegToRad));
  return 100000.0f;
}

// The uphill slope at (gx, gy) from the 12 cells of the 5 x 5 kernel off its centre row and
// column, each difference weighted and divided by its squared distance.
inline void Slope(const float* d, int w, int h, const float* kernel, int gx, int gy, double& sx,
                  double& sy) {
  const float hc = Load(d + static_cast<size_t>(gy) * w + gx);
  sx = 0.0;
  sy = 0.0;
  for (int dy = -2; dy <= 2; ++dy) {
    if (dy == 0) continue;
    const size_t row = static_cast<size_t>(Clamp(gy + dy, h)) * w;
    for (int dx = -2; dx <= 2; ++dx) {
      const float k = kernel[(dy + 2) * 5 + dx + 2];
      if (k == 0.0f || dx == 0) continue;
      const double inv = 1.0 / std::sqrt(static_cast<double>(dx * dx + dy * dy));
      const double t = k * static_cast<double>(Load(d + row + Clamp(gx + dx, w)) - hc) * inv * inv;
      sx += t * dx;
      sy += t * dy;
    }
  }
}

struct DirectionParams {
  float slipThreshold;
  bool slip;
  double diffusion;
  bool adaptsToSlope;
};

// Adds the slope noise to (sx, sy), then gives the unit step: a random one when the slope is
// above the slip threshold, else downhill with a random deviation scaled by spread.
inline void Direction(nxMersenneTwister& r, const DirectionParams& p, double spread, double& sx,
                      double& sy, double& vx, double& vy) {
  {
    const double a = Draw(r);
    const double b = Draw(r);
    sx += (b - 0.5) * 0.001;
    sy += (a - 0.5) * 0.001;
  }
  const double g = std::sqrt(sx * sx + sy * sy);
  if (p.slip && g > p.slipThreshold) {
    const double a = Draw(r);
    const double b = Draw(r);
    vx = b - 0.5;
    vy = a - 0.5;
  } else {
    const double m = p.adaptsToSlope ? p.diffusion * g : p.diffusion;
    double nx = sx, ny = sy;
    Normalise(nx, ny);
    const double a = Draw(r);
    const double b = Draw(r);
    vx = (b - 0.5) * spread * m - nx;
    vy = (a - 0.5) * spread * m - ny;
  }
  Normalise(vx, vy);
}

// What a droplet does at the map's edge after its move to (px, py) in step j of steps: the cell
// (q, p) = floor of the position, wrapped with the position in mode 2 ("Go around to opposite
// side"); true when the droplet ends after this step: in mode 0 ("Stop") once more than one
// cell beyond an edge, in mode 1 ("Continue off map") once too far out to come back within its
// remaining steps, in every mode at its last step.
inline bool BorderStep(int mode, int w, int h, int steps, int j, float& px, float& py, int& q,
                       int& p) {
  q = static_cast<int>(std::floor(px));
  p = static_cast<int>(std::floor(py));
  const bool last = j >= steps;
  if (mode == 2) {
    if (q < 0) {
      q += w;
      px += static_cast<float>(w);
    }
    if (p < 0) {
      p += h;
      py += static_cast<float>(h);
    }
    if (q >= w) {
      q -= w;
      px -= static_cast<float>(w);
    }
    if (p >= h) {
      p -= h;
      py -= static_cast<float>(h);
    }
    return last;
  }
  if (mode == 1)
    return last || q < j - steps - 1 || q > w + steps - j || p < j - steps - 1 || p > h + steps - j;
  return last || q < -1 || q > w || p < -1 || p > h;
}

}  // namespace erosion
