// LWO2Buffer: a LightWave LWO2 object of points and triangles assembled in memory, big-endian.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

class nxString;

// The chunks in their order: "FORM" of type "LWO2", "TAGS" with the one tag "Default", an empty
// "LAYR", "PNTS", "POLS" of type "FACE", "PTAG" of type "SURF" and the fixed "SURF".
class LWO2Buffer {
 public:
  // The 4-byte index form keeps 24 bits, so no more points or polygons can be numbered.
  static constexpr uint64_t kMaxIndexedCount = uint64_t{1} << 24;
  // The first index written in the 4-byte form.
  static constexpr uint32_t kLongIndexFrom = 0xFF00;

  static bool Fits(uint64_t points, uint64_t polygons, uint64_t limit = kMaxIndexedCount) {
    return points <= limit && polygons <= limit;
  }
  // Room for the largest file of these counts: 12 bytes a point, at most 20 a triangle.
  static uint64_t Reserve(uint64_t points, uint64_t triangles) {
    return 12 * points + 20 * triangles + 256;
  }

  // Builds the whole file: point(i, xyz) for each point, triangle(i, corners) for each triangle
  // with 0-based point indices in the order they are written. May throw std::bad_alloc.
  template <class PointFn, class TriangleFn>
  static std::vector<uint8_t> Build(uint64_t points, PointFn point, uint64_t triangles,
                                    TriangleFn triangle) {
    LWO2Buffer b(Reserve(points, triangles));
    b.Header();
    const size_t pnts = b.BeginChunk("PNTS");
    float xyz[3];
    for (uint64_t i = 0; i < points; ++i) {
      point(i, xyz);
      for (float v : xyz) b.Float(v);
    }
    b.EndChunk(pnts);
    const size_t pols = b.BeginChunk("POLS");
    b.Id("FACE");
    uint32_t corners[3];
    for (uint64_t i = 0; i < triangles; ++i) {
      triangle(i, corners);
      b.U16(3);
      for (uint32_t c : corners) b.Index(c);
    }
    b.EndChunk(pols);
    b.Tags(triangles);
    b.Surface();
    return b.Finish();
  }

  // Writes the bytes in one write under a temporary name renamed into place, so a failure
  // leaves an older file as it was; reports cannotOpen or cannotWrite followed by the path.
  static bool Save(const std::vector<uint8_t>& bytes, const nxString& path, const char* cannotOpen,
                   const char* cannotWrite);

  // One index in the variable-length form: 2 bytes below 0xFF00, else 0xFF and the low 3 bytes.
  static void AppendIndex(std::vector<uint8_t>& out, uint32_t index);

 private:
  explicit LWO2Buffer(uint64_t reserve);

  void Id(const char* id) { bytes_.insert(bytes_.end(), id, id + 4); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void Float(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  void Index(uint32_t index) { AppendIndex(bytes_, index); }
  // The offset of the size word, patched by EndChunk.
  size_t BeginChunk(const char* id);
  void EndChunk(size_t sizeAt);
  void Header();
  void Tags(uint64_t polygons);
  void Surface();
  std::vector<uint8_t> Finish();

  std::vector<uint8_t> bytes_;
};
