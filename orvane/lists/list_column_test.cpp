// Tests of list cells and columns: ids and copies, cell defaults, colours and data, equality,
// insertion points, moves, deletes, siblings, revealed children and width validity.
#include "orvane/lists/list_column.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvane {
namespace {

std::vector<uint32_t> Order(const OVListColumn& column) {
  std::vector<uint32_t> rows;
  for (const OVListCellID& id : column.GetOrder()) rows.push_back(id.row);
  return rows;
}

// A column with rows 1 to n appended.
OVListColumn WithRows(uint32_t n) {
  OVListColumn column;
  for (uint32_t r = 1; r <= n; ++r) column.AppendRow(r);
  return column;
}

TEST(OVListColumn, IdsAreProcessWideAndCopiesKeepThemWithTheirContent) {
  OVListColumn a;
  OVListColumn b(3);
  EXPECT_EQ(b.GetID(), a.GetID() + 1);
  EXPECT_EQ(a.GetType(), 1u);
  EXPECT_EQ(b.GetType(), 3u);
  a.AppendRow(1);
  a.AppendRow(2);
  a.SetRowText(2, "two");
  a.SetRowParent(2, 1);
  OVListColumn copy(a);
  EXPECT_EQ(copy.GetID(), a.GetID());
  std::string text;
  EXPECT_TRUE(copy.GetRowText(2, text));
  EXPECT_EQ(text, "two");
  std::vector<uint32_t> children;
  copy.GetSiblings(2, children);
  EXPECT_EQ(children, std::vector<uint32_t>{2});
  EXPECT_EQ(copy.GetParentChildMap(), a.GetParentChildMap());
  OVListColumn assigned;
  assigned = a;
  EXPECT_EQ(assigned.GetID(), a.GetID());
  EXPECT_EQ(Order(assigned), (std::vector<uint32_t>{1, 2}));
}

TEST(OVListCell, DefaultsColoursDataAndEquality) {
  OVListCell cell;
  EXPECT_EQ(cell.GetCollapsedState(), 1);
  EXPECT_EQ(cell.GetNodeState(), 0);
  EXPECT_EQ(cell.GetWidth(), 200);
  EXPECT_FALSE(cell.IsWidthValid());
  EXPECT_EQ(cell.GetParent(), 0u);
  EXPECT_FALSE(cell.GetUseBackgroundColour());
  EXPECT_FALSE(cell.GetUseTextColour());
  EXPECT_EQ(cell.GetBackgroundColour().alpha, 255);
  EXPECT_EQ(cell.GetData(), nullptr);
  OVBitmap none;
  EXPECT_FALSE(cell.GetImage(none));

  // Clearing a colour keeps it; only the flag goes, and the column then answers false.
  OVListColumn column = WithRows(1);
  const OVColour red{200, 0, 0, 255};
  EXPECT_TRUE(column.SetRowBackgroundColour(1, red));
  OVColour got;
  EXPECT_TRUE(column.GetRowBackgroundColour(1, got));
  EXPECT_EQ(got.red, 200);
  EXPECT_TRUE(column.ClearRowBackgroundColour(1));
  EXPECT_FALSE(column.GetRowBackgroundColour(1, got));
  OVListCell* stored = nullptr;
  ASSERT_TRUE(column.FindCell(1u, &stored));
  EXPECT_EQ(stored->GetBackgroundColour().red, 200);
  EXPECT_FALSE(column.SetRowTextColour(9, red));  // a missing row

  // Data: null keeps the old bytes; copies own their bytes; size 0 is an empty block.
  const char bytes[] = "abcd";
  EXPECT_TRUE(cell.SetData(4, bytes));
  EXPECT_FALSE(cell.SetData(2, nullptr));
  EXPECT_EQ(cell.GetDataSize(), 4u);
  OVListCell copy(cell);
  static_cast<char*>(copy.GetData())[0] = 'z';
  EXPECT_EQ(static_cast<char*>(cell.GetData())[0], 'a');
  OVListCell empty;
  EXPECT_TRUE(empty.SetData(0, bytes));
  EXPECT_NE(empty.GetData(), nullptr);
  EXPECT_EQ(empty.GetDataSize(), 0u);

  // The same ids make the same cell, whatever it holds.
  OVListCell other;
  cell.SetID(3, 7);
  other.SetID(OVListCellID{3, 7});
  other.SetText("different");
  EXPECT_TRUE(cell == other);
  EXPECT_TRUE(cell.IsThisYouByRow(7));
  other.SetID(4, 7);
  EXPECT_FALSE(cell == other);
}

TEST(OVListColumn, InsertCellsPlacesBlocksAndIdsTheCallersCells) {
  struct Case {
    uint32_t afterRow;
    std::vector<uint32_t> order;
  };
  const Case kCases[] = {
      {0, {10, 11, 1, 2, 3}},   // the top
      {2, {1, 2, 10, 11, 3}},   // after the row
      {99, {1, 2, 3, 10, 11}},  // a row not there: the end
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.afterRow);
    OVListColumn column = WithRows(3);
    std::vector<OVListCell> cells(2);
    cells[1].SetText("second");
    cells[1].SetParent(1);
    ASSERT_TRUE(column.InsertCells(cells, c.afterRow, 10));
    EXPECT_EQ(Order(column), c.order);
    EXPECT_EQ(cells[0].GetID().column, column.GetID());
    EXPECT_EQ(cells[1].GetID().row, 11u);
    std::vector<uint32_t> children;
    column.GetSiblings(11, children);  // its parent's children
    EXPECT_EQ(children, std::vector<uint32_t>{11});
  }
  OVListColumn column = WithRows(1);
  std::vector<OVListCell> none;
  EXPECT_FALSE(column.InsertCells(none, 0, 5));
  std::vector<OVListCell> one(1);
  EXPECT_FALSE(column.InsertCells(one, 0, 0));
}

TEST(OVListColumn, MoveRowGoesAfterTheTargetOrFirstAndOnlyAmongSiblings) {
  struct Case {
    uint32_t row, target;
    bool answer;
    std::vector<uint32_t> order;
  };
  // Rows 1 (a), 2 (b), 3 (t), 4 (c).
  const Case kCases[] = {
      {4, 1, true, {4, 1, 2, 3}},  // onto the first row: first, before it
      {1, 3, true, {2, 3, 1, 4}},  // [a, b, t, c] with a after t
      {3, 3, true, {1, 2, 3, 4}},
      {1, 9, false, {1, 2, 3, 4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.row << " after " << c.target);
    OVListColumn column = WithRows(4);
    EXPECT_EQ(column.MoveRow(c.row, c.target), c.answer);
    EXPECT_EQ(Order(column), c.order);
  }
  OVListColumn column = WithRows(3);
  column.SetRowParent(3, 1);
  EXPECT_FALSE(column.MoveRow(3, 2));  // different parents
  EXPECT_EQ(Order(column), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(OVListColumn, DeletesSwapsAndReplacements) {
  OVListColumn empty;
  EXPECT_FALSE(empty.DeleteRow(5));
  OVListColumn column = WithRows(3);
  EXPECT_TRUE(column.DeleteRow(77));  // never there, but the column has rows
  EXPECT_FALSE(column.DeleteRow(0));
  column.SetRowParent(3, 2);
  column.SetRowNodeState(2, 1);
  EXPECT_TRUE(column.DeleteRow(2));
  EXPECT_EQ(Order(column), (std::vector<uint32_t>{1, 3}));
  uint32_t parent = 0;
  EXPECT_TRUE(column.GetRowParent(3, parent));
  EXPECT_EQ(parent, 2u);  // the orphan still names its parent
  EXPECT_EQ(column.GetParentChildMap().count(2), 0u);

  EXPECT_FALSE(column.SwapRows(1, 0));
  EXPECT_FALSE(column.SwapRows(1, 9));
  EXPECT_TRUE(column.SwapRows(1, 3));
  EXPECT_EQ(Order(column), (std::vector<uint32_t>{3, 1}));

  OVListCell cell;
  cell.SetText("new");
  EXPECT_FALSE(column.ReplaceCell(OVListCellID{column.GetID() + 1, 1}, cell));  // another column
  EXPECT_FALSE(column.ReplaceCell(OVListCellID{column.GetID(), 9}, cell));
  EXPECT_TRUE(column.ReplaceCell(OVListCellID{column.GetID(), 1}, cell));
  EXPECT_EQ(cell.GetID().row, 1u);
  OVListCell copy;
  EXPECT_TRUE(column.CopyCell(OVListCellID{0, 1}, copy));
  std::string text;
  copy.GetText(text);
  EXPECT_EQ(text, "new");

  column.DeleteAllRows();
  EXPECT_EQ(column.GetNumRows(), 0u);
  EXPECT_TRUE(column.GetParentChildMap().empty());
}

TEST(OVListColumn, TreeQueriesSiblingsChildrenAndRevealedChildren) {
  // 1 (node, expanded) > 2 (node, collapsed) > 3;  1 > 4;  5 top level.
  OVListColumn column = WithRows(5);
  column.SetRowParent(2, 1);
  column.SetRowParent(3, 2);
  column.SetRowParent(4, 1);
  column.SetRowNodeState(1, 1);
  column.SetRowNodeState(2, 1);
  column.SetRowNodeCollapsedState(1, 0);
  EXPECT_EQ(column.GetNumSiblings(0), 2u);  // the top level: 1 and 5
  EXPECT_EQ(column.GetNumSiblings(4), 2u);
  EXPECT_EQ(column.GetNumSiblings(99), 0u);
  EXPECT_EQ(column.GetFirstRowChild(1), 2u);
  EXPECT_EQ(column.GetFirstRowChild(3), 0u);  // a leaf
  std::vector<uint32_t> all;
  column.CollectAllRowChildren(1, all);
  EXPECT_EQ(all, (std::vector<uint32_t>{2, 3, 4}));
  std::vector<uint32_t> revealed{9};  // appended to, not emptied
  column.CollectAllRevealedRowChildren(1, revealed);
  EXPECT_EQ(revealed, (std::vector<uint32_t>{9, 2, 4}));  // stops at 2, which is listed
  unsigned char collapsed = 0;
  EXPECT_TRUE(column.SetRowNodeCollapsedState(2, 7));
  column.GetRowNodeCollapsedState(2, collapsed);
  EXPECT_EQ(collapsed, 1);

  // Without a map entry the order is scanned.
  column.RemoveParentFromParentChildMap(1);
  all.clear();
  column.CollectAllRowChildren(1, all);
  EXPECT_EQ(all, (std::vector<uint32_t>{2, 3, 4}));
  EXPECT_FALSE(column.RemoveFromParentChildMap(2, 1));
}

TEST(OVListColumn, WidthValidity) {
  OVListColumn column = WithRows(1);
  EXPECT_TRUE(column.IsRowWidthValid(42));  // a missing row
  EXPECT_FALSE(column.IsRowWidthValid(1));
  EXPECT_TRUE(column.SetRowWidth(1, 55));
  EXPECT_TRUE(column.IsRowWidthValid(1));
  int32_t width = 0;
  EXPECT_TRUE(column.GetRowWidth(1, width));
  EXPECT_EQ(width, 55);
  column.InvalidateRowWidth(1);
  EXPECT_FALSE(column.IsRowWidthValid(1));
}

TEST(OVListColumn, DumpPrintsCellsAndTheMapSize) {
  OVListColumn column = WithRows(1);
  column.SetRowText(1, "x");
  testing::internal::CaptureStdout();
  column.Dump();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string id = std::to_string(column.GetID());
  EXPECT_EQ(out, "\nDumping column...\nNum rows = 1\nCell ID : " + id +
                     ", 1\n***************** Cells *****************\nList Cell " + id +
                     ", 1 : x\n\t\tIs Node : 0\tParent ID : 0\n\t\tIs Collapsed : 1\tValue : "
                     "0\n\t\tCell Ref : 0\n\nParent child map size = 1\n");
  OVListColumn empty;
  testing::internal::CaptureStdout();
  empty.Dump();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("No Cells\n"), std::string::npos);
}

}  // namespace
}  // namespace Orvane
