// Tests of the poly cube: its tab, the unit cube's shared corners, sharing only within a piece,
// the relative tolerance, no normals, and reproducible variations.
#include "plugins/corenodes/objects/poly_cube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_type.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

class PolyCubeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module's own shader class: a stand-in registered under its name would keep it
    // for every later test of the process.
    ASSERT_TRUE(corenodestest::LoadCoreNodes());
    objtest::RegisterDefaultShader();
    cube_ = objtest::MakeNode<PolyCube>("poly_cube_test_cube", &root_);
  }
  template <class T>
  void Set(const char* name, const T& value) {
    nxtest::Capture([&] { cube_->SetParam(name, value, nullptr, false); });
  }
  std::unique_ptr<nxScene> Generate() {
    auto scene = std::make_unique<nxScene>();
    scene->Init();
    const uint32_t material = scene->AddMaterial(nxMaterial());
    nxtest::Capture([&] { EXPECT_TRUE(cube_->Generate(*scene, material, 0)); });
    return scene;
  }
  objtest::FrameRoot root_;
  PolyCube* cube_ = nullptr;  // owned by root_
};

TEST_F(PolyCubeTest, ItsTabHoldsOnlyTheSeedParameters) {
  int from = 0, to = 0;
  ASSERT_TRUE(cube_->FindParam(from, "polycube_tab"));
  ASSERT_TRUE(cube_->FindParam(to, "randomise_button"));
  std::vector<std::string> names;
  for (int i = from; i <= to + 2; ++i) {
    const int type = cube_->ParamType(i);
    names.push_back(type >= kNxParamGuiLayout ? "#" + std::to_string(type - kNxParamGuiLayout)
                                              : std::string(cube_->ParamName(i).Str()));
  }
  const std::vector<std::string> expected = {"polycube_tab", "#27", "#28", "unique_variations",
                                             "seed",         "#12", "#4",  "randomise_button",
                                             "#8",           "#16"};
  EXPECT_EQ(names, expected);
  int index = 0;
  EXPECT_FALSE(cube_->FindParam(index, "number_of_faces"));
  EXPECT_FALSE(cube_->FindParam(index, "diameter"));
  ASSERT_TRUE(cube_->FindParam(index, "smooth_polygons_at_terminator"));
  EXPECT_TRUE(cube_->IsParamGuiEnabled(index));
  EXPECT_TRUE(cube_->GetParamShouldBeSaved(index));
}

TEST_F(PolyCubeTest, TheWholeCubeSharesItsEightCornersAndHasNoNormals) {
  const auto scene = Generate();
  EXPECT_FALSE(scene->AllowsTriSubdivision());
  EXPECT_EQ(scene->NumTris(), 12u);
  EXPECT_EQ(scene->NumPts(), 8u);
  EXPECT_EQ(scene->NumTexVerts(), 8u);
  EXPECT_EQ(scene->NumNormals(), 0u);
  for (uint32_t i = 1; i <= 8; ++i) {
    const nxPoint& p = *scene->GetPPoint(i);
    const nxTexVert& t = *scene->GetPTexVert(i);
    EXPECT_NEAR(std::fabs(p.x), 0.5f, 1e-6);
    EXPECT_NEAR(std::fabs(p.y), 0.5f, 1e-6);
    EXPECT_NEAR(std::fabs(p.z), 0.5f, 1e-6);
    EXPECT_EQ(t.u, p.x);
    EXPECT_EQ(t.v, p.y);
    EXPECT_EQ(t.w, p.z);
  }
  for (uint32_t t = 1; t <= 12; ++t)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(scene->GetPTri(t)->normals[c], 0u);
}

TEST_F(PolyCubeTest, PiecesNeverShareVerticesEvenWithoutSeparation) {
  Set("shatter", static_cast<unsigned char>(1));
  Set("number_of_shatter_planes", 1);
  Set("shatter_separation", 0.0);
  int cut = 0;
  for (int seed = 0; seed < 8; ++seed) {
    SCOPED_TRACE(seed);
    Set("seed", seed);
    const auto scene = Generate();
    // Every point is used, and within a piece none repeats: repeated positions are the cut's
    // corners, held once by each half.
    std::set<uint32_t> used;
    for (uint32_t t = 1; t <= scene->NumTris(); ++t)
      for (uint32_t p : scene->GetPTri(t)->points) used.insert(p);
    EXPECT_EQ(used.size(), scene->NumPts());
    int coincident = 0;
    for (uint32_t i = 1; i <= scene->NumPts(); ++i) {
      for (uint32_t j = i + 1; j <= scene->NumPts(); ++j) {
        const nxPoint& a = *scene->GetPPoint(i);
        const nxPoint& b = *scene->GetPPoint(j);
        coincident += std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-5f;
      }
    }
    if (scene->NumPts() > 8) {
      ++cut;
      EXPECT_GT(coincident, 0);
    } else {
      EXPECT_EQ(coincident, 0);  // the plane missed: one piece is empty
    }
  }
  EXPECT_GT(cut, 0);
}

TEST_F(PolyCubeTest, VerticesMatchWithinTheRelativeToleranceSoAStoredZeroMatchesOnlyZero) {
  // The same rule on each axis, the others matching exactly.
  const auto with = [](int axis, double base, double value) {
    nxVector v(base, base, base);
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
    return v;
  };
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    const nxVector half(0.5, 0.5, 0.5);
    EXPECT_TRUE(PolyCubeSharesVertex(half, with(axis, 0.5, 0.5 + 4e-7)));
    EXPECT_FALSE(PolyCubeSharesVertex(half, with(axis, 0.5, 0.5 + 6e-7)));
    EXPECT_TRUE(PolyCubeSharesVertex(with(axis, 0.5, 0.0), with(axis, 0.5, 0.0)));
    EXPECT_FALSE(PolyCubeSharesVertex(with(axis, 0.5, 0.0), with(axis, 0.5, 1e-300)));
    // The tolerance is the stored coordinate's, not the new one's.
    EXPECT_TRUE(PolyCubeSharesVertex(with(axis, 0.5, -0.5), with(axis, 0.5, -0.5 - 4e-7)));
  }
}

TEST_F(PolyCubeTest, VariationAndSeedAddUp) {
  Set("shatter", static_cast<unsigned char>(1));
  Set("number_of_shatter_planes", 2);
  cube_->SetCurrentVariation(4);
  Set("seed", 77);
  const auto a = Generate();
  cube_->SetCurrentVariation(0);
  Set("seed", 81);
  const auto b = Generate();
  ASSERT_EQ(a->NumPts(), b->NumPts());
  for (uint32_t i = 1; i <= a->NumPts(); ++i) EXPECT_EQ(a->GetPPoint(i)->x, b->GetPPoint(i)->x);
}

TEST_F(PolyCubeTest, SubdivisionGivesZeroNormals) {
  Set("subdivide_mesh", static_cast<unsigned char>(1));
  Set("subdivision_level", 1);
  const auto scene = Generate();
  EXPECT_EQ(scene->NumTris(), 48u);
  EXPECT_EQ(scene->NumPts(), 8u + 36u);
  ASSERT_EQ(scene->NumNormals(), 36u);
  for (uint32_t n = 1; n <= 36; ++n) EXPECT_EQ(scene->GetPNormal(n)->x, 0.0f);
}

// The faces in table order: x = -0.5, x = 0.5, y = -0.5, y = 0.5, z = -0.5, z = 0.5; each
// square face is two fan triangles, so triangles 2k + 1 and 2k + 2 lie on face k.
TEST_F(PolyCubeTest, FacesComeInTableOrder) {
  const struct {
    int axis;
    float at;
  } faces[6] = {{0, -0.5f}, {0, 0.5f}, {1, -0.5f}, {1, 0.5f}, {2, -0.5f}, {2, 0.5f}};
  for (int seed : {0, 5}) {
    SCOPED_TRACE(seed);
    Set("seed", seed);
    const auto scene = Generate();
    EXPECT_EQ(scene->GetPPoint(1)->x, -0.5f);
    ASSERT_EQ(scene->NumTris(), 12u);
    for (uint32_t t = 1; t <= 12; ++t) {
      const nxTri& tri = *scene->GetPTri(t);
      EXPECT_EQ(tri.lastRayStamp, -1);
      EXPECT_EQ(tri.renderTri, nullptr);
      for (uint32_t p : tri.points) {
        const nxPoint& q = *scene->GetPPoint(p);
        const float c[3] = {q.x, q.y, q.z};
        EXPECT_NEAR(c[faces[(t - 1) / 2].axis], faces[(t - 1) / 2].at, 1e-6) << t;
      }
    }
  }
}

// Every triangle is wound so that its normal points away from the centre.
TEST_F(PolyCubeTest, TrianglesFaceOutwards) {
  for (int seed : {0, 1, 2}) {
    SCOPED_TRACE(seed);
    Set("seed", seed);
    const auto scene = Generate();
    ASSERT_EQ(scene->NumTris(), 12u);
    for (uint32_t t = 1; t <= 12; ++t) {
      const nxTri& tri = *scene->GetPTri(t);
      nxVector p[3];
      for (int c = 0; c < 3; ++c) {
        const nxPoint& q = *scene->GetPPoint(tri.points[c]);
        p[c] = nxVector(q.x, q.y, q.z);
      }
      // The scene's face normal of (a, b, c) is (c - a) x (b - a), as for the grass blades.
      const nxVector n = (p[2] - p[0]).Cross(p[1] - p[0]);
      const nxVector centre = (p[0] + p[1] + p[2]) * (1.0 / 3);
      EXPECT_GT(n.x * centre.x + n.y * centre.y + n.z * centre.z, 0.0) << t;
    }
  }
}

// Points are pushed apart by their piece's offset; texture vertices stay where the cut was made.
TEST_F(PolyCubeTest, PointsCarryThePieceOffsetAndTextureVerticesDoNot) {
  Set("shatter", static_cast<unsigned char>(1));
  Set("number_of_shatter_planes", 1);
  Set("shatter_separation", 0.4);
  int moved = 0;
  for (int seed = 0; seed < 4; ++seed) {
    SCOPED_TRACE(seed);
    Set("seed", seed);
    auto scene = std::make_unique<nxScene>();
    scene->Init();
    scene->AddMaterial(nxMaterial());
    const uint32_t material = scene->AddMaterial(nxMaterial());
    ASSERT_EQ(material, 2u);
    nxtest::Capture([&] { EXPECT_TRUE(cube_->Generate(*scene, material, 0)); });
    ASSERT_EQ(scene->NumPts(), scene->NumTexVerts());
    for (uint32_t i = 1; i <= scene->NumPts(); ++i) {
      const nxPoint& p = *scene->GetPPoint(i);
      const nxTexVert& t = *scene->GetPTexVert(i);
      const double d = std::sqrt((p.x - t.u) * (p.x - t.u) + (p.y - t.v) * (p.y - t.v) +
                                 (p.z - t.w) * (p.z - t.w));
      // Half the separation along the cut's unit normal.
      EXPECT_NEAR(d, 0.2, 1e-6) << i;
      moved += d > 0.1;
    }
    for (uint32_t t = 1; t <= scene->NumTris(); ++t) EXPECT_EQ(scene->GetPTri(t)->material, 2u);
  }
  EXPECT_GT(moved, 0);
}

// Subdivided first, then displaced: every point of the subdivided cube is moved and recorded.
TEST_F(PolyCubeTest, TheDisplacerMovesTheSubdividedPoints) {
  auto* lift = objtest::MakeNode<objtest::FuncShader>("poly_cube_test_lift", &root_);
  lift->SetName("Lift");
  lift->move = [](const nxVector& p, const nxVector&) { return p + nxVector(0, 1, 0); };
  nxtest::Capture([&] { cube_->SetParam("mesh_displacer", nxString("Lift"), nullptr); });
  Set("subdivide_mesh", static_cast<unsigned char>(1));
  Set("subdivision_level", 1);
  const auto scene = Generate();
  ASSERT_EQ(scene->NumPts(), 44u);
  ASSERT_EQ(scene->NumHistoricalPts(), scene->NumPts());
  for (uint32_t i = 1; i <= scene->NumPts(); ++i) {
    const nxPoint& p = *scene->GetPPoint(i);
    const nxPoint& h = *scene->GetPPointHistory(i);
    EXPECT_EQ(p.x, h.x);
    EXPECT_NEAR(p.y, h.y + 1.0f, 1e-6);
    EXPECT_EQ(p.z, h.z);
  }
}

}  // namespace
