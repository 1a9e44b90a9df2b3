// Fuzz target: frame lists and frame ranges as a user or a script types them after -f.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "lvlib/app/frame_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nxString text(std::string(reinterpret_cast<const char*>(data), size));

  int first = 0, last = 0, step = 0;
  apParseFrameRange(text, first, last, step);

  std::list<int> frames = {1};
  const bool ok = apParseFrameList(text, frames);
  // A refused list is always empty, and no list passes the limit.
  if (!ok && !frames.empty()) __builtin_trap();
  if (long(frames.size()) > apMaxFramesInList) __builtin_trap();
  return 0;
}
