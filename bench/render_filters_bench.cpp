// Speed of the pixel filter kernel builder and the post filters (bloom with starburst, HDR).
#include <benchmark/benchmark.h>

#include <memory>

#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/render/pixel_filter_kernel.h"
#include "nxlib/render/render_post_filter.h"

namespace {

// A dim image with a grid of bright spots, the kind of frame glare is made for.
std::unique_ptr<nxFImage> Frame(int w, int h) {
  auto image = std::make_unique<nxFImage>();
  image->Init(0, 0, w, h);
  image->Fill(nxFCol(0.05f, 0.06f, 0.08f));
  // Spots fall at 8, 40, 72 and so on in both directions, so a 128 x 96 frame has 4 x 3 = 12 of
  // them and their number grows with the area.
  for (int y = 8; y < h; y += 32)
    for (int x = 8; x < w; x += 32) image->Pixel(x, y) = nxFCol(40.0f, 30.0f, 20.0f);
  return image;
}

void BM_PixelFilterKernel(benchmark::State& state) {
  const int aa = static_cast<int>(state.range(0));
  const int shape = static_cast<int>(state.range(1));
  nxFilterKernel kernel;
  for (auto _ : state) {
    // The width and height are odd, 17 at AA 4 and 33 at AA 8, which gives the kernel a centre
    // sample. The same kernel object is filled again on each pass.
    nxBuildPixelFilterKernel(kernel, 4 * aa + 1, 4 * aa + 1, aa, aa, shape, true);
    benchmark::DoNotOptimize(kernel.weights.get());
  }
}
BENCHMARK(BM_PixelFilterKernel)
    ->Args({4, kNxPixelFilterMitchellNetravali})
    ->Args({8, kNxPixelFilterCatmullRom});

void BM_PostImageFilterBloomStarburst(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = w * 3 / 4;
  auto image = Frame(w, h);
  // The list is given a bare pointer, so the image has to outlive it; declared first, it is
  // destroyed last.
  nxFImageList list(image.get(), 1.0, true, false);
  nxRenderPostImageFilter filter;
  filter.width = w;
  filter.height = h;
  filter.bloomAmount = 2.0f;
  filter.starburstAmount = 10.0f;
  filter.starburstSoftness = 0.5f;
  for (auto _ : state) {
    filter.Render(list, 4);
    benchmark::DoNotOptimize(image->Pixels());
  }
  // Counted in pixels, so the rates of the two sizes can be compared although the larger frame has
  // four times as many.
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_PostImageFilterBloomStarburst)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_PostHdrFilter(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = w * 3 / 4;
  auto image = Frame(w, h);
  // Copied from the source so that it has the right size before the filter writes to it. Being a
  // separate image, it leaves the source as it was, and each pass starts from the same input.
  nxFImage out(*image);
  nxRenderPostHdrFilter hdr;
  hdr.SuggestNumThreads(4);
  hdr.SetSourceImage(*image);
  hdr.destination = &out;
  for (auto _ : state) {
    hdr.Render(0, 0, w, h);
    benchmark::DoNotOptimize(out.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_PostHdrFilter)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
