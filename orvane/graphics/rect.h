// The framework's rectangle (top, left, bottom, right) and its helpers.
#pragma once

#include <cstdint>

#include "orvane/graphics/point.h"

namespace Orvane {

struct OVRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

void OVRectSet(OVRect& rect, int32_t top, int32_t left, int32_t bottom, int32_t right);
void OVRectSetWidthHeight(OVRect& rect, int32_t top, int32_t left, int32_t width, int32_t height);
void OVRectSetXYWidthHeight(OVRect& rect, int32_t x, int32_t y, int32_t width, int32_t height);
void OVRectSetInvalid(OVRect& rect);
// Only top, left and bottom decide; right is not examined.
bool OVIsRectValid(const OVRect& rect);
void OVRectInset(OVRect& rect, int32_t dx, int32_t dy);
// An empty intersection comes out with zero height or width, never negative.
void OVRectsIntersect(OVRect& result, const OVRect& a, const OVRect& b);
// Touching edges count as intersecting.
bool OVDoRectsIntersect(const OVRect& a, const OVRect& b);
OVRect OVRectsGetCentred(const OVRect& outer, const OVRect& inner);
// Edges included.
bool OVIsPointInRect(const OVPoint& point, const OVRect& rect);

}  // namespace Orvane
