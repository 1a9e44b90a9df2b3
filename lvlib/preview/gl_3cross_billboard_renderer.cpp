// apGL3CrossBillboardRenderer: the three squares and their texture quadrants.
#include "lvlib/preview/gl_3cross_billboard_renderer.h"

#include "orvane/graphics/opengl_calls.h"

using Orvane::OVGetOpenGLCalls;

namespace {

// A corner: texture coordinate, then position.
struct Corner {
  // The rows of kCross are filled by position, so this order must match the table and the
  // texCoord2f and vertex3f calls in Draw.
  float u, v, x, y, z;
};

// z = 0 shows u 0-0.5, v 0-0.5; x = 0 shows u 0-0.5, v 0.5-1; y = 0 (from above) shows
// u 0.5-1, v 0.5-1.
constexpr Corner kCross[12] = {
    {0, 0, -0.5f, -0.5f, 0},   {0.5f, 0, 0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.5f, 0.5f, 0},
    {0, 0.5f, -0.5f, 0.5f, 0}, {0, 0.5f, 0, -0.5f, 0.5f}, {0.5f, 0.5f, 0, -0.5f, -0.5f},
    {0.5f, 1, 0, 0.5f, -0.5f}, {0, 1, 0, 0.5f, 0.5f},     {0.5f, 0.5f, -0.5f, 0, 0.5f},
    {1, 0.5f, 0.5f, 0, 0.5f},  {1, 1, 0.5f, 0, -0.5f},    {0.5f, 1, -0.5f, 0, -0.5f},
};

// GL_TEXTURE_COORD_ARRAY.
constexpr uint32_t kTextureCoordArray = 0x8078;

}  // namespace

int apGL3CrossBillboardRendererImpImmediate::Draw(const nxView&, nxTransform<float>& transform) {
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  double columns[16];
  // The matrix is stored by rows, with the translation in column 3, while OpenGL reads it by
  // columns. An x offset in m[0][3] therefore goes to columns[12].
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) columns[c * 4 + r] = transform.m.m[r][c];
  gl.pushMatrix();
  // Mirroring z on both sides of the transform converts it between opposite z directions. A corner
  // at z 0.5 under an identity transform is flipped twice and stays at 0.5, while a translation of
  // 5 along z becomes -5.
  gl.scaled(1, 1, -1);
  gl.multMatrixd(columns);
  gl.scaled(1, 1, -1);
  gl.color3f(1, 1, 1);
  // Quads take the vertices four at a time, so the twelve corners give three squares and their
  // order within each row of four matters.
  gl.begin(Orvane::kOVGLQuads);
  for (const Corner& corner : kCross) {
    gl.texCoord2f(corner.u, corner.v);
    gl.vertex3f(corner.x, corner.y, corner.z);
  }
  gl.end();
  // Restores the caller's matrix, so one instance's transform does not carry over to the next.
  gl.popMatrix();
  return 3;
}

void apGL3CrossBillboardRendererImpVBO::SetupForRender() {
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.enableClientState(Orvane::kOVGLVertexArray);
  gl.enableClientState(kTextureCoordArray);
}

void apGL3CrossBillboardRendererImpVBO::CleanupAfterRender() {
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.disableClientState(Orvane::kOVGLVertexArray);
  gl.disableClientState(kTextureCoordArray);
}

// The implementation is chosen once and imp_ is set on either branch, so the other methods use it
// without a null check.
apGL3CrossBillboardRenderer::apGL3CrossBillboardRenderer() {
  if (HasVBOSupport())
    imp_ = std::make_unique<apGL3CrossBillboardRendererImpVBO>();
  else
    imp_ = std::make_unique<apGL3CrossBillboardRendererImpImmediate>();
}

apGL3CrossBillboardRenderer::~apGL3CrossBillboardRenderer() = default;

void apGL3CrossBillboardRenderer::SetupForRender(const unsigned int& textureName) {
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.enable(Orvane::kOVGLTexture2D);
  gl.bindTexture(Orvane::kOVGLTexture2D, textureName);
  imp_->SetupForRender();
}

int apGL3CrossBillboardRenderer::Draw(const nxView& view, nxTransform<float>& transform) {
  OVGetOpenGLCalls().color3f(1, 1, 1);
  imp_->Draw(view, transform);
  return 3;
}

void apGL3CrossBillboardRenderer::CleanupAfterRender() {
  imp_->CleanupAfterRender();
  // Switches texturing off but leaves the texture bound, so later code that enables texturing has
  // to bind its own.
  OVGetOpenGLCalls().disable(Orvane::kOVGLTexture2D);
}
