// nxMix64: splitmix64's step and finaliser, for seeds and keyed draws.
#pragma once

#include <cstdint>

// Every bit of the input reaches every bit of the result, so neighbouring inputs (pixels,
// samples, counters) give unrelated outputs.
inline uint64_t nxMix64(uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
