// LV2PerformanceWarningDialog: shown by the main window when more than four render threads are
// to be used; offers to use four, and to stop showing itself.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/core/commander.h"
#include "orvane/windows/window.h"

namespace Orvane {
class OVCheckBox;
class OVPushButton;
}  // namespace Orvane

class LV2PerformanceWarningDialog : public Orvane::OVWindow {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PWDI");
  // The thread count the button chooses.
  static constexpr int32_t kSuggestedThreads = 4;

  LV2PerformanceWarningDialog(Orvane::OVCommander* commander, const std::string& description,
                              const std::string& windowName);
  ~LV2PerformanceWarningDialog() override;

  // Whether the main window shows the dialog: not when the user asked not to, nor for
  // kSuggestedThreads or fewer threads.
  static bool ShouldShow(bool noShowPreference, int32_t coresToUse);

  void Setup() override;
  // The check box's value becomes the no-show preference; the preferences are saved.
  void HandleClose() override;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // Four threads, announced to the application; the dialog closes.
  void UseFourThreads();

  Orvane::OVPushButton* GetButton() const { return button_; }
  Orvane::OVCheckBox* GetCheckBox() const { return checkBox_; }
  const std::string& GetDescription() const { return GetDescriptionFile(); }

 private:
  Orvane::OVPushButton* button_ = nullptr;  // owned by the window
  Orvane::OVCheckBox* checkBox_ = nullptr;  // owned by the window
};
