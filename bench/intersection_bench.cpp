// Micro-benchmarks of the ray-box and ray-triangle tests every traced ray goes through, and of
// the walk of render-time subdivided triangles.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/intersection.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/raytrace/tri_split_node.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene.h"

namespace {

// Rays across the unit cube along x with random ends; the spread of their y and z steers how
// many pass through [0, 1]^3 and the triangle inside it.
std::vector<nxRay> MakeRays(double spread, size_t count) {
  std::mt19937 gen(4357);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const auto rng = [&] { return uniform(gen); };
  std::vector<nxRay> rays;
  rays.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const nxVector start(-2 + rng(), 0.5 + spread * (rng() - 0.5), 0.5 + spread * (rng() - 0.5));
    const nxVector end(3 + rng(), 0.5 + spread * (rng() - 0.5), 0.5 + spread * (rng() - 0.5));
    rays.emplace_back(start, end, i);
  }
  return rays;
}

constexpr size_t kRays = 4096;
const nxBoundingBox kBox({0, 0, 0}, {1, 1, 1});
const nxVector kTri[3] = {{0.5, -0.5, -0.5}, {0.5, 1.5, -0.5}, {0.5, 0.5, 1.5}};

void BM_BoundingBoxIntersectRay(benchmark::State& state) {
  const std::vector<nxRay> rays = MakeRays(state.range(0) / 10.0, kRays);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    double t0 = 0, t1 = 0;
    hits += kBox.IntersectRay(rays[i], &t0, &t1);
    benchmark::DoNotOptimize(t0);
    i = (i + 1) % kRays;
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / state.iterations();
}
// Spread 1 hits almost always, 6 mostly misses.
BENCHMARK(BM_BoundingBoxIntersectRay)->Arg(10)->Arg(60);

void BM_IntersectRayTri(benchmark::State& state) {
  const std::vector<nxRay> rays = MakeRays(state.range(0) / 10.0, kRays);
  size_t i = 0, hits = 0;
  nxIntersection hit;
  for (auto _ : state) {
    hits += nxIntersectRayTri(rays[i], kTri, hit);
    benchmark::DoNotOptimize(hit);
    i = (i + 1) % kRays;
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_IntersectRayTri)->Arg(10)->Arg(60);

void BM_RaySet(benchmark::State& state) {
  nxRay r;
  double z = 1.0;
  for (auto _ : state) {
    r.Set({0, 0, 0}, {0.3, 0.2, z}, 1);
    benchmark::DoNotOptimize(r);
    z += 1e-9;
  }
}
BENCHMARK(BM_RaySet);

// A flat quad in z = 0 that a camera at z = -10 sees large, its two triangles refined down to
// pixels by rays fired at it before the clock runs; then the walks of rays that hit it (0),
// leave it upward as light rays do (1) and run along just above it for 1e16 as reflection rays
// may (2).
void BM_SplitNodeWalk(benchmark::State& state) {
  nxScene scene;
  if (!scene.Init()) {
    state.SkipWithError("no scene");
    return;
  }
  const uint32_t first = scene.AddPoint({-2, -2, 0});
  scene.AddPoint({2, -2, 0});
  scene.AddPoint({2, 2, 0});
  scene.AddPoint({-2, 2, 0});
  nxTri a = {}, b = {};
  a.points[0] = first, a.points[1] = first + 1, a.points[2] = first + 2;
  b.points[0] = first, b.points[1] = first + 2, b.points[2] = first + 3;
  a.lastRayStamp = b.lastRayStamp = -1;
  scene.AddTri(a);
  scene.AddTri(b);
  nxView view;
  view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false, kProjectionPerspective);
  nxRenderStateSetup setup;
  setup.scene = &scene;
  setup.view = &view;
  setup.subdivCacheMiB = 64;
  nxRenderState render(nullptr, nullptr, &setup);
  render.context->CreateSubdivCache(nullptr, render);
  if (!render.context->edgeVertexCache) render.context->CreateEdgeVertexCache();
  nxSubdivCache& cache = *render.context->subdivCache;
  nxTriSplitNode* roots[2] = {
      nxCreateRootSplitNode(cache, scene, scene.GetPTri(1), nullptr, render),
      nxCreateRootSplitNode(cache, scene, scene.GetPTri(2), nullptr, render)};
  if (!roots[0] || !roots[1]) {
    state.SkipWithError("no roots");
    return;
  }
  std::mt19937 gen(4357);
  std::uniform_real_distribution<double> uniform(-1.9, 1.9);
  struct Ends {
    nxVector from, to;
  };
  std::vector<Ends> rays;
  for (int i = 0; i < 4096; ++i) {
    const nxVector at(uniform(gen), uniform(gen), 0.0);
    const nxVector off(0.3 * uniform(gen), 0.3 * uniform(gen), 0.0);
    if (state.range(0) == 0)
      rays.push_back({{at.x, at.y, -5.0}, at + nxVector(0, 0, 5.0)});
    else if (state.range(0) == 1)
      rays.push_back({at + nxVector(0, 0, 1e-6), at + off + nxVector(0, 0, 1.0)});
    else
      rays.push_back({at + nxVector(0, 0, 1e-3), at + off * 1e16 + nxVector(0, 0, 2e12)});
  }
  uint64_t id = 1;
  const auto walk = [&](const Ends& e) {
    nxRay ray(e.from, e.to, id++);
    nxIntersection hit;
    return nxIntersectTriSplitNodes(roots, 2, ray, 2, hit, render, &view, setup, false, false);
  };
  // Refined as far as the rays need before the clock runs.
  for (int pass = 0; pass < 2; ++pass)
    for (const Ends& e : rays) walk(e);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += walk(rays[i]);
    i = (i + 1) % rays.size();
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_SplitNodeWalk)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
