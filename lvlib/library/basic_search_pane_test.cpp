// Tests of the basic search pane through its controls on the recording platform.
#include "lvlib/library/basic_search_pane.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/icon_manager.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/core/application.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/window.h"

namespace {

// Counts the pane's search-changed messages.
class Listener : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kLibrarySearchChangedMessage) ++changes;
  }
  int changes = 0;
};

Orvane::OVRect RectAt(int x, int y, int w, int h) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, x, y, w, h);
  return rect;
}

class BasicSearchPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every main window stores the application's metrics; these panes lay out with the
    // framework's default options-button width, and the application's comes back afterwards.
    savedWidth_ = Orvane::OVMetrics::Instance()->GetMetric(kButtonWidth, kUnset);
    Orvane::OVMetrics::Instance()->AddMetric(Orvane::metric::OVMetricKey(kButtonWidth), 20);
    pane.Initialise();
    // Attached after Initialise, so the count covers only what a test does itself.
    listener.ListenTo(&pane);
  }
  void TearDown() override {
    // INT32_MIN marks a metric that had no stored value; there is then nothing to put back and the
    // 20 stays.
    if (savedWidth_ != kUnset)
      Orvane::OVMetrics::Instance()->AddMetric(Orvane::metric::OVMetricKey(kButtonWidth),
                                               savedWidth_);
  }
  // Sets the value with notification, as a user's choice would, so that HandleOptionsMenuChoice
  // runs.
  void Choose(uint32_t id) { pane.GetOptionsButton()->SetMenuValueByID(id, 1); }
  bool Ticked(uint32_t id) { return pane.GetOptionsMenu()->IsMenuItemChecked(id, false); }
  void ExpectTicks(uint32_t typeId, bool ignoreCase) {
    // Preparing the menu makes the pane work out its ticks again; without it the checks would read
    // those of the last preparation.
    pane.GetOptionsButton()->PrepareMenu();
    EXPECT_EQ(Ticked(kSearchMenuIgnoreCase), ignoreCase);
    // Relies on the match type ids running without a gap from 2001 to 2005, and checks that
    // exactly one of them is ticked.
    for (uint32_t id = kSearchMenuContains; id <= kSearchMenuEndsWith; ++id)
      EXPECT_EQ(Ticked(id), id == typeId) << id;
  }

  // Members are built in this order and destroyed in reverse: the platform is there before the
  // window and pane and outlives both, and the listener goes before the pane it listens to.
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, 1};
  apBasicSearchPane pane{RectAt(0, 0, 180, 20), window};
  Listener listener;

 private:
  static constexpr int32_t kButtonWidth = 1015;
  static constexpr int32_t kUnset = INT32_MIN;
  int32_t savedWidth_ = kUnset;
};

TEST_F(BasicSearchPaneTest, ANewPaneMatchesEverythingWithIgnoreCaseAndContainsTicked) {
  EXPECT_TRUE(pane.Matches("anything"));
  EXPECT_FALSE(pane.HasSearchText());
  ExpectTicks(kSearchMenuContains, true);
  // Ignore Case, one separator and five match types make 7.
  EXPECT_EQ(pane.GetOptionsMenu()->CountMenuItems(), 7u);  // with the separator
}

TEST_F(BasicSearchPaneTest, TypingSendsOneChangePerEditAndThenMatches) {
  pane.GetSearchField()->SetText("r", 1);
  pane.GetSearchField()->SetText("ro", 1);
  EXPECT_EQ(listener.changes, 2);
  EXPECT_TRUE(pane.HasSearchText());
  // "ro" is found in "Rock" only because a new pane ignores case.
  EXPECT_TRUE(pane.Matches("Rock"));
  EXPECT_FALSE(pane.Matches("stone"));
}

TEST_F(BasicSearchPaneTest, MenuChoicesSetTheOptionsAndTheTicksFollow) {
  pane.GetSearchField()->SetText("Ro", 1);
  // Ignore case starts on, so the first choice turns it off, and "Ro" is then no longer found in
  // "rock".
  Choose(kSearchMenuIgnoreCase);
  EXPECT_FALSE(pane.GetSearch()->GetIgnoreCase());
  EXPECT_FALSE(pane.Matches("rock"));
  ExpectTicks(kSearchMenuContains, false);
  // The button's value stays on 2000, so choosing it again is reported again.
  Choose(kSearchMenuIgnoreCase);
  EXPECT_TRUE(pane.GetSearch()->GetIgnoreCase());
  // One edit and two choices make 3.
  EXPECT_EQ(listener.changes, 3);

  Choose(kSearchMenuWholeWords);
  EXPECT_EQ(pane.GetFilter()->GetMatchType(), kSearchMatchWholeWords);
  ExpectTicks(kSearchMenuWholeWords, true);
  Choose(kSearchMenuEndsWith);
  EXPECT_EQ(pane.GetFilter()->GetMatchType(), kSearchMatchEndsWith);
  ExpectTicks(kSearchMenuEndsWith, true);
  Choose(kSearchMenuDoesNotContain);
  EXPECT_EQ(pane.GetFilter()->GetMatchType(), kSearchMatchDoesNotContain);
  Choose(kSearchMenuStartsWith);
  EXPECT_EQ(pane.GetFilter()->GetMatchType(), kSearchMatchStartsWith);
  // The 3 from before and the four match type choices since make 7.
  EXPECT_EQ(listener.changes, 7);
}

TEST_F(BasicSearchPaneTest, ClearEmptiesTheFieldAndSendsAChangeEvenWhenEmpty) {
  pane.GetSearchField()->SetText("ro", 1);
  pane.GetClearButton()->Action();
  EXPECT_FALSE(pane.HasSearchText());
  // With the search text empty again, a text that "ro" had ruled out matches.
  EXPECT_TRUE(pane.Matches("stone"));
  EXPECT_EQ(listener.changes, 2);
  // The field is already empty, yet the clear button still reports a change; listeners must not
  // take a message as proof that the text differs.
  pane.GetClearButton()->Action();
  EXPECT_EQ(listener.changes, 3);
}

// The field starts at 20 + 4 = 24 and is 180 - 52 = 128 wide, so it ends at 152. The clear button
// starts at 180 - 20 = 160, which leaves a gap of 8 between them.
TEST_F(BasicSearchPaneTest, ControlsOfA180WidePaneWithTheDefaultMetric) {
  const Orvane::OVRect button = pane.GetOptionsButton()->GetBounds();
  const Orvane::OVRect field = pane.GetSearchField()->GetBounds();
  const Orvane::OVRect clear = pane.GetClearButton()->GetBounds();
  EXPECT_EQ(button.left, 0);
  EXPECT_EQ(button.right, 20);
  EXPECT_EQ(field.left, 24);
  EXPECT_EQ(field.right, 152);
  EXPECT_EQ(clear.left, 160);
  EXPECT_EQ(clear.right, 180);
  EXPECT_EQ(clear.bottom - clear.top, 20);
}

// The options menu in order: id, text, and whether the entry is a separator.
TEST_F(BasicSearchPaneTest, TheOptionsMenuListsItsEntriesInOrder) {
  struct Entry {
    uint32_t id;
    std::string text;
    bool separator;
  };
  const std::vector<Entry> expected = {
      {2000, "Ignore Case", false}, {0, "", true},
      {2001, "Contains", false},    {2002, "Does Not Contain", false},
      {2003, "Starts With", false}, {2004, "Whole Words", false},
      {2005, "Ends With", false}};
  Orvane::OVMenu& menu = *pane.GetOptionsMenu();
  ASSERT_EQ(menu.CountMenuItems(), expected.size());
  for (uint32_t position = 1; position <= menu.CountMenuItems(); ++position) {
    SCOPED_TRACE(position);
    // Menu positions count from 1, the expected entries from 0.
    const size_t i = position - 1;
    Orvane::OVMenuItem item;
    ASSERT_TRUE(menu.CopyMenuItem(menu.FindIDFromIndex(position), item));
    EXPECT_EQ(item.IsSeparator(), expected[i].separator);
    // A separator's id and text are not compared, so the 0 and the empty text in its row have no
    // effect.
    if (expected[i].separator) continue;
    EXPECT_EQ(item.GetItemID(), expected[i].id);
    EXPECT_EQ(item.GetText(), expected[i].text);
  }
}

TEST_F(BasicSearchPaneTest, TheButtonsShowTheirTooltipAndTitle) {
  auto imp = [](Orvane::OVControl* control) {
    // The cast is unchecked and holds because the fixture's recording platform supplies the
    // control implementations.
    return static_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
        control->GetImplementation());
  };
  EXPECT_EQ(imp(pane.GetOptionsButton())->tooltip, "Choose search options");
  EXPECT_EQ(imp(pane.GetOptionsButton())->text, "");
  EXPECT_EQ(imp(pane.GetClearButton())->text, "x");
}

// A choice the menu does not hold leaves match type 0, under which no text matches.
TEST_F(BasicSearchPaneTest, AnUnknownChoiceStoresMatchTypeZero) {
  pane.GetSearchField()->SetText("ro", 1);
  Choose(9999);
  EXPECT_EQ(pane.GetFilter()->GetMatchType(), 0);
  EXPECT_FALSE(pane.Matches("rock"));
  // One change comes from the text and one from the choice: an unknown id is still announced.
  EXPECT_EQ(listener.changes, 2);
}

TEST(BasicSearchPane, AnswersBeforeInitialise) {
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, 1};
  apBasicSearchPane pane(RectAt(0, 0, 180, 20), window);
  // No field exists yet, so HasSearchText answers from its null check, while Matches already works
  // on the search made in the constructor with its empty text.
  EXPECT_FALSE(pane.HasSearchText());
  EXPECT_TRUE(pane.Matches("x"));
  EXPECT_EQ(pane.GetSearch()->GetFilterCount(), 1);
}

// The options button shows the search icon of the application's icon cache.
TEST(BasicSearchPane, TheOptionsButtonShowsTheSearchIcon) {
  Orvane::recording::RecordingPlatform platform;
  auto* lookup = dynamic_cast<Orvane::details::OVLinResManagerImp*>(
      Orvane::OVResourceManager::Instance()->GetImplementation());
  // Ends the test before any path is changed if another kind of resource manager is in use.
  ASSERT_NE(lookup, nullptr);
  const std::string saved = lookup->GetBasePath();
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("lvsearchicon" + std::to_string(::getpid()));
  Orvane::OVApplication* application = Orvane::OVApplication::Instance();
  // The folder is the application's name with ".ovr" added, then "Linux"; without an application
  // the name is empty and the folder is just ".ovr".
  const std::filesystem::path folder =
      base / ((application ? application->GetApplicationName() : std::string()) + ".ovr") / "Linux";
  std::filesystem::create_directories(folder);
  // The file holds a single byte, so the test rests on the icon being found by name and not on a
  // readable picture.
  std::ofstream(folder / "render_zoom.tif") << "x";
  // Has to come before Initialise, since CreateControls asks for the icon there.
  lookup->SetBasePath(base.string() + "/");

  Orvane::OVWindow window{nullptr, 1};
  apBasicSearchPane pane(RectAt(0, 0, 180, 20), window);
  pane.Initialise();
  auto* imp = static_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
      pane.GetOptionsButton()->GetImplementation());
  EXPECT_GT(imp->imagesShown, 0);
  Orvane::OVBitmap cached;
  EXPECT_TRUE(LV2IconManager::Instance()->GetIcon("render_zoom", cached));

  // The resource manager is shared with other tests, so its path is put back. The checks above are
  // EXPECTs, which do not leave the test on failure, so this clean-up still runs.
  lookup->SetBasePath(saved);
  std::filesystem::remove_all(base);
}

}  // namespace
