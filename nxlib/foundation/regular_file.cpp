// Opening files for reading only when they are regular files.
#include "nxlib/foundation/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// False, with the message made, for a status that is no regular file.
bool Regular(const char* path, const struct stat& st, nxString* refusal) {
  if (S_ISREG(st.st_mode)) return true;
  if (refusal) *refusal = nxString(path) + " is " + KindOf(st.st_mode) + ", not a regular file";
  errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  return false;
}

}  // namespace

int nxOpenRegularFile(const char* path, nxString* refusal) {
  if (refusal) *refusal = nxString();
  if (!path || !*path) {
    errno = ENOENT;
    return -1;
  }
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  if (!Regular(path, st, refusal)) return -1;
  // Non-blocking, so a name swapped for a pipe after the check cannot hold the open.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !Regular(path, st, refusal)) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  // Regular files never block; readers expect ordinary reads.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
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
  return Regular(path, st, refusal);
}
