// Speed per point of the planet surface shader's altitude (through its displacement, which adds
// only the move along Ng) and of the water shader's waves with wind patches. Both shaders come
// from the built corenodes module through the class pool, as in the application.
#include <benchmark/benchmark.h>

#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "tests/built_module.h"

namespace {

// A shader of the module by class name, or null when the module is not built.
nxShader* Made(const char* className) {
  if (!lvLoadBuiltModule("corenodes.lvp")) return nullptr;
  return dynamic_cast<nxShader*>(nxCreateObject(className, nullptr, 0));
}

// Scattered points on a sphere of the given radius, with their outward normals.
std::vector<nxVector> SpherePoints(double radius) {
  nxMersenneTwister mt;
  mt.sgenrand(11);
  std::vector<nxVector> p(1024);
  for (nxVector& v : p) {
    nxVector d;
    for (int k = 0; k < 3; ++k) d[k] = mt.genrand() * (1.0 / 4294967296.0) - 0.5;
    v = d.Normalized() * radius;
  }
  return p;
}

void RunDisplace(benchmark::State& state, nxShader* shader, const std::vector<nxVector>& points) {
  if (!shader) {
    state.SkipWithError("corenodes.lvp is not built");
    return;
  }
  nxShadingState shading;
  nxShadingInterface& si = shading.ShadingInterface();
  size_t i = 0;
  for (auto _ : state) {
    const nxVector& p = points[i++ & (points.size() - 1)];
    si.P() = si.Pg() = si.Pt() = p;
    si.N() = si.Ng() = p.Normalized();
    shader->Displace(si);
    benchmark::DoNotOptimize(si.P());
  }
  state.SetItemsProcessed(state.iterations());
}

// The default 32 octaves: 4 sharp noises per octave plus the sea-level ripples.
void BM_PlanetSurfaceAltitude(benchmark::State& state) {
  static nxShader* shader = [] {
    nxShader* s = Made("planet_surface_shader");
    if (s) s->SetParam("seed", 1234, nxWhoUser, true);
    return s;
  }();
  static const std::vector<nxVector> points = SpherePoints(6378000.0);
  RunDisplace(state, shader, points);
}

// Waves with wind patches at the defaults: two fractals and the fast logistic step per point.
void BM_WaterDisplace(benchmark::State& state) {
  static nxShader* shader = [] {
    nxShader* s = Made("water_shader");
    if (s) s->SetParam("seed", 1234, nxWhoUser, true);
    return s;
  }();
  static const std::vector<nxVector> points = SpherePoints(500.0);
  RunDisplace(state, shader, points);
}

BENCHMARK(BM_PlanetSurfaceAltitude);
BENCHMARK(BM_WaterDisplace);

}  // namespace
