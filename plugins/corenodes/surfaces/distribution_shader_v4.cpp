// The distribution shader v4's parameters, first creation, change handling and weight.
#include "plugins/corenodes/surfaces/distribution_shader_v4.h"

#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/surfaces/distribution_shader.h"
#include "plugins/corenodes/surfaces/surface_layer_breakup.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

DistributionShaderV4::DistributionShaderV4() {
  SetLayerHint(hintMax2_, 0.0, 2.0);
  SetLayerHint(hintAltitude_, -10000.0, 10000.0);
  SetLayerHint(hintAltitudeZone_, 0.0, 1000.0);
  SetLayerHint(hintDegrees_, 0.0, 90.0);
  SetLayerMenu(altitudeKeyMenu_, {"Final position", "Position in terrain/texture"});
  SetLayerMenu(slopeKeyMenu_, {"Final normal", "Terrain normal", "Planet/object normal"});

  Gui(kNxGuiBeginLabelGroup);
  Param(colour, "colour", nxManRgb(1.0f, 1.0f, 1.0f, 1));
  Gui(kNxGuiBeginHidden);
  Param(childLayers, "child_layers", nxString());
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiEndLabelGroup);

  GuiTab("Coverage/Breakup", "coverage_breakup_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(coverage, "coverage", 1.0);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSeparator);
  Param(fractalBreakup, "fractal_breakup", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(breakupShader, "breakup_shader", nxString());
  Gui(kNxGuiNoLabel);
  Param(fractalContrast, "fractal_contrast", 0.5, &hintMax2_);
  EnableByLast(this, fractalBreakup);
  Gui(kNxGuiIndent, 3);
  Param(invertBreakup, "invert_breakup", 0);
  EnableByLast(this, fractalBreakup);
  Gui(kNxGuiUnindent, 3);
  Gui(kNxGuiSeparator);
  nxDeclareBlendShaderParamsForDistributionShader(this, blendByShader, blendingShader,
                                                  invertBlendShader, blendAsCoverage);
  Gui(kNxGuiEndTab);

  GuiTab("Altitude constraints", "altitude_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(limits.limitMaximumAltitude, "limit_maximum_altitude", 0);
  Gui(kNxGuiIndent);
  Param(limits.maximumAltitude, "maximum_altitude", 1000.0, &hintAltitude_);
  Param(limits.maxAltFuzzyZone, "max_alt_fuzzy_zone", 200.0, &hintAltitudeZone_);
  Gui(kNxGuiUnindent);
  Param(limits.limitMinimumAltitude, "limit_minimum_altitude", 0);
  Gui(kNxGuiIndent);
  Param(limits.minimumAltitude, "minimum_altitude", 200.0, &hintAltitude_);
  Param(limits.minAltFuzzyZone, "min_alt_fuzzy_zone", 200.0, &hintAltitudeZone_);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiBeginLabelGroup);
  Param(altitudeKey, "altitude_key", 0, &altitudeKeyMenu_);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiPushIndent);
  Gui(kNxGuiIndent, 9);
  Param(limits.useYForAltitude, "use_Y_for_altitude", 0);
  LabelLast(this, "Use Y");
  Gui(kNxGuiPopIndent);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);

  GuiTab("Slope constraints", "slope_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(limits.limitMaximumSlope, "limit_maximum_slope", 0);
  Gui(kNxGuiIndent);
  Param(limits.maximumSlopeAngle, "maximum_slope_angle", 60.0, &hintDegrees_);
  Param(limits.maxSlopeFuzzyZone, "max_slope_fuzzy_zone", 20.0, &hintDegrees_);
  Gui(kNxGuiUnindent);
  Param(limits.limitMinimumSlope, "limit_minimum_slope", 0);
  Gui(kNxGuiIndent);
  Param(limits.minimumSlopeAngle, "minimum_slope_angle", 30.0, &hintDegrees_);
  Param(limits.minSlopeFuzzyZone, "min_slope_fuzzy_zone", 10.0, &hintDegrees_);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiBeginLabelGroup);
  Param(slopeKey, "slope_key", 0, &slopeKeyMenu_);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiPushIndent);
  Gui(kNxGuiIndent, 8);
  Param(limits.useYForSlope, "use_Y_for_slope", 0);
  LabelLast(this, "Use Y");
  Gui(kNxGuiPopIndent);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);

  GuiTab("Tweaks", "tweaks_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(fuzzyZoneSoftness, "fuzzy_zone_softness", 1.0);
  Gui(kNxGuiEndLabelGroup);
  Param(smootherFuzzyZones, "smoother_fuzzy_zones", 0);
  LabelLast(this, "Smoother fuzzy zones (better curve continuity)");
  Gui(kNxGuiEndTab);

  AddSwitchAction(this, "fractal_breakup", {"breakup_shader"}, kNxGuiActionBoolActivateDeactivate);
  AddSwitchAction(this, "fractal_breakup", {"fractal_contrast", "invert_breakup"},
                  kNxGuiActionBoolEnableDisable);
}

DistributionShaderV4::~DistributionShaderV4() = default;

bool DistributionShaderV4::OnFirstCreate() {
  nxSurfaceShader::OnFirstCreate();
  SetParam("altitude_key", 1, this, true);
  nxBase* fractal =
      CreateBundledBreakupFractal(this, "power_fractal_shader_v3", "Fractal breakup %02d");
  if (!fractal) return false;
  SetParam("fractal_breakup", static_cast<unsigned char>(0), this, true);
  SetParam("breakup_shader", fractal->Name(), this);
  SetLayerBreakupFractalValues(fractal, this);
  return true;
}

void DistributionShaderV4::OnParamChanged(int index, nxBase* changer) {
  nxSurfaceShader::OnParamChanged(index, changer);
  FollowLinkSwitch(this, index, changer, breakupShader, "fractal_breakup", fractalBreakup);
  FollowLinkSwitch(this, index, changer, blendingShader, "blend_by_shader", blendByShader);
}

bool DistributionShaderV4::SetParamFromString(const char* name, const nxString& text,
                                              nxBase* changer) {
  if (const char* renamed = DistributionRenamedParam(name))
    return SetParamFromString(renamed, text, changer);
  return nxSurfaceShader::SetParamFromString(name, text, changer);
}

bool DistributionShaderV4::Displace(nxShadingInterface& si) {
  return DistributionDisplace(*this, si);
}

bool DistributionShaderV4::Shade(nxShadingInterface& si) { return DistributionShade(*this, si); }

bool DistributionShaderV4::ComputeWeight(nxShadingInterface& si, nxFCol& weight) {
  const nxFCol zero;
  nxVector p = si.P();
  if (altitudeKey == 1) p = si.Pt();
  if (altitudeKey == 2) p = si.Pg();
  nxVector n = si.N();
  if (slopeKey == 1) n = si.Nt();
  if (slopeKey == 2) n = si.Ng();
  if (coverage <= 0.0) {
    weight = zero;
    return true;
  }
  const bool smooth = smootherFuzzyZones != 0;
  const double s = limits.Sum(p, n, si.Pg(), si.Ng(), smooth, smooth);
  if (s <= -1.0) {
    weight = zero;
    return true;
  }
  const float w0 = static_cast<float>((1.0 + s) * coverage);
  weight = nxFCol(w0, w0, w0);

  float mask = 1.0f;
  if (blendByShader) {
    if (!nxBlendShaderMask(si, blendingShader, nullptr, invertBlendShader, mask)) return false;
    if (mask == 0.0f) {
      weight = zero;
      return true;
    }
    if (blendAsCoverage) weight = weight * mask;
  }

  nxShader* breakup = nullptr;
  if (fractalBreakup) {
    breakup = dynamic_cast<nxShader*>(breakupShader.LinkedNode(true));
    if (!breakup) return false;
  }
  nxFCol noise;
  float t = 0.0f;
  if (breakup && LayerWeightMax(weight) > 0.0f && LayerWeightMin(weight) < 0.999f) {
    const nxFCol v = LayerBreakupValue(*breakup, si, invertBreakup != 0);
    for (int i = 0; i < 3; ++i) noise[i] = LayerBreakupNoise(v[i]);
    t = static_cast<float>(fractalContrast);
  }
  // Centred on 0.5, unlike the surface layer's shaping.
  for (int i = 0; i < 3; ++i) {
    const float x = (weight[i] - 0.5f + noise[i]) * t + weight[i] - 0.5f;
    weight[i] = LayerSmoothStep(LayerGuardedDivide(x, fuzzyZoneSoftness) + 0.5);
  }
  if (!blendAsCoverage) weight = weight * mask;
  return true;
}

nxBase* DistributionShaderV4_create() { return CreateNode<DistributionShaderV4>(); }
void DistributionShaderV4_destroy(nxBase* node) { DestroyNode(node); }
