// Tests of nxSystemTime.
#include "nxlib/foundation/system_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Checks the time value through its public calls. The arithmetic cases start from default objects
// at zero, so their results are exact; the cases that read the real clock check bounds or the
// shape of the printed line.
TEST(SystemTime, DefaultIsZeroAndCopiesCompareEqual) {
  nxSystemTime a;
  EXPECT_EQ(a.Milliseconds(), 0);
  nxSystemTime b = nxSystemTime::GetTheCurrentTime();
  nxSystemTime c(b);
  EXPECT_TRUE(c == b);
  a = b;
  EXPECT_TRUE(a == b);
}

TEST(SystemTime, AddTimeScalesByUnit) {
  struct Case {
    int amount;
    nxTimebase unit;
    int32_t added;
  };
  const Case kCases[] = {
      {5, nxTimebaseMilliseconds, 5},     {2, nxTimebaseSeconds, 2000},
      {-1, nxTimebaseMinutes, -60000},    {5, static_cast<nxTimebase>(0), 0},
      {5, static_cast<nxTimebase>(4), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.added);
    // Stays at zero, so the delta from it to t is exactly what AddTime added.
    nxSystemTime base;
    nxSystemTime t = base;
    t.AddTime(c.amount, c.unit);
    EXPECT_EQ(base.DeltaTime(t), c.added);
  }
}

TEST(SystemTime, AddTimeProductWrapsAt32Bits) {
  nxSystemTime base;
  nxSystemTime t;
  t.AddTime(40000, nxTimebaseMinutes);  // 2.4e9 ms does not fit in 32 bits
  // 2400000000 - 4294967296 = -1894967296, so the time moves backwards.
  EXPECT_EQ(t.Milliseconds(), static_cast<int32_t>(40000u * 60000u));
}

TEST(SystemTime, DeltaTimeIsSignedBothWays) {
  nxSystemTime a;
  nxSystemTime b;
  b.AddTime(1500, nxTimebaseMilliseconds);
  EXPECT_EQ(a.DeltaTime(b), 1500);
  EXPECT_EQ(b.DeltaTime(a), -1500);
}

TEST(SystemTime, CurrentTimeAdvancesInMilliseconds) {
  const nxSystemTime a = nxSystemTime::GetTheCurrentTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const nxSystemTime b = nxSystemTime::GetTheCurrentTime();
  EXPECT_GE(a.DeltaTime(b), 99);
  // Catches a finer unit, as microseconds would give about 100000, but needs the thread to resume
  // within a second.
  EXPECT_LT(a.DeltaTime(b), 1000);
}

TEST(SystemTime, ReportElapsedTimeWritesOneLine) {
  nxSystemTime t;
  t.StartTiming();
  testing::internal::CaptureStdout();
  t.ReportElapsedTime("Render");
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string head = "Render elapsed time = ";
  const std::string tail = " msecs\n";
  // Stops the test here, since the lengths passed to substr below would underflow on a shorter
  // line.
  ASSERT_GT(out.size(), head.size() + tail.size()) << out;
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  const std::string digits = out.substr(head.size(), out.size() - head.size() - tail.size());
  // A minus sign fails too, so the elapsed time must not be negative.
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << out;
}

}  // namespace
