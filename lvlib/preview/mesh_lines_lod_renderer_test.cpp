// Tests of the mesh-lines level-of-detail renderer: its levels, the level a budget chooses and
// the derived context ids.
#include "lvlib/preview/mesh_lines_lod_renderer.h"

#include <gtest/gtest.h>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

namespace {

// Checks the level-of-detail renderer from its pure arithmetic up to the GL calls it causes. Most
// scenes come from this helper, which lays quads in a row; each quad is two triangles and so six
// lines, and 500 of them give the 3000 used throughout. PrepForRender comes last because the
// renderer reads the triangle count taken at prep. The drawing test records GL calls and counts
// corners to tell which level was drawn.
std::shared_ptr<nxScene> SceneOfTriangles(int quads) {
  auto scene = std::make_shared<nxScene>();
  scene->Init();
  const uint32_t material = scene->AddMaterial(nxMaterial());
  for (int i = 0; i < quads; ++i)
    scene->AddPolyPlane(nxVector(i, 0, 0), nxVector(1, 0, 0), nxVector(0, 0, 1), material);
  scene->PrepForRender();
  return scene;
}

TEST(MeshLinesLodRenderer, BuildsPowersOfFourUpToTheLineTotal) {
  apGLMeshLinesLodRenderer lod;
  lod.Init(SceneOfTriangles(500));  // 1000 triangles: L = 3000
  EXPECT_EQ(lod.LineTotal(), 3000u);
  // The steps are 1, 4, 16, 64, 256 and 1024; the next, 4096, exceeds 3000.
  EXPECT_EQ(lod.NumOwnLevels(), 6u);
  EXPECT_EQ(lod.CoarsestStep(), 1024u);
  lod.Init(SceneOfTriangles(1));
  // One quad: L = 6, steps 1 and 4; a second Init keeps only its own levels.
  EXPECT_EQ(lod.NumOwnLevels(), 2u);
  auto empty = std::make_shared<nxScene>();
  empty->Init();
  empty->PrepForRender();
  lod.Init(empty);
  EXPECT_EQ(lod.NumOwnLevels(), 0u);
  // The budget is ample, so the 0 comes from having no levels.
  EXPECT_EQ(lod.Draw(nxView(), 0, 100000000), 0);

  // One triangle: L = 3, the one level of step 1.
  auto one = std::make_shared<nxScene>();
  one->Init();
  nxTri tri{};
  // Gives the points (0,0), (1,1) and (2,0) in the z = 0 plane, a triangle with area.
  for (int i = 0; i < 3; ++i)
    tri.points[i] = one->AddPoint(nxPoint{static_cast<float>(i), static_cast<float>(i == 1), 0});
  one->AddTri(tri);
  one->PrepForRender();
  lod.Init(one);
  EXPECT_EQ(lod.NumOwnLevels(), 1u);
  EXPECT_EQ(lod.CoarsestStep(), 1u);
}

// A handler with fixed answers, enough to be constructed; the test uses only its renderer manager.
class LevelsHandler : public apPreviewHandler {
 public:
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(); }
  nxVector HandlePositionL() override { return nxVector(); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 7; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 7; }
};

TEST(MeshLinesLodRenderer, TheHandlerFormRegistersTheLevelsUnderTheDerivedId) {
  LevelsHandler handler;
  apGLMeshLinesLodRenderer lod;
  lod.Init(&handler, 2, SceneOfTriangles(500));
  const auto* levels = handler.RendererManager().MeshLinesRenderers(lod.GenerateContextID(2));
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->size(), 6u);
  EXPECT_EQ(lod.RegisteredLevels(), 6u);
  lod.Init(&handler, 2, SceneOfTriangles(1));
  // Two levels, not eight: the second Init removed the six registered under the same id.
  EXPECT_EQ(handler.RendererManager().MeshLinesRenderers(lod.GenerateContextID(2))->size(), 2u);
  // Levels are registered here, so it is the null handler alone that makes Draw return 0.
  EXPECT_EQ(lod.Draw(nullptr, 2, nxView(), 0, 100000000), 0);
}

// Drawn through a population's preview handler, the chosen level's lines reach GL: a level of
// step s draws triangles 1, 1 + s, ... of the 1000, three corners each, outlined unless shaded.
TEST(MeshLinesLodRenderer, APopulationHandlerDrawsTheChosenLevel) {
  struct Case {
    unsigned long budget;
    unsigned char shaded;
    size_t corners;  // 0: nothing drawn
  };
  // Each budget is compared with 3000 / 4^k rounded down. For 12, step 64 is estimated at 46 and
  // refused, while step 256 is estimated at 11 and drawn, though its four triangles have 12
  // corners.
  const Case cases[] = {
      {1000, 0, 750},        // step 4: 250 triangles
      {100000000, 1, 3000},  // step 1
      {12, 0, 12},           // step 256: triangles 1, 257, 513, 769
      {3, 1, 3},             // step 1024: the first triangle alone
      {2, 0, 0},             // even the coarsest level reaches the budget
  };
  nxBase root;
  Populator4* node = poptest::MakePopulation(&root, "Pop");
  apPreviewHandler& handler = node->PreviewHandlerRef();
  const std::shared_ptr<nxScene> scene = SceneOfTriangles(500);
  apGLMeshLinesLodRenderer lod;
  const unsigned int context = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "budget " << c.budget);
    apTestGL::Recorder gl;
    lod.Init(&handler, context, scene);  // fresh levels: the drawn one compiles its lines
    // Drops whatever Init recorded, so the counts below belong to Draw alone.
    apTestGL::Calls().clear();
    EXPECT_EQ(lod.Draw(&handler, context, nxView(), c.shaded, c.budget), c.corners ? 1 : 0);
    EXPECT_EQ(apTestGL::Recorder::Matching("vertex3f").size(), c.corners);
    EXPECT_EQ(apTestGL::Recorder::Matching("callList").size(), c.corners ? 1u : 0u);
    const bool outlined = !apTestGL::Recorder::Matching("polygonMode 1032 6913").empty();
    EXPECT_EQ(outlined, c.corners > 0 && !c.shaded);
    if (!c.corners) {
      // Draw returns before it reaches the handler, so not a single GL call is expected.
      EXPECT_TRUE(apTestGL::Calls().empty());
    }
  }
}

TEST(MeshLinesLodRenderer, TheRunningIdIsSixteenBitsAndWraps) {
  // The counter is static and shared by every renderer in the process, so it is put back at the
  // end for later tests.
  const uint16_t saved = apGLMeshLinesLodRenderer::ms_runningID;
  apGLMeshLinesLodRenderer::ms_runningID = 65535;
  apGLMeshLinesLodRenderer last;
  // Declaration order matters: the first object takes 65535 and wraps the counter to 0, the second
  // takes 0 and leaves 1.
  apGLMeshLinesLodRenderer wrapped;
  EXPECT_EQ(last.Id(), 65535);
  EXPECT_EQ(wrapped.Id(), 0);
  EXPECT_EQ(apGLMeshLinesLodRenderer::ms_runningID, 1);
  apGLMeshLinesLodRenderer::ms_runningID = saved;
}

// A result of 6 is one past the last level and means none fits: budget 2 equals the coarsest
// estimate, and no estimate is below 0. Budget 3001 is just enough for all 3000 lines.
TEST(MeshLinesLodRenderer, ChoosesTheMostDetailedLevelUnderTheBudget) {
  struct Case {
    uint64_t budget, level;
  };
  // L = 3000 with six levels: estimates 3000, 750, 187, 46, 11, 2.
  const Case cases[] = {{1000, 1}, {100000000, 0}, {2, 6}, {0, 6}, {3001, 0}, {12, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    EXPECT_EQ(apGLMeshLinesLodRenderer::ChooseLevel(3000, 6, c.budget), c.level);
  }
}

TEST(MeshLinesLodRenderer, EachRendererRegistersUnderAContextOfItsOwn) {
  apGLMeshLinesLodRenderer first;
  apGLMeshLinesLodRenderer second;
  const unsigned int context = 5;
  // The two are constructed back to back, so their ids differ by one. The unsigned difference is
  // 65536 even if the id wraps from 65535 to 0 between them.
  EXPECT_EQ(second.GenerateContextID(context) - first.GenerateContextID(context), 65536u);
  EXPECT_EQ(first.GenerateContextID(context),
            context + (static_cast<unsigned int>(first.Id()) - 1u) * 65536u);
}

}  // namespace
