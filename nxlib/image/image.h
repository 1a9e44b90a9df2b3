// nxImage, the image buffer with its pixel decoding and lookups, and its four fixed-layout kinds.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "nxlib/foundation/vector.h"

class nxFColFilter;
class nxImageWriterFormatInfo;

// Rows follow each other without gaps, row 0 first; within a pixel the channels R, G, B, A;
// 2- and 4-byte samples in the machine's byte order. Lookups and decoders address the block by
// column and row and ignore the origin; fills take absolute coordinates.
class nxImage {
 public:
  nxImage();
  nxImage(int channels, int bytesPerChannel);
  nxImage(const nxImage& other);
  nxImage& operator=(const nxImage& other);
  void Copy(const nxImage& other) { *this = other; }
  virtual ~nxImage();

  // Discards the old block. Channels or bytes per channel of 0 or less keep the present values.
  bool Init(int x, int y, int width, int height, int channels, int bytesPerChannel, bool isSigned);
  bool Init(int x, int y, int width, int height, int channels, int bytesPerChannel) {
    return Init(x, y, width, height, channels, bytesPerChannel, false);
  }
  bool Init(int x, int y, int width, int height) { return Init(x, y, width, height, 0, 0, false); }
  // Frees the block; origin and size become 0, the layout stays.
  void Cleanup();
  // Every byte of the block to 0.
  void Clear();

  int OriginX() const { return originX_; }
  int OriginY() const { return originY_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Channels() const { return channels_; }
  int BytesPerChannel() const { return bytesPerChannel_; }
  int BytesPerPixel() const { return bytesPerPixel_; }
  bool IsSigned() const { return signed_; }
  bool HasPixels() const { return pixels_ != nullptr; }
  // Size of the block in bytes (0 without one).
  uint64_t ByteCount() const {
    return pixels_ ? static_cast<uint64_t>(width_) * static_cast<uint64_t>(height_) *
                         static_cast<uint64_t>(bytesPerPixel_)
                   : 0;
  }
  unsigned char* Pixels() { return pixels_.get(); }
  const unsigned char* Pixels() const { return pixels_.get(); }
  // The first byte of the pixel in `column` of `row`; no range check.
  unsigned char* PixelAddress(int column, int row) {
    return pixels_.get() + PixelOffset(column, row);
  }
  const unsigned char* PixelAddress(int column, int row) const {
    return pixels_.get() + PixelOffset(column, row);
  }

  // Applied by the writers that quantise float samples: v * scale + offset. Never copied.
  double ValueScale() const { return valueScale_; }
  double ValueOffset() const { return valueOffset_; }
  void SetValueScale(double scale) { valueScale_ = scale; }
  void SetValueOffset(double offset) { valueOffset_ = offset; }

  // Decoding of the pixel that starts at `pixel`: 1 channel is grey, 4 drop alpha in the RGB
  // form; an unsupported layout gives black (alpha 1).
  nxFCol FColFromPixel(const void* pixel) const;
  nxF4Col F4ColFromPixel(const void* pixel) const;

  // Bilinear lookup, pixel j centred at j + 0.5. Black without a block.
  nxFCol FColInterpolateBilinear(float x, float y, bool wrapX, bool wrapY) const;
  nxF4Col F4ColInterpolateBilinear(float x, float y, bool wrapX, bool wrapY) const;
  // Smooth (4 x 4 quadratic kernel) lookup, pixel j centred at j + 0.5.
  nxFCol FColInterpolateSmooth(float x, float y, bool wrapX, bool wrapY) const;
  nxF4Col F4ColInterpolateSmooth(float x, float y, bool wrapX, bool wrapY) const;
  // The same kernel with pixel j centred at j - 0.5, the convention of the map shaders.
  nxFCol FColLookupSmooth(const double& x, const double& y, unsigned char wrapX,
                          unsigned char wrapY) const;
  nxF4Col F4ColLookupSmooth(const double& x, const double& y, unsigned char wrapX,
                            unsigned char wrapY) const;

  // Reading files (texts in image_read.h): row 0 becomes the bottom row, the origin (0, 0). A
  // failure is reported and answered false; before the reader's Init the image stays as it was.
  // The host resolves the name (frame placeholders expanded first; frame may be null) and the
  // ending chooses the reader: SGI, MOLA, or FreeImage for everything else.
  bool ReadFile(const char* name, int* frame);
  bool ReadSGI(const char* path);
  // Uncompressed 24-bit TGA only; ReadFile sends TGA files to FreeImage.
  bool ReadTGA(const char* path);
  bool ReadMOLA(const char* path);
  bool ReadFreeImage(const char* path);

 protected:
  // True when the image has a block in the given layout (the kinds' typed operations need it).
  bool HasLayout(int channels, int bytesPerChannel) const {
    return pixels_ && channels_ == channels && bytesPerChannel_ == bytesPerChannel;
  }
  // Copies the pixels of a same-kind image, keeping this image's layout (the kinds' assignment).
  void AssignPixelsKeepingLayout(const nxImage& other);
  // Clips a half-open absolute rectangle to the block; false when nothing is left.
  bool ClipRectangle(int& x0, int& y0, int& x1, int& y1) const;

 private:
  size_t PixelOffset(int column, int row) const {
    return (static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(column)) *
           static_cast<size_t>(bytesPerPixel_);
  }
  float Sample(const unsigned char* at) const;
  template <typename Colour, typename Decode>
  Colour Bilinear(float x, float y, bool wrapX, bool wrapY, Colour black, Decode decode) const;
  template <typename Colour, typename Decode>
  Colour Smooth(double u, double v, bool wrapX, bool wrapY, Colour black, Decode decode) const;

  int32_t originX_ = 0;
  int32_t originY_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t channels_ = 0;
  int32_t bytesPerChannel_ = 0;
  int32_t bytesPerPixel_ = 0;
  bool signed_ = false;
  std::unique_ptr<unsigned char[]> pixels_;
  double valueScale_ = 1.0;
  double valueOffset_ = 0.0;
};

class nxFImage;

// 8-bit RGB.
class nxBImage : public nxImage {
 public:
  nxBImage() : nxImage(3, 1) {}
  nxBImage(const nxBImage& other) : nxImage(3, 1) { *this = other; }
  nxBImage& operator=(const nxBImage& other);
  ~nxBImage() override = default;

  nxBCol& Pixel(int column, int row) {
    return *reinterpret_cast<nxBCol*>(PixelAddress(column, row));
  }
  const nxBCol& Pixel(int column, int row) const {
    return *reinterpret_cast<const nxBCol*>(PixelAddress(column, row));
  }
  void Fill(const nxBCol& colour);
  void FillRectangleOffset(int x0, int y0, int x1, int y1, const nxBCol& colour);
  // Each byte is trunc(channel * 255 + dither) clamped to 0..255, the dither uniform in 0..1
  // from a private generator seeded with `seed`; the filter, when given, runs first. Rows may
  // convert on up to `threads` threads: the dither depends only on the seed and the place.
  void SetBytePixelsFromFloatPixels(const nxFImage& source, nxFColFilter* filter, long seed,
                                    int threads = 1);

  // BMP, TIFF or SGI RGB by the formed name's ending; frame may be null.
  bool WriteFile(const char* pattern, const int* frame, const nxImageWriterFormatInfo* info) const;
  bool WriteBMP(const char* path) const;
  bool WriteSGIRGB(const char* path) const;
  bool WriteTIFF(const char* path, const nxImageWriterFormatInfo* info) const;
};

// Float RGB.
class nxFImage : public nxImage {
 public:
  nxFImage() : nxImage(3, 4) {}
  nxFImage(const nxFImage& other) : nxImage(3, 4) { *this = other; }
  nxFImage& operator=(const nxFImage& other);
  ~nxFImage() override = default;

  nxFCol& Pixel(int column, int row) {
    return *reinterpret_cast<nxFCol*>(PixelAddress(column, row));
  }
  const nxFCol& Pixel(int column, int row) const {
    return *reinterpret_cast<const nxFCol*>(PixelAddress(column, row));
  }
  void Fill(const nxFCol& colour);
  void FillRectangleOffset(int x0, int y0, int x1, int y1, const nxFCol& colour);
  // Single-precision sums times the single-precision reciprocal of the pixel count.
  nxFCol MeanCol() const;
  // The pixels with a channel that is infinite or no number.
  uint64_t NonFinitePixels() const;
  // Per-pixel arithmetic over this image's own rectangle on the calling thread (the other image
  // addressed in absolute coordinates must cover it); /= keeps a channel whose divisor is
  // exactly 0. Built from the image operators.
  nxFImage& operator+=(const nxFImage& other);
  nxFImage& operator-=(const nxFImage& other);
  nxFImage& operator*=(const nxFImage& other);
  nxFImage& operator/=(const nxFImage& other);

  bool WriteFile(const char* pattern, const int* frame, const nxImageWriterFormatInfo* info) const;
  // The writer is chosen by typeName's ending, the file named by the pattern.
  bool WriteFileAsType(const char* pattern, const char* typeName, const int* frame,
                       const nxImageWriterFormatInfo* info) const;
  bool WriteEXR(const char* path, const nxImageWriterFormatInfo* info) const;
  bool WriteTIFF(const char* path, const nxImageWriterFormatInfo* info) const;
  bool WriteRadianceHDR(const char* path, const nxImageWriterFormatInfo* info) const;
};

// Float RGBA.
class nxF4Image : public nxImage {
 public:
  nxF4Image() : nxImage(4, 4) {}
  nxF4Image(const nxF4Image& other) = default;
  nxF4Image& operator=(const nxF4Image& other) = default;
  ~nxF4Image() override = default;

  nxF4Col& Pixel(int column, int row) {
    return *reinterpret_cast<nxF4Col*>(PixelAddress(column, row));
  }
  const nxF4Col& Pixel(int column, int row) const {
    return *reinterpret_cast<const nxF4Col*>(PixelAddress(column, row));
  }
  void Fill(const nxF4Col& colour);
  void FillRectangleOffset(int x0, int y0, int x1, int y1, const nxF4Col& colour);

  // No writer takes RGBA images: each reports that and fails.
  bool WriteFile(const char* pattern, const int* frame, const nxImageWriterFormatInfo* info) const;
  bool WriteEXR(const char* path, const nxImageWriterFormatInfo* info) const;
  bool WriteTIFF(const char* path, const nxImageWriterFormatInfo* info) const;
};

// One float channel; the base of the heightfield node.
class nxFloatMap : public nxImage {
 public:
  nxFloatMap() : nxImage(1, 4) {}
  nxFloatMap(const nxFloatMap& other) = default;
  nxFloatMap& operator=(const nxFloatMap& other) = default;
  ~nxFloatMap() override = default;

  float& Pixel(int column, int row) { return *reinterpret_cast<float*>(PixelAddress(column, row)); }
  const float& Pixel(int column, int row) const {
    return *reinterpret_cast<const float*>(PixelAddress(column, row));
  }
  void Fill(float value);
  void FillRectangleOffset(int x0, int y0, int x1, int y1, float value);

  // RAW16, TIFF or EXR by the pattern's ending.
  bool WriteFile(const char* pattern, const int* frame, const nxImageWriterFormatInfo* info) const;
  bool WriteEXR(const char* path, const nxImageWriterFormatInfo* info) const;
  bool WriteTIFF(const char* path, const nxImageWriterFormatInfo* info) const;
  bool WriteRAW16(const char* path) const;
};

// ---- decoding and lookups (hot: inline, no allocation) ----

namespace nx_image_detail {

// Index corrections; wrapping takes a true modulo so that no position reads outside the block.
inline int WrapIndex(int i, int n) {
  if (static_cast<unsigned>(i) < static_cast<unsigned>(n)) return i;
  i %= n;
  return i < 0 ? i + n : i;
}
inline int ClampIndex(int i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }
inline int FixIndex(int i, int n, bool wrap) { return wrap ? WrapIndex(i, n) : ClampIndex(i, n); }

// Keeps the integer conversion of a coordinate defined for any input (NaN and huge values).
inline double SafeCoordinate(double u) {
  constexpr double kLimit = 1e9;
  return u > -kLimit ? (u < kLimit ? u : kLimit) : -kLimit;
}

// One sample as a float: bytes scaled by 1/255, shorts (signed or not) by 1/65535, the constants
// rounded to single precision first; anything else read as a float.
inline float DecodeSample(const unsigned char* at, int bytesPerChannel, bool isSigned) {
  constexpr float kByteScale = 1.0f / 255.0f;
  constexpr float kShortScale = 1.0f / 65535.0f;
  switch (bytesPerChannel) {
    case 1:
      return static_cast<float>(*at) * kByteScale;
    case 2: {
      uint16_t u;
      std::memcpy(&u, at, sizeof u);
      return isSigned ? static_cast<float>(static_cast<int16_t>(u)) * kShortScale
                      : static_cast<float>(u) * kShortScale;
    }
    default: {
      float f;
      std::memcpy(&f, at, sizeof f);
      return f;
    }
  }
}

// The smooth kernel: 1/2 - t^2/4 below 1, (2 - t)^2/4 below 2, else 0.
inline float SmoothWeight(float t) {
  if (t < 1.0f) return 0.5f - t * t * 0.25f;
  if (t < 2.0f) return (2.0f - t) * (2.0f - t) * 0.25f;
  return 0.0f;
}

inline nxFCol Add(const nxFCol& sum, const nxFCol& c, float w) {
  return {sum.r + c.r * w, sum.g + c.g * w, sum.b + c.b * w};
}
inline nxF4Col Add(const nxF4Col& sum, const nxF4Col& c, float w) {
  return {sum.r + c.r * w, sum.g + c.g * w, sum.b + c.b * w, sum.a + c.a * w};
}

}  // namespace nx_image_detail

inline float nxImage::Sample(const unsigned char* at) const {
  return nx_image_detail::DecodeSample(at, bytesPerChannel_, signed_);
}

inline nxFCol nxImage::FColFromPixel(const void* pixel) const {
  const auto* p = static_cast<const unsigned char*>(pixel);
  // Float RGB, the layout of render output and most operator images, skips the sample switch.
  if (channels_ == 3 && bytesPerChannel_ == 4) {
    nxFCol c;
    std::memcpy(&c, p, sizeof c);
    return c;
  }
  const int b = bytesPerChannel_;
  if (b != 1 && b != 2 && b != 4) return {0.0f, 0.0f, 0.0f};
  switch (channels_) {
    case 1: {
      const float v = Sample(p);
      return {v, v, v};
    }
    case 3:
    case 4:
      return {Sample(p), Sample(p + b), Sample(p + 2 * b)};
    default:
      return {0.0f, 0.0f, 0.0f};
  }
}

inline nxF4Col nxImage::F4ColFromPixel(const void* pixel) const {
  const auto* p = static_cast<const unsigned char*>(pixel);
  const int b = bytesPerChannel_;
  if (b != 1 && b != 2 && b != 4) return {0.0f, 0.0f, 0.0f, 1.0f};
  switch (channels_) {
    case 1: {
      const float v = Sample(p);
      return {v, v, v, 1.0f};
    }
    case 3:
      return {Sample(p), Sample(p + b), Sample(p + 2 * b), 1.0f};
    case 4:
      return {Sample(p), Sample(p + b), Sample(p + 2 * b), Sample(p + 3 * b)};
    default:
      return {0.0f, 0.0f, 0.0f, 1.0f};
  }
}

// Floor of u - 0.5 per axis (not truncation), so that left of the first centre a clamped axis
// holds pixel 0 and a wrapped one blends the last and first pixels.
template <typename Colour, typename Decode>
inline Colour nxImage::Bilinear(float x, float y, bool wrapX, bool wrapY, Colour black,
                                Decode decode) const {
  using namespace nx_image_detail;
  if (!pixels_ || width_ <= 0 || height_ <= 0) return black;
  const float u = static_cast<float>(SafeCoordinate(x - 0.5f));
  const float v = static_cast<float>(SafeCoordinate(y - 0.5f));
  const float fu = std::floor(u);
  const float fv = std::floor(v);
  const int i = static_cast<int>(fu);
  const int j = static_cast<int>(fv);
  const float fx = u - fu;
  const float fy = v - fv;
  const int i0 = FixIndex(i, width_, wrapX);
  const int i1 = FixIndex(i + 1, width_, wrapX);
  const int j0 = FixIndex(j, height_, wrapY);
  const int j1 = FixIndex(j + 1, height_, wrapY);
  Colour sum = Add(black, decode(PixelAddress(i0, j0)), (1.0f - fx) * (1.0f - fy));
  sum = Add(sum, decode(PixelAddress(i1, j0)), fx * (1.0f - fy));
  sum = Add(sum, decode(PixelAddress(i0, j1)), (1.0f - fx) * fy);
  return Add(sum, decode(PixelAddress(i1, j1)), fx * fy);
}

// u and v are the positions with pixel j centred at j; taps c - 1 .. c + 2 around c = floor.
template <typename Colour, typename Decode>
inline Colour nxImage::Smooth(double u, double v, bool wrapX, bool wrapY, Colour black,
                              Decode decode) const {
  using namespace nx_image_detail;
  if (!pixels_ || width_ <= 0 || height_ <= 0) return black;
  u = SafeCoordinate(u);
  v = SafeCoordinate(v);
  const double cu = std::floor(u);
  const double cv = std::floor(v);
  const float du = static_cast<float>(u - cu);
  const float dv = static_cast<float>(v - cv);
  const int ci = static_cast<int>(cu);
  const int cj = static_cast<int>(cv);
  float wx[4];
  float wy[4];
  for (int k = 0; k < 4; ++k) {
    wx[k] = SmoothWeight(std::fabs(du - static_cast<float>(k - 1)));
    wy[k] = SmoothWeight(std::fabs(dv - static_cast<float>(k - 1)));
  }
  Colour sum = black;
  for (int b = 0; b < 4; ++b) {
    if (wy[b] == 0.0f) continue;
    const int row = FixIndex(cj - 1 + b, height_, wrapY);
    for (int a = 0; a < 4; ++a) {
      if (wx[a] == 0.0f) continue;
      const int column = FixIndex(ci - 1 + a, width_, wrapX);
      sum = Add(sum, decode(PixelAddress(column, row)), wy[b] * wx[a]);
    }
  }
  return sum;
}

inline nxFCol nxImage::FColInterpolateBilinear(float x, float y, bool wrapX, bool wrapY) const {
  return Bilinear(x, y, wrapX, wrapY, nxFCol(0.0f, 0.0f, 0.0f),
                  [this](const unsigned char* p) { return FColFromPixel(p); });
}

inline nxF4Col nxImage::F4ColInterpolateBilinear(float x, float y, bool wrapX, bool wrapY) const {
  return Bilinear(x, y, wrapX, wrapY, nxF4Col(0.0f, 0.0f, 0.0f, 0.0f),
                  [this](const unsigned char* p) { return F4ColFromPixel(p); });
}

inline nxFCol nxImage::FColInterpolateSmooth(float x, float y, bool wrapX, bool wrapY) const {
  return Smooth(x - 0.5f, y - 0.5f, wrapX, wrapY, nxFCol(0.0f, 0.0f, 0.0f),
                [this](const unsigned char* p) { return FColFromPixel(p); });
}

inline nxF4Col nxImage::F4ColInterpolateSmooth(float x, float y, bool wrapX, bool wrapY) const {
  return Smooth(x - 0.5f, y - 0.5f, wrapX, wrapY, nxF4Col(0.0f, 0.0f, 0.0f, 0.0f),
                [this](const unsigned char* p) { return F4ColFromPixel(p); });
}

inline nxFCol nxImage::FColLookupSmooth(const double& x, const double& y, unsigned char wrapX,
                                        unsigned char wrapY) const {
  return Smooth(x + 0.5, y + 0.5, wrapX != 0, wrapY != 0, nxFCol(0.0f, 0.0f, 0.0f),
                [this](const unsigned char* p) { return FColFromPixel(p); });
}

inline nxF4Col nxImage::F4ColLookupSmooth(const double& x, const double& y, unsigned char wrapX,
                                          unsigned char wrapY) const {
  return Smooth(x + 0.5, y + 0.5, wrapX != 0, wrapY != 0, nxF4Col(0.0f, 0.0f, 0.0f, 0.0f),
                [this](const unsigned char* p) { return F4ColFromPixel(p); });
}
