// The splitter bar's messages to its pane.
#include "orvane/controls/splitter_bar.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

namespace {
// The standard cursors over a bar: up-down for a horizontal one, left-right for an upright one.
constexpr uint32_t kHorizontalBarCursor = 5;
constexpr uint32_t kUprightBarCursor = 6;
}  // namespace

// A bar exactly as high as it is wide counts as upright: 8 by 200 (height by width) gives
// horizontal_ 1, 50 by 50 gives 0. The minimum size then pins the bar's thickness, which is its
// height when horizontal and its width when upright, and horizontal_ must be set before that
// choice and the cursor's.
OVSplitterBar::OVSplitterBar(const OVRect& bounds, OVWindow& window, unsigned char small)
    : OVPane(window, small) {
  SetKindName("splitterbar");
  const int32_t width = bounds.right - bounds.left;
  const int32_t height = bounds.bottom - bounds.top;
  horizontal_ = height < width ? 1 : 0;
  OVSplitterBar::CreateImplementation();
  SetupNativeControl(MakeParams(bounds, std::string()));
  if (horizontal_)
    SetMinimumSize(OVPoint(0, height));
  else
    SetMinimumSize(OVPoint(width, GetStoredMinimumSize().y));
  SetAutoCursor(OVCursor(OVCursorType(horizontal_ ? kHorizontalBarCursor : kUprightBarCursor)));
}

void OVSplitterBar::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreateSplitterBarControlImp(this));
}

// The request lives on the stack and is read back right after sending, so a listener has to change
// it during the call. When none does, dx and dy keep the caller's values.
void OVSplitterBar::RequestMove(int32_t& dx, int32_t& dy, unsigned char force) {
  OVSplitterMoveRequest request;
  request.dx = dx;
  request.dy = dy;
  request.force = force;
  SendAMessage(kOVSplitterMoveRequestMessage, &request);
  dx = request.dx;
  dy = request.dy;
}

// Only the exact value 1 reports a start; another non-zero value such as 2 reports an end.
void OVSplitterBar::SendTrackingMessage(unsigned char started) {
  SendAMessage(started == 1 ? kOVSplitterTrackingStartedMessage : kOVSplitterTrackingEndedMessage,
               nullptr);
}

// lo and hi are pure outputs: whatever the caller had in them is overwritten, with 0 and 0 when no
// listener fills in the range.
void OVSplitterBar::QuerySplitterRange(int32_t& lo, int32_t& hi) {
  OVSplitterRange range;
  SendAMessage(horizontal_ ? kOVSplitterRangeQueryMessage : kOVSplitterRangeQueryOtherMessage,
               &range);
  lo = range.lo;
  hi = range.hi;
}

}  // namespace Orvane
