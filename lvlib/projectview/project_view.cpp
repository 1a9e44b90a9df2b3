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

bool apProjectView::AcceptsNode(nxBase* node) const { return node != nullptr; }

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
  if (std::find(rows_.begin(), rows_.end(), node) != rows_.end()) selected_ = node;
}
