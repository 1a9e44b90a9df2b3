// The surface layer's parameters, first creation, change handling, displacement and shading.
#include "plugins/corenodes/surfaces/surface_layer.h"

#include <cstring>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/surfaces/surface_layer_blend_set.h"
#include "plugins/corenodes/surfaces/surface_layer_breakup.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

namespace {

// Lays one terrain layer's displacement and colour over those of its input node, by a weight
// worked out at each shading point. Displace and Shade both get the underlying result from the
// input, ask ComputeWeight for the weight and stop early when it is zero. Otherwise the layer's
// own result, written in place to the shading point, is blended with the underlying values kept
// aside: by one grey weight for geometry, by one weight per channel for colour. The constructor
// declares the parameters behind this, and OnParamChanged keeps switches and links in step while a
// user edits them.
constexpr const char* kSmoothingAdvice =
    "This feature works best with \"Smoothing effect\". Smoothing effect will now be enabled.";

// The names of older projects and the parameters they now set.
struct RenamedParam {
  const char* oldName;
  const char* newName;
};
// Names are compared whole, so "displacement" does not catch "displacement_function". A new name
// must never also be listed as an old name that leads back to itself, or SetParamFromString would
// call itself without end.
constexpr RenamedParam kRenamedParams[] = {
    {"surface_layers", "child_layers"},
    {"displacement", "displacement_offset"},
};

}  // namespace

// All six vectors are copied even when active is false; the flag only decides whether Restore
// writes them back. The package holds a reference to si, so the shading interface must outlive it.
SurfaceLayer::StateBackupPackage::StateBackupPackage(nxShadingInterface& si, bool active)
    : si_(si),
      active_(active),
      Pg_(si.Pg()),
      Pt_(si.Pt()),
      P_(si.P()),
      Ng_(si.Ng()),
      Nt_(si.Nt()),
      N_(si.N()) {}

// The destructor runs this too, so after an explicit call the same six values are written once
// more at the end of the scope, and changes made to them in between are lost.
void SurfaceLayer::StateBackupPackage::Restore() const {
  if (!active_) return;
  si_.Pg() = Pg_;
  si_.Pt() = Pt_;
  si_.P() = P_;
  si_.Ng() = Ng_;
  si_.Nt() = Nt_;
  si_.N() = N_;
}

// Hints and menus are filled first, because the declarations below pass their addresses.
// EnableByLast and LabelLast act on the parameter declared last, so each must come straight after
// its own Param; another Param placed between them would receive the setting instead.
SurfaceLayer::SurfaceLayer() {
  SetLayerHint(hintMax10_, 0.0, 10.0, 2.0);
  SetLayerHint(hintMax2_, 0.0, 2.0);
  SetLayerHint(hintMax100_, 0.0, 100.0, 2.0);
  SetLayerHint(hintUnit_, -1.0, 1.0);
  SetLayerHint(hintAltitude_, -10000.0, 10000.0);
  SetLayerHint(hintAltitudeZone_, 0.0, 1000.0);
  SetLayerHint(hintDegrees_, 0.0, 90.0);
  SetLayerHint(hintShift_, -8.0, 8.0);
  // An item's position is also the value stored in the parameter, so reordering a menu changes
  // what stored values select. Intersection mode 2, tested in OnParamChanged, is "Displacement
  // intersection".
  SetLayerMenu(altitudeKeyMenu_, {"Final position", "Position in terrain/texture"});
  SetLayerMenu(slopeKeyMenu_, {"Final normal", "Terrain normal", "Planet/object normal"});
  SetLayerMenu(intersectionMenu_,
               {"Favour depressions", "Favour rises", "Displacement intersection"});

  GuiTab("Colour", "colour_tab");
  Param(applyColour, "apply_colour", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(diffuseColour, "diffuse_colour", nxManRgb(0.5f, 0.5f, 0.5f, 100));
  EnableByLast(this, applyColour);
  Param(colourFunction, "colour_function", nxString());
  EnableByLast(this, applyColour);
  Gui(kNxGuiSeparator);
  Param(enableTestColour, "enable_test_colour", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(testColour, "test_colour", nxManRgb(1.0f, 0.0f, 1.0f, 100));
  EnableByLast(this, enableTestColour);
  Gui(kNxGuiEndTab);

  GuiTab("Luminosity", "luminosity_tab");
  Param(luminous, "luminous", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(luminosityMultiplier, "luminosity_multiplier", 1.0, &hintMax10_);
  EnableByLast(this, luminous);
  Param(luminosityTint, "luminosity_tint", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  EnableByLast(this, luminous);
  Param(luminosityFunction, "luminosity_function", nxString());
  EnableByLast(this, luminous);
  Gui(kNxGuiEndTab);

  GuiTab("Displacement", "displacement_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(displacementDirection, "displacement_direction", 1, &directionMenu_);
  Param(displacementMultiplier, "displacement_multiplier", 1.0, &hintMax10_);
  Param(displacementFunction, "displacement_function", nxString());
  Param(displacementOffset, "displacement_offset", 0.0, &hintMax10_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);

  GuiTab("Smoothing", "smoothing_tab");
  Param(smoothingEffect, "smoothing_effect", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(smoothingAmount, "smoothing_amount", 1.0, &hintUnit_);
  EnableByLast(this, smoothingEffect);
  Gui(kNxGuiEndTab);
  Gui(kNxGuiBeginHidden);
  Gui(kNxGuiSeparator);
  Param(childLayers, "child_layers", nxString());
  Gui(kNxGuiSeparator);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiEndTabGroup);

  GuiTab("Coverage/Breakup", "coverage_breakup_tab");
  DeclareLayerCoverageAndBreakup(*this, &hintMax2_);
  Gui(kNxGuiIndent, 4);
  Param(invertBreakup, "invert_breakup", 0);
  EnableByLast(this, fractalBreakup);
  Gui(kNxGuiIndent, 4);
  Gui(kNxGuiSameRow);
  Param(onlyBreakupColour, "only_breakup_colour", 0);
  Gui(kNxGuiUnindent, 8);
  Gui(kNxGuiSeparator);
  nxDeclareBlendShaderParamsForDistributionShader(this, blendByShader, blendingShader,
                                                  invertBlendShader, blendAsCoverage);
  Gui(kNxGuiEndTab);

  // The altitude key starts at 1, "Position in terrain/texture"; the slope key's default of 0,
  // "Final normal", is set inside the shared function. The last two flags tie the limit fields to
  // their switches and close no extra label group.
  DeclareLayerLimitTabs(
      this, limits, altitudeKey, 1, slopeKey,
      {&hintAltitude_, &hintAltitudeZone_, &hintDegrees_, &altitudeKeyMenu_, &slopeKeyMenu_}, true,
      false);

  GuiTab("Effects", "effects_tab");
  Param(intersectUnderlying, "intersect_underlying", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(intersectionMode, "intersection_mode", 0, &intersectionMenu_);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(intersectionZone, "intersection_zone", 2.0, &hintMax10_);
  Gui(kNxGuiBeginHidden);
  Gui(kNxGuiSeparator);
  Param(smoothingScale, "smoothing_scale", 0.0, &hintMax100_);
  Gui(kNxGuiEndHidden);
  Param(intersectionShift, "intersection_shift", 2.0, &hintShift_);
  Param(minIntersectionShift, "min_intersection_shift", -2.0, &hintShift_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiSeparator);
  Param(fuzzyZoneSoftness, "fuzzy_zone_softness", 1.0);
  Param(smootherFuzzyZonesForShading, "smoother_fuzzy_zones_for_shading", 0);
  LabelLast(this, "Better colour/shade continuity");
  Gui(kNxGuiSameRowShared);
  Param(smootherFuzzyZonesForDisplacement, "smoother_fuzzy_zones_for_displacement", 0);
  LabelLast(this, "Better displacement continuity");
  Gui(kNxGuiEndTab);

  const nxGuiActionPreset enable = kNxGuiActionBoolEnableDisable;
  const nxGuiActionPreset activate = kNxGuiActionBoolActivateDeactivate;
  // Switches and targets are given by name, so renaming a parameter means changing its string here
  // as well.
  AddSwitchAction(this, "apply_colour", {"diffuse_colour", "colour_function"}, enable);
  AddSwitchAction(this, "apply_colour", {"colour_function"}, activate);
  AddSwitchAction(this, "enable_test_colour", {"test_colour"}, enable);
  AddSwitchAction(this, "luminous",
                  {"luminosity_multiplier", "luminosity_tint", "luminosity_function"}, enable);
  AddSwitchAction(this, "luminous", {"luminosity_function"}, activate);
  AddSwitchAction(this, "smoothing_effect", {"smoothing_amount"}, enable);
  AddSwitchAction(this, "fractal_breakup", {"breakup_shader"}, activate);
  AddSwitchAction(this, "fractal_breakup",
                  {"fractal_contrast", "invert_breakup", "only_breakup_colour"}, enable);
  AddSwitchAction(this, "limit_maximum_altitude", {"maximum_altitude", "max_alt_fuzzy_zone"},
                  enable);
  AddSwitchAction(this, "limit_minimum_altitude", {"minimum_altitude", "min_alt_fuzzy_zone"},
                  enable);
  AddSwitchAction(this, "limit_maximum_slope", {"maximum_slope_angle", "max_slope_fuzzy_zone"},
                  enable);
  AddSwitchAction(this, "limit_minimum_slope", {"minimum_slope_angle", "min_slope_fuzzy_zone"},
                  enable);
}

SurfaceLayer::~SurfaceLayer() = default;

// The constructor declares only_breakup_colour as 0, but a newly created layer gets 1, so its
// breakup shapes colour and leaves displacement alone. If no fractal can be made, that value stays
// set and the breakup link stays as it was.
bool SurfaceLayer::OnFirstCreate() {
  nxSurfaceShader::OnFirstCreate();
  SetParam("only_breakup_colour", static_cast<unsigned char>(1), this, true);
  nxBase* fractal =
      CreateBundledBreakupFractal(this, "power_fractal_shader_v3", "Fractal breakup %02d");
  if (!fractal) return false;
  SetParam("fractal_breakup", static_cast<unsigned char>(1), this, true);
  SetParam("breakup_shader", fractal->Name(), this);
  SetLayerBreakupFractalValues(fractal, this);
  return true;
}

void SurfaceLayer::OnParamChanged(int index, nxBase* changer) {
  nxSurfaceShader::OnParamChanged(index, changer);
  void* const changed = ParamPtr(index);
  // Only the upper end is capped: 1.5 becomes 1.0, while a negative amount passes and makes
  // ApplyOwnDisplacement move P away from Pt.
  if (changed == &smoothingAmount && smoothingAmount > 1.0) smoothingAmount = 1.0;

  const bool byUser = changer == nxWhoUser;
  // Either edit can complete the pair, so both the switch and the mode are watched. Changes that
  // do not come directly from the user neither show the message nor turn smoothing on.
  if (byUser && (changed == &intersectUnderlying || changed == &intersectionMode) &&
      intersectUnderlying && intersectionMode == 2 && !smoothingEffect) {
    nxInfoMsg(kSmoothingAdvice);
    SetParam("smoothing_effect", static_cast<unsigned char>(1), this, true);
  }
  // Each call compares the changed parameter's address with that of its own link, so at most one
  // of the four acts on a change.
  FollowLinkSwitch(this, index, changer, colourFunction, "apply_colour", applyColour);
  FollowLinkSwitch(this, index, changer, luminosityFunction, "luminous", luminous);
  FollowLinkSwitch(this, index, changer, breakupShader, "fractal_breakup", fractalBreakup);
  FollowLinkSwitch(this, index, changer, blendingShader, "blend_by_shader", blendByShader);
}

bool SurfaceLayer::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  for (const RenamedParam& renamed : kRenamedParams) {
    if (std::strcmp(name, renamed.oldName) == 0)
      return SetParamFromString(renamed.newName, text, changer);
  }
  return nxSurfaceShader::SetParamFromString(name, text, changer);
}

// The direction is fixed from N and Ng before P moves. The displacement function is evaluated
// after smoothing and so sees the smoothed position, and child layers displace last, from the
// point this layer has already moved.
void SurfaceLayer::ApplyOwnDisplacement(nxShadingInterface& si) {
  const nxVector n = si.N(), ng = si.Ng();
  nxVector d = n;
  // With N = (0.6, 0.8, 0) and Ng = (0, 1, 0), direction 0 gives (0, 1, 0), 2 gives (0, 0.8, 0), 3
  // gives (0.6, 0, 0) and 4 gives (1, 0, 0). Direction 1, and a value outside the menu, keeps N.
  switch (displacementDirection) {
    case 0:
      d = ng;
      break;
    case 2:
      d = ng * n.Dot(ng);
      break;
    case 3:
      d = n - ng * n.Dot(ng);
      break;
    case 4:
      d = (n - ng * n.Dot(ng)).Normalized();
      break;
    default:
      break;
  }
  // Moves P towards the undisplaced Pt: an amount of 0.25 removes a quarter of the underlying
  // displacement, and 1 removes it all before the layer adds its own.
  if (smoothingEffect) si.P() = si.P() * (1.0 - smoothingAmount) + si.Pt() * smoothingAmount;
  // The multiplier scales the function alone, not the offset: offset 2, function value 0.5 and
  // multiplier 3 give 2 + 0.5 x 3 = 3.5.
  double amount = displacementOffset;
  if (auto* function = dynamic_cast<nxShader*>(displacementFunction.LinkedNode(true)))
    amount += static_cast<double>(function->FloatValue(si)) * displacementMultiplier;
  si.P() += d * amount;
  if (auto* child = dynamic_cast<nxShader*>(childLayers.LinkedNode(true))) child->Displace(si);
}

bool SurfaceLayer::Displace(nxShadingInterface& si) {
  nxShader* input = InputShader();
  if (!IsEnabled()) {
    if (input) input->Displace(si);
    return true;
  }
  nxVector underPt, underP, underN;
  // With intersection on, ComputeWeight runs the input's displacement itself and fills the three
  // underlying values, so neither is done here.
  if (!intersectUnderlying) {
    if (input) input->Displace(si);
    underPt = si.Pt();
    underP = si.P();
    underN = si.N();
  }
  nxFCol w;
  const bool smooth = smootherFuzzyZonesForDisplacement != 0;
  // The breakup is left out of this weight when it is meant for colour only, and softness is fixed
  // at 1; fuzzyZoneSoftness takes effect in Shade alone.
  ComputeWeight(si, w, input, true, underPt, underP, underN, !onlyBreakupColour, 1.0f, smooth,
                smooth);
  // The weight computation may have moved the point, so the underlying geometry is written back
  // rather than left as it stands.
  if (LayerWeightIsZero(w)) {
    si.Pt() = underPt;
    si.P() = underP;
    si.N() = underN;
    return true;
  }
  if (!intersectUnderlying) ApplyOwnDisplacement(si);
  // A point needs a single blend factor, so the channels are reduced to a grey value. With W =
  // 0.25, an underlying height of 10 and a layer height of 14 give 11. The blended normal is
  // normalised again because mixing two directions shortens it.
  const double W = nxShader::Grey(w);
  si.Pt() = underPt * (1.0 - W) + si.Pt() * W;
  si.P() = underP * (1.0 - W) + si.P() * W;
  si.N() = (underN * (1.0 - W) + si.N() * W).Normalized();
  return true;
}

bool SurfaceLayer::Shade(nxShadingInterface& si) {
  nxShader* input = InputShader();
  if (input) input->Shade(si);
  if (!IsEnabled()) return true;
  auto* child = dynamic_cast<nxShader*>(childLayers.LinkedNode(true));
  // A layer that only displaces has nothing to lay here, so the input's shading stands and the
  // weight is not computed.
  if (!child && !applyColour && !enableTestColour && !luminous) return true;

  nxFCol w;
  nxVector underPt, underP, underN;
  const bool smooth = smootherFuzzyZonesForShading != 0;
  ComputeWeight(si, w, input, false, underPt, underP, underN, true,
                static_cast<float>(fuzzyZoneSoftness), smooth, smooth);
  if (LayerWeightIsZero(w)) return true;

  // Must come after the input has shaded and before anything below writes to the point, since this
  // copy is the underlying surface in the final blend.
  SurfaceBlendSet saved;
  saved.Save(si);
  nxRenderState& state = *si.RenderState();

  nxFCol emission;
  if ((si.doCo() || si.doCe()) && luminous) {
    emission = luminosityTint.ToRender() * static_cast<float>(luminosityMultiplier);
    if (auto* function = dynamic_cast<nxShader*>(luminosityFunction.LinkedNode(true)))
      emission = emission * function->FColValue(si);
  }

  if (enableTestColour || applyColour) {
    // Clears the input's specular results from the layer's side of the blend. They then return
    // only through the saved copy: 0.8 at weight 0.25 ends as 0.6, if no child layer adds any.
    state.directSpec = state.indirectSpecRefl = state.indirectSpecTrans = nxFCol();
    nxFCol c;
    if (enableTestColour) {
      c = testColour.ToRender();
    } else {
      c = diffuseColour.ToRender();
      if (auto* function = dynamic_cast<nxShader*>(colourFunction.LinkedNode(true)))
        c = c * function->FColValue(si);
    }
    si.Cutil() = c;
    // A layer with a colour replaces the input's BSDF, so its emission is passed along here.
    // Without a colour, the branch below keeps that BSDF and adds the emission to it.
    if (state.bsdf) si.SetShadingToLambertAndEmissive(si.Cutil(), emission);
  } else if (state.bsdf) {
    si.Bsdf().emission += emission;
  }

  if (child) child->Shade(si);

  // At full weight the layer's result already stands in the point. Otherwise each channel is
  // mixed: weight 0.25, saved 0.8 and layer 0.4 give 0.8 x 0.75 + 0.4 x 0.25 = 0.7.
  if (!LayerWeightIsOne(w)) {
    const nxFCol keep(1.0f - w.r, 1.0f - w.g, 1.0f - w.b);
    if (state.bsdf) saved.Bsdf().WeightedCopyTo(si.Bsdf(), keep, w);
    saved.BlendOutputs(si, w);
  }
  return true;
}

nxBase* SurfaceLayer_create() { return CreateNode<SurfaceLayer>(); }
void SurfaceLayer_destroy(nxBase* node) { DestroyNode(node); }
