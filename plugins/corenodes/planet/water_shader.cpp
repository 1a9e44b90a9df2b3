// WaterShader: parameters, the settings it keeps its internal nodes in step with, the wind-patch
// modulator, and displacement and shading through the internal nodes.
#include "plugins/corenodes/planet/water_shader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/registration/param_helpers.h"
#include "plugins/corenodes/surfaces/reflective_shader.h"
#include "plugins/corenodes/terrain/fast_exp.h"

namespace {

// Drives three internal nodes from one set of water parameters. The constructor registers the
// parameters, makes the nodes and ends in Setup, which copies the settings into them;
// OnParamChanged runs Setup again after a change. Displace lets the input and then the waves move
// the point, and scales the wave's offset by the wind modulator. Shade runs the input with the
// colour flags off, turns distance, viewing angle and the same modulator into a roughness in the
// calling thread's record, and then shades the reflection, which reads that record.
nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// The wind patches' fractal draws from a seed of its own next to the waves'.
constexpr int kWindSeedOffset = 557;
// The logistic step below c = -20, where the fast exponential is no longer used.
constexpr double kCalmLimit = 4.148625117114391e-9;
// What the reflective shader's normal bend rate is outside the water's calls.
constexpr double kDefaultHorizonShift = 0.5;

// Reseeds the shared generator from its own next value plus the clock in seconds and keeps the low
// 16 bits of the following draw, so a seed lies in 0 to 65535. Other users of nxGlobalRand
// continue from the new state.
int NewSeed() {
  const uint32_t seconds = static_cast<uint32_t>(std::time(nullptr));
  nxGlobalRand.sgenrand(nxGlobalRand.genrand() + seconds);
  return static_cast<int>(nxGlobalRand.genrand() & 0xffffu);
}

// Keeps the result within 1e12 either way, so a zero scale or distance yields a finite number:
// 0.25 gives 4, 0 gives 1e12 and -1e-13 gives -1e12.
double SafeReciprocal(double x) {
  if (std::fabs(x) > 1e-12) return 1.0 / x;
  return x < 0 ? -1e12 : 1e12;
}

}  // namespace

void WaterShader_RandomiseButton::OnClick() {
  // Going through SetParam, instead of writing the field, also brings OnParamChanged and Setup, so
  // the fractals pick up the new seed.
  if (owner_) owner_->SetParam("seed", NewSeed(), nxWhoUserIndirect, true);
}

WaterShader::WaterShader() : randomiseButton_(this) {
  SetHint(roughnessHint_, "min_value", 0.0);
  SetHint(roughnessHint_, "max_value", 0.3);
  SetHint(roughnessHint_, "focus_power", 2.0);
  SetHint(scaleHint_, "min_value", 0.0);
  SetHint(scaleHint_, "max_value", 100.0);
  SetHint(scaleHint_, "focus_power", 3.0);
  SetHint(effectHint_, "max_value", 4.0);
  SetHint(patchSizeHint_, "max_value", 1000.0);
  SetHint(patchSizeHint_, "focus_power", 2.0);
  SetHint(sharpnessHint_, "max_value", 20.0);
  SetHint(reflectivityHint_, "min_value", 0.0);
  SetHint(reflectivityHint_, "max_value", 1.0);
  SetHint(iorHint_, "min_value", 1.0);
  SetHint(iorHint_, "max_value", 3.0);
  SetHint(iorHint_, "focus_power", 2.0);
  SetHint(horizonHint_, "min_value", 0.0);
  SetHint(horizonHint_, "max_value", 1.0);
  SetHint(intensityHint_, "min_value", 0.0);
  SetHint(intensityHint_, "max_value", 2.0);
  SetHint(intensityHint_, "focus_power", 2.0);
  SetHint(spreadHint_, "min_value", 0.01);
  SetHint(spreadHint_, "max_value", 1.0);
  SetHint(spreadHint_, "focus_power", 2.0);
  SetHint(decayHint_, "max_value", 1000.0);
  SetHint(decayHint_, "focus_power", 3.0);
  SetHint(densityHint_, "max_value", 100.0);
  SetHint(densityHint_, "focus_power", 2.0);
  legacyMethodMenu_.SetMenuItemTextAndValue(0, "Pseudo-volumetric", 0);
  pathTracerMethodMenu_.SetMenuItemTextAndValue(0, "Hard surface approximation", 0);
  pathTracerMethodMenu_.SetMenuItemTextAndValue(1, "Subsurface scatter towards normal", 1);
  pathTracerMethodMenu_.SetMenuItemTextAndValue(2, "Subsurface scatter in all directions", 2);
  // Names the entry registered last, so a call has to come straight after its Param, before
  // another entry is added.
  auto name = [this](const char* shown) { SetParamDisplayName(NumParams() - 1, shown); };
  const nxString empty;

  GuiTab("Waves", "waves_tab");
  Gui(G(27));
  Param(roughness, "roughness", 0.02, &roughnessHint_);
  Param(waveScale, "wave_scale", 10.0, &scaleHint_);
  Param(smallestScale, "smallest_scale", 0.1, &scaleHint_);
  Gui(G(28));
  Gui(G(6));
  Gui(G(27));
  Param(windPatchEffect, "wind_patch_effect", 1.0, &effectHint_);
  Param(windPatchSize, "wind_patch_size", 100.0, &patchSizeHint_);
  Param(windPatchSharpness, "wind_patch_sharpness", 5.0, &sharpnessHint_);
  Gui(G(28));
  Gui(G(6));
  Gui(G(27));
  // The default is drawn per instance, so a result that must be repeatable needs an explicit seed.
  Param(seed, "seed", NewSeed());
  Gui(G(12));
  Gui(G(4));
  PushButton(randomiseButton_, "randomise_button");
  Gui(G(8));
  Gui(G(28));
  Gui(G(16));
  GuiTab("Reflections", "reflections_tab");
  Gui(G(27));
  Param(masterReflectivity, "master_reflectivity", 1.0, &reflectivityHint_);
  Param(indexOfRefraction, "index_of_refraction", 1.33, &iorHint_);
  Param(horizonShift, "horizon_shift", 0.5, &horizonHint_);
  Gui(G(6));
  Param(highlightIntensity, "highlight_intensity", 0.5, &intensityHint_);
  Param(causticIntensity, "caustic_intensity", 0.5, &intensityHint_);
  Param(minHighlightSpread, "min_highlight_spread", 0.01, &spreadHint_);
  Gui(G(28));
  Gui(G(16));
  GuiTab("Sub-surface", "sub-surface_tab");
  Gui(G(27));
  Param(transparency, "transparency", 0.75);
  Param(decayDistance, "decay_distance", 10.0, &decayHint_);
  Param(decayTint, "decay_tint", nxManRgb(0.75f, 1.0f, 0.5f, 100));
  Gui(G(6));
  Param(volumeDensity, "volume_1_density", 0.0, &densityHint_);
  name("Volume density");
  Param(volumeColour, "volume_1_colour", nxManRgb(0.5f, 0.5f, 0.5f, 100));
  name("Volume colour");
  Gui(G(28));
  Gui(G(27));
  Param(volumeDensityFunction, "volume_1_density_function", empty);
  name("Volume density function");
  Param(volumeColourFunction, "volume_1_colour_function", empty);
  name("Volume colour function");
  Param(volumeColourIsVolumetric, "volume_1_colour_is_volumetric", 0);
  name("Evaluate colour function volumetrically (without UVs)");
  Param(volumeMethodInLegacyRender, "volume_method_in_legacy_render", 0, &legacyMethodMenu_);
  name("Lighting method in Std");
  SetParamShouldBeSaved(NumParams() - 1, false);
  Gui(G(17));
  Param(volumeMethodInPathTracer, "volume_method_in_path_tracer", 1, &pathTracerMethodMenu_);
  name("Lighting method in PT");
  Gui(G(28));
  Gui(G(16));

  // A class that cannot be made leaves its part out: no waves, no patches or no reflections.
  wavesNode_ = nxCreateObject(nxString("power_fractal_shader_v3"), this, 0);
  // The cast gives null for a node that was not made or is of another type, and later code tests
  // this pointer. The plain node pointer is kept beside it for the destructor, which needs no cast
  // to have succeeded.
  waves_ = dynamic_cast<nxShader*>(wavesNode_);
  if (waves_) {
    // These follow no water parameter, so they are set once here and not in Setup.
    waves_->SetParam("noise_flavour", 2, this, true);
    waves_->SetParam("noise_variation", 0.0, this, true);
  }
  reflectionNode_ = nxCreateObject(nxString("reflective_shader"), this, 0);
  reflection_ = dynamic_cast<ReflectiveShader*>(reflectionNode_);
  windPatchesNode_ = nxCreateObject(nxString("power_fractal_shader_v3"), this, 0);
  windPatches_ = dynamic_cast<nxShader*>(windPatchesNode_);
  if (windPatches_) {
    windPatches_->SetParam("clamp_high_colour", static_cast<unsigned char>(0), this, true);
    windPatches_->SetParam("clamp_low_colour", static_cast<unsigned char>(0), this, true);
    windPatches_->SetParam("colour_roughness", 1.0, this, true);
    windPatches_->SetParam("noise_variation", 0.0, this, true);
  }
  // Comes last because it reads the registered defaults and the child pointers.
  Setup();
}

WaterShader::~WaterShader() {
  if (wavesNode_) nxDestroyObject(wavesNode_);
  if (reflectionNode_) nxDestroyObject(reflectionNode_);
  if (windPatchesNode_) nxDestroyObject(windPatchesNode_);
}

// Copies the settings afresh whichever one changed. Code that assigns a public field directly has
// to call this before the internal nodes follow.
void WaterShader::Setup() {
  inverseWaveScale_ = SafeReciprocal(waveScale);
  if (waves_) {
    waves_->SetParam("seed", seed, this, true);
    waves_->SetParam("feature_scale", waveScale, this, true);
    waves_->SetParam("lead-in_scale", waveScale, this, true);
    waves_->SetParam("smallest_scale", std::max(0.01, smallestScale), this, true);
    // The amplitude is relative to the wave scale, so larger waves keep their steepness: 10 * 0.02
    // gives 0.2, and a scale of 20 gives 0.4.
    waves_->SetParam("displacement_amplitude", waveScale * roughness, this, true);
  }
  if (reflection_) {
    ReflectiveShader& r = *reflection_;
    r.doubleSided = false;
    const float tint = static_cast<float>(masterReflectivity);
    r.SetParam("reflectivity", nxManRgb(1.0f, 1.0f, 1.0f, 100), this, true);
    r.SetParam("reflection_tint", nxManRgb(tint, tint, tint, 100), this, true);
    r.SetParam("highlight_model", 1, this, true);
    r.SetParam("highlight_intensity", highlightIntensity, this, true);
    r.SetParam("caustic_intensity", causticIntensity, this, true);
    r.SetParam("specular_roughness", 1.0, this, true);
    r.SetParam("index_of_refraction", indexOfRefraction, this, true);
    const float t = static_cast<float>(transparency);
    r.transparency = nxManRgb(t, t, t, 100);
    r.decayDistance = decayDistance;
    // CopyColour keeps the target's tag when the source's tag is 0, which a plain assignment would
    // overwrite.
    CopyColour(r.decayTint, decayTint);
    r.volumeDensity = volumeDensity;
    CopyColour(r.volumeColour, volumeColour);
    r.volumeDensityFunction = Linked(volumeDensityFunction);
    r.volumeColourFunction = Linked(volumeColourFunction);
    r.colourIsVolumetric = volumeColourIsVolumetric != 0;
    r.ptVolumeMethod = volumeMethodInPathTracer;
    // The records get the scale as entered, without the 0.01 floor the waves get, so 0 can arrive
    // here and needs the guarded reciprocal.
    const double inverseSmallest = SafeReciprocal(smallestScale);
    for (int i = 0; i < r.NumRecords(); ++i) {
      ReflectiveShaderThreadRecord* rec = r.Record(i);
      rec->smallestScale = smallestScale;
      rec->smallestScaleReciprocal = inverseSmallest;
      // The two floors differ: a spread of 0.001 becomes 0.01 for highlights but stays 0.001 for
      // reflections.
      rec->highlightRoughnessAddend = static_cast<float>(std::max(0.01, minHighlightSpread));
      rec->reflectionRoughnessAddend = static_cast<float>(std::max(0.0, minHighlightSpread));
    }
  }
  if (windPatches_) {
    windPatches_->SetParam("seed", seed + kWindSeedOffset, this, true);
    windPatches_->SetParam("feature_scale", windPatchSize, this, true);
    windPatches_->SetParam("lead-in_scale", 10.0 * windPatchSize, this, true);
    windPatches_->SetParam("lead-in_warp_effect", 1, this, true);
    // The patches' smallest scale is never above their own size unless the 0.001 floor decides:
    // size 0.05 with smallest scale 0.1 gives 0.05, and size 0.0001 gives 0.001.
    windPatches_->SetParam("smallest_scale",
                           std::max(0.001, std::min(windPatchSize, smallestScale)), this, true);
  }
}

void WaterShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  Setup();
}

double WaterShader::ModulatorForValue(float v) const {
  // Has to be exactly 1, which Displace tests for. At sharpness 0 the step would be taken at c =
  // 0, where the fast exponential is about 0.971, and effect 1 would give 1.0147.
  if (windPatchEffect == 0 || windPatchSharpness == 0) return 1.0;
  const double c = (static_cast<double>(v) - 0.5) * windPatchSharpness;
  const double p = windPatchEffect;
  double b = kCalmLimit;
  // The step has levelled off at 2 here, and (2 - 1) * p + 1 is p + 1: effect 2 gives 3.
  if (c > 20) return p + 1;
  if (c >= -20) {
    nxFastExp scratch;
    // The scratch is local, so threads evaluating at once share nothing.
    b = 2.0 / (PF_FastExp(-c, scratch) + 1.0);
  }
  if (p > 1 && b <= 0) return 0.0;
  // Beyond 1 the calm side falls off as a power instead of going negative.
  if (p > 1 && b < 1) return std::pow(b, p);
  // For an effect from 0 to 1 this stays at or above 0: b = 0.01 with p = 0.5 gives 0.505. With p
  // = 2, b = 0.1 would give -0.8 here, which is why the power above takes that case and returns
  // 0.01.
  return (b - 1) * p + 1;
}

double WaterShader::ComputeRoughnessModulator(nxShadingInterface& si) {
  // Repeats the test in ModulatorForValue so that the fractal is not evaluated when its value
  // could not matter.
  if (!windPatches_ || windPatchEffect == 0 || windPatchSharpness == 0) return 1.0;
  return ModulatorForValue(windPatches_->FloatValue(si));
}

bool WaterShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled()) return true;
  // Taken after the input has run, so the blend below leads back to the input's surface and not to
  // the point as it was before.
  const nxVector p0 = si.P(), n0 = si.N();
  if (waves_) waves_->Displace(si);
  // Read after the waves have moved the point, so the fractal is sampled at the displaced
  // position.
  const double m = ComputeRoughnessModulator(si);
  if (m == 1.0) return true;
  // Deliberately not renormalised: the blend is what the waves always rendered with.
  si.P() = si.P() * m + p0 * (1 - m);
  si.N() = si.N() * m + n0 * (1 - m);
  return true;
}

bool WaterShader::Shade(nxShadingInterface& si) {
  const nxPhaseClock::Scope phase(kNxPhaseWater);
  nxRenderState& state = *si.RenderState();
  if (!IsEnabled()) {
    if (nxShader* input = InputShader()) input->Shade(si);
    return true;
  }
  const unsigned char cd = state.doCd, ce = state.doCe, cs = state.doCs, co = state.doCo;
  // The input still runs, but with the four colour flags off. They are restored before the
  // reflection, which needs the caller's values, and before the early return, which would
  // otherwise leave them cleared.
  state.doCd = state.doCe = state.doCs = state.doCo = 0;
  if (nxShader* input = InputShader()) input->Shade(si);
  state.doCd = cd;
  state.doCe = ce;
  state.doCs = cs;
  state.doCo = co;
  if (!reflection_) return true;

  // Far-away or grazing water, whose waves the ray footprint cannot resolve, looks rougher.
  const nxVector toEye = state.RootEye - si.P();
  const double d = toEye.Length();
  // With the eye exactly on the point, toEye is zero and v becomes zero too, where a plain
  // division would give NaN.
  const nxVector v = toEye * SafeReciprocal(d);
  const double footprint = state.footprintScale * state.rayDetailMultiplier;
  // a falls from 1 towards 0 as the footprint outgrows the waves, and the added 0.1 keeps the
  // divisor above zero at grazing angles. Footprint 0.0025, distance 10, a view straight down and
  // wave scale 10 give exp(-0.00114), about 0.9989. Far away the multiplier below approaches 2 * m
  // * roughness.
  const double a =
      std::exp(-(footprint * d / (std::fabs(v.Dot(si.N())) + 0.1)) * 0.5 * inverseWaveScale_);
  const double m = ComputeRoughnessModulator(si);
  ReflectiveShaderThreadRecord* rec = reflection_->Record(si.Thread());
  if (!rec) return true;
  rec->roughnessMultiplier = static_cast<float>(2 * (1 - a) * m * roughness);
  // A shift of 0 writes nothing, so the reflection then runs with the record's standing rate of
  // 0.5.
  if (horizonShift != 0) rec->normalBendRate = horizonShift;
  reflection_->Shade(si);
  // The record outlives this call, so the water's rate must not stay in it.
  rec->normalBendRate = kDefaultHorizonShift;
  return true;
}

nxBase* WaterShader_create() { return CreateNode<WaterShader>(); }
void WaterShader_destroy(nxBase* node) { DestroyNode(node); }
