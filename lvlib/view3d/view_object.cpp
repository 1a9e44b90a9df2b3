// apViewObject: projection mode and the field-of-view conversions of camera-like nodes.
#include "lvlib/view3d/view_object.h"

#include <cmath>

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"

namespace {

// 1 / tan(89.5 degrees): the half-angle cotangent used for fields above 179 degrees.
constexpr double kCotOver179 = 1.0 / 114.58865012928969;

}  // namespace

apViewObject::apViewObject(const apViewObject& other)
    : position(other.position),
      rotation(other.rotation),
      light_exposure(other.light_exposure),
      subject_distance(other.subject_distance),
      aperture_diameter_in_mm(other.aperture_diameter_in_mm),
      f_number(other.f_number),
      perspective(other.perspective),
      fisheye(other.fisheye),
      use_horizontal_fov(other.use_horizontal_fov),
      horizontal_fov(other.horizontal_fov),
      use_vertical_fov(other.use_vertical_fov),
      vertical_fov(other.vertical_fov),
      orthographic(other.orthographic),
      use_ortho_width(other.use_ortho_width),
      ortho_width(other.ortho_width),
      use_ortho_height(other.use_ortho_height),
      ortho_height(other.ortho_height),
      spherical(other.spherical),
      stereo(other.stereo),
      stereo_left(other.stereo_left),
      stereo_centre(other.stereo_centre),
      stereo_right(other.stereo_right),
      stereo_mode(other.stereo_mode) {}

nxBase* apViewObject::Owner() { return dynamic_cast<nxBase*>(this); }

bool apViewObject::CopyViewObject(apViewObject* source, bool withExposure) {
  nxBase* owner = Owner();
  if (!source || !owner) return false;
  // One by one and in this order: each write runs the owner's reaction, and a camera keeps
  // its two "use" flags exclusive as they arrive.
  if (withExposure) owner->SetParam("light_exposure", source->light_exposure, owner, true);
  owner->SetParam("position", source->position, owner, true);
  owner->SetParam("rotation", source->rotation, owner, true);
  owner->SetParam("subject_distance", source->subject_distance, owner, true);
  owner->SetParam("aperture_diameter_in_mm", source->aperture_diameter_in_mm, owner, true);
  owner->SetParam("f-number", source->f_number, owner, true);
  owner->SetParam("perspective", source->perspective, owner, true);
  owner->SetParam("use_horizontal_fov", source->use_horizontal_fov, owner, true);
  owner->SetParam("horizontal_fov", source->horizontal_fov, owner, true);
  owner->SetParam("use_vertical_fov", source->use_vertical_fov, owner, true);
  owner->SetParam("vertical_fov", source->vertical_fov, owner, true);
  owner->SetParam("orthographic", source->orthographic, owner, true);
  owner->SetParam("use_ortho_width", source->use_ortho_width, owner, true);
  owner->SetParam("ortho_width", source->ortho_width, owner, true);
  owner->SetParam("use_ortho_height", source->use_ortho_height, owner, true);
  owner->SetParam("ortho_height", source->ortho_height, owner, true);
  return true;
}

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
