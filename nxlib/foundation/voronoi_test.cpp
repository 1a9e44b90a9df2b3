// Tests of the cellular noise kernels.
#include "nxlib/foundation/voronoi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"

namespace {

// Points with x, y and z in [-40, 40) for 32-bit draws: a draw of 0 gives -40 and a draw of
// 2147483648 gives 0. The fixed seed yields the same list on each run, so a failure can be
// repeated. About half of the coordinates are negative, where rounding towards zero and floor pick
// different cells.
std::vector<nxVector> SamplePoints(int count) {
  nxMersenneTwister mt;
  mt.sgenrand(31337);
  std::vector<nxVector> points;
  const auto next = [&] { return (mt.genrand() * (1.0 / 4294967296.0) - 0.5) * 80; };
  for (int i = 0; i < count; ++i) {
    // The three initialisers run in order, so x, y and z take successive draws. Three calls to
    // next() as arguments of one call would run in an unspecified order and could change the
    // points from one compiler to another.
    const double x = next(), y = next(), z = next();
    points.emplace_back(x, y, z);
  }
  return points;
}

// The feature point of one cell as a position, so that p - FeatureOf(i, j, k) is the offset the 3D
// kernel reports. It goes through the header's own Feature3, which lets the tests below compare
// vectors with exact equality.
nxVector FeatureOf(int i, int j, int k) {
  const int32_t c[3] = {i, j, k};
  return nx_voronoi::Feature3(nx_voronoi::MakeShifts3(), c);
}

TEST(Voronoi3, FeaturePointsLieInsideTheirCells) {
  // Shifts are table entries cast to int32_t and added to a cell's coordinates before a noise
  // lookup. The later tests build their shifts by hand in this way, so CellShift has to agree with
  // the cast.
  const int32_t o1 = static_cast<int32_t>(nxNoff1(1));
  EXPECT_EQ(nx_voronoi::CellShift(1), o1);
  for (int i = -3; i <= 3; ++i) {
    for (int j = -2; j <= 2; ++j) {
      SCOPED_TRACE(testing::Message() << i << "," << j);
      // The third cell index i - j runs from -5 to 5, so the three axes differ and negative cells
      // are covered on each of them.
      const nxVector f = FeatureOf(i, j, i - j);
      EXPECT_GE(f.x, i);
      EXPECT_LE(f.x, i + 1);
      EXPECT_GE(f.y, j);
      EXPECT_LE(f.y, j + 1);
      EXPECT_GE(f.z, i - j);
      EXPECT_LE(f.z, i - j + 1);
      // The x coordinate is the cell index plus 0.5 plus the noise of the cell shifted by entries
      // 1, 2 and 3. The comparison is exact, so it fixes the order of the additions too; y and z
      // are only checked against the bounds of the cell.
      const int32_t shifted[3] = {i + o1, j + static_cast<int32_t>(nxNoff1(2)),
                                  i - j + static_cast<int32_t>(nxNoff1(3))};
      EXPECT_EQ(f.x, i + 0.5 + nxCellNoise3(shifted));
    }
  }
}

// Checks the kernel against two plain searches: the nearest feature comes from 5x5x5 cells around
// p, the second from the inner 3x3x3. Agreement on the nearest also shows that nothing in the
// outer layer beats the kernel's answer at these points.
TEST(Voronoi3, NearestFeatureMatchesABruteForceSearch) {
  for (const nxVector& p : SamplePoints(300)) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
    // floor and not a plain cast: for -2.35 floor gives cell -3, while a cast gives -2 and would
    // centre the search on the wrong cell.
    const int bx = int(std::floor(p.x)), by = int(std::floor(p.y)), bz = int(std::floor(p.z));
    // Larger than any squared distance met here, so the first cell visited replaces it and the
    // zeros in best_cell don't reach the checks.
    double best = 1e300;
    nxVector best_d;
    int best_cell[3] = {0, 0, 0};
    for (int k = bz - 2; k <= bz + 2; ++k)
      for (int j = by - 2; j <= by + 2; ++j)
        for (int i = bx - 2; i <= bx + 2; ++i) {
          const nxVector d = p - FeatureOf(i, j, k);
          // The strict comparison keeps the cell visited first when two are equally near. The
          // loops run z outermost and x innermost, so that is the cell with the lowest z, then y,
          // then x.
          if (d.LengthSquared() < best)
            best = d.LengthSquared(), best_d = d, best_cell[0] = i, best_cell[1] = j,
            best_cell[2] = k;
        }
    double value;
    nxVector a, b;
    const double pa[3] = {p.x, p.y, p.z};
    nxVoronoi3(value, a, b, pa);
    EXPECT_EQ(a, best_d);
    EXPECT_GE(b.LengthSquared(), a.LengthSquared());
    // B: the second nearest of the 27 cells around p.
    std::vector<std::pair<double, nxVector>> around;
    for (int k = bz - 1; k <= bz + 1; ++k)
      for (int j = by - 1; j <= by + 1; ++j)
        for (int i = bx - 1; i <= bx + 1; ++i) {
          const nxVector d = p - FeatureOf(i, j, k);
          around.emplace_back(d.LengthSquared(), d);
        }
    // The comparator looks at the distance alone and the sort is stable, so equal distances stay
    // in visiting order. around[0] is then the nearest feature and around[1] the one expected in
    // b.
    std::stable_sort(around.begin(), around.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    EXPECT_EQ(b, around[1].second);
    // The value is the noise of the nearest feature's cell under shifts 100 to 102. The position
    // uses other table entries, so the value is looked up separately from where the feature lies.
    const int32_t value_cell[3] = {best_cell[0] + static_cast<int32_t>(nxNoff1(100)),
                                   best_cell[1] + static_cast<int32_t>(nxNoff1(101)),
                                   best_cell[2] + static_cast<int32_t>(nxNoff1(102))};
    EXPECT_EQ(value, nxCellNoise3(value_cell));
    EXPECT_LE(std::fabs(value), 0.5);

    float fvalue;
    nxFCol cvalue;
    nxVector fa, fb, ca, cb;
    // The type of the first argument picks the overload. The float and colour forms must find the
    // same a as the double form, the float value must be the double one rounded once, and red must
    // equal that float.
    nxVoronoi3(fvalue, fa, fb, pa);
    nxVoronoi3(cvalue, ca, cb, pa);
    EXPECT_EQ(fa, a);
    EXPECT_EQ(fb, b);
    EXPECT_EQ(fvalue, static_cast<float>(value));
    EXPECT_EQ(cvalue.r, fvalue);
    EXPECT_EQ(ca, a);
  }
}

// Here p is the feature's own position, so p - f is exactly zero with no rounding. The second
// offset must differ, which shows that the same feature is not reported twice.
TEST(Voronoi3, AtAFeaturePointTheOffsetIsZero) {
  for (int i = -2; i <= 2; ++i) {
    const nxVector f = FeatureOf(i, 2 * i, 5);
    const double p[3] = {f.x, f.y, f.z};
    double value;
    nxVector a, b;
    nxVoronoi3(value, a, b, p);
    EXPECT_EQ(a, nxVector(0, 0, 0));
    EXPECT_NE(b, a);
  }
}

TEST(Voronoi3, TheBisectingPlaneSeparatesTwoFeatures) {
  // Counts the pairs that get past the filter below, since a pair may be skipped when a third
  // feature lies nearby.
  int checked = 0;
  for (int i = -6; i <= 6; ++i) {
    SCOPED_TRACE(i);
    const nxVector f0 = FeatureOf(i, 0, 0), f1 = FeatureOf(i + 1, 0, 0);
    // With f0 at 0 and f1 at 1 along their connecting line, near0 lies at 0.49 and near1 at 0.51.
    // Crossing the bisecting plane between them has to swap the roles of a and b.
    const nxVector mid = (f0 + f1) * 0.5, along = (f1 - f0) * 0.01;
    const nxVector near0 = mid - along, near1 = mid + along;
    const double p0[3] = {near0.x, near0.y, near0.z}, p1[3] = {near1.x, near1.y, near1.z};
    nxVector a0, b0, a1, b1;
    double v0, v1;
    nxVoronoi3(v0, a0, b0, p0);
    nxVoronoi3(v1, a1, b1, p1);
    // Only where no third feature is nearer than these two.
    if (a0 != near0 - f0 || b0 != near0 - f1) continue;
    ++checked;
    EXPECT_EQ(a1, near1 - f1);
    EXPECT_EQ(b1, near1 - f0);
  }
  // Without this check the test would also pass if the filter had skipped each pair.
  EXPECT_GT(checked, 0);
}

// Points on and beside the bisector of two features: the nearer one by the squared distance
// summed as y^2 + x^2 + z^2 wins, and where those sums come out bit for bit equal, the cell
// visited first (here the lower x).
TEST(Voronoi3, OnAnExactTieTheCellVisitedFirstWins) {
  int ties = 0;
  for (int i = -40; i <= 40; ++i) {
    const nxVector f0 = FeatureOf(i, 0, 0), f1 = FeatureOf(i + 1, 0, 0);
    const nxVector mid = (f0 + f1) * 0.5;
    double x = mid.x;
    // Steps 100 representable doubles below the rounded midpoint. The next loop walks 200 of them
    // upwards, so it tries x from 100 below to 99 above, the narrow band where the two squared
    // sums can come out equal.
    for (int n = 0; n < 100; ++n) x = std::nextafter(x, -1e9);
    for (int n = 0; n < 200; ++n, x = std::nextafter(x, 1e9)) {
      const nxVector p(x, mid.y, mid.z), d0 = p - f0, d1 = p - f1;
      // Floating-point addition is not associative: starting from y squared can give another last
      // bit than starting from x squared. The sums must be formed in the kernel's order, or a tie
      // counted here would not be a tie there.
      const double q0 = d0.y * d0.y + d0.x * d0.x + d0.z * d0.z;
      const double q1 = d1.y * d1.y + d1.x * d1.x + d1.z * d1.z;
      const double pa[3] = {p.x, p.y, p.z};
      double v;
      nxVector a, b;
      nxVoronoi3(v, a, b, pa);
      // Only where no third feature is as near as these two.
      if (!((a == d0 && b == d1) || (a == d1 && b == d0))) continue;
      if (q0 == q1) ++ties;
      // On a tie q0 <= q1 picks d0, whose cell has the lower x. Off a tie the smaller sum decides,
      // even where the two differ only in the last bit.
      EXPECT_EQ(a, q0 <= q1 ? d0 : d1) << i;
    }
  }
  // Requires that at least one exact tie occurred, as otherwise only the ordinary nearest rule
  // would have been tested.
  EXPECT_GT(ties, 0);
}

TEST(Voronoi2, OnAnExactTieTheCellVisitedFirstWins) {
  const int32_t o1 = static_cast<int32_t>(nxNoff1(1)), o2 = static_cast<int32_t>(nxNoff1(2)),
                o4 = static_cast<int32_t>(nxNoff1(4)), o5 = static_cast<int32_t>(nxNoff1(5));
  // The 2D feature takes its x from the noise at shifts 1 and 2 and its y from the noise at shifts
  // 4 and 5, each added to the cell index plus 0.5.
  const auto feature = [&](int i, int j) {
    const int32_t cx[2] = {i + o1, j + o2}, cy[2] = {i + o4, j + o5};
    return nx2Vector(i + 0.5 + nxCellNoise2(cx), j + 0.5 + nxCellNoise2(cy));
  };
  int ties = 0;
  for (int i = -40; i <= 40; ++i) {
    const nx2Vector f0 = feature(i, 0), f1 = feature(i + 1, 0);
    const double y = 0.5 * (f0.y + f1.y);
    double x = 0.5 * (f0.x + f1.x);
    for (int n = 0; n < 100; ++n) x = std::nextafter(x, -1e9);
    for (int n = 0; n < 200; ++n, x = std::nextafter(x, 1e9)) {
      const nx2Vector d0(x - f0.x, y - f0.y), d1(x - f1.x, y - f1.y);
      // Only exact ties go on to the kernel. With just two squares the order of the sum doesn't
      // matter, since a single floating-point addition is commutative.
      if (d0.x * d0.x + d0.y * d0.y != d1.x * d1.x + d1.y * d1.y) continue;
      const double pa[2] = {x, y};
      nx2Vector a, b;
      nxVoronoi2(a, b, pa);
      // A third feature may be nearer than this pair, in which case the tie is not between a and b
      // and says nothing about the visiting order.
      if (!((a == d0 && b == d1) || (a == d1 && b == d0))) continue;
      ++ties;
      EXPECT_EQ(a, d0) << i;
      EXPECT_EQ(b, d1) << i;
    }
  }
  EXPECT_GT(ties, 0);
}

// The 2D counterpart of the brute-force test: 5x5 cells for the nearest feature and 3x3 for the
// second, using only x and y of the sample points. The returned value is checked for its range
// alone.
TEST(Voronoi2, NearestFeatureMatchesABruteForceSearch) {
  const int32_t o1 = static_cast<int32_t>(nxNoff1(1)), o2 = static_cast<int32_t>(nxNoff1(2)),
                o4 = static_cast<int32_t>(nxNoff1(4)), o5 = static_cast<int32_t>(nxNoff1(5));
  for (const nxVector& p : SamplePoints(300)) {
    const int bx = int(std::floor(p.x)), by = int(std::floor(p.y));
    double best = 1e300;
    nx2Vector best_d;
    for (int j = by - 2; j <= by + 2; ++j)
      for (int i = bx - 2; i <= bx + 2; ++i) {
        const int32_t cx[2] = {i + o1, j + o2}, cy[2] = {i + o4, j + o5};
        const nx2Vector d(p.x - (i + 0.5 + nxCellNoise2(cx)), p.y - (j + 0.5 + nxCellNoise2(cy)));
        // As in 3D, the strict comparison leaves a tie with the first cell visited, here with y
        // outermost and x innermost.
        if (d.x * d.x + d.y * d.y < best) best = d.x * d.x + d.y * d.y, best_d = d;
      }
    nx2Vector a, b;
    const double pa[2] = {p.x, p.y};
    const double value = nxVoronoi2(a, b, pa);
    EXPECT_EQ(a, best_d);
    EXPECT_GE(b.x * b.x + b.y * b.y, best);
    std::vector<std::pair<double, nx2Vector>> around;
    for (int j = by - 1; j <= by + 1; ++j)
      for (int i = bx - 1; i <= bx + 1; ++i) {
        const int32_t cx[2] = {i + o1, j + o2}, cy[2] = {i + o4, j + o5};
        const nx2Vector d(p.x - (i + 0.5 + nxCellNoise2(cx)), p.y - (j + 0.5 + nxCellNoise2(cy)));
        around.emplace_back(d.x * d.x + d.y * d.y, d);
      }
    // Stability matters for the same reason as in 3D: it keeps equally near features in visiting
    // order, so around[1] is well defined on a tie.
    std::stable_sort(around.begin(), around.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    EXPECT_EQ(b, around[1].second);
    EXPECT_LE(std::fabs(value), 0.5);
  }
}

// With weights falling as exp(-150 d), a second feature 0.2 farther away weighs about exp(-30), or
// 1e-13, of the nearest. The average must then agree with nxVoronoi3 to within 1e-9 in value,
// distance and offset.
TEST(SmoothVoronoi3, LargeSharpnessApproachesTheNearestFeature) {
  for (const nxVector& p : SamplePoints(60)) {
    const double pa[3] = {p.x, p.y, p.z};
    double nearest_value;
    nxVector a, b;
    nxVoronoi3(nearest_value, a, b, pa);
    // Far enough from a face to separate, near enough that the weights stay above float range.
    if (b.Length() - a.Length() < 0.2 || a.Length() > 0.4) continue;
    double value, distance;
    nxVector offset;
    nxOldSmoothVoronoi3(value, distance, offset, pa, 150.0);
    EXPECT_NEAR(value, nearest_value, 1e-9);
    EXPECT_NEAR(distance, a.Length(), 1e-9);
    EXPECT_NEAR((offset - a).Length(), 0.0, 1e-9);
  }
}

TEST(SmoothVoronoi3, WeightsBelowSinglePrecisionGiveTheFallback) {
  const double p[3] = {0.3, 0.6, 0.9};
  double value, distance;
  nxVector offset;
  // At this sharpness the weights vanish, and the kernel gives a fixed result: value 0, distance 1
  // and a zero offset. A caller can't tell that distance from a measured one.
  nxOldSmoothVoronoi3(value, distance, offset, p, 5000.0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(distance, 1.0);
  EXPECT_EQ(offset, nxVector(0, 0, 0));
  // A total of weights that a double still holds but a float does not: about 1e-48.
  double v;
  nxVector a, b;
  nxVoronoi3(v, a, b, p);
  // Dividing by the nearest distance makes the exponent of the nearest weight -110 whatever that
  // distance is. exp(-110) is about 1.7e-48, below the smallest positive float, about 1.4e-45, yet
  // far above the limit of a double.
  nxOldSmoothVoronoi3(value, distance, offset, p, 110.0 / a.Length());
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(distance, 1.0);
  EXPECT_EQ(offset, nxVector(0, 0, 0));
}

TEST(SmoothVoronoi3, ZeroSharpnessWeighsEveryFeatureByItsInverseDistance) {
  const double p[3] = {0.3, -1.7, 2.2};
  // For p = (0.3, -1.7, 2.2) the floor is cell (0, -2, 2), so the 27 cells run over -1 to 1 in x,
  // -3 to -1 in y and 1 to 3 in z. total gathers the weights 1 / d and expected the weighted cell
  // values.
  double total = 0.0, expected = 0.0;
  for (int k = 1; k <= 3; ++k)
    for (int j = -3; j <= -1; ++j)
      for (int i = -1; i <= 1; ++i) {
        const double d = (nxVector(p[0], p[1], p[2]) - FeatureOf(i, j, k)).Length();
        const int32_t vc[3] = {i + static_cast<int32_t>(nxNoff1(100)),
                               j + static_cast<int32_t>(nxNoff1(101)),
                               k + static_cast<int32_t>(nxNoff1(102))};
        total += 1 / d;
        expected += nxCellNoise3(vc) / d;
      }
  double value, distance;
  nxVector offset;
  nxOldSmoothVoronoi3(value, distance, offset, p, 0.0);
  EXPECT_NEAR(value, expected / total, 1e-12);
  // The weighted distance is the sum of d * (1 / d) over 27 features divided by the total weight.
  // Each product is 1, which leaves 27 / total.
  EXPECT_NEAR(distance, 27 / total, 1e-12);
  float fvalue;
  nxFCol cvalue;
  // The float and colour results are compared with looser tolerances, as they carry only single
  // precision.
  nxOldSmoothVoronoi3(fvalue, distance, offset, p, 0.0);
  nxOldSmoothVoronoi3(cvalue, distance, offset, p, 0.0);
  EXPECT_NEAR(fvalue, value, 1e-6);
  EXPECT_NEAR(cvalue.r, value, 1e-5);
}

// At the feature itself d is 0 and a weight of 1 / d would be infinite. The kernel must return
// that feature's value there, with distance and offset exactly 0.
TEST(SmoothVoronoi3, AtAFeaturePointGivesThatFeaturesOwnValue) {
  const nxVector f = FeatureOf(4, -2, 1);
  const double p[3] = {f.x, f.y, f.z};
  double value, distance, nearest_value;
  nxVector offset, a, b;
  nxOldSmoothVoronoi3(value, distance, offset, p, 3.0);
  nxVoronoi3(nearest_value, a, b, p);
  EXPECT_EQ(value, nearest_value);
  EXPECT_EQ(distance, 0.0);
  EXPECT_EQ(offset, nxVector(0, 0, 0));
  // Close to it the average tends to the same values.
  const double q[3] = {f.x + 1e-9, f.y, f.z};
  // At 1e-9 from the feature its inverse distance is about 1e9, which dwarfs the other 26 weights,
  // so the average differs from the exact case by far less than 1e-6.
  nxOldSmoothVoronoi3(value, distance, offset, q, 3.0);
  EXPECT_NEAR(value, nearest_value, 1e-6);
  EXPECT_NEAR(distance, 0.0, 1e-6);

  nxVector face;
  nxDEV_SmoothVoronoiFace3(face, q);
  EXPECT_EQ(face.x, 0.0);
  EXPECT_EQ(face.z, 0.0);
  // The face kernel puts the smooth value for sharpness 64 into y and leaves x and z at 0. Exact
  // equality ties that fixed sharpness to this call.
  nxOldSmoothVoronoi3(value, distance, offset, q, 64.0);
  EXPECT_EQ(face.y, value);
}

TEST(DevSmoothVoronoi3, ZeroScaleGivesTheNearestDistanceAndIsContinuous) {
  for (const nxVector& p : SamplePoints(100)) {
    const double pa[3] = {p.x, p.y, p.z};
    double value, nearest_value;
    nxVector a, b;
    // With scale 0 no smoothing remains and the result is the plain distance to the nearest
    // feature.
    nxDEV_SmoothVoronoi3(value, pa, 0.0, 8.0);
    nxVoronoi3(nearest_value, a, b, pa);
    EXPECT_NEAR(value, a.Length(), 1e-12);
    nxDEV_SmoothVoronoi3(value, pa, 1.0 / 8.0, 8.0);
    EXPECT_TRUE(std::isfinite(value));
  }
  // The borders are whole numbers, where the floor jumps: 3 - 1e-9 lies in cell 2 and 3 + 1e-9 in
  // cell 3, so the set of neighbouring cells changes by a whole layer. The result must not jump
  // with it.
  for (double border : {-1.0, 0.0, 3.0}) {
    const double lo[3] = {border - 1e-9, 0.4, 0.6}, hi[3] = {border + 1e-9, 0.4, 0.6};
    double vlo, vhi;
    nxDEV_SmoothVoronoi3(vlo, lo, 0.125, 8.0);
    nxDEV_SmoothVoronoi3(vhi, hi, 0.125, 8.0);
    EXPECT_NEAR(vlo, vhi, 1e-6);
  }
}

// The windowed soft minimum m - log(S + 1e-6 as a float) * s, written out from the window tent,
// its ease (3 - 2u) u^2 and the weights exp(-(d - m) k). The large scale magnifies the constant.
TEST(DevSmoothVoronoi3, ASoftMinimumOverTheWindowedFeatures) {
  struct Case {
    double p[3];
    double scale;
    double value;
  };
  const Case kCases[] = {
      {{0.3, 0.7, 0.2}, 0.125, 0.42777221318310887},
      {{-2.35, 1.6, 4.05}, 0.125, 0.42842065451047934},
      {{7.5, -0.25, -3.8}, 0.125, 0.90661873683867644},
      {{0.95, 0.05, 0.5}, 0.125, 0.60528212810611748},
      {{0.3, 0.7, 0.2}, 1e6, -46122.446821542726},
      {{7.5, -0.25, -3.8}, 1e6, 211872.94172607723},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.p[0] << " " << c.p[1] << " " << c.p[2] << " s " << c.scale);
    double value;
    nxDEV_SmoothVoronoi3(value, c.p, c.scale, 8.0);
    // The tolerance is relative, a few roundings of a double, because the expected values range
    // from about 0.43 to about 210000 in size.
    EXPECT_NEAR(value, c.value, std::fabs(c.value) * 1e-15);
  }
}

TEST(SharpVoronoiFace3, MarchesToTheFaceOfThePositionsCell) {
  for (const nxVector& p : SamplePoints(40)) {
    const double pa[3] = {p.x, p.y, p.z};
    const nxVector dir(0.6, -0.8, 0.0);
    nxVector out;
    // out is a displacement from the start and not a point, so the end of the march is p + out.
    nxSharpVoronoiFace3(out, pa, dir);
    double v;
    nxVector a, b, a_end, b_end;
    nxVoronoi3(v, a, b, pa);
    const nxVector end = p + out;
    const double pe[3] = {end.x, end.y, end.z};
    nxVoronoi3(v, a_end, b_end, pe);
    // Still the start's feature at the end point, and close to the bisecting face.
    EXPECT_LT(((p - a) - (end - a_end)).LengthSquared(), 1e-7);
    EXPECT_LT(b_end.Length() - a_end.Length(), 1e-3);
  }
  // Starts with other values, so the zero result shows that the call writes out even when there is
  // no direction to march in.
  nxVector out(1, 2, 3);
  const double p[3] = {0.2, 0.3, 0.4};
  nxSharpVoronoiFace3(out, p, nxVector(0, 0, 0));
  EXPECT_EQ(out, nxVector(0, 0, 0));
  // Positions that are not finite end the march at once.
  for (const double bad : {NAN, INFINITY, -INFINITY}) {
    const double q[3] = {0.2, bad, 0.4};
    // Nothing is asserted about out here. The check is that the call returns.
    nxSharpVoronoiFace3(out, q, nxVector(0.6, -0.8, 0.0));
  }
}

// The march's offset is its last point before the crossing, so it moves with the step rule,
// (|B| - |A|) * 0.4 + 1e-6; these are that march's results, the direction unnormalised.
TEST(SharpVoronoiFace3, TheOffsetIsTheMarchsLastPointBeforeTheFace) {
  struct Case {
    double p[3];
    nxVector direction;
    // Each offset is a multiple of its direction, since the march moves along a straight line: the
    // third row is about 0.0403 times (1.5, 0.5, -0.25).
    nxVector out;
  };
  const Case kCases[] = {
      {{0.3, 0.7, 0.2},
       nxVector(0.6, -0.8, 0.0),
       nxVector(0.05438513655442262, -0.072513515405896789, 0.0)},
      {{-2.35, 1.6, 4.05},
       nxVector(-0.3, 0.2, 0.9),
       nxVector(-0.33274169250313124, 0.22182779500208705, 0.9982250775093906)},
      {{7.5, -0.25, -3.8},
       nxVector(1.5, 0.5, -0.25),
       nxVector(0.060447220820257996, 0.020149073606751999, -0.010074536803376333)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.p[0] << " " << c.p[1] << " " << c.p[2]);
    nxVector out;
    nxSharpVoronoiFace3(out, c.p, c.direction);
    EXPECT_NEAR(out.x, c.out.x, 1e-13);
    EXPECT_NEAR(out.y, c.out.y, 1e-13);
    EXPECT_NEAR(out.z, c.out.z, 1e-13);
  }
}

// The nearest feature at p, as a point.
nxVector NearestFeature(const nxVector& p) {
  const double pa[3] = {p.x, p.y, p.z};
  double v;
  nxVector a, b;
  nxVoronoi3(v, a, b, pa);
  // Undoes a = p - feature. Both subtractions round, so the callers compare two features by
  // squared distance against 1e-7 and not with equality.
  return p - a;
}

// A short direction takes steps as short: the march alone would take billions of them, or stall
// where a step no longer moves the point. It ends at the face a unit direction finds.
TEST(SharpVoronoiFace3, AShortDirectionEndsAtTheFaceAUnitOneFinds) {
  struct Case {
    nxVector p;
    nxVector unit;
    // The squares of 1e-300 and 4.9e-324 underflow to 0, so a length taken from plain squares
    // would make those directions look like the zero vector.
    double scale;
  };
  const Case kCases[] = {
      {nxVector(0.3, 0.7, 0.2), nxVector(1, 0, 0), 1e-9},
      {nxVector(0.3, 0.7, 0.2), nxVector(1, 0, 0), 1e-300},
      {nxVector(0.3, 0.7, 0.2), nxVector(1, 0, 0), 4.9e-324},
      {nxVector(-2.35, 1.6, 4.05), nxVector(0.6, -0.8, 0.0), 1e-7},
      // Here a step of 1e-12 times the gap is below the spacing of the coordinates.
      {nxVector(1e6 + 0.3, 0.7, 0.2), nxVector(1, 0, 0), 1e-12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.p.x << " scaled by " << c.scale);
    const double pa[3] = {c.p.x, c.p.y, c.p.z};
    nxVector unit_out, out;
    nxSharpVoronoiFace3(unit_out, pa, c.unit);
    nxSharpVoronoiFace3(out, pa, c.unit * c.scale);
    // The offset is measured in space and not in multiples of the direction, so it must agree with
    // the unit direction's result at each scale.
    EXPECT_NEAR((out - unit_out).Length(), 0.0, 2e-6);
    const nxVector feature = NearestFeature(c.p);
    // These two checks bracket the face: at the end point the start's feature is still the
    // nearest, and 1e-5 farther along the unit direction it no longer is.
    EXPECT_LT((NearestFeature(c.p + out) - feature).LengthSquared(), 1e-7);
    EXPECT_GE((NearestFeature(c.p + out + c.unit * 1e-5) - feature).LengthSquared(), 1e-7);
  }
  // Along the face between the two nearest features, short steps never cross it.
  const nxVector p(0.3, 0.7, 0.2);
  const double pa[3] = {p.x, p.y, p.z};
  double v;
  nxVector a, b;
  nxVoronoi3(v, a, b, pa);
  // mid is equally far from both features, and along is perpendicular to the line joining them
  // with length 1e-3, since (y, -x, 0) has a zero dot product with the normal. The march thus runs
  // inside the bisecting plane, where the gap between the two distances is close to 0.
  const nxVector f1 = p - a, f2 = p - b, mid = (f1 + f2) * 0.5;
  const nxVector normal = f2 - f1;
  const nxVector along =
      nxVector(normal.y, -normal.x, 0.0) * (1e-3 / std::hypot(normal.x, normal.y));
  const double ma[3] = {mid.x, mid.y, mid.z};
  nxVector out;
  nxSharpVoronoiFace3(out, ma, along);
  EXPECT_LT((NearestFeature(mid + out) - NearestFeature(mid)).LengthSquared(), 1e-7);
  // By the step rule above, a gap near 0 leaves steps of 1e-6 times the direction, about 1e-9
  // here. Covering 0.01 would take some ten million of them.
  EXPECT_GT(out.Length(), 0.01);
}

// Every kernel's results at p, in one list, for comparing two positions.
std::vector<double> AllKernels(const double p[3]) {
  // The order of the pushes is the order of comparison, and a failure prints an index into it.
  // Index 0 is the 2D value, 5 the 3D value, 16 the old smooth value, 25 the windowed minimum and
  // 29 to 31 the march, 32 numbers in total.
  std::vector<double> r;
  const auto put = [&r](const nxVector& v) { r.insert(r.end(), {v.x, v.y, v.z}); };
  nx2Vector a2, b2;
  r.push_back(nxVoronoi2(a2, b2, p));
  r.insert(r.end(), {a2.x, a2.y, b2.x, b2.y});
  nxVector a, b;
  double vd;
  float vf;
  nxFCol vc;
  nxVoronoi3(vd, a, b, p);
  r.push_back(vd);
  put(a);
  put(b);
  nxVoronoi3(vf, a, b, p);
  r.push_back(vf);
  nxVoronoi3(vc, a, b, p);
  r.insert(r.end(), {vc.r, vc.g, vc.b});
  double distance;
  nxVector offset;
  nxOldSmoothVoronoi3(vd, distance, offset, p, 4.0);
  r.insert(r.end(), {vd, distance});
  put(offset);
  // The float and colour calls overwrite distance and offset, so the double form's results are
  // stored before them.
  nxOldSmoothVoronoi3(vf, distance, offset, p, 4.0);
  r.push_back(vf);
  nxOldSmoothVoronoi3(vc, distance, offset, p, 4.0);
  r.insert(r.end(), {vc.r, vc.g, vc.b});
  nxDEV_SmoothVoronoi3(vd, p, 0.125, 8.0);
  r.push_back(vd);
  nxDEV_SmoothVoronoiFace3(offset, p);
  put(offset);
  nxSharpVoronoiFace3(offset, p, nxVector(0.6, -0.8, 0.0));
  put(offset);
  return r;
}

// The tables repeat every 256 cells, so a position far out sees the same features, relative to
// its cell, as the position a multiple of 256 cells nearer the origin; beyond the signed 32-bit
// range the cell's floor must still be the position's own.
TEST(Voronoi, KernelsFarFromTheOriginMatchTheSamePointShiftedByWholeCells) {
  struct Case {
    int axis;
    double shift;  // a multiple of 256
  };
  // These cases straddle the int32_t limits. With 255.6 on the axis, a shift of 2147483648 - 256
  // lands in cell 2147483647, the largest one, so the neighbour above is already outside. A shift
  // of -2147483648 - 256 lands in -2147483649, just below the smallest.
  for (const Case& c : {Case{0, 2147483648.0}, Case{0, 3.0e9}, Case{1, 3.0e9}, Case{2, -3.0e9},
                        Case{1, -2147483648.0 - 256.0}, Case{0, 2147483648.0 - 256.0}}) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << " shifted by " << c.shift);
    for (const nxVector& q :
         {nxVector(0.3, 0.7, 0.2), nxVector(0.95, 0.05, 0.5), nxVector(255.6, 255.4, 255.5)}) {
      double far[3] = {q.x, q.y, q.z};
      // The addition rounds, as doubles near 3e9 lie about 4.8e-7 apart. near is therefore derived
      // from far and not from q, so that both positions carry the same rounding.
      far[c.axis] += c.shift;
      double near[3] = {q.x, q.y, q.z};
      near[c.axis] = far[c.axis] - c.shift;  // exact: the same point, whole cells nearer
      const std::vector<double> expected = AllKernels(near), got = AllKernels(far);
      // Stops the test on a mismatch, since the loop indexes both lists with one counter.
      ASSERT_EQ(got.size(), expected.size());
      // Positions far out carry about 5e-7 of rounding.
      for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 2e-5) << i;
    }
  }
}

}  // namespace
