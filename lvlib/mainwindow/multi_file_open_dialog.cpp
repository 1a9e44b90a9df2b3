// The multi-file open dialog: picking, scanning, listing and removing files.
#include "lvlib/mainwindow/multi_file_open_dialog.h"

#include "lvlib/app/window_closed_listener.h"
#include "lvlib/library/multi_filter_search_pane.h"
#include "orvane/controls/binding_manager.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/radio_button.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/files/file_manager.h"
#include "orvane/files/folder_scanner.h"
#include "orvane/lists/1d_list.h"
#include "orvane/lists/list_cell.h"
#include "orvane/windows/menu_manager.h"

namespace {

constexpr char kDefaultTitle[] = "Open Multiple Files";
constexpr char kChooseFilesTitle[] = "Choose Files to Load";
constexpr char kChooseFolderTitle[] = "Choose a folder to scan";
// Takes the place of a file's name in the list when its display name can't be had, so the file
// still gets a row and the rows keep matching the chosen files.
constexpr char kNameNotFound[] = "Name not found";

template <class T>
T* Find(const Orvane::OVWindow& window, uint32_t number) {
  // The signature pairs the dialog's fixed code with the control's number, so the numbers in
  // ControlNumber have to agree with those in the description.
  return Orvane::OVGetControlAs<T>(
      &window, Orvane::OVCreateSignature(apMultiFileOpenDialog::kSignatureCode, number));
}

}  // namespace

apMultiFileOpenDialog::apMultiFileOpenDialog() = default;

apMultiFileOpenDialog::apMultiFileOpenDialog(
    Orvane::OVCommander* commander, Orvane::OVWindow* parent, const std::string& descriptionFile,
    const std::string& windowName, const std::string& title, std::vector<apFileFilterItem>& filters,
    FileCheck check)
    : OVDialog(commander, parent, descriptionFile, windowName),
      check_(std::move(check)),
      title_(title) {
  // The caller's filter items are turned into the framework's own list here, which ChooseFiles
  // later hands to the open dialog.
  apFileFilterItem::CreateImplementationArray(filters, filters_);
  SetMinimumWidth(kMinimumWidth);
  SetMinimumHeight(kMinimumHeight);
}

apMultiFileOpenDialog::~apMultiFileOpenDialog() {
  scanResults_.clear();
  chosen_.clear();
  filters_.clear();
  check_ = nullptr;
}

// The pointer is kept, not the vector, so the caller's vector has to outlive the dialog's use of
// it. It is set before Show because OnOK and OnCancel can run while the dialog is showing.
void apMultiFileOpenDialog::Run(std::vector<Orvane::OVFile>* result) {
  result_ = result;
  Show();
}

void apMultiFileOpenDialog::Setup() {
  using namespace Orvane;
  SetTitle(title_.empty() ? kDefaultTitle : title_);
  OVPane* placeholder = nullptr;
  // The chain assigns from left to right and stops at the first null, so the pointers after a
  // missing control stay null. With the list missing, for example, scanButton_ is set but list_
  // and removeButton_ are not, no search pane is made and no button is listened to. This is why
  // the other methods test the controls they use.
  if (!(chooseButton_ = Find<OVPushButton>(*this, kChooseFilesButton)) ||
      !(recursiveBox_ = Find<OVCheckBox>(*this, kRecursiveBox)) ||
      !(checkOption_ = Find<OVRadioButton>(*this, kCheckOption)) ||
      !(filterOption_ = Find<OVRadioButton>(*this, kFilterOption)) ||
      !(placeholder = Find<OVPane>(*this, kSearchPanePlaceholder)) ||
      !(scanButton_ = Find<OVPushButton>(*this, kScanButton)) ||
      !(list_ = Find<OV1DList>(*this, kFileList)) ||
      !(removeButton_ = Find<OVPushButton>(*this, kRemoveButton)) ||
      !(okButton_ = Find<OVPushButton>(*this, kOkButton)) ||
      !(cancelButton_ = Find<OVPushButton>(*this, kCancelButton)))
    return;

  // The placeholder gives the search pane its bounds, so it can be deleted only after this line.
  searchPane_ = new apMultiFilterSearchPane(placeholder->GetBounds(), *this);  // the window's
  searchPane_->AddFilterElement();
  delete placeholder;

  // The label and separator are not part of the lookup above, so a description without them
  // doesn't stop the set-up.
  OVPositionLabelAndSeparator(OVCreateSignature(kSignatureCode, kScanLabel),
                              OVCreateSignature(kSignatureCode, kScanSeparator), *this);

  // Binding a single edge stretches a control, while binding kOVEdgeVertical or kOVEdgeHorizontal
  // moves it whole. When the window grows by 100 across and 50 down, the search pane gets 50
  // taller, the list 100 wider and 50 taller, and the remove, OK and Cancel buttons move by 100
  // and 50 at an unchanged size.
  searchPane_->BindToOwningWindow(kOVEdgeBottom, kOVEdgeBottom);
  scanButton_->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
  list_->SetAllowsMultipleSelection(1);
  list_->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
  list_->BindToOwningWindow(kOVEdgeBottom, kOVEdgeBottom);
  removeButton_->BindToOwningWindow(kOVEdgeHorizontal, kOVEdgeRight);
  removeButton_->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
  okButton_->SetDefaultState(1);
  for (OVPushButton* button : {okButton_, cancelButton_}) {
    button->BindToOwningWindow(kOVEdgeHorizontal, kOVEdgeRight);
    button->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
  }

  using Router = OVMessageRouter<apMultiFileOpenDialog>;
  // Listening comes last, so the handlers are connected only once the lookups above have all
  // succeeded.
  ListenTo(chooseButton_, kOVActionMessage, Router(this, &apMultiFileOpenDialog::ChooseFiles));
  ListenTo(scanButton_, kOVActionMessage, Router(this, &apMultiFileOpenDialog::ScanFolder));
  ListenTo(removeButton_, kOVActionMessage,
           Router(this, &apMultiFileOpenDialog::RemoveSelectedFiles));
  ListenTo(okButton_, kOVActionMessage, Router(this, &apMultiFileOpenDialog::OnOK));
  ListenTo(cancelButton_, kOVActionMessage, Router(this, &apMultiFileOpenDialog::OnCancel));
  ListenTo(list_, kOVKeyEventMessage, Router(this, &apMultiFileOpenDialog::OnListKey));
}

void apMultiFileOpenDialog::HandleCommand(const Orvane::OVCommand& command) {
  // The focus test leaves Select All to the base class while another control, such as a search
  // field, has the focus.
  if (command.IsThisYou(Orvane::kOVSelectAllCommand) && list_ && GetFocussedControl() == list_) {
    list_->SelectAllRows();
    return;
  }
  OVDialog::HandleCommand(command);
}

void apMultiFileOpenDialog::EnableMenuItems() {
  // Same condition as in HandleCommand, so the menu item is enabled here just when the list would
  // take the command. The base class is called in either case to enable its own items.
  if (list_ && GetFocussedControl() == list_)
    Orvane::OVMenuManager::Instance()->EnableMenuItemsForCommand(
        Orvane::OVCommand(Orvane::kOVSelectAllCommand));
  OVDialog::EnableMenuItems();
}

void apMultiFileOpenDialog::ChooseFiles() {
  std::vector<Orvane::OVFile> files;
  int32_t accepted = 0;
  // Files are added only if the call succeeds and the user accepts. The check goes along to the
  // open dialog; the two options and the search pane play no part for picked files.
  if (Orvane::OVFileManager::Instance()->GetFilesForOpening(kChooseFilesTitle, filters_, nullptr,
                                                            files, accepted, this, check_) &&
      accepted)
    AddFiles(files);
}

void apMultiFileOpenDialog::ScanFolder() {
  // Cleared before the folder is asked for, so a cancelled choice leaves no results of an earlier
  // scan behind. The chosen files are not cleared: successive scans add to them.
  scanResults_.clear();
  Orvane::OVFile folder;
  int32_t accepted = 0;
  if (!Orvane::OVFileManager::Instance()->ChooseFolder(kChooseFolderTitle, folder, accepted,
                                                       this) ||
      !accepted)
    return;
  // The flag is 1 for a ticked box and 0 otherwise, a missing box counting as not ticked.
  const uint32_t flags = recursiveBox_ && recursiveBox_->GetValue() == 1 ? 1 : 0;
  Orvane::OVFolderScanner scanner;
  // The callback gathers the kept files in scanResults_, and they are listed together once the
  // scan has ended.
  scanner.ScanFolder(flags, folder,
                     [this](Orvane::OVFile& file) { return AcceptScannedFile(file); });
  AddFiles(scanResults_);
}

bool apMultiFileOpenDialog::AcceptScannedFile(Orvane::OVFile& file) {
  // Starts as true so that a file is kept when neither option is selected.
  bool passes = true;
  if (checkOption_ && checkOption_->GetValue() == 1) {
    // An empty check keeps the file; calling an empty std::function would throw.
    passes = !check_ || check_(&file);
  } else if (filterOption_ && filterOption_->GetValue() == 1 && searchPane_) {
    std::string name;
    // A file whose name can't be read fails the filter, as there is nothing to match.
    passes = file.GetFileName(name) && searchPane_->Matches(nxString(name));
  }
  if (passes) scanResults_.push_back(file);
  return true;
}

void apMultiFileOpenDialog::AddFiles(const std::vector<Orvane::OVFile>& files) {
  if (files.empty()) return;
  std::vector<Orvane::OVListCell> cells;
  for (const Orvane::OVFile& file : files) {
    // Files and rows are appended in the same order, so the row at position n stands for chosen_[n
    // - 1]. RemoveSelectedFiles relies on this.
    chosen_.push_back(file);
    std::string name;
    Orvane::OVListCell cell;
    cell.SetText(file.GetDisplayName(name) ? name : std::string(kNameNotFound));
    cells.push_back(cell);
  }
  if (!list_) return;
  const uint32_t rows = list_->GetNumRows();
  // Inserts after the last row: with three rows that is the row at position 3, and an empty list
  // gets 0.
  list_->InsertCells(cells, rows ? list_->GetRowAtIndex(rows) : 0);
}

void apMultiFileOpenDialog::RemoveSelectedFiles() {
  if (!list_) return;
  for (uint32_t row : list_->GetSelectedRows()) {
    // The position is looked up anew for each row because deletions shift the rows below. With
    // rows 2 and 3 of four selected, the first pass erases chosen_[1]; the old third row is then
    // at position 2, so chosen_[1] is erased again and the first and fourth files remain.
    const uint32_t position = list_->GetIndexOfRow(row);
    // Positions count from 1. A position of 0 would wrap in the subtraction below, and one past
    // the size would erase beyond the end.
    if (position < 1 || position > chosen_.size()) continue;
    chosen_.erase(chosen_.begin() + (position - 1));
    list_->DeleteRow(row);
  }
}

void apMultiFileOpenDialog::OnListKey(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  auto* event = static_cast<Orvane::OVKeyEvent*>(message.GetData());
  // A release is left unhandled, so one keystroke doesn't remove files a second time when the key
  // comes up.
  if (!event || event->kind == Orvane::OVKeyEvent::kKeyUp) return;
  RemoveSelectedFiles();
  event->handled = 1;
}

void apMultiFileOpenDialog::OnOK() {
  // The result is a copy, so the dialog's own list stays intact. The pointer is null until Run has
  // been called.
  if (result_) *result_ = chosen_;
  Hide();
}

void apMultiFileOpenDialog::OnCancel() {
  if (result_) result_->clear();
  Hide();
}

bool apChooseMultipleFiles(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                           const std::string& title, apMultiFileOpenDialog::FileCheck check,
                           std::vector<Orvane::OVFile>& files) {
  std::vector<apFileFilterItem> filters;
  auto* dialog = new apMultiFileOpenDialog(commander, parent, "MultiFileOpenDialog", "Window",
                                           title, filters, std::move(check));
  dialog->Create();
  // Without its description (or a control of it) the dialog is not set up: it has no buttons.
  if (!dialog->GetOkButton()) {
    delete dialog;
    return false;
  }
  // The listener is attached before Run because the user may close the dialog during it.
  // Afterwards its flag, which lives on this stack frame, is the way to learn whether the dialog
  // pointer may still be used.
  apWindowClosedListener closing;
  closing.ListenTo(dialog);
  dialog->Run(&files);
  // Closed by the user inside its loop, the dialog is gone already.
  if (closing.closed) return true;
  // Detached before the close below, so that closing the dialog here no longer reports to the
  // local listener.
  closing.StopListeningTo(dialog);
  dialog->HandleClose();
  return true;
}
