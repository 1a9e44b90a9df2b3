// OVMessageBox: a question or notice with up to three buttons, answered by the platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ovmessenger/messenger.h"

namespace Orvane {

namespace details {
class OVMessageBoxImp;
}

class OVMessageBox : public OVObject {
 public:
  // Handed to the platform unchanged.
  using MessageBoxType = int32_t;
  // Counts the buttons from 1; 0 names none.
  using MessageBoxButton = int32_t;

  // A button with this text gets the platform's own text; an empty text means no button.
  static constexpr const char* kDefaultTextForButton = "OVDEFAULTTEXT";

  // Empty texts, no platform object, type and buttons 0.
  OVMessageBox();
  // The platform object is made here, once for the box's one question.
  OVMessageBox(MessageBoxType type, const std::string& title, const std::string& message,
               const std::string& button1, const std::string& button2, const std::string& button3,
               MessageBoxButton defaultButton, MessageBoxButton cancelButton);
  OVMessageBox(const OVMessageBox&) = delete;
  OVMessageBox& operator=(const OVMessageBox&) = delete;
  ~OVMessageBox() override;

  // The chosen button's index from 0, as the platform answers it; without a platform object
  // the cancel button (or, lacking one, the default button) stands for the answer.
  virtual int32_t Show();
  // Makes the platform object anew from the installed factory, dropping the previous one.
  virtual void CreateImplementation();

  details::OVMessageBoxImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVMessageBoxImp> imp_;
  MessageBoxType type_ = 0;
  std::string title_, message_;
  std::string buttons_[3];
  MessageBoxButton defaultButton_ = 0, cancelButton_ = 0;
};

}  // namespace Orvane
