// Scene preparation: bounds, clients and totals of a grouped mesh, element sorting, the legacy
// hierarchy build, and filing triangles into the triangle octree.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "nxlib/accel/tri_octree.h"
#include "nxlib/scene/scene.h"

namespace {

// A grid mesh of 2 * n * n triangles in one group of a fresh top scene.
std::unique_ptr<nxScene> MakeScene(int n) {
  auto scene = std::make_unique<nxScene>();
  scene->Init();
  // The guard refers to the scene object itself, not to the unique_ptr, so it can still close the
  // group after the return has handed ownership to the caller. Points and triangles added while it
  // is open land in the group's own scene.
  nxScopedSceneGroup group(*scene, "grid");
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> height(0.0f, 1.0f);
  // Both loops include n, since n cells need n + 1 points a side: n = 100 gives 101 * 101 = 10201
  // points for 20000 triangles.
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x)
      scene->AddPoint({static_cast<float>(x), static_cast<float>(y), height(gen)});
  // Point numbers start at 1 and run along x first, with n + 1 points to a row. For n = 100, at(0,
  // 0) is 1, at(0, 1) is 102 and the last, at(100, 100), is 10201. The points must therefore be
  // added in this same row order.
  auto at = [n](int x, int y) { return static_cast<uint32_t>(y * (n + 1) + x + 1); };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      nxTri t = {};
      t.lastRayStamp = -1;
      t.points[0] = at(x, y), t.points[1] = at(x + 1, y), t.points[2] = at(x + 1, y + 1);
      scene->AddTri(t);
      // points[0] is kept from the first triangle, so both share the diagonal from (x, y) to (x +
      // 1, y + 1). With n = 100 the first cell gives 1, 2, 103 and then 1, 103, 102.
      t.points[1] = at(x + 1, y + 1), t.points[2] = at(x, y + 1);
      scene->AddTri(t);
    }
  }
  return scene;
}

void BM_PrepForRender(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration prepares a newly built scene, so no pass finds work already done by the one
    // before. The fixed seed makes these scenes identical.
    std::unique_ptr<nxScene> scene = MakeScene(n);
    state.ResumeTiming();
    scene->PrepForRender();
    benchmark::DoNotOptimize(scene->BoundingBoxR());
  }
  state.SetItemsProcessed(state.iterations() * 2 * n * n);
}
BENCHMARK(BM_PrepForRender)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_SortElements(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<nxScene> scene = MakeScene(n);
  scene->PrepForRender();
  for (auto _ : state) {
    scene->SortElements({0.3, 0.5, 0.8}, false);
    benchmark::DoNotOptimize(scene->GetSortedElementInfo(1));
  }
  state.SetItemsProcessed(state.iterations() * 2 * n * n);
}
BENCHMARK(BM_SortElements)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_BuildLegacyTriAccelerator(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<nxScene> scene = MakeScene(n);
    // The preparation runs while the clock is stopped, which leaves the hierarchy build as the
    // measured call.
    scene->PrepForRender();
    state.ResumeTiming();
    scene->BuildLegacyTriAccelerator();
  }
  state.SetItemsProcessed(state.iterations() * 2 * n * n);
}
BENCHMARK(BM_BuildLegacyTriAccelerator)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// Filing every triangle of the grid into an octree of the grid's box down to depth 5.
void BM_TriOctreeInsert(benchmark::State& state) {
  // The grid size is fixed because the benchmark argument is the last argument of the insertion
  // here, not n as in the other benchmarks.
  const int n = 100;
  std::unique_ptr<nxScene> scene = MakeScene(n);
  // The triangles belong to the scene of group 1, not to the top scene, and the reference is good
  // only while the top scene lives.
  nxScene& grid = *scene->GetPGroup(1)->scene;
  for (auto _ : state) {
    nxTriOctree octree(&grid);
    // Points span 0 to n in x and y and heights stay within 0 to 1, so this box holds every
    // vertex.
    octree.SetBounds({{0, 0, 0}, {static_cast<double>(n), static_cast<double>(n), 1.0}});
    for (uint32_t i = 1; i <= grid.NumTris(); ++i) {
      nxVector p[3];
      grid.GetPointVecs(grid.GetPTri(i)->points, p, 3, false);
      octree.InsertItemIntoOctree(nullptr, i, p, 0, static_cast<int>(state.range(0)));
    }
    benchmark::DoNotOptimize(octree.Root());
  }
  state.SetItemsProcessed(state.iterations() * 2 * n * n);
}
BENCHMARK(BM_TriOctreeInsert)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
