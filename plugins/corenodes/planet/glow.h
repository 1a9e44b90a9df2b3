// The glow about a light that the planet atmosphere and the cloud layers put on what they scatter.
#pragma once

#include <algorithm>
#include <cmath>

// A glow power as the glow formulas take it: past 6 (or below 0) the powers of the smallest
// angles, 1e-6, leave single precision and the glow becomes infinite or no number. No number is 0.
inline float GlowPower(double p) { return static_cast<float>(p >= 0.0 ? std::min(p, 6.0) : 0.0); }

// The improved glow for x = max(1e-6, theta - r), light radius r, amount a and power p (held by
// GlowPower).
inline float ImprovedGlowOf(float x, float r, float a, float p) {
  const float rp = std::pow(r, -p);
  const float q = std::pow(x, -p) / rp;
  const float g = q < 1e-6f ? q : 1.0f - std::exp(-q);
  const float g0 = g * rp;
  if (a < 1.0f) return (g0 - 1.0f) * a + 1.0f;
  if (g0 <= 0.0f) return 0.0f;
  if (g0 < 1.0f) return std::pow(g0, a);
  return (g0 - 1.0f) * a + 1.0f;
}
