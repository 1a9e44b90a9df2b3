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
constexpr uint32_t kOVGLPoints = 0x0000;
constexpr uint32_t kOVGLLines = 0x0001;
constexpr uint32_t kOVGLLineStrip = 0x0003;
constexpr uint32_t kOVGLQuads = 0x0007;
constexpr uint32_t kOVGLPolygon = 0x0009;
constexpr uint32_t kOVGLCurrentBit = 0x0001;
constexpr uint32_t kOVGLPointBit = 0x0002;
constexpr uint32_t kOVGLLineBit = 0x0004;
constexpr uint32_t kOVGLDepthBufferBit = 0x0100;
constexpr uint32_t kOVGLColorBufferBit = 0x4000;
constexpr uint32_t kOVGLLineSmooth = 0x0B20;
constexpr uint32_t kOVGLLineStipple = 0x0B24;
constexpr uint32_t kOVGLBlend = 0x0BE2;
constexpr uint32_t kOVGLSrcAlpha = 0x0302;
constexpr uint32_t kOVGLOneMinusSrcAlpha = 0x0303;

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
  // What the two-dimensional editor canvases draw with besides.
  void (*pointSize)(float size);
  void (*lineStipple)(int32_t factor, uint16_t pattern);
  void (*enable)(uint32_t capability);
  void (*disable)(uint32_t capability);
  void (*blendFunc)(uint32_t source, uint32_t destination);
  void (*color4f)(float red, float green, float blue, float alpha);
  void (*clearColor)(float red, float green, float blue, float alpha);
  void (*clear)(uint32_t mask);
};

// The table in use; change its entries to redirect calls, ResetOpenGLCalls to restore.
OVOpenGLCalls& OVGetOpenGLCalls();
void OVResetOpenGLCalls();

// Prints "OpenGL error : " and the code's text when an OpenGL error is pending.
void OVCheckOpenGLError();

}  // namespace Orvane
