// Tests of the shatter-plane solids: piece counts, convexity, the starting triangle, the
// shatter-plane count and its own generator, offsets and reproducibility.
#include "plugins/corenodes/objects/shatter_solid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_test_util.h"

namespace {

// The rock's face rule: a random normal, offset 0.5.
RockFacePlaneSource RockFaces(nxMersenneTwister& generator) {
  return [&generator](int32_t) {
    const nxVector n = (RockRandomVector(generator) - nxVector(0.5, 0.5, 0.5)).Normalized();
    return RockVec4{n.x, n.y, n.z, 0.5};
  };
}

std::vector<RockPiece> Build(int32_t faces, int32_t shatter, double separation = 0.1,
                             uint64_t seed = 1234) {
  nxMersenneTwister generator;
  generator.sgenrand(seed);
  return BuildRockPieces(RockFaces(generator), faces, shatter, separation, generator);
}

double Side(const RockVec4& p, const nxVector& v) {
  return p.x * v.x + p.y * v.y + p.z * v.z + p.d;
}

TEST(ShatterSolid, PiecesAreConvexCellsOfTheirPlanes) {
  for (int32_t faces : {1, 3, 6, 20}) {
    for (int32_t shatter : {0, 1, 3, 10}) {
      SCOPED_TRACE("F " + std::to_string(faces) + ", S " + std::to_string(shatter));
      const std::vector<RockPiece> pieces = Build(faces, shatter);
      ASSERT_EQ(pieces.size(), size_t{1} << shatter);
      int empty = 0;
      for (const RockPiece& piece : pieces) {
        ASSERT_EQ(piece.planes.size(), static_cast<size_t>(faces + shatter));
        ASSERT_EQ(piece.polygons.size(), piece.planes.size());
        int vertices = 0;
        for (size_t k = 0; k < piece.polygons.size(); ++k) {
          const RockPolygon& polygon = piece.polygons[k];
          EXPECT_EQ(polygon.capacity, faces + shatter + 4);
          EXPECT_LE(polygon.count, faces + shatter + 2);
          EXPECT_TRUE(polygon.count == 0 || polygon.count >= 3) << polygon.count;
          vertices += polygon.count;
          for (int32_t i = 0; i < polygon.count; ++i) {
            const nxVector& v = polygon.vertices[i];
            EXPECT_NEAR(Side(piece.planes[k], v), 0.0, 1e-6);  // in its own plane
            for (const RockVec4& plane : piece.planes) ASSERT_GE(Side(plane, v), -1e-6);
          }
        }
        empty += vertices == 0;
      }
      // Ten cuts of a small solid miss some pieces; those stay, empty.
      if (shatter == 10) {
        EXPECT_GT(empty, 0);
      }
    }
  }
}

// The largest legal solid: a thousand faces cut by ten planes. Most of its 1024 x 1010 polygons
// are empty; the vertices stored must stay near the ones in use, not pieces x faces x capacity.
TEST(ShatterSolid, TheLargestSolidStoresOnlyTheVerticesInUse) {
  const std::vector<RockPiece> pieces = Build(1000, 10);
  ASSERT_EQ(pieces.size(), 1024u);
  size_t stored = 0, used = 0;
  for (const RockPiece& piece : pieces) {
    for (const RockPolygon& polygon : piece.polygons) {
      EXPECT_EQ(polygon.capacity, 1014);
      stored += polygon.vertices.capacity();
      used += static_cast<size_t>(polygon.count);
    }
  }
  EXPECT_GT(used, 0u);
  EXPECT_LE(stored, 2 * used + 3 * 1024 * 1010);
  EXPECT_LT(stored * sizeof(nxVector), size_t{256} << 20);
}

TEST(ShatterSolid, OneFaceKeepsTheStartingTriangle) {
  const std::vector<RockPiece> pieces = Build(1, 0);
  const RockPolygon& triangle = pieces[0].polygons[0];
  ASSERT_EQ(triangle.count, 3);
  const nxVector* v = triangle.vertices.data();
  EXPECT_NEAR((v[0] - v[2]).Length(), 10.0, 1e-9);
  EXPECT_NEAR((v[0] - v[1]).Length(), std::sqrt(0.25 + 0.85 * 0.85) * 10, 1e-9);
  EXPECT_NEAR((v[1] - v[2]).Length(), std::sqrt(0.25 + 0.85 * 0.85) * 10, 1e-9);
  // Around the plane's point nearest the origin, at distance 0.5.
  const nxVector mid = (v[0] + v[2]) * 0.5;
  const nxVector centre = mid + (v[1] - mid) * (0.3 / 0.85);
  EXPECT_NEAR(centre.Length(), 0.5, 1e-9);
}

TEST(ShatterSolid, ThreeFacesMakeAnOpenSolidOfClippedTriangles) {
  const std::vector<RockPiece> pieces = Build(3, 0);
  ASSERT_EQ(pieces.size(), 1u);
  for (const RockPolygon& polygon : pieces[0].polygons) {
    EXPECT_GE(polygon.count, 3);
    EXPECT_LE(polygon.count, 5);
  }
}

TEST(ShatterSolid, PlanePolygonsStartWithThreeDrawsAndLieInTheirPlane) {
  nxMersenneTwister a, b;
  a.sgenrand(7);
  b.sgenrand(7);
  const RockVec4 plane{0, 0, 1, 0.5};
  const RockPolygon polygon = MakePlanePolygon(plane, 9, a);
  EXPECT_EQ(polygon.capacity, 9);
  ASSERT_EQ(polygon.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(polygon.vertices[i].z, -0.5, 1e-12);
  // The draws it took: three (a tangent that is not degenerate at once is rare to miss).
  for (int i = 0; i < 3; ++i) b.genrand();
  EXPECT_EQ(a.genrand(), b.genrand());
}

// Without faces a cut is all there is: four draws, each the output over 2^32 - 1, give the
// normal (first draw to z, each less 0.5) and the offset 0.75 sqrt(e + 1e-6 in single
// precision); then the two caps take their three draws each, the inside's first.
TEST(ShatterSolid, AShatterPlaneIsFourDrawsThenTheTwoCaps) {
  for (uint64_t seed : {3u, 77u, 4000u}) {
    SCOPED_TRACE(seed);
    nxMersenneTwister generator, reference;
    generator.sgenrand(seed);
    reference.sgenrand(seed);
    const std::vector<RockPiece> pieces =
        BuildRockPieces([](int32_t) { return RockVec4{}; }, 0, 1, 0.4, generator);
    double draw[4];
    for (double& d : draw) d = static_cast<double>(reference.genrand()) / 4294967295.0;
    const nxVector n = nxVector(draw[2] - 0.5, draw[1] - 0.5, draw[0] - 0.5).Normalized();
    const double d = 0.75 * std::sqrt(draw[3] + 9.999999974752427e-7);

    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_EQ(pieces[0].planes.size(), 1u);
    ASSERT_EQ(pieces[1].planes.size(), 1u);
    const RockVec4& p = pieces[0].planes[0];
    const RockVec4& q = pieces[1].planes[0];
    EXPECT_EQ(p.x, n.x);
    EXPECT_EQ(p.y, n.y);
    EXPECT_EQ(p.z, n.z);
    EXPECT_EQ(p.d, d);
    EXPECT_EQ(q.x, -n.x);
    EXPECT_EQ(q.y, -n.y);
    EXPECT_EQ(q.z, -n.z);
    EXPECT_EQ(q.d, -d);
    EXPECT_EQ(pieces[0].offset.x, n.x * 0.2);
    EXPECT_EQ(pieces[1].offset.x, -(n.x * 0.2));

    // Nothing bounds the caps yet: each is its whole starting triangle.
    const RockPolygon inside = MakePlanePolygon(p, 5, reference);
    const RockPolygon outside = MakePlanePolygon(q, 5, reference);
    ASSERT_EQ(pieces[0].polygons.size(), 1u);
    ASSERT_EQ(pieces[1].polygons.size(), 1u);
    ASSERT_EQ(pieces[0].polygons[0].count, 3);
    ASSERT_EQ(pieces[1].polygons[0].count, 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(pieces[0].polygons[0].vertices[i].x, inside.vertices[i].x);
      EXPECT_EQ(pieces[1].polygons[0].vertices[i].x, outside.vertices[i].x);
    }
    EXPECT_EQ(generator.genrand(), reference.genrand());
  }
}

// A plane 2e-14 from the origin makes every tangent tiny: t = (0.02 b, -0.02 c, 0) after the
// 1e12 scaling, so an attempt whose b and c are both below 0.5 has no component of 0.01 or more
// and is drawn again, three draws each time.
TEST(ShatterSolid, TinyTangentsAreDrawnAgain) {
  const RockVec4 plane{0, 0, 1, 2e-14};
  int retried = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    nxMersenneTwister generator, reference;
    generator.sgenrand(seed);
    reference.sgenrand(seed);
    int attempts = 0;
    for (;;) {
      ++attempts;
      reference.genrand();  // a, to z
      const double b = static_cast<double>(reference.genrand()) / 4294967295.0;
      const double c = static_cast<double>(reference.genrand()) / 4294967295.0;
      if (!(0.02 * b < 0.01 && 0.02 * c < 0.01)) break;
    }
    retried += attempts > 1;
    const RockPolygon polygon = MakePlanePolygon(plane, 4, generator);
    EXPECT_EQ(polygon.count, 3);
    EXPECT_EQ(generator.genrand(), reference.genrand());
  }
  EXPECT_GT(retried, 3);
}

// The starting triangle, written out from the Part's formulas in their order of operations:
// the same bits, not merely the same triangle.
TEST(ShatterSolid, PlanePolygonsFollowTheFormulasBitForBit) {
  const auto cross = [](const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  };
  const auto normalise = [](double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double f = length > 1e-12 ? 1.0 / length : 1e12;
    for (int i = 0; i < 3; ++i) v[i] *= f;
  };
  const double l = std::sqrt(14.0);
  const RockVec4 plane{1 / l, 2 / l, -3 / l, 0.37};
  for (uint64_t seed : {7u, 8u, 900u}) {
    SCOPED_TRACE(seed);
    nxMersenneTwister generator, reference;
    generator.sgenrand(seed);
    reference.sgenrand(seed);
    const RockPolygon polygon = MakePlanePolygon(plane, 6, generator);

    const double n[3] = {plane.x, plane.y, plane.z};
    double p0[3], m[3];
    for (int i = 0; i < 3; ++i) p0[i] = -n[i] * plane.d;
    for (int i = 0; i < 3; ++i) m[i] = -p0[i];
    double draw[3];
    for (double& d : draw) d = static_cast<double>(reference.genrand()) / 4294967295.0;
    const double r[3] = {draw[2], draw[1], draw[0]};
    double v[3], t[3], sv[3];
    for (int i = 0; i < 3; ++i) v[i] = r[i] - p0[i];
    cross(v, m, t);
    normalise(t);
    ASSERT_FALSE(std::fabs(t[0]) < 0.01 && std::fabs(t[1]) < 0.01 && std::fabs(t[2]) < 0.01);
    cross(t, m, sv);
    normalise(sv);
    ASSERT_EQ(polygon.count, 3);
    for (int i = 0; i < 3; ++i) {
      const double c[3] = {(-0.5 * t[i] - 0.3 * sv[i]) * 10 + p0[i], (0.55 * sv[i]) * 10 + p0[i],
                           (0.5 * t[i] - 0.3 * sv[i]) * 10 + p0[i]};
      for (int k = 0; k < 3; ++k) {
        const nxVector& got = polygon.vertices[k];
        EXPECT_EQ(i == 0 ? got.x : i == 1 ? got.y : got.z, c[k]) << k << " " << i;
      }
    }
  }
}

TEST(ShatterSolid, OffsetsSumHalfTheSeparationAlongEachCutsNormal) {
  for (double separation : {0.0, 0.3}) {
    SCOPED_TRACE(separation);
    const std::vector<RockPiece> pieces = Build(8, 3, separation);
    for (const RockPiece& piece : pieces) {
      nxVector sum;
      for (size_t k = 8; k < piece.planes.size(); ++k)
        sum +=
            nxVector(piece.planes[k].x, piece.planes[k].y, piece.planes[k].z) * (0.5 * separation);
      EXPECT_NEAR(piece.offset.x, sum.x, 1e-12);
      EXPECT_NEAR(piece.offset.y, sum.y, 1e-12);
      EXPECT_NEAR(piece.offset.z, sum.z, 1e-12);
    }
  }
}

TEST(ShatterSolid, ShatteringKeepsTheFacesAndTheSameSeedGivesTheSamePieces) {
  const std::vector<RockPiece> plain = Build(12, 0);
  const std::vector<RockPiece> first = Build(12, 3);
  const std::vector<RockPiece> second = Build(12, 3);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(plain[0].planes[k].x, first[0].planes[k].x);
    EXPECT_EQ(plain[0].planes[k].z, first[3].planes[k].z);
  }
  ASSERT_EQ(first.size(), second.size());
  for (size_t p = 0; p < first.size(); ++p) {
    EXPECT_EQ(first[p].offset, second[p].offset);
    for (size_t k = 0; k < first[p].polygons.size(); ++k) {
      ASSERT_EQ(first[p].polygons[k].count, second[p].polygons[k].count);
      for (int32_t i = 0; i < first[p].polygons[k].count; ++i)
        ASSERT_EQ(first[p].polygons[k].vertices[i], second[p].polygons[k].vertices[i]);
    }
  }
  const std::vector<RockPiece> other = Build(12, 3, 0.1, 1235);
  EXPECT_NE(other[0].planes[0].x, first[0].planes[0].x);
}

TEST(ShatterSolid, TheShatterPlaneCountComesFromItsOwnGenerator) {
  nxBase node;
  node.SetName("Rock 01");
  struct Case {
    bool shatter;
    double probability;
    int32_t planes;
    int32_t expected;
    const char* warning;
  };
  const Case cases[] = {
      {false, 1.0, 3, 0, ""},
      {true, 1.0, 3, 3, ""},
      {true, 0.0, 3, 0, ""},
      {true, 1.0, 0, 1, ""},
      {true, 1.0, -3, 1, ""},
      {true, 1.0, 10, 10, ""},
      {true, 1.0, 11, 10, "Warning: Rock 01: Number of shatter planes cannot be greater than 10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.planes) + (c.shatter ? " on" : " off"));
    int32_t s = -1;
    const nxtest::Output o = nxtest::Capture([&] {
      s = RockNumShatterPlanes(node, {c.shatter, c.probability, c.planes}, 2, 40);
    });
    EXPECT_EQ(s, c.expected);
    EXPECT_EQ(o.err + o.out, c.warning);
  }
  // The decision draw: the first output of a generator seeded with 2 + 40 + 2000.
  nxMersenneTwister decision;
  decision.sgenrand(2042);
  const double u = RockUniformDraw(decision);
  EXPECT_EQ(RockNumShatterPlanes(node, {true, u, 2}, 2, 40), 0);  // the test is strict
  EXPECT_EQ(RockNumShatterPlanes(node, {true, std::nextafter(u, 2.0), 2}, 2, 40), 2);
  EXPECT_EQ(RockNumShatterPlanes(node, {true, std::nextafter(u, 2.0), 2}, 0, 42), 2);
}

TEST(ShatterSolid, SeedsAreSignedSumsOfVariationAndSeed) {
  EXPECT_EQ(RockSeed(3, 10), 13u);
  EXPECT_EQ(RockSeed(0, -1), static_cast<uint64_t>(-1));
  EXPECT_EQ(RockSeed(1, 2147483647), static_cast<uint64_t>(int64_t{-2147483647} - 1));
  EXPECT_EQ(RockSeed(1, 2, 2000), 2003u);
}

}  // namespace
