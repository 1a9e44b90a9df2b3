// Building the bounding-interval hierarchy: median-of-box splits with two planes per node.
#include "nxlib/accel/bih.h"

#include <utility>

namespace {

// Arranges the client's item numbers into a binary tree whose leaves are inclusive ranges of one
// shared order array. Build fills that array and starts Subdivide at the root; Subdivide makes a
// leaf or picks the axis for Split, which partitions its range and recurses into each non-empty
// side. Sibling ranges are disjoint, so later swaps leave finished subtrees intact.
struct Builder {
  nxAcceleratorClient& client;
  uint32_t* order;

  void Subdivide(nxBIHNode& node, int32_t first, int32_t last, const nxBoundingBox& box,
                 int depth) {
    node.MakeEmptyLeaf();
    // Positions 0 .. 2 are three items and stay a leaf; 0 .. 3 split. At depth 0 a range of any
    // length becomes a leaf, which ends the recursion even for coincident centres.
    if (depth > 0 && last - first > 2) {
      // Longest extent; ties keep the earlier axis.
      const nxVector extent = box.max - box.min;
      int axis = 0;
      if (extent.y > extent.x) axis = 1;
      if (extent.z > extent.x && extent.z > extent.y) axis = 2;
      Split(node, first, last, box, depth, axis);
      return;
    }
    node.first = first;
    node.last = last;
  }

  void Split(nxBIHNode& node, int32_t first, int32_t last, const nxBoundingBox& box, int depth,
             int c) {
    const double mid = (box.min[c] + box.max[c]) * 0.5;
    int32_t i = first, j = last;
    // Centres equal to mid stop both scans and are swapped, so ties spread over both sides.
    // Centres 0, 1, 3, 4 with mid 2 end with i = 2, j = 1.
    for (;;) {
      while (i <= j && client.ItemCentre(static_cast<int>(order[i]), c) < mid) ++i;
      while (j >= i && client.ItemCentre(static_cast<int>(order[j]), c) > mid) --j;
      if (i >= j) break;
      std::swap(order[i], order[j]);
      ++i;
      --j;
    }
    const int32_t s = i;  // first .. s-1 centres <= mid, s .. last centres >= mid

    node.axis = static_cast<uint32_t>(c);
    node.children.reset(new nxBIHNode[2]);
    // Cut at mid, not fitted to the items: in a box from 0 to 10 a left item may reach 10, past
    // leftBox's end at 5.
    nxBoundingBox leftBox = box, rightBox = box;
    leftBox.max[c] = mid;
    rightBox.min[c] = mid;

    if (s > first) {
      double m = client.ItemMax(static_cast<int>(order[first]), c);
      for (int32_t k = first + 1; k < s; ++k)
        m = std::max(m, client.ItemMax(static_cast<int>(order[k]), c));
      node.leftMax = m + nxBIHMargin;
      Subdivide(node.children[0], first, s - 1, leftBox, depth - 1);
    } else {
      // The child keeps its constructed state, an empty leaf whose last is below first.
      node.leftMax = -nxBIHEmptyPlane;
    }

    if (s > last) {
      node.rightMin = nxBIHEmptyPlane;
      return;
    }
    double m = client.ItemMin(static_cast<int>(order[s]), c);
    for (int32_t k = s + 1; k <= last; ++k)
      m = std::min(m, client.ItemMin(static_cast<int>(order[k]), c));
    node.rightMin = m - nxBIHMargin;
    Subdivide(node.children[1], s, last, rightBox, depth - 1);
  }
};

}  // namespace

void nxBIH::Build(nxAcceleratorClient& client) {
  // Clears an earlier build first, so a client without items leaves nothing stale behind.
  root_.MakeEmptyLeaf();
  bounds_ = nxBoundingBox({0, 0, 0}, {-1, -1, -1});
  order_.reset();
  const int n = client.NumItems();
  if (n < 1) return;

  order_.reset(new uint32_t[static_cast<size_t>(n)]);
  for (int i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  bounds_ = client.ItemBoundingBox(0);
  for (int i = 1; i < n; ++i) bounds_.Widen(client.ItemBoundingBox(i));

  Builder builder{client, order_.get()};
  builder.Subdivide(root_, 0, n - 1, bounds_, nxBIHMaxDepth);
}
