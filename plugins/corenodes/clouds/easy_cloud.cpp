// The easy cloud: its controls, service fractals, change rules and density callbacks.
#include "plugins/corenodes/clouds/easy_cloud.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/gui_action.h"
#include "nxlib/nodes/param_type.h"
#include "nxlib/raytrace/render_state.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace EasyCloud {

namespace {

// The factor that brings a tapered profile's peak back to 1.
constexpr double kTaperGain = 1.3725705501262766;

bool Named(const nxString& name, const char* text) { return std::strcmp(name.Str(), text) == 0; }

// Values within the guard give a huge number with the sign of x, and zero counts as positive. The
// callers here pass 1e-12 and 1e12, which are reciprocals, so the result does not jump where the
// guard takes over.
double SafeReciprocal(double x, double guard, double huge) {
  if (std::fabs(x) > guard) return 1.0 / x;
  return x < 0.0 ? -huge : huge;
}

void SetHint(nxBase& hint, const char* setting, double value) {
  hint.SetParam(setting, value, nxWhoSystem, true);
}

// The position in the list becomes the menu index and the second member the stored value, so the
// two may differ: "Cumulus" is item 0 but stores 1.
void MakeMenu(nxIntHint& hint, std::initializer_list<std::pair<const char*, int>> items) {
  hint.SetParam("do_menu", static_cast<unsigned char>(1), nxWhoSystem, true);
  int i = 0;
  for (const auto& item : items) hint.SetMenuItemTextAndValue(i++, item.first, item.second);
}

// Distance above the cloud base along the radius from the centre. It is negative below the base,
// so callers clamp it where they need a ramp.
double Height(const CloudShader& c, const nxRenderState& s) {
  return (s.P - c.centre).Length() - c.radius - c.cloudBaseAltitude;
}

// Falls linearly from 1 at the centre of the local sphere to 0 at its radius and goes on below 0
// outside.
double Localisation(const CloudShader& c, const nxRenderState& s) {
  return 1.0 - (s.P - c.localSphereCentre).Length() * c.mInvLocalRadius;
}

}  // namespace

CloudShader::CloudShader() {
  maskShader.SetNodeType(kNxNodeTypeShader);
  mHideCloudAltitude = 1;
  mHideSeed = 0;
  mHideShapeTweaks = 1;
  mHideDensityFunctions = 1;
  mDeclareScatteringColour = 0;
  mBaseAltitudeIsPrimary = 1;
  mMergeFunctionsAndTweaksTabs = 1;
  mCreateDensityFractal = 0;
  Gui(kNxGuiBeginHidden);
  Param(easycloudVersion, "easycloud_version", 0);
  Gui(kNxGuiEndHidden);
}

CloudShader::~CloudShader() {
  // The service nodes are outside the tree: nothing else frees them.
  mOverrideDensityShader = mOverrideDepthModulator = mOverrideFinalDensityModulator = nullptr;
  // These pointers borrow the fractals destroyed below, so they are cleared before the nodes go. A
  // fractal that could not be created is null and is skipped by the loop.
  mDensityShaderNode = nullptr;
  for (nxBase** node : {&mDepthFractal, &mWispsFractal, &mMicroWispsFractal}) {
    if (*node) nxDestroyObject(*node);
    *node = nullptr;
  }
}

void CloudShader::DeclareMainParams() {
  MakeMenu(mTypeHint, {{"Cumulus", 1}, {"Altocumulus Castellanus", 2}, {"Stratocumulus", 3}});
  mTypeHint.SetParam("min_value", 1, nxWhoSystem, true);
  MakeMenu(mModelHint, {{"LV 3.9.04", 0}, {"LV 3.9.07", 1}});
  SetHint(mCoverageHintEasy, "max_value", 1.6);
  Gui(kNxGuiBeginLabelGroup);
  Param(easycloudType, "easycloud_type", 1, &mTypeHint);
  SetLabel("Cloud type");
  Param(easycloudModel, "easycloud_model", 1, &mModelHint);
  SetLabel("Model");
  Param(easycloudCoverage, "easycloud_coverage", 0.5, &mCoverageHintEasy);
  SetLabel("Coverage");
  Param(easycloudVariation, "easycloud_variation", 0.5, &mVariationHint);
  SetLabel("Variation");
  Param(easycloudGrowth, "easycloud_growth", 0.5);
  SetLabel("Growth");
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSeparator);
  // The base layer's controls are declared last, which puts the easy controls ahead of them in the
  // parameter order.
  CloudLayerV3::DeclareMainParams();
}

void CloudShader::DeclareAnimationTab() {
  SetHint(mDriftSpeedHint, "max_value", 100);
  SetHint(mDriftHeadingHint, "max_value", 360);
  SetHint(mEvolutionSpeedHint, "max_value", 100);
  MakeMenu(mEvolutionMethodHint, {{"Move all textures upwards", 0},
                                  {"Move all textures downwards", 1},
                                  {"Move height texture upwards", 2},
                                  {"Move height texture downwards", 3}});
  GuiTab("Anim", "anim_tab");
  Param(enableDrift, "enable_drift", 0);
  Gui(kNxGuiNoAnimButton);
  Param(driftSpeed, "drift_speed", 50.0, &mDriftSpeedHint);
  SetLabel("Drift speed (m/s)");
  Gui(kNxGuiNoAnimButton);
  Param(driftHeading, "drift_heading", 90.0, &mDriftHeadingHint);
  SetLabel("Drift heading (degrees)");
  Gui(kNxGuiSeparator);
  Param(enableEvolution, "enable_evolution", 0);
  Gui(kNxGuiNoAnimButton);
  Param(evolutionSpeed, "easycloud_evolution_speed", 10.0, &mEvolutionSpeedHint);
  SetLabel("Evolution speed (m/s)");
  Gui(kNxGuiNoAnimButton);
  Param(evolutionMethod, "easycloud_evolution_method", 2, &mEvolutionMethodHint);
  SetLabel("Evolution method");
  Gui(kNxGuiSeparator);
  Gui(kNxGuiNoAnimButton);
  Gui(kNxGuiNoSlider);
  Param(framesPerSecond, "frames_per_second", 24.0);
  Gui(kNxGuiNoAnimButton);
  Gui(kNxGuiNoSlider);
  Param(referenceFrameNumber, "reference_frame_number", 0);
  Gui(kNxGuiHorizontalSpacer);
  Param(timeWarp, "time_warp", 0);
  SetLabel("Time warp (control frame number using Animation Panel)");
  Gui(kNxGuiNoSlider);
  Param(warpedFrameNumber, "warped_frame_number", 0.0);
  // Disables the parameter declared last, so this must stay directly after warped_frame_number.
  // OnParamChanged enables it when time warp is switched on.
  SetParamGuiEnabled(NumParams() - 1, false);
  Gui(kNxGuiEndTab);
}

void CloudShader::DeclareQualityParams() {
  CloudLayerV3::DeclareQualityParams();
  Gui(kNxGuiSeparator);
  Param(smallestScale, "smallest_scale", 0.1);
  Param(addMicroWisps, "add_micro_wisps", 0);
}

void CloudShader::DeclareBottomParams() {
  CloudLayerV3::DeclareBottomParams();
  Param(enableMask, "easycloud_enable_mask", 0);
  SetLabel("Mask by shader (BETA)");
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(maskShader, "easycloud_mask_shader", nxString());
  SetLabel("Mask shader (BETA)");
  AddGuiAction({"easycloud_enable_mask"}, {"easycloud_mask_shader"},
               kNxGuiActionBoolActivateDeactivate);
}

nxBase* CloudShader::CreateServiceNode(const nxString& className) {
  return nxCreateObject(className, this, 0);
}

// Sets up three fractals, each with a callback pair: depth uses slot 1, final wisps use slot 2,
// and micro wisps serve as the density shader. The Pre callback moves and scales the lookup for
// the fractal, and the Post callback shapes the result and undoes the Pre changes. The user's
// controls therefore reach the cloud partly as fractal settings and partly through the callbacks.
bool CloudShader::OnCreate() {
  if (!CloudLayerV3::OnCreate()) return false;
  SetParamsForMainLayer(true);
  mDensityPreCallback = __DensityShaderCallbackPre;
  mDensityPostCallback = __DensityShaderCallbackPost;
  mPreCallbacks[1] = __DepthModulatorCallbackPre;
  mPostCallbacks[1] = __DepthModulatorCallbackPost;
  mPreCallbacks[2] = __FinalDensityModulatorCallbackPre;
  mPostCallbacks[2] = __FinalDensityModulatorCallbackPost;
  const nxString fractal("cloud_fractal_shader_v3");
  mDepthFractal = CreateServiceNode(fractal);
  mWispsFractal = CreateServiceNode(fractal);
  mMicroWispsFractal = CreateServiceNode(fractal);
  const auto shaderOf = [](nxBase* node) { return dynamic_cast<nxShader*>(node); };
  // The index must match that of the callbacks above, since DepthPre and DepthPost are written for
  // this fractal and no other.
  mOverrideDepthModulator = mFunctionShaders[1] = shaderOf(mDepthFractal);
  mOverrideFinalDensityModulator = mFunctionShaders[2] = shaderOf(mWispsFractal);
  mOverrideDensityShader = mDensityShaderNode =
      addMicroWisps ? shaderOf(mMicroWispsFractal) : nullptr;
  if (mDepthFractal) {
    mDepthFractal->SetName("Depth fractal %02d");
    SetParamsForMainDepthModulator();
  }
  if (mWispsFractal) {
    mWispsFractal->SetName("Final wisps fractal %02d");
    SetParamsForMainFinalWisps();
  }
  // Declaring runs no change handler: give a new node the editor state its type and model ask for.
  SetParamGuiEnabled("easycloud_model", easycloudType != 3);
  SetParamGuiEnabled("easycloud_variation", easycloudModel > 0);
  // Growth is read in the model 1 formulas of types 2 and 3, so the control is live just for
  // those.
  SetParamGuiEnabled("easycloud_growth", easycloudModel > 0 && easycloudType > 1);
  OnParamChanged(0, this);  // the animation state
  return true;
}

bool CloudShader::OnFirstCreate() {
  CloudLayerV3::OnFirstCreate();
  SetParam("cloud_base_altitude", 3000.0, this, true);
  SetParam("cloud_depth", 1000.0, this, true);
  SetParam("edge_sharpness", 5.0, this, true);
  SetParam("cloud_density", 0.1, this, true);
  SetParam("quality", 0.5, this, true);
  SetParam("add_micro_wisps", static_cast<unsigned char>(1), this, true);
  UpdateNumSamples();
  return true;
}

bool CloudShader::OnAddToRender(nxRenderingInterface& r) {
  // Applies the forced layer settings and refreshes the derived values before the base class
  // prepares the render, but leaves quality unwritten.
  SetParamsForMainLayer(false);
  return CloudLayerV3::OnAddToRender(r);
}

// Writes quality back with its own value: the number stays the same, and the call matters for what
// setting the parameter sets off.
void CloudShader::UpdateNumSamples() { SetParam("quality", quality, nxWhoUserIndirect, true); }

// Holds four base controls at 0 and the taper on, because the easy cloud shapes its own profile. A
// value is written just when it differs, which avoids needless parameter changes. The derived
// values come last, whether or not the samples are updated.
void CloudShader::SetParamsForMainLayer(bool updateSamples) {
  for (const char* name : {"local_sphere_falloff", "local_sphere_value_at_radius", "base_wispiness",
                           "base_softness"}) {
    double v = 0.0;
    if (GetParam(name, v, this) && v != 0.0) SetParam(name, 0.0, this, true);
  }
  if (!taperTopAndBase) SetParam("taper_top_and_base", static_cast<unsigned char>(1), this, true);
  if (updateSamples) UpdateNumSamples();
  UpdateSoftRegionAndDepth();
}

void CloudShader::UpdateSoftRegionAndDepth() {
  // The soft region is the height over which the base fades in: 50 / (sqrt(sharpness) * density),
  // at most half the depth. Sharpness 5, density 0.1 and depth 1000 give 50 / 0.2236, about 224.
  // With density 0.01 the quotient is about 2236 and the cap makes it 500. Zero density takes the
  // guarded 5e13 and ends at the cap too.
  const double k = static_cast<double>(std::sqrt(static_cast<float>(edgeSharpness))) * cloudDensity;
  const double s = std::fabs(k) <= 1e-12 ? (k < 0.0 ? -5e13 : 5e13) : 50.0 / k;
  mSoftRegion = std::min(s, cloudDepth / 2.0);
  mInvSoftRegion = SafeReciprocal(mSoftRegion, 1e-12, 1e12);
  mEasyInvDepth = SafeReciprocal(cloudDepth, 1e-12, 1e12);
  const bool castellanusOrStrato = easycloudType == 2 || easycloudType == 3;
  // The exponent and its inverse are stored as a pair because CumulusBaseCurve multiplies by both.
  // Changing one without the other breaks the join of its two parts.
  mProfileExponent = castellanusOrStrato ? 1.5 : 3.0;
  mInvProfileExponent = castellanusOrStrato ? 2.0 / 3.0 : 1.0 / 3.0;
}

// The base class reacts first, then one branch is chosen by parameter name, and finally the
// animation state is rebuilt whatever the parameter was. OnCreate relies on that last part when it
// calls this with index 0.
void CloudShader::OnParamChanged(int index, nxBase* who) {
  CloudLayerV3::OnParamChanged(index, who);
  const nxString p = ParamName(index);
  const auto enable = [this](const char* name, bool on) { SetParamGuiEnabled(name, on); };
  // Just an edit by the user moves the toggle: linking a shader switches the mask on, and clearing
  // the link switches it off. Writes from other sources leave the toggle as it is.
  if ((who == nxWhoUser || who == nxWhoUserIndirect) && Named(p, "easycloud_mask_shader")) {
    const bool linked = maskShader.LinkString().Str()[0] != '\0';
    if (linked && !enableMask)
      SetParam("easycloud_enable_mask", static_cast<unsigned char>(1), nxWhoSystem, true);
    else if (!linked && enableMask)
      SetParam("easycloud_enable_mask", static_cast<unsigned char>(0), nxWhoSystem, true);
  }
  // Shared by the type and model branches. A model change passes false, so it does not touch the
  // model control itself.
  const auto typeRule = [&](bool fromType) {
    if (fromType) {
      if (easycloudType == 3) {
        // Type 3 works with model 1 alone. The model is set before the growth rule and the fractal
        // setters below, since they all read it.
        SetParam("easycloud_model", 1, this, true);
        enable("easycloud_model", false);
      } else {
        enable("easycloud_model", true);
      }
    }
    enable("easycloud_growth", easycloudModel > 0 && easycloudType > 1);
    SetParamsForMainLayer(true);
    SetParamsForMainDepthModulator();
    SetParamsForMainFinalWisps();
  };
  if (Named(p, "easycloud_model")) {
    enable("easycloud_variation", easycloudModel > 0);
    typeRule(false);
  } else if (Named(p, "easycloud_type")) {
    typeRule(true);
  } else if (Named(p, "seed")) {
    SetSeedForMainDepthModulator();
    SetSeedForMainFinalWisps();
  } else if (Named(p, "easycloud_coverage") || Named(p, "easycloud_variation")) {
    // The root is cached here because the callbacks use it for each sample. A negative coverage
    // gives 0 rather than NaN.
    mSqrtCoverage = easycloudCoverage < 0.0 ? 0.0 : std::sqrt(easycloudCoverage);
    SetCoverageAndVariationForMainDepthModulator();
    SetCoverageAndVariationForMainFinalWisps();
  } else if (Named(p, "cloud_depth")) {
    UpdateNumSamples();
    // Depth feeds the soft region, the inverse depth and, for type 0, the wisps ratio, so all of
    // them are refreshed together.
    UpdateSoftRegionAndDepth();
    SetScaleForMainDepthModulator();
    SetScaleForMainFinalWisps();
  } else if (Named(p, "smallest_scale")) {
    SetSmallestScaleForMainDepthModulator();
    SetSmallestScaleForMainFinalWisps();
  } else if (Named(p, "add_micro_wisps")) {
    // The fractal exists whether or not micro wisps are on. The toggle just attaches or detaches
    // it, so no node is created or destroyed here.
    mOverrideDensityShader = mDensityShaderNode =
        addMicroWisps ? dynamic_cast<nxShader*>(mMicroWispsFractal) : nullptr;
  } else if (Named(p, "cloud_density") || Named(p, "edge_sharpness")) {
    UpdateSoftRegionAndDepth();
  } else if (Named(p, "easycloud_enable_mask") || Named(p, "easycloud_mask_shader")) {
    nxBase* node = enableMask ? maskShader.LinkedNode(true) : nullptr;
    // The mask shader stays null when the mask is off, nothing is linked, or the linked node is
    // not a shader.
    mMaskShader = node && node->IsTrue("is_shader") ? dynamic_cast<nxShader*>(node) : nullptr;
  } else if (Named(p, "time_warp") && timeWarp) {
    int i = 0;
    if (FindParam(i, "warped_frame_number")) {
      SetParamGuiEnabled(i, true);
      // A fresh warp starts as the identity: a linear ramp from the first to the last frame.
      if (!IsParamAnimated(i)) {
        SetParamComponentInterpolationMode(i, 0, kNxAnimInterpolationLinear);
        const double first = GetStartFrame(), last = GetEndFrame();
        // Each key takes the value set just before it, so value and key calls must stay in pairs.
        // With frames 0 to 100, the keys are 0 at 0 and 100 at 100, and frame 50 reads 50.
        SetParam(i, first, this, true);
        SetParamKey(i, 0, first);
        SetParam(i, last, this, true);
        SetParamKey(i, 0, last);
        // The second key left the parameter at the last frame's value, so it is evaluated again
        // for the current frame.
        UpdateParamFromAnim(i, GetCurrentFrame());
      }
    }
  }

  // The animation state.
  mTimeScale = SafeReciprocal(framesPerSecond, 1e-12, 1e12);
  // Heading 0 drifts along +z and 90 along +x: 50 m/s at 90 degrees gives x = 50 and z close to 0.
  const double h = driftHeading * M_PI / 180.0;
  mDriftVelocity =
      enableDrift ? nxVector(driftSpeed * std::sin(h), 0.0, driftSpeed * std::cos(h)) : nxVector();
  // All three are reset first, so evolution switched off, or an unknown method, leaves no old
  // velocity behind.
  mDensityEvolutionVelocity = mDepthEvolutionVelocity = mWispsEvolutionVelocity = nxVector();
  if (enableEvolution) {
    const double s = evolutionSpeed;
    switch (evolutionMethod) {
      case 0:
      case 1: {
        // The Pre callbacks subtract velocity times time from the lookup point, so a positive y
        // makes the pattern rise.
        const nxVector v(0.0, evolutionMethod == 0 ? s : -s, 0.0);
        mDensityEvolutionVelocity = mDepthEvolutionVelocity = mWispsEvolutionVelocity = v;
        break;
      }
      case 2:
      case 3:
        mDepthEvolutionVelocity = nxVector(0.0, evolutionMethod == 2 ? s : -s, 0.0);
        break;
      default:
        break;
    }
  }
}

// --- Service-node settings
namespace {
template <class T>
void Set(nxBase* node, const char* name, const T& value, nxBase* who) {
  // A null fractal is skipped, so the setters below need no checks of their own.
  if (node) node->SetParam(name, value, who, true);
}
// Toggles are passed as unsigned char because the template forwards the type it deduces, and a
// plain 1 would go on as an int.
const unsigned char kOn = 1, kOff = 0;
}  // namespace

// The user's coverage is not sent to the fractal: coverage_adjust gets a fixed value, and the
// callbacks apply the control later. Variation becomes the dry mix, and just in model 1, which is
// why its control is disabled in model 0.
void CloudShader::SetCoverageAndVariationForMainDepthModulator() {
  Set(mDepthFractal, "coverage_adjust", 0.5, this);
  if (easycloudModel == 0) {
    Set(mDepthFractal, "damp_lead-in", kOff, this);
  } else if (easycloudModel == 1) {
    Set(mDepthFractal, "damp_lead-in", kOn, this);
    Set(mDepthFractal, "damp_lead-in_dry_mix", easycloudVariation, this);
    // Replaces the 0.5 written at the top, so this must come after it.
    if (easycloudType == 2 || easycloudType == 3) Set(mDepthFractal, "coverage_adjust", 0.0, this);
  }
}

void CloudShader::SetCoverageAndVariationForMainFinalWisps() {
  if (easycloudModel == 1) {
    Set(mWispsFractal, "damp_lead-in", kOn, this);
    Set(mWispsFractal, "damp_lead-in_dry_mix", easycloudVariation, this);
    Set(mMicroWispsFractal, "damp_lead-in", kOn, this);
    Set(mMicroWispsFractal, "damp_lead-in_dry_mix", 0.0, this);
  } else if (easycloudModel == 0) {
    Set(mWispsFractal, "damp_lead-in", kOff, this);
    Set(mMicroWispsFractal, "damp_lead-in", kOff, this);
  }
}

void CloudShader::SetScaleForMainDepthModulator() {
  if (easycloudType == 0 || easycloudType == 1 || (easycloudType == 2 && easycloudModel == 0))
    mDepthScaleRatio = 1.0;
  else if (easycloudType == 2 && easycloudModel == 1)
    mDepthScaleRatio = 2.0;
  else if (easycloudType == 3)
    mDepthScaleRatio = 8.0;
  // The fractal keeps a fixed scale, and the callbacks set the real size through
  // DEV_CloudFeatureScalar. Their factor 2.5e-5 is 1 / 40000: depth 1000 with ratio 1 gives 0.025
  // at full height, and 0.025 * 40000 is 1000 again. Changing 40000 here means changing that
  // factor in every Pre callback.
  Set(mDepthFractal, "feature_scale", 40000.0, this);
  Set(mDepthFractal, "lead-in_scale", 40000.0, this);
}

void CloudShader::SetScaleForMainFinalWisps() {
  switch (easycloudType) {
    case 0:
      // Cancels the depth in the callbacks' scalar: at depth 1000 the ratio is 40, and 40 * 1000 *
      // 2.5e-5 is 1. Wisps of type 0 thus keep their size when the depth changes.
      mWispsScaleRatio = 40000.0 * SafeReciprocal(cloudDepth, 1e-12, 1e12);
      break;
    case 1:
      mWispsScaleRatio = easycloudModel == 1 ? 2.0 : 4.0;
      break;
    case 2:
      mWispsScaleRatio = 4.0;
      break;
    case 3:
      mWispsScaleRatio = 8.0;
      break;
    default:
      break;
  }
  for (nxBase* node : {mWispsFractal, mMicroWispsFractal}) {
    Set(node, "feature_scale", 40000.0, this);
    Set(node, "lead-in_scale", 40000.0, this);
  }
}

void CloudShader::SetSeedForMainDepthModulator() {
  // The shared generator: parameter changes run on the editing thread only.
  nxGlobalRand.sgenrand(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
  // Seeding first makes the draw repeatable for a given seed. The mask keeps 0 to 255, so two
  // cloud seeds can share a depth seed while their wisps, which use the seed directly, still
  // differ.
  Set(mDepthFractal, "seed", static_cast<int>(nxGlobalRand.genrand() & 0xff), this);
}

void CloudShader::SetSeedForMainFinalWisps() {
  Set(mWispsFractal, "seed", seed, this);
  // The offset keeps the micro wisps from using the same seed as the main wisps.
  Set(mMicroWispsFractal, "seed", seed + 10, this);
}

void CloudShader::SetSmallestScaleForMainDepthModulator() {
  Set(mDepthFractal, "smallest_scale", smallestScale, this);
}

void CloudShader::SetSmallestScaleForMainFinalWisps() {
  Set(mWispsFractal, "smallest_scale", smallestScale, this);
  Set(mMicroWispsFractal, "smallest_scale", smallestScale, this);
}

void CloudShader::SetParamsForMainDepthModulator() {
  SetCoverageAndVariationForMainDepthModulator();
  SetScaleForMainDepthModulator();
  SetSeedForMainDepthModulator();
  SetSmallestScaleForMainDepthModulator();
  nxBase* d = mDepthFractal;
  // General values go in first and the branch below overrides contrast and gully smoothing, so
  // switching back to another type or model restores 0.5 and 0.01.
  Set(d, "contrast", 0.5, this);
  Set(d, "noise_flavour", 1, this);
  Set(d, "gully_smoothing", 0.01, this);
  if (easycloudModel == 1 && (easycloudType == 2 || easycloudType == 3)) {
    Set(d, "contrast", 0.65, this);
    Set(d, "roughness", 1.4, this);
    Set(d, "gully_smoothing", 0.1, this);
    Set(d, "noise_variation", 0.5, this);
    Set(d, "variation_method", -100, this);
    Set(d, "clumping_of_variation", 0.0, this);
    Set(d, "global_var_damper", 0.9, this);
  } else {
    Set(d, "roughness", 1.0, this);
    Set(d, "noise_variation", 0.0, this);
    Set(d, "variation_method", 1, this);
    Set(d, "clumping_of_variation", 0.0, this);
  }
  Set(d, "lead-in_warp_effect", 0, this);
}

void CloudShader::SetParamsForMainFinalWisps() {
  SetCoverageAndVariationForMainFinalWisps();
  SetScaleForMainFinalWisps();
  SetSeedForMainFinalWisps();
  SetSmallestScaleForMainFinalWisps();
  Set(mWispsFractal, "contrast", 2.0, this);
  Set(mWispsFractal, "roughness", easycloudModel == 0 ? 2.0 : 1.5, this);
  Set(mMicroWispsFractal, "contrast", 1.0, this);
  Set(mMicroWispsFractal, "coverage_adjust", 1.0, this);
  Set(mMicroWispsFractal, "roughness", 8.0, this);
  Set(mMicroWispsFractal, "noise_stretch_XYZ", nxVector(1.0, 0.7, 1.0), this);
  for (nxBase* node : {mWispsFractal, mMicroWispsFractal}) {
    Set(node, "noise_flavour", 0, this);
    Set(node, "noise_variation", easycloudModel == 0 ? -0.5 : -0.25, this);
    Set(node, "variation_method", 1, this);
    Set(node, "clumping_of_variation", 0.0, this);
    Set(node, "lead-in_warp_effect", 0, this);
  }
}

// --- Curves and values of the callbacks

double CloudShader::CumulusBaseCurve(double x) const {
  if (mProfileExponent == 0.0) return x;
  // Measures x against k, the height where the curve changes form: u is x / k. Depth 1000, soft
  // region 200 and exponent 3 give k = 0.6.
  const double u = x * cloudDepth * mInvSoftRegion * mInvProfileExponent;
  const double k = mProfileExponent * mSoftRegion * mEasyInvDepth;
  // From u = 1 up, k * u is simply x. Below, the exponential levels off and stays above 0, and
  // both parts meet at k with slope 1. With k = 0.6, x = 0.8 returns 0.8 and x = 0 returns 0.6 /
  // e, about 0.22.
  return u < 1.0 ? k * std::exp(u - 1.0) : k * u;
}

double CloudShader::ModulateCumulusDepthByCoverageAndLocalisation(double value, double coverage,
                                                                  double localisation) const {
  const double d = easycloudModel == 1 && (easycloudType == 2 || easycloudType == 3) ? 1.0 : 0.5;
  const float product = static_cast<float>(coverage) * static_cast<float>(localisation);
  // Full coverage at the centre leaves the value unshifted. Coverage 0.5 with localisation 1 and d
  // = 0.5 lowers it by 0.25 before the curve is applied.
  return CumulusBaseCurve(value + (static_cast<double>(product) - 1.0) * d);
}

float CloudShader::GetMaskAndPaintValue(nxRenderState& state) const {
  float m = 1.0f;
  const int slot = state.ShadingInterface().Thread();
  // A thread without a slot gets the neutral value 1.
  if (slot < 0 || slot >= NumThreads()) return m;
  const CloudLayerV2_Thread& th = *mThreads[static_cast<size_t>(slot)];
  if (enableMask) m = std::max(0.0f, nxShader::Grey(th.mask_value));
  // Paint is an offset around 1: mask 0.5 with paint 1.25 gives 0.75. The sum can fall below 0,
  // which is why WispsPost clamps it.
  if (enablePaint) m += th.paint_value - 1.0f;
  return m;
}

double CloudShader::TimeOffset(const nxRenderState& state) const {
  // Computed per call from the frame: no cache shared between the workers.
  const double f = state.frame;
  // Seconds from the reference frame, negative before it: frame 48 with reference 0 at 24 frames
  // per second is 2, so a drift of 50 m/s has moved the pattern by 100.
  return mTimeScale * ((timeWarp ? warpedFrameNumber : f) - referenceFrameNumber);
}

void CloudShader::DensityPre(nxRenderState& state) {
  state.DEV_CloudFeatureScalar = 0.5 * cloudDepth * mWispsScaleRatio * 2.5e-5;
  // DensityPost adds the same offset back, so both must use the same velocities. The other two
  // callback pairs follow this rule as well.
  state.Pt = state.Pt - (mDriftVelocity + mDensityEvolutionVelocity) * TimeOffset(state);
}

void CloudShader::DensityPost(nxFCol& c, nxRenderState& state) {
  state.DEV_CloudFeatureScalar = 1.0;
  const double t = std::min(1.0, std::max(0.0, Height(*this, state) * mInvSoftRegion));
  const float v = static_cast<float>(t * cloudDensity * edgeSharpness * cloudDepth);
  const float q = std::fabs(v) <= 1e-6f ? (v < 0.0f ? -1e6f : 1e6f) : 1.0f / v;
  // Pulls the micro wisps towards the neutral 1 as the cloud gets denser. Density 0.1, sharpness 5
  // and depth 1000 give v = 500 above the soft region, so m is 0.2 and a fractal value of 0
  // becomes 0.8. At the base v is 0 and m is 1, which keeps the full detail.
  const float m = std::min(1.0f, 100.0f * q);
  for (int k = 0; k < 3; ++k) c[k] = (c[k] - 1.0f) * m + 1.0f;
  state.Pt = state.Pt + (mDriftVelocity + mDensityEvolutionVelocity) * TimeOffset(state);
}

namespace {
// exp(0.04 / p) with p = x^sqrt(coverage), guarded, for the castellanus growth term.
double CastellanusTerm(double x, double sqrtCoverage) {
  // The term is largest near the base and settles close to 1: with a root of 0.5, x = 0.01 gives
  // exp(0.4), about 1.49, and x = 1 gives about 1.04.
  const double p = std::pow(x, sqrtCoverage);
  const double r = std::fabs(p) <= 1e-12 ? (p < 0.0 ? -4e10 : 4e10) : 0.04 / p;
  return std::exp(r);
}
double StratoTerm(double x) {
  // Acts on a thinner zone at the base: x = 0.01 gives e, x = 0.1 about 1.11 and x = 1 about 1.01.
  const double r = std::fabs(x) <= 1e-12 ? (x < 0.0 ? -1e10 : 1e10) : 0.01 / x;
  return std::exp(r);
}
}  // namespace

void CloudShader::DepthPre(nxRenderState& state) {
  const double x = Height(*this, state) * mEasyInvDepth;
  const bool cs = easycloudType == 2 || easycloudType == 3;
  if (easycloudModel == 0) {
    // Features grow with height in model 0, from 1% of full size at the base for types 2 and 3,
    // and from 10% for the others.
    const double s = cs ? 0.01 + 0.99 * x : 0.1 + 0.9 * x;
    state.DEV_CloudFeatureScalar = s * cloudDepth * mDepthScaleRatio * 2.5e-5;
  } else {
    state.DEV_CloudFeatureScalar = x * cloudDepth * mDepthScaleRatio * 2.5e-5;
    // DepthPost adds a height term to the fractal value, and the threshold is x minus that same
    // term: the value at which the sum reaches x. Type 3 at x = 0.5 with growth 0.5 has a term of
    // about 0.02 and a threshold of about 0.48. The formulas here and in DepthPost must change
    // together.
    if (easycloudType == 2)
      state.DEV_FractalUpperThreshold =
          x - (CastellanusTerm(x, mSqrtCoverage) + easycloudGrowth * easycloudCoverage - 1.5);
    else if (easycloudType == 3)
      state.DEV_FractalUpperThreshold = x - (easycloudGrowth - 1.5 + StratoTerm(x));
    if (cs && taperTopAndBase) {
      state.DEV_FractalUpperThreshold *= kTaperGain;
      // This multiplies what is already there, so it counts on the 1.0 that DepthPost restores.
      // Without that reset the gain would build up, to about 1.88 on the second call.
      state.DEV_FractalMultiplier *= kTaperGain;
    }
  }
  state.Pt = state.Pt - (mDriftVelocity + mDepthEvolutionVelocity) * TimeOffset(state);
}

void CloudShader::DepthPost(nxFCol& c, nxRenderState& state) {
  const double x = Height(*this, state) * mEasyInvDepth;
  const double L = Localisation(*this, state) * GetMaskAndPaintValue(state);
  // The fractal value already carries the gain from DepthPre, so the added term needs it too, or
  // the two would be on different scales.
  const double g = taperTopAndBase ? kTaperGain : 1.0;
  double c0 = c[0];
  // Type 0 stays in a narrow band: about 0.875 at the base, widening to 0.75 to 1 at the top for
  // fractal values from 0 to 1.
  if (easycloudType == 0)
    c0 = 0.875 + (c0 - 0.5) * 0.25 * (0.001 + 0.999 * x);
  else if (easycloudType == 2 && easycloudModel == 0)
    c0 = (c0 < 0.0 ? 0.0 : c0 * c0) * L;
  else if (easycloudType == 2)
    c0 = c0 + (CastellanusTerm(x, mSqrtCoverage) + easycloudGrowth * easycloudCoverage - 1.5) * g;
  else if (easycloudType == 3)
    c0 = c0 + (easycloudGrowth - 1.5 + StratoTerm(x)) * g;
  else if (easycloudModel == 1)
    c0 = ModulateCumulusDepthByCoverageAndLocalisation(c0, easycloudCoverage, L);
  else
    c0 = c0 * L;
  c[0] = static_cast<float>(c0);
  // Back to neutral values, so the settings made for the depth fractal do not reach the next
  // shader evaluated with this state.
  state.DEV_CloudFeatureScalar = 1.0;
  state.DEV_FractalUpperThreshold = state.DEV_FractalLowerThreshold = 0.0;
  state.DEV_FractalMultiplier = 1.0;
  state.Pt = state.Pt + (mDriftVelocity + mDepthEvolutionVelocity) * TimeOffset(state);
}

void CloudShader::WispsPre(nxRenderState& state) {
  const double h = Height(*this, state);
  const double x = h * mEasyInvDepth;
  const double s = (easycloudModel == 0 || easycloudType == 2) ? 0.1 + 0.9 * x : 0.5;
  if (easycloudModel == 1 && addMicroWisps) {
    // The boost is strongest at the base and fades across the soft region: 0.5 up to t = 0.02, 0.1
    // at t = 0.1 and 0.01 at t = 1, where it meets the constant used above.
    const double t = h * mInvSoftRegion;
    if (t <= 0.0)
      state.DEV_FractalTailBoost = 0.5;
    else if (t <= 1.0)
      state.DEV_FractalTailBoost = t <= 1e-12 ? 0.5 : std::min(0.5, 0.01 / t);
    else
      state.DEV_FractalTailBoost = 0.01;
  }
  state.DEV_CloudFeatureScalar = s * cloudDepth * mWispsScaleRatio * 2.5e-5;
  state.Pt = state.Pt - (mDriftVelocity + mWispsEvolutionVelocity) * TimeOffset(state);
}

void CloudShader::WispsPost(nxFCol& c, nxRenderState& state) {
  const double h = Height(*this, state);
  const double x = h * mEasyInvDepth;
  const bool cs = easycloudType == 2 || easycloudType == 3;
  // Outside the local sphere the localisation is negative: clamped, so the roots stay real.
  const double v = std::max(0.0, Localisation(*this, state) * GetMaskAndPaintValue(state));
  if (easycloudModel == 1) {
    const double t = std::min(1.0, std::max(0.0, h * mInvSoftRegion));
    const double B = 0.75 * mSqrtCoverage * std::sqrt(v);
    // Variation blends B with a version stretched by 1.65 around 0.5. B = 0.75 stays as it is at
    // variation 0 and becomes 0.9125 at variation 1.
    double A = ((B - 0.5) * 1.65 + 0.5) * easycloudVariation + B * (1.0 - easycloudVariation);
    // Types other than 2 and 3 thin out with height as the base curve rises.
    if (!cs) A *= 1.15 * (1.0 - CumulusBaseCurve(x));
    // Turns the amount A into an offset for the noise: A = 0 gives -1.5, which erodes the cloud, A
    // = 0.5 about 0.25, and A = 1 about 9.7, which fills it.
    const double r = (std::exp(2.5 * A) - 2.5) * A * A + (3.0 * A - 1.5) * (1.0 - A * A);
    for (int k = 0; k < 3; ++k) c[k] = static_cast<float>((c[k] + r) * t);
  } else {
    const double w = v * easycloudCoverage;
    // Same offset curve as in model 1, driven by coverage times localisation, with a steeper
    // linear part for types 2 and 3: at w = 0.5 it gives about 0.62 instead of 0.25.
    const double kk = cs ? 4.0 : 3.0;
    const double r = (std::exp(2.5 * w) - 2.5) * w * w + (kk * w - 1.5) * (1.0 - w * w);
    const float b = static_cast<float>(cs ? x : 0.1 + 0.9 * x);
    // Scales the result by the root of the height: types 2 and 3 fade to 0 at the base, the others
    // keep about 0.32 there. The clamp covers points below the base.
    const float root = std::sqrt(std::max(0.0f, b));
    for (int k = 0; k < 3; ++k) c[k] = static_cast<float>(c[k] + r) * root;
  }
  state.DEV_CloudFeatureScalar = 1.0;
  state.DEV_FractalTailBoost = 0.0;
  state.DEV_FractalUpperThreshold = state.DEV_FractalLowerThreshold = 0.0;
  state.Pt = state.Pt + (mDriftVelocity + mWispsEvolutionVelocity) * TimeOffset(state);
}

// The layer calls plain functions that take the base type. The downcast holds because
// CloudShader::OnCreate installs these callbacks on its own object.
void __DensityShaderCallbackPre(nxRenderState& s, CloudLayerV2& l) {
  static_cast<CloudShader&>(l).DensityPre(s);
}
void __DensityShaderCallbackPost(nxFCol& c, nxRenderState& s, CloudLayerV2& l) {
  static_cast<CloudShader&>(l).DensityPost(c, s);
}
void __DepthModulatorCallbackPre(nxRenderState& s, CloudLayerV2& l) {
  static_cast<CloudShader&>(l).DepthPre(s);
}
void __DepthModulatorCallbackPost(nxFCol& c, nxRenderState& s, CloudLayerV2& l) {
  static_cast<CloudShader&>(l).DepthPost(c, s);
}
void __FinalDensityModulatorCallbackPre(nxRenderState& s, CloudLayerV2& l) {
  static_cast<CloudShader&>(l).WispsPre(s);
}
void __FinalDensityModulatorCallbackPost(nxFCol& c, nxRenderState& s, CloudLayerV2& l) {
  static_cast<CloudShader&>(l).WispsPost(c, s);
}

nxBase* Create() { return CreateNode<CloudShader>(); }
void Destroy(nxBase* node) { DestroyNode(node); }

}  // namespace EasyCloud
