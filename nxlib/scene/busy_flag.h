// nxBusyFlag: a flag that one thread at a time may claim.
#pragma once

#include <mutex>

class nxBusyFlag {
 public:
  // False when already set; otherwise sets it.
  bool TrySet() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (busy_) return false;
    busy_ = true;
    return true;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    busy_ = false;
  }

 private:
  std::mutex mutex_;
  bool busy_ = false;
};
