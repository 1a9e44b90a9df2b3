// apProjectView: a main-window pane that lists the project's nodes of one kind, so that the user
// can pick one without the node network. Kind-specific panes derive from it and narrow which
// nodes belong (AcceptsNode).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/string.h"

class LV2MoveProjectViewListItemUndoObject;
class apApplicationWindow;
class apProject;
class nxBase;
namespace Orvane {
class OV1DHierarchicList;
class OVControl;
class OVMessage;
class OVMessenger;
class OVPane;
class OVPicture;
class OVPanelButton;
class OVStaticText;
class OVWindow;
struct OVRect;
}  // namespace Orvane

class apProjectView {
 public:
  apProjectView(apApplicationWindow* window, apProject* project);
  virtual ~apProjectView();
  apProjectView(const apProjectView&) = delete;
  apProjectView& operator=(const apProjectView&) = delete;

  // Gives the view its layout kind; the title and tooltip follow from the layouts' table.
  void SetKind(int kind);
  int GetKind() const { return kind_; }
  const std::string& GetTitle() const { return title_; }
  const std::string& GetTooltip() const { return tooltip_; }

  // The row text: the node's name for the hierarchy, the objects and the node network, else its
  // name and path.
  virtual nxString GetItemLabel(nxBase* node) const;
  // The name of the row icon in the icon cache; empty for none.
  static std::string IconName(nxBase* node);

  // Whether a node belongs to the view's kind, by the tags the kind lists; the hierarchy, the
  // node network and unknown kinds take every node.
  virtual bool AcceptsNode(nxBase* node) const;
  // The last accepted child of node, searching a child's subtree only while nothing was found
  // yet; kind panes place new nodes beside it. Null when nothing below node is accepted.
  nxBase* FindNodeOfKind(nxBase* node) const;
  // Rebuilds every row from the project, depth first in child order.
  virtual void UpdateList();
  // Adds the row of a new node when it belongs to the view.
  virtual void AddItem(nxBase* node);
  // The node's first row shows its label again; nothing for a node without a row.
  virtual void UpdateItemName(nxBase* node);
  void RemoveItem(nxBase* node);
  virtual void ChildParamChanged(nxBase* node, int param, nxBase* changer);

  // Selects the node's row and tells NodeSelected without opening anything; a node without a
  // row selects nothing.
  void SelectNode(nxBase* node);
  // The user picked the node's row: its parameters open docked and, when the user wants that
  // and the layout shows it, the network view goes to it. Kind panes call this first, then
  // follow the selection with their buttons.
  virtual void NodeSelected(nxBase* node);
  nxBase* GetSelectedNode() const { return selected_; }
  // The node of the first row, or null for an empty list.
  nxBase* firstNode() const { return rows_.empty() ? nullptr : rows_.front(); }
  const std::vector<nxBase*>& GetRows() const { return rows_; }

  // Marks the node's first row as scrolled into view, its ancestors unfolded; nothing for a
  // node without a row.
  void RevealNodeRow(nxBase* node);
  // The same for the node's last row (a node linked from several objects has one under each).
  void RevealNode(nxBase* node);
  nxBase* GetRevealedNode() const { return revealed_; }

  // Folding to the header; while folded the view deletes nothing.
  // Folded, the pane shows its header alone (21 high).
  virtual void Collapse();
  virtual void Expand();
  bool IsCollapsed() const { return collapsed_; }
  // The selected node goes through the project's user delete; false with nothing selected.
  bool DeleteSelectedNode();
  // The Delete command: handled (true) when it deleted; never while folded.
  bool HandleDeleteCommand();
  // A key event from the list: always handled, and a delete request unless folded.
  bool HandleListKey();

  void Show();
  void Hide();
  bool IsShown() const { return shown_; }
  // How often the list was rebuilt; the main window's batches are judged by it.
  int GetRebuildCount() const { return rebuilds_; }

  // ---- row moves: each row's node reads from the row above; a move moves it in its chain ----
  // The rows, top first, as a pane without a project lists them.
  // Rows handed in are kept by later list updates.
  void SetRows(const std::vector<nxBase*>& nodes) {
    rows_ = nodes;
    levels_.assign(nodes.size(), 0);
    rowsHandedIn_ = true;
  }
  // Row numbers are 1 to the row count; 0 is no row. Selecting opens nothing.
  void SelectRow(size_t row);
  size_t GetSelectedRow() const { return selectedRow_; }
  // Nesting depth of a row (0 at the top level); a row's children follow it, one deeper.
  int GetRowLevel(size_t row) const { return row && row <= levels_.size() ? levels_[row - 1] : -1; }
  // The row's parent row, 0 at the top level or for no row.
  size_t ParentRow(size_t row) const;
  // The neighbouring row with the same parent row, 0 for none.
  size_t PreviousSiblingRow(size_t row) const;
  size_t NextSiblingRow(size_t row) const;
  // A dragged row is dropped only onto a row with the same parent row.
  bool AcceptsDrop(size_t dragged, size_t target) const;
  // The dragged row moved to the target's place as one "Rearrange" undo entry; the places moved.
  int ReceiveDrop(size_t dragged, size_t target);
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

  // ---- the pane: a header with picture, title and button bar, the list below it ----
  // Makes the pane's controls in window, inside container when there is one, at bounds; a view
  // made without them keeps its rows alone. Once only.
  void CreatePane(const Orvane::OVRect& bounds, Orvane::OVControl* container,
                  Orvane::OVWindow& window);
  Orvane::OVPane* GetPane() const { return pane_; }
  // The control the pane sits in; null for a pane of its own.
  Orvane::OVControl* GetContainer() const { return container_; }
  Orvane::OVPane* GetHeader() const { return header_; }
  Orvane::OVPane* GetButtonBar() const { return buttonBar_; }
  Orvane::OVPicture* GetPicture() const { return picture_; }
  Orvane::OVStaticText* GetTitleText() const { return titleText_; }
  Orvane::OVPanelButton* GetDeleteButton() const { return deleteButton_; }
  Orvane::OV1DHierarchicList* GetList() const { return list_; }
  // The list's top at the layout margin, or below the button bar with belowButtons; its bottom
  // stays.
  void LayoutList(bool belowButtons);
  // Height 100 to 300 for the pane and its container; run after every rebuild.
  virtual void ApplyHeightLimits();
  // The list's row id of a row (1 to the row count), 0 for none.
  uint32_t ListRowOf(size_t row) const;
  // The row showing a list row id, 0 for none.
  size_t RowOfListRow(uint32_t listRow) const;
  // A double click on a row with a node.
  virtual void NodeDoubleClicked(nxBase*) {}
  // Whether selecting a row in the list opens its node's parameters (off while rows are restored).
  bool selectOpensParams = true;

 protected:
  // For panes that build their own rows: empties the list (counted as a rebuild), then rows are
  // appended in display order.
  void BeginRows();
  void AppendRow(nxBase* node, int level);
  // The selection survives a rebuild when its node is listed again, without reopening anything.
  void KeepSelection();

 private:
  void AddRows(nxBase* node);
  // The hierarchy and the node network nest every node under its parent, sorted by label.
  bool IsTreeKind() const;
  void AddSortedRows(nxBase* node, int level);
  // The rows of node's accepted children, in child order, from row index at; the index after.
  size_t InsertChildRows(size_t at, nxBase* node, int level);
  // The list shows the rows again, keeping folded nodes folded and the selection.
  void ShowRows();
  void ListMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  class Listener;
  class Pane;
  void MoveSelected(bool up, int count, bool rearrange);
  // Moves the node of row `lower` up its chain and swaps it with the row above; false when the
  // chain refused.
  bool SwapWithRowAbove(size_t lower);
  size_t RowOf(nxBase* node) const;
  // The row and the rows nested below it.
  size_t BlockEnd(size_t row) const;
  void ItemMoved();

  apApplicationWindow* window_;
  apProject* project_;
  int kind_ = 0;
  std::string title_;
  std::string tooltip_;
  std::vector<nxBase*> rows_;
  std::vector<int> levels_;
  nxBase* revealed_ = nullptr;
  bool collapsed_ = false;
  nxBase* selected_ = nullptr;
  bool shown_ = false;
  int rebuilds_ = 0;
  size_t selectedRow_ = 0;
  bool rowsHandedIn_ = false;
  std::shared_ptr<LV2MoveProjectViewListItemUndoObject> moveUndo_;

  // The pane and its parts; the pane owns the others as its children.
  Orvane::OVPane* pane_ = nullptr;
  Orvane::OVControl* container_ = nullptr;
  Orvane::OVPane* header_ = nullptr;
  Orvane::OVPicture* picture_ = nullptr;
  Orvane::OVStaticText* titleText_ = nullptr;
  Orvane::OVPane* buttonBar_ = nullptr;
  Orvane::OVPanelButton* deleteButton_ = nullptr;
  Orvane::OV1DHierarchicList* list_ = nullptr;
  // The list's row ids, by row.
  std::vector<uint32_t> listRows_;
  bool showingRows_ = false;
  int32_t expandedHeight_ = 0;
  int32_t expandedMinimumHeight_ = 0;
  std::unique_ptr<Listener> listener_;
};
