// Opening files for reading only when they are regular files.
#include "nxlib/foundation/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// False, with the message made and the kind named, for a status that is no regular file.
bool Regular(const char* path, const struct stat& st, nxString* refusal, const char** kind) {
  if (S_ISREG(st.st_mode)) return true;
  const char* name = nxFileKindName(st.st_mode);
  if (refusal) *refusal = nxString(path) + " is " + name + ", not a regular file";
  if (kind) *kind = name;
  errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  return false;
}

}  // namespace

const char* nxFileKindName(unsigned mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

int nxOpenRegularFileWithFlags(const char* path, int flags, nxString* refusal, const char** kind) {
  if (refusal) *refusal = nxString();
  if (kind) *kind = nullptr;
  if (!path || !*path) {
    errno = ENOENT;
    return -1;
  }
  // The status first, so that no device is ever opened (a name that does not exist yet may be
  // made by the open).
  struct stat st;
  if (stat(path, &st) != 0) {
    if (errno != ENOENT || !(flags & O_CREAT)) return -1;
  } else if (!Regular(path, st, refusal, kind)) {
    return -1;
  }
  // Non-blocking, so a name swapped for a pipe after the check cannot hold the open.
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !Regular(path, st, refusal, kind)) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  // Regular files never block; readers expect ordinary reads.
  const int status = fcntl(fd, F_GETFL);
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

int nxOpenRegularFile(const char* path, nxString* refusal) {
  return nxOpenRegularFileWithFlags(path, O_RDONLY, refusal);
}

FILE* nxOpenRegularFileStream(const char* path, nxString* refusal) {
  const int fd = nxOpenRegularFile(path, refusal);
  if (fd < 0) return nullptr;
  FILE* stream = fdopen(fd, "rb");
  if (!stream) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return stream;
}

bool nxRegularFileCheck(const char* path, nxString* refusal) {
  if (refusal) *refusal = nxString();
  struct stat st;
  if (!path || stat(path, &st) != 0) return true;
  return Regular(path, st, refusal, nullptr);
}
