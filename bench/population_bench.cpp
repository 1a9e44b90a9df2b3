// Population placement: cells placed per second on a rolling terrain with a density shader, on 1,
// 2, 4 and 8 worker threads, with the scaling efficiency against one thread. Instance cache
// files: records written and read per second in both forms.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_cache_reader.h"
#include "lvlib/population/populator4_thread_manager.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace {

// Rolling hills: the height and the normal of a product of two waves.
class WaveTerrain : public nxShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    const double x = si.P().x, z = si.P().z;
    const double h = 20.0 * std::sin(x * 0.01) * std::cos(z * 0.013);
    // The slopes are the exact derivatives of h: 20 x 0.01 = 0.2 along x and 20 x 0.013 = 0.26
    // along z, the latter negative because the cosine is differentiated. A change to the amplitude
    // or a frequency has to be carried into them, or the normals no longer fit the surface.
    const double dx = 0.2 * std::cos(x * 0.01) * std::cos(z * 0.013);
    const double dz = -0.26 * std::sin(x * 0.01) * std::sin(z * 0.013);
    si.P().y = h;
    si.N() = si.Ng() = si.Nt() = nxVector(-dx, 1.0, -dz).Normalized();
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
};

// Bands of density across the area.
class StripeDensity : public nxShader {
 public:
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    // The sine is moved from -1..1 to 0..1, so the density covers the full range and is 0.5 at the
    // origin. A band repeats about every 126 units along x and 314 along z.
    const float v = static_cast<float>(0.5 + 0.5 * std::sin(si.P().x * 0.05 + si.P().z * 0.02));
    si.Cutil() = nxFCol(v, v, v);
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

// Listens to the thread manager and turns its created message into a flag the wait loop can test.
// The flag is not reset, so each pass needs a new Counter.
class Counter : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
    if (m.GetMessageID() == kPopulationCreatedMessage) done = true;
  }
  bool done = false;
};

// Carries the one-thread rate from one run of the benchmark to the next. It stays zero if the
// one-thread run is left out, and the efficiency counter is then not reported.
double gOneThreadRate = 0.0;

void BM_PopulationPlacement(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  // The override outlives this function unless it is lifted, so the matching call with false after
  // the loop must be kept, or later benchmarks run with this thread count.
  nxSetFinalOverrideNumCores(true, threads);
  Populator4 node;
  WaveTerrain terrain;
  StripeDensity density;
  // 1000 x 1000 at spacing 1: 32 x 32 tiles of 32 x 32 cells.
  node.SetParam("area_length_a", 1000.0, nxWhoSystem, true);
  node.SetParam("area_length_b", 1000.0, nxWhoSystem, true);
  node.SetParam("object_spacing_xz", nx2Vector(1.0, 1.0), nxWhoSystem, true);
  node.SetParam("lean_to_terrain_normal", static_cast<unsigned char>(1), nxWhoSystem, true);
  node.SetParam("slope_of_min_lean", 2.0, nxWhoSystem, true);
  // Read after the parameters above, because the tile counts follow from the area and the spacing.
  const Populator4Grid grid = node.Grid();
  int64_t cells = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Populator4ThreadManager manager(nullptr);
    // The data holds plain pointers to the manager, the node and the two shaders, all of them
    // locals here. The pass therefore has to wait for the end of the population before any of them
    // goes out of scope.
    auto data = std::make_shared<Populator4GlobalThreadData>();
    data->manager = &manager;
    data->node = &node;
    data->terrainShader = &terrain;
    data->densityShader = &density;
    // Spacing and minimum lean are written out again here and must agree with the node's
    // parameters above, from which the grid was taken.
    data->spacingA = data->spacingB = 1.0;
    data->scaleMin = 0.5;
    data->scaleMax = 2.0;
    data->rotationMax = 360.0;
    data->minLeanSlope = 2.0;
    // The cosine of minLeanSlope after conversion from degrees to radians, about 0.9994 for 2
    // degrees. The two must be changed together.
    data->minLeanCosine = std::cos(2.0 * 0.017453292519943278);
    data->fullLeanSlope = 90.0;
    data->areaInverse = node.AreaTransform().Inverse();
    data->columnsPerTile = grid.tilesA;
    data->rowsPerTile = grid.tilesB;
    Counter counter;
    // Listening starts before the population does. If the message were sent with no listener
    // attached, done would stay false and the loop below would not end.
    counter.ListenTo(&manager);
    manager.StartPopulating(static_cast<int>(grid.CellsPerTile()),
                            static_cast<unsigned>(grid.tilesA), static_cast<unsigned>(grid.tilesB),
                            data, 0);
    // The flag is tested once per sleep of a millisecond or more, so a pass can be timed slightly
    // longer than the population took.
    while (!counter.done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      manager.Poll();
    }
    // The counter is declared after the manager and so is destroyed first; it is detached while
    // both still exist.
    counter.StopListeningTo(&manager);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counts the cells of the grid, 1,048,576 per pass, however many of them the density leaves
    // empty.
    cells += static_cast<int64_t>(grid.CellCount());
  }
  nxSetFinalOverrideNumCores(false, 0);
  state.SetItemsProcessed(cells);
  state.counters["cells/s"] =
      benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate);
  // Scaling efficiency: this rate over threads times the one-thread rate, which runs first.
  const double rate = seconds > 0.0 ? static_cast<double>(cells) / seconds : 0.0;
  // With 10 million cells per second on one thread and 30 million on four, the efficiency is 30 /
  // (4 x 10) = 0.75. The one-thread run itself gives 1.
  if (threads == 1) gOneThreadRate = rate;
  if (gOneThreadRate > 0.0) state.counters["efficiency"] = rate / (threads * gOneThreadRate);
}

// The one-thread case has to stay first, since the others divide by its rate. Real time is needed
// because the placing is done on worker threads while this thread mostly sleeps, so its CPU time
// would say little.
BENCHMARK(BM_PopulationPlacement)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// One million records along a row, written to a cache file and read back; range 0 is the form
// (1 the chunked binary form, 2 the XML form).
void BM_PopulationCacheFile(benchmark::State& state) {
  const int32_t count = 1000000;
  const uint32_t size = Populator4CacheReader::kBlockSize;
  // Rounded up, so that a last block that is only partly filled still exists.
  Populator4::BlockTable blocks((count + size - 1) / size);
  for (auto& block : blocks) block.reset(new Populator4Instance[size]);
  for (int32_t s = 0; s < count; ++s) {
    Populator4Instance& r = blocks[s / size][s % size];
    r.id = static_cast<uint32_t>(s + 1);
    r.scale = 1.0f + 0.001f * static_cast<float>(s % 997);
    r.matrix[0] = r.matrix[5] = r.matrix[10] = r.scale;
    // Elements 3 and 11 place the records in rows of a thousand, half a unit apart: record 1234
    // lands at 117 and 0.5. The scale repeats after 997 records rather than 1000, so the rows
    // differ from one another.
    r.matrix[3] = 0.5f * static_cast<float>(s % 1000);
    r.matrix[11] = 0.5f * static_cast<float>(s / 1000);
  }
  char pattern[] = "/tmp/population_cache_bench_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string path = dir + (state.range(0) == 1 ? "/bench.pop" : "/bench.popxml");
  int64_t records = 0;
  for (auto _ : state) {
    if (!Populator4::WriteInstanceCache(nxString(path.c_str()), blocks, count)) {
      state.SkipWithError("write failed");
      break;
    }
    Populator4CacheReader::BlockTable back;
    int32_t read = 0;
    // The count is compared as well, so a file that reads back short ends the run with an error
    // and is not reported as a fast read.
    if (!Populator4CacheReader::ReadFile(path.c_str(), back, read) || read != count) {
      state.SkipWithError("read failed");
      break;
    }
    // A record counts once for being written and read back, so the rate is one of round trips.
    records += count;
  }
  // The file goes first, because a directory can be removed only when it is empty. A break out of
  // the loop also comes through here.
  std::remove(path.c_str());
  std::remove(dir.c_str());
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PopulationCacheFile)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
