// Lit samples of a default cloud layer v3 of the built corenodes module under one sun, prepared
// as a render prepares it, so every sample takes its voxel multiple-scattering estimate at the
// default quality.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/scene.h"
#include "tests/module_path.h"

namespace {

// A default v3 layer over a small local sphere, or none when the module is not built.
nxAtmosShader* CloudV3() {
  static nxAtmosShader* const layer = []() -> nxAtmosShader* {
    const std::string path = lvBuiltModulePath("corenodes.lvp");
    if (access(path.c_str(), R_OK) != 0) return nullptr;
    nxClasses.LoadPlugin(path.c_str(), "");
    auto* l = dynamic_cast<nxAtmosShader*>(nxCreateObject("cloud_layer_v3", nullptr, 0));
    if (!l) return nullptr;
    l->SetName("Clouds");
    l->SetParam("local_sphere_centre", nxVector(0, 1750, 0), nxWhoUser, false);
    l->SetParam("local_sphere_radius", 5000.0, nxWhoUser, false);
    l->SetParam("millions_of_voxels", 0.05, nxWhoUser, false);
    return l;
  }();
  return layer;
}

void BM_CloudV3LitSamples(benchmark::State& state) {
  nxAtmosShader* layer = CloudV3();
  if (!layer) {
    state.SkipWithError("corenodes module not built");
    return;
  }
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
  if (!layer->OnAddToRender(ray.RenderingInterface())) {
    state.SkipWithError("render preparation failed");
    return;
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
  state.SetItemsProcessed(rays);
  state.counters["rays/s"] =
      benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CloudV3LitSamples);

}  // namespace
