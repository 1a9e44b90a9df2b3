// Tests of the crossed billboards: the squares and their quadrants, the GL state around a batch
// of instances, and the billboard texture.
#include "lvlib/preview/gl_3cross_billboard_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/preview/gl_3cross_texture_generator.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene.h"

namespace {

using apTestGL::Recorder;

TEST(GL3CrossBillboardRenderer, DrawsThreeSquaresOnTheirQuadrants) {
  // Declared before any drawing so that the GL calls made below are recorded.
  Recorder gl;
  apGL3CrossBillboardRenderer renderer;
  nxTransform<float> instance;
  instance.m.m[0][3] = 5;  // moved along x: handed over transposed
  renderer.SetupForRender(7);
  EXPECT_EQ(renderer.Draw(nxView(), instance), 3);
  renderer.CleanupAfterRender();
  const std::vector<std::string> calls = apTestGL::Calls();
  // Stops the test here if too few calls were recorded, since the next lines index the first two.
  ASSERT_GE(calls.size(), 2u);
  // 3553 is GL_TEXTURE_2D in decimal. Texturing is enabled and the texture bound before any
  // vertex, and disabled as the very last call.
  EXPECT_EQ(calls[0], "enable 3553");
  EXPECT_EQ(calls[1], "bindTexture 3553 7");
  EXPECT_EQ(calls.back(), "disable 3553");
  // The x offset of 5 is the thirteenth number, index 12, where a matrix stored by columns keeps
  // its translation.
  EXPECT_EQ(Recorder::Matching("multMatrixd"),
            (std::vector<std::string>{"multMatrixd 1 0 0 0 0 1 0 0 0 0 1 0 5 0 0 1"}));
  // Mode 7 is GL_QUADS. A single begin covers all three squares.
  EXPECT_EQ(Recorder::Matching("begin"), (std::vector<std::string>{"begin 7"}));
  // Each vertex after its texture coordinate: z = 0 shows u 0-0.5, v 0-0.5; x = 0 shows
  // u 0-0.5, v 0.5-1; y = 0 (from above) shows u 0.5-1, v 0.5-1.
  const std::vector<std::string> expected{
      "texCoord2f 0 0",     "vertex3f -0.5 -0.5 0", "texCoord2f 0.5 0",   "vertex3f 0.5 -0.5 0",
      "texCoord2f 0.5 0.5", "vertex3f 0.5 0.5 0",   "texCoord2f 0 0.5",   "vertex3f -0.5 0.5 0",
      "texCoord2f 0 0.5",   "vertex3f 0 -0.5 0.5",  "texCoord2f 0.5 0.5", "vertex3f 0 -0.5 -0.5",
      "texCoord2f 0.5 1",   "vertex3f 0 0.5 -0.5",  "texCoord2f 0 1",     "vertex3f 0 0.5 0.5",
      "texCoord2f 0.5 0.5", "vertex3f -0.5 0 0.5",  "texCoord2f 1 0.5",   "vertex3f 0.5 0 0.5",
      "texCoord2f 1 1",     "vertex3f 0.5 0 -0.5",  "texCoord2f 0.5 1",   "vertex3f -0.5 0 -0.5"};
  std::vector<std::string> corners;
  // Keeps the texture coordinates and vertices in call order and drops the rest, so the comparison
  // also proves that each coordinate precedes its vertex.
  for (const std::string& call : calls)
    if (call.rfind("texCoord2f", 0) == 0 || call.rfind("vertex3f", 0) == 0) corners.push_back(call);
  EXPECT_EQ(corners, expected);
}

TEST(GL3CrossBillboardRenderer, TheVertexBufferFormSwitchesTheArraysAroundABatchAndDrawsNothing) {
  Recorder gl;
  // Without vertex-buffer support the renderer draws immediately.
  apGL3CrossBillboardRenderer renderer;
  EXPECT_NE(
      dynamic_cast<const apGL3CrossBillboardRendererImpImmediate*>(renderer.GetImplementation()),
      nullptr);
  // Made directly, because the renderer does not select this form while HasVBOSupport returns
  // false.
  apGL3CrossBillboardRendererImpVBO buffers;
  EXPECT_EQ(
      buffers.vertexBuffer + buffers.texCoordBuffer + buffers.indexBuffer + buffers.instanceBuffer,
      0u);
  EXPECT_EQ(buffers.instanceCount, 0u);
  nxTransform<float> instance;
  buffers.SetupForRender();
  EXPECT_EQ(buffers.Draw(nxView(), instance), 0);
  buffers.CleanupAfterRender();
  // 32884 is GL_VERTEX_ARRAY and 32888 is GL_TEXTURE_COORD_ARRAY. The full list is compared, so a
  // GL call from Draw would show up between the enables and disables.
  EXPECT_EQ(apTestGL::Calls(),
            (std::vector<std::string>{"enableClientState 32884", "enableClientState 32888",
                                      "disableClientState 32884", "disableClientState 32888"}));
}

TEST(GL3CrossTextureGenerator, SetsUpAZeroedTextureOrNone) {
  Recorder gl;
  apGL3CrossTextureGenerator generator;
  // Sets the name that the generator will receive for its texture.
  apTestGL::NextTextureName() = 12;
  const auto pixels = generator.SetupTexture();
  ASSERT_TRUE(pixels);
  // 256 by 256 pixels of four bytes each make 262144 bytes.
  EXPECT_EQ(pixels->size(), 262144u);
  EXPECT_EQ(std::count(pixels->begin(), pixels->end(), 0), 262144);
  EXPECT_EQ(generator.GetTextureID(), 12u);
  EXPECT_EQ(Recorder::Matching("setupRGBATexture"),
            (std::vector<std::string>{"setupRGBATexture 12 256 256"}));

  apGL3CrossTextureGenerator none;
  // A texture name of 0 stands for failure: SetupTexture then returns no pixels and the generator
  // keeps ID 0.
  apTestGL::NextTextureName() = 0;
  EXPECT_FALSE(none.SetupTexture());
  EXPECT_EQ(none.GetTextureID(), 0u);
  // The one recorded call is from the first generator, so the failed set-up did not try to define
  // a texture.
  EXPECT_EQ(Recorder::Matching("setupRGBATexture").size(), 1u);
}

TEST(GL3CrossTextureGenerator, DrawsTheObjectWithoutTransformsAndRendersNothingWithoutTarget) {
  Recorder gl;
  auto scene = std::make_shared<nxScene>();
  scene->Init();
  nxTri tri{};
  tri.points[0] = scene->AddPoint(nxPoint{1, 2, 3});
  tri.points[1] = scene->AddPoint(nxPoint{4, 5, 6});
  tri.points[2] = scene->AddPoint(nxPoint{7, 8, 9});
  scene->AddTri(tri);
  nxTransform<double> moved;
  // An offset of 10 along x that would be visible if it were used: the first vertex would be at x
  // 11, or a multMatrixd would be recorded.
  moved.m.m[0][3] = 10;
  scene->SetTransform(moved);
  apGL3CrossTextureGenerator generator;
  nxBoundingBox box;
  const nxMatrix4x4<double> matrix;
  // Runs before DrawObject because the next check expects the whole call list to be empty.
  generator.DoRender(scene, box, matrix, 1, 0, nullptr);
  EXPECT_TRUE(apTestGL::Calls().empty()) << "no off-screen target";
  generator.DrawObject(scene, matrix, 0, nullptr);
  EXPECT_EQ(Recorder::Matching("vertex3f"),
            (std::vector<std::string>{"vertex3f 1 2 3", "vertex3f 4 5 6", "vertex3f 7 8 9"}));
  EXPECT_TRUE(Recorder::Matching("multMatrixd").empty());
  // The z mirror is the one scale applied, and the vertices are recorded with the coordinates they
  // were given.
  EXPECT_EQ(Recorder::Matching("scaled"), (std::vector<std::string>{"scaled 1 1 -1"}));

  // A child group's triangle comes first, its transform unused too; every vertex follows its
  // normal.
  auto child = std::make_shared<nxScene>();
  child->Init();
  nxTri inner{};
  // Negative x values tell the child's vertices apart from the parent's in the recorded order.
  inner.points[0] = child->AddPoint(nxPoint{-1, 0, 0});
  inner.points[1] = child->AddPoint(nxPoint{-2, 0, 0});
  inner.points[2] = child->AddPoint(nxPoint{-3, 0, 0});
  child->AddTri(inner);
  child->SetTransform(moved);
  scene->AddScene(child);
  // Drops the calls of the first DrawObject, which would otherwise put the parent's three vertices
  // ahead of the expected six.
  apTestGL::Calls().clear();
  generator.DrawObject(scene, matrix, 0, nullptr);
  EXPECT_EQ(Recorder::Matching("vertex3f"),
            (std::vector<std::string>{"vertex3f -1 0 0", "vertex3f -2 0 0", "vertex3f -3 0 0",
                                      "vertex3f 1 2 3", "vertex3f 4 5 6", "vertex3f 7 8 9"}));
  EXPECT_TRUE(Recorder::Matching("multMatrixd").empty());
  const std::vector<std::string>& calls = apTestGL::Calls();
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].rfind("vertex3f", 0) == 0) {
      // With i at 0, i - 1 would wrap around to a huge unsigned index, so the test stops before
      // reading it.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(calls[i - 1].rfind("normal3f", 0), 0u) << calls[i];
    }
}

}  // namespace
