// Speed of a bucket's sample pattern: building its tables, rasterising micropolygons by sample
// index in each mode, and the kernel reconstruction of the updates.
#include <benchmark/benchmark.h>

#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/image/filter_kernel.h"
#include "nxlib/image/image.h"
#include "nxlib/render/pixel_reconstruction.h"
#include "nxlib/render/sample_pattern.h"

namespace {

constexpr int kBucket = 64;  // pixels

// Storage for a bucket's samples, three floats of record and one of depth each. At AA 4 that is
// 256 x 256 = 65,536 samples. The patterns are handed bare pointers into it, so it must outlive
// them.
struct Buffers {
  int aa;
  std::vector<float> records, depth;
  explicit Buffers(int a)
      : aa(a),
        records(static_cast<size_t>(kBucket * a * kBucket * a * 3)),
        depth(static_cast<size_t>(kBucket * a * kBucket * a)) {}
};

void BuildTables(benchmark::State& state) {
  const int aa = static_cast<int>(state.range(0));
  Buffers b(aa);
  for (auto _ : state) {
    // The 12 is the size of a record in bytes, three floats of four, and must match the factor 3
    // in Buffers. Constructing the pattern is the work being timed.
    nxSamplePattern p(reinterpret_cast<unsigned char*>(b.records.data()), 12, b.depth.data(), 0, 0,
                      kBucket * aa, kBucket * aa, aa, aa, 1.0f, 1.0f, 10.0f, 0.1f);
    benchmark::DoNotOptimize(p.SampleOrder(0));
  }
}
BENCHMARK(BuildTables)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Micropolygons of about one pixel at random places; range(0) AA, range(1) the mode.
void Rasterise(benchmark::State& state) {
  const int aa = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  Buffers b(aa);
  nxSamplePattern p(reinterpret_cast<unsigned char*>(b.records.data()), 12, b.depth.data(), 0, 0,
                    kBucket * aa, kBucket * aa, aa, aa, 1.0f, 1.0f, 10.0f, 0.0f);
  nxMersenneTwister mt;
  mt.sgenrand(3);
  std::vector<nxSamplePoint> corners(3 * 1024);
  for (size_t i = 0; i < corners.size(); i += 3) {
    // The start stays two pixels short of the far edge. At AA 4 it is at most 247, and the corner
    // farthest along adds 6, which gives 253 and stays inside the 256 samples.
    const float x = static_cast<float>(mt.genrand() % (kBucket * aa - 2 * aa));
    const float y = static_cast<float>(mt.genrand() % (kBucket * aa - 2 * aa));
    corners[i] = {x, y, 0.5f};
    // The offsets scale with AA, so the triangle covers about 1.02 pixels at any setting.
    corners[i + 1] = {x + 1.5f * aa, y + 0.2f * aa, 0.5f};
    corners[i + 2] = {x + 0.3f * aa, y + 1.4f * aa, 0.5f};
  }
  size_t i = 0;
  for (auto _ : state) {
    p.SetupMicropolygon(&corners[i], &corners[i]);
    benchmark::DoNotOptimize(p.Rasterise(mode, nullptr));
    // Steps by whole triangles of three corners, and the length is a multiple of three, so the
    // index wraps back to a first corner.
    i = (i + 3) % corners.size();
  }
}
BENCHMARK(Rasterise)->Args({1, 0})->Args({4, 0})->Args({4, 1})->Args({4, 2})->Args({8, 2});

// One pixel of the full update's 8 x 8 kernel at AA 4.
void KernelReconstruct(benchmark::State& state) {
  nxImage source(3, 4);
  source.Init(0, 0, kBucket * 4, kBucket * 4);
  source.Clear();
  nxFilterKernel kernel;
  kernel.Allocate(8, 8);
  // Equal weights that add up to one.
  for (int k = 0; k < 64; ++k) kernel.weights[k] = 1.0f / 64.0f;
  int x = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nxKernelReconstruct(source, 0, x, 7, 4, kernel, 0, 0, 1.0f));
    // x runs from 2 to 61 and starts again. The kernel is 8 samples wide, two pixels at AA 4, so
    // this margin keeps it inside the source.
    x = x < kBucket - 3 ? x + 1 : 2;
  }
}
BENCHMARK(KernelReconstruct);

}  // namespace
