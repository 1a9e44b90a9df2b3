// The render node's settings children and their mirroring, creation values, elapsed-time and
// progress texts, and the check of settings for animation.
#include <ctime>
#include <string>
#include <vector>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "nxlib/nodes/same_param_value.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_developer_controls.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_layer.h"
#include "nxlib/render/render_pixel_sampler.h"
#include "nxlib/render/render_subdiv_settings.h"

namespace {

// ---- class names of the settings children ----
constexpr char kBucketControls[] = "render_bucket_controls";
// These names are the key for both finding a settings child and creating one, and
// OnChildParamChanged compares them with a child's registered class name, so each must match the
// registered name exactly.
constexpr char kDeveloperControls[] = "render_developer_controls";
constexpr char kGiSettings[] = "render_GI_settings";
constexpr char kPixelSampler[] = "render_pixel_sampler";
constexpr char kSubdivSettings[] = "render_subdiv_settings";
constexpr char kRenderLayer[] = "render_layer";
constexpr char kOldRenderElement[] = "render_element";

// ---- exact texts ----
constexpr char kLegacySampler[] = "Using legacy sampler  >";
constexpr char kCustomisedSampling[] = "Sampling is customised  >";
// Reported by SetParamIfDifferent when a mirrored child parameter is neither int, double, float
// nor bool.
constexpr char kUnknownParamType[] =
    "SetParamIfDifferent did not recognise the type of parameter. Please report this error to "
    "Brightfold Software.";
constexpr char kNoSubdivSettings[] =
    "Unable to create Render Subdiv Settings node. Please report this error to Brightfold "
    "Software.";
constexpr char kAllIdeal[] = "All parameters checked are ideal for rendering animations.";
constexpr char kNotIdealHead[] =
    "The following parameters are not set to ideal values for rendering animations:\n";
constexpr char kNotIdealTail[] =
    "Lumivale can change these parameters to ideal values for animation now, but they may no "
    "longer be ideal for still images.\n";
constexpr char kAskToChange[] = "Do you want to change these settings now?";

// What an old "render_element" child hands to its new "render_layer", in this order.
const std::vector<std::string>& LayerParamsToCopy() {
  // Built on the first call and kept for the rest of the process, so later calls return the same
  // list. The numbered names run from 1 to 5, as in object_group_1 to object_group_5.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 1; i <= 5; ++i) n.push_back("object_group_" + std::to_string(i));
    n.push_back("excluded_visibility");
    for (int i = 1; i <= 5; ++i) n.push_back("visibility_" + std::to_string(i));
    n.push_back("excluded_cast_shadows_and_other_rays");
    for (int i = 1; i <= 5; ++i) n.push_back("cast_shadows_and_other_rays_" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) n.push_back("light_group_" + std::to_string(i));
    for (const char* s :
         {"always_include_enviro_lights", "near_clipping_distance", "far_clipping_distance",
          "atmosphere_on_background", "allow_surfaces_visible", "allow_atmosphere_visible",
          "allow_shadows", "override_GI_settings"}) {
      n.push_back(s);
    }
    // Then every element switch, in the layer's own order.
    for (const char* s : kNxRenderLayerElementSwitchNames) n.push_back(s);
    return n;
  }();
  return names;
}

// The first child of the class decides, cast (null when it is another type); made when there
// is none and `create` is set.
template <typename T>
T* SettingsChild(nxBase& node, const char* className, bool create) {
  // Creation depends only on finding no child of the class. A first child of the wrong C++ type
  // therefore gives null and no second child is made beside it.
  nxBase* child = node.FirstChildOfClass(className);
  if (!child && create) child = node.CreateChild(className);
  return dynamic_cast<T*>(child);
}

// Whole seconds, the unit in which ElapsedRenderTime subtracts the start and the pauses.
long SystemClock() { return static_cast<long>(std::time(nullptr)); }

// The application's Yes/No box; it answers -1 without showing anything when boxes are off.
int AskYesNoBox(const nxString& question) { return apYesNo(nullptr, question); }

// The format must take exactly three int conversions, because the longs are narrowed to int before
// they are passed. snprintf cuts a text that is too long for the buffer instead of running past
// it.
nxString Format3(const char* format, long a, long b, long c) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<int>(a), static_cast<int>(b),
                static_cast<int>(c));
  return nxString(text);
}

}  // namespace

// Both hooks are static, so replacing one changes it for every render node until null is passed to
// its setter.
apRenderNode::Clock apRenderNode::clock_ = SystemClock;
apRenderNode::YesNoQuestion apRenderNode::yesNo_ = AskYesNoBox;

// Null restores the default, which keeps clock_ callable; ElapsedRenderTime calls it without a
// check.
void apRenderNode::SetClock(Clock clock) { clock_ = clock ? clock : SystemClock; }
void apRenderNode::SetYesNoQuestion(YesNoQuestion ask) { yesNo_ = ask ? ask : AskYesNoBox; }

// ---- settings children ----

nxRenderBucketControls* apRenderNode::GetBucketControls() {
  // Passing true means that merely asking for these settings can add a child to the node. Code
  // that must leave the children as they are cannot use this getter to test for one.
  return SettingsChild<nxRenderBucketControls>(*this, kBucketControls, true);
}
nxRenderDeveloperControls* apRenderNode::GetDevControls() {
  // Unlike the bucket, GI, sampler and subdiv getters, this one never creates the child, so null
  // is an ordinary answer that callers must handle.
  return SettingsChild<nxRenderDeveloperControls>(*this, kDeveloperControls, false);
}
nxRenderGISettings* apRenderNode::GetGISettingsWithoutLayer() {
  return SettingsChild<nxRenderGISettings>(*this, kGiSettings, true);
}
nxRenderGISettings* apRenderNode::GetGISettingsWithRespectToLayer(nxRenderLayer* layer) {
  // The layer's settings count only while its override switch is on. Their pointer is returned as
  // it comes, with no fall back to the node's own settings if it is null.
  if (layer && layer->OverrideGISettings()) return layer->GetGISettings();
  return GetGISettingsWithoutLayer();
}
nxRenderPixelSampler* apRenderNode::GetPixelSampler() {
  return SettingsChild<nxRenderPixelSampler>(*this, kPixelSampler, true);
}
nxRenderSubdivSettings* apRenderNode::GetSubdivSettings() {
  return SettingsChild<nxRenderSubdivSettings>(*this, kSubdivSettings, true);
}

// ---- editors ----

namespace {
// Opens the settings child's parameter view, floating, through the project at the root.
void OpenSettingsView(nxBase& node, nxBase* child) {
  // Both conditions must hold: with no child, or with a root that is not an apProject, no view
  // opens and nothing is reported.
  if (auto* project = dynamic_cast<apProject*>(node.Root()); project && child)
    project->OpenParamView(child, true, nullptr);
}
// The child, or one more attempt at making it; its view opened when there is one.
template <typename T>
nxBase* EditorChild(nxBase& node, T* found, const char* className) {
  // The getter that supplied `found` has already tried to create the child, so this branch is a
  // second try. The cast turns a child of another type into null, which OpenSettingsView ignores.
  nxBase* child = found ? found : dynamic_cast<T*>(node.CreateChild(className));
  OpenSettingsView(node, child);
  return child;
}
constexpr char kLayerOverridesGI[] =
    "The current Render Layer has overriding GI Settings. You are about to edit the GI Settings "
    "for Render Layer \"";
}  // namespace

nxBase* apRenderNode::OpenBucketControls() {
  return EditorChild(*this, GetBucketControls(), kBucketControls);
}
nxBase* apRenderNode::OpenGISettingsWithoutLayer() {
  return EditorChild(*this, GetGISettingsWithoutLayer(), kGiSettings);
}
nxBase* apRenderNode::OpenGISettingsWithRespectToLayer(nxRenderLayer* layer) {
  // The null test has to come first, since the second test reads the layer.
  if (layer == nullptr || !layer->OverrideGISettings()) return OpenGISettingsWithoutLayer();
  nxInfoMsg(nxString(kLayerOverridesGI) + layer->Name() + "\"");
  // No creation is tried here, unlike in EditorChild: if the layer has no GI settings, no view
  // opens and null is returned.
  nxRenderGISettings* own = layer->GetGISettings();
  OpenSettingsView(*this, own);
  return own;
}
nxBase* apRenderNode::OpenGISettings() {
  // GetLayerParams may convert an old child on the way, so opening this editor can add a layer to
  // the node.
  return OpenGISettingsWithRespectToLayer(GetLayerParams());
}
nxBase* apRenderNode::OpenPixelSampler() {
  return EditorChild(*this, GetPixelSampler(), kPixelSampler);
}
nxBase* apRenderNode::OpenSubdivSettings() {
  return EditorChild(*this, GetSubdivSettings(), kSubdivSettings);
}

// A linked layer is returned at once. Otherwise the first render_element child is turned into a
// new render_layer child, its values are copied by name and the new layer is linked. The old child
// stays in place. The result is null when there is neither a link nor an old child, or when the
// layer cannot be made.
nxRenderLayer* apRenderNode::GetLayerParams() {
  if (auto* linked = dynamic_cast<nxRenderLayer*>(render_layer.LinkedNode(true))) return linked;
  nxBase* old = FirstChildOfClass(kOldRenderElement);
  if (!old) return nullptr;
  auto* layer = dynamic_cast<nxRenderLayer*>(CreateChild(kRenderLayer));
  if (!layer) return nullptr;
  layer->SetOrphanedContentFilePath(old->ContentFilePath());
  for (const std::string& name : LayerParamsToCopy()) {
    int from = 0, to = 0;
    // The index of a parameter belongs to its own node, so the name is looked up on both sides. A
    // name that either side lacks is skipped, and the layer keeps the value it was created with.
    if (!old->FindParam(from, name.c_str()) || !layer->FindParam(to, name.c_str())) continue;
    // The old parameter's type picks the variable, and so the SetParam overload used for the
    // write. A failed read writes nothing.
    switch (old->ParamType(from)) {
      case kNxParamBool: {
        unsigned char v = 0;
        if (old->GetParam(from, v, layer)) layer->SetParam(to, v, layer, true);
        break;
      }
      case kNxParamInt: {
        int v = 0;
        if (old->GetParam(from, v, layer)) layer->SetParam(to, v, layer, true);
        break;
      }
      case kNxParamDouble: {
        double v = 0;
        if (old->GetParam(from, v, layer)) layer->SetParam(to, v, layer, true);
        break;
      }
      // Every type without a case of its own is read and written as an nxString.
      default: {
        nxString v;
        if (old->GetParam(from, v, layer)) layer->SetParam(to, v, layer);
        break;
      }
    }
  }
  // The link is what makes the next call return at the first line. Without it, each call would
  // find the old child again and make another layer.
  SetParam("render_layer", layer->Name(), this);
  return layer;
}

// ---- creation values ----

bool apRenderNode::OnCreate() {
  nxBase::OnCreate();
  if (auto* project = dynamic_cast<apProject*>(Root())) {
    // Only empty places are filled: the first render node of a project becomes both active and
    // master, and a later one takes neither from it.
    if (!project->PActiveRenderNode()) project->SetActiveRenderNode(this);
    if (!project->PMasterRenderNode()) project->SetMasterRenderNode(this);
  }
  return true;
}

bool apRenderNode::OnFirstCreate() {
  nxBase::OnFirstCreate();
  // The switches need an unsigned char variable, because a plain 1 would be passed as an int, like
  // the 3 for anti-aliasing below.
  const unsigned char on = 1;
  SetParam("anti-aliasing", 3, this, true);
  SetParam("ray_trace_atmosphere", on, this, true);
  SetParam("defer_all_shading", on, this, true);
  SetParam("GI_surface_details", on, this, true);
  SetParam("pixel_filter", 2, this, true);
  SetParam("anti-aliasing_bloom", on, this, true);
  // Written as 0.0 so that the double overload is chosen. This value and the detail_jittering set
  // below are outside what CheckSettingsForAnimation accepts, which is 0.5 to 1.0 and off.
  SetParam("detail_blending", 0.0, this, true);
  SetParam("microvertex_jittering", on, this, true);
  SetParam("detail_jittering", on, this, true);
  return true;
}

bool apRenderNode::OnUserCreate() {
  nxBase::OnUserCreate();
  // None of these three parameters is among those written by OnFirstCreate, so neither method
  // overwrites the other's values.
  SetParam("soft_clip_softness", 1.0, this, true);
  SetParam("compensate_soft_clip", static_cast<unsigned char>(1), this, true);
  SetParam("contrast_adjust", 0.25, this, true);
  return true;
}

// ---- mirroring ----

void apRenderNode::OnChildParamChanged(nxBase* child, int index, nxBase* changer) {
  nxBase::OnChildParamChanged(child, index, changer);
  if (!child) return;
  const nxString className = child->RegisteredClassName();
  // `index` counts the child's parameters, so the name is what connects the change to the node's
  // own parameter.
  const std::string name = child->ParamName(index).Str();
  auto any = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (name == n) return true;
    return false;
  };
  // The class name selects the list of mirrored names. A change of any other parameter, or in a
  // child of another class, goes no further than the base class.
  if (className == nxString(kSubdivSettings)) {
    if (any({"microvertex_jittering", "detail_jittering", "detail_blending",
             "displacement_filter"}))
      SetParamIfDifferent(name.c_str(), child, index);
  } else if (className == nxString(kPixelSampler)) {
    // Of the sampler's values only anti-aliasing is copied. The three switches below only rebuild
    // the summary text.
    if (name == "anti-aliasing") {
      SetParamIfDifferent(name.c_str(), child, index);
    } else if (any({"legacy", "robust", "customise_sampling"})) {
      unsigned char legacy = 1, customised = 0;
      const bool legacyRead = child->GetParam("legacy", legacy, this);
      nxString text;
      // Legacy wins over customised, and a failed read counts as legacy. With legacy 0 and
      // customise_sampling 1 the customised text is chosen; with both 0 the newly built text
      // replaces whatever was shown before.
      if (!legacyRead || legacy) {
        text = kLegacySampler;
      } else if (child->GetParam("customise_sampling", customised, this) && customised) {
        text = kCustomisedSampling;
      }
      SetParam("customise_sampling_text", text, this);
    }
  } else if (className == nxString(kGiSettings)) {
    if (any({"GI_relative_detail", "GI_sample_quality", "GI_blur_radius", "GI_surface_details",
             "GI_prepass_padding", "supersample_prepass"}))
      SetParamIfDifferent(name.c_str(), child, index);
  }
}

// Copies a child's value to the node's parameter of the same name, but only when the two differ.
// Values also travel from the node to its children, so this test ends the exchange: a child's 6
// replaces the node's 3, and the next pass finds 6 on both sides.
void apRenderNode::SetParamIfDifferent(const nxString& name, nxBase* child, int param) {
  int own = 0;
  const bool exists = FindParam(own, name.Str());
  switch (child->ParamType(param)) {
    case kNxParamInt: {
      int theirs = 0, mine = 0;
      // `exists` is tested before the node's value is read, because `own` is a valid index only if
      // FindParam succeeded.
      if (child->GetParam(param, theirs, this) && exists && GetParam(own, mine, this) &&
          mine != theirs)
        SetParam(own, theirs, this, true);
      return;
    }
    case kNxParamDouble: {
      // nxSameParamValue is used because a NaN is unequal even to itself. With a plain != the two
      // sides would never agree, and the copying would not settle.
      double theirs = 0, mine = 0;
      if (child->GetParam(param, theirs, this) && exists && GetParam(own, mine, this) &&
          !nxSameParamValue(mine, theirs))
        SetParam(own, theirs, this, true);
      return;
    }
    case kNxParamFloat: {
      float theirs = 0, mine = 0;
      if (child->GetParam(param, theirs, this) && exists && GetParam(own, mine, this) &&
          !nxSameParamValue(mine, theirs))
        SetParam(own, theirs, this, true);
      return;
    }
    case kNxParamBool: {
      // The bytes are compared as they are, so two different non-zero values count as a
      // difference.
      unsigned char theirs = 0, mine = 0;
      if (child->GetParam(param, theirs, this) && exists && GetParam(own, mine, this) &&
          mine != theirs)
        SetParam(own, theirs, this, true);
      return;
    }
    default:
      nxError(kUnknownParamType);
  }
}

// ---- time and progress ----

long apRenderNode::ElapsedRenderTime() {
  // The reading is also kept in lastClockReading_, so asking for the time changes the node's
  // state.
  lastClockReading_ = clock_();
  // With a start at 0 and 10 seconds paused, a reading of 125 gives 115.
  return lastClockReading_ - renderStartTime_ - pausedSeconds_;
}

nxString apRenderNode::ElapsedRenderTimeStringInColonFormat(long seconds) {
  // 3725 seconds give 1 hour, (3725 - 3600) / 60 = 2 minutes and 5 seconds, written as "1:02:05s".
  // Hours are not padded.
  const long h = seconds / 3600, m = (seconds - 3600 * h) / 60, s = seconds - 3600 * h - 60 * m;
  return Format3("%d:%02d:%02ds", h, m, s);
}

nxString apRenderNode::ElapsedRenderTimeStringInLettersFormat(long seconds, bool forceHours) {
  const long h = seconds / 3600, m = (seconds - 3600 * h) / 60, s = seconds - 3600 * h - 60 * m;
  // The hours are left out only when they are zero and not forced: 59 seconds give "00m59s", or
  // "0h00m59s" with forceHours.
  if (h > 0 || forceHours) return Format3("%dh%02dm%02ds", h, m, s);
  char text[64];
  std::snprintf(text, sizeof text, "%02dm%02ds", static_cast<int>(seconds / 60),
                static_cast<int>(seconds % 60));
  return nxString(text);
}

nxString apRenderNode::PercentageString(long completed, long total) {
  // Multiplying first keeps the fraction that integer division would lose: 2 of 3 is 200 / 3 = 66,
  // while 2 / 3 first would give 0. A total of 0 counts as finished, and completed * 100 must fit
  // in a long.
  const long p = total ? completed * 100 / total : 100;
  return nxString(std::to_string(p)) + "%";
}

// ---- settings for animation ----

void apRenderNode::CheckSettingsForAnimation() {
  // The values checked and changed are those of the subdiv settings child, not the node's mirrored
  // copies. The getter creates the child if there is none, so null means that creation failed or
  // the child has another type.
  nxBase* subdiv = GetSubdivSettings();
  if (!subdiv) {
    nxError(kNoSubdivSettings);
    return;
  }
  // A value passes anywhere from min to max; `ideal` is what it is set to when it fails. The ideal
  // must lie within the range, or the next check would report the same parameter again.
  struct NumberCheck {
    const char* name;
    double min, max, ideal;
  };
  struct SwitchCheck {
    const char* name;
    unsigned char ideal;
  };
  constexpr NumberCheck kNumbers[] = {{"detail_blending", 0.5, 1.0, 0.5},
                                      {"displacement_filter", 1.0, 1.0, 1.0}};
  constexpr SwitchCheck kSwitches[] = {
      {"detail_jittering", 0}, {"force_all_edges", 1}, {"jitter_shading_points", 0}};
  // The single-precision 1e-6 widened to double.
  const double tolerance = static_cast<double>(1e-6f);

  // The pointers refer to the local tables above, which last until the method returns.
  std::vector<const NumberCheck*> numbers;
  std::vector<const SwitchCheck*> switches;
  for (const NumberCheck& c : kNumbers) {
    double v = 0;
    // A parameter that cannot be read is neither reported nor changed.
    if (!subdiv->GetParam(c.name, v, nxWhoUserIndirect)) continue;
    // The lower limit for detail_blending is about 0.499999, so 0.4999995 passes and 0.49 fails.
    if (v < c.min - tolerance || v > c.max + tolerance) numbers.push_back(&c);
  }
  for (const SwitchCheck& c : kSwitches) {
    unsigned char v = 0;
    if (!subdiv->GetParam(c.name, v, nxWhoUserIndirect)) continue;
    // Both sides are reduced to on or off first, so any non-zero value counts as on.
    if ((v != 0) != (c.ideal != 0)) switches.push_back(&c);
  }
  if (numbers.empty() && switches.empty()) {
    nxInfoMsg(kAllIdeal);
    return;
  }
  // The failing parameters are listed one to a line, numbers before switches, under readable names
  // such as "Detail blending" for detail_blending.
  nxString question = nxString(kNotIdealHead) + "\n";
  for (const NumberCheck* c : numbers) question += nxString(c->name).Humanized() + "\n";
  for (const SwitchCheck* c : switches) question += nxString(c->name).Humanized() + "\n";
  question += nxString("\n") + kNotIdealTail + "\n" + kAskToChange;
  // 0 means Yes. The -1 that comes back when boxes are off is treated like No, so a run without
  // boxes changes nothing.
  if (yesNo_(question) != 0) return;
  // Only the parameters that failed are written; a detail_blending of 0.7 stays as it is even when
  // another setting is changed.
  for (const NumberCheck* c : numbers) subdiv->SetParam(c->name, c->ideal, nxWhoUserIndirect, true);
  for (const SwitchCheck* c : switches)
    subdiv->SetParam(c->name, c->ideal, nxWhoUserIndirect, true);
}
