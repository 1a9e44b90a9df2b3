// LV2OGLDrawList: what an overlay control draws, as quads, colours and lines, computed apart
// from issuing them so that the figure can be checked without a GL context.
#pragma once

#include <cstdint>
#include <vector>

namespace Orvane {
class OVBitmapOpenGLTexture;
}

struct LV2OGLColour {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

struct LV2OGLDrawItem {
  enum Kind { kQuad, kLine };
  Kind kind = kQuad;
  // Quads only; null draws the quad untextured.
  Orvane::OVBitmapOpenGLTexture* texture = nullptr;
  // A quad's left, top, right and bottom edges, or a line's two ends (x0, y0) and (x1, y1), in
  // the list's coordinates.
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  LV2OGLColour colour;
};

struct LV2OGLDrawList {
  int32_t width = 0, height = 0;
  // The vertical extent of the orthographic projection.
  double orthoBottom = 0.0, orthoTop = 0.0;
  // Canvas coordinates counted downwards are issued as -y (projection -H..0).
  bool negateY = false;
  std::vector<LV2OGLDrawItem> items;

  void AddQuad(Orvane::OVBitmapOpenGLTexture* texture, float left, float top, float right,
               float bottom, const LV2OGLColour& colour);
  void AddLine(float x0, float y0, float x1, float y1, const LV2OGLColour& colour);
};

// Issues the list through the framework's GL call table: current-colour attributes pushed,
// viewport and orthographic projection (depth -100..100), identity model-view, blending by
// source alpha; a textured quad maps texture (0, 0) to its top-left corner. Nothing for an
// empty canvas.
void LV2IssueOGLDrawList(const LV2OGLDrawList& list);
// The items alone, in the current projection and model view, each y times ySign.
void LV2IssueOGLDrawItems(const std::vector<LV2OGLDrawItem>& items, float ySign);
