// A messenger timer that sends kOVTimerFiredMessage each time its platform timer fires.
#pragma once

#include <cstdint>
#include <memory>

#include "orvane/core/system_time.h"
#include "orvane/core/time_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// Idle until Start; running from a Start with a non-zero time base until Stop, Pause, a
// one-shot firing or destruction. On Linux the platform timer never fires.
class OVTimer : public OVMessenger {
 public:
  OVTimer();
  OVTimer(const OVTimer&) = delete;
  OVTimer& operator=(const OVTimer&) = delete;
  ~OVTimer() override;

  virtual void Start(uint32_t interval, OVTimebase timeBase, bool once);
  virtual void Stop();
  // The platform timer keeps going; firings are ignored until Resume.
  virtual void Pause();
  virtual void Resume();
  // Called by the platform timer on the main thread.
  virtual void Fired();
  virtual void ChangeInterval(uint32_t interval, OVTimebase timeBase, bool once);

  uint32_t GetInterval() const { return interval_; }
  OVTimebase GetTimebase() const { return timeBase_; }
  bool IsOnce() const { return once_; }
  bool IsPaused() const { return paused_; }
  bool IsRunning() const { return running_; }

 private:
  std::unique_ptr<details::OVTimerImp> imp_;
  uint32_t interval_ = 0;
  OVTimebase timeBase_ = kOVTimebaseNone;
  bool once_ = false;
  bool startCleared_ = false;  // cleared by every Start; no platform sets it on Linux
  bool paused_ = false;
  bool running_ = false;
};

}  // namespace Orvane
