// The progress window's text, bar and Cancel button.
#include "lvlib/prefs/progress_report.h"

#include <algorithm>

#include "orvane/controls/control_lookup.h"
#include "orvane/controls/progress_bar.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/point.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/text_measurement_engine.h"

namespace {

// Layout metrics and their defaults.
constexpr int32_t kCancelRoomMetric = 1047;
// The defaults apply when the metrics hold no value for the key. With margins of 10 on both sides,
// the text gets between 340 - 20 = 320 and 480 - 20 = 460.
constexpr int32_t kCancelRoomDefault = 30;
constexpr int32_t kMinTextWidthMetric = 1048;
constexpr int32_t kMinTextWidthDefault = 340;
constexpr int32_t kMaxTextWidthMetric = 1049;
constexpr int32_t kMaxTextWidthDefault = 480;
constexpr int32_t kLeftMarginMetric = -9999;
constexpr int32_t kRightMarginMetric = -9997;
constexpr int32_t kMarginDefault = 10;
// The window grows by at most this much for one text.
constexpr int32_t kMaxGrowth = 400;

int32_t Metric(int32_t key, int32_t fallback) {
  return Orvane::OVMetrics::Instance()->GetMetric(key, fallback);
}

// The number picks one control within the window's code: 1 the text, 2 the bar, 3 the Cancel
// button.
constexpr Orvane::OVSignature Signature(uint32_t number) {
  return Orvane::OVCreateSignature(apProgressReport::kSignatureCode, number);
}

}  // namespace

// The control pointers stay null until Setup has run; until then the setters keep their values
// without showing them.
apProgressReport::apProgressReport(Orvane::OVCommander* commander, const std::string& description,
                                   const std::string& windowName)
    : Orvane::OVWindow(commander, description, windowName, nullptr), madeFor_(commander) {}

apProgressReport::~apProgressReport() = default;

// A control that is not found stays null. The other methods check for that, so the window also
// works with some of its controls missing.
void apProgressReport::Setup() {
  textControl_ = Orvane::OVGetControlAs<Orvane::OVStaticText>(this, Signature(1));
  bar_ = Orvane::OVGetControlAs<Orvane::OVProgressBar>(this, Signature(2));
  cancel_ = Orvane::OVGetControlAs<Orvane::OVPushButton>(this, Signature(3));
  // The text and the bar take the room a wider window gives.
  if (textControl_) textControl_->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  if (bar_) bar_->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  if (cancel_) ListenTo(cancel_);
}

void apProgressReport::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  // Messages from the button stop here whatever they are, and only its action counts as a press.
  // Those from other senders go on to the base window.
  if (cancel_ && sender == cancel_) {
    // Nothing is ended here. The flag stays at 1 until SetCancelPressed resets it.
    if (message.GetMessageID() == Orvane::kOVActionMessage) cancelPressed_ = 1;
    return;
  }
  Orvane::OVWindow::ReceiveAMessage(sender, message);
}

void apProgressReport::Show() {
  // Set before the base call, so IsShown already answers true to anything that runs during it.
  shown_ = true;
  Orvane::OVWindow::Show();
}

void apProgressReport::Hide() {
  shown_ = false;
  Orvane::OVWindow::Hide();
}

// The cut keeps the bar below 100 until the work is done: 0.996 gives 99. The value is kept even
// when there is no bar.
void apProgressReport::SetProgressFraction(float fraction) {
  if (fraction < 0)
    barValue_ = 0;
  else if (fraction > 1)
    barValue_ = 100;
  else
    barValue_ = static_cast<int32_t>(fraction * 100);
  if (bar_) bar_->SetValue(barValue_, 0);
}

void apProgressReport::SetIndeterminate(bool indeterminate) {
  indeterminate_ = indeterminate;
  if (bar_) bar_->SetIndeterminateState(indeterminate ? 1 : 0);
}

void apProgressReport::EnableCancelButton() {
  if (cancel_) cancel_->Enable();
}

void apProgressReport::DisableCancelButton() {
  if (cancel_) cancel_->Disable();
}

// Acts only on a change, tracked by cancelShown_. Without that check, a second call with the same
// value would move the height by another 30. The flag starts at 1, so the first call with false
// takes the room away.
void apProgressReport::SetCancellable(bool cancellable) {
  const int32_t room = Metric(kCancelRoomMetric, kCancelRoomDefault);
  if (cancellable && !cancelShown_) {
    SetContentHeight(GetContentHeight() + room, false);
    if (cancel_) cancel_->Show();
    cancelShown_ = 1;
  } else if (!cancellable && cancelShown_) {
    SetContentHeight(GetContentHeight() - room, false);
    if (cancel_) cancel_->Hide();
    cancelShown_ = 0;
  }
}

void apProgressReport::SetProgressText(const nxString& text) {
  // Kept before the control is looked at, so ProgressText() answers even for a window without one.
  text_ = text;
  if (!textControl_) return;
  textControl_->SetText(text.Str());
  const int32_t margins =
      Metric(kLeftMarginMetric, kMarginDefault) + Metric(kRightMarginMetric, kMarginDefault);
  const int32_t maxWidth = Metric(kMaxTextWidthMetric, kMaxTextWidthDefault) - margins;
  Orvane::OVPoint size;
  // Nothing can be measured without a display; the window keeps its size.
  if (!Orvane::OVTextMeasurementEngine::Instance()->MeasureText(textControl_, text.Str(), maxWidth,
                                                                0, size))
    return;
  const int32_t controlWidth = textControl_->GetWidth();
  if (size.x == controlWidth) return;
  const int32_t minWidth = Metric(kMinTextWidthMetric, kMinTextWidthDefault) - margins;
  // The measured width is raised to the minimum first and held at the maximum after: 100 becomes
  // 320, 400 stays, 600 becomes 460.
  const int32_t target = std::min(std::max(size.x, minWidth), maxWidth);
  // Negative when the control is already wider than the text needs, and then the window is left
  // alone. A target of 950 against a control of 320 asks for 630 and is held at 400.
  const int32_t growth = std::min(target - controlWidth, kMaxGrowth);
  if (growth > 0) SetContentWidth(GetContentWidth() + growth, false);
}
