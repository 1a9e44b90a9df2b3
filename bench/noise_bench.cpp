// Speed of the noise kernels over a stream of nearby and scattered points.
#include <benchmark/benchmark.h>

#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/voronoi.h"

namespace {

// Scattered points, four coordinates each, spread over many lattice cells.
const std::vector<double>& Points() {
  static const std::vector<double> points = [] {
    nxMersenneTwister mt;
    mt.sgenrand(1);
    std::vector<double> p(4 * 4096);
    for (double& v : p) v = (mt.genrand() * (1.0 / 4294967296.0) - 0.5) * 200.0;
    return p;
  }();
  return points;
}

template <typename Kernel>
void RunOverPoints(benchmark::State& state, Kernel kernel) {
  const std::vector<double>& p = Points();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kernel(&p[i]));
    i = (i + 4) % p.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Noise1(benchmark::State& s) {
  RunOverPoints(s, [](const double* p) { return nxNoise1(p[0]); });
}
void BM_Noise2(benchmark::State& s) { RunOverPoints(s, nxNoise2); }
void BM_Noise3(benchmark::State& s) { RunOverPoints(s, nxNoise3); }
void BM_Noise4(benchmark::State& s) { RunOverPoints(s, nxNoise4); }
void BM_LerpNoise3(benchmark::State& s) { RunOverPoints(s, nxLerpNoise3); }
void BM_LerpNoise3_SmoothXY(benchmark::State& s) {
  const double smooth[2] = {static_cast<double>(s.range(0)), static_cast<double>(s.range(0))};
  RunOverPoints(s, [&](const double* p) { return nxLerpNoise3_SmoothXY(p, smooth); });
}
void BM_CellNoise3(benchmark::State& s) {
  RunOverPoints(s, [](const double* p) {
    const int32_t c[3] = {int32_t(p[0]), int32_t(p[1]), int32_t(p[2])};
    return nxCellNoise3(c);
  });
}
void BM_Voronoi3(benchmark::State& s) {
  RunOverPoints(s, [](const double* p) {
    double v;
    nxVector a, b;
    nxVoronoi3(v, a, b, p);
    return v + a.x + b.x;
  });
}
void BM_OldSmoothVoronoi3(benchmark::State& s) {
  RunOverPoints(s, [](const double* p) {
    double v, d;
    nxVector o;
    nxOldSmoothVoronoi3(v, d, o, p, 8.0);
    return v + d;
  });
}
void BM_DEV_SmoothVoronoi3(benchmark::State& s) {
  RunOverPoints(s, [](const double* p) {
    double v;
    nxDEV_SmoothVoronoi3(v, p, 0.125, 8.0);
    return v;
  });
}

// The instance against the plain kernel along a ray-march of small steps, where the cache hits.
void BM_Noise3AlongMarch(benchmark::State& state) {
  double p[3] = {0.1, 0.2, 0.3};
  for (auto _ : state) {
    benchmark::DoNotOptimize(nxNoise3(p));
    p[0] += 0.01;
  }
}
void BM_NoiseInst3AlongMarch(benchmark::State& state) {
  nxNoiseInst3 inst;
  inst.Init(false, 0);
  double p[3] = {0.1, 0.2, 0.3};
  for (auto _ : state) {
    benchmark::DoNotOptimize(inst.Noise3(p));
    p[0] += 0.01;
  }
}

// A fractal's octaves along a march: sixteen seeded instances at frequencies 1.97^k, the point
// moving a small step per sample, evaluated as the fractal loops do, two or four side by side.
// First argument 0: pairs; 1: four-wide in the processor's form; 2: four-wide forced to SSE2;
// 3: all sixteen in one call, as the fractal hands them over.
// Second: the step in hundredths of the march's (0: every octave stays in its cell).
void BM_NoiseInst3OctavesAlongMarch(benchmark::State& state) {
  constexpr int kOctaves = 16;
  nxNoiseInst3 inst[kOctaves];
  double frequency[kOctaves];
  nxNoiseInst3* all[kOctaves];
  for (int k = 0; k < kOctaves; ++k) {
    all[k] = &inst[k];
    inst[k].Init(true, 17 + k);
    frequency[k] = k == 0 ? 1.0 : frequency[k - 1] * 1.97;
  }
  const nx_noise::Lanes before =
      nx_noise::SelectLanes(state.range(0) == 2 ? nx_noise::Lanes::kSse2 : nx_noise::Lanes::kAvx2);
  nxVector p(0.1, 0.2, 0.3);
  const nxVector step = nxVector(0.0013, 0.0007, -0.0011) * (state.range(1) * 0.01);
  double out[kOctaves];
  for (auto _ : state) {
    nxVector points[kOctaves];
    for (int k = 0; k < kOctaves; ++k) points[k] = p * frequency[k];
    if (state.range(0) == 0) {
      for (int k = 0; k < kOctaves; k += 2)
        nxNoiseInst3::NoisePair(inst[k], points[k], inst[k + 1], points[k + 1], out[k], out[k + 1]);
    } else if (state.range(0) == 3) {
      nxNoiseInst3::NoiseMany(all, points, kOctaves, out);
    } else {
      for (int k = 0; k < kOctaves; k += 4) {
        nxNoiseInst3* const quad[4] = {&inst[k], &inst[k + 1], &inst[k + 2], &inst[k + 3]};
        nxNoiseInst3::NoiseQuad(quad, points + k, out + k);
      }
    }
    benchmark::DoNotOptimize(out);
    p = p + step;
  }
  nx_noise::SelectLanes(before);
  state.SetItemsProcessed(state.iterations() * kOctaves);
}

BENCHMARK(BM_Noise1);
BENCHMARK(BM_Noise2);
BENCHMARK(BM_Noise3);
BENCHMARK(BM_Noise4);
BENCHMARK(BM_LerpNoise3);
BENCHMARK(BM_LerpNoise3_SmoothXY)->Arg(0)->Arg(4);
BENCHMARK(BM_CellNoise3);
BENCHMARK(BM_Voronoi3);
BENCHMARK(BM_OldSmoothVoronoi3);
BENCHMARK(BM_DEV_SmoothVoronoi3);
BENCHMARK(BM_Noise3AlongMarch);
BENCHMARK(BM_NoiseInst3AlongMarch);
BENCHMARK(BM_NoiseInst3OctavesAlongMarch)->ArgsProduct({{0, 1, 2, 3}, {0, 100}});

}  // namespace
