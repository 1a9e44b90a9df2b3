// Heightfield lookups: the five kernels at random positions of a 1025 x 1025 field, edges
// included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "nxlib/scene/heightfield.h"

namespace {

// Times one lookup per iteration for each interpolation kernel on a shared field of smooth waves.
// The field and the positions are made once, on the first call of TheFields and before the timed
// loop starts. Each benchmark hands RunLookups a lambda that picks the kernel, so the loop around
// the kernels is the same.
constexpr int kPoints = 1025;
constexpr size_t kPositions = 4096;

class BenchHf : public nxHeightfield {};

struct Fields {
  BenchHf data;
  std::vector<double> xs, ys;
  Fields() {
    data.Init(0, 0, kPoints, kPoints);
    for (int j = 0; j < kPoints; ++j)
      for (int i = 0; i < kPoints; ++i)
        data.Pixel(i, j) = static_cast<float>(std::sin(i * 0.01) * std::cos(j * 0.013) * 100.0);
    std::mt19937 gen(5);
    // Grid indices run from 0 to 1024, so positions reach up to 2 beyond either end and lookups
    // outside the field are timed too.
    std::uniform_real_distribution<double> unit(-2.0, kPoints + 1.0);
    for (size_t k = 0; k < kPositions; ++k) {
      xs.push_back(unit(gen));
      ys.push_back(unit(gen));
    }
  }
};

Fields& TheFields() {
  static Fields fields;
  return fields;
}

template <typename Lookup>
void RunLookups(benchmark::State& state, Lookup lookup) {
  Fields& f = TheFields();
  size_t k = 0;
  double sum = 0.0;
  for (auto _ : state) {
    // Positions do not depend on earlier results, and the sum, used after the loop, keeps the
    // compiler from dropping the lookups.
    sum += lookup(f.data, f.xs[k], f.ys[k]);
    k = (k + 1) % kPositions;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

void BM_HeightfieldNearest(benchmark::State& state) {
  RunLookups(state,
             [](const nxHeightfield& h, double x, double y) { return h.HfZLookupNearest(x, y); });
}
BENCHMARK(BM_HeightfieldNearest);

void BM_HeightfieldLinearWithNormal(benchmark::State& state) {
  RunLookups(state, [](const nxHeightfield& h, double x, double y) {
    double n[3] = {0.0, 0.0, 0.0};
    // Adding n[2] makes the normal part of the result, so the compiler cannot discard it as
    // unused.
    return h.HfZLookupLinear(x, y, n) + n[2];
  });
}
BENCHMARK(BM_HeightfieldLinearWithNormal);

void BM_HeightfieldCubic(benchmark::State& state) {
  RunLookups(state, [](const nxHeightfield& h, double x, double y) {
    return h.HfZLookupCubic(x, y, nullptr);
  });
}
BENCHMARK(BM_HeightfieldCubic);

void BM_HeightfieldCatmullRom(benchmark::State& state) {
  RunLookups(state, [](const nxHeightfield& h, double x, double y) {
    return h.HfZLookupCatmullRom(x, y, nullptr);
  });
}
BENCHMARK(BM_HeightfieldCatmullRom);

void BM_HeightfieldSmooth(benchmark::State& state) {
  RunLookups(state, [](const nxHeightfield& h, double x, double y) {
    return h.HfZLookupSmooth(x, y, nullptr);
  });
}
BENCHMARK(BM_HeightfieldSmooth);

}  // namespace
