// LightSourceMaker: parameters, the light record and the glowing sphere.
#include "lvlib/builtinnodes/light_source.h"

#include <cmath>

#include "nxlib/foundation/rotation.h"
#include "nxlib/scene/scene.h"

namespace {

// Turns the node's parameters into a point or spherical light and, if asked, a glowing sphere. The
// constructor declares the parameters, OnCreate fetches the two shaders, and Make reads the
// current values to fill a scene. Make may run many times on one node: a run that adds a light
// replaces view_, while the shaders are kept and updated in place.
constexpr double kPi = 3.14159265358979;
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

void SetHint(nxDoubleHint& hint, double lo, double hi, double focusPower) {
  hint.SetParam("min_value", lo, nullptr, false);
  hint.SetParam("max_value", hi, nullptr, false);
  hint.SetParam("focus_value", 0.0, nullptr, false);
  hint.SetParam("focus_power", focusPower, nullptr, false);
}

}  // namespace

LightSourceMaker::LightSourceMaker()
    : apSceneMaker(nxString("source_centre"), nxString("rotate"), nxString()),
      colour_(1, 1, 1, 100) {
  // The hints are members because Param is given their addresses, and they are filled before the
  // parameters that use them are declared.
  SetHint(radiusHint_, 0, 1000, 2);
  SetHint(strengthHint_, 0, 1e9, 4);
  SetHint(maxDistanceHint_, 0, 1e6, 2);
  samplesHint_.SetParam("do_range", static_cast<unsigned char>(1), nullptr, false);
  samplesHint_.SetParam("min_value", 1, nullptr, false);
  samplesHint_.SetParam("max_value", 20, nullptr, false);

  Gui(G(5));
  Param(lightSurfaces_, "light_surfaces", 1);
  Gui(G(5));
  Param(lightAtmosphere_, "light_atmosphere", 1);
  // The label goes to the parameter declared last, so this call must directly follow its Param
  // line. A declaration slipped in between would take the label instead.
  SetParamDisplayName(NumParams() - 1, "Light atmo/cloud");
  GuiTab("Light Source", "main_tab");
  Param(sourceCentre_, "source_centre", nxVector(0, 0, 0));
  Param(sourceRadius_, "source_radius", 0.0, &radiusHint_);
  Gui(G(14));
  Param(rotate_, "rotate", nxVector(0, 0, 0));
  Gui(G(15));
  Param(colour_, "colour", nxManRgb(1, 1, 1, 100));
  Param(strength_, "strength", 1.0, &strengthHint_);
  Param(maxDistance_, "max_distance", 1e6, &maxDistanceHint_);
  Param(switches_.castShadows, "cast_shadows", 1);
  Gui(G(0));
  Param(switches_.shadowsOfSurfaces, "shadows_of_surfaces", 1);
  Param(switches_.shadowsOfAtmosphere, "shadows_of_atmosphere", 1);
  SetParamDisplayName(NumParams() - 1, "Shadows of atmosphere and clouds");
  Gui(G(6));
  Param(switches_.softShadows, "soft_shadows", 0);
  Param(softShadowSamples_, "soft_shadow_samples", 9, &samplesHint_);
  // The control stops at 20, but reading admits values up to kApMaxSoftShadowSamples, which is
  // 100. The lower end is left open.
  SetParamReadLimits("soft_shadow_samples", -HUGE_VAL, kApMaxSoftShadowSamples);
  Gui(G(1));
  Param(switches_.glowInAtmosphere, "glow_in_atmosphere", 0);
  SetParamDisplayName(NumParams() - 1, "Glow in atmosphere and clouds");
  Param(switches_.specularHighlights, "specular_highlights", 1);
  Gui(G(6));
  Param(visibleObject_, "visible_object", 0);
  Gui(G(16));
  GuiTab("Import", "import_tab");
  DeclareImportMotionFileParams(true);
  Gui(G(16));
  DeclareTrue("is_lighting_related");
}

LightSourceMaker::~LightSourceMaker() = default;

bool LightSourceMaker::OnCreate() {
  // Either shader may come back null without failing creation, since apAddGlowingSphere skips the
  // parameters of a missing one.
  geometryShader_ = apCreatePoolShader("sphere_geometry_shader");
  constantShader_ = apCreatePoolShader("constant_shader");
  return true;
}

bool LightSourceMaker::Make(nxScene& scene, Context) {
  // A negative radius acts by its size, so -2 lights and glows like 2.
  const double r = std::fabs(sourceRadius_);
  // With both switches off no light is added, and view_ keeps the view of the last light made.
  if (lightSurfaces_ || lightAtmosphere_) {
    nxLight light =
        apPointLightRecord(sourceCentre_, r, switches_, maxDistance_, softShadowSamples_, view_);
    apSetLightColours(light, colour_, strength_, lightSurfaces_ != 0, lightAtmosphere_ != 0);
    scene.AddLight(light);
  }
  // Testing the square instead of r also rejects a radius so small that r * r underflows to zero,
  // which would divide by zero below. Pi cancels in the factor, leaving strength / (2 * r * r):
  // strength 8 and radius 2 give 1.
  if (visibleObject_ && r * r > 0) {
    // The glow of a sphere of radius r emitting the light's strength.
    const double k = (kPi / 2) / (kPi * r * r) * strength_;
    if (!apAddGlowingSphere(scene, NameAndPath(), this, geometryShader_.get(),
                            constantShader_.get(), sourceCentre_, r, colour_, k))
      return false;
  }
  return true;
}

void LightSourceMaker::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  // Going through SetParam instead of assigning the member passes on who made the change.
  SetParam("source_centre", sourceCentre_ + delta, changer, true);
}
