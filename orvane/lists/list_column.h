// OVListColumn: one column of a list: its cells by row id, the order the rows are shown in, a
// map from each parent row to its children for the tree lists, and its type-ahead selector.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvane/controls/type_selector.h"
#include "orvane/input/key_mapper.h"
#include "orvane/lists/list_cell.h"

namespace Orvane {

// The kind of a column's cells; the list itself only treats type 4 specially.
using OVListColumnType = uint32_t;
constexpr OVListColumnType kOVListColumnText = 1;

class OVListColumn : public OVObject {
 public:
  // Both take the next process-wide column id.
  OVListColumn();
  explicit OVListColumn(OVListColumnType type);
  // Copies keep the id.
  OVListColumn(const OVListColumn& other);
  OVListColumn& operator=(const OVListColumn& other);
  ~OVListColumn() override;

  virtual uint32_t GetNumRows() const { return static_cast<uint32_t>(order_.size()); }
  virtual void AppendRow(uint32_t row);
  // afterRow 0: at the top; a row not in the order: at the end. The caller's cells receive
  // their ids.
  virtual bool InsertCells(std::vector<OVListCell>& cells, uint32_t afterRow, uint32_t firstRow);
  // To just after target, or first when target is the first row; both must share a parent.
  virtual bool MoveRow(const uint32_t& row, const uint32_t& target);
  // The row's children keep their cells, still naming it as their parent.
  virtual bool DeleteRow(uint32_t row);
  virtual void DeleteAllRows();
  virtual bool GetCell(const OVListCellID& id, OVListCell** out);
  virtual bool CopyCell(const OVListCellID& id, OVListCell& out);
  // The parent-child map does not follow a changed parent.
  virtual bool ReplaceCell(const OVListCellID& id, OVListCell& cell);
  virtual void CopyHeaderText(std::string& text) const { text = headerText_; }
  virtual void SetHeaderText(const std::string& text) { headerText_ = text; }
  virtual bool GetResizesForContent() const { return resizesForContent_ != 0; }
  virtual void SetResizesForContent(const unsigned char& resizes) { resizesForContent_ = resizes; }

  bool IsThisYou(uint32_t column) const { return column == id_; }
  uint32_t GetID() const { return id_; }
  OVListColumnType GetType() const { return type_; }
  bool GetIsEditable() const { return editable_ != 0; }
  void SetIsEditable(unsigned char editable) { editable_ = editable; }
  bool FindCell(const uint32_t& row, OVListCell** out) const;
  bool FindCell(const OVListCellID& id, OVListCell** out) const { return FindCell(id.row, out); }
  uint32_t GetRowAtIndex(uint32_t index) const;
  uint32_t GetIndexOfRow(const uint32_t& row) const;
  const std::vector<OVListCellID>& GetOrder() const { return order_; }

  bool GetRowText(uint32_t row, std::string& text) const;
  bool SetRowText(uint32_t row, const std::string& text);
  bool GetRowImage(uint32_t row, OVBitmap& bitmap);
  bool SetRowImage(uint32_t row, const OVBitmap& bitmap);
  bool GetRowValue(uint32_t row, int32_t& value) const;
  bool SetRowValue(uint32_t row, const int32_t& value);
  bool GetRowCellRef(uint32_t row, uint32_t& ref) const;
  bool SetRowCellRef(uint32_t row, const uint32_t& ref);
  uint64_t GetRowDataSize(uint32_t row) const;
  void* GetRowData(uint32_t row);
  bool SetRowData(uint32_t row, uint32_t size, const void* data);
  // True only while the cell uses the colour.
  bool GetRowBackgroundColour(uint32_t row, OVColour& colour) const;
  bool SetRowBackgroundColour(uint32_t row, const OVColour& colour);
  bool ClearRowBackgroundColour(uint32_t row);
  bool GetRowTextColour(uint32_t row, OVColour& colour) const;
  bool SetRowTextColour(uint32_t row, const OVColour& colour);
  bool ClearRowTextColour(uint32_t row);

  bool GetRowParent(uint32_t row, uint32_t& parent) const;
  bool SetRowParent(uint32_t row, const uint32_t& parent);
  bool GetRowNodeState(uint32_t row, unsigned char& node) const;
  bool SetRowNodeState(uint32_t row, unsigned char node);
  bool GetRowNodeCollapsedState(uint32_t row, unsigned char& collapsed) const;
  // Any nonzero value is stored as 1.
  bool SetRowNodeCollapsedState(uint32_t row, unsigned char collapsed);
  bool GetRowWidth(uint32_t row, int32_t& width) const;
  bool SetRowWidth(uint32_t row, const int32_t& width);
  bool InvalidateRowWidth(uint32_t row);
  // True for a missing row.
  bool IsRowWidthValid(uint32_t row) const;

  // The row itself counts; row 0 counts the top-level rows.
  uint32_t GetNumSiblings(uint32_t row) const;
  void GetSiblings(uint32_t row, std::vector<uint32_t>& out) const;
  uint32_t GetFirstRowChild(uint32_t row) const;
  // Depth first, appended to out; below nodes only.
  void CollectAllRowChildren(uint32_t parent, std::vector<uint32_t>& out) const;
  void CollectAllRowChildrenCached(uint32_t parent, std::vector<uint32_t>& out) const;
  void CollectAllRowChildrenUncached(uint32_t parent, std::vector<uint32_t>& out) const;
  // The same, but not below collapsed nodes.
  void CollectAllRevealedRowChildren(uint32_t parent, std::vector<uint32_t>& out) const;
  void CollectAllRevealedRowChildrenCached(uint32_t parent, std::vector<uint32_t>& out) const;
  void CollectAllRevealedRowChildrenUncached(uint32_t parent, std::vector<uint32_t>& out) const;
  void AddToParentChildMap(uint32_t row, uint32_t parent);
  void AddToParentChildMap(uint32_t row);
  bool RemoveFromParentChildMap(uint32_t row, uint32_t parent);
  bool RemoveFromParentChildMap(uint32_t row);
  void RemoveParentFromParentChildMap(uint32_t row);
  const std::map<uint32_t, std::vector<uint32_t>>& GetParentChildMap() const {
    return parentChildren_;
  }

  bool SwapRows(const uint32_t& a, const uint32_t& b);
  std::shared_ptr<details::OVListCellPrivateDataImp> GetRowPrivateData(uint32_t row) const;

  void EnableTypeSelection(const unsigned char& enable);
  void PopulateTypeSelector();
  // The row of the first candidate, 0 for none.
  uint32_t SubmitCharForTypeSelection(const std::string& text);
  // 65540 and 65541 start the search over and answer 0.
  uint32_t SubmitKeyForTypeSelection(const OVKeyCode& key);
  bool IsTypeSelectionCurrent() const { return typeAheadCurrent_ != 0; }
  const OVTypeSelector& GetTypeSelector() const { return selector_; }

  void Dump() const;

  // The next id a column will take.
  static uint32_t ms_runningListColumnID;

 private:
  const OVListCell* Cell(uint32_t row) const;
  OVListCell* Cell(uint32_t row);
  void Stale() { typeAheadCurrent_ = 0; }
  void ChildrenOf(uint32_t parent, std::vector<uint32_t>& out) const;
  void Collect(uint32_t parent, bool revealedOnly, std::vector<uint32_t>& out) const;

  uint32_t id_;
  OVListColumnType type_ = kOVListColumnText;
  std::string headerText_;
  uint8_t editable_ = 0;
  std::map<uint32_t, OVListCell> cells_;
  std::vector<OVListCellID> order_;
  std::map<uint32_t, std::vector<uint32_t>> parentChildren_;
  uint8_t resizesForContent_ = 1;
  uint8_t typeAheadEnabled_ = 0;
  uint8_t typeAheadCurrent_ = 0;
  OVTypeSelector selector_;
};

}  // namespace Orvane
