// Console output: message lines on standard output, silent debug messages, time stamps.
#include "nxlib/foundation/console.h"

#include <cstdio>
#include <ctime>

void nxPrintMessage(const nxString& text) { nxPrintMessage(text.Str()); }

void nxPrintMessage(const char* text) {
  // The stream's lock keeps the line whole against other threads' lines.
  flockfile(stdout);
  if (text) std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  funlockfile(stdout);
}

void nxPrintDebugMessage(const nxString& text) { nxPrintDebugMessage(text, nxString()); }
void nxPrintDebugMessage(const nxString& text, const nxString& more) {}
void nxPrintDebugMessage(const char* text) { nxPrintDebugMessage(text, ""); }
void nxPrintDebugMessage(const char* text, const char* more) {}

nxString nxTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  const size_t n = std::strftime(buffer, sizeof buffer, "%H:%M:%S ", &local);
  buffer[n] = '\0';
  return nxString(buffer);
}
