// LWOReader: the IFF chunk walk over an LWO2 file held in memory, every size and index checked.
#include "lvlib/builtinnodes/lwo_reader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lvlib/builtinnodes/binary_file.h"
#include "lvlib/builtinnodes/object_file_choice.h"
#include "nxlib/foundation/regular_file.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

namespace {

namespace text {
// Loads an LWO2 file in one pass over a copy held in memory. LoadLWO2 checks the 12-byte header,
// then steps from chunk to chunk; "PNTS" chunks add points to the scene and rebuild the map from
// file index to scene index, and "POLS" chunks look their corners up in that map, so chunk order
// matters. LWOReader wraps this as a node: it settles the file name on first creation and passes
// LoadFile's arguments on.
constexpr const char* kCannotOpen = "LWO2 Loader: Unable to open file";
constexpr const char* kNotLwo = "LWO2 Loader: File is not a Lightwave object";
constexpr const char* kNotLwo2 = "LWO2 Loader: File is not a Lightwave object (format 2)";
constexpr const char* kTruncated = "LWO2 Loader: File is cut short inside a chunk";
}  // namespace text

uint32_t U32(const uint8_t* p) { return File_GetULongBE(p); }
uint16_t U16(const uint8_t* p) { return File_GetShortBE(p); }
float F32(const uint8_t* p) { return File_GetFloatBE(p); }

bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  nxString refusal;
  FILE* file = nxOpenRegularFileStream(path, &refusal);
  if (!file) {
    // The refusal is reported here, and LoadLWO2 then adds its own "Unable to open file" message.
    if (refusal.Length() > 0) nxError(refusal);
    return false;
  }
  uint8_t block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0)
    out.insert(out.end(), block, block + n);
  std::fclose(file);
  return true;
}

}  // namespace

// A first byte of 0xFF marks the long form, so the short form ends at 0xFEFF: 00 05 gives 5, and
// FF 01 11 6F gives 0x01116F, or 69999. When 0 is returned, index is left as it was.
size_t ReadLWO2Index(const uint8_t* data, size_t size, uint32_t& index) {
  if (size >= 1 && data[0] == 0xFF) {
    if (size < 4) return 0;
    index =
        (static_cast<uint32_t>(data[1]) << 16) | (static_cast<uint32_t>(data[2]) << 8) | data[3];
    return 4;
  }
  if (size < 2) return 0;
  index = U16(data);
  return 2;
}

bool LoadLWO2(nxScene& scene, const char* path, const nxMaterial& material, bool flip) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    nxError(text::kCannotOpen);
    return false;
  }
  const size_t size = bytes.size();
  const uint8_t* data = bytes.data();
  // The size is tested first, so memcmp never reads past a short or empty buffer.
  if (size < 4 || std::memcmp(data, "FORM", 4) != 0) {
    nxError(text::kNotLwo);
    return false;
  }
  if (size < 12 || std::memcmp(data + 8, "LWO2", 4) != 0) {
    nxError(text::kNotLwo2);
    return false;
  }
  // Added only after both header checks, so a file refused by them leaves the scene unchanged. All
  // triangles share this one material.
  const uint32_t m = scene.AddMaterial(material);
  scene.SetAllowsTriSubdivision(false);
  std::vector<uint32_t> pointMap;
  size_t pos = 12;
  // One to three stray bytes after the last chunk end the walk quietly; four to seven count as a
  // cut chunk header.
  while (pos + 4 <= size) {
    const uint8_t* id = data + pos;
    if (pos + 8 > size) {
      nxError(text::kTruncated);
      return false;
    }
    const uint64_t chunkSize = U32(data + pos + 4);
    const size_t body = pos + 8;
    // Comparing with the bytes left, rather than adding to body first, keeps a huge chunk size
    // from wrapping round.
    if (chunkSize > size - body) {
      nxError(text::kTruncated);
      return false;
    }
    const size_t end = body + static_cast<size_t>(chunkSize);
    if (std::memcmp(id, "PNTS", 4) == 0) {
      // Twelve bytes make a point, so a 40-byte chunk gives three and its last four bytes are
      // ignored.
      pointMap.assign(static_cast<size_t>(chunkSize / 12), 0);
      for (size_t i = 0; i < pointMap.size(); ++i) {
        const uint8_t* p = data + body + 12 * i;
        pointMap[i] = scene.AddPoint({F32(p), F32(p + 4), F32(p + 8)});
      }
    } else if (std::memcmp(id, "POLS", 4) == 0 && chunkSize >= 4 &&
               std::memcmp(data + body, "FACE", 4) == 0) {
      size_t at = body + 4;
      std::vector<uint32_t> corners;
      while (at + 2 <= end) {
        // The low ten bits are the vertex count and the upper six are dropped: 0xFC03 still means
        // three vertices.
        const unsigned n = U16(data + at) & 0x3FFu;
        at += 2;
        corners.clear();
        bool valid = true, complete = true;
        // Reading goes on after a bad index, because at must reach the end of this polygon for the
        // next one to be read correctly.
        for (unsigned k = 0; k < n; ++k) {
          uint32_t index = 0;
          const size_t used = ReadLWO2Index(data + at, end - at, index);
          if (used == 0) {
            complete = false;
            break;
          }
          at += used;
          // Indices refer to the latest "PNTS" chunk; others (and any before one) are skipped.
          if (index >= pointMap.size()) valid = false;
          if (valid) corners.push_back(pointMap[index]);
        }
        if (!complete) break;  // the polygon runs past its chunk
        if (!valid || (n != 3 && n != 4)) continue;
        // The arguments are positions within the polygon, not point numbers.
        auto add = [&](int a, int b, int c) {
          scene.AddTri(
              {{corners[a], corners[b], corners[c]}, {0, 0, 0}, {0, 0, 0}, m, -1, nullptr});
        };
        if (n == 3) {
          flip ? add(0, 2, 1) : add(0, 1, 2);
        } else if (flip) {
          // Both windings cut the quad along the diagonal from corner 1 to corner 3; flipping only
          // reverses each triangle.
          add(0, 3, 1);
          add(3, 2, 1);
        } else {
          add(0, 1, 3);
          add(3, 1, 2);
        }
      }
    }
    // Every other chunk, and a "POLS" chunk of another type, is skipped with its pad byte.
    pos = end + (chunkSize & 1);
  }
  return true;
}

LWOReader::LWOReader() : apObjectReader(true) {}

LWOReader::~LWOReader() = default;

std::vector<apFileFilterItem> LWOReader::FileFilters() {
  return apObjectFileFilters("Lightwave LWO Files", "lwo");
}

bool LWOReader::OnFirstCreate() {
  apObjectReader::OnFirstCreate();
  std::vector<apFileFilterItem> filters = FileFilters();
  nxString name;
  GetParam("filename", name, nullptr);
  // An empty name means no file was chosen; the parameter is then left alone and creation still
  // succeeds.
  name = apObjectFileOrAsk(name, filters);
  // The node keeps its own name; the file is read when the object is first needed.
  if (name.Length() > 0) SetParam("filename", name, this);
  return true;
}

bool LWOReader::LoadFile(nxScene& scene, const char* path, const nxMaterial& material,
                         unsigned char flipNormals) {
  if (!path || !*path) return false;
  return LoadLWO2(scene, path, material, flipNormals != 0);
}
