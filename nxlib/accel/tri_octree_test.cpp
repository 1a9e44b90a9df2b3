// Tests of the triangle octree: its client face over a scene and its own walk.
#include "nxlib/accel/tri_octree.h"

#include <gtest/gtest.h>

#include "nxlib/foundation/intersection.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

namespace {

nxTri Tri(uint32_t a, uint32_t b, uint32_t c, uint32_t material = 0) {
  nxTri t = {};
  t.points[0] = a;
  t.points[1] = b;
  t.points[2] = c;
  t.material = material;
  t.lastRayStamp = -1;
  return t;
}

// Adds a triangle with its own three points; returns its number.
uint32_t AddTri(nxScene& scene, const nxVector& a, const nxVector& b, const nxVector& c,
                uint32_t material = 0) {
  auto point = [](const nxVector& v) {
    return nxPoint{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
  };
  const uint32_t i = scene.AddPoint(point(a));
  scene.AddPoint(point(b));
  scene.AddPoint(point(c));
  return scene.AddTri(Tri(i, i + 1, i + 2, material));
}

TEST(TriOctree, ClientServesTheScenesTrianglesByVertexMeanAndExtremes) {
  nxScene scene;
  scene.Init();
  AddTri(scene, {5, 5, 5}, {6, 5, 5}, {5, 6, 5});
  AddTri(scene, {0, 0, 0}, {3, 0, 0}, {0, 3, 0});
  nxTriOctree octree(&scene);
  EXPECT_EQ(octree.NumItems(), 2);
  EXPECT_DOUBLE_EQ(octree.ItemCentre(1, 0), 1.0);
  EXPECT_DOUBLE_EQ(octree.ItemBoundingBox(1).Centre().x, 1.5);
  EXPECT_EQ(octree.ItemMin(1, 1), 0.0);
  EXPECT_EQ(octree.ItemMax(1, 1), 3.0);
  EXPECT_EQ(octree.ItemMin(0, 2), 5.0);
  EXPECT_EQ(octree.ItemMax(0, 2), 5.0);
}

TEST(TriOctree, BoxGrowsByTheLongestEdgeForDisplaceableMaterials) {
  struct Case {
    const char* name;
    bool allowsSubdivision;
    float tolerance;
    bool withMaterial;
    double grow;
  };
  const Case kCases[] = {
      {"tolerance 1", true, 1.0f, true, 2.0},
      {"tolerance 0", true, 0.0f, true, 0.0},
      {"no subdivision", false, 1.0f, true, 0.0},
      {"no material", true, 1.0f, false, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    scene.SetAllowsTriSubdivision(c.allowsSubdivision);
    nxMaterial material;
    material.displacementTolerance = c.tolerance;
    const uint32_t m = c.withMaterial ? scene.AddMaterial(material) : 0;
    // Longest edge 2, from (0, 0, 0) to (2, 0, 0).
    AddTri(scene, {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, m);
    nxTriOctree octree(&scene);
    const nxVector g(c.grow, c.grow, c.grow);
    EXPECT_EQ(octree.ItemBoundingBox(0),
              nxBoundingBox(nxVector(0, 0, 0) - g, nxVector(2, 1, 0) + g));
    EXPECT_EQ(octree.ItemMin(0, 0), 0.0) << "the extremes are never grown";
    EXPECT_EQ(octree.ItemMax(0, 0), 2.0);
  }
}

// A scene of two parallel squares' triangles across the z axis at z = 2 and z = 5, filed into an
// octree of edge 8 down to depth 2.
struct WalkFixture {
  WalkFixture() {
    scene.Init();
    scene.SetAllowsTriSubdivision(false);
    near = AddTri(scene, {1, 1, 2}, {7, 1, 2}, {1, 7, 2});
    far = AddTri(scene, {1, 1, 5}, {7, 1, 5}, {1, 7, 5});
    octree.SetBounds({{0, 0, 0}, {8, 8, 8}});
    for (uint32_t n : {far, near}) {
      nxVector p[3];
      scene.GetPointVecs(scene.GetPTri(n)->points, p, 3, false);
      octree.InsertItemIntoOctree(nullptr, n, p, 0, 2);
    }
  }

  nxScene scene;
  nxTriOctree octree{&scene};
  nxRenderState state{nullptr, nullptr};
  uint32_t near = 0, far = 0;
};

TEST(TriOctree, FreshOctreeNeverHits) {
  nxScene scene;
  scene.Init();
  AddTri(scene, {1, 1, 2}, {7, 1, 2}, {1, 7, 2});
  nxTriOctree octree(&scene);
  nxRenderState state(nullptr, nullptr);
  nxRay ray({2, 2, 0}, {2, 2, 8}, 1);
  nxIntersection hit;
  EXPECT_FALSE(octree.IntersectRay(octree, ray, hit, state));
  EXPECT_EQ(ray.End(), nxVector(2, 2, 8));
}

TEST(TriOctree, ColourRayFindsTheNearestTriangleAndShortensTheRay) {
  WalkFixture f;
  nxRay ray({2, 2, 0}, {2, 2, 8}, 7);
  nxIntersection hit;
  hit.rayKind = 0;
  ASSERT_TRUE(f.octree.IntersectRay(f.octree, ray, hit, f.state));
  EXPECT_EQ(hit.triIndex, f.near);
  EXPECT_NEAR(hit.pos.z, 2.0, 1e-12);
  EXPECT_NEAR(ray.End().z, 2.0, 1e-12);
  EXPECT_EQ(ray.id, 7u);
  // Both were reached and stamped with the ray.
  EXPECT_EQ(f.scene.GetPTri(f.near)->lastRayStamp, 7);
}

TEST(TriOctree, OpacityRayStopsAtItsFirstHitWithoutStampingIt) {
  WalkFixture f;
  nxRay ray({2, 2, 8}, {2, 2, 0}, 9);
  nxIntersection hit;
  hit.rayKind = 1;
  hit.anyHitShadow = 1;
  ASSERT_TRUE(f.octree.IntersectRay(f.octree, ray, hit, f.state));
  // Children are walked in a fixed order, lower z first, so even from above the walk meets the
  // triangle at z = 2 first; the opacity ray keeps its segment.
  EXPECT_EQ(hit.triIndex, f.near);
  EXPECT_EQ(ray.End(), nxVector(2, 2, 0));
  EXPECT_EQ(f.scene.GetPTri(f.near)->lastRayStamp, -1);
}

TEST(TriOctree, ItemsAlreadyTestedByTheRayAreSkipped) {
  WalkFixture f;
  f.scene.GetPTri(f.near)->lastRayStamp = 11;
  nxRay ray({2, 2, 0}, {2, 2, 8}, 11);
  nxIntersection hit;
  ASSERT_TRUE(f.octree.IntersectRay(f.octree, ray, hit, f.state));
  EXPECT_EQ(hit.triIndex, f.far);
}

TEST(TriOctree, FilingAtMaxDepthOnTheRootNeedsNoBounds) {
  nxScene scene;
  scene.Init();
  AddTri(scene, {1, 1, 2}, {7, 1, 2}, {1, 7, 2});
  nxTriOctree octree(&scene);
  const nxVector p[3] = {{1, 1, 2}, {7, 1, 2}, {1, 7, 2}};
  octree.InsertItemIntoOctree(nullptr, 1, p, 3, 3);
  ASSERT_TRUE(octree.Root().IsValid());
  EXPECT_EQ(octree.Root().Branch(0), nullptr);
  // A root without a box subdivides into empty children instead of failing.
  octree.InsertItemIntoOctree(nullptr, 1, p, 0, 2);
  EXPECT_NE(octree.Root().Branch(0), nullptr);
}

}  // namespace
