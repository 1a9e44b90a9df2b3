// Calendar time.
#include "orvane/core/absolute_time.h"

#include "orvane/core/platform_factory.h"

namespace Orvane {

namespace {
// Milliseconds and seconds of a time without a platform object: the no-date values.
constexpr int64_t kNoDateMillis = 9223372036854775;
constexpr int64_t kNoDateSeconds = 9223372036854;

details::OVAbsoluteTimeImp* MakeImp(OVAbsoluteTime* owner) {
  details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance();
  return factory ? factory->CreateAbsoluteTimeImp(owner) : nullptr;
}
}  // namespace

OVAbsoluteTime::OVAbsoluteTime() : imp_(MakeImp(this)) {}

OVAbsoluteTime::OVAbsoluteTime(const OVAbsoluteTime& other) : OVObject(), imp_(MakeImp(this)) {
  if (imp_) imp_->DoCopy(other.imp_.get());
}

OVAbsoluteTime& OVAbsoluteTime::operator=(const OVAbsoluteTime& other) {
  if (this != &other && imp_) imp_->DoCopy(other.imp_.get());
  return *this;
}

OVAbsoluteTime::~OVAbsoluteTime() = default;

void OVAbsoluteTime::UpdateToNow() {
  if (imp_) imp_->UpdateToNow();
}

void OVAbsoluteTime::SetFromPOSIXTime(uint64_t seconds) {
  if (imp_) imp_->SetFromPOSIXTime(seconds);
}

std::string OVAbsoluteTime::GetLocalTimeLong() const {
  return imp_ ? imp_->GetLocalTimeLong() : std::string();
}

std::string OVAbsoluteTime::GetLocalTimeShort() const {
  return imp_ ? imp_->GetLocalTimeShort() : std::string();
}

std::string OVAbsoluteTime::GetLocalDateLong() const {
  return imp_ ? imp_->GetLocalDateLong() : std::string();
}

std::string OVAbsoluteTime::GetLocalDateShort() const {
  return imp_ ? imp_->GetLocalDateShort() : std::string();
}

std::string OVAbsoluteTime::GetLocalTimeDateWithFormat(const std::string& format) const {
  return imp_ ? imp_->GetLocalTimeDateWithFormat(format) : std::string();
}

int64_t OVAbsoluteTime::GetTimeAsMilliseconds() const {
  return imp_ ? imp_->GetTimeAsMilliseconds() : kNoDateMillis;
}

int64_t OVAbsoluteTime::GetPOSIXTime() const {
  return imp_ ? imp_->GetPOSIXTime() : kNoDateSeconds;
}

bool operator<(const OVAbsoluteTime& a, const OVAbsoluteTime& b) {
  return a.GetTimeAsMilliseconds() < b.GetTimeAsMilliseconds();
}

}  // namespace Orvane
