// LV2ProgressManager: the one place long operations report progress to, with nested
// operations, abort requests, the process-wide busy count and the progress window's timer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "nxlib/foundation/string.h"
#include "orvane/core/system_time.h"
#include "orvane/core/timer.h"
#include "ovmessenger/messenger.h"

class apProgressReport;

// One operation in flight.
class LV2ProgressOperation : public Orvane::OVMessenger {
 public:
  LV2ProgressOperation() = default;
  LV2ProgressOperation(const LV2ProgressOperation& other);
  LV2ProgressOperation& operator=(const LV2ProgressOperation& other);
  ~LV2ProgressOperation() override;

  int32_t id = 0;
  Orvane::OVSystemTime startTime;
  nxString text;
  float fraction = 0;
  float secondFraction = 0;
  uint8_t abortable = 0;
  uint8_t indeterminate = 0;
};

// The manager's state touched only under its operations lock, except the abort flag, which the
// main thread reads and writes without the lock.
class LV2ProgressManagerInLock {
 public:
  LV2ProgressManagerInLock();
  virtual ~LV2ProgressManagerInLock();

  std::vector<LV2ProgressOperation> operations;  // oldest first; the last is the current one
  std::unique_ptr<apProgressReport> window;
  int32_t lastId = 0;
  std::atomic<uint8_t> abortRequested{0};
  uint8_t cancelled = 0;
  uint8_t counted = 0;
};

// The application's count of long or modal activities in progress: a progress run raises it
// for its length, and other long operations may too. Changed only atomically; above 0 the
// views' timed work and push-button clicks are skipped.
extern std::atomic<int32_t> apModalActivityCount;
int32_t LV2ProgressBusyCount();
// The application is busy while that count or the scene-busy count (a node removal, a render
// start or a preview pass being prepared) is above 0: timed work such as playback waits.
bool LV2ApplicationBusy();

class LV2ProgressManager : public Orvane::OVMessenger {
 public:
  // Made on first use; none when it cannot be allocated (the next call tries again).
  static LV2ProgressManager* Instance();

  LV2ProgressManager();
  ~LV2ProgressManager() override;
  LV2ProgressManager(const LV2ProgressManager&) = delete;
  LV2ProgressManager& operator=(const LV2ProgressManager&) = delete;

  // Starts (id 0; the new id is stored), updates or ends (fraction 1 or more) an operation.
  // Reports of an outer operation are ignored while an inner one runs. False asks the caller
  // to stop. Any thread; in hide mode nothing is recorded and the answer never waits.
  bool ReportProgress(int& id, const nxString& text, bool abortable, bool indeterminate,
                      float fraction, float secondFraction);
  void RequestAbort();
  // With nothing in flight this requests an abort and answers true.
  bool CheckAbort();
  void ClearAbort();
  // The debug scenario of three nested operations; main thread, about 45 seconds.
  void RunSelfTest();

  // The 50-millisecond tick on the main thread: brings the window up to date and ends the
  // current operation when its Cancel was pressed or an abort was requested.
  void TimerTick();

  // For views and tests: what is in flight, under the lock.
  std::vector<LV2ProgressOperation> Operations() const;
  apProgressReport* Window() const;

  // The windowless mode the command line runs in; tests set it directly.
  static bool IsHideMode();

 private:
  void HandleTimerFired(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // Under the lock.
  bool UpdateWindow();
  void EnsureWindow(const LV2ProgressOperation& operation);
  void ShowWindowWhenDue(const LV2ProgressOperation& operation);
  void HideWindow();
  void RemoveOperations(int32_t id);
  static nxString WindowText(const LV2ProgressOperation& operation);

  // Lock order: the instance lock, then the operations lock; never the other way.
  mutable std::mutex lock_;
  LV2ProgressManagerInLock state_;
  Orvane::OVTimer timer_;
};
