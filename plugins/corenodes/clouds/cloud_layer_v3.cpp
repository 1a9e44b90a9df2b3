// The v3 cloud layer's parameters, creation settings and shared set-up.
#include "plugins/corenodes/clouds/cloud_layer_v3.h"

#include "nxlib/image/colour_management.h"
#include "nxlib/nodes/param_type.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Changes one setting on a hint object that parameters already point to, so OnCreate can adjust a
// parameter's range after it has been declared.
void SetHint(nxBase& hint, const char* setting, double value) {
  hint.SetParam(setting, value, nxWhoSystem, true);
}

}  // namespace

CloudLayerV3::CloudLayerV3() {
  mDeclareScatteringColour = 0;
  mV3LightingModel = 1;
}

CloudLayerV3::~CloudLayerV3() = default;

void CloudLayerV3::DeclareLightingParams() {
  // The headings are stored in project files like any other string.
  const auto saved = [this] { SetParamShouldBeSaved(NumParams() - 1, true); };
  mSeparatorHint.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  Gui(kNxGuiBeginLabelGroup);
  Param(lowmidScatterSeparator, "lowmid_scatter_separator",
        nxString("Silver lining and dark edges"), &mSeparatorHint);
  // Marks the parameter declared last, found by NumParams() - 1, so it has to follow its heading's
  // Param call directly; with another parameter in between, that one would be marked instead.
  saved();
  // A newly created layer starts at 2.0 rather than 1.5, because OnCreate sets the value again.
  Param(sunGlowAmount, "sun_glow_amount", 1.5, &mGlowAmountHint);
  MarkLightingOnly();
  Param(sunGlowPower, "sun_glow_power", 1.0, &mGlowPowerHint);
  MarkLightingOnly();
  Gui(kNxGuiHorizontalSpacer);
  Param(midhighScatterSeparator, "midhigh_scatter_separator", nxString("Multiple scattering"),
        &mSeparatorHint);
  saved();
  Param(lightPropagation, "light_propagation", 3.0, &mPropagationHint);
  MarkLightingOnly();
  Param(lightPropagationMix, "light_propagation_mix", 0.125);
  MarkLightingOnly();
  Param(fakeInternalScattering, "fake_internal_scattering", 0.25, &mInternalScatteringHint);
  MarkLightingOnly();
  Gui(kNxGuiHorizontalSpacer);
  Param(enviroLightSeparator, "enviro_light_separator", nxString("Light received from environment"),
        &mSeparatorHint);
  saved();
  Param(enviroLight, "enviro_light", 1.0);
  MarkLightingOnly();
  Param(enviroLightTint, "enviro_light_tint", nxManRgb(1.0f, 1.0f, 1.0f, kNxColourTagShaderParam));
  MarkLightingOnly();
  // Hidden from the interface but still read: LightThisSample darkens scattering near the eye
  // while it is on.
  Gui(kNxGuiBeginHidden);
  Param(darkerUnresolvedScattering, "darker_unresolved_scattering", 1);
  MarkLightingOnly();
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiEndLabelGroup);
  // Not a parameter: always on, never stored.
  anisotropicEnviroLight = 1;
  viewFromSpaceShadingModel = 0;
}

void CloudLayerV3::DeclareQualityParams() {
  Gui(kNxGuiBeginLabelGroup);
  // Value 0 makes LightThisSample set force_volumetric for the sample; the default of 1 leaves it
  // clear.
  Param(renderingMethod, "rendering_method", 1, &mRenderingMethodHint);
  // Also scales the scattering weight in LightThisSample when voxel scattering is not optimised:
  // 0.25 turns its factor of 1500 into 375.
  Param(quality, "quality", 0.25);
  SetLabel("Ray-marching quality");
  Gui(kNxGuiBeginHidden);
  Param(numberOfSamples, "number_of_samples", 8, &mSampleCountHint);
  Gui(kNxGuiEndHidden);
  Param(sampleJitter, "sample_jitter", 1.0);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSeparator);
  // While this is off, ShadeSample switches surface shadows off in the render state for the length
  // of its lighting.
  Param(enableRayTracedShadows, "enable_ray_traced_shadows", 0);
  SetLabel("Receive shadows from surfaces");
  Param(rayTracedShadowsWarning0, "ray_traced_shadows_warning_0",
        nxString("Enable shadows from surfaces only if you need terrain or other surfaces to"),
        &mTextHint2);
  // This is fixed interface text, so unlike the Lighting headings it is kept out of project files.
  NotSaved();
  Param(rayTracedShadowsWarning1, "ray_traced_shadows_warning_1",
        nxString("cast visible shadows on clouds, or to hide lightsource glows behind surfaces."),
        &mTextHint2);
  NotSaved();
  // The v3 march never grows its stride.
  stepOptimisation = 0.0;
}

// The v2 creation comes first, and a failure there returns before any v3 value is set. Several
// parameters are set twice below and the later value stands, so the order of the calls matters.
bool CloudLayerV3::OnCreate() {
  if (!CloudLayerV2::OnCreate()) return false;
  int index = 0;
  const auto set = [this](const char* name, auto value) { SetParam(name, value, this, true); };
  const unsigned char on = 1, off = 0;
  if (FindParam(index, "local_sphere")) {
    SetParam(index, on, this, true);
    SetParamGuiEnabled(index, false);
  }
  set("local_sphere_radius", 50000.0);
  if (FindParam(index, "use_voxel_buffer")) {
    SetParam(index, on, this, true);
    SetParamGuiEnabled(index, false);
  }
  set("use_voxels_to_accelerate_empty_space", off);
  SetHint(mInternalScatteringHint, "min_value", 0);
  SetHint(mInternalScatteringHint, "max_value", 2);
  set("move_textures_with_cloud", on);
  set("cloud_density", 0.1);
  set("sun_glow_amount", 2.0);
  set("light_propagation", 1.0);
  set("light_propagation_mix", 1.0);
  SetParamGuiEnabled("light_propagation_mix", false);
  set("fake_internal_scattering", 1.0);
  set("darker_unresolved_scattering", on);
  set("improved_lighting_model", on);
  SetParamGuiEnabled("improved_lighting_model", false);
  // light_propagation was set to 1.0 above and ends at 3.0, within a maximum of 6. Only the
  // displayed name changes; look-ups still use the declared name.
  if (FindParam(index, "light_propagation")) {
    SetParamDisplayName(index, "Softness");
    SetParam(index, 3.0, this, true);
    SetHint(mPropagationHint, "max_value", 6);
  }
  if (FindParam(index, "light_propagation_mix")) SetParamDisplayName(index, "Param B");
  if (FindParam(index, "fake_internal_scattering")) {
    SetParamDisplayName(index, "Param C");
    SetParam(index, 0.25, this, true);
    SetHint(mInternalScatteringHint, "max_value", 1);
  }
  // ShadeSample casts these entries to CloudLayerV3_Thread without a check, so every slot must
  // hold that type.
  for (auto& thread : mThreads) thread = std::make_unique<CloudLayerV3_Thread>();
  SetupShared();
  return true;
}

void CloudLayerV3::SetupShared() {
  // The change reaction this starts finds the buffer on and does not come back here.
  if (!useVoxelBuffer) SetParam("use_voxel_buffer", static_cast<unsigned char>(1), this, true);
  CloudLayerV2::SetupShared();
  // Comes after the v2 set-up so that black is what remains, whatever that call leaves here.
  mRenderScatteringColour = nxFCol(0.0f, 0.0f, 0.0f);
}

nxBase* CloudLayerV3_create() { return CreateNode<CloudLayerV3>(); }
void CloudLayerV3_destroy(nxBase* node) { DestroyNode(node); }
