// Tooltip number texts.
#include "lvlib/app/format_float.h"

#include <locale>
#include <sstream>

std::string LV2TruncateDecimals(const std::string& text, const int& decimals) {
  const std::string::size_type dot = text.find('.');
  if (dot == std::string::npos) return text;
  // Stops at the first character that isn't a digit: for "1.23456e+10" that is the "e".
  std::string::size_type digitsEnd = dot + 1;
  while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9') ++digitsEnd;
  // Zero or less keeps no digit, but the point stays: "1.58496" cut to 0 gives "1.".
  const std::string::size_type keep =
      decimals > 0 ? static_cast<std::string::size_type>(decimals) : 0;
  if (digitsEnd - (dot + 1) <= keep) return text;
  // An exponent after the digits stays: cutting it would change the magnitude.
  return text.substr(0, dot + 1 + keep) + text.substr(digitsEnd);
}

std::string LV2FormatFloat(float value, const int& decimals) {
  std::ostringstream out;
  // Another locale could write a different decimal mark, which the search for "." would miss.
  out.imbue(std::locale::classic());
  out << value;
  return LV2TruncateDecimals(out.str(), decimals);
}
