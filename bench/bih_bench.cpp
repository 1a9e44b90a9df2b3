// Bounding-interval hierarchy: queries of random segments into 100k triangles, and the build.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "nxlib/accel/bih.h"
#include "nxlib/accel/test_tri_client.h"

namespace {

constexpr int kTris = 100000;
constexpr size_t kSegments = 4096;

// Small random triangles filling a cube of edge 100.
std::vector<nxTestTri> MakeTris() {
  std::mt19937 gen(77);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<nxTestTri> tris;
  tris.reserve(kTris);
  for (int i = 0; i < kTris; ++i) {
    const nxVector c(unit(gen) * 100, unit(gen) * 100, unit(gen) * 100);
    nxTestTri t;
    for (nxVector& p : t.p) p = c + nxVector(unit(gen) - 0.5, unit(gen) - 0.5, unit(gen) - 0.5);
    tris.push_back(t);
  }
  return tris;
}

// Segments of the given length from random points inside the cube in random directions.
std::vector<nxRay> MakeSegments(double length) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<nxRay> rays;
  rays.reserve(kSegments);
  for (size_t i = 0; i < kSegments; ++i) {
    const nxVector a(unit(gen) * 100, unit(gen) * 100, unit(gen) * 100);
    const nxVector d =
        nxVector(unit(gen) - 0.5, unit(gen) - 0.5, unit(gen) - 0.5).Normalized() * length;
    rays.emplace_back(a, a + d, i + 1);
  }
  return rays;
}

nxTestTriClient& Client() {
  static nxTestTriClient client(MakeTris());
  return client;
}

nxBIH& BuiltBIH() {
  static nxBIH* bih = [] {
    nxBIH* b = new nxBIH;
    b->Build(Client());
    return b;
  }();
  return *bih;
}

void BM_BIHIntersectSegment(benchmark::State& state) {
  nxBIH& bih = BuiltBIH();
  nxTestTriClient& client = Client();
  const std::vector<nxRay> segments = MakeSegments(static_cast<double>(state.range(0)));
  size_t i = 0, hits = 0;
  const long testsBefore = client.tests;
  for (auto _ : state) {
    nxRay ray = segments[i];
    nxIntersection hit;
    hits += bih.IntersectRay(client, ray, hit, nxTestRenderState());
    benchmark::DoNotOptimize(hit);
    i = (i + 1) % kSegments;
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / state.iterations();
  state.counters["tests_per_query"] =
      static_cast<double>(client.tests - testsBefore) / state.iterations();
}
// Short segments mostly miss; long ones cross the cube and usually hit early.
BENCHMARK(BM_BIHIntersectSegment)->Arg(1)->Arg(10)->Arg(200);

void BM_BIHBuild(benchmark::State& state) {
  nxTestTriClient& client = Client();
  for (auto _ : state) {
    nxBIH bih;
    bih.Build(client);
    benchmark::DoNotOptimize(bih.Root().axis);
  }
}
BENCHMARK(BM_BIHBuild)->Unit(benchmark::kMillisecond);

}  // namespace
