// apViewObject: the base of camera-like nodes: the shared placement, projection and lens values,
// field-of-view conversions and the node's view.
#pragma once

#include <memory>

#include "nxlib/foundation/vector.h"
#include "nxlib/render/view.h"

class nxBase;

class apViewObject {
 public:
  apViewObject() = default;
  // A snapshot of the values; the copy builds its own view when asked.
  apViewObject(const apViewObject& other);
  apViewObject& operator=(const apViewObject&) = delete;
  virtual ~apViewObject() = default;

  // The node this view state belongs to; null for a snapshot standing on its own.
  nxBase* Owner();
  // Writes the source's view into the owner's parameters, one by one with the owner as changer
  // and notices forced, the exposure first when asked; false without a source or an owner.
  virtual bool CopyViewObject(apViewObject* source, bool withExposure);

  // Rebuilds the view from the node's values; the derived node creates it.
  virtual void SetupView() {}
  // The node's view, set up on first use; null when the node builds none.
  nxView* View() {
    if (!view_) SetupView();
    return view_.get();
  }
  // The unit direction the view looks along; +Z without a view.
  nxVector ForwardVector() {
    const nxView* view = View();
    return view ? view->viewDirection : nxVector(0, 0, 1);
  }

  nxProjectionMode ProjectionMode() const;
  // In degrees; aspect is width / height.
  double HorizontalFov(double aspect) const;
  double VerticalFov(double aspect) const;
  double HorizontalFovFromVerticalFov(double v, double aspect) const;
  double VerticalFovFromHorizontalFov(double h, double aspect) const;
  double OrthoWidth(double aspect) const;
  // The field of view is held vertically: the view's keep-vertical flag.
  bool ShouldUseVertical() const { return use_vertical_fov != 0; }
  virtual bool DoYouSupportExposure() { return true; }
  bool IsStereoLeftEnabled() const { return stereo != 0 && stereo_left != 0; }
  bool IsStereoRightEnabled() const { return stereo != 0 && stereo_right != 0; }

  // The field whose half-angle cotangent is k, in degrees; held short of +-180.
  static double FovFromHalfCot(double k);
  // 1 / tan(fov / 2) for a field in degrees, with the guards of a field above 179 degrees
  // (tan 89.5 degrees) and a negative one (1e12).
  static double HalfCot(double fovDegrees);

  static constexpr double kDegToRad = 0.017453292519943278;
  static constexpr double kRadToDeg = 57.29577951308238;
  // The largest field short of 180 degrees that the conversions give.
  static constexpr double kMaxFov = 179.9999999998856;

 protected:
  // Declared as parameters by the derived node.
  nxVector position;
  nxVector rotation;  // degrees
  double light_exposure = 1.0;
  double subject_distance = 100.0;
  double aperture_diameter_in_mm = 5.0;
  double f_number = 8.0;
  unsigned char perspective = 1;
  unsigned char fisheye = 0;
  unsigned char use_horizontal_fov = 1;
  double horizontal_fov = 60.0;
  unsigned char use_vertical_fov = 0;
  double vertical_fov = 40.0;
  unsigned char orthographic = 0;
  unsigned char use_ortho_width = 1;
  double ortho_width = 1000.0;
  unsigned char use_ortho_height = 0;
  double ortho_height = 1000.0;
  unsigned char spherical = 0;
  unsigned char stereo = 0;
  unsigned char stereo_left = 1;
  unsigned char stereo_centre = 0;
  unsigned char stereo_right = 0;
  int stereo_mode = 0;

  std::unique_ptr<nxView> view_;
};
