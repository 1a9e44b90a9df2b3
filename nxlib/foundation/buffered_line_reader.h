// Line reading of text files from any platform (LF, CR or CR LF all end a line) and small helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"

// Reads a file in 2048-byte blocks; every line end comes back as a single "\n".
class nxBufferedLineReader {
 public:
  static constexpr size_t kBlockSize = 2048;

  nxBufferedLineReader() = default;
  ~nxBufferedLineReader();
  nxBufferedLineReader(const nxBufferedLineReader&) = delete;
  nxBufferedLineReader& operator=(const nxBufferedLineReader&) = delete;

  // Binary mode; keeps the read state (use a fresh reader per file, or Rewind).
  bool OpenFile(std::string path);
  void CloseFile();
  void Rewind();
  // The next line into `buffer` (at most size - 1 bytes, always terminated): a line that fits
  // ends in "\n", a longer one is cut and its rest consumed. Null at the end of the data, on a
  // read error, for a null buffer, a size below 1 or no open file.
  char* GetLine(char* buffer, int size);
  bool GetNextChar(char& c);
  bool PeekNextChar(char& c);
  bool LoadNextBlock();

 private:
  // The line so far when no byte follows: a last line without line end, or null.
  char* EndWithoutByte(char* buffer, int size, int n) const;

  FILE* fileHandle = nullptr;  // owned
  char blockBuffer[kBlockSize] = {};
  uint64_t blockBytes = 0;
  bool endOfFileSeen = false;
  uint64_t readPosition = 0;  // index of the byte handed out last
  uint64_t blocksLoaded = 0;
  bool dataEnded = false;  // every later read reports nothing
};

// The same line rules on an open stream, one byte at a time, without buffering of its own.
char* nxGetLineFromFile(char* buffer, int size, FILE* stream);
// True when the path is not empty and opens for reading (a directory counts).
bool nxCheckFileExists(const nxString& path);
// Folds into [-180, 180]; 180 and -180 stay as they are.
double nxNormaliseToPlusMinus180Degrees(const double& degrees);
// Lexicographic on x, y, z, so nxVector can key ordered containers.
bool operator<(const nxVector& a, const nxVector& b);
