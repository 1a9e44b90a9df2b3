// Micro-benchmarks of the image lookups the map shaders call per sample, and of the dithered
// float-to-byte conversion of a whole frame.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"

namespace {

constexpr int kSize = 512;
// The benchmarks step through the positions with a modulo by this count, so it must match the size
// of the vector that MakePositions returns.
constexpr size_t kPositions = 4096;

nxFImage MakeTexture() {
  nxFImage image;
  image.Init(0, 0, kSize, kSize);
  // A fixed seed gives the same texture on each call, so the two lookup benchmarks read identical
  // pixels.
  std::mt19937 gen(4357);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  for (int j = 0; j < kSize; ++j)
    for (int i = 0; i < kSize; ++i) image.Pixel(i, j) = nxFCol(uniform(gen), uniform(gen), 0.5f);
  return image;
}

// Positions spread over the image and a little beyond, so edges and wrapping are exercised.
std::vector<std::pair<float, float>> MakePositions() {
  std::mt19937 gen(17);
  // The range runs from -8 to 520, so about 3% of the values on each axis, and about 6% of the
  // positions, fall outside the 512-pixel image.
  std::uniform_real_distribution<float> uniform(-8.0f, kSize + 8.0f);
  std::vector<std::pair<float, float>> positions(kPositions);
  for (auto& p : positions) p = {uniform(gen), uniform(gen)};
  return positions;
}

void BM_FColInterpolateBilinear(benchmark::State& state) {
  const nxFImage image = MakeTexture();
  const auto positions = MakePositions();
  // Argument 0 measures lookups without wrapping, 1 with wrapping on both axes.
  const bool wrap = state.range(0) != 0;
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = positions[i];
    // Without DoNotOptimize the unused result would let the compiler drop the lookup.
    benchmark::DoNotOptimize(image.FColInterpolateBilinear(p.first, p.second, wrap, wrap));
    i = (i + 1) % kPositions;
  }
}
BENCHMARK(BM_FColInterpolateBilinear)->Arg(0)->Arg(1);

void BM_FColLookupSmooth(benchmark::State& state) {
  const nxFImage image = MakeTexture();
  const auto positions = MakePositions();
  const unsigned char wrap = state.range(0) != 0;
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = positions[i];
    benchmark::DoNotOptimize(image.FColLookupSmooth(p.first, p.second, wrap, wrap));
    i = (i + 1) % kPositions;
  }
}
BENCHMARK(BM_FColLookupSmooth)->Arg(0)->Arg(1);

void BM_SetBytePixelsFromFloatPixels(benchmark::State& state) {
  const nxFImage source = MakeTexture();
  nxBImage bytes;
  bytes.Init(0, 0, kSize, kSize);
  const nxGammaCorrectionFColFilter_sRGB srgb(2.2);
  // Argument 0 passes no filter and so gives the baseline for the cost of the sRGB one. The object
  // is const, so the conversion must not write through this pointer.
  nxFColFilter* filter =
      state.range(0) ? const_cast<nxGammaCorrectionFColFilter_sRGB*>(&srgb) : nullptr;
  long seed = 1;
  for (auto _ : state) {
    // Each frame gets a new seed, so no two iterations repeat the same call.
    bytes.SetBytePixelsFromFloatPixels(source, filter, seed++);
    benchmark::DoNotOptimize(bytes.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_SetBytePixelsFromFloatPixels)->Arg(0)->Arg(1);

}  // namespace
