// The network view transform, colours, fonts, icons, geometry and framing animation.
#include "lvlib/networkview/ng_renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_client.h"
#include "lvlib/networkview/ng_draw_style.h"
#include "lvlib/networkview/ng_node.h"
#include "lvlib/networkview/node_client.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/preview/gl_text_fonts.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/colour.h"
#include "orvane/graphics/opengl_calls.h"

namespace {
constexpr double kPortOffset = 7.5;
constexpr double kNearPortOffset = 0.75;
constexpr double kPortHalfSide = 12.5;
constexpr double kPortHalfDepth = 5.5;
constexpr double kTitleBand = 20.0;
// Ports on the canvas sit 27.5 pixels from its border: inputs above the bottom, outputs below the
// top.
constexpr double kFinalInputPixelY = 27.5;
constexpr double kPortPixelsBelowTop = 20.0 + 7.5;
constexpr double kVisibilityMargin = 15.0;
constexpr float kMinimumZoom = 0.01f;
// The open mode of a file parameter that links to a node.
constexpr int kNodeLinkOpenMode = 3;

// These are shared by the whole process: the tone is that of the latest ApplyPreferenceColours
// call on any renderer.
bool gNetworkClipNodeText = true;
bool gNetworkBackgroundIsDark = false;
bool gNetworkBackgroundIsLight = false;

ngBox PortBox(const nxVector& p) {
  ngBox box;
  box.minX = p.x - kPortHalfSide;
  box.maxX = p.x + kPortHalfSide;
  box.minY = p.y - kPortHalfSide;
  box.maxY = p.y + kPortHalfSide;
  box.minZ = p.z - kPortHalfDepth;
  box.maxZ = p.z + kPortHalfDepth;
  return box;
}

nxFCol Unit(const Orvane::OVColour& c) {
  return nxFCol(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f);
}

std::shared_ptr<FTGLFonts> MakeFonts(bool texture) {
  if (texture) return std::make_shared<FTGLTextureFonts>();
  return std::make_shared<FTGLBitmapFonts>();
}
}  // namespace

ngRenderer::ngRenderer() { ApplyPreferenceColours(); }

ngRenderer::~ngRenderer() {
  fonts_.reset();
  animatedBadge_.reset();
  circularIcon_.reset();
}

void ngRenderer::Init(ngClient* client, ngNodeCollection* collection,
                      ngNodeController* controller) {
  client_ = client;
  collection_ = collection;
  controller_ = controller;
  ReloadFonts(LV2PreferencesManager::Instance()->GetPreferences().networkViewTextAAFlag);
}

void ngRenderer::ReloadFonts(const bool& useTextureFonts) {
  textureFonts_ = useTextureFonts;
  fonts_ = MakeFonts(useTextureFonts);
}

void ngRenderer::SetTextAntialiased(bool on) {
  ApplyPreferenceColours();
  ReloadFonts(on);
}

// The kind is read from the member because the argument has been moved from; a null holder counts
// as not having texture fonts.
void ngRenderer::SetFonts(std::shared_ptr<FTGLFonts> fonts) {
  fonts_ = std::move(fonts);
  textureFonts_ = fonts_ && fonts_->GetKind() == 0;
}

FTFont* ngRenderer::GetFont(int slot) const {
  if (!fonts_ || slot < 0 || slot >= FTGLFonts::kSlotCount) return nullptr;
  return fonts_->fonts[slot];
}

void ngRenderer::ApplyPreferenceColours() {
  const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  background_ = Unit(prefs.networkViewBackgroundColour);
  connection_ = Unit(prefs.networkViewConnectionColour);
  panel_ = nxFCol(0.7f, 0.7f, 0.7f);
  float hue = 0.0f, saturation = 0.0f, lightness = 0.0f;
  Orvane::OVColourToHSL(prefs.networkViewBackgroundColour, hue, saturation, lightness);
  const ngBackgroundTone tone = ngToneOfBackground(hue, lightness);
  gNetworkBackgroundIsDark = tone.dark;
  gNetworkBackgroundIsLight = tone.light;
}

bool ngRenderer::IsBackgroundDark() { return gNetworkBackgroundIsDark; }

bool ngRenderer::IsBackgroundLight() { return gNetworkBackgroundIsLight; }

// Can be called repeatedly: it does nothing without an apNodeClient that has a view, and a texture
// already present is kept, including one set by SetIconTexturesForTesting.
void ngRenderer::LoadIcons() {
  auto* nodeClient = dynamic_cast<apNodeClient*>(client_);
  apNetworkView* view = nodeClient ? nodeClient->GetView() : nullptr;
  if (!view) return;
  if (!circularIcon_) {
    circularIcon_ = std::make_unique<Orvane::OVBitmapOpenGLTexture>();
    circularIcon_->SetupFromResource(view->GetContext(), "", "circular_link_icon", 0, 1);
  }
  if (!animatedBadge_) {
    animatedBadge_ = std::make_unique<Orvane::OVBitmapOpenGLTexture>();
    animatedBadge_->SetupFromResource(view->GetContext(), "", "network_badge_animated", 1, 0);
  }
}

void ngRenderer::SetIconTexturesForTesting(std::unique_ptr<Orvane::OVBitmapOpenGLTexture> icon,
                                           std::unique_ptr<Orvane::OVBitmapOpenGLTexture> badge) {
  circularIcon_ = std::move(icon);
  animatedBadge_ = std::move(badge);
}

void ngRenderer::ReleaseGLResources() {
  circularIcon_.reset();
  animatedBadge_.reset();
  fonts_.reset();
}

// The size is stored in every case, since the coordinate conversions depend on it even when no GL
// call is made. The projection gives one unit to a pixel: at 200 by 100 it spans -100 to 100 and
// -50 to 50. The model-view matrix is left selected, at identity.
void ngRenderer::SetViewport(int width, int height, bool apply) {
  viewportWidth_ = width;
  viewportHeight_ = height;
  if (width <= 0 || height <= 0 || !apply) return;
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.viewport(0, 0, width, height);
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.loadIdentity();
  // A two-dimensional projection with the origin at the canvas centre.
  gl.ortho(-width / 2.0, width / 2.0, -height / 2.0, height / 2.0, -1.0, 1.0);
  Orvane::OVCheckOpenGLError();
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.loadIdentity();
}

// Inverse of WorldToScreen. On a 100 by 100 canvas with zoom 2 and pan (10, 20), pixel (70, 50)
// lies 20 pixels or 10 units right of the centre and gives (20, 20). For a zoom within 1e-12 of
// zero the factor is held at 1e12, with the sign kept.
nxVector ngRenderer::ScreenToWorld(double x, double y) const {
  // A zero zoom must not divide by zero.
  const double inverse = std::fabs(zoom_) > 1e-12 ? 1.0 / zoom_ : (zoom_ >= 0 ? 1e12 : -1e12);
  return nxVector((x - viewportWidth_ / 2.0) * inverse + pan_.x,
                  (y - viewportHeight_ / 2.0) * inverse + pan_.y, pan_.z);
}

nx2Vector ngRenderer::WorldToScreen(double x, double y, double /*z*/) const {
  return nx2Vector((x - pan_.x) * zoom_ + viewportWidth_ / 2.0,
                   (y - pan_.y) * zoom_ + viewportHeight_ / 2.0);
}

int ngRenderer::GetNodeScreenWidth(const ngNode& item) const {
  const nxVector& p = item.GetPosition();
  return static_cast<int>(WorldToScreen(p.x + item.GetSize().x, p.y, p.z).x -
                          WorldToScreen(p.x, p.y, p.z).x);
}

int ngRenderer::GetNodeScreenHeight(const ngNode& item) const {
  const nxVector& p = item.GetPosition();
  return static_cast<int>(WorldToScreen(p.x, p.y + item.GetSize().y, p.z).y -
                          WorldToScreen(p.x, p.y, p.z).y);
}

ngBox ngRenderer::GetNodeBox(const ngNode& item) { return item.GetBox(); }

// A frame centred at y 0 and 200 high is hit from 80 to 100 only, so a point in its body misses
// it. The band has a fixed height and reaches below the bottom edge of a frame lower than 20.
ngBox ngRenderer::GetNodeHitBox(const ngNode& item) {
  if (!item.IsGroup() && !item.IsNote()) return item.GetBox();
  const nxVector& p = item.GetPosition();
  const nxVector& s = item.GetSize();
  ngBox box;
  box.minX = p.x - s.x / 2;
  box.maxX = p.x + s.x / 2;
  box.minY = p.y + s.y / 2 - kTitleBand;
  box.maxY = p.y + s.y / 2;
  box.minZ = p.z - s.z;
  box.maxZ = p.z;
  return box;
}

// An item's port follows the item. A target without one is placed in pixels and converted back, so
// it keeps its place on the canvas while the view pans and zooms; near has no effect there.
nxVector ngRenderer::GetInputPortPosition(const ngLinkTarget& target, bool near) const {
  if (const ngNode* item = target.node) {
    const nxVector& p = item->GetPosition();
    const nxVector& s = item->GetSize();
    const int32_t n = item->GetInputCount();
    double x = p.x;
    if (n >= 2) {
      // The spacing is single precision in the drawing, so here too.
      const double spacing = static_cast<float>(s.x / (n - 1 + 0.5));
      // With 3 inputs on an item 160 wide the spacing is 160 / 2.5 = 64, and the ports lie 16, 80
      // and 144 units from the left edge, symmetric about the centre.
      x = p.x - s.x / 2 + spacing * (target.input + 0.25);
    }
    return nxVector(x, p.y + s.y / 2 + (near ? kNearPortOffset : kPortOffset), p.z);
  }
  const int32_t count = client_ ? client_->GetExternalInputCount() : 0;
  const int32_t index = target.external ? target.external->GetIndex() : 0;
  // Three external inputs on a canvas 400 wide go to pixels 100, 200 and 300.
  const double x = static_cast<float>(viewportWidth_ / (count + 1.0) * (index + 1));
  return ScreenToWorld(x, kFinalInputPixelY);
}

// The output index plays no part: the outputs of one item share the point below the middle of its
// bottom edge.
nxVector ngRenderer::GetOutputPortPosition(const ngLinkSource& source, bool near) const {
  if (const ngNode* item = source.node) {
    const nxVector& p = item->GetPosition();
    return nxVector(p.x, p.y - item->GetSize().y / 2 - (near ? kNearPortOffset : kPortOffset), p.z);
  }
  const int32_t count = client_ ? client_->GetPortCount() : 0;
  const int32_t number = source.port ? source.port->GetNumber() : 0;
  return ScreenToWorld(viewportWidth_ / (count + 1.0) * (number + 1),
                       viewportHeight_ - kPortPixelsBelowTop);
}

ngBox ngRenderer::GetInputPortBox(const ngLinkTarget& target) const {
  return PortBox(GetInputPortPosition(target, false));
}

ngBox ngRenderer::GetOutputPortBox(const ngLinkSource& source) const {
  return PortBox(GetOutputPortPosition(source, false));
}

bool ngRenderer::IsNodeVisible(const ngNode& item) const {
  const ngBox box = item.GetBox();
  const double l = WorldToScreen(box.minX, box.minY, 0).x;
  const double r = WorldToScreen(box.maxX, box.minY, 0).x;
  const double b = WorldToScreen(box.minX, box.minY - kVisibilityMargin, 0).y;
  const double t = WorldToScreen(box.minX, box.maxY + kVisibilityMargin, 0).y;
  // Touching the border counts as visible. The comparison relies on a positive zoom, which keeps l
  // left of r and b below t.
  return !(l > viewportWidth_ || b > viewportHeight_ || r < 0 || t < 0);
}

// The cast is unchecked, so the client's objects must be nxBase pointers.
nxBase* ngRenderer::NodeOf(ngNode* item) const {
  if (!item || !client_) return nullptr;
  return static_cast<nxBase*>(client_->GetClientObject(item));
}

bool ngRenderer::HasChildren(ngNode* item) const {
  const nxBase* node = NodeOf(item);
  return node && node->NumChildren() > 0;
}

bool ngRenderer::IsNodeAnimated(ngNode* item) const {
  nxBase* node = NodeOf(item);
  return node && nxAnimationManager::Instance()->IsNodeAnimated(node);
}

// Input numbers count only the external-link parameters: if those are parameters 2, 5 and 7, input
// 1 is parameter 5. That parameter alone decides; an input out of range runs off the loop and
// answers false, as does a path that finds no node.
bool ngRenderer::IsInputLinkedFromOutside(ngNode* item, int input) const {
  nxBase* node = NodeOf(item);
  if (!node) return false;
  int count = 0;
  for (int k = 0; k < node->NumParams(); ++k) {
    if (!node->IsParamExternalLink(k)) continue;
    if (count++ != input) continue;
    nxFile file;
    if (!node->GetParam(k, file, nxWhoUser) || file.OpenMode() != kNodeLinkOpenMode) return false;
    const nxBase* source = node->NodeByPath(file.LinkString());
    return source && source->Parent() != node->Parent();
  }
  return false;
}

bool ngRenderer::IsOutputLinkedOutside(ngNode* item, int output) const {
  const nxBase* node = NodeOf(item);
  if (!node || output < 0 || output >= node->NumOutputs()) return false;
  const nxBase* reader = node->OutputNode(output);
  return reader && reader->Parent() != node->Parent() && reader != node->Parent();
}

void ngRenderer::SetClipNodeText(bool on) { gNetworkClipNodeText = on; }

bool ngRenderer::GetClipNodeText() { return gNetworkClipNodeText; }

void ngRenderer::SetDragLine(const nxVector& from, const nxVector& to, bool accept, bool reject,
                             bool circular) {
  dragLineShown_ = true;
  dragStart_ = from;
  dragEnd_ = to;
  dragAccept_ = accept;
  dragReject_ = reject;
  dragCircular_ = circular;
}

// On an 800 by 600 canvas, a box from (0, 0) to (160, 100) with a left margin of 100 and maxZoom 2
// would allow zooms of 4.375 and 6, so the target is 2. The pan's x becomes 80 - 50 / 2 = 55,
// which shows the box's centre at pixel 450, midway between 100 and 800. maxZoom must be positive,
// because AnimateStep takes the logarithm of the result.
void ngRenderer::AnimateTo(const ngBox& box, float left, float bottom, float right, float top,
                           float timeConstant, float maxZoom) {
  animating_ = true;
  timeConstant_ = timeConstant;
  // A box without extent counts as 1 unit, so the divisions below stay finite; margins wider than
  // the canvas end at the minimum zoom.
  const float width = std::max(1.0f, static_cast<float>(box.maxX - box.minX));
  const float height = std::max(1.0f, static_cast<float>(box.maxY - box.minY));
  const float zx = std::max(kMinimumZoom, (viewportWidth_ - (left + right)) / width);
  const float zy = std::max(kMinimumZoom, (viewportHeight_ - (bottom + top)) / height);
  targetZoom_ = std::min({zx, zy, maxZoom});
  targetPan_.x = (box.minX + box.maxX) / 2 - (left - right) / 2 / targetZoom_;
  targetPan_.y = (box.minY + box.maxY) / 2 - (bottom - top) / 2 / targetZoom_;
  targetPan_.z = (box.minZ + box.maxZ) / 2;
}

void ngRenderer::AnimateStep() {
  if (!animating_) return;
  // The share of the distance left after one call, whatever time has passed: a time constant of
  // 0.5 leaves about 61 percent, while 1000 underflows to 0 and lands on the target.
  const double k = std::exp(-static_cast<double>(timeConstant_));
  pan_ = (pan_ - targetPan_) * k + targetPan_;
  // The client hears of the new pan while the zoom is still the old one; at OnZoomChanged both are
  // new.
  if (client_) client_->OnViewMoved();
  const double target = std::log(static_cast<double>(targetZoom_));
  // The logarithm needs a positive zoom; a zero one jumps to the target.
  if (zoom_ <= 0) zoom_ = targetZoom_;
  // The zoom decays in its logarithm, so the change is by ratio: from 1 towards 4 with k = 0.5 it
  // goes to 2.
  zoom_ = std::exp(k * (std::log(zoom_) - target) + target);
  if (client_) client_->OnZoomChanged();
  const nxVector d = pan_ - targetPan_;
  // Ends within 1 unit of the target pan and about 1 percent of the target zoom; the view rests
  // there and is not snapped to the target.
  if (d.x * d.x + d.y * d.y + d.z * d.z < 1.0 && std::fabs(std::log(zoom_ / targetZoom_)) < 0.01)
    animating_ = false;
}
