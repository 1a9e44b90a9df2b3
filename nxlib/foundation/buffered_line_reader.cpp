// nxBufferedLineReader and the line, file and angle helpers beside it.
#include "nxlib/foundation/buffered_line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "nxlib/foundation/regular_file.h"

nxBufferedLineReader::~nxBufferedLineReader() { CloseFile(); }

bool nxBufferedLineReader::OpenFile(std::string path) {
  CloseFile();
  fileHandle = nxOpenRegularFileStream(path.c_str(), &failure_);
  path_ = std::move(path);
  return fileHandle != nullptr;
}

void nxBufferedLineReader::CloseFile() {
  if (fileHandle) std::fclose(fileHandle);
  fileHandle = nullptr;
}

void nxBufferedLineReader::Rewind() {
  blockBytes = 0;
  readPosition = 0;
  blocksLoaded = 0;
  endOfFileSeen = false;
  dataEnded = false;
  linesRead_ = 0;
  lineTooLong_ = false;
  readFailed_ = false;
  readErrno_ = 0;
  failure_ = nxString();
  if (fileHandle) std::rewind(fileHandle);
}

bool nxBufferedLineReader::LoadNextBlock() {
  if (!fileHandle) return false;
  const size_t n = std::fread(blockBuffer, 1, kBlockSize, fileHandle);
  if (n < kBlockSize) {
    if (std::ferror(fileHandle)) {
      readErrno_ = errno != 0 ? errno : EIO;
      blockBytes = 0;
      return false;
    }
    endOfFileSeen = true;
  }
  ++blocksLoaded;
  blockBytes = n;
  readPosition = 0;
  return true;
}

bool nxBufferedLineReader::GetNextChar(char& c) {
  if (dataEnded) return false;
  ++readPosition;
  if (readPosition < blockBytes) {
    c = blockBuffer[readPosition];
    return true;
  }
  if (endOfFileSeen) {
    dataEnded = true;
    return false;
  }
  // A failed read leaves dataEnded clear, so callers can tell an error from the end.
  if (!LoadNextBlock()) return false;
  if (blockBytes == 0) {
    // The file ended exactly at a block boundary.
    dataEnded = true;
    return false;
  }
  c = blockBuffer[0];
  return true;
}

bool nxBufferedLineReader::PeekNextChar(char& c) {
  if (dataEnded) return false;
  if (readPosition + 1 < blockBytes) {
    c = blockBuffer[readPosition + 1];
    return true;
  }
  if (endOfFileSeen) {
    dataEnded = true;
    return false;
  }
  if (!fileHandle) return false;
  // Only a carriage return at the very end of a block gets here: look at the byte behind it.
  const off_t position = ftello(fileHandle);
  if (position < 0) return false;
  const int next = std::fgetc(fileHandle);
  if (next == EOF) {
    const bool failed = std::ferror(fileHandle) != 0;
    if (failed) readErrno_ = errno != 0 ? errno : EIO;
    std::clearerr(fileHandle);
    fseeko(fileHandle, position, SEEK_SET);
    if (!failed) dataEnded = true;
    return false;
  }
  if (fseeko(fileHandle, position, SEEK_SET) != 0) return false;
  c = static_cast<char>(next);
  return true;
}

namespace {

enum class Got { kByte, kEnd, kError };

// The line rules once, for both readers. A source hands out bytes (Next) and, after a carriage
// return, consumes a line feed that follows it (SkipLineFeed: kByte whether or not there was
// one). Counts are size_t: a line may be longer than any int.
template <class Source>
char* CollectLine(Source& source, char* buffer, size_t size, size_t maxLength, bool& tooLong) {
  size_t n = 0;
  const auto endWithoutByte = [&]() -> char* {
    if (n == 0) return nullptr;
    buffer[n < size - 1 ? n : size - 1] = '\0';
    return buffer;
  };
  for (;;) {
    char c = 0;
    const Got got = source.Next(c);
    if (got == Got::kError) return nullptr;
    if (got == Got::kEnd) return endWithoutByte();
    if (c == '\r') {
      const Got after = source.SkipLineFeed();
      if (after == Got::kError) return nullptr;
      if (after == Got::kEnd) return endWithoutByte();
      break;
    }
    if (c == '\n') break;
    if (n >= maxLength) {
      tooLong = true;
      return nullptr;
    }
    // Bytes beyond the room are read and dropped.
    if (n < size - 1) buffer[n] = c;
    ++n;
  }
  if (n < size - 1) {
    buffer[n] = '\n';
    buffer[n + 1] = '\0';
  } else {
    buffer[size - 1] = '\0';
  }
  return buffer;
}

struct StreamSource {
  FILE* stream;
  Got Next(char& c) {
    const int got = std::fgetc(stream);
    if (got == EOF) return std::ferror(stream) ? Got::kError : Got::kEnd;
    c = static_cast<char>(got);
    return Got::kByte;
  }
  Got SkipLineFeed() {
    const int next = std::fgetc(stream);
    if (next == EOF) return std::ferror(stream) ? Got::kError : Got::kEnd;
    // Put back whatever follows a lone carriage return; ungetc also works on pipes.
    if (next != '\n') std::ungetc(next, stream);
    return Got::kByte;
  }
};

}  // namespace

char* nxBufferedLineReader::GetLine(char* buffer, size_t size) {
  if (!buffer || size == 0 || !fileHandle || lineTooLong_ || readFailed_) return nullptr;
  struct Source {
    nxBufferedLineReader& reader;
    // The end flag is set only at the true end of the data; anything else is a read error.
    Got Next(char& c) {
      if (reader.GetNextChar(c)) return Got::kByte;
      return reader.dataEnded ? Got::kEnd : Got::kError;
    }
    Got SkipLineFeed() {
      char next;
      if (!reader.PeekNextChar(next)) return reader.dataEnded ? Got::kEnd : Got::kError;
      if (next == '\n') reader.GetNextChar(next);
      return Got::kByte;
    }
  } source{*this};
  readErrno_ = 0;
  char* line = CollectLine(source, buffer, size, maxLineLength_, lineTooLong_);
  const auto where = [&] {
    return nxString(path_) + ": line " + nxString(std::to_string(linesRead_ + 1));
  };
  if (line) {
    ++linesRead_;
  } else if (lineTooLong_) {
    failure_ = where() + " is longer than " + nxString(std::to_string(maxLineLength_)) + " bytes";
  } else if (!dataEnded) {
    // Not the end: the file stopped answering (a disk error, a file cut on a network share).
    readFailed_ = true;
    failure_ = where() + " cannot be read: " + std::strerror(readErrno_ != 0 ? readErrno_ : EIO);
  }
  return line;
}

char* nxGetLineFromFile(char* buffer, size_t size, FILE* stream, size_t maxLineLength) {
  if (!buffer || size == 0 || !stream) return nullptr;
  StreamSource source{stream};
  bool tooLong = false;
  char* line = CollectLine(source, buffer, size, maxLineLength, tooLong);
  if (tooLong) errno = EOVERFLOW;
  return line;
}

bool nxCheckFileExists(const nxString& path) {
  if (path.Length() == 0) return false;
  // Non-blocking, so a named pipe answers at once instead of waiting for a writer.
  const int fd = open(path.Str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  close(fd);
  return true;
}

double nxNormaliseToPlusMinus180Degrees(const double& degrees) {
  if (degrees > 180) return std::fmod(degrees + 180, 360) - 180;
  if (degrees < -180) return std::fmod(degrees - 180, 360) + 180;
  return degrees;
}

bool operator<(const nxVector& a, const nxVector& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}
