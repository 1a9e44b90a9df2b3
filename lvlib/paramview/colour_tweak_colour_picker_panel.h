// The colour picker's "Shifter" panel: six units that step the colour towards or away from a
// primary or secondary colour, each showing both results beforehand, and lighter and darker.
#pragma once

#include <memory>
#include <vector>

#include "lvlib/paramview/colour_picker_panel.h"

namespace Orvane {
class OVPanelButton;
}
class LV2ColourPickerWell;

// Sends kColourTweakChangedMessage (no data) after a step changed its base colour.
class LV2ColourTweakColourPickerUnit : public Orvane::OVMessenger {
 public:
  // False when one of the five controls is missing.
  bool Attach(const Orvane::OVSignature& first, Orvane::OVPane& pane);
  nxFCol TowardsColour() const;
  nxFCol AwayColour() const;
  void Refresh();
  void SetBaseColour(const nxFCol& colour);
  void SetTarget(const nxFCol& colour);
  void SetStep(float step);
  void HandleTowards();
  void HandleAway();

  const nxFCol& GetBaseColour() const { return base_; }
  const nxFCol& GetTarget() const { return target_; }
  Orvane::OVPanelButton* GetTowardsButton() const { return towardsButton_; }
  Orvane::OVPanelButton* GetAwayButton() const { return awayButton_; }

 private:
  nxFCol base_;
  nxFCol target_;
  float step_ = 0.0f;
  // The window owns the controls.
  LV2ColourPickerWell* awayWell_ = nullptr;
  Orvane::OVPanelButton* awayButton_ = nullptr;
  LV2ColourPickerWell* targetWell_ = nullptr;
  Orvane::OVPanelButton* towardsButton_ = nullptr;
  LV2ColourPickerWell* towardsWell_ = nullptr;
};

class LV2ColourTweakColourPickerPanel : public LV2ColourPickerPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("COCH");
  static constexpr int32_t kPaneHeight = 150;

  LV2ColourTweakColourPickerPanel();
  ~LV2ColourTweakColourPickerPanel() override;

  std::string GetName() const override { return "Shifter"; }
  bool Build(Orvane::OVWindow& window) override;
  void SetColour(const nxFCol& colour) override;
  void HandleLighter();
  void HandleDarker();

  const nxFCol& GetColour() const { return colour_; }
  const std::vector<std::unique_ptr<LV2ColourTweakColourPickerUnit>>& GetUnits() const {
    return units_;
  }
  Orvane::OVPanelButton* GetLighterButton() const { return lighterButton_; }
  Orvane::OVPanelButton* GetDarkerButton() const { return darkerButton_; }
  LV2ColourPickerWell* GetLighterWell() const { return lighterWell_; }
  LV2ColourPickerWell* GetDarkerWell() const { return darkerWell_; }

 private:
  LV2ColourTweakColourPickerUnit* CreateUnit(uint32_t first);
  void SetUnitTargets();
  void UpdateLightDarkWells();
  void HandleUnitChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  nxFCol colour_;
  float unitStep_ = 0.075f;
  float lightnessStep_ = 3.0f;
  // The window owns the controls.
  LV2ColourPickerWell* darkerWell_ = nullptr;
  Orvane::OVPanelButton* darkerButton_ = nullptr;
  LV2ColourPickerWell* lighterWell_ = nullptr;
  Orvane::OVPanelButton* lighterButton_ = nullptr;
  std::vector<std::unique_ptr<LV2ColourTweakColourPickerUnit>> units_;
};
