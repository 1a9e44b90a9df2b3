// SunlightMaker: parameters, the sun's light record and disc, and the preview handle.
#include "lvlib/builtinnodes/sunlight.h"

#include <cmath>
#include <cstring>

#include "nxlib/foundation/rotation.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

// Turns a heading, an elevation and a set of switches into one directional light and, on request,
// a glowing sphere far off in the same direction. The constructor ties the fields to named
// parameters, OnCreate fetches the two shaders the sphere uses, and Make reads the fields afresh
// for the scene it is given. OnCreate must therefore run before a Make that draws the disc.
// Transform places the preview handle from the same two angles, and MoveHandlePositionT goes the
// other way, turning a dragged point back into angles and storing them as parameters.
constexpr double kDegToRad = 0.017453292519943278;
constexpr double kRadToDeg = 57.29577951308238;
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
// Views of lights use the heading-pitch-bank order.
constexpr uint32_t kLightViewOrder = 10;
// Above this diameter the disc would wrap round the eye.
constexpr double kMaxDiscDiameter = 179.9999;

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

void SetRange(nxDoubleHint& hint, double lo, double hi) {
  hint.SetParam("min_value", lo, nullptr, false);
  hint.SetParam("max_value", hi, nullptr, false);
}

void SetFocus(nxDoubleHint& hint, double value, double power) {
  hint.SetParam("focus_value", value, nullptr, false);
  hint.SetParam("focus_power", power, nullptr, false);
}

// The position of the render's first target view; the origin without one.
nxVector EyePosition(const nxScene& scene) {
  const nxRender* render = scene.PRender();
  if (!render) return nxVector(0, 0, 0);
  // The count is tested first, so RenderTarget(0) is not read when the render has no targets.
  if (render->NumRenderTargets() < 1 || !render->RenderTarget(0).view) return nxVector(0, 0, 0);
  return render->RenderTarget(0).view->position;
}

}  // namespace

// Declares the parameters in the order they are numbered. The hints are given their ranges first,
// then handed to Param by address; they are members, so they live as long as the node.
SunlightMaker::SunlightMaker() : colour_(1, 1, 1, 100) {
  SetRange(headingHint_, 0, 360);
  SetRange(elevationHint_, -90, 90);
  SetRange(strengthHint_, 0, 100);
  SetFocus(strengthHint_, 0, 3.321);
  SetRange(diameterHint_, 0, 180);
  SetFocus(diameterHint_, 0, 3.321);
  samplesHint_.SetParam("do_range", static_cast<unsigned char>(1), nullptr, false);
  samplesHint_.SetParam("min_value", 1, nullptr, false);
  samplesHint_.SetParam("max_value", 20, nullptr, false);
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);

  Gui(G(5));
  Param(lightSurfaces_, "light_surfaces", 1);
  Gui(G(5));
  Param(lightAtmosphere_, "light_atmosphere", 1);
  // NumParams() - 1 is the parameter declared just before, so this call must directly follow its
  // Param. Another Param put in between would take the label.
  SetParamDisplayName(NumParams() - 1, "Light atmo/cloud");
  Gui(G(27));
  Param(heading_, "heading", -60.0, &headingHint_);
  Param(elevation_, "elevation", 25.0, &elevationHint_);
  Param(colour_, "colour", nxManRgb(1, 1, 1, 100));
  Param(strength_, "strength", 1.0, &strengthHint_);
  Gui(G(28));
  Param(switches_.castShadows, "cast_shadows", 1);
  Gui(G(0));
  Param(switches_.shadowsOfSurfaces, "shadows_of_surfaces", 1);
  Param(switches_.shadowsOfAtmosphere, "shadows_of_atmosphere", 1);
  SetParamDisplayName(NumParams() - 1, "Shadows of atmosphere and clouds");
  Param(softShadowsSeparator_, "soft_shadows_separator", nxString("Soft Shadows"), &separatorHint_);
  Param(switches_.softShadows, "soft_shadows", 0);
  SetParamDisplayName(NumParams() - 1, "Do soft shadows");
  Gui(G(27));
  Param(softShadowDiameter_, "soft_shadow_diameter", 0.5, &diameterHint_);
  Param(softShadowSamples_, "soft_shadow_samples", 9, &samplesHint_);
  // Caps the sample count from above and leaves it open below; the hint's range of 1 to 20 is set
  // separately.
  SetParamReadLimits("soft_shadow_samples", -HUGE_VAL, kApMaxSoftShadowSamples);
  Param(softShadowSampleJitter_, "soft_shadow_sample_jitter", 1);
  SetParamDisplayName(NumParams() - 1, "Jitter samples");
  Gui(G(28));
  Gui(G(1));
  Param(switches_.glowInAtmosphere, "glow_in_atmosphere", 1);
  SetParamDisplayName(NumParams() - 1, "Glow in atmosphere and clouds");
  Param(switches_.specularHighlights, "specular_highlights", 1);
  Param(sunDiscSeparator_, "sun_disc_separator", nxString("Sun Disc"), &separatorHint_);
  Gui(G(27));
  Param(visibleDisc_, "visible_disc", 0);
  Param(angularDiameter_, "angular_diameter", 0.5, &diameterHint_);
  Gui(G(28));
  DeclareTrue("is_lighting_related");
}

SunlightMaker::~SunlightMaker() = default;

bool SunlightMaker::OnCreate() {
  geometryShader_ = apCreatePoolShader("sphere_geometry_shader");
  constantShader_ = apCreatePoolShader("constant_shader");
  return true;
}

bool SunlightMaker::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  // The null test must come before strcmp, which may not be given a null pointer.
  if (name && std::strcmp(name, "color") == 0) name = "colour";
  return nxSceneMaker::SetParamFromString(name, text, changer);
}

// Heading 0 points along +z and heading 90 along +x; elevation lifts the direction towards +y. For
// 180 and 45 the result is (0, 0.707, -0.707).
nxVector SunlightMaker::SunDirection(double headingDegrees, double elevationDegrees) {
  const double h = headingDegrees * kDegToRad, e = elevationDegrees * kDegToRad;
  const nxVector d(std::sin(h) * std::cos(e), std::sin(e), std::cos(h) * std::cos(e));
  const double length = d.Length();
  // The length is already 1 apart from rounding, which the division removes; the other branch
  // keeps a tiny length from being used as a divisor.
  return length > 1e-12 ? d / length : d * 1e12;
}

bool SunlightMaker::Make(nxScene& scene, Context) {
  // Having nothing to light counts as success. The view from an earlier Make stays as it was, and
  // the disc is skipped too.
  if (!lightSurfaces_ && !lightAtmosphere_) return true;
  const nxVector eye = EyePosition(scene);
  const nxVector d = SunDirection(heading_, elevation_);

  nxLight light = apDefaultLightRecord();
  // A new view each time: the scenes made before keep theirs.
  view_ = std::make_shared<nxView>();
  apSetLightColours(light, colour_, strength_, lightSurfaces_ != 0, lightAtmosphere_ != 0);
  // The parameter is a diameter in degrees and the record wants a radius in radians: 0.5 gives
  // 0.25 degrees, about 0.00436. The sign is ignored.
  light.angularRadius = std::fabs(0.5 * angularDiameter_) * kDegToRad;
  light.direction = d;
  apApplyLightSwitches(light, switches_);
  if (switches_.softShadows) {
    light.softShadowSamples = softShadowSamples_;
    light.softShadowAngularRadius = std::fabs(0.5 * softShadowDiameter_) * kDegToRad;
    light.areaJitter = softShadowSampleJitter_ ? 1.0 : 0.0;
  } else {
    // Hard shadows use one sample and no spread; areaJitter keeps the value from the default
    // record.
    light.softShadowSamples = 1;
    light.softShadowAngularRadius = 0;
  }
  // The view sits out along d and must look back, hence the half turn in heading. Heading 90 and
  // elevation 30 give rotations of -30 degrees about x and -90 about y.
  const double h = heading_ * kDegToRad, e = elevation_ * kDegToRad;
  view_->Init(eye + d * kViewDistance, nxRotation(-e, h - kPi, 0.0, kLightViewOrder), 0, 0, 1.0,
              1.0, false, kProjectionPerspective);
  light.view = view_;
  scene.AddLight(light);

  // The test for a positive diameter also keeps s above zero, which the division by s * s below
  // needs.
  if (visibleDisc_ && angularDiameter_ > 0) {
    const double s = angularDiameter_ < kMaxDiscDiameter
                         ? std::sin(std::fabs(angularDiameter_) * 0.5 * kDegToRad)
                         : std::sin(kMaxDiscDiameter * 0.5 * kDegToRad);
    // Reduces to strength / (2 s²), so a smaller disc glows brighter. At diameter 0.5, s is about
    // 0.00436 and k about 26,260 for strength 1.
    const double k = (kPi / 2) / (kPi * s * s) * strength_;
    if (!apAddGlowingSphere(scene, NameAndPath(), this, geometryShader_.get(),
                            constantShader_.get(), eye + d * kDiscDistance, s * kDiscDistance,
                            colour_, k))
      return false;
  }
  return true;
}

nxTransform<double> SunlightMaker::Transform() {
  const double h = heading_ * kDegToRad, e = elevation_ * kDegToRad;
  // Read from right to left: move out along +z, tilt up by the elevation, then turn by the
  // heading. The result is relative to the origin, not to the eye.
  return nxRotate(h, nxVector(0, 1, 0)) * nxRotate(-e, nxVector(1, 0, 0)) *
         nxTranslate(nxVector(0, 0, kDiscDistance));
}

void SunlightMaker::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  const nxVector p = Transform().Point(HandlePositionL()) + delta;
  double heading = 0, elevation = 0;
  const double rxz = std::sqrt(p.x * p.x + p.z * p.z);
  if (rxz != 0) {
    double a = std::asin(p.x / rxz);
    // asin covers just the half with z >= 0, so points behind are mirrored: p = (1e8, 0, -1e8)
    // gives 45 degrees, corrected to 135.
    if (p.z < 0) a = kPi - a;
    if (a < 0) a += kTwoPi;
    heading = a * kRadToDeg;
  }
  const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  if (r != 0) {
    double a = std::asin(p.y / r);
    if (a < 0) a += kTwoPi;
    elevation = a * kRadToDeg;
  }
  // Both angles are worked out before either is stored, because Transform reads the fields that
  // these calls change.
  SetParam("heading", heading, changer, true);
  SetParam("elevation", elevation, changer, true);
}
