// For tests: a thread limit of the process, as a system or container sets one.
#pragma once

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "nxlib/foundation/thread_start.h"

// While it lives, nxStartThread gives threads until `room` of them are alive at once and then
// refuses, as the system does at a limit on threads; threads that ended give their room back.
class nxThreadRoom {
 public:
  explicit nxThreadRoom(int room) : room_(room) {
    nxSetThreadStarter([this](std::function<void()> body) {
      if (alive_->fetch_add(1) >= room_) {
        alive_->fetch_sub(1);
        throw std::system_error(EAGAIN, std::generic_category());
      }
      ++started_;
      std::shared_ptr<std::atomic<int>> alive = alive_;
      return std::thread([alive, body = std::move(body)] {
        body();
        alive->fetch_sub(1);
      });
    });
  }
  ~nxThreadRoom() { nxSetThreadStarter(nullptr); }
  nxThreadRoom(const nxThreadRoom&) = delete;
  nxThreadRoom& operator=(const nxThreadRoom&) = delete;

  // Threads started while it lived.
  int Started() const { return started_; }

 private:
  int room_;
  std::shared_ptr<std::atomic<int>> alive_ = std::make_shared<std::atomic<int>>(0);
  std::atomic<int> started_{0};
};
