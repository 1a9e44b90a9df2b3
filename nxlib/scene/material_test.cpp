// Tests of the material passes and of the persistent materials in the store.
#include "nxlib/scene/material.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/render_state_setup.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader_test_util.h"

using nxshadetest::ColourShader;
using nxshadetest::HalfFog;
using nxshadetest::SpawningShader;

namespace {

// This is 1e-6 rounded to float and widened back to double. The passes are checked for exact
// equality, so the double literal 1e-6 would not match.
const double kSmooth = 9.999999974752427e-07;

// Values no pass would leave: the common start must reset them.
void Disturb(nxRenderState& rs) {
  // The value 0.5 is also what later tests look for when they show that a pass did not run its
  // common start.
  rs.SmoothSize = 0.5;
  rs.DEV_CloudFeatureScalar = 7;
  rs.DEV_FractalTailBoost = 7;
  rs.DEV_FractalUpperThreshold = 7;
  rs.DEV_FractalLowerThreshold = 7;
  rs.DEV_FractalMultiplier = 7;
}

// One shader fills all four slots and records the render state it sees when called. The checks on
// its seen values therefore prove that the reset happens before the shader runs, not merely before
// the pass returns.
TEST(MaterialPasses, EveryPassStartsWithTheSingleSmoothSizeAndResetTuningValues) {
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  ColourShader shader(nxFCol(1, 1, 1));
  nxMaterial material;
  material.geometryDisplacer = material.surfaceDisplacer = material.surfaceShader =
      material.atmosShader = &shader;
  struct Case {
    const char* what;
    // The lambdas in the table capture nothing, so they convert to plain function pointers, and
    // one loop can drive four methods with different signatures.
    void (*pass)(const nxMaterial&, nxRenderState&);
  };
  const Case kCases[] = {
      {"GeometryDisplace", [](const nxMaterial& m, nxRenderState& s) { m.GeometryDisplace(s); }},
      {"SurfaceDisplace", [](const nxMaterial& m, nxRenderState& s) { m.SurfaceDisplace(s); }},
      {"SurfaceShade", [](const nxMaterial& m, nxRenderState& s) { m.SurfaceShade(s, nullptr); }},
      {"AtmosShade", [](const nxMaterial& m, nxRenderState& s) { m.AtmosShade(s); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Disturb(rs);
    rs.currentMaterial = nullptr;
    // With -1 in place, a pass that never reaches the shader fails the next check instead of
    // passing on the value left by the previous case.
    shader.seenSmoothSize = -1;
    c.pass(material, rs);
    EXPECT_EQ(shader.seenSmoothSize, kSmooth);
    // All five tuning values were 7 just before the pass, so each number here must have been
    // written by its common start.
    EXPECT_EQ(shader.seenDev, (std::vector<double>{1, 0, 0, 0, 1}));
    EXPECT_EQ(rs.currentMaterial, &material);
  }
  // The counters run over the whole loop: the two displacement passes share one and the two
  // shading passes the other, so each pass called the shader once.
  EXPECT_EQ(shader.displaceCalls, 2);
  EXPECT_EQ(shader.shadeCalls, 2);
}

// The common start depends on a BSDF record being attached. With the pointer null the shader is
// still called, but it sees the disturbed values, and no emission is written although doCo asks
// for colour.
TEST(MaterialPasses, WithoutAShadingRecordTheValuesStayAndNoBsdfIsTouched) {
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  ColourShader shader(nxFCol(1, 1, 1));
  shader.emission = nxFCol(1, 0, 0);
  nxMaterial material;
  material.surfaceShader = &shader;
  // The pointer is kept for two reasons: the lobe added next can be inspected after the pass, and
  // the state gets its record back before it is destroyed.
  nxBsdf* record = rs.bsdf;
  record->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0.5f, 0.5f, 0.5f));
  rs.bsdf = nullptr;
  rs.doCo = 1;
  Disturb(rs);
  material.SurfaceShade(rs, nullptr);
  EXPECT_EQ(shader.shadeCalls, 1);
  // This is the 0.5 from Disturb, seen inside the shader, so the reset was skipped rather than
  // undone later.
  EXPECT_EQ(shader.seenSmoothSize, 0.5);
  EXPECT_EQ(rs.Cemit_surf, nxFCol());
  ASSERT_EQ(record->lobes.size(), 1u);
  rs.bsdf = record;
}

// A specular lobe is planted before the pass. Finding exactly one lobe afterwards, a diffuse one,
// shows that the record is emptied first and then filled by the shader; clearing after the shader
// would leave none.
TEST(MaterialPasses, SurfaceShadeClearsTheBsdfThenOutputsEmission) {
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  ColourShader shader(nxFCol(0.5f, 0.5f, 0.5f));
  shader.emission = nxFCol(0, 0, 1);
  nxMaterial material;
  material.surfaceShader = &shader;
  rs.bsdf->lobes.emplace_back(kNxLobeSpecularRefl, nxFCol(1, 1, 1));
  rs.doCo = 1;
  material.SurfaceShade(rs, nullptr);
  ASSERT_EQ(rs.bsdf->lobes.size(), 1u);
  EXPECT_EQ(rs.bsdf->lobes[0].kind, kNxLobeDiffuseRefl);
  EXPECT_EQ(rs.Cemit_surf, nxFCol(0, 0, 1));
}

// A null shader slot must end a pass before its first write. The second material serves as a
// marker in currentMaterial, and the 0.5 from Disturb as a marker in SmoothSize; both have to
// survive four passes and a spawn query.
TEST(MaterialPasses, APassWithoutItsShaderTouchesNothing) {
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  nxMaterial material;
  nxMaterial other;
  rs.currentMaterial = &other;
  Disturb(rs);
  material.GeometryDisplace(rs);
  material.SurfaceDisplace(rs);
  material.SurfaceShade(rs, nullptr);
  material.AtmosShade(rs);
  EXPECT_EQ(material.SurfaceSpawn(rs), nullptr);
  EXPECT_EQ(rs.currentMaterial, &other);
  EXPECT_EQ(rs.SmoothSize, 0.5);
}

// The shader raises y from 1 to 2. Ptg shows the raised value, so the copy is taken after the
// displacer has run; a copy taken before it would hold (1, 1, 1).
TEST(MaterialPasses, GeometryDisplaceCopiesPtIntoPtg) {
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  ColourShader shader;
  nxMaterial material;
  material.geometryDisplacer = &shader;
  rs.Pt = nxVector(1, 1, 1);
  material.GeometryDisplace(rs);
  EXPECT_EQ(rs.Pt, nxVector(1, 2, 1));
  EXPECT_EQ(rs.Ptg, nxVector(1, 2, 1));
}

TEST(MaterialPasses, SurfaceSpawnReturnsTheDisplacerUnlessItsClassSpawns) {
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  ColourShader plain;
  SpawningShader spawning;
  nxMaterial material;
  material.surfaceDisplacer = &plain;
  EXPECT_EQ(material.SurfaceSpawn(rs), &plain);
  // No replacement is set yet, so the class answers null. That null must be handed on and not be
  // replaced by the displacer itself, which is what a plain shader gets.
  material.surfaceDisplacer = &spawning;
  EXPECT_EQ(material.SurfaceSpawn(rs), nullptr);  // its own answer, even none
  spawning.replacement = &plain;
  EXPECT_EQ(material.SurfaceSpawn(rs), &plain);
}

TEST(MaterialPasses, TheTwentyEightColourTermsRouteIntoTheComponents) {
  nxFCol reflection[nxMaterial::kLightingColours], transmission[nxMaterial::kLightingColours];
  for (int i = 0; i < nxMaterial::kLightingColours; ++i) {
    // Red carries the reflection index, green twice the transmission index, and blue is 1 in both.
    // In a routed sum, red and green thus tell which entries were used and blue tells how many.
    reflection[i] = nxFCol(static_cast<float>(i), 0, 1);
    transmission[i] = nxFCol(0, static_cast<float>(2 * i), 1);
  }
  nxFCol refl, trans, components[nxMaterial::kComponents];
  nxMaterial::RouteLightingComponents(reflection, transmission, refl, trans, components);
  // Only entry 0 of each array goes to the totals: its red and green are 0, and a blue of 1 means
  // that a single entry was taken.
  EXPECT_EQ(refl, nxFCol(0, 0, 1));
  EXPECT_EQ(trans, nxFCol(0, 0, 1));
  for (int k = 0; k < nxMaterial::kComponents; ++k) {
    SCOPED_TRACE(k);
    // Component k is reflection[k + 1] plus transmission[k + 1]. For k = 2 that is (3, 0, 1) + (0,
    // 6, 1) = (3, 6, 2).
    EXPECT_EQ(components[k], nxFCol(static_cast<float>(k + 1), static_cast<float>(2 * (k + 1)), 2));
  }

  // Through a pass: the indirect terms run only with the context's switch, and then write every
  // component (black here: the state has no lights and no path tracer).
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  ColourShader shader(nxFCol(1, 1, 1));
  nxMaterial material;
  material.surfaceShader = &shader;
  rs.doCo = 1;
  // The colour 7 marks components that nothing has written, so an untouched array can be told from
  // one filled with black.
  for (nxFCol& c : components) c = nxFCol(7, 7, 7);
  material.SurfaceShade(rs, components);
  EXPECT_EQ(components[0], nxFCol(7, 7, 7));
  // This switch alone separates the two calls. The first left the marker in place; the second must
  // overwrite it even though there is no light to gather.
  rs.context->pathTracing = true;
  rs.indirectSpecRefl = nxFCol(7, 7, 7);
  material.SurfaceShade(rs, components);
  for (const nxFCol& c : components) EXPECT_EQ(c, nxFCol());
  EXPECT_EQ(rs.indirectSpecRefl, nxFCol());
}

// Traces nothing: each lobe adds a colour telling its kind, times (slot + 1), to every slot.
class TaggingEngine : public nxPathTrace::Engine {
 public:
  // Diffuse reflection and transmission in red, the principal lobes in green, kinds 4 and 5
  // in blue; the second of each pair ten times the first.
  static nxFCol Tag(int kind) {
    // Weights 1 and 10 keep the two kinds of a pair apart in a sum: 11 means each arrived once,
    // while 2 or 20 would mean one of them came twice.
    const auto is = [kind](int k, int ten) {
      return kind == k ? 1.0f : kind == ten ? 10.0f : 0.0f;
    };
    return nxFCol(is(kNxLobeDiffuseRefl, kNxLobeDiffuseTrans), is(0, 1), is(4, 5));
  }
  void ShadeRay(const nxPathTrace::Accumulator& accumulator, nxRenderState&,
                const nxRenderStateFields::SurfaceInfo&, const nxVector&,
                const nxBsdfComponent& lobe, bool, int) override {
    // Adding instead of assigning lets several lobes share one accumulator. The factor i + 1 marks
    // the slot, so a colour read from the wrong slot shows up as a wrong multiple.
    for (int i = 0; i < accumulator.length; ++i)
      accumulator.colours[i] += Tag(lobe.kind) * static_cast<float>(i + 1);
  }
};

// One white lobe of each kind 0 to 5.
class FourLobeShader : public ColourShader {
 public:
  bool Shade(nxShadingInterface& si) override {
    const nxFCol white(1, 1, 1);
    // The lobes go straight into the record in rising order of kind. The base class's Shade is not
    // called, so these six are all that the pass finds after its clear.
    for (int kind = 0; kind <= 5; ++kind) si.RenderState()->bsdf->lobes.emplace_back(kind, white);
    return true;
  }
};

// The engine tags each lobe instead of tracing it, so the expected colours state exactly which
// lobes went into which accumulator. Each case runs the pass twice, without and with a component
// array, because the two forms use accumulators of different length.
TEST(MaterialPasses, SurfaceShadeGathersTheFourIndirectTermsOnlyBelowTheDepthLimitForCo) {
  nxRender render;
  render.DEV_SetPathTracer(std::make_unique<TaggingEngine>());
  nxRenderState rs(&render, nullptr);
  nxBsdf record;
  // The record is a local declared after the state and is therefore destroyed before it, which is
  // why the pointer is set to null at the end of the test.
  rs.bsdf = &record;
  rs.context->pathTracing = true;
  rs.Eye = nxVector(0, 0, 0);
  rs.P = nxVector(0, 0, 2);
  // The shaded point lies two units in front of the eye and its normal points back at it.
  rs.N = nxVector(0, 0, -1);
  FourLobeShader shader;
  nxMaterial material;
  material.surfaceShader = &shader;
  const nxFCol sentinel(7, 7, 7);

  struct Case {
    const char* what;
    int lightDepth;  // against the limit 6
    bool doCo;
    bool pathTracing;
    bool gathers;
  };
  // Gathering needs a depth below the limit less one: with limit 6, depth 4 is below 5 and
  // gathers, depth 5 does not. The last two cases keep depth 4 and turn off one condition each.
  const Case kCases[] = {
      {"below the limit less one", 4, true, true, true},
      {"at the limit less one", 5, true, true, false},
      {"Co not asked for", 4, false, true, false},
      {"switch of the thread off", 4, true, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rs.maxRayDepth = 6;
    rs.LightDepth = c.lightDepth;
    rs.doCo = c.doCo ? 1 : 0;
    rs.context->pathTracing = c.pathTracing;
    // Every case starts from the marker colour again, otherwise the results of the first case
    // would still be there when the later ones check that nothing was written.
    rs.indirectSpecRefl = rs.indirectSpecTrans = sentinel;
    nxFCol components[nxMaterial::kComponents];
    for (nxFCol& k : components) k = sentinel;
    material.SurfaceShade(rs, nullptr);
    // Where nothing is gathered, both forms of the call must leave their outputs as they were, so
    // the marker is expected instead of black.
    if (!c.gathers) {
      EXPECT_EQ(rs.indirectSpecRefl, sentinel);
      EXPECT_EQ(rs.indirectSpecTrans, sentinel);
      material.SurfaceShade(rs, components);
      EXPECT_EQ(components[0], sentinel);
      continue;
    }
    // Reflection: the diffuse reflection lobe; transmission: the diffuse transmission lobe,
    // then both principal lobes of the BSDF into the same colour; kinds 4 and 5 on their own.
    EXPECT_EQ(rs.indirectDiffRefl, nxFCol(1, 0, 0));
    // Red 10 is the diffuse transmission lobe. Green 11 is kind 0 with weight 1 plus kind 1 with
    // weight 10, both added to the same colour.
    EXPECT_EQ(rs.indirectDiffTrans, nxFCol(10, 11, 0));
    EXPECT_EQ(rs.indirectSpecRefl, nxFCol(0, 0, 1));
    EXPECT_EQ(rs.indirectSpecTrans, nxFCol(0, 0, 10));

    // Per component: 28 colours each, starting from black; the lobes of kinds 4 and 5 still
    // fill one colour.
    rs.indirectSpecRefl = rs.indirectSpecTrans = sentinel;
    material.SurfaceShade(rs, components);
    // The totals come from slot 0, whose factor is 1, so they equal those of the call without
    // components.
    EXPECT_EQ(rs.indirectDiffRefl, nxFCol(1, 0, 0));
    EXPECT_EQ(rs.indirectDiffTrans, nxFCol(10, 11, 0));
    for (int k = 0; k < nxMaterial::kComponents; ++k) {
      SCOPED_TRACE(k);
      // Component k reads slot k + 1 of both accumulators, and that slot carries the factor k + 2.
      // Red is 1 + 10 from the two diffuse lobes, green 1 + 10 from kinds 0 and 1; for k = 0 this
      // gives (22, 22, 0). Blue stays 0 because kinds 4 and 5 go elsewhere.
      EXPECT_EQ(components[k], nxFCol(11, 11, 0) * static_cast<float>(k + 2));
    }
    EXPECT_EQ(rs.indirectSpecRefl, nxFCol(0, 0, 1));
    EXPECT_EQ(rs.indirectSpecTrans, nxFCol(0, 0, 10));
  }
  rs.bsdf = nullptr;
}

// The answer is true in all four situations, so it says nothing about whether an atmosphere ran;
// the fog's call counter is what tells them apart.
TEST(SceneAtmosShade, RunsTheScenesAtmospheresAlongTheCurrentRayAndAnswersTrue) {
  nxRenderStateSetup setup;
  nxRenderState rs(nullptr, nullptr, &setup);
  rs.Eye = rs.RootEye = nxVector(0, 0, 0);
  rs.P = nxVector(0, 0, 100);
  rs.LightDepth = 1;
  rs.RayRecursionDepth = 1;
  rs.doCo = 1;
  rs.ResetShadeAttributesCOA();
  // Declared before the scene, the fog is destroyed after it and so outlives the list that is
  // given its address.
  HalfFog fog;
  nxScene scene;
  EXPECT_TRUE(scene.AtmosShade(rs)) << "no list before Init";
  scene.Init();
  EXPECT_TRUE(scene.AtmosShade(rs)) << "an empty list";
  scene.AtmosList()->Add(&fog, nxSceneGroupAffector());
  EXPECT_TRUE(scene.AtmosShade(rs));
  EXPECT_EQ(fog.generateCalls, 1);
  EXPECT_EQ(rs.Cdirect_atmo, nxFCol(1, 0, 0));
  // The end point of the ray must be intact after the atmospheres have run along it.
  EXPECT_EQ(rs.P, nxVector(0, 0, 100));
  // A ray deeper than the list integrates goes without atmosphere, and still answers true.
  rs.RayRecursionDepth = 1000;
  EXPECT_TRUE(scene.AtmosShade(rs));
  // The count is still 1 from the earlier call, so the deep ray did not reach the fog.
  EXPECT_EQ(fog.generateCalls, 1);
  scene.Cleanup();
}

// Entries and shaders are linked both ways: an entry registers with its shaders, and a shader that
// is about to go clears itself from those entries. Copying, assigning and destroying an entry must
// keep the two sides in step.
TEST(PersistentMaterial, RegistersWithEachShaderAndLosesAShaderBeingDestroyed) {
  auto surface = std::make_unique<ColourShader>();
  ColourShader atmos;
  nxMaterial m;
  m.surfaceDisplacer = m.surfaceShader = surface.get();
  m.atmosShader = &atmos;
  nxPersistentMaterial a(m, -1);
  nxPersistentMaterial b(a);
  // The shader sits in two slots of each of the two entries, yet it counts 2 dependants and not 4:
  // registration is per entry.
  EXPECT_EQ(surface->Dependants().size(), 2u);
  EXPECT_EQ(atmos.Dependants().size(), 2u);
  // The dependants are told while the shader still exists; after the reset, the entries must no
  // longer hold its address.
  surface->PreDestroy();
  surface.reset();
  for (const nxPersistentMaterial* p : {&a, &b}) {
    EXPECT_EQ(p->material.surfaceShader, nullptr);
    EXPECT_EQ(p->material.surfaceDisplacer, nullptr);
    EXPECT_EQ(p->material.atmosShader, &atmos);
  }
  nxMaterial none;
  // Assignment has to withdraw the registration of the old content, which takes the remaining
  // shader from 2 dependants to 1, and it carries the ray mask over too.
  b = nxPersistentMaterial(none, 3);
  EXPECT_EQ(atmos.Dependants().size(), 1u);
  EXPECT_EQ(b.rayMask, 3);
}

TEST(PersistentMaterial, ANewMaterialsDefaultsAndEveryFieldReachTheStore) {
  const nxMaterial fresh;
  EXPECT_EQ(fresh.geometryDisplacer, nullptr);
  EXPECT_EQ(fresh.surfaceDisplacer, nullptr);
  EXPECT_EQ(fresh.surfaceShader, nullptr);
  EXPECT_EQ(fresh.atmosShader, nullptr);
  EXPECT_EQ(fresh.displacementTolerance, 1.0f);
  EXPECT_FALSE(fresh.doubleSided);
  EXPECT_TRUE(fresh.useSmoothNormals);
  EXPECT_FALSE(fresh.smoothPolygonsAtTerminator);
  EXPECT_FALSE(fresh.shadowBumpsAtTerminator);
  EXPECT_EQ(fresh.id, 1u);
  EXPECT_EQ(fresh.name.Length(), 0u);
  EXPECT_EQ(fresh.reserved, 2u);

  // Four distinct shaders reveal a swapped slot, and each value set below differs from its
  // default, so a field left out of a copy cannot go unnoticed.
  ColourShader a, b, c, d;
  nxMaterial m;
  m.geometryDisplacer = &a;
  m.surfaceDisplacer = &b;
  m.surfaceShader = &c;
  m.atmosShader = &d;
  m.displacementTolerance = 0.25f;
  m.doubleSided = true;
  m.useSmoothNormals = false;
  m.smoothPolygonsAtTerminator = true;
  m.shadowBumpsAtTerminator = true;
  m.id = 9;
  m.name = "rock";
  m.reserved = 5;
  nxScene scene;
  scene.Init();
  const uint32_t i = scene.AddMaterial(m);
  const nxPersistentMaterial copy(*scene.GetPMaterial(i), 4);
  const nxMaterial* inStore = scene.GetPMaterial(i);
  for (const nxMaterial* stored : {inStore, &copy.material}) {
    EXPECT_EQ(stored->geometryDisplacer, &a);
    EXPECT_EQ(stored->surfaceDisplacer, &b);
    EXPECT_EQ(stored->surfaceShader, &c);
    EXPECT_EQ(stored->atmosShader, &d);
    EXPECT_EQ(stored->displacementTolerance, 0.25f);
    EXPECT_TRUE(stored->doubleSided);
    EXPECT_FALSE(stored->useSmoothNormals);
    EXPECT_TRUE(stored->smoothPolygonsAtTerminator);
    EXPECT_TRUE(stored->shadowBumpsAtTerminator);
    EXPECT_EQ(stored->id, 9u);
    EXPECT_EQ(std::string(stored->name.Str()), "rock");
    EXPECT_EQ(stored->reserved, 5u);
  }
  // The scene's material index is not the store's index and must be translated first. AddMaterial
  // gives the entry the mask -1.
  EXPECT_EQ(
      nxGetPrivateGlobals()
          .GetPersistentMaterial(static_cast<unsigned long>(scene.GetPersistentMaterialIndex(i)))
          .rayMask,
      -1);
  // Every shader knows the entry: their destruction must reach it.
  for (ColourShader* s : {&a, &b, &c, &d}) EXPECT_EQ(s->Dependants().size(), 2u);
  // Both the store's entry and the local copy hold the addresses of these local shaders, so the
  // shaders must withdraw before they go out of scope.
  for (ColourShader* s : {&a, &b, &c, &d}) s->PreDestroy();
  EXPECT_EQ(scene.GetPMaterial(i)->geometryDisplacer, nullptr);
  EXPECT_EQ(scene.GetPMaterial(i)->atmosShader, nullptr);
}

// Indices 0 to 1023 fill the first block and 1024 opens the second. Growth adds a block and leaves
// the old one in place, so a reference to an entry stays valid while others are added.
TEST(PersistentMaterialStore, IndicesCountEntriesInBlocksOf1024) {
  nxPrivateGlobals store;  // a store of its own: the library's may hold entries already
  nxMaterial m;
  const nxPersistentMaterial entry(m, -1);
  EXPECT_EQ(store.AddPersistentMaterial(entry), 0u);
  nxPersistentMaterial* first = &store.GetPersistentMaterial(0);
  for (unsigned long i = 1; i < 1024; ++i) ASSERT_EQ(store.AddPersistentMaterial(entry), i);
  EXPECT_EQ(store.NumMaterialBlocks(), 1u);
  EXPECT_EQ(store.AddPersistentMaterial(entry), 1024u);
  EXPECT_EQ(store.NumMaterialBlocks(), 2u);
  EXPECT_EQ(&store.GetPersistentMaterial(0), first);  // entries never move
  EXPECT_EQ(store.SphereDirections().size(), 1024u);
}

TEST(PersistentMaterialStore, GlobalsAnnounceTheirConstructionAndDestructionOnce) {
  // The inner braces end the store's life while output is still being captured, so both messages
  // are in the text that is read next.
  testing::internal::CaptureStdout();
  { nxPrivateGlobals store; }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Constructing nxPrivateGlobals\nDestroying nxPrivateGlobals\n");
}

// Equal materials are not shared: each add makes its own entry, and each entry registers with the
// shader by itself. Both must therefore be cleared when the shader goes.
TEST(PersistentMaterialStore, OneMaterialAddedTwiceGetsTwoEntriesBothClearedByItsShadersEnd) {
  nxPrivateGlobals store;
  auto shader = std::make_unique<ColourShader>(nxFCol(1, 1, 1));
  nxMaterial m;
  m.surfaceShader = shader.get();
  const unsigned long i = store.AddPersistentMaterial(nxPersistentMaterial(m, 5));
  const unsigned long j = store.AddPersistentMaterial(nxPersistentMaterial(m, 5));
  EXPECT_NE(i, j);
  EXPECT_EQ(store.GetPersistentMaterial(i).rayMask, 5);
  shader->PreDestroy();
  // The old address is kept only for comparing and is not dereferenced.
  ColourShader* gone = shader.get();
  shader.reset();
  nxShadingState state;
  nxRenderState& rs = *state.ShadingInterface().RenderState();
  for (unsigned long k : {i, j}) {
    const nxMaterial& stored = store.GetPersistentMaterial(k).material;
    EXPECT_EQ(stored.surfaceShader, nullptr);
    EXPECT_NE(stored.surfaceShader, gone);
    rs.currentMaterial = nullptr;
    // With its shader cleared, a stored material can still be asked to shade: the pass ends before
    // it sets currentMaterial.
    stored.SurfaceShade(rs, nullptr);
    EXPECT_EQ(rs.currentMaterial, nullptr);
  }
}

}  // namespace
