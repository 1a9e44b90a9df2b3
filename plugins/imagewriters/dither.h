// Dither noise and quantising of float samples to 8 or 16 bits, shared by the quantising writers.
#pragma once

#include <cstdint>

#include "nxlib/foundation/mersenne_twister.h"

// Noise in [0, 1] from a generator made fresh per write in its default state, so equal images
// give equal files.
class DitherNoise {
 public:
  float Next() { return static_cast<float>(generator_.genrand()) * 0x1p-32f; }

 private:
  nxMersenneTwister generator_;
};

// The integer part of value * maxCode + noise in single precision, clamped to 0..maxCode; the
// clamp comes first so that NaN and huge values convert safely (NaN gives 0).
inline uint32_t QuantiseDithered(float value, float noise, uint32_t maxCode) {
  const float scaled = value * static_cast<float>(maxCode) + noise;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= static_cast<float>(maxCode)) return maxCode;
  return static_cast<uint32_t>(scaled);
}
inline uint8_t Quantise8(float value, float noise) {
  return static_cast<uint8_t>(QuantiseDithered(value, noise, 255));
}
inline uint16_t Quantise16(float value, float noise) {
  return static_cast<uint16_t>(QuantiseDithered(value, noise, 65535));
}
