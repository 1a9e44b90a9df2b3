// Tests of progress reporting: nested operations, cancelling and aborting, the window text,
// hide mode and the busy count, and reports from many threads.
#include "lvlib/prefs/progress_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/prefs/progress_report.h"
#include "orvane/controls/progress_bar.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/text_measurement_engine.h"
#include "orvane/testing/measuring_platform.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/menu_manager.h"
#include "orvane/windows/window_menu.h"

namespace {

using Orvane::recording::RecordingPlatform;

// Gives each test a manager of its own, so ids start again from 1. The command line settings, like
// the busy count read through LV2ProgressBusyCount(), do not belong to the manager, which is why
// the fixture resets the settings around each test.
class LV2ProgressManagerTest : public ::testing::Test {
 protected:
  // Reset on both sides: a test that turns hide mode on must not change the next one, and must not
  // inherit settings from the one before.
  void SetUp() override { apCommandLine = apCommandLineSettings(); }
  void TearDown() override { apCommandLine = apCommandLineSettings(); }

  // The id goes by reference because the manager writes it: 0 asks for a new operation, and later
  // reports pass the number received. The same value serves for both fraction arguments, and the
  // report is never indeterminate.
  bool Report(int& id, float fraction, bool abortable = true) {
    return manager.ReportProgress(id, "Working", abortable, false, fraction, fraction);
  }
  // Outermost operation first, so the last id belongs to the operation that the window shows.
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const LV2ProgressOperation& operation : manager.Operations()) ids.push_back(operation.id);
    return ids;
  }

  LV2ProgressManager manager;
};

TEST_F(LV2ProgressManagerTest, FinishedFirstReportRecordsNothingAndLeavesTheIdZero) {
  int id = 0;
  // A first report of 1 is finished before it has begun: it is answered true, but takes no id and
  // never touches the busy count.
  EXPECT_TRUE(Report(id, 1.0f));
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(manager.Operations().empty());
  EXPECT_EQ(LV2ProgressBusyCount(), 0);
}

TEST_F(LV2ProgressManagerTest, OuterReportsAreIgnoredWhileAnInnerOperationRuns) {
  int a = 0, b = 0;
  EXPECT_TRUE(Report(a, 0.1f));
  EXPECT_EQ(LV2ProgressBusyCount(), 1);
  EXPECT_TRUE(Report(b, 0.2f));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Answered true, yet not stored: b is innermost, so a still stands at 0.1 below.
  EXPECT_TRUE(Report(a, 0.7f));
  std::vector<LV2ProgressOperation> operations = manager.Operations();
  ASSERT_EQ(operations.size(), 2u);
  EXPECT_FLOAT_EQ(operations[0].fraction, 0.1f);
  EXPECT_TRUE(Report(b, 0.4f));
  EXPECT_FLOAT_EQ(manager.Operations()[1].fraction, 0.4f);

  EXPECT_TRUE(Report(a, 1.0f));  // the outer one ends all the same
  EXPECT_EQ(Ids(), std::vector<int32_t>{2});
  EXPECT_TRUE(Report(a, 0.5f));  // an ended id changes nothing
  EXPECT_EQ(Ids(), std::vector<int32_t>{2});
  EXPECT_EQ(LV2ProgressBusyCount(), 1);
  // A fraction above 1 finishes an operation just as 1 does.
  EXPECT_TRUE(Report(b, 1.5f));
  EXPECT_TRUE(manager.Operations().empty());
  EXPECT_EQ(LV2ProgressBusyCount(), 0);

  // The list is empty again, but the numbering goes on after 2.
  int c = 0;
  EXPECT_TRUE(Report(c, 0));
  EXPECT_EQ(c, 3);  // ids are never reused
}

TEST_F(LV2ProgressManagerTest, CancelEndsTheInnerOperationAndTheNextReportAnswersFalseOnce) {
  int a = 0, b = 0;
  Report(a, 0.1f);
  Report(b, 0.2f);
  // Reports alone make no window here; the tick does, and then reads the innermost operation into
  // it.
  manager.TimerTick();
  apProgressReport* window = manager.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsShown());  // not before a second has passed
  // Stands in for the button's click, which sets the same flag in ReceiveAMessage.
  window->SetCancelPressed(1);
  // The tick ends the innermost operation, b, and leaves a running.
  manager.TimerTick();
  EXPECT_EQ(Ids(), std::vector<int32_t>{1});
  // The cancel is answered to whoever reports next. That is a, although b was the one ended; the
  // report after it is answered true again.
  EXPECT_FALSE(Report(a, 0.3f));
  EXPECT_TRUE(Report(a, 0.4f));
  // The earlier tick must have reset the press. If it had stayed set, this tick would end a as
  // well.
  manager.TimerTick();
  EXPECT_EQ(Ids(), std::vector<int32_t>{1});
  EXPECT_EQ(window->WasCancelPressed(), 0);
}

TEST_F(LV2ProgressManagerTest, AbortEndsOneOperationPerTickUntilCleared) {
  int a = 0, b = 0;
  Report(a, 0.1f);
  Report(b, 0.2f);
  // The abort flag stays set until ClearAbort, unlike a press of Cancel, so two ticks in a row end
  // b and then a.
  manager.RequestAbort();
  EXPECT_TRUE(manager.CheckAbort());
  manager.TimerTick();
  EXPECT_EQ(Ids(), std::vector<int32_t>{1});
  manager.TimerTick();
  EXPECT_TRUE(manager.Operations().empty());
  EXPECT_FALSE(manager.Window()->IsShown());
  manager.ClearAbort();
  // Clearing the flag does not take back the cancel already noted by the last tick, so one report
  // still answers false, even for an ended id.
  EXPECT_FALSE(Report(a, 0.5f));  // the cancel of the last tick, once
  int c = 0;
  EXPECT_TRUE(Report(c, 0.1f));
  // With the flag cleared, a tick leaves the new operation alone. Its id is 3, after a and b.
  manager.TimerTick();
  EXPECT_EQ(Ids(), std::vector<int32_t>{3});
  EXPECT_FALSE(manager.CheckAbort());
  EXPECT_TRUE(Report(c, 1.0f));
}

TEST_F(LV2ProgressManagerTest, CheckAbortWithNothingInFlightRequestsAnAbort) {
  // This call has a lasting effect: with no operation running it sets the flag itself, so the
  // check below still answers true once a has started.
  EXPECT_TRUE(manager.CheckAbort());
  int a = 0;
  Report(a, 0.1f);
  EXPECT_TRUE(manager.CheckAbort());
  // Only clearing the flag makes the next check answer false; starting an operation did not.
  manager.ClearAbort();
  EXPECT_FALSE(manager.CheckAbort());
}

TEST_F(LV2ProgressManagerTest, HideModeRecordsNothingAndAnswersTheAbortFlag) {
  // In hide mode a report is just a question about the abort flag: no id, no operation and no busy
  // count come of it.
  apCommandLine.hideMode = 1;
  int id = 0;
  EXPECT_TRUE(Report(id, 0.1f));
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(manager.Operations().empty());
  EXPECT_EQ(LV2ProgressBusyCount(), 0);
  manager.RequestAbort();
  EXPECT_FALSE(Report(id, 0.2f));
  // Asked twice on purpose: the flag answers false for as long as it is set, whereas a cancel is
  // answered once.
  EXPECT_FALSE(Report(id, 0.3f));
  manager.ClearAbort();
  EXPECT_TRUE(Report(id, 0.4f));
}

TEST_F(LV2ProgressManagerTest, WindowShowsTheInnermostTextWithItsRoundedPercentage) {
  // One innermost report and what the window must show for it: the text with its percentage, and
  // the bar's value.
  struct Case {
    float fraction;
    bool indeterminate;
    const char* text;
    int32_t bar;
  };
  // The text rounds while the bar cuts toward zero. So 0.996 reads 100% with the bar at 99, and
  // 0.125 reads 13% with the bar at 12. An indeterminate operation loses the percentage from its
  // text, but the bar's value is still set, 30 for 0.3.
  const Case kCases[] = {
      {0.0f, false, "Loading (0%)...", 0},      {0.5f, false, "Loading (50%)...", 50},
      {0.996f, false, "Loading (100%)...", 99}, {0.004f, false, "Loading (0%)...", 0},
      {0.125f, false, "Loading (13%)...", 12},  {0.3f, true, "Loading...", 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // A new manager for each case, so no window text or Cancel state is carried over from the
    // previous one.
    LV2ProgressManager local;
    int outer = 0, id = 0;
    // The outer operation differs in text, fraction and abortable flag, so a window that showed it
    // instead of the inner one would fail the checks below.
    local.ReportProgress(outer, "Outer", true, false, 0.9f, 0.9f);
    local.ReportProgress(id, "Loading", false, c.indeterminate, c.fraction, c.fraction);
    local.TimerTick();
    apProgressReport* window = local.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(window->ProgressText().Str()), c.text);
    EXPECT_EQ(window->BarValue(), c.bar);
    EXPECT_EQ(window->IsIndeterminate(), c.indeterminate);
    // The innermost operation decides: it is not abortable, so Cancel is hidden although the outer
    // one could be cancelled.
    EXPECT_FALSE(window->IsCancelShown());
    local.ReportProgress(id, "Loading", false, false, 1, 1);
    local.ReportProgress(outer, "Outer", true, false, 1, 1);
  }
}

// The shipped "Progress" description on the recording platform, with a test clock.
class ProgressWindowTest : public ::testing::Test {
 protected:
  // With the test clock on, time moves only when a test adds to platform.now, so the delay before
  // showing can be checked to the millisecond.
  ProgressWindowTest() {
    apCommandLine = apCommandLineSettings();
    platform.testClock = true;
    platform.now = 100000;
    platform.windowCallsLogged = true;
  }
  // The menu manager is reached through Instance() and outlives the fixture, so it must forget the
  // menu here. The destructor's body runs before the members go, so windowMenu is still held.
  ~ProgressWindowTest() override {
    Orvane::OVMenuManager::Instance()->ForgetWindowMenu(windowMenu);
    apCommandLine = apCommandLineSettings();
  }
  // Compares pointers only and never follows them.
  static bool Listed(const Orvane::OVWindow* window) {
    const std::vector<Orvane::OVWindow*>& listed = Orvane::OVWindowMenu::ms_windowMenuArray;
    return std::find(listed.begin(), listed.end(), window) != listed.end();
  }
  // The cast is unchecked. It holds only for controls whose implementation was made by the
  // recording platform.
  static RecordingPlatform::ControlImp* Imp(Orvane::OVControl* control) {
    return static_cast<RecordingPlatform::ControlImp*>(control->GetImplementation());
  }

  // The order of these members matters: they are built from top to bottom and destroyed in
  // reverse, so the menu and the descriptions go while the platform and the environment still
  // stand.
  Orvane::testing::ScopedTestEnvironment environment;
  RecordingPlatform platform;
  lvtest::ScopedShippedDescriptions descriptions;
  std::shared_ptr<Orvane::OVWindowMenu> windowMenu =
      Orvane::OVMenuManager::Instance()->GetNewWindowMenu();
};

TEST_F(ProgressWindowTest, TheWindowIsMadeFromItsDescriptionAndCancelEndsTheCurrentOperation) {
  LV2ProgressManager manager;
  int a = 0, b = 0;
  manager.ReportProgress(a, "Outer", true, false, 0.1f, 0.1f);
  manager.ReportProgress(b, "Inner", true, false, 0.25f, 0.25f);
  manager.TimerTick();
  apProgressReport* window = manager.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsBuiltFromDescription());
  EXPECT_EQ(window->GetDescriptionFile(), "Progress");
  EXPECT_EQ(window->GetWindowName(), "Progress");
  EXPECT_EQ(window->GetParentWindow(), nullptr);
  ASSERT_NE(window->GetTextControl(), nullptr);
  ASSERT_NE(window->GetBar(), nullptr);
  ASSERT_NE(window->GetCancelControl(), nullptr);
  // Read from the platform's side, to show that the text reached the control and not just the
  // window's own copy.
  EXPECT_EQ(Imp(window->GetTextControl())->text, "Inner (25%)...");
  EXPECT_EQ(window->GetBar()->GetValue(), 25);

  // The Cancel button's click ends the inner operation at the next tick.
  window->GetCancelControl()->Action();
  // The click came through the listener set in Setup. It only raises the flag; the operation ends
  // at the tick.
  EXPECT_EQ(window->WasCancelPressed(), 1);
  manager.TimerTick();
  ASSERT_EQ(manager.Operations().size(), 1u);
  EXPECT_EQ(manager.Operations()[0].id, a);
  // The outer operation's next report carries the news of the cancel, and the one after it can
  // finish normally.
  EXPECT_FALSE(manager.ReportProgress(a, "Outer", true, false, 0.2f, 0.2f));
  EXPECT_TRUE(manager.ReportProgress(a, "Outer", true, false, 1, 1));
}

TEST_F(ProgressWindowTest, ShownAfterMoreThan999MillisecondsOnTheWindowMenuAndTakenOffWhenDone) {
  LV2ProgressManager manager;
  int id = 0;
  manager.ReportProgress(id, "Saving", false, true, 0.5f, 0.5f);
  // 999 ms after the start is still too early; the single millisecond added later makes 1000 and
  // brings the window up.
  platform.now += 999;
  manager.TimerTick();
  apProgressReport* window = manager.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsShown());
  EXPECT_FALSE(Listed(window));

  platform.now += 1;
  // Emptied so that a "Show" found below can only come from this tick.
  platform.log.clear();
  manager.TimerTick();
  EXPECT_TRUE(window->IsShown());
  EXPECT_TRUE(Listed(window));
  const std::vector<std::string>& log = platform.log;
  EXPECT_NE(std::find(log.begin(), log.end(), "Show"), log.end());
  EXPECT_TRUE(window->GetBar()->AreYouIndeterminate());
  EXPECT_EQ(Imp(window->GetTextControl())->text, "Saving...");
  EXPECT_FALSE(Imp(window->GetCancelControl())->visible);

  // Fraction 1 ends an indeterminate operation too. The window is hidden and leaves the menu at
  // the following tick.
  manager.ReportProgress(id, "Saving", false, true, 1, 1);
  manager.TimerTick();
  EXPECT_FALSE(window->IsShown());
  EXPECT_FALSE(Listed(window));
}

TEST(ApProgressReport, BarClampsCancelRoomFollowsTheButtonAndTheTextWidensTheWindow) {
  {
    // The inner block ends the platform's life before the measuring engine is made anew at the end
    // of the test.
    Orvane::testing::ScopedTestEnvironment environment;
    // Text measures 10 per character here, so 40 characters are 400 wide.
    Orvane::recording::MeasuringPlatform platform(10);
    // The engine is shared through Instance(), so it is made again to measure with the platform
    // just set up.
    Orvane::OVTextMeasurementEngine::Instance()->CreateImplementation();
    lvtest::ScopedShippedDescriptions descriptions;
    apProgressReport window(nullptr);
    window.Create();
    ASSERT_NE(window.GetBar(), nullptr);
    // Both ends are held, and 0.456 gives 45 because the fraction is cut, not rounded.
    const std::pair<float, int32_t> kCases[] = {{-0.5f, 0}, {0.456f, 45}, {1.0f, 100}, {1.5f, 100}};
    for (const auto& [fraction, value] : kCases) {
      window.SetProgressFraction(fraction);
      EXPECT_EQ(window.BarValue(), value) << fraction;
      EXPECT_EQ(window.GetBar()->GetValue(), value) << fraction;
    }
    EXPECT_TRUE(window.IsCancelShown());
    const int32_t height = window.GetContentHeight();
    // Called twice: the second call finds the button already hidden and must not take the 30 off
    // again.
    window.SetCancellable(false);
    window.SetCancellable(false);
    EXPECT_EQ(window.GetContentHeight(), height - 30);
    window.SetCancellable(true);
    EXPECT_EQ(window.GetContentHeight(), height);
    EXPECT_FALSE(window.CanYouClose());

    // The text control is 320 wide (the minimum 340 less two margins of 10); the measured
    // width is kept between that and the maximum 480 less the margins.
    const int32_t width = window.GetContentWidth();
    window.SetProgressText(nxString(std::string(10, 'x').c_str()));  // 100: raised to 320
    EXPECT_EQ(window.GetContentWidth(), width);
    // The control is 320 wide, so 400 asks for 80 more.
    window.SetProgressText(nxString(std::string(40, 'x').c_str()));  // 400
    EXPECT_EQ(window.GetContentWidth(), width + 80);
    // Growth is counted from the control, which is still 320 wide here: 460 less 320 adds 140 on
    // top of the earlier 80.
    window.SetProgressText(nxString(std::string(60, 'x').c_str()));  // 600: held at 460
    EXPECT_EQ(window.GetContentWidth(), width + 80 + 140);
    window.SetProgressText("x");  // never narrower
    EXPECT_EQ(window.GetContentWidth(), width + 80 + 140);
    EXPECT_EQ(std::string(window.ProgressText().Str()), "x");

    // One text widens the window by at most 400, however wide the room it may take.
    Orvane::OVMetrics::Instance()->AddMetric(Orvane::metric::OVMetricKey(1049), 1000);
    // With the maximum at 1000 the limit is 980, so 950 stays as it is. It asks for 630 more than
    // 320 and gets 400.
    window.SetProgressText(nxString(std::string(95, 'x').c_str()));  // 950 against 320
    // Metrics are shared by the whole process, so the maximum is put back at once.
    Orvane::OVMetrics::Instance()->AddMetric(Orvane::metric::OVMetricKey(1049), 480);
    EXPECT_EQ(window.GetContentWidth(), width + 80 + 140 + 400);

    // The text and the bar follow the window's right edge; the button keeps its place.
    const int32_t textWidth = window.GetTextControl()->GetWidth();
    const int32_t barWidth = window.GetBar()->GetWidth();
    const Orvane::OVRect button = window.GetCancelControl()->GetBounds();
    // Hands the window a resize of 50 at its right edge, which is what the bindings made in Setup
    // answer to.
    window.Resizing(0, 0, 0, 50);
    EXPECT_EQ(window.GetTextControl()->GetWidth(), textWidth + 50);
    EXPECT_EQ(window.GetBar()->GetWidth(), barWidth + 50);
    EXPECT_EQ(window.GetCancelControl()->GetBounds().left, button.left);
  }
  // Later tests measure with the Linux engine again.
  Orvane::OVTextMeasurementEngine::Instance()->CreateImplementation();
}

TEST_F(LV2ProgressManagerTest, ReportsFromManyThreadsKeepIdsUniqueAndTheBusyCountBalanced) {
  constexpr int kThreads = 4;
  constexpr int kOperations = 200;
  std::atomic<bool> stop{false};
  // Sized before the threads start. Worker t appends only to seen[t], so the lists need no lock.
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int n = 0; n < kOperations; ++n) {
        // The threads share one manager and interleave, so the operation called inner here need
        // not be the manager's innermost. Return values are ignored, because the ticker's aborts
        // make some of them false.
        int outer = 0, inner = 0;
        manager.ReportProgress(outer, "Outer", true, false, 0, 0);
        manager.ReportProgress(inner, "Inner", true, false, 0, 0);
        // Three rounds, at about 0.1, 0.4 and 0.7; the finishing reports come after the loop.
        for (float f = 0.1f; f < 1; f += 0.3f) {
          manager.ReportProgress(inner, "Inner", true, false, f, f);
          manager.ReportProgress(outer, "Outer", true, false, f, f);
        }
        // The ticker may already have ended either operation, and then the finishing report
        // changes nothing.
        manager.ReportProgress(inner, "Inner", true, false, 1, 1);
        manager.ReportProgress(outer, "Outer", true, false, 1, 1);
        // Ids are noted after both operations have ended: finishing leaves the caller's number in
        // place.
        seen[t].push_back(outer);
        seen[t].push_back(inner);
      }
    });
  // The main thread ticks and toggles the abort flag while the workers report, and reads the
  // busy count as the views do.
  std::thread ticker([&] {
    // The flag is set before the tick of rounds 0, 7, 14 and cleared after the tick of rounds 3,
    // 10, 17. So four ticks out of seven abort, and three run without it.
    int round = 0;
    while (!stop.load()) {
      if (round % 7 == 0) manager.RequestAbort();
      manager.TimerTick();
      if (round % 7 == 3) manager.ClearAbort();
      // An operation can be ended by a tick and then reported finished by its worker. Counting it
      // down twice would take the count below zero.
      EXPECT_GE(LV2ProgressBusyCount(), 0);
      ++round;
    }
  });
  // The workers are joined before stop is set, so the ticker runs against them to their last
  // report.
  for (std::thread& worker : workers) worker.join();
  stop = true;
  ticker.join();
  // The ticker may have stopped between a request and its clearing.
  manager.ClearAbort();

  // A set drops duplicates, so a reused id would leave fewer than 4 * 200 * 2 = 1600 entries. A
  // lowest id of 1 shows that no operation went without a number.
  std::set<int> ids;
  for (const std::vector<int>& list : seen) ids.insert(list.begin(), list.end());
  EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads * kOperations * 2));
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_TRUE(manager.Operations().empty());
  EXPECT_EQ(LV2ProgressBusyCount(), 0);
}

// Follows a report from the project to the shared manager instead of calling a manager directly.
// It stands outside the fixtures, so it resets the settings itself.
TEST(LV2ProgressRoad, NodeReportsReachTheManagerThroughTheProjectWindow) {
  apCommandLine = apCommandLineSettings();
  Orvane::OVRect bounds;
  auto window =
      std::make_unique<apApplicationWindow>(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  window->Create();
  apProject* project = window->GetProject();
  ASSERT_NE(project, nullptr);
  // The shared manager, not a local one: the project's reports arrive here.
  LV2ProgressManager* manager = LV2ProgressManager::Instance();
  ASSERT_NE(manager, nullptr);
  // The project's interface has an unsigned id while the operation holds a signed one, hence the
  // cast in the comparison below.
  unsigned int id = 0;
  EXPECT_TRUE(project->ReportProgress(id, "Loading", 0.25f, 0.25f));
  ASSERT_NE(id, 0u);
  std::vector<LV2ProgressOperation> operations = manager->Operations();
  ASSERT_FALSE(operations.empty());
  EXPECT_EQ(operations.back().id, static_cast<int32_t>(id));
  EXPECT_EQ(std::string(operations.back().text.Str()), "Loading");
  // The project's call takes no abortable argument, yet its operations arrive as abortable.
  EXPECT_EQ(operations.back().abortable, 1);
  // Also leaves the shared manager empty for whatever runs next.
  EXPECT_TRUE(project->ReportProgress(id, "Loading", 1.0f, 1.0f));
  EXPECT_TRUE(manager->Operations().empty());
  EXPECT_EQ(LV2ProgressBusyCount(), 0);
}

}  // namespace
