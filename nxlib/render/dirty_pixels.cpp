// Dirty-pixel collection and the dithered conversion of processed images.
#include "nxlib/render/dirty_pixels.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/row_runs.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/render_tasks.h"

namespace {

void Report(int* x0, int* y0, int* x1, int* y1, int a, int b, int c, int d) {
  if (x0) *x0 = a;
  if (y0) *y0 = b;
  if (x1) *x1 = c;
  if (y1) *y1 = d;
}

unsigned char Dithered(float c, uint64_t u) {
  const double v = static_cast<double>(u) * (1.0 / 4294967296.0) + static_cast<double>(c) * 255.0;
  // Clamped before the integer part is taken: a value beyond int's range (a bright highlight,
  // an infinity) is white, not whatever the conversion makes of it; NaN is black.
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<unsigned char>(static_cast<int>(v));
}

// Dither draws taken ahead at most (8 MB).
constexpr size_t kBandDraws = size_t{1} << 20;

}  // namespace

bool nxGetDirtyPixelsInBuckets(nxRenderTaskQueue& queue, nxRenderTarget& target, int* x0, int* y0,
                               int* x1, int* y1) {
  std::lock_guard<std::recursive_mutex> guard(queue.Lock());
  bool any = false;
  int ux0 = 0, uy0 = 0, ux1 = -1, uy1 = -1;
  for (nxRenderTaskTaker* br : queue.Takers()) {
    if (br->CurrentTarget() != &target) continue;
    int a = 0, b = 0, c = -1, d = -1;
    if (!br->GetDirtyPixels(&a, &b, &c, &d)) continue;
    if (!any) {
      ux0 = a, uy0 = b, ux1 = c, uy1 = d;
    } else {
      ux0 = std::min(ux0, a);
      uy0 = std::min(uy0, b);
      ux1 = std::max(ux1, c);
      uy1 = std::max(uy1, d);
    }
    any = true;
  }
  Report(x0, y0, x1, y1, ux0, uy0, ux1, uy1);
  return any;
}

bool nxGetDirtyProcessedPixels(nxRenderTaskQueue& queue, nxRenderTarget& target,
                               nxMersenneTwister& rand, int* x0, int* y0, int* x1, int* y1) {
  if (!target.images || !target.byteImages || target.images->NumImages() == 0 ||
      !target.images->Image(0)) {
    Report(x0, y0, x1, y1, 0, 0, -1, -1);
    nxResetDirtyPixels(queue, target);
    return false;
  }
  const nxFImage& first = *target.images->Image(0);
  const int ax = first.OriginX(), ay = first.OriginY();
  const int bx = ax + first.Width() - 1, by = ay + first.Height() - 1;
  const nxFColFilter identity;
  const unsigned long count = std::min(target.images->NumImages(), target.byteImages->NumImages());
  for (unsigned long i = 0; i < count; ++i) {
    const nxFImage* f = target.images->Image(i);
    nxBImage* b = target.byteImages->Image(i);
    if (!f || !b || !f->HasPixels() || !b->HasPixels()) continue;
    const nxFColFilter* filter = target.byteImages->Filter(i);
    if (!filter) filter = &identity;
    // Only where both images have pixels.
    const int cx0 = std::max({ax, f->OriginX(), b->OriginX()});
    const int cy0 = std::max({ay, f->OriginY(), b->OriginY()});
    const int cx1 = std::min({bx, f->OriginX() + f->Width() - 1, b->OriginX() + b->Width() - 1});
    const int cy1 = std::min({by, f->OriginY() + f->Height() - 1, b->OriginY() + b->Height() - 1});
    if (cx1 < cx0 || cy1 < cy0) continue;
    // The dither draws are taken in the order of a row-by-row pass, a band of rows at a time,
    // and the band's rows converted on the render's workers (idle now; the filters serve every
    // thread at once): the same bytes as one pass.
    const size_t width = static_cast<size_t>(cx1 - cx0 + 1);
    const int bandRows = std::max(1, static_cast<int>(kBandDraws / (width * 3)));
    std::vector<uint64_t> draws;
    for (int band = cy0; band <= cy1; band += bandRows) {
      const int last = std::min(cy1, band + bandRows - 1);
      draws.resize(width * static_cast<size_t>(last - band + 1) * 3);
      for (uint64_t& d : draws) d = rand.genrand();
      nxOverRowRuns(band, last, static_cast<int>(queue.Takers().size()), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
          const uint64_t* u = draws.data() + static_cast<size_t>(y - band) * width * 3;
          for (int x = cx0; x <= cx1; ++x, u += 3) {
            nxFCol c = f->Pixel(x - f->OriginX(), y - f->OriginY());
            c = nxFCol(std::max(0.0f, c.r), std::max(0.0f, c.g), std::max(0.0f, c.b));
            c = (*filter)(c);
            nxBCol& out = b->Pixel(x - b->OriginX(), y - b->OriginY());
            out.r = Dithered(c.r, u[0]);
            out.g = Dithered(c.g, u[1]);
            out.b = Dithered(c.b, u[2]);
          }
        }
      });
    }
  }
  Report(x0, y0, x1, y1, ax, ay, bx, by);
  nxResetDirtyPixels(queue, target);
  return true;
}

bool nxGetDirtyPixels(nxRenderTaskQueue& queue, nxRenderTarget& target, nxMersenneTwister& rand,
                      int* x0, int* y0, int* x1, int* y1) {
  if (target.processedPixelsDirty)
    return nxGetDirtyProcessedPixels(queue, target, rand, x0, y0, x1, y1);
  // One hold of the lock: a worker woken by the fetch may finish its next bucket and ask for an
  // update before this one is cleared, and that request must not be lost.
  std::lock_guard<std::recursive_mutex> guard(queue.Lock());
  const bool dirty = nxGetDirtyPixelsInBuckets(queue, target, x0, y0, x1, y1);
  target.updateNeeded = 0;
  return dirty;
}

void nxResetDirtyPixels(nxRenderTaskQueue& queue, nxRenderTarget& target) {
  std::lock_guard<std::recursive_mutex> guard(queue.Lock());
  for (nxRenderTaskTaker* br : queue.Takers())
    if (br->CurrentTarget() == &target) br->ResetDirtyPixels();
  target.processedPixelsDirty = false;
  target.updateNeeded = 0;
}

bool nxIsUpdateNeeded(nxRenderTaskQueue& queue, const nxRenderTarget& target) {
  std::lock_guard<std::recursive_mutex> guard(queue.Lock());
  return target.updateNeeded != 0;
}
