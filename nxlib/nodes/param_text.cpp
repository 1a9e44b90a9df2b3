// Reading the numeric parameter types from text.
#include "nxlib/nodes/param_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "nxlib/nodes/param_type.h"

namespace {

// "%d" read as a 64-bit number and clamped, so out-of-range texts cannot overflow.
bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  // strtoll leaves end at the start when it finds no number, as for an empty text. Text after the
  // digits is accepted: "12abc" gives 12.
  if (end == text) return false;
  // "3000000000" becomes 2147483647. strtoll itself stops at the limits of long long, so even
  // longer numbers clamp the same way.
  out = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
  return true;
}

}  // namespace

// Keep this list in step with the cases of nxReadParamText, which reads exactly these types.
bool nxIsNumericParamType(int32_t type) {
  switch (type) {
    case kNxParamInt:
    case kNxParamDouble:
    case kNxParamVector:
    case kNxParamFCol:
    case kNxParamBool:
    case kNxParam2Vector:
    case kNxParamFloat:
      return true;
    default:
      return false;
  }
}

// On false, expected tells the two failures apart: null for a type that is not numeric, a message
// for text that does not parse.
bool nxReadParamText(int32_t type, const char* text, nxParamTextValue& out, const char** expected) {
  *expected = nullptr;
  const char* s = text ? text : "";
  double* v = out.v;
  switch (type) {
    case kNxParamInt: {
      int i = 0;
      if (!ParseInt(s, i)) break;
      v[0] = i;
      return true;
    }
    case kNxParamDouble:
      if (std::sscanf(s, "%lf", &v[0]) != 1) break;
      return true;
    case kNxParamVector:
      // sscanf returns the number of values converted. "1 2" gives 2 and fails, but v[0] and v[1]
      // are already written, so out is meaningful only on true.
      if (std::sscanf(s, "%lf %lf %lf", &v[0], &v[1], &v[2]) != 3) break;
      return true;
    case kNxParamFCol: {
      // Read as floats, so the doubles in out carry float precision.
      float r = 0, g = 0, b = 0;
      if (std::sscanf(s, "%f %f %f", &r, &g, &b) != 3) break;
      v[0] = r;
      v[1] = g;
      v[2] = b;
      return true;
    }
    case kNxParamBool: {
      int i = 0;
      if (!ParseInt(s, i)) break;
      // Keeps the low byte: 257 gives 1 and -1 gives 255.
      v[0] = i & 0xff;
      return true;
    }
    case kNxParam2Vector:
      if (std::sscanf(s, "%lf %lf", &v[0], &v[1]) != 2) break;
      return true;
    case kNxParamFloat: {
      float f = 0;
      if (std::sscanf(s, "%f", &f) != 1) break;
      v[0] = f;
      return true;
    }
    default:
      return false;
  }
  // Reached only by a break above, that is, when a numeric type failed to parse.
  switch (type) {
    case kNxParamInt:
      *expected = "Expected 1x integer for parameter ";
      break;
    case kNxParamBool:
      *expected = "Expected 0 or 1 for parameter ";
      break;
    case kNxParamVector:
    case kNxParamFCol:
      *expected = "Expected 3x real for parameter ";
      break;
    case kNxParam2Vector:
      *expected = "Expected 2x real for parameter ";
      break;
    default:
      *expected = "Expected 1x real for parameter ";
      break;
  }
  return false;
}
