// The scroller: its parts, the bars' set-up and scrolling.
#include "orvane/controls/scroller.h"

#include <cstdlib>

#include "orvane/core/message_ids.h"
#include "orvane/resources/metrics.h"

namespace Orvane {

namespace {
// A new bar's range and value before the first set-up.
constexpr int32_t kNewBarMaximum = 100;
constexpr int32_t kNewBarValue = 50;
}  // namespace

OVScroller::OVScroller() { SetKindName("scroller"); }

// The bars are made first because the viewport gets the room they leave. With the default metrics
// 16 and -1, room is 15, so a scroller 200 wide and 100 high gets its vertical bar at left 185 and
// a viewport of 185 by 85.
OVScroller::OVScroller(const OVRect& bounds, unsigned char verticalBar, unsigned char horizontalBar,
                       OVWindow& window, unsigned char small)
    : OVPane(bounds, window, 0) {
  SetKindName("scroller");
  OVMetrics* metrics = OVMetrics::Instance();
  const int32_t thickness = small == 1 ? metrics->GetMetric(kSmallBarMetric, kDefaultBar)
                                       : metrics->GetMetric(kBarMetric, kDefaultBar);
  // The room one bar takes from the viewport.
  const int32_t room = thickness + metrics->GetMetric(kBarOverlapMetric, kDefaultBarOverlap);
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();

  OVRect rect;
  if (verticalBar) {
    // The horizontal bar does not exist yet, so its flag decides whether this bar stops short of
    // the corner; further down the vertical_ pointer itself can be tested.
    OVRectSetWidthHeight(rect, 0, width - room, thickness, horizontalBar ? height - room : height);
    vertical_ = new OVScrollBar(rect, 0, kNewBarMaximum, kNewBarValue, window, small);
    vertical_->SetContainer(this);
    // Keeps the bar at the right edge: widening the scroller from 200 to 260 moves the bar's left
    // from 185 to 245.
    vertical_->Bind(kOVEdgeHorizontal, this, kOVEdgeRight);
    vertical_->Bind(kOVEdgeBottom, this, kOVEdgeBottom);
    vertical_->EnableDragAndDrop(1);
    // The bar's value changes now reach ReceiveAMessage, which turns them into scrolling.
    ListenTo(vertical_);
  }
  if (horizontalBar) {
    OVRectSetWidthHeight(rect, height - room, 0, vertical_ ? width - room : width, thickness);
    horizontal_ = new OVScrollBar(rect, 0, kNewBarMaximum, kNewBarValue, window, small);
    horizontal_->SetContainer(this);
    horizontal_->Bind(kOVEdgeVertical, this, kOVEdgeBottom);
    horizontal_->Bind(kOVEdgeRight, this, kOVEdgeRight);
    horizontal_->EnableDragAndDrop(1);
    ListenTo(horizontal_);
  }
  OVRectSetWidthHeight(rect, 0, 0, vertical_ ? width - room : width,
                       horizontal_ ? height - room : height);
  viewport_ = new OVScrollerPane(rect, window, 0);
  viewport_->SetContainer(this);
  viewport_->Bind(kOVEdgeRight, this, kOVEdgeRight);
  viewport_->Bind(kOVEdgeBottom, this, kOVEdgeBottom);
  ListenTo(viewport_);
  content_ = new OVPane(rect, window, 0);
  // As a child of the viewport the content can be larger than it, and scrolling is moving the
  // content to negative offsets.
  content_->SetContainer(viewport_);
  content_->SetAcceptsFocus(1);
  // Must come last: each set-up returns at once unless its bar, the viewport and the content all
  // exist.
  SetupHorizScroll();
  SetupVertScroll();
}

OVScroller::~OVScroller() = default;

void OVScroller::SetContentBounds(unsigned char update) {
  if (update != 1) return;
  SetupHorizScroll();
  SetupVertScroll();
}

void OVScroller::SetContentSize(int16_t width, int16_t height, unsigned char update) {
  // The content is resized whatever update says; with a value other than 1 the bars keep their old
  // range until the next set-up.
  if (content_) content_->Resize(width, height);
  SetContentBounds(update);
}

void OVScroller::EmbedInContent(OVControl* control) {
  if (control && content_) control->SetContainer(content_);
}

int32_t OVScroller::GetViewportWidth() { return viewport_ ? viewport_->GetWidth() : 0; }
int32_t OVScroller::GetViewportHeight() { return viewport_ ? viewport_->GetHeight() : 0; }

namespace {

// One bar's set-up from the viewport extent v, the content extent c and its leading edge x.
void SetupBar(OVScrollBar& bar, int32_t v, int32_t c, int32_t x) {
  // The range is the distance the content can travel: 400 wide in a viewport of 185 gives 215, and
  // a content that fits gives 0.
  int32_t maximum = c - v;
  if (maximum < 0) maximum = 0;
  // A scrolled content has a negative leading edge, so -30 becomes the bar value 30.
  const int32_t value = std::abs(x);
  if (maximum != 0) bar.Enable();
  bar.SetMaxValue(maximum);
  // The 1 asks for notification, so the value comes back through ReceiveAMessage and moves the
  // content to match the new range.
  bar.SetValue(value, 1);
  if (maximum == 0) bar.Disable();
  // Without content or range there is no thumb to size (and no 0 / 0).
  if (c <= 0 || maximum == 0) return;
  // The division is done in double, since an integer v / c would be 0 for a content larger than
  // the viewport. Here 185 / 400 * 215 is 99.4, cut to 99.
  const auto thumb = static_cast<int32_t>(static_cast<double>(v) / c * maximum);
  if (thumb != 0) bar.SetThumbSize(thumb);
}

}  // namespace

void OVScroller::SetupHorizScroll() {
  if (!horizontal_ || !viewport_ || !content_) return;
  SetupBar(*horizontal_, viewport_->GetWidth(), content_->GetWidth(), content_->GetBounds().left);
}

void OVScroller::SetupVertScroll() {
  if (!vertical_ || !viewport_ || !content_) return;
  SetupBar(*vertical_, viewport_->GetHeight(), content_->GetHeight(), content_->GetBounds().top);
}

void OVScroller::ScrollVert(int32_t value) {
  if (!content_) return;
  // Value 30 puts the content's edge at -30; the other coordinate is passed back unchanged so that
  // each bar moves one axis.
  content_->MoveTo(content_->GetBounds().left, static_cast<int16_t>(-value));
}

void OVScroller::ScrollHoriz(int32_t value) {
  if (!content_) return;
  content_->MoveTo(static_cast<int16_t>(-value), content_->GetBounds().top);
}

// Pulls the content back when its top or left has gone past zero. The bounds are read again after
// the first move, because the second move would otherwise put the old top back.
void OVScroller::VerifyOrigin() {
  if (!content_) return;
  const OVRect bounds = content_->GetBounds();
  if (bounds.top > 0) content_->MoveTo(bounds.left, 0);
  const OVRect now = content_->GetBounds();
  if (now.left >= 1) content_->MoveTo(0, now.top);
}

void OVScroller::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (id == kOVValueChangedMessage && sender && (sender == vertical_ || sender == horizontal_)) {
    const int* value = static_cast<const int*>(message.GetData());
    if (!value) return;
    if (sender == vertical_)
      ScrollVert(*value);
    else
      ScrollHoriz(*value);
    return;
  }
  if (id == kOVBoundsChangedMessage && sender && sender == viewport_) {
    // Setting up the bars can itself move the content through their messages, so the origin is
    // checked afterwards.
    SetContentBounds(1);
    VerifyOrigin();
    return;
  }
  // A part destroyed on its own is forgotten, and its bindings dropped.
  if (id == kOVControlDestroyedMessage && sender != this) {
    // The set-up and scrolling methods test these pointers, so clearing one turns the matching
    // work off.
    if (sender == vertical_) vertical_ = nullptr;
    if (sender == horizontal_) horizontal_ = nullptr;
    if (sender == viewport_) {
      viewport_ = nullptr;
      content_ = nullptr;  // it went with the viewport
    }
    OVPane::ReceiveAMessage(sender, message);
  }
}

}  // namespace Orvane
