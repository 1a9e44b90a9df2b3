// Tests of the multi-filter search pane and its rows through their controls on the recording
// platform, with the framework's default metrics.
#include "lvlib/library/multi_filter_search_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/scroller.h"
#include "orvane/controls/static_text.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace {

using Orvane::recording::RecordingPlatform;

// Counts one message id from the senders it listens to.
class Counter : public Orvane::OVMessenger {
 public:
  explicit Counter(uint32_t id) : id_(id) {}
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == id_) ++count;
  }
  int count = 0;

 private:
  uint32_t id_;
};

Orvane::OVRect RectAt(int x, int y, int w, int h) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, x, y, w, h);
  return rect;
}

struct Box {
  int left, top, width, height;
  bool operator==(const Box& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}
Box BoxOf(Orvane::OVControl* control) {
  const Orvane::OVRect r = control->GetBounds();
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

class MultiFilterSearchPane : public ::testing::Test {
 protected:
  void SetUp() override { changes.ListenTo(&pane); }

  apMFSearchElementPane& Row(size_t index) { return *pane.GetRows().at(index); }
  apMFSearchElementGUIBasic& Controls(size_t index) {
    return static_cast<apMFSearchElementGUIBasic&>(*Row(index).GetControlSet());
  }
  void Type(size_t row, const char* text) { Controls(row).GetSearchField()->SetText(text, 1); }
  std::vector<int> Ids() {
    std::vector<int> ids;
    for (const auto& row : pane.GetRows()) ids.push_back(row->GetID());
    return ids;
  }
  std::vector<int> Tops() {
    std::vector<int> tops;
    for (const auto& row : pane.GetRows()) tops.push_back(row->GetBounds().top);
    return tops;
  }

  RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, 1};
  apMultiFilterSearchPane pane{RectAt(0, 0, 300, 200), window};
  Counter changes{kLibrarySearchChangedMessage};
};

TEST_F(MultiFilterSearchPane, TheHeaderAndARowFollowTheDefaultMetrics) {
  EXPECT_EQ(BoxOf(pane.GetMatchCaseBox()), (Box{0, 0, 84, 16}));
  EXPECT_EQ(BoxOf(pane.GetMatchLabel()), (Box{100, 0, 40, 16}));
  EXPECT_EQ(BoxOf(pane.GetMatchModePopup()), (Box{144, 0, 58, 16}));
  EXPECT_EQ(BoxOf(pane.GetScroller()), (Box{0, 20, 300, 180}));
  // A new search: case ignored, all rows must match.
  EXPECT_EQ(pane.GetMatchCaseBox()->GetValue(), 0);
  EXPECT_EQ(pane.GetMatchModePopup()->GetValue(), 2);

  pane.AddFilterElement();
  const int w = pane.GetScroller()->GetViewportWidth();
  apMFSearchElementPane& row = Row(0);
  EXPECT_EQ(BoxOf(&row), (Box{0, 0, w, 28}));
  EXPECT_EQ(BoxOf(row.GetRemoveButton()), (Box{w - 24, 8, 12, 12}));
  EXPECT_EQ(BoxOf(row.GetAddButton()), (Box{w - 12, 8, 12, 12}));
  EXPECT_EQ(BoxOf(row.GetInnerPane()), (Box{0, 4, w - 28, 20}));
  // With no best size from the platform the pop-up keeps its 120 pixels.
  EXPECT_EQ(BoxOf(Controls(0).GetMatchTypePopup()), (Box{0, 0, 120, 20}));
  EXPECT_EQ(BoxOf(Controls(0).GetSearchField()), (Box{124, 2, w - 28 - 124, 16}));

  auto* imp = static_cast<RecordingPlatform::ControlImp*>(
      Controls(0).GetMatchTypePopup()->GetImplementation());
  imp->hasBestSize = true;
  imp->bestSize = Orvane::OVPoint(90, 20);
  Controls(0).LayoutControls(w - 28, 20);
  EXPECT_EQ(BoxOf(Controls(0).GetMatchTypePopup()), (Box{0, 0, 90, 20}));
  EXPECT_EQ(BoxOf(Controls(0).GetSearchField()), (Box{94, 2, w - 28 - 94, 16}));
}

TEST_F(MultiFilterSearchPane, ALoneRowCannotBeRemovedAndMatchesEverything) {
  EXPECT_FALSE(pane.HasFilters());
  pane.AddFilterElement();
  EXPECT_TRUE(pane.HasFilters());
  EXPECT_FALSE(Row(0).GetRemoveButton()->AreYouEnabled());
  EXPECT_TRUE(pane.Matches("anything"));
  EXPECT_TRUE(pane.Matches(""));
  Row(0).GetRemoveButton()->Action();
  EXPECT_EQ(pane.GetRows().size(), 1u);
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(pane.GetSearch()->GetFilterCount(), 1);
}

TEST_F(MultiFilterSearchPane, RowsAreAddedAtTheBottomWhicheverPlusWasPressed) {
  pane.AddFilterElement();
  Row(0).GetAddButton()->Action();
  Row(0).GetAddButton()->Action();
  ASSERT_EQ(pane.GetRows().size(), 3u);
  const std::vector<int> ids = Ids();
  Row(0).GetAddButton()->Action();
  ASSERT_EQ(pane.GetRows().size(), 4u);
  const std::vector<int> after = Ids();
  EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 3), ids);
  EXPECT_EQ(Tops(), (std::vector<int>{0, 28, 56, 84}));
  EXPECT_EQ(pane.GetFilterElementsHeight(), 112);
  EXPECT_EQ(pane.GetScroller()->GetContent()->GetHeight(), 112);
  EXPECT_TRUE(Row(0).GetRemoveButton()->AreYouEnabled());
  EXPECT_EQ(changes.count, 0);  // adding a row changes no search result
  // Each row's filter carries the row's id.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Controls(i).GetFilter()->id, Row(i).GetID());
}

TEST_F(MultiFilterSearchPane, RemovingARowRestacksTheOthersAndAnnouncesIt) {
  for (int i = 0; i < 3; ++i) pane.AddFilterElement();
  const std::vector<int> ids = Ids();
  Type(1, "b");
  Type(2, "c");
  EXPECT_FALSE(pane.Matches("c"));  // the second row wants a "b"

  Row(1).GetRemoveButton()->Action();
  EXPECT_EQ(Ids(), (std::vector<int>{ids[0], ids[2]}));
  EXPECT_EQ(Tops(), (std::vector<int>{0, 28}));
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(pane.GetSearch()->GetFilterCount(), 2);
  EXPECT_TRUE(pane.Matches("c"));
  ASSERT_EQ(pane.GetRetiredRows().size(), 1u);
  EXPECT_TRUE(pane.GetRetiredRows()[0]->AreYouHidden());
  EXPECT_EQ(pane.GetRetiredRows()[0]->GetID(), ids[1]);

  Row(0).GetRemoveButton()->Action();
  EXPECT_EQ(Ids(), (std::vector<int>{ids[2]}));
  EXPECT_EQ(Tops(), (std::vector<int>{0}));
  EXPECT_FALSE(Row(0).GetRemoveButton()->AreYouEnabled());
  EXPECT_EQ(changes.count, 2);
  Row(0).GetRemoveButton()->Action();  // the last row stays
  EXPECT_EQ(pane.GetRows().size(), 1u);
  EXPECT_EQ(changes.count, 2);

  // Ids are never reused; the new row's filter takes the new id.
  pane.AddFilterElement();
  EXPECT_GT(Row(1).GetID(), ids[2]);
  EXPECT_EQ(Controls(1).GetFilter()->id, Row(1).GetID());
}

TEST_F(MultiFilterSearchPane, PositionsAndIdsAnswerZeroOutsideTheRows) {
  pane.AddFilterElement();
  pane.AddFilterElement();
  const int second = Row(1).GetID();
  EXPECT_EQ(pane.FindFilterElement(second), 2u);
  EXPECT_EQ(pane.FindFilterElement(0), 0u);
  EXPECT_EQ(pane.FindFilterElement(second + 100), 0u);
  EXPECT_EQ(pane.GetFilterElementID(0), 0);
  EXPECT_EQ(pane.GetFilterElementID(2), second);
  EXPECT_EQ(pane.GetFilterElementID(3), 0);

  // Position 0 does nothing; a position past the end still re-stacks and announces.
  pane.RemoveFilterElement(0);
  EXPECT_EQ(changes.count, 0);
  pane.RemoveFilterElement(3);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(pane.GetRows().size(), 2u);
  // A request for an id no row has reaches position 0.
  int unknown = second + 100;
  Orvane::OVMessage request(kLibraryFilterRemoveRequestedMessage, &unknown);
  pane.HandleRemoveFilterRequest(&Row(0), request);
  Orvane::OVMessage empty(kLibraryFilterRemoveRequestedMessage, nullptr);
  pane.HandleRemoveFilterRequest(&Row(0), empty);
  EXPECT_EQ(pane.GetRows().size(), 2u);
  EXPECT_EQ(changes.count, 1);
}

TEST_F(MultiFilterSearchPane, RowEditsSendOnlyTheElementChangeAndOptionsSendNothing) {
  pane.AddFilterElement();
  Counter edits(kLibrarySearchElementChangedMessage);
  edits.ListenTo(Row(0).GetControlSet().get());

  Type(0, "Ro");
  EXPECT_EQ(edits.count, 1);
  EXPECT_EQ(Controls(0).GetFilter()->GetSearchText(), nxString("Ro"));
  EXPECT_EQ(pane.GetSearch()->GetSearchText(), nxString());  // the row's filter only
  EXPECT_TRUE(pane.Matches("big rock"));

  pane.GetMatchCaseBox()->SetValue(1, 1);
  EXPECT_FALSE(pane.GetSearch()->GetIgnoreCase());
  EXPECT_FALSE(pane.Matches("big rock"));
  pane.GetMatchCaseBox()->SetValue(0, 1);

  struct Case {
    uint32_t item;
    apSearchMatchType type;
  };
  const Case kCases[] = {{1, kSearchMatchDoesNotContain},
                         {2, kSearchMatchStartsWith},
                         {3, kSearchMatchWholeWords},
                         {4, kSearchMatchEndsWith},
                         {0, kSearchMatchContains}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.item);
    Controls(0).GetMatchTypePopup()->SetValueByItemID(c.item, 1);
    EXPECT_EQ(Controls(0).GetFilter()->GetMatchType(), c.type);
  }
  EXPECT_EQ(edits.count, 6);
  EXPECT_EQ(changes.count, 0);
}

TEST_F(MultiFilterSearchPane, AnyAndAllCombineTheRows) {
  pane.AddFilterElement();
  pane.AddFilterElement();
  Type(0, "a");
  // "All": the empty second row changes nothing.
  EXPECT_TRUE(pane.Matches("cAt"));
  EXPECT_FALSE(pane.Matches("dog"));
  pane.GetMatchModePopup()->SetValue(1, 1);  // "Any"
  EXPECT_FALSE(pane.GetSearch()->GetMatchAll());
  EXPECT_TRUE(pane.Matches("dog"));  // the empty row lets every text pass
  Type(1, "o");
  EXPECT_TRUE(pane.Matches("dog"));
  EXPECT_FALSE(pane.Matches("fish"));
  pane.GetMatchModePopup()->SetValue(2, 1);  // "All"
  EXPECT_FALSE(pane.Matches("dog"));
  EXPECT_TRUE(pane.Matches("boat"));
  EXPECT_EQ(changes.count, 0);
}

// The texts a user reads on the header and a row: titles, pop-up items and tooltips.
TEST_F(MultiFilterSearchPane, TheHeaderAndARowShowTheirTexts) {
  pane.AddFilterElement();
  auto imp = [](Orvane::OVControl* control) {
    return static_cast<RecordingPlatform::ControlImp*>(control->GetImplementation());
  };
  auto items = [](Orvane::OVPopupList* popup) {
    std::vector<std::pair<uint32_t, std::string>> texts;
    for (uint32_t i = 1; i <= popup->GetNumberOfItems(); ++i) {
      Orvane::OVPopupListItem item;
      popup->CopyItemAtIndex(i, item);
      std::string text;
      item.GetText(text);
      texts.emplace_back(item.GetID(), text);
    }
    return texts;
  };
  using Items = std::vector<std::pair<uint32_t, std::string>>;
  EXPECT_EQ(items(Controls(0).GetMatchTypePopup()), (Items{{0, "Contains"},
                                                           {1, "Doesn't Contain"},
                                                           {2, "Starts With"},
                                                           {3, "Whole Words"},
                                                           {4, "Ends With"}}));
  const Items modes = items(pane.GetMatchModePopup());
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].second, "Any");
  EXPECT_EQ(modes[1].second, "All");

  struct Case {
    Orvane::OVControl* control;
    const char* title;
    const char* tooltip;
  };
  const Case cases[] = {
      {pane.GetMatchCaseBox(), "Match case", "Choose to match or ignore case for searches"},
      {pane.GetMatchLabel(), "Match:", ""},
      {pane.GetMatchModePopup(), nullptr, "Choose whether to match any or all search terms"},
      {Row(0).GetRemoveButton(), "-", "Remove this filter"},
      {Row(0).GetAddButton(), "+", "Add another filter"},
      {Controls(0).GetMatchTypePopup(), nullptr, "Choose search options"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tooltip);
    if (c.title) {
      EXPECT_EQ(imp(c.control)->text, c.title);
    }
    EXPECT_EQ(imp(c.control)->tooltip, c.tooltip);
  }
}

}  // namespace
