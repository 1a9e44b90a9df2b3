// The Library preferences page.
#include "lvlib/prefs/library_prefs_panel.h"

#include "lvlib/app/library_manager.h"
#include "lvlib/prefs/preferences_data.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/windows/window.h"

namespace {

Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2LibraryPrefsPanel::kSignatureCode, number);
}

struct Box {
  uint32_t number;
  const char* key;
  const char* help;
};
const Box kBoxes[LV2LibraryPrefsPanel::kBoxCount] = {
    {2, "library_autoAddClips", "stringKeyClipsCheck"},
    {3, "library_autoAddHeightfields", "stringKeyHeightfieldsCheck"},
    {4, "library_autoAddImages", "stringKeyImagesCheck"},
    {5, "library_autoAddObjects", "stringKeyObjectsCheck"},
    {6, "library_autoAddProjects", "stringKeyProjectsCheck"},
    {17, "library_addItemsOnSave", "stringKeyAddItemsOnSaveCheck"},
};

}  // namespace

LV2LibraryPrefsPanel::LV2LibraryPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

LV2LibraryPrefsPanel::~LV2LibraryPrefsPanel() {
  for (Orvane::OVCheckBox*& box : boxes_) DeleteControls(box);
  for (Orvane::OVControl*& control : folderControls_) DeleteControls(control);
  folderName_ = nullptr;  // one of the folder controls
  DeleteControls(clearPreviews_, deleteLibrary_);
}

bool LV2LibraryPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  if (!EmbedDescription("LibraryPrefsPanel")) return false;
  if (!OVGetControlAs<OVStaticText>(&window, Sig(1))) return false;
  for (int i = 0; i < kBoxCount; ++i) {
    if (!(boxes_[i] = OVGetControlAs<OVCheckBox>(&window, Sig(kBoxes[i].number)))) return false;
    AddHelp(this, boxes_[i], kBoxes[i].help);
    ListenTo(boxes_[i], kOVValueChangedMessage,
             OVMessageRouter<LV2LibraryPrefsPanel>(this, &LV2LibraryPrefsPanel::HandleBoxChanged));
  }
  auto* folderHeading = OVGetControlAs<OVStaticText>(&window, Sig(7));
  auto* folderSeparator = OVGetControlAs<OVSeparatorLine>(&window, Sig(8));
  if (!folderHeading || !folderSeparator) return false;
  OVPositionLabelAndSeparator(*folderHeading, *folderSeparator);
  auto* folderLabel = OVGetControlAs<OVStaticText>(&window, Sig(9));
  if (!folderLabel || !(folderName_ = OVGetControlAs<OVStaticText>(&window, Sig(10)))) return false;
  OVPositionLabelAndControl(*folderLabel, *folderName_, 0);
  auto* change = OVGetControlAs<OVPushButton>(&window, Sig(11));
  auto* reveal = OVGetControlAs<OVPushButton>(&window, Sig(12));
  auto* maintenanceHeading = OVGetControlAs<OVStaticText>(&window, Sig(13));
  auto* maintenanceSeparator = OVGetControlAs<OVSeparatorLine>(&window, Sig(14));
  if (!change || !reveal || !maintenanceHeading || !maintenanceSeparator) return false;
  OVPositionLabelAndSeparator(*maintenanceHeading, *maintenanceSeparator);
  if (!(clearPreviews_ = OVGetControlAs<OVPushButton>(&window, Sig(15)))) return false;
  if (!(deleteLibrary_ = OVGetControlAs<OVPushButton>(&window, Sig(16)))) return false;
  OVControl* const folderPart[6] = {folderHeading, folderSeparator, folderLabel,
                                    folderName_,   change,          reveal};
  for (int i = 0; i < 6; ++i) {
    folderControls_[i] = folderPart[i];
    // Built, never offered.
    folderPart[i]->Hide();
  }
  AddHelp(this, folderName_, "stringKeyFolderNameStatic");
  AddHelp(this, change, "stringKeyLibraryChangeButton");
  AddHelp(this, reveal, "stringKeyLibraryRevealButton");
  AddHelp(this, clearPreviews_, "stringKeyClearPreviewsButton");
  AddHelp(this, deleteLibrary_, "stringKeyDeleteLibraryButton");
  using Router = OVMessageRouter<LV2LibraryPrefsPanel>;
  ListenTo(change, kOVActionMessage, Router(this, &LV2LibraryPrefsPanel::ChangeLibraryFolder));
  ListenTo(reveal, kOVActionMessage, Router(this, &LV2LibraryPrefsPanel::RevealLibraryFolder));
  ListenTo(clearPreviews_, kOVActionMessage,
           Router(this, &LV2LibraryPrefsPanel::HandleMaintenance));
  ListenTo(deleteLibrary_, kOVActionMessage,
           Router(this, &LV2LibraryPrefsPanel::HandleMaintenance));
  return true;
}

void LV2LibraryPrefsPanel::HandleBoxChanged(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  for (int i = 0; i < kBoxCount; ++i)
    if (sender == boxes_[i]) Preferences()->SetBoolean(kBoxes[i].key, boxes_[i]->GetValue() != 0);
}

void LV2LibraryPrefsPanel::HandleMaintenance() {
  // What the library does for these is not this page's: it only makes sure the library exists.
  apLibraryManager::Instance();
}

void LV2LibraryPrefsPanel::ShowLibraryFolder() {
  if (!folderName_) return;
  std::string name = "Default library location";
  LV2PrefsFolderItem item;
  std::string display;
  if (Preferences()->GetLibraryFolder(0, item) && item.folder.GetDisplayName(display))
    name = display;
  folderName_->SetText(name);
}

void LV2LibraryPrefsPanel::ChangeLibraryFolder() {
  Orvane::OVFile folder;
  int32_t accepted = 0;
  Orvane::OVWindow* window = GetPane() ? GetPane()->GetOwningWindow() : nullptr;
  if (!Orvane::OVFileManager::Instance()->ChooseFolder("Choose a new Library folder", folder,
                                                       accepted, window) ||
      !accepted)
    return;
  Preferences()->SetLibraryFolder(folder);
  ShowLibraryFolder();
}

void LV2LibraryPrefsPanel::RevealLibraryFolder() {
  LV2PrefsFolderItem item;
  if (Preferences()->GetLibraryFolder(0, item))
    Orvane::OVFileManager::Instance()->RevealFile(item.folder);
}

void LV2LibraryPrefsPanel::UpdateControls() {
  for (int i = 0; i < kBoxCount; ++i) {
    if (!boxes_[i]) continue;
    bool value = false;
    Preferences()->GetBoolean(kBoxes[i].key, value);
    boxes_[i]->SetValue(value ? 1 : 0, 1);
  }
  ShowLibraryFolder();
}

void LV2LibraryPrefsPanel::RestoreDefaults() {
  for (const Box& box : kBoxes) Preferences()->ResetEntry(box.key);
  Preferences()->ClearFolderLists();
  UpdateControls();
}

void LV2LibraryPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                                Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
