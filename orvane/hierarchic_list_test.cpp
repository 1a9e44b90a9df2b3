// Tests of the tree list: rows under parents, collapse notices, revealing and cell colours.
#include "orvane/hierarchic_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/message_ids.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/window.h"

namespace Orvane {
namespace {

// Exercises the tree list on a recording platform, with a listener that keeps message id and row
// id of what it hears. One test follows a three-level chain, top, child and grandchild, through
// collapsing, revealing, cell contents and deletion; its steps build on each other, so their order
// matters.
class Listener : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    if (message.GetData())
      got.emplace_back(message.GetMessageID(), *static_cast<uint32_t*>(message.GetData()));
  }
  std::vector<std::pair<uint32_t, uint32_t>> got;
};

TEST(OVHierarchicList, RowsNestUnderNodesThatStartCollapsedAndRevealExpandsAncestors) {
  // Declared first, so it is destroyed after the list and the window that use it.
  recording::RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVHierarchicList list(OVRect{0, 0, 100, 120}, window, 0, 1);
  EXPECT_EQ(list.AppendRowUnder(0), 0u);  // no column yet
  const uint32_t column = list.AppendColumn(kOVListColumnText, 100);
  list.SetColumnIsResizeable(column, 1);
  EXPECT_TRUE(list.GetColumnIsResizeable(column));
  // A plain AppendRow makes a top-level row; it becomes a node only when the next line puts a
  // child under it.
  const uint32_t top = list.AppendRow();
  const uint32_t child = list.AppendRowUnder(top);
  const uint32_t grandchild = list.AppendRowUnder(child);
  EXPECT_EQ(list.GetNumRows(), 3u);
  EXPECT_EQ(list.GetRowParent(grandchild), child);
  EXPECT_EQ(list.GetRowIndentLevel(grandchild), 2u);
  EXPECT_EQ(list.GetRowNodeState(top), 1);
  EXPECT_EQ(list.GetRowNodeState(grandchild), 0);
  EXPECT_EQ(list.GetRowNodeCollapsedState(child), 1);
  Listener listener;
  listener.ListenTo(&list);
  list.SetRowNodeCollapsedState(top, 1, 1);  // unchanged: no notice
  EXPECT_TRUE(listener.got.empty());
  list.RevealRow(grandchild, 1);
  // The nearest ancestor is opened first, so child comes before top; grandchild itself sends
  // nothing.
  EXPECT_EQ(listener.got,
            (std::vector<std::pair<uint32_t, uint32_t>>{{kOVListRowExpandedMessage, child},
                                                        {kOVListRowExpandedMessage, top}}));
  EXPECT_EQ(list.GetRowNodeCollapsedState(top), 0);
  // The last argument is 0, yet the collapse is still announced, since the state changes from 0 to
  // 1.
  list.SetRowNodeCollapsedState(top, 1, 0);
  EXPECT_EQ(listener.got.back(), (std::pair<uint32_t, uint32_t>{kOVListRowCollapsedMessage, top}));
  list.SetCellText(column, child, "tint");
  list.SetCellTextColour(column, child, OVColour{250, 0, 0, 255});
  EXPECT_EQ(list.GetCellText(column, child), "tint");
  EXPECT_EQ(list.GetCellTextColour(column, child).red, 250);
  // No colour was set for this row, so the opaque default is returned.
  EXPECT_EQ(list.GetCellTextColour(column, top).alpha, 255);
  list.SetSelectedRow(child);
  EXPECT_EQ(list.GetSelectedRow(), child);
  list.DeleteAllRows();
  EXPECT_EQ(list.GetNumRows(), 0u);
  EXPECT_EQ(list.GetCellText(column, child), "");
  // An existing row would read 1 by default, so 0 shows that the row is gone.
  EXPECT_EQ(list.GetRowNodeCollapsedState(child), 0);  // a missing row
}

}  // namespace
}  // namespace Orvane
