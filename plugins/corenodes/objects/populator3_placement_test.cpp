// Tests of the version-3 populator's placement: the grid and its edge cases, the per-cell
// generators, lean, density, the instance matrix and the failures of a population.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "plugins/corenodes/objects/populator3.h"
#include "plugins/corenodes/objects/populator3_cell_draws.h"
#include "plugins/corenodes/objects/populator3_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

using poptest::PopulatorFixture;

// Checks populations from outside: a test sets node parameters, runs a population and reads the
// records, messages and progress reports back. Many expected values are recomputed with a
// reference nxMersenneTwister seeded with the seed plus the cell number, which pins the order of
// the draws as well as their use. Small shaders, makers, cameras and a block allocator defined
// here supply known input or force a failure. The matrix function, the record blocks and the nine
// draws are also tested without a node.
constexpr double kDegToRad = 0.017453292519943278;

nxVector Position(const PopulatorParticle3& r) { return ParticlePosition(r); }

// With no jitter the cell points are exact: the side has 10 * 10 = 100 cells at a spacing of 10,
// from -500 up to 99 * 10 - 500 = 490. Exact comparison works because these values have exact
// float forms.
TEST_F(PopulatorFixture, WithoutRandomnessOrTerrainEveryCellHoldsAnInstanceOnItsPoint) {
  Set("randomness_xz", nx2Vector(0, 0));
  bool ok = false;
  const nxtest::Output out = Populate(&ok);
  ASSERT_TRUE(ok);
  EXPECT_NE(out.out.find("10000 objects created by Populator \"Pop\""), std::string::npos)
      << out.out;
  ASSERT_EQ(pop->InstanceCount(), 10000);
  // Tiles of 10 x 10 cells in row order: the first tile covers a 0..9 and b 0..9.
  EXPECT_EQ(Position(Rec(0)).x, -500.0);
  EXPECT_EQ(Position(Rec(0)).z, -500.0);
  EXPECT_EQ(Position(Rec(1)).x, -490.0);
  // Record 10 is the first of the second row in tile 0, so b has gone up by one while a is back at
  // 0.
  EXPECT_EQ(Position(Rec(10)).z, -490.0);
  EXPECT_EQ(Position(Rec(100)).x, -400.0) << "the second tile starts at a = 10";
  double maxX = -1e9;
  for (int k = 0; k < pop->InstanceCount(); ++k) {
    EXPECT_EQ(Position(Rec(k)).y, 0.0);
    const double x = Position(Rec(k)).x;
    ASSERT_EQ(std::fmod(x + 500.0, 10.0), 0.0) << k;
    maxX = std::max(maxX, x);
  }
  EXPECT_EQ(maxX, 490.0);
  EXPECT_FALSE(pop->NeedsPopulate());
}

// The last x shows both the cell count and the origin, which is minus half the area even when the
// cells run past it. For an area of 95 the root of 9.5 rounds up to 4, so 16 cells end at 15 * 10
// - 47.5 = 102.5.
TEST_F(PopulatorFixture, GridEdgeCases) {
  struct Case {
    const char* what;
    nx2Vector area, spacing;
    int expected;
    double lastX;
  };
  const Case cases[] = {
      // na = ceil(sqrt(1000 / 30)) = 6: 36 cells along a, the last beyond the area.
      {"spacing 30 along a", {1000, 10}, {30, 10}, 36 * 1, 550.0},
      {"a negative area", {-100, -100}, {10, 10}, 1, 50.0},
      {"an area smaller than a cell", {1, 1}, {10, 10}, 1, -0.5},
      {"a spacing that does not divide the area", {95, 10}, {10, 10}, 16, 102.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set("randomness_xz", nx2Vector(0, 0));
    Set("area_size_xz", c.area);
    Set("object_spacing_xz", c.spacing);
    bool ok = false;
    Populate(&ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(pop->InstanceCount(), c.expected);
    double maxX = -1e9;
    for (int k = 0; k < pop->InstanceCount(); ++k) maxX = std::max(maxX, Position(Rec(k)).x);
    EXPECT_EQ(maxX, c.lastX);
  }
}

// Cell k under seed 78 uses the generator 78 + k, the same as cell k + 1 under seed 77. What comes
// from the draws alone must therefore shift by one cell, while the positions do not, as they also
// depend on the cell's place in the grid.
TEST_F(PopulatorFixture, EachCellDrawsFromItsOwnGeneratorSoSeedPlusOneShiftsByOneCell) {
  Set("area_size_xz", nx2Vector(100, 100));
  Set("minimum_scale", 0.5);
  Set("maximum_scale", 2.0);
  maker->variations = 3;
  Set("seed", 77);
  Populate();
  // na = ceil(sqrt(10)) = 4: 16 cells along each side, beyond the area.
  ASSERT_EQ(pop->InstanceCount(), 256);
  std::vector<PopulatorParticle3> base;
  for (int k = 0; k < 256; ++k) base.push_back(Rec(k));

  // Cell 0 against a reference generator seeded 77: scale from r1, z jitter from r2, x from r3.
  nxMersenneTwister mt;
  mt.sgenrand(77);
  const double u1 = mt.genrand() / 4294967295.0, u2 = mt.genrand() / 4294967295.0,
               u3 = mt.genrand() / 4294967295.0;
  // Draws 4 to 6 have no use in a record but must be taken, or u7 and u9 would come from the wrong
  // places in the sequence.
  for (int i = 0; i < 3; ++i) mt.genrand();
  const double u7 = mt.genrand() / 4294967295.0;
  mt.genrand();
  const double u9 = mt.genrand() / 4294967295.0;
  EXPECT_EQ(base[0].scale, static_cast<float>(u1 * 1.5 + 0.5));
  EXPECT_FLOAT_EQ(static_cast<float>(Position(base[0]).x),
                  static_cast<float>(-50 + (u3 - 0.5) * 10));
  EXPECT_FLOAT_EQ(static_cast<float>(Position(base[0]).z),
                  static_cast<float>(-50 + (u2 - 0.5) * 10));
  EXPECT_EQ(base[0].variation, static_cast<int>(std::floor((3 - 0.01) * u9)));
  const float angle = static_cast<float>(u7 * 360.0 * kDegToRad);
  // The first matrix entry of an upright instance is its scale times the cosine of its turn, so
  // this checks draw 7 through the finished matrix.
  EXPECT_FLOAT_EQ(base[0].matrix[0], base[0].scale * std::cos(angle));

  Set("seed", 78);
  Populate();
  // The loop ends one cell early because the last cell of the shifted run matches a cell 256 that
  // the base does not have.
  for (int k = 0; k + 1 < 256; ++k) {
    SCOPED_TRACE(k);
    const PopulatorParticle3& shifted = Rec(k);
    const PopulatorParticle3& next = base[static_cast<size_t>(k) + 1];
    EXPECT_EQ(shifted.scale, next.scale);
    EXPECT_EQ(shifted.variation, next.variation);
    // Entries 0 and 2 hold the scaled cosine and sine of the turn. The translation entries 3, 7
    // and 11 are left out on purpose, since they differ from cell to cell.
    EXPECT_EQ(shifted.matrix[0], next.matrix[0]);
    EXPECT_EQ(shifted.matrix[2], next.matrix[2]);
  }
  // The same seed always gives the same instances.
  Set("seed", 77);
  Populate();
  for (int k = 0; k < 256; ++k)
    ASSERT_EQ(std::memcmp(&Rec(k), &base[static_cast<size_t>(k)], sizeof(PopulatorParticle3)), 0);
}

// Remembers every point it is asked to displace, then moves it by `lift`.
class PointRecorder : public nxShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    // The point is stored before the lift, so a test sees what the populator passed in and can
    // check the moved result in the record.
    points.push_back(si.P());
    si.P() = si.P() + lift;
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  std::vector<nxVector> points;
  nxVector lift{0, 0, 0};
};

// Uses different counts, spacings and jitters for the two axes, so that a swap of x and z or of na
// and nb would show. The loops below repeat the visiting order of the placement, and n is both the
// record index and the amount added to the seed.
TEST_F(PopulatorFixture, EachCellsDrawsGiveItsPointScaleTurnAndVariation) {
  auto* recorder = objtest::MakeNode<PointRecorder>("populator_v3_test_points", &root);
  recorder->SetName("Points");
  Set("sit_on_terrain", static_cast<unsigned char>(1));
  Set("terrain_shader", nxString("Points"));
  // na = ceil(sqrt(100 / 10)) = 4 and nb = ceil(sqrt(60 / 20)) = 2: tiles of 4 x 2 cells, 16 x 4
  // cells in all.
  Set("area_size_xz", nx2Vector(100, 60));
  Set("object_spacing_xz", nx2Vector(10, 20));
  Set("randomness_xz", nx2Vector(0.5, 0.25));
  Set("area_centre", nxVector(7, 0, -3));
  Set("area_rotation", nxVector(0, 30, 0));
  // Both ranges upside down: they are put in ascending order.
  Set("minimum_scale", 3.0);
  Set("maximum_scale", 1.0);
  Set("minimum_Y_rotation", 300.0);
  Set("maximum_Y_rotation", 30.0);
  maker->variations = 3;
  // Cells 0 to 2 are seeded near the top of the 32-bit range, cell 3 and on from 0.
  Set("seed", -3);
  bool ok = false;
  Populate(&ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(pop->InstanceCount(), 64);
  // One displacement per cell, with no cell dropped, is what lets points and records share the
  // index n.
  ASSERT_EQ(recorder->points.size(), 64u);

  const nxTransform<double> area = pop->Transform();
  auto u = [](uint32_t r) { return r / 4294967295.0; };
  int n = 0;
  for (int tb = 0; tb < 2; ++tb) {
    for (int ta = 0; ta < 4; ++ta) {
      for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 4; ++i, ++n) {
          SCOPED_TRACE(n);
          const int a = ta * 4 + i, b = tb * 2 + k;
          nxMersenneTwister mt;
          // The sum wraps in 32 bits: cells 0 to 2 get 4294967293 to 4294967295, and cell 3 gets
          // 0.
          mt.sgenrand(static_cast<uint32_t>(-3) + static_cast<uint32_t>(n));
          uint32_t r[10];
          for (int j = 1; j <= 9; ++j) r[j] = static_cast<uint32_t>(mt.genrand());
          // Compared exactly below, so the terms are grouped as in the placement; another order of
          // the multiplications could differ in the last bit.
          const double x = (a * 10.0 - 50.0) + (u(r[3]) - 0.5) * 10.0 * 0.5;
          const double z = (b * 20.0 - 30.0) + (u(r[2]) - 0.5) * 20.0 * 0.25;
          const nxVector sample = area.Point(nxVector(x, 0, z));
          const nxVector& seen = recorder->points[static_cast<size_t>(n)];
          EXPECT_EQ(seen.x, sample.x);
          EXPECT_EQ(seen.y, sample.y);
          EXPECT_EQ(seen.z, sample.z);

          const PopulatorParticle3& record = Rec(n);
          // The reversed limits 3 and 1 are sorted first, so a draw of 0 means scale 1 and a draw
          // of 1 means scale 3. The rotation below runs from 30 to 300 in the same way.
          const float scale = static_cast<float>(u(r[1]) * (3.0 - 1.0) + 1.0);
          EXPECT_EQ(record.scale, scale);
          EXPECT_EQ(record.variation, static_cast<int>(std::floor((3 - 0.01) * u(r[9]))));
          const float angle = static_cast<float>((u(r[7]) * (300.0 - 30.0) + 30.0) * kDegToRad);
          PopulatorParticle3 expected{};
          // The recorder leaves the normals alone and its lift is zero, so the expected frame is
          // upright and stands on the sampled point itself.
          Populator3::CalcTransformMatrix(
              expected,
              nxFVector(static_cast<float>(sample.x), static_cast<float>(sample.y),
                        static_cast<float>(sample.z)),
              scale, angle, nxFVector(0, 1, 0));
          for (int e = 0; e < 16; ++e) EXPECT_EQ(record.matrix[e], expected.matrix[e]) << e;
        }
      }
    }
  }
  // Every variation was drawn somewhere.
  std::vector<int> used(3, 0);
  for (int k = 0; k < 64; ++k) used[static_cast<size_t>(Rec(k).variation)]++;
  for (int v = 0; v < 3; ++v) EXPECT_GT(used[static_cast<size_t>(v)], 0) << v;
}

// The spacing is above 0 and so passes the first check. Without the guard 1e-9 / 1e-13 = 10000
// would give na = 100 and 10000 cells; with it the quotient is 1000 and the count 1024.
TEST_F(PopulatorFixture, ASpacingBelowTheGuardDividesAsTheGuard) {
  // na = ceil(sqrt(1e-9 / 1e-12)) = 32: 1024 cells along a, one along b.
  Set("randomness_xz", nx2Vector(0, 0));
  Set("area_size_xz", nx2Vector(1e-9, 10));
  Set("object_spacing_xz", nx2Vector(1e-13, 10));
  bool ok = false;
  Populate(&ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(pop->InstanceCount(), 1024);
}

// Records are reached through a table of blocks that are made on demand. Asking for the last slot
// of a block makes the whole block, so slot 0 becomes readable too, while the following block is
// still absent.
TEST(Populator3Records, BlocksOf65536RecordsComeWithIdentityMatrices) {
  Populator3InstanceBlocks blocks;
  EXPECT_EQ(blocks.Allocate(0), nullptr) << "no table yet";
  blocks.Reset();
  EXPECT_EQ(blocks.ParticleData(0), nullptr) << "no block yet";
  PopulatorParticle3* first = blocks.Allocate(65535);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(blocks.ParticleData(0), first - 65535) << "the last slot of block 0";
  EXPECT_EQ(blocks.ParticleData(65536), nullptr) << "block 1 is not made yet";
  PopulatorParticle3* second = blocks.Allocate(65536 + 7);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(blocks.ParticleData(65536), second - 7);
  // Entries 0, 5, 10 and 15 are the diagonal of the row-major 4x4 matrix, the ones where e % 5 is
  // 0.
  for (const PopulatorParticle3* r : {blocks.ParticleData(0), first, second})
    for (int e = 0; e < 16; ++e) ASSERT_EQ(r->matrix[e], e % 5 == 0 ? 1.0f : 0.0f) << e;
  // 65536 blocks of 65536 records: the first record past them has no place.
  const int64_t end =
      Populator3InstanceBlocks::kNumBlocks * Populator3InstanceBlocks::kRecordsPerBlock;
  EXPECT_EQ(blocks.Allocate(end), nullptr);
  EXPECT_EQ(blocks.ParticleData(end), nullptr);
  EXPECT_EQ(blocks.Allocate(-1), nullptr);
}

// For a diagonal scale with a translation the inverse is easy to work out: the factors become 1/2,
// 1/4 and 1/8, and the translations -1/2 = -0.5 and -3/8 = -0.375. The default matrix passed as
// the inverse would give other values.
TEST(Populator3Records, TheSinglePrecisionTransformInvertsItsOwnMatrix) {
  // The stored inverse is ignored: the float inverse comes from the double matrix.
  const double rows[4][4] = {{2, 0, 0, 1}, {0, 4, 0, 2}, {0, 0, 8, 3}, {0, 0, 0, 1}};
  const nxTransform<double> t{nxMatrix4x4<double>(rows), nxMatrix4x4<double>()};
  const nxTransform<float> f = nxFTransformFromDouble(t);
  EXPECT_EQ(f.m.m[1][1], 4.0f);
  EXPECT_EQ(f.m.m[2][3], 3.0f);
  EXPECT_EQ(f.mInv.m[0][0], 0.5f);
  EXPECT_EQ(f.mInv.m[1][1], 0.25f);
  EXPECT_EQ(f.mInv.m[2][2], 0.125f);
  EXPECT_EQ(f.mInv.m[0][3], -0.5f);
  EXPECT_EQ(f.mInv.m[2][3], -0.375f);
}

TEST(Populator3CellDraws, GivesTheFirstNineOutputsOfAFreshlySeededGenerator) {
  std::vector<uint32_t> seeds = {0u, 1u, 4357u, 65535u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
  // Multiplying by an odd number maps different s to different seeds modulo 2^32 and spreads them
  // over the range, in addition to the edge values above.
  for (uint32_t s = 0; s < 20000; ++s) seeds.push_back(s * 2654435761u);
  for (uint32_t seed : seeds) {
    nxMersenneTwister reference;
    reference.sgenrand(seed);
    // The short version is compared with the full generator draw by draw, because a wrong jump
    // constant or tempering step can leave single outputs plausible.
    Populator3CellDraws draws(seed);
    for (int i = 0; i < Populator3CellDraws::kDraws; ++i)
      ASSERT_EQ(draws.Next(), reference.genrand()) << "seed " << seed << " draw " << i;
  }
}

// The spacing is refused before the old scenes are released, so the count and the variation of the
// earlier population must survive while it stays marked as invalid. Each pass first builds a good
// population of 16 to have something to lose.
TEST_F(PopulatorFixture, ASpacingOfZeroReportsAndKeepsTheInstances) {
  for (const nx2Vector spacing : {nx2Vector(0, 10), nx2Vector(10, 0), nx2Vector(-1, 10)}) {
    SCOPED_TRACE(std::to_string(spacing.x) + ", " + std::to_string(spacing.y));
    Set("object_spacing_xz", nx2Vector(10, 10));
    Set("area_size_xz", nx2Vector(20, 20));
    Populate();
    const int count = pop->InstanceCount();
    ASSERT_GT(count, 0);
    Set("object_spacing_xz", spacing);
    // Starts as true so that the expectation of false shows the run has really set it.
    bool ok = true;
    const nxtest::Output out = Populate(&ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(out.err.find("ERROR: Pop has an object spacing that is 0 or smaller. Population "
                           "will not take place."),
              std::string::npos)
        << out.err;
    EXPECT_EQ(pop->InstanceCount(), count);
    EXPECT_EQ(pop->VariationCount(), 1);
    EXPECT_TRUE(pop->NeedsPopulate());
  }
}

// The refusal has to come from the estimate in double, before a record is asked for, so the test
// ends without trying to fill such a grid.
TEST_F(PopulatorFixture, AGridBeyondTheThirtyTwoBitCountReportsAndFails) {
  // na = nb = ceil(sqrt(1e6 / 0.001)) = 31623: about 1e18 cells.
  Set("area_size_xz", nx2Vector(1e6, 1e6));
  Set("object_spacing_xz", nx2Vector(0.001, 0.001));
  bool ok = true;
  const nxtest::Output out = Populate(&ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(out.err.find("ERROR: Pop has an object spacing that is too small for its area. "
                         "Population will not take place."),
            std::string::npos)
      << out.err;
}

// The slope test lets equality through: a normal at exactly the minimum gives d equal to its
// cosine and leans. Both cosines are computed from degrees with the same factor as in the
// placement, so that the equality holds to the last bit.
TEST_F(PopulatorFixture, LeansAtTheMinimumSlopeItselfButNotAboveIt) {
  auto* terrain = objtest::MakeNode<poptest::NormalShader>("populator_v3_test_normal", &root);
  SitOnOneCellOf(terrain);
  Set("lean_to_terrain_normal", static_cast<unsigned char>(1));
  Set("lean_effect", 1.0);
  Set("minimum_Y_rotation", 0.0);
  Set("maximum_Y_rotation", 0.0);
  // Full lean at once: a slope of at least the minimum leans all the way.
  Set("slope_of_full_lean", 45.0);
  const double c = std::cos(45.0 * kDegToRad);
  terrain->normal = nxVector(std::sqrt(1 - c * c), c, 0);
  Populate();
  ASSERT_EQ(pop->InstanceCount(), 1);
  EXPECT_GT(terrain->calls, 0);
  // The up column is the terrain normal.
  EXPECT_NEAR(Rec(0).matrix[1], terrain->normal.x, 1e-6);
  EXPECT_NEAR(Rec(0).matrix[5], terrain->normal.y, 1e-6);

  // A flatter slope than the minimum keeps the instance upright.
  const double flatter = std::cos(44.0 * kDegToRad);
  terrain->normal = nxVector(std::sqrt(1 - flatter * flatter), flatter, 0);
  // The new seed changes the draws but cannot change the lean, which depends on the normals and
  // the lean settings alone.
  Set("seed", 1);
  Populate();
  EXPECT_EQ(Rec(0).matrix[1], 0.0f);
  EXPECT_EQ(Rec(0).matrix[5], 1.0f);
}

// For a vertical up the frame is the scale times the identity, so the product with the turn is the
// rotation with each entry doubled. Entries 3, 7 and 11 hold the position, which the turn must not
// touch.
TEST(Populator3Matrix, AnUprightInstanceIsScaledTurnedAndPlaced) {
  PopulatorParticle3 r{};
  const float angle = 0.5f;
  Populator3::CalcTransformMatrix(r, nxFVector(1, 2, 3), 2.0f, angle, nxFVector(0, 1, 0));
  const nxMatrix4x4<float> expected = nxRotateY(angle).m;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(r.matrix[4 * row + col], 2.0f * expected.m[row][col]);
  EXPECT_EQ(r.matrix[3], 1.0f);
  EXPECT_EQ(r.matrix[7], 2.0f);
  EXPECT_EQ(r.matrix[11], 3.0f);
  EXPECT_EQ(r.matrix[15], 1.0f);
  EXPECT_EQ(r.matrix[12], 0.0f);
}

// Scale 1 and angle 0 leave the bare frame in the matrix. The second up vector has the squared
// length 0.51, not 1, and the expected X of 0.5 shows that it is used as given.
TEST(Populator3Matrix, ALeaningFrameKeepsItsColumnsUnnormalised) {
  PopulatorParticle3 r{};
  const float ux = 0.6f, uy = 0.8f;
  Populator3::CalcTransformMatrix(r, nxFVector(0, 0, 0), 1.0f, 0.0f, nxFVector(ux, uy, 0));
  // |ux| > |uz|: X = (uy, -ux, 0), Y = u, Z = (0, 0, ux^2 + uy^2).
  EXPECT_FLOAT_EQ(r.matrix[0], uy);
  EXPECT_FLOAT_EQ(r.matrix[4], -ux);
  EXPECT_FLOAT_EQ(r.matrix[1], ux);
  EXPECT_FLOAT_EQ(r.matrix[5], uy);
  EXPECT_FLOAT_EQ(r.matrix[10], ux * ux + uy * uy);
  // |ux| <= |uz|.
  Populator3::CalcTransformMatrix(r, nxFVector(0, 0, 0), 1.0f, 0.0f, nxFVector(0.1f, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(r.matrix[0], 0.5f * 0.5f + 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(r.matrix[6], -0.5f);
  EXPECT_FLOAT_EQ(r.matrix[10], 0.5f);
}

// Covers the upright case, both cross-product forms and the borders between them. The scale of 2
// matters: X and Z are built from products of two components, so a scale applied to both factors
// would give 4 times the listed value.
TEST(Populator3Matrix, EachUpVectorPicksItsFrame) {
  struct Case {
    const char* what;
    nxFVector up;
    float X[3], Z[3];
  };
  // The long up vectors have unit length: 0.36 + 0.4096 + 0.2304 = 1 for b, d and c, and 0.36 +
  // 0.28 + 0.36 = 1 for b, e and b.
  const float a = 1e-4f, b = 0.6f, c = 0.48f, d = 0.64f, e = 0.52915026f;
  const Case cases[] = {
      // Just above the 1e-6 threshold the frame is no longer the plain scale.
      {"nearly upright", {a, 1, 0}, {1, -a, 0}, {0, 0, a * a + 1}},
      {"|ux| > |uz|", {b, d, c}, {d, -b, 0}, {-b * c, -d * c, b * b + d * d}},
      // Equal magnitudes take the second frame.
      {"|ux| = |uz|", {b, e, b}, {e * e + b * b, -b * e, -b * b}, {0, -b, e}},
      {"at the threshold", {5e-7f, 1, 5e-7f}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    PopulatorParticle3 r{};
    Populator3::CalcTransformMatrix(r, nxFVector(0, 0, 0), 2.0f, 0.0f, t.up);
    for (int row = 0; row < 3; ++row) {
      EXPECT_FLOAT_EQ(r.matrix[4 * row + 0], 2.0f * t.X[row]) << row;
      EXPECT_FLOAT_EQ(r.matrix[4 * row + 2], 2.0f * t.Z[row]) << row;
    }
    // Repeats the threshold test of the function, because the plain frame uses an exact (0, 1, 0)
    // for its up column instead of the given vector.
    const bool plain = std::fabs(t.up.x) + std::fabs(t.up.z) <= 1e-6f;
    EXPECT_FLOAT_EQ(r.matrix[1], plain ? 0.0f : 2.0f * t.up.x);
    EXPECT_FLOAT_EQ(r.matrix[5], 2.0f * (plain ? 1.0f : t.up.y));
  }
}

// White weighs 0.7152 + 0.2125 + 0.0724 = 1.0001, above the highest draw, so the 256 cells are all
// kept. Black weighs 0, which is not above even a draw of 0, and inverted black counts as white.
TEST_F(PopulatorFixture, TheDensityShaderThinsByLuminance) {
  auto* density = objtest::MakeNode<poptest::ColourShader>("populator_v3_test_colour", &root);
  density->SetName("Density");
  Set("area_size_xz", nx2Vector(100, 100));
  Set("density_shader", nxString("Density"));
  Set("use_density_shader", static_cast<unsigned char>(1));
  struct Case {
    nxFCol colour;
    bool invert;
    int expected;
  };
  const Case cases[] = {{{1, 1, 1}, false, 256}, {{0, 0, 0}, false, 0}, {{0, 0, 0}, true, 256}};
  for (const Case& c : cases) {
    density->colour = c.colour;
    Set("invert_density_shader", static_cast<unsigned char>(c.invert ? 1 : 0));
    Populate();
    EXPECT_EQ(pop->InstanceCount(), c.expected);
  }
  // Grey keeps about half.
  density->colour = nxFCol(0.5f, 0.5f, 0.5f);
  Set("invert_density_shader", static_cast<unsigned char>(0));
  Populate();
  // Grey weighs about 0.5, so some 128 of 256 cells are expected; the limits of 64 and 192 leave
  // room for the spread of the draws.
  EXPECT_GT(pop->InstanceCount(), 256 / 4);
  EXPECT_LT(pop->InstanceCount(), 3 * 256 / 4);
}

// How many of the first cells keep their instance for a density value: a cell keeps it when the
// value is above its eighth draw.
int CellsKept(int cells, uint32_t seed, float value) {
  int kept = 0;
  for (int n = 0; n < cells; ++n) {
    nxMersenneTwister mt;
    mt.sgenrand(seed + static_cast<uint32_t>(n));
    double r8 = 0;
    // Each pass overwrites r8, so after eight passes it holds the eighth draw, the one the
    // placement compares with the density.
    for (int i = 0; i < 8; ++i) r8 = static_cast<double>(mt.genrand()) / 4294967295.0;
    if (value > r8) ++kept;
  }
  return kept;
}

// A single full channel leaves one weight as the density. Inverting red removes the red term and
// fills the other two, so the value is 0.7152 + 0.0724 = 0.7876. The counts can be compared
// exactly because CellsKept repeats the decision for the same seeds.
TEST_F(PopulatorFixture, EachColourChannelWeighsTheDensityAsItsLuminance) {
  auto* density = objtest::MakeNode<poptest::ColourShader>("populator_v3_test_colour", &root);
  density->SetName("Density");
  Set("area_size_xz", nx2Vector(100, 100));  // 256 cells
  Set("density_shader", nxString("Density"));
  Set("use_density_shader", static_cast<unsigned char>(1));
  Set("seed", 77);
  struct Case {
    nxFCol colour;
    bool invert;
    float value;
  };
  const Case cases[] = {
      {{1, 0, 0}, false, 0.2125f},          {{0, 1, 0}, false, 0.7152f},
      {{0, 0, 1}, false, 0.0724f},          {{1, 0, 0}, true, 0.7152f + 0.0724f},
      {{0, 1, 0}, true, 0.2125f + 0.0724f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colour.r << c.colour.g << c.colour.b << c.invert);
    density->colour = c.colour;
    Set("invert_density_shader", static_cast<unsigned char>(c.invert ? 1 : 0));
    Populate();
    EXPECT_EQ(pop->InstanceCount(), CellsKept(256, 77, c.value));
  }
}

// The first two cases lie between the limits, with f = 1/3 and f = 1/2. In the third, (80 - 20) /
// (50 - 20) = 2 is capped at 1, so the weight is the effect of 0.25 itself.
TEST_F(PopulatorFixture, LeansPartlyBetweenTheMinimumAndTheFullSlope) {
  auto* terrain = objtest::MakeNode<poptest::NormalShader>("populator_v3_test_normal", &root);
  SitOnOneCellOf(terrain);
  Set("lean_to_terrain_normal", static_cast<unsigned char>(1));
  Set("minimum_Y_rotation", 0.0);
  Set("maximum_Y_rotation", 0.0);
  struct Case {
    double slope, minimum, full, effect;
  };
  const Case cases[] = {{60, 45, 90, 0.5}, {30, 10, 50, 0.5}, {80, 20, 50, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slope);
    Set("slope_of_min_lean", c.minimum);
    Set("slope_of_full_lean", c.full);
    Set("lean_effect", c.effect);
    terrain->normal = nxVector(std::sin(c.slope * kDegToRad), std::cos(c.slope * kDegToRad), 0);
    Populate();
    ASSERT_EQ(pop->InstanceCount(), 1);
    const double f = std::min(1.0, (c.slope - c.minimum) / (c.full - c.minimum));
    const double w = f * c.effect;
    // The expected up is the blend of vertical and normal brought back to unit length; without
    // that step a partly leaning instance would also be smaller.
    const nxVector v(w * terrain->normal.x, (1 - w) + w * terrain->normal.y, 0);
    const nxVector up = v * (1.0 / v.Length());
    EXPECT_NEAR(Rec(0).matrix[1], up.x, 1e-6);
    EXPECT_NEAR(Rec(0).matrix[5], up.y, 1e-6);
  }
}

// The setting changes what the terrain sees, not where the instance ends. Sampling before moving
// passes (-5, 0, -5) and transforms the lifted point afterwards; otherwise the terrain gets (95,
// 0, 5) directly. The lift is along y, which the turn about y leaves alone, so both ways end at
// (95, 1, 5).
TEST_F(PopulatorFixture, SamplesTheMovedAreaUnlessToldToSampleBeforeMoving) {
  auto* terrain = objtest::MakeNode<PointRecorder>("populator_v3_test_recording", &root);
  terrain->lift = nxVector(0, 1, 0);
  SitOnOneCellOf(terrain);
  Set("area_centre", nxVector(100, 0, 0));
  Set("area_rotation", nxVector(0, 90, 0));  // (-5, 0, -5) turns to (-5, 0, 5)
  struct Case {
    unsigned char before;
    nxVector seen;
  };
  const Case cases[] = {{0, {95, 0, 5}}, {1, {-5, 0, -5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    // The recorder keeps its points between runs, so it is emptied to make the count of 1 belong
    // to this case.
    terrain->points.clear();
    Set("sample_before_transform", c.before);
    Populate();
    ASSERT_EQ(pop->InstanceCount(), 1);
    ASSERT_EQ(terrain->points.size(), 1u);
    EXPECT_NEAR(terrain->points[0].x, c.seen.x, 1e-9);
    EXPECT_NEAR(terrain->points[0].y, c.seen.y, 1e-9);
    EXPECT_NEAR(terrain->points[0].z, c.seen.z, 1e-9);
    // Either way the displaced point ends in the moved area.
    const nxVector p = Position(Rec(0));
    EXPECT_NEAR(p.x, 95.0, 1e-4);
    EXPECT_NEAR(p.y, 1.0, 1e-4);
    EXPECT_NEAR(p.z, 5.0, 1e-4);
  }
}

// Counts the "preview objects changed" messages that name one node.
class PreviewChangeCounter : public Orvane::OVMessenger {
 public:
  explicit PreviewChangeCounter(const nxBase* node) : node_(node) { ListenTo(LV2Core::Instance()); }
  ~PreviewChangeCounter() override { StopListeningTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // The message carries its node as an untyped pointer, so the comparison works on addresses.
    // Sender and listener both convert to nxBase first, because other base classes of the same
    // object may lie at other addresses.
    if (message.GetMessageID() == kPreviewObjectsChangedMessage &&
        message.GetData() == static_cast<const void*>(node_))
      ++count;
  }
  int count = 0;

 private:
  const nxBase* node_;
};

// The message is sent at the end of each variation's preparation, after sorting. With a failing
// maker the run ends at variation 0 before the message, so the counter stays at 3.
TEST_F(PopulatorFixture, TellsThePreviewOncePerPreparedVariation) {
  Set("area_size_xz", nx2Vector(20, 20));
  maker->variations = 3;
  PreviewChangeCounter counter(static_cast<nxBase*>(pop));
  Populate();
  EXPECT_EQ(counter.count, 3);
  maker->fail = true;
  Set("seed", 2);
  Populate();
  EXPECT_EQ(counter.count, 3) << "a variation that is not made is not announced";
}

// The density shader is switched on but none is named. The run then ends without an error text,
// and its last progress report is the empty text at 1.0.
TEST_F(PopulatorFixture, AMissingDensityShaderFailsWithoutAMessage) {
  Set("use_density_shader", static_cast<unsigned char>(1));
  bool ok = true;
  const nxtest::Output out = Populate(&ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out.err, "");
  ASSERT_FALSE(root.reports.empty());
  EXPECT_EQ(root.reports.back().text, "");
  EXPECT_EQ(root.reports.back().fraction, 1.0f);
}

// A grid of 20 by 20 at spacing 10 has na = nb = 2 and so 16 cells. The single scene is
// initialised but not prepared for rendering, since that step belongs to a maker's result.
TEST_F(PopulatorFixture, WithoutAnObjectMakerOneEmptyVariationStillGetsInstances) {
  Set("object_maker", nxString());
  Set("area_size_xz", nx2Vector(20, 20));
  bool ok = false;
  Populate(&ok);
  ASSERT_TRUE(ok);
  int variations = 0;
  pop->GetParam("unique_variations", variations, nullptr);
  EXPECT_EQ(variations, 1);
  EXPECT_EQ(pop->VariationCount(), 1);
  ASSERT_EQ(pop->InstanceScenes().size(), 1u);
  EXPECT_FALSE(pop->InstanceScenes()[0]->IsPreppedForRender());
  EXPECT_EQ(pop->InstanceCount(), 16);
}

// The recorded contexts show that the maker is asked for a population variation, and its current
// variation must be 0 afterwards, or a later use of the maker would start from the last one made.
TEST_F(PopulatorFixture, EveryVariationIsMadeForThePopulationAndTheMakerIsReset) {
  maker->variations = 3;
  Set("area_size_xz", nx2Vector(20, 20));
  Populate();
  int variations = 0;
  pop->GetParam("unique_variations", variations, nullptr);
  EXPECT_EQ(variations, 3);
  EXPECT_EQ(maker->variationsSeen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(maker->contexts, (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(maker->CurrentVariation(), 0);
  for (const auto& scene : pop->InstanceScenes()) EXPECT_TRUE(scene->IsSorted());
}

// A maker that says it has variations but counts none (or fewer).
class NoVariationsMaker : public poptest::QuadMaker {
 public:
  bool SupportsVariations() override { return true; }
  int NumVariations() override { return count; }
  int count = 0;
};

TEST_F(PopulatorFixture, AMakerCountingNoVariationsStillGetsOne) {
  auto* none = objtest::MakeNode<NoVariationsMaker>("populator_v3_test_novariations", pop);
  none->SetName("None");
  Set("object_maker", nxString("None"));
  Set("area_size_xz", nx2Vector(20, 20));
  // Both 0 and a negative count have to be raised to 1 before the scene arrays are sized; a
  // variation count of 0 would also draw the index -1.
  for (int count : {0, -2}) {
    SCOPED_TRACE(count);
    none->count = count;
    Set("seed", count);
    bool ok = false;
    Populate(&ok);
    ASSERT_TRUE(ok);
    int variations = 0;
    pop->GetParam("unique_variations", variations, nullptr);
    EXPECT_EQ(variations, 1);
    EXPECT_EQ(pop->VariationCount(), 1);
    EXPECT_EQ(pop->InstanceCount(), 16);
    EXPECT_EQ(Rec(0).variation, 0);
  }
}

// The maker fails after the old scenes have been released, so the old records may no longer be
// used: they name scenes that are gone. The count, the variations and the scene list must
// therefore be empty together, and the lookups below must give no scene and an empty box.
TEST_F(PopulatorFixture, AFailedRebuildLeavesNoInstances) {
  Set("area_size_xz", nx2Vector(20, 20));
  Populate();
  ASSERT_EQ(pop->InstanceCount(), 16);
  maker->fail = true;
  Set("seed", 3);
  bool ok = true;
  Populate(&ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(pop->InstanceCount(), 0);
  EXPECT_EQ(pop->VariationCount(), 0);
  EXPECT_TRUE(pop->InstanceScenes().empty());
  EXPECT_TRUE(pop->NeedsPopulate());
  EXPECT_EQ(maker->CurrentVariation(), 0);
  nxParticle particle{{0, 0, 0}, 0, -1};
  EXPECT_EQ(pop->InstanceScene(0), nullptr);
  EXPECT_EQ(pop->ParticleBoundingBox(particle).max.x, 0.0);
}

// Lets the first block through and then runs out of memory.
int g_blocksLeft = 0;
// Hands out as many real blocks as g_blocksLeft allows and null after that. It has to be a plain
// function with a global counter, because the populator is given its address.
PopulatorParticle3* ScarceBlocks() {
  if (g_blocksLeft <= 0) return nullptr;
  --g_blocksLeft;
  return Populator3InstanceBlocks::DefaultBlockAllocator();
}

// Block 0 holds records 0 to 65535, so the request for record 65536 is the first to fail and the
// kept count is then 65536. The run must keep those instances, report an error instead of the
// success message, and stay invalid.
TEST_F(PopulatorFixture, RunningOutOfRecordMemoryIsAnErrorNotASuccess) {
  // na = nb = ceil(sqrt(257)) = 17: 83,521 cells, all kept, more than one block of records.
  Set("area_size_xz", nx2Vector(2570, 2570));
  g_blocksLeft = 1;
  pop->SetBlockAllocator(&ScarceBlocks);
  bool ok = true;
  const nxtest::Output out = Populate(&ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(out.err.find("ERROR: Pop ran out of memory for its instance records after 65536 "
                         "objects. The population is incomplete."),
            std::string::npos)
      << out.err;
  EXPECT_EQ(out.out.find("created by Populator"), std::string::npos) << out.out;
  ASSERT_FALSE(root.reports.empty());
  EXPECT_EQ(root.reports.back().text, "");
  EXPECT_EQ(root.reports.back().fraction, 1.0f);
  EXPECT_EQ(pop->InstanceCount(), 65536) << "what was placed stays";
  EXPECT_EQ(pop->VariationCount(), 1);
  EXPECT_TRUE(pop->NeedsPopulate());

  pop->SetBlockAllocator(&Populator3InstanceBlocks::DefaultBlockAllocator);
  // No parameter is changed before this second run; it relies on the failed population having
  // stayed invalid.
  Populate(&ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(pop->InstanceCount(), 83521);
  EXPECT_FALSE(pop->NeedsPopulate());
}

// The refusal of the first report is carried to the placement, which returns before its first
// cell. This is a stop and not a failure, so the empty population counts as valid and is not
// rebuilt on the next call.
TEST_F(PopulatorFixture, AStopBeforeTheFirstTileGivesAValidEmptyPopulation) {
  root.stopAt = 0;
  bool ok = false;
  Populate(&ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(pop->InstanceCount(), 0);
  EXPECT_FALSE(pop->NeedsPopulate());
}

// The count in the text is that of the kept instances at the start of a tile. No cell is dropped
// here, so it grows by four per tile, and the third report comes at cell 4 of 16, a fraction of
// 0.25.
TEST_F(PopulatorFixture, ReportsProgressOncePerTileAndDone) {
  Set("area_size_xz", nx2Vector(40, 40));  // na = nb = 2: four tiles of four cells
  Set("randomness_xz", nx2Vector(0, 0));
  Populate();
  std::vector<std::string> texts;
  for (const auto& r : root.reports) texts.push_back(r.text);
  const std::vector<std::string> expected = {"Populator: Creating Instances",
                                             "Populator: Creating Instances, 0 so far...",
                                             "Populator: Creating Instances, 4 so far...",
                                             "Populator: Creating Instances, 8 so far...",
                                             "Populator: Creating Instances, 12 so far...",
                                             "Populator: Done"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(root.reports[2].fraction, 0.25f);
}

// The run succeeds and returns true, yet leaves the population marked as invalid, which is what
// makes the next call build it again.
TEST_F(PopulatorFixture, RepopulateEveryFrameKeepsThePopulationInvalid) {
  Set("area_size_xz", nx2Vector(20, 20));
  Set("repopulate_every_frame", static_cast<unsigned char>(1));
  bool ok = false;
  Populate(&ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(pop->NeedsPopulate());
}

// One cell at (-5, 0, -5) without turn or jitter makes the box easy to predict: a quad reaching
// half a unit to each side, doubled, spans -6 to -4 in x and stays flat in y.
TEST_F(PopulatorFixture, BoundsEncloseTheMovedInstanceScene) {
  Set("area_size_xz", nx2Vector(10, 10));
  Set("randomness_xz", nx2Vector(0, 0));
  Set("minimum_Y_rotation", 0.0);
  Set("maximum_Y_rotation", 0.0);
  Set("minimum_scale", 2.0);
  Set("maximum_scale", 2.0);
  Populate();
  const PopulatorParticle3& r = Rec(0);
  // The unit quad at the cell point (-5, 0, -5), scaled by 2.
  EXPECT_FLOAT_EQ(r.boundsMin[0], -6.0f);
  EXPECT_FLOAT_EQ(r.boundsMax[0], -4.0f);
  EXPECT_FLOAT_EQ(r.boundsMin[1], 0.0f);
  EXPECT_FLOAT_EQ(r.boundsMax[1], 0.0f);
}

}  // namespace

namespace {

// Offers what the populator looks for in a planet: the is_planet mark and the centre and radius
// parameters. The centre lies one radius below the origin, so the surface passes through the
// origin.
class TestPlanet : public nxBase {
 public:
  TestPlanet() {
    Param(centre, "centre", nxVector(0, -1000, 0));
    Param(radius, "radius", 1000.0);
    DeclareTrue("is_planet");
    DeclareTrue("is_scene_maker");
  }
  nxVector centre;
  double radius = 1000.0;
};

TEST_F(PopulatorFixture, InstancesStandOnThePlanetSphereBeforeTheTerrain) {
  // The sphere shader comes by name from the module, as in a run.
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  auto* planet = objtest::MakeNode<TestPlanet>("populator_v3_test_planet", &root);
  planet->SetName("World");
  auto* terrain = objtest::MakeNode<poptest::NormalShader>("populator_v3_test_normal", &root);
  terrain->SetName("Terrain");
  Set("sit_on_terrain", static_cast<unsigned char>(1));
  Set("planet", nxString("World"));
  Set("terrain_shader", nxString("Terrain"));
  Set("area_size_xz", nx2Vector(200, 200));
  Populate();
  ASSERT_EQ(pop->InstanceCount(), 625);  // na = ceil(sqrt(20)) = 5
  EXPECT_EQ(terrain->calls, 625) << "the terrain after the sphere, once per cell";
  for (int k = 0; k < pop->InstanceCount(); ++k) {
    const nxVector p = ParticlePosition(Rec(k));
    // Distance from the planet's centre must equal the radius. The tolerance of 1e-3 covers the
    // single precision of the stored position.
    ASSERT_NEAR((p - nxVector(0, -1000, 0)).Length(), 1000.0, 1e-3) << k;
  }
  // At the corner, about 100 from the middle in x and z, the surface lies near sqrt(1000000 -
  // 20000) - 1000 = -10, and a jitter of a few units cannot bring it up to 0.
  EXPECT_LT(ParticlePosition(Rec(0)).y, 0.0) << "a corner cell sinks with the curvature";
}

}  // namespace

namespace {

// Carries the camera parameter through which the project finds its active camera once this node is
// set as the master render node.
class FakeRenderNode : public nxBase {
 public:
  FakeRenderNode() {
    Param(master, "master", static_cast<unsigned char>(0));
    Param(camera, "camera", nxString());
  }
  unsigned char master = 0;
  nxString camera;
};

// A camera without a view: followed as the clipping camera, but it clips nothing.
class FakeCamera : public nxBase, public apViewObject {
 public:
  FakeCamera() { DeclareTrue("is_camera"); }
};

// Runs three populations on one node while the project's active camera changes from one to another
// and then to none. The link must follow each time, also when the population was valid before the
// call.
TEST(Populator3Camera, TheClippingCameraFollowsTheProjectsActiveCameraEvenWhenValid) {
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject project;
  nxtest::Capture([&] { project.InitProject(&window); });
  auto* render = objtest::MakeNode<FakeRenderNode>("populator_v3_test_render", &project);
  project.SetMasterRenderNode(render);
  for (const char* name : {"Cam A", "Cam B"})
    objtest::MakeNode<FakeCamera>("populator_v3_test_camera", &project)->SetName(name);
  auto* pop = objtest::MakeNode<Populator3>("populator_v3_test", &project);
  pop->SetName("Pop");
  auto set = [](nxBase* node, const char* name, const nxString& text) {
    nxtest::Capture([&] { node->SetParam(name, text, nullptr); });
  };
  // Reads the link back as text, so that an emptied link compares equal to an empty string.
  auto clipping = [pop] {
    nxFile link;
    pop->GetParam("clipping_camera", link, nullptr);
    return std::string(link.LinkString().Str());
  };
  nxtest::Capture([&] {
    pop->SetParam("sit_on_terrain", static_cast<unsigned char>(0), nullptr, true);
    pop->SetParam("area_size_xz", nx2Vector(20, 20), nullptr, true);
    pop->SetParam("clip_to_camera", static_cast<unsigned char>(1), nullptr, true);
  });
  set(render, "camera", nxString("Cam A"));
  nxtest::Capture([&] { EXPECT_TRUE(pop->PopulateIfNecessary()); });
  EXPECT_EQ(clipping(), "Cam A");
  EXPECT_FALSE(pop->NeedsPopulate());
  EXPECT_EQ(pop->InstanceCount(), 16);

  // A valid population still follows a new active camera, and so becomes invalid and rebuilds.
  set(render, "camera", nxString("Cam B"));
  // Nothing was set on the populator itself since the last run, so the success message shows that
  // the changed link alone caused the rebuild.
  const nxtest::Output out = nxtest::Capture([&] { EXPECT_TRUE(pop->PopulateIfNecessary()); });
  EXPECT_EQ(clipping(), "Cam B");
  EXPECT_NE(out.out.find("16 objects created by Populator \"Pop\""), std::string::npos);

  set(render, "camera", nxString());
  nxtest::Capture([&] { pop->PopulateIfNecessary(); });
  EXPECT_EQ(clipping(), "") << "no active camera empties the link";
  project.SetMasterRenderNode(nullptr);
}

// A camera at the origin looking along +z whose region of interest ends at x = -5.
class ViewCamera : public nxBase, public apViewObject {
 public:
  ViewCamera() {
    DeclareTrue("is_camera");
    view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false,
              kProjectionPerspective);
    // The box admits x from -1000 to -5, so of the columns at -10, 0, 10 and 20 just the first can
    // be seen. Its range of z up to 2000 takes in the whole grid.
    view.SetBoundingBox(nxBoundingBox(nxVector(-1000, -100, 0), nxVector(-5, 100, 2000)));
  }
  nxView* View() override { return &view; }
  nxView view;
};

// The same grid is populated without and with clipping. Clipped, one column of four cells remains,
// and these must fill records 0 to 3 without gaps although the dropped cells lie between them in
// the visiting order.
TEST(Populator3Camera, InstancesOutsideTheCamerasViewAreDropped) {
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject project;
  nxtest::Capture([&] { project.InitProject(&window); });
  auto* render = objtest::MakeNode<FakeRenderNode>("populator_v3_test_render", &project);
  project.SetMasterRenderNode(render);
  auto* camera = objtest::MakeNode<ViewCamera>("populator_v3_test_view_camera", &project);
  camera->SetName("Cam");
  auto* pop = objtest::MakeNode<Populator3>("populator_v3_test", &project);
  pop->SetName("Pop");
  nxtest::Capture([&] {
    render->SetParam("camera", nxString("Cam"), nullptr);
    pop->SetParam("sit_on_terrain", static_cast<unsigned char>(0), nullptr, true);
    // Cells at x and z of -10, 0, 10 and 20 about the centre.
    pop->SetParam("area_size_xz", nx2Vector(20, 20), nullptr, true);
    pop->SetParam("randomness_xz", nx2Vector(0, 0), nullptr, true);
    // Moves the grid 1000 along z, in front of the camera at the origin, so that x alone decides
    // which instances are dropped.
    pop->SetParam("area_centre", nxVector(0, 0, 1000), nullptr, true);
  });
  struct Case {
    unsigned char clip;
    int expected;
  };
  for (const Case& c : {Case{0, 16}, Case{1, 4}}) {
    SCOPED_TRACE(static_cast<int>(c.clip));
    nxtest::Capture([&] {
      pop->SetParam("clip_to_camera", c.clip, nullptr, true);
      EXPECT_TRUE(pop->PopulateIfNecessary());
    });
    ASSERT_EQ(pop->InstanceCount(), c.expected);
    // The position is checked in the clipped case; without clipping the other columns are present
    // as well.
    for (int k = 0; k < c.expected && c.clip; ++k)
      EXPECT_EQ(ParticlePosition(*pop->ParticleData(k)).x, -10.0);
  }
  project.SetMasterRenderNode(nullptr);
}

}  // namespace
