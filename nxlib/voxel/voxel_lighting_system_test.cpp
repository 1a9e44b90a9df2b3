// Tests of the voxel lighting system: presets, the jitter basis, the background callbacks and
// their draws against an emitting wall, and the cached and progressive lookups.
#include "nxlib/voxel/voxel_lighting_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_box_projector.h"

namespace {

// Emits a fixed colour and records where it was hit and at which light depth.
class WallShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    nxRenderState& s = *si.RenderState();
    if (!si.doCo()) return true;
    hits.push_back(s.P);
    lightDepths.push_back(s.LightDepth);
    recursionDepths.push_back(s.RayRecursionDepth);
    importances.push_back(s.rayImportance);
    cones.push_back(s.rayConeAngle);
    if (!s.bsdf) return true;
    // Telling where and how deep each ray arrived shows any state the rays inherit.
    si.Bsdf().emission =
        telling ? nxFCol(static_cast<float>(std::fabs(s.P.y) + std::fabs(s.P.z)),
                         static_cast<float>(s.RayRecursionDepth), static_cast<float>(s.offsetMode))
                : nxFCol(0.5f, 0.25f, 1.0f);
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  bool telling = false;
  std::vector<nxVector> hits;
  std::vector<int> lightDepths;
  std::vector<int> recursionDepths;
  std::vector<float> importances, cones;
};

nxPoint Point(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// A wall in the plane x = 10 over y, z in [-1000, 1000] and a lighting cache around the origin
// whose voxels are 0.002 wide, so ray origins stay near it.
class VoxelLighting : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Init());
    scene_.BeginGroupAffectors(kNxSceneVisible, true, true);
    scene_.BeginGroup();
    scene_.GetPGroup(static_cast<int32_t>(scene_.NumGroups()))
        ->scene->SetAllowsTriSubdivision(false);
    nxMaterial material;
    material.surfaceShader = &wall_;
    const uint32_t m = scene_.AddMaterial(material);
    const uint32_t i = scene_.AddPoint(Point(10, -1000, -1000));
    scene_.AddPoint(Point(10, 1000, -1000));
    scene_.AddPoint(Point(10, 1000, 1000));
    scene_.AddPoint(Point(10, -1000, 1000));
    nxTri a = {}, b = {};
    a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
    b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
    a.material = b.material = m;
    a.lastRayStamp = b.lastRayStamp = -1;
    scene_.AddTri(a);
    scene_.AddTri(b);
    scene_.EndGroup();
    scene_.EndGroupAffectors();
    scene_.PrepForRender();
    scene_.BuildLegacyTriAccelerator();
    setup_.scene = &scene_;
    setup_.cloudGIQualityPreset = 1;
    state_ = std::make_unique<nxRenderState>(nullptr, nullptr, &setup_);
    state_->context->rand->sgenrand(4357);
    projector_.Init(nxBoundingBox(nxVector(-0.001, -0.001, -0.001), nxVector(0.001, 0.001, 0.001)));
    cache_.InitVoxelBuffer(&projector_, 1, 1, 1, 1, "cache");
  }

  // The directions from the origin to the recorded hits.
  std::vector<nxVector> HitDirections() const {
    std::vector<nxVector> d;
    for (const nxVector& p : wall_.hits) d.push_back(p / p.x);
    return d;
  }

  WallShader wall_;
  nxScene scene_;
  nxRenderStateSetup setup_;
  std::unique_ptr<nxRenderState> state_;
  nxVoxelBoxProjector projector_;
  nxVoxelCache<nxFCol> cache_;
};

}  // namespace

TEST(VoxelLightingSystem, PresetsGiveRaysPerAxis) {
  const int kRays[] = {3, 3, 4, 6, 8, 11, 16, 23, 32, 45, 64};
  for (int p = -1; p <= 9; ++p) {
    EXPECT_EQ(nxVoxelLightingSystem::DirectionsForPreset(p), kRays[p + 1]) << p;
    EXPECT_EQ(nxVoxelLightingSystem(2, p).raysPerAxis, kRays[p + 1]);
  }
  // Beyond the table: the nearest integer to sqrt(8 x 2^p) in single precision, also where
  // n * n no longer fits an int; the int range ends the rule at 58.
  const std::pair<int, int> kBeyond[] = {{10, 91},          {27, 32768},      {28, 46341},
                                         {29, 65536},       {58, 1518500224}, {59, 1518500224},
                                         {1000, 1518500224}};
  for (const auto& [p, n] : kBeyond)
    EXPECT_EQ(nxVoxelLightingSystem::DirectionsForPreset(p), n) << p;
}

TEST(VoxelLightingSystem, JitterBasisSpansTheFaceAcrossAnAxis) {
  nxVector a, b;
  nxVoxelLightingSystem::JitterBasis(1, 0, 0, a, b);
  EXPECT_EQ(a, nxVector(0, 1, 0));
  EXPECT_EQ(b, nxVector(0, 0, 1));
  nxVoxelLightingSystem::JitterBasis(1, -1, 0, a, b);
  EXPECT_EQ(a, nxVector(0, 1, 1));
  EXPECT_EQ(b, nxVector(1, 0, 1));
}

TEST_F(VoxelLighting, StratifiedFunctionTracesOneRayPerStratumInDrawOrder) {
  int record[3] = {2, 1, 1};  // (1, 0, 0)
  state_->LightDepth = 4;
  const nxMersenneTwister before = *state_->context->rand;
  // The draws the function takes: origin z, y, x, then s and r, per ray, from a generator seeded
  // by the voxel: index 0 of direction (2, 1, 1), 0 x 27 + 2 x 9 + 1 x 3 + 1.
  nxMersenneTwister twister;
  twister.sgenrand(22);
  const auto u = [&] { return static_cast<double>(twister.genrand()) / 4294967295.0; };
  std::vector<std::pair<double, double>> expected;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      u(), u(), u();
      const double s = (u() + b) / 4 - 0.5;
      const double r = (u() + a) / 4 - 0.5;
      expected.emplace_back(r, s);
    }
  bool valid = false;
  const nxFCol c = nxVoxelLightingSystem::BackgroundFunction(
      valid, nxVector(0, 0, 0), 0, state_.get(), &cache_, nullptr, record);
  EXPECT_TRUE(valid);
  EXPECT_EQ(c, nxFCol(0.5f, 0.25f, 1.0f)) << "the mean of 16 equal rays";
  EXPECT_EQ(state_->LightDepth, 4);
  nxMersenneTwister after = before;
  EXPECT_EQ(state_->context->rand->genrand(), after.genrand()) << "the worker's draws untouched";
  ASSERT_EQ(wall_.hits.size(), 16u);
  std::set<std::pair<int, int>> strata;
  const std::vector<nxVector> d = HitDirections();
  for (size_t n = 0; n < d.size(); ++n) {
    SCOPED_TRACE(n);
    // Direction (1, r, s) from an origin within a thousandth of the voxel centre.
    EXPECT_NEAR(d[n].y, expected[n].first, 2e-4);
    EXPECT_NEAR(d[n].z, expected[n].second, 2e-4);
    strata.insert({static_cast<int>(std::floor((d[n].y + 0.5) * 4)),
                   static_cast<int>(std::floor((d[n].z + 0.5) * 4))});
    EXPECT_EQ(wall_.lightDepths[n], 2) << "traced as a fresh ray of light depth 1";
  }
  EXPECT_EQ(strata.size(), 16u);
}

// A voxel filled on demand is the same whichever ray needs it first: a camera ray on one worker
// or a reflected ray, deeper, with its own offset mode, importance, cone, light depth and
// generator state, on another; the needing ray's state comes back as it was.
TEST_F(VoxelLighting, StratifiedFunctionValueDoesNotDependOnTheRayThatNeedsIt) {
  wall_.telling = true;
  int record[3] = {2, 1, 1};  // (1, 0, 0)
  struct Fill {
    nxFCol value;
    std::vector<nxVector> hits;
    std::vector<int> depths;
  };
  const auto fill = [&](int recursion, int light, unsigned char offset, float importance,
                        unsigned long seed) {
    nxRenderState& s = *state_;
    s.RayRecursionDepth = recursion;
    s.LightDepth = light;
    s.offsetMode = offset;
    s.rayImportance = importance;
    s.rayConeAngle = importance * 0.01f;
    s.rayDetail = importance * 2.0;
    s.context->rand->sgenrand(seed);
    const nxMersenneTwister before = *s.context->rand;
    wall_.hits.clear();
    wall_.recursionDepths.clear();
    bool valid = false;
    Fill f;
    f.value = nxVoxelLightingSystem::BackgroundFunction(valid, nxVector(0, 0, 0), 5, &s, &cache_,
                                                        nullptr, record);
    EXPECT_TRUE(valid);
    EXPECT_EQ(s.RayRecursionDepth, recursion);
    EXPECT_EQ(s.LightDepth, light);
    EXPECT_EQ(s.offsetMode, offset);
    EXPECT_EQ(s.rayImportance, importance);
    EXPECT_EQ(s.rayConeAngle, importance * 0.01f);
    EXPECT_EQ(s.rayDetail, importance * 2.0);
    nxMersenneTwister after = before;
    EXPECT_EQ(s.context->rand->genrand(), after.genrand());
    f.hits = wall_.hits;
    f.depths = wall_.recursionDepths;
    return f;
  };
  const Fill camera = fill(1, 1, 0, 1.0f, 4357);
  const Fill reflected = fill(3, 2, 1, 0.25f, 99);
  ASSERT_EQ(camera.hits.size(), 16u);
  EXPECT_EQ(camera.value, reflected.value);
  EXPECT_EQ(camera.hits, reflected.hits);
  EXPECT_EQ(camera.depths, reflected.depths);
  EXPECT_EQ(camera.depths.front(), nxVoxelLightingSystem::kFillRecursionDepth + 1)
      << "traced one level below the fill depth";
}

TEST_F(VoxelLighting, IterationAndCachelessSamplesTraceOneRay) {
  int away[3] = {0, 1, 1};  // (-1, 0, 0): misses the wall
  bool valid = false;
  EXPECT_EQ(nxVoxelLightingSystem::BackgroundFunctionIteration(valid, nxVector(), 0, state_.get(),
                                                               &cache_, nullptr, away),
            nxFCol());
  EXPECT_TRUE(valid);
  EXPECT_TRUE(wall_.hits.empty());

  // Cacheless: d = (dx + u3 - 0.5, dy + u2 - 0.5, dz + u1 - 0.5) from the position itself, at
  // the caller's light depth.
  nxMersenneTwister twister;
  twister.sgenrand(4357);
  const double u1 = twister.genrand() / 4294967295.0, u2 = twister.genrand() / 4294967295.0,
               u3 = twister.genrand() / 4294967295.0;
  state_->context->rand->sgenrand(4357);
  state_->LightDepth = 3;
  EXPECT_EQ(nxVoxelLightingSystem::OneCachelessBackgroundSample(*state_, 1, 0, 0, nxVector()),
            nxFCol(0.5f, 0.25f, 1.0f));
  EXPECT_EQ(state_->LightDepth, 3);
  ASSERT_EQ(wall_.hits.size(), 1u);
  EXPECT_EQ(wall_.lightDepths[0], 4);
  const nxVector d = HitDirections()[0];
  EXPECT_NEAR(d.y, (u2 - 0.5) / (1 + u3 - 0.5), 1e-6);
  EXPECT_NEAR(d.z, (u1 - 0.5) / (1 + u3 - 0.5), 1e-6);
}

// Background rays arrive at full importance with a cone of at least half a radian, whatever
// ray asked for them; a cacheless sample widens the asking ray's own cone, a voxel fill a fresh
// ray's, so the voxel does not depend on the ray that needed it. The asking ray's values return.
TEST_F(VoxelLighting, BackgroundRaysAreTracedAtFullImportanceAndACoarseCone) {
  struct Case {
    const char* what;
    float cone;  // of the asking ray
    float seen;  // at the wall
  };
  const Case kCases[] = {{"stratified", 0.01f, 0.5f}, {"stratified, wide ray", 0.8f, 0.5f},
                         {"iteration", 0.01f, 0.5f},  {"iteration, wide ray", 0.8f, 0.8f},
                         {"cacheless", 0.01f, 0.5f},  {"cacheless, wide ray", 0.8f, 0.8f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    wall_.importances.clear();
    wall_.cones.clear();
    state_->rayImportance = 0.125f;
    state_->rayConeAngle = c.cone;
    int toWall[3] = {2, 1, 1};  // (1, 0, 0)
    bool valid = false;
    if (what.rfind("stratified", 0) == 0)
      nxVoxelLightingSystem::BackgroundFunction(valid, nxVector(), 3, state_.get(), &cache_,
                                                nullptr, toWall);
    else if (what.rfind("iteration", 0) == 0)
      nxVoxelLightingSystem::BackgroundFunctionIteration(valid, nxVector(), 3, state_.get(),
                                                         &cache_, nullptr, toWall);
    else
      nxVoxelLightingSystem::OneCachelessBackgroundSample(*state_, 1, 0, 0, nxVector());
    ASSERT_FALSE(wall_.importances.empty());
    for (size_t i = 0; i < wall_.importances.size(); ++i) {
      EXPECT_EQ(wall_.importances[i], 1.0f);
      EXPECT_EQ(wall_.cones[i], c.seen);
    }
    EXPECT_EQ(state_->rayImportance, 0.125f);
    EXPECT_EQ(state_->rayConeAngle, c.cone);
  }
}

TEST_F(VoxelLighting, LookupBackgroundFillsTheDirectionsCache) {
  nxAnisoVoxelCache<nxFCol> aniso;
  aniso.InitVoxelBuffer(&projector_, 1, 1, 1, 1, "aniso");
  const nxFCol c = nxVoxelLightingSystem::LookupBackground(aniso, *state_, 1, -1, 0, nxVector(), 1);
  EXPECT_EQ(aniso.dirs[11].SampleCount(0, 0, 0), 1);
  for (int n = 0; n < 27; ++n) {
    if (n != 11) {
      EXPECT_EQ(aniso.dirs[n].SampleCount(0, 0, 0), 0) << n;
    }
  }
  ASSERT_EQ(wall_.hits.size(), 16u) << "every ray around (1, -1, 0) reaches the wall";
  for (const nxVector& d : HitDirections()) {
    EXPECT_LT(d.y, 0.0);
    EXPECT_GE(d.y, -3.0);
  }
  EXPECT_EQ(c, nxFCol(0.5f, 0.25f, 1.0f));
  // A second lookup reads the final voxel.
  EXPECT_EQ(nxVoxelLightingSystem::LookupBackground(aniso, *state_, 1, -1, 0, nxVector(), 1), c);
  EXPECT_EQ(wall_.hits.size(), 16u);
}

TEST_F(VoxelLighting, ProgressiveLookupSpendsOneSampleNearThePoint) {
  // A 4 x 4 x 4 cache over (-2, -2, -2)-(2, 2, 2) refined without end.
  nxVoxelBoxProjector projector;
  projector.Init(nxBoundingBox(nxVector(-2, -2, -2), nxVector(2, 2, 2)));
  nxVoxelCache<nxFCol> cache;
  cache.InitVoxelBuffer(&projector, 4, 4, 4, 10000, "atmosphere.background");
  const nxVector at(-0.5, -0.5, -0.5);  // the centre of voxel (1, 1, 1)
  const nxFCol first =
      nxVoxelLightingSystem::LookupIsotropicBackgroundProgressive(cache, *state_, at, 1);
  // 26 rays, of which those leaning towards +x meet the wall.
  const size_t onWall = wall_.hits.size();
  EXPECT_GE(onWall, 9u);
  EXPECT_LT(onWall, 26u);
  int samples = 0;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) samples += cache.SampleCount(i, j, k);
  EXPECT_EQ(samples, 1);
  EXPECT_EQ(first, cache.LookupLinearWithBleed(nxVector(1.5, 1.5, 1.5), 1, nullptr, nullptr,
                                               nullptr, nullptr, nullptr));
  if (cache.SampleCount(1, 1, 1) == 1) {
    EXPECT_NEAR(first.b, onWall / 26.0f, 1e-6f) << "the corner of weight 1";
  }
  for (int n = 0; n < 60; ++n)
    nxVoxelLightingSystem::LookupIsotropicBackgroundProgressive(cache, *state_, at, 1);
  // Only voxels within one voxel of the point are sampled, each from the point itself.
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        if (i == 3 || j == 3 || k == 3) {
          EXPECT_EQ(cache.SampleCount(i, j, k), 0);
        }
  EXPECT_GT(cache.SampleCount(1, 1, 1), 0);
  const nxFCol v = cache.GetValueWithLockOnMutex(1, 1, 1);
  EXPECT_GT(v.b, 0.0f);
  EXPECT_LT(v.b, 1.0f);
}

TEST_F(VoxelLighting, ProgressiveLookupAroundFinalVoxelsRarelyTraces) {
  nxVoxelBoxProjector projector;
  projector.Init(nxBoundingBox(nxVector(-2, -2, -2), nxVector(2, 2, 2)));
  nxVoxelCache<nxFCol> cache;
  cache.InitVoxelBuffer(&projector, 4, 4, 4, 1, "final");
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        nxVector p;
        cache.LookupOne(
            i, j, k, p, false,
            [](bool&, const nxVector&, unsigned long, void*, void*, void*, void*) {
              return nxFCol(2.0f, 2.0f, 2.0f);
            },
            nullptr, nullptr, nullptr, nullptr);
      }
  const nxVector at(0.3, 0.2, -0.1);
  nxVector grid;
  projector.MapWorldToLocal(at, grid);
  grid = grid * 4.0;
  int traced = 0;
  for (int n = 0; n < 1000; ++n) {
    const size_t before = wall_.hits.size();
    const nxFCol c =
        nxVoxelLightingSystem::LookupIsotropicBackgroundProgressive(cache, *state_, at, 1);
    if (wall_.hits.size() > before) {
      ++traced;
    } else {
      nxFCol final;
      ASSERT_TRUE(cache.CanUseFinalLookupLinearWithBleed(grid, final, 1));
      EXPECT_EQ(c, final);
    }
  }
  // About one call in a hundred refreshes a final voxel; the voxels stay final.
  EXPECT_GE(traced, 3);
  EXPECT_LE(traced, 25);
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) EXPECT_EQ(cache.SampleCount(i, j, k), 1);
}

// The isotropic callback traces one iteration per lattice direction, dx outermost, then dy,
// then dz, and returns the sum times 0.03846154 (1/26 in single precision).
TEST_F(VoxelLighting, IsotropicFunctionWalksTheTwentySixDirectionsInOrder) {
  nxMersenneTwister twister;
  twister.sgenrand(4357);
  const auto u = [&] { return static_cast<double>(twister.genrand()) / 4294967295.0; };
  std::vector<nxVector> expected;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        if (dx == 0 && dy == 0 && dz == 0) continue;
        u(), u(), u();
        const double s = u() - 0.5;
        const double r = u() - 0.5;
        nxVector a, b;
        nxVoxelLightingSystem::JitterBasis(dx, dy, dz, a, b);
        const nxVector d = nxVector(dx, dy, dz) + a * r + b * s;
        // The wall at x = 10 spans |y|, |z| < 1000.
        if (d.x > 0 && std::fabs(10 * d.y / d.x) < 1000 && std::fabs(10 * d.z / d.x) < 1000)
          expected.push_back(d / d.x);
      }
  bool valid = true;
  const nxFCol c = nxVoxelLightingSystem::IsotropicBackgroundFunction(
      valid, nxVector(), 0, state_.get(), &cache_, nullptr, nullptr);
  EXPECT_TRUE(valid);
  const std::vector<nxVector> d = HitDirections();
  ASSERT_EQ(d.size(), expected.size());
  EXPECT_GE(d.size(), 9u);
  for (size_t n = 0; n < d.size(); ++n) {
    SCOPED_TRACE(n);
    // The origin lies within a thousandth of the centre, seen from the wall 10 away.
    EXPECT_NEAR(d[n].y, expected[n].y, 2e-4 * (1 + std::fabs(expected[n].y)));
    EXPECT_NEAR(d[n].z, expected[n].z, 2e-4 * (1 + std::fabs(expected[n].z)));
  }
  const float hits = static_cast<float>(d.size());
  EXPECT_EQ(c, nxFCol(0.5f * hits, 0.25f * hits, hits) * 0.03846154f);

  // A callback that starts invalid stays invalid.
  valid = false;
  nxVoxelLightingSystem::IsotropicBackgroundFunction(valid, nxVector(), 0, state_.get(), &cache_,
                                                     nullptr, nullptr);
  EXPECT_FALSE(valid);
}

// While the render pauses or aborts every background callback clears `valid`, and the caches
// keep nothing of what they traced.
TEST_F(VoxelLighting, PausingClearsValidAndCachesStoreNothing) {
  setup_.bucketPausingOrAborting = [](const nxBucketRender*) { return true; };
  int dummy = 0;
  state_->context->bucketRender = reinterpret_cast<nxBucketRender*>(&dummy);
  int record[3] = {2, 1, 1};
  using Fn = nxFCol (*)(bool&, const nxVector&, unsigned long, void*, void*, void*, void*);
  const Fn kCallbacks[] = {nxVoxelLightingSystem::BackgroundFunction,
                           nxVoxelLightingSystem::BackgroundFunctionIteration,
                           nxVoxelLightingSystem::IsotropicBackgroundFunction};
  for (const Fn f : kCallbacks) {
    bool valid = true;
    f(valid, nxVector(), 0, state_.get(), &cache_, nullptr, record);
    EXPECT_FALSE(valid);
  }
  nxVoxelBoxProjector projector;
  projector.Init(nxBoundingBox(nxVector(-2, -2, -2), nxVector(2, 2, 2)));
  nxVoxelCache<nxFCol> cache;
  cache.InitVoxelBuffer(&projector, 4, 4, 4, 1, "paused");
  EXPECT_EQ(nxVoxelLightingSystem::LookupIsotropicBackgroundProgressive(
                cache, *state_, nxVector(-0.5, -0.5, -0.5), 1),
            nxFCol());
  nxAnisoVoxelCache<nxFCol> aniso;
  aniso.InitVoxelBuffer(&projector, 4, 4, 4, 1, "paused.aniso");
  EXPECT_EQ(nxVoxelLightingSystem::LookupBackground(aniso, *state_, 1, 0, 0,
                                                    nxVector(-0.5, -0.5, -0.5), 1),
            nxFCol());
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cache.SampleCount(i, j, k), 0);
        EXPECT_EQ(aniso.GetVoxelCache(1, 0, 0).SampleCount(i, j, k), 0);
      }
  state_->context->bucketRender = nullptr;
}
