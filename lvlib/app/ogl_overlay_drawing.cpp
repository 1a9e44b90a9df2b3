// Issuing overlay draw lists through the GL call table.
#include "lvlib/app/ogl_overlay_drawing.h"

#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/opengl_calls.h"

// Appends to the end of items, and LV2IssueOGLDrawItems walks them in that order, so the order of
// adding is the order of drawing. The list keeps the bare texture pointer and never deletes it, so
// the texture must live until the list has been issued.
void LV2OGLDrawList::AddQuad(Orvane::OVBitmapOpenGLTexture* texture, float left, float top,
                             float right, float bottom, const LV2OGLColour& colour) {
  LV2OGLDrawItem item;
  item.kind = LV2OGLDrawItem::kQuad;
  item.texture = texture;
  item.x0 = left;
  item.y0 = top;
  item.x1 = right;
  item.y1 = bottom;
  item.colour = colour;
  items.push_back(item);
}

// Texture stays null here, and the coordinates are two end points, not edges, so neither end need
// be the upper or left one.
void LV2OGLDrawList::AddLine(float x0, float y0, float x1, float y1, const LV2OGLColour& colour) {
  LV2OGLDrawItem item;
  item.kind = LV2OGLDrawItem::kLine;
  item.x0 = x0;
  item.y0 = y0;
  item.x1 = x1;
  item.y1 = y1;
  item.colour = colour;
  items.push_back(item);
}

void LV2IssueOGLDrawList(const LV2OGLDrawList& list) {
  if (list.width < 1 || list.height < 1) return;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  const float sign = list.negateY ? -1.0f : 1.0f;
  // Saves only the current attributes, such as the colour each item sets. The viewport, both
  // matrices and the blending stay as set here after popAttrib.
  gl.pushAttrib(Orvane::kOVGLCurrentBit);
  gl.viewport(0, 0, list.width, list.height);
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.loadIdentity();
  // With negateY the range runs from -height to 0: at height 100, y 20 is issued as -20, 20 pixels
  // below the top edge.
  gl.ortho(0.0, list.width, list.orthoBottom, list.orthoTop, -100.0, 100.0);
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.loadIdentity();
  gl.enable(Orvane::kOVGLBlend);
  gl.blendFunc(Orvane::kOVGLSrcAlpha, Orvane::kOVGLOneMinusSrcAlpha);
  LV2IssueOGLDrawItems(list.items, sign);
  gl.popAttrib();
}

void LV2IssueOGLDrawItems(const std::vector<LV2OGLDrawItem>& items, float ySign) {
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  for (const LV2OGLDrawItem& item : items) {
    gl.color4f(item.colour.r, item.colour.g, item.colour.b, item.colour.a);
    if (item.kind == LV2OGLDrawItem::kLine) {
      gl.begin(Orvane::kOVGLLines);
      gl.vertex3f(item.x0, ySign * item.y0, 0.0f);
      gl.vertex3f(item.x1, ySign * item.y1, 0.0f);
      gl.end();
      continue;
    }
    Orvane::OVBitmapOpenGLTexture* texture = item.texture;
    // Setup and cleanup stand outside begin and end, since GL accepts little but vertex data
    // between them.
    if (texture) texture->SetupForRender();
    gl.begin(Orvane::kOVGLQuads);
    // Texture row 0 at the quad's top edge.
    const float corners[4][4] = {{0, 0, item.x0, item.y0},
                                 {1, 0, item.x1, item.y0},
                                 {1, 1, item.x1, item.y1},
                                 {0, 1, item.x0, item.y1}};
    for (const auto& c : corners) {
      // The coordinate must come before its vertex, because GL gives a vertex the texture
      // coordinate current when it is issued.
      if (texture) texture->NormalisedTexCoord2f(c[0], c[1]);
      gl.vertex3f(c[2], ySign * c[3], 0.0f);
    }
    gl.end();
    if (texture) texture->CleanupAfterRender();
  }
}
