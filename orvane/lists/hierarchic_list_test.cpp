// Tests of the tree list: the A, A1, A2, B tree, collapse messages, revealing, deleting a
// subtree, indent levels and what the core was told.
#include "orvane/lists/hierarchic_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/core/message_ids.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Checks the tree list through its answers, the messages it sends and the calls its core logged.
// TreeTest builds two columns and the rows A, A1, A2 and B, which get ids 1 to 4, so the expected
// strings can be read as a tree: "AppendRow 2 1" is A1 under A. Listener turns a message with data
// into a pair of message id and row by reading the data as a row id, which fits the collapse and
// expand messages checked here. It starts listening only after the tree is built, so its vector
// begins empty.
class Listener : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    if (message.GetData())
      got.emplace_back(message.GetMessageID(), *static_cast<uint32_t*>(message.GetData()));
  }
  std::vector<std::pair<uint32_t, uint32_t>> got;
};

using Messages = std::vector<std::pair<uint32_t, uint32_t>>;

class TreeTest : public testing::Test {
 protected:
  TreeTest() {
    column = list.AppendColumn(1, 100);
    second = list.AppendColumn(2, 100);
    a = list.AppendRow();
    a1 = list.AppendRowUnder(a);
    a2 = list.AppendRowUnder(a);
    b = list.AppendRow();
    listener.ListenTo(&list);
  }
  RecordingPlatform::ListCoreImp& Core() {
    return *static_cast<RecordingPlatform::ListCoreImp*>(list.GetCoreImplementation());
  }

  // Member order matters: the platform has to exist before the list is constructed, and the
  // listener, declared last, goes before the list it listens to.
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVHierarchicList list{OVRect{0, 0, 100, 120}, window, 0, 1};
  uint32_t column = 0, second = 0, a = 0, a1 = 0, a2 = 0, b = 0;
  Listener listener;
};

TEST_F(TreeTest, AppendRowUnderMakesTheParentANodeAndTellsTheCore) {
  EXPECT_EQ(list.GetRowNodeState(a), 1);
  EXPECT_EQ(list.GetRowNodeState(b), 0);  // appended at the top level, no node
  EXPECT_EQ(list.GetRowParent(a1), a);
  EXPECT_EQ(list.GetRowNodeCollapsedState(a1), 1);
  EXPECT_EQ(list.GetIndexOfRow(b), 4u);  // the display order is [A, A1, A2, B]
  EXPECT_EQ(
      Core().CallsStartingWith("AppendRow"),
      (std::vector<std::string>{"AppendRow 1", "AppendRow 2 1", "AppendRow 3 1", "AppendRow 4"}));
  // Every column holds the tree.
  uint32_t parent = 0;
  EXPECT_TRUE(list.FindColumn(second)->GetRowParent(a2, parent));
  EXPECT_EQ(parent, a);
  // Parent 0 is the top level, so the new row has no ancestors to count.
  const uint32_t top = list.AppendRowUnder(0);
  EXPECT_EQ(list.GetRowParent(top), 0u);
  EXPECT_EQ(list.GetRowIndentLevel(top), 0u);
}

TEST_F(TreeTest, VisibleRowsFollowTheCollapsedState) {
  // New rows start collapsed, so A hides A1 and A2 from the start.
  EXPECT_EQ(list.GetPotentiallyVisibleRows(), (std::vector<uint32_t>{a, b}));
  EXPECT_EQ(list.GetVisibleRowBelow(a), b);
  EXPECT_EQ(list.GetVisibleRowAbove(a), 0u);
  EXPECT_EQ(list.GetVisibleRowBelow(a1), 0u);  // hidden
  list.SetRowNodeCollapsedState(a, 0, 0);
  EXPECT_EQ(list.GetPotentiallyVisibleRows(), (std::vector<uint32_t>{a, a1, a2, b}));
  EXPECT_EQ(list.GetVisibleRowBelow(a), a1);
  EXPECT_EQ(list.GetVisibleRowBelow(b), 0u);
  EXPECT_EQ(list.GetNextSiblingRow(a, 1), b);
  EXPECT_EQ(list.GetNextSiblingRow(b, 0), a);
  EXPECT_EQ(list.GetNextSiblingRow(a2, 1), 0u);
  // A direction that is neither 1 nor 0 finds nothing, although A2 follows A1.
  EXPECT_EQ(list.GetNextSiblingRow(a1, 2), 0u);
}

TEST_F(TreeTest, CollapseMessagesOnlyForARealChange) {
  // A is collapsed already: the core logs the call, as its expected list of three shows, but no
  // message goes out.
  list.SetRowNodeCollapsedState(a, 1, 1);
  EXPECT_TRUE(listener.got.empty());
  list.SetRowNodeCollapsedState(a, 0, 1);
  list.SetRowNodeCollapsedState(a, 1, 0);
  EXPECT_EQ(listener.got,
            (Messages{{kOVListRowExpandedMessage, a}, {kOVListRowCollapsedMessage, a}}));
  EXPECT_EQ(Core().CallsStartingWith("Collapsed"),
            (std::vector<std::string>{"Collapsed 1 1", "Collapsed 1 0", "Collapsed 1 1"}));
  unsigned char collapsed = 0;
  list.FindColumn(second)->GetRowNodeCollapsedState(a, collapsed);
  EXPECT_EQ(collapsed, 1);
}

TEST_F(TreeTest, RevealRowExpandsAncestorsParentFirstThenScrolls) {
  const uint32_t deep = list.AppendRowUnder(a1);
  // A1 is still collapsed from its creation and A is brought back to collapsed, so both ancestors
  // of the new row, id 5, have to be expanded; the messages of these two calls are cleared.
  list.SetRowNodeCollapsedState(a, 0, 0);
  list.SetRowNodeCollapsedState(a, 1, 0);
  listener.got.clear();
  list.RevealRow(deep, 1);
  EXPECT_EQ(listener.got,
            (Messages{{kOVListRowExpandedMessage, a1}, {kOVListRowExpandedMessage, a}}));
  EXPECT_EQ(Core().calls.back(), "ScrollToRow 5 1");
  EXPECT_EQ(list.GetRowIndentLevel(deep), 2u);
  EXPECT_EQ(list.GetRowIndentLevel(a1), 1u);
  EXPECT_EQ(list.GetRowIndentLevel(b), 0u);
}

TEST_F(TreeTest, AncestorAndDescendantQueries) {
  const uint32_t deep = list.AppendRowUnder(a1);
  list.SetRowNodeCollapsedState(a1, 0, 0);
  EXPECT_TRUE(list.AreAllMyAncestorsCollapsed(deep));  // A is collapsed though A1 is not
  EXPECT_FALSE(list.AreAllMyAncestorsCollapsed(a));
  list.SetRowNodeCollapsedState(a, 0, 0);
  EXPECT_FALSE(list.AreAllMyAncestorsCollapsed(deep));
  // Row 0 is the parent stored for top-level rows, so they count as its descendants.
  EXPECT_TRUE(list.IsRowADescendant(0, a));
  EXPECT_TRUE(list.IsRowADescendant(0, b));
  EXPECT_TRUE(list.IsRowADescendant(a, deep));
  EXPECT_FALSE(list.IsRowADescendant(b, a1));
  EXPECT_EQ(list.GetFirstChildRow(a), a1);
  // The count includes the row itself: A1 and A2 make 2.
  EXPECT_EQ(list.GetNumSiblings(column, a1), 2u);
  std::vector<uint32_t> siblings;
  list.GetSiblings(9999, a1, siblings);
  EXPECT_TRUE(siblings.empty());
  list.GetSiblings(column, a2, siblings);
  EXPECT_EQ(siblings, (std::vector<uint32_t>{a1, a2}));
}

TEST_F(TreeTest, DeletingANodeDeletesItsSubtreeFromEveryColumn) {
  const uint32_t deep = list.AppendRowUnder(a1);
  Core().calls.clear();
  // A count other than 1 is refused before anything is deleted.
  EXPECT_FALSE(list.DeleteRows(2, a));
  EXPECT_FALSE(list.DeleteRow(a));  // the Linux core's answer for the last row
  EXPECT_EQ(list.GetNumRows(), 1u);
  EXPECT_EQ(list.FindColumn(second)->GetNumRows(), 1u);
  EXPECT_EQ(list.GetRowAtIndex(1), b);
  // The node goes first, then its subtree depth first: A 1, A1 2, the row under A1 5, A2 3.
  EXPECT_EQ(Core().CallsStartingWith("DeleteRows"),
            (std::vector<std::string>{"DeleteRows 1 1", "DeleteRows 1 2",
                                      "DeleteRows 1 " + std::to_string(deep), "DeleteRows 1 3"}));
  EXPECT_EQ(list.GetPotentiallyVisibleRows(), std::vector<uint32_t>{b});
}

TEST_F(TreeTest, WidthsSetOnlyTheColumnWidth) {
  Core().calls.clear();
  list.RecalculateColumnWidthsNow();
  // OVList sets the maximum width too; the tree list sends one width for each of the two columns
  // and no maximum.
  EXPECT_TRUE(Core().CallsStartingWith("MaxWidth").empty());
  EXPECT_EQ(Core().CallsStartingWith("Width").size(), 2u);
}

TEST(OVHierarchicList, WithoutColumnsNothingHappens) {
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVHierarchicList list(OVRect{0, 0, 100, 120}, window, 0, 1);
  EXPECT_EQ(list.AppendRowUnder(0), 0u);
  std::vector<uint32_t> out;
  EXPECT_FALSE(list.CollectAllRowChildren(0, out));
  // A row that is no node is still deleted by the core, whose answer is the result.
  auto& core = *static_cast<RecordingPlatform::ListCoreImp*>(list.GetCoreImplementation());
  EXPECT_FALSE(list.DeleteRow(1));
  core.deleteAnswer = true;
  EXPECT_TRUE(list.DeleteRows(1, 2));
  EXPECT_EQ(core.CallsStartingWith("DeleteRows"),
            (std::vector<std::string>{"DeleteRows 1 1", "DeleteRows 1 2"}));
  // With no column to keep the state the call returns early and the query answers 0.
  list.SetRowNodeCollapsedState(1, 0, 0);
  EXPECT_EQ(list.GetRowNodeCollapsedState(1), 0);
}

TEST_F(TreeTest, TypeAheadSkipsTheChildrenOfCollapsedNodes) {
  platform.testClock = true;
  platform.now = 100000;
  list.SetCellText(column, a, "zulu");
  list.SetCellText(column, a1, "apple");
  list.SetCellText(column, a2, "apricot");
  list.SetCellText(column, b, "banana");
  list.EnableTypeSelection(1);
  EXPECT_EQ(list.SubmitCharForTypeSelection("a"), 0u);  // A is collapsed
  // A pause long enough to start a new search, so "b" is matched alone and not as "ab".
  platform.now += 2000;
  EXPECT_EQ(list.SubmitCharForTypeSelection("b"), b);
  list.SetRowNodeCollapsedState(a, 0, 0);
  platform.now += 2000;
  EXPECT_EQ(list.SubmitCharForTypeSelection("a"), a1);
  EXPECT_EQ(Core().calls.back(), "ScrollToRow 2 1");
  // Typed soon after, the letters add up: "ap" still fits apple, while "apr" leads on to apricot
  // in A2.
  platform.now += 100;
  EXPECT_EQ(list.SubmitCharForTypeSelection("p"), a1);
  platform.now += 100;
  EXPECT_EQ(list.SubmitCharForTypeSelection("r"), a2);
}

}  // namespace
}  // namespace Orvane
