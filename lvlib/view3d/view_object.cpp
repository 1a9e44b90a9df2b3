// apViewObject: projection mode and the field-of-view conversions of camera-like nodes.
#include "lvlib/view3d/view_object.h"

#include <cmath>

#include "nxlib/foundation/vector.h"

namespace {

// 1 / tan(89.5 degrees): the half-angle cotangent used for fields above 179 degrees.
constexpr double kCotOver179 = 1.0 / 114.58865012928969;

}  // namespace

nxProjectionMode apViewObject::ProjectionMode() const {
  if (spherical) return kProjectionSpherical;
  if (orthographic) return kProjectionOrthographic;
  if (fisheye) return kProjectionFisheye;
  return kProjectionPerspective;
}

double apViewObject::HalfCot(double fovDegrees) {
  if (fovDegrees > 179.0) return kCotOver179;
  if (fovDegrees < 0.0) return 1e12;
  return nxGuardedReciprocal(std::tan(fovDegrees * 0.5 * kDegToRad));
}

double apViewObject::FovFromHalfCot(double k) {
  if (std::fabs(k) <= nxGuardEpsilon) return k >= 0.0 ? kMaxFov : -kMaxFov;
  return 2.0 * std::atan(1.0 / k) * kRadToDeg;
}

double apViewObject::HorizontalFovFromVerticalFov(double v, double aspect) const {
  if (ProjectionMode() != kProjectionPerspective) return v * aspect;
  return FovFromHalfCot(HalfCot(v) / nxView::GuardedDivisor(aspect));
}

double apViewObject::VerticalFovFromHorizontalFov(double h, double aspect) const {
  if (ProjectionMode() != kProjectionPerspective) return h / nxView::GuardedDivisor(aspect);
  return FovFromHalfCot(HalfCot(h) * aspect);
}

double apViewObject::HorizontalFov(double aspect) const {
  if (use_vertical_fov) return HorizontalFovFromVerticalFov(vertical_fov, aspect);
  return horizontal_fov;
}

double apViewObject::VerticalFov(double aspect) const {
  if (use_vertical_fov) return vertical_fov;
  return VerticalFovFromHorizontalFov(horizontal_fov, aspect);
}

double apViewObject::OrthoWidth(double aspect) const {
  return use_ortho_height ? ortho_height * aspect : ortho_width;
}
