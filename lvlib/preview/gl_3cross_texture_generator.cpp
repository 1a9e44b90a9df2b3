// apGL3CrossTextureGenerator: the billboard texture and the object's geometry.
#include "lvlib/preview/gl_3cross_texture_generator.h"

#include "lvlib/preview/gl_textured_renderer.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/scene.h"
#include "orvane/graphics/opengl_calls.h"

using Orvane::OVGetOpenGLCalls;

// The buffer holds 256 x 256 x 4 = 262,144 bytes. The texture name is kept in texture_, and no
// destructor here deletes it, so the caller has to take it over through GetTextureID.
// RenderBillboardData reads a null answer as "no texture".
std::shared_ptr<std::vector<unsigned char>> apGL3CrossTextureGenerator::SetupTexture() {
  // Zeroed: nothing is rendered into it, and uploading uninitialised bytes would show garbage.
  auto pixels = std::make_shared<std::vector<unsigned char>>(kSize * kSize * 4, 0);
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  texture_ = gl.genTexture();
  if (texture_ == 0) return nullptr;
  gl.setupRGBATexture(texture_, kSize, kSize, pixels->data());
  return pixels;
}

void apGL3CrossTextureGenerator::DoRender(std::shared_ptr<nxScene>, nxBoundingBox&,
                                          const nxMatrix4x4<double>&, const unsigned char&,
                                          const unsigned char&, nxBase*) {
  if (!SetupForRender()) return;
}

void apGL3CrossTextureGenerator::DrawObject(std::shared_ptr<nxScene> scene,
                                            const nxMatrix4x4<double>& matrix,
                                            const unsigned char& textured, nxBase* node) {
  // Also ends the recursion below: a group whose scene is null draws nothing.
  if (!scene) return;
  if (textured) {
    std::unique_ptr<apGLTexturedRenderer> renderer(
        apGLTexturedRenderer::CreateImmediateRenderer(node));
    if (!renderer) return;
    renderer->Init(scene, 1);
    renderer->Draw(nxView());
    return;
  }
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.pushMatrix();
  // Groups are numbered from 1. The children must come before the z flip: each level flips for
  // itself, so a child drawn after scaled(1, 1, -1) would be flipped twice and come out
  // unmirrored. They must also stay outside begin/end, where matrix calls are not allowed.
  for (uint32_t i = 1; i <= scene->NumGroups(); ++i) {
    if (const nxGeomGroup* group = scene->GetPGroup(static_cast<int32_t>(i)))
      DrawObject(group->scene, matrix, textured, node);
  }
  gl.scaled(1, 1, -1);
  gl.begin(Orvane::kOVGLTriangles);
  for (uint32_t t = 1; t <= scene->NumTris(); ++t) {
    const nxTri* tri = scene->GetPTri(t);
    nxFVector points[3];
    nxVector normals[3];
    scene->GetPointVecs(tri->points, points, 3, false);
    scene->GetNormals(tri->normals, normals, 3, false);
    for (int k = 0; k < 3; ++k) {
      // The normal goes first, because vertex3f takes whatever normal is current when it is
      // called.
      gl.normal3f(static_cast<float>(normals[k].x), static_cast<float>(normals[k].y),
                  static_cast<float>(normals[k].z));
      gl.vertex3f(points[k].x, points[k].y, points[k].z);
    }
  }
  gl.end();
  gl.popMatrix();
}
