// Speed of the reflectance kernels over a stream of light and view directions around one normal.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/scene/reflectance.h"

namespace {

// A normal, a light direction and a view direction, each of unit length.
struct Sample {
  nxVector n, l, v;
};

// Directions in the upper hemisphere of tilted normals, so that most calls get past the early
// exits and the whole kernel is timed.
const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = [] {
    nxMersenneTwister mt;
    mt.sgenrand(7);
    auto uniform = [&mt] { return mt.genrand() * (1.0 / 4294967296.0); };
    // x and y lie within half a unit of zero and z between tilt and tilt + 1, so a larger tilt
    // keeps the direction closer to the z axis. With 4.0 the normals lean at most about 10
    // degrees, with 0.2 the light and view at most about 74. Together that is below 90, so light
    // and view are above the surface in every sample.
    auto upper = [&uniform](double tilt) {
      return nxVector(uniform() - 0.5, uniform() - 0.5, tilt + uniform()).Normalized();
    };
    std::vector<Sample> s(1024);
    for (Sample& x : s) x = {upper(4.0), upper(0.2), upper(0.2)};
    return s;
  }();
  return samples;
}

const nxFCol kC0(0.04f, 0.05f, 0.06f);
const nxFCol kC1(1.0f, 0.8f, 0.6f);
const nxFCol kEta(1.5f, 1.33f, 2.0f);
const nxFCol kRough(0.2f, 0.3f, 0.4f);
const nxFCol kExp(2.0f, 2.0f, 2.0f);

// Takes the kernel as a template parameter, so the compiler can inline the lambda into the loop.
// The samples are fetched first, which keeps their one-time construction out of the timing.
template <typename Kernel>
void RunOverSamples(benchmark::State& state, Kernel kernel) {
  const std::vector<Sample>& s = Samples();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kernel(s[i]));
    i = (i + 1) % s.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Blinn(benchmark::State& st) {
  RunOverSamples(st,
                 [](const Sample& s) { return nxBlinn(kC0, kC1, kEta, s.n, s.l, s.v, kRough); });
}
void BM_BlinnModified(benchmark::State& st) {
  RunOverSamples(
      st, [](const Sample& s) { return nxBlinnModified(kC0, kC1, kEta, s.n, s.l, s.v, kRough); });
}
void BM_CookTorrance(benchmark::State& st) {
  RunOverSamples(st, [](const Sample& s) {
    return nxCookTorrance(kC0, kC1, kEta, s.n, s.l, s.v, kRough, kExp);
  });
}
void BM_BeckmannLV2(benchmark::State& st) {
  RunOverSamples(st, [](const Sample& s) {
    return nxSpecularBeckmannLV2(kC0, kC1, kEta, s.n, s.l, s.v, kRough, kExp);
  });
}
// This kernel, GGX and the one chosen by model take plain floats where the LV2 form takes the
// colours kRough and kExp, so their times do not compare like for like.
void BM_BeckmannLV45(benchmark::State& st) {
  RunOverSamples(st, [](const Sample& s) {
    return nxSpecularBeckmannLV45(kC0, kC1, kEta, s.n, s.l, s.v, 0.3f, 2.0f, 0.5f, 0.3f);
  });
}
void BM_GGX(benchmark::State& st) {
  RunOverSamples(st, [](const Sample& s) {
    return nxSpecularGGX(kC0, kC1, kEta, s.n, s.l, s.v, 0.3f, 0.0f, 0.5f, 0.3f);
  });
}
void BM_Specular(benchmark::State& st) {
  RunOverSamples(st,
                 [](const Sample& s) { return nxSpecular(s.n, s.l, s.v, kRough, kEta, false); });
}
void BM_MFSpecular(benchmark::State& st) {
  RunOverSamples(st,
                 [](const Sample& s) { return nxMFSpecular(s.n, s.l, s.v, kRough, kEta, 0.0f); });
}
void BM_SpecularByModel(benchmark::State& st) {
  // The preview light evaluation's path: one lobe per model index in turn.
  int model = 0;
  // The model index is captured by reference and lives across calls, running 1, 2, 3, 0 and round
  // again. As 1024 is a multiple of four, a given sample meets the same model on each pass through
  // the stream.
  RunOverSamples(st, [&model](const Sample& s) {
    model = (model + 1) & 3;
    return nxSpecularByModel(model, kC0, kC1, 1.5f, s.n, s.l, s.v, 0.3f, 2.0f, 0.5f, 0.3f);
  });
}
void BM_Transmission(benchmark::State& st) {
  RunOverSamples(st, [](const Sample& s) {
    // Reflect the light below the surface so the pair straddles it.
    const nxVector below = s.l - s.n * (2.0 * s.n.Dot(s.l));
    return nxTransmission_CookTorranceModified(s.n, below, s.v, kRough, kEta, kExp);
  });
}
void BM_FresnelDouble(benchmark::State& st) {
  RunOverSamples(st, [](const Sample& s) {
    // The two dot products are inside the timed call, here and in the float version, so the
    // figures are for the kernel together with them.
    const double ci = s.n.Dot(s.l), ct = s.n.Dot(s.v);
    return nxFresnel(1.5, ci, ct);
  });
}
void BM_FresnelFloat(benchmark::State& st) {
  RunOverSamples(st, [](const Sample& s) {
    // The f suffix and the casts select the float overload. With plain doubles this would time the
    // same function as the benchmark above.
    return nxFresnel(1.5f, static_cast<float>(s.n.Dot(s.l)), static_cast<float>(s.n.Dot(s.v)));
  });
}

BENCHMARK(BM_Blinn);
BENCHMARK(BM_BlinnModified);
BENCHMARK(BM_CookTorrance);
BENCHMARK(BM_BeckmannLV2);
BENCHMARK(BM_BeckmannLV45);
BENCHMARK(BM_GGX);
BENCHMARK(BM_Specular);
BENCHMARK(BM_MFSpecular);
BENCHMARK(BM_SpecularByModel);
BENCHMARK(BM_Transmission);
BENCHMARK(BM_FresnelDouble);
BENCHMARK(BM_FresnelFloat);

}  // namespace
