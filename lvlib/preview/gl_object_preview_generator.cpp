// apGLObjectPreviewGenerator: framing, the camera and the object's textured draw.
#include "lvlib/preview/gl_object_preview_generator.h"

#include <cmath>

#include "lvlib/preview/gl_textured_renderer.h"
#include "lvlib/view3d/preview_display_options.h"
#include "nxlib/render/view.h"
#include "orvane/graphics/opengl_calls.h"

apGLObjectPreviewGenerator::Framing apGLObjectPreviewGenerator::FramingFor(
    const nxBoundingBox& box) {
  Framing f;
  f.centre = nxVector((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2,
                      (box.min.z + box.max.z) / 2);
  const nxVector d = box.max - f.centre;
  f.radius = std::fabs(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
  f.distance = f.radius / kSinHalfFieldOfView;
  f.nearPlane = (f.distance - f.radius) / 2;
  f.farPlane = 2 * f.radius + f.distance;
  return f;
}

void apGLObjectPreviewGenerator::SetupProjectionFromBBox(nxBoundingBox& box) {
  const Framing f = FramingFor(box);
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.pushMatrix();
  gl.loadIdentity();
  gl.perspective(60, 1, f.nearPlane, f.farPlane);
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.loadIdentity();
  // Single-precision arguments, as the float forms of the calls take them.
  auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  gl.translated(0, 0, single(-f.distance));
  gl.rotated(17.5, 1, 0, 0);
  gl.rotated(90, 0, 1, 0);
  gl.rotated(-45, 0, 1, 0);
  // The centre's z is not negated: preview geometry is drawn with z negated.
  gl.translated(single(-f.centre.x), single(-f.centre.y), single(f.centre.z));
}

void apGLObjectPreviewGenerator::DrawObject(std::shared_ptr<nxScene> scene,
                                            const nxMatrix4x4<double>&, nxBase* node) {
  apPreviewDisplayOptions::SetRenderingObjectPreview(1);
  std::unique_ptr<apGLTexturedRenderer> renderer(
      apGLTexturedRenderer::CreateImmediateRenderer(node));
  if (renderer) {
    renderer->Init(std::move(scene), 1);
    renderer->Draw(nxView());
  }
  apPreviewDisplayOptions::SetRenderingObjectPreview(0);
}

std::shared_ptr<unsigned char[]> apGLObjectPreviewGenerator::DoRender(std::shared_ptr<nxScene>,
                                                                      nxBoundingBox&,
                                                                      const nxMatrix4x4<double>&,
                                                                      nxBase*) {
  // No off-screen target is provided: there is nothing to draw into or read back.
  return nullptr;
}
