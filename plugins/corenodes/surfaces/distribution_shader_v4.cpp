// The distribution shader v4's parameters, first creation, change handling and weight.
#include "plugins/corenodes/surfaces/distribution_shader_v4.h"

#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/surfaces/surface_layer_breakup.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

// Declares the parameters of a colour layer and turns them into a per-channel weight.
// OnFirstCreate gives a new node its own breakup fractal, and OnParamChanged passes both shader
// links on together with their switches. ComputeWeight starts from the weight that
// LayerCoverageWeight makes of limits, coverage and mask, roughens it with the breakup, softens it
// and, if asked, scales it by the mask at the end.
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
  DeclareLayerCoverageAndBreakup(*this, &hintMax2_);
  Gui(kNxGuiIndent, 3);
  Param(invertBreakup, "invert_breakup", 0);
  EnableByLast(this, fractalBreakup);
  Gui(kNxGuiUnindent, 3);
  Gui(kNxGuiSeparator);
  nxDeclareBlendShaderParamsForDistributionShader(this, blendByShader, blendingShader,
                                                  invertBlendShader, blendAsCoverage);
  Gui(kNxGuiEndTab);

  // The slope tab closes one label group more than it opens, as stored layouts were made with.
  DeclareLayerLimitTabs(
      this, limits, altitudeKey, 0, slopeKey,
      {&hintAltitude_, &hintAltitudeZone_, &hintDegrees_, &altitudeKeyMenu_, &slopeKeyMenu_}, false,
      true);

  GuiTab("Tweaks", "tweaks_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(fuzzyZoneSoftness, "fuzzy_zone_softness", 1.0);
  Gui(kNxGuiEndLabelGroup);
  Param(smootherFuzzyZones, "smoother_fuzzy_zones", 0);
  LabelLast(this, "Smoother fuzzy zones (better curve continuity)");
  Gui(kNxGuiEndTab);

  // The switch actions name their parameters by text, so they come after all of those are declared
  // and must follow any renaming.
  AddSwitchAction(this, "fractal_breakup", {"breakup_shader"}, kNxGuiActionBoolActivateDeactivate);
  AddSwitchAction(this, "fractal_breakup", {"fractal_contrast", "invert_breakup"},
                  kNxGuiActionBoolEnableDisable);
}

DistributionShaderV4::~DistributionShaderV4() = default;

bool DistributionShaderV4::OnFirstCreate() {
  nxSurfaceShader::OnFirstCreate();
  // The constructor declares altitudeKey as 0, so only nodes that pass through here get 1. It is
  // set before the fractal is made and so stays even when false is returned.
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
  // Each link goes with the name and the value of its own switch; the three arguments have to stay
  // matched.
  FollowLinkSwitch(this, index, changer, breakupShader, "fractal_breakup", fractalBreakup);
  FollowLinkSwitch(this, index, changer, blendingShader, "blend_by_shader", blendByShader);
}

bool DistributionShaderV4::ComputeWeight(nxShadingInterface& si, nxFCol& weight) {
  const bool smooth = smootherFuzzyZones != 0;
  float mask = 1.0f;
  switch (LayerCoverageWeight(*this, si, smooth, smooth, weight, mask)) {
    case LayerCover::kNone:
      // Leaves before the breakup link is looked up, so a missing breakup shader does not matter
      // where there is no cover.
      return true;
    case LayerCover::kNoMaskShader:
      return false;
    case LayerCover::kSome:
      break;
  }

  nxShader* breakup = nullptr;
  if (fractalBreakup) {
    breakup = dynamic_cast<nxShader*>(breakupShader.LinkedNode(true));
    // Checked before the weight is looked at, so an unresolved link fails even at points where the
    // noise would be skipped.
    if (!breakup) return false;
  }
  nxFCol noise;
  float t = 0.0f;
  // Where the weight is 0 in all channels, or at least 0.999 in all, the breakup is not evaluated
  // and t stays 0. The noise therefore neither adds colour outside the layer nor eats into its
  // full parts.
  if (breakup && LayerWeightMax(weight) > 0.0f && LayerWeightMin(weight) < 0.999f) {
    const nxFCol v = LayerBreakupValue(*breakup, si, invertBreakup != 0);
    for (int i = 0; i < 3; ++i) noise[i] = LayerBreakupNoise(v[i]);
    t = static_cast<float>(fractalContrast);
  }
  // Centred on 0.5, unlike the surface layer's shaping.
  for (int i = 0; i < 3; ++i) {
    // For example, weight 0.5, noise 0.2 and contrast 0.5 give x = 0.1, which enters the smooth
    // step as 0.6 at softness 1 and 0.7 at softness 0.5. With t = 0, x is just the weight less
    // 0.5.
    const float x = (weight[i] - 0.5f + noise[i]) * t + weight[i] - 0.5f;
    weight[i] = LayerSmoothStep(LayerGuardedDivide(x, fuzzyZoneSoftness) + 0.5);
  }
  // Scaling after the shaping fades the finished layer evenly: a shaped weight of 0.6 under a mask
  // of 0.5 ends as 0.3.
  if (!blendAsCoverage) weight = weight * mask;
  return true;
}

nxBase* DistributionShaderV4_create() { return CreateNode<DistributionShaderV4>(); }
void DistributionShaderV4_destroy(nxBase* node) { DestroyNode(node); }
