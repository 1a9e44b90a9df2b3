// The message box hands its question to a platform object made for the one showing.
#include "orvane/windows/message_box.h"

#include <memory>

#include "orvane/core/platform_factory.h"
#include "orvane/windows/window_imp.h"

namespace Orvane {

OVMessageBox::OVMessageBox(int32_t type, const std::string& message, const std::string& furtherText,
                           const std::string& button1, const std::string& button2,
                           const std::string& button3, int32_t defaultButton, int32_t cancelButton)
    : type_(type),
      message_(message),
      furtherText_(furtherText),
      buttons_{button1, button2, button3},
      defaultButton_(defaultButton),
      cancelButton_(cancelButton) {}

int32_t OVMessageBox::Show() {
  std::unique_ptr<details::OVMessageBoxImp> imp;
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp.reset(factory->CreateMessageBoxImp(this));
  if (!imp) {
    // Out of memory: answer a defined button rather than none.
    if (cancelButton_ >= 1 && cancelButton_ <= 3) return cancelButton_ - 1;
    return defaultButton_ >= 1 && defaultButton_ <= 3 ? defaultButton_ - 1 : 0;
  }
  return imp->Show(type_, message_, furtherText_, buttons_[0], buttons_[1], buttons_[2],
                   defaultButton_, cancelButton_);
}

}  // namespace Orvane
