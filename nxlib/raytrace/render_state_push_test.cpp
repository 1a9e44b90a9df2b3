// Tests of the render state's micropolygon pushes: what the built triangles hold, and what a
// full stack does to each push.
#include <gtest/gtest.h>

#include <memory>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/scene/render_tri.h"

namespace {

using nxbuckettest::BucketFixture;

// Moves every point 1 towards the camera.
class LiftShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    si.P() = si.P() + nxVector(0, 0, -1);
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  // Together with HasShade below, this offers the shader for displacement alone.
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
};

// Allows for rounding in normalised normals and in points that went through a transform or single
// precision.
void ExpectNear(const nxVector& got, const nxVector& want) {
  EXPECT_NEAR(got.x, want.x, 1e-6);
  EXPECT_NEAR(got.y, want.y, 1e-6);
  EXPECT_NEAR(got.z, want.z, 1e-6);
}

// A bucket renderer set up for the rasterised pass over bucket 0.
struct PushFixture : BucketFixture {
  // Both pointers are borrowed from the fixture and stay null until SetUp has run.
  nxBucketRender* bucket = nullptr;
  nxRenderState* bs = nullptr;
  // The elements are sorted first because Element() reads the sorted list, and the setting is
  // changed before SetUpAlone provides the bucket renderer. The assertions make sure that pushes
  // through bs reach this very bucket.
  void SetUp() override {
    BucketFixture::SetUp();
    scene.SortElements(nxVector(0, 0, 1), false);
    settings.rayTracedOnly = false;
    bucket = &SetUpAlone();
    bs = bucket->State();
    ASSERT_NE(bs, nullptr);
    ASSERT_EQ(bs->context->bucketRender, bucket);
    ASSERT_NE(bucket->SamplePattern(), nullptr);
  }
  // The stack holds plain pointers and owns what they point to, so triangles left by a test are
  // deleted here. The nulls from FillStack pass through delete without effect.
  void TearDown() override {
    nxBucketStack<nxRenderTri*>& stack = bucket->MicropolygonStack();
    while (!stack.Empty()) {
      delete stack.Top();
      stack.Pop();
    }
  }
  // Pushes nulls until one is refused, which fills the stack whatever its capacity and without
  // building triangles.
  void FillStack() {
    while (bucket->PushRenderTri(nullptr)) {
    }
  }
  // Tells something only if the map was filled with 0 beforehand, since any depth above 0 counts
  // as written.
  bool DepthWritten() const {
    const nxFloatMap& map = *bucket->DepthMap();
    const float* d = reinterpret_cast<const float*>(map.Pixels());
    for (int i = 0; i < map.Width() * map.Height(); ++i)
      if (d[i] > 0.0f) return true;
    return false;
  }
  // The first of the scene's sorted geometry elements.
  nxTriSortElmt Element() const {
    const nxTriSortElmt e = scene.GetSortedElementInfoReversed(1);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(e.tri && e.scene);
    return e;
  }
};

TEST(RenderStatePush, EveryPushAnswersFalseWithoutABucketRenderer) {
  nxRenderState state(nullptr, nullptr);
  nxScene scene;
  nxTri tri = {};
  // A local triangle is fine here: false means that nothing took it over. The empty scene and the
  // zeroed triangle are not read either, as the pushes return before that.
  nxRenderTri renderTri;
  EXPECT_FALSE(state.PushRenderTri(&renderTri, false));
  EXPECT_FALSE(state.PushSceneTri(tri, scene, nullptr));
  EXPECT_FALSE(state.PushTri(true, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, nullptr, 0));
}

TEST_F(PushFixture, PushTriStacksAFlatTriangleOfThePoints) {
  nxGeomGroup* group = Element().group;
  // (c - a) x (b - a) is (2, 0, 0) x (0, 2, 0) = (0, 0, 4), which normalises to the face (0, 0, 1)
  // expected below.
  const nxVector a(0, 0, 5), b(0, 2, 5), c(2, 0, 5);
  ASSERT_TRUE(bs->PushTri(false, a, b, c, group, 7));
  ASSERT_EQ(bucket->MicropolygonStack().Count(), 1);
  const nxRenderTri& t = *bucket->MicropolygonStack().Top();
  EXPECT_EQ(t.material, 7);
  EXPECT_EQ(t.group, group);
  // Three loose points have no scene triangle behind them.
  EXPECT_EQ(t.source, nullptr);
  const nxVector p[3] = {a, b, c};
  // (c - a) x (b - a), as for every triangle.
  const nxVector face(0, 0, 1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (const nxVector* v : {t.positions, t.undisplacedPositions, t.positionCopies, t.texPositions,
                              t.displacedTexPositions})
      EXPECT_EQ(v[i], p[i]);
    for (const nxVector* n : {t.geometricNormals, t.smoothNormals, t.texNormals})
      ExpectNear(n[i], face);
    // PushTri does not set the edge values or morph weights, so these are the values a new
    // nxRenderTri starts with.
    EXPECT_EQ(t.edgeValues[i], -1.0);
    EXPECT_EQ(t.morphWeights[i], 0.0f);
  }
  ExpectNear(t.faceNormal, face);
}

TEST_F(PushFixture, PushSceneTriStacksTheDisplacedTriangleOfTheScene) {
  LiftShader lift;
  nxMaterial lifted;
  lifted.geometryDisplacer = &lift;
  const nxTriSortElmt e = Element();
  nxScene& owner = *e.scene;
  // A copy, so that the new material does not alter the scene's own triangle. The pushed triangle
  // must name this copy as its source.
  nxTri tri = *e.tri;
  tri.material = owner.AddMaterial(lifted);
  nxGeomGroup* group = e.group;
  ASSERT_TRUE(bs->PushSceneTri(tri, owner, group));
  ASSERT_EQ(bucket->MicropolygonStack().Count(), 1);
  const nxRenderTri& t = *bucket->MicropolygonStack().Top();
  EXPECT_EQ(t.material, static_cast<int32_t>(owner.GetPersistentMaterialIndex(tri.material)));
  EXPECT_EQ(t.group, group);
  EXPECT_EQ(t.source, &tri);
  nxVector points[3];
  owner.GetPointVecs(tri.points, points, 3, true);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(t.undisplacedPositions[i], points[i]);
    // The lift shows in positions only, while undisplacedPositions above keeps the scene's points.
    // This tells whether displacement ran and whether it left its input alone.
    ExpectNear(t.positions[i], points[i] + nxVector(0, 0, -1));
    ExpectNear(t.positionCopies[i], t.positions[i]);
    // Without texture vertices the texture space is the undisplaced position.
    ExpectNear(t.texPositions[i], points[i]);
    // No normals in the scene: the scene triangle's Ng everywhere.
    ExpectNear(t.geometricNormals[i], owner.CalcTriNormal(&tri, true));
    ExpectNear(t.smoothNormals[i], t.geometricNormals[i]);
  }
  // Lifted straight along -z, the displaced face keeps that orientation.
  ExpectNear(t.faceNormal, owner.CalcTriNormal(&tri, true));
}

TEST_F(PushFixture, PushSceneTriTakesTheTextureVerticesOfTheScene) {
  const nxTriSortElmt e = Element();
  nxScene& owner = *e.scene;
  nxTri tri = *e.tri;
  // Chosen unlike the triangle's points, so that falling back to the positions cannot pass for
  // reading the texture vertices.
  const nxVector tex[3] = {{0.25, 0.5, 0}, {0.75, 0.5, 0}, {0.5, 1, 0}};
  for (int i = 0; i < 3; ++i)
    tri.texVerts[i] = owner.AddTexVert(
        {static_cast<float>(tex[i].x), static_cast<float>(tex[i].y), static_cast<float>(tex[i].z)});
  ASSERT_TRUE(bs->PushSceneTri(tri, owner, e.group));
  ASSERT_EQ(bucket->MicropolygonStack().Count(), 1);
  const nxRenderTri& t = *bucket->MicropolygonStack().Top();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(t.texPositions[i], tex[i]);
    ExpectNear(t.displacedTexPositions[i], tex[i]);
  }
}

TEST_F(PushFixture, AFullStackRendersBuiltTrianglesAtOnceAndRefusesTheCallersOwn) {
  FillStack();
  // The count must be the same after each push: a full stack neither grows nor gives up an entry
  // to make room.
  const int full = bucket->MicropolygonStack().Count();
  int* counters = bucket->MicroCounters();
  struct Case {
    const char* push;
    bool answer;
    int rasterised;  // micropolygons written by this push
  };
  const Case kCases[] = {
      {"PushTri", true, 1}, {"PushSceneTri", true, 1}, {"PushRenderTri", false, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.push);
    // Cleared for each case, so that DepthWritten reports this push and not an earlier one.
    bucket->DepthMap()->Fill(0.0f);
    const int before = counters[0];
    const std::string push = c.push;
    bool answer = false;
    // Made in every case but handed over only in the last. In the others it must still be as
    // constructed at the end.
    auto own = std::make_unique<nxRenderTri>();
    if (push == "PushTri") {
      // Covers the whole bucket.
      const nxTriSortElmt e = Element();
      answer = bs->PushTri(
          false, {-20, -20, 5}, {-20, 20, 5}, {20, -20, 5}, nullptr,
          static_cast<unsigned long>(e.scene->GetPersistentMaterialIndex(e.tri->material)));
    } else if (push == "PushSceneTri") {
      const nxTriSortElmt e = Element();
      answer = bs->PushSceneTri(*e.tri, *e.scene, e.group);
    } else {
      own->positions[0] = {-20, -20, 5};
      // Only lends the triangle. The full stack refuses it, so own still deletes it when the loop
      // body ends.
      answer = bs->PushRenderTri(own.get(), false);
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(bucket->MicropolygonStack().Count(), full);
    // The counter is compared with its value before the push, as it keeps counting through the
    // cases.
    EXPECT_EQ(counters[0] - before, c.rasterised);
    EXPECT_EQ(DepthWritten(), c.rasterised > 0);
    // The caller's triangle is untouched and still its own.
    EXPECT_EQ(own->positions[0], push == "PushRenderTri" ? nxVector(-20, -20, 5) : nxVector());
  }
}

}  // namespace
