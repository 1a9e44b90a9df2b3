// The split pane: range, fraction, reflow, unsplit and resplit, and its reactions to the bar,
// the contents and its own bounds.
#include "orvane/controls/split_pane.h"

#include <algorithm>
#include <string>

#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/resources/metrics.h"

namespace Orvane {

// Divides a pane between two contents with a movable bar. Bar requests, contents being hidden,
// shown or destroyed, and the pane's own size changes arrive in ReceiveAMessage and end in new
// bounds for bar and contents. GetRange turns the contents' size limits into limits for the bar's
// leading edge, and fraction_ keeps its place as a share of the room. Unsplit gives one content
// the whole pane, and Resplit restores both from the bar's bounds. For an upright bar lefts and
// widths count, otherwise tops and heights.
OVSplitPane::OVSplitPane(const OVRect& bounds, OVSplitterOrientation orientation, OVWindow& window,
                         unsigned char)
    : OVPane(bounds, window, 0), orientation_(orientation) {
  SetKindName("splitpane");
  const int32_t thickness =
      OVMetrics::Instance()->GetMetric(kBarThicknessMetric, kDefaultBarThickness);
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  // The bar starts in the middle: with an extent of 205 and a thickness of 5 its leading edge is
  // at 100.
  OVRect barRect;
  if (IsVertical())
    OVRectSetWidthHeight(barRect, 0, (width - thickness) / 2, thickness, height);
  else
    OVRectSetWidthHeight(barRect, (height - thickness) / 2, 0, width, thickness);
  bar_ = new OVSplitterBar(barRect, window, 0);
  bar_->SetContainer(this);
  if (IsVertical()) {
    // The thickness is fixed so that a binding or resize changes the bar's length alone.
    bar_->MakeWidthFixed(thickness);
    bar_->Bind(kOVEdgeBottom, this, kOVEdgeBottom);
  } else {
    bar_->MakeHeightFixed(thickness);
    bar_->Bind(kOVEdgeLeft, this, kOVEdgeLeft);
    bar_->Bind(kOVEdgeRight, this, kOVEdgeRight);
  }
  ListenTo(bar_);
  // The pane listens to itself to learn of its own bounds before and after they change.
  ListenTo(this);
}

OVSplitPane::~OVSplitPane() = default;

// ---- geometry helpers

int32_t OVSplitPane::Extent(OVControl& control) const {
  // The size in the direction the bar travels; the range and fraction calculations are built on
  // it.
  return IsVertical() ? control.GetWidth() : control.GetHeight();
}

// Without a bar the whole extent counts as room for the contents.
int32_t OVSplitPane::BarThickness() const { return bar_ ? Extent(*bar_) : 0; }

int32_t OVSplitPane::BarPosition() const {
  if (!bar_) return 0;
  const OVRect bounds = bar_->GetBounds();
  return IsVertical() ? bounds.left : bounds.top;
}

void OVSplitPane::PlaceBar(int32_t position) {
  if (!bar_) return;
  if (IsVertical())
    bar_->MoveTo(position, 0);
  else
    bar_->MoveTo(0, position);
}

void OVSplitPane::MoveBar(int32_t delta) {
  if (!bar_) return;
  if (IsVertical())
    bar_->Move(delta, 0);
  else
    bar_->Move(0, delta);
}

void OVSplitPane::SetExtent(OVControl& control, int32_t extent) const {
  if (IsVertical())
    control.SetWidth(extent);
  else
    control.SetHeight(extent);
}

void OVSplitPane::MoveContents(int32_t delta) {
  // An upright bar travels sideways, so it goes with the horizontal movement; the names tell the
  // direction of travel, not of the bar.
  if (IsVertical())
    HandleHorizontalSplitterMovement(delta);
  else
    HandleVerticalSplitterMovement(delta);
}

// ---- contents

void OVSplitPane::SetTopLeftContent(OVControl* content) {
  // Null is ignored, so a content cannot be taken out this way, and setting the same one again
  // changes nothing.
  if (!content || content == topLeft_) return;
  // Otherwise hiding or destroying the replaced content would still collapse this pane.
  if (topLeft_) StopListeningTo(topLeft_);
  topLeft_ = content;
  content->SetContainer(this);
  if (IsVertical()) {
    // Just the edge along the bar is bound; the edge facing the bar is set whenever the bar moves.
    content->Bind(kOVEdgeBottom, this, kOVEdgeBottom);
    ReflowVertical();
  } else {
    content->Bind(kOVEdgeRight, this, kOVEdgeRight);
    ReflowHorizontal();
  }
  // The first content to arrive stands alone and fills the pane; when the second arrives beside a
  // visible one, the bar comes back and both are placed.
  if (bottomRight_ && bottomRight_->AreYouLatentlyVisible())
    Resplit();
  else
    Unsplit(kOVSplitterContentTopLeft);
  // Listening starts last, so the changes made to the new content above are not answered by the
  // pane.
  ListenTo(content);
}

void OVSplitPane::SetBottomRightContent(OVControl* content) {
  if (!content || content == bottomRight_) return;
  if (bottomRight_) StopListeningTo(bottomRight_);
  bottomRight_ = content;
  content->SetContainer(this);
  if (IsVertical()) {
    // Both outer edges lie on the pane's own, so this content follows the pane's right and bottom
    // while the bar governs the facing edge.
    content->Bind(kOVEdgeBottom, this, kOVEdgeBottom);
    content->Bind(kOVEdgeRight, this, kOVEdgeRight);
    ReflowVertical();
  } else {
    content->Bind(kOVEdgeRight, this, kOVEdgeRight);
    content->Bind(kOVEdgeBottom, this, kOVEdgeBottom);
    ReflowHorizontal();
  }
  if (topLeft_ && topLeft_->AreYouLatentlyVisible())
    Resplit();
  else
    Unsplit(kOVSplitterContentBottomRight);
  ListenTo(content);
}

void OVSplitPane::EmbedControlInTopLeft(OVControl& control) {
  // While there is no content here the control keeps the container it had.
  if (topLeft_) control.SetContainer(topLeft_);
}

void OVSplitPane::EmbedControlInBottomRight(OVControl& control) {
  if (bottomRight_) control.SetContainer(bottomRight_);
}

void OVSplitPane::SetLiveResize(unsigned char live) {
  // With a value other than 1, HandleSplitterMove limits a request but moves nothing unless it is
  // forced.
  liveResize_ = live;
  if (bar_) bar_->SetLive(live);
}

// ---- range

bool OVSplitPane::CheckForSizeConflict(int32_t extent, int32_t minTopLeft, int32_t maxTopLeft,
                                       int32_t minBottomRight, int32_t maxBottomRight) {
  // There are two kinds of conflict. With an extent of 200 and a bar of 5, minimums of 120 and 90
  // need 215 and do not fit, while maximums of 80 and 100 reach just 185 and cannot fill the pane.
  const int32_t thickness = BarThickness();
  return extent < minTopLeft + minBottomRight + thickness ||
         maxTopLeft + maxBottomRight + thickness < extent;
}

bool OVSplitPane::GetRange(bool vertical, int32_t& lo, int32_t& hi, unsigned char& topLeftLimited,
                           unsigned char& bottomRightLimited) {
  // The range holds for the bar's leading edge. With an extent of 205 and a bar of 5 the room is
  // 200; a top-left content of 50 to 120 and a bottom-right one of at least 30 give lo 50 and hi
  // min(120, 170) = 120.
  const int32_t extent = Extent(*this);
  const int32_t room = extent - BarThickness();
  // The upright form also counts a content that is not latently visible as absent.
  auto present = [vertical](OVControl* c) {
    return c && (!vertical || c->AreYouLatentlyVisible());
  };
  auto minOf = [this](OVControl* c) {
    return IsVertical() ? c->GetMinimumWidth() : c->GetMinimumHeight();
  };
  auto maxOf = [this](OVControl* c) {
    return IsVertical() ? c->GetMaximumWidth() : c->GetMaximumHeight();
  };
  const bool hasTopLeft = present(topLeft_);
  const bool hasBottomRight = present(bottomRight_);
  // An absent content gets minimum 0 and no maximum, which also makes it count as unlimited below.
  const int32_t minTL = hasTopLeft ? minOf(topLeft_) : 0;
  const int32_t maxTL = hasTopLeft ? maxOf(topLeft_) : kNoMaximum;
  const int32_t minBR = hasBottomRight ? minOf(bottomRight_) : 0;
  const int32_t maxBR = hasBottomRight ? maxOf(bottomRight_) : kNoMaximum;
  // One limit of either kind is enough; ReflowSplit chooses its case by these two flags, and a set
  // flag also means that the content exists.
  topLeftLimited = (minTL != 0 || maxTL != kNoMaximum) ? 1 : 0;
  bottomRightLimited = (minBR != 0 || maxBR != kNoMaximum) ? 1 : 0;

  // A maximum of 32000 leaves room - 32000 below every minimum, so it contributes nothing.
  lo = std::max(minTL, room - maxBR);
  hi = std::min(maxTL, room - minBR);
  bool conflict = false;
  // In a conflict the range shrinks to one position that gives the preferred content its minimum.
  // With room 195 and minimums 120 and 90 the bar goes to 120 if the top-left has priority,
  // otherwise to 195 - 90 = 105.
  if (topLeftLimited && bottomRightLimited &&
      CheckForSizeConflict(extent, minTL, maxTL, minBR, maxBR)) {
    conflict = true;
    // Both orientations: the upright bar takes the horizontal rule, so lo and hi always hold.
    if (topLeftHasPriority == 1)
      lo = hi = std::min(minTL, room);
    else
      lo = hi = room - std::max(minBR, 0);
  }
  // Keeps the bar inside the pane. The inner max is needed because a pane smaller than its bar has
  // negative room, and std::clamp requires its upper bound not to lie below the lower.
  lo = std::clamp(lo, 0, std::max(room, 0));
  hi = std::clamp(hi, 0, std::max(room, 0));
  return conflict;
}

bool OVSplitPane::GetSplitterRangeHorizontal(int32_t& lo, int32_t& hi,
                                             unsigned char& topLeftLimited,
                                             unsigned char& bottomRightLimited) {
  return GetRange(false, lo, hi, topLeftLimited, bottomRightLimited);
}

bool OVSplitPane::GetSplitterRangeVertical(int32_t& lo, int32_t& hi, unsigned char& topLeftLimited,
                                           unsigned char& bottomRightLimited) {
  return GetRange(true, lo, hi, topLeftLimited, bottomRightLimited);
}

// ---- the bar moving

void OVSplitPane::HandleSplitterMove(int32_t& dx, int32_t& dy, unsigned char force) {
  // The distances are references and are shortened in place, so the caller sees the movement that
  // was allowed, even when the bar itself is not moved here.
  if (dx == 0 && dy == 0) return;
  int32_t lo = 0, hi = 0;
  unsigned char tl = 0, br = 0;
  const int32_t position = BarPosition();
  if (!IsVertical()) {
    GetSplitterRangeHorizontal(lo, hi, tl, br);
    // With the bar at 100 and lo at 50, a request of -80 would end at 20 and is cut to -50.
    if (dy < 0 && position + dy < lo) dy = lo - position;
    if (dy >= 0 && position + dy > hi) dy = hi - position;
    if (liveResize_ == 1 || force == 1) {
      // The bar goes first, because the new fraction is worked out from its position.
      if (bar_) bar_->Move(0, dy);
      HandleVerticalSplitterMovement(dy);
      CalculateNewSplitterPos();
    }
  } else {
    GetSplitterRangeVertical(lo, hi, tl, br);
    if (dx < 0 && position + dx < lo) dx = lo - position;
    if (dx >= 0 && position + dx > hi) dx = hi - position;
    if (liveResize_ == 1 || force == 1) {
      if (bar_) bar_->Move(dx, 0);
      HandleHorizontalSplitterMovement(dx);
      CalculateNewSplitterPos();
    }
  }
}

// Shifts the two edges that face the bar by delta and sets the outer edges to the pane's. When the
// bar goes down by 10, a top-left bottom of 100 becomes 110 and a bottom-right top of 105 becomes
// 115. In the unsplit state the single content fills the pane and must not follow.
void OVSplitPane::HandleVerticalSplitterMovement(int32_t delta) {
  if (unsplit_ || delta == 0) return;
  if (topLeft_) {
    OVRect r = topLeft_->GetBounds();
    r.top = 0;
    r.bottom += delta;
    topLeft_->SetBounds(r);
  }
  if (bottomRight_) {
    OVRect r = bottomRight_->GetBounds();
    r.top += delta;
    r.bottom = GetHeight();
    bottomRight_->SetBounds(r);
  }
}

// Does the same for an upright bar, with lefts and rights.
void OVSplitPane::HandleHorizontalSplitterMovement(int32_t delta) {
  if (unsplit_ || delta == 0) return;
  if (topLeft_) {
    OVRect r = topLeft_->GetBounds();
    r.left = 0;
    r.right += delta;
    topLeft_->SetBounds(r);
  }
  if (bottomRight_) {
    OVRect r = bottomRight_->GetBounds();
    r.left += delta;
    r.right = GetWidth();
    bottomRight_->SetBounds(r);
  }
}

void OVSplitPane::CalculateNewSplitterPos() {
  // The share is taken of the room without the bar, so a bar at the far end gives exactly 1. With
  // an extent of 205, a bar of 5 and position 50 it is 50 / 200 = 0.25.
  const int32_t room = Extent(*this) - BarThickness();
  // A pane no larger than its bar has no room to divide.
  fraction_ = room > 0 ? static_cast<float>(BarPosition()) / static_cast<float>(room) : 0.0f;
}

void OVSplitPane::SetSplitterPositionRelative(float fraction, unsigned char clamp) {
  // While this is set HandleTLBoundsChanged returns at once, so resizing the contents here does
  // not move the bar again.
  busy_ = 1;
  // Read before the bar is placed, since the contents are shifted by the distance it really
  // travels.
  const int32_t old = BarPosition();
  fraction_ = std::min(fraction, 1.0f);
  const int32_t room = Extent(*this) - BarThickness();
  const auto target = static_cast<int32_t>(static_cast<float>(room) * fraction_);
  bool placed = false;
  if (clamp == 1) {
    int32_t lo = 0, hi = 0;
    unsigned char tl = 0, br = 0;
    GetRange(IsVertical(), lo, hi, tl, br);
    // With room 200 and fraction 0.25 the target is 50. If lo is 60 the bar goes to 60 and the
    // fraction is worked out again as 0.3, so that it matches the real place.
    if (target < lo || target > hi) {
      PlaceBar(target < lo ? lo : hi);
      CalculateNewSplitterPos();
      placed = true;
    }
  }
  if (!placed) PlaceBar(target);
  MoveContents(BarPosition() - old);
  busy_ = 0;
}

// Stores the share while the old size still holds; after the change the same position would be a
// different share.
void OVSplitPane::HandleBoundsAboutToChange() { fraction_ = GetSplitterPositionRelative(); }

// In the proportional mode the stored share is applied to the new room: at 0.25 a room growing
// from 200 to 400 takes the bar from 50 to 100. A mode not listed leaves the bar alone.
void OVSplitPane::HandleBoundsChanged() {
  switch (resizeMode) {
    case kOVSplitResizeProportional:
      SetSplitterPositionRelative(fraction_, 1);
      break;
    case kOVSplitResizeFixedTopLeft:
      PositionSplitterForFixedTLOnResize();
      break;
    case kOVSplitResizeFixedBottomRight:
      PositionSplitterForFixedBROnResize();
      break;
    default:
      break;
  }
}

void OVSplitPane::PositionSplitterForFixedTLOnResize() {
  // Upright bars keep their place; the bindings stretch the right-hand content.
  if (IsVertical() || !bar_) return;
  const OVRect barBounds = bar_->GetBounds();
  const int32_t paneBottom = GetHeight();
  // As long as the bar ends above the pane's bottom, the top-left content can keep its height.
  if (barBounds.bottom < paneBottom) return;
  int32_t lo = 0, hi = 0;
  unsigned char tl = 0, br = 0;
  GetSplitterRangeHorizontal(lo, hi, tl, br);
  // When a pane shrinks to a height of 150 with the bar at 200 to 205, delta is 150 - 205 = -55,
  // which rests the bar on the bottom edge; if lo leaves no space for that, the bar goes to lo.
  const int32_t delta =
      lo < paneBottom - BarThickness() ? paneBottom - barBounds.bottom : lo - barBounds.top;
  OVPrintDebugMessage("Delta = " + std::to_string(delta));
  if (delta == 0) return;
  HandleVerticalSplitterMovement(delta);
  // No space is left below the bar, so this content gets no height.
  if (bottomRight_) bottomRight_->SetHeight(0);
  bar_->Move(0, delta);
  CalculateNewSplitterPos();
}

void OVSplitPane::HandleTLBoundsChanged() {
  if (busy_ || !topLeft_ || !bar_) return;
  // Moving the bar changes the content's bounds again, and a nested call then ends at the test
  // above.
  busy_ = 1;
  bar_->SuspendBindingFor(topLeft_);
  const OVRect content = topLeft_->GetBounds();
  const OVRect bar = bar_->GetBounds();
  int32_t dx = 0, dy = 0;
  if (IsVertical())
    dx = content.right - bar.left;
  else
    dy = content.bottom - bar.top;
  // Forced, so the bar moves even without live resizing; the range still limits the distance.
  HandleSplitterMove(dx, dy, 1);
  bar_->ResumeBindingFor(topLeft_);
  busy_ = 0;
}

// ---- reflow

void OVSplitPane::UpdateForContent() {
  if (IsVertical())
    ReflowVertical();
  else
    ReflowHorizontal();
}

void OVSplitPane::ReflowHorizontal() {
  if (unsplit_)
    ReflowHorizontalUnsplit();
  else
    ReflowHorizontalSplit();
}

void OVSplitPane::ReflowVertical() {
  if (unsplit_)
    ReflowVerticalUnsplit();
  else
    ReflowVerticalSplit();
}

void OVSplitPane::ReflowHorizontalUnsplit() {
  // The top-left content is asked first and wins if both are visible; with neither visible nothing
  // is changed.
  OVControl* filler = nullptr;
  if (topLeft_ && topLeft_->AreYouLatentlyVisible())
    filler = topLeft_;
  else if (bottomRight_ && bottomRight_->AreYouLatentlyVisible())
    filler = bottomRight_;
  if (!filler) return;
  OVRect whole;
  OVRectSet(whole, 0, 0, GetHeight(), GetWidth());
  filler->SetBounds(whole);
}

// Filling the whole pane does not depend on the bar's direction, so one method serves both.
void OVSplitPane::ReflowVerticalUnsplit() { ReflowHorizontalUnsplit(); }

void OVSplitPane::ReflowHorizontalSplit() { ReflowSplit(false); }
void OVSplitPane::ReflowVerticalSplit() { ReflowSplit(true); }

// Fits contents and bar to each other in four cases, by which content has size limits. The
// contents are placed first, next collects the bar's matching position, and the bar is moved once
// at the end.
void OVSplitPane::ReflowSplit(bool vertical) {
  const int32_t extent = Extent(*this);
  const int32_t thickness = BarThickness();
  const int32_t position = BarPosition();
  int32_t lo = 0, hi = 0;
  unsigned char tlLimited = 0, brLimited = 0;
  const bool conflict = GetRange(vertical, lo, hi, tlLimited, brLimited);
  // Sets just the edge facing the bar; the far edge stays, so the content's extent changes.
  auto setLeading = [vertical](OVControl* c, int32_t leading) {
    if (!c) return;
    OVRect r = c->GetBounds();
    (vertical ? r.left : r.top) = leading;
    c->SetBounds(r);
  };
  auto setSpan = [vertical](OVControl* c, int32_t leading, int32_t trailing) {
    if (!c) return;
    OVRect r = c->GetBounds();
    (vertical ? r.left : r.top) = leading;
    (vertical ? r.right : r.bottom) = trailing;
    c->SetBounds(r);
  };
  auto setExtent = [this](OVControl* c, int32_t e) {
    if (c) SetExtent(*c, e);
  };
  auto minOf = [vertical](OVControl* c) {
    return vertical ? c->GetMinimumWidth() : c->GetMinimumHeight();
  };
  auto maxOf = [vertical](OVControl* c) {
    return vertical ? c->GetMaximumWidth() : c->GetMaximumHeight();
  };

  int32_t next = position;
  // Without limits the bar stays and the contents adapt: at position 100 with thickness 5 the
  // top-left ends at 100 and the bottom-right starts at 105.
  if (!tlLimited && !brLimited) {
    if (topLeft_ && (!vertical || topLeft_->AreYouLatentlyVisible())) setExtent(topLeft_, position);
    setLeading(bottomRight_, position + thickness);
    return;
  }
  if (!tlLimited) {
    // Only the bottom-right content is limited (so it is present).
    const int32_t current = Extent(*bottomRight_);
    // Take an extent of 205, a bar of 5 and a content of 30 to 80, which gives the range 120 to
    // 170. A bar at 100 would leave too much, so the content gets its maximum 80 and starts at
    // 125, and the bar goes to 120.
    if (position < lo || position > hi) {
      const int32_t leading = extent - (position < lo ? maxOf(bottomRight_) : minOf(bottomRight_));
      setSpan(bottomRight_, leading, extent);
      next = leading - thickness;
    } else {
      // Inside the range the content keeps its extent and the bar is put right before it.
      next = extent - current - thickness;
    }
    setExtent(topLeft_, next);
  } else if (!brLimited) {
    if (position < lo) {
      // A bar too near the start would squeeze the content below its minimum; with minimum 50 a
      // bar at 20 goes to 50.
      next = minOf(topLeft_);
      setExtent(topLeft_, next);
    } else if (position > hi) {
      next = maxOf(topLeft_);
      setExtent(topLeft_, next);
    } else {
      // The limits are met, so the bar follows the content's present extent.
      next = Extent(*topLeft_);
    }
    setLeading(bottomRight_, next + thickness);
  } else {
    // Without a conflict the bar is brought into the range; with one the minimum of the preferred
    // content decides, by the same rule as in GetRange.
    if (!conflict)
      next = position < lo ? lo : std::min(position, hi);
    else if (topLeftHasPriority == 1)
      next = std::min(minOf(topLeft_), extent - thickness);
    else
      next = extent - thickness - std::max(minOf(bottomRight_), 0);
    setExtent(topLeft_, next);
    setSpan(bottomRight_, next + thickness, extent);
  }
  // The contents already have their final bounds, so the bar is moved alone and the fraction
  // brought up to date.
  if (next != position) {
    MoveBar(next - position);
    CalculateNewSplitterPos();
  }
}

// ---- unsplit and resplit

void OVSplitPane::Unsplit(OVSplitterContentLocation location) {
  if (canUnsplit == 0) return;
  // Makes ReactToContent ignore the hiding below, which would otherwise start another collapse
  // from within this one.
  switching_ = 1;
  if (bar_) bar_->Hide();
  if (location == kOVSplitterContentTopLeft) {
    if (bottomRight_) bottomRight_->Hide();
    bottomRightShown_ = 0;
    if (topLeft_) {
      if (IsVertical()) {
        topLeft_->SetWidth(GetWidth());
        // Lets the single content grow with the pane; Resplit has to remove this binding again.
        topLeft_->Bind(kOVEdgeRight, this, kOVEdgeRight);
      } else {
        topLeft_->SetHeight(GetHeight());
        topLeft_->Bind(kOVEdgeBottom, this, kOVEdgeBottom);
        OVPrintDebugMessage("TL content bind");
      }
    }
    // Tells Resplit which content stood alone, and so which one it has to bring back.
    topLeftShown_ = 1;
  } else {
    if (topLeft_) topLeft_->Hide();
    topLeftShown_ = 0;
    if (bottomRight_) {
      // This content is bound to the pane's right and bottom since it was set, so it needs its new
      // origin and extent but no further binding.
      bottomRight_->MoveTo(0, 0);
      if (IsVertical())
        bottomRight_->SetWidth(GetWidth());
      else
        bottomRight_->SetHeight(GetHeight());
    }
    bottomRightShown_ = 1;
  }
  switching_ = 0;
  // Goes out before unsplit_ is set, so a receiver that asks during delivery still finds the
  // earlier state.
  SendAMessage(kOVSplitPaneChangedMessage, nullptr);
  unsplit_ = 1;
}

void OVSplitPane::Resplit() {
  // Restoring needs both contents and the bar; a pane that is already split is left as it is.
  if (!unsplit_ || !topLeft_ || !bottomRight_ || !bar_) return;
  switching_ = 1;
  // The bar's bounds give the division. In a pane 300 wide with an upright bar at 100 to 105, the
  // top-left gets width 100 and the bottom-right starts at 105 with 300 - 105 = 195.
  const OVRect b = bar_->GetBounds();
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  if (topLeftShown_ == 1) {
    if (IsVertical()) {
      topLeft_->SetWidth(b.left);
      bottomRight_->MoveTo(b.right, 0);
      bottomRight_->SetWidth(width - b.right);
      bottomRight_->Show();
      bottomRightShown_ = 1;
      // Takes back the binding made by Unsplit, so that this edge belongs to the bar again and not
      // to the pane.
      topLeft_->Unbind(kOVEdgeRight, this, kOVEdgeRight);
    } else {
      topLeft_->SetHeight(b.top);
      bottomRight_->MoveTo(0, b.bottom);
      bottomRight_->SetHeight(height - b.bottom);
      bottomRight_->Show();
      bottomRightShown_ = 1;
      OVPrintDebugMessage("TL content unbind");
      topLeft_->Unbind(kOVEdgeBottom, this, kOVEdgeBottom);
    }
  } else {
    if (IsVertical()) {
      // Here the bottom-right content stood alone at the origin, so it has to make way before the
      // top-left one is placed and shown.
      bottomRight_->MoveTo(b.right, 0);
      bottomRight_->SetWidth(width - b.right);
      bottomRight_->SetHeight(height);
      topLeft_->MoveTo(0, 0);
      topLeft_->SetWidth(b.left);
    } else {
      bottomRight_->MoveTo(0, b.bottom);
      bottomRight_->SetHeight(height - b.bottom);
      bottomRight_->SetWidth(width);
      topLeft_->MoveTo(0, 0);
      topLeft_->SetHeight(b.top);
    }
    topLeft_->Show();
    topLeftShown_ = 1;
  }
  bar_->Show();
  switching_ = 0;
  SendAMessage(kOVSplitPaneChangedMessage, nullptr);
  unsplit_ = 0;
}

// ---- messages

void OVSplitPane::ReactToContent(bool topLeft, uint32_t id) {
  if (id == kOVControlDestroyedMessage) {
    if (topLeft) {
      // Cleared before the collapse, so that Unsplit does not touch the destroyed content and
      // gives the pane to the remaining one.
      topLeft_ = nullptr;
      topLeftShown_ = 0;
      Unsplit(kOVSplitterContentBottomRight);
    } else {
      bottomRight_ = nullptr;
      bottomRightShown_ = 0;
      Unsplit(kOVSplitterContentTopLeft);
    }
    return;
  }
  // The pane's own hiding and showing while it collapses or restores are not the user's.
  if (switching_) return;
  OVControl* other = topLeft ? bottomRight_ : topLeft_;
  const auto own = topLeft ? kOVSplitterContentTopLeft : kOVSplitterContentBottomRight;
  const auto others = topLeft ? kOVSplitterContentBottomRight : kOVSplitterContentTopLeft;
  // A hidden content leaves the pane to the other one; a shown content brings the split back if
  // the other is visible, and otherwise fills the pane itself.
  if (id == kOVControlHiddenMessage) {
    Unsplit(others);
  } else if (id == kOVControlShownMessage) {
    if (other && other->AreYouLatentlyVisible())
      Resplit();
    else
      Unsplit(own);
  }
}

void OVSplitPane::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (bar_ && sender == bar_) {
    switch (id) {
      case kOVSplitterMoveRequestMessage:
        // The request's own fields are passed by reference, so the sender reads the limited
        // distances from it after delivery.
        if (auto* request = static_cast<OVSplitterMoveRequest*>(message.GetData()))
          HandleSplitterMove(request->dx, request->dy, request->force);
        return;
      case kOVSplitterTrackingStartedMessage:
        // Holds HandleTLBoundsChanged off for as long as the bar is being tracked.
        busy_ = 1;
        return;
      case kOVSplitterTrackingEndedMessage:
        busy_ = 0;
        return;
      case kOVSplitterRangeQueryMessage:
      case kOVSplitterRangeQueryOtherMessage:
        // The answer is written into the sender's structure. The two queries differ in one point:
        // the other one treats a content that is not latently visible as absent.
        if (auto* range = static_cast<OVSplitterRange*>(message.GetData())) {
          unsigned char tl = 0, br = 0;
          GetRange(id == kOVSplitterRangeQueryOtherMessage, range->lo, range->hi, tl, br);
        }
        return;
      default:
        break;
    }
  } else if (sender == this) {
    // These two messages work as a pair: the first stores the fraction, the second uses it.
    if (id == kOVBoundsChangingMessage) {
      HandleBoundsAboutToChange();
      return;
    }
    if (id == kOVBoundsChangedMessage) {
      HandleBoundsChanged();
      return;
    }
  } else if (sender && (sender == topLeft_ || sender == bottomRight_)) {
    const bool isTopLeft = sender == topLeft_;
    if (id == kOVControlHiddenMessage || id == kOVControlShownMessage) {
      ReactToContent(isTopLeft, id);
      return;
    }
    if (id == kOVControlDestroyedMessage) {
      // The base drops the bindings of the content first.
      OVPane::ReceiveAMessage(sender, message);
      ReactToContent(isTopLeft, id);
      return;
    }
  }
  OVPane::ReceiveAMessage(sender, message);
}

// ---- sizes and rectangles

void OVSplitPane::GetMinimumSize(OVPoint& size) const {
  // Minimums add up in the direction of travel, and across it the largest counts; the pane's own
  // minimum is a floor. Widths of 50, 5 and 80 beside an upright bar need 135, or 200 if the pane
  // itself asks for 200.
  const OVPoint& own = GetStoredMinimumSize();
  OVPoint tl(0, 0), br(0, 0), bar(0, 0);
  if (topLeft_) topLeft_->GetMinimumSize(tl);
  if (bottomRight_) bottomRight_->GetMinimumSize(br);
  if (bar_) bar_->GetMinimumSize(bar);
  if (IsVertical()) {
    size.x = std::max(tl.x + br.x + bar.x, own.x);
    size.y = std::max({tl.y, br.y, bar.y, own.y});
  } else {
    size.y = std::max(tl.y + br.y + bar.y, own.y);
    size.x = std::max({tl.x, br.x, bar.x, own.x});
  }
}

// The mirror of the minimum: the sum counts in the direction of travel, the smallest across it,
// and the pane's own maximum caps both. A part that is absent stays at kNoMaximum.
void OVSplitPane::GetMaximumSize(OVPoint& size) const {
  const OVPoint& own = GetStoredMaximumSize();
  OVPoint tl(kNoMaximum, kNoMaximum), br(kNoMaximum, kNoMaximum), bar(kNoMaximum, kNoMaximum);
  if (topLeft_) topLeft_->GetMaximumSize(tl);
  if (bottomRight_) bottomRight_->GetMaximumSize(br);
  if (bar_) bar_->GetMaximumSize(bar);
  if (IsVertical()) {
    size.x = std::min(own.x, tl.x + br.x + bar.x);
    size.y = std::min({own.y, tl.y, br.y, bar.y});
  } else {
    size.y = std::min(own.y, tl.y + br.y + bar.y);
    size.x = std::min({own.x, tl.x, br.x, bar.x});
  }
}

// Works out the place from the bar without moving the content. An upright bar at 100 to 105 in a
// pane 300 by 200 gives top 0, left 0, bottom 200, right 100.
void OVSplitPane::GetTopLeftContentBounds(OVRect& rect) {
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  const OVRect b = bar_ ? bar_->GetBounds() : OVRect();
  if (!unsplit_) {
    if (IsVertical())
      OVRectSet(rect, 0, 0, height, b.left);
    else
      OVRectSet(rect, 0, 0, b.top, width);
    return;
  }
  // The other content has the pane to itself, so the answer is a rectangle without area.
  if (bottomRight_ && bottomRight_->AreYouLatentlyVisible()) {
    if (IsVertical())
      OVRectSet(rect, 0, 0, height, 0);
    else
      OVRectSet(rect, height, 0, height, width);
    return;
  }
  OVRectSet(rect, 0, 0, height, width);
}

// The counterpart for the far side: with the same bar the left is 105 and the right 300. When this
// content stands alone it gets the whole pane.
void OVSplitPane::GetBottomRightContentBounds(OVRect& rect) {
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  const OVRect b = bar_ ? bar_->GetBounds() : OVRect();
  if (!unsplit_) {
    if (IsVertical())
      OVRectSet(rect, 0, b.right, height, width);
    else
      OVRectSet(rect, b.bottom, 0, height, width);
    return;
  }
  if (topLeft_ && topLeft_->AreYouLatentlyVisible()) {
    if (IsVertical())
      OVRectSet(rect, 0, 0, height, 0);
    else
      OVRectSet(rect, 0, 0, 0, width);
    return;
  }
  OVRectSet(rect, 0, 0, height, width);
}

}  // namespace Orvane
