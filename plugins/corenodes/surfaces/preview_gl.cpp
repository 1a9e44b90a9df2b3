// The lazily resolved OpenGL entry points of the preview drawing.
#include "plugins/corenodes/surfaces/preview_gl.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "plugins/corenodes/surfaces/preview_shapes.h"

namespace {

// The values of the GL constants used here (GL 1.1).
constexpr unsigned int kCurrentBit = 0x00000001;
constexpr unsigned int kPointBit = 0x00000002;
constexpr unsigned int kLineBit = 0x00000004;
constexpr unsigned int kEnableBit = 0x00002000;
// Primitive modes for glBegin, unlike the attribute masks above, which are combined with | for
// glPushAttrib.
constexpr unsigned int kPoints = 0x0000;
constexpr unsigned int kLineLoop = 0x0002;
constexpr unsigned int kLineStipple = 0x0B24;
constexpr unsigned int kLineStrip = 0x0003;
constexpr unsigned int kPolygon = 0x0009;
constexpr unsigned int kPolygonBit = 0x00000008;
constexpr unsigned int kLightingBit = 0x00000040;
constexpr unsigned int kDepthBufferBit = 0x00000100;
constexpr unsigned int kTransformBit = 0x00001000;
constexpr unsigned int kFrontAndBack = 0x0408;
constexpr unsigned int kAmbientAndDiffuse = 0x1602;
constexpr unsigned int kLight0 = 0x4000;
constexpr unsigned int kPosition = 0x1203;
constexpr unsigned int kDiffuse = 0x1201;
constexpr unsigned int kLightModelAmbient = 0x0B53;
constexpr unsigned int kLighting = 0x0B50;
constexpr unsigned int kDepthTest = 0x0B71;
constexpr unsigned int kRescaleNormal = 0x803A;
constexpr unsigned int kSmooth = 0x1D01;
constexpr unsigned int kLine = 0x1B01;
constexpr unsigned int kFill = 0x1B02;
// GLU has draw style values of its own; kLine and kFill are for glPolygonMode and cannot stand in
// for these.
constexpr unsigned int kGluLine = 100011;
constexpr unsigned int kGluFill = 100012;
constexpr unsigned int kGreater = 0x0204;
constexpr unsigned int kLines = 0x0001;
constexpr unsigned int kTriangles = 0x0004;

// The pointers stay null until Gl() fills them. Callers test complete once and then call through
// any of them without a null check, so a new entry point must also join the complete expression.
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

// F is deduced from the field, so the looked-up address takes on the field's signature. Nothing
// checks that signature against the named function: the declaration in the struct has to match
// GL's own. A name that is not found leaves null.
template <typename F>
void Resolve(F& fn, const char* name) {
  fn = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The lookup runs once per process, under call_once so that threads meeting here wait for it. Its
// result is final, a failed one too: GL loaded after the first call is not noticed.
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

// The lit markers' further entry points, GLU's among them.
struct GlSolidEntryPoints {
  void (*materialfv)(unsigned int, unsigned int, const float*) = nullptr;
  void (*lightfv)(unsigned int, unsigned int, const float*) = nullptr;
  void (*lightModelfv)(unsigned int, const float*) = nullptr;
  void (*shadeModel)(unsigned int) = nullptr;
  void (*polygonMode)(unsigned int, unsigned int) = nullptr;
  void (*scaled)(double, double, double) = nullptr;
  void (*normal3d)(double, double, double) = nullptr;
  // The quadric is handled as an opaque pointer, which spares the GLU header.
  void* (*newQuadric)() = nullptr;
  void (*deleteQuadric)(void*) = nullptr;
  void (*quadricDrawStyle)(void*, unsigned int) = nullptr;
  void (*cylinder)(void*, double, double, double, int, int) = nullptr;
  void (*disk)(void*, double, double, int, int) = nullptr;
  bool complete = false;
};

// Kept apart from Gl() so that a process with GL but no GLU still draws points and lines and loses
// only the solid markers.
const GlSolidEntryPoints& GlSolids() {
  static GlSolidEntryPoints gl;
  static std::once_flag once;
  std::call_once(once, [] {
    Resolve(gl.materialfv, "glMaterialfv");
    Resolve(gl.lightfv, "glLightfv");
    Resolve(gl.lightModelfv, "glLightModelfv");
    Resolve(gl.shadeModel, "glShadeModel");
    Resolve(gl.polygonMode, "glPolygonMode");
    Resolve(gl.scaled, "glScaled");
    Resolve(gl.normal3d, "glNormal3d");
    Resolve(gl.newQuadric, "gluNewQuadric");
    Resolve(gl.deleteQuadric, "gluDeleteQuadric");
    Resolve(gl.quadricDrawStyle, "gluQuadricDrawStyle");
    Resolve(gl.cylinder, "gluCylinder");
    Resolve(gl.disk, "gluDisk");
    gl.complete = gl.materialfv && gl.lightfv && gl.lightModelfv && gl.shadeModel &&
                  gl.polygonMode && gl.scaled && gl.normal3d && gl.newQuadric && gl.deleteQuadric &&
                  gl.quadricDrawStyle && gl.cylinder && gl.disk;
  });
  return gl;
}

// Both tables are needed, because the solid drawing also uses glBegin, glVertex3d and the matrix
// calls from Gl().
bool Solids() { return PreviewGl::Available() && GlSolids().complete; }

// A marker's triangles with their normals, or its wire form's segments.
void Draw(const PreviewShape& shape, bool wire) {
  if (!Solids()) return;
  if (wire) {
    Gl().begin(kLines);
    // The points come in pairs, two for each segment, as Builder::Segment stores them.
    for (const nxVector& p : shape.lines) Gl().vertex3d(p.x, p.y, p.z);
  } else {
    Gl().begin(kTriangles);
    for (size_t i = 0; i < shape.positions.size(); ++i) {
      // Positions and normals run in parallel, one normal per position, three positions to a
      // triangle.
      const nxVector& n = shape.normals[i];
      const nxVector& p = shape.positions[i];
      // The normal goes first: glVertex3d takes whatever normal is current when it is called.
      GlSolids().normal3d(n.x, n.y, n.z);
      Gl().vertex3d(p.x, p.y, p.z);
    }
  }
  Gl().end();
}

// The markers are drawn every frame with a handful of sizes: each is made once.
template <typename Make>
const PreviewShape& Cached(const std::vector<double>& key, const Make& make) {
  // These statics belong to the template instance, and each caller's lambda is a type of its own,
  // so each marker kind has its own lock and map.
  static std::mutex lock;
  static std::map<std::vector<double>, PreviewShape> shapes;
  std::lock_guard<std::mutex> hold(lock);
  auto found = shapes.find(key);
  // The shape is made with the lock held, so two threads asking for the same key cannot both build
  // it.
  if (found == shapes.end()) found = shapes.emplace(key, make()).first;
  // The reference outlives the lock: map entries do not move when others are added, and nothing is
  // erased here.
  return found->second;
}

// One quadric per shape: GLU keeps its draw style in it.
template <typename Draw>
void WithQuadric(bool lines, const Draw& draw) {
  void* q = GlSolids().newQuadric();
  if (!q) return;
  // The style has to be set before draw, since GLU reads it while it generates the shape.
  GlSolids().quadricDrawStyle(q, lines ? kGluLine : kGluFill);
  draw(q);
  GlSolids().deleteQuadric(q);
}

// Turns scene positions into GL's frame by negating Z: (1, 2, 3) is sent as (1, 2, -3). Call it
// between glBegin and glEnd.
void Vertices(const std::vector<nxVector>& points) {
  for (const nxVector& p : points) Gl().vertex3d(p.x, p.y, -p.z);
}

}  // namespace

bool PreviewGl::Available() { return Gl().complete; }

PreviewGl::Scope::Scope() {
  if (!Available()) return;
  // The enable and line bits cover the stippling that StippledLoop turns on, the point bit covers
  // the size set by Points.
  Gl().pushAttrib(kCurrentBit | kPointBit | kLineBit | kEnableBit);
  Gl().pushMatrix();
}

PreviewGl::Scope::~Scope() {
  // Available() never changes its answer after the first lookup, so this pops exactly when the
  // constructor pushed.
  if (!Available()) return;
  Gl().popMatrix();
  Gl().popAttrib();
}

void PreviewGl::Colour(float r, float g, float b, float a) {
  if (Available()) Gl().color4f(r, g, b, a);
}

void PreviewGl::PlaceTurnedFrame(const nxVector& position, double degrees) {
  if (!Available()) return;
  // Translation comes first so that the turn is about the position itself, not about the old
  // origin.
  Gl().translated(position.x, position.y, -position.z);
  // Mirroring Z reverses the sense of a turn about Y. At 90 degrees the scene's +Z goes to +X; in
  // GL that direction is -Z, and -90 degrees takes it to +X as well.
  Gl().rotated(-degrees, 0.0, 1.0, 0.0);
}

void PreviewGl::Points(float size, const std::vector<nxVector>& points) {
  if (!Available()) return;
  // Must precede glBegin, as GL rejects a size change inside a begin and end pair.
  Gl().pointSize(size);
  Gl().begin(kPoints);
  Vertices(points);
  Gl().end();
}

void PreviewGl::StippledLoop(int factor, unsigned short pattern,
                             const std::vector<nxVector>& points) {
  if (!Available()) return;
  // Stippling and its pattern stay set after this call; an enclosing Scope takes them back.
  Gl().enable(kLineStipple);
  Gl().lineStipple(factor, pattern);
  Gl().begin(kLineLoop);
  Vertices(points);
  Gl().end();
}

void PreviewGl::LineLoop(const std::vector<nxVector>& points) {
  if (!Available()) return;
  // GL joins the last point to the first, so the list need not repeat its start.
  Gl().begin(kLineLoop);
  Vertices(points);
  Gl().end();
}

void PreviewGl::LineStrip(const std::vector<nxVector>& points) {
  if (!Available()) return;
  // Left open: n points give n - 1 segments.
  Gl().begin(kLineStrip);
  Vertices(points);
  Gl().end();
}

bool PreviewGl::SolidsAvailable() { return Solids(); }

PreviewGl::LitScope::LitScope(float r, float g, float b) {
  if (!Solids()) return;
  // Remembers that the pushes below took place, so the destructor pops only what was pushed.
  active_ = true;
  // There is no enable bit because the groups carry their own switches: lighting holds kLighting
  // and kLight0, depth holds the depth test, and transform holds normal rescaling.
  Gl().pushAttrib(kTransformBit | kDepthBufferBit | kLightingBit | kPolygonBit | kCurrentBit);
  Gl().pushMatrix();
  const float colour[4] = {r, g, b, 1.0f};
  // The last component of 0 makes this a direction rather than a place. GL transforms it by the
  // matrix current at this call, so later Translate or Rotate calls move the marker but not the
  // light.
  const float direction[4] = {-1.0f, 1.0f, 1.0f, 0.0f};
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float ambient[4] = {0.4f, 0.4f, 0.4f, 1.0f};
  const GlSolidEntryPoints& s = GlSolids();
  s.materialfv(kFrontAndBack, kAmbientAndDiffuse, colour);
  s.lightfv(kLight0, kPosition, direction);
  s.lightfv(kLight0, kDiffuse, white);
  s.lightModelfv(kLightModelAmbient, ambient);
  Gl().enable(kLighting);
  Gl().enable(kLight0);
  Gl().enable(kDepthTest);
  // Scale shrinks or stretches the normals along with the marker; rescaling brings them back to
  // unit length, which works because Scale uses one factor for all axes.
  Gl().enable(kRescaleNormal);
  s.shadeModel(kSmooth);
}

PreviewGl::LitScope::~LitScope() {
  if (!active_) return;
  Gl().popMatrix();
  Gl().popAttrib();
}

void PreviewGl::Translate(double x, double y, double z) {
  if (Available()) Gl().translated(x, y, z);
}

void PreviewGl::Rotate(double degrees, double x, double y, double z) {
  if (Available()) Gl().rotated(degrees, x, y, z);
}

void PreviewGl::Scale(double s) {
  if (Solids()) GlSolids().scaled(s, s, s);
}

void PreviewGl::Polygon(const nxVector& normal, const std::vector<nxVector>& corners, bool lines) {
  if (!Solids()) return;
  // Polygon mode cannot change between glBegin and glEnd, so it is set before and put back to
  // filled afterwards, whatever it was on entry.
  GlSolids().polygonMode(kFrontAndBack, lines ? kLine : kFill);
  Gl().begin(kPolygon);
  // One normal serves all corners. GL_POLYGON expects them to be coplanar and convex, in order
  // around the edge.
  GlSolids().normal3d(normal.x, normal.y, normal.z);
  for (const nxVector& p : corners) Gl().vertex3d(p.x, p.y, p.z);
  Gl().end();
  GlSolids().polygonMode(kFrontAndBack, kFill);
}

void PreviewGl::Cylinder(double baseRadius, double topRadius, double height, int slices, int stacks,
                         bool lines) {
  if (!Solids()) return;
  WithQuadric(lines, [&](void* q) {
    // A topRadius of 0 gives a cone. GLU leaves both ends open; Disk can close them.
    GlSolids().cylinder(q, baseRadius, topRadius, height, slices, stacks);
  });
}

void PreviewGl::Disk(double innerRadius, double outerRadius, int slices, int loops, bool lines) {
  if (!Solids()) return;
  // An innerRadius of 0 gives a full disk without a hole.
  WithQuadric(lines, [&](void* q) { GlSolids().disk(q, innerRadius, outerRadius, slices, loops); });
}

void PreviewGl::Cube(double size, bool wire) {
  if (!Solids()) return;
  // The key has to hold every argument the builder uses; one left out would return a shape made
  // for other values.
  Draw(Cached({0, size}, [&] { return PreviewShapes::Cube(size); }), wire);
}

void PreviewGl::Sphere(double radius, int slices, int stacks, bool wire) {
  if (!Solids()) return;
  // The key takes the counts as passed, before PreviewShapes::Sphere raises them to its minimum: 2
  // and 3 slices are stored separately though both build 3.
  Draw(Cached({1, radius, double(slices), double(stacks)},
              [&] { return PreviewShapes::Sphere(radius, slices, stacks); }),
       wire);
}

void PreviewGl::Torus(double innerRadius, double outerRadius, int sides, int rings, bool wire) {
  if (!Solids()) return;
  // The outer radius runs to the middle of the tube, so radii of 0.25 and 0.5 reach 0.75 from the
  // axis.
  Draw(Cached({2, innerRadius, outerRadius, double(sides), double(rings)},
              [&] { return PreviewShapes::Torus(innerRadius, outerRadius, sides, rings); }),
       wire);
}

void PreviewGl::Octahedron(bool wire) {
  if (!Solids()) return;
  // Without arguments the key is constant, so a single shape serves every call; its size comes
  // from the current matrix.
  Draw(Cached({3}, [] { return PreviewShapes::Octahedron(); }), wire);
}

void PreviewGl::Teapot(double size, bool wire) {
  if (!Solids()) return;
  Draw(Cached({4, size}, [&] { return PreviewShapes::Teapot(size); }), wire);
}

// The switch lasts beyond the call; PushEnableAttrib before it and PopAttrib after it bring back
// the earlier state.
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

// Pops the latest push of any kind, so each call must match one PushEnableAttrib, nested properly
// within any Scope.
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
  // Element (r, c) moves from 4r + c to 4c + r: the entry at row 0, column 3 goes from index 3 to
  // index 12.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) columnMajor[4 * c + r] = rowMajor[4 * r + c];
  // GL multiplies on the right, so the last call acts on a vertex first. With M moving Z by 5, a
  // scene Z of 3 is sent as -3, becomes 3, then 8, and ends at -8, the mirror of the scene's
  // result.
  Gl().scalef(1.0f, 1.0f, -1.0f);
  Gl().multMatrixf(columnMajor);
  Gl().scalef(1.0f, 1.0f, -1.0f);
}

// Has an effect only while kAlphaTest is on. PopAttrib after PushEnableAttrib restores that switch
// but not this function and ref.
void PreviewGl::AlphaGreater(float ref) {
  if (Available()) Gl().alphaFunc(kGreater, ref);
}

void PreviewGl::PlainPoints(const std::vector<nxVector>& points) {
  if (!Available()) return;
  // Sets no size, so the points take the one left by earlier GL state; an empty list draws
  // nothing.
  Gl().begin(kPoints);
  Vertices(points);
  Gl().end();
}
