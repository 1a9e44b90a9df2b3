// The gather project window: the asset list and status, and the gathering sequence.
#include "lvlib/app/gather_project_window.h"

#include <memory>

#include "lvlib/app/core.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/app/project.h"
#include "lvlib/app/project_asset_window.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/disclosure_triangle.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/primary_group.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file_manager.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/lists/list.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/picture.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/message_box.h"

namespace {

constexpr Orvane::OVListColumnType kTextColumn = 1;
// The busy cursor shown while the copies run.
constexpr uint32_t kBusyCursor = 9;

// A control of another class gives null, just as a missing one does, so what is found here is
// tested before use.
template <class T>
T* Find(Orvane::OVWindow& window, uint32_t number) {
  return dynamic_cast<T*>(window.GetControlByID(
      Orvane::OVCreateSignature(apGatherProjectWindow::kSignatureCode, number)));
}

// A notice with the framework's default button.
void Message(const std::string& message, const std::string& furtherText) {
  Orvane::OVMessageBox(2, message, furtherText, Orvane::OVMessageBox::kDefaultTextForButton, "", "",
                       1, 0)
      .Show();
}

// A two-button question; true when the first button was chosen.
bool AskFirst(int32_t type, const std::string& message, const std::string& furtherText,
              const std::string& first, const std::string& second, bool* secondChosen = nullptr) {
  // The answer is 0 for the first button and 1 for the second. Any other answer returns false and
  // leaves `secondChosen` false, which lets a caller tell a deliberate refusal from a dialog that
  // gave no choice.
  const int32_t answer =
      Orvane::OVMessageBox(type, message, furtherText, first, second, "", 1, 2).Show();
  if (secondChosen) *secondChosen = answer == 1;
  return answer == 0;
}

// Shared title for failures once copying has begun: assets, project file and path rewriting.
const char kProblemGathering[] = "Problem gathering project";

}  // namespace

// The controls are looked up in Setup, not here, so Setup has to run before the window is used.
apGatherProjectWindow::apGatherProjectWindow(Orvane::OVCommander* commander,
                                             const std::string& description,
                                             const std::string& windowName)
    : OVWindow(commander, description, windowName, nullptr) {}

apGatherProjectWindow::~apGatherProjectWindow() = default;

// The order matters: controls are found first, the columns exist before the list is filled, the
// first fill and status come before the listeners, and the details are folded away before the
// minimum size is taken.
void apGatherProjectWindow::Setup() {
  using namespace Orvane;
  LV2IconManager* icons = LV2IconManager::Instance();
  icons->GetIcon("tick_small", tickIcon_);
  icons->GetIcon("error_small", errorIcon_);
  icons->GetIcon("info_small", infoIcon_);
  icons->GetIcon("warning_small", warningIcon_);

  nameField_ = Find<OVEditText>(*this, kNameField);
  folderField_ = Find<OVEditText>(*this, kFolderField);
  chooseButton_ = Find<OVPushButton>(*this, kChooseFolderButton);
  revealButton_ = Find<OVPushButton>(*this, kRevealFolderButton);
  writeReport_ = Find<OVCheckBox>(*this, kWriteReportBox);
  auto* optionsLabel = Find<OVStaticText>(*this, kOptionsLabel);
  auto* optionsSeparator = Find<OVSeparatorLine>(*this, kOptionsSeparator);
  statusPicture_ = Find<OVPicture>(*this, kStatusPicture);
  statusText_ = Find<OVStaticText>(*this, kStatusText);
  refreshButton_ = Find<OVPushButton>(*this, kRefreshButton);
  list_ = Find<OVList>(*this, kList);
  triangle_ = Find<OVDisclosureTriangle>(*this, kDetailsTriangle);
  // Needed here just for the layout; ShowDetails finds the label again by its number.
  auto* detailsLabel = Find<OVStaticText>(*this, kDetailsLabel);
  detailsGroup_ = Find<OVPrimaryGroup>(*this, kDetailsGroup);
  nodePath_ = Find<OVStaticText>(*this, kNodePathText);
  assetPath_ = Find<OVStaticText>(*this, kAssetPathText);
  gatherButton_ = Find<OVPushButton>(*this, kGatherButton);
  missingOnly_ = Find<OVCheckBox>(*this, kMissingOnlyBox);

  if (list_) {
    // The column numbers are kept because FillList needs them to place its texts.
    nodeColumn_ = list_->AppendColumn(kTextColumn, 150);
    list_->SetColumnHeaderText(nodeColumn_, "Node");
    paramColumn_ = list_->AppendColumn(kTextColumn, 150);
    list_->SetColumnHeaderText(paramColumn_, "Param");
    assetColumn_ = list_->AppendColumn(kTextColumn, 200);
    list_->SetColumnHeaderText(assetColumn_, "Asset");
  }
  if (detailsGroup_) {
    // Both paths go inside the group, so ShowDetails has only the group to show or hide.
    if (nodePath_) nodePath_->SetContainerAdjustingOrigin(detailsGroup_);
    if (assetPath_) assetPath_->SetContainerAdjustingOrigin(detailsGroup_);
  }

  // Fields and the list stretch with the window; what lies below the list keeps to the bottom.
  for (OVControl* stretched :
       std::initializer_list<OVControl*>{nameField_, folderField_, optionsSeparator, statusText_,
                                         list_, detailsGroup_, nodePath_, assetPath_})
    if (stretched) stretched->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
  // Bound at the right and at the bottom, the list takes up the extra space when the window grows.
  if (list_) list_->BindToOwningWindow(kOVEdgeBottom, kOVEdgeBottom);
  for (OVControl* right :
       std::initializer_list<OVControl*>{chooseButton_, revealButton_, refreshButton_})
    if (right) right->BindToOwningWindow(kOVEdgeHorizontal, kOVEdgeRight);
  for (OVControl* below :
       std::initializer_list<OVControl*>{missingOnly_, triangle_, detailsLabel, detailsGroup_})
    if (below) below->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
  if (gatherButton_) {
    gatherButton_->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
    gatherButton_->BindToOwningWindow(kOVEdgeHorizontal, kOVEdgeRight);
  }
  if (optionsLabel && optionsSeparator)
    OVPositionLabelAndSeparator(*optionsLabel, *optionsSeparator);

  // Picture and icon name are set together so that they agree from the start; UpdateStatus below
  // then replaces both.
  if (statusPicture_) statusPicture_->SetImage(&tickIcon_);
  statusIcon_ = "tick_small";
  SetDefaultProjectName();
  FillList();
  UpdateStatus();

  // Routed to their handlers: controls bound to the window also reach ReceiveAMessage.
  using Router = OVMessageRouter<apGatherProjectWindow>;
  // Skips controls that weren't found, so a description lacking one of them only loses that
  // function.
  auto listen = [this](OVMessenger* control, uint32_t message,
                       void (apGatherProjectWindow::*handler)()) {
    if (control) ListenTo(control, message, Router(this, handler));
  };
  listen(chooseButton_, kOVActionMessage, &apGatherProjectWindow::ChooseFolder);
  listen(revealButton_, kOVActionMessage, &apGatherProjectWindow::RevealFolder);
  // The report box's value is read when gathering.
  listen(refreshButton_, kOVActionMessage, &apGatherProjectWindow::Refresh);
  listen(missingOnly_, kOVValueChangedMessage, &apGatherProjectWindow::HandleMissingOnly);
  listen(triangle_, kOVValueChangedMessage, &apGatherProjectWindow::HandleTriangle);
  listen(gatherButton_, kOVActionMessage, &apGatherProjectWindow::Gather);
  listen(list_, kOVListRowsSelectedMessage, &apGatherProjectWindow::HandleSelection);
  listen(list_, kOVListItemDoubleClickedMessage, &apGatherProjectWindow::HandleDoubleClick);

  // Comes after the triangle's listener is in place, so a change to 0 runs HandleTriangle, which
  // folds the details away.
  if (triangle_) triangle_->SetValue(0, 1);
  // A triangle already at 0 may not notify: the details are hidden either way.
  if (detailsShown_) ShowDetails(false);
  // Read with the details hidden, so the folded window sets the minimum. Taken earlier, it could
  // include the height of the details.
  SetMinimumSize(static_cast<int16_t>(GetContentWidth()), static_cast<int16_t>(GetContentHeight()));
  if (OVMenuManager* menus = OVMenuManager::Instance()) menus->AddWindowToWindowMenu(this);
}

// The filter concerns the list alone: the status looks at all of the collector's rows, including
// those the list leaves out.
void apGatherProjectWindow::HandleMissingOnly() {
  FillList();
  UpdateStatus();
}

void apGatherProjectWindow::HandleTriangle() {
  if (triangle_) ShowDetails(triangle_->GetValue() != 0);
}

// Only a starting value: CopyProjectFile reads whatever the field holds when gathering.
void apGatherProjectWindow::SetDefaultProjectName() {
  if (nameField_)
    nameField_->SetText(apProjectBaseName(apAssetWindowProject()) + " (gathered).lvd", 1);
}

// Turns a list row into an index into `rows_`, or -1 for a row without an entry.
int apGatherProjectWindow::PositionOfRow(uint32_t row) const {
  auto it = rowPositions_.find(row);
  return it == rowPositions_.end() ? -1 : it->second;
}

// `rows_` and `rowPositions_` are refilled along with the list, so a pointer from SelectedRow must
// not be kept across this call. Without the check box, all entries are listed.
void apGatherProjectWindow::FillList() {
  const bool missingOnly = missingOnly_ && missingOnly_->GetValue() != 0;
  apFillAssetUseList(
      list_, {nodeColumn_, paramColumn_, assetColumn_}, rows_, rowPositions_,
      [missingOnly](const apAssetEntry& entry) { return !missingOnly || entry.missing; }, nullptr);
}

void apGatherProjectWindow::ShowStatus(const char* icon, const char* text, bool canGather) {
  statusIcon_ = icon;
  // A name other than the three tested here shows the error icon.
  Orvane::OVBitmap* bitmap = statusIcon_ == "info_small"      ? &infoIcon_
                             : statusIcon_ == "tick_small"    ? &tickIcon_
                             : statusIcon_ == "warning_small" ? &warningIcon_
                                                              : &errorIcon_;
  if (statusPicture_) statusPicture_->SetImage(bitmap);
  if (statusText_) statusText_->SetText(text);
  if (gatherButton_) {
    if (canGather)
      gatherButton_->Enable();
    else
      gatherButton_->Disable();
  }
}

// The first case that fits wins. No rows means nothing to gather; a failed file check, or having
// no collector, means problems. Both disable the gather button. File sequences only warn and leave
// it enabled, since Gather asks about them itself.
apGatherProjectWindow::Status apGatherProjectWindow::UpdateStatus() {
  auto collector = apAssetWindowCollector();
  std::vector<apAssetUseRow> all;
  if (collector) collector->GetUseRows(all);
  if (collector && all.empty()) {
    ShowStatus("info_small", "Status: This project has no assets to gather", false);
    return Status::kNoAssets;
  }
  if (collector && collector->CheckFiles()) {
    if (!collector->hasFileSequences) {
      ShowStatus("tick_small", "Status: Assets are ready for gathering", true);
      return Status::kReady;
    }
    ShowStatus("warning_small", "Status: Some params use file sequences", true);
    return Status::kSequences;
  }
  ShowStatus("error_small", "Status: Cannot gather due to asset problems", false);
  return Status::kProblems;
}

void apGatherProjectWindow::ShowDetails(bool shown) {
  // A repeated call only makes the group match. Changing the height again would make the window
  // grow or shrink twice for one state.
  if (shown == detailsShown_) {
    if (detailsGroup_) {
      if (shown)
        detailsGroup_->Show();
      else
        detailsGroup_->Hide();
    }
    return;
  }
  detailsShown_ = shown;
  // Opening and closing use the same metric, so they cancel out: with a height of 100, a bottom of
  // 400 goes to 500 and back to 400.
  const int32_t height =
      Orvane::OVMetrics::Instance()->GetMetric(kDetailsHeightMetric, kDetailsHeightDefault);
  std::vector<Orvane::OVControl*> held;
  // These controls are bound to the bottom edge. Left active, the list would stretch and the
  // others would move down, and the new strip would not open below them. The gather button is not
  // held, so it follows the edge.
  for (uint32_t number : {kList, kMissingOnlyBox, kDetailsTriangle, kDetailsLabel, kDetailsGroup})
    if (Orvane::OVControl* control =
            GetControlByID(Orvane::OVCreateSignature(kSignatureCode, number)))
      held.push_back(control);
  for (Orvane::OVControl* control : held) SuspendBindingFor(control);
  Orvane::OVRect content = GetContentBounds();
  // The top stays where it is, so the window grows and shrinks at its lower edge.
  content.bottom += shown ? height : -height;
  SetContentBounds(content, true);
  // Resumed only once the new size is set, so that later resizing by the user moves and stretches
  // them again.
  for (Orvane::OVControl* control : held) ResumeBindingFor(control);
  if (detailsGroup_) {
    if (shown)
      detailsGroup_->Show();
    else
      detailsGroup_->Hide();
  }
}

// Points into `rows_` and is valid until the list is next filled. Null when the selected row has
// no entry.
const apAssetUseRow* apGatherProjectWindow::SelectedRow() const {
  if (!list_) return nullptr;
  const int position = PositionOfRow(list_->GetSelectedRow());
  if (position < 0 || position >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<size_t>(position)];
}

// Without a usable row the texts keep the paths of the last selection.
void apGatherProjectWindow::HandleSelection() {
  const apAssetUseRow* use = SelectedRow();
  if (!use) return;
  if (nodePath_) nodePath_->SetText(std::string("Node path: ") + use->ref.nodePath.Str());
  if (assetPath_) assetPath_->SetText(std::string("Asset path: ") + use->entry.path.Str());
}

void apGatherProjectWindow::HandleDoubleClick() {
  const apAssetUseRow* use = SelectedRow();
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  apProject* project = apAssetWindowProject();
  if (!use || !main || !project) return;
  // The row holds a reference, not the node itself, so the node is looked up in the current
  // project at each double-click. If it is no longer found, nothing opens.
  if (nxBase* node = use->ref.FindNode(project)) main->OpenParamView(node, true, nullptr);
}

void apGatherProjectWindow::ChooseFolder() {
  Orvane::OVFile folder;
  int32_t accepted = 0;
  // The call can succeed without a choice being made, so `accepted` is tested too. In either case
  // the field keeps its text.
  if (!Orvane::OVFileManager::Instance()->ChooseFolder(
          "Choose a destination folder for the gathered project.", folder, accepted, this) ||
      !accepted)
    return;
  std::string path;
  if (folder.GetFullPath(path) && folderField_) folderField_->SetText(path, 1);
}

void apGatherProjectWindow::RevealFolder() {
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  Orvane::OVFile folder, parent;
  // A text that gives no folder ends here silently; a folder whose parent can't be had beeps
  // instead.
  if (files->CreateFolderFromPath(FieldText(folderField_), folder, true) != 0) return;
  if (folder.GetParentFolder(parent) != 0) return Orvane::OVBeep();
  files->RevealFile(parent);
}

void apGatherProjectWindow::Refresh() {
  // Comes first because the list and the status both show what the collector holds.
  if (auto collector = apAssetWindowCollector()) collector->Refresh();
  FillList();
  UpdateStatus();
}

// A missing field reads as empty, which Gather and CopyProjectFile treat as not filled in.
std::string apGatherProjectWindow::FieldText(Orvane::OVEditText* field) const {
  std::string text;
  if (field) field->GetText(text);
  return text;
}

// Gathering copies the project's file from disk, so changes held only in memory would be absent
// from the copy.
bool apGatherProjectWindow::EnsureProjectSaved() {
  apProject* project = apAssetWindowProject();
  if (!project) return false;
  if (!project->IsModified()) return true;
  if (!AskFirst(1, "Lumivale 4",
                "There are unsaved changes to the current project. You need to save the project "
                "before it can be gathered.",
                "&Save", "&Cancel"))
    return false;
  if (apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow()) main->SaveProject();
  // The project is asked again rather than trusting the save call: a save that was cancelled or
  // failed leaves it modified, and gathering stops.
  return !project->IsModified();
}

// Runs as a chain in which any failure ends it: save, destination, asset check, trial pass,
// copying, project file, path rewriting. The checks come first, so that the usual obstacles are
// found before a file is copied.
void apGatherProjectWindow::Gather() {
  if (!EnsureProjectSaved()) return;
  const std::string destination = FieldText(folderField_);
  if (destination.empty()) {
    return Message("No destination folder specified",
                   "You need to choose a destination folder before the project can be gathered.");
  }
  Orvane::OVFile folder;
  if (Orvane::OVFileManager::Instance()->CreateFolderFromPath(destination, folder, true) != 0) {
    return Message("Problem with destination folder",
                   "There was a problem with the destination folder. The project will not be "
                   "gathered.");
  }
  // Lasts until the function returns, by whichever path.
  Orvane::OVScopedCursorSetter busy{Orvane::OVCursorType(kBusyCursor)};
  auto collector = apAssetWindowCollector();
  if (!collector) return;
  // Files may have changed since the list was filled, so the check runs on fresh data.
  collector->Refresh();
  if (!collector->CheckFiles()) {
    Message("Problem with project assets",
            "There was a problem with one or more project assets. The project will not be "
            "gathered.");
    // The collector was refreshed above, so the list is filled again to show the rows that were
    // checked.
    return FillList();
  }
  if (collector->hasFileSequences) {
    if (!AskFirst(2, "Param(s) using file sequences",
                  "One or more params are using file sequences. File sequences are not yet "
                  "supported for project gathering. Would you like to continue gathering the "
                  "project?",
                  "Continue", "Stop"))
      return;
    collector->skipFileSequences = true;
  }
  // Has to be set before either pass, since CopyAllAssets isn't given the folder.
  collector->SetDestinationFolder(folder);
  std::string error;
  // This pass, with true, looks for name clashes; the one below, with false, does the copying. A
  // clash on the last asset is thus found before the first is copied.
  if (!collector->CopyAllAssets(true, error)) {
    return Message("Project gathering stopped",
                   "There are already files with the same name in the destination folder. They "
                   "won't be overwritten and the project will not be gathered.");
  }
  collector->writeGatheringReport = writeReport_ && writeReport_->GetValue() != 0;
  // Keeps a text left by the first pass out of the message for the second.
  error.clear();
  if (!collector->CopyAllAssets(false, error)) {
    std::string text = "There was an error while trying to copy assets to the destination folder.";
    if (!error.empty()) text += " " + error;
    return Message(kProblemGathering, text);
  }
  Orvane::OVFile copied;
  bool cancelled = false;
  if (!CopyProjectFile(copied, cancelled)) {
    // A user who declined to overwrite already knows why it stopped, so only real failures are
    // reported.
    if (!cancelled)
      Message(kProblemGathering,
              "There was an error while trying to copy the project to the destination folder.");
    return;
  }
  // Changes the paths in the copy, not in the open project's own file. The window closes only when
  // this last step succeeds.
  if (collector->RewriteProjectFile(copied)) return RequestClose();
  Message(kProblemGathering,
          "There was an error while trying to modify asset paths to point to gathered assets.");
}

// False has two meanings: with `cancelled` set the user declined to overwrite, otherwise a step
// failed. On true, `copied` names the new file for RewriteProjectFile.
bool apGatherProjectWindow::CopyProjectFile(Orvane::OVFile& copied, bool& cancelled) {
  cancelled = false;
  apProject* project = apAssetWindowProject();
  std::string folderText = FieldText(folderField_);
  const std::string name = FieldText(nameField_);
  if (!project || folderText.empty() || name.empty()) return false;
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  // A folder typed without a closing separator gets one: "/out" becomes "/out/" where the
  // separator is a slash.
  if (!files->CheckPathForTerminatingSeparator(folderText)) {
    std::string separator;
    files->GetStandardPathSeparator(separator);
    folderText += separator;
  }
  Orvane::OVFile folder;
  if (files->CreateFolderFromPath(folderText, folder, true) != 0) return false;
  Orvane::OVFile target;
  if (files->CreateFileWithParent(folder, name, target, false) != 0) return false;
  // Only the project file may be overwritten, and only after asking; clashing asset files have
  // already stopped Gather by then.
  if (target.DoYouExist()) {
    bool cancel = false;
    if (!AskFirst(1, "Overwrite project file?",
                  "A project file with the specified name already exists in the destination "
                  "folder. Do you want to overwrite it?",
                  "&Overwrite Project", "&Cancel", &cancel)) {
      // Set only when the second button was chosen. A dialog that ended otherwise counts as a
      // failure and is reported.
      cancelled = cancel;
      return false;
    }
  }
  Orvane::OVFile source;
  if (files->CreateFileFromPath(project->Filename().Str(), source, false) != 0) return false;
  if (files->CopyFileToFolder(source, folder, name, true) != 0) return false;
  return files->CreateFileWithParent(folder, name, copied, false) == 0;
}
