// Writing a file under a temporary name in its target's folder and renaming it into place.
#include "nxlib/foundation/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<unsigned> gTemporaryCounter{0};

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
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary_ = target_ + "." + std::to_string(getpid()) + "." +
                 std::to_string(gTemporaryCounter.fetch_add(1) + 1) + ".tmp";
    fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
              static_cast<mode_t>(options_.createMode));
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    temporary_.clear();
    return false;
  }
  if (exists && options_.keepMode) fchmod(fd, st.st_mode & 07777);
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    close(fd);
    unlink(temporary_.c_str());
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
  temporary_.clear();
  errno = saved;
}
