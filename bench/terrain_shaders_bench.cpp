// Speed of the procedural terrain shaders' displacement over scattered points: the alpine
// fractals' mountain recursion, fake stones and the older power fractal. The nodes come from the
// built corenodes module through the class pool and are called through the shader interface.
#include <benchmark/benchmark.h>

#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "tests/built_module.h"

namespace {

// A node of the class with a fixed seed, or null when the module is not built.
nxShader* Make(const char* className) {
  if (!lvLoadBuiltModule("corenodes.lvp")) return nullptr;
  nxShader* node = dynamic_cast<nxShader*>(nxCreateObject(className, nullptr, 0));
  if (node) node->SetParam("seed", 12, nxWhoUser, false);
  return node;
}

const std::vector<nxVector>& Points() {
  static const std::vector<nxVector> points = [] {
    nxMersenneTwister mt;
    mt.sgenrand(11);
    std::vector<nxVector> p(1024);
    for (nxVector& v : p) {
      v.x = (mt.genrand() * (1.0 / 4294967296.0) - 0.5) * 20000.0;
      v.z = (mt.genrand() * (1.0 / 4294967296.0) - 0.5) * 20000.0;
    }
    return p;
  }();
  return points;
}

void Displace(benchmark::State& state, const char* className) {
  nxShader* shader = Make(className);
  if (!shader) {
    state.SkipWithError("corenodes.lvp is not built");
    return;
  }
  nxShadingState shading;
  nxShadingInterface& si = shading.ShadingInterface();
  const std::vector<nxVector>& points = Points();
  size_t i = 0;
  for (auto _ : state) {
    si.P() = si.Pt() = points[i++ & (points.size() - 1)];
    si.N() = si.Ng() = nxVector(0, 1, 0);
    shader->Displace(si);
    benchmark::DoNotOptimize(si.P());
  }
  state.SetItemsProcessed(state.iterations());
  nxDestroyObject(shader);
}

void BM_AlpineFractalDisplace(benchmark::State& state) { Displace(state, "alpine_fractal_shader"); }
void BM_AlpineFractalV2Displace(benchmark::State& state) {
  Displace(state, "alpine_fractal_shader_v2");
}
void BM_FakeStonesDisplace(benchmark::State& state) { Displace(state, "fake_stones_shader"); }
void BM_PowerFractalV2Displace(benchmark::State& state) {
  Displace(state, "power_fractal_shader_v2");
}

BENCHMARK(BM_AlpineFractalDisplace);
BENCHMARK(BM_AlpineFractalV2Displace);
BENCHMARK(BM_FakeStonesDisplace);
BENCHMARK(BM_PowerFractalV2Displace);

}  // namespace
