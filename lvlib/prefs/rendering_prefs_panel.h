// LV2RenderingPrefsPanel: the "Rendering" page of the preferences dialog: what happens around a
// render in the interactive application.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/prefs/preferences_panel.h"

namespace Orvane {
// Declarations are enough here, since the header holds and returns only pointers to these types.
class OVCheckBox;
class OVPopupList;
class OVStaticText;
}  // namespace Orvane

// Shows five controls over the shared preferences data. BuildControls must have succeeded before
// the page is complete, and UpdateControls then fills it from the data.
class LV2RenderingPrefsPanel : public LV2PreferencesPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PPRE");
  // These numbers are combined with kSignatureCode to find the controls, so they must agree with
  // those in the page's description.
  enum ControlNumber : uint32_t {
    kNotificationLabel = 1,
    kNotificationPopup = 2,
    kScreenSaverBox = 3,
    kPromptSaveBox = 4,
    kSaveOutputsBox = 5,
  };

  explicit LV2RenderingPrefsPanel(LV2PreferencesData* preferences);
  ~LV2RenderingPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "Rendering"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  Orvane::OVPopupList* GetNotificationPopup() const { return notification_; }
  // Takes kScreenSaverBox, kPromptSaveBox or kSaveOutputsBox; other numbers give null.
  Orvane::OVCheckBox* GetBox(uint32_t number) const;

 protected:
  std::string HelpTable() const override { return "renderingPrefs"; }

 private:
  void HandleValueChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  // The pointers are null until BuildControls finds the controls, and the destructor deletes what
  // they point to.
  Orvane::OVStaticText* label_ = nullptr;
  Orvane::OVPopupList* notification_ = nullptr;
  Orvane::OVCheckBox* screenSaver_ = nullptr;
  Orvane::OVCheckBox* promptSave_ = nullptr;
  Orvane::OVCheckBox* saveOutputs_ = nullptr;
};
