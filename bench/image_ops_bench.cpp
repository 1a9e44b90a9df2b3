// Benchmarks of the image operators: the three Gaussian paths, threaded or not, the vector blur
// and screen-space occlusion over a frame-sized image, and volume lookups.
#include <benchmark/benchmark.h>

#include <random>

#include "nxlib/image/image.h"
#include "nxlib/image/image3.h"
#include "nxlib/image/image_blur.h"
#include "nxlib/image/image_screen_space.h"
#include "nxlib/image/image_vector_blur.h"
#include "nxlib/render/view.h"

namespace {

nxFImage Noise(int w, int h, unsigned seed) {
  nxFImage image;
  image.Init(0, 0, w, h);
  // The caller's seed fixes the noise, so repeated runs process the same pixels.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.Pixel(x, y) = nxFCol(u(gen), u(gen), u(gen));
  return image;
}

// Radius and fifth value choose the path: (1, 0) separable accurate, (1, 1) accurate,
// (8, 0) separable fast, (8, 1) fast; the third argument is the thread count.
void BM_GaussianBlur(benchmark::State& state) {
  const float radius = static_cast<float>(state.range(0));
  const float fifth = static_cast<float>(state.range(1));
  const nxFImage source = Noise(512, 512, 3);
  // Starting as a copy of the source gives the destination the same 512 x 512 extent without an
  // Init of its own.
  nxFImage out = source;
  nxImageGaussianBlur blur;
  // The same radius goes in twice, so argument 8 blurs with 8 and 8.
  blur.SetBlurParams(radius, radius, 1.0f, 0.0f, fifth, false);
  blur.SuggestNumThreads(static_cast<int>(state.range(2)));
  blur.SetBlurSource(source);
  blur.SetBlurDestination(out);
  for (auto _ : state) {
    blur.Render(0, 0, 512, 512);
    // Makes the compiler treat the pixels written by Render as observed, since nothing here reads
    // them.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
// Rows that differ only in the last argument, such as {8, 0, 1} and {8, 0, 4}, show the gain from
// threads; the rows with a fifth value of 1 run on one thread only.
BENCHMARK(BM_GaussianBlur)
    ->Args({1, 0, 1})
    ->Args({1, 0, 4})
    ->Args({1, 1, 1})
    ->Args({8, 0, 1})
    ->Args({8, 0, 4})
    ->Args({8, 1, 1})
    ->Unit(benchmark::kMillisecond);

// The scatter grows with the motion length.
void BM_VectorBlur(benchmark::State& state) {
  const float length = static_cast<float>(state.range(0));
  const nxFImage source = Noise(512, 256, 5);
  nxFImage vectors;
  vectors.Init(0, 0, 512, 256);
  // Every pixel gets the same motion: argument 8 gives (8, 4), a length of about 8.9. Argument 0
  // gives the cost with no motion at all.
  vectors.Fill(nxFCol(length, length * 0.5f, 0.0f));
  nxFImage out;
  out.Init(0, 0, 512, 256);
  nxImageVectorBlur blur;
  blur.SetBlurSource(source);
  blur.SetBlurVectors(vectors);
  blur.SetBlurDestination(out);
  for (auto _ : state) {
    blur.Render(0, 0, 512, 256);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 512 * 256);
}
BENCHMARK(BM_VectorBlur)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// About pi x radius^2 samples per pixel, spread over the threads by scanlines.
void BM_AmbientOcclusion(benchmark::State& state) {
  const int radius = static_cast<int>(state.range(0));
  nxView view;
  view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 256, 256, 1.0, 1.0, false,
            kProjectionPerspective);
  nxFImage pos, normal, out;
  pos.Init(0, 0, 256, 256);
  normal.Init(0, 0, 256, 256);
  out.Init(0, 0, 256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // The depth cycles through five steps from 10.0 to 10.8, so direct neighbours always differ:
      // x = 0, 1, 2 in row 0 give 10.0, 10.4 and 10.8. A flat plane would have no such relief.
      pos.Pixel(x, y) = nxFCol(x * 0.01f, y * 0.01f, 10.0f + 0.2f * ((x * 7 + y * 3) % 5));
      // The normals point down z, back towards the view at the origin.
      normal.Pixel(x, y) = nxFCol(0, 0, -1);
    }
  nxImageGenerateAO op;
  op.SetSourcePos(pos);
  op.SetSourceNormal(normal);
  op.SetView(view, 1.0f);
  op.SetAOParams(1.0f, 2.0f, static_cast<float>(radius), false, 1);
  // The operator holds a plain pointer, so the image must stay alive while it runs.
  op.destination = &out;
  const int threads = static_cast<int>(state.range(1));
  for (auto _ : state) {
    op.OperateThreaded(threads, false, true, true, 0, 0, 256, 256);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
// Going from radius 4 to 8 raises the samples per pixel from about 50 to about 201, so roughly
// four times the time is expected on one thread.
BENCHMARK(BM_AmbientOcclusion)
    ->Args({4, 1})
    ->Args({8, 1})
    ->Args({8, 4})
    ->Unit(benchmark::kMillisecond);

void BM_Image3Lookup(benchmark::State& state) {
  nxImage3 volume(4, 4);
  volume.Init(0, 0, 0, 64, 64, 64);
  std::mt19937 gen(9);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  // Fills the voxels as one flat run of 64 x 64 x 64 x 4 = 1,048,576 floats. The volume must
  // therefore keep four floats per voxel without gaps, and a change to its size or channels must
  // be made here too.
  for (int i = 0; i < 64 * 64 * 64 * 4; ++i) reinterpret_cast<float*>(volume.Voxels())[i] = u(gen);
  // With 4 units of margin at each end, about 30% of the points lie outside the volume on at least
  // one axis.
  std::uniform_real_distribution<double> at(-4.0, 68.0);
  double coords[3 * 1024];
  for (double& c : coords) c = at(gen);
  const bool smooth = state.range(0) != 0;
  size_t i = 0;
  for (auto _ : state) {
    // The mask works as a modulo because 1024 is a power of two: i = 5 reads from coords[15], and
    // i = 1024 starts again at coords[0].
    const double* c = coords + 3 * (i++ & 1023);
    const nxF4Col v = smooth ? volume.F4ColLookupSmooth(c[0], c[1], c[2], 1, 0, 1)
                             : volume.F4ColLookupLinear(c[0], c[1], c[2], 1, 0, 1);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_Image3Lookup)->Arg(0)->Arg(1);

}  // namespace
