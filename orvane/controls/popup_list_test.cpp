// Tests of pop-up lists and their items: identifiers, the current item, deletion and texts.
#include "orvane/controls/popup_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

using recording::RecordingPlatform;

// Checks pop-up lists and their items through the public calls, the messages sent to listeners and
// the text log in which the recording platform notes what the core was told. ThreeItems supplies a
// text, a separator and another text, and TextAt reads a position back. Several tests clear the
// platform log after building a list, so that the setup and append entries do not mix with the
// calls under test. Identifiers are compared with each other or with the counter, since the
// counter runs on from test to test.
class OVPopupListTest : public ::testing::Test {
 protected:
  std::vector<OVPopupListItem> ThreeItems() {
    // The vector default-constructs its three elements, so each takes its own identifier.
    std::vector<OVPopupListItem> items(3);
    items[0].SetText("Beauty");
    items[1].MakeSeparator();
    items[2].SetText("Depth");
    return items;
  }
  std::string TextAt(OVPopupList& list, uint32_t index) {
    // The preset text shows up in a comparison if GetItemText fails to clear its output for a bad
    // position.
    std::string text = "unchanged";
    list.GetItemText(index, text);
    return text;
  }
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{0, 0, 20, 120};
};

TEST(OVPopupListItem, IdentifiersGrowPerCreatedItemAndCopiesKeepThem) {
  OVPopupListItem first;
  OVPopupListItem second;
  EXPECT_EQ(second.GetID(), first.GetID() + 1);
  EXPECT_EQ(OVPopupListItem::runningItemID, second.GetID() + 1);
  first.SetText("A");
  first.SetEnabled(false);
  OVBitmap image(2, 2, false);
  first.SetImage(image);
  OVPopupListItem copy(first);
  EXPECT_TRUE(copy.IsThisYouID(first.GetID()));
  EXPECT_FALSE(copy.IsEnabled());
  ASSERT_NE(copy.GetImage(), nullptr);
  EXPECT_NE(copy.GetImage(), first.GetImage());  // a private copy
  // Assignment replaces the identifier that second drew when it was made.
  second = first;
  EXPECT_EQ(second.GetID(), first.GetID());
  second = second;
  EXPECT_EQ(second.GetID(), first.GetID());
}

TEST_F(OVPopupListTest, ThreeItemsMakeTheFirstCurrentWithMaximumThree) {
  std::vector<OVPopupListItem> items = ThreeItems();
  OVPopupList list(bounds, items, window, 0);
  EXPECT_EQ(list.GetKindName(), "popuplist");
  EXPECT_EQ(list.GetNumberOfItems(), 3u);
  EXPECT_EQ(list.GetValue(), 1);
  EXPECT_EQ(list.GetMaxValue(), 3);
  EXPECT_EQ(list.GetValueAsItemID(), items[0].GetID());
  for (uint32_t i = 1; i <= 3; ++i) EXPECT_EQ(list.GetItemID(i), items[i - 1].GetID());
  // The separator is appended with its own empty text; the dashes are produced only when the list
  // is asked for an item's text.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Popup setup", "Popup append Beauty",
                                                    "Popup append ", "Popup append Depth"}));

  MessageLog log;
  // Listening starts after construction, so the message from selecting the first item is not in
  // this log.
  log.ListenTo(&list);
  list.SetValueByItemID(items[2].GetID(), 1);
  EXPECT_EQ(list.GetValue(), 3);
  list.SetValueByItemID(999999, 1);  // no such item
  EXPECT_EQ(list.GetValue(), 3);
  list.Action();
  // One message comes from choosing the third item and one from Action; the unknown identifier
  // adds none.
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kOVValueChangedMessage, kOVValueChangedMessage}));
  EXPECT_EQ(log.data.back(), nullptr);  // the pick carries no data
}

TEST_F(OVPopupListTest, ASeparatorReadsAsDashesAndOutOfRangeAsEmpty) {
  OVPopupList list(bounds, ThreeItems(), window, 0);
  EXPECT_EQ(TextAt(list, 1), "Beauty");
  EXPECT_EQ(TextAt(list, 2), "---");
  EXPECT_EQ(TextAt(list, 0), "");
  EXPECT_EQ(TextAt(list, 4), "");
  EXPECT_EQ(list.GetItemID(0), 0u);
  EXPECT_EQ(list.GetItemID(4), 0u);

  // Drops the setup and append entries so that only the edits below are compared.
  platform.log.clear();
  list.SetItemText(3, "Z depth");
  list.SetItemText(9, "ignored");
  list.DisableItem(1);
  list.EnableItem(1);
  list.DisableItem(0);
  EXPECT_EQ(TextAt(list, 3), "Z depth");
  // Five calls leave three entries: positions 9 and 0 are rejected before the core is told.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Popup text 3 Z depth", "Popup enabled 1 0",
                                                    "Popup enabled 1 1"}));
}

TEST_F(OVPopupListTest, DeletingKeepsTheMaximumAndAlwaysTellsTheCore) {
  std::vector<OVPopupListItem> items = ThreeItems();
  OVPopupList list(bounds, items, window, 0);
  platform.log.clear();
  list.DeleteAnItem(2);
  EXPECT_EQ(list.GetNumberOfItems(), 2u);
  // Deleting position 2 moves the third item down, so its identifier is now found there.
  EXPECT_EQ(list.GetItemID(2), items[2].GetID());
  EXPECT_EQ(TextAt(list, 2), "Depth");
  EXPECT_EQ(list.GetMaxValue(), 3);
  list.DeleteAnItem(7);
  EXPECT_EQ(list.GetNumberOfItems(), 2u);
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Popup delete 2", "Popup delete 7"}));

  OVPopupListItem extra;
  list.InsertAnItem(extra, 1);  // inserting does nothing
  EXPECT_EQ(list.GetNumberOfItems(), 2u);

  list.DeleteAllItems();
  EXPECT_EQ(list.GetNumberOfItems(), 0u);
  EXPECT_EQ(list.GetMaxValue(), 0);
  // With no items left, whatever value the control holds maps to identifier 0.
  EXPECT_EQ(list.GetValueAsItemID(), 0u);
}

TEST_F(OVPopupListTest, ItemsAppendedWithOneIdAreFoundFirstFirst) {
  // An empty list selects nothing, so the value stays 0 until the first append.
  OVPopupList list(bounds, {}, window, 0);
  EXPECT_EQ(list.GetValue(), 0);
  const uint32_t before = OVPopupListItem::runningItemID;
  MessageLog log;
  log.ListenTo(&list);
  list.AppendAnItem("One", 7);
  list.AppendAnItem("Two", 7);
  // The text overload default-constructs an item before overwriting its identifier with 7, so a
  // number is spent each time; storing the copy spends none.
  EXPECT_EQ(OVPopupListItem::runningItemID, before + 2);  // each made item took a number
  EXPECT_EQ(list.GetItemID(1), 7u);
  EXPECT_EQ(list.GetItemID(2), 7u);
  // Both items carry 7, and the search stops at the first.
  EXPECT_EQ(list.GetIndexFromItemID(7), 1u);
  EXPECT_EQ(list.GetIndexFromItemID(8), 0u);
  // Only the first append made an item current, with one value message.
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVValueChangedMessage});
  EXPECT_EQ(list.GetValue(), 1);
  EXPECT_EQ(list.GetMaxValue(), 2);
}

TEST_F(OVPopupListTest, CopyItemAtIndexCopiesInRangeAndAnswersZero) {
  std::vector<OVPopupListItem> items = ThreeItems();
  OVPopupList list(bounds, items, window, 0);
  OVPopupListItem out;
  EXPECT_EQ(list.CopyItemAtIndex(1, out), 0u);
  // The identifier that out drew at creation is overwritten along with its text.
  EXPECT_EQ(out.GetID(), items[0].GetID());
  std::string text;
  out.GetText(text);
  EXPECT_EQ(text, "Beauty");
  OVPopupListItem untouched;
  const uint32_t id = untouched.GetID();
  EXPECT_EQ(list.CopyItemAtIndex(0, untouched), 0u);
  // Position 0 also answers 0, so only the unchanged identifier shows that nothing was copied.
  EXPECT_EQ(untouched.GetID(), id);
}

}  // namespace
}  // namespace Orvane
