// Millisecond tick counts.
#include "orvane/core/system_time.h"

#include "orvane/core/platform_factory.h"
#include "orvane/core/utilities.h"

namespace Orvane {

// Keeps a 64-bit millisecond count in time_ and reads the platform clock through imp_, which both
// constructors request from the platform factory. StartTiming stores the present count, and
// ReportElapsedTime later measures from it to a fresh reading with DeltaTime.
OVSystemTime::OVSystemTime() { OVSystemTime::CreateImplementation(); }

OVSystemTime::OVSystemTime(const OVSystemTime& other) : OVObject(), time_(other.time_) {
  OVSystemTime::CreateImplementation();
}

OVSystemTime& OVSystemTime::operator=(const OVSystemTime& other) {
  // Only the count is taken over; imp_ was created with this object as its owner and stays.
  time_ = other.time_;
  return *this;
}

OVSystemTime::~OVSystemTime() = default;

void OVSystemTime::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    imp_.reset(factory->CreateSystemTimeImp(this));
}

OVSystemTime OVSystemTime::GetTheCurrentTime() {
  OVSystemTime now;
  now.time_ = now.imp_ ? now.imp_->GetTheCurrentTime() : 0;
  return now;
}

void OVSystemTime::AddTime(int32_t amount, OVTimebase timeBase) {
  // Unsigned 32-bit products keep the wrap of the 32-bit scaling defined.
  const auto a = static_cast<uint32_t>(amount);
  switch (timeBase) {
    case kOVTimebaseMilliseconds:
      time_ += amount;
      break;
    case kOVTimebaseSeconds:
      // A product past the int32_t range wraps before it is added: 35792 minutes would be
      // 2147520000 ms but adds -2147447296.
      time_ += static_cast<int32_t>(a * 1000u);
      break;
    case kOVTimebaseMinutes:
      time_ += static_cast<int32_t>(a * 60000u);
      break;
    default:
      break;
  }
}

int32_t OVSystemTime::DeltaTime(const OVSystemTime& other) const {
  // The sign holds only while the two counts are less than 2^31 ms apart, about 24.8 days.
  return static_cast<int32_t>(static_cast<uint32_t>(other.time_) - static_cast<uint32_t>(time_));
}

void OVSystemTime::StartTiming() { time_ = GetTheCurrentTime().time_; }

int32_t OVSystemTime::ReportElapsedTime(const std::string& label) const {
  const int32_t elapsed = DeltaTime(GetTheCurrentTime());
  OVPrintMessage(label + " elapsed time = " + std::to_string(elapsed) + " msecs");
  return elapsed;
}

}  // namespace Orvane
