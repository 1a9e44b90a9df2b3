// Tests of nxFreshSubdivisionScope: rays traced inside it meet a displaced surface as a worker
// without history would, whatever the worker's own subdivision cache holds, which comes back
// untouched.
#include "nxlib/raytrace/fresh_subdivision_scope.h"

#include <gtest/gtest.h>

#include <memory>

#include "nxlib/foundation/ray.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/split_patterns.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

nxPoint Point(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// A dome: every point lifted towards the camera (-z) by 1 - (x^2 + y^2) / 10, so a triangle
// left whole lies well behind the surface its splits approach.
class DomeShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    ++displaced;
    const nxVector p = si.P();
    si.P() = p + nxVector(0, 0, -(1.0 - (p.x * p.x + p.y * p.y) / 10.0));
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  int displaced = 0;  // points displaced so far
};

// A square at z = 0 over [-2, 2]^2 that allows triangle subdivision, displaced into the dome,
// in front of a camera at z = -10.
class FreshSubdivision : public testing::Test {
 protected:
  void SetUp() override {
    view_.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false,
               kProjectionPerspective);
    ASSERT_TRUE(scene_.Init());
    scene_.BeginGroupAffectors(kNxSceneVisible, true, true);
    scene_.BeginGroup();
    scene_.GetPGroup(static_cast<int32_t>(scene_.NumGroups()))
        ->scene->SetAllowsTriSubdivision(true);
    nxMaterial material;
    material.geometryDisplacer = &dome_;
    material.surfaceShader = &dome_;
    const uint32_t m = scene_.AddMaterial(material);
    const uint32_t i = scene_.AddPoint(Point(-2, -2, 0));
    scene_.AddPoint(Point(2, -2, 0));
    scene_.AddPoint(Point(2, 2, 0));
    scene_.AddPoint(Point(-2, 2, 0));
    nxTri a = {}, b = {};
    a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
    b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
    a.material = b.material = m;
    a.lastRayStamp = b.lastRayStamp = -1;
    scene_.AddTri(a);
    scene_.AddTri(b);
    scene_.EndGroup();
    scene_.EndGroupAffectors();
    scene_.PrepForRender();
    scene_.BuildLegacyTriAccelerator();
    setup_.scene = &scene_;
    setup_.view = &view_;
    setup_.subdivCacheMiB = 64;
  }

  // A worker's state with its own subdivision cache.
  std::unique_ptr<nxRenderState> Worker() {
    auto s = std::make_unique<nxRenderState>(nullptr, nullptr, &setup_);
    s->context->CreateSubdivCache(nullptr, *s);
    if (!s->context->edgeVertexCache) s->context->CreateEdgeVertexCache();
    s->RootEye = view_.position;
    s->footprintScale = 0.01;
    return s;
  }

  // Where a camera ray through (0.3, 0.2) meets the surface; rayDetail scales how finely the
  // triangles it is the first to need are split.
  static double HitDepth(nxRenderState& s, double rayDetail) {
    s.rayDetail = rayDetail;
    const nxRenderTerminatorFix fix;
    nxIntersection hit;
    s.TraceColor({0, 0, -10}, {0.6, 0.4, 10}, fix, 0, 1, 0, 1, hit, 0, 0, nullptr, nullptr);
    s.rayDetail = 1.0;
    EXPECT_NE(hit.transmittance, nxFCol(1, 1, 1)) << "the ray meets the surface";
    return hit.pos.z;
  }

  DomeShader dome_;
  nxScene scene_;
  nxRenderStateSetup setup_;
  nxView view_;
};

}  // namespace

// A worker whose earlier coarse ray left the triangles whole meets the surface where a fresh
// worker does, in its own cache and inside the scope, which gives its own cache back as it was.
TEST_F(FreshSubdivision, RaysInsideMeetTheSurfaceWhereAWorkerWithoutHistoryDoes) {
  std::unique_ptr<nxRenderState> fresh = Worker();
  double expected = 0.0;
  {
    nxFreshSubdivisionScope scope(*fresh);
    expected = HitDepth(*fresh, 1.0);
  }
  EXPECT_EQ(HitDepth(*fresh, 1.0), expected) << "a worker without history sees the same";

  std::unique_ptr<nxRenderState> worker = Worker();
  ASSERT_NE(HitDepth(*worker, 1e-4), expected) << "the coarse ray leaves the triangles whole";
  EXPECT_EQ(HitDepth(*worker, 1.0), expected) << "its whole triangles do not stop a finer ray";
  nxSubdivCache* own = worker->context->subdivCache.get();
  nxSubdivCacheClient* ownClient = worker->context->subdivCacheClient.get();
  const int64_t used = own->Used();
  {
    nxFreshSubdivisionScope scope(*worker);
    EXPECT_NE(worker->context->subdivCache.get(), own);
    EXPECT_EQ(HitDepth(*worker, 1.0), expected);
  }
  EXPECT_EQ(worker->context->subdivCache.get(), own);
  EXPECT_EQ(worker->context->subdivCacheClient.get(), ownClient);
  EXPECT_EQ(own->Used(), used) << "the worker's own cache was not used meanwhile";
  EXPECT_EQ(worker->context->freshSubdivisionDepth, 0);
}

// A later entry meets the surface as a fresh worker does whatever an earlier one at its depth
// traced, and one opened inside another has a spare of its own, leaving the outer one's as it
// was.
TEST_F(FreshSubdivision, EachEntryMeetsTheSurfaceAsAFreshWorkerAndNestedScopesKeepApart) {
  std::unique_ptr<nxRenderState> fresh = Worker();
  const double expected = HitDepth(*fresh, 1.0);

  std::unique_ptr<nxRenderState> worker = Worker();
  {
    nxFreshSubdivisionScope scope(*worker);
    HitDepth(*worker, 1e-4);
  }
  {
    nxFreshSubdivisionScope scope(*worker);
    EXPECT_EQ(HitDepth(*worker, 1.0), expected)
        << "the earlier entry's coarse triangles do not stop it";
  }
  {
    nxFreshSubdivisionScope outer(*worker);
    HitDepth(*worker, 1e-4);
    nxSubdivCache* outerCache = worker->context->subdivCache.get();
    const int64_t used = outerCache->Used();
    {
      nxFreshSubdivisionScope inner(*worker);
      EXPECT_EQ(worker->context->freshSubdivisionDepth, 2);
      EXPECT_NE(worker->context->subdivCache.get(), outerCache);
      EXPECT_EQ(HitDepth(*worker, 1.0), expected);
    }
    EXPECT_EQ(worker->context->subdivCache.get(), outerCache);
    EXPECT_EQ(outerCache->Used(), used);
    EXPECT_EQ(HitDepth(*worker, 1.0), expected) << "nor do the outer scope's coarse triangles";
  }
}

// A later entry finds the nodes an earlier one made: the same hit without a node made or a
// point displaced, also after a ray of other detail split its own way in between. Once the
// thread's cache follows other patterns (a new pass), the spare starts afresh.
TEST_F(FreshSubdivision, ALaterEntryFindsTheNodesAnEarlierOneMade) {
  std::unique_ptr<nxRenderState> worker = Worker();
  double expected = 0.0;
  {
    nxFreshSubdivisionScope scope(*worker);
    expected = HitDepth(*worker, 1.0);
    ASSERT_GT(worker->context->subdivCache->Used(), 2) << "the ray split the triangles";
  }
  {
    nxFreshSubdivisionScope scope(*worker);
    HitDepth(*worker, 1e-4);
  }
  const int displaced = dome_.displaced;
  {
    nxFreshSubdivisionScope scope(*worker);
    const int64_t used = worker->context->subdivCache->Used();
    EXPECT_EQ(HitDepth(*worker, 1.0), expected);
    EXPECT_EQ(worker->context->subdivCache->Used(), used);
  }
  EXPECT_EQ(dome_.displaced, displaced);

  worker->context->subdivCache->SharePatterns(std::make_shared<nxSplitPatterns>());
  {
    nxFreshSubdivisionScope scope(*worker);
    EXPECT_EQ(worker->context->subdivCache->Used(), 0);
    EXPECT_EQ(HitDepth(*worker, 1.0), expected);
  }
}

// A worker done with its pass gives back what its spares hold with its own cache: the blocks
// a closed scope kept for the spare's next entry go back to the system on the worker, not to
// the thread that tears the render down. The spare still serves a later entry.
TEST_F(FreshSubdivision, AWorkerDoneWithItsPassFreesWhatItsSparesKept) {
  std::unique_ptr<nxRenderState> worker = Worker();
  double expected = 0.0;
  {
    nxFreshSubdivisionScope scope(*worker);
    expected = HitDepth(*worker, 1.0);
  }
  const nxSubdivCache& spare = *worker->context->freshSubdivision.at(0).cache;
  ASSERT_GT(spare.HeldBytes(), 0) << "the spare keeps its blocks";
  worker->context->ReleaseSubdivisionMemory();
  EXPECT_EQ(spare.HeldBytes(), 0);
  EXPECT_EQ(nxSubdivCache::PooledBlockPairs(), 0);
  {
    nxFreshSubdivisionScope scope(*worker);
    EXPECT_EQ(HitDepth(*worker, 1.0), expected);
  }
}

// A state without a subdivision cache traces as before.
TEST_F(FreshSubdivision, AWorkerWithoutASubdivisionCacheIsLeftAlone) {
  nxRenderState plain(nullptr, nullptr, &setup_);
  ASSERT_FALSE(plain.context->subdivCache);
  nxFreshSubdivisionScope scope(plain);
  EXPECT_FALSE(plain.context->subdivCache);
  EXPECT_EQ(plain.context->freshSubdivisionDepth, 0);
}
