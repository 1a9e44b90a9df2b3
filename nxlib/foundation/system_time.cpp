// nxSystemTime on the steady millisecond clock.
#include "nxlib/foundation/system_time.h"

#include <chrono>
#include <string>

#include "nxlib/foundation/console.h"

namespace {

// Reads the steady clock into a 64-bit millisecond count, while amounts added and differences
// returned pass through 32 bits. A timing starts by overwriting the object with the current time;
// reporting takes a second reading and prints the difference without changing the start, so it can
// be repeated.
int32_t MillisecondsPerUnit(nxTimebase unit) {
  switch (unit) {
    case nxTimebaseMilliseconds:
      return 1;
    case nxTimebaseSeconds:
      return 1000;
    case nxTimebaseMinutes:
      return 60000;
  }
  return 0;
}

}  // namespace

nxSystemTime nxSystemTime::GetTheCurrentTime() {
  nxSystemTime now;
  // Steady: throttles and elapsed times must not jump with wall-clock changes.
  now.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
  return now;
}

void nxSystemTime::AddTime(int amount, nxTimebase unit) {
  // Unsigned multiply wraps like the 32-bit product callers expect, without overflow.
  const uint32_t product =
      static_cast<uint32_t>(amount) * static_cast<uint32_t>(MillisecondsPerUnit(unit));
  // Reading the product as signed lets negative amounts move back: -1 minute wraps to 4294907296,
  // which becomes -60000.
  milliseconds += static_cast<int32_t>(product);
}

int32_t nxSystemTime::DeltaTime(const nxSystemTime& other) const {
  // Unsigned subtraction cannot overflow; past about 24.8 days the narrowed result wraps, turning
  // 2147483648 ms into -2147483648.
  const uint64_t difference =
      static_cast<uint64_t>(other.milliseconds) - static_cast<uint64_t>(milliseconds);
  return static_cast<int32_t>(static_cast<uint32_t>(difference));
}

void nxSystemTime::StartTiming() { *this = GetTheCurrentTime(); }

void nxSystemTime::ReportElapsedTime(const nxString& label) {
  const int32_t elapsed = DeltaTime(GetTheCurrentTime());
  const std::string line =
      std::string(label.Str()) + " elapsed time = " + std::to_string(elapsed) + " msecs";
  nxPrintMessage(line.c_str());
}
