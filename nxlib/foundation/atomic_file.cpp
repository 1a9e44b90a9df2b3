// Writing a file under a temporary name in its target's folder and renaming it into place.
#include "nxlib/foundation/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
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

int SystemSync(int fd) { return fsync(fd); }
std::atomic<nxFileSyncCall> gSyncCall{SystemSync};

int Sync(int fd) { return gSyncCall.load(std::memory_order_acquire)(fd); }

// The temporaries being written, for the handler of the ending signals, which removes them before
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

constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kCleanupSignalCount = sizeof kCleanupSignals / sizeof kCleanupSignals[0];
struct sigaction gPreviousActions[kCleanupSignalCount];

void RemovePendingOnSignal(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  for (PendingSlot& slot : gPending) {
    if (slot.state.load(std::memory_order_acquire) == kHeld) unlink(slot.path);
  }
  int index = 0;
  while (index + 1 < kCleanupSignalCount && kCleanupSignals[index] != signal) ++index;
  const struct sigaction& previous = gPreviousActions[index];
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

// Caught rather than ignored, so that programs this process starts get the default again.
void IgnoreSignal(int) {}

// Installed once, on the first write; a signal the process ignores stays ignored. A process that
// left SIGXFSZ at its default would be killed by a write past its file-size limit, with its
// temporary left behind and no word of why: caught, the write fails with EFBIG and is reported.
void InstallSignalCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    nxCatchFileSizeSignal();
    for (int i = 0; i < kCleanupSignalCount; ++i) {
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
  Sync(fd);
  close(fd);
}

// The temporary's name in the target's folder: the target's name with ".<process>.<n>.tmp", the
// target's name cut short (at a character's start) where the whole would be longer than the
// folder's names or paths may be.
std::string TemporaryName(const std::string& target, unsigned sequence) {
  const std::string suffix =
      "." + std::to_string(getpid()) + "." + std::to_string(sequence) + ".tmp";
  const size_t slash = target.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  long nameMax = pathconf(nameStart == 0 ? "." : FolderOf(target).c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  size_t room = static_cast<size_t>(nameMax);
  if (nameStart + room > PATH_MAX - 1)
    room = PATH_MAX - 1 > nameStart ? PATH_MAX - 1 - nameStart : 0;
  std::string name = target.substr(nameStart);
  if (name.size() + suffix.size() > room) {
    size_t keep = room > suffix.size() ? room - suffix.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    name.resize(keep);
  }
  return target.substr(0, nameStart) + name + suffix;
}

}  // namespace

namespace {

// Replaces the default action of `signal` by a handler that does nothing, so that the write that
// raised it fails with its errno; a signal the process handles or ignores is left as it is.
void CatchSignalIfDefault(int signal) {
  struct sigaction action;
  if (sigaction(signal, nullptr, &action) != 0 || (action.sa_flags & SA_SIGINFO) ||
      action.sa_handler != SIG_DFL)
    return;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = IgnoreSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void nxCatchFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { CatchSignalIfDefault(SIGXFSZ); });
}

void nxCatchBrokenPipeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { CatchSignalIfDefault(SIGPIPE); });
}

nxFileSyncCall nxSetFileSyncCall(nxFileSyncCall call) {
  return gSyncCall.exchange(call ? call : SystemSync, std::memory_order_acq_rel);
}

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
    // Opened without waiting (a pipe nobody reads fails with ENXIO), then written as any file.
    nxCatchBrokenPipeSignal();
    const int fd = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const int error = errno;
      close(fd);
      errno = error;
      return false;
    }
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
    temporary_ = TemporaryName(target_, gTemporaryCounter.fetch_add(1) + 1);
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
  // Pipes and devices written directly have nothing to sync (fsync refuses them).
  if (ok && options_.sync && !temporary_.empty() && Sync(fileno(stream_)) != 0) {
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
