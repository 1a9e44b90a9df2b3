// Tests of the subdivided-surface search: row reuse and filling, the adaptive scales, row
// intersection, and displaced geometry reached through the ray-trace core.
#include "nxlib/raytrace/subdivided_surface_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/tri_normal.h"
#include "nxlib/raytrace/cached_tri.h"
#include "nxlib/raytrace/edge_vertex_cache.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/raytrace/tri_split_node.h"
#include "nxlib/render/render.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

nxPoint Point(const nxVector& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Lifts every point by a fixed height along -z (towards the camera); emits a fixed colour.
class LiftShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    const nxVector p = si.P();
    const double h = wave == 0.0 ? lift : lift + wave * std::sin(3.0 * p.x) * std::cos(2.0 * p.y);
    si.P() = p + nxVector(0, 0, -h);
    return true;
  }
  bool Shade(nxShadingInterface& si) override {
    if (si.RenderState()->bsdf && si.doCo()) si.Bsdf().emission = nxFCol(0.25f, 0.5f, 1.0f);
    return true;
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  double lift = 0.5;
  double wave = 0.0;  // a ripple on the lift, so that how finely a patch is split shows in a hit
};

nxView FrontView() {
  nxView view;
  view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false, kProjectionPerspective);
  return view;
}

// Whether two points are the same to the bit.
bool SameBits(const nxVector& a, const nxVector& b) {
  return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 &&
         std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
         std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}

// A render scene with one group: a square at z = 0 that allows triangle subdivision, displaced
// towards the camera by the lift shader.
struct SearchFixture : testing::Test {
  LiftShader lift;
  nxScene scene;
  nxRenderStateSetup setup;
  nxView view = FrontView();
  std::unique_ptr<nxRenderState> state;

  // tolerance: the material's displacement tolerance when not negative.
  void Build(bool subdividing = true, float tolerance = -1.0f) {
    ASSERT_TRUE(scene.Init());
    scene.BeginGroupAffectors(kNxSceneVisible, true, true);
    scene.BeginGroup();
    nxScene& gs = *scene.GetPGroup(static_cast<int32_t>(scene.NumGroups()))->scene;
    gs.SetAllowsTriSubdivision(subdividing);
    nxMaterial material;
    material.geometryDisplacer = &lift;
    material.surfaceShader = &lift;
    if (tolerance >= 0.0f) material.displacementTolerance = tolerance;
    const uint32_t m = scene.AddMaterial(material);
    const uint32_t i = scene.AddPoint(Point({-2, -2, 0}));
    scene.AddPoint(Point({2, -2, 0}));
    scene.AddPoint(Point({2, 2, 0}));
    scene.AddPoint(Point({-2, 2, 0}));
    nxTri a = {}, b = {};
    a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
    b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
    a.material = b.material = m;
    a.lastRayStamp = b.lastRayStamp = -1;
    scene.AddTri(a);
    scene.AddTri(b);
    scene.EndGroup();
    scene.EndGroupAffectors();
    scene.PrepForRender();
    scene.BuildLegacyTriAccelerator();
    setup.scene = &scene;
    setup.view = &view;
    setup.subdivCacheMiB = 64;
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    state->context->CreateSubdivCache(nullptr, *state);
    if (!state->context->edgeVertexCache) state->context->CreateEdgeVertexCache();
    state->RootEye = view.position;
    state->footprintScale = 0.01;
  }
  nxSubdivCache& Cache() { return *state->context->subdivCache; }
  nxSubdivCacheClient& Client() { return *state->context->subdivCacheClient; }
  // The worker as one that has traced nothing yet: its cache, rows and edge vertices emptied.
  void Cold() {
    Cache().Clear(true);
    Cache().Prepare();
    Client().Reset();
    state->context->edgeVertexCache->Clear();
  }
  int Fill(const nxRay& ray, int code, double c = 10.0, int kind = 2, bool lowDetail = false) {
    nxIntersection work;
    return nxFillSubdivRow(work, *state, scene, &view, setup, lowDetail, c, Cache(), Client(), ray,
                           kind, code);
  }
};

TEST_F(SearchFixture, TheFirstRayOfACodeWidensTheScalesAndFillsRowZero) {
  Build();
  nxRay ray({0.3, 0.2, -10}, {0.3, 0.2, 10}, 1);
  EXPECT_EQ(nxFindSubdivRow(Client(), ray, 34), -1);
  nxSubdivCacheClient::RayCodeData& code = Client().RayCode(34);
  EXPECT_DOUBLE_EQ(code.radiusScale, 2.3);
  EXPECT_DOUBLE_EQ(code.detailScale, 2.3);
  ASSERT_EQ(Fill(ray, 34), 0);
  const nxSubdivCacheClient::Row& row = Client().RowAt(0);
  EXPECT_EQ(row.rayCode, 34);
  EXPECT_EQ(code.rows, std::vector<int>{0});
  EXPECT_EQ(Client().nextRow, 1);
  // c = 10, s = 0.01; the end lies about 20 from the eye.
  const double e = (ray.End() - view.position).Length();
  EXPECT_DOUBLE_EQ(row.startRadius, 10 * 0.01 * 2.3);
  EXPECT_DOUBLE_EQ(row.startDetail, 10 * 0.01 * 2.3);
  EXPECT_DOUBLE_EQ(row.endRadius, e * 0.01 * 2.3);
  EXPECT_DOUBLE_EQ(row.endDetail, e * 0.01 * 2.3);
  EXPECT_EQ(row.origin, ray.origin);
  EXPECT_EQ(row.endPoint, ray.End());
  EXPECT_GT(row.candidateCount, 0);
  EXPECT_LE(row.candidateCount, 500);
  // Few candidates: detail relaxes towards the radius scale (both 2.3 here).
  EXPECT_NEAR(code.detailScale, 2.3, 1e-12);

  // The same neighbourhood reuses the row and shrinks both scales.
  nxRay near({0.31, 0.2, -10}, {0.31, 0.2, 10}, 2);
  EXPECT_EQ(nxFindSubdivRow(Client(), near, 34), 0);
  EXPECT_DOUBLE_EQ(code.radiusScale, 2.3 * 0.996);
  // An end outside every end sphere needs a new row even though the start fits.
  nxRay elsewhere({0.3, 0.2, -10}, {5, 5, 10}, 3);
  EXPECT_EQ(nxFindSubdivRow(Client(), elsewhere, 34), -1);
  EXPECT_EQ(Fill(elsewhere, 34), 1);
  EXPECT_EQ(code.rows, (std::vector<int>{0, 1}));
}

TEST_F(SearchFixture, TheScalesWidenOnlyWhileTheRadiusScaleIsBelowFive) {
  Build();
  nxRay ray({0, 0, -10}, {0, 0, 10}, 1);
  nxSubdivCacheClient::RayCodeData& code = Client().RayCode(5);
  code.radiusScale = 4.9;
  code.detailScale = 1.0;
  EXPECT_EQ(nxFindSubdivRow(Client(), ray, 5), -1);
  EXPECT_DOUBLE_EQ(code.radiusScale, 5.2);
  EXPECT_DOUBLE_EQ(code.detailScale, 1.3);
  EXPECT_EQ(nxFindSubdivRow(Client(), ray, 5), -1);
  EXPECT_DOUBLE_EQ(code.radiusScale, 5.2);
}

TEST_F(SearchFixture, TheThousandAndFirstFillReusesRowZeroReleasedFromItsOldCode) {
  Build();
  // Rays that reach no group keep the fills cheap.
  nxRay away({0, 0, -10}, {0, 0, -20}, 1);
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(Fill(away, 17), k);
  EXPECT_EQ(Client().RayCode(17).rows.size(), 1000u);
  EXPECT_EQ(Client().nextRow, 0);
  EXPECT_EQ(Fill(away, 18), 0);
  const std::vector<int>& old = Client().RayCode(17).rows;
  EXPECT_EQ(old.size(), 999u);
  EXPECT_EQ(std::find(old.begin(), old.end(), 0), old.end());
  EXPECT_EQ(Client().RayCode(18).rows, std::vector<int>{0});
  EXPECT_EQ(Client().RowAt(0).rayCode, 18);
}

TEST_F(SearchFixture, EndValuesFollowTheProjectionAndLowDetail) {
  Build();
  struct Case {
    int projection;
    bool lowDetail;
    double c;
    double endRadius;  // for radius scale 2.0 and s = 0.01
  };
  const nxRay ray({0, 0, -10}, {0, 0, -7}, 1);  // the end lies 3 from the eye
  const Case kCases[] = {
      {1, false, 0.5, 0.01 * 1.0 * 2.0},  // orthographic: e = 1
      {1, false, 4.0, 0.01 * 4.0 * 2.0},  // c > e
      {0, false, 0.5, 0.01 * 3.0 * 2.0},  // the end's distance from the eye
      {0, true, 0.5, 0.01 * 3.0 * 2.0 + 0.15 * 3.0},
  };
  int code = 40;
  for (const Case& c : kCases) {
    SCOPED_TRACE(code);
    state->projectionKind = c.projection;
    const int row = Fill(ray, code, c.c, 2, c.lowDetail);
    EXPECT_NEAR(Client().RowAt(row).endRadius, c.endRadius, 1e-12);
    EXPECT_NEAR(Client().RowAt(row).endDetail, c.endRadius - (c.lowDetail ? 0.45 : 0.0), 1e-12);
    ++code;
  }
}

TEST_F(SearchFixture, ManyCandidatesCoarsenTheNextRowsDetail) {
  Build();
  // A capsule wide enough for the whole square, refined finely, collects hundreds of leaves.
  state->footprintScale = 1e-6;
  for (const double before : {40.0, 80.0}) {
    SCOPED_TRACE(before);
    nxSubdivCacheClient::RayCodeData& code = Client().RayCode(9);
    code.radiusScale = 1e7;
    code.detailScale = before;
    const int row = Fill(nxRay({0, 0, -10}, {0, 0, 10}, 1), 9);
    ASSERT_GT(Client().RowAt(row).candidateCount, 500);
    EXPECT_DOUBLE_EQ(code.detailScale, std::min(1.5 * before, 100.0));
  }
}

TEST_F(SearchFixture, ARowHoldsTheScenesItsNeighboursCrossBesideItsRay) {
  // A flat square whose box, without a tolerance, is the square itself: a thin box, like that
  // of still water.
  lift.lift = 0.0;
  Build(true, 0.0f);
  ASSERT_EQ(scene.GetPGroup(1)->scene->BoundingBoxT().max.x, 2.0);
  // The filling ray passes beside the box; its row's radii (0.23 at the start, more at the
  // end) reach over the square's edge.
  nxRay ray({2.05, 0.2, -10}, {2.05, 0.2, 10}, 1);
  EXPECT_EQ(nxFindSubdivRow(Client(), ray, 34), -1);
  const int row = Fill(ray, 34);
  EXPECT_GT(Client().RowAt(row).candidateCount, 0);
  // A neighbour over the square reuses the row and meets the square, as it would had it come
  // first and filled the row itself.
  nxRay near({1.95, 0.2, -10}, {1.95, 0.2, 10}, 2);
  ASSERT_EQ(nxFindSubdivRow(Client(), near, 34), row);
  nxIntersection work, caller;
  bool stop = false, found = false;
  nxVector end = near.End();
  nxIntersectSubdivRow(row, stop, found, end, work, caller, *state, &view, setup, false, Cache(),
                       Client(), near, 2);
  EXPECT_TRUE(found);
  EXPECT_NEAR(end.z, 0.0, 1e-9);
}

// Two leaves across the ray, the far one first in the row.
struct RowFixture : SearchFixture {
  nxCachedVertex farCorners[3], nearCorners[3];
  nxCachedTri farTri, nearTri;
  nxTriSplitNode farNode, nearNode;
  void SetUp() override {
    Build();
    auto make = [](nxCachedVertex* v, nxCachedTri& t, nxTriSplitNode& n, double z) {
      const nxVector p[3] = {{-1, -1, z}, {1, -1, z}, {0, 1, z}};
      for (int i = 0; i < 3; ++i) {
        v[i].position = n.corners[i] = p[i];
        t.corners[i] = &v[i];
      }
      t.faceNormal = nxTriNormal(p[0], p[1], p[2]);
      n.tri = &t;
      n.longestEdge = 2.3;
      n.MakeLeaf();
    };
    make(farCorners, farTri, farNode, 3);
    make(nearCorners, nearTri, nearNode, 1);
    Client().AddCandidate(5, &farNode);
    Client().AddCandidate(5, &nearNode);
  }
};

TEST_F(RowFixture, TheNearestCandidateWinsUnlessAShadowRayMayStopAtTheFirst) {
  struct Case {
    int kind;
    unsigned char anyHitShadow;
    double z;
    bool stops;
  };
  for (const Case& c : {Case{2, 1, 1.0, false}, Case{1, 0, 1.0, false}, Case{1, 1, 3.0, true}}) {
    SCOPED_TRACE(c.kind * 10 + c.anyHitShadow);
    nxRay ray({0, 0, -5}, {0, 0, 5}, 1);
    nxIntersection work, caller;
    work.anyHitShadow = caller.anyHitShadow = c.anyHitShadow;
    work.triIndex = 4;
    bool stop = false, found = false;
    nxVector end = ray.End();
    nxIntersectSubdivRow(5, stop, found, end, work, caller, *state, &view, setup, false, Cache(),
                         Client(), ray, c.kind);
    EXPECT_TRUE(found);
    EXPECT_EQ(stop, c.stops);
    EXPECT_NEAR(end.z, c.z, 1e-12);
    EXPECT_NEAR(work.pos.z, c.z, 1e-12);
    EXPECT_EQ(work.triIndex, 0u);
    ASSERT_NE(work.renderTri, nullptr);
    EXPECT_EQ(work.renderTri->positions[0].z, c.z);
    EXPECT_EQ(caller.transmittance, nxFCol());
  }
}

TEST_F(RowFixture, AShadowRayTriesFirstTheCandidateThatStoppedTheLastOne) {
  // Where the shadow ray of kind 1 ended, or 0 when nothing stopped it.
  const auto stopAt = [&](double x, double endZ) {
    nxRay ray({x, 0, -5}, {x, 0, endZ}, 1);
    nxIntersection work, caller;
    bool stop = false, found = false;
    nxVector end = ray.End();
    nxIntersectSubdivRow(5, stop, found, end, work, caller, *state, &view, setup, false, Cache(),
                         Client(), ray, 1);
    EXPECT_EQ(stop, found);
    return found ? end.z : 0.0;
  };
  EXPECT_NEAR(stopAt(0, 5), 3.0, 1e-12);  // in order: the far candidate comes first
  EXPECT_NEAR(stopAt(0, 2), 1.0, 1e-12);  // only the near one lies on this ray
  EXPECT_NEAR(stopAt(0, 5), 1.0, 1e-12);  // so it is tried first now
  EXPECT_EQ(stopAt(20, 5), 0.0);          // a ray that passes both changes nothing
  EXPECT_NEAR(stopAt(0, 5), 1.0, 1e-12);
}

TEST_F(RowFixture, AStoppedOrEmptySearchFindsNothing) {
  nxRay ray({0, 0, -5}, {0, 0, 5}, 1);
  nxIntersection work, caller;
  bool stop = true, found = false;
  nxVector end = ray.End();
  nxIntersectSubdivRow(5, stop, found, end, work, caller, *state, &view, setup, false, Cache(),
                       Client(), ray, 2);
  EXPECT_FALSE(found);
  stop = false;
  nxIntersectSubdivRow(6, stop, found, end, work, caller, *state, &view, setup, false, Cache(),
                       Client(), ray, 2);
  EXPECT_FALSE(found);
  EXPECT_EQ(end, nxVector(0, 0, 5));
}

TEST_F(SearchFixture, TheCoreFindsTheDisplacedSurfaceAndRaysSeeItFromTheirRow) {
  Build();
  nxRenderTerminatorFix fix;
  // Several neighbouring camera rays: all meet the surface lifted to z = -0.5.
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    nxIntersection hit;
    const nxVector to(0.1 * k - 0.4, 0.3, 10);
    const nxFCol colour =
        state->TraceColor(view.position, to, fix, 0, 1, 0, 1, hit, 0, 0, nullptr, nullptr);
    EXPECT_NEAR(hit.pos.z, -0.5, 1e-9);
    EXPECT_EQ(colour, nxFCol(0.25f, 0.5f, 1.0f));
    EXPECT_EQ(hit.transmittance, nxFCol());
  }
  // Opacity rays through the surface are blocked; without searchSubdivided nothing is found.
  nxIntersection shadow;
  const nxFCol opacity =
      state->TraceOpacity({0, 0, 5}, {0, 0, -5}, fix, 0, 1, 0, 1, shadow, 0, 0, nullptr);
  EXPECT_EQ(opacity, nxFCol(1, 1, 1));
  nxIntersection unsearched;
  const nxFCol clear =
      state->TraceOpacity({0, 0, 5}, {0, 0, -5}, fix, 0, 1, 0, 0, unsearched, 0, 0, nullptr);
  EXPECT_EQ(clear, nxFCol());
}

// Where a camera ray meets the displaced surface does not depend on what the thread's cache
// holds: cold, warm from other rays in either order, refilled under a budget that flushes it, or
// with rows that a small store could not keep, with the split vertices jittered and numbered as
// the worker happens to make them.
TEST_F(SearchFixture, AHitIsTheSameWhateverTheCacheHeldBefore) {
  lift.wave = 0.3;
  Build();
  nxRender render;
  render.SetMicrovertexJitter(0.1);
  state->context->render = &render;
  nxRenderTerminatorFix fix;
  std::vector<nxVector> targets;
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) targets.push_back({0.37 * i - 0.8, 0.29 * j - 0.6, 10});
  auto trace = [&](const nxVector& to) {
    nxIntersection hit;
    state->TraceColor(view.position, to, fix, 0, 1, 0, 1, hit, 0, 0, nullptr, nullptr);
    return hit.pos;
  };
  std::vector<nxVector> alone;
  for (const nxVector& to : targets) {
    Cold();
    alone.push_back(trace(to));
  }
  ASSERT_GT(Cache().Used(), 50) << "the surface is split for the rays";
  Cold();
  for (size_t k = 0; k < targets.size(); ++k)
    EXPECT_TRUE(SameBits(trace(targets[k]), alone[k])) << "warm, ray " << k;
  Cold();
  for (size_t k = targets.size(); k-- > 0;)
    EXPECT_TRUE(SameBits(trace(targets[k]), alone[k])) << "warm backwards, ray " << k;
  // A budget of 1 MiB holds about half of what these rays split: it is flushed between them.
  state->context->subdivCacheClient.reset();
  state->context->subdivCache = std::make_unique<nxSubdivCache>(&scene, 1, false);
  state->context->subdivCacheClient =
      std::make_unique<nxSubdivCacheClient>(state->context->subdivCache.get(), state.get());
  ASSERT_TRUE(Cache().Prepare());
  for (size_t k = 0; k < targets.size(); ++k)
    EXPECT_TRUE(SameBits(trace(targets[k]), alone[k])) << "small budget, ray " << k;
  // Rows in a store too small for any of them, and in one they take over from each other.
  for (const int store : {1, 24}) {
    SCOPED_TRACE(store);
    state->context->subdivCacheClient = std::make_unique<nxSubdivCacheClient>(
        state->context->subdivCache.get(), state.get(), store);
    Cold();
    for (size_t k = 0; k < targets.size(); ++k)
      EXPECT_TRUE(SameBits(trace(targets[k]), alone[k])) << "ray " << k;
    EXPECT_LE(Client().StoreSize(), store);
  }
  state->context->render = nullptr;
}

TEST_F(SearchFixture, GroupsOfFlatScenesAndInvisibleKindsAreNotSearched) {
  Build(false);
  nxRay ray({0, 0, -10}, {0, 0, 10}, 1);
  EXPECT_EQ(Client().RowAt(Fill(ray, 3)).candidateCount, 0);
  EXPECT_EQ(Client().RowAt(Fill(ray, 4, 10.0, -1)).candidateCount, 0);
}

// Records the normals a shading sees; displaces nothing.
class NormalProbe : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    if (!si.doCo()) return true;
    N = si.N();
    Ng = si.Ng();
    ++shaded;
    return true;
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  nxVector N, Ng;
  int shaded = 0;
};

// Displaced or flat, a surface hands its shaders a geometric normal on the side the surface
// faces and a shading normal on the same side: displacement along Ng, and slope and altitude
// measured against it, depend on both agreeing.
TEST(DisplacedSurfaceNormals, NgAndTheShadingNormalFaceOutOfPlaneAndPlanet) {
  struct Case {
    const char* name;
    bool planet;
    bool subdividing;
  };
  const Case kCases[] = {{"flat plane", false, false},
                         {"subdivided plane", false, true},
                         {"flat planet", true, false},
                         {"subdivided planet", true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NormalProbe probe;
    nxScene scene;
    ASSERT_TRUE(scene.Init());
    scene.BeginGroupAffectors(kNxSceneVisible, true, true);
    scene.BeginGroup();
    scene.GetPGroup(static_cast<int32_t>(scene.NumGroups()))
        ->scene->SetAllowsTriSubdivision(c.subdividing);
    nxMaterial material;
    material.geometryDisplacer = &probe;
    material.surfaceShader = &probe;
    const uint32_t m = scene.AddMaterial(material);
    // The plane as the plane node lays it out (edges along +x and +z, facing +y); the planet as
    // the planet node's sphere of 8 segments and 4 rings.
    if (c.planet) {
      ASSERT_NE(scene.AddPolySphere({0, 0, 0}, {4, 4, 4}, 8, 4, m), 0);
    } else {
      ASSERT_NE(scene.AddPolyPlane({-4, 0, -4}, {8, 0, 0}, {0, 0, 8}, m), 0);
    }
    scene.EndGroup();
    scene.EndGroupAffectors();
    scene.PrepForRender();
    scene.BuildLegacyTriAccelerator();
    nxView view;
    view.Init({0, 10, 0}, nxRotation(-90, 0, 0, 4), 100, 100, 1.0, 1.0, false,
              kProjectionPerspective);
    nxRenderStateSetup setup;
    setup.scene = &scene;
    setup.view = &view;
    setup.subdivCacheMiB = 64;
    nxRenderState state(nullptr, nullptr, &setup);
    state.context->CreateSubdivCache(nullptr, state);
    if (!state.context->edgeVertexCache) state.context->CreateEdgeVertexCache();
    state.footprintScale = 0.01;
    // Rays from above the plane, and onto the planet from several sides.
    const nxVector kFrom[] = {{0.3, 10, 0.2}, {1.5, 10, -2.5}, {10, 1, 0.5}, {-3, -9, 2}};
    for (const nxVector& from : kFrom) {
      if (!c.planet && from.y < 5) continue;
      SCOPED_TRACE(from.y);
      const nxVector to = c.planet ? from * -1.0 : nxVector(from.x, -10, from.z);
      state.RootEye = from;
      nxRenderTerminatorFix fix;
      nxIntersection hit;
      const int before = probe.shaded;
      state.TraceColor(from, to, fix, 0, 1, 0, 1, hit, 0, 0, nullptr, nullptr);
      ASSERT_EQ(probe.shaded, before + 1);
      const nxVector out = c.planet ? hit.pos.Normalized() : nxVector(0, 1, 0);
      EXPECT_GT(probe.Ng.Dot(out), 0.9);
      EXPECT_GT(probe.N.Dot(probe.Ng), 0.9);
    }
  }
}

// A ray that asks for less detail (low detail, or a ray detail carried from the path so far)
// stops splitting where its own detail says, whatever rays of the same code at another detail
// filled the row it reuses: finer candidates would put its hit on a finer patch than its own
// row would. The probe meets the same point cold and after a neighbour at another detail.
TEST_F(SearchFixture, ALessDetailedRayMeetsTheSurfaceAsOnAColdCache) {
  lift.wave = 0.3;
  Build();
  nxRenderTerminatorFix fix;
  auto trace = [&](const nxVector& from, const nxVector& to, bool lowDetail, double detail) {
    state->rayDetailStabilisation = detail;
    nxIntersection hit;
    state->TraceColor(from, to, fix, 0, 1, 0, 1, hit, lowDetail ? 1 : 0, 0, nullptr, nullptr);
    state->rayDetailStabilisation = 0.0;
    return hit.pos;
  };
  struct Case {
    const char* name;
    bool lowDetail;
    nxVector probeFrom;
    double probeDetail;
    nxVector fillerFrom;  // the neighbour traced first, to the same end
    double fillerDetail;
  };
  const Case kCases[] = {
      {"full detail, carried detail 2 after 0", false, {0.1, 0.1, -5}, 2.0, {0.1, 0.1, -5}, 0.0},
      {"low detail, carried detail 2 after 0", true, {0.1, 0.1, -5}, 2.0, {0.1, 0.1, -5}, 0.0},
      {"low detail, after a neighbour nearer the surface",
       true,
       {0.1, 0.1, -4.55},
       0.0,
       {0.1, 0.1, -4.45},
       0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const nxVector to(0.35, 0.25, 10);
    Cold();
    const nxVector alone = trace(c.probeFrom, to, c.lowDetail, c.probeDetail);
    ASSERT_LT(alone.z, 0.0) << "the probe meets the lifted surface";
    Cold();
    trace(c.fillerFrom, to, c.lowDetail, c.fillerDetail);
    const int fills = Client().nextRow;
    const nxVector after = trace(c.probeFrom, to, c.lowDetail, c.probeDetail);
    EXPECT_TRUE(SameBits(after, alone))
        << "cold " << alone.x << " " << alone.y << " " << alone.z << ", after the neighbour "
        << after.x << " " << after.y << " " << after.z << " (" << Client().nextRow - fills
        << " rows filled for the probe)";
  }
}

// The code's radius scale sizes a row's spheres and its detail scale the row's detail; a row
// with few candidates relaxes the detail scale towards the radius scale; both spheres are open;
// a reuse shrinks both scales.
TEST_F(SearchFixture, TheCodesScalesSizeTheRowAndItsSpheresAreOpen) {
  Build();
  state->footprintScale = 0.0625;
  nxSubdivCacheClient::RayCodeData& code = Client().RayCode(50);
  code.radiusScale = 2.0;
  code.detailScale = 3.0;
  // c = 8 and s = 1/16: radius 1 and detail 1.5 at the start; the end lies 5 from the eye,
  // nearer than c, so the end takes the start's values. The ray ends before the square.
  const nxRay ray({0, 0, -9}, {0, 0, -5}, 1);
  const int row = Fill(ray, 50, 8.0);
  const nxSubdivCacheClient::Row& R = Client().RowAt(row);
  EXPECT_EQ(R.startRadius, 1.0);
  EXPECT_EQ(R.startDetail, 1.5);
  EXPECT_EQ(R.endRadius, 1.0);
  EXPECT_EQ(R.endDetail, 1.5);
  EXPECT_EQ(R.candidateCount, 0);
  EXPECT_DOUBLE_EQ(code.detailScale, 1.0 / (0.75 / 3.0 + 0.25 / 2.0));
  // A start or an end exactly one radius away does not fit.
  EXPECT_EQ(nxFindSubdivRow(Client(), nxRay({1, 0, -9}, {0, 0, -5}, 2), 50), -1);
  EXPECT_EQ(nxFindSubdivRow(Client(), nxRay({0, 0, -9}, {0, 1, -5}, 3), 50), -1);
  code.radiusScale = 2.0;
  code.detailScale = 3.0;
  EXPECT_EQ(nxFindSubdivRow(Client(), nxRay({0.75, 0, -9}, {0, 0.75, -5}, 4), 50), row);
  EXPECT_DOUBLE_EQ(code.radiusScale, 2.0 * 0.996);
  EXPECT_DOUBLE_EQ(code.detailScale, 3.0 * 0.996);
}

// More than 500 candidates coarsen the code's detail by half; 500 or fewer relax it. The
// square splits evenly, so the count doubles as the detail halves.
TEST_F(SearchFixture, FiveHundredCandidatesAreTheLimitOfARowsDetail) {
  Build();
  struct Case {
    double detailScale;
    int candidates;
    double after;
  };
  const Case kCases[] = {{2.5, 512, 3.75}, {4.0, 256, 1.0 / (0.75 / 4.0 + 0.25 / 100.0)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.detailScale);
    nxSubdivCacheClient::RayCodeData& code = Client().RayCode(9);
    code.radiusScale = 100.0;  // the capsule holds the whole square
    code.detailScale = c.detailScale;
    const int row = Fill(nxRay({0, 0, -10}, {0, 0, 10}, 1), 9);
    EXPECT_EQ(Client().RowAt(row).candidateCount, c.candidates);
    EXPECT_DOUBLE_EQ(code.detailScale, c.after);
  }
}

// With the displacement filter of a render that stabilises ray detail in motion, splits for
// rays from light depth 2 are not filtered: a camera ray meets the surface where it does on a
// cold cache, also after a deeper ray split the same triangles first, and the other way round.
TEST_F(SearchFixture, RaysOfEachFilterDepthMeetTheirOwnSplits) {
  lift.wave = 0.3;
  Build();
  nxRender render;
  nxRender::SubdivValues values = render.Subdiv();
  values.displacementFilter = 2.0;
  values.stabiliseRayDetailInMotion = true;
  render.SetSubdiv(values);
  state->context->render = &render;
  nxRenderTerminatorFix fix;
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const nxVector to(0.37 * k - 0.8, 0.29 * k - 0.6, 10);
    // Light depth 0 traces at depth 1 (filtered), light depth 1 at depth 2 (not filtered).
    auto trace = [&](int lightDepth) {
      state->LightDepth = lightDepth;
      nxIntersection hit;
      state->TraceColor(view.position, to, fix, 0, 1, 0, 1, hit, 0, 0, nullptr, nullptr);
      state->LightDepth = 0;
      return hit.pos;
    };
    Cold();
    const nxVector camera = trace(0);
    Cold();
    const nxVector deep = trace(1);
    EXPECT_FALSE(SameBits(camera, deep)) << "the filter shows";
    EXPECT_TRUE(SameBits(trace(0), camera)) << "a camera ray after a deep one";
    Cold();
    trace(0);
    EXPECT_TRUE(SameBits(trace(1), deep)) << "a deep ray after a camera ray";
  }
  state->context->render = nullptr;
}

// A node is split once, with the values of the first ray that needs it: a ray with other detail
// values, or tested with another view, meets the surface where it does on a cold cache, also
// after a ray of the other values split or left whole the triangles it reaches, through the
// core's rows and through the scene-triangle test alike.
TEST_F(SearchFixture, ARayMeetsTheSurfaceAsOnAColdCacheWhateverDetailSplitItFirst) {
  lift.wave = 0.3;
  Build();
  nxView wide;
  wide.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 400, 400, 1.0, 1.0, false, kProjectionPerspective);
  struct Values {
    double rayDetail = 1.0;
    double triVisibilityDetail = 1.0;
    const nxView* view = nullptr;  // the fixture's when null
  };
  struct Case {
    const char* name;
    Values probe;
    Values filler;  // traced first, to the same end
  };
  const Case kCases[] = {
      {"ray detail: a finer ray after a coarse one", {}, {1e-3, 1.0, nullptr}},
      {"ray detail: a coarse ray after a finer one", {1e-3, 1.0, nullptr}, {}},
      {"visibility detail: a finer ray after a coarse one", {}, {1.0, 1e-3, nullptr}},
      {"view: the render's view after a finer one", {}, {1.0, 1.0, &wide}},
  };
  nxScene& gs = *scene.GetPGroup(1)->scene;
  nxRenderTerminatorFix fix;
  const nxVector to(0.35, 0.25, 10);
  // Where a ray of the values meets the surface: through the core, or through the test of the
  // scene triangle it crosses (the first of the square).
  auto meet = [&](const Values& v, bool core) {
    state->rayDetail = v.rayDetail;
    state->triVisibilityDetail = v.triVisibilityDetail;
    setup.view = v.view ? v.view : &view;
    nxIntersection hit;
    if (core) {
      state->TraceColor(view.position, to, fix, 0, 1, 0, 1, hit, 0, 0, nullptr, nullptr);
    } else {
      nxRay ray(view.position, to, 7);
      hit.pos = ray.End();
      hit.normal = -ray.direction;
      EXPECT_TRUE(state->IntersectRaySceneTri(1, 2, ray, gs, hit, false));
    }
    state->rayDetail = state->triVisibilityDetail = 1.0;
    setup.view = &view;
    return hit.pos;
  };
  for (const bool core : {true, false}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (core ? ", core" : ", scene triangle"));
      Cold();
      const nxVector alone = meet(c.probe, core);
      ASSERT_LT(alone.z, 0.0) << "the probe meets the lifted surface";
      Cold();
      const nxVector filler = meet(c.filler, core);
      ASSERT_FALSE(SameBits(filler, alone)) << "the filler's values split the surface otherwise";
      const nxVector after = meet(c.probe, core);
      EXPECT_TRUE(SameBits(after, alone)) << "cold " << alone.z << ", after the filler " << after.z;
      EXPECT_TRUE(SameBits(meet(c.filler, core), filler)) << "and the filler again after the probe";
    }
  }
}

}  // namespace
