// apProgressReport: the small window showing the current long operation's text, its bar and
// a Cancel button.
#pragma once

#include <cstdint>
#include <string>

#include "nxlib/foundation/string.h"
#include "orvane/windows/window.h"

namespace Orvane {
class OVProgressBar;
class OVPushButton;
class OVStaticText;
}  // namespace Orvane

class apProgressReport : public Orvane::OVWindow {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PRGS");
  static constexpr const char* kDescription = "Progress";
  static constexpr const char* kWindowName = "Progress";

  // Made from the description and window given; its controls come when it is created.
  explicit apProgressReport(Orvane::OVCommander* commander,
                            const std::string& description = kDescription,
                            const std::string& windowName = kWindowName);
  ~apProgressReport() override;

  // The text, the bar and the Cancel button by their signatures; the text and the bar widen
  // with the window.
  void Setup() override;
  // The Cancel button's click marks the window cancelled.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // The user cannot close it; it goes when no operation is left.
  bool CanYouClose() override { return false; }
  void Show() override;
  void Hide() override;
  bool IsShown() const { return shown_; }

  // Widens the window for a longer text; it never shrinks.
  void SetProgressText(const nxString& text);
  const nxString& ProgressText() const { return text_; }
  // 0 below 0, 100 above 1, else the fraction in whole percent cut toward zero.
  void SetProgressFraction(float fraction);
  int32_t BarValue() const { return barValue_; }
  void SetIndeterminate(bool indeterminate);
  bool IsIndeterminate() const { return indeterminate_; }
  // Shows or hides the Cancel button and the room it takes.
  void SetCancellable(bool cancellable);
  bool IsCancelShown() const { return cancelShown_ != 0; }

  void SetCancelPressed(int32_t pressed) { cancelPressed_ = pressed; }
  int32_t WasCancelPressed() const { return cancelPressed_; }
  void EnableCancelButton();
  void DisableCancelButton();

  Orvane::OVCommander* GetCommanderMadeWith() const { return madeFor_; }
  Orvane::OVStaticText* GetTextControl() const { return textControl_; }
  Orvane::OVProgressBar* GetBar() const { return bar_; }
  Orvane::OVPushButton* GetCancelControl() const { return cancel_; }

 private:
  Orvane::OVCommander* madeFor_;  // the commander it was made with
  int32_t cancelPressed_ = 0;
  Orvane::OVStaticText* textControl_ = nullptr;  // owned by the window
  Orvane::OVProgressBar* bar_ = nullptr;         // owned by the window
  Orvane::OVPushButton* cancel_ = nullptr;       // owned by the window
  uint8_t cancelShown_ = 1;
  nxString text_;
  int32_t barValue_ = 0;
  bool indeterminate_ = false;
  bool shown_ = false;
};
