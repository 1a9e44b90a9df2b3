// Progress reports: an operation's updates from a worker thread and from several at once, and
// the lock-free answer of hide mode.
#include <benchmark/benchmark.h>

#include "lvlib/app/command_line.h"
#include "lvlib/prefs/progress_manager.h"

namespace {

// One operation of 1000 updates, started and ended.
void BM_ProgressOperation(benchmark::State& state) {
  // Written before the threads' start barrier only.
  if (state.thread_index() == 0) apCommandLine.hideMode = static_cast<int>(state.range(0));
  static LV2ProgressManager* manager = new LV2ProgressManager();  // shared by the threads
  for (auto _ : state) {
    int id = 0;
    for (int i = 0; i < 1000; ++i) {
      const float fraction = static_cast<float>(i) / 1000.0f;
      benchmark::DoNotOptimize(
          manager->ReportProgress(id, "Working", true, false, fraction, fraction));
    }
    manager->ReportProgress(id, "Working", true, false, 1, 1);
  }
  state.SetItemsProcessed(state.iterations() * 1001);
}
BENCHMARK(BM_ProgressOperation)->Arg(0)->Arg(1)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
