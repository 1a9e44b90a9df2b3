// Lit samples of a default cloud layer v3 of the built corenodes module under one sun, prepared
// as a render prepares it, so every sample takes its voxel multiple-scattering estimate at the
// default quality.
#include <benchmark/benchmark.h>

#include "bench/cloud_samples.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "nxlib/scene/atmos_shader.h"
#include "tests/built_module.h"

namespace {

// A default v3 layer over a small local sphere, or none when the module is not built.
nxAtmosShader* CloudV3() {
  static nxAtmosShader* const layer = []() -> nxAtmosShader* {
    if (!lvLoadBuiltModule("corenodes.lvp")) return nullptr;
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
  SunlitCloud world(layer);
  if (!layer->OnAddToRender(world.ray.RenderingInterface())) {
    state.SkipWithError("render preparation failed");
    return;
  }
  TakeSamples(state, layer, world.ray, CloudSample::kLit);
}
BENCHMARK(BM_CloudV3LitSamples);

}  // namespace
