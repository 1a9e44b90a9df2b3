// Tests of the errors and warnings notify pane: its children, the counts a store clear shows,
// the fade frames, best widths measured and not, and which clicks ask for the window.
#include "lvlib/mainwindow/errors_warnings_notify_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/graphics/graphics_imp.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/picture.h"
#include "orvane/resources/text_measurement_engine.h"
#include "orvane/testing/measuring_platform.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_metrics.h"
#include "orvane/windows/window.h"

namespace {

using Orvane::recording::RecordingPlatform;

// Checks the pane by what its controls pass on to a recording platform: the tests read recorded
// bounds, texts, tooltips and redraw counts and compare them with fixed values. The fixture
// supplies the platform and a window and clears the store, a singleton whose rows would otherwise
// carry over from one test to the next. Counts and fades are mainly driven by calling the store,
// so the way from the store through ReceiveAMessage to the controls is covered as well. The
// measured width has a test outside the fixture, because it needs a different platform.
RecordingPlatform::ControlImp* Imp(Orvane::OVControl* control) {
  // The cast is unchecked, so the control must have been created while a recording platform was in
  // place.
  return static_cast<RecordingPlatform::ControlImp*>(control->GetImplementation());
}

std::string Text(Orvane::OVControl* control) { return Imp(control)->text; }

class NotifyPaneTest : public testing::Test {
 protected:
  NotifyPaneTest() { LV2ErrorsWarningsManager::Instance()->Clear(); }
  LV2ErrorsWarningsNotifyPane& Make() {
    Orvane::OVRect bounds;
    // The width of 114 is the best width when text cannot be measured (30 + 30 + 54), so count
    // changes do not move this pane.
    Orvane::OVRectSetXYWidthHeight(bounds, 200, 0, 114, 16);
    pane = new LV2ErrorsWarningsNotifyPane(bounds, window, 1);  // the window owns it
    return *pane;
  }
  LV2ErrorsWarningsManager* Store() { return LV2ErrorsWarningsManager::Instance(); }

  // Members are built in this order and destroyed in reverse, so the platform exists for the whole
  // life of the window.
  RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  LV2ErrorsWarningsNotifyPane* pane = nullptr;
};

TEST_F(NotifyPaneTest, ChildrenSitWhereTheyBelongWithTheirTooltips) {
  LV2ErrorsWarningsNotifyPane& p = Make();
  struct Case {
    Orvane::OVControl* control;
    Orvane::OVRect bounds;  // top, left, bottom, right
    const char* tooltipStart;
  };
  // The expected bounds are relative to the pane: it sits at x 200, yet the separator is expected
  // at 0.
  const Case kCases[] = {
      {p.GetSeparator(), {0, 0, 16, 2}, ""},
      {p.GetErrorPicture(), {0, 10, 16, 26}, "Shows the number of errors"},
      {p.GetErrorText(), {1, 30, 14, 60}, "Shows the number of errors"},
      {p.GetWarningPicture(), {0, 64, 16, 80}, "Shows the number of warnings"},
      {p.GetWarningText(), {1, 84, 14, 114}, "Shows the number of warnings"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tooltipStart);
    EXPECT_EQ(c.control->GetContainer(), &p);
    const Orvane::OVRect& r = Imp(c.control)->bounds;
    EXPECT_EQ(r.top, c.bounds.top);
    EXPECT_EQ(r.left, c.bounds.left);
    EXPECT_EQ(r.bottom, c.bounds.bottom);
    EXPECT_EQ(r.right, c.bounds.right);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(Imp(c.control)->tooltip.rfind(c.tooltipStart, 0), 0u);
  }
  EXPECT_EQ(Imp(p.GetErrorText())->tooltip,
            "Shows the number of errors for the current project. Click to open the Errors and "
            "Warnings window.");
  EXPECT_EQ(Text(p.GetErrorText()), "0");
  EXPECT_EQ(Text(p.GetWarningText()), "0");
  EXPECT_FALSE(p.GetFadeTimer().IsRunning());
}

TEST_F(NotifyPaneTest, StoreMessagesSetCountsAndAClearShowsZeroAndStopsTheFade) {
  LV2ErrorsWarningsNotifyPane& p = Make();
  // The first argument is the row's kind, 1 for an error and 2 for a warning, so the counts below
  // must be 2 and 1.
  Store()->AddRow(1, "bad", nullptr, 0);
  Store()->AddRow(1, "worse", nullptr, 0);
  Store()->AddRow(2, "odd", nullptr, 0);
  EXPECT_EQ(p.GetErrorCount(), 2);
  EXPECT_EQ(Text(p.GetErrorText()), "2");
  EXPECT_EQ(Text(p.GetWarningText()), "1");
  Store()->SignalNotice();
  EXPECT_TRUE(p.GetFadeTimer().IsRunning());
  EXPECT_EQ(p.GetFadeTimer().GetInterval(), 100u);
  EXPECT_FALSE(p.GetFadeTimer().IsOnce());
  Store()->StopNotice();
  EXPECT_FALSE(p.GetFadeTimer().IsRunning());
  // The fade is started once more so that Clear has a running timer to stop; after StopNotice the
  // check below would pass without it.
  Store()->SignalNotice();
  Store()->Clear();
  EXPECT_FALSE(p.GetFadeTimer().IsRunning());
  EXPECT_EQ(Text(p.GetErrorText()), "0");
  EXPECT_EQ(Text(p.GetWarningText()), "0");
  EXPECT_EQ(p.GetErrorCount(), 0);
  EXPECT_EQ(p.GetWarningCount(), 0);
}

TEST_F(NotifyPaneTest, TwelveFadeTicksSwingThroughTheFramesAndShowOnlyThoseThatExist) {
  LV2ErrorsWarningsNotifyPane& p = Make();
  std::vector<int32_t> indices;
  // Building the pane may already have asked for redraws, so the ticks are measured against this
  // baseline.
  const int redrawsBefore = Imp(p.GetErrorPicture())->redraws;
  for (int tick = 0; tick < 12; ++tick) {
    // Taken before the call below, which advances the counter.
    indices.push_back(LV2ErrorsWarningsNotifyPane::FadeIndex(p.GetFadeFrameCounter()));
    p.ShowNextFadeFrame();
  }
  // Twelve ticks make one full cycle of ten and the first two steps of the next.
  EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1}));
  EXPECT_EQ(p.GetFadeFrameCounter(), 12u);
  // No fade frame loads here: only index 0, the static icon, was shown (ticks 1 and 11).
  EXPECT_EQ(Imp(p.GetErrorPicture())->redraws, redrawsBefore + 2);
  p.StopFade();
  EXPECT_EQ(p.GetFadeFrameCounter(), 12u);  // kept
}

TEST_F(NotifyPaneTest, BestWidthWhenMeasuringFails) {
  LV2ErrorsWarningsNotifyPane& p = Make();
  Orvane::OVPoint size{0, 0};
  EXPECT_TRUE(p.GetBestSize(size));
  // Neither count can be measured on this platform, so each takes the fallback of 30 and the total
  // is 114.
  EXPECT_EQ(size.x, 30 + 30 + 54);
  EXPECT_EQ(size.y, 16);
  // The pane is already that wide: a count change keeps its place.
  p.SetErrorCount(5);
  EXPECT_EQ(Imp(&p)->bounds.left, 200);
}

TEST_F(NotifyPaneTest, MouseUpAsksForTheWindowOnlyForAPlainFirstButton) {
  LV2ErrorsWarningsNotifyPane& p = Make();
  struct Case {
    const char* what;
    int32_t x, y;
    uint32_t button, modifiers;
    bool asks, warnings;
  };
  // The warning icon covers x 64 to 80, and the warning count starts at x 84, y 1. The point (84,
  // 1) is thus the corner of the count and shows that the top and left edges belong to it.
  const Case kCases[] = {
      {"warning icon", 70, 8, 1, 0, true, true},
      {"warning count, on its edge", 84, 1, 1, 0, true, true},
      {"error icon", 15, 8, 1, 0, true, false},
      {"error count", 40, 5, 1, 0, true, false},
      {"second button", 70, 8, 2, 0, false, false},
      {"modifier held", 70, 8, 1, 4, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The store's request counter keeps growing through the loop, so each case compares with the
    // value just before its own click.
    const int before = Store()->GetShowWindowRequests();
    Orvane::OVMouseEvent event;
    event.kind = Orvane::OVMouseEvent::kButtonUp;
    event.localPosition = Orvane::OVPoint{c.x, c.y};
    event.button = c.button;
    event.modifiers = c.modifiers;
    // Sent through the general event entry and not straight to MouseUp, so the framework's
    // dispatch to the pane is tested too.
    p.HandleMouseEvent(event);
    EXPECT_EQ(Store()->GetShowWindowRequests(), before + (c.asks ? 1 : 0));
    EXPECT_EQ(event.handled != 0, c.asks);
    // Without a request the store still holds the flag of an earlier case, so it says nothing
    // about this one.
    if (c.asks) {
      EXPECT_EQ(Store()->GetLastShowWindowWarnings(), c.warnings);
    }
  }
  // A click on a child control asks too.
  p.GetWarningText()->Action();
  EXPECT_TRUE(Store()->GetLastShowWindowWarnings());
  // The flag was true after the previous action, so a value left over from it would fail the next
  // check.
  p.GetErrorPicture()->Action();
  EXPECT_FALSE(Store()->GetLastShowWindowWarnings());
}

// The inner block destroys the window and the measuring platform before the engine gets a new
// implementation at the end.
TEST(LV2ErrorsWarningsNotifyPane, MeasuredBestWidthAndGrowingKeepsTheRightEdge) {
  {
    Orvane::recording::MeasuringPlatform platform(7);
    // The engine is a singleton, so it has to be given its implementation anew once the measuring
    // platform is in place.
    Orvane::OVTextMeasurementEngine::Instance()->CreateImplementation();
    Orvane::recording::ScopedMetrics metrics;
    // Has to come before the pane is made, since Build reads the margin only once.
    metrics.Set(LV2ErrorsWarningsNotifyPane::kTextMarginMetric, 2);
    LV2ErrorsWarningsManager::Instance()->Clear();
    Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
    Orvane::OVRect bounds;
    // The width of 72 is already the best width for two single digits, so the first resize comes
    // from the three digits below.
    Orvane::OVRectSetXYWidthHeight(bounds, 200, 0, 72, 16);
    auto* pane = new LV2ErrorsWarningsNotifyPane(bounds, window, 1);
    Orvane::OVPoint size{0, 0};
    EXPECT_TRUE(pane->GetBestSize(size));
    // One digit of 7 plus the margin of 2 is 9 for each count.
    EXPECT_EQ(size.x, 9 + 9 + 54);
    pane->SetErrorCount(120);  // "120": 21 + 2
    const Orvane::OVRect& r = Imp(pane)->bounds;
    EXPECT_EQ(r.right - r.left, 23 + 9 + 54);
    // The original right edge, 200 + 72; the 14 units of growth all went to the left.
    EXPECT_EQ(r.right, 272);
    EXPECT_EQ(Imp(pane->GetErrorText())->bounds.right - Imp(pane->GetErrorText())->bounds.left, 23);
  }
  // Later tests measure with the Linux engine again.
  Orvane::OVTextMeasurementEngine::Instance()->CreateImplementation();
}

TEST_F(NotifyPaneTest, EveryConstructorBuildsTheChildrenAndListens) {
  {
    // Built without a window. Its scope ends before the next pane is made, so its destructor also
    // runs here while the store still exists.
    LV2ErrorsWarningsNotifyPane bare;
    EXPECT_EQ(bare.GetChildren().GetControls().size(), 5u);
    Store()->AddRow(1, "bad", nullptr, 0);
    EXPECT_EQ(bare.GetErrorCount(), 1);
  }
  auto* inWindow = new LV2ErrorsWarningsNotifyPane(window);
  EXPECT_EQ(inWindow->GetChildren().GetControls().size(), 5u);
  EXPECT_EQ(inWindow->GetErrorText()->GetOwningWindow(), &window);
  Store()->Clear();
  EXPECT_EQ(inWindow->GetErrorCount(), 0);
}

}  // namespace
