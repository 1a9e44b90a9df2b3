// LV2LibraryPrefsPanel: the "Library" page of the preferences dialog: the content library's
// automatic-add options, its folder (built, never shown) and two maintenance buttons.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/prefs/preferences_panel.h"

namespace Orvane {
// Forward declarations are enough here because the controls are held and returned as pointers;
// code that calls into a control has to include that control's own header.
class OVCheckBox;
class OVFile;
class OVPushButton;
class OVSeparatorLine;
class OVStaticText;
}  // namespace Orvane

class LV2LibraryPrefsPanel : public LV2PreferencesPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PPLI");
  // Sizes boxes_, so valid box indexes run from 0 to 5.
  static constexpr int kBoxCount = 6;

  explicit LV2LibraryPrefsPanel(LV2PreferencesData* preferences);
  ~LV2LibraryPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "Library"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  void ShowLibraryFolder();
  void ChangeLibraryFolder();
  void RevealLibraryFolder();

  // The index is used unchecked and must lie in 0 to 5. The answer is null for a box that has not
  // been assigned yet, since the array starts out as nulls.
  Orvane::OVCheckBox* GetBox(int index) const { return boxes_[index]; }
  Orvane::OVStaticText* GetFolderName() const { return folderName_; }
  // The library-folder controls, 7 to 12, in that order.
  Orvane::OVControl* GetFolderControl(int index) const { return folderControls_[index]; }

 protected:
  std::string HelpTable() const override { return "libraryContentsPrefs"; }

 private:
  void HandleBoxChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleMaintenance();

  Orvane::OVCheckBox* boxes_[kBoxCount] = {};
  Orvane::OVStaticText* folderName_ = nullptr;
  // Six slots for controls 7 to 12: control n sits at index n - 7, so control 7 is at 0 and
  // control 12 at 5.
  Orvane::OVControl* folderControls_[6] = {};
  Orvane::OVPushButton* clearPreviews_ = nullptr;
  Orvane::OVPushButton* deleteLibrary_ = nullptr;
};
