// Tests that every framework message id has its fixed value and name.
#include "orvane/core/message_ids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Orvane {
namespace {

// The id table, written out independently of the header: "id name" per row.
const char* const kExpectedRows[] = {
    "2 kOVActionMessage",
    "3 kOVValueChangedMessage",
    "4 kOVTimerFiredMessage",
    "5 kOVBoundsChangingMessage",
    "6 kOVBoundsChangedMessage",
    "7 kOVSplitterMoveRequestMessage",
    "8 kOVSplitterTrackingStartedMessage",
    "9 kOVSplitterTrackingEndedMessage",
    "10 kOVSplitterRangeQueryMessage",
    "11 kOVSplitterRangeQueryOtherMessage",
    "12 kOVSplitPaneChangedMessage",
    "13 kOVWindowCreatedMessage",
    "14 kOVWindowClosedMessage",
    "15 kOVWindowAboutToMoveMessage",
    "16 kOVWindowMovedMessage",
    "17 kOVProxyIconDraggedMessage",
    "18 kOVListRowsSelectedMessage",
    "20 kOVListItemDoubleClickedMessage",
    "21 kOVListCellEditedMessage",
    "22 kOVListRowExpandedMessage",
    "23 kOVListRowCollapsedMessage",
    "24 kOVListScrolledMessage",
    "25 kOVListCellTooltipMessage",
    "26 kOVOpenGLCanvasDrawMessage",
    "27 kOVOpenGLCanvasInitialisedMessage",
    "28 kOVControlDestroyedMessage",
    "29 kOVControlHiddenMessage",
    "30 kOVControlShownMessage",
    "31 kOVFocusGainedMessage",
    "32 kOVFocusLostMessage",
    "33 kOVMouseTrackingStartedMessage",
    "34 kOVMouseTrackingStoppedMessage",
    "35 kOVTrackedMouseDownMessage",
    "36 kOVTrackedMouseUpMessage",
    "37 kOVTrackedMouseMovedMessage",
    "38 kOVTrackedModifiersChangedMessage",
    "39 kOVMouseEnteredMessage",
    "40 kOVMouseExitedMessage",
    "41 kOVMouseEventMessage",
    "42 kOVDragShouldStartMessage",
    "43 kOVDragEnteredMessage",
    "44 kOVDragWithinMessage",
    "45 kOVDragExitedMessage",
    "46 kOVDragDroppedMessage",
    "47 kOVKeyEventMessage",
    "48 kOVKeyUpMessage",
    "49 kOVPrepareMenuMessage",
    "50 kOVMenuItemSelectedMessage",
    "51 kOVMenuDestroyedMessage",
    "52 kOVListDragAllowStartMessage",
    "53 kOVListDragAcceptMessage",
    "54 kOVListDragReceiveMessage",
    "55 kOVOpenGLContextDestroyingMessage",
    "56 kOVTabTooltipTextMessage",
    "57 kOVTabMenuItemTextMessage",
    "58 kOVUndoAddedMessage",
    "59 kOVUndoStackChangedMessage",
    "60 kOVStepperIncrementMessage",
    "61 kOVStepperDecrementMessage",
    "62 kOVColourPickerChangedMessage",
    "63 kOVDeleteControlLaterMessage",
};

// Compares the header's table with the hand-written rows position by position, so a changed value,
// a renamed id or a reordered row shows up as a mismatch. A new id therefore needs a row in both
// tables, at the same place.
TEST(OVFrameworkMessageIds, TableHoldsEveryIdWithItsName) {
  const size_t count = sizeof(kOVFrameworkMessageNames) / sizeof(kOVFrameworkMessageNames[0]);
  // The loop indexes kExpectedRows by the header's count, so the sizes must agree first; ASSERT
  // leaves the test before a longer header table could read past the end of the expected rows.
  ASSERT_EQ(count, sizeof(kExpectedRows) / sizeof(kExpectedRows[0]));
  for (size_t i = 0; i < count; ++i) {
    const OVFrameworkMessageName& row = kOVFrameworkMessageNames[i];
    SCOPED_TRACE(row.name);
    // The row is rebuilt as text, so id 2 gives "2 kOVActionMessage". The left side is a
    // std::string, which makes this a comparison of contents and not of addresses.
    EXPECT_EQ(std::to_string(row.id) + " " + row.name, kExpectedRows[i]);
  }
}

TEST(OVFrameworkMessageIds, IdsAreUniqueSmallAndSkipTheUnusedOnes) {
  std::set<uint32_t> seen;
  for (const OVFrameworkMessageName& row : kOVFrameworkMessageNames) {
    // insert answers false in second when the id is already in the set, so a duplicate is reported
    // with the name of its later row.
    EXPECT_TRUE(seen.insert(row.id).second) << row.name;
    EXPECT_GE(row.id, 2u);
    // An id above 63 needs this bound raised, along with the count at the end.
    EXPECT_LE(row.id, 63u);
  }
  EXPECT_EQ(seen.count(0), 0u);
  EXPECT_EQ(seen.count(1), 0u);
  EXPECT_EQ(seen.count(19), 0u);
  // From 2 to 63 there are 62 values, and leaving out 19 makes 61. Together with the bounds above,
  // this size means that every other value in the range is in use.
  EXPECT_EQ(seen.size(), 61u);
}

}  // namespace
}  // namespace Orvane
