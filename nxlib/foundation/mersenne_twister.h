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

  // A point of the sequence to come back to, so that what was drawn after it is drawn again.
  // While the draws are still those of the first generation from a seed (as most seeded
  // generators' are) the point is the seed and the count, else the whole state.
  struct Mark {
    bool whole = false;
    uint32_t seed = 0;
    int32_t mti = 0;
    int32_t ready = 0;
    uint64_t words[kN];
  };
  void MarkTo(Mark& mark) const;
  void ReturnTo(const Mark& mark);
  // The next output, a 32-bit value for a generator seeded with sgenrand.
  uint64_t genrand() {
    if (mti_ >= ready_) Advance();
    uint64_t y = mt_[mti_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }

  // Outputs drawn since the last seeding; across a seeding or a return to a mark only the same
  // generator's counts taken after it compare.
  uint64_t Drawn() const { return generations_ * kN + static_cast<uint64_t>(mti_); }
  // True when both hold the same state the same way, so that the same outputs follow.
  bool operator==(const nxMersenneTwister& other) const;
  bool operator!=(const nxMersenneTwister& other) const { return !(*this == other); }

 private:
  // Makes the word at mti_ ready: the next word of a first generation still drawn from its
  // seed, else a whole new generation.
  void Advance();
  void Regenerate();

  uint64_t mt_[kN] = {};
  int32_t mti_ = kN + 1;  // kN + 1: never seeded
  // Words of mt_ that belong to the current generation. After sgenrand the first generation is
  // formed word by word as it is drawn, straight from the seed: most seeded generators give
  // only a few outputs, and the outputs are those of the whole seeding and regeneration.
  int32_t ready_ = 0;
  bool fromSeed_ = false;
  uint32_t seed_ = 0;
  uint64_t generations_ = 0;  // regenerations since the last seeding
};

// The type lists of generators hold, one object per generator; nothing of its own.
using nxRand = nxMersenneTwister;

// The library-wide generator; not locked. After nxlib has loaded it has been seeded with 0 and
// has produced the 5375 outputs the noise tables take.
extern nxMersenneTwister nxGlobalRand;
