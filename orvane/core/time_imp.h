// Platform interfaces behind calendar time, millisecond ticks and timers.
#pragma once

#include <cstdint>
#include <string>

#include "ovmessenger/messenger.h"

namespace Orvane {
class OVAbsoluteTime;
class OVSystemTime;
class OVTimer;
}  // namespace Orvane

namespace Orvane::details {

class OVAbsoluteTimeImp {
 public:
  OVAbsoluteTimeImp() = default;
  explicit OVAbsoluteTimeImp(OVAbsoluteTime* owner) : owner_(owner) {}
  OVAbsoluteTimeImp(const OVAbsoluteTimeImp&) = default;
  OVAbsoluteTimeImp& operator=(const OVAbsoluteTimeImp&) = default;
  virtual ~OVAbsoluteTimeImp() = default;

  virtual void DoCopy(const OVAbsoluteTimeImp* other) = 0;
  virtual void UpdateToNow() = 0;
  virtual void SetFromPOSIXTime(uint64_t seconds) = 0;
  virtual std::string GetLocalTimeLong() const = 0;
  virtual std::string GetLocalTimeShort() const = 0;
  virtual std::string GetLocalDateLong() const = 0;
  virtual std::string GetLocalDateShort() const = 0;
  virtual std::string GetLocalTimeDateWithFormat(const std::string& format) const = 0;
  virtual int64_t GetTimeAsMilliseconds() const = 0;
  virtual int64_t GetPOSIXTime() const = 0;

  OVAbsoluteTime* GetOwner() const { return owner_; }

 private:
  OVAbsoluteTime* owner_ = nullptr;
};

class OVSystemTimeImp : public OVObject {
 public:
  OVSystemTimeImp() = default;
  explicit OVSystemTimeImp(OVSystemTime* owner) : owner_(owner) {}
  ~OVSystemTimeImp() override = default;

  // Milliseconds of the platform's clock; 0 when it cannot be read.
  virtual int64_t GetTheCurrentTime() = 0;

  OVSystemTime* GetOwner() const { return owner_; }

 private:
  OVSystemTime* owner_ = nullptr;
};

class OVTimerImp : public OVObject {
 public:
  OVTimerImp() = default;
  explicit OVTimerImp(OVTimer* owner) : owner_(owner) {}
  ~OVTimerImp() override = default;

  // The platform calls the owner's Fired() each time the timer fires, on the main thread.
  virtual void Start(uint32_t interval, uint32_t timeBase, bool once) = 0;
  virtual void Stop() = 0;

  OVTimer* GetOwner() const { return owner_; }

 private:
  OVTimer* owner_ = nullptr;
};

}  // namespace Orvane::details
