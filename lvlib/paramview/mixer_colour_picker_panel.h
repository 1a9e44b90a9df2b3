// The colour picker's "Mixer" panel: colour A (the picker's) and colour B, each edited channel
// by channel, and a slider for how much of B goes into the mix the panel reports.
#pragma once

#include <memory>
#include <vector>

#include "lvlib/paramview/colour_picker_panel.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {
class OVEditText;
class OVSlider;
class OVStaticText;
class OVStepper;
}  // namespace Orvane
class LV2ColourPickerStripeCanvas;
class LV2ColourPickerWell;

// One channel (0..255) of A or B. Sends kColourPickerUnitChangedMessage (an int*) when the user
// changed it and asks its colour with kColourPickerMixerClickedMessage (an nxFCol* filled).
class LV2MixerColourPickerUnit : public Orvane::OVMessenger {
 public:
  ~LV2MixerColourPickerUnit() override;

  // False when one of its four controls is missing.
  bool Attach(const Orvane::OVSignature& first, Orvane::OVPane& pane);
  void SetChannel(int32_t channel);
  void SetValue(int32_t value);
  void SyncControls(bool rewriteText);
  void Show();
  void Hide();
  void RedrawStripe();

  int32_t GetValue() const { return value_; }
  int32_t GetChannel() const { return channel_; }
  Orvane::OVSlider* GetSlider() const { return slider_; }
  Orvane::OVEditText* GetTextField() const { return text_; }
  Orvane::OVStepper* GetStepper() const { return stepper_; }
  LV2ColourPickerStripeCanvas* GetStripe() const { return stripe_; }
  Orvane::OVBitmap* GetStripeBitmap() const { return stripeBitmap_.get(); }

 private:
  void Report(bool rewriteText);
  void HandleSlider();
  void HandleText();
  void HandleStepper();
  void HandleStripe();

  int32_t value_ = 0;
  int32_t channel_ = 0;
  // The window owns the controls.
  Orvane::OVSlider* slider_ = nullptr;
  Orvane::OVEditText* text_ = nullptr;
  Orvane::OVStepper* stepper_ = nullptr;
  LV2ColourPickerStripeCanvas* stripe_ = nullptr;
  std::unique_ptr<Orvane::OVBitmap> stripeBitmap_;
  bool updating_ = false;
};

class LV2MixerColourPickerPanel : public LV2ColourPickerPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("MIXR");

  LV2MixerColourPickerPanel();
  ~LV2MixerColourPickerPanel() override;

  std::string GetName() const override { return "Mixer"; }
  bool Build(Orvane::OVWindow& window) override;
  void SetColour(const nxFCol& colour) override;
  bool AllowsRandomVariation() const override { return false; }

  const nxFCol& GetColourA() const { return a_; }
  const nxFCol& GetColourB() const { return b_; }
  const nxFCol& GetMix() const { return mix_; }
  const std::vector<std::unique_ptr<LV2MixerColourPickerUnit>>& GetUnits() const { return units_; }
  LV2ColourPickerWell* GetWellA() const { return wellA_; }
  LV2ColourPickerWell* GetWellB() const { return wellB_; }
  LV2ColourPickerWell* GetMixWell() const { return mixWell_; }
  Orvane::OVSlider* GetSlider() const { return slider_; }
  Orvane::OVStaticText* GetLeftLabel() const { return leftLabel_; }
  Orvane::OVStaticText* GetRightLabel() const { return rightLabel_; }

 private:
  bool CreateUnit(uint32_t first, int32_t channel);
  void ComputeMix();
  void UpdatePercentLabels();
  void HandleUnitChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleUnitColourRequest(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleMixSliderChanged();
  void HandleWellDoubleClicked(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  int UnitIndex(const Orvane::OVMessenger* sender) const;

  nxFCol a_;
  nxFCol b_;
  nxFCol mix_;
  std::vector<std::unique_ptr<LV2MixerColourPickerUnit>> units_;
  // The window owns the controls.
  LV2ColourPickerWell* wellA_ = nullptr;
  LV2ColourPickerWell* wellB_ = nullptr;
  LV2ColourPickerWell* mixWell_ = nullptr;
  Orvane::OVSlider* slider_ = nullptr;
  Orvane::OVStaticText* leftLabel_ = nullptr;
  Orvane::OVStaticText* rightLabel_ = nullptr;
  bool updating_ = false;
};
