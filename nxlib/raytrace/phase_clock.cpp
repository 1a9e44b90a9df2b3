// nxPhaseClock: per-thread phase times summed at the end, wall marks and the peak resident memory.
#include "nxlib/raytrace/phase_clock.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One line of counters per thread, never freed: workers may end before the report. Each on its
// own cache line so that workers do not share one.
constexpr int kMaxThreads = 256;
struct alignas(64) ThreadTimes {
  std::atomic<int64_t> ns[kNxNumPhases];
};
ThreadTimes gTimes[kMaxThreads];
std::atomic<int> gNextThread{0};
std::atomic<int64_t> gMarks[kNxNumMarks];
const int64_t gStart = NowNs();

struct ThreadPhase {
  int phase = kNxPhaseNone;
  int64_t since = 0;
  ThreadTimes* times = nullptr;
};
thread_local ThreadPhase tPhase;

// Adds the time since the last switch to the phase the thread was in.
void Switch(int to) {
  ThreadPhase& t = tPhase;
  if (!t.times) t.times = &gTimes[gNextThread.fetch_add(1) % kMaxThreads];
  const int64_t now = NowNs();
  if (t.phase != kNxPhaseNone)
    t.times->ns[t.phase].fetch_add(now - t.since, std::memory_order_relaxed);
  t.phase = to;
  t.since = now;
}

void PrintAtExit() { nxPhaseClock::PrintReport(); }

// The report comes at exit, after the image is written, whichever way the program ends.
bool ReadEnabled() {
  const char* v = std::getenv("LV_BENCH_STATS");
  const bool on = v && *v && *v != '0';
  if (on) std::atexit(PrintAtExit);
  return on;
}

}  // namespace

bool nxPhaseClock::enabled_ = ReadEnabled();

void nxPhaseClock::Scope::Enter(nxRenderPhase phase) {
  previous_ = tPhase.phase;
  Switch(phase);
}

void nxPhaseClock::Scope::Leave(int previous) { Switch(previous); }

void nxPhaseClock::Mark(nxRenderMark mark) {
  if (!enabled_) return;
  const int64_t now = std::max<int64_t>(1, NowNs() - gStart);
  // The last render set up is the one reported: the program may set up others before it.
  if (mark == kNxMarkRenderInit) {
    for (std::atomic<int64_t>& m : gMarks) m.store(0);
    gMarks[mark].store(now);
    return;
  }
  // After that the first time a mark is reached counts: a pass may be started more than once.
  int64_t none = 0;
  gMarks[mark].compare_exchange_strong(none, now);
}

void nxPhaseClock::PrintReport() {
  if (!enabled_) return;
  const double end = static_cast<double>(NowNs() - gStart) * 1e-9;
  double mark[kNxNumMarks];
  for (int m = 0; m < kNxNumMarks; ++m) mark[m] = static_cast<double>(gMarks[m].load()) * 1e-9;
  // A pass that did not run takes no time.
  if (mark[kNxMarkPrePass] == 0.0) mark[kNxMarkPrePass] = mark[kNxMarkFinalPass];
  double cpu[kNxNumPhases] = {};
  for (const ThreadTimes& t : gTimes)
    for (int p = 0; p < kNxNumPhases; ++p) cpu[p] += static_cast<double>(t.ns[p].load()) * 1e-9;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes.
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::fprintf(
      stderr,
      "BENCH wall=%.3f init=%.3f scene=%.3f prepass=%.3f final=%.3f write=%.3f dice_cpu=%.3f "
      "shade_cpu=%.3f trace_cpu=%.3f user_cpu=%.3f peak_mb=%.1f\n",
      end, mark[kNxMarkRenderInit], mark[kNxMarkPrePass],
      mark[kNxMarkFinalPass] - mark[kNxMarkPrePass],
      mark[kNxMarkFinalPassDone] - mark[kNxMarkFinalPass], end - mark[kNxMarkFinalPassDone],
      cpu[kNxPhaseDice], cpu[kNxPhaseShade], cpu[kNxPhaseTrace],
      static_cast<double>(usage.ru_utime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec) * 1e-6,
      peakMb);
}
