// nxDynamicBoundingSphereHierarchy: a tree of bounding spheres grown one tagged sphere at a
// time, with nxTaggedSphere and the visiting functor.
#pragma once

#include <cstdint>
#include <list>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"

struct nxTaggedSphere {
  nxVector centre;
  double radius = 0.0;  // never negative
  uint32_t tag = 0;
};

class nxTaggedSphereFunctor {
 public:
  virtual void operator()(const nxTaggedSphere& sphere) = 0;
  virtual ~nxTaggedSphereFunctor() = default;
};

// One node; the tree is a root and its descendants. Spheres only grow (Clear resets). One thread
// changes a tree at a time; the loops and Dump only read.
class nxDynamicBoundingSphereHierarchy {
 public:
  void InsertItem(const nxTaggedSphere& s);
  // Items of this node in order, then each child's subtree.
  void Loop(nxTaggedSphereFunctor& f) const;
  // Every item whose sphere, its centre mapped through fn, strictly contains p; f gets the
  // mapped copy. Only distance-preserving maps give exact answers.
  void LoopContainingPoint(nxTaggedSphereFunctor& f, const nxVector& p,
                           nxVector (*fn)(const nxVector&)) const;
  bool IsEmpty() const { return items_.empty() && children_.empty(); }
  // Items with tag >= limit leave, everywhere below; spheres and emptied children stay.
  void RemoveItemsWithTagsGE(unsigned long limit);
  // The centre keeps its value.
  void Clear();
  // One line per node: text, depth + 1, " spheres=" items, " children=" children.
  void Dump(const nxString& text, unsigned int depth) const;

  const nxVector& Centre() const { return centre_; }
  double Radius() const { return radius_; }
  const std::list<nxTaggedSphere>& Items() const { return items_; }
  const std::list<nxDynamicBoundingSphereHierarchy>& Children() const { return children_; }

 private:
  nxVector centre_;
  double radius_ = 0.0;
  std::list<nxTaggedSphere> items_;
  std::list<nxDynamicBoundingSphereHierarchy> children_;
};
