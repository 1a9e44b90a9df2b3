// The File Saving preferences page.
#include "lvlib/prefs/file_saving_prefs_panel.h"

#include "lvlib/prefs/preferences_data.h"
#include "nxlib/foundation/path_manager.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/resources/picture.h"
#include "orvane/windows/message_box.h"
#include "orvane/windows/window.h"

namespace {

Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2FileSavingPrefsPanel::kSignatureCode, number);
}

// The render save formats in list order: text, item id, stored value.
struct Format {
  const char* text;
  uint32_t id;
  int32_t value;
};
const Format kFormats[] = {
    {"OpenEXR 16 bit half (.exr)", 1001, 0}, {"OpenEXR 32 bit float (.exr)", 1002, 9},
    {"Radiance HDR (.hdr)", 1011, 10},       {"SGI RGB (.sgi)", 1003, 1},
    {"TIFF 8 bit (.tif)", 1004, 2},          {"TIFF 8 bit-LZW (.tif)", 1005, 3},
    {"TIFF 8 bit-ZIP (.tif)", 1006, 4},      {"TIFF 16 bit (.tif)", 1007, 5},
    {"TIFF 16 bit-LZW (.tif)", 1008, 6},     {"TIFF 16 bit-ZIP (.tif)", 1009, 7},
    {"Windows Bitmap (.bmp)", 1010, 8},
};
// "TIFF 8 bit (.tif)".
constexpr int32_t kDefaultRenderFormat = 2;
// Keys that move within the field rather than type into it.
constexpr int32_t kFirstPassThroughKey = 0x10001;
constexpr int32_t kSecondPassThroughKey = 0x10002;

std::string TextOf(Orvane::OVControl* control) {
  std::string text;
  if (control) control->GetText(text);
  return text;
}

// The folder at path, without making it; false when there is none.
bool ExistingFolder(const std::string& path, Orvane::OVFile& folder) {
  return Orvane::OVFileManager::Instance()->CreateFolderFromPath(path, folder, false) == 0 &&
         folder.DoYouExist();
}

}  // namespace

bool LV2FileSavingPrefsDefaultPathKeyFilter::FilterKey(const std::string&,
                                                       const Orvane::OVKeyCode& key) {
  if (key.GetValue() == kFirstPassThroughKey || key.GetValue() == kSecondPassThroughKey)
    return true;
  if (panel_) {
    Orvane::OVEditText* field = panel_->GetPathField();
    if (field && TextOf(field) == LV2FileSavingPrefsPanel::kDefaultPathText) field->SetText("", 1);
  }
  return true;
}

LV2FileSavingPrefsPanel::LV2FileSavingPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

LV2FileSavingPrefsPanel::~LV2FileSavingPrefsPanel() {
  DeleteControls(backup_, increment_, format_, pathKey_, pathField_, warning_, chooseButton_,
                 defaultButton_, revealButton_);
}

bool LV2FileSavingPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  if (!EmbedDescription("FileSavingPrefsPanel")) return false;
  if (!(backup_ = OVGetControlAs<OVCheckBox>(&window, Sig(kBackupBox)))) return false;
  if (!(increment_ = OVGetControlAs<OVCheckBox>(&window, Sig(kIncrementBox)))) return false;
  if (!(format_ = OVGetControlAs<OVPopupList>(&window, Sig(kFormatPopup)))) return false;
  OVPositionLabelAndControl(Sig(kFormatLabel), Sig(kFormatPopup), window, 0);
  FillRenderFormatPopup();
  auto* heading = OVGetControlAs<OVStaticText>(&window, Sig(kPathsHeading));
  auto* separator = OVGetControlAs<OVSeparatorLine>(&window, Sig(kPathsSeparator));
  if (!heading || !separator) return false;
  OVPositionLabelAndSeparator(*heading, *separator);
  auto* keyLabel = OVGetControlAs<OVStaticText>(&window, Sig(kPathKeyLabel));
  if (!keyLabel || !(pathKey_ = OVGetControlAs<OVPopupList>(&window, Sig(kPathKeyPopup))))
    return false;
  OVPositionLabelAndControl(*keyLabel, *pathKey_, 0);
  auto* fieldLabel = OVGetControlAs<OVStaticText>(&window, Sig(kPathFieldLabel));
  if (!fieldLabel || !(pathField_ = OVGetControlAs<OVEditText>(&window, Sig(kPathField))))
    return false;
  OVPositionLabelAndControl(*fieldLabel, *pathField_, 0);
  pathField_->SetKeyFilter(new LV2FileSavingPrefsDefaultPathKeyFilter(this));
  if (!(warning_ = OVGetControlAs<OVPicture>(&window, Sig(kWarningPicture)))) return false;
  warning_->SetTooltip("The specified location doesn't exist.");
  if (!(chooseButton_ = OVGetControlAs<OVPushButton>(&window, Sig(kChooseButton)))) return false;
  if (!(defaultButton_ = OVGetControlAs<OVPushButton>(&window, Sig(kDefaultButton)))) return false;
  if (!(revealButton_ = OVGetControlAs<OVPushButton>(&window, Sig(kRevealButton)))) return false;

  const std::pair<OVControl*, const char*> helped[] = {
      {backup_, "stringKeyBackupProjectFilesOnSave"},
      {increment_, "stringKeyAlwaysIncrementProjectFilesOnSave"},
      {format_, "stringKeyRenderSaveFormat"},
      {pathKey_, "stringKeyDPItemPopup"},  // built by BuildDefaultPathHelpText
      {pathField_, "stringKeyDPItemEdit"},
      {warning_, "stringKeyDPPathWarningIcon"},
      {chooseButton_, "stringKeyDPChooseLocationButton"},
      {defaultButton_, "stringKeyDPDefaultLocationButton"},
      {revealButton_, "stringKeyDPRevealLocationButton"},
  };
  for (const auto& [control, key] : helped) {
    AddHelp(this, control, key);
    ListenTo(control);
  }
  Preferences()->CopyDefaultPathsFromPathManager();
  return true;
}

void LV2FileSavingPrefsPanel::ReceiveAMessage(Orvane::OVMessenger* sender,
                                              Orvane::OVMessage& message) {
  using namespace Orvane;
  const uint32_t id = message.GetMessageID();
  if (id == kOVValueChangedMessage) {
    if (sender == backup_ && backup_) {
      Preferences()->fileSaving_backupProjectFilesOnSave = backup_->GetValue() != 0;
    } else if (sender == increment_ && increment_) {
      Preferences()->fileSaving_alwaysIncrementProjectFilesOnSave = increment_->GetValue() != 0;
    } else if (sender == format_ && format_) {
      if (!fillingFormats_) StoreRenderFormat();
    } else if (sender == pathKey_ && pathKey_) {
      if (nxPathManager::Instance()) ShowPathForSelectedKey();
    } else if (sender == pathField_ && pathField_) {
      HandleDefaultPathEdited();
    }
  } else if (id == kOVActionMessage) {
    if (sender == chooseButton_ && chooseButton_) {
      ChooseDefaultPathLocation();
    } else if (sender == defaultButton_ && defaultButton_) {
      UseDefaultLocation();
    } else if (sender == revealButton_ && revealButton_) {
      RevealDefaultPathLocation();
    }
  }
  LV2PreferencesPanel::ReceiveAMessage(sender, message);
}

void LV2FileSavingPrefsPanel::FillRenderFormatPopup() {
  if (!format_) return;
  fillingFormats_ = true;
  format_->DeleteAllItems();
  for (const Format& f : kFormats) format_->AppendAnItem(f.text, f.id);
  fillingFormats_ = false;
}

void LV2FileSavingPrefsPanel::StoreRenderFormat() {
  if (!format_) return;
  const uint32_t id = format_->GetValueAsItemID();
  for (const Format& f : kFormats)
    if (f.id == id) Preferences()->fileSaving_renderSaveFormat = f.value;
}

void LV2FileSavingPrefsPanel::SelectRenderFormat() {
  if (!format_) return;
  const int32_t value = Preferences()->fileSaving_renderSaveFormat;
  for (const Format& f : kFormats)
    if (f.value == value) return format_->SetValueByItemID(f.id, 1);
}

bool LV2FileSavingPrefsPanel::SelectedKey(nxString& key) const {
  nxPathManager* paths = nxPathManager::Instance();
  if (!paths || !pathKey_ || pathKey_->GetValue() <= 0) return false;
  key = paths->GetKeyForPathAtIndex(pathKey_->GetValue() - 1);
  return true;
}

void LV2FileSavingPrefsPanel::FillDefaultPathPopup() {
  if (!pathKey_) return;
  pathKey_->DeleteAllItems();
  nxPathManager* paths = nxPathManager::Instance();
  if (!paths) return;
  for (int i = 0; i < paths->GetNumPaths(); ++i)
    pathKey_->AppendAnItem(Localised(paths->GetKeyForPathAtIndex(i).Str()),
                           static_cast<uint32_t>(i + 1));
}

void LV2FileSavingPrefsPanel::ShowPathForSelectedKey() {
  nxString key;
  if (!pathField_ || !SelectedKey(key)) return;
  pathField_->SetText(key.Length() ? Preferences()->GetDefaultPathForKey(key).Str() : "", 1);
}

void LV2FileSavingPrefsPanel::HandleDefaultPathEdited() {
  if (!pathField_) return;
  const std::string text = TextOf(pathField_);
  if (text == nxDefaultFilePath.Str()) {
    pathField_->SetText(kDefaultPathText, 0);
    pathField_->SetFontType(static_cast<Orvane::OVControlFontType>(2));
    if (warning_) warning_->Hide();
    return;
  }
  pathField_->SetFontType(static_cast<Orvane::OVControlFontType>(1));
  nxString key;
  const bool hasKey = SelectedKey(key);
  if (hasKey && key.Length()) Preferences()->SetDefaultPathForKey(key, nxString(text));
  Orvane::OVFile folder;
  if (!warning_) return;
  if (hasKey && ExistingFolder(text, folder))
    warning_->Hide();
  else
    warning_->Show();
}

void LV2FileSavingPrefsPanel::UseDefaultLocation() {
  nxString key;
  if (!SelectedKey(key)) return;
  if (key.Length()) Preferences()->ResetDefaultPathForKey(key);
  ShowPathForSelectedKey();
}

void LV2FileSavingPrefsPanel::ChooseDefaultPathLocation() {
  nxString key;
  const std::string prompt = SelectedKey(key)
                                 ? "Choose a location for the " + Localised(key.Str()) + " path"
                                 : std::string("Choose a location for this default path");
  Orvane::OVFile folder;
  int32_t accepted = 0;
  Orvane::OVWindow* window = GetPane() ? GetPane()->GetOwningWindow() : nullptr;
  if (!Orvane::OVFileManager::Instance()->ChooseFolder(prompt, folder, accepted, window) ||
      !accepted)
    return;
  std::string path;
  if (folder.GetFullPath(path) && pathField_) pathField_->SetText(path, 1);
}

void LV2FileSavingPrefsPanel::RevealDefaultPathLocation() {
  std::string text = TextOf(pathField_);
  bool showingDefault = false;
  if (text == kDefaultPathText) {
    showingDefault = true;
    nxString key;
    if (SelectedKey(key)) text = nxPathManager::Instance()->GetDefaultPathForKey(key).Str();
  }
  Orvane::OVFile folder;
  if (!text.empty() && ExistingFolder(text, folder)) {
    Orvane::OVFileManager::Instance()->RevealFile(folder);
    return;
  }
  const std::string further =
      showingDefault
          ? "The specified location ( " + text + " ) doesn't exist on disk and cannot be revealed."
          : std::string(
                "The specified location doesn't exist on disk and cannot be "
                "revealed.");
  Orvane::OVMessageBox(0, "Unable to reveal location", further,
                       Orvane::OVMessageBox::kDefaultTextForButton, "", "", 1, 2)
      .Show();
}

std::string LV2FileSavingPrefsPanel::BuildDefaultPathHelpText() {
  std::string text = Localised("stringKeyDPItemPopup");
  nxPathManager* paths = nxPathManager::Instance();
  if (!paths) return text;
  const int index = pathKey_ ? pathKey_->GetValue() - 1 : -1;
  return text + "\n\n" + Localised(std::string(paths->GetKeyForPathAtIndex(index).Str()) + "Desc");
}

std::string LV2FileSavingPrefsPanel::HelpTextFor(Orvane::OVControl* control,
                                                 const std::string& key) {
  if (control == pathKey_) return BuildDefaultPathHelpText();
  return Localised(key);
}

void LV2FileSavingPrefsPanel::ResetAllDefaultPaths() {
  nxPathManager* paths = nxPathManager::Instance();
  if (!paths) return;
  for (int i = 0; i < paths->GetNumPaths(); ++i)
    Preferences()->ResetDefaultPathForKey(paths->GetKeyForPathAtIndex(i));
}

void LV2FileSavingPrefsPanel::UpdateControls() {
  if (backup_) backup_->SetValue(Preferences()->fileSaving_backupProjectFilesOnSave, 0);
  if (increment_)
    increment_->SetValue(Preferences()->fileSaving_alwaysIncrementProjectFilesOnSave, 0);
  SelectRenderFormat();
  FillDefaultPathPopup();
}

void LV2FileSavingPrefsPanel::RestoreDefaults() {
  LV2PreferencesData& p = *Preferences();
  p.fileSaving_backupProjectFilesOnSave = false;
  p.fileSaving_alwaysIncrementProjectFilesOnSave = false;
  p.fileSaving_renderSaveFormat = kDefaultRenderFormat;
  ResetAllDefaultPaths();
  UpdateControls();
}

void LV2FileSavingPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                                   Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
