// Tests of surface lighting: direct diffuse with and without the bump correction, transmission,
// indirect light from environment lights, emission, and the atmosphere estimates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/scene.h"

namespace {

nxLight Directional(const nxVector& towards, float strength) {
  nxLight l;
  l.isDirectional = true;
  l.direction = towards.Normalized();
  l.surfaceColour = nxFCol(strength, strength, strength);
  return l;
}

nxLight Enviro(const nxVector& towards, const nxFCol& surface, const nxFCol& atmosphere) {
  nxLight l = Directional(towards, 0.0f);
  l.isEnviroLight = true;
  l.surfaceColour = surface;
  l.atmosphereColour = atmosphere;
  return l;
}

// A shading point at the origin facing up, seen from above, lit by the given lights.
struct Shading {
  explicit Shading(std::initializer_list<nxLight> lights) {
    scene.Init();
    for (const nxLight& l : lights) scene.AddLight(l);
    setup.scene = &scene;
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    state->InitLightsForPass();
    nxRenderState& s = *state;
    s.doCo = 1;
    s.Eye = s.RootEye = nxVector(0, 10, 0);
    s.surface.position = nxVector(0, 0, 0);
    s.surface.facingN = s.surface.facingNi = s.surface.normal = nxVector(0, 1, 0);
  }
  nxScene scene;
  nxRenderStateSetup setup;
  std::unique_ptr<nxRenderState> state;
};

nxBsdf Diffuse(const nxFCol& reflection, const nxFCol& transmission = nxFCol()) {
  nxBsdf bsdf;
  if (reflection != nxFCol()) bsdf.lobes.emplace_back(kNxLobeDiffuseRefl, reflection);
  if (transmission != nxFCol()) bsdf.lobes.emplace_back(kNxLobeDiffuseTrans, transmission);
  return bsdf;
}

void ExpectColour(const nxFCol& got, const nxFCol& want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
}

TEST(SurfaceLighting, DirectDiffuseIsThePlainCosineSumWithoutBumps) {
  const nxVector tilted = nxVector(1, 1, 0).Normalized();
  Shading sh({Directional(nxVector(0, 1, 0), 2.0f), Directional(tilted, 1.0f),
              Directional(nxVector(1, 0, 0), 5.0f), Directional(nxVector(0, -1, 0), 7.0f),
              Enviro(nxVector(0, 1, 0), nxFCol(9, 9, 9), nxFCol())});
  nxRenderState& s = *sh.state;
  const nxFCol white(0.5f, 0.5f, 0.5f);
  const float k = static_cast<float>(tilted.y);
  // The light in the tangent plane, the one below and the environment light add nothing.
  ExpectColour(s.DirectDiffuseLighting(Diffuse(white)), white * (2.0f + k * 1.0f));
  // A bump angle at or below 1e-4 changes nothing.
  s.surface.shadowBumps = 1;
  s.surface.bumpAngle = 1e-4f;
  for (int i = 0; i < s.context->numLights; ++i) s.context->lightStates[i].heldValid = false;
  ExpectColour(s.DirectDiffuseLighting(Diffuse(white)), white * (2.0f + k * 1.0f));
  // Black lobes, disabled lighting and doCo clear give black.
  EXPECT_EQ(s.DirectDiffuseLighting(Diffuse(nxFCol())), nxFCol());
  s.lightingDisabled = 1;
  EXPECT_EQ(s.DirectDiffuseLighting(Diffuse(white)), nxFCol());
  s.lightingDisabled = 0;
  s.doCo = 0;
  EXPECT_EQ(s.DirectDiffuseLighting(Diffuse(white)), nxFCol());
}

TEST(SurfaceLighting, TheBumpCorrectionLowersTheCosine) {
  // A grazing light seen from the far side: the correction is strong.
  const nxVector L = nxVector(1, 0.2, 0).Normalized();
  Shading sh({Directional(L, 1.0f)});
  nxRenderState& s = *sh.state;
  s.Eye = nxVector(-10, 2, 0);
  s.surface.shadowBumps = 1;
  s.surface.bumpAngle = 0.2f;
  const float k = static_cast<float>(L.y);
  const nxVector V = s.Eye.Normalized();
  const float e = (3.1415927f - std::acos(static_cast<float>(V.Dot(L)))) * 6.0f;
  const float h = 0.95f * static_cast<float>(s.surface.facingNi.Dot(L)) + 0.05f;
  const float f = 1.0f - (1.0f - std::pow(1.0f - std::fabs(h), e));
  const float cR = std::max(0.0f, k - 0.2f * f);
  ASSERT_LT(cR, 0.9f * k);
  ExpectColour(s.DirectDiffuseLighting(Diffuse(nxFCol(1, 1, 1))), nxFCol(cR, cR, cR));
}

TEST(SurfaceLighting, TransmissionTakesTheLightFromBehind) {
  Shading sh({Directional(nxVector(0, -1, 0), 2.0f), Directional(nxVector(0, 1, 0), 3.0f)});
  nxRenderState& s = *sh.state;
  ExpectColour(s.DirectDiffuseLighting(Diffuse(nxFCol(), nxFCol(0.5f, 0.5f, 0.5f))),
               nxFCol(1, 1, 1));
  for (int i = 0; i < 2; ++i) s.context->lightStates[i].heldValid = false;
  ExpectColour(s.DirectDiffuseLighting(Diffuse(nxFCol(0.1f, 0.1f, 0.1f), nxFCol(0.5f, 0.5f, 0.5f))),
               nxFCol(1.3f, 1.3f, 1.3f));
}

TEST(SurfaceLighting, IndirectLightComesFromEnvironmentLightsUnlessPathTraced) {
  const nxVector tilted = nxVector(0, 1, 1).Normalized();
  Shading sh({Directional(nxVector(0, 1, 0), 4.0f),
              Enviro(tilted, nxFCol(1.0f, 2.0f, 3.0f), nxFCol()),
              Enviro(nxVector(0, -1, 0), nxFCol(5, 5, 5), nxFCol())});
  nxRenderState& s = *sh.state;
  const float k = static_cast<float>(tilted.y);
  const nxBsdf bsdf = Diffuse(nxFCol(0.5f, 0.5f, 0.5f), nxFCol(0.25f, 0.25f, 0.25f));
  ExpectColour(s.IndirectDiffReflLighting(bsdf), nxFCol(1.0f, 2.0f, 3.0f) * (0.5f * k));
  for (int i = 0; i < 3; ++i) s.context->lightStates[i].heldValid = false;
  ExpectColour(s.IndirectDiffTransLighting(bsdf), nxFCol(5, 5, 5) * 0.25f);
  EXPECT_EQ(s.IndirectDiffReflLighting(Diffuse(nxFCol())), nxFCol());
  s.context->pathTracing = true;
  EXPECT_EQ(s.IndirectDiffReflLighting(bsdf), nxFCol());
  EXPECT_EQ(s.IndirectDiffTransLighting(bsdf), nxFCol());
  // A final path-traced pass leaves the environment lights to the path tracer.
  nxFCol sum;
  s.IndirectLighting(nxPathTrace::Accumulator{&sum, 1}, bsdf, true, true);
  EXPECT_EQ(sum, nxFCol());
}

TEST(SurfaceLighting, EmissionAndStandardLightingFillTheOutputs) {
  Shading sh({Directional(nxVector(0, 1, 0), 2.0f)});
  nxRenderState& s = *sh.state;
  nxBsdf bsdf = Diffuse(nxFCol(0.5f, 0.5f, 0.5f));
  bsdf.emission = nxFCol(0.1f, 0.2f, 0.3f);
  bsdf.lobes.emplace_back(kNxLobeAddedLight, nxFCol(0.25f, 0.0f, 0.0f));
  const nxFCol sentinel(7, 7, 7);
  s.directDiff = s.indirectDiffRefl = s.indirectDiffTrans = sentinel;
  s.doCo = 0;
  s.OutputSurfaceEmissionAndStandardLighting(bsdf);
  EXPECT_EQ(s.Cemit_surf, bsdf.emission);
  EXPECT_EQ(s.directDiff, sentinel);
  EXPECT_EQ(s.indirectDiffRefl, sentinel);
  s.doCo = 1;
  s.OutputSurfaceEmissionAndStandardLighting(bsdf);
  ExpectColour(s.directDiff, nxFCol(1, 1, 1));
  EXPECT_EQ(s.indirectDiffRefl, nxFCol(0.25f, 0.0f, 0.0f));
  EXPECT_EQ(s.indirectDiffTrans, nxFCol());
}

TEST(SurfaceLighting, IsotropicIlluminationIsAQuarterOfTheDirectLights) {
  nxLight point;
  point.surfaceColour = nxFCol(16, 16, 16);
  point.position = nxVector(0, 2, 0);
  Shading sh({Directional(nxVector(0, 1, 0), 2.0f), point,
              Enviro(nxVector(0, 1, 0), nxFCol(9, 9, 9), nxFCol())});
  nxRenderState& s = *sh.state;
  s.P = nxVector(0, 0, 0);
  // 0.25 x (2 + 16 / 2^2).
  ExpectColour(s.DirectIsotropicIllumination(), nxFCol(1.5f, 1.5f, 1.5f));
  ExpectColour(s.DirectIsotropicIlluminationWithoutShadows(), nxFCol(1.5f, 1.5f, 1.5f));
  s.doCo = 0;
  EXPECT_EQ(s.DirectIsotropicIllumination(), nxFCol());
}

TEST(SurfaceLighting, AtmosphereEstimatesAreGatheredInThePrePassAndReadFromTheCachesAfter) {
  Shading sh({Enviro(nxVector(0, 1, 0), nxFCol(), nxFCol(2, 2, 2))});
  nxRenderState& s = *sh.state;
  s.projectionKind = 1;
  s.rayDetailMultiplier = 1.0;
  s.footprintScale = 0.5;
  s.RootEye = nxVector(0, 0, -10);
  const nxVector position(0, 0, 0), extent(0, 0, 0);
  nxFCol towards, away;
  sh.setup.inPrePass = true;
  s.EnviroIlluminationInAtmosphereAniso(towards, away, position, extent);
  // The eye looks along +z, the light is up: half each way.
  ExpectColour(towards, nxFCol(1, 1, 1));
  ExpectColour(away, nxFCol(1, 1, 1));

  // The final pass answers from the AFOR and AREM caches alone.
  s.giCaches->AforCache(s)->AddSample(position, position, nxVector(), nxFCol(0.5f, 0, 0), 1.0, 1.0);
  s.giCaches->AremCache(s)->AddSample(position, position, nxVector(), nxFCol(0, 0.5f, 0), 1.0, 1.0);
  sh.setup.inPrePass = false;
  const uint64_t counter = s.context->lightStates[0].tableCounter;
  s.EnviroIlluminationInAtmosphereAniso(towards, away, position, extent);
  EXPECT_EQ(towards, nxFCol(0.5f, 0, 0));
  EXPECT_EQ(away, nxFCol(0, 0.5f, 0));
  EXPECT_EQ(s.context->lightStates[0].tableCounter, counter);
}

}  // namespace
