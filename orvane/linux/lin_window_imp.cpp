// The Linux message box's fixed answers.
#include "orvane/linux/lin_window_imp.h"

namespace Orvane::details {

namespace {
// Button texts that mean "go on without saving" in the application's save questions.
constexpr const char* kDiscardTexts[] = {"Discard", "Don't Save"};

bool IsDiscardText(const std::string& text) {
  for (const char* discard : kDiscardTexts)
    if (text == discard) return true;
  return false;
}
}  // namespace

int32_t OVLinMessageBoxImp::Show(int32_t, const std::string&, const std::string&,
                                 const std::string& button1, const std::string& button2,
                                 const std::string& button3, int32_t defaultButton,
                                 int32_t cancelButton) {
  const std::string* buttons[] = {&button1, &button2, &button3};
  for (int32_t i = 0; i < 3; ++i)
    if (IsDiscardText(*buttons[i])) return i;
  // Buttons are numbered from 1; the answer counts from 0.
  if (cancelButton >= 1 && cancelButton <= 3) return cancelButton - 1;
  if (defaultButton >= 1 && defaultButton <= 3) return defaultButton - 1;
  return 0;
}

}  // namespace Orvane::details
