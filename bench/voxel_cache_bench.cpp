// Lookups per second of a voxel cache shared by 1, 4 and 8 threads: the lock-free final-only
// lookups every user tries first, and generating lookups that sample through a callback; and
// one thread's final-only lookups of a four-channel cache at levels 1 and 2.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "nxlib/voxel/voxel_box_projector.h"
#include "nxlib/voxel/voxel_buffer.h"

namespace {

constexpr int kSize = 64;
constexpr size_t kPositions = 4096;

// The colour depends only on the position and the low byte of the index, and no shared state is
// touched, so several threads can call this at once. The flag is left as the caller set it.
nxFCol Sample(bool&, const nxVector& p, unsigned long index, void*, void*, void*, void*) {
  return nxFCol(static_cast<float>(p.x), static_cast<float>(index & 255), 1.0f);
}

// Positions spread over the grid and half a voxel beyond it.
const std::vector<nxVector>& Positions() {
  // A function-local static is initialised once even when several benchmark threads arrive
  // together; the others wait, and afterwards the list is only read.
  static const std::vector<nxVector> positions = [] {
    std::mt19937 gen(4357);
    // The box is 64 units wide for 64 voxels, so a voxel is one unit and the range -0.5 to 64.5
    // passes each face by half a voxel.
    std::uniform_real_distribution<double> uniform(-0.5, kSize + 0.5);
    std::vector<nxVector> p(kPositions);
    for (nxVector& v : p) v = nxVector(uniform(gen), uniform(gen), uniform(gen));
    return p;
  }();
  return positions;
}

// The projector gets its box before the cache is set up from it. It is also declared first, so it
// is constructed before the cache and destroyed after it.
struct SharedCache {
  explicit SharedCache(int requiredSamples) {
    projector.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(kSize, kSize, kSize)));
    cache.InitVoxelBuffer(&projector, kSize, kSize, kSize, requiredSamples, "bench");
  }
  nxVoxelBoxProjector projector;
  nxVoxelCache<nxFCol> cache;
};

// Every voxel final.
nxVoxelCache<nxFCol>& FinalCache() {
  // The first caller fills the cache while other threads wait here. That happens before their
  // timing loops start, so the filling is not measured. The object is never deleted and serves
  // every later run.
  static SharedCache* shared = [] {
    // With one required sample, the single lookup per voxel below is enough to make it final. The
    // loops visit all 64 * 64 * 64 = 262144 voxels.
    auto* s = new SharedCache(1);
    for (int k = 0; k < kSize; ++k)
      for (int j = 0; j < kSize; ++j)
        for (int i = 0; i < kSize; ++i) {
          nxVector at = s->cache.CentreToWorld(i, j, k);
          s->cache.LookupOne(i, j, k, at, false, Sample, nullptr, nullptr, nullptr, nullptr);
        }
    return s;
  }();
  return shared->cache;
}

nxF4Col SampleRgba(bool&, const nxVector& p, unsigned long index, void*, void*, void*, void*) {
  return nxF4Col(static_cast<float>(p.x), static_cast<float>(index & 255), 1.0f, 1.0f);
}

// A four-channel cache, every voxel final: a cloud's density voxels as its march and its
// scatter model's walks read them.
const nxVoxelCache<nxF4Col>& FinalRgbaCache() {
  // The constructor also fills the cache, so the static pointer below is set only once every voxel
  // has been looked up.
  struct Shared {
    Shared() {
      projector.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(kSize, kSize, kSize)));
      cache.InitVoxelBuffer(&projector, kSize, kSize, kSize, 1, "bench");
      for (int k = 0; k < kSize; ++k)
        for (int j = 0; j < kSize; ++j)
          for (int i = 0; i < kSize; ++i) {
            nxVector at = cache.CentreToWorld(i, j, k);
            cache.LookupOne(i, j, k, at, false, SampleRgba, nullptr, nullptr, nullptr, nullptr);
          }
    }
    nxVoxelBoxProjector projector;
    nxVoxelCache<nxF4Col> cache;
  };
  static Shared* shared = new Shared;
  return shared->cache;
}

// So many samples per voxel that the lookups keep sampling.
nxVoxelCache<nxFCol>& GeneratingCache() {
  // One cache serves the runs at 1, 4 and 8 threads, so a later run continues with the samples
  // gathered by the earlier ones.
  static SharedCache* shared = new SharedCache(65535);
  return shared->cache;
}

void BM_VoxelCacheFinalLookupLinear(benchmark::State& state) {
  const nxVoxelCache<nxFCol>& cache = FinalCache();
  const std::vector<nxVector>& positions = Positions();
  // Spreads the threads over the list so they don't read the same voxels in step: thread 1 starts
  // at 613, and thread 7 at 4291 % 4096 = 195.
  size_t i = static_cast<size_t>(state.thread_index()) * 613 % kPositions;
  nxFCol result;
  for (auto _ : state) {
    // The lookup reports success through its return value and the colour through result, so both
    // are kept from being optimised away.
    benchmark::DoNotOptimize(cache.CanUseFinalLookupLinearWithBleed(positions[i], result, 1));
    benchmark::DoNotOptimize(result);
    i = (i + 1) % kPositions;
  }
  state.SetItemsProcessed(state.iterations());
}
// Wall-clock time makes the item rate the combined throughput of all threads, which shows how the
// shared cache scales.
BENCHMARK(BM_VoxelCacheFinalLookupLinear)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void BM_VoxelCacheFinalLookupLinearRgba(benchmark::State& state) {
  const nxVoxelCache<nxF4Col>& cache = FinalRgbaCache();
  const std::vector<nxVector>& positions = Positions();
  // The argument is the lookup level. Both levels read the same cache at the same positions, so
  // their times compare directly.
  const int level = static_cast<int>(state.range(0));
  size_t i = 0;
  nxF4Col result;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.CanUseFinalLookupLinear(positions[i], result, level));
    benchmark::DoNotOptimize(result);
    i = (i + 1) % kPositions;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VoxelCacheFinalLookupLinearRgba)->Arg(1)->Arg(2);

void BM_VoxelCacheFinalLookupSmooth(benchmark::State& state) {
  const nxVoxelCache<nxFCol>& cache = FinalCache();
  const std::vector<nxVector>& positions = Positions();
  size_t i = static_cast<size_t>(state.thread_index()) * 613 % kPositions;
  nxFCol result;
  for (auto _ : state) {
    // Uses the same cache, positions and thread offsets as the linear benchmark above, so a
    // difference in time comes from the lookup itself.
    benchmark::DoNotOptimize(cache.CanUseFinalLookupSmooth(positions[i], result));
    benchmark::DoNotOptimize(result);
    i = (i + 1) % kPositions;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VoxelCacheFinalLookupSmooth)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void BM_VoxelCacheGeneratingLookupLinear(benchmark::State& state) {
  // This reference is not const, unlike those of the final-only benchmarks, because these lookups
  // may add samples to the cache while other threads use it.
  nxVoxelCache<nxFCol>& cache = GeneratingCache();
  const std::vector<nxVector>& positions = Positions();
  size_t i = static_cast<size_t>(state.thread_index()) * 613 % kPositions;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        cache.LookupLinearWithBleed(positions[i], 1, Sample, nullptr, nullptr, nullptr, nullptr));
    i = (i + 1) % kPositions;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VoxelCacheGeneratingLookupLinear)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
