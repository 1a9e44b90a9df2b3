// Row moves of the project views.
#include "lvlib/projectview/project_view.h"

#include <algorithm>
#include <utility>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/undo/move_project_view_list_item_undo_object.h"
#include "orvane/undo_manager.h"

void apProjectView::MoveSelected(bool up, int count, bool rearrange) {
  if (selectedRow_ == 0 || selectedRow_ > rows_.size()) return;
  moveUndo_ = std::make_shared<LV2MoveProjectViewListItemUndoObject>();
  moveUndo_->hasView = true;
  moveUndo_->viewKind = kind_;
  moveUndo_->isRearrange = rearrange;
  const int moved = up ? MoveRowUp(selectedRow_, count) : MoveRowDown(selectedRow_, count);
  if (moved == 0) {
    moveUndo_.reset();
    return;
  }
  Orvane::OVUndoManager::Instance()->AddUndo(moveUndo_);
}

bool apProjectView::SwapWithRowAbove(size_t lower) {
  apProject* project = window_ ? window_->GetProject() : nullptr;
  if (!project || lower < 2 || lower > rows_.size()) return false;
  const bool wasSuspended = window_->AreProjectViewUpdatesSuspended();
  window_->SetProjectViewUpdatesSuspended(true);
  const bool moved = project->MoveNodeUpInChain(rows_[lower - 1]) != 0;
  if (moved) std::swap(rows_[lower - 1], rows_[lower - 2]);
  window_->SetProjectViewUpdatesSuspended(wasSuspended);
  if (moved) ItemMoved();
  return moved;
}

int apProjectView::MoveRowUp(size_t row, int count) {
  if (row == 0 || row > rows_.size() || count <= 0) return 0;
  nxBase* node = rows_[row - 1];
  int moved = 0;
  for (int i = 0; i < count && row > 1; ++i) {
    if (!SwapWithRowAbove(row)) break;
    --row;
    ++moved;
  }
  if (moveUndo_) moveUndo_->Set(node, true, moved);
  return moved;
}

int apProjectView::MoveRowDown(size_t row, int count) {
  if (row == 0 || row > rows_.size() || count <= 0) return 0;
  nxBase* node = rows_[row - 1];
  int moved = 0;
  // Moving the node below up its chain moves this one down.
  for (int i = 0; i < count && row < rows_.size(); ++i) {
    if (!SwapWithRowAbove(row + 1)) break;
    ++row;
    ++moved;
  }
  if (moveUndo_) moveUndo_->Set(node, false, moved);
  return moved;
}

void apProjectView::MoveItem(nxBase* node, bool up, int count) {
  if (!node) return;
  auto found = std::find(rows_.begin(), rows_.end(), node);
  if (found == rows_.end()) return;
  const auto row = static_cast<size_t>(found - rows_.begin()) + 1;
  if (up)
    MoveRowUp(row, count);
  else
    MoveRowDown(row, count);
}

void apProjectView::ItemMoved() {
  if (!window_) return;
  window_->UpdateProjectViews();
  window_->RefreshNodePreview();
  LV2SendMessageToCore(nullptr, kNetworkRedrawNowMessage, nullptr);
}
