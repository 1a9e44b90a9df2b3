// The status line's state.
#include "orvane/status_bar.h"

namespace Orvane {

void OVStatusBar::SetMessage(const std::string& text, int32_t durationMs) {
  message_ = text;
  durationMs_ = durationMs;
  ++count_;
}

}  // namespace Orvane
