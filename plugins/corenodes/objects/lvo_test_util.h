// Test helpers of the object files: little-endian byte building, files in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace lvotest {

using Bytes = std::vector<uint8_t>;

inline void Add(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// Byte by byte: a range insert into an empty vector trips GCC 12's -Wstringop-overflow at -O3.
inline void Str(Bytes& b, const std::string& s) {
  for (char c : s) b.push_back(static_cast<uint8_t>(c));
}
inline void U32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void F32(Bytes& b, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  U32(b, bits);
}
// x, z, y as the format stores them.
inline void Vec(Bytes& b, float x, float y, float z) {
  F32(b, x);
  F32(b, z);
  F32(b, y);
}
inline void Pad(Bytes& b, size_t length, uint8_t pad = 0x0A) {
  while (length % 4 != 0) {
    b.push_back(pad);
    ++length;
  }
}

// A framed chunk: id, the payload's length, payload, line-feed padding.
inline Bytes Chunk(const char* id, const Bytes& payload) {
  Bytes b;
  Str(b, std::string(id, 4));
  U32(b, static_cast<uint32_t>(payload.size()));
  Add(b, payload);
  Pad(b, payload.size());
  return b;
}

// The 28-byte header the writer stores.
inline Bytes Header(uint32_t offset = 28, uint8_t encoding = 'A') {
  Bytes b;
  Str(b, "LUMIVALEGEOMETRYDATA");
  U32(b, offset);
  b.push_back(encoding);
  b.push_back(0);
  b.push_back(0);
  b.push_back(0);
  return b;
}

inline Bytes File(const std::vector<Bytes>& chunks) {
  Bytes b = Header();
  for (const Bytes& c : chunks) Add(b, c);
  return b;
}

// A material record: R, number, name and zero byte, padding.
inline Bytes Material(uint32_t number, const std::string& name) {
  Bytes b;
  const uint32_t r = static_cast<uint32_t>(name.size()) + 5;
  U32(b, r);
  U32(b, number);
  Str(b, name);
  b.push_back(0);
  Pad(b, r);
  return b;
}

inline Bytes Points(const std::vector<std::vector<float>>& points) {
  Bytes b;
  for (const auto& p : points) Vec(b, p[0], p[1], p[2]);
  return Chunk("PNTS", b);
}

// A descriptor of (code, size) entries, the rest empty.
inline Bytes Descriptor(const std::vector<std::pair<char, uint8_t>>& entries) {
  Bytes b;
  for (const auto& e : entries) {
    b.push_back(static_cast<uint8_t>(e.first));
    b.push_back(e.second);
  }
  while (b.size() < 32) b.push_back(0);
  return b;
}

// "TRIS" with point-index records only.
inline Bytes PointTris(const std::vector<std::vector<uint32_t>>& tris) {
  Bytes b;
  U32(b, static_cast<uint32_t>(tris.size()));
  Add(b, Descriptor({{'P', 12}}));
  for (const auto& t : tris)
    for (uint32_t i : t) U32(b, i);
  return Chunk("TRIS", b);
}

class TempDir {
 public:
  TempDir() {
    std::string patternText = lvtest::TemporaryPattern("lv_lvo_");
    char* pattern = patternText.data();
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  const std::string& Root() const { return path_; }

 private:
  std::string path_;
};

inline Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lvotest
