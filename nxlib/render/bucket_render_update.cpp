// The bucket renderer's progressive updates: dirty rows reconstructed into the target's float
// images, and the dirty rectangle fetched into its byte images.
#include <algorithm>
#include <vector>

#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/pixel_reconstruction.h"
#include "nxlib/render/render_setup.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/view.h"

namespace {

// Turns a bucket's sub-pixel samples into display pixels in two stages. Marked rows are first
// reconstructed into the target's float images, by a fast or a full update, and the rectangle they
// touched is added to a pending one. A fetch, which may run on another thread, then converts that
// rectangle into the byte images, clears it and releases a worker waiting for the fetch. The pixel
// mutex guards the pending rectangle and the float pixels that both stages touch.
const nxFilterKernel& UnitKernel() {
  // Built once, on first use, and shared from then on; C++ makes the initialisation of a local
  // static thread-safe. It stands in when the settings carry no filter tables.
  static const nxFilterKernel kernel = [] {
    nxFilterKernel k;
    k.Allocate(1, 1);
    k.At(0, 0) = 1.0f;
    return k;
  }();
  return kernel;
}

}  // namespace

void nxBucketRender::MarkDirty(int x0, int y0, int x1, int y1) {
  if (!bucketView_) return;
  const nxView& bv = *bucketView_;
  // Rows are stored relative to the top of the bucket's window, so before the bucket has a view
  // there is nothing to count from and the mark is dropped.
  dirtyRows_.Mark(x0, y0, x1, y1, bv.windowY0, bv.windowY1 - bv.windowY0, margin_);
}

void nxBucketRender::MarkAllDirty(const nxView* view) {
  if (!view) return;
  dirtyRows_.MarkAll(view->windowX0, view->windowY0, view->windowX1, view->windowY1, margin_);
}

bool nxBucketRender::HasDirtyPixels() const {
  std::lock_guard<std::mutex> guard(pixelMutex_);
  return dirty_;
}

void nxBucketRender::ResetDirtyRect() {
  std::lock_guard<std::mutex> guard(pixelMutex_);
  dirty_ = false;
  dirtyX0_ = dirtyY0_ = 0;
  // Corners are inclusive, so a last column of -1 against a first of 0 means an empty rectangle.
  dirtyX1_ = dirtyY1_ = -1;
}

void nxBucketRender::UpdateTargetImages(bool fast) {
  // A reference, not a copy: the clipped bounds written below go into the stored set, until finish
  // resets it.
  nxBucketDirtyRows::Set& set = fast ? dirtyRows_.Fast() : dirtyRows_.Full();
  const nxBucketRenderSettings& s = *settings_;
  const int64_t now = Now();
  // Every way out runs this, so rows that can't be shown are dropped and don't come back at the
  // next update. A fast update leaves the time of the last full one alone.
  auto finish = [&]() {
    dirtyRows_.Reset(fast);
    dirtyRows_.lastUpdate = now;
    if (!fast) dirtyRows_.lastFullUpdate = now;
  };
  if (set.Empty() || !currentTarget_ || !currentTarget_->images || !currentTarget_->byteImages ||
      !currentTarget_->view || !bucketView_) {
    finish();
    return;
  }
  // The pre-pass reads the plain samples even when blur is switched on.
  const nxImage& source = !s.inPrePass && s.postBlurDof ? postBlurBuffer_ : sampleBuffer_;
  if (!source.HasPixels()) {
    finish();
    return;
  }
  const nxView& tv = *currentTarget_->view;
  const nxView& bv = *bucketView_;
  const int m = margin_;
  // Clips to the target's window widened by the margin, and to the bucket's window. Window ends
  // are exclusive and these bounds inclusive, hence the - 1: a target window of 0 to 8 with margin
  // 2 allows x from -2 to 9.
  const int x0 = std::max({set.x0, tv.windowX0 - m, bv.windowX0});
  const int y0 = std::max({set.y0, tv.windowY0 - m, bv.windowY0});
  const int x1 = std::min({set.x1, tv.windowX1 - 1 + m, bv.windowX1 - 1});
  const int y1 = std::min({set.y1, tv.windowY1 - 1 + m, bv.windowY1 - 1});
  set.x0 = x0, set.y0 = y0, set.x1 = x1, set.y1 = y1;
  if (x1 < x0 || y1 < y0) {
    finish();
    return;
  }
  // The part that may reach the target: no margin, and only pixels this bucket owns. The wider
  // rectangle above is still needed as input for bloom.
  const int X0 = std::max({x0, tv.windowX0, ownX0_});
  const int Y0 = std::max({y0, tv.windowY0, ownY0_});
  const int X1 = std::min({x1, tv.windowX1 - 1, ownX1_ - 1});
  const int Y1 = std::min({y1, tv.windowY1 - 1, ownY1_ - 1});

  const nxRenderFilterTables* tables = s.kernels;
  const bool hasBloom = !fast && tables && tables->bloomTable && pixelBuffer_.HasPixels();
  const nxFilterKernel& kernel =
      tables ? (fast ? tables->tables[0] : tables->tables[1]) : UnitKernel();
  const nxFImageList& list = *currentTarget_->images;
  const int aa = AA();
  const int n = static_cast<int>(list.NumImages());
  // Each image takes three channels of the source, so 12 channels hold images 0 to 3. Images past
  // that have no samples and are skipped.
  const int slots = source.Channels() / 3;
  unsigned long rgbSlot = 0;
  const bool hasRgb = list.FindType(lvRgb, rgbSlot);
  const float rgbExposure = hasRgb ? static_cast<float>(list.Exposure(rgbSlot)) : 1.0f;
  // May be null, in which case fast updates use offset 0 in place of a random one.
  nxMersenneTwister* rand = state_ ? state_->context->rand.get() : nullptr;

  std::vector<int> images;
  if (s.inPrePass) {
    if (hasRgb) images.push_back(static_cast<int>(rgbSlot));
  } else {
    for (int k = 0; k < n; ++k) images.push_back(k);
  }
  auto bloomed = [&](int k) {
    return hasBloom && list.AllowsFilters(static_cast<unsigned long>(k));
  };
  // Copies a reconstructed row span into image k of the target, within the image's block.
  std::vector<nxFCol> row(static_cast<size_t>(std::max(0, x1 - x0 + 1)));
  auto copyRow = [&](int k, int y, int a, int b) {
    nxFImage* image = list.Image(static_cast<unsigned long>(k));
    if (!image || !image->HasPixels()) return;
    const int iy = y - image->OriginY();
    if (iy < 0 || iy >= image->Height()) return;
    // Locked for the copy of one row, not for its reconstruction, so a fetch on another thread is
    // held up only briefly.
    std::lock_guard<std::mutex> guard(pixelMutex_);
    for (int x = a; x <= b; ++x) {
      const int ix = x - image->OriginX();
      if (ix >= 0 && ix < image->Width()) image->Pixel(ix, iy) = row[static_cast<size_t>(x - x0)];
    }
  };

  for (int k : images) {
    if (k >= slots) continue;
    const float e = static_cast<float>(list.Exposure(static_cast<unsigned long>(k)));
    if (bloomed(k)) {
      // First half of bloom: the rows go into the pixel buffer, margin included, and not yet into
      // the image.
      for (int y = y0; y <= y1; ++y) {
        int a = 0, b = 0;
        // The margin shifts the row number: with a window starting at y = 4 and margin 2, y = 2 is
        // row 0.
        if (!set.RowSpan(y + m - bv.windowY0, a, b)) continue;
        a = std::max(a, x0), b = std::min(b, x1);
        for (int x = a; x <= b; ++x) {
          const nxFCol c =
              nxHighlightReconstruct(source, k, hasRgb ? static_cast<int>(rgbSlot) : 0, rgbExposure,
                                     x, y, aa, tables->tables[2], tables->tables[3], e);
          float* t = nxTripleAt(pixelBuffer_, x, y, k);
          t[0] = c.r, t[1] = c.g, t[2] = c.b;
        }
      }
      continue;
    }
    for (int y = Y0; y <= Y1; ++y) {
      int a = 0, b = 0;
      if (!set.RowSpan(y + m - bv.windowY0, a, b)) continue;
      a = std::max(a, X0), b = std::min(b, X1);
      if (a > b) continue;
      // A fast update picks a random offset from 0 to aa - 1, one for each row here and one for
      // each pixel in x below. A full update passes 0 for both.
      const int ry =
          fast && rand ? static_cast<int>(rand->genrand() % static_cast<uint64_t>(aa)) : 0;
      for (int x = a; x <= b; ++x) {
        const int rx =
            fast && rand ? static_cast<int>(rand->genrand() % static_cast<uint64_t>(aa)) : 0;
        row[static_cast<size_t>(x - x0)] =
            nxKernelReconstruct(source, k, x, y, aa, kernel, rx, ry, e);
      }
      copyRow(k, y, a, b);
    }
  }

  set.x0 = X0, set.y0 = Y0, set.x1 = X1, set.y1 = Y1;
  // Reached when only margin pixels were dirty. The pixel buffer has them by now, but the target
  // gains nothing, so no rectangle is reported.
  if (X1 < X0 || Y1 < Y0) {
    finish();
    return;
  }
  // Second half of bloom, in a loop of its own because it reads the pixel buffer, which must first
  // be filled for all the images and rows.
  for (int k : images) {
    if (k >= slots || !bloomed(k)) continue;
    for (int y = Y0; y <= Y1; ++y) {
      int a = 0, b = 0;
      if (!set.RowSpan(y + m - bv.windowY0, a, b)) continue;
      a = std::max(a, X0), b = std::min(b, X1);
      if (a > b) continue;
      for (int x = a; x <= b; ++x)
        row[static_cast<size_t>(x - x0)] =
            nxBloomPixel(pixelBuffer_, k, hasRgb ? static_cast<int>(rgbSlot) : 0, x, y,
                         tables->bloomTable.get());
      copyRow(k, y, a, b);
    }
  }
  {
    // Marked after the pixels are written, so a fetch that sees the flag also finds them.
    std::lock_guard<std::mutex> guard(pixelMutex_);
    // The first rectangle replaces the empty one; merging with its zero corner would stretch the
    // result to the origin. Later ones are merged: (0, 0, 3, 3) and (4, 2, 7, 3) give (0, 0, 7,
    // 3).
    if (!dirty_) {
      dirty_ = true;
      dirtyX0_ = X0, dirtyY0_ = Y0, dirtyX1_ = X1, dirtyY1_ = Y1;
    } else {
      dirtyX0_ = std::min(dirtyX0_, X0);
      dirtyY0_ = std::min(dirtyY0_, Y0);
      dirtyX1_ = std::max(dirtyX1_, X1);
      dirtyY1_ = std::max(dirtyY1_, Y1);
    }
  }
  finish();
}

bool nxBucketRender::GetDirtyPixels(int* x0, int* y0, int* x1, int* y1) {
  bool wasDirty = false;
  int a = 0, b = 0, c = -1, d = -1;
  {
    std::lock_guard<std::mutex> guard(pixelMutex_);
    wasDirty = dirty_;
    a = dirtyX0_, b = dirtyY0_, c = dirtyX1_, d = dirtyY1_;
    // If any of these is absent nothing is converted, yet the flag is still cleared and the stored
    // rectangle returned.
    if (dirty_ && currentTarget_ && currentTarget_->images && currentTarget_->byteImages &&
        bucketView_) {
      a = std::max(a, ownX0_);
      b = std::max(b, ownY0_);
      c = std::min(c, ownX1_ - 1);
      d = std::min(d, ownY1_ - 1);
      const nxFImageList& list = *currentTarget_->images;
      const nxBImageList& bytes = *currentTarget_->byteImages;
      // A generator of its own, seeded by the rectangle: the worker's generator belongs to its
      // thread (the fetch runs on the caller's, and sharing it raced with the worker), and the
      // same fetch gives the same bytes in every run.
      nxMersenneTwister dither;
      // Widened to 64 bits before multiplying so that large coordinates don't overflow. A
      // rectangle starting at x = 4, y = 4 gives the seed 4000016.
      dither.sgenrand(static_cast<uint64_t>(static_cast<int64_t>(b) * 1000003 + a) & 0xffffffffu);
      const nxFColFilter identity;
      std::vector<unsigned long> images;
      unsigned long rgb = 0;
      if (settings_->inPrePass) {
        if (list.FindType(lvRgb, rgb)) images.push_back(rgb);
      } else {
        for (unsigned long k = 0; k < list.NumImages(); ++k) images.push_back(k);
      }
      for (unsigned long k : images) {
        if (k >= bytes.NumImages()) continue;
        const nxFImage* f = list.Image(k);
        nxBImage* out = bytes.Image(k);
        if (!f || !out || !f->HasPixels() || !out->HasPixels()) continue;
        const nxFColFilter* filter = bytes.Filter(k) ? bytes.Filter(k) : &identity;
        for (int y = b; y <= d; ++y)
          for (int x = a; x <= c; ++x) {
            // The float and byte images may have different origins, so each pixel is located and
            // tested in both.
            const int fx = x - f->OriginX(), fy = y - f->OriginY();
            const int bx = x - out->OriginX(), by = y - out->OriginY();
            if (fx < 0 || fy < 0 || fx >= f->Width() || fy >= f->Height() || bx < 0 || by < 0 ||
                bx >= out->Width() || by >= out->Height())
              continue;
            nxFCol v = f->Pixel(fx, fy);
            // Negative values are cut off before the filter sees them. With 0 as the first
            // argument, std::max also turns NaN into 0.
            v = nxFCol(std::max(0.0f, v.r), std::max(0.0f, v.g), std::max(0.0f, v.b));
            v = (*filter)(v);
            nxBCol& p = out->Pixel(bx, by);
            p.r = nxDitheredByte(v.r, dither.genrand());
            p.g = nxDitheredByte(v.g, dither.genrand());
            p.b = nxDitheredByte(v.b, dither.genrand());
          }
      }
    }
    // Cleared under the same lock as the copy: a rectangle the worker marks after this fetch
    // must stay for the next one.
    dirty_ = false;
    dirtyX0_ = dirtyY0_ = 0;
    dirtyX1_ = dirtyY1_ = -1;
  }
  if (x0) *x0 = a;
  if (y0) *y0 = b;
  if (x1) *x1 = c;
  if (y1) *y1 = d;
  // Called after the pixel mutex is released, since it takes the render lock. It runs even if
  // nothing was dirty, or a worker waiting for a fetch would stay blocked.
  ReleaseFetchWait();
  return wasDirty;
}
