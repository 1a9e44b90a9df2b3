// The message box hands its question to the platform object it made when it was constructed.
#include "orvane/windows/message_box.h"

#include "orvane/core/platform_factory.h"
#include "orvane/windows/window_imp.h"

namespace Orvane {

OVMessageBox::OVMessageBox() = default;

OVMessageBox::OVMessageBox(MessageBoxType type, const std::string& title,
                           const std::string& message, const std::string& button1,
                           const std::string& button2, const std::string& button3,
                           MessageBoxButton defaultButton, MessageBoxButton cancelButton)
    : type_(type),
      title_(title),
      message_(message),
      buttons_{button1, button2, button3},
      defaultButton_(defaultButton),
      cancelButton_(cancelButton) {
  CreateImplementation();
}

OVMessageBox::~OVMessageBox() = default;

void OVMessageBox::CreateImplementation() {
  imp_.reset();
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateMessageBoxImp(this));
}

int32_t OVMessageBox::Show() {
  if (!imp_) {
    // No platform object: answer a defined button rather than none.
    if (cancelButton_ >= 1 && cancelButton_ <= 3) return cancelButton_ - 1;
    return defaultButton_ >= 1 && defaultButton_ <= 3 ? defaultButton_ - 1 : 0;
  }
  return imp_->Show(type_, title_, message_, buttons_[0], buttons_[1], buttons_[2], defaultButton_,
                    cancelButton_);
}

}  // namespace Orvane
