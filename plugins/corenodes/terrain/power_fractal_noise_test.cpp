// Tests of the power fractal's noise kernels on a hand-made thread record: the code table, the
// shaping and softness, the mixes' parity and the second values.
#include "plugins/corenodes/terrain/power_fractal_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "nxlib/foundation/mersenne_twister.h"

namespace {

// Seeds are sums on this base: octave i of the value noise gets 1234 + 65536 + i and its
// second-value partner 1234 + 65546 + i. The two ranges overlap, since wrappers[10] and
// wrappers[40] both get 66780, but at one octave the two seeds differ by 10.
constexpr int kSeed = 1234;

// Seeds the record as the per-thread state does, three-dimensional.
void SeedRecord(PowerFractalShaderV3Base_ThreadData& td, bool offsets = true) {
  for (int i = 0; i < 40; ++i) {
    // Entries 0 to 39 serve the values and entries 40 to 79 the second values, so octave 3 pairs
    // wrappers[3] with wrappers[43].
    td.wrappers[i].Seed(false, kSeed + 65536 + i);
    td.wrappers[40 + i].Seed(false, kSeed + 65546 + i);
    if (!offsets) {
      // This runs after Seed because it initialises the instance again with the same seed but no
      // offset. Lattice points then stay on the lattice, where gradient noise is 0.
      td.wrappers[i].instance3->Init(false, kSeed + 65536 + i);
      td.wrappers[40 + i].instance3->Init(false, kSeed + 65546 + i);
    }
  }
}

// GoogleTest builds a new fixture for each test, so a test may reseed td or set shader parameters
// without affecting the next one.
class NoiseKernels : public testing::Test {
 protected:
  void SetUp() override { SeedRecord(td); }
  // Runs one kernel at the fixed fourth coordinate 0.3 and frequency 1.92. Passing a pointer for
  // second is also what asks the kernel for a second value; without one the flag is false and a
  // local takes the argument's place.
  double Call(PF_NoiseFunc f, int octave, const nxVector& p, double filterRadius = 0.0,
              double* second = nullptr) {
    double value = 0.0, unused = 0.0;
    f(value, second ? *second : unused, td, shader, octave, 0.3, p, second != nullptr, 1.92,
      filterRadius);
    return value;
  }
  PowerFractalShaderV3Base_ThreadData td;
  PowerFractalShaderV3 shader;
};

// The last digit picks the family and anything outside 1 to 8 falls back to Perlin. For 1 to 4 a
// thousands digit selects HQ and wins over the hundreds digit, so 1101 is HQ billows. For 5 and 6
// the hundreds digit alone matters: 1005 is plain, 1105 dynamic. Families 7 and 8 ignore both, and
// 103 and 104 equal 3 and 4.
TEST_F(NoiseKernels, CodeTablePicksTheKernelOfEachCode) {
  struct Case {
    int code;
    PF_NoiseFunc method0;
    PF_NoiseFunc method2;
  };
  const Case kCases[] = {
      {0, Noise_Perlin<0>, Noise_Perlin<2>},
      {100, Noise_Perlin<0>, Noise_Perlin<2>},
      {1000, Noise_Perlin<0>, Noise_Perlin<2>},
      {1100, Noise_Perlin<0>, Noise_Perlin<2>},
      {-1, Noise_Perlin<0>, Noise_Perlin<2>},
      {9, Noise_Perlin<0>, Noise_Perlin<2>},
      {109, Noise_Perlin<0>, Noise_Perlin<2>},
      {1, Noise_Billows<0>, Noise_Billows<2>},
      {2, Noise_Ridges<0>, Noise_Ridges<2>},
      {3, Noise_Mix1<0>, Noise_Mix1<2>},
      {103, Noise_Mix1<0>, Noise_Mix1<2>},
      {4, Noise_Mix2<0>, Noise_Mix2<2>},
      {104, Noise_Mix2<0>, Noise_Mix2<2>},
      {5, Noise_VoronoiBillows<0>, Noise_VoronoiBillows<2>},
      {1005, Noise_VoronoiBillows<0>, Noise_VoronoiBillows<2>},
      {105, Noise_VoronoiBillows_Dynamic<0>, Noise_VoronoiBillows_Dynamic<2>},
      {1105, Noise_VoronoiBillows_Dynamic<0>, Noise_VoronoiBillows_Dynamic<2>},
      {6, Noise_VoronoiRidges<0>, Noise_VoronoiRidges<2>},
      {1006, Noise_VoronoiRidges<0>, Noise_VoronoiRidges<2>},
      {106, Noise_VoronoiRidges_Dynamic<0>, Noise_VoronoiRidges_Dynamic<2>},
      {1106, Noise_VoronoiRidges_Dynamic<0>, Noise_VoronoiRidges_Dynamic<2>},
      {7, Noise_Voronoi7<0>, Noise_Voronoi7<2>},
      {107, Noise_Voronoi7<0>, Noise_Voronoi7<2>},
      {1007, Noise_Voronoi7<0>, Noise_Voronoi7<2>},
      {1107, Noise_Voronoi7<0>, Noise_Voronoi7<2>},
      {8, Noise_Voronoi8<0>, Noise_Voronoi8<2>},
      {108, Noise_Voronoi8<0>, Noise_Voronoi8<2>},
      {1008, Noise_Voronoi8<0>, Noise_Voronoi8<2>},
      {1108, Noise_Voronoi8<0>, Noise_Voronoi8<2>},
      {101, Noise_Billows_Dynamic<0>, Noise_Billows_Dynamic<2>},
      {102, Noise_Ridges_Dynamic<0>, Noise_Ridges_Dynamic<2>},
      {1001, Noise_Billows_HQ<0>, Noise_Billows_HQ<2>},
      {1101, Noise_Billows_HQ<0>, Noise_Billows_HQ<2>},
      {1002, Noise_Ridges_HQ<0>, Noise_Ridges_HQ<2>},
      {1102, Noise_Ridges_HQ<0>, Noise_Ridges_HQ<2>},
      {1003, Noise_Mix1_HQ<0>, Noise_Mix1_HQ<2>},
      {1103, Noise_Mix1_HQ<0>, Noise_Mix1_HQ<2>},
      {1004, Noise_Mix2_HQ<0>, Noise_Mix2_HQ<2>},
      {1104, Noise_Mix2_HQ<0>, Noise_Mix2_HQ<2>},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    // Function addresses are compared and no kernel runs, so a wrong entry shows up even if two
    // kernels would return equal numbers.
    EXPECT_EQ(GetNoiseFunc<0>(c.code), c.method0);
    EXPECT_EQ(GetNoiseFunc<2>(c.code), c.method2);
  }
}

TEST_F(NoiseKernels, PerlinIsTheOctavesGradientNoise) {
  const nxVector p(0.37, -1.2, 5.5);
  // Equality is exact: the kernel may add no scaling or shift to the wrapper's noise. The 0.3 must
  // match the fourth coordinate that Call passes.
  EXPECT_EQ(Call(Noise_Perlin<0>, 3, p), td.wrappers[3].Noise(p, 0.3));
  double second = 0;
  EXPECT_EQ(Call(Noise_Perlin<2>, 3, p, 0.0, &second), td.wrappers[3].Noise(p, 0.3));
  // The second value of octave 3 comes from entry 40 + 3, at the same point.
  EXPECT_EQ(second, td.wrappers[43].Noise(p, 0.3));
}

TEST_F(NoiseKernels, Voronoi8IsMinusVoronoi7) {
  for (const nxVector& p : {nxVector(0.1, 0.2, 0.3), nxVector(-7.5, 3.25, 11.0)}) {
    // Voronoi 7 is half the gap between the two distances less 0.1, so equal distances give the
    // lowest value, -0.1.
    const double v7 = Call(Noise_Voronoi7<0>, 5, p);
    EXPECT_EQ(Call(Noise_Voronoi8<0>, 5, p), -v7);
    // The difference of the two nearest distances is never negative.
    EXPECT_GE(v7, -0.1);
  }
}

TEST_F(NoiseKernels, CellularKernelsUseTheOctavesSeedOffset) {
  const nxVector p(0.4, 0.6, -2.2);
  nxVector a, b;
  // Octave 2 has the seed 1234 + 65536 + 2 = 66772. The direct call yields the vectors to the
  // nearest point, a, and the second nearest, b. With lengths 0.3 and 0.7 the kernels below give
  // 0.22, -0.22 and 0.1.
  nxVoronoi3(a, b, p, kSeed + 65536 + 2);
  EXPECT_EQ(Call(Noise_VoronoiBillows<0>, 2, p), 0.52 - a.Length());
  EXPECT_EQ(Call(Noise_VoronoiRidges<0>, 2, p), a.Length() - 0.52);
  EXPECT_EQ(Call(Noise_Voronoi7<0>, 2, p), (b.Length() - a.Length()) * 0.5 - 0.1);
}

TEST_F(NoiseKernels, BillowsRidgesAndHqAtAZeroCrossing) {
  // SetUp seeded with offsets, which would move the lattice point off the lattice, so the record
  // is seeded again without them.
  SeedRecord(td, false);
  shader.SetParam("ridge_smoothing", 0.4, nxWhoUser, false);
  shader.SetParam("gully_smoothing", 0.8, nxWhoUser, false);
  // The softness values are read back from the shader instead of being computed here, so this test
  // does not depend on how a smoothing parameter maps to a softness.
  const double sr = shader.softness.ridge, sg = shader.softness.gully;
  // Without offsets the gradient noise is 0 at every lattice point.
  const nxVector lattice(1, 2, 3);
  // The formulas below hold for zero noise, so the test stops here if that precondition fails.
  ASSERT_EQ(td.wrappers[0].Noise(lattice, 0), 0.0);
  // At zero noise the softened absolute value is two thirds of the softness, not 0. With sg = 0.15
  // the billows give 2 * (0.1 - 0.15) = -0.1.
  EXPECT_DOUBLE_EQ(Call(Noise_Billows<0>, 0, lattice), 2.0 * ((2.0 / 3.0) * sg - 0.15));
  EXPECT_DOUBLE_EQ(Call(Noise_Ridges<0>, 0, lattice), -2.0 * ((2.0 / 3.0) * sr - 0.15));
  // The HQ kernel is compared with the softness rounded to single precision, the form CalcSoftness
  // returns.
  const double s = static_cast<float>(sg);
  // The HQ form has a different floor at zero noise, s * ln 2 - s / 4. With s = 0.15 that is about
  // 0.0665, and the result about -0.167.
  EXPECT_DOUBLE_EQ(Call(Noise_Billows_HQ<0>, 0, lattice), 2.0 * (s * std::log(2.0) - s / 4 - 0.15));
}

TEST_F(NoiseKernels, RidgesWithoutSmoothingAreTheShiftedAbsoluteValue) {
  const nxVector p(0.31, 0.77, -0.45);
  const double n = td.wrappers[1].Noise(p, 0);
  // The plain absolute value holds only outside the small rounded zone around zero, so the sample
  // must lie clear of it. A noise of 0.4 then gives ridges of -0.5 and billows of 0.5.
  ASSERT_GE(std::fabs(n), 1.34e-6);
  EXPECT_DOUBLE_EQ(Call(Noise_Ridges<0>, 1, p), -2.0 * (std::fabs(n) - 0.15));
  EXPECT_DOUBLE_EQ(Call(Noise_Billows<0>, 1, p), 2.0 * (std::fabs(n) - 0.15));
}

TEST_F(NoiseKernels, AZeroFilterRadiusKeepsTheShaderSoftnessInSinglePrecision) {
  SeedRecord(td, false);
  shader.SetParam("gully_smoothing", 0.3, nxWhoUser, false);
  shader.SetParam("ridge_smoothing", 0.7, nxWhoUser, false);
  double s = 0, inv = 0;
  // With radius 0 the footprint term vanishes, and what remains is the shader's softness after a
  // round trip through float.
  CalcSoftness(shader.softness.gully, 0.0, s, inv);
  EXPECT_EQ(s, static_cast<double>(static_cast<float>(shader.softness.gully)));
  EXPECT_EQ(inv, 1.0 / s);
  const nxVector lattice(4, 5, 6);
  const double sg = static_cast<float>(shader.softness.gully);
  const double sr = static_cast<float>(shader.softness.ridge);
  // The two-thirds factor is spelled as 4/3 * sg * 0.5 because the comparison is exact and another
  // order of operations could round differently. At zero noise a larger softness raises the
  // billows, which the last check relies on.
  EXPECT_EQ(Call(Noise_Billows_Dynamic<0>, 0, lattice),
            2.0 * (1.3333333333333333 * sg * 0.5 - 0.15));
  EXPECT_EQ(Call(Noise_Ridges_Dynamic<0>, 0, lattice),
            -2.0 * (1.3333333333333333 * sr * 0.5 - 0.15));
  // A footprint widens the softness.
  EXPECT_GT(Call(Noise_Billows_Dynamic<0>, 0, lattice, 0.1), Call(Noise_Billows<0>, 0, lattice));
}

TEST(PowerFractalSoftness, CalcSoftnessAndSoftAbsFollowTheirFormulas) {
  double s = 0, inv = 0;
  CalcSoftness(0.1, 0.05, s, inv);
  // The footprint is 8 * 0.0025 + 0.05 = 0.07. It joins the softness 0.1 as a root of summed
  // squares, sqrt(0.01 + 0.0049), about 0.122, with the sum rounded to float before the root.
  const double footprint = 8 * 0.05 * 0.05 + 0.05;
  EXPECT_EQ(s, static_cast<double>(std::sqrt(static_cast<float>(0.01 + footprint * footprint))));
  // Arguments are the softness, the noise and the inverse softness. Zero noise gives the floor s *
  // ln 2 - s / 4, here about 0.2216.
  EXPECT_DOUBLE_EQ(PF_SoftAbs(0.5, 0.0, 2.0), 0.5 * std::log(2.0) - 0.125);
  // Far from zero the logarithm vanishes and the result is the absolute value less a quarter of
  // the softness: 3 - 0.0025.
  EXPECT_NEAR(PF_SoftAbs(0.01, 3.0, 100.0), 3.0 - 0.0025, 1e-12);
  // A tiny softness with a huge inverse must neither overflow nor lose the sign handling: -0.5
  // still comes out as 0.5 less a quarter of the softness.
  EXPECT_EQ(PF_SoftAbs(1e-13, -0.5, 1e13), 0.5 - 0.25e-13);
}

TEST_F(NoiseKernels, MixesAlternateKindsByOctaveParityForValueAndSecond) {
  const nxVector p(0.21, 1.37, -0.66);
  struct Case {
    const char* name;
    PF_NoiseFunc mix;
    PF_NoiseFunc evenValue, oddValue;
  };
  const Case kCases[] = {
      {"mix 1", Noise_Mix1<2>, Noise_Ridges_Dynamic<2>, Noise_Billows_Dynamic<2>},
      {"mix 2", Noise_Mix2<2>, Noise_Billows_Dynamic<2>, Noise_Ridges_Dynamic<2>},
  };
  // Different ridge and gully settings make the test notice a mix that uses the wrong softness for
  // a kind.
  shader.SetParam("ridge_smoothing", 0.4, nxWhoUser, false);
  shader.SetParam("gully_smoothing", 0.8, nxWhoUser, false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both parities are tried at low and at higher octaves, so a choice that depends on anything
    // but parity would fail.
    for (int octave : {0, 1, 6, 7}) {
      SCOPED_TRACE(octave);
      const bool even = octave % 2 == 0;
      double second = 0, wantSecond = 0;
      const double value = Call(c.mix, octave, p, 0.02, &second);
      // The expected value is asked for without a second, so this also shows that wanting a second
      // leaves the value alone. The radius 0.02 keeps the footprint in play.
      EXPECT_EQ(value, Call(even ? c.evenValue : c.oddValue, octave, p, 0.02));
      // Second values: billows on even octaves, ridges on odd, for both mixes.
      Call(even ? Noise_Billows_Dynamic<2> : Noise_Ridges_Dynamic<2>, octave, p, 0.02, &wantSecond);
      EXPECT_EQ(second, wantSecond);
    }
  }
}

TEST_F(NoiseKernels, OnlyTheModulatorWritesSecondAndOnlyWhenAsked) {
  const nxVector p(0.5, 0.25, 0.125);
  const int codes[] = {0,   1,   2,   3,   4,   5,    6,    7,    8,   101,
                       102, 103, 104, 105, 106, 1001, 1002, 1003, 1004};
  for (int code : codes) {
    SCOPED_TRACE(code);
    // These methods are called with the request flag set to true, and still must leave second
    // untouched.
    for (PF_NoiseFunc f :
         {GetNoiseFunc<0>(code), GetNoiseFunc<1>(code), GetNoiseFunc<-100>(code)}) {
      // Both numbers are markers: finding one unchanged after the call means the kernel did not
      // write that output.
      double value = 77, second = 12345;
      f(value, second, td, shader, 2, 0, p, true, 1.92, 0.01);
      EXPECT_EQ(second, 12345);
      EXPECT_NE(value, 77);
    }
    double value = 77, second = 12345;
    // The modulator is run twice on the same variables, first without and then with the request,
    // so the flag is the sole difference.
    GetNoiseFunc<2>(code)(value, second, td, shader, 2, 0, p, false, 1.92, 0.01);
    EXPECT_EQ(second, 12345);
    GetNoiseFunc<2>(code)(value, second, td, shader, 2, 0, p, true, 1.92, 0.01);
    EXPECT_NE(second, 12345);
  }
}

TEST_F(NoiseKernels, FourthCoordinateMattersOnlyForFourDimensionalInstances) {
  const nxVector p(0.3, 0.6, 0.9);
  double a = 0, b = 0, unused = 0;
  // SetUp made wrapper 0 three-dimensional, so 0.1 and 0.7 in the fourth coordinate must give the
  // same noise.
  Noise_Perlin<0>(a, unused, td, shader, 0, 0.1, p, false, 1, 0);
  Noise_Perlin<0>(b, unused, td, shader, 0, 0.7, p, false, 1, 0);
  EXPECT_EQ(a, b);
  // The same seed is used with the four-dimensional flag on; from here the fourth coordinate has
  // to change the result.
  td.wrappers[0].Seed(true, kSeed + 65536);
  Noise_Perlin<0>(a, unused, td, shader, 0, 0.1, p, false, 1, 0);
  Noise_Perlin<0>(b, unused, td, shader, 0, 0.7, p, false, 1, 0);
  EXPECT_NE(a, b);
  // Wrapper 0 is still four-dimensional here, yet the cellular kernel ignores the fourth
  // coordinate.
  Noise_Voronoi7<0>(a, unused, td, shader, 0, 0.1, p, false, 1, 0);
  Noise_Voronoi7<0>(b, unused, td, shader, 0, 0.7, p, false, 1, 0);
  EXPECT_EQ(a, b);
}

// The loops evaluate all octaves' gradients first, four or two at a time; each value must be the
// one the kernel gives for that octave alone, bit for bit, whatever the grouping, the caches or a
// four-dimensional octave in between.
template <int M>
void ExpectOctavesAtOnceEqualEachAlone(const PowerFractalShaderV3Base& shader) {
  const int codes[] = {0,   1,   2,    3,    4,    5,    101,  102,  103,
                       104, 105, 1001, 1002, 1003, 1004, 1103, 1104, 1106};
  nxMersenneTwister mt;
  mt.sgenrand(99);
  // Scales a 32-bit draw by 2^-32, giving a number from 0 up to but not including 1. The fixed
  // seed repeats the same points on each run.
  const auto uniform = [&] { return mt.genrand() * (1.0 / 4294967296.0); };
  for (int code : codes) {
    SCOPED_TRACE(code);
    // Two records with equal seeds keep the caches apart; with one record, the single calls could
    // be answered from what the batch left behind.
    PowerFractalShaderV3Base_ThreadData batched, single;
    SeedRecord(batched);
    SeedRecord(single);
    // A four-dimensional octave breaks one pair.
    batched.wrappers[5].Seed(true, kSeed + 65536 + 5);
    single.wrappers[5].Seed(true, kSeed + 65536 + 5);
    const PF_Kernel kernel = GetKernel<M>(code);
    // Ensures the batched and the single path are compared on the same kernel.
    ASSERT_EQ(kernel.noise, GetNoiseFunc<M>(code));
    for (int round = 0; round < 24; ++round) {
      PF_OctaveInputs in;
      // The last octave runs from 3 to 19 and wraps at round 17, so group sizes that are not
      // multiples of four or two occur too.
      in.last = 3 + round % 17;
      // Nearby rounds stay in their cells (cache hits), far ones leave them.
      const double spread = round % 3 == 0 ? 1e-3 : 40.0;
      nxVector p(uniform() * spread, uniform() * spread - 7.0, uniform() * spread + 3.0);
      for (int k = 0; k <= in.last; ++k) {
        in.p[k] = p;
        in.w[k] = 0.1 * k;
        in.frequency[k] = 0.01 * k;
        // Gaps move with the round: in round 0 octaves 3, 10 and 17 are inactive, in round 1
        // octaves 2, 9 and 16.
        in.active[k] = (k + round) % 7 != 3;
        // The requests follow another period than the gaps. In round 0 every third octave,
        // starting with 0, wants no second.
        in.wantSecond[k] = (k * 5 + round) % 3 != 0;
        p = p * 1.92;
      }
      // The arrays start uninitialised, so the call has to write a zero for inactive octaves and
      // unwanted seconds; the loop below compares those entries as well.
      double noise[40], second[40];
      PF_EvaluateOctaves<M>(kernel, batched, shader, in, 0.02, noise, second);
      for (int k = 0; k <= in.last; ++k) {
        SCOPED_TRACE(k);
        double value = 0.0, other = 0.0;
        if (in.active[k]) {
          kernel.noise(value, other, single, shader, k, in.w[k], in.p[k],
                       M == 2 && in.wantSecond[k], in.frequency[k], 0.02);
        }
        // Comparing bytes is stricter than ==: it tells 0.0 from -0.0 and accepts equal NaN
        // patterns.
        EXPECT_EQ(std::memcmp(&noise[k], &value, sizeof value), 0) << noise[k] << " " << value;
        EXPECT_EQ(std::memcmp(&second[k], &other, sizeof other), 0) << second[k] << " " << other;
      }
    }
  }
}

TEST_F(NoiseKernels, AllOctavesAtOnceEqualEachOctaveAloneBitForBit) {
  shader.SetParam("ridge_smoothing", 0.3, nxWhoUser, false);
  shader.SetParam("gully_smoothing", 0.6, nxWhoUser, false);
  {
    SCOPED_TRACE("method 1");
    // Method 1 yields no second values, so each entry of second must be zero; method 2 below
    // exercises the paired evaluation.
    ExpectOctavesAtOnceEqualEachAlone<1>(shader);
  }
  {
    SCOPED_TRACE("method 2");
    ExpectOctavesAtOnceEqualEachAlone<2>(shader);
  }
}

// Softened by a footprint, Voronoi ridges are Voronoi billows upside down, around 0.52 both.
TEST_F(NoiseKernels, SoftenedVoronoiRidgesMirrorSoftenedBillows) {
  for (const nxVector& p : {nxVector(0.4, 0.6, -2.2), nxVector(3.1, -1.7, 0.05)}) {
    const double billows = Call(Noise_VoronoiBillows_Dynamic<0>, 2, p, 0.05);
    // The exact negation covers the softened distance too: both kernels must soften it in the same
    // way before subtracting.
    EXPECT_EQ(Call(Noise_VoronoiRidges_Dynamic<0>, 2, p, 0.05), -billows);
    double second = 0.0;
    Call(Noise_VoronoiRidges_Dynamic<2>, 2, p, 0.05, &second);
    double billowsSecond = 0.0;
    Call(Noise_VoronoiBillows_Dynamic<2>, 2, p, 0.05, &billowsSecond);
    EXPECT_EQ(second, -billowsSecond);
    // The second must come from its own seed; a kernel that merely copied its value would pass the
    // mirror check above but fail here.
    EXPECT_NE(second, -billows);
  }
}

}  // namespace
