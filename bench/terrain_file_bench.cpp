// Benchmarks of terrain files: writing and reading a 1025 x 1025 grid through buffered streams,
// and the two height interpolators.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "lvlib/builtinnodes/terrain.h"

namespace {

// Points per side, so 1024 cells per side and 1025 * 1025 = 1050625 heights.
constexpr int kPoints = 1025;

// Owns the height array and frees it in the destructor. Don't copy a Grid: both copies would hold
// the same pointer and delete it twice.
struct Grid {
  TERRAIN2 t;
  Grid() {
    Terrain_Init(&t);
    Terrain_Allocate(&t, kPoints, kPoints);
    for (int y = 0; y < kPoints; ++y)
      for (int x = 0; x < kPoints; ++x)
        t.heights[y * kPoints + x] =
            static_cast<float>(100 * std::sin(x * 0.01) * std::cos(y * 0.02));
  }
  ~Grid() { delete[] t.heights; }
};

// The process id keeps benchmark processes running at the same time from sharing a file.
std::string BenchPath() {
  return "/tmp/terrain_file_bench_" + std::to_string(static_cast<long>(getpid())) + ".lvt";
}

void BM_TerrainSave(benchmark::State& state) {
  Grid g;
  const std::string path = BenchPath();
  for (auto _ : state) benchmark::DoNotOptimize(Terrain_SaveFile(&g.t, g.t.heights, path.c_str()));
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kPoints * kPoints);
}
BENCHMARK(BM_TerrainSave)->Unit(benchmark::kMillisecond);

void BM_TerrainOpen(benchmark::State& state) {
  Grid g;
  const std::string path = BenchPath();
  Terrain_SaveFile(&g.t, g.t.heights, path.c_str());
  for (auto _ : state) {
    // An iteration opens the file twice, with the last argument 0 and then 1, and the reported
    // time is the sum of both calls.
    Terrain_OpenFile(&g.t, g.t.heights, path.c_str(), 0);
    benchmark::DoNotOptimize(Terrain_OpenFile(&g.t, g.t.heights, path.c_str(), 1));
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kPoints * kPoints);
}
BENCHMARK(BM_TerrainOpen)->Unit(benchmark::kMillisecond);

void BM_TerrainInterAlt(benchmark::State& state) {
  Grid g;
  double x = 0.37, y = 0.61;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Terrain_InterAlt(&g.t, x, y));
    // The reset happens only after a value above 1000 has been used, so x reaches at most 1001.13,
    // still inside the 1025 points. The unequal steps make x and y wrap at different times.
    x = x > 1000 ? 0.37 : x + 1.13;
    y = y > 1000 ? 0.61 : y + 0.71;
  }
}
BENCHMARK(BM_TerrainInterAlt);

void BM_TerrainSmoothInterAltWithNormal(benchmark::State& state) {
  Grid g;
  // Starting above 1 leaves a full cell between the sample and the low edges of the grid.
  double x = 1.37, y = 1.61, normal[3];
  for (auto _ : state) {
    benchmark::DoNotOptimize(Terrain_SmoothInterAlt(&g.t, x, y, normal));
    x = x > 1000 ? 1.37 : x + 1.13;
    y = y > 1000 ? 1.61 : y + 0.71;
  }
}
BENCHMARK(BM_TerrainSmoothInterAltWithNormal);

}  // namespace
