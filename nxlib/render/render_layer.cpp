// The render layer node: parameters, group affectors, control enabling, element switches and the
// GI settings child.
#include "nxlib/render/render_layer.h"

#include <string>

#include "nxlib/render/render_gi_settings.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"

// Declares a render layer's parameters, keeps its GUI controls in step with the links, and tells
// the scene which objects and lights take part in a render. The constructor binds each member to a
// parameter name; OnParamChanged and CopySettingsFrom later reach the parameters by those same
// strings, so a renamed parameter must change in all of them. While a scene is made,
// BeginGroupAffectors and EndGroupAffectors bracket each maker, reading the group links and the
// per-group values. This table must keep the order of the enum, because one index serves both it
// and elementSwitches_: index 8 is "surface_depth" and kNxLayerSurfaceDepth.
const char* const kNxRenderLayerElementSwitchNames[kNxNumLayerElementSwitches] = {
    "rgb",
    "alpha",
    "surface_rgb",
    "surface_alpha",
    "atmosphere_rgb",
    "atmosphere_alpha",
    "cloud_rgb",
    "cloud_alpha",
    "surface_depth",
    "surface_position",
    "surface_normal",
    "surface_2d_motion",
    "surface_diffuse_colour",
    "surface_emission",
    "surface_direct",
    "surface_direct_diffuse",
    "surface_direct_specular",
    "surface_indirect",
    "surface_indirect_diffuse",
    "surface_indirect_specular",
    "atmosphere_direct",
    "atmosphere_indirect",
    "cloud_depth",
    "cloud_position",
    "cloud_2d_motion",
    "cloud_direct",
    "cloud_indirect",
    "sample_rate",
};

namespace {

// Used both to look for the child and to create it, so GetGISettings finds on a later call what it
// created on an earlier one.
constexpr char kGISettingsClassName[] = "render_GI_settings";
constexpr char kOldLayerClassName[] = "render_element";

// Numbered("visibility_", 3) gives "visibility_3". The string is a temporary at the call sites, so
// its c_str() may be used within that one call but not kept.
std::string Numbered(const char* stem, int i) { return stem + std::to_string(i); }

}  // namespace

// If Node() is not a render layer the cast gives null and the click does nothing. OpenGISettings
// is virtual, so a derived layer's version runs.
void nxRenderLayer_GISettingsButton::OnClick() {
  if (auto* layer = dynamic_cast<nxRenderLayer*>(Node())) layer->OpenGISettings();
}

void nxRenderLayer_CheckAllRenderElementsButton::OnClick() {
  if (auto* layer = dynamic_cast<nxRenderLayer*>(Node())) layer->CheckAllRenderElements();
}

void nxRenderLayer_UncheckAllRenderElementsButton::OnClick() {
  if (auto* layer = dynamic_cast<nxRenderLayer*>(Node())) layer->UncheckAllRenderElements();
}

// Param must run first, because the display name goes to the last parameter declared. Alpha is the
// one element that starts switched on.
void nxRenderLayer::DeclareElementSwitch(nxRenderLayerElementSwitch which, const char* label) {
  Param(elementSwitches_[which], kNxRenderLayerElementSwitchNames[which],
        which == kNxLayerAlpha ? 1 : 0);
  SetParamDisplayName(NumParams() - 1, label);
}

// The order of the calls is the order of the parameters and of the GUI layout, so moving a line
// changes both. The hints are filled in first and then shared: one menu serves the five group
// visibilities and the excluded one.
nxRenderLayer::nxRenderLayer() {
  // The menu values are the visibility modes that BeginGroupAffectors hands to the scene
  // unchanged, and it treats 1 and above as a reason to make the object. Renumbering them would
  // change what is rendered.
  visibilityMenu_.SetMenuItemTextAndValue(0, "Invisible", 0);
  visibilityMenu_.SetMenuItemTextAndValue(1, "Holdout", 1);
  visibilityMenu_.SetMenuItemTextAndValue(2, "Visible", 2);
  clippingHint_.SetParam("max_value", 1e16, nxWhoSystem, true);
  clippingHint_.SetParam("focus_power", 8.0, nxWhoSystem, true);
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);

  // Both helpers act on the last declared parameter, so they must directly follow the declaration
  // they are meant for.
  auto label = [this](const char* text) { SetParamDisplayName(NumParams() - 1, text); };
  auto off = [this]() { SetParamGuiEnabled(NumParams() - 1, false); };

  GuiTab("Objects", "objects_tab");
  Gui(kNxGuiBeginLabelGroup);
  for (int i = 1; i <= kNumGroups; ++i) {
    Param(objectGroups[i], Numbered("object_group_", i).c_str(), nxString());
    Gui(kNxGuiBeginLabelGroup);
    Gui(kNxGuiNoAnimButton);
    // A newly linked group starts as visible (2) and casting (1), so linking it does not change
    // how its objects look.
    Param(visibility[i], Numbered("visibility_", i).c_str(), 2, &visibilityMenu_);
    label("Render");
    // The links start empty, so the group's controls start disabled; OnParamChanged enables them
    // once the link resolves.
    off();
    Gui(kNxGuiEndLabelGroup);
    Gui(kNxGuiSameRowShared);
    Param(castShadowsAndOtherRays[i], Numbered("cast_shadows_and_other_rays_", i).c_str(), 1);
    label("Cast shadows and other rays");
    off();
    Gui(kNxGuiHorizontalSpacer);
  }
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiHorizontalSpacer);
  Param(excludedObjectsSeparator_, "excluded_objects_separator", "All other objects",
        &separatorHint_);
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiNoAnimButton);
  // The excluded values start at 0, unlike the groups' own: as soon as one object group is linked,
  // objects outside the groups are left out until these are raised.
  Param(visibility[0], "excluded_visibility", 0, &visibilityMenu_);
  label("Render");
  off();
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSameRowShared);
  Param(castShadowsAndOtherRays[0], "excluded_cast_shadows_and_other_rays", 0);
  label("Cast shadows and other rays");
  off();
  Gui(kNxGuiEndTab);

  GuiTab("Lights", "lights_tab");
  Gui(kNxGuiBeginLabelGroup);
  for (int i = 1; i <= kNumGroups; ++i) {
    Param(lightGroups[i], Numbered("light_group_", i).c_str(), nxString());
    Gui(kNxGuiHorizontalSpacer);
  }
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiHorizontalSpacer);
  Param(excludedLightsSeparator_, "excluded_lights_separator", "All other lights", &separatorHint_);
  Param(always_include_enviro_lights, "always_include_enviro_lights", 0);
  Gui(kNxGuiEndTab);

  GuiTab("Layer Settings", "misc_tab");
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiNoSlider);
  Param(near_clipping_distance, "near_clipping_distance", 0.0, &clippingHint_);
  Gui(kNxGuiNoSlider);
  // The default equals the max_value given to the shared clipping hint above, so the far distance
  // starts at the top of its range.
  Param(far_clipping_distance, "far_clipping_distance", 1e16, &clippingHint_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiHorizontalSpacer);
  Param(atmosphere_on_background, "atmosphere_on_background", 1);
  label("Atmo/cloud on background - for background or full scene renders");
  Gui(kNxGuiHorizontalSpacer);
  Param(flagsSeparator_, "flags_separator", "Shading and Lighting Flags", &separatorHint_);
  Param(allow_surfaces_visible, "allow_surfaces_visible", 1);
  label("Allow surfaces to be visible");
  Gui(kNxGuiSameRowShared);
  Param(allow_atmosphere_visible, "allow_atmosphere_visible", 1);
  label("Allow atmo/cloud to be visible");
  Param(allow_shadows, "allow_shadows", 1);
  Gui(kNxGuiHorizontalSpacer);
  Param(override_GI_settings, "override_GI_settings", 0);
  Gui(kNxGuiAlignRight);
  Gui(kNxGuiSameRow);
  PushButton(giSettingsButton_, "GI_settings_button");
  // Matches override_GI_settings, which starts at 0; OnParamChanged enables the button when the
  // override is switched on.
  off();
  Gui(kNxGuiAlignLeft);
  Gui(kNxGuiEndTab);

  GuiTab("Render Elements", "elements_tab");
  Param(elementsSeparator_, "elements_separator", "Render Elements / Extra Output Images",
        &separatorHint_);
  Gui(kNxGuiHorizontalSpacer);
  // SetAllRenderElements walks parameter group 1, so a switch declared after ParamGroupEnd would
  // be missed by the two buttons. The separators declared in between belong to the group as well.
  ParamGroupStart(1);
  // Puts two switches on one row. The rows need not follow the enum, since each switch is declared
  // by its own index: the cloud rows come before the atmosphere rows here, but after them in the
  // enum.
  auto pair = [this](nxRenderLayerElementSwitch a, const char* labelA, nxRenderLayerElementSwitch b,
                     const char* labelB) {
    DeclareElementSwitch(a, labelA);
    Gui(kNxGuiSameRowShared);
    DeclareElementSwitch(b, labelB);
  };
  pair(kNxLayerRgb, "RGB", kNxLayerAlpha, "Alpha");
  pair(kNxLayerSurfaceRgb, "Surface RGB", kNxLayerSurfaceAlpha, "Surface Alpha");
  pair(kNxLayerCloudRgb, "Cloud RGB", kNxLayerCloudAlpha, "Cloud Alpha");
  pair(kNxLayerAtmosphereRgb, "Atmosphere RGB", kNxLayerAtmosphereAlpha, "Atmosphere Alpha");
  Param(lightingElementsSeparator_, "lighting_elements_separator", "Lighting", &separatorHint_);
  pair(kNxLayerSurfaceDirect, "Surface Direct (Diff. + Spec.)", kNxLayerSurfaceIndirect,
       "Surface Indirect (GI + Refl.)");
  pair(kNxLayerSurfaceDirectDiffuse, "Surface Direct Diffuse", kNxLayerSurfaceIndirectDiffuse,
       "Surface Indirect Diffuse (GI)");
  pair(kNxLayerSurfaceDirectSpecular, "Surface Direct Specular", kNxLayerSurfaceIndirectSpecular,
       "Surface Indirect Spec. (Refl.)");
  DeclareElementSwitch(kNxLayerSurfaceEmission, "Surface Emission (Luminosity)");
  pair(kNxLayerCloudDirect, "Cloud Direct", kNxLayerCloudIndirect, "Cloud Indirect (GI + Amb.)");
  pair(kNxLayerAtmosphereDirect, "Atmosphere Direct", kNxLayerAtmosphereIndirect,
       "Atmosphere Indirect (GI + Amb.)");
  Param(utilityElementsSeparator_, "utility_elements_separator", "Data", &separatorHint_);
  pair(kNxLayerSurfaceDepth, "Surface Depth", kNxLayerSurfacePosition, "Surface Position");
  pair(kNxLayerSurface2dMotion, "Surface 2D Motion Vector", kNxLayerSurfaceNormal,
       "Surface Normal");
  DeclareElementSwitch(kNxLayerSurfaceDiffuseColour, "Surface Diffuse Colour (before lighting)");
  pair(kNxLayerCloudDepth, "Cloud Depth", kNxLayerCloudPosition, "Cloud Position");
  DeclareElementSwitch(kNxLayerCloud2dMotion, "Cloud 2D Motion Vector");
  DeclareElementSwitch(kNxLayerSampleRate, "Sample Rate");
  ParamGroupEnd();
  PushButton(checkAllButton_, "render_elements_check_all_button");
  Gui(kNxGuiSameRowShared);
  PushButton(uncheckAllButton_, "render_elements_uncheck_all_button");
  Gui(kNxGuiEndTab);

  DeclareTrue("is_render_layer");
}

nxRenderLayer::~nxRenderLayer() = default;

// Only a node registered under the "render_element" class name goes through the warning helper.
// The answer is true in either case.
bool nxRenderLayer::OnCreate() {
  nxBase::OnCreate();
  if (RegisteredClassName() == nxString(kOldLayerClassName))
    nxWarnIfNotOnlySettingsNodeOfRender(*this);
  return true;
}

// Finds out which member changed by comparing addresses, so the links must stay bound to the array
// slots that the constructor gave them.
void nxRenderLayer::OnParamChanged(int index, nxBase* changer) {
  const void* m = ParamPtr(index);
  for (int i = 1; i <= kNumGroups; ++i) {
    if (m == &objectGroups[i]) {
      // What counts is whether the link resolves to a node, not whether it holds some text.
      const bool linked = Resolves(objectGroups[i]);
      SetParamGuiEnabled(Numbered("visibility_", i).c_str(), linked);
      SetParamGuiEnabled(Numbered("cast_shadows_and_other_rays_", i).c_str(), linked);
      // The excluded controls depend on all five links, so they are worked out afresh: clearing
      // group 3 while group 1 still resolves leaves them enabled.
      const bool any = AreAnyObjectGroupsValid();
      SetParamGuiEnabled("excluded_visibility", any);
      SetParamGuiEnabled("excluded_cast_shadows_and_other_rays", any);
    } else if (m == &lightGroups[i]) {
      SetParamGuiEnabled("always_include_enviro_lights", AreAnyLightGroupsValid());
    }
  }
  if (m == &override_GI_settings)
    SetParamGuiEnabled("GI_settings_button", override_GI_settings != 0);
  nxBase::OnParamChanged(index, changer);
}

// Writes through SetParam by name instead of assigning members. Children are not copied: the
// override flag is taken over, but the GI settings child it refers to is not.
void nxRenderLayer::CopySettingsFrom(const nxRenderLayer& other) {
  SetOrphanedContentFilePath(other.ContentFilePath());
  // Taking unsigned char keeps the on/off values in the type their members have when they reach
  // SetParam.
  auto flag = [this](const char* name, unsigned char value) { SetParam(name, value, this, true); };
  for (int i = 1; i <= kNumGroups; ++i)
    SetParam(Numbered("object_group_", i).c_str(),
             static_cast<const nxFile&>(other.objectGroups[i]), this);
  SetParam("excluded_visibility", other.visibility[0], this, true);
  for (int i = 1; i <= kNumGroups; ++i)
    SetParam(Numbered("visibility_", i).c_str(), other.visibility[i], this, true);
  flag("excluded_cast_shadows_and_other_rays", other.castShadowsAndOtherRays[0]);
  for (int i = 1; i <= kNumGroups; ++i)
    flag(Numbered("cast_shadows_and_other_rays_", i).c_str(), other.castShadowsAndOtherRays[i]);
  for (int i = 1; i <= kNumGroups; ++i)
    SetParam(Numbered("light_group_", i).c_str(), static_cast<const nxFile&>(other.lightGroups[i]),
             this);
  flag("always_include_enviro_lights", other.always_include_enviro_lights);
  SetParam("near_clipping_distance", other.near_clipping_distance, this, true);
  SetParam("far_clipping_distance", other.far_clipping_distance, this, true);
  flag("atmosphere_on_background", other.atmosphere_on_background);
  flag("allow_surfaces_visible", other.allow_surfaces_visible);
  flag("allow_atmosphere_visible", other.allow_atmosphere_visible);
  flag("allow_shadows", other.allow_shadows);
  flag("override_GI_settings", other.override_GI_settings);
  for (int e = 0; e < kNxNumLayerElementSwitches; ++e)
    flag(kNxRenderLayerElementSwitchNames[e], other.elementSwitches_[e]);
}

// May add a child, so it is not const. The casts give null if the node of that class name is not
// an nxRenderGISettings.
nxRenderGISettings* nxRenderLayer::GetGISettings() {
  if (nxBase* child = FirstChildOfClass(kGISettingsClassName))
    return dynamic_cast<nxRenderGISettings*>(child);
  return dynamic_cast<nxRenderGISettings*>(CreateChild(kGISettingsClassName));
}

// Decides whether object groups matter at all: while no link resolves, BeginGroupAffectors ignores
// every group value, the excluded ones included.
bool nxRenderLayer::AreAnyObjectGroupsValid() const {
  for (int i = 1; i <= kNumGroups; ++i)
    if (Resolves(objectGroups[i])) return true;
  return false;
}

bool nxRenderLayer::AreAnyLightGroupsValid() const {
  for (int i = 1; i <= kNumGroups; ++i)
    if (Resolves(lightGroups[i])) return true;
  return false;
}

int nxRenderLayer::WhichObjectGroup(const nxSceneMaker* maker) const {
  const nxBase* group = maker ? maker->GuiGroupNode() : nullptr;
  for (int i = 1; i <= kNumGroups; ++i) {
    const nxBase* linked = objectGroups[i].LinkedNode(true);
    // The null test matters for a maker without a group: its group is null too, and an unlinked
    // slot 1 would otherwise match it and return 1 instead of 0.
    if (linked && linked == group) return i;
  }
  return 0;
}

// Follows the same rules as WhichObjectGroup: the lowest matching slot wins, and a null maker or
// one without a group gives 0.
int nxRenderLayer::WhichLightGroup(const nxSceneMaker* maker) const {
  const nxBase* group = maker ? maker->GuiGroupNode() : nullptr;
  for (int i = 1; i <= kNumGroups; ++i) {
    const nxBase* linked = lightGroups[i].LinkedNode(true);
    if (linked && linked == group) return i;
  }
  return 0;
}

// The maker must not be null here, although the two Which methods accept that. Each path opens the
// scene's affectors exactly once, even when include ends up false, so each call needs its
// EndGroupAffectors.
void nxRenderLayer::BeginGroupAffectors(const nxSceneMaker* maker, nxScene& scene,
                                        bool& include) const {
  // Lights are settled first and never reach the object groups, so a light inside an invisible
  // object group still shines.
  if (maker->IsTrue("is_lighting_related")) {
    scene.BeginGroupAffectors(kNxSceneVisible, true, true);
    if (!AreAnyLightGroupsValid()) {
      include = true;
    } else {
      include = WhichLightGroup(maker) != 0;
      // Matters only once a light group resolves, because without one every light is included
      // anyway.
      if (always_include_enviro_lights && maker->RegisteredClassName() == nxString("enviro_light"))
        include = true;
    }
    return;
  }
  if (AreAnyObjectGroupsValid()) {
    // For a maker outside the groups g is 0, which picks the excluded values from the same arrays
    // without a separate branch.
    const int g = WhichObjectGroup(maker);
    const bool cast = castShadowsAndOtherRays[g] != 0;
    scene.BeginGroupAffectors(visibility[g], cast, cast);
    // An invisible object that casts is still made: visibility 0 with cast 1 is included, 0 with 0
    // is left out, and holdout (1) is included either way.
    include = visibility[g] >= 1 || cast;
    return;
  }
  // No object group resolves, so the excluded values are not consulted; their defaults of 0 would
  // otherwise empty an untouched layer.
  scene.BeginGroupAffectors(kNxSceneVisible, true, true);
  include = true;
}

void nxRenderLayer::EndGroupAffectors(const nxSceneMaker*, nxScene& scene) const {
  scene.EndGroupAffectors();
}

// Works on the parameters of group 1, not on elementSwitches_ directly, so each change passes
// through SetParam.
void nxRenderLayer::SetAllRenderElements(bool on) {
  for (int index : GetParamsInParamGroup(1)) {
    // The group also holds the "Lighting" and "Data" separators, which are strings; the type test
    // keeps a bool from being written to them.
    if (ParamType(index) == kNxParamBool)
      SetParam(index, static_cast<unsigned char>(on ? 1 : 0), nxWhoSystem, true);
  }
}
