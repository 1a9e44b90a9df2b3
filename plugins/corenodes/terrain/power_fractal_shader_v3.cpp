// The power fractal v3's parameter list, its change handling and derived values, and its
// create and destroy functions.
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nxlib/nodes/changer.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/fast_exp.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"
#include "plugins/corenodes/terrain/power_fractal_noise.h"

namespace {

// The older names of projects written with the American spelling, and their current names.
struct RenamedParam {
  const char* oldName;
  const char* newName;
};
constexpr RenamedParam kRenamedParams[] = {
    {"apply_high_color", "apply_high_colour"},
    {"apply_low_color", "apply_low_colour"},
    {"high_color", "high_colour"},
    {"low_color", "low_colour"},
    {"color_contrast", "colour_contrast"},
    {"color_offset", "colour_offset"},
    {"color_roughness", "colour_roughness"},
    {"clamp_high_color", "clamp_high_colour"},
    {"clamp_low_color", "clamp_low_colour"},
};

// The hint settings; indexes are those of hints_.
enum HintIndex { H0, H1, H2, H3, H4, H5, H6, H7, H8 };

// 1/x, or +-1e12 for |x| <= 1e-12 (zero and -0 count as positive).
double GuardedReciprocal(double x) { return nxGuardedReciprocal(x); }

// A softness of 0.1875 x smoothing, floored at one millionth in single precision.
void Softness(double smoothing, double& s, double& inv) {
  // Worked example: a smoothing of 0.1 gives s = 0.01875 and inv of about 53.3. Zero or negative
  // smoothing lands on the floor, so inv stays finite and positive.
  s = 0.1875 * smoothing;
  if (s < PowerFractalShaderV3Base::kFloor) {
    s = PowerFractalShaderV3Base::kFloor;
    inv = PowerFractalShaderV3Base::kInvFloor;
  } else {
    inv = 1.0 / s;
  }
}

void SetHint(nxDoubleHint& hint, const char* setting, double value) {
  hint.SetParam(setting, value, nxWhoSystem, true);
}

}  // namespace

// The new seed goes through SetParam rather than into the member, so the node's change handling
// runs. Without a node the click does nothing.
void PowerFractalShaderV3_RandomiseButton::OnClick() {
  if (node_)
    node_->SetParam("seed", nxRandomSeedGuiPushButton::RandomInt(), nxWhoUserIndirect, true);
}

PowerFractalShaderV3Base::PowerFractalShaderV3Base()
    : previewHandler_(std::make_unique<PowerFractalShader_PreviewHandler>(this)) {
  blendingShader.SetNodeType(kNxNodeTypeShader);
}

PowerFractalShaderV3Base::~PowerFractalShaderV3Base() = default;

// Declares the parameters and then fills in the derived values once, so a node can be evaluated
// before any parameter changes. Names, defaults and hidden groups depend on cloudMode_, so the
// derived constructors set that flag first and then call this; the base constructor cannot do it
// for them.
void PowerFractalShaderV3Base::LateConstructor() {
  const bool cloud = cloudMode_;

  // H0 gets no minimum: displacement_amplitude, displacement_offset and coastline_altitude share
  // it. Since hints are shared, changing one here affects the sliders of several parameters.
  SetHint(hints_[H0], "max_value", 1000000);
  SetHint(hints_[H0], "focus_power", 4);
  SetHint(hints_[H1], "min_value", 0);
  SetHint(hints_[H1], "max_value", 1000000);
  SetHint(hints_[H1], "focus_power", 4);
  SetHint(hints_[H2], "min_value", 0);
  SetHint(hints_[H2], "max_value", 1000);
  SetHint(hints_[H2], "focus_power", 4);
  SetHint(hints_[H3], "max_value", 2);
  SetHint(hints_[H4], "max_value", 4);
  SetHint(hints_[H5], "max_value", 10);
  SetHint(hints_[H6], "min_value", -1);
  SetHint(hints_[H6], "max_value", 1);
  SetHint(hints_[H7], "min_value", -2);
  SetHint(hints_[H7], "max_value", 2);
  SetHint(hints_[H8], "max_value", 100);

  // Flavours 7 and 8 and the variation method -100 are valid without a menu item.
  const char* const flavours[] = {"Perlin",        "Perlin billows", "Perlin ridges",
                                  "Perlin mix 1",  "Perlin mix 2",   "Voronoi billows",
                                  "Voronoi ridges"};
  // The item values are the flavour numbers the evaluation tests for: 1 to 4 halve a sample point,
  // and those above 4 use a wider filter radius. Reordering the names would change what stored
  // numbers mean.
  for (int i = 0; i < 7; ++i) flavourMenu_.SetMenuItemTextAndValue(i, flavours[i], i);
  variationMenu_.SetMenuItemTextAndValue(0, "Clamped multifractal", 0);
  variationMenu_.SetMenuItemTextAndValue(1, "Unclamped multifractal", 1);
  variationMenu_.SetMenuItemTextAndValue(2, "Multi-scale modulator", 2);
  warpMenu_.SetMenuItemTextAndValue(0, "None", 0);
  warpMenu_.SetMenuItemTextAndValue(1, "1 Octave Perlin warp", 1);

  // Both helpers act on the parameter declared last, so they must directly follow the Param call
  // they belong to.
  const auto notSaved = [this] { SetParamShouldBeSaved(NumParams() - 1, false); };
  const auto label = [this](const char* text) { SetParamDisplayName(NumParams() - 1, text); };

  // The default seed is drawn at construction, so two fresh nodes normally show different
  // patterns.
  Param(seed, "seed", nxRandomSeedGuiPushButton::RandomInt());
  Gui(kNxGuiAlignRight);
  Gui(kNxGuiSameRow);
  PushButton(randomiseButton_, "randomise_button");
  Gui(kNxGuiAlignLeft);

  GuiTab("Scale", "scale_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(featureScale, "feature_scale", cloud ? 500.0 : 1.0, &hints_[H1]);
  Gui(kNxGuiSeparator);
  Param(leadInScale, "lead-in_scale", cloud ? 20000.0 : 1000.0, &hints_[H1]);
  Param(smallestScale, "smallest_scale", cloud ? 10.0 : 0.01, &hints_[H2]);
  // Nothing in this method derives the octave count from the scales. This default therefore has to
  // be kept in step by hand with the lead-in and smallest scale defaults above; OctavesFromScales
  // gives the matching count.
  Param(noiseOctaves, "noise_octaves", cloud ? 13 : 19);
  Gui(kNxGuiEndLabelGroup);
  // These three are hidden and not saved, yet the octave loops read them. Their defaults are
  // neutral: no lead-in damping, and a variation carried from octave to octave at full strength.
  Gui(kNxGuiBeginHidden);
  Param(dampLeadIn, "damp_lead-in", 0);
  notSaved();
  Param(dampLeadInDryMix, "damp_lead-in_dry_mix", 0.5);
  notSaved();
  Param(globalVarDamper, "global_var_damper", 1.0);
  notSaved();
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiHorizontalSpacer);
  Param(obeySmoothingFilter, "obey_smoothing_filter", 1);
  label("Obey downstream smoothing filters");
  Gui(kNxGuiSeparator);
  Gui(kNxGuiBeginLabelGroup);
  Param(noiseStretch, "noise_stretch_XYZ", nxVector(1, 1, 1));
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);

  GuiTab(cloud ? "Density" : "Colour", "colour_tab");
  // Cloud mode hides the colour controls but still declares them, so their members receive
  // defaults in both modes.
  if (cloud) Gui(kNxGuiBeginHidden);
  Param(applyHighColour, "apply_high_colour", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  nxManRgb white(1, 1, 1, 100);
  Param(highColour, "high_colour", white);
  Param(applyLowColour, "apply_low_colour", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  nxManRgb black(0, 0, 0, 100);
  Param(lowColour, "low_colour", black);
  if (cloud) {
    Gui(kNxGuiEndHidden);
  } else {
    Gui(kNxGuiIndent);
    Gui(kNxGuiSeparator);
  }
  Gui(kNxGuiBeginLabelGroup);
  // The two modes share the members of contrast, roughness and the clamps under two names;
  // the offset is a member of each mode's own.
  Param(colourContrast, cloud ? "contrast" : "colour_contrast", cloud ? 1.0 : 0.5);
  if (cloud) {
    Param(coverageAdjust, "coverage_adjust", 0.0, &hints_[H7]);
  } else {
    Param(colourOffset, "colour_offset", 0.0, &hints_[H7]);
  }
  Param(colourRoughness, cloud ? "roughness" : "colour_roughness", cloud ? 1.5 : 5.0, &hints_[H5]);
  Gui(kNxGuiEndLabelGroup);
  Param(clampHighColour, cloud ? "clamp_high" : "clamp_high_colour", cloud ? 0 : 1);
  Param(clampLowColour, cloud ? "clamp_low" : "clamp_low_colour", cloud ? 0 : 1);
  if (!cloud) Gui(kNxGuiUnindent);
  Gui(kNxGuiEndTab);

  if (cloud) {
    Gui(kNxGuiBeginHidden);
  } else {
    GuiTab("Displacement", "displacement_tab");
  }
  // With the cloud default of 0, ThisDisplace returns before it evaluates any noise.
  Param(applyDisplacement, "apply_displacement", cloud ? 0 : 1);
  Gui(kNxGuiIndent);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  // Direction 1 has no case of its own in ThisDisplace; it takes the default branch, which moves
  // along N.
  Param(displacementDirection, "displacement_direction", 1, &directionMenu_);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(displacementAmplitude, "displacement_amplitude", 1.0, &hints_[H0]);
  Param(displacementOffset, "displacement_offset", 0.0, &hints_[H0]);
  Param(displacementRoughness, "displacement_roughness", 1.0);
  Param(displacementSpikeLimit, "displacement_spike_limit", 1.0);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiIndent);
  Param(continueSpikeLimit, "continue_spike_limit", 0);
  Gui(kNxGuiUnindent);
  Param(adjustCoastline, "adjust_coastline", 0);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(coastlineAltitude, "coastline_altitude", 0.0, &hints_[H0]);
  Param(coastlineSmoothing, "coastline_smoothing", 30.0, &hints_[H8]);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiUnindent);
  Gui(cloud ? kNxGuiEndHidden : kNxGuiEndTab);

  GuiTab("Tweak Noise", "tweak_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(noiseFlavour, "noise_flavour", 0, &flavourMenu_);
  Param(ridgeSmoothing, "ridge_smoothing", 0.0);
  Param(gullySmoothing, "gully_smoothing", 0.0);
  Gui(kNxGuiSeparator);
  Param(noiseVariation, "noise_variation", 1.0, &hints_[H4]);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(variationMethod, "variation_method", 2, &variationMenu_);
  Param(buoyancyFromVariation, "buoyancy_from_variation", cloud ? 0.5 : 0.25, &hints_[H6]);
  Param(clumpingOfVariation, "clumping_of_variation", 0.0);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiSeparator);
  Param(betterColourContinuity, "better_colour_continuity", 0);
  Gui(kNxGuiSameRowShared);
  Param(betterDisplacementContinuity, "better_displacement_continuity", 0);
  Gui(kNxGuiEndTab);

  GuiTab("Warping", "warping_tab");
  if (cloud) Gui(kNxGuiBeginHidden);
  Param(distortByNormal, "distort_by_normal", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(distortionByNormal, "distortion_by_normal", 5.0, &hints_[H5]);
  Gui(kNxGuiSeparator);
  if (cloud) Gui(kNxGuiEndHidden);
  Gui(kNxGuiBeginLabelGroup);
  Param(leadInWarpEffect, "lead-in_warp_effect", 0, &warpMenu_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(leadInWarpAmount, "lead-in_warp_amount", 0.5, &hints_[H3]);
  Param(lessWarpAtFeatureScale, "less_warp_at_feature_scale", cloud ? 1 : 0);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSameRowShared);
  Param(allowVerticalWarp, "allow_vertical_warp", cloud ? 1 : 0);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndTab);

  GuiTab("Animation", "animation_tab");
  Param(fourDNoise, "four-d_noise", 0);
  label("4D noise");
  Param(fourDNoiseSpeed, "four-d_noise_speed", 0.1);
  label("4D noise speed");
  Gui(kNxGuiNoSlider);
  Param(referenceFrameNumber, "reference_frame_number", 0);
  Gui(kNxGuiEndTab);

  nxDeclareBlendShaderParamsWithFitToThis(this, blendByShader, blendingShader, fitBlendShaderToThis,
                                          0, invertBlendShader);

  // The count is held at zero or above before the cast, as a negative number converted to size_t
  // would request an enormous array.
  threadSlots_.resize(static_cast<size_t>(std::max(nxMaxThreads(), 0)));
  UpdateGuiEnabling();
  // From here the order matters: the octave tables read leadIn, which ComputeReciprocals sets.
  ComputeSoftness();
  ComputeReciprocals();
  ComputeOctaveTables();
  // Evaluation adds colourOffset + 0.5 to the noise sum, so taking 0.5 off here makes
  // coverage_adjust the whole offset. With coverage_adjust at 0.2, colourOffset is -0.3 and a zero
  // noise sum yields 0.2.
  if (cloudMode_) colourOffset = coverageAdjust - 0.5;
  UpdateVariables();
}

// Derives the two values that the loops test or add per sample. Buoyancy belongs to variation
// method 2 alone: a setting of 0.25 becomes an offset of 0.125, and the other methods get 0, which
// turns the buoyancy terms in the loops into plain multiplication.
void PowerFractalShaderV3Base::UpdateVariables() {
  buoyancyOffset = variationMethod == 2 ? 0.5 * buoyancyFromVariation : 0.0;
  // A NaN amount counts as non-zero.
  warpActive = leadInWarpEffect != 0 && !(leadInWarpAmount == 0.0);
}

// Changes only what the interface lets a user edit. The softness values are computed for whatever
// flavour is set, so a disabled parameter keeps its value and applies again when the flavour
// changes back.
void PowerFractalShaderV3Base::UpdateGuiEnabling() {
  SetParamGuiEnabled("ridge_smoothing",
                     noiseFlavour == 2 || noiseFlavour == 3 || noiseFlavour == 4);
  SetParamGuiEnabled("gully_smoothing",
                     noiseFlavour == 1 || noiseFlavour == 3 || noiseFlavour == 4);
  SetParamGuiEnabled("buoyancy_from_variation", variationMethod == 2);
}

void PowerFractalShaderV3Base::ComputeSoftness() {
  Softness(ridgeSmoothing, softness.ridge, softness.invRidge);
  Softness(gullySmoothing, softness.gully, softness.invGully);
}

// Sets the values that turn positions into noise space. Must run before OctavesFromScales and
// ComputeOctaveTables, which both read leadIn.
void PowerFractalShaderV3Base::ComputeReciprocals() {
  invStretch = nxVector(GuardedReciprocal(noiseStretch.x), GuardedReciprocal(noiseStretch.y),
                        GuardedReciprocal(noiseStretch.z));
  // The effective lead-in is at least twice the feature scale, whatever the parameter says: a
  // feature scale of 800 with a lead-in of 1000 gives 1600. Taking magnitudes makes negative
  // scales usable.
  leadIn = std::max(std::fabs(leadInScale), 2.0 * std::fabs(featureScale));
  // Twice the floor, in the same single-precision spirit.
  constexpr double kLeadInFloor = 1.9999999949504854e-6;
  if (leadIn < kLeadInFloor) {
    leadIn = kLeadInFloor;
    // The reciprocal of the floor above, written out; the two constants must change together.
    invLeadIn = 500000.00126237865;
  } else {
    invLeadIn = GuardedReciprocal(leadIn);
  }
  invColourRoughness = GuardedReciprocal(colourRoughness);
}

// Number of octaves needed to go from twice the lead-in down to the smallest scale, rounded to the
// nearest whole one. It inverts the formula in OnParamChanged that derives smallest_scale from the
// count. A smallest scale equal to twice the lead-in gives ratio 1, logarithm 0 and so no octaves.
int PowerFractalShaderV3Base::OctavesFromScales() const {
  const double ratio = 2.0 * leadIn / std::max(smallestScale, kFloor);
  const double octaves = std::floor(std::log(ratio) / kLogLacunarity + 0.5);
  // Written as a negated test so that a non-number also returns 0. Both limits come before the
  // cast because converting a double outside the range of int is undefined.
  if (!(octaves > 0.0)) return 0;
  if (octaves > kMaxOctaves) return kMaxOctaves;
  return static_cast<int>(octaves);
}

// Precomputes per-octave amplitudes, variation weights and spike limits so that the loops only
// index them. Depends on leadIn and on noiseOctaves, so it runs after both are settled.
void PowerFractalShaderV3Base::ComputeOctaveTables() {
  nxFastExp scratch;
  // Methods 1 and 2 let the variation raise octaves through an exponential, and this factor lowers
  // the amplitude and contrast in return: a noise variation of 1 gives about 0.61. Methods below 1
  // keep full amplitude.
  const double v = variationMethod < 1 ? 1.0 : PF_FastExp(-0.5 * noiseVariation, scratch);
  double a = displacementAmplitude * v;
  const double b = colourContrast * v;
  double u = noiseVariation;
  // The amplitude ratio between neighbouring octaves. Roughness 1 gives 1 / kLacunarity, so
  // amplitude shrinks in step with octave size; higher roughness brings the ratio closer to 1 and
  // keeps fine octaves stronger. Zero or negative roughness gives 0, which silences the octaves
  // after the feature scale.
  displacementRoughnessFactor =
      displacementRoughness > 0.0 ? std::pow(kLacunarity, -1.0 / displacementRoughness) : 0.0;
  colourRoughnessFactor =
      colourRoughness > 0.0 ? std::pow(kLacunarity, -1.0 / colourRoughness) : 0.0;
  // A clumping of 0 gives exactly 1, which ClumpVariation treats as switched off. A clumping of
  // 0.25 gives about 1.118 and a step factor of about 0.946, so the variation weight falls a
  // little per octave while the deviation is stretched.
  clumpingFactor = std::sqrt(1.0 + clumpingOfVariation);
  variationStepFactor =
      std::fabs(clumpingFactor) > nxGuardEpsilon ? std::sqrt(1.0 / clumpingFactor) : 1e6;

  double bk = b;
  double scale = leadIn;
  // The count is limited again here because it bounds the writes into the fixed-size tables.
  const int octaves = std::min(std::max(noiseOctaves, 0), kMaxOctaves);
  for (int k = 0; k < octaves; ++k) {
    // The size is reduced before the comparison below, so that test looks at the next octave.
    // Entry k is already stored by then, and the factors take effect from entry k + 1.
    scale *= kInvLacunarity;
    variationWeight[k] = u;
    colourAmplitudes[k] = bk;
    colourBaseAmplitudes[k] = b;
    displacementAmplitudes[k] = a;
    // Only octaves below the feature scale grow rougher or smoother and clump.
    if (featureScale > scale) {
      a *= displacementRoughnessFactor;
      bk *= colourRoughnessFactor;
      u *= variationStepFactor;
    }
    const double d = displacementAmplitudes[k];
    const double guardedD = std::fabs(d) <= nxGuardEpsilon ? nxGuardEpsilon : std::fabs(d);
    // The limit is stored as the variation at which the exponential times the amplitude reaches
    // the spike limit times the size. With spike limit 1, size 10 and amplitude 2 it is ln 5,
    // about 1.61. The floor keeps the logarithm finite for a spike limit of zero or below.
    logSpikeLimit[k] = std::log(std::max(displacementSpikeLimit * scale / guardedD, kFloor));
  }
}

// Drops the records but leaves the slot array at its size, so thread numbers still index it.
void PowerFractalShaderV3Base::ReleaseThreadData() {
  for (PowerFractalShaderV3Base_Thread& slot : threadSlots_) slot.data.reset();
}

// Brings the derived values up to date after a change. The sequence is fixed by what depends on
// what: reciprocals first, then the coupling of octaves and scales, then the tables. The SetParam
// calls inside run this whole method again before the outer call goes on, and the outer call then
// repeats the remaining steps with the settled values.
void PowerFractalShaderV3Base::OnParamChanged(int index, nxBase* who) {
  nxShader::OnParamChanged(index, who);
  // Parameters are recognised by the member they are bound to, not by name, because several carry
  // different names in the two modes.
  const void* changed = ParamPtr(index);

  if (changed == &noiseFlavour || changed == &variationMethod) UpdateGuiEnabling();
  if (changed == &ridgeSmoothing || changed == &gullySmoothing) ComputeSoftness();
  if (changed == &variationMethod || changed == &buoyancyFromVariation ||
      changed == &leadInWarpEffect || changed == &leadInWarpAmount) {
    UpdateVariables();
  }
  // Runs for every change, and before the coupling below, since OctavesFromScales needs the leadIn
  // that belongs to the new scales.
  ComputeReciprocals();

  // The octave count and the smallest scale stay coupled; setting one re-enters here through
  // the other, which then changes nothing once they agree.
  if (changed == &featureScale || changed == &leadInScale || changed == &smallestScale) {
    const int implied = OctavesFromScales();
    if (implied != noiseOctaves) SetParam("noise_octaves", implied, this, true);
  }
  if (changed == &noiseOctaves) {
    // The clamped count is written straight to the member, which avoids another round of change
    // handling.
    noiseOctaves = std::min(std::max(noiseOctaves, 0), kMaxOctaves);
    // smallest_scale is rewritten only if it implies another count. When the count was itself
    // derived from a typed smallest scale, the two already agree, and the typed value survives
    // instead of being replaced by the nearest exact step.
    if (OctavesFromScales() != noiseOctaves) {
      SetParam("smallest_scale", 2.0 * leadIn * std::pow(kLacunarity, -noiseOctaves), this, true);
    }
  }

  ComputeOctaveTables();
  // Nothing evaluates a node while it is edited, so the records go without a lock.
  ReleaseThreadData();
  nxFollowBlendShaderLink(this, index, who, blendingShader, blendByShader);
  if (cloudMode_) colourOffset = coverageAdjust - 0.5;
}

// Maps an old spelling to the current one and calls itself once more. No current name in the table
// is also an old one, so the second call goes on to the base class.
bool PowerFractalShaderV3Base::SetParamFromString(const char* name, const nxString& text,
                                                  nxBase* who) {
  for (const RenamedParam& renamed : kRenamedParams) {
    if (std::strcmp(name, renamed.oldName) == 0)
      return SetParamFromString(renamed.newName, text, who);
  }
  return nxSurfaceShader::SetParamFromString(name, text, who);
}

// The input runs first, so this node displaces the point the input has already moved. A disabled
// node still passes its input's displacement through.
bool PowerFractalShaderV3Base::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  return ThisDisplace(si);
}

bool PowerFractalShaderV3Base::ThisDisplace(nxShadingInterface& si) {
  if (!applyDisplacement) return true;
  double weight = 1.0;
  if (blendByShader) {
    if (!CallBlendShaderForDisplace(weight, si)) return false;
    // A mask of zero leaves the point where it is, so the noise is skipped altogether.
    if (weight == 0.0) return true;
  }
  double value = 0.0, second = 0.0;
  ComputeUnweightedScalarForDisplace(value, second, si);

  const nxVector n = si.N();
  const nxVector ng = si.Ng();
  nxVector d;
  // Example with n = (0.6, 0.8, 0) and ng = (0, 1, 0): direction 2 gives (0, 0.8, 0), direction 3
  // gives (0.6, 0, 0) and direction 4 gives that sideways part at unit length. Directions 2 and 3
  // add up to n. When n equals ng there is no sideways part, so direction 3 does not move the
  // point.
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
    case 4: {
      const nxVector lateral = n - ng * n.Dot(ng);
      d = lateral * nxGuardedNormFactor(lateral.Length());
      break;
    }
    default:
      d = n;
      break;
  }
  si.P() = si.P() + d * (value * weight);
  return true;
}

// Multiplies the incoming weight by the mask instead of replacing it. Shading uses it too, through
// CallBlendShaderForShade. The mask sees the position in units of the feature scale only when
// fitBlendShaderToThis is set. On failure the weight is unchanged and the callers give up with
// false.
bool PowerFractalShaderV3Base::CallBlendShaderForDisplace(double& weight, nxShadingInterface& si) {
  const nxVector fit = si.P() * nxGuardedReciprocal(featureScale);
  float mask = 1.0f;
  if (!nxBlendShaderMask(si, blendingShader, fitBlendShaderToThis ? &fit : nullptr,
                         invertBlendShader, mask)) {
    return false;
  }
  weight *= mask;
  return true;
}

namespace {

// Smoothstep on [0, 1]: the fade of the last octaves.
double FadeStep(double x) {
  // The limits are needed because the cubic turns back outside [0, 1]: at x = 2 it would give -4.
  // Inside, x = 0.25 gives about 0.156.
  if (x < 0.0) return 0.0;
  if (x > 1.0) return 1.0;
  return (3.0 - 2.0 * x) * x * x;
}

// Footprints at or below this size do not add 100 to the kernel code.
constexpr double kSmallestSmoothSize = 1.9999999949504854e-6;

// Clumping of the variation: while the octaves are coarser than the feature scale the variation
// is pulled towards the value it had at that scale; always kept within the noise variation.
// Roughness 0 leaves the octaves after the feature scale without amplitude; the coastline then
// divides by +-1e-12, which damps what follows to nothing instead of making the variation a
// non-number (inf times a smoothing of 0).
inline double CoastlineDivisor(double amplitude) {
  if (std::fabs(amplitude) > nxGuardEpsilon) return amplitude;
  return amplitude >= 0.0 ? nxGuardEpsilon : -nxGuardEpsilon;
}

// Callers pass featureScale > scale as the last argument, which is true once an octave is smaller
// than the feature scale. Before that, v is clamped and v0 follows it; afterwards v0 stays put and
// the distance from it is multiplied by c per octave. With c = 1.118, v0 = 0.2 and v = 0.5 the
// result is about 0.535, then limited to +-nv.
inline void ClumpVariation(double& v, double& v0, double c, double nv, bool coarserThanFeature) {
  // With clumping off the function leaves v alone entirely, so no clamp to the noise variation
  // takes place.
  if (c == 1.0) return;
  if (coarserThanFeature) {
    v = std::max(-nv, std::min(nv, v0 + c * (v - v0)));
  } else {
    v = std::max(-nv, std::min(nv, v));
    v0 = v;
  }
}

// One octave's change of the variation for variation method M.
template <int M>
double VariationDelta(double weight, double noise, double second) {
  // For a weight of 1 and noise of 0.3, method 0 gives 0 and method 1 gives 0.6; for noise of -0.3
  // both give -0.6. Method 0 can thus only quieten later octaves. Method 2 takes its change from
  // the second noise value, independent of the octave's own.
  if constexpr (M == 0) {
    return std::min(0.0, 2.0 * weight * noise);
  } else if constexpr (M == 2) {
    return weight * second;
  } else {
    // Method -100 also arrives here when displacing; when shading it has a branch of its own and
    // does not call this function.
    return 2.0 * weight * noise;
  }
}

}  // namespace

// Prepares what the octaves have in common: sample points, animation coordinate, kernel code,
// filter radius and how many octaves to sum. The result starts at the displacement offset and the
// loop adds to it, so an amplitude near zero returns the plain offset.
void PowerFractalShaderV3Base::ComputeUnweightedScalarForDisplace(double& value, double& second,
                                                                  nxShadingInterface& si) {
  value = second = displacementOffset;
  if (std::fabs(displacementAmplitude) <= nxGuardEpsilon) return;

  const nxVector& pt = si.Pt();
  // One unit of q is one effective lead-in scale: at 500 along x with no stretch and a lead-in of
  // 1000, q.x is 0.5.
  nxVector q = nxVector(pt.x * invStretch.x, pt.y * invStretch.y, pt.z * invStretch.z) * invLeadIn;
  double w = 0.0;
  if (fourDNoise) {
    // The frame difference is formed in single precision.
    const float frames = si.Frame() - static_cast<float>(referenceFrameNumber);
    // The smallest inverse stretch belongs to the most stretched axis. Larger patterns therefore
    // change more slowly: 10 frames at speed 0.1 with a lead-in of 1000 and no stretch give w of
    // about 0.032.
    const double smallest = std::min(std::fabs(invStretch.x),
                                     std::min(std::fabs(invStretch.y), std::fabs(invStretch.z)));
    w = frames * fourDNoiseSpeed * std::sqrt(smallest * invLeadIn);
  }
  nxVector p = q;
  if (warpActive) p = q + ComputeWarpVec(si);
  if (noiseFlavour >= 1 && noiseFlavour <= 4) q = q * 0.5;

  const double s = si.SmoothSize();
  // The kernel code is the flavour plus 1000 for better continuity plus 100 for a filtered
  // footprint. Flavour 2 with both gives 1102.
  int code = noiseFlavour + (betterDisplacementContinuity ? 1000 : 0);
  double radius = 0.0;
  double limit = 1000.0;
  if (obeySmoothingFilter) {
    if (s > kSmallestSmoothSize) code += 100;
    if (noiseFlavour <= 4) {
      radius = 0.4 * s;
      // The octave index at which the shrinking octaves reach the footprint. With a lead-in of
      // 1000 a smooth size of 750 gives 0; halving the smooth size raises the limit by ln 2 /
      // kLogLacunarity.
      limit = std::log(0.75 * leadIn / s) / kLogLacunarity;
    } else {
      radius = 0.5 * s;
      limit = std::log(leadIn / s) / kLogLacunarity;
    }
  }
  // The detail level the footprint can still resolve; at the origin only the limits count.
  double level = std::min(31.0, std::min(29.0 - std::log(p.Length()) * 1.44269504088896, limit));
  // The lower bound keeps the conversion to int within range; a negative last octave makes the
  // loops return without adding anything.
  level = std::max(level, -2.0);
  const int last = std::min(static_cast<int>(std::ceil(level)), noiseOctaves - 1);
  // Fades in the last three octaves so that none appears abruptly. At level 6.4 the last octave is
  // 7 and the weights, finest first, are about 0.05, 0.45 and 0.90. When the level passes a whole
  // number, the new octave starts near 0 and the others carry on from their old weights. If
  // noiseOctaves is what limits the count and the level is well above it, all three are 1.
  const double t = (1.0 - (last - level)) / 3.0;
  const double fade[3] = {FadeStep(t), FadeStep(t + 1.0 / 3.0), FadeStep(t + 2.0 / 3.0)};

  // Holds the addresses of the local points q and p, so it must not outlive this call.
  const LoopParams params{code, radius, last, fade, w, &q, &p};
  NoiseLoopForDisplace(value, si, params);
}

// Evaluates three noises at the unwarped lead-in position, one per axis, and scales them by the
// warp amount. Without a thread record the warp is zero and the caller samples the plain position.
nxVector PowerFractalShaderV3Base::ComputeWarpVec(nxShadingInterface& si) {
  PowerFractalShaderV3Base_ThreadData* record = ThreadData(si.Thread());
  if (!record) return nxVector();
  const nxVector& pt = si.Pt();
  const nxVector q =
      nxVector(pt.x * invStretch.x, pt.y * invStretch.y, pt.z * invStretch.z) * invLeadIn;
  nxVector warp;
  nxNoiseInst3::NoisePair(record->warp[0][0], q, record->warp[1][0], q, warp.x, warp.y);
  warp.z = record->warp[2][0].Noise(q, 0.0);
  warp = warp * leadInWarpAmount;
  // Removes the part along ng so the lookup slides along the surface: with ng = (0, 1, 0), a warp
  // of (0.2, 0.3, 0) becomes (0.2, 0, 0).
  if (!allowVerticalWarp) {
    const nxVector& ng = si.Ng();
    warp = warp - ng * warp.Dot(ng);
  }
  return warp;
}

// Turns the method chosen at run time into a template argument, so the octave loop contains no
// test for it. An unknown method leaves the value at the displacement offset.
void PowerFractalShaderV3Base::NoiseLoopForDisplace(double& value, nxShadingInterface& si,
                                                    const LoopParams& params) {
  switch (variationMethod) {
    case 0:
      NoiseLoopForDisplace_Tmpl<0>(value, si, params);
      break;
    case 1:
      NoiseLoopForDisplace_Tmpl<1>(value, si, params);
      break;
    case 2:
      NoiseLoopForDisplace_Tmpl<2>(value, si, params);
      break;
    case -100:
      NoiseLoopForDisplace_Tmpl<-100>(value, si, params);
      break;
    default:
      break;
  }
}

template <int M>
void PowerFractalShaderV3Base::NoiseLoopForDisplace_Tmpl(double& value, nxShadingInterface& si,
                                                         const LoopParams& params) {
  PowerFractalShaderV3Base_ThreadData* record = ThreadData(si.Thread());
  if (!record) return;
  if (params.lastOctave < 0) return;
  const auto fast = [](double x, nxFastExp& scratch) { return PF_FastExp(x, scratch); };
  const auto precise = [](double x, nxFastExp& scratch) { return PF_PreciseExp(x, scratch); };
  // The flag that added 1000 to the kernel code also selects the exponential; passing it as a
  // template argument lets the call be inlined in the loop.
  if (betterDisplacementContinuity)
    DisplaceOctaves<M>(value, *record, params, precise);
  else
    DisplaceOctaves<M>(value, *record, params, fast);
}

template <int M, typename Exp>
void PowerFractalShaderV3Base::DisplaceOctaves(double& value,
                                               PowerFractalShaderV3Base_ThreadData& record,
                                               const LoopParams& params, Exp exp) {
  // Works in three passes: collect the octaves' inputs, evaluate their noises together, then sum.
  // The sum has to go octave by octave because the variation built up so far scales the next one.
  const int last = params.lastOctave;
  // The octaves' points first: they follow from the position alone, not from the sums.
  PF_OctaveInputs in;
  in.last = last;
  {
    nxVector p = *params.p;
    nxVector q = *params.q;
    double w = params.w;
    double frequency = invLeadIn;
    double scale = leadIn;
    for (int k = 0; k <= last; ++k) {
      in.p[k] = p;
      in.w[k] = w;
      in.frequency[k] = frequency;
      in.active[k] = true;
      // Only method 2 uses the second noise value in VariationDelta.
      in.wantSecond[k] = M == 2;
      q = q * kLacunarity;
      p = p * kLacunarity;
      frequency *= kLacunarity;
      scale *= kInvLacunarity;
      if (fourDNoise) w *= 1.3856406460551018;
      // Once octaves come within ten times the feature scale, p moves a tenth of the way to q per
      // octave. Five such steps leave 0.59 of the relative gap, so the warp weakens gradually
      // towards fine detail.
      if (warpActive && lessWarpAtFeatureScale && scale < 10.0 * featureScale)
        p = p + (q - p) * 0.1;
    }
  }
  double noises[kMaxOctaves], seconds[kMaxOctaves];
  PF_EvaluateOctaves<M>(GetKernel<M>(params.code), record, *this, in, params.filterRadius, noises,
                        seconds);

  nxFastExp scratch;
  // The sum runs in a local: through the reference every octave waited on a store and reload.
  double sum = value;
  double v = 0.0, v0 = 0.0;
  double scale = leadIn;
  const double c = clumpingFactor;
  const double nv = noiseVariation;
  for (int k = 0; k <= last; ++k) {
    const double noise = noises[k];
    // Clumping acts on the variation inherited from the coarser octaves, before this octave's own
    // change is added.
    ClumpVariation(v, v0, c, nv, featureScale > scale);
    const double delta = VariationDelta<M>(variationWeight[k], noise, seconds[k]);
    v = v * globalVarDamper + delta;

    const double limit = logSpikeLimit[k];
    double e;
    if (v < limit) {
      e = exp(v, scratch);
    } else if (continueSpikeLimit) {
      // Gives the same e as the tangent below, since exp(limit + ln(1 + d)) equals exp(limit) x (1
      // + d). With limit 1 and v = 3 both give about 8.15 instead of 20.1. The difference is that
      // the reduced v, here about 2.10, is carried into the following octaves, while the tangent
      // leaves v as it was.
      v = limit + std::log(1.0 + v - limit);
      e = exp(v, scratch);
    } else {
      // The tangent of the exponential at the limit: growth turns linear.
      const double at = exp(limit, scratch);
      e = at + at * (v - limit);
    }
    // With e = 1 the buoyancy cancels and the noise passes unchanged. With e = 2, noise 0.2 and
    // offset 0.125 the bracket gives 0.525 rather than 0.4, so rougher places are also lifted.
    double contribution =
        ((noise + buoyancyOffset) * e - buoyancyOffset) * displacementAmplitudes[k];
    // The finest octave uses fade[0], the two before it fade[1] and fade[2]; coarser ones count in
    // full.
    if (last - k <= 2) contribution *= params.fade[last - k];
    sum += contribution;

    if (adjustCoastline && sum < coastlineAltitude) {
      // Lowers the variation, and so the later octaves, where the sum lies below the coastline. At
      // 0.1 below with amplitude 1 and smoothing 30, below is 3 and v drops by 9. With clumping
      // on, the next octave's clamp limits how much of that drop remains.
      const double below = (coastlineAltitude - sum) / CoastlineDivisor(displacementAmplitudes[k]) *
                           coastlineSmoothing;
      v -= below * below;
    }
    scale *= kInvLacunarity;
  }
  value = sum;
}

// The input shades first because this node's colour is laid over its result. Disabling this node
// leaves the input's shading in place.
bool PowerFractalShaderV3Base::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled() || !si.doCd()) return true;
  return ThisShade(si);
}

bool PowerFractalShaderV3Base::ThisShade(nxShadingInterface& si) {
  if (!applyHighColour && !applyLowColour) return true;
  nxFCol mask(1, 1, 1);
  if (blendByShader) {
    if (!CallBlendShaderForShade(mask, si)) return false;
    if (mask == nxFCol()) return true;
  }
  double coverage = 0.0;
  ComputeUnweightedScalarForShade(coverage, si, mask);
  const float t = static_cast<float>(coverage);

  // The weight is the opacity of the layer. High colour alone covers by t, low colour alone by 1 -
  // t, and both together add up to full cover: t = 0.3 mixes 0.3 high with 0.7 low.
  float weight = 0.0f;
  nxFCol sum;
  if (applyHighColour) {
    weight = t;
    sum = highColour.ToRender() * t;
  }
  if (applyLowColour) {
    weight += 1.0f - t;
    sum += lowColour.ToRender() * (1.0f - t);
  }
  // The multiplier scales the colour but not the weight, so it changes brightness without changing
  // how much of the input shows through.
  const float k = static_cast<float>(si.DEV_FractalMultiplier());
  const nxFCol a = mask * weight;
  const nxFCol c = mask * (sum * k);
  if (a == nxFCol()) return true;
  const nxFCol keep = nxFCol(1, 1, 1) - a;
  // Lays the colour over what is there. An input of 0.5 under white with weight 0.25 and
  // multiplier 1 gives 0.5 x 0.75 + 0.25 = 0.625. The surface model below is blended with the same
  // keep factor so the two stay consistent.
  si.Cutil() = si.Cutil() * keep + c;
  if (si.doCo()) {
    nxBsdf lambert;
    lambert.lobes.emplace_back(kNxLobeDiffuseRefl, c);
    si.Bsdf().Blend(keep, nxFCol(1, 1, 1), lambert);
  }
  return true;
}

// Reuses the displacement mask, so colour and displacement follow the same blend; the single
// weight scales the three channels alike.
bool PowerFractalShaderV3Base::CallBlendShaderForShade(nxFCol& mask, nxShadingInterface& si) {
  double weight = 1.0;
  if (!CallBlendShaderForDisplace(weight, si)) return false;
  mask = mask * static_cast<float>(weight);
  return true;
}

// Returns the last octave to sum and the fade weights for the finest ones, using the same level
// rule as displacement. Without byThirds only two octaves fade: at level 6.4 the last is 7 and the
// weights are about 0.10, 0.78 and 1.
void PowerFractalShaderV3Base::GetLodVariables(int& n, double* weights, int octaves,
                                               const nxVector& p, const double& limit,
                                               bool byThirds) {
  // The logarithm is turned into base 2, so the level falls by one for each doubling of the
  // distance from the origin: at 8 units it is at most 26.
  double level = std::min(31.0, std::min(29.0 - std::log(p.Length()) * 1.44269504088896, limit));
  level = std::max(level, -2.0);
  n = std::min(static_cast<int>(std::ceil(level)), octaves - 1);
  if (byThirds) {
    const double t = (1.0 - (n - level)) / 3.0;
    weights[0] = FadeStep(t);
    weights[1] = FadeStep(t + 1.0 / 3.0);
    weights[2] = FadeStep(t + 2.0 / 3.0);
  } else {
    const double t = (1.0 - (n - level)) / 2.0;
    weights[0] = FadeStep(t);
    weights[1] = FadeStep(t + 0.5);
    weights[2] = 1.0;
  }
}

// Yields the mix between low and high colour. The noise sum swings around zero and is shifted
// afterwards, so with contrast near zero the result is just the offset plus 0.5.
void PowerFractalShaderV3Base::ComputeUnweightedScalarForShade(double& t, nxShadingInterface& si,
                                                               const nxFCol& mask) {
  t = 0.0;
  if (std::fabs(colourContrast) > nxGuardEpsilon) {
    const nxVector& pt = si.Pt();
    nxVector q =
        nxVector(pt.x * invStretch.x, pt.y * invStretch.y, pt.z * invStretch.z) * invLeadIn;
    double w = 0.0;
    if (fourDNoise) {
      const float frames = si.Frame() - static_cast<float>(referenceFrameNumber);
      const double smallest = std::min(std::fabs(invStretch.x),
                                       std::min(std::fabs(invStretch.y), std::fabs(invStretch.z)));
      w = frames * fourDNoiseSpeed * std::sqrt(smallest * invLeadIn);
    }
    // Zero wherever N and Ng agree, so this distortion shows only where the two normals differ.
    const nxVector offset = distortByNormal ? (si.N() - si.Ng()) * distortionByNormal : nxVector();
    nxVector p = q;
    if (warpActive) p = q + ComputeWarpVec(si);
    if (noiseFlavour >= 1 && noiseFlavour <= 4) q = q * 0.5;

    const double s = si.SmoothSize();
    int code = noiseFlavour + (betterColourContinuity ? 1000 : 0);
    double radius = 0.0;
    double limit = 1000.0;
    if (obeySmoothingFilter) {
      if (s > kSmallestSmoothSize) code += 100;
      if (noiseFlavour >= 1 && noiseFlavour <= 4) {
        radius = 0.4 * s;
        // Flavours 1 to 4 reach their limit at half the lead-in here, flavours up to 0 at three
        // quarters. With a lead-in of 1000 the limit is 0 at smooth sizes of 500 and 750
        // respectively. Displacement uses three quarters for both groups.
        limit = std::log(0.5 * leadIn / s) / kLogLacunarity;
      } else if (noiseFlavour <= 0) {
        radius = 0.4 * s;
        limit = std::log(0.75 * leadIn / s) / kLogLacunarity;
      } else {
        radius = 0.5 * s;
        limit = std::log(leadIn / s) / kLogLacunarity;
      }
    }
    int last = -1;
    double fade[3] = {0, 0, 0};
    GetLodVariables(last, fade, noiseOctaves, p, limit, true);
    const LoopParams params{code, radius, last, fade, w, &q, &p};
    NoiseLoopForShade(t, si, params, offset, mask);
  }
  // A zero noise sum lands halfway between the two colours when the offset is 0. With a clamp
  // switched off, t may leave the range 0 to 1 on that side.
  t += colourOffset + 0.5;
  if (clampHighColour && t > 1.0) {
    t = 1.0;
  } else if (clampLowColour && t < 0.0) {
    t = 0.0;
  }
}

void PowerFractalShaderV3Base::NoiseLoopForShade(double& t, nxShadingInterface& si,
                                                 const LoopParams& params, nxVector offset,
                                                 nxFCol mask) {
  switch (variationMethod) {
    case 0:
      NoiseLoopForShade_Tmpl<0>(t, si, params, offset, mask);
      break;
    case 1:
      NoiseLoopForShade_Tmpl<1>(t, si, params, offset, mask);
      break;
    case 2:
      NoiseLoopForShade_Tmpl<2>(t, si, params, offset, mask);
      break;
    case -100:
      NoiseLoopForShade_Tmpl<-100>(t, si, params, offset, mask);
      break;
    // An unknown method leaves t at 0, so the caller returns the offset plus 0.5.
    default:
      break;
  }
}

template <int M>
void PowerFractalShaderV3Base::NoiseLoopForShade_Tmpl(double& t, nxShadingInterface& si,
                                                      const LoopParams& params, nxVector offset,
                                                      nxFCol mask) {
  PowerFractalShaderV3Base_ThreadData* record = ThreadData(si.Thread());
  if (!record) return;
  const double r0 = featureScale * si.DEV_CloudFeatureScalar() * invLeadIn;
  // Equals 1 at the octave whose size matches the scaled feature scale. Feature scale 1, lead-in
  // 1000 and roughness 5 start it near 3.98, and multiplying by colourRoughnessFactor per octave
  // takes it below 1 once octaves become smaller than that scale.
  double cap = std::pow(r0, -invColourRoughness);
  const int last = params.lastOctave;
  if (last < 0) return;

  // The lead-in damping and the octaves' points follow from the position alone: they are all
  // gathered before the sums, which only read the noise.
  double damping[kMaxOctaves];
  PF_OctaveInputs in;
  in.last = last;
  {
    double scale = leadIn;
    double frequency = invLeadIn;
    double ratio = r0;
    nxVector p = *params.p;
    nxVector q = *params.q;
    double w = params.w;
    for (int k = 0; k <= last; ++k) {
      double g = 1.0;
      if (dampLeadIn) {
        // The ratio is feature size over octave size. Octaves more than eleven times the feature
        // scale get a ramp of 0, those at or below it 1; a ratio of 0.5 gives 0.45, which a dry
        // mix of 0.5 turns into g = 0.725.
        const double ramp = ratio > 1.0 ? 1.0 : std::max(0.0, 1.1 * ratio - 0.1);
        g = (1.0 - dampLeadInDryMix) * ramp + dampLeadInDryMix;
      }
      damping[k] = g;
      in.active[k] = g > nxGuardEpsilon;
      in.wantSecond[k] = M == 2 && std::fabs(variationWeight[k]) > kFloor;
      // The normal offset goes into the stored point only, not into p, so the scaling from octave
      // to octave does not enlarge it.
      in.p[k] = p + offset;
      in.w[k] = w;
      in.frequency[k] = frequency;
      q = q * kLacunarity;
      p = p * kLacunarity;
      frequency *= kLacunarity;
      ratio *= kLacunarity;
      scale *= kInvLacunarity;
      w *= 1.3856406460551018;
      if (warpActive && lessWarpAtFeatureScale && scale < 10.0 * featureScale)
        p = p + (q - p) * 0.1;
    }
  }
  double noises[kMaxOctaves], seconds[kMaxOctaves];
  PF_EvaluateOctaves<M>(GetKernel<M>(params.code), *record, *this, in, params.filterRadius, noises,
                        seconds);

  const double cloudScalar = si.DEV_CloudFeatureScalar();
  const double tailBoost = si.DEV_FractalTailBoost();
  // The sum is written once for both exponentials, each inlined: through a function pointer
  // every octave's call sent the running values to memory and back.
  const auto sumOctaves = [&](auto exp) {
    nxFastExp scratch;
    double sum = t;
    double v = 0.0, v0 = 0.0;
    double scale = leadIn;
    double ratio = r0;
    double m = 1.0;
    const double c = clumpingFactor;
    const double nv = noiseVariation;
    for (int k = 0; k <= last; ++k) {
      const double g = damping[k];
      if (in.active[k]) {
        const double noise = noises[k];
        // Below a cloud scalar of 1 the tables no longer fit, as they were built for the unscaled
        // feature scale. The falloff then comes from cap applied to the undiminished base
        // amplitudes.
        const double amp = cloudScalar < 1.0 ? std::min(g, cap) * colourBaseAmplitudes[k]
                                             : g * colourAmplitudes[k];
        if constexpr (M == -100) {
          // Depth modulation: the running value sets the next octave's factor.
          const double ab = amp + tailBoost;
          double contribution = ((noise + buoyancyOffset) * m - buoyancyOffset) * ab;
          if (last - k <= 2) contribution *= params.fade[last - k];
          sum += contribution;
          const double multiplier = si.DEV_FractalMultiplier();
          const double kk = ab * multiplier;
          // The slope is inverse to the octave's strength; the guard keeps the division finite and
          // retains the sign for a strength near zero.
          const double h =
              0.7 * g /
              (std::fabs(kk) <= nxGuardEpsilon ? (kk >= 0.0 ? nxGuardEpsilon : -nxGuardEpsilon)
                                               : kk);
          // The running value as it would end up after offset, mask and multiplier, ready to
          // compare with the threshold. This method is the only one that reads the mask in the
          // loop.
          const double u = (sum + colourOffset + 0.5) * mask.r * multiplier;
          // At the threshold x is 0.5 and it rises as the value climbs above: with h = 1.4 and a
          // value 0.2 above, x is 0.78. The limits 0.1 and 2 keep the next octave from vanishing
          // or growing without bound.
          double x = 1.0 - ((si.DEV_FractalUpperThreshold() - u) * h + 0.5);
          x = x < 0.1 ? 0.1 : (x > 2.0 ? 2.0 : x);
          // Octaves coarser than the feature scale are modulated only in part: ratio 0.25 and x =
          // 0.1 give 0.775.
          m = ratio > 1.0 ? x : x * ratio + (1.0 - ratio);
        } else {
          ClumpVariation(v, v0, c, nv, featureScale > scale);
          const double delta = VariationDelta<M>(variationWeight[k], noise, seconds[k]);
          // The lead-in damping also weakens the octave's effect on the variation, not just its
          // visible amplitude. Unlike displacement, this loop applies no spike limit and no
          // coastline.
          v = g * delta + v * globalVarDamper;
          const double e = exp(v, scratch);
          double contribution = (amp + tailBoost) * ((noise + buoyancyOffset) * e - buoyancyOffset);
          if (last - k <= 2) contribution *= params.fade[last - k];
          sum += contribution;
        }
      }
      // These advance for skipped octaves as well, otherwise the later octaves would be paired
      // with the wrong size and cap.
      cap *= colourRoughnessFactor;
      ratio *= kLacunarity;
      scale *= kInvLacunarity;
    }
    t = sum;
  };
  if (betterColourContinuity)
    sumOctaves([](double x, nxFastExp& scratch) { return PF_PreciseExp(x, scratch); });
  else
    sumOctaves([](double x, nxFastExp& scratch) { return PF_FastExp(x, scratch); });
}

PowerFractalShaderV3::PowerFractalShaderV3() {
  cloudMode_ = false;
  LateConstructor();
}

// Starting values that differ from the declared defaults of 0; a node built without this call
// keeps the zeros. SetParam is used so the softness values and octave tables follow.
bool PowerFractalShaderV3::OnFirstCreate() {
  nxBase::OnFirstCreate();
  SetParam("ridge_smoothing", 0.1, this, true);
  SetParam("gully_smoothing", 0.1, this, true);
  SetParam("clumping_of_variation", 0.25, this, true);
  return true;
}

// Selects the precise exponential and the matching displacement kernel. The declared default stays
// 0.
bool PowerFractalShaderV3::OnUserCreate() {
  nxBase::OnUserCreate();
  SetParam("better_displacement_continuity", static_cast<unsigned char>(1), this, true);
  return true;
}

CloudFractalShaderV3::CloudFractalShaderV3() {
  cloudMode_ = true;
  LateConstructor();
}

// Setting the warp effect to 1 makes warpActive true, because the default warp amount is 0.5.
bool CloudFractalShaderV3::OnFirstCreate() {
  SetParam("ridge_smoothing", 0.1, this, true);
  SetParam("gully_smoothing", 0.1, this, true);
  SetParam("clumping_of_variation", 0.25, this, true);
  SetParam("lead-in_warp_effect", 1, this, true);
  return true;
}

// Both create functions build the same node with the same defaults; neither switches displacement
// or colour on or off.
nxBase* PowerFractalShaderV3_create_displacement() { return CreateNode<PowerFractalShaderV3>(); }
nxBase* PowerFractalShaderV3_create_colour() { return CreateNode<PowerFractalShaderV3>(); }
void PowerFractalShaderV3_destroy(nxBase* node) { DestroyNode(node); }
nxBase* CloudFractalShaderV3_create() { return CreateNode<CloudFractalShaderV3>(); }
void CloudFractalShaderV3_destroy(nxBase* node) { DestroyNode(node); }
