// Reconstruction kernels of the bucket updates.
#include "nxlib/render/pixel_reconstruction.h"

#include <algorithm>

namespace {

struct Window {
  int c0, r0, c1, r1;  // clipped, inclusive, absolute sub-pixels
  int left, top;       // the unclipped corner: kernel offset 0
};

// Places a kw x kh kernel over pixel (x, y), shifted by (rx, ry), and clips it to the source. A
// window wholly outside the source comes back with c1 < c0 or r1 < r0, so the callers' loops run
// no steps.
Window KernelWindow(const nxImage& source, int x, int y, int aa, int kw, int kh, int rx, int ry) {
  Window w;
  // Half the surplus centres the kernel on the pixel's own sub-pixels: with aa 2, kw 4 and rx 0,
  // pixel 1 starts at 2 - 1 = 1 and covers 1..4 around its sub-pixels 2 and 3.
  w.left = aa * x - (kw - aa) / 2 + rx;
  w.top = aa * y - (kh - aa) / 2 + ry;
  w.c0 = std::max(w.left, source.OriginX());
  w.r0 = std::max(w.top, source.OriginY());
  w.c1 = std::min(w.left + kw - 1, source.OriginX() + source.Width() - 1);
  w.r1 = std::min(w.top + kh - 1, source.OriginY() + source.Height() - 1);
  return w;
}

}  // namespace

nxFCol nxKernelReconstruct(const nxImage& source, int k, int x, int y, int aa,
                           const nxFilterKernel& kernel, int rx, int ry, float exposure) {
  const Window w = KernelWindow(source, x, y, aa, kernel.width, kernel.height, rx, ry);
  float r = 0.0f, g = 0.0f, b = 0.0f;
  for (int sy = w.r0; sy <= w.r1; ++sy)
    for (int sx = w.c0; sx <= w.c1; ++sx) {
      // Offsets count from the unclipped corner, so clipping drops outer weights and leaves the
      // rest on their sub-pixels.
      const float weight = kernel.At(sx - w.left, sy - w.top);
      const float* t = nxTripleAt(source, sx, sy, k);
      r += weight * t[0];
      g += weight * t[1];
      b += weight * t[2];
    }
  return nxFCol(r * exposure, g * exposure, b * exposure);
}

nxFCol nxHighlightReconstruct(const nxImage& source, int k, int rgb, float rgbExposure, int x,
                              int y, int aa, const nxFilterKernel& narrow,
                              const nxFilterKernel& wide, float exposure) {
  const Window w = KernelWindow(source, x, y, aa, narrow.width, narrow.height, 0, 0);
  float sum[3] = {0, 0, 0}, weights[3] = {0, 0, 0};
  for (int sy = w.r0; sy <= w.r1; ++sy)
    for (int sx = w.c0; sx <= w.c1; ++sx) {
      const int kc = sx - w.left, kr = sy - w.top;
      const float a = narrow.At(kc, kr);
      // The wide kernel is read at the same offset from the same corner; past its own size it
      // counts as 0.
      const float b = kc < wide.width && kr < wide.height ? wide.At(kc, kr) : 0.0f;
      const float* lum = nxTripleAt(source, sx, sy, rgb);
      const float* t = nxTripleAt(source, sx, sy, k);
      for (int c = 0; c < 3; ++c) {
        const double over = static_cast<double>(lum[c] * rgbExposure) - 1.0;
        double s = 0.0;
        // s is worked out for each channel by itself. An excess of 1 gives about 0.63; past 3 it
        // is held, so the narrow kernel keeps about 5 per cent.
        if (over > 3.0)
          s = 0.949565;
        else if (over > 0.0)
          s = 1.0 - nxFastExp(-over);
        const float weight = static_cast<float>((1.0 - s) * a + s * b);
        sum[c] += weight * t[c];
        weights[c] += weight;
      }
    }
  // An empty window leaves weights of 0; skipping the division then gives 0 rather than 0 / 0.
  for (int c = 0; c < 3; ++c)
    if (weights[c] != 0.0f) sum[c] /= weights[c];
  return nxFCol(sum[0] * exposure, sum[1] * exposure, sum[2] * exposure);
}

nxFCol nxBloomPixel(const nxImage& pixels, int k, int rgb, int x, int y, const float* bloom7x7) {
  const int x0 = std::max(x - 3, pixels.OriginX());
  const int y0 = std::max(y - 3, pixels.OriginY());
  const int x1 = std::min(x + 3, pixels.OriginX() + pixels.Width() - 1);
  const int y1 = std::min(y + 3, pixels.OriginY() + pixels.Height() - 1);
  const float* centre = nxTripleAt(pixels, x, y, k);
  float out[3] = {0, 0, 0};
  for (int py = y0; py <= y1; ++py)
    for (int px = x0; px <= x1; ++px) {
      const float weight = bloom7x7[(py - y + 3) * 7 + (px - x + 3)];
      const float* q = nxTripleAt(pixels, px, py, k);
      const float* lum = nxTripleAt(pixels, px, py, rgb);
      for (int c = 0; c < 3; ++c) {
        const double t = static_cast<double>(lum[c]) - 1.0;
        double n = 0.0, m = 1.0;
        // Past 20 the neighbour alone counts. At or below 1, nxFastExp(0) is about 0.971, not 1,
        // so about 3 per cent of the neighbour still enters.
        if (t <= 20.0) {
          n = nxFastExp(-std::max(t, 0.0));
          m = 1.0 - n;
        }
        out[c] += weight * static_cast<float>(n * centre[c] + m * q[c]);
      }
    }
  return nxFCol(out[0], out[1], out[2]);
}
