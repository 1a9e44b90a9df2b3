// Tests of preview hit shading: the transparency and shadow chains, roulette, caps, cosines and
// the lighting modes over hand-made BSDFs.
#include "nxlib/raytrace/rayport_shading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/accel/embree_scene.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/rayport_engine.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/colour_matching.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/reflectance.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

// A stack of layers along +z at z = 1, 2, 3, ..., each of one transmittance and colour.
struct Layers {
  int count = 0;
  nxFCol transmittance{1, 1, 1};
  nxFCol colour{1, 0, 0};
  nxFCol sky{0, 0, 1};
  float u = 0.0f;
  int queries = 0, escapes = 0, finishes = 0;
  std::vector<int> depths;

  void Begin() {}
  float Uniform() { return u; }
  bool Query(const nxRay& ray, nxIntersection& hit) {
    ++queries;
    const double z = std::floor(ray.origin.z) + 1.0;
    if (z > count) return false;
    hit.pos = nxVector(0, 0, z);
    hit.transmittance = transmittance;
    return true;
  }
  nxFCol Shade(const nxRay&, nxIntersection&) { return colour; }
  nxFCol Escaped(const nxRay&) {
    ++escapes;
    return sky;
  }
  nxFCol Finish(const nxFCol& c) {
    ++finishes;
    return c;
  }
  nxFCol Trace(const nxFCol& tint = nxFCol(1, 1, 1)) {
    const nxRay ray(nxVector(0, 0, 0.5), nxVector(0, 0, 1000), 0);
    nxIntersection hit;
    return nx_rayport_detail::TraceChain(*this, ray, hit, 1, tint);
  }
};

TEST(RayportTrace, OpaqueTransparentAndLongChains) {
  Layers opaque;
  opaque.count = 1;
  opaque.transmittance = nxFCol();
  EXPECT_EQ(opaque.Trace(), nxFCol(1, 0, 0)) << "the shaded colour unchanged";
  EXPECT_EQ(opaque.escapes, 0);

  Layers clear;
  clear.count = 1;
  EXPECT_EQ(clear.Trace(), nxFCol(0, 0, 1)) << "only what lies behind";

  // 64 clear layers: depth 64 sees the backdrop through them instead of a 65th query.
  Layers chain;
  chain.count = 100;
  EXPECT_EQ(chain.Trace(), nxFCol(0, 0, 1));
  EXPECT_EQ(chain.queries, 64);
  EXPECT_EQ(chain.escapes, 1);
  EXPECT_EQ(chain.finishes, 64);
  Layers tinted;
  tinted.count = 100;
  EXPECT_EQ(tinted.Trace(nxFCol(1, 1, 3)), nxFCol(0, 0, 3)) << "the deepest backdrop is tinted";

  // Half transparent, survival certain while 20 / depth keeps L above 1.
  Layers half;
  half.count = 1;
  half.transmittance = nxFCol(0.5f, 0.5f, 0.5f);
  const nxFCol c = half.Trace();
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_FLOAT_EQ(c.b, 0.5f);
}

TEST(RayportTrace, SurvivalOfTransparentLayers) {
  float w = 0;
  // Deep and dim: below 1e-6 one in a thousand goes on, weighted 1000.
  EXPECT_TRUE(nxRayportTransparencySurvives(nxFCol(1e-9f, 1e-9f, 1e-9f), 40, 0.0005f, w));
  EXPECT_FLOAT_EQ(w, 1000.0f);
  EXPECT_FALSE(nxRayportTransparencySurvives(nxFCol(1e-9f, 1e-9f, 1e-9f), 40, 0.002f, w));
  // At depth 40, L = 0.25 x 1.0001 (the luminance weights): p just above 0.5.
  EXPECT_TRUE(nxRayportTransparencySurvives(nxFCol(0.25f, 0.25f, 0.25f), 40, 0.49f, w));
  EXPECT_NEAR(w, 2.0f, 1e-3f);
  EXPECT_FALSE(nxRayportTransparencySurvives(nxFCol(0.25f, 0.25f, 0.25f), 40, 0.51f, w));
  // Near the camera the factor 20 / depth keeps it: p > 1 always continues with weight 1.
  EXPECT_TRUE(nxRayportTransparencySurvives(nxFCol(0.25f, 0.25f, 0.25f), 1, 0.99f, w));
  EXPECT_FLOAT_EQ(w, 1.0f);
}

// Sixteen semi-transparent occluders stop the fast shadow ray with what it reached.
TEST(RayportShadow, SixteenHitsStopWithoutBlackening) {
  struct Occluders {
    int queries = 0;
    bool Query(const nxRay& ray, nxIntersection& hit) {
      ++queries;
      hit.pos = ray.origin + nxVector(0, 0, 1);
      hit.transmittance = nxFCol(0.9f, 0.9f, 0.9f);
      return true;
    }
    float Uniform() { return 0.0f; }
  } ops;
  nxFCol t(1, 1, 1);
  nx_rayport_detail::ShadowChain(ops, t, 16, nxVector(0, 0, 100), nxVector(0, 0, 0), 16.0f,
                                 nxFCol(1, 1, 1));
  EXPECT_EQ(ops.queries, 16);
  EXPECT_GT(t.r, 0.0f);
  EXPECT_GE(t.r, std::pow(0.9f, 16.0f) - 1e-6f);

  float factor = 0;
  EXPECT_TRUE(nxRayportShadowRoulette(1e-7f, 0.0005f, factor));
  EXPECT_FLOAT_EQ(factor, 1000.0f);
  EXPECT_FALSE(nxRayportShadowRoulette(1e-7f, 0.002f, factor));
  EXPECT_TRUE(nxRayportShadowRoulette(0.25f, 0.4f, factor));
  EXPECT_FLOAT_EQ(factor, 2.0f);
  EXPECT_FALSE(nxRayportShadowRoulette(0.25f, 0.6f, factor));
}

TEST(RayportLighting, CapsCosinesAndSampleCounts) {
  EXPECT_EQ(nxRayportCapIntensity(nxFCol(8, 2, 1)), nxFCol(4, 1, 0.5f));
  EXPECT_EQ(nxRayportCapIntensity(nxFCol(2, 1, 0)), nxFCol(2, 1, 0));
  float cR, cT;
  for (float angle : {0.0f, 1e-4f}) {
    nxRayportCosineFactors(-0.6f, 0.3f, true, angle, 0.2f, cR, cT);
    EXPECT_FLOAT_EQ(cR, 0.6f);
    EXPECT_FLOAT_EQ(cT, 0.6f);
  }
  nxRayportCosineFactors(0.6f, 0.6f, true, 0.3f, 0.0f, cR, cT);
  EXPECT_LT(cR, 0.6f);
  EXPECT_GE(cR, 0.0f);
  EXPECT_EQ(nxRayportSoftShadowSamples(0.01f), 1);
  EXPECT_EQ(nxRayportSoftShadowSamples(4.0f), 100);
  EXPECT_EQ(nxRayportSoftShadowSamples(1.0f), 30);
}

TEST(RayportLighting, BumpedCosinesFollowTheShadowBumpCurve) {
  // e = 6 (pi - acos(L.V)); L.V = -cos(1/6) gives e = 1, so S(x) = 1 - x for x >= 0 and
  // 1 - x for x < 0 too (1 + |x|); L.V = -cos(1/3) gives e = 2, S(x) = (1 - x)^2 for x >= 0.
  struct Case {
    float w, wg, LdotV, cR, cT;
  };
  const float e1 = static_cast<float>(-std::cos(1.0 / 6.0));
  const float e2 = static_cast<float>(-std::cos(1.0 / 3.0));
  const Case kCases[] = {
      // x = 0.05 + 0.95 x 0.6 = 0.62: cR = 0.6 - 0.3 x 0.38.
      {0.6f, 0.6f, e1, 0.486f, 0.0f},
      // e = 2: cR = 0.6 - 0.3 x 0.38^2.
      {0.6f, 0.6f, e2, 0.55668f, 0.0f},
      // x = 0.05 - 0.57 = -0.52 for cR: S = 1.52, cR = 0.6 - 0.456.
      {0.6f, -0.6f, e1, 0.144f, 0.0f},
      // Transmission: x = 0.05 + 0.57 = 0.62 for cT.
      {-0.6f, -0.6f, e1, 0.0f, 0.486f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cR + 10.0f * c.cT);
    float cR = -1.0f, cT = -1.0f;
    nxRayportCosineFactors(c.w, c.wg, true, 0.3f, c.LdotV, cR, cT);
    EXPECT_NEAR(cR, c.cR, 1e-5f);
    EXPECT_NEAR(cT, c.cT, 1e-5f);
  }
}

// One occluder of transmittance 0.5 at z = 1, then open sky.
TEST(RayportShadow, RouletteWeighsTheLuminanceOfTheImportanceAndStepsPastTheHit) {
  struct OneOccluder {
    std::vector<nxVector> origins;
    bool Query(const nxRay& ray, nxIntersection& hit) {
      origins.push_back(ray.origin);
      if (ray.origin.z >= 1.0) return false;
      hit.pos = nxVector(0, 0, 1);
      hit.transmittance = nxFCol(0.5f, 0.5f, 0.5f);
      return true;
    }
    float Uniform() { return 0.3f; }
  } ops;
  nxFCol t(1, 1, 1);
  // H = 0.5 x 0.2125 (red importance only) x scale 1 = 0.10625; q = sqrt(H) survives u = 0.3
  // and the transmittance is divided by it.
  nx_rayport_detail::ShadowChain(ops, t, 16, nxVector(0, 0, 100), nxVector(0, 0, 0), 1.0f,
                                 nxFCol(1, 0, 0));
  const float want = 0.5f / std::sqrt(0.10625f);
  EXPECT_NEAR(t.r, want, 1e-5f);
  EXPECT_NEAR(t.b, want, 1e-5f);
  ASSERT_EQ(ops.origins.size(), 2u);
  // The next ray starts just past the hit: hit + (hit - start) x 3e-7.
  EXPECT_NEAR(ops.origins[1].z, 1.0 + 3e-7, 1e-12);
}

nxBsdfComponent Lobe(int kind, nxFCol c1, nxFCol c2 = nxFCol(0, 0, 0)) {
  nxBsdfComponent lobe(kind, c1);
  lobe.colour2 = c2;
  return lobe;
}

nxLight DirectionalLight(const nxVector& towards, float strength, bool enviro = false) {
  nxLight l;
  l.isDirectional = true;
  l.isEnviroLight = enviro;
  l.direction = towards.Normalized();
  l.surfaceColour = nxFCol(strength, strength, strength);
  return l;
}

// A point at the origin facing up, a Lambert lobe of 0.5 and a transmitter of 0.25, lit by a
// bright light above, a dim one below and an environment light that the preview leaves out.
TEST(RayportLighting, DirectLightTakesEachLightOnTheSideItShinesOn) {
  nxScene scene;
  scene.Init();
  scene.AddLight(DirectionalLight(nxVector(0, 1, 1), 8.0f));
  scene.AddLight(DirectionalLight(nxVector(0, -1, 1), 2.0f));
  scene.AddLight(DirectionalLight(nxVector(0, 1, 0), 9.0f, true));
  nxRenderStateSetup setup;
  setup.scene = &scene;
  nxRenderState state(nullptr, nullptr, &setup);
  state.InitLightsForPass();
  state.Eye = state.RootEye = nxVector(0, 10, 0);
  nxRenderSurfaceInfo info;
  info.facingN = info.facingNi = info.normal = nxVector(0, 1, 0);
  nxBsdf bsdf;
  bsdf.lobes.push_back(Lobe(kNxLobeDiffuseRefl, nxFCol(0.5f, 0.5f, 0.5f)));
  bsdf.lobes.push_back(Lobe(kNxLobeDiffuseTrans, nxFCol(0.25f, 0.25f, 0.25f)));
  const nxVector V(0, 1, 0);
  const float c = std::sqrt(0.5f);
  auto fresh = [&] {
    for (int i = 0; i < state.context->numLights; ++i)
      state.context->lightStates[i].heldValid = false;
  };
  // Fast: the light above is capped at 4 and reflected, the one below transmitted.
  fresh();
  const nxFCol fast = RayportDirectLightingFast(state, info, V, bsdf, RayportBsdfSummary(bsdf), 1);
  EXPECT_NEAR(fast.g, 0.5f * c * 4.0f + 0.25f * c * 2.0f, 1e-5f);
  // Full: no cap.
  fresh();
  const nxFCol full = RayportDirectLighting(state, info, V, bsdf, 1);
  EXPECT_NEAR(full.g, 0.5f * c * 8.0f + 0.25f * c * 2.0f, 1e-5f);
  EXPECT_EQ(state.Oo_surf, nxFCol(1, 1, 1));
  EXPECT_EQ(state.doCd, 1);
  EXPECT_EQ(state.doCs, 0);
  // Without a transmitter the light below adds nothing.
  bsdf.lobes.pop_back();
  fresh();
  EXPECT_NEAR(RayportDirectLighting(state, info, V, bsdf, 1).g, 0.5f * c * 8.0f, 1e-5f);
}

// A bumped transmitter lit from below takes the shadow-bump curve of the side it faces, the
// mirror of the reflected case: with N.L = Ni.L = -0.6 and e = 1 its cosine is 0.486.
TEST(RayportLighting, BumpedTransmissionMirrorsTheReflectedCurve) {
  nxScene scene;
  scene.Init();
  const nxVector L(0.8, -0.6, 0);
  scene.AddLight(DirectionalLight(L, 2.0f));
  nxRenderStateSetup setup;
  setup.scene = &scene;
  nxRenderState state(nullptr, nullptr, &setup);
  state.InitLightsForPass();
  state.Eye = state.RootEye = nxVector(0, 10, 0);
  nxRenderSurfaceInfo info;
  info.facingN = info.facingNi = info.normal = nxVector(0, 1, 0);
  info.shadowBumps = 1;
  info.bumpAngle = 0.3f;
  nxBsdf bsdf;
  bsdf.lobes.push_back(Lobe(kNxLobeDiffuseTrans, nxFCol(1, 1, 1)));
  const double t = 1.0 / 6.0;
  const nxVector V = L * -std::cos(t) + nxVector(0.6, 0.8, 0) * std::sin(t);
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    state.context->lightStates[0].heldValid = false;
    const nxFCol c =
        full ? RayportDirectLighting(state, info, V, bsdf, 1)
             : RayportDirectLightingFast(state, info, V, bsdf, RayportBsdfSummary(bsdf), 1);
    EXPECT_NEAR(c.g, 2.0f * 0.486f, 1e-4f);
  }
}

// Lets 0.9 of the light through wherever a shadow ray meets it.
class SheetShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface& si) override {
    if (si.RenderState()->doOo) si.Oo_surf() = nxFCol(0.1f, 0.1f, 0.1f);
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

// Thirty such sheets over a surface lit from straight above through them: the fast shadow ray
// stops after sixteen with what it reached, the full one (up to a hundred) passes all thirty;
// their importance scales (16 and 64) just keep a light of 0.5 clear of the roulette.
TEST(RayportLighting, ShadowRaysThroughStackedSheetsStopAtTheirLimits) {
  SheetShader sheet;
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  for (int k = 1; k <= 30; ++k) {
    scene.BeginGroupAffectors(kNxSceneVisible, true, true);
    scene.BeginGroup();
    nxScene& group = *scene.GetPGroup(static_cast<int32_t>(scene.NumGroups()))->scene;
    group.SetAllowsTriSubdivision(false);
    nxMaterial material;
    material.surfaceShader = &sheet;
    const uint32_t m = scene.AddMaterial(material);
    const uint32_t i = scene.AddPoint({-10, -10, static_cast<float>(k)});
    scene.AddPoint({10, -10, static_cast<float>(k)});
    scene.AddPoint({10, 10, static_cast<float>(k)});
    scene.AddPoint({-10, 10, static_cast<float>(k)});
    nxTri a = {}, b = {};
    a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
    b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
    a.material = b.material = m;
    a.lastRayStamp = b.lastRayStamp = -1;
    scene.AddTri(a);
    scene.AddTri(b);
    scene.EndGroup();
    scene.EndGroupAffectors();
  }
  nxLight light = DirectionalLight(nxVector(0, 0, 1), 0.5f);
  light.castShadows = light.shadowsOfSurfaces = true;
  scene.AddLight(light);
  scene.PrepForRender();
  scene.BuildLegacyTriAccelerator();
  nxEmbreeRenderData embree;
  embree.Rebuild(scene);
  ASSERT_NE(embree.Scene(), nullptr);
  nxRenderStateSetup setup;
  setup.scene = &scene;
  setup.embree = &embree;
  nxRenderState state(nullptr, nullptr, &setup);
  state.InitLightsForPass();
  state.Eye = state.RootEye = nxVector(0, 0, 0.5);
  nxRenderSurfaceInfo info;
  info.facingN = info.facingNi = info.normal = nxVector(0, 0, 1);
  nxBsdf bsdf;
  bsdf.lobes.push_back(Lobe(kNxLobeDiffuseRefl, nxFCol(1, 1, 1)));
  const nxVector V(0, 0, 1);
  struct Case {
    bool full;
    int sheets;
  };
  for (const Case& c : {Case{false, 16}, Case{true, 30}}) {
    SCOPED_TRACE(c.full);
    state.context->lightStates[0].heldValid = false;
    const nxFCol got =
        c.full ? RayportDirectLighting(state, info, V, bsdf, 1)
               : RayportDirectLightingFast(state, info, V, bsdf, RayportBsdfSummary(bsdf), 1);
    EXPECT_NEAR(got.g, 0.5 * std::pow(0.9, c.sheets), 1e-5);
  }
}

TEST(RayportBsdf, SummaryAndEvaluation) {
  nxBsdf onlyGlossyTransmission;
  onlyGlossyTransmission.lobes.push_back(Lobe(kNxLobeSpecularTrans, nxFCol(1, 1, 1)));
  const nxRayportBsdfSummary none = RayportBsdfSummary(onlyGlossyTransmission);
  EXPECT_FALSE(none.hasReflection);
  EXPECT_FALSE(none.hasTransmission);
  EXPECT_EQ(none.importance, nxFCol());
  nxRenderState state(nullptr, nullptr);
  nxRenderSurfaceInfo info;
  info.facingN = info.facingNi = nxVector(0, 1, 0);
  EXPECT_EQ(
      RayportDirectLightingFast(state, info, nxVector(0, 1, 0), onlyGlossyTransmission, none, 1),
      nxFCol());
  EXPECT_EQ(RayportEvaluateBsdf(onlyGlossyTransmission, nxFCol(1, 1, 1), nxFCol(1, 1, 1),
                                nxVector(0, 1, 0), nxVector(0, 1, 0), nxVector(0, 1, 0)),
            nxFCol());

  nxBsdf mixed;
  mixed.lobes.push_back(Lobe(kNxLobeDiffuseRefl, nxFCol(0.2f, 0.2f, 0.2f)));
  mixed.lobes.push_back(Lobe(kNxLobeSpecularRefl, nxFCol(0.1f, 0.5f, 0.1f), nxFCol(0.3f, 0, 1)));
  mixed.lobes.push_back(Lobe(kNxLobeDiffuseTrans, nxFCol(0, 0.25f, 0)));
  mixed.lobes.push_back(Lobe(kNxLobeColour0, nxFCol(9, 9, 9)));
  const nxRayportBsdfSummary s = RayportBsdfSummary(mixed);
  EXPECT_TRUE(s.hasReflection);
  EXPECT_TRUE(s.hasTransmission);
  auto near = [](const nxFCol& a, const nxFCol& b) {
    return std::fabs(a.r - b.r) < 1e-6f && std::fabs(a.g - b.g) < 1e-6f &&
           std::fabs(a.b - b.b) < 1e-6f;
  };
  EXPECT_TRUE(near(s.reflectionColour, nxFCol(0.3f, 0.7f, 0.3f)));
  EXPECT_TRUE(near(s.reflectionPeak, nxFCol(0.5f, 0.7f, 1.2f)));
  EXPECT_TRUE(near(s.transmissionColour, nxFCol(0, 0.25f, 0)));
  EXPECT_TRUE(near(s.importance, nxFCol(0.5f, 0.95f, 1.2f)));

  // Model -1 on a glossy lobe is Beckmann LV 4.5.
  nxBsdf glossy;
  nxBsdfComponent g = Lobe(kNxLobeSpecularRefl, nxFCol(0.5f, 0.5f, 0.5f), nxFCol(1, 1, 1));
  g.modelIndex = -1;
  g.roughness = 0.3f;
  g.refractiveIndex = 1.5f;
  glossy.lobes.push_back(g);
  const nxVector N(0, 1, 0), L = nxVector(0.3, 1, 0).Normalized(),
                             V = nxVector(-0.2, 1, 0.1).Normalized();
  const nxFCol light(2, 1, 0.5f);
  const nxFCol expected =
      nxSpecularBeckmannLV45(g.colour1, g.colour2, nxFCol(1.5f, 1.5f, 1.5f), N, L, V, g.roughness,
                             g.exponent, g.broadWeight, g.tintMix) *
      light;
  EXPECT_EQ(RayportEvaluateBsdf(glossy, light, nxFCol(), N, L, V), expected);
}

TEST(RayportLighting, FlatAndDirectModesOverAPlainLobe) {
  nxRenderState state(nullptr, nullptr);
  const nxRay ray(nxVector(0, 5, 0), nxVector(0, -5, 0), 0);
  nxIntersection hit;
  hit.pos = nxVector(0, 0, 0);
  nxRenderSurfaceInfo info;
  info.position = hit.pos;
  info.facingN = info.facingNi = nxVector(0, 1, 0);
  nxBsdf bsdf;
  bsdf.lobes.push_back(Lobe(kNxLobeDiffuseRefl, nxFCol(0.5f, 0.25f, 1.0f)));
  // Head-on with black emission the flat mode shows the reflection colour.
  EXPECT_EQ(RayportShadeLit(state, ray, hit, bsdf, info, 1, 0, false, false, nxFCol(1, 1, 1)),
            nxFCol(0.5f, 0.25f, 1.0f));
  // Direct without lights: the bluish ambient term, plus the tinted emission.
  bsdf.emission = nxFCol(1, 0, 0);
  const nxFCol direct =
      RayportShadeLit(state, ray, hit, bsdf, info, 1, 1, false, false, nxFCol(0.5f, 1, 1));
  EXPECT_FLOAT_EQ(direct.r, 0.5f + 0.4f * 0.5f);
  EXPECT_FLOAT_EQ(direct.g, 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(direct.b, 0.7f);
  EXPECT_EQ(state.rayQualityScale, 1.0f);
  // Another mode number: emission plus the reflection colour.
  EXPECT_EQ(RayportShadeLit(state, ray, hit, bsdf, info, 1, 9, false, false, nxFCol(1, 1, 1)),
            nxFCol(1.5f, 0.25f, 1.0f));
}

// The lit modes over one lobe of 0.5 lit head-on through N.L = 0.707 by a light of 2, with an
// emission the path tracer hands back as its indirect light (no rays at this depth).
TEST(RayportLighting, EachLitModeMixesItsTerms) {
  nxScene scene;
  scene.Init();
  scene.AddLight(DirectionalLight(nxVector(0, 1, 1), 2.0f));
  nxRenderStateSetup setup;
  setup.scene = &scene;
  nxRender render;
  render.DEV_GetPathTracer();
  nxRenderState state(&render, nullptr, &setup);
  state.InitLightsForPass();
  state.maxRayDepth = 1;
  const nxRay ray(nxVector(0, 5, 0), nxVector(0, -5, 0), 0);
  nxIntersection hit;
  nxRenderSurfaceInfo info;
  info.facingN = info.facingNi = info.normal = nxVector(0, 1, 0);
  nxBsdf bsdf;
  bsdf.emission = nxFCol(0.1f, 0.2f, 0.4f);
  bsdf.lobes.push_back(Lobe(kNxLobeDiffuseRefl, nxFCol(0.5f, 0.5f, 0.5f)));
  const nxFCol tint(2.0f, 1.0f, 0.5f);
  const float S = 0.5f * std::sqrt(0.5f) * 2.0f;
  const nxFCol E = bsdf.emission, lit(S, S, S), ambient(0.2f, 0.25f, 0.35f);
  struct Case {
    int mode;
    nxFCol want;
  };
  const Case kCases[] = {
      {1, tint * E + ambient + lit},
      {2, tint * E + tint * lit + ambient},
      {3, tint * lit + tint * E + nxFCol(0.005f, 0.005f, 0.005f)},
      {4, tint * lit + tint * E},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    state.context->lightStates[0].heldValid = false;
    const nxFCol got = RayportShadeLit(state, ray, hit, bsdf, info, 1, c.mode, false, false, tint);
    EXPECT_NEAR(got.r, c.want.r, 1e-5f);
    EXPECT_NEAR(got.g, c.want.g, 1e-5f);
    EXPECT_NEAR(got.b, c.want.b, 1e-5f);
  }
}

// Without a scene every preview ray sees the tinted backdrop; the wavelengths are drawn anyway.
TEST(RayportLighting, TracePixelOfAMissDrawsWavelengths) {
  nxRenderState state(nullptr, nullptr);
  const nxRay ray(nxVector(0, 0, 0), nxVector(0, 1, 0), 0);
  nxIntersection hit;
  unsigned long counter = 0;
  const nxFCol c = nxRayportEngine::TracePixel(state, 0.0, ray, hit, 1, counter, 2, false, false,
                                               true, nxFCol(2, 1, 1));
  const nxFCol sky = state.EscapedRayColour(ray, false, true);
  EXPECT_FLOAT_EQ(c.r, 2 * sky.r);
  EXPECT_FLOAT_EQ(c.g, sky.g);
  const float* wl = state.ThreadSlot().wavelengths;
  EXPECT_GE(wl[0], 616.0f);
  EXPECT_LT(wl[0], 729.0f);
  EXPECT_NEAR(wl[0] - wl[1], 113.0f, 1e-4f);
  EXPECT_NEAR(wl[1] - wl[2], 113.0f, 1e-4f);
}

// With spectral colour on, the traced colour holds one sample per drawn wavelength and is brought
// back to RGB through the matching functions, the white point and the XYZ to RGB matrix.
TEST(RayportLighting, ASpectralProjectConvertsTheTracedColourToRgb) {
  const bool saved = nxColourConvert::gProjectSettings.spectral;
  nxColourConvert::gProjectSettings.spectral = true;
  nxRenderState state(nullptr, nullptr);
  const nxRay ray(nxVector(0, 0, 0), nxVector(0, 1, 0), 0);
  nxIntersection hit;
  unsigned long counter = 0;
  const nxFCol c = nxRayportEngine::TracePixel(state, 0.0, ray, hit, 1, counter, 2, false, false,
                                               true, nxFCol(2, 1, 1));
  nxColourConvert::gProjectSettings.spectral = saved;
  const nxFCol traced = nxFCol(2, 1, 1) * state.EscapedRayColour(ray, false, true);
  const float* wl = state.ThreadSlot().wavelengths;
  double xyz[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const nxColourMatchingRow& row =
        nxColourMatchingTable[static_cast<int>((wl[k] - 390.0) * 0.2 + 0.5)];
    xyz[0] += row.x * traced[k];
    xyz[1] += row.y * traced[k];
    xyz[2] += row.z * traced[k];
  }
  xyz[0] *= 0.95047;
  xyz[2] *= 1.08883;
  const double m[3][3] = {{3.2406254, -1.537208, -0.4986286},
                          {-0.9689307, 1.8757561, 0.0415175},
                          {0.0557101, -0.2040211, 1.0569959}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(c[k], m[k][0] * xyz[0] + m[k][1] * xyz[1] + m[k][2] * xyz[2], 1e-5);
  }
}

}  // namespace

namespace {

// Records the shading point it sees and leaves one diffuse lobe of its colour.
class RecordingShader : public nxSurfaceShader {
 public:
  bool Shade(nxShadingInterface& si) override {
    seenP = si.P();
    seenN = si.N();
    si.Bsdf().lobes.push_back(nxBsdfComponent(kNxLobeDiffuseRefl, colour));
    return true;
  }
  bool Displace(nxShadingInterface&) override { return false; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  nxFCol colour{0.25f, 0.5f, 0.75f};
  nxVector seenP, seenN;
};

// One triangle in the plane y = 0 under the identity transform.
struct OneTriangle {
  nxScene scene;
  RecordingShader shader;
  nxIntersection hit;
  explicit OneTriangle(bool withMaterial, bool withShader) {
    scene.Init();
    scene.AddPoint({0, 0, 0});
    scene.AddPoint({2, 0, 0});
    scene.AddPoint({0, 0, 2});
    nxTri tri{};
    tri.points[0] = 1;
    tri.points[1] = 2;
    tri.points[2] = 3;
    tri.lastRayStamp = -1;
    if (withMaterial) {
      nxMaterial material;
      if (withShader) material.surfaceShader = &shader;
      tri.material = scene.AddMaterial(material);
    }
    scene.AddTri(tri);
    hit.triIndex = 1;
    hit.u = 0.25;
    hit.v = 0.25;
    hit.pos = nxVector(0.5, 0, 0.5);
    hit.normal = nxVector(0, 1, 0);
  }
};

TEST(RayportHitBsdf, MaterialsShadersAndTheShadingPoint) {
  for (bool material : {false, true}) {
    OneTriangle none(material, false);
    nxRenderState state(nullptr, nullptr);
    const nxBsdf empty = RayportHitBsdf(none.scene, 1, state, none.hit, true, true);
    EXPECT_TRUE(empty.lobes.empty());
    EXPECT_EQ(empty.emission, nxFCol());
  }
  OneTriangle t(true, true);
  nxRenderState state(nullptr, nullptr);
  state.Eye = nxVector(0.5, 3, 0.5);
  const nxBsdf bsdf = RayportHitBsdf(t.scene, 1, state, t.hit, false, true);
  ASSERT_EQ(bsdf.lobes.size(), 1u);
  EXPECT_EQ(bsdf.lobes[0].colour1, t.shader.colour);
  EXPECT_NEAR(t.shader.seenP.x, 0.5, 1e-12);
  EXPECT_NEAR(t.shader.seenP.z, 0.5, 1e-12);
  EXPECT_EQ(state.lightingDisabled, 0) << "restored";
  // The surface faces the eye above it.
  EXPECT_NEAR(state.surface.facingN.y, 1.0, 1e-9);
  EXPECT_EQ(state.surface.terminatorFix.backFace, 0);
  state.Eye = nxVector(0.5, -3, 0.5);
  RayportHitBsdf(t.scene, 1, state, t.hit, true, true);
  EXPECT_NEAR(state.surface.facingN.y, -1.0, 1e-9) << "seen from below";
  EXPECT_NEAR(state.surface.facingNi.y, -1.0, 1e-9) << "turned with it";
  EXPECT_EQ(state.surface.terminatorFix.backFace, 1);
  // A material that shadows bumps records the angle between shading and interpolated normal:
  // none on a flat triangle.
  t.scene.GetPMaterial(1)->shadowBumpsAtTerminator = true;
  RayportHitBsdf(t.scene, 1, state, t.hit, false, true);
  EXPECT_EQ(state.surface.shadowBumps, 1);
  EXPECT_NEAR(state.surface.bumpAngle, 0.0f, 1e-3f);
}

// Midway between corner normals 90 degrees apart the interpolated normal is shortened to 0.707;
// taken as the unit normal it shows no bump angle on a surface without bumps.
TEST(RayportHitBsdf, SmoothNormalsBetweenCornersAreUnitAndUnbumped) {
  nxScene scene;
  scene.Init();
  scene.AddPoint({0, 0, 0});
  scene.AddPoint({2, 0, 0});
  scene.AddPoint({0, 0, 2});
  scene.AddNormal({0, 1, 0});
  scene.AddNormal({1, 0, 0});
  scene.AddNormal({0, 1, 0});
  nxTri tri{};
  for (uint32_t k = 0; k < 3; ++k) tri.points[k] = tri.normals[k] = k + 1;
  tri.lastRayStamp = -1;
  RecordingShader shader;
  nxMaterial material;
  material.surfaceShader = &shader;
  material.shadowBumpsAtTerminator = true;
  tri.material = scene.AddMaterial(material);
  scene.AddTri(tri);
  nxIntersection hit;
  hit.triIndex = 1;
  hit.u = 0.5;
  hit.v = 0.0;
  hit.pos = nxVector(1, 0, 0);
  hit.normal = nxVector(0, 1, 0);
  nxRenderState state(nullptr, nullptr);
  state.Eye = nxVector(1, 3, 0);
  RayportHitBsdf(scene, 1, state, hit, false, true);
  const double h = std::sqrt(0.5);
  EXPECT_NEAR(state.Ni.x, h, 1e-6);
  EXPECT_NEAR(state.Ni.y, h, 1e-6);
  EXPECT_NEAR(state.surface.facingNi.Length(), 1.0, 1e-6);
  EXPECT_EQ(state.surface.shadowBumps, 1);
  EXPECT_NEAR(state.surface.bumpAngle, 0.0f, 1e-3f);
}

// Lifts every point by 0.1 along +y and tilts it by 0.1 x its x, so the displaced plane slopes.
class LiftingDisplacer : public nxShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    nxVector& P = si.P();
    P = P + nxVector(0, 0.1 + 0.1 * P.x, 0);
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
};

TEST(RayportHitBsdf, DisplacedHitsShadeAtTheMeanOfThreeDisplacedPoints) {
  OneTriangle t(true, true);
  LiftingDisplacer lift;
  t.scene.GetPMaterial(1)->geometryDisplacer = &lift;
  nxRenderState state(nullptr, nullptr);
  state.Eye = nxVector(0.5, 3, 0.5);
  RayportHitBsdf(t.scene, 1, state, t.hit, true, true);
  // The three points sit about (0.5, 0, 0.5) at offsets of 1e-6 and 2e-6 in u (along x, over an
  // edge of length 2) and v; their mean is the hit, lifted by 0.1 + 0.1 x 0.5.
  EXPECT_NEAR(t.shader.seenP.x, 0.5, 1e-9);
  EXPECT_NEAR(t.shader.seenP.y, 0.15, 1e-9);
  EXPECT_NEAR(t.shader.seenP.z, 0.5, 1e-9);
  EXPECT_NEAR(state.surface.displacedPosition.y, 0.15, 1e-9);
  EXPECT_NEAR(state.surface.position.y, 0.0, 1e-12) << "the undisplaced point";
  // The displaced plane y = 0.1 + 0.1 x has the normal (-0.1, 1, 0) / |.|, turned to the eye.
  const nxVector want = nxVector(-0.1, 1, 0).Normalized();
  EXPECT_NEAR(state.surface.facingN.x, want.x, 1e-5);
  EXPECT_NEAR(state.surface.facingN.y, want.y, 1e-5);
}

// Without surface shaders a hit is the plain surface colour on the hit triangle, facing the eye.
TEST(RayportShadeHit, PlainSurfacesFaceTheEye) {
  OneTriangle t(true, true);
  nxGeomGroup group;
  group.scene = std::shared_ptr<nxScene>(&t.scene, [](nxScene*) {});
  group.ownsScene = false;
  t.hit.group = &group;
  for (double eyeY : {3.0, -3.0}) {
    SCOPED_TRACE(eyeY);
    nxRenderState state(nullptr, nullptr);
    nxIntersection hit = t.hit;
    const nxRay ray(nxVector(0.5, eyeY, 0.5), nxVector(0.5, -eyeY, 0.5), 0);
    unsigned long counter = 0;
    const nxFCol c = nxRayportEngine::ShadeHit(state, 0.0, ray, hit, 1, counter, 0, false, false,
                                               false, nxFCol(1, 1, 1));
    EXPECT_NEAR(c.r, nxgRayportPrefs.plainSurfaceColour.r, 1e-6f);
    EXPECT_NEAR(state.P.x, 0.5, 1e-12);
    EXPECT_EQ(t.shader.seenP, nxVector()) << "the surface shader is not run";
  }
}

// Each preview ray draws u from its state's generator: the wavelengths are 616, 503 and 390 nm
// plus 113 u.
TEST(RayportLighting, WavelengthsFollowTheStatesGenerator) {
  nxRenderState state(nullptr, nullptr);
  state.context->rand->sgenrand(5);
  nxMersenneTwister same;
  same.sgenrand(5);
  const float u = static_cast<float>(same.genrand()) * 2.3283064e-10f;
  const nxRay ray(nxVector(0, 0, 0), nxVector(0, 1, 0), 0);
  nxIntersection hit;
  unsigned long counter = 0;
  nxRayportEngine::TracePixel(state, 0.0, ray, hit, 1, counter, 2, false, false, true,
                              nxFCol(1, 1, 1));
  const float* wl = state.ThreadSlot().wavelengths;
  EXPECT_FLOAT_EQ(wl[0], 616.0f + 113.0f * u);
  EXPECT_FLOAT_EQ(wl[1], 503.0f + 113.0f * u);
  EXPECT_FLOAT_EQ(wl[2], 390.0f + 113.0f * u);
}

}  // namespace
