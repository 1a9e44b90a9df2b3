// The File_ helpers: fixed-order numbers on binary FILE streams.
#include "lvlib/builtinnodes/binary_file.h"

namespace {

// Moves one number per call between a FILE stream and memory through small byte arrays. The two
// templates take the array by reference, so its size N sets how many bytes are transferred, and a
// partial transfer counts as failure. Writers lay out the bytes with shifts, which fixes the file
// order whatever the host; readers either compose the value from bytes or copy it in host order.
// Each success advances the stream, so fields must be read in the order they were written.
template <size_t N>
bool ReadBytes(FILE* file, uint8_t (&bytes)[N]) {
  return std::fread(bytes, N, 1, file) == 1;
}

template <size_t N>
bool WriteBytes(FILE* file, const uint8_t (&bytes)[N]) {
  return std::fwrite(bytes, N, 1, file) == 1;
}

void PutLE16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}
void PutBE16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v >> 8);
  out[1] = static_cast<uint8_t>(v);
}
void PutLE32(uint8_t* out, uint32_t v) {
  // 0x11223344 becomes 44 33 22 11, lowest byte first.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutBE32(uint8_t* out, uint32_t v) {
  // The shift runs 24, 16, 8, 0, so 0x11223344 becomes 11 22 33 44.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint32_t FloatBits(float v) {
  uint32_t bits;
  // Copying the bytes keeps the exact bit pattern, where a cast would convert the number: 1.0f
  // gives 0x3F800000, not 1.
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace

bool File_WriteByte(FILE* file, uint8_t value) {
  const uint8_t b[1] = {value};
  return WriteBytes(file, b);
}

bool File_ReadByte(FILE* file, uint8_t* value) {
  uint8_t b[1];
  if (!ReadBytes(file, b)) return false;
  *value = b[0];
  return true;
}

bool File_WriteShortLE(FILE* file, int16_t value) {
  uint8_t b[2];
  // The unsigned cast keeps the two's complement bits, so -2 becomes 0xFFFE and is stored as FE
  // FF.
  PutLE16(b, static_cast<uint16_t>(value));
  return WriteBytes(file, b);
}

bool File_WriteShortBE(FILE* file, int16_t value) {
  uint8_t b[2];
  PutBE16(b, static_cast<uint16_t>(value));
  return WriteBytes(file, b);
}

bool File_ReadShort(FILE* file, int16_t* value) {
  uint8_t b[2];
  if (!ReadBytes(file, b)) return false;
  std::memcpy(value, b, 2);
  return true;
}

bool File_ReadShortBE(FILE* file, uint16_t* value) {
  uint8_t b[2];
  if (!ReadBytes(file, b)) return false;
  *value = File_GetShortBE(b);
  return true;
}

bool File_WriteLongLE(FILE* file, int32_t value) {
  uint8_t b[4];
  PutLE32(b, static_cast<uint32_t>(value));
  return WriteBytes(file, b);
}

bool File_WriteLongBE(FILE* file, int32_t value) {
  uint8_t b[4];
  PutBE32(b, static_cast<uint32_t>(value));
  return WriteBytes(file, b);
}

// Each byte is widened to uint32_t before its shift, because a top byte of 0x80 or more would
// otherwise reach the sign bit of int. FE FF FF FF reads as -2.
bool File_ReadLongLE(FILE* file, int32_t* value) {
  uint8_t b[4];
  if (!ReadBytes(file, b)) return false;
  *value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) |
                                (static_cast<uint32_t>(b[3]) << 24));
  return true;
}

bool File_ReadULongBE(FILE* file, uint32_t* value) {
  uint8_t b[4];
  if (!ReadBytes(file, b)) return false;
  *value = File_GetULongBE(b);
  return true;
}

bool File_WriteFloatLE(FILE* file, float value) {
  uint8_t b[4];
  PutLE32(b, FloatBits(value));
  return WriteBytes(file, b);
}

bool File_WriteFloatBE(FILE* file, float value) {
  uint8_t b[4];
  PutBE32(b, FloatBits(value));
  return WriteBytes(file, b);
}

bool File_ReadLong(FILE* file, int32_t* value) {
  uint8_t b[4];
  if (!ReadBytes(file, b)) return false;
  std::memcpy(value, b, 4);
  return true;
}

// The pointer type picks this overload; the four bytes are taken as float bits, with no conversion
// from an integer.
bool File_ReadLong(FILE* file, float* value) {
  uint8_t b[4];
  if (!ReadBytes(file, b)) return false;
  std::memcpy(value, b, 4);
  return true;
}

bool File_ReadLongBE(FILE* file, int32_t* value) {
  uint8_t b[4];
  if (!ReadBytes(file, b)) return false;
  *value = static_cast<int32_t>(File_GetULongBE(b));
  return true;
}

// The bytes are composed into an integer first and then reinterpreted, so 3F 80 00 00 reads as
// 1.0.
bool File_ReadLongBE(FILE* file, float* value) {
  uint8_t b[4];
  if (!ReadBytes(file, b)) return false;
  *value = File_GetFloatBE(b);
  return true;
}
