// Path tracer: first-bounce and deeper lobes over an empty scene with an opaque constant sky.
#include <benchmark/benchmark.h>

#include <memory>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/scene.h"

namespace {

class Sky : public nxAtmosShader {
 public:
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void*) override {
    // The single sample lies a million units from the eye along the ray through P; normalizing
    // first makes that distance independent of how far away P is.
    integrator.AddSample(this, state.Eye + (state.P - state.Eye).Normalized() * 1e6);
    return nullptr;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    // Full opacity in all three channels is what makes the sky opaque.
    sample.opacity = sample.alpha = nxFCol(1, 1, 1);
    sample.direct = nxFCol(0.5f, 0.6f, 0.9f);
  }
};

struct World {
  World() {
    scene.Init();
    scene.AtmosList()->Add(&sky, nxSceneGroupAffector());
    setup.scene = &scene;
    // The state is built from the setup's address, so the scene is put into the setup first.
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    // Seeded once per World, so each benchmark run starts from the same random sequence.
    state->context->rand->sgenrand(1);
    state->maxRayDepth = 7;
    state->Eye = nxVector(0, 0, 5);
    state->N = nxVector(0, 0, 1);
    surface.facingN = surface.facingNi = nxVector(0, 0, 1);
  }
  Sky sky;  // outlives the scene's atmosphere list
  nxScene scene;
  nxRenderStateSetup setup;
  // Declared after the scene and setup it was built from, so it is destroyed before them.
  std::unique_ptr<nxRenderState> state;
  nxRenderSurfaceInfo surface;
  nxPathTrace::Engine engine;
};

// kind, roughness, ray depth
void BM_ShadeRay(benchmark::State& bm) {
  World w;
  nxBsdfComponent lobe(static_cast<int>(bm.range(0)), nxFCol(0.8f, 0.8f, 0.8f));
  // Benchmark arguments are integers, so roughness comes in tenths: 3 means 0.3.
  lobe.roughness = static_cast<float>(bm.range(1)) / 10.0f;
  lobe.refractiveIndex = 1.5f;
  const int depth = static_cast<int>(bm.range(2));
  // The depth goes both into the state and to ShadeRay, and the two are kept equal.
  w.state->LightDepth = depth;
  nxFCol slots[28];
  for (auto _ : bm) {
    w.engine.ShadeRay({slots, 28}, *w.state, w.surface, nxVector(0, 0, 1), lobe, false, depth);
    benchmark::DoNotOptimize(slots[0]);
  }
}
// The first and last rows differ only in depth, 1 against 3.
BENCHMARK(BM_ShadeRay)
    ->Args({kNxLobeDiffuseRefl, 0, 1})
    ->Args({kNxLobeSpecularRefl, 3, 1})
    ->Args({kNxLobeSpecularTrans, 3, 1})
    ->Args({kNxLobeDiffuseRefl, 0, 3});

}  // namespace
