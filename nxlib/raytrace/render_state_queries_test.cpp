// Tests of the accelerators' scene-triangle test: flat and displaced triangles, the mapping to
// world space and back, shadow rays that may stop early and the opacity cut-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

nxPoint Point(const nxVector& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Answers opacity requests with a fixed opacity; counts them.
class OpacityShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface& si) override {
    ++calls;
    const nxRenderState& state = *si.RenderState();
    if (state.doOo) si.Oo_surf() = opacity;
    const nxVector seen[5] = {state.P, state.Pg, state.Ph, state.Pt, state.Ptg};
    std::copy(seen, seen + 5, points);
    const unsigned char asked[6] = {state.doCe, state.doCd, state.doCs,
                                    state.doCo, state.doAo, state.doOo};
    std::copy(asked, asked + 6, flags);
    group = state.geomGroup;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  nxFCol opacity{1, 1, 1};
  int calls = 0;
  nxVector points[5];           // P, Pg, Ph, Pt, Ptg at the last call
  unsigned char flags[6] = {};  // doCe, doCd, doCs, doCo, doAo, doOo at the last call
  const nxGeomGroup* group = nullptr;
};

// One triangle at object z = 0 covering (0..4, 0..4); flat or subdivided.
struct SceneTri {
  OpacityShader shader;
  nxScene scene;
  nxRenderStateSetup setup;
  nxView view;
  std::unique_ptr<nxRenderState> state;

  SceneTri(bool subdivided, bool withMaterial,
           const nxTransform<double>& transform = nxTransform<double>()) {
    EXPECT_TRUE(scene.Init());
    scene.SetAllowsTriSubdivision(subdivided);
    scene.SetTransform(transform);
    uint32_t m = 0;
    if (withMaterial) {
      nxMaterial material;
      material.surfaceShader = &shader;
      m = scene.AddMaterial(material);
    }
    const uint32_t i = scene.AddPoint(Point({0, 0, 0}));
    scene.AddPoint(Point({4, 0, 0}));
    scene.AddPoint(Point({0, 4, 0}));
    nxTri t = {};
    t.points[0] = i, t.points[1] = i + 1, t.points[2] = i + 2;
    t.material = m;
    t.lastRayStamp = -1;
    scene.AddTri(t);
    view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false,
              kProjectionPerspective);
    setup.scene = &scene;
    setup.view = &view;
    setup.subdivCacheMiB = subdivided ? 16 : 0;
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    state->context->CreateSubdivCache(nullptr, *state);
    if (!state->context->edgeVertexCache) state->context->CreateEdgeVertexCache();
  }
  bool Test(nxRay& ray, nxIntersection& hit, int kind = 2) {
    hit.pos = ray.End();
    hit.normal = -ray.direction;
    return state->IntersectRaySceneTri(1, kind, ray, scene, hit, false);
  }
};

void ExpectSameSegment(const nxRay& a, const nxRay& b) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a.origin[k], b.origin[k], 1e-12);
    EXPECT_NEAR(a.segment[k], b.segment[k], 1e-12);
  }
  EXPECT_EQ(a.id, b.id);
}

TEST(SceneTri, AnIdentityTransformReturnsTheRayAsItCame) {
  SceneTri f(true, false);
  nxRay ray({3.5, 3.5, -5}, {3.5, 3.5, 5}, 11);  // beside the triangle
  const nxRay before = ray;
  nxIntersection hit;
  EXPECT_FALSE(f.Test(ray, hit));
  ExpectSameSegment(ray, before);
  EXPECT_EQ(ray.invSqrLength, -1.0);
  EXPECT_EQ(hit.renderTri, nullptr);
}

TEST(SceneTri, BothPathsHitAndShortenTheRayInObjectSpace) {
  for (const bool subdivided : {false, true}) {
    SCOPED_TRACE(subdivided);
    // The object lies 3 further along z in the world.
    SceneTri f(subdivided, false, nxTranslate(nxVector(0, 0, 3)));
    nxRay ray({1, 1, -5}, {1, 1, 5}, 12);
    nxIntersection hit;
    ASSERT_TRUE(f.Test(ray, hit));
    EXPECT_EQ(hit.triIndex, 1u);
    EXPECT_NEAR(hit.pos.z, 0.0, 1e-6);
    EXPECT_NEAR(ray.End().z, 0.0, 1e-6);
    EXPECT_EQ(ray.id, 12u);
    EXPECT_EQ(hit.renderTri != nullptr, subdivided);
    EXPECT_NEAR(hit.normal.Length(), 1.0, 1e-9);
  }
}

TEST(SceneTri, AShadowRayThatMayStopKeepsItsRay) {
  for (const bool subdivided : {false, true}) {
    SCOPED_TRACE(subdivided);
    SceneTri f(subdivided, false);
    nxRay ray({1, 1, -5}, {1, 1, 5}, 13);
    const nxRay before = ray;
    nxIntersection hit;
    hit.anyHitShadow = 1;
    ASSERT_TRUE(f.Test(ray, hit, 1));
    ExpectSameSegment(ray, before);
    EXPECT_EQ(hit.triIndex, 1u);
    // Without anyHitShadow it is shortened.
    nxIntersection full;
    full.anyHitShadow = 0;
    ASSERT_TRUE(f.Test(ray, full, 1));
    EXPECT_NEAR(ray.End().z, 0.0, 1e-9);
  }
}

TEST(SceneTri, OpacityBelowOneHalfInEveryChannelCutsTheHitOut) {
  struct Case {
    nxFCol opacity;
    bool kept;
  };
  const Case kCases[] = {{nxFCol(0.4f, 0.2f, 0.1f), false},
                         {nxFCol(0.5f, 0.0f, 0.0f), true},
                         {nxFCol(0.0f, -0.6f, 0.0f), true}};
  for (const bool subdivided : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << subdivided << " " << c.opacity.r);
      SceneTri f(subdivided, true);
      f.shader.opacity = c.opacity;
      nxRay ray({1, 1, -5}, {1, 1, 5}, 14);
      const nxRay before = ray;
      nxIntersection hit;
      hit.triIndex = 0;
      EXPECT_EQ(f.Test(ray, hit), c.kept);
      EXPECT_EQ(f.state->doOo, 1);
      EXPECT_EQ(f.state->doCo, 0);
      if (c.kept) {
        EXPECT_EQ(hit.triIndex, 1u);
        EXPECT_NEAR(ray.End().z, 0.0, 1e-9);
      } else {
        // The segment is as it was, so what lies behind can still be hit.
        ExpectSameSegment(ray, before);
        EXPECT_EQ(hit.triIndex, 0u);
      }
    }
  }
}

// A displaced hit the cut-out refuses leaves the record's place for unpacked hits as the hit
// found before had it; one it keeps is unpacked there.
TEST(SceneTri, ARefusedDisplacedHitLeavesTheHitFoundBefore) {
  SceneTri f(true, true);
  nxRenderTriPlace place;
  nxRenderTri& store = place.Get();
  const nxVector earlier(9, 9, 9);
  store.positions[0] = earlier;
  nxIntersection hit;
  hit.hitTriStore = &place;
  hit.renderTri = &store;
  f.shader.opacity = nxFCol(0.1f, 0.1f, 0.1f);
  nxRay ray({1, 1, -5}, {1, 1, 5}, 15);
  EXPECT_FALSE(f.Test(ray, hit));
  EXPECT_EQ(hit.renderTri, &store);
  EXPECT_EQ(store.positions[0], earlier);
  f.shader.opacity = nxFCol(1, 1, 1);
  ASSERT_TRUE(f.Test(ray, hit));
  EXPECT_EQ(hit.renderTri, &store);
  EXPECT_EQ(store.positions[0].z, 0.0);
  EXPECT_EQ(store.source, f.scene.GetPTri(1));
}

// The opacity is shaded where the hit lies on the triangle: x0 + u (x1 - x0) + v (x2 - x0) of the
// corners, of their history and (without texture positions) again of the corners.
TEST(SceneTri, TheCutOutIsShadedAtTheHitsPointOfTheTriangle) {
  for (const bool subdivided : {false, true}) {
    SCOPED_TRACE(subdivided);
    // In object space, wherever the object lies; a subdivided hit's u and v are of its leaf.
    SceneTri f(subdivided, true, nxTranslate(nxVector(0, 0, 3)));
    nxRay ray({1, 2, -5}, {1, 2, 5}, 17);  // u = 0.25, v = 0.5 of the scene triangle
    nxIntersection hit;
    ASSERT_TRUE(f.Test(ray, hit));
    ASSERT_EQ(f.shader.calls, 1);
    for (const nxVector& p : f.shader.points) {
      EXPECT_NEAR(p.x, 1.0, 1e-9);
      EXPECT_NEAR(p.y, 2.0, 1e-9);
      EXPECT_NEAR(p.z, 0.0, 1e-9);
    }
  }
}

// With texture positions the cut-out sees them interpolated at the hit, flat or subdivided.
TEST(SceneTri, TheCutOutSeesTheTexturePositionsAtTheHit) {
  for (const bool subdivided : {false, true}) {
    SCOPED_TRACE(subdivided);
    SceneTri f(subdivided, true);
    nxTri& tri = *f.scene.GetPTri(1);
    const uint32_t t = f.scene.AddTexVert({10, 20, 30});
    f.scene.AddTexVert({14, 20, 30});
    f.scene.AddTexVert({10, 28, 32});
    for (uint32_t k = 0; k < 3; ++k) tri.texVerts[k] = t + k;
    nxRay ray({1, 2, -5}, {1, 2, 5}, 19);  // u = 0.25, v = 0.5
    nxIntersection hit;
    ASSERT_TRUE(f.Test(ray, hit));
    ASSERT_EQ(f.shader.calls, 1);
    for (int k : {3, 4}) {
      const nxVector& p = f.shader.points[k];
      EXPECT_NEAR(p.x, 11.0, 1e-6);
      EXPECT_NEAR(p.y, 24.0, 1e-6);
      EXPECT_NEAR(p.z, 31.0, 1e-6);
    }
  }
}

// The record's normal (on entry the unit vector from the ray's end back to its origin) goes to
// world space and back as a normal: through a stretch along z it comes back as it went.
TEST(SceneTri, TheRecordsNormalGoesToWorldSpaceAndBackAsANormal) {
  SceneTri f(true, false, nxScale(1.0, 1.0, 2.0));
  nxRay ray({0, 1, -4}, {2, 1, 4}, 18);
  nxIntersection hit;
  ASSERT_TRUE(f.Test(ray, hit));
  const double n = 1.0 / std::sqrt(17.0);
  EXPECT_NEAR(hit.normal.x, -n, 1e-9);
  EXPECT_NEAR(hit.normal.y, 0.0, 1e-9);
  EXPECT_NEAR(hit.normal.z, -4.0 * n, 1e-9);
  EXPECT_NEAR(hit.pos.x, 1.0, 1e-9);
  EXPECT_NEAR(hit.pos.z, 0.0, 1e-9);
  EXPECT_NEAR(ray.End().x, 1.0, 1e-9);
}

// The cut-out asks the shader for opacity alone, whatever the state asked for before, and shades
// it in the group of the caller's hit record, flat or subdivided.
TEST(SceneTri, TheCutOutAsksForOpacityAloneInTheCallersGroup) {
  const char* const kFlags[6] = {"doCe", "doCd", "doCs", "doCo", "doAo", "doOo"};
  const unsigned char kAsked[6] = {0, 0, 0, 0, 0, 1};
  for (const bool subdivided : {false, true}) {
    SCOPED_TRACE(subdivided);
    SceneTri f(subdivided, true);
    nxRenderState& s = *f.state;
    s.doCe = s.doCd = s.doCs = s.doCo = s.doAo = 1;
    s.doOo = 0;
    nxGeomGroup earlier, callers;
    s.geomGroup = &earlier;
    nxRay ray({1, 1, -5}, {1, 1, 5}, 20);
    nxIntersection hit;
    hit.group = &callers;
    ASSERT_TRUE(f.Test(ray, hit));
    ASSERT_EQ(f.shader.calls, 1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(f.shader.flags[k], kAsked[k]) << kFlags[k];
    EXPECT_EQ(f.shader.group, &callers);
  }
}

TEST(SceneTri, MaterialZeroIsNeverCutOut) {
  SceneTri f(false, false);
  nxRay ray({1, 1, -5}, {1, 1, 5}, 15);
  nxIntersection hit;
  EXPECT_TRUE(f.Test(ray, hit));
  EXPECT_EQ(f.shader.calls, 0);
}

TEST(SceneTri, AFullCacheMissesTheDisplacedTriangle) {
  SceneTri f(true, false);
  nxRenderThreadContext& context = *f.state->context;
  context.subdivCacheClient.reset();
  context.subdivCache = std::make_unique<nxSubdivCache>(&f.scene, 0, false);
  context.subdivCacheClient =
      std::make_unique<nxSubdivCacheClient>(context.subdivCache.get(), f.state.get());
  nxRay ray({1, 1, -5}, {1, 1, 5}, 16);
  nxIntersection hit;
  EXPECT_FALSE(f.Test(ray, hit));
  EXPECT_TRUE(context.subdivCache->IsFull());
}

// A unit box at the origin whose particle is hit at its centre, as an instance of its own.
class CentreInflator : public nxParticleInflator {
 public:
  nxBoundingBox ParticleBoundingBox(nxParticle&) override {
    return nxBoundingBox(nxVector(-1, -1, -1), nxVector(1, 1, 1));
  }
  bool InflateMore(nxRenderState&, nxParticle&, int&) override { return false; }
  bool IntersectRay(int, const nxRay&, nxRenderState&, nxParticle&, nxIntersection& hit) override {
    ++calls;
    hit.pos = nxVector(0, 0, 0);
    hit.instanceGroup = reinterpret_cast<nxGeomGroup*>(&calls);
    hit.particleIndex = 5;
    return true;
  }
  int calls = 0;
};

TEST(ParticleHits, AHitIsTheParticlesOwnAndShortensTheRayUnlessAShadowRayMayStop) {
  nxRenderState state(nullptr, nullptr);
  nxParticle particle{};
  CentreInflator inflator;
  struct Case {
    const char* name;
    int kind;
    unsigned char anyHitShadow;
    double endZ;
  };
  const Case kCases[] = {
      {"colour ray: shortened", 0, 1, 0.0},
      {"shadow ray that may stop: kept", 1, 1, 5.0},
      {"shadow ray for the nearest hit: shortened", 1, 0, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxRay ray({0, 0, -5}, {0, 0, 5}, 21);
    nxIntersection hit;
    hit.anyHitShadow = c.anyHitShadow;
    ASSERT_TRUE(nxIntersectRayParticle(state, particle, inflator, c.kind, ray, hit));
    EXPECT_EQ(hit.particle, &particle);
    EXPECT_EQ(hit.instanceGroup, nullptr);
    EXPECT_EQ(hit.particleIndex, -1);
    EXPECT_NEAR(ray.End().z, c.endZ, 1e-9);
    EXPECT_EQ(ray.id, 21u);
  }
  // A ray that misses the box is not tested further.
  nxRay away({5, 5, -5}, {5, 5, 5}, 22);
  nxIntersection miss;
  const int calls = inflator.calls;
  EXPECT_FALSE(nxIntersectRayParticle(state, particle, inflator, 0, away, miss));
  EXPECT_EQ(inflator.calls, calls);
  EXPECT_EQ(miss.particle, nullptr);
}

}  // namespace
