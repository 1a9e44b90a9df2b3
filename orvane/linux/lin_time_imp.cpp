// Linux calendar time and millisecond ticks.
#include "orvane/linux/lin_time_imp.h"

#include <locale.h>
#include <sys/time.h>

#include <ctime>

namespace Orvane::details {

namespace {

// Converts between clock readings, stored microseconds and local text. All three setters scale
// through SecondsToMicros, which turns seconds too large to scale into kNoDate, and the four
// fixed-pattern texts share Format, which gives an empty text for that value. The tick source at
// the end stands apart and keeps no state.
constexpr int64_t kMicrosPerSecond = 1000000;

// The classic "C" locale, made once; texts never follow the user's locale.
locale_t ClassicLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// The limit is 9223372036854 - 1, so the product plus a fraction of a second stays below kNoDate;
// 9223372036854 and its negative both give kNoDate.
int64_t SecondsToMicros(int64_t seconds) {
  if (seconds > OVLinAbsoluteTimeImp::kNoDate / kMicrosPerSecond - 1 ||
      seconds < -(OVLinAbsoluteTimeImp::kNoDate / kMicrosPerSecond - 1))
    return OVLinAbsoluteTimeImp::kNoDate;
  return seconds * kMicrosPerSecond;
}

}  // namespace

// The cast yields null for a null pointer or another implementation, and the old value then stays.
void OVLinAbsoluteTimeImp::DoCopy(const OVAbsoluteTimeImp* other) {
  if (const auto* lin = dynamic_cast<const OVLinAbsoluteTimeImp*>(other)) micros_ = lin->micros_;
}

void OVLinAbsoluteTimeImp::UpdateToNow() {
  timeval now{};
  if (gettimeofday(&now, nullptr) != 0) return;
  micros_ = SecondsToMicros(now.tv_sec) + now.tv_usec;
}

// Values beyond int64_t are caught before the cast, which would turn ~0ull into -1, a real date.
void OVLinAbsoluteTimeImp::SetFromPOSIXTime(uint64_t seconds) {
  micros_ = seconds > static_cast<uint64_t>(kNoDate)
                ? kNoDate
                : SecondsToMicros(static_cast<int64_t>(seconds));
}

void OVLinAbsoluteTimeImp::SetTime(int64_t seconds) { micros_ = SecondsToMicros(seconds); }

std::string OVLinAbsoluteTimeImp::Format(const char* pattern) const {
  if (!HasDate()) return std::string();
  // Floor to whole seconds so times before the epoch land in the right second.
  int64_t seconds = micros_ / kMicrosPerSecond;
  // Division truncates toward zero: -1 microsecond gives 0 with remainder -1, so the second
  // becomes -1.
  if (micros_ % kMicrosPerSecond < 0) --seconds;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::string();
  char text[128] = {0};
  const locale_t locale = ClassicLocale();
  // A text that does not fit gives n = 0 and so an empty result.
  const size_t n = locale ? strftime_l(text, sizeof(text), pattern, &local, locale)
                          : std::strftime(text, sizeof(text), pattern, &local);
  return std::string(text, n);
}

std::string OVLinAbsoluteTimeImp::GetLocalTimeLong() const { return Format("%I:%M:%S %p"); }
std::string OVLinAbsoluteTimeImp::GetLocalTimeShort() const { return Format("%I:%M %p"); }
std::string OVLinAbsoluteTimeImp::GetLocalDateLong() const { return Format("%a %b %d"); }
std::string OVLinAbsoluteTimeImp::GetLocalDateShort() const { return Format("%x"); }

std::string OVLinAbsoluteTimeImp::GetLocalTimeDateWithFormat(const std::string&) const {
  return std::string();
}

int64_t OVLinSystemTimeImp::GetTheCurrentTime() {
  timeval now{};
  if (gettimeofday(&now, nullptr) != 0) return 0;
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

}  // namespace Orvane::details
