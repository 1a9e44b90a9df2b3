// Tests of render triangles: ray tests, edge splitting, subdivision and the shading set-up.
#include "nxlib/scene/render_tri.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "nxlib/foundation/ray.h"
#include "nxlib/raytrace/cached_tri.h"
#include "nxlib/raytrace/edge_vertex_cache.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/raytrace/tri_split_node.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/busy_flag.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_elements.h"
#include "nxlib/scene/shader_test_util.h"

namespace {

// Sets the surface opacity to a fixed value; counts its calls.
class OpacityShader : public nxSurfaceShader {
 public:
  explicit OpacityShader(nxFCol o) : opacity(o) {}
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface& si) override {
    ++calls;
    si.RenderState()->Oo_surf = opacity;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  nxFCol opacity;
  int calls = 0;
};

class CountingAtmos : public nxAtmosShader {
 public:
  bool Shade(nxShadingInterface&) override {
    ++calls;
    return true;
  }
  void* GenerateSamples(nxRenderState&, nxAtomicIntegrator&, void*) override { return nullptr; }
  void ShadeSample(nxRenderState&, nxAtmosSample&) override {}
  int calls = 0;
};

int32_t StoreMaterial(const nxMaterial& m) {
  return static_cast<int32_t>(
      nxGetPrivateGlobals().AddPersistentMaterial(nxPersistentMaterial(m, -1)));
}

// A flat triangle in the plane z = 0 with undisplaced and displaced corners alike.
nxRenderTri FlatTri(const nxVector& a, const nxVector& b, const nxVector& c) {
  nxRenderTri t;
  const nxVector p[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    t.positions[i] = t.undisplacedPositions[i] = t.positionCopies[i] = p[i];
    t.displacedTexPositions[i] = t.texPositions[i] = p[i];
    t.geometricNormals[i] = t.smoothNormals[i] = t.texNormals[i] = {0, 0, 1};
    t.screenPositions[i] = {-1e9, -1e9, 1};
  }
  t.UpdateFaceNormal();
  return t;
}

// A state with its thread's edge cache.
struct StateFixture {
  StateFixture() {
    if (!state.context->edgeVertexCache) state.context->CreateEdgeVertexCache();
    state.context->render = &render;
  }
  ~StateFixture() {
    state.context->subdivCache.reset();
    state.context->render = nullptr;
  }
  nxEdgeVertexCache& Cache() { return *state.context->edgeVertexCache; }
  // A subdivision cache of the state's own, made on first use.
  nxSubdivCache& SubdivCache() {
    if (!state.context->subdivCache)
      state.context->subdivCache = std::make_unique<nxSubdivCache>(nullptr, 1, false);
    return *state.context->subdivCache;
  }
  // A node of the state's subdivision cache holding tri, as a split reads its parent.
  nxTriSplitNode* CachedNode(const nxRenderTri& tri) {
    nxSubdivCache& cache = SubdivCache();
    nxTriSplitNode* node = cache.AllocateBlock({tri.material, tri.group, tri.source}, nullptr, 3);
    if (!node) return nullptr;
    node->tri->PackFace(tri);
    for (int i = 0; i < 3; ++i) {
      node->tri->corners[i] = cache.TakeVertex();
      nxCachedTri::PackCorner(tri, i, *node->tri->corners[i]);
      node->corners[i] = tri.positions[i];
    }
    return node;
  }
  // The children a split left in node, unpacked.
  void Children(const nxTriSplitNode& node, nxRenderTri children[2]) {
    for (int k = 0; k < 2; ++k)
      if (node.children[k]) node.children[k]->tri->Unpack(children[k]);
  }
  nxRender render;
  nxRenderState state{nullptr, nullptr};
};

// A camera at z = 10 looking down the z axis at the origin.
nxView TopView() {
  nxView view;
  view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false, kProjectionPerspective);
  return view;
}

TEST(RenderTri, DefaultTriangleNamesNothing) {
  const nxRenderTri t{};
  EXPECT_EQ(t.material, -1);
  EXPECT_EQ(t.GetMaterial(), nullptr);
  EXPECT_EQ(t.group, nullptr);
  EXPECT_EQ(t.source, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.edgeValues[i], -1.0);
    EXPECT_EQ(t.vertexIds[i], 0);
    EXPECT_EQ(t.morphWeights[i], 0.0f);
  }
}

TEST(RenderTri, AFreedTriangleIsMadeAgainAsADefaultOne) {
  // The blocks a thread frees are reused: a new triangle in one is default-made all the same,
  // from triangles of this thread and of another alike, however many are freed at once.
  std::vector<nxRenderTri*> made;
  std::thread other([&made] {
    for (int i = 0; i < 600; ++i) made.push_back(new nxRenderTri());
  });
  other.join();
  for (int i = 0; i < 1500; ++i) made.push_back(new nxRenderTri());
  for (nxRenderTri* t : made) {
    t->material = 3;
    t->edgeValues[1] = 9.0;
    t->vertexIds[2] = 7;
    t->morphWeights[0] = 0.5f;
    delete t;
  }
  for (nxRenderTri*& t : made) {
    t = new nxRenderTri();
    EXPECT_EQ(t->material, -1);
    EXPECT_EQ(t->edgeValues[1], -1.0);
    EXPECT_EQ(t->vertexIds[2], 0);
    EXPECT_EQ(t->morphWeights[0], 0.0f);
    if (::testing::Test::HasFailure()) break;
  }
  // Freed on a thread that then ends: its kept blocks go back with it.
  std::thread ending([&made] {
    for (nxRenderTri* t : made) delete t;
  });
  ending.join();
  auto owned = std::make_unique<nxRenderTri>();
  EXPECT_EQ(owned->group, nullptr);
}

TEST(RenderTri, SegmentTestTable) {
  const nxRenderTri t = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  struct Case {
    const char* name;
    nxVector from, to;
    bool hit;
    double u, v;
  };
  const Case kCases[] = {
      {"inside", {0.5, 0.5, 1}, {0.5, 0.5, -1}, true, 0.25, 0.25},
      {"parallel", {0.5, 0.5, 0}, {1.5, 0.5, 0}, false, 0, 0},
      {"end on the plane (t = 1)", {0.5, 0.5, 1}, {0.5, 0.5, 0}, true, 0.25, 0.25},
      {"start on the plane (t = 0)", {0.5, 0.5, 0}, {0.5, 0.5, -1}, false, 0, 0},
      {"on an edge", {1, 0, 1}, {1, 0, -1}, true, 0.5, 0},
      {"on a vertex", {0, 2, 1}, {0, 2, -1}, true, 0, 1},
      {"outside", {2, 2, 1}, {2, 2, -1}, false, 0, 0},
      {"short of the plane", {0.5, 0.5, 2}, {0.5, 0.5, 1}, false, 0, 0},
      // det = -4 dz here: a segment crossing the plane still misses below |det| = 1e-12.
      {"tiny crossing, det 4e-11", {0.5, 0.5, 5e-12}, {0.5, 0.5, -5e-12}, true, 0.25, 0.25},
      {"tiny crossing, det 8e-13", {0.5, 0.5, 1e-13}, {0.5, 0.5, -1e-13}, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxRay ray(c.from, c.to, 1);
    nxIntersection hit;
    hit.pos = {7, 7, 7};
    ASSERT_EQ(t.IntersectRaySegment(ray, hit), c.hit);
    if (!c.hit) {
      EXPECT_EQ(hit.pos, nxVector(7, 7, 7));
      continue;
    }
    EXPECT_DOUBLE_EQ(hit.u, c.u);
    EXPECT_DOUBLE_EQ(hit.v, c.v);
    EXPECT_NEAR(hit.pos.z, 0.0, 1e-15);
  }
}

TEST(RenderTri, UnboundedLineUsesTheGuardedReciprocal) {
  const nxRenderTri t = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  nxIntersection r;
  t.IntersectLineUnbounded(nxRay({4, 4, 1}, {4, 4, 3}, 1), r);  // beyond the triangle and end
  EXPECT_DOUBLE_EQ(r.t, -0.5);
  EXPECT_DOUBLE_EQ(r.u, 2.0);
  // A parallel line: det 0 gives 1/det = +1e12.
  t.IntersectLineUnbounded(nxRay({1, 1, 1}, {2, 1, 1}, 1), r);
  EXPECT_DOUBLE_EQ(r.t, 4.0 * 1e12);
  // A tiny negative det (-4e-13) gives -1e12: e2 . r = 4 and q . s = -1e-13.
  t.IntersectLineUnbounded(nxRay({0.5, 0.5, 1}, {0.5, 0.5, 1 + 1e-13}, 1), r);
  EXPECT_DOUBLE_EQ(r.t, -4.0 * 1e12);
  EXPECT_NEAR(r.u, 0.1, 1e-3);
}

TEST(RenderTri, IntersectRayRejectsSelfHitsAndShortensTheRay) {
  nxMaterial plain;
  nxMaterial other;
  const int32_t own = StoreMaterial(plain);
  const nxMaterial* otherMaterial =
      &nxGetPrivateGlobals().GetPersistentMaterial(StoreMaterial(other)).material;
  nxRenderTri t = FlatTri({-5, -5, 0}, {5, -5, 0}, {-5, 5, 0});
  t.material = own;
  struct Case {
    const char* name;
    double startZ, endZ;
    const nxMaterial* start;  // the surface the ray left
    unsigned char backSide;
    bool hit;
  };
  // The face normal is +z. Near hits (1e-7, a tenth of the default footprint) count only when
  // the ray runs along the normal of the side it left.
  const Case kCases[] = {
      {"far hit", 1.0, -1.0, nullptr, 0, true},
      {"near hit against the normal", 1e-7, -1.0, nullptr, 0, false},
      {"near hit against the normal, back side", 1e-7, -1.0, nullptr, 1, true},
      {"near hit along the normal", -1e-7, 1.0, nullptr, 0, true},
      {"near hit along the normal, back side", -1e-7, 1.0, nullptr, 1, false},
      {"near hit on the same material", 1e-7, -1.0, t.GetMaterial(), 0, false},
      {"near hit on another surface", 1e-7, -1.0, otherMaterial, 0, true},
      // Against the normal the hit must lie a whole footprint away: 0.75 of one is too near.
      {"three quarters of a footprint against the normal", 7.5e-7, -1.0, nullptr, 0, false},
      {"one and a half footprints against the normal", 1.5e-6, -1.0, nullptr, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxRay ray({0, 0, c.startZ}, {0, 0, c.endZ}, 42);
    nxIntersection hit;
    hit.startMaterial = c.start;
    hit.internalRay = c.backSide;
    hit.rayKind = 7;
    ASSERT_EQ(t.IntersectRay(ray, 0, hit), c.hit);
    if (!c.hit) {
      EXPECT_EQ(hit.renderTri, nullptr);
      EXPECT_EQ(ray.End(), nxVector(0, 0, c.endZ));
      continue;
    }
    EXPECT_EQ(hit.renderTri, &t);
    EXPECT_EQ(hit.rayKind, 7) << "other fields stay";
    EXPECT_NEAR(ray.End().z, 0.0, 1e-15);
    EXPECT_EQ(ray.id, 42u);
    EXPECT_EQ(ray.dominantAxis, 2);
    EXPECT_EQ(ray.invSqrLength, -1.0);
  }
  // A positive odd mode with the stop flag returns at once, the segment unchanged.
  nxRay ray({0, 0, 1}, {0, 0, -1}, 1);
  nxIntersection hit;
  hit.anyHitShadow = 1;
  ASSERT_TRUE(t.IntersectRay(ray, 3, hit));
  EXPECT_EQ(ray.End(), nxVector(0, 0, -1));
  ASSERT_TRUE(t.IntersectRay(ray, -3, hit));
  EXPECT_NEAR(ray.End().z, 0.0, 1e-15) << "negative modes shorten";
}

TEST(RenderTri, WithoutJitterTheFractionWeighsTheSecondCorner) {
  StateFixture f;
  const nxView view = TopView();
  nxRenderTri t = FlatTri({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  t.vertexIds[0] = 1, t.vertexIds[1] = 2, t.vertexIds[2] = 3;
  ASSERT_TRUE(t.SplitEdge(f.state, view, 0, 1, 0.0, 0.25, nullptr));
  EXPECT_EQ(f.state.P, nxVector(1, 0, 0));
  EXPECT_EQ(f.state.Pg, nxVector(1, 0, 0));
  EXPECT_EQ(f.Cache().splitVertex.position, nxVector(1, 0, 0));
  EXPECT_TRUE(f.Cache().records[1][2].valid);
}

TEST(RenderTri, BothNeighboursOfAJitteredEdgeShareOneDisplacedVertex) {
  StateFixture f;
  f.render.SetMicrovertexJitter(0.1);
  const nxView view = TopView();
  nxshadetest::ColourShader displacer;
  displacer.offset = {0, 0, 0.5};
  nxMaterial m;
  m.geometryDisplacer = &displacer;
  // Two triangles sharing the edge (1, 0, 0)-(0, 3, 0), listed in opposite directions.
  nxRenderTri left = FlatTri({0, 0, 0}, {1, 0, 0}, {0, 3, 0});
  nxRenderTri right = FlatTri({1, 0, 0}, {2, 3, 0}, {0, 3, 0});
  left.vertexIds[1] = right.vertexIds[0] = 5;
  left.vertexIds[2] = right.vertexIds[2] = 9;
  ASSERT_TRUE(left.SplitEdge(f.state, view, 1, 2, 0.0, 0.5, &m));
  const nxVector first = f.state.P;
  EXPECT_EQ(displacer.displaceCalls, 1);
  ASSERT_TRUE(right.SplitEdge(f.state, view, 2, 0, 0.0, 0.5, &m));
  EXPECT_EQ(f.state.P, first);
  EXPECT_EQ(displacer.displaceCalls, 1) << "the second split reads the cache";
  // The jitter moved the vertex off the midpoint, along the edge.
  EXPECT_NE(first, nxVector(0.5, 1.5, 0.5));
  EXPECT_NEAR(first.x * 3.0 + first.y, 3.0, 1e-12);

  // An entry for the same ids but other end positions is stale and recomputed.
  nxRenderTri moved = FlatTri({0, 0, 0}, {1, 0, 0}, {0, 6, 0});
  moved.vertexIds[1] = 5, moved.vertexIds[2] = 9;
  ASSERT_TRUE(moved.SplitEdge(f.state, view, 1, 2, 0.0, 0.5, &m));
  EXPECT_EQ(displacer.displaceCalls, 2);
}

// Workers number split vertices in the order they make them, so the same edge reaches a split
// with its ids either way round; its jittered vertex must not move by a rounding with them.
TEST(RenderTri, AJitteredSplitVertexIsTheSameWhicheverWayItsIdsRun) {
  const nxView view = TopView();
  const nxVector kEnds[][2] = {{{0, 0, 0}, {1, 0, 0}},       {{0.3, 0.1, 0}, {2.7, 1.9, 0}},
                               {{-1, 2, 0}, {3, -0.5, 0}},   {{0.125, 5, 0}, {7, 0.375, 0}},
                               {{10, 10, 0}, {10.5, 13, 0}}, {{-4, -4, 0}, {-3.3, 1.1, 0}},
                               {{2, 2, 0}, {2.2, 9.7, 0}},   {{6, 1, 0}, {0.7, 0.3, 0}}};
  for (const auto& e : kEnds) {
    SCOPED_TRACE(testing::Message() << e[0].x << "," << e[0].y << " - " << e[1].x << "," << e[1].y);
    nxVector split[2];
    for (int order = 0; order < 2; ++order) {
      StateFixture f;
      f.render.SetMicrovertexJitter(0.1);
      nxRenderTri t = FlatTri(e[0], e[1], {-20, 30, 0});
      t.vertexIds[0] = order == 0 ? 4 : 6;
      t.vertexIds[1] = order == 0 ? 6 : 4;
      ASSERT_TRUE(t.SplitEdge(f.state, view, 0, 1, 0.0, 0.5, nullptr));
      split[order] = f.Cache().splitVertex.position;
    }
    EXPECT_EQ(split[0].x, split[1].x);
    EXPECT_EQ(split[0].y, split[1].y);
  }
}

// Where two materials meet along an edge, each side's split vertex is displaced by its own
// material, also when the id record of the edge is still current.
TEST(RenderTri, AnEdgeRecordServesOnlyTheMaterialThatDisplacedIt) {
  StateFixture f;
  const nxView view = TopView();
  nxshadetest::ColourShader up, down;
  up.offset = {0, 0, 0.5};
  down.offset = {0, 0, -0.25};
  nxMaterial rock, sand;
  rock.geometryDisplacer = &up;
  sand.geometryDisplacer = &down;
  nxRenderTri left = FlatTri({0, 0, 0}, {1, 0, 0}, {0, 3, 0});
  nxRenderTri right = FlatTri({1, 0, 0}, {2, 3, 0}, {0, 3, 0});
  left.vertexIds[1] = right.vertexIds[0] = 5;
  left.vertexIds[2] = right.vertexIds[2] = 9;
  ASSERT_TRUE(left.SplitEdge(f.state, view, 1, 2, 0.0, 0.5, &rock));
  EXPECT_EQ(f.state.P, nxVector(0.5, 1.5, 0.5));
  ASSERT_TRUE(right.SplitEdge(f.state, view, 2, 0, 0.0, 0.5, &sand));
  EXPECT_EQ(f.state.P, nxVector(0.5, 1.5, -0.25));
  EXPECT_EQ(down.displaceCalls, 1);
  // The record now holds the second material's vertex: the first is displaced again, and the
  // split after that reads it back.
  ASSERT_TRUE(left.SplitEdge(f.state, view, 1, 2, 0.0, 0.5, &rock));
  EXPECT_EQ(f.state.P, nxVector(0.5, 1.5, 0.5));
  EXPECT_EQ(up.displaceCalls, 2);
  ASSERT_TRUE(left.SplitEdge(f.state, view, 1, 2, 0.0, 0.5, &rock));
  EXPECT_EQ(f.state.P, nxVector(0.5, 1.5, 0.5));
  EXPECT_EQ(up.displaceCalls, 2);
}

TEST(RenderTri, AnEdgeSplitAgainUnderOtherIdsReusesItsDisplacedVertexWhenTheInputsMatch) {
  StateFixture f;
  const nxView view = TopView();
  nxshadetest::ColourShader displacer;
  displacer.offset = {0, 0, 0.5};
  nxMaterial m, other;
  m.geometryDisplacer = other.geometryDisplacer = &displacer;
  nxRenderTri t = FlatTri({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  t.vertexIds[0] = 1, t.vertexIds[1] = 2;
  ASSERT_TRUE(t.SplitEdge(f.state, view, 0, 1, 0.0, 0.5, &m));
  const nxVector first = f.state.P;
  EXPECT_EQ(displacer.displaceCalls, 1);

  // The ids came round to other vertices: the id record misses, the displaced one does not.
  nxRenderTri again = t;
  again.vertexIds[0] = 7, again.vertexIds[1] = 8;
  ASSERT_TRUE(again.SplitEdge(f.state, view, 0, 1, 0.0, 0.5, &m));
  EXPECT_EQ(displacer.displaceCalls, 1);
  EXPECT_EQ(f.state.P, first);
  EXPECT_EQ(f.state.Pg, nxVector(2, 0, 0));
  EXPECT_TRUE(f.Cache().records[7][8].valid) << "the id record is filled as after a displacement";

  // Another material, or another normal to displace along, is displaced again.
  again.vertexIds[0] = 11, again.vertexIds[1] = 12;
  ASSERT_TRUE(again.SplitEdge(f.state, view, 0, 1, 0.0, 0.5, &other));
  EXPECT_EQ(displacer.displaceCalls, 2);
  again.vertexIds[0] = 13, again.vertexIds[1] = 14;
  again.smoothNormals[1] = {0, 1, 0};
  ASSERT_TRUE(again.SplitEdge(f.state, view, 0, 1, 0.0, 0.5, &other));
  EXPECT_EQ(displacer.displaceCalls, 3);
}

// The workers' tables of displaced vertices share one size; each keeps the floor, and a
// table's slot index stays inside its own size.
TEST(RenderTri, DisplacedVertexTablesShareOneSizeAcrossTheWorkers) {
  const struct {
    int workers, bits;
  } cases[] = {{0, 15}, {1, 15}, {2, 14}, {3, 13}, {4, 13}, {8, 12}, {64, 12}};
  for (const auto& c : cases)
    EXPECT_EQ(nxEdgeVertexCache::DisplacedBitsFor(c.workers), c.bits) << c.workers << " workers";
  for (int bits : {nxEdgeVertexCache::kDisplacedBits, 15}) {
    nxEdgeVertexCache cache(bits);
    ASSERT_EQ(cache.displaced.size(), size_t{1} << bits);
    for (double x : {-1e300, -3.5, 0.0, 1e-300, 7.25, 1e300}) {
      const nxEdgeVertexCache::Displaced* slot = &cache.DisplacedSlot({x, -x, 2 * x});
      EXPECT_GE(slot, cache.displaced.data());
      EXPECT_LT(slot, cache.displaced.data() + cache.displaced.size());
    }
  }
}

TEST(RenderTri, SplitVerticesOnCornersOrTheirScreenPositionsAreRefused) {
  StateFixture f;
  const nxView view = TopView();
  // Displacement moving the midpoint of edge 0-1 exactly onto corner 2.
  nxshadetest::ColourShader displacer;
  displacer.offset = {-1, 2, 0};
  nxMaterial m;
  m.geometryDisplacer = &displacer;
  nxRenderTri t = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  t.vertexIds[1] = 1;
  EXPECT_FALSE(t.SplitEdge(f.state, view, 0, 1, 0.0, 0.5, &m));
  // Nothing was cached for a refused vertex.
  EXPECT_FALSE(f.Cache().records[0][1].valid);

  // A projection equal to a corner's screen position.
  nxRenderTri u = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  u.vertexIds[1] = 2;
  nxVector v, s;
  const nxVector mid(1, 0, 0);
  view.WPos2SPos(&mid, &v, &s, 1);
  ASSERT_GT(s.z, 0.0);
  u.screenPositions[2] = s;
  EXPECT_FALSE(u.SplitEdge(f.state, view, 0, 1, 0.0, 0.5, nullptr));
}

TEST(RenderTri, SetVertexFromStateReplacesOneCornerAndHalvesTheEdge) {
  StateFixture f;
  nxRenderTri parent = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  parent.edgeValues[0] = 8.0;
  f.Cache().splitVertex.position = {1, 0, 0.25};
  f.state.Pg = {1, 0, 0};
  f.state.Cemit_surf = {0.5f, 0.25f, 0.125f};
  f.state.Ao_cloud = {1, 2, 3};
  nxRenderTri child;
  const double weight = 0.25;
  ASSERT_TRUE(nxRenderTri::SetVertexFromState(parent, child, f.state, 1, 17, 0, &weight, true));
  EXPECT_EQ(child.positions[1], nxVector(1, 0, 0.25));
  EXPECT_EQ(child.undisplacedPositions[1], nxVector(1, 0, 0));
  EXPECT_EQ(child.positions[2], parent.positions[2]);
  EXPECT_EQ(child.vertexIds[1], 17);
  EXPECT_EQ(child.edgeValues[0], 4.0);
  EXPECT_EQ(child.edgeValues[1], -1.0);
  ASSERT_NE(child.blendTarget, nullptr);
  EXPECT_EQ(child.blendTarget->values[0], 0.5f);
  EXPECT_EQ(child.blendTarget->values[2], 0.125f);
  EXPECT_EQ(child.blendTarget->values[53], 3.0f);
  EXPECT_EQ(child.morphWeights[2], 0.75f);
  ASSERT_TRUE(nxRenderTri::SetVertexFromState(parent, child, f.state, 1, 17, 0, &weight, false));
  EXPECT_EQ(child.morphWeights[0], 0.0f);
  EXPECT_EQ(child.blendTarget, nullptr);  // a child that does not morph holds no results
  // A new corner on the line through the other two makes a degenerate child.
  f.state.Pg = {4, 0, 0};
  nxRenderTri flat = FlatTri({0, 0, 0}, {2, 0, 0}, {3, 0, 0});
  EXPECT_FALSE(nxRenderTri::SetVertexFromState(flat, child, f.state, 2, 1, 0, nullptr, false));
}

TEST(RenderTri, SubdivideSplitsOnlyWhatTheViewAsksFor) {
  StateFixture f;
  const nxView view = TopView();
  nxCachedTri* out[2] = {nullptr, nullptr};

  // Far away and tiny: no split.
  nxRenderTri small = FlatTri({0, 0, 100}, {0.001, 0, 100}, {0, 0.001, 100});
  nxTriSplitNode* smallNode = f.CachedNode(small);
  ASSERT_NE(smallNode, nullptr);
  EXPECT_EQ(small.Subdivide(out, smallNode, f.state, view), 0);
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(smallNode->children[0], nullptr);

  // Large compared with its distance: split its longest edge (1-2 here).
  nxRenderTri big = FlatTri({-4, -3, 1}, {4, -3, 1}, {-4, 3, 1});
  big.vertexIds[0] = 3, big.vertexIds[1] = 4, big.vertexIds[2] = 5;
  nxTriSplitNode* node = f.CachedNode(big);
  ASSERT_NE(node, nullptr);
  const int64_t splits = f.Cache().splits;
  ASSERT_EQ(big.Subdivide(out, node, f.state, view), 1);
  EXPECT_EQ(f.Cache().splits, splits + 1);
  ASSERT_NE(node->children[0], nullptr);
  ASSERT_NE(node->children[1], nullptr);
  ASSERT_EQ(out[0], node->children[0]->tri);
  ASSERT_EQ(out[1], node->children[1]->tri);
  nxRenderTri children[2];
  f.Children(*node, children);
  // Both children hold the new vertex, the first in place of the second end.
  const nxVector mid = f.Cache().splitVertex.position;
  int replaced0 = -1, replaced1 = -1;
  for (int c = 0; c < 3; ++c) {
    if (children[0].positions[c] == mid) replaced0 = c;
    if (children[1].positions[c] == mid) replaced1 = c;
  }
  ASSERT_GE(replaced0, 0);
  ASSERT_GE(replaced1, 0);
  EXPECT_NE(replaced0, replaced1);
  EXPECT_EQ(children[0].vertexIds[replaced0], children[1].vertexIds[replaced1]);
  EXPECT_EQ(node->children[0]->corners[replaced0], mid);
  // One record for the split vertex, shared by both children; the corners they kept are their
  // parent's records.
  EXPECT_EQ(out[0]->corners[replaced0], out[1]->corners[replaced1]);
  for (int k = 0; k < 2; ++k)
    for (int c = 0; c < 3; ++c)
      if (c != (k == 0 ? replaced0 : replaced1)) {
        EXPECT_EQ(out[k]->corners[c], node->tri->corners[c]) << k << c;
      }
  // Split at its middle; the first child took the second end b, the second the first end a,
  // and both halved the value of edge a (the view wrote the edge lengths into the parent).
  EXPECT_EQ(mid, nxVector(0, 0, 1));
  const int b = replaced0, a = replaced1;
  for (const nxRenderTri& child : children) {
    EXPECT_EQ(child.edgeValues[a], big.edgeValues[a] * 0.5);
    EXPECT_EQ(child.edgeValues[b], big.edgeValues[b]);
  }
  EXPECT_GT(big.edgeValues[a], 0.0);

  // Without a subdivision cache both slots stay empty.
  nxTriSplitNode* const again = f.CachedNode(big);
  f.state.context->subdivCache.reset();
  nxTriSplitNode lone;
  lone.tri = nullptr;
  nxRenderTri big2 = FlatTri({-4, -3, 1}, {4, -3, 1}, {-4, 3, 1});
  out[0] = out[1] = again ? again->tri : nullptr;
  EXPECT_EQ(big2.Subdivide(out, &lone, f.state, view), 1);
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(out[1], nullptr);
}

// A split vertex whose projection lands on a corner's screen position still splits the
// triangle in two (the children differ from it in space); only a displaced vertex on an
// undisplaced corner yields no child.
TEST(RenderTri, SubdivideRefusesOnlyAVertexOnAnUndisplacedCorner) {
  struct Case {
    const char* name;
    nxVector offset;  // moves the midpoint (0, 0, 1) of edge 1-2
    int result;
  };
  int ids = 10;
  for (const Case& c :
       {Case{"onto the displaced corner 0", {0, 0, 1}, 1},
        Case{"onto the undisplaced corner 1", {4, -3, 0}, 0}, Case{"elsewhere", {0, 0, 0.5}, 1}}) {
    SCOPED_TRACE(c.name);
    ids += 3;  // edges of their own in the thread's edge cache
    StateFixture f;
    const nxView view = TopView();
    nxshadetest::ColourShader displacer;
    displacer.offset = c.offset;
    nxMaterial m;
    m.geometryDisplacer = &displacer;
    nxRenderTri tri = FlatTri({-4, -3, 1}, {4, -3, 1}, {-4, 3, 1});
    tri.material = StoreMaterial(m);
    tri.positions[0] = {0, 0, 2};  // displaced corner 0
    tri.vertexIds[0] = ids, tri.vertexIds[1] = ids + 1, tri.vertexIds[2] = ids + 2;
    nxTriSplitNode* node = f.CachedNode(tri);
    ASSERT_NE(node, nullptr);
    nxCachedTri* out[2] = {nullptr, nullptr};
    EXPECT_EQ(tri.Subdivide(out, node, f.state, view), c.result);
    if (c.result == 0) {
      EXPECT_EQ(out[0], nullptr);
      EXPECT_EQ(out[1], nullptr);
      continue;
    }
    EXPECT_EQ(f.Cache().splitVertex.position, nxVector(0, 0, 1) + c.offset);
    ASSERT_NE(out[0], nullptr);
    ASSERT_NE(out[1], nullptr);
    nxRenderTri children[2];
    f.Children(*node, children);
    // The first child took the second end of edge 1-2 (corner 2), the second its first end.
    EXPECT_EQ(children[0].positions[2], nxVector(0, 0, 1) + c.offset);
    EXPECT_EQ(children[1].positions[1], nxVector(0, 0, 1) + c.offset);
  }
}

// A child that comes out degenerate is dropped, and the node and triangle the subdivision cache
// gave for it go back to the cache: the sibling takes them.
TEST(RenderTri, ADegenerateChildGivesItsCacheNodeAndTriangleBack) {
  StateFixture f;
  nxSubdivCache& cache = f.SubdivCache();
  nxTri source{};
  nxRenderTri tri = FlatTri({0, 0, 1}, {2, 0, 1}, {0, 2, 1});
  tri.source = &source;
  nxTriSplitNode* root = f.CachedNode(tri);
  ASSERT_NE(root, nullptr);
  // The new vertex on the line through corners 0 and 2: the first child, which replaces corner
  // 1, has its three undisplaced corners on one line.
  f.state.Pg = {0, 1, 1};
  f.Cache().splitVertex.position = {0, 1, 1};
  nxCachedTri* out[2] = {nullptr, nullptr};
  tri.MakeSplitChildren(root, f.state, 0, 1, 7, out);
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(root->children[0], nullptr);
  ASSERT_NE(out[1], nullptr);
  ASSERT_NE(root->children[1], nullptr);
  EXPECT_EQ(root->children[1]->tri, out[1]);
  EXPECT_EQ(root->children[1], root + 1) << "the second child took the slot given back";
  EXPECT_EQ(cache.Used(), 2);
  // Two nodes and triangles, the root's three records and the split vertex's one.
  const int64_t bytes = 2 * static_cast<int64_t>(sizeof(nxTriSplitNode) + sizeof(nxCachedTri)) +
                        4 * static_cast<int64_t>(sizeof(nxCachedVertex));
  EXPECT_EQ(cache.Footprint(), bytes / nxSubdivCache::kBytesPerSlot);
  EXPECT_EQ(out[1]->corners[0]->position, nxVector(0, 1, 1));
  EXPECT_EQ(out[1]->source, &source);
}

TEST(RenderTri, DisplaceVerticesMovesEveryCornerThroughTheMaterial) {
  StateFixture f;
  nxshadetest::ColourShader displacer;
  displacer.offset = {0, 0, 1};
  nxMaterial m;
  m.geometryDisplacer = &displacer;
  nxRenderTri t = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  t.material = StoreMaterial(m);
  EXPECT_DOUBLE_EQ(t.DisplaceVertices(f.state), 16.0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.positions[i].z, 1.0);
    EXPECT_EQ(t.positionCopies[i], t.positions[i]);
    EXPECT_EQ(t.undisplacedPositions[i].z, 0.0);
  }
  EXPECT_EQ(t.faceNormal, nxVector(0, 0, -1));

  // With a render target the displaced corners are projected with its main view.
  nxRenderTarget target;
  target.ownView = TopView();
  f.state.context->target = &target;
  nxRenderTri u = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  u.material = t.material;
  u.DisplaceVertices(f.state);
  f.state.context->target = nullptr;
  for (int i = 0; i < 3; ++i) {
    nxVector v, screen;
    target.ownView.WPos2SPos(&u.positions[i], &v, &screen, 1);
    EXPECT_EQ(u.viewPositions[i], v);
    EXPECT_EQ(u.screenPositions[i], screen);
    EXPECT_GT(screen.z, 0.0);
  }
}

struct ShadeCase {
  const char* name;
  nxFCol opacity;
  int atmosCalls;
  nxFCol finalOpacity;
};

TEST(RenderTri, AtmosphereRunsFromHalfOpacityAndForcesWhite) {
  const ShadeCase kCases[] = {
      {"0.4 skips the atmosphere", {0.4f, 0.2f, 0.1f}, 0, {0.4f, 0.2f, 0.1f}},
      {"0.5 runs it", {0.5f, 0.0f, 0.0f}, 1, {1, 1, 1}},
      {"negative counts by magnitude", {0.0f, -0.6f, 0.0f}, 1, {1, 1, 1}},
  };
  for (const ShadeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    OpacityShader surface(c.opacity);
    CountingAtmos atmos;
    nxMaterial m;
    m.surfaceShader = &surface;
    m.atmosShader = &atmos;
    nxRenderTri t = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    t.material = StoreMaterial(m);
    f.state.Eye = {0.5, 0.5, -10};
    t.SetupStateAndShade(f.state, true, nullptr);
    EXPECT_EQ(surface.calls, 1);
    EXPECT_EQ(atmos.calls, c.atmosCalls);
    EXPECT_EQ(f.state.Oo_surf.r, c.finalOpacity.r);
    EXPECT_EQ(f.state.Oo_surf.g, c.finalOpacity.g);
    EXPECT_EQ(f.state.Ao_surf.r, 1.0f);
  }
}

TEST(RenderTri, SetupStateAndShadeWithoutMaterialSetsUpOnly) {
  StateFixture f;
  nxRenderTri t = FlatTri({0, 0, 0}, {3, 0, 0}, {0, 3, 0});
  t.undisplacedPositions[0] = {0, 0, -3};
  f.state.Eye = {1, 1, -10};
  f.state.Ao_surf = nxFCol(0.25f, 0.25f, 0.25f);
  t.SetupStateAndShade(f.state, false, nullptr);
  EXPECT_EQ(f.state.P, nxVector(1, 1, 0));
  EXPECT_EQ(f.state.Pg, nxVector(1, 1, -1));
  EXPECT_EQ(f.state.Ph, f.state.Pg);
  EXPECT_EQ(f.state.triCorners[0][1], t.positions[1]);
  EXPECT_EQ(f.state.Ao_surf.r, 0.25f) << "nothing shaded";
  EXPECT_NEAR(f.state.N.Length(), 1.0, 1e-12);
}

TEST(RenderTri, ScenesOverrideSurfaceShaderReplacesTheMaterial) {
  StateFixture f;
  OpacityShader surface({1, 1, 1});
  OpacityShader override({0.1f, 0.1f, 0.1f});
  nxMaterial m;
  m.surfaceShader = &surface;
  nxScene scene;
  scene.Init();
  scene.AssignOverrideSurfaceShader(&override);
  f.render.SetScene(&scene);
  nxRenderTri t = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  t.material = StoreMaterial(m);
  t.SetupStateAndShade(f.state, true, nullptr);
  EXPECT_EQ(surface.calls, 0);
  EXPECT_EQ(override.calls, 1);
  f.render.SetScene(nullptr);
}

TEST(RenderTri, NormalIsBentTowardsTheEyeAtGrazingView) {
  StateFixture f;
  nxRenderTri t = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  // The smooth normals lean away from an eye that sees the face almost edge on.
  for (nxVector& n : t.smoothNormals) n = nxVector(2, 0, 1);
  f.state.Eye = {-100, 0.5, -1};
  t.SetupStateAndShade(f.state, false, nullptr);
  const nxVector D = (f.state.P - f.state.Eye).Normalized();
  EXPECT_LT(f.state.N.Dot(D), 0.0) << "bent to face the eye";
  EXPECT_NEAR(f.state.N.Length(), 1.0, 1e-12);
  EXPECT_LE((f.state.P - f.state.Eye).Dot(f.state.surface.facingN), 0.0);
}

// Along a ray that meets the face at cosine c from the side of its normal, a hit is kept from
// 1 - c footprints on.
TEST(RenderTri, SelfHitsAlongTheNormalAreKeptFromOneMinusTheCosine) {
  nxRenderTri t = FlatTri({-5, -5, 0}, {5, -5, 0}, {-5, 5, 0});
  t.material = StoreMaterial(nxMaterial());
  const nxVector dir(std::sqrt(0.75), 0, 0.5);  // c = 0.5 against the face
  for (const auto& c : {std::make_pair(0.4, false), std::make_pair(0.6, true)}) {
    SCOPED_TRACE(c.first);
    // Start below the plane so that the hit lies c.first footprints along the ray.
    const double along = c.first * 1e-6;
    const nxVector from = nxVector(0, 0, 0) - dir * along;
    nxRay ray(from, from + dir * 2.0, 1);
    nxIntersection hit;
    EXPECT_EQ(t.IntersectRay(ray, 0, hit), c.second);
  }
}

// The jittered fraction of a split, from the end hashes and the render's jitter table:
// A is the end of the larger hash, x its weight, x += min(x, 1 - x) 2 (T[h(A) + h(B)] - 0.5) J.
TEST(RenderTri, AJitteredSplitMovesByTheTableEntryOfItsEndHashes) {
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  auto h = [&](const nxVector& p) {
    return bits((1.234f + float(p.x)) * 0.34255365f) ^ bits((1.76372f + float(p.y)) * 0.7843543f) ^
           bits((1.6436377f + float(p.z)) * 0.9235252f);
  };
  const nxView view = TopView();
  const nxVector kEnds[][2] = {{{0, 0, 0}, {1, 0, 0}},       {{0.3, 0.1, 0}, {2.7, 1.9, 0}},
                               {{-1, 2, 0}, {3, -0.5, 0}},   {{0.125, 5, 0}, {7, 0.375, 0}},
                               {{10, 10, 0}, {10.5, 13, 0}}, {{-4, -4, 0}, {-3.3, 1.1, 0}}};
  int firstIsA = 0;
  for (const auto& e : kEnds) {
    SCOPED_TRACE(testing::Message() << e[0].x << "," << e[0].y << " - " << e[1].x << "," << e[1].y);
    StateFixture f;
    f.render.SetMicrovertexJitter(0.1);
    nxRenderTri t = FlatTri(e[0], e[1], {-20, 30, 0});
    t.vertexIds[0] = 1, t.vertexIds[1] = 2;
    // The fraction 0.25 weighs the second argument, end 1.
    ASSERT_TRUE(t.SplitEdge(f.state, view, 0, 1, 0.0, 0.25, nullptr));
    const bool swap = h(e[0]) > h(e[1]);
    firstIsA += swap;
    const nxVector A = swap ? e[0] : e[1], B = swap ? e[1] : e[0];
    double x = swap ? 0.75 : 0.25;
    const float T = f.render.JitterTable()[(h(A) + h(B)) % 16384u];
    x += std::min(x, 1 - x) * 2 * (T - 0.5) * 0.1;
    const nxVector expected = B * (1 - x) + A * x;
    EXPECT_NEAR(f.state.P.x, expected.x, 1e-13);
    EXPECT_NEAR(f.state.P.y, expected.y, 1e-13);
  }
  // Both orders of the ends were met.
  EXPECT_GT(firstIsA, 0);
  EXPECT_LT(firstIsA, 6);
}

// The displacement filter blends a split vertex towards the flat midpoint of the displaced ends
// by 1 - f/m (0 above m, 1 below 0); from the second light depth only while the motion switch is
// off.
TEST(RenderTri, TheDisplacementFilterBlendsTheSplitTowardsTheFlatEdge) {
  const struct {
    double filter, measure;
    int lightDepth;
    bool motionSwitch;
    double z;  // of the split vertex, displaced by 1 from the flat edge at z = 0
  } kCases[] = {
      {0.0, 0.5, 1, false, 1.0},  {2.0, 0.5, 1, false, 0.25}, {2.0, 3.0, 1, false, 1.0},
      {2.0, -1.0, 1, false, 0.0}, {2.0, 0.5, 2, false, 0.25}, {2.0, 0.5, 2, true, 1.0},
      {2.0, 0.5, 1, true, 0.25},
  };
  const nxView view = TopView();
  nxshadetest::ColourShader displacer;
  displacer.offset = {0, 0, 1};
  nxMaterial m;
  m.geometryDisplacer = &displacer;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.filter << " " << c.measure << " " << c.lightDepth << " " << c.motionSwitch);
    StateFixture f;
    nxRender::SubdivValues subdiv = f.render.Subdiv();
    subdiv.displacementFilter = c.filter;
    subdiv.stabiliseRayDetailInMotion = c.motionSwitch;
    f.render.SetSubdiv(subdiv);
    f.state.LightDepth = c.lightDepth;
    nxRenderTri t = FlatTri({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
    t.vertexIds[0] = 1, t.vertexIds[1] = 2;
    ASSERT_TRUE(t.SplitEdge(f.state, view, 0, 1, c.measure, 0.5, &m));
    EXPECT_EQ(f.state.P, nxVector(2, 0, 1)) << "the state keeps the displaced vertex";
    EXPECT_DOUBLE_EQ(f.Cache().splitVertex.position.z, c.z);
    EXPECT_DOUBLE_EQ(f.Cache().splitVertex.position.x, 2.0);
  }
}

// The shading normal carries the smooth normal's deviation from Ng onto the face,
// normalise(Ni - Ng + n) with n the face normal as stored (Ng's winding), and the lighting keeps
// it facing the eye with the flip recorded.
TEST(RenderTri, TheShadingNormalIsTheSmoothDeviationOnTheFace) {
  for (const double eyeZ : {-10.0, 10.0}) {
    SCOPED_TRACE(eyeZ);
    StateFixture f;
    nxRenderTri t = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    ASSERT_EQ(t.faceNormal, nxVector(0, 0, -1));
    for (int i = 0; i < 3; ++i) {
      t.geometricNormals[i] = {0, 0, -1};
      t.smoothNormals[i] = {0.3, 0, -1};
    }
    f.state.Eye = {2.0 / 3.0, 2.0 / 3.0, eyeZ};
    t.SetupStateAndShade(f.state, false, nullptr);
    const nxVector unbent = nxVector(0.3, 0, -1).Normalized();
    EXPECT_NEAR((f.state.surface.facingNi - (eyeZ < 0 ? unbent : -unbent)).Length(), 0.0, 1e-15);
    EXPECT_EQ(f.state.surface.terminatorFix.backFace, eyeZ < 0 ? 0 : 1);
    if (eyeZ < 0) {
      EXPECT_NEAR((f.state.N - unbent).Length(), 0.0, 1e-15) << "facing: not bent";
    }
  }
}

// At grazing view the normal is bent by N - D (N.D + 1e-12): it ends a hair's breadth short of
// perpendicular to the view, in the plane of N and D.
TEST(RenderTri, AGrazingNormalIsBentJustPastPerpendicular) {
  StateFixture f;
  nxRenderTri t = FlatTri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  for (nxVector& n : t.geometricNormals) n = nxVector(0, 0, -1);
  for (nxVector& n : t.smoothNormals) n = nxVector(0.5, 0, -1);
  f.state.Eye = {-100, 2.0 / 3.0, -1};
  t.SetupStateAndShade(f.state, false, nullptr);
  const nxVector P(2.0 / 3.0, 2.0 / 3.0, 0);
  nxVector D = (P - f.state.Eye).Normalized();
  if (t.faceNormal.Dot(D) > 0.0) D = -D;
  const nxVector N0 = nxVector(0.5, 0, -1).Normalized();
  ASSERT_GT(N0.Dot(D), 0.0) << "the case must bend";
  const nxVector bent = (N0 - D * (N0.Dot(D) + 1e-12)).Normalized();
  EXPECT_NEAR((f.state.N - bent).Length(), 0.0, 1e-15);
  EXPECT_LT(f.state.N.Dot(D), 0.0);
  EXPECT_GT(f.state.N.Dot(D), -1e-11);
}

// The view's measure, less 1 and at most 1, is the split's filter measure: with the
// displacement filter at 4, a triangle that must split blends its vertex three quarters of the
// way back to the flat edge, whether the view finds it large against its distance (measure 1)
// or far beyond its level threshold (a measure above 1).
TEST(RenderTri, SubdivideFiltersItsSplitByTheMeasureCappedAtOne) {
  const nxVector kTris[][3] = {{{-4, -3, 1}, {4, -3, 1}, {-4, 3, 1}},
                               {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}}};
  for (const auto& corners : kTris) {
    SCOPED_TRACE(corners[1].x);
    StateFixture f;
    nxRender::SubdivValues subdiv = f.render.Subdiv();
    subdiv.displacementFilter = 4.0;
    f.render.SetSubdiv(subdiv);
    const nxView view = TopView();
    nxshadetest::ColourShader displacer;
    displacer.offset = {0, 0, 1};
    nxMaterial m;
    m.geometryDisplacer = &displacer;
    nxRenderTri tri = FlatTri(corners[0], corners[1], corners[2]);
    tri.material = StoreMaterial(m);
    tri.vertexIds[0] = 3, tri.vertexIds[1] = 4, tri.vertexIds[2] = 5;
    nxTriSplitNode* node = f.CachedNode(tri);
    ASSERT_NE(node, nullptr);
    nxCachedTri* out[2] = {nullptr, nullptr};
    ASSERT_EQ(tri.Subdivide(out, node, f.state, view), 1);
    EXPECT_EQ(f.state.P, nxVector(0, 0, 2));
    EXPECT_DOUBLE_EQ(f.Cache().splitVertex.position.z, 1.25);  // 2 + (1 - 2) (1 - 1/4)
  }
}

// Every shading input of the centroid is the mean of its corners' values of that field.
TEST(RenderTri, TheShadingPointTakesTheMeanOfEachCornerField) {
  StateFixture f;
  nxRenderTri t = FlatTri({0, 0, 0}, {3, 0, 0}, {0, 3, 0});
  for (int i = 0; i < 3; ++i) {
    const double k = i + 1;
    t.undisplacedPositions[i] = t.positions[i] + nxVector(0, 0, k);
    t.texPositions[i] = {10 * k, 0, 0};
    t.displacedTexPositions[i] = {0, 10 * k, 0};
    t.geometricNormals[i] = {0, 0, -k};
    t.smoothNormals[i] = {0.1 * k, 0, -k};
    t.texNormals[i] = {0, 0.1 * k, 1};
  }
  nxGeomGroup group;
  t.group = &group;
  f.state.Eye = {1, 1, -10};
  f.state.doCd = f.state.doCe = f.state.doCs = f.state.doCo = f.state.doOo = f.state.doAo = 0;
  t.SetupStateAndShade(f.state, true, nullptr);
  EXPECT_EQ(f.state.Pg, nxVector(1, 1, 2));
  EXPECT_EQ(f.state.Pt, nxVector(20, 0, 0));
  EXPECT_EQ(f.state.Ptg, nxVector(0, 20, 0));
  EXPECT_EQ(f.state.Ng, nxVector(0, 0, -2));
  EXPECT_NEAR((f.state.Ni - nxVector(0.2, 0, -2)).Length(), 0.0, 1e-15);
  EXPECT_NEAR((f.state.Nt - nxVector(0, 0.2, 1)).Length(), 0.0, 1e-15);
  EXPECT_EQ(f.state.geomGroup, &group);
  // A reset asks for all six outputs.
  EXPECT_TRUE(f.state.doCd && f.state.doCe && f.state.doCs && f.state.doCo && f.state.doOo &&
              f.state.doAo);
}

// A split vertex displaced afresh starts from the ends' values weighted alike: P, Pg and Ph from
// the undisplaced positions, Pt and Ptg from Ptg, Ng from Ng, and N, Ni and Nt from Ni.
TEST(RenderTri, ASplitVertexInterpolatesEachFieldFromItsOwnCornerValues) {
  StateFixture f;
  const nxView view = TopView();
  nxRenderTri t = FlatTri({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  t.vertexIds[0] = 1, t.vertexIds[1] = 2;
  t.displacedTexPositions[0] = {0, 0, 0}, t.displacedTexPositions[1] = {8, 0, 0};
  t.texPositions[0] = t.texPositions[1] = {-5, -5, -5};
  t.geometricNormals[0] = {0, 0, 1}, t.geometricNormals[1] = {0, 4, 1};
  t.smoothNormals[0] = {0, 0, 1}, t.smoothNormals[1] = {4, 0, 1};
  t.texNormals[0] = t.texNormals[1] = {-1, -1, -1};
  ASSERT_TRUE(t.SplitEdge(f.state, view, 0, 1, 0.0, 0.25, nullptr));
  EXPECT_EQ(f.state.P, nxVector(1, 0, 0));
  EXPECT_EQ(f.state.Ph, nxVector(1, 0, 0));
  EXPECT_EQ(f.state.Pt, nxVector(2, 0, 0));
  EXPECT_EQ(f.state.Ptg, nxVector(2, 0, 0));
  EXPECT_EQ(f.state.Ng, nxVector(0, 1, 1));
  for (const nxVector& n : {f.state.N, f.state.Ni, f.state.Nt}) EXPECT_EQ(n, nxVector(1, 0, 1));
}

TEST(BusyFlag, OneClaimAtATimeUntilCleared) {
  nxBusyFlag flag;
  EXPECT_TRUE(flag.TrySet());
  EXPECT_FALSE(flag.TrySet());
  bool other = true;
  std::thread([&] { other = flag.TrySet(); }).join();
  EXPECT_FALSE(other);
  flag.Clear();
  EXPECT_TRUE(flag.TrySet());
}

}  // namespace
