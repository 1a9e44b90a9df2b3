// apViewObject: the viewing state mixed into every node that can be looked through (cameras and
// spotlights): placement, exposure, lens, projection flags, field-of-view and orthographic sizes
// and the stereo flags. The owning node registers the members as its parameters, so the view
// changes its owner by setting parameters (notices and undo as for any edit).
#pragma once

#include <memory>

#include "nxlib/foundation/vector.h"
#include "nxlib/render/view.h"

class nxBase;
class apCameraNode;

class apViewObject {
 public:
  static constexpr double kPi = 3.14159265358979;
  static constexpr double kTwoPi = 6.28318530717958;
  static constexpr double kDegToRad = 0.017453292519943278;
  static constexpr double kRadToDeg = 57.29577951308238;
  // The largest field short of 180 degrees that the conversions give.
  static constexpr double kMaxFov = 179.9999999998856;

  apViewObject();
  explicit apViewObject(nxBase* owner);
  // Copies the shared view and the view values; not the owner (a copy stands on its own, or
  // keeps its own owner when assigned to) and not the stereo flags (off in a copy).
  apViewObject(const apViewObject& other);
  apViewObject& operator=(const apViewObject& other);
  virtual ~apViewObject();

  // Every default of the view values; owner, view and stereo flags stay.
  virtual void InitViewObject();
  // The view follows every parameter change.
  virtual void OnParamChanged(int index, nxBase* changer);
  // The node's view, set up on first use; null when the owner builds none.
  virtual nxView* View();
  // Builds the view from this state; the owning node does it.
  virtual void SetupView() {}

  // Unit vectors of the rotation: Ry(heading) Rx(-pitch) Rz(-bank) applied to the axes.
  virtual nxVector RightVector();
  virtual nxVector UpVector();
  virtual nxVector ForwardVector();
  // Heading and pitch from the direction, bank kept; through the owner's "rotation".
  virtual void SetForwardVector(const nxVector& forward, nxBase* changer);
  // Heading and pitch from the forward direction, bank from the up direction.
  virtual void SetForwardAndUpVectors(const nxVector& forward, const nxVector& up, nxBase* changer);
  // The rotation SetForwardAndUpVectors would set; nothing changes.
  virtual nxVector GetRotationFromForwardAndUpVectors(const nxVector& forward, const nxVector& up);

  // Spherical over orthographic over fisheye over perspective.
  virtual nxProjectionMode ProjectionMode() const;
  virtual double Fov() const;
  // In degrees; an aspect is width / height.
  virtual double HorizontalFov(double aspect) const;
  virtual double HorizontalFovFromVerticalFov(double v, double aspect) const;
  virtual double VerticalFov(double aspect) const;
  virtual double VerticalFovFromHorizontalFov(double h, double aspect) const;
  virtual double OrthoSize() const;
  virtual double OrthoWidth(double aspect) const;
  virtual double OrthoHeight(double aspect) const;
  virtual bool DoYouSupportExposure() { return true; }

  // Each writes a view into a node's parameters one by one, changer this object's owner, notices
  // forced; the exposure only when asked. False when nothing was written.
  virtual bool CopyViewToCamera(apCameraNode* camera, bool withExposure);
  virtual bool CopyViewToViewObject(apViewObject* other, bool withExposure);
  virtual bool CopyViewObject(apViewObject* source, bool withExposure);

  // Orthographic views keep the height when asked to, others the vertical field.
  bool ShouldUseVertical() const;
  bool IsStereoEnabled() const { return stereo != 0; }
  bool IsStereoLeftEnabled() const { return stereo != 0 && stereo_left != 0; }
  bool IsStereoCentreEnabled() const { return stereo != 0 && stereo_centre != 0; }
  bool IsStereoRightEnabled() const { return stereo != 0 && stereo_right != 0; }

  // The node this view state belongs to; a node deriving from this class without naming itself
  // counts as the owner too. Null for a state standing on its own.
  nxBase* Owner() const;
  const nxVector& ViewPosition() const { return position; }
  const nxVector& ViewRotation() const { return rotation; }
  double LightExposure() const { return light_exposure; }

  // The field whose half-angle cotangent is k, in degrees; held short of +-180.
  static double FovFromHalfCot(double k);
  // 1 / tan(fov / 2) for a field in degrees; a field above 179 degrees counts as 179 (tan 89.5
  // degrees), a negative one gives 1e12.
  static double HalfCot(double fovDegrees);
  // Heading and pitch in degrees of a direction: headings in [0, 360), pitches in [0, 90] or
  // [270, 360); 0 for a zero direction.
  static void HeadingAndPitch(const nxVector& direction, double& heading, double& pitch);

 protected:
  // The members are the storage of the owner's parameters of the same names.
  nxVector position;
  nxVector rotation;  // degrees: x pitch, y heading, z bank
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
  unsigned char use_focal_length = 0;
  unsigned char orthographic = 0;
  unsigned char use_ortho_width = 1;
  double ortho_width = 1000.0;
  unsigned char use_ortho_height = 0;
  double ortho_height = 1000.0;
  unsigned char spherical = 0;
  // Off unless the owner registers them otherwise.
  unsigned char stereo = 0;
  unsigned char stereo_left = 0;
  unsigned char stereo_centre = 0;
  unsigned char stereo_right = 0;
  int stereo_mode = 0;

  // Built by the owner's SetupView; shared by copies.
  std::shared_ptr<nxView> view_;

 private:
  void DoCopy(const apViewObject& other);
  // Writes this view into a node, changer this object's owner.
  void WriteViewInto(nxBase& target, bool withExposure) const;
  // Steps 1 to 6 of setting forward and up directions, on the rotation member only.
  void ApplyForwardAndUp(const nxVector& forward, const nxVector& up);

  nxBase* owner_ = nullptr;  // not owned
};
