// Speed of the irradiance cache's look-up: a box of samples of radii over two decades, the
// look-ups at scattered points, or one after another along a path as a bucket's shading points
// come, with a surface normal as the renders make them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/irradiance_cache.h"

namespace {

// range(1): 0 for scattered points, 1 for points along a path.
void BM_IrradianceLookup(benchmark::State& state) {
  nxMersenneTwister mt;
  mt.sgenrand(3);
  const auto uniform = [&] { return mt.genrand() * (1.0 / 4294967296.0); };
  const nxVector boxMin(-50.0, -50.0, -50.0), boxSize(100.0, 100.0, 100.0);
  nxIrradianceCache cache;
  cache.Init(nullptr, boxMin, boxSize, false, false, 0.33f);
  for (int i = 0; i < state.range(0); ++i) {
    const nxVector P(uniform() * 100.0 - 50.0, uniform() * 100.0 - 50.0, uniform() * 10.0);
    const nxVector T = P + nxVector(uniform() - 0.5, uniform() - 0.5, 1.0);
    cache.AddSample(P, T, nxVector(0.0, 0.0, 1.0), nxFCol(1.0f, 0.5f, 0.25f),
                    0.02 * std::pow(100.0, uniform()), 0.0);
  }
  std::vector<nxVector> points;
  nxVector along(-40.0, 0.0, 5.0);
  for (int i = 0; i < 4096; ++i) {
    if (state.range(1) == 0) {
      points.emplace_back(uniform() * 100.0 - 50.0, uniform() * 100.0 - 50.0, uniform() * 10.0);
      continue;
    }
    along = along + nxVector(0.02, (uniform() - 0.5) * 0.02, (uniform() - 0.5) * 0.01);
    points.push_back(along);
  }
  nxRenderSurfaceInfo surface;
  surface.facingN = nxVector(0.0, 0.0, 1.0);
  size_t i = 0;
  float weight = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.Lookup(points[i], points[i], &surface, true, weight));
    i = (i + 1) % points.size();
  }
}

BENCHMARK(BM_IrradianceLookup)->Args({2000, 0})->Args({100000, 0})->Args({100000, 1});

}  // namespace
