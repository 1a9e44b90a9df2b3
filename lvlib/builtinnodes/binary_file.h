// The File_ helpers: one number at a time read from or written to a binary FILE stream in a
// fixed byte order, shared by the terrain files and the object and point-cache readers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "nxlib/foundation/byte_order.h"

// Each reader answers false, leaving its output as it was, when the stream holds fewer bytes
// than asked; each writer answers false on a short write. One fread or fwrite per value.
bool File_WriteByte(FILE* file, uint8_t value);
bool File_ReadByte(FILE* file, uint8_t* value);
bool File_WriteShortLE(FILE* file, int16_t value);
bool File_WriteShortBE(FILE* file, int16_t value);
// The host's order, which is little-endian.
bool File_ReadShort(FILE* file, int16_t* value);
bool File_ReadShortBE(FILE* file, uint16_t* value);
bool File_WriteLongLE(FILE* file, int32_t value);
bool File_WriteLongBE(FILE* file, int32_t value);
bool File_ReadLongLE(FILE* file, int32_t* value);
bool File_ReadULongBE(FILE* file, uint32_t* value);
bool File_WriteFloatLE(FILE* file, float value);
bool File_WriteFloatBE(FILE* file, float value);
// 32 bits in the host's order, as an integer or as the float of the same bits.
bool File_ReadLong(FILE* file, int32_t* value);
bool File_ReadLong(FILE* file, float* value);
bool File_ReadLongBE(FILE* file, int32_t* value);
bool File_ReadLongBE(FILE* file, float* value);

// Little-endian words to host order in place: nothing to do on the little-endian host.
inline void File_FixShortLE(int16_t*) {}
inline void File_FixLongLE(int32_t*) {}
inline void File_SwapShort(int16_t* value) {
  *value = static_cast<int16_t>(Orvane::SwapInt16(static_cast<uint16_t>(*value)));
}

// Big-endian numbers composed from bytes already in memory (readers that load a whole file);
// the stream readers above use the same.
inline uint16_t File_GetShortBE(const uint8_t* bytes) {
  return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}
inline uint32_t File_GetULongBE(const uint8_t* bytes) {
  return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
         (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}
inline float File_GetFloatBE(const uint8_t* bytes) {
  const uint32_t bits = File_GetULongBE(bytes);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
