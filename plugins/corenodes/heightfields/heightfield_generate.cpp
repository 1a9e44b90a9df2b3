// HeightfieldGenerate: the new grid, the internal fractal's settings, the manual lifecycle and
// the sampling.
#include "plugins/corenodes/heightfields/heightfield_generate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "nxlib/foundation/console.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/gui_action.h"
#include "plugins/corenodes/heightfields/shader_sampling.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

namespace {

constexpr const char* kProgressText = "HeightfieldGenerate: Generating";

// Compares the characters; a plain == would compare two pointers.
bool Is(const nxString& name, const char* param) { return std::strcmp(name.Str(), param) == 0; }

// Changers are compared by address with the two user markers, so changes made by a node itself or
// under nxWhoSystem do not count as the user's.
bool ByUser(const nxBase* changer) { return changer == nxWhoUser || changer == nxWhoUserIndirect; }

}  // namespace

HeightfieldGenerate_GenerateButton::HeightfieldGenerate_GenerateButton(HeightfieldGenerate* node)
    : HeightfieldButton<HeightfieldGenerate>(node, "Generate Now",
                                             &HeightfieldGenerate::GenerateNowClicked) {}

HeightfieldGenerate::HeightfieldGenerate() : fractal_(std::make_unique<PowerFractalShaderV3>()) {
  HfSetParamsMayAffectPreviews(false);
  featureScaleHint_.SetParam("max_value", 1000000.0, nxWhoSystem, true);
  featureScaleHint_.SetParam("focus_power", 4.0, nxWhoSystem, true);
  variationHint_.SetParam("max_value", 4.0, nxWhoSystem, true);
  buoyancyHint_.SetParam("min_value", -1.0, nxWhoSystem, true);
  buoyancyHint_.SetParam("max_value", 1.0, nxWhoSystem, true);
  methodHint_.SetMenuItemTextAndValue(0, "Clamped multifractal", 0);
  methodHint_.SetMenuItemTextAndValue(1, "Unclamped multifractal", 1);
  methodHint_.SetMenuItemTextAndValue(2, "Multi-scale modulator", 2);

  Param(newHeightfield, "new_heightfield", 1);
  Gui(kNxGuiBeginLabelGroup);
  Param(sizeInPixels, "size_in_pixels", nx2Vector(1000, 1000));
  // NumParams() - 1 is the parameter declared just before, so no other declaration may come
  // between the two calls.
  SetParamDisplayName(NumParams() - 1, "Number of points");
  Param(sizeInMetres, "size_in_metres", nx2Vector(10000, 10000));
  Gui(kNxGuiEndLabelGroup);
  GuiTab("Fractal", "fractal_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(featureScale, "feature_scale", 2000.0, &featureScaleHint_);
  Param(featureSteepness, "feature_steepness", 0.25);
  Param(roughness, "roughness", 0.875);
  // Every node gets a seed of its own; a stored one replaces it when a file is read.
  Param(seed, "seed", nxRandomSeedGuiPushButton::RandomInt());
  Gui(kNxGuiAlignRight);
  Gui(kNxGuiSameRow);
  PushButton(randomiseButton, "randomise_button");
  Gui(kNxGuiAlignLeft);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  GuiTab("Tweak fractal", "tweak_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(variation, "variation", 1.5, &variationHint_);
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiIndent);
  // The default 2 picks "Multi-scale modulator", and ConfigureFractal hands the number on
  // unchanged to the fractal's own "variation_method".
  Param(variationMethod, "variation_method", 2, &methodHint_);
  Param(buoyancyFromVariation, "buoyancy_from_variation", 0.5, &buoyancyHint_);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  GuiTab("Use shader", "shader_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(shader, "shader", nxString());
  HfDeclarePlacementSwitches(*this, positionCenter, positionLowerLeft);
  Param(position, "position", nx2Vector(0, 0));
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);
  Param(autoGenerate, "auto_generate", 0);
  SetParamDisplayName(NumParams() - 1, "Generate at load time");
  Gui(kNxGuiAlignCentre);
  Gui(kNxGuiSameRow);
  PushButton(generateButton, "generate_button");
  Gui(kNxGuiAlignLeft);
  const std::vector<nxString> placement{"position_center", "position_lower_left"};
  AddGuiAction(placement, placement, kNxGuiActionRadioGroup);
}

HeightfieldGenerate::~HeightfieldGenerate() = default;

bool HeightfieldGenerate::MakeNew() {
  // A grid needs a point in each direction.
  const int nx = std::max(1, HfRoundToSample(sizeInPixels.x));
  const int ny = std::max(1, HfRoundToSample(sizeInPixels.y));
  if (!nxFloatMap::Init(0, 0, nx, ny)) return false;
  Fill(0.0f);
  // Points lie on both edges, so n points span n - 1 gaps: 1000 points over 10000 m are 10000 /
  // 999 m apart. A single point leaves no gap, and the guarded divisor then stands in for zero.
  const double xs = sizeInMetres.x / HfGuardedDivisor(nx - 1);
  const double ys = sizeInMetres.y / HfGuardedDivisor(ny - 1);
  HfSetMinZ(0.0f);
  HfSetMaxZ(0.0f);
  HfSetScaleEnabled(1);
  // The height scale is the geometric mean of the two spacings: 20 m by 10 m gives about 14.14.
  // Stored samples are in units of this scale, not in metres.
  HfSetScale(xs, ys, std::sqrt(xs * ys));
  return true;
}

void HeightfieldGenerate::UnmakeNew() {
  nxFloatMap::Cleanup();
  HfFindZRange();
  // Clearing gridAttempted_ is what lets PrepareGrid call MakeNew again. With gridMade_ alone
  // cleared it would go on answering false.
  gridMade_ = gridAttempted_ = 0;
}

// In new-grid mode the outcome of MakeNew is remembered, failure included, so a size that cannot
// be allocated is not tried again at each evaluation. In input mode nothing is remembered and the
// input is asked each time.
bool HeightfieldGenerate::PrepareGrid() {
  if (newHeightfield) {
    if (!gridAttempted_) {
      gridMade_ = MakeNew() ? 1 : 0;
      gridAttempted_ = 1;
    }
    return gridMade_ != 0;
  }
  nxHeightfield* input = HfInput();
  return input && input->HfOperateTS();
}

int HeightfieldGenerate::HfOperateImp() {
  if (HfIsValid()) return 1;
  // Marked valid only once the grid is prepared: a missing input is no stale success later.
  if (!PrepareGrid()) return 0;
  HfValidate();
  // With auto_generate off a fresh node ends here, valid, with the zero grid and without a shader
  // being sampled.
  if (!autoGenerate) return 1;
  return OperateNow() ? 1 : 0;
}

bool HeightfieldGenerate::OperateNow() {
  // Invalidated first, so that a failure in either step below leaves the node invalid, even though
  // HfOperateImp has just validated it. PrepareGrid is called again because the button gets here
  // without passing through HfOperateImp.
  HfInvalidate();
  if (!PrepareGrid()) return false;
  if (!FromShader()) return false;
  HfValidate();
  return true;
}

bool HeightfieldGenerate::GenerateNowClicked() {
  // Must come before the run: a stopped run switches auto_generate off again in FromShader, and
  // setting it afterwards would undo that.
  SetParam("auto_generate", static_cast<unsigned char>(1), nxWhoUserIndirect, true);
  const bool ok = OperateNow();
  // Needed when OperateNow gives up early, for instance on a grid that could not be made, before
  // FromShader has computed a range.
  HfFindZRange();
  HfValidate();
  return ok;
}

// Copies the node's settings into the fractal just before sampling, so an edit has no effect until
// the next run. At the defaults, scale 2000 and steepness 0.25 give an amplitude of 500, an offset
// of 250 and a spike limit of 0.25.
void HeightfieldGenerate::ConfigureFractal(double xs, double ys) {
  PowerFractalShaderV3& f = *fractal_;
  f.SetParam("seed", seed, this, true);
  f.SetParam("feature_scale", featureScale, this, true);
  f.SetParam("lead-in_scale", featureScale, this, true);
  // A quarter of the finer spacing: 20 m by 10 m points give 2.5 m.
  f.SetParam("smallest_scale", std::min(xs, ys) * 0.25, this, true);
  f.SetParam("displacement_amplitude", featureScale * featureSteepness, this, true);
  f.SetParam("displacement_offset", featureScale * featureSteepness * 0.5, this, true);
  f.SetParam("displacement_roughness", roughness, this, true);
  f.SetParam("displacement_spike_limit", featureSteepness, this, true);
  f.SetParam("continue_spike_limit", static_cast<unsigned char>(1), this, true);
  f.SetParam("noise_flavour", 3, this, true);  // "Perlin mix 1"
  f.SetParam("noise_variation", variation, this, true);
  f.SetParam("variation_method", variationMethod, this, true);
  f.SetParam("buoyancy_from_variation", buoyancyFromVariation, this, true);
}

bool HeightfieldGenerate::FromShader() {
  const nxString link = shader.LinkString();
  nxShader* use = link.Length() == 0 ? fractal_.get() : HfFindShader(*this, link, loopRefusal_);
  // A link that gives no shader counts as success and leaves the samples untouched, unless the
  // lookup was refused because of a loop. An empty link never gets here with null, as it selects
  // the internal fractal.
  if (!use) return !loopRefusal_.refused;
  if (!newHeightfield) {
    // Sampled at the input's spacing, so the input's scale is the one downstream sees.
    HfDropSamples(*this);
    nxHeightfield* input = HfInput();
    // An input without points ends the run here, before any shader is configured or sampled.
    if (!input || input->HfXPnts() < 1 || input->HfYPnts() < 1) return HfMakeZeroGrid(*this);
    if (!nxFloatMap::Init(0, 0, input->HfXPnts(), input->HfYPnts())) return false;
    Fill(0.0f);
  } else if (!HasPixels()) {
    return false;
  }
  // Read only after the grid is set up, because in input mode the spacings are those of the input.
  const double xs = HfXScale();
  const double ys = HfYScale();
  if (use == fractal_.get()) ConfigureFractal(xs, ys);
  const HfGridStart start =
      HfPlaceGrid(*this, positionCenter != 0, positionLowerLeft != 0, position);
  nxPrintDebugMessage("Heightfield generate starting");
  bool completed = false;
  try {
    completed = HfSampleShader(*this, *use, start, xs, ys, HfZScale(), progressId_, kProgressText);
  } catch (...) {
    // The shader's exception stops here, before the plug-in boundary.
    nxPrintDebugMessage("Caught exception!");
    // Unlike a stop, an exception keeps the grid and leaves auto_generate as it was, so the range
    // is recomputed over whatever samples are there.
    HfFindZRange();
    return false;
  }
  if (!completed) {
    // A stopped run leaves a partly filled grid, which is dropped. Switching auto_generate off as
    // well keeps the next evaluation from starting the same long run again.
    UnmakeNew();
    SetParam("auto_generate", static_cast<unsigned char>(0), this, true);
    return false;
  }
  nxPrintDebugMessage("Heightfield generate ending");
  ReportProgress(progressId_, kProgressText, 1.0f, -1.0f);
  HfFindZRange();
  return true;
}

void HeightfieldGenerate::OnParamChanged(int index, nxBase* changer) {
  const nxString name = ParamName(index);
  // Only switching new_heightfield off counts; switching it on has no made grid to drop.
  const bool drops = (Is(name, "new_heightfield") && !newHeightfield) ||
                     Is(name, "size_in_pixels") || Is(name, "size_in_metres");
  if (drops && gridMade_) {
    UnmakeNew();
    // After a user's edit the node waits for the button. A change from elsewhere keeps the flag,
    // so a later evaluation can still generate at the new size.
    if (ByUser(changer)) SetParam("auto_generate", static_cast<unsigned char>(0), this, true);
  } else if (drops && gridAttempted_) {
    // A grid that could not be made is tried again at the new size; there was nothing to keep.
    UnmakeNew();
  }
  // Changes wait for "Generate Now"; the input link is still re-resolved.
  nxHeightfield::OnParamChanged(index, changer, 0);
}

nxBase* HeightfieldGenerate_create() { return CreateNode<HeightfieldGenerate>(); }
void HeightfieldGenerate_destroy(nxBase* node) { DestroyNode(node); }
