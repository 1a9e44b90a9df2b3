// Tests of tab controls and tab strips: panes, switching, adding and removing tabs and the
// strip's text requests.
#include "orvane/controls/tabs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvane/controls/pane.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/tab_strip.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

using recording::RecordingPlatform;

class OVTabsTest : public ::testing::Test {
 protected:
  RecordingPlatform::ControlImp& Imp(OVControl& c) {
    return *static_cast<RecordingPlatform::ControlImp*>(c.GetImplementation());
  }
  // Shown and enabled, per pane.
  std::vector<bool> Shown(OVTabs& tabs) {
    std::vector<bool> shown;
    for (uint32_t t = 1; t <= tabs.GetNumberOfPanes(); ++t) {
      OVPane* pane = tabs.GetTabPane(t);
      shown.push_back(!pane->AreYouHidden() && pane->AreYouEnabled());
    }
    return shown;
  }
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  OVRect bounds{0, 0, 100, 200};
  std::vector<OVTabContentEntry> entries{{"One"}, {"Two"}, {"Three"}};
};

TEST_F(OVTabsTest, ThreeEntriesMakeThreePanesAndNoCurrentTab) {
  OVTabs tabs(bounds, entries, window, 0);
  EXPECT_EQ(tabs.GetKindName(), "tabs");
  EXPECT_EQ(Imp(tabs).tabEntries, 3u);
  EXPECT_EQ(tabs.GetNumberOfPanes(), 3u);
  EXPECT_EQ(Imp(tabs).panesCreated, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(Imp(tabs).createdPanes,
            (std::vector<OVPane*>{tabs.GetTabPane(1), tabs.GetTabPane(2), tabs.GetTabPane(3)}));
  EXPECT_EQ(tabs.GetCurrentTab(), 0u);
  EXPECT_EQ(tabs.GetActiveTab(), 0u);
  EXPECT_TRUE(tabs.IsDragAndDropEnabled());
  EXPECT_EQ(tabs.GetTabPane(0), nullptr);
  EXPECT_EQ(tabs.GetTabPane(4), nullptr);
  for (uint32_t t = 1; t <= 3; ++t) EXPECT_EQ(tabs.GetTabPane(t)->GetContainer(), &tabs);
  const std::vector<bool> before = Shown(tabs);
  tabs.Action();  // no current tab: nothing
  EXPECT_EQ(Shown(tabs), before);

  OVStaticText label(bounds, "x", window, 0);
  tabs.EmbedControlInTab(&label, 2, 1);
  EXPECT_EQ(label.GetContainer(), tabs.GetTabPane(2));
  EXPECT_TRUE(tabs.GetTabPane(2)->GetBindingManager().AreYouBinding(&label));
  OVStaticText stray(bounds, "y", window, 0);
  tabs.EmbedControlInTab(&stray, 7, 1);
  EXPECT_EQ(stray.GetContainer(), nullptr);
}

TEST_F(OVTabsTest, PrepareForDisplayShowsOnlyThatTabsPaneWithOneValueMessage) {
  OVTabs tabs(bounds, entries, window, 0);
  MessageLog log;
  log.ListenTo(&tabs);
  tabs.PrepareForDisplay(2);
  EXPECT_EQ(Shown(tabs), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(tabs.GetCurrentTab(), 2u);
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVValueChangedMessage});
}

TEST_F(OVTabsTest, SwitchingHidesTheOldPaneAndShowsTheActiveOne) {
  platform.tabsAgree = true;
  OVTabs tabs(bounds, entries, window, 0);
  tabs.PrepareForDisplay(1);
  tabs.SetActiveTab(3);
  EXPECT_EQ(tabs.GetCurrentTab(), 3u);
  EXPECT_EQ(Shown(tabs), (std::vector<bool>{false, false, true}));
  tabs.SetActiveTab(0);  // nothing
  EXPECT_EQ(tabs.GetCurrentTab(), 3u);
}

TEST_F(OVTabsTest, RemovingTabOneWithAnAgreeingPlatformForcesASwitchToTheNextTab) {
  platform.tabsAgree = true;
  OVTabs tabs(bounds, entries, window, 0);
  tabs.PrepareForDisplay(1);
  OVPane* second = tabs.GetTabPane(2);
  MessageLog gone;
  gone.ListenTo(tabs.GetTabPane(1));
  // The platform's active tab is still 1, as the current tab: only the forced flag switches.
  ASSERT_TRUE(tabs.RemoveTab(1));
  EXPECT_EQ(gone.ids, std::vector<uint32_t>{kOVControlDestroyedMessage});
  EXPECT_EQ(tabs.GetNumberOfPanes(), 2u);
  EXPECT_EQ(tabs.GetTabPane(1), second);
  EXPECT_EQ(tabs.GetCurrentTab(), 1u);
  EXPECT_EQ(Shown(tabs), (std::vector<bool>{true, false}));

  EXPECT_TRUE(tabs.AddTab(OVTabContentEntry{"Four"}, 1));
  EXPECT_EQ(tabs.GetNumberOfPanes(), 3u);
  EXPECT_EQ(tabs.GetCurrentTab(), 3u);
  EXPECT_EQ(Shown(tabs), (std::vector<bool>{false, false, true}));
}

TEST_F(OVTabsTest, SwitchingAwayTakesTheFocusFromAControlInTheOldPaneOnly) {
  platform.tabsAgree = true;
  OVTabs tabs(bounds, entries, window, 0);
  OVStaticText inFirst(bounds, "in 1", window, 0);
  OVStaticText inThird(bounds, "in 3", window, 0);
  tabs.EmbedControlInTab(&inFirst, 1, 0);
  tabs.EmbedControlInTab(&inThird, 3, 0);
  inFirst.SetKeyboardFocus();
  inThird.SetKeyboardFocus();

  tabs.PrepareForDisplay(1);
  platform.focussedControl = &inThird;  // not in the pane being left: it keeps its focus
  tabs.SetActiveTab(2);
  EXPECT_TRUE(inThird.AreYouFocussed());
  EXPECT_TRUE(inFirst.AreYouFocussed());

  tabs.PrepareForDisplay(1);
  platform.focussedControl = &inFirst;
  tabs.SetActiveTab(2);
  EXPECT_FALSE(inFirst.AreYouFocussed());
  EXPECT_TRUE(inThird.AreYouFocussed());
  platform.focussedControl = nullptr;
}

TEST_F(OVTabsTest, AnAddedTabIsMadeCurrentEvenWhenNoPaneCouldBeMadeForIt) {
  platform.tabsAgree = true;
  OVTabs tabs(bounds, entries, window, 0);
  tabs.PrepareForDisplay(2);
  Imp(tabs).tabContentGiven = true;
  Imp(tabs).tabContent = OVRect{-1, -1, -1, -1};  // no valid content rectangle: no pane
  EXPECT_TRUE(tabs.AddTab(OVTabContentEntry{"Four"}, 1));
  EXPECT_EQ(tabs.GetNumberOfPanes(), 3u);
  EXPECT_EQ(tabs.GetCurrentTab(), 4u);
  EXPECT_EQ(Shown(tabs), (std::vector<bool>{false, false, false}));

  // Not made current: the current tab stays.
  Imp(tabs).tabContentGiven = false;
  tabs.PrepareForDisplay(2);
  EXPECT_TRUE(tabs.AddTab(OVTabContentEntry{"Five"}, 0));
  EXPECT_EQ(tabs.GetNumberOfPanes(), 4u);
  EXPECT_EQ(tabs.GetCurrentTab(), 2u);
  EXPECT_EQ(Imp(tabs).panesCreated.back(), 4u);
  EXPECT_EQ(Imp(tabs).createdPanes.back(), tabs.GetTabPane(4));
}

TEST_F(OVTabsTest, OnLinuxTabsAreNeitherAddedNorRemoved) {
  OVTabs tabs(bounds, entries, window, 0);
  EXPECT_FALSE(tabs.AddTab(OVTabContentEntry{"Four"}, 1));
  EXPECT_EQ(tabs.GetNumberOfPanes(), 3u);
  // The pane goes even though the platform refuses.
  EXPECT_FALSE(tabs.RemoveTab(3));
  EXPECT_EQ(tabs.GetNumberOfPanes(), 2u);

  std::vector<OVTabContentEntry> none;
  OVTabs empty(bounds, none, window, 0);
  EXPECT_FALSE(empty.RemoveTab(1));
}

TEST_F(OVTabsTest, AStripsPanesFollowItAndItsTextsComeFromListeners) {
  OVTabStrip strip(bounds, entries, window, 0);
  EXPECT_EQ(strip.GetKindName(), "tabstrip");
  EXPECT_EQ(strip.GetNumberOfPanes(), 3u);
  EXPECT_TRUE(Imp(strip).panesCreated.empty());  // the platform is not told
  EXPECT_TRUE(strip.GetBindingManager().AreYouBinding(strip.GetTabPane(1)));
  EXPECT_EQ(strip.GetTabTooltipText(2), "");

  struct Answer : OVMessenger {
    void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
      auto* request = static_cast<OVTabTextRequest*>(message.GetData());
      const char* kind = message.GetMessageID() == kOVTabTooltipTextMessage ? "tip " : "item ";
      *request->text = kind + std::to_string(request->tab);
    }
  } answer;
  answer.ListenTo(&strip);
  EXPECT_EQ(strip.GetTabTooltipText(2), "tip 2");
  EXPECT_EQ(strip.GetTabMenuItemText(3), "item 3");
}

}  // namespace
}  // namespace Orvane
