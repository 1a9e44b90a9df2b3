// Layout bindings: the binder arithmetic, the per-edge lists and breaking bindings from either
// side.
#include "orvane/controls/binding_manager.h"

#include <algorithm>

#include "orvane/controls/control.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/windows/window.h"

namespace Orvane {

namespace {

constexpr const char* kEdgeLabels[] = {"No edge", "Top",        "Left",     "Bottom",
                                       "Right",   "Horizontal", "Vertical", "Centre horizontal",
                                       "Width"};

// Growing a control's height by more than this at once is suspicious enough to beep.
constexpr int32_t kBeepAboveDelta = 4000;

// Applies a change of one size under the shortfall rule: a control squeezed below zero keeps
// the missing part and grows back only once the driver has grown by that much again.
template <class Get, class GetShortfall, class SetShortfall, class Set>
void ApplyWithShortfall(OVControl& control, int32_t delta, Get get, GetShortfall getShortfall,
                        SetShortfall setShortfall, Set set) {
  const int32_t size = (control.*get)();
  const int32_t shortfall = (control.*getShortfall)();
  control.SetApplyingBinding(true);
  int32_t newSize = size;
  if (shortfall >= 0) {
    const int32_t t = size + delta;
    if (t < 0) {
      (control.*setShortfall)(t);
      newSize = 0;
    } else {
      (control.*setShortfall)(0);
      newSize = t;
    }
  } else {
    const int32_t t = delta + shortfall;
    if (t < 0) {
      (control.*setShortfall)(t);
    } else {
      (control.*setShortfall)(0);
      newSize = t;
    }
  }
  (control.*set)(newSize);
  control.SetApplyingBinding(false);
}

}  // namespace

const char* OVBindingEdgeLabel(uint32_t edge) {
  return edge <= kOVEdgeWidth ? kEdgeLabels[edge] : kEdgeLabels[0];
}

namespace details {

// ---- OVBinder

OVBinder::OVBinder(OVControl* control, OVBindingEdge drivingEdge, OVBindingEdge followingEdge)
    : control_(control), drivingEdge_(drivingEdge), followingEdge_(followingEdge) {}

OVBinder::OVBinder(const OVBinder& other) = default;
OVBinder& OVBinder::operator=(const OVBinder& other) = default;
OVBinder::~OVBinder() = default;

bool OVBinder::IsThisYouDetailed(const OVBinder* other) const {
  return other && control_ == other->control_ && drivingEdge_ == other->drivingEdge_ &&
         followingEdge_ == other->followingEdge_;
}

void OVBinder::ApplyBinding(int32_t delta) const {
  if (!control_) return;
  OVControl& control = *control_;
  switch (followingEdge_) {
    case kOVEdgeTop: {
      OVRect bounds = control.GetBounds();
      bounds.top += delta;
      control.SetBounds(bounds);
      break;
    }
    case kOVEdgeLeft: {
      OVRect bounds = control.GetBounds();
      bounds.left += delta;
      control.SetBounds(bounds);
      break;
    }
    case kOVEdgeBottom:
      if (delta > kBeepAboveDelta) OVBeep();
      ApplyWithShortfall(control, delta, &OVControl::GetHeight, &OVControl::GetHeightShortfall,
                         &OVControl::SetHeightShortfall, &OVControl::SetHeight);
      break;
    case kOVEdgeRight:
    case kOVEdgeWidth:
      ApplyWithShortfall(control, delta, &OVControl::GetWidth, &OVControl::GetWidthShortfall,
                         &OVControl::SetWidthShortfall, &OVControl::SetWidth);
      break;
    case kOVEdgeHorizontal:
      control.Move(delta, 0);
      break;
    case kOVEdgeVertical:
      control.Move(0, delta);
      break;
    default:
      break;
  }
}

void OVBinder::ApplyCentreHorizontalBinding(int32_t width) const {
  if (!control_ || followingEdge_ != kOVEdgeCentreHorizontal) return;
  const OVRect bounds = control_->GetBounds();
  const int32_t w = bounds.right - bounds.left;
  control_->Move((width - w) / 2 - bounds.left, 0);
}

void OVBinder::Dump() const {
  OVPrintMessage(">> Binding " + OVToString(static_cast<const void*>(control_)) + ": " +
                 (control_ ? control_->GetKindName() : std::string()));
  OVPrintMessage(std::string("Bound from edge = ") + OVBindingEdgeLabel(drivingEdge_));
  OVPrintMessage(std::string("Bound to edge = ") + OVBindingEdgeLabel(followingEdge_));
}

// ---- OVBounder

bool OVBounder::operator<(const OVBounder& other) const {
  if (window != other.window) return std::less<OVWindow*>()(window, other.window);
  return std::less<OVControl*>()(control, other.control);
}

// ---- OVBindingManager

OVBindingManager::OVBindingManager(OVControl* owner) : owner_(owner) {}

OVBindingManager::~OVBindingManager() {
  BreakAllBindings();
  owner_ = nullptr;
  bounders_.clear();
}

std::vector<OVBinder>* OVBindingManager::ListFor(uint32_t drivingEdge) {
  return const_cast<std::vector<OVBinder>*>(
      static_cast<const OVBindingManager*>(this)->ListFor(drivingEdge));
}

const std::vector<OVBinder>* OVBindingManager::ListFor(uint32_t drivingEdge) const {
  switch (drivingEdge) {
    case kOVEdgeTop:
      return &top_;
    case kOVEdgeLeft:
      return &left_;
    case kOVEdgeBottom:
      return &bottom_;
    case kOVEdgeRight:
      return &right_;
    case kOVEdgeCentreHorizontal:
      return &centreHorizontal_;
    case kOVEdgeWidth:
      return &width_;
    default:
      return nullptr;
  }
}

size_t OVBindingManager::CountBindings(OVBindingEdge drivingEdge) const {
  const std::vector<OVBinder>* list = ListFor(drivingEdge);
  return list ? list->size() : 0;
}

void OVBindingManager::AddBounder(const OVBounder& bounder) {
  bounders_.insert(bounder);
  if (bounder.control)
    ListenTo(bounder.control, kOVControlDestroyedMessage,
             OVMessageRouterBase(this, static_cast<OVMessageRouterBase::HandlerWithArgs>(
                                           &OVBindingManager::ClearDestroyedControl)));
}

void OVBindingManager::AddBinding(const OVBinder& binder) {
  std::vector<OVBinder>* list = ListFor(binder.GetDrivingEdge());
  if (!list) return;
  for (const OVBinder& listed : *list)
    if (listed.IsThisYouDetailed(&binder)) return;
  list->push_back(binder);
}

void OVBindingManager::RemoveBinding(const OVBinder& binder) {
  std::vector<OVBinder>* list = ListFor(binder.GetDrivingEdge());
  if (!list) return;
  list->erase(std::remove_if(list->begin(), list->end(),
                             [&](const OVBinder& b) { return b.IsThisYouDetailed(&binder); }),
              list->end());
}

void OVBindingManager::RemoveBindingsForControl(const OVControl* control) {
  ResumeBindingFor(control);
  for (std::vector<OVBinder>* list :
       {&top_, &left_, &bottom_, &right_, &centreHorizontal_, &width_})
    list->erase(std::remove_if(list->begin(), list->end(),
                               [&](const OVBinder& b) { return b.IsThisYou(control); }),
                list->end());
}

bool OVBindingManager::AreYouBinding(const OVControl* control) const {
  for (const std::vector<OVBinder>* list :
       {&top_, &left_, &bottom_, &right_, &centreHorizontal_, &width_})
    for (const OVBinder& binder : *list)
      if (binder.IsThisYou(control)) return true;
  return false;
}

void OVBindingManager::ResumeBindingFor(const OVControl* control) {
  suspended_.erase(std::remove(suspended_.begin(), suspended_.end(), control), suspended_.end());
}

bool OVBindingManager::IsSuspended(const OVControl* control) const {
  return std::find(suspended_.begin(), suspended_.end(), control) != suspended_.end();
}

void OVBindingManager::ApplyList(const std::vector<OVBinder>& list, int32_t value, bool centre) {
  if (suspendAll) return;
  // A copy: applying one binding may re-lay out controls whose own lists change.
  const std::vector<OVBinder> bindings = list;
  for (const OVBinder& binder : bindings) {
    if (IsSuspended(binder.GetControl())) continue;
    if (centre)
      binder.ApplyCentreHorizontalBinding(value);
    else
      binder.ApplyBinding(value);
  }
}

void OVBindingManager::ApplyTopBindings(int32_t delta) { ApplyList(top_, delta, false); }
void OVBindingManager::ApplyLeftBindings(int32_t delta) { ApplyList(left_, delta, false); }
void OVBindingManager::ApplyBottomBindings(int32_t delta) { ApplyList(bottom_, delta, false); }
void OVBindingManager::ApplyRightBindings(int32_t delta) { ApplyList(right_, delta, false); }
void OVBindingManager::ApplyWidthBindings(int32_t delta) { ApplyList(width_, delta, false); }
void OVBindingManager::ApplyCentreHorizontalBindings(int32_t width) {
  ApplyList(centreHorizontal_, width, true);
}

void OVBindingManager::ApplyBindings(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (suspendAll) return;
  if (top != 0) ApplyTopBindings(top);
  if (left != 0) ApplyLeftBindings(left);
  if (bottom != 0) ApplyBottomBindings(bottom);
  if (right != 0) ApplyRightBindings(right);
}

void OVBindingManager::DoBindingsFromRects(const OVRect& oldRect, const OVRect& newRect) {
  const int32_t dH = (newRect.bottom - newRect.top) - (oldRect.bottom - oldRect.top);
  if (dH != 0) {
    ApplyBottomBindings(dH);
    ApplyTopBindings(-dH);
  }
  const int32_t dW = (newRect.right - newRect.left) - (oldRect.right - oldRect.left);
  if (dW != 0) {
    ApplyRightBindings(dW);
    ApplyWidthBindings(dW);
  }
  ApplyCentreHorizontalBindings(newRect.right - newRect.left);
}

void OVBindingManager::BreakAllBindings() {
  // Copied: the drivers' removals do not touch this set, but a driver may go in between.
  const std::set<OVBounder> bounders = bounders_;
  for (const OVBounder& bounder : bounders) {
    if (bounder.control)
      bounder.control->RemoveBindingFor(owner_);
    else if (bounder.window)
      bounder.window->RemoveBindingFor(owner_);
  }
}

void OVBindingManager::ClearDestroyedControl(OVMessenger* sender, OVMessage&) {
  auto* control = dynamic_cast<OVControl*>(sender);
  if (!control) return;
  RemoveBindingsForControl(control);
  if (!bounders_.empty()) bounders_.erase(OVBounder{nullptr, control});
}

void OVBindingManager::Dump() const {
  OVPrintMessage("Dumping bindings for " + OVToString(static_cast<const void*>(owner_)) + ": " +
                 (owner_ ? owner_->GetKindName() : std::string()));
  OVPrintMessage("Bottom bindings");
  OVPrintMessage("Num = " + std::to_string(bottom_.size()));
  for (const OVBinder& binder : bottom_) binder.Dump();
}

}  // namespace details
}  // namespace Orvane
