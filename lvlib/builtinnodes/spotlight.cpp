// SpotlightMaker and SpotlightShader: parameters, the beam shape, the light record, the view
// and the preview.
#include "lvlib/builtinnodes/spotlight.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "lvlib/app/app_utilities.h"
#include "lvlib/builtinnodes/light_record.h"
#include "nxlib/foundation/rotation.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shading_interface.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943278;
constexpr double kRadiansToDegrees = 57.29577951308238;
// Views of lights use the heading-pitch-bank order.
constexpr uint32_t kLightViewOrder = 10;
// 0.5 / tan(89.5 degrees): the zoom of the widest beam.
constexpr double kWidestZoom = 0.004363433895380153;
// Caps the zoom as the beam narrows to nothing, where 0.5 / tan(0) would be infinite. The cap
// takes effect below an outer angle of about 0.057 degrees.
constexpr double kMaxZoom = 1000;

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

void SetHint(nxDoubleHint& hint, double lo, double hi, double focusPower) {
  hint.SetParam("min_value", lo, nullptr, false);
  hint.SetParam("max_value", hi, nullptr, false);
  hint.SetParam("focus_value", 0.0, nullptr, false);
  hint.SetParam("focus_power", focusPower, nullptr, false);
}

// The divisor d, or 1e-12 with its sign (zero counting as positive) when it is that small.
double Guarded(double d) {
  // Zero fails this test and continues below, where it becomes 1e-12.
  if (std::fabs(d) > 1e-12) return d;
  return d < 0 ? -1e-12 : 1e-12;
}

// A view at position looking along rotation (degrees), image 1 by 1, zoomed to the beam.
void InitBeamView(nxView& view, const nxVector& position, const nxVector& rotation, double zoom) {
  const nxRotation r(rotation.x * kDegreesToRadians, rotation.y * kDegreesToRadians,
                     rotation.z * kDegreesToRadians, kLightViewOrder);
  view.Init(position, r, 1, 1, zoom, zoom, false, kProjectionPerspective);
}

// A view object's values on another view object, through member pointers taken inside one.
struct ViewObjectValues : apViewObject {
  // C++ lets a derived class reach a protected base member only through its own type. A member
  // pointer named through ViewObjectValues still has the type of a pointer into apViewObject, so
  // it can be applied to any view object.
  template <class T>
  static void Copy(apViewObject& to, const apViewObject& from, T apViewObject::*member) {
    to.*member = from.*member;
  }
  // Position and rotation are left out on purpose of this list: they are parameters of the light,
  // and CopyViewObject sets them through SetParam.
  static void Settings(apViewObject& to, const apViewObject& from, bool withExposure) {
    Copy(to, from, &ViewObjectValues::perspective);
    Copy(to, from, &ViewObjectValues::orthographic);
    Copy(to, from, &ViewObjectValues::use_horizontal_fov);
    Copy(to, from, &ViewObjectValues::horizontal_fov);
    Copy(to, from, &ViewObjectValues::use_vertical_fov);
    Copy(to, from, &ViewObjectValues::vertical_fov);
    Copy(to, from, &ViewObjectValues::use_ortho_width);
    Copy(to, from, &ViewObjectValues::ortho_width);
    Copy(to, from, &ViewObjectValues::use_ortho_height);
    Copy(to, from, &ViewObjectValues::ortho_height);
    if (withExposure) Copy(to, from, &ViewObjectValues::light_exposure);
  }
  static nxVector Position(const apViewObject& v) { return v.*(&ViewObjectValues::position); }
  static nxVector Rotation(const apViewObject& v) { return v.*(&ViewObjectValues::rotation); }
};

}  // namespace

// --- SpotlightShader

SpotlightShader::SpotlightShader() : beamView_(std::make_unique<nxView>()) {
  Param(position, "position", nxVector(0, 0, 0));
  Param(rotation, "rotation", nxVector(0, 0, 0));
  Param(shape, "shape", 0);
  Param(apertureWidth, "aperture_width", 1.0);
  Param(falloffPower, "falloff_power", 1.0);
  Param(outerAngle, "outer_angle", 90.0);
  Param(innerAngle, "inner_angle", 20.0);
  Param(penumbraGamma, "penumbra_gamma", 1.0);
  Param(sCurveOnPenumbra, "s-curve_on_penumbra", 1);
  Param(reverseGammaCurve, "reverse_gamma_curve", 0);
  UpdateView();
}

SpotlightShader::~SpotlightShader() = default;

// BeamFactor reads the direction and the projection from beamView_, so the view is rebuilt after a
// change to keep shading in step with the parameters.
void SpotlightShader::OnParamChanged(int index, nxBase* changer) {
  nxBase::OnParamChanged(index, changer);
  UpdateView();
}

void SpotlightShader::UpdateView() {
  double angle = 0, zoom = 0;
  // Only the zoom is needed here; the limited angle is discarded.
  SpotlightMaker::BeamZoom(outerAngle, angle, zoom);
  InitBeamView(*beamView_, position, rotation, zoom);
}

// Gives 1 inside the inner half angle, 0 from the outer one on, and a straight ramp between. With
// halves of 45 and 22.5 degrees, t = 30 gives 1 - 7.5 / 22.5, about 0.67. The outer test comes
// first, so an inner angle equal to or larger than the outer one yields a hard edge at the outer
// angle.
double SpotlightShader::EdgeFactor(double t, double outerHalf, double innerHalf) {
  if (t >= outerHalf) return 0;
  if (t < innerHalf) return 1;
  return 1 - (t - innerHalf) / Guarded(outerHalf - innerHalf);
}

double SpotlightShader::DistanceFactor(double l, double aperture, double power) {
  // A negative aperture (project files can hold one) falls off as its magnitude, as the light's
  // radius does: a negative k would give a negative or NaN factor for most powers.
  const double r = std::fabs(aperture) / 2;
  // Near the light the factor levels off at k^p / 2; far away it tends to 1 / l^p.
  if (r > 1e-12) {
    const double k = 1 / r, u = l * k;
    // With aperture 2 and power 2, k is 1: the factor is about 0.43 at distance 1 and 0.0099 at
    // distance 10, already close to 1 / 100. Past these limits the plain power law takes over; at
    // u = 10000 and power 2 the two differ by about one part in 1e8. An aperture magnitude of
    // 0.00002 or less is treated as a point.
    if (u < 10000 && k < 100000)
      return std::pow(k, power) * (0.5 - 0.5 * std::exp(-2 / std::pow(u, power)));
  }
  const double lp = std::pow(l, power);
  // Caps the factor at about a million where the power law would run towards infinity. At power 2
  // this applies closer than 0.001 to the light.
  return lp < 9.999999974752427e-7 ? 1000000.0025247573 : 1 / lp;
}

// Multiplies an angular mask by the distance factor. The mask comes from the point in the beam's
// own view space, then passes through the optional S-curve and the gamma, in that order.
double SpotlightShader::BeamFactor(const nxVector& p) const {
  const nxVector d = p - position;
  const double l = d.Length();
  // Avoids dividing by a vanishing length. A point exactly at the light keeps a zero vector, so
  // the dot product below is 0 and the result is 0.
  const nxVector unit = l > 1e-12 ? d / l : d * 1e12;
  // Points beside or behind the light are dropped before any angle is taken.
  if (unit.Dot(beamView_->viewDirection) <= 0) return 0;

  nxVector v, screen;
  // Only the view-space position v is used; the screen position is a by-product of the call.
  beamView_->WPos2SPos(&p, &v, &screen, 1);
  // The angles are full cone angles, while the tests below measure from the axis, so both are
  // halved.
  const double a = apertureWidth, o = outerAngle / 2, w = innerAngle / 2;
  double m;
  if (shape == 1) {
    // Half the aperture is subtracted first, so the angle is measured from the aperture's edge:
    // with a = 2, x = 3 and z = 2 it is atan2(2, 2), 45 degrees. In front of the opening the
    // difference is negative, and so is the angle.
    const double tx = std::atan2(std::fabs(v.x) - a / 2, v.z) * kRadiansToDegrees;
    const double ty = std::atan2(std::fabs(v.y) - a / 2, v.z) * kRadiansToDegrees;
    // The product darkens the corners of the square: 0.5 on each axis leaves 0.25.
    m = EdgeFactor(tx, o, w) * EdgeFactor(ty, o, w);
  } else {
    const double t = std::atan2(std::sqrt(v.x * v.x + v.y * v.y) - a / 2, v.z) * kRadiansToDegrees;
    m = EdgeFactor(t, o, w);
  }
  // Smooths both ends of the ramp while keeping 0, 0.5 and 1 in place; 0.25 becomes about 0.156.
  if (sCurveOnPenumbra) m = (3 - 2 * m) * m * m;
  const double g = penumbraGamma;
  double q;
  if (reverseGammaCurve) {
    // The reverse form bends the curve from the bright end. With gamma 2, a mask of 0.25 becomes 1
    // - 0.75 * 0.75 = 0.4375 here, against 0.5 in the other branch.
    q = 1 - std::pow(1 - m, g);
  } else {
    // A gamma near zero would divide by zero, so its inverse is replaced by a huge number of the
    // same sign.
    const double inv = std::fabs(g) > 1e-12 ? 1 / g : (g < 0 ? -1e12 : 1e12);
    q = std::pow(m, inv);
  }
  return q * DistanceFactor(l, a, falloffPower);
}

bool SpotlightShader::Shade(nxShadingInterface& si) {
  // The same factor goes to all three channels, so the beam adds no tint; colour and strength are
  // put into the light record by Make.
  const float f = static_cast<float>(BeamFactor(si.Pt()));
  si.Cutil() = nxFCol(f, f, f);
  return true;
}

// --- SpotlightMaker

SpotlightMaker::SpotlightMaker()
    : apSceneMaker(nxString("position"), nxString("rotation"), nxString()),
      apViewObject(this),
      colour_(1, 1, 1, 100) {
  // The hints are filled in before the Param calls below take their addresses. They are members,
  // so they last as long as the node.
  SetHint(strengthHint_, 0, 1e9, 4);
  SetHint(maxDistanceHint_, 0, 1e6, 2);
  shapeHint_.SetMenuItemTextAndValue(0, nxString("Circle"), 0);
  shapeHint_.SetMenuItemTextAndValue(1, nxString("Square"), 1);
  SetHint(apertureHint_, 0, 1000, 2);
  falloffHint_.SetParam("min_value", 0.0, nullptr, false);
  falloffHint_.SetParam("max_value", 2.0, nullptr, false);
  angleHint_.SetParam("min_value", 0.0, nullptr, false);
  angleHint_.SetParam("max_value", 180.0, nullptr, false);
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  samplesHint_.SetParam("do_range", static_cast<unsigned char>(1), nullptr, false);
  samplesHint_.SetParam("min_value", 1, nullptr, false);
  samplesHint_.SetParam("max_value", 20, nullptr, false);

  Gui(G(5));
  Param(lightSurfaces_, "light_surfaces", 1);
  Gui(G(5));
  Param(lightAtmosphere_, "light_atmosphere", 1);
  // NumParams() - 1 is the parameter declared last, so each display name has to follow directly
  // after its own Param call.
  SetParamDisplayName(NumParams() - 1, "Light atmo/cloud");
  Gui(G(27));
  Param(position, "position", nxVector(0, 0, 0));
  Param(rotation, "rotation", nxVector(0, 0, 0));
  Param(colour_, "colour", nxManRgb(1, 1, 1, 100));
  Param(strength_, "strength", 1.0, &strengthHint_);
  Param(maxDistance_, "max_distance", 1e6, &maxDistanceHint_);
  Gui(G(28));
  GuiTab("Beam", "beam_tab");
  Gui(G(27));
  Param(shape_, "shape_1", 0, &shapeHint_);
  SetParamDisplayName(NumParams() - 1, "Shape");
  Param(apertureWidth_, "aperture_width_1", 0.0, &apertureHint_);
  SetParamDisplayName(NumParams() - 1, "Aperture width");
  Param(falloffPower_, "falloff_power_1", 2.0, &falloffHint_);
  SetParamDisplayName(NumParams() - 1, "Falloff power");
  Param(outerAngle_, "outer_angle_1", 90.0, &angleHint_);
  SetParamDisplayName(NumParams() - 1, "Outer angle");
  Param(innerAngle_, "inner_angle_1", 45.0, &angleHint_);
  SetParamDisplayName(NumParams() - 1, "Inner angle");
  Param(penumbraGamma_, "penumbra_gamma_1", 1.0);
  SetParamDisplayName(NumParams() - 1, "Penumbra gamma");
  Param(sCurveOnPenumbra_, "s-curve_on_penumbra_1", 1);
  SetParamDisplayName(NumParams() - 1, "S-curve on penumbra");
  Param(reverseGammaCurve_, "reverse_gamma_curve_1", 0);
  SetParamDisplayName(NumParams() - 1, "Reverse gamma curve");
  Gui(G(28));
  Gui(G(16));
  GuiTab("Effects", "effects_tab");
  Param(switches_.castShadows, "cast_shadows", 1);
  Gui(G(0));
  Param(switches_.shadowsOfSurfaces, "shadows_of_surfaces", 1);
  Param(switches_.shadowsOfAtmosphere, "shadows_of_atmosphere", 1);
  SetParamDisplayName(NumParams() - 1, "Shadows of atmosphere and clouds");
  Param(softShadowsSeparator_, "soft_shadows_separator", nxString("Soft Shadows"), &separatorHint_);
  Param(switches_.softShadows, "soft_shadows", 0);
  SetParamDisplayName(NumParams() - 1, "Do soft shadows");
  Gui(G(30));
  Param(softShadowSamples_, "soft_shadow_samples", 9, &samplesHint_);
  // Separate from the hint's range of 1 to 20: this sets an upper limit for values read and leaves
  // the lower end open.
  SetParamReadLimits("soft_shadow_samples", -HUGE_VAL, kApMaxSoftShadowSamples);
  Gui(G(1));
  Param(switches_.glowInAtmosphere, "glow_in_atmosphere", 0);
  SetParamDisplayName(NumParams() - 1, "Glow in atmosphere and clouds");
  Param(switches_.specularHighlights, "specular_highlights", 1);
  Gui(G(16));
  GuiTab("Import", "import_tab");
  DeclareImportMotionFileParams(true);
  Gui(G(16));
  DeclareTrue("is_lighting_related");

  // Called last, when the parameters have their defaults. From here on shader_ and view_ exist,
  // which Make and Draw rely on.
  UpdateShader();
  SetupView();
}

SpotlightMaker::~SpotlightMaker() = default;

// Turns a full beam angle into the zoom of a view with a 1 by 1 image: 90 degrees gives 0.5 /
// tan(45), that is 0.5. Angles outside 0 to 179 are limited, and angleUsed reports the limited
// value.
void SpotlightMaker::BeamZoom(double outerAngle, double& angleUsed, double& zoom) {
  if (outerAngle > 179) {
    angleUsed = 179;
    zoom = kWidestZoom;
  } else if (outerAngle < 0) {
    angleUsed = 0;
    zoom = kMaxZoom;
  } else {
    angleUsed = outerAngle;
    zoom = std::fmin(kMaxZoom, 0.5 / std::tan(outerAngle / 2 * kDegreesToRadians));
  }
}

// The index is not examined: a change to any parameter refreshes both the shader and the view.
void SpotlightMaker::OnParamChanged(int index, nxBase* changer) {
  nxBase::OnParamChanged(index, changer);
  UpdateShader();
  SetupView();
}

bool SpotlightMaker::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  if (name && std::strcmp(name, "source_centre") == 0) name = "position";
  return apSceneMaker::SetParamFromString(name, text, changer);
}

void SpotlightMaker::UpdateShader() {
  // Created once and then reused, so the pointer that Make puts into a light record stays the same
  // across parameter changes.
  if (!shader_) shader_ = std::make_unique<SpotlightShader>();
  SpotlightShader& s = *shader_;
  s.SetParam("position", position, this, true);
  s.SetParam("rotation", rotation, this, true);
  s.SetParam("shape", shape_, this, true);
  s.SetParam("aperture_width", apertureWidth_, this, true);
  // The shader's names lack the "_1" suffix that this node's beam parameters carry, so the two
  // sets must be matched by hand when one is added.
  s.SetParam("falloff_power", falloffPower_, this, true);
  s.SetParam("outer_angle", outerAngle_, this, true);
  s.SetParam("inner_angle", innerAngle_, this, true);
  s.SetParam("penumbra_gamma", penumbraGamma_, this, true);
  s.SetParam("s-curve_on_penumbra", sCurveOnPenumbra_, this, true);
  s.SetParam("reverse_gamma_curve", reverseGammaCurve_, this, true);
}

void SpotlightMaker::SetupView() {
  if (!view_) view_ = std::make_unique<nxView>();
  double angle = 0, zoom = 0;
  BeamZoom(outerAngle_, angle, zoom);
  // Keeps the view object's field of view equal to the beam, using the limited angle.
  horizontal_fov = angle;
  InitBeamView(*view_, position, rotation, zoom);
}

bool SpotlightMaker::CopyViewObject(apViewObject* source, bool withExtra) {
  if (!source) return false;
  SetParam("position", ViewObjectValues::Position(*source), this, true);
  SetParam("rotation", ViewObjectValues::Rotation(*source), this, true);
  // Comes after the two SetParam calls because a parameter change runs SetupView, which writes
  // horizontal_fov from the beam angle and would replace a value copied earlier.
  ViewObjectValues::Settings(*this, *source, withExtra);
  return true;
}

bool SpotlightMaker::Make(nxScene& scene, Context) {
  // A light that affects neither surfaces nor atmosphere adds nothing to the scene, and this still
  // counts as success.
  if (!lightSurfaces_ && !lightAtmosphere_) return true;
  nxLight light = apPointLightRecord(position, std::fabs(0.5 * apertureWidth_), switches_,
                                     maxDistance_, softShadowSamples_, lightView_);
  apSetLightColours(light, colour_, strength_, lightSurfaces_ != 0, lightAtmosphere_ != 0);
  // A plain pointer: the node keeps ownership, so it has to outlive the use of this light.
  light.colourShader = shader_.get();
  scene.AddLight(light);
  return true;
}

nxBoundingBox SpotlightMaker::BoundingBoxL() {
  // The magnitude keeps the box's minimum below its maximum for a negative aperture. The default
  // aperture of 0 gives a box with no extent at the light's position.
  const double h = std::fabs(0.5 * apertureWidth_);
  const nxVector e(h, h, h);
  return nxBoundingBox(position - e, position + e);
}

void SpotlightMaker::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("position", position + delta, changer, true);
}

void SpotlightMaker::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  SetParam("rotation", rotation + delta, changer, true);
}

bool SpotlightMaker::Draw(const nxView& eye) {
  // Returns before anything is pushed, so the GL stacks stay balanced.
  if (!IsPreviewEnabled()) return false;
  // A constant size on screen.
  const double distance =
      eye.projectionMode == kProjectionOrthographic ? 1.0 : (position - eye.position).Length();
  // The size grows with the distance to cancel the perspective shrinking: at distance 10 with both
  // focal values 1 it is 0.4 * 10 / 2 = 2. An orthographic view has no such shrinking, hence the
  // fixed 1.0 above.
  const double size = 0.4 * distance / Guarded(eye.focalX + eye.focalY);
  const nxTransform<double> t = nxTranslate(position) * view_->transform;
  auto vertex = [&t](const nxVector& local) {
    const nxVector w = t.Point(local);
    glVertex3d(w.x, w.y, -w.z);  // the preview's GL space mirrors z
  };
  glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
  glPushMatrix();
  if (IsHighlighted() || IsSelected()) {
    glColor3f(1, 1, 0);
  } else {
    apFColToGL3fGamma(colour_.ToDisplay());
  }
  // Draws one cone for each angle, the outer one first.
  for (const double angle : {outerAngle_, innerAngle_}) {
    const double half = 0.5 * angle * kDegreesToRadians;
    // Sine and cosine put the rim at the same distance, size, from the tip whatever the angle. At
    // 90 degrees radius and depth are both about 0.71 of size; at 180 the depth is 0 and the cone
    // becomes a flat disc.
    const double radius = size * std::sin(half), depth = size * std::cos(half);
    glBegin(GL_LINE_LOOP);
    // Steps of 10 degrees from 0 to 350; GL_LINE_LOOP joins the last point to the first.
    for (int i = 0; i < 36; ++i) {
      const double a = i * 10 * kDegreesToRadians;
      vertex(nxVector(radius * std::cos(a), radius * std::sin(a), depth));
    }
    glEnd();
    glBegin(GL_LINES);
    // Four lines from the tip to the rim, 90 degrees apart, with two vertices for each line.
    for (int i = 0; i < 4; ++i) {
      const double a = i * 90 * kDegreesToRadians;
      vertex(nxVector(0, 0, 0));
      vertex(nxVector(radius * std::cos(a), radius * std::sin(a), depth));
    }
    glEnd();
  }
  glPopMatrix();
  glPopAttrib();
  return true;
}
