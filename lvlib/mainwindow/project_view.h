// apProjectView: one of the main window's project views, a list of nodes of one kind (the
// shaders of a chain, the terrain operators, ...) whose rows the user can move; a row move
// moves its node in its chain and is recorded for undo.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class LV2MoveProjectViewListItemUndoObject;
class apApplicationWindow;
class nxBase;

class apProjectView {
 public:
  apProjectView(apApplicationWindow* window, unsigned int kind);
  ~apProjectView();

  unsigned int GetKind() const { return kind_; }
  // The rows, top first, as the pane lists them: each row's node reads from the row above.
  void SetRows(const std::vector<nxBase*>& nodes) { rows_ = nodes; }
  const std::vector<nxBase*>& GetRows() const { return rows_; }
  // Row numbers are 1 to the row count; 0 is no row.
  void SelectRow(size_t row) { selected_ = row; }

  // The selected row one place, as a new undo entry when it moved.
  void MoveSelectedUp() { MoveSelected(true, 1, false); }
  void MoveSelectedDown() { MoveSelected(false, 1, false); }
  // The selected row dragged count places, as a new "Rearrange" undo entry when it moved.
  void RearrangeSelected(bool up, int count) { MoveSelected(up, count, true); }
  // Moves the row count places; the number of places moved.
  int MoveRowUp(size_t row, int count);
  int MoveRowDown(size_t row, int count);
  // Moves the first row showing the node; nothing for a node without a row.
  void MoveItem(nxBase* node, bool up, int count);

  const std::shared_ptr<LV2MoveProjectViewListItemUndoObject>& GetMoveUndo() const {
    return moveUndo_;
  }

 private:
  void MoveSelected(bool up, int count, bool rearrange);
  // Moves the node of row `lower` up its chain and swaps it with the row above; false when the
  // chain refused.
  bool SwapWithRowAbove(size_t lower);
  void ItemMoved();

  apApplicationWindow* window_;
  unsigned int kind_;
  std::vector<nxBase*> rows_;
  size_t selected_ = 0;
  std::shared_ptr<LV2MoveProjectViewListItemUndoObject> moveUndo_;
};
