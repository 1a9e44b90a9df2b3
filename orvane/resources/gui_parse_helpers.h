// Readers of GUI description attributes and texts: counts, decimal integers, booleans,
// four-character codes, bounds and signatures. Attributes are the XML reader's list of
// alternating names and values, ended by a null name.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/core/commander.h"
#include "orvane/graphics/rect.h"

namespace Orvane::details {

uint32_t GUICountAttributes(const char** attributes);
// Base 10: leading white space and a sign allowed, stops at the first non-digit, 0 without
// digits, cut to 32 bits. The text need not be terminated.
bool GUIGetSInt32(const char* text, int length, int32_t& value);
int32_t GUIGetSInt32(const std::string& text);
// Exactly "true" or "false"; anything else is refused with a debug message.
bool GUIGetBool(const char* text, int length, bool& value);
// The first four characters, the first in the most significant byte; missing ones are 0.
uint32_t GUIGetFourCharCode(const std::string& text);
// "top", "left", "width" and "height", in any order; a missing one reads as 0.
bool GUIParseBoundsElement(const char** attributes, OVRect& rect);
// "key" and "id", in any order.
bool GUIParseSignatureElement(const char** attributes, OVSignature& signature);

}  // namespace Orvane::details
