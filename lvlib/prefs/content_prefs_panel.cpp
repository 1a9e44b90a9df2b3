// The Asset Search Folders preferences page.
#include "lvlib/prefs/content_prefs_panel.h"

#include <cstring>

#include "lvlib/prefs/preferences_data.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/event.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/lists/1d_list.h"
#include "orvane/windows/message_box.h"
#include "orvane/windows/window.h"

namespace {
Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2ContentPrefsPanel::kSignatureCode, number);
}
}  // namespace

LV2ContentPrefsPanel::LV2ContentPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

LV2ContentPrefsPanel::~LV2ContentPrefsPanel() { DeleteControls(list_, add_, change_, reveal_); }

// All lookups come before the listeners, so a page with a missing control returns false without
// having connected anything.
bool LV2ContentPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  if (!EmbedDescription("ContentPrefsPanel")) return false;
  auto* heading = OVGetControlAs<OVStaticText>(&window, Sig(kHeading));
  auto* separator = OVGetControlAs<OVSeparatorLine>(&window, Sig(kSeparator));
  if (!heading || !separator) return false;
  OVPositionLabelAndSeparator(*heading, *separator);
  if (!(list_ = OVGetControlAs<OV1DList>(&window, Sig(kFolderList)))) return false;
  if (!(add_ = OVGetControlAs<OVPushButton>(&window, Sig(kAddButton)))) return false;
  if (!(change_ = OVGetControlAs<OVPushButton>(&window, Sig(kChangeButton)))) return false;
  if (!(reveal_ = OVGetControlAs<OVPushButton>(&window, Sig(kRevealButton)))) return false;
  list_->EnableTypeSelection(1);
  AddHelp(this, list_, "stringKeyUserList");
  AddHelp(this, add_, "stringKeyUserAddButton");
  AddHelp(this, change_, "stringKeyUserChangeButton");
  AddHelp(this, reveal_, "stringKeyUserRevealButton");
  // Nothing is selected yet, and both buttons act on a selected folder. HandleRowsSelected enables
  // them once there is one.
  change_->Disable();
  reveal_->Disable();
  using Router = OVMessageRouter<LV2ContentPrefsPanel>;
  ListenTo(list_, kOVListRowsSelectedMessage,
           Router(this, &LV2ContentPrefsPanel::HandleRowsSelected));
  ListenTo(list_, kOVListItemDoubleClickedMessage,
           Router(this, &LV2ContentPrefsPanel::HandleDoubleClick));
  ListenTo(list_, kOVKeyEventMessage, Router(this, &LV2ContentPrefsPanel::HandleKeyEvent));
  ListenTo(add_, kOVActionMessage, Router(this, &LV2ContentPrefsPanel::AddFolder));
  ListenTo(change_, kOVActionMessage, Router(this, &LV2ContentPrefsPanel::ChangeFolder));
  ListenTo(reveal_, kOVActionMessage, Router(this, &LV2ContentPrefsPanel::RevealFolder));
  return true;
}

// Rows and preference entries need not line up, because entries that can't be read or have no
// display name are left out. Each row therefore carries its entry's index: if entry 1 of 0 to 2 is
// skipped, rows 1 and 2 carry 0 and 2.
void LV2ContentPrefsPanel::FillFolderList() {
  if (!list_) return;
  list_->DeleteAllRows();
  const auto count = static_cast<uint32_t>(Preferences()->GetNumContentFolders());
  for (uint32_t i = 0; i < count; ++i) {
    LV2PrefsFolderItem item;
    std::string name;
    if (!Preferences()->GetContentFolder(i, item) || !item.folder.GetDisplayName(name)) continue;
    const uint32_t row = list_->AppendRow();
    // Row numbers start at 1, and 0 means that no row was added.
    if (row == 0) continue;
    list_->SetRowText(row, name);
    list_->SetRowData(row, sizeof i, &i);
  }
}

// Turns the selected row into an index into the preferences. It returns false, leaving index
// untouched, when there is no list, no selection or no row data of the expected size.
bool LV2ContentPrefsPanel::SelectedEntry(uint32_t& index) const {
  if (!list_) return false;
  const uint32_t row = list_->GetSelectedRow();
  if (row == 0 || list_->GetRowDataSize(row) != sizeof index) return false;
  std::memcpy(&index, list_->GetRowData(row), sizeof index);
  return true;
}

void LV2ContentPrefsPanel::HandleRowsSelected() {
  // A missing list counts as no selection, so both buttons are then disabled.
  const bool selected = list_ && list_->GetSelectedRow() != 0;
  SetEnabled(change_, selected);
  SetEnabled(reveal_, selected);
}

void LV2ContentPrefsPanel::HandleDoubleClick() {
  uint32_t index = 0;
  LV2PrefsFolderItem item;
  std::string path;
  // The order matters: the index is needed to fetch the item, and the item to get its path. If a
  // step fails, no message box appears.
  if (!SelectedEntry(index) || !Preferences()->GetContentFolder(index, item) ||
      !item.folder.GetFullPath(path))
    return;
  Orvane::OVMessageBox(0, "User Content Path Display",
                       "The full path to this User Content folder is :\r\r" + path +
                           "\r\rYou can use the Reveal Folder button to" +
                           " the left of the list to show the folder in " + "WHATEVER LINUX USES.",
                       Orvane::OVMessageBox::kDefaultTextForButton, "", "", 1, 2)
      .Show();
}

void LV2ContentPrefsPanel::HandleKeyEvent(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  auto* event = static_cast<Orvane::OVKeyEvent*>(message.GetData());
  // Only Delete and Backspace remove: arrows, Tab and the letters that find a folder by its
  // name go on to the list.
  constexpr uint32_t kBackspace = 0x10007, kDelete = 0x10008;
  if (event == nullptr || (event->keyCode != kDelete && event->keyCode != kBackspace)) return;
  uint32_t index = 0;
  // The whole list is rebuilt after a removal, not just the one row deleted, so that the indexes
  // stored in the rows match the preferences again.
  if (SelectedEntry(index) && Preferences()->RemoveContentFolder(index)) FillFolderList();
  // Taken whether or not a folder went.
  event->handled = 1;
}

// True only if the call succeeds and the accepted flag is set as well. Without a pane the dialog
// gets a null window.
bool LV2ContentPrefsPanel::ChooseFolder(Orvane::OVFile& folder) const {
  int32_t accepted = 0;
  Orvane::OVWindow* window = GetPane() ? GetPane()->GetOwningWindow() : nullptr;
  return Orvane::OVFileManager::Instance()->ChooseFolder("Choose a new User Content folder", folder,
                                                         accepted, window) &&
         accepted;
}

// Cancelling leaves both the preferences and the list as they were.
void LV2ContentPrefsPanel::AddFolder() {
  Orvane::OVFile folder;
  if (!ChooseFolder(folder)) return;
  Preferences()->AddContentFolder(folder);
  FillFolderList();
}

void LV2ContentPrefsPanel::ChangeFolder() {
  // Checked before the dialog opens, so nobody picks a folder that would have no entry to go to.
  if (!list_ || list_->GetSelectedRow() == 0) return;
  Orvane::OVFile folder;
  if (!ChooseFolder(folder)) return;
  uint32_t index = 0;
  LV2PrefsFolderItem item;
  // The stored item is fetched first and only its folder replaced, so anything else in the item is
  // kept.
  if (SelectedEntry(index) && Preferences()->GetContentFolder(index, item)) {
    item.folder = folder;
    Preferences()->SetContentFolder(index, item);
  }
  // Runs even when no entry was changed, so the list shows what the preferences hold now.
  FillFolderList();
}

void LV2ContentPrefsPanel::RevealFolder() {
  uint32_t index = 0;
  LV2PrefsFolderItem item;
  if (SelectedEntry(index) && Preferences()->GetContentFolder(index, item))
    Orvane::OVFileManager::Instance()->RevealFile(item.folder);
}

void LV2ContentPrefsPanel::UpdateControls() { FillFolderList(); }

// Clears the folder lists in the preferences, then rebuilds the rows from whatever they report
// afterwards.
void LV2ContentPrefsPanel::RestoreDefaults() {
  Preferences()->ClearFolderLists();
  FillFolderList();
}

void LV2ContentPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                                Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
