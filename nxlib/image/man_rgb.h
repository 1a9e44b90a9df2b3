// nxManRgb: the colour-managed colour value that colour parameters hold.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"

// Red, green and blue as given, then the colour-space tag: 0 means no colour space is given, so
// parameter writes keep the stored tag when the incoming one is 0. The trailing flag byte is kept
// for the colour code; the node framework never copies or compares it.
struct nxManRgb {
  float r = 0.0f, g = 0.0f, b = 0.0f;
  int32_t tag = 0;
  unsigned char flag = 0;

  constexpr nxManRgb() = default;
  constexpr nxManRgb(float r_, float g_, float b_, int32_t tag_ = 0)
      : r(r_), g(g_), b(b_), tag(tag_) {}
  constexpr nxManRgb(const nxFCol& c, int32_t tag_ = 0) : r(c.r), g(c.g), b(c.b), tag(tag_) {}

  constexpr nxFCol Rgb() const { return nxFCol(r, g, b); }
  // Into the render space: tags 100, 200 and 32100 through the project's shader-parameter
  // transform when there is one, every other tag unchanged (colour_management.cpp).
  nxFCol ToRender() const;
  // The colour unchanged, whatever the tag.
  nxFCol ToDisplay() const;
};
