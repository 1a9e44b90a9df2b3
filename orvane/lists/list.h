// OVList: the multi-column list control. Columns (by process-wide id) hold one cell per row;
// rows have ids from 1 per list, never reused, and are shown in the first column's order.
// Indices of rows and columns count from 1; 0 means none. The content is portable; selection,
// scrolling and column widths belong to the platform list core, which is told every change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "orvane/controls/control.h"
#include "orvane/controls/control_imp.h"
#include "orvane/input/key_mapper.h"
#include "orvane/lists/list_cell.h"
#include "orvane/lists/list_column.h"
#include "orvane/lists/list_requests.h"

namespace Orvane {

class OVKeyEvent;

class OVList : public OVControl {
 public:
  // A column of this type is always made 20 wide.
  static constexpr OVListColumnType kOVListColumnFixedNarrow = 4;
  static constexpr int kFixedNarrowWidth = 20;

  OVList(OVRect& bounds, OVWindow& window, unsigned char hasColumnHeaders, unsigned char visible);
  // For derived lists that make their own platform objects.
  OVList(OVWindow& window, unsigned char visible);
  OVList();
  ~OVList() override;

  void CreateImplementation() override;
  void MouseExited() override;
  // A key-down goes to type-ahead first.
  bool HandleKeyEvent(OVKeyEvent& event) override;
  void EnableDragAndDrop(unsigned char enable) override;

  virtual uint32_t GetNumColumns() const { return static_cast<uint32_t>(columns_.size()); }
  virtual uint32_t GetNumRows();
  virtual uint32_t GetIndexOfColumn(uint32_t column);
  virtual uint32_t GetColumnAtIndex(uint32_t index);
  virtual uint32_t GetIndexOfRow(uint32_t row);
  virtual uint32_t GetRowAtIndex(uint32_t index);
  virtual uint32_t GetRowAbove(uint32_t row);
  // A missing row gives the first row.
  virtual uint32_t GetRowBelow(uint32_t row);
  virtual uint32_t GetVisibleRowAbove(uint32_t row) { return GetRowAbove(row); }
  virtual uint32_t GetVisibleRowBelow(uint32_t row) { return GetRowBelow(row); }
  virtual const std::vector<uint32_t>& GetPotentiallyVisibleRows();
  virtual uint32_t GetNextSiblingRow(uint32_t row, unsigned char forward);
  virtual void ScrollToRow(const uint32_t& row, const unsigned char& flag);
  virtual void RevealRow(uint32_t row, const unsigned char& flag) { ScrollToRow(row, flag); }

  virtual bool GetCellText(const uint32_t& column, const uint32_t& row, std::string& text);
  virtual bool SetCellText(const uint32_t& column, const uint32_t& row, const std::string& text);
  virtual bool GetCellImage(const uint32_t& column, const uint32_t& row, OVBitmap& bitmap);
  virtual bool SetCellImage(const uint32_t& column, const uint32_t& row, const OVBitmap& bitmap);
  virtual bool GetCellValue(const uint32_t& column, const uint32_t& row, int32_t& value);
  virtual bool SetCellValue(const uint32_t& column, const uint32_t& row, const int32_t& value);
  virtual bool GetCellRef(const uint32_t& column, const uint32_t& row, uint32_t& ref);
  virtual bool SetCellRef(const uint32_t& column, const uint32_t& row, const uint32_t& ref);
  virtual uint64_t GetCellDataSize(const uint32_t& column, const uint32_t& row);
  virtual void* GetCellData(const uint32_t& column, const uint32_t& row);
  virtual bool SetCellData(const uint32_t& column, const uint32_t& row, uint32_t size,
                           const void* data);
  virtual bool GetCellBackgroundColour(const uint32_t& column, const uint32_t& row,
                                       OVColour& colour);
  virtual bool SetCellBackgroundColour(const uint32_t& column, const uint32_t& row,
                                       const OVColour& colour);
  virtual bool ClearCellBackgroundColour(const uint32_t& column, const uint32_t& row);
  virtual bool GetCellTextColour(const uint32_t& column, const uint32_t& row, OVColour& colour);
  virtual bool SetCellTextColour(const uint32_t& column, const uint32_t& row,
                                 const OVColour& colour);
  virtual bool ClearCellTextColour(const uint32_t& column, const uint32_t& row);

  virtual void SetAllowsMultipleSelection(unsigned char allow);
  virtual uint32_t GetSelectedRow();
  virtual void SetSelectedRow(const uint32_t& row);
  virtual std::vector<uint32_t> GetSelectedRows();
  virtual void SetSelectedRows(const std::vector<uint32_t>& rows);
  virtual void SelectAllRows();

  // Adds nothing.
  virtual bool AddColumns(uint32_t, const std::vector<OVListColumnType>&, uint32_t, int);
  virtual uint32_t AppendColumn(OVListColumnType type, int width);
  // Answers false in every case.
  virtual bool DeleteColumns(uint32_t count, uint32_t firstColumn);
  virtual OVListColumnType GetColumnType(uint32_t column);
  virtual bool GetColumnIsEditable(uint32_t column);
  virtual void SetColumnIsEditable(uint32_t column, const unsigned char& editable);
  virtual bool GetHasColumnHeaders() const { return hasColumnHeaders_ != 0; }
  virtual bool CopyColumnHeaderText(uint32_t column, std::string& out);
  virtual bool SetColumnHeaderText(uint32_t column, const std::string& text);
  virtual bool GetColumnIsResizeable(uint32_t column);
  virtual void SetColumnIsResizeable(uint32_t column, unsigned char resizeable);
  virtual bool GetColumnResizesForContent(uint32_t column);
  virtual void SetColumnResizesForContent(uint32_t column, unsigned char resizes);
  virtual int32_t GetColumnWidth(uint32_t column);
  virtual void SetColumnWidth(uint32_t column, int32_t width);
  virtual int32_t GetMinimumColumnWidth(uint32_t column);
  virtual void SetMinimumColumnWidth(uint32_t column, int32_t width);
  virtual int32_t GetMaximumColumnWidth(uint32_t column);
  virtual void SetMaximumColumnWidth(uint32_t column, int32_t width);

  // Adds nothing.
  virtual bool AddRows(uint32_t, uint32_t);
  // 0 without columns.
  virtual uint32_t AppendRow();
  // Into one column, the others get default cells; answers the first new row id, 0 when
  // nothing was inserted.
  virtual uint32_t InsertCells(std::vector<OVListCell>& cells, uint32_t afterRow, uint32_t column);
  virtual uint32_t InsertCells(
      std::vector<std::tuple<uint32_t, std::vector<OVListCell>>>& columnsCells, uint32_t afterRow);
  virtual bool MoveRow(const uint32_t& row, const uint32_t& target);
  // On Linux false although the rows were exchanged: the answer is the platform's.
  virtual bool SwapRows(const uint32_t& a, const uint32_t& b);
  virtual bool DeleteRow(const uint32_t& row) { return DeleteRows(1, row); }
  // Only a count of 1; on Linux false although the row went: the answer is the platform's.
  virtual bool DeleteRows(uint32_t count, const uint32_t& row);
  // Row ids keep counting.
  virtual void DeleteAllRows();
  virtual bool CopyCell(const OVListCellID& id, OVListCell& out);
  virtual bool ReplaceCell(const OVListCellID& id, OVListCell& cell);

  virtual void EnableTypeSelection(const unsigned char& enable);
  virtual bool IsTypeSelectionEnabled() const { return typeAhead_ != 0; }
  // Reveal the first matching row and answer it (0: none); the selection is not touched.
  virtual uint32_t SubmitCharForTypeSelection(const std::string& text);
  virtual uint32_t SubmitKeyForTypeSelection(const OVKeyCode& key);

  virtual void RecalculateColumnWidthsNow();
  virtual bool RebuildList() { return true; }
  virtual void UpdateListDisplayState();
  virtual unsigned char GetListDisplayUpdateState();
  // Answers the previous state.
  virtual unsigned char SetListDisplayUpdateState(const unsigned char& state);

  // The platform's events, sent on as messages 18, 20, 21, 24 and 25.
  virtual void HandleRowsSelected(const std::vector<uint32_t>& rows);
  virtual void HandleItemDoubleClicked(const uint32_t& row);
  virtual void HandleCellEdited(const OVListCellID& cell);
  virtual void HandleListScrolled(OVPoint& point);
  virtual std::string HandleGetTooltipForCell(const OVListCellID& cell);

  virtual std::shared_ptr<details::OVListCellPrivateDataImp> GetCellPrivateData(
      const uint32_t& column, const uint32_t& row);
  virtual OVListColumn* FindColumn(const uint32_t& column);
  virtual OVListColumn* GetColumn(const uint32_t& column) { return FindColumn(column); }
  // The stored cell itself.
  virtual bool GetCell(const OVListCellID& id, OVListCell** out);

  // The cached width, asked of the platform when invalid.
  int32_t GetCellWidth(const OVListCellID& id);
  void InvalidateCellWidth(const OVListCellID& id);
  void DumpColumn(const uint32_t& column);
  // Messages 52, 53 and 54 with their records.
  bool AllowListDragToStart(const uint32_t& row, OVDragObject& drag);
  bool AcceptListDrag(const uint32_t& target, const uint32_t& dragged, OVDragDropEvent& event);
  void ReceiveListDrag(const uint32_t& target, const uint32_t& dragged, OVDragDropEvent& event);

  details::OVListCoreImp* GetCoreImplementation() const { return core_.get(); }
  bool AreDisplayUpdatesSuspended() const { return suspended_ != 0; }
  uint32_t GetNextRowID() const { return nextRow_; }

 protected:
  // The core reads the columns it shows.
  friend class details::OVListCoreImp;
  // The full construction's platform half: makes both platform objects through
  // CreateImplementation and sets them up.
  void SetupPlatform(const OVRect& bounds, unsigned char hasColumnHeaders);
  void SetCoreImplementation(details::OVListCoreImp* core) { core_.reset(core); }
  std::vector<OVListColumn>& Columns() { return columns_; }
  // Takes count row ids.
  uint32_t TakeRowIDs(uint32_t count) {
    const uint32_t first = nextRow_;
    nextRow_ += count;
    return first;
  }
  void MarkVisibleRowsStale() { visibleStale_ = 1; }
  bool AreVisibleRowsStale() const { return visibleStale_ != 0; }
  std::vector<uint32_t>& VisibleRows() { return visibleRows_; }
  void MarkVisibleRowsFresh() { visibleStale_ = 0; }

 private:
  // Whatever the cell setters do after success.
  void CellChanged(const OVListCellID& id);
  void InsertDefaultCells(OVListColumn& column, uint32_t count, uint32_t afterRow, uint32_t first);

  std::unique_ptr<details::OVListCoreImp> core_;
  std::vector<OVListColumn> columns_;
  uint32_t nextRow_ = 1;
  uint8_t hasColumnHeaders_ = 0;
  uint8_t suspended_ = 0;
  std::vector<uint32_t> visibleRows_;
  uint8_t visibleStale_ = 1;
  uint8_t typeAhead_ = 0;
};

}  // namespace Orvane
