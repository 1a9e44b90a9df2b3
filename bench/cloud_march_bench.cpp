// The cloud layer's ray march: camera rays straight up through a default cloud layer of the
// built corenodes module, each ray's samples shaded by the volumetric integrator.
#include <benchmark/benchmark.h>

#include "bench/cloud_samples.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
#include "tests/built_module.h"

namespace {

// A default layer, or null when the module is not built.
nxAtmosShader* CloudLayer() {
  static nxAtmosShader* layer = [] {
    if (!lvLoadBuiltModule("corenodes.lvp")) return static_cast<nxAtmosShader*>(nullptr);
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
  TakeSamples(state, layer, ray, CloudSample::kMarch);
}
BENCHMARK(BM_CloudMarchCameraRays);

}  // namespace
