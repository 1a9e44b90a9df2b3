// The progress window's text, bar and Cancel button.
#include "lvlib/prefs/progress_report.h"

#include <algorithm>

#include "orvane/graphics/point.h"
#include "orvane/resources/metrics.h"
#include "orvane/resources/text_measurement_engine.h"

namespace {

// Layout metrics and their defaults.
constexpr int32_t kCancelRoomMetric = 1047;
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

}  // namespace

apProgressReport::apProgressReport(Orvane::OVCommander* commander)
    : Orvane::OVWindow(commander, kFloatingWindowType) {}

apProgressReport::~apProgressReport() = default;

void apProgressReport::Show() {
  shown_ = true;
  Orvane::OVWindow::Show();
}

void apProgressReport::Hide() {
  shown_ = false;
  Orvane::OVWindow::Hide();
}

void apProgressReport::SetProgressFraction(float fraction) {
  if (fraction < 0)
    barValue_ = 0;
  else if (fraction > 1)
    barValue_ = 100;
  else
    barValue_ = static_cast<int32_t>(fraction * 100);
}

void apProgressReport::SetCancellable(bool cancellable) {
  const int32_t room = Metric(kCancelRoomMetric, kCancelRoomDefault);
  if (cancellable && !cancelShown_) {
    contentHeight_ += room;
    cancelShown_ = 1;
  } else if (!cancellable && cancelShown_) {
    contentHeight_ -= room;
    cancelShown_ = 0;
  }
}

void apProgressReport::SetProgressText(const nxString& text) {
  text_ = text;
  const int32_t margins =
      Metric(kLeftMarginMetric, kMarginDefault) + Metric(kRightMarginMetric, kMarginDefault);
  const int32_t maxWidth = Metric(kMaxTextWidthMetric, kMaxTextWidthDefault) - margins;
  Orvane::OVPoint size;
  // Nothing can be measured without a display; the window keeps its size.
  if (!Orvane::OVTextMeasurementEngine::Instance()->MeasureText(nullptr, text.Str(), maxWidth, 0,
                                                                size))
    return;
  const int32_t measured = size.x;
  if (measured == textWidth_) return;
  const int32_t minWidth = Metric(kMinTextWidthMetric, kMinTextWidthDefault) - margins;
  const int32_t target = std::min(std::max(measured, minWidth), maxWidth);
  const int32_t growth = std::min(target - textWidth_, kMaxGrowth);
  if (growth > 0) {
    contentWidth_ += growth;
    textWidth_ += growth;
  }
}
