// The version-3 populator of the built corenodes module: placing about 10^6 grid cells with and
// without a terrain shader, and the render triangles its level of detail inflates per second
// over 10,000 rock instances at each render quality.
#include <benchmark/benchmark.h>

#include <string>

#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/scene_maker.h"
#include "tests/built_module.h"

namespace {

bool ModuleLoaded() { return lvLoadBuiltModule("corenodes.lvp"); }

// A root holding a populator named "Pop", a terrain shader "Terrain" and a rock "Rock".
struct Setup {
  nxBase root;
  nxSceneMaker* populator = nullptr;
  Setup() {
    if (!ModuleLoaded()) return;
    populator = dynamic_cast<nxSceneMaker*>(nxCreateObject("populator_v3", &root, 1));
    if (!populator) return;
    populator->SetName("Pop");
    if (nxBase* terrain = nxCreateObject("power_fractal_shader_v3", &root, 1)) {
      terrain->SetName("Terrain");
      terrain->SetParam("displacement_amplitude", 50.0, nxWhoUser, false);
    }
    if (nxBase* rock = nxCreateObject("rock", populator, 1)) {
      rock->SetName("Rock");
      rock->SetParam("unique_variations", 10, nxWhoUser, false);
    }
  }
};

void BM_PopulatorPlacement(benchmark::State& state) {
  Setup setup;
  nxSceneMaker* pop = setup.populator;
  if (!pop) {
    state.SkipWithError("corenodes module not built");
    return;
  }
  const bool terrain = state.range(0) != 0;
  // Area 1000 at spacing 1: ceil(sqrt(1000)) = 32, (32 x 32)^2 = 1,048,576 cells.
  pop->SetParam("area_size_xz", nx2Vector(1000, 1000), nxWhoUser, true);
  pop->SetParam("object_spacing_xz", nx2Vector(1, 1), nxWhoUser, true);
  pop->SetParam("sit_on_terrain", static_cast<unsigned char>(terrain ? 1 : 0), nxWhoUser, true);
  pop->SetParam("terrain_shader", nxString(terrain ? "Terrain" : ""), nxWhoSystem);
  int seed = 0;
  for (auto _ : state) {
    pop->SetParam("seed", ++seed, nxWhoUser, true);
    nxScene scene;
    scene.Init();
    benchmark::DoNotOptimize(pop->Make(scene, nxSceneMaker::kContextRender));
  }
  state.SetItemsProcessed(state.iterations() * 1048576);
  state.SetLabel(terrain ? "terrain shader" : "flat");
}

void BM_PopulatorInflateMore(benchmark::State& state) {
  Setup setup;
  nxSceneMaker* pop = setup.populator;
  auto* inflator = dynamic_cast<nxParticleInflator*>(pop);
  if (!pop || !inflator) {
    state.SkipWithError("corenodes module not built");
    return;
  }
  pop->SetParam("object_maker", nxString("Rock"), nxWhoSystem);
  pop->SetParam("sit_on_terrain", static_cast<unsigned char>(0), nxWhoUser, true);
  pop->SetParam("render_quality", static_cast<int>(state.range(0)), nxWhoUser, true);
  nxScene scene;
  scene.Init();
  pop->Make(scene, nxSceneMaker::kContextRender);  // 10,000 instances at the defaults
  nxRenderState render(nullptr, nullptr);
  // A 1920-pixel view of 60 degrees: about one micropolygon per pixel.
  render.footprintScale = 1.0 / 1663.0;
  render.rayDetailMultiplier = 1.0;
  render.RootEye = nxVector(0, 20, -600);
  int64_t triangles = 0;
  for (auto _ : state) {
    for (int k = 0; k < 10000; ++k) {
      nxParticle particle{{0, 0, 0}, k, -1};
      int counter = 0;
      ++triangles;
      while (inflator->InflateMore(render, particle, counter)) ++triangles;
    }
  }
  state.SetItemsProcessed(triangles);
  state.SetLabel("render_quality " + std::to_string(state.range(0)));
}

}  // namespace

BENCHMARK(BM_PopulatorPlacement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopulatorInflateMore)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
