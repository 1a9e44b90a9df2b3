// The bookmark bar's group and up-level buttons, and what every bar button draws with.
#include "lvlib/networkview/network_bookmark.h"

#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_renderer.h"
#include "nxlib/nodes/base.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/opengl_calls.h"

namespace {
// Draws the bookmark and up-level buttons and passes their clicks to the view. Draw and
// DrawHighlighted both go through DrawFace, which paints the panel first and then the label and,
// on the up button, the icon, so that these lie on top. Panels and labels go through the renderer,
// while icons are drawn with direct OpenGL calls. The current OpenGL colour is shared between
// these steps, so labels and icons set their own just before they draw.
constexpr float kIconSide = 16.0f;
// The label keeps 4 pixels clear at each end.
constexpr float kLabelMargins = 8.0f;
constexpr float kLabelOpacity = 0.75f;

// White on the normal face, black on the lit one.
void LabelColour(bool highlight) {
  const float grey = highlight ? 0.0f : 1.0f;
  Orvane::OVGetOpenGLCalls().color4f(grey, grey, grey, kLabelOpacity);
}
}  // namespace

void apDrawButtonPanel(const ngRenderer* renderer, const ngItem& button,
                       const apNetworkButtonFace& face) {
  if (!renderer) return;
  renderer->DrawBox(face.top, face.bottom, false, true, button.x, button.y, button.x + button.width,
                    button.y + button.height, face.topOpacity, face.bottomOpacity);
}

void apDrawButtonIcon(Orvane::OVBitmapOpenGLTexture* icon, const nx2Vector& origin, float opacity) {
  if (!icon) return;
  // A context that went away took the texture's name with it.
  if (icon->GetTextureName() == 0) icon->SetupTexture();
  icon->SetupForRender();
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  // White with the opacity as alpha, so that texturing which modulates by the colour fades the
  // bitmap without tinting it.
  gl.color4f(1.0f, 1.0f, 1.0f, opacity);
  const float left = static_cast<float>(origin.x);
  const float bottom = static_cast<float>(origin.y);
  struct Corner {
    float dx, dy, s, t;
  };
  // Texture (0, 0) at the top left, so the bitmap's first row is at the top.
  constexpr Corner kCorners[] = {
      {0, kIconSide, 0, 0}, {kIconSide, kIconSide, 1, 0}, {kIconSide, 0, 1, 1}, {0, 0, 0, 1}};
  // With the origin at (4, 104) the corners run (4, 120), (20, 120), (20, 104), (4, 104).
  gl.begin(Orvane::kOVGLQuads);
  for (const Corner& c : kCorners) {
    // OpenGL attaches the current texture coordinate to a vertex when the vertex is issued, so the
    // coordinate has to come first.
    icon->NormalisedTexCoord2f(c.s, c.t);
    gl.vertex3f(left + c.dx, bottom + c.dy, 0.0f);
  }
  gl.end();
  // Pairs with SetupForRender and stays after end, since most OpenGL state calls are invalid
  // between begin and end.
  icon->CleanupAfterRender();
}

// The colour is worked out once here, so a later change of the group's colour does not reach an
// existing bookmark.
apNetworkBookmark::apNetworkBookmark(nxBase* group, ngRenderer* renderer, apNetworkView* view)
    : group_(group), renderer_(renderer), view_(view), colour_(apBookmarkColour(group)) {}

apNetworkBookmark::~apNetworkBookmark() = default;

void apNetworkBookmark::OnClick() {
  if (view_) view_->GoToNode(group_, true);
}

void apNetworkBookmark::DrawFace(bool highlight) {
  apDrawButtonPanel(renderer_, *this, GetFace(highlight));
  // A bookmark without a group still shows its panel, only without a label.
  if (!renderer_ || !group_) return;
  const nxString name = group_->Name();
  const nx2Vector at = apButtonTextOrigin(*this, false);
  LabelColour(highlight);
  // Lit, the whole name shows, over the column's edge when it is long.
  if (highlight)
    renderer_->DrawMediumText(name.Str(), static_cast<float>(at.x), static_cast<float>(at.y), 1.0f);
  else
    renderer_->DrawMediumTextTruncated(name.Str(), static_cast<int>(width - kLabelMargins),
                                       static_cast<float>(at.x), static_cast<float>(at.y), 1.0f);
}

void apNetworkBookmark::Draw() { DrawFace(false); }

void apNetworkBookmark::DrawHighlighted() { DrawFace(true); }

std::string apNetworkBookmark::GetTooltipText() const {
  return group_ ? std::string(group_->Name().Str()) : std::string();
}

float apNetworkBookmark::GetLabelWidth() const {
  if (!renderer_ || !group_) return 0.0f;
  return renderer_->GetMediumTextWidth(group_->Name().Str());
}

// A label that fits exactly is not clipped: a button 80 wide has room for 72, and only more than
// 72 counts. With no renderer or group the label width is 0, which is clipped only on a button
// narrower than 8.
bool apNetworkBookmark::IsLabelClipped() const { return GetLabelWidth() > width - kLabelMargins; }

apNetworkButtonFace apNetworkBookmark::GetFace(bool highlight) const {
  return highlight ? apHighlightedButtonFace(colour_) : apNormalButtonFace(colour_);
}

apNetworkUpButton::apNetworkUpButton(ngRenderer* renderer, apNetworkView* view)
    : renderer_(renderer), view_(view), icon_(std::make_unique<Orvane::OVBitmapOpenGLTexture>()) {
  icon_->SetupFromResource(view_ ? view_->GetContext() : nullptr, "", kIconName, 0, 1);
}

// Defined here because destroying icon_ needs the full texture type, which the header only
// declares.
apNetworkUpButton::~apNetworkUpButton() = default;

void apNetworkUpButton::OnClick() {
  if (view_) view_->GoUp();
}

void apNetworkUpButton::DrawFace(bool highlight) {
  const apNetworkButtonFace face = GetFace(highlight);
  apDrawButtonPanel(renderer_, *this, face);
  if (renderer_) {
    // The true asks for a text origin that leaves room for the icon; the bookmark, which has none,
    // passes false.
    const nx2Vector at = apButtonTextOrigin(*this, true);
    LabelColour(highlight);
    renderer_->DrawMediumText(kLabel, static_cast<float>(at.x), static_cast<float>(at.y), 1.0f);
  }
  // Outside the renderer check, since the icon does not need the renderer.
  apDrawButtonIcon(icon_.get(), apUpButtonIconOrigin(*this), face.iconOpacity);
}

void apNetworkUpButton::Draw() { DrawFace(false); }

void apNetworkUpButton::DrawHighlighted() { DrawFace(true); }

apNetworkButtonFace apNetworkUpButton::GetFace(bool highlight) const {
  return highlight ? apHighlightedButtonFace(colour_) : apNormalButtonFace(colour_);
}
