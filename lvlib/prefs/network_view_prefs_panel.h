// LV2NetworkViewPrefsPanel: the "Network View" page of the preferences dialog: the node network
// view's drawing options and colours.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/prefs/preferences_panel.h"

class LV2ColourButton;

namespace Orvane {
class OVCheckBox;
class OVStaticText;
}  // namespace Orvane

class LV2NetworkViewPrefsPanel : public LV2PreferencesPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PPNV");
  enum ControlNumber : uint32_t {
    kAABox = 1,
    kBackgroundButton = 2,
    kDeriveBox = 3,
    kConnectionButton = 4,
    kConnectionLabel = 5,
    kClipTextBox = 6,
    kHeading = 7,
    kSeparator = 8,
    kTextAABox = 9,
    kCentreBox = 10,
  };

  explicit LV2NetworkViewPrefsPanel(LV2PreferencesData* preferences);
  ~LV2NetworkViewPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "Network View"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  // A grey of 64 on a light background (lightness above 50 %), else of 192.
  void DeriveConnectionColour();

  Orvane::OVCheckBox* GetBox(uint32_t number) const;
  LV2ColourButton* GetBackgroundButton() const { return background_; }
  LV2ColourButton* GetConnectionButton() const { return connection_; }
  Orvane::OVStaticText* GetConnectionLabel() const { return connectionLabel_; }

 protected:
  std::string HelpTable() const override { return "networkViewPrefs"; }
  // The connection colour button's help differs while it is disabled.
  std::string HelpTextFor(Orvane::OVControl* control, const std::string& key) override;

 private:
  void HandleValueChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  // The four plain boxes in the order 9, 1, 6, 10.
  Orvane::OVCheckBox* boxes_[4] = {};
  LV2ColourButton* background_ = nullptr;
  Orvane::OVCheckBox* derive_ = nullptr;
  LV2ColourButton* connection_ = nullptr;
  Orvane::OVStaticText* connectionLabel_ = nullptr;
};
