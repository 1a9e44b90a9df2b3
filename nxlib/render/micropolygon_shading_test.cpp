// Tests of micropolygon shading: the dice decision and splits, the shading point, back faces,
// holdouts, the opacity gate of the write, triangle ids and blending towards the parent.
#include "nxlib/render/micropolygon_shading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "nxlib/image/image_list.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_pixel_sampler.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/sample_pattern.h"
#include "nxlib/render/shaded_micropolygon_store.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

// Emits a fixed colour with a fixed opacity; counts its full shadings.
class EmitShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface& si) override {
    ++calls;
    nxRenderState& s = *si.RenderState();
    seenP = s.P;
    if (s.doOo) s.Oo_surf = opacity;
    if (s.bsdf) s.bsdf->emission = colour;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  nxFCol colour{0.25f, 0.5f, 0.75f};
  nxFCol opacity{1, 1, 1};
  int calls = 0;
  nxVector seenP;
};

struct HandlerLog {
  int before = 0, after = 0;
};

void Record(void* owner, nxRenderState&, nxRenderTri&, bool beforeCulling) {
  HandlerLog& log = *static_cast<HandlerLog*>(owner);
  ++(beforeCulling ? log.before : log.after);
}

constexpr int kSize = 16;

// A 16 x 16 pixel bucket without anti-aliasing, records of lvRgb, lvAlpha and lvSurfAlpha, a
// camera at z = -10 looking along +z, and a triangle material of the emit shader.
struct MicroFixture : testing::Test {
  EmitShader shader;
  nxView view;
  std::vector<float> records = std::vector<float>(kSize * kSize * 9, 0.0f);
  std::vector<float> depth = std::vector<float>(kSize * kSize, 0.0f);
  std::unique_ptr<nxSamplePattern> pattern;
  nxFImageList images;
  std::unique_ptr<nxRenderTriStore> store;
  nxBucketStack<nxRenderTri*> stack;
  nxRenderStateSetup setup;
  std::unique_ptr<nxRenderState> state;
  HandlerLog log;
  int counters[4] = {0, 0, 0, 0};
  nxMicropolygonContext mc;
  int32_t material = -1;
  int32_t doubleSided = -1;

  void SetUp() override {
    view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), kSize, kSize, 1.0, 1.0, false,
              kProjectionPerspective);
    pattern = std::make_unique<nxSamplePattern>(reinterpret_cast<unsigned char*>(records.data()),
                                                36, depth.data(), 0, 0, kSize, kSize, 1, 1, 1.0f,
                                                1.0f, 10.0f, 0.0f);
    images.AddImage(nullptr, lvRgb, 1.0, false, false);
    images.AddImage(nullptr, lvAlpha, 1.0, false, false);
    images.AddImage(nullptr, lvSurfAlpha, 1.0, false, false);
    nxNewRenderTriStore(store);
    stack.Make();
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    if (!state->context->edgeVertexCache) state->context->CreateEdgeVertexCache();
    state->Eye = state->RootEye = view.position;
    state->LightDepth = 1;
    mc.view = &view;
    mc.pattern = pattern.get();
    mc.images = &images;
    mc.store = store.get();
    mc.stack = &stack;
    mc.handler = Record;
    mc.handlerOwner = &log;
    mc.counters = counters;
    mc.backfaceCulling = 1;
    nxMaterial m;
    m.surfaceShader = &shader;
    material = Store(m);
    m.doubleSided = true;
    doubleSided = Store(m);
  }
  void TearDown() override {
    while (!stack.Empty()) {
      delete stack.Top();
      stack.Pop();
    }
  }
  static int32_t Store(const nxMaterial& m) {
    return static_cast<int32_t>(
        nxGetPrivateGlobals().AddPersistentMaterial(nxPersistentMaterial(m, -1)));
  }
  // A flat render triangle with the given corners, projected with the bucket view.
  nxRenderTri Tri(const nxVector& a, const nxVector& b, const nxVector& c) {
    nxRenderTri t;
    const nxVector p[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      t.positions[i] = t.undisplacedPositions[i] = t.positionCopies[i] = p[i];
      t.displacedTexPositions[i] = t.texPositions[i] = p[i];
      t.geometricNormals[i] = t.smoothNormals[i] = t.texNormals[i] = {0, 0, -1};
    }
    t.UpdateFaceNormal();
    t.material = material;
    view.WPos2SPos(t.positions, t.viewPositions, t.screenPositions, 3);
    return t;
  }
  // A triangle over the whole bucket at depth z, facing the camera.
  nxRenderTri Cover(double z) { return Tri({-20, -20, z}, {60, -20, z}, {-20, 60, z}); }
  const float* RecordAt(int x, int y) const {
    return &records[static_cast<size_t>(y * kSize + x) * 9];
  }
  float DepthAt(int x, int y) const { return depth[static_cast<size_t>(y * kSize + x)]; }
};

TEST_F(MicroFixture, TheDiceDecisionDropsRendersOrSplits) {
  struct Case {
    double v;
    int rasterised, accepted, shaded, split;
    size_t pushed;
    float weight;  // of the children
  };
  const Case kCases[] = {
      {0.5, 0, 0, 0, 0, 0, 0.0f},
      {1.0, 1, 1, 1, 0, 0, 0.0f},
      {1.5, 0, 0, 0, 1, 2, 0.5f},  // split with blend 0.5, the parent shaded when a child is
      {3.0, 0, 0, 0, 1, 2, 0.0f},  // split with blend 1, unshaded
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.v);
    TearDown();
    std::fill(std::begin(counters), std::end(counters), 0);
    std::fill(depth.begin(), depth.end(), 0.0f);
    shader.calls = 0;
    nxRenderTri tri = Tri({-1, -1, 0}, {1, -1, 0}, {-1, 1, 0});
    nxApplyDiceDecision(mc, *state, tri, c.v, 1, 2);
    EXPECT_EQ(counters[0], c.rasterised);
    EXPECT_EQ(counters[1], c.accepted);
    EXPECT_EQ(counters[2], c.shaded);
    EXPECT_EQ(counters[3], c.split);
    EXPECT_EQ(shader.calls, c.shaded);
    ASSERT_EQ(static_cast<size_t>(stack.Count()), c.pushed);
    for (int k = 0; k < stack.Count(); ++k) {
      nxRenderTri* child = stack.Top();
      stack.Pop();
      // A child blends towards its parent only when split with v < 2.
      EXPECT_EQ(child->pendingParent != nullptr, c.weight > 0.0f);
      if (child->pendingParent) {
        EXPECT_FLOAT_EQ(child->pendingParent->childWeight, c.weight);
      }
      EXPECT_EQ(child->material, tri.material);
      delete child;
      --k;
    }
  }
}

// The parent is shaded once, when its first child passes the occlusion test, and without a test
// of its own: a bucket sees only its own samples, so a parent whose part inside this bucket is
// hidden may be visible in the next one, and its children blend towards its shading either way.
TEST_F(MicroFixture, AParentIsShadedOnceWhenItsFirstVisibleChildIsShaded) {
  nxRenderTri tri = Tri({-1, -1, 0}, {1, -1, 0}, {-1, 1, 0});
  std::fill(depth.begin(), depth.end(), 1e6f);  // hidden when split
  nxApplyDiceDecision(mc, *state, tri, 1.5, 1, 2);
  EXPECT_EQ(shader.calls, 0);
  ASSERT_EQ(stack.Count(), 2);
  std::fill(depth.begin(), depth.end(), 0.0f);  // the children are visible
  int calls = 0;
  while (!stack.Empty()) {
    std::unique_ptr<nxRenderTri> child(stack.Top());
    stack.Pop();
    bool shaded = false, recorded = false;
    nxShadeMicropolygon(mc, *state, *child, shaded, recorded);
    EXPECT_TRUE(shaded);
    // The parent and the first child, then the second child alone.
    calls += calls == 0 ? 2 : 1;
    EXPECT_EQ(shader.calls, calls);
    EXPECT_EQ(child->pendingParent, nullptr);
    for (float w : child->morphWeights) EXPECT_FLOAT_EQ(w, 0.5f);
    ASSERT_NE(child->blendTarget, nullptr);
    EXPECT_FLOAT_EQ(child->blendTarget->values[2], 0.75f);  // the parent's emission
  }
}

TEST_F(MicroFixture, AParentWhoseChildrenAreAllHiddenIsNeverShaded) {
  nxRenderTri tri = Tri({-1, -1, 0}, {1, -1, 0}, {-1, 1, 0});
  nxApplyDiceDecision(mc, *state, tri, 1.5, 1, 2);
  std::fill(depth.begin(), depth.end(), 1e6f);  // everything in the bucket is nearer
  while (!stack.Empty()) {
    std::unique_ptr<nxRenderTri> child(stack.Top());
    stack.Pop();
    nxRenderMicropolygon(mc, *state, *child);
  }
  EXPECT_EQ(shader.calls, 0);
  for (float r : records) EXPECT_EQ(r, 0.0f);
}

// Two buckets whose samples share a micropolygon near their edges: the second takes the first
// one's record and opacity, and the parent's results, rather than shading them again; the
// records are the same as if it had shaded them. Inside a bucket's private pixels nothing is
// kept.
TEST_F(MicroFixture, ANeighbouringBucketTakesWhatTheFirstShadedNearItsEdge) {
  nxShadedMicropolygonStore recordStore(9 + 3, 64), parentStore(nxRenderTri::kShadingResults, 64);
  mc.shadedRecords = &recordStore;
  mc.shadedParents = &parentStore;
  mc.shadedTarget = &view;
  // A split whose children blend towards the parent, rendered into a fresh bucket's samples.
  const auto renderSplit = [&] {
    std::fill(records.begin(), records.end(), 0.0f);
    std::fill(depth.begin(), depth.end(), 0.0f);
    nxRenderTri tri = Tri({-1, -1, 0}, {1, -1, 0}, {-1, 1, 0});
    nxApplyDiceDecision(mc, *state, tri, 1.5, 1, 2);
    while (!stack.Empty()) {
      std::unique_ptr<nxRenderTri> child(stack.Top());
      stack.Pop();
      nxRenderMicropolygon(mc, *state, *child);
    }
    return records;
  };
  const std::vector<float> first = renderSplit();
  EXPECT_EQ(shader.calls, 3);  // the parent and both children
  EXPECT_EQ(counters[2], 3);
  EXPECT_NE(first, std::vector<float>(records.size(), 0.0f));

  // The shader now gives another colour: what the second bucket writes is what the first shaded.
  shader.colour = nxFCol(1.0f, 0.0f, 0.0f);
  EXPECT_EQ(renderSplit(), first);
  EXPECT_EQ(shader.calls, 3);
  EXPECT_EQ(counters[2], 6);  // counted as shaded all the same

  // Wholly inside the private pixels: shaded where rendered.
  mc.privateX0 = mc.privateY0 = -1000;
  mc.privateX1 = mc.privateY1 = 1000;
  EXPECT_NE(renderSplit(), first);
  EXPECT_EQ(shader.calls, 6);
}

TEST_F(MicroFixture, TheNearerChildIsPoppedFirst) {
  // Tilted away: corner 1 is far behind corners 0 and 2.
  nxRenderTri tri = Tri({-1, -1, 0}, {-1, 1, 40}, {1, -1, 0});
  nxApplyDiceDecision(mc, *state, tri, 3.0, 0, 1);
  ASSERT_EQ(stack.Count(), 2);
  nxRenderTri* top = stack.Top();
  stack.Pop();
  nxRenderTri* bottom = stack.Top();
  stack.Pop();
  auto sum = [](const nxRenderTri* t) {
    return t->screenPositions[0].z + t->screenPositions[1].z + t->screenPositions[2].z;
  };
  EXPECT_LT(sum(top), sum(bottom));
  delete top;
  delete bottom;
}

TEST_F(MicroFixture, AFullStackRendersTheChildAtOnce) {
  while (stack.Push(nullptr)) {
  }
  nxRenderTri tri = Cover(0);
  nxApplyDiceDecision(mc, *state, tri, 3.0, 1, 2);
  EXPECT_EQ(counters[3], 1);
  EXPECT_EQ(counters[1], 2);  // both children became micropolygons
  EXPECT_EQ(counters[0], 2);
  EXPECT_GT(DepthAt(8, 8), 0.0f);
  while (!stack.Empty()) stack.Pop();
}

TEST_F(MicroFixture, WithoutJitterTheCentroidIsShaded) {
  nxRenderTri tri = Tri({-1, -1, 0}, {2, -1, 0}, {-1, 2, 0});
  bool shaded = false, recorded = false;
  nxShadeMicropolygon(mc, *state, tri, shaded, recorded);
  ASSERT_TRUE(shaded);
  EXPECT_TRUE(recorded);
  EXPECT_NEAR(shader.seenP.x, 0.0, 1e-12);
  EXPECT_NEAR(shader.seenP.y, 0.0, 1e-12);

  // Jittered weights come from the table and still pick a point inside the triangle.
  std::vector<float> table(nxView::kJitterTableSize, 0.0f);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<float>(i % 7 + 1);
  mc.jitterShadingPoints = true;
  mc.jitterTable = table.data();
  std::fill(depth.begin(), depth.end(), 0.0f);
  nxShadeMicropolygon(mc, *state, tri, shaded, recorded);
  EXPECT_FALSE(shader.seenP.x == 0.0 && shader.seenP.y == 0.0);
  EXPECT_GE(shader.seenP.x, -1.0);
  EXPECT_GE(shader.seenP.y, -1.0);
  EXPECT_LE(shader.seenP.x + shader.seenP.y, 1.0 + 1e-12);
  // The eye is left as it was found.
  EXPECT_EQ(state->Eye, view.position);

  // The table entries after the hash of the corner sums' float bits, divided by their sum.
  nxRenderTri off = Tri({0.5, -1, 0}, {2, -0.5, 0}, {-1, 2, 0});
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  const uint32_t h = bits(0.5f + 2.0f - 1.0f) ^ bits(-1.0f - 0.5f + 2.0f) ^ bits(0.0f);
  double w[3], sum = 0.0;
  for (uint32_t k = 0; k < 3; ++k) sum += w[k] = table[(h + 1 + k) % 16384];
  std::fill(depth.begin(), depth.end(), 0.0f);
  nxShadeMicropolygon(mc, *state, off, shaded, recorded);
  EXPECT_NEAR(shader.seenP.x, (0.5 * w[0] + 2.0 * w[1] - 1.0 * w[2]) / sum, 1e-6);
  EXPECT_NEAR(shader.seenP.y, (-1.0 * w[0] - 0.5 * w[1] + 2.0 * w[2]) / sum, 1e-6);
}

TEST_F(MicroFixture, BackFacesAreCulledOnlyWhenTheSwitchIsOnAndTheMaterialSingleSided) {
  struct Case {
    int culling;
    bool doubleSided;
    bool shadedFront, shadedBack;
  };
  for (const Case& c :
       {Case{1, false, true, false}, Case{0, false, true, true}, Case{1, true, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.culling << c.doubleSided);
    mc.backfaceCulling = c.culling;
    nxRenderTri front = Tri({-1, -1, 0}, {1, -1, 0}, {-1, 1, 0});
    nxRenderTri back = Tri({-1, -1, 0}, {-1, 1, 0}, {1, -1, 0});
    front.material = back.material = c.doubleSided ? doubleSided : material;
    bool shaded = false, recorded = false;
    std::fill(depth.begin(), depth.end(), 0.0f);
    nxShadeMicropolygon(mc, *state, front, shaded, recorded);
    EXPECT_EQ(shaded, c.shadedFront);
    std::fill(depth.begin(), depth.end(), 0.0f);
    const int calls = shader.calls;
    nxShadeMicropolygon(mc, *state, back, shaded, recorded);
    EXPECT_EQ(shaded, c.shadedBack);
    EXPECT_EQ(recorded, c.shadedBack);
    EXPECT_EQ(shader.calls - calls, c.shadedBack ? 1 : 0);
  }
}

TEST_F(MicroFixture, OnlyOpaqueEnoughMicropolygonsAreWrittenAndSeenByTheHandlerAfterCulling) {
  struct Case {
    nxFCol opacity;
    bool written;
  };
  for (const Case& c :
       {Case{nxFCol(0.4f, 0.4f, 0.4f), false}, Case{nxFCol(0.0f, 0.5f, 0.0f), true},
        Case{nxFCol(0.49f, 0.0f, 0.49f), false}, Case{nxFCol(0.0f, 0.0f, -0.6f), true}}) {
    SCOPED_TRACE(c.opacity.r);
    log = HandlerLog();
    std::fill(std::begin(counters), std::end(counters), 0);
    std::fill(depth.begin(), depth.end(), 0.0f);
    shader.opacity = c.opacity;
    nxRenderTri tri = Cover(0);
    nxRenderMicropolygon(mc, *state, tri);
    EXPECT_EQ(counters[2], 1);  // shaded and recorded either way
    EXPECT_EQ(log.before, 1);
    EXPECT_EQ(log.after, c.written ? 1 : 0);
    EXPECT_EQ(counters[0], c.written ? 1 : 0);
    EXPECT_EQ(DepthAt(8, 8) > 0.0f, c.written);
  }
}

TEST_F(MicroFixture, ElementsOfARecordAndAHoldoutThatStillOccludes) {
  nxRenderTri tri = Cover(0);
  nxRenderMicropolygon(mc, *state, tri);
  const float* r = RecordAt(8, 8);
  EXPECT_FLOAT_EQ(r[0], 0.25f);  // lvRgb: emission
  EXPECT_FLOAT_EQ(r[2], 0.75f);
  EXPECT_FLOAT_EQ(r[3], 1.0f);  // lvAlpha
  EXPECT_FLOAT_EQ(r[6], 1.0f);  // lvSurfAlpha
  EXPECT_NEAR(DepthAt(8, 8), 0.1f, 1e-6);

  // A holdout group nearer the camera: black, no alpha, and it hides what lies behind it.
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  scene.BeginGroupAffectors(kNxSceneHoldout, true, true);
  scene.BeginGroup();
  scene.EndGroup();
  scene.EndGroupAffectors();
  nxRenderTri holdout = Cover(-5);
  holdout.group = scene.GetPGroup(1);
  const int calls = shader.calls;
  nxRenderMicropolygon(mc, *state, holdout);
  EXPECT_EQ(shader.calls, calls);
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_EQ(r[3], 0.0f);
  EXPECT_EQ(r[6], 0.0f);
  EXPECT_NEAR(DepthAt(8, 8), 0.2f, 1e-6);
  nxRenderTri behind = Cover(0);
  bool shaded = true, recorded = true;
  nxShadeMicropolygon(mc, *state, behind, shaded, recorded);
  EXPECT_FALSE(shaded);
  EXPECT_FALSE(recorded);
  EXPECT_EQ(shader.calls, calls);
}

TEST_F(MicroFixture, TriangleIdModeRecordsTheIdInsteadOfShading) {
  const nxFCol c = nxTriangleIdColour(3 | (2 << 8) | (1 << 16));
  EXPECT_EQ(c, nxFCol(3.5f / 256, 2.5f / 256, 1.5f / 256));

  mc.triangleIdMode = true;
  nxRenderTri tri = Cover(0);
  nxRenderMicropolygon(mc, *state, tri);
  EXPECT_EQ(shader.calls, 0);
  const float* r = RecordAt(8, 8);
  const nxFCol first = nxTriangleIdColour(1);
  EXPECT_EQ(r[3], first.r);
  EXPECT_EQ(r[4], first.g);
  EXPECT_EQ(r[5], first.b);
  EXPECT_EQ(r[0], 0.0f);
  ASSERT_NE(nxStoredRenderTri(*store, 1), nullptr);
  EXPECT_EQ(nxStoredRenderTri(*store, 1)->positions[0], tri.positions[0]);
}

TEST_F(MicroFixture, FreshShadingBlendsTowardsTheParentByTheWeights) {
  struct Case {
    float weight;
    float red;
  };
  for (const Case& c : {Case{0.0f, 0.25f}, Case{0.5f, 0.625f}, Case{1.0f, 1.0f}}) {
    SCOPED_TRACE(c.weight);
    std::fill(depth.begin(), depth.end(), 0.0f);
    nxRenderTri tri = Cover(0);
    // The parent's cache: red emission 1, opaque, full alpha, nothing else.
    auto cache = std::make_shared<nxShadingResults>();
    float* v = cache->values;
    std::fill(v, v + nxShadingResults::kCount, 0.0f);
    v[0] = 1.0f;
    for (int k = 0; k < 3; ++k) v[13 * 3 + k] = v[15 * 3 + k] = 1;
    tri.blendTarget = cache;
    for (float& w : tri.morphWeights) w = c.weight;
    nxRenderMicropolygon(mc, *state, tri);
    EXPECT_FLOAT_EQ(state->Cemit_surf.r, c.red);
    EXPECT_FLOAT_EQ(RecordAt(8, 8)[0], c.red);
  }

  // Weights per channel; the cloud position, motion and depth take their mean.
  std::fill(depth.begin(), depth.end(), 0.0f);
  nxRenderTri tri = Cover(0);
  auto cache = std::make_shared<nxShadingResults>();
  float* v = cache->values;
  std::fill(v, v + nxShadingResults::kCount, 0.0f);
  for (int k = 0; k < 3; ++k) v[k] = v[9 * 3 + k] = v[10 * 3 + k] = v[11 * 3 + k] = 1.0f;
  for (int k = 0; k < 3; ++k) v[13 * 3 + k] = v[15 * 3 + k] = 1;
  tri.blendTarget = cache;
  tri.morphWeights[0] = 0.2f, tri.morphWeights[1] = 0.5f, tri.morphWeights[2] = 0.8f;
  nxRenderMicropolygon(mc, *state, tri);
  // Fresh emission (0.25, 0.5, 0.75) towards 1; fresh cloud results 0 towards 1.
  EXPECT_NEAR(state->Cemit_surf.r, 0.25f + 0.75f * 0.2f, 1e-6);
  EXPECT_NEAR(state->Cemit_surf.g, 0.5f + 0.5f * 0.5f, 1e-6);
  EXPECT_NEAR(state->Cemit_surf.b, 0.75f + 0.25f * 0.8f, 1e-6);
  EXPECT_EQ(state->Cdirect_cloud, nxFCol(0.2f, 0.5f, 0.8f));
  EXPECT_NEAR(state->Pos_cloud.r, 0.5f, 1e-6);
  EXPECT_NEAR(state->Pos_cloud.b, 0.5f, 1e-6);
  EXPECT_NEAR(state->MotionDepth_cloud.r, 0.5f, 1e-6);
  EXPECT_NEAR(state->MotionDepth_cloud.b, 0.5f, 1e-6);  // the cloud depth
}

}  // namespace

// --- A displaced plane through a whole render, rasterised and ray traced

// Lifts points towards the camera and emits a fixed colour.
class LiftEmitShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    si.P() = si.P() + nxVector(0, 0, -0.5);
    return true;
  }
  bool Shade(nxShadingInterface& si) override {
    nxRenderState& s = *si.RenderState();
    if (s.bsdf) s.bsdf->emission = nxFCol(0.25f, 0.5f, 0.75f);
    return true;
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
};

struct DisplacedPlaneRender : testing::Test {
  LiftEmitShader shader;
  nxScene scene;
  nxView view;
  nxFImage rgb, alpha;
  nxFImageList images;
  nxBImageList bytes;  // the progressive update writes only targets that have both lists
  nxRenderTarget target;
  nxRenderBucketControls controls;
  nxRenderPixelSampler sampler;

  void SetUp() override {
    ASSERT_TRUE(scene.Init());
    scene.BeginGroupAffectors(kNxSceneVisible, true, true);
    scene.BeginGroup();
    nxMaterial material;
    material.geometryDisplacer = &shader;
    material.surfaceShader = &shader;
    const uint32_t m = scene.AddMaterial(material);
    // A plane at z = 0 left of x = 0.5: the right of the image sees only the background.
    const uint32_t i = scene.AddPoint({-30, -30, 0});
    scene.AddPoint({0.5f, -30, 0});
    scene.AddPoint({0.5f, 30, 0});
    scene.AddPoint({-30, 30, 0});
    nxTri a = {}, b = {};
    a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
    b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
    a.material = b.material = m;
    a.lastRayStamp = b.lastRayStamp = -1;
    scene.AddTri(a);
    scene.AddTri(b);
    scene.EndGroup();
    scene.EndGroupAffectors();
    scene.PrepForRender();
    scene.BuildLegacyTriAccelerator();
    view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 32, 16, 1.0, 1.0, false, kProjectionPerspective);
    ASSERT_TRUE(rgb.Init(0, 0, 32, 16, 3, 4));
    ASSERT_TRUE(alpha.Init(0, 0, 32, 16, 3, 4));
    images.AddImage(&rgb, lvRgb, 1.0, false, false);
    images.AddImage(&alpha, lvAlpha, 1.0, false, false);
    target.view = &view;
    target.images = &images;
    target.byteImages = &bytes;
    controls.max_bucket_size = nx2Vector(16, 16);
    controls.allow_auto_reduction = 0;
    sampler.antiAliasing = 2;
  }

  void Render(bool rayTraceEverything) {
    nxRender render;
    nxRender::ThreadingParams threads;
    threads.minThreads = threads.maxThreads = 0;
    nxRender::InitParams params;
    params.antiAliasing = 2;
    params.rayTraceEverything = rayTraceEverything;
    render.Init(nxRenderContext::kFinalRender, nullptr, scene, &target, 1, nullptr, nullptr,
                nullptr, &controls, nullptr, nullptr, nullptr, &sampler, nullptr, {}, {}, {}, {},
                {}, threads, params);
    for (int calls = 0; calls < 1000000 && render.RenderMore(); ++calls) {
      if (render.IsUpdateNeededForAnyTargets())
        render.GetDirtyPixels(render.RenderTarget(0), nullptr, nullptr, nullptr, nullptr);
    }
    int counts[4] = {0, 0, 0, 0};
    render.MicroTrisRendered(&counts[0], &counts[1], &counts[2], &counts[3]);
    micropolygons = counts[1];
    render.Cleanup();
  }
  int micropolygons = 0;
};

TEST_F(DisplacedPlaneRender, RasterisedAndRayTracedPassesAgree) {
  for (const bool rayTraced : {false, true}) {
    SCOPED_TRACE(rayTraced);
    rgb.Fill(nxFCol());
    alpha.Fill(nxFCol());
    Render(rayTraced);
    if (rayTraced) {
      EXPECT_EQ(micropolygons, 0);
    } else {
      EXPECT_GT(micropolygons, 100);
    }
    for (int y = 2; y < 14; ++y) {
      SCOPED_TRACE(y);
      const nxFCol in = rgb.Pixel(6, y);
      EXPECT_NEAR(in.r, 0.25f, 1e-3);
      EXPECT_NEAR(in.b, 0.75f, 1e-3);
      EXPECT_NEAR(alpha.Pixel(6, y).r, 1.0f, 1e-3);
      EXPECT_NEAR(alpha.Pixel(28, y).r, 0.0f, 1e-3);
    }
  }
}

// The children a split pushes under a still shutter keep the projection made for the parent's
// decision and the split vertex: popped, they take it instead of projecting their corners again,
// so it must be the very projection the bucket view makes of them. Views that project a batch
// against its first point, and moving shutters, project again.
TEST_F(MicroFixture, SplitChildrenKeepTheBucketViewsProjectionUnderAStillShutter) {
  struct Case {
    const char* name;
    nxProjectionMode projection;
    bool still;
    bool kept;
  };
  const Case kCases[] = {
      {"perspective, still", kProjectionPerspective, true, true},
      {"orthographic, still", kProjectionOrthographic, true, true},
      {"perspective, moving", kProjectionPerspective, false, false},
      {"spherical, still", kProjectionSpherical, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), kSize, kSize, 1.0, 1.0, false, c.projection);
    mc.stillShutter = c.still;
    // Large beside the camera: split, whatever the projection.
    nxRenderTri tri = Tri({-3, -2, 1}, {4, -3, 2}, {-2, 5, 3});
    nxProcessMicroTri(mc, *state, tri);
    ASSERT_EQ(stack.Count(), 2);
    std::unique_ptr<nxRenderTri> first(stack.Top());
    stack.Pop();
    std::unique_ptr<nxRenderTri> second(stack.Top());
    stack.Pop();
    for (nxRenderTri* child : {first.get(), second.get()}) {
      EXPECT_EQ(child->dicedProjection, c.kept);
      if (!c.kept) continue;
      nxVector v[3], s[3];
      view.WPos2SPos(child->positions, v, s, 3);
      for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a) {
          EXPECT_EQ(child->viewPositions[k][a], v[k][a]) << "corner " << k;
          EXPECT_EQ(child->screenPositions[k][a], s[k][a]) << "corner " << k;
        }
    }
    // Taken once: the popped child's own children are marked anew, the child no longer.
    nxProcessMicroTri(mc, *state, *first);
    EXPECT_FALSE(first->dicedProjection);
  }
}

using nxbuckettest::BucketFixture;

TEST_F(BucketFixture, WrittenMicropolygonMarksItsPixelsAndTheMarginDirty) {
  settings.pixelFilter = 3;  // margin 2
  tables.Build(3, 2, 2, false);
  nxBucketRender& br = SetUpAlone(3);  // pixels 4..7, sub-pixels 8..15
  ASSERT_EQ(br.Margin(), 2);
  const nxMicropolygonContext mc = nxMicropolygonContextOf(br);
  ASSERT_NE(mc.pattern, nullptr);
  ASSERT_FALSE(br.DirtyRows().Full().any);
  // Sub-pixels 12..15 on both axes: pixels 6..7, widened by the margin.
  const nxSamplePoint corners[3] = {
      {12.2f, 12.2f, 0.5f}, {15.8f, 12.2f, 0.5f}, {12.2f, 15.8f, 0.5f}};
  mc.pattern->SetupMicropolygon(corners, corners);
  const int written = br.MicroCounters()[0];
  nxRasteriseMicropolygon(mc);
  EXPECT_EQ(br.MicroCounters()[0], written + 1);
  const nxBucketDirtyRows::Set& full = br.DirtyRows().Full();
  ASSERT_TRUE(full.any);
  EXPECT_EQ(full.x0, 6 - 2);
  EXPECT_EQ(full.y0, 6 - 2);
  EXPECT_EQ(full.x1, 7 + 2);
  EXPECT_EQ(full.y1, 7 + 2);
}

namespace {

// Leaves every result the element table reads at a value of its own, and stops before the
// lighting would overwrite them.
class ResultsShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface& si) override {
    nxRenderState& s = *si.RenderState();
    s.Oo_surf = nxFCol(1, 1, 1);
    s.Ao_surf = nxFCol(0.9f, 0.8f, 0.7f);
    s.Cemit_surf = nxFCol(0.01f, 0.02f, 0.03f);
    s.directDiff = nxFCol(0.04f, 0.05f, 0.06f);
    s.directSpec = nxFCol(0.07f, 0.08f, 0.09f);
    s.indirectDiffRefl = nxFCol(0.10f, 0.11f, 0.12f);
    s.indirectDiffTrans = nxFCol(0.13f, 0.14f, 0.15f);
    s.indirectSpecRefl = nxFCol(0.16f, 0.17f, 0.18f);
    s.indirectSpecTrans = nxFCol(0.19f, 0.20f, 0.21f);
    s.Cdirect_atmo = nxFCol(0.22f, 0.23f, 0.24f);
    s.Cindirect_atmo = nxFCol(0.25f, 0.26f, 0.27f);
    s.Ao_atmo = nxFCol(0.28f, 0.29f, 0.30f);
    s.Pos_cloud = nxFCol(31.0f, 32.0f, 33.0f);
    s.MotionDepth_cloud = nxFCol(0.34f, 0.35f, 0.36f);
    s.Cdirect_cloud = nxFCol(0.37f, 0.38f, 0.39f);
    s.Cindirect_cloud = nxFCol(0.40f, 0.41f, 0.42f);
    s.Ao_cloud = nxFCol(0.43f, 0.44f, 0.45f);
    s.Oo_atmo = nxFCol(0.25f, 0.5f, 0.75f);
    if (s.bsdf) {
      s.bsdf->lobes.push_back(nxBsdfComponent(kNxLobeSpecularRefl, nxFCol(0.6f, 0.6f, 0.6f)));
      nxBsdfComponent lambert(kNxLobeDiffuseRefl, nxFCol(0.1f, 0.2f, 0.3f));
      lambert.colour2 = nxFCol(0.7f, 0.7f, 0.7f);
      s.bsdf->lobes.push_back(lambert);
    }
    s.stopShading = 1;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

}  // namespace

// Every element a micropolygon writes, from a shader whose results all differ, seen through an
// atmosphere of opacity F in front: the surface's shares are taken times (1 - F).
TEST_F(MicroFixture, EveryRenderElementIsWrittenFromTheShadingResults) {
  ResultsShader results;
  nxMaterial m;
  m.surfaceShader = &results;
  const int32_t resultsMaterial = Store(m);
  constexpr int kTypes = lvSampleRate;  // 0 .. 30
  nxFImageList all;
  for (int t = 0; t < kTypes; ++t)
    all.AddImage(nullptr, static_cast<nxRenderElementType>(t), 1.0, false, false);
  const int recordFloats = 3 * kTypes;
  std::vector<float> wide(static_cast<size_t>(kSize * kSize * recordFloats), 0.0f);
  nxSamplePattern widePattern(reinterpret_cast<unsigned char*>(wide.data()),
                              recordFloats * static_cast<int>(sizeof(float)), depth.data(), 0, 0,
                              kSize, kSize, 1, 1, 1.0f, 1.0f, 10.0f, 0.0f);
  mc.pattern = &widePattern;
  mc.images = &all;
  // The shutter closes with the camera moved, so the surface moves on the screen.
  nxView closed;
  closed.Init({0.5, -0.25, -10}, nxRotation(0, 0, 0, 4), kSize, kSize, 1.0, 1.0, false,
              kProjectionPerspective);
  view.SetT1(closed);

  // Tilted, so the three corner depths differ.
  nxRenderTri tri = Tri({-20, -20, 0}, {60, -20, 2}, {-20, 60, 4});
  tri.material = resultsMaterial;
  nxRenderMicropolygon(mc, *state, tri);
  ASSERT_EQ(counters[2], 1);
  const float* r = &wide[static_cast<size_t>(8 * kSize + 8) * recordFloats];

  const nxFCol S(0.75f, 0.5f, 0.25f);  // 1 - Oo_atmo
  const nxFCol emit(0.01f, 0.02f, 0.03f), dd(0.04f, 0.05f, 0.06f), ds(0.07f, 0.08f, 0.09f);
  const nxFCol idr(0.10f, 0.11f, 0.12f), idt(0.13f, 0.14f, 0.15f);
  const nxFCol isr(0.16f, 0.17f, 0.18f), ist(0.19f, 0.20f, 0.21f);
  const nxFCol da(0.22f, 0.23f, 0.24f), ia(0.25f, 0.26f, 0.27f), aa(0.28f, 0.29f, 0.30f);
  const nxFCol dc(0.37f, 0.38f, 0.39f), ic(0.40f, 0.41f, 0.42f), ac(0.43f, 0.44f, 0.45f);
  const nxFCol surf = (emit + dd + ds + idr + idt + isr + ist) * S;
  const nxFCol surfAlpha = nxFCol(0.9f, 0.8f, 0.7f) * S;
  float d[3];
  for (int k = 0; k < 3; ++k) d[k] = view.DepthValueFromViewSpace(tri.viewPositions[k]);
  const float meanDepth = (d[0] + d[1] + d[2]) / 3.0f;
  nxVector vs, s0, s1;
  view.WPos2SPos_T0(&state->P, &vs, &s0, 1);
  view.WPos2SPos_T1(&state->P, &vs, &s1, 1);
  ASSERT_GT(std::fabs(s1.x - s0.x), 0.01);
  ASSERT_GT(std::fabs(s1.y - s0.y), 0.01);

  struct Case {
    int type;
    nxFCol value;
  };
  const Case kCases[] = {
      {lvRgb, surf + da + ia + dc + ic},
      {lvAlpha, surfAlpha + aa + ac},
      {lvSurfRgb, surf},
      {lvSurfAlpha, surfAlpha},
      {lvAtmoRgb, da + ia},
      {lvAtmoAlpha, aa},
      {lvCloudRgb, dc + ic},
      {lvCloudAlpha, ac},
      {lvSurfDepth, nxFCol(meanDepth, meanDepth, meanDepth)},
      {lvSurfPos, nxFCol(static_cast<float>(state->P.x), static_cast<float>(state->P.y),
                         static_cast<float>(state->P.z))},
      {lvSurfNormal, nxFCol(static_cast<float>(state->N.x), static_cast<float>(state->N.y),
                            static_cast<float>(state->N.z))},
      {lvSurf2dMotion,
       nxFCol(static_cast<float>(s1.x - s0.x), static_cast<float>(s1.y - s0.y), 0.0f)},
      {lvSurfDiffCol, nxFCol(0.1f, 0.2f, 0.3f)},
      {lvSurfEmit, emit * S},
      {lvSurfDirect, (dd + ds) * S},
      {lvSurfDirectDiff, dd * S},
      {lvSurfDirectSpec, ds * S},
      {lvSurfIndirect, (idr + idt + isr + ist) * S},
      {lvSurfIndirectDiff, (idr + idt) * S},
      {lvSurfIndirectDiffRefl, idr * S},
      {lvSurfIndirectDiffTrans, idt * S},
      {lvSurfIndirectSpec, (isr + ist) * S},
      {lvSurfIndirectSpecRefl, isr * S},
      {lvSurfIndirectSpecTrans, ist * S},
      {lvAtmoDirect, da},
      {lvAtmoIndirect, ia},
      {lvCloudDepth, nxFCol(0.36f, 0.36f, 0.36f)},
      {lvCloudPos, nxFCol(31.0f, 32.0f, 33.0f)},
      {lvCloud2dMotion, nxFCol(0.34f, 0.35f, 0.0f)},
      {lvCloudDirect, dc},
      {lvCloudIndirect, ic},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(nxRenderElementTypeString[c.type]);
    const float* t = r + 3 * c.type;
    EXPECT_NEAR(t[0], c.value.r, 1e-5);
    EXPECT_NEAR(t[1], c.value.g, 1e-5);
    EXPECT_NEAR(t[2], c.value.b, 1e-5);
  }
  view.DeleteTimeViews();
}

namespace {

// Records what the shading point looks like from inside the shader.
class PointShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface& si) override {
    const nxRenderState& s = *si.RenderState();
    eye = s.Eye, p = s.P, n = s.N, ni = s.Ni;
    facingN = s.surface.facingN, facingNi = s.surface.facingNi;
    backFace = s.surface.terminatorFix.backFace;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  nxVector eye, p, n, ni, facingN, facingNi;
  int backFace = -1;
};

}  // namespace

// The shading normal leans by the interpolated normal's difference from the geometric one, a
// point seen from behind describes its normals turned to the eye, and at camera level the eye is
// moved onto the orthographic ray, then out by the eye offset; the eye is put back after.
TEST_F(MicroFixture, TheShadingPointsNormalsAndEyeAsTheShaderSeesThem) {
  PointShader seen;
  nxMaterial m;
  m.surfaceShader = &seen;
  const int32_t seeing = Store(m);
  mc.backfaceCulling = 0;
  bool shaded = false, recorded = false;

  // Interpolated normals tilted from the geometric ones: the shading normal is the tilted one.
  nxRenderTri tilted = Tri({-1, -1, 0}, {1, -1, 0}, {-1, 1, 0});
  tilted.material = seeing;
  const nxVector ni = nxVector(0.3, 0, -1).Normalized();
  for (nxVector& v : tilted.smoothNormals) v = ni;
  nxShadeMicropolygon(mc, *state, tilted, shaded, recorded);
  ASSERT_TRUE(shaded);
  EXPECT_NEAR(seen.n.x, ni.x, 1e-9);
  EXPECT_NEAR(seen.n.z, ni.z, 1e-9);
  EXPECT_EQ(seen.backFace, 0);
  EXPECT_NEAR(seen.facingNi.x, ni.x, 1e-9);

  // From behind: both normals turned, and the flag set.
  nxRenderTri back = Tri({-1, -1, 0}, {-1, 1, 0}, {1, -1, 0});
  back.material = seeing;
  std::fill(depth.begin(), depth.end(), 0.0f);
  nxShadeMicropolygon(mc, *state, back, shaded, recorded);
  ASSERT_TRUE(shaded);
  EXPECT_EQ(seen.backFace, 1);
  EXPECT_NEAR((seen.facingN + seen.n).Length(), 0.0, 1e-12);
  EXPECT_NEAR((seen.facingNi + seen.ni).Length(), 0.0, 1e-12);

  // The eye offset moves the eye out along the line from the point by the factor.
  state->eyeOffsetEnabled = true;
  state->eyeOffsetFactor = 2.0;
  std::fill(depth.begin(), depth.end(), 0.0f);
  nxShadeMicropolygon(mc, *state, tilted, shaded, recorded);
  const nxVector offset = seen.p + (seen.p - view.position) * 2.0;
  EXPECT_NEAR((seen.eye - offset).Length(), 0.0, 1e-9);
  EXPECT_EQ(state->Eye, view.position);
  state->eyeOffsetEnabled = false;

  // An orthographic camera sees the point from straight along its direction.
  nxView ortho;
  ortho.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), kSize, kSize, 1.0, 1.0, false,
             kProjectionOrthographic);
  mc.view = &ortho;
  const nxVector eye(3, 1, -10);
  state->Eye = eye;
  nxRenderTri flat = Tri({-1, -1, 0}, {1, -1, 0}, {-1, 1, 0});
  flat.material = seeing;
  ortho.WPos2SPos(flat.positions, flat.viewPositions, flat.screenPositions, 3);
  std::fill(depth.begin(), depth.end(), 0.0f);
  nxShadeMicropolygon(mc, *state, flat, shaded, recorded);
  ASSERT_TRUE(shaded);
  const nxVector& D = ortho.viewDirection;
  const nxVector along = seen.p - D * (seen.p - eye).Dot(D);
  EXPECT_NEAR((seen.eye - along).Length(), 0.0, 1e-9);
  EXPECT_EQ(state->Eye, eye);
}

// A lens blurs a micropolygon by up to |fx a / z - fx a / f| pixels: one that lies just outside
// the bucket is kept for the samples it reaches with an aperture, and dropped without.
TEST_F(MicroFixture, TheLensWidensTheScreenBoxByTheCircleOfConfusion) {
  nxMaterial exact;  // no displacement margin around the box
  exact.surfaceShader = &shader;
  exact.displacementTolerance = 0.0f;
  const int32_t exactMaterial = Store(exact);
  nxRenderTri probe = Tri({-9, -1, 0}, {-8, -1, 0}, {-9, 0, 0});
  double maxX = -1e9;
  for (const nxVector& s : probe.screenPositions) maxX = std::max(maxX, s.x);
  ASSERT_LT(maxX, -3.0);
  const double f = 4.0;
  struct Case {
    double widening;  // pixels the lens reaches
    bool kept;
  };
  for (const Case& c : {Case{0.0, false}, Case{-maxX - 0.5, false}, Case{-maxX + 0.5, true}}) {
    SCOPED_TRACE(c.widening);
    // z = 10 in view space: the reach is fx a |1/10 - 1/f|.
    view.dofRadius = c.widening / (view.focalPixelsX * std::fabs(0.1 - 1.0 / f));
    view.focusDistance = f;
    TearDown();
    std::fill(std::begin(counters), std::end(counters), 0);
    nxRenderTri tri = Tri({-9, -1, 0}, {-8, -1, 0}, {-9, 0, 0});
    tri.material = exactMaterial;
    nxProcessMicroTri(mc, *state, tri);
    const bool kept = counters[1] + counters[3] > 0 || !stack.Empty();
    EXPECT_EQ(kept, c.kept);
  }
  view.dofRadius = 0.0;
}

namespace {

// Counts the atmosphere's calls; adds nothing to the ray.
class CountingAtmos : public nxAtmosShader {
 public:
  void* GenerateSamples(nxRenderState&, nxAtomicIntegrator&, void* data) override {
    ++calls;
    return data;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample&) override {}
  int calls = 0;
};

}  // namespace

// At camera level the surface is shaded only with surfaces on primary rays, and the scene's
// atmosphere only with atmosphere on primary rays and without the camera-atmosphere suppression;
// below it both are shaded whatever those switches say.
TEST_F(MicroFixture, CameraLevelSwitchesChooseWhatIsShaded) {
  static CountingAtmos atmos;  // outlives the scene, whose list lets go of it
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  ASSERT_TRUE(scene.AtmosList()->Add(&atmos, nxSceneGroupAffector()));
  setup.scene = &scene;
  struct Case {
    int lightDepth;
    bool surfaces, atmosphere, suppression;
    bool surfaceShaded, atmosphereShaded;
  };
  const Case kCases[] = {
      {1, true, true, false, true, true},   {1, false, true, false, false, true},
      {1, true, false, false, true, false}, {1, true, true, true, true, false},
      {2, false, false, true, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.lightDepth << c.surfaces << c.atmosphere << c.suppression);
    state->LightDepth = c.lightDepth;
    state->surfacesOnPrimaryRays = c.surfaces;
    state->atmosphereOnPrimaryRays = c.atmosphere;
    mc.cameraAtmosphereSuppression = c.suppression;
    shader.calls = atmos.calls = 0;
    std::fill(depth.begin(), depth.end(), 0.0f);
    nxRenderTri tri = Tri({-1, -1, 0}, {1, -1, 0}, {-1, 1, 0});
    bool shaded = false, recorded = false;
    nxShadeMicropolygon(mc, *state, tri, shaded, recorded);
    EXPECT_EQ(shader.calls > 0, c.surfaceShaded);
    EXPECT_EQ(atmos.calls > 0, c.atmosphereShaded);
  }
  state->LightDepth = 1;
  state->surfacesOnPrimaryRays = state->atmosphereOnPrimaryRays = 1;
  setup.scene = nullptr;
}
