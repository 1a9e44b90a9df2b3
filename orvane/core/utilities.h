// Free helpers of the framework: file-name texts, console and debug output, float checks,
// identifiers and the desktop services (which do nothing on Linux).
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

namespace Orvane {

// File names. The extension is the text after the last '.' of the whole text.
void OVExtractExtension(const std::string& name, std::string& ext);
void OVAddExtension(std::string& name, const std::string& ext);
void OVSplitFileName(const std::string& name, std::string& base, std::string& ext);
void OVExtractFileName(const std::string& path, std::string& name);
bool OVIsPathSeparator(const std::string& text);
bool OVCheckFileExists(const std::string& path);

// Output: each writes one line on standard output and flushes.
void OVLogMessage(const std::string& text);
void OVLogMessage(const char* text);
void OVPrintMessage(const std::string& text);
void OVPrintMessage(const char* text);
// Printed only while the debug flag is exactly 1.
void OVPrintDebugMessage(const char* message, const char* details = nullptr);
void OVPrintDebugMessage(const std::string& message);
void OVPrintDebugMessage(const std::string& message, const std::string& details);
void OVSetDebugFlag(uint8_t flag);
uint8_t OVGetDebugFlag();
// Local time as "HH-MM-SS " (trailing space included).
std::string OVTimestamp();

// Floating point.
bool OVIsNaN(double x);
bool OVIsFinite(double x);
bool OVCheckFPError(bool flag);
bool OVCheckAndClearFPError();
void OVClearFPError();

// A new random version-4 UUID as 36 lower-case characters.
std::string OVCreateGUIDString();
bool OVGetFontPathFromName(const std::string& fontName, std::string& path);
// The 16 binary digits of the value, most significant first.
std::string OVToStringBin(uint16_t value);

template <typename T>
std::string OVToString(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Desktop services: nothing to reach on Linux.
void OVOpenURLInBrowser(const std::string& url);
void OVBeep();
void OVSuppressScreenSaverSleep();
void OVAllowScreenSaverSleep();
void OVStartHighPriorityActivity();
void OVEndHighPriorityActivity();

namespace details {
extern uint8_t gDebugFlag;
}  // namespace details

}  // namespace Orvane
