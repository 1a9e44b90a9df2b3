// The network view transform, geometry and framing animation.
#include "lvlib/networkview/ng_renderer.h"

#include <algorithm>
#include <cmath>

#include "lvlib/networkview/ng_client.h"
#include "lvlib/networkview/ng_node.h"

namespace {
constexpr double kPortOffset = 7.5;
constexpr double kNearPortOffset = 0.75;
constexpr double kPortHalfSide = 12.5;
constexpr double kPortHalfDepth = 5.5;
constexpr double kTitleBand = 20.0;
constexpr double kFinalInputPixelY = 27.5;
constexpr double kPortPixelsBelowTop = 20.0 + 7.5;
constexpr float kMinimumZoom = 0.01f;

bool gNetworkClipNodeText = true;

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
}  // namespace

void ngRenderer::Init(ngClient* client, ngNodeCollection* collection,
                      ngNodeController* controller) {
  client_ = client;
  collection_ = collection;
  controller_ = controller;
}

void ngRenderer::SetViewport(int width, int height, bool /*apply*/) {
  viewportWidth_ = width;
  viewportHeight_ = height;
}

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

ngBox ngRenderer::GetNodeBox(const ngNode& item) { return item.GetBox(); }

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

nxVector ngRenderer::GetInputPortPosition(const ngLinkTarget& target, bool near) const {
  if (const ngNode* item = target.node) {
    const nxVector& p = item->GetPosition();
    const nxVector& s = item->GetSize();
    const int32_t n = item->GetInputCount();
    double x = p.x;
    if (n >= 2) {
      // The spacing is single precision in the drawing, so here too.
      const double spacing = static_cast<float>(s.x / (n - 1 + 0.5));
      x = p.x - s.x / 2 + spacing * (target.input + 0.25);
    }
    return nxVector(x, p.y + s.y / 2 + (near ? kNearPortOffset : kPortOffset), p.z);
  }
  const int32_t count = client_ ? client_->GetExternalInputCount() : 0;
  const int32_t index = target.external ? target.external->GetIndex() : 0;
  const double x = static_cast<float>(viewportWidth_ / (count + 1.0) * (index + 1));
  return ScreenToWorld(x, kFinalInputPixelY);
}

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

void ngRenderer::AnimateTo(const ngBox& box, float left, float bottom, float right, float top,
                           float timeConstant, float maxZoom) {
  animating_ = true;
  timeConstant_ = timeConstant;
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
  const double k = std::exp(-static_cast<double>(timeConstant_));
  pan_ = (pan_ - targetPan_) * k + targetPan_;
  if (client_) client_->OnViewMoved();
  const double target = std::log(static_cast<double>(targetZoom_));
  // The logarithm needs a positive zoom; a zero one jumps to the target.
  if (zoom_ <= 0) zoom_ = targetZoom_;
  zoom_ = std::exp(k * (std::log(zoom_) - target) + target);
  if (client_) client_->OnZoomChanged();
  const nxVector d = pan_ - targetPan_;
  if (d.x * d.x + d.y * d.y + d.z * d.z < 1.0 && std::fabs(std::log(zoom_ / targetZoom_)) < 0.01)
    animating_ = false;
}
