// nxMersenneTwister: the MT19937 generator with the 1998 reference seeding, and nxGlobalRand.
#pragma once

#include <cstdint>

class nxMersenneTwister {
 public:
  static constexpr int kN = 624;

  // Unseeded: the first genrand seeds with 4357. constexpr so that nxGlobalRand is
  // constant-initialised and usable before any dynamic initialiser runs.
  constexpr nxMersenneTwister() = default;

  // The 1998 seeding: only the low 32 bits of the seed influence the words.
  void sgenrand(uint64_t seed);
  // Loads the state as it is (no masking to 32 bits).
  void lsgenrand(const uint64_t seed_array[kN]);
  // The next output, a 32-bit value for a generator seeded with sgenrand.
  uint64_t genrand() {
    if (mti_ >= kN) Regenerate();
    uint64_t y = mt_[mti_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }

 private:
  void Regenerate();

  uint64_t mt_[kN] = {};
  int32_t mti_ = kN + 1;  // kN + 1: never seeded
};

// The type lists of generators hold, one object per generator; nothing of its own.
using nxRand = nxMersenneTwister;

// The library-wide generator; not locked. After nxlib has loaded it has been seeded with 0 and
// has produced the 5375 outputs the noise tables take.
extern nxMersenneTwister nxGlobalRand;
