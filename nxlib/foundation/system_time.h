// nxSystemTime: a millisecond time value for throttling work and measuring elapsed time.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

// Unit of nxSystemTime::AddTime; a fixed int so that any value a caller passes is valid.
enum nxTimebase : int {
  nxTimebaseMilliseconds = 1,
  nxTimebaseSeconds = 2,
  nxTimebaseMinutes = 3,
};

// Only differences between two values mean anything; the origin is the clock's own.
class nxSystemTime {
 public:
  nxSystemTime() = default;
  nxSystemTime(const nxSystemTime& other) = default;
  nxSystemTime& operator=(const nxSystemTime& other) = default;
  virtual ~nxSystemTime() = default;

  bool operator==(const nxSystemTime& other) const { return milliseconds == other.milliseconds; }

  static nxSystemTime GetTheCurrentTime();
  // amount x the unit's milliseconds, formed in 32 bits; an unknown unit adds nothing.
  void AddTime(int amount, nxTimebase unit);
  // other - this, as the low 32 bits of the difference.
  int32_t DeltaTime(const nxSystemTime& other) const;
  void StartTiming();
  // "<label> elapsed time = <ms> msecs" on standard output.
  void ReportElapsedTime(const nxString& label);

  int64_t Milliseconds() const { return milliseconds; }

 private:
  int64_t milliseconds = 0;
};
