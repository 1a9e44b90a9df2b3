// The OpenGL call table.
#include "orvane/graphics/opengl_calls.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>

#include "orvane/core/utilities.h"

namespace Orvane {

namespace {

// Reading an error also clears it, so a second call does not report the same one again.
uint32_t GetError() { return static_cast<uint32_t>(glGetError()); }

// GLU returns null for a code it does not know, and this turns that into an empty string. The cast
// is needed because GLU's text is made of unsigned chars.
const char* ErrorString(uint32_t code) {
  const GLubyte* text = gluErrorString(static_cast<GLenum>(code));
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Reinterprets the array in place, which relies on GLuint being a 32-bit unsigned type. OpenGL
// silently ignores zeros and names that are not textures.
void DeleteTextures(int32_t count, const uint32_t* names) {
  glDeleteTextures(static_cast<GLsizei>(count), reinterpret_cast<const GLuint*>(names));
}

// Each push needs a matching pop; the attribute stack has a limited depth, and overflowing it is
// an OpenGL error that saves nothing.
void PushAttrib(uint32_t mask) { glPushAttrib(static_cast<GLbitfield>(mask)); }
void PopAttrib() { glPopAttrib(); }
void Viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  glViewport(x, y, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}
// The choice persists: later matrix pushes, pops, loads and multiplications act on the stack
// selected here.
void MatrixMode(uint32_t mode) { glMatrixMode(static_cast<GLenum>(mode)); }
void PushMatrix() { glPushMatrix(); }
void PopMatrix() { glPopMatrix(); }
void LoadIdentity() { glLoadIdentity(); }
// Multiplies the current matrix rather than replacing it, so load the identity first for a fresh
// projection.
void Ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
  glOrtho(left, right, bottom, top, zNear, zFar);
}
void LineWidth(float width) { glLineWidth(width); }
void Color3f(float red, float green, float blue) { glColor3f(red, green, blue); }
// Until End, only vertex data and a few related calls are legal. Even reading the error state is
// invalid here, so check for errors after End.
void Begin(uint32_t mode) { glBegin(static_cast<GLenum>(mode)); }
void Vertex3f(float x, float y, float z) { glVertex3f(x, y, z); }
void End() { glEnd(); }
void PointSize(float size) { glPointSize(size); }
// Has no visible effect until line stippling is enabled. Each pattern bit covers factor pixels,
// starting from the lowest bit.
void LineStipple(int32_t factor, uint16_t pattern) {
  glLineStipple(static_cast<GLint>(factor), static_cast<GLushort>(pattern));
}
void Enable(uint32_t capability) { glEnable(static_cast<GLenum>(capability)); }
void Disable(uint32_t capability) { glDisable(static_cast<GLenum>(capability)); }
// Takes effect only while blending is enabled.
void BlendFunc(uint32_t source, uint32_t destination) {
  glBlendFunc(static_cast<GLenum>(source), static_cast<GLenum>(destination));
}
void Color4f(float red, float green, float blue, float alpha) {
  glColor4f(red, green, blue, alpha);
}
// Only stores the colour; Clear applies it when its mask includes the colour buffer.
void ClearColor(float red, float green, float blue, float alpha) {
  glClearColor(red, green, blue, alpha);
}
void Clear(uint32_t mask) { glClear(static_cast<GLbitfield>(mask)); }
// Returns the first of range consecutive names, or 0 on failure. If a request for 3 returns 5, the
// lists are 5, 6 and 7.
uint32_t GenLists(int32_t range) { return glGenLists(static_cast<GLsizei>(range)); }
// Commands up to EndList are recorded into the list, replacing what it held. Lists cannot be
// nested in their definition: a second NewList before EndList is an error.
void NewList(uint32_t list, uint32_t mode) { glNewList(list, static_cast<GLenum>(mode)); }
void EndList() { glEndList(); }
void CallList(uint32_t list) { glCallList(list); }
// Deletes the names from list to list + range - 1, so range should match what GenLists was asked
// for.
void DeleteLists(uint32_t list, int32_t range) { glDeleteLists(list, static_cast<GLsizei>(range)); }
void Vertex3d(double x, double y, double z) { glVertex3d(x, y, z); }
void Normal3f(float x, float y, float z) { glNormal3f(x, y, z); }
void Scaled(double x, double y, double z) { glScaled(x, y, z); }
void Translated(double x, double y, double z) { glTranslated(x, y, z); }
// Reads 16 doubles in column-major order, so a translation sits in elements 12 to 14.
void MultMatrixd(const double* matrix) { glMultMatrixd(matrix); }
void PolygonMode(uint32_t face, uint32_t mode) {
  glPolygonMode(static_cast<GLenum>(face), static_cast<GLenum>(mode));
}
// The angle is in degrees, unlike the radians of the C++ maths functions.
void Rotated(double degrees, double x, double y, double z) { glRotated(degrees, x, y, z); }
// May return null when memory runs out. The caller owns the object and must pass it to
// DeleteQuadric; the untyped pointer spares callers the GLU headers.
void* NewQuadric() { return gluNewQuadric(); }
// The cast is unchecked, so here and in the calls below quadric must be a pointer obtained from
// NewQuadric.
void QuadricDrawStyle(void* quadric, uint32_t style) {
  gluQuadricDrawStyle(static_cast<GLUquadric*>(quadric), static_cast<GLenum>(style));
}
void Disk(void* quadric, double inner, double outer, int32_t slices, int32_t loops) {
  gluDisk(static_cast<GLUquadric*>(quadric), inner, outer, slices, loops);
}
void Sphere(void* quadric, double radius, int32_t slices, int32_t stacks) {
  gluSphere(static_cast<GLUquadric*>(quadric), radius, slices, stacks);
}
void DeleteQuadric(void* quadric) { gluDeleteQuadric(static_cast<GLUquadric*>(quadric)); }
void EnableClientState(uint32_t array) { glEnableClientState(static_cast<GLenum>(array)); }
void DisableClientState(uint32_t array) { glDisableClientState(static_cast<GLenum>(array)); }
void RasterPos2f(float x, float y) { glRasterPos2f(x, y); }
// Sets the value that the next depth-buffer clear writes; OpenGL clamps it to 0 to 1.
void ClearDepth(double depth) { glClearDepth(depth); }
void DepthFunc(uint32_t function) { glDepthFunc(static_cast<GLenum>(function)); }
void ShadeModel(uint32_t mode) { glShadeModel(static_cast<GLenum>(mode)); }
// How many floats are read depends on name: four for a colour such as diffuse, one for shininess.
void Materialfv(uint32_t face, uint32_t name, const float* values) {
  glMaterialfv(static_cast<GLenum>(face), static_cast<GLenum>(name), values);
}
// Reads width * height * 3 floats, bottom row first. The position passes through the current
// matrices, and if it is clipped nothing is drawn. Row length, alignment and zoom are set here
// because earlier calls may have changed them, and they keep these values afterwards.
void DrawRGBFloatPixels(float x, float y, int32_t width, int32_t height, const float* rgb) {
  glRasterPos2f(x, y);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelZoom(1.0f, 1.0f);
  glDrawPixels(static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGB, GL_FLOAT, rgb);
}
uint32_t GenTexture() {
  // Stays 0 if OpenGL generates nothing; 0 is never a generated name, so callers can test for it.
  GLuint name = 0;
  glGenTextures(1, &name);
  return name;
}
// The rows are packed (row length = width, alignment 1; neither is restored), minification
// linear, magnification nearest.
void SetupRGBATexture(uint32_t name, int32_t width, int32_t height, const void* pixels) {
  glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The texture stays bound on return, replacing whatever was bound before.
  glBindTexture(GL_TEXTURE_2D, name);
  // The default minification filter expects mipmaps. Only level 0 is uploaded below, so without
  // this line the texture would be incomplete and would not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Each pixel is one 32-bit word with red in the lowest byte and alpha in the highest, so opaque
  // red is 0xFF0000FF. Null pixels allocate the storage but leave its contents undefined.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV,
               pixels);
}

void BindTexture(uint32_t target, uint32_t name) {
  glBindTexture(static_cast<GLenum>(target), name);
}
void TexCoord2f(float s, float t) { glTexCoord2f(s, t); }
// Fragments are tested against reference only while the alpha test is enabled.
void AlphaFunc(uint32_t function, float reference) {
  glAlphaFunc(static_cast<GLenum>(function), reference);
}
void PixelStorei(uint32_t name, int32_t value) { glPixelStorei(static_cast<GLenum>(name), value); }
void TexParameteri(uint32_t target, uint32_t name, int32_t value) {
  glTexParameteri(static_cast<GLenum>(target), static_cast<GLenum>(name), value);
}
// internalFormat is signed while format and type are not, following OpenGL's own signature.
void TexImage2D(uint32_t target, int32_t level, int32_t internalFormat, int32_t width,
                int32_t height, int32_t border, uint32_t format, uint32_t type,
                const void* pixels) {
  glTexImage2D(static_cast<GLenum>(target), level, internalFormat, width, height, border,
               static_cast<GLenum>(format), static_cast<GLenum>(type), pixels);
}
// fovy is the vertical angle in degrees and zNear must be above 0. Like Ortho, this multiplies the
// current matrix.
void Perspective(double fovy, double aspect, double zNear, double zFar) {
  gluPerspective(fovy, aspect, zNear, zFar);
}

// Code using the table can pass kOVGL constants without including the OpenGL headers. Both sets of
// numbers are visible here, so a constant that differs stops the build instead of sending a wrong
// value to OpenGL. A constant added later needs its own check.
static_assert(kOVGLAllAttribBits == GL_ALL_ATTRIB_BITS && kOVGLModelView == GL_MODELVIEW &&
                  kOVGLProjection == GL_PROJECTION && kOVGLLineLoop == GL_LINE_LOOP &&
                  kOVGLPoints == GL_POINTS && kOVGLLines == GL_LINES &&
                  kOVGLLineStrip == GL_LINE_STRIP && kOVGLQuads == GL_QUADS &&
                  kOVGLPolygon == GL_POLYGON && kOVGLCurrentBit == GL_CURRENT_BIT &&
                  kOVGLPointBit == GL_POINT_BIT && kOVGLLineBit == GL_LINE_BIT &&
                  kOVGLDepthBufferBit == GL_DEPTH_BUFFER_BIT &&
                  kOVGLColorBufferBit == GL_COLOR_BUFFER_BIT && kOVGLLineSmooth == GL_LINE_SMOOTH &&
                  kOVGLLineStipple == GL_LINE_STIPPLE && kOVGLBlend == GL_BLEND &&
                  kOVGLSrcAlpha == GL_SRC_ALPHA && kOVGLOneMinusSrcAlpha == GL_ONE_MINUS_SRC_ALPHA,
              "the framework's OpenGL numbers are the library's");
static_assert(kOVGLTriangles == GL_TRIANGLES && kOVGLCompile == GL_COMPILE &&
                  kOVGLFrontAndBack == GL_FRONT_AND_BACK && kOVGLLine == GL_LINE &&
                  kOVGLFill == GL_FILL && kOVGLLighting == GL_LIGHTING &&
                  kOVGLLight0 == GL_LIGHT0 && kOVGLTexture2D == GL_TEXTURE_2D &&
                  kOVGLTriangleFan == GL_TRIANGLE_FAN && kOVGLDepthTest == GL_DEPTH_TEST &&
                  kOVGLEnableBit == GL_ENABLE_BIT && kOVGLUFill == GLU_FILL &&
                  kOVGLUSilhouette == GLU_SILHOUETTE && kOVGLVertexArray == GL_VERTEX_ARRAY,
              "the preview's OpenGL numbers are the library's");
static_assert(kOVGLPolygonSmooth == GL_POLYGON_SMOOTH && kOVGLLess == GL_LESS &&
                  kOVGLSmooth == GL_SMOOTH,
              "the network view's OpenGL numbers are the library's");
static_assert(kOVGLAlphaTest == GL_ALPHA_TEST && kOVGLGreater == GL_GREATER &&
                  kOVGLUnpackRowLength == GL_UNPACK_ROW_LENGTH &&
                  kOVGLUnpackAlignment == GL_UNPACK_ALIGNMENT &&
                  kOVGLTextureMinFilter == GL_TEXTURE_MIN_FILTER && kOVGLLinear == GL_LINEAR &&
                  kOVGLRGBA8 == GL_RGBA8 && kOVGLRGBA == GL_RGBA &&
                  kOVGLUnsignedByte == GL_UNSIGNED_BYTE,
              "the textured previews' OpenGL numbers are the library's");

// The entries are matched to the members of OVOpenGLCalls by position, and the order differs from
// that of the functions above. Add a new entry at the place its member has in the struct:
// neighbours with the same signature, such as PushMatrix and PopMatrix, would compile even when
// swapped.
OVOpenGLCalls LibraryCalls() {
  return OVOpenGLCalls{&GetError,
                       &ErrorString,
                       &DeleteTextures,
                       &PushAttrib,
                       &PopAttrib,
                       &Viewport,
                       &MatrixMode,
                       &PushMatrix,
                       &PopMatrix,
                       &LoadIdentity,
                       &Ortho,
                       &LineWidth,
                       &Color3f,
                       &Begin,
                       &Vertex3f,
                       &End,
                       &PointSize,
                       &LineStipple,
                       &Enable,
                       &Disable,
                       &BlendFunc,
                       &Color4f,
                       &ClearColor,
                       &Clear,
                       &GenLists,
                       &NewList,
                       &EndList,
                       &CallList,
                       &DeleteLists,
                       &Vertex3d,
                       &Normal3f,
                       &Scaled,
                       &Translated,
                       &MultMatrixd,
                       &PolygonMode,
                       &GenTexture,
                       &SetupRGBATexture,
                       &Rotated,
                       &NewQuadric,
                       &QuadricDrawStyle,
                       &Disk,
                       &Sphere,
                       &DeleteQuadric,
                       &EnableClientState,
                       &DisableClientState,
                       &RasterPos2f,
                       &ClearDepth,
                       &DepthFunc,
                       &ShadeModel,
                       &BindTexture,
                       &TexCoord2f,
                       &AlphaFunc,
                       &PixelStorei,
                       &TexParameteri,
                       &TexImage2D,
                       &Perspective,
                       &Materialfv,
                       &DrawRGBFloatPixels};
}

// One table for the whole process, with no lock, so entries should change only while no other
// thread is drawing. Static initialisers in other source files should not count on it being filled
// yet.
OVOpenGLCalls calls = LibraryCalls();

}  // namespace

// Hands out the live table, not a copy: an entry replaced through the reference affects every
// later caller, including OVCheckOpenGLError.
OVOpenGLCalls& OVGetOpenGLCalls() { return calls; }

// Overwrites the table in place, so references obtained earlier stay valid and see the library
// functions again.
void OVResetOpenGLCalls() { calls = LibraryCalls(); }

// Reads one error per call. OpenGL may hold several flags at once, and any others remain for later
// calls. Both lookups go through the table, so replaced entries are honoured here too.
void OVCheckOpenGLError() {
  const uint32_t code = calls.getError();
  if (code == 0) return;
  const char* text = calls.errorString(code);
  // ErrorString never returns null, but an entry put in its place might, and appending a null
  // pointer to a string is undefined.
  OVPrintMessage(std::string("OpenGL error : ") + (text ? text : ""));
}

}  // namespace Orvane
