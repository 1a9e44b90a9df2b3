// Benchmarks of nxString: inline names against heap texts, assignment reuse and replacement.
#include <benchmark/benchmark.h>

#include <string>

#include "nxlib/foundation/string.h"

namespace {

void BM_StringCopyInlineName(benchmark::State& state) {
  const nxString name("power_fractal_shader");
  for (auto _ : state) {
    // The copy is made and destroyed inside the loop, so an iteration pays for both.
    nxString copy(name);
    benchmark::DoNotOptimize(copy.Str());
  }
}
BENCHMARK(BM_StringCopyInlineName);

void BM_StringCopyHeapText(benchmark::State& state) {
  const nxString text(std::string(static_cast<size_t>(state.range(0)), 'x'));
  for (auto _ : state) {
    nxString copy(text);
    benchmark::DoNotOptimize(copy.Str());
  }
}
BENCHMARK(BM_StringCopyHeapText)->Arg(64)->Arg(4096);

// Similar lengths reuse the heap buffer instead of allocating.
void BM_StringAssignSimilarLengths(benchmark::State& state) {
  const nxString a(std::string(60, 'a'));
  const nxString b(std::string(45, 'b'));
  // The target starts with the longer text, so its first allocation already fits both lengths. One
  // iteration is two assignments, down to 45 characters and back up to 60.
  nxString target(a);
  for (auto _ : state) {
    target = b;
    target = a;
    benchmark::DoNotOptimize(target.Str());
  }
}
BENCHMARK(BM_StringAssignSimilarLengths);

void BM_StringAppendBytes(benchmark::State& state) {
  for (auto _ : state) {
    nxString s;
    // The string starts empty in every iteration, so the time covers all growth up to the final
    // length, not the cost of a single append.
    for (int i = 0; i < state.range(0); ++i) s.Append('a');
    benchmark::DoNotOptimize(s.Str());
  }
}
BENCHMARK(BM_StringAppendBytes)->Arg(30)->Arg(256);

void BM_StringMakeXmlLegal(benchmark::State& state) {
  const nxString text("a path/with <some> \"quoted\" & escaped\ttext\r\n to write");
  for (auto _ : state) {
    // A new copy gives each call the same unescaped text, whatever the call does to its string.
    // The time includes that copy.
    nxString s(text);
    benchmark::DoNotOptimize(s.MakeXMLLegal().Str());
  }
}
BENCHMARK(BM_StringMakeXmlLegal);

}  // namespace
