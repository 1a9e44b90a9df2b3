// Tests of the list control: row ids, both InsertCells forms, swaps, deletes, navigation,
// columns, widths and display updating, and what the platform core was told.
#include "orvane/lists/list.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Runs an OVList against a recording platform and checks two things: what the list answers, and
// which calls reached its platform core. Make builds the list and its columns and leaves their ids
// in ids_; Order and Rows then read back row ids, and Core gives the record of calls. Rows and
// columns are named by ids, while indexes count from 1 and 0 stands for none. Listener tests add
// an Answering messenger that stores what it receives and writes answers into the requests.
// Type-ahead tests derive from the same fixture and move a test clock by hand.
class ListTest : public testing::Test {
 protected:
  // Adds to ids_ without clearing it, so a test that calls this twice must empty ids_ first. The
  // previous list is destroyed here, and references to it or to its core end with it.
  OVList& Make(uint32_t columns) {
    list_ = std::make_unique<OVList>(bounds_, window_, 1, 1);
    for (uint32_t i = 0; i < columns; ++i) ids_.push_back(list_->AppendColumn(1, 100));
    return *list_;
  }
  // The cast holds only for a list that got its core from the recording platform. The recorded
  // calls belong to one core, so ask again after each Make.
  RecordingPlatform::ListCoreImp& Core() {
    return *static_cast<RecordingPlatform::ListCoreImp*>(list_->GetCoreImplementation());
  }
  // Reads one column's own order, which can differ in length from the other columns. The column
  // must exist, as the found pointer is used unchecked.
  std::vector<uint32_t> Order(uint32_t column) {
    std::vector<uint32_t> rows;
    for (const OVListCellID& id : list_->FindColumn(column)->GetOrder()) rows.push_back(id.row);
    return rows;
  }
  // Walks the indexes from 1 to the row count, since index 0 is no row.
  std::vector<uint32_t> Rows() {
    std::vector<uint32_t> rows;
    for (uint32_t i = 1; i <= list_->GetNumRows(); ++i) rows.push_back(list_->GetRowAtIndex(i));
    return rows;
  }

  // Members are built from the top and destroyed from the bottom, so the platform is there before
  // the window and the list and outlives both. Keep it first.
  RecordingPlatform platform_;
  OVWindow window_{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds_{0, 0, 100, 200};
  std::unique_ptr<OVList> list_;
  std::vector<uint32_t> ids_;
};

TEST_F(ListTest, RowIdsStartAtOneAndAreNeverReused) {
  OVList& list = Make(0);
  EXPECT_EQ(list.GetNumRows(), 0u);
  EXPECT_EQ(list.GetNumColumns(), 0u);
  EXPECT_EQ(list.GetRowAtIndex(1), 0u);
  EXPECT_EQ(list.AppendRow(), 0u);  // no columns, no rows
  const uint32_t column = list.AppendColumn(1, 50);
  // The refused append above used up no id, so the first real row still gets 1.
  EXPECT_EQ(list.AppendRow(), 1u);
  EXPECT_EQ(list.AppendRow(), 2u);
  EXPECT_EQ(list.AppendRow(), 3u);
  list.DeleteAllRows();
  EXPECT_EQ(list.GetNumRows(), 0u);
  // Deleting all rows does not reset the counter: ids 1 to 3 are gone and the next is 4.
  EXPECT_EQ(list.AppendRow(), 4u);
  EXPECT_EQ(Core().CallsStartingWith("AppendRow"),
            (std::vector<std::string>{"AppendRow 1", "AppendRow 2", "AppendRow 3", "AppendRow 4"}));
  EXPECT_EQ(Core().clears, 1);
  EXPECT_EQ(Core().CallsStartingWith("AppendColumn"),
            std::vector<std::string>{"AppendColumn " + std::to_string(column) + " 50"});
  EXPECT_EQ(list.GetKindName(), "list");
  EXPECT_TRUE(list.GetHasColumnHeaders());
  EXPECT_FALSE(list.IsTypeSelectionEnabled());
}

TEST_F(ListTest, InsertCellsIntoOneColumnGivesTheOthersDefaultCells) {
  struct Case {
    uint32_t afterRow;
    std::vector<uint32_t> order;
  };
  // Rows 1 and 2 exist, so the two new ones are 3 and 4. They go after the named row, to the front
  // for 0, and to the end for a row that is not there, such as 77.
  const Case kCases[] = {{1, {1, 3, 4, 2}}, {0, {3, 4, 1, 2}}, {77, {1, 2, 3, 4}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.afterRow);
    // Without this, ids_[0] and ids_[1] would still name the columns of the list from the previous
    // round.
    ids_.clear();
    OVList& list = Make(2);
    list.AppendRow();
    list.AppendRow();
    std::vector<OVListCell> cells(2);
    cells[0].SetText("three");
    cells[1].SetImage(OVBitmap());
    // The answer is the id of the first new row; the caller's own cells get their ids written in,
    // as the next checks show.
    EXPECT_EQ(list.InsertCells(cells, c.afterRow, ids_[1]), 3u);
    EXPECT_EQ(cells[1].GetID().row, 4u);
    EXPECT_EQ(cells[1].GetID().column, ids_[1]);
    EXPECT_EQ(Order(ids_[0]), c.order);
    EXPECT_EQ(Order(ids_[1]), c.order);
    std::string text = "untouched";
    EXPECT_TRUE(list.GetCellText(ids_[0], 3, text));
    EXPECT_EQ(text, "");  // a default cell
    EXPECT_TRUE(list.GetCellText(ids_[1], 3, text));
    EXPECT_EQ(text, "three");
    // Of the two cells only the second has an image, so row 4 alone is reported and the default
    // cells in the other column report nothing.
    EXPECT_EQ(Core().CallsStartingWith("Icon"),
              std::vector<std::string>{"Icon " + std::to_string(ids_[1]) + " 4"});
    // One refresh covers the whole insertion, however many rows it brings; the two plain appends
    // before it add none.
    EXPECT_EQ(Core().CallsStartingWith("Refresh").size(), 1u);
    EXPECT_EQ(list.GetNextRowID(), 5u);
  }
  // A missing column inserts nothing and takes no ids; nor do no cells.
  std::vector<OVListCell> cells(2);
  EXPECT_EQ(list_->InsertCells(cells, 0, 9999), 0u);
  std::vector<OVListCell> none;
  EXPECT_EQ(list_->InsertCells(none, 0, ids_[0]), 0u);
  EXPECT_EQ(list_->GetNextRowID(), 5u);
}

TEST_F(ListTest, InsertCellsByColumnReservesTheLongestEntryAndFillsUnnamedColumns) {
  OVList& list = Make(3);
  list.AppendRow();
  std::vector<std::tuple<uint32_t, std::vector<OVListCell>>> entries;
  entries.emplace_back(ids_[0], std::vector<OVListCell>(2));
  entries.emplace_back(9999, std::vector<OVListCell>(5));  // missing: skipped, still counted
  entries.emplace_back(ids_[1], std::vector<OVListCell>(3));
  std::get<1>(entries[2])[2].SetText("c");
  // One row exists, so the next id is 2. The longest entry has five cells and reserves 2 to 6,
  // even though its column is missing, which leaves 7 as the next id.
  EXPECT_EQ(list.InsertCells(entries, 1), 2u);
  EXPECT_EQ(list.GetNextRowID(), 7u);
  EXPECT_EQ(Order(ids_[0]), (std::vector<uint32_t>{1, 2, 3}));  // fewer cells, fewer rows
  EXPECT_EQ(Order(ids_[1]), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Order(ids_[2]), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));  // five defaults
  std::string text;
  // The third cell of an entry gets the first new id plus two: 2 + 2 = 4.
  EXPECT_TRUE(list.GetCellText(ids_[1], 4, text));
  EXPECT_EQ(text, "c");

  // Only missing columns: nothing inserted, the ids stay used.
  std::vector<std::tuple<uint32_t, std::vector<OVListCell>>> missing;
  missing.emplace_back(9999, std::vector<OVListCell>(2));
  EXPECT_EQ(list.InsertCells(missing, 0), 0u);
  // The two cells for the missing column still moved the counter from 7 to 9.
  EXPECT_EQ(list.GetNextRowID(), 9u);
  std::vector<std::tuple<uint32_t, std::vector<OVListCell>>> none;
  EXPECT_EQ(list.InsertCells(none, 0), 0u);
}

TEST_F(ListTest, SwapsMovesAndDeletesAnswerWhatTheCoreAnswers) {
  OVList& list = Make(2);
  for (int i = 0; i < 4; ++i) list.AppendRow();
  struct Case {
    const char* what;
    bool answer;
    std::vector<uint32_t> rows;
  };
  // On Linux the core answers false after the content changed.
  const Case kCases[] = {
      {"swap same", true, {1, 2, 3, 4}},     {"swap", false, {3, 2, 1, 4}},
      {"swap missing", false, {3, 2, 1, 4}}, {"move", true, {2, 1, 3, 4}},
      {"delete two", false, {2, 1, 3, 4}},   {"delete", false, {2, 1, 4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    bool answer = false;
    if (what == "swap same") answer = list.SwapRows(2, 2);
    if (what == "swap") answer = list.SwapRows(1, 3);
    if (what == "swap missing") answer = list.SwapRows(1, 9);
    if (what == "move") answer = list.MoveRow(3, 1);
    if (what == "delete two") answer = list.DeleteRows(2, 3);
    if (what == "delete") answer = list.DeleteRow(3);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(Order(ids_[1]), c.rows);
  }
  // Swapping a row with itself, swapping with a missing row and moving a row all leave the core
  // without a swap call. The refused delete of two rows is likewise not passed on.
  EXPECT_EQ(Core().CallsStartingWith("SwapRows"), std::vector<std::string>{"SwapRows 1 3"});
  EXPECT_EQ(Core().CallsStartingWith("DeleteRows"), std::vector<std::string>{"DeleteRows 1 3"});
  // A core that agrees makes the list agree.
  Core().swapAnswer = true;
  Core().deleteAnswer = true;
  EXPECT_TRUE(list.SwapRows(1, 2));
  EXPECT_TRUE(list.DeleteRow(4));
}

TEST_F(ListTest, Navigation) {
  OVList& list = Make(1);
  for (int i = 0; i < 3; ++i) list.AppendRow();
  struct Case {
    const char* what;
    uint32_t got, expected;
  };
  // The answers are computed while this table is being built, before the loop compares them, so
  // every entry sees the same three rows. For siblings, 1 means forward, 0 means back and another
  // direction finds nothing. A missing row has no row above it, yet its next sibling is the first
  // row.
  const Case kCases[] = {
      {"below 0", list.GetRowBelow(0), 1},
      {"below 2", list.GetRowBelow(2), 3},
      {"below last", list.GetRowBelow(3), 0},
      {"above first", list.GetRowAbove(1), 0},
      {"above 3", list.GetRowAbove(3), 2},
      {"above missing", list.GetRowAbove(9), 0},
      {"next sibling of last", list.GetNextSiblingRow(3, 1), 0},
      {"next sibling of missing", list.GetNextSiblingRow(9, 1), 1},
      {"previous sibling", list.GetNextSiblingRow(2, 0), 1},
      {"previous of first", list.GetNextSiblingRow(1, 0), 0},
      {"other direction", list.GetNextSiblingRow(2, 2), 0},
      {"visible below", list.GetVisibleRowBelow(1), 2},
      {"index of row", list.GetIndexOfRow(3), 3},
      {"index of row 0", list.GetIndexOfRow(0), 0},
      {"row past the end", list.GetRowAtIndex(4), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.expected);
  }
  EXPECT_EQ(list.GetPotentiallyVisibleRows(), (std::vector<uint32_t>{1, 2, 3}));
  list.AppendRow();
  // Row 4 appears at once, so the answer is not one kept from the call before.
  EXPECT_EQ(list.GetPotentiallyVisibleRows(), (std::vector<uint32_t>{1, 2, 3, 4}));
  list.SelectAllRows();
  EXPECT_EQ(Core().selectedRows, (std::vector<uint32_t>{1, 2, 3, 4}));
  list.RevealRow(2, 1);
  EXPECT_EQ(Core().calls.back(), "ScrollToRow 2 1");
}

TEST_F(ListTest, ColumnsTypesHeadersAndDeletion) {
  OVList& list = Make(0);
  const uint32_t a = list.AppendColumn(1, 100);
  // The fixed narrow type overrides the width asked for: 100 goes in and the core is told 20.
  const uint32_t b = list.AppendColumn(OVList::kOVListColumnFixedNarrow, 100);
  const uint32_t c = list.AppendColumn(3, 60);
  EXPECT_EQ(Core().CallsStartingWith("AppendColumn " + std::to_string(b)),
            std::vector<std::string>{"AppendColumn " + std::to_string(b) + " 20"});
  EXPECT_EQ(list.GetColumnType(c), 3u);
  EXPECT_EQ(list.GetIndexOfColumn(c), 3u);
  EXPECT_EQ(list.GetColumnAtIndex(2), b);
  EXPECT_EQ(list.GetColumnAtIndex(4), 0u);
  std::string text = "x";
  // A missing column empties the text, unlike GetCellText, which leaves the caller's string as it
  // was.
  EXPECT_FALSE(list.CopyColumnHeaderText(9999, text));
  EXPECT_EQ(text, "");
  // False here does not mean that the header was refused: the text is stored first-hand in the
  // list and can be read back.
  EXPECT_FALSE(list.SetColumnHeaderText(a, "Message"));  // the Linux core's answer
  EXPECT_TRUE(list.CopyColumnHeaderText(a, text));
  EXPECT_EQ(text, "Message");
  list.SetColumnIsEditable(a, 1);
  EXPECT_TRUE(list.GetColumnIsEditable(a));
  EXPECT_FALSE(list.GetColumnIsEditable(b));

  // The arguments are a count and the first column's id. Columns a and c close up, so c moves from
  // index 3 to 2.
  EXPECT_FALSE(list.DeleteColumns(1, b));
  EXPECT_EQ(list.GetNumColumns(), 2u);
  EXPECT_EQ(list.GetColumnAtIndex(1), a);
  EXPECT_EQ(list.GetColumnAtIndex(2), c);
  EXPECT_EQ(Core().CallsStartingWith("DeleteColumn"),
            std::vector<std::string>{"DeleteColumn " + std::to_string(b)});
  list.DeleteColumns(5, a);  // past the end: only those there go
  EXPECT_EQ(list.GetNumColumns(), 0u);
  list.DeleteColumns(1, 9999);
  // The three calls are for b, a and c; the missing column adds none.
  EXPECT_EQ(Core().CallsStartingWith("DeleteColumn").size(), 3u);
}

TEST_F(ListTest, CellAccessAnswersFalseForMissingColumnsAndRows) {
  OVList& list = Make(1);
  const uint32_t row = list.AppendRow();
  const uint32_t col = ids_[0];
  std::string text = "kept";
  EXPECT_FALSE(list.GetCellText(9999, row, text));
  EXPECT_FALSE(list.GetCellText(col, 42, text));
  // Neither failed read touched the string, so a caller can preset a fallback.
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(list.SetCellText(col, 42, "x"));
  EXPECT_TRUE(list.SetCellText(col, row, "hello"));
  // Only the successful set is recorded; the one for row 42 never got to the core.
  EXPECT_EQ(Core().CallsStartingWith("SetText"),
            std::vector<std::string>{"SetText " + std::to_string(col) + " 1 hello"});
  EXPECT_TRUE(list.SetCellImage(col, row, OVBitmap()));
  EXPECT_TRUE(list.SetCellValue(col, row, -7));
  int32_t value = 0;
  EXPECT_TRUE(list.GetCellValue(col, row, value));
  EXPECT_EQ(value, -7);
  EXPECT_TRUE(list.SetCellRef(col, row, 12));
  uint32_t ref = 0;
  EXPECT_TRUE(list.GetCellRef(col, row, ref));
  EXPECT_EQ(ref, 12u);
  const int32_t data = 99;
  EXPECT_TRUE(list.SetCellData(col, row, sizeof data, &data));
  // A size with no data behind it is refused, and the four bytes set before remain.
  EXPECT_FALSE(list.SetCellData(col, row, 4, nullptr));
  EXPECT_EQ(list.GetCellDataSize(col, row), 4u);
  EXPECT_EQ(*static_cast<int32_t*>(list.GetCellData(col, row)), 99);
  EXPECT_EQ(list.GetCellData(9999, row), nullptr);
  OVColour colour;
  // False means that the cell has no colour of its own. Setting one makes the read succeed and
  // clearing it brings false back.
  EXPECT_FALSE(list.GetCellTextColour(col, row, colour));
  EXPECT_TRUE(list.SetCellTextColour(col, row, OVColour{1, 2, 3, 255}));
  EXPECT_TRUE(list.GetCellTextColour(col, row, colour));
  EXPECT_EQ(colour.blue, 3);
  EXPECT_TRUE(list.ClearCellTextColour(col, row));
  EXPECT_FALSE(list.GetCellTextColour(col, row, colour));
  EXPECT_EQ(list.GetCellPrivateData(col, row), nullptr);  // never on Linux

  // GetCell hands out the list's own cell, so text set through the pointer is what CopyCell then
  // reads. The pointer goes around the list, which is why no core call is checked for it.
  OVListCell* stored = nullptr;
  EXPECT_TRUE(list.GetCell(OVListCellID{col, row}, &stored));
  stored->SetText("in place");
  OVListCell copy;
  EXPECT_TRUE(list.CopyCell(OVListCellID{col, row}, copy));
  copy.GetText(text);
  EXPECT_EQ(text, "in place");
  // The copy is separate from the stored cell, so its new text counts only once ReplaceCell has
  // put it back.
  copy.SetText("replaced");
  EXPECT_TRUE(list.ReplaceCell(OVListCellID{col, row}, copy));
  EXPECT_EQ(Core().calls.back(), "Icon " + std::to_string(col) + " 1");  // the image travels
  list.GetCellText(col, row, text);
  EXPECT_EQ(text, "replaced");
}

TEST_F(ListTest, WidthsComeFromTheCoreAndDisplayUpdatingSuspendsThem) {
  OVList& list = Make(2);
  const uint32_t row = list.AppendRow();
  const OVListCellID cell{ids_[0], row};
  EXPECT_EQ(list.GetCellWidth(cell), -1);  // the Linux core's measure
  // The measured width is kept as valid even though it is -1.
  EXPECT_TRUE(list.FindColumn(ids_[0])->IsRowWidthValid(row));
  EXPECT_EQ(list.GetCellWidth(OVListCellID{9999, row}), 200);
  Core().calls.clear();
  list.RecalculateColumnWidthsNow();
  const std::string a = std::to_string(ids_[0]), b = std::to_string(ids_[1]);
  // Row 1 of column a was measured above, so only column b asks the core for a row width. The
  // measure of -1 does not pull the maximum below 0.
  EXPECT_EQ(Core().calls, (std::vector<std::string>{"MaxWidth " + a + " 0", "Width " + a + " 0",
                                                    "CalculateRowWidth " + b + " 1",
                                                    "MaxWidth " + b + " 0", "Width " + b + " 0"}));
  Core().rowWidth = 80;
  // Without this the kept width of -1 would still count and the new measure of 80 would not be
  // asked for.
  list.InvalidateCellWidth(cell);
  Core().calls.clear();
  list.RecalculateColumnWidthsNow();
  EXPECT_EQ(Core().calls[1], "MaxWidth " + a + " 80");

  // Updating off: text still changes, no widths, no redraw.
  EXPECT_EQ(list.SetListDisplayUpdateState(0), 1);
  EXPECT_TRUE(list.AreDisplayUpdatesSuspended());
  Core().calls.clear();
  const int changes = Core().displayChanges;
  EXPECT_TRUE(list.SetCellText(ids_[0], row, "t"));
  EXPECT_EQ(Core().calls, std::vector<std::string>{"SetText " + a + " 1 t"});
  EXPECT_EQ(Core().displayChanges, changes);
  list.RecalculateColumnWidthsNow();
  // The one call is still the SetText from before: recalculating while suspended tells the core
  // nothing.
  EXPECT_EQ(Core().calls.size(), 1u);
  EXPECT_EQ(list.SetListDisplayUpdateState(1), 0);
  EXPECT_EQ(list.GetListDisplayUpdateState(), 1);
  list.UpdateListDisplayState();
  // The record was cleared while updating was off, so these two are one width for each column,
  // sent after it came back on. The prefix does not match the MaxWidth calls.
  EXPECT_EQ(Core().CallsStartingWith("Width").size(), 2u);
  EXPECT_EQ(Core().displayChanges, changes + 1);
}

TEST_F(ListTest, ListsWithoutPlatformAnswerWithDefaults) {
  OVList bare(window_, 1);
  // This constructor makes no core although the fixture's platform is present. Questions only a
  // core could settle then get false or 0, while rebuilding answers true and the display state
  // still reads 1.
  EXPECT_EQ(bare.GetCoreImplementation(), nullptr);
  const uint32_t column = bare.AppendColumn(1, 10);
  const uint32_t row = bare.AppendRow();
  EXPECT_TRUE(bare.SwapRows(row, row));
  EXPECT_EQ(bare.GetListDisplayUpdateState(), 1);
  EXPECT_EQ(bare.SetListDisplayUpdateState(0), 1);
  EXPECT_FALSE(bare.SetColumnHeaderText(column, "h"));
  EXPECT_EQ(bare.GetColumnWidth(column), 0);
  EXPECT_EQ(bare.GetSelectedRow(), 0u);
  EXPECT_FALSE(bare.AddRows(1, 1));
  EXPECT_FALSE(bare.AddColumns(1, {1}, 1, 1));
  EXPECT_TRUE(bare.RebuildList());
}

// Notifications: the platform's events become messages; requests answer what listeners set.
class Answering : public OVMessenger {
 public:
  // The message id decides what the data pointer really is, so each cast must match the type the
  // list sends under that id. Ids are noted before the switch, so messages without a case are
  // recorded too.
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    switch (message.GetMessageID()) {
      case kOVListRowsSelectedMessage:
        selected = *static_cast<std::vector<uint32_t>*>(message.GetData());
        break;
      case kOVListItemDoubleClickedMessage:
        row = *static_cast<uint32_t*>(message.GetData());
        break;
      case kOVListCellEditedMessage:
        cell = *static_cast<OVListCellID*>(message.GetData());
        break;
      case kOVListScrolledMessage:
        // Keeps the address and not the value, so that the test can see whether the caller's own
        // point was sent. It is good only while that point lives.
        point = static_cast<OVPoint*>(message.GetData());
        break;
      case kOVListCellTooltipMessage: {
        auto* request = static_cast<OVListCellTooltipRequest*>(message.GetData());
        cell = request->cell;
        // Writing into the request is the answer: the list reads the text back after the delivery.
        request->text = "abc";
        break;
      }
      case kOVListDragAllowStartMessage: {
        auto* request = static_cast<OVListDragStartRequest*>(message.GetData());
        row = request->row;
        request->allowed = 1;
        const uint32_t data = 7;
        request->drag.AddData(1234, &data, sizeof data);
        break;
      }
      case kOVListDragAcceptMessage: {
        auto* request = static_cast<OVListDragAcceptRequest*>(message.GetData());
        dragged = request->dragged;
        target = request->target;
        request->accept = 1;
        break;
      }
      case kOVListDragReceiveMessage: {
        auto* info = static_cast<OVListDropInfo*>(message.GetData());
        dragged = info->dragged;
        target = info->target;
        break;
      }
      default:
        break;
    }
  }
  std::vector<uint32_t> ids;
  std::vector<uint32_t> selected;
  // Several messages share these fields: row serves double clicks and drag starts, and dragged and
  // target serve accepting and receiving. Give each call its own numbers, or a stale value could
  // pass for a new one.
  uint32_t row = 0, dragged = 0, target = 0;
  OVListCellID cell;
  OVPoint* point = nullptr;
};

TEST_F(ListTest, WithoutListenersRequestsKeepTheirFirstAnswers) {
  OVList& list = Make(1);
  // With nobody listening the requests come back as they were made: an empty text, and allowed and
  // accept at 0.
  EXPECT_EQ(list.HandleGetTooltipForCell(OVListCellID{ids_[0], 1}), "");
  OVDragObject drag;
  EXPECT_FALSE(list.AllowListDragToStart(1, drag));
  OVDragDropEvent event;
  EXPECT_FALSE(list.AcceptListDrag(1, 2, event));
  list.ReceiveListDrag(1, 2, event);
  list.HandleRowsSelected({1});
}

TEST_F(ListTest, EventsBecomeMessagesAndRequestsCarryTheListenersAnswers) {
  OVList& list = Make(1);
  Answering listener;
  listener.ListenTo(&list);
  list.HandleRowsSelected({3, 1});
  list.HandleItemDoubleClicked(5);
  list.HandleCellEdited(OVListCellID{ids_[0], 6});
  OVPoint point{4, 5};
  list.HandleListScrolled(point);
  // The rows arrive in the order given, 3 before 1, and are not sorted.
  EXPECT_EQ(listener.selected, (std::vector<uint32_t>{3, 1}));
  EXPECT_EQ(listener.row, 5u);
  EXPECT_EQ(listener.cell.row, 6u);
  EXPECT_EQ(listener.point, &point);  // the caller's point itself
  EXPECT_EQ(list.HandleGetTooltipForCell(OVListCellID{ids_[0], 8}), "abc");
  EXPECT_EQ(listener.cell.row, 8u);
  OVDragObject drag;
  EXPECT_TRUE(list.AllowListDragToStart(9, drag));
  EXPECT_EQ(listener.row, 9u);
  EXPECT_TRUE(drag.DoYouHaveThisType(1234));  // the data the listener added
  OVDragDropEvent event;
  // The target row comes first and the dragged row second, for accepting and receiving alike.
  EXPECT_TRUE(list.AcceptListDrag(10, 11, event));
  EXPECT_EQ(listener.dragged, 11u);
  EXPECT_EQ(listener.target, 10u);
  list.ReceiveListDrag(12, 13, event);
  EXPECT_EQ(listener.dragged, 13u);
  EXPECT_EQ(listener.target, 12u);
  // Eight calls gave eight messages, in the order of the calls.
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{18, 20, 21, 24, 25, 52, 53, 54}));
}

TEST_F(ListTest, MouseExitAndDragSwitchReachTheCore) {
  OVList& list = Make(1);
  list.MouseExited();
  list.EnableDragAndDrop(1);
  EXPECT_EQ(Core().CallsStartingWith("MouseExited").size(), 1u);
  EXPECT_EQ(Core().CallsStartingWith("DragAndDrop"), std::vector<std::string>{"DragAndDrop 1"});
  // A hidden list leaves the core alone.
  list.Hide();
  list.MouseExited();
  EXPECT_EQ(Core().CallsStartingWith("MouseExited").size(), 1u);
}

// Type-ahead reads the time from the test clock.
class TypeAheadTest : public ListTest {
 protected:
  // The clock moves only when a test adds to now, so pauses between keys are exact and do not
  // depend on how fast the test runs.
  TypeAheadTest() {
    platform_.testClock = true;
    platform_.now = 500000;
  }
  // Row ids follow the order of the texts, starting at 1. The column has to be made first, since a
  // list without columns takes no rows.
  OVList& Fill(const std::vector<std::string>& texts) {
    OVList& list = Make(1);
    for (const std::string& text : texts) list.SetCellText(ids_[0], list.AppendRow(), text);
    list.EnableTypeSelection(1);
    return list;
  }
  // Moves the clock by 100 for each key, short enough for the keys to add up to one search.
  uint32_t Type(const std::string& c) {
    platform_.now += 100;
    return list_->SubmitCharForTypeSelection(c);
  }
};

TEST_F(TypeAheadTest, MatchesInNaturalOrderNarrowsAndRevealsWithoutSelecting) {
  OVList& list = Fill({"beta", "Alpha", "alpine"});
  // Case does not matter: "a" finds "Alpha" in row 2. The search stays there through "alp", goes
  // to row 3 with "alpi" and finds nothing with "alpix".
  EXPECT_EQ(Type("a"), 2u);  // "alpha" before "alpine", though not first shown
  EXPECT_EQ(Core().calls.back(), "ScrollToRow 2 1");
  EXPECT_EQ(Type("l"), 2u);
  EXPECT_EQ(Type("p"), 2u);
  EXPECT_EQ(Type("i"), 3u);
  EXPECT_EQ(Type("x"), 0u);
  EXPECT_EQ(Core().selected, 0u);
  EXPECT_TRUE(Core().CallsStartingWith("SetSelectedRow").empty());

  // After a pause the search starts over.
  platform_.now += 1001;
  EXPECT_EQ(list.SubmitCharForTypeSelection("b"), 1u);
  // Each reset key clears the search and reveals nothing.
  for (int32_t key : {65540, 65541}) {
    SCOPED_TRACE(key);
    // Ends the search left by the step before; otherwise this "b" would lengthen it and row 1
    // would not be found.
    platform_.now += 1001;
    EXPECT_EQ(list.SubmitCharForTypeSelection("b"), 1u);
    const size_t calls = Core().calls.size();
    EXPECT_EQ(list.SubmitKeyForTypeSelection(OVKeyCode(key)), 0u);
    EXPECT_EQ(Core().calls.size(), calls);
    EXPECT_EQ(list.FindColumn(ids_[0])->GetTypeSelector().GetSearchText(), "");
    // Only 100 has passed, so the reset key and not a pause must have cleared the "b". With it
    // still there, "ba" would match none of the texts and the answer would be 0.
    EXPECT_EQ(Type("a"), 2u);  // a fresh search, not "ba"
  }
}

TEST_F(TypeAheadTest, AChangedTextIsSeenByTheNextKey) {
  OVList& list = Fill({"one", "two"});
  EXPECT_EQ(Type("z"), 0u);
  list.SetCellText(ids_[0], 1, "zebra");
  // Changing a text only marks the column's type-ahead data as out of date; the next key finds the
  // new text.
  EXPECT_FALSE(list.FindColumn(ids_[0])->IsTypeSelectionCurrent());
  // Lets the first "z" lapse, as "zz" would not match "zebra".
  platform_.now += 2000;
  EXPECT_EQ(Type("z"), 1u);
}

TEST_F(TypeAheadTest, OffMeansNothingAndKeyEventsReachIt) {
  OVList& list = Fill({"alpha"});
  list.EnableTypeSelection(0);
  EXPECT_EQ(Type("a"), 0u);
  EXPECT_TRUE(Core().CallsStartingWith("ScrollToRow").empty());
  // While type-ahead is off, a typed key leaves no pairs behind in the column.
  EXPECT_TRUE(list.FindColumn(ids_[0])->GetTypeSelector().GetPairs().empty());
  // A key-down of a key that types nothing on Linux still goes through type-ahead and on to
  // the listeners.
  list.EnableTypeSelection(1);
  recording::MessageLog log;
  log.ListenTo(&list);
  OVKeyEvent event;
  event.kind = 1;
  event.keyCode = 0x10059;  // space
  list.HandleKeyEvent(event);
  // The space became part of the search, and the check after it shows that the same event also
  // reached the listener as one message.
  EXPECT_EQ(list.FindColumn(ids_[0])->GetTypeSelector().GetSearchText(), " ");
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVKeyEventMessage});
}

}  // namespace
}  // namespace Orvane
