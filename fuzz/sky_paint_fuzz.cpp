// Fuzzes the sky paint node's custom data: any bytes may stand in its custom block of a clip.
// A read must never crash, what the node writes must read back, and a second save must equal the
// first one's reading. Reports go to the standard streams; run with -close_fd_mask=3 to keep
// them quiet.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_custom_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lvFuzzLoadCoreNodes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('\0') != std::string::npos) return 0;
  std::string first, second, third;
  if (!lvFuzzReadCustomBack(lvFuzzCustomClip("sky_paint", bytes), first)) return 0;
  // What the node wrote is well-formed and, once read, keeps its content.
  if (!lvFuzzReadCustomBack(lvFuzzCustomClip("sky_paint", first), second)) std::abort();
  if (!lvFuzzReadCustomBack(lvFuzzCustomClip("sky_paint", second), third) || third != second)
    std::abort();
  return 0;
}
