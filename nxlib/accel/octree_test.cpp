// Tests of nxOctree: geometry, lookups, subdivision on demand and the branch-order table.
#include "nxlib/accel/octree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A root placed at the origin.
struct Root {
  explicit Root(const nxVector& size, const nxVector& corner = {0, 0, 0}) {
    tree.Init(nullptr, corner, size);
  }
  // A handle cannot be copied, so a Root cannot be copied or moved either, and the parent links
  // that children take to this member stay good for as long as the Root lives.
  nxOctree<int> tree;
};

TEST(Octree, FreshNodeHasNoValueChildrenOrParent) {
  nxOctree<int> node;
  EXPECT_FALSE(node.IsValid());
  EXPECT_EQ(node.Branch(0), nullptr);
  EXPECT_EQ(node.Parent(), nullptr);
  // SetValue raises the valid flag together with the value. Before it, Value() would return the
  // zero of a value-initialised int, which only the flag tells apart from a stored 0.
  node.SetValue(5);
  EXPECT_TRUE(node.IsValid());
  EXPECT_EQ(node.Value(), 5);
}

TEST(Octree, SubdivideGivesEightHalfSizeChildrenLinkedToTheHandle) {
  // Unequal edges and an off-origin corner make swapped axes show. The half size is (4, 2, 1), so
  // child 5, with bits 0 and 2 set, has its corner at (5, 2, 4).
  Root root({8, 4, 2}, {1, 2, 3});
  root.tree.Subdivide();
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    nxOctree<int>* child = root.tree.Branch(k);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent(), &root.tree);
    EXPECT_EQ(child->Size(), nxVector(4, 2, 1));
    EXPECT_EQ(child->Corner(),
              nxVector(1 + ((k & 1) ? 4 : 0), 2 + ((k & 2) ? 2 : 0), 3 + ((k & 4) ? 1 : 0)));
    EXPECT_FALSE(child->IsValid());
  }
  nxOctree<int>* first = root.tree.Branch(3);
  root.tree.Subdivide();
  // Comparing addresses shows that the child array was not replaced, so handles taken before the
  // second call stay usable.
  EXPECT_EQ(root.tree.Branch(3), first) << "a second Subdivide changes nothing";
}

TEST(Octree, CollapseDropsChildrenButKeepsTheValue) {
  Root root({8, 8, 8});
  root.tree.SetValue(3);
  root.tree.Collapse();  // a leaf: nothing happens
  root.tree.Subdivide();
  // A second level makes the Collapse below release grandchildren too: deleting the array destroys
  // each child handle, whose record in turn deletes its own array.
  root.tree.Branch(2)->Subdivide();
  root.tree.Collapse();
  EXPECT_EQ(root.tree.Branch(0), nullptr);
  EXPECT_TRUE(root.tree.IsValid());
  EXPECT_EQ(root.tree.Value(), 3);
}

TEST(Octree, GetNodeSubdividesToTheResolvingEdgeAndReportsCreation) {
  struct Case {
    double size;
    double edge;
  };
  // The expected edge is the largest of 8, 4, 2 and 1 that does not exceed the size. For 7.9 the
  // root's 8 is too large, so one split gives 4; for 1.5 three splits pass 4 and 2 to reach 1. At
  // 16, twice the root's edge, GetNode tries to climb, finds no parent and returns the root.
  const Case kCases[] = {{1, 1}, {1.5, 1}, {2, 2}, {7.9, 4}, {8, 8}, {16, 8}, {1e9, 8}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    Root root({8, 8, 8});
    // Starting from -1 shows that GetNode writes the count even when it subdivides nothing.
    int created = -1;
    nxOctree<int>* node = root.tree.GetNode({3.2, 5.1, 0.4}, c.size, &created);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Size(), nxVector(c.edge, c.edge, c.edge));
    EXPECT_EQ(created, c.edge < 8 ? 8 : 0) << "8 for any number of subdivisions";
    EXPECT_TRUE(node->BoundingBox().min.x <= 3.2 && 3.2 < node->BoundingBox().max.x);
    int again = -1;
    // The path now exists, so the same lookup has to end at the same address and report no
    // creation.
    EXPECT_EQ(root.tree.GetNode({3.2, 5.1, 0.4}, c.size, &again), node);
    EXPECT_EQ(again, 0);
  }
}

TEST(Octree, NonCubicRootResolvesByItsLargestEdge) {
  Root root({8, 2, 2});
  // All three axes are halved at each split, but only the largest edge decides when to stop: 8, 4,
  // 2 in x takes the short edges through 2, 1, 0.5.
  nxOctree<int>* node = root.tree.GetNode({1, 1, 1}, 2, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Size(), nxVector(2, 0.5, 0.5));
}

TEST(Octree, GetNodeFromADeepNodeClimbsToTheCommonAncestor) {
  Root root({8, 8, 8});
  nxOctree<int>* deep = root.tree.GetNode({0.5, 0.5, 0.5}, 1, nullptr);
  // The lookup starts at the unit cell at the origin, and the cells of edge 2 and 4 above it do
  // not contain the point either. Only the root does, and three levels down from there lead to the
  // corner (7, 7, 7).
  nxOctree<int>* other = deep->GetNode({7.5, 7.5, 7.5}, 1, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Corner(), nxVector(7, 7, 7));
  // The z of 7.0 lies on the cell's lower face, which belongs to the cell.
  EXPECT_EQ(other, root.tree.GetExistingNode({7.2, 7.9, 7.0}));
  // The point is inside the starting node here, so size alone drives the climb: 100 is at least
  // twice every edge up to the root's 8.
  EXPECT_EQ(deep->GetNode({0.5, 0.5, 0.5}, 100, nullptr), &root.tree);
}

TEST(Octree, GetNodeClimbsWhileTheSizeIsAtLeastTwiceTheEdge) {
  Root root({8, 8, 8});
  nxOctree<int>* deep = root.tree.GetNode({0.5, 0.5, 0.5}, 1, nullptr);
  ASSERT_NE(deep, nullptr);
  ASSERT_EQ(deep->Size(), nxVector(1, 1, 1));
  // Twice the edge: the node of edge 2 above it, which already resolves; nothing is made.
  int created = -1;
  nxOctree<int>* up = deep->GetNode({0.5, 0.5, 0.5}, 2, &created);
  EXPECT_EQ(up, deep->Parent());
  EXPECT_EQ(up->Size(), nxVector(2, 2, 2));
  EXPECT_EQ(created, 0);
  // Just under twice the edge stays at the node itself.
  EXPECT_EQ(deep->GetNode({0.5, 0.5, 0.5}, 1.999, nullptr), deep);
}

TEST(Octree, ThinEdgesDivideByTheGuardBelowTheRoot) {
  // Edge 1e-12 in y: the root's child 2 has edge 0.5e-12 there, and a point in its upper half
  // still picks its lower half, since (p - corner) / 1e-12 = 0.4 < 0.5.
  Root root({8, 1e-12, 8});
  root.tree.Subdivide();
  root.tree.Branch(2)->Subdivide();
  EXPECT_EQ(root.tree.GetExistingNode({1, 0.9e-12, 1}), root.tree.Branch(2)->Branch(0));
  // At the root 0.1e-12 divides to 0.1, giving child 0, a leaf, so the descent ends one level
  // earlier than above.
  EXPECT_EQ(root.tree.GetExistingNode({1, 0.1e-12, 1}), root.tree.Branch(0));
}

TEST(Octree, PointsOnTheUpperFaceOrOutsideAreNotInTheTree) {
  Root root({8, 8, 8});
  root.tree.Subdivide();
  // The first three points each lie exactly on one upper face, which the half-open box leaves out.
  const nxVector kOutside[] = {{8, 1, 1}, {1, 8, 1}, {1, 1, 8}, {-0.001, 1, 1}, {9, 9, 9}};
  for (const nxVector& p : kOutside) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    EXPECT_EQ(root.tree.GetExistingNode(p), nullptr);
    EXPECT_EQ(root.tree.GetNode(p, 1, nullptr), nullptr);
    // A size of 100 would give the root for a point inside. Containment is tested before size, so
    // a point outside still runs out of parents and gives null.
    EXPECT_EQ(root.tree.GetNode(p, 100, nullptr), nullptr);
  }
}

TEST(Octree, CentreGoesToChildSevenAndLowerCornerToChildZero) {
  Root root({8, 8, 8}, {-4, -4, -4});
  root.tree.Subdivide();
  // On each axis (0 + 4) / 8 is exactly 0.5, which counts as the upper half, so the index is 1 + 2
  // + 4 = 7.
  EXPECT_EQ(root.tree.GetExistingNode({0, 0, 0}), root.tree.Branch(7));
  EXPECT_EQ(root.tree.GetExistingNode({-4, -4, -4}), root.tree.Branch(0));
  // The fractions are 5/8, 3/8 and 5/8: upper in x and z, lower in y, hence 1 + 4 = 5.
  EXPECT_EQ(root.tree.GetExistingNode({1, -1, 1}), root.tree.Branch(5));
}

TEST(Octree, DegenerateEdgesAndNaN) {
  {
    Root flat({8, 0, 8});
    // With a zero edge, y = 0 is already at corner + size and so outside, although it equals the
    // corner.
    EXPECT_EQ(flat.tree.GetExistingNode({1, 0, 1}), nullptr);
    EXPECT_EQ(flat.tree.GetNode({1, 0, 1}, 1, nullptr), nullptr);
    Root negative({8, -1, 8});
    // A negative edge does not turn the box round: -0.5 is below the corner at 0 and is rejected.
    EXPECT_EQ(negative.tree.GetExistingNode({1, -0.5, 1}), nullptr);
  }
  {
    // An edge of 1e-12 or less divides by 1e-12: the upper half only from 0.5e-12 on.
    Root thin({8, 1e-13, 8});
    thin.tree.Subdivide();
    // The point is nine tenths of the way up the real edge, yet 0.9e-13 / 1e-12 is only 0.09. In a
    // box this thin no contained point can select an upper y child.
    EXPECT_EQ(thin.tree.GetExistingNode({0, 0.9e-13, 0}), thin.tree.Branch(0));
    EXPECT_EQ(thin.tree.GetExistingNode({0, 0.4e-13, 0}), thin.tree.Branch(0));
  }
  {
    Root root({8, 8, 8});
    root.tree.Subdivide();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Every comparison with NaN is false, so y neither excludes the point nor selects an upper
    // half. The 6s select the upper half in x and z, giving 1 + 4 = 5.
    EXPECT_EQ(root.tree.GetExistingNode({6, nan, 6}), root.tree.Branch(5));
  }
}

TEST(Octree, GetNodeRejectsSizesThatNeverResolve) {
  for (double size : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(size);
    Root root({8, 8, 8});
    int created = -1;
    EXPECT_EQ(root.tree.GetNode({1, 1, 1}, size, &created), nullptr);
    // The count is cleared before the size is checked, so it is written on this early return as
    // well.
    EXPECT_EQ(created, 0);
    EXPECT_EQ(root.tree.Branch(0), nullptr) << "nothing subdivided";
  }
}

TEST(Octree, BranchOrderRowsFollowTheOriginSide) {
  Root root({2, 2, 2});
  struct Case {
    nxVector origin;
    int8_t order[8];
  };
  const Case kCases[] = {
      {{0, 0, 0}, {0, 2, 4, 6, 1, 3, 5, 7}},          {{2, 2, 2}, {7, 5, 3, 1, 6, 4, 2, 0}},
      {{1, 1, 1}, {7, 5, 3, 1, 6, 4, 2, 0}},           // on the centre planes: not below
      {{0.75, 0.75, 0.75}, {0, 2, 4, 6, 1, 3, 5, 7}},  // below a centre at (1, 1, 1)
      {{0, 2, 2}, {6, 4, 2, 0, 7, 5, 3, 1}},          {{2, 0, 2}, {5, 7, 1, 3, 4, 6, 0, 2}},
      {{2, 2, 0}, {3, 1, 7, 5, 2, 0, 6, 4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.origin.x << " " << c.origin.y << " " << c.origin.z);
    // Only the origin takes part in choosing the row, so the same second point serves all cases.
    const nxRay ray(c.origin, {5, 5, 5}, 0);
    const int8_t* order = root.tree.BestBranchOrder(ray);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(order[i], c.order[i]) << "at " << i;
  }
}

// Every row lists the origin's own child first, then its x half's children (z side first, y side
// first within it), i.e. o, o^2, o^4, o^6, o^1, o^3, o^5, o^7 for the origin's child o.
TEST(Octree, BranchOrderTableMatchesTheXorRule) {
  for (int row = 0; row < 8; ++row) {
    // A set row bit means the origin is below the centre on that axis, so the matching child bit
    // is clear. Row 5 is below in x and z, giving child 2 and the order 2, 0, 6, 4, 3, 1, 7, 5.
    const int o = ((row & 4) ? 0 : 1) | ((row & 2) ? 0 : 2) | ((row & 1) ? 0 : 4);
    const int kXor[8] = {0, 2, 4, 6, 1, 3, 5, 7};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(nxOctreeBranchOrder[row][i], o ^ kXor[i]);
  }
}

TEST(Octree, OtherValueTypesShareTheOperations) {
  nxOctree<nxFColVectorPair> pairs;
  pairs.Init(nullptr, {0, 0, 0}, {1, 1, 1});
  pairs.SetValue({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(pairs.Value().vector, nxVector(4, 5, 6));
  nxOctree<void*> pointers;
  pointers.Init(nullptr, {0, 0, 0}, {1, 1, 1});
  // Two splits take the edge from 1 to 0.25. The point is in the upper half both times, so the
  // corner moves by 0.5 and then 0.25 on each axis.
  nxOctree<void*>* node = pointers.GetNode({0.9, 0.9, 0.9}, 0.25, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Corner(), nxVector(0.75, 0.75, 0.75));
  // NewNode hands over a raw pointer that the caller must delete. The new node has no link to the
  // temporary handle that made it, which is gone after this statement.
  std::unique_ptr<nxOctree<double>> fresh(nxOctree<double>().NewNode());
  EXPECT_FALSE(fresh->IsValid());
}

}  // namespace
