// OVStatusBar: a window's status line; the platform shows nothing on Linux, the bar keeps the
// last message and how long it was to stay.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane {

class OVStatusBar {
 public:
  // A message that goes away after `durationMs` milliseconds; 0 keeps it until the next one.
  void SetMessage(const std::string& text, int32_t durationMs);
  const std::string& GetMessage() const { return message_; }
  int32_t GetMessageDuration() const { return durationMs_; }
  // How many messages were set, so callers can tell a repeated text from none.
  uint32_t GetMessageCount() const { return count_; }

 private:
  std::string message_;
  int32_t durationMs_ = 0;
  uint32_t count_ = 0;
};

}  // namespace Orvane
