// Speed of a three-layer surface stack per point, on one thread: a rock base, grass limited by
// slope and snow above an altitude with its fractal breakup, over a flat input. The layers and
// their breakup fractals come from the built corenodes module through the class pool, made as
// new nodes are, and are called through the shader interface.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "tests/built_module.h"

namespace {

// The top of the stack, or null when the module is not built. The tree lives as long as the
// program.
nxShader* Stack() {
  static nxShader* top = []() -> nxShader* {
    if (!lvLoadBuiltModule("corenodes.lvp")) return nullptr;
    // Kept to the end of the program, like the module.
    static nxBase* root = new nxBase;
    auto layer = [](const char* name, const char* below) {
      nxBase* node = nxCreateObject("surface_layer", root, 1);
      if (!node) return static_cast<nxBase*>(nullptr);
      node->SetName(name);
      node->SetParam("input_node", nxString(below), nxWhoUser);
      return node;
    };
    nxBase* rock = layer("Rock", "");
    nxBase* grass = layer("Grass", "Rock");
    nxBase* snow = layer("Snow", "Grass");
    if (!rock || !grass || !snow) return nullptr;
    rock->SetParam("breakup_shader", nxString(), nxWhoUser);
    grass->SetParam("limit_maximum_slope", static_cast<unsigned char>(1), nxWhoUser, false);
    grass->SetParam("maximum_slope_angle", 35.0, nxWhoUser, false);
    grass->SetParam("max_slope_fuzzy_zone", 10.0, nxWhoUser, false);
    snow->SetParam("altitude_key", 0, nxWhoUser, false);
    snow->SetParam("limit_minimum_altitude", static_cast<unsigned char>(1), nxWhoUser, false);
    snow->SetParam("minimum_altitude", 0.0, nxWhoUser, false);
    snow->SetParam("min_alt_fuzzy_zone", 1.0, nxWhoUser, false);
    return dynamic_cast<nxShader*>(snow);
  }();
  return top;
}

// Points over a gently rolling surface: heights of a few units, normals tilted up to 60 degrees,
// so that every layer's limits and the snow's breakup take part.
struct Sample {
  nxVector p, n;
};
const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = [] {
    nxMersenneTwister mt;
    mt.sgenrand(5);
    auto uniform = [&mt] { return mt.genrand() * (1.0 / 4294967296.0); };
    std::vector<Sample> s(1024);
    for (Sample& v : s) {
      v.p = nxVector((uniform() - 0.5) * 200.0, (uniform() - 0.5) * 4.0, (uniform() - 0.5) * 200.0);
      const double tilt = uniform() * 60.0 * 0.017453292519943278, turn = uniform() * 6.283185307;
      v.n = nxVector(std::sin(tilt) * std::cos(turn), std::cos(tilt),
                     std::sin(tilt) * std::sin(turn));
    }
    return s;
  }();
  return samples;
}

void SetPoint(nxShadingInterface& si, const Sample& s) {
  si.Pg() = nxVector(s.p.x, 0.0, s.p.z);
  si.P() = si.Pt() = s.p;
  si.N() = si.Nt() = s.n;
  si.Ng() = nxVector(0, 1, 0);
}

void BM_SurfaceLayersShade(benchmark::State& state) {
  nxShader* top = Stack();
  if (!top) {
    state.SkipWithError("corenodes.lvp is not built");
    return;
  }
  nxShadingState shading;
  nxShadingInterface& si = shading.ShadingInterface();
  si.RenderState()->doCd = si.RenderState()->doCo = 1;
  const std::vector<Sample>& samples = Samples();
  size_t i = 0;
  for (auto _ : state) {
    SetPoint(si, samples[i]);
    si.Bsdf().Clear();
    top->Shade(si);
    benchmark::DoNotOptimize(si.Cutil());
    i = (i + 1) % samples.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SurfaceLayersDisplace(benchmark::State& state) {
  nxShader* top = Stack();
  if (!top) {
    state.SkipWithError("corenodes.lvp is not built");
    return;
  }
  nxShadingState shading;
  nxShadingInterface& si = shading.ShadingInterface();
  const std::vector<Sample>& samples = Samples();
  size_t i = 0;
  for (auto _ : state) {
    SetPoint(si, samples[i]);
    top->Displace(si);
    benchmark::DoNotOptimize(si.P());
    i = (i + 1) % samples.size();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SurfaceLayersShade);
BENCHMARK(BM_SurfaceLayersDisplace);

}  // namespace
