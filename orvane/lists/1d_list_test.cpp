// Tests of the one-column lists: the remembered column, forwarding, rebuilds that keep
// collapsed states, selection and display state, and the collapsed-state vectors.
#include "orvane/lists/1d_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Exercises the flat and the tree one-column list against a recording platform, whose list core
// logs calls as strings such as "AppendRow 2 1". The fixtures build a list on that platform, the
// tests change it through the list's own methods, and the expectations compare the log and the
// list's answers. CoreOf reaches the log by a static cast, which holds only while a
// RecordingPlatform made the core. Several tests clear the log first, so that the comparison
// covers one operation alone.
RecordingPlatform::ListCoreImp& CoreOf(OVList& list) {
  return *static_cast<RecordingPlatform::ListCoreImp*>(list.GetCoreImplementation());
}

class OneColumnTest : public testing::Test {
 protected:
  // Declared before the window and the lists, so the platform is there when a list's constructor
  // asks for its implementations and is destroyed after them.
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{0, 0, 100, 120};
};

TEST_F(OneColumnTest, TheFlatListMakesAndForwardsToItsColumn) {
  OV1DList list(bounds, OVList::kOVListColumnFixedNarrow, window, 0, 1);
  ASSERT_EQ(list.GetNumColumns(), 1u);
  EXPECT_EQ(list.GetColumnAtIndex(1), list.GetColumnID());
  EXPECT_EQ(CoreOf(list).CallsStartingWith("AppendColumn"),
            std::vector<std::string>{"AppendColumn " + std::to_string(list.GetColumnID()) + " 20"});
  const uint32_t row = list.AppendRow();
  std::string text;
  EXPECT_TRUE(list.SetRowText(row, "t"));
  EXPECT_TRUE(list.GetRowText(row, text));
  EXPECT_EQ(text, "t");
  EXPECT_FALSE(list.SetRowText(row + 1, "u"));
  EXPECT_FALSE(list.GetRowText(row + 1, text));
  std::vector<OVListCell> cells(2);
  // The first row took id 1, so the two cells get 2 and 3; inserted after row 0 they go to the top
  // and the order becomes 2, 3, 1.
  EXPECT_EQ(list.InsertCells(cells, 0), 2u);
  EXPECT_EQ(list.GetRowAtIndex(1), 2u);
  EXPECT_EQ(list.GetRowAtIndex(3), row);
  list.SetColumnWidth(33);
  EXPECT_EQ(CoreOf(list).calls.back(), "Width " + std::to_string(list.GetColumnID()) + " 33");
}

TEST_F(OneColumnTest, TheFlatRebuildResendsRowsAndTheSelection) {
  OV1DList list(bounds, 1, window, 0, 1);
  const uint32_t first = list.AppendRow();
  const uint32_t second = list.AppendRow();
  list.SetRowText(first, "one");
  list.SetRowText(second, "two");
  // The order is now 2, 1 while the texts stay with their ids, so the expected log shows that a
  // rebuild follows display order and not id order.
  list.SwapRows(first, second);
  list.SetSelectedRow(first);
  CoreOf(list).calls.clear();
  EXPECT_TRUE(list.RebuildList());
  const std::string c = std::to_string(list.GetColumnID());
  // SetSelectedRow 1 has to follow the appends, because the row it names is gone from the core
  // after DeleteAllRows.
  EXPECT_EQ(CoreOf(list).calls, (std::vector<std::string>{
                                    "DeleteAllRows", "AppendRow 2", "SetText " + c + " 2 two",
                                    "AppendRow 1", "SetText " + c + " 1 one", "SetSelectedRow 1"}));
  list.DeleteColumns(1, list.GetColumnID());
  EXPECT_FALSE(list.RebuildList());
}

class TreeRebuildTest : public OneColumnTest {
 protected:
  // Ids run from 1 in order of appending: a 1, a1 2, leaf 3, b 4, b1 5. New rows start collapsed,
  // so only b needs a call to differ from a.
  TreeRebuildTest() {
    a = list.AppendRow();
    a1 = list.AppendRowUnder(a);
    leaf = list.AppendRow();
    b = list.AppendRow();
    b1 = list.AppendRowUnder(b);
    for (uint32_t r : {a, a1, leaf, b, b1}) list.SetRowText(r, "r" + std::to_string(r));
    list.SetRowNodeCollapsedState(b, 0, 0);  // a collapsed, b expanded
  }
  OV1DHierarchicList list{bounds, 1, window, 0, 1};
  uint32_t a = 0, a1 = 0, leaf = 0, b = 0, b1 = 0;
};

TEST_F(TreeRebuildTest, CollapsedStatesRoundTrip) {
  std::vector<unsigned char> states{9};  // appended to
  list.RetrieveCollapsedStates(states);
  // After the leading 9 comes one value per row in display order. Only a gives 1: b is expanded,
  // and a1, leaf and b1 are no nodes, so they count as 0.
  EXPECT_EQ(states, (std::vector<unsigned char>{9, 1, 0, 0, 0, 0}));
  // Expanded first, so that the 1 checked below can come only from the vector.
  list.SetRowNodeCollapsedState(a, 0, 0);
  std::vector<unsigned char> shorter{1};
  list.SetupCollapsedStates(shorter);  // nodes past its end are expanded
  EXPECT_EQ(list.GetRowNodeCollapsedState(a), 1);
  EXPECT_EQ(list.GetRowNodeCollapsedState(b), 0);
}

TEST_F(TreeRebuildTest, RebuildSendsParentsFirstAndChangesNothing) {
  list.SetSelectedRow(b1);
  list.SetListDisplayUpdateState(0);
  recording::MessageLog log;
  log.ListenTo(&list);
  CoreOf(list).calls.clear();
  EXPECT_TRUE(list.RebuildList());
  EXPECT_TRUE(log.ids.empty());  // no collapse message
  EXPECT_EQ(list.GetRowNodeCollapsedState(a), 1);
  EXPECT_EQ(list.GetRowNodeCollapsedState(b), 0);
  EXPECT_EQ(list.GetSelectedRow(), b1);
  EXPECT_EQ(list.GetListDisplayUpdateState(), 0);
  const std::string c = std::to_string(list.GetColumnID());
  EXPECT_EQ(CoreOf(list).CallsStartingWith("AppendRow"),
            (std::vector<std::string>{"AppendRow 1", "AppendRow 2 1", "AppendRow 3", "AppendRow 4",
                                      "AppendRow 5 4"}));
  EXPECT_EQ(CoreOf(list).CallsStartingWith("SetText").front(), "SetText " + c + " 1 r1");
  // The core learns every node's state again.
  EXPECT_EQ(CoreOf(list).CallsStartingWith("Collapsed"),
            (std::vector<std::string>{"Collapsed 1 1", "Collapsed 4 0"}));
  // Run again with updating on, since a rebuild that always left the state at 0 would pass the
  // check above.
  list.SetListDisplayUpdateState(1);
  EXPECT_TRUE(list.RebuildList());
  EXPECT_EQ(list.GetListDisplayUpdateState(), 1);
}

TEST_F(TreeRebuildTest, AParentLoopIsWalkedOnceWithoutRunningAway) {
  // a and a1 become each other's parent; b's subtree stays a tree.
  list.SetRowParent(a, a1);
  // a1 was a leaf; as a parent it has to be a node as well, which SetRowParent does not see to.
  list.SetRowNodeState(a1, 1);
  std::vector<uint32_t> below;
  ASSERT_TRUE(list.CollectAllRowChildren(a, below));
  EXPECT_EQ(below, std::vector<uint32_t>{a1});
  below.clear();
  ASSERT_TRUE(list.CollectAllRowChildren(b, below));
  EXPECT_EQ(below, std::vector<uint32_t>{b1});

  CoreOf(list).calls.clear();
  list.AddChildren(a1);
  EXPECT_EQ(CoreOf(list).CallsStartingWith("AppendRow"),
            std::vector<std::string>{"AppendRow " + std::to_string(a) + " " + std::to_string(a1)});
  // Neither row of the loop is a top-level row, so a rebuild sends the rest only.
  CoreOf(list).calls.clear();
  EXPECT_TRUE(list.RebuildList());
  EXPECT_EQ(CoreOf(list).CallsStartingWith("AppendRow"),
            (std::vector<std::string>{"AppendRow 3", "AppendRow 4", "AppendRow 5 4"}));
}

TEST_F(TreeRebuildTest, OnlyItsOwnColumnIsFoundAndRowCellsForward) {
  EXPECT_NE(list.FindColumn(list.GetColumnID()), nullptr);
  EXPECT_EQ(list.FindColumn(list.GetColumnID() + 1), nullptr);
  EXPECT_EQ(list.FindColumn(0), nullptr);
  OVListCell cell;
  EXPECT_TRUE(list.CopyRowCell(a1, cell));
  EXPECT_EQ(cell.GetParent(), a);
  cell.SetText("changed");
  EXPECT_TRUE(list.ReplaceRowCell(a1, cell));
  std::string text;
  list.GetRowText(a1, text);
  EXPECT_EQ(text, "changed");
  EXPECT_TRUE(list.SetRowCellRef(a1, 5));
  uint32_t ref = 0;
  EXPECT_TRUE(list.GetRowCellRef(a1, ref));
  EXPECT_EQ(ref, 5u);
}

}  // namespace
}  // namespace Orvane
