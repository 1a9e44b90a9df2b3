// Tests of the ASCII key filter: which keys pass, and the beep on a refusal.
#include "lvlib/app/ascii_key_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "orvane/testing/recording_platform.h"

namespace {

// Feeds the filter key texts on both sides of the border between bytes 127 and 128, and checks the
// answer together with the beeps counted by the recording platform. Only the first byte decides,
// so "a" followed by the byte 0xc3 passes.
TEST(LV2ASCIIKeyFilter, RefusesKeysStartingWithAHighByteWithABeep) {
  Orvane::recording::RecordingPlatform platform;
  struct Case {
    std::string text;
    bool accepted;
  };
  const Case kCases[] = {
      {"a", true},         {"/", true},     {std::string(1, '\x7f'), true},
      {"", true},          {"a\xc3", true}, {"\x80", false},
      {"\xc3\xa9", false}, {"\xff", false},
  };
  LV2ASCIIKeyFilter filter;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " bytes: " + c.text);
    // The counter runs on through the cases, so each one compares the difference.
    const int before = platform.beeps;
    EXPECT_EQ(filter.FilterKey(c.text, Orvane::OVKeyCode(0)), c.accepted);
    EXPECT_EQ(platform.beeps - before, c.accepted ? 0 : 1);
  }
}

}  // namespace
