// Reconstruction of bucket sub-pixels into pixels: the kernel sum, the highlight-adaptive blend of
// two kernels, the bloom spread, the fast exponential they use and the dithered byte conversion.
#pragma once

#include <cstdint>
#include <cstring>

#include "nxlib/foundation/vector.h"
#include "nxlib/image/filter_kernel.h"
#include "nxlib/image/image.h"

// About exp(y) within a few per cent: the double whose upper 32 bits are
// int(1512775.3951951822 y + 1072632447) and whose lower 32 bits are 0.
// Arguments beyond about +-709 (and NaN) are held to 0 and the largest finite bits.
inline double nxFastExp(double y) {
  double v = 1512775.3951951822 * y + 1072632447.0;
  if (!(v > 0.0)) v = 0.0;
  if (v > 2146435071.0) v = 2146435071.0;
  const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(v)) << 32;
  double out;
  std::memcpy(&out, &bits, sizeof out);
  return out;
}

// clamp(int(255 c + u), 0, 255) with u = draw * 2^-32 in [0, 1); a channel that is not a number
// gives 0 (clamped before the conversion, which is undefined for it).
inline unsigned char nxDitheredByte(float c, uint64_t draw) {
  const double v =
      static_cast<double>(c) * 255.0 + static_cast<double>(draw) * (1.0 / 4294967296.0);
  if (!(v >= 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<unsigned char>(v);
}

// Images of 3n float channels addressed in absolute coordinates: triple k of the sample there.
inline float* nxTripleAt(nxImage& image, int x, int y, int k) {
  return reinterpret_cast<float*>(image.PixelAddress(x - image.OriginX(), y - image.OriginY())) +
         3 * k;
}
inline const float* nxTripleAt(const nxImage& image, int x, int y, int k) {
  return reinterpret_cast<const float*>(
             image.PixelAddress(x - image.OriginX(), y - image.OriginY())) +
         3 * k;
}

// exposure x the kernel's weighted sum of triple k over the window of pixel (x, y): sub-pixel
// columns aa x - (kw - aa) / 2 + rx onwards, rows likewise, clipped to the source; no
// renormalisation after clipping.
nxFCol nxKernelReconstruct(const nxImage& source, int k, int x, int y, int aa,
                           const nxFilterKernel& kernel, int rx, int ry, float exposure);

// Per channel, the blend (1 - s) narrow + s wide, s growing with how far the exposed lvRgb value
// (slot rgb) of each sub-pixel exceeds 1; normalised by the weight sum, times exposure.
nxFCol nxHighlightReconstruct(const nxImage& source, int k, int rgb, float rgbExposure, int x,
                              int y, int aa, const nxFilterKernel& narrow,
                              const nxFilterKernel& wide, float exposure);

// The 7 x 7 bloom spread of pixel (x, y) of triple k in a pixel-resolution buffer: overbright
// neighbours (lvRgb in slot rgb above 1) spread into the pixel.
nxFCol nxBloomPixel(const nxImage& pixels, int k, int rgb, int x, int y, const float* bloom7x7);
