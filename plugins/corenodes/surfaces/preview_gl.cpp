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
constexpr unsigned int kGreater = 0x0204;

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
  void (*disable)(unsigned int) = nullptr;
  void (*multMatrixf)(const float*) = nullptr;
  void (*scalef)(float, float, float) = nullptr;
  void (*alphaFunc)(unsigned int, float) = nullptr;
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
    Resolve(gl.disable, "glDisable");
    Resolve(gl.multMatrixf, "glMultMatrixf");
    Resolve(gl.scalef, "glScalef");
    Resolve(gl.alphaFunc, "glAlphaFunc");
    gl.complete = gl.pushAttrib && gl.popAttrib && gl.pushMatrix && gl.popMatrix && gl.color4f &&
                  gl.translated && gl.rotated && gl.pointSize && gl.enable && gl.lineStipple &&
                  gl.begin && gl.end && gl.vertex3d && gl.disable && gl.multMatrixf && gl.scalef &&
                  gl.alphaFunc;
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

void PreviewGl::SetCapability(Capability capability, bool on) {
  if (!Available()) return;
  if (on) {
    Gl().enable(capability);
  } else {
    Gl().disable(capability);
  }
}

void PreviewGl::PushEnableAttrib() {
  if (Available()) Gl().pushAttrib(kEnableBit);
}

void PreviewGl::PopAttrib() {
  if (Available()) Gl().popAttrib();
}

void PreviewGl::PushMatrix() {
  if (Available()) Gl().pushMatrix();
}

void PreviewGl::PopMatrix() {
  if (Available()) Gl().popMatrix();
}

void PreviewGl::MultMirrored(const float rowMajor[16]) {
  if (!Available()) return;
  // GL takes matrices column by column.
  float columnMajor[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) columnMajor[4 * c + r] = rowMajor[4 * r + c];
  Gl().scalef(1.0f, 1.0f, -1.0f);
  Gl().multMatrixf(columnMajor);
  Gl().scalef(1.0f, 1.0f, -1.0f);
}

void PreviewGl::AlphaGreater(float ref) {
  if (Available()) Gl().alphaFunc(kGreater, ref);
}

void PreviewGl::PlainPoints(const std::vector<nxVector>& points) {
  if (!Available()) return;
  Gl().begin(kPoints);
  Vertices(points);
  Gl().end();
}
