// Tests of the polygon sphere: its parameters, the sphere, too few divisions, texture vertices,
// and the mesh displacer with and without recomputed normals.
#include "plugins/corenodes/objects/poly_sphere.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "plugins/corenodes/objects/small_mesh_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/surfaces/surface_layer_test_util.h"

namespace {

// Taken by shader links, but not an nxShader: it displaces nothing.
class NotAShader : public nxBase {
 public:
  // The mesh_displacer link accepts a node by this declared property, whereas PolySphere::Generate
  // tests it with a dynamic_cast to nxShader. This class passes the first test and fails the
  // second.
  NotAShader() { DeclareTrue("is_shader"); }
};

class PolySphereTest : public ::testing::Test {
 protected:
  // Runs before each test on a fresh fixture. A failed ASSERT here skips the test body, so no test
  // goes on to use sphere_ while it is null.
  void SetUp() override {
    // The module's own shader class: a stand-in registered under its name would keep it
    // for every later test of the process.
    ASSERT_TRUE(corenodestest::LoadCoreNodes());
    objtest::RegisterDefaultShader();
    sphere_ = objtest::MakeNode<PolySphere>("poly_sphere_test_sphere", &root_);
  }
  // T is deduced from the argument and should match the parameter's field: divisions take a plain
  // int, while the flags are unsigned char, which is why the tests cast their 0.
  template <class T>
  void Set(const char* name, const T& value) {
    nxtest::Capture([&] { sphere_->SetParam(name, value, nullptr, false); });
  }
  // A displacer named "Squash" that flattens the sphere to a quarter of its height.
  objtest::FuncShader* AddSquash() {
    auto* squash = objtest::MakeNode<objtest::FuncShader>("poly_sphere_test_squash", &root_);
    // The sphere finds its displacer by name, so the node needs this name for the link set below
    // to reach it.
    squash->SetName("Squash");
    // For example, the pole (0, 1, 0) moves to (0, 0.25, 0), while points on the equator stay
    // where they are.
    squash->move = [](const nxVector& p, const nxVector&) {
      return nxVector(p.x, 0.25 * p.y, p.z);
    };
    nxtest::Capture([&] { sphere_->SetParam("mesh_displacer", nxString("Squash"), nullptr); });
    return squash;
  }
  objtest::FrameRoot root_;
  PolySphere* sphere_ = nullptr;  // owned by root_
};

TEST_F(PolySphereTest, DeclaresItsTwoTabs) {
  // Layout hints have no name and are listed as # with their number. Read against the constructor,
  // #27 opens a label group, #28 closes it and #16 ends a tab.
  const std::vector<std::string> expected = {
      "sphere_tab", "#27", "divisions_x",    "divisions_y",         "generate_UVs", "#28", "#16",
      "mesh_tab",   "#27", "mesh_displacer", "recalculate_normals", "#28",          "#16"};
  EXPECT_EQ(smallmesh::ParamsFrom(*sphere_, "sphere_tab", "recalculate_normals"), expected);
  int index = 0;
  // The PolySphere constructor never declares this parameter itself; it comes from the generator
  // base class. Populator3 looks it up by name on its object maker.
  EXPECT_TRUE(sphere_->FindParam(index, "population_mode"));
}

TEST_F(PolySphereTest, Defaults) {
  int first = 0;
  ASSERT_TRUE(sphere_->FindParam(first, "divisions_x"));
  std::vector<std::string> got = layertest::DescribeValues(*sphere_, first);
  // The list runs on into the base class's parameters, so only the sphere's own five are compared.
  // A shorter list would be padded with empty strings and still fail.
  got.resize(5);
  EXPECT_EQ(got, (std::vector<std::string>{"divisions_x=60", "divisions_y=30", "generate_UVs=1",
                                           "mesh_displacer=\"\"", "recalculate_normals=1"}));
}

TEST_F(PolySphereTest, MakesAUnitSphereWithNormalsAndTextureVertices) {
  Set("divisions_x", 8);
  Set("divisions_y", 4);
  uint32_t material = 0;
  bool ok = false;
  const auto scene = smallmesh::Generate(*sphere_, &ok, &material);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(scene->AllowsTriSubdivision());
  ASSERT_GT(scene->NumTris(), 0u);
  EXPECT_GT(scene->NumTexVerts(), 0u);
  EXPECT_EQ(scene->NumNormals(), scene->NumPts());
  // Eight segments around the y axis, four from pole to pole: three rings of eight and the poles.
  EXPECT_EQ(scene->NumPts(), 26u);
  // Each pole has a fan of 8 triangles, and the two bands between the three rings have 8 quads of
  // two triangles each: 16 + 32 = 48.
  EXPECT_EQ(scene->NumTris(), 48u);
  int poles = 0;
  // Points, normals and triangles are numbered from 1, so the loops include the count itself.
  for (uint32_t i = 1; i <= scene->NumPts(); ++i) {
    const nxPoint& p = *scene->GetPPoint(i);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0, 1e-5);
    poles += std::fabs(p.x) < 1e-6 && std::fabs(p.z) < 1e-6 && std::fabs(std::fabs(p.y) - 1) < 1e-6;
  }
  EXPECT_EQ(poles, 2);
  // The meridians start at angle 0: eight of them every 45 degrees, on the axes and diagonals.
  for (uint32_t i = 1; i <= scene->NumPts(); ++i) {
    const nxPoint& p = *scene->GetPPoint(i);
    const float x = std::fabs(p.x), z = std::fabs(p.z);
    // On an axis x or z is zero, on a diagonal the two are equal, and at a pole both are zero. A
    // sphere turned by half a step, 22.5 degrees, would fail here.
    EXPECT_LT(std::min({x, z, std::fabs(x - z)}), 1e-6f) << i;
  }
  for (uint32_t i = 1; i <= scene->NumTris(); ++i) EXPECT_EQ(scene->GetPTri(i)->material, material);
  EXPECT_FALSE(sphere_->HasActiveMeshDisplacer());
}

TEST_F(PolySphereTest, WithoutUVsItAddsNoTextureVertices) {
  Set("divisions_x", 8);
  Set("divisions_y", 4);
  Set("generate_UVs", static_cast<unsigned char>(0));
  const auto scene = smallmesh::Generate(*sphere_);
  // Shows that the missing texture vertices are not merely the result of an empty scene.
  EXPECT_GT(scene->NumTris(), 0u);
  EXPECT_EQ(scene->NumTexVerts(), 0u);
}

TEST_F(PolySphereTest, FewerThanTwoDivisionsFailAndAddNothing) {
  // Each count fails on its own, then both together. The read limits have no lower bound, so even
  // -3 gets as far as Generate.
  const int cases[][2] = {{1, 30}, {60, 1}, {0, 0}, {-3, 4}};
  for (const auto& c : cases) {
    Set("divisions_x", c[0]);
    Set("divisions_y", c[1]);
    // Starts true so that the check below passes only if the failure is really reported.
    bool ok = true;
    const auto scene = smallmesh::Generate(*sphere_, &ok);
    EXPECT_FALSE(ok) << c[0] << " x " << c[1];
    EXPECT_EQ(scene->NumTris(), 0u);
    EXPECT_EQ(scene->NumPts(), 0u);
  }
}

TEST_F(PolySphereTest, ADisplacerMovesThePointsAndRecomputesTheNormals) {
  Set("divisions_x", 8);
  Set("divisions_y", 4);
  const auto plain = smallmesh::Generate(*sphere_);
  objtest::FuncShader* squash = AddSquash();
  EXPECT_TRUE(sphere_->HasActiveMeshDisplacer());
  const auto squashed = smallmesh::Generate(*sphere_);
  EXPECT_GT(squash->calls, 0);
  ASSERT_EQ(squashed->NumPts(), plain->NumPts());
  // One historical point is kept for each displaced point; the last test gets none when nothing is
  // displaced.
  EXPECT_EQ(squashed->NumHistoricalPts(), plain->NumPts());
  bool normalsMoved = false;
  for (uint32_t i = 1; i <= plain->NumPts(); ++i) {
    EXPECT_NEAR(squashed->GetPPoint(i)->y, 0.25f * plain->GetPPoint(i)->y, 1e-5);
  }
  // The number of recomputed normals is not asserted, so the loop stays within both lists. One
  // clear change is enough: a normal with y near 0.71 tilts to about 0.97 on the flattened shape,
  // while those at the poles keep their direction.
  for (uint32_t i = 1; i <= plain->NumNormals() && i <= squashed->NumNormals(); ++i) {
    if (std::fabs(squashed->GetPNormal(i)->y - plain->GetPNormal(i)->y) > 1e-3) normalsMoved = true;
  }
  EXPECT_TRUE(normalsMoved);

  // With the flag off Generate still moves the points but skips the normal update, so the normals
  // must equal the plain sphere's exactly, without a tolerance.
  Set("recalculate_normals", static_cast<unsigned char>(0));
  const auto kept = smallmesh::Generate(*sphere_);
  ASSERT_EQ(kept->NumNormals(), plain->NumNormals());
  for (uint32_t i = 1; i <= plain->NumNormals(); ++i) {
    EXPECT_EQ(kept->GetPNormal(i)->x, plain->GetPNormal(i)->x);
    EXPECT_EQ(kept->GetPNormal(i)->y, plain->GetPNormal(i)->y);
    EXPECT_EQ(kept->GetPNormal(i)->z, plain->GetPNormal(i)->z);
  }
  EXPECT_NEAR(kept->GetPPoint(1)->y, 0.25f * plain->GetPPoint(1)->y, 1e-5);
}

// HasActiveMeshDisplacer asks only whether the link reaches a node, while Generate also needs an
// nxShader. The answer can therefore be true for a mesh that stays undeformed.
TEST_F(PolySphereTest, ADisplacerThatIsNotAShaderIsActiveButMovesNothing) {
  Set("divisions_x", 8);
  Set("divisions_y", 4);
  const auto plain = smallmesh::Generate(*sphere_);
  nxBase* other = objtest::MakeNode<NotAShader>("poly_sphere_test_not_a_shader", &root_);
  other->SetName("Other");
  nxtest::Capture([&] { sphere_->SetParam("mesh_displacer", nxString("Other"), nullptr); });
  EXPECT_TRUE(sphere_->HasActiveMeshDisplacer());
  const auto after = smallmesh::Generate(*sphere_);
  ASSERT_EQ(after->NumPts(), plain->NumPts());
  EXPECT_EQ(after->NumHistoricalPts(), 0u);
  for (uint32_t i = 1; i <= plain->NumPts(); ++i)
    EXPECT_EQ(after->GetPPoint(i)->y, plain->GetPPoint(i)->y);
}

}  // namespace
