// The project asset window: its two views, the preview panes and the asset report.
#include "lvlib/app/project_asset_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "lvlib/app/core.h"
#include "lvlib/app/icon_manager.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/image_preview_pane.h"
#include "lvlib/view3d/see_view.h"
#include "nxlib/foundation/atomic_file.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_hint.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/natural_order.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file_manager.h"
#include "orvane/input/clipboard.h"
#include "orvane/lists/hierarchic_list.h"
#include "orvane/lists/list.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/message_box.h"

namespace {

constexpr Orvane::OVListColumnType kTextColumn = 1;
constexpr Orvane::OVListColumnType kImageColumn = 2;
constexpr const char* kNoPreviewText = "No preview available";

// Looks a control up by the window's signature code plus its number. The dynamic_cast gives null
// both for an absent control and for one of another type, so callers test the result before each
// use.
template <class T>
T* Find(Orvane::OVWindow& window, uint32_t number) {
  return dynamic_cast<T*>(window.GetControlByID(
      Orvane::OVCreateSignature(apProjectAssetWindow::kSignatureCode, number)));
}

void SetTextOf(Orvane::OVStaticText* control, const std::string& text) {
  if (control) control->SetText(text);
}

// After "Node path: " or "Asset path: ", a single space stands for an empty path.
std::string OrSpace(const nxString& path) {
  return path.Length() == 0 ? std::string(" ") : path.Str();
}

// The length test comes first because the start index is unsigned: a text shorter than the suffix
// would wrap around. For "MODEL.OBJ" and ".obj", n is 4 and the comparison runs over indexes 5 to
// 8.
bool EndsWithIgnoringCase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  // The casts to unsigned char are needed because std::tolower is undefined for negative values,
  // which a plain char can hold in a non-ASCII path.
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

// Every "/" and "\" as the platform's own separator.
std::string WithStandardSeparators(std::string path) {
  std::string separator;
  Orvane::OVFileManager::Instance()->GetStandardPathSeparator(separator);
  // The replacement is made character for character, so a separator that is not exactly one
  // character long leaves the path as it came.
  if (separator.size() != 1) return path;
  for (char& c : path)
    if (c == '/' || c == '\\') c = separator[0];
  return path;
}

// A selected row's reveal target, or nothing for an empty path.
void RevealPath(const nxString& path) {
  if (path.Length() == 0) return;
  Orvane::OVFile file;
  // A non-zero result means that no file could be made from the path; the reveal is then dropped
  // without a message.
  if (Orvane::OVFileManager::Instance()->CreateFileFromPath(path.Str(), file, false) != 0) return;
  Orvane::OVFileManager::Instance()->RevealFile(file);
}

}  // namespace

// Looks each node up once and keeps its name beside the row, so the comparisons need no further
// lookups. The rows are moved out and back, not copied. With nodes "tex10", none and "tex2", the
// result is "tex2", "tex10", then the row without a node.
void apSortUseRowsByNodeName(std::vector<apAssetUseRow>& rows, nxBase* project) {
  struct Keyed {
    bool found;
    std::string name;
    apAssetUseRow row;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(rows.size());
  for (apAssetUseRow& row : rows) {
    nxBase* node = row.ref.FindNode(project);
    // The braces evaluate from left to right and the node was looked up above, so the row is moved
    // away only after its reference has been used.
    keyed.push_back({node != nullptr, node ? node->Name().Str() : std::string(), std::move(row)});
  }
  // Found rows by name, then the rows without a node in the collector's order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // When just one of the two is found, it goes first. Two rows without a node compare as equal,
    // which keeps the ordering consistent and lets the stable sort leave them in place.
    if (a.found != b.found) return a.found;
    return a.found && Orvane::OVNaturalOrderCompareCase(a.name, b.name) < 0;
  });
  rows.clear();
  for (Keyed& k : keyed) rows.push_back(std::move(k.row));
}

std::string apAssetNodeText(nxBase* node) { return node ? node->Name().Str() : "Node not found"; }

// The index is checked against the node's current parameter count, since a stored reference can
// outlive a change to the node. With 3 parameters, index 2 gives a name and index 3 gives "Param
// not found".
std::string apAssetParamText(nxBase* node, uint32_t paramIndex) {
  if (!node || paramIndex >= static_cast<uint32_t>(node->NumParams())) return "Param not found";
  return node->ParamDisplayName(static_cast<int>(paramIndex)).Str();
}

apProject* apAssetWindowProject() { return LV2Core::Instance()->GetProject(); }

// The shared pointer keeps the collector alive for as long as the caller holds it, so callers keep
// it in a local variable while they read from it.
std::shared_ptr<apProjectAssetCollector> apAssetWindowCollector() {
  apProject* project = apAssetWindowProject();
  return project ? project->GetAssetCollector() : nullptr;
}

void apFillAssetUseList(Orvane::OVList* list, const apAssetUseColumns& columns,
                        std::vector<apAssetUseRow>& rows, std::map<uint32_t, int>& positions,
                        const std::function<bool(const apAssetEntry&)>& listed,
                        const std::function<void(uint32_t row, const apAssetUseRow&)>& added) {
  // Everything is emptied before the early return below, so a closed project cannot leave old rows
  // or positions behind.
  if (list) list->DeleteAllRows();
  positions.clear();
  rows.clear();
  apProject* project = apAssetWindowProject();
  auto collector = apAssetWindowCollector();
  if (!project || !collector || !list) return;
  collector->GetUseRows(rows);
  // The sort must come before the loop: the positions stored below are indexes into the sorted
  // vector, which must not be reordered until the next fill.
  apSortUseRowsByNodeName(rows, project);
  for (size_t i = 0; i < rows.size(); ++i) {
    apAssetUseRow& use = rows[i];
    // Checked on the stored entry through a reference, before the filter and the colouring read
    // its missing flag, so the window's copy keeps the result too.
    use.entry.CheckExists();
    // A filtered row stays in the vector and only gets no list row. If the second of three is left
    // out and the list numbers its rows 1 and 2, the positions are 1 to 0 and 2 to 2. Hence a list
    // row must be translated through the map and not used as an index. The filter is called
    // unconditionally, so it must not be an empty function.
    if (!listed(use.entry)) continue;
    const uint32_t row = list->AppendRow();
    // Row 0 stands for a failed append, so 0 never becomes a key in the positions.
    if (row == 0) continue;
    nxBase* node = use.ref.FindNode(project);
    list->SetCellText(columns.node, row, apAssetNodeText(node));
    list->SetCellText(columns.param, row, apAssetParamText(node, use.ref.paramIndex));
    list->SetCellText(columns.asset, row, use.entry.fileName.Str());
    if (use.entry.missing) {
      const Orvane::OVColour& colour =
          use.entry.isSequence ? kApMissingSequenceColour : kApMissingFileColour;
      for (uint32_t column : {columns.node, columns.param, columns.asset})
        list->SetCellTextColour(column, row, colour);
    }
    // This callback may be left empty, as calling an empty std::function would throw. It runs
    // before the row's position is recorded, so it should work from its arguments and not from the
    // map.
    if (added) added(row, use);
    positions[row] = static_cast<int>(i);
  }
}

std::string apProjectBaseName(apProject* project) {
  if (!project) return "Project";
  const nxString file = project->Filename();
  if (file.Length() == 0) return project->Name().Str();
  std::string name = file.Str();
  // Both separators are accepted on every platform, as a project's path may have been written on
  // another one. "/jobs/shot.ext" is cut to "shot.ext" and then split to "shot".
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  std::string base, extension;
  Orvane::OVSplitFileName(name, base, extension);
  return base;
}

// ---- the window

apProjectAssetWindow::apProjectAssetWindow(Orvane::OVCommander* commander,
                                           const std::string& description,
                                           const std::string& windowName)
    : OVWindow(commander, description, windowName, nullptr) {}

apProjectAssetWindow::~apProjectAssetWindow() = default;

// Each control is optional: a pointer that stays null is skipped here and in the handlers. The
// order matters: the columns must exist before the first fill, the tree takes its bounds from the
// list, and the preview pane is placed from the list's bounds as well.
void apProjectAssetWindow::Setup() {
  using namespace Orvane;
  LV2IconManager* icons = LV2IconManager::Instance();
  icons->GetIcon("render_zoom", contentFolderIcon_);

  list_ = Find<OVList>(*this, kList);
  flatButton_ = Find<OVPanelButton>(*this, kFlatButton);
  byAssetButton_ = Find<OVPanelButton>(*this, kByAssetButton);
  problemsOnly_ = Find<OVCheckBox>(*this, kProblemsOnlyBox);
  refreshButton_ = Find<OVPushButton>(*this, kRefreshButton);
  nodePath_ = Find<OVStaticText>(*this, kNodePathText);
  assetPath_ = Find<OVStaticText>(*this, kAssetPathText);
  revealButton_ = Find<OVPushButton>(*this, kRevealButton);
  saveButton_ = Find<OVPushButton>(*this, kSaveReportButton);
  copyButton_ = Find<OVPushButton>(*this, kCopyReportButton);
  previewButton_ = Find<OVPanelButton>(*this, kPreviewButton);

  const std::pair<OVPanelButton*, const char*> buttonIcons[] = {
      {flatButton_, "viewnetwork"},
      {byAssetButton_, "viewobject"},
      {previewButton_, "open_preview_window"}};
  for (const auto& [button, name] : buttonIcons) {
    if (!button) continue;
    OVBitmap icon;
    if (icons->GetIcon(name, icon)) button->SetImage(icon);
  }

  if (list_) {
    nodeColumn_ = list_->AppendColumn(kTextColumn, 150);
    list_->SetColumnHeaderText(nodeColumn_, "Node");
    paramColumn_ = list_->AppendColumn(kTextColumn, 150);
    list_->SetColumnHeaderText(paramColumn_, "Param");
    iconColumn_ = list_->AppendColumn(kImageColumn, 16);
    assetColumn_ = list_->AppendColumn(kTextColumn, 200);
    list_->SetColumnHeaderText(assetColumn_, "Asset");

    OVRect bounds = list_->GetBounds();
    // The tree is laid exactly over the list and starts hidden; switching views only swaps which
    // of the two is shown. Without the list there is no tree either.
    tree_ = new OVHierarchicList(bounds, *this, 0, 1);
    tree_->Hide();
    treeColumn_ = tree_->AppendColumn(kImageColumn, -1);
  }
  if (flatButton_) flatButton_->SetValue(1, 0);
  if (previewButton_) previewButton_->SetValue(previewOn_ ? 1 : 0, 0);

  // Both lists get the same bindings, the hidden one included, so they still match in size when
  // the view is switched after a resize.
  for (OVControl* list : std::initializer_list<OVControl*>{list_, tree_}) {
    if (!list) continue;
    list->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
    list->BindToOwningWindow(kOVEdgeBottom, kOVEdgeBottom);
  }
  for (OVControl* text : std::initializer_list<OVControl*>{nodePath_, assetPath_}) {
    if (!text) continue;
    text->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
    text->BindToOwningWindow(kOVEdgeRight, kOVEdgeRight);
  }
  for (OVControl* button : std::initializer_list<OVControl*>{
           revealButton_, saveButton_, copyButton_, refreshButton_, problemsOnly_}) {
    if (button) button->BindToOwningWindow(kOVEdgeVertical, kOVEdgeBottom);
  }
  if (previewButton_) previewButton_->BindToOwningWindow(kOVEdgeHorizontal, kOVEdgeRight);

  // Routed to their handlers: controls bound to the window also reach ReceiveAMessage.
  using Router = OVMessageRouter<apProjectAssetWindow>;
  // Skips absent controls, so a layout without one of them merely loses that action.
  auto listen = [this](OVMessenger* control, uint32_t message,
                       void (apProjectAssetWindow::*handler)()) {
    if (control) ListenTo(control, message, Router(this, handler));
  };
  listen(flatButton_, kOVActionMessage, &apProjectAssetWindow::ShowFlatView);
  listen(byAssetButton_, kOVActionMessage, &apProjectAssetWindow::ShowByAssetView);
  // Changing the filter refills the current view only; the other view reads the box when it is
  // next shown, because switching always refills.
  listen(problemsOnly_, kOVValueChangedMessage, &apProjectAssetWindow::FillCurrentView);
  listen(refreshButton_, kOVActionMessage, &apProjectAssetWindow::RefreshAndFill);
  listen(previewButton_, kOVActionMessage, &apProjectAssetWindow::HandlePreviewToggle);
  listen(revealButton_, kOVActionMessage, &apProjectAssetWindow::Reveal);
  listen(saveButton_, kOVActionMessage, &apProjectAssetWindow::SaveReport);
  listen(copyButton_, kOVActionMessage, &apProjectAssetWindow::CopyReport);
  listen(list_, kOVListRowsSelectedMessage, &apProjectAssetWindow::HandleFlatSelection);
  listen(list_, kOVListItemDoubleClickedMessage, &apProjectAssetWindow::HandleFlatDoubleClick);
  listen(tree_, kOVListRowsSelectedMessage, &apProjectAssetWindow::HandleTreeSelection);
  listen(tree_, kOVListItemDoubleClickedMessage, &apProjectAssetWindow::HandleTreeDoubleClick);

  // Only the flat view is filled at the start. The tree stays empty until its view is shown.
  FillFlatList();
  MakeNoPreviewPane();
  SetMinimumSize(kMinimumWidth, kMinimumHeight);
  if (OVMenuManager* menus = OVMenuManager::Instance()) menus->AddWindowToWindowMenu(this);
}

bool apProjectAssetWindow::ProblemsOnly() const {
  return problemsOnly_ && problemsOnly_->GetValue() != 0;
}

// The flat button wins: if both buttons read 1, this is false. It is also false without a by-asset
// button, so Reveal and the preview toggle then work from the flat list.
bool apProjectAssetWindow::InByAssetView() const {
  return !(flatButton_ && flatButton_->GetValue() == 1) && byAssetButton_ &&
         byAssetButton_->GetValue() == 1;
}

// Both views share one map. After a flat fill the value is an index into the use rows, after a
// tree fill an index into the groups, so it may only be read against the vector of the view filled
// last.
int apProjectAssetWindow::PositionOfRow(uint32_t row) const {
  auto it = rowPositions_.find(row);
  return it == rowPositions_.end() ? -1 : it->second;
}

// Refilling deletes the rows and with them the selection, so the preview is reset to the "no
// preview" pane at the end. The tree's rows are not emptied here, but their positions are gone
// until it is filled again.
void apProjectAssetWindow::ShowFlatView() {
  FillFlatList();
  if (byAssetButton_) byAssetButton_->SetValue(0, 0);
  if (tree_) tree_->Hide();
  if (list_) list_->Show();
  ShowPreview(nullptr, -1);
}

// The mirror of the flat case: the fill replaces the shared positions with group indexes before
// the tree becomes visible.
void apProjectAssetWindow::ShowByAssetView() {
  FillAssetTree();
  if (flatButton_) flatButton_->SetValue(0, 0);
  if (list_) list_->Hide();
  if (tree_) tree_->Show();
  ShowPreview(nullptr, -1);
}

void apProjectAssetWindow::FillCurrentView() {
  if (flatButton_ && flatButton_->GetValue() == 1)
    FillFlatList();
  else
    FillAssetTree();
}

void apProjectAssetWindow::RefreshAndFill() {
  // The collector has to refresh before the fill, because the fill takes its rows from the
  // collector. Without a project the fill still runs and empties the view.
  if (auto collector = apAssetWindowCollector()) collector->Refresh();
  FillCurrentView();
}

void apProjectAssetWindow::FillFlatList() {
  const bool problemsOnly = ProblemsOnly();
  apFillAssetUseList(
      list_, {nodeColumn_, paramColumn_, assetColumn_}, rows_, rowPositions_,
      [problemsOnly](const apAssetEntry& entry) {
        // A missing sequence is coloured in the list but does not count as a problem, so the
        // filter hides it. The tree applies the same rule and the two should be changed together.
        return !problemsOnly || (entry.missing && !entry.isSequence);
      },
      [this](uint32_t row, const apAssetUseRow& use) {
        // The icon marks an asset that was not at the path its parameter gives. The list needs no
        // null test here, as this runs only for a row that was appended to it.
        if (!use.entry.atParamPath) list_->SetCellImage(iconColumn_, row, contentFolderIcon_);
      });
}

// Builds two levels: one top row per group and below it one row per use. Both kinds map to the
// group's index, and the cell data of a use row tells which use it is. A group at index 2 with
// three uses gives four rows that all map to 2, the lower three carrying 0, 1 and 2.
void apProjectAssetWindow::FillAssetTree() {
  const bool problemsOnly = ProblemsOnly();
  if (tree_) tree_->DeleteAllRows();
  rowPositions_.clear();
  groups_.clear();
  apProject* project = apAssetWindowProject();
  auto collector = apAssetWindowCollector();
  if (!project || !collector || !tree_) return;
  collector->GetAssetGroups(groups_);
  // Sorted before any row is made, since the positions hold indexes into the sorted groups. Groups
  // with equal file names keep the collector's order.
  std::stable_sort(
      groups_.begin(), groups_.end(), [](const apAssetGroup& a, const apAssetGroup& b) {
        return Orvane::OVNaturalOrderCompareCase(a.entry.fileName, b.entry.fileName) < 0;
      });
  for (size_t k = 0; k < groups_.size(); ++k) {
    apAssetGroup& group = groups_[k];
    group.entry.CheckExists();
    const bool problem = group.entry.missing && !group.entry.isSequence;
    // Skipping a group also leaves out its uses, while the group itself stays in the vector so
    // that the indexes hold.
    if (problemsOnly && !problem) continue;
    const uint32_t top = tree_->AppendRowUnder(0);
    if (top == 0) continue;
    tree_->SetCellText(treeColumn_, top, group.entry.fileName.Str());
    if (!group.entry.atParamPath) tree_->SetCellImage(treeColumn_, top, contentFolderIcon_);
    if (group.entry.missing)
      tree_->SetCellTextColour(
          treeColumn_, top,
          group.entry.isSequence ? kApMissingSequenceColour : kApMissingFileColour);
    rowPositions_[top] = static_cast<int>(k);
    for (size_t u = 0; u < group.refs.size(); ++u) {
      const uint32_t row = tree_->AppendRowUnder(top);
      if (row == 0) continue;
      nxBase* node = group.refs[u].FindNode(project);
      tree_->SetCellText(
          treeColumn_, row,
          apAssetNodeText(node) + " : " + apAssetParamText(node, group.refs[u].paramIndex));
      // Held as a 64-bit value because SelectedGroup recognises a use row by a cell data size of
      // exactly 8 bytes. The type must be the same in both places.
      const uint64_t use = u;
      tree_->SetCellData(treeColumn_, row, sizeof use, &use);
      rowPositions_[row] = static_cast<int>(k);
    }
  }
}

// The pointer goes into the vector of use rows and is valid only until the next fill. No
// selection, or a row that is not mapped, gives null.
const apAssetUseRow* apProjectAssetWindow::SelectedUseRow() const {
  if (!list_) return nullptr;
  const int position = PositionOfRow(list_->GetSelectedRow());
  if (position < 0 || position >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<size_t>(position)];
}

// Finds the group through the shared positions, then the use through the cell data. The output
// starts at -1 and stays there for a top row, which never gets cell data. The returned pointer is
// valid until the next fill of either the tree or the list's positions it was found by.
const apAssetGroup* apProjectAssetWindow::SelectedGroup(int* use) const {
  if (use) *use = -1;
  if (!tree_) return nullptr;
  const uint32_t row = tree_->GetSelectedRow();
  const int position = PositionOfRow(row);
  if (position < 0 || position >= static_cast<int>(groups_.size())) return nullptr;
  const apAssetGroup* group = &groups_[static_cast<size_t>(position)];
  if (use && tree_->GetCellDataSize(treeColumn_, row) == sizeof(uint64_t)) {
    uint64_t u = 0;
    // Copied out byte by byte, as the cell data has no guaranteed alignment for a 64-bit read. The
    // value is then checked against the number of uses before it serves as an index.
    std::memcpy(&u, tree_->GetCellData(treeColumn_, row), sizeof u);
    if (u < group->refs.size()) *use = static_cast<int>(u);
  }
  return group;
}

// A selection that maps to no row leaves the texts and the preview as they were. The node is
// looked up anew from its reference, and if it is gone, ShowPreview receives null and falls back
// to the "no preview" pane.
void apProjectAssetWindow::HandleFlatSelection() {
  const apAssetUseRow* use = SelectedUseRow();
  if (!use) return;
  SetTextOf(nodePath_, std::string("Node path: ") + use->ref.nodePath.Str());
  SetTextOf(assetPath_, std::string("Asset path: ") + use->entry.path.Str());
  apProject* project = apAssetWindowProject();
  if (!project) return ShowPreview(nullptr, -1);
  ShowPreview(use->ref.FindNode(project), static_cast<int>(use->ref.paramIndex));
}

// The node path follows the selected row, while the preview is always taken from the group's first
// use. Selecting the third use shows that use's node path, yet the preview is set up from the
// first; a top row shows a blank node path.
void apProjectAssetWindow::HandleTreeSelection() {
  int use = -1;
  const apAssetGroup* group = SelectedGroup(&use);
  if (!group) return;
  SetTextOf(assetPath_, "Asset path: " + OrSpace(group->entry.path));
  SetTextOf(
      nodePath_,
      "Node path: " + (use >= 0 ? OrSpace(group->refs[static_cast<size_t>(use)].nodePath) : " "));
  apProject* project = apAssetWindowProject();
  if (!project || group->refs.empty()) return ShowPreview(nullptr, -1);
  const apAssetParamRef& first = group->refs.front();
  ShowPreview(first.FindNode(project), static_cast<int>(first.paramIndex));
}

void apProjectAssetWindow::HandleFlatDoubleClick() {
  const apAssetUseRow* use = SelectedUseRow();
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  apProject* project = apAssetWindowProject();
  if (!use || !main || !project) return;
  if (nxBase* node = use->ref.FindNode(project)) main->OpenParamView(node, true, nullptr);
}

void apProjectAssetWindow::HandleTreeDoubleClick() {
  int use = -1;
  const apAssetGroup* group = SelectedGroup(&use);
  apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow();
  apProject* project = apAssetWindowProject();
  // Only a use row names a node.
  if (!group || use < 0 || !main || !project) return;
  if (nxBase* node = group->refs[static_cast<size_t>(use)].FindNode(project))
    main->OpenParamView(node, true, nullptr);
}

// Derived from the list's current bounds, so the list must have its final size before a pane is
// placed. A list with right 400, top 40 and bottom 340 puts the pane at 410 to 660, 300 high. The
// gap of 10 and the width of 250 add up to the 260 by which the window grows.
Orvane::OVRect apProjectAssetWindow::PreviewBounds() const {
  Orvane::OVRect list = list_ ? list_->GetBounds() : Orvane::OVRect{};
  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, list.right + 10, list.top, kPreviewWidth,
                                 list.bottom - list.top);
  return bounds;
}

// Always leaves the pane hidden; ShowOnly makes it visible afterwards. With the binding suspended,
// the pane does not follow the window's edges while the preview is off, which is why it is placed
// anew when the preview comes back.
void apProjectAssetWindow::PlacePane(Orvane::OVControl& pane, bool suspended) {
  pane.Hide();
  pane.SetBounds(PreviewBounds());
  if (suspended) {
    SuspendBindingFor(&pane);
  } else {
    ResumeBindingFor(&pane);
  }
}

// Builds the pane and its text on the first call and merely places them again on later ones, so it
// can be called before every use. While the preview is off, the pane is left with its binding
// suspended.
void apProjectAssetWindow::MakeNoPreviewPane() {
  using namespace Orvane;
  if (!noPreviewPane_) {
    OVRect bounds = PreviewBounds();
    noPreviewPane_ = new OVPane(bounds, *this, 0);
    noPreviewPane_->BindToOwningWindow(kOVEdgeHorizontal, kOVEdgeRight);
    noPreviewPane_->BindToOwningWindow(kOVEdgeBottom, kOVEdgeBottom);
    OVRect textBounds;
    OVRectSetXYWidthHeight(textBounds, 0, 0, kPreviewWidth, 16);
    noPreviewText_ = new OVStaticText(textBounds, kNoPreviewText, *this, 0);
    noPreviewText_->SetContainer(noPreviewPane_);
    noPreviewText_->SetFontAlignment(2);
    // Set once the text is inside the pane, so the position counts from the pane's top. For a pane
    // 300 high, the 16 high text starts at 150 - 8 = 142.
    OVRectSetXYWidthHeight(textBounds, 0, (bounds.bottom - bounds.top) / 2 - 8, kPreviewWidth, 16);
    noPreviewText_->SetBounds(textBounds);
    ListenTo(
        noPreviewPane_, kOVBoundsChangedMessage,
        OVMessageRouter<apProjectAssetWindow>(this, &apProjectAssetWindow::CentreNoPreviewText));
    PlacePane(*noPreviewPane_, !previewOn_);
  } else {
    PlacePane(*noPreviewPane_, !previewOn_);
  }
}

// Runs whenever the pane's bounds change, and keeps the text's own left edge, width and height. If
// the pane grows from 300 to 400, the top of a 16 high text moves from 142 to 192.
void apProjectAssetWindow::CentreNoPreviewText() {
  if (!noPreviewPane_ || !noPreviewText_) return;
  const Orvane::OVRect pane = noPreviewPane_->GetBounds();
  Orvane::OVRect text = noPreviewText_->GetBounds();
  const int32_t height = text.bottom - text.top;
  const int32_t top = (pane.bottom - pane.top) / 2 - height / 2;
  Orvane::OVRectSetXYWidthHeight(text, text.left, top, text.right - text.left, height);
  noPreviewText_->SetBounds(text);
}

// The panes share one place, so the others are hidden first. Panes that were not made yet are
// skipped, and null hides them all.
void apProjectAssetWindow::ShowOnly(Orvane::OVControl* pane) {
  for (Orvane::OVControl* other :
       std::initializer_list<Orvane::OVControl*>{imagePane_, seeView_, noPreviewPane_})
    if (other && other != pane) other->Hide();
  if (pane) {
    pane->Show();
    ResumeBindingFor(pane);
  }
}

// Picks one of three panes: an image file goes to the image pane, a scene file of a supported type
// to the 3D view, and everything else, a null node included, to the "no preview" pane. The first
// two are made on first need and then reused.
void apProjectAssetWindow::ShowPreview(nxBase* node, int paramIndex) {
  if (!previewOn_) return;
  // The order of the tests matters: the type and the value are asked for only once the index is
  // known to be in range. The cast to nxFile below relies on the file type tested here.
  const bool isFile = node && paramIndex >= 0 && paramIndex < node->NumParams() &&
                      node->ParamType(paramIndex) == kNxParamFile &&
                      node->ParamPtr(paramIndex) != nullptr;
  if (isFile) {
    const auto* value = static_cast<const nxFile*>(node->ParamPtr(paramIndex));
    const auto* hint = dynamic_cast<const nxLinkHint*>(node->ParamHint(paramIndex));
    if (hint && hint->GetIsImageFile()) {
      if (!imagePane_) {
        imagePane_ = new apImagePreviewPane(PreviewBounds(), this);
        imagePane_->BindToOwningWindow(Orvane::kOVEdgeHorizontal, Orvane::kOVEdgeRight);
        imagePane_->BindToOwningWindow(Orvane::kOVEdgeBottom, Orvane::kOVEdgeBottom);
      }
      // Placed and hidden before the load and shown after it, so the pane never appears at an old
      // position.
      PlacePane(*imagePane_, false);
      imagePane_->LoadImageFile(nxString(WithStandardSeparators(value->FullPath().Str())));
      return ShowOnly(imagePane_);
    }
    const std::string path = value->FullPath().Str();
    // The image hint was tested first, so a parameter marked as an image never gets here.
    // "Chair.OBJ" passes, as case is ignored; another extension falls through to the "no preview"
    // pane.
    if (node->IsTrue("is_scene_maker") && (value->OpenMode() == 0 || value->OpenMode() == 1) &&
        (EndsWithIgnoringCase(path, ".lvo") || EndsWithIgnoringCase(path, ".obj") ||
         EndsWithIgnoringCase(path, ".lwo"))) {
      if (!seeView_) {
        // The full pane with its canvas, compact.
        seeView_ =
            new apSeeView(LV2Core::Instance()->GetApplicationWindow(), apAssetWindowProject(),
                          nullptr, 0, 1, 0, nullptr, PreviewBounds(), this);
        seeView_->BindToOwningWindow(Orvane::kOVEdgeHorizontal, Orvane::kOVEdgeRight);
        seeView_->BindToOwningWindow(Orvane::kOVEdgeBottom, Orvane::kOVEdgeBottom);
      }
      PlacePane(*seeView_, false);
      // The view is reused for later selections, so it must be pointed at the current project and
      // node each time, also right after it was made.
      seeView_->SetupForProject(LV2Core::Instance()->GetApplicationWindow(), apAssetWindowProject(),
                                node);
      return ShowOnly(seeView_);
    }
  }
  MakeNoPreviewPane();
  ShowOnly(noPreviewPane_);
}

void apProjectAssetWindow::HandlePreviewToggle() {
  using namespace Orvane;
  // Set before anything else, because both MakeNoPreviewPane and ShowPreview decide by this flag.
  previewOn_ = previewButton_ && previewButton_->GetValue() != 0;
  OVRect content = GetContentBounds();
  OVControl* const lists[] = {list_, tree_};
  OVControl* const panes[] = {imagePane_, seeView_, noPreviewPane_};
  if (previewOn_) {
    content.right += kPreviewGrowth;
    SetContentBounds(content, false);
    // The right edges of both lists are bound to the window and move out by 260 with it; taking
    // 260 off again restores their width and frees the room for the panes. This must come before
    // the panes are placed, since their position is read from the list.
    for (OVControl* list : lists) {
      if (!list) continue;
      OVRect bounds = list->GetBounds();
      bounds.right -= kPreviewGrowth;
      list->SetBounds(bounds);
    }
    for (OVControl* pane : panes)
      if (pane) PlacePane(*pane, false);
    MakeNoPreviewPane();
    ShowOnly(noPreviewPane_);
    // Brings the preview up for a row that was selected while the preview was off, by running the
    // selection handler of the current view.
    if (InByAssetView()) {
      if (tree_ && tree_->GetSelectedRow() != 0) HandleTreeSelection();
    } else if (list_ && list_->GetSelectedRow() != 0) {
      HandleFlatSelection();
    }
    return;
  }
  // The panes are hidden and their bindings suspended before the window shrinks, so they are not
  // dragged along with its edge.
  for (OVControl* pane : panes) {
    if (!pane) continue;
    pane->Hide();
    SuspendBindingFor(pane);
  }
  content.right -= kPreviewGrowth;
  SetContentBounds(content, false);
  // The reverse of the growing case: the shrinking window pulled both lists in by 260, and adding
  // 260 gives them their former width.
  for (OVControl* list : lists) {
    if (!list) continue;
    OVRect bounds = list->GetBounds();
    bounds.right += kPreviewGrowth;
    list->SetBounds(bounds);
  }
}

// In the tree, a use row reveals the same file as its top row, as the path belongs to the group.
// An empty path or no selection does nothing.
void apProjectAssetWindow::Reveal() {
  if (InByAssetView()) {
    if (const apAssetGroup* group = SelectedGroup(nullptr)) RevealPath(group->entry.path);
    return;
  }
  if (const apAssetUseRow* use = SelectedUseRow()) RevealPath(use->entry.path);
}

std::string apProjectAssetWindow::ReportBaseName() const {
  return apProjectBaseName(apAssetWindowProject());
}

void apProjectAssetWindow::SaveReport() {
  Orvane::OVFile file;
  int32_t accepted = 0;
  const bool chosen = Orvane::OVFileManager::Instance()->GetFileForSaving(
      "Save a Project Asset Report file", ReportBaseName() + " Asset Report", "txt",
      Orvane::OVFileFilterList(), file, accepted, this);
  if (chosen && !accepted) return;  // the user cancelled
  auto collector = apAssetWindowCollector();
  std::string path;
  bool saved = false;
  // If the dialog fails, there is no collector or the file gives no full path, the result stays
  // false and the message below appears. Only a cancelled dialog leaves silently.
  if (chosen && collector && file.GetFullPath(path)) {
    // Written beside the chosen file and renamed over it, so a failed write keeps an earlier
    // report whole; a short write or a failed close is as much a failure as a file that does not
    // open.
    nxAtomicFile out;
    saved = out.Open(path.c_str()) && out.Write(collector->GetAssetReportText()) && out.Commit();
  }
  if (saved) return;
  Orvane::OVMessageBox(2, "Problem saving Project Asset Report",
                       "There was an error while trying save the Project Asset Report. The "
                       "report was not saved.",
                       Orvane::OVMessageBox::kDefaultTextForButton, "", "", 1, 0)
      .Show();
}

// Copies the same report text that SaveReport writes. Without a collector the clipboard keeps what
// it had.
void apProjectAssetWindow::CopyReport() {
  auto collector = apAssetWindowCollector();
  if (!collector) return;
  Orvane::OVClipboard* clipboard = Orvane::OVClipboard::Instance();
  clipboard->AddText(collector->GetAssetReportText().Str());
  clipboard->Synchronise();
}
