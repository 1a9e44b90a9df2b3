// Tests of the dynamic bounding-sphere hierarchy.
#include "nxlib/accel/dynamic_bounding_sphere_hierarchy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Builds small trees through the public insert, remove and clear calls, then reads their shape
// back through the accessors, the visiting loops and the captured dump. Many cases start from a
// root of radius 10 that holds tag 1, so a later item of radius below 5 counts as small there and
// goes down to a child. The functor keeps what it is handed in visiting order, which lets a list
// of tags stand for both the nesting and the order of items.
class Collect : public nxTaggedSphereFunctor {
 public:
  // Copies the sphere, because LoopContainingPoint passes a local that is gone once the call
  // returns.
  void operator()(const nxTaggedSphere& s) override { seen.push_back(s); }
  std::vector<uint32_t> Tags() const {
    std::vector<uint32_t> tags;
    for (const nxTaggedSphere& s : seen) tags.push_back(s.tag);
    return tags;
  }
  std::vector<nxTaggedSphere> seen;
};

nxVector Identity(const nxVector& v) { return v; }
// A translation keeps distances, so containment answers stay exact under it.
nxVector ShiftX(const nxVector& v) { return v + nxVector(100, 0, 0); }

// A root of radius 10 at the origin holding one item.
nxDynamicBoundingSphereHierarchy Root10() {
  nxDynamicBoundingSphereHierarchy root;
  root.InsertItem({{0, 0, 0}, 10.0, 1});
  return root;
}

TEST(DynamicBoundingSphereHierarchy, FirstItemSetsTheRootSphereAndStaysThere) {
  nxDynamicBoundingSphereHierarchy root;
  EXPECT_TRUE(root.IsEmpty());
  // An empty node takes over the item's sphere, and half of 4 is not above 4, so the item stays
  // here.
  root.InsertItem({{1, 2, 3}, 4.0, 7});
  EXPECT_EQ(root.Centre(), nxVector(1, 2, 3));
  EXPECT_EQ(root.Radius(), 4.0);
  ASSERT_EQ(root.Items().size(), 1u);
  EXPECT_TRUE(root.Children().empty());
}

// Bad radii end at the node they reach: a negative one would otherwise make new children forever.
TEST(DynamicBoundingSphereHierarchy, NegativeOrNaNRadiusIsFiledAtTheNodeItself) {
  nxDynamicBoundingSphereHierarchy empty;
  // The node's radius becomes -1, and half of that, -0.5, is above -1. Only the sign test in
  // InsertItem stops the descent.
  empty.InsertItem({{0, 0, 0}, -1.0, 7});
  Collect seen;
  empty.Loop(seen);
  EXPECT_EQ(seen.Tags(), std::vector<uint32_t>({7}));
  EXPECT_EQ(empty.Items().size(), 1u);
  EXPECT_TRUE(empty.Children().empty());

  // Neither value grows the root: -1 gives a reach of 1 - 1 = 0, and comparisons with NaN are
  // false.
  for (const double r : {-1.0, std::nan("")}) {
    nxDynamicBoundingSphereHierarchy root = Root10();
    root.InsertItem({{1, 0, 0}, r, 2});
    EXPECT_EQ(root.Items().size(), 2u) << r;
    EXPECT_TRUE(root.Children().empty()) << r;
  }
}

TEST(DynamicBoundingSphereHierarchy, LargeItemsStaySmallOnesGoToTheChildThatGrowsLeast) {
  nxDynamicBoundingSphereHierarchy root = Root10();
  root.InsertItem({{0, 0, 0}, 6.0, 2});  // 6 >= 5 stays at the root
  EXPECT_EQ(root.Items().size(), 2u);
  EXPECT_EQ(root.Radius(), 10.0);
  root.InsertItem({{2, 0, 0}, 1.0, 3});
  ASSERT_EQ(root.Children().size(), 1u);
  // The reference outlives the next insertion because a std::list does not move its elements.
  const nxDynamicBoundingSphereHierarchy& child = root.Children().front();
  EXPECT_EQ(child.Centre(), nxVector(2, 0, 0));
  EXPECT_EQ(child.Radius(), 1.0);
  // The child's reach becomes 0.5 + 1 = 1.5, so it grows by (1.5 - 1) / 2 = 0.25 and its centre
  // moves 0.25 towards the item.
  root.InsertItem({{2.5, 0, 0}, 1.0, 4});  // cost 0.5 < 10
  ASSERT_EQ(root.Children().size(), 1u);
  EXPECT_DOUBLE_EQ(child.Radius(), 1.25);
  EXPECT_DOUBLE_EQ(child.Centre().x, 2.25);
  EXPECT_EQ(child.Items().size(), 2u) << "neither is small for the child";
}

// Where an item goes in a root of radius 10 at the origin that holds a child of radius 1 at
// (-8, 0, 0): small items (radius below half the root's) go to the child whose growth |child
// centre - item centre| + item radius - child radius is below the root's radius, else to a new
// child; larger ones stay at the root.
TEST(DynamicBoundingSphereHierarchy, TheHalfRadiusAndTheGrowthCostDecideWhereAnItemGoes) {
  struct Case {
    const char* what;
    nxTaggedSphere item;
    // Counts the item the root already holds, so 1 means the new one went below.
    size_t rootItems;
    size_t children;
  };
  const Case kCases[] = {
      {"half the root's radius stays", {{0, 0, 0}, 5.0, 9}, 2, 1},
      {"just below half goes to a new child", {{0, 0, 0}, 4.5, 9}, 1, 2},
      // |(-8) - 2| + 4 - 1 = 13 >= 10 (without the item's own radius it would be 9)
      {"a growth past the root's radius makes a child", {{2, 0, 0}, 4.0, 9}, 1, 2},
      // |(-8) - 2| + 1 - 1 = 10: not below the root's radius
      {"a growth equal to the root's radius makes a child", {{2, 0, 0}, 1.0, 9}, 1, 2},
      {"a growth below the root's radius goes in", {{1.9, 0, 0}, 1.0, 9}, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxDynamicBoundingSphereHierarchy root = Root10();
    // Its reach, 8 + 1 = 9, is within 10, so the root keeps the sphere the cases reckon with.
    root.InsertItem({{-8, 0, 0}, 1.0, 2});
    ASSERT_EQ(root.Radius(), 10.0);
    ASSERT_EQ(root.Children().size(), 1u);
    root.InsertItem(c.item);
    EXPECT_EQ(root.Items().size(), c.rootItems);
    EXPECT_EQ(root.Children().size(), c.children);
  }
}

TEST(DynamicBoundingSphereHierarchy, OfChildrenThatGrowAlikeTheFirstTakesTheItem) {
  nxDynamicBoundingSphereHierarchy root = Root10();
  root.InsertItem({{-6, 0, 0}, 1.0, 2});
  root.InsertItem({{6, 0, 0}, 1.0, 3});
  ASSERT_EQ(root.Children().size(), 2u);
  // The strict comparison keeps the first child on a tie. That child grows to radius 4, for which
  // 1 is small, so tag 4 lands one level deeper, still ahead of tag 3.
  root.InsertItem({{0, 0, 0}, 1.0, 4});  // both would grow by 6
  Collect all;
  root.Loop(all);
  EXPECT_EQ(all.Tags(), (std::vector<uint32_t>{1, 2, 4, 3}));
}

TEST(DynamicBoundingSphereHierarchy, APointOnAnItemsSurfaceInsideItsNodeIsNotReported) {
  nxDynamicBoundingSphereHierarchy root = Root10();
  root.InsertItem({{5, 0, 0}, 6.0, 2});  // grows the root to 10.5 about (0.5, 0, 0)
  ASSERT_EQ(root.Items().size(), 2u);
  ASSERT_DOUBLE_EQ(root.Radius(), 10.5);
  // The first query point is at squared distance 100.25 from the root's centre, below 110.25, so
  // the node is not pruned and the items themselves decide.
  Collect found;
  // Inside the root's sphere, on the first item's surface, outside the second item.
  root.LoopContainingPoint(found, {0, 10, 0}, Identity);
  EXPECT_TRUE(found.seen.empty());
  root.LoopContainingPoint(found, {0, 9.5, 0}, Identity);
  EXPECT_EQ(found.Tags(), (std::vector<uint32_t>{1}));
}

TEST(DynamicBoundingSphereHierarchy, AnItemOutsideGrowsTheRootJustEnough) {
  nxDynamicBoundingSphereHierarchy root = Root10();
  // The old sphere starts at x = -10 and the item ends at 13, so the new diameter is 23.
  root.InsertItem({{12, 0, 0}, 1.0, 2});
  EXPECT_DOUBLE_EQ(root.Radius(), 11.5);
  EXPECT_EQ(root.Centre(), nxVector(1.5, 0, 0));
}

TEST(DynamicBoundingSphereHierarchy, LoopsVisitItemsBeforeChildrenAndOnlyStrictContainment) {
  nxDynamicBoundingSphereHierarchy root = Root10();
  root.InsertItem({{2, 0, 0}, 1.0, 2});
  // The growth cost is 8 + 1 - 1 = 8, below 10, so this joins the first child's subtree, whose
  // sphere becomes radius 5 about (-2, 0, 0).
  root.InsertItem({{-6, 0, 0}, 1.0, 3});
  Collect all;
  root.Loop(all);
  EXPECT_EQ(all.Tags(), (std::vector<uint32_t>{1, 2, 3}));

  Collect inside;
  root.LoopContainingPoint(inside, {2.5, 0, 0}, Identity);
  EXPECT_EQ(inside.Tags(), (std::vector<uint32_t>{1, 2}));
  Collect surface;
  // The point is also exactly 5 from that child's centre, so the whole child is pruned before item
  // 2 is tested.
  root.LoopContainingPoint(surface, {3, 0, 0}, Identity);  // on item 2's surface
  EXPECT_EQ(surface.Tags(), (std::vector<uint32_t>{1}));
  Collect shifted;
  // The map applies to node centres as well as items, otherwise the root at the origin would prune
  // this point.
  root.LoopContainingPoint(shifted, {102.5, 0, 0}, ShiftX);
  ASSERT_EQ(shifted.Tags(), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(shifted.seen[1].centre, nxVector(102, 0, 0)) << "the functor gets the mapped copy";
}

TEST(DynamicBoundingSphereHierarchy, RemovalByTagKeepsSpheresAndOrder) {
  nxDynamicBoundingSphereHierarchy root = Root10();
  root.InsertItem({{0, 0, 0}, 6.0, 5});
  root.InsertItem({{0, 0, 0}, 7.0, 2});
  root.InsertItem({{2, 0, 0}, 1.0, 9});
  root.RemoveItemsWithTagsGE(5);
  Collect left;
  root.Loop(left);
  EXPECT_EQ(left.Tags(), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(root.Children().size(), 1u) << "emptied children stay";
  EXPECT_EQ(root.Radius(), 10.0);
  // One above the largest 32-bit tag, so nothing leaves.
  root.RemoveItemsWithTagsGE(4294967296ul);
  Collect none;
  root.Loop(none);
  EXPECT_EQ(none.seen.size(), 2u);
  root.RemoveItemsWithTagsGE(0);
  Collect gone;
  root.Loop(gone);
  EXPECT_TRUE(gone.seen.empty());
  // The emptied child still counts as content, so IsEmpty turns true only after Clear.
  root.Clear();
  EXPECT_TRUE(root.IsEmpty());
  EXPECT_EQ(root.Radius(), 0.0);
}

TEST(DynamicBoundingSphereHierarchy, DumpPrintsOneLinePerNode) {
  nxDynamicBoundingSphereHierarchy empty;
  testing::internal::CaptureStdout();
  empty.Dump("tree", 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tree 1 spheres=0 children=0\n");

  nxDynamicBoundingSphereHierarchy root = Root10();
  root.InsertItem({{0, 0, 0}, 6.0, 2});
  // The first makes a child of radius 0. The others cost 0 to add and stay in it, since half of 0
  // is not above 0.
  for (int i = 0; i < 3; ++i) root.InsertItem({{2, 0, 0}, 0.0, 3});
  testing::internal::CaptureStdout();
  root.Dump("tree", 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "tree 1 spheres=2 children=1\ntree 2 spheres=3 children=0\n");
}

}  // namespace
