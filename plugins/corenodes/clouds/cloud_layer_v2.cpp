// The cloud layer node: construction, its parameter list, first creation, old names, change
// rules, shared render values and its preview handle.
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "lvlib/builtinnodes/scene_maker.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_box_projector.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_planet_limb_projector.h"
#include "nxlib/voxel/voxel_projector_transformed_box.h"
#include "nxlib/voxel/voxel_scatter_model_c.h"
#include "nxlib/voxel/voxel_server.h"
#include "plugins/corenodes/clouds/cloud_layer_v2_voxel_server.h"
#include "plugins/corenodes/planet/glow.h"
#include "plugins/corenodes/planet/sky_paint_base.h"
#include "plugins/corenodes/planet/sky_paint_solve.h"
#include "plugins/corenodes/registration/node_factory.h"

// The position in this table is the slot number used by functionLinks and mFunctionShaders, and
// SetupShared writes its overrides to slots 1 and 2 by number. Reordering the names would attach a
// link to the wrong role.
const char* const kCloudFunctionLinkNames[CloudLayerV2::kNumFunctionSlots] = {
    "altitude_offset_function", "depth_modulator",        "final_density_modulator",
    "shadow_function",          "direct_light_modulator", "enviro_light_modulator",
    "ambient_light_modulator"};

namespace {

// One flag for every cloud layer of the process: parameter edits all come from the main thread.
bool gUpdateGuard = false;

// Held in a function-local static, so the sink is constructed on first use and does not depend on
// the order in which globals are initialised.
CloudLayerV2::LineSink& LineSinkSlot() {
  static CloudLayerV2::LineSink sink;
  return sink;
}

// The preview's GL lines, looked up in the running process; nothing where no GL is loaded.
void GlLines(const std::vector<nxVector>& vertices) {
  using Begin = void (*)(unsigned int);
  using End = void (*)();
  using Vertex = void (*)(double, double, double);
  static Begin begin = nullptr;
  static End end = nullptr;
  static Vertex vertex = nullptr;
  static std::once_flag once;
  // The three entry points are looked up once per process and the result is kept, including a
  // failed lookup. If GL is loaded after the first preview draw, the pointers stay null and no
  // lines appear.
  std::call_once(once, [] {
    begin = reinterpret_cast<Begin>(dlsym(RTLD_DEFAULT, "glBegin"));
    end = reinterpret_cast<End>(dlsym(RTLD_DEFAULT, "glEnd"));
    vertex = reinterpret_cast<Vertex>(dlsym(RTLD_DEFAULT, "glVertex3d"));
  });
  if (!begin || !end || !vertex) return;
  // In this mode each pair of vertices is one separate segment, so the caller has to supply an
  // even count and gets dashes, not a joined outline.
  constexpr unsigned int kLines = 0x0001;
  begin(kLines);
  for (const nxVector& v : vertices) vertex(v.x, v.y, v.z);
  end();
}

void SetHint(nxBase& hint, const char* setting, double value) {
  hint.SetParam(setting, value, nxWhoSystem, true);
}

bool Named(const nxString& name, const char* text) { return std::strcmp(name.Str(), text) == 0; }

// |a - b| beyond a relative tolerance of b.
bool Differs(double current, double wanted) {
  // The tolerance scales with the current value: at 1750 a gap up to 1.75e-9 counts as equal. At a
  // current value of 0 the tolerance is 0, so a wanted 0 is equal and anything else differs. This
  // test ends the exchange between the two altitudes in OnParamChanged.
  return std::fabs(current - wanted) > 1e-12 * std::fabs(current);
}

// Normalises v without dividing by a tiny length. Callers pass huge as the reciprocal of guard, so
// the scale is continuous at the threshold; a shorter vector comes back shorter than unit length,
// and a zero vector stays zero.
nxVector ScaledNormal(const nxVector& v, double guard, double huge) {
  const double length = v.Length();
  return v * (length > guard ? 1.0 / length : huge);
}

}  // namespace

// Makes the helper objects and sets the node types of two links. The parameters do not exist yet:
// OnCreate declares them.
CloudLayerV2::CloudLayerV2()
    : mShadowMap(std::make_unique<nxFloatMap>()),
      mDensityVoxelCache(std::make_unique<nxVoxelCache<nxF4Col>>()),
      mExportVoxelInfo(std::make_unique<nxVoxelBuffer>()),
      mBoxProjector(std::make_unique<nxVoxelBoxProjector>()),
      mPreviewIndirectCache(std::make_unique<nxVoxelCache<nxFCol>>()),
      mLimbProjector(std::make_unique<nxVoxelPlanetLimbProjector>()),
      mDirectLightingCache(std::make_unique<nxVoxelCache<nxFCol>>()),
      mIndirectLightingCache(std::make_unique<nxAnisoVoxelCache<nxFCol>>()),
      mScatterModel(std::make_unique<nxVoxelScatterModelC>()) {
  exportBounds.SetNodeType(kNxNodeTypeObject);
  paint.SetNodeType(kNxNodeTypeSkyPaint);
}

// The members are released by hand because the order matters: the atmosphere list and the voxel
// server both depend on parts of the layer that are dropped further down.
CloudLayerV2::~CloudLayerV2() {
  // The probes' own atmosphere list frees its ray records through this layer: drop it while the
  // layer still is one, not later in the shader base.
  DropAtmosList();
  // The export workers end their sampling on their thread records: before those go.
  mVoxelServer.reset();
  mThreads.clear();
  mExportProjector.reset();
  mScatterModel.reset();
  mIndirectLightingCache.reset();
  mDirectLightingCache.reset();
  mPreviewIndirectCache.reset();
  mDensityVoxelCache.reset();
  mLimbProjector.reset();
  mBoxProjector.reset();
  mExportVoxelInfo.reset();
  mShadowMap.reset();
  mFunctionShaders.clear();
  mPreCallbacks.clear();
  mPostCallbacks.clear();
  // The solver is not a child of the layer.
  if (mPaintSolver) nxDestroyObject(mPaintSolver);
  // mActivePaintSolver is a copy of the same address, taken when "paint" changes, so both pointers
  // are cleared together.
  mPaintSolver = nullptr;
  mActivePaintSolver = nullptr;
}

// This and the next two helpers act on the parameter declared last, so each call has to come
// before another Param or PushButton. What is recorded here is the parameter's index, which
// OnParamChanged compares with the index of the changed one.
void CloudLayerV2::MarkLightingOnly() { mLightingOnlyParams.push_back(NumParams() - 1); }
void CloudLayerV2::SetLabel(const char* text) { SetParamDisplayName(NumParams() - 1, text); }
void CloudLayerV2::NotSaved() { SetParamShouldBeSaved(NumParams() - 1, false); }

// Declares the whole interface in display order. The hints are filled first because the Param
// calls take their addresses, and the mHide and similar layout flags must already have their final
// values, since they are read during declaration.
bool CloudLayerV2::OnCreate() {
  SetHint(mAltitudeHint, "min_value", 0);
  SetHint(mAltitudeHint, "max_value", 30000);
  SetHint(mAltitudeHint, "focus_value", 0);
  SetHint(mAltitudeHint, "focus_power", 3.321);
  SetHint(mDepthHint, "min_value", 0);
  SetHint(mDepthHint, "max_value", 30000);
  SetHint(mDepthHint, "focus_value", 0);
  SetHint(mDepthHint, "focus_power", 3.321);
  SetHint(mLocalRadiusHint, "min_value", 0);
  SetHint(mLocalRadiusHint, "max_value", 100000);
  SetHint(mLocalRadiusHint, "focus_value", 0);
  SetHint(mLocalRadiusHint, "focus_power", 3.321);
  SetHint(mValueAtRadiusHint, "min_value", -1);
  SetHint(mValueAtRadiusHint, "max_value", 0);
  SetHint(mEdgeHint, "min_value", 0);
  SetHint(mEdgeHint, "max_value", 100);
  SetHint(mEdgeHint, "focus_value", 0);
  SetHint(mEdgeHint, "focus_power", 3.321);
  SetHint(mDensityHint, "min_value", 0);
  SetHint(mDensityHint, "max_value", 1);
  SetHint(mDensityHint, "focus_value", 0);
  SetHint(mDensityHint, "focus_power", 2);
  SetHint(mCoverageHint, "min_value", -2);
  SetHint(mCoverageHint, "max_value", 2);
  SetHint(mPropagationHint, "max_value", 4);
  SetHint(mInternalScatteringHint, "min_value", 0);
  SetHint(mInternalScatteringHint, "max_value", 4);
  SetHint(mGlowAmountHint, "max_value", 4);
  SetHint(mGlowAmountHint, "focus_power", 2);
  SetHint(mGlowPowerHint, "max_value", 1.5);
  mRenderingMethodHint.SetParam("do_menu", static_cast<unsigned char>(1), nxWhoSystem, true);
  // The third argument is the value stored in rendering_method, whose declared default of 1
  // selects the volumetric entry.
  mRenderingMethodHint.SetMenuItemTextAndValue(0, "2D", 0);
  mRenderingMethodHint.SetMenuItemTextAndValue(1, "3D (volumetric)", 1);
  SetHint(mStepHint, "min_value", 0);
  SetHint(mStepHint, "max_value", 20);
  SetHint(mVoxelCountHint, "min_value", 0);
  SetHint(mVoxelCountHint, "max_value", 32);
  mTextHint1.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(3));
  mTextHint2.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(3));

  // A hidden seed is declared as 0, so such layers all start from the same value. A visible one
  // starts from a fresh random number and gets a button. The seed's place differs between the two
  // cases, so parameter indices are not the same in every variant of the layer.
  if (mHideSeed) {
    Gui(kNxGuiBeginHidden);
    Param(seed, "seed", 0);
    Gui(kNxGuiEndHidden);
  }
  Param(enablePrimary, "enable_primary", 1);
  MarkLightingOnly();
  if (!mHideSeed) {
    Gui(kNxGuiSameRowShared);
    Gui(kNxGuiBeginLabelGroup);
    Param(seed, "seed", nxRandomSeedGuiPushButton::RandomInt());
    Gui(kNxGuiEndLabelGroup);
  }
  Param(enableSecondary, "enable_secondary", 1);
  if (!mHideSeed) {
    Gui(kNxGuiSameRowShared);
    PushButton(mRandomiseButton, "randomise_button");
    SetLabel("Random Seed");
  }
  Param(moveTexturesWithCloud, "move_textures_with_cloud", 0);
  Gui(kNxGuiBeginHidden);
  // The planet centre lies exactly one radius below the world origin, so the origin is on the
  // surface, at altitude 0.
  Param(centre, "centre", nxVector(0.0, -6378000.0, 0.0));
  Param(radius, "radius", 6378000.0);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiSeparator);

  GuiTab("Main", "basic_tab");
  DeclareMainParams();
  Gui(kNxGuiEndTab);
  GuiTab("Colour", "colour_tab");
  DeclareColourParams();
  Gui(kNxGuiEndTab);
  GuiTab("Lighting", "lighting_tab");
  DeclareLightingParams();
  Gui(kNxGuiEndTab);
  DeclareFunctionsAndTweaksTabs();
  DeclareAnimationTab();
  GuiTab("Quality", "quality_tab");
  DeclareQualityParams();
  Gui(kNxGuiEndTab);
  GuiTab("Optimisation", "optimisation_tab");
  DeclareOptimisationParams();
  Gui(kNxGuiEndTab);
  DeclareBottomParams();

  DeclareTrue("is_atmosphere_related");
  DeclareTrue("has_voxel_server");

  mDensityShaderNode = nullptr;
  // The three vectors are sized here so that a slot number is a valid index into each of them.
  // SetupShared fills the shader slots from the links.
  mFunctionShaders.assign(kNumFunctionSlots, nullptr);
  mPreCallbacks.assign(kNumFunctionSlots, nullptr);
  mPostCallbacks.assign(kNumFunctionSlots, nullptr);
  mOverrideDensityShader = nullptr;
  mOverrideDepthModulator = nullptr;
  mOverrideFinalDensityModulator = nullptr;

  mThreads.clear();
  // One record for each thread the renderer may use. SetupShared later resets every one of them,
  // so the records must exist before values are shared out.
  for (int i = 0; i < nxMaxThreads(); ++i)
    mThreads.push_back(std::make_unique<CloudLayerV2_Thread>());
  return true;
}

// mBaseAltitudeIsPrimary decides which altitude the user edits. The other follows from it and the
// depth, and the declared defaults already agree: 1500 + 500 / 2 = 1750.
void CloudLayerV2::DeclareMainParams() {
  // The altitude that follows the other is shown disabled and never saved.
  const auto derived = [this] {
    NotSaved();
    SetParamGuiEnabled(NumParams() - 1, false);
  };
  Gui(kNxGuiBeginLabelGroup);
  if (mHideCloudAltitude) Gui(kNxGuiBeginHidden);
  if (mBaseAltitudeIsPrimary) Gui(kNxGuiNoSlider);
  Param(cloudAltitude, "cloud_altitude", 1750.0, &mAltitudeHint);
  if (mBaseAltitudeIsPrimary) derived();
  if (mHideCloudAltitude) Gui(kNxGuiEndHidden);
  if (!mBaseAltitudeIsPrimary) Gui(kNxGuiNoSlider);
  Param(cloudBaseAltitude, "cloud_base_altitude", 1500.0, &mAltitudeHint);
  if (!mBaseAltitudeIsPrimary) derived();
  Param(cloudDepth, "cloud_depth", 500.0, &mDepthHint);
  Gui(kNxGuiEndLabelGroup);
  Param(localSphere, "local_sphere", 0);
  SetLabel("Localise");
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(localSphereCentre, "local_sphere_centre", nxVector(0, 0, 0));
  SetLabel("Centre");
  Param(localSphereRadius, "local_sphere_radius", 10000.0, &mLocalRadiusHint);
  SetLabel("Radius");
  if (mHideShapeTweaks) Gui(kNxGuiBeginHidden);
  Param(localSphereFalloff, "local_sphere_falloff", 1.0);
  SetLabel("Falloff (0..1)");
  Param(localSphereValueAtRadius, "local_sphere_value_at_radius", -0.5, &mValueAtRadiusHint);
  SetLabel("Value at radius (-1..0)");
  if (mHideShapeTweaks) Gui(kNxGuiEndHidden);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiSeparator);
  Gui(kNxGuiBeginLabelGroup);
  if (mHideDensityFunctions) Gui(kNxGuiBeginHidden);
  // The link itself is flagged as well as its row, and the flag is set before the parameter is
  // declared.
  if (mHideDensityFunctions) densityShader.SetIsHidden();
  Param(densityShader, "density_shader", nxString());
  if (mHideDensityFunctions) Gui(kNxGuiEndHidden);
  Param(edgeSharpness, "edge_sharpness", 1.0, &mEdgeHint);
  Param(cloudDensity, "cloud_density", 0.01, &mDensityHint);
  // Density counts as lighting only, so changing it dirties the lighting caches but leaves the
  // shadow map and the voxel buffer as they are.
  MarkLightingOnly();
  if (mHideShapeTweaks) Gui(kNxGuiBeginHidden);
  Param(coverageAdjust, "coverage_adjust", 0.0, &mCoverageHint);
  if (mHideShapeTweaks) Gui(kNxGuiEndHidden);
  Gui(kNxGuiEndLabelGroup);
}

void CloudLayerV2::DeclareColourParams() {
  const nxManRgb grey(0.25f, 0.25f, 0.25f, kNxColourTagShaderParam);
  Gui(kNxGuiBeginLabelGroup);
  Param(cloudColour, "cloud_colour", grey);
  MarkLightingOnly();
  // The text is worked out from cloudColour, so it has to be declared after it. It is not saved
  // because UpdateColourInfo can rebuild it from the colour.
  Param(colourInfo0, "colour_info_0", ColourInfoString(), &mTextHint1);
  NotSaved();
  MarkLightingOnly();
  if (mDeclareScatteringColour) {
    Gui(kNxGuiSeparator);
    Param(scatteringColour, "scattering_colour", grey);
    MarkLightingOnly();
  } else {
    // Without the parameter the member still needs a value, because SetupShared converts it for
    // rendering unless the V3 lighting model is on.
    scatteringColour = grey;
  }
  Gui(kNxGuiEndLabelGroup);
}

void CloudLayerV2::DeclareLightingParams() {
  Gui(kNxGuiBeginLabelGroup);
  Param(sunGlowAmount, "sun_glow_amount", 1.0, &mGlowAmountHint);
  MarkLightingOnly();
  Param(sunGlowPower, "sun_glow_power", 1.0, &mGlowPowerHint);
  MarkLightingOnly();
  Gui(kNxGuiSeparator);
  Param(lightPropagation, "light_propagation", 2.0, &mPropagationHint);
  MarkLightingOnly();
  Param(lightPropagationMix, "light_propagation_mix", 0.125);
  MarkLightingOnly();
  Param(fakeInternalScattering, "fake_internal_scattering", 2.0, &mInternalScatteringHint);
  MarkLightingOnly();
  Param(viewFromSpaceShadingModel, "view_from_space_shading_model", 0);
  SetLabel("\"View from space\" shading model");
  Gui(kNxGuiSeparator);
  Param(enviroLight, "enviro_light", 1.0);
  MarkLightingOnly();
  Param(enviroLightTint, "enviro_light_tint", nxManRgb(1.0f, 1.0f, 1.0f, kNxColourTagShaderParam));
  MarkLightingOnly();
  Param(darkerUnresolvedScattering, "darker_unresolved_scattering", 0);
  MarkLightingOnly();
  Param(anisotropicEnviroLight, "anisotropic_enviro_light", 1);
  MarkLightingOnly();
  Gui(kNxGuiEndLabelGroup);
}

// Functions come before tweaks in both layouts, so merging the tabs does not change the order in
// which the parameters are declared.
void CloudLayerV2::DeclareFunctionsAndTweaksTabs() {
  if (mMergeFunctionsAndTweaksTabs) {
    GuiTab("Tweaks", "tweaks_tab");
    DeclareFunctionsParams();
    Gui(kNxGuiSeparator);
    DeclareTweaksParams();
    Gui(kNxGuiEndTab);
  } else {
    GuiTab("Functions", "functions_tab");
    DeclareFunctionsParams();
    Gui(kNxGuiEndTab);
    GuiTab("Tweaks", "tweak_tab");
    DeclareTweaksParams();
    Gui(kNxGuiEndTab);
  }
}

// Slots 0 to 2 shape the cloud and are left unmarked, so a change to one of them dirties the
// shadow map and the voxel buffer too. Slots 3 to 6 are marked as lighting only.
void CloudLayerV2::DeclareFunctionsParams() {
  const auto link = [this](int slot) {
    Param(functionLinks[slot], kCloudFunctionLinkNames[slot], nxString());
  };
  Gui(kNxGuiBeginLabelGroup);
  if (mHideDensityFunctions) {
    Gui(kNxGuiBeginHidden);
    for (int slot = 0; slot < 3; ++slot) functionLinks[slot].SetIsHidden();
  }
  link(0);
  Param(altitudeOffsetMultiplier, "altitude_offset_multiplier", 1.0);
  SetLabel("Function multiplier");
  Gui(kNxGuiSeparator);
  link(1);
  Param(depthModulatorCentre, "depth_modulator_centre", 0.0);
  SetLabel("Centre (0..1)");
  Gui(kNxGuiSeparator);
  link(2);
  Gui(kNxGuiSeparator);
  if (mHideDensityFunctions) Gui(kNxGuiEndHidden);
  // The display order is 4, 5, 6 and then 3, so neither row order nor parameter index can be used
  // to work out a slot number.
  for (int slot : {4, 5, 6}) {
    link(slot);
    MarkLightingOnly();
  }
  Gui(kNxGuiSeparator);
  link(3);
  MarkLightingOnly();
  Gui(kNxGuiEndLabelGroup);
}

void CloudLayerV2::DeclareTweaksParams() {
  Gui(kNxGuiBeginLabelGroup);
  Param(ambient, "ambient", nxManRgb(0.0f, 0.0f, 0.0f, kNxColourTagShaderParam));
  MarkLightingOnly();
  Param(fakeDarkPower, "fake_dark_power", 0.0);
  MarkLightingOnly();
  Param(fakeDarkSharpness, "fake_dark_sharpness", 10.0);
  MarkLightingOnly();
  Gui(kNxGuiEndLabelGroup);
  // Declared off, then switched on by OnFirstCreate. A layer for which that method does not run
  // and no value is set keeps the older model.
  Param(improvedLightingModel, "improved_lighting_model", 0);
  MarkLightingOnly();
  if (mHideShapeTweaks) Gui(kNxGuiBeginHidden);
  Gui(kNxGuiSeparator);
  Gui(kNxGuiBeginLabelGroup);
  Param(taperTopAndBase, "taper_top_and_base", 1);
  Gui(kNxGuiSameRowShared);
  Param(flatterBase, "flatter_base", 0);
  Param(baseWispiness, "base_wispiness", 0.0);
  Param(baseSoftness, "base_softness", 0.0);
  Param(invertProfile, "invert_profile", 0);
  Gui(kNxGuiSeparator);
  Param(coverageGamma, "coverage_gamma", 1.0);
  Gui(kNxGuiEndLabelGroup);
  if (mHideShapeTweaks) Gui(kNxGuiEndHidden);
}

void CloudLayerV2::DeclareQualityParams() {
  Gui(kNxGuiBeginLabelGroup);
  Param(renderingMethod, "rendering_method", 1, &mRenderingMethodHint);
  Param(quality, "quality", 0.25);
  Gui(kNxGuiBeginHidden);
  // Hidden, but tied to quality in both directions: OnParamChanged derives each from the other
  // through SampleFactor.
  Param(numberOfSamples, "number_of_samples", 8, &mSampleCountHint);
  Gui(kNxGuiEndHidden);
  Param(sampleJitter, "sample_jitter", 1.0);
  Param(stepOptimisation, "step_optimisation", 0.0, &mStepHint);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSeparator);
  Param(enableRayTracedShadows, "enable_ray_traced_shadows", 0);
  SetLabel("Receive shadows from surfaces");
  Param(rayTracedShadowsWarning0, "ray_traced_shadows_warning_0",
        nxString("Enable shadows from surfaces only if you need terrain or other surfaces to"),
        &mTextHint2);
  NotSaved();
  Param(rayTracedShadowsWarning1, "ray_traced_shadows_warning_1",
        nxString("cast visible shadows on clouds, or to hide lightsource glows behind surfaces."),
        &mTextHint2);
  NotSaved();
}

// The enabled states set here are only the starting ones, and each reads a switch declared a few
// lines earlier, so a switch has to stay above its dependants. The AddGuiAction calls at the end
// keep the states in step when a switch changes.
void CloudLayerV2::DeclareOptimisationParams() {
  const auto enabled = [this](bool on) { SetParamGuiEnabled(NumParams() - 1, on); };
  Gui(kNxGuiBeginLabelGroup);
  Param(use2DShadowMap, "use_2D_shadow_map", 0);
  Gui(kNxGuiNoAnimButton);
  Param(shadowMapResolution, "shadow_map_resolution", nx2Vector(200, 200));
  enabled(use2DShadowMap != 0);
  Param(shadowMapBlurRadius, "shadow_map_blur_radius", nx2Vector(2, 2));
  enabled(use2DShadowMap != 0);
  Gui(kNxGuiSeparator);
  Param(useVoxelBuffer, "use_voxel_buffer", 0);
  Gui(kNxGuiNoAnimButton);
  Param(millionsOfVoxels, "millions_of_voxels", kDefaultMillionsOfVoxels, &mVoxelCountHint);
  enabled(useVoxelBuffer != 0);
  Gui(kNxGuiNoAnimButton);
  // Shown disabled because the counts are derived: RecomputeVoxelBufferResolution works them out
  // from the voxel budget and the region's shape.
  Param(voxelBufferResolution, "voxel_buffer_resolution", nxVector(100, 20, 100));
  enabled(false);
  Gui(kNxGuiIndent);
  Param(useVoxelsToAccelerateEmptySpace, "use_voxels_to_accelerate_empty_space", 1);
  SetLabel("Accelerate empty space");
  enabled(useVoxelBuffer != 0);
  Gui(kNxGuiSameRowShared);
  Param(visualiseVoxels, "visualise_voxels", 0);
  enabled(useVoxelBuffer != 0);
  Param(useVoxelsForShadows, "use_voxels_for_shadows", 1);
  enabled(useVoxelBuffer != 0);
  Gui(kNxGuiIndent);
  Param(voxelShadowThreshold, "voxel_shadow_threshold", 8.0, &mEdgeHint);
  SetLabel("Transition dist. (voxels)");
  // The threshold matters only when both switches are on, so both are also named in its GUI action
  // below.
  enabled(useVoxelBuffer != 0 && useVoxelsForShadows != 0);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSeparator);
  Param(setExportResolution, "set_export_resolution", 0);
  SetLabel("Different resolution for VDB export");
  Gui(kNxGuiBeginLabelGroup);
  Param(millionsOfVoxelsForExport, "millions_of_voxels_for_export", kDefaultMillionsOfVoxels,
        &mVoxelCountHint);
  SetLabel("Millions of voxels for VDB");
  enabled(setExportResolution != 0);
  Gui(kNxGuiEndLabelGroup);
  Param(setExportBounds, "set_export_bounds", 0);
  SetLabel("Set bounds for VDB export");
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Gui(kNxGuiPushIndent);
  Gui(kNxGuiIndent);
  Param(exportBounds, "export_bounds", nxString());
  // When the user links an object here, OnParamChanged turns set_export_bounds on, and clearing
  // the link turns it off again.
  SetParamGuiActivated(NumParams() - 1, setExportBounds != 0);
  Gui(kNxGuiPopIndent);
  Gui(kNxGuiAlignCentre);
  PushButton(mAnalyzeExportBoundsButton, "analyze_export_bounds_button");
  SetLabel("Analyze and Fit Box");
  enabled(false);
  Gui(kNxGuiAlignLeft);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiAlignRight);
  PushButton(mResetExportBoundsButton, "reset_export_bounds_button");
  SetLabel("Reset Box to Max");
  enabled(setExportBounds != 0);
  Gui(kNxGuiAlignLeft);

  // Parameters are matched by name, so renaming one in its declaration means renaming it here too.
  AddGuiAction({"use_2D_shadow_map"}, {"shadow_map_resolution", "shadow_map_blur_radius"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction({"use_voxel_buffer"},
               {"millions_of_voxels", "use_voxels_to_accelerate_empty_space", "visualise_voxels",
                "use_voxels_for_shadows"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction({"use_voxel_buffer", "use_voxels_for_shadows"}, {"voxel_shadow_threshold"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction({"set_export_resolution"}, {"millions_of_voxels_for_export"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction({"set_export_bounds"}, {"export_bounds"}, kNxGuiActionBoolActivateDeactivate);
  AddGuiAction({"set_export_bounds"}, {"reset_export_bounds_button"},
               kNxGuiActionBoolEnableDisable);
}

void CloudLayerV2::DeclareBottomParams() {
  Param(enablePaint, "enable_paint", 0);
  SetLabel("Paint (BETA)");
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(paint, "paint", nxString());
  SetLabel("Paint (BETA)");
  // As with the export bounds, a user's link switches enable_paint on and an emptied link switches
  // it off.
  SetParamGuiActivated(NumParams() - 1, enablePaint != 0);
  AddGuiAction({"enable_paint"}, {"paint"}, kNxGuiActionBoolActivateDeactivate);
}

// Gives a new layer its starting setup. The layer itself is passed as the sender of these changes,
// so the user-only rules in OnParamChanged do not run for them.
bool CloudLayerV2::OnFirstCreate() {
  if (mCreateDensityFractal) {
    // The fractal becomes a sibling of the layer, bundled with it, when there is a parent to hold
    // it. Without a parent it becomes the layer's own child and needs no bundling.
    nxBase* home = Parent() ? Parent() : this;
    nxBase* fractal = home->CreateChild("cloud_fractal_shader_v3");
    if (fractal) {
      if (home != this) fractal->SetBundledWith(this);
      fractal->SetName("Density fractal %02d");
      // The name is read back from the node instead of reusing the pattern, because the link has
      // to hold the name the node really received.
      SetParam("density_shader", fractal->Name(), this);
    }
  }
  // This leaves light_propagation and its mix at their declared 2.0 and 0.125, which are the
  // values a user gets when switching the improved model on by hand.
  SetParam("improved_lighting_model", static_cast<unsigned char>(1), this, true);
  SetParam("darker_unresolved_scattering", static_cast<unsigned char>(1), this, true);
  return true;
}

// Maps names found in older data to the present ones. A renamed entry calls this method again with
// the new name; no new name appears in the stored column, so that happens once at most. A return
// of false here means that no parameter was set.
bool CloudLayerV2::SetParamFromString(const char* name, const nxString& value, nxBase* who) {
  static const struct {
    const char* stored;
    const char* current;
  } kRenamed[] = {{"cloud_color", "cloud_colour"},
                  {"center", "centre"},
                  {"local_texture_offset", "move_textures_with_cloud"},
                  {"softer_base", "base_softness"},
                  {"wispy_base", "base_wispiness"}};
  for (const auto& r : kRenamed)
    if (std::strcmp(name, r.stored) == 0) return SetParamFromString(r.current, value, who);
  if (std::strcmp(name, "paint_shader") == 0) {
    // The old value named a shader and cannot go into the present link as it stands, so the name
    // is kept aside and no parameter is set.
    mLegacyPaintShaderName = value;
    return false;
  }
  static const struct {
    const char* stored;
    const char* warning;
  } kRetired[] = {
      {"acceleration_cache", "Cloud layer 'acceleration cache' is no longer available."},
      {"ray_fuzziness", "Ray fuzziness is no longer supported."}};
  for (const auto& r : kRetired) {
    if (std::strcmp(name, r.stored) != 0) continue;
    // A stored "0" means the feature was off, so dropping it changes nothing and needs no warning.
    // Any other value is reported against this layer, and then ignored just the same.
    if (!Named(value, "0")) {
      nxString context(name);
      // The context ties the warning to this node and parameter. It is cleared by its id straight
      // after, so that later messages are not attributed to them.
      const int id = nxSetupErrorsWarningsContext(this, &context);
      nxWarning(r.warning);
      nxClearErrorsWarningsContext(id);
    }
    return false;
  }
  return nxAtmosShader::SetParamFromString(name, value, who);
}

template <class T>
void CloudLayerV2::SetGuarded(const char* name, const T& value) {
  // The earlier state is restored rather than simply cleared, so a guarded write made inside
  // another one does not lift the outer guard too soon.
  const bool was = gUpdateGuard;
  gUpdateGuard = true;
  SetParam(name, value, this, true);
  gUpdateGuard = was;
}

bool CloudLayerV2::UpdateGuardSet() { return gUpdateGuard; }

// The number of samples that quality 1 stands for. With depth 500, density 0.01 and sharpness 1 it
// is 6 + 12 * sqrt(5), about 32.8. For inputs that are not negative it is at least 6, so dividing
// by it to get the quality back is well defined.
double CloudLayerV2::SampleFactor() const {
  return 6.0 + 12.0 * std::sqrt(cloudDepth * cloudDensity * std::sqrt(edgeSharpness));
}

// The box is aligned to the world axes with y as height and does not tilt with the planet's
// surface. With radius 10000 and depth 500 it runs from c.y to c.y + 500 if the centre marks the
// base, and from c.y - 250 to c.y + 250 if it marks the middle.
nxBoundingBox CloudLayerV2::LocalRegionBox() const {
  const nxVector& c = localSphereCentre;
  const double r = localSphereRadius;
  double lo, hi;
  if (mBaseAltitudeIsPrimary) {
    lo = c.y;
    hi = c.y + std::min(r, cloudDepth);
  } else {
    const double h = std::min(r, cloudDepth / 2.0);
    lo = c.y - h;
    hi = c.y + h;
  }
  return nxBoundingBox(nxVector(c.x - r, lo, c.z - r), nxVector(c.x + r, hi, c.z + r));
}

// Slides the region's centre along the line from the planet's centre until it is at altitude a,
// keeping its direction. With the default planet, a centre at the origin and a = 1750 the ratio is
// 6379750 / 6378000, which puts y at 1750.
void CloudLayerV2::PlaceRegionCentreAt(double a) {
  const nxVector d = localSphereCentre - centre;
  const double length = d.Length();
  const double r = radius + a;
  const nxVector placed = centre + d * (length <= 1e-12 ? r / 1e-12 : r / length);
  const nxVector move = placed - localSphereCentre;
  // Moves of a millionth or less on every axis are rounding noise from the square root and the
  // division. Skipping them avoids rewriting the user's centre for nothing.
  if (std::fabs(move.x) > 1e-6 || std::fabs(move.y) > 1e-6 || std::fabs(move.z) > 1e-6)
    SetGuarded("local_sphere_centre", placed);
}

// Turns the voxel budget, held to kMaxMillionsOfVoxels, into counts per axis for the region's box.
// The write is guarded because an unguarded change of the resolution would set the budget, and
// that would lead back here.
void CloudLayerV2::RecomputeVoxelBufferResolution() {
  int counts[3] = {1, 1, 1};
  const double budget = std::min(kMaxMillionsOfVoxels, millionsOfVoxels) * 1000000.0;
  nxVoxelBuffer::GetIdealSizeFromBoundingBox(counts, LocalRegionBox(), budget);
  SetGuarded("voxel_buffer_resolution", nxVector(counts[0], counts[1], counts[2]));
}

// Keeps linked parameters consistent, marks what has to be rebuilt and refreshes the shared render
// values. Guarded writes end early, so the outer call does the remaining work for them; unguarded
// writes run this whole method again, nested inside the first call.
void CloudLayerV2::OnParamChanged(int index, nxBase* who) {
  nxAtmosShader::OnParamChanged(index, who);
  // Placed after the base class call, so the base still hears of every change, guarded ones
  // included.
  if (gUpdateGuard) return;
  const nxString p = ParamName(index);
  const bool user = who == nxWhoUser;
  const bool userOrIndirect = user || who == nxWhoUserIndirect;
  const bool altitudeOrDepth =
      Named(p, "cloud_altitude") || Named(p, "cloud_base_altitude") || Named(p, "cloud_depth");

  if (Named(p, "sun_glow_amount")) SetParamGuiEnabled("sun_glow_power", sunGlowAmount != 0.0);
  // This writes colour_info_0 without the guard, so the method runs once more for that parameter.
  // It is marked as lighting only and has no rule of its own, so the nesting ends there.
  if (Named(p, "cloud_colour")) UpdateColourInfo();
  // Limited to a direct edit by the user: when code sets the model, the propagation values already
  // chosen are left alone.
  if (user && Named(p, "improved_lighting_model")) {
    SetParam("light_propagation", improvedLightingModel ? 2.0 : 0.875, this, true);
    SetParam("light_propagation_mix", 0.125, this, true);
  }

  bool handleMoved = false;
  if (userOrIndirect) {
    if (Named(p, "quality") || Named(p, "cloud_depth") || Named(p, "edge_sharpness") ||
        Named(p, "cloud_density")) {
      // Rounded up, so a small positive quality still gives at least one sample. Quality 0.25 with
      // a factor of 32.8 is 8.2 and becomes 9.
      const int n = static_cast<int>(std::ceil(quality * SampleFactor()));
      if (n != numberOfSamples) SetGuarded("number_of_samples", n);
    } else if (Named(p, "local_sphere_centre")) {
      // The user placed the centre: both altitudes follow it, the centre stays.
      const double a = (localSphereCentre - centre).Length() - radius;
      // The writes in both cases are guarded because the altitude rules below would otherwise call
      // PlaceRegionCentreAt and shift the centre the user has just placed.
      if (mBaseAltitudeIsPrimary) {
        SetGuarded("cloud_base_altitude", a);
        const double e = cloudBaseAltitude + cloudDepth / 2.0;
        if (Differs(cloudAltitude, e)) SetGuarded("cloud_altitude", e);
      } else {
        SetGuarded("cloud_altitude", a);
        const double e = cloudAltitude - cloudDepth / 2.0;
        if (Differs(cloudBaseAltitude, e)) SetGuarded("cloud_base_altitude", e);
      }
      // The altitudes were changed under the guard, so their own nested calls send no message.
      // This flag makes the message go out at the end of this call instead.
      handleMoved = true;
    }
  }

  if (Named(p, "cloud_altitude")) {
    const double e = cloudAltitude - cloudDepth / 2.0;
    // Unguarded, so this method runs again for the base altitude. With altitude 2000 and depth 500
    // the base becomes 1750; the nested call works out 1750 + 250 = 2000, finds no difference and
    // stops. If the base is primary, that nested call is also what moves the region's centre.
    if (Differs(cloudBaseAltitude, e)) SetParam("cloud_base_altitude", e, this, true);
    if (!mBaseAltitudeIsPrimary) PlaceRegionCentreAt(cloudAltitude);
  } else if (Named(p, "cloud_depth")) {
    // A new depth keeps the primary altitude and moves the derived one. With the base fixed at
    // 1500, going from depth 500 to 1000 moves the middle from 1750 to 2000.
    if (!mBaseAltitudeIsPrimary) {
      const double e = cloudAltitude - cloudDepth / 2.0;
      if (Differs(cloudBaseAltitude, e)) SetParam("cloud_base_altitude", e, this, true);
    } else {
      const double e = cloudBaseAltitude + cloudDepth / 2.0;
      if (Differs(cloudAltitude, e)) SetParam("cloud_altitude", e, this, true);
    }
    // The region's box takes its height from the depth, so the same budget now divides differently
    // between the axes.
    RecomputeVoxelBufferResolution();
  } else if (Named(p, "cloud_base_altitude")) {
    const double e = cloudBaseAltitude + cloudDepth / 2.0;
    if (Differs(cloudAltitude, e)) SetParam("cloud_altitude", e, this, true);
    if (mBaseAltitudeIsPrimary) PlaceRegionCentreAt(cloudBaseAltitude);
  } else if (Named(p, "centre") || Named(p, "local_sphere")) {
    // A moved planet centre changes what altitude means for the region, so its centre is put back
    // at the primary altitude.
    PlaceRegionCentreAt(mBaseAltitudeIsPrimary ? cloudBaseAltitude : cloudAltitude);
  } else if (Named(p, "number_of_samples")) {
    // The reverse of the quality rule: 16 samples with a factor of 32.8 give about 0.49. The guard
    // keeps the rounding up from being applied to the result and changing the count just entered.
    SetGuarded("quality", numberOfSamples / SampleFactor());
  } else if (Named(p, "voxel_buffer_resolution")) {
    // Formed in 64 bits: three counts in the thousands overflow an int.
    const int64_t product = static_cast<int64_t>(std::floor(voxelBufferResolution.x)) *
                            static_cast<int64_t>(std::floor(voxelBufferResolution.y)) *
                            static_cast<int64_t>(std::floor(voxelBufferResolution.z));
    // Only the product of the entered counts survives: 100 x 20 x 100 is a budget of 0.2 million.
    // The budget has to be stored first because the recomputation reads it, and then replaces the
    // counts with ones that suit the region's shape.
    SetGuarded("millions_of_voxels", static_cast<double>(product) / 1000000.0);
    RecomputeVoxelBufferResolution();
  } else if (Named(p, "millions_of_voxels") || Named(p, "local_sphere_radius")) {
    RecomputeVoxelBufferResolution();
  }

  // These four parameters choose how existing voxels are used or shown and do not alter their
  // content, so none of the caches is marked.
  if (!Named(p, "use_voxels_to_accelerate_empty_space") && !Named(p, "visualise_voxels") &&
      !Named(p, "use_voxels_for_shadows") && !Named(p, "voxel_shadow_threshold")) {
    mLightingCachesDirty = 1;
    // Anything not recorded by MarkLightingOnly is taken to affect the cloud's shape. A new
    // parameter is therefore treated as a shape change unless it is marked when declared.
    if (std::find(mLightingOnlyParams.begin(), mLightingOnlyParams.end(), index) ==
        mLightingOnlyParams.end()) {
      // Each cache ignores the switch that belongs to the other one, since turning that on or off
      // does not change its own content.
      if (!Named(p, "use_voxel_buffer")) mShadowMapDirty = 1;
      if (!Named(p, "use_2D_shadow_map") && !Named(p, "cloud_density")) mVoxelBufferDirty = 1;
    }
  }

  // Switching the layer on or off does not alter the cloud itself, so it is not counted as a
  // change.
  if (!Named(p, "enable")) ++mChangeCount;

  if (userOrIndirect) {
    // Keeps a switch in step with its link: filling the link turns it on and emptying it turns it
    // off. The system is given as the sender, so the nested call skips the rules meant for users.
    const auto follow = [this](const nxFile& link, unsigned char on, const char* switchName) {
      const bool empty = link.LinkString().Length() == 0;
      if (empty && on) SetParam(switchName, static_cast<unsigned char>(0), nxWhoSystem, true);
      if (!empty && !on) SetParam(switchName, static_cast<unsigned char>(1), nxWhoSystem, true);
    };
    if (Named(p, "export_bounds")) follow(exportBounds, setExportBounds, "set_export_bounds");
    if (Named(p, "paint")) follow(paint, enablePaint, "enable_paint");
  }

  if (Named(p, "paint")) {
    // The cast gives null when the link is empty or its node is not a sky paint, so the solver is
    // told of a removed link as well as a new one.
    mActivePaintSolver = mPaintSolver;
    if (mPaintSolver)
      mPaintSolver->SetPtrToPaintOrPaintMerge(dynamic_cast<SkyPaintBase*>(LinkedNode("paint")));
  }

  // Sent after the altitudes, depth and centre have been brought into line, so a receiver that
  // reads them sees matching values.
  if (altitudeOrDepth || handleMoved) SendAMessage(kNxCloudLayerChangedMessage, nullptr);

  // Comes last because it derives its values from the parameters that the rules above may have
  // changed.
  SetupShared();
}

void CloudLayerV2::OnDependencyParamChanged(nxBase* origin, int index, nxBase* upstream,
                                            nxBase* who) {
  nxAtmosShader::OnDependencyParamChanged(origin, index, upstream, who);
  // What happens above this layer in the input chain does not shape the cloud, so its caches and
  // change count stay as they are.
  if (upstream && upstream == InputShader()) return;
  mShadowMapDirty = 1;
  mVoxelBufferDirty = 1;
  mLightingCachesDirty = 1;
  // A change that arrives through the paint link dirties the caches but is not counted.
  if (!upstream || upstream != LinkedNode("paint")) ++mChangeCount;
  SetupShared();
}

// Derives the values that rendering reads from the parameters and resolves links to shaders. It
// rebuilds everything on each call, so it does not matter which parameter changed.
void CloudLayerV2::SetupShared() {
  const auto safe = [](double x) { return nxGuardedReciprocal(x); };
  mInvDepth = safe(cloudDepth);
  mEdgeDensity = edgeSharpness * cloudDensity;
  // The layer is held as two spheres around the planet's centre. With the defaults they are
  // 6378000 + 1750 - 250 = 6379500 and 6380000. A negative radius is clamped to 0 because squaring
  // it would turn it into a real sphere.
  const double b = radius + cloudAltitude - cloudDepth / 2.0;
  mBaseRadius = b < 0.0 ? 0.0 : b;
  mBaseRadiusSq = mBaseRadius * mBaseRadius;
  const double t = radius + cloudAltitude + cloudDepth / 2.0;
  mTopRadius = t < 0.0 ? 0.0 : t;
  mTopRadiusSq = mTopRadius * mTopRadius;
  mInvLocalFalloff = safe(localSphereFalloff);
  mInvLocalRadius = safe(localSphereRadius);
  const float density = static_cast<float>(cloudDensity);
  mDensityColour = nxFCol(density, density, density);
  mRenderCloudColour = cloudColour.ToRender();
  mRenderScatteringColour = mV3LightingModel ? nxFCol(0, 0, 0) : scatteringColour.ToRender();

  // A link may point to any kind of node. One that does not report itself as a shader, or fails
  // the cast, counts as no link.
  const auto shaderOf = [](nxBase* node) -> nxShader* {
    return node && node->IsTrue("is_shader") ? dynamic_cast<nxShader*>(node) : nullptr;
  };
  mDensityShaderNode = shaderOf(densityShader.LinkedNode(true));
  // An override set by code wins over the user's link. It has to be applied after the link is
  // resolved, as the two function overrides are below.
  if (mOverrideDensityShader) mDensityShaderNode = mOverrideDensityShader;
  mFunctionShaders.resize(kNumFunctionSlots);
  for (int i = 0; i < kNumFunctionSlots; ++i)
    mFunctionShaders[static_cast<size_t>(i)] = shaderOf(functionLinks[i].LinkedNode(true));
  if (mOverrideDepthModulator) mFunctionShaders[1] = mOverrideDepthModulator;
  if (mOverrideFinalDensityModulator) mFunctionShaders[2] = mOverrideFinalDensityModulator;

  // With depth 500 and 8 samples a step is 62.5. Taking at least one sample avoids a division by
  // zero.
  mStepLength = static_cast<float>(cloudDepth / std::max(1, numberOfSamples));
  mOpticalDepthScale = static_cast<float>(cloudDepth * cloudDensity);
  mSqrtEdgeSharpness = std::sqrt(static_cast<float>(edgeSharpness));
  mFakeInternalScattering = static_cast<float>(fakeInternalScattering);
  mSqrtFakeInternalScattering = std::sqrt(mFakeInternalScattering);
  // The brightness directly away from the light is subtracted from 1, so adding this offset lifts
  // the glow there to exactly 1 and leaves it brighter towards the light. HazeBrightness reads the
  // lighting model, so the offset follows that switch as well.
  mAnisoEnviroGlowOffset =
      anisotropicEnviroLight
          ? 1.0f - HazeBrightness(-1.0, 1, 1e-6, static_cast<float>(sunGlowAmount),
                                  static_cast<float>(sunGlowPower))
          : 0.0f;
  mCoverageAdjust = static_cast<float>(coverageAdjust);
  mInvCoverageGamma = 1.0f / static_cast<float>(coverageGamma);
  mLightPropagationFactor = std::exp(-static_cast<float>(lightPropagation));
  // The constant is -ln 2, so this is the power of one half that equals the mix: 0.125 gives 3,
  // because 0.5 cubed is 0.125. The floor of 1e-6 keeps the logarithm finite at a mix of 0 and
  // limits the exponent to about 19.9.
  mLightPropagationMixExponent =
      std::log(std::max(1e-6f, static_cast<float>(lightPropagationMix))) / -0.6931472f;
  mLocalValueAtRadius = static_cast<float>(localSphereValueAtRadius);
  mAltitudeOffsetMultiplier = static_cast<float>(altitudeOffsetMultiplier);
  mDepthModulatorCentre = static_cast<float>(depthModulatorCentre);

  // Every thread starts again from the new colour and neutral scales. The records are written
  // without a lock, so this must not run while render threads are using them.
  for (auto& thread : mThreads) {
    thread->thread_colour = mRenderCloudColour;
    thread->density_scale = 1.0f;
    thread->secondary_density_scale = 1.0f;
    thread->lighting_sample = 0;
    thread->estimating_scatter = 0;
    thread->force_volumetric = 0;
  }
}

// The data arrives untyped and has to be cast back to CloudState first, because deleting a void
// pointer would not run its destructor.
void* CloudLayerV2::FreeIntegrationData(nxAtomicIntegrator&, void* data) {
  delete static_cast<CloudState*>(data);
  return nullptr;
}

// Gives the glow's strength at an angle from the light, where a cosine of 1 is straight at it and
// -1 directly away. The cosine has to stay within -1 and 1, or acos gives no number.
float CloudLayerV2::HazeBrightness(double cosAngle, int hasDisc, double discRadius, float amount,
                                   float power) const {
  float theta = std::acos(static_cast<float>(cosAngle));
  // Held as the atmosphere holds its glows' powers.
  power = GlowPower(power);
  if (improvedLightingModel) {
    const float theta0 = hasDisc ? static_cast<float>(discRadius) : 1.0f;
    // The angle is measured from the edge of the disc, or from 1 radian if there is none. Anything
    // inside that edge is held at 1e-6, so the formula does not receive a zero or negative angle.
    return ImprovedGlowOf(std::max(1e-6f, theta - theta0), theta0, amount, power);
  }
  // A quarter of a degree: the light's own size.
  theta = std::max(theta, 0.004363323f);
  // No glow: the formula's limit as the amount goes to 0, where it would divide 0 by 0.
  if (amount == 0.0f)
    return hasDisc ? 0.5f : 1.5f - std::exp(-1.0f / (256.0f * std::pow(theta, power)));
  const float k = 256.0f * amount;
  // For small exponents this is close to (amount / theta)^power + 0.5, while k limits the peak to
  // k + 0.5. With amount 1, a held power of 1 and theta at pi it gives about 0.32 + 0.5 = 0.82.
  if (hasDisc) return k * (1.0f - std::exp(-std::pow(amount / theta, power) / k)) + 0.5f;
  // The amount cancels against the one in k, leaving 1 / (256 * theta^power) as the exponent. The
  // result therefore stays between 0.5 and 1.5 whatever the amount.
  return 1.0f - std::exp(-amount / std::pow(theta, power) / k) + 0.5f;
}

nxString CloudLayerV2::ColourInfoString() const {
  const nxFCol c = cloudColour.ToRender();
  const float m = std::max(c.r, std::max(c.g, c.b));
  char text[64];
  // The scale makes a largest render component of 0.25 read as 100%, and 0.125 as 50%. The cast
  // drops the fraction instead of rounding.
  std::snprintf(text, sizeof text, "Max albedo = %d%%", static_cast<int>(m * 4.0f * 100.0f));
  return nxString(text);
}

void CloudLayerV2::UpdateColourInfo() { SetParam("colour_info_0", ColourInfoString(), this); }

bool CloudLayerV2::IsPreviewEnabled() { return IsEnabled() && localSphere != 0; }

// Both corners are the region's centre, so the handle's box is a point with no size.
// LocalRegionBox gives the real extent.
nxBoundingBox CloudLayerV2::BoundingBoxL() {
  return nxBoundingBox(localSphereCentre, localSphereCentre);
}

// The sender is passed on, so a drag by the user reaches the rule in OnParamChanged that makes
// both altitudes follow the centre.
void CloudLayerV2::MoveHandlePositionT(const nxVector& delta, nxBase* who) {
  SetParam("local_sphere_centre", localSphereCentre + delta, who, true);
}

// Replaces the GL output of Draw for the whole process. Setting an empty sink brings the GL lines
// back.
void CloudLayerV2::SetLineSink(LineSink sink) { LineSinkSlot() = std::move(sink); }

// Draws one dashed circle at the base of the layer and one at its top, square to the direction
// away from the planet's centre.
bool CloudLayerV2::Draw(const nxView&) {
  if (!IsPreviewEnabled()) return false;
  const nxVector up = ScaledNormal(localSphereCentre - centre, 1e-12, 1e12);
  // A fixed generator: the circles do not turn from one redraw to the next.
  nxMersenneTwister rand;
  // One over 2 to the power 32, which brings a 32-bit random integer into the range from 0 up to,
  // but not including, 1.
  constexpr double kScale = 1.0 / 4294967296.0;
  nxVector a;
  // The cross product gives a direction along the surface, with the sine of the angle between the
  // two vectors as its length. A squared length under 0.01 means they are within about 6 degrees
  // of parallel, too close for a reliable direction, so another one is drawn.
  do {
    nxVector h;
    h.x = static_cast<double>(rand.genrand()) * kScale;
    h.y = static_cast<double>(rand.genrand()) * kScale;
    h.z = static_cast<double>(rand.genrand()) * kScale;
    a = up.Cross(ScaledNormal(h, 1e-6, 1e6));
  } while (a.LengthSquared() < 0.01);
  a = ScaledNormal(a, 1e-6, 1e6);
  // a and b are at right angles to each other and to up, so they span the plane of the circles.
  nxVector b = ScaledNormal(a.Cross(up), 1e-6, 1e6);
  const double r = static_cast<float>(localSphereRadius);
  a = a * r;
  b = b * r;

  nxVector centres[2];
  // The centre marks the base in one mode and the middle in the other, as in LocalRegionBox, so
  // the offsets differ while the two circles stay one depth apart.
  if (mBaseAltitudeIsPrimary) {
    centres[0] = localSphereCentre;
    centres[1] = localSphereCentre + up * cloudDepth;
  } else {
    centres[0] = localSphereCentre - up * (cloudDepth / 2.0);
    centres[1] = localSphereCentre + up * (cloudDepth / 2.0);
  }
  const LineSink& sink = LineSinkSlot();
  for (const nxVector& c : centres) {
    std::vector<nxVector> vertices;
    vertices.reserve(90);
    for (int k = 0; k < 90; ++k) {
      // Steps of 4 degrees take 90 vertices once round. Drawn in pairs they give 45 dashes: 0 to 4
      // degrees, 8 to 12 and so on, with gaps of the same size.
      const double angle = k * 4.0 * M_PI / 180.0;
      nxVector v = c + a * std::sin(angle) + b * std::cos(angle);
      // Mirrored only in the drawn vertices, as the last step; the centre and the axes stay in the
      // scene's own coordinates.
      v.z = -v.z;
      vertices.push_back(v);
    }
    if (sink) {
      sink(vertices);
    } else {
      GlLines(vertices);
    }
  }
  return true;
}

// Gives callers that know only the base node access by name. The result is untyped, so a caller
// must cast to exactly the type behind the name, and the spelling of each name is part of the
// agreement. The layer keeps ownership of these objects, and an unknown name gives null.
void* CloudLayerV2::RequestMember(const char* name) {
  if (std::strcmp(name, "voxelBuffer") == 0) return mDensityVoxelCache.get();
  if (std::strcmp(name, "voxel info for export") == 0) return InitVoxelInfoForExportOnly();
  if (std::strcmp(name, "init voxel buffer") == 0) return InitVoxelBuffer(true);
  if (std::strcmp(name, "voxel info") == 0) return InitVoxelBuffer(false);
  if (std::strcmp(name, "begin voxel server for export") == 0) return BeginVoxelServerForExport();
  if (std::strcmp(name, "end voxel server") == 0) {
    EndVoxelServer();
    return nullptr;
  }
  if (std::strcmp(name, "indirectLightingVoxelCache") == 0)
    return mV3LightingModel ? mIndirectLightingCache.get() : nullptr;
  return nullptr;
}

// Lays out the export grid and the projector that maps it to the world. The counts come from the
// size in world units, so a scaled object gets a grid that matches its real proportions.
nxVoxelBuffer* CloudLayerV2::InitVoxelInfoForExportOnly() {
  // A linked scene object with a preview gives its local box and transform; otherwise the
  // planet-limb grid over the localised region, which is its own world size.
  apPreviewHandler* handler = nullptr;
  if (setExportBounds) {
    if (auto* maker = dynamic_cast<apSceneMaker*>(exportBounds.LinkedNode(true)))
      handler = dynamic_cast<apPreviewHandler*>(maker->PreviewHandler());
  }
  const nxBoundingBox box = handler ? handler->BoundingBoxL() : LocalRegionBox();
  const nxTransform<double> T = handler ? handler->Transform() : nxTransform<double>();
  nxVector axes;
  // The length of each matrix column is the scale along that local axis, whatever the rotation. An
  // extent of 2 along an axis scaled by 300 becomes a world size of 600.
  for (int a = 0; a < 3; ++a)
    axes[a] = std::sqrt(T.m.m[0][a] * T.m.m[0][a] + T.m.m[1][a] * T.m.m[1][a] +
                        T.m.m[2][a] * T.m.m[2][a]);
  const nxVector extent = box.max - box.min;
  const nxVector size(extent.x * axes.x, extent.y * axes.y, extent.z * axes.z);
  // The separate export budget applies only when its switch is on; otherwise the export uses the
  // same budget as rendering.
  const double millions = setExportResolution ? millionsOfVoxelsForExport : millionsOfVoxels;
  const double budget = std::min(kMaxMillionsOfVoxels, millions) * 1000000.0;
  int counts[3] = {1, 1, 1};
  nxVoxelBuffer::GetIdealSizeFromBoundingBox(counts, nxBoundingBox(nxVector(0, 0, 0), size),
                                             budget);
  if (handler) {
    auto transformed = std::make_unique<nxVoxelProjector_TransformedBox>();
    transformed->SetBox(box);
    transformed->localToWorld = T.m;
    transformed->worldToLocal = T.mInv;
    transformed->scaling = size;
    mExportProjector = std::move(transformed);
  } else {
    auto limb = std::make_unique<nxVoxelPlanetLimbProjector>();
    limb->Init(box, localSphereCentre, centre, radius, radius + cloudBaseAltitude);
    mExportProjector = std::move(limb);
  }
  // The buffer receives a plain pointer while the layer owns the projector. The assignment above
  // has just destroyed any earlier projector, so the layout must be set again before the buffer is
  // used.
  mExportVoxelInfo->SetLayout(mExportProjector.get(), counts[0], counts[1], counts[2]);
  return mExportVoxelInfo.get();
}

void CloudLayerV2::EndVoxelServer() { mVoxelServer.reset(); }

nxVoxelServer* CloudLayerV2::BeginVoxelServerForExport() {
  // The previous server is ended first, so its workers are finished before the grid they read can
  // be laid out again.
  mVoxelServer.reset();
  // Asked before the grid was described, the server's workers would map through no projector.
  if (!mExportVoxelInfo->projector) InitVoxelInfoForExportOnly();
  // A grid that is already described is used as it is. After the bounds or the budget change,
  // "voxel info for export" has to be requested again to bring it up to date.
  mVoxelServer = std::make_unique<CloudLayerV2_VoxelServer>(*this, *mExportVoxelInfo);
  return mVoxelServer.get();
}

void CloudLayerV2::ResetExportBoundsButton::OnClick() {
  if (auto* layer = dynamic_cast<CloudLayerV2*>(node_))
    ModifyLinkedObjectToFitBox(layer->LocalRegionBox());
}

// Puts the linked object's centre in the middle of the box and uses the box's extent as its scale,
// which fits an object of unit size centred on its own origin. A region from y 1500 to 2000 with
// radius 10000 gives a height of 1750 and a scale of 20000, 500, 20000. Rotation is left as it is.
void CloudLayerV2::ResetExportBoundsButton::ModifyLinkedObjectToFitBox(const nxBoundingBox& box) {
  if (!node_) return;
  nxBase* object = node_->LinkedNode("export_bounds");
  if (!object) return;
  object->SetParam("translate", (box.min + box.max) * 0.5, nxWhoUserIndirect, true);
  object->SetParam("scale", box.max - box.min, nxWhoUserIndirect, true);
}

// Nodes made here have to be released through CloudLayerV2_destroy, so that creation and
// destruction go through the same factory.
nxBase* CloudLayerV2_create() { return CreateNode<CloudLayerV2>(); }
void CloudLayerV2_destroy(nxBase* node) { DestroyNode(node); }
