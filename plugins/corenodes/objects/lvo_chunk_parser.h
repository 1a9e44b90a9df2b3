// Reading the own object format: the file-level checks and the chunk parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class nxBase;
class nxMaterial;
class nxScene;

// One little-endian 32-bit value from a memory cursor, which moves on by 4.
inline void nxGetIntelLong(const char*& cursor, uint32_t& out) {
  const auto* b = reinterpret_cast<const unsigned char*>(cursor);
  out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
        (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  cursor += 4;
}
inline void nxGetIntelFloat(const char*& cursor, float& out) {
  uint32_t bits;
  nxGetIntelLong(cursor, bits);
  std::memcpy(&out, &bits, sizeof out);
}

namespace lvo {

// Opens and checks the file at path and reads it: with nodesOnly the "SHAD" and "NODE" chunks
// into node (which may be null: nothing to set), otherwise the geometry of every group into
// scene, material being copied for every material added and flip reversing the winding. True
// when the file was read; its faults inside chunks are skipped silently. An empty path answers
// false without a message.
bool LoadFile(nxBase* node, nxScene& scene, const char* path, const nxMaterial& material, bool flip,
              bool nodesOnly);

// The same chunk reading over bytes in memory, as a "COMP" chunk's contents are read.
void ReadDataChunks(const uint8_t* data, size_t size, nxBase* node, nxScene& scene,
                    const nxMaterial& material, bool flip, bool nodesOnly);

}  // namespace lvo
