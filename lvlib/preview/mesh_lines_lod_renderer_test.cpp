// Tests of the mesh-lines level-of-detail renderer: its levels, the level a budget chooses and
// the derived context ids.
#include "lvlib/preview/mesh_lines_lod_renderer.h"

#include <gtest/gtest.h>

#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

namespace {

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
  EXPECT_EQ(lod.NumOwnLevels(), 6u);
  EXPECT_EQ(lod.CoarsestStep(), 1024u);
  lod.Init(SceneOfTriangles(1));
  // One quad: L = 6, steps 1 and 4; a second Init keeps only its own levels.
  EXPECT_EQ(lod.NumOwnLevels(), 2u);
  auto empty = std::make_shared<nxScene>();
  empty->Init();
  lod.Init(empty);
  EXPECT_EQ(lod.NumOwnLevels(), 0u);
}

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
  EXPECT_EQ(second.GenerateContextID(context) - first.GenerateContextID(context), 65536u);
  EXPECT_EQ(first.GenerateContextID(context),
            context + (static_cast<unsigned int>(first.Id()) - 1u) * 65536u);
}

}  // namespace
