// The planet atmosphere's parameters, their dependencies, old names and render set-up.
#include "plugins/corenodes/planet/planet_atmosphere.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/changer.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// The divisor keeps its sign but is never taken as smaller than 1e-12 in magnitude, and zero
// counts as positive. So 3 / 0 gives 3e12 and 0 / 0 gives 0: a zero density or height yields a
// huge finite number instead of an infinity.
double SafeDiv(double a, double b) {
  if (std::fabs(b) > 1e-12) return a / b;
  return b >= 0.0 ? a / 1e-12 : a / -1e-12;
}
// Same rule in single precision with a limit of 1e-6; Differs relies on it when a computed channel
// is black.
float SafeDivF(float a, float b) {
  if (std::fabs(b) > 1e-6f) return a / b;
  return b >= 0.0f ? a / 1e-6f : a / -1e-6f;
}

// A computed colour differs from a stored one by more than a relative 1e-4 in some channel; a
// channel that is not a number never differs.
bool Differs(const nxManRgb& c, const nxManRgb& s) {
  // The difference is relative to the computed colour. Computed 0.3 against stored 0.30001 gives
  // about 3e-5 and counts as equal, while computed 0 against stored 0.2 is divided by 1e-6 and
  // differs. The tolerance keeps rounding in the links from rewriting a colour that already
  // agrees.
  const float cs[3] = {c.r, c.g, c.b}, ss[3] = {s.r, s.g, s.b};
  for (int i = 0; i < 3; ++i)
    if (std::fabs(SafeDivF(cs[i] - ss[i], cs[i])) > 1e-4f) return true;
  return false;
}

// Takes a double, so whole-number literals reach the double hints as doubles; the integer hint is
// set up directly in the constructor instead.
void SetHint(nxBase& hint, const char* setting, double value, nxBase* node) {
  hint.SetParam(setting, value, node, true);
}

}  // namespace

const nxManRgb PlanetAtmosphere::kDefaultDensityColour{0.2158f, 0.4535f, 1.0f, 32100};
// Each channel is exp(-x) of the density colour above, for example exp(-1.0) = 0.36787945 for
// blue. Change the two together, because ApplyLinks keeps this relation whenever either one is
// edited.
const nxManRgb PlanetAtmosphere::kDefaultDecayColour{0.80589646f, 0.63540035f, 0.36787945f, 1};

void PlanetAtmosphere_ResetTweaksButton::OnClick() {
  PlanetAtmosphere* a = atmosphere;
  if (!a) return;
  // The changer is not the atmosphere itself, so ApplyLinks runs for these changes and the
  // additive colour follows the restored density colour. The ozone and glow model values must
  // match OnFirstCreate, not the constructor, whose defaults for both are 0.
  nxBase* who = nxWhoUserIndirect;
  a->SetParam("ambient", nxManRgb(0.0f, 0.0f, 0.0f, 100), who, true);
  a->SetParam("fake_dark_power", 0.0, who, true);
  a->SetParam("fake_dark_sharpness", 10.0, who, true);
  a->SetParam("bluesky_density_colour", PlanetAtmosphere::kDefaultDensityColour, who, true);
  a->SetParam("redsky_decay_colour", PlanetAtmosphere::kDefaultDecayColour, who, true);
  a->SetParam("ozone_factor", 0.5, who, true);
  a->SetParam("improved_glow_model", static_cast<unsigned char>(1), who, true);
}

PlanetAtmosphere::PlanetAtmosphere()
    : blueskyDensityColour(kDefaultDensityColour), redskyDecayColour(kDefaultDecayColour) {
  // The hints must be filled in before the Param calls below hand out their addresses. They are
  // members, so they live as long as the parameters that point to them.
  SetHint(densityHint_, "min_value", 0, this);
  SetHint(densityHint_, "max_value", 100, this);
  SetHint(densityHint_, "focus_value", 0, this);
  SetHint(densityHint_, "focus_power", 3.321, this);
  SetHint(scaleHeightHint_, "min_value", 0, this);
  SetHint(scaleHeightHint_, "max_value", 20000, this);
  SetHint(altitudeHint_, "min_value", -100000, this);
  SetHint(altitudeHint_, "max_value", 100000, this);
  SetHint(ceilingFactorHint_, "min_value", 5, this);
  SetHint(ceilingFactorHint_, "max_value", 9, this);
  SetHint(glowAmountHint_, "max_value", 4, this);
  SetHint(glowAmountHint_, "focus_power", 2, this);
  SetHint(glowPowerHint_, "max_value", 1.5, this);
  samplesHint_.SetParam("do_range", static_cast<unsigned char>(1), this, true);
  samplesHint_.SetParam("min_value", 0, this, true);
  samplesHint_.SetParam("max_value", 64, this, true);
  warningHint_.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(3));
  shadowFunction.SetNodeType(kNxNodeTypeShader);
  resetButton_.atmosphere = this;
  // UpdateDerivedValues writes functions_[0] without checking the size, so the single slot has to
  // exist before the first ray.
  functions_.assign(1, nullptr);

  // Each call ties a member to its name and default. The names are used as strings by SetParam
  // here and in ApplyLinks, so renaming one means changing those calls and adding the old name to
  // SetParamFromString.
  Param(enablePrimary, "enable_primary", 1);
  Param(enableSecondary, "enable_secondary", 1);
  Gui(G(14));
  Param(centre, "centre", nxVector(0.0, -6378000.0, 0.0));
  Param(radius, "radius", 6378000.0);
  Param(seed, "seed", 0);
  Gui(G(15));

  GuiTab("Main", "basic_tab");
  Gui(G(27));
  Param(hazeDensity, "haze_density", 1.0, &densityHint_);
  Param(hazeHorizonColour, "haze_horizon_colour", nxManRgb(0.25f, 0.25f, 0.25f, 100));
  Gui(G(6));
  Param(blueskyDensity, "bluesky_density", 2.5, &densityHint_);
  Param(blueskyHorizonColour, "bluesky_horizon_colour", nxManRgb(0.2f, 0.25f, 0.3f, 100));
  Gui(G(28));
  Gui(G(0));
  Gui(G(6));
  Gui(G(27));
  Param(blueskyAdditive, "bluesky_additive", 0.75, &densityHint_);
  Gui(G(14));
  // The default agrees with the other defaults through the link in ApplyLinks: density 2.5 *
  // 0.2158 * horizon 0.2 / additive 0.75 = 0.143867 for red, and likewise 1.0 for blue.
  Param(blueskyAdditiveColour, "bluesky_additive_colour",
        nxManRgb(0.14386667f, 0.37791666f, 1.0f, 1));
  Gui(G(15));
  Param(redskyDecay, "redsky_decay", 2.5, &densityHint_);
  Gui(G(28));
  Gui(G(1));
  Gui(G(16));

  GuiTab("Height control", "height_tab");
  Gui(G(27));
  Param(hazeExpHeight, "haze_exp_height", 1200.0, &scaleHeightHint_);
  Param(blueskyExpHeight, "bluesky_exp_height", 8000.0, &scaleHeightHint_);
  Gui(G(6));
  Param(ceilingAdjust, "ceiling_adjust", 7.0, &ceilingFactorHint_);
  // The default is the larger scale height times ceiling_adjust, 8000 * 7 = 56000, which is the
  // relation ApplyLinks maintains.
  Param(ceiling, "ceiling", 56000.0, &altitudeHint_);
  Param(floorAltitude, "floor", -16000.0, &altitudeHint_);
  Gui(G(28));
  Gui(G(16));

  GuiTab("Lighting", "lighting_tab");
  Gui(G(27));
  Param(hazeGlowAmount, "haze_glow_amount", 1.5, &glowAmountHint_);
  // NumParams() - 1 is the parameter declared last, so this call has to stay directly after the
  // Param it names.
  SetParamDisplayName(NumParams() - 1, "Haze sun glow amount");
  Param(hazeGlowPower, "haze_glow_power", 1.0, &glowPowerHint_);
  SetParamDisplayName(NumParams() - 1, "Haze sun glow power");
  Gui(G(6));
  Param(blueskyGlowAmount, "bluesky_glow_amount", 0.0, &glowAmountHint_);
  Param(blueskyGlowPower, "bluesky_glow_power", 0.75, &glowPowerHint_);
  Param(rayleighPhaseFunction, "rayleigh_phase_function", 0);
  SetParamDisplayName(NumParams() - 1, "Rayleigh phase function for bluesky component");
  Gui(G(6));
  Param(enviroLight, "enviro_light", 0.5);
  Param(enviroLightTint, "enviro_light_tint", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Param(anisotropicEnviroLight, "anisotropic_enviro_light", 1);
  Gui(G(5));
  Param(betterCacheRadius, "better_cache_radius", 1);
  Gui(G(28));
  Gui(G(16));

  GuiTab("Functions", "functions_tab");
  Gui(G(27));
  Param(shadowFunction, "shadow_function", nxString());
  Gui(G(28));
  Gui(G(16));

  GuiTab("Tweaks", "tweak_tab");
  Gui(G(27));
  Param(ambient, "ambient", nxManRgb(0.0f, 0.0f, 0.0f, 100));
  Param(fakeDarkPower, "fake_dark_power", 0.0);
  Param(fakeDarkSharpness, "fake_dark_sharpness", 10.0);
  Gui(G(6));
  Param(blueskyDensityColour, "bluesky_density_colour", kDefaultDensityColour);
  Param(redskyDecayColour, "redsky_decay_colour", kDefaultDecayColour);
  Param(ozoneFactor, "ozone_factor", 0.0);
  Gui(G(28));
  Gui(G(6));
  Param(improvedGlowModel, "improved_glow_model", 0);
  Gui(G(12));
  Gui(G(4));
  PushButton(resetButton_, "reset_tweaks_button");
  Gui(G(8));
  Gui(G(16));

  GuiTab("Quality", "quality_tab");
  Gui(G(27));
  Param(numberOfSamples, "number_of_samples", 16, &samplesHint_);
  Param(adjustToDistance, "adjust_to_distance", 1);
  Gui(G(28));
  Gui(G(6));
  Param(enableRayTracedShadows, "enable_ray_traced_shadows", 0);
  SetParamDisplayName(NumParams() - 1, "Receive shadows from surfaces");
  Param(rayTracedShadowsWarning0, "ray_traced_shadows_warning_0",
        nxString("Enable shadows from surfaces only if you need terrain or other surfaces to"),
        &warningHint_);
  Param(rayTracedShadowsWarning1, "ray_traced_shadows_warning_1",
        nxString("cast visible shadows into the atmosphere, or to hide lightsource glows behind"),
        &warningHint_);
  Param(rayTracedShadowsWarning2, "ray_traced_shadows_warning_2",
        nxString("surfaces (e.g. to hide the sun behind a mountain). May be slow to calculate."),
        &warningHint_);
  Gui(G(16));

  DeclareTrue("is_atmosphere_related");
  // The two conditionally saved parameters start at values that are not saved.
  SetParamShouldBeSaved("ozone_factor", false);
  SetParamShouldBeSaved("rayleigh_phase_function", false);
  dirty_.store(true);
}

PlanetAtmosphere::~PlanetAtmosphere() = default;

bool PlanetAtmosphere::OnFirstCreate() {
  // These values override the constructor defaults for a newly made node. Passing this as the
  // changer skips ApplyLinks, but OnParamChanged still marks the ozone factor and phase function
  // as saved, since both are now non-zero.
  SetParam("rayleigh_phase_function", static_cast<unsigned char>(1), this, true);
  SetParam("enviro_light", 1.0, this, true);
  SetParam("ozone_factor", 0.5, this, true);
  SetParam("improved_glow_model", static_cast<unsigned char>(1), this, true);
  return true;
}

// Inverse of the additive colour link: horizon = (additive / density) * (additive colour / density
// colour), per channel. With the defaults, 0.75 / 2.5 = 0.3 and 0.143867 / 0.2158 = 0.6667, giving
// the red horizon 0.2.
nxManRgb PlanetAtmosphere::HorizonFromAdditive() const {
  const float k = static_cast<float>(SafeDiv(blueskyAdditive, blueskyDensity));
  return nxManRgb(SafeDivF(blueskyAdditiveColour.r, blueskyDensityColour.r) * k,
                  SafeDivF(blueskyAdditiveColour.g, blueskyDensityColour.g) * k,
                  SafeDivF(blueskyAdditiveColour.b, blueskyDensityColour.b) * k, 0);
}

void PlanetAtmosphere::OnParamChanged(int index, nxBase* changer) {
  dirty_.store(true, std::memory_order_release);
  // Parameters are recognised by the address of their member, not by index, so adding or
  // reordering declarations leaves these tests intact.
  const void* changed = ParamPtr(index);
  if (changed == &ozoneFactor) SetParamShouldBeSaved(index, ozoneFactor != 0.0);
  if (changed == &hazeGlowAmount) SetParamGuiEnabled("haze_glow_power", hazeGlowAmount != 0.0);
  // The phase function replaces the blue sky glow entirely when the ray is set up, so amount and
  // power are greyed out while it is on.
  if (changed == &blueskyGlowAmount || changed == &rayleighPhaseFunction)
    SetParamGuiEnabled("bluesky_glow_power", !rayleighPhaseFunction && blueskyGlowAmount != 0.0);
  if (changed == &rayleighPhaseFunction) {
    SetParamShouldBeSaved(index, rayleighPhaseFunction != 0);
    SetParamGuiEnabled("bluesky_glow_amount", !rayleighPhaseFunction);
  }
  // ApplyLinks passes this as the changer for nearly all its own updates, so they stop here
  // instead of setting each other off in a circle. A branch must therefore update all its
  // dependents itself.
  if (changer != this) ApplyLinks(changed, changer);
  nxShader::OnParamChanged(index, changer);
}

void PlanetAtmosphere::ApplyLinks(const void* changed, nxBase* changer) {
  const double larger = std::max(hazeExpHeight, blueskyExpHeight);
  if (changed == &ceilingAdjust || changed == &hazeExpHeight || changed == &blueskyExpHeight)
    SetParam("ceiling", larger * ceilingAdjust, this, true);
  // The reverse of the link above: a ceiling of 64000 over a scale height of 8000 gives a factor
  // of 8. A ceiling of zero or below leaves the factor alone, and so does a relative change of at
  // most 1e-4.
  if (changed == &ceiling && ceiling > 1e-12) {
    const double r = SafeDiv(ceiling, larger);
    if (std::fabs(SafeDiv(r - ceilingAdjust, r)) > 1e-4) SetParam("ceiling_adjust", r, this, true);
  }
  // The height links above also run for system changes; the density and colour links below do not,
  // so values set that way stay as given.
  if (changer == nxWhoSystem) return;

  if (changed == &blueskyDensity && std::fabs(redskyDecay) > 1e-12) {
    // The ratio must be taken before redsky_decay is overwritten. Raising the density from 2.5 to
    // 5 with additive 0.75 keeps the ratio 0.3, so the decay becomes 5 and the additive 1.5. The
    // horizon branch further down then finds the same additive colour and changes nothing more.
    const double k = blueskyAdditive / redskyDecay;
    SetParam("redsky_decay", blueskyDensity, this, true);
    SetParam("bluesky_additive", k * redskyDecay, this, true);
  }
  if (changed == &blueskyDensityColour) {
    // Keeps decay = exp(-density) per channel; a density channel of 1 gives 0.3679.
    const nxManRgb& d = blueskyDensityColour;
    SetParam("redsky_decay_colour", nxManRgb(std::exp(-d.r), std::exp(-d.g), std::exp(-d.b), 0),
             this, true);
  }
  if (changed == &redskyDecay) {
    // Written straight to the member, so no second change is announced. It keeps the density,
    // which copies this value below, from reaching zero while there is additive light to divide by
    // it.
    if (redskyDecay < 0.001 && blueskyAdditive != 0.0) redskyDecay = 0.001;
    if (redskyDecay != blueskyDensity) {
      // Here the additive light stays and the horizon moves, the opposite of a density edit: going
      // from 2.5 to 5 halves the default red horizon from 0.2 to 0.1.
      SetParam("bluesky_density", redskyDecay, this, true);
      const nxManRgb h = HorizonFromAdditive();
      if (Differs(h, blueskyHorizonColour)) SetParam("bluesky_horizon_colour", h, this, true);
    }
  }
  if (changed == &redskyDecayColour) {
    const nxManRgb& c = redskyDecayColour;
    const nxManRgb d(-std::log(c.r), -std::log(c.g), -std::log(c.b), 0);
    if (Differs(d, blueskyDensityColour)) {
      // Set as this node, so the density colour's own branch does not run and the decay colour
      // just entered is not rewritten from its logarithm.
      SetParam("bluesky_density_colour", d, this, true);
      // Sets the horizon colour to itself on the caller's behalf, so that its own link runs.
      const nxManRgb same = blueskyHorizonColour;
      SetParam("bluesky_horizon_colour", same, changer, true);
    }
  }
  if (changed == &blueskyHorizonColour || changed == &blueskyDensity ||
      changed == &blueskyDensityColour) {
    const nxManRgb& d = blueskyDensityColour;
    const nxManRgb& h = blueskyHorizonColour;
    // The division by bluesky_additive is left unguarded: with 0 the colour is not a number
    // and never counts as different.
    nxManRgb a(static_cast<float>(blueskyDensity * d.r * h.r / blueskyAdditive),
               static_cast<float>(blueskyDensity * d.g * h.g / blueskyAdditive),
               static_cast<float>(blueskyDensity * d.b * h.b / blueskyAdditive), 0);
    if (Differs(a, blueskyAdditiveColour)) {
      // The largest channel is scaled to 1 and its size moves into bluesky_additive, leaving their
      // product unchanged. Doubling the default horizon to 0.4, 0.5, 0.6 gives 0.288, 0.756, 2.0;
      // m is 2, so the colour returns to 0.144, 0.378, 1.0 and the additive goes from 0.75 to 1.5.
      // A black result skips the division.
      const float m = std::max(a.r, std::max(a.g, a.b));
      if (m != 0.0f) {
        a.r /= m;
        a.g /= m;
        a.b /= m;
        blueskyAdditive *= m;
      }
      SetParam("bluesky_additive_colour", a, this, true);
      SetParam("bluesky_additive", blueskyAdditive, this, true);
    }
  }
  if (changed == &blueskyAdditive || changed == &blueskyAdditiveColour) {
    if (redskyDecay < 0.001 && blueskyAdditive != 0.0) redskyDecay = 0.001;
    // The way back from the branch above: doubling the additive from 0.75 to 1.5 doubles the
    // horizon colour.
    const nxManRgb h = HorizonFromAdditive();
    if (Differs(h, blueskyHorizonColour)) SetParam("bluesky_horizon_colour", h, this, true);
  }
}

bool PlanetAtmosphere::SetParamFromString(const char* name, const nxString& value,
                                          nxBase* changer) {
  // A null name goes straight to the base class, before a string is built from it.
  if (!name) return nxBase::SetParamFromString(name, value, changer);
  const nxString n(name);
  // Retired settings are accepted and dropped only at the values listed here; with another value
  // they fall through to the base class as ordinary names.
  if (value == nxString("1") && n == nxString("sample_jitter")) return true;
  if (value == nxString("0") &&
      (n == nxString("pre-apply_atmosphere") || n == nxString("post-apply_atmosphere")))
    return true;
  if (value.Length() == 0 &&
      (n == nxString("pre-apply_atmosphere_name") || n == nxString("post-apply_atmosphere_name")))
    return true;
  static const char* const kRenamed[][2] = {{"haze_horizon_color", "haze_horizon_colour"},
                                            {"bluesky_horizon_color", "bluesky_horizon_colour"},
                                            {"bluesky_density_color", "bluesky_density_colour"},
                                            {"center", "centre"}};
  // The new name goes through this function again. No new name appears in the left column, so the
  // recursion ends after one step.
  for (const auto& r : kRenamed)
    if (n == nxString(r[0])) return SetParamFromString(r[1], value, changer);
  if (n == nxString("exp_height")) {
    // One old height sets both scale heights. If the first fails, the second is left untouched and
    // the failure is reported.
    if (!SetParamFromString("haze_exp_height", value, changer)) return false;
    return SetParamFromString("bluesky_exp_height", value, changer);
  }
  return nxBase::SetParamFromString(name, value, changer);
}

bool PlanetAtmosphere::OnAddToRender(nxRenderingInterface& ri) {
  if (ri.RenderContext() == 2) {
    // The old cache is dropped even when the atmosphere is disabled, so no lighting from an
    // earlier set-up remains.
    voxelCache_.Cleanup();
    if (IsEnabled()) {
      // Half the side of a cube around the centre, 6378000 + 56000 = 6434000 with the defaults.
      // The absolute values keep the box from turning inside out, and the projector has to be
      // initialised before the buffer that is given its address.
      const double h = std::fabs(radius) + std::fabs(ceiling);
      projector_.Init(nxBoundingBox(centre - nxVector(h, h, h), centre + nxVector(h, h, h)));
      voxelCache_.InitVoxelBuffer(&projector_, 20, 20, 20, 10000,
                                  Name() + nxString(".indirectLightingVoxelCache"));
    }
  }
  return true;
}

void* PlanetAtmosphere::FreeIntegrationData(nxAtomicIntegrator&, void* data) {
  // Frees the record that TraceAtmos allocated. The cast is needed for the vectors inside to be
  // destroyed, deleting null does nothing, and the null result replaces the caller's pointer.
  delete static_cast<AtmosState*>(data);
  return nullptr;
}

nxBase* PlanetAtmosphere_create() { return CreateNode<PlanetAtmosphere>(); }
void PlanetAtmosphere_destroy(nxBase* node) { DestroyNode(node); }
