// Terrain_ExportLWO: a terrain grid written as LWOB object tiles of at most 255 x 255 points and
// one LightWave scene file that loads them.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/terrain.h"
#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/string.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/report.h"

namespace {

namespace text {
constexpr const char* kSceneCannotOpen = "ExportLWO: Unable to open scene file: ";
constexpr const char* kNoScene =
    "No scene file was created. Lumivale will attempt to write the object files anyway.";
constexpr const char* kSummaryWithScene =
    "Exported %d object files and one Lightwave scene file: \n";
constexpr const char* kSummaryWithoutScene =
    "Exported %d object files. Unable to save a scene file.";
constexpr const char* kTooManyPoints = "ExportLWO: Unable to save more than 65535 points to a LWO";
constexpr const char* kTileCannotOpen = "ExportLWO: Unable to open file: ";
constexpr const char* kTileCannotWrite = "ExportLWO: Unable to write file: ";
// The column number comes before the row number, each padded to at least two digits. The largest
// grid, 32766 cells a side, has 130 tiles across, so a suffix such as "_x129y129.lwo" still fits
// the 32-byte buffer it is formatted into.
constexpr const char* kTileSuffix = "_x%02dy%02d.lwo";
}  // namespace text

constexpr int kTileCells = 254;  // 255 x 255 points stay within the format's 16-bit indices

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
}
void PutBE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
// Copies the bit pattern with memcpy, because reading a float through an integer pointer is
// undefined in C++.
void PutFloatBE(std::vector<uint8_t>& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutBE32(out, bits);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
void SetBE32At(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

struct Scales {
  float x, y, z;
};

// The tile of nx x ny cells from grid column x0, row y0; the file is replaced only when written
// whole.
bool WriteTile(const TERRAIN2& t, const float* heights, int x0, int y0, int nx, int ny,
               const Scales& s, const std::string& path) {
  const long points = static_cast<long>(nx + 1) * (ny + 1);
  if (points > 65535) {
    nxError(text::kTooManyPoints);
    return false;
  }
  // The tile is built in memory because the FORM and POLS lengths go in as 0 and are set once the
  // bytes after them are known.
  std::vector<uint8_t> b;
  // Room for 44 bytes of headers and surface name, 12 bytes per point and 20 per cell: two
  // triangles of five 16-bit words.
  b.reserve(static_cast<size_t>(48 + 12 * points + 20L * nx * ny));
  PutTag(b, "FORM");
  PutBE32(b, 0);
  PutTag(b, "LWOB");
  PutTag(b, "SRFS");
  PutBE32(b, 8);
  b.insert(b.end(), {'D', 'e', 'f', 'a', 'u', 'l', 't', 0});
  PutTag(b, "PNTS");
  PutBE32(b, static_cast<uint32_t>(12 * points));
  // Both bounds are inclusive, so neighbouring tiles repeat the points of their common edge.
  // Coordinates count from the whole grid's origin, so the tiles join in the scene without being
  // moved.
  for (int y = y0; y <= y0 + ny; ++y) {
    for (int x = x0; x <= x0 + nx; ++x) {
      PutFloatBE(b, static_cast<float>(x) * s.x);
      // The height goes into the second coordinate, LightWave's up axis, and the grid row into the
      // third.
      PutFloatBE(b, heights[static_cast<size_t>(y) * t.xPoints + x] * s.z);
      PutFloatBE(b, static_cast<float>(y) * s.y);
    }
  }
  PutTag(b, "POLS");
  const size_t polsLength = b.size();
  PutBE32(b, 0);
  const size_t polsStart = b.size();
  for (int j = 0; j < ny; ++j) {
    for (int k = 0; k < nx; ++k) {
      const int i = j * (nx + 1) + k;
      // Indices count within the tile, whose rows hold nx + 1 points. With nx = 1, cell 0 gives
      // the triangles 0, 2, 1 and 1, 2, 3, both wound the same way.
      const int tri[2][3] = {{i, i + nx + 1, i + 1}, {i + 1, i + nx + 1, i + nx + 2}};
      for (const auto& corners : tri) {
        PutBE16(b, 3);
        for (int c : corners) PutBE16(b, static_cast<uint16_t>(c));
        // Surface numbers start at 1 in this format, so this is the "Default" entry of SRFS.
        PutBE16(b, 1);
      }
    }
  }
  SetBE32At(b, polsLength, static_cast<uint32_t>(b.size() - polsStart));
  // A length leaves out its own tag and length field, hence the 8 bytes less.
  SetBE32At(b, 4, static_cast<uint32_t>(b.size() - 8));

  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path.c_str())) {
    nxError(nxString(text::kTileCannotOpen) + path.c_str());
    return false;
  }
  if (!file.Write(b.data(), b.size()) || !file.Commit()) {
    // The tile under that name, if any, stays as it was.
    nxError(nxWriteFailureText(text::kTileCannotWrite, path.c_str(), errno));
    return false;
  }
  return true;
}

}  // namespace

int Terrain_ExportLWO(TERRAIN2* t, float* heights, const char* path, int scaled) {
  if (!heights) return 0;
  const std::string given = path ? path : "";
  // The base is copied as text: only the tile suffix is formatted, so a '%' in a folder name
  // stays a '%'.
  const std::string base = given.size() > 4 ? given.substr(0, given.size() - 4) : std::string();
  const std::string sceneName = base + ".lws";
  const Scales s = scaled ? Scales{t->xScale, t->yScale, t->zScale} : Scales{1, 1, 1};

  // The scene is opened ahead of the tiles and gains a line only after a tile is written, so it
  // does not list a tile that failed.
  nxAtomicFile scene(nxAtomicFileOptions::Synced());
  bool haveScene = scene.Open(sceneName.c_str());
  if (haveScene) {
    scene.Write("LWSC\n1\n\n");
  } else {
    nxError(nxString(text::kSceneCannotOpen) + given.c_str());
    nxInfoMsg(text::kNoScene);
  }

  const int xSize = t->xSize, ySize = t->ySize;
  int tileRows = 0, tilesPerRow = 0;
  // 513 points are 512 cells: tiles start at 0, 254 and 508, and the last one takes 4 cells. A
  // grid one point across or down never reaches the inner loop's body.
  for (int y0 = 0, ty = 0; y0 < ySize; y0 += kTileCells, ++ty) {
    ++tileRows;
    tilesPerRow = 0;
    for (int x0 = 0, tx = 0; x0 < xSize; x0 += kTileCells, ++tx) {
      ++tilesPerRow;
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, text::kTileSuffix, tx, ty);
      const std::string tileName = base + suffix;
      const int nx = std::min(xSize - x0, kTileCells), ny = std::min(ySize - y0, kTileCells);
      if (!WriteTile(*t, heights, x0, y0, nx, ny, s, tileName)) {
        // The scene file keeps the tiles already written.
        if (haveScene) scene.Commit();
        return 0;
      }
      if (haveScene) scene.Write("LoadObject " + tileName + "\n");
    }
  }

  // Tile rows are all equally long, so the count left by the last row serves for the product.
  const int count = tileRows * tilesPerRow;
  char summary[160];
  // A scene that cannot be committed changes only the summary; the result stays 1 because it
  // reports on the tiles.
  if (haveScene && scene.Commit()) {
    std::snprintf(summary, sizeof summary, text::kSummaryWithScene, count);
    nxInfoMsg(nxString(summary) + sceneName.c_str());
  } else {
    std::snprintf(summary, sizeof summary, text::kSummaryWithoutScene, count);
    nxInfoMsg(summary);
  }
  return 1;
}
