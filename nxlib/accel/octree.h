// nxOctree<T>: a region octree grown one node at a time, each node holding one value.
#pragma once

#include <memory>

#include "nxlib/accel/fcol_vector_pair.h"
#include "nxlib/accel/octree_geometry.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/vector.h"

template <typename T>
class nxOctree;

// The node record behind a handle.
template <typename T>
struct nxOctreeNodeData {
  T value{};  // meaningful once valid is set
  bool valid = false;
  nxVector corner;
  nxVector size;
  // Eight children from NewNodeArray, owned by this record (array delete destroys them last
  // first); null for a leaf.
  nxOctree<T>* branches = nullptr;
  nxOctree<T>* parent = nullptr;  // the handle Subdivide was called on; null for the root

  nxOctreeNodeData() = default;
  nxOctreeNodeData(const nxOctreeNodeData&) = delete;
  nxOctreeNodeData& operator=(const nxOctreeNodeData&) = delete;
  ~nxOctreeNodeData() { delete[] branches; }
};

// A handle owning one node record. Children link back to the handle they were made through, so
// a root handle must keep its address while the tree exists; handles are never copied.
template <typename T>
class nxOctree {
 public:
  nxOctree() : data_(new nxOctreeNodeData<T>) {}
  nxOctree(const nxOctree&) = delete;
  nxOctree& operator=(const nxOctree&) = delete;
  virtual ~nxOctree() = default;

  // Virtual so that a derived handle type can supply its own nodes to Subdivide. The array is
  // indexed and released with delete[] as nxOctree<T>, so an override must return an array of
  // nxOctree<T> itself (made some other way), never an array of a derived type.
  virtual nxOctree* NewNode() { return new nxOctree; }
  virtual nxOctree* NewNodeArray(int count) { return new nxOctree[count]; }

  // A root is made by Init(nullptr, corner, size). Value, valid flag and children are kept.
  bool Init(nxOctree* parent, const nxVector& corner, const nxVector& size) {
    data_->parent = parent;
    data_->corner = corner;
    data_->size = size;
    return true;
  }

  bool IsValid() const { return data_->valid; }
  T Value() const { return data_->value; }
  void SetValue(const T& v) {
    data_->value = v;
    data_->valid = true;
  }
  nxVector Size() const { return data_->size; }
  nxVector Corner() const { return data_->corner; }
  nxVector Center() const { return data_->corner + data_->size * 0.5; }
  nxBoundingBox BoundingBox() const { return {data_->corner, data_->corner + data_->size}; }
  bool Resolves(double s) const { return s >= nxOctreeLargestEdge(data_->size); }
  nxOctree* Parent() const { return data_->parent; }
  // i in 0..7, not checked.
  nxOctree* Branch(int i) const { return data_->branches ? &data_->branches[i] : nullptr; }

  void Subdivide() {
    if (data_->branches) return;
    data_->branches = NewNodeArray(8);
    const nxVector half = data_->size * 0.5;
    for (int k = 0; k < 8; ++k)
      data_->branches[k].Init(this, nxOctreeChildCorner(data_->corner, half, k), half);
  }

  // Drops the children; the node's own value and flag stay.
  void Collapse() {
    delete[] data_->branches;
    data_->branches = nullptr;
  }

  // Deepest existing node containing p, or null when p lies outside the tree.
  nxOctree* GetExistingNode(const nxVector& p) {
    nxOctree* n = this;
    while (!n->Contains(p)) {
      n = n->Parent();
      if (!n) return nullptr;
    }
    while (n->data_->branches) n = n->ChildAt(p);
    return n;
  }

  // The node on p's path whose largest edge e satisfies e <= size < 2e (the root when size is at
  // least twice its largest edge), subdividing on the way. created receives 8 when anything was
  // subdivided, else 0. A size that is not positive (or NaN) would never resolve: it gives null.
  nxOctree* GetNode(nxVector p, double size, int* created) {
    if (created) *created = 0;
    if (!(size > 0.0)) return nullptr;
    nxOctree* n = this;
    for (;;) {
      if (created) *created = 0;
      if (!n->Contains(p)) {
        n = n->Parent();
        if (!n) return nullptr;
      } else if (size >= 2.0 * nxOctreeLargestEdge(n->data_->size)) {
        nxOctree* up = n->Parent();
        if (!up) return n;
        n = up;
      } else {
        break;
      }
    }
    while (!n->Resolves(size)) {
      if (!n->data_->branches) {
        n->Subdivide();
        if (created) *created = 8;
      }
      n = n->ChildAt(p);
    }
    return n;
  }

  // Visiting order of the children for a ray starting at its origin.
  const int8_t* BestBranchOrder(const nxRay& ray) const {
    return nxOctreeBranchOrder[nxOctreeBranchOrderRow(ray.origin, Center())];
  }

 private:
  bool Contains(const nxVector& p) const {
    return nxOctreeBoxContains(data_->corner, data_->size, p);
  }
  nxOctree* ChildAt(const nxVector& p) const {
    return &data_->branches[nxOctreeChildIndex(data_->corner, data_->size, p)];
  }

  std::unique_ptr<nxOctreeNodeData<T>> data_;
};

extern template class nxOctree<nxFColVectorPair>;
extern template class nxOctree<unsigned long>;
extern template class nxOctree<unsigned long*>;
extern template class nxOctree<int>;
extern template class nxOctree<float>;
extern template class nxOctree<double>;
extern template class nxOctree<nxVector>;
extern template class nxOctree<nxFCol>;
extern template class nxOctree<void*>;
