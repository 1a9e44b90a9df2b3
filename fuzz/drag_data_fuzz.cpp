// Fuzzes the reading of drag and clipboard serial blocks: any bytes deserialise or are refused,
// and what was read serialises and reads back to the same block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "orvane/input/drag_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Orvane::details::OVDragData received;
  received.SetSerialisedData(data, size);
  received.GetNumTypes();
  if (!received.Deserialise()) return 0;
  uint64_t length = 0;
  const uint8_t* block = received.Serialise(length);
  if (!block) return 0;
  const std::vector<uint8_t> first(block, block + length);
  Orvane::details::OVDragData again;
  again.SetSerialisedData(first.data(), first.size());
  if (!again.Deserialise()) std::abort();
  const uint8_t* second = again.Serialise(length);
  if (length != first.size() || std::memcmp(second, first.data(), length) != 0) std::abort();
  return 0;
}
