// Tests of the errors and warnings store: clearing, context ids and nesting, rows and the read
// marker, queued reports, notices, the window and the nodes a context names.
#include "lvlib/mainwindow/errors_warnings_manager.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/window.h"
#include "orvane/windows/window_manager.h"

namespace {

// Every message with the count its data points to, where it has one.
class Recorder : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    const uint32_t id = message.GetMessageID();
    ids.push_back(id);
    // Only these two messages carry a count. The cleared and activity messages are sent with null
    // data, which must not be dereferenced. The count is copied at once because the data points at
    // a local variable of AddRow.
    if (id == kErrorReportedMessage || id == kWarningReportedMessage)
      counts.push_back(*static_cast<uint32_t*>(message.GetData()));
  }
  int Count(uint32_t id) const {
    int n = 0;
    for (uint32_t got : ids) n += got == id ? 1 : 0;
    return n;
  }
  std::vector<uint32_t> ids;
  std::vector<uint32_t> counts;
};

TEST(LV2ErrorsWarningsManager, ClearEmptiesRowsCountsMarkerAndContextsAndAnnouncesEachTime) {
  LV2ErrorsWarningsManager store;
  Recorder listener;
  listener.ListenTo(&store);
  const nxString text("reading");
  const int32_t id = store.SetupContext(nullptr, &text);
  store.AddRow(1, "bad", nullptr, id);
  store.AddRow(2, "odd", nullptr, id);
  LV2ErrorsWarningsRow row;
  // Reading row 1 sets the marker, so that 2 rows count as read before Clear; without this the
  // zero expected from NumReadRows below would prove nothing.
  ASSERT_TRUE(store.GetRow(1, row));
  store.Clear();
  EXPECT_EQ(store.NumRows(), 0u);
  EXPECT_EQ(store.GetErrorCount(), 0u);
  EXPECT_EQ(store.GetWarningCount(), 0u);
  EXPECT_EQ(store.NumUnreadRows(), 0u);
  EXPECT_EQ(store.NumReadRows(), 0u);
  EXPECT_EQ(store.ContextDepth(), 0u);
  EXPECT_EQ(store.HistorySize(), 0u);
  LV2ErrorsWarningsItem item;
  // Clear drops the history too, so an id handed out before it no longer leads to an item.
  EXPECT_FALSE(store.FindContextItem(id, item));
  EXPECT_FALSE(store.IsNoticePending());
  EXPECT_FALSE(store.NoticeTimer().IsRunning());
  EXPECT_EQ(listener.Count(kErrorsWarningsClearedMessage), 1);
  // The store is already empty here; the message is sent all the same.
  store.Clear();
  EXPECT_EQ(listener.Count(kErrorsWarningsClearedMessage), 2);
}

TEST(LV2ErrorsWarningsManager, ContextIdsKeepCountingAcrossClear) {
  LV2ErrorsWarningsManager store;
  const int32_t first = store.SetupContext(nullptr, nullptr);
  const int32_t second = store.SetupContext(nullptr, nullptr);
  // The first id is only known to be positive: the counter belongs to the process, and other tests
  // may have drawn from it already.
  EXPECT_GT(first, 0);
  EXPECT_EQ(second, first + 1);
  store.Clear();
  // Exactly one higher than the last id, although Clear emptied the history in between.
  EXPECT_EQ(store.SetupContext(nullptr, nullptr), second + 1);
}

TEST(LV2ErrorsWarningsManager, ClosingTheNewestPopsOneAndAnyOtherEmptiesTheStack) {
  LV2ErrorsWarningsManager store;
  const nxString outerText("outer");
  const int32_t outer = store.SetupContext(nullptr, &outerText);
  const int32_t inner = store.SetupContext(nullptr, nullptr);
  store.ClearContext(inner);
  EXPECT_EQ(store.ContextDepth(), 1u);
  store.SetupContext(nullptr, nullptr);
  // The stack holds outer and the context just opened. Since outer is not the newest, both go, not
  // just one.
  store.ClearContext(outer);
  EXPECT_EQ(store.ContextDepth(), 0u);
  store.ClearContext(outer);  // an empty stack stays empty
  EXPECT_EQ(store.ContextDepth(), 0u);
  // The history keeps what was opened.
  EXPECT_EQ(store.HistorySize(), 3u);
  LV2ErrorsWarningsItem item;
  ASSERT_TRUE(store.FindContextItem(outer, item));
  EXPECT_EQ(item.text, nxString("outer"));
  EXPECT_EQ(item.nodePath.Length(), 0u);
}

TEST(LV2ErrorsWarningsManager, RowsCountByKindAndTheReadMarkerFollowsTheReader) {
  LV2ErrorsWarningsManager store;
  Recorder listener;
  listener.ListenTo(&store);
  // Two errors, one warning and two kinds the store does not count. The 0 and the 7 become rows
  // with ids of their own but raise no count and send no message.
  const int32_t kKinds[] = {1, 2, 1, 0, 7};
  std::vector<int32_t> ids;
  for (int i = 0; i < 5; ++i)
    ids.push_back(store.AddRow(kKinds[i], "row " + std::to_string(i), nullptr, i));
  for (int i = 1; i < 5; ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
  EXPECT_EQ(store.GetErrorCount(), 2u);
  EXPECT_EQ(store.GetWarningCount(), 1u);
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{kErrorReportedMessage, kWarningReportedMessage,
                                                 kErrorReportedMessage}));
  // Each message carries the running count of its own kind: first error 1, first warning 1, second
  // error 2.
  EXPECT_EQ(listener.counts, (std::vector<uint32_t>{1, 1, 2}));

  EXPECT_EQ(store.NumUnreadRows(), 5u);
  EXPECT_EQ(store.NumReadRows(), 0u);
  LV2ErrorsWarningsRow row;
  ASSERT_TRUE(store.GetRow(2, row));
  EXPECT_EQ(row.message, "row 2");
  EXPECT_EQ(row.contextId, 2);
  // The marker stands at index 2, so rows 0 to 2 count as read, though only row 2 was fetched: 2 +
  // 1 = 3 read and 5 - 2 - 1 = 2 unread.
  EXPECT_EQ(store.NumReadRows(), 3u);
  EXPECT_EQ(store.NumUnreadRows(), 2u);
  LV2ErrorsWarningsRow untouched;
  untouched.message = "kept";
  // Index 5 is the first one past five rows. A refused read must change neither the caller's row
  // nor the marker.
  EXPECT_FALSE(store.GetRow(5, untouched));
  EXPECT_EQ(untouched.message, "kept");
  EXPECT_EQ(store.NumReadRows(), 3u);

  // A reader that walks the unread rows sees only newer rows next time.
  const uint64_t from = store.NumReadRows(), unread = store.NumUnreadRows();
  // The bounds are taken before the loop because each GetRow moves the marker and with it both
  // numbers. Here from is 3 and unread is 2, so rows 3 and 4 are read.
  for (uint64_t n = from; n < from + unread; ++n) ASSERT_TRUE(store.GetRow(n, row));
  EXPECT_EQ(row.message, "row 4");
  EXPECT_EQ(store.NumUnreadRows(), 0u);
  store.AddRow(2, "late", nullptr, 0);
  // The marker stayed at index 4 while the list grew to six rows: 6 - 4 - 1 = 1.
  EXPECT_EQ(store.NumUnreadRows(), 1u);

  store.ResetReadMarker();
  EXPECT_EQ(store.NumReadRows(), 0u);
  EXPECT_EQ(store.NumUnreadRows(), 6u);

  ASSERT_TRUE(store.FindRow(ids[3], row));
  EXPECT_EQ(row.kind, 0);
  // The id just below this store's first row was never given to a row in it; the search covers
  // this store's rows alone, whatever ids other stores have used.
  EXPECT_FALSE(store.FindRow(ids[0] - 1, row));
}

TEST(LV2ErrorsWarningsManager, QueuedReportsAreRefusedFromTheStartOnEveryThread) {
  // The shared instance is used here, not a local store as in the other tests, so the row count is
  // compared with its earlier value instead of with 0.
  LV2ErrorsWarningsManager* store = LV2ErrorsWarningsManager::Instance();
  store->DisableQueuedReports();
  EXPECT_FALSE(store->AreQueuedReportsEnabled());
  // The store is one for the process: rows that earlier tests reported stay in it.
  const auto rowsBefore = store->NumRows();
  nxErrorWarningData data;
  const nxtest::Output output = nxtest::Capture([&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&] {
        // The calls go through all three report kinds, with and without data. The threads share
        // one data object, which is passed as const.
        for (int i = 0; i < 100; ++i) store->QueueReport(i % 3, "queued", i % 2 ? &data : nullptr);
      });
    }
    // Each context is closed right after it is opened. No other thread opens one, so it is the
    // newest and is popped alone.
    for (int i = 0; i < 100; ++i) store->ClearContext(store->SetupContext(nullptr, nullptr));
    // Joined inside the capture, so that output from any thread would be caught and the captured
    // references outlive the threads.
    for (std::thread& thread : threads) thread.join();
  });
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err, "");
  EXPECT_EQ(store->NumRows(), rowsBefore);
}

TEST(LV2ErrorsWarningsManager, DeliveredReportsPrintByTheirKind) {
  struct Case {
    int32_t kind;
    const char* out;
    const char* err;
  };
  // The streams differ by kind: errors go to the error stream, warnings and messages to standard
  // output. Kind 3 lies outside the enum and must print nothing.
  const Case kCases[] = {
      {LV2ErrorsWarningsQueuedReport::kError, "", "ERROR: text\n"},
      {LV2ErrorsWarningsQueuedReport::kWarning, "Warning: text\n", ""},
      {LV2ErrorsWarningsQueuedReport::kMessage, "text\n", ""},
      {3, "", ""},
  };
  LV2ErrorsWarningsManager store;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    // Allocated with plain new because DeliverQueuedReport takes ownership and frees it, even for
    // the kind that prints nothing. The test must not touch the report afterwards.
    auto* report = new LV2ErrorsWarningsQueuedReport();
    report->kind = c.kind;
    report->text = "text";
    report->data = std::make_unique<nxErrorWarningData>();
    const nxtest::Output output = nxtest::Capture([&] { store.DeliverQueuedReport(report); });
    EXPECT_EQ(output.out, c.out);
    EXPECT_EQ(output.err, c.err);
  }
  // A null report is accepted and ignored.
  store.DeliverQueuedReport(nullptr);
}

TEST(LV2ErrorsWarningsManager, NoticesAndWindowRequestsOfThisSystem) {
  LV2ErrorsWarningsManager store;
  Recorder listener;
  listener.ListenTo(&store);
  EXPECT_TRUE(store.GetShowWarnings());
  store.SetShowWarnings(false);
  EXPECT_FALSE(store.GetShowWarnings());
  EXPECT_FALSE(store.IsMainWindowReady());
  store.SetMainWindowReady(true);
  EXPECT_TRUE(store.IsMainWindowReady());

  store.SignalNotice();
  store.StopNotice();
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{kErrorsWarningsActivityStartedMessage,
                                                 kErrorsWarningsActivityStoppedMessage}));
  // No notice is pending, so the timer stays idle.
  store.StartNoticeTimer();
  EXPECT_FALSE(store.NoticeTimer().IsRunning());
  // Stopping a timer that never ran must leave it idle.
  store.WindowActivated();
  EXPECT_FALSE(store.NoticeTimer().IsRunning());
  // A pending notice runs the timer once, for ten seconds, until the window comes to the front.
  store.SetNoticePending();
  store.StartNoticeTimer();
  EXPECT_TRUE(store.NoticeTimer().IsRunning());
  EXPECT_EQ(store.NoticeTimer().GetInterval(), 10u);
  EXPECT_EQ(store.NoticeTimer().GetTimebase(), Orvane::kOVTimebaseSeconds);
  EXPECT_TRUE(store.NoticeTimer().IsOnce());
  // This stops the timer but keeps the notice pending; only the Clear below drops the flag.
  store.WindowActivated();
  EXPECT_FALSE(store.NoticeTimer().IsRunning());
  store.Clear();
  EXPECT_FALSE(store.IsNoticePending());

  store.AddRow(1, "bad", nullptr, 0);
  // Forgets the message sent by AddRow, so the empty list expected below speaks only for the two
  // calls that follow.
  listener.ids.clear();
  store.ShowWindow(1, true);
  // The number is merely stored, so it need not be the id of the row added above.
  store.RowDoubleClicked(1);
  EXPECT_EQ(store.GetWindow(), nullptr);
  EXPECT_TRUE(listener.ids.empty());
  EXPECT_EQ(store.NumRows(), 1u);
  EXPECT_EQ(store.NumUnreadRows(), 1u);
}

TEST(LV2ErrorsWarningsManager, WindowIsForgottenWhenItReportsItsClosing) {
  LV2ErrorsWarningsManager store;
  // Made with new since SetWindow passes ownership to the store, which would delete it.
  auto* window = new Orvane::OVWindow(nullptr, 0);
  store.SetWindow(window);
  Orvane::OVMessenger stranger;
  // Right message, wrong sender: the store does not listen to this one. The next line is the
  // reverse, the right sender with another message. Neither may make the store forget its window.
  stranger.SendAMessage(Orvane::kOVWindowClosedMessage, nullptr);
  window->SendAMessage(Orvane::kOVTimerFiredMessage, nullptr);
  EXPECT_EQ(store.GetWindow(), window);
  window->SendAMessage(Orvane::kOVWindowClosedMessage, nullptr);
  EXPECT_EQ(store.GetWindow(), nullptr);
  // The store let go of the window without deleting it, so the test has to free it.
  delete window;
  // A window still held goes with the store.
  LV2ErrorsWarningsManager other;
  // Nothing closes this window, so the destructor of other stops listening and deletes it.
  other.SetWindow(new Orvane::OVWindow(nullptr, 0));
}

constexpr char kNodeClass[] = "errors_warnings_test_node";
nxBase* CreateNode() { return new nxBase(); }
void DestroyNode(nxBase* node) { delete node; }

TEST(LV2ErrorsWarningsItem, FindNodeResolvesThePathInTheMainWindowsProject) {
  int index = 0;
  // The class pool outlasts the test, so the class is added only when a lookup fails; a repeated
  // run in the same process finds it there.
  if (!nxClasses.FindClassIdFromClassName(index, kNodeClass))
    nxClasses.AddClass("object", kNodeClass, &CreateNode, &DestroyNode, nxString());
  Orvane::testing::ScopedTestEnvironment env;
  apCommandLine = apCommandLineSettings();
  Orvane::OVWindowManager* manager = Orvane::OVWindowManager::Instance();
  std::vector<Orvane::OVWindow*> saved;
  // Main windows left by other tests are taken out, or the first FindNode below could find one.
  // Each has to be removed for the loop to reach the next and end; they are put back at the close
  // of the test.
  while (Orvane::OVWindow* other = manager->GetBaseMainWindow()) {
    saved.push_back(other);
    manager->RemoveMainWindow(other);
  }

  LV2ErrorsWarningsItem item;
  item.nodePath = "/Project/Child";
  // The path is set, so the null answer comes from the missing window and not from the check for
  // an empty path.
  EXPECT_EQ(item.FindNode(), nullptr);  // no main window
  {
    Orvane::OVRect bounds;
    apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
    nxtest::Capture([&] { window.Create(); });
    apProject* project = window.GetProject();
    ASSERT_NE(project, nullptr);
    nxBase* child = project->CreateChild(kNodeClass);
    ASSERT_NE(child, nullptr);
    // The name has to be set before SetNode, which stores the path as text; a later rename would
    // not reach the item.
    child->SetName("Child");

    LV2ErrorsWarningsItem root;
    root.SetNode(project);
    EXPECT_EQ(root.FindNode(), project);
    LV2ErrorsWarningsItem named;
    named.SetNode(child);
    named.SetNode(nullptr);  // a null node keeps the path
    EXPECT_EQ(named.FindNode(), child);
    LV2ErrorsWarningsItem empty;
    EXPECT_EQ(empty.FindNode(), nullptr);
    ASSERT_TRUE(project->DestroyChild(child->Name(), false));
    // The item holds only the path, so after the child is destroyed the lookup finds nothing and
    // never touches the old pointer.
    EXPECT_EQ(named.FindNode(), nullptr);
  }
  // Runs after the block above has destroyed its own window, so the saved ones return to a manager
  // without it.
  for (Orvane::OVWindow* other : saved) manager->AddMainWindow(other);
}

}  // namespace
