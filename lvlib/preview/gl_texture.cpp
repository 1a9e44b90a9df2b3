// apGLTexture: conversion, size limit, resampling, upload and alpha replacement.
#include "lvlib/preview/gl_texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lvlib/preview/gl_texture_data_cache.h"
#include "nxlib/image/image.h"
#include "orvane/graphics/opengl_calls.h"

unsigned char apGLTextureByte(float value) {
  const float v = std::trunc(value * 255.0f + 0.5f);
  // NaN falls to 0 like any value below the range.
  if (!(v > 0.0f)) return 0;
  // The range is tested before the cast, because casting a float too large for the type is
  // undefined.
  return v >= 255.0f ? 255 : static_cast<unsigned char>(v);
}

// The weights add up to 1.0001, so white comes out just above 1 and still becomes byte 255.
float apGLLuminance(float r, float g, float b) { return 0.2125f * r + 0.7152f * g + 0.0724f * b; }

namespace {

apGLTextureDataCache& Cache() { return *apGLTextureDataCache::GetInstance(); }

// Widened to 64 bits before multiplying: 50000 x 50000 pixels need 10,000,000,000 bytes, more than
// 32 bits hold. A negative side counts as 0.
uint64_t PixelBytes(int w, int h) {
  return static_cast<uint64_t>(std::max(w, 0)) * static_cast<uint64_t>(std::max(h, 0)) * 4;
}

}  // namespace

bool apGLTexture::DataCoversSize() const {
  return data_ && dataSize_ >= PixelBytes(width_, height_);
}

void apGLTexture::SetFromImage(nxBase* node, const nxString& key, const nxImage* image) {
  if (!image) return;
  const int w = image->Width();
  const int h = image->Height();
  // Cleared first, so a failed allocation leaves a 0 x 0 texture instead of the former size
  // without data.
  width_ = height_ = 0;
  apGLTextureDataCache& cache = Cache();
  // On a hit the image gives only its size. A 1024 x 512 image shrunk earlier finds 131072 bytes
  // (256 x 128) here while the size becomes 1024 x 512, so DataCoversSize is false until LimitSize
  // corrects the size.
  data_ = cache.GetData(node, key);
  if (!data_) {
    const uint64_t pixels = PixelBytes(w, h) / 4;
    data_ = cache.AllocateData(node, key, pixels);
    if (!data_) return;
    unsigned char* out = data_.get();
    if (!image->HasPixels()) {
      // A new buffer is not cleared, so an image without pixels is written out as transparent
      // black.
      std::fill(out, out + PixelBytes(w, h), static_cast<unsigned char>(0));
    } else {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const nxF4Col c = image->F4ColFromPixel(image->PixelAddress(x, y));
          unsigned char* p = out + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4;
          p[0] = apGLTextureByte(c.r);
          p[1] = apGLTextureByte(c.g);
          p[2] = apGLTextureByte(c.b);
          p[3] = apGLTextureByte(c.a);
        }
      }
    }
  }
  // Asked of the cache rather than computed from w and h, since the buffer found may have another
  // size.
  dataSize_ = cache.GetDataSize(node, key);
  width_ = w;
  height_ = h;
}

void apGLTexture::LimitedSize(int w, int h, int& limitedW, int& limitedH) {
  limitedW = w;
  limitedH = h;
  if (w == h) {
    if (w > kMaxSide) limitedW = limitedH = kMaxSide;
  } else if (w > std::max(h, kMaxSide)) {
    limitedW = kMaxSide;
    const float ratio = static_cast<float>(h) / static_cast<float>(w);
    // The shorter side is truncated but kept at 2 or more: 1024 x 300 gives 256 x 75, while 2000 x
    // 5 would give 0 and becomes 256 x 2.
    limitedH = std::max(2, static_cast<int>(ratio * static_cast<float>(kMaxSide)));
  } else if (w < h && h > kMaxSide) {
    limitedH = kMaxSide;
    const float ratio = static_cast<float>(w) / static_cast<float>(h);
    limitedW = std::max(2, static_cast<int>(ratio * static_cast<float>(kMaxSide)));
  }
}

void apGLTexture::LimitSize(nxBase* node, const nxString& key) {
  int w2 = 0, h2 = 0;
  LimitedSize(width_, height_, w2, h2);
  apGLTextureDataCache& cache = Cache();
  if (w2 == width_ && h2 == height_) {
    // The flag means that the bytes have their limited size, so it is also set when nothing had to
    // shrink.
    if (!cache.IsResized(node, key)) cache.SetResized(node, key, 1);
    return;
  }
  if (cache.IsResized(node, key)) {
    // The cached bytes have the limited size already.
    width_ = w2;
    height_ = h2;
    return;
  }
  // This reference keeps the old bytes alive after ReallocateData drops their entry, until
  // Resample has read them.
  const apGLTextureDataCache::Buffer src = cache.GetData(node, key);
  // The stored size has to be checked before ReallocateData replaces it.
  if (!src || cache.GetDataSize(node, key) < PixelBytes(width_, height_)) return;
  const apGLTextureDataCache::Buffer dst = cache.ReallocateData(node, key, PixelBytes(w2, h2) / 4);
  if (!dst) return;
  Resample(src.get(), width_, height_, dst.get(), w2, h2);
  width_ = w2;
  height_ = h2;
  cache.SetResized(node, key, 1);
  data_ = dst;
  dataSize_ = PixelBytes(w2, h2);
}

void apGLTexture::Resample(const unsigned char* src, int w, int h, unsigned char* dst, int dw,
                           int dh) {
  if (!src || !dst || w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return;
  // The source pixels a target row or column covers, with their weights.
  struct Span {
    int first = 0;
    std::vector<double> weights;
  };
  // Splits one axis into the source stretches under each target pixel. From 3 to 2 the scale is
  // 1.5: target 0 takes source 0 with weight 1 and source 1 with 0.5, target 1 takes source 1 with
  // 0.5 and source 2 with 1.
  auto spans = [](int from, int to) {
    std::vector<Span> out(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
      const double a = i * scale;
      const double b = (i + 1) * scale;
      Span& s = out[static_cast<size_t>(i)];
      // Keeps the index inside the source should rounding carry a up to from.
      s.first = std::min(static_cast<int>(a), from - 1);
      for (int j = s.first; j < from && j < b; ++j)
        s.weights.push_back(std::min<double>(j + 1, b) - std::max<double>(j, a));
    }
    return out;
  };
  const std::vector<Span> columns = spans(w, dw);
  const std::vector<Span> rows = spans(h, dh);
  for (int y = 0; y < dh; ++y) {
    const Span& row = rows[static_cast<size_t>(y)];
    for (int x = 0; x < dw; ++x) {
      const Span& column = columns[static_cast<size_t>(x)];
      double sum[4] = {0, 0, 0, 0};
      double total = 0;
      for (size_t j = 0; j < row.weights.size(); ++j) {
        const int sy = row.first + static_cast<int>(j);
        for (size_t i = 0; i < column.weights.size(); ++i) {
          const int sx = column.first + static_cast<int>(i);
          // A pixel's covered area is the product of its row and column shares, so the spans are
          // computed once per axis.
          const double weight = row.weights[j] * column.weights[i];
          const unsigned char* p = src + (static_cast<size_t>(sy) * w + sx) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += weight * p[c];
          total += weight;
        }
      }
      unsigned char* q = dst + (static_cast<size_t>(y) * dw + x) * 4;
      for (int c = 0; c < 4; ++c) {
        // Dividing by the summed weights turns the sum into an average, whatever the scale.
        const double v = total > 0 ? sum[c] / total : 0.0;
        q[c] = static_cast<unsigned char>(std::min(255.0, std::floor(v + 0.5)));
      }
    }
  }
}

uint32_t apGLTexture::CreateGLTexture() const {
  if (!data_ || !DataCoversSize()) return 0;
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  // Both stay so afterwards.
  gl.pixelStorei(Orvane::kOVGLUnpackRowLength, width_);
  gl.pixelStorei(Orvane::kOVGLUnpackAlignment, 1);
  const uint32_t name = gl.genTexture();
  if (name == 0) return 0;
  gl.bindTexture(Orvane::kOVGLTexture2D, name);
  // GL's default minification filter expects mipmaps, and with level 0 alone the texture would be
  // incomplete; linear needs only that level.
  gl.texParameteri(Orvane::kOVGLTexture2D, Orvane::kOVGLTextureMinFilter,
                   static_cast<int32_t>(Orvane::kOVGLLinear));
  gl.texImage2D(Orvane::kOVGLTexture2D, 0, static_cast<int32_t>(Orvane::kOVGLRGBA8), width_,
                height_, 0, Orvane::kOVGLRGBA, Orvane::kOVGLUnsignedByte, data_.get());
  // The name is not kept here, so deleting the texture is up to the caller.
  return name;
}

void apGLTexture::SetAlphaFromImage(nxBase* node, const nxString& key, const nxImage* image,
                                    unsigned char useAlpha) {
  if (!image || !image->HasPixels()) return;
  apGLTextureDataCache& cache = Cache();
  if (cache.IsAlphaSet(node, key)) return;
  // The sizes must match the present one: after shrinking to 256 x 128, a 1024 x 512 alpha image
  // is ignored. The flag then stays unset, so a later call with a fitting image still works.
  if (image->Width() != width_ || image->Height() != height_ || !DataCoversSize()) return;
  // Written in place, so the cache and other holders of this buffer see the new alpha too.
  unsigned char* out = data_.get();
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const nxF4Col c = image->F4ColFromPixel(image->PixelAddress(x, y));
      // With useAlpha 0, pure green gives 0.7152 and so alpha byte 182.
      const float a = useAlpha ? c.a : apGLLuminance(c.r, c.g, c.b);
      out[(static_cast<size_t>(y) * width_ + x) * 4 + 3] = apGLTextureByte(a);
    }
  }
  cache.SetAlphaSet(node, key, 1);
}
