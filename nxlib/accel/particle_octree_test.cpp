// Tests of the particle octree: its client face over a scene's particles and its own walk.
#include "nxlib/accel/particle_octree.h"

#include <gtest/gtest.h>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/scene.h"

namespace {

// Particles as unit cubes around their positions, hit where the ray enters the cube.
class CubeInflator : public nxParticleInflator {
 public:
  nxBoundingBox ParticleBoundingBox(nxParticle& p) override {
    // Counts each request, so a test can tell a fresh box from a remembered one.
    ++boxes;
    const nxVector c(p.position[0], p.position[1], p.position[2]);
    return {c - nxVector(0.5, 0.5, 0.5), c + nxVector(0.5, 0.5, 0.5)};
  }
  bool InflateMore(nxRenderState&, nxParticle&, int&) override { return false; }
  bool IntersectRay(int, const nxRay& ray, nxRenderState&, nxParticle& p,
                    nxIntersection& hit) override {
    double t0 = 0, t1 = 0;
    // A cube entered at zero or behind the origin is no hit, so a ray starting inside one passes
    // through it.
    if (!ParticleBoundingBox(p).IntersectRay(ray, &t0, &t1) || !(t0 > 0.0)) return false;
    hit.t = t0;
    hit.pos = ray.At(t0);
    hit.instanceGroup = reinterpret_cast<nxGeomGroup*>(&p);  // cleared by the query
    return true;
  }
  int boxes = 0;
};

nxParticle Particle(float x, float y, float z) {
  nxParticle p = {};
  p.position[0] = x;
  p.position[1] = y;
  p.position[2] = z;
  // A known starting value; the opacity test checks that it is still there afterwards.
  p.lastRayStamp = -1;
  return p;
}

TEST(ParticleOctree, SceneWithoutParticlesHasNoItems) {
  nxScene scene;
  scene.Init();
  nxParticleOctree octree(&scene);
  EXPECT_EQ(octree.NumItems(), 0);
}

TEST(ParticleOctree, ExtremesAndCentreComeFromTheInflatorsBoxEachTime) {
  nxScene scene;
  scene.Init();
  CubeInflator inflator;
  scene.AssignParticleInflator(&inflator);
  scene.AddParticle(Particle(9, 9, 9));
  scene.AddParticle(Particle(1, 2, 3));
  nxParticleOctree octree(&scene);
  EXPECT_EQ(octree.NumItems(), 2);
  // Item 1 is the second particle added, centred at (1, 2, 3), so its cube reaches 0.5 to either
  // side.
  EXPECT_EQ(octree.ItemBoundingBox(1), nxBoundingBox({0.5, 1.5, 2.5}, {1.5, 2.5, 3.5}));
  EXPECT_DOUBLE_EQ(octree.ItemCentre(1, 1), 2.0);
  EXPECT_DOUBLE_EQ(octree.ItemMin(1, 2), 2.5);
  EXPECT_DOUBLE_EQ(octree.ItemMax(0, 0), 9.5);
  // One request each for the box, the centre, the minimum and the maximum; NumItems needs none.
  EXPECT_EQ(inflator.boxes, 4);
}

struct WalkFixture {
  WalkFixture() {
    scene.Init();
    scene.AssignParticleInflator(&inflator);
    near = scene.AddParticle(Particle(4, 4, 2));
    far = scene.AddParticle(Particle(4, 4, 6));
    octree.SetBounds({{0, 0, 0}, {8, 8, 8}});
    // The far particle is filed first, so the nearest result cannot simply come from filing order.
    for (uint32_t n : {far, near}) {
      const nxBoundingBox box = inflator.ParticleBoundingBox(*scene.GetPParticle(n));
      octree.InsertItemIntoOctree(nullptr, n, box, 0, 2);
    }
  }
  // Members are destroyed in reverse order: the octree goes before the scene it points to, and the
  // scene before its inflator.
  CubeInflator inflator;
  nxScene scene;
  nxParticleOctree octree{&scene};
  nxRenderState state{nullptr, nullptr};
  uint32_t near = 0, far = 0;
};

TEST(ParticleOctree, ColourRayReportsTheNearestParticle) {
  WalkFixture f;
  nxRay ray({4, 4, 0}, {4, 4, 8}, 3);
  nxIntersection hit;
  ASSERT_TRUE(f.octree.IntersectRay(f.octree, ray, hit, f.state));
  EXPECT_EQ(hit.particle, f.scene.GetPParticle(f.near));
  EXPECT_EQ(hit.instanceGroup, nullptr);
  EXPECT_EQ(hit.particleIndex, -1);
  EXPECT_NEAR(hit.pos.z, 1.5, 1e-12);
  // The hit also shortens the ray to the near cube's face at z = 2 - 0.5, which leaves the far
  // cube, starting at 5.5, out of reach.
  EXPECT_NEAR(ray.End().z, 1.5, 1e-12);
}

TEST(ParticleOctree, OpacityRayStopsAtTheFirstParticleItMeets) {
  WalkFixture f;
  // The ray runs downwards from z = 8, so it would enter the far cube first, at 6.5. Reporting the
  // near one shows that this query takes any hit, not the closest.
  nxRay ray({4, 4, 8}, {4, 4, 0}, 5);
  nxIntersection hit;
  hit.rayKind = 3;
  hit.anyHitShadow = 1;
  ASSERT_TRUE(f.octree.IntersectRay(f.octree, ray, hit, f.state));
  // The fixed child order walks lower z first, whatever the ray's direction.
  EXPECT_EQ(hit.particle, f.scene.GetPParticle(f.near));
  EXPECT_EQ(f.scene.GetPParticle(f.near)->lastRayStamp, -1);
  // Unlike the colour ray, this one keeps its full length after the hit.
  EXPECT_EQ(ray.End(), nxVector(4, 4, 0));
}

TEST(ParticleOctree, FreshOctreeNeverHits) {
  nxScene scene;
  scene.Init();
  CubeInflator inflator;
  scene.AssignParticleInflator(&inflator);
  scene.AddParticle(Particle(4, 4, 2));
  nxParticleOctree octree(&scene);
  nxRenderState state(nullptr, nullptr);
  nxRay ray({4, 4, 0}, {4, 4, 8}, 1);
  nxIntersection hit;
  // The particle's cube lies on the ray, but it was never filed and the octree was given no
  // bounds. The walk finds only what was inserted.
  EXPECT_FALSE(octree.IntersectRay(octree, ray, hit, state));
}

}  // namespace
