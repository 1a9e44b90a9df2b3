// Tests of how a population's instances enter a scene.
#include <gtest/gtest.h>

#include <string>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/scene/scene.h"

namespace {

using poptest::MakePopulation;

struct Small {
  Small() {
    node = MakePopulation(&root, "Field");
    node->SetParam("area_length_a", 30.0, nxWhoSystem, true);
    node->SetParam("area_length_b", 30.0, nxWhoSystem, true);
    node->SetParam("randomness_xz", nx2Vector(0, 0), nxWhoSystem, true);
  }
  bool Make(nxScene& scene, nxSceneMaker::Context context, std::string& out) {
    testing::internal::CaptureStdout();
    const bool ok = node->Make(scene, context);
    out = testing::internal::GetCapturedStdout();
    return ok;
  }
  nxBase root;
  Populator4* node = nullptr;
};

TEST(Populator4Scene, PreviewContextInsertsNothingEvenWhenUnpopulated) {
  Small s;
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  std::string out;
  EXPECT_TRUE(s.Make(scene, nxSceneMaker::kContextPreview, out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(scene.NumGroups(), 0);
  EXPECT_TRUE(s.node->NeedsPopulation());
}

TEST(Populator4Scene, OtherPreviewInsertsAnInvisibleEmptyGroupWithoutGenerating) {
  Small s;
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  std::string out;
  EXPECT_TRUE(s.Make(scene, nxSceneMaker::kContextPreviewOther, out));
  EXPECT_EQ(out, "0 objects (0 billion triangles) inserted by Populator \"Field\"\n");
  ASSERT_EQ(scene.NumGroups(), 1);
  const nxScene* group = scene.GetPGroup(1)->scene.get();
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->IsVisibleOrHoldout());
  EXPECT_EQ(group->NumParticles(), 0u);
}

TEST(Populator4Scene, ARenderGeneratesAndInsertsOneParticlePerInstance) {
  Small s;
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  std::string out;
  EXPECT_TRUE(s.Make(scene, nxSceneMaker::kContextRender, out));
  // 4 x 4 cells at -15 ... 15: all inside.
  EXPECT_EQ(out,
            "16 objects created by Populator \"Field\"\n"
            "16 objects (0 billion triangles) inserted by Populator \"Field\"\n");
  ASSERT_EQ(scene.NumGroups(), 1);
  const nxScene* group = scene.GetPGroup(1)->scene.get();
  ASSERT_EQ(group->NumParticles(), 16u);
  EXPECT_EQ(group->GetParticleInflator(), static_cast<nxParticleInflator*>(s.node));
  for (uint32_t i = 1; i <= 16; ++i) {
    const nxParticle& p = *group->GetPParticle(i);
    const Populator4Instance& record = *s.node->InstanceAtSlot(p.instance);
    EXPECT_EQ(p.position[0], record.matrix[3]);
    EXPECT_EQ(p.position[2], record.matrix[11]);
    EXPECT_EQ(p.lastRayStamp, -1);
  }
}

}  // namespace
