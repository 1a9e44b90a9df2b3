// Tests of the multi-filter search pane: rows added at the bottom, removed by id with their
// filters, the sole row's "-" disabled, and Any/All over the rows' filters.
#include "lvlib/library/multi_filter_search_pane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "orvane/check_box.h"
#include "orvane/edit_text.h"
#include "orvane/panel_button.h"
#include "orvane/popup_list.h"
#include "orvane/rect.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/window.h"

namespace {

class MultiFilterSearchPane : public ::testing::Test {
 protected:
  MultiFilterSearchPane() {
    Orvane::OVRect bounds;
    Orvane::OVRectSetWidthHeight(bounds, 0, 0, 300, 200);
    pane = new apMultiFilterSearchPane(bounds, window);  // the window's
    log.ListenTo(pane);
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (apMFSearchElementPane* row : pane->GetRows()) ids.push_back(row->GetID());
    return ids;
  }
  int Count(uint32_t id) const {
    return static_cast<int>(std::count(log.ids.begin(), log.ids.end(), id));
  }
  // Types into the row's field as a user would.
  void Type(size_t row, const char* text) {
    pane->GetRows()[row]->GetControlSet()->GetSearchField()->SetText(text, 1);
  }

  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, 3};
  apMultiFilterSearchPane* pane = nullptr;
  Orvane::recording::MessageLog log;
};

TEST_F(MultiFilterSearchPane, ASoleRowCannotBeRemovedAndLetsEveryTextPass) {
  EXPECT_FALSE(pane->HasFilters());
  pane->AddFilterElement();
  ASSERT_EQ(pane->GetRows().size(), 1u);
  EXPECT_FALSE(pane->GetRows()[0]->GetRemoveButton()->AreYouEnabled());
  EXPECT_TRUE(pane->HasFilters());
  EXPECT_TRUE(pane->Matches("anything"));
  // With the default metrics a row is 28 high.
  EXPECT_EQ(pane->GetRows()[0]->GetHeight(), 28);
  pane->GetRows()[0]->SendRemoveRequest();
  EXPECT_EQ(pane->GetRows().size(), 1u);
  EXPECT_EQ(Count(kLibrarySearchChangedMessage), 0);
}

TEST_F(MultiFilterSearchPane, RowsGoToTheBottomAndLeaveByIdWithTheirFilters) {
  for (int i = 0; i < 3; ++i) pane->AddFilterElement();
  const std::vector<int> ids = Ids();
  EXPECT_TRUE(pane->GetRows()[0]->GetRemoveButton()->AreYouEnabled());
  pane->GetRows()[0]->SendAddRequest();  // "+" on the first row
  ASSERT_EQ(pane->GetRows().size(), 4u);
  const std::vector<int> four = Ids();
  EXPECT_EQ(std::vector<int>(four.begin(), four.begin() + 3), ids);
  EXPECT_GT(four[3], ids[2]);
  EXPECT_EQ(Count(kLibrarySearchChangedMessage), 0);

  pane->GetRows()[1]->SendRemoveRequest();
  EXPECT_EQ(Ids(), (std::vector<int>{ids[0], ids[2], Ids()[2]}));
  EXPECT_EQ(pane->GetRows()[1]->GetBounds().top, pane->GetRows()[0]->GetHeight());
  EXPECT_EQ(Count(kLibrarySearchChangedMessage), 1);
  EXPECT_EQ(pane->GetSearch()->GetFilterCount(), 3);
  EXPECT_EQ(pane->FindFilterElement(ids[1]), 0u);
  EXPECT_EQ(pane->FindFilterElement(0), 0u);
  EXPECT_EQ(pane->GetFilterElementID(2), ids[2]);
  EXPECT_EQ(pane->GetFilterElementID(9), 0);

  while (pane->GetRows().size() > 1) pane->GetRows().back()->SendRemoveRequest();
  EXPECT_FALSE(pane->GetRows()[0]->GetRemoveButton()->AreYouEnabled());
  // Ids are never reused; a new row's filter carries the new id.
  pane->AddFilterElement();
  EXPECT_GT(Ids().back(), ids[2]);
}

TEST_F(MultiFilterSearchPane, AnyLetsAnEmptyRowPassEverythingAllNeedsEveryRow) {
  pane->AddFilterElement();
  pane->AddFilterElement();
  Type(0, "a");
  EXPECT_EQ(Count(kLibrarySearchChangedMessage), 0);
  // "All" by default, case ignored.
  EXPECT_TRUE(pane->Matches("CAT"));
  EXPECT_FALSE(pane->Matches("dog"));
  pane->GetMatchModePopup()->SetValue(1, 1);  // "Any"
  EXPECT_TRUE(pane->Matches("dog"));
  pane->GetMatchModePopup()->SetValue(2, 1);
  pane->GetMatchCaseBox()->SetValue(1, 1);  // match case
  EXPECT_FALSE(pane->Matches("CAT"));
  EXPECT_TRUE(pane->Matches("cat"));
  EXPECT_EQ(Count(kLibrarySearchChangedMessage), 0);  // none of this is announced
}

}  // namespace
