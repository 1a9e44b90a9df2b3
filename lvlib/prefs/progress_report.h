// apProgressReport: the small window showing the current long operation's text, its bar and
// a Cancel button.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"
#include "orvane/windows/window.h"

class apProgressReport : public Orvane::OVWindow {
 public:
  explicit apProgressReport(Orvane::OVCommander* commander);
  ~apProgressReport() override;

  // The user cannot close it; it goes when no operation is left.
  virtual bool CanYouClose() { return false; }
  void Show() override;
  void Hide() override;
  bool IsShown() const { return shown_; }

  // Widens the window for a longer text; it never shrinks.
  void SetProgressText(const nxString& text);
  const nxString& ProgressText() const { return text_; }
  // 0 below 0, 100 above 1, else the fraction in whole percent cut toward zero.
  void SetProgressFraction(float fraction);
  int32_t BarValue() const { return barValue_; }
  void SetIndeterminate(bool indeterminate) { indeterminate_ = indeterminate; }
  bool IsIndeterminate() const { return indeterminate_; }
  // Shows or hides the Cancel button and the room it takes.
  void SetCancellable(bool cancellable);
  bool IsCancelShown() const { return cancelShown_ != 0; }
  int32_t ContentHeight() const { return contentHeight_; }
  int32_t ContentWidth() const { return contentWidth_; }

  // The Cancel button's click.
  void CancelClicked() { cancelPressed_ = 1; }
  void SetCancelPressed(int32_t pressed) { cancelPressed_ = pressed; }
  int32_t WasCancelPressed() const { return cancelPressed_; }
  void EnableCancelButton() { cancelEnabled_ = true; }
  void DisableCancelButton() { cancelEnabled_ = false; }
  bool IsCancelEnabled() const { return cancelEnabled_; }

 private:
  int32_t cancelPressed_ = 0;
  nxString text_;
  int32_t barValue_ = 0;
  bool indeterminate_ = false;
  bool cancelEnabled_ = true;
  uint8_t cancelShown_ = 1;
  bool shown_ = false;
  int32_t textWidth_ = 0;
  int32_t contentWidth_ = 0;
  int32_t contentHeight_ = 0;
};
