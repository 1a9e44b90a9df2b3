// Tests of the library window's search bar: its menu, tag matching and borrowed search texts.
#include "lvlib/library/library_basic_search_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "nxlib/nodes/host_hooks.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"

namespace {

// Drives one search pane through its options menu, its text field and its public fields, then
// checks which tags, texts and items it lets through. The fixture builds the pane on a recording
// platform, so the tests can read back what the menu was told. Choosing an item changes the pane
// at once, while the tests call PrepareMenu before they read ticks or enabling. Beeps are counted
// in a global because the hook is a plain function pointer and cannot carry the fixture with it.
int gBeeps = 0;
void CountBeep() { ++gBeeps; }

class Listener : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // Messages with other ids are ignored, so the count holds search changes alone.
    if (message.GetMessageID() == kLibrarySearchChangedMessage) ++changes;
  }
  int changes = 0;
};

class LibraryBasicSearchPaneTest : public ::testing::Test {
 protected:
  // Static, because the initialiser of pane calls it while the fixture is still being constructed.
  static Orvane::OVRect Bounds() {
    Orvane::OVRect rect;
    Orvane::OVRectSetXYWidthHeight(rect, 0, 0, 180, 20);
    return rect;
  }
  // The listener is connected after Initialise, so nothing sent during that call is counted.
  void SetUp() override {
    pane.Initialise();
    listener.ListenTo(&pane);
    savedBeep_ = nxCallBackBeep;
    nxCallBackBeep = &CountBeep;
    gBeeps = 0;
  }
  // The hook is global to the process, so it is put back for whatever runs after this test.
  void TearDown() override { nxCallBackBeep = savedBeep_; }
  void Choose(uint32_t id) { pane.GetOptionsButton()->SetMenuValueByID(id, 1); }
  void Type(const char* text) { pane.GetSearchField()->SetText(text, 1); }
  bool Ticked(uint32_t id) { return pane.GetOptionsMenu()->IsMenuItemChecked(id, false); }
  // The platform menu keeps the enabling: the last enable or disable it was told for the item.
  bool Enabled(uint32_t id) {
    // The cast is unchecked and relies on the menu's implementation coming from the
    // RecordingPlatform member.
    const auto* imp =
        static_cast<Orvane::recording::MenuImp*>(pane.GetOptionsMenu()->GetImplementation());
    return imp->LastEnabled(pane.GetOptionsMenu()->FindIndexFromID(id));
  }

  // The order of these members matters: the platform is made first and destroyed last, the window
  // exists before the pane that takes it by reference, and the listener goes before the pane it
  // listens to.
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, 1};
  apLibraryBasicSearchPane pane{Bounds(), window};
  Listener listener;
  void (*savedBeep_)() = nullptr;
};

TEST_F(LibraryBasicSearchPaneTest, MenuTicksAndTagItemsFollowTheSearchMode) {
  // Ten choices and three separators.
  EXPECT_EQ(pane.GetOptionsMenu()->CountMenuItems(), 13u);
  pane.GetOptionsButton()->PrepareMenu();
  EXPECT_TRUE(Ticked(kSearchMenuByName));
  EXPECT_FALSE(Ticked(kSearchMenuByTags));
  EXPECT_TRUE(Ticked(kSearchMenuIgnoreCase));
  EXPECT_TRUE(Ticked(kSearchMenuContains));
  EXPECT_FALSE(Enabled(kSearchMenuAnyTag));
  EXPECT_FALSE(Enabled(kSearchMenuAllTags));

  Choose(kSearchMenuByTags);
  EXPECT_EQ(pane.searchBy, 1u);
  pane.GetOptionsButton()->PrepareMenu();
  EXPECT_TRUE(Ticked(kSearchMenuByTags));
  EXPECT_FALSE(Ticked(kSearchMenuByName));
  EXPECT_TRUE(Enabled(kSearchMenuAnyTag));
  EXPECT_TRUE(Enabled(kSearchMenuAllTags));
  // tagMatch has not been touched yet, and its starting value 0 means any tag.
  EXPECT_TRUE(Ticked(kSearchMenuAnyTag));

  Choose(kSearchMenuAllTags);
  EXPECT_EQ(pane.tagMatch, 1u);
  pane.GetOptionsButton()->PrepareMenu();
  EXPECT_TRUE(Ticked(kSearchMenuAllTags));
  EXPECT_FALSE(Ticked(kSearchMenuAnyTag));
  Choose(kSearchMenuWholeWords);  // the base's items still work
  EXPECT_EQ(pane.GetFilter()->GetMatchType(), kSearchMatchWholeWords);
  Choose(kSearchMenuByName);
  EXPECT_EQ(pane.searchBy, 0u);
  // One change for each of the four choices: by tags, all tags, whole words, by name. The
  // PrepareMenu calls add none.
  EXPECT_EQ(listener.changes, 4);
}

// The text is split at the comma into two search tags, and the space before "tree" does not stop
// "trees" from matching. "rocks" contains "rock" but not "tree", so it passes for any tag and
// fails for all tags.
TEST_F(LibraryBasicSearchPaneTest, TagsMatchAnyOrAll) {
  Type("rock, tree");
  EXPECT_TRUE(pane.MatchesTags({"rocks"}));
  EXPECT_FALSE(pane.MatchesTags({"sand"}));
  pane.tagMatch = 1;
  EXPECT_FALSE(pane.MatchesTags({"rocks"}));
  EXPECT_TRUE(pane.MatchesTags({"rocks", "trees"}));
  // A value other than 0 and 1 matches nothing, even tags that satisfy both words.
  pane.tagMatch = 2;
  EXPECT_FALSE(pane.MatchesTags({"rocks", "trees"}));
}

// An empty search text passes everything, including an item without tags.
TEST_F(LibraryBasicSearchPaneTest, EmptyAndCommaOnlySearchTexts) {
  EXPECT_TRUE(pane.MatchesTags({}));
  EXPECT_TRUE(pane.MatchesTags({"rock"}));
  Type(",,");
  EXPECT_TRUE(pane.MatchesTags({"rock"}));  // one empty tag, which matches everything
  EXPECT_FALSE(pane.MatchesTags({}));
  // Without tags there is no pair to fail the negated match, so the result turns to true.
  Choose(kSearchMenuDoesNotContain);
  EXPECT_TRUE(pane.MatchesTags({}));
}

TEST_F(LibraryBasicSearchPaneTest, DoesNotContainOverTags) {
  Choose(kSearchMenuDoesNotContain);
  Type("rock, tree");
  EXPECT_TRUE(pane.MatchesTags({}));
  EXPECT_TRUE(pane.MatchesTags({"sand", "moss"}));
  // One offending tag is enough to reject the item: "rocks" contains "rock", although "sand"
  // contains neither word.
  EXPECT_FALSE(pane.MatchesTags({"sand", "rocks"}));
  pane.tagMatch = 1;
  // Kept as specified: a tag count differing from the search's passes whatever the tags.
  EXPECT_TRUE(pane.MatchesTags({"rock"}));
  EXPECT_TRUE(pane.MatchesTags({"sand", "moss"}));     // no pair fails: 0 != 2
  EXPECT_FALSE(pane.MatchesTags({"rocks", "trees"}));  // two pairs fail: 2 == 2
}

// "moss" does not match, so the search goes on to "peas", which calls the beep hook once and still
// counts as no match.
TEST_F(LibraryBasicSearchPaneTest, PeasBeepsWhenVisited) {
  Type("rock");
  EXPECT_FALSE(pane.MatchesTags({"moss", "peas"}));
  EXPECT_EQ(gBeeps, 1);
}

TEST_F(LibraryBasicSearchPaneTest, BorrowedSearchTextIsGivenBack) {
  Type("stone");
  // Case is ignored by default, so "ROCK" is found in "big rock". The borrowed text holds for this
  // one call, and both the search and the filter must show "stone" again afterwards.
  EXPECT_TRUE(pane.MatchesWithSearchText("big rock", "ROCK"));
  EXPECT_EQ(pane.GetSearch()->GetSearchText(), "stone");
  EXPECT_EQ(pane.GetFilter()->GetSearchText(), "stone");
  EXPECT_FALSE(pane.MatchesWithSearchText("big rock", "sand"));
}

// The call takes no item, so the outcome depends on the search text alone: once it is not empty,
// name mode, tag mode and the out-of-range mode 5 all answer false.
TEST_F(LibraryBasicSearchPaneTest, LibraryItemsPassOnlyAnEmptySearchHere) {
  EXPECT_TRUE(pane.MatchesLibraryItem());
  Type("rock");
  EXPECT_FALSE(pane.MatchesLibraryItem());
  pane.searchBy = 1;
  EXPECT_FALSE(pane.MatchesLibraryItem());
  pane.searchBy = 5;
  EXPECT_FALSE(pane.MatchesLibraryItem());
}

// The library's options menu in order: id and text, 0 with an empty text for a separator.
TEST_F(LibraryBasicSearchPaneTest, TheOptionsMenuListsItsEntriesInOrder) {
  const std::vector<std::pair<uint32_t, std::string>> expected = {{2006, "Search by Name"},
                                                                  {2007, "Search by Tags"},
                                                                  {0, ""},
                                                                  {2000, "Ignore Case"},
                                                                  {0, ""},
                                                                  {2001, "Contains"},
                                                                  {2002, "Does Not Contain"},
                                                                  {2003, "Starts With"},
                                                                  {2004, "Whole Words"},
                                                                  {2005, "Ends With"},
                                                                  {0, ""},
                                                                  {2008, "Match Any Tag"},
                                                                  {2009, "Match All Tags"}};
  Orvane::OVMenu& menu = *pane.GetOptionsMenu();
  // Stops the test on a size mismatch, because the loop below indexes the table by menu position.
  ASSERT_EQ(menu.CountMenuItems(), expected.size());
  for (uint32_t position = 1; position <= menu.CountMenuItems(); ++position) {
    SCOPED_TRACE(position);
    // Menu positions count from 1 and the table from 0, so position 1 is checked against
    // expected[0].
    const size_t i = position - 1;
    Orvane::OVMenuItem item;
    ASSERT_TRUE(menu.CopyMenuItem(menu.FindIDFromIndex(position), item));
    EXPECT_EQ(item.IsSeparator(), expected[i].first == 0);
    // The table's 0 only marks a separator; the id and text the menu holds for it are not
    // compared.
    if (expected[i].first == 0) continue;
    EXPECT_EQ(item.GetItemID(), expected[i].first);
    EXPECT_EQ(item.GetText(), expected[i].second);
  }
}

}  // namespace
