// Environment variables, random identifiers and font lookup on Linux.
#include "orvane/linux/lin_environment.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace Orvane {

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
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

std::string OVLCreateGUIDString() {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("open /dev/urandom");
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof(bytes)) {
    const ssize_t n = ::read(fd, bytes + got, sizeof(bytes) - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error("read");
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return OVLFormatGUID(bytes);
}

bool OVLGetFontPathFromName(const std::string&, std::string&) { return false; }

}  // namespace Orvane
