// A millisecond tick count for measuring durations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/core/time_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// Time bases of durations and timers.
enum OVTimebase : uint32_t {
  kOVTimebaseNone = 0,
  kOVTimebaseMilliseconds = 1,
  kOVTimebaseSeconds = 2,
  kOVTimebaseMinutes = 3,
};

class OVSystemTime : public OVObject {
 public:
  OVSystemTime();
  OVSystemTime(const OVSystemTime& other);
  OVSystemTime& operator=(const OVSystemTime& other);
  ~OVSystemTime() override;

  virtual void CreateImplementation();

  // Linux: milliseconds since 1970 from the wall clock; 0 when it cannot be read.
  static OVSystemTime GetTheCurrentTime();

  // The scaled amount is formed in 32 bits: minutes up to 35791 fit.
  void AddTime(int32_t amount, OVTimebase timeBase);
  // other minus this, in milliseconds, from the low 32 bits of both (wraps correctly).
  int32_t DeltaTime(const OVSystemTime& other) const;
  void StartTiming();
  // Prints "<label> elapsed time = <ms> msecs" and answers the milliseconds.
  int32_t ReportElapsedTime(const std::string& label) const;

  int64_t GetTime() const { return time_; }
  void SetTime(int64_t time) { time_ = time; }
  bool operator==(const OVSystemTime& other) const { return time_ == other.time_; }

 private:
  std::unique_ptr<details::OVSystemTimeImp> imp_;
  int64_t time_ = 0;
};

}  // namespace Orvane
