// The GI settings node: parameters, the exclusive cache-file switches, detail synchronisation with
// the render node, old parameter names and the settings copy.
#include "nxlib/render/render_gi_settings.h"

#include <cmath>
#include <limits>

#include "nxlib/foundation/path_manager.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"

namespace {

// Builds the parameters of the GI settings node and keeps dependent ones in step. The constructor
// registers them with their hints; after that OnParamChanged is the hub, clearing competing
// cache-file switches, greying controls and converting between relative and absolute cache detail
// with the parent's detail. It sets parameters of its own node, which can lead back into it, so
// its conditions must let that exchange come to rest. OnFirstCreate seeds a new node from its
// render node, SetParamFromString deals with old names, and CopySettingsFrom sends most values
// through SetParam.
constexpr char kDefaultCacheFileName[] = "gicache_%04d.gic";
constexpr char kOptimiseVoxelScatteringWarning[] =
    "\"Optimise voxel scattering\" is now enabled automatically and cannot be turned off.";

// Gives the flag as unsigned char, the type of the switch members, so SetParam receives the type
// the parameter is stored in.
unsigned char Flag(bool on) { return on ? 1 : 0; }

}  // namespace

// False for a node without a parent, so a true result also tells the caller that Parent() may be
// dereferenced. ParentDetail and OnFirstCreate depend on this.
bool nxHasRenderNodeParent(const nxBase& node) {
  const nxBase* parent = node.Parent();
  return parent && parent->RegisteredClassName() == nxString(kNxRenderNodeClassName);
}

// Compares siblings with the node's own registered class, so one function serves each kind of
// settings node. Outside a render node it does nothing. It stops at the first match, so a node
// with two duplicates beside it still gives one warning per call.
void nxWarnIfNotOnlySettingsNodeOfRender(nxBase& node) {
  if (!nxHasRenderNodeParent(node)) return;
  const nxBase* parent = node.Parent();
  const nxString own = node.RegisteredClassName();
  for (int i = 0; i < parent->NumChildren(); ++i) {
    const nxBase* child = parent->Child(i);
    // Without the identity test the node would find itself among the children and warn every time.
    if (!child || child == &node) continue;
    if (child->RegisteredClassName() != own) continue;
    nxWarning(parent->Name() + ": Only one \"" + own + "\" node can be used per render node.");
    return;
  }
}

// The hints and menus are filled first, then handed by address to the Param calls. From there on
// the order of calls is the order of the panel, and label and off refer to whatever was registered
// last.
nxRenderGISettings::nxRenderGISettings() {
  relativeDetailHint_.SetParam("do_range", Flag(true), nxWhoSystem, true);
  relativeDetailHint_.SetParam("min_value", 1, nxWhoSystem, true);
  relativeDetailHint_.SetParam("max_value", 6, nxWhoSystem, true);
  cacheDetailHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  cacheDetailHint_.SetParam("max_value", 6.0, nxWhoSystem, true);
  blurRadiusHint_.SetParam("min_value", 1.0, nxWhoSystem, true);
  blurRadiusHint_.SetParam("max_value", 16.0, nxWhoSystem, true);
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  textHint_.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(3));
  blendRangeHint_.SetParam("do_range", Flag(true), nxWhoSystem, true);
  blendRangeHint_.SetParam("min_value", 2, nxWhoSystem, true);
  blendRangeHint_.SetParam("max_value", 10, nxWhoSystem, true);
  static const char* const kBlendModes[] = {"One file (exact filename)", "Nearest file in sequence",
                                            "Equal blend within range",
                                            "Interpolate (for animation)"};
  // Each menu value equals its index, and OnParamChanged relies on these numbers: 0 and 1 grey the
  // blend range, while 2 and 3 enable it as long as reading is on.
  for (int i = 0; i < 4; ++i) blendModeMenu_.SetMenuItemTextAndValue(i, kBlendModes[i], i);
  // Value 1 is the method for which SurfaceDetailsEnabling allows the bounce weight, so these
  // numbers must stay in step with that test.
  methodMenu_.SetMenuItemTextAndValue(0, "Ambient occlusion", 0);
  methodMenu_.SetMenuItemTextAndValue(1, "Global illumination", 1);
  radiusHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  radiusHint_.SetParam("max_value", 64.0, nxWhoSystem, true);
  static const char* const kCloudQualities[] = {
      "Still / Low",         "Still / Medium",      "Still / High",        "Still / Very high",
      "Sequence Quality x1", "Sequence Quality x2", "Sequence Quality x4", "Sequence Quality x8"};
  for (int i = 0; i < 8; ++i) cloudQualityMenu_.SetMenuItemTextAndValue(i, kCloudQualities[i], i);
  scatterQualityHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  scatterQualityHint_.SetParam("max_value", 400.0, nxWhoSystem, true);
  writeFileHint_.AddFileFilter("Lumivale GI Cache", "gic");
  readFileHint_.AddFileFilter("Lumivale GI Cache", "gic");
  GI_cache_filename_to_write.SetIsHidden();
  GI_cache_filename_to_read.SetIsHidden();

  auto label = [this](const char* text) { SetParamDisplayName(NumParams() - 1, text); };
  // Greys the parameter registered last; like label, it must come before the next Param.
  auto off = [this]() { SetParamGuiEnabled(NumParams() - 1, false); };

  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiHorizontalSpacer);
  GuiTab("Prepass", "prepass_tab");
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiBeginHidden);
  Param(GI_relative_detail, "GI_relative_detail", 2, &relativeDetailHint_);
  off();
  Gui(kNxGuiEndHidden);
  Param(GI_cache_detail, "GI_cache_detail", 2.0, &cacheDetailHint_);
  Param(GI_sample_quality, "GI_sample_quality", 2.0, &cacheDetailHint_);
  Param(GI_blur_radius, "GI_blur_radius", 8.0, &blurRadiusHint_);
  Param(supersample_prepass, "supersample_prepass", 0);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiHorizontalSpacer);
  Param(cache_files_separator, "cache_files_separator", "GI Cache File", &separatorHint_);
  Gui(kNxGuiBeginBoolGroup);
  // Starts on while the write and read switches start off, so the node begins with one of the
  // three cache modes chosen.
  Param(no_GI_cache_file, "no_GI_cache_file", 1);
  label("Automatic GI cache (no file)");
  Param(write_to_GI_cache_file, "write_to_GI_cache_file", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  // The default name holds a printf-style number padded to four digits: 7 gives gicache_0007.gic.
  Param(GI_cache_filename_to_write, "GI_cache_filename_to_write",
        nxPathManagerGetSequenceOutputPath() + kDefaultCacheFileName, &writeFileHint_);
  off();
  Gui(kNxGuiPushIndent);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBoolAsCheckBox);
  Param(write_surface_points, "write_surface_points", 1);
  label("Surface points");
  Gui(kNxGuiSameRowShared);
  Gui(kNxGuiBoolAsCheckBox);
  Param(write_volume_points, "write_volume_points", 1);
  label("Atmo, Cloud v2");
  Gui(kNxGuiSameRowShared);
  Gui(kNxGuiBoolAsCheckBox);
  Param(write_cloud_voxels, "write_cloud_voxels", 1);
  label("Cloud v3, Easy Cloud");
  Gui(kNxGuiPopIndent);
  // Looks its four controls up by name, so it has to come after the last of them is registered. It
  // greys them to match the write switch, which starts off.
  GuiEnableWriteParams(0);
  Param(read_from_GI_cache_file, "read_from_GI_cache_file", 0);
  label("Read GI cache file(s)");
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(GI_cache_filename_to_read, "GI_cache_filename_to_read", nxString(), &readFileHint_);
  off();
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(GI_cache_blend_mode, "GI_cache_blend_mode", 3, &blendModeMenu_);
  label("Blend mode");
  off();
  Param(GI_cache_blend_range, "GI_cache_blend_range", 5, &blendRangeHint_);
  label("Number of files to blend");
  off();
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndBoolGroup);
  Gui(kNxGuiHorizontalSpacer);
  Param(prepass_advanced_separator, "prepass_advanced_separator", "Advanced", &separatorHint_);
  Param(GI_prepass_padding, "GI_prepass_padding", 0.0);
  Gui(kNxGuiEndTab);
  GuiTab("Image Pass", "image_pass_tab");
  Gui(kNxGuiHorizontalSpacer);
  Param(GISD_text_1, "GISD_text_1",
        "These settings apply when rendering with \"Standard renderer.\"", &textHint_);
  // The text is a fixed notice that merely uses a parameter to appear in the panel, so it is kept
  // out of saved data.
  SetParamShouldBeSaved(NumParams() - 1, false);
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiHorizontalSpacer);
  Param(GI_surface_details, "GI_surface_details", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Param(GI_surface_details_method, "GI_surface_details_method", 1, &methodMenu_);
  Gui(kNxGuiIndent);
  Param(GISD_occlusion_weight, "GISD_occlusion_weight", 1.0);
  label("Occlusion weight");
  Param(GISD_bounce_weight, "GISD_bounce_weight", 1.0);
  label("Bounce to the ounce");
  Param(GISD_radius, "GISD_radius", 24.0, &radiusHint_);
  label("Radius (in pixels)");
  Param(GISD_falloff, "GISD_falloff", 1);
  label("Falloff");
  Gui(kNxGuiUnindent);
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiSeparator);
  Gui(kNxGuiHorizontalSpacer);
  Param(GISD_text_3, "GISD_text_3", "These settings apply when rendering with \"Path tracer.\"",
        &textHint_);
  SetParamShouldBeSaved(NumParams() - 1, false);
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiHorizontalSpacer);
  Param(PT_GI_surface_details, "PT_GI_surface_details", 0);
  label("Exaggerate surface details");
  Gui(kNxGuiSameRow);
  Gui(kNxGuiNoLabel);
  Gui(kNxGuiIndent);
  Param(PT_GI_surface_details_method, "PT_GI_surface_details_method", 1, &methodMenu_);
  Param(PT_GISD_occlusion_weight, "PT_GISD_occlusion_weight", 1.0);
  label("Occlusion exaggeration");
  Param(PT_GISD_bounce_weight, "PT_GISD_bounce_weight", 1.0);
  label("Bounce exaggeration");
  Param(PT_GISD_radius, "PT_GISD_radius", 24.0, &radiusHint_);
  label("Radius (in pixels)");
  Param(PT_GISD_falloff, "PT_GISD_falloff", 1);
  label("Falloff");
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndTab);
  GuiTab("GI in Clouds", "clouds_tab");
  Param(cloud_GI_quality_preset, "cloud_GI_quality_preset", 1, &cloudQualityMenu_);
  label("Cloud GI quality");
  Param(cloud_GI_max_ray_depth, "cloud_GI_max_ray_depth", 2);
  Gui(kNxGuiSeparator);
  Gui(kNxGuiBeginHidden);
  // Hidden and on by default; SetParamFromString refuses text for it, so reading a stored value
  // cannot switch it off.
  Param(optimise_voxel_scattering, "optimise_voxel_scattering", 1);
  Gui(kNxGuiEndHidden);
  Param(voxel_scatter_quality, "voxel_scatter_quality", 100.0, &scatterQualityHint_);
  label("Voxel scattering quality");
  Gui(kNxGuiEndTab);

  // The path-tracer controls follow their switch, which starts off.
  SurfaceDetailsEnabling(PT_GI_surface_details, PT_GI_surface_details_method,
                         "PT_GI_surface_details_method", "PT_GISD_occlusion_weight",
                         "PT_GISD_bounce_weight", "PT_GISD_radius", "PT_GISD_falloff");
}

nxRenderGISettings::~nxRenderGISettings() = default;

// Covers the controls that have no use while a cache is read from file. OnParamChanged passes the
// opposite of the read switch. Here, as in the next two methods, only the exact value 1 enables.
void nxRenderGISettings::GuiEnablePrepassParams(const unsigned char& on) {
  for (const char* name : {"GI_cache_detail", "GI_sample_quality", "GI_blur_radius",
                           "supersample_prepass", "GI_prepass_padding"})
    SetParamGuiEnabled(name, on == 1);
}

void nxRenderGISettings::GuiEnableWriteParams(const unsigned char& on) {
  for (const char* name : {"GI_cache_filename_to_write", "write_surface_points",
                           "write_volume_points", "write_cloud_voxels"})
    SetParamGuiEnabled(name, on == 1);
}

void nxRenderGISettings::GuiEnableReadParams(const unsigned char& on) {
  for (const char* name :
       {"GI_cache_filename_to_read", "GI_cache_blend_range", "GI_cache_blend_mode"})
    SetParamGuiEnabled(name, on == 1);
}

// Expresses the cache detail in steps of four times the render detail, rounded to nearest. With
// render detail 0.25 a step is 1.0, so a cache detail of 2.3 gives 2. A positive ratio never gives
// less than 1: cache detail 0.5 at render detail 1.0 is 0.125 steps and returns 1.
int nxRenderGISettings::RelativeDetailFromCacheDetail(double cacheDetail, double renderDetail) {
  double d = 4.0 * renderDetail;
  // Keeps the divisor away from zero but preserves its sign. A render detail of 0 with cache
  // detail 2.0 then gives a ratio of 2e12, which the limit below turns into the largest int.
  if (std::fabs(d) <= 1e-12) d = d >= 0.0 ? 1e-12 : -1e-12;
  const double r = cacheDetail / d;
  // Written as a negated test so that NaN also returns 0, along with zero and negative ratios.
  if (!(r > 0.0)) return 0;
  // A render detail of about 0 gives a ratio beyond any int: the largest one, not a cast
  // whose result the platform picks.
  const double rounded = std::floor(r + 0.5);
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  const int relative = static_cast<int>(rounded);
  return relative > 0 ? relative : 1;
}

// Reverse of the conversion above, capped at 10. Relative detail 3 at render detail 0.5 gives 6.0;
// 6 at render detail 1.0 would be 24 and gives 10, which converts back to 3 and not 6.
double nxRenderGISettings::CacheDetailFromRelativeDetail(int relativeDetail, double renderDetail) {
  return std::min(10.0, relativeDetail * renderDetail * 4.0);
}

// Call only once nxHasRenderNodeParent has returned true, since the parent is dereferenced
// unchecked. If the parent cannot supply the value, 1.0 is used, whatever the failed call left in
// the variable.
double nxRenderGISettings::ParentDetail() const {
  double detail = 1.0;
  if (!Parent()->GetParam("detail", detail, this)) detail = 1.0;
  return detail;
}

// The bounce weight needs both the switch and method 1; the other four controls follow the switch
// alone. Parameter names are passed in so that the standard and the path-tracer groups share the
// rule.
void nxRenderGISettings::SurfaceDetailsEnabling(unsigned char on, int method,
                                                const char* methodName, const char* occlusion,
                                                const char* bounce, const char* radius,
                                                const char* falloff) {
  SetParamGuiEnabled(bounce, on != 0 && method == 1);
  for (const char* name : {methodName, occlusion, falloff, radius})
    SetParamGuiEnabled(name, on != 0);
}

// Finds out which parameter changed by comparing member addresses, so reordering the registrations
// does no harm. Dependent parameters are adjusted first and the base class is told last.
void nxRenderGISettings::OnParamChanged(int index, nxBase* changer) {
  const void* m = ParamPtr(index);
  if (m == &no_GI_cache_file) {
    // A switch clears the other two only when it is turned on. Turning on writing clears the
    // others, and their own notices then find 0 and clear nothing further, so the exchange ends.
    // Turning a switch off selects no other mode here.
    if (no_GI_cache_file) {
      SetParam("write_to_GI_cache_file", Flag(false), this, true);
      SetParam("read_from_GI_cache_file", Flag(false), this, true);
    }
  } else if (m == &write_to_GI_cache_file) {
    // Runs for both directions of the switch, so the controls are greyed again when writing is
    // cleared by one of the other modes.
    GuiEnableWriteParams(write_to_GI_cache_file);
    if (write_to_GI_cache_file) {
      SetParam("no_GI_cache_file", Flag(false), this, true);
      SetParam("read_from_GI_cache_file", Flag(false), this, true);
    }
  } else if (m == &read_from_GI_cache_file) {
    GuiEnableReadParams(read_from_GI_cache_file);
    if (read_from_GI_cache_file) {
      GuiEnablePrepassParams(0);
      SetParam("no_GI_cache_file", Flag(false), this, true);
      SetParam("write_to_GI_cache_file", Flag(false), this, true);
    } else {
      GuiEnablePrepassParams(1);
    }
  } else if (m == &GI_cache_blend_mode) {
    // Unsigned: a negative mode counts as a blending one.
    if (static_cast<unsigned>(GI_cache_blend_mode) < 2u)
      SetParamGuiEnabled("GI_cache_blend_range", false);
    else if (read_from_GI_cache_file)
      SetParamGuiEnabled("GI_cache_blend_range", true);
  }

  if (m == &GI_surface_details || m == &GI_surface_details_method) {
    // A change of method can affect only the bounce weight, so the full update is left to a change
    // of the switch itself.
    if (m == &GI_surface_details)
      SurfaceDetailsEnabling(GI_surface_details, GI_surface_details_method,
                             "GI_surface_details_method", "GISD_occlusion_weight",
                             "GISD_bounce_weight", "GISD_radius", "GISD_falloff");
    else
      SetParamGuiEnabled("GISD_bounce_weight",
                         GI_surface_details != 0 && GI_surface_details_method == 1);
  } else if (m == &PT_GI_surface_details || m == &PT_GI_surface_details_method) {
    if (m == &PT_GI_surface_details)
      SurfaceDetailsEnabling(PT_GI_surface_details, PT_GI_surface_details_method,
                             "PT_GI_surface_details_method", "PT_GISD_occlusion_weight",
                             "PT_GISD_bounce_weight", "PT_GISD_radius", "PT_GISD_falloff");
    else
      SetParamGuiEnabled("PT_GISD_bounce_weight",
                         PT_GI_surface_details != 0 && PT_GI_surface_details_method == 1);
  } else if (m == &GI_relative_detail && nxHasRenderNodeParent(*this)) {
    const double detail = ParentDetail();
    // Writes only if the current cache detail does not already round to the chosen step. At render
    // detail 0.25, a cache detail of 2.3 survives a relative detail of 2 instead of being
    // flattened to 2.0. The test also keeps the two parameters from setting each other endlessly.
    if (RelativeDetailFromCacheDetail(GI_cache_detail, detail) != GI_relative_detail)
      SetParam("GI_cache_detail", CacheDetailFromRelativeDetail(GI_relative_detail, detail), this,
               true);
  } else if (m == &GI_cache_detail && nxHasRenderNodeParent(*this)) {
    // The opposite direction, which also settles capped values. Relative detail 6 at render detail
    // 1.0 sets cache detail 10; that converts to 3, so the relative detail becomes 3, and the two
    // then agree.
    const int relative = RelativeDetailFromCacheDetail(GI_cache_detail, ParentDetail());
    if (relative != GI_relative_detail) SetParam("GI_relative_detail", relative, this, true);
  }

  nxBase::OnParamChanged(index, changer);
}

// Takes starting values from the render node for settings that it may hold under the same names,
// so a new settings node begins with what the render already used.
bool nxRenderGISettings::OnFirstCreate() {
  nxBase::OnFirstCreate();
  if (nxHasRenderNodeParent(*this)) {
    nxBase* parent = Parent();
    for (const char* name : {"GI_sample_quality", "GI_blur_radius", "GI_prepass_padding"}) {
      int index = 0;
      FindParam(index, name);
      // The cast is unchecked, so this list may name only double parameters, and the second list
      // only unsigned char ones. The node's own value is loaded first as the starting point for
      // the parent's answer.
      double value = *static_cast<double*>(ParamPtr(index));
      parent->GetParam(name, value, this);
      SetParam(index, value, this, true);
    }
    for (const char* name : {"supersample_prepass", "GI_surface_details"}) {
      int index = 0;
      FindParam(index, name);
      unsigned char value = *static_cast<unsigned char*>(ParamPtr(index));
      parent->GetParam(name, value, this);
      SetParam(index, value, this, true);
    }
  } else {
    // Without a render node to ask, surface details are switched on, although the constructor
    // registers them as off.
    SetParam("GI_surface_details", Flag(true), this, true);
  }
  return true;
}

bool nxRenderGISettings::OnCreate() {
  nxBase::OnCreate();
  nxWarnIfNotOnlySettingsNodeOfRender(*this);
  return true;
}

// Intercepts two names before the base class sees them. Text for optimise_voxel_scattering is
// always refused with false, but a warning is given only for "0", the one text tested as asking to
// turn it off.
bool nxRenderGISettings::SetParamFromString(const char* name, const nxString& text,
                                            nxBase* changer) {
  // A null name becomes an empty key so that the comparisons can run; the base class still
  // receives the pointer as it came.
  const nxString key(name ? name : "");
  if (key == "optimise_voxel_scattering") {
    if (text == "0") {
      nxString context(key);
      // The context ties the warning to this node and parameter. The token must be cleared right
      // after, or later messages would carry the same context.
      const int token = nxSetupErrorsWarningsContext(this, &context);
      nxWarning(kOptimiseVoxelScatteringWarning);
      nxClearErrorsWarningsContext(token);
    }
    return false;
  }
  // Goes round once more under the current name. The second call matches neither special name, so
  // it ends in the base class.
  if (key == "voxel_scattering_quality")
    return SetParamFromString("voxel_scatter_quality", text, changer);
  return nxBase::SetParamFromString(name, text, changer);
}

// Unlike a plain member copy, most values go through SetParam, so the rules in OnParamChanged act
// during the copy and the order of the calls counts. Separators and notice texts are not copied.
void nxRenderGISettings::CopySettingsFrom(const nxRenderGISettings& other) {
  SetOrphanedContentFilePath(other.ContentFilePath());
  // These two are assigned directly and so bypass SetParam.
  optimise_voxel_scattering = other.optimise_voxel_scattering;
  voxel_scatter_quality = other.voxel_scatter_quality;

  // One helper for each stored type, so that a value is passed to SetParam as exactly int, double
  // or unsigned char.
  auto copyInt = [&](const char* name, int value) { SetParam(name, value, this, true); };
  auto copyReal = [&](const char* name, double value) { SetParam(name, value, this, true); };
  auto copyFlag = [&](const char* name, unsigned char value) { SetParam(name, value, this, true); };
  copyInt("cloud_GI_quality_preset", other.cloud_GI_quality_preset);
  copyInt("cloud_GI_max_ray_depth", other.cloud_GI_max_ray_depth);
  copyInt("GI_relative_detail", other.GI_relative_detail);
  // Follows the relative detail so that the exact value has the last word. Copying relative 2 and
  // cache 2.3 under a render detail of 1.0, the first call moves the cache detail to 8.0; this one
  // restores 2.3 and the relative detail becomes 1. The other way round would end at 8.0.
  copyReal("GI_cache_detail", other.GI_cache_detail);
  copyReal("GI_sample_quality", other.GI_sample_quality);
  copyReal("GI_blur_radius", other.GI_blur_radius);
  copyFlag("GI_surface_details", other.GI_surface_details);
  copyInt("GI_surface_details_method", other.GI_surface_details_method);
  copyReal("GISD_occlusion_weight", other.GISD_occlusion_weight);
  copyReal("GISD_bounce_weight", other.GISD_bounce_weight);
  copyFlag("GISD_falloff", other.GISD_falloff);
  copyReal("GISD_radius", other.GISD_radius);
  copyFlag("PT_GI_surface_details", other.PT_GI_surface_details);
  copyInt("PT_GI_surface_details_method", other.PT_GI_surface_details_method);
  copyReal("PT_GISD_occlusion_weight", other.PT_GISD_occlusion_weight);
  copyReal("PT_GISD_bounce_weight", other.PT_GISD_bounce_weight);
  copyFlag("PT_GISD_falloff", other.PT_GISD_falloff);
  copyReal("PT_GISD_radius", other.PT_GISD_radius);
  copyFlag("supersample_prepass", other.supersample_prepass);
  copyReal("GI_prepass_padding", other.GI_prepass_padding);
  // With at most one of the three on in the source, the order is harmless: the one that is on
  // clears the others, and copying a 0 clears nothing.
  copyFlag("no_GI_cache_file", other.no_GI_cache_file);
  copyFlag("write_to_GI_cache_file", other.write_to_GI_cache_file);
  copyFlag("read_from_GI_cache_file", other.read_from_GI_cache_file);
  // The casts pass the nxFile part of each filename member, without the rest of its parameter
  // type.
  SetParam("GI_cache_filename_to_write",
           static_cast<const nxFile&>(other.GI_cache_filename_to_write), this);
  SetParam("GI_cache_filename_to_read", static_cast<const nxFile&>(other.GI_cache_filename_to_read),
           this);
  copyInt("GI_cache_blend_range", other.GI_cache_blend_range);
  // Comes after the read switch because the handling of the mode looks at read_from_GI_cache_file
  // to decide whether the blend range is enabled.
  copyInt("GI_cache_blend_mode", other.GI_cache_blend_mode);
  copyFlag("write_surface_points", other.write_surface_points);
  copyFlag("write_volume_points", other.write_volume_points);
  copyFlag("write_cloud_voxels", other.write_cloud_voxels);
}
