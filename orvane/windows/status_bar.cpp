// The status bar's text control and its one-shot time-out.
#include "orvane/windows/status_bar.h"

#include <new>

#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/timer.h"
#include "orvane/resources/metrics.h"

namespace Orvane {

namespace {
// Metric numbers for GetMetric, each paired with the default passed beside it.
constexpr int32_t kInsetMetric = -9954;
constexpr int32_t kDefaultInset = 6;
constexpr int32_t kTextHeightMetric = -9989;
constexpr int32_t kDefaultTextHeight = 13;
}  // namespace

OVStatusBar::OVStatusBar(const OVRect& bounds, OVWindow& window, unsigned char)
    : OVPlacard(bounds, window, 0) {
  SetKindName("statusbar");
  const int32_t inset = OVMetrics::Instance()->GetMetric(kInsetMetric, kDefaultInset);
  const int32_t height = OVMetrics::Instance()->GetMetric(kTextHeightMetric, kDefaultTextHeight);
  const int32_t barWidth = bounds.right - bounds.left;
  OVRect textBounds;
  // The text takes half of the width left between the insets: a bar 206 wide with inset 6 gives
  // (206 - 12) / 2 = 97.
  OVRectSetWidthHeight(textBounds, inset, inset, (barWidth - 2 * inset) / 2, height);
  // If the allocation fails, text_ stays null and the bar still keeps its message without showing
  // it.
  text_ = new (std::nothrow) OVStaticText(textBounds, std::string(), window, 0);
  if (text_) {
    text_->SetContainer(this);
    // The text widens and narrows with the bar.
    text_->Bind(kOVEdgeRight, this, kOVEdgeRight);
  }
  SetMessage(std::string());
  ListenTo(this);
}

OVStatusBar::~OVStatusBar() { timer_.reset(); }

void OVStatusBar::SetMessage(const std::string& text) {
  message_ = text;
  if (text_) text_->SetText(message_);
}

void OVStatusBar::SetMessage(const std::string& text, int32_t milliseconds) {
  SetMessage(text);
  std::unique_ptr<OVTimer> timer(new (std::nothrow) OVTimer());
  // The assignment destroys the previous timer, so its time-out cannot clear the new text. If the
  // allocation failed, the text stays with no time-out.
  timer_ = std::move(timer);
  if (!timer_) return;
  // The bar listens before the timer starts, so it cannot miss the firing.
  ListenTo(timer_.get());
  timer_->Start(static_cast<uint32_t>(milliseconds), kOVTimebaseMilliseconds, true);
}

// Goes through the virtual SetMessage, so an override sees the clearing too.
void OVStatusBar::ClearMessage() { SetMessage(std::string()); }

void OVStatusBar::ReceiveAMessage(OVMessenger* sender, OVMessage& message) {
  if (message.GetMessageID() == kOVTimerFiredMessage) {
    // The sender is compared with the held timer; a firing from another one ends here and is not
    // passed on.
    if (timer_ && sender == timer_.get()) ClearMessage();
    return;
  }
  OVControl::ReceiveAMessage(sender, message);
}

int32_t OVStatusBar::GetMessageDuration() const {
  return timer_ ? static_cast<int32_t>(timer_->GetInterval()) : 0;
}

}  // namespace Orvane
