// Embree scene benchmarks: building a 1M-triangle mesh, primary rays through nxEmbreeIntersect
// beside embree's query alone over the same scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "nxlib/accel/embree_scene.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/scene/scene.h"

namespace {

// Times two things on the same waved grid: building embree's scene from it, and tracing rays at
// it. The build benchmark makes its own scene, while both ray benchmarks borrow one Fixture made
// on first use, so they see identical triangles and rays, and the gap between their times is what
// nxEmbreeIntersect adds to the bare query.
constexpr int kQuads = 708;  // 708 x 708 quads: 1,002,528 triangles

// A gently waved grid over [0, 1]^2 of opaque triangles.
std::shared_ptr<nxScene> Grid() {
  auto s = std::make_shared<nxScene>();
  s->Init();
  s->SetAllowsTriSubdivision(false);
  s->SetAllowsOpacityShaders(false);
  const int n = kQuads + 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(i) / kQuads, y = static_cast<float>(j) / kQuads;
      s->AddPoint({x, y, 0.01f * static_cast<float>((i * 7 + j * 13) % 5)});
    }
  }
  // Point numbers start at 1 and follow the order of the AddPoint calls, row by row: with n = 709,
  // point (0, 1) is number 710.
  auto index = [n](int i, int j) { return static_cast<uint32_t>(j * n + i + 1); };
  for (int j = 0; j < kQuads; ++j) {
    for (int i = 0; i < kQuads; ++i) {
      nxTri a = {}, b = {};
      // Both halves share the diagonal from (i, j) to (i + 1, j + 1) and wind the same way.
      a.points[0] = index(i, j), a.points[1] = index(i + 1, j), a.points[2] = index(i + 1, j + 1);
      b.points[0] = index(i, j), b.points[1] = index(i + 1, j + 1), b.points[2] = index(i, j + 1);
      a.lastRayStamp = b.lastRayStamp = -1;
      s->AddTri(a);
      s->AddTri(b);
    }
  }
  return s;
}

struct Fixture {
  Fixture() : state(nullptr, nullptr) {
    top.Init();
    top.AddScene(Grid());
    data.Rebuild(top);
    nxMersenneTwister rand;
    rand.sgenrand(7);
    for (int i = 0; i < 4096; ++i) {
      const double x = static_cast<double>(rand.genrand()) / 4294967296.0;
      const double y = static_cast<double>(rand.genrand()) / 4294967296.0;
      // Each ray runs from z = 2 down to z = -1 and meets the grid about two thirds of the way, at
      // x and y between about 0.17 and 0.83, so none passes outside the edges.
      rays.emplace_back(nxVector(0.5, 0.5, 2.0), nxVector(x, y, -1.0), i + 1);
    }
  }
  nxRenderState state;
  nxScene top;
  nxEmbreeRenderData data;
  std::vector<nxRay> rays;
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture;  // kept to the end of the run
  return *fixture;
}

void BM_EmbreeBuildMillionTriangles(benchmark::State& st) {
  nxScene top;
  top.Init();
  top.AddScene(Grid());
  nxEmbreeUsers token;
  for (auto _ : st) {
    std::vector<nxEmbreeInstanceRange> ranges;
    nxEmbreeSceneHandle scene = nxEmbreeBuildScene(top, ranges, 0xFFFFFFFFu);
    benchmark::DoNotOptimize(scene);
    // Released inside the loop so that scenes do not pile up, which makes the release part of the
    // measured time.
    nxEmbreeReleaseScene(scene);
  }
}
BENCHMARK(BM_EmbreeBuildMillionTriangles)->Unit(benchmark::kMillisecond);

void BM_EmbreeIntersectPrimaryRays(benchmark::State& st) {
  Fixture& f = Shared();
  size_t i = 0;
  nxEmbreeTerminatorFix fix;
  for (auto _ : st) {
    // A new ray each time, since embree writes the hit distance back into the ray it traces. The
    // mask 4095 must match the Fixture's 4096 rays.
    nxEmbreeRay ray;
    ray.Set(f.rays[i++ & 4095], 0x80000, 0.5f, &f.state, &f.data, fix);
    nxIntersection hit;
    benchmark::DoNotOptimize(nxEmbreeIntersect(ray, hit, f.state, f.data.Scene()));
    benchmark::DoNotOptimize(hit);
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_EmbreeIntersectPrimaryRays);

// embree's own query on the same rays and scene, without filling the hit record.
void BM_EmbreeBareQueryPrimaryRays(benchmark::State& st) {
  Fixture& f = Shared();
  size_t i = 0;
  nxEmbreeTerminatorFix fix;
  for (auto _ : st) {
    nxEmbreeRay ray;
    ray.Set(f.rays[i++ & 4095], 0x80000, 0.5f, &f.state, &f.data, fix);
    benchmark::DoNotOptimize(nxEmbreeIntersectRay(ray, f.data.Scene()));
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_EmbreeBareQueryPrimaryRays);

}  // namespace
