// LV2FileSavingPrefsPanel: the "File Saving" page of the preferences dialog: project backups and
// increments, the render save format and the default output folders of the path manager.
// LV2FileSavingPrefsDefaultPathKeyFilter empties the folder field's "Default Path" text when the
// user starts typing over it.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/prefs/preferences_panel.h"
#include "nxlib/foundation/string.h"
#include "orvane/controls/edit_text_key_filter.h"

namespace Orvane {
class OVCheckBox;
class OVEditText;
class OVPicture;
class OVPopupList;
class OVPushButton;
}  // namespace Orvane

class LV2FileSavingPrefsPanel;

class LV2FileSavingPrefsDefaultPathKeyFilter : public Orvane::OVEditTextKeyFilter {
 public:
  explicit LV2FileSavingPrefsDefaultPathKeyFilter(LV2FileSavingPrefsPanel* panel) : panel_(panel) {}
  // Never refuses a key.
  bool FilterKey(const std::string& text, const Orvane::OVKeyCode& key) override;

 private:
  LV2FileSavingPrefsPanel* panel_;  // the panel owning the field that owns this filter
};

class LV2FileSavingPrefsPanel : public LV2PreferencesPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("FSPP");
  enum ControlNumber : uint32_t {
    kBackupBox = 1,
    kIncrementBox = 2,
    kPathKeyPopup = 3,
    kPathField = 4,
    kChooseButton = 5,
    kDefaultButton = 6,
    kRevealButton = 7,
    kWarningPicture = 8,
    kPathsHeading = 9,
    kPathsSeparator = 10,
    kPathKeyLabel = 11,
    kPathFieldLabel = 12,
    kFormatLabel = 13,
    kFormatPopup = 14,
  };
  // How the field shows the default-path marker.
  static constexpr const char* kDefaultPathText = "Default Path";

  explicit LV2FileSavingPrefsPanel(LV2PreferencesData* preferences);
  ~LV2FileSavingPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "File Saving"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  void FillRenderFormatPopup();
  void StoreRenderFormat();
  void SelectRenderFormat();
  void FillDefaultPathPopup();
  void ShowPathForSelectedKey();
  void HandleDefaultPathEdited();
  void UseDefaultLocation();
  void ChooseDefaultPathLocation();
  void RevealDefaultPathLocation();
  std::string BuildDefaultPathHelpText();
  void ResetAllDefaultPaths();
  // False without a path manager or chosen key; the key may be empty.
  bool SelectedKey(nxString& key) const;

  Orvane::OVCheckBox* GetBackupBox() const { return backup_; }
  Orvane::OVCheckBox* GetIncrementBox() const { return increment_; }
  Orvane::OVPopupList* GetFormatPopup() const { return format_; }
  Orvane::OVPopupList* GetPathKeyPopup() const { return pathKey_; }
  Orvane::OVEditText* GetPathField() const { return pathField_; }
  Orvane::OVPicture* GetWarningPicture() const { return warning_; }
  bool IsFillingFormats() const { return fillingFormats_; }

 protected:
  std::string HelpTable() const override { return "fileSavingPanelPrefs"; }
  std::string HelpTextFor(Orvane::OVControl* control, const std::string& key) override;

 private:
  Orvane::OVCheckBox* backup_ = nullptr;
  Orvane::OVCheckBox* increment_ = nullptr;
  Orvane::OVPopupList* format_ = nullptr;
  Orvane::OVPopupList* pathKey_ = nullptr;
  Orvane::OVEditText* pathField_ = nullptr;
  Orvane::OVPicture* warning_ = nullptr;
  Orvane::OVPushButton* chooseButton_ = nullptr;
  Orvane::OVPushButton* defaultButton_ = nullptr;
  Orvane::OVPushButton* revealButton_ = nullptr;
  bool fillingFormats_ = false;
};
