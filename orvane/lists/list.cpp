// The list control: columns and rows kept in step, cell access, widths, display updating,
// navigation, the platform's events and type-ahead.
#include "orvane/lists/list.h"

#include <algorithm>

#include "orvane/controls/control_params.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Keeps a list in two places, the columns with their cells and the platform core that shows them,
// and passes visible changes from the first to the second. A row is an id shared by the columns,
// and its place is the 1-based position in the first column's order; 0 means no row or column.
// Cell setters go to the column first and stop if it refuses, then tell the core or ask for a
// redraw where the change shows. Platform events go out as messages. Core calls are guarded, so a
// list without a core still keeps its rows and cells.
OVList::OVList(OVRect& bounds, OVWindow& window, unsigned char hasColumnHeaders,
               unsigned char visible)
    : OVControl(window, visible) {
  SetKindName("list");
  SetupPlatform(bounds, hasColumnHeaders);
  EnableTypeSelection(0);
  TrackMouseEnterExit(1);
}

// Does no platform setup, because CreateImplementation is virtual and a call made from here would
// not reach a derived class. The derived constructor has to call SetupPlatform itself.
OVList::OVList(OVWindow& window, unsigned char visible) : OVControl(window, visible) {
  SetKindName("list");
}

OVList::OVList() {
  SetKindName("list");
  TrackMouseEnterExit(1);
}

OVList::~OVList() {
  // The core goes first, while the columns it can reach through GetColumns and GetColumn still
  // exist.
  core_.reset();
  visibleRows_.clear();
  columns_.clear();
}

void OVList::SetupPlatform(const OVRect& bounds, unsigned char hasColumnHeaders) {
  // Set before the implementation is created and the parameters are made, so both can read it.
  hasColumnHeaders_ = hasColumnHeaders;
  CreateImplementation();
  SetupNativeControl(MakeParams(bounds, std::string()));
  if (core_) core_->SetupNativeControl();
}

void OVList::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  if (!factory) return;
  SetImplementation(factory->CreateListControlImp(this));
  core_.reset(factory->CreateListCoreImp(this));
}

void OVList::MouseExited() {
  OVControl::MouseExited();
  if (!AreYouHidden() && core_) core_->HandleMouseExited();
}

bool OVList::HandleKeyEvent(OVKeyEvent& event) {
  // Type-ahead sees the key without using it up: the event still goes to OVControl, whose answer
  // is returned.
  if (event.kind == 1) SubmitKeyForTypeSelection(OVKeyCode(static_cast<int32_t>(event.keyCode)));
  return OVControl::HandleKeyEvent(event);
}

void OVList::EnableDragAndDrop(unsigned char enable) {
  OVControl::EnableDragAndDrop(enable);
  if (core_) core_->EnableDragAndDrop(enable);
}

uint32_t OVList::GetNumRows() { return columns_.empty() ? 0 : columns_.front().GetNumRows(); }

uint32_t OVList::GetIndexOfColumn(uint32_t column) {
  // Positions count from 1, so the first column gives 1 and 0 stays free for an unknown id.
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].IsThisYou(column)) return static_cast<uint32_t>(i) + 1;
  return 0;
}

uint32_t OVList::GetColumnAtIndex(uint32_t index) {
  return index >= 1 && index <= columns_.size() ? columns_[index - 1].GetID() : 0;
}

uint32_t OVList::GetIndexOfRow(uint32_t row) {
  if (row == 0 || columns_.empty()) return 0;
  return columns_.front().GetIndexOfRow(row);
}

uint32_t OVList::GetRowAtIndex(uint32_t index) {
  return columns_.empty() ? 0 : columns_.front().GetRowAtIndex(index);
}

uint32_t OVList::GetRowAbove(uint32_t row) {
  const uint32_t index = GetIndexOfRow(row);
  return index <= 1 ? 0 : GetRowAtIndex(index - 1);
}

uint32_t OVList::GetRowBelow(uint32_t row) {
  const uint32_t index = GetIndexOfRow(row);
  return index < GetNumRows() ? GetRowAtIndex(index + 1) : 0;
}

const std::vector<uint32_t>& OVList::GetPotentiallyVisibleRows() {
  // In the flat list every row qualifies. The vector is rebuilt only when a change marked it
  // stale, and callers get a reference to it, so its contents can change at the next call after
  // such a mark.
  if (visibleStale_ != 0) {
    visibleRows_.clear();
    const uint32_t count = GetNumRows();
    for (uint32_t i = 1; i <= count; ++i) visibleRows_.push_back(GetRowAtIndex(i));
    visibleStale_ = 0;
  }
  return visibleRows_;
}

uint32_t OVList::GetNextSiblingRow(uint32_t row, unsigned char forward) {
  const uint32_t index = GetIndexOfRow(row);
  if (forward == 1) return index == GetNumRows() ? 0 : GetRowAtIndex(index + 1);
  if (forward == 0) return index <= 1 ? 0 : GetRowAtIndex(index - 1);
  return 0;
}

void OVList::ScrollToRow(const uint32_t& row, const unsigned char& flag) {
  if (core_) core_->ScrollToRow(row, flag);
}

bool OVList::GetCellText(const uint32_t& column, const uint32_t& row, std::string& text) {
  OVListColumn* c = FindColumn(column);
  return c && c->GetRowText(row, text);
}

void OVList::CellChanged(const OVListCellID& id) {
  // The cached width is dropped first; otherwise the update would size the column by the width of
  // the old text.
  InvalidateCellWidth(id);
  UpdateListDisplayState();
}

bool OVList::SetCellText(const uint32_t& column, const uint32_t& row, const std::string& text) {
  OVListColumn* c = FindColumn(column);
  if (!c || !c->SetRowText(row, text)) return false;
  const OVListCellID id{column, row};
  if (core_) core_->SetText(id, text);
  CellChanged(id);
  return true;
}

bool OVList::GetCellImage(const uint32_t& column, const uint32_t& row, OVBitmap& bitmap) {
  OVListColumn* c = FindColumn(column);
  return c && c->GetRowImage(row, bitmap);
}

bool OVList::SetCellImage(const uint32_t& column, const uint32_t& row, const OVBitmap& bitmap) {
  OVListColumn* c = FindColumn(column);
  if (!c || !c->SetRowImage(row, bitmap)) return false;
  const OVListCellID id{column, row};
  // The column has the image by now, so the answer tells only whether the core took the icon;
  // without a core it is true.
  const bool answer = core_ ? core_->SetupListCellIcon(id, bitmap) : true;
  InvalidateCellWidth(id);
  if (core_) core_->ListDisplayStateChanged();
  return answer;
}

bool OVList::GetCellValue(const uint32_t& column, const uint32_t& row, int32_t& value) {
  OVListColumn* c = FindColumn(column);
  return c && c->GetRowValue(row, value);
}

bool OVList::SetCellValue(const uint32_t& column, const uint32_t& row, const int32_t& value) {
  OVListColumn* c = FindColumn(column);
  if (!c || !c->SetRowValue(row, value)) return false;
  RequestRedraw();
  return true;
}

bool OVList::GetCellRef(const uint32_t& column, const uint32_t& row, uint32_t& ref) {
  OVListColumn* c = FindColumn(column);
  return c && c->GetRowCellRef(row, ref);
}

bool OVList::SetCellRef(const uint32_t& column, const uint32_t& row, const uint32_t& ref) {
  OVListColumn* c = FindColumn(column);
  return c && c->SetRowCellRef(row, ref);
}

uint64_t OVList::GetCellDataSize(const uint32_t& column, const uint32_t& row) {
  OVListColumn* c = FindColumn(column);
  return c ? c->GetRowDataSize(row) : 0;
}

void* OVList::GetCellData(const uint32_t& column, const uint32_t& row) {
  OVListColumn* c = FindColumn(column);
  return c ? c->GetRowData(row) : nullptr;
}

bool OVList::SetCellData(const uint32_t& column, const uint32_t& row, uint32_t size,
                         const void* data) {
  OVListColumn* c = FindColumn(column);
  return c && c->SetRowData(row, size, data);
}

bool OVList::GetCellBackgroundColour(const uint32_t& column, const uint32_t& row,
                                     OVColour& colour) {
  OVListColumn* c = FindColumn(column);
  return c && c->GetRowBackgroundColour(row, colour);
}

bool OVList::SetCellBackgroundColour(const uint32_t& column, const uint32_t& row,
                                     const OVColour& colour) {
  OVListColumn* c = FindColumn(column);
  if (!c || !c->SetRowBackgroundColour(row, colour)) return false;
  // A colour does not affect the cell's measured width, so the cache stays valid and the
  // recalculation in the update can reuse it.
  UpdateListDisplayState();
  return true;
}

bool OVList::ClearCellBackgroundColour(const uint32_t& column, const uint32_t& row) {
  OVListColumn* c = FindColumn(column);
  if (!c || !c->ClearRowBackgroundColour(row)) return false;
  UpdateListDisplayState();
  return true;
}

bool OVList::GetCellTextColour(const uint32_t& column, const uint32_t& row, OVColour& colour) {
  OVListColumn* c = FindColumn(column);
  return c && c->GetRowTextColour(row, colour);
}

bool OVList::SetCellTextColour(const uint32_t& column, const uint32_t& row,
                               const OVColour& colour) {
  OVListColumn* c = FindColumn(column);
  if (!c || !c->SetRowTextColour(row, colour)) return false;
  UpdateListDisplayState();
  return true;
}

bool OVList::ClearCellTextColour(const uint32_t& column, const uint32_t& row) {
  OVListColumn* c = FindColumn(column);
  if (!c || !c->ClearRowTextColour(row)) return false;
  UpdateListDisplayState();
  return true;
}

void OVList::SetAllowsMultipleSelection(unsigned char allow) {
  if (core_) core_->SetAllowsMultipleSelection(allow);
}

// The selection lives in the core and not in the columns, so without a core there is none and the
// setters do nothing.
uint32_t OVList::GetSelectedRow() { return core_ ? core_->GetSelectedRow() : 0; }

void OVList::SetSelectedRow(const uint32_t& row) {
  if (core_) core_->SetSelectedRow(row);
}

std::vector<uint32_t> OVList::GetSelectedRows() {
  return core_ ? core_->GetSelectedRows() : std::vector<uint32_t>();
}

void OVList::SetSelectedRows(const std::vector<uint32_t>& rows) {
  if (core_) core_->SetSelectedRows(rows);
}

void OVList::SelectAllRows() {
  // A copy, since the method returns a reference to its cache and the selection should not depend
  // on that staying unchanged. In a tree list the rows under collapsed nodes are not in it and are
  // left out.
  const std::vector<uint32_t> rows = GetPotentiallyVisibleRows();
  SetSelectedRows(rows);
}

bool OVList::AddColumns(uint32_t, const std::vector<OVListColumnType>&, uint32_t, int) {
  if (core_) core_->ListDisplayStateChanged();
  return false;
}

uint32_t OVList::AppendColumn(OVListColumnType type, int width) {
  columns_.emplace_back(type);
  // The reference points into the vector and holds only until the vector grows or shrinks, so it
  // is used right away; pointers from FindColumn end the same way.
  const OVListColumn& column = columns_.back();
  const uint32_t id = column.GetID();
  if (core_) {
    // Fixed narrow columns ignore the requested width and get the constant.
    core_->AppendColumn(column, type == kOVListColumnFixedNarrow ? kFixedNarrowWidth : width);
    core_->ListDisplayStateChanged();
  }
  MarkVisibleRowsStale();
  return id;
}

bool OVList::DeleteColumns(uint32_t count, uint32_t firstColumn) {
  const uint32_t index = GetIndexOfColumn(firstColumn);
  if (index == 0) return false;
  // Only the columns that exist from the first one on can go.
  const size_t first = index - 1;
  // Clamped to the end: with 3 columns, the second as the first to go and a count of 5, first is 1
  // and last is 3, so 2 columns are deleted.
  const size_t last = std::min(columns_.size(), first + count);
  // The core is told before the erase, while the ids can still be read from the columns.
  if (core_)
    for (size_t i = first; i < last; ++i) core_->DeleteColumn(columns_[i].GetID());
  columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(first),
                 columns_.begin() + static_cast<std::ptrdiff_t>(last));
  if (core_) core_->ListDisplayStateChanged();
  MarkVisibleRowsStale();
  return false;
}

OVListColumnType OVList::GetColumnType(uint32_t column) {
  OVListColumn* c = FindColumn(column);
  return c ? c->GetType() : 0;
}

bool OVList::GetColumnIsEditable(uint32_t column) {
  OVListColumn* c = FindColumn(column);
  return c && c->GetIsEditable();
}

void OVList::SetColumnIsEditable(uint32_t column, const unsigned char& editable) {
  OVListColumn* c = FindColumn(column);
  if (!c) return;
  c->SetIsEditable(editable);
  if (core_) core_->SetColumnIsEditable(column, editable);
}

bool OVList::CopyColumnHeaderText(uint32_t column, std::string& out) {
  // Cleared before the lookup, so an unknown column leaves an empty string and not old text.
  out.clear();
  OVListColumn* c = FindColumn(column);
  if (!c) return false;
  c->CopyHeaderText(out);
  return true;
}

bool OVList::SetColumnHeaderText(uint32_t column, const std::string& text) {
  OVListColumn* c = FindColumn(column);
  if (!c || !core_) return false;
  c->SetHeaderText(text);
  return core_->SetColumnHeaderText(column, text);
}

bool OVList::GetColumnIsResizeable(uint32_t column) {
  return core_ && core_->GetColumnIsResizeable(column);
}

void OVList::SetColumnIsResizeable(uint32_t column, unsigned char resizeable) {
  if (core_) core_->SetColumnIsResizeable(column, resizeable);
}

bool OVList::GetColumnResizesForContent(uint32_t column) {
  OVListColumn* c = FindColumn(column);
  return c && c->GetResizesForContent();
}

void OVList::SetColumnResizesForContent(uint32_t column, unsigned char resizes) {
  if (OVListColumn* c = FindColumn(column)) c->SetResizesForContent(resizes);
}

int32_t OVList::GetColumnWidth(uint32_t column) {
  return core_ ? core_->GetColumnWidth(column) : 0;
}

void OVList::SetColumnWidth(uint32_t column, int32_t width) {
  if (core_) core_->SetColumnWidth(column, width);
}

int32_t OVList::GetMinimumColumnWidth(uint32_t column) {
  return core_ ? core_->GetMinimumColumnWidth(column) : 0;
}

void OVList::SetMinimumColumnWidth(uint32_t column, int32_t width) {
  if (core_) core_->SetMinimumColumnWidth(column, width);
}

int32_t OVList::GetMaximumColumnWidth(uint32_t column) {
  return core_ ? core_->GetMaximumColumnWidth(column) : 0;
}

void OVList::SetMaximumColumnWidth(uint32_t column, int32_t width) {
  if (core_) core_->SetMaximumColumnWidth(column, width);
}

bool OVList::AddRows(uint32_t, uint32_t) { return false; }

uint32_t OVList::AppendRow() {
  // Tested before an id is taken, so a list without columns uses up none.
  if (columns_.empty()) return 0;
  const uint32_t row = TakeRowIDs(1);
  // Each column gets a cell under the same id; that shared id is what makes the cells a row.
  for (OVListColumn& column : columns_) column.AppendRow(row);
  MarkVisibleRowsStale();
  if (core_) {
    core_->AppendRow(row);
    core_->ListDisplayStateChanged();
  }
  return row;
}

void OVList::InsertDefaultCells(OVListColumn& column, uint32_t count, uint32_t afterRow,
                                uint32_t first) {
  // Default cells under ids already taken, placed after the same row, keep a column level with the
  // one that got the real cells.
  std::vector<OVListCell> cells(count);
  column.InsertCells(cells, afterRow, first);
}

uint32_t OVList::InsertCells(std::vector<OVListCell>& cells, uint32_t afterRow, uint32_t column) {
  OVListColumn* target = FindColumn(column);
  if (cells.empty() || !target) return 0;
  // Takes a block of ids and remembers the first. If the list has given out id 1, two cells get 2
  // and 3, and 2 is returned.
  const uint32_t first = TakeRowIDs(static_cast<uint32_t>(cells.size()));
  if (!target->InsertCells(cells, afterRow, first)) return 0;
  MarkVisibleRowsStale();
  if (core_)
    for (OVListCell& cell : cells) {
      OVBitmap image;
      if (cell.GetImage(image)) core_->SetupListCellIcon(cell.GetID(), image);
    }
  for (OVListColumn& other : columns_)
    if (!other.IsThisYou(column))
      InsertDefaultCells(other, static_cast<uint32_t>(cells.size()), afterRow, first);
  // Does nothing while updates are suspended, but the refresh below runs in any case.
  RecalculateColumnWidthsNow();
  if (core_) {
    core_->Refresh();
    core_->ListDisplayStateChanged();
  }
  return first;
}

uint32_t OVList::InsertCells(
    std::vector<std::tuple<uint32_t, std::vector<OVListCell>>>& columnsCells, uint32_t afterRow) {
  if (columnsCells.empty()) return 0;
  size_t n = 0;
  // The longest vector decides how many ids are taken, so the block covers each entry: vectors of
  // 1, 3 and 2 cells take 3 ids.
  for (const auto& entry : columnsCells) n = std::max(n, std::get<1>(entry).size());
  const uint32_t first = TakeRowIDs(static_cast<uint32_t>(n));
  std::vector<uint32_t> filled;
  for (auto& entry : columnsCells) {
    const uint32_t id = std::get<0>(entry);
    std::vector<OVListCell>& cells = std::get<1>(entry);
    OVListColumn* column = FindColumn(id);
    // An unknown column or a refused insertion skips that entry only; if another entry went in,
    // the refusing column gets default cells further down.
    if (!column || !column->InsertCells(cells, afterRow, first)) continue;
    filled.push_back(id);
    if (core_)
      for (OVListCell& cell : cells) {
        OVBitmap image;
        if (cell.GetImage(image)) core_->SetupListCellIcon(cell.GetID(), image);
      }
  }
  if (filled.empty()) return 0;
  MarkVisibleRowsStale();
  for (OVListColumn& column : columns_)
    if (std::find(filled.begin(), filled.end(), column.GetID()) == filled.end())
      InsertDefaultCells(column, static_cast<uint32_t>(n), afterRow, first);
  RecalculateColumnWidthsNow();
  if (core_) {
    core_->Refresh();
    core_->ListDisplayStateChanged();
  }
  return first;
}

bool OVList::MoveRow(const uint32_t& row, const uint32_t& target) {
  for (OVListColumn& column : columns_) {
    // Stops at the first column that refuses, before the core is told. The cache is marked inside
    // the loop, so it is rebuilt even if an earlier column has already moved the row.
    if (!column.MoveRow(row, target)) return false;
    MarkVisibleRowsStale();
  }
  if (core_) {
    core_->MoveRow(row, target);
    core_->ListDisplayStateChanged();
  }
  return true;
}

bool OVList::SwapRows(const uint32_t& a, const uint32_t& b) {
  if (a == b) return true;
  for (OVListColumn& column : columns_) {
    if (!column.SwapRows(a, b)) return false;
    MarkVisibleRowsStale();
  }
  if (!core_) return true;
  const bool answer = core_->SwapRows(a, b);
  core_->ListDisplayStateChanged();
  return answer;
}

bool OVList::DeleteRows(uint32_t count, const uint32_t& row) {
  // One row at a time: any other count, 0 included, is refused with nothing changed.
  if (count != 1) return false;
  for (OVListColumn& column : columns_) {
    if (!column.DeleteRow(row)) return false;
    MarkVisibleRowsStale();
  }
  if (!core_) return true;
  // The answer is the core's, so false here does not mean that the columns still hold the row.
  const bool answer = core_->DeleteRows(1, row);
  core_->ListDisplayStateChanged();
  return answer;
}

void OVList::DeleteAllRows() {
  for (OVListColumn& column : columns_) column.DeleteAllRows();
  MarkVisibleRowsStale();
  if (core_) {
    core_->DeleteAllRows();
    core_->ListDisplayStateChanged();
  }
}

bool OVList::CopyCell(const OVListCellID& id, OVListCell& out) {
  OVListColumn* column = FindColumn(id.column);
  return column && column->CopyCell(id, out);
}

bool OVList::ReplaceCell(const OVListCellID& id, OVListCell& cell) {
  OVListColumn* column = FindColumn(id.column);
  if (!column || !column->ReplaceCell(id, cell)) return false;
  // The new cell may bring another parent or collapsed flag, so the visible rows of a tree list
  // have to be worked out again.
  MarkVisibleRowsStale();
  if (core_) {
    std::string text;
    cell.GetText(text);
    core_->SetText(id, text);
    OVBitmap image;
    if (cell.GetImage(image)) core_->SetupListCellIcon(id, image);
  }
  InvalidateCellWidth(id);
  if (core_) core_->ListDisplayStateChanged();
  return true;
}

void OVList::EnableTypeSelection(const unsigned char& enable) {
  // The submit methods compare with exactly 1, so another non-zero value leaves type-ahead off.
  typeAhead_ = enable;
  for (OVListColumn& column : columns_) column.EnableTypeSelection(enable);
}

uint32_t OVList::SubmitCharForTypeSelection(const std::string& text) {
  if (typeAhead_ != 1 || columns_.empty()) return 0;
  // Only the first column is searched. A hit goes through RevealRow, which in a tree list also
  // expands the row's ancestors; 0 means that nothing matched and nothing scrolls.
  const uint32_t row = columns_.front().SubmitCharForTypeSelection(text);
  if (row != 0) RevealRow(row, 1);
  return row;
}

uint32_t OVList::SubmitKeyForTypeSelection(const OVKeyCode& key) {
  if (typeAhead_ != 1 || columns_.empty()) return 0;
  const uint32_t row = columns_.front().SubmitKeyForTypeSelection(key);
  if (row != 0) RevealRow(row, 1);
  return row;
}

void OVList::RecalculateColumnWidthsNow() {
  // This flag also stops direct calls, such as those from InsertCells, which do not ask the core
  // for its update state.
  if (suspended_ != 0) return;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const uint32_t id = columns_[i].GetID();
    int32_t width = 0;
    const std::vector<OVListCellID> order = columns_[i].GetOrder();
    // Cells measuring 40, 75 and 60 give 75. Starting from 0 also absorbs the -1 that GetCellWidth
    // works out without a core.
    for (const OVListCellID& cell : order) width = std::max(width, GetCellWidth(cell));
    // The maximum is set first, so the limit already matches when the width follows.
    SetMaximumColumnWidth(id, width);
    SetColumnWidth(id, width);
  }
}

void OVList::UpdateListDisplayState() {
  // Text changed while updating is off leaves its cached width invalid, to be measured by a later
  // recalculation.
  if (GetListDisplayUpdateState() != 1) return;
  RecalculateColumnWidthsNow();
  if (core_) core_->ListDisplayStateChanged();
  RequestRedraw();
}

unsigned char OVList::GetListDisplayUpdateState() {
  return core_ ? core_->GetListDisplayUpdateState() : 1;
}

unsigned char OVList::SetListDisplayUpdateState(const unsigned char& state) {
  const unsigned char previous = core_ ? core_->SetListDisplayUpdateState(state) : 1;
  // The opposite of the state: only 0 suspends. Nothing is recalculated in this method on the way
  // back to 1.
  suspended_ = state == 0 ? 1 : 0;
  return previous;
}

void OVList::HandleRowsSelected(const std::vector<uint32_t>& rows) {
  std::vector<uint32_t> copy = rows;
  SendAMessage(kOVListRowsSelectedMessage, &copy);
}

void OVList::HandleItemDoubleClicked(const uint32_t& row) {
  uint32_t copy = row;
  SendAMessage(kOVListItemDoubleClickedMessage, &copy);
}

void OVList::HandleCellEdited(const OVListCellID& cell) {
  OVListCellID copy = cell;
  SendAMessage(kOVListCellEditedMessage, &copy);
}

// Passes the caller's own point, so a change made by a listener reaches the caller.
void OVList::HandleListScrolled(OVPoint& point) { SendAMessage(kOVListScrolledMessage, &point); }

std::string OVList::HandleGetTooltipForCell(const OVListCellID& cell) {
  OVListCellTooltipRequest request;
  request.cell = cell;
  // A listener writes the tooltip into the request; the text is read after the message has been
  // sent, as the listeners left it.
  SendAMessage(kOVListCellTooltipMessage, &request);
  return request.text;
}

std::shared_ptr<details::OVListCellPrivateDataImp> OVList::GetCellPrivateData(
    const uint32_t& column, const uint32_t& row) {
  OVListColumn* c = FindColumn(column);
  return c ? c->GetRowPrivateData(row) : nullptr;
}

OVListColumn* OVList::FindColumn(const uint32_t& column) {
  for (OVListColumn& c : columns_)
    if (c.IsThisYou(column)) return &c;
  return nullptr;
}

bool OVList::GetCell(const OVListCellID& id, OVListCell** out) {
  OVListColumn* column = FindColumn(id.column);
  return column && column->GetCell(id, out);
}

int32_t OVList::GetCellWidth(const OVListCellID& id) {
  // The width a cell counts with before anything measured it.
  constexpr int32_t kUnmeasuredWidth = 200;
  OVListColumn* column = FindColumn(id.column);
  if (!column) return kUnmeasuredWidth;
  // A valid width is reused until InvalidateCellWidth drops it, which saves a call to the core for
  // each unchanged cell.
  if (column->IsRowWidthValid(id.row)) {
    int32_t width = kUnmeasuredWidth;
    column->GetRowWidth(id.row, width);
    return width;
  }
  const int32_t width = core_ ? core_->CalculateRowWidth(id) : -1;
  column->SetRowWidth(id.row, width);
  return width;
}

void OVList::InvalidateCellWidth(const OVListCellID& id) {
  if (OVListColumn* column = FindColumn(id.column)) column->InvalidateRowWidth(id.row);
}

void OVList::DumpColumn(const uint32_t& column) {
  if (OVListColumn* c = FindColumn(column)) c->Dump();
}

bool OVList::AllowListDragToStart(const uint32_t& row, OVDragObject& drag) {
  OVListDragStartRequest request;
  request.drag = drag;
  // Starts as refused, so a drag begins only if a listener sets the flag.
  request.allowed = 0;
  request.row = row;
  SendAMessage(kOVListDragAllowStartMessage, &request);
  // The listener worked on the request's own drag object, so its changes are copied back, also
  // when the drag is refused.
  drag = request.drag;
  return request.allowed != 0;
}

bool OVList::AcceptListDrag(const uint32_t& target, const uint32_t& dragged,
                            OVDragDropEvent& event) {
  OVListDragAcceptRequest request;
  request.event = event;
  request.accept = 0;
  request.dragged = dragged;
  request.target = target;
  SendAMessage(kOVListDragAcceptMessage, &request);
  return request.accept != 0;
}

void OVList::ReceiveListDrag(const uint32_t& target, const uint32_t& dragged,
                             OVDragDropEvent& event) {
  OVListDropInfo info;
  info.event = event;
  info.dragged = dragged;
  info.target = target;
  SendAMessage(kOVListDragReceiveMessage, &info);
}

namespace details {

std::vector<OVListColumn>* OVListCoreImp::GetColumns() const {
  // Null if the control behind the core is not a list. The pointer leads to the list's live
  // vector, not a copy.
  auto* list = dynamic_cast<OVList*>(list_);
  return list ? &list->Columns() : nullptr;
}

OVListColumn* OVListCoreImp::GetColumn(const uint32_t& column) const {
  auto* list = dynamic_cast<OVList*>(list_);
  return list ? list->GetColumn(column) : nullptr;
}

const std::vector<OVListCellID>* OVListCoreImp::GetColumnCellIDs(const uint32_t& column) const {
  const OVListColumn* c = GetColumn(column);
  // Points into the column, so it must not be kept across a change to the list's columns.
  return c ? &c->GetOrder() : nullptr;
}

bool OVListCoreImp::GetCell(const uint32_t& column, const OVListCellID& id,
                            OVListCell** cell) const {
  const OVListColumn* c = GetColumn(column);
  return c && c->FindCell(id, cell);
}

}  // namespace details

}  // namespace Orvane
