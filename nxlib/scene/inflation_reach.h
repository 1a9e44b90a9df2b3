// nxInflationReach: how far the level of detail of an instance's inflation can move the corners
// of the triangles it emits beyond the instance scene's own geometry.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/bounding_box.h"

class nxScene;

// An inflation walk takes an instance scene's elements largest first. With a the element's size
// (minus its sort key), s the instance's scale and h the walk's size denominator, the element's
// size on screen is m = a s^2 / h; one with 1e-12 < m < 1 is enlarged about its centroid by
// (1 / m)^(e / 2), e the growth exponent, and one with m <= 1e-12 is never emitted. A bucket
// that tests an instance's box against its window must widen the box by this reach, or the
// enlarged triangles of an instance whose box lies just outside would be missed by that bucket
// and drawn by a larger one: the frame would depend on where the buckets are cut.
class nxInflationReach {
 public:
  // Reads the scene's sorted elements (nxScene::SortElements comes first); triangles only.
  void Build(const nxScene& scene);
  // One reach for each scene, in order (an empty one where there is no scene).
  static std::vector<nxInflationReach> Of(const std::vector<std::shared_ptr<nxScene>>& scenes);
  // An upper bound, in the scene's space, of how far any corner of an emitted triangle lies
  // from where the scene has it; 0 when no triangle can be enlarged.
  double Reach(double h, double s, double exponent) const;
  // An instance's world box widened by the reach, carried into world space through the
  // instance's row-major matrix (translation in elements 3, 7 and 11).
  nxBoundingBox Widened(const nxBoundingBox& box, const float* matrix, double h, double s,
                        double exponent) const;
  bool Empty() const { return areas_.empty(); }

 private:
  // Sizes in decreasing order, and beside each the largest corner distance from the centroid
  // over the square root of the size among that element and the larger ones: the triangle's
  // shape, whatever its size.
  std::vector<double> areas_, shapes_;
};
