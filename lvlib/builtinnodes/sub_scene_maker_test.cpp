// Tests of the sub-scene maker base through a small test subclass.
#include "lvlib/builtinnodes/sub_scene_maker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/material.h"

namespace {

// A plane-like maker that counts its calls and can be told to fail.
class TestSubScene : public apSubSceneMaker {
 public:
  // The base receives parameter names, not values: "centre" and "rotate" are fixed here, while the
  // third is left to the caller so that a subclass can choose what scales the sub-scene. The names
  // must match the Param calls below.
  explicit TestSubScene(const char* scaleName = "")
      : apSubSceneMaker(nxString("centre"), nxString("rotate"), nxString(scaleName)) {
    DeclareVisibilityParams(1, 1, 1, 0);
    Param(centre, "centre", nxVector(0, 0, 0));
    Param(rotate, "rotate", nxVector(0, 0, 0));
    // MakeSurface never reads radius, so it reaches the result through the transform when its name
    // is passed as scaleName.
    Param(radius, "radius", 1.0);
    // MakeSurface reads size, so a new value needs new geometry. That makes it the tests' example
    // of a change that a transform update cannot cover.
    Param(size, "size", 1.0);
    DeclareAdvancedVisibilityParams();
    GuiTab("Angular Position", "angular_position_tab");
    DeclareAngularPositionParams();
  }

  // Builds a square of side size in the xz plane, which gives two triangles on four points. The
  // call is counted first, so failed attempts show up in surfaceCalls as well.
  bool MakeSurface(nxScene& scene) override {
    ++surfaceCalls;
    const uint32_t m = scene.AddMaterial(nxMaterial());
    scene.AddPolyPlane(nxVector(0, 0, 0), nxVector(size, 0, 0), nxVector(0, 0, size), m);
    // The plane is already in the scene when failure is reported, so a failing test also covers a
    // partly filled sub-scene.
    return !fail;
  }
  void UpdateMaterials(nxScene&) override { ++materialCalls; }
  void UpdateShaderTransforms() override { ++shaderTransformCalls; }

  nxVector centre, rotate;
  double radius = 1.0, size = 1.0;
  bool fail = false;
  int surfaceCalls = 0, materialCalls = 0, shaderTransformCalls = 0;
};

// Names "radius" as the scale parameter, so changing it should resize the finished sub-scene
// without another MakeSurface call.
class TestSubSceneByRadius : public TestSubScene {
 public:
  TestSubSceneByRadius() : TestSubScene("radius") {}
};

nxBase* CreateTestNode() { return new TestSubScene; }
nxBase* CreateTestNodeByRadius() { return new TestSubSceneByRadius; }
// Deletes through the base pointer, which relies on the virtual destructor of nxBase to run the
// subclass's own.
void DestroyTestNode(nxBase* node) { delete node; }

// A node made through the class pool under root, which destroys it.
TestSubScene* MakeTestNode(nxBase* root, const char* className, nxCreateFunction create) {
  int id = -1;
  // The class pool is global and outlives a single test, so a class is registered when its name is
  // first met and reused afterwards.
  if (!nxClasses.FindClassIdFromClassName(id, nxString(className)))
    nxClasses.AddClass(nxString(), nxString(className), create, DestroyTestNode, nxString());
  // The cast is unchecked: the create function registered under className must return a
  // TestSubScene or a class derived from it.
  auto* node = static_cast<TestSubScene*>(nxClasses.CreateObjectLean(nxString(className), root, 1));
  // The name shows up as the path "/thing" in the group names and error messages that the tests
  // compare.
  node->SetName("thing");
  return node;
}

class SubSceneMaker : public testing::Test {
 protected:
  SubSceneMaker()
      : root(std::make_unique<nxBase>()),
        node(*MakeTestNode(root.get(), "test_sub_scene", CreateTestNode)) {}

  // Must be declared before node, because members are initialised in declaration order and node is
  // made from root.get().
  std::unique_ptr<nxBase> root;
  TestSubScene& node;
};

// Sends the origin through the scene's transform. Rotation and scale leave the origin alone, so
// what comes back is where the sub-scene's own origin lands.
nxVector Translation(const nxScene& scene) { return scene.GetTransform().Point(nxVector()); }

// The first Make builds the sub-scene and the second finds it up to date, so both scenes end up
// with a group pointing at the same object.
TEST_F(SubSceneMaker, TwoMakesRebuildOnceAndShareTheSubScene) {
  nxScene a, b;
  a.Init();
  b.Init();
  EXPECT_TRUE(node.Make(a, nxSceneMaker::kContextRender));
  EXPECT_TRUE(node.Make(b, nxSceneMaker::kContextRender));
  EXPECT_EQ(node.surfaceCalls, 1);
  EXPECT_EQ(node.materialCalls, 1);
  ASSERT_EQ(a.NumGroups(), 1u);
  ASSERT_EQ(b.NumGroups(), 1u);
  // Groups, points and triangles are numbered from 1, so the first group is GetPGroup(1).
  EXPECT_EQ(a.GetPGroup(1)->scene, node.SubScene());
  EXPECT_EQ(b.GetPGroup(1)->scene, node.SubScene());
  EXPECT_EQ(std::string(a.GetPGroup(1)->name.Str()), "/thing");
  EXPECT_EQ(node.SubScene()->NumTris(), 2u);
}

// After a change of size the node builds a new sub-scene instead of emptying the old one. Scene a
// therefore still shows a plane of side 1 while b shows one of side 2.
TEST_F(SubSceneMaker, ARebuildLeavesEarlierScenesTheirSubScene) {
  nxScene a, b;
  a.Init();
  b.Init();
  node.Make(a, nxSceneMaker::kContextRender);
  node.SetParam("size", 2.0, nxWhoUser, false);
  EXPECT_FALSE(node.IsUpToDate());
  node.Make(b, nxSceneMaker::kContextRender);
  EXPECT_EQ(node.surfaceCalls, 2);
  EXPECT_NE(a.GetPGroup(1)->scene, b.GetPGroup(1)->scene);
  EXPECT_EQ(a.GetPGroup(1)->scene->GetPPoint(2)->x, 1.0f);
  EXPECT_EQ(b.GetPGroup(1)->scene->GetPPoint(2)->x, 2.0f);
}

// Moving, turning or hiding the node must not cost a rebuild: the same sub-scene object gets a new
// transform or visibility mode, and surfaceCalls stays at 1 to the end.
TEST_F(SubSceneMaker, TransformChangesUpdateTheSubSceneInPlace) {
  struct Case {
    const char* param;
    nxVector value;
    nxVector expectedOrigin;
  };
  // The angular parameters move the centre through the scene-maker base.
  const Case kCases[] = {
      {"centre", {1, 2, 3}, {1, 2, 3}},
      {"rotate", {0, 90, 0}, {1, 2, 3}},
  };
  nxScene scene;
  scene.Init();
  node.Make(scene, nxSceneMaker::kContextRender);
  // Holding a reference keeps the first sub-scene alive, so a replacement could not reuse its
  // address and pass the equality check below.
  const std::shared_ptr<nxScene> sub = node.SubScene();
  // The rows build on each other: centre is still (1, 2, 3) when rotate is set, and the origin
  // must stay there because the turn is about the centre.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.param);
    const int before = node.shaderTransformCalls;
    node.SetParam(c.param, c.value, nxWhoUser, false);
    EXPECT_TRUE(node.IsUpToDate());
    EXPECT_EQ(node.SubScene(), sub);
    EXPECT_EQ(node.shaderTransformCalls, before + 1);
    const nxVector t = Translation(*sub);
    EXPECT_NEAR(t.x, c.expectedOrigin.x, 1e-12);
    EXPECT_NEAR(t.y, c.expectedOrigin.y, 1e-12);
    EXPECT_NEAR(t.z, c.expectedOrigin.z, 1e-12);
  }
  // Rotation 90 about y takes local +x to -z.
  const nxVector x = sub->GetTransform().Point(nxVector(1, 0, 0));
  // Local (1, 0, 0) turns into (0, 0, -1), and adding the centre (1, 2, 3) gives z = 3 - 1 = 2.
  EXPECT_NEAR(x.z, 3 - 1, 1e-12);

  const int before = node.shaderTransformCalls;
  node.SetParam("heading", 90.0, nxWhoUser, false);
  EXPECT_TRUE(node.IsUpToDate());
  // Unlike centre and rotate, which must cause exactly one update, a heading change may cause
  // several, so the test asks just for an increase.
  EXPECT_GT(node.shaderTransformCalls, before);
  node.SetParam("visibility", 0, nxWhoUser, false);
  EXPECT_TRUE(node.IsUpToDate());
  EXPECT_EQ(sub->VisibilityMode(), kNxSceneInvisible);
  EXPECT_EQ(node.surfaceCalls, 1);
}

// These parameters take the slow path: setting one marks the node out of date but builds nothing,
// and the work waits for the next Make.
TEST_F(SubSceneMaker, OtherChangesMarkOutOfDateAndRebuildAtTheNextMake) {
  const char* const kParams[] = {"enable", "sorting_bias", "size"};
  for (const char* param : kParams) {
    SCOPED_TRACE(param);
    nxScene scene;
    scene.Init();
    node.Make(scene, nxSceneMaker::kContextRender);
    // Read after the Make above, which brings the node up to date, so the count does not depend on
    // what earlier rounds did.
    const int before = node.surfaceCalls;
    if (std::string(param) == "enable")
      node.SetParam(param, static_cast<unsigned char>(0), nxWhoUser, false);
    else
      node.SetParam(param, 5.0, nxWhoUser, false);
    EXPECT_FALSE(node.IsUpToDate());
    EXPECT_EQ(node.surfaceCalls, before);
    node.Make(scene, nxSceneMaker::kContextRender);
    EXPECT_EQ(node.surfaceCalls, before + 1);
  }
}

// With no sub-scene yet there is nothing to move, so setting centre must neither create one nor
// call UpdateShaderTransforms.
TEST_F(SubSceneMaker, ChangesBeforeTheFirstMakeTouchNothing) {
  node.SetParam("centre", nxVector(1, 1, 1), nxWhoUser, false);
  EXPECT_EQ(node.SubScene(), nullptr);
  EXPECT_EQ(node.shaderTransformCalls, 0);
}

TEST(SubSceneMakerScale, ADoubleScaleParameterScalesUniformly) {
  auto root = std::make_unique<nxBase>();
  TestSubScene& node =
      *MakeTestNode(root.get(), "test_sub_scene_by_radius", CreateTestNodeByRadius);
  nxScene scene;
  scene.Init();
  node.Make(scene, nxSceneMaker::kContextRender);
  node.SetParam("radius", 3.0, nxWhoUser, false);
  EXPECT_TRUE(node.IsUpToDate());
  // With centre and rotate at zero the transform is the scale alone, so (1, 1, 1) goes to (3, 3,
  // 3): one number has to act on all three axes.
  const nxVector p = node.SubScene()->GetTransform().Point(nxVector(1, 1, 1));
  EXPECT_NEAR(p.x, 3, 1e-12);
  EXPECT_NEAR(p.y, 3, 1e-12);
  EXPECT_NEAR(p.z, 3, 1e-12);
}

// A failed build must leave the node out of date, since that is what makes the next Make try again
// instead of sharing a broken sub-scene.
TEST_F(SubSceneMaker, AFailedRebuildReportsAddsNothingAndRetries) {
  nxScene scene;
  scene.Init();
  node.fail = true;
  bool made = true;
  const nxtest::Output o =
      nxtest::Capture([&] { made = node.Make(scene, nxSceneMaker::kContextRender); });
  EXPECT_FALSE(made);
  EXPECT_NE(o.err.find("ERROR: Unable to build the geometry of /thing"), std::string::npos)
      << o.err;
  EXPECT_EQ(scene.NumGroups(), 0u);
  EXPECT_FALSE(node.IsUpToDate());
  node.fail = false;
  EXPECT_TRUE(node.Make(scene, nxSceneMaker::kContextRender));
  // One failed attempt and one that worked. The target scene gains its single group from the
  // second.
  EXPECT_EQ(node.surfaceCalls, 2);
  EXPECT_EQ(scene.NumGroups(), 1u);
}

// In the kContextPreviewOther context the node does not build its surface; it uses what an earlier
// Make left. Without one, the scene gets just the empty "MakeNonSurface()" group.
TEST_F(SubSceneMaker, RayportOfANodeNeverMadeAddsOnlyItsNonSurfaceGroup) {
  nxScene scene;
  scene.Init();
  EXPECT_TRUE(node.Make(scene, nxSceneMaker::kContextPreviewOther));
  EXPECT_EQ(node.surfaceCalls, 0);
  ASSERT_EQ(scene.NumGroups(), 1u);
  EXPECT_EQ(std::string(scene.GetPGroup(1)->name.Str()), "/thing - MakeNonSurface()");
  EXPECT_EQ(scene.GetPGroup(1)->scene->NumTris(), 0u);
}

// After an ordinary Make, a preview scene gets a light copy of the cached triangles in place of
// the sub-scene itself. This test follows the distance filter, the links back to the cache, the
// flags of the copy and its transform.
TEST_F(SubSceneMaker, RayportCopiesCachedTrianglesNearTheOrigin) {
  nxScene first;
  first.Init();
  node.Make(first, nxSceneMaker::kContextRender);
  nxScene::RenderTriCache* cache = node.SubScene()->GetPRenderTriCache(true);
  // Slot 1 is the one read here because value1 is left as it was. The test that reads slot 2 sets
  // value1 to 1.
  cache->queue1.resize(3);
  // Near: one vertex inside 1.5e8; far: all three at 1.5e8 or beyond.
  const nxVector kNear[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // The vertex at 1.4e8 is under the limit, and a single such vertex is enough to keep the whole
  // triangle.
  const nxVector kMixed[3] = {{1.4e8, 0, 0}, {2e8, 0, 0}, {0, 2e8, 0}};
  // The first vertex lies exactly on 1.5e8, which already counts as far, so this triangle is
  // dropped.
  const nxVector kFar[3] = {{1.5e8, 0, 0}, {2e8, 0, 0}, {0, 2e8, 0}};
  for (int k = 0; k < 3; ++k) {
    cache->queue1[0].positions[k] = kNear[k];
    cache->queue1[1].positions[k] = kMixed[k];
    cache->queue1[2].positions[k] = kFar[k];
  }
  cache->transform1 = nxTranslate(nxVector(0, 5, 0));
  // Set after the cache was filled, so the copy has to combine the sub-scene's present transform
  // with the one stored in the slot.
  node.SetParam("centre", nxVector(1, 0, 0), nxWhoUser, false);

  nxScene rayport;
  rayport.Init();
  const int materialsBefore = node.materialCalls;
  EXPECT_TRUE(node.Make(rayport, nxSceneMaker::kContextPreviewOther));
  // The materials are refreshed for the preview even though no geometry is rebuilt.
  EXPECT_EQ(node.materialCalls, materialsBefore + 1);
  ASSERT_EQ(rayport.NumGroups(), 2u);
  const nxScene& g = *rayport.GetPGroup(1)->scene;
  EXPECT_EQ(std::string(rayport.GetPGroup(1)->name.Str()), "");
  ASSERT_EQ(g.NumTris(), 2u);
  // Two kept triangles with three points of their own each; the corners are not shared.
  EXPECT_EQ(g.NumPts(), 6u);
  // The copy points into the cache's queue, so those entries must stay in place for as long as the
  // preview scene uses them.
  EXPECT_EQ(g.GetPTri(1)->renderTri, &cache->queue1[0]);
  EXPECT_EQ(g.GetPTri(2)->renderTri, &cache->queue1[1]);
  EXPECT_EQ(g.GetPTri(1)->material, 0u);
  EXPECT_EQ(g.GetPTri(1)->lastRayStamp, -1);
  EXPECT_EQ(g.GetPProgenitorCacheForLiveMods(), node.SubScene());
  EXPECT_FALSE(g.AllowsTriSubdivision());
  EXPECT_FALSE(g.AllowsOpacityShaders());
  EXPECT_EQ(g.PrimaryRenderMethod(), nxSceneRenderMethod::kForceRayTrace);
  // The sub-scene's transform on the left of the slot's.
  const nxVector o = g.GetTransform().Point(nxVector());
  // The centre adds (1, 0, 0) and the slot adds (0, 5, 0), so the origin lands at (1, 5, 0).
  EXPECT_NEAR(o.x, 1, 1e-12);
  EXPECT_NEAR(o.y, 5, 1e-12);
  EXPECT_EQ(std::string(rayport.GetPGroup(2)->name.Str()), "/thing - MakeNonSurface()");
}

// The cache exists but holds no triangles, so the surface group is left out altogether and just
// the non-surface group remains.
TEST_F(SubSceneMaker, RayportWithAnEmptyCacheAddsNoSurface) {
  nxScene first;
  first.Init();
  node.Make(first, nxSceneMaker::kContextRender);
  node.SubScene()->GetPRenderTriCache(true);
  nxScene rayport;
  rayport.Init();
  node.Make(rayport, nxSceneMaker::kContextPreviewOther);
  EXPECT_EQ(rayport.NumGroups(), 1u);
}

TEST_F(SubSceneMaker, RayportReadsTheCurrentSlotAndTakesTheSubScenesVisibility) {
  nxScene first;
  first.Init();
  node.Make(first, nxSceneMaker::kContextRender);
  nxScene& sub = *node.SubScene();
  // Set on the sub-scene directly, not through the node's parameters, so the copy can match only
  // by reading the sub-scene's own state.
  sub.SetCastsShadows(false);
  sub.SetIsVisibleInReflections(false);
  sub.SetVisibilityMode(kNxSceneInvisible);
  nxScene::RenderTriCache* cache = sub.GetPRenderTriCache(true);
  // Slot 1 holds an older caching; the current one is slot 2.
  cache->queue1.resize(2);
  // The slots differ in length, two against one, so the triangle count alone tells which was read.
  cache->queue2.resize(1);
  cache->transform1 = nxTranslate(nxVector(0, 5, 0));
  cache->transform2 = nxTranslate(nxVector(0, 0, 7));
  cache->value1 = 1;

  nxScene rayport;
  rayport.Init();
  EXPECT_TRUE(node.Make(rayport, nxSceneMaker::kContextPreviewOther));
  ASSERT_EQ(rayport.NumGroups(), 2u);
  const nxScene& g = *rayport.GetPGroup(1)->scene;
  ASSERT_EQ(g.NumTris(), 1u);
  EXPECT_EQ(g.GetPTri(1)->renderTri, &cache->queue2[0]);
  const nxVector o = g.GetTransform().Point(nxVector());
  // A zero here shows that transform1, with its shift of 5 in y, played no part; the shift of 7 in
  // z comes from transform2.
  EXPECT_NEAR(o.y, 0, 1e-12);
  EXPECT_NEAR(o.z, 7, 1e-12);
  EXPECT_FALSE(g.CastsShadows());
  EXPECT_FALSE(g.IsVisibleInReflections());
  EXPECT_EQ(g.VisibilityMode(), kNxSceneInvisible);
}

// A maker with something besides its surface, which can be told to fail.
class TestSubSceneWithNonSurface : public TestSubScene {
 public:
  // Adds one point and then reports the chosen result, so the part can be told apart by the point
  // count and by its own call counter.
  bool MakeNonSurface(nxScene& scene) override {
    ++nonSurfaceCalls;
    scene.AddPoint({1, 2, 3});
    return !failNonSurface;
  }
  bool failNonSurface = false;
  int nonSurfaceCalls = 0;
};

nxBase* CreateTestNodeWithNonSurface() { return new TestSubSceneWithNonSurface; }

TEST(SubSceneMakerNonSurface, AFailingNonSurfacePartFailsTheRebuild) {
  auto root = std::make_unique<nxBase>();
  auto& node = static_cast<TestSubSceneWithNonSurface&>(
      *MakeTestNode(root.get(), "test_sub_scene_with_non_surface", CreateTestNodeWithNonSurface));
  node.failNonSurface = true;
  EXPECT_FALSE(node.ReGenerateNow());
  EXPECT_EQ(node.nonSurfaceCalls, 1);
  // UpdateMaterials is not reached when the non-surface part fails.
  EXPECT_EQ(node.materialCalls, 0);
  EXPECT_FALSE(node.IsUpToDate());
  nxScene scene;
  scene.Init();
  bool made = true;
  const nxtest::Output o =
      nxtest::Capture([&] { made = node.Make(scene, nxSceneMaker::kContextRender); });
  EXPECT_FALSE(made);
  EXPECT_NE(o.err.find("ERROR: Unable to build the geometry of /thing"), std::string::npos)
      << o.err;
  EXPECT_EQ(scene.NumGroups(), 0u);

  node.failNonSurface = false;
  EXPECT_TRUE(node.Make(scene, nxSceneMaker::kContextRender));
  // The non-surface part goes into the sub-scene after the surface.
  EXPECT_EQ(node.SubScene()->NumPts(), 5u);
  // In the rayport it goes into the node's own group.
  nxScene rayport;
  rayport.Init();
  node.Make(rayport, nxSceneMaker::kContextPreviewOther);
  ASSERT_EQ(rayport.NumGroups(), 1u);
  // Just the one non-surface point: no triangles were cached, so the plane does not appear in the
  // preview scene.
  EXPECT_EQ(rayport.GetPGroup(1)->scene->NumPts(), 1u);
}

// Visibility switches and a new name are applied to the existing sub-scene or need nothing from
// it, so none of them may cause a second MakeSurface call.
TEST_F(SubSceneMaker, NameAndVisibilityChangesKeepTheSubSceneUpToDate) {
  nxScene scene;
  scene.Init();
  node.Make(scene, nxSceneMaker::kContextRender);
  const std::shared_ptr<nxScene> sub = node.SubScene();
  // Checked first, because the later EXPECT_FALSE would prove nothing if shadows had been off from
  // the start.
  ASSERT_TRUE(sub->CastsShadows());
  node.SetParam("cast_shadows", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_TRUE(node.IsUpToDate());
  EXPECT_FALSE(sub->CastsShadows());
  const char* const kParams[] = {"visible_to_camera", "visible_to_other_rays"};
  for (const char* param : kParams) {
    SCOPED_TRACE(param);
    const int before = node.shaderTransformCalls;
    node.SetParam(param, static_cast<unsigned char>(0), nxWhoUser, false);
    EXPECT_TRUE(node.IsUpToDate());
    EXPECT_GT(node.shaderTransformCalls, before);
  }
  node.SetName("renamed");
  EXPECT_TRUE(node.IsUpToDate());
  EXPECT_EQ(node.SubScene(), sub);
  EXPECT_EQ(node.surfaceCalls, 1);
}

}  // namespace
