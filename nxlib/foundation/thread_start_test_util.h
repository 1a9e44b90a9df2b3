// For tests: a thread limit of the process, as a system or container sets one.
#pragma once

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "nxlib/foundation/thread_start.h"

// While it lives, nxStartThread gives threads until `room` of them are alive at once and then
// refuses, as the system does at a limit on threads; threads that ended give their room back.
// With kHoldUntilRefused, threads started wait to run until a start is refused, so a thread
// that would end quickly cannot make room for the next start: the refusal always comes at the
// same start. Use it only where more threads are asked for than the room holds, and started
// before any is joined.
class nxThreadRoom {
 public:
  enum Mode { kGiveRoomBack, kHoldUntilRefused };
  explicit nxThreadRoom(int room, Mode mode = kGiveRoomBack) : room_(room) {
    nxSetThreadStarter([this, mode](std::function<void()> body) {
      if (alive_->fetch_add(1) >= room_) {
        alive_->fetch_sub(1);
        gate_->Open();
        throw std::system_error(EAGAIN, std::generic_category());
      }
      ++started_;
      std::shared_ptr<std::atomic<int>> alive = alive_;
      std::shared_ptr<Gate> gate = mode == kHoldUntilRefused ? gate_ : nullptr;
      return std::thread([alive, gate, body = std::move(body)] {
        if (gate) gate->Wait();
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
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void Open() {
      {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
      }
      opened.notify_all();
    }
    void Wait() {
      std::unique_lock<std::mutex> lock(mutex);
      opened.wait(lock, [this] { return open; });
    }
  };
  int room_;
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::shared_ptr<std::atomic<int>> alive_ = std::make_shared<std::atomic<int>>(0);
  std::atomic<int> started_{0};
};
