// Tests of the noise tables, the gradient, value and cell kernels, the offsets and the instances.
#include "nxlib/foundation/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"

namespace {

// Points away from the lattice, negative and large coordinates included.
std::vector<std::vector<double>> SamplePoints(int dims, int count) {
  nxMersenneTwister mt;
  mt.sgenrand(777);
  std::vector<std::vector<double>> points;
  for (int i = 0; i < count; ++i) {
    std::vector<double> p;
    for (int k = 0; k < dims; ++k) p.push_back((mt.genrand() * (1.0 / 4294967296.0) - 0.5) * 600);
    points.push_back(p);
  }
  return points;
}

TEST(NoiseTables, AreTheDrawsOfTheGeneratorSeededWithZeroInTheFixedOrder) {
  ASSERT_TRUE(nx_noise::built);
  nxMersenneTwister mt;
  mt.sgenrand(0);
  const auto grad = [&] { return (static_cast<int>(mt.genrand() & 511) - 256) / 256.0; };
  const auto off = [&] { return static_cast<double>(mt.genrand()) / 256.0; };
  std::vector<int> perm(256);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    perm[i] = i;
    EXPECT_EQ(nx_noise::G1[i], grad());
    EXPECT_EQ(nx_noise::O1[i], off());
    const auto check = [&](int dims, const double* g, const double* o) {
      double raw[4], sum = 0.0;
      for (int c = 0; c < dims; ++c) {
        raw[c] = grad();
        EXPECT_EQ(o[c], off());
        sum += raw[c] * raw[c];
      }
      for (int c = 0; c < dims; ++c) EXPECT_EQ(g[c], raw[c] * (1.0 / std::sqrt(sum)));
    };
    check(2, nx_noise::G2[i], nx_noise::O2[i]);
    check(3, nx_noise::G3[i], nx_noise::O3[i]);
    check(4, nx_noise::G4[i], nx_noise::O4[i]);
  }
  for (int i = 255; i > 0; --i) std::swap(perm[i], perm[mt.genrand() & 255]);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(nx_noise::P[i], perm[i]) << i;
}

TEST(NoiseTables, RepeatTheFirstSlotsAndLeaveTheRestZero) {
  std::vector<int> sorted(nx_noise::P, nx_noise::P + 256);
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(sorted[i], i);
  for (int i = 0; i < 258; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(nx_noise::P[256 + i], nx_noise::P[i]);
    EXPECT_EQ(nx_noise::G1[256 + i], nx_noise::G1[i]);
    EXPECT_EQ(nx_noise::G2[256 + i][1], nx_noise::G2[i][1]);
    EXPECT_EQ(nx_noise::G3[256 + i][2], nx_noise::G3[i][2]);
    EXPECT_EQ(nx_noise::CellHash[256 + i][0], nx_noise::CellHash[i][0]);
    EXPECT_EQ(nx_noise::G4[256 + i][0], 0.0);
    EXPECT_EQ(nx_noise::O1[256 + i], 0.0);
    EXPECT_EQ(nx_noise::O3[256 + i][0], 0.0);
  }
  for (int i = 0; i < 256; ++i) {
    EXPECT_NEAR(std::hypot(nx_noise::G2[i][0], nx_noise::G2[i][1]), 1.0, 1e-12);
    EXPECT_LT(nx_noise::O1[i], 16777216.0);
  }
}

TEST(NoiseTables, InitialisingAgainChangesNothing) {
  const nxMersenneTwister before = nxGlobalRand;
  const double g = nx_noise::G3[17][1];
  nxNoiseInit();
  nxMersenneTwister a = before, b = nxGlobalRand;
  EXPECT_EQ(a.genrand(), b.genrand());
  EXPECT_EQ(nx_noise::G3[17][1], g);
}

TEST(GradientNoise, IsZeroAtLatticePoints) {
  for (int x : {-300, -1, 0, 1, 7, 255, 256, 1000}) {
    for (int y : {-5, 0, 3}) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const double p[4] = {double(x), double(y), double(x + y), double(2 * y - x)};
      EXPECT_EQ(nxNoise1(p[0]), 0.0);
      EXPECT_EQ(nxNoise2(p), 0.0);
      EXPECT_EQ(nxNoise3(p), 0.0);
      EXPECT_EQ(nxNoise4(p), 0.0);
    }
  }
}

TEST(GradientNoise, OneDimensionFollowsTheCornerFormula) {
  for (double x : {0.25, -0.75, 3.5, 100.125, -1000.3}) {
    SCOPED_TRACE(x);
    const double t = x + 4096.0;
    const int n = static_cast<int>(std::floor(t));
    const double f0 = t - n, f1 = f0 - 1.0, s = (3 - 2 * f0) * f0 * f0;
    const int b0 = n & 255, b1 = (b0 + 1) & 255;
    const double expected =
        (1 - s) * (f0 * nx_noise::G1[nx_noise::P[b0]]) + s * (f1 * nx_noise::G1[nx_noise::P[b1]]);
    EXPECT_NEAR(nxNoise1(x), expected, 1e-15);
  }
}

// The D-dimensional kernel written out corner by corner: corner m takes the high lattice line
// on axis k when bit k of m is set, hashes P[...P[P[bx] + by]... + bw] and dots its gradient
// with the offsets; the corners then blend along x, y, z and w in that order.
template <int D>
double CornerByCornerNoise(const double* p) {
  using namespace nx_noise;
  int b[D][2];
  double f[D][2], s[D];
  for (int k = 0; k < D; ++k) {
    const double t = p[k] + 4096.0;
    const int n = static_cast<int>(std::floor(t));
    f[k][0] = t - n;
    f[k][1] = f[k][0] - 1.0;
    s[k] = f[k][0] * f[k][0] * (3.0 - 2.0 * f[k][0]);
    b[k][0] = n & 255;
    b[k][1] = (b[k][0] + 1) & 255;
  }
  double c[1 << D];
  for (int m = 0; m < (1 << D); ++m) {
    int h = P[b[0][m & 1]];
    for (int k = 1; k < D; ++k) h = P[h + b[k][(m >> k) & 1]];
    const double* g = D == 2 ? G2[h] : D == 3 ? G3[h] : G4[h];
    double dot = 0.0;
    for (int k = 0; k < D; ++k) dot += g[k] * f[k][(m >> k) & 1];
    c[m] = dot;
  }
  for (int k = 0; k < D; ++k)
    for (int m = 0; m < (1 << (D - 1 - k)); ++m)
      c[m] = (1.0 - s[k]) * c[2 * m] + s[k] * c[2 * m + 1];
  return c[0];
}

TEST(GradientNoise, EveryCornerHashesThroughTheNestedPermutation) {
  for (const auto& q : SamplePoints(4, 200)) {
    const double* p = q.data();
    EXPECT_EQ(nxNoise2(p), CornerByCornerNoise<2>(p));
    EXPECT_EQ(nxNoise3(p), CornerByCornerNoise<3>(p));
    EXPECT_EQ(nxNoise4(p), CornerByCornerNoise<4>(p));
  }
}

TEST(GradientNoise, RepeatsEvery256OnEachAxisAndStaysInRange) {
  for (const auto& q : SamplePoints(4, 300)) {
    const double* p = q.data();
    for (int axis = 0; axis < 4; ++axis) {
      double s[4] = {p[0], p[1], p[2], p[3]};
      s[axis] += 256.0;
      if (axis == 0) {
        EXPECT_NEAR(nxNoise1(s[0]), nxNoise1(p[0]), 1e-9);
      }
      if (axis < 2) {
        EXPECT_NEAR(nxNoise2(s), nxNoise2(p), 1e-9);
      }
      if (axis < 3) {
        EXPECT_NEAR(nxNoise3(s), nxNoise3(p), 1e-9);
      }
      EXPECT_NEAR(nxNoise4(s), nxNoise4(p), 1e-9);
    }
    // Unit gradients bound the D-dimensional kernel by sqrt(D)/2.
    EXPECT_LE(std::fabs(nxNoise1(p[0])), 0.5);
    EXPECT_LE(std::fabs(nxNoise2(p)), std::sqrt(2.0) / 2);
    EXPECT_LE(std::fabs(nxNoise3(p)), std::sqrt(3.0) / 2);
    EXPECT_LE(std::fabs(nxNoise4(p)), 1.0);
  }
}

TEST(GradientNoise, IsContinuousAcrossCellBorders) {
  for (double border : {-2.0, 0.0, 5.0, 255.0}) {
    SCOPED_TRACE(border);
    const double lo[3] = {border - 1e-9, 0.3, 0.6}, hi[3] = {border + 1e-9, 0.3, 0.6};
    EXPECT_NEAR(nxNoise3(lo), nxNoise3(hi), 1e-8);
    const double lo4[4] = {0.2, border - 1e-9, 0.4, 0.7}, hi4[4] = {0.2, border + 1e-9, 0.4, 0.7};
    EXPECT_NEAR(nxNoise4(lo4), nxNoise4(hi4), 1e-8);
  }
}

// Far beyond 32 bits (a scale of 0 turns into a factor of 1e12) the lattice still repeats every
// 256: a point moved by a multiple of 256 that keeps its fraction exact gives the near point's
// value, in every kernel and in the cached instances.
TEST(LatticeFloor, FarCoordinatesWrapLikeTheTables) {
  const double kFar[] = {1099511627776.0,   // 2^40
                         -1099511627776.0,  // -2^40
                         999999995904.0,    // the multiple of 256 nearest 1e12
                         8589934592.0 + 2147483648.0};
  const double kNear[][4] = {{0.25, 37.5, -3.125, 7.75}, {-100.875, 0.5, 255.625, -0.375}};
  nxNoiseInst3 inst3;
  nxNoiseInst4 inst4;
  inst3.Init(false, 0);
  inst4.Init(false, 0);
  const double smooth[2] = {2.5, 0.5};
  for (double far : kFar) {
    for (const auto& near : kNear) {
      SCOPED_TRACE(testing::Message() << far << " + " << near[0]);
      double p[4];
      for (int k = 0; k < 4; ++k) p[k] = near[k] + far;
      EXPECT_EQ(nxNoise1(p[0]), nxNoise1(near[0]));
      EXPECT_EQ(nxNoise2(p), nxNoise2(near));
      EXPECT_EQ(nxNoise3(p), nxNoise3(near));
      EXPECT_EQ(nxNoise4(p), nxNoise4(near));
      EXPECT_EQ(nxLerpNoise3(p), nxLerpNoise3(near));
      EXPECT_EQ(nxLerpNoise3_SmoothXY(p, smooth), nxLerpNoise3_SmoothXY(near, smooth));
      EXPECT_EQ(inst3.Noise3(p), nxNoise3(near));
      EXPECT_EQ(inst4.Noise4(p), nxNoise4(near));
    }
  }
  // Inside 32 bits the floor is the plain one, at the ends of the range too.
  struct Case {
    double t;
    int32_t cell;
  };
  const Case kCases[] = {{-2147483648.0, INT32_MIN},
                         {-2147483647.5, INT32_MIN},
                         {2147483647.5, INT32_MAX},
                         {-0.5, -1},
                         {2147483648.0, INT32_MIN},
                         {4294967296.0 + 3.5, 3},
                         {-4294967296.0 - 0.5, -1},
                         {-2147483649.0, INT32_MAX},
                         {std::numeric_limits<double>::infinity(), 0},
                         {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(nx_noise::Floor(c.t), c.cell);
  }
}

TEST(ValueNoise, LerpNoiseIsTheTrilinearBlendOfTheCornerCellValues) {
  for (const auto& q : SamplePoints(3, 200)) {
    const double* p = q.data();
    const int x = static_cast<int>(std::floor(p[0])), y = static_cast<int>(std::floor(p[1])),
              z = static_cast<int>(std::floor(p[2]));
    const double fx = p[0] + 4096 - std::floor(p[0] + 4096),
                 fy = p[1] + 4096 - std::floor(p[1] + 4096),
                 fz = p[2] + 4096 - std::floor(p[2] + 4096);
    double expected = 0.0;
    for (int c = 0; c < 8; ++c) {
      const int32_t cell[3] = {x + (c & 1), y + ((c >> 1) & 1), z + ((c >> 2) & 1)};
      const double w =
          ((c & 1) ? fx : 1 - fx) * (((c >> 1) & 1) ? fy : 1 - fy) * (((c >> 2) & 1) ? fz : 1 - fz);
      expected += w * nxCellNoise3(cell);
    }
    EXPECT_NEAR(nxLerpNoise3(p), expected, 1e-12);
    EXPECT_EQ(nxLerpNoise3(p), nxOldSharpNoise3(p) * 0.5);
    EXPECT_LE(std::fabs(nxOldSharpNoise3(p)), 1.0);
  }
}

TEST(ValueNoise, SmoothXYWithoutSmoothingEqualsLerpNoise) {
  const double none[2] = {0.0, 0.0};
  for (const auto& q : SamplePoints(3, 200))
    EXPECT_NEAR(nxLerpNoise3_SmoothXY(q.data(), none), nxLerpNoise3(q.data()), 1e-12);
}

TEST(ValueNoise, SmoothXYIsContinuousAndClampsItsSmoothing) {
  const double s[2] = {1.0, 3.0}, s_clamped[2] = {4.0, 4.0}, s_big[2] = {50.0, 9.0};
  for (const auto& q : SamplePoints(3, 50)) {
    double a[3] = {q[0], q[1], q[2]}, b[3] = {q[0] + 1e-7, q[1] - 1e-7, q[2]};
    EXPECT_NEAR(nxLerpNoise3_SmoothXY(a, s), nxLerpNoise3_SmoothXY(b, s), 1e-5);
    EXPECT_EQ(nxLerpNoise3_SmoothXY(a, s_clamped), nxLerpNoise3_SmoothXY(a, s_big));
    EXPECT_TRUE(std::isfinite(nxLerpNoise3_SmoothXY(a, s_big)));
  }
  // Across an integer line the kernel set changes; the value must not jump.
  const double lo[3] = {3.0 - 1e-9, 2.5, 0.5}, hi[3] = {3.0 + 1e-9, 2.5, 0.5};
  EXPECT_NEAR(nxLerpNoise3_SmoothXY(lo, s), nxLerpNoise3_SmoothXY(hi, s), 1e-6);
}

TEST(CellNoise, ValuesComeFromTheCellHashAndStayInRange) {
  for (int x : {-257, -1, 0, 1, 255, 256, 70000}) {
    for (int y : {-3, 0, 9}) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const int32_t c3[3] = {x, y, 2 * y + 1}, c3_wrapped[3] = {x + 256, y - 512, 2 * y + 1};
      const int32_t c2[2] = {x, y};
      const int h =
          nx_noise::P[nx_noise::P[nx_noise::P[x & 255] + (y & 255)] + ((2 * y + 1) & 255)];
      EXPECT_EQ(nxCellNoise3(c3), nx_noise::G3[h][0] * 0.5);
      EXPECT_EQ(nxCellNoise3(c3_wrapped), nxCellNoise3(c3));
      EXPECT_EQ(nxCellInt3(c3), nx_noise::CellHash[h][0]);
      EXPECT_EQ(nxCellNoise2(c2),
                nx_noise::G2[nx_noise::P[nx_noise::P[x & 255] + (y & 255)]][0] * 0.5);
      EXPECT_LE(std::fabs(nxCellNoise3(c3)), 0.5);
      EXPECT_LE(std::fabs(nxCellNoise2(c2)), 0.5);
      float f;
      double d;
      nxFCol col;
      nxCellNoise3(f, c3);
      nxCellNoise3(d, c3);
      nxCellNoise3(col, c3);
      EXPECT_EQ(d, nxCellNoise3(c3));
      EXPECT_EQ(f, static_cast<float>(d));
      EXPECT_EQ(col.r, f);
      EXPECT_EQ(col.g, static_cast<float>(nx_noise::G3[h][1] * 0.5));
      EXPECT_EQ(col.b, static_cast<float>(nx_noise::G3[h][2] * 0.5));
    }
  }
}

TEST(NoiseOffsets, UseSlotNModulo256AndZeroForNegativeRemainders) {
  EXPECT_EQ(nxNoff1(256), nxNoff1(0));
  EXPECT_EQ(nxNoff1(513), nxNoff1(1));
  EXPECT_EQ(nxNoff1(-1), 0.0);
  EXPECT_EQ(nxNoff1(-255), 0.0);
  EXPECT_EQ(nxNoff1(-256), nxNoff1(0));
  EXPECT_EQ(nxNoff1(7), nx_noise::O1[7]);
  EXPECT_NE(nxNoff1(0), 0.0);
  EXPECT_EQ(nxNoff2(3), nx2Vector(nx_noise::O2[3][0], nx_noise::O2[3][1]));
  EXPECT_EQ(nxNoff2(-3), nx2Vector(0, 0));
  EXPECT_EQ(nxNoff3(259), nxVector(nx_noise::O3[3][0], nx_noise::O3[3][1], nx_noise::O3[3][2]));
  EXPECT_EQ(nxNoff3(-512), nxNoff3(0));
  EXPECT_EQ(nxNoff3(-7), nxVector(0, 0, 0));
  EXPECT_EQ(nxNoff3(1, -2, 258), nxVector(nxNoff1(1), 0.0, nxNoff1(2)));
  for (int n = 0; n < 256; ++n) {
    EXPECT_GE(nxNoff1(n), 0.0);
    EXPECT_LT(nxNoff1(n), 16777216.0);
  }
}

TEST(NoiseInstance, WithoutOffsetsGivesExactlyTheUncachedNoise) {
  nxNoiseInst3 inst3;
  nxNoiseInst4 inst4;
  inst3.Init(false, 12);
  inst4.Init(false, 12);
  // Runs of nearby points (cache hits), jumps and returns to earlier cells.
  std::vector<std::vector<double>> points = SamplePoints(4, 60);
  for (int i = 0; i < 40; ++i) points.push_back({0.1 + 0.02 * i, -3.3, 7.9 + 0.001 * i, 0.5});
  points.push_back({-0.0, 0.0, 0.0, 0.0});
  points.push_back({0.999999, 0.5, 0.5, 0.5});
  points.push_back({1.0, 0.5, 0.5, 0.5});
  for (const auto& q : points) {
    SCOPED_TRACE(testing::Message() << q[0] << "," << q[1] << "," << q[2]);
    EXPECT_EQ(inst3.Noise3(q.data()), nxNoise3(q.data()));
    EXPECT_EQ(inst4.Noise4(q.data()), nxNoise4(q.data()));
    EXPECT_EQ(inst3.Noise(nxVector(q[0], q[1], q[2]), 99.0), nxNoise3(q.data()));
    EXPECT_EQ(inst4.Noise(nxVector(q[0], q[1], q[2]), q[3]), nxNoise4(q.data()));
  }
}

TEST(NoiseInstance, WithOffsetsShiftsThePositionByTheSeedsOffset) {
  nxNoiseInst3 inst3;
  nxNoiseInst4 inst4;
  inst3.Init(true, 42);
  inst4.Init(true, 42);
  const nxVector off = nxNoff3(42);
  for (const auto& q : SamplePoints(4, 50)) {
    const nxVector pos(q[0], q[1], q[2]);
    const nxVector shifted = pos + off;
    const double p3[3] = {shifted.x, shifted.y, shifted.z};
    const double p4[4] = {shifted.x, shifted.y, shifted.z, q[3]};
    EXPECT_EQ(inst3.Noise(pos, 0.0), nxNoise3(p3));
    EXPECT_EQ(inst4.Noise(pos, q[3]), nxNoise4(p4));
  }
  // Reinitialising with offsets off drops the shift.
  inst3.Init(false, 42);
  const double p[3] = {0.3, 0.4, 0.5};
  EXPECT_EQ(inst3.Noise(nxVector(0.3, 0.4, 0.5), 0.0), nxNoise3(p));
}

// The instances keep their cell between calls and evaluate pairs in packed arithmetic; every
// value must still be the uncached scalar noise of the shifted point, bit for bit: moves along
// one axis only, cell edges, negative and huge coordinates (the wrapped floor) and NaN.
TEST(NoiseInstance, CachedAndPairedValuesAreTheScalarNoiseBitForBit) {
  std::vector<std::vector<double>> points = SamplePoints(3, 200);
  for (int i = 0; i < 30; ++i) points.push_back({0.25, 1.5 + 0.1 * (i % 4), -2.0 + 0.3 * i});
  for (int i = 0; i < 30; ++i) points.push_back({0.5 + 0.2 * i, -1.25, 3.75});
  for (int i = 0; i < 10; ++i) points.push_back({-4096.0 + 0.5 * i, -4095.0, -4097.0 + i});
  points.push_back({1e10, -3e9, 2147483647.9});
  points.push_back({-2147487744.0, 2147479551.5, 7e15});
  points.push_back({std::nan(""), 0.5, 0.5});
  points.push_back({0.5, 0.5, 0.5});
  nxNoiseInst3 single, pairA, pairB;
  single.Init(true, 11);
  pairA.Init(true, 11);
  pairB.Init(true, 300);
  const nxVector offA = nxNoff3(11), offB = nxNoff3(300);
  const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  for (size_t i = 0; i < points.size(); ++i) {
    const auto& q = points[i];
    const auto& r = points[(i * 7 + 3) % points.size()];
    SCOPED_TRACE(testing::Message() << q[0] << "," << q[1] << "," << q[2]);
    const nxVector pa(q[0], q[1], q[2]), pb(r[0], r[1], r[2]);
    const nxVector sa = pa + offA, sb = pb + offB;
    const double ea[3] = {sa.x, sa.y, sa.z}, eb[3] = {sb.x, sb.y, sb.z};
    const double expectA = nxNoise3(ea), expectB = nxNoise3(eb);
    EXPECT_TRUE(same(single.Noise(pa, 0.0), expectA));
    double va = 0.0, vb = 0.0;
    nxNoiseInst3::NoisePair(pairA, pa, pairB, pb, va, vb);
    EXPECT_TRUE(same(va, expectA)) << va << " " << expectA;
    EXPECT_TRUE(same(vb, expectB)) << vb << " " << expectB;
  }
}

TEST(NoiseInstance, PairedEvaluationEqualsTwoSingleOnes) {
  nxNoiseInst3 a, b, singleA, singleB;
  a.Init(true, 7);
  b.Init(true, 65546);
  singleA.Init(true, 7);
  singleB.Init(true, 65546);
  // Cache hits, misses on one side only, and the cell edge.
  std::vector<std::vector<double>> points = SamplePoints(4, 60);
  for (int i = 0; i < 40; ++i) points.push_back({0.1 + 0.02 * i, -3.3, 7.9 + 0.001 * i, 0.5});
  points.push_back({-0.0, 0.0, 0.0, 0.0});
  points.push_back({1.0, 0.5, 0.5, 0.5});
  for (const auto& q : points) {
    const nxVector pa(q[0], q[1], q[2]), pb(q[1], q[2], q[3]);
    double va = 0.0, vb = 0.0;
    nxNoiseInst3::NoisePair(a, pa, b, pb, va, vb);
    EXPECT_EQ(va, singleA.Noise(pa, 0.0));
    EXPECT_EQ(vb, singleB.Noise(pb, 0.0));
  }
}

}  // namespace

// Restores the packed form a test selected.
class LanesGuard {
 public:
  explicit LanesGuard(nx_noise::Lanes lanes) : before_(nx_noise::SelectLanes(lanes)) {}
  ~LanesGuard() { nx_noise::SelectLanes(before_); }
  LanesGuard(const LanesGuard&) = delete;
  LanesGuard& operator=(const LanesGuard&) = delete;

 private:
  nx_noise::Lanes before_;
};

TEST(NoiseInstance, QuadLanesAreChosenByTheProcessorAndCanBeForcedToPairs) {
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2");
  {
    LanesGuard guard(nx_noise::Lanes::kAvx2);
    EXPECT_EQ(nx_noise::CurrentLanes(), avx2 ? nx_noise::Lanes::kAvx2 : nx_noise::Lanes::kSse2);
  }
  LanesGuard guard(nx_noise::Lanes::kSse2);
  EXPECT_EQ(nx_noise::CurrentLanes(), nx_noise::Lanes::kSse2);
}

// Each lane of the four-wide evaluation is the scalar noise of its own shifted point, bit for bit,
// in both packed forms: a table of points (lattice edges, the 4096 shift, the ends of the 32-bit
// floor, far coordinates, NaN) times octave frequencies times seeds, each point taken in every
// lane in turn beside different neighbours, and calls that stay in the cached cells.
TEST(NoiseInstance, QuadValuesAreTheScalarNoiseBitForBitInEveryLane) {
  std::vector<std::vector<double>> base = SamplePoints(3, 24);
  const std::vector<std::vector<double>> edges = {
      {0.0, 0.0, 0.0},
      {-0.0, 1.0, -1.0},
      // Shifted x exactly 2^31, the first value past the 32-bit floor, beside points within it.
      {2147479552.0, 0.25, 0.5},
      {255.0, 256.0, 257.0},
      {0.9999999999999999, 1.0000000000000002, -1e-300},
      {-4096.0, -4095.0, -4097.0},
      {-4096.5, -4095.999999999, -4096.000000001},
      {2147479551.0, -2147487744.0, 2147479551.5},
      {2147483647.9, -2147483648.5, 4294967296.25},
      {1e10, -3e9, 7e15},
      {123456789.123, -987654321.987, 5e8 + 0.5},
      {std::nan(""), 0.5, 0.5},
      {0.5, std::numeric_limits<double>::infinity(), 0.5},
  };
  base.insert(base.end(), edges.begin(), edges.end());
  const double octaves[] = {1.0, 2.0, 1.9876, 8.0, 1024.0, 0.01};
  const int32_t seeds[][4] = {{0, 1, 2, 3}, {7, 65546, -256, 300}, {-3, 255, 256, 1 << 30}};
  const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  for (const nx_noise::Lanes lanes : {nx_noise::Lanes::kAvx2, nx_noise::Lanes::kSse2}) {
    LanesGuard guard(lanes);
    SCOPED_TRACE(lanes == nx_noise::Lanes::kAvx2 ? "avx2" : "sse2");
    for (const auto& seed : seeds) {
      nxNoiseInst3 inst[4];
      nxNoiseInst3* insts[4];
      nxVector offset[4];
      for (int j = 0; j < 4; ++j) {
        inst[j].Init(seed[j] != 0, seed[j]);
        insts[j] = &inst[j];
        offset[j] = seed[j] != 0 ? nxNoff3(seed[j]) : nxVector(0.0, 0.0, 0.0);
      }
      for (const double f : octaves) {
        for (size_t i = 0; i < base.size(); ++i) {
          // Lane j takes point i + j: every point in every lane, each time beside others; the
          // nudged repeat stays in the cells just filled.
          for (const double nudge : {0.0, 1e-3}) {
            nxVector points[4];
            double expect[4];
            for (int j = 0; j < 4; ++j) {
              const auto& q = base[(i + j) % base.size()];
              points[j] = nxVector(q[0] * f + nudge, q[1] * f, q[2] * f - nudge);
              const nxVector s = points[j] + offset[j];
              const double at[3] = {s.x, s.y, s.z};
              expect[j] = nxNoise3(at);
            }
            double out[4] = {-7.0, -7.0, -7.0, -7.0};
            nxNoiseInst3::NoiseQuad(insts, points, out);
            for (int j = 0; j < 4; ++j)
              EXPECT_TRUE(same(out[j], expect[j]))
                  << "lane " << j << " point " << points[j].x << "," << points[j].y << ","
                  << points[j].z << " seed " << seed[j] << ": " << out[j] << " against "
                  << expect[j];
          }
        }
      }
    }
  }
}

// The whole-fractal form hands over any number of instances: each four are the packed lanes, the
// rest a pair and one alone. In every step some lanes keep their points (and cells) while the
// others move on, in every pattern, so that a lane refreshed beside lanes left alone and a lane
// left alone beside refreshed ones both give the scalar noise, bit for bit, in both forms.
TEST(NoiseInstance, ManyValuesAreTheScalarNoiseWhateverLanesLeaveTheirCells) {
  std::vector<std::vector<double>> base = SamplePoints(3, 40);
  base.push_back({2147483647.9, 0.5, 0.5});  // beyond the packed floor's range
  base.push_back({0.999, 255.0, -4096.25});
  const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  for (const nx_noise::Lanes lanes : {nx_noise::Lanes::kAvx2, nx_noise::Lanes::kSse2}) {
    LanesGuard guard(lanes);
    SCOPED_TRACE(lanes == nx_noise::Lanes::kAvx2 ? "avx2" : "sse2");
    for (const int count : {1, 2, 3, 4, 5, 7, 9, 11}) {
      SCOPED_TRACE(count);
      std::vector<nxNoiseInst3> inst(count);
      std::vector<nxNoiseInst3*> insts(count);
      std::vector<size_t> at(count);
      for (int j = 0; j < count; ++j) {
        inst[j].Init(true, 40 + j);
        insts[j] = &inst[j];
        at[j] = j;
      }
      // Step s moves lane j when bit j % 4 of s is set; a nudge keeps the others in their cells.
      for (unsigned step = 0; step < 48; ++step) {
        std::vector<nxVector> points(count);
        std::vector<double> out(count, -7.0);
        for (int j = 0; j < count; ++j) {
          if ((step >> (j % 4)) & 1) at[j] = (at[j] + 5) % base.size();
          const auto& q = base[at[j]];
          const double nudge = (step & 1) ? 1e-7 : 0.0;
          points[j] = nxVector(q[0] * 1.9876 + nudge, q[1] * 1.9876, q[2] * 1.9876 - nudge);
        }
        nxNoiseInst3::NoiseMany(insts.data(), points.data(), count, out.data());
        for (int j = 0; j < count; ++j) {
          const nxVector s = points[j] + nxNoff3(40 + j);
          const double p[3] = {s.x, s.y, s.z};
          const double expect = nxNoise3(p);
          EXPECT_TRUE(same(out[j], expect))
              << "step " << step << " lane " << j << ": " << out[j] << " against " << expect;
          // The instance's cache stays right for its own later calls.
          EXPECT_TRUE(same(inst[j].Noise(points[j], 0.0), expect)) << "step " << step;
        }
      }
    }
  }
}
