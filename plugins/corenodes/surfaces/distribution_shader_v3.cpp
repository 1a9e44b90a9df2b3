// The deprecated distribution shader v3: parameters, first creation and its two weight forms.
#include "plugins/corenodes/surfaces/distribution_shader_v3.h"

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/surfaces/surface_layer_breakup.h"

namespace {

// Works out a per-channel weight for a colour from altitude and slope limits, coverage and an
// optional breakup shader. The constructor declares the parameters in tabs, and OnFirstCreate adds
// a fractal and links it as the breakup. ComputeWeight then reads those parameters at each point
// and joins them in one of two ways, picked by version4, before a shared softening step. There is
// no Shade here: the class hands itself to its base template, which can so reach the non-virtual
// ComputeWeight.
constexpr const char* kDeprecated =
    "Distribution shader v3 is a deprecated class which may not work in future versions of "
    "Lumivale.";

}  // namespace

DistributionShaderV3::DistributionShaderV3() {
  nxWarning(kDeprecated);
  // The hints are filled before the limit declarations below take their addresses; both slope
  // limits share hintDegrees_ for the angle and its zone.
  SetLayerHint(hintAltitude_, -10000.0, 10000.0);
  SetLayerHint(hintAltitudeZone_, 0.0, 1000.0);
  SetLayerHint(hintDegrees_, 0.0, 90.0);

  Gui(kNxGuiSeparator);
  Param(colour, "colour", nxManRgb(1.0f, 1.0f, 1.0f, 1));
  Param(childLayers, "child_layers", nxString());
  Gui(kNxGuiSeparator);

  GuiTab("Coverage/Breakup", "coverage_breakup_tab");
  Gui(kNxGuiSeparator);
  Param(coverage, "coverage", 0.5);
  Gui(kNxGuiSeparator);
  Param(fractalBreakup, "fractal_breakup", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(breakupShader, "breakup_shader", nxString());
  Gui(kNxGuiNoLabel);
  Param(fractalContrast, "fractal_contrast", 0.25);
  Gui(kNxGuiIndent, 3);
  Param(invertBreakup, "invert_breakup", 0);
  Gui(kNxGuiUnindent, 3);
  Gui(kNxGuiEndTab);

  GuiTab("Altitude constraints", "altitude_tab");
  DeclareLayerLimit(
      this, limits,
      {LayerLimit::kMaximumAltitude, 0, 1000.0, 100.0, &hintAltitude_, &hintAltitudeZone_}, false);
  DeclareLayerLimit(
      this, limits,
      {LayerLimit::kMinimumAltitude, 0, 100.0, 100.0, &hintAltitude_, &hintAltitudeZone_}, false);
  Gui(kNxGuiSeparator);
  Param(limits.useYForAltitude, "use_Y_for_altitude", 0);
  Gui(kNxGuiEndTab);

  GuiTab("Slope constraints", "slope_tab");
  DeclareLayerLimit(this, limits,
                    {LayerLimit::kMaximumSlope, 0, 60.0, 20.0, &hintDegrees_, &hintDegrees_},
                    false);
  DeclareLayerLimit(this, limits,
                    {LayerLimit::kMinimumSlope, 0, 30.0, 20.0, &hintDegrees_, &hintDegrees_},
                    false);
  Gui(kNxGuiSeparator);
  Param(limits.useYForSlope, "use_Y_for_slope", 0);
  Gui(kNxGuiEndTab);

  GuiTab("Tweaks", "tweaks_tab");
  Param(fuzzyZoneSoftness, "fuzzy_zone_softness", 1.0);
  Param(version4, "version_4", 0);
  Gui(kNxGuiEndTab);
}

DistributionShaderV3::~DistributionShaderV3() = default;

bool DistributionShaderV3::OnFirstCreate() {
  nxSurfaceShader::OnFirstCreate();
  nxBase* fractal =
      CreateBundledBreakupFractal(this, "power_fractal_shader_v3", "Fractal breakup %02d");
  // Stops before the switch and the link are set, so a failed creation does not turn the breakup
  // on from here.
  if (!fractal) return false;
  SetParam("fractal_breakup", static_cast<unsigned char>(1), this, true);
  SetParam("breakup_shader", fractal->Name(), this);
  fractal->SetParam("clamp_high_colour", static_cast<unsigned char>(0), this, true);
  fractal->SetParam("clamp_low_colour", static_cast<unsigned char>(0), this, true);
  fractal->SetParam("noise_variation", 0.0, this, true);
  return true;
}

bool DistributionShaderV3::ComputeWeight(nxShadingInterface& si, nxFCol& weight) {
  const double s = limits.Sum(si.P(), si.N(), si.Pg(), si.Ng(), false, false);
  // Doubles as the flag for the formulas below: v and t are used only when this is not null.
  nxShader* breakup = nullptr;
  nxFCol v;
  float t = 0.0f;
  if (fractalBreakup) {
    breakup = dynamic_cast<nxShader*>(breakupShader.LinkedNode(true));
    if (!breakup) return false;
    v = LayerBreakupValue(*breakup, si, invertBreakup != 0);
    t = static_cast<float>(fractalContrast);
  }
  nxFCol out;
  if (version4) {
    // Here the limits scale the coverage. With a sum of -0.5 and coverage 0.5 this gives 0.25,
    // where the additive form without breakup gives 0; a sum of -1 gives 0 at any coverage.
    const float w = static_cast<float>((1.0 + s) * coverage);
    for (int i = 0; i < 3; ++i) out[i] = breakup ? (LayerBreakupNoise(v[i]) + w - 0.5f) * t + w : w;
  } else {
    // The constraints subtract from the coverage rather than scale it, as older projects expect.
    for (int i = 0; i < 3; ++i) {
      // The factor 2t + 1 widens the coverage range along with the contrast t. At t = 0.25,
      // coverage 1 and a sum of 0, the middle term is 0.75 and a breakup value of 0 takes off
      // 0.125, so out is 1.125.
      out[i] =
          breakup
              ? static_cast<float>((v[i] - 0.5f) * t + (s + coverage - 0.5) * (2.0 * t + 1.0) + 0.5)
              : static_cast<float>(s + coverage);
    }
  }
  // Both forms meet here, with 0.5 as the fixed middle: at softness 0.5 an out of 0.4 becomes 0.3
  // before the smooth step, at softness 1 it stays 0.4. The weight is first written here, after
  // the only failing exit.
  for (int i = 0; i < 3; ++i)
    weight[i] = LayerSmoothStep(LayerGuardedDivide(out[i] - 0.5, fuzzyZoneSoftness) + 0.5);
  return true;
}

nxBase* DistributionShaderV3_create() { return CreateNode<DistributionShaderV3>(); }
void DistributionShaderV3_destroy(nxBase* node) { DestroyNode(node); }
