// apViewObject: defaults, copies, direction vectors, rotation from directions, projection mode and
// the field-of-view and orthographic conversions.
#include "lvlib/view3d/view_object.h"

#include <algorithm>
#include <cmath>

#include "lvlib/builtinnodes/camera_node.h"
#include "nxlib/nodes/base.h"

namespace {

// A divisor this close to zero is treated as zero. Its reciprocal, 1e12, is also the cap in
// SafeReciprocal, so the result does not jump at the threshold.
constexpr double kTiny = 1e-12;
// 1 / tan(89.5 degrees): the half-angle cotangent used for fields above 179 degrees.
constexpr double kCotOver179 = 0.008726867790760305;

// Zero counts as positive and gives 1e12, so callers can scale by the result without meeting an
// infinity.
double SafeReciprocal(double x) {
  if (std::fabs(x) > kTiny) return 1.0 / x;
  return x >= 0.0 ? 1e12 : -1e12;
}

// The divisor is moved out to kTiny with its sign kept, so the result still scales with x: 60 over
// 0 gives 6e13, and 0 over 0 gives 0.
double SafeDivide(double x, double y) {
  if (std::fabs(y) <= kTiny) y = y >= 0.0 ? kTiny : -kTiny;
  return x / y;
}

double Dot(const nxVector& a, const nxVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The argument order matters: swapping a and b flips the result, and with it the sign of the bank
// in ApplyForwardAndUp.
nxVector Cross(const nxVector& a, const nxVector& b) {
  return nxVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double Length(const nxVector& v) { return std::sqrt(Dot(v, v)); }

// The half-angle cotangent of a field for the perspective conversions.
double ConversionCot(double fov) {
  // Cut off before the tangent, which changes sign past 180 degrees. Unlike in HalfCot, a negative
  // field passes through with its sign: -60 gives about -1.732.
  if (fov > 179.0) return kCotOver179;
  return SafeReciprocal(std::tan(fov * 0.5 * apViewObject::kDegToRad));
}

// Built anew from the rotation in each direction query, so a vector always matches the member as
// it stands and there is no cache to refresh.
struct Trig {
  double sp, cp, sh, ch, sb, cb;
  explicit Trig(const nxVector& rotation) {
    const double p = rotation.x * apViewObject::kDegToRad;
    const double h = rotation.y * apViewObject::kDegToRad;
    const double b = rotation.z * apViewObject::kDegToRad;
    sp = std::sin(p);
    cp = std::cos(p);
    sh = std::sin(h);
    ch = std::cos(h);
    sb = std::sin(b);
    cb = std::cos(b);
  }
};

}  // namespace

apViewObject::apViewObject() { InitViewObject(); }

// In a constructor the virtual call runs this class's InitViewObject, not an override in a derived
// node.
apViewObject::apViewObject(nxBase* owner) : owner_(owner) { InitViewObject(); }

apViewObject::apViewObject(const apViewObject& other) { DoCopy(other); }

apViewObject& apViewObject::operator=(const apViewObject& other) {
  if (this != &other) DoCopy(other);
  return *this;
}

apViewObject::~apViewObject() { owner_ = nullptr; }

void apViewObject::DoCopy(const apViewObject& o) {
  // The owner stays: a copy is a snapshot that may outlive the node it was taken from (undo
  // keeps them), so it never writes into that node.
  view_ = o.view_;
  // Listed one by one: a view value added to the class must be added here too, or a new copy keeps
  // its default and an assigned object its old value.
  position = o.position;
  rotation = o.rotation;
  light_exposure = o.light_exposure;
  subject_distance = o.subject_distance;
  aperture_diameter_in_mm = o.aperture_diameter_in_mm;
  f_number = o.f_number;
  perspective = o.perspective;
  fisheye = o.fisheye;
  use_horizontal_fov = o.use_horizontal_fov;
  horizontal_fov = o.horizontal_fov;
  use_vertical_fov = o.use_vertical_fov;
  vertical_fov = o.vertical_fov;
  use_focal_length = o.use_focal_length;
  orthographic = o.orthographic;
  use_ortho_width = o.use_ortho_width;
  ortho_width = o.ortho_width;
  use_ortho_height = o.use_ortho_height;
  ortho_height = o.ortho_height;
  spherical = o.spherical;
}

// Writes the members directly, so no parameter change is reported and an existing view is not
// rebuilt. The values repeat the initialisers in the class and have to stay in step with them.
void apViewObject::InitViewObject() {
  position = nxVector(0, 0, 0);
  rotation = nxVector(0, 0, 0);
  light_exposure = 1.0;
  subject_distance = 100.0;
  aperture_diameter_in_mm = 5.0;
  f_number = 8.0;
  perspective = 1;
  fisheye = 0;
  use_horizontal_fov = 1;
  horizontal_fov = 60.0;
  use_vertical_fov = 0;
  vertical_fov = 40.0;
  use_focal_length = 0;
  orthographic = 0;
  use_ortho_width = 1;
  ortho_width = 1000.0;
  use_ortho_height = 0;
  ortho_height = 1000.0;
  spherical = 0;
}

// The index is ignored: any change rebuilds the whole view, so a copy made of many writes can run
// SetupView many times.
void apViewObject::OnParamChanged(int, nxBase*) { SetupView(); }

// While SetupView leaves the view null, each call tries again. The pointer is lent; view_ keeps
// the ownership.
nxView* apViewObject::View() {
  if (!view_) SetupView();
  return view_.get();
}

nxBase* apViewObject::Owner() const {
  if (owner_) return owner_;
  // A cast across to a sibling base: it finds the node when the full object also derives from
  // nxBase, and gives null for a bare view object.
  return dynamic_cast<nxBase*>(const_cast<apViewObject*>(this));
}

nxVector apViewObject::RightVector() {
  const Trig t(rotation);
  return nxVector(t.ch * t.cb + t.sp * t.sh * t.sb, -t.cp * t.sb, t.sp * t.ch * t.sb - t.sh * t.cb);
}

nxVector apViewObject::UpVector() {
  const Trig t(rotation);
  return nxVector(t.ch * t.sb - t.sp * t.sh * t.cb, t.cp * t.cb, -t.sh * t.sb - t.sp * t.ch * t.cb);
}

// Bank plays no part here, which lets ApplyForwardAndUp use the result before the bank is known.
nxVector apViewObject::ForwardVector() {
  const Trig t(rotation);
  return nxVector(t.sh * t.cp, t.sp, t.ch * t.cp);
}

// The direction need not have unit length. The arcsine covers only -90 to 90 degrees, so the sign
// of z picks the other half: (1, 0, -1) gives 45, then 180 - 45 = 135.
void apViewObject::HeadingAndPitch(const nxVector& f, double& heading, double& pitch) {
  const double d = std::sqrt(f.x * f.x + f.z * f.z);
  heading = 0.0;
  if (d != 0.0) {
    // Rounding can push the quotient just past 1, where the arcsine is not a number.
    double a = std::asin(std::clamp(f.x / d, -1.0, 1.0));
    if (f.z < 0.0) a = kPi - a;
    if (a < 0.0) a += kTwoPi;
    heading = a * kRadToDeg;
  }
  const double e = std::sqrt(f.y * f.y + d * d);
  pitch = 0.0;
  if (e != 0.0) {
    double a = std::asin(std::clamp(f.y / e, -1.0, 1.0));
    if (a < 0.0) a += kTwoPi;
    pitch = a * kRadToDeg;
  }
}

// The bank is read from the current rotation and the member is left for the owner's parameter
// write to change, so nothing happens without an owner.
void apViewObject::SetForwardVector(const nxVector& forward, nxBase* changer) {
  double heading = 0.0, pitch = 0.0;
  HeadingAndPitch(forward, heading, pitch);
  nxBase* owner = Owner();
  if (owner) owner->SetParam("rotation", nxVector(pitch, heading, rotation.z), changer, true);
}

// Changes the member without any notice; the callers then publish the result or put the old
// rotation back.
void apViewObject::ApplyForwardAndUp(const nxVector& forward, const nxVector& up) {
  double heading = 0.0, pitch = 0.0;
  HeadingAndPitch(forward, heading, pitch);
  rotation.y = heading;
  rotation.x = pitch;
  const nxVector u = up * SafeReciprocal(Length(up));
  const nxVector f = ForwardVector();
  // Takes out the part of up that lies along forward, so up need not be perpendicular: forward (0,
  // 0, 1) with up (0, 1, 1) leaves (0, 1, 0) once normalised.
  nxVector v = u - f * Dot(f, u);
  v = v * SafeReciprocal(Length(v));
  // UpVector reads the member, so the bank has to be zero first for u0 to be the reference that
  // the angle is measured from.
  rotation.z = 0.0;
  const nxVector u0 = UpVector();
  // Rounding can carry the cosine past -1 when the up direction opposes the zero-bank one.
  const double bank = std::acos(std::clamp(Dot(u0, v), -1.0, 1.0)) * kRadToDeg;
  // The arccosine gives only 0 to 180, so the side comes from the cross product. Forward (0, 0, 1)
  // with up (1, 0, 0) gives +90, and up (-1, 0, 0) gives -90.
  rotation.z = Dot(Cross(v, u0), f) > 0.0 ? bank : -bank;
}

void apViewObject::SetForwardAndUpVectors(const nxVector& forward, const nxVector& up,
                                          nxBase* changer) {
  ApplyForwardAndUp(forward, up);
  nxBase* owner = Owner();
  if (owner) owner->SetParam("rotation", rotation, changer, true);
}

nxVector apViewObject::GetRotationFromForwardAndUpVectors(const nxVector& forward,
                                                          const nxVector& up) {
  // The calculation works on the member itself, so the object is briefly changed and must not be
  // read from another thread meanwhile.
  const nxVector saved = rotation;
  ApplyForwardAndUp(forward, up);
  const nxVector result = rotation;
  rotation = saved;
  return result;
}

// The perspective flag is not read: perspective is what remains when the other three are off.
nxProjectionMode apViewObject::ProjectionMode() const {
  if (spherical) return kProjectionSpherical;
  if (orthographic) return kProjectionOrthographic;
  if (fisheye) return kProjectionFisheye;
  return kProjectionPerspective;
}

double apViewObject::Fov() const { return use_vertical_fov ? vertical_fov : horizontal_fov; }

double apViewObject::HalfCot(double fovDegrees) {
  if (fovDegrees > 179.0) return kCotOver179;
  if (fovDegrees < 0.0) return 1e12;
  return SafeReciprocal(std::tan(fovDegrees * 0.5 * kDegToRad));
}

// Inverse of HalfCot within its range: 1 gives 90 degrees and about 1.732 gives 60.
double apViewObject::FovFromHalfCot(double k) {
  if (std::fabs(k) <= kTiny) return k >= 0.0 ? kMaxFov : -kMaxFov;
  return 2.0 * std::atan(1.0 / k) * kRadToDeg;
}

double apViewObject::HorizontalFovFromVerticalFov(double v, double aspect) const {
  if (ProjectionMode() != kProjectionPerspective) return v * aspect;
  // The cotangent of the half angle shrinks as the aspect grows: 40 degrees gives 2.747, over 1.5
  // is 1.832, which is about 57.27 degrees.
  return FovFromHalfCot(SafeDivide(ConversionCot(v), aspect));
}

double apViewObject::VerticalFovFromHorizontalFov(double h, double aspect) const {
  if (ProjectionMode() != kProjectionPerspective) return SafeDivide(h, aspect);
  // The same relation the other way, with no division: 60 degrees at 1.5 gives 1.732 * 1.5 =
  // 2.598, about 42.10 degrees.
  return FovFromHalfCot(aspect * ConversionCot(h));
}

double apViewObject::HorizontalFov(double aspect) const {
  if (use_vertical_fov) return HorizontalFovFromVerticalFov(vertical_fov, aspect);
  return horizontal_fov;
}

double apViewObject::VerticalFov(double aspect) const {
  if (use_vertical_fov) return vertical_fov;
  return VerticalFovFromHorizontalFov(horizontal_fov, aspect);
}

double apViewObject::OrthoSize() const { return use_ortho_height ? ortho_height : ortho_width; }

double apViewObject::OrthoWidth(double aspect) const {
  return use_ortho_height ? ortho_height * aspect : ortho_width;
}

double apViewObject::OrthoHeight(double aspect) const {
  // A width of 1000 at aspect 2 gives 500; a zero aspect gives a huge height rather than an
  // infinity.
  return use_ortho_height ? ortho_height : SafeDivide(ortho_width, aspect);
}

bool apViewObject::ShouldUseVertical() const {
  if (ProjectionMode() == kProjectionOrthographic) return use_ortho_height != 0;
  return use_vertical_fov != 0;
}

// Fisheye, spherical, focal-length and stereo flags are not written, so the target keeps its own.
void apViewObject::WriteViewInto(nxBase& target, bool withExposure) const {
  nxBase* changer = Owner();
  // One by one and in this order: each write runs the target's reaction, and a camera keeps its
  // two "use" flags exclusive as they arrive.
  if (withExposure) target.SetParam("light_exposure", light_exposure, changer, true);
  target.SetParam("position", position, changer, true);
  target.SetParam("rotation", rotation, changer, true);
  target.SetParam("subject_distance", subject_distance, changer, true);
  target.SetParam("aperture_diameter_in_mm", aperture_diameter_in_mm, changer, true);
  target.SetParam("f-number", f_number, changer, true);
  target.SetParam("perspective", perspective, changer, true);
  target.SetParam("use_horizontal_fov", use_horizontal_fov, changer, true);
  target.SetParam("horizontal_fov", horizontal_fov, changer, true);
  target.SetParam("use_vertical_fov", use_vertical_fov, changer, true);
  target.SetParam("vertical_fov", vertical_fov, changer, true);
  target.SetParam("orthographic", orthographic, changer, true);
  target.SetParam("use_ortho_width", use_ortho_width, changer, true);
  target.SetParam("ortho_width", ortho_width, changer, true);
  target.SetParam("use_ortho_height", use_ortho_height, changer, true);
  target.SetParam("ortho_height", ortho_height, changer, true);
}

bool apViewObject::CopyViewToCamera(apCameraNode* camera, bool withExposure) {
  if (!camera) return false;
  WriteViewInto(*camera, withExposure);
  return true;
}

bool apViewObject::CopyViewToViewObject(apViewObject* other, bool withExposure) {
  // The writes go to the other object's owner, so a view object standing on its own cannot be a
  // target.
  nxBase* target = other ? other->Owner() : nullptr;
  if (!target) return false;
  WriteViewInto(*target, withExposure);
  return true;
}

bool apViewObject::CopyViewObject(apViewObject* source, bool withExposure) {
  nxBase* owner = Owner();
  if (!source || !owner) return false;
  // A snapshot of the source, written as the owner's changes: the owner's reactions to the
  // first writes cannot alter the values still to come, even when the source is this object.
  apViewObject values(*source);
  // The copy starts without an owner; naming it here makes the owner the changer of each write.
  values.owner_ = owner;
  values.WriteViewInto(*owner, withExposure);
  return true;
}
