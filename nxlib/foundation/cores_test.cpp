// Tests of the processor-count settings and their precedence.
#include "nxlib/foundation/cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// A path that cannot be opened gives an empty string, because the iterator over a failed stream
// already equals the end. nxCgroupCpuLimit expects this of its reader.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Cores, DetectionIsCachedAndReported) {
  bool detected = false;
  const int first = nxDetectedNumCores(detected);
  EXPECT_TRUE(detected);
  // Detect stores a platform answer of 0 unchanged, so this holds only where the platform can tell
  // its count.
  EXPECT_GE(first, 1);
  EXPECT_EQ(nxDetectedNumCores(), first);
}

// The two settings are process-wide, so the test relies on both flags being off at its start and
// switches both off again before it ends. Otherwise later callers in the same process would get a
// forced count.
TEST(Cores, FinalOverrideBeatsPreferredBeatsUsable) {
  const int detected = nxUsableNumCores();
  bool known = false;
  EXPECT_EQ(nxNumCoresToUse(known), detected);
  EXPECT_TRUE(known);

  nxSetPreferredNumCores(true, 4);
  EXPECT_EQ(nxNumCoresToUse(), 4);
  nxSetFinalOverrideNumCores(true, 2);
  known = false;
  EXPECT_EQ(nxNumCoresToUse(known), 2);
  EXPECT_TRUE(known);
  // Switching the override off uncovers the preferred 4, which stayed stored beneath it; the 2
  // passed here is stored too but not read while the flag is off.
  nxSetFinalOverrideNumCores(false, 2);
  EXPECT_EQ(nxNumCoresToUse(), 4);
  nxSetPreferredNumCores(false, 4);
  EXPECT_EQ(nxNumCoresToUse(), detected);

  // Setting a flag again replaces the stored count; nothing bounds it.
  nxSetPreferredNumCores(true, 3);
  nxSetPreferredNumCores(true, 1000);
  EXPECT_EQ(nxNumCoresToUse(), 1000);
  nxSetPreferredNumCores(false, 1);
  EXPECT_EQ(nxNumCoresToUse(), detected);
}

// The count of processors the calling thread may run on, asked in a thread of its own with the
// given affinity; -1 when the mask cannot be set.
int UsableCoresWithMask(const std::vector<int>& cpus) {
  int count = -1;
  // With pid 0 sched_setaffinity narrows only the calling thread, so the mask ends with this
  // thread and the test's own thread keeps its processors. The join comes before count is read.
  // nxCountUsableCores is needed here, since nxUsableNumCores would return its cached first
  // answer.
  std::thread([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof(set), &set) == 0) count = nxCountUsableCores();
  }).join();
  return count;
}

TEST(Cores, UsableCoresAreThoseOfTheAffinityMaskWithinTheQuota) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) allowed.push_back(cpu);
  ASSERT_FALSE(allowed.empty());
  // The quota comes from the same function CountUsableCores uses, so the expectations also hold
  // inside a container with a CPU limit. A result of 0 means no limit and leaves n as it is.
  const int quota =
      nxCgroupCpuLimit(Read("/proc/self/cgroup"), Read("/proc/self/mountinfo"), &Read);
  auto expected = [quota](int n) { return quota > 0 ? std::min(n, quota) : n; };
  // No quota needs applying here: limits are rounded up, so a positive one is at least 1.
  EXPECT_EQ(UsableCoresWithMask({allowed[0]}), 1);
  if (allowed.size() >= 2) {
    EXPECT_EQ(UsableCoresWithMask({allowed[0], allowed[1]}), expected(2));
  }
  EXPECT_EQ(nxCountUsableCores(), expected(static_cast<int>(allowed.size())));
  // The machine's count stays what the platform reports.
  EXPECT_GE(nxDetectedNumCores(), static_cast<int>(allowed.size()));
}

TEST(Cores, CgroupQuotasRoundUpToWholeCpus) {
  struct V2 {
    const char* cpuMax;
    int expected;
  };
  // Rounding up is (quota + period - 1) / period: 150000 over 100000 gives 249999 / 100000 = 2. A
  // lone 250000 takes the default period of 100000 and gives 3, while "max", negative numbers,
  // other words and a zero period all end as 0.
  const V2 kV2[] = {{"max 100000\n", 0},
                    {"150000 100000\n", 2},
                    {"100000 100000", 1},
                    {"50000 100000\n", 1},
                    {"800000 100000\n", 8},
                    {"250000\n", 3},
                    {"", 0},
                    {"max", 0},
                    {"-5 100000", 0},
                    {"abc 100000", 0},
                    {"100000 0", 0},
                    {"1 1000000", 1}};
  for (const V2& c : kV2) {
    SCOPED_TRACE(c.cpuMax);
    EXPECT_EQ(nxCgroupV2CpuLimit(c.cpuMax), c.expected);
  }
  struct V1 {
    const char* quota;
    const char* period;
    int expected;
  };
  // Unlike version 2, a missing period has no default here, so an empty text on either side means
  // no limit.
  const V1 kV1[] = {{"-1\n", "100000\n", 0}, {"200000\n", "100000\n", 2}, {"250000", "100000", 3},
                    {"", "100000", 0},       {"100000", "", 0},           {"100000", "0", 0}};
  for (const V1& c : kV1) {
    SCOPED_TRACE(std::string(c.quota) + " / " + c.period);
    EXPECT_EQ(nxCgroupV1CpuLimit(c.quota, c.period), c.expected);
  }
}

// The least quota from the process's cgroup up to the root of its hierarchy, read through the
// mount that shows it.
TEST(Cores, TheCgroupLimitIsTheLeastOnTheWayUp) {
  const std::string kV2Mounts =
      "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n"
      "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
  // The mount's root equals the process's path, so the folder below the mount point is empty and
  // the files are read directly in it. The second mount lacks the cpu option and is skipped.
  const std::string kV1Mounts =
      "37 36 0:33 /docker/abc /sys/fs/cgroup/cpu,cpuacct ro - cgroup cgroup rw,cpu,cpuacct\n"
      "39 36 0:35 /docker/abc /sys/fs/cgroup/cpuset ro - cgroup cgroup rw,cpuset\n";
  struct Case {
    const char* what;
    std::string cgroup;
    std::string mounts;
    std::map<std::string, std::string> files;
    int expected;
  };
  // In the first case "max" counts as no limit and the slice gives 849999 / 100000 = 8. The
  // cpuacct case supplies a quota worth 1 CPU, so its 0 shows that the controller name is matched
  // whole.
  const Case kCases[] = {
      {"v2 job below a limited slice",
       "0::/farm.slice/job7\n",
       kV2Mounts,
       {{"/sys/fs/cgroup/farm.slice/job7/cpu.max", "max 100000\n"},
        {"/sys/fs/cgroup/farm.slice/cpu.max", "750000 100000\n"}},
       8},
      {"v2 job's own limit under a wider one",
       "0::/farm.slice/job7\n",
       kV2Mounts,
       {{"/sys/fs/cgroup/farm.slice/job7/cpu.max", "200000 100000\n"},
        {"/sys/fs/cgroup/farm.slice/cpu.max", "750000 100000\n"}},
       2},
      {"v2 job's own limit over a tighter one",
       "0::/farm.slice/job7\n",
       kV2Mounts,
       {{"/sys/fs/cgroup/farm.slice/job7/cpu.max", "600000 100000\n"},
        {"/sys/fs/cgroup/farm.slice/cpu.max", "300000 100000\n"}},
       3},
      {"v2 without a limit",
       "0::/user.slice\n",
       kV2Mounts,
       {{"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
       0},
      {"v1 container whose folder is the mount's root",
       "12:cpuset:/docker/abc\n4:cpu,cpuacct:/docker/abc\n1:name=systemd:/docker/abc\n",
       kV1Mounts,
       {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "300000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1 cpuacct alone is not the cpu controller",
       "4:cpuacct:/\n",
       "38 36 0:34 / /sys/fs/cgroup/cpuacct rw - cgroup cgroup rw,cpuacct\n",
       {{"/sys/fs/cgroup/cpuacct/cpu.cfs_quota_us", "100000"},
        {"/sys/fs/cgroup/cpuacct/cpu.cfs_period_us", "100000"}},
       0},
      {"unreadable files", "0::/x\n", kV2Mounts, {}, 0},
      {"no cgroup at all", "", "", {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // An unlisted path reads as empty, hence as no limit. The walk needs this, as it goes on to
    // the mount point's own cpu.max, which no version 2 case lists.
    auto read = [&c](const std::string& path) {
      const auto it = c.files.find(path);
      return it == c.files.end() ? std::string() : it->second;
    };
    EXPECT_EQ(nxCgroupCpuLimit(c.cgroup, c.mounts, read), c.expected);
  }
}

}  // namespace
