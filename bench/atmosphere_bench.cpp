// Planet atmosphere: camera rays through the sky of a planet lit by one sun, and the background
// rays the voxel lighting system traces per voxel through that sky. The node comes from the
// built corenodes module through the class pool.
#include <benchmark/benchmark.h>

#include <memory>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/scene.h"
#include "nxlib/voxel/voxel_box_projector.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_lighting_system.h"
#include "tests/built_module.h"

namespace {

// A new planet atmosphere, or null when the module is not built.
nxAtmosShader* MakeAtmosphere() {
  if (!lvLoadBuiltModule("corenodes.lvp")) return nullptr;
  nxBase* node = nxCreateObject("planet_atmosphere", nullptr, 0);
  auto* atmosphere = dynamic_cast<nxAtmosShader*>(node);
  if (!atmosphere && node) nxDestroyObject(node);
  return atmosphere;
}

// An empty scene whose sky is the atmosphere, a stand-alone render state 1 km above the ground
// and a directional sun 30 degrees above the horizon, casting no shadows.
struct Sky {
  explicit Sky(nxAtmosShader* atmosphere_) : atmosphere(atmosphere_) {
    scene.Init();
    scene.AtmosList()->Add(atmosphere, nxSceneGroupAffector());
    setup.scene = &scene;
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    state->context->rand->sgenrand(1);
    sun.atmosphereColour = nxFCol(3, 3, 3);
    sun.isDirectional = true;
    sun.direction = nxVector(0.866, 0.5, 0).Normalized();
    nxRenderThreadContext& ctx = *state->context;
    ctx.lightStates.reset(new nxLightState[1]);
    nxLightState& light = ctx.lightStates[0];
    light.light = &sun;
    light.renderState = state.get();
    light.isDirectional = true;
    light.direction = sun.direction;
    ctx.numLights = ctx.numNonEnviroLights = 1;
  }
  ~Sky() { nxDestroyObject(atmosphere); }

  nxAtmosShader* atmosphere;
  nxLight sun;
  nxScene scene;  // its list refers to the atmosphere, destroyed after it
  nxRenderStateSetup setup;
  std::unique_ptr<nxRenderState> state;
};

void BM_AtmosphereCameraRays(benchmark::State& bm) {
  nxAtmosShader* atmosphere = MakeAtmosphere();
  if (!atmosphere) {
    bm.SkipWithError("corenodes.lvp is not built");
    return;
  }
  Sky sky(atmosphere);
  nxRenderState& s = *sky.state;
  nxAtmosList list;
  list.Add(atmosphere, nxSceneGroupAffector());
  int i = 0;
  for (auto _ : bm) {
    // Rays fanned from the horizon to the zenith, each ending far beyond the shell.
    const double a = (i++ & 255) * (1.5 / 256.0);
    s.Eye = s.RootEye = nxVector(0, 1000, 0);
    s.P = s.Eye + nxVector(std::cos(a), std::sin(a), 0.3) * 1e7;
    s.LightDepth = s.RayRecursionDepth = 1;
    s.doCo = 1;
    s.Cdirect_atmo = s.Cindirect_atmo = s.Ao_atmo = s.Oo_atmo = nxFCol();
    list.Shade(s.ShadingInterface());
    benchmark::DoNotOptimize(s.Cdirect_atmo);
  }
  bm.SetItemsProcessed(bm.iterations());
}
BENCHMARK(BM_AtmosphereCameraRays);

// One isotropic background sample (26 rays through the sky) per item.
void BM_AtmosphereBackgroundPerVoxel(benchmark::State& bm) {
  nxAtmosShader* atmosphere = MakeAtmosphere();
  if (!atmosphere) {
    bm.SkipWithError("corenodes.lvp is not built");
    return;
  }
  Sky sky(atmosphere);
  nxVoxelBoxProjector projector;
  projector.Init(nxBoundingBox(nxVector(-1e5, 0, -1e5), nxVector(1e5, 2e4, 1e5)));
  nxVoxelCache<nxFCol> cache;
  cache.InitVoxelBuffer(&projector, 20, 20, 20, 10000, "bench.indirectLightingVoxelCache");
  unsigned long voxel = 0;
  for (auto _ : bm) {
    bool valid = true;
    const nxVector p(((voxel * 7919) % 200) * 1000.0 - 1e5, 500.0 + (voxel % 20) * 1000.0, 0.0);
    const nxFCol c = nxVoxelLightingSystem::IsotropicBackgroundFunction(
        valid, p, voxel++, sky.state.get(), &cache, nullptr, nullptr);
    benchmark::DoNotOptimize(c);
  }
  bm.SetItemsProcessed(bm.iterations());
}
BENCHMARK(BM_AtmosphereBackgroundPerVoxel);

}  // namespace
