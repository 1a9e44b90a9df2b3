// Building a population's rock variations: 100 rocks of three shatter planes, subdivided twice,
// each asked for as a population asks, through the rock of the built corenodes module.
#include <benchmark/benchmark.h>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"
#include "tests/built_module.h"

namespace {

constexpr int kVariations = 100;

// The rock, or null when the module is not built.
nxSceneMaker* RockNode() {
  static nxSceneMaker* rock = [] {
    if (!lvLoadBuiltModule("corenodes.lvp")) return static_cast<nxSceneMaker*>(nullptr);
    auto* made = dynamic_cast<nxSceneMaker*>(nxCreateObject("rock", nullptr, 0));
    if (made) {
      made->SetParam("shatter", static_cast<unsigned char>(1), nxWhoUser, false);
      made->SetParam("number_of_shatter_planes", 3, nxWhoUser, false);
      made->SetParam("subdivide_mesh", static_cast<unsigned char>(1), nxWhoUser, false);
      made->SetParam("subdivision_level", 2, nxWhoUser, false);
      made->SetParam("unique_variations", kVariations, nxWhoUser, false);
    }
    return made;
  }();
  return rock;
}

void BM_RockPopulationVariations(benchmark::State& state) {
  nxSceneMaker* rock = RockNode();
  if (!rock) {
    state.SkipWithError("corenodes module not built");
    return;
  }
  int seed = 0;
  for (auto _ : state) {
    // A new seed drops the cached variations, so every one is built again.
    rock->SetParam("seed", ++seed, nxWhoUser, false);
    for (int v = 0; v < kVariations; ++v) {
      rock->SetCurrentVariation(v);
      nxScene scene;
      scene.Init();
      benchmark::DoNotOptimize(rock->Make(scene, nxSceneMaker::kContextPopulationVariation));
    }
    rock->SetCurrentVariation(0);
  }
  state.SetItemsProcessed(state.iterations() * kVariations);
}

}  // namespace

BENCHMARK(BM_RockPopulationVariations)->Unit(benchmark::kMillisecond);
