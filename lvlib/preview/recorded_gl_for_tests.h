// A GL call table that records the preview's calls as text, for tests without a GL context.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "orvane/graphics/opengl_calls.h"

namespace apTestGL {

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
  Recorder() {
    Calls().clear();
    Uploads().clear();
    DrawnPixels().clear();
    NextListName() = 1;
    NextTextureName() = 1;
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
      for (int32_t i = 0; i < n; ++i) Record("deleteTexture", names[i]);
    };
    gl.genLists = [](int32_t range) {
      const uint32_t name = NextListName();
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
      Uploads().emplace_back(bytes, bytes + (pixels ? static_cast<size_t>(w) * h * 4 : 0));
    };
    gl.drawRGBFloatPixels = [](float x, float y, int32_t w, int32_t h, const float* rgb) {
      Record("drawRGBFloatPixels", x, y, w, h);
      DrawnPixels().push_back(rgb);
    };
    gl.perspective = [](double fovy, double aspect, double zNear, double zFar) {
      std::ostringstream out;
      out.precision(17);
      out << "perspective " << fovy << " " << aspect << " " << zNear << " " << zFar;
      Calls().push_back(out.str());
    };
  }
  ~Recorder() { Orvane::OVResetOpenGLCalls(); }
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

}  // namespace apTestGL
