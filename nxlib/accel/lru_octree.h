// nxLRUOctree<T>: a region octree whose nodes come from a block store owned by the root and can
// be kept in a recency order for pruning.
#pragma once

#include "nxlib/accel/block_array.h"
#include "nxlib/accel/fcol_vector_pair.h"
#include "nxlib/accel/octree_geometry.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/vector.h"

template <typename T>
class nxLRUOctree;

// The eight children of one subdivided node, child k at position k.
template <typename T>
struct nxLRUOctreeBranches {
  nxLRUOctree<T> node[8];
};

// One node. Nodes never move (they live in the root's store), so parent, branch and recency
// links are raw pointers. The recency order is a doubly linked list through the nodes whose two
// ends (oldest, newest) the user keeps and passes to Touch, RemoveSubtree and UnlinkSubtree;
// walking from the oldest end, a node comes before its ancestors.
template <typename T>
class nxLRUOctree {
 public:
  using Store = nxBlockArray<nxLRUOctreeBranches<T>>;
  // Subdivisions per store block (8192 nodes).
  static constexpr uint64_t kStoreBlockSize = 1024;

  nxLRUOctree() = default;
  nxLRUOctree(const nxLRUOctree&) = delete;
  nxLRUOctree& operator=(const nxLRUOctree&) = delete;

  // A root frees its store, which destroys every node below it; other nodes free nothing.
  virtual ~nxLRUOctree() {
    branches_ = nullptr;
    if (!parent_ && store_) {
      store_->FreeAll();
      delete store_;
    }
  }

  // With a parent the node shares the parent's store; without one it becomes a root with its own
  // store (kept when it already is one). Value, valid flag, branches and links stay.
  bool Init(nxLRUOctree* parent, const nxVector& corner, const nxVector& size) {
    if (parent) {
      store_ = parent->store_;
    } else if (!store_ || parent_) {
      store_ = new Store;
      store_->Init(kStoreBlockSize);
    }
    parent_ = parent;
    corner_ = corner;
    size_ = size;
    return true;
  }

  nxLRUOctreeBranches<T>* NewBranches() { return store_->Append(); }
  // Forgets the children without collapsing, counting or freeing anything.
  void DetachBranches() { branches_ = nullptr; }

  bool IsValid() const { return valid_; }
  T Value() const { return value_; }
  void SetValue(const T& v) {
    value_ = v;
    valid_ = true;
  }
  void Invalidate() { valid_ = false; }

  nxVector Size() const { return size_; }
  nxVector Corner() const { return corner_; }
  nxVector Center() const { return corner_ + size_ * 0.5; }
  nxBoundingBox BoundingBox() const { return {corner_, corner_ + size_}; }
  bool Resolves(double s) const { return s >= nxOctreeLargestEdge(size_); }
  nxLRUOctree* Parent() const { return parent_; }
  // i in 0..7, not checked.
  nxLRUOctree* Branch(int i) const { return branches_ ? &branches_->node[i] : nullptr; }
  nxLRUOctree* Older() const { return older_; }
  nxLRUOctree* Newer() const { return newer_; }
  bool InRecencyOrder() const { return inOrder_; }
  Store* BranchStore() const { return store_; }

  // Needs a store: the root must have been given one by Init.
  void Subdivide() {
    if (branches_) return;
    nxLRUOctreeBranches<T>* children = NewBranches();
    branches_ = children;
    const nxVector half = size_ * 0.5;
    for (int k = 0; k < 8; ++k)
      children->node[k].Init(this, nxOctreeChildCorner(corner_, half, k), half);
  }

  // As nxOctree::GetNode, but created receives the number of nodes made (8 per subdivision).
  nxLRUOctree* GetNode(nxVector p, double size, int* created) {
    if (created) *created = 0;
    if (!(size > 0.0)) return nullptr;
    nxLRUOctree* n = this;
    for (;;) {
      if (created) *created = 0;
      if (!nxOctreeBoxContains(n->corner_, n->size_, p)) {
        n = n->parent_;
        if (!n) return nullptr;
      } else if (size >= 2.0 * nxOctreeLargestEdge(n->size_)) {
        if (!n->parent_) return n;
        n = n->parent_;
      } else {
        break;
      }
    }
    while (!n->Resolves(size)) {
      if (!n->branches_) {
        n->Subdivide();
        if (created) *created += 8;
      }
      n = &n->branches_->node[nxOctreeChildIndex(n->corner_, n->size_, p)];
    }
    return n;
  }

  // Makes the node a leaf; returns how many nodes below it were dropped. The dropped nodes stay
  // in the store, out of use, until the root goes. The recency order is not touched.
  int Collapse() {
    if (!branches_) return 0;
    int dropped = 0;
    for (nxLRUOctree& child : branches_->node) dropped += child.Collapse();
    branches_ = nullptr;
    return dropped + 8;
  }

  const int8_t* BestBranchOrder(const nxRay& ray) const {
    return nxOctreeBranchOrder[nxOctreeBranchOrderRow(ray.origin, Center())];
  }

  // Moves the node, then each ancestor, to the newest end; nothing at all when the node already
  // is the newest.
  void Touch(nxLRUOctree*& oldest, nxLRUOctree*& newest) {
    for (nxLRUOctree* n = this; n; n = n->parent_) {
      if (n == newest) return;
      n->Unlink(oldest, newest);
      if (newest) newest->newer_ = n;
      n->older_ = newest;
      n->newer_ = nullptr;
      n->inOrder_ = true;
      newest = n;
      if (!oldest) oldest = n;
    }
  }

  // Prunes the node: its descendants leave the order, it is collapsed and leaves the order itself.
  // count receives the number of descendants dropped.
  void RemoveSubtree(nxLRUOctree*& oldest, nxLRUOctree*& newest, int* count) {
    const int dropped = RemoveSubtree(oldest, newest);
    if (count) *count = dropped;
  }

  // Takes the node and its descendants out of the order; nothing is collapsed.
  void UnlinkSubtree(nxLRUOctree*& oldest, nxLRUOctree*& newest) {
    if (branches_)
      for (nxLRUOctree& child : branches_->node) child.UnlinkSubtree(oldest, newest);
    Unlink(oldest, newest);
  }

 private:
  int RemoveSubtree(nxLRUOctree*& oldest, nxLRUOctree*& newest) {
    int dropped = 0;
    if (branches_) {
      for (nxLRUOctree& child : branches_->node) dropped += child.RemoveSubtree(oldest, newest);
      dropped += Collapse();
    }
    Unlink(oldest, newest);
    return dropped;
  }

  // Only members are unlinked: a never-touched node has null links just like a sole member, and
  // treating it as one would null both ends and lose the rest of the order.
  void Unlink(nxLRUOctree*& oldest, nxLRUOctree*& newest) {
    if (!inOrder_) return;
    if (older_) {
      older_->newer_ = newer_;
    } else {
      oldest = newer_;
    }
    if (newer_) {
      newer_->older_ = older_;
    } else {
      newest = older_;
    }
    older_ = newer_ = nullptr;
    inOrder_ = false;
  }

  Store* store_ = nullptr;  // owned by the root only
  nxLRUOctree* older_ = nullptr;
  nxLRUOctree* newer_ = nullptr;
  T value_{};  // meaningful only while valid_
  bool valid_ = false;
  nxVector corner_;
  nxVector size_;
  nxLRUOctreeBranches<T>* branches_ = nullptr;  // lives in the store
  nxLRUOctree* parent_ = nullptr;
  bool inOrder_ = false;  // set by Touch, cleared when unlinked
};

extern template class nxLRUOctree<nxFColVectorPair>;
extern template class nxLRUOctree<unsigned long>;
extern template class nxLRUOctree<unsigned long*>;
extern template class nxLRUOctree<int>;
extern template class nxLRUOctree<float>;
extern template class nxLRUOctree<double>;
extern template class nxLRUOctree<nxVector>;
extern template class nxLRUOctree<nxFCol>;
extern template class nxLRUOctree<void*>;
