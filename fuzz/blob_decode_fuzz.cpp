// Fuzzes blob decoding with arbitrary text, and encoding with arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nxlib/foundation/data_block.h"
#include "nxlib/foundation/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As text: the decoder must fail cleanly or hand over exactly `decoded` bytes and a NUL.
  const std::string text(reinterpret_cast<const char*>(data), size);
  nxDataBlock block;
  size_t decoded = 12345;
  if (nxXML::DecodeBlobForXML(text.c_str(), block, decoded)) {
    if (!block.Data() || block.Data()[decoded] != 0) std::abort();
    const nxString again = nxXML::EncodeBlobForXML(block.Data(), decoded, 9);
    nxDataBlock round;
    size_t round_size = 0;
    if (decoded > 0 &&
        (!nxXML::DecodeBlobForXML(again.Str(), round, round_size) || round_size != decoded ||
         std::memcmp(round.Data(), block.Data(), decoded) != 0))
      std::abort();
  } else if (block.Data() != nullptr || decoded != 0) {
    std::abort();
  }

  // As data: every non-empty input round-trips at the level its first byte picks.
  if (size > 1) {
    const int level = static_cast<int>(data[0] % 12) - 1;
    const nxString blob = nxXML::EncodeBlobForXML(const_cast<uint8_t*>(data + 1), size - 1, level);
    nxDataBlock back;
    size_t back_size = 0;
    if (!nxXML::DecodeBlobForXML(blob.Str(), back, back_size) || back_size != size - 1 ||
        std::memcmp(back.Data(), data + 1, size - 1) != 0)
      std::abort();
  }
  return 0;
}
