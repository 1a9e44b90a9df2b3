// List columns: cells, row order, the parent-child map and type-ahead.
#include "orvane/lists/list_column.h"

#include <algorithm>
#include <unordered_set>

#include "orvane/core/utilities.h"

namespace Orvane {

uint32_t OVListColumn::ms_runningListColumnID = 1;

OVListColumn::OVListColumn() : id_(ms_runningListColumnID++) {}

OVListColumn::OVListColumn(OVListColumnType type) : id_(ms_runningListColumnID++), type_(type) {}

OVListColumn::OVListColumn(const OVListColumn& other) = default;
OVListColumn& OVListColumn::operator=(const OVListColumn& other) = default;
OVListColumn::~OVListColumn() = default;

const OVListCell* OVListColumn::Cell(uint32_t row) const {
  auto found = cells_.find(row);
  return found == cells_.end() ? nullptr : &found->second;
}

OVListCell* OVListColumn::Cell(uint32_t row) {
  auto found = cells_.find(row);
  return found == cells_.end() ? nullptr : &found->second;
}

void OVListColumn::AppendRow(uint32_t row) {
  OVListCell cell;
  cell.SetID(id_, row);
  cells_.emplace(row, cell);  // a row that has a cell keeps it
  order_.push_back({id_, row});
  parentChildren_[0].push_back(row);
  Stale();
}

bool OVListColumn::InsertCells(std::vector<OVListCell>& cells, uint32_t afterRow,
                               uint32_t firstRow) {
  if (cells.empty() || firstRow == 0) return false;
  size_t at = 0;
  if (afterRow != 0) {
    const uint32_t index = GetIndexOfRow(afterRow);
    at = index == 0 ? order_.size() : index;
  }
  std::vector<OVListCellID> entries;
  entries.reserve(cells.size());
  for (size_t k = 0; k < cells.size(); ++k) {
    const uint32_t row = firstRow + static_cast<uint32_t>(k);
    cells[k].SetID(id_, row);
    cells_.emplace(row, cells[k]);
    entries.push_back({id_, row});
  }
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), entries.begin(), entries.end());
  for (const OVListCell& cell : cells) AddToParentChildMap(cell.GetID().row, cell.GetParent());
  Stale();
  return true;
}

bool OVListColumn::MoveRow(const uint32_t& row, const uint32_t& target) {
  const uint32_t from = GetIndexOfRow(row);
  const uint32_t to = GetIndexOfRow(target);
  const OVListCell* moved = Cell(row);
  const OVListCell* onto = Cell(target);
  if (from == 0 || to == 0 || !moved || !onto || moved->GetParent() != onto->GetParent())
    return false;
  const OVListCellID entry{id_, row};
  // The new entry goes in first, then the old one (which may now stand later) goes.
  const size_t insertAt = to == 1 ? 0 : to;
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
  const size_t oldAt = insertAt <= from - 1 ? from : from - 1;
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(oldAt));
  Stale();
  return true;
}

bool OVListColumn::DeleteRow(uint32_t row) {
  if (order_.empty() || row == 0) return false;
  if (const OVListCell* cell = Cell(row)) RemoveFromParentChildMap(row, cell->GetParent());
  RemoveParentFromParentChildMap(row);
  cells_.erase(row);
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [row](const OVListCellID& id) { return id.row == row; }),
               order_.end());
  Stale();
  return true;
}

void OVListColumn::DeleteAllRows() {
  cells_.clear();
  parentChildren_.clear();
  order_.clear();
  Stale();
}

bool OVListColumn::GetCell(const OVListCellID& id, OVListCell** out) {
  OVListCell* cell = Cell(id.row);
  if (!cell) return false;
  *out = cell;
  return true;
}

bool OVListColumn::CopyCell(const OVListCellID& id, OVListCell& out) {
  const OVListCell* cell = Cell(id.row);
  if (!cell) return false;
  out = *cell;
  return true;
}

bool OVListColumn::ReplaceCell(const OVListCellID& id, OVListCell& cell) {
  if (order_.empty()) return false;
  OVListCell* stored = Cell(id.row);
  if (!stored) return false;
  if (std::find(order_.begin(), order_.end(), id) == order_.end()) return false;
  cell.SetID(id);
  *stored = cell;
  Stale();
  return true;
}

bool OVListColumn::FindCell(const uint32_t& row, OVListCell** out) const {
  const OVListCell* cell = Cell(row);
  if (!cell) return false;
  *out = const_cast<OVListCell*>(cell);
  return true;
}

uint32_t OVListColumn::GetRowAtIndex(uint32_t index) const {
  return index >= 1 && index <= order_.size() ? order_[index - 1].row : 0;
}

uint32_t OVListColumn::GetIndexOfRow(const uint32_t& row) const {
  const OVListCellID entry{id_, row};
  auto found = std::find(order_.begin(), order_.end(), entry);
  return found == order_.end() ? 0 : static_cast<uint32_t>(found - order_.begin()) + 1;
}

bool OVListColumn::GetRowText(uint32_t row, std::string& text) const {
  const OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->GetText(text);
  return true;
}

bool OVListColumn::SetRowText(uint32_t row, const std::string& text) {
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->SetText(text);
  Stale();
  return true;
}

bool OVListColumn::GetRowImage(uint32_t row, OVBitmap& bitmap) {
  OVListCell* cell = Cell(row);
  return cell && cell->GetImage(bitmap);
}

bool OVListColumn::SetRowImage(uint32_t row, const OVBitmap& bitmap) {
  OVListCell* cell = Cell(row);
  return cell && cell->SetImage(bitmap);
}

bool OVListColumn::GetRowValue(uint32_t row, int32_t& value) const {
  const OVListCell* cell = Cell(row);
  if (!cell) return false;
  value = cell->GetValue();
  return true;
}

bool OVListColumn::SetRowValue(uint32_t row, const int32_t& value) {
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->SetValue(value);
  return true;
}

bool OVListColumn::GetRowCellRef(uint32_t row, uint32_t& ref) const {
  const OVListCell* cell = Cell(row);
  if (!cell) return false;
  ref = cell->GetRef();
  return true;
}

bool OVListColumn::SetRowCellRef(uint32_t row, const uint32_t& ref) {
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->SetRef(ref);
  return true;
}

uint64_t OVListColumn::GetRowDataSize(uint32_t row) const {
  const OVListCell* cell = Cell(row);
  return cell ? cell->GetDataSize() : 0;
}

void* OVListColumn::GetRowData(uint32_t row) {
  OVListCell* cell = Cell(row);
  return cell ? cell->GetData() : nullptr;
}

bool OVListColumn::SetRowData(uint32_t row, uint32_t size, const void* data) {
  OVListCell* cell = Cell(row);
  return cell && cell->SetData(size, data);
}

bool OVListColumn::GetRowBackgroundColour(uint32_t row, OVColour& colour) const {
  const OVListCell* cell = Cell(row);
  if (!cell || !cell->GetUseBackgroundColour()) return false;
  colour = cell->GetBackgroundColour();
  return true;
}

bool OVListColumn::SetRowBackgroundColour(uint32_t row, const OVColour& colour) {
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->SetBackgroundColour(colour);
  return true;
}

bool OVListColumn::ClearRowBackgroundColour(uint32_t row) {
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->ClearBackgroundColour();
  return true;
}

bool OVListColumn::GetRowTextColour(uint32_t row, OVColour& colour) const {
  const OVListCell* cell = Cell(row);
  if (!cell || !cell->GetUseTextColour()) return false;
  colour = cell->GetTextColour();
  return true;
}

bool OVListColumn::SetRowTextColour(uint32_t row, const OVColour& colour) {
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->SetTextColour(colour);
  return true;
}

bool OVListColumn::ClearRowTextColour(uint32_t row) {
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->ClearTextColour();
  return true;
}

bool OVListColumn::GetRowParent(uint32_t row, uint32_t& parent) const {
  const OVListCell* cell = Cell(row);
  if (!cell) return false;
  parent = cell->GetParent();
  return true;
}

bool OVListColumn::SetRowParent(uint32_t row, const uint32_t& parent) {
  Stale();
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  const uint32_t old = cell->GetParent();
  cell->SetParent(parent);
  RemoveFromParentChildMap(row, old);
  AddToParentChildMap(row, parent);
  return true;
}

bool OVListColumn::GetRowNodeState(uint32_t row, unsigned char& node) const {
  const OVListCell* cell = Cell(row);
  if (!cell) return false;
  node = cell->GetNodeState();
  return true;
}

bool OVListColumn::SetRowNodeState(uint32_t row, unsigned char node) {
  Stale();
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->SetNodeState(node);
  return true;
}

bool OVListColumn::GetRowNodeCollapsedState(uint32_t row, unsigned char& collapsed) const {
  const OVListCell* cell = Cell(row);
  if (!cell) return false;
  collapsed = cell->GetCollapsedState();
  return true;
}

bool OVListColumn::SetRowNodeCollapsedState(uint32_t row, unsigned char collapsed) {
  Stale();
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->SetCollapsedState(collapsed != 0 ? 1 : 0);
  return true;
}

bool OVListColumn::GetRowWidth(uint32_t row, int32_t& width) const {
  const OVListCell* cell = Cell(row);
  if (!cell) return false;
  width = cell->GetWidth();
  return true;
}

bool OVListColumn::SetRowWidth(uint32_t row, const int32_t& width) {
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->SetWidth(width);
  return true;
}

bool OVListColumn::InvalidateRowWidth(uint32_t row) {
  OVListCell* cell = Cell(row);
  if (!cell) return false;
  cell->InvalidateWidth();
  return true;
}

bool OVListColumn::IsRowWidthValid(uint32_t row) const {
  const OVListCell* cell = Cell(row);
  return !cell || cell->IsWidthValid();
}

void OVListColumn::ChildrenOf(uint32_t parent, std::vector<uint32_t>& out) const {
  auto entry = parentChildren_.find(parent);
  if (entry != parentChildren_.end()) {
    out = entry->second;
    return;
  }
  out.clear();
  for (const OVListCellID& id : order_) {
    const OVListCell* cell = Cell(id.row);
    if (cell && cell->GetParent() == parent) out.push_back(id.row);
  }
}

uint32_t OVListColumn::GetNumSiblings(uint32_t row) const {
  uint32_t parent = 0;
  if (row != 0) {
    const OVListCell* cell = Cell(row);
    if (!cell) return 0;
    parent = cell->GetParent();
  }
  std::vector<uint32_t> siblings;
  ChildrenOf(parent, siblings);
  return static_cast<uint32_t>(siblings.size());
}

void OVListColumn::GetSiblings(uint32_t row, std::vector<uint32_t>& out) const {
  out.clear();
  const OVListCell* cell = Cell(row);
  if (!cell) return;
  ChildrenOf(cell->GetParent(), out);
}

uint32_t OVListColumn::GetFirstRowChild(uint32_t row) const {
  std::vector<uint32_t> children;
  ChildrenOf(row, children);
  return children.empty() ? 0 : children.front();
}

void OVListColumn::Collect(uint32_t parent, bool revealedOnly, std::vector<uint32_t>& out) const {
  // Depth first without recursion, and each row at most once: a parent chain that loops (a row
  // made its own ancestor) would otherwise recurse once per row and list rows again and again.
  struct Level {
    std::vector<uint32_t> children;
    size_t next = 0;
  };
  std::unordered_set<uint32_t> seen{parent};
  std::vector<Level> levels(1);
  ChildrenOf(parent, levels.back().children);
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.children.size()) {
      levels.pop_back();
      continue;
    }
    const uint32_t child = level.children[level.next++];
    if (!seen.insert(child).second) continue;
    out.push_back(child);
    const OVListCell* cell = Cell(child);
    if (!cell || cell->GetNodeState() != 1) continue;
    if (revealedOnly && cell->GetCollapsedState() != 0) continue;
    levels.emplace_back();
    ChildrenOf(child, levels.back().children);
  }
}

void OVListColumn::CollectAllRowChildren(uint32_t parent, std::vector<uint32_t>& out) const {
  Collect(parent, false, out);
}

void OVListColumn::CollectAllRowChildrenCached(uint32_t parent, std::vector<uint32_t>& out) const {
  if (parentChildren_.count(parent) != 0) Collect(parent, false, out);
}

void OVListColumn::CollectAllRowChildrenUncached(uint32_t parent,
                                                 std::vector<uint32_t>& out) const {
  if (parentChildren_.count(parent) == 0) Collect(parent, false, out);
}

void OVListColumn::CollectAllRevealedRowChildren(uint32_t parent,
                                                 std::vector<uint32_t>& out) const {
  Collect(parent, true, out);
}

void OVListColumn::CollectAllRevealedRowChildrenCached(uint32_t parent,
                                                       std::vector<uint32_t>& out) const {
  if (parentChildren_.count(parent) != 0) Collect(parent, true, out);
}

void OVListColumn::CollectAllRevealedRowChildrenUncached(uint32_t parent,
                                                         std::vector<uint32_t>& out) const {
  if (parentChildren_.count(parent) == 0) Collect(parent, true, out);
}

void OVListColumn::AddToParentChildMap(uint32_t row, uint32_t parent) {
  parentChildren_[parent].push_back(row);
}

void OVListColumn::AddToParentChildMap(uint32_t row) {
  if (const OVListCell* cell = Cell(row)) AddToParentChildMap(row, cell->GetParent());
}

bool OVListColumn::RemoveFromParentChildMap(uint32_t row, uint32_t parent) {
  auto entry = parentChildren_.find(parent);
  if (entry == parentChildren_.end()) return false;
  std::vector<uint32_t>& children = entry->second;
  children.erase(std::remove(children.begin(), children.end(), row), children.end());
  return true;
}

bool OVListColumn::RemoveFromParentChildMap(uint32_t row) {
  const OVListCell* cell = Cell(row);
  return cell && RemoveFromParentChildMap(row, cell->GetParent());
}

void OVListColumn::RemoveParentFromParentChildMap(uint32_t row) { parentChildren_.erase(row); }

bool OVListColumn::SwapRows(const uint32_t& a, const uint32_t& b) {
  if (order_.empty() || a == 0 || b == 0) return false;
  const uint32_t ia = GetIndexOfRow(a);
  const uint32_t ib = GetIndexOfRow(b);
  if (ia == 0 || ib == 0) return false;
  std::swap(order_[ia - 1], order_[ib - 1]);
  return true;
}

std::shared_ptr<details::OVListCellPrivateDataImp> OVListColumn::GetRowPrivateData(
    uint32_t row) const {
  const OVListCell* cell = Cell(row);
  return cell ? cell->GetPrivateData() : nullptr;
}

void OVListColumn::EnableTypeSelection(const unsigned char& enable) {
  typeAheadEnabled_ = enable;
  if (enable == 1) {
    PopulateTypeSelector();
  } else {
    selector_.Clear();
    typeAheadCurrent_ = 0;
  }
}

void OVListColumn::PopulateTypeSelector() {
  if (typeAheadCurrent_ == 1) return;
  std::vector<uint32_t> revealed;
  CollectAllRevealedRowChildren(0, revealed);
  std::vector<std::pair<std::string, uint32_t>> pairs;
  if (revealed.size() == cells_.size()) {
    for (const OVListCellID& id : order_)
      if (const OVListCell* cell = Cell(id.row)) {
        std::string text;
        cell->GetText(text);
        pairs.emplace_back(text, id.row);
      }
  } else {
    for (uint32_t row : revealed) {
      std::string text;
      if (const OVListCell* cell = Cell(row)) cell->GetText(text);
      pairs.emplace_back(text, row);
    }
  }
  selector_.SetSelectionPairs(pairs);
  typeAheadCurrent_ = 1;
}

uint32_t OVListColumn::SubmitCharForTypeSelection(const std::string& text) {
  PopulateTypeSelector();
  selector_.AddSearchChar(text);
  uint32_t row = 0;
  return selector_.GetFirstCandidateValue(row) ? row : 0;
}

uint32_t OVListColumn::SubmitKeyForTypeSelection(const OVKeyCode& key) {
  // Codes of the keys that end a search.
  constexpr int32_t kResetKeys[] = {65540, 65541};
  if (key.GetValue() == kResetKeys[0] || key.GetValue() == kResetKeys[1]) {
    selector_.Reset();
    return 0;
  }
  PopulateTypeSelector();
  selector_.AddSearchKey(static_cast<uint32_t>(key.GetValue()));
  uint32_t row = 0;
  return selector_.GetFirstCandidateValue(row) ? row : 0;
}

void OVListColumn::Dump() const {
  OVPrintMessage("");
  OVPrintMessage("Dumping column...");
  OVPrintMessage("Num rows = " + std::to_string(order_.size()));
  for (const OVListCellID& id : order_)
    OVPrintMessage("Cell ID : " + std::to_string(id.column) + ", " + std::to_string(id.row));
  OVPrintMessage("***************** Cells *****************");
  if (cells_.empty()) OVPrintMessage("No Cells");
  for (const auto& entry : cells_) entry.second.Dump();
  OVPrintMessage("\nParent child map size = " + std::to_string(parentChildren_.size()));
}

}  // namespace Orvane
