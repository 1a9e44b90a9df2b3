// Tests of nxLRUOctree: node counting, the branch store and the recency order.
#include "nxlib/accel/lru_octree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

using Node = nxLRUOctree<int>;

std::unique_ptr<Node> MakeRoot(const nxVector& size = {8, 8, 8}) {
  std::unique_ptr<Node> root(new Node);
  root->Init(nullptr, {0, 0, 0}, size);
  return root;
}

// The order from the oldest end, checked against the newest end walked backwards.
std::vector<Node*> Order(Node* oldest, Node* newest) {
  std::vector<Node*> forward, backward;
  for (Node* n = oldest; n; n = n->Newer()) forward.push_back(n);
  for (Node* n = newest; n; n = n->Older()) backward.insert(backward.begin(), n);
  EXPECT_EQ(forward, backward) << "the two link directions disagree";
  return forward;
}

TEST(LRUOctree, GetNodeCountsTheNodesItCreates) {
  struct Case {
    double size;
    double edge;
    int created;
  };
  const Case kCases[] = {{1, 1, 24}, {1.5, 1, 24}, {2, 2, 16}, {4, 4, 8}, {8, 8, 0}, {16, 8, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    std::unique_ptr<Node> root = MakeRoot();
    int created = -1;
    Node* node = root->GetNode({1.2, 6.5, 3.3}, c.size, &created);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Size(), nxVector(c.edge, c.edge, c.edge));
    EXPECT_EQ(created, c.created);
    EXPECT_EQ(root->GetNode({1.2, 6.5, 3.3}, c.size, &created), node);
    EXPECT_EQ(created, 0);
  }
}

TEST(LRUOctree, GetNodeGeometryMatchesTheOctree) {
  std::unique_ptr<Node> root = MakeRoot({8, 2, 2});
  Node* node = root->GetNode({1, 1, 1}, 2, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Size(), nxVector(2, 0.5, 0.5));
  std::unique_ptr<Node> cube = MakeRoot();
  cube->Subdivide();
  EXPECT_EQ(cube->GetNode({4, 4, 4}, 4, nullptr), cube->Branch(7));
  EXPECT_EQ(cube->GetNode({8, 1, 1}, 100, nullptr), nullptr) << "the upper face is outside";
  EXPECT_EQ(cube->GetNode({1, 1, 1}, 100, nullptr), cube.get());
  int created = -1;
  EXPECT_EQ(cube->GetNode({1, 1, 1}, 0, &created), nullptr);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(cube->Branch(0)->Branch(0), nullptr) << "a size of zero subdivides nothing";
}

TEST(LRUOctree, ChildrenShareTheRootStoreEightNodesPerElement) {
  std::unique_ptr<Node> root = MakeRoot();
  root->Subdivide();
  Node::Store* store = root->BranchStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Count(), 1u);
  EXPECT_EQ(store->BlockSize(), 1024u);
  EXPECT_EQ(root->Branch(3)->BranchStore(), store);
  EXPECT_EQ(root->Branch(3)->Parent(), root.get());
  EXPECT_EQ(root->Branch(5)->Corner(), nxVector(4, 0, 4));

  Node* oldChild = root->Branch(0);
  EXPECT_EQ(root->Collapse(), 8);
  EXPECT_EQ(root->Branch(0), nullptr);
  root->Subdivide();
  EXPECT_EQ(store->Count(), 2u) << "a new element; the old children stay in the store";
  EXPECT_NE(root->Branch(0), oldChild);
  EXPECT_EQ(oldChild->Parent(), root.get());
}

TEST(LRUOctree, BranchOrderIsTheOctreeTable) {
  std::unique_ptr<Node> root = MakeRoot({2, 2, 2});
  const nxRay below({0, 0, 0}, {1, 1, 1}, 0), above({2, 2, 2}, {1, 1, 1}, 0);
  EXPECT_EQ(root->BestBranchOrder(below), nxOctreeBranchOrder[7]);
  EXPECT_EQ(root->BestBranchOrder(above), nxOctreeBranchOrder[0]);
}

TEST(LRUOctree, TouchOrdersLeavesBeforeTheirAncestors) {
  std::unique_ptr<Node> root = MakeRoot();
  Node* leaf = root->GetNode({1, 1, 1}, 2, nullptr);  // two levels down
  Node* parent = leaf->Parent();
  Node *oldest = nullptr, *newest = nullptr;
  leaf->Touch(oldest, newest);
  EXPECT_EQ(Order(oldest, newest), (std::vector<Node*>{leaf, parent, root.get()}));
  leaf->Touch(oldest, newest);
  EXPECT_EQ(Order(oldest, newest), (std::vector<Node*>{leaf, parent, root.get()}));

  Node* sibling = parent->Branch(1);
  sibling->Touch(oldest, newest);
  EXPECT_EQ(Order(oldest, newest), (std::vector<Node*>{leaf, sibling, parent, root.get()}));

  // The newest end itself: nothing moves, not even its ancestors.
  Node* other = root->Branch(7);
  other->Touch(oldest, newest);
  const std::vector<Node*> before = Order(oldest, newest);
  EXPECT_EQ(newest, root.get());
  root->Touch(oldest, newest);
  EXPECT_EQ(Order(oldest, newest), before);
}

TEST(LRUOctree, RemoveSubtreeCountsDroppedDescendants) {
  std::unique_ptr<Node> root = MakeRoot();
  root->Subdivide();
  for (int k = 0; k < 8; ++k) root->Branch(k)->Subdivide();
  Node *oldest = nullptr, *newest = nullptr;
  root->Branch(2)->Branch(5)->Touch(oldest, newest);
  int count = -1;
  root->RemoveSubtree(oldest, newest, &count);
  EXPECT_EQ(count, 72);
  EXPECT_EQ(root->Branch(0), nullptr);
  EXPECT_EQ(oldest, nullptr);
  EXPECT_EQ(newest, nullptr);

  // A leaf counts 0 and only leaves the order.
  root->Subdivide();
  Node* leaf = root->Branch(4);
  leaf->Touch(oldest, newest);
  leaf->RemoveSubtree(oldest, newest, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Order(oldest, newest), (std::vector<Node*>{root.get()}));
  EXPECT_FALSE(leaf->InRecencyOrder());
}

// Untouched siblings inside a pruned subtree have null links like a sole member; they must not
// wipe the rest of the order.
TEST(LRUOctree, PruningBesideUntouchedSiblingsKeepsTheRestOfTheOrder) {
  std::unique_ptr<Node> root = MakeRoot();
  Node* a = root->GetNode({1, 1, 1}, 2, nullptr);  // in child 0
  Node* b = root->GetNode({7, 7, 7}, 2, nullptr);  // in child 7
  Node *oldest = nullptr, *newest = nullptr;
  a->Touch(oldest, newest);
  b->Touch(oldest, newest);
  Node* pruned = a->Parent();
  ASSERT_EQ(Order(oldest, newest), (std::vector<Node*>{a, pruned, b, b->Parent(), root.get()}));
  int count = -1;
  pruned->RemoveSubtree(oldest, newest, &count);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(Order(oldest, newest), (std::vector<Node*>{b, b->Parent(), root.get()}));

  // UnlinkSubtree takes members out without collapsing.
  Node* bParent = b->Parent();
  bParent->UnlinkSubtree(oldest, newest);
  EXPECT_EQ(Order(oldest, newest), (std::vector<Node*>{root.get()}));
  EXPECT_NE(bParent->Branch(0), nullptr);
  EXPECT_EQ(b->Older(), nullptr);
  EXPECT_EQ(b->Newer(), nullptr);
}

TEST(LRUOctree, ValuesCanBeSetAndInvalidated) {
  nxLRUOctree<void*> node;
  int target = 0;
  EXPECT_FALSE(node.IsValid());
  node.SetValue(&target);
  EXPECT_TRUE(node.IsValid());
  node.Invalidate();
  EXPECT_FALSE(node.IsValid());
  EXPECT_EQ(node.Value(), &target) << "Invalidate keeps the value";
}

TEST(LRUOctree, ARootWithManySubdivisionsFreesItsStore) {
  // Enough subdivisions to need a second store block; the sanitizer build checks the freeing.
  std::unique_ptr<nxLRUOctree<nxFColVectorPair>> root(new nxLRUOctree<nxFColVectorPair>);
  root->Init(nullptr, {0, 0, 0}, {1, 1, 1});
  int total = 0;
  for (int i = 0; i < 64; ++i) {
    for (int j = 0; j < 64; ++j) {
      int created = 0;
      root->GetNode({(i + 0.5) / 64, (j + 0.5) / 64, 0.001}, 1.0 / 64, &created);
      total += created;
    }
  }
  EXPECT_EQ(static_cast<uint64_t>(total), 8 * root->BranchStore()->Count());
  EXPECT_EQ(root->BranchStore()->Count(), 1u + 4 + 16 + 64 + 256 + 1024);
}

// The climb starts at any node: a leaf of edge 1 reaches its parent for sizes of at least twice
// its edge, and a point outside it is found from the root down.
TEST(LRUOctree, GetNodeClimbsFromAnyStart) {
  std::unique_ptr<Node> root = MakeRoot();
  Node* leaf = root->GetNode({1.2, 6.5, 3.3}, 1, nullptr);
  ASSERT_NE(leaf, nullptr);
  ASSERT_EQ(leaf->Size(), nxVector(1, 1, 1));
  int created = -1;
  EXPECT_EQ(leaf->GetNode({1.2, 6.5, 3.3}, 2, &created), leaf->Parent());
  EXPECT_EQ(created, 0);
  EXPECT_EQ(leaf->GetNode({1.2, 6.5, 3.3}, 2.5, nullptr), leaf->Parent());
  EXPECT_EQ(leaf->GetNode({1.2, 6.5, 3.3}, 1.99, nullptr), leaf);
  Node* far = leaf->GetNode({7, 0.5, 0.5}, 4, &created);
  EXPECT_EQ(far, root->Branch(1));
  EXPECT_EQ(created, 0);
  Node* farLeaf = leaf->GetNode({7, 0.5, 0.5}, 2, &created);
  ASSERT_NE(farLeaf, nullptr);
  EXPECT_EQ(farLeaf->Parent(), far);
  EXPECT_EQ(created, 8);
  EXPECT_EQ(leaf->GetNode({1, 1, 1}, 16, nullptr), root.get());
  EXPECT_EQ(leaf->GetNode({-0.5, 1, 1}, 1, nullptr), nullptr);
  EXPECT_EQ(leaf->GetNode({1, 1, 8}, 16, nullptr), nullptr) << "the upper face is outside";
}

TEST(LRUOctree, GetNodeRefusesSizesThatNeverResolve) {
  const double kSizes[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()};
  for (double size : kSizes) {
    SCOPED_TRACE(size);
    std::unique_ptr<Node> root = MakeRoot();
    int created = -1;
    EXPECT_EQ(root->GetNode({1, 1, 1}, size, &created), nullptr);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(root->Branch(0), nullptr) << "nothing is subdivided";
  }
}

// An edge of 1e-13 is divided by 1e-12, so a point 0.6 of the way across it is in the lower half.
TEST(LRUOctree, TinyEdgesPickChildrenWithTheGuardedDivisor) {
  std::unique_ptr<Node> root = MakeRoot({8, 1e-13, 8});
  Node* node = root->GetNode({1, 0.6e-13, 1}, 4, nullptr);
  EXPECT_EQ(node, root->Branch(0));
}

TEST(LRUOctree, BoxAccessors) {
  std::unique_ptr<Node> root(new Node);
  EXPECT_TRUE(root->Init(nullptr, {1, 2, 3}, {2, 4, 8}));
  EXPECT_EQ(root->Center(), nxVector(2, 4, 7));
  EXPECT_EQ(root->BoundingBox().min, nxVector(1, 2, 3));
  EXPECT_EQ(root->BoundingBox().max, nxVector(3, 6, 11));
  EXPECT_FALSE(root->Resolves(7.9));
  EXPECT_TRUE(root->Resolves(8));
}

// Row for origin octant o: o, o^2, o^4, o^6, o^1, o^3, o^5, o^7, where o has bit 0 for x at or
// above the centre, bit 1 for y, bit 2 for z; a NaN coordinate counts as at or above.
TEST(LRUOctree, BranchOrderVisitsTheOriginSideFirst) {
  std::unique_ptr<Node> root = MakeRoot({2, 4, 6});  // centre (1, 2, 3)
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int o = 0; o < 8; ++o) {
    for (int variant = 0; variant < 3; ++variant) {
      // Variant 0 well off the centre, 1 on the centre planes where upper, 2 NaN where upper.
      auto coord = [&](int bit, double centre) {
        if (!(o & bit)) return centre - 0.25;
        return variant == 0 ? centre + 0.25 : variant == 1 ? centre : nan;
      };
      SCOPED_TRACE(testing::Message() << "octant " << o << " variant " << variant);
      const nxVector origin(coord(1, 1), coord(2, 2), coord(4, 3));
      nxRay ray;
      ray.origin = origin;
      const int8_t* row = root->BestBranchOrder(ray);
      const int kXor[8] = {0, 2, 4, 6, 1, 3, 5, 7};
      for (int i = 0; i < 8; ++i) EXPECT_EQ(row[i], o ^ kXor[i]) << "position " << i;
    }
  }
}

TEST(LRUOctree, SubdivideAndDetachBranches) {
  std::unique_ptr<Node> root = MakeRoot();
  root->Subdivide();
  Node* first = root->Branch(0);
  root->Subdivide();
  EXPECT_EQ(root->Branch(0), first) << "a node with children is left alone";
  EXPECT_EQ(root->BranchStore()->Count(), 1u);
  root->Branch(6)->Subdivide();
  root->DetachBranches();
  EXPECT_EQ(root->Branch(0), nullptr);
  EXPECT_EQ(root->BranchStore()->Count(), 2u) << "nothing is freed or counted";
  EXPECT_NE(first->Parent(), nullptr);
  root->Subdivide();
  EXPECT_EQ(root->BranchStore()->Count(), 3u);
  EXPECT_EQ(root->Branch(6)->Branch(0), nullptr) << "new children are leaves";
  EXPECT_FALSE(root->Branch(6)->IsValid());
}

// A value type that counts its destructions and can make construction fail like an allocator.
struct Counted {
  static int destroyed;
  static int constructionsLeft;  // negative: no limit
  Counted() {
    if (constructionsLeft == 0) throw std::bad_alloc();
    if (constructionsLeft > 0) --constructionsLeft;
  }
  Counted(const Counted&) = default;
  Counted& operator=(const Counted&) = default;
  ~Counted() { ++destroyed; }
};
int Counted::destroyed = 0;
int Counted::constructionsLeft = -1;

// The root's store destroys every node of its blocks, those past the count included; a node below
// the root frees nothing when it goes.
TEST(LRUOctree, OnlyTheRootFreesTheStore) {
  Counted::destroyed = 0;
  Counted::constructionsLeft = -1;
  {
    nxLRUOctree<Counted> root;
    root.Init(nullptr, {0, 0, 0}, {8, 8, 8});
    root.Subdivide();
    {
      nxLRUOctree<Counted> borrower;
      borrower.Init(&root, {0, 0, 0}, {4, 4, 4});
      EXPECT_EQ(borrower.BranchStore(), root.BranchStore());
    }
    EXPECT_EQ(Counted::destroyed, 1) << "only the borrower itself";
    root.Branch(3)->Subdivide();
    EXPECT_EQ(root.BranchStore()->Count(), 2u);
  }
  EXPECT_EQ(Counted::destroyed, 1 + 8 * 1024 + 1);
}

// A store that cannot allocate leaves the node a leaf and the store's count as it was.
TEST(LRUOctree, FailedSubdivisionLeavesALeaf) {
  Counted::destroyed = 0;
  Counted::constructionsLeft = -1;
  nxLRUOctree<Counted> root;
  root.Init(nullptr, {0, 0, 0}, {8, 8, 8});
  Counted::constructionsLeft = 100;
  EXPECT_THROW(root.Subdivide(), std::bad_alloc);
  Counted::constructionsLeft = -1;
  EXPECT_EQ(root.Branch(0), nullptr);
  EXPECT_EQ(root.BranchStore()->Count(), 0u);
  int created = -1;
  Counted::constructionsLeft = 0;
  EXPECT_THROW(root.GetNode({1, 1, 1}, 1, &created), std::bad_alloc);
  Counted::constructionsLeft = -1;
  EXPECT_EQ(root.Branch(0), nullptr);
  root.Subdivide();
  EXPECT_EQ(root.BranchStore()->Count(), 1u) << "a later subdivision fills the block";
  EXPECT_NE(root.Branch(7), nullptr);
}

// Placing a root again keeps its store, so the nodes already taken from it are still freed with
// it; a child placed as a root gets a store of its own.
TEST(LRUOctree, InitWithoutAParentKeepsARootsStore) {
  std::unique_ptr<Node> root = MakeRoot();
  root->Subdivide();
  Node::Store* store = root->BranchStore();
  EXPECT_TRUE(root->Init(nullptr, {-8, -8, -8}, {16, 16, 16}));
  EXPECT_EQ(root->BranchStore(), store);
  EXPECT_EQ(store->Count(), 1u);
  EXPECT_EQ(root->Corner(), nxVector(-8, -8, -8));
  EXPECT_NE(root->Branch(7), nullptr) << "branches are left as they are";

  Node* child = root->Branch(2);
  child->Init(nullptr, {0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(child->Parent(), nullptr);
  ASSERT_NE(child->BranchStore(), store);
  child->Subdivide();
  EXPECT_EQ(child->BranchStore()->Count(), 1u);
  EXPECT_EQ(store->Count(), 1u);
}

}  // namespace
