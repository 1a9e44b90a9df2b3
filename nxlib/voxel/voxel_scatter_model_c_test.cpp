// Tests of the random-walk scatter model: its constants, walk counts and draws, the walks'
// directions, steps and ends, and the per-thread guard.
#include "nxlib/voxel/voxel_scatter_model_c.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/voxel/voxel_box_projector.h"

namespace {

// data1 of the density callback.
struct Medium {
  nxFCol density;
  int calls = 0;
  std::vector<nxVector> positions;
  std::vector<int> lods;
};
nxFCol MediumDensity(bool&, const nxVector& p, int lod, nxRenderState&, void* data1, void*) {
  Medium& m = *static_cast<Medium*>(data1);
  ++m.calls;
  m.positions.push_back(p);
  m.lods.push_back(lod);
  return m.density;
}

// data1 of the background callback.
struct Sky {
  nxFCol colour{0.25f, 0.5f, 1.0f};
  int calls = 0;
  int dx = 9, dy = 9, dz = 9;
  nxVector from;
};
nxFCol SkyLight(int dx, int dy, int dz, const nxVector& from, int, nxRenderState&, void* data1,
                void*) {
  Sky& s = *static_cast<Sky*>(data1);
  ++s.calls;
  s.dx = dx, s.dy = dy, s.dz = dz;
  s.from = from;
  return s.colour;
}

nxFCol UnitLight(bool&, const nxVector&, unsigned long index, void* data1, void*, void*, void*) {
  if (data1) static_cast<std::vector<unsigned long>*>(data1)->push_back(index);
  return nxFCol(1.0f, 1.0f, 1.0f);
}

// A lighting cache of 10 voxels a side over (0, 0, 0)-(10, 10, 10), the eye far below in z.
class ScatterModel : public testing::Test {
 public:
  ScatterModel() : state_(nullptr, nullptr) {
    projector_.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(10, 10, 10)));
    cache_.InitVoxelBuffer(&projector_, 10, 10, 10, 1, "layer.lightingVoxelCache");
    model_.Init(&projector_, 1, 1.0f, 0.0f, 1.0f);
    state_.context->rand->sgenrand(4357);
    state_.Eye = nxVector(5, 5, -100);
    state_.RootEye = state_.Eye;
  }

  nxScatteredLight Estimate(const nxVector& at, float pathCount, bool cacheless = false,
                            bool withSky = true, nxFCol extinction = nxFCol(0, 0, 0),
                            float marchStep = 0.5f) {
    return model_.EstimateScatteredLightFromVoxels(
        cacheless, state_, marchStep, at, extinction, pathCount, MediumDensity, &medium_, nullptr,
        cache_, UnitLight, &lightCalls_, nullptr, nullptr, nullptr, withSky ? SkyLight : nullptr,
        &sky_, nullptr);
  }
  unsigned char& Guard() {
    return *nxVoxelScatterModelA::DuringLookupByte(state_.context->threadSlot);
  }

  nxVoxelBoxProjector projector_;
  nxVoxelCache<nxFCol> cache_;
  nxVoxelScatterModelC model_;
  nxRenderState state_;
  Medium medium_;
  Sky sky_;
  std::vector<unsigned long> lightCalls_;
};

}  // namespace

TEST_F(ScatterModel, DerivesItsConstantsWithGuards) {
  nxVoxelScatterModelC fresh;
  EXPECT_EQ(fresh.m_maxRayDepth, 1);
  EXPECT_EQ(fresh.m_extinctionScale, 1.0f);
  EXPECT_EQ(fresh.m_singleScatterWeight, 1.0f);
  EXPECT_EQ(fresh.m_inverseExtinctionScale, 1.0f);
  struct Case {
    float a, c, k1, k2, w;
  };
  const Case kCases[] = {
      {1.0f, 0.0f, 0.0f, 1e6f, 2.0f},
      {-1.0f, 1e-7f, -1e-7f, -1e6f, 2.0f / (2.0f - std::exp(-1e-7f))},
      {0.5f, 1.0f, 0.5f, 2.0f, 2.0f / (2.0f - std::exp(-1.0f))},
      {2.0f, 3.0f, 6.0f, 1.0f / 6.0f, 2.0f / (2.0f - std::exp(-3.0f))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.c);
    nxVoxelScatterModelC m;
    m.Init(&projector_, 3, c.a, 0.7f, c.c);
    EXPECT_EQ(m.m_maxRayDepth, 3);
    EXPECT_EQ(m.m_propagationMix, 0.7f);
    EXPECT_EQ(m.m_extinctionScale, c.k1);
    EXPECT_EQ(m.m_inverseExtinctionScale, c.k2);
    EXPECT_FLOAT_EQ(m.m_singleScatterWeight, c.w);
  }
}

TEST_F(ScatterModel, NoScatteringCollectsNothing) {
  model_.Init(&projector_, 1, 1.0f, 0.0f, 0.0f);
  medium_.density = nxFCol(1, 1, 1);
  for (int n = 0; n < 20; ++n) {
    const nxScatteredLight l = Estimate(nxVector(5, 5, 5), 2.0f);
    EXPECT_EQ(l.scattered, nxFCol());
    // Nothing is absorbed either: every walk reaches the sky whole.
    EXPECT_EQ(l.background, sky_.colour);
  }
  EXPECT_GT(lightCalls_.size(), 0u) << "the light is still looked up";
}

TEST_F(ScatterModel, WalkCountsFollowThePathCount) {
  // Without the optimisation: ceil(pathCount / 2) walks, each weighted by their number.
  EXPECT_EQ(Guard(), 0);
  const nxScatteredLight none = Estimate(nxVector(5, 5, 5), 0.0f);
  EXPECT_EQ(none.background, nxFCol());
  EXPECT_EQ(sky_.calls, 0);
  EXPECT_EQ(Guard(), 0);
  const nxScatteredLight three = Estimate(nxVector(5, 5, 5), 5.0f);
  EXPECT_EQ(sky_.calls, 3);
  EXPECT_FLOAT_EQ(three.background.b, 1.0f);

  // With it: floor(random + pathCount) walks weighted by 1 / pathCount.
  state_.context->optimiseVoxelScattering = 1;
  sky_.calls = 0;
  EXPECT_EQ(Estimate(nxVector(5, 5, 5), 1e-6f).background, nxFCol());
  int walked = 0;
  for (int n = 0; n < 1000; ++n) {
    const int before = sky_.calls;
    const nxScatteredLight l = Estimate(nxVector(5, 5, 5), 0.3f);
    if (sky_.calls > before) {
      ++walked;
      EXPECT_EQ(sky_.calls - before, 1);
      EXPECT_FLOAT_EQ(l.background.b, 1.0f / 0.3f);
    } else {
      EXPECT_EQ(l.background, nxFCol());
    }
  }
  EXPECT_NEAR(walked, 300, 45);
  // A cacheless estimate walks once, unweighted.
  sky_.calls = 0;
  EXPECT_EQ(Estimate(nxVector(5, 5, 5), 0.3f, true).background, sky_.colour);
  EXPECT_EQ(sky_.calls, 1);
}

TEST_F(ScatterModel, ClearMediaWalkTheEyeDirectionAndDenseOnesAnyDirection) {
  medium_.density = nxFCol(1e-9f, 0, 0);
  int behind = 0;
  for (int n = 0; n < 200; ++n) {
    medium_.positions.clear();
    Estimate(nxVector(5, 5, 5), 2.0f);
    ASSERT_FALSE(medium_.positions.empty());
    if (medium_.positions[0].z < 5.0) ++behind;
  }
  EXPECT_EQ(behind, 0) << "the eye looks along +z; the jitter stays within half a unit";
  // An extinction so large that nothing survives the step: isotropic walks.
  behind = 0;
  for (int n = 0; n < 200; ++n) {
    medium_.positions.clear();
    Estimate(nxVector(5, 5, 5), 2.0f, false, true, nxFCol(0, 1e6f, 0));
    if (medium_.positions[0].z < 5.0) ++behind;
  }
  EXPECT_NEAR(behind, 100, 30);
}

TEST_F(ScatterModel, EmptyWalksRunStraightOutAndTakeTheSkyOfTheirDirection) {
  medium_.density = nxFCol(0, 0, 0);
  state_.Eye = nxVector(-100, 5, 5);
  const nxScatteredLight l = Estimate(nxVector(5, 5, 5), 2.0f);
  EXPECT_EQ(l.scattered, nxFCol());
  EXPECT_EQ(l.background, sky_.colour) << "weighted by a transmittance of 1";
  EXPECT_EQ(sky_.from, nxVector(5, 5, 5)) << "no step scattered";
  // Every step stayed on the first step's ray, and the sky is that of its quantised direction.
  ASSERT_GE(medium_.positions.size(), 2u);
  const nxVector first = medium_.positions[0] - nxVector(5, 5, 5);
  const double length = std::sqrt(first.x * first.x + first.y * first.y + first.z * first.z);
  const auto quantised = [&](double c) {
    return static_cast<int>(std::max(-1.0, std::min(1.0, std::floor(c / length + 0.5))));
  };
  EXPECT_EQ(sky_.dx, 1);
  EXPECT_EQ(sky_.dy, quantised(first.y));
  EXPECT_EQ(sky_.dz, quantised(first.z));
  for (const nxVector& p : medium_.positions) {
    const nxVector d = p - nxVector(5, 5, 5);
    const double cross =
        std::hypot(std::hypot(d.y * first.z - d.z * first.y, d.z * first.x - d.x * first.z),
                   d.x * first.y - d.y * first.x);
    EXPECT_NEAR(cross, 0.0, 1e-9 * (1 + d.x * d.x));
  }
}

TEST_F(ScatterModel, StepRadiusIsTheLargerOfVoxelAndMarchStep) {
  medium_.density = nxFCol(1e-9f, 0, 0);
  for (const float march : {3.0f, 0.1f}) {
    SCOPED_TRACE(march);
    const double radius = std::max(1.0, static_cast<double>(march));
    double furthest = 0.0;
    for (int n = 0; n < 300; ++n) {
      medium_.positions.clear();
      Estimate(nxVector(5, 5, 5), 2.0f, false, true, nxFCol(), march);
      const nxVector d = medium_.positions[0] - nxVector(5, 5, 5);
      furthest = std::max(furthest, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    EXPECT_LE(furthest, radius);
    EXPECT_GT(furthest, 0.9 * radius);
  }
}

TEST_F(ScatterModel, WalksStartingOutsideTheGridTakeOnlyTheSky) {
  medium_.density = nxFCol(1, 1, 1);
  const nxScatteredLight l = Estimate(nxVector(50, 5, 5), 2.0f);
  EXPECT_EQ(medium_.calls, 0);
  EXPECT_EQ(l.scattered, nxFCol());
  EXPECT_EQ(l.background, sky_.colour);
  EXPECT_EQ(sky_.from, nxVector(50, 5, 5));
  // Beyond the deepest ray depth the sky is not asked.
  state_.RayRecursionDepth = 2;
  sky_.calls = 0;
  EXPECT_EQ(Estimate(nxVector(50, 5, 5), 2.0f).background, nxFCol());
  EXPECT_EQ(sky_.calls, 0);
}

TEST_F(ScatterModel, DenseMediaCollectCachedOrDirectLight) {
  medium_.density = nxFCol(0.5f, 0.5f, 0.5f);
  const nxScatteredLight cached = Estimate(nxVector(5, 5, 5), 8.0f);
  EXPECT_GT(cached.scattered.r, 0.0f);
  EXPECT_LT(cached.scattered.r, 2.0f);
  // The cache was filled at voxel centres, so the light was asked by voxel index.
  ASSERT_FALSE(lightCalls_.empty());
  int filled = 0;
  for (int k = 0; k < 10; ++k)
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 10; ++i) filled += cache_.SampleCount(i, j, k);
  EXPECT_EQ(filled, static_cast<int>(lightCalls_.size()));

  // Cacheless: the light is asked at the step itself and the cache is left alone.
  nxVoxelCache<nxFCol> untouched;
  untouched.InitVoxelBuffer(&projector_, 10, 10, 10, 1, "untouched");
  lightCalls_.clear();
  const nxScatteredLight direct = model_.EstimateScatteredLightFromVoxels(
      true, state_, 0.5f, nxVector(5, 5, 5), nxFCol(), 8.0f, MediumDensity, &medium_, nullptr,
      untouched, UnitLight, &lightCalls_, nullptr, nullptr, nullptr, SkyLight, &sky_, nullptr);
  EXPECT_GT(direct.scattered.r, 0.0f);
  ASSERT_FALSE(lightCalls_.empty());
  for (unsigned long index : lightCalls_) EXPECT_EQ(index, 0u);
  EXPECT_EQ(untouched.SampleCount(5, 5, 5), 0);
}

TEST_F(ScatterModel, NestedEstimatesKeepTheOuterMark) {
  // Without a background a nested estimate answers zero and leaves the mark.
  Guard() = 1;
  medium_.density = nxFCol(1, 1, 1);
  const nxScatteredLight l = Estimate(nxVector(5, 5, 5), 2.0f, false, false);
  EXPECT_EQ(l.scattered, nxFCol());
  EXPECT_EQ(medium_.calls, 0);
  EXPECT_EQ(Guard(), 1);
  Guard() = 0;

  // A nested estimate with a background runs, and the outer one is still marked after it.
  struct Outer {
    ScatterModel* test;
    int marksAfterNested = 0;
    int nested = 0;
  };
  Outer outer{this};
  const nxScatterDensityFunction nesting = [](bool&, const nxVector& p, int, nxRenderState& state,
                                              void* data1, void*) {
    Outer& o = *static_cast<Outer*>(data1);
    if (o.nested++ == 0) {
      o.test->model_.EstimateScatteredLightFromVoxels(
          false, state, 0.5f, p, nxFCol(), 2.0f, MediumDensity, &o.test->medium_, nullptr,
          o.test->cache_, UnitLight, nullptr, nullptr, nullptr, nullptr, SkyLight, &o.test->sky_,
          nullptr);
      o.marksAfterNested = o.test->Guard();
    }
    return nxFCol(0.1f, 0.1f, 0.1f);
  };
  model_.EstimateScatteredLightFromVoxels(false, state_, 0.5f, nxVector(5, 5, 5), nxFCol(), 2.0f,
                                          nesting, &outer, nullptr, cache_, UnitLight, nullptr,
                                          nullptr, nullptr, nullptr, SkyLight, &sky_, nullptr);
  EXPECT_GT(medium_.calls, 0) << "the nested estimate walked";
  EXPECT_EQ(outer.marksAfterNested, 1);
  EXPECT_EQ(Guard(), 0);
}

TEST_F(ScatterModel, PreviewStepsAndLevelsGrowAwayFromTheEye) {
  EXPECT_EQ(nxVoxelScatterModelC::PreviewStepFactor(state_), 1.0f);
  EXPECT_EQ(nxVoxelScatterModelC::LevelOfDetail(state_, cache_, nxVector(5, 5, 5)), 1);
  EXPECT_EQ(nxVoxelScatterModelC::SmallestVoxelEdge(cache_, nxVector(5, 5, 5)), 1.0);
  state_.context->renderContext = 2;
  EXPECT_EQ(nxVoxelScatterModelC::PreviewStepFactor(state_), 16.0f);
  // g = log2(0.1 / 1 x distance): 1 near, then 2, 4 and at most 8.
  const struct {
    double distance;
    int level;
  } kLevels[] = {{5, 1}, {15, 1}, {25, 2}, {45, 4}, {100, 8}, {1e9, 8}};
  for (const auto& c : kLevels) {
    SCOPED_TRACE(c.distance);
    state_.RootEye = nxVector(5, 5, 5 - c.distance);
    EXPECT_EQ(nxVoxelScatterModelC::LevelOfDetail(state_, cache_, nxVector(5, 5, 5)), c.level);
  }
  // The walk's steps read the coarser lattice.
  state_.RootEye = nxVector(5, 5, -99);
  medium_.density = nxFCol(1e-9f, 0, 0);
  Estimate(nxVector(5, 5, 1), 2.0f);
  ASSERT_FALSE(medium_.lods.empty());
  EXPECT_EQ(medium_.lods[0], 8);
}

// A grid of size 0 with a march step of 0 never moves the walk off its start: the depth limit
// ends it, with nothing collected.
TEST_F(ScatterModel, WalksThatCannotMoveStopAtTheDepthLimit) {
  nxVoxelBoxProjector flat;
  flat.Init(nxBoundingBox(nxVector(5, 5, 5), nxVector(5, 5, 5)));
  nxVoxelCache<nxFCol> cache;
  cache.InitVoxelBuffer(&flat, 1, 1, 1, 1, "flat");
  medium_.density = nxFCol(1, 1, 1);
  const nxScatteredLight l = model_.EstimateScatteredLightFromVoxels(
      true, state_, 0.0f, nxVector(5, 5, 5), nxFCol(), 2.0f, MediumDensity, &medium_, nullptr,
      cache, UnitLight, nullptr, nullptr, nullptr, nullptr, SkyLight, &sky_, nullptr);
  EXPECT_EQ(l.scattered, nxFCol());
  EXPECT_EQ(l.background, nxFCol());
  EXPECT_EQ(sky_.calls, 0);
  EXPECT_EQ(medium_.calls, nxVoxelScatterModelC::kMaxPathDepth);
}

// Each step adds w x light x T x (1 - E) with T = exp(-D) of the depth before it; the sky is
// weighted by exp(-a D), here with a = 0.5.
TEST_F(ScatterModel, StepsCollectThroughTheDepthSoFarAndTheSkyThroughItsShare) {
  model_.Init(&projector_, 1, 0.5f, 0.0f, 2.0f);  // k1 = 1, w = 2 / (2 - exp(-2))
  const double w = 2.0 / (2.0 - std::exp(-2.0));
  struct Steps {
    std::vector<float> densities{0.3f, 0.2f};
    std::vector<nxVector> positions;
  };
  const nxScatterDensityFunction stepped = [](bool&, const nxVector& p, int, nxRenderState&,
                                              void* data1, void*) {
    Steps& s = *static_cast<Steps*>(data1);
    const size_t n = s.positions.size();
    s.positions.push_back(p);
    const float rho = n < s.densities.size() ? s.densities[n] : 0.0f;
    return nxFCol(rho, rho, rho);
  };
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    Steps steps;
    const nxVector start(5, 5, 5);
    const nxScatteredLight l = model_.EstimateScatteredLightFromVoxels(
        true, state_, 0.5f, start, nxFCol(), 1.0f, stepped, &steps, nullptr, cache_, UnitLight,
        nullptr, nullptr, nullptr, nullptr, SkyLight, &sky_, nullptr);
    ASSERT_GE(steps.positions.size(), 2u);
    // A step's length is its distance from the step before.
    const auto length = [](const nxVector& a, const nxVector& b) {
      const nxVector d = a - b;
      return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    };
    const double d1 = 0.3 * length(steps.positions[0], start);
    const double d2 = 0.2 * length(steps.positions[1], steps.positions[0]);
    const double scattered = w * ((1.0 - std::exp(-d1)) + std::exp(-d1) * (1.0 - std::exp(-d2)));
    EXPECT_NEAR(l.scattered.g, scattered, 1e-5 * scattered);
    const double share = std::exp(-0.5 * (d1 + d2));
    EXPECT_NEAR(l.background.b, sky_.colour.b * share, 1e-5);
    EXPECT_NEAR(l.background.r, sky_.colour.r * share, 1e-5);
  }
}

TEST_F(ScatterModel, PreviewStepFactorIsAtLeastTwo) {
  ASSERT_TRUE(nxPrivateGlobals::ThreadSlotsAlive());
  state_.context->renderContext = 2;
  float& factor = nxGetPrivateGlobals().ThreadSlot(state_.context->threadSlot).previewStepFactor;
  const float saved = factor;
  const std::pair<float, float> kCases[] = {
      {1.0f, 16.0f}, {0.2f, 3.2f}, {0.05f, 2.0f}, {0.0f, 2.0f}};
  for (const auto& [slot, expected] : kCases) {
    factor = slot;
    EXPECT_FLOAT_EQ(nxVoxelScatterModelC::PreviewStepFactor(state_), expected) << slot;
  }
  factor = saved;
}

TEST_F(ScatterModel, OddPathCountsRoundUpToWalksOfEqualWeight) {
  // ceil(3 / 2) = 2 walks, each weighted 1/2, both reaching the sky whole.
  medium_.density = nxFCol(0, 0, 0);
  const nxScatteredLight l = Estimate(nxVector(5, 5, 5), 3.0f);
  EXPECT_EQ(sky_.calls, 2);
  EXPECT_EQ(l.background, sky_.colour);
}

TEST_F(ScatterModel, AfterAScatteringStepTheSkyIsSeenFromThatStep) {
  // a = 1e-4 and c = 1e4: k1 = 1, so the first step's density 1000 all but surely scatters while
  // exp(-a D) keeps the walk going to the sky.
  model_.Init(&projector_, 1, 1e-4f, 0.0f, 1e4f);
  const nxScatterDensityFunction once = [](bool&, const nxVector& p, int, nxRenderState&,
                                           void* data1, void*) {
    auto& positions = *static_cast<std::vector<nxVector>*>(data1);
    positions.push_back(p);
    return positions.size() == 1 ? nxFCol(1000, 1000, 1000) : nxFCol(0, 0, 0);
  };
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    std::vector<nxVector> positions;
    sky_.calls = 0;
    model_.EstimateScatteredLightFromVoxels(true, state_, 0.5f, nxVector(5, 5, 5), nxFCol(), 1.0f,
                                            once, &positions, nullptr, cache_, UnitLight, nullptr,
                                            nullptr, nullptr, nullptr, SkyLight, &sky_, nullptr);
    ASSERT_EQ(sky_.calls, 1);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(sky_.from, positions[0]);
  }
}

TEST_F(ScatterModel, StepsDoubleFromTheDepthOfTenTimesTheLevel) {
  // 1000 voxels a side over 10 units (no storage needed without the cache): steps of 0.01. In an
  // empty medium the steps from depth 1 to 19 are exactly the radius; from depth 20 on
  // (depth / 10 > level 1) the radius doubles at every step and the step lies between the old
  // radius and the new.
  nxVoxelCache<nxFCol> fine;
  fine.SetLayout(&projector_, 1000, 1000, 1000);
  std::vector<nxVector> positions;
  const nxScatterDensityFunction empty = [](bool&, const nxVector& p, int, nxRenderState&,
                                            void* data1, void*) {
    static_cast<std::vector<nxVector>*>(data1)->push_back(p);
    return nxFCol(0, 0, 0);
  };
  model_.EstimateScatteredLightFromVoxels(true, state_, 0.01f, nxVector(5, 5, 5), nxFCol(), 1.0f,
                                          empty, &positions, nullptr, fine, UnitLight, nullptr,
                                          nullptr, nullptr, nullptr, SkyLight, &sky_, nullptr);
  ASSERT_GE(positions.size(), 22u);
  const auto length = [&](size_t n) {
    const nxVector d = positions[n] - positions[n - 1];
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  };
  const double s = static_cast<double>(0.01f);
  for (size_t n = 1; n < 20; ++n) EXPECT_NEAR(length(n), s, 1e-9) << n;
  double radius = s;
  for (size_t n = 20; n < positions.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_GE(length(n), radius * (1 - 1e-9));
    EXPECT_LE(length(n), 2 * radius * (1 + 1e-9));
    radius *= 2;
  }
}

TEST_F(ScatterModel, AStepOfOpticalDepthLnTwoOverK2SendsHalfTheWalksAnyDirection) {
  // Extinction ln 2 over the radius 1 with k1 = k2 = 1: survive = 1/2, so half the walks go in
  // any direction and a quarter start behind the point.
  medium_.density = nxFCol(1e-9f, 0, 0);
  int behind = 0;
  const int kRuns = 800;
  for (int n = 0; n < kRuns; ++n) {
    medium_.positions.clear();
    Estimate(nxVector(5, 5, 5), 2.0f, false, true, nxFCol(std::log(2.0f), 0, 0));
    if (medium_.positions[0].z < 5.0) ++behind;
  }
  EXPECT_NEAR(behind, kRuns / 4, 45);
}

TEST_F(ScatterModel, AWalkEndsOnceItsSkyShareIsAHundredthOrLess) {
  // a = 0.5, k1 = 1: after a first step of optical depth D the sky's share is exp(-D / 2). At
  // D = 8 (0.018) the walk goes on to the sky; at D = 12 (0.0025) it ends with nothing. Steps
  // of 0.01 in a grid 1000 wide keep the second step inside.
  model_.Init(&projector_, 1, 0.5f, 0.0f, 2.0f);
  nxVoxelBoxProjector wide;
  wide.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(1000, 1000, 1000)));
  nxVoxelCache<nxFCol> fine;
  fine.SetLayout(&wide, 100000, 100000, 100000);
  struct Step {
    double depth;
    nxVector start;
    int calls = 0;
  };
  const nxScatterDensityFunction first = [](bool&, const nxVector& p, int, nxRenderState&,
                                            void* data1, void*) {
    Step& s = *static_cast<Step*>(data1);
    if (s.calls++ > 0) return nxFCol(0, 0, 0);
    const nxVector d = p - s.start;
    const float rho = static_cast<float>(s.depth / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    return nxFCol(rho, rho, rho);
  };
  for (const double depth : {8.0, 12.0}) {
    SCOPED_TRACE(depth);
    Step step{depth, nxVector(500, 500, 500)};
    sky_.calls = 0;
    const nxScatteredLight l = model_.EstimateScatteredLightFromVoxels(
        true, state_, 0.01f, step.start, nxFCol(), 1.0f, first, &step, nullptr, fine, UnitLight,
        nullptr, nullptr, nullptr, nullptr, SkyLight, &sky_, nullptr);
    if (depth < 10) {
      EXPECT_EQ(sky_.calls, 1);
      EXPECT_NEAR(l.background.b, std::exp(-0.5 * depth), 1e-4);
    } else {
      EXPECT_EQ(sky_.calls, 0);
      EXPECT_EQ(l.background, nxFCol());
    }
  }
}

namespace {

// A lumpy medium: a ball of density falling to nothing 4 units from (5, 5, 5), tinted per
// channel, so that walks find density, lose it, scatter and leave the grid at varied depths.
// data2, when not null, points at the green and blue shares of the density (1, 0.5 and 2 without).
nxFCol LumpyDensity(bool&, const nxVector& p, int lod, nxRenderState&, void* data1, void* data2) {
  ++*static_cast<int*>(data1);
  const nxVector d = p - nxVector(5, 5, 5);
  const double r = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const float rho = static_cast<float>(std::max(0.0, 0.6 - 0.15 * r)) / static_cast<float>(lod);
  const float* tint = static_cast<const float*>(data2);
  return tint ? nxFCol(rho, tint[0] * rho, tint[1] * rho) : nxFCol(rho, 0.5f * rho, 2.0f * rho);
}
nxFCol SlopedLight(bool&, const nxVector& p, unsigned long, void*, void*, void*, void*) {
  return nxFCol(static_cast<float>(0.1 * p.x), static_cast<float>(0.2 + 0.05 * p.y),
                static_cast<float>(1.0 - 0.03 * p.z));
}
nxFCol DirectionalSky(int dx, int dy, int dz, const nxVector& from, int, nxRenderState&, void*,
                      void*) {
  return nxFCol(static_cast<float>(1 + dx + 0.01 * from.x), static_cast<float>(2 + dy),
                static_cast<float>(3 + dz + 0.01 * from.z));
}

uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

}  // namespace

// The walks' arithmetic and draws, pinned bit for bit: any change to the order of a step's
// operations or draws moves these sums, and with them every cloud frame.
TEST_F(ScatterModel, WalksGiveTheSameSumsBitForBit) {
  // Channels alike in grey and in part: a step may share what equal channels give.
  static const float kGrey[2] = {1.0f, 1.0f}, kBlueAsGreen[2] = {0.5f, 0.5f},
                     kBlueAsRed[2] = {0.5f, 1.0f};
  struct Case {
    unsigned long seed;
    bool cacheless, optimise, preview;
    const float* tint;  // green and blue shares of the density, or null
    float a, c, pathCount, march;
    int counts;  // per axis; a fine lattice has no storage and walks of a hundred steps
    nxFCol extinction;
  };
  const Case kCases[] = {
      {1, false, false, false, nullptr, 1.0f, 1.0f, 8.0f, 0.25f, 10, nxFCol(0, 0, 0)},
      {2, true, false, false, nullptr, 0.5f, 2.0f, 1.0f, 0.25f, 10, nxFCol(0.2f, 0.1f, 0.4f)},
      {3, false, true, false, nullptr, 0.3f, 4.0f, 6.5f, 0.25f, 10, nxFCol(1.0f, 2.0f, 0.5f)},
      {4, false, false, true, nullptr, 1.0f, 1.0f, 10.0f, 0.25f, 10, nxFCol(0.1f, 0.1f, 0.1f)},
      {5, false, false, false, nullptr, 0.05f, 8.0f, 12.0f, 0.25f, 10, nxFCol(3, 3, 3)},
      {6, true, false, true, nullptr, 0.01f, 0.5f, 1.0f, 1e-5f, 100000, nxFCol(0, 0, 0)},
      {7, false, false, false, kGrey, 1.0f, 1.0f, 8.0f, 0.25f, 10, nxFCol(0.5f, 0.5f, 0.5f)},
      {8, true, false, false, kBlueAsGreen, 0.5f, 2.0f, 1.0f, 0.25f, 10, nxFCol(0, 0, 0)},
      {9, false, false, false, kBlueAsRed, 0.3f, 4.0f, 6.5f, 0.25f, 10, nxFCol(1.0f, 2.0f, 1.0f)},
  };
  // Per case the bits of the summed colours, the density calls and the next draw after.
  struct Sums {
    uint32_t scattered[3], background[3];
    int densityCalls;
    uint32_t nextDraw;
  };
  const Sums kSums[] = {
      {{0x3f09fdfc, 0x3ea8b21b, 0x3f83dc10}, {0x3ffca8fc, 0x409bca13, 0x40ff6989}, 77, 0x106e3874},
      {{0x3eeb6547, 0x3eb43afe, 0x3fb1f9a6}, {0x3fdc7718, 0x40dc29b8, 0x40d87f06}, 19, 0x1a634974},
      {{0x3edde5cb, 0x3e834e67, 0x3f80964a}, {0x402c2fa2, 0x40b21542, 0x40d75a20}, 96, 0x4a18a344},
      {{0x3eb2ac6e, 0x3e386d2d, 0x3f52813e}, {0x400e0502, 0x40a98c8b, 0x4109cbf2}, 37, 0x27802124},
      {{0x3e527f6c, 0x3dfb2f8d, 0x3f20d562}, {0x406881b9, 0x40aef28d, 0x4121e6a9}, 90, 0x988beaa8},
      {{0x39e256f2, 0x3938f83d, 0x3aae6454}, {0x404ae12f, 0x40bffff4, 0x41427074}, 305, 0x3dd73da0},
      {{0x3eed3b86, 0x3eeaf376, 0x3f4eda02}, {0x4019c338, 0x4088dbde, 0x41021ff2}, 54, 0x819bfd01},
      {{0x3f0275de, 0x3e9f0719, 0x3f30f8cc}, {0x4018edc8, 0x40b1098c, 0x4112336a}, 24, 0xff3e0271},
      {{0x3f0107d7, 0x3e9e1965, 0x3f5f1d54}, {0x400b5b93, 0x40b103a8, 0x40ff40c6}, 64, 0x03497727},
  };
  const nxVector kStarts[] = {nxVector(5, 5, 5), nxVector(2.5, 6, 7.25), nxVector(9.5, 0.5, 3)};
  ASSERT_TRUE(nxPrivateGlobals::ThreadSlotsAlive());
  // The least preview step factor, 2: steps of weak density then never grow at random, and the
  // fine case's walks reach the depth of ninety where they start doubling.
  float& factor = nxGetPrivateGlobals().ThreadSlot(state_.context->threadSlot).previewStepFactor;
  const float savedFactor = factor;
  factor = 0.0f;
  for (size_t n = 0; n < std::size(kCases); ++n) {
    const Case& c = kCases[n];
    const Sums& want = kSums[n];
    SCOPED_TRACE(c.seed);
    nxVoxelCache<nxFCol> cache;
    if (c.counts <= 10)
      cache.InitVoxelBuffer(&projector_, c.counts, c.counts, c.counts, 1, "lumpy");
    else
      cache.SetLayout(&projector_, c.counts, c.counts, c.counts);
    model_.Init(&projector_, 1, c.a, 0.0f, c.c);
    state_.context->rand->sgenrand(c.seed);
    state_.context->optimiseVoxelScattering = c.optimise ? 1 : 0;
    state_.context->renderContext = c.preview ? 2 : 0;
    state_.RootEye = nxVector(5, 5, -20);
    nxScatteredLight sum;
    int calls = 0;
    for (const nxVector& start : kStarts) {
      const nxScatteredLight l = model_.EstimateScatteredLightFromVoxels(
          c.cacheless, state_, c.march, start, c.extinction, c.pathCount, LumpyDensity, &calls,
          const_cast<float*>(c.tint), cache, SlopedLight, nullptr, nullptr, nullptr, nullptr,
          DirectionalSky, nullptr, nullptr);
      sum.scattered += l.scattered;
      sum.background += l.background;
    }
    const uint32_t next = static_cast<uint32_t>(state_.context->rand->genrand());
    EXPECT_EQ(Bits(sum.scattered.r), want.scattered[0]);
    EXPECT_EQ(Bits(sum.scattered.g), want.scattered[1]);
    EXPECT_EQ(Bits(sum.scattered.b), want.scattered[2]);
    EXPECT_EQ(Bits(sum.background.r), want.background[0]);
    EXPECT_EQ(Bits(sum.background.g), want.background[1]);
    EXPECT_EQ(Bits(sum.background.b), want.background[2]);
    EXPECT_EQ(calls, want.densityCalls);
    EXPECT_EQ(next, want.nextDraw);
  }
  factor = savedFactor;
}

// The caller's optical depth gains the first step's depth only: the steps after it belong to the
// walk's own continuation.
TEST_F(ScatterModel, APathAddsOnlyItsFirstStepToTheCallersDepth) {
  const nxScatterDensityFunction stepped = [](bool&, const nxVector&, int, nxRenderState&,
                                              void* data1, void*) {
    const int n = (*static_cast<int*>(data1))++;
    return n == 0 ? nxFCol(0.3f, 0.6f, 0.9f) : nxFCol(0.2f, 0.2f, 0.2f);
  };
  int calls = 0;
  nxFCol depth(0.1f, 0.2f, 0.3f);
  const float t = 0.75f;  // k1 = 1
  model_.LookupPath(true, depth, state_, nxVector(5, 5, 5), 1, t, 0.5, 1, nxVector(0, 0, 1),
                    stepped, &calls, nullptr, cache_, UnitLight, nullptr, nullptr, nullptr, nullptr,
                    SkyLight, &sky_, nullptr, nxVector(5, 5, 5));
  EXPECT_GT(calls, 1) << "the walk went on";
  EXPECT_EQ(depth, nxFCol(0.1f + 0.3f * t, 0.2f + 0.6f * t, 0.3f + 0.9f * t));
}
