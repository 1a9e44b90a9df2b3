// Row moves of the project views: a row moves among its siblings, its node moves in its chain.
#include "lvlib/projectview/project_view.h"

#include <algorithm>
#include <utility>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/undo/move_project_view_list_item_undo_object.h"
#include "orvane/undo/undo_manager.h"

// Moves rows among their siblings and keeps the project's chain, the rows and the undo entry in
// step. Everything comes down to SwapWithRowAbove, which asks the project to move a node up one
// place and, only if that worked, swaps the two blocks of rows. Moving down is done by moving the
// next sibling up. The sibling and parent lookups read nothing but levels_, so they depend on each
// row being followed directly by its nested rows. MoveSelected wraps a move in an undo entry, and
// ReceiveDrop turns a drop into such a move.
size_t apProjectView::BlockEnd(size_t row) const {
  // With levels 0, 1, 1, 0, row 1 gives 3: rows 2 and 3 are deeper, and row 4 ends the block. The
  // row must be at least 1, as levels_[row - 1] is read.
  size_t end = row;
  while (end < levels_.size() && levels_[end] > levels_[row - 1]) ++end;
  return end;
}

size_t apProjectView::ParentRow(size_t row) const {
  if (row == 0 || row > rows_.size()) return 0;
  // The nearest earlier row with a smaller level is the parent. With levels 0, 1, 2, 1, row 4
  // passes rows 3 and 2 and gives 1.
  for (size_t r = row - 1; r >= 1; --r)
    if (levels_[r - 1] < levels_[row - 1]) return r;
  return 0;
}

size_t apProjectView::PreviousSiblingRow(size_t row) const {
  if (row == 0 || row > rows_.size()) return 0;
  for (size_t r = row - 1; r >= 1; --r) {
    if (levels_[r - 1] < levels_[row - 1]) return 0;  // reached the parent row
    // Deeper rows in between belong to the sibling's block and are passed over.
    if (levels_[r - 1] == levels_[row - 1]) return r;
  }
  return 0;
}

size_t apProjectView::NextSiblingRow(size_t row) const {
  if (row == 0 || row > rows_.size()) return 0;
  // The row after the block is either a sibling or, with a smaller level, the end of this group.
  const size_t next = BlockEnd(row) + 1;
  return next <= rows_.size() && levels_[next - 1] == levels_[row - 1] ? next : 0;
}

size_t apProjectView::RowOf(nxBase* node) const {
  auto found = std::find(rows_.begin(), rows_.end(), node);
  return found == rows_.end() ? 0 : static_cast<size_t>(found - rows_.begin()) + 1;
}

void apProjectView::MoveSelected(bool up, int count, bool rearrange) {
  if (selectedRow_ == 0 || selectedRow_ > rows_.size()) return;
  nxBase* node = rows_[selectedRow_ - 1];
  // Made before the move, because MoveRowUp and MoveRowDown write the node, direction and step
  // count into it.
  moveUndo_ = std::make_shared<LV2MoveProjectViewListItemUndoObject>();
  moveUndo_->hasView = true;
  moveUndo_->viewKind = kind_;
  moveUndo_->isRearrange = rearrange;
  const int moved = up ? MoveRowUp(selectedRow_, count) : MoveRowDown(selectedRow_, count);
  selectedRow_ = RowOf(node);
  // A move that got nowhere leaves no undo entry behind.
  if (moved == 0) {
    moveUndo_.reset();
    return;
  }
  Orvane::OVUndoManager::Instance()->AddUndo(moveUndo_);
}

bool apProjectView::SwapWithRowAbove(size_t lower) {
  const size_t upper = PreviousSiblingRow(lower);
  apProject* project = window_ ? window_->GetProject() : nullptr;
  if (!project || upper == 0) return false;
  // Keeps UpdateList from rebuilding rows_ during the chain move, which would make upper and lower
  // point at other rows.
  const bool wasSuspended = window_->AreProjectViewUpdatesSuspended();
  window_->SetProjectViewUpdatesSuspended(true);
  const bool moved = project->MoveNodeUpInChain(rows_[lower - 1]) != 0;
  if (moved) {
    // The lower row with its nested rows goes before the upper one with its own.
    const auto first = static_cast<std::ptrdiff_t>(upper - 1);
    const auto middle = static_cast<std::ptrdiff_t>(lower - 1);
    const auto last = static_cast<std::ptrdiff_t>(BlockEnd(lower));
    // Rows A, a, B, b with levels 0, 1, 0, 1 and lower 3 give first 0, middle 2 and last 4, and
    // become B, b, A, a. The levels need the same rotation to stay matched.
    std::rotate(rows_.begin() + first, rows_.begin() + middle, rows_.begin() + last);
    std::rotate(levels_.begin() + first, levels_.begin() + middle, levels_.begin() + last);
    ShowRows();
  }
  // The earlier state is put back before ItemMoved, so that its update of the views is not held up
  // by this suspension.
  window_->SetProjectViewUpdatesSuspended(wasSuspended);
  if (moved) ItemMoved();
  return moved;
}

int apProjectView::MoveRowUp(size_t row, int count) {
  if (row == 0 || row > rows_.size() || count <= 0) return 0;
  nxBase* node = rows_[row - 1];
  int moved = 0;
  for (int i = 0; i < count && row != 0; ++i) {
    if (!PreviousSiblingRow(row)) continue;
    if (!SwapWithRowAbove(row)) break;
    ++moved;
    row = RowOf(node);  // the views were rebuilt
  }
  if (moveUndo_) moveUndo_->Set(node, true, moved);
  return moved;
}

int apProjectView::MoveRowDown(size_t row, int count) {
  if (row == 0 || row > rows_.size() || count <= 0) return 0;
  nxBase* node = rows_[row - 1];
  int moved = 0;
  // Moving the next sibling up its chain moves this one down.
  for (int i = 0; i < count && row != 0; ++i) {
    const size_t next = NextSiblingRow(row);
    if (!next) continue;
    if (!SwapWithRowAbove(next)) break;
    ++moved;
    row = RowOf(node);
  }
  if (moveUndo_) moveUndo_->Set(node, false, moved);
  return moved;
}

void apProjectView::MoveItem(nxBase* node, bool up, int count) {
  const size_t row = node ? RowOf(node) : 0;
  if (row == 0) return;
  if (up)
    MoveRowUp(row, count);
  else
    MoveRowDown(row, count);
}

bool apProjectView::AcceptsDrop(size_t dragged, size_t target) const {
  // Checked first because ParentRow also gives 0 for a row out of range, which would pass for a
  // top-level row.
  if (dragged == 0 || target == 0 || dragged > rows_.size() || target > rows_.size()) return false;
  return ParentRow(dragged) == ParentRow(target);
}

int apProjectView::ReceiveDrop(size_t dragged, size_t target) {
  if (!AcceptsDrop(dragged, target) || dragged == target) return 0;
  // The places between the two rows, counted in sibling steps from the upper one.
  const size_t upper = std::min(dragged, target);
  const size_t lower = std::max(dragged, target);
  int steps = 0;
  // Nested rows do not count as places. With levels 0, 1, 0, 0, dragging row 4 onto row 1 goes
  // from 1 to 3 to 4, so steps is 2.
  for (size_t r = upper; r != 0 && r < lower;) {
    r = NextSiblingRow(r);
    ++steps;
    if (r == 0 || r >= lower) break;
  }
  if (steps == 0) return 0;
  // MoveSelected works on the selected row, so the dragged one is selected first.
  SelectRow(dragged);
  nxBase* node = rows_[dragged - 1];
  MoveSelected(target < dragged, steps, true);
  selectedRow_ = RowOf(node);
  // MoveSelected dropped the entry if nothing moved, and then 0 is returned.
  return moveUndo_ ? moveUndo_->steps : 0;
}

void apProjectView::ItemMoved() {
  if (!window_) return;
  window_->UpdateProjectViews();
  window_->RefreshNodePreview();
  LV2SendMessageToCore(nullptr, kNetworkRedrawNowMessage, nullptr);
}
