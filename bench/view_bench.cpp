// Speed of nxView's batch projection (triangles and box corners) in each projection mode.
#include <benchmark/benchmark.h>

#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/render/view.h"

namespace {

// World points in front of and around a camera at the origin.
const std::vector<nxVector>& Points() {
  static const std::vector<nxVector> points = [] {
    nxMersenneTwister mt;
    mt.sgenrand(5);
    auto u = [&mt] { return mt.genrand() * (1.0 / 4294967295.0); };
    // 24576 points divide evenly by both batch sizes: 8192 triangles or 3072 boxes.
    std::vector<nxVector> p(3 * 8192);
    // x spans -100 to 100, y -50 to 50 and z -20 to 380. Braces evaluate their elements left to
    // right, so the seed fixes which draw goes to which coordinate.
    for (nxVector& v : p) v = {(u() - 0.5) * 200.0, (u() - 0.5) * 100.0, u() * 400.0 - 20.0};
    return p;
  }();
  return points;
}

nxView MakeView(nxProjectionMode mode, double eyeOffset) {
  nxView v;
  const double focal = mode == kProjectionOrthographic ? 0.01 : 0.8;
  v.Init(nxVector(1, 2, -3), nxRotation(0.1, 0.3, 0.05, 10), 1920, 1080, focal, focal, false, mode,
         1.0, 0.0, eyeOffset, 0.0);
  return v;
}

// Projects consecutive batches of `batch` world points; range(0) is the mode.
void RunBatches(benchmark::State& state, int batch, double eyeOffset) {
  const nxView view = MakeView(static_cast<nxProjectionMode>(state.range(0)), eyeOffset);
  const std::vector<nxVector>& p = Points();
  // Room for the largest batch, the 8 corners of a box; a bigger batch would write past both
  // arrays.
  nxVector viewPos[8], screen[8];
  size_t i = 0;
  for (auto _ : state) {
    view.WPos2SPos(&p[i], viewPos, screen, batch);
    benchmark::DoNotOptimize(screen);
    i += batch;
    // Wraps before a batch could run off the end. With batches of 8 the last start is 24568; the
    // next, 24576, goes back to 0.
    if (i + batch > p.size()) i = 0;
  }
  // Items are points, so a triangle counts as 3 and a box as 8.
  state.SetItemsProcessed(state.iterations() * batch);
}

void BM_ProjectTriangle(benchmark::State& s) { RunBatches(s, 3, 0.0); }
void BM_ProjectBoxCorners(benchmark::State& s) { RunBatches(s, 8, 0.0); }
// Differs from BM_ProjectTriangle only in the eye offset.
void BM_ProjectStereoTriangle(benchmark::State& s) { RunBatches(s, 3, 0.032); }

void BM_ViewRay(benchmark::State& state) {
  const nxView view = MakeView(static_cast<nxProjectionMode>(state.range(0)), 0.0);
  double sx = 0.5, sy = 0.5;
  nxVector origin, target;
  for (auto _ : state) {
    view.ViewRayFromScreenPos(origin, target, sx, sy, 100.0);
    benchmark::DoNotOptimize(target);
    // sx visits pixel centres 0.5 to 1919.5 and then restarts, while sy stays below 1079.37, so
    // every ray starts from a position within the 1920 x 1080 screen.
    sx = sx >= 1919.0 ? 0.5 : sx + 1.0;
    sy = sy >= 1079.0 ? 0.5 : sy + 0.37;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SizeProjection(benchmark::State& state) {
  const nxView view = MakeView(kProjectionPerspective, 0.0);
  const std::vector<nxVector>& p = Points();
  const nxVector size(0.5, 0.5, 0.5);
  nxVector viewSize, screenSize;
  size_t i = 0;
  for (auto _ : state) {
    // The same world size is projected at each point, one point per call, so only the position
    // varies between iterations.
    view.WSize2SSize(&p[i], &size, &viewSize, &screenSize, 1);
    benchmark::DoNotOptimize(screenSize);
    i = (i + 1) % p.size();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// DenseRange includes both ends, so this runs modes 0, 1, 2 and 3. RunBatches casts the number
// straight to the enum, so the range has to follow the enum's values.
BENCHMARK(BM_ProjectTriangle)->DenseRange(0, 3);
BENCHMARK(BM_ProjectBoxCorners)->DenseRange(0, 3);
BENCHMARK(BM_ProjectStereoTriangle)->Arg(kProjectionSpherical);
BENCHMARK(BM_ViewRay)->DenseRange(0, 3);
BENCHMARK(BM_SizeProjection);
