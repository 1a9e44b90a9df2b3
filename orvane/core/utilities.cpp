// Free helpers of the framework.
#include "orvane/core/utilities.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "orvane/core/platform_factory.h"
#include "orvane/linux/lin_environment.h"

namespace Orvane {

namespace details {
// Offers name and path splitting, logging, debug output and small platform helpers as free
// functions. Log text ends in the two OVLogMessage overloads, which write a line to stdout and
// flush it; OVPrintDebugMessage reaches them only when gDebugFlag allows. GUIDs and font paths
// come from the Linux environment helpers, and the beep from the platform factory.
uint8_t gDebugFlag = 0;
}  // namespace details

namespace {
// Linux has one path separator.
constexpr char kPathSeparator = '/';
}  // namespace

void OVExtractExtension(const std::string& name, std::string& ext) {
  const size_t dot = name.rfind('.');
  // The last dot decides: "a.tar.gz" gives "gz". A name without a dot and one ending in a dot both
  // give an empty extension.
  ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void OVAddExtension(std::string& name, const std::string& ext) {
  std::string present;
  OVExtractExtension(name, present);
  if (present == ext) return;
  // The extra 1 removes the dot as well: "a.txt" is cut to length 5 - 3 - 1 = 1, leaving "a" for
  // the new extension.
  if (!present.empty()) name.erase(name.size() - present.size() - 1);
  name += "." + ext;
}

void OVSplitFileName(const std::string& name, std::string& base, std::string& ext) {
  // Both outputs are cleared before name is read, so neither may be the same string as name.
  base.clear();
  ext.clear();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    base = name;
    return;
  }
  base = name.substr(0, dot);
  ext = name.substr(dot + 1);
}

void OVExtractFileName(const std::string& path, std::string& name) {
  const size_t sep = path.rfind(kPathSeparator);
  // A path ending in a separator gives an empty name.
  name = sep == std::string::npos ? path : path.substr(sep + 1);
}

bool OVIsPathSeparator(const std::string& text) {
  return text.size() == 1 && text[0] == kPathSeparator;
}

bool OVCheckFileExists(const std::string& path) {
  // Existence is judged by opening for reading, so a file the process may not read counts as
  // absent.
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

void OVLogMessage(const char* text) {
  std::fputs(text ? text : "", stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void OVLogMessage(const std::string& text) {
  // Writing by size keeps embedded null characters, at which fputs would stop.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void OVPrintMessage(const std::string& text) { OVLogMessage(text); }
void OVPrintMessage(const char* text) { OVLogMessage(text); }

void OVPrintDebugMessage(const char* message, const char* details) {
  // Only the value 1 turns debug output on; other non-zero flags leave it off.
  if (details::gDebugFlag != 1) return;
  OVLogMessage(std::string("DEBUG MSG : ") + (message ? message : ""));
  if (details) OVLogMessage(std::string("\tDetails : ") + details);
}

void OVPrintDebugMessage(const std::string& message) {
  OVPrintDebugMessage(message.c_str(), nullptr);
}

void OVPrintDebugMessage(const std::string& message, const std::string& details) {
  OVPrintDebugMessage(message.c_str(), details.empty() ? nullptr : details.c_str());
}

void OVSetDebugFlag(uint8_t flag) { details::gDebugFlag = flag; }
uint8_t OVGetDebugFlag() { return details::gDebugFlag; }

std::string OVTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Zero-filled, so a failed localtime_r gives an empty string.
  char text[32] = {0};
  if (localtime_r(&now, &local)) std::strftime(text, sizeof(text), "%H-%M-%S ", &local);
  return text;
}

bool OVIsNaN(double x) { return std::isnan(x); }
// NaN fails the comparison and infinity exceeds the maximum, so both answer false.
bool OVIsFinite(double x) { return std::fabs(x) <= std::numeric_limits<double>::max(); }
bool OVCheckFPError(bool) { return false; }
bool OVCheckAndClearFPError() { return false; }
void OVClearFPError() {}

std::string OVCreateGUIDString() { return OVLCreateGUIDString(); }

bool OVGetFontPathFromName(const std::string& fontName, std::string& path) {
  return OVLGetFontPathFromName(fontName, path);
}

std::string OVToStringBin(uint16_t value) {
  std::string digits(16, '0');
  // Bit 0 lands in the last character: 5 sets digits[15] and digits[13], giving 0000000000000101.
  for (int bit = 0; bit < 16; ++bit)
    if (value & (1u << bit)) digits[15 - bit] = '1';
  return digits;
}

void OVOpenURLInBrowser(const std::string&) {}
void OVBeep() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance()) factory->Beep();
}
void OVSuppressScreenSaverSleep() {}
void OVAllowScreenSaverSleep() {}
void OVStartHighPriorityActivity() {}
void OVEndHighPriorityActivity() {}

}  // namespace Orvane
