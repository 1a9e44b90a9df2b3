// The network renderer's node drawing: plain nodes, group frames and notes with their shadows,
// boxes, titles, plus-sign boxes, badges and outlines.
#include <algorithm>
#include <cmath>

#include "lvlib/networkview/ng_client.h"
#include "lvlib/networkview/ng_draw_style.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/networkview/ng_renderer.h"
#include "lvlib/preview/gl_text_fonts.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/opengl_calls.h"

namespace {
// In world units: the bar grows with the zoom and is 30 pixels high at 1.5.
constexpr float kTitleBar = 20.0f;
constexpr float kNoteGamma = 0.45454544f;
// Notes narrower or lower than this show "..." instead of their text.
constexpr int kSmallestNoteText = 30;

Orvane::OVOpenGLCalls& GL() { return Orvane::OVGetOpenGLCalls(); }

void Vertex(float x, float y) { GL().vertex3f(x, y, 0.0f); }

void Colour(const nxFCol& c, float a) { GL().color4f(c.r, c.g, c.b, a); }

void Colour(const ngRGBA& c) { GL().color4f(c.r, c.g, c.b, c.a); }

// Only emits the corners, between a begin and an end of the caller. They run round the edge, so
// the same call serves a filled quad and a line loop.
void Quad(float left, float bottom, float right, float top) {
  Vertex(left, bottom);
  Vertex(right, bottom);
  Vertex(right, top);
  Vertex(left, top);
}

// The flash phase of a frame under a drag.
bool FlashOn(const ngNode& item) {
  // Worked out from the clock at the time of drawing, so the flash advances only when the view is
  // drawn again.
  const int32_t elapsed = item.GetDropTargetSince().DeltaTime(nxSystemTime::GetTheCurrentTime());
  return ngNode::DropTargetBlinkOn(elapsed);
}

ngBackgroundTone CurrentTone() {
  ngBackgroundTone tone;
  tone.dark = ngRenderer::IsBackgroundDark();
  tone.light = ngRenderer::IsBackgroundLight();
  return tone;
}

// A null node or an unknown name leaves the value untouched, so callers set their default before
// the call.
template <class T>
bool ReadParam(const nxBase* node, const char* name, T& value) {
  int index = 0;
  return node && node->FindParam(index, name) && node->GetParam(index, value, nxWhoSystem);
}
}  // namespace

// Draws a soft ring around the origin that fades from the inner colour to full transparency. Inner
// and outer edge lie one margin inside and outside the given size: a width of 100 with a margin of
// 10 fades from 40 to 60 on each side. The middle stays empty, so a box has to be drawn over it.
void ngRenderer::DrawShadow(float width, float height, float margin, float r, float g, float b,
                            float a, float outerR, float outerG, float outerB) const {
  // Places the middle point of each rounded corner. With a margin of 10 it lies 14 units out in x
  // and in y from the fan's centre, a distance of 19.8, close to the 20 of the two neighbouring
  // points.
  const float ha = width / 2, hb = height / 2, m = margin, d = 0.4f * margin;
  // The colour is set anew at each vertex, and the smooth shading chosen in Draw blends between
  // them.
  auto inner = [&](float x, float y) {
    GL().color4f(r, g, b, a);
    Vertex(x, y);
  };
  auto outer = [&](float x, float y) {
    GL().color4f(outerR, outerG, outerB, 0.0f);
    Vertex(x, y);
  };
  GL().begin(Orvane::kOVGLQuads);
  // The four sides in turn: left, top, right and bottom, each from the transparent edge inwards.
  outer(-ha - m, m - hb), outer(-ha - m, hb - m), inner(m - ha, hb - m), inner(m - ha, m - hb);
  outer(m - ha, hb + m), outer(ha - m, hb + m), inner(ha - m, hb - m), inner(m - ha, hb - m);
  outer(ha + m, hb - m), outer(ha + m, m - hb), inner(ha - m, m - hb), inner(ha - m, hb - m);
  outer(ha - m, -hb - m), outer(m - ha, -hb - m), inner(m - ha, m - hb), inner(ha - m, m - hb);
  GL().end();
  struct Fan {
    float cx, cy, x1, y1, x2, y2, x3, y3;
  };
  // One fan per corner. Its first and last outer points are also corners of the adjoining side
  // quads, so the ring closes without gaps.
  const Fan fans[] = {
      {m - ha, m - hb, m - ha, -hb - m, -ha - d, -hb - d, -ha - m, m - hb},
      {m - ha, hb - m, -ha - m, hb - m, -ha - d, hb + d, m - ha, hb + m},
      {ha - m, hb - m, ha - m, hb + m, ha + d, hb + d, ha + m, hb - m},
      {ha - m, m - hb, ha + m, m - hb, ha + d, -hb - d, ha - m, -hb - m},
  };
  for (const Fan& f : fans) {
    GL().begin(Orvane::kOVGLTriangleFan);
    inner(f.cx, f.cy);
    outer(f.x1, f.y1);
    outer(f.x2, f.y2);
    outer(f.x3, f.y3);
    GL().end();
  }
}

// Stacks a lower strip of 2 units, a body with a vertical gradient and an upper strip of 2 units,
// so the box has to be more than 4 units high. The strips adjoin without overlapping, as a
// translucent box would otherwise show darker bands.
void ngRenderer::DrawBox(const nxFCol& topColour, const nxFCol& bottomColour, bool bevel,
                         bool edges, float left, float bottom, float right, float top,
                         float topAlpha, float bottomAlpha) const {
  GL().begin(Orvane::kOVGLQuads);
  Colour(bottomColour, bottomAlpha);
  Vertex(left, bottom + 2);
  Vertex(right, bottom + 2);
  Colour(topColour, topAlpha);
  Vertex(right, top - 2);
  Vertex(left, top - 2);

  // With a bevel the upper strip runs from slightly lighter to darker than the top colour: a
  // channel of 0.5 goes from 0.525 to 0.4375. Without one both ends equal the top colour and the
  // strip blends into the body.
  const nxFCol bevelLow = bevel ? topColour * 0.95f + nxFCol(0.05f, 0.05f, 0.05f) : topColour;
  const nxFCol bevelHigh = bevel ? topColour * 0.875f : topColour;
  Colour(bevelLow, topAlpha);
  Vertex(left, top - 2);
  Vertex(right, top - 2);
  Colour(bevelHigh, topAlpha);
  Vertex(right, top);
  Vertex(left, top);

  // With edges the lowest line has half the brightness of the bottom colour and brightens to it
  // within 2 units.
  Colour(edges ? bottomColour * 0.5f : bottomColour, bottomAlpha);
  Vertex(left, bottom);
  Vertex(right, bottom);
  Colour(bottomColour, topAlpha);
  Vertex(right, bottom + 2);
  Vertex(left, bottom + 2);

  // Darkens the left and right sides with black that fades out over 2 units. These strips lie on
  // top of the box, so they need blending; at a box alpha of 0.8 they start at 0.2.
  if (edges) {
    const float a = 0.25f * topAlpha;
    GL().color4f(0, 0, 0, a);
    Vertex(left, bottom);
    GL().color4f(0, 0, 0, 0);
    Vertex(left + 2, bottom);
    Vertex(left + 2, top);
    GL().color4f(0, 0, 0, a);
    Vertex(left, top);

    GL().color4f(0, 0, 0, 0);
    Vertex(right - 2, bottom);
    GL().color4f(0, 0, 0, a);
    Vertex(right, bottom);
    Vertex(right, top);
    GL().color4f(0, 0, 0, 0);
    Vertex(right - 2, top);
  }
  GL().end();
}

// Moves the origin to the item's centre, so the box and its parts are given by half sizes. Shadows
// come first because the box has to cover their inner parts.
void ngRenderer::DrawNode(ngNode* item) {
  if (!item) return;
  const nxVector& p = item->GetPosition();
  const float hw = static_cast<float>(item->GetSize().x / 2);
  const float hh = static_cast<float>(item->GetSize().y / 2);
  const float zoom = static_cast<float>(zoom_);
  const float scale = 1.0f / zoom;
  const ngPlainNodeLook look =
      ngLookOfPlainNode(item->GetColour(), item->GetEnabledState(), item->IsSelected(),
                        item->IsLit(), zoom, 2 * hw, 2 * hh, CurrentTone(), background_);
  GL().pushMatrix();
  GL().translated(p.x, p.y, p.z);
  const ngShadowLook& glow = look.glow;
  if (glow.shown)
    DrawShadow(glow.width, glow.height, glow.margin, glow.inner.r, glow.inner.g, glow.inner.b,
               glow.inner.a, glow.outer.r, glow.outer.g, glow.outer.b);
  const ngShadowLook& drop = look.dropShadow;
  if (drop.shown) {
    // The offset has a matrix of its own, so the box drawn next stays centred on the item.
    GL().pushMatrix();
    GL().translated(0.0, drop.offsetY, 0.0);
    DrawShadow(drop.width, drop.height, drop.margin, drop.inner.r, drop.inner.g, drop.inner.b,
               drop.inner.a, drop.outer.r, drop.outer.g, drop.outer.b);
    GL().popMatrix();
  }
  DrawBox(look.top, look.bottom, look.bevel, look.bevel, -hw, -hh, hw, hh, look.bodyAlpha,
          look.bodyAlpha);
  // Pixels taken by the plus-sign box, to be subtracted from the room of the title.
  int children = 0;
  // A plain node has no title bar, so its full height serves as the bar and the plus-sign box
  // grows with the node.
  if (HasChildren(item)) children = DrawChildrenBox(item, 2 * hh);
  if (IsNodeAnimated(item)) DrawAnimatedBadge(item, 2 * hh);
  // Has to come after the badge, which leaves white as the current colour.
  Colour(look.text);
  // The title starts 5 units inside the left edge. Its room is given in pixels and its position in
  // world units, with scale to convert between them.
  DrawLabel(item->GetName().Str(), GetFont(kTitleFontSlot), false, GetClipNodeText(),
            look.pointSize, 5 - hw, -hh, static_cast<float>(GetNodeScreenWidth(*item) - children),
            static_cast<float>(GetNodeScreenHeight(*item)), scale,
            static_cast<float>(WorldToScreen(p.x, p.y, p.z).x));
  GL().popMatrix();
}

// Shared by groups and notes. Their shadow is centred on the frame, without the vertical offset
// that plain nodes have.
void ngRenderer::DrawFrameShadows(const ngFrameLook& look) const {
  const ngShadowLook& glow = look.glow;
  if (glow.shown)
    DrawShadow(glow.width, glow.height, glow.margin, glow.inner.r, glow.inner.g, glow.inner.b,
               glow.inner.a, glow.outer.r, glow.outer.g, glow.outer.b);
  const ngShadowLook& shadow = look.shadow;
  if (shadow.shown) {
    GL().pushMatrix();
    DrawShadow(shadow.width, shadow.height, shadow.margin, shadow.inner.r, shadow.inner.g,
               shadow.inner.b, shadow.inner.a, shadow.outer.r, shadow.outer.g, shadow.outer.b);
    GL().popMatrix();
  }
}

void ngRenderer::DrawGroupNode(ngNode* item) {
  if (!item) return;
  const nxVector& p = item->GetPosition();
  const float hw = static_cast<float>(item->GetSize().x / 2);
  const float hh = static_cast<float>(item->GetSize().y / 2);
  const float zoom = static_cast<float>(zoom_);
  const bool selected = item->IsSelected();
  const bool flashing = item->IsDropTarget();
  // The clock is read only while something is dragged over the group; otherwise the flash phase is
  // simply off.
  const ngFrameLook look =
      ngLookOfGroup(item->GetColour(), item->GetEnabledState(), selected, item->IsLit(), flashing,
                    flashing && FlashOn(*item), zoom, 2 * hw, 2 * hh, CurrentTone(), background_);
  GL().pushMatrix();
  GL().translated(p.x, p.y, p.z);
  DrawFrameShadows(look);
  // Title bar and body are two boxes that meet 20 units below the top. A selected group loses the
  // dark edges on both and gains a bevel on the body.
  DrawBox(look.top, look.bottom, true, !selected, -hw, hh - kTitleBar, hw, hh, look.titleAlpha,
          look.titleAlpha);
  DrawBox(look.top, look.bottom, selected, !selected, -hw, -hh, hw, hh - kTitleBar, look.bodyAlpha,
          look.bodyAlpha);
  int children = 0;
  // The box is sized for the title bar, not for the whole group, and so sits in its right end.
  if (HasChildren(item)) children = DrawChildrenBox(item, kTitleBar);
  Colour(look.text);
  DrawLabel(item->GetName().Str(), GetFont(kFrameTitleFontSlot), false, GetClipNodeText(),
            look.pointSize, 5 - hw, hh - kTitleBar,
            static_cast<float>(GetNodeScreenWidth(*item) - children), kTitleBar * zoom, 1.0f / zoom,
            static_cast<float>(WorldToScreen(p.x, p.y, p.z).x));
  GL().popMatrix();
}

// Draws the frame as for a group, then the text below the title. The origin moves twice on the
// way, first to the text's left edge under the title bar and then down to the first line; the
// final popMatrix undoes both.
void ngRenderer::DrawNoteNode(ngNode* item) {
  if (!item) return;
  nxBase* node = NodeOf(item);
  const nxVector& p = item->GetPosition();
  const float hw = static_cast<float>(item->GetSize().x / 2);
  const float hh = static_cast<float>(item->GetSize().y / 2);
  const float zoom = static_cast<float>(zoom_);
  const float scale = 1.0f / zoom;
  const bool selected = item->IsSelected();
  const float titlePx = kTitleBar * zoom;
  const ngFrameLook look = ngLookOfNote(item->GetColour(), item->GetEnabledState(), selected,
                                        item->IsLit(), zoom, 2 * hw, 2 * hh, background_);
  GL().pushMatrix();
  GL().translated(p.x, p.y, p.z);
  DrawFrameShadows(look);
  DrawBox(look.top, look.bottom, true, !selected, -hw, hh - kTitleBar, hw, hh, look.titleAlpha,
          look.titleAlpha);
  DrawBox(look.top, look.bottom, selected, !selected, -hw, -hh, hw, hh - kTitleBar, look.bodyAlpha,
          look.bodyAlpha);
  int children = 0;
  if (HasChildren(item)) children = DrawChildrenBox(item, kTitleBar);

  // Black stays in use when the node is null or has no stored colour.
  nxFCol ink(0, 0, 0);
  nxManRgb stored;
  if (ReadParam(node, "gui_note_text_colour", stored))
    ink = nxFCol(std::pow(stored.r, kNoteGamma), std::pow(stored.g, kNoteGamma),
                 std::pow(stored.b, kNoteGamma));
  // The title uses the alpha of the look, while the note's text further down is drawn at full
  // alpha.
  Colour(ink, look.textAlpha);
  const float screenX = static_cast<float>(WorldToScreen(p.x, p.y, p.z).x);
  DrawLabel(item->GetName().Str(), GetFont(kFrameTitleFontSlot), false, GetClipNodeText(),
            look.pointSize, 5 - hw, hh - kTitleBar,
            static_cast<float>(GetNodeScreenWidth(*item) - children), titlePx, scale, screenX);
  GL().translated(5 - hw, hh - kTitleBar, 0.0);

  unsigned char custom = 0;
  int size = 10;
  // A null node leaves the custom flag at 0, so the fixed sizes are used; a custom size that
  // cannot be found stays at 10.
  if (node) {
    ReadParam(node, "gui_note_use_custom_text_size", custom);
    if (custom) ReadParam(node, "gui_note_custom_text_size", size);
  }
  FTFont* font = nullptr;
  float lineHeight = 0.0f;
  float offset = 0.0f;
  if (custom) {
    font = GetFont(kNoteFontSlot);
    if (font) {
      // The slot is shared by all notes with a custom size, so the size is set again for each one,
      // before the line height is read. The lower limit of 1 keeps a zero or negative size from
      // becoming a huge unsigned number.
      FTGLFonts::SetFaceSize(font, static_cast<unsigned>(std::max(1, size)));
      item->SetNoteFonts(fonts_, font);
      lineHeight = std::ceil(FTGLFonts::LineHeight(font));
    }
    offset = 10 - 4 * scale;
  } else {
    // The fixed sizes follow the zoom.
    struct Step {
      float zoom;
      int slot;
      float lineHeight;
      float inset;
    };
    // Ordered from large to small, so the first threshold reached wins: zoom 0.6 passes over 0.9
    // and takes slot 1 with lines of 13 pixels.
    constexpr Step kSteps[] = {{0.9f, 2, 20, 6}, {0.45f, 1, 13, 4}, {0.0f, 0, 11, 3.25f}};
    // Starts at the smallest size, so the pointer is set even if no threshold is reached.
    const Step* step = &kSteps[2];
    for (const Step& each : kSteps)
      if (zoom >= each.zoom) {
        step = &each;
        break;
      }
    font = GetFont(step->slot);
    lineHeight = step->lineHeight;
    offset = 10 - step->inset * scale;
    item->SetNoteFonts(fonts_, font);
  }
  // Moves to the first baseline, which lies 10 units plus the line height less its inset below the
  // title bar. At zoom 0.6 that is 10 + (13 - 4) / 0.6 = 25 units.
  GL().translated(0.0, -(lineHeight * scale + offset), 0.0);

  nxString text;
  // Without a font or a text parameter the frame and title stand alone.
  if (node && font && ReadParam(node, "gui_note_text", text)) {
    item->SetNoteText(text);
    Colour(ink, 1.0f);
    const int wPx = GetNodeScreenWidth(*item);
    // What is left for the text in pixels, under the title bar and with 5 pixels to spare.
    const float hPx = static_cast<float>(GetNodeScreenHeight(*item)) - titlePx - 5;
    // Both sides have to exceed 30 pixels. A smaller note shows dots if it has any text and
    // nothing if the text is empty.
    if (wPx > kSmallestNoteText && hPx > kSmallestNoteText) {
      // The note's left edge on screen: its centre less half its width.
      const float left = screenX - wPx / 2.0f;
      if (item->DrawNoteText(0, 0, static_cast<float>(wPx), hPx, left, scale)) {
        const float dot = FTGLFonts::Advance(font, ".");
        const float inset = FTGLFonts::FaceSize(font) > 10 ? 5.0f : 4.0f;
        // Right-aligns the three dots: in a note 200 pixels wide, dots of 3 pixels and an inset of
        // 5 start at pixel 186.
        const float x1 = (wPx - (3 * dot + inset)) * scale;
        // The origin is the first baseline, so the last one is the height less one line further
        // down: with 100 pixels and lines of 20 it lies 80 pixels below.
        const float y1 = (lineHeight - hPx) * scale;
        // The holder's own drawing puts "..." at the raster position for bitmaps and scaled
        // at the point for textures: the bottom right of the text area for both kinds.
        DrawTextWithFont(font, "...", x1, y1, scale);
      }
    } else if (text.Length() > 0) {
      DrawMediumText("...", 0, 0, 1);
    }
  }
  GL().popMatrix();
}

// Draws a plus sign in a square at the top right of the item and returns the square's width in
// whole pixels, which callers take off the title's room. The matrix must already be at the item's
// centre.
int ngRenderer::DrawChildrenBox(ngNode* item, float barHeight) const {
  if (!item) return 0;
  const float hw = static_cast<float>(item->GetSize().x / 2);
  const float hh = static_cast<float>(item->GetSize().y / 2);
  // A margin of 3 units on each side: a bar of 20 gives a square of 14.
  const float side = barHeight - 6;
  const float right = hw - 3, top = hh - 3;
  const float left = hw - side - 3, bottom = hh - barHeight + 3;
  const float zoom = static_cast<float>(zoom_);
  // Saves colour and line width, so the caller's colour and the link width set in Draw survive.
  GL().pushAttrib(Orvane::kOVGLCurrentBit | Orvane::kOVGLLineBit);
  GL().color4f(0.9f, 0.9f, 0.9f, 0.6f);
  GL().begin(Orvane::kOVGLQuads);
  Quad(left, bottom, right, top);
  GL().end();
  // Four times the zoom from 0.5 upwards and 2 pixels below that, where both rules agree.
  GL().lineWidth(2 * zoom >= 1 ? 2 * zoom * 2 : 2.0f);
  GL().color4f(0.4f, 0.4f, 0.4f, 1.0f);
  const float cx = (left + right) / 2, cy = (bottom + top) / 2;
  GL().begin(Orvane::kOVGLLines);
  Vertex(cx, top - 1);
  Vertex(cx, bottom + 1);
  Vertex(left + 1, cy);
  Vertex(right - 1, cy);
  GL().end();
  GL().popAttrib();
  const nxVector& p = item->GetPosition();
  // Both edges are converted and subtracted, so the position cancels out and the zoom remains: 14
  // units at zoom 1.5 give 21 pixels.
  return static_cast<int>(WorldToScreen(p.x + right, p.y, p.z).x -
                          WorldToScreen(p.x + left, p.y, p.z).x);
}

// Draws nothing without a texture. The badge is a square as high as the size passed in, which is
// the node's height.
void ngRenderer::DrawAnimatedBadge(ngNode* item, float size) const {
  if (!item || !animatedBadge_) return;
  const float hw = static_cast<float>(item->GetSize().x / 2);
  const float half = size / 2;
  GL().pushMatrix();
  // Leaves a gap of 6 units between the node's right edge and the badge.
  GL().translated(half + hw + 6, 0.0, 0.0);
  animatedBadge_->SetupForRender();
  // White keeps the texture's own colours; it stays current afterwards, so callers set their
  // colour again.
  GL().color4f(1, 1, 1, 1);
  GL().begin(Orvane::kOVGLQuads);
  animatedBadge_->NormalisedTexCoord2f(0, 1);
  Vertex(-half, -half);
  animatedBadge_->NormalisedTexCoord2f(1, 1);
  Vertex(half, -half);
  animatedBadge_->NormalisedTexCoord2f(1, 0);
  Vertex(half, half);
  animatedBadge_->NormalisedTexCoord2f(0, 0);
  Vertex(-half, half);
  GL().end();
  animatedBadge_->CleanupAfterRender();
  GL().popMatrix();
}

// Draws after the item itself and one unit outside it, in a matrix of its own because the item's
// has been popped by then.
void ngRenderer::DrawOutline(ngNode* item) const {
  if (!item) return;
  const nxVector& p = item->GetPosition();
  const float hw = static_cast<float>(item->GetSize().x / 2) + 1;
  const float hh = static_cast<float>(item->GetSize().y / 2) + 1;
  GL().pushMatrix();
  GL().translated(p.x, p.y, p.z);
  // Without this the widths below would carry over to the ports and links drawn later.
  GL().pushAttrib(Orvane::kOVGLCurrentBit | Orvane::kOVGLLineBit);
  auto loop = [&](float width, float grey) {
    GL().lineWidth(width);
    GL().color4f(grey, grey, grey, 0.75f);
    GL().begin(Orvane::kOVGLLineLoop);
    Quad(-hw, -hh, hw, hh);
    GL().end();
  };
  // The thin grey line runs along the middle of the wide white one, leaving about a pixel of white
  // on either side. The widths are pixels and do not follow the zoom.
  loop(3, 1.0f);
  loop(1, 0.5f);
  GL().popAttrib();
  GL().popMatrix();
}
