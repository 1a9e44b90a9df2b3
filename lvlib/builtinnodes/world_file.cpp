// World files: their name beside a ".tif" image and the reader of their six values.
#include "lvlib/builtinnodes/world_file.h"

#include <cstdlib>
#include <cstring>

#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/nodes/report.h"

namespace {
constexpr const char* kIgnored = "; the world file is ignored";
}  // namespace

nxString apWorldFileName(const nxString& imagePath) {
  // Built from the extension only: the final ".tif" becomes ".tfw", so a folder named with
  // ".tif" keeps its name.
  if (!imagePath.EndsWith(".tif", true)) return nxString();
  return imagePath.SubString(0, static_cast<int>(imagePath.Length()) - 4) + ".tfw";
}

bool apReadWorldFile(const nxString& path, apWorldFile& out) {
  // A world file holds one number a line.
  nxBufferedLineReader reader(4096);
  if (!reader.OpenFile(path.Str())) {
    // A missing world file is no fault; one that is no regular file is named. The image is read
    // without it either way, so neither fails the load.
    if (reader.Failure().Length() > 0) nxWarning(reader.Failure() + kIgnored);
    return false;
  }
  constexpr int kLineSize = 1024;
  char line[kLineSize];
  double values[6];
  int count = 0;
  while (reader.GetLine(line, kLineSize)) {
    const char* at = line;
    while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n' || *at == '\f' || *at == '\v')
      ++at;
    if (*at == '\0') return false;  // a line without a token abandons the file
    const double v = std::strtod(at, nullptr);
    if (count < 6) values[count] = v;
    ++count;
  }
  if (reader.Failed()) {
    nxWarning(reader.Failure() + kIgnored);
    return false;
  }
  // Values beyond the sixth are ignored; fewer than six are never mixed with stale ones.
  if (count < 6) return false;
  std::memcpy(out.values, values, sizeof values);
  return true;
}
