// Tests of surface lighting: direct diffuse with and without the bump correction, transmission,
// indirect light from environment lights, emission, and the atmosphere estimates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

namespace {

// Checks the lighting of a render state against colours worked out from the lights, normals and
// lobes set up in each test. A test puts its lights into a scene, builds the state from a setup
// that points to that scene, and calls InitLightsForPass once the lights are in. It then fills in
// the eye and the surface by hand and calls a lighting method directly, without tracing a camera
// ray. The light states keep results between calls, marked by heldValid, so a test that changes
// the surface and lights it again clears that flag first. The setup's inPrePass and the context's
// pathTracing decide which source the indirect light comes from.
nxLight Directional(const nxVector& towards, float strength) {
  nxLight l;
  l.isDirectional = true;
  l.direction = towards.Normalized();
  l.surfaceColour = nxFCol(strength, strength, strength);
  return l;
}

// Starts from a directional light of strength 0 and then sets both colours. Surface and atmosphere
// light are separate, so a test can leave one of them black and see the other alone.
nxLight Enviro(const nxVector& towards, const nxFCol& surface, const nxFCol& atmosphere) {
  nxLight l = Directional(towards, 0.0f);
  l.isEnviroLight = true;
  l.surfaceColour = surface;
  l.atmosphereColour = atmosphere;
  return l;
}

// A shading point at the origin facing up, seen from above, lit by the given lights.
struct Shading {
  // The order matters: the lights must be in the scene before InitLightsForPass gathers them, and
  // setup.scene must be set before the state is built on the setup. The state keeps pointing to
  // setup, so tests can still switch sh.setup.inPrePass later, and a Shading must stay where it
  // was built.
  explicit Shading(std::initializer_list<nxLight> lights) {
    scene.Init();
    for (const nxLight& l : lights) scene.AddLight(l);
    setup.scene = &scene;
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    state->InitLightsForPass();
    nxRenderState& s = *state;
    // With doCo at 0 the direct and indirect lighting come back black, so it has to be on before a
    // colour is compared.
    s.doCo = 1;
    s.Eye = s.RootEye = nxVector(0, 10, 0);
    s.surface.position = nxVector(0, 0, 0);
    s.surface.facingN = s.surface.facingNi = s.surface.normal = nxVector(0, 1, 0);
  }
  nxScene scene;
  nxRenderStateSetup setup;
  // Declared last so that it is destroyed first, while the scene and the setup it points to still
  // exist.
  std::unique_ptr<nxRenderState> state;
};

// A black colour adds no lobe. Diffuse(nxFCol()) is therefore a BSDF with no lobes, and a black
// reflection with a coloured transmission gives one that only transmits.
nxBsdf Diffuse(const nxFCol& reflection, const nxFCol& transmission = nxFCol()) {
  nxBsdf bsdf;
  if (reflection != nxFCol()) bsdf.lobes.emplace_back(kNxLobeDiffuseRefl, reflection);
  if (transmission != nxFCol()) bsdf.lobes.emplace_back(kNxLobeDiffuseTrans, transmission);
  return bsdf;
}

// The tolerance is absolute and applies to each channel, which leaves room for single-precision
// rounding in colours of about 1.
void ExpectColour(const nxFCol& got, const nxFCol& want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
}

// Two of the five lights count: straight up at strength 2 with cosine 1, and tilted by 45 degrees
// at strength 1 with cosine 0.7071. With a lobe of 0.5 the sum is 0.5 x 2.7071 = 1.3536.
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
  // Drops the results held from the first call. Without this the second call could answer from
  // them and never look at the bump settings.
  for (int i = 0; i < s.context->numLights; ++i) s.context->lightStates[i].heldValid = false;
  ExpectColour(s.DirectDiffuseLighting(Diffuse(white)), white * (2.0f + k * 1.0f));
  // Black lobes, disabled lighting and doCo clear give black.
  EXPECT_EQ(s.DirectDiffuseLighting(Diffuse(nxFCol())), nxFCol());
  s.lightingDisabled = 1;
  EXPECT_EQ(s.DirectDiffuseLighting(Diffuse(white)), nxFCol());
  // Lighting is switched on again before doCo is cleared, so that the black below can come from
  // doCo alone.
  s.lightingDisabled = 0;
  s.doCo = 0;
  EXPECT_EQ(s.DirectDiffuseLighting(Diffuse(white)), nxFCol());
}

TEST(SurfaceLighting, DirectLightIsTakenJustInFrontOfTheSurface) {
  // A point light straight above, its intensity taken 1e-6 (single precision) off the surface:
  // along the facing normal for reflection, against it for transmission; towards the light in
  // both cases here, 2 - 9.99999997e-7 away.
  nxLight point;
  point.surfaceColour = nxFCol(16, 16, 16);
  point.position = nxVector(0, 2, 0);
  Shading sh({point});
  nxRenderState& s = *sh.state;
  // 16 / front^2 is about 4.000004, while a light measured from the surface itself would give 4.
  // The tolerance of 2e-6 is half that gap, so a lost offset fails the test.
  const double front = 2.0 - 9.99999997e-7;
  const nxFCol got = s.DirectDiffuseLighting(Diffuse(nxFCol(1, 1, 1)));
  EXPECT_NEAR(got.r, 16.0 / (front * front), 2e-6);
  // With the normal turned down, the light above lies behind the surface, where only transmission
  // takes it. Stepping against the normal again moves the point up, so the expected distance is
  // the same as before.
  s.surface.facingN = s.surface.facingNi = nxVector(0, -1, 0);
  s.context->lightStates[0].heldValid = false;
  const nxFCol behind = s.DirectDiffuseLighting(Diffuse(nxFCol(), nxFCol(1, 1, 1)));
  EXPECT_NEAR(behind.r, 16.0 / (front * front), 2e-6);
}

// Traced with the numbers below: k = 0.196 and h = 0.95 x 0.196 + 0.05 = 0.236. The angle between
// view and light is 0.395 short of pi, so e = 2.37. That gives f = 0.764^2.37 = 0.528, and the
// cosine drops to 0.196 - 0.2 x 0.528 = 0.091.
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
  // Six times what the angle between view and light lacks to pi. Looking straight towards the
  // light makes e zero and f one, so the whole bump angle is subtracted; as the eye moves round to
  // the light's side, e grows and, for h above 0, the correction fades.
  const float e = (3.1415927f - std::acos(static_cast<float>(V.Dot(L)))) * 6.0f;
  const float h = 0.95f * static_cast<float>(s.surface.facingNi.Dot(L)) + 0.05f;
  const float f = 1.0f - (1.0f - std::pow(1.0f - std::fabs(h), e));
  const float cR = std::max(0.0f, k - 0.2f * f);
  // Makes sure the chosen numbers give a visible correction; otherwise the plain cosine could pass
  // the comparison below.
  ASSERT_LT(cR, 0.9f * k);
  ExpectColour(s.DirectDiffuseLighting(Diffuse(nxFCol(1, 1, 1))), nxFCol(cR, cR, cR));
}

// The bump-corrected cosine as the lighting defines it: h from the interpolated normal, the
// exponent from the angle between the view and the light.
float CorrectedCosine(float k, float a, float h, float e) {
  // The sign decides whether f falls below or rises above 1. With |h| = 0.5 and e = 2 the power is
  // 0.25, so f is 0.25 for a positive h and 1.75 for a negative one. Both sides meet at f = 1
  // where h is 0.
  const float s = h < 0.0f ? -1.0f : 1.0f;
  const float f = 1.0f - s * (1.0f - std::pow(1.0f - std::fabs(h), e));
  // A correction larger than the cosine ends at black instead of giving negative light.
  return std::max(0.0f, k - a * f);
}

TEST(SurfaceLighting, TheBumpCorrectionTable) {
  struct Case {
    const char* what;
    // L and Ni need not have unit length, as the loop normalises them. eye is a position; with the
    // surface at the origin, its normalised value is also the view direction.
    nxVector L, Ni, eye;
    float a;
    bool transmission;
  };
  const Case kCases[] = {
      {"reflection, h above 0", nxVector(1, 0.3, 0), nxVector(0, 1, 0), nxVector(-10, 3, 0), 0.15f,
       false},
      {"reflection, h below 0", nxVector(-1, 0.2, 0), nxVector(0.3, 1, 0), nxVector(-10, 10, 0),
       0.1f, false},
      {"transmission", nxVector(1, -0.3, 0), nxVector(0, 1, 0), nxVector(-10, 3, 0), 0.15f, true},
      {"transmission, h below 0", nxVector(-1, -0.2, 0), nxVector(0.3, -1, 0), nxVector(-10, 10, 0),
       0.1f, true},
      {"a bump angle just above 1e-4", nxVector(1, 0.3, 0), nxVector(0, 1, 0), nxVector(-10, 3, 0),
       1e-3f, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const nxVector L = c.L.Normalized();
    Shading sh({Directional(L, 2.0f)});
    nxRenderState& s = *sh.state;
    s.Eye = c.eye;
    // The ray's hit point lies off the lighting position; the view is the latter's.
    s.P = nxVector(3, -4, 7);
    // Only the interpolated normal is tilted. facingN stays straight up, so the plain cosine is
    // still L.y, and a mix-up of the two normals shows in the result.
    s.surface.facingNi = c.Ni.Normalized();
    s.surface.shadowBumps = 1;
    s.surface.bumpAngle = c.a;
    const float k = static_cast<float>(L.y);
    const float e = (3.1415927f - std::acos(static_cast<float>(c.eye.Normalized().Dot(L)))) * 6.0f;
    // In the second case g = -0.094, so h = -0.039, e = 15.3 and f = 1.46. The cosine then falls
    // from 0.196 to 0.196 - 0.1 x 1.46 = 0.050.
    const float g = static_cast<float>(s.surface.facingNi.Dot(L));
    // Transmission uses the same formula for light from behind: the cosine and g change sign,
    // while the 0.05 added to h does not.
    const float want = c.transmission ? CorrectedCosine(-k, c.a, 0.05f - 0.95f * g, e)
                                      : CorrectedCosine(k, c.a, 0.95f * g + 0.05f, e);
    // A result clamped to 0 would hide errors in f, so each case must stay above it.
    ASSERT_GT(want, 0.0f);
    // The margin is ten times the tolerance of ExpectColour. Even the case with a bump angle of
    // 1e-3 clears it, with a correction of about 2.6e-4.
    ASSERT_LT(want, std::fabs(k) - 1e-4f) << "the correction is visible";
    // Three different channel values show that the one corrected cosine scales each channel of the
    // lobe.
    const nxFCol lobe(0.5f, 0.25f, 1.0f);
    const nxBsdf bsdf = c.transmission ? Diffuse(nxFCol(), lobe) : Diffuse(lobe);
    ExpectColour(s.DirectDiffuseLighting(bsdf), lobe * (want * 2.0f));
  }
}

// The transmitting lobe takes only the light from below, 0.5 x 2 = 1; the stronger light above
// must not leak through.
TEST(SurfaceLighting, TransmissionTakesTheLightFromBehind) {
  Shading sh({Directional(nxVector(0, -1, 0), 2.0f), Directional(nxVector(0, 1, 0), 3.0f)});
  nxRenderState& s = *sh.state;
  ExpectColour(s.DirectDiffuseLighting(Diffuse(nxFCol(), nxFCol(0.5f, 0.5f, 0.5f))),
               nxFCol(1, 1, 1));
  for (int i = 0; i < 2; ++i) s.context->lightStates[i].heldValid = false;
  // With both lobes each light goes to its own side: 0.1 x 3 from above plus 0.5 x 2 from below
  // makes 1.3.
  ExpectColour(s.DirectDiffuseLighting(Diffuse(nxFCol(0.1f, 0.1f, 0.1f), nxFCol(0.5f, 0.5f, 0.5f))),
               nxFCol(1.3f, 1.3f, 1.3f));
}

// Reflection takes the tilted environment light, (1, 2, 3) x 0.5 x 0.7071, and transmission the
// one below, 5 x 0.25 = 1.25. The plain directional light of strength 4 must appear in neither,
// since it belongs to direct lighting.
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
  // The same BSDF that was lit above now gives black, because this state is not in the pre-pass
  // and path tracing takes over the indirect light.
  s.context->pathTracing = true;
  EXPECT_EQ(s.IndirectDiffReflLighting(bsdf), nxFCol());
  EXPECT_EQ(s.IndirectDiffTransLighting(bsdf), nxFCol());
  // A final path-traced pass leaves the environment lights to the path tracer.
  nxFCol sum;
  // Both diffuse kinds are asked for. The state was built without an nxRender, so light in the sum
  // could only come from the environment lights.
  s.IndirectLighting(nxPathTrace::Accumulator{&sum, 1}, bsdf, true, true);
  EXPECT_EQ(sum, nxFCol());
}

// In the GI pre-pass with surface details, environment shadow rays start the detail radius
// 0.5 max(n spot, 2 |extent|) off the surface: an occluder nearer than that casts no shadow.
TEST(SurfaceLighting, PrePassSurfaceDetailsStartEnvironmentShadowsTheDetailRadiusOff) {
  struct Case {
    const char* name;
    bool pathTracing, details, ptDetails;
    // method and details apply without path tracing, ptMethod and ptDetails with it.
    int method, ptMethod;
    bool shadowed;
  };
  // In the method 0, method 1, details off and path traced rows, the pair of settings not in use
  // would give the opposite answer, so reading the wrong pair fails the test.
  for (const Case& c : {Case{"method 0", false, true, false, 0, 2, false},
                        Case{"method 1", false, true, false, 1, 2, false},
                        Case{"method 2", false, true, false, 2, 0, true},
                        Case{"details off", false, false, true, 0, 0, true},
                        Case{"path traced reads its own", true, false, true, 2, 0, false}}) {
    SCOPED_TRACE(c.name);
    nxLight sky = Enviro(nxVector(0, 1, 0), nxFCol(1, 1, 1), nxFCol());
    // Without these flags the sheet would cast no shadow, and the shadowed cases could not be told
    // from the others.
    sky.castShadows = sky.shadowsOfSurfaces = true;
    nxScene scene;
    ASSERT_TRUE(scene.Init());
    scene.AddLight(sky);
    // An opaque sheet 1 above the shading point.
    scene.BeginGroupAffectors(kNxSceneVisible, true, true);
    scene.BeginGroup();
    // Keeps the sheet as flat triangles at exactly height 1, instead of sending it through
    // subdivision.
    scene.GetPGroup(1)->scene->SetAllowsTriSubdivision(false);
    const uint32_t i = scene.AddPoint(nxPoint{-10, 1, -10});
    scene.AddPoint(nxPoint{10, 1, -10});
    scene.AddPoint(nxPoint{10, 1, 10});
    scene.AddPoint(nxPoint{-10, 1, 10});
    nxTri a = {}, b = {};
    // The four points were added in a row, so i to i + 3 go round the sheet. The two triangles
    // share the diagonal from i to i + 2 and leave no gap above the shading point.
    a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
    b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
    a.material = b.material = scene.AddMaterial(nxMaterial());
    a.lastRayStamp = b.lastRayStamp = -1;
    scene.AddTri(a);
    scene.AddTri(b);
    scene.EndGroup();
    scene.EndGroupAffectors();
    // Comes after the groups are closed, and the accelerator is built last, so that the shadow
    // rays find the finished sheet.
    scene.PrepForRender();
    scene.BuildLegacyTriAccelerator();
    nxRenderStateSetup setup;
    setup.scene = &scene;
    setup.inPrePass = true;
    setup.giSurfaceDetails = c.details;
    setup.giSurfaceDetailsMethod = c.method;
    setup.ptGISurfaceDetails = c.ptDetails;
    setup.ptGISurfaceDetailsMethod = c.ptMethod;
    nxRenderState s(nullptr, nullptr, &setup);
    s.InitLightsForPass();
    // The context's flag picks the pair of detail settings. The setup still says pre-pass, so the
    // path traced case gets its environment light here and not from a path tracer.
    s.context->pathTracing = c.pathTracing;
    s.doCo = 1;
    s.Eye = s.RootEye = nxVector(0, 10, 0);
    s.surface.position = nxVector(0, 0, 0);
    s.surface.facingN = s.surface.facingNi = s.surface.normal = nxVector(0, 1, 0);
    // Extent 0.7071 x 2 on x and z: |extent| = 2, so the radius is 2, beyond the sheet.
    s.triCorners[0][0] = nxVector(0, 0, 0);
    s.triCorners[0][1] = nxVector(2, 0, 0);
    s.triCorners[0][2] = nxVector(0, 0, 2);
    nxFCol sum;
    // Asks for reflection only. Unshadowed, the white light straight above gives 0.5 x 1 x 1 =
    // 0.5; a shadow ray that starts below the sheet hits it and leaves black.
    s.IndirectLighting(nxPathTrace::Accumulator{&sum, 1}, Diffuse(nxFCol(0.5f, 0.5f, 0.5f)), true,
                       false);
    ExpectColour(sum, c.shadowed ? nxFCol() : nxFCol(0.5f, 0.5f, 0.5f));
  }
}

// Records the lobes handed to the path tracer instead of tracing them.
class LobeRecorder : public nxPathTrace::Engine {
 public:
  struct Call {
    int kind;
    nxVector V;
    int depth;
  };
  // Writes nothing to the accumulator, so whatever appears in a sum must have been added by the
  // render state itself.
  void ShadeRay(const nxPathTrace::Accumulator&, nxRenderState&,
                const nxRenderStateFields::SurfaceInfo&, const nxVector& V,
                const nxBsdfComponent& lobe, bool, int rayDepth) override {
    calls.push_back({lobe.kind, V, rayDepth});
  }
  std::vector<Call> calls;
};

TEST(SurfaceLighting, PathTracedFinalPassesHandTheDiffuseLobesToThePathTracer) {
  nxScene scene;
  scene.Init();
  nxRenderStateSetup setup;
  setup.scene = &scene;
  setup.pathTracing = true;
  nxRender render;
  ASSERT_TRUE(render.DEV_SetPathTracer(std::make_unique<LobeRecorder>()));
  // The renderer owns the engine after the call above. The cast holds because that engine was
  // created as a LobeRecorder, and the reference lasts as long as render does.
  LobeRecorder& engine = *static_cast<LobeRecorder*>(render.PathTracerIfCreated());
  nxRenderState s(&render, nullptr, &setup);
  s.InitLightsForPass();
  s.doCo = 1;
  // A value other than 0 shows that the depth is passed on to the engine and not started afresh.
  s.RayRecursionDepth = 3;
  s.Eye = nxVector(0, 10, 0);
  // The ray's hit point lies off the lighting position: the view direction is the latter's.
  s.P = nxVector(10, 0, 0);
  s.surface.position = nxVector(0, 0, 0);
  s.surface.facingN = s.surface.facingNi = nxVector(0, 1, 0);

  const nxBsdf bsdf = Diffuse(nxFCol(0.5f, 0.5f, 0.5f), nxFCol(0.25f, 0.25f, 0.25f));
  nxFCol sum;
  s.IndirectLighting(nxPathTrace::Accumulator{&sum, 1}, bsdf, true, true);
  ASSERT_EQ(engine.calls.size(), 2u);
  EXPECT_EQ(engine.calls[0].kind, kNxLobeDiffuseRefl);
  EXPECT_EQ(engine.calls[1].kind, kNxLobeDiffuseTrans);
  for (const LobeRecorder::Call& c : engine.calls) {
    EXPECT_EQ(c.depth, 3);
    // From the surface position to the eye is (0, 1, 0). Measured from P it would be about
    // (-0.707, 0.707, 0), which both checks would catch.
    EXPECT_NEAR(c.V.x, 0.0, 1e-12);
    EXPECT_NEAR(c.V.y, 1.0, 1e-12);
  }
  // Only the switched-on kind.
  engine.calls.clear();
  s.IndirectDiffTransLightingInto(nxPathTrace::Accumulator{&sum, 1}, bsdf);
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].kind, kNxLobeDiffuseTrans);

  // The lobes of kinds 4 and 5 are traced only when colour is asked for.
  nxBsdf specular;
  specular.lobes.emplace_back(4, nxFCol(1, 1, 1));
  specular.lobes.emplace_back(5, nxFCol(1, 1, 1));
  engine.calls.clear();
  s.doCo = 0;
  s.PathTraceLobesKind4(nxPathTrace::Accumulator{&sum, 1}, specular);
  s.PathTraceLobesKind5(nxPathTrace::Accumulator{&sum, 1}, specular);
  EXPECT_TRUE(engine.calls.empty());
  s.doCo = 1;
  s.PathTraceLobesKind4(nxPathTrace::Accumulator{&sum, 1}, specular);
  s.PathTraceLobesKind5(nxPathTrace::Accumulator{&sum, 1}, specular);
  // The BSDF holds both lobes in both calls, so two records in the order 4, 5 mean that each
  // method passed on just its own kind.
  ASSERT_EQ(engine.calls.size(), 2u);
  EXPECT_EQ(engine.calls[0].kind, 4);
  EXPECT_EQ(engine.calls[1].kind, 5);
  // The scene has no lights and the recorder adds nothing, so the render state must have left the
  // sum black through all the calls above.
  EXPECT_EQ(sum, nxFCol());
}

TEST(SurfaceLighting, EmissionAndStandardLightingFillTheOutputs) {
  Shading sh({Directional(nxVector(0, 1, 0), 2.0f)});
  nxRenderState& s = *sh.state;
  nxBsdf bsdf = Diffuse(nxFCol(0.5f, 0.5f, 0.5f));
  bsdf.emission = nxFCol(0.1f, 0.2f, 0.3f);
  // The colour of this lobe is expected unscaled in indirectDiffRefl. The scene has no environment
  // light, so nothing else adds to that output.
  bsdf.lobes.emplace_back(kNxLobeAddedLight, nxFCol(0.25f, 0.0f, 0.0f));
  // Neither black nor a possible result, so an output left alone can be told from one that was
  // written as black.
  const nxFCol sentinel(7, 7, 7);
  s.directDiff = s.indirectDiffRefl = s.indirectDiffTrans = sentinel;
  s.doCo = 0;
  s.OutputSurfaceEmissionAndStandardLighting(bsdf);
  EXPECT_EQ(s.Cemit_surf, bsdf.emission);
  EXPECT_EQ(s.directDiff, sentinel);
  EXPECT_EQ(s.indirectDiffRefl, sentinel);
  s.doCo = 1;
  // Now the diffuse outputs are written: 0.5 x 2 = 1 for the direct light, and black replaces the
  // sentinel in the transmitted part.
  s.OutputSurfaceEmissionAndStandardLighting(bsdf);
  ExpectColour(s.directDiff, nxFCol(1, 1, 1));
  EXPECT_EQ(s.indirectDiffRefl, nxFCol(0.25f, 0.0f, 0.0f));
  EXPECT_EQ(s.indirectDiffTrans, nxFCol());
}

// No cosine enters, so a light counts in full whatever its direction, and the environment light is
// left out. The scene has no geometry to cast shadows, hence both variants must agree.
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
  s.lightSampleRadius = 0.25f;
  s.EnviroIlluminationInAtmosphereAniso(towards, away, position, extent);
  // The eye looks along +z, the light is up: half each way.
  ExpectColour(towards, nxFCol(1, 1, 1));
  ExpectColour(away, nxFCol(1, 1, 1));
  // The sample radius the lights saw is the caller's again.
  EXPECT_EQ(s.lightSampleRadius, 0.25f);
  // A light ahead of the eye by 45 degrees: w = 0.5 cos 45 + 0.5 of it comes towards the eye.
  {
    // Needs a state of its own, because the lights of the first one were gathered when it was
    // built.
    Shading ahead({Enviro(nxVector(0, 1, 1), nxFCol(), nxFCol(2, 2, 2))});
    nxRenderState& a = *ahead.state;
    a.projectionKind = 1;
    a.RootEye = s.RootEye;
    ahead.setup.inPrePass = true;
    a.EnviroIlluminationInAtmosphereAniso(towards, away, position, extent);
    // w is 0.854, so of the light's 2 about 1.71 comes towards the eye and 0.29 goes away from it.
    // The two shares always add up to the whole light.
    const float w = static_cast<float>(0.5 * std::sqrt(0.5) + 0.5);
    ExpectColour(towards, nxFCol(2, 2, 2) * w);
    ExpectColour(away, nxFCol(2, 2, 2) * (1.0f - w));
  }

  // The final pass answers from the AFOR and AREM caches alone.
  s.giCaches->AforCache(s)->AddSample(position, position, nxVector(), nxFCol(0.5f, 0, 0), 1.0, 1.0);
  // AFOR answers for towards and AREM for away. Red in one and green in the other reveal swapped
  // caches.
  s.giCaches->AremCache(s)->AddSample(position, position, nxVector(), nxFCol(0, 0.5f, 0), 1.0, 1.0);
  sh.setup.inPrePass = false;
  // Read before the final pass so that an unchanged value afterwards shows the light was not
  // evaluated again.
  const uint64_t counter = s.context->lightStates[0].tableCounter;
  s.EnviroIlluminationInAtmosphereAniso(towards, away, position, extent);
  EXPECT_EQ(towards, nxFCol(0.5f, 0, 0));
  EXPECT_EQ(away, nxFCol(0, 0.5f, 0));
  EXPECT_EQ(s.context->lightStates[0].tableCounter, counter);
}

TEST(SurfaceLighting, PrePassAtmosphereEstimatesOfABucketFillTheCachesBelowLightDepth3) {
  // A new state for each depth keeps samples stored at one depth from answering for the next.
  for (const int depth : {1, 2, 3}) {
    SCOPED_TRACE(depth);
    Shading sh({Enviro(nxVector(0, 1, 0), nxFCol(), nxFCol(2, 2, 2))});
    nxRenderState& s = *sh.state;
    s.projectionKind = 1;
    s.rayDetailMultiplier = 1.0;
    s.footprintScale = 1.0;
    s.RootEye = nxVector(0, 0, -10);
    // A bucket renderer working on a bucket adopts the state.
    sh.setup.bucketWorkingOnBucket = [](const nxBucketRender*) { return true; };
    // Any address other than null will do here, as the callback above ignores its argument. It is
    // set back to null before the final pass.
    s.context->bucketRender = reinterpret_cast<nxBucketRender*>(&sh);
    s.LightDepth = depth;
    const nxVector position(0, 0, 0), extent(0.5, 0, 0);
    nxFCol towards, away;
    sh.setup.inPrePass = true;
    s.EnviroIlluminationInAtmosphereAniso(towards, away, position, extent);
    s.context->bucketRender = nullptr;
    sh.setup.inPrePass = false;
    s.EnviroIlluminationInAtmosphereAniso(towards, away, position, extent);
    // The final pass does not gather light itself, so it shows what the pre-pass stored: half of 2
    // each way at depths 1 and 2, and black at depth 3, where the caches stayed empty.
    const nxFCol want = depth < 3 ? nxFCol(1, 1, 1) : nxFCol();
    ExpectColour(towards, want);
    ExpectColour(away, want);
  }
}

}  // namespace
