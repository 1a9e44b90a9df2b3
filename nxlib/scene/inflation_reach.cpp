// nxInflationReach: the bound of how far an inflation's level of detail moves triangle corners.
#include "nxlib/scene/inflation_reach.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "nxlib/scene/scene.h"

void nxInflationReach::Build(const nxScene& scene) {
  std::vector<std::pair<double, double>> elements;
  const int n = static_cast<int>(scene.NumSortedElements());
  elements.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    const nxTriSortElmt element = scene.GetSortedElementInfo(i);
    const double a = -element.key;
    // A size at or below 0 gives m <= 0: never emitted.
    if (!element.tri || !element.scene || !(a > 0.0)) continue;
    nxVector p[3];
    if (element.scene->GetPointVecs(element.tri->points, p, 3, true) != 3) continue;
    const nxVector c = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
    double r = 0.0;
    for (const nxVector& q : p) r = std::max(r, (q - c).Length());
    elements.emplace_back(a, r / std::sqrt(a));
  }
  std::sort(elements.begin(), elements.end(),
            [](const auto& x, const auto& y) { return x.first > y.first; });
  areas_.resize(elements.size());
  shapes_.resize(elements.size());
  double shape = 0.0;
  for (size_t i = 0; i < elements.size(); ++i) {
    areas_[i] = elements[i].first;
    shapes_[i] = shape = std::max(shape, elements[i].second);
  }
}

std::vector<nxInflationReach> nxInflationReach::Of(
    const std::vector<std::shared_ptr<nxScene>>& scenes) {
  std::vector<nxInflationReach> reaches(scenes.size());
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i]) reaches[i].Build(*scenes[i]);
  return reaches;
}

double nxInflationReach::Reach(double h, double s, double exponent) const {
  const double s2 = s * s;
  if (areas_.empty() || !(h > 0.0) || !(s2 > 0.0) || !(exponent > 0.0)) return 0.0;
  // The walk's own comparisons round; the bound leans outwards by far more than they can.
  constexpr double kSlack = 1e-6;
  // Only sizes above this are emitted.
  const double smallest = 1e-12 * h / s2 * (1.0 - kSlack);
  const auto end = std::partition_point(areas_.begin(), areas_.end(),
                                        [smallest](double a) { return a > smallest; });
  if (end == areas_.begin()) return 0.0;
  const size_t last = static_cast<size_t>(end - areas_.begin()) - 1;
  // Not one of them is below a pixel's size: none is enlarged.
  if (areas_[last] * s2 / h >= 1.0 + kSlack) return 0.0;
  // A corner moves by (g^(e/2) - 1) r <= g^(1/2) r for e <= 1, g = h / (a s^2) < 1e12; a larger
  // exponent is bounded through the largest g.
  const double beyond = exponent > 1.0 ? std::pow(1e12, 0.5 * (exponent - 1.0)) : 1.0;
  return std::sqrt(h / s2) * shapes_[last] * beyond * (1.0 + kSlack);
}

nxBoundingBox nxInflationReach::Widened(const nxBoundingBox& box, const float* matrix, double h,
                                        double s, double exponent) const {
  const double reach = Reach(h, s, exponent);
  if (reach <= 0.0) return box;
  // The Frobenius norm of the linear part bounds how far the matrix stretches a distance.
  double norm2 = 0.0;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      const double e = matrix[row * 4 + column];
      norm2 += e * e;
    }
  const double grow = reach * std::sqrt(norm2);
  const nxVector g(grow, grow, grow);
  return nxBoundingBox(box.min - g, box.max + g);
}
