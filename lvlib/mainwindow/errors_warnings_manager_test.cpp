// Tests of the errors and warnings store: clearing, context ids and nesting, queued reports.
#include "lvlib/mainwindow/errors_warnings_manager.h"

#include <gtest/gtest.h>

#include "lvlib/app/app_message_ids.h"

namespace {

class CountingListener : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kErrorsWarningsClearedMessage) ++cleared;
  }
  int cleared = 0;
};

TEST(LV2ErrorsWarningsManager, ClearEmptiesContextsAndAnnouncesEachTime) {
  LV2ErrorsWarningsManager store;
  CountingListener listener;
  listener.ListenTo(&store);
  const nxString text("reading");
  const int32_t id = store.SetupContext(nullptr, &text);
  store.Clear();
  EXPECT_EQ(store.ContextDepth(), 0u);
  LV2ErrorsWarningsItem item;
  EXPECT_FALSE(store.FindContextItem(id, item));
  EXPECT_EQ(store.GetErrorCount(), 0u);
  EXPECT_EQ(store.GetWarningCount(), 0u);
  EXPECT_EQ(listener.cleared, 1);
  store.Clear();
  EXPECT_EQ(listener.cleared, 2);
}

TEST(LV2ErrorsWarningsManager, ContextIdsKeepCountingAcrossClear) {
  LV2ErrorsWarningsManager store;
  const int32_t first = store.SetupContext(nullptr, nullptr);
  const int32_t second = store.SetupContext(nullptr, nullptr);
  EXPECT_GT(first, 0);
  EXPECT_EQ(second, first + 1);
  store.Clear();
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
  store.ClearContext(outer);
  EXPECT_EQ(store.ContextDepth(), 0u);
  // The history keeps what was opened.
  LV2ErrorsWarningsItem item;
  ASSERT_TRUE(store.FindContextItem(outer, item));
  EXPECT_EQ(item.text, nxString("outer"));
  EXPECT_EQ(item.nodePath.Length(), 0u);
}

TEST(LV2ErrorsWarningsManager, QueuedReportsAreOffFromTheStart) {
  LV2ErrorsWarningsManager store;
  EXPECT_FALSE(store.AreQueuedReportsEnabled());
  store.DisableQueuedReports();
  EXPECT_FALSE(store.AreQueuedReportsEnabled());
}

}  // namespace
