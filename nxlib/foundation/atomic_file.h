// nxAtomicFile: a file written under a temporary name beside its target and renamed over it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "nxlib/foundation/string.h"

struct nxAtomicFileOptions {
  // Flush the data to the disk before the rename, and the folder after it.
  bool sync = false;
  // Permission bits of a new file, before the umask.
  unsigned createMode = 0666;
  // A replaced file keeps its permission bits; otherwise the new file has createMode.
  bool keepMode = true;
  // Write through a symbolic link, replacing the file it names rather than the link.
  bool followLinks = true;

  // For frames and other long work: on the disk before it takes the name, so that a power cut
  // leaves the old file or the new one under it, never an empty or partial one.
  static nxAtomicFileOptions Synced() {
    nxAtomicFileOptions options;
    options.sync = true;
    return options;
  }
};

// Until Commit succeeds the target is untouched, so a failed write (full disk, read-only folder,
// a file-size limit, a crash) never leaves a half-written file where a good one was. The
// temporary has a name of its own in the target's folder that fits wherever the target's name
// does. Existing targets that cannot be renamed over (devices, pipes) are written directly, and
// never waited for: a named pipe without a reader fails to open (ENXIO). Every operation answers
// false with errno set on failure; an object destroyed before Commit removes its temporary file,
// and so does a SIGTERM, SIGINT, SIGHUP or SIGQUIT that ends the process meanwhile (after which
// the signal's earlier handler runs, or its default action). A write past the process's file-size
// limit fails with EFBIG instead of ending the process by SIGXFSZ.
class nxAtomicFile {
 public:
  explicit nxAtomicFile(const nxAtomicFileOptions& options = nxAtomicFileOptions());
  ~nxAtomicFile();
  nxAtomicFile(const nxAtomicFile&) = delete;
  nxAtomicFile& operator=(const nxAtomicFile&) = delete;

  bool Open(const char* path);
  bool IsOpen() const { return stream_ != nullptr; }
  // The open stream (buffered) for writers that print into a FILE*; null when not open. Its
  // errors are found by Commit.
  FILE* Stream() const { return stream_; }
  // Short writes count as failures.
  bool Write(const void* data, size_t count);
  bool Write(const nxString& text) { return Write(text.Str(), text.Length()); }
  // Flushes, optionally syncs, closes and renames; false (the target untouched) when any of
  // them or an earlier write through Stream() failed.
  bool Commit();
  // Closes and removes the temporary file; the target stays as it was.
  void Abandon();

  // The file that Commit replaces (the link's target when links are followed).
  const std::string& TargetPath() const { return target_; }
  // Empty when the target is written directly.
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  nxAtomicFileOptions options_;
  std::string target_;
  std::string temporary_;
  FILE* stream_ = nullptr;
  int pendingSlot_ = -1;  // this temporary's entry for the signal handler
};

// Makes a write past the process's file-size limit fail with EFBIG rather than end the process by
// SIGXFSZ, unless the process already handles or ignores that signal. The first atomic file does
// it; a program whose own output may reach the limit first calls it at its start.
void nxCatchFileSizeSignal();

// The same for SIGPIPE: a write to a pipe whose reader has gone fails with EPIPE and is reported,
// rather than ending the process without a word. The first pipe or device opened as a target
// does it; a program writing its output or log to pipes calls it at its start.
void nxCatchBrokenPipeSignal();

// The call that flushes a file or a folder to the disk (fsync unless replaced). Tests put their
// own in its place to see what a writer syncs, and when; the previous call is returned.
using nxFileSyncCall = int (*)(int fd);
nxFileSyncCall nxSetFileSyncCall(nxFileSyncCall call);
