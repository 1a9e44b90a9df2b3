// The framework's one door to OpenGL and GLU: a table of the calls it makes, defaulting to
// the libraries. Tests replace entries to record calls without a context.
#pragma once

#include <cstdint>

namespace Orvane {

// The OpenGL values the framework passes through the table (the library's own numbers).
constexpr uint32_t kOVGLAllAttribBits = 0xFFFFFFFF;
constexpr uint32_t kOVGLModelView = 0x1700;
constexpr uint32_t kOVGLProjection = 0x1701;
constexpr uint32_t kOVGLLineLoop = 0x0002;

struct OVOpenGLCalls {
  uint32_t (*getError)();
  const char* (*errorString)(uint32_t code);
  void (*deleteTextures)(int32_t count, const uint32_t* names);
  // What the focus ring of a canvas draws with.
  void (*pushAttrib)(uint32_t mask);
  void (*popAttrib)();
  void (*viewport)(int32_t x, int32_t y, int32_t width, int32_t height);
  void (*matrixMode)(uint32_t mode);
  void (*pushMatrix)();
  void (*popMatrix)();
  void (*loadIdentity)();
  void (*ortho)(double left, double right, double bottom, double top, double zNear, double zFar);
  void (*lineWidth)(float width);
  void (*color3f)(float red, float green, float blue);
  void (*begin)(uint32_t mode);
  void (*vertex3f)(float x, float y, float z);
  void (*end)();
};

// The table in use; change its entries to redirect calls, ResetOpenGLCalls to restore.
OVOpenGLCalls& OVGetOpenGLCalls();
void OVResetOpenGLCalls();

// Prints "OpenGL error : " and the code's text when an OpenGL error is pending.
void OVCheckOpenGLError();

}  // namespace Orvane
