// The tree list: parents, node rows and collapsed states kept in every column.
#include "orvane/lists/hierarchic_list.h"

#include <algorithm>

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Adds a tree to the list by writing a row's parent, node flag and collapsed flag to every column
// and reading them back from the first. A change marks the visible-row cache stale and tells the
// core; the next query rebuilds the cache by walking the top level and adding the revealed
// descendants of expanded nodes. Row 0 stands for no row and, as a parent, for the top level. The
// constructor picks the OVList constructor without platform setup and calls SetupPlatform itself,
// because a virtual call from the base constructor would reach OVList::CreateImplementation.
OVHierarchicList::OVHierarchicList(const OVRect& bounds, OVWindow& window,
                                   unsigned char hasColumnHeaders, unsigned char visible)
    : OVList(window, visible) {
  SetupPlatform(bounds, hasColumnHeaders);
  TrackMouseEnterExit(1);
}

OVHierarchicList::~OVHierarchicList() = default;

void OVHierarchicList::CreateImplementation() {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  if (!factory) return;
  SetImplementation(factory->CreateHierarchicListControlImp(this));
  SetCoreImplementation(factory->CreateHierarchicListCoreImp(this));
}

uint32_t OVHierarchicList::GetVisibleRowAbove(uint32_t row) {
  const std::vector<uint32_t>& rows = GetPotentiallyVisibleRows();
  auto found = std::find(rows.begin(), rows.end(), row);
  // The result is 0 for the first visible row as well as for a row hidden by a collapsed ancestor,
  // which is not in the vector.
  return found == rows.end() || found == rows.begin() ? 0 : *(found - 1);
}

uint32_t OVHierarchicList::GetVisibleRowBelow(uint32_t row) {
  const std::vector<uint32_t>& rows = GetPotentiallyVisibleRows();
  auto found = std::find(rows.begin(), rows.end(), row);
  return found == rows.end() || found + 1 == rows.end() ? 0 : *(found + 1);
}

const std::vector<uint32_t>& OVHierarchicList::GetPotentiallyVisibleRows() {
  if (!AreVisibleRowsStale()) return VisibleRows();
  std::vector<uint32_t>& rows = VisibleRows();
  rows.clear();
  if (GetNumRows() > 0) {
    // Starts at the row in first place and steps through the rows that share its parent, so that
    // row has to be a top-level one. With A expanded the order A, A1, A2, B gives all four rows;
    // with A collapsed it gives A and B.
    for (uint32_t b = GetRowAtIndex(1); b != 0; b = GetNextSiblingRow(b, 1)) {
      rows.push_back(b);
      if (GetRowNodeState(b) == 1 && GetRowNodeCollapsedState(b) == 0)
        CollectAllRevealedRowChildren(b, rows);
    }
  }
  MarkVisibleRowsFresh();
  return rows;
}

// Scans the display order from the row's neighbour until a row with an equal parent turns up. In
// A, A1, A2, B the search from A passes A1 and A2, whose parent is A, and stops at B. A direction
// other than 0 or 1 gives 0.
uint32_t OVHierarchicList::GetNextSiblingRow(uint32_t row, unsigned char forward) {
  const uint32_t index = GetIndexOfRow(row);
  const uint32_t parent = GetRowParent(row);
  const uint32_t count = GetNumRows();
  if (forward == 1 && index != count) {
    for (uint32_t i = index + 1; i <= count; ++i) {
      const uint32_t other = GetRowAtIndex(i);
      if (GetRowParent(other) == parent) return other;
    }
  } else if (forward == 0 && index > 1) {
    for (uint32_t i = index - 1; i >= 1; --i) {
      const uint32_t other = GetRowAtIndex(i);
      if (GetRowParent(other) == parent) return other;
    }
  }
  return 0;
}

void OVHierarchicList::RevealRow(uint32_t row, const unsigned char& flag) {
  // A parent chain that loops would never end; no tree is deeper than it has rows.
  uint32_t steps = GetNumRows();
  // An expansion sends a message only if that ancestor was collapsed, and scrolling waits until
  // the walk is over, when the row can be shown.
  for (uint32_t a = GetRowParent(row); a != 0 && steps > 0; a = GetRowParent(a), --steps)
    SetRowNodeCollapsedState(a, 0, 0);
  ScrollToRow(row, flag);
}

bool OVHierarchicList::DeleteRows(uint32_t count, const uint32_t& row) {
  if (count != 1) return false;
  // The subtree is collected before the first deletion, because the parent links it is found by go
  // with the rows.
  std::vector<uint32_t> targets{row};
  if (GetRowNodeState(row) == 1 && !CollectAllRowChildren(row, targets)) return false;
  bool answer = true;
  details::OVListCoreImp* core = GetCoreImplementation();
  for (uint32_t target : targets) {
    for (OVListColumn& column : Columns()) column.DeleteRow(target);
    MarkVisibleRowsStale();
    if (core) {
      answer = core->DeleteRows(1, target);
      core->ListDisplayStateChanged();
    }
  }
  return answer;
}

void OVHierarchicList::RecalculateColumnWidthsNow() {
  if (AreDisplayUpdatesSuspended()) return;
  for (size_t i = 0; i < Columns().size(); ++i) {
    const uint32_t id = Columns()[i].GetID();
    int32_t width = 0;
    const std::vector<OVListCellID> order = Columns()[i].GetOrder();
    for (const OVListCellID& cell : order) width = std::max(width, GetCellWidth(cell));
    SetColumnWidth(id, width);
  }
}

uint32_t OVHierarchicList::AppendRowUnder(uint32_t parent) {
  if (GetNumColumns() == 0) return 0;
  const uint32_t row = TakeRowIDs(1);
  for (OVListColumn& column : Columns()) column.AppendRow(row);
  MarkVisibleRowsStale();
  // The tree links are written before the core hears of the row, so that a core reading the
  // columns during AppendRow finds the parent in place.
  SetRowParent(row, parent);
  SetRowNodeState(parent, 1);
  if (details::OVListCoreImp* core = GetCoreImplementation()) {
    core->AppendRow(row, parent);
    core->ListDisplayStateChanged();
  }
  return row;
}

uint32_t OVHierarchicList::GetFirstChildRow(uint32_t row) {
  return GetNumColumns() == 0 ? 0 : Columns().front().GetFirstRowChild(row);
}

bool OVHierarchicList::CollectAllRowChildren(uint32_t row, std::vector<uint32_t>& out) {
  if (GetNumColumns() == 0) return false;
  Columns().front().CollectAllRowChildren(row, out);
  return true;
}

bool OVHierarchicList::CollectAllRevealedRowChildren(uint32_t row, std::vector<uint32_t>& out) {
  if (GetNumColumns() == 0) return false;
  Columns().front().CollectAllRevealedRowChildren(row, out);
  return true;
}

uint32_t OVHierarchicList::GetRowParent(uint32_t row) {
  uint32_t parent = 0;
  if (GetNumColumns() != 0) Columns().front().GetRowParent(row, parent);
  return parent;
}

void OVHierarchicList::SetRowParent(uint32_t row, const uint32_t& parent) {
  if (GetNumColumns() == 0) return;
  for (OVListColumn& column : Columns()) column.SetRowParent(row, parent);
  MarkVisibleRowsStale();
  if (details::OVListCoreImp* core = GetCoreImplementation()) core->ListDisplayStateChanged();
}

unsigned char OVHierarchicList::GetRowNodeState(uint32_t row) {
  unsigned char node = 0;
  if (GetNumColumns() != 0) Columns().front().GetRowNodeState(row, node);
  return node;
}

void OVHierarchicList::SetRowNodeState(uint32_t row, unsigned char node) {
  if (GetNumColumns() == 0) return;
  for (OVListColumn& column : Columns()) column.SetRowNodeState(row, node);
  MarkVisibleRowsStale();
  if (details::OVListCoreImp* core = GetCoreImplementation()) core->ListDisplayStateChanged();
}

unsigned char OVHierarchicList::GetRowNodeCollapsedState(uint32_t row) {
  unsigned char collapsed = 0;
  if (GetNumColumns() != 0) Columns().front().GetRowNodeCollapsedState(row, collapsed);
  return collapsed;
}

void OVHierarchicList::SetRowNodeCollapsedState(uint32_t row, unsigned char collapsed,
                                                unsigned char) {
  if (GetNumColumns() == 0) return;
  // Read before the columns change, since it decides below whether a message goes out. The core is
  // told in either case.
  const unsigned char old = GetRowNodeCollapsedState(row);
  for (OVListColumn& column : Columns()) column.SetRowNodeCollapsedState(row, collapsed);
  MarkVisibleRowsStale();
  if (details::OVListCoreImp* core = GetCoreImplementation()) {
    core->SetRowNodeCollapsedState(row, collapsed);
    core->ListDisplayStateChanged();
  }
  // Any value but 0 counts as collapsed: 5 gives 1, and a row already at 1 then sends nothing.
  const unsigned char now = collapsed != 0 ? 1 : 0;
  if (now == old) return;
  // The message carries a pointer to this local, so a listener has to copy the id and not keep the
  // pointer.
  uint32_t id = row;
  SendAMessage(now == 1 ? kOVListRowCollapsedMessage : kOVListRowExpandedMessage, &id);
}

bool OVHierarchicList::AreAllMyAncestorsCollapsed(uint32_t row) {
  uint32_t steps = GetNumRows();
  for (uint32_t a = GetRowParent(row); a != 0 && steps > 0; a = GetRowParent(a), --steps)
    if (GetRowNodeCollapsedState(a) != 0) return true;
  return false;
}

bool OVHierarchicList::IsRowADescendant(const uint32_t& ancestor, const uint32_t& row) {
  if (GetRowParent(row) == ancestor) return true;
  std::vector<uint32_t> all;
  CollectAllRowChildren(ancestor, all);
  return std::find(all.begin(), all.end(), row) != all.end();
}

uint32_t OVHierarchicList::GetRowIndentLevel(const uint32_t& row) {
  uint32_t level = 0;
  uint32_t steps = GetNumRows();
  // For a row under A1 under A the walk meets A1 and then A, which gives level 2; a parent loop
  // ends after as many steps as there are rows.
  for (uint32_t a = GetRowParent(row); a != 0 && steps > 0; a = GetRowParent(a), --steps) ++level;
  return level;
}

uint32_t OVHierarchicList::GetNumSiblings(const uint32_t& column, const uint32_t& row) {
  OVListColumn* c = FindColumn(column);
  return c ? c->GetNumSiblings(row) : 0;
}

void OVHierarchicList::GetSiblings(const uint32_t& column, const uint32_t& row,
                                   std::vector<uint32_t>& out) {
  OVListColumn* c = FindColumn(column);
  if (!c) {
    out.clear();
    return;
  }
  c->GetSiblings(row, out);
}

}  // namespace Orvane
