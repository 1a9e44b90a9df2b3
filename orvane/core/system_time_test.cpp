// Tests of millisecond tick counts.
#include "orvane/core/system_time.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <regex>

namespace Orvane {
namespace {

// Checks scaling, 32-bit differences, the clock reading and the printed report of OVSystemTime.
// The first two tests set the count with SetTime, so no clock affects their results; the other two
// read the platform clock.
TEST(OVSystemTime, AddTimeScalesByTheTimeBase) {
  struct Case {
    int32_t amount;
    OVTimebase base;
    int64_t added;
  };
  // 35791 minutes is the largest count that fits: its product lies 23647 below the int32_t
  // maximum. Base 7 has no enumerator and must add nothing.
  const Case kCases[] = {
      {7, kOVTimebaseMilliseconds, 7},    {3, kOVTimebaseSeconds, 3000},
      {2, kOVTimebaseMinutes, 120000},    {5, kOVTimebaseNone, 0},
      {-4, kOVTimebaseSeconds, -4000},    {35791, kOVTimebaseMinutes, 2147460000},
      {9, static_cast<OVTimebase>(7), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.amount << " base " << c.base);
    OVSystemTime t;
    t.SetTime(1000);
    t.AddTime(c.amount, c.base);
    EXPECT_EQ(t.GetTime(), 1000 + c.added);
  }
}

TEST(OVSystemTime, DeltaTimeSurvivesAWrapOfTheLow32Bits) {
  OVSystemTime a, b;
  // The low words are 0xFFFFFFF0 and 0x10, whose unsigned difference is 0x20; the reverse gives
  // 0xFFFFFFE0, read as -32.
  a.SetTime(0xFFFFFFF0ll);
  b.SetTime(0x100000010ll);
  EXPECT_EQ(a.DeltaTime(b), 32);
  EXPECT_EQ(b.DeltaTime(a), -32);
}

TEST(OVSystemTime, CurrentTimeIsMillisecondsOfTheWallClock) {
  timeval before{};
  gettimeofday(&before, nullptr);
  const OVSystemTime now = OVSystemTime::GetTheCurrentTime();
  timeval after{};
  gettimeofday(&after, nullptr);
  // Both bounds drop the part below a millisecond, so they hold even when all three readings share
  // one.
  EXPECT_GE(now.GetTime(), before.tv_sec * 1000ll + before.tv_usec / 1000);
  EXPECT_LE(now.GetTime(), after.tv_sec * 1000ll + after.tv_usec / 1000);
  OVSystemTime copy(now);
  EXPECT_TRUE(copy == now);
}

TEST(OVSystemTime, ReportElapsedTimeWritesTheLabelDirectlyBeforeTheText) {
  OVSystemTime t;
  t.StartTiming();
  testing::internal::CaptureStdout();
  const int32_t ms = t.ReportElapsedTime("Render");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_GE(ms, 0);
  EXPECT_EQ(out, "Render elapsed time = " + std::to_string(ms) + " msecs\n");
}

}  // namespace
}  // namespace Orvane
