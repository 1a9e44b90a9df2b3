// Tests of nxMersenneTwister against MT19937 reference outputs, and of nxGlobalRand's state at
// load.
#include "nxlib/foundation/mersenne_twister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// nxGlobalRand as the library left it at load, taken before any test can draw from it.
const nxMersenneTwister kGlobalRandAtLoad = nxGlobalRand;

// An independent 32-bit transcription of the 1998 reference generator (mt19937int.c).
class ReferenceMt1998 {
 public:
  explicit ReferenceMt1998(uint32_t seed) {
    for (int i = 0; i < 624; ++i) {
      mt[i] = seed & 0xffff0000u;
      seed = 69069u * seed + 1u;
      mt[i] |= (seed & 0xffff0000u) >> 16;
      seed = 69069u * seed + 1u;
    }
  }
  uint32_t Next() {
    static const uint32_t mag01[2] = {0u, 0x9908b0dfu};
    if (mti >= 624) {
      int kk;
      uint32_t y;
      for (kk = 0; kk < 624 - 397; kk++) {
        y = (mt[kk] & 0x80000000u) | (mt[kk + 1] & 0x7fffffffu);
        mt[kk] = mt[kk + 397] ^ (y >> 1) ^ mag01[y & 1];
      }
      for (; kk < 623; kk++) {
        y = (mt[kk] & 0x80000000u) | (mt[kk + 1] & 0x7fffffffu);
        mt[kk] = mt[kk + (397 - 624)] ^ (y >> 1) ^ mag01[y & 1];
      }
      y = (mt[623] & 0x80000000u) | (mt[0] & 0x7fffffffu);
      mt[623] = mt[396] ^ (y >> 1) ^ mag01[y & 1];
      mti = 0;
    }
    uint32_t y = mt[mti++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }

 private:
  uint32_t mt[624];
  int mti = 624;
};

TEST(MersenneTwister, SeedingGivesThePublishedOutputsOfThe1998Generator) {
  // Published outputs of the reference generator with its 1998 seeding (not the 2002
  // init_genrand, which std::mt19937 uses).
  struct Case {
    uint64_t seed;
    int index;
    uint64_t value;
  };
  const Case kCases[] = {
      {4357, 0, 2867219139u},
      {4357, 1, 1585203162u},
      {4357, 2, 3113124129u},
      {4357, 3, 2953900839u},
      {4357, 4, 2463794868u},
      {4357, 623, 589403970u},
      {4357, 624, 1044672925u},
      {4357, 1247, 330565676u},
      {4357, 1248, 4125320456u},
      {0, 0, 477480905u},
      {0, 1, 3667282373u},
      {0, 1248, 451286093u},
      {1, 0, 3556162021u},
      {1, 1, 4012392791u},
      {1, 2, 221657543u},
      {0, 623, 899856095u},
      {1, 623, 2524562135u},
      {5489, 0, 3526893021u},
      {0xffffffffu, 0, 1255396560u},
      {0xdeadbeefu, 0, 1446745592u},
      {0xdeadbeefu, 1, 353357745u},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " output " << c.index);
    nxMersenneTwister mt;
    mt.sgenrand(c.seed);
    uint64_t v = 0;
    for (int i = 0; i <= c.index; ++i) v = mt.genrand();
    EXPECT_EQ(v, c.value);
  }
}

TEST(MersenneTwister, UnseededGeneratorSeedsItselfWith4357) {
  nxMersenneTwister unseeded, seeded;
  seeded.sgenrand(4357);
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(unseeded.genrand(), seeded.genrand());
  }
}

TEST(MersenneTwister, EverySeedMatchesTheReferenceGenerator) {
  struct Case {
    uint64_t seed;
    uint32_t reference_seed;  // only the low 32 bits count
  };
  const Case kCases[] = {{0, 0},
                         {1, 1},
                         {4357, 4357},
                         {19650218, 19650218},
                         {0xffffffffu, 0xffffffffu},
                         {0x100000000ull + 7, 7},
                         {0xfedcba9876543210ull, 0x76543210u}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seed);
    nxMersenneTwister mt;
    mt.sgenrand(c.seed);
    ReferenceMt1998 ref(c.reference_seed);
    for (int i = 0; i < 1500; ++i) {  // crosses two regenerations
      const uint64_t v = mt.genrand();
      ASSERT_EQ(v, ref.Next()) << "output " << i;
      ASSERT_LE(v, 0xffffffffu);
    }
  }
}

TEST(MersenneTwister, LoadedStateRunsLikeStdMt19937) {
  // The 2002 initialisation (std::mt19937's seeding) loaded through lsgenrand: regeneration and
  // tempering then give the published mt19937ar outputs and those of std::mt19937.
  for (uint32_t seed : {5489u, 1u, 4357u, 123456789u}) {
    SCOPED_TRACE(seed);
    uint64_t state[624];
    state[0] = seed;
    for (int i = 1; i < 624; ++i) {
      const uint32_t prev = static_cast<uint32_t>(state[i - 1]);
      state[i] = static_cast<uint32_t>(1812433253u * (prev ^ (prev >> 30)) + i);
    }
    nxMersenneTwister mt;
    mt.lsgenrand(state);
    std::mt19937 std_mt(seed);
    const uint64_t first = mt.genrand();
    if (seed == 5489u) {
      EXPECT_EQ(first, 3499211612u);
    }
    EXPECT_EQ(first, std_mt());
    for (int i = 1; i < 1400; ++i) ASSERT_EQ(mt.genrand(), std_mt()) << "output " << i;
  }
  // std::mt19937's documented 10000th output for the default seed.
  uint64_t state[624];
  state[0] = 5489;
  for (int i = 1; i < 624; ++i) {
    const uint32_t prev = static_cast<uint32_t>(state[i - 1]);
    state[i] = static_cast<uint32_t>(1812433253u * (prev ^ (prev >> 30)) + i);
  }
  nxMersenneTwister mt;
  mt.lsgenrand(state);
  uint64_t v = 0;
  for (int i = 0; i < 10000; ++i) v = mt.genrand();
  EXPECT_EQ(v, 4123659995u);
}

TEST(MersenneTwister, LoadedWordsAreUsedWithoutMasking) {
  uint64_t state[624];
  for (int i = 0; i < 624; ++i) state[i] = (uint64_t{1} << 40) | static_cast<uint64_t>(i);
  nxMersenneTwister mt;
  mt.lsgenrand(state);
  // Word 0 becomes word 397 XOR (...): the high bit of word 397 survives into the output.
  EXPECT_GT(mt.genrand(), 0xffffffffu);
}

TEST(MersenneTwister, ReseedingRestartsTheSequence) {
  nxMersenneTwister mt;
  mt.sgenrand(99);
  const uint64_t a = mt.genrand();
  for (int i = 0; i < 700; ++i) mt.genrand();
  mt.sgenrand(99);
  EXPECT_EQ(mt.genrand(), a);
}

TEST(MersenneTwister, CopiesAndReseedsPartWayThroughTheFirstGenerationRunOnAsTheReference) {
  for (int drawn : {0, 1, 5, 226, 227, 228, 622, 623, 624, 625}) {
    SCOPED_TRACE(drawn);
    nxMersenneTwister mt;
    mt.sgenrand(31337);
    ReferenceMt1998 ref(31337);
    for (int i = 0; i < drawn; ++i) ASSERT_EQ(mt.genrand(), ref.Next());
    nxMersenneTwister copy = mt;
    ReferenceMt1998 refCopy = ref;
    for (int i = 0; i < 1300; ++i)
      ASSERT_EQ(copy.genrand(), refCopy.Next()) << "copy, output " << i;
    mt.sgenrand(7);
    ReferenceMt1998 again(7);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(mt.genrand(), again.Next()) << "reseeded, output " << i;
  }
}

// A mark taken part way through the first generation or after it, then draws, a reseeding or
// a loaded state: back at the mark the generator draws the reference's outputs from there.
TEST(MersenneTwister, BackAtAMarkTheSameOutputsFollow) {
  struct Case {
    int drawn;  // before the mark
    int after;  // drawn after it
    bool reseed, load;
  };
  const Case kCases[] = {
      {0, 5, false, false},    {1, 700, false, false},  {226, 3, true, false},
      {227, 400, false, true}, {623, 1, false, false},  {623, 2, true, false},
      {624, 10, false, false}, {1000, 900, true, true}, {1300, 0, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.drawn << " " << c.after << c.reseed << c.load);
    nxMersenneTwister mt;
    mt.sgenrand(4242);
    ReferenceMt1998 ref(4242);
    for (int i = 0; i < c.drawn; ++i) ref.Next(), mt.genrand();
    nxMersenneTwister::Mark mark;
    mt.MarkTo(mark);
    const ReferenceMt1998 refAtMark = ref;
    for (int i = 0; i < c.after; ++i) mt.genrand();
    if (c.reseed) mt.sgenrand(5);
    if (c.load) {
      uint64_t words[nxMersenneTwister::kN];
      for (int i = 0; i < nxMersenneTwister::kN; ++i) words[i] = 1000u + static_cast<uint64_t>(i);
      mt.lsgenrand(words);
      mt.genrand();
    }
    mt.ReturnTo(mark);
    ReferenceMt1998 again = refAtMark;
    for (int i = 0; i < 1300; ++i) ASSERT_EQ(mt.genrand(), again.Next()) << "output " << i;
  }
}

// The count of outputs since seeding, through the first generation and later ones, and the state
// comparison that tells whether two generators go on with the same outputs.
TEST(MersenneTwister, CountsItsDrawsAndComparesEqualWhereTheSameOutputsFollow) {
  for (int drawn : {0, 1, 226, 623, 624, 625, 1300}) {
    SCOPED_TRACE(drawn);
    nxMersenneTwister mt, same;
    mt.sgenrand(99);
    same.sgenrand(99);
    for (int i = 0; i < drawn; ++i) mt.genrand(), same.genrand();
    EXPECT_EQ(mt.Drawn(), static_cast<uint64_t>(drawn));
    EXPECT_TRUE(mt == same);
    nxMersenneTwister ahead = same;
    ahead.genrand();
    EXPECT_TRUE(mt != ahead);
    EXPECT_EQ(ahead.Drawn(), static_cast<uint64_t>(drawn) + 1);
    nxMersenneTwister other;
    other.sgenrand(100);
    for (int i = 0; i < drawn; ++i) other.genrand();
    EXPECT_TRUE(mt != other);
    mt.sgenrand(5);
    EXPECT_EQ(mt.Drawn(), 0u);
  }
}

TEST(GlobalRand, AtLoadIsSeededWithZeroAnd5375OutputsDrawn) {
  nxMersenneTwister expected;
  expected.sgenrand(0);
  for (int i = 0; i < 5375; ++i) expected.genrand();
  nxMersenneTwister at_load = kGlobalRandAtLoad;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(at_load.genrand(), expected.genrand()) << i;
}

}  // namespace
