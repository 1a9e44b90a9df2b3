// Terrain files: the record's allocation, the reader and writer of ".lvt" files and the two
// height interpolators.
#include "lvlib/builtinnodes/terrain.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "lvlib/builtinnodes/binary_file.h"
#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/regular_file.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/report.h"

namespace {

constexpr float kDefaultScale = 30.0f;
constexpr float kDefaultRadius = 6370.0f;
constexpr float kMinZRange = 4.0f;
constexpr int kMaxPoints = 32767;  // the counts are signed 16-bit in the record and the file

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// What one pass over a file found, applied to the record only when the pass succeeds.
struct Header {
  int xPoints = 0;
  int yPoints = 0;
  float xScale = kDefaultScale, yScale = kDefaultScale, zScale = kDefaultScale;
  float radius = kDefaultRadius;
  int16_t curveMode = 0;
  int16_t heightScale = 0;
  int16_t baseHeight = 0;
};

bool TagIs(const char* tag, const char* name) { return std::memcmp(tag, name, 4) == 0; }

bool CountsValid(int xPoints, int yPoints) {
  return xPoints >= 1 && yPoints >= 1 && xPoints <= kMaxPoints && yPoints <= kMaxPoints;
}

// A spacing of 0, an infinity or a NaN would make the terrain vanish without a word: such a file
// is damaged. The radius is checked the same way only for being a number.
bool ScalesValid(const Header& h) {
  for (const float s : {h.xScale, h.yScale, h.zScale})
    if (!std::isfinite(s) || s == 0.0f) return false;
  return std::isfinite(h.radius);
}

// Bytes left from the current position to the end of the file.
long RemainingBytes(FILE* f) {
  const long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  if (std::fseek(f, here, SEEK_SET) != 0) return -1;
  return end - here;
}

// Reads the chunks after the magic. False for a chunk cut short, counts outside 1 ... 32767 or
// height data the file does not hold; heights are converted only when `heights` is given.
bool ReadChunks(FILE* f, Header& h, const TERRAIN2* t, float* heights, int mode) {
  for (;;) {
    char tag[4];
    if (std::fread(tag, 4, 1, f) != 1) return true;  // the file ends between chunks
    int16_t a = 0, b = 0;
    if (TagIs(tag, "SIZE")) {
      if (!File_ReadShort(f, &a) || !File_ReadShort(f, &b)) return false;
      if (h.xPoints == 0) h.xPoints = a + 1;
      if (h.yPoints == 0) h.yPoints = a + 1;
    } else if (TagIs(tag, "XPTS") || TagIs(tag, "YPTS")) {
      if (!File_ReadShort(f, &a) || !File_ReadShort(f, &b)) return false;
      (tag[0] == 'X' ? h.xPoints : h.yPoints) = a;
    } else if (TagIs(tag, "SCAL")) {
      if (!File_ReadLong(f, &h.xScale) || !File_ReadLong(f, &h.yScale) ||
          !File_ReadLong(f, &h.zScale))
        return false;
    } else if (TagIs(tag, "CRAD")) {
      if (!File_ReadLong(f, &h.radius)) return false;
    } else if (TagIs(tag, "CRVM")) {
      if (!File_ReadShort(f, &h.curveMode) || !File_ReadShort(f, &b)) return false;
    } else if (TagIs(tag, "ALTW")) {
      if (!File_ReadShort(f, &h.heightScale) || !File_ReadShort(f, &h.baseHeight)) return false;
      if (!CountsValid(h.xPoints, h.yPoints)) return false;
      const long need = 2L * h.xPoints * h.yPoints;
      if (RemainingBytes(f) < need) return false;
      if (mode != 1) return true;
      // The caller's array holds the record's grid; a file that changed since mode 0 is refused.
      if (!heights || h.xPoints != t->xPoints || h.yPoints != t->yPoints) return false;
      std::vector<int16_t> row(static_cast<size_t>(h.xPoints));
      const float hs = static_cast<float>(h.heightScale) * (1.0f / 65536.0f);
      const float bh = static_cast<float>(h.baseHeight);
      for (int r = 0; r < h.yPoints; ++r) {
        if (std::fread(row.data(), sizeof(int16_t), row.size(), f) != row.size()) return false;
        float* out = heights + static_cast<size_t>(r) * t->xPoints;
        for (int c = 0; c < h.xPoints; ++c) {
          int16_t w = row[static_cast<size_t>(c)];
          File_FixShortLE(&w);
          out[c] = hs * static_cast<float>(w) + bh;
        }
      }
      return true;  // the padding word and "EOF " are not read
    } else if (TagIs(tag, "EOF ")) {
      return true;
    }
    // Any other tag: there is no chunk length, so the walk goes on 4 bytes later.
  }
}

}  // namespace

void Terrain_Init(TERRAIN2* t) { t->heights = nullptr; }

int Terrain_Allocate(TERRAIN2* t, int xPoints, int yPoints) {
  t->xPoints = static_cast<int16_t>(xPoints);
  t->yPoints = static_cast<int16_t>(yPoints);
  t->xSize = static_cast<int16_t>(xPoints - 1);
  t->ySize = static_cast<int16_t>(yPoints - 1);
  t->minSize = std::min(t->xSize, t->ySize);
  t->maxSize = std::max(t->xSize, t->ySize);
  delete[] t->heights;
  t->heights = nullptr;
  const size_t n = static_cast<size_t>(std::max(xPoints, 0)) * std::max(yPoints, 0);
  t->heights = new float[n > 0 ? n : 1]();
  t->xScale = t->yScale = t->zScale = kDefaultScale;
  t->radius = kDefaultRadius;
  t->curveMode = 0;
  t->zRange = kMinZRange;
  return 1;
}

void Terrain_FindZRange(TERRAIN2* t, float* heights) {
  if (!heights || t->xPoints < 1 || t->yPoints < 1) return;
  const size_t n = static_cast<size_t>(t->xPoints) * t->yPoints;
  float lo = heights[0], hi = heights[0];
  for (size_t i = 1; i < n; ++i) {
    if (heights[i] < lo) lo = heights[i];
    if (heights[i] > hi) hi = heights[i];
  }
  t->minZ = lo;
  t->maxZ = hi;
  t->zRange = std::max(kMinZRange, hi - lo);
}

int Terrain_OpenFile(TERRAIN2* t, float* heights, const char* path, int mode) {
  if (!path || !*path) return 0;
  nxString refusal;
  FilePtr file(nxOpenRegularFileStream(path, &refusal));
  if (!file) {
    const int error = errno;
    if (refusal.Length() > 0) nxError(refusal);
    nxError(nxWriteFailureText(terrain_text::kCannotOpen, path, error));
    return 0;
  }
  char magic[16];
  Header h;
  if (std::fread(magic, sizeof magic, 1, file.get()) != 1 ||
      std::memcmp(magic, terrain_text::kMagic, sizeof magic) != 0 ||
      !ReadChunks(file.get(), h, t, heights, mode) || !CountsValid(h.xPoints, h.yPoints) ||
      !ScalesValid(h)) {
    nxError(nxWriteFailureText(terrain_text::kNotTerrain, path, 0));
    return 0;
  }
  file.reset();
  if (mode == 0) {
    t->xPoints = static_cast<int16_t>(h.xPoints);
    t->yPoints = static_cast<int16_t>(h.yPoints);
    t->minSize = static_cast<int16_t>(std::min(h.xPoints, h.yPoints) - 1);
    t->maxSize = static_cast<int16_t>(std::max(h.xPoints, h.yPoints) - 1);
  }
  t->curveMode = h.curveMode;
  t->xScale = h.xScale;
  t->yScale = h.yScale;
  t->zScale = h.zScale;
  t->radius = h.radius;
  if (mode == 0) {
    t->minZ = -0.5f * h.heightScale;
    t->maxZ = 0.5f * h.heightScale;
  } else if (mode == 1) {
    Terrain_FindZRange(t, heights);
  }
  return 1;
}

int Terrain_SaveFile(TERRAIN2* t, float* heights, const char* path) {
  if (!heights || t->xPoints < 1 || t->yPoints < 1) {
    nxError(terrain_text::kSaveBadSize);
    return 0;
  }
  Terrain_FindZRange(t, heights);
  const float mid = std::floor((t->minZ + t->maxZ) * 0.5f);
  const double base = std::trunc(static_cast<double>(mid) + 0.5);
  const double top = std::ceil(t->maxZ), bottom = std::floor(t->minZ);
  const double span = std::max(2.0 * (top - base), 2.0 * (base - bottom));
  // Heights whose base or span does not fit the file's 16-bit words are refused, not wrapped.
  if (!(base >= -32768.0 && base <= 32767.0 && span <= 32767.0)) {
    nxError(terrain_text::kSaveOutOfRange);
    return 0;
  }
  const int16_t bh = static_cast<int16_t>(base);
  const int16_t hs = static_cast<int16_t>(span);

  nxAtomicFile out(nxAtomicFileOptions::Synced());
  if (!out.Open(path)) {
    nxError(nxWriteFailureText(terrain_text::kSaveCannotOpen, path, errno));
    return 0;
  }
  FILE* f = out.Stream();
  auto tag = [f](const char* name) { std::fwrite(name, 4, 1, f); };
  std::fwrite(terrain_text::kMagic, 16, 1, f);
  tag("SIZE");
  File_WriteShortLE(f, t->minSize);
  File_WriteShortLE(f, 0);
  tag("XPTS");
  File_WriteShortLE(f, t->xPoints);
  File_WriteShortLE(f, 0);
  tag("YPTS");
  File_WriteShortLE(f, t->yPoints);
  File_WriteShortLE(f, 0);
  tag("SCAL");
  File_WriteFloatLE(f, t->xScale);
  File_WriteFloatLE(f, t->yScale);
  File_WriteFloatLE(f, t->zScale);
  tag("CRAD");
  File_WriteFloatLE(f, t->radius);
  tag("CRVM");
  File_WriteShortLE(f, t->curveMode);
  File_WriteShortLE(f, 0);
  tag("ALTW");
  File_WriteShortLE(f, hs);
  File_WriteShortLE(f, bh);
  const size_t n = static_cast<size_t>(t->xPoints) * t->yPoints;
  const float factor = hs != 0 ? 65536.0f / static_cast<float>(hs) : 0.0f;
  for (size_t i = 0; i < n; ++i) {
    int16_t word = 0;
    if (hs != 0) {
      const float p = (heights[i] - static_cast<float>(bh)) * factor;
      // Truncation toward zero, then the 16-bit clamp (the top height reaches 32768).
      if (p >= 32767.0f)
        word = 32767;
      else if (p <= -32768.0f)
        word = -32768;
      else if (p == p)
        word = static_cast<int16_t>(p);
    }
    File_WriteShortLE(f, word);
  }
  if (n % 2 == 1) File_WriteShortLE(f, 0);
  tag("EOF ");
  if (!out.Commit()) {
    nxError(terrain_text::kSaveCannotWrite);
    return 0;
  }
  return 1;
}

float Terrain_InterAlt(TERRAIN2* t, double x, double y) {
  if (!t->heights || t->xPoints < 1 || t->yPoints < 1) return 0.0f;
  // Grids of one point across or down have no cell: the neighbours repeat the edge sample.
  const int maxX = std::max(t->xSize - 1, 0), maxY = std::max(t->ySize - 1, 0);
  const auto cellIndex = [](double v, int hi) {
    if (!(v > 0.0)) return 0;  // also NaN
    return v >= hi ? hi : static_cast<int>(v);
  };
  const int ix = cellIndex(x, maxX), iy = cellIndex(y, maxY);
  const int ix1 = std::min(ix + 1, static_cast<int>(t->xSize));
  const int iy1 = std::min(iy + 1, static_cast<int>(t->ySize));
  const double fx = x - ix, fy = y - iy;
  const auto z = [t](int c, int r) {
    return static_cast<double>(t->heights[static_cast<size_t>(r) * t->xPoints + c]);
  };
  const double z00 = z(ix, iy), z10 = z(ix1, iy), z01 = z(ix, iy1), z11 = z(ix1, iy1);
  if (fx + fy <= 1.0) return static_cast<float>(z00 + fx * (z10 - z00) + fy * (z01 - z00));
  return static_cast<float>(z11 + (1.0 - fx) * (z01 - z11) + (1.0 - fy) * (z10 - z11));
}

double Terrain_SmoothInterAlt(TERRAIN2* t, double x, double y, double* normal) {
  const auto weight = [](double d) {
    if (d < 1.0) return 0.5 - 0.25 * d * d;
    if (d < 2.0) return 0.25 * (2.0 - d) * (2.0 - d);
    return 0.0;
  };
  if (!t->heights || t->xPoints < 1 || t->yPoints < 1) {
    if (normal) normal[0] = 0.0, normal[1] = 0.0, normal[2] = 1.0;
    return 0.0;
  }
  // Far outside the grid every weight is 0; the clamp keeps the integer conversion defined.
  const auto safeFloor = [](double v) {
    if (!(v > -1e9)) return -1000000000;
    return v < 1e9 ? static_cast<int>(std::floor(v)) : 1000000000;
  };
  const int ix = safeFloor(x), iy = safeFloor(y);
  const auto z = [t](long c, long r) {
    return static_cast<double>(t->heights[static_cast<size_t>(r) * t->xPoints + c]);
  };
  double sum = 0.0;
  for (long j = static_cast<long>(iy) - 1; j <= static_cast<long>(iy) + 2; ++j) {
    if (j < 0 || j >= t->yPoints) continue;
    const double wy = weight(std::fabs(y - j));
    for (long i = static_cast<long>(ix) - 1; i <= static_cast<long>(ix) + 2; ++i) {
      if (i < 0 || i >= t->xPoints) continue;
      sum += weight(std::fabs(x - i)) * wy * z(i, j);
    }
  }
  if (normal) {
    // A cell outside the grid takes the gradient of the nearest edge cell.
    const long cx = std::clamp<long>(ix, 0, std::max(t->xSize - 1, 0));
    const long cy = std::clamp<long>(iy, 0, std::max(t->ySize - 1, 0));
    const long cx1 = std::min<long>(cx + 1, t->xSize), cy1 = std::min<long>(cy + 1, t->ySize);
    const double fx = x - ix, fy = y - iy;
    const double z00 = z(cx, cy), z10 = z(cx1, cy), z01 = z(cx, cy1), z11 = z(cx1, cy1);
    const double gx = (1.0 - fy) * (z10 - z00) + fy * (z11 - z01);
    const double gy = (1.0 - fx) * (z01 - z00) + fx * (z11 - z10);
    const double len = std::sqrt(gx * gx + gy * gy + 1.0);
    normal[0] = -gx / len;
    normal[1] = -gy / len;
    normal[2] = 1.0 / len;
  }
  return sum;
}
