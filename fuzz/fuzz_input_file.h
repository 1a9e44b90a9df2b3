// Fuzz targets of file readers: the input bytes written to one temporary file per process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Writes the bytes over the process's temporary file (made on first use from the pattern's
// stem) and answers its path. Aborts when the file cannot be written: that is the fuzz set-up
// failing, not the reader.
inline const std::string& lvFuzzInputFile(const char* stem, const uint8_t* data, size_t size) {
  static const std::string path = [stem] {
    std::string pattern = std::string("/tmp/") + stem + "_XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    return pattern;
  }();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}
