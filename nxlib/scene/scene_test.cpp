// Tests of the scene data model and of building through groups.
#include "nxlib/scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/private_globals.h"

// Reaches the particle storage and count, which have no public setter.
class nxSceneTestAccess {
 public:
  // Moves the count alone. The blocks stay as they are, so a raised count covers slots that were
  // never allocated, and a test must lower it again before anything walks the particles.
  static void SetParticleCount(nxScene& scene, int32_t count) { scene.numParticles_ = count; }
  // Reads a slot by block and position, past the count, so unused slots can be inspected too. A
  // block that was never allocated gives nullptr; neither argument is range checked here.
  static const nxParticle* Slot(const nxScene& scene, int block, int position) {
    const auto& b = scene.particleBlocks_[block];
    return b ? &b[position] : nullptr;
  }
};

namespace {

// The smallest concrete atmosphere shader. The tests compare its address and never render with it,
// so both overrides can do nothing.
class TestAtmos : public nxAtmosShader {
 public:
  void* GenerateSamples(nxRenderState&, nxAtomicIntegrator&, void*) override { return nullptr; }
  void ShadeSample(nxRenderState&, nxAtmosSample&) override {}
};

// Builds a triangle from one-based point indices. The other fields start as zero, so its normal
// indices are 0 until a test sets them.
nxTri Tri(uint32_t a, uint32_t b, uint32_t c) {
  nxTri t = {};
  t.points[0] = a;
  t.points[1] = b;
  t.points[2] = c;
  t.lastRayStamp = -1;
  return t;
}

// With the default eps of 0 each coordinate must match exactly; tests that involve rounding pass a
// tolerance.
void ExpectVec(const nxVector& v, double x, double y, double z, double eps = 0.0) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

TEST(Scene, NewSceneHasEmptyCountsAndDefaultSwitches) {
  nxScene scene;
  // One sum covers all the counts, so a failure here does not tell which of them is off.
  EXPECT_EQ(scene.NumMaterials() + scene.NumPts() + scene.NumHistoricalPts() + scene.NumTexVerts() +
                scene.NumNormals() + scene.NumParticles() + scene.NumTris() + scene.NumLights() +
                scene.NumGroups() + scene.NumSortedElements() + scene.TotalNumTrisAtPrep() +
                scene.TotalNumParticlesAtPrep(),
            0u);
  // Mode 2 is full visibility; the tests below use 1 for a holdout and 0 for invisible.
  EXPECT_EQ(scene.VisibilityMode(), 2);
  EXPECT_EQ(scene.VisibilityModeInRasteriser(), 2);
  EXPECT_EQ(scene.VisibilityModeInRayTracer(), 2);
  EXPECT_EQ(scene.PrimaryRenderMethod(), nxSceneRenderMethod::kDefault);
  EXPECT_TRUE(scene.AllowsTriSubdivision());
  EXPECT_TRUE(scene.AllowsOpacityShaders());
  EXPECT_TRUE(scene.IsAllowedInRendersThatSubdivide());
  EXPECT_TRUE(scene.CastsShadows());
  EXPECT_TRUE(scene.IsVisibleInReflections());
  EXPECT_FALSE(scene.IsSorted());
  EXPECT_FALSE(scene.IsPreppedForRender());
  EXPECT_EQ(scene.BoundingBoxR(), nxBoundingBox());
  EXPECT_EQ(scene.SortingBias(), 0.0);
  EXPECT_EQ(scene.GetHBackgroundMaterial(), 0u);
  EXPECT_EQ(scene.CurrentGroup(), 0);
  EXPECT_EQ(scene.GetOverrideSurfaceShader(), nullptr);
  EXPECT_EQ(scene.GetParticleInflator(), nullptr);
  EXPECT_EQ(scene.PRender(), nullptr);
  EXPECT_EQ(scene.GetPRenderTriCache(false), nullptr);
  EXPECT_EQ(scene.GetPTriAcceleratorClient(), nullptr);
  EXPECT_EQ(scene.GetPParticleAccelerator(), nullptr);
  EXPECT_EQ(scene.Skeleton(), nullptr);
  EXPECT_EQ(scene.AtmosList(), nullptr);
  const nxSceneGroupAffector& a = scene.GroupAffectors();
  EXPECT_EQ(a.visibilityMode, 2);
  EXPECT_TRUE(a.visibleInReflections && a.castsShadows);
}

TEST(Scene, InitMakesSkeletonAndEmptyAtmosphereListAndResetsSwitches) {
  nxScene scene;
  // Every switch is moved off its default first, since otherwise a missing reset in Init would go
  // unnoticed.
  scene.SetVisibilityMode(0);
  scene.SetCastsShadows(false);
  scene.SetSortingBias(5);
  scene.SetTransform(nxTranslate(nxVector(1, 2, 3)));
  scene.BeginGroupAffectors(1, false, false);
  scene.AddPoint({1, 2, 3});
  ASSERT_TRUE(scene.Init());
  EXPECT_EQ(scene.NumPts(), 0u);
  EXPECT_EQ(scene.VisibilityModeInRayTracer(), 2);
  EXPECT_TRUE(scene.CastsShadows());
  EXPECT_EQ(scene.SortingBias(), 0.0);
  // Element [0][3] is the x part of the move: 1 before Init, 0 once the transform is the default
  // again.
  EXPECT_EQ(scene.GetTransform().m.m[0][3], 0.0);
  EXPECT_EQ(scene.GroupAffectors().visibilityMode, 2);
  ASSERT_NE(scene.Skeleton(), nullptr);
  EXPECT_EQ(scene.Skeleton()->NumJoints(), 100);
  EXPECT_EQ(scene.Skeleton()->NumBones(), 99);
  // Joints are numbered from one, so joint 8 carries the values of step 7: 0.1 * 7 = 0.7 and
  // sin(1.4), about 0.985, both rounded to single precision.
  const nxSkeleton::SkJoint& j7 = scene.Skeleton()->GetJoint(8);
  EXPECT_EQ(j7.v[1], static_cast<float>(0.1 * 7));
  EXPECT_EQ(j7.v[3], static_cast<float>(std::sin(0.2 * 7)));
  // Bone i joins joints i and i + 1, which is why 100 joints give 99 bones and the last one ends
  // at joint 100.
  EXPECT_EQ(scene.Skeleton()->GetBone(99).joint1, 99u);
  EXPECT_EQ(scene.Skeleton()->GetBone(99).joint2, 100u);
  ASSERT_NE(scene.AtmosList(), nullptr);
  EXPECT_EQ(scene.AtmosList()->NumShaders(), 0);
  scene.Cleanup();
  EXPECT_EQ(scene.Skeleton(), nullptr);
  EXPECT_EQ(scene.AtmosList(), nullptr);
}

TEST(Scene, FetchStopsAtFirstZeroIndexAndZeroesTheRest) {
  nxScene scene;
  // Point i holds (i, 10i, 100i), so a fetched value shows which index was read.
  for (int i = 1; i <= 8; ++i) scene.AddPoint({float(i), float(10 * i), float(100 * i)});
  nxVector out[3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
  // Index 7 is valid, yet it comes after the 0 and must not be fetched.
  const uint32_t broken[] = {5, 0, 7};
  // A broken fetch returns 0, not the number of points read before the gap, although the first
  // output has been filled. Callers must test the result and not the outputs.
  EXPECT_EQ(scene.GetPointVecs(broken, out, 3, false), 0);
  ExpectVec(out[0], 5, 50, 500);
  ExpectVec(out[1], 0, 0, 0);
  ExpectVec(out[2], 0, 0, 0);

  const uint32_t full[] = {1, 2, 3};
  EXPECT_EQ(scene.GetPointVecs(full, out, 3, false), 3);
  ExpectVec(out[2], 3, 30, 300);
  nxFVector fout[2];
  EXPECT_EQ(scene.GetPointVecs(full, fout, 2, false), 2);
  EXPECT_EQ(fout[1], nxFVector(2, 20, 200));
  // Asking for nothing also returns 0, so a count of zero cannot be told from a broken fetch.
  EXPECT_EQ(scene.GetPointVecs(full, out, 0, false), 0);
}

TEST(Scene, TransformedPointsCarrySinglePrecisionAndProjectiveDivision) {
  nxScene scene;
  scene.AddPoint({0.1f, 0.0f, 0.0f});
  // Floats near 0.1 are about 7e-9 apart, so a move by 1e-9 is lost when the sum is rounded to
  // single precision. A result kept in double precision would differ and fail the exact comparison
  // below.
  scene.SetTransform(nxTranslate(nxVector(1e-9, 2, 3)));
  const uint32_t idx[] = {1};
  nxVector out;
  ASSERT_EQ(scene.GetPointVecs(idx, &out, 1, true), 1);
  EXPECT_EQ(out.x, static_cast<double>(static_cast<float>(double(0.1f) + 1e-9)));
  EXPECT_EQ(out.y, 2.0);
  // w = 2: each coordinate times the single-precision 1/2.
  nxMatrix4x4<double> m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
  scene.SetTransform(nxTransform<double>(m, m));
  ASSERT_EQ(scene.GetPointVecs(idx, &out, 1, true), 1);
  EXPECT_EQ(out.x, static_cast<double>(0.1f * 0.5f));
}

TEST(Scene, TransformedPointsAndNormalsReadTheMatrixByRows) {
  // The shear x' = x + 2y, then a move by (1, 2, 3). The plane x = 0 goes to x - 2y = -1, so its
  // normal (1, 0, 0) becomes (1, -2, 0) / sqrt 5; the plane y = 0 keeps its normal.
  nxMatrix4x4<double> shear(1, 2, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1);
  nxScene scene;
  scene.AddPoint({0.5f, 3.0f, 0.0f});
  scene.AddNormal({1, 0, 0});
  scene.AddNormal({0, 1, 0});
  scene.AddNormal({1e-7f, 0, 0});  // too short to normalise: times 1e6
  // Built from the matrix alone, this transform has to supply the inverse itself; the expected
  // normals depend on it, because a normal goes through the transposed inverse.
  scene.SetTransform(nxTransform<double>(shear));
  const uint32_t idx[] = {1, 2, 3};
  nxVector out[3];
  ASSERT_EQ(scene.GetPointVecs(idx, out, 1, true), 1);
  // By rows, x is 0.5 + 2 * 3 + 1 = 7.5, y is 3 + 2 = 5 and z is 0 + 3 = 3.
  ExpectVec(out[0], 7.5, 5, 3);
  ASSERT_EQ(scene.GetNormals(idx, out, 3, true), 3);
  ExpectVec(out[0], 1 / std::sqrt(5.0), -2 / std::sqrt(5.0), 0, 1e-6);
  ExpectVec(out[1], 0, 1, 0, 1e-6);
  // The transposed inverse gives (1e-7, -2e-7, 0), which is scaled by the fixed 1e6 instead of its
  // length, so the result is not a unit vector.
  ExpectVec(out[2], 0.1, -0.2, 0, 1e-6);

  // w = 3: x' times 1/3 rounded to single precision, the product in single precision.
  nxMatrix4x4<double> m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3);
  nxScene divided;
  divided.AddPoint({5, 0, 0});
  divided.SetTransform(nxTransform<double>(m, m));
  ASSERT_EQ(divided.GetPointVecs(idx, out, 1, true), 1);
  EXPECT_EQ(out[0].x, static_cast<double>(5.0f * static_cast<float>(1.0 / 3.0)));
  // Confirms that 5 and 3 can tell the two ways apart: rounding 1/3 first ends one float step
  // above 5/3 rounded once.
  EXPECT_NE(out[0].x, static_cast<double>(static_cast<float>(5.0 / 3.0)));
}

TEST(Scene, HistoricPairsRepeatCurrentPointWithoutHistory) {
  nxScene scene;
  scene.AddPoint({1, 2, 3});
  scene.AddPoint({4, 5, 6});
  const nxScene& c = scene;
  // Without history the history pointer is the current point itself, the same address, so readers
  // need no separate case.
  EXPECT_EQ(c.GetPPointHistory(2), c.GetPPoint(2));
  scene.MakeHistoricalPoints();
  // Once history exists it is a separate copy: writing 40 here must leave the current x at 4.
  scene.GetPPointHistory(2)->x = 40;
  const uint32_t idx[] = {2};
  nxScene::PAndPHistory pair;
  ASSERT_EQ(scene.GetHistoricPointVecs(idx, &pair, 1, false), 1);
  ExpectVec(pair.p, 4, 5, 6);
  ExpectVec(pair.pHistory, 40, 5, 6);
  scene.ClearHistoricalPoints();
  EXPECT_EQ(scene.NumHistoricalPts(), 0u);
}

TEST(Scene, TransformedNormalsAreUnitAndZeroStaysZero) {
  nxScene scene;
  scene.AddNormal({0, 3, 0});
  scene.AddNormal({0, 0, 0});
  // The inverse scale turns (0, 3, 0) into (0, 0.75, 0), which is then normalised to (0, 1, 0).
  scene.SetTransform(nxScale<double>(2, 4, 8));
  const uint32_t idx[] = {1, 2};
  nxVector out[2];
  ASSERT_EQ(scene.GetNormals(idx, out, 2, false), 2);
  ExpectVec(out[0], 0, 3, 0);  // untransformed: as stored
  ASSERT_EQ(scene.GetNormals(idx, out, 2, true), 2);
  ExpectVec(out[0], 0, 1, 0, 1e-7);
  // A zero normal has no length to divide by; it must come out as zero and not as NaN.
  ExpectVec(out[1], 0, 0, 0);
  // A rotation keeps the direction turned with the points.
  scene.SetTransform(nxRotateZ(3.14159265358979 / 2));
  ASSERT_EQ(scene.GetNormals(idx, out, 1, true), 1);
  ExpectVec(out[0], -1, 0, 0, 1e-6);
}

TEST(Scene, MaterialIndexZeroIsNoneAndMaterialsResolveThroughStore) {
  nxScene scene;
  // Scene material indices start at 1, and -1 stands for no store entry, because store index 0 may
  // be a real one.
  EXPECT_EQ(scene.GetPersistentMaterialIndex(0), -1);
  nxMaterial m;
  m.displacementTolerance = 0.25f;
  ASSERT_EQ(scene.AddMaterial(m), 1u);
  const int64_t store = scene.GetPersistentMaterialIndex(1);
  EXPECT_GE(store, 0);
  // Added outside a group and without a mask, a material gets -1, which has every ray bit set.
  EXPECT_EQ(nxGetPrivateGlobals().GetPersistentMaterial(store).rayMask, -1);
  nxMaterial* p = scene.GetPMaterial(1);
  EXPECT_EQ(p->displacementTolerance, 0.25f);
  // The same address, not an equal copy: a change made through the scene's pointer is a change to
  // the shared store entry.
  EXPECT_EQ(p, &nxGetPrivateGlobals().GetPersistentMaterial(store).material);
}

TEST(Scene, TransformedBoundingBoxMovesTheCorners) {
  nxScene scene;
  scene.SetTransform(nxTranslate(nxVector(1, 2, 3)));
  EXPECT_EQ(scene.BoundingBoxT(), nxBoundingBox({1, 2, 3}, {1, 2, 3}));  // zero box -> origin
  // A unit box, made by preparation in the scene's own space, moves with the transform.
  nxScene unit;
  unit.Init();
  // These three corners reach 0 and 1 on every axis, so one triangle is enough to span the whole
  // unit box.
  unit.AddPoint({0, 0, 0});
  unit.AddPoint({1, 1, 0});
  unit.AddPoint({0, 1, 1});
  unit.AddTri(Tri(1, 2, 3));
  unit.SetTransform(nxTranslate(nxVector(1, 2, 3)));
  unit.PrepForRender();
  // The transform was set before preparation, yet this box stays in the scene's own space;
  // BoundingBoxT applies the transform on top.
  EXPECT_EQ(unit.BoundingBoxR(), nxBoundingBox({0, 0, 0}, {1, 1, 1}));
  EXPECT_EQ(unit.BoundingBoxT(), nxBoundingBox({1, 2, 3}, {2, 3, 4}));
}

TEST(GeomGroup, QueriesUseAffectorsOrDefaults) {
  nxGeomGroup g;
  EXPECT_EQ(g.AllowedVisibilityMode(), 2);
  EXPECT_TRUE(g.MayBeVisibleOrHoldout());
  EXPECT_TRUE(g.MayBeVisibleInReflections());
  EXPECT_TRUE(g.MayCastShadows());
  // The fields are visibility mode, visible in reflections and casts shadows, in that order.
  g.affectors = std::make_unique<nxSceneGroupAffector>(nxSceneGroupAffector{0, false, true});
  EXPECT_FALSE(g.MayBeVisibleOrHoldout());
  EXPECT_FALSE(g.MayBeVisibleInReflections());
  EXPECT_TRUE(g.MayCastShadows());
  // The queries read the affectors at each call, so the change counts at once. Mode 1, a holdout,
  // passes this query where 0 does not.
  g.affectors->visibilityMode = 1;
  EXPECT_TRUE(g.MayBeVisibleOrHoldout());
}

TEST(GeomGroup, CopySharesSceneAndOwnsItsAffectors) {
  nxGeomGroup g;
  g.name = "a";
  g.CreateOwnedScene();
  g.affectors = std::make_unique<nxSceneGroupAffector>();
  nxGeomGroup copy(g);
  EXPECT_EQ(copy.scene, g.scene);
  // Both groups hold the same scene through a shared pointer, while the affectors are duplicated
  // so that an edit to one group cannot leak into the other.
  EXPECT_EQ(g.scene.use_count(), 2);
  EXPECT_NE(copy.affectors.get(), g.affectors.get());
  copy.affectors->castsShadows = false;
  EXPECT_TRUE(g.affectors->castsShadows);
  EXPECT_EQ(std::string(copy.name.Str()), "a");
  EXPECT_TRUE(copy.ownsScene);
  g.ownsScene = false;
  // Taken with the true case above, this shows that the flag is copied from the source and not set
  // by the copy constructor.
  EXPECT_FALSE(nxGeomGroup(g).ownsScene);
}

TEST(GeomGroup, RayMaskFollowsSwitchesAndRenderMethod) {
  struct Case {
    const char* what;
    int method;
    bool shadows, reflections, subdivide;
    nxSceneVisibilityMode mode, groupMode;
    bool groupShadows;
    uint32_t mask;
  };
  // The rows show the mask's make-up. Bit 0x1 follows shadows and 0x10 reflections. A visible or
  // holdout scene adds 0x2, plus 0x4 unless displacement is forced, plus 0x8 when ray tracing is
  // forced. If renders that subdivide are allowed, the low half is repeated in the high half: 0x17
  // becomes 0x170017.
  const Case kCases[] = {
      {"default, everything on", 0, true, true, true, 2, 2, true, 0x170017},
      {"force displacement", 1, true, true, true, 2, 2, true, 0x130013},
      {"force ray trace", 2, true, true, true, 2, 2, true, 0x1F001F},
      {"default without subdivision", 0, true, true, false, 2, 2, true, 0x17},
      {"holdout counts as visible", 0, false, false, false, 1, 2, true, 0x6},
      {"invisible child", 0, true, true, false, 0, 2, true, 0x11},
      {"group held back", 0, true, true, false, 2, 0, false, 0x10},
      {"no shadows, no reflections", 2, false, false, false, 2, 2, true, 0xE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxGeomGroup g;
    g.CreateOwnedScene();
    nxScene& s = *g.scene;
    s.SetPrimaryRenderMethod(static_cast<nxSceneRenderMethod::Method>(c.method));
    s.SetCastsShadows(c.shadows);
    s.SetIsVisibleInReflections(c.reflections);
    s.SetIsAllowedInRendersThatSubdivide(c.subdivide);
    // The ray tracer's own mode is the one set here, since the mask concerns rays.
    s.SetVisibilityModeInRayTracer(c.mode);
    // The group's reflection switch is on in every row, so the reflection bit varies with the
    // scene's switch alone.
    g.affectors = std::make_unique<nxSceneGroupAffector>(
        nxSceneGroupAffector{c.groupMode, true, c.groupShadows});
    // Scene and group must both agree: in the held back row the scene is visible and casts
    // shadows, but the group removes those bits and leaves 0x10.
    EXPECT_EQ(g.EmbreeRayMask(s), c.mask);
  }
}

TEST(SceneBuilding, AdditionsInsideGroupGoToChildButLightsStay) {
  nxScene scene;
  scene.Init();
  // This point goes to the parent before the group opens, so the index 1 returned for the next
  // point shows that the child counts for itself.
  scene.AddPoint({1, 1, 1});
  EXPECT_EQ(scene.BeginGroup("obj"), 1);
  EXPECT_EQ(scene.AddPoint({0, 0, 0}), 1u);
  // Triangle indices refer to the child's own points, of which there is one at this time.
  EXPECT_EQ(scene.AddTri(Tri(1, 1, 1)), 1u);
  EXPECT_EQ(scene.AddTexVert({0, 0, 0}), 1u);
  EXPECT_EQ(scene.AddNormal({0, 1, 0}), 1u);
  EXPECT_EQ(scene.AddParticle({{1, 2, 3}, 4, -1}), 1u);
  // A light goes to the parent even while a group is open; index 1 is its place in the parent's
  // list.
  EXPECT_EQ(scene.AddLight(nxLight()), 1u);
  // The population's inflator belongs to the group it fills, the shader override too.
  auto* inflator = reinterpret_cast<nxParticleInflator*>(&scene);  // compared only
  scene.AssignParticleInflator(inflator);
  auto* shader = reinterpret_cast<nxShader*>(&scene);  // compared only
  scene.AssignOverrideSurfaceShader(shader);
  // While a group is open the assignments are forwarded but the getters are not, so the parent
  // still answers for itself.
  EXPECT_EQ(scene.GetParticleInflator(), nullptr);
  EXPECT_EQ(scene.GetOverrideSurfaceShader(), nullptr);
  EXPECT_EQ(scene.NumPts(), 1u);
  EXPECT_EQ(scene.NumTris() + scene.NumTexVerts() + scene.NumNormals() + scene.NumParticles(), 0u);
  EXPECT_EQ(scene.NumLights(), 1u);
  scene.EndGroup();
  EXPECT_EQ(scene.CurrentGroup(), 0);
  const nxScene& child = *scene.GetPGroup(1)->scene;
  EXPECT_EQ(std::string(scene.GetPGroup(1)->name.Str()), "obj");
  EXPECT_TRUE(scene.GetPGroup(1)->ownsScene);
  EXPECT_EQ(child.NumPts(), 1u);
  EXPECT_EQ(child.NumParticles(), 1u);
  EXPECT_EQ(child.NumLights(), 0u);
  EXPECT_EQ(child.GetParticleInflator(), inflator);
  EXPECT_EQ(child.GetOverrideSurfaceShader(), shader);
  ASSERT_NE(child.Skeleton(), nullptr);  // the child was initialised
  // With the group closed, additions reach the parent again and carry on its numbering from 1 to
  // 2.
  EXPECT_EQ(scene.AddPoint({2, 2, 2}), 2u);
  scene.EndGroup();  // nothing open: nothing changes
  EXPECT_EQ(scene.CurrentGroup(), 0);
  EXPECT_EQ(scene.NumGroups(), 1u);
}

TEST(SceneBuilding, ScopedGroupClosesAtEndOfScope) {
  nxScene scene;
  scene.Init();
  {
    // The constructor opens the group and the destructor closes it, so the block's end replaces a
    // call to EndGroup.
    nxScopedSceneGroup group(scene, "g");
    EXPECT_EQ(group.GetHGroup(), 1u);
    EXPECT_EQ(scene.CurrentGroup(), 1);
    EXPECT_EQ(group.GetPGroup(), scene.GetPGroup(1));
  }
  EXPECT_EQ(scene.CurrentGroup(), 0);
}

TEST(SceneBuilding, MaterialInGroupGetsGroupRayMaskWhenClosed) {
  nxScene scene;
  scene.Init();
  // Affectors apply to groups begun afterwards, so this must come before BeginGroup. The group
  // hides reflections and allows shadows.
  scene.BeginGroupAffectors(2, false, true);
  scene.BeginGroup("g");
  nxMaterial m;
  EXPECT_EQ(scene.AddMaterial(m, 12345), 1u);
  EXPECT_EQ(scene.AddMaterial(m), 2u);
  EXPECT_EQ(scene.NumMaterials(), 0u);
  nxScene& child = *scene.GetPGroup(1)->scene;
  // Added with the group's mask of that moment, whatever mask the call gave: shadows and camera.
  for (uint32_t i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    const int64_t store = child.GetPersistentMaterialIndex(i);
    // Shadows give 0x1 and visibility 0x6, while reflections are held back by the group.
    // Subdivision is allowed by default, so the 7 appears in both halves.
    EXPECT_EQ(nxGetPrivateGlobals().GetPersistentMaterial(store).rayMask, 0x70007);
  }
  // Switches changed after the addition count when the group closes.
  child.SetCastsShadows(false);
  // Closing the group works out the mask anew and writes it to the store entries of the child's
  // materials, which turns 0x70007 into 0x60006.
  scene.EndGroup();
  const uint32_t expected = 0x60006;  // camera bits only: no shadows, group hides reflections
  for (uint32_t i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    const int64_t store = child.GetPersistentMaterialIndex(i);
    EXPECT_EQ(nxGetPrivateGlobals().GetPersistentMaterial(store).rayMask,
              static_cast<int32_t>(expected));
  }
}

TEST(SceneBuilding, AddedSceneListsAtmospheresAtOnceAndIsNotOwned) {
  TestAtmos fog;
  auto outside = std::make_shared<nxScene>();
  outside->Init();
  // A null atmosphere is refused with index 0 and takes no place, so the real one after it becomes
  // number 1.
  EXPECT_EQ(outside->AddAtmosphere(nullptr), 0u);
  EXPECT_EQ(outside->AddAtmosphere(&fog), 1u);
  outside->AddPoint({1, 2, 3});
  nxScene scene;
  scene.Init();
  scene.BeginGroupAffectors(1, true, false);
  // AddScene returns the new group's index but does not leave the group open, so the next
  // additions still go to the parent.
  EXPECT_EQ(scene.AddScene(outside, "attached"), 1);
  EXPECT_EQ(scene.CurrentGroup(), 0);
  // No EndGroup follows for an attached scene, so its atmospheres must join the parent's list
  // during AddScene itself.
  ASSERT_EQ(scene.AtmosList()->NumShaders(), 1);
  EXPECT_EQ(scene.AtmosList()->Shader(0), &fog);
  EXPECT_EQ(scene.AtmosList()->Affector(0).visibilityMode, 1);
  EXPECT_FALSE(scene.AtmosList()->Affector(0).castsShadows);
  EXPECT_FALSE(scene.GetPGroup(1)->ownsScene);
  EXPECT_EQ(scene.GetPGroup(1)->scene, outside);
  EXPECT_EQ(outside->NumAtmospheres(), 1u);
  // Cleaning up the parent leaves an attached scene alone.
  scene.Cleanup();
  EXPECT_EQ(outside->NumPts(), 1u);
  // The parent's group has dropped its share, leaving the test as sole holder of a scene that
  // still has its point.
  EXPECT_EQ(outside.use_count(), 1);
}

TEST(SceneBuilding, OwnedChildScenesAreCleanedWithTheParent) {
  nxScene scene;
  scene.Init();
  scene.BeginGroup("g");
  scene.AddPoint({1, 2, 3});
  // This extra share keeps the child alive through Cleanup, so the test can see that it was
  // emptied and not merely released.
  std::shared_ptr<nxScene> child = scene.GetPGroup(1)->scene;
  scene.EndGroup();
  scene.Cleanup();
  EXPECT_EQ(child->NumPts(), 0u);
  EXPECT_EQ(scene.NumGroups(), 0u);
}

TEST(SceneBuilding, AtmosphereInGroupJoinsParentListWithGroupAffectors) {
  TestAtmos fog;
  nxScene scene;
  scene.Init();
  scene.BeginGroup();
  EXPECT_EQ(scene.AddAtmosphere(&fog), 1u);
  // The atmosphere waits in the child while the group is open; EndGroup hands it to the parent's
  // list.
  EXPECT_EQ(scene.AtmosList()->NumShaders(), 0);
  scene.EndGroup();
  ASSERT_EQ(scene.AtmosList()->NumShaders(), 1);
  // No affectors were begun, so the list entry gets the default mode 2.
  EXPECT_EQ(scene.AtmosList()->Affector(0).visibilityMode, 2);
  EXPECT_EQ(scene.GetPGroup(1)->scene->NumAtmospheres(), 1u);
}

TEST(SceneBuilding, GroupAffectorsReachNextGroupAndResetAfterEnd) {
  nxScene scene;
  scene.Init();
  scene.BeginGroupAffectors(1, false, true);
  scene.BeginGroup();
  scene.EndGroup();
  scene.EndGroupAffectors();
  scene.BeginGroup();
  scene.EndGroup();
  // Read after the reset, the first group still has mode 1, so each group keeps affector values of
  // its own.
  const nxGeomGroup* first = scene.GetPGroup(1);
  EXPECT_EQ(first->AllowedVisibilityMode(), 1);
  EXPECT_FALSE(first->MayBeVisibleInReflections());
  EXPECT_TRUE(first->MayCastShadows());
  const nxGeomGroup* second = scene.GetPGroup(2);
  EXPECT_EQ(second->AllowedVisibilityMode(), 2);
  EXPECT_TRUE(second->MayBeVisibleInReflections());
  EXPECT_TRUE(second->MayCastShadows());
}

TEST(SceneBuilding, AssignmentsForwardToOpenGroup) {
  TestAtmos shader;
  nxScene scene;
  scene.Init();
  scene.BeginGroup();
  scene.AssignOverrideSurfaceShader(&shader);
  scene.EndGroup();
  EXPECT_EQ(scene.GetOverrideSurfaceShader(), nullptr);
  EXPECT_EQ(scene.GetPGroup(1)->scene->GetOverrideSurfaceShader(), &shader);
}

TEST(SceneParticles, BlocksOf32768WithFreshDefaults) {
  nxScene scene;
  // Particle k lies in block k / 32768 at position k % 32768. As indices start at 1, position 0 of
  // block 0 is skipped and the first block holds 32767 particles.
  for (int k = 1; k <= 32769; ++k) {
    ASSERT_EQ(scene.AddParticle({{float(k), 0, 0}, k, 7}), static_cast<uint32_t>(k));
  }
  struct Case {
    uint32_t k;
    int block, position;
  };
  for (const Case& c :
       {Case{1, 0, 1}, Case{32767, 0, 32767}, Case{32768, 1, 0}, Case{32769, 1, 1}}) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(scene.GetPParticle(c.k), nxSceneTestAccess::Slot(scene, c.block, c.position));
    EXPECT_EQ(scene.GetPParticle(c.k)->position[0], float(c.k));
  }
  // Slots nobody wrote keep the fresh values.
  const nxParticle* unused = nxSceneTestAccess::Slot(scene, 1, 2);
  EXPECT_EQ(unused->instance, 0);
  EXPECT_EQ(unused->lastRayStamp, -1);
  // Blocks are allocated when first needed: 32769 particles reach block 1, so block 2 is still
  // missing.
  EXPECT_EQ(nxSceneTestAccess::Slot(scene, 2, 0), nullptr);
  const nxParticle* first = scene.GetPParticle(1);
  scene.AddParticle({{0, 0, 0}, 0, -1});
  EXPECT_EQ(scene.GetPParticle(1), first);  // addresses stay put
}

TEST(SceneParticles, LimitReportsErrorAndChangesNothing) {
  nxScene scene;
  scene.AddParticle({{1, 2, 3}, 0, -1});
  // Setting the count stands in for adding 2^30 particles, which would take far too much time and
  // memory.
  nxSceneTestAccess::SetParticleCount(scene, 1073741824);  // 2^30
  testing::internal::CaptureStderr();
  // Index 0 reports the failure, as it is never a valid particle.
  EXPECT_EQ(scene.AddParticle({{1, 2, 3}, 0, -1}), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: AddParticle: maximum count exceeded!\n");
  EXPECT_EQ(scene.NumParticles(), 1073741824u);
  // One below the limit an addition must still succeed, so the limit itself is a usable index.
  nxSceneTestAccess::SetParticleCount(scene, 1073741823);
  EXPECT_EQ(scene.AddParticle({{1, 2, 3}, 0, -1}), 1073741824u);  // block 32768, position 0
  nxSceneTestAccess::SetParticleCount(scene, 1);                  // only blocks 0 and 32768 exist
}

// A new table on a scene that holds particles starts the count again with it.
TEST(SceneParticles, ANewTableEmptiesTheScene) {
  nxScene scene;
  scene.AddParticle({{1, 2, 3}, 4, 5});
  scene.AddParticle({{6, 7, 8}, 9, 10});
  EXPECT_EQ(scene.AllocParticleList(), 1);
  EXPECT_EQ(scene.NumParticles(), 0u);
  // Numbering starts again at 1, and the slot now holds the new values in place of those of the
  // old particle.
  EXPECT_EQ(scene.AddParticle({{11, 12, 13}, 14, 15}), 1u);
  EXPECT_EQ(scene.NumParticles(), 1u);
  EXPECT_EQ(scene.GetPParticle(1)->position[0], 11.0f);
  EXPECT_EQ(scene.GetPParticle(1)->instance, 14);
}

TEST(SceneLists, ClearNormalsKeepsOrZeroesTriangleIndices) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    nxScene scene;
    scene.AddNormal({0, 1, 0});
    nxTri t = Tri(1, 1, 1);
    t.normals[0] = t.normals[1] = t.normals[2] = 1;
    scene.AddTri(t);
    scene.ClearNormals(keep);
    EXPECT_EQ(scene.NumNormals(), 0u);
    // With keep set, the indices still say 1 although the list is empty; they have meaning again
    // once normals are added back.
    EXPECT_EQ(scene.GetPTri(1)->normals[2], keep ? 1u : 0u);
  }
  nxScene bare;  // no normals: triangle indices stay
  nxTri t = Tri(1, 1, 1);
  t.normals[0] = 5;
  bare.AddTri(t);
  // With no normals to clear the call leaves the triangles alone, even when asked not to keep
  // their indices.
  bare.ClearNormals(false);
  EXPECT_EQ(bare.GetPTri(1)->normals[0], 5u);
}

TEST(SceneLists, TrimKeepsLeadingElementsOnlyWhenShorter) {
  nxScene scene;
  for (uint32_t i = 1; i <= 8; ++i) scene.AddTri(Tri(i, i, i));
  // A length beyond the current 8 is ignored; trimming never grows a list.
  scene.TrimTriList(9);
  EXPECT_EQ(scene.NumTris(), 8u);
  scene.TrimTriList(5);
  EXPECT_EQ(scene.NumTris(), 5u);
  EXPECT_EQ(scene.GetPTri(5)->points[0], 5u);
  for (int i = 0; i < 3; ++i) scene.AddPoint({0, 0, 0});
  scene.TrimPointList(1);
  EXPECT_EQ(scene.NumPts(), 1u);
}

TEST(Scene, TriangleNormalFollowsReversedCornerOrder) {
  nxScene scene;
  scene.AddPoint({0, 0, 0});
  scene.AddPoint({1, 0, 0});
  scene.AddPoint({0, 1, 0});
  const nxTri t = Tri(1, 2, 3);
  // These corners run counterclockwise seen from +z, where the usual cross product of the edges
  // would give +z. The scene's convention gives -z.
  ExpectVec(scene.CalcTriNormal(&t, false), 0, 0, -1);
  scene.SetTransform(nxRotateX(3.14159265358979));
  // Half a turn about x takes (0, 1, 0) to (0, -1, 0), which reverses the winding and so the
  // normal.
  ExpectVec(scene.CalcTriNormal(&t, true), 0, 0, 1, 1e-6);
  scene.AddPoint({0, 0, 0});
  // Points 1 and 4 coincide, so the triangle has no area; the normal must be zero and not NaN.
  const nxTri flat = Tri(1, 4, 1);
  ExpectVec(scene.CalcTriNormal(&flat, false), 0, 0, 0);
  // Too small to normalise (cross product 1e-14 long): times 1e12.
  scene.AddPoint({1e-7f, 0, 0});
  scene.AddPoint({0, 1e-7f, 0});
  const nxTri tiny = Tri(4, 5, 6);
  ExpectVec(scene.CalcTriNormal(&tiny, false), 0, 0, -0.01, 1e-9);
}

TEST(Scene, RenderTriCacheIsMadeOnRequest) {
  nxScene scene;
  nxScene::RenderTriCache* cache = scene.GetPRenderTriCache(true);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->value1, 0);
  EXPECT_EQ(cache->value2, 1);
  EXPECT_TRUE(cache->queue1.empty() && cache->queue2.empty());
  // Passing false never creates a cache; here it finds the one made above, where a new scene gives
  // nullptr.
  EXPECT_EQ(scene.GetPRenderTriCache(false), cache);
  nxRenderTri fresh;
  EXPECT_EQ(fresh.material, -1);
  EXPECT_EQ(fresh.group, nullptr);
  EXPECT_EQ(fresh.edgeValues[2], -1.0);
  EXPECT_EQ(fresh.vertexIds[1], 0);
  EXPECT_EQ(fresh.morphWeights[0], 0.0f);
}

TEST(Scene, ProgenitorCacheKeepsTheSubmittedScene) {
  nxScene scene;
  EXPECT_EQ(scene.GetPProgenitorCacheForLiveMods(), nullptr);
  auto other = std::make_shared<nxScene>();
  // The scene keeps a share of the submitted scene itself, so the getter returns the same pointer
  // and not a copy.
  scene.SubmitProgenitorCacheForLiveMods(other);
  EXPECT_EQ(scene.GetPProgenitorCacheForLiveMods(), other);
}

}  // namespace
