// Calendar time: a point in time with local-time texts, forwarded to its platform object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/core/time_imp.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

// A new time holds no date until it is set.
class OVAbsoluteTime : public OVObject {
 public:
  OVAbsoluteTime();
  OVAbsoluteTime(const OVAbsoluteTime& other);
  OVAbsoluteTime& operator=(const OVAbsoluteTime& other);
  ~OVAbsoluteTime() override;

  void UpdateToNow();
  void SetFromPOSIXTime(uint64_t seconds);
  std::string GetLocalTimeLong() const;
  std::string GetLocalTimeShort() const;
  std::string GetLocalDateLong() const;
  std::string GetLocalDateShort() const;
  std::string GetLocalTimeDateWithFormat(const std::string& format) const;
  int64_t GetTimeAsMilliseconds() const;
  int64_t GetPOSIXTime() const;

  details::OVAbsoluteTimeImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVAbsoluteTimeImp> imp_;
};

bool operator<(const OVAbsoluteTime& a, const OVAbsoluteTime& b);

}  // namespace Orvane
