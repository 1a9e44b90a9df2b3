// The network view's drawing pass: background, items, ports and labels, links, the dragged
// link, the rubber band, the panels of the shown group's inputs and the buttons.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "lvlib/networkview/ng_bookmark_manager.h"
#include "lvlib/networkview/ng_client.h"
#include "lvlib/networkview/ng_draw_style.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/networkview/ng_node_collection.h"
#include "lvlib/networkview/ng_renderer.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/preview/gl_text_fonts.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/opengl_calls.h"

namespace {
// Panels are 20 pixels high, so a centre 10 pixels inside the viewport's edge puts the outer side
// exactly on that edge.
constexpr float kPanelHalfHeight = 10.0f;
constexpr float kIconHalfSide = 12.0f;
// Alternate bits are set, so with a repeat factor of 1 every second pixel of a stippled line is
// drawn.
constexpr uint16_t kRubberBandStipple = 0xAAAA;

Orvane::OVOpenGLCalls& GL() { return Orvane::OVGetOpenGLCalls(); }

void Vertex(double x, double y, double z = 0.0) {
  GL().vertex3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void Colour(const nxFCol& c, float a) { GL().color4f(c.r, c.g, c.b, a); }

void Triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  GL().begin(Orvane::kOVGLTriangles);
  Vertex(x1, y1);
  Vertex(x2, y2);
  Vertex(x3, y3);
  GL().end();
}

// Takes x, y pairs; two consecutive pairs make one separate segment, not part of a connected
// strip.
void Lines(std::initializer_list<float> xy) {
  GL().begin(Orvane::kOVGLLines);
  for (auto v = xy.begin(); v + 1 < xy.end(); v += 2) Vertex(v[0], v[1]);
  GL().end();
}

// Back to front: the collection's first item is on top.
std::vector<ngNode*> InDrawingOrder(const ngNodeCollection* collection) {
  // A null collection gives an empty list, which lets Draw and DrawLinks loop without a check of
  // their own.
  std::vector<ngNode*> items;
  if (!collection) return items;
  collection->ForEach([&items](ngNode* item) { items.push_back(item); });
  std::reverse(items.begin(), items.end());
  return items;
}

void SetCapability(uint32_t capability, bool on) {
  if (on)
    GL().enable(capability);
  else
    GL().disable(capability);
}
}  // namespace

// Works in world units down to the rubber band, then in pixels for the panels and the bar. The
// depth test is off, so what is drawn later covers what came before and the order of the calls is
// the stacking order.
void ngRenderer::Draw() {
  // An empty viewport returns before any GL call, the clear included.
  if (viewportWidth_ <= 0 || viewportHeight_ <= 0) return;
  const float zoom = static_cast<float>(zoom_);
  LoadIcons();
  Orvane::OVOpenGLCalls& gl = GL();
  gl.clearColor(background_.r, background_.g, background_.b, 1.0f);
  gl.clearDepth(1.0);
  gl.depthFunc(Orvane::kOVGLLess);
  gl.disable(Orvane::kOVGLDepthTest);
  gl.shadeModel(Orvane::kOVGLSmooth);
  gl.enable(Orvane::kOVGLBlend);
  gl.blendFunc(Orvane::kOVGLSrcAlpha, Orvane::kOVGLOneMinusSrcAlpha);
  const bool smooth = LV2PreferencesManager::Instance()->GetPreferences().networkViewAAFlag;
  SetCapability(Orvane::kOVGLPolygonSmooth, smooth);
  SetCapability(Orvane::kOVGLLineSmooth, smooth);
  // Red says the engine is not attached.
  if (!collection_ || !controller_) gl.clearColor(1.0f, 0.0f, 0.0f, 1.0f);
  // Clears with whichever clearColor was set last, so the red override has to come before this
  // call.
  gl.clear(Orvane::kOVGLColorBufferBit | Orvane::kOVGLDepthBufferBit);

  gl.loadIdentity();
  // A world point is moved by the pan first and scaled second: with a pan of 10 and a zoom of 2,
  // world x 30 lands at 40.
  gl.scaled(zoom_, zoom_, 1.0);
  gl.translated(-pan_.x, -pan_.y, -pan_.z);
  const ngLinkStroke stroke = ngLinkStrokeAtZoom(zoom);
  // Ports and links inherit this width. DrawOutline and DrawChildrenBox set their own between
  // pushAttrib and popAttrib, which keeps it intact for them.
  gl.lineWidth(stroke.width);

  const std::vector<ngNode*> items = InDrawingOrder(collection_);
  const float labelSize = ngInputLabelPointSize(zoom);
  // Items out of view are skipped here, but DrawLinks walks the whole collection, so a link
  // between two unseen items is still drawn where it crosses the view.
  for (ngNode* item : items) {
    if (!IsNodeVisible(*item)) continue;
    if (item->IsGroup())
      DrawGroupNode(item);
    else if (item->IsNote())
      DrawNoteNode(item);
    else
      DrawNode(item);
    if (item->HasOverlapWarning()) DrawOutline(item);
    if (item->GetInputCount() > 0 || item->GetOutputCount() > 0) DrawPorts(item, labelSize);
  }
  DrawLinks(stroke.alpha);

  // The rectangle is in world units, so the band has to be drawn before the zoom and pan are
  // dropped below.
  if (client_ && (client_->IsSelecting() || client_->IsZoomSelecting())) {
    const ngBox r = client_->GetRectangle();
    auto band = [&r] {
      GL().begin(Orvane::kOVGLLineLoop);
      Vertex(r.minX, r.minY);
      Vertex(r.maxX, r.minY);
      Vertex(r.maxX, r.maxY);
      Vertex(r.minX, r.maxY);
      GL().end();
    };
    // The solid white loop fills the gaps of the dotted black one laid over it, so the band shows
    // on dark and light backgrounds alike.
    gl.color4f(1, 1, 1, 1);
    band();
    gl.lineStipple(1, kRubberBandStipple);
    gl.enable(Orvane::kOVGLLineStipple);
    gl.color4f(0, 0, 0, 1);
    band();
    gl.disable(Orvane::kOVGLLineStipple);
  }

  // From here one unit is one pixel and the origin is the centre of the viewport.
  gl.loadIdentity();
  DrawPanels();
  DrawOverlay();
  gl.loadIdentity();
}

// Port shapes are in world units and grow with the zoom, while the names of hovered ports are
// scaled by 1 / zoom and keep their size on screen.
void ngRenderer::DrawPorts(ngNode* item, float labelSize) {
  const int n = item->GetInputCount();
  const float zoom = static_cast<float>(zoom_);
  const float scale = 1.0f / zoom;
  // Ports fade below zoom 0.25: at 0.1 an enabled one gets alpha 0.4 and a disabled one 0.06.
  const float portAlpha = std::min(1.0f, 4 * zoom);
  const float portAlphaLow = 0.15f * portAlpha;
  const ngLabelAlphas labelAlphas = ngLabelAlphasAtSize(labelSize);
  const double w = item->GetSize().x;
  // The distance between neighbouring inputs in pixels. Four inputs on an item 100 wide stand 100
  // / 3.5 = 28.6 units apart, about 57 pixels at zoom 2; a lone input has the whole width.
  const float spacing =
      static_cast<float>(n < 2 ? w : static_cast<float>(w / (n - 1 + 0.5))) * zoom;
  const float heightPx = static_cast<float>(item->GetSize().y) * zoom;
  const bool hoveredHere = client_ && client_->GetHoveredTarget().node == item;
  // Both mark vectors are indexed by input number below. Labels that have faded to alpha 0 are not
  // asked for.
  const ngLabelMarks marks = ngMarkInputLabels(*item, labelAlphas.high != 0.0f, hoveredHere);
  const nxVector& centre = item->GetPosition();
  const float screenX = static_cast<float>(WorldToScreen(centre.x, centre.y, centre.z).x);
  const float textGrey = IsBackgroundLight() ? 0.0f : 1.0f;

  for (int i = 0; i < n; ++i) {
    const ngLinkTarget target(item, i);
    const nxVector p = GetInputPortPosition(target, false);
    GL().pushMatrix();
    GL().translated(p.x, p.y, p.z);
    Colour(connection_, item->GetInputEnabled(i) ? portAlpha : portAlphaLow);
    Triangle(0, -7.5f, -7.5f, 0, 7.5f, 0);
    // A downward arrow of a shaft and two barbs, in the colour and alpha just set for the
    // triangle.
    if (IsInputLinkedFromOutside(item, i))
      Lines({0, 15, 0, 0, -7.5f, 7.5f, 0, 0.75f, 0, 0.75f, 7.5f, 7.5f});
    GL().popMatrix();
    const nxString name = item->GetInputName(i);
    if (client_ && client_->IsHoveredTarget(target)) {
      GL().pushMatrix();
      // Keeps the name at least 10 pixels and at least 9.5 units from the port, beyond the
      // triangle's half width of 7.5: the offset is 20 units at zoom 0.5 and 9.5 at zoom 2.
      GL().translated(p.x + std::max(9.5f, 10 * scale), p.y + 3, p.z);
      GL().color4f(textGrey, textGrey, textGrey, 1.0f);
      DrawTextWithFont(GetFont(1), name.Str(), 0, 0, scale);
      GL().popMatrix();
    } else if (marks.labelled[static_cast<size_t>(i)]) {
      // Spacing is already in pixels, so the room is too; the margin of 2 units taken off below is
      // multiplied by the zoom to match.
      const float room = spacing * static_cast<float>(ngLabelRoomInSpacings(*item, i));
      Colour(connection_, item->GetInputActive(i) ? labelAlphas.high : labelAlphas.low);
      DrawLabel(name.Str(), GetFont(kLabelFontSlot), true, marks.cut[static_cast<size_t>(i)],
                labelSize, static_cast<float>(p.x + 1), static_cast<float>(p.y), room - 2 * zoom,
                heightPx, scale, screenX);
    }
  }

  // Only output 0 is drawn, however many outputs the item has.
  if (item->GetOutputCount() < 1) return;
  const ngLinkSource source(item, 0);
  const nxVector p = GetOutputPortPosition(source, false);
  GL().pushMatrix();
  GL().translated(p.x, p.y, p.z);
  Colour(connection_, item->GetEnabledState() ? portAlpha : portAlphaLow);
  Triangle(0, -1, -8.5f, 7.5f, 8.5f, 7.5f);
  if (IsOutputLinkedOutside(item, 0)) {
    // The same arrow as for inputs, set 18.75 units to the left so that its barbs clear the
    // triangle.
    GL().translated(0.0, -7.5, 0.0);
    Lines({-18.75f, 15, -18.75f, 0, -26.25f, 7.5f, -18.75f, 0.75f, -18.75f, 0.75f, -11.25f, 7.5f});
  }
  GL().popMatrix();
  if (client_ && client_->IsHoveredSource(source)) {
    const nxString name = item->GetOutputName(0);
    FTFont* font = GetFont(1);
    GL().pushMatrix();
    GL().translated(p.x + std::max(9.5f, 10 * scale), p.y + 5 - 10 * scale, p.z);
    // A halo in the background colour keeps the name readable over links.
    Colour(background_, 1.0f);
    // An offset of scale is one pixel on screen, so the halo lies one pixel to the lower left,
    // straight below and to the lower right of the name.
    DrawTextWithFont(font, name.Str(), -scale, -scale, scale);
    DrawTextWithFont(font, name.Str(), 0, -scale, scale);
    DrawTextWithFont(font, name.Str(), scale, -scale, scale);
    GL().color4f(textGrey, textGrey, textGrey, 1.0f);
    DrawTextWithFont(font, name.Str(), 0, 0, scale);
    GL().popMatrix();
  }
}

// Unconnected inputs are passed on as well; DrawLink drops them.
void ngRenderer::DrawLinks(float alpha) {
  for (ngNode* item : InDrawingOrder(collection_))
    for (int i = 0; i < item->GetInputCount(); ++i)
      DrawLink(item->GetInputSource(i), ngLinkTarget(item, i),
               item->GetInputActive(i) ? alpha : 0.15f * alpha);
  if (client_) {
    for (int32_t j = 0; j < client_->GetExternalInputCount(); ++j) {
      ngExternalInput* input = client_->GetExternalInput(j);
      if (input) DrawLink(ngLinkSource(*input), ngLinkTarget(nullptr, -1, input), alpha);
    }
  }
  if (!dragLineShown_) return;
  // Tested before acceptance, so a link that is both accepted and rejected shows red.
  if (dragReject_)
    GL().color4f(0.5f, 0.0f, 0.0f, alpha);
  else if (dragAccept_)
    GL().color4f(0.0f, 1.0f, 0.0f, alpha);
  else
    Colour(connection_, alpha);
  GL().begin(Orvane::kOVGLLines);
  Vertex(dragStart_.x, dragStart_.y, dragStart_.z);
  Vertex(dragEnd_.x, dragEnd_.y, dragEnd_.z);
  GL().end();
  if (!dragCircular_ || !circularIcon_) return;
  const float midX = static_cast<float>((dragStart_.x + dragEnd_.x) / 2);
  const float midY = static_cast<float>((dragStart_.y + dragEnd_.y) / 2);
  // The corners are offset in screen pixels and converted back, which keeps the icon 24 pixels
  // wide at any zoom. At zoom 2 a middle of (20, 10) gives corners from 14 to 26 in x.
  const nx2Vector s = WorldToScreen(midX, midY, dragStart_.z);
  struct Corner {
    float dx, dy, u, v;
  };
  constexpr Corner kCorners[] = {{-kIconHalfSide, -kIconHalfSide, 0, 0},
                                 {-kIconHalfSide, kIconHalfSide, 1, 0},
                                 {kIconHalfSide, kIconHalfSide, 1, 1},
                                 {kIconHalfSide, -kIconHalfSide, 0, 1}};
  circularIcon_->SetupForRender();
  GL().color4f(1, 1, 1, 1);
  GL().begin(Orvane::kOVGLQuads);
  for (const Corner& c : kCorners) {
    circularIcon_->NormalisedTexCoord2f(c.u, c.v);
    const nxVector at = ScreenToWorld(s.x + c.dx, s.y + c.dy);
    Vertex(at.x, at.y, dragStart_.z);
  }
  GL().end();
  circularIcon_->CleanupAfterRender();
}

void ngRenderer::DrawLink(const ngLinkSource& source, const ngLinkTarget& target, float alpha) {
  // A source with neither node nor port belongs to an unconnected input and leaves no trace, not
  // even a colour call.
  if (!source.node && !source.port) return;
  const nxVector from = GetOutputPortPosition(source, false);
  const nxVector to = GetInputPortPosition(target, false);
  // Hovering replaces the alpha as well as the colour, so even a faint link shows up fully.
  if (client_ && (client_->IsHoveredSource(source) || client_->IsHoveredTarget(target)))
    GL().color4f(1.0f, 0.5f, 0.0f, 1.0f);
  else
    Colour(connection_, alpha);
  GL().begin(Orvane::kOVGLLines);
  Vertex(from.x, from.y, from.z);
  Vertex(to.x, to.y, to.z);
  GL().end();
}

// Expects the identity matrix that Draw loads just before, since its coordinates are pixels from
// the viewport's centre.
void ngRenderer::DrawPanels() {
  if (!client_) return;
  const float width = static_cast<float>(viewportWidth_);
  const float height = static_cast<float>(viewportHeight_);
  // Along the top the shown group's inputs as seen from inside, along the bottom the points
  // its network ends in.
  struct Panel {
    int32_t count;
    float yc;
    const char* title;
    float titleInset;
    bool top;
  };
  const Panel panels[] = {
      {client_->GetPortCount(), height / 2 - kPanelHalfHeight, "External Inputs:", 0, true},
      {client_->GetExternalInputCount(), kPanelHalfHeight - height / 2, "Final Inputs:", 4, false},
  };
  FTFont* font = GetFont(1);
  for (const Panel& panel : panels) {
    if (panel.count < 1) continue;
    float x = -width / 2;
    const float yc = panel.yc;
    Colour(panel_, 1.0f);
    GL().begin(Orvane::kOVGLQuads);
    Vertex(x, yc - kPanelHalfHeight);
    Vertex(x + width, yc - kPanelHalfHeight);
    Vertex(x + width, yc + kPanelHalfHeight);
    Vertex(x, yc + kPanelHalfHeight);
    GL().end();
    GL().color4f(0, 0, 0, 1);
    DrawTextWithFont(font, panel.title, x + panel.titleInset, yc - 4, 1.0f);
    // Spreads the names with equal gaps that include both ends: two names in a width of 600 are
    // 200 apart, at -100 and 100. Links end where the port position methods say, so those have to
    // use the same spacing.
    const float step = width / static_cast<float>(panel.count + 1);
    x += step;
    for (int32_t i = 0; i < panel.count; ++i) {
      nxString name;
      if (panel.top) {
        name = client_->GetPortName(i);
      } else if (const ngExternalInput* input = client_->GetExternalInput(i)) {
        name = input->name;
      }
      const int tw = static_cast<int>(GetTextWidth(font, name.Str()));
      // Leaves about 4 pixels on each side of the name: a width of 13 gives a half width of 10,
      // and an empty name still gets 4.
      const int half = (tw + 8) / 2;
      GL().pushMatrix();
      GL().translated(x, yc, 0.0);
      // Painted in the panel's colour, the box hides the part of the title that a name would
      // otherwise overlap.
      Colour(panel_, 1.0f);
      GL().begin(Orvane::kOVGLQuads);
      Vertex(-half, -kPanelHalfHeight);
      Vertex(half, -kPanelHalfHeight);
      Vertex(half, kPanelHalfHeight);
      Vertex(-half, kPanelHalfHeight);
      GL().end();
      Colour(connection_, 1.0f);
      if (panel.top) {
        // The tip comes to 16 pixels below the panel's centre, 6 beyond its lower edge, with the
        // base inside the panel.
        GL().translated(0.0, -15.0, 0.0);
        Triangle(0, -1, -8.5f, 7.5f, 8.5f, 7.5f);
      } else {
        // The tip comes to 10 pixels above the panel's centre, exactly on its upper edge.
        GL().translated(0.0, 17.5, 0.0);
        Triangle(0, -7.5f, -7.5f, 0, 7.5f, 0);
      }
      GL().popMatrix();
      GL().color4f(0, 0, 0, 1);
      // The matrix has been popped, so x is again measured from the viewport's centre.
      DrawTextWithFont(font, name.Str(), x - tw / 2.0f, yc - 4, 1.0f);
      x += step;
    }
  }
}

// Runs after the panels, so the bar lies on top of them; without a client or a bar nothing is
// drawn.
void ngRenderer::DrawOverlay() {
  if (!client_) return;
  // Held for the call, so the bar outlives it whatever the client does meanwhile.
  const std::shared_ptr<ngBookmarkManager> bar = client_->GetBookmarksShared();
  if (bar) bar->Draw(viewportWidth_, viewportHeight_);
}
