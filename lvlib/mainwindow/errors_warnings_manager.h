// LV2ErrorsWarningsManager: the store behind the errors and warnings window: its rows and
// counts, the stack of labelled report contexts, the notices and the reports queued by threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/report.h"
#include "orvane/core/singleton.h"
#include "orvane/core/timer.h"
#include "ovmessenger/messenger.h"

class nxBase;
namespace Orvane {
class OVThreadCommunicatorProxy;
class OVWindow;
}  // namespace Orvane

// One report context: which node was running which operation.
struct LV2ErrorsWarningsItem {
  // Takes the next id of a process-wide counter starting at 1, never reset.
  void AssignId();
  // The node's name and path; a null node leaves the path as it is.
  void SetNode(const nxBase* node);
  // The node the path names in the main window's project: the root by its own path, none for
  // an empty path, without a window or root, or when the node is gone.
  nxBase* FindNode() const;

  int32_t id = 0;  // 0: no context
  nxString nodePath;
  nxString text;
};

// One line of the window's list.
struct LV2ErrorsWarningsRow {
  int32_t id = 0;
  int32_t kind = 0;  // 1 error, 2 warning, anything else a row without icon or limit
  std::string message;
  nxBase* reporter = nullptr;  // not owned
  int32_t contextId = 0;
};

// A report handed from any thread to the main thread; owned by whoever holds it.
struct LV2ErrorsWarningsQueuedReport {
  enum Kind : int32_t { kError = 0, kWarning = 1, kMessage = 2 };  // not the row kinds
  int32_t kind = kError;
  std::string text;
  int32_t contextId = 0;  // the newest context when queued, 0 for none
  std::unique_ptr<nxErrorWarningData> data;
};

// The history and the context stack are shared with other threads under one lock; rows,
// counts, marker, flags, timer and window belong to the main thread.
class LV2ErrorsWarningsManager : public Orvane::OVMessenger,
                                 public Orvane::OVSingleton<LV2ErrorsWarningsManager> {
 public:
  // The notice timer runs this long, once.
  static constexpr uint32_t kNoticeSeconds = 10;

  LV2ErrorsWarningsManager();
  ~LV2ErrorsWarningsManager() override;

  // Reports queued by other threads are refused from now on (they are from the start).
  void DisableQueuedReports() { queuedReportsEnabled_.store(false); }
  bool AreQueuedReportsEnabled() const { return queuedReportsEnabled_.load(); }

  // Empties rows, counts, read marker, notice, history and context stack, then sends
  // kErrorsWarningsClearedMessage. The id counters keep running.
  void Clear();

  // Opens a context (either pointer may be null) and answers its id.
  int32_t SetupContext(const nxBase* node, const nxString* text);
  // Pops the newest context when it has this id, else empties the whole stack.
  void ClearContext(int32_t id);
  // The history item of that id; false when there is none.
  bool FindContextItem(int32_t id, LV2ErrorsWarningsItem& out) const;
  size_t ContextDepth() const;
  size_t HistorySize() const;

  // Any thread: hands a report to the main thread through the thread proxy. Does nothing while
  // queued reports are refused or without a proxy.
  void QueueReport(int32_t kind, const char* text, const nxErrorWarningData* data);
  // Main thread: prints the report by its kind (error, warning, message; others print nothing)
  // and frees it.
  void DeliverQueuedReport(LV2ErrorsWarningsQueuedReport* report);

  // Appends a row with the next row id; an error or a warning raises its count and announces
  // the new count (kErrorReportedMessage, kWarningReportedMessage). Answers the row's id.
  int32_t AddRow(int32_t kind, const std::string& message, nxBase* reporter, int32_t contextId);
  // Rows after the read marker; all rows without one.
  uint64_t NumUnreadRows() const;
  // Marker index + 1, or 0 without a marker.
  uint64_t NumReadRows() const;
  // Copies row n and moves the marker there; false (nothing changed) past the last row.
  bool GetRow(uint64_t n, LV2ErrorsWarningsRow& out);
  void ResetReadMarker();
  // The first row with that id; false when none.
  bool FindRow(int32_t id, LV2ErrorsWarningsRow& out) const;
  size_t NumRows() const { return rows_.size(); }
  // Rows reported by these nodes keep their texts and forget their reporter: the nodes are
  // about to be destroyed.
  void ForgetReporters(const std::unordered_set<const nxBase*>& nodes);
  uint32_t GetErrorCount() const { return errorCount_; }
  uint32_t GetWarningCount() const { return warningCount_; }

  // Whether the window lists warning rows (its check box).
  bool GetShowWarnings() const { return showWarnings_; }
  void SetShowWarnings(bool show) { showWarnings_ = show; }
  // Set once the main window's set-up has reached the store; nothing reads it.
  bool IsMainWindowReady() const { return mainWindowReady_; }
  void SetMainWindowReady(bool ready) { mainWindowReady_ = ready; }

  // Asks for the errors and warnings window; there is none in this system, so the request is
  // only counted and its warnings flag kept.
  void ShowWindow(int which, bool warningsClicked);
  int GetShowWindowRequests() const { return showWindowRequests_; }
  bool GetLastShowWindowWarnings() const { return lastShowWindowWarnings_; }
  // A list row was double-clicked; nothing follows in this system, so the row's id is only
  // kept (0 until a row is double-clicked).
  void RowDoubleClicked(int32_t rowId);
  int32_t GetLastDoubleClickedRow() const { return lastDoubleClickedRow_; }
  // The window, owned by the store until it reports its closing; none in this system.
  Orvane::OVWindow* GetWindow() const { return window_; }
  void SetWindow(Orvane::OVWindow* window);

  // kErrorsWarningsActivityStartedMessage and kErrorsWarningsActivityStoppedMessage.
  void SignalNotice();
  void StopNotice();
  // Starts the notice timer when a notice is pending; nothing in this system makes one.
  void StartNoticeTimer();
  // Stops the notice timer; the window clears the pending notice once it has filled.
  void WindowActivated();
  bool IsNoticePending() const { return noticePending_; }
  void ClearNoticePending() { noticePending_ = false; }
  // Raises a pending notice; nothing in this system reports one, tests do.
  void SetNoticePending() { noticePending_ = true; }
  const Orvane::OVTimer& NoticeTimer() const { return noticeTimer_; }

  // Forgets the window when it reports its closing.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

 private:
  Orvane::OVWindow* window_ = nullptr;  // owned
  std::vector<LV2ErrorsWarningsRow> rows_;
  uint32_t errorCount_ = 0;
  uint32_t warningCount_ = 0;
  bool showWarnings_ = true;
  bool markerSet_ = false;
  uint64_t markerIndex_ = 0;
  Orvane::OVTimer noticeTimer_;
  bool noticePending_ = false;
  bool mainWindowReady_ = false;
  int showWindowRequests_ = 0;
  bool lastShowWindowWarnings_ = false;
  int32_t lastDoubleClickedRow_ = 0;
  // Guards history_ and contexts_, which other threads may open, close and read.
  mutable std::mutex lock_;
  std::vector<LV2ErrorsWarningsItem> history_;
  std::deque<LV2ErrorsWarningsItem> contexts_;
  // Read by QueueReport on any thread.
  std::atomic<bool> queuedReportsEnabled_{false};
  std::shared_ptr<Orvane::OVThreadCommunicatorProxy> threadProxy_;  // none in this system
};
