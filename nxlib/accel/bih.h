// nxBIH: a two-way bounding-interval hierarchy over an accelerator client, with its front-to-back
// segment walk.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "nxlib/accel/accelerator.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"

// The split-plane margin is the single-precision 1e-6 widened to double (9.999999974752427e-7),
// used both when building and when walking.
constexpr double nxBIHMargin = static_cast<double>(1e-6f);
// Plane of a child without items: no segment coordinate reaches it.
constexpr double nxBIHEmptyPlane = 1e12;
// Splits along any root-to-leaf path.
constexpr int nxBIHMaxDepth = 29;

struct nxBIHNode {
  static constexpr uint32_t kLeaf = 3;

  uint32_t axis = kLeaf;                  // 0, 1, 2: inner node split on x, y or z; 3: leaf
  std::unique_ptr<nxBIHNode[]> children;  // left then right; null in a leaf
  union {
    double leftMax;  // inner: largest left-item coordinate on the axis + margin
    int32_t first;   // leaf: first position in the item order
  };
  union {
    double rightMin;  // inner: smallest right-item coordinate on the axis - margin
    int32_t last;     // leaf: last position in the item order, inclusive
  };

  // An empty leaf.
  nxBIHNode() : first(-1), last(-2) {}
  bool IsLeaf() const { return axis == kLeaf; }
  void MakeEmptyLeaf() {
    axis = kLeaf;
    children.reset();
    first = -1;
    last = -2;
  }
};

// Gives the ray the segment from origin to end. Unlike nxRay::Set, a tie of |y| and |z| above |x|
// keeps x as the dominant axis; the cached length goes back to -1.
inline void nxBIHSetSegment(nxRay& ray, const nxVector& origin, const nxVector& end, uint64_t id) {
  ray.origin = origin;
  ray.segment = end - origin;
  const nxVector& d = ray.segment;
  ray.direction = d.Normalized();
  ray.invSegment[0] = nxGuardedReciprocal(d.x);
  ray.invSegment[1] = nxGuardedReciprocal(d.y);
  ray.invSegment[2] = nxGuardedReciprocal(d.z);
  const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  if (ay > ax && ay > az) {
    ray.dominantAxis = 1;
  } else if (az > ax && az > ay) {
    ray.dominantAxis = 2;
  } else {
    ray.dominantAxis = 0;
  }
  const double dk = d[ray.dominantAxis];
  if (dk != 0.0) {
    ray.scaledSegment[0] = d.x / dk;
    ray.scaledSegment[1] = d.y / dk;
    ray.scaledSegment[2] = d.z / dk;
  } else {
    // A zero segment has no direction; zeros keep NaN out of later tests.
    ray.scaledSegment[0] = ray.scaledSegment[1] = ray.scaledSegment[2] = 0.0;
  }
  ray.scaledSegment[ray.dominantAxis] = 1.0;
  ray.id = id;
  ray.invSqrLength = -1.0;
}

class nxBIH : public nxAccelerator {
 public:
  nxBIH() = default;
  ~nxBIH() override = default;

  // Rebuilds over all items of the client, which must then stay alive and unchanged.
  void Build(nxAcceleratorClient& client) override;

  // Nearest item hit on the ray's segment; on a hit the ray is shortened to end at it, so a
  // second query with the same ray finds only nearer hits. The client must be the one built over.
  bool IntersectRay(nxAcceleratorClient& client, nxRay& ray, nxIntersection& hit,
                    nxRenderState& state) override {
    double t0 = 0.0, t1 = 0.0;
    if (!bounds_.IntersectRay(ray, &t0, &t1)) return false;
    // Widen the clipped interval a little so items on the box faces are not lost to rounding.
    const double pad = (t1 - t0) * 0.0001 + 1e-6;
    t0 = std::max(t0 - pad, 0.0);
    t1 = std::min(t1 + pad, 1.0);
    const nxVector a = ray.origin + ray.segment * t0;
    const nxVector b = ray.origin + ray.segment * t1;
    Walker walker{client, hit, state, order_.get()};
    nxVector end, normal;
    if (!walker.Walk(root_, a, b, end, normal)) return false;
    nxBIHSetSegment(ray, ray.origin, end, ray.id);
    return true;
  }

  const nxBoundingBox& Bounds() const { return bounds_; }
  const nxBIHNode& Root() const { return root_; }
  // Client item indices; leaves refer to ranges of it. Null when empty.
  const uint32_t* Order() const { return order_.get(); }

 private:
  struct Walker {
    nxAcceleratorClient& client;
    nxIntersection& hit;
    nxRenderState& state;
    const uint32_t* order;

    // Nearest hit on a..b below node: its point goes to end, its normal to normal.
    // b is a copy: callers pass their own current end as both b and end.
    bool Walk(const nxBIHNode& node, const nxVector& a, nxVector b, nxVector& end,
              nxVector& normal) {
      nxVector h = b;
      bool found = false;
      if (node.IsLeaf()) {
        nxRay segment;
        nxBIHSetSegment(segment, a, h, 0);
        for (int32_t k = node.first; k <= node.last; ++k) {
          if (!client.IntersectItem(static_cast<int>(order[k]), segment, hit, state)) continue;
          // Later items are tested against the segment ending at this hit.
          h = hit.pos;
          normal = hit.normal;
          found = true;
          nxBIHSetSegment(segment, a, h, 0);
        }
        if (found) end = h;
        return found;
      }

      const int c = static_cast<int>(node.axis);
      const double L = node.leftMax, R = node.rightMin;
      const double ac = a[c];
      const double d = b[c] - ac;
      const nxBIHNode& left = node.children[0];
      const nxBIHNode& right = node.children[1];
      const bool flat = std::fabs(d) <= nxBIHMargin;
      nxVector pL, pR;
      if (d > 0.0) {
        // Up the axis: left child first.
        if (flat) {
          pL = b;
          pR = a;
        } else {
          pL = a + (b - a) * ((L - ac) / d);
          pR = a + (b - a) * ((R - ac) / d);
        }
        if (ac < L) {
          if (h[c] < pL[c]) pL = h;
          found |= Walk(left, a, pL, h, normal);
        }
        if (!(h[c] <= R)) {
          if (pR[c] < ac) pR = a;
          found |= Walk(right, pR, h, h, normal);
        }
      } else {
        // Down the axis (or along the plane): right child first.
        if (flat) {
          pL = a;
          pR = b;
        } else {
          pL = a + (b - a) * ((L - ac) / d);
          pR = a + (b - a) * ((R - ac) / d);
        }
        if (ac > R) {
          if (pR[c] < h[c]) pR = h;
          found |= Walk(right, a, pR, h, normal);
        }
        if (!(L <= h[c])) {
          if (ac < pL[c]) pL = a;
          found |= Walk(left, pL, h, h, normal);
        }
      }
      if (found) end = h;
      return found;
    }
  };

  nxBoundingBox bounds_;  // all zero until the first Build
  nxBIHNode root_;
  std::unique_ptr<uint32_t[]> order_;
};
