// Tests of the count of ERROR lines: every printed line counts, but those a thread prints while
// it holds an uncounted scope.
#include "nxlib/nodes/error_count.h"

#include <gtest/gtest.h>

#include <thread>

#include "nxlib/nodes/report.h"

namespace {

TEST(ErrorCount, EveryErrorLineCountsButThoseOfAnUncountedThread) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int64_t before = nxErrorLineCount();
  nxOutError("printed");
  nxError("reported");
  nxWarning("a warning is no error");
  nxInfoMsg("nor a message");
  EXPECT_EQ(nxErrorLineCount(), before + 2);
  {
    const nxUncountedErrors outer;
    {
      const nxUncountedErrors inner;
      nxError("inside two scopes");
    }
    nxError("inside one");
    // Another thread's lines meanwhile are the run's own.
    std::thread other([] { nxError("from a worker"); });
    other.join();
    EXPECT_EQ(nxErrorLineCount(), before + 3);
  }
  nxError("after the scope");
  EXPECT_EQ(nxErrorLineCount(), before + 4);
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  // The texts stay as they were.
  EXPECT_NE(err.find("ERROR: inside two scopes\n"), std::string::npos) << err;
}

}  // namespace
