// Line reading of text files from any platform (LF, CR or CR LF all end a line) and small helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"

// Lines longer than this end the reading of a format that sets no bound of its own.
inline constexpr size_t kNxDefaultMaxLineLength = size_t{1} << 20;

// Reads a file in 2048-byte blocks; every line end comes back as a single "\n".
class nxBufferedLineReader {
 public:
  static constexpr size_t kBlockSize = 2048;

  // A line longer than maxLineLength bytes (its line end not counted) is an error of the file:
  // each format says how long its lines may be, so an endless line (a device, a file of
  // gigabytes without a line end) stops there.
  explicit nxBufferedLineReader(size_t maxLineLength = kNxDefaultMaxLineLength)
      : maxLineLength_(maxLineLength) {}
  ~nxBufferedLineReader();
  nxBufferedLineReader(const nxBufferedLineReader&) = delete;
  nxBufferedLineReader& operator=(const nxBufferedLineReader&) = delete;

  // Binary mode; keeps the read state (use a fresh reader per file, or Rewind). Only regular
  // files open: anything else is refused without blocking and Failure() says why.
  bool OpenFile(std::string path);
  void CloseFile();
  void Rewind();
  // The next line into `buffer` (at most size - 1 bytes, always terminated): a line that fits
  // ends in "\n", a longer one is cut and its rest consumed. Null at the end of the data, for a
  // null buffer, a size of 0, no open file, on a read error (then ReadFailed() answers true) and
  // for a line longer than the bound (then LineTooLong() answers true); after either of the
  // last two nothing more is read.
  char* GetLine(char* buffer, size_t size);
  // For callers that count in int: a size below 1 reads nothing.
  char* GetLine(char* buffer, int size) {
    return size > 0 ? GetLine(buffer, static_cast<size_t>(size)) : nullptr;
  }
  bool GetNextChar(char& c);
  bool PeekNextChar(char& c);
  bool LoadNextBlock();

  bool LineTooLong() const { return lineTooLong_; }
  bool ReadFailed() const { return readFailed_; }
  // Whether the reading stopped before the end of the data: the lines read so far are not all.
  bool Failed() const { return lineTooLong_ || readFailed_; }
  // Why OpenFile or GetLine failed, naming the file (and the line): empty for a file that is
  // missing or unreadable and for the plain end of the data.
  const nxString& Failure() const { return failure_; }

 private:
  FILE* fileHandle = nullptr;  // owned
  char blockBuffer[kBlockSize] = {};
  uint64_t blockBytes = 0;
  bool endOfFileSeen = false;
  uint64_t readPosition = 0;  // index of the byte handed out last
  uint64_t blocksLoaded = 0;
  bool dataEnded = false;  // every later read reports nothing
  size_t maxLineLength_;
  std::string path_;
  uint64_t linesRead_ = 0;
  bool lineTooLong_ = false;
  bool readFailed_ = false;
  int readErrno_ = 0;  // of the failed read
  nxString failure_;
};

// The same line rules on an open stream, one byte at a time, without buffering of its own. A
// line longer than maxLineLength gives null with errno EOVERFLOW.
char* nxGetLineFromFile(char* buffer, size_t size, FILE* stream,
                        size_t maxLineLength = kNxDefaultMaxLineLength);
inline char* nxGetLineFromFile(char* buffer, int size, FILE* stream,
                               size_t maxLineLength = kNxDefaultMaxLineLength) {
  return size > 0 ? nxGetLineFromFile(buffer, static_cast<size_t>(size), stream, maxLineLength)
                  : nullptr;
}
// True when the path is not empty and opens for reading (a directory counts).
bool nxCheckFileExists(const nxString& path);
// Folds into [-180, 180]; 180 and -180 stay as they are.
double nxNormaliseToPlusMinus180Degrees(const double& degrees);
// Lexicographic on x, y, z, so nxVector can key ordered containers.
bool operator<(const nxVector& a, const nxVector& b);
