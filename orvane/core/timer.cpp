// Messenger timers.
#include "orvane/core/timer.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

// Drives a platform timer through imp_ while keeping the running and paused state itself. Firings
// come in through Fired, which drops them while paused and otherwise sends kOVTimerFiredMessage.
OVTimer::OVTimer() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateTimerImp(this));
}

// Deleting the platform timer stops it before the messenger part goes.
OVTimer::~OVTimer() { imp_.reset(); }

void OVTimer::Start(uint32_t interval, OVTimebase timeBase, bool once) {
  // Ends any earlier run first, so even a Start with time base zero leaves the timer idle.
  Stop();
  interval_ = interval;
  timeBase_ = timeBase;
  once_ = once;
  paused_ = false;
  startCleared_ = false;
  if (timeBase == kOVTimebaseNone) return;
  if (imp_) imp_->Start(interval, timeBase, once);
  running_ = true;
}

void OVTimer::Stop() {
  if (imp_) imp_->Stop();
  paused_ = false;
  running_ = false;
}

void OVTimer::Pause() {
  paused_ = true;
  running_ = false;
}

void OVTimer::Resume() {
  paused_ = false;
  running_ = true;
}

void OVTimer::Fired() {
  if (paused_) return;
  // Cleared before sending, so that a listener restarting the timer from the message does not have
  // its running_ overwritten afterwards.
  if (once_) running_ = false;
  SendAMessage(kOVTimerFiredMessage, nullptr);
}

void OVTimer::ChangeInterval(uint32_t interval, OVTimebase timeBase, bool once) {
  Start(interval, timeBase, once);
}

}  // namespace Orvane
