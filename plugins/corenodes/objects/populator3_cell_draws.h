// Populator3CellDraws: the first nine outputs of an nxMersenneTwister freshly seeded with
// sgenrand(seed), without building its whole state.
#pragma once

#include <cstdint>

namespace populator3_detail {
struct Jump {
  uint32_t a, c;
};
// s -> 69069 s + 1 applied `steps` times, as s -> a s + c (mod 2^32).
constexpr Jump JumpOf(int steps) {
  Jump j{1u, 0u};
  for (int k = 0; k < steps; ++k) j = {j.a * 69069u, j.c * 69069u + 1u};
  return j;
}
}  // namespace populator3_detail

// A population seeds one generator per grid cell and takes nine draws from it. Seeding and
// regenerating the full 624-word state costs some 2,500 operations per cell; the first nine
// outputs depend on only 19 words, which the seeding's linear congruential sequence reaches by
// a jump. Bit for bit the values the full generator gives.
class Populator3CellDraws {
 public:
  static constexpr int kDraws = 9;

  explicit Populator3CellDraws(uint32_t seed) {
    uint32_t low[kDraws + 1], high[kDraws];
    Words(seed, low, kDraws + 1);
    // Word 397 is made from the states 794 and 795 of the sequence.
    Words(kJumpA * seed + kJumpC, high, kDraws);
    for (int i = 0; i < kDraws; ++i) {
      const uint32_t y = (low[i] & 0x80000000u) | (low[i + 1] & 0x7fffffffu);
      uint32_t v = high[i] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
      v ^= v >> 11;
      v ^= (v << 7) & 0x9d2c5680u;
      v ^= (v << 15) & 0xefc60000u;
      v ^= v >> 18;
      out_[i] = v;
    }
  }

  // The next of the nine outputs; nothing after the ninth.
  uint64_t Next() { return next_ < kDraws ? out_[next_++] : 0; }

 private:
  static constexpr uint32_t kJumpA = populator3_detail::JumpOf(2 * 397).a;
  static constexpr uint32_t kJumpC = populator3_detail::JumpOf(2 * 397).c;

  // Seeding words from sequence state s on: the high halves of two successive states each.
  static void Words(uint32_t s, uint32_t* out, int count) {
    for (int i = 0; i < count; ++i) {
      const uint32_t hi = s & 0xffff0000u;
      s = 69069u * s + 1u;
      out[i] = hi | ((s & 0xffff0000u) >> 16);
      s = 69069u * s + 1u;
    }
  }

  uint32_t out_[kDraws];
  int next_ = 0;
};
