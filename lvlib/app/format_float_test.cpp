// Tests of the tooltip number texts: cut, never rounded.
#include "lvlib/app/format_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// In "1.2.345" the second point ends the run of digits after the first, so that run is just "2"
// and a limit of 1 cuts nothing. With an exponent, only the digits before the "e" are cut.
TEST(LV2TruncateDecimals, CutsTheDigitsAfterTheFirstPointAndKeepsShorterTexts) {
  struct Case {
    std::string text;
    int decimals;
    std::string expected;
  };
  const Case kCases[] = {
      {"1.58496", 2, "1.58"},
      {"1.999", 2, "1.99"},
      {"-0.129", 2, "-0.12"},
      {"1.5", 2, "1.5"},
      {"1.58", 2, "1.58"},
      {"16", 2, "16"},
      {"2.", 2, "2."},
      {"1.58496", 0, "1."},
      {"1.2.345", 1, "1.2.345"},
      {"1.23456e+10", 2, "1.23e+10"},
      {"", 2, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.decimals));
    EXPECT_EQ(LV2TruncateDecimals(c.text, c.decimals), c.expected);
  }
}

// The stream rounds to six digits before the cut: 1234567 is written as "1.23457e+06" and becomes
// "1.23e+06".
TEST(LV2FormatFloat, WritesSixSignificantDigitsThenCuts) {
  EXPECT_EQ(LV2FormatFloat(std::log2(3.0f), 2), "1.58");
  EXPECT_EQ(LV2FormatFloat(-2.999f, 2), "-2.99");
  EXPECT_EQ(LV2FormatFloat(0.25f, 2), "0.25");
  EXPECT_EQ(LV2FormatFloat(-16.0f, 2), "-16");
  EXPECT_EQ(LV2FormatFloat(0.0f, 2), "0");
  EXPECT_EQ(LV2FormatFloat(1234567.0f, 2), "1.23e+06");
}

}  // namespace
