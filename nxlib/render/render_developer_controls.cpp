// The developer controls node: its parameters and the member copy the render takes.
#include "nxlib/render/render_developer_controls.h"

#include "nxlib/render/render_gi_settings.h"

namespace {

// The path tracer takes the square of this many samples at the first bounce: 20 (400, more than
// the render node's menu offers) take a 16 x 16 path-traced terrain five seconds, 30 ten, 100 a
// frame that does not end, and past 46340 the square leaves the int range.
constexpr double kMaxRootMasterQuality = 20.0;

}  // namespace

// Registration order is also the layout order: the Gui calls shape the panel around the Param
// calls that follow them, so moving a line moves its control. Each switch or number gets its
// default here, not from the zero initialisers in the class.
nxRenderDeveloperControls::nxRenderDeveloperControls() {
  // Names the parameter registered last, so a call has to come after its own Param and before the
  // next one.
  auto label = [this](const char* text) { SetParamDisplayName(NumParams() - 1, text); };
  Gui(kNxGuiHorizontalSpacer);
  Param(direct_light_samp_mult, "direct_light_samp_mult", 1.0);
  Gui(kNxGuiSeparator);
  Gui(kNxGuiBeginBoolGroup);
  Gui(kNxGuiPushIndent);
  Gui(kNxGuiIndent);
  Gui(kNxGuiIndent);
  Param(quality_per_ray, "quality_per_ray", 1);
  Gui(kNxGuiSameRowShared);
  Param(quality_per_pixel, "quality_per_pixel", 0);
  // One pop takes back both indents made since the push, which is why no unindent calls appear in
  // this group.
  Gui(kNxGuiPopIndent);
  Gui(kNxGuiEndBoolGroup);
  // Both names are given as triggers and as targets, so the two switches act as a radio pair. The
  // defaults, 1 and 0, already fit that rule with one of them on.
  AddGuiAction(std::vector<nxString>{"quality_per_ray", "quality_per_pixel"},
               std::vector<nxString>{"quality_per_ray", "quality_per_pixel"},
               kNxGuiActionRadioGroup);
  Gui(kNxGuiHorizontalSpacer);
  Param(optimise_atmo_direct_lighting, "optimise_atmo_direct_lighting", 0);
  label("Optimise atmo direct lighting - IN FLUX");
  Gui(kNxGuiIndent);
  Param(atmo_direct_light_quality, "atmo_direct_light_quality", 100.0);
  Gui(kNxGuiUnindent);
  Param(optimise_cloud_direct_lighting, "optimise_cloud_direct_lighting", 0);
  label("Optimise cloud direct lighting - IN FLUX");
  Gui(kNxGuiIndent);
  Param(cloud_direct_light_quality, "cloud_direct_light_quality", 50.0);
  Gui(kNxGuiUnindent);
  Param(force_old_voxel_scatter, "force_old_voxel_scatter", 0);
  label("Force old voxel scatter, and ignore scatter quality in GI Settings");
  Gui(kNxGuiSeparator);
  Param(enable_path_tracing, "enable_path_tracing", 0);
  Param(override_pt_settings, "override_pt_settings", 0);
  Gui(kNxGuiIndent);
  Gui(kNxGuiIndent);
  // The default of 3 stands for 9 samples. The limits below find the parameter by name, so it is
  // registered first.
  Param(_pt_rootMasterQuality, "_pt_rootMasterQuality", 3);
  // Its square counts the samples, so a negative value counts as many.
  SetParamReadLimits("_pt_rootMasterQuality", -kMaxRootMasterQuality, kMaxRootMasterQuality);
  Param(_pt_maxRayDepth, "_pt_maxRayDepth", 5);
  Param(_pt_elementalAdaptive, "_pt_elementalAdaptive", 1);
  label("pt elementalAdaptive - uses more RAM, requires Robust Adaptive");
  Param(_pt_binnedAdaptive, "_pt_binnedAdaptive", 0);
  label("pt binnedAdaptive - uses LOTS more RAM, requires Robust Adaptive");
  Gui(kNxGuiUnindent);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiSeparator);
  // By default hires rays keep bump mapping one depth further than lowres rays: hires is on for
  // primary and secondary, lowres for primary only, and both are off from tertiary on.
  Param(bump_map_in_primary_hires_rays, "bump_map_in_primary_hires_rays", 1);
  Gui(kNxGuiSameRowShared);
  Param(bump_map_in_primary_lowres_rays, "bump_map_in_primary_lowres_rays", 1);
  Param(bump_map_in_secondary_hires_rays, "bump_map_in_secondary_hires_rays", 1);
  Gui(kNxGuiSameRowShared);
  Param(bump_map_in_secondary_lowres_rays, "bump_map_in_secondary_lowres_rays", 0);
  Param(bump_map_in_tertiary_hires_rays, "bump_map_in_tertiary_hires_rays", 0);
  Gui(kNxGuiSameRowShared);
  Param(bump_map_in_tertiary_lowres_rays, "bump_map_in_tertiary_lowres_rays", 0);
  Param(bump_map_in_deeper_hires_rays, "bump_map_in_deeper_hires_rays", 0);
  Gui(kNxGuiSameRowShared);
  Param(bump_map_in_deeper_lowres_rays, "bump_map_in_deeper_lowres_rays", 0);
}

nxRenderDeveloperControls::~nxRenderDeveloperControls() = default;

// The check only reports. A second node of this class under the same render node is still created,
// because the result is true either way.
bool nxRenderDeveloperControls::OnCreate() {
  nxBase::OnCreate();
  nxWarnIfNotOnlySettingsNodeOfRender(*this);
  return true;
}

// Plain assignments, so OnParamChanged does not run and values arrive exactly as the source holds
// them, with no range check here. The list is kept by hand: a parameter added to the class must be
// added here too, or the copy silently keeps its previous value.
void nxRenderDeveloperControls::CopyMembersFrom(const nxRenderDeveloperControls& o) {
  direct_light_samp_mult = o.direct_light_samp_mult;
  quality_per_ray = o.quality_per_ray;
  quality_per_pixel = o.quality_per_pixel;
  optimise_atmo_direct_lighting = o.optimise_atmo_direct_lighting;
  optimise_cloud_direct_lighting = o.optimise_cloud_direct_lighting;
  force_old_voxel_scatter = o.force_old_voxel_scatter;
  atmo_direct_light_quality = o.atmo_direct_light_quality;
  cloud_direct_light_quality = o.cloud_direct_light_quality;
  enable_path_tracing = o.enable_path_tracing;
  override_pt_settings = o.override_pt_settings;
  _pt_rootMasterQuality = o._pt_rootMasterQuality;
  _pt_maxRayDepth = o._pt_maxRayDepth;
  _pt_elementalAdaptive = o._pt_elementalAdaptive;
  _pt_binnedAdaptive = o._pt_binnedAdaptive;
  bump_map_in_primary_hires_rays = o.bump_map_in_primary_hires_rays;
  bump_map_in_secondary_hires_rays = o.bump_map_in_secondary_hires_rays;
  bump_map_in_tertiary_hires_rays = o.bump_map_in_tertiary_hires_rays;
  bump_map_in_deeper_hires_rays = o.bump_map_in_deeper_hires_rays;
  bump_map_in_primary_lowres_rays = o.bump_map_in_primary_lowres_rays;
  bump_map_in_secondary_lowres_rays = o.bump_map_in_secondary_lowres_rays;
  bump_map_in_tertiary_lowres_rays = o.bump_map_in_tertiary_lowres_rays;
  bump_map_in_deeper_lowres_rays = o.bump_map_in_deeper_lowres_rays;
}
