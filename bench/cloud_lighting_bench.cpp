// Lit samples of a default cloud layer v2 of the built corenodes module under one sun whose
// shadow rays march the layer through the scene's atmosphere list, with and without the 2D
// shadow map answering them.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/scene.h"
#include "tests/module_path.h"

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
    const std::string path = lvBuiltModulePath("corenodes.lvp");
    if (access(path.c_str(), R_OK) != 0) return m;
    nxClasses.LoadPlugin(path.c_str(), "");
    m.layer = dynamic_cast<nxAtmosShader*>(nxCreateObject("cloud_layer_v2", nullptr, 0));
    if (!m.layer) return m;
    m.layer->SetParam("local_sphere", static_cast<unsigned char>(1), nxWhoUser, false);
    m.layer->SetParam("local_sphere_centre", nxVector(0, 1750, 0), nxWhoUser, false);
    m.layer->SetParam("local_sphere_radius", 5000.0, nxWhoUser, false);
    m.layer->SetParam("number_of_samples", 16, nxWhoUser, false);
    m.layer->SetParam("enviro_light", 0.0, nxWhoUser, false);
    m.layer->SetParam("shadow_map_resolution", nx2Vector(64, 64), nxWhoUser, false);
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
  nxScene scene;
  scene.Init();
  scene.AtmosList()->Add(layer, nxSceneGroupAffector());
  nxRenderStateSetup setup;
  setup.scene = &scene;
  nxRenderState ray(nullptr, nullptr, &setup);
  nxLight sun;
  sun.atmosphereColour = nxFCol(1, 1, 1);
  sun.isDirectional = true;
  sun.direction = nxVector(0.3, 1, 0.2).Normalized();
  sun.shadowsOfAtmosphere = true;
  std::unique_ptr<nxLightState[]> lights(new nxLightState[1]);
  lights[0].light = &sun;
  lights[0].renderState = &ray;
  lights[0].isDirectional = true;
  lights[0].direction = sun.direction;
  lights[0].shadowsFromAtmosphere = true;
  ray.context->lightStates = std::move(lights);
  ray.context->numLights = 1;
  if (shadowMap) {
    ray.ResetShadeAttributesCOA();
    module.generateMap(layer, ray);
  }
  nxAtmosList list;
  list.Add(layer, nxSceneGroupAffector());
  int64_t rays = 0;
  for (auto _ : state) {
    ray.context->rand->sgenrand(static_cast<uint64_t>(rays));
    ray.Eye = ray.RootEye = nxVector(0, 0, 0);
    ray.P = nxVector(static_cast<double>(rays % 64) * 100.0 - 3200.0, 10000, 0);
    ray.LightDepth = 1;
    ray.RayRecursionDepth = 1;
    ray.doCo = 1;
    ray.doOo = 1;
    ray.ResetShadeAttributesCOA();
    ray.Oo_atmo = nxFCol();
    benchmark::DoNotOptimize(list.Shade(ray.ShadingInterface()));
    ++rays;
  }
  layer->SetParam("use_2D_shadow_map", static_cast<unsigned char>(0), nxWhoUser, false);
  state.SetItemsProcessed(rays);
  state.counters["rays/s"] =
      benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kIsRate);
}

void BM_CloudLitSamplesMarchedShadows(benchmark::State& state) { LitSamples(state, false); }
void BM_CloudLitSamplesShadowMap(benchmark::State& state) { LitSamples(state, true); }
BENCHMARK(BM_CloudLitSamplesMarchedShadows);
BENCHMARK(BM_CloudLitSamplesShadowMap);

}  // namespace
