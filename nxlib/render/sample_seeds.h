// Seeds of the camera samples' draws: one for each sub-pixel of a final pass and one for each
// pixel of a pre pass, counted over the frame and its margin.
#pragma once

#include <cstdint>

#include "nxlib/render/render_setup.h"

// A sample seeded from where it lies in the frame draws the same numbers whichever worker traces
// it, in whichever bucket or tile; counted row by row over the frame's whole sub-pixel width
// (aa a side per pixel, with the margin), no two sub-pixels over the frame and its margin share
// a seed.
inline uint64_t nxSubPixelSeed(const nxRenderWindow& frame, int margin, int aa, int sx, int sy) {
  const int64_t row = static_cast<int64_t>(aa) * (frame.x1 - frame.x0 + 2 * margin);
  const int64_t x = sx - static_cast<int64_t>(aa) * (frame.x0 - margin);
  const int64_t y = sy - static_cast<int64_t>(aa) * (frame.y0 - margin);
  return static_cast<uint64_t>(x + y * row);
}

// A pre-pass block at pixel (px, py): counted as a sub-pixel of one sample a side, but down from
// the top of the generator's 32 seed bits, so that the pre pass and the final pass never draw
// alike.
inline uint64_t nxPrePassPixelSeed(const nxRenderWindow& frame, int margin, int px, int py) {
  return 0xffffffffull - nxSubPixelSeed(frame, margin, 1, px, py);
}
