// Speed of surface scattering: BSDF blends over the lobe lists layered surfaces make, and the
// reflective shader's path-traced shading. The shader comes from the built corenodes module
// through the class pool, as in the application.
#include <benchmark/benchmark.h>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"
#include "tests/built_module.h"

namespace {

// A layer as the default shader leaves it: a Lambert and a transmission lobe, then the
// reflective shader's two specular lobes.
nxBsdf Layer(float shade) {
  nxBsdf bsdf(nxFCol(0.01f, 0.01f, 0.01f));
  bsdf.lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(shade, shade * 0.8f, shade * 0.6f));
  bsdf.lobes.emplace_back(kNxLobeDiffuseTrans, nxFCol());
  bsdf.lobes.emplace_back(kNxLobeSpecularRefl, nxFCol(0.04f, 0.04f, 0.04f));
  bsdf.lobes.emplace_back(kNxLobeSpecularTrans, nxFCol());
  return bsdf;
}

// One layer over another by a coverage, from a fresh copy each time as a surface stack does.
void BM_BsdfBlendLayers(benchmark::State& state) {
  const nxBsdf under = Layer(0.5f), over = Layer(0.3f);
  const nxFCol w(0.25f, 0.5f, 0.75f), rest(0.75f, 0.5f, 0.25f);
  nxBsdf work;
  work.lobes.reserve(16);
  for (auto _ : state) {
    work.emission = under.emission;
    work.lobes.assign(under.lobes.begin(), under.lobes.end());
    work.Blend(rest, w, over);
    benchmark::DoNotOptimize(work.lobes.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// Two Lambert-only BSDFs: every lobe merges.
void BM_BsdfBlendLambert(benchmark::State& state) {
  nxBsdf other;
  other.lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0.3f, 0.3f, 0.3f));
  nxBsdf work;
  work.lobes.reserve(4);
  const nxFCol half(0.5f, 0.5f, 0.5f);
  for (auto _ : state) {
    work.Clear();
    work.lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0.5f, 0.5f, 0.5f));
    work.Blend(half, half, other);
    benchmark::DoNotOptimize(work.lobes.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// The reflective shader, or null when the module is not built.
nxShader* Reflective() {
  static nxBase* node = [] {
    if (!lvLoadBuiltModule("corenodes.lvp")) return static_cast<nxBase*>(nullptr);
    return nxCreateObject("reflective_shader", nullptr, 0);
  }();
  return dynamic_cast<nxShader*>(node);
}

// Path-traced shading appends the two specular lobes and traces nothing: the cost of the
// Fresnel, weights and lobe records per shading point.
void BM_ReflectiveShadePathTraced(benchmark::State& state) {
  nxShader* shader = Reflective();
  if (!shader) {
    state.SkipWithError("corenodes.lvp is not built");
    return;
  }
  nxShadingState shading;
  nxShadingInterface& si = shading.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  rs.context->pathTracing = true;
  rs.doCs = rs.doCo = 1;
  rs.Eye = nxVector(3, 10, 1);
  rs.N = rs.Ng = rs.Ni = rs.Nt = nxVector(0, 1, 0);
  rs.surface.facingN = rs.surface.facingNi = rs.surface.normal = rs.N;
  rs.bsdf->lobes.reserve(8);
  for (auto _ : state) {
    rs.Oo_surf = nxFCol(1, 1, 1);
    rs.bsdf->Clear();
    rs.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0.5f, 0.5f, 0.5f));
    shader->Shade(si);
    benchmark::DoNotOptimize(rs.bsdf->lobes.data());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BsdfBlendLayers);
BENCHMARK(BM_BsdfBlendLambert);
BENCHMARK(BM_ReflectiveShadePathTraced);

}  // namespace
