// Tests of the tool-bar docks (the top dock's rows and height, the others' stillness), the
// status bar's text control and time-out, and the tool bar's floating window.
#include "orvane/windows/tool_bar_dock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/timer.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/status_bar.h"
#include "orvane/windows/tool_bar.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Gives the dock tests a window on a recording platform and tool bars of chosen sizes, whose
// places are then read back as text. The member order matters: the platform is there before the
// window is made, and on teardown the bars go first, then the window, then the platform. Docks and
// panes are made with plain new and not deleted by the tests, since they belong to the window's
// controls.
class DockTest : public ::testing::Test {
 protected:
  // A bar of that size, made in the window.
  OVToolBar* Bar(int32_t width, int32_t height) {
    // OVRect lists top, left, bottom, right, so the height comes before the width.
    bars_.push_back(std::make_unique<OVToolBar>(OVRect{0, 0, height, width}, window));
    return bars_.back().get();
  }
  static std::string Place(OVToolBar* bar) {
    OVRect r;
    bar->GetBounds(r);
    // Left comes first, then top: "60,0" is 60 across in the top row.
    return std::to_string(r.left) + "," + std::to_string(r.top);
  }
  RecordingPlatform platform;
  OVWindow window{nullptr, 1};
  std::vector<std::unique_ptr<OVToolBar>> bars_;
};

TEST_F(DockTest, TheTopDockFillsRowsLeftToRightAndFitsItsHeightToThem) {
  auto* dock = new OVTopToolBarDock(OVRect{0, 0, 0, 100}, window);
  OVToolBar* a = Bar(60, 10);
  OVToolBar* b = Bar(30, 12);
  OVToolBar* c = Bar(20, 8);
  // Bars a and b fill 60 + 30 = 90 of the 100; c would reach 110, so it opens row 2 below the
  // taller of the two, at 12.
  for (OVToolBar* bar : {a, b, c}) dock->Dock(bar);
  EXPECT_EQ(Place(a), "0,0");
  EXPECT_EQ(Place(b), "60,0");
  EXPECT_EQ(Place(c), "0,12");
  // The tallest bar of each row counts: 12 + 8 = 20.
  EXPECT_EQ(dock->GetHeight(), 20);
  const std::vector<details::OVDockedToolBar>& docked = dock->GetDockedToolBars();
  ASSERT_EQ(docked.size(), 3u);
  EXPECT_EQ(docked[0].row, 1);
  EXPECT_EQ(docked[1].row, 1);
  EXPECT_EQ(docked[2].row, 2);
  EXPECT_EQ(a->GetPane()->GetContainer(), dock);
}

TEST_F(DockTest, ABarWiderThanTheDockClosesItsRow) {
  auto* dock = new OVTopToolBarDock(OVRect{0, 0, 0, 100}, window);
  OVToolBar* wide = Bar(150, 10);
  OVToolBar* next = Bar(40, 5);
  // 150 exceeds the dock's 100, so the bar is placed at the row's start and the row closes at
  // once. The next bar starts at top 10, although it is only 40 wide, and the height becomes 10 +
  // 5 = 15.
  dock->Dock(wide);
  dock->Dock(next);
  EXPECT_EQ(Place(wide), "0,0");
  EXPECT_EQ(Place(next), "0,10");
  EXPECT_EQ(dock->GetDockedToolBars()[1].row, 2);
  EXPECT_EQ(dock->GetHeight(), 15);
}

TEST_F(DockTest, TheTopDockReflowsWhenItsBoundsChangeAndAnEmptyDockHasNoHeight) {
  auto* dock = new OVTopToolBarDock(OVRect{0, 0, 30, 100}, window);
  // With no bars Reflow does nothing, and Expand alone brings the height from 30 to 0.
  dock->Expand();
  EXPECT_EQ(dock->GetHeight(), 0);
  dock->Dock(nullptr);
  EXPECT_TRUE(dock->GetDockedToolBars().empty());
  OVToolBar* a = Bar(60, 10);
  OVToolBar* b = Bar(60, 10);
  dock->Dock(a);
  dock->Dock(b);
  // 60 + 60 = 120 does not fit in 100, so b drops to row 2.
  EXPECT_EQ(Place(b), "0,10");
  EXPECT_EQ(dock->GetHeight(), 20);
  // Wide enough for both: the width change lays the bars out in one row again.
  dock->SetWidth(130);
  // Now 120 fits in 130. The dock hears its own bounds change, lays out again and shrinks from 20
  // to the single row's 10.
  EXPECT_EQ(Place(b), "60,0");
  EXPECT_EQ(dock->GetHeight(), 10);
}

TEST_F(DockTest, TheOtherDocksNeverMoveOrResizeTheirBars) {
  std::vector<OVToolBarDock*> docks = {new OVBottomToolBarDock(OVRect{0, 0, 7, 100}, window),
                                       new OVLeftToolBarDock(OVRect{0, 0, 7, 100}, window),
                                       new OVRightToolBarDock(OVRect{0, 0, 7, 100}, window)};
  const char* kinds[] = {"bottomToolBarDock", "leftToolBarDock", "rightToolBarDock"};
  for (size_t i = 0; i < docks.size(); ++i) {
    SCOPED_TRACE(kinds[i]);
    OVToolBar* bar = Bar(150, 10);
    // A place other than 0,0 makes a stray layout visible, since the top dock's layout would put a
    // lone bar at the origin.
    bar->MoveTo(5, 6);
    docks[i]->Dock(bar);
    docks[i]->SetWidth(50);
    EXPECT_EQ(Place(bar), "5,6");
    // The bar is 10 high, yet the dock stays at 7, because these docks have an empty Expand.
    EXPECT_EQ(docks[i]->GetHeight(), 7);
    // The base constructor sets its own kind name first; the derived one then replaces it.
    EXPECT_EQ(docks[i]->GetKindName(), kinds[i]);
  }
}

TEST_F(DockTest, ADestroyedNeighbourLeavesNoBindingInTheDock) {
  auto* dock = new OVTopToolBarDock(OVRect{0, 0, 0, 100}, window);
  auto* pane = new OVPane(OVRect{0, 0, 50, 100}, window, 0);
  // The dock holds this binding, so it must hear when the pane goes away.
  pane->Bind(kOVEdgeTop, dock, kOVEdgeBottom);
  // The dock passes the destroyed message on to OVControl, which drops the binding; swallowing it
  // would leave a pointer to freed memory.
  delete pane;
  dock->Dock(Bar(10, 10));  // grows the dock: must not move the freed pane
  EXPECT_EQ(dock->GetHeight(), 10);
}

TEST(OVStatusBar, TheTextControlIsInsetByTheMetricsAndWidensWithTheBar) {
  RecordingPlatform platform;
  OVWindow window(nullptr, 1);
  // The width is 206 so that, with inset 6, the text gets (206 - 12) / 2 = 97.
  auto* bar = new OVStatusBar(OVRect{0, 0, 25, 206}, window, 1);
  OVStaticText* text = bar->GetTextControl();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(bar->GetKindName(), "statusbar");
  EXPECT_EQ(text->GetContainer(), bar);
  OVRect r = text->GetBounds();
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.right - r.left, 97);
  EXPECT_EQ(r.bottom - r.top, 13);
  bar->SetWidth(256);
  r = text->GetBounds();
  // The text's right edge follows the bar's by the full 50, giving 97 + 50 = 147; the halving
  // happens only at construction.
  EXPECT_EQ(r.right - r.left, 147);

  bar->SetMessage("Ready");
  std::string shown;
  // Reads the control rather than GetMessage(), to show that the text was passed on.
  text->GetText(shown);
  EXPECT_EQ(shown, "Ready");
  bar->ClearMessage();
  text->GetText(shown);
  EXPECT_EQ(shown, "");
}

TEST(OVStatusBar, ANewTimedMessageReplacesThePendingTimeOut) {
  RecordingPlatform platform;
  OVWindow window(nullptr, 1);
  auto* bar = new OVStatusBar(OVRect{0, 0, 25, 206}, window, 0);
  bar->SetMessage("first", 2000);
  OVTimer* first = bar->GetTimer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetInterval(), 2000u);
  EXPECT_TRUE(first->IsOnce());
  EXPECT_EQ(first->GetTimebase(), kOVTimebaseMilliseconds);
  // This destroys the first timer, so the pointer first must not be used from here on.
  bar->SetMessage("second", 500);
  OVTimer* second = bar->GetTimer();
  EXPECT_EQ(bar->GetMessageDuration(), 500);
  // A timer the bar does not hold is ignored.
  OVTimer other;
  // The bar really listens to this timer, so only the sender check in ReceiveAMessage keeps the
  // message in place.
  bar->ListenTo(&other);
  other.Start(1, kOVTimebaseMilliseconds, true);
  other.Fired();
  EXPECT_EQ(bar->GetMessage(), "second");
  // Calling Fired() by hand runs the time-out without waiting for it.
  second->Fired();
  EXPECT_EQ(bar->GetMessage(), "");
  // Starts as "x" so that a GetText that wrote nothing would fail the check.
  std::string shown = "x";
  bar->GetTextControl()->GetText(shown);
  EXPECT_EQ(shown, "");
}

TEST(OVStatusBar, WithoutBoundsThereIsNoTextControlButTheMessageIsKept) {
  OVStatusBar bar;
  // Without a control the text is only stored, and without a timer the duration is 0.
  bar.SetMessage("kept");
  EXPECT_EQ(bar.GetTextControl(), nullptr);
  EXPECT_EQ(bar.GetMessage(), "kept");
  EXPECT_EQ(bar.GetMessageDuration(), 0);
}

// A tool bar whose floating window and state a test can set.
class FloatingBar : public OVToolBar {
 public:
  FloatingBar(const OVRect& bounds, OVWindow& window) : OVToolBar(bounds, window) {}
  using OVToolBar::SetFloatingState;
  using OVToolBar::SetFloatingWindow;
};

TEST(OVToolBar, AFloatingBarShowsHidesAndMovesItsWindowInsteadOfThePane) {
  RecordingPlatform platform;
  platform.windowCallsLogged = true;
  OVWindow main(nullptr, 1);
  OVWindow floating(nullptr, OVWindow::kFloatingWindowType);
  FloatingBar bar(OVRect{0, 0, 10, 10}, main);
  bar.SetFloatingWindow(&floating);
  bar.SetFloatingState(2);  // only state 1 floats
  // In state 2 the move goes to the pane although a window is set, so the platform's log stays
  // empty.
  bar.MoveTo(3, 4);
  EXPECT_EQ(bar.GetPane()->GetBounds().left, 3);
  EXPECT_TRUE(platform.log.empty());
  bar.SetFloatingState(1);
  bar.Show();
  bar.Hide();
  bar.MoveTo(70000, 5);
  // The window's coordinates are 16-bit, so 70000 shows up as 4464.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Show", "Hide", "MoveTo 4464,5"}));
  EXPECT_EQ(bar.GetPane()->GetBounds().left, 3);
  // The state is still 1, but without a window the bar no longer counts as floating and the next
  // move reaches the pane.
  bar.SetFloatingWindow(nullptr);
  bar.MoveTo(8, 9);
  EXPECT_EQ(bar.GetPane()->GetBounds().left, 8);
}

}  // namespace
}  // namespace Orvane
