// OVList: the base of the list controls. The list names its rows by row numbers, which stay
// with a row, and places them by indices counted from 1 at the top; for both, 0 means no row.
// The rows are kept here; the platform only shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orvane/control.h"
#include "orvane/control_imp.h"

namespace Orvane {

enum OVListColumnType : uint32_t {
  kOVListColumnText = 1,
};

class OVList : public OVControl {
 public:
  OVList(OVWindow& window, unsigned char small) : OVControl(window, small) {}
  // The full list: its platform control and core made and set up with the bounds.
  OVList(OVRect& bounds, OVWindow& window, unsigned char hasColumnHeaders, unsigned char visible);
  ~OVList() override;

  virtual void DeleteAllRows();
  // The new row's number, 0 when none was made.
  uint32_t AppendRow();
  uint32_t GetNumRows() const { return static_cast<uint32_t>(rows_.size()); }
  uint32_t GetRowAtIndex(uint32_t index) const;
  uint32_t GetIndexOfRow(uint32_t row) const;
  // 0 when nothing is selected.
  uint32_t GetSelectedRow();
  void SetSelectedRow(uint32_t row);
  // Position 1 brings the row to the bottom of the view.
  void ScrollToRow(const uint32_t& row, const unsigned char& position);
  void RecalculateColumnWidthsNow();
  void UpdateListDisplayState();
  // While off, changes are not shown until it is turned on again.
  void SetListDisplayUpdateState(bool update);

  details::OVListCoreImp* GetCoreImplementation() const { return core_.get(); }

 protected:
  // Made by the concrete list before its rows are used.
  void CreateCore();
  // The same with a core the concrete list made itself (the list owns it).
  void CreateCore(details::OVListCoreImp* core);

 private:
  std::unique_ptr<details::OVListCoreImp> core_;
  std::vector<uint32_t> rows_;
  uint32_t nextRow_ = 1;
};

// A list of one column.
class OV1DList : public OVList {
 public:
  OV1DList(OVRect& bounds, OVListColumnType type, OVWindow& window, unsigned char headers,
           unsigned char visible);
  ~OV1DList() override;

  void CreateImplementation() override;
  void DeleteAllRows() override;
  void SetRowText(const uint32_t& row, const std::string& text);
  // The empty text for a row without one.
  std::string GetRowText(uint32_t row) const;
  OVListColumnType GetColumnType() const { return columnType_; }

 private:
  OVListColumnType columnType_;
  std::vector<std::pair<uint32_t, std::string>> texts_;
};

}  // namespace Orvane
