// Tests of participating media in the ray-trace core: absorption, free flight, scattering points
// at the entry and the stop of shadow rays.
#include <gtest/gtest.h>

#include <cmath>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/participating_medium_shader.h"
#include "nxlib/raytrace/ray_id.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/scene.h"

namespace {

struct MediumRay {
  MediumRay() : state(nullptr, nullptr, &setup) {
    scene.Init();
    medium.enabled = true;
    medium.entryPoint = nxVector(0, 0, 0);
    medium.entryNormal = nxVector(0, 0, -1);
    medium.entryEye = nxVector(0, 0, -5);
    medium.scatterColour = nxFCol(0.5f, 0.5f, 0.5f);
    // The state seeds itself from the process-wide generator, which other tests (and their
    // threads) advance: a fixed seed keeps the flights, and with them the cases, the same.
    state.context->rand->sgenrand(5489);
  }
  // The flight distance the state's next random number gives.
  double NextFlight(double sigma) {
    nxMersenneTwister probe = *state.context->rand;
    const float r = static_cast<float>(probe.genrand()) * 2.3283064e-10f;
    return -static_cast<double>(std::log(r)) / (sigma * 0.9999999403953552) +
           static_cast<double>(1e-6f);
  }
  nxScene scene;
  nxRenderStateSetup setup;
  nxRenderState state;
  nxBsdfMedium medium;
};

TEST(ParticipatingMedia, WithoutDensityTheMediumOnlyAbsorbs) {
  MediumRay m;
  m.setup.scene = &m.scene;
  nxMersenneTwister before = *m.state.context->rand;
  nxIntersection hit;
  const nxVector from(0, 0, 1), to(0, 0, 1.5);
  const nxFCol O =
      m.state.TraceOpacity(from, to, nxRenderTerminatorFix(), 0, 1, 0, 1, hit, 0, 0, &m.medium);
  // 0.5 travelled with 2 / m = 2: exp(-1).
  EXPECT_NEAR(O.r, 1.0f - std::exp(-1.0f), 1e-5f);
  nxIntersection colourHit;
  m.state.TraceColor(from, to, nxRenderTerminatorFix(), 0, 1, 0, 1, colourHit, 0, 0, &m.medium,
                     nullptr);
  EXPECT_NEAR(colourHit.transmittance.g, std::exp(-1.0f), 1e-5f);
  EXPECT_EQ(colourHit.pos, to);
  // No random number drawn.
  EXPECT_EQ(m.state.context->rand->genrand(), before.genrand());

  // A disabled medium does nothing.
  m.medium.enabled = false;
  nxIntersection plain;
  EXPECT_EQ(
      m.state.TraceOpacity(from, to, nxRenderTerminatorFix(), 0, 1, 0, 1, plain, 0, 0, &m.medium),
      nxFCol());
}

// Half a unit travelled: T = exp(-0.5 (2 / (m scale) + density / scale)) channel by channel.
TEST(ParticipatingMedia, TheLengthUnitScalesDensityAndMeanFreePathPerChannel) {
  struct Case {
    const char* name;
    double scale, density;
    nxFCol meanFreePath, expected;
  };
  const float e = std::exp(1.0f);
  for (const Case& c :
       {Case{"per channel", 1.0, 0.0, nxFCol(1, 2, 4),
             nxFCol(1 / e, std::exp(-0.5f), std::exp(-0.25f))},
        Case{"scaled paths", 2.0, 0.0, nxFCol(1, 1, 1), nxFCol(1, 1, 1) * std::exp(-0.5f)},
        // 1.5e-6 / 2 stays below the threshold: no flight, only absorption.
        Case{"scaled density", 2.0, 1.5e-6, nxFCol(1e6f, 1e6f, 1e6f),
             nxFCol(1, 1, 1) * std::exp(static_cast<float>(-0.5 * (2.0 / 2e6 + 0.75e-6)))}}) {
    SCOPED_TRACE(c.name);
    MediumRay m;
    m.setup.scene = &m.scene;
    m.medium.scale = c.scale;
    m.medium.density = c.density;
    m.medium.meanFreePath = c.meanFreePath;
    nxMersenneTwister before = *m.state.context->rand;
    nxIntersection hit;
    m.state.TraceColor(nxVector(0, 0, 1), nxVector(0, 0, 1.5), nxRenderTerminatorFix(), 0, 1, 0, 1,
                       hit, 0, 0, &m.medium, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(hit.transmittance[k], c.expected[k], 1e-6f);
    EXPECT_EQ(m.state.context->rand->genrand(), before.genrand());
  }
}

// An atmosphere of one half-opaque grey sample halfway along every ray.
class GreyAtmos : public nxAtmosShader {
 public:
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void*) override {
    integrator.AddSample(this, (state.Eye + state.P) * 0.5);
    return nullptr;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    sample.opacity = sample.alpha = nxFCol(0.5f, 0.5f, 0.5f);
    sample.direct = nxFCol(0.2f, 0.4f, 0.6f);
  }
  void* FreeIntegrationData(nxAtomicIntegrator&, void*) override { return nullptr; }
};

TEST(ParticipatingMedia, TheAtmosphereAMissShowsIsAbsorbedToo) {
  GreyAtmos atmos;  // outlives the scene whose list holds it
  MediumRay m;
  m.setup.scene = &m.scene;
  ASSERT_TRUE(m.scene.AtmosList()->Add(&atmos, nxSceneGroupAffector()));
  const nxVector from(0, 0, 1), to(0, 0, 1.5);
  nxIntersection open;
  const nxFCol sky = m.state.TraceColor(from, to, nxRenderTerminatorFix(), 0, 1, 1, 1, open, 0, 1,
                                        nullptr, nullptr);
  ASSERT_GT(sky.b, 0.0f);
  ASSERT_LT(open.transmittance.r, 1.0f);
  // Half a unit inside a medium of mean free path 1: both dimmed by exp(-1).
  nxIntersection inside;
  const nxFCol dimmed = m.state.TraceColor(from, to, nxRenderTerminatorFix(), 0, 1, 1, 1, inside, 0,
                                           1, &m.medium, nullptr);
  const float T = std::exp(-1.0f);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(dimmed[k], sky[k] * T, 1e-6f);
    EXPECT_NEAR(inside.transmittance[k], open.transmittance[k] * T, 1e-6f);
  }
}

// A colour shader of one fixed value.
class FixedColour : public nxShader {
 public:
  explicit FixedColour(nxFCol c) : colour(c) {}
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return false; }
  nxFCol FColValue(nxShadingInterface&) override { return colour; }
  nxFCol colour;
};

TEST(ParticipatingMedia, TheDensityShaderScalesByThePositiveChannelsLuminance) {
  MediumRay m;
  m.setup.scene = &m.scene;
  FixedColour shade(nxFCol(1.0f, -1.0f, 0.5f));
  m.medium.density = 4e-6;
  m.medium.densityShader = &shade;
  m.medium.meanFreePath = nxFCol(1e6f, 1e6f, 1e6f);
  // 4e-6 x (0.2125 + 0.0724 x 0.5) stays below 1e-6: no flight is sampled, yet it absorbs.
  const double sigma = 4e-6 * static_cast<double>(0.2125f * 1.0f + 0.0724f * 0.5f);
  ASSERT_LE(sigma, 1e-6);
  nxMersenneTwister before = *m.state.context->rand;
  nxIntersection hit;
  hit.anyHitShadow = 0;
  const nxFCol O = m.state.TraceOpacity(nxVector(0, 0, 1), nxVector(0, 0, 1001),
                                        nxRenderTerminatorFix(), 0, 1, 0, 1, hit, 0, 0, &m.medium);
  const double D = 1000.0;
  const float T = std::exp(static_cast<float>(-D * (2.0 / 1e6 + sigma)));
  EXPECT_NEAR(O.g, 1.0f - T, 2e-7f);
  EXPECT_EQ(m.state.context->rand->genrand(), before.genrand());
}

TEST(ParticipatingMedia, TheScatterShaderTintsTheScatteringColour) {
  MediumRay m;
  m.setup.scene = &m.scene;
  FixedColour tint(nxFCol(0.5f, 1.0f, 2.0f));
  m.medium.density = 10.0;
  m.medium.mode = 1;
  m.medium.scatterShader = &tint;
  nxThreadShadingSlot& slot = m.state.ThreadSlot();
  slot.medium = m.medium;
  const double flight = m.NextFlight(10.0);
  ASSERT_LT(flight, 10.0);
  nxIntersection hit;
  m.state.TraceColor(nxVector(0, 0, 5), nxVector(0, 0, 15), nxRenderTerminatorFix(), 0, 1, 0, 1,
                     hit, 0, 0, &slot.medium, nullptr);
  const float T = std::exp(static_cast<float>(-flight));
  const nxParticipatingMediumShader& shader = slot.MediumShader();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shader.colourA[k], 0.5f * tint.colour[k] * T, 1e-5f);
  slot.medium = nxBsdfMedium();
}

TEST(ParticipatingMedia, AShadowRayStopsAtItsScatteringPoint) {
  MediumRay m;
  m.setup.scene = &m.scene;
  m.medium.density = 50.0;
  const double flight = m.NextFlight(50.0);
  ASSERT_LT(flight, 10.0);
  const uint64_t rays = nxRayId(m.state.context->threadSlot);
  nxIntersection hit;
  const nxFCol O = m.state.TraceOpacity(nxVector(0, 0, 0), nxVector(0, 0, 10),
                                        nxRenderTerminatorFix(), 0, 1, 0, 1, hit, 0, 0, &m.medium);
  const float T = std::exp(static_cast<float>(-flight * (2.0 + 50.0)));
  EXPECT_NEAR(O.r, 1.0f - T, 1e-4f);
  // The ray starts 1e-6 x the camera distance (at least 0.001) ahead.
  EXPECT_NEAR(hit.pos.z, 1e-9 + flight, 1e-12);
  EXPECT_EQ(nxRayId(m.state.context->threadSlot) - rays, 2u);
}

TEST(ParticipatingMedia, ScatteringPointsNearTheEntryOrOfMode0AreShadedAtTheEntry) {
  struct Case {
    const char* name;
    int mode;
    nxVector to;  // from (0, 0, 5)
    bool atEntry;
    double depth = -1.0;  // when given, the ray is aimed to reach the point this far inside
  };
  // The tolerance is 1e-5 x the camera distance 5.
  const Case kCases[] = {
      {"mode 0", 0, nxVector(0, 0, 15), true},
      {"mode 1 deep inside", 1, nxVector(0, 0, 15), false},
      {"mode 1 along the entry plane", 1, nxVector(10, 0, 5), true},
      {"mode 1 ten times the tolerance inside", 1, nxVector(), false, 5e-4},
      {"mode 1 half the tolerance inside", 1, nxVector(), true, 2.5e-5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MediumRay m;
    m.setup.scene = &m.scene;
    m.medium.density = 10.0;
    m.medium.mode = c.mode;
    nxThreadShadingSlot& slot = m.state.ThreadSlot();
    slot.medium = m.medium;
    const double flight = m.NextFlight(10.0);
    ASSERT_LT(flight, 10.0);
    nxVector to = c.to;
    if (c.depth > 0) {
      const double z = c.depth / flight;
      to = nxVector(0, 0, 5) + nxVector(std::sqrt(1.0 - z * z), 0, z) * 10.0;
    }
    nxIntersection hit;
    m.state.TraceColor(nxVector(0, 0, 5), to, nxRenderTerminatorFix(), 0, 1, 0, 1, hit, 0, 0,
                       &slot.medium, nullptr);
    const float T = std::exp(static_cast<float>(-flight));
    // Shaded at the entry the colour is attenuated twice.
    const nxFCol expected = nxFCol(0.5f, 0.5f, 0.5f) * T * (c.atEntry ? T : 1.0f);
    const nxParticipatingMediumShader& shader = slot.MediumShader();
    EXPECT_EQ(shader.mode, c.atEntry ? 0 : 1);
    EXPECT_NEAR(shader.colourA.r, expected.r, 1e-5f);
    EXPECT_EQ(slot.medium.enabled, !c.atEntry);
    EXPECT_EQ(slot.medium.scatterColour, nxFCol());
    if (!c.atEntry) {
      EXPECT_EQ(slot.medium.density, 0.0);
    }
    slot.medium = nxBsdfMedium();
  }
}

}  // namespace
