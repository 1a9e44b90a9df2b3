// The one-column lists and their rebuilds.
#include "orvane/lists/1d_list.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace Orvane {

// Builds one-column lists and refills the platform core from the rows and cells the list holds. A
// rebuild clears the core, sends the rows again, restores the selection and finally announces the
// changed display. The tree form also saves the collapsed states by row position, sends the
// top-level rows itself and leaves each node's descendants to AddChildren. Without a column a
// rebuild does nothing and returns false; without a core it still walks the rows but sends
// nothing.
OV1DList::OV1DList(OVRect& bounds, OVListColumnType type, OVWindow& window,
                   unsigned char hasColumnHeaders, unsigned char visible)
    : OVList(bounds, window, hasColumnHeaders, visible) {
  // -1: the platform's own width.
  column_ = AppendColumn(type, -1);
}

OV1DList::~OV1DList() = default;

bool OV1DList::RebuildList() {
  if (GetNumColumns() == 0) return false;
  details::OVListCoreImp* core = GetCoreImplementation();
  if (core) core->DeleteAllRows();
  const uint32_t count = GetNumRows();
  const uint32_t selected = GetSelectedRow();
  const uint32_t first = GetColumnAtIndex(1);
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t row = GetRowAtIndex(i);
    // Declared inside the loop so that no row can inherit the text of the one before.
    std::string text;
    GetRowText(row, text);
    if (core) {
      core->AppendRow(row);
      core->SetText(OVListCellID{first, row}, text);
    }
  }
  if (selected != 0) SetSelectedRow(selected);
  if (core) core->ListDisplayStateChanged();
  return true;
}

void OV1DList::DumpColumns() {
  if (GetNumColumns() != 0) DumpColumn(GetColumnAtIndex(1));
}

OV1DHierarchicList::OV1DHierarchicList(const OVRect& bounds, OVListColumnType type,
                                       OVWindow& window, unsigned char hasColumnHeaders,
                                       unsigned char visible)
    : OVHierarchicList(bounds, window, hasColumnHeaders, visible) {
  column_ = AppendColumn(type, -1);
}

OV1DHierarchicList::~OV1DHierarchicList() = default;

uint32_t OV1DHierarchicList::FirstColumnID() { return GetColumnAtIndex(1); }

OVListColumn* OV1DHierarchicList::FindColumn(const uint32_t& column) {
  if (GetNumColumns() == 0 || Columns().front().GetID() != column) return nullptr;
  return &Columns().front();
}

bool OV1DHierarchicList::RebuildList() {
  if (GetNumColumns() == 0) return false;
  const uint32_t count = GetNumRows();
  // Read before the core is cleared, since its rows are about to go.
  const uint32_t selected = GetSelectedRow();
  // The returned state is put back near the end; the early return above comes before this change
  // and so needs no restoring.
  const unsigned char previous = SetListDisplayUpdateState(0);
  // The row accessors address column_, so it is brought up to date with the present first column.
  column_ = FirstColumnID();
  std::vector<unsigned char> states;
  RetrieveCollapsedStates(states);
  details::OVListCoreImp* core = GetCoreImplementation();
  if (core) core->DeleteAllRows();
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t row = GetRowAtIndex(i);
    OVListCell* cell = nullptr;
    // Rows with a parent are skipped here because they arrive through AddChildren, which keeps
    // them from being sent twice.
    if (!GetCell(OVListCellID{column_, row}, &cell) || cell->GetParent() != 0) continue;
    std::string text;
    cell->GetText(text);
    if (core) {
      core->AppendRow(row);
      core->SetText(OVListCellID{column_, row}, text);
    }
    if (cell->GetNodeState() == 1) AddChildren(row);
  }
  // Applied only after the whole tree is sent, so that the nodes and their children are there.
  // Positions must still match those read above, so the row order may not change in between.
  SetupCollapsedStates(states);
  if (selected != 0) SetSelectedRow(selected);
  SetListDisplayUpdateState(previous);
  if (core) core->ListDisplayStateChanged();
  return true;
}

// Walks depth first with a stack of levels, each scanning all rows from index 1 for its own
// children. With rows 1, 2, 3, 4, where 2 and 3 are under 1 and 4 is under node 2, AddChildren(1)
// sends 2, 4, 3.
void OV1DHierarchicList::AddChildren(uint32_t parent) {
  details::OVListCoreImp* core = GetCoreImplementation();
  const uint32_t column = FirstColumnID();
  const uint32_t count = GetNumRows();
  // Parents before their children, each subtree in display order, as a recursion would give;
  // iterated, and each row handed over once, so a parent chain that loops cannot run away.
  struct Level {
    uint32_t parent;
    uint32_t next;  // the next row index to look at
  };
  // The starting row counts as added, so a chain leading back to it does not send it again.
  std::unordered_set<uint32_t> added{parent};
  std::vector<Level> levels{{parent, 1}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next > count) {
      levels.pop_back();
      if (core) core->ListDisplayStateChanged();
      continue;
    }
    // The index advances before any skip or descent, so a level resumes just after the child it
    // went into.
    const uint32_t row = GetRowAtIndex(level.next++);
    OVListCell* cell = nullptr;
    if (!GetCell(OVListCellID{column, row}, &cell) || cell->GetParent() != level.parent) continue;
    if (!added.insert(row).second) continue;
    std::string text;
    cell->GetText(text);
    if (core) {
      core->AppendRow(row, level.parent);
      core->SetText(OVListCellID{column, row}, text);
    }
    // This must stay the last use of the loop body: push_back may reallocate the vector and leave
    // the level reference dangling.
    if (cell->GetNodeState() == 1) levels.push_back({row, 1});
  }
}

bool OV1DHierarchicList::CopyRowCell(const uint32_t& row, OVListCell& out) {
  if (GetNumColumns() == 0) return false;
  return CopyCell(OVListCellID{FirstColumnID(), row}, out);
}

// Addresses the column that is first at the time of the call, not the remembered column_.
bool OV1DHierarchicList::ReplaceRowCell(const uint32_t& row, OVListCell& cell) {
  if (GetNumColumns() == 0) return false;
  return ReplaceCell(OVListCellID{FirstColumnID(), row}, cell);
}

void OV1DHierarchicList::DumpColumns() {
  if (GetNumColumns() != 0) DumpColumn(FirstColumnID());
}

void OV1DHierarchicList::RetrieveCollapsedStates(std::vector<unsigned char>& states) {
  const uint32_t count = GetNumRows();
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t row = GetRowAtIndex(i);
    // Rows that are not nodes still add a 0, so states[i - 1] belongs to row index i. The vector
    // is appended to, so it must arrive empty for this to hold.
    states.push_back(GetRowNodeState(row) == 1 ? GetRowNodeCollapsedState(row) : 0);
  }
}

void OV1DHierarchicList::SetupCollapsedStates(std::vector<unsigned char>& states) {
  const uint32_t count = GetNumRows();
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t row = GetRowAtIndex(i);
    // A short vector is allowed: with two states, the third row reads as 0 instead of past the
    // end.
    const unsigned char state = i - 1 < states.size() ? states[i - 1] : 0;
    if (GetRowNodeState(row) == 1) SetRowNodeCollapsedState(row, state, 1);
  }
}

}  // namespace Orvane
