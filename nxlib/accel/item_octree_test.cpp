// Tests of filing items into the item octree and of its ray walk.
#include "nxlib/accel/item_octree.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "nxlib/accel/tri_item.h"
#include "nxlib/foundation/intersection.h"

namespace {

struct TestHit {
  nxIntersection rec;
  bool stop = false;
  uint64_t hitItem = 0;
};

// Triangles as items; a hit shortens the ray so later tests only accept nearer hits.
struct TriItems {
  std::vector<std::array<nxVector, 3>> tris;  // item n is tris[n - 1]
  std::vector<int64_t> stamps;
  std::set<uint64_t> stopping;  // items whose hits set the stop flag
  std::map<uint64_t, int> tests;

  bool Intersect(uint64_t n, nxRay& ray, TestHit& hit) {
    ++tests[n];
    nxIntersection rec;
    if (!nxIntersectRayTri(ray, tris[n - 1].data(), rec)) return false;
    hit.rec = rec;
    hit.stop = stopping.count(n) != 0;
    ray.Set(ray.origin, rec.pos, ray.id);
    return true;
  }
  int64_t& Stamp(uint64_t n) { return stamps[n - 1]; }
  bool Stopped(const TestHit& hit) const { return hit.stop; }
  void OnChildStop(TestHit& hit, uint64_t n) { hit.hitItem = n; }
};

struct Fixture {
  Fixture() { root->Init(nullptr, {0, 0, 0}, {8, 8, 8}); }
  ~Fixture() { nxItemOctreeFreeLists(*root); }

  // Files a triangle as the next item, down to maxDepth.
  void AddTri(const nxVector& a, const nxVector& b, const nxVector& c, int maxDepth) {
    items.tris.push_back({a, b, c});
    items.stamps.push_back(-1);
    const uint64_t n = items.tris.size();
    const nxVector pts[3] = {a, b, c};
    nxItemOctreeInsert(
        *root, n, [&](const nxBoundingBox& box) { return box.IntersectTri(pts); }, 0, maxDepth);
  }

  uint64_t Walk(nxRay& ray, TestHit& hit, int code) {
    return nxItemOctreeWalk(*root, true, code, ray, hit, items);
  }

  std::unique_ptr<nxLRUOctree<void*>> root{new nxLRUOctree<void*>};
  TriItems items;
};

int CountLists(const nxLRUOctree<void*>& node, int& entries) {
  int lists = 0;
  for (int k = 0; k < 8 && node.Branch(k); ++k) lists += CountLists(*node.Branch(k), entries);
  if (node.IsValid()) {
    ++lists;
    entries += static_cast<int>(static_cast<nxItemList*>(node.Value())->size());
  }
  return lists;
}

TEST(ItemOctree, EmptyOctreeReportsNoHit) {
  nxLRUOctree<void*> fresh;  // as the accelerators make it: no box, no store
  TriItems items;
  TestHit hit;
  nxRay ray({-1, -1, -1}, {9, 9, 9}, 1);
  EXPECT_EQ(nxItemOctreeWalk(fresh, true, 0, ray, hit, items), 0u);
  Fixture f;
  EXPECT_EQ(f.Walk(ray, hit, 0), 0u);
}

TEST(ItemOctree, DepthEqualToMaxDepthFilesAtTheRoot) {
  Fixture f;
  f.AddTri({1, 1, 1}, {2, 1, 1}, {1, 2, 1}, 0);
  ASSERT_TRUE(f.root->IsValid());
  EXPECT_EQ(*static_cast<nxItemList*>(f.root->Value()), nxItemList{1});
  EXPECT_EQ(f.root->Branch(0), nullptr);
}

TEST(ItemOctree, ItemsGoToEveryOverlappingLeafAtMaxDepth) {
  Fixture f;
  // Crosses the x = 4 plane at z = 1: in children 0 and 1 only.
  f.AddTri({3, 1, 1}, {5, 1, 1}, {3, 2, 1}, 1);
  int entries = 0;
  EXPECT_EQ(CountLists(*f.root, entries), 2);
  EXPECT_TRUE(f.root->Branch(0)->IsValid());
  EXPECT_TRUE(f.root->Branch(1)->IsValid());
  EXPECT_FALSE(f.root->Branch(7)->IsValid());
  EXPECT_FALSE(f.root->IsValid());
}

TEST(ItemOctree, ARayMissingTheRootsBoxFindsNothingThere) {
  Fixture f;
  // Filed at the root, which takes items at its maximum depth without an overlap test, though
  // the triangle lies above the root's box.
  f.AddTri({0.5, 0.5, 10}, {3.5, 0.5, 10}, {0.5, 3.5, 10}, 0);
  ASSERT_TRUE(f.root->IsValid());
  nxRay ray({1, 1, 9}, {1, 1, 11}, 2);
  TestHit hit;
  EXPECT_EQ(f.Walk(ray, hit, 0), 0u);
  EXPECT_EQ(f.items.tests[1], 0);
}

TEST(ItemOctree, NodesAboveMaxDepthAreSubdividedEvenWhenNoChildOverlaps) {
  Fixture f;
  f.AddTri({10, 10, 10}, {11, 10, 10}, {10, 11, 10}, 2);  // outside the root's box
  ASSERT_NE(f.root->Branch(0), nullptr);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(f.root->Branch(k)->Branch(0), nullptr) << k;
  int entries = 0;
  EXPECT_EQ(CountLists(*f.root, entries), 0);
}

TEST(ItemOctree, AnItemInTwoLeavesIsTestedOncePerRay) {
  Fixture f;
  f.AddTri({3, 1, 1}, {5, 1, 1}, {3, 3, 1}, 1);
  // Along x in the triangle's own plane: the ray passes both leaves and misses the triangle, so
  // only the stamp keeps the second leaf from testing it again.
  nxRay ray({0.5, 1.2, 1.0}, {7.5, 1.2, 1.0}, 7);
  TestHit hit;
  f.Walk(ray, hit, 0);
  EXPECT_EQ(f.items.tests[1], 1);
  EXPECT_EQ(f.items.stamps[0], 7);
}

TEST(ItemOctree, ColourRayReportsTheNearestHit) {
  Fixture f;
  f.AddTri({0.5, 0.5, 1}, {3.5, 0.5, 1}, {0.5, 3.5, 1}, 2);  // far, low z
  f.AddTri({0.5, 0.5, 6}, {3.5, 0.5, 6}, {0.5, 3.5, 6}, 2);  // near, high z
  nxRay ray({1, 1, 7.5}, {1, 1, 0.2}, 3);
  TestHit hit;
  EXPECT_EQ(f.Walk(ray, hit, 2), 2u);
  EXPECT_NEAR(hit.rec.pos.z, 6.0, 1e-12);
}

TEST(ItemOctree, OpacityRayStopsAtTheFirstStoppingHitWithoutStampingIt) {
  Fixture f;
  f.AddTri({0.5, 0.5, 1}, {3.5, 0.5, 1}, {0.5, 3.5, 1}, 2);
  f.AddTri({0.5, 0.5, 6}, {3.5, 0.5, 6}, {0.5, 3.5, 6}, 2);
  f.items.stopping = {1, 2};
  nxRay ray({1, 1, 0.2}, {1, 1, 7.5}, 5);  // meets item 1 first in walk order
  TestHit hit;
  EXPECT_EQ(f.Walk(ray, hit, 1), 1u);
  EXPECT_TRUE(hit.stop);
  EXPECT_EQ(hit.hitItem, 1u) << "a child's stopping hit is recorded";
  EXPECT_EQ(f.items.stamps[0], -1) << "the stopping item keeps its old stamp";
  EXPECT_EQ(f.items.tests[2], 0) << "nothing is tested after the stop";
}

// Children are visited in the order 0, 2, 4, 6, 1, 3, 5, 7 whatever the ray: x lower half first,
// within it z lower first, within that y lower first. Each ray crosses two children that hold
// one stopping triangle each; an opacity ray reports the one in the child visited first.
TEST(ItemOctree, OpacityRayMeetsChildrenInTheFixedOrder) {
  struct Case {
    const char* name;
    nxRay ray;
    uint64_t first;
  };
  const Case kCases[] = {
      // Child 1 (x upper) is crossed before child 4 (z upper), but 4 is visited first.
      {"child 4 before child 1", nxRay({6, 1, 1}, {1, 1, 7}, 3), 2},
      // Child 2 (y upper) is visited before child 4.
      {"child 2 before child 4", nxRay({1, 1, 7}, {1, 6, 1}, 4), 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.AddTri({5, 0.5, 0.5}, {5, 3, 0.5}, {5, 0.5, 3.5}, 1);    // 1: in child 1 only
    f.AddTri({0.5, 0.5, 6}, {3.5, 0.5, 6}, {0.5, 3.5, 6}, 1);  // 2: in child 4 only
    f.AddTri({0.5, 5, 0.5}, {3, 5, 0.5}, {0.5, 5, 3.5}, 1);    // 3: in child 2 only
    ASSERT_TRUE(f.root->Branch(1)->IsValid() && f.root->Branch(2)->IsValid() &&
                f.root->Branch(4)->IsValid());
    f.items.stopping = {1, 2, 3};
    nxRay ray = c.ray;
    TestHit hit;
    EXPECT_EQ(f.Walk(ray, hit, 1), c.first);
    EXPECT_EQ(hit.hitItem, c.first);
  }
}

}  // namespace
