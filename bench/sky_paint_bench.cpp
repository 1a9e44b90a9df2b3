// The sky paint solver's calibration of one viewpoint against a default cloud layer of the built
// corenodes module, at 1, 2 and 4 worker threads per cube face. Each iteration is one render
// start after a change of the layer, so the viewpoint is solved again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/xml.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
#include "tests/built_module.h"

namespace {

// A clip with a painted viewpoint below the clouds, a merge over it and a layer painted by it.
std::string Clip() {
  std::vector<float> pixel = {0.0f, 1.0f, 0.0f, 1.0f};
  const size_t size = pixel.size() * sizeof(float);
  const std::string blob = nxXML::EncodeBlobForXML(pixel.data(), size, 9).Str();
  std::string faces;
  for (const char* face : {"face_n", "face_e", "face_s", "face_w", "face_u", "face_d"})
    faces += std::string("<vec4f_array name=\"") + face + "\">" + blob + "</vec4f_array>";
  return "<lumivale_clip>\n"
         "<sky_paint name=\"Paint\"><custom><projection idxb1=\"1\" position=\"0 10 0\">"
         "<cubemap>" +
         faces +
         "</cubemap></projection></custom></sky_paint>\n"
         "<sky_paint_merge name=\"Merge\" input_node=\"Paint\"></sky_paint_merge>\n"
         "<cloud_layer_v2 name=\"Layer\" enable_paint=\"1\" paint=\"Merge\" "
         "number_of_samples=\"8\"></cloud_layer_v2>\n"
         "</lumivale_clip>\n";
}

// The layer of the clip, or null when the module is not built.
nxAtmosShader* PaintedLayer() {
  static nxBase root;
  static nxAtmosShader* layer = [] {
    if (!lvLoadBuiltModule("corenodes.lvp")) return static_cast<nxAtmosShader*>(nullptr);
    if (!nxBaseXML::ReadBuffer(root, Clip().c_str(), kNxClipRootName))
      return static_cast<nxAtmosShader*>(nullptr);
    return dynamic_cast<nxAtmosShader*>(root.NodeByPath("Layer"));
  }();
  return layer;
}

void BM_SkyPaintCalibrateOneViewpoint(benchmark::State& state) {
  nxAtmosShader* layer = PaintedLayer();
  if (!layer) {
    state.SkipWithError("corenodes module not built");
    return;
  }
  const int threads = static_cast<int>(state.range(0));
  nxSetFinalOverrideNumCores(true, threads);
  nxRenderStateSetup setup;
  setup.renderContext = 1;
  nxRenderState start(nullptr, nullptr, &setup);
  static int seed = 0;  // a new value for every iteration of every run
  for (auto _ : state) {
    // A user edit changes the layer's key, so the render start calibrates again.
    layer->SetParam("seed", ++seed, nxWhoUser, false);
    benchmark::DoNotOptimize(layer->OnAddToRender(start.RenderingInterface()));
  }
  nxSetFinalOverrideNumCores(false, 0);
  state.counters["rays/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 6 * 64 * 64 * 64, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkyPaintCalibrateOneViewpoint)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
