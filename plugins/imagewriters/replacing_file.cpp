// Output files that appear whole or not at all.
#include "plugins/imagewriters/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {
// Atomic, so that threads of one process get different temporary names. The process id in the name
// separates processes.
std::atomic<unsigned> gTemporaryCounter{0};
}

ReplacingFile::~ReplacingFile() { Abandon(); }

bool ReplacingFile::Open(const char* path) {
  Abandon();
  target_ = path;
  struct stat st;
  // A dangling link does not resolve; target_ then stays the link's own path.
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    // Write through a link as an ordinary open would, replacing the file it names.
    if (char* resolved = realpath(path, nullptr)) {
      target_ = resolved;
      std::free(resolved);
    }
  }
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // temporary_ stays empty here, which is how Commit knows that there is nothing to rename.
    fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return fd_ >= 0;
  }
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = target_ + "." + std::to_string(getpid()) + "." +
                 std::to_string(++gTemporaryCounter) + ".tmp";
    // O_EXCL refuses a name already in use, and only that error leads to another attempt.
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    return false;
  }
  // A replaced file keeps its permissions.
  if (exists) fchmod(fd_, st.st_mode & 07777);
  return true;
}

// temporary_ stays set, so Commit can still rename it. The stream must be closed first, as Commit
// cannot flush it.
int ReplacingFile::ReleaseDescriptor() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool ReplacingFile::Commit() {
  if (fd_ >= 0) {
    const int fd = fd_;
    // Cleared before closing, so that Abandon cannot close the same descriptor twice.
    fd_ = -1;
    if (close(fd) != 0) {
      Abandon();
      return false;
    }
  }
  if (!temporary_.empty()) {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
      Abandon();
      return false;
    }
    temporary_.clear();
  }
  return true;
}

void ReplacingFile::Abandon() {
  // close and unlink may change errno, which the caller needs for its report.
  const int saved = errno;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  errno = saved;
}
