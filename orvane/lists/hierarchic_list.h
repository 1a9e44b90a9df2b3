// OVHierarchicList: the tree list. Every cell of a row holds the row's parent, node flag and
// collapsed flag, the same in every column; tree queries read the first column. A collapsed
// node hides its descendants from the potentially visible rows; rows never leave the display
// order by collapsing.
#pragma once

#include <cstdint>
#include <vector>

#include "orvane/graphics/rect.h"
#include "orvane/lists/list.h"

namespace Orvane {

class OVHierarchicList : public OVList {
 public:
  OVHierarchicList(const OVRect& bounds, OVWindow& window, unsigned char hasColumnHeaders,
                   unsigned char visible);
  ~OVHierarchicList() override;

  void CreateImplementation() override;
  uint32_t GetVisibleRowAbove(uint32_t row) override;
  uint32_t GetVisibleRowBelow(uint32_t row) override;
  // Each top-level row, followed by its revealed descendants while it is an expanded node.
  const std::vector<uint32_t>& GetPotentiallyVisibleRows() override;
  // The next row of the same parent in display order, passing over other subtrees.
  uint32_t GetNextSiblingRow(uint32_t row, unsigned char forward) override;
  // Expands every ancestor from the parent upward, then scrolls to the row.
  void RevealRow(uint32_t row, const unsigned char& flag) override;
  // A node goes with its whole subtree; the answer is the platform's for the last row.
  bool DeleteRows(uint32_t count, const uint32_t& row) override;
  void RecalculateColumnWidthsNow() override;

  // A new row at the end of the display order under parent, which becomes a node; 0 without
  // columns.
  virtual uint32_t AppendRowUnder(uint32_t parent);
  virtual uint32_t GetFirstChildRow(uint32_t row);
  // Appended to out; false without columns.
  virtual bool CollectAllRowChildren(uint32_t row, std::vector<uint32_t>& out);
  virtual bool CollectAllRevealedRowChildren(uint32_t row, std::vector<uint32_t>& out);

  uint32_t GetRowParent(uint32_t row);
  void SetRowParent(uint32_t row, const uint32_t& parent);
  unsigned char GetRowNodeState(uint32_t row);
  void SetRowNodeState(uint32_t row, unsigned char node);
  unsigned char GetRowNodeCollapsedState(uint32_t row);
  // Sends kOVListRowCollapsedMessage or kOVListRowExpandedMessage (data: the row id) only
  // when the first column's flag changes; the last argument has no effect.
  void SetRowNodeCollapsedState(uint32_t row, unsigned char collapsed, unsigned char flag);
  // True as soon as one ancestor is collapsed.
  bool AreAllMyAncestorsCollapsed(uint32_t row);
  bool IsRowADescendant(const uint32_t& ancestor, const uint32_t& row);
  uint32_t GetRowIndentLevel(const uint32_t& row);
  uint32_t GetNumSiblings(const uint32_t& column, const uint32_t& row);
  void GetSiblings(const uint32_t& column, const uint32_t& row, std::vector<uint32_t>& out);
};

}  // namespace Orvane
