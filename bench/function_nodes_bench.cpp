// Evaluations per second of a small function network on 1, 2, 4 and 8 threads at once: gradient
// noise of the position with a scale, a smooth step of it and a mix of two constant colours by
// the step. The nodes come from the built functionnodes module by name, as a project makes them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"
#include "tests/built_module.h"

namespace {

constexpr int kPoints = 1000000;

// The network's last node, or null when the module is not built.
nxShader* Network() {
  static nxShader* output = []() -> nxShader* {
    if (!lvLoadBuiltModule("functionnodes.lvp")) return nullptr;
    nxBase* root = new nxBase;  // kept to the end of the program, like its nodes
    const auto make = [root](const char* className, const char* name) {
      nxBase* node = nxCreateObject(className, root, 1);
      if (node) node->SetName(name);
      return node;
    };
    const auto link = [](nxBase* node, const char* param, const char* path) {
      node->SetParam(param, nxString(path), nullptr);
    };
    nxBase* position = make("get_position", "Position");
    nxBase* scale = make("constant_vector", "Scale");
    nxBase* noise = make("perlin_3D_scalar", "Noise");
    nxBase* step = make("smooth_step_scalar", "Step");
    nxBase* dark = make("constant_colour", "Dark");
    nxBase* light = make("constant_colour", "Light");
    nxBase* mix = make("mix_colour", "Mix");
    if (!position || !scale || !noise || !step || !dark || !light || !mix) return nullptr;
    scale->SetParam("vector", nxVector(40, 40, 40), nxWhoUser, false);
    link(noise, "input_node", "/Position");
    link(noise, "scale", "/Scale");
    link(step, "input_node", "/Noise");
    dark->SetParam("r", 0.1, nxWhoUser, false);
    dark->SetParam("g", 0.2, nxWhoUser, false);
    link(mix, "input_node", "/Dark");
    link(mix, "input_2", "/Light");
    link(mix, "mix_controller", "/Step");
    return dynamic_cast<nxShader*>(mix);
  }();
  return output;
}

// Points over a patch of terrain a few hundred units wide, in scan order like a bucket's.
nxVector Point(int i) { return nxVector((i % 1000) * 0.37, 0.05 * (i % 7), (i / 1000) * 0.41); }

// One pass over all points, shared out in contiguous runs; the wall time in seconds.
double Pass(nxShader& output, int threads) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&output, t, threads] {
      nxShadingState state;
      nxShadingInterface& si = state.ShadingInterface();
      float sum = 0.0f;
      for (int i = kPoints / threads * t, end = t + 1 == threads ? kPoints : i + kPoints / threads;
           i < end; ++i) {
        si.P() = Point(i);
        sum += output.FColValue(si).g;
      }
      benchmark::DoNotOptimize(sum);
    });
  }
  for (std::thread& w : workers) w.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FunctionNetwork(benchmark::State& state) {
  nxShader* output = Network();
  if (!output) {
    state.SkipWithError("functionnodes.lvp is not built");
    return;
  }
  const int threads = static_cast<int>(state.range(0));
  // The one-thread rate the scaling is measured against, from its own run when that ran first.
  static double oneThreadRate = 0.0;
  double seconds = 0.0;
  for (auto _ : state) {
    const double s = Pass(*output, threads);
    state.SetIterationTime(s);
    seconds += s;
  }
  const double rate = static_cast<double>(state.iterations()) * kPoints / seconds;
  if (threads == 1) oneThreadRate = rate;
  if (oneThreadRate == 0.0) oneThreadRate = kPoints / Pass(*output, 1);
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.counters["scaling"] = rate / oneThreadRate;
}

BENCHMARK(BM_FunctionNetwork)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
