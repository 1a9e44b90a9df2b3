// Tests of the node-name key filter: which typed keys a node name accepts, and the beeps.
#include "lvlib/app/name_param_key_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "orvane/testing/recording_platform.h"

namespace {

// Runs one filter over a table of key texts and takes the beep count before and after each call,
// so that a beep is tied to the very text that caused it.
TEST(LV2NameParamKeyFilter, RefusesSlashAndNonAsciiWithABeepAndAcceptsTheRest) {
  Orvane::recording::RecordingPlatform platform;
  struct Case {
    std::string text;
    bool accepted;
  };
  // The two-byte "\xc3\xa9" costs one beep, not two, since the filter looks at the first byte and
  // stops there.
  const Case cases[] = {
      {"/", false},
      {"\x80", false},
      {"\xc3\xa9", false},
      {"\xff", false},
      {"a", true},
      {"Z", true},
      {"0", true},
      {"9", true},
      {" ", true},
      {"-", true},
      {"", true},
      {"a/", true},
      {std::string(1, '\x7f'), true},
  };
  LV2NameParamKeyFilter filter;
  int refusals = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("text of " + std::to_string(c.text.size()) + " bytes: " + c.text);
    const int beepsBefore = platform.beeps;
    EXPECT_EQ(filter.FilterKey(c.text, Orvane::OVKeyCode(0)), c.accepted);
    EXPECT_EQ(platform.beeps - beepsBefore, c.accepted ? 0 : 1);
    if (!c.accepted) ++refusals;
  }
  EXPECT_EQ(platform.beeps, refusals);
}

}  // namespace
