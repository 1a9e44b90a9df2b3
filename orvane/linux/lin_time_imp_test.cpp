// Tests of calendar time on Linux: stored as universal time, shown as local time.
#include "orvane/linux/lin_time_imp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "orvane/core/absolute_time.h"

namespace Orvane {
namespace {

// Sets TZ for one test and restores the previous zone afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old, hadZone_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (hadZone_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool hadZone_ = false;
};

TEST(OVAbsoluteTime, ANewTimeHoldsNoDate) {
  OVAbsoluteTime t;
  EXPECT_EQ(t.GetPOSIXTime(), 9223372036854);
  EXPECT_EQ(t.GetTimeAsMilliseconds(), 9223372036854775);
  EXPECT_EQ(t.GetLocalTimeLong(), "");
}

TEST(OVAbsoluteTime, EpochTextsFollowTheFixedPatterns) {
  ScopedTimeZone utc("UTC");
  OVAbsoluteTime t;
  t.SetFromPOSIXTime(0);
  EXPECT_EQ(t.GetPOSIXTime(), 0);
  EXPECT_EQ(t.GetTimeAsMilliseconds(), 0);
  EXPECT_EQ(t.GetLocalDateLong(), "Thu Jan 01");
  EXPECT_EQ(t.GetLocalTimeLong(), "12:00:00 AM");
  EXPECT_EQ(t.GetLocalTimeShort(), "12:00 AM");
  EXPECT_EQ(t.GetLocalDateShort(), "01/01/70");
  EXPECT_EQ(t.GetLocalTimeDateWithFormat("%Y"), "");
}

TEST(OVAbsoluteTime, LocalTimeIsAppliedOnlyWhenFormatting) {
  ScopedTimeZone east("XYZ-02");  // two hours east of universal time
  OVAbsoluteTime t;
  t.SetFromPOSIXTime(13 * 3600 + 5 * 60 + 9);
  EXPECT_EQ(t.GetPOSIXTime(), 13 * 3600 + 5 * 60 + 9);
  EXPECT_EQ(t.GetLocalTimeLong(), "03:05:09 PM");
  // The fine clock, as the implementation reads: std::time may read a coarser clock that lags it
  // by a tick across a second's boundary.
  const auto seconds = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  const int64_t before = seconds();
  t.UpdateToNow();
  const int64_t after = seconds();
  EXPECT_GE(t.GetPOSIXTime(), before);
  EXPECT_LE(t.GetPOSIXTime(), after);
}

TEST(OVAbsoluteTime, CopiesCarryTheValueAndOrderByMilliseconds) {
  OVAbsoluteTime early;
  early.SetFromPOSIXTime(100);
  OVAbsoluteTime copy(early);
  EXPECT_EQ(copy.GetPOSIXTime(), 100);
  OVAbsoluteTime late;
  late.SetFromPOSIXTime(101);
  EXPECT_TRUE(early < late);
  EXPECT_FALSE(late < early);
  copy = late;
  EXPECT_EQ(copy.GetPOSIXTime(), 101);
  OVAbsoluteTime never;
  EXPECT_TRUE(late < never);  // no date sorts after every date
}

TEST(OVLinAbsoluteTimeImp, SignedTimesReachBeforeTheEpoch) {
  ScopedTimeZone utc("UTC");
  details::OVLinAbsoluteTimeImp t;
  t.SetTime(-1);
  EXPECT_EQ(t.GetPOSIXTime(), -1);
  EXPECT_EQ(t.GetTimeAsMilliseconds(), -1000);
  EXPECT_EQ(t.GetLocalDateLong(), "Wed Dec 31");
  EXPECT_EQ(t.GetLocalTimeLong(), "11:59:59 PM");
  t.SetFromPOSIXTime(~0ull);  // beyond any representable date
  EXPECT_FALSE(t.HasDate());
}

TEST(OVLinAbsoluteTimeImp, DoCopyTakesOnlyLinuxTimes) {
  details::OVLinAbsoluteTimeImp a, b;
  a.SetFromPOSIXTime(42);
  b.DoCopy(&a);
  EXPECT_EQ(b.GetPOSIXTime(), 42);
  b.DoCopy(nullptr);
  EXPECT_EQ(b.GetPOSIXTime(), 42);
}

}  // namespace
}  // namespace Orvane
