// Micro-benchmarks of the ray-box and ray-triangle tests every traced ray goes through.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/intersection.h"

namespace {

// Rays across the unit cube along x with random ends; the spread of their y and z steers how
// many pass through [0, 1]^3 and the triangle inside it.
std::vector<nxRay> MakeRays(double spread, size_t count) {
  std::mt19937 gen(4357);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const auto rng = [&] { return uniform(gen); };
  std::vector<nxRay> rays;
  rays.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const nxVector start(-2 + rng(), 0.5 + spread * (rng() - 0.5), 0.5 + spread * (rng() - 0.5));
    const nxVector end(3 + rng(), 0.5 + spread * (rng() - 0.5), 0.5 + spread * (rng() - 0.5));
    rays.emplace_back(start, end, i);
  }
  return rays;
}

constexpr size_t kRays = 4096;
const nxBoundingBox kBox({0, 0, 0}, {1, 1, 1});
const nxVector kTri[3] = {{0.5, -0.5, -0.5}, {0.5, 1.5, -0.5}, {0.5, 0.5, 1.5}};

void BM_BoundingBoxIntersectRay(benchmark::State& state) {
  const std::vector<nxRay> rays = MakeRays(state.range(0) / 10.0, kRays);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    double t0 = 0, t1 = 0;
    hits += kBox.IntersectRay(rays[i], &t0, &t1);
    benchmark::DoNotOptimize(t0);
    i = (i + 1) % kRays;
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / state.iterations();
}
// Spread 1 hits almost always, 6 mostly misses.
BENCHMARK(BM_BoundingBoxIntersectRay)->Arg(10)->Arg(60);

void BM_IntersectRayTri(benchmark::State& state) {
  const std::vector<nxRay> rays = MakeRays(state.range(0) / 10.0, kRays);
  size_t i = 0, hits = 0;
  nxIntersection hit;
  for (auto _ : state) {
    hits += nxIntersectRayTri(rays[i], kTri, hit);
    benchmark::DoNotOptimize(hit);
    i = (i + 1) % kRays;
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_IntersectRayTri)->Arg(10)->Arg(60);

void BM_RaySet(benchmark::State& state) {
  nxRay r;
  double z = 1.0;
  for (auto _ : state) {
    r.Set({0, 0, 0}, {0.3, 0.2, z}, 1);
    benchmark::DoNotOptimize(r);
    z += 1e-9;
  }
}
BENCHMARK(BM_RaySet);

}  // namespace
