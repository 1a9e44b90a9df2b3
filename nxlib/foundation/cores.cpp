// Processor counts: detection through boost thread and the two stored settings.
#include "nxlib/foundation/cores.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <boost/thread/thread.hpp>

namespace {

struct CoreSetting {
  std::atomic<bool> enabled{false};
  std::atomic<int> count{1};
};

// Atomics only so that late reads from workers are well-defined; the values settle at start-up.
CoreSetting preferred;
CoreSetting finalOverride;

struct Detection {
  bool result = false;
  int count = 1;
};

Detection Detect() {
  Detection d;
  // A platform that cannot tell answers 0; that is stored as it comes.
  d.count = static_cast<int>(boost::thread::hardware_concurrency());
  d.result = true;
  return d;
}

const Detection& Detected() {
  static const Detection detection = Detect();
  return detection;
}

// A whole positive number of the text (surrounding blanks allowed), else -1.
long long PositiveNumber(const std::string& text) {
  std::istringstream in(text);
  long long value = -1;
  if (!(in >> value) || value <= 0) return -1;
  std::string rest;
  if (in >> rest) return -1;
  return value;
}

int CpusOfQuota(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  const long long cpus = (quota + period - 1) / period;
  return static_cast<int>(std::min<long long>(cpus, 1 << 30));
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One cgroup hierarchy the process is in: where it is mounted and the process's folder below.
struct Hierarchy {
  bool v2 = false;
  std::string folder;  // the process's cgroup folder below the mount point
  std::string mountPoint;
};

// The limit of one cgroup folder, 0 for none.
int FolderLimit(const Hierarchy& h, const std::string& folder,
                const std::function<std::string(const std::string&)>& readFile) {
  const std::string base = h.mountPoint + folder;
  if (h.v2) return nxCgroupV2CpuLimit(readFile(base + "/cpu.max"));
  return nxCgroupV1CpuLimit(readFile(base + "/cpu.cfs_quota_us"),
                            readFile(base + "/cpu.cfs_period_us"));
}

int CountUsableCores() {
  int cpus = 0;
  // Masks of machines with more processors than a cpu_set_t holds need a larger set.
  for (int size = CPU_SETSIZE; size <= (1 << 20) && cpus == 0; size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (!set) break;
    const size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, set);
    if (sched_getaffinity(0, bytes, set) == 0) {
      cpus = CPU_COUNT_S(bytes, set);
    } else if (errno != EINVAL) {
      CPU_FREE(set);
      break;
    }
    CPU_FREE(set);
  }
  if (cpus <= 0) cpus = Detected().count;
  const int quota = nxCgroupCpuLimit(ReadWholeFile("/proc/self/cgroup"),
                                     ReadWholeFile("/proc/self/mountinfo"), &ReadWholeFile);
  if (quota > 0) cpus = std::min(cpus, quota);
  return cpus;
}

}  // namespace

int nxCgroupV2CpuLimit(const std::string& cpuMax) {
  std::istringstream in(cpuMax);
  std::string quota, period;
  if (!(in >> quota)) return 0;
  if (!(in >> period)) period = "100000";  // the kernel's default period when only one is given
  return CpusOfQuota(PositiveNumber(quota), PositiveNumber(period));
}

int nxCgroupV1CpuLimit(const std::string& quotaUs, const std::string& periodUs) {
  return CpusOfQuota(PositiveNumber(quotaUs), PositiveNumber(periodUs));
}

int nxCgroupCpuLimit(const std::string& procSelfCgroup, const std::string& mountInfo,
                     const std::function<std::string(const std::string& path)>& readFile) {
  // The process's folder in each hierarchy: "0::/path" for version 2, "N:cpu,cpuacct:/path" for
  // the version-1 hierarchy that holds the cpu controller.
  std::string v2Path, v1Path;
  bool inV2 = false, inV1 = false;
  for (const std::string& line : Split(procSelfCgroup, '\n')) {
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      inV2 = true;
      v2Path = path;
    }
    for (const std::string& c : Split(controllers, ','))
      if (c == "cpu") {
        inV1 = true;
        v1Path = path;
      }
  }
  // Where each is mounted, and which of its folders the mount shows as its root.
  std::vector<Hierarchy> hierarchies;
  for (const std::string& line : Split(mountInfo, '\n')) {
    std::istringstream in(line);
    const std::vector<std::string> fields{std::istream_iterator<std::string>(in), {}};
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) continue;
    const std::string& root = fields[3];
    const std::string& mountPoint = fields[4];
    const std::string& type = dash[1];
    bool v2 = false;
    std::string path;
    if (type == "cgroup2" && inV2) {
      v2 = true;
      path = v2Path;
    } else if (type == "cgroup" && inV1) {
      const std::vector<std::string> options = Split(dash[3], ',');
      if (std::find(options.begin(), options.end(), "cpu") == options.end()) continue;
      path = v1Path;
    } else {
      continue;
    }
    Hierarchy h;
    h.v2 = v2;
    h.mountPoint = mountPoint;
    // Below the mount's root; a folder outside it (another namespace's) is seen as the root.
    if (root == "/")
      h.folder = path == "/" ? std::string() : path;
    else if (path.compare(0, root.size(), root) == 0)
      h.folder = path.substr(root.size());
    hierarchies.push_back(h);
  }
  // A quota anywhere on the way up holds the process too.
  int least = 0;
  for (const Hierarchy& h : hierarchies) {
    std::string folder = h.folder;
    for (;;) {
      const int limit = FolderLimit(h, folder, readFile);
      if (limit > 0) least = least == 0 ? limit : std::min(least, limit);
      if (folder.empty()) break;
      folder.erase(std::min(folder.size(), folder.rfind('/')));
    }
  }
  return least;
}

void nxSetPreferredNumCores(bool enabled, int count) {
  preferred.count = count;
  preferred.enabled = enabled;
}

void nxSetFinalOverrideNumCores(bool enabled, int count) {
  finalOverride.count = count;
  finalOverride.enabled = enabled;
}

int nxDetectedNumCores(bool& detected) {
  const Detection& d = Detected();
  detected = d.result;
  return d.count;
}

int nxDetectedNumCores() {
  bool detected = false;
  return nxDetectedNumCores(detected);
}

int nxCountUsableCores() { return CountUsableCores(); }

int nxUsableNumCores(bool& known) {
  static const int usable = CountUsableCores();
  known = Detected().result;
  return usable;
}

int nxUsableNumCores() {
  bool known = false;
  return nxUsableNumCores(known);
}

int nxNumCoresToUse(bool& known) {
  if (finalOverride.enabled) {
    known = true;
    return finalOverride.count;
  }
  if (preferred.enabled) {
    known = true;
    return preferred.count;
  }
  return nxUsableNumCores(known);
}

int nxNumCoresToUse() {
  bool known = false;
  return nxNumCoresToUse(known);
}

bool nxProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
