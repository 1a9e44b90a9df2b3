// Tests of the frame-range and frame-list parsers.
#include "lvlib/app/frame_list.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace {

// The three numbers are the outputs expected after the call, for a failing text as well.
struct RangeCase {
  const char* text;
  bool ok;
  int first, last, step;
};

// In "3--2" the first "-" separates and the second is a sign, giving 3 to -2. White space may
// stand before a number but not before a separator or at the end, so " 5" is read while "1 -2" and
// "5 " fail. A step of 0 is accepted here; it is the list parser that skips it.
TEST(FrameRange, ReadsTheFirstFormThatMatchesTheWholeText) {
  const RangeCase kCases[] = {
      {"1-10/4", true, 1, 10, 4},
      {"10-1/-3", true, 10, 1, -3},
      {"1-10", true, 1, 10, 1},
      {"5", true, 5, 5, 1},
      {"+5", true, 5, 5, 1},
      {" 5", true, 5, 5, 1},
      {"-5", true, -5, -5, 1},
      {"3--2", true, 3, -2, 1},
      {"-5--2/0", true, -5, -2, 0},
      {"-2147483648-2147483647", true, -2147483648, 2147483647, 1},
      // Failures leave the outputs as they were (-7 each).
      {"", false, -7, -7, -7},
      {"x", false, -7, -7, -7},
      {"1-", false, -7, -7, -7},
      {"1-2/", false, -7, -7, -7},
      {"1 -2", false, -7, -7, -7},
      {"5 ", false, -7, -7, -7},
      {"1-10/4abc", false, -7, -7, -7},
      {"12abc", false, -7, -7, -7},
      {"1,2", false, -7, -7, -7},
      {"2147483648", false, -7, -7, -7},
      {"1--2147483649", false, -7, -7, -7},
  };
  for (const RangeCase& c : kCases) {
    SCOPED_TRACE(c.text);
    // Preset to a value that no successful case expects, so an output touched by a failing call
    // would show.
    int first = -7, last = -7, step = -7;
    EXPECT_EQ(apParseFrameRange(nxString(c.text), first, last, step), c.ok);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(step, c.step);
  }
}

// `ok` says whether a piece was used, not whether it gave frames: "10-5" is true with an empty
// list.
struct ListCase {
  const char* text;
  bool ok;
  std::list<int> frames;
};

// A range ends at the last frame that doesn't pass its end: "10-2/-3" gives 10, 7, 4, as the next
// would be 1. In "1-2147483647/1073741824" the third value would be 2147483649, beyond the end and
// beyond 32 bits.
TEST(FrameList, GivesTheFramesOfEachUsablePieceInOrder) {
  const ListCase kCases[] = {
      {"5", true, {5}},
      {"1-10/4", true, {1, 5, 9}},
      {"1,4-5", true, {1, 4, 5}},
      {"3,x", true, {3}},
      {"x,3", true, {3}},
      {"10-1/-3", true, {10, 7, 4, 1}},
      {"10-2/-3", true, {10, 7, 4}},
      {"1-3,2", true, {1, 2, 3, 2}},
      {"3,1,1", true, {3, 1, 1}},
      {"1,,2,", true, {1, 2}},
      {",-5", true, {-5}},
      {"3--2/-2", true, {3, 1, -1}},
      {"1, 2", true, {1, 2}},
      // A range whose end lies the other way parses but gives no frames.
      {"10-5", true, {}},
      {"1-10/-1", true, {}},
      {"3--2", true, {}},
      {"10-5,7-7/0", true, {}},
      // The sequence stops before it would leave 32 bits.
      {"2147483646-2147483647/5", true, {2147483646}},
      {"1-2147483647/1073741824", true, {1, 1073741825}},
      {"-2147483647--2147483648/-1", true, {-2147483647, -2147483648}},
      {"-2147483647-2147483647/2147483647", true, {-2147483647, 0, 2147483647}},
      // No usable piece: a step of 0 is skipped like a piece that does not parse.
      {"7-7/0", false, {}},
      {"abc", false, {}},
      {"", false, {}},
      {",", false, {}},
      {",,", false, {}},
      {"1-", false, {}},
      {"x,y", false, {}},
  };
  for (const ListCase& c : kCases) {
    SCOPED_TRACE(c.text);
    std::list<int> frames = {99, 98};  // emptied first, whatever the result
    EXPECT_EQ(apParseFrameList(nxString(c.text), frames), c.ok);
    EXPECT_EQ(frames, c.frames);
  }
}

TEST(FrameList, RefusesMoreFramesThanTheLimitWithAMessage) {
  std::list<int> frames;
  testing::internal::CaptureStderr();
  // Frames 0 to 999999 are exactly 1000000, so the limit itself is still allowed and no message
  // appears.
  EXPECT_TRUE(apParseFrameList(nxString("0-999999"), frames));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(long(frames.size()), apMaxFramesInList);
  EXPECT_EQ(frames.back(), 999999);

  // The limit counts the frames of all pieces together.
  testing::internal::CaptureStderr();
  // The 5 is frame number 1000001. The list comes back empty, not cut off at the limit.
  EXPECT_FALSE(apParseFrameList(nxString("0-999999,5"), frames));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: Frame list has more than 1000000 frames.\n");
  EXPECT_TRUE(frames.empty());

  testing::internal::CaptureStderr();
  // The whole 32-bit range would be 4294967296 frames. The parser gives up at the first one over
  // the limit, so this ends quickly.
  EXPECT_FALSE(apParseFrameList(nxString("-2147483648-2147483647"), frames));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: Frame list has more than 1000000 frames.\n");
  EXPECT_TRUE(frames.empty());
}

TEST(FrameList, TheEchoNamesEveryFrameInOrder) {
  struct Case {
    std::list<int> frames;
    const char* echo;
  };
  // The smallest int is written as a subtraction because 2147483648 alone doesn't fit an int.
  const Case kCases[] = {
      {{}, "Frame list (-f) ="},
      {{7}, "Frame list (-f) = 7"},
      {{3, -2, 0, 3}, "Frame list (-f) = 3 -2 0 3"},
      {{-2147483647 - 1, 2147483647}, "Frame list (-f) = -2147483648 2147483647"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.echo);
    EXPECT_EQ(apFrameListEcho(c.frames), nxString(c.echo));
  }
}

// Uses the largest list the parser allows. The length is compared as well as the text, since the
// text is read only up to its terminating zero.
TEST(FrameList, TheEchoOfTheLongestListIsWhole) {
  std::list<int> frames;
  ASSERT_TRUE(apParseFrameList(nxString("1-1000000"), frames));
  std::string expected = "Frame list (-f) =";
  for (int f = 1; f <= 1000000; ++f) expected += " " + std::to_string(f);
  const nxString echo = apFrameListEcho(frames);
  EXPECT_EQ(echo.Length(), expected.size());
  EXPECT_EQ(std::string(echo.Str()), expected);
}

}  // namespace
