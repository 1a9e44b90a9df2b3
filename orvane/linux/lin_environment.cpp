// Environment variables, random identifiers and font lookup on Linux.
#include "orvane/linux/lin_environment.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace Orvane {

// Reads environment variables and builds version-4 UUID text. An identifier starts as 16 bytes
// collected from a getrandom-like source; if that source gives up early, clock and counter bytes
// replace them. Both routes end in the formatter, which sets the version and variant bits.
bool OVLGetEnvVar(const std::string& name, std::string& value, const std::string& defaultValue) {
  const char* text = std::getenv(name.c_str());
  if (!text) {
    value = defaultValue;
    return false;
  }
  value = text;
  return true;
}

std::string OVLFormatGUID(const unsigned char (&in)[16]) {
  unsigned char bytes[16];
  for (int i = 0; i < 16; ++i) bytes[i] = in[i];
  // Byte 6 keeps its low four bits and byte 8 its low six: 0xFF becomes 0x4F and 0xBF, while 0x00
  // becomes 0x40 and 0x80.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Dashes before these bytes give digit groups of 8-4-4-4-12; 32 digits and 4 dashes fill the
    // reserved 36.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

namespace {

// A last resort when the kernel's generator cannot be reached: the clock, the process, a
// counter and an address, mixed (splitmix64's finaliser), so identifiers still differ.
void FillFromClockAndCounter(unsigned char (&bytes)[16]) {
  static std::atomic<uint64_t> counter{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t state =
      static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
  state ^= static_cast<uint64_t>(getpid()) << 40;
  state ^= reinterpret_cast<uintptr_t>(&counter);
  // The atomic step gives concurrent callers different counts, so two that read the same clock
  // value still start from different states.
  state += counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
  for (int half = 0; half < 2; ++half) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    for (int i = 0; i < 8; ++i) bytes[half * 8 + i] = static_cast<unsigned char>(z >> (8 * i));
  }
}

}  // namespace

std::string OVLCreateGUIDString(OVLRandomSource source) {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof(bytes)) {
    const ssize_t n = source(bytes + got, sizeof(bytes) - got, 0);
    // An interrupted call delivered nothing and is repeated; any other error, or a zero count,
    // ends the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // The fallback overwrites all 16 bytes, including those already received.
  if (got < sizeof(bytes)) FillFromClockAndCounter(bytes);
  return OVLFormatGUID(bytes);
}

std::string OVLCreateGUIDString() { return OVLCreateGUIDString(::getrandom); }

bool OVLGetFontPathFromName(const std::string&, std::string&) { return false; }

}  // namespace Orvane
