// Droplet erosion of a 1024 x 1024 fractal grid, on one worker and on all cores, in droplets
// per second; the operator comes from the built corenodes module by its class name.
#include <benchmark/benchmark.h>

#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/noise.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/heightfield.h"
#include "tests/built_module.h"

namespace {

constexpr int kSize = 1024;
constexpr double kDuration = 0.0625;  // droplets per sample: 65536 droplets a run

// The grid the erosion reads: eight octaves of value noise.
class FractalGrid : public nxHeightfield {
 public:
  FractalGrid() {
    nxFloatMap::Init(0, 0, kSize, kSize);
    for (int j = 0; j < kSize; ++j) {
      for (int i = 0; i < kSize; ++i) {
        double h = 0.0, amplitude = 200.0, f = 1.0 / 256.0;
        for (int octave = 0; octave < 8; ++octave) {
          const double p[3] = {i * f + octave * 17.0, j * f, 0.5};
          h += nxLerpNoise3(p) * amplitude;
          amplitude *= 0.5;
          f *= 2.0;
        }
        Pixel(i, j) = static_cast<float>(h);
      }
    }
    HfFindZRange();
    HfValidate();
  }
  int HfOperateImp() override { return 1; }
};

class Root : public nxBase {};

// The erosion node, linked to the grid, or null when the module is not built.
nxHeightfield* Erosion() {
  static nxHeightfield* erode = [] {
    if (!lvLoadBuiltModule("corenodes.lvp")) return static_cast<nxHeightfield*>(nullptr);
    // Both live for the whole process: nothing is torn down after the module.
    auto* root = new Root;
    auto* grid = new FractalGrid;
    grid->SetName("Grid");
    root->AddChild(grid);
    auto* made = dynamic_cast<nxHeightfield*>(nxCreateObject("heightfield_erode_v3", root, 0));
    if (made) {
      made->SetParam("input_node", nxString("Grid"), nxWhoUser);
      made->SetParam("duration", kDuration, nxWhoUser, false);
      made->SetParam("multi-thread", static_cast<unsigned char>(1), nxWhoUser, false);
      made->SetParam("auto_calculate", static_cast<unsigned char>(1), nxWhoUser, false);
    }
    return made;
  }();
  return erode;
}

// cores 0: every core the machine has.
void BM_DropletErosion(benchmark::State& state) {
  nxHeightfield* erode = Erosion();
  if (!erode) {
    state.SkipWithError("corenodes module not built");
    return;
  }
  const int cores = static_cast<int>(state.range(0));
  nxSetFinalOverrideNumCores(cores > 0, cores);
  double power = 0.25;
  for (auto _ : state) {
    // A change while the switch is on invalidates, so every evaluation erodes again.
    power = power == 0.25 ? 0.2500001 : 0.25;
    erode->SetParam("erosion_power", power, nxWhoUser, false);
    benchmark::DoNotOptimize(erode->HfOperateTS());
  }
  nxSetFinalOverrideNumCores(false, 0);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSize * kSize * kDuration));
}

}  // namespace

BENCHMARK(BM_DropletErosion)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
