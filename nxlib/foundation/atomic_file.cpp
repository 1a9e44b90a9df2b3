// Writing a file under a temporary name in its target's folder and renaming it into place.
#include "nxlib/foundation/atomic_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::atomic<unsigned> gTemporaryCounter{0};

// The temporaries being written, for the handler of SIGTERM and SIGINT, which removes them before
// the process ends. A handler may neither allocate nor lock, so the table is fixed: a slot is
// free, being changed, or holds a path. Writes beyond the table, or with longer paths, still
// work; only their temporary is not removed by a signal.
constexpr int kPendingSlots = 64;
constexpr size_t kPendingPathBytes = 4096;
enum SlotState : int { kFree, kChanging, kHeld };
struct PendingSlot {
  std::atomic<int> state{kFree};
  char path[kPendingPathBytes];
};
PendingSlot gPending[kPendingSlots];

constexpr int kCleanupSignals[] = {SIGTERM, SIGINT};
struct sigaction gPreviousActions[2];

void RemovePendingOnSignal(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  for (PendingSlot& slot : gPending) {
    if (slot.state.load(std::memory_order_acquire) == kHeld) unlink(slot.path);
  }
  const struct sigaction& previous = gPreviousActions[signal == SIGTERM ? 0 : 1];
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    errno = savedErrno;
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
      previous.sa_handler != SIG_IGN) {
    errno = savedErrno;
    previous.sa_handler(signal);
    return;
  }
  // The default action, at once: the signal is blocked inside its handler until unblocked here.
  struct sigaction fallback;
  std::memset(&fallback, 0, sizeof fallback);
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

// Installed once, on the first write; a signal the process ignores stays ignored.
void InstallSignalCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < 2; ++i) {
      const int signal = kCleanupSignals[i];
      if (sigaction(signal, nullptr, &gPreviousActions[i]) != 0) continue;
      if (!(gPreviousActions[i].sa_flags & SA_SIGINFO) && gPreviousActions[i].sa_handler == SIG_IGN)
        continue;
      struct sigaction action;
      std::memset(&action, 0, sizeof action);
      action.sa_sigaction = RemovePendingOnSignal;
      action.sa_flags = SA_SIGINFO | SA_RESTART;
      sigemptyset(&action.sa_mask);
      for (int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
      sigaction(signal, &action, nullptr);
    }
  });
}

// Takes a slot for the path (or sets a new path in the slot already held); -1 when none is left.
int HoldPending(int slot, const std::string& path) {
  if (path.size() >= kPendingPathBytes) {
    if (slot >= 0) gPending[slot].state.store(kFree, std::memory_order_release);
    return -1;
  }
  if (slot < 0) {
    for (int i = 0; i < kPendingSlots && slot < 0; ++i) {
      int expected = kFree;
      if (gPending[i].state.compare_exchange_strong(expected, kChanging)) slot = i;
    }
    if (slot < 0) return -1;
  } else {
    gPending[slot].state.store(kChanging, std::memory_order_release);
  }
  std::memcpy(gPending[slot].path, path.c_str(), path.size() + 1);
  gPending[slot].state.store(kHeld, std::memory_order_release);
  return slot;
}

void ReleasePending(int& slot) {
  if (slot >= 0) gPending[slot].state.store(kFree, std::memory_order_release);
  slot = -1;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A rename is durable only once the folder's entry list is on the disk too. Folders that cannot
// be synced (some file systems refuse) leave the file written all the same.
void SyncFolder(const std::string& path) {
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

nxAtomicFile::nxAtomicFile(const nxAtomicFileOptions& options) : options_(options) {}

nxAtomicFile::~nxAtomicFile() { Abandon(); }

bool nxAtomicFile::Open(const char* path) {
  Abandon();
  if (!path || !*path) {
    errno = ENOENT;
    return false;
  }
  target_ = path;
  struct stat st;
  if (options_.followLinks && lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = realpath(path, nullptr)) {
      target_ = resolved;
      std::free(resolved);
    }
  }
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
      const int error = errno;
      close(fd);
      errno = error;
      return false;
    }
    return true;
  }
  InstallSignalCleanup();
  int fd = -1;
  // A name left by a killed run of the same process number is passed over, never reused.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary_ = target_ + "." + std::to_string(getpid()) + "." +
                 std::to_string(gTemporaryCounter.fetch_add(1) + 1) + ".tmp";
    // Held before the file exists, so no moment passes with a file the handler does not know.
    pendingSlot_ = HoldPending(pendingSlot_, temporary_);
    fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
              static_cast<mode_t>(options_.createMode));
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    ReleasePending(pendingSlot_);
    temporary_.clear();
    errno = error;
    return false;
  }
  if (exists && options_.keepMode) fchmod(fd, st.st_mode & 07777);
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    close(fd);
    unlink(temporary_.c_str());
    ReleasePending(pendingSlot_);
    temporary_.clear();
    errno = error;
    return false;
  }
  return true;
}

bool nxAtomicFile::Write(const void* data, size_t count) {
  if (!stream_) {
    errno = EBADF;
    return false;
  }
  if (count == 0) return true;
  if (std::fwrite(data, 1, count, stream_) != count) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

bool nxAtomicFile::Commit() {
  if (!stream_) {
    errno = EBADF;
    return false;
  }
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
  int error = ok ? 0 : (errno != 0 ? errno : EIO);
  if (ok && options_.sync && fsync(fileno(stream_)) != 0) {
    ok = false;
    error = errno;
  }
  FILE* stream = stream_;
  stream_ = nullptr;
  if (std::fclose(stream) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && !temporary_.empty()) {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
      ok = false;
      error = errno;
    } else {
      ReleasePending(pendingSlot_);
      temporary_.clear();
      if (options_.sync) SyncFolder(target_);
    }
  }
  if (!ok) {
    Abandon();
    errno = error;
  }
  return ok;
}

void nxAtomicFile::Abandon() {
  const int saved = errno;
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  ReleasePending(pendingSlot_);
  temporary_.clear();
  errno = saved;
}
