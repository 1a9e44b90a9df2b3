// The project view pane's rows and selection.
#include "lvlib/projectview/project_view.h"

#include <algorithm>
#include <map>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/foundation/natural_order.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/static_text.h"
#include "orvane/lists/1d_list.h"
#include "orvane/resources/picture.h"

// Keeps the nodes a pane lists in two parallel vectors, rows_ and levels_; row numbers start at 1
// and 0 means no row. Unless rows were handed in or updates are suspended, UpdateList rebuilds
// both from the project: nested and sorted for kinds 0 and 9, flat for the others, with
// AcceptsNode deciding what belongs. AddItem and RemoveItem edit the rows in place instead. A
// rebuild or a removal goes through KeepSelection, which finds the selected node again by its
// pointer, and ShowRows then copies the rows to the list control. An insert or erase must touch
// both vectors at the same index.
void apProjectView::SetKind(int kind) {
  kind_ = kind;
  // A negative kind is looked up as kCount, because a plain cast would turn -1 into a huge
  // unsigned index.
  const apLayoutKind& row =
      apLayout::Kind(kind < 0 ? apLayout::kCount : static_cast<unsigned>(kind));
  // A std::string must not be assigned from a null char pointer, so a missing text becomes an
  // empty one.
  title_ = row.label ? row.label : "";
  tooltip_ = row.tooltip ? row.tooltip : "";
  // The texts are kept even while there are no controls; CreatePane calls SetKind again to put
  // them in place.
  if (header_) header_->SetTooltip(tooltip_);
  if (titleText_) titleText_->SetText(title_);
  if (picture_ && kind >= 0 && kind <= 8) picture_->SetImage(nullptr);
}

namespace {
// The tags a node must declare to be listed, by view kind; a kind without tags lists every node.
struct KindFilter {
  const char* tags[2];
  bool notWaterOrLighting;
};
// Indexed directly by kind_, so the order of the entries must match the kind numbers.
constexpr KindFilter kKindFilters[] = {
    {{nullptr, nullptr}, false},                            // 0 hierarchy
    {{"is_atmosphere_related", nullptr}, false},            // 1
    {{"is_camera", nullptr}, false},                        // 2
    {{"is_lighting_related", nullptr}, false},              // 3
    {{"is_render", nullptr}, false},                        // 4
    {{"is_shader", nullptr}, false},                        // 5
    {{"is_heightfield", "is_heightfield_related"}, false},  // 6
    {{"is_water_related", nullptr}, false},                 // 7
    {{"is_scene_maker", nullptr}, true},                    // 8
    {{nullptr, nullptr}, false},                            // 9 node network
    {{"is_demo_related", nullptr}, false},                  // 10
};
}  // namespace

bool apProjectView::AcceptsNode(nxBase* node) const {
  if (!node) return false;
  // A kind outside the table has to leave before it is used as an index.
  if (kind_ < 0 || kind_ >= static_cast<int>(sizeof(kKindFilters) / sizeof(kKindFilters[0])))
    return true;
  const KindFilter& filter = kKindFilters[kind_];
  if (!filter.tags[0]) return true;
  // Kind 6 is the one entry with two tags, and either of them is enough.
  const bool tagged =
      node->IsTrue(filter.tags[0]) || (filter.tags[1] && node->IsTrue(filter.tags[1]));
  if (!tagged) return false;
  // For kind 8, a node tagged is_scene_maker is still turned away when it is also tagged
  // is_water_related.
  return !filter.notWaterOrLighting ||
         (!node->IsTrue("is_water_related") && !node->IsTrue("is_lighting_related"));
}

nxBase* apProjectView::FindNodeOfKind(nxBase* node) const {
  if (!node) return nullptr;
  nxBase* found = nullptr;
  // With children G, Y, Z, where G is not accepted but holds an accepted X, found goes from X to Y
  // to Z and Z is returned. A direct child replaces an earlier find, while a subtree is searched
  // only as long as found is null.
  for (int i = 0; i < node->NumChildren(); ++i) {
    nxBase* child = node->Child(i);
    if (!child) continue;
    if (AcceptsNode(child))
      found = child;
    else if (!found)
      found = FindNodeOfKind(child);
  }
  return found;
}

nxString apProjectView::GetItemLabel(nxBase* node) const {
  if (!node) return nxString();
  // This text is also the sort key in AddSortedRows, so changing it for kinds 0 and 9 reorders
  // their rows.
  return kind_ == 0 || kind_ == 8 || kind_ == 9 ? node->Name() : node->NameAndPath();
}

std::string apProjectView::IconName(nxBase* node) {
  if (!node) return std::string();
  // An object part keeps its own icon whatever else it is.
  if (node->RegisteredClassName() == nxString("object_part")) return "object_part_icon";
  // The first matching tag wins, so the order of the tests matters: a shader that is also tagged
  // is_water_related gets a shader icon, not the water one.
  if (node->IsTrue("is_shader")) {
    if (node->IsTrue("is_atmosphere_related")) return "viewprojectatmosphereshaders";
    if (node->IsTrue("is_heightfield_related")) return "viewprojectterrainshaders";
    return "viewprojectshaders";
  }
  if (node->IsTrue("is_heightfield")) return "viewprojectterrain";
  if (node->IsTrue("is_lighting_related"))
    return node->RegisteredClassName() == nxString("spotlight") ? "spotlight"
                                                                : "viewprojectlighting";
  if (node->IsTrue("is_water_related")) return "viewprojectwater";
  if (node->IsTrue("is_camera")) return "viewprojectcameras";
  if (node->IsTrue("is_render")) return "viewprojectrenderers";
  if (node->IsTrue("is_group")) return "group_icon";
  if (node->IsTrue("is_note")) return "note_icon";
  if (node->IsTrue("is_scene_maker"))
    return node->IsTrue("is_populator") ? "population_icon" : "viewobject";
  return std::string();
}

void apProjectView::BeginRows() {
  // The selected and revealed nodes are left alone here, so that KeepSelection can look for them
  // in the new rows.
  ++rebuilds_;
  rows_.clear();
  levels_.clear();
}

void apProjectView::AppendRow(nxBase* node, int level) {
  rows_.push_back(node);
  levels_.push_back(level);
}

void apProjectView::KeepSelection() {
  // The row number may have shifted, so it is derived again from the node; a node no longer listed
  // clears both.
  selectedRow_ = selected_ ? RowOf(selected_) : 0;
  if (selectedRow_ == 0) selected_ = nullptr;
  if (revealed_ && RowOf(revealed_) == 0) revealed_ = nullptr;
  ShowRows();
}

void apProjectView::AddRows(nxBase* node) {
  for (int i = 0; i < node->NumChildren(); ++i) {
    nxBase* child = node->Child(i);
    if (!child) continue;
    if (AcceptsNode(child)) AppendRow(child, 0);
    // The search goes on below rejected children too, so an accepted node is listed however deep
    // it lies, still at level 0.
    AddRows(child);
  }
}

bool apProjectView::IsTreeKind() const { return kind_ == 0 || kind_ == 9; }

void apProjectView::AddSortedRows(nxBase* node, int level) {
  // Natural order, case and blanks ignored; a second node of an equal label is left out.
  std::map<nxString, nxBase*, nxNaturalOrderSortCaseSpace_Less> sorted;
  for (int i = 0; i < node->NumChildren(); ++i)
    if (nxBase* child = node->Child(i); child && AcceptsNode(child))
      sorted.emplace(GetItemLabel(child), child);
  for (const auto& entry : sorted) {
    AppendRow(entry.second, level);
    // A row is directly followed by its subtree, one level deeper. BlockEnd and ParentRow rely on
    // this layout.
    AddSortedRows(entry.second, level + 1);
  }
}

size_t apProjectView::InsertChildRows(size_t at, nxBase* node, int level) {
  for (int i = 0; i < node->NumChildren(); ++i) {
    nxBase* child = node->Child(i);
    if (!child || !AcceptsNode(child)) continue;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), child);
    levels_.insert(levels_.begin() + static_cast<std::ptrdiff_t>(at), level);
    // The recursion returns the index after the child's subtree, where the next sibling belongs.
    // From index 1, a child C with its own child c and then a child D land at 1, 2 and 3, and 4 is
    // returned.
    at = InsertChildRows(at + 1, child, level + 1);
  }
  return at;
}

void apProjectView::UpdateList() {
  // Rows handed in are the pane's own order (a chain), which the hierarchy does not know.
  if (rowsHandedIn_) {
    ++rebuilds_;
    return;
  }
  // While updates are suspended the old rows stay as they are, which SwapWithRowAbove needs to
  // keep its row numbers valid.
  if (window_ && window_->AreProjectViewUpdatesSuspended()) return;
  BeginRows();
  if (project_ && IsTreeKind())
    AddSortedRows(project_, 0);
  else if (project_)
    AddRows(project_);
  KeepSelection();
  ApplyHeightLimits();
}

void apProjectView::AddItem(nxBase* node) {
  // A node that already has a row is not added a second time.
  if (!AcceptsNode(node) || RowOf(node) != 0) return;
  if (!IsTreeKind() || node->Parent() == project_) {
    AppendRow(node, 0);
    if (IsTreeKind()) InsertChildRows(rows_.size(), node, 1);
  } else {
    // Under the first row of its parent, after the rows already nested there.
    const size_t parent = RowOf(node->Parent());
    if (parent == 0) return;
    // BlockEnd gives the last row number of the parent's block, which is also the zero-based index
    // just after it. With levels 0, 1, 0 and parent row 1 it is 2, and the new row makes the
    // levels 0, 1, 1, 0.
    const size_t at = BlockEnd(parent);
    const int level = levels_[parent - 1] + 1;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), node);
    levels_.insert(levels_.begin() + static_cast<std::ptrdiff_t>(at), level);
    InsertChildRows(at + 1, node, level + 1);
  }
  ShowRows();
}

void apProjectView::UpdateItemName(nxBase* node) {
  const size_t row = node ? RowOf(node) : 0;
  if (row && list_) list_->SetRowText(ListRowOf(row), GetItemLabel(node).Str());
}

void apProjectView::RemoveItem(nxBase* node) {
  // Going from the end, an erase does not shift the rows still to be checked, and each row of a
  // node listed several times goes.
  for (size_t r = rows_.size(); r >= 1; --r) {
    if (rows_[r - 1] != node) continue;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(r - 1));
    levels_.erase(levels_.begin() + static_cast<std::ptrdiff_t>(r - 1));
  }
  if (selected_ == node) selected_ = nullptr;
  KeepSelection();
}

void apProjectView::SelectRow(size_t row) {
  // A number past the end counts as no row, which clears the selection.
  selectedRow_ = row <= rows_.size() ? row : 0;
  selected_ = selectedRow_ ? rows_[selectedRow_ - 1] : nullptr;
  if (list_) list_->SetSelectedRow(ListRowOf(selectedRow_));
}

void apProjectView::RevealNodeRow(nxBase* node) {
  const size_t row = node ? RowOf(node) : 0;
  if (row == 0) return;
  revealed_ = node;
  if (list_) list_->RevealRow(ListRowOf(row), 1);
}

void apProjectView::RevealNode(nxBase* node) {
  if (!node) return;
  // Searched from the end to find the last row; RowOf would give the first.
  for (size_t row = rows_.size(); row >= 1; --row) {
    if (rows_[row - 1] != node) continue;
    revealed_ = node;
    if (list_) list_->RevealRow(ListRowOf(row), 1);
    return;
  }
}

bool apProjectView::DeleteSelectedNode() {
  if (selectedRow_ == 0) return false;
  // The window's current project comes first; project_ serves only a view without a window.
  apProject* project = window_ ? window_->GetProject() : project_;
  if (project) project->UserDeleteSingleNode(selected_, true, true, false, true);
  return true;
}

// False lets Pane::HandleCommand pass the command on to its base class.
bool apProjectView::HandleDeleteCommand() { return !collapsed_ && DeleteSelectedNode(); }

bool apProjectView::HandleListKey() {
  if (!collapsed_) DeleteSelectedNode();
  return true;
}

void apProjectView::ChildParamChanged(nxBase*, int, nxBase*) {}

void apProjectView::SelectNode(nxBase* node) {
  const size_t row = node ? RowOf(node) : 0;
  if (row == 0) return;
  selected_ = node;
  selectedRow_ = row;
  if (list_) list_->SetSelectedRow(ListRowOf(row));
  // The callers open what they want themselves; only the pane's own follow-up runs.
  const bool opens = selectOpensParams;
  selectOpensParams = false;
  NodeSelected(node);
  selectOpensParams = opens;
}

void apProjectView::NodeSelected(nxBase* node) {
  if (!selectOpensParams || !node || !window_) return;
  window_->OpenParamView(node, false, nullptr);
  // The network view, when the layout shows it, goes to the node if the user wants that.
  if (LV2PreferencesManager::Instance()->GetPreferences().networkViewCentreOnNodesFlag) {
    apLayout* layout = window_->GetCurrentLayout();
    if (layout && layout->GetNetworkViewShown() && window_->GetNetworkView())
      window_->GetNetworkView()->GoToNode(node, false);
  }
}
