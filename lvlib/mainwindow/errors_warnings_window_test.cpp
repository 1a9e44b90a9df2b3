// Tests of the errors and warnings window: its controls and columns, the per-kind row limit,
// hiding warnings, one-line messages, reporters, the throttled refresh and the shipped
// description.
#include "lvlib/mainwindow/errors_warnings_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/commander.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/list.h"
#include "orvane/resources/gui_control_object.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/gui_window_object.h"
#include "orvane/resources/res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"

namespace {

using Orvane::recording::RecordingPlatform;

// Drives a real errors window on a recording platform whose clock the tests move by hand. Rows go
// into the shared LV2ErrorsWarningsManager, a Refresh(true) or a timer tick carries them into the
// list, and the tests read back cells, count texts and recorded list calls. The store is a
// singleton that outlives a test, so the fixture clears it and turns warnings on before the window
// is created. List positions count from 1. The last two tests do without the fixture: one gives a
// window a single control, the other parses the shipped description.
RecordingPlatform::ControlImp* Imp(Orvane::OVControl* control) {
  return static_cast<RecordingPlatform::ControlImp*>(control->GetImplementation());
}

class ErrorsWindowTest : public testing::Test {
 protected:
  ErrorsWindowTest() {
    // The clock is set before Create(), and the throttle test measures its first 500 ms from
    // there.
    platform.testClock = true;
    platform.now = 1000000;
    Store()->Clear();
    Store()->SetShowWarnings(true);
    window.Create();
  }
  // A test that stops at a failed assertion with the box unchecked would leave warnings hidden in
  // the shared store, so they are turned on again here. Rows stay; the next constructor clears
  // them.
  ~ErrorsWindowTest() override { Store()->SetShowWarnings(true); }
  static LV2ErrorsWarningsManager* Store() { return LV2ErrorsWarningsManager::Instance(); }
  Orvane::OVList& List() { return *window.GetList(); }
  // The position is first turned into the list's own row id, because cells are addressed by row id
  // and not by position.
  std::string Message(uint32_t index) {
    std::string text;
    List().GetCellText(window.GetMessageColumn(), List().GetRowAtIndex(index), text);
    return text;
  }
  std::string Reporter(uint32_t index) {
    std::string text;
    List().GetCellText(window.GetReporterColumn(), List().GetRowAtIndex(index), text);
    return text;
  }
  // The refresh timer fires after the clock moved on.
  void Tick(int64_t milliseconds) {
    platform.now += milliseconds;
    // The window hands out its timer as const, so the cast is needed to fire it by hand without a
    // real wait.
    const_cast<Orvane::OVTimer&>(window.GetRefreshTimer()).Fired();
  }
  // Plays the user's click in two steps: the platform control takes the new value, then the box is
  // told that it changed. The order matters, since the handler must find the new value.
  void Check(int value) {
    Imp(window.GetShowWarningsBox())->value = value;
    window.GetShowWarningsBox()->ValueChanged();
  }

  // Declared before the window, so that it is constructed first and destroyed last; the window's
  // controls have their implementations from it.
  RecordingPlatform platform;
  LV2ErrorsWarningsWindow window{nullptr, "ErrorsWarningsWindow", "Window"};
};

TEST_F(ErrorsWindowTest, SetupFindsItsControlsAndMakesThreeColumns) {
  ASSERT_NE(window.GetList(), nullptr);
  EXPECT_EQ(window.GetMinimumWidth(), 450);
  EXPECT_EQ(window.GetMinimumHeight(), 200);
  EXPECT_EQ(List().GetNumColumns(), 3u);
  EXPECT_EQ(List().GetColumnAtIndex(1), window.GetIconColumn());
  std::string header;
  EXPECT_TRUE(List().CopyColumnHeaderText(window.GetMessageColumn(), header));
  EXPECT_EQ(header, "Message");
  EXPECT_TRUE(List().CopyColumnHeaderText(window.GetReporterColumn(), header));
  EXPECT_EQ(header, "Reporter");
  auto* core = static_cast<RecordingPlatform::ListCoreImp*>(List().GetCoreImplementation());
  // Column ids are asked from the window and built into the expected call texts, so the test does
  // not depend on their numbers.
  const std::string reporter = std::to_string(window.GetReporterColumn());
  EXPECT_EQ(core->CallsStartingWith("AppendColumn"),
            (std::vector<std::string>{
                "AppendColumn " + std::to_string(window.GetIconColumn()) + " 24",
                "AppendColumn " + std::to_string(window.GetMessageColumn()) + " 100",
                "AppendColumn " + reporter + " 60"}));
  // Comparing the whole vector also shows that the other two columns get no minimum width.
  EXPECT_EQ(core->CallsStartingWith("MinWidth"),
            std::vector<std::string>{"MinWidth " + reporter + " 80"});
  // The fixture turned warnings on in the store before Create(), and the box is expected to show
  // that.
  EXPECT_EQ(Imp(window.GetShowWarningsBox())->value, 1);
  EXPECT_EQ(Imp(window.GetErrorCountText())->text, "0 errors");
  EXPECT_EQ(Imp(window.GetWarningCountText())->text, "0 warnings");
  EXPECT_TRUE(window.GetRefreshTimer().IsRunning());
  EXPECT_EQ(window.GetRefreshTimer().GetInterval(), 500u);
}

TEST_F(ErrorsWindowTest, AtMost251RowsOfAKindThenOneNoticeRow) {
  // Traced: "error 0" to "error 250" take positions 1 to 251, the notice takes 252, and the
  // remaining 49 errors get no row. The warning and the message follow at 253 and 254, since the
  // limit on errors does not hold back other kinds.
  for (int i = 0; i < 300; ++i) Store()->AddRow(1, "error " + std::to_string(i), nullptr, 0);
  Store()->AddRow(2, "a warning", nullptr, 0);
  Store()->AddRow(0, "a message", nullptr, 0);
  window.Refresh(true);
  ASSERT_EQ(List().GetNumRows(), 254u);
  EXPECT_EQ(Message(251), "error 250");
  EXPECT_EQ(Message(252), "Too many errors, no more will be displayed.");
  // The notice stands for no single stored row, so its message cell carries no data; the
  // double-click test relies on this.
  EXPECT_EQ(List().GetCellDataSize(window.GetMessageColumn(), List().GetRowAtIndex(252)), 0u);
  EXPECT_EQ(Message(253), "a warning");
  EXPECT_EQ(Message(254), "a message");
  // The row counter includes the notice: 251 + 1 = 252. The text below shows the store's total of
  // 300, not the listed rows.
  EXPECT_EQ(window.GetErrorRowCount(), 252u);
  EXPECT_EQ(Imp(window.GetErrorCountText())->text, "300 errors");
  // Later fills add no error rows until the list is rebuilt.
  for (int i = 0; i < 5; ++i) Store()->AddRow(1, "late", nullptr, 0);
  Store()->AddRow(2, "late warning", nullptr, 0);
  window.Refresh(true);
  // 254 rows from the first fill plus the late warning. The five late errors add neither rows nor
  // a second notice.
  EXPECT_EQ(List().GetNumRows(), 255u);
  EXPECT_EQ(Message(255), "late warning");
}

TEST_F(ErrorsWindowTest, EachKindHasItsOwnNoticeRow) {
  struct Case {
    int32_t kind;
    const char* notice;
  };
  const Case kCases[] = {{1, "Too many errors, no more will be displayed."},
                         {2, "Too many warnings, no more will be displayed."}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    // Clearing the store empties the list and starts the counters again; otherwise the error rows
    // of the first case would still be listed in the second.
    Store()->Clear();
    // 252 is the smallest number that passes the limit: 251 rows are shown as they are and the
    // last one gives way to the notice, so the list has 252 rows and not 253.
    for (uint32_t i = 0; i < 252; ++i) Store()->AddRow(c.kind, "row", nullptr, 0);
    window.Refresh(true);
    ASSERT_EQ(List().GetNumRows(), 252u);
    EXPECT_EQ(Message(251), "row");
    EXPECT_EQ(Message(252), c.notice);
  }
}

TEST_F(ErrorsWindowTest, UncheckingWarningsRebuildsWithoutThemAndResetsTheCounters) {
  Store()->AddRow(1, "e1", nullptr, 0);
  Store()->AddRow(2, "w1", nullptr, 0);
  Store()->AddRow(1, "e2", nullptr, 0);
  window.Refresh(true);
  ASSERT_EQ(List().GetNumRows(), 3u);
  // No Refresh follows: the change of the box itself must write the flag to the store and rebuild
  // the list.
  Check(0);
  EXPECT_FALSE(Store()->GetShowWarnings());
  ASSERT_EQ(List().GetNumRows(), 2u);
  EXPECT_EQ(Message(1), "e1");
  EXPECT_EQ(Message(2), "e2");
  // Without a reset, the two errors listed again would bring this counter to 4, and repeated
  // rebuilds would reach the limit too early.
  EXPECT_EQ(window.GetErrorRowCount(), 2u);
  EXPECT_EQ(window.GetWarningRowCount(), 0u);
  // Hidden warnings stay in the store, so checking the box brings "w1" back without a new AddRow.
  Check(1);
  EXPECT_EQ(List().GetNumRows(), 3u);
  EXPECT_EQ(window.GetWarningRowCount(), 1u);
}

TEST_F(ErrorsWindowTest, MessagesGoOnOneLineAndReportersComeThroughTheContext) {
  nxBase reporter;
  reporter.SetName("Rock");
  // The carriage return and the line feed each turn into one space, which gives the two spaces
  // expected below.
  Store()->AddRow(1, "first\r\nsecond", &reporter, 0);
  const nxString text("reading");
  // The context gets a text but a null node. Row 2 uses it to show that a row with a context
  // leaves its reporter cell empty even though a reporter was passed.
  const int32_t context = Store()->SetupContext(nullptr, &text);
  // The context names no node that can be found: the reporter is not used then.
  Store()->AddRow(2, "with context", &reporter, context);
  Store()->AddRow(2, "nobody", nullptr, 0);
  window.Refresh(true);
  EXPECT_EQ(Message(1), "first  second");
  EXPECT_EQ(Reporter(1), "Rock");
  EXPECT_EQ(Reporter(2), "");
  EXPECT_EQ(Reporter(3), "");
  // The store lives on after this test, so the context set up here is taken out again by its id.
  Store()->ClearContext(context);
}

TEST_F(ErrorsWindowTest, RefreshTicksFillAtMostEvery500Milliseconds) {
  // Counted from setup, the ticks come at 300, 600, 900 and 1200 ms. The one at 300 is too early,
  // the one at 600 fills, the one at 900 is only 300 ms after that fill, and the one at 1200 is
  // 600 ms after it and fills again.
  Store()->AddRow(1, "one", nullptr, 0);
  Tick(300);  // too soon after setup
  EXPECT_EQ(List().GetNumRows(), 0u);
  Tick(300);
  EXPECT_EQ(List().GetNumRows(), 1u);
  Store()->AddRow(1, "two", nullptr, 0);
  Tick(300);
  EXPECT_EQ(List().GetNumRows(), 1u);
  EXPECT_EQ(Imp(window.GetErrorCountText())->text, "2 errors");  // counts still updated
  Tick(300);
  EXPECT_EQ(List().GetNumRows(), 2u);
}

TEST_F(ErrorsWindowTest, TheSelectionSurvivesAFillAndAClearEmptiesTheList) {
  Store()->AddRow(1, "one", nullptr, 0);
  Store()->AddRow(1, "two", nullptr, 0);
  window.Refresh(true);
  auto* core = static_cast<RecordingPlatform::ListCoreImp*>(List().GetCoreImplementation());
  // The platform's selection is a row id, so it is taken from the position first.
  core->selected = List().GetRowAtIndex(2);
  Store()->AddRow(1, "three", nullptr, 0);
  // Drops the calls recorded by the first fill, so that the check below sees only what the second
  // one does.
  core->calls.clear();
  window.Refresh(true);
  // The fill must select the same row again, exactly once, although a row was appended below it.
  EXPECT_EQ(core->CallsStartingWith("SetSelectedRow"),
            std::vector<std::string>{"SetSelectedRow " + std::to_string(List().GetRowAtIndex(2))});
  List().HandleItemDoubleClicked(core->selected);  // the store does nothing more with it
  // No Refresh or tick follows: the window must empty its list and reset the count text in answer
  // to the clear itself.
  Store()->Clear();
  EXPECT_EQ(List().GetNumRows(), 0u);
  EXPECT_EQ(Imp(window.GetErrorCountText())->text, "0 errors");
}

// Counts the store's "activity stopped" notices.
class StopCounter : public Orvane::OVMessenger {
 public:
  // Listening starts with construction, so notices sent before that are not counted.
  explicit StopCounter(Orvane::OVMessenger* store) { ListenTo(store); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // Other messages from the store pass uncounted.
    if (message.GetMessageID() == kErrorsWarningsActivityStoppedMessage) ++stops;
  }
  int stops = 0;
};

TEST_F(ErrorsWindowTest, ActivationStopsTheNoticeAndFillsLeavingAndClosingRestartItsTimer) {
  enum Event { kActivated, kDeactivated, kClosing };
  struct Case {
    const char* what;
    Event event;
    bool timerBefore;   // the store's notice timer already running
    int stops;          // "activity stopped" notices sent
    bool timerRunning;  // the store's notice timer afterwards
    bool pending;       // the store's notice still pending afterwards
    uint32_t listed;    // rows in the list afterwards (the event's fill)
  };
  // Activation counts as reading the errors: it sends the stop notice, stops the timer, drops the
  // pending notice and lists the row. Deactivation only starts the timer. Closing sends the stop
  // notice too, yet leaves the timer running and the notice pending, and fills nothing.
  const Case kCases[] = {
      {"activated", kActivated, true, 1, false, false, 1},
      {"deactivated", kDeactivated, false, 0, true, true, 0},
      {"closing", kClosing, false, 1, true, true, 0},
  };
  // The chain's top is a global that each case points at a local commander, so the old value is
  // kept to be put back.
  Orvane::OVCommander* const savedTop = Orvane::gTopCommandChain;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Takes out the previous case's row, so that the row count below comes from this case's event
    // alone.
    Store()->Clear();
    Store()->AddRow(1, "unread", nullptr, 0);
    Store()->SetNoticePending();
    if (c.timerBefore) Store()->StartNoticeTimer();
    // Created after the store is prepared, so that only notices caused by the event are counted.
    StopCounter counter(Store());
    Orvane::OVCommander elsewhere;
    // Puts the chain's top outside the window; otherwise a move to the window on activation could
    // not be told from no move at all.
    Orvane::OVEventManager::Instance()->SetCommandChainTop(&elsewhere);
    switch (c.event) {
      case kActivated:
        window.Activated();
        break;
      case kDeactivated:
        window.Deactivated();
        break;
      case kClosing:
        window.Closing();
        break;
    }
    EXPECT_EQ(counter.stops, c.stops);
    EXPECT_EQ(Store()->NoticeTimer().IsRunning(), c.timerRunning);
    EXPECT_EQ(Store()->IsNoticePending(), c.pending);
    EXPECT_EQ(List().GetNumRows(), c.listed);
    // Only activation moves the command chain to the window in front (the platform's answer).
    EXPECT_EQ(Orvane::gTopCommandChain == &elsewhere, c.event != kActivated);
    // Must run before the end of the loop body, where `elsewhere` is destroyed and the global
    // would be left pointing at it.
    Orvane::OVEventManager::Instance()->SetCommandChainTop(savedTop);
  }
  Store()->Clear();
}

TEST_F(ErrorsWindowTest, ADoubleClickHandsTheRowsIdToTheStore) {
  Store()->AddRow(1, "one", nullptr, 0);
  // AddRow returns the store's id for the row. That id, and not the list's row id or position, is
  // what a double click must report.
  const int32_t second = Store()->AddRow(2, "two", nullptr, 0);
  window.Refresh(true);
  auto* core = static_cast<RecordingPlatform::ListCoreImp*>(List().GetCoreImplementation());
  core->selected = List().GetRowAtIndex(2);
  List().HandleItemDoubleClicked(core->selected);
  EXPECT_EQ(Store()->GetLastDoubleClickedRow(), second);
  // The notice row past the limit carries no id: a double click on it asks nothing.
  Store()->Clear();
  // One row more than the limit is enough to make the last list row the notice.
  for (uint32_t i = 0; i < LV2ErrorsWarningsWindow::kRowsPerKind + 1; ++i)
    Store()->AddRow(1, "many", nullptr, 0);
  window.Refresh(true);
  ASSERT_EQ(Message(LV2ErrorsWarningsWindow::kRowsPerKind + 1),
            "Too many errors, no more will be displayed.");
  core->selected = List().GetRowAtIndex(LV2ErrorsWarningsWindow::kRowsPerKind + 1);
  List().HandleItemDoubleClicked(core->selected);
  // Still the id from the first double click: neither the clear nor the click on the notice row
  // has changed it.
  EXPECT_EQ(Store()->GetLastDoubleClickedRow(), second);
}

TEST(LV2ErrorsWarningsWindow, AWindowMissingAControlHasNoListLogic) {
  RecordingPlatform platform;
  LV2ErrorsWarningsWindow window(nullptr, "ErrorsWarningsWindow", "Window");
  Orvane::OVRect bounds{0, 0, 10, 10};
  auto* list = new Orvane::OVList(bounds, window, 1, 1);
  // The only control present carries the code and number of the window's list, so the null list
  // below is due to the other controls being absent and not to a failed match.
  list->SetSignature({LV2ErrorsWarningsWindow::kControlCode, LV2ErrorsWarningsWindow::kList});
  window.Create();
  EXPECT_EQ(window.GetList(), nullptr);
  EXPECT_FALSE(window.Fill());
  // The list exists but was left untouched: setup adds no columns unless it has found its
  // controls.
  EXPECT_EQ(list->GetNumColumns(), 0u);
}

TEST(LV2ErrorsWarningsWindow, TheShippedDescriptionHoldsTheSixControls) {
  Orvane::OVResourceManager resources(std::make_unique<lvtest::ShippedDescriptions>());
  Orvane::details::OVGUIParserManager* parser = Orvane::details::OVGUIParserManager::Instance();
  parser->SetResourceManager(&resources);
  const uint32_t tree = parser->CreateTreeFromFile("Lumivale-4", "ErrorsWarningsWindow");
  Orvane::details::OVGUIWindowObject* described = nullptr;
  ASSERT_TRUE(parser->GetWindow(tree, "Window", described));
  std::vector<std::pair<uint32_t, uint32_t>> controls;  // (number, kind)
  // A null argument asks for the first child, and a null result ends the walk.
  for (const Orvane::details::OVGUIBaseObject* c = described->GetNextChild(nullptr); c;
       c = described->GetNextChild(c)) {
    // The cast is unchecked and relies on the window's children in this description being
    // controls.
    const auto* control = static_cast<const Orvane::details::OVGUIControlObject*>(c);
    EXPECT_EQ(control->signature.code, LV2ErrorsWarningsWindow::kControlCode);
    controls.emplace_back(control->signature.number, control->controlKind);
  }
  // The comparison covers order as well as content, so moving a control within the description
  // fails here too.
  EXPECT_EQ(controls,
            (std::vector<std::pair<uint32_t, uint32_t>>{{2, Orvane::details::kOVGUIList},
                                                        {3, Orvane::details::kOVGUICheckBox},
                                                        {4, Orvane::details::kOVGUIStaticText},
                                                        {5, Orvane::details::kOVGUIStaticText},
                                                        {6, Orvane::details::kOVGUIPicture},
                                                        {7, Orvane::details::kOVGUIPicture}}));
  parser->DestroyTree(tree);
  // The parser is a singleton while `resources` is local, so it must let go of the manager before
  // this function returns.
  parser->SetResourceManager(nullptr);
}

}  // namespace
