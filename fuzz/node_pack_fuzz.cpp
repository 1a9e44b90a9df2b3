// Fuzzes the node pack's keeping of custom data: any bytes may stand in its custom block of a
// clip. A read must never crash, and what the pack writes must read back to the same text.
// Reports go to the standard streams; run with -close_fd_mask=3 to keep them quiet.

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
  std::string first, second;
  if (!lvFuzzReadCustomBack(lvFuzzCustomClip("lvv_node_pack", bytes), first)) return 0;
  // What the pack wrote is well-formed and keeps its content.
  if (!lvFuzzReadCustomBack(lvFuzzCustomClip("lvv_node_pack", first), second) || second != first)
    std::abort();
  return 0;
}
