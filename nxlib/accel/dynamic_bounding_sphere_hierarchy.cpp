// nxDynamicBoundingSphereHierarchy: insertion with least growth, the loops, removal and Dump.
#include "nxlib/accel/dynamic_bounding_sphere_hierarchy.h"

#include <cstdio>

#include "nxlib/foundation/console.h"

void nxDynamicBoundingSphereHierarchy::InsertItem(const nxTaggedSphere& s) {
  if (IsEmpty()) {
    centre_ = s.centre;
    radius_ = s.radius;
  } else {
    const nxVector d = s.centre - centre_;
    const double D = d.Length();
    const double E = D + s.radius;
    if (E > radius_) {
      // The smallest sphere holding the old one and s (coinciding centres only grow).
      const double g = (E - radius_) * 0.5;
      radius_ += g;
      centre_ = centre_ + d * (g / (D > 1e-12 ? D : 1e-12));
    }
  }
  // A negative radius would be "small" for every new child it made, so such an item is filed
  // here, as a NaN radius is.
  if (s.radius >= 0.0 && 0.5 * radius_ > s.radius) {
    // Small for this node: into the child that needs to grow least.
    nxDynamicBoundingSphereHierarchy* best = nullptr;
    double bestCost = 0.0;
    for (nxDynamicBoundingSphereHierarchy& child : children_) {
      const double cost = (child.centre_ - s.centre).Length() + s.radius - child.radius_;
      if (cost < radius_ && (!best || cost < bestCost)) {
        best = &child;
        bestCost = cost;
      }
    }
    if (!best) {
      children_.emplace_back();
      best = &children_.back();
    }
    best->InsertItem(s);
    return;
  }
  items_.push_back(s);
}

void nxDynamicBoundingSphereHierarchy::Loop(nxTaggedSphereFunctor& f) const {
  for (const nxTaggedSphere& item : items_) f(item);
  for (const nxDynamicBoundingSphereHierarchy& child : children_) child.Loop(f);
}

void nxDynamicBoundingSphereHierarchy::LoopContainingPoint(nxTaggedSphereFunctor& f,
                                                           const nxVector& p,
                                                           nxVector (*fn)(const nxVector&)) const {
  const nxVector c = fn(centre_);
  // Written so that a NaN prunes.
  if (!(radius_ * radius_ > (p - c).LengthSquared())) return;
  for (const nxTaggedSphere& item : items_) {
    nxTaggedSphere copy = item;
    copy.centre = fn(item.centre);
    if (copy.radius * copy.radius > (p - copy.centre).LengthSquared()) f(copy);
  }
  for (const nxDynamicBoundingSphereHierarchy& child : children_)
    child.LoopContainingPoint(f, p, fn);
}

void nxDynamicBoundingSphereHierarchy::RemoveItemsWithTagsGE(unsigned long limit) {
  items_.remove_if(
      [limit](const nxTaggedSphere& s) { return static_cast<unsigned long>(s.tag) >= limit; });
  for (nxDynamicBoundingSphereHierarchy& child : children_) child.RemoveItemsWithTagsGE(limit);
}

void nxDynamicBoundingSphereHierarchy::Clear() {
  items_.clear();
  children_.clear();
  radius_ = 0.0;
}

void nxDynamicBoundingSphereHierarchy::Dump(const nxString& text, unsigned int depth) const {
  char counts[96];
  std::snprintf(counts, sizeof counts, " %u spheres=%zu children=%zu", depth + 1, items_.size(),
                children_.size());
  nxPrintMessage(text + counts);
  for (const nxDynamicBoundingSphereHierarchy& child : children_) child.Dump(text, depth + 1);
}
