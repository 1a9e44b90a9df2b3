// Tests of the library's number-to-text helpers.
#include "lvlib/library/library_formatting.h"

#include <gtest/gtest.h>

namespace {

// Checks values that a detour would spoil: 0x80000000 turns negative as a signed 32-bit int, and
// 9007199254740993 is 2^53 + 1, which a double cannot hold.
TEST(LibraryFormatting, UnsignedValuesNeverGetAMinusSign) {
  EXPECT_EQ(apIntToString(0u), nxString("0"));
  EXPECT_EQ(apIntToString(0x80000000u), nxString("2147483648"));
  EXPECT_EQ(apIntToString(0xFFFFFFFFu), nxString("4294967295"));
  EXPECT_EQ(apInt64ToString(-5), nxString("-5"));
  EXPECT_EQ(apInt64ToString(INT64_C(9007199254740993)), nxString("9007199254740993"));
}

}  // namespace
