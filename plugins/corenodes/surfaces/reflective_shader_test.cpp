// Tests of the reflective shader: its parameters, early returns, Fresnel branches, path-tracer
// lobes, quick-traced, single and glossy rays, highlights and the sub-surface volume.
#include "plugins/corenodes/surfaces/reflective_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/ray_id.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/reflectance.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Emits a fixed colour and records where it was hit.
class EmitShader : public nxSurfaceShader {
 public:
  explicit EmitShader(nxFCol c) : colour(c) {}
  bool Displace(nxShadingInterface&) override { return true; }
  // The hit is recorded as soon as a BSDF is requested, even where the state has none to receive
  // the colour. So hits counts the rays whose far end was shaded, and a ray that is traced but not
  // shaded leaves it unchanged.
  bool Shade(nxShadingInterface& si) override {
    if (!si.doCo()) return true;
    hits.push_back(si.P());
    if (si.RenderState()->bsdf) si.Bsdf().emission = colour;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  nxFCol colour;
  // In shading order, and nothing in the fixture empties it: a test that shades or traces several
  // times over one fixture clears it between, or the counts add up.
  std::vector<nxVector> hits;
};

nxPoint Point(double x, double y, double z) {
  // Brace initialisation does not take a double for a float silently, hence the casts. Positions
  // read back from a square therefore carry single-precision error wherever the coordinate has no
  // exact float.
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// A wide square in the plane z, in a group of its own.
void AddSquare(nxScene& scene, double z, nxShader* shader) {
  // The affectors enclose the group, so they are opened first and closed last; the two calls at
  // the end undo these in reverse order.
  scene.BeginGroupAffectors(kNxSceneVisible, true, true);
  scene.BeginGroup();
  // The group just begun is looked up at NumGroups() itself, not at one less, so this has to stay
  // directly after BeginGroup.
  scene.GetPGroup(static_cast<int32_t>(scene.NumGroups()))->scene->SetAllowsTriSubdivision(false);
  nxMaterial material;
  // The material refers to the caller's shader, which has to outlive the scene. The fixture sees
  // to that by declaring both emitters before its scene.
  material.surfaceShader = shader;
  const uint32_t m = scene.AddMaterial(material);
  // Half the side. A ray from the origin meets a square 4 away as long as it drifts less than
  // 25000 sideways per unit of height (4 * 25000 = 1e5), so even strongly grazing glossy rays
  // still find it.
  const double h = 1e5;
  // Only the first index is kept: the triangles below rely on the next three points following it
  // as i + 1 to i + 3, so no other point may be added between these calls.
  const uint32_t i = scene.AddPoint(Point(-h, -h, z));
  scene.AddPoint(Point(h, -h, z));
  scene.AddPoint(Point(h, h, z));
  scene.AddPoint(Point(-h, h, z));
  nxTri a = {}, b = {};
  // Both triangles share the diagonal from i to i + 2 and run counter-clockwise seen from +z, so
  // together they cover the square without a gap and face the same way.
  a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
  b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
  a.material = b.material = m;
  a.lastRayStamp = b.lastRayStamp = -1;
  scene.AddTri(a);
  scene.AddTri(b);
  scene.EndGroup();
  scene.EndGroupAffectors();
}

nxLight HighlightLight(const nxVector& towards, float strength) {
  nxLight l;
  l.isDirectional = true;
  // The direction points from the surface to the light, not along the light's travel: (0, 0, 1)
  // lights a surface whose normal is +z. Callers may pass a vector of any length except zero.
  l.direction = towards.Normalized();
  l.surfaceColour = nxFCol(strength, strength, strength);
  l.specularHighlights = true;
  return l;
}

nxLight EnviroLight(const nxVector& towards, const nxFCol& colour) {
  // Unlike the light above, this one leaves specularHighlights at its default and takes a colour
  // per channel, so that a mix-up of channels in the quick-traced result would show.
  nxLight l;
  l.isDirectional = true;
  l.isEnviroLight = true;
  l.direction = towards.Normalized();
  l.surfaceColour = colour;
  return l;
}

void ExpectNear(const nxFCol& got, const nxFCol& want, float tolerance = 1e-5f) {
  // The tolerance is absolute and applies to each channel alone. Tests whose expected values are
  // far from 1 pass one scaled to the value.
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
}

const nxFCol kWhite(1, 1, 1);

// A shading point at the origin with normal +z, a mirror square above it at z = 4 and one below
// at z = -4, and the given lights.
struct Shading {
  // Without squares the scene has no geometry and no accelerator is built, which is enough for
  // lobes, highlights and the volume march. Tests that count hits on the emitters ask for the
  // squares.
  explicit Shading(std::initializer_list<nxLight> lights, bool withSquares = false) {
    scene.Init();
    for (const nxLight& l : lights) scene.AddLight(l);
    if (withSquares) {
      AddSquare(scene, 4.0, &above);
      AddSquare(scene, -4.0, &below);
      // Both squares have to be in the scene before it is prepared, and the accelerator is built
      // from the prepared scene, so a square added after this point would not be found.
      scene.PrepForRender();
      scene.BuildLegacyTriAccelerator();
    }
    setup.scene = &scene;
    // The state keeps the address of setup and does not take a snapshot of it: the pre-pass cases
    // change setup.inPrePass after construction and expect the shader to see it.
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    // Makes the light states that Shade and several tests index, so the lights are added to the
    // scene before it and tests adjust a light state only afterwards.
    state->InitLightsForPass();
    LookFrom(nxVector(0, 0, 10));
  }

  nxRenderState& rs() { return *state; }
  nxShadingInterface& si() { return state->ShadingInterface(); }
  // The record has to be the one of the thread the shading interface reports, as that is where the
  // shader looks for a parent's values. Writing another slot would change nothing in the shaded
  // result.
  ReflectiveShaderThreadRecord& rec() { return *shader.Record(si().Thread()); }

  // Views the point from eye; the shading normal stays +z.
  void LookFrom(const nxVector& eye) {
    nxRenderState& s = *state;
    // Everything LookFrom writes is overwritten again by the next call, so a test that tilts
    // facingNi or changes other surface fields does it after choosing the eye.
    s.Eye = s.RootEye = eye;
    s.P = s.Pg = s.Pt = nxVector(0, 0, 0);
    s.N = s.Ng = s.Ni = s.Nt = nxVector(0, 0, 1);
    s.surface.position = s.P;
    s.surface.normal = s.N;
    // True when the eye is below the surface. For ViewAt(120) the eye has z = -5, so (P - eye).N =
    // 5 and the facing normals become -z. N and its companions stay +z, which is how the shader
    // can tell inside from outside.
    const bool flip = (s.P - eye).Dot(s.N) > 0;
    s.surface.facingN = s.surface.facingNi = flip ? -s.N : s.N;
    s.surface.terminatorFix.backFace = flip ? 1 : 0;
  }

  // Shades once over an input BSDF of one Lambert lobe and emission (0.5, 0.5, 0.5).
  void Shade() {
    nxRenderState& s = *state;
    // All requests are switched on at every call. A test that needs one of them off cannot go
    // through this helper and calls the shader directly.
    s.doCe = s.doCd = s.doCs = s.doCo = s.doOo = 1;
    s.Oo_surf = kWhite;
    // Cleared so that a second call over the same fixture reads only its own result. Depth, path
    // roughness, ray quality, the group and the thread's record are deliberately not reset: tests
    // set them before the call, and the glossy tables have to survive it.
    s.directSpec = s.indirectSpecRefl = s.indirectSpecTrans = nxFCol();
    s.bsdf->Clear();
    s.bsdf->emission = nxFCol(0.5f, 0.5f, 0.5f);
    // The single input lobe takes index 0, so whatever the shader appends starts at index 1 and
    // the size of the list tells how many lobes were added.
    s.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0.5f, 0.5f, 0.5f));
    // What a light state holds from an earlier evaluation is dropped, so that a second shade after
    // a change of view or surface evaluates the lights again.
    for (int i = 0; i < s.context->numLights; ++i) s.context->lightStates[i].heldValid = false;
    shader.Shade(si());
  }
  const std::vector<nxBsdfComponent>& Lobes() const { return state->bsdf->lobes; }

  // The two emitters have red and blue swapped, so a traced colour also tells which side the ray
  // went to; green is 0.5 in both and tells nothing. Members are destroyed in reverse order: state
  // goes before setup and scene, and these shaders outlive the scene whose materials point at
  // them.
  EmitShader above{nxFCol(1, 0.5f, 0.25f)};
  EmitShader below{nxFCol(0.25f, 0.5f, 1)};
  nxScene scene;
  nxRenderStateSetup setup;
  std::unique_ptr<nxRenderState> state;
  ReflectiveShader shader;
};

// A view direction at angle degrees from +z (below the surface past 90).
nxVector ViewAt(double degrees) {
  // Degrees to radians, in the xz plane at distance 10. ViewAt(60) is (8.66, 0, 5) with cosine 0.5
  // to +z, and ViewAt(120) is (8.66, 0, -5) with cosine -0.5.
  const double a = degrees * 0.017453292519943278;
  return nxVector(std::sin(a), 0, std::cos(a)) * 10.0;
}

TEST(ReflectiveShader, DeclaresItsParametersInternalInputsAndRecords) {
  ReflectiveShader s;
  int first = 0;
  // Looks up where the shader's own parameters begin, so that those declared before them by the
  // base classes stay out of the comparison.
  ASSERT_TRUE(s.FindParam(first, "main_tab"));
  // The list is compared whole and in order: a parameter or layout entry that is added, moved or
  // dropped fails here, also when its own behaviour is unchanged.
  const std::vector<std::string> expected = {"tab main_tab",
                                             "[27]",
                                             "reflectivity",
                                             "reflection_tint",
                                             "index_of_refraction",
                                             "[28]",
                                             "specular_highlights",
                                             "[4]",
                                             "[13]",
                                             "highlight_model",
                                             "[27]",
                                             "[0]",
                                             "highlight_intensity",
                                             "caustic_intensity",
                                             "specular_roughness",
                                             "specular_roughness_function",
                                             "[14]",
                                             "specular_tweak",
                                             "[15]",
                                             "[1]",
                                             "ray_traced_reflections",
                                             "[0]",
                                             "reflection_softness",
                                             "[1]",
                                             "[28]",
                                             "[16]",
                                             "tab quality_tab",
                                             "[27]",
                                             "number_of_samples",
                                             "[28]",
                                             "[16]"};
  EXPECT_EQ(corenodestest::DescribeParams(s, first), expected);
  EXPECT_EQ(s.indexOfRefraction, 1.33);
  EXPECT_EQ(s.highlightModel, 3);
  EXPECT_EQ(s.ModelCode(), 3);
  EXPECT_EQ(s.numberOfSamples, 4);
  EXPECT_EQ(s.specularTweak, 0.5);
  EXPECT_EQ(s.specularRoughness, 0.1);
  EXPECT_EQ(s.reflectivity.Rgb(), kWhite);
  EXPECT_EQ(s.reflectivity.tag, 100);
  EXPECT_EQ(s.reflectionTint.tag, 100);
  EXPECT_TRUE(s.specularHighlights);
  EXPECT_TRUE(s.rayTracedReflections);
  EXPECT_TRUE(s.HasShade());
  EXPECT_FALSE(s.HasDisplacement());

  // These inputs are plain members that do not appear in the list above. Their defaults describe
  // an opaque, thin-walled surface: nothing is transmitted, and the negative decay distance means
  // there is no volume.
  EXPECT_TRUE(s.doubleSided);
  EXPECT_EQ(s.transparency.Rgb(), nxFCol());
  EXPECT_EQ(s.decayDistance, -1.0);
  EXPECT_EQ(s.volumeDensity, 0.0);
  EXPECT_EQ(s.volumeDensityFunction, nullptr);
  EXPECT_FALSE(s.colourIsVolumetric);
  EXPECT_EQ(s.ptVolumeMethod, 0);

  ASSERT_EQ(s.NumRecords(), nxMaxThreads());
  // The last slot is examined because it is the highest index Record accepts; it shows that the
  // records cover every render thread and that each begins with neutral multipliers and addends.
  const ReflectiveShaderThreadRecord& r = *s.Record(nxMaxThreads() - 1);
  EXPECT_EQ(r.reflectionJitter, nullptr);
  // No glossy shade uses a count or a softness of -1, so the first one finds a mismatch and makes
  // the tables.
  EXPECT_EQ(r.tableCount, -1);
  EXPECT_EQ(r.tableSoftness, -1.0);
  EXPECT_EQ(r.roughnessMultiplier, 1.0f);
  EXPECT_EQ(r.highlightRoughnessAddend, 0.0f);
  EXPECT_EQ(r.normalBendRate, 0.5);
  EXPECT_EQ(r.reflectivityMultiplier, kWhite);
  EXPECT_EQ(r.baseColour, nxFCol());
}

TEST(ReflectiveShader, ModelCodeFollowsTheModelAndOldTransparencyIsIgnored) {
  ReflectiveShader s;
  // The code is held in a member of its own beside highlightModel, so the values go through
  // SetParam and its change notification. 0 to 3 come back unchanged, 4 becomes -1, and -1 stays
  // -1.
  for (const int model : {0, 1, 2, 3, 4, -1}) {
    SCOPED_TRACE(model);
    s.SetParam("highlight_model", model, nxWhoUser, false);
    EXPECT_EQ(s.ModelCode(), model <= 3 ? model : -1);
  }
  // Success is returned so that an old file still loads, yet the internal input of the same name
  // has to stay black. The next pair shows that other names still reach the ordinary parameter
  // handling.
  EXPECT_TRUE(s.SetParamFromString("transparency", nxString("0.5 0.5 0.5"), nxWhoSystem));
  EXPECT_EQ(s.transparency.Rgb(), nxFCol());
  EXPECT_TRUE(s.SetParamFromString("index_of_refraction", nxString("1.5"), nxWhoSystem));
  EXPECT_EQ(s.indexOfRefraction, 1.5);
}

TEST(ReflectiveShader, EarlyReturnsLeaveTheInputsBsdfAndTheOutputsAlone) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they can
    // change is reached through the fixture they are given.
    void (*set)(Shading&);
    bool shades;
  };
  const Case kCases[] = {
      {"shades otherwise", [](Shading&) {}, true},
      {"disabled",
       [](Shading& s) {
         // The cast selects the byte version of SetParam; a bare 0 would be an int.
         s.shader.SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
       },
       false},
      {"pre pass at the camera", [](Shading& s) { s.setup.inPrePass = true; }, false},
      {"pre pass deeper shades",
       [](Shading& s) {
         s.setup.inPrePass = true;
         // Depth 1 is the camera. The pre-pass skips the shader only there, so the same flag at
         // depth 2 has to give the full result.
         s.rs().LightDepth = 2;
       },
       true},
      {"no specular request", [](Shading& s) { s.rs().doCs = 0; }, false},
      {"no BSDF request", [](Shading& s) { s.rs().doCo = 0; }, false},
      {"zero opacity", [](Shading& s) { s.rs().Oo_surf = nxFCol(); }, false},
      {"no base colour, reflectivity or transparency",
       [](Shading& s) { s.shader.reflectivity = nxManRgb(0, 0, 0, 100); }, false},
      {"a base colour alone shades",
       [](Shading& s) {
         s.shader.reflectivity = nxManRgb(0, 0, 0, 100);
         s.rec().baseColour = nxFCol(0.1f, 0, 0);
       },
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Shading s({HighlightLight(nxVector(0, 0, 1), 1.0f)});
    // With path tracing on, a completed shade appends lobes without tracing a ray, which makes it
    // easy to tell from an early return even in a scene without geometry.
    s.rs().context->pathTracing = true;
    s.rs().doCs = s.rs().doCo = 1;
    s.rs().Oo_surf = kWhite;
    // Shade() sets the request flags and opacity; the cases change them after.
    s.rs().bsdf->Clear();
    s.rs().bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0.5f, 0.5f, 0.5f));
    s.rs().directSpec = nxFCol();
    c.set(s);
    s.shader.Shade(s.si());
    if (c.shades) {
      // The input's lobe plus reflection and transmission. The transmission lobe is appended even
      // though transparency is black in these cases, so the count does not depend on it.
      EXPECT_EQ(s.Lobes().size(), 3u);
    } else {
      ASSERT_EQ(s.Lobes().size(), 1u);
      // An early return must also leave the input's lobe unscaled: dimming it by the Fresnel
      // weight and then adding no reflection would lose light.
      EXPECT_EQ(s.Lobes()[0].weightColour, nxFCol(0.5f, 0.5f, 0.5f));
      EXPECT_EQ(s.rs().directSpec, nxFCol());
    }
  }
}

TEST(ReflectiveShader, PathTracedModeAppendsReflectionThenTransmissionLobesAndTracesNothing) {
  Shading s({HighlightLight(nxVector(0, 0, 1), 1.0f)}, true);
  s.rs().context->pathTracing = true;
  ReflectiveShader& r = s.shader;
  r.SetParam("index_of_refraction", 1.5, nxWhoUser, false);
  r.SetParam("highlight_model", 0, nxWhoUser, false);
  r.reflectionTint = nxManRgb(1.0f, 0.5f, 0.25f, 1);
  // A thin-walled surface has no inside, so the volume set up below reaches the transmission lobe
  // only with this off.
  r.doubleSided = false;
  r.transparency = nxManRgb(0.5f, 0.5f, 0.5f, 1);
  r.decayDistance = 2.0;
  r.decayTint = nxManRgb(0.5f, 0.25f, 1.0f, 1);
  r.volumeDensity = 3.0;
  r.volumeColour = nxManRgb(0.2f, 0.3f, 0.4f, 1);
  r.ptVolumeMethod = 2;
  s.rec().baseColour = nxFCol(0.1f, 0.2f, 0.3f);
  // The thread's ray counter is compared before and after. An unchanged value rules out every
  // numbered ray, including one that would have missed both squares and so left no hit.
  const uint64_t ids = nxRayId(s.rs().context->threadSlot);
  s.Shade();
  EXPECT_EQ(nxRayId(s.rs().context->threadSlot), ids);
  EXPECT_TRUE(s.above.hits.empty());

  // Normal incidence: F = ((n - 1) / (n + 1))^2, the ray goes straight through.
  const float F = 0.04f;
  const nxFCol B(0.1f, 0.2f, 0.3f), Rt(1.0f, 0.5f, 0.25f), t(0.5f, 0.5f, 0.5f);
  // The base colour gives way to the tinted reflectivity by F. Red is 0.1 + 0.9 * 0.04 = 0.136,
  // green 0.212, and blue falls to 0.298 because the tint's 0.25 is below the base's 0.3.
  const nxFCol Rc = B + (Rt - B) * F;
  const nxFCol Tw = t * (1.0f - F);
  // The input keeps what is neither reflected nor transmitted: 0.96 for 1 - F times 0.5 for 1 - t
  // is 0.48, which takes the input's weight and emission from 0.5 to 0.24.
  const nxFCol scale = nxFCol(1 - F, 1 - F, 1 - F) * 0.5f;
  ASSERT_EQ(s.Lobes().size(), 3u);
  ExpectNear(s.Lobes()[0].weightColour, scale * 0.5f);
  ExpectNear(s.rs().bsdf->emission, scale * 0.5f);

  const nxBsdfComponent& refl = s.Lobes()[1];
  EXPECT_EQ(refl.kind, kNxLobeSpecularRefl);
  ExpectNear(refl.colour1, B);
  ExpectNear(refl.colour2, Rt);
  ExpectNear(refl.weightColour, Rc);
  EXPECT_EQ(refl.tracedTint, kWhite);
  // The square of the highlight roughness 0.1. The mix below it is the square root of F at normal
  // incidence, (1.5 - 1) / (1.5 + 1) = 0.2.
  EXPECT_FLOAT_EQ(refl.broadWeight, 0.01f);
  EXPECT_FLOAT_EQ(refl.tintMix, 0.2f);
  // Seen from outside, the reflected ray stays outside, so it carries no medium even though the
  // shader has a volume.
  EXPECT_FALSE(refl.medium.enabled);
  EXPECT_EQ(refl.modelIndex, 0);
  EXPECT_FLOAT_EQ(refl.roughness, 0.1f);
  EXPECT_FLOAT_EQ(refl.exponent, 2.0f);
  EXPECT_FLOAT_EQ(refl.lobeParameter, 1.5f);
  EXPECT_FLOAT_EQ(refl.refractiveIndex, 1.5f);
  EXPECT_FALSE(refl.flag);

  const nxBsdfComponent& trans = s.Lobes()[2];
  EXPECT_EQ(trans.kind, kNxLobeSpecularTrans);
  ExpectNear(trans.colour1, t);
  ExpectNear(trans.colour2, t);
  ExpectNear(trans.weightColour, Tw);
  // The highlight terms belong to the reflection alone: the transmission lobe has zero for both
  // weights and -1 for the model, whichever model is selected, but shares the roughness and the
  // index.
  EXPECT_EQ(trans.broadWeight, 0.0f);
  EXPECT_EQ(trans.tintMix, 0.0f);
  EXPECT_EQ(trans.modelIndex, -1);
  EXPECT_FLOAT_EQ(trans.roughness, 0.1f);
  EXPECT_FLOAT_EQ(trans.lobeParameter, 1.5f);
  EXPECT_FALSE(trans.flag);
  // The transmitted ray enters the volume.
  const nxBsdfMedium& m = trans.medium;
  EXPECT_TRUE(m.enabled);
  // Distance and tint are handed over separately and unmultiplied, 2.0 and (0.5, 0.25, 1) instead
  // of their product, and the medium also records where, and from which eye, the ray went in.
  EXPECT_EQ(m.scale, 2.0);
  EXPECT_EQ(m.meanFreePath, nxFCol(0.5f, 0.25f, 1.0f));
  EXPECT_EQ(m.mode, 2);
  EXPECT_EQ(m.entryPoint, s.rs().P);
  EXPECT_EQ(m.entryNormal, s.rs().Nt);
  EXPECT_EQ(m.entryEye, s.rs().Eye);
  EXPECT_EQ(m.density, 3.0);
  EXPECT_EQ(m.densityShader, nullptr);
  EXPECT_EQ(m.scatterColour, nxFCol(0.2f, 0.3f, 0.4f));
  EXPECT_EQ(m.scatterShader, nullptr);
}

TEST(ReflectiveShader, FresnelBranches) {
  struct Case {
    const char* what;
    double ior;
    double viewDegrees;
    bool doubleSided;
    bool transparent;
    float F;        // expected Fresnel weight
    bool rtIsTint;  // Rt is the reflectivity times the tint, else the transparency
    float idx;      // index handed to the lobes
    bool reflVolume, transVolume;
  };
  // Cosine of the refracted ray for a view at 60 degrees from outside: sin^2 is 0.75, divided by
  // 1.5^2 gives 0.333, and sqrt(1 - 0.333) = 0.816.
  const double s60 = std::sqrt(1.0 - 0.75 / (1.5 * 1.5));
  // The same from inside for a cosine of 0.9, where the sine grows by the index instead: 0.19 *
  // 2.25 = 0.4275 and sqrt(0.5725) = 0.757. The angle is 25.8 degrees, below the critical 41.8 of
  // index 1.5; the case at 120 degrees meets the surface at 60 and is reflected whole.
  const double sIn = std::sqrt(1.0 - (1.0 - 0.81) * 1.5 * 1.5);
  const Case kCases[] = {
      {"index 1 at normal incidence", 1.0, 0.0, false, true,
       static_cast<float>(nxFresnel(1.0, 1.0, 1.0)), true, 1.0f, false, true},
      {"outside", 1.5, 60.0, false, true, static_cast<float>(nxFresnel(1.5, 0.5, s60)), true, 1.5f,
       false, true},
      {"inside past the critical angle", 1.5, 120.0, false, true, 1.0f, false,
       static_cast<float>(1.0 / 1.5), true, false},
      {"inside below the critical angle", 1.5, 180.0 - 25.841932763167, false, true,
       static_cast<float>(nxFresnel(1.5, sIn, 0.9)), false, static_cast<float>(1.0 / 1.5), true,
       false},
      {"double sided from behind", 1.5, 120.0, true, true,
       static_cast<float>(nxFresnel(1.5, 0.5, s60)), true, 1.5f, false, false},
      {"default inputs never transmit", 1.5, 60.0, true, false,
       static_cast<float>(nxFresnel(1.5, 0.5, s60)), true, 1.5f, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Shading s({});
    s.rs().context->pathTracing = true;
    // At rate 0 the bend weight 1 - exp(-rr * 0) is 0, so the Fresnel cosine is exactly the one of
    // the chosen view. The default 0.5 would bend the normal by a weight of about 0.05 and shift
    // every expected F.
    s.rec().normalBendRate = 0.0;
    s.shader.SetParam("index_of_refraction", c.ior, nxWhoUser, false);
    s.shader.SetParam("highlight_model", 0, nxWhoUser, false);
    s.shader.reflectionTint = nxManRgb(1.0f, 0.5f, 0.25f, 1);
    s.shader.doubleSided = c.doubleSided;
    const nxFCol t = c.transparent ? nxFCol(0.5f, 0.75f, 1.0f) : nxFCol();
    s.shader.transparency = nxManRgb(t, 1);
    // A volume is set in every case, so whether a lobe carries it depends only on the side of the
    // view and on doubleSided.
    s.shader.decayDistance = 1.0;
    s.shader.decayTint = nxManRgb(1, 1, 1, 1);
    s.LookFrom(ViewAt(c.viewDegrees));
    s.Shade();
    ASSERT_EQ(s.Lobes().size(), 3u);
    const nxBsdfComponent& refl = s.Lobes()[1];
    const nxBsdfComponent& trans = s.Lobes()[2];
    // From inside, the reflected light stays in the volume and is coloured by the transparency;
    // from outside, or on a thin wall, by reflectivity times tint.
    const nxFCol Rt = c.rtIsTint ? nxFCol(1.0f, 0.5f, 0.25f) : t;
    ExpectNear(refl.colour2, Rt);
    ExpectNear(refl.weightColour, Rt * c.F);  // base colour black, model 0: Rc = Rt F
    // Reflectivity 1: outside and inside alike Tw = (1 - F) t.
    ExpectNear(trans.weightColour, t * (1.0f - c.F));
    EXPECT_FLOAT_EQ(refl.lobeParameter, c.idx);
    // The lobe parameter follows the side of the view and is 0.667 from inside, while the
    // refractive index is kept at or above 1: 1 / 0.667 gives 1.5 again.
    EXPECT_FLOAT_EQ(refl.refractiveIndex, c.idx >= 1.0f ? c.idx : 1.0f / c.idx);
    // The medium goes to the lobe whose ray continues inside: the transmission seen from outside,
    // the reflection seen from inside, and neither on a double-sided surface.
    EXPECT_EQ(refl.medium.enabled, c.reflVolume);
    EXPECT_EQ(trans.medium.enabled, c.transVolume);
    EXPECT_EQ(trans.flag, c.doubleSided);
  }
}

// The microfacet models weigh the reflection by the highlight roughness: a = rhv^2 (1.4 rhv^2
// for GGX), q = 1 / (1 + a), w = (clamp(r0 Rt) a + 1) F q and the base
// L = (clamp(r0 (Rt - B) + B) a + 1) B q; the input's lobes are scaled by (1 - Re w)(1 - t) and
// the reflection lobe carries L + (Rt - L) w.
TEST(ReflectiveShader, MicrofacetModelsWeighTheReflectionByTheirRoughness) {
  struct Case {
    int model;
    float factor;  // of rhv^2
    double roughness;
    nxFCol base;
  };
  const Case kCases[] = {
      {2, 1.0f, 0.6, nxFCol(0.1f, 0.2f, 0.3f)},  {3, 1.4f, 0.6, nxFCol(0.1f, 0.2f, 0.3f)},
      {3, 1.4f, 0.25, nxFCol(0.7f, 0.3f, 0.9f)}, {2, 1.0f, 0.9, nxFCol(1.6f, 0.4f, 0.05f)},
      {7, 1.0f, 0.6, nxFCol(0.1f, 0.2f, 0.3f)},  // any other model weighs as model 2
  };
  // The limit matters for the base of 1.6 in red: 0.2 * (1 - 1.6) + 1.6 = 1.48 is cut to 1. The
  // other cases stay within 0 to 1 and would pass without it.
  const auto clamp01 = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << ", roughness " << c.roughness);
    Shading s({});
    s.rs().context->pathTracing = true;
    s.rec().normalBendRate = 0.0;
    s.rec().baseColour = c.base;
    s.shader.SetParam("index_of_refraction", 1.5, nxWhoUser, false);
    s.shader.SetParam("highlight_model", c.model, nxWhoUser, false);
    s.shader.SetParam("specular_roughness", c.roughness, nxWhoUser, false);
    s.shader.reflectionTint = nxManRgb(1.0f, 0.5f, 0.25f, 1);
    s.shader.transparency = nxManRgb(0.25f, 0.25f, 0.25f, 1);
    s.Shade();
    ASSERT_EQ(s.Lobes().size(), 3u);

    // F is the square of r0, and r0 = 0.5 / 2.5. The microfacet terms use both, so they have to
    // change together if the index does.
    const float F = 0.04f, r0 = 0.2f, t = 0.25f;  // normal incidence on index 1.5
    const float rhv = static_cast<float>(c.roughness);
    const float a = rhv * rhv * c.factor, q = 1 / (1 + a);
    const float Rt[3] = {1.0f, 0.5f, 0.25f}, B[3] = {c.base.r, c.base.g, c.base.b};
    nxFCol scale, Rc;
    for (int ch = 0; ch < 3; ++ch) {
      // For model 2 at roughness 0.6, a = 0.36 and q = 0.7353. In red, w = (0.2 * 0.36 + 1) * 0.04
      // * 0.7353 = 0.0315 and L = (0.28 * 0.36 + 1) * 0.1 * 0.7353 = 0.0809, so the input is
      // scaled by 0.726 and the lobe carries 0.110.
      const float w = (clamp01(r0 * Rt[ch]) * a + 1) * F * q;
      const float L = (clamp01(r0 * (Rt[ch] - B[ch]) + B[ch]) * a + 1) * B[ch] * q;
      scale[ch] = (1 - w) * (1 - t);
      Rc[ch] = L + (Rt[ch] - L) * w;
    }
    ExpectNear(s.Lobes()[0].weightColour, scale * 0.5f, 1e-6f);
    ExpectNear(s.rs().bsdf->emission, scale * 0.5f, 1e-6f);
    ExpectNear(s.Lobes()[1].weightColour, Rc, 1e-6f);
    // The broad weight is the plain square of the roughness for every model; the factor 1.4 of GGX
    // enters only the weighing above.
    EXPECT_FLOAT_EQ(s.Lobes()[1].broadWeight, rhv * rhv);
  }
}

TEST(ReflectiveShader, TransmissionAtIndexOneContinuesStraightOn) {
  Shading s({}, true);
  s.shader.SetParam("index_of_refraction", 1.0, nxWhoUser, false);
  s.shader.doubleSided = false;
  s.shader.transparency = nxManRgb(1, 1, 1, 1);
  // The eye is at (5, 0, 5), so an unbent ray runs along (-1, 0, -1) and meets the lower square, 4
  // below, at x = -4. Any refraction would move that point.
  s.LookFrom(nxVector(1, 0, 1) * 5.0);
  s.Shade();
  ASSERT_EQ(s.below.hits.size(), 1u);
  EXPECT_NEAR(s.below.hits[0].x, -4.0, 1e-4);
  EXPECT_NEAR(s.below.hits[0].y, 0.0, 1e-4);
  // Index 1 reflects nothing, so no reflection ray; the traced colour lands in the specular
  // transmission output and nothing is appended.
  EXPECT_TRUE(s.above.hits.empty());
  // Without path tracing a traced colour is added to the state's outputs and not to the lobe list,
  // so only the input's lobe remains.
  EXPECT_EQ(s.Lobes().size(), 1u);
  ExpectNear(s.rs().indirectSpecTrans, s.below.colour);
  EXPECT_EQ(s.rs().indirectSpecRefl, nxFCol());
}

TEST(ReflectiveShader, WithoutTracedReflectionsOneQuickTracedLobeIsAppended) {
  Shading s({EnviroLight(nxVector(0, 0, 1), nxFCol(1, 2, 3))}, true);
  s.shader.SetParam("ray_traced_reflections", static_cast<unsigned char>(0), nxWhoUser, false);
  s.shader.SetParam("highlight_model", 0, nxWhoUser, false);
  s.Shade();
  EXPECT_TRUE(s.above.hits.empty());
  ASSERT_EQ(s.Lobes().size(), 2u);
  EXPECT_EQ(s.Lobes()[0].kind, kNxLobeDiffuseRefl);
  const nxBsdfComponent& added = s.Lobes()[1];
  EXPECT_EQ(added.kind, kNxLobeAddedLight);
  // Normal incidence on the default index 1.33: (0.33 / 2.33)^2 is about 0.02.
  const float F = static_cast<float>(std::pow(0.33 / 2.33, 2.0));
  // The expected colour is asked for with the arguments the shader is expected to use: a start
  // lifted 1e-6 off the surface along the normal, and an end far along the reflected ray.
  const nxVector oR(0, 0, 1e-6);
  const nxFCol quick = s.rs().QuickTraceColor(oR, oR + nxVector(0, 0, 1e16), nxVector(0, 0, 1));
  // If the light gave nothing, both sides of the comparisons below would be black and would agree
  // without proving anything.
  ASSERT_GT(quick.b, 0.0f);
  ExpectNear(added.weightColour, quick * F);
  ExpectNear(added.colour1, quick * F);
  // The input's lobe gives way to the reflection.
  ExpectNear(s.Lobes()[0].weightColour, nxFCol(0.5f, 0.5f, 0.5f) * (1.0f - F));
}

TEST(ReflectiveShader, AtTheDepthLimitNothingIsTracedOrScaledButHighlightsAreAdded) {
  Shading s({HighlightLight(nxVector(0, 0, 1), 1.0f)}, true);
  s.rs().LightDepth = s.rs().maxRayDepth;
  s.Shade();
  EXPECT_TRUE(s.above.hits.empty());
  ASSERT_EQ(s.Lobes().size(), 1u);
  // The input gives way only to a reflection that is really gathered. Scaling it here would darken
  // the surface for light that no ray brings back.
  EXPECT_EQ(s.Lobes()[0].weightColour, nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(s.rs().bsdf->emission, nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_GT(s.rs().directSpec.r, 0.0f);
  EXPECT_EQ(s.rs().indirectSpecRefl, nxFCol());
}

TEST(ReflectiveShader, GlossyRaysOnlyAtTheCameraWithSeveralSamplesAndSoftness) {
  struct Case {
    const char* what;
    int samples;
    double softness;
    int depth;
    size_t rays;
  };
  // Several rays need all three at once: more than one sample, a softness above zero and depth 1.
  // Failing any of them falls back to exactly one ray, and so does a count of zero or below, so
  // the reflection never disappears.
  const Case kCases[] = {{"one sample", 1, 0.3, 1, 1},   {"no softness", 4, 0.0, 1, 1},
                         {"a deeper hit", 4, 0.3, 2, 1}, {"glossy", 4, 0.3, 1, 4},
                         {"no samples", 0, 0.3, 1, 1},   {"negative samples", -3, 0.3, 1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Shading s({}, true);
    s.shader.SetParam("number_of_samples", c.samples, nxWhoUser, false);
    s.shader.SetParam("reflection_softness", c.softness, nxWhoUser, false);
    s.rs().LightDepth = c.depth;
    s.LookFrom(nxVector(1, 0, 4));
    s.Shade();
    EXPECT_EQ(s.above.hits.size(), c.rays);
    // Transparency is black by default, so no ray may be spent on transmission however many
    // samples are set.
    EXPECT_TRUE(s.below.hits.empty());
    EXPECT_GT(s.rs().indirectSpecRefl.r, 0.0f);
    EXPECT_EQ(s.rs().indirectSpecTrans, nxFCol());
  }
}

TEST(ReflectiveShader, GlossyOffsetsAreDrawnZYXMirroredToTheirSideAndKeptUntilChanged) {
  Shading s({}, true);
  const int n = 16;
  s.shader.SetParam("number_of_samples", n, nxWhoUser, false);
  s.shader.SetParam("reflection_softness", 1.0, nxWhoUser, false);
  s.shader.doubleSided = false;
  s.shader.transparency = nxManRgb(1, 1, 1, 1);
  s.rec().normalBendRate = 0.0;
  // The reflected direction has z = 1 / sqrt(17) = 0.243, so an offset whose z is below -0.243
  // points through the surface. With offsets spread over -1 to 1 that is a little over a third of
  // them.
  s.LookFrom(nxVector(4, 0, 1));  // grazing: many offsets point to the wrong side
  // Seeded directly before the shade, because any draw in between would shift the sequence that
  // the replay below reproduces.
  s.rs().context->rand->sgenrand(11);
  s.Shade();

  nxMersenneTwister mt;
  mt.sgenrand(11);
  // Maps a 32-bit draw onto -1 to 1: 0 gives -1 and 4294967295 gives 1. The results are compared
  // for exact equality, so the order of these operations matters too.
  auto next = [&mt] { return (static_cast<double>(mt.genrand()) / 4294967295.0 - 0.5) * 2.0; };
  const ReflectiveShaderThreadRecord& rec = s.rec();
  ASSERT_NE(rec.reflectionJitter, nullptr);
  EXPECT_EQ(rec.tableCount, n);
  EXPECT_EQ(rec.tableSoftness, 1.0);
  for (int i = 0; i < n; ++i) {
    // The two tables are filled side by side, not one after the other: sample i draws its
    // reflection offset and then its refraction offset, six numbers in all and 96 for 16 samples.
    for (const nxVector* table : {rec.reflectionJitter.get(), rec.refractionJitter.get()}) {
      EXPECT_EQ(table[i].z, next());
      EXPECT_EQ(table[i].y, next());
      EXPECT_EQ(table[i].x, next());
    }
  }
  // Every ray reached its own side of the surface, though some offsets pointed across it.
  const nxVector V = nxVector(4, 0, 1).Normalized();
  // The mirror direction 2 (N.V) N - V, with N = +z and bending switched off, as the shader sees
  // it.
  const nxVector R = nxVector(0, 0, 1) * (2.0 * V.z) - V;
  int across = 0;
  for (int i = 0; i < n; ++i) across += (R + rec.reflectionJitter[i]).z < 0.0 ? 1 : 0;
  // Guards the hit counts that follow: if no offset pointed across the surface, they would hold
  // without any mirroring.
  ASSERT_GT(across, 0);
  EXPECT_EQ(s.above.hits.size(), static_cast<size_t>(n));
  EXPECT_EQ(s.below.hits.size(), static_cast<size_t>(n));

  // Kept while count and softness stay; remade when either changes.
  const nxVector* table = rec.reflectionJitter.get();
  const nxVector firstOffset = table[0];
  // The generator is not seeded again, so tables made anew here would hold other numbers. Both the
  // address and the first offset have to stay.
  s.Shade();
  EXPECT_EQ(rec.reflectionJitter.get(), table);
  EXPECT_EQ(rec.reflectionJitter[0], firstOffset);
  s.shader.SetParam("reflection_softness", 0.5, nxWhoUser, false);
  s.Shade();
  EXPECT_EQ(rec.tableSoftness, 0.5);
  // A change of softness alone makes new offsets from the generator's next draws, even though the
  // count is unchanged.
  EXPECT_NE(rec.reflectionJitter[0], firstOffset);
  s.shader.SetParam("number_of_samples", 3, nxWhoUser, false);
  s.Shade();
  EXPECT_EQ(rec.tableCount, 3);
}

TEST(ReflectiveShader, DirectHighlightsPassTheModelsTheirArguments) {
  const nxVector Ldir = nxVector(-0.2, 0.1, 1).Normalized();
  for (const int model : {0, 1, 2, 3}) {
    SCOPED_TRACE(model);
    Shading s({HighlightLight(Ldir, 2.0f)});
    s.rec().normalBendRate = 0.0;
    s.rec().baseColour = nxFCol(0.2f, 0.1f, 0.05f);
    s.shader.SetParam("highlight_model", model, nxWhoUser, false);
    s.shader.SetParam("highlight_intensity", 1.5, nxWhoUser, false);
    // Equal to the highlight intensity, so the blend between the two cannot affect the result,
    // whatever the path's roughness.
    s.shader.SetParam("caustic_intensity", 1.5, nxWhoUser, false);
    s.LookFrom(nxVector(0.3, 0, 1) * 10.0);
    s.Shade();
    const nxVector V = nxVector(0.3, 0, 1).Normalized();
    const nxVector N(0, 0, 1);
    // Both colours handed to the models already contain the intensity 1.5; the models do not
    // receive it separately.
    const nxFCol BI = nxFCol(0.2f, 0.1f, 0.05f) * 1.5f, hl = kWhite * 1.5f;
    const nxFCol n3(1.33f, 1.33f, 1.33f), r3(0.1f, 0.1f, 0.1f), k3(2, 2, 2);
    const float r0 = static_cast<float>(0.33 / 2.33);
    nxFCol h;
    switch (model) {
      case 0:
        h = nxBlinnModified(BI, hl, n3, N, Ldir, V, r3);
        break;
      case 1:
        h = nxSpecularBeckmannLV2(BI, hl, n3, N, Ldir, V, r3, k3);
        break;
      // The microfacet models also take the squared roughness, 0.1^2 = 0.01, and the unsquared
      // normal reflectance r0, about 0.142 here.
      case 2:
        h = nxSpecularBeckmannLV45(BI, hl, n3, N, Ldir, V, 0.1f, 2.0f, 0.01f, r0);
        break;
      default:
        h = nxSpecularGGX(BI, hl, n3, N, Ldir, V, 0.1f, 2.0f, 0.01f, r0);
        break;
    }
    nxLightState& light = s.rs().context->lightStates[0];
    // The shade above may have left a held result in the light state; it is dropped so that the
    // reference intensity is evaluated for the arguments given here.
    light.heldValid = false;
    const nxFCol Lc = light.Intensity(nxVector(0, 0, 1e-6), nxVector(), &s.rs().surface, 0.0);
    ASSERT_GT(h.r, 0.0f);
    // The cosine at the light, N.L = 1 / sqrt(1.05) = 0.976, is applied outside the model
    // functions, which is why it appears here and not in the switch.
    ExpectNear(s.rs().directSpec, Lc * static_cast<float>(Ldir.z) * h, 1e-4f);
  }
}

TEST(ReflectiveShader, TerminatorSofteningLowersTheHighlight) {
  const nxVector Ldir = nxVector(0.6, 0, 1).Normalized();
  nxFCol plain, softened;
  for (const bool soften : {false, true}) {
    Shading s({HighlightLight(Ldir, 2.0f)});
    // The eye is the mirror image of the light about +z, so the surface is seen at the peak of the
    // highlight, where a small reduction shows clearly.
    s.LookFrom(nxVector(-0.6, 0, 1) * 10.0);
    // A bumped shading normal leaning away from the light.
    s.rs().surface.facingNi = nxVector(-1, 0, 1).Normalized();
    s.rs().surface.shadowBumps = soften ? 1 : 0;
    s.rs().surface.bumpAngle = 0.3f;
    s.Shade();
    (soften ? softened : plain) = s.rs().directSpec;
  }
  ASSERT_GT(plain.r, 0.0f);
  EXPECT_LT(softened.r, plain.r);
}

TEST(ReflectiveShader, HighlightsThroughTheSurfaceUnlessItsGroupCastsNoShadows) {
  // The light is below and the eye above, so any highlight found here has passed through the
  // surface.
  Shading s({HighlightLight(nxVector(0, 0, -1), 2.0f)});
  // The light's soft-shadow disc widens the highlight.
  s.rs().context->lightStates[0].softShadowAngularRadius = 0.05;
  // Index 1 with white transparency reflects nothing and lets everything through unbent, so the
  // expected highlight is just the light times the closed form, with no Fresnel factor.
  s.shader.SetParam("index_of_refraction", 1.0, nxWhoUser, false);
  s.shader.doubleSided = false;
  s.shader.transparency = nxManRgb(1, 1, 1, 1);
  s.Shade();
  // The light is evaluated from the far side: a copy of the surface with its facing normal turned
  // and the back face marked, and the point below it moved 1e-6 down instead of up.
  nxRenderSurfaceInfo behind = s.rs().surface;
  behind.facingNi = -behind.facingNi;
  behind.terminatorFix.backFace = 1;
  nxLightState& ls = s.rs().context->lightStates[0];
  ls.heldValid = false;
  const nxFCol Lc = ls.Intensity(nxVector(0, 0, -1e-6), nxVector(), &behind, 0.0);
  ASSERT_GT(Lc.r, 0.0f);
  // The light lies straight along the transmitted ray; roughness 0.1 widens its disc.
  const float h = static_cast<float>(DEV_SpecularApprox(1.0, 0.05, 0.1));
  // The closed form is divided by the disc's area and is about 78 here, so the tolerance grows
  // with it.
  ExpectNear(s.rs().directSpec, Lc * h, 1e-3f * h);

  // Deeper hits on a group that casts no shadows show none.
  nxGeomGroup group;
  group.affectors = std::make_unique<nxSceneGroupAffector>();
  group.affectors->castsShadows = false;
  s.rs().geomGroup = &group;
  s.rs().LightDepth = 2;
  s.Shade();
  EXPECT_EQ(s.rs().directSpec, nxFCol());
  // The group is still set on the state, since the fixture does not reset it; only the depth
  // changes, and at the camera the highlight is there again.
  s.rs().LightDepth = 1;
  s.Shade();
  EXPECT_GT(s.rs().directSpec.r, 0.0f);
}

// Without a reflection or base colour there are no highlights at all, not even through the
// surface.
TEST(ReflectiveShader, NoHighlightsWithoutReflectionOrBaseColour) {
  Shading s({HighlightLight(nxVector(0, 0, -1), 2.0f)});
  s.shader.SetParam("index_of_refraction", 1.0, nxWhoUser, false);
  s.shader.doubleSided = false;
  s.shader.transparency = nxManRgb(1, 1, 1, 1);
  s.Shade();
  // Shows that this setup does give a highlight, so that the black result after the next change
  // means something.
  ASSERT_GT(s.rs().directSpec.r, 0.0f);
  // Transparency is still white, so the shader does not return early; it is the highlights alone
  // that need a reflectivity or a base colour.
  s.shader.reflectivity = nxManRgb(0, 0, 0, 1);
  s.Shade();
  EXPECT_EQ(s.rs().directSpec, nxFCol());
  s.rec().baseColour = nxFCol(0.1f, 0.1f, 0.1f);
  s.Shade();
  EXPECT_GT(s.rs().directSpec.r, 0.0f);
}

TEST(ReflectiveShader, RoughnessTakesTheRecordsShareTheFunctionAndTheFloors) {
  struct Case {
    const char* what;
    void (*set)(Shading&);
    // The two can be told apart because the reflection roughness is the roughness of both appended
    // lobes, while the highlight roughness shows only as its square in the broad weight of the
    // reflection lobe.
    float reflection, highlight;  // rr and rhv as the lobe carries them
  };
  const Case kCases[] = {
      {"parameter", [](Shading&) {}, 0.1f, 0.1f},
      {"multiplier", [](Shading& s) { s.rec().roughnessMultiplier = 2.0f; }, 0.2f, 0.2f},
      {"addends",
       [](Shading& s) {
         // Each addend reaches its own roughness only: 0.1 + 0.05 = 0.15 for the reflection and
         // 0.1 + 0.005 = 0.105 for the highlight.
         s.rec().reflectionRoughnessAddend = 0.05f;
         s.rec().highlightRoughnessAddend = 0.005f;
       },
       0.15f, 0.105f},
      {"negative multiplier", [](Shading& s) { s.rec().roughnessMultiplier = -1.0f; }, 1e-6f,
       1e-6f},
      {"path floor", [](Shading& s) { s.rs().pathRoughness = 0.3f; }, 0.3f, 0.3f},
      {"dim deep hits",
       [](Shading& s) {
         // At depth 3 with a ray weight of 0.4 the roughness is raised to 0.5. The next case keeps
         // the weight but is one level shallower, and the parameter's 0.1 stands.
         s.rs().LightDepth = 3;
         s.rs().rayQualityScale = 0.4f;
       },
       0.5f, 0.5f},
      {"dim shallow hits",
       [](Shading& s) {
         s.rs().LightDepth = 2;
         s.rs().rayQualityScale = 0.4f;
       },
       0.1f, 0.1f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Shading s({});
    s.rs().context->pathTracing = true;
    c.set(s);
    s.Shade();
    ASSERT_EQ(s.Lobes().size(), 3u);
    EXPECT_FLOAT_EQ(s.Lobes()[1].roughness, c.reflection);
    EXPECT_FLOAT_EQ(s.Lobes()[2].roughness, c.reflection);
    EXPECT_FLOAT_EQ(s.Lobes()[1].broadWeight, c.highlight * c.highlight);
  }
  // The grey of the roughness function multiplies the roughness.
  nxshadetest::Tree tree;
  auto* grey = tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Grey");
  ASSERT_NE(grey, nullptr);
  auto* shader = tree.Add(new ReflectiveShader, "Reflective");
  // The function is linked by its node name, so it has to be in the same tree before this call.
  shader->SetParamFromString("specular_roughness_function", nxString("Grey"), nxWhoSystem);
  Shading s({});
  s.rs().context->pathTracing = true;
  s.rs().doCs = s.rs().doCo = 1;
  s.rs().Oo_surf = kWhite;
  // The list is left empty and the fixture's Shade is not used, as that would shade its own
  // shader. The appended lobes therefore start at index 0 and number two.
  s.rs().bsdf->Clear();
  shader->Shade(s.si());
  ASSERT_EQ(s.Lobes().size(), 2u);
  // The expected factor comes from the shader's own grey conversion, so the test does not depend
  // on the exact weights it gives the channels.
  EXPECT_FLOAT_EQ(s.Lobes()[0].roughness, 0.1f * nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f)));
}

TEST(ReflectiveShader, SubsurfaceDecayWithAndWithoutDensity) {
  Shading s({HighlightLight(nxVector(0, 0, 1), 1.0f)});
  ReflectiveShader& r = s.shader;
  r.decayDistance = 1.0;
  // The absorption is 1 / (distance * tint) = 1 / (1 * 0.5) = 2. Over the path of length 1 used
  // below, twice that gives exp(-4).
  r.decayTint = nxManRgb(0.5f, 0.5f, 0.5f, 1);  // sigma 2
  nxIntersection hit;
  hit.pos = nxVector(0, 0, -1);
  const nxFCol c(1, 1, 1);
  // Without density: twice the absorption over the path, and no draws.
  const uint64_t probe = [&] {
    nxMersenneTwister copy = *s.rs().context->rand;
    return copy.genrand();
  }();
  ExpectNear(r.ShadeSubsurface(s.rs(), c, s.rs().P, hit, true), c * std::exp(-4.0f));
  EXPECT_EQ(s.rs().context->rand->genrand(), probe);

  // With density and a scattering colour, in the dark: sigma 3 over the path, then the march of
  // four steps attenuates by exp(-3) again.
  Shading dark({});
  dark.shader.decayDistance = 1.0;
  dark.shader.decayTint = nxManRgb(0.5f, 0.5f, 0.5f, 1);
  dark.shader.volumeDensity = 1.0;
  dark.shader.volumeColour = nxManRgb(1, 1, 1, 1);
  // Any value other than 1 does: the march may change the ray weight for its own use but has to
  // put this one back.
  dark.rs().rayQualityScale = 0.8f;
  ExpectNear(dark.shader.ShadeSubsurface(dark.rs(), c, dark.rs().P, hit, true),
             c * std::exp(-6.0f));
  EXPECT_EQ(dark.rs().rayQualityScale, 0.8f);

  // A light adds in-scattered light.
  r.volumeDensity = 1.0;
  r.volumeColour = nxManRgb(1, 1, 1, 1);
  const nxFCol lit = r.ShadeSubsurface(s.rs(), c, s.rs().P, hit, true);
  // exp(-6) is about 0.0025, the result in the dark; the margin of 0.01 is several times that and
  // can only come from the light.
  EXPECT_GT(lit.r, std::exp(-6.0f) + 0.01f);
}

TEST(ReflectiveShader, TracedInsideRaysFollowTheDecaySettings) {
  Shading s({}, true);
  nxRenderSurfaceInfo info;
  const nxVector from(0, 0, 0), to(0, 0, 1e16);
  struct Case {
    double decay;
    nxFCol tint;
    bool traced;
  };
  // A negative distance means no volume, so the ray is traced even with a black tint. A distance
  // of zero or a black tint leaves no free path, so nothing could return and the trace is saved.
  const Case kCases[] = {{-1.0, nxFCol(), true},
                         {0.0, nxFCol(1, 1, 1), false},
                         {1.0, nxFCol(), false},
                         {1.0, nxFCol(1, 1, 1), true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.decay);
    s.above.hits.clear();
    s.shader.decayDistance = c.decay;
    s.shader.decayTint = nxManRgb(c.tint, 1);
    nxIntersection hit;
    const nxFCol got = s.shader.TraceInternal(s.rs(), info, from, to, hit);
    EXPECT_EQ(s.above.hits.size(), c.traced ? 1u : 0u);
    if (!c.traced) {
      EXPECT_EQ(got, nxFCol());
    }
  }
  // The depth limit comes first: this is the setting that was traced in the first case, and only
  // the depth differs.
  s.rs().LightDepth = s.rs().maxRayDepth;
  s.shader.decayDistance = -1.0;
  s.above.hits.clear();
  nxIntersection hit;
  EXPECT_EQ(s.shader.TraceInternal(s.rs(), info, from, to, hit), nxFCol());
  EXPECT_TRUE(s.above.hits.empty());
}

// An inside ray that ends where the volume's absorption leaves exactly nothing of its colour is
// not shaded there, with the same (black) result; one that ends nearer, or in a scattering
// volume, is shaded as before, and so is the next trace.
TEST(ReflectiveShader, InsideRaysThatEndWhereNothingComesBackAreNotShaded) {
  Shading s({}, true);
  nxRenderSurfaceInfo info;
  const nxVector from(0, 0, 0), to(0, 0, 1e16);  // meets the square above at 4
  s.shader.decayTint = nxManRgb(nxFCol(1, 1, 1), 1);
  struct Case {
    double decay;
    double density;
    bool shaded;
  };
  // exp(-2 D / decay) at D = 4: exp(-160) is zero in single precision, exp(-8) is not.
  const Case kCases[] = {{0.05, 0.0, false}, {0.05, 1.0, true}, {1.0, 0.0, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.decay);
    SCOPED_TRACE(c.density);
    s.above.hits.clear();
    // With density the volume adds light of its own along the way, so a ray whose end is fully
    // absorbed still has to be followed and shaded.
    s.shader.decayDistance = c.decay;
    s.shader.volumeDensity = c.density;
    nxIntersection hit;
    const nxFCol got = s.shader.TraceInternal(s.rs(), info, from, to, hit);
    EXPECT_EQ(s.above.hits.size(), c.shaded ? 1u : 0u);
    // The hit position is filled in even when the shading is skipped, since the caller needs it
    // for the length of the path.
    EXPECT_DOUBLE_EQ(hit.pos.z, 4.0);
    if (!c.shaded) {
      EXPECT_EQ(got, nxFCol());
    } else if (c.density == 0.0) {
      ExpectNear(got, s.above.colour * std::exp(-8.0f));
    }
    // The reach set for this trace has to be withdrawn afterwards, which a negative distance
    // marks. Left in place, it would keep later, unrelated rays of the thread from being shaded.
    EXPECT_LT(s.rs().ThreadSlot().colourReach.distance, 0.0);
    // The trace after it wants its colour.
    s.above.hits.clear();
    nxIntersection next;
    s.rs().TraceColor(from, to, info.terminatorFix, 1, 1, 1, 1, next, 0, 1, nullptr, nullptr);
    EXPECT_EQ(s.above.hits.size(), 1u);
  }
}

// The closed form of the through-surface highlight, evaluated from its definition.
double SubByHand(double c, double r, double w) {
  // The disc is never narrower than half the roughness, and its edge never wider than 0.15 of the
  // disc. For r = 0.05 and w = 0.05 that gives a radius of 0.05, an edge of 0.0075 and b =
  // 0.01425.
  const double rp = std::max(r, 0.5 * w);
  const double wp = std::min(w, 0.15 * rp);
  const double b = 1.9 * wp;
  const double theta = std::acos(c);
  // Zero at the disc's radius, where the sigmoid is one half, positive inside and close to -1 at
  // the radius plus b. The small addend keeps the divisor above zero when the edge has no width.
  const double x = -(theta * theta - rp * rp) / ((rp + b) * (rp + b) - rp * rp + 1e-6);
  return ErrorFunctionSigmoid(static_cast<float>(x)) / (b * b + rp * rp);
}

TEST(ReflectiveShader, SpecularApproxIsThreeSoftDiscs) {
  struct Case {
    double c, r, w;
  };
  // Small and large radii against the roughness, a disc edge limited by 0.15 r', and a radius
  // beyond the 0.4 cap.
  const Case kCases[] = {
      {1.0, 0.05, 0.1},          {std::cos(0.1), 0.05, 0.1}, {std::cos(0.05), 0.2, 0.01},
      {std::cos(0.3), 0.3, 0.2}, {0.9, 0.5, 0.05},           {std::cos(0.02), 0.02, 0.3}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.c << " " << k.r << " " << k.w);
    // For r = 0.05 and w = 0.1 the three radii are 0.025, 0.0875 and 0.15. For r = 0.5 and w =
    // 0.05 the cap brings hi down to 0.4, below lo = 0.45; the formula still applies, with q above
    // 1.
    const double lo = std::max(0.5 * k.r, k.r - k.w);
    const double hi = std::min(0.4, k.r + k.w);
    const double mid = (lo + hi) / 2.0;
    const double h = 0.5 * k.w;
    const double q = std::pow(lo / mid, 3.0);
    // The weights 0.33 q, 0.34 and 0.33 (2 - q) sum to 1 for any q. A small inner disc has a tall
    // peak, so a q below 1 moves weight from it to the wide one.
    const double want = 0.33 * q * SubByHand(k.c, lo, h) + 0.34 * SubByHand(k.c, mid, h) +
                        0.33 * (2.0 - q) * SubByHand(k.c, hi, h);
    EXPECT_NEAR(DEV_SpecularApprox(k.c, k.r, k.w), want, 1e-9 * std::max(1.0, std::fabs(want)));
    EXPECT_NEAR(DEV_SpecularApprox_Sub(k.c, k.r, k.w), SubByHand(k.c, k.r, k.w),
                1e-9 * std::max(1.0, SubByHand(k.c, k.r, k.w)));
  }
}

// The highlight strength moves from the highlight to the caustic intensity as the path's
// minimum roughness rises to 0.01.
TEST(ReflectiveShader, HighlightIntensityBlendsTowardsTheCausticOne) {
  struct Case {
    float minRoughness;
    double highlight, caustic;
    double same;  // both intensities at this value give the same highlight
  };
  // At 0.005, half of 0.01, the strength is 1 + 0.5 * (3 - 1) = 2; at 0.02 the blend has ended and
  // only the caustic intensity counts.
  const Case kCases[] = {{0.0f, 1.0, 3.0, 1.0}, {0.005f, 1.0, 3.0, 2.0}, {0.02f, 1.0, 3.0, 3.0}};
  const nxVector Ldir = nxVector(-0.2, 0.1, 1).Normalized();
  auto shade = [&](float v, double highlight, double caustic) {
    Shading s({HighlightLight(Ldir, 2.0f)});
    s.rec().normalBendRate = 0.0;
    s.rec().baseColour = nxFCol(0.2f, 0.1f, 0.05f);
    // All values used stay below the default roughness of 0.1, so the path floor does not change
    // the shape of the highlight and the intensity is all that differs.
    s.rs().pathRoughness = v;
    s.shader.SetParam("highlight_model", 0, nxWhoUser, false);
    s.shader.SetParam("highlight_intensity", highlight, nxWhoUser, false);
    s.shader.SetParam("caustic_intensity", caustic, nxWhoUser, false);
    s.LookFrom(nxVector(0.3, 0, 1) * 10.0);
    s.Shade();
    return s.rs().directSpec;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.minRoughness);
    const nxFCol got = shade(c.minRoughness, c.highlight, c.caustic);
    ASSERT_GT(got.r, 0.0f);
    // Both sides use the same path roughness, so their quotient isolates the intensity; the
    // tolerance is relative because the highlight's size is not fixed.
    ExpectNear(got, shade(c.minRoughness, c.same, c.same), 1e-6f * got.r);
  }
}

// A rough surface bends its normal towards the viewer: w = 1 - exp(-rr b), Nb = (1 - w) N + w H.
TEST(ReflectiveShader, RoughSurfacesBendTheNormalTowardsTheViewer) {
  for (const double degrees : {60.0, 120.0}) {
    SCOPED_TRACE(degrees);
    Shading s({});
    s.rs().context->pathTracing = true;
    s.rec().normalBendRate = 0.5;
    s.shader.SetParam("highlight_model", 0, nxWhoUser, false);
    s.shader.SetParam("specular_roughness", 0.2, nxWhoUser, false);
    s.LookFrom(ViewAt(degrees));
    s.Shade();
    ASSERT_EQ(s.Lobes().size(), 3u);

    const nxVector N(0, 0, 1), V = ViewAt(degrees).Normalized();
    // Halfway between the normal and the viewer, or its opposite when seen from behind, so that H
    // stays on the same side as N and blending the two cannot cancel.
    const nxVector H = N.Dot(V) >= 0 ? (N + V).Normalized() : (N - V).Normalized();
    // About 0.095 for roughness 0.2 and rate 0.5, so at 60 degrees the normal moves only a tenth
    // or so of the way to H, which is 30 degrees from it.
    const double w = 1.0 - std::exp(-0.2 * 0.5);
    nxVector Nb = (N * (1.0 - w) + H * w).Normalized();
    if (N.Dot(V) < 0) Nb = -Nb;  // double-sided: turned towards the viewer
    const double c = Nb.Dot(V);
    const double e = 1.0 / 1.33;
    const double F = nxFresnel(1.33, c, std::sqrt(1.0 - (1.0 - c * c) * e * e));
    // Base colour black and model 0: the reflection lobe carries Rt F with Rt white.
    ExpectNear(s.Lobes()[1].weightColour, kWhite * static_cast<float>(F), 1e-6f);
    // Without bending the weight differs.
    EXPECT_GT(std::fabs(F - nxFresnel(1.33, 0.5, std::sqrt(1.0 - 0.75 * e * e))), 1e-3);
  }
}

TEST(ReflectiveShader, TerminatorSofteningFollowsTheShadingNormal) {
  const nxVector Ldir = nxVector(0.6, 0, 1).Normalized();
  const nxVector V = nxVector(-0.6, 0, 1).Normalized();
  const nxVector Ns = nxVector(-1, 0, 1).Normalized();
  const float s = 0.3f;
  nxFCol plain, softened;
  for (const bool soften : {false, true}) {
    Shading sh({HighlightLight(Ldir, 2.0f)});
    sh.rec().normalBendRate = 0.0;
    sh.LookFrom(V * 10.0);
    // The softening reads this normal, while the cosine NL below uses the plain +z. The two are
    // set apart on purpose, so that using the wrong one would change the ratio.
    sh.rs().surface.facingNi = Ns;
    sh.rs().surface.shadowBumps = 1;
    sh.rs().surface.bumpAngle = soften ? s : 1e-4f;  // at most 1e-4 softens nothing
    sh.Shade();
    (soften ? softened : plain) = sh.rs().directSpec;
  }
  // With the cosine 0.47 between light and viewer, x is about 12.4. Then d = 0.95 * 0.2425 + 0.05
  // = 0.280, g = 1 - 0.72^12.4 = 0.983, and the ratio is about 0.994: small, but far above the
  // tolerance.
  const double x = (3.14159265358979 - std::acos(Ldir.Dot(V))) * 6.0;
  const double d = 0.95 * Ns.Dot(Ldir) + 0.05;
  const double g = (d < 0 ? -1.0 : 1.0) * (1.0 - std::pow(1.0 - std::fabs(d), x));
  const double NL = Ldir.z;
  const double ratio = (NL - s * (1.0 - g)) / NL;
  ASSERT_GT(plain.r, 0.0f);
  EXPECT_NEAR(softened.r / plain.r, ratio, 1e-5);
  EXPECT_LT(ratio, 0.999);
}

// In-scattered light of the march, by hand: at the camera four steps; at depth 3 with ray weight
// 0.8, ceil(4^(1/2.2)) = 2 steps whose optical depth 1.5 is capped at 1.
TEST(ReflectiveShader, SubsurfaceMarchStepsAndTheirLight) {
  struct Case {
    int depth;
    int steps;
    double tau;  // optical depth of one step after the cap
  };
  // The path has length 1 and sigma is 3, so four steps have an optical depth of 3 / 4 = 0.75
  // each, while two would have 1.5 and are held at 1.
  for (const Case& c : {Case{1, 4, 0.75}, Case{3, 2, 1.0}}) {
    SCOPED_TRACE(c.depth);
    Shading s({HighlightLight(nxVector(0, 0, 1), 1.0f)});
    ReflectiveShader& r = s.shader;
    r.decayDistance = 1.0;
    r.decayTint = nxManRgb(0.5f, 0.5f, 0.5f, 1);  // absorption 2, with density 1: sigma 3
    r.volumeDensity = 1.0;
    r.volumeColour = nxManRgb(1, 1, 1, 1);
    s.rs().LightDepth = c.depth;
    s.rs().rayQualityScale = 0.8f;
    nxLightState& light = s.rs().context->lightStates[0];
    light.heldValid = false;
    // One value serves every step: the light is directional and the scene has no geometry to
    // shadow any part of the path.
    const nxFCol Lc = light.Intensity(nxVector(0, 0, -0.5), nxVector(), &s.rs().surface, 0.0);
    ASSERT_GT(Lc.r, 0.0f);
    nxMersenneTwister probe = *s.rs().context->rand;
    // The march draws one number per step. Advancing a copy by that many makes the next number
    // predictable, so a different count of steps or draws fails below.
    for (int i = 0; i < c.steps; ++i) probe.genrand();
    const uint64_t next = probe.genrand();

    nxIntersection hit;
    hit.pos = nxVector(0, 0, -1);
    const nxFCol got = r.ShadeSubsurface(s.rs(), kWhite, s.rs().P, hit, true);
    EXPECT_EQ(s.rs().context->rand->genrand(), next);
    EXPECT_EQ(s.rs().rayQualityScale, 0.8f);

    const double A = 2.0 * 1.0 / 3.0;
    // The incoming colour is first dimmed over the whole path, before the march dims it again step
    // by step.
    double colour = std::exp(-3.0);
    // Runs from the far step to the near one, because light scattered in far away is dimmed by
    // every step in front of it. Each step's own light is dimmed over 0.368 + i steps, from its
    // place back to the start.
    for (int i = c.steps - 1; i >= 0; --i) {
      const double Sc = A * Lc.r * std::exp(-c.tau * (0.368 + i));
      colour = Sc + (colour - Sc) * std::exp(-c.tau);
    }
    EXPECT_NEAR(got.r, colour, 1e-5 * colour);
  }
}

// Seen from inside at the last depth before the limit, without path tracing, the surface refracts
// as if the index were 1: no total internal reflection and no reflection at all, and the
// transmitted ray runs straight on.
TEST(ReflectiveShader, InsideJustBeforeTheDepthLimitTheIndexIsOne) {
  Shading s({}, true);
  s.rec().normalBendRate = 0.0;
  s.shader.SetParam("index_of_refraction", 1.5, nxWhoUser, false);
  s.shader.SetParam("highlight_model", 0, nxWhoUser, false);
  s.shader.doubleSided = false;
  const nxFCol t(0.5f, 0.75f, 1.0f);
  s.shader.transparency = nxManRgb(t, 1);
  s.LookFrom(ViewAt(120.0));  // c = -0.5: past the critical angle of index 1.5
  // With one level left the ray that leaves the volume can still be traced, but nothing after it.
  s.rs().LightDepth = s.rs().maxRayDepth - 1;
  s.Shade();
  // With index 1 the refracted cosine equals the incident 0.5, and the Fresnel weight is exactly
  // zero, so no reflected ray is due either.
  const float F = static_cast<float>(nxFresnel(1.0, 0.5, 0.5));
  ASSERT_EQ(F, 0.0f);
  ASSERT_EQ(s.above.hits.size(), 1u);
  // T = -V: from the origin along (-sin 120, 0, -cos 120) to the square at z = 4.
  EXPECT_NEAR(s.above.hits[0].x, -4.0 * std::tan(60.0 * 0.017453292519943278), 1e-5);
  EXPECT_NEAR(s.above.hits[0].y, 0.0, 1e-9);
  // Only the transparency colours the result: the decay distance is at its negative default, so
  // the path inside absorbs nothing.
  ExpectNear(s.rs().indirectSpecTrans, s.above.colour * t * (1.0f - F));
  EXPECT_TRUE(s.below.hits.empty());
  EXPECT_EQ(s.rs().indirectSpecRefl, nxFCol());

  // One level shallower the index stays 1.5 and the light is reflected whole.
  s.above.hits.clear();
  s.below.hits.clear();
  s.rs().LightDepth = s.rs().maxRayDepth - 2;
  s.Shade();
  EXPECT_TRUE(s.above.hits.empty());
  EXPECT_EQ(s.below.hits.size(), 1u);
  ExpectNear(s.rs().indirectSpecTrans, nxFCol());
  // The colour of the lower square, since the eye is below and the light is turned back there. It
  // is tinted by the transparency because the reflection stays inside.
  ExpectNear(s.rs().indirectSpecRefl, s.below.colour * t);
}

TEST(ReflectiveShader, ErrorFunctionSigmoidFollowsTheErrorFunction) {
  for (const float x : {-3.0f, -1.0f, -0.3f, 0.0f, 0.2f, 0.7f, 2.0f}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(ErrorFunctionSigmoid(x), 0.5f * (1.0f + std::erf(x)), 3e-4f);
    // A tighter bound than the one against erf: the approximation's error is the same on both
    // sides of zero with opposite sign, so it cancels in the sum.
    EXPECT_NEAR(ErrorFunctionSigmoid(x) + ErrorFunctionSigmoid(-x), 1.0f, 1e-6f);
  }
  // The through-surface highlight is brightest towards the light and fades beyond its radius.
  const double peak = DEV_SpecularApprox(1.0, 0.05, 0.1);
  // For radius 0.05 and roughness 0.1 the widest disc reaches 0.15, so 0.2 is already past its
  // radius and 0.6 is far out in the tail.
  EXPECT_GT(peak, DEV_SpecularApprox(std::cos(0.2), 0.05, 0.1));
  EXPECT_GT(DEV_SpecularApprox(std::cos(0.2), 0.05, 0.1),
            DEV_SpecularApprox(std::cos(0.6), 0.05, 0.1));
  // No radius and no roughness at all, where a division by the disc's area would be by zero.
  EXPECT_TRUE(std::isfinite(DEV_SpecularApprox(1.0, 0.0, 0.0)));
}

}  // namespace

namespace {

bool IsFinite(const nxFCol& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
}

// An index of refraction or a roughness that a project may hold but no formula can take (an index
// of 1e30, 0 or below; a roughness of 1e30) still shades finite lobes and highlights, in every
// highlight model, seen from outside and from inside.
TEST(ReflectiveShader, IndicesAndRoughnessesPastWhatTheFormulasTakeShadeFiniteColours) {
  // A NaN fails every ordinary comparison, so it slips past limits written as simple less-than
  // tests and needs a case of its own.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double ior;
    double roughness;
  };
  const Case kCases[] = {{1e30, 0.1}, {0.5, 0.1},  {-1.0, 0.1},  {0.0, 0.1},
                         {nan, 0.1},  {1.5, 1e30}, {-1.0, 1e30}, {1e30, 1e30}};
  for (const Case& c : kCases) {
    for (int model = 0; model <= 3; ++model) {
      // 60 puts the eye above the surface and 150 below it, where the facing normals are turned
      // over.
      for (double view : {60.0, 150.0}) {
        SCOPED_TRACE(testing::Message() << "index " << c.ior << ", roughness " << c.roughness
                                        << ", model " << model << ", view " << view);
        Shading s({HighlightLight(nxVector(0, 0, 1), 1.0f)});
        s.rs().context->pathTracing = true;
        s.shader.SetParam("index_of_refraction", c.ior, nxWhoUser, false);
        s.shader.SetParam("specular_roughness", c.roughness, nxWhoUser, false);
        s.shader.SetParam("highlight_model", model, nxWhoUser, false);
        s.shader.transparency = nxManRgb(0.5f, 0.5f, 0.5f, 1);
        s.LookFrom(ViewAt(view));
        s.Shade();
        // An extreme value must not make the shader give up: both lobes are still appended, so the
        // loop below has something to examine.
        ASSERT_EQ(s.Lobes().size(), 3u);
        // Includes the input's own lobe, whose weight is scaled by the Fresnel and roughness terms
        // and would carry a NaN from either.
        for (const nxBsdfComponent& lobe : s.Lobes()) {
          EXPECT_TRUE(IsFinite(lobe.weightColour));
          EXPECT_TRUE(std::isfinite(lobe.lobeParameter));
          EXPECT_TRUE(std::isfinite(lobe.refractiveIndex));
          EXPECT_TRUE(std::isfinite(lobe.roughness));
        }
        EXPECT_TRUE(IsFinite(s.rs().directSpec));
      }
    }
  }
}

}  // namespace
