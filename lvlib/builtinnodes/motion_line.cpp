// apParseMotionLine: tokens of one motion-file line.
#include "lvlib/builtinnodes/motion_line.h"

#include <cctype>
#include <cstdlib>
#include <string>

bool apParseMotionLine(const char* line, double values[kApMotionLineTokens]) {
  int count = 0;
  const char* p = line;
  while (*p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (count < kApMotionLineTokens) {
      // strtod on the token alone, so it never reads into the next one.
      const std::string token(start, static_cast<size_t>(p - start));
      values[count] = std::strtod(token.c_str(), nullptr);
    }
    ++count;
  }
  return count == kApMotionLineTokens;
}
