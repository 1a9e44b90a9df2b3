// Tests of the version-3 populator at render time: the particles and messages of Make, the
// instancing answers, inflation with its level of detail, ray hits, and many threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/render_tri.h"
#include "plugins/corenodes/objects/populator3.h"
#include "plugins/corenodes/objects/populator3_test_util.h"

namespace {

using poptest::PopulatorFixture;

std::vector<std::string> InsertionReports(const poptest::ProgressRoot& root) {
  std::vector<std::string> texts;
  for (const auto& r : root.reports)
    if (r.text.rfind("Populator: Inserting", 0) == 0) texts.push_back(r.text);
  return texts;
}

nxParticle ParticleOf(int k) { return nxParticle{{0, 0, 0}, k, -1}; }

TEST_F(PopulatorFixture, MakeForTheRenderInsertsOneParticlePerInstance) {
  nxScene scene;
  scene.Init();
  bool ok = false;
  const nxtest::Output out = nxtest::Capture([&] { ok = pop->Make(scene, 1); });
  ASSERT_TRUE(ok);
  EXPECT_NE(out.out.find("10000 objects created by Populator \"Pop\""), std::string::npos);
  EXPECT_NE(out.out.find("10000 objects (2e-05 billion triangles) inserted by Populator \"Pop\""),
            std::string::npos)
      << out.out;
  ASSERT_EQ(scene.NumGroups(), 1u);
  const nxGeomGroup& group = *scene.GetPGroup(1);
  EXPECT_EQ(std::string(group.name.Str()), std::string(pop->NameAndPath().Str()));
  ASSERT_TRUE(group.scene);
  EXPECT_EQ(group.scene->NumParticles(), 10000u);
  EXPECT_EQ(group.scene->GetParticleInflator(), static_cast<nxParticleInflator*>(pop));
  EXPECT_FALSE(group.scene->AllowsTriSubdivision());
  const nxParticle& p = *group.scene->GetPParticle(8);  // 1-based
  EXPECT_EQ(p.instance, 7);
  EXPECT_EQ(p.lastRayStamp, -1);
  EXPECT_EQ(p.position[0], Rec(7).matrix[3]);
  EXPECT_EQ(InsertionReports(root),
            std::vector<std::string>{"Populator: Inserting Instances, 0 so far..."});
}

// The instances' scene is shadowing, reflected, visible and rendered as the variations are.
TEST_F(PopulatorFixture, MakeGivesTheInstancesSceneTheFlagsOfItsVariations) {
  struct Case {
    const char* what;
    bool shadows, reflections, visible;
    nxSceneRenderMethod::Method method;
  };
  const Case kCases[] = {
      {"as made", true, true, true, nxSceneRenderMethod::kDefault},
      {"no shadows", false, true, true, nxSceneRenderMethod::kForceRayTrace},
      {"not reflected", true, false, true, nxSceneRenderMethod::kForceDisplacement},
      {"invisible", true, true, false, nxSceneRenderMethod::kDefault},
  };
  bool populated = false;
  Populate(&populated);
  ASSERT_TRUE(populated);
  ASSERT_GE(pop->InstanceScenes().size(), 1u);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const std::shared_ptr<nxScene>& variation : pop->InstanceScenes()) {
      if (!variation) continue;
      variation->SetCastsShadows(c.shadows);
      variation->SetIsVisibleInReflections(c.reflections);
      variation->SetVisibilityMode(c.visible ? kNxSceneVisible : kNxSceneInvisible);
      variation->SetPrimaryRenderMethod(c.method);
    }
    nxScene scene;
    scene.Init();
    bool ok = false;
    nxtest::Capture([&] { ok = pop->Make(scene, 1); });
    ASSERT_TRUE(ok);
    ASSERT_EQ(scene.NumGroups(), 1u);
    const nxScene& child = *scene.GetPGroup(1)->scene;
    EXPECT_EQ(child.CastsShadows(), c.shadows);
    EXPECT_EQ(child.IsVisibleInReflections(), c.reflections);
    EXPECT_EQ(child.VisibilityMode(), c.visible ? kNxSceneVisible : kNxSceneInvisible);
    EXPECT_EQ(child.PrimaryRenderMethod(), c.method);
  }
}

// One variation that shadows, is reflected or is seen is enough for the instances' scene.
TEST_F(PopulatorFixture, MakeTakesEachFlagFromAnyOfTheVariations) {
  maker->variations = 3;
  Set("area_size_xz", nx2Vector(20, 20));
  bool populated = false;
  Populate(&populated);
  ASSERT_TRUE(populated);
  ASSERT_EQ(pop->InstanceScenes().size(), 3u);
  for (int only = 0; only < 3; ++only) {
    SCOPED_TRACE(only);
    for (int j = 0; j < 3; ++j) {
      nxScene& variation = *pop->InstanceScenes()[static_cast<size_t>(j)];
      variation.SetCastsShadows(j == only);
      variation.SetIsVisibleInReflections(j == only);
      variation.SetVisibilityMode(j == only ? kNxSceneVisible : kNxSceneInvisible);
      variation.SetPrimaryRenderMethod(j == 0 ? nxSceneRenderMethod::kForceRayTrace
                                              : nxSceneRenderMethod::kForceDisplacement);
    }
    nxScene scene;
    scene.Init();
    nxtest::Capture([&] { pop->Make(scene, 1); });
    ASSERT_EQ(scene.NumGroups(), 1u);
    const nxScene& child = *scene.GetPGroup(1)->scene;
    EXPECT_TRUE(child.CastsShadows());
    EXPECT_TRUE(child.IsVisibleInReflections());
    EXPECT_EQ(child.VisibilityMode(), kNxSceneVisible);
    EXPECT_EQ(child.PrimaryRenderMethod(), nxSceneRenderMethod::kForceRayTrace)
        << "the first variation's method";
  }
}

TEST_F(PopulatorFixture, MakeReportsInsertionProgressEveryTenThousand) {
  Set("area_size_xz", nx2Vector(1600, 1600));  // 13^4 = 28561 cells
  nxScene scene;
  scene.Init();
  nxtest::Capture([&] { pop->Make(scene, 1); });
  EXPECT_EQ(InsertionReports(root),
            (std::vector<std::string>{"Populator: Inserting Instances, 0 so far...",
                                      "Populator: Inserting Instances, 10000 so far...",
                                      "Populator: Inserting Instances, 20000 so far..."}));
  std::vector<float> fractions;
  for (const auto& r : root.reports)
    if (r.text.rfind("Populator: Inserting", 0) == 0) fractions.push_back(r.fraction);
  const float n = static_cast<float>(pop->InstanceCount());
  ASSERT_EQ(n, 28561.0f);
  EXPECT_EQ(fractions, (std::vector<float>{0.0f, 10000.0f / n, 20000.0f / n}));
  // Two triangles each, in three significant digits.
  nxScene again;
  again.Init();
  const nxtest::Output out = nxtest::Capture([&] { pop->Make(again, 1); });
  EXPECT_NE(out.out.find("28561 objects (5.71e-05 billion triangles) inserted by Populator "
                         "\"Pop\""),
            std::string::npos)
      << out.out;
}

TEST_F(PopulatorFixture, ThePreviewContextsNeverPopulate) {
  nxScene scene;
  scene.Init();
  EXPECT_TRUE(pop->Make(scene, 2));
  EXPECT_EQ(scene.NumGroups(), 0u);
  EXPECT_EQ(maker->makes, 0);
  bool ok = false;
  nxtest::Capture([&] { ok = pop->Make(scene, 6); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(maker->makes, 0) << "context 6 inserts what is there";
  ASSERT_EQ(scene.NumGroups(), 1u);
  EXPECT_EQ(scene.GetPGroup(1)->scene->NumParticles(), 0u);
  EXPECT_TRUE(pop->NeedsPopulate());
}

TEST_F(PopulatorFixture, ThePreviewContextInsertsTheStoredInstancesEvenWhenInvalid) {
  Set("area_size_xz", nx2Vector(20, 20));
  Populate();
  ASSERT_EQ(pop->InstanceCount(), 16);
  Set("seed", 5);
  ASSERT_TRUE(pop->NeedsPopulate());
  const int makes = maker->makes;
  nxScene scene;
  scene.Init();
  bool ok = false;
  nxtest::Capture([&] { ok = pop->Make(scene, 6); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(maker->makes, makes) << "no new population";
  ASSERT_EQ(scene.NumGroups(), 1u);
  EXPECT_EQ(scene.GetPGroup(1)->scene->NumParticles(), 16u);
  EXPECT_TRUE(pop->NeedsPopulate());
}

TEST_F(PopulatorFixture, AFailingPopulationFailsMake) {
  maker->fail = true;
  nxScene scene;
  scene.Init();
  bool ok = true;
  nxtest::Capture([&] { ok = pop->Make(scene, 1); });
  EXPECT_FALSE(ok);
}

TEST_F(PopulatorFixture, InstancingAnswersClampToTheVariations) {
  maker->variations = 3;
  Set("area_size_xz", nx2Vector(20, 20));
  Populate();
  EXPECT_TRUE(pop->IsBasicInstancer());
  EXPECT_EQ(pop->NumInstanceScenes(), 3);
  EXPECT_EQ(pop->InstanceScene(7), pop->InstanceScenes()[2]) << "beyond the last: the last";
  EXPECT_EQ(pop->InstanceScene(0), pop->InstanceScenes()[0]);
  for (int k = 0; k < pop->InstanceCount(); ++k)
    EXPECT_EQ(pop->InstanceSceneIndex(ParticleOf(k)), Rec(k).variation);
  const nxTransform<double> t = pop->InstanceTransform(ParticleOf(1));
  EXPECT_EQ(t.m.m[0][3], static_cast<double>(Rec(1).matrix[3]));
  // The inverse comes from the double matrix.
  const nxMatrix4x4<double> product = nxMatrix4x4<double>::Mul(t.m, t.mInv);
  EXPECT_NEAR(product.m[0][0], 1.0, 1e-12);
  // The parameter bounds the index, first from above, then from below.
  bool sawTwo = false;
  for (int k = 0; k < pop->InstanceCount(); ++k) sawTwo = sawTwo || Rec(k).variation == 2;
  ASSERT_TRUE(sawTwo);
  nxtest::Capture([&] { pop->SetParam("unique_variations", 2, pop, true); });
  for (int k = 0; k < pop->InstanceCount(); ++k)
    EXPECT_EQ(pop->InstanceSceneIndex(ParticleOf(k)), std::min(Rec(k).variation, 1)) << k;
  EXPECT_EQ(pop->InstanceScene(7), pop->InstanceScenes()[1]);
  nxtest::Capture([&] { pop->SetParam("unique_variations", 0, pop, true); });
  EXPECT_EQ(pop->NumInstanceScenes(), 1);
  for (int k = 0; k < pop->InstanceCount(); ++k)
    EXPECT_EQ(pop->InstanceSceneIndex(ParticleOf(k)), 0) << k;
  EXPECT_EQ(pop->InstanceScene(7), pop->InstanceScenes()[0]);
}

// A populator of one instance of a 10 x 10 grid quad (200 equal triangles) at the origin.
class InflateTest : public PopulatorFixture {
 protected:
  void SetUp() override {
    PopulatorFixture::SetUp();
    maker->gridCells = 10;
    Set("area_size_xz", nx2Vector(1, 1));
    Set("object_spacing_xz", nx2Vector(10, 10));
    Set("randomness_xz", nx2Vector(0, 0));
    Set("minimum_Y_rotation", 0.0);
    Set("maximum_Y_rotation", 0.0);
    Populate();
    ASSERT_EQ(pop->InstanceCount(), 1);
    particle = ParticleOf(0);
    elements = static_cast<int>(pop->InstanceScenes()[0]->NumSortedElements());
  }
  // Inflates the instance call by call: with m = 0.25 (grow 4) each call skips
  // floor(min(remaining, 0.5 + 2 x (draw / (2^32 - 1)) x 3)) of the triangles left.
  void ExpectSkipsOfGrowFour(nxRenderState& state) {
    int counter = 0, expected = 0;
    bool more = true;
    while (more) {
      const double r = static_cast<double>(nxInflationDraw(particle.instance, counter));
      more = pop->InflateMore(state, particle, counter);
      int remaining = elements - expected;
      remaining -= static_cast<int>(
          std::floor(std::min<double>(remaining, 0.5 + 2.0 * (r / 4294967295.0) * 3.0)));
      expected = remaining <= 0 ? elements : elements - (remaining - 1);
      ASSERT_EQ(counter, expected);
    }
    EXPECT_EQ(counter, elements);
  }
  nxParticle particle;
  int elements = 0;
};

TEST_F(InflateTest, LargeTrianglesComeOnePerCall) {
  nxRenderState state(nullptr, nullptr);
  ASSERT_EQ(elements, 200);
  int counter = 0, calls = 0;
  while (pop->InflateMore(state, particle, counter)) {
    ++calls;
    ASSERT_EQ(counter, calls);
  }
  EXPECT_EQ(counter, 200);
  const nxtest::Output out = nxtest::Capture([&] { pop->InflateMore(state, particle, counter); });
  EXPECT_NE(out.out.find("Counter error in populator Pop"), std::string::npos) << out.out;
  EXPECT_EQ(counter, 200);
}

// The skips are drawn for the instance and its counter, not from the worker's generator: a
// worker whose generator stands anywhere inflates the instance alike.
TEST_F(InflateTest, SmallTrianglesSkipByDrawsOfTheirInstance) {
  for (uint32_t seed : {12345u, 7u}) {
    SCOPED_TRACE(testing::Message() << "thread generator seeded with " << seed);
    nxRenderState state(nullptr, nullptr);
    state.footprintScale = 1.0;
    state.rayDetailMultiplier = 1.0;
    // Triangle area 0.005 (key -0.01); at distance 0.2: m = 0.01 / 0.04 = 0.25, grow 4.
    state.RootEye = ParticlePosition(Rec(0)) + nxVector(0.2, 0, 0);
    state.ShadingInterface().Rand()->sgenrand(seed);
    ASSERT_NO_FATAL_FAILURE(ExpectSkipsOfGrowFour(state));
  }
}

// The denominator is |p - E|^2 (footprint x ray detail)^2 times the quality's size factor: each
// distance below gives m = 0.25 (grow 4) only with its quality's factor.
TEST_F(InflateTest, TheQualitysSizeFactorScalesTheLevelOfDetail) {
  struct Case {
    int quality;
    double distance;
  };
  for (const Case& c : {Case{0, 0.4}, Case{2, 1.6}}) {
    SCOPED_TRACE(c.quality);
    nxtest::Capture([&] { pop->SetParam("render_quality", c.quality, nullptr, true); });
    nxRenderState state(nullptr, nullptr);
    state.footprintScale = 0.5;
    state.rayDetailMultiplier = 0.5;
    state.RootEye = ParticlePosition(Rec(0)) + nxVector(c.distance, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectSkipsOfGrowFour(state));
  }
}

// The counter after each call for an eye at distance d along x, a footprint of 1 and quality 1:
// every triangle of the quad has m = 0.01 s^2 / d^2.
std::vector<int> Counters(Populator3& pop, nxParticle& particle, double d) {
  nxRenderState state(nullptr, nullptr);
  state.footprintScale = 1.0;
  state.rayDetailMultiplier = 1.0;
  state.RootEye = ParticlePosition(*pop.ParticleData(0)) + nxVector(d, 0, 0);
  std::vector<int> counters;
  int counter = 0;
  bool more = true;
  while (more && counters.size() < 1000) {
    more = pop.InflateMore(state, particle, counter);
    counters.push_back(counter);
  }
  return counters;
}

TEST_F(InflateTest, TheSizeOfATriangleGoesWithTheSquareOfItsScale) {
  // Scale 1 at 0.2 and scale 2 at 0.4 both give m = 0.25: the same skips.
  const std::vector<int> near = Counters(*pop, particle, 0.2);
  Set("minimum_scale", 2.0);
  Set("maximum_scale", 2.0);
  Populate();
  ASSERT_EQ(Rec(0).scale, 2.0f);
  EXPECT_EQ(Counters(*pop, particle, 0.4), near);
  EXPECT_LT(near.size(), 200u) << "grow 4 skips some";
  // Scale 2 at 0.2 is m = 1: every triangle, one per call.
  const std::vector<int> large = Counters(*pop, particle, 0.2);
  ASSERT_EQ(large.size(), 200u);
  for (size_t i = 0; i < large.size(); ++i) ASSERT_EQ(large[i], static_cast<int>(i) + 1);
}

TEST_F(InflateTest, JustBelowSizeOneATriangleAlreadyThins) {
  // m = 0.64, grow 1.5625: a call skips one triangle when 0.5 + 1.125 u reaches 1.
  const std::vector<int> counters = Counters(*pop, particle, 0.125);
  int previous = 0, doubles = 0;
  for (int c : counters) {
    ASSERT_GE(c - previous, 1);
    ASSERT_LE(c - previous, 2);
    doubles += c - previous == 2;
    previous = c;
  }
  EXPECT_GT(doubles, 0);
  EXPECT_EQ(counters.back(), elements);
}

TEST_F(InflateTest, ASkipReachingTheEndFinishesWithoutPassingIt) {
  // m = 0.01, grow 100: the skips soon take all that remains.
  const std::vector<int> counters = Counters(*pop, particle, 1.0);
  ASSERT_LT(counters.size(), 10u);
  for (int c : counters) EXPECT_LE(c, elements);
  EXPECT_EQ(counters.back(), elements);
}

TEST_F(InflateTest, AnEyeOnTheInstanceSeesEveryTriangleLarge) {
  // |p - E| = 0: the denominator is guarded to 1e-12, so even a tiny instance is all large.
  Set("minimum_scale", 1e-4);
  Set("maximum_scale", 1e-4);
  Populate();
  const std::vector<int> counters = Counters(*pop, particle, 0.0);
  ASSERT_EQ(counters.size(), 200u);
  for (size_t i = 0; i < counters.size(); ++i) ASSERT_EQ(counters[i], static_cast<int>(i) + 1);
}

TEST_F(InflateTest, TheQualitysGrowExponentSetsHowFarTrianglesGrow) {
  struct Case {
    int quality;
    double exponent;
  };
  for (const Case& c : {Case{0, 0.5}, Case{2, 0.75}, Case{4, 1.0}}) {
    SCOPED_TRACE(c.quality);
    nxtest::Capture([&] { pop->SetParam("render_quality", c.quality, nullptr, true); });
    const nxScene& scene = *pop->InstanceScenes()[0];
    const nxTriSortElmt element = scene.GetSortedElementInfoReversed(elements);
    ASSERT_NE(element.tri, nullptr);
    const auto plain = pop->BuildRenderTri(Rec(0), *element.scene, *element.tri, 1.0, nullptr);
    const auto grown = pop->BuildRenderTri(Rec(0), *element.scene, *element.tri, 4.0, nullptr);
    const nxVector* a = plain->undisplacedPositions;
    const nxVector* b = grown->undisplacedPositions;
    const nxVector centre = (a[0] + a[1] + a[2]) * (1.0 / 3.0);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR((b[i] - centre).Length(),
                  std::pow(4.0, 0.5 * c.exponent) * (a[i] - centre).Length(), 1e-9);
  }
}

TEST_F(InflateTest, TinyTrianglesEndTheInstance) {
  nxRenderState state(nullptr, nullptr);
  state.footprintScale = 1.0;
  state.rayDetailMultiplier = 1.0;
  state.RootEye = nxVector(1e9, 0, 0);
  int counter = 0;
  EXPECT_FALSE(pop->InflateMore(state, particle, counter));
  EXPECT_EQ(counter, elements);
}

TEST_F(InflateTest, AnEnlargedTriangleGrowsAboutItsCentroid) {
  nxtest::Capture([&] { pop->SetParam("render_quality", 3, nullptr, true); });  // exponent 1
  const nxScene& scene = *pop->InstanceScenes()[0];
  const nxTriSortElmt element = scene.GetSortedElementInfoReversed(elements);
  ASSERT_NE(element.tri, nullptr);
  const auto plain = pop->BuildRenderTri(Rec(0), *element.scene, *element.tri, 1.0, nullptr);
  const auto grown = pop->BuildRenderTri(Rec(0), *element.scene, *element.tri, 4.0, nullptr);
  const nxVector* a = plain->undisplacedPositions;
  const nxVector* b = grown->undisplacedPositions;
  const nxVector centre = (a[0] + a[1] + a[2]) * (1.0 / 3.0);
  for (int i = 0; i < 3; ++i) {
    // sqrt(4) = 2 times as far from the centroid.
    EXPECT_NEAR((b[i] - centre).Length(), 2.0 * (a[i] - centre).Length(), 1e-9);
    EXPECT_EQ(plain->texPositions[i].x, grown->texPositions[i].x) << "taken before enlarging";
  }
  // A flat quad facing up (or down): the face normal is vertical.
  EXPECT_NEAR(std::fabs(plain->faceNormal.y), 1.0, 1e-12);
  EXPECT_EQ(plain->geometricNormals[0].y, plain->faceNormal.y);
}

// Buckets cull an instance by its render box, which holds what the level of detail enlarges
// beyond the instance's own box; near the camera it is the instance's box.
TEST_F(InflateTest, TheRenderBoxHoldsEveryEnlargedTriangle) {
  nxScene built;
  built.Init();
  bool ok = false;
  nxtest::Capture([&] { ok = pop->Make(built, 1); });
  ASSERT_TRUE(ok);
  const nxScene& scene = *pop->InstanceScenes()[0];
  nxRenderState state(nullptr, nullptr);
  state.footprintScale = 1.0;
  state.rayDetailMultiplier = 1.0;
  const nxBoundingBox own = pop->ParticleBoundingBox(particle);
  auto inside = [](const nxBoundingBox& box, const nxVector& p) {
    return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y &&
           box.min.z <= p.z && p.z <= box.max.z;
  };
  const double s = Rec(0).scale;
  for (const double distance : {0.05, 0.2, 3.0}) {
    SCOPED_TRACE(distance);
    state.RootEye = ParticlePosition(Rec(0)) + nxVector(distance, 0, 0);
    const nxBoundingBox box = pop->ParticleRenderBoundingBox(state, particle);
    const double h = distance * distance * pop->LodSizeFactor();
    bool beyond = false;
    for (int i = 1; i <= elements; ++i) {
      const nxTriSortElmt element = scene.GetSortedElementInfo(i);
      const double m = -element.key * s * s / h;
      if (!(m > 1e-12)) continue;
      const auto tri = pop->BuildRenderTri(Rec(0), *element.scene, *element.tri,
                                           m < 1.0 ? 1.0 / m : 1.0, nullptr);
      for (const nxVector& p : tri->undisplacedPositions) {
        EXPECT_TRUE(inside(box, p)) << i;
        beyond = beyond || !inside(own, p);
      }
    }
    EXPECT_EQ(beyond, distance > 0.05);
  }
}

TEST_F(PopulatorFixture, AnEmptyInstanceSceneReportsTheCounterError) {
  Set("object_maker", nxString());
  Set("area_size_xz", nx2Vector(10, 10));
  Populate();
  nxRenderState state(nullptr, nullptr);
  nxParticle particle = ParticleOf(0);
  int counter = 0;
  bool more = true;
  const nxtest::Output out =
      nxtest::Capture([&] { more = pop->InflateMore(state, particle, counter); });
  EXPECT_FALSE(more);
  EXPECT_NE(out.out.find("Counter error in populator Pop"), std::string::npos);
  EXPECT_EQ(counter, 0);
}

TEST_F(PopulatorFixture, RaysHitInstancesByKind) {
  maker->castShadows = false;
  Set("area_size_xz", nx2Vector(10, 10));
  Set("randomness_xz", nx2Vector(0, 0));
  Populate();
  pop->InstanceScenes()[0]->BuildLegacyTriAccelerator();
  const nxVector at = ParticlePosition(Rec(0));
  nxRenderState state(nullptr, nullptr);
  nxParticle particle = ParticleOf(0);
  struct Case {
    int kind;
    bool hits;
  };
  const Case cases[] = {{-1, false}, {0, true}, {1, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const nxRay ray(at + nxVector(0.1, 10, 0.1), at + nxVector(0.1, -10, 0.1), 1);
    nxIntersection hit;
    hit.pos = nxVector(99, 99, 99);
    const bool found = pop->IntersectRay(c.kind, ray, state, particle, hit);
    EXPECT_EQ(found, c.hits);
    if (!c.hits) {
      EXPECT_EQ(hit.pos.x, 99.0) << "a miss leaves the record alone";
      continue;
    }
    EXPECT_NEAR(hit.pos.x, at.x + 0.1, 1e-6);
    EXPECT_NEAR(hit.pos.y, at.y, 1e-6);
    EXPECT_EQ(hit.group, pop->InstanceScenes()[0]->GetPGroup(1));
    EXPECT_EQ(hit.transform.m[0][3], static_cast<double>(Rec(0).matrix[3]));
  }
  // A ray beside the instance misses.
  const nxRay beside(at + nxVector(3, 10, 0), at + nxVector(3, -10, 0), 1);
  nxIntersection hit;
  EXPECT_FALSE(pop->IntersectRay(2, beside, state, particle, hit));

  // Reflection rays need the object's scene reflected, camera rays need it seen.
  nxScene& child = *pop->InstanceScenes()[0]->GetPGroup(1)->scene;
  const nxRay down(at + nxVector(0.1, 10, 0.1), at + nxVector(0.1, -10, 0.1), 1);
  child.SetIsVisibleInReflections(false);
  EXPECT_FALSE(pop->IntersectRay(0, down, state, particle, hit)) << "not reflected";
  EXPECT_TRUE(pop->IntersectRay(2, down, state, particle, hit));
  child.SetIsVisibleInReflections(true);
  child.SetVisibilityMode(kNxSceneInvisible);
  EXPECT_FALSE(pop->IntersectRay(2, down, state, particle, hit)) << "not seen";
  EXPECT_TRUE(pop->IntersectRay(0, down, state, particle, hit));
}

// The variation's quad lies in a child scene that is stretched, stood upright and raised: rays
// reach it in the child's own space and its hit positions come back through the child's
// transform and the instance's.
TEST_F(PopulatorFixture, RaysMeetAChildSceneThroughItsOwnTransform) {
  Set("area_size_xz", nx2Vector(10, 10));
  Populate();
  ASSERT_GE(pop->InstanceCount(), 1);
  nxScene& variation = *pop->InstanceScenes()[0];
  ASSERT_EQ(variation.NumGroups(), 1u);
  // x' = 2x, y' = 3 - z, z' = y: the unit quad at y = 0 becomes x in [-1, 1], y in [2.5, 3.5]
  // at z = 0, facing along z.
  const double childRows[4][4] = {{2, 0, 0, 0}, {0, 0, -1, 3}, {0, 1, 0, 0}, {0, 0, 0, 1}};
  variation.GetPGroup(1)->scene->SetTransform(nxTransform<double>(childRows));
  variation.BuildLegacyTriAccelerator();
  const nxTransform<double> T = ParticleTransform(Rec(0));

  struct Case {
    const char* what;
    nxVector from, to;  // in the instance's space
    bool hits;
    nxVector at;  // in the instance's space
  };
  const Case cases[] = {
      {"through the stretched part", {0.8, 3.2, 5}, {0.8, 3.2, -5}, true, {0.8, 3.2, 0}},
      {"from behind", {-0.9, 2.6, -5}, {-0.9, 2.6, 5}, true, {-0.9, 2.6, 0}},
      {"where the quad lies untransformed", {0.2, 10, 0.2}, {0.2, -10, 0.2}, false, {}},
      {"above the raised quad", {0.2, 3.7, 5}, {0.2, 3.7, -5}, false, {}},
  };
  nxRenderState state(nullptr, nullptr);
  nxParticle particle = ParticleOf(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const nxRay ray(T.Point(c.from), T.Point(c.to), 1);
    nxIntersection hit;
    hit.pos = nxVector(99, 99, 99);
    hit.normal = nxVector(0, 1, 0);
    ASSERT_EQ(pop->IntersectRay(2, ray, state, particle, hit), c.hits);
    if (!c.hits) {
      EXPECT_EQ(hit.pos.x, 99.0);
      continue;
    }
    const nxVector want = T.Point(c.at);
    EXPECT_NEAR(hit.pos.x, want.x, 1e-5);
    EXPECT_NEAR(hit.pos.y, want.y, 1e-5);
    EXPECT_NEAR(hit.pos.z, want.z, 1e-5);
    EXPECT_EQ(hit.group, variation.GetPGroup(1));
    // The triangle accelerator leaves the normal it is handed, so (0, 1, 0) shows the way back:
    // the child's normal transform turns it to (0, 0, 1), then the instance's carries it.
    const auto& inv = T.mInv.m;  // normals go through the inverse's transpose
    const nxVector n = nxVector(inv[2][0], inv[2][1], inv[2][2]).Normalized();
    EXPECT_NEAR(hit.normal.Dot(n), 1.0, 1e-9);
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(hit.transform.m[row][col], T.m.m[row][col]);
        EXPECT_EQ(hit.inverseTransform.m[row][col], T.mInv.m[row][col]);
      }
  }
}

// A material with smooth normals gives the shading normals of the scene's vertices, moved by
// the scene's and then the instance's normal transforms; without them, or without three vertex
// normals, the face normal stands for all three.
TEST_F(PopulatorFixture, SmoothShadingNormalsFollowTheSceneAndTheInstance) {
  // The instance: a quarter turn about y, (x, y, z) -> (z, y, -x), doubled and moved.
  PopulatorParticle3 record{};
  const float instance[16] = {0, 0, 2, 5, 0, 2, 0, 0, -2, 0, 0, 1, 0, 0, 0, 1};
  std::copy(instance, instance + 16, record.matrix);
  record.scale = 1.0f;
  // The scene stretches x by 2, so its normals shrink along x before normalising.
  const double sceneRows[4][4] = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const double r5 = 1.0 / std::sqrt(5.0);
  struct Case {
    const char* what;
    bool smooth;
    bool withNormals;
    nxVector want[3];
  };
  const nxVector face(0, 1, 0);  // (V3 - V1) x (V2 - V1) of the stretched corners, turned
  const Case cases[] = {
      {"smooth", true, true, {{0, 2 * r5, -r5}, {0, 1, 0}, {2 * r5, 0, -r5}}},
      {"flat", false, true, {face, face, face}},
      {"smooth without vertex normals", true, false, {face, face, face}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nxScene scene;
    scene.Init();
    scene.SetTransform(nxTransform<double>(sceneRows));
    nxMaterial material;
    material.useSmoothNormals = c.smooth;
    nxTri tri{};
    tri.material = scene.AddMaterial(material);
    tri.points[0] = scene.AddPoint(nxPoint{0, 0, 0});
    tri.points[1] = scene.AddPoint(nxPoint{1, 0, 0});
    tri.points[2] = scene.AddPoint(nxPoint{0, 0, 1});
    if (c.withNormals) {
      tri.normals[0] = scene.AddNormal(nxNormal{1, 1, 0});
      tri.normals[1] = scene.AddNormal(nxNormal{0, 1, 0});
      tri.normals[2] = scene.AddNormal(nxNormal{1, 0, 1});
    }
    scene.AddTri(tri);
    const auto built = pop->BuildRenderTri(record, scene, *scene.GetPTri(1), 1.0, nullptr);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(built->smoothNormals[i].x, c.want[i].x, 1e-6);
      EXPECT_NEAR(built->smoothNormals[i].y, c.want[i].y, 1e-6);
      EXPECT_NEAR(built->smoothNormals[i].z, c.want[i].z, 1e-6);
      EXPECT_EQ(built->texNormals[i].x, built->smoothNormals[i].x);
      EXPECT_NEAR(built->geometricNormals[i].y, 1.0, 1e-12) << "always the face normal";
    }
  }
}

// A stop answered at the report of 10,000 ends the insertion there; Make still succeeds with
// what it inserted and reports it done.
TEST_F(PopulatorFixture, AStopFromProgressEndsTheInsertion) {
  Set("area_size_xz", nx2Vector(1600, 1600));  // 28561 instances
  Populate();
  ASSERT_GT(pop->InstanceCount(), 20000);
  root.reports.clear();
  root.stopAt = 1;  // the second report of Make: "10000 so far"
  nxScene scene;
  scene.Init();
  bool ok = false;
  const nxtest::Output out = nxtest::Capture([&] { ok = pop->Make(scene, 1); });
  EXPECT_TRUE(ok);
  ASSERT_EQ(scene.NumGroups(), 1u);
  EXPECT_EQ(scene.GetPGroup(1)->scene->NumParticles(), 10000u);
  EXPECT_NE(out.out.find("10000 objects ("), std::string::npos) << out.out;
  EXPECT_EQ(InsertionReports(root),
            (std::vector<std::string>{"Populator: Inserting Instances, 0 so far...",
                                      "Populator: Inserting Instances, 10000 so far..."}));
  ASSERT_FALSE(root.reports.empty());
  EXPECT_EQ(root.reports.back().text, "Populator: Done");
  EXPECT_EQ(root.reports.back().fraction, 1.0f);
}

// Every worker inflates and traces every instance with its own render state; a generator
// seeded per instance, never per worker, makes the results the same on any number of threads.
struct InstanceResult {
  std::vector<int> counters;
  bool hit = false;
  double hitY = 0.0;
  bool operator==(const InstanceResult& o) const {
    return counters == o.counters && hit == o.hit && hitY == o.hitY;
  }
};

std::vector<InstanceResult> InflateAll(Populator3& pop, int threads) {
  const int count = pop.InstanceCount();
  std::vector<InstanceResult> results(static_cast<size_t>(count));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&pop, &results, count, t, threads] {
      nxRenderState state(nullptr, nullptr);
      state.footprintScale = 1.0;
      state.rayDetailMultiplier = 1.0;
      // Each worker's generator goes its own way, as the shading between inflations leaves it.
      state.ShadingInterface().Rand()->sgenrand(static_cast<uint32_t>(threads * 31 + t));
      for (int k = t; k < count; k += threads) {
        nxParticle particle = ParticleOf(k);
        const nxVector at = ParticlePosition(*pop.ParticleData(k));
        state.RootEye = at + nxVector(0.2, 0.3, 0);
        InstanceResult& r = results[static_cast<size_t>(k)];
        int counter = 0;
        while (pop.InflateMore(state, particle, counter)) r.counters.push_back(counter);
        r.counters.push_back(counter);
        const nxRay ray(at + nxVector(0.05, 10, 0.05), at + nxVector(0.05, -10, 0.05), 1);
        nxIntersection hit;
        r.hit = pop.IntersectRay(2, ray, state, particle, hit);
        r.hitY = hit.pos.y;
      }
    });
  }
  for (std::thread& w : workers) w.join();
  return results;
}

TEST_F(PopulatorFixture, ParallelInflationGivesTheSameInstancesOnAnyNumberOfThreads) {
  maker->gridCells = 8;
  maker->variations = 2;
  Set("area_size_xz", nx2Vector(60, 60));
  Set("minimum_scale", 0.5);
  Set("maximum_scale", 1.5);
  Populate();
  ASSERT_GT(pop->InstanceCount(), 30);
  for (const auto& scene : pop->InstanceScenes()) scene->BuildLegacyTriAccelerator();
  const std::vector<InstanceResult> one = InflateAll(*pop, 1);
  int skipped = 0;
  for (const InstanceResult& r : one) {
    EXPECT_TRUE(r.hit);
    if (r.counters.size() < 128) ++skipped;
  }
  EXPECT_GT(skipped, 0) << "the level of detail thins some instances";
  EXPECT_TRUE(InflateAll(*pop, 8) == one);
  EXPECT_TRUE(InflateAll(*pop, 3) == one);
}

}  // namespace
