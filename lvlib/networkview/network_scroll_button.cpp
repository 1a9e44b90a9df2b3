// The bookmark bar's scroll buttons.
#include "lvlib/networkview/network_scroll_button.h"

#include "lvlib/networkview/network_bookmark.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_bookmark_manager.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/bitmap_opengl_texture.h"

namespace {
// A highlighted scroll button shows its arrow at full strength.
constexpr float kHighlightedIconOpacity = 1.0f;
}  // namespace

// Listens to its own two timers and its mouse tracker; their messages arrive in ReceiveAMessage
// and drive the whole hold.
apNetworkScrollButton::apNetworkScrollButton(ngRenderer* renderer, ngBookmarkManager* bar,
                                             apNetworkView* view, uint8_t direction)
    : renderer_(renderer),
      bar_(bar),
      view_(view),
      direction_(direction),
      icon_(std::make_unique<Orvane::OVBitmapOpenGLTexture>()) {
  icon_->SetupFromResource(view_ ? view_->GetContext() : nullptr, "", IconName(direction_), 0, 1);
  ListenTo(&tracker_);
  ListenTo(&delayTimer_);
  ListenTo(&repeatTimer_);
}

// The timers and the tracker are stopped before anything is taken apart, so none of them can call
// back into a half-destroyed button.
apNetworkScrollButton::~apNetworkScrollButton() {
  delayTimer_.Stop();
  repeatTimer_.Stop();
  tracker_.StopTracking();
  icon_.reset();
  StopListeningTo(&tracker_);
  StopListeningTo(&delayTimer_);
  StopListeningTo(&repeatTimer_);
}

const char* apNetworkScrollButton::IconName(uint8_t direction) {
  return direction == 1 ? "network_scroll_arrow_up" : "network_scroll_arrow_down";
}

void apNetworkScrollButton::Reuse(ngRenderer* renderer, apNetworkView* view) {
  renderer_ = renderer;
  // The comparison needs the old view_, so view_ is assigned only after it. With the same view the
  // texture is kept and not loaded again.
  if (view != view_ && icon_) {
    // The icon's texture belongs to the context of the view it is drawn in.
    icon_->SetOpenGLContext(view ? view->GetContext() : nullptr);
    icon_->SetupTexture();
  }
  view_ = view;
}

// Pressing scrolls nothing. The one-shot delay of 300 ms starts the repeat timer, whose first tick
// comes 300 ms later, so the first held step falls at 600 ms.
void apNetworkScrollButton::OnPress() {
  if (!enabled_) return;
  delayTimer_.Start(kDelayMs, Orvane::kOVTimebaseMilliseconds, true);
  held_ = true;
}

void apNetworkScrollButton::OnClick() {
  // Also when disabled: the bar clamps, so the end of the range stays put.
  if (bar_) {
    if (direction_ == 1)
      bar_->ScrollUp();
    else
      bar_->ScrollDown();
  }
  // Stops the delay timer, so a click shorter than 300 ms gives just the one step above.
  EndHold();
}

// The step of a hold. Unlike OnClick it does nothing while the button is disabled, but the repeat
// timer keeps running until the release, so steps resume if the button is enabled again.
void apNetworkScrollButton::Step() {
  if (!enabled_ || !bar_) return;
  if (direction_ == 1)
    bar_->ScrollUp();
  else
    bar_->ScrollDown();
}

void apNetworkScrollButton::EndHold() {
  held_ = false;
  tracker_.StopTracking();
  delayTimer_.Stop();
  repeatTimer_.Stop();
}

void apNetworkScrollButton::ReceiveAMessage(Orvane::OVMessenger* sender,
                                            Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (sender == &tracker_ && id == Orvane::kOVTrackedMouseUpMessage) {
    // No step at the release: the hold has already scrolled.
    EndHold();
    // With no pressed button left, ClickNetworkButton has nothing to click, so the release that
    // ends a hold cannot add a step through OnClick.
    if (bar_) bar_->SetPressedButton(nullptr);
    if (view_) view_->SetBarButtonPressed(false);
  } else if (sender == &delayTimer_ && id == Orvane::kOVTimerFiredMessage) {
    repeatTimer_.Start(kRepeatMs, Orvane::kOVTimebaseMilliseconds, false);
    // Tracking starts only once the delay has passed. Before that the release belongs to the view,
    // which turns it into OnClick.
    tracker_.StartTracking(view_);
  } else if (sender == &repeatTimer_ && id == Orvane::kOVTimerFiredMessage) {
    Step();
  }
  Orvane::OVMessenger::ReceiveAMessage(sender, message);
}

// Being disabled wins over the highlight, so a button at the end of its range looks the same under
// the mouse.
apNetworkButtonFace apNetworkScrollButton::GetFace(bool highlight) const {
  if (!enabled_) return apDisabledButtonFace(colour_);
  if (!highlight) return apNormalButtonFace(colour_);
  apNetworkButtonFace face = apHighlightedButtonFace(colour_);
  face.iconOpacity = kHighlightedIconOpacity;
  return face;
}

void apNetworkScrollButton::DrawFace(bool highlight) {
  const apNetworkButtonFace face = GetFace(highlight);
  apDrawButtonPanel(renderer_, *this, face);
  apDrawButtonIcon(icon_.get(), apButtonIconOrigin(*this, 0.0f), face.iconOpacity);
}

void apNetworkScrollButton::Draw() { DrawFace(false); }

void apNetworkScrollButton::DrawHighlighted() { DrawFace(true); }
