// LV2NavPanelPrefsPanel: the "Navigation" page of the preferences dialog: the navigation panel
// and compass of the 3D previews.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/prefs/preferences_panel.h"

namespace Orvane {
// Names suffice for the pointer members; the source file includes the full control headers.
class OVCheckBox;
class OVEditText;
class OVPopupList;
class OVStaticText;
}  // namespace Orvane

// The record is the shared state: a change message copies one control into it, while
// UpdateControls copies the record back into the controls. BuildControls must have succeeded
// before the control pointers can be relied on.
class LV2NavPanelPrefsPanel : public LV2PreferencesPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PPNP");
  // The numbers are passed to the control lookup and also index the table in GetControl, so
  // changing one means changing that table too.
  enum ControlNumber : uint32_t {
    kShowPanelBox = 1,
    kStepSizeBox = 2,
    kMovementField = 3,
    kMovementLabel = 4,
    kAngleField = 5,
    kAngleLabel = 6,
    kMainCompassBox = 7,
    kShaderCompassBox = 8,
    kCompassStylePopup = 9,
    kCompassStyleLabel = 10,
  };

  explicit LV2NavPanelPrefsPanel(LV2PreferencesData* preferences);
  ~LV2NavPanelPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "Navigation"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // Enables the step fields and their labels while custom steps are on.
  virtual void HandleStepSizeCheck(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // Copies the popup's value into the record, and does nothing without a popup.
  virtual void HandleCompassStylePopup(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // Null for 0, for numbers above 10 and for a control that has not been found.
  Orvane::OVControl* GetControl(uint32_t number) const;

 protected:
  std::string HelpTable() const override { return "navPanelPrefs"; }

 private:
  // The pointers stay null until BuildControls finds the controls; the destructor passes them all
  // to DeleteControls.
  Orvane::OVCheckBox* showPanel_ = nullptr;
  Orvane::OVCheckBox* stepSize_ = nullptr;
  Orvane::OVEditText* movement_ = nullptr;
  Orvane::OVStaticText* movementLabel_ = nullptr;
  Orvane::OVEditText* angle_ = nullptr;
  Orvane::OVStaticText* angleLabel_ = nullptr;
  Orvane::OVCheckBox* mainCompass_ = nullptr;
  Orvane::OVCheckBox* shaderCompass_ = nullptr;
  Orvane::OVStaticText* styleLabel_ = nullptr;
  Orvane::OVPopupList* style_ = nullptr;
};
