// Every test process gets a folder of its own for the run, before any test or library code reads
// the environment: HOME, the configuration, cache and temporary folders point into it, so that a
// run never writes into the configuration of whoever runs it. The folder goes when the process
// ends; the folders of runs that were killed are cleared by the next run.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/test_paths.h"

namespace lvtest {
namespace {

namespace fs = std::filesystem;

// A run holds an exclusive lock on this file for its whole life: a folder whose lock can be taken
// belongs to a process that is gone, whatever became of its number.
constexpr const char* kLockName = "run.lock";

std::string BaseTemporaryFolder() {
  const char* tmp = getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// The folder of all runs of this user, made private to it; empty when another user holds the
// name or it is not a real folder, so that nothing is ever cleared from a folder not ours.
std::string RunsFolder() {
  const std::string folder = BaseTemporaryFolder() + "/lumivale-tests-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0700);
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
    return std::string();
  return folder;
}

// A test may leave a folder read-only; its owner may write it again before the walk enters it.
void RemoveAll(const fs::path& folder) {
  std::error_code ec;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(folder, ec);
}

// A run's folder is made under a name starting with this, and takes its "run-" name only once
// its lock is held, so that no other run can find it unlocked and take it for a killed one's.
constexpr const char* kMakingPrefix = "making-";
// A folder still under its first name after this long belongs to a run killed while making it.
constexpr auto kMakingGiveUp = std::chrono::minutes(10);

void ClearKilledRuns(const std::string& runs) {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(runs, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
    const std::string name = it->path().filename().string();
    if (name.rfind(kMakingPrefix, 0) == 0) {
      std::error_code timeError;
      const auto made = fs::last_write_time(it->path(), timeError);
      if (!timeError && now - made > kMakingGiveUp) RemoveAll(it->path());
      continue;
    }
    if (name.rfind("run-", 0) != 0) continue;
    const std::string lock = (it->path() / kLockName).string();
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveAll(it->path());
    close(fd);
  }
}

class RunFolder {
 public:
  RunFolder() {
    const std::string runs = RunsFolder();
    if (runs.empty()) return;
    ClearKilledRuns(runs);
    const std::string id = std::to_string(getpid());
    std::string making = runs + "/" + kMakingPrefix + id + "-XXXXXX";
    if (!mkdtemp(&making[0])) return;
    const std::string lock = making + "/" + kLockName;
    // Close-on-exec: a program a test starts must not keep the run's folder alive.
    lockFd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const std::string named = runs + "/run-" + id + "-" + making.substr(making.size() - 6);
    if (lockFd_ < 0 || flock(lockFd_, LOCK_EX) != 0 || rename(making.c_str(), named.c_str()) != 0) {
      if (lockFd_ >= 0) close(lockFd_);
      lockFd_ = -1;
      RemoveAll(making);
      return;
    }
    folder_ = named;
    owner_ = getpid();
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR"}) {
      const std::string path = folder_ + "/" + name;
      mkdir(path.c_str(), 0700);
      setenv(name, path.c_str(), 1);
    }
    // GoogleTest's own temporary folder.
    setenv("TEST_TMPDIR", (folder_ + "/TMPDIR").c_str(), 1);
  }
  ~RunFolder() {
    // A forked child that exits (a death test, code under test) leaves the run's folder alone.
    if (folder_.empty() || getpid() != owner_) return;
    RemoveAll(folder_);
    close(lockFd_);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  int lockFd_ = -1;
  pid_t owner_ = 0;
};

// Made before the executable's other static objects, so that none of them reads the user's own
// folders; destroyed after them.
RunFolder gRunFolder __attribute__((init_priority(101)));

}  // namespace

std::string RunFolderPath() { return gRunFolder.Folder(); }

std::string TemporaryFolder() { return BaseTemporaryFolder(); }

std::string TemporaryPattern(const std::string& prefix) {
  return TemporaryFolder() + "/" + prefix + "XXXXXX";
}

}  // namespace lvtest
