// Lit samples of a default cloud layer v2 of the built corenodes module under one sun whose
// shadow rays march the layer through the scene's atmosphere list, with and without the 2D
// shadow map answering them.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <string>

#include "bench/cloud_samples.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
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
