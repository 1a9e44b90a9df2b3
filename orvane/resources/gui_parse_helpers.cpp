// Readers of GUI description attributes and texts.
#include "orvane/resources/gui_parse_helpers.h"

#include <cstring>

#include "orvane/core/utilities.h"

namespace Orvane::details {

namespace {
// Longer boolean texts are refused before they are compared.
constexpr int kMaxBoolLength = 20;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

// Counts name and value pairs, not pointers: {"a", "1", "b", "2", null} gives 2. The parsers below
// call it first, because they then read fixed pair positions that must exist.
uint32_t GUICountAttributes(const char** attributes) {
  uint32_t count = 0;
  if (!attributes) return 0;
  while (attributes[2 * count]) ++count;
  return count;
}

bool GUIGetSInt32(const char* text, int length, int32_t& value) {
  int i = 0;
  while (i < length && IsBlank(text[i])) ++i;
  bool negative = false;
  // At most one sign is taken; in "- 1" the blank after it ends the number, giving 0.
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Unsigned arithmetic wraps modulo 2^64, which keeps the low 32 bits right.
  uint64_t magnitude = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = magnitude * 10u + static_cast<uint64_t>(text[i] - '0');
  if (negative) magnitude = 0u - magnitude;
  // 2147483648 has the low 32 bits 0x80000000 and comes out as INT32_MIN; 4294967297 keeps just
  // the 1.
  value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
  return true;
}

int32_t GUIGetSInt32(const std::string& text) {
  int32_t value = 0;
  GUIGetSInt32(text.data(), static_cast<int>(text.size()), value);
  return value;
}

// value is written on success alone. The comparison is exact, so "True" and " true" are refused.
bool GUIGetBool(const char* text, int length, bool& value) {
  if (length > kMaxBoolLength) {
    OVPrintDebugMessage("Error parsing Bool element", "Unrecognised attribute.");
    return false;
  }
  const std::string piece(text, static_cast<size_t>(length));
  if (piece == "true") {
    value = true;
    return true;
  }
  if (piece == "false") {
    value = false;
    return true;
  }
  OVPrintDebugMessage("Error parsing Bool element", "Unrecognised OVBool parameter.");
  return false;
}

uint32_t GUIGetFourCharCode(const std::string& text) {
  uint32_t code = 0;
  for (size_t i = 0; i < 4; ++i) {
    // The unsigned char cast keeps bytes above 127 from sign-extending into the other positions.
    // "AB" gives 0x41420000.
    const uint32_t c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    code |= c << (8 * (3 - i));
  }
  return code;
}

bool GUIParseBoundsElement(const char** attributes, OVRect& rect) {
  if (GUICountAttributes(attributes) < 4) {
    OVPrintDebugMessage("Error parsing Bounds element", "Missing attributes.");
    return false;
  }
  int32_t values[4] = {0, 0, 0, 0};  // top, left, width, height
  static const char* const kNames[4] = {"top", "left", "width", "height"};
  // Four pairs are read whatever else follows. rect is written after the loop, so an unknown name
  // leaves it as it was.
  for (int i = 0; i < 4; ++i) {
    const char* name = attributes[2 * i];
    int which = 0;
    while (which < 4 && std::strcmp(name, kNames[which]) != 0) ++which;
    if (which == 4) {
      OVPrintDebugMessage("Error parsing Bounds element", "Unrecognised attribute.");
      return false;
    }
    // The value is cut to 16 bits: "70000" is stored as 4464.
    values[which] = static_cast<int16_t>(GUIGetSInt32(attributes[2 * i + 1]));
  }
  OVRectSetWidthHeight(rect, values[0], values[1], values[2], values[3]);
  return true;
}

bool GUIParseSignatureElement(const char** attributes, OVSignature& signature) {
  if (GUICountAttributes(attributes) < 2) {
    OVPrintDebugMessage("Error parsing Signature element", "Missing attributes.");
    return false;
  }
  // Working on a copy keeps the caller's signature unchanged when an attribute is unknown. If one
  // name comes twice, the other field keeps the value it came in with. Zero is accepted here,
  // unlike in ParseMenuTag.
  OVSignature read = signature;
  for (int i = 0; i < 2; ++i) {
    const char* name = attributes[2 * i];
    const char* value = attributes[2 * i + 1];
    if (std::strcmp(name, "key") == 0) {
      read.code = GUIGetFourCharCode(value);
    } else if (std::strcmp(name, "id") == 0) {
      read.number = static_cast<uint32_t>(GUIGetSInt32(value));
    } else {
      OVPrintDebugMessage("Error parsing Signature element", "Unrecognised attribute.");
      return false;
    }
  }
  signature = read;
  return true;
}

}  // namespace Orvane::details
