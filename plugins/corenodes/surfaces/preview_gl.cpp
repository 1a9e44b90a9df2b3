// The lazily resolved OpenGL entry points of the preview drawing.
#include "plugins/corenodes/surfaces/preview_gl.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The values of the GL constants used here (GL 1.1).
constexpr unsigned int kCurrentBit = 0x00000001;
constexpr unsigned int kPointBit = 0x00000002;
constexpr unsigned int kLineBit = 0x00000004;
constexpr unsigned int kEnableBit = 0x00002000;
constexpr unsigned int kPoints = 0x0000;
constexpr unsigned int kLineLoop = 0x0002;
constexpr unsigned int kLineStipple = 0x0B24;

struct GlEntryPoints {
  void (*pushAttrib)(unsigned int) = nullptr;
  void (*popAttrib)() = nullptr;
  void (*pushMatrix)() = nullptr;
  void (*popMatrix)() = nullptr;
  void (*color4f)(float, float, float, float) = nullptr;
  void (*translated)(double, double, double) = nullptr;
  void (*rotated)(double, double, double, double) = nullptr;
  void (*pointSize)(float) = nullptr;
  void (*enable)(unsigned int) = nullptr;
  void (*lineStipple)(int, unsigned short) = nullptr;
  void (*begin)(unsigned int) = nullptr;
  void (*end)() = nullptr;
  void (*vertex3d)(double, double, double) = nullptr;
  bool complete = false;
};

template <typename F>
void Resolve(F& fn, const char* name) {
  fn = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

const GlEntryPoints& Gl() {
  static GlEntryPoints gl;
  static std::once_flag once;
  std::call_once(once, [] {
    Resolve(gl.pushAttrib, "glPushAttrib");
    Resolve(gl.popAttrib, "glPopAttrib");
    Resolve(gl.pushMatrix, "glPushMatrix");
    Resolve(gl.popMatrix, "glPopMatrix");
    Resolve(gl.color4f, "glColor4f");
    Resolve(gl.translated, "glTranslated");
    Resolve(gl.rotated, "glRotated");
    Resolve(gl.pointSize, "glPointSize");
    Resolve(gl.enable, "glEnable");
    Resolve(gl.lineStipple, "glLineStipple");
    Resolve(gl.begin, "glBegin");
    Resolve(gl.end, "glEnd");
    Resolve(gl.vertex3d, "glVertex3d");
    gl.complete = gl.pushAttrib && gl.popAttrib && gl.pushMatrix && gl.popMatrix && gl.color4f &&
                  gl.translated && gl.rotated && gl.pointSize && gl.enable && gl.lineStipple &&
                  gl.begin && gl.end && gl.vertex3d;
  });
  return gl;
}

void Vertices(const std::vector<nxVector>& points) {
  for (const nxVector& p : points) Gl().vertex3d(p.x, p.y, -p.z);
}

}  // namespace

bool PreviewGl::Available() { return Gl().complete; }

PreviewGl::Scope::Scope() {
  if (!Available()) return;
  Gl().pushAttrib(kCurrentBit | kPointBit | kLineBit | kEnableBit);
  Gl().pushMatrix();
}

PreviewGl::Scope::~Scope() {
  if (!Available()) return;
  Gl().popMatrix();
  Gl().popAttrib();
}

void PreviewGl::Colour(float r, float g, float b, float a) {
  if (Available()) Gl().color4f(r, g, b, a);
}

void PreviewGl::PlaceTurnedFrame(const nxVector& position, double degrees) {
  if (!Available()) return;
  Gl().translated(position.x, position.y, -position.z);
  Gl().rotated(-degrees, 0.0, 1.0, 0.0);
}

void PreviewGl::Points(float size, const std::vector<nxVector>& points) {
  if (!Available()) return;
  Gl().pointSize(size);
  Gl().begin(kPoints);
  Vertices(points);
  Gl().end();
}

void PreviewGl::StippledLoop(int factor, unsigned short pattern,
                             const std::vector<nxVector>& points) {
  if (!Available()) return;
  Gl().enable(kLineStipple);
  Gl().lineStipple(factor, pattern);
  Gl().begin(kLineLoop);
  Vertices(points);
  Gl().end();
}
