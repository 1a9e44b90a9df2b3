// Linux calendar time, millisecond ticks and (inert) timers.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "orvane/core/time_imp.h"

namespace Orvane::details {

// Holds universal time in microseconds since 1970-01-01 00:00; local time is applied only when
// a text is made.
class OVLinAbsoluteTimeImp : public OVAbsoluteTimeImp {
 public:
  // The value of a time that holds no date (the date library's not-a-date-time).
  static constexpr int64_t kNoDate = std::numeric_limits<int64_t>::max();

  OVLinAbsoluteTimeImp() = default;
  explicit OVLinAbsoluteTimeImp(OVAbsoluteTime* owner) : OVAbsoluteTimeImp(owner) {}
  OVLinAbsoluteTimeImp(const OVLinAbsoluteTimeImp& other)
      : OVAbsoluteTimeImp(), micros_(other.micros_) {}
  OVLinAbsoluteTimeImp& operator=(const OVLinAbsoluteTimeImp& other) {
    micros_ = other.micros_;
    return *this;
  }

  void DoCopy(const OVAbsoluteTimeImp* other) override;
  void UpdateToNow() override;
  void SetFromPOSIXTime(uint64_t seconds) override;
  // Signed seconds since the epoch (file modification dates).
  void SetTime(int64_t seconds);
  std::string GetLocalTimeLong() const override;
  std::string GetLocalTimeShort() const override;
  std::string GetLocalDateLong() const override;
  std::string GetLocalDateShort() const override;
  std::string GetLocalTimeDateWithFormat(const std::string& format) const override;
  int64_t GetTimeAsMilliseconds() const override { return micros_ / 1000; }
  int64_t GetPOSIXTime() const override { return micros_ / 1000000; }

  bool HasDate() const { return micros_ != kNoDate; }

 private:
  std::string Format(const char* pattern) const;

  int64_t micros_ = kNoDate;
};

class OVLinSystemTimeImp : public OVSystemTimeImp {
 public:
  int64_t GetTheCurrentTime() override;
};

// Linux timers never fire.
class OVLinTimerImp : public OVTimerImp {
 public:
  OVLinTimerImp() = default;
  explicit OVLinTimerImp(OVTimer* owner) : OVTimerImp(owner) {}
  ~OVLinTimerImp() override { Stop(); }
  void Start(uint32_t interval, uint32_t timeBase, bool once) override {}
  void Stop() override {}
};

}  // namespace Orvane::details
