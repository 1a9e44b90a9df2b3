// OV1DList and OV1DHierarchicList: a flat and a tree list of one column, made with the list and
// remembered, so that their users address rows only. Both rebuild the platform side from the
// portable content; the tree form keeps every node's collapsed state doing so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/lists/hierarchic_list.h"
#include "orvane/lists/list.h"

namespace Orvane {

class OV1DList : public OVList {
 public:
  OV1DList(OVRect& bounds, OVListColumnType type, OVWindow& window, unsigned char hasColumnHeaders,
           unsigned char visible);
  ~OV1DList() override;

  // Re-sends every row's text to the platform and selects the selected row again.
  bool RebuildList() override;

  virtual int32_t GetColumnWidth() { return OVList::GetColumnWidth(column_); }
  virtual void SetColumnWidth(int32_t width) { OVList::SetColumnWidth(column_, width); }
  virtual int32_t GetMinimumColumnWidth() { return OVList::GetMinimumColumnWidth(column_); }
  virtual void SetMinimumColumnWidth(int32_t width) {
    OVList::SetMinimumColumnWidth(column_, width);
  }
  virtual int32_t GetMaximumColumnWidth() { return OVList::GetMaximumColumnWidth(column_); }
  virtual void SetMaximumColumnWidth(int32_t width) {
    OVList::SetMaximumColumnWidth(column_, width);
  }
  virtual uint32_t InsertCells(std::vector<OVListCell>& cells, uint32_t afterRow) {
    return OVList::InsertCells(cells, afterRow, column_);
  }
  virtual bool GetRowText(const uint32_t& row, std::string& text) {
    return GetCellText(column_, row, text);
  }
  virtual bool SetRowText(const uint32_t& row, const std::string& text) {
    return SetCellText(column_, row, text);
  }
  virtual bool GetRowImage(const uint32_t& row, OVBitmap& bitmap) {
    return GetCellImage(column_, row, bitmap);
  }
  virtual bool SetRowImage(const uint32_t& row, const OVBitmap& bitmap) {
    return SetCellImage(column_, row, bitmap);
  }
  virtual uint64_t GetRowDataSize(const uint32_t& row) { return GetCellDataSize(column_, row); }
  virtual void* GetRowData(const uint32_t& row) { return GetCellData(column_, row); }
  virtual bool SetRowData(const uint32_t& row, uint32_t size, const void* data) {
    return SetCellData(column_, row, size, data);
  }
  virtual bool GetRowBackgroundColour(const uint32_t& row, OVColour& colour) {
    return GetCellBackgroundColour(column_, row, colour);
  }
  virtual bool SetRowBackgroundColour(const uint32_t& row, const OVColour& colour) {
    return SetCellBackgroundColour(column_, row, colour);
  }
  virtual bool ClearRowBackgroundColour(const uint32_t& row) {
    return ClearCellBackgroundColour(column_, row);
  }
  virtual bool GetRowTextColour(const uint32_t& row, OVColour& colour) {
    return GetCellTextColour(column_, row, colour);
  }
  virtual bool SetRowTextColour(const uint32_t& row, const OVColour& colour) {
    return SetCellTextColour(column_, row, colour);
  }
  virtual bool ClearRowTextColour(const uint32_t& row) { return ClearCellTextColour(column_, row); }

  void DumpColumns();
  uint32_t GetColumnID() const { return column_; }

  using OVList::GetColumnWidth;
  using OVList::GetMaximumColumnWidth;
  using OVList::GetMinimumColumnWidth;
  using OVList::InsertCells;
  using OVList::SetColumnWidth;
  using OVList::SetMaximumColumnWidth;
  using OVList::SetMinimumColumnWidth;

 private:
  uint32_t column_ = 0;
};

class OV1DHierarchicList : public OVHierarchicList {
 public:
  OV1DHierarchicList(const OVRect& bounds, OVListColumnType type, OVWindow& window,
                     unsigned char hasColumnHeaders, unsigned char visible);
  ~OV1DHierarchicList() override;

  // Re-sends the tree to the platform, parents before children, with display updating off;
  // collapsed states, selection and the display update state are what they were, and no
  // collapse message is sent.
  bool RebuildList() override;
  // Only the first column is found.
  OVListColumn* FindColumn(const uint32_t& column) override;

  virtual int32_t GetColumnWidth() { return OVList::GetColumnWidth(column_); }
  virtual void SetColumnWidth(int32_t width) { OVList::SetColumnWidth(column_, width); }
  virtual int32_t GetMinimumColumnWidth() { return OVList::GetMinimumColumnWidth(column_); }
  virtual void SetMinimumColumnWidth(int32_t width) {
    OVList::SetMinimumColumnWidth(column_, width);
  }
  virtual int32_t GetMaximumColumnWidth() { return OVList::GetMaximumColumnWidth(column_); }
  virtual void SetMaximumColumnWidth(int32_t width) {
    OVList::SetMaximumColumnWidth(column_, width);
  }
  virtual bool GetRowText(const uint32_t& row, std::string& text) {
    return GetCellText(column_, row, text);
  }
  virtual bool SetRowText(const uint32_t& row, const std::string& text) {
    return SetCellText(column_, row, text);
  }
  virtual bool GetRowImage(const uint32_t& row, OVBitmap& bitmap) {
    return GetCellImage(column_, row, bitmap);
  }
  virtual bool SetRowImage(const uint32_t& row, const OVBitmap& bitmap) {
    return SetCellImage(column_, row, bitmap);
  }
  virtual bool GetRowCellRef(const uint32_t& row, uint32_t& ref) {
    return GetCellRef(column_, row, ref);
  }
  virtual bool SetRowCellRef(const uint32_t& row, const uint32_t& ref) {
    return SetCellRef(column_, row, ref);
  }
  virtual uint64_t GetRowDataSize(const uint32_t& row) { return GetCellDataSize(column_, row); }
  virtual void* GetRowData(const uint32_t& row) { return GetCellData(column_, row); }
  virtual bool SetRowData(const uint32_t& row, uint32_t size, const void* data) {
    return SetCellData(column_, row, size, data);
  }
  virtual bool GetRowBackgroundColour(const uint32_t& row, OVColour& colour) {
    return GetCellBackgroundColour(column_, row, colour);
  }
  virtual bool SetRowBackgroundColour(const uint32_t& row, const OVColour& colour) {
    return SetCellBackgroundColour(column_, row, colour);
  }
  virtual bool ClearRowBackgroundColour(const uint32_t& row) {
    return ClearCellBackgroundColour(column_, row);
  }
  virtual bool GetRowTextColour(const uint32_t& row, OVColour& colour) {
    return GetCellTextColour(column_, row, colour);
  }
  virtual bool SetRowTextColour(const uint32_t& row, const OVColour& colour) {
    return SetCellTextColour(column_, row, colour);
  }
  virtual bool ClearRowTextColour(const uint32_t& row) { return ClearCellTextColour(column_, row); }
  virtual bool CopyRowCell(const uint32_t& row, OVListCell& out);
  virtual bool ReplaceRowCell(const uint32_t& row, OVListCell& cell);
  // Hands the platform every row under parent, each before its own children.
  virtual void AddChildren(uint32_t parent);
  virtual void DumpColumns();
  // Appends one byte per row in display order: the collapsed flag of a node, 0 otherwise.
  virtual void RetrieveCollapsedStates(std::vector<unsigned char>& states);
  // Rows past the end of states are expanded.
  virtual void SetupCollapsedStates(std::vector<unsigned char>& states);

  uint32_t GetColumnID() const { return column_; }

  using OVList::GetColumnWidth;
  using OVList::GetMaximumColumnWidth;
  using OVList::GetMinimumColumnWidth;
  using OVList::SetColumnWidth;
  using OVList::SetMaximumColumnWidth;
  using OVList::SetMinimumColumnWidth;

 private:
  uint32_t FirstColumnID();

  uint32_t column_ = 0;
};

}  // namespace Orvane
