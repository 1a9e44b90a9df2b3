// Test helpers of the mesh writers: the catalogue's calls, a file-size limit, big-endian LWO2
// files built from the chunk table, and hand-made micro-polygons.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "nxlib/nodes/host_hooks.h"
#include "nxlib/scene/render_tri.h"
#include "plugins/corenodes/objects/lvo_test_util.h"

namespace meshtest {

using lvotest::Bytes;

// Counts the catalogue's requests to add a file.
struct LibraryCalls {
  LibraryCalls() {
    calls = 0;
    saved_ = nxCallBackLibraryAddItem;
    nxCallBackLibraryAddItem = [](int32_t&, nxString file, int32_t& option) {
      ++calls;
      lastOption = option;
      lastFile = file.Str();
      return true;
    };
  }
  ~LibraryCalls() { nxCallBackLibraryAddItem = saved_; }
  static inline int calls = 0;
  static inline int32_t lastOption = 0;
  static inline std::string lastFile;

 private:
  bool (*saved_)(int32_t&, nxString, int32_t&);
};

// Writes beyond `bytes` fail with EFBIG while it lives (the signal is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    previous_ = signal(SIGXFSZ, SIG_IGN);
    ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
  bool ok_ = false;
};

inline int FilesIn(const std::string& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++n;
  }
  return n;
}

inline std::string ReadText(const std::string& path) {
  const Bytes b = lvotest::ReadAll(path);
  return std::string(b.begin(), b.end());
}

// Big-endian numbers.
inline void BE16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void BE32(Bytes& b, uint32_t v) {
  BE16(b, static_cast<uint16_t>(v >> 16));
  BE16(b, static_cast<uint16_t>(v));
}
inline void FloatBE(Bytes& b, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  BE32(b, bits);
}
// The variable-length index: 2 bytes below 0xFF00, else 0xFF and the three low bytes.
inline void Index(Bytes& b, uint32_t v) {
  if (v < 0xFF00) return BE16(b, static_cast<uint16_t>(v));
  b.push_back(0xFF);
  b.push_back(static_cast<uint8_t>(v >> 16));
  BE16(b, static_cast<uint16_t>(v));
}
inline Bytes ChunkBE(const char* id, const Bytes& payload) {
  Bytes b;
  lvotest::Str(b, std::string(id, 4));
  BE32(b, static_cast<uint32_t>(payload.size()));
  lvotest::Add(b, payload);
  return b;
}

// The whole LWO2 file of the chunk table: points in file order, polygons as the point indices
// written (0-based).
inline Bytes LWO2File(const std::vector<std::array<float, 3>>& points,
                      const std::vector<std::array<uint32_t, 3>>& polygons) {
  Bytes tags, layr(18, 0), pnts, pols, ptag, surf;
  lvotest::Str(tags, std::string("Default\0", 8));
  for (const auto& p : points)
    for (float v : p) FloatBE(pnts, v);
  lvotest::Str(pols, "FACE");
  for (const auto& poly : polygons) {
    BE16(pols, 3);
    for (uint32_t i : poly) Index(pols, i);
  }
  lvotest::Str(ptag, "SURF");
  for (uint32_t i = 0; i < polygons.size(); ++i) {
    Index(ptag, i);
    BE16(ptag, 0);
  }
  lvotest::Str(surf, std::string("Default\0\0\0", 10));
  lvotest::Str(surf, "COLR");
  BE16(surf, 14);
  for (int i = 0; i < 3; ++i) FloatBE(surf, 0.78431f);
  BE16(surf, 0);
  lvotest::Str(surf, "DIFF");
  BE16(surf, 6);
  FloatBE(surf, 1.0f);
  BE16(surf, 0);
  Bytes form;
  lvotest::Str(form, "LWO2");
  for (const Bytes& c : {ChunkBE("TAGS", tags), ChunkBE("LAYR", layr), ChunkBE("PNTS", pnts),
                         ChunkBE("POLS", pols), ChunkBE("PTAG", ptag), ChunkBE("SURF", surf)})
    lvotest::Add(form, c);
  return ChunkBE("FORM", form);
}

// A micro-polygon with its displaced corners; each corner's camera-space position at the given
// distance along z.
inline nxRenderTri MicroTri(const std::array<nxVector, 3>& corners,
                            const std::array<double, 3>& distances = {10, 10, 10}) {
  nxRenderTri tri;
  for (int v = 0; v < 3; ++v) {
    tri.positions[v] = corners[v];
    tri.viewPositions[v] = nxVector(0, 0, distances[v]);
    tri.screenPositions[v] = nxVector(0, 0, 1);
    tri.texPositions[v] = nxVector();
    tri.texNormals[v] = nxVector(0, 1, 0);
  }
  return tri;
}

}  // namespace meshtest
