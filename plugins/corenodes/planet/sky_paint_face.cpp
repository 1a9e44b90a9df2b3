// The face table of the sky paint cube maps and the choice of a face for a direction.
#include "plugins/corenodes/planet/sky_paint_face.h"

#include <cstring>

// The position in this table is the face index. SkyPaintFaceIndex returns it, the face numbers in
// SkyPaintChooseFace follow it, and so must each table indexed by face; a new order has to reach
// them all.
const char* const kSkyPaintFaceNames[kSkyPaintNumFaces] = {"face_n", "face_e", "face_s",
                                                           "face_w", "face_u", "face_d"};

int SkyPaintFaceIndex(const char* name) {
  for (int f = 0; f < kSkyPaintNumFaces; ++f)
    if (std::strcmp(name, kSkyPaintFaceNames[f]) == 0) return f;
  return -1;
}

bool SkyPaintChooseFace(const nxVector& d, int& face, float& u, float& v) {
  const float x = static_cast<float>(d.x);
  const float y = static_cast<float>(d.y);
  const float z = static_cast<float>(d.z);
  // 0.4999 rather than 0.5 keeps the lookups off the outermost half pixel.
  constexpr float k = 0.4999f;
  // Both bounds on x together force z > 0, so the divisions below need no check, and a zero or
  // not-a-number component fails the comparisons. For d = (1, 0, 2), u = 0.5 + 0.4999 * 0.5 =
  // 0.74995 and v = 0.5.
  if (-z <= x && x < z && -z <= y && y < z) {
    face = 0;
    u = 0.5f + k * x / z;
    v = 0.5f + k * y / z;
  } else if (z < x && x <= -z && z <= y && y < -z) {
    face = 2;
    u = 0.5f + k * x / z;
    v = 0.5f + k * y / -z;
  } else if (-x < z && z <= x && -x <= y && y < x) {
    face = 1;
    u = 0.5f + k * -z / x;
    v = 0.5f + k * y / x;
  } else if (x <= z && z < -x && x <= y && y < -x) {
    face = 3;
    u = 0.5f + k * z / -x;
    v = 0.5f + k * y / -x;
  } else if (-y < z && z <= y && -y <= x && x < y) {
    face = 4;
    u = 0.5f + k * x / y;
    v = 0.5f + k * -z / y;
  } else if (y <= x && x < -y && y <= z && z < -y) {
    face = 5;
    u = 0.5f + k * x / -y;
    v = 0.5f + k * z / -y;
  } else {
    face = -1;
    // Here u and v stay unwritten, so a caller must test the result before using them.
    return false;
  }
  return true;
}
