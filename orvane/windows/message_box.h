// OVMessageBox: a question or notice with up to three buttons, answered by the platform.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane {

class OVMessageBox {
 public:
  // A button with this text gets the platform's own text; an empty text means no button.
  static constexpr const char* kDefaultTextForButton = "OVDEFAULTTEXT";

  // Buttons count from 1 in defaultButton and cancelButton.
  OVMessageBox(int32_t type, const std::string& message, const std::string& furtherText,
               const std::string& button1, const std::string& button2, const std::string& button3,
               int32_t defaultButton, int32_t cancelButton);

  // The chosen button's index from 0, as the platform answers it; without a platform object
  // the cancel button (or, lacking one, the default button) stands for the answer.
  int32_t Show();

 private:
  int32_t type_;
  std::string message_, furtherText_;
  std::string buttons_[3];
  int32_t defaultButton_, cancelButton_;
};

}  // namespace Orvane
