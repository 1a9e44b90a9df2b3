// Benchmarks of the command line's frame lists: reading "-f 1-N" and making the line that echoes
// the list, the work done before the first frame of a command-line render can start. Both should
// grow with the number of frames, not with its square.
#include <benchmark/benchmark.h>

#include <list>
#include <string>

#include "lvlib/app/frame_list.h"

namespace {

// Reads the range 1-range(0) and makes its echo line; ten times the frames take about ten times
// as long when both are linear.
void BM_FrameListParseAndEcho(benchmark::State& state) {
  const nxString text(std::string("1-") + std::to_string(state.range(0)));
  size_t length = 0;
  for (auto _ : state) {
    std::list<int> frames;
    if (!apParseFrameList(text, frames)) {
      state.SkipWithError("the list did not read");
      return;
    }
    const nxString echo = apFrameListEcho(frames);
    length = echo.Length();
    benchmark::DoNotOptimize(echo.Str());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.counters["echo_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_FrameListParseAndEcho)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
