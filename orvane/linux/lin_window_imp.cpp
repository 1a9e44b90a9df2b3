// The Linux message box's fixed answer.
#include "orvane/linux/lin_window_imp.h"

namespace Orvane::details {

// Nobody chose, so no box answers a button that goes on without saving: a save question must
// never drop a project's changes on a platform that shows nothing.
int32_t OVLinMessageBoxImp::Show(int32_t, const std::string&, const std::string&,
                                 const std::string&, const std::string&, const std::string&,
                                 int32_t defaultButton, int32_t cancelButton) {
  // Buttons are numbered from 1; the answer counts from 0.
  if (cancelButton >= 1 && cancelButton <= 3) return cancelButton - 1;
  if (defaultButton >= 1 && defaultButton <= 3) return defaultButton - 1;
  return 0;
}

}  // namespace Orvane::details
