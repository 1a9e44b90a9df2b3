// Tests of how a population's instances enter a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"

namespace {

using poptest::MakeNode;
using poptest::MakePopulation;

// Tests how a population enters a scene and how its particles become triangles, boxes, ray hits
// and tints. The first tests run Make in its different contexts and compare the printed message,
// the group and the particles. The later ones mostly use a single instance of triangles with known
// areas, scaled by 2, so that each expected value can be worked out by hand from the eye's
// distance. Messages are captured around the calls that print them.
struct Small {
  // Zero jitter leaves the instances exactly on the grid. No object maker is set, so the
  // population has instances but no variation scenes, hence 0 triangles in the messages.
  Small() {
    node = MakePopulation(&root, "Field");
    node->SetParam("area_length_a", 30.0, nxWhoSystem, true);
    node->SetParam("area_length_b", 30.0, nxWhoSystem, true);
    node->SetParam("randomness_xz", nx2Vector(0, 0), nxWhoSystem, true);
  }
  // Hands back everything printed, so that a test can compare the whole output and notice an extra
  // line.
  bool Make(nxScene& scene, nxSceneMaker::Context context, std::string& out) {
    testing::internal::CaptureStdout();
    const bool ok = node->Make(scene, context);
    out = testing::internal::GetCapturedStdout();
    return ok;
  }
  nxBase root;
  Populator4* node = nullptr;
};

// Make returns for this context before it generates or opens a group, so it succeeds, prints
// nothing and leaves the node still waiting for its population.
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

// This context uses the stored instances as they are, and there are none yet. The group is still
// opened, closed and reported, with a count of 0.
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
  // With no variations, no scene can make the group visible.
  EXPECT_FALSE(group->IsVisibleOrHoldout());
  EXPECT_EQ(group->NumParticles(), 0u);
}

// The render context generates first and inserts afterwards, so two messages are expected in that
// order.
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
  // The cast compares base pointers, since the group stores the node through its inflator base.
  EXPECT_EQ(group->GetParticleInflator(), static_cast<nxParticleInflator*>(s.node));
  // Particles are numbered from 1 and slots from 0, so the record is looked up through the
  // particle's own slot number.
  for (uint32_t i = 1; i <= 16; ++i) {
    const nxParticle& p = *group->GetPParticle(i);
    const Populator4Instance& record = *s.node->InstanceAtSlot(p.instance);
    EXPECT_EQ(p.position[0], record.matrix[3]);
    EXPECT_EQ(p.position[2], record.matrix[11]);
    // The stamp that Make fills with set bits reads as -1.
    EXPECT_EQ(p.lastRayStamp, -1);
  }
}

// Two variations whose scenes carry the flags a case gives them.
struct VariationFlags {
  bool shadows;
  bool reflections;
  nxSceneVisibilityMode mode;
  nxSceneRenderMethod::Method method;
};
// Lets the base maker build each variation, then overwrites its flags with those stored for the
// variation being made.
class FlaggedMaker : public poptest::VariationMaker {
 public:
  // Must match the length of the flags array, which is indexed by the current variation.
  FlaggedMaker() { variations = 2; }
  bool Make(nxScene& scene, Context context) override {
    if (!VariationMaker::Make(scene, context)) return false;
    const VariationFlags& f = flags[CurrentVariation()];
    scene.SetCastsShadows(f.shadows);
    scene.SetIsVisibleInReflections(f.reflections);
    scene.SetVisibilityMode(f.mode);
    scene.SetPrimaryRenderMethod(f.method);
    return true;
  }
  VariationFlags flags[2] = {};
};

// The population's group casts shadows and shows in reflections when any variation does, is
// invisible only when no variation is visible or a holdout, renders by the first variation's
// method and is never subdivided.
TEST(Populator4Scene, TheGroupTakesItsFlagsFromTheVariations) {
  using M = nxSceneRenderMethod::Method;
  const M plain = nxSceneRenderMethod::kDefault, traced = nxSceneRenderMethod::kForceRayTrace,
          displaced = nxSceneRenderMethod::kForceDisplacement;
  // The two variations' flags come first, then what the group should show.
  struct Case {
    const char* what;
    VariationFlags first, second;
    bool shadows, reflections;
    nxSceneVisibilityMode mode;
    M method;
  };
  // Each flag is switched on by one variation alone in some row, so a group that copied the first
  // variation would fail. The render methods differ within each row to show that the first one's
  // is taken. The holdout row expects plain visibility, because Make sets no mode but the
  // invisible one.
  const Case kCases[] = {
      {"both on",
       {true, true, kNxSceneVisible, plain},
       {true, true, kNxSceneVisible, traced},
       true,
       true,
       kNxSceneVisible,
       plain},
      {"shadows from the second alone",
       {false, true, kNxSceneVisible, traced},
       {true, false, kNxSceneInvisible, plain},
       true,
       true,
       kNxSceneVisible,
       traced},
      {"reflections from the second alone, a holdout",
       {false, false, kNxSceneInvisible, displaced},
       {false, true, kNxSceneHoldout, plain},
       false,
       true,
       kNxSceneVisible,
       displaced},
      {"none",
       {false, false, kNxSceneInvisible, plain},
       {false, false, kNxSceneInvisible, traced},
       false,
       false,
       kNxSceneInvisible,
       plain},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new root for each case, since the nodes take the same names every time.
    nxBase root;
    auto* maker = MakeNode<FlaggedMaker>("pop_test_flagged_maker", &root, "Flagged");
    // The flags are read while the variations are built, so they must be set before Make runs.
    maker->flags[0] = c.first;
    maker->flags[1] = c.second;
    Populator4* node = MakePopulation(&root, "Field");
    node->SetParam("area_length_a", 10.0, nxWhoSystem, true);
    node->SetParam("area_length_b", 10.0, nxWhoSystem, true);
    node->SetParam("object_spacing_xz", nx2Vector(10, 10), nxWhoSystem, true);
    node->SetParam("object_maker", nxString("Flagged"), nxWhoSystem);
    nxScene scene;
    ASSERT_TRUE(scene.Init());
    testing::internal::CaptureStdout();
    const bool made = node->Make(scene, nxSceneMaker::kContextRender);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(made);
    // Both variations must have been built; with one alone the combined flags would prove nothing.
    ASSERT_EQ(node->NumInstanceScenes(), 2);
    ASSERT_EQ(scene.NumGroups(), 1);
    const nxScene* group = scene.GetPGroup(1)->scene.get();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->CastsShadows(), c.shadows);
    EXPECT_EQ(group->IsVisibleInReflections(), c.reflections);
    EXPECT_EQ(group->VisibilityMode(), c.mode);
    EXPECT_EQ(group->PrimaryRenderMethod(), c.method);
    EXPECT_FALSE(group->AllowsTriSubdivision());
  }
}

// Needs more than 20,000 slots to see three progress reports, and deletes two instances to show
// that reports count slots while the message counts particles.
TEST(Populator4Scene, InsertingReportsProgressEveryTenThousandAndSkipsDeletedIds) {
  poptest::ProgressRoot root;
  Populator4* node = MakePopulation(&root, "Meadow");
  // 161 x 161 cells of 1 at no jitter, both edges included: 25,921 instances.
  node->SetParam("area_length_a", 160.0, nxWhoSystem, true);
  node->SetParam("area_length_b", 160.0, nxWhoSystem, true);
  node->SetParam("object_spacing_xz", nx2Vector(1, 1), nxWhoSystem, true);
  node->SetParam("randomness_xz", nx2Vector(0, 0), nxWhoSystem, true);
  testing::internal::CaptureStdout();
  // Populated beforehand because the preview context used below does not generate.
  ASSERT_TRUE(node->PopulateNow());
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(node->NumInstances(), 25921);
  // Deletion goes by instance id, so the ids are read from the slots first. One is the very first
  // slot, the other lies in the middle of the walk.
  node->DeleteInstances({node->InstanceAtSlot(0)->id, node->InstanceAtSlot(12345)->id});
  // Drops what populating reported, so that the lists below hold Make's reports alone.
  root.texts.clear();
  root.fractions.clear();
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  testing::internal::CaptureStdout();
  ASSERT_TRUE(node->Make(scene, nxSceneMaker::kContextPreviewOther));
  // The two deleted instances are missing from the count: 25,921 - 2 = 25,919.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "25919 objects (0 billion triangles) inserted by Populator \"Meadow\"\n");
  // The reports fall on slots 0, 10000 and 20000; deleted slots do not shift them. The closing
  // text comes once, after the loop.
  EXPECT_EQ(root.texts, (std::vector<std::string>{"Populator: Inserting Instances, 0 so far...",
                                                  "Populator: Inserting Instances, 10000 so far...",
                                                  "Populator: Inserting Instances, 20000 so far...",
                                                  "Populator: Done"}));
  // Exact equality is fair here because the expected values repeat the same single-precision
  // division.
  EXPECT_EQ(root.fractions,
            (std::vector<float>{0.0f, 10000.0f / 25921.0f, 20000.0f / 25921.0f, 1.0f}));
  const nxScene& group = *scene.GetPGroup(1)->scene;
  ASSERT_EQ(group.NumParticles(), 25919u);
  // Slot 0 is deleted, so the first particle stands for slot 1 and keeps that number.
  EXPECT_EQ(group.GetPParticle(1)->instance, 1);
}

// One group of three triangles in the plane y = 0, of areas 8, 2 and 0.5 (cross products 16, 4
// and 1), each corner with a tilted normal of its own.
class TriangleMaker : public nxSceneMaker {
 public:
  TriangleMaker() { DeclareTrue("is_scene_maker"); }
  bool Make(nxScene& scene, Context) override {
    auto part = std::make_shared<nxScene>();
    part->Init();
    nxMaterial material;
    material.useSmoothNormals = smooth;
    const uint32_t m = part->AddMaterial(material);
    // The leg lengths of right triangles. The cross product's length is the leg squared: 16, 4 and
    // 1.
    const float sizes[3] = {4.0f, 2.0f, 1.0f};
    const int count = equal > 0 ? equal : 3;
    for (int i = 0; i < count; ++i) {
      // Steps of 10 along x keep the triangles apart, so a ray or a corner belongs to one of them.
      const float x = 10.0f * static_cast<float>(i), s = equal > 0 ? 1.0f : sizes[i];
      nxTri tri{};
      tri.points[0] = part->AddPoint({x, 0, 0});
      tri.points[1] = part->AddPoint({x + s, 0, 0});
      tri.points[2] = part->AddPoint({x, 0, s});
      for (int k = 0; k < 3; ++k)
        tri.normals[k] = part->AddNormal({0.6f * static_cast<float>(k), 0.8f, 0.0f});
      tri.material = m;
      tri.lastRayStamp = -1;
      part->AddTri(tri);
    }
    // Turns off shadows on the inner scene, which is the one that the ray test consults for kind
    // 1.
    if (!shadows) part->SetCastsShadows(false);
    // Subdividable groups are left to the displacement path; these are plain meshes.
    part->SetAllowsTriSubdivision(false);
    scene.AddScene(part, nxString("part"));
    return true;
  }
  bool smooth = true;
  bool shadows = true;
  int equal = 0;  // when set, that many triangles of size 1 instead
};

// One instance of the triangles, scaled by 2, at the centre of a 10 x 10 area.
struct One {
  // Populates at once and copies out the single instance. If that fails, the record and the
  // particle stay at their defaults, so a test must check populated before using them.
  explicit One(bool smooth = true, bool shadows = true, int equal = 0) {
    maker = MakeNode<TriangleMaker>("pop_test_triangle_maker", &root, "Tris");
    maker->equal = equal;
    maker->smooth = smooth;
    maker->shadows = shadows;
    node = MakePopulation(&root, "Field");
    node->SetParam("area_length_a", 10.0, nxWhoSystem, true);
    node->SetParam("area_length_b", 10.0, nxWhoSystem, true);
    // Spacing equal to the area's side, with no jitter, is meant to leave one instance; the
    // constructor checks for exactly one before copying it.
    node->SetParam("object_spacing_xz", nx2Vector(10, 10), nxWhoSystem, true);
    node->SetParam("randomness_xz", nx2Vector(0, 0), nxWhoSystem, true);
    // Equal limits fix the scale at exactly 2, and with no rotation the instance's axes stay
    // parallel to the world's.
    node->SetParam("minimum_scale", 2.0, nxWhoSystem, true);
    node->SetParam("maximum_scale", 2.0, nxWhoSystem, true);
    node->SetParam("maximum_Y_rotation", 0.0, nxWhoSystem, true);
    node->SetParam("object_maker", nxString("Tris"), nxWhoSystem);
    testing::internal::CaptureStdout();
    populated = node->PopulateNow();
    testing::internal::GetCapturedStdout();
    if (populated && node->NumInstances() == 1) {
      // A copy, which does not follow later changes to the node's own record.
      record = *node->InstanceAtSlot(0);
      at = nxVector(record.matrix[3], record.matrix[7], record.matrix[11]);
      // Filled by hand with the values Make would give, so that inflation can be tested without
      // entering a scene.
      particle.position[0] = record.matrix[3];
      particle.position[1] = record.matrix[7];
      particle.position[2] = record.matrix[11];
      particle.instance = 0;
      particle.lastRayStamp = -1;
    }
  }
  // InflateMore until it answers false: the consumed count after each call.
  std::vector<int> Drain(nxRenderState& state) {
    std::vector<int> steps;
    int consumed = 0;
    // Three triangles need at most three calls; the limit stops a walk that never answers false.
    for (int guard = 0; guard < 10; ++guard) {
      const bool more = node->InflateMore(state, particle, consumed);
      steps.push_back(consumed);
      if (!more) break;
    }
    return steps;
  }
  nxBase root;
  TriangleMaker* maker = nullptr;
  Populator4* node = nullptr;
  bool populated = false;
  Populator4Instance record;
  nxVector at;
  nxParticle particle{};
};

// Checks the three ways a walk can go: every triangle drawn, a call after the end, and an instance
// too far away to draw.
TEST(Populator4Scene, InflationWalksTheTrianglesLargestFirstOncePerCall) {
  One one;
  ASSERT_TRUE(one.populated);
  ASSERT_EQ(one.node->NumInstances(), 1);
  nxRenderState state(nullptr, nullptr);
  // With a footprint of 1 the denominator is just the squared distance times the quality's factor,
  // which keeps the numbers simple.
  state.footprintScale = 1.0;
  // Scale 2: the smallest triangle's v is 1 x 4 / 4 = 1 at distance 2.
  state.RootEye = one.at + nxVector(0, 2, 0);
  // The larger triangles have v = 16 and 4, so no triangle is thinned and each call uses up one.
  EXPECT_EQ(one.Drain(state), (std::vector<int>{1, 2, 3}));
  // All three already consumed leaves t = 0, which is the case that warns.
  int consumed = 3;
  // Both streams are captured and joined, so the test does not depend on which one carries the
  // warning.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(one.node->InflateMore(state, one.particle, consumed));
  const std::string said =
      testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Counter error in populator Field"), std::string::npos) << said;
  // Far enough for every v to be at or below 1e-12: nothing at all.
  state.RootEye = one.at + nxVector(0, 1e9, 0);
  // At 1e9 the largest v is 64 / 1e18, far below the limit, so a single call consumes all three
  // without drawing.
  EXPECT_EQ(one.Drain(state), (std::vector<int>{3}));
}

// Checks the settings behind each quality first, then their effect on one instance, and last that
// the thinning can be repeated.
TEST(Populator4Scene, QualitySetsTheDistanceFactorAndThinsFarInstances) {
  const struct {
    int quality;
    double factor, exponent;
  } kCases[] = {
      {0, 4.0, 0.5}, {1, 1.0, 0.5}, {2, 0.25, 0.75}, {3, 0.0625, 1.0}, {4, 0.015625, 1.0}};
  for (const auto& c : kCases) {
    nxBase root;
    Populator4* node = MakePopulation(&root);
    node->SetParam("render_quality", c.quality, nxWhoSystem, true);
    EXPECT_EQ(node->LodDistanceFactor(), c.factor) << c.quality;
    EXPECT_EQ(node->LodExponent(), c.exponent) << c.quality;
  }
  One one;
  ASSERT_TRUE(one.populated);
  nxRenderState state(nullptr, nullptr);
  state.footprintScale = 1.0;
  // At distance 16 quality 4 sees v = 16 x 4 / 4 = 16 down to 1: every triangle.
  state.RootEye = one.at + nxVector(0, 16, 0);
  one.node->SetParam("render_quality", 4, nxWhoSystem, true);
  EXPECT_EQ(one.Drain(state), (std::vector<int>{1, 2, 3}));
  // Quality 0 makes v 256 times smaller: the largest is 1/16, so it is enlarged by 16 and the
  // thinning skips on average 15 triangles after it; at most one triangle is drawn.
  one.node->SetParam("render_quality", 0, nxWhoSystem, true);
  const std::vector<int> thinned = one.Drain(state);
  EXPECT_LE(thinned.size(), 2u);
  // However the draws fall, the last count must be the full 3, because the walk ends only when
  // nothing is left.
  EXPECT_EQ(thinned.back(), 3);
  // The draws follow the instance, not the generator's history: a state that has drawn before
  // thins alike.
  nxRenderState other(nullptr, nullptr);
  other.RootEye = state.RootEye;
  other.footprintScale = 1.0;
  // Advances the second state's generator alone; a walk that drew from it would now skip
  // differently.
  for (int i = 0; i < 1000; ++i) other.context->rand->genrand();
  EXPECT_EQ(one.Drain(other), thinned);
  // Repeated on the first state too, to show that a walk leaves nothing behind that changes the
  // next one.
  EXPECT_EQ(one.Drain(state), thinned);
}

// Each step skips floor(min(t, 0.5 + 2 w (k - 1))) of the t triangles left, w being the
// instance's draw for the triangles consumed so far.
TEST(Populator4Scene, ThinningSkipsByTheInstancesDraws) {
  // Enough equal triangles for several skips in one walk; with three, a single skip could end it.
  const int n = 50;
  One one(true, true, n);
  ASSERT_TRUE(one.populated);
  ASSERT_EQ(one.node->NumInstances(), 1);
  nxRenderState state(nullptr, nullptr);
  state.footprintScale = 1.0;
  // Scale 2, cross products 1, distance 8: v = 4 / 64, so k = 16 for every triangle.
  state.RootEye = one.at + nxVector(0, 8, 0);
  std::vector<int> expected;
  // Repeats the walk's arithmetic independently: what is left, the draw for the triangles consumed
  // so far, the skip, then one triangle drawn if any remain. The 15 is k - 1. With w = 0.5 the
  // first step skips 15 and draws 1, so consumed becomes 16.
  for (int consumed = 0, t = n; t != 0;) {
    t = n - consumed;
    const double w = static_cast<double>(nxInflationDraw(0, consumed)) / 4294967295.0;
    t -= static_cast<int>(std::floor(std::min<double>(t, 0.5 + 2.0 * w * 15.0)));
    t = t > 0 ? t - 1 : 0;
    consumed = n - t;
    expected.push_back(consumed);
  }
  // The two bounds make sure that the expected walk has several steps and really thins, so that
  // the comparison below means something.
  ASSERT_GT(expected.size(), 1u);
  ASSERT_LT(expected.size(), 40u);
  std::vector<int> steps;
  int consumed = 0;
  // Has its own loop because Drain stops after 10 calls, and this walk may take more.
  for (int guard = 0; guard < n; ++guard) {
    const bool more = one.node->InflateMore(state, one.particle, consumed);
    steps.push_back(consumed);
    if (!more) break;
  }
  EXPECT_EQ(steps, expected);
}

// Checks one triangle unenlarged and enlarged, with smooth normals and with the flat ones that
// replace them.
TEST(Populator4Scene, RenderTrianglesCarrySmoothOrFlatNormalsInWorldSpace) {
  for (bool smooth : {true, false}) {
    SCOPED_TRACE(smooth);
    One one(smooth);
    ASSERT_TRUE(one.populated);
    const nxScene& variation = *one.node->VariationScenes()[0];
    const nxScene& part = *variation.GetPGroup(1)->scene;
    // k = 1 leaves the triangle at its own size, which makes it the reference for the enlarged
    // one.
    const std::unique_ptr<nxRenderTri> tri =
        one.node->MakeRenderTri(one.record, *part.GetPTri(1), part, 1.0, nullptr);
    // Corners (0,0,0), (4,0,0), (0,0,4) scaled by 2 about the instance.
    EXPECT_NEAR((tri->undisplacedPositions[1] - tri->undisplacedPositions[0]).Length(), 8.0, 1e-5);
    EXPECT_NEAR((tri->undisplacedPositions[0] - one.at).Length(), 0.0, 1e-5);
    // The geometric normal is the face's in both cases; the smooth setting must not touch it.
    EXPECT_NEAR(tri->geometricNormals[0].y, 1.0, 1e-9);
    for (int k = 0; k < 3; ++k) {
      // The instance is scaled evenly and not rotated, so the normals keep their directions and
      // just become unit length.
      const nxVector expected = smooth ? nxVector(0.6 * k, 0.8, 0).Normalized() : nxVector(0, 1, 0);
      EXPECT_NEAR((tri->smoothNormals[k] - expected).Length(), 0.0, 1e-6) << k;
    }
    // Enlarged by k = 16 at exponent 0.5: the corners lie 16^0.25 = 2 times as far from the
    // centre, the edges twice as long.
    const std::unique_ptr<nxRenderTri> big =
        one.node->MakeRenderTri(one.record, *part.GetPTri(1), part, 16.0, nullptr);
    // The edge of 4 is doubled by the instance and doubled again by the enlargement: 16.
    EXPECT_NEAR((big->undisplacedPositions[1] - big->undisplacedPositions[0]).Length(), 16.0, 1e-4);
    const nxVector centre = (tri->undisplacedPositions[0] + tri->undisplacedPositions[1] +
                             tri->undisplacedPositions[2]) *
                            (1.0 / 3.0);
    const nxVector bigCentre = (big->undisplacedPositions[0] + big->undisplacedPositions[1] +
                                big->undisplacedPositions[2]) *
                               (1.0 / 3.0);
    // The enlargement is about the triangle's centre and the transform keeps centres, so the
    // centre must not move.
    EXPECT_NEAR((bigCentre - centre).Length(), 0.0, 1e-5);
  }
}

// A bucket culls an instance by its render box: the triangles that the level of detail enlarges
// reach beyond the instance's own box, and a bucket that passed over an instance whose box ends
// just outside it would miss the samples they cover, which a larger bucket draws.
TEST(Populator4Scene, TheRenderBoxHoldsEveryEnlargedTriangle) {
  One one;
  ASSERT_TRUE(one.populated);
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  testing::internal::CaptureStdout();
  // Make must run here, since it computes the reaches that widen the box; without them the
  // instance's own box would be returned.
  ASSERT_TRUE(one.node->Make(scene, nxSceneMaker::kContextRender));
  testing::internal::GetCapturedStdout();
  const nxScene& variation = *one.node->VariationScenes()[0];
  ASSERT_EQ(variation.NumSortedElements(), 3u);
  nxRenderState state(nullptr, nullptr);
  state.footprintScale = 1.0;
  state.triVisibilityDetail = 1.0;
  // The box without the widening, used to tell whether a corner lies beyond the instance.
  const nxBoundingBox own = one.node->ParticleBoundingBox(one.particle);
  // The limits count as inside, since corners may lie exactly on the box.
  auto inside = [](const nxBoundingBox& box, const nxVector& p) {
    return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y &&
           box.min.z <= p.z && p.z <= box.max.z;
  };
  // At 1.9 the smallest triangle has v = 4 / 3.61, above 1, so nothing is enlarged. At quality 1
  // and distance 16 the largest has v = 64 / 256, so k = 4. The last case reaches the same
  // denominator, 4096 x 0.0625 = 256, but with exponent 1 instead of 0.5.
  const struct Case {
    int quality;
    double distance;
    bool grows;
  } kCases[] = {{1, 1.9, false}, {1, 16.0, true}, {0, 16.0, true}, {3, 64.0, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "quality " << c.quality << " at " << c.distance);
    one.node->SetParam("render_quality", c.quality, nxWhoSystem, true);
    state.RootEye = one.at + nxVector(0, c.distance, 0);
    const nxBoundingBox box = one.node->ParticleRenderBoundingBox(state, one.particle);
    // The denominator worked out by hand, which is possible because the footprint and the detail
    // are both 1.
    const double u = c.distance * c.distance * one.node->LodDistanceFactor();
    bool beyond = false;
    for (int i = 1; i <= 3; ++i) {
      const nxTriSortElmt element = variation.GetSortedElementInfo(i);
      const double v = -element.key * one.record.scale * one.record.scale / u;
      // The walk's rule for the enlargement, applied to every triangle without the skipping, so
      // that none escapes the check by not being drawn.
      const double k = v < 1.0 ? 1.0 / v : 1.0;
      const std::unique_ptr<nxRenderTri> tri =
          one.node->MakeRenderTri(one.record, *element.tri, *element.scene, k, nullptr);
      for (const nxVector& p : tri->undisplacedPositions) {
        EXPECT_TRUE(inside(box, p)) << i;
        beyond = beyond || !inside(own, p);
      }
    }
    // Shows that a growing case really pushes a corner outside the instance's own box; otherwise
    // the containment test could pass without any widening.
    EXPECT_EQ(beyond, c.grows);
    if (!c.grows) {
      // With nothing enlarged, the box must equal the instance's own exactly, not just contain it.
      EXPECT_EQ(box.min.x, own.min.x);
      EXPECT_EQ(box.max.z, own.max.z);
    }
  }
}

// Shoots the same ray with every kind, with and without shadow casting, and then one that passes
// beside the triangles.
TEST(Populator4Scene, RaysHitTheInstanceByKindOrLeaveTheRecordAlone) {
  for (bool shadows : {true, false}) {
    SCOPED_TRACE(shadows);
    One one(true, shadows);
    ASSERT_TRUE(one.populated);
    nxRenderState state(nullptr, nullptr);
    // Down onto the largest triangle, which covers (0..8, 0..8) about the instance.
    const nxRay down(one.at + nxVector(1, 10, 1), one.at + nxVector(1, -10, 1), 1);
    // -1 must be refused, and 3 shows that kinds above 2 follow the same rule as 2.
    for (int kind : {-1, 0, 1, 2, 3}) {
      SCOPED_TRACE(kind);
      nxIntersection hit;
      // A position that no hit here can give, so an unwanted write to the record shows up.
      hit.pos = nxVector(7, 7, 7);
      hit.normal = nxVector(0, 1, 0);
      // Turning shadows off must stop kind 1 and nothing else.
      const bool expected = kind == 0 || kind >= 2 || (kind == 1 && shadows);
      EXPECT_EQ(one.node->IntersectRay(kind, down, state, one.particle, hit), expected);
      if (expected) {
        EXPECT_NEAR((hit.pos - (one.at + nxVector(1, 0, 1))).Length(), 0.0, 1e-6);
        // The record's normal goes into the instance's space and back unchanged.
        EXPECT_NEAR(hit.normal.y, 1.0, 1e-6);
        // The ray runs from height 10 to -10, so it meets the plane halfway. The scale of 2 does
        // not change this, as both ends are mapped into the instance's space.
        EXPECT_NEAR(hit.t, 0.5, 1e-9);
        // Triangles are numbered from 1, and the largest was added first.
        EXPECT_EQ(hit.triIndex, 1u);
      } else {
        EXPECT_EQ(hit.pos.x, 7.0);
      }
    }
    nxIntersection miss;
    miss.pos = nxVector(7, 7, 7);
    // At (15, 15) the ray passes between the scaled triangles, which begin at x = 0, 20 and 40 and
    // reach at most 8 along z.
    const nxRay beside(one.at + nxVector(15, 10, 15), one.at + nxVector(15, -10, 15), 2);
    EXPECT_FALSE(one.node->IntersectRay(2, beside, state, one.particle, miss));
    EXPECT_EQ(miss.pos.x, 7.0);
  }
}

TEST(Populator4Scene, TintsScaleTheShaderColourOrStandAlone) {
  Small s;
  auto* shader = MakeNode<poptest::ColourShader>("pop_test_colour_shader", &s.root, "Tint");
  // These values are exact in binary, as are their products with 2, so the results can be compared
  // for equality.
  shader->colour = nxFCol(0.5f, 0.25f, 1.0f);
  nxRenderState state(nullptr, nullptr);
  nxParticle particle{};
  s.node->SetParam("diffuse_colour_multiplier", 2.0, nxWhoSystem, true);
  s.node->SetParam("luminosity_multiplier", 1.0, nxWhoSystem, true);
  nxFCol c = s.node->ParticleDiffuseTint(state, particle);
  // No shader is linked yet, so the multiplier itself comes back in every channel.
  EXPECT_EQ(c.r, 2.0f);
  EXPECT_EQ(c.b, 2.0f);
  c = s.node->ParticleLuminosityTint(state, particle);
  EXPECT_EQ(c.g, 1.0f);
  s.node->SetParam("colour_function", nxString("Tint"), nxWhoSystem);
  s.node->SetParam("tint_diffuse_colour", static_cast<unsigned char>(1), nxWhoSystem, true);
  c = s.node->ParticleDiffuseTint(state, particle);
  // Each channel is the shader's times the multiplier of 2: 0.5 gives 1, 0.25 gives 0.5 and 1
  // gives 2.
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 0.5f);
  EXPECT_EQ(c.b, 2.0f);
  // Switched off, the linked shader is left alone.
  s.node->SetParam("tint_diffuse_colour", static_cast<unsigned char>(0), nxWhoSystem, true);
  c = s.node->ParticleDiffuseTint(state, particle);
  // The green channel tells the two cases apart: 2 without the shader, 0.5 with it.
  EXPECT_EQ(c.g, 2.0f);
}

}  // namespace
