// Fuzzes the MDD point-cache reader: any bytes may arrive as a cache. The first byte picks the
// object's point count; a cache that is accepted must give every frame exactly that many
// points, and reads must stay inside the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "lvlib/builtinnodes/mdd_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint32_t numPoints = data[0] % 8;
  const std::string& path = lvFuzzInputFile("mdd_file_fuzz", data + 1, size - 1);
  apMddFile mdd;
  if (!mdd.Open(path.c_str())) std::abort();
  std::vector<nxFVector> points;
  const bool usable = mdd.IsUsableFor(numPoints);
  for (double frame : {-1.0, 0.0, 1.5, 1e12}) {
    const uint32_t k = apMddFile::FrameIndex(frame, mdd.NumFrames());
    const bool read = mdd.ReadFrame(k, points);
    if (usable && (!read || points.size() != numPoints)) std::abort();
    if (!read && !points.empty()) std::abort();
  }
  return 0;
}
