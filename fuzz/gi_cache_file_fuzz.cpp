// Fuzzes the GI cache file reader with arbitrary bytes as a file, read twice into a render with
// one cloud layer, then checks the layer's counts, looks up what was read and writes it again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_gi_caches.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/scene.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/gi_cache_file.h"
#include "nxlib/voxel/voxel_box_projector.h"

namespace {

// A cloud layer as the reader sees one: an atmosphere shader answering with its voxels.
class FuzzLayer : public nxAtmosShader {
 public:
  FuzzLayer() {
    SetName("Cloud");
    projector.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(1, 1, 1)));
    if (!cache.InitVoxelBuffer(&projector, 2, 2, 2, 4, "Cloud")) std::abort();
  }
  void* GenerateSamples(nxRenderState&, nxAtomicIntegrator&, void*) override { return nullptr; }
  void ShadeSample(nxRenderState&, nxAtmosSample&) override {}
  void* RequestMember(const char* name) override {
    return std::strcmp(name, kNxGICacheVoxelMember) == 0 ? &cache : nullptr;
  }

  nxVoxelBoxProjector projector;
  nxAnisoVoxelCache<nxFCol> cache;
};

void ReadAndUse(const std::string& path) {
  FuzzLayer layer;
  nxScene scene;
  scene.Init();
  scene.AtmosList()->Add(&layer, nxSceneGroupAffector());
  nxView view;
  view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 4, 4, 1.0, 1.0, false,
            kProjectionPerspective);
  nxRenderTarget target;
  target.view = &view;
  nxRender render;
  render.SetBucketRenderFactory([](nxRender&, int) { return nullptr; });
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  render.Init(nxRenderContext::kFinalRender, nullptr, scene, &target, 1, nullptr, nullptr, nullptr,
              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, {}, threads,
              {});
  nxRenderState& state = *render.RenderState();

  // Twice, as a sequence would: the second read matches the first one's lights.
  gLastGICacheLightCount = 0;
  gMatchedGICacheLights = 0;
  nxGICacheReadCaches caches;
  nxReadGICacheFile(caches, path.c_str(), false, 2, false, 0, 0.5f, state);
  nxReadGICacheFile(caches, path.c_str(), true, 2, gLastGICacheLightCount > 0,
                    static_cast<int>(gLastGICacheLightCount), 0.5f, state);

  for (nxVoxelCache<nxFCol>* sub : caches) {
    if (!sub->HasStorage()) continue;
    for (int k = 0; k < sub->counts[2]; ++k)
      for (int j = 0; j < sub->counts[1]; ++j)
        for (int i = 0; i < sub->counts[0]; ++i)
          if (sub->SampleCount(i, j, k) > sub->requiredSamples) std::abort();
    nxFCol result;
    sub->CanUseFinalLookupSmooth(nxVector(sub->countsD[0] * 0.5, 0.25, 0.75), result);
  }
  float weight = 0.0f;
  state.giCaches->AforCache(state)->Lookup(nxVector(0, 0, 0), nxVector(0, 0, 0), nullptr, true,
                                           weight);
  for (int i = 0; i < state.giCaches->NumLightTrees(); ++i)
    if (nxLightTree* tree = state.giCaches->LightTree(i))
      if (tree->Cache()) tree->Lookup(nxVector(1, 2, 3), nxVector(0, 1, 0), nullptr, weight);

  // Lights read from the file are scene lights now: their light states are made from them.
  state.InitLightsForPass();
  const std::string out = path + ".out";
  nxWriteGICacheFile(out.c_str(), state, true, true, true);
  std::remove(out.c_str());
  render.Cleanup();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndUse(lvFuzzInputFile("gi_cache_file", data, size));
  return 0;
}
