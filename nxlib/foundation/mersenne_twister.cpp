// nxMersenneTwister: seeding and state regeneration of MT19937.
#include "nxlib/foundation/mersenne_twister.h"

namespace {
constexpr int kM = 397;
constexpr uint64_t kMatrixA = 0x9908b0dfu;
constexpr uint64_t kUpperMask = 0x80000000u;
constexpr uint64_t kLowerMask = 0x7fffffffu;
constexpr uint64_t kDefaultSeed = 4357;
}  // namespace

void nxMersenneTwister::sgenrand(uint64_t seed) {
  for (int i = 0; i < kN; ++i) {
    mt_[i] = seed & 0xffff0000u;
    seed = 69069 * seed + 1;
    mt_[i] |= (seed & 0xffff0000u) >> 16;
    seed = 69069 * seed + 1;
  }
  mti_ = kN;
}

void nxMersenneTwister::lsgenrand(const uint64_t seed_array[kN]) {
  for (int i = 0; i < kN; ++i) mt_[i] = seed_array[i];
  mti_ = kN;
}

void nxMersenneTwister::Regenerate() {
  static constexpr uint64_t kMag01[2] = {0, kMatrixA};
  if (mti_ == kN + 1) sgenrand(kDefaultSeed);
  int kk = 0;
  for (; kk < kN - kM; ++kk) {
    const uint64_t y = (mt_[kk] & kUpperMask) | (mt_[kk + 1] & kLowerMask);
    mt_[kk] = mt_[kk + kM] ^ (y >> 1) ^ kMag01[y & 1];
  }
  for (; kk < kN - 1; ++kk) {
    const uint64_t y = (mt_[kk] & kUpperMask) | (mt_[kk + 1] & kLowerMask);
    mt_[kk] = mt_[kk + (kM - kN)] ^ (y >> 1) ^ kMag01[y & 1];
  }
  const uint64_t y = (mt_[kN - 1] & kUpperMask) | (mt_[0] & kLowerMask);
  mt_[kN - 1] = mt_[kM - 1] ^ (y >> 1) ^ kMag01[y & 1];
  mti_ = 0;
}
