// nxRenderLayer: what one render of a scene contains: object and light groups with their
// visibility, clipping, shading switches, a GI settings override and the render elements.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"

class nxRenderGISettings;
class nxRenderLayer;
class nxScene;
class nxSceneMaker;

// The element switches, in member order.
enum nxRenderLayerElementSwitch : int {
  kNxLayerRgb,
  kNxLayerAlpha,
  kNxLayerSurfaceRgb,
  kNxLayerSurfaceAlpha,
  kNxLayerAtmosphereRgb,
  kNxLayerAtmosphereAlpha,
  kNxLayerCloudRgb,
  kNxLayerCloudAlpha,
  kNxLayerSurfaceDepth,
  kNxLayerSurfacePosition,
  kNxLayerSurfaceNormal,
  kNxLayerSurface2dMotion,
  kNxLayerSurfaceDiffuseColour,
  kNxLayerSurfaceEmission,
  kNxLayerSurfaceDirect,
  kNxLayerSurfaceDirectDiffuse,
  kNxLayerSurfaceDirectSpecular,
  kNxLayerSurfaceIndirect,
  kNxLayerSurfaceIndirectDiffuse,
  kNxLayerSurfaceIndirectSpecular,
  kNxLayerAtmosphereDirect,
  kNxLayerAtmosphereIndirect,
  kNxLayerCloudDepth,
  kNxLayerCloudPosition,
  kNxLayerCloud2dMotion,
  kNxLayerCloudDirect,
  kNxLayerCloudIndirect,
  kNxLayerSampleRate,
  kNxNumLayerElementSwitches
};

// Parameter names of the element switches, indexed by nxRenderLayerElementSwitch.
extern const char* const kNxRenderLayerElementSwitchNames[kNxNumLayerElementSwitches];

class nxRenderLayer_GISettingsButton : public nxGuiPushButton {
 public:
  nxRenderLayer_GISettingsButton() { text_ = "GI Settings..."; }
  void OnClick() override;
};

class nxRenderLayer_CheckAllRenderElementsButton : public nxGuiPushButton {
 public:
  nxRenderLayer_CheckAllRenderElementsButton() { text_ = "Check All"; }
  void OnClick() override;
};

class nxRenderLayer_UncheckAllRenderElementsButton : public nxGuiPushButton {
 public:
  nxRenderLayer_UncheckAllRenderElementsButton() { text_ = "Uncheck All"; }
  void OnClick() override;
};

class nxRenderLayer : public nxBase {
 public:
  static constexpr int kNumGroups = 5;

  nxRenderLayer();
  ~nxRenderLayer() override;

  bool OnCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  // The application's layer opens its GI settings for editing and answers the node it opened;
  // nothing here.
  virtual nxBase* OpenGISettings() { return nullptr; }

  void CopySettingsFrom(const nxRenderLayer& other);
  // The first "render_GI_settings" child, created when there is none (null if that fails).
  nxRenderGISettings* GetGISettings();

  bool AreAnyObjectGroupsValid() const;
  bool AreAnyLightGroupsValid() const;
  // 1 to 5: the first group whose link resolves to the maker's group node; 0 for none.
  int WhichObjectGroup(const nxSceneMaker* maker) const;
  int WhichLightGroup(const nxSceneMaker* maker) const;

  // Around the making of each scene maker: whether it is made, and with which visibility.
  void BeginGroupAffectors(const nxSceneMaker* maker, nxScene& scene, bool& include) const;
  void EndGroupAffectors(const nxSceneMaker* maker, nxScene& scene) const;

  void CheckAllRenderElements() { SetAllRenderElements(true); }
  void UncheckAllRenderElements() { SetAllRenderElements(false); }

  bool ElementSwitch(nxRenderLayerElementSwitch which) const {
    return elementSwitches_[which] != 0;
  }
  bool AllowSurfacesVisible() const { return allow_surfaces_visible != 0; }
  bool AllowAtmosphereVisible() const { return allow_atmosphere_visible != 0; }
  bool OverrideGISettings() const { return override_GI_settings != 0; }

  // Index 0 holds the values of objects outside every group ("excluded_").
  nxGroupLinkHidden objectGroups[kNumGroups + 1];
  int visibility[kNumGroups + 1] = {};
  unsigned char castShadowsAndOtherRays[kNumGroups + 1] = {};
  nxGroupLinkHidden lightGroups[kNumGroups + 1];
  unsigned char always_include_enviro_lights = 0;
  double near_clipping_distance = 0;
  double far_clipping_distance = 0;
  unsigned char atmosphere_on_background = 0;
  unsigned char allow_surfaces_visible = 0;
  unsigned char allow_atmosphere_visible = 0;
  unsigned char allow_shadows = 0;
  unsigned char override_GI_settings = 0;

 private:
  void SetAllRenderElements(bool on);
  void DeclareElementSwitch(nxRenderLayerElementSwitch which, const char* label);
  static bool Resolves(const nxFile& link) { return link.LinkedNode(true) != nullptr; }

  nxIntHint visibilityMenu_;
  nxDoubleHint clippingHint_;
  nxRenderLayer_GISettingsButton giSettingsButton_;
  nxStringHint separatorHint_;
  nxString excludedObjectsSeparator_;
  nxString excludedLightsSeparator_;
  nxString flagsSeparator_;
  nxString elementsSeparator_;
  nxString lightingElementsSeparator_;
  nxString utilityElementsSeparator_;
  unsigned char elementSwitches_[kNxNumLayerElementSwitches] = {};
  nxRenderLayer_CheckAllRenderElementsButton checkAllButton_;
  nxRenderLayer_UncheckAllRenderElementsButton uncheckAllButton_;
};
