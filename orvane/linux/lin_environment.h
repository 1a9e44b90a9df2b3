// The Linux layer's environment look-up, identifiers and font lookup.
#pragma once

#include <string>

namespace Orvane {

// True when the variable is set (even to an empty text); otherwise value becomes the default.
bool OVLGetEnvVar(const std::string& name, std::string& value, const std::string& defaultValue);
// 16 bytes of /dev/urandom marked as a version-4 RFC 4122 UUID, in the 36-character form.
// Throws std::runtime_error "open /dev/urandom" or "read" when the device fails.
std::string OVLCreateGUIDString();
// Formats 16 bytes as a version-4 UUID text (bytes 6 and 8 get their version and variant bits).
std::string OVLFormatGUID(const unsigned char (&bytes)[16]);
// No font files are known on Linux: false, path untouched.
bool OVLGetFontPathFromName(const std::string& name, std::string& path);

}  // namespace Orvane
