// Tests of console output and time stamps.
#include "nxlib/foundation/console.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

namespace {

// Captures the standard streams around calls to the console functions and compares what arrived.
// Message lines must reach standard output only, debug messages neither stream, and the time stamp
// must keep its fixed layout. The last test prints from several threads at once to check that
// lines do not mix.
TEST(Console, PrintMessageWritesOneLineToStdout) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  nxPrintMessage(nxString("hello"));
  nxPrintMessage("world");
  nxPrintMessage(static_cast<const char*>(nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\nworld\n\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Console, DebugMessagesPrintNothing) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  nxPrintDebugMessage("a");
  nxPrintDebugMessage("a", "b");
  nxPrintDebugMessage(nxString("a"));
  nxPrintDebugMessage(nxString("a"), nxString("b"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Console, TimestampIsHoursMinutesSecondsAndASpace) {
  const nxString stamp = nxTimestamp();
  // Eight characters of HH:MM:SS and the space make 9; asserted first because the checks below
  // index up to s[8].
  ASSERT_EQ(stamp.Length(), 9u);
  const std::string s = stamp.Str();
  for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(s[i]))) << s;
  EXPECT_EQ(s[2], ':');
  EXPECT_EQ(s[5], ':');
  EXPECT_EQ(s[8], ' ');
  EXPECT_LE(std::stoi(s.substr(0, 2)), 23);
  EXPECT_LE(std::stoi(s.substr(3, 2)), 59);
  // 60 is allowed because tm_sec can count a leap second.
  EXPECT_LE(std::stoi(s.substr(6, 2)), 60);
}

TEST(Console, LinesFromManyThreadsStayWhole) {
  const std::string line(200, 'q');
  testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is copied because the loop goes on changing it; line can be shared since it outlives the
    // joined threads.
    threads.emplace_back([&line, t] {
      const std::string mine = line + std::to_string(t);
      for (int i = 0; i < 200; ++i) nxPrintMessage(mine.c_str());
    });
  }
  // All writers must finish before the capture is read, or lines would be missing.
  for (std::thread& t : threads) t.join();
  const std::string out = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string got = out.substr(start, end - start);
    // 200 letters and one digit for threads 0 to 7; a torn or merged line would have another
    // length.
    ASSERT_EQ(got.size(), 201u) << got;
    ASSERT_EQ(got.compare(0, 200, line), 0);
    ++lines;
  }
  // 8 threads with 200 lines each.
  EXPECT_EQ(lines, 1600u);
}

}  // namespace
