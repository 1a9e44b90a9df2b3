// nxBufferedLineReader and the line, file and angle helpers beside it.
#include "nxlib/foundation/buffered_line_reader.h"

#include <cmath>

nxBufferedLineReader::~nxBufferedLineReader() { CloseFile(); }

bool nxBufferedLineReader::OpenFile(std::string path) {
  CloseFile();
  fileHandle = std::fopen(path.c_str(), "rb");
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
  if (fileHandle) std::rewind(fileHandle);
}

bool nxBufferedLineReader::LoadNextBlock() {
  if (!fileHandle) return false;
  const size_t n = std::fread(blockBuffer, 1, kBlockSize, fileHandle);
  if (n < kBlockSize) {
    if (std::ferror(fileHandle)) {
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
    std::clearerr(fileHandle);
    fseeko(fileHandle, position, SEEK_SET);
    if (!failed) dataEnded = true;
    return false;
  }
  if (fseeko(fileHandle, position, SEEK_SET) != 0) return false;
  c = static_cast<char>(next);
  return true;
}

char* nxBufferedLineReader::EndWithoutByte(char* buffer, int size, int n) const {
  if (!dataEnded || n == 0) return nullptr;
  buffer[n < size - 1 ? n : size - 1] = '\0';
  return buffer;
}

char* nxBufferedLineReader::GetLine(char* buffer, int size) {
  if (!buffer || size <= 0 || !fileHandle) return nullptr;
  int n = 0;
  char c;
  for (;;) {
    if (!GetNextChar(c)) return EndWithoutByte(buffer, size, n);
    if (c == '\n') break;
    if (c == '\r') {
      char next;
      if (!PeekNextChar(next)) return EndWithoutByte(buffer, size, n);
      if (next == '\n') GetNextChar(next);
      break;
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

char* nxGetLineFromFile(char* buffer, int size, FILE* stream) {
  if (!buffer || size <= 0 || !stream) return nullptr;
  // Only what fits is kept; the rest of a long line is read and dropped.
  int n = 0;
  auto collect = [&](char c) {
    if (n < size - 1) buffer[n] = c;
    ++n;
  };
  for (;;) {
    const int c = std::fgetc(stream);
    if (c == EOF) {
      if (std::ferror(stream)) return nullptr;
      break;
    }
    if (c == '\r') {
      const int next = std::fgetc(stream);
      if (next == EOF) {
        if (std::ferror(stream)) return nullptr;
        break;
      }
      // Put back whatever follows a lone carriage return; ungetc also works on pipes.
      if (next != '\n') std::ungetc(next, stream);
      collect('\n');
      break;
    }
    collect(static_cast<char>(c));
    if (c == '\n') break;
  }
  if (n == 0) return nullptr;
  buffer[n < size - 1 ? n : size - 1] = '\0';
  return buffer;
}

bool nxCheckFileExists(const nxString& path) {
  if (path.Length() == 0) return false;
  FILE* file = std::fopen(path.Str(), "r");
  if (!file) return false;
  std::fclose(file);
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
