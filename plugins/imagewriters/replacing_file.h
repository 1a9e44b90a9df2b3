// An output file written under a temporary name beside its target and put in place only once
// complete, so a failed write never leaves a partial file where a good one may have been.
#pragma once

#include <string>

class ReplacingFile {
 public:
  ReplacingFile() = default;
  // Abandons an uncommitted write: closes the descriptor it still holds, removes the temporary.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary (or, for an existing device or pipe, which cannot be renamed over,
  // opens the target itself). False with errno set when that fails.
  bool Open(const char* path);
  // The open descriptor, -1 before Open or after ReleaseDescriptor.
  int Descriptor() const { return fd_; }
  // Hands the descriptor to a stream that closes it; the file is still removed if not committed.
  int ReleaseDescriptor();
  // Closes the descriptor if still held, then renames the temporary over the target. False with
  // errno set when either fails (the temporary is then removed).
  bool Commit();

 private:
  void Abandon();

  std::string target_;
  std::string temporary_;  // empty when writing the target directly
  int fd_ = -1;
};
