// nxMersenneTwister: seeding and state regeneration of MT19937.
#include "nxlib/foundation/mersenne_twister.h"

namespace {
constexpr int kM = 397;
constexpr uint64_t kMatrixA = 0x9908b0dfu;
constexpr uint64_t kUpperMask = 0x80000000u;
constexpr uint64_t kLowerMask = 0x7fffffffu;
constexpr uint64_t kDefaultSeed = 4357;
constexpr uint64_t kMag01[2] = {0, kMatrixA};

// The seeding's generator s' = 69069 s + 1 taken n steps at once: s_n = a[n] s + c[n] (mod 2^32;
// the seeding keeps bits 16 to 31 of each step, which no higher bit reaches).
struct SeedSteps {
  uint32_t a[2 * nxMersenneTwister::kN], c[2 * nxMersenneTwister::kN];
};
constexpr SeedSteps MakeSeedSteps() {
  SeedSteps s{};
  uint32_t a = 1, c = 0;
  for (int n = 0; n < 2 * nxMersenneTwister::kN; ++n) {
    s.a[n] = a, s.c[n] = c;
    a *= 69069u;
    c = 69069u * c + 1u;
  }
  return s;
}
constexpr SeedSteps kSeedSteps = MakeSeedSteps();

// Word i of the state sgenrand(seed) writes.
inline uint64_t SeededWord(uint32_t seed, int i) {
  const uint32_t hi = kSeedSteps.a[2 * i] * seed + kSeedSteps.c[2 * i];
  const uint32_t lo = kSeedSteps.a[2 * i + 1] * seed + kSeedSteps.c[2 * i + 1];
  return (hi & 0xffff0000u) | ((lo & 0xffff0000u) >> 16);
}

inline uint64_t Twist(uint64_t upper, uint64_t lower, uint64_t far) {
  const uint64_t y = (upper & kUpperMask) | (lower & kLowerMask);
  return far ^ (y >> 1) ^ kMag01[y & 1];
}

}  // namespace

void nxMersenneTwister::sgenrand(uint64_t seed) {
  // Only the low 32 bits of the seed reach the kept bits.
  seed_ = static_cast<uint32_t>(seed);
  fromSeed_ = true;
  ready_ = 0;
  mti_ = 0;
  generations_ = 0;
}

void nxMersenneTwister::lsgenrand(const uint64_t seed_array[kN]) {
  for (int i = 0; i < kN; ++i) mt_[i] = seed_array[i];
  fromSeed_ = false;
  ready_ = kN;
  mti_ = kN;
  generations_ = 0;
}

bool nxMersenneTwister::operator==(const nxMersenneTwister& other) const {
  if (mti_ != other.mti_ || ready_ != other.ready_ || fromSeed_ != other.fromSeed_) return false;
  if (fromSeed_ && seed_ != other.seed_) return false;
  // Words not yet formed from the seed are not part of the state.
  const int formed = fromSeed_ ? ready_ : kN;
  for (int i = 0; i < formed; ++i)
    if (mt_[i] != other.mt_[i]) return false;
  return true;
}

void nxMersenneTwister::MarkTo(Mark& mark) const {
  mark.whole = !fromSeed_;
  mark.seed = seed_;
  mark.mti = mti_;
  mark.ready = ready_;
  if (mark.whole)
    for (int i = 0; i < kN; ++i) mark.words[i] = mt_[i];
}

void nxMersenneTwister::ReturnTo(const Mark& mark) {
  if (mark.whole) {
    for (int i = 0; i < kN; ++i) mt_[i] = mark.words[i];
    fromSeed_ = false;
    seed_ = mark.seed;
    ready_ = mark.ready;
  } else {
    // The words formed up to the point, made again from the seed: a generator seeded since has
    // overwritten them.
    sgenrand(mark.seed);
    while (ready_ < mark.ready) Advance();
  }
  mti_ = mark.mti;
}

void nxMersenneTwister::Advance() {
  if (mti_ == kN + 1) sgenrand(kDefaultSeed);
  if (!fromSeed_) {
    Regenerate();
    return;
  }
  // The regeneration's word kk from the seeded words kk, kk + 1 and kk + kM, or from the new
  // word kk + kM - kN, formed in order as the regeneration forms them.
  const int kk = ready_;
  if (kk < kN - kM) {
    mt_[kk] = Twist(SeededWord(seed_, kk), SeededWord(seed_, kk + 1), SeededWord(seed_, kk + kM));
  } else if (kk < kN - 1) {
    mt_[kk] = Twist(SeededWord(seed_, kk), SeededWord(seed_, kk + 1), mt_[kk + (kM - kN)]);
  } else {
    mt_[kk] = Twist(SeededWord(seed_, kk), mt_[0], mt_[kM - 1]);
  }
  ++ready_;
  if (ready_ == kN) fromSeed_ = false;
}

void nxMersenneTwister::Regenerate() {
  int kk = 0;
  for (; kk < kN - kM; ++kk) mt_[kk] = Twist(mt_[kk], mt_[kk + 1], mt_[kk + kM]);
  for (; kk < kN - 1; ++kk) mt_[kk] = Twist(mt_[kk], mt_[kk + 1], mt_[kk + (kM - kN)]);
  mt_[kN - 1] = Twist(mt_[kN - 1], mt_[0], mt_[kM - 1]);
  mti_ = 0;
  ready_ = kN;
  ++generations_;
}
