// nxSceneMaker: visibility parameters, their coupling, and writing a maker's object file.
#include "nxlib/scene/scene_maker.h"

namespace {
struct MenuItem {
  const char* text;
  int value;
};
// The values are the scene's own visibility modes, because visibility_ is handed to the scene
// without conversion; changing a number here changes what the scene receives.
constexpr MenuItem kVisibilityMenu[] = {{"Invisible", 0}, {"Holdout", 1}, {"Visible", 2}};
constexpr MenuItem kRenderMethodMenu[] = {
    {"Default", 0}, {"Force Displacement", 1}, {"Force Ray Trace", 2}};

// N is deduced from the table, so an entry added to a menu array is picked up without a separate
// count to maintain.
template <size_t N>
void FillMenu(nxIntHint& hint, const MenuItem (&items)[N]) {
  for (size_t i = 0; i < N; ++i)
    hint.SetMenuItemTextAndValue(static_cast<int>(i), items[i].text, items[i].value);
}

// Layout entries added by Gui() count in NumParams() as well, so this must directly follow the
// Param() call it names, with no Gui() in between.
void SetLastParamDisplayName(nxBase& node, const char* text) {
  node.SetParamDisplayName(node.NumParams() - 1, text);
}
}  // namespace

// Only the tag and "enable" are declared here. The visibility parameters exist only in nodes that
// call the Declare methods, while the hints are filled already so that those methods can attach
// them.
nxSceneMaker::nxSceneMaker() {
  FillMenu(visibilityHint_, kVisibilityMenu);
  FillMenu(renderMethodHint_, kRenderMethodMenu);
  DeclareTrue("is_scene_maker");
  Gui(kNxGuiSameRow);
  Param(enabled_, "enable", 1);
}

nxSceneMaker::~nxSceneMaker() = default;

void nxSceneMaker::DeclareVisibilityParams(unsigned char cameraDefault,
                                           unsigned char otherRaysDefault,
                                           unsigned char shadowsDefault,
                                           unsigned char holdoutDefault) {
  Gui(kNxGuiBeginHidden);
  Param(visibleToCamera_, "visible_to_camera", cameraDefault);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiNoAnimButton);
  // Holdout is tested first and wins over the camera default: camera 1 with holdout 1 gives 1,
  // camera 1 alone gives 2, neither gives 0.
  const int visibilityDefault = holdoutDefault == 1  ? kNxSceneHoldout
                                : cameraDefault == 1 ? kNxSceneVisible
                                                     : kNxSceneInvisible;
  Param(visibility_, "visibility", visibilityDefault, &visibilityHint_);
  SetLastParamDisplayName(*this, "Render");
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiSameRowShared);
  Param(visibleToOtherRays_, "visible_to_other_rays", otherRaysDefault);
  Gui(kNxGuiSameRowShared);
  Param(castsShadows_, "cast_shadows", shadowsDefault);
}

void nxSceneMaker::DeclareAdvancedVisibilityParams() {
  Param(renderMethod_, "render_method", 0, &renderMethodHint_);
  sortingBiasHint_.SetParam("max_value", 1e8, nullptr, false);
  sortingBiasHint_.SetParam("focus_power", 4.0, nullptr, false);
  Gui(kNxGuiNoSlider);
  Param(sortingBias_, "sorting_bias", 0.0, &sortingBiasHint_);
  SetLastParamDisplayName(*this, "Sorting bias (metres)");
}

void nxSceneMaker::ApplyVisibilityParams(nxScene& scene) {
  scene.SetVisibilityMode(visibility_);
  scene.SetIsVisibleInReflections(visibleToOtherRays_ != 0);
  scene.SetCastsShadows(castsShadows_ != 0);
  scene.SetPrimaryRenderMethod(static_cast<nxSceneRenderMethod::Method>(renderMethod_));
  scene.SetSortingBias(sortingBias_);
}

// Keeps "visible_to_camera" and "visibility" in step. The switch has two states and the mode
// three, so switching the camera off and on again turns holdout (1) into 0 and then into visible
// (2).
void nxSceneMaker::OnParamChanged(int index, nxBase* changer) {
  nxBase::OnParamChanged(index, changer);
  // Each side corrects the other once; the corrected value then agrees and stops the chain.
  const void* changed = ParamPtr(index);
  if (changed == &visibleToCamera_) {
    // Corrects only an invisible mode, so a holdout set before the camera was switched on is not
    // overwritten.
    if (visibleToCamera_ && visibility_ == kNxSceneInvisible) {
      SetParam("visibility", static_cast<int>(kNxSceneVisible), this, false);
    } else if (!visibleToCamera_ && visibility_ != kNxSceneInvisible) {
      SetParam("visibility", static_cast<int>(kNxSceneInvisible), this, false);
    }
  } else if (changed == &visibility_) {
    const bool shown = visibility_ != kNxSceneInvisible;
    if ((visibleToCamera_ != 0) != shown) {
      SetParam("visible_to_camera", static_cast<unsigned char>(shown ? 1 : 0), this, false);
    }
  }
}

// A failed Init or Make returns before any writer is created, so no file is written from a partly
// made scene. The scene is local and lives only until the writer returns.
bool nxSceneMaker::WriteObjectFile(const char* path, int* frame) {
  nxScene scene;
  if (!scene.Init()) return false;
  if (!Make(scene, kContextObjectFile)) return false;
  return scene.WriteObjectFile(this, path, frame) != 0;
}
