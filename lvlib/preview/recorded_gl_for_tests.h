// A GL call table that records the preview's calls as text, for tests without a GL context.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "orvane/graphics/opengl_calls.h"

namespace apTestGL {

// The recorded calls, oldest first. The static of an inline function is one object for the whole
// program, so the table's lambdas, which capture nothing, and the tests see the same list.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
// The pixels of every texImage2D, in call order.
inline std::vector<std::vector<unsigned char>>& Uploads() {
  static std::vector<std::vector<unsigned char>> uploads;
  return uploads;
}
// The pixel blocks handed to drawRGBFloatPixels, in call order. Kept as given, not copied: a
// progressive image may still be written by its workers while it is drawn, so a test reads it
// once they have stopped.
inline std::vector<const float*>& DrawnPixels() {
  static std::vector<const float*> drawn;
  return drawn;
}
// What genLists and genTexture hand out next; each call takes one and counts on (0 stays 0).
inline uint32_t& NextListName() {
  static uint32_t name = 1;
  return name;
}
inline uint32_t& NextTextureName() {
  static uint32_t name = 1;
  return name;
}

// Joins the name and the values with single spaces, so Record("begin", 7) adds "begin 7". Numbers
// are written with the stream's default six significant digits: 0.1234567 is recorded as 0.123457,
// and expected texts have to be written the same way.
template <typename... T>
void Record(const char* name, T... values) {
  std::ostringstream out;
  out << name;
  ((out << " " << values), ...);
  Calls().push_back(out.str());
}

// Installs the recording table for its lifetime and restores the library's after.
class Recorder {
 public:
  // Empties what an earlier test left behind and starts both name counters at 1, so the names in
  // the recorded text do not depend on which tests ran before.
  Recorder() {
    Calls().clear();
    Uploads().clear();
    DrawnPixels().clear();
    NextListName() = 1;
    NextTextureName() = 1;
    // The table is shared and changed in place, so Recorders should not overlap: the first one
    // destroyed resets the table for the other as well.
    Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
    gl.pushMatrix = [] { Record("pushMatrix"); };
    gl.popMatrix = [] { Record("popMatrix"); };
    gl.lineWidth = [](float w) { Record("lineWidth", w); };
    gl.pointSize = [](float s) { Record("pointSize", s); };
    gl.lineStipple = [](int32_t f, uint16_t p) { Record("lineStipple", f, p); };
    gl.enable = [](uint32_t c) { Record("enable", c); };
    gl.disable = [](uint32_t c) { Record("disable", c); };
    gl.color3f = [](float r, float g, float b) { Record("color3f", r, g, b); };
    gl.color4f = [](float r, float g, float b, float a) { Record("color4f", r, g, b, a); };
    gl.begin = [](uint32_t mode) { Record("begin", mode); };
    gl.vertex3f = [](float x, float y, float z) { Record("vertex3f", x, y, z); };
    gl.end = [] { Record("end"); };
    gl.deleteTextures = [](int32_t n, const uint32_t* names) {
      // One entry per name, so a test can look for a single texture however the deletions were
      // grouped.
      for (int32_t i = 0; i < n; ++i) Record("deleteTexture", names[i]);
    };
    gl.genLists = [](int32_t range) {
      const uint32_t name = NextListName();
      // Reserves the whole range: with the next name at 1, a range of 3 returns 1 and the next
      // call returns 4. A test can set the name to 0 to play a failed allocation, and it then
      // stays 0.
      if (name != 0) NextListName() += static_cast<uint32_t>(range);
      Record("genLists", range);
      return name;
    };
    gl.newList = [](uint32_t list, uint32_t mode) { Record("newList", list, mode); };
    gl.endList = [] { Record("endList"); };
    gl.callList = [](uint32_t list) { Record("callList", list); };
    gl.deleteLists = [](uint32_t list, int32_t range) { Record("deleteLists", list, range); };
    gl.vertex3d = [](double x, double y, double z) { Record("vertex3d", x, y, z); };
    gl.normal3f = [](float x, float y, float z) { Record("normal3f", x, y, z); };
    gl.scaled = [](double x, double y, double z) { Record("scaled", x, y, z); };
    gl.translated = [](double x, double y, double z) { Record("translated", x, y, z); };
    // Writes the 16 values in memory order, which is the order PlaceVertices reads them back in.
    gl.multMatrixd = [](const double* m) {
      std::ostringstream out;
      out << "multMatrixd";
      for (int i = 0; i < 16; ++i) out << " " << m[i];
      Calls().push_back(out.str());
    };
    gl.polygonMode = [](uint32_t face, uint32_t mode) { Record("polygonMode", face, mode); };
    gl.genTexture = [] {
      const uint32_t name = NextTextureName();
      if (name != 0) ++NextTextureName();
      Record("genTexture");
      return name;
    };
    gl.enableClientState = [](uint32_t a) { Record("enableClientState", a); };
    gl.disableClientState = [](uint32_t a) { Record("disableClientState", a); };
    gl.setupRGBATexture = [](uint32_t name, int32_t w, int32_t h, const void*) {
      Record("setupRGBATexture", name, w, h);
    };
    gl.pushAttrib = [](uint32_t mask) { Record("pushAttrib", mask); };
    gl.popAttrib = [] { Record("popAttrib"); };
    gl.matrixMode = [](uint32_t mode) { Record("matrixMode", mode); };
    gl.loadIdentity = [] { Record("loadIdentity"); };
    gl.rotated = [](double a, double x, double y, double z) { Record("rotated", a, x, y, z); };
    gl.bindTexture = [](uint32_t target, uint32_t name) { Record("bindTexture", target, name); };
    gl.texCoord2f = [](float s, float t) { Record("texCoord2f", s, t); };
    gl.alphaFunc = [](uint32_t f, float ref) { Record("alphaFunc", f, ref); };
    gl.pixelStorei = [](uint32_t name, int32_t value) { Record("pixelStorei", name, value); };
    gl.texParameteri = [](uint32_t target, uint32_t name, int32_t value) {
      Record("texParameteri", target, name, value);
    };
    gl.texImage2D = [](uint32_t target, int32_t level, int32_t internal, int32_t w, int32_t h,
                       int32_t border, uint32_t format, uint32_t type, const void* pixels) {
      Record("texImage2D", target, level, internal, w, h, border, format, type);
      // The bytes handed over, for tests that check what was uploaded.
      const auto* bytes = static_cast<const unsigned char*>(pixels);
      // Copies four bytes per pixel whatever format is named, so the caller's block must hold w *
      // h * 4 bytes: 24 for a 2 by 3 image. Null pixels add an empty entry, which keeps Uploads in
      // step with the texImage2D calls.
      Uploads().emplace_back(bytes, bytes + (pixels ? static_cast<size_t>(w) * h * 4 : 0));
    };
    gl.drawRGBFloatPixels = [](float x, float y, int32_t w, int32_t h, const float* rgb) {
      Record("drawRGBFloatPixels", x, y, w, h);
      DrawnPixels().push_back(rgb);
    };
    gl.perspective = [](double fovy, double aspect, double zNear, double zFar) {
      std::ostringstream out;
      // 17 significant digits let a double be read back from the text exactly; Record's six would
      // not.
      out.precision(17);
      out << "perspective " << fovy << " " << aspect << " " << zNear << " " << zFar;
      Calls().push_back(out.str());
    };
  }
  ~Recorder() { Orvane::OVResetOpenGLCalls(); }
  // A copy would reset the table when it is destroyed, while the first Recorder is still in use.
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The recorded calls whose text begins with prefix.
  static std::vector<std::string> Matching(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& call : Calls())
      if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
    return out;
  }
};

// Replays recorded calls as GL would: matrix calls post-multiply the current matrix (multMatrixd
// takes columns), a list compiles without running and runs where it is called. Answers each
// vertex given to GL with the place it lands.
struct PlacedVertex {
  nxVector given, placed;
};
inline std::vector<PlacedVertex> PlaceVertices(const std::vector<std::string>& calls) {
  using Matrix = std::array<std::array<double, 4>, 4>;
  const Matrix identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  auto times = [](const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) out[r][c] += a[r][k] * b[k][c];
    return out;
  };
  // The bottom entry is the starting matrix and must stay, because each call takes the top one;
  // pops in the input have to be matched by earlier pushes.
  std::vector<Matrix> stack{identity};
  std::map<uint32_t, std::vector<std::string>> lists;
  // Points into the map while a list is being compiled. Entries of a std::map do not move when
  // others are added, so the pointer stays valid.
  std::vector<std::string>* compiling = nullptr;
  std::vector<PlacedVertex> out;
  std::function<void(const std::string&)> run = [&](const std::string& call) {
    std::istringstream in(call);
    std::string name;
    in >> name;
    // While a list compiles, everything up to endList is stored unrun, a nested callList included;
    // that one is looked up when the outer list runs.
    if (compiling && name != "endList") {
      compiling->push_back(call);
      return;
    }
    Matrix& m = stack.back();
    if (name == "newList") {
      uint32_t list = 0;
      in >> list;
      compiling = &lists[list];
    } else if (name == "endList") {
      compiling = nullptr;
    } else if (name == "callList") {
      uint32_t list = 0;
      in >> list;
      // A list that was not compiled is found empty and does nothing. Matrix changes made inside a
      // list last beyond it, since it works on the same stack.
      for (const std::string& inner : lists[list]) run(inner);
    } else if (name == "pushMatrix") {
      // m may dangle once the vector has grown, so it must not be used after this push.
      stack.push_back(m);
    } else if (name == "popMatrix") {
      stack.pop_back();
    } else if (name == "scaled") {
      Matrix s = identity;
      in >> s[0][0] >> s[1][1] >> s[2][2];
      // The new matrix goes on the right, so the latest call acts on the vertex first: a move by
      // 10 followed by a scale of 2 takes x = 1 to 10 + 2 * 1 = 12.
      m = times(m, s);
    } else if (name == "multMatrixd") {
      Matrix a{};
      // Columns are the outer loop, so values 13 to 15 of the text land in the last column, the
      // translation.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) in >> a[r][c];
      m = times(m, a);
    } else if (name == "vertex3f") {
      // The fourth coordinate is 1, so that translations take effect. There is no division by w
      // afterwards, which suits matrices without perspective.
      double v[4] = {0, 0, 0, 1};
      in >> v[0] >> v[1] >> v[2];
      double p[3] = {0, 0, 0};
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) p[r] += m[r][k] * v[k];
      out.push_back({nxVector(v[0], v[1], v[2]), nxVector(p[0], p[1], p[2])});
    }
  };
  for (const std::string& call : calls) run(call);
  return out;
}

}  // namespace apTestGL
