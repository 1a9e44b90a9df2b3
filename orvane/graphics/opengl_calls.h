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
// What the 3D preview's renderers and handles pass besides.
constexpr uint32_t kOVGLTriangles = 0x0004;
constexpr uint32_t kOVGLCompile = 0x1300;
constexpr uint32_t kOVGLFrontAndBack = 0x0408;
constexpr uint32_t kOVGLLine = 0x1B01;
constexpr uint32_t kOVGLFill = 0x1B02;
constexpr uint32_t kOVGLLighting = 0x0B50;
constexpr uint32_t kOVGLLight0 = 0x4000;
constexpr uint32_t kOVGLTexture2D = 0x0DE1;
constexpr uint32_t kOVGLTriangleFan = 0x0006;
constexpr uint32_t kOVGLDepthTest = 0x0B71;
constexpr uint32_t kOVGLEnableBit = 0x00002000;
constexpr uint32_t kOVGLUFill = 100012;
constexpr uint32_t kOVGLUSilhouette = 100013;
constexpr uint32_t kOVGLVertexArray = 0x8074;
// What the network view draws with besides.
constexpr uint32_t kOVGLPolygonSmooth = 0x0B41;
constexpr uint32_t kOVGLLess = 0x0201;
constexpr uint32_t kOVGLSmooth = 0x1D01;
// What the textured previews upload and draw with.
constexpr uint32_t kOVGLAlphaTest = 0x0BC0;
constexpr uint32_t kOVGLGreater = 0x0204;
constexpr uint32_t kOVGLUnpackRowLength = 0x0CF2;
constexpr uint32_t kOVGLUnpackAlignment = 0x0CF5;
constexpr uint32_t kOVGLTextureMinFilter = 0x2801;
constexpr uint32_t kOVGLLinear = 0x2601;
constexpr uint32_t kOVGLRGBA8 = 0x8058;
constexpr uint32_t kOVGLRGBA = 0x1908;
constexpr uint32_t kOVGLUnsignedByte = 0x1401;
constexpr uint32_t kOVGLNormalize = 0x0BA1;
constexpr uint32_t kOVGLDiffuse = 0x1201;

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
  // What the 3D preview's renderers and handles draw with besides: display lists, matrices,
  // double vertices, normals and the billboard textures.
  uint32_t (*genLists)(int32_t range);
  void (*newList)(uint32_t list, uint32_t mode);
  void (*endList)();
  void (*callList)(uint32_t list);
  void (*deleteLists)(uint32_t list, int32_t range);
  void (*vertex3d)(double x, double y, double z);
  void (*normal3f)(float x, float y, float z);
  void (*scaled)(double x, double y, double z);
  void (*translated)(double x, double y, double z);
  // Sixteen values in OpenGL's column order.
  void (*multMatrixd)(const double* matrix);
  void (*polygonMode)(uint32_t face, uint32_t mode);
  // One new texture name, 0 when none can be had.
  uint32_t (*genTexture)();
  // An RGBA8 texture of width x height bytes-per-pixel-4 rows, bound and filled from pixels.
  void (*setupRGBATexture)(uint32_t name, int32_t width, int32_t height, const void* pixels);
  void (*rotated)(double degrees, double x, double y, double z);
  // GLU quadrics: null when none can be made.
  void* (*newQuadric)();
  void (*quadricDrawStyle)(void* quadric, uint32_t style);
  void (*disk)(void* quadric, double inner, double outer, int32_t slices, int32_t loops);
  void (*sphere)(void* quadric, double radius, int32_t slices, int32_t stacks);
  void (*deleteQuadric)(void* quadric);
  void (*enableClientState)(uint32_t array);
  void (*disableClientState)(uint32_t array);
  // What the network view draws with besides: bitmap text positions and the frame's set-up.
  void (*rasterPos2f)(float x, float y);
  void (*clearDepth)(double depth);
  void (*depthFunc)(uint32_t function);
  void (*shadeModel)(uint32_t mode);
  // What the textured previews draw with besides: material textures, texture coordinates and
  // the alpha test; the object preview's perspective.
  void (*bindTexture)(uint32_t target, uint32_t name);
  void (*texCoord2f)(float s, float t);
  void (*alphaFunc)(uint32_t function, float reference);
  void (*pixelStorei)(uint32_t name, int32_t value);
  void (*texParameteri)(uint32_t target, uint32_t name, int32_t value);
  void (*texImage2D)(uint32_t target, int32_t level, int32_t internalFormat, int32_t width,
                     int32_t height, int32_t border, uint32_t format, uint32_t type,
                     const void* pixels);
  void (*perspective)(double fovy, double aspect, double zNear, double zFar);
  // The node previews' lit meshes take their colour as diffuse material.
  void (*materialfv)(uint32_t face, uint32_t name, const float* values);
  // An image of width x height RGB floats, rows packed and the first row lowest, drawn unzoomed
  // from the raster position (x, y) under the current matrices. The unpack row length, the
  // alignment and the zoom stay as the call leaves them (width, 1, 1).
  void (*drawRGBFloatPixels)(float x, float y, int32_t width, int32_t height, const float* rgb);
};

// The table in use; change its entries to redirect calls, ResetOpenGLCalls to restore.
OVOpenGLCalls& OVGetOpenGLCalls();
void OVResetOpenGLCalls();

// Prints "OpenGL error : " and the code's text when an OpenGL error is pending.
void OVCheckOpenGLError();

}  // namespace Orvane
