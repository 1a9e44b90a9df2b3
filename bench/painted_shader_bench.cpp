// Speed of the painted shader's paint query on a tree of many strokes, on one thread and on
// several at once (each on its own thread slot, as render threads call it).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "lvlib/preview/painted_shader.h"

namespace {

// 400 strokes of 100 overlapping blobs, winding over a 1000 m square seen from above.
PaintedShader& Painted() {
  static PaintedShader* shader = [] {
    auto* s = new PaintedShader();
    s->flow = 0.5;
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<double>(seed >> 8) / 16777216.0;
    };
    for (int stroke = 0; stroke < 400; ++stroke) {
      double x = next() * 1000.0, z = next() * 1000.0;
      s->colour = nxManRgb(static_cast<float>(next()), 0.5f, 0.25f, 100);
      s->BeginStroke();
      for (int k = 0; k < 100; ++k) {
        x += (next() - 0.5) * 8.0;
        z += (next() - 0.5) * 8.0;
        s->AddBlob(nxVector(x, next() * 50.0, z), 6.0);
      }
      s->EndStroke();
    }
    return s;
  }();
  return *shader;
}

void BM_PaintedShaderGetPaintAt(benchmark::State& state) {
  PaintedShader& shader = Painted();
  const auto slot = static_cast<uint32_t>(state.thread_index());
  uint32_t i = static_cast<uint32_t>(state.thread_index()) * 7919u;
  float sum = 0.0f;
  for (auto _ : state) {
    i = i * 1103515245u + 12345u;
    const nxVector p((i >> 8) % 1000, 0.0, (i >> 18) % 1000);
    sum += shader.GetPaintAt(p, slot).a;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_PaintedShaderGetPaintAt)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
