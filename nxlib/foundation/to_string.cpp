// Text forms of vectors and bounding boxes.
#include "nxlib/foundation/to_string.h"

#include <sstream>

namespace {

// A fresh stream has the default formatting (six significant digits) and the classic locale.
std::ostringstream MakeStream() {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  return out;
}

void WriteXyz(std::ostringstream& out, const nxVector& v) {
  out << v.x << ", " << v.y << ", " << v.z;
}

}  // namespace

nxString nxToString(nxVector v) {
  std::ostringstream out = MakeStream();
  out << "xyz = ";
  WriteXyz(out, v);
  return nxString(out.str());
}

nxString nxToString(nx2Vector v) {
  std::ostringstream out = MakeStream();
  out << "xy = " << v.x << ", " << v.y;
  return nxString(out.str());
}

nxString nxToString(nxBoundingBox b) {
  std::ostringstream out = MakeStream();
  out << "bbox min-xyz = ";
  WriteXyz(out, b.min);
  out << ", max-xyz = ";
  WriteXyz(out, b.max);
  return nxString(out.str());
}
