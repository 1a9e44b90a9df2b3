// Tests of the per-cell placement: reference draws, jitter, anchoring, lean, density, the area
// test, scale and rotation ranges, and the instance matrix.
#include "lvlib/population/populator4_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/nodes/changer.h"

namespace {

using poptest::AllInstances;
using poptest::MakeNode;
using poptest::MakePopulation;
using poptest::ReferenceMT;

constexpr double kDegToRad = 0.017453292519943278;

// A population on the plane without anchoring shaders, 100 x 100 at spacing 10 (tiles 4 x 4).
struct Field {
  // No maker, terrain or object is linked, so a plain field keeps y at 0 and its placement depends
  // on the draws and the parameters alone.
  Field() {
    node = MakePopulation(&root);
    Set("area_length_a", 100.0);
    Set("area_length_b", 100.0);
  }
  template <class T>
  void Set(const char* name, const T& value) {
    node->SetParam(name, value, nxWhoSystem, true);
  }
  void Link(const char* name, const char* target) {
    node->SetParam(name, nxString(target), nxWhoSystem);
  }
  // Populates once and keeps the printed line in output, since some tests compare it. A failed
  // population is reported here, and the caller still gets whatever instances there are.
  std::vector<Populator4Instance> Populate() {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(node->PopulateNow());
    output = testing::internal::GetCapturedStdout();
    return AllInstances(*node);
  }
  nxBase root;
  Populator4* node = nullptr;
  std::string output;
};

// The cell's nine draws, from the reference generator.
struct Draws {
  // Ten places so that the index equals the number of the draw, d[1] to d[9]; d[0] is never
  // filled.
  double d[10];
  Draws(uint32_t seed) {
    ReferenceMT mt(seed);
    for (int i = 1; i <= 9; ++i) d[i] = mt.Draw();
  }
};

// Recomputes the whole placement from an independent generator and compares it exactly. A change
// in the order of the draws, in a formula or in the merging of tiles shows up here.
TEST(Populator4Placement, EveryCellFollowsItsReferenceDraws) {
  Field f;
  auto* maker = MakeNode<poptest::VariationMaker>("pop_test_variation_maker", &f.root, "Rocks");
  maker->variations = 3;
  f.Link("object_maker", "Rocks");
  f.Set("seed", 3);
  f.Set("minimum_scale", 1.0);
  f.Set("maximum_scale", 3.0);
  f.Set("minimum_Y_rotation", 10.0);
  f.Set("maximum_Y_rotation", 350.0);
  const std::vector<Populator4Instance> instances = f.Populate();
  ASSERT_EQ(f.node->NumVariationScenes(), 3);

  const Populator4Grid grid = f.node->Grid();
  ASSERT_EQ(grid.tilesA, 4);
  std::vector<Populator4Instance> expected;
  for (uint32_t id = 1; id <= grid.CellCount(); ++id) {
    const Populator4Grid::CellPosition cell = grid.TileAndCellOfId(id);
    // The cell's seed is the population's seed plus id - 1, so with seed 3 the first cell uses 3
    // and cell 5 uses 7.
    const Draws r(3u + id - 1u);
    // The third draw moves x and the second z. Cell 0 with a third draw of 0.2 lands at -50 - 3 =
    // -53, outside the area, and is skipped below.
    const double x = cell.cellA * 10.0 - 50.0 + (r.d[3] - 0.5) * 10.0;
    const double z = cell.cellB * 10.0 - 50.0 + (r.d[2] - 0.5) * 10.0;
    if (x < -50 || x > 50 || z < -50 || z > 50) continue;
    Populator4Instance e;
    e.id = id;
    e.scale = static_cast<float>(r.d[1] * 2.0 + 1.0);
    // Three variations less 0.01: a draw of 0.5 gives floor(1.495) = 1, and a draw of 1.0 still
    // gives 2.
    e.variation = static_cast<int32_t>(std::floor(r.d[9] * 2.99));
    // The limits 10 and 350 leave a range of 340 degrees; the matrix takes radians.
    const double rotation = (r.d[7] * 340.0 + 10.0) * kDegToRad;
    Populator4::BuildInstanceMatrix(nxFVector(static_cast<float>(x), 0.0f, static_cast<float>(z)),
                                    nxFVector(e.scale, e.scale, e.scale),
                                    nxFVector(0.0f, static_cast<float>(rotation), 0.0f),
                                    nxFVector(0.0f, 1.0f, 0.0f), e.matrix);
    expected.push_back(e);
  }
  // Merged tile by tile, cells in order within each tile: ascending identifiers.
  ASSERT_EQ(instances.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(instances[i].id, expected[i].id);
    EXPECT_EQ(instances[i].scale, expected[i].scale);
    EXPECT_EQ(instances[i].variation, expected[i].variation);
    // Exact equality holds only while this test and the placement round in the same order, with
    // double arithmetic narrowed to float at the same points.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(instances[i].matrix[k], expected[i].matrix[k]) << k;
    // Slots are dense: a rejected cell takes none, so an instance's slot is its index among the
    // accepted ones.
    EXPECT_EQ(f.node->SlotOfId(expected[i].id), static_cast<int32_t>(i));
  }
  char line[64];
  std::snprintf(line, sizeof line, "%zu objects created by Populator \"Population\"\n",
                expected.size());
  EXPECT_EQ(f.output, line);
}

TEST(Populator4Placement, WithoutRandomnessEveryCellCentreInsideTheAreaIsKept) {
  struct Case {
    double spacing;
    size_t perAxis;  // cell centres from -50 on, up to 50 included, within the grid
  };
  // Spacing 10 gives centres from -50 to 50, which makes 11, and 7 ends at 48 after 15. Spacing 25
  // would reach 50 with a fifth centre, but the grid has only four, up to 25. With 200 only -50
  // lies inside.
  const Case kCases[] = {{10.0, 11}, {7.0, 15}, {25.0, 4}, {200.0, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.spacing);
    Field f;
    f.Set("object_spacing_xz", nx2Vector(c.spacing, c.spacing));
    f.Set("randomness_xz", nx2Vector(0, 0));
    const std::vector<Populator4Instance> instances = f.Populate();
    ASSERT_EQ(instances.size(), c.perAxis * c.perAxis);
    for (const Populator4Instance& i : instances) {
      const double x = i.matrix[3] + 50.0, z = i.matrix[11] + 50.0;
      // An exact zero can be demanded because the centres are whole numbers, which float stores
      // without rounding.
      EXPECT_EQ(std::fmod(x, c.spacing), 0.0);
      EXPECT_EQ(std::fmod(z, c.spacing), 0.0);
      EXPECT_EQ(i.matrix[7], 0.0f);
    }
    EXPECT_EQ(f.node->NumInstances(), static_cast<int32_t>(c.perAxis * c.perAxis));
  }
}

// Predicts the number of instances by comparing each cell's eighth draw with the luminance
// computed here, so both the weights and the choice of draw are covered.
TEST(Populator4Placement, DensityShaderKeepsCellsWhoseLuminanceExceedsTheDraw) {
  struct Case {
    const char* what;
    nxFCol colour;
    bool invert;
  };
  const Case kCases[] = {
      {"white", {1, 1, 1}, false},         {"black", {0, 0, 0}, false},
      {"inverted white", {1, 1, 1}, true}, {"inverted black", {0, 0, 0}, true},
      {"grey", {0.5f, 0.5f, 0.5f}, false}, {"inverted green", {0.2f, 0.6f, 0.1f}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Field f;
    auto* shader = MakeNode<poptest::ColourShader>("pop_test_colour_shader", &f.root, "Density");
    shader->colour = c.colour;
    // Without jitter a cell's place follows from its indices alone, so the area test can be
    // predicted without the position draws.
    f.Set("randomness_xz", nx2Vector(0, 0));
    f.Link("density_shader", "Density");
    f.Set("use_density_shader", static_cast<unsigned char>(1));
    f.Set("invert_density_shader", static_cast<unsigned char>(c.invert ? 1 : 0));
    const std::vector<Populator4Instance> instances = f.Populate();
    const nxFCol k = c.invert ? nxFCol(1 - c.colour.r, 1 - c.colour.g, 1 - c.colour.b) : c.colour;
    // Kept in float with the same order of operations as the placement, since a rounding
    // difference could tip a cell whose draw lies close to the limit.
    const float luminance = 0.2125f * k.r + 0.7152f * k.g + 0.0724f * k.b;
    size_t expected = 0;
    const Populator4Grid grid = f.node->Grid();
    for (uint32_t id = 1; id <= grid.CellCount(); ++id) {
      const Populator4Grid::CellPosition cell = grid.TileAndCellOfId(id);
      // Index 10 stands at x = 10 * 10 - 50 = 50, still inside the area; later cells of the grid
      // fall outside.
      if (cell.cellA > 10 || cell.cellB > 10) continue;
      // The seed is left at its default of 0 here, so a cell's seed is simply id - 1.
      if (luminance > Draws(id - 1u).d[8]) ++expected;
    }
    EXPECT_EQ(instances.size(), expected);
    // White gives 1.0001, which passes every draw; inverted it passes none.
    if (c.colour.r == 1) {
      // All 11 x 11 = 121 cells inside the area pass for white, and none when it is inverted.
      EXPECT_EQ(expected, c.invert ? 0u : 121u);
    }
  }
}

// The switch without a shader makes PopulateNow fail silently: no message on either stream, not
// even the line with the number of objects, and the population stays due.
TEST(Populator4Placement, DensitySwitchedOnWithoutAShaderMakesNoPopulation) {
  Field f;
  f.Set("use_density_shader", static_cast<unsigned char>(1));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.node->PopulateNow());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(f.node->NeedsPopulation());
}

// Both runs use the same seed and so the same draws. Identical results mean that the limits are
// put in order before use, whichever way round they were given.
TEST(Populator4Placement, SwappedScaleAndRotationLimitsActInOrder) {
  std::vector<Populator4Instance> results[2];
  for (int swap = 0; swap < 2; ++swap) {
    Field f;
    f.Set("minimum_scale", swap ? 2.0 : 1.0);
    f.Set("maximum_scale", swap ? 1.0 : 2.0);
    f.Set("minimum_Y_rotation", swap ? 200.0 : 20.0);
    f.Set("maximum_Y_rotation", swap ? 20.0 : 200.0);
    results[swap] = f.Populate();
  }
  ASSERT_EQ(results[0].size(), results[1].size());
  for (size_t i = 0; i < results[0].size(); ++i) {
    EXPECT_EQ(results[0][i].scale, results[1][i].scale);
    EXPECT_GE(results[0][i].scale, 1.0f);
    // Both bounds are inclusive, since a draw can be exactly 0 or 1.
    EXPECT_LE(results[0][i].scale, 2.0f);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(results[0][i].matrix[k], results[1][i].matrix[k]);
  }
}

TEST(Populator4Placement, TerrainAnchoringAndLean) {
  struct Case {
    const char* what;
    nxVector normal;
    bool lean;
    double effect;
    nxVector up;  // expected, before normalising
  };
  const double s60 = std::sin(60 * kDegToRad), c60 = 0.5;
  // Lean t = (60 - 45) / (90 - 45) = 1/3 of the way to a normal 60 degrees from upright.
  const double t = 1.0 / 3.0;
  // The rows cover lean switched off, an effect of 0, a slope of 0.3 radians (about 17 degrees,
  // under the minimum of 45), and two partial leans. The partial lean along x blends to (0.289,
  // 0.833, 0), which is about (0.327, 0.945, 0) at length 1.
  const Case kCases[] = {
      {"no lean", {s60, c60, 0}, false, 1.0, {0, 1, 0}},
      {"lean effect 0", {s60, c60, 0}, true, 0.0, {0, 1, 0}},
      {"slope below the minimum", {std::sin(0.3), std::cos(0.3), 0}, true, 1.0, {0, 1, 0}},
      {"partial lean along x", {s60, c60, 0}, true, 1.0, {t * s60, t * c60 + (1 - t), 0}},
      {"half the partial lean along z",
       {0, c60, s60},
       true,
       0.5,
       {0, t * 0.5 * c60 + (1 - t * 0.5), t * 0.5 * s60}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Field f;
    auto* terrain = MakeNode<poptest::PlaneTerrainShader>("pop_test_plane", &f.root, "Ground");
    terrain->height = 5.0;
    terrain->normal = c.normal;
    f.Link("terrain_shader", "Ground");
    f.Set("lean_to_terrain_normal", static_cast<unsigned char>(c.lean ? 1 : 0));
    f.Set("lean_effect", c.effect);
    // Both limits at 0 remove the turn about y, which would otherwise rotate the other columns and
    // make the lean harder to read from the matrix.
    f.Set("minimum_Y_rotation", 0.0);
    f.Set("maximum_Y_rotation", 0.0);
    const std::vector<Populator4Instance> instances = f.Populate();
    ASSERT_FALSE(instances.empty());
    const nxVector up = c.up.Normalized();
    for (const Populator4Instance& i : instances) {
      // The plane's height replaces the cell's own y of 0, and 5 is exact in float.
      EXPECT_EQ(i.matrix[7], 5.0f);
      // With no turn, the matrix's second column is the up vector times the scale.
      EXPECT_NEAR(i.matrix[1] / i.scale, up.x, 1e-6);
      EXPECT_NEAR(i.matrix[5] / i.scale, up.y, 1e-6);
      EXPECT_NEAR(i.matrix[9] / i.scale, up.z, 1e-6);
    }
  }
}

// Populating still succeeds with nothing to stand on: Populate expects true, and the result is an
// empty population with its line reporting 0 objects. Terrain anchoring is off so that only the
// object decides.
TEST(Populator4Placement, AnObjectAnchorThatHitsNothingKeepsNoCell) {
  Field f;
  MakeNode<poptest::ColourShader>("pop_test_colour_shader", &f.root, "NotAnObject");
  f.Set("sit_on_terrain", static_cast<unsigned char>(0));
  f.Set("sit_on_object", static_cast<unsigned char>(1));
  f.Link("object_to_sit_on", "NotAnObject");
  EXPECT_TRUE(f.Populate().empty());
  EXPECT_EQ(f.output, "0 objects created by Populator \"Population\"\n");
}

// The area is raised by 10 and the plane lies at 2. Sampling after the transform sets y to 2,
// whatever the area's height; sampling before it finds 2 and then adds 10, giving 12.
TEST(Populator4Placement, SamplingBeforeTheTransformMovesTheSampledPoint) {
  for (int before = 0; before < 2; ++before) {
    SCOPED_TRACE(before);
    Field f;
    auto* terrain = MakeNode<poptest::PlaneTerrainShader>("pop_test_plane", &f.root, "Ground");
    terrain->height = 2.0;
    f.Link("terrain_shader", "Ground");
    f.Set("randomness_xz", nx2Vector(0, 0));
    f.Set("area_centre", nxVector(0, 10, 0));
    f.Set("sample_before_transform", static_cast<unsigned char>(before));
    const std::vector<Populator4Instance> instances = f.Populate();
    // Guards the access to the first instance below and shows that the order of sampling does not
    // change which cells are kept.
    ASSERT_EQ(instances.size(), 121u);
    // Sampled in world space the plane wins; sampled in area space the lift is added after.
    EXPECT_EQ(instances[0].matrix[7], before ? 12.0f : 2.0f);
  }
}

// ComputeInstance must reproduce the stored matrix bit for bit from the identifier alone;
// otherwise an instance would jump when its editing begins.
TEST(Populator4Placement, RecomputingACellGivesItsGeneratedPlacement) {
  Field f;
  f.Set("seed", 11);
  f.Set("minimum_Y_rotation", 30.0);
  f.Set("maximum_Y_rotation", 60.0);
  f.Set("maximum_scale", 4.0);
  const std::vector<Populator4Instance> instances = f.Populate();
  ASSERT_FALSE(instances.empty());
  for (const Populator4Instance& i : instances) {
    nxVector position, rotation, scale, up;
    ASSERT_TRUE(f.node->ComputeInstance(i.id, position, rotation, scale, up));
    EXPECT_EQ(static_cast<float>(position.x), i.matrix[3]);
    EXPECT_EQ(static_cast<float>(position.z), i.matrix[11]);
    EXPECT_EQ(static_cast<float>(scale.y), i.scale);
    EXPECT_GE(rotation.y, 30.0);
    EXPECT_LE(rotation.y, 60.0);
    float m[16];
    Populator4::BuildInstanceMatrix(
        nxFVector(position), nxFVector(scale),
        nxFVector(0.0f, static_cast<float>(rotation.y * kDegToRad), 0.0f), nxFVector(up), m);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], i.matrix[k]);
  }
}

TEST(Populator4InstanceMatrix, UprightAndDownwardNormalsUseTheRotationsAlone) {
  // A normal pointing straight down gives the same matrix as an upright one, so the instance is
  // not turned over.
  for (float ny : {1.0f, -1.0f}) {
    SCOPED_TRACE(ny);
    float m[16];
    Populator4::BuildInstanceMatrix({1, 2, 3}, {2, 2, 2}, {0, 0.5f, 0}, {0, ny, 0}, m);
    // Read from right to left: scale first, then the turns, then the move. Another order would
    // scale the translation or swing it about the origin.
    const nxTransform<float> expected = nxTranslate(nxFVector(1, 2, 3)) * nxRotateY(0.5f) *
                                        nxRotateX(-0.0f) * nxRotateZ(-0.0f) *
                                        nxScale(2.0f, 2.0f, 2.0f);
    // Splits the flat index into row and column: 7 becomes row 1, column 3, the y translation.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], expected.m.m[k / 4][k % 4]) << k;
  }
}

// With no turn and unit scale the second column shows the normal directly, and the other two
// columns must stay perpendicular to it.
TEST(Populator4InstanceMatrix, ATiltedNormalBecomesTheSecondColumn) {
  struct Case {
    nxFVector normal;
  };
  // |nx| > |nz| and the other branch.
  const Case kCases[] = {{{0.6f, 0.8f, 0.0f}}, {{0.0f, 0.8f, 0.6f}}, {{0.3f, 0.9f, -0.3f}}};
  // The third normal has equal |nx| and |nz| and a length of about 0.995, so it also shows that
  // the normal is used as given and not normalised again.
  for (const Case& c : kCases) {
    float m[16];
    Populator4::BuildInstanceMatrix({0, 0, 0}, {1, 1, 1}, {0, 0, 0}, c.normal, m);
    EXPECT_FLOAT_EQ(m[1], c.normal.x);
    EXPECT_FLOAT_EQ(m[5], c.normal.y);
    EXPECT_FLOAT_EQ(m[9], c.normal.z);
    // The other columns are perpendicular to it.
    EXPECT_NEAR(m[0] * m[1] + m[4] * m[5] + m[8] * m[9], 0.0f, 1e-6f);
    EXPECT_NEAR(m[2] * m[1] + m[6] * m[5] + m[10] * m[9], 0.0f, 1e-6f);
    // The last row must stay (0, 0, 0, 1) for the matrix to remain affine; its first and last
    // elements are checked.
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
  }
}

}  // namespace
