// Render-triangle segment test beside the flat scene-triangle kernel, on the same triangles and
// segments.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "nxlib/foundation/intersection.h"
#include "nxlib/scene/render_tri.h"

namespace {

constexpr int kTris = 1024;
constexpr int kRays = 1024;

struct Data {
  std::vector<nxRenderTri> tris;
  std::vector<nxRay> rays;
};

// Unit triangles in a cube of edge 4 and segments across it, about a third of them hitting.
const Data& TheData() {
  static const Data data = [] {
    Data d;
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    d.tris.resize(kTris);
    for (nxRenderTri& t : d.tris) {
      const nxVector c(unit(gen) * 4, unit(gen) * 4, unit(gen) * 4);
      for (nxVector& p : t.positions) p = c + nxVector(unit(gen), unit(gen), unit(gen));
    }
    for (int i = 0; i < kRays; ++i) {
      const nxVector a(unit(gen) * 4, unit(gen) * 4, -1.0);
      d.rays.emplace_back(a, a + nxVector(unit(gen) - 0.5, unit(gen) - 0.5, 6.0), i + 1);
    }
    return d;
  }();
  return data;
}

void BM_RenderTriSegment(benchmark::State& state) {
  const Data& d = TheData();
  size_t k = 0;
  for (auto _ : state) {
    nxIntersection hit;
    const nxRay& ray = d.rays[k % kRays];
    benchmark::DoNotOptimize(d.tris[(k * 7) % kTris].IntersectRaySegment(ray, hit));
    ++k;
  }
}
BENCHMARK(BM_RenderTriSegment);

void BM_SceneTriSegment(benchmark::State& state) {
  const Data& d = TheData();
  size_t k = 0;
  for (auto _ : state) {
    nxIntersection hit;
    const nxRay& ray = d.rays[k % kRays];
    benchmark::DoNotOptimize(nxIntersectRayTri(ray, d.tris[(k * 7) % kTris].positions, hit));
    ++k;
  }
}
BENCHMARK(BM_SceneTriSegment);

}  // namespace
