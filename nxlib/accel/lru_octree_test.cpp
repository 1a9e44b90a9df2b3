// Tests of nxLRUOctree: node counting, the branch store and the recency order.
#include "nxlib/accel/lru_octree.h"

#include <gtest/gtest.h>

#include <memory>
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

}  // namespace
