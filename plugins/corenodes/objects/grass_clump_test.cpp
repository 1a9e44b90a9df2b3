// Tests of the grass clump: its parameters, empty clumps, degenerate blades, the bounds of bases
// and tips, and the order of the global draws and of the added elements.
#include "plugins/corenodes/objects/grass_clump.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/param_hint.h"
#include "plugins/corenodes/objects/small_mesh_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/surfaces/surface_layer_test_util.h"

namespace {

class GrassClumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module's own shader class: a stand-in registered under its name would keep it
    // for every later test of the process.
    ASSERT_TRUE(corenodestest::LoadCoreNodes());
    objtest::RegisterDefaultShader();
    grass_ = objtest::MakeNode<GrassClump>("grass_clump_test_clump", &root_);
  }
  template <class T>
  void Set(const char* name, const T& value) {
    nxtest::Capture([&] { grass_->SetParam(name, value, nullptr, false); });
  }
  objtest::FrameRoot root_;
  GrassClump* grass_ = nullptr;  // owned by root_
};

TEST_F(GrassClumpTest, DeclaresItsTabAndTurnsOffTerminatorSmoothing) {
  const std::vector<std::string> expected = {
      "grass_clump_tab", "#27", "number_of_blades", "clump_diameter", "blade_length", "#28", "#16"};
  EXPECT_EQ(smallmesh::ParamsFrom(*grass_, "grass_clump_tab", "blade_length"), expected);
  int index = 0;
  ASSERT_TRUE(grass_->FindParam(index, "clump_diameter"));
  auto* hint = static_cast<nxDoubleHint*>(grass_->ParamHint(index));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Settings().minValue, 0.0);
  EXPECT_EQ(hint->Settings().maxValue, 10.0);
  EXPECT_TRUE(grass_->FindParam(index, "population_mode"));
  ASSERT_TRUE(grass_->FindParam(index, "smooth_polygons_at_terminator"));
  EXPECT_FALSE(grass_->IsParamGuiEnabled(index));
  EXPECT_FALSE(grass_->GetParamShouldBeSaved(index));
  unsigned char smooth = 1;
  grass_->GetParam(index, smooth, nullptr);
  EXPECT_EQ(smooth, 0);
  EXPECT_FALSE(grass_->HasActiveMeshDisplacer());
}

TEST_F(GrassClumpTest, Defaults) {
  int first = 0;
  ASSERT_TRUE(grass_->FindParam(first, "number_of_blades"));
  std::vector<std::string> got = layertest::DescribeValues(*grass_, first);
  got.resize(3);
  EXPECT_EQ(got, (std::vector<std::string>{"number_of_blades=10000", "clump_diameter=10 0..10",
                                           "blade_length=0.1"}));
}

TEST_F(GrassClumpTest, NoBladesOrANegativeCountGiveAnEmptyScene) {
  for (const int blades : {0, -5}) {
    Set("number_of_blades", blades);
    bool ok = false;
    const auto scene = smallmesh::Generate(*grass_, &ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(scene->AllowsTriSubdivision());
    EXPECT_EQ(scene->NumTris(), 0u) << blades;
    EXPECT_EQ(scene->NumPts(), 0u) << blades;
    EXPECT_EQ(scene->NumNormals(), 0u) << blades;
  }
}

TEST_F(GrassClumpTest, BladesOfLengthZeroTakeTheFallbackNormalScale) {
  Set("number_of_blades", 20);
  Set("blade_length", 0.0);
  const auto scene = smallmesh::Generate(*grass_);
  ASSERT_EQ(scene->NumTris(), 20u);
  ASSERT_EQ(scene->NumNormals(), 20u);
  for (uint32_t i = 1; i <= 20; ++i) {
    const nxNormal& n = *scene->GetPNormal(i);
    // All three corners coincide: the zero cross product scaled by 1e12 stays zero.
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
    EXPECT_EQ(scene->GetPPoint(3 * i - 2)->y, 0.0f);
  }
}

TEST_F(GrassClumpTest, BasesStayInTheDiscAndTipsWithinHeightAndLean) {
  const double diameter = 4.0, length = 0.5;
  Set("number_of_blades", 2000);
  Set("clump_diameter", diameter);
  Set("blade_length", length);
  // The blades come from the global generator: seeded here, the test does not depend on what
  // the tests before it drew (about one state in a hundred gives a blade shorter than 3e-6,
  // whose normal the 1e-12 guard leaves unnormalised).
  nxGlobalRand.sgenrand(20240611);
  const auto scene = smallmesh::Generate(*grass_);
  ASSERT_EQ(scene->NumTris(), 2000u);
  int inner = 0;
  for (uint32_t i = 1; i <= scene->NumTris(); ++i) {
    const nxTri& tri = *scene->GetPTri(i);
    const nxPoint& tip = *scene->GetPPoint(tri.points[0]);
    const nxPoint& p2 = *scene->GetPPoint(tri.points[1]);
    const nxPoint& p3 = *scene->GetPPoint(tri.points[2]);
    // The base point is the midpoint of the two base corners.
    const double bx = 0.5 * (p2.x + p3.x), bz = 0.5 * (p2.z + p3.z);
    const double radius = std::hypot(bx, bz);
    EXPECT_LE(radius, 0.5 * diameter + 1e-5);
    if (radius < 0.25 * diameter) ++inner;
    EXPECT_EQ(p2.y, 0.0f);
    EXPECT_EQ(p3.y, 0.0f);
    EXPECT_GE(tip.y, 0.0f);
    EXPECT_LE(tip.y, length + 1e-6);
    EXPECT_LE(std::hypot(tip.x - bx, tip.z - bz), 0.5 * tip.y + 1e-5);
    // Half the base width is a twentieth of the height.
    EXPECT_NEAR(0.5 * std::hypot(p2.x - p3.x, p2.z - p3.z), 0.05 * tip.y, 1e-5);
    EXPECT_EQ(tri.normals[0], i);
    EXPECT_EQ(tri.normals[1], i);
    EXPECT_EQ(tri.normals[2], i);
    const nxNormal& n = *scene->GetPNormal(i);
    EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-4);
  }
  // Denser near the centre: a uniform disc would put a quarter inside half its radius.
  EXPECT_GT(inner, 2000 / 3);
}

// Replays the Part's draws for every blade. Blades a few millionths long have cross products
// below 1e-12, which are scaled by 1e12 instead of made unit.
TEST_F(GrassClumpTest, TheGlobalGeneratorsDrawsMakeEachBladeInOrder) {
  const uint32_t blades = 200;
  const struct { double diameter, length; } cases[] = {{3.0, 0.7}, {0.0, 3e-6}};
  int fallbacks = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.length);
    const double diameter = k.diameter, length = k.length;
    Set("number_of_blades", static_cast<int>(blades));
    Set("clump_diameter", diameter);
    Set("blade_length", length);
    nxMersenneTwister replay;
    replay.sgenrand(20240611);
    nxGlobalRand.sgenrand(20240611);
    uint32_t material = 0;
    const auto scene = smallmesh::Generate(*grass_, nullptr, &material);
    ASSERT_EQ(scene->NumTris(), blades);
    ASSERT_EQ(scene->NumPts(), 3 * blades);
    ASSERT_EQ(scene->NumTexVerts(), 3 * blades);
    ASSERT_EQ(scene->NumNormals(), blades);
    auto draw = [&] { return static_cast<double>(replay.genrand()) / 4294967295.0; };
    const double twoPi = 6.283185307179586;
    for (uint32_t blade = 0; blade < blades; ++blade) {
      const double r = 0.05 + 0.45 * draw();
      double a = 0, b = 0;
      do {
        a = draw() - 0.5;
        b = draw() - 0.5;
      } while (a * a + b * b > r * r);
      const double h = length * draw();
      const double w = 0.05 * h;
      const double t1 = twoPi * draw();
      const double t2 = twoPi * draw();
      const double t = 0.5 * h * draw();
      const double expected[3][3] = {
          {a * diameter + t * std::cos(t2), h, b * diameter - t * std::sin(t2)},
          {a * diameter + w * std::cos(t1), 0, b * diameter - w * std::sin(t1)},
          {a * diameter - w * std::cos(t1), 0, b * diameter + w * std::sin(t1)}};
      const float uv[3][2] = {{0.5f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
      const nxTri& tri = *scene->GetPTri(blade + 1);
      for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(tri.points[c], 3 * blade + c + 1);
        EXPECT_EQ(tri.texVerts[c], 3 * blade + c + 1);
        const nxPoint& p = *scene->GetPPoint(tri.points[c]);
        EXPECT_EQ(p.x, static_cast<float>(expected[c][0]));
        EXPECT_EQ(p.y, static_cast<float>(expected[c][1]));
        EXPECT_EQ(p.z, static_cast<float>(expected[c][2]));
        const nxTexVert& tv = *scene->GetPTexVert(tri.texVerts[c]);
        EXPECT_EQ(tv.u, uv[c][0]);
        EXPECT_EQ(tv.v, uv[c][1]);
        EXPECT_EQ(tv.w, 0.0f);
      }
      EXPECT_EQ(tri.material, material);
      EXPECT_EQ(tri.lastRayStamp, -1);
      // The normal is (P3 - P1) x (P2 - P1), made unit.
      const double e1[3] = {expected[2][0] - expected[0][0], expected[2][1] - expected[0][1],
                            expected[2][2] - expected[0][2]};
      const double e2[3] = {expected[1][0] - expected[0][0], expected[1][1] - expected[0][1],
                            expected[1][2] - expected[0][2]};
      const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                           e1[0] * e2[1] - e1[1] * e2[0]};
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      const double scale = len > 1e-12 ? 1.0 / len : 1e12;
      fallbacks += len <= 1e-12 && len > 1e-13;
      const nxNormal& normal = *scene->GetPNormal(blade + 1);
      EXPECT_NEAR(normal.x, n[0] * scale, 1e-5);
      EXPECT_NEAR(normal.y, n[1] * scale, 1e-5);
      EXPECT_NEAR(normal.z, n[2] * scale, 1e-5);
      for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(tri.normals[c], blade + 1);
    }
    // The generator is library-wide: the next generation is another clump.
    const auto again = smallmesh::Generate(*grass_);
    EXPECT_NE(again->GetPPoint(1)->x, scene->GetPPoint(1)->x);
  }
  EXPECT_GT(fallbacks, 10);
}

}  // namespace
