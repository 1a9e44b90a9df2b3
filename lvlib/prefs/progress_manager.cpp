// Progress of long operations: the nested operation list, abort requests, the busy count and
// the progress window driven by a timer on the main thread.
#include "lvlib/prefs/progress_manager.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <thread>

#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/prefs/progress_report.h"
#include "orvane/core/event_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/display_manager.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/windows/menu_manager.h"

namespace {

// Guards the making of the singleton; the manager's own lock guards its state.
std::mutex gInstanceLock;
// Atomic so that Instance can read it without the lock once the manager exists.
std::atomic<LV2ProgressManager*> gInstance{nullptr};

// The thread that loads the library is the main thread.
const std::thread::id kMainThread = std::this_thread::get_id();

constexpr uint32_t kTickMilliseconds = 50;
// An operation shows its window only after it has run this long.
constexpr int32_t kShowAfterMilliseconds = 999;
constexpr uint32_t kBusyCursor = 9;
constexpr uint32_t kArrowCursor = 1;

// The window's own display, else the main window's, else the fallback display.
uint32_t DisplayFor(const Orvane::OVWindow& window) {
  // Display 0 counts as not found at each stage, which is what moves the search on to the next
  // choice.
  Orvane::OVDisplayManager* displays = Orvane::OVDisplayManager::Instance();
  uint32_t display = displays ? displays->GetDisplayForWindow(window) : 0;
  if (display == 0 && displays)
    if (LV2Core* core = LV2Core::Instance())
      if (const apApplicationWindow* main = core->GetApplicationWindow())
        display = displays->GetDisplayForWindow(*main);
  return display != 0 ? display : Orvane::OVWindow::kFallbackDisplay;
}

}  // namespace

std::atomic<int32_t> apModalActivityCount{0};

int32_t LV2ProgressBusyCount() { return apModalActivityCount.load(); }

// The two counts are read one after the other, not as one snapshot, so the answer may be out of
// date by the time it is used.
bool LV2ApplicationBusy() {
  return apModalActivityCount.load() > 0 || apRenderPreparationCount.load() > 0;
}

// ---- LV2ProgressOperation

LV2ProgressOperation::LV2ProgressOperation(const LV2ProgressOperation& other)
    : Orvane::OVMessenger(other),
      id(other.id),
      startTime(other.startTime),
      text(other.text),
      fraction(other.fraction),
      secondFraction(other.secondFraction),
      abortable(other.abortable),
      indeterminate(other.indeterminate) {}

// Copies the operation's own fields only; the OVMessenger part of the target is left as it is,
// unlike in the copy constructor. Erasing from the middle of the operation list shifts later
// entries through this operator, so a new field must be added here and in the copy constructor.
LV2ProgressOperation& LV2ProgressOperation::operator=(const LV2ProgressOperation& other) {
  if (this == &other) return *this;
  id = other.id;
  startTime = other.startTime;
  text = other.text;
  fraction = other.fraction;
  secondFraction = other.secondFraction;
  abortable = other.abortable;
  indeterminate = other.indeterminate;
  return *this;
}

LV2ProgressOperation::~LV2ProgressOperation() = default;

LV2ProgressManagerInLock::LV2ProgressManagerInLock() = default;
// Defined in this file because the unique_ptr member needs the full apProgressReport type to
// delete it, and the header only declares that class.
LV2ProgressManagerInLock::~LV2ProgressManagerInLock() = default;

// ---- LV2ProgressManager

LV2ProgressManager* LV2ProgressManager::Instance() {
  // The acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees a fully built manager. The second look under the lock keeps two first callers from making
  // one each.
  LV2ProgressManager* made = gInstance.load(std::memory_order_acquire);
  if (made) return made;
  std::lock_guard<std::mutex> lock(gInstanceLock);
  made = gInstance.load(std::memory_order_relaxed);
  if (!made) {
    made = new (std::nothrow) LV2ProgressManager();  // lives until the process ends
    gInstance.store(made, std::memory_order_release);
  }
  return made;
}

LV2ProgressManager::LV2ProgressManager() {
  // The route is set up before the timer starts, so the first tick already has a handler.
  ListenTo(
      &timer_, Orvane::kOVTimerFiredMessage,
      Orvane::OVMessageRouterBase(this, static_cast<Orvane::OVMessageRouterBase::HandlerWithArgs>(
                                            &LV2ProgressManager::HandleTimerFired)));
  timer_.Start(kTickMilliseconds, Orvane::kOVTimebaseMilliseconds, false);
}

LV2ProgressManager::~LV2ProgressManager() {
  std::lock_guard<std::mutex> lock(lock_);
  // Gives back this manager's share of the process-wide count, which would otherwise stay raised
  // for good.
  if (state_.counted) {
    state_.counted = 0;
    apModalActivityCount.fetch_sub(1);
  }
}

bool LV2ProgressManager::IsHideMode() { return apCommandLine.hideMode != 0; }

// Takes one report in three stages: change the list under the lock, let the main thread handle
// events without it, then lower the busy count if the list was empty. The caller keeps id between
// calls, as it is the only link to its entry.
bool LV2ProgressManager::ReportProgress(int& id, const nxString& text, bool abortable,
                                        bool indeterminate, float fraction, float secondFraction) {
  // Without a window nothing is recorded; the answer only reads the atomic abort flag, so a
  // command-line run never waits here.
  if (IsHideMode()) return state_.abortRequested.load() == 0;

  bool answer = true;
  bool empty = false;
  {
    std::lock_guard<std::mutex> lock(lock_);
    std::vector<LV2ProgressOperation>& operations = state_.operations;
    bool checkCancelled = true;
    if (id == 0) {
      // A report that starts and ends at once records nothing, and leaves a waiting cancellation
      // for a later report to collect.
      if (fraction >= 1) {
        checkCancelled = false;
      } else {
        LV2ProgressOperation operation;
        operation.id = ++state_.lastId;
        id = operation.id;
        operation.text = text;
        operation.abortable = abortable ? 1 : 0;
        operation.indeterminate = indeterminate ? 1 : 0;
        operation.fraction = fraction;
        operation.secondFraction = secondFraction;
        operation.startTime = Orvane::OVSystemTime::GetTheCurrentTime();
        operations.push_back(operation);
      }
    } else if (!operations.empty()) {
      // A reference into the vector: it must not be used after RemoveOperations, which may erase
      // that very element.
      LV2ProgressOperation& current = operations.back();
      if (current.id == id) {
        current.text = text;
        current.abortable = abortable ? 1 : 0;
        current.indeterminate = indeterminate ? 1 : 0;
        current.fraction = fraction;
        current.secondFraction = secondFraction;
      }
      // An outer operation's report changes nothing while an inner one runs, but it may end.
      if (fraction >= 1) RemoveOperations(id);
    }
    // UpdateWindow has already removed the cancelled operation, so its caller learns of it only
    // here. The flag is used up by one report: the next answers false, the one after it true again
    // unless another cancel came.
    if (checkCancelled && state_.cancelled) {
      state_.cancelled = 0;
      answer = false;
    }
    // The counted flag makes the manager add 1 to the shared count however many operations are
    // nested. With three in flight the count rises by 1, not 3.
    if (!state_.counted) {
      state_.counted = 1;
      apModalActivityCount.fetch_add(1);
    }
    empty = operations.empty();
  }
  // Unlocked, so that an event handler may report progress itself.
  if (std::this_thread::get_id() == kMainThread)
    if (Orvane::OVEventManager* events = Orvane::OVEventManager::Instance())
      events->ProcessEvents();
  // Lowered only after the events have run, so handlers called by the final report still find the
  // application busy.
  if (empty) {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_.counted) {
      state_.counted = 0;
      apModalActivityCount.fetch_sub(1);
    }
  }
  return answer;
}

void LV2ProgressManager::RequestAbort() {
  // Stored before the lock is taken, so a reader of the flag sees the request even while another
  // thread holds the lock. It stays set until ClearAbort.
  state_.abortRequested.store(1);
  std::lock_guard<std::mutex> lock(lock_);
  if (state_.window) state_.window->SetCancelPressed(1);
}

bool LV2ProgressManager::CheckAbort() {
  bool inFlight = false;
  {
    // The lock covers only this look at the list. It must be free again before RequestAbort, which
    // takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(lock_);
    inFlight = !state_.operations.empty();
  }
  if (inFlight) return state_.abortRequested.load() != 0;
  RequestAbort();
  return true;
}

void LV2ProgressManager::ClearAbort() { state_.abortRequested.store(0); }

void LV2ProgressManager::HandleTimerFired(Orvane::OVMessenger*, Orvane::OVMessage&) { TimerTick(); }

void LV2ProgressManager::TimerTick() {
  // Held through the whole window update, so nothing called from UpdateWindow may come back into a
  // method that takes this lock on the same thread.
  std::lock_guard<std::mutex> lock(lock_);
  if (!UpdateWindow()) state_.cancelled = 1;
}

// Hands out a copy, so the caller can walk it while other threads go on reporting.
std::vector<LV2ProgressOperation> LV2ProgressManager::Operations() const {
  std::lock_guard<std::mutex> lock(lock_);
  return state_.operations;
}

apProgressReport* LV2ProgressManager::Window() const {
  std::lock_guard<std::mutex> lock(lock_);
  // The pointer is used after the lock is gone. That works because the window is made once and
  // afterwards only hidden, so it lives as long as the manager.
  return state_.window.get();
}

void LV2ProgressManager::RemoveOperations(int32_t id) {
  std::vector<LV2ProgressOperation>& operations = state_.operations;
  // Walks from the back so that an erase does not disturb the indexes still to come. Operations
  // nested inside the removed one stay: taking 2 out of 1, 2, 3 leaves 1, 3.
  for (size_t i = operations.size(); i-- > 0;)
    if (operations[i].id == id) operations.erase(operations.begin() + static_cast<long>(i));
}

nxString LV2ProgressManager::WindowText(const LV2ProgressOperation& operation) {
  if (operation.indeterminate) return operation.text + "...";
  char percent[32];
  // Adding 0.5 before floor rounds to the nearest whole percent: a fraction of 0.256 gives 26.1,
  // then 26, and the text ends in " (26%)...".
  std::snprintf(percent, sizeof(percent), "%.6g",
                std::floor(static_cast<double>(operation.fraction) * 100 + 0.5));
  return operation.text + " (" + percent + "%)...";
}

void LV2ProgressManager::HideWindow() {
  // Reached on each tick with an empty list, not just once after a run, so hiding and leaving the
  // menu are repeated on a hidden window.
  if (!state_.window) return;
  state_.window->Hide();
  if (Orvane::OVMenuManager* menus = Orvane::OVMenuManager::Instance())
    menus->RemoveWindowFromWindowMenu(state_.window.get());
}

void LV2ProgressManager::EnsureWindow(const LV2ProgressOperation& operation) {
  // The window is made on the first tick that finds an operation, well before it is due to be
  // shown. If allocation fails, the next such tick tries again.
  if (state_.window) return;
  Orvane::OVCommander* commander = nullptr;
  if (LV2Core* core = LV2Core::Instance()) commander = core->GetApplicationWindow();
  state_.window.reset(new (std::nothrow) apProgressReport(commander, apProgressReport::kDescription,
                                                          apProgressReport::kWindowName));
  if (!state_.window) return;
  state_.window->Create();
  state_.window->SetCancellable(operation.abortable != 0);
}

void LV2ProgressManager::ShowWindowWhenDue(const LV2ProgressOperation& operation) {
  if (!state_.window) return;
  // The age is that of the innermost operation. A new inner one therefore does not bring up the
  // window by itself yet, but a window already showing stays, since only an empty list hides it.
  if (operation.startTime.DeltaTime(Orvane::OVSystemTime::GetTheCurrentTime()) <=
      kShowAfterMilliseconds)
    return;
  apProgressReport& window = *state_.window;
  // Text, fraction and button are set before Show, so the window does not appear with what an
  // earlier operation left in it.
  window.SetProgressText(WindowText(operation));
  window.SetProgressFraction(operation.fraction);
  window.SetCancellable(operation.abortable != 0);
  window.Show();
  window.BringToFront();
  window.PositionWithinDisplay(DisplayFor(window), false);
  if (Orvane::OVMenuManager* menus = Orvane::OVMenuManager::Instance())
    menus->AddWindowToWindowMenu(&window);
}

bool LV2ProgressManager::UpdateWindow() {
  std::vector<LV2ProgressOperation>& operations = state_.operations;
  if (operations.empty()) {
    HideWindow();
    return true;
  }
  // A copy rather than a reference, because RemoveOperations below may erase the element it came
  // from.
  const LV2ProgressOperation current = operations.back();
  EnsureWindow(current);
  if (state_.window) state_.window->SetCancellable(current.abortable != 0);
  Orvane::OVCursorManager::Instance()->SetCursor(kBusyCursor);
  ShowWindowWhenDue(current);
  if (!state_.window) return true;
  apProgressReport& window = *state_.window;
  window.SetProgressText(WindowText(current));
  window.SetProgressFraction(current.fraction);
  window.SetIndeterminate(current.indeterminate != 0);
  // An abort request is turned into a Cancel press, so both take the same path below.
  if (state_.abortRequested.load()) window.SetCancelPressed(1);
  if (window.WasCancelPressed()) {
    // Released so that one press ends one operation. While the abort flag stays set it is pressed
    // again on the next tick: three nested operations go one per tick, over about 150
    // milliseconds.
    window.SetCancelPressed(0);
    RemoveOperations(current.id);
    // When an outer operation remains, the window and the busy cursor stay for it.
    if (operations.empty()) {
      HideWindow();
      Orvane::OVCursorManager::Instance()->SetCursor(kArrowCursor);
    }
    return false;
  }
  return true;
}

void LV2ProgressManager::RunSelfTest() {
  // Each step waits at least this long after the one before.
  constexpr int32_t kStepMilliseconds = 150;
  // Spins without handling events; the timer gets its chance in the ReportProgress call that
  // follows each wait.
  auto wait = [] {
    const Orvane::OVSystemTime start = Orvane::OVSystemTime::GetTheCurrentTime();
    while (start.DeltaTime(Orvane::OVSystemTime::GetTheCurrentTime()) < kStepMilliseconds) {
    }
  };
  // The ids start at 0 so that the first report of each level opens a new operation and fills in
  // its id.
  int ids[3] = {0, 0, 0};
  const char* texts[3] = {"Progress 1", "Progress 2", "Progress 3"};
  const bool abortable[3] = {true, false, true};
  // Runs operation level from 0 to 1 in 101 steps, nesting the next level at step 50.
  std::function<void(int)> run = [&](int level) {
    ReportProgress(ids[level], texts[level], abortable[level], false, 0, 0);
    for (int step = 0; step <= 100; ++step) {
      wait();
      const float fraction = static_cast<float>(step) / 100.0f;
      // Step 100 gives a fraction of exactly 1, which ends the operation. The answers are ignored,
      // so a cancel does not shorten the run: 3 levels of 101 steps at 150 milliseconds take about
      // 45 seconds.
      ReportProgress(ids[level], texts[level], abortable[level], false, fraction, fraction);
      // The inner level runs to its end inside this call; the outer one then goes on at step 51.
      if (step == 50 && level < 2) run(level + 1);
    }
  };
  run(0);
}
