// Rectangle helpers of the framework.
#include "orvane/graphics/rect.h"

#include <algorithm>

namespace Orvane {

// Works on rectangles held as four edges, so width and height are plain differences between them.
// The setters funnel into this one, which takes its edges in the order top, left, bottom, right.
// The hit and overlap tests compare with <=, so a rectangle of zero size still contains the point
// at its corner.
void OVRectSet(OVRect& rect, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  rect.top = top;
  rect.left = left;
  rect.bottom = bottom;
  rect.right = right;
}

void OVRectSetWidthHeight(OVRect& rect, int32_t top, int32_t left, int32_t width, int32_t height) {
  OVRectSet(rect, top, left, top + height, left + width);
}

void OVRectSetXYWidthHeight(OVRect& rect, int32_t x, int32_t y, int32_t width, int32_t height) {
  OVRectSet(rect, y, x, y + height, x + width);
}

void OVRectSetInvalid(OVRect& rect) { OVRectSet(rect, -1, -1, -1, -1); }

bool OVIsRectValid(const OVRect& rect) {
  return !(rect.top == -1 && rect.left == -1 && rect.bottom == -1);
}

void OVRectInset(OVRect& rect, int32_t dx, int32_t dy) {
  rect.left += dx;
  rect.right -= dx;
  rect.top += dy;
  rect.bottom -= dy;
}

void OVRectsIntersect(OVRect& result, const OVRect& a, const OVRect& b) {
  // Built in a local so that result may be the same object as a or b.
  OVRect r;
  r.top = std::max(a.top, b.top);
  r.left = std::max(a.left, b.left);
  r.bottom = std::min(a.bottom, b.bottom);
  r.right = std::min(a.right, b.right);
  // Disjoint spans give crossed edges: top 20 and bottom 10 become 10 and 10.
  if (r.bottom < r.top) r.top = r.bottom;
  if (r.right < r.left) r.left = r.right;
  result = r;
}

bool OVDoRectsIntersect(const OVRect& a, const OVRect& b) {
  return std::max(a.left, b.left) <= std::min(a.right, b.right) &&
         std::max(a.top, b.top) <= std::min(a.bottom, b.bottom);
}

OVRect OVRectsGetCentred(const OVRect& outer, const OVRect& inner) {
  const int32_t innerHeight = inner.bottom - inner.top;
  const int32_t innerWidth = inner.right - inner.left;
  OVRect r;
  // Division truncates, so an odd spare unit goes to the bottom or right: heights 11 and 10 give
  // an offset of 0.
  r.top = outer.top + ((outer.bottom - outer.top) - innerHeight) / 2;
  r.left = outer.left + ((outer.right - outer.left) - innerWidth) / 2;
  r.bottom = r.top + innerHeight;
  r.right = r.left + innerWidth;
  return r;
}

bool OVIsPointInRect(const OVPoint& point, const OVRect& rect) {
  return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y &&
         point.y <= rect.bottom;
}

}  // namespace Orvane
