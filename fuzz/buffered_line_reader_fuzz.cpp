// Fuzzes the buffered and the stream line readers on the same bytes; both must give the same lines.
#include <unistd.h>

#include <cerrno>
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

// A guard byte behind the given size catches any write past it. A line past the bound ends the
// lines with a marker, so both readers must stop at the same line.
std::vector<std::string> ReadBuffered(const std::string& path, int size, size_t bound) {
  std::vector<std::string> lines;
  nxBufferedLineReader reader(bound);
  if (!reader.OpenFile(path)) std::abort();
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\x7f');
  while (const char* line = reader.GetLine(buffer.data(), size)) {
    if (buffer[static_cast<size_t>(size)] != '\x7f') std::abort();  // wrote past the size
    lines.emplace_back(line);
  }
  if (reader.LineTooLong()) lines.emplace_back("<too long>");
  return lines;
}

std::vector<std::string> ReadStream(const std::string& path, int size, size_t bound) {
  std::vector<std::string> lines;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\x7f');
  errno = 0;
  while (const char* line = nxGetLineFromFile(buffer.data(), size, f, bound)) {
    if (buffer[static_cast<size_t>(size)] != '\x7f') std::abort();
    lines.emplace_back(line);
  }
  if (errno == EOVERFLOW) lines.emplace_back("<too long>");
  std::fclose(f);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the line buffer size (1 to 256), the second the bound on a line's length
  // (4 to 1024); the rest is the file.
  const int bufferSize = 1 + data[0];
  const size_t bound = 4 + 4 * size_t{data[1]};
  ++data;
  --size;
  const std::string& path = ScratchPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  const std::vector<std::string> a = ReadBuffered(path, bufferSize, bound);
  const std::vector<std::string> b = ReadStream(path, bufferSize, bound);
  if (a != b) std::abort();
  std::remove(path.c_str());
  return 0;
}
