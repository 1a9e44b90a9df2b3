// Bias, gain and floor-with-fraction: the small shaping functions of shaders and noise.
#pragma once

#include <cmath>
#include <cstdint>

// x raised to ln(b) / ln(0.5): bias(0.5, b) == b. Single precision, as shaders expect.
inline float nxBias(float x, float b) { return std::pow(x, std::log(b) / std::log(0.5f)); }

// Gain: bias applied mirrored on both halves; pinned to 0 and 1 at the ends so that the power
// never sees a base of 0 with a negative exponent.
inline float nxGain(float x, float g) {
  if (x < 0.001f) return 0.0f;
  if (x > 0.999f) return 1.0f;
  const float p = std::log(1.0f - g) / std::log(0.5f);
  if (x < 0.5f) return 0.5f * std::pow(2.0f * x, p);
  return 1.0f - 0.5f * std::pow(2.0f * (1.0f - x), p);
}

// The largest integer not above x, and x minus that integer (in [0, 1)).
inline int32_t nxFloorFraction(float x, float& fraction) {
  const float f = std::floor(x);
  fraction = x - f;
  return static_cast<int32_t>(f);
}

inline int32_t nxFloorFraction(double x, double& fraction) {
  const double f = std::floor(x);
  fraction = x - f;
  return static_cast<int32_t>(f);
}
