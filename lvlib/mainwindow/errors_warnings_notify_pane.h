// LV2ErrorsWarningsNotifyPane: the tool-bar pane with the error and warning icons and counts.
// It fades its icons while the store asks for attention, and a click on it asks the store for
// the errors and warnings window.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/controls/pane.h"
#include "orvane/core/timer.h"
#include "orvane/lists/bitmap_list.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {
class OVPicture;
class OVSeparatorLine;
class OVStaticText;
}  // namespace Orvane

class LV2ErrorsWarningsNotifyPane : public Orvane::OVPane {
 public:
  // What the pane adds to the two count widths: the icons and the gaps.
  static constexpr int32_t kFixedWidth = 54;
  // A count's width when its text cannot be measured.
  static constexpr int32_t kUnmeasuredCountWidth = 30;
  static constexpr int32_t kHeight = 16;
  static constexpr uint32_t kFadeMilliseconds = 100;
  // The metric of the margin added to a measured count.
  static constexpr int32_t kTextMarginMetric = -9965;

  LV2ErrorsWarningsNotifyPane();
  LV2ErrorsWarningsNotifyPane(const Orvane::OVRect& bounds, Orvane::OVWindow& window,
                              unsigned char visible);
  explicit LV2ErrorsWarningsNotifyPane(Orvane::OVWindow& window);
  ~LV2ErrorsWarningsNotifyPane() override;

  // Width from the two counts, height 16.
  bool GetBestSize(Orvane::OVPoint& size) override;
  // Button 1 without modifiers asks for the window, the warnings flag set over the warning
  // icon or count.
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // Stores the count, shows it and resizes the pane, keeping its right edge.
  void SetErrorCount(int32_t count);
  void SetWarningCount(int32_t count);
  void StartFade();
  // The static icons come back; the frame counter keeps its value.
  void StopFade();
  void ShowNextFadeFrame();

  int32_t GetErrorCount() const { return errorCount_; }
  int32_t GetWarningCount() const { return warningCount_; }
  uint32_t GetFadeFrameCounter() const { return fadeFrame_; }
  // The fade list index shown by a frame counter value.
  static int32_t FadeIndex(uint32_t frame);
  const Orvane::OVTimer& GetFadeTimer() const { return fadeTimer_; }
  Orvane::OVPicture* GetErrorPicture() const { return errorPicture_; }
  Orvane::OVPicture* GetWarningPicture() const { return warningPicture_; }
  Orvane::OVStaticText* GetErrorText() const { return errorText_; }
  Orvane::OVStaticText* GetWarningText() const { return warningText_; }
  Orvane::OVSeparatorLine* GetSeparator() const { return separator_; }

 private:
  void Build(Orvane::OVWindow* window);
  // The widths of the two counts (measured, or 30); sets the count texts on the way.
  void MeasureCounts(int32_t& errorWidth, int32_t& warningWidth);
  void Resize();
  void ShowStaticIcons();

  Orvane::OVBitmap errorIcon_;
  Orvane::OVBitmap warningIcon_;
  Orvane::OVBitmapList errorFrames_;
  Orvane::OVBitmapList warningFrames_;
  // Children, owned by the pane.
  Orvane::OVSeparatorLine* separator_ = nullptr;
  Orvane::OVPicture* errorPicture_ = nullptr;
  Orvane::OVStaticText* errorText_ = nullptr;
  Orvane::OVPicture* warningPicture_ = nullptr;
  Orvane::OVStaticText* warningText_ = nullptr;
  int32_t errorCount_ = 0;
  int32_t warningCount_ = 0;
  Orvane::OVTimer fadeTimer_;
  uint32_t fadeFrame_ = 0;
  int32_t textMargin_ = 0;
};
