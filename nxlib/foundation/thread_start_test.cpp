// Tests of the thread starter and of the count of threads the system gives.
#include "nxlib/foundation/thread_start.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>

#include "nxlib/foundation/thread_start_test_util.h"

namespace {

TEST(ThreadStart, StartableThreadsCountsTheThreadsAliveAtOnce) {
  struct Case {
    int room;  // INT_MAX: no limit
    int wanted;
    int expected;
  };
  const Case kCases[] = {
      {INT_MAX, 5, 5}, {3, 5, 3}, {0, 5, 0}, {10, 4, 4}, {INT_MAX, 0, 0}, {2, -1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "room " << c.room << ", wanted " << c.wanted);
    nxThreadRoom room(c.room);
    EXPECT_EQ(nxStartableThreads(c.wanted), c.expected);
    // Every one was joined: the same room is free again.
    EXPECT_EQ(nxStartableThreads(c.wanted), c.expected);
  }
}

TEST(ThreadStart, TheStarterRunsTheBodyAndIsPutBack) {
  std::atomic<int> ran{0};
  {
    nxThreadRoom room(1);
    std::thread t = nxStartThread([&ran] { ++ran; });
    t.join();
    EXPECT_EQ(room.Started(), 1);
  }
  std::thread t = nxStartThread([&ran] { ++ran; });
  t.join();
  EXPECT_EQ(ran.load(), 2);
}

// In a child process: becomes `user`, allowed `limit` tasks, and ends with the number of threads
// it could start (100 when it cannot become that user).
void CountThreadsAsUserUnderLimit(uid_t user, int limit) {
  const rlimit tasks{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  if (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 ||
      setresuid(user, user, user) != 0 || setrlimit(RLIMIT_NPROC, &tasks) != 0)
    _exit(100);
  _exit(nxStartableThreads(20));
}

// The system's own limit on the tasks of a user, which root is not held to: a child process of
// a user of its own allowed 4 tasks gets at most 3 threads besides itself (fewer where a
// sanitizer's thread of its own counts too), and is refused the rest without harm.
TEST(ThreadStart, StartableThreadsUnderTheSystemsLimitOfAUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the child as a user of its own";
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  const uid_t user = 200000 + static_cast<uid_t>(getpid() % 100000);
  EXPECT_EXIT(
      CountThreadsAsUserUnderLimit(user, 4),
      [](int status) {
        return WIFEXITED(status) && WEXITSTATUS(status) >= 1 && WEXITSTATUS(status) <= 3;
      },
      "");
}

}  // namespace
