// apGLTexture: the 8-bit RGBA data of one preview material, held with the texture data cache,
// limited in size and uploaded as a GL texture.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/string.h"

class nxBase;
class nxImage;

class apGLTexture {
 public:
  // The longer side a preview texture is limited to.
  static constexpr int kMaxSide = 256;

  // The image's pixels as bytes R, G, B, A (trunc(v * 255 + 0.5), clamped), rows in the image's
  // order, under (node, key) in the cache; bytes the cache holds already are taken as they are.
  void SetFromImage(nxBase* node, const nxString& key, const nxImage* image);
  // Shrinks the data to at most kMaxSide on the longer side (see LimitedSize), once per key.
  void LimitSize(nxBase* node, const nxString& key);
  // The size LimitSize gives a w x h texture.
  static void LimitedSize(int w, int h, int& limitedW, int& limitedH);
  // Box-filters w x h RGBA bytes into dw x dh: each target pixel averages the source area it
  // covers, weighted by the part of each source pixel inside it.
  static void Resample(const unsigned char* src, int w, int h, unsigned char* dst, int dw, int dh);
  // A new GL texture of the data (RGBA8, linear minification, no mipmaps); 0 without data.
  uint32_t CreateGLTexture() const;
  // Replaces the alpha bytes from a second image of the texture's size (its alpha, or its
  // luminance), once per key.
  void SetAlphaFromImage(nxBase* node, const nxString& key, const nxImage* image,
                         unsigned char useAlpha);

  const std::shared_ptr<unsigned char[]>& Data() const { return data_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

 private:
  // Whether the data holds width x height pixels: cached bytes of an older image of the key
  // may be fewer, and are then never read past.
  bool DataCoversSize() const;

  std::shared_ptr<unsigned char[]> data_;
  uint64_t dataSize_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// The channel value as a byte: trunc(v * 255 + 0.5) clamped to 0..255.
unsigned char apGLTextureByte(float value);
// 0.2125 r + 0.7152 g + 0.0724 b.
float apGLLuminance(float r, float g, float b);
