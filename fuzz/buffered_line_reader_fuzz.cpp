// Fuzzes the buffered and the stream line readers on the same bytes; both must give the same lines.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nxlib/foundation/buffered_line_reader.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = "/tmp/buffered_line_reader_fuzz_" + std::to_string(getpid());
  return path;
}

// A guard byte behind the given size catches any write past it.
std::vector<std::string> ReadBuffered(const std::string& path, int size) {
  std::vector<std::string> lines;
  nxBufferedLineReader reader;
  if (!reader.OpenFile(path)) std::abort();
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\x7f');
  while (const char* line = reader.GetLine(buffer.data(), size)) {
    if (buffer[static_cast<size_t>(size)] != '\x7f') std::abort();  // wrote past the size
    lines.emplace_back(line);
  }
  return lines;
}

std::vector<std::string> ReadStream(const std::string& path, int size) {
  std::vector<std::string> lines;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\x7f');
  while (const char* line = nxGetLineFromFile(buffer.data(), size, f)) {
    if (buffer[static_cast<size_t>(size)] != '\x7f') std::abort();
    lines.emplace_back(line);
  }
  std::fclose(f);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the line buffer size (1 to 256); the rest is the file.
  const int bufferSize = 1 + data[0];
  const std::string& path = ScratchPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  const std::vector<std::string> a = ReadBuffered(path, bufferSize);
  const std::vector<std::string> b = ReadStream(path, bufferSize);
  if (a != b) std::abort();
  std::remove(path.c_str());
  return 0;
}
