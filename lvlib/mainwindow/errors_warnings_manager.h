// LV2ErrorsWarningsManager: the store behind the errors and warnings window: its rows and
// counts, the stack of labelled report contexts and the switch for reports queued by threads.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "nxlib/foundation/string.h"
#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

class nxBase;

// One report context: which node was running which operation.
struct LV2ErrorsWarningsItem {
  // Takes the next id of a process-wide counter starting at 1, never reset.
  void AssignId();
  // The node's name and path; a null node leaves the path as it is.
  void SetNode(const nxBase* node);

  int32_t id = 0;  // 0: no context
  nxString nodePath;
  nxString text;
};

// One line of the window's list.
struct LV2ErrorsWarningsRow {
  int32_t id = 0;
  int32_t kind = 0;  // 1 error, 2 warning
  std::string message;
  nxBase* reporter = nullptr;  // not owned
  int32_t contextId = 0;
};

class LV2ErrorsWarningsManager : public Orvane::OVMessenger,
                                 public Orvane::OVSingleton<LV2ErrorsWarningsManager> {
 public:
  LV2ErrorsWarningsManager();
  ~LV2ErrorsWarningsManager() override;

  // Reports queued by other threads are refused from now on.
  void DisableQueuedReports() { queuedReportsEnabled_ = false; }
  bool AreQueuedReportsEnabled() const { return queuedReportsEnabled_; }

  // Empties rows, counts, history and context stack, then sends kErrorsWarningsClearedMessage.
  // The id counters keep running.
  void Clear();

  // Opens a context (either pointer may be null) and answers its id.
  int32_t SetupContext(const nxBase* node, const nxString* text);
  // Pops the newest context when it has this id, else empties the whole stack.
  void ClearContext(int32_t id);
  // The history item of that id; false when there is none.
  bool FindContextItem(int32_t id, LV2ErrorsWarningsItem& out) const;
  size_t ContextDepth() const;

  const std::vector<LV2ErrorsWarningsRow>& Rows() const { return rows_; }
  uint32_t GetErrorCount() const { return errorCount_; }
  uint32_t GetWarningCount() const { return warningCount_; }

 private:
  std::vector<LV2ErrorsWarningsRow> rows_;
  uint32_t errorCount_ = 0;
  uint32_t warningCount_ = 0;
  // Guards history_ and contexts_, which other threads may open and close.
  mutable std::mutex lock_;
  std::vector<LV2ErrorsWarningsItem> history_;
  std::deque<LV2ErrorsWarningsItem> contexts_;
  bool queuedReportsEnabled_ = false;
};
