// The pixel sampler node: parameters, the sample-count texts and the automatic sampling values.
#include "nxlib/render/render_pixel_sampler.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "nxlib/nodes/changer.h"
#include "nxlib/render/render_gi_settings.h"

namespace {

// Builds the parameter list of the pixel sampler node and keeps its derived values in step with
// the settings. The constructor binds members to named parameters; a later change arrives in
// OnParamChanged, which rewrites the sample-count texts and, while customise_sampling is off, the
// first sampling level and noise threshold. Those writes name the node itself as changer, so they
// are not taken for user edits. OnFirstCreate gives a new node its starting values through the
// same SetParam path.
struct FirstSamplesItem {
  const char* text;
  int value;
};
constexpr FirstSamplesItem kFirstSamplesMenu[] = {
    {"1/1024 first samples", -2}, {"1/256 first samples", -1}, {"1/64 first samples", 0},
    {"1/16 first samples", 1},    {"1/4 first samples", 2},    {"Max samples (non-adaptive)", 3},
};

// Robust first levels for anti-aliasing 1 to 7; 0 from 8 on.
constexpr int kRobustFirstLevels[] = {2, 1, 1, 0, 0, 0, 0};

}  // namespace

nxRenderPixelSampler::nxRenderPixelSampler() {
  antiAliasingHint_.SetParam("do_range", static_cast<unsigned char>(1), nxWhoSystem, true);
  antiAliasingHint_.SetParam("min_value", 1, nxWhoSystem, true);
  antiAliasingHint_.SetParam("max_value", 8, nxWhoSystem, true);
  for (int i = 0; i < 6; ++i)
    firstSamplesMenu_.SetMenuItemTextAndValue(i, kFirstSamplesMenu[i].text,
                                              kFirstSamplesMenu[i].value);
  noiseHint_.SetParam("focus_power", 2.0, nxWhoSystem, true);

  // Both helpers act on the parameter added last, so each call must directly follow its Param
  // line; another Param in between would receive the label or flag instead.
  auto label = [this](const char* text) { SetParamDisplayName(NumParams() - 1, text); };
  auto unsaved = [this]() { SetParamShouldBeSaved(NumParams() - 1, false); };

  Gui(kNxGuiSeparator);
  Param(antiAliasing, "anti-aliasing", 4, &antiAliasingHint_);
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiStaticText);
  Param(samples_per_pixel_label, "samples_per_pixel_label", nxString());
  label("Samples per pixel:");
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiStaticText);
  Param(raster_samples_per_pixel, "raster_samples_per_pixel", nxString());
  label("Rasteriser");
  unsaved();
  Gui(kNxGuiStaticText);
  Param(max_samples_per_pixel, "max_samples_per_pixel", nxString());
  label("RT/Defer adaptive max");
  unsaved();
  Gui(kNxGuiStaticText);
  Param(min_samples_per_pixel, "min_samples_per_pixel", nxString());
  label("RT/Defer adaptive min");
  unsaved();
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiBeginBoolGroup);
  Param(legacy, "legacy", 1);
  label("Legacy adaptive sampler");
  unsaved();
  Gui(kNxGuiSameRowShared);
  Gui(kNxGuiBoolAsCheckBox);
  Param(new_curve, "new_curve", 0);
  label("Newer curve");
  Param(robust, "robust", 0);
  label("Robust adaptive sampler");
  Gui(kNxGuiEndBoolGroup);
  // Only legacy and robust exclude each other; new_curve sits in the same box but stays
  // independent.
  AddGuiAction(std::vector<nxString>{"legacy", "robust"}, std::vector<nxString>{"legacy", "robust"},
               kNxGuiActionRadioGroup);
  Gui(kNxGuiSeparator);
  Param(customise_sampling, "customise_sampling", 0);
  Param(first_sampling_level, "first_sampling_level", 1, &firstSamplesMenu_);
  // Reads the member, so anti-aliasing must already have been added with its default: 0.3 / 4 =
  // 0.075.
  Param(pixel_noise_threshold, "pixel_noise_threshold", 0.3 / antiAliasing, &noiseHint_);
}

nxRenderPixelSampler::~nxRenderPixelSampler() = default;

int nxRenderPixelSampler::AutomaticFirstSamplingLevel(bool robustOn, int n) {
  if (!robustOn) return 2;
  // The range test guards the table index: n = 3 reads entry 2 and gives 1, while n = 8 gives 0.
  return n >= 1 && n <= 7 ? kRobustFirstLevels[n - 1] : 0;
}

// Each level up takes four times as many first samples.
float nxRenderPixelSampler::FirstSamplesFraction(int level) {
  switch (level) {
    case -2:
      return 1.0f / 1024.0f;
    case -1:
      return 1.0f / 256.0f;
    case 0:
      return 1.0f / 64.0f;
    case 1:
      return 1.0f / 16.0f;
    case 2:
      return 1.0f / 4.0f;
    case 3:
      return 1.0f;
    default:
      // Levels outside the menu, such as -3 or 7, land here.
      return 1.0f / 4096.0f;
  }
}

void nxRenderPixelSampler::OnParamChanged(int index, nxBase* changer) {
  nxBase::OnParamChanged(index, changer);
  // Parameters are recognised by the address of their bound member, so reordering them in the
  // constructor does not affect these tests.
  const void* m = ParamPtr(index);
  // A value of 0 or less counts as 1, which keeps 0.3 / n finite.
  const int n = std::max(1, antiAliasing);
  // A file may give any anti-aliasing: the square is taken in 64 bits.
  const int64_t squared = static_cast<int64_t>(n) * n;
  if (m == &customise_sampling || m == &antiAliasing || m == &robust) {
    const nxString count(std::to_string(squared).c_str());
    SetParam("raster_samples_per_pixel", count, this);
    SetParam("max_samples_per_pixel", count, this);
    if (!customise_sampling) {
      // Written before the minimum text below is computed, so a new anti-aliasing value is shown
      // with its new level.
      SetParam("first_sampling_level", AutomaticFirstSamplingLevel(robust != 0, n), this, true);
      SetParam("pixel_noise_threshold", 0.3 / n, this, true);
    }
  }
  if (m == &antiAliasing || m == &first_sampling_level) {
    // Anti-aliasing 3 at level 1 gives 9 / 16 = 0.5625, shown as 0.56.
    const float samples = static_cast<float>(squared) * FirstSamplesFraction(first_sampling_level);
    nxString text;
    text.SetDouble(static_cast<double>(samples), "%.2g");
    SetParam("min_samples_per_pixel", text, this);
  }
  if (m == &robust) SetParamGuiEnabled("new_curve", robust == 0);
  const bool byUser = changer == nxWhoUser || changer == nxWhoUserIndirect;
  if (byUser && (m == &first_sampling_level || m == &pixel_noise_threshold) && !customise_sampling)
    SetParam("customise_sampling", static_cast<unsigned char>(1), this, true);
}

bool nxRenderPixelSampler::OnFirstCreate() {
  nxBase::OnFirstCreate();
  if (nxHasRenderNodeParent(*this)) {
    int value = antiAliasing;
    Parent()->GetParam("anti-aliasing", value, this);
    SetParam("anti-aliasing", value, this, true);
  }
  // The constructor leaves robust off, so a node that never passes through here keeps the legacy
  // sampler.
  SetParam("robust", static_cast<unsigned char>(1), this, true);
  return true;
}

bool nxRenderPixelSampler::OnCreate() {
  nxBase::OnCreate();
  nxWarnIfNotOnlySettingsNodeOfRender(*this);
  return true;
}
