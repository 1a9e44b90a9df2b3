// nxImage's block management and copying, the kinds' fills, mean colour and dithered conversion.
#include "nxlib/image/image.h"

#include <algorithm>
#include <new>

#include "nxlib/foundation/mix64.h"
#include "nxlib/foundation/row_runs.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/free_image.h"
#include "nxlib/nodes/report.h"

nxImage::nxImage() { nxInstallFreeImageMessageHandler(); }

nxImage::nxImage(int channels, int bytesPerChannel)
    : channels_(channels),
      bytesPerChannel_(bytesPerChannel),
      bytesPerPixel_(channels * bytesPerChannel) {
  nxInstallFreeImageMessageHandler();
}

nxImage::nxImage(const nxImage& other) { *this = other; }

nxImage& nxImage::operator=(const nxImage& other) {
  nxInstallFreeImageMessageHandler();
  if (this == &other) return *this;
  Cleanup();
  signed_ = false;
  valueScale_ = 1.0;
  valueOffset_ = 0.0;
  channels_ = other.channels_;
  bytesPerChannel_ = other.bytesPerChannel_;
  bytesPerPixel_ = channels_ * bytesPerChannel_;
  if (other.pixels_ && Init(other.originX_, other.originY_, other.width_, other.height_,
                            other.channels_, other.bytesPerChannel_, other.signed_)) {
    std::memcpy(pixels_.get(), other.pixels_.get(), ByteCount());
  }
  return *this;
}

nxImage::~nxImage() { Cleanup(); }

bool nxImage::Init(int x, int y, int width, int height, int channels, int bytesPerChannel,
                   bool isSigned) {
  Cleanup();
  if (channels > 0) channels_ = channels;
  if (bytesPerChannel > 0) bytesPerChannel_ = bytesPerChannel;
  signed_ = isSigned;
  bytesPerPixel_ = channels_ * bytesPerChannel_;
  if (bytesPerPixel_ < 1) {
    nxError("nxImage: unable to allocate pixelmap with zero bytes per pixel");
    return false;
  }
  if (width < 0 || height < 0) {
    nxError(nxString("nxImage: unable to allocate pixelmap of negative size"));
    return false;
  }
  const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                         static_cast<uint64_t>(bytesPerPixel_);
  // A failed allocation is reported like any other failure instead of escaping as an exception.
  unsigned char* block = bytes <= SIZE_MAX ? new (std::nothrow) unsigned char[bytes] : nullptr;
  if (!block) {
    nxError(nxString("nxImage: unable to allocate pixelmap of ") + nxString(std::to_string(bytes)) +
            " bytes");
    return false;
  }
  pixels_.reset(block);
  originX_ = x;
  originY_ = y;
  width_ = width;
  height_ = height;
  valueScale_ = 1.0;
  valueOffset_ = 0.0;
  return true;
}

void nxImage::Cleanup() {
  pixels_.reset();
  originX_ = 0;
  originY_ = 0;
  width_ = 0;
  height_ = 0;
}

void nxImage::Clear() {
  if (pixels_) std::memset(pixels_.get(), 0, ByteCount());
}

void nxImage::AssignPixelsKeepingLayout(const nxImage& other) {
  nxInstallFreeImageMessageHandler();
  if (this == &other) return;
  const bool sameFrame = width_ == other.width_ && height_ == other.height_ &&
                         originX_ == other.originX_ && originY_ == other.originY_ && pixels_;
  if (!sameFrame && !Init(other.originX_, other.originY_, other.width_, other.height_)) return;
  valueScale_ = 1.0;
  valueOffset_ = 0.0;
  // Both are of one kind, so the layouts agree; the smaller block bounds the copy regardless.
  if (other.pixels_) {
    std::memcpy(pixels_.get(), other.pixels_.get(), std::min(ByteCount(), other.ByteCount()));
  }
}

bool nxImage::ClipRectangle(int& x0, int& y0, int& x1, int& y1) const {
  // Relative to the block; a rectangle reaching outside is cut to the image.
  x0 = std::max(x0 - originX_, 0);
  y0 = std::max(y0 - originY_, 0);
  x1 = std::min(x1 - originX_, width_);
  y1 = std::min(y1 - originY_, height_);
  return pixels_ && x0 < x1 && y0 < y1;
}

namespace {

template <typename Pixel, typename Image>
void FillAll(Image& image, const Pixel& value) {
  const size_t count = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
  Pixel* p = &image.Pixel(0, 0);
  std::fill(p, p + count, value);
}

}  // namespace

// ---- nxBImage ----

nxBImage& nxBImage::operator=(const nxBImage& other) {
  AssignPixelsKeepingLayout(other);
  return *this;
}

void nxBImage::Fill(const nxBCol& colour) {
  if (HasLayout(3, 1)) FillAll(*this, colour);
}

void nxBImage::FillRectangleOffset(int x0, int y0, int x1, int y1, const nxBCol& colour) {
  if (!HasLayout(3, 1) || !ClipRectangle(x0, y0, x1, y1)) return;
  for (int row = y0; row < y1; ++row)
    std::fill(&Pixel(x0, row), &Pixel(x0, row) + (x1 - x0), colour);
}

void nxBImage::SetBytePixelsFromFloatPixels(const nxFImage& source, nxFColFilter* filter, long seed,
                                            int threads) {
  if (!HasLayout(3, 1)) return;
  if (!source.HasPixels() || source.Channels() != 3 || source.BytesPerChannel() != 4 ||
      source.Width() < Width() || source.Height() < Height()) {
    nxError(
        "nxBImage::SetBytePixelsFromFloatPixels: source is not a float image at least as "
        "large as the byte image");
    return;
  }
  // The dither is drawn from the seed and the pixel's place in the frame (this image's origin
  // included), not from a stream in raster order, so a part of a frame converted on its own (a
  // tile) gets the bytes the whole frame gets there. It adds 0..1 code value before truncation;
  // the largest random numbers round to 2^32 in single precision and so add a whole 1.
  auto toByte = [](uint64_t random, float value) -> unsigned char {
    const float code = static_cast<float>(random) * (1.0f / 4294967296.0f) + value * 255.0f;
    if (!(code > 0.0f)) return 0;
    if (code >= 255.0f) return 255;
    return static_cast<unsigned char>(static_cast<int>(code));
  };
  const uint64_t key = nxMix64(static_cast<uint64_t>(seed));
  // Each pixel on its own, so rows convert on several threads to the same bytes.
  nxOverRowRuns(0, Height() - 1, threads, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const uint64_t row = static_cast<uint32_t>(OriginY() + y);
      for (int x = 0; x < Width(); ++x) {
        // Three 32-bit draws that depend on nothing but the seed and the pixel's place.
        const uint64_t place = row << 32 | static_cast<uint32_t>(OriginX() + x);
        const uint64_t base = nxMix64(key ^ nxMix64(place));
        const uint64_t r1 = nxMix64(base) >> 32;
        const uint64_t r2 = nxMix64(base + 1) >> 32;
        const uint64_t r3 = nxMix64(base + 2) >> 32;
        nxFCol colour = source.Pixel(x, y);
        if (filter) colour = (*filter)(colour);
        nxBCol& out = Pixel(x, y);
        out.b = toByte(r1, colour.b);
        out.g = toByte(r2, colour.g);
        out.r = toByte(r3, colour.r);
      }
    }
  });
}

// ---- nxFImage ----

nxFImage& nxFImage::operator=(const nxFImage& other) {
  AssignPixelsKeepingLayout(other);
  return *this;
}

void nxFImage::Fill(const nxFCol& colour) {
  if (HasLayout(3, 4)) FillAll(*this, colour);
}

void nxFImage::FillRectangleOffset(int x0, int y0, int x1, int y1, const nxFCol& colour) {
  if (!HasLayout(3, 4) || !ClipRectangle(x0, y0, x1, y1)) return;
  for (int row = y0; row < y1; ++row)
    std::fill(&Pixel(x0, row), &Pixel(x0, row) + (x1 - x0), colour);
}

uint64_t nxFImage::NonFinitePixels() const {
  if (!HasLayout(3, 4)) return 0;
  const size_t count = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
  const nxFCol* p = count ? &Pixel(0, 0) : nullptr;
  uint64_t found = 0;
  for (size_t i = 0; i < count; ++i) {
    found += !(std::isfinite(p[i].r) && std::isfinite(p[i].g) && std::isfinite(p[i].b));
  }
  return found;
}

nxFCol nxFImage::MeanCol() const {
  float r = 0.0f, g = 0.0f, b = 0.0f;
  if (HasLayout(3, 4)) {
    const size_t count = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
    const nxFCol* p = count ? &Pixel(0, 0) : nullptr;
    for (size_t i = 0; i < count; ++i) {
      r += p[i].r;
      g += p[i].g;
      b += p[i].b;
    }
  }
  // No pixels give 0 times an infinite reciprocal: NaN.
  const float reciprocal = 1.0f / static_cast<float>(static_cast<int64_t>(Width()) * Height());
  return {r * reciprocal, g * reciprocal, b * reciprocal};
}

// ---- nxF4Image ----

void nxF4Image::Fill(const nxF4Col& colour) {
  if (HasLayout(4, 4)) FillAll(*this, colour);
}

void nxF4Image::FillRectangleOffset(int x0, int y0, int x1, int y1, const nxF4Col& colour) {
  if (!HasLayout(4, 4) || !ClipRectangle(x0, y0, x1, y1)) return;
  for (int row = y0; row < y1; ++row)
    std::fill(&Pixel(x0, row), &Pixel(x0, row) + (x1 - x0), colour);
}

// ---- nxFloatMap ----

void nxFloatMap::Fill(float value) {
  if (HasLayout(1, 4)) FillAll(*this, value);
}

void nxFloatMap::FillRectangleOffset(int x0, int y0, int x1, int y1, float value) {
  if (!HasLayout(1, 4) || !ClipRectangle(x0, y0, x1, y1)) return;
  for (int row = y0; row < y1; ++row)
    std::fill(&Pixel(x0, row), &Pixel(x0, row) + (x1 - x0), value);
}
