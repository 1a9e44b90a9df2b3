// Big-endian number reads from a binary file, for the object and point-cache readers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "nxlib/foundation/byte_order.h"

// Each answers false, leaving out as it was, when the file holds fewer bytes than asked.
inline bool ReadU16BigEndian(FILE* file, uint16_t& out) {
  uint16_t v = 0;
  if (std::fread(&v, sizeof v, 1, file) != 1) return false;
  out = Orvane::SwapInt16(v);
  return true;
}

inline bool ReadU32BigEndian(FILE* file, uint32_t& out) {
  uint32_t v = 0;
  if (std::fread(&v, sizeof v, 1, file) != 1) return false;
  out = Orvane::SwapInt32(v);
  return true;
}

inline bool ReadFloatBigEndian(FILE* file, float& out) {
  float v = 0;
  if (std::fread(&v, sizeof v, 1, file) != 1) return false;
  out = Orvane::SwapFloat32(v);
  return true;
}
