// The older power fractal's parameters, octave tables, per-thread instances, displacement and
// colour.
#include "plugins/corenodes/terrain/power_fractal_shader_v2.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/fast_exp.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"
#include "plugins/corenodes/terrain/power_fractal_noise.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

namespace {

using V3 = PowerFractalShaderV3Base;

// The instance seeds of octave i: the primary and the secondary group.
int32_t PrimarySeed(int seed, int i) { return PF_OffsetSeed(seed, 65536 + i); }
// The first argument is the node's seed and the second a fixed base plus the octave index.
// OctaveValue uses the same two functions for the cellular flavours as ThreadInstances does for
// the gradient noise, so the seed parameter steers every flavour.
int32_t SecondarySeed(int seed, int i) { return PF_OffsetSeed(seed, 65546 + i); }

void SetHint(nxDoubleHint& hint, const char* setting, double value) {
  hint.SetParam(setting, value, nxWhoSystem, true);
}

// (d2 - d1) at the seed's cells, the cellular forms' raw value.
double CellDifference(const nxVector& x, int32_t seed) {
  nxVector a, b;
  nxVoronoi3(a, b, x, seed);
  return b.Length() - a.Length();
}

// The coastline divides by an octave's amplitude, which roughness 0 makes 0: +-1e-12 stands in.
double CoastlineDivisor(double amplitude) {
  if (std::fabs(amplitude) > nxGuardEpsilon) return amplitude;
  return amplitude >= 0.0 ? nxGuardEpsilon : -nxGuardEpsilon;
}

}  // namespace

PowerFractalShaderV2::PowerFractalShaderV2() {
  blendingShader.SetNodeType(kNxNodeTypeShader);
  // Hints are shared, so a changed limit reaches several parameters: slot 0 serves the scales, the
  // displacement amplitude and offset and the coastline altitude, and slot 4 serves both the
  // colour offset and the buoyancy.
  SetHint(hints_[0], "max_value", 1000000);
  SetHint(hints_[0], "focus_power", 4);
  SetHint(hints_[1], "max_value", 4);
  SetHint(hints_[2], "max_value", 10);
  SetHint(hints_[3], "max_value", 1);
  SetHint(hints_[3], "focus_power", 4);
  SetHint(hints_[4], "min_value", -1);
  SetHint(hints_[4], "max_value", 1);
  SetHint(hints_[5], "max_value", 100);
  // Flavours 5 and 6 are valid without a menu item.
  const char* const flavours[] = {"Perlin", "Perlin billows", "Perlin ridges", "Perlin mix 1",
                                  "Perlin mix 2"};
  for (int i = 0; i < 5; ++i) flavourMenu_.SetMenuItemTextAndValue(i, flavours[i], i);
  nxDoubleHint& h1 = hints_[0];

  nxWarning(kDeprecationWarning);

  Param(seed, "seed", nxRandomSeedGuiPushButton::RandomInt());
  GuiTab("Scale", "scale_tab");
  Param(featureScale, "feature_scale", 1.0, &h1);
  Gui(kNxGuiSeparator);
  Param(leadInScale, "lead-in_scale", 1000.0, &h1);
  Param(smallestScale, "smallest_scale", 0.1, &hints_[3]);
  Param(noiseOctaves, "noise_octaves", 16);
  Gui(kNxGuiEndTab);

  // The American spellings are this node's current names.
  GuiTab("Color", "color_tab");
  Param(applyHighColour, "apply_high_color", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(highColour, "high_color", nxManRgb(1, 1, 1, 100));
  Param(applyLowColour, "apply_low_color", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(lowColour, "low_color", nxManRgb(0.5f, 0.5f, 0.5f, 100));
  Gui(kNxGuiIndent);
  Gui(kNxGuiSeparator);
  Param(colourContrast, "color_contrast", 1.0);
  Param(colourOffset, "color_offset", 0.0, &hints_[4]);
  Param(colourRoughness, "color_roughness", 5.0, &hints_[2]);
  Param(clampHighColour, "clamp_high_color", 1);
  Param(clampLowColour, "clamp_low_color", 1);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndTab);

  GuiTab("Displacement", "displacement_tab");
  Param(applyDisplacement, "apply_displacement", 1);
  Gui(kNxGuiIndent);
  Param(displacementAmplitude, "displacement_amplitude", 1.0, &h1);
  Param(displacementOffset, "displacement_offset", 0.0, &h1);
  Param(displacementRoughness, "displacement_roughness", 1.0);
  Param(displacementSpikeLimit, "displacement_spike_limit", 1.0);
  Param(adjustCoastline, "adjust_coastline", 0);
  Gui(kNxGuiIndent);
  Param(coastlineAltitude, "coastline_altitude", 0.0, &h1);
  Param(coastlineSmoothing, "coastline_smoothing", 30.0, &hints_[5]);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndTab);

  GuiTab("Tweak Noise", "tweak_tab");
  Param(noiseFlavour, "noise_flavour", 0, &flavourMenu_);
  Gui(kNxGuiSeparator);
  Param(noiseVariation, "noise_variation", 1.0, &hints_[1]);
  Gui(kNxGuiIndent);
  Param(buoyancyFromVariation, "buoyancy_from_variation", 0.25, &hints_[4]);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiSeparator);
  Param(noiseStretch, "noise_stretch_XYZ", nxVector(1, 1, 1));
  Gui(kNxGuiEndTab);

  nxDeclareBlendShaderParamsWithFitToThis(this, blendByShader, blendingShader, fitBlendShaderToThis,
                                          0, invertBlendShader);

  // One empty slot per render thread. The vector is sized only here, so a thread can later fill
  // its own slot in ThreadInstances without a lock.
  threads_.resize(static_cast<size_t>(std::max(nxMaxThreads(), 0)));
  // The order matters: the octave tables start from leadIn, which ComputeScales sets.
  ComputeScales();
  ComputeOctaveTables();
}

PowerFractalShaderV2::~PowerFractalShaderV2() = default;

void PowerFractalShaderV2::ComputeScales() {
  invStretch = nxVector(nxGuardedReciprocal(noiseStretch.x), nxGuardedReciprocal(noiseStretch.y),
                        nxGuardedReciprocal(noiseStretch.z));
  // The effective lead-in is at least twice the feature scale: 1000 with feature scale 1 stays
  // 1000, while feature scale 800 raises it to 1600. The parameter itself keeps the user's value,
  // so code that needs the scale in force must read leadIn.
  leadIn = std::max(leadInScale, 2.0 * featureScale);
  invLeadIn = nxGuardedReciprocal(leadIn);
}

// Counts how many lacunarity steps lead from twice the lead-in scale down to the smallest scale.
// OnParamChanged uses it in both directions to keep the octave count and the smallest scale in
// agreement.
int PowerFractalShaderV2::OctavesFromScales() const {
  // The floor keeps the logarithm finite for a smallest scale of 0 or below.
  const double ratio = 2.0 * leadIn / std::max(smallestScale, V3::kFloor);
  // Adding 0.5 before the floor rounds to the nearest count: 14.3 gives 14 and 14.6 gives 15.
  const double n = std::floor(std::log(ratio) / V3::kLogLacunarity + 0.5);
  // Written as a negation so that NaN, which the logarithm gives for a negative lead-in, also ends
  // as 0 octaves.
  if (!(n > 0.0)) return 0;
  // The limit is tested while n is still a double, so an infinite or huge count never reaches the
  // cast to int.
  return n > kMaxOctaves ? kMaxOctaves : static_cast<int>(n);
}

void PowerFractalShaderV2::ComputeOctaveTables() {
  nxFastExp scratch;
  // Offsets the exponential gain that variation brings in Displace and Shade. Variation 0 leaves
  // the amplitudes at full size, and variation 1 scales them all by about 0.607.
  const double v = PF_FastExp(-0.5 * noiseVariation, scratch);
  double a = displacementAmplitude * v;
  double c = colourContrast * v;
  // Amplitude factor per octave. Roughness 1 shrinks the amplitude in step with the scale, a
  // higher roughness shrinks it more slowly, and 0 or below gives factor 0, which removes the
  // octaves below the feature scale.
  const double rd =
      displacementRoughness > 0.0 ? std::pow(V3::kLacunarity, -1.0 / displacementRoughness) : 0.0;
  const double rc = colourRoughness > 0.0 ? std::pow(V3::kLacunarity, -1.0 / colourRoughness) : 0.0;
  double s = leadIn;
  // Each amplitude is stored before the decay, so a decay found at octave i first shows at octave
  // i + 1. Entries from noiseOctaves upward keep old values, and the evaluation loops stop before
  // them.
  for (int i = 0; i < noiseOctaves; ++i) {
    variation[i] = noiseVariation;
    displacementAmplitudes[i] = a;
    colourAmplitudes[i] = c;
    s *= V3::kInvLacunarity;
    // Amplitudes decay only below the feature scale.
    if (featureScale > s) {
      a *= rd;
      c *= rc;
    }
    // The ratio from the amplitude's size, floored before the logarithm as the v3 tables are,
    // so a negative amplitude or spike limit gives a finite exponent.
    const double d = std::fabs(displacementAmplitudes[i]);
    // Compares the octave's size with its amplitude, so steep octaves get a low limit. With spike
    // limit 1, s = 10 and amplitude 0.5 the ratio is 20 and the exponent about 3.0.
    spikeRatio[i] = displacementSpikeLimit * s / (d <= nxGuardEpsilon ? nxGuardEpsilon : d);
    spikeExponent[i] = std::log(std::max(spikeRatio[i], V3::kFloor));
  }
  // Nothing evaluates a node while it is edited: the instances are reseeded on next use.
  for (auto& thread : threads_) thread.reset();
}

// Builds a thread's noise instances on first use and returns them. The node keeps ownership, and
// the pointer lasts until ComputeOctaveTables next drops the instances. An out-of-range slot gives
// null, on which Displace and Shade leave the point as their input made it.
PowerFractalShaderV2_Thread* PowerFractalShaderV2::ThreadInstances(int slot) {
  if (slot < 0 || slot >= static_cast<int>(threads_.size())) {
    assert(!"power fractal v2 thread slot out of range");
    return nullptr;
  }
  std::unique_ptr<PowerFractalShaderV2_Thread>& thread = threads_[static_cast<size_t>(slot)];
  if (!thread) {
    thread = std::make_unique<PowerFractalShaderV2_Thread>();
    for (int i = 0; i < kMaxOctaves; ++i) {
      thread->primary[i].Init(false, 0);
      thread->secondary[i].Init(false, 0);
    }
    for (int i = 0; i < noiseOctaves; ++i) {
      thread->primary[i].Init(true, PrimarySeed(seed, i));
      thread->secondary[i].Init(true, SecondarySeed(seed, i));
    }
  }
  return thread.get();
}

// Lead-in or smallest scale sets the octave count, and an edited octave count sets the smallest
// scale. Each direction writes only when the two disagree, which keeps the linked parameters from
// resetting each other in turn.
void PowerFractalShaderV2::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  const void* changed = ParamPtr(index);
  ComputeScales();
  if (changed == &leadInScale || changed == &smallestScale) {
    const int n = OctavesFromScales();
    if (n != noiseOctaves) SetParam("noise_octaves", n, this, true);
  }
  if (changed == &noiseOctaves) {
    // The tables and instance groups hold 256 octaves.
    noiseOctaves = std::min(std::max(noiseOctaves, 0), kMaxOctaves);
    if (OctavesFromScales() != noiseOctaves) {
      // The inverse of OctavesFromScales, whose rounding absorbs the floating-point error. With 0
      // octaves this gives 2 * leadIn, a ratio of 1 and a logarithm of 0, hence 0 octaves again.
      SetParam("smallest_scale", 2.0 * leadIn * std::pow(V3::kLacunarity, -noiseOctaves), this,
               true);
    }
  }
  // Runs for every parameter, after the octave count has settled. It also discards the thread
  // instances, which is how a new seed or octave count takes effect.
  ComputeOctaveTables();
  nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
}

// Gives octave i's signed detail in value and, from separately seeded noise, the modulator that
// the callers sum into the exponent of the gain.
void PowerFractalShaderV2::OctaveValue(PowerFractalShaderV2_Thread& thread, int i,
                                       const nxVector& x, double& value, double& modulator) const {
  using pf_noise::Billow;
  using pf_noise::Ridge;
  const auto n = [&](nxNoiseInst3& inst) { return std::fabs(inst.Noise(x, 0.0)); };
  const bool odd = (i & 1) != 0;
  switch (noiseFlavour) {
    case 0:
      value = thread.primary[i].Noise(x, 0.0);
      modulator = thread.secondary[i].Noise(x, 0.0);
      return;
    case 1:
      value = Billow(n(thread.primary[i]));
      modulator = Billow(n(thread.secondary[i]));
      return;
    case 2:
      value = Ridge(n(thread.primary[i]));
      modulator = Ridge(n(thread.secondary[i]));
      return;
    case 3:
      // In this mix the modulator takes the opposite form to the value: even octaves pair a ridge
      // value with a billow modulator. Flavour 4 uses the same form for both.
      value = odd ? Billow(n(thread.primary[i])) : Ridge(n(thread.primary[i]));
      modulator = odd ? Ridge(n(thread.secondary[i])) : Billow(n(thread.secondary[i]));
      return;
    case 4:
      value = odd ? Ridge(n(thread.primary[i])) : Billow(n(thread.primary[i]));
      modulator = odd ? Ridge(n(thread.secondary[i])) : Billow(n(thread.secondary[i]));
      return;
    case 5:
      // The cellular flavours ignore the thread's instances and pass the seed on each call. A cell
      // difference of 0.6 gives 0.2 here and -0.2 in flavour 6.
      value = CellDifference(x, PrimarySeed(seed, i)) * 0.5 - 0.1;
      modulator = CellDifference(x, SecondarySeed(seed, i)) * 0.5 - 0.1;
      return;
    case 6:
      value = -CellDifference(x, PrimarySeed(seed, i)) * 0.5 + 0.1;
      modulator = -CellDifference(x, SecondarySeed(seed, i)) * 0.5 + 0.1;
      return;
    default:
      value = modulator = 0.0;
  }
}

// Writes the mask weight to w, which is 1 when masking is off. A false result makes Displace and
// Shade stop and return false themselves.
bool PowerFractalShaderV2::MaskWeight(nxShadingInterface& si, float& w) const {
  w = 1.0f;
  if (!blendByShader) return true;
  const nxVector fit = si.P() * nxGuardedReciprocal(featureScale);
  return nxBlendShaderMask(si, blendingShader, fitBlendShaderToThis ? &fit : nullptr,
                           invertBlendShader, w);
}

nxVector PowerFractalShaderV2::NoisePoint(nxShadingInterface& si) const {
  // Flavours 1 to 4 take the noise's absolute value, which folds both signs into one shape and
  // packs features closer, and they sample at half the frequency.
  const double f = (noiseFlavour >= 1 && noiseFlavour <= 4) ? 0.5 * invLeadIn : invLeadIn;
  const nxVector& pt = si.Pt();
  return nxVector(pt.x * invStretch.x * f, pt.y * invStretch.y * f, pt.z * invStretch.z * f);
}

bool PowerFractalShaderV2::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled() || !applyDisplacement) return true;
  float w = 1.0f;
  if (!MaskWeight(si, w)) return false;
  if (w == 0.0f) return true;
  // Starting from the offset means that it applies even when the amplitude is 0. The running sum
  // is also the height that the coastline test reads.
  double d = displacementOffset;
  if (std::fabs(displacementAmplitude) > nxGuardEpsilon) {
    PowerFractalShaderV2_Thread* thread = ThreadInstances(si.Thread());
    if (!thread) return true;
    nxFastExp scratch;
    const double b = 0.5 * buoyancyFromVariation;
    nxVector x = NoisePoint(si);
    double u = 0.0;
    for (int i = 0; i < noiseOctaves; ++i) {
      double v = 0.0, m = 0.0;
      OctaveValue(*thread, i, x, v, m);
      // The sum carries over from octave to octave, so coarse modulators decide where all finer
      // detail swells or fades.
      u += m * variation[i];
      if (adjustCoastline) {
        const double h =
            std::max(0.0, (coastlineAltitude - d) / CoastlineDivisor(displacementAmplitudes[i]));
        // A negative smoothing counts as none: it would grow k without bound below the coast.
        const double k = std::pow(0.5, std::max(0.0, coastlineSmoothing) * h);
        // Above the coastline h is 0, k is 1 and u is unchanged. Below it u is drawn towards -0.5:
        // with smoothing 30 and h = 0.1, k is 0.125 and u becomes 0.125 * u - 0.4375.
        u = k * u - 0.5 * (1.0 - k);
      }
      // Above the spike exponent the exponential continues as its tangent.
      const double e = spikeExponent[i];
      // With e = 1 and u = 3 the gain is about 2.72 * 3 = 8.2 instead of 20.1, and value and slope
      // stay continuous at e.
      const double g = u < e ? PF_FastExp(u, scratch) : PF_FastExp(e, scratch) * (1.0 + u - e);
      // A gain of 1 leaves v as it is, and buoyancy lifts areas of high gain. With buoyancy 0.25,
      // v = 0.3 and g = 2 the bracket is 0.425 * 2 - 0.125 = 0.725, against 0.6 without buoyancy.
      d += ((v + b) * g - b) * displacementAmplitudes[i];
      x *= V3::kLacunarity;
    }
  }
  si.P() += si.N() * (d * static_cast<double>(w));
  return true;
}

bool PowerFractalShaderV2::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled() || !si.doCd() || (!applyHighColour && !applyLowColour)) return true;
  float w = 1.0f;
  if (!MaskWeight(si, w)) return false;
  if (w == 0.0f) return true;
  double t = 0.0;
  if (std::fabs(colourContrast) > nxGuardEpsilon) {
    PowerFractalShaderV2_Thread* thread = ThreadInstances(si.Thread());
    if (!thread) return true;
    nxFastExp scratch;
    const double b = 0.5 * buoyancyFromVariation;
    nxVector x = NoisePoint(si);
    double u = 0.0;
    for (int i = 0; i < noiseOctaves; ++i) {
      double v = 0.0, m = 0.0;
      OctaveValue(*thread, i, x, v, m);
      u += m * variation[i];
      // The same noise and running exponent as in Displace, but without the coastline and spike
      // limit, so those two settings leave the colour pattern alone.
      t += ((v + b) * PF_FastExp(u, scratch) - b) * colourAmplitudes[i];
      x *= V3::kLacunarity;
    }
  }
  // A noise sum of 0 lands on 0.5, the even mix of both colours.
  double s = t + colourOffset + 0.5;
  if (clampHighColour && s > 1.0) {
    s = 1.0;
  } else if (clampLowColour) {
    s = std::max(0.0, s);
  }
  const float fs = static_cast<float>(s);
  float e = 0.0f;
  nxFCol k(0, 0, 0);
  if (applyHighColour) {
    // e gathers the layer's coverage. With both colours on it is 1 for any s, even unclamped: s =
    // 1.4 weighs them 1.4 and -0.4. With one colour on, the input shows through where that
    // colour's weight is low.
    e += fs;
    k += highColour.ToRender() * fs;
  }
  if (applyLowColour) {
    e += 1.0f - fs;
    k += lowColour.ToRender() * (1.0f - fs);
  }
  e *= w;
  if (e == 0.0f) return true;
  k = k * w;
  // k already carries its weights, so it is added without multiplying by e. With only the high
  // colour on, s = 0.75 and w = 0.5, e is 0.375: 0.625 of the input's colour remains and 0.375 of
  // the high colour is added.
  si.Cutil() = si.Cutil() * (1.0f - e) + k;
  // Repeats the same blend on the BSDF, with the same e and k, so that it agrees with the utility
  // colour. It is skipped when no colour output is asked for or no BSDF exists.
  if (si.doCo() && si.RenderState()->bsdf)
    si.BlendShadingToLambert(nxFCol(1.0f - e, 1.0f - e, 1.0f - e), nxFCol(1, 1, 1), k);
  return true;
}

nxBase* PowerFractalShaderV2_create() { return CreateNode<PowerFractalShaderV2>(); }
void PowerFractalShaderV2_destroy(nxBase* node) { DestroyNode(node); }
