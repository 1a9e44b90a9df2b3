// The cloud layer's ray march: camera rays straight up through a default cloud layer of the
// built corenodes module, each ray's samples shaded by the volumetric integrator.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
#include "tests/module_path.h"

namespace {

// A default layer, or null when the module is not built.
nxAtmosShader* CloudLayer() {
  static nxAtmosShader* layer = [] {
    const std::string path = lvBuiltModulePath("corenodes.lvp");
    if (access(path.c_str(), R_OK) != 0) return static_cast<nxAtmosShader*>(nullptr);
    nxClasses.LoadPlugin(path.c_str(), "");
    auto* made = dynamic_cast<nxAtmosShader*>(nxCreateObject("cloud_layer_v2", nullptr, 0));
    // A user edit derives the render values.
    if (made) made->SetParam("number_of_samples", 32, nxWhoUser, false);
    return made;
  }();
  return layer;
}

void BM_CloudMarchCameraRays(benchmark::State& state) {
  nxAtmosShader* layer = CloudLayer();
  if (!layer) {
    state.SkipWithError("corenodes module not built");
    return;
  }
  nxRenderStateSetup setup;
  nxRenderState ray(nullptr, nullptr, &setup);
  nxAtmosList list;
  list.Add(layer, nxSceneGroupAffector());
  int64_t rays = 0;
  for (auto _ : state) {
    // Rays fan out a little so the cloud is met at different angles.
    ray.Eye = ray.RootEye = nxVector(0, 0, 0);
    ray.P = nxVector(static_cast<double>(rays % 64) * 100.0, 10000, 0);
    ray.LightDepth = 1;
    ray.doCo = 1;
    ray.ResetShadeAttributesCOA();
    ray.Oo_atmo = nxFCol();
    benchmark::DoNotOptimize(list.Shade(ray.ShadingInterface()));
    ++rays;
  }
  state.SetItemsProcessed(rays);
  state.counters["rays/s"] =
      benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CloudMarchCameraRays);

}  // namespace
