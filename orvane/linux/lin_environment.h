// The Linux layer's environment look-up, identifiers and font lookup.
#pragma once

#include <sys/types.h>

#include <string>

namespace Orvane {

// True when the variable is set (even to an empty text); otherwise value becomes the default.
bool OVLGetEnvVar(const std::string& name, std::string& value, const std::string& defaultValue);
// 16 bytes of the kernel's generator (getrandom, which needs no device file nor descriptor)
// marked as a version-4 RFC 4122 UUID, in the 36-character form. Never throws for want of
// randomness: when the generator fails the bytes come from the clock and a counter.
std::string OVLCreateGUIDString();
// The same from `source`, called as getrandom is (for tests of a failing generator).
using OVLRandomSource = ssize_t (*)(void* buffer, size_t length, unsigned flags);
std::string OVLCreateGUIDString(OVLRandomSource source);
// Formats 16 bytes as a version-4 UUID text (bytes 6 and 8 get their version and variant bits).
std::string OVLFormatGUID(const unsigned char (&bytes)[16]);
// No font files are known on Linux: false, path untouched.
bool OVLGetFontPathFromName(const std::string& name, std::string& path);

}  // namespace Orvane
