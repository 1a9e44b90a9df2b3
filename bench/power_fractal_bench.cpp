// Speed of the power fractal's noise kernels, one octave per call, over scattered points. The
// fractal itself comes from the built corenodes module through the class pool, as in the
// application.
#include <benchmark/benchmark.h>

#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/power_fractal_noise.h"
#include "tests/built_module.h"

namespace {

// The fractal node, or null when the module is not built. Only its softness is read, so the
// plug-in's class needs no symbol here.
const PowerFractalShaderV3Base* Fractal() {
  // Made on the first call and kept for the rest of the process, so the kernel benchmarks share
  // one node. A failed load is remembered as null too and is not tried again.
  static nxBase* node = [] {
    if (!lvLoadBuiltModule("corenodes.lvp")) return static_cast<nxBase*>(nullptr);
    nxBase* made = nxCreateObject("power_fractal_shader_v3", nullptr, 0);
    if (made) {
      made->SetParam("ridge_smoothing", 0.2, nxWhoUser, false);
      made->SetParam("gully_smoothing", 0.2, nxWhoUser, false);
    }
    return made;
  }();
  // The cast is unchecked and relies on the class name given above. A null node stays null through
  // it, which the callers test for.
  return static_cast<const PowerFractalShaderV3Base*>(node);
}

// The fixed seed gives the same 4096 points in each run. A draw is scaled to 0..1, centred and
// widened to -100..100: a draw of 3221225472 gives 0.75, then 0.25, then 50.
const std::vector<nxVector>& Points() {
  static const std::vector<nxVector> points = [] {
    nxMersenneTwister mt;
    mt.sgenrand(7);
    std::vector<nxVector> p(4096);
    for (nxVector& v : p) {
      for (int k = 0; k < 3; ++k) v[k] = (mt.genrand() * (1.0 / 4294967296.0) - 0.5) * 200.0;
    }
    return p;
  }();
  return points;
}

// Times one kernel, chosen by M and the code. The lookup, the seeding and the points are done
// before the loop, so the timed part is the call and the stepping of the two indices.
template <int M>
void RunKernel(benchmark::State& state, int code, bool wantSecond) {
  const PowerFractalShaderV3Base* shader = Fractal();
  if (!shader) {
    state.SkipWithError("corenodes.lvp is not built");
    return;
  }
  PowerFractalShaderV3Base_ThreadData td;
  // Two banks of 40 wrappers, one entry per octave in each, which is why the octave below wraps at
  // 40. The seed ranges overlap: wrapper 40 has the same seed as wrapper 10, namely 65546.
  for (int i = 0; i < 40; ++i) {
    td.wrappers[i].Seed(false, 65536 + i);
    td.wrappers[40 + i].Seed(false, 65546 + i);
  }
  const PF_NoiseFunc kernel = GetNoiseFunc<M>(code);
  const std::vector<nxVector>& p = Points();
  size_t i = 0;
  int octave = 0;
  double value = 0.0, second = 0.0;
  for (auto _ : state) {
    kernel(value, second, td, *shader, octave, 0.0, p[i], wantSecond, 1.92, 0.01);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(second);
    // Point and octave advance together but wrap at 4096 and 40, so a pairing comes back after
    // 20480 calls and each point meets five different octaves.
    i = (i + 1) % p.size();
    octave = (octave + 1) % 40;
  }
  state.SetItemsProcessed(state.iterations());
}

// Codes 2, 102 and 1102 are three forms of the ridges, and 5 and 105 two forms of the Voronoi
// billows. Mix1 is the one case here that uses M = 2 and asks for the second value.
void BM_PowerFractalPerlin(benchmark::State& s) { RunKernel<0>(s, 0, false); }
void BM_PowerFractalRidges(benchmark::State& s) { RunKernel<0>(s, 2, false); }
void BM_PowerFractalRidgesDynamic(benchmark::State& s) { RunKernel<0>(s, 102, false); }
void BM_PowerFractalRidgesHQ(benchmark::State& s) { RunKernel<0>(s, 1102, false); }
void BM_PowerFractalMix1WithSecond(benchmark::State& s) { RunKernel<2>(s, 3, true); }
void BM_PowerFractalVoronoiBillows(benchmark::State& s) { RunKernel<0>(s, 5, false); }
void BM_PowerFractalVoronoiBillowsDynamic(benchmark::State& s) { RunKernel<0>(s, 105, false); }

// A whole evaluation, all octaves, over the points of a small diced patch walked row by row (as
// the dicer displaces them, so that the lattice caches see their usual hits): the terrain and
// planet forms of the example's fractals.
struct FractalSetup {
  // Filled by position in the brace lists below, so reordering the fields would change the
  // settings, in places without a compile error. The spread is the edge length of the patch.
  int flavour, method, octaves;
  double featureScale, leadIn, spread;
  bool warp;
};

void RunWholeFractal(benchmark::State& state, const FractalSetup& setup) {
  // Called here to load the module, which the creation of the node below needs. The shared node
  // itself is not used.
  if (!Fractal()) {
    state.SkipWithError("corenodes.lvp is not built");
    return;
  }
  nxBase* node = nxCreateObject("power_fractal_shader_v3", nullptr, 0);
  if (!node) {
    state.SkipWithError("no fractal class");
    return;
  }
  node->SetParam("seed", 23851, nxWhoUser, false);
  node->SetParam("feature_scale", setup.featureScale, nxWhoUser, false);
  node->SetParam("lead-in_scale", setup.leadIn, nxWhoUser, false);
  node->SetParam("noise_octaves", setup.octaves, nxWhoUser, false);
  node->SetParam("noise_flavour", setup.flavour, nxWhoUser, false);
  node->SetParam("variation_method", setup.method, nxWhoUser, false);
  node->SetParam("lead-in_warp_effect", setup.warp ? 1 : 0, nxWhoUser, false);
  node->SetParam("better_displacement_continuity", static_cast<unsigned char>(0), nxWhoUser, false);
  node->SetParam("better_colour_continuity", static_cast<unsigned char>(0), nxWhoUser, false);
  auto* shader = static_cast<nxShader*>(node);
  constexpr int kSide = 32;
  // Distance between neighbouring points: 2 / 32 = 0.0625 for the terrain form and 2000 / 32 =
  // 62.5 for the planet form. It is also passed on as the smooth size.
  const double step = setup.spread / kSide;
  nxShadingState shading;
  nxShadingInterface& si = shading.ShadingInterface();
  for (auto _ : state) {
    for (int j = 0; j < kSide; ++j) {
      for (int i = 0; i < kSide; ++i) {
        // The position is set afresh before each call because Displace moves it. The patch rises
        // by a quarter of its depth in z, while the normal is kept straight up.
        si.P() = si.Pt() = nxVector(12.5 + i * step, 0.25 * step * j, -40.0 + j * step);
        si.N() = si.Ng() = nxVector(0, 1, 0);
        si.SmoothSize() = step;
        shader->Displace(si);
        benchmark::DoNotOptimize(si.P());
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  // The benchmark library may call this function several times while it settles the number of
  // iterations, and each call makes its own node.
  nxDestroyObject(node);
}

void BM_PowerFractalDisplaceTerrain(benchmark::State& s) {
  RunWholeFractal(s, {0, 2, 19, 1.0, 1000.0, 2.0, false});
}
void BM_PowerFractalDisplacePlanetMix(benchmark::State& s) {
  RunWholeFractal(s, {3, 2, 16, 3189000.0, 3189000.0, 2000.0, true});
}

BENCHMARK(BM_PowerFractalDisplaceTerrain);
BENCHMARK(BM_PowerFractalDisplacePlanetMix);
BENCHMARK(BM_PowerFractalPerlin);
BENCHMARK(BM_PowerFractalRidges);
BENCHMARK(BM_PowerFractalRidgesDynamic);
BENCHMARK(BM_PowerFractalRidgesHQ);
BENCHMARK(BM_PowerFractalMix1WithSecond);
BENCHMARK(BM_PowerFractalVoronoiBillows);
BENCHMARK(BM_PowerFractalVoronoiBillowsDynamic);

}  // namespace
