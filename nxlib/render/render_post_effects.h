// What the screen-space post effects of a render use beside the image operators.
#pragma once

#include <algorithm>

#include "nxlib/image/colour_filter.h"

// (r, g, b) -> (m, m, m) with m the largest channel: the largest alpha channel counts.
class nxMaxToGreyFColFilter : public nxFColFilter {
 public:
  nxFCol operator()(const nxFCol& c) const override {
    const float m = std::max(c.r, std::max(c.g, c.b));
    return nxFCol(m, m, m);
  }
};
