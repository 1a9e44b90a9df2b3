// OVHierarchicList: the tree list. Rows have parent rows; a node row can be collapsed, hiding
// its descendants. Cells hold text and a text colour per column.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "orvane/colour.h"
#include "orvane/list.h"
#include "orvane/rect.h"

namespace Orvane {

class OVHierarchicList : public OVList {
 public:
  OVHierarchicList(const OVRect& bounds, OVWindow& window, unsigned char hasColumnHeaders,
                   unsigned char visible);
  ~OVHierarchicList() override;

  void CreateImplementation() override;
  void DeleteAllRows() override;

  // The new column's identifier.
  uint32_t AppendColumn(OVListColumnType type, int32_t width);
  void SetColumnIsResizeable(uint32_t column, unsigned char resizeable);
  bool GetColumnIsResizeable(uint32_t column) const;
  int32_t GetColumnWidth(uint32_t column) const;
  uint32_t GetNumColumns() const { return static_cast<uint32_t>(columns_.size()); }
  unsigned char HasColumnHeaders() const { return hasColumnHeaders_; }

  void SetCellText(const uint32_t& column, const uint32_t& row, const std::string& text);
  std::string GetCellText(const uint32_t& column, const uint32_t& row) const;
  void SetCellTextColour(const uint32_t& column, const uint32_t& row, const OVColour& colour);
  // Black for a cell without a colour of its own.
  OVColour GetCellTextColour(const uint32_t& column, const uint32_t& row) const;

  // A new row under parent (0: top level), which becomes a node; 0 without columns. New rows
  // start collapsed and go to the end of the display order.
  virtual uint32_t AppendRowUnder(uint32_t parent);
  uint32_t GetRowParent(uint32_t row) const;
  uint8_t GetRowNodeState(uint32_t row) const;
  void SetRowNodeState(uint32_t row, unsigned char node);
  uint8_t GetRowNodeCollapsedState(uint32_t row) const;
  // Sends kOVListRowCollapsedMessage or kOVListRowExpandedMessage (data: the row id) when the
  // state changes; the last argument has no effect.
  void SetRowNodeCollapsedState(uint32_t row, unsigned char collapsed, unsigned char notify);
  // Expands every ancestor of the row, then scrolls it into view.
  virtual void RevealRow(uint32_t row, const unsigned char& position);
  uint32_t GetRowIndentLevel(const uint32_t& row) const;

 private:
  struct Tree {
    uint32_t parent = 0;
    uint8_t node = 0;
    uint8_t collapsed = 1;
  };
  struct Column {
    uint32_t id;
    OVListColumnType type;
    int32_t width;
    bool resizeable;
  };
  const Tree* FindTree(uint32_t row) const;

  unsigned char hasColumnHeaders_;
  std::vector<Column> columns_;
  uint32_t nextColumn_ = 1;
  std::map<uint32_t, Tree> tree_;
  std::map<std::pair<uint32_t, uint32_t>, std::string> texts_;     // (column, row)
  std::map<std::pair<uint32_t, uint32_t>, OVColour> textColours_;  // (column, row)
};

// A tree list of one column, made by its constructor.
class OV1DHierarchicList : public OVHierarchicList {
 public:
  OV1DHierarchicList(const OVRect& bounds, OVListColumnType type, OVWindow& window,
                     unsigned char hasColumnHeaders, unsigned char visible);
  ~OV1DHierarchicList() override;

  uint32_t GetColumnID() const { return columnId_; }

 private:
  uint32_t columnId_;
};

}  // namespace Orvane
