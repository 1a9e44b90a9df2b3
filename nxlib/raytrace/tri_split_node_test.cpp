// Tests of render-time subdivision: split-node bounds, root set-up and both traversal modes.
#include "nxlib/raytrace/tri_split_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/tri_normal.h"
#include "nxlib/raytrace/cached_tri.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/split_patterns.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"

namespace {

nxPoint Point(const nxVector& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

int32_t StoreMaterial(const nxMaterial& m) {
  return static_cast<int32_t>(
      nxGetPrivateGlobals().AddPersistentMaterial(nxPersistentMaterial(m, -1)));
}

// A camera at z = -10 looking along +z at the origin.
nxView FrontView() {
  nxView view;
  view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false, kProjectionPerspective);
  return view;
}

// A render state with a subdivision cache of its own, and a flat quad in the plane z = 0
// facing the camera, large on screen, so that its triangles keep splitting down to pixels.
struct SplitFixture : testing::Test {
  nxScene scene;
  nxRenderStateSetup setup;
  nxView view = FrontView();
  std::unique_ptr<nxRenderState> state;

  void SetUp() override {
    ASSERT_TRUE(scene.Init());
    const uint32_t i = scene.AddPoint(Point({-2, -2, 0}));
    scene.AddPoint(Point({2, -2, 0}));
    scene.AddPoint(Point({2, 2, 0}));
    scene.AddPoint(Point({-2, 2, 0}));
    nxTri a = {}, b = {};
    a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
    b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
    a.lastRayStamp = b.lastRayStamp = -1;
    scene.AddTri(a);
    scene.AddTri(b);
    setup.scene = &scene;
    setup.view = &view;
    setup.subdivCacheMiB = 64;
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    state->context->CreateSubdivCache(nullptr, *state);
    ASSERT_NE(state->context->subdivCache, nullptr);
    // These tests read the triangles of split nodes, which a worker's cache gives up.
    Cache().SetReleasesSplitTriangles(false);
    if (!state->context->edgeVertexCache) state->context->CreateEdgeVertexCache();
  }
  nxSubdivCache& Cache() { return *state->context->subdivCache; }
  nxSubdivCacheClient& Client() { return *state->context->subdivCacheClient; }
  nxTriSplitNode* Root(uint32_t tri) {
    return nxCreateRootSplitNode(Cache(), scene, scene.GetPTri(tri), nullptr, *state);
  }
  bool Immediate(nxTriSplitNode* node, nxRay& ray, nxIntersection& hit) {
    return nxIntersectTriSplitNode(node, ray, 2, hit, *state, &view, setup, false, &Client(), -1);
  }
};

// Every node below root, depth first.
void Walk(nxTriSplitNode* node, const std::function<void(nxTriSplitNode&)>& visit) {
  if (!node) return;
  visit(*node);
  Walk(node->children[0], visit);
  Walk(node->children[1], visit);
}

// A node owning a flat triangle with the given corners, each a record of its own whose id no
// other loose node's corner has.
struct LooseNode {
  nxCachedVertex records[3];
  nxCachedTri tri;
  nxTriSplitNode node;
  LooseNode(const nxVector& a, const nxVector& b, const nxVector& c) {
    static int32_t nextId = 1;
    const nxVector p[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      records[i].position = records[i].undisplacedPosition = records[i].positionCopy = p[i];
      records[i].id = nextId++;
      tri.corners[i] = &records[i];
      node.corners[i] = p[i];
    }
    tri.faceNormal = nxTriNormal(p[0], p[1], p[2]);
    node.tri = &tri;
    node.centroid = node.Centroid();  // as Setup keeps it
  }
  LooseNode(const LooseNode&) = delete;
  LooseNode& operator=(const LooseNode&) = delete;
};

// Whether the hit names tri unpacked: its corners' positions and ids.
bool HitIs(const nxIntersection& hit, const nxCachedTri& tri) {
  if (!hit.renderTri) return false;
  for (int i = 0; i < 3; ++i)
    if (!(hit.renderTri->positions[i] == tri.corners[i]->position) ||
        hit.renderTri->vertexIds[i] != tri.corners[i]->id)
      return false;
  return true;
}

TEST_F(SplitFixture, RootIsTheSceneTriangleInWorldSpaceWithAToleranceMargin) {
  nxTriSplitNode* root = Root(1);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Cache().Find(scene.GetPTri(1)), root);
  EXPECT_EQ(root->tri->source, scene.GetPTri(1));
  EXPECT_EQ(root->tri->material, -1);
  EXPECT_EQ(root->corners[1], nxVector(2, -2, 0));
  EXPECT_DOUBLE_EQ(root->longestEdge, std::sqrt(32.0));
  // No material: the default tolerance 1.0.
  EXPECT_DOUBLE_EQ(root->radius, root->longestEdge);
  // The quad's Ng faces the camera.
  EXPECT_EQ(root->tri->corners[2]->geometricNormal, nxVector(0, 0, -1));
  EXPECT_EQ(root->tri->corners[0]->smoothNormal, nxVector(0, 0, -1));
  EXPECT_EQ(root->tri->faceNormal, nxVector(0, 0, -1));
  EXPECT_EQ(root->tri->corners[2]->texPosition, nxVector(2, 2, 0));
}

TEST(TriSplitNode, SetupBoundFollowsTheMaterialsTolerance) {
  struct Case {
    float tolerance;
    double factor;
  };
  nxRenderState state(nullptr, nullptr);
  for (const Case& c : {Case{0.25f, 0.667}, Case{0.667f, 0.667}, Case{2.0f, 2.0}}) {
    SCOPED_TRACE(c.tolerance);
    nxMaterial m;
    m.displacementTolerance = c.tolerance;
    LooseNode n({0, 0, 0}, {3, 0, 0}, {0, 4, 0});
    n.tri.material = StoreMaterial(m);
    n.node.Setup(state);
    EXPECT_DOUBLE_EQ(n.node.longestEdge, 5.0);
    EXPECT_NEAR(n.node.radius, 5.0 * c.factor, 1e-6);
    EXPECT_EQ(n.tri.faceNormal, nxVector(0, 0, -1));
  }
}

TEST(TriSplitNode, BoundsShrinkFromTheChildrenAndOnlyShrink) {
  LooseNode parent({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  LooseNode a({0, 0, 0}, {2, 0, 0}, {0, 4, 0});
  LooseNode b({2, 0, 0}, {4, 0, 0}, {0, 4, 0});
  parent.node.radius = 10.0;
  parent.node.children[0] = &a.node;
  parent.node.children[1] = &b.node;
  a.node.parent = b.node.parent = &parent.node;
  a.node.longestEdge = (a.node.corners[2] - a.node.corners[1]).Length();
  b.node.longestEdge = (b.node.corners[2] - b.node.corners[1]).Length();
  a.node.radius = b.node.radius = 100.0;  // not yet tight: no shrink
  parent.node.RecomputeBound();
  EXPECT_EQ(parent.node.radius, 10.0);
  EXPECT_FALSE(parent.node.boundFinal);

  // Both children become leaves: the parent's bound is their corners', and final.
  a.node.MakeLeaf();
  EXPECT_TRUE(a.node.leaf && a.node.boundFinal);
  EXPECT_DOUBLE_EQ(a.node.radius, 0.667 * a.node.longestEdge);
  EXPECT_FALSE(parent.node.boundFinal);
  b.node.MakeLeaf();
  const nxVector c = parent.node.Centroid();
  double expected = 0.0;
  for (const LooseNode* child : {&a, &b})
    for (const nxVector& p : child->node.corners) expected = std::max(expected, (p - c).Length());
  EXPECT_DOUBLE_EQ(parent.node.radius, expected);
  EXPECT_TRUE(parent.node.boundFinal);
  // A final node stays as it is.
  const double r = a.node.radius;
  a.node.longestEdge = 50.0;
  a.node.MakeLeaf();
  EXPECT_EQ(a.node.radius, r);
}

TEST_F(SplitFixture, NearestHitEqualsTheFlatIntersectionAndEveryEndNodeIsAFinalLeaf) {
  nxTriSplitNode* root = Root(1);
  ASSERT_NE(root, nullptr);
  nxRay ray({1.2, -0.7, -5}, {1.2, -0.7, 5}, 7);
  nxIntersection hit;
  ASSERT_TRUE(Immediate(root, ray, hit));
  EXPECT_NEAR(hit.pos.x, 1.2, 1e-9);
  EXPECT_NEAR(hit.pos.y, -0.7, 1e-9);
  EXPECT_NEAR(hit.pos.z, 0.0, 1e-9);
  ASSERT_NE(hit.renderTri, nullptr);
  EXPECT_FALSE(HitIs(hit, *root->tri));
  // The ray was shortened to the hit, id kept.
  EXPECT_NEAR(ray.End().z, 0.0, 1e-9);
  EXPECT_EQ(ray.id, 7u);

  // Required detail 0: refinement went as far as Subdivide allows, and every node it ended on
  // is a final leaf.
  int leaves = 0, splits = 0;
  Walk(root, [&](nxTriSplitNode& n) {
    if (n.children[0] || n.children[1]) {
      ++splits;
      EXPECT_TRUE(n.subdivisionTried);
      EXPECT_FALSE(n.leaf);
    } else if (n.subdivisionTried) {
      ++leaves;
      EXPECT_TRUE(n.leaf);
      EXPECT_TRUE(n.boundFinal);
    }
    EXPECT_GE(n.radius, 0.0);
  });
  EXPECT_GT(splits, 4);
  EXPECT_GT(leaves, 0);

  // A second ray through the refined tree finds the same surface.
  nxRay again({-0.3, -1.1, -5}, {-0.3, -1.1, 5}, 8);
  nxIntersection second;
  ASSERT_TRUE(Immediate(root, again, second));
  EXPECT_NEAR(second.pos.z, 0.0, 1e-9);
  // A ray outside the triangle misses.
  nxRay beside({-1.5, 1.5, -5}, {-1.5, 1.5, 5}, 9);
  nxIntersection none;
  EXPECT_FALSE(Immediate(root, beside, none));
  EXPECT_EQ(none.renderTri, nullptr);
}

// A hit is unpacked into the place its record names, which stays as it was through a flush of
// the cache and the hits of other records; a record that names none gets the thread's place.
TEST_F(SplitFixture, AHitsTriangleIsUnpackedIntoItsRecordsPlaceAndOutlivesAFlush) {
  nxRenderTriPlace place;
  nxIntersection hit;
  hit.hitTriStore = &place;
  nxRay ray({1.2, -0.7, -5}, {1.2, -0.7, 5}, 7);
  EXPECT_EQ(place.IfMade(), nullptr);
  ASSERT_TRUE(Immediate(Root(1), ray, hit));
  ASSERT_NE(place.IfMade(), nullptr);
  const nxRenderTri& store = *place.IfMade();
  ASSERT_EQ(hit.renderTri, &store);
  const nxRenderTri before = store;
  EXPECT_EQ(store.source, scene.GetPTri(1));

  Cache().Clear(true);
  Cache().Prepare();
  nxIntersection other;
  nxRay across({-1.2, 0.7, -5}, {-1.2, 0.7, 5}, 8);
  ASSERT_TRUE(Immediate(Root(2), across, other));
  EXPECT_EQ(other.renderTri, &nxHitTriStoreOf(other));
  EXPECT_EQ(other.renderTri->source, scene.GetPTri(2));
  EXPECT_EQ(hit.renderTri, &store);
  EXPECT_EQ(std::memcmp(store.positions, before.positions, 10 * sizeof store.positions), 0);
  EXPECT_EQ(store.source, scene.GetPTri(1));
  EXPECT_EQ(store.faceNormal, before.faceNormal);
}

// A tree made again from the patterns its first making left is the same tree: each node's
// triangle as it was, edge values too, which a replay takes from the pattern.
TEST_F(SplitFixture, ATreeReplayedFromItsPatternsIsTheTreeFirstMade) {
  const auto patterns = std::make_shared<nxSplitPatterns>();
  const auto refine = [&] {
    Cache().Clear(true);
    Cache().Prepare();
    Cache().SharePatterns(patterns);
    state->context->CreateEdgeVertexCache();
    nxTriSplitNode* root = Root(1);
    for (const nxVector& at : {nxVector(1.2, -0.7, 0), nxVector(0.4, -1.5, 0)}) {
      nxRay ray(at + nxVector(0, 0, -5), at + nxVector(0, 0, 5), 7);
      nxIntersection hit;
      EXPECT_TRUE(Immediate(root, ray, hit));
    }
    std::vector<std::vector<unsigned char>> tris;
    int replayed = 0;
    Walk(root, [&](nxTriSplitNode& n) {
      nxRenderTri t;
      n.tri->Unpack(t);
      std::vector<unsigned char> b(sizeof t.positions * 10 + sizeof t.edgeValues);
      std::memcpy(b.data(), t.positions, sizeof t.positions * 10);
      std::memcpy(b.data() + sizeof t.positions * 10, t.edgeValues, sizeof t.edgeValues);
      tris.push_back(std::move(b));
      replayed += n.pattern != 0 && patterns->At(n.pattern).Known() != nxSplitPatterns::kUnknown;
    });
    return std::make_pair(tris, replayed);
  };
  const auto first = refine();
  const auto again = refine();
  ASSERT_GT(first.first.size(), 4u);
  EXPECT_GT(again.second, 4) << "the second making replays";
  EXPECT_EQ(again.first, first.first);
}

// A worker's cache gives up the triangle of every node it split. A ray with a ray detail that
// stops at such a node gets the triangle back as it was, and meets the surface where it would
// have met it.
TEST_F(SplitFixture, ReleasedTrianglesOfSplitNodesComeBackAsTheyWere) {
  // What a hit reads of a triangle, and its corners' ids, as bytes.
  const auto bytes = [](const nxRenderTri& t) -> std::vector<unsigned char> {
    std::vector<unsigned char> b;
    const auto add = [&b](const void* p, size_t n) {
      const auto* c = static_cast<const unsigned char*>(p);
      b.insert(b.end(), c, c + n);
    };
    add(t.positions, 10 * sizeof(t.positions));  // the ten corner arrays, back to back
    add(t.vertexIds, sizeof(t.vertexIds));
    add(&t.faceNormal, sizeof(t.faceNormal));
    add(&t.material, sizeof(t.material));
    add(&t.group, sizeof(t.group));
    add(&t.source, sizeof(t.source));
    return b;
  };
  const auto cachedBytes = [&bytes](const nxCachedTri& t) {
    nxRenderTri unpacked;
    t.Unpack(unpacked);
    return bytes(unpacked);
  };
  // The same splits in a cache that keeps the triangles and in one that releases them.
  const auto refine = [&](bool release) {
    Cache().Clear(true);
    Cache().Prepare();
    Cache().SharePatterns(std::make_shared<nxSplitPatterns>());
    Cache().SetReleasesSplitTriangles(release);
    state->context->CreateEdgeVertexCache();
    nxTriSplitNode* root = Root(1);
    for (const nxVector& at : {nxVector(1.2, -0.7, 0), nxVector(0.4, -1.5, 0)}) {
      nxRay ray(at + nxVector(0, 0, -5), at + nxVector(0, 0, 5), 7);
      nxIntersection hit;
      EXPECT_TRUE(Immediate(root, ray, hit));
    }
    return root;
  };
  // A ray with a ray detail: it stops where the edges are under half its distance.
  const auto coarse = [&](nxTriSplitNode* root, nxIntersection& hit) {
    nxRay ray({1.1, -0.8, -1.5}, {1.1, -0.8, 5}, 9);
    return nxIntersectTriSplitNode(root, ray, 2, hit, *state, &view, setup, true, &Client(), -1);
  };

  const auto splitNodes = [](nxTriSplitNode* root) {
    int n = 0;
    Walk(root, [&n](nxTriSplitNode& node) { n += node.children[0] && node.children[1]; });
    return n;
  };
  nxTriSplitNode* root = refine(false);
  const int split = splitNodes(root);
  nxIntersection expected;
  ASSERT_TRUE(coarse(root, expected));
  ASSERT_NE(expected.renderTri, nullptr);
  const std::vector<unsigned char> expectedTri = bytes(*expected.renderTri);
  std::vector<std::vector<unsigned char>> kept;
  Walk(root, [&](nxTriSplitNode& n) {
    if (n.children[0] && n.children[1]) kept.push_back(cachedBytes(*n.tri));
  });

  root = refine(true);
  int released = 0, leaves = 0;
  Walk(root, [&](nxTriSplitNode& n) {
    if (!n.tri) ++released;
    if (!n.children[0] && !n.children[1]) {
      ++leaves;
      EXPECT_NE(n.tri, nullptr) << "a leaf keeps its triangle";
    }
  });
  ASSERT_GT(leaves, 4);
  ASSERT_EQ(released, split) << "every split node gave its triangle up";
  EXPECT_LT(Cache().Footprint(), Cache().Used());
  nxIntersection got;
  ASSERT_TRUE(coarse(root, got));
  ASSERT_NE(got.renderTri, nullptr);
  // Below the root, whose triangle was released too.
  EXPECT_FALSE(got.renderTri->positions[0] == root->corners[0] &&
               got.renderTri->positions[1] == root->corners[1] &&
               got.renderTri->positions[2] == root->corners[2]);
  EXPECT_EQ(got.t, expected.t);
  EXPECT_EQ(got.u, expected.u);
  EXPECT_EQ(got.v, expected.v);
  EXPECT_EQ(got.pos, expected.pos);
  EXPECT_EQ(bytes(*got.renderTri), expectedTri);

  // Every other one, made again, is what the cache that kept them holds.
  size_t k = 0;
  Walk(root, [&](nxTriSplitNode& n) {
    if (!n.children[0] || !n.children[1]) return;
    ASSERT_TRUE(nxRestoreSplitTriangle(n, Cache()));
    ASSERT_LT(k, kept.size());
    EXPECT_EQ(cachedBytes(*n.tri), kept[k]) << "split node " << k;
    ++k;
  });
  EXPECT_EQ(k, kept.size());
}

// A split made with the render's own view leaves its children that view's projection, which
// their own splits then take instead of projecting again: it must be what projecting gives. A
// view the states were not set up with, or one that projects points against each other, leaves
// the children to be projected again.
TEST_F(SplitFixture, ChildrenKeepTheProjectionOnlyOfTheSetupView) {
  struct Case {
    const char* name;
    bool setupView;
    nxProjectionMode mode;
    bool kept;
  };
  const Case kCases[] = {
      {"setup view, perspective", true, kProjectionPerspective, true},
      {"setup view, orthographic", true, kProjectionOrthographic, true},
      {"setup view, spherical", true, kProjectionSpherical, false},
      {"another view", false, kProjectionPerspective, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The view changes between cases, which no render does to its view: nothing is replayed.
    Cache().Clear(true);
    Cache().Prepare();
    Cache().SharePatterns(std::make_shared<nxSplitPatterns>());
    nxView other = FrontView();
    nxView& used = c.setupView ? view : other;
    used.projectionMode = c.mode;
    nxTriSplitNode* root = Root(1);
    ASSERT_NE(root, nullptr);
    nxRay ray({1.2, -0.7, -5}, {1.2, -0.7, 5}, 7);
    nxIntersection hit;
    nxIntersectTriSplitNode(root, ray, 2, hit, *state, &used, setup, false, &Client(), -1);
    int kept = 0, nodes = 0;
    Walk(root, [&](nxTriSplitNode& n) {
      ++nodes;
      if (!n.tri->splitProjection) return;
      ++kept;
      nxRenderTri t;
      n.tri->Unpack(t);
      nxVector v[3], sc[3];
      used.WPos2SPos(t.positions, v, sc, 3);
      // Bit for bit: what the skipped projection would have written.
      EXPECT_EQ(std::memcmp(v, t.viewPositions, sizeof v), 0);
      EXPECT_EQ(std::memcmp(sc, t.screenPositions, sizeof sc), 0);
    });
    EXPECT_FALSE(root->tri->splitProjection);
    ASSERT_GT(nodes, 4);
    EXPECT_EQ(kept, c.kept ? nodes - 1 : 0);
    view.projectionMode = kProjectionPerspective;
  }
}

TEST_F(SplitFixture, ARefusedSplitMakesAFinalLeafAndRecomputesTheParentsBound) {
  // A tiny triangle far away: the view wants no split.
  LooseNode parent({0, 0, 500}, {0.002, 0, 500}, {0, 0.002, 500});
  LooseNode a({0, 0, 500}, {0.001, 0, 500}, {0, 0.002, 500});
  LooseNode b({0.001, 0, 500}, {0.002, 0, 500}, {0, 0.002, 500});
  nxTriSplitNode* nodes[] = {&parent.node, &a.node, &b.node};
  for (nxTriSplitNode* n : nodes) {
    n->longestEdge = std::max({(n->corners[0] - n->corners[1]).Length(),
                               (n->corners[1] - n->corners[2]).Length(),
                               (n->corners[2] - n->corners[0]).Length()});
    n->radius = n->longestEdge;
  }
  parent.node.subdivisionTried = 1;
  parent.node.children[0] = &a.node;
  parent.node.children[1] = &b.node;
  a.node.parent = b.node.parent = &parent.node;
  b.node.MakeLeaf();
  const double before = parent.node.radius;

  nxRay ray({0.0004, 0.0004, 0}, {0.0004, 0.0004, 600}, 1);
  nxIntersection hit;
  EXPECT_TRUE(Immediate(&parent.node, ray, hit));
  EXPECT_TRUE(HitIs(hit, a.tri));
  EXPECT_TRUE(a.node.subdivisionTried);
  EXPECT_TRUE(a.node.leaf);
  EXPECT_DOUBLE_EQ(a.node.radius, 0.667 * a.node.longestEdge);
  EXPECT_TRUE(parent.node.boundFinal);
  EXPECT_LT(parent.node.radius, before);
}

TEST_F(SplitFixture, ANodeWithOneChildIsTraversedThroughThatChild) {
  LooseNode parent({0, 0, 1}, {4, 0, 1}, {0, 4, 1});
  LooseNode a({0, 0, 1}, {2, 0, 1}, {0, 4, 1});
  parent.node.longestEdge = 6, parent.node.radius = 6;
  parent.node.subdivisionTried = 1;
  parent.node.children[0] = &a.node;
  a.node.parent = &parent.node;
  a.node.longestEdge = 5, a.node.radius = 5;
  a.node.MakeLeaf();

  nxRay inA({0.5, 0.5, -5}, {0.5, 0.5, 5}, 1);
  nxIntersection hit;
  EXPECT_TRUE(Immediate(&parent.node, inA, hit));
  EXPECT_TRUE(HitIs(hit, a.tri));
  // Where the missing child would be, nothing is hit (not even the parent's triangle).
  nxRay inMissing({2.5, 0.5, -5}, {2.5, 0.5, 5}, 2);
  nxIntersection miss;
  EXPECT_FALSE(Immediate(&parent.node, inMissing, miss));
}

TEST_F(SplitFixture, WhenBothChildrenAreHitTheNearerWins) {
  for (const bool nearFirst : {false, true}) {
    SCOPED_TRACE(nearFirst);
    LooseNode parent({-4, -4, 1}, {4, -4, 1}, {0, 4, 1});
    LooseNode nearNode({-4, -4, 1}, {4, -4, 1}, {0, 4, 1});
    LooseNode farNode({-4, -4, 2}, {4, -4, 2}, {0, 4, 2});
    parent.node.longestEdge = parent.node.radius = 20;
    parent.node.subdivisionTried = 1;
    parent.node.children[0] = nearFirst ? &nearNode.node : &farNode.node;
    parent.node.children[1] = nearFirst ? &farNode.node : &nearNode.node;
    for (LooseNode* n : {&nearNode, &farNode}) {
      n->node.parent = &parent.node;
      n->node.longestEdge = 10;
      n->node.MakeLeaf();
    }
    nxRay ray({0, 0, -5}, {0, 0, 5}, 3);
    nxIntersection hit;
    ASSERT_TRUE(Immediate(&parent.node, ray, hit));
    EXPECT_TRUE(HitIs(hit, nearNode.tri));
    EXPECT_NEAR(hit.pos.z, 1.0, 1e-12);
  }
}

TEST_F(SplitFixture, CollectingModeAppendsLeavesToTheRow) {
  nxTriSplitNode* root = Root(1);
  ASSERT_NE(root, nullptr);
  nxSubdivCacheClient::Row& row = Client().RowAt(0);
  ASSERT_EQ(Client().Candidates(0), nullptr);
  // A capsule wide enough for the whole triangle, refined to the finest detail.
  row.startRadius = row.endRadius = 100.0;
  row.startDetail = row.endDetail = 0.0;
  row.candidateCount = 0;
  nxRay ray({0, 0, -5}, {0, 0, 5}, 4);
  nxIntersection hit;
  EXPECT_FALSE(
      nxIntersectTriSplitNode(root, ray, 2, hit, *state, &view, setup, false, &Client(), 0));
  EXPECT_EQ(hit.renderTri, nullptr);
  // More than the collecting list's first places.
  ASSERT_GT(row.candidateCount, nxSubdivCacheClient::kInitialCandidates);
  nxTriSplitNode* const* candidates = Client().Candidates(0);
  ASSERT_NE(candidates, nullptr);
  for (int k = 0; k < row.candidateCount; ++k) {
    const nxTriSplitNode* n = candidates[k];
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(n->children[0] || n->children[1]);
  }
  // The ray itself is left as it was.
  EXPECT_EQ(ray.End(), nxVector(0, 0, 5));
}

TEST_F(SplitFixture, ACoarseRequirementStopsRefinementWithoutMakingLeaves) {
  nxTriSplitNode* root = Root(1);
  ASSERT_NE(root, nullptr);
  state->rayDetailStabilisation = 100.0;  // D = 50 is coarser than the whole triangle
  nxRay ray({1.2, -0.7, -5}, {1.2, -0.7, 5}, 5);
  nxIntersection hit;
  EXPECT_TRUE(Immediate(root, ray, hit));
  EXPECT_TRUE(HitIs(hit, *root->tri));
  EXPECT_FALSE(root->subdivisionTried);
  EXPECT_FALSE(root->leaf);
  // A later, finer ray still splits it.
  state->rayDetailStabilisation = 0.0;
  nxRay fine({1.2, -0.7, -5}, {1.2, -0.7, 5}, 6);
  nxIntersection hit2;
  EXPECT_TRUE(Immediate(root, fine, hit2));
  EXPECT_TRUE(root->subdivisionTried);
  EXPECT_TRUE(root->children[0] || root->children[1]);
}

// A parent of longest edge L over two children that are already made: whether a ray descends to
// the children or stops at the parent tells the detail D it asked for (split while L >= D). The
// parent's centroid lies halfway along the ray (f = 0.5); its nearest corner, (0, 2, 0), is
// sqrt(29) from the ray's origin.
TEST_F(SplitFixture, TheRequiredDetailDecidesWhereTheWalkStops) {
  const double nearest = std::sqrt(29.0);
  struct Case {
    const char* name;
    double stabilisation;  // the state's rayDetailStabilisation
    bool lowDetail;
    int row;  // -1: immediate
    double startDetail, endDetail;
    bool stabiliseInMotion;
    int settingsStabilisation;
    double L;
    bool descends;
  };
  const Case cases[] = {
      // Immediate: D = 0.5 s, plus 0.5 x the nearest corner's distance with lowDetail.
      {"s 0", 0.0, false, -1, 0, 0, false, 0, 4.0, true},
      {"s 7.9", 7.9, false, -1, 0, 0, false, 0, 4.0, true},
      {"s 8.1", 8.1, false, -1, 0, 0, false, 0, 4.0, false},
      {"low, below", 0.0, true, -1, 0, 0, false, 0, 0.5 * nearest + 0.05, true},
      {"low, above", 0.0, true, -1, 0, 0, false, 0, 0.5 * nearest - 0.05, false},
      {"low and s", 1.0, true, -1, 0, 0, false, 0, 0.5 + 0.5 * nearest - 0.05, false},
      // Collecting: D = max(0.5 s, start x (1 - f) + end x f), times max(1, stabilisation + 1)
      // when stabilised in motion.
      {"row 3.95", 0.0, false, 0, 2.0, 5.9, false, 0, 4.0, true},
      {"row 4.05", 0.0, false, 0, 2.0, 6.1, false, 0, 4.0, false},
      {"row, s larger", 8.2, false, 0, 2.0, 5.9, false, 0, 4.0, false},
      {"row, low", 0.0, true, 0, 2.0, 2.0, false, 0, 0.5 * nearest + 0.05, true},
      {"motion 3.9", 0.0, false, 0, 2.0, 1.9, true, 1, 4.0, true},
      {"motion 4.1", 0.0, false, 0, 2.0, 2.1, true, 1, 4.0, false},
      {"motion, negative", 0.0, false, 0, 2.0, 6.1, true, -3, 4.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LooseNode parent({-3, -1, 0}, {3, -1, 0}, {0, 2, 0});
    LooseNode a({-3, -1, 0}, {3, -1, 0}, {0, 2, 0});
    LooseNode b({-3, -1, 0}, {3, -1, 0}, {0, 2, 0});
    parent.node.longestEdge = c.L;
    parent.node.radius = 20;
    parent.node.subdivisionTried = 1;
    parent.node.children[0] = &a.node;
    parent.node.children[1] = &b.node;
    for (LooseNode* n : {&a, &b}) {
      n->node.parent = &parent.node;
      n->node.longestEdge = 0.001;
      n->node.radius = 20;
      n->node.subdivisionTried = 1;
    }
    state->rayDetailStabilisation = c.stabilisation;
    nxRenderStateSetup settings = setup;
    settings.stabiliseRayDetailInMotion = c.stabiliseInMotion;
    settings.rayDetailStabilisation = c.settingsStabilisation;
    nxRay ray({0, 0, -5}, {0, 0, 5}, 7);
    nxIntersection hit;
    if (c.row < 0) {
      ASSERT_TRUE(nxIntersectTriSplitNode(&parent.node, ray, 2, hit, *state, &view, settings,
                                          c.lowDetail, &Client(), -1));
      EXPECT_EQ(!HitIs(hit, parent.tri), c.descends);
      // Without any detail asked for, a node the walk ends on becomes a final leaf.
      EXPECT_EQ(a.node.leaf != 0, c.descends && !c.lowDetail && c.stabilisation == 0.0);
    } else {
      nxSubdivCacheClient::Row& row = Client().RowAt(c.row);
      row.startRadius = row.endRadius = 0.0;
      row.startDetail = c.startDetail;
      row.endDetail = c.endDetail;
      row.candidateCount = 0;
      EXPECT_FALSE(nxIntersectTriSplitNode(&parent.node, ray, 2, hit, *state, &view, settings,
                                           c.lowDetail, &Client(), c.row));
      ASSERT_EQ(row.candidateCount, c.descends ? 2 : 1);
      EXPECT_EQ(Client().Candidates(c.row)[0] != &parent.node, c.descends);
      row.candidateCount = 0;
    }
  }
  state->rayDetailStabilisation = 0.0;
}

// The sphere test in collecting mode: the ray's segment from (0, 0, -5) to (0, 0, 5) against a
// node's sphere widened by the row's radius there, start x (1 - f) + end x f with f the node's
// distance from the origin over the ray's length; the segment's nearest point is its origin or
// its end for nodes behind or beyond it.
TEST_F(SplitFixture, CollectingModeTestsTheSphereAgainstTheRowsRadius) {
  struct Case {
    const char* name;
    nxVector centroid;
    double radius, startRadius, endRadius;
    bool collected;
  };
  // For the node at (2.5, 0, 0): f = sqrt(31.25) / 10 = 0.559, so radii (2, 0) give 0.882 and
  // (0, 4) give 2.236 about the ray, against 2.5 - 1.
  const Case cases[] = {
      {"narrow at the node", {2.5, 0, 0}, 1.0, 2.0, 0.0, false},
      {"wide at the node", {2.5, 0, 0}, 1.0, 0.0, 4.0, true},
      {"behind the origin", {0, 0, -6}, 0.9, 0.0, 0.0, false},
      {"touching the origin", {0, 0, -6}, 1.1, 0.0, 0.0, true},
      {"beyond the end", {0, 0, 6}, 0.9, 0.0, 0.0, false},
      {"touching the end", {0, 0, 6}, 1.1, 0.0, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const nxVector& o = c.centroid;
    LooseNode node(o + nxVector(-0.1, -0.1, 0), o + nxVector(0.2, -0.1, 0),
                   o + nxVector(-0.1, 0.2, 0));
    node.node.longestEdge = 0.5;
    node.node.radius = c.radius;
    node.node.subdivisionTried = 1;
    nxSubdivCacheClient::Row& row = Client().RowAt(1);
    row.startRadius = c.startRadius;
    row.endRadius = c.endRadius;
    row.startDetail = row.endDetail = 1.0;
    row.candidateCount = 0;
    nxRay ray({0, 0, -5}, {0, 0, 5}, 8);
    nxIntersection hit;
    EXPECT_FALSE(nxIntersectTriSplitNode(&node.node, ray, 2, hit, *state, &view, setup, false,
                                         &Client(), 1));
    EXPECT_EQ(row.candidateCount, c.collected ? 1 : 0);
    row.candidateCount = 0;
  }
}

// A node's two children, tested together while a row collects, are collected as each would be
// alone: the row's radius and detail where each lies along the ray decide whether it is turned
// away, kept or descended into, whichever of the pair it is.
TEST_F(SplitFixture, CollectingModeTestsBothChildrenAsEachAlone) {
  // Each child is a triangle 0.3 across with two leaves below it.
  std::vector<std::unique_ptr<LooseNode>> loose;
  const auto make = [&](const nxVector& at, double radius, double edge) {
    loose.push_back(std::make_unique<LooseNode>(
        at + nxVector(-0.1, -0.1, 0), at + nxVector(0.2, -0.1, 0), at + nxVector(-0.1, 0.2, 0)));
    nxTriSplitNode& n = loose.back()->node;
    n.radius = radius;
    n.longestEdge = edge;
    n.subdivisionTried = 1;
    return &n;
  };
  const auto family = [&](const nxVector& at, double radius) {
    nxTriSplitNode* child = make(at, radius, 1.0);
    for (int k = 0; k < 2; ++k) {
      child->children[k] = make(at + nxVector(0.05 * k, 0, 0), 0.2, 0.0);
      child->children[k]->parent = child;
    }
    return child;
  };
  nxTriSplitNode* parent = make({0, 0, 0}, 20.0, 1e9);
  parent->children[0] = family({1.5, 0, -3}, 0.5);
  parent->children[1] = family({-1.2, 0.4, 1}, 0.9);
  for (nxTriSplitNode* child : parent->children) child->parent = parent;

  struct Case {
    double startRadius, endRadius, startDetail, endDetail;
  };
  const Case kCases[] = {
      {2.0, 0.0, 0.2, 3.0}, {0.0, 2.0, 0.2, 3.0}, {2.0, 2.0, 3.0, 0.2},
      {0.0, 0.0, 1.0, 1.0}, {1.2, 1.4, 0.9, 1.1}, {0.5, 3.0, 2.0, 0.0},
  };
  const auto collect = [&](nxTriSplitNode* root, const Case& c, const nxVector& from,
                           const nxVector& to) {
    nxSubdivCacheClient::Row& row = Client().RowAt(2);
    row.startRadius = c.startRadius;
    row.endRadius = c.endRadius;
    row.startDetail = c.startDetail;
    row.endDetail = c.endDetail;
    row.candidateCount = 0;
    nxRay ray(from, to, 9);
    nxIntersection hit;
    nxIntersectTriSplitNode(root, ray, 2, hit, *state, &view, setup, false, &Client(), 2);
    std::vector<nxTriSplitNode*> got;
    for (int k = 0; k < row.candidateCount; ++k) got.push_back(Client().Candidates(2)[k]);
    row.candidateCount = 0;
    return got;
  };
  int sizes[4] = {};  // how many of the cases collected 0 to 3 candidates
  for (const nxVector& from : {nxVector(0, 0, -5), nxVector(0.5, 0.2, -4)}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.startRadius);
      SCOPED_TRACE(c.endDetail);
      const nxVector to = from + nxVector(0, 0, 10);
      std::vector<nxTriSplitNode*> alone;
      for (nxTriSplitNode* child : parent->children)
        for (nxTriSplitNode* n : collect(child, c, from, to)) alone.push_back(n);
      EXPECT_EQ(collect(parent, c, from, to), alone);
      ++sizes[std::min<size_t>(alone.size(), 3)];
    }
  }
  // The cases turn children away, keep them and descend into them.
  EXPECT_GT(sizes[0], 0);
  EXPECT_GT(sizes[1] + sizes[2], 0);
  EXPECT_GT(sizes[3], 0);
}

TEST_F(SplitFixture, AFullCacheGivesNoRoot) {
  nxSubdivCache small(&scene, 0, false);
  EXPECT_EQ(nxCreateRootSplitNode(small, scene, scene.GetPTri(1), nullptr, *state), nullptr);
  EXPECT_TRUE(small.IsFull());
}

}  // namespace

// A grazing ray over a refined flat patch: final nodes carry slabs that hold every leaf corner
// below them, and a ray descending at a shallow angle still finds the surface where the flat
// intersection puts it, while one climbing away from just above it meets nothing.
TEST_F(SplitFixture, SlabsOfFinalNodesHoldTheirLeavesAndKeepGrazingHits) {
  nxTriSplitNode* root = Root(1);
  ASSERT_NE(root, nullptr);
  for (double x = -1.9; x < 2.0; x += 0.1) {
    nxRay down({x, -1.5, -5}, {x, -1.5, 5}, 1);
    nxIntersection hit;
    Immediate(root, down, hit);
  }
  int slabs = 0;
  Walk(root, [&](nxTriSplitNode& n) {
    if (n.leaf || n.slabHalf < 0.0f) return;
    ++slabs;
    EXPECT_TRUE(n.boundFinal);
    const nxVector normal(n.slabNormal[0], n.slabNormal[1], n.slabNormal[2]);
    Walk(&n, [&](nxTriSplitNode& below) {
      if (!below.leaf) return;
      for (const nxVector& corner : below.corners)
        EXPECT_LE(std::fabs(normal.Dot(corner - n.centroid)), n.slabHalf);
    });
  });
  EXPECT_GT(slabs, 0);

  struct Case {
    nxVector from, to;
    bool hit;
  };
  // Two degrees: 0.035 down per unit along x.
  const Case kCases[] = {
      {{-1.9, -1.5, -0.06}, {1.9, -1.5, 0.07}, true},
      {{1.9, -1.5, -0.06}, {-1.9, -1.5, 0.07}, true},
      {{-1.9, -1.5, -0.001}, {1.9, -1.5, -0.14}, false},
  };
  // Each ray also as long as a reflection ray, which runs on for 1e16.
  for (const Case& c : kCases) {
    for (const double length : {0.0, 1e16}) {
      SCOPED_TRACE(c.from.x);
      SCOPED_TRACE(length);
      const nxVector d = c.to - c.from;
      const nxVector to = length > 0.0 ? c.from + d * (length / d.Length()) : c.to;
      nxRay ray(c.from, to, 2);
      nxIntersection hit;
      ASSERT_EQ(Immediate(root, ray, hit), c.hit);
      if (!c.hit) continue;
      const double t = c.from.z / (c.from.z - c.to.z);
      EXPECT_NEAR(hit.pos.x, c.from.x + t * (c.to.x - c.from.x), 1e-9);
      EXPECT_NEAR(hit.pos.z, 0.0, 1e-9);
    }
  }
}

// A ray that leaves a refined flat patch upward from just above a final node is turned away by
// the node's slab, however long it is: a triangle planted in a leaf below, across the ray's way
// out, is never tested.
TEST_F(SplitFixture, ARayLeavingAFinalNodeUpwardIsRejectedWithoutDescending) {
  nxTriSplitNode* root = Root(1);
  ASSERT_NE(root, nullptr);
  for (double x = -1.9; x < 2.0; x += 0.1) {
    nxRay down({x, -1.5, -5}, {x, -1.5, 5}, 1);
    nxIntersection hit;
    Immediate(root, down, hit);
  }
  // The largest final node with a slab, and a leaf below it.
  nxTriSplitNode* node = nullptr;
  Walk(root, [&](nxTriSplitNode& n) {
    if (!n.leaf && n.slabHalf >= 0.0f && (!node || n.radius > node->radius)) node = &n;
  });
  ASSERT_NE(node, nullptr);
  nxTriSplitNode* leaf = node;
  while (!leaf->leaf) leaf = leaf->children[0] ? leaf->children[0] : leaf->children[1];

  const nxVector n(node->slabNormal[0], node->slabNormal[1], node->slabNormal[2]);
  const nxVector up = n.Normalized() * (n.z < 0.0 ? -1.0 : 1.0);
  const nxVector across = up.Cross(nxVector(0, 1, 0)).Normalized();
  const nxVector from = node->centroid + up * ((node->slabHalf + 0.01) / n.Length());
  const nxVector dir = (up + across * 1.7).Normalized();  // 30 degrees above the patch
  // The tripwire: a triangle facing the ray a quarter of the node's radius out.
  const nxVector at = from + dir * (0.25 * node->radius);
  const nxVector side = up.Cross(dir).Normalized() * 0.05;
  const nxVector rise = dir.Cross(side).Normalized() * 0.05;
  // The walk tests a leaf by its node's corners.
  leaf->corners[0] = at - side - rise;
  leaf->corners[1] = at + side - rise;
  leaf->corners[2] = at + rise;
  leaf->tri->faceNormal = -dir;
  for (const double length : {0.5 * node->radius, 1e16}) {
    SCOPED_TRACE(length);
    nxRay ray(from, from + dir * length, 3);
    nxIntersection hit;
    EXPECT_FALSE(Immediate(root, ray, hit));
  }
  // The tripwire itself is there to be hit.
  nxRay ray(from, from + dir * 1e16, 4);
  nxIntersection hit;
  EXPECT_TRUE(nxRenderTri::IntersectRayAt(leaf->corners, leaf->tri->faceNormal, -1, ray, 2, hit));
}

// A hit in the first tree of a list shortens the ray for the trees after it: a nearer surface in
// a later tree, whose final nodes turn rays away by their slabs, is found with the ray as the
// hit left it.
TEST_F(SplitFixture, ANearerSurfaceInALaterTreeIsFoundWithTheShortenedRay) {
  const nxVector p[3] = {{-1.5, -1.5, -1.0}, {1.5, -1.5, -1.0}, {0.0, 1.5, -1.0}};
  nxTri t = {};
  for (int k = 0; k < 3; ++k) t.points[k] = scene.AddPoint(Point(p[k]));
  t.lastRayStamp = -1;
  nxTriSplitNode* nearRoot = Root(scene.AddTri(t));
  nxTriSplitNode* farRoot = Root(1);
  ASSERT_NE(nearRoot, nullptr);
  ASSERT_NE(farRoot, nullptr);
  uint32_t id = 1;
  // Across both triangles, which overlap for x in [-0.5, 1] at y = -0.5.
  for (double x = -0.4; x < 0.6; x += 0.05)
    for (nxTriSplitNode* root : {nearRoot, farRoot}) {
      nxRay down({x, -0.5, -5}, {x, -0.5, 5}, id++);
      nxIntersection hit;
      ASSERT_TRUE(Immediate(root, down, hit));
    }
  int slabs = 0;
  Walk(nearRoot, [&](nxTriSplitNode& n) { slabs += !n.leaf && n.slabHalf >= 0.0f; });
  ASSERT_GT(slabs, 0);

  nxTriSplitNode* const roots[2] = {farRoot, nearRoot};
  for (const double end : {5.0, 1e3, 1e16}) {
    SCOPED_TRACE(end);
    nxRay ray({0.05, -0.5, -5}, {0.05, -0.5, end}, id++);
    nxIntersection hit;
    ASSERT_TRUE(
        nxIntersectTriSplitNodes(roots, 2, ray, 2, hit, *state, &view, setup, false, false));
    EXPECT_NEAR(hit.pos.z, -1.0, 1e-9);
  }
}

// A long, thin triangle with the least margin splits into unequal children, so a child set up
// first must not narrow its parent's sphere below what its sibling needs: every node's sphere
// holds the corners of every leaf below it, and rays just inside the triangle's corners and
// along its edges, fired into the refined tree, all find it.
TEST_F(SplitFixture, EveryNodesSphereHoldsWhatLiesBelowItAndEdgeRaysHit) {
  nxMaterial tight;
  tight.displacementTolerance = 0.0f;
  const uint32_t material = scene.AddMaterial(tight);
  const nxVector p[3] = {{-2.0, -1.0, 0.0}, {2.5, -0.6, 0.0}, {-1.7, 0.4, 0.0}};
  nxTri t = {};
  for (int k = 0; k < 3; ++k) t.points[k] = scene.AddPoint(Point(p[k]));
  t.material = material;
  t.lastRayStamp = -1;
  nxTriSplitNode* root = Root(scene.AddTri(t));
  ASSERT_NE(root, nullptr);
  const nxVector centre = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
  // A point of the triangle, pulled towards its centroid by the fraction f.
  auto inside = [&](const nxVector& q, double f) { return q + (centre - q) * f; };
  auto fire = [&](const nxVector& at, uint32_t id) {
    nxRay ray({at.x, at.y, -5}, {at.x, at.y, 5}, id);
    nxIntersection hit;
    return Immediate(root, ray, hit) && std::fabs(hit.pos.z) < 1e-9;
  };
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(fire(inside(p[k], 0.5), 1));

  int checked = 0;
  Walk(root, [&](nxTriSplitNode& n) {
    if (!n.children[0] || !n.children[1]) return;
    const double slack = 1e-9 * (1.0 + n.radius);
    Walk(&n, [&](nxTriSplitNode& below) {
      if (!below.leaf) return;
      ++checked;
      for (const nxVector& corner : below.corners)
        EXPECT_LE((corner - n.centroid).Length(), n.radius + slack);
    });
  });
  EXPECT_GT(checked, 0);

  uint32_t id = 2;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(fire(inside(p[k], 0.02), id++));
    for (const double s : {0.25, 0.5, 0.75}) {
      const nxVector onEdge = p[k] + (p[(k + 1) % 3] - p[k]) * s;
      EXPECT_TRUE(fire(inside(onEdge, 0.02), id++)) << s;
    }
  }
}

// Both children of a node tested at once answer as each tested alone, whichever child holds
// which node: over spheres with and without slabs and rays that touch a sphere, start inside
// it, end short of it or inside it, run along a slab or leave it, have no length, or run on for
// 1e16.
TEST(TriSplitNode, ChildrenTestedTogetherAnswerAsEachAlone) {
  struct NodeCase {
    nxVector centre;
    double radius;
    float slabHalf;  // across z; negative: none
  };
  const NodeCase kNodes[] = {
      {{0, 1, 0}, 1.0, -1.0f},         // touched by the rays along the x axis
      {{0, 0, 0}, 1.0, 0.1f},          // a flat patch about the origin
      {{3, 0, 0.5}, 0.25, -1.0f},      // beyond the short rays' ends
      {{-1e6, 2, 3}, 0.5, 0.01f},      // far along a reflection ray
      {{0.5, -0.5, 0.2}, 2.0, 0.3f},   // holds the starts of most rays
      {{0.3, 0.2, 0.05}, 1.2, 0.15f},  // another patch, beside the first
  };
  struct RayCase {
    nxVector from, to;
  };
  const RayCase kRays[] = {
      {{-2, 0, 0}, {2, 0, 0}},                // along the x axis, touching the first sphere
      {{-2, 0, 0.05}, {2, 0, 0.05}},          // along the slab, inside it
      {{-2, 0, 0.5}, {2, 0, 0.5}},            // along the slab, above it
      {{0, 0, 0.2}, {0.6, 0, 1.0}},           // leaving the flat patch upward
      {{0, 0, 0.2}, {0.6e16, 0, 1e16}},       // the same as a reflection ray
      {{0, 0, -2}, {0, 0, 2}},                // across the patch
      {{0.2, 0.1, 0.0}, {0.2, 0.1, 0.0}},     // no length, inside
      {{5, 5, 5}, {5, 5, 5}},                 // no length, outside everything
      {{-2, 0, 0}, {-1.5, 0, 0}},             // ends short of the spheres
      {{2, 0, 0}, {5, 0, 0}},                 // leaves the spheres behind it
      {{-2, 0, 0}, {2.9, 0, 0.4}},            // ends inside a sphere past its nearest point
      {{1e5, 2, 3}, {-1e16, 2, 3}},           // a reflection ray through the far sphere
      {{0.5, -0.5, 0.2}, {0.5, -0.5, 0.21}},  // starts at a centre
  };
  // The flat patch turns away what runs beside its slab or crosses it outside its sphere.
  struct Expected {
    nxVector from, to;
    bool missed;
  };
  const Expected kPatch[] = {
      {{0, 0, -2}, {0, 0, 2}, false},             // across it
      {{-2, 0, 0.05}, {2, 0, 0.05}, false},       // along the slab, inside it
      {{-2, 0, 0.5}, {2, 0, 0.5}, true},          // along the slab, above it
      {{0, 0, 0.2}, {0.6, 0, 1.0}, true},         // leaving it upward
      {{0, 0, 0.2}, {0.6e16, 0, 1e16}, true},     // the same as a reflection ray
      {{0.5, 0, -0.5}, {1.5, 0, 0.5}, false},     // into the slab inside the sphere, out beyond it
      {{1.5, 0, 0.5}, {0.5, 0, -0.5}, false},     // into the slab beyond the sphere, out inside it
      {{0, 0, 0.6}, {3, 0, -0.6}, true},          // through the sphere, across the slab beyond it
      {{-3, 0.95, 0.5}, {3, 0.95, -0.1}, true},   // the same beside the centre
      {{-3, 0.95, 0.3}, {3, 0.95, -0.3}, false},  // across the slab where it grazes the sphere
      {{-1, 0, 0.3}, {999, 0, -0.2}, false},      // nearly along the slab, from above into it
      {{-1, 0, -0.3}, {999, 0, 0.2}, false},      // and from below
  };
  std::vector<nxTriSplitNode> nodes(std::size(kNodes));
  for (size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].centroid = kNodes[i].centre;
    nodes[i].radius = kNodes[i].radius;
    nodes[i].slabNormal[2] = 1.0f;
    nodes[i].slabHalf = kNodes[i].slabHalf;
  }
  std::vector<RayCase> rays(std::begin(kRays), std::end(kRays));
  for (const Expected& e : kPatch) rays.push_back({e.from, e.to});
  int outcomes[2][2] = {};  // [lane][missed]
  for (size_t r = 0; r < rays.size(); ++r) {
    SCOPED_TRACE(r);
    for (size_t i = 0; i < nodes.size(); ++i) {
      for (size_t j = 0; j < nodes.size(); ++j) {
        SCOPED_TRACE(i);
        SCOPED_TRACE(j);
        nxTriSplitNode parent;
        parent.children[0] = &nodes[i];
        parent.children[1] = &nodes[j];
        nxRay ray(rays[r].from, rays[r].to, 1);
        const unsigned both = nxSplitChildrenMiss(parent, ray);
        nxRay alone(rays[r].from, rays[r].to, 1);
        const bool miss0 = nxSplitNodeMisses(nodes[i], alone);
        const bool miss1 = nxSplitNodeMisses(nodes[j], alone);
        EXPECT_EQ((both & 1u) != 0, miss0);
        EXPECT_EQ((both & 2u) != 0, miss1);
        EXPECT_EQ(both & ~3u, 0u);
        ++outcomes[0][miss0];
        ++outcomes[1][miss1];
      }
    }
  }
  for (const auto& lane : outcomes) {
    EXPECT_GT(lane[0], 0);
    EXPECT_GT(lane[1], 0);
  }
  // The touching ray passes: a sphere misses only a segment farther than its radius.
  nxRay touching(kRays[0].from, kRays[0].to, 1);
  EXPECT_FALSE(nxSplitNodeMisses(nodes[0], touching));

  for (const Expected& e : kPatch) {
    SCOPED_TRACE(e.to.x);
    nxRay ray(e.from, e.to, 1);
    EXPECT_EQ(nxSplitNodeMisses(nodes[1], ray), e.missed);
  }
}
