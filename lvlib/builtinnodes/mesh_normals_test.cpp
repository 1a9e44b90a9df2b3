// Tests of the mesh normal recalculation in its three topologies.
#include "lvlib/builtinnodes/mesh_normals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nxlib/scene/scene.h"

namespace {

void ExpectNormal(const nxNormal& n, float x, float y, float z) {
  EXPECT_NEAR(n.x, x, 1e-6f);
  EXPECT_NEAR(n.y, y, 1e-6f);
  EXPECT_NEAR(n.z, z, 1e-6f);
}

nxTri Tri(uint32_t a, uint32_t b, uint32_t c, uint32_t na, uint32_t nb, uint32_t nc) {
  return {{a, b, c}, {0, 0, 0}, {na, nb, nc}, 1, -1, nullptr};
}

TEST(MeshNormals, SingleTriangleFacesNegativeZ) {
  nxScene scene;
  scene.Init();
  scene.AddPoint({0, 0, 0});
  scene.AddPoint({1, 0, 0});
  scene.AddPoint({0, 1, 0});
  scene.AddTri(Tri(1, 2, 3, 0, 0, 0));
  apCalculateNormalsSmoothingEverything(scene);
  ASSERT_EQ(scene.NumNormals(), 3u);
  for (uint32_t i = 1; i <= 3; ++i) ExpectNormal(*scene.GetPNormal(i), 0, 0, -1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(scene.GetPTri(1)->normals[k], scene.GetPTri(1)->points[k]);
}

// Two triangles sharing the edge (0,0,0)-(1,0,0): one in the z = 0 plane, one in y = 0,
// each with its own three normals.
void MakeRightAnglePair(nxScene& scene) {
  scene.Init();
  scene.AddPoint({0, 0, 0});
  scene.AddPoint({1, 0, 0});
  scene.AddPoint({0, 1, 0});
  scene.AddPoint({0, 0, 1});
  for (int i = 0; i < 6; ++i) scene.AddNormal({0, 0, 0});
  scene.AddTri(Tri(1, 2, 3, 1, 2, 3));  // face normal (0, 0, -1)
  scene.AddTri(Tri(1, 4, 2, 4, 5, 6));  // face normal (0, -1, 0)
}

TEST(MeshNormals, RightAnglePairConservativeKeepsEachFace) {
  nxScene scene;
  MakeRightAnglePair(scene);
  apUpdateNormalsConservatively(scene);
  ASSERT_EQ(scene.NumNormals(), 6u);
  for (uint32_t i = 1; i <= 3; ++i) ExpectNormal(*scene.GetPNormal(i), 0, 0, -1);
  for (uint32_t i = 4; i <= 6; ++i) ExpectNormal(*scene.GetPNormal(i), 0, -1, 0);
  EXPECT_EQ(scene.GetPTri(2)->normals[1], 5u);
}

TEST(MeshNormals, RightAnglePairSmoothedSharesTheEdge) {
  nxScene scene;
  MakeRightAnglePair(scene);
  apCalculateNormalsSmoothingEverything(scene);
  ASSERT_EQ(scene.NumNormals(), 4u);
  const float h = 1.0f / std::sqrt(2.0f);
  ExpectNormal(*scene.GetPNormal(1), 0, -h, -h);
  ExpectNormal(*scene.GetPNormal(2), 0, -h, -h);
  ExpectNormal(*scene.GetPNormal(3), 0, 0, -1);
  ExpectNormal(*scene.GetPNormal(4), 0, -1, 0);
  EXPECT_EQ(scene.GetPTri(2)->normals[1], 4u);
}

TEST(MeshNormals, DegenerateTriangleContributesNothing) {
  nxScene scene;
  scene.Init();
  scene.AddPoint({2, 2, 2});
  scene.AddPoint({5, 5, 5});  // used by no triangle
  scene.AddTri(Tri(1, 1, 1, 0, 0, 0));
  apCalculateNormalsSmoothingEverything(scene);
  ASSERT_EQ(scene.NumNormals(), 2u);
  ExpectNormal(*scene.GetPNormal(1), 0, 0, 0);
  ExpectNormal(*scene.GetPNormal(2), 0, 0, 0);
}

TEST(MeshNormals, SceneWithoutNormalsIsLeftAlone) {
  nxScene scene;
  scene.Init();
  scene.AddPoint({0, 0, 0});
  scene.AddPoint({1, 0, 0});
  scene.AddPoint({0, 1, 0});
  scene.AddTri(Tri(1, 2, 3, 0, 0, 0));
  apUpdateNormalsConservatively(scene);
  EXPECT_EQ(scene.NumNormals(), 0u);
  apCalculateNormalsPreservingCreases(scene);
  EXPECT_EQ(scene.NumNormals(), 0u);
  EXPECT_EQ(scene.GetPTri(1)->normals[0], 0u);
}

TEST(MeshNormals, PreservingCreasesMergesEqualNormalsOnly) {
  nxScene scene;
  MakeRightAnglePair(scene);
  // Equal normals at the shared points merge; the differing ones of each face stay apart.
  for (uint32_t i = 1; i <= 3; ++i) *scene.GetPNormal(i) = {0, 0, -1};
  for (uint32_t i = 4; i <= 6; ++i) *scene.GetPNormal(i) = {0, -1, 0};
  apCalculateNormalsPreservingCreases(scene);
  ASSERT_EQ(scene.NumNormals(), 6u);
  ExpectNormal(*scene.GetPNormal(scene.GetPTri(1)->normals[0]), 0, 0, -1);
  ExpectNormal(*scene.GetPNormal(scene.GetPTri(2)->normals[0]), 0, -1, 0);
}

// Face normals count once per triangle whatever its size: a triangle three times the area of
// its neighbour weighs the same at their shared points.
TEST(MeshNormals, SumsAreNeitherAreaWeightedNorDeduplicated) {
  nxScene scene;
  scene.Init();
  scene.AddPoint({0, 0, 0});
  scene.AddPoint({1, 0, 0});
  scene.AddPoint({0, 1, 0});
  scene.AddPoint({0, 0, 3});
  for (int i = 0; i < 3; ++i) scene.AddNormal({0, 0, 0});
  scene.AddTri(Tri(1, 2, 3, 1, 1, 2));  // face (0, 0, -1); normal 1 at two of its corners
  scene.AddTri(Tri(1, 4, 2, 1, 3, 3));  // face (0, -1, 0), area 1.5 against 0.5
  nxScene smooth;
  smooth.Init();
  for (uint32_t i = 1; i <= 4; ++i) smooth.AddPoint(*scene.GetPPoint(i));
  smooth.AddTri(*scene.GetPTri(1));
  smooth.AddTri(*scene.GetPTri(2));
  apCalculateNormalsSmoothingEverything(smooth);
  const float h = 1.0f / std::sqrt(2.0f);
  ExpectNormal(*smooth.GetPNormal(1), 0, -h, -h);
  ExpectNormal(*smooth.GetPNormal(2), 0, -h, -h);

  // Conservatively, normal 1 takes the first face twice and the second once.
  apUpdateNormalsConservatively(scene);
  const float r5 = 1.0f / std::sqrt(5.0f);
  ExpectNormal(*scene.GetPNormal(1), 0, -r5, -2 * r5);
  ExpectNormal(*scene.GetPNormal(2), 0, 0, -1);
  ExpectNormal(*scene.GetPNormal(3), 0, -1, 0);
}

// Legs of 1 cm give a cross product of 1e-4, still made unit.
TEST(MeshNormals, SmallTrianglesStillGetUnitNormals) {
  nxScene scene;
  scene.Init();
  scene.AddPoint({0, 0, 0});
  scene.AddPoint({0.01f, 0, 0});
  scene.AddPoint({0, 0.01f, 0});
  scene.AddTri(Tri(1, 2, 3, 0, 0, 0));
  apCalculateNormalsSmoothingEverything(scene);
  ASSERT_EQ(scene.NumNormals(), 3u);
  ExpectNormal(*scene.GetPNormal(1), 0, 0, -1);
  // Beside a large face at right angles, the small one counts as much.
  scene.Init();
  scene.AddPoint({0, 0, 0});
  scene.AddPoint({1, 0, 0});
  scene.AddPoint({0, 1, 0});
  scene.AddPoint({0.01f, 0, 0});
  scene.AddPoint({0, 0, 0.01f});
  scene.AddTri(Tri(1, 2, 3, 0, 0, 0));  // (0, 0, -1)
  scene.AddTri(Tri(1, 5, 4, 0, 0, 0));  // (0, -1e-4, 0) before it is made unit
  apCalculateNormalsSmoothingEverything(scene);
  const float h = 1.0f / std::sqrt(2.0f);
  ExpectNormal(*scene.GetPNormal(1), 0, -h, -h);
}

}  // namespace
