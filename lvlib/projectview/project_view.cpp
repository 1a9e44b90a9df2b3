// The project view pane's rows and selection.
#include "lvlib/projectview/project_view.h"

#include <algorithm>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/layout.h"

apProjectView::apProjectView(apApplicationWindow* window, apProject* project)
    : window_(window), project_(project) {
  (void)window_;
}

void apProjectView::SetKind(int kind) {
  kind_ = kind;
  const apLayoutKind& row =
      apLayout::Kind(kind < 0 ? apLayout::kCount : static_cast<unsigned>(kind));
  title_ = row.label ? row.label : "";
  tooltip_ = row.tooltip ? row.tooltip : "";
}

namespace {
// The tags a node must declare to be listed, by view kind; a kind without tags lists every node.
struct KindFilter {
  const char* tags[2];
  bool notWaterOrLighting;
};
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
  if (kind_ < 0 || kind_ >= static_cast<int>(sizeof(kKindFilters) / sizeof(kKindFilters[0])))
    return true;
  const KindFilter& filter = kKindFilters[kind_];
  if (!filter.tags[0]) return true;
  const bool tagged =
      node->IsTrue(filter.tags[0]) || (filter.tags[1] && node->IsTrue(filter.tags[1]));
  if (!tagged) return false;
  return !filter.notWaterOrLighting ||
         (!node->IsTrue("is_water_related") && !node->IsTrue("is_lighting_related"));
}

nxBase* apProjectView::FindNodeOfKind(nxBase* node) const {
  if (!node) return nullptr;
  nxBase* found = nullptr;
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

void apProjectView::AddRows(nxBase* node) {
  for (int i = 0; i < node->NumChildren(); ++i) {
    nxBase* child = node->Child(i);
    if (!child) continue;
    if (AcceptsNode(child)) rows_.push_back(child);
    AddRows(child);
  }
}

void apProjectView::UpdateList() {
  ++rebuilds_;
  // Rows handed in are the pane's own order (a chain), which the hierarchy does not know.
  if (rowsHandedIn_) return;
  rows_.clear();
  if (project_) AddRows(project_);
  if (selected_ && std::find(rows_.begin(), rows_.end(), selected_) == rows_.end())
    selected_ = nullptr;
}

void apProjectView::AddItem(nxBase* node) {
  if (!AcceptsNode(node) || std::find(rows_.begin(), rows_.end(), node) != rows_.end()) return;
  rows_.push_back(node);
}

void apProjectView::UpdateItemName(nxBase*) {}

void apProjectView::RemoveItem(nxBase* node) {
  rows_.erase(std::remove(rows_.begin(), rows_.end(), node), rows_.end());
  if (selected_ == node) selected_ = nullptr;
}

void apProjectView::ChildParamChanged(nxBase*, int, nxBase*) {}

void apProjectView::SelectNode(nxBase* node) {
  if (std::find(rows_.begin(), rows_.end(), node) == rows_.end()) return;
  selected_ = node;
  NodeSelected(node);
}
