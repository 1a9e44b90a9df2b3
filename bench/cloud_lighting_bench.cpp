// Lit samples of a default cloud layer v2 of the built corenodes module under one sun whose
// shadow rays march the layer through the scene's atmosphere list, with and without the 2D
// shadow map answering them; and the scatter model's walks over a filled lighting cache.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/cloud_samples.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/voxel/voxel_box_projector.h"
#include "nxlib/voxel/voxel_scatter_model_c.h"
#include "tests/built_module.h"

namespace {

// The layer's map builder, found in the module (the benchmark does not link it).
using GenerateMap = void (*)(nxAtmosShader*, nxRenderState&);
constexpr char kGenerateMapSymbol[] = "_ZN12CloudLayerV219Generate2dShadowMapER13nxRenderState";

struct Module {
  nxAtmosShader* layer = nullptr;
  GenerateMap generateMap = nullptr;
};

// A default layer over a local sphere, or none when the module is not built.
const Module& CloudModule() {
  static const Module module = [] {
    Module m;
    if (!lvLoadBuiltModule("corenodes.lvp")) return m;
    m.layer = dynamic_cast<nxAtmosShader*>(nxCreateObject("cloud_layer_v2", nullptr, 0));
    if (!m.layer) return m;
    m.layer->SetParam("local_sphere", static_cast<unsigned char>(1), nxWhoUser, false);
    m.layer->SetParam("local_sphere_centre", nxVector(0, 1750, 0), nxWhoUser, false);
    m.layer->SetParam("local_sphere_radius", 5000.0, nxWhoUser, false);
    m.layer->SetParam("number_of_samples", 16, nxWhoUser, false);
    m.layer->SetParam("enviro_light", 0.0, nxWhoUser, false);
    m.layer->SetParam("shadow_map_resolution", nx2Vector(64, 64), nxWhoUser, false);
    const std::string path = lvBuiltModulePath("corenodes.lvp");
    if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
      m.generateMap = reinterpret_cast<GenerateMap>(dlsym(handle, kGenerateMapSymbol));
      dlclose(handle);
    }
    return m;
  }();
  return module;
}

void LitSamples(benchmark::State& state, bool shadowMap) {
  const Module& module = CloudModule();
  if (!module.layer || (shadowMap && !module.generateMap)) {
    state.SkipWithError("corenodes module not built");
    return;
  }
  nxAtmosShader* layer = module.layer;
  layer->SetParam("use_2D_shadow_map", static_cast<unsigned char>(shadowMap), nxWhoUser, false);
  SunlitCloud world(layer);
  if (shadowMap) {
    world.ray.ResetShadeAttributesCOA();
    module.generateMap(layer, world.ray);
  }
  TakeSamples(state, layer, world.ray, CloudSample::kLit);
  layer->SetParam("use_2D_shadow_map", static_cast<unsigned char>(0), nxWhoUser, false);
}

void BM_CloudLitSamplesMarchedShadows(benchmark::State& state) { LitSamples(state, false); }
void BM_CloudLitSamplesShadowMap(benchmark::State& state) { LitSamples(state, true); }
BENCHMARK(BM_CloudLitSamplesMarchedShadows);
BENCHMARK(BM_CloudLitSamplesShadowMap);

}  // namespace

namespace {

// The scatter model's walks through a lumpy medium over a filled 96^3 lighting cache, as a
// cloud layer's v3 lighting asks for them: two walks per estimate, the sky beyond the grid.
constexpr int kGrid = 96;

nxFCol LumpyMedium(bool&, const nxVector& p, int, nxRenderState&, void*, void*) {
  const double s = std::sin(p.x * 0.21) * std::sin(p.y * 0.17) * std::sin(p.z * 0.13);
  const float rho = static_cast<float>(std::max(0.0, s - 0.2) * 0.4);
  return nxFCol(rho, rho, rho);
}
nxFCol SlopedLight(bool&, const nxVector& p, unsigned long, void*, void*, void*, void*) {
  return nxFCol(static_cast<float>(p.x / kGrid), 0.5f, static_cast<float>(p.y / kGrid));
}
nxFCol FlatSky(int, int, int, const nxVector&, int, nxRenderState&, void*, void*) {
  return nxFCol(0.3f, 0.5f, 0.9f);
}

void BM_ScatterModelWalks(benchmark::State& bench) {
  static nxVoxelBoxProjector projector;
  static nxVoxelCache<nxFCol> cache;
  static nxVoxelScatterModelC model;
  static const std::vector<nxVector> starts = [] {
    projector.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(kGrid, kGrid, kGrid)));
    cache.InitVoxelBuffer(&projector, kGrid, kGrid, kGrid, 1, "bench.lightingVoxelCache");
    model.Init(&projector, 1, std::exp(-0.5f), 0.0f, 2.0f);
    std::mt19937 gen(4357);
    std::uniform_real_distribution<double> uniform(1.0, kGrid - 1.0);
    std::vector<nxVector> p(4096);
    for (nxVector& v : p) v = nxVector(uniform(gen), uniform(gen), uniform(gen));
    return p;
  }();
  nxRenderState state(nullptr, nullptr);
  state.context->rand->sgenrand(4357);
  state.Eye = nxVector(kGrid / 2, kGrid / 2, -100);
  state.RootEye = state.Eye;
  // Fill the cache once, so that the timed walks read final voxels as a render's do.
  for (const nxVector& p : starts)
    model.EstimateScatteredLightFromVoxels(
        false, state, 0.5f, p, nxFCol(0.5f, 0.5f, 0.5f), 2.0f, LumpyMedium, nullptr, nullptr, cache,
        SlopedLight, nullptr, nullptr, nullptr, nullptr, FlatSky, nullptr, nullptr);
  size_t n = 0;
  for (auto _ : bench) {
    const nxScatteredLight l = model.EstimateScatteredLightFromVoxels(
        false, state, 0.5f, starts[n++ & 4095], nxFCol(0.5f, 0.5f, 0.5f), 2.0f, LumpyMedium,
        nullptr, nullptr, cache, SlopedLight, nullptr, nullptr, nullptr, nullptr, FlatSky, nullptr,
        nullptr);
    benchmark::DoNotOptimize(l);
  }
}
BENCHMARK(BM_ScatterModelWalks);

}  // namespace
