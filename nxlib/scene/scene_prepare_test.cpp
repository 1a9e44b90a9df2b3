// Tests of preparing a scene for render, sorting its elements and the legacy accelerators.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nxlib/accel/bih.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/scene.h"

namespace {

// Checks scene preparation, cleanup, sorting, the legacy hierarchies and pre-splitting on small
// scenes whose expected numbers can be worked out by hand. The helpers build triangles with points
// of their own, particles and child scenes, and two stub classes stand in for a particle inflator
// and an atmosphere shader. Most tests fill a scene, run one or two scene calls and then read the
// result back through the getters. Sorting tests share a fixture with one triangle and one
// particle, and the splitting tests compare counts, areas and points before and after.
nxTri Tri(uint32_t a, uint32_t b, uint32_t c, uint32_t material = 0) {
  nxTri t = {};
  t.points[0] = a;
  t.points[1] = b;
  t.points[2] = c;
  t.material = material;
  t.lastRayStamp = -1;
  return t;
}

// Narrows to single precision, the form in which a scene stores its points. Near 3e6 this rounds a
// coordinate to a multiple of 0.25, which the last splitting test relies on.
nxPoint Point(const nxVector& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Adds a triangle with three points of its own to the scene (or its open group).
uint32_t AddTri(nxScene& scene, const nxVector& a, const nxVector& b, const nxVector& c,
                uint32_t material = 0) {
  // The three points get consecutive numbers, so the first one is enough to name them all; in an
  // empty scene the triangle uses points 1, 2 and 3.
  const uint32_t i = scene.AddPoint(Point(a));
  scene.AddPoint(Point(b));
  scene.AddPoint(Point(c));
  return scene.AddTri(Tri(i, i + 1, i + 2, material));
}

nxParticle Particle(float x, float y, float z) {
  nxParticle p = {};
  p.position[0] = x;
  p.position[1] = y;
  p.position[2] = z;
  p.lastRayStamp = -1;
  return p;
}

// Particles as cubes of edge 2.
class CubeInflator : public nxParticleInflator {
 public:
  // Gives particles an extent that shows up in the bounds: one at z = 10 covers 9 to 11. The two
  // ray methods below report nothing, as no test here sends a ray at a particle.
  nxBoundingBox ParticleBoundingBox(nxParticle& p) override {
    const nxVector c(p.position[0], p.position[1], p.position[2]);
    return {c - nxVector(1, 1, 1), c + nxVector(1, 1, 1)};
  }
  bool InflateMore(nxRenderState&, nxParticle&, int&) override { return false; }
  bool IntersectRay(int, const nxRay&, nxRenderState&, nxParticle&, nxIntersection&) override {
    return false;
  }
};

// Records how often it was told of a render and with which state; lastState stays null until the
// first call. The sampling methods are empty because nothing here shades.
class CountingAtmos : public nxAtmosShader {
 public:
  bool OnAddToRender(nxRenderingInterface& ri) override {
    ++calls;
    lastState = ri.RenderState();
    return true;
  }
  void* GenerateSamples(nxRenderState&, nxAtomicIntegrator&, void*) override { return nullptr; }
  void ShadeSample(nxRenderState&, nxAtmosSample&) override {}
  int calls = 0;
  nxRenderState* lastState = nullptr;
};

// Returned as a shared pointer, the form in which groups hold their children, so a test can keep
// its own share and look at the child after the parent has changed.
std::shared_ptr<nxScene> NewScene() {
  auto s = std::make_shared<nxScene>();
  s->Init();
  return s;
}

TEST(ScenePrepare, PreparesOnceUntilCleanupAndAgainAfterIt) {
  nxScene scene;
  scene.Init();
  AddTri(scene, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(scene.GetPTriAcceleratorClient(), nullptr);
  scene.PrepForRender();
  ASSERT_TRUE(scene.IsPreppedForRender());
  EXPECT_EQ(scene.TotalNumTrisAtPrep(), 1u);
  nxAcceleratorClient* client = scene.GetPTriAcceleratorClient();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->NumItems(), 1);
  EXPECT_NE(scene.GetPParticleAcceleratorClient(), nullptr);
  // Preparation creates only the clients; the accelerators themselves stay null until something
  // builds them.
  EXPECT_EQ(scene.GetPTriAccelerator(), nullptr);
  EXPECT_EQ(scene.GetPParticleAccelerator(), nullptr);

  // Comes too late for the finished preparation. The total stays at 1 and the client is still the
  // same object, so nothing was rebuilt.
  AddTri(scene, {0, 0, 5}, {1, 0, 5}, {0, 1, 5});
  scene.PrepForRender();
  EXPECT_EQ(scene.TotalNumTrisAtPrep(), 1u) << "the second call does nothing";
  EXPECT_EQ(scene.GetPTriAcceleratorClient(), client);

  scene.Cleanup();
  EXPECT_FALSE(scene.IsPreppedForRender());
  EXPECT_EQ(scene.TotalNumTrisAtPrep(), 0u);
  EXPECT_EQ(scene.GetPTriAcceleratorClient(), nullptr);
  EXPECT_EQ(scene.GetPParticleAcceleratorClient(), nullptr);
  // Cleanup emptied the scene as well as clearing the flag, so both triangles are added afresh and
  // the total of 2 belongs to a new preparation.
  scene.Init();
  AddTri(scene, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddTri(scene, {0, 0, 5}, {1, 0, 5}, {0, 1, 5});
  scene.PrepForRender();
  EXPECT_EQ(scene.TotalNumTrisAtPrep(), 2u);
}

// Moves the settings away from their defaults before a second Init, so that one left untouched
// would show its odd value. The render pointer is the exception and has to survive.
TEST(ScenePrepare, InitGivesBackEverySwitchAndKeepsTheRender) {
  nxRender render;
  CubeInflator inflator;
  nxScene scene;
  scene.Init();
  scene.SetTransform(nxTranslate(nxVector(1, 2, 3)));
  scene.SetAllowsTriSubdivision(false);
  scene.SetAllowsOpacityShaders(false);
  scene.SetIsAllowedInRendersThatSubdivide(false);
  scene.SetCastsShadows(false);
  scene.SetIsVisibleInReflections(false);
  scene.SetSortingBias(3.0);
  scene.SetVisibilityMode(kNxSceneHoldout);
  scene.SetVisibilityModeInRasteriser(kNxSceneInvisible);
  scene.SetVisibilityModeInRayTracer(kNxSceneInvisible);
  scene.SetPrimaryRenderMethod(nxSceneRenderMethod::kForceRayTrace);
  // Neither these affectors nor the group begun below are ended. The second Init has to drop both,
  // which shows in the default affectors, a current group of 0 and no groups.
  scene.BeginGroupAffectors(kNxSceneHoldout, false, false);
  scene.SetBackgroundMaterial(scene.AddMaterial(nxMaterial()));
  scene.AssignParticleInflator(&inflator);
  scene.SetRender(&render);
  scene.BeginGroup();

  ASSERT_TRUE(scene.Init());
  // The translation sits in the last column, so zeros there in the matrix and in its inverse mean
  // that it is gone. The 1 on the diagonal rules out a matrix that was merely filled with zeros.
  EXPECT_EQ(scene.GetTransform().m.m[0][3], 0.0);
  EXPECT_EQ(scene.GetTransform().mInv.m[2][3], 0.0);
  EXPECT_EQ(scene.GetTransform().m.m[1][1], 1.0);
  EXPECT_TRUE(scene.AllowsTriSubdivision());
  EXPECT_TRUE(scene.AllowsOpacityShaders());
  EXPECT_TRUE(scene.IsAllowedInRendersThatSubdivide());
  EXPECT_TRUE(scene.CastsShadows());
  EXPECT_TRUE(scene.IsVisibleInReflections());
  EXPECT_EQ(scene.SortingBias(), 0.0);
  EXPECT_EQ(scene.VisibilityMode(), kNxSceneVisible);
  EXPECT_EQ(scene.VisibilityModeInRasteriser(), kNxSceneVisible);
  EXPECT_EQ(scene.VisibilityModeInRayTracer(), kNxSceneVisible);
  EXPECT_EQ(scene.PrimaryRenderMethod(), nxSceneRenderMethod::kDefault);
  EXPECT_EQ(scene.GroupAffectors().visibilityMode, kNxSceneVisible);
  EXPECT_TRUE(scene.GroupAffectors().visibleInReflections);
  EXPECT_TRUE(scene.GroupAffectors().castsShadows);
  EXPECT_EQ(scene.GetHBackgroundMaterial(), 0u);
  EXPECT_EQ(scene.NumMaterials(), 0u);
  EXPECT_EQ(scene.GetParticleInflator(), nullptr);
  EXPECT_EQ(scene.CurrentGroup(), 0);
  EXPECT_EQ(scene.NumGroups(), 0u);
  EXPECT_EQ(scene.PRender(), &render);
  scene.SetRender(nullptr);
}

// Puts something of many kinds into the scene and runs preparation, hierarchy building and sorting
// first, so that the zeros and nulls after Cleanup mean something was removed and not that it was
// never there.
TEST(ScenePrepare, CleanupEmptiesEverythingButLeavesAttachedScenesAlone) {
  CubeInflator inflator;
  CountingAtmos atmos;
  nxScene scene;
  scene.Init();
  AddTri(scene, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, scene.AddMaterial(nxMaterial()));
  scene.AddTexVert(nxTexVert());
  scene.AddNormal(nxNormal());
  scene.AddLight(nxLight());
  scene.AddAtmosphere(&atmos);
  scene.AssignParticleInflator(&inflator);
  scene.AssignOverrideSurfaceShader(&atmos);
  scene.AddParticle(Particle(0, 0, 0));
  scene.SetBackgroundMaterial(1);
  auto attached = NewScene();
  AddTri(*attached, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  scene.AddScene(attached);
  // Keeps a share of the child beyond its group, as the group itself is gone after Cleanup and
  // could no longer lead to it.
  std::shared_ptr<nxScene> owned;
  {
    // While the scoped group is open, elements added to the scene land in the child made for that
    // group; the end of the block closes it again.
    nxScopedSceneGroup group(scene, "owned");
    owned = group.GetPGroup()->scene;
    AddTri(scene, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  }
  scene.PrepForRender();
  scene.BuildLegacyTriAccelerator();
  scene.SortElements({0, 0, 1}, false);
  // The cache has to exist here, or the null that the getter returns after Cleanup would prove
  // nothing.
  ASSERT_NE(scene.GetPRenderTriCache(true), nullptr);

  ASSERT_TRUE(scene.Cleanup());
  EXPECT_EQ(scene.NumMaterials(), 0u);
  EXPECT_EQ(scene.NumPts(), 0u);
  EXPECT_EQ(scene.NumTexVerts(), 0u);
  EXPECT_EQ(scene.NumNormals(), 0u);
  EXPECT_EQ(scene.NumTris(), 0u);
  EXPECT_EQ(scene.NumLights(), 0u);
  EXPECT_EQ(scene.NumAtmospheres(), 0u);
  EXPECT_EQ(scene.NumParticles(), 0u);
  EXPECT_EQ(scene.NumGroups(), 0u);
  EXPECT_EQ(scene.GetParticleInflator(), nullptr);
  EXPECT_EQ(scene.GetOverrideSurfaceShader(), nullptr);
  EXPECT_EQ(scene.GetHBackgroundMaterial(), 0u);
  EXPECT_FALSE(scene.IsSorted());
  EXPECT_FALSE(scene.IsPreppedForRender());
  EXPECT_EQ(scene.GetPTriAccelerator(), nullptr);
  EXPECT_EQ(scene.GetPRenderTriCache(false), nullptr);
  EXPECT_EQ(scene.Skeleton(), nullptr);
  EXPECT_EQ(scene.AtmosList(), nullptr);
  // The owned child is cleaned up with its parent, the attached one keeps what it holds.
  EXPECT_EQ(owned->NumTris(), 0u);
  EXPECT_FALSE(owned->IsPreppedForRender());
  EXPECT_EQ(attached->NumTris(), 1u);
  EXPECT_TRUE(attached->IsPreppedForRender());
  // Built through the parent's call to BuildLegacyTriAccelerator, which descends into child
  // scenes, and still there after the parent's Cleanup.
  EXPECT_NE(attached->GetPTriAccelerator(), nullptr);
}

TEST(ScenePrepare, GroupOnlyScenesFollowTheirChildrenButOnlyEverSwitchOff) {
  // The child fields are applied to both children, the want fields are what the parent must report
  // after preparation.
  struct Case {
    const char* name;
    bool ownTriangle;
    nxSceneVisibilityMode childMode;
    bool childCasts;
    bool childReflects;
    nxSceneRenderMethod::Method childMethod;
    nxSceneVisibilityMode wantMode;
    bool wantCasts;
    bool wantReflects;
    nxSceneRenderMethod::Method wantMethod;
  };
  using M = nxSceneRenderMethod::Method;
  // A holdout child counts as visible, and the parent then stays visible; it does not become a
  // holdout itself. In the last case the scene has a triangle of its own, so the rule is skipped
  // and it keeps its switches and its default method although the children force ray tracing.
  const Case kCases[] = {
      {"invisible child", false, kNxSceneInvisible, true, true, M::kDefault, kNxSceneInvisible,
       true, true, M::kDefault},
      {"visible child", false, kNxSceneVisible, true, true, M::kDefault, kNxSceneVisible, true,
       true, M::kDefault},
      {"holdout child", false, kNxSceneHoldout, true, true, M::kDefault, kNxSceneVisible, true,
       true, M::kDefault},
      {"no shadows nor reflections", false, kNxSceneVisible, false, false, M::kForceRayTrace,
       kNxSceneVisible, false, false, M::kForceRayTrace},
      {"own triangle keeps switches", true, kNxSceneInvisible, false, false, M::kForceRayTrace,
       kNxSceneVisible, true, true, M::kDefault},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    if (c.ownTriangle) AddTri(scene, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Two children with equal settings, so the result does not depend on which of them comes last
    // and supplies the render method.
    for (int g = 0; g < 2; ++g) {
      auto child = NewScene();
      AddTri(*child, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
      child->SetVisibilityMode(c.childMode);
      child->SetCastsShadows(c.childCasts);
      child->SetIsVisibleInReflections(c.childReflects);
      child->SetPrimaryRenderMethod(c.childMethod);
      scene.AddScene(child);
    }
    scene.PrepForRender();
    // An invisible result has to show in the general mode and in those for the rasteriser and the
    // ray tracer alike.
    EXPECT_EQ(scene.VisibilityMode(), c.wantMode);
    EXPECT_EQ(scene.VisibilityModeInRasteriser(), c.wantMode);
    EXPECT_EQ(scene.VisibilityModeInRayTracer(), c.wantMode);
    EXPECT_EQ(scene.CastsShadows(), c.wantCasts);
    EXPECT_EQ(scene.IsVisibleInReflections(), c.wantReflects);
    EXPECT_EQ(scene.PrimaryRenderMethod(), c.wantMethod);
  }
}

// The child is visible and casts shadows, so preparation finds nothing to switch off. The parent's
// own settings, both off from the start, must come through unchanged and not be raised to match
// the child.
TEST(ScenePrepare, SwitchedOffGroupSceneIsNotSwitchedOnByAVisibleChild) {
  nxScene scene;
  scene.Init();
  scene.SetCastsShadows(false);
  scene.SetVisibilityMode(kNxSceneInvisible);
  auto child = NewScene();
  AddTri(*child, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  scene.AddScene(child);
  scene.PrepForRender();
  EXPECT_FALSE(scene.CastsShadows());
  EXPECT_EQ(scene.VisibilityMode(), kNxSceneInvisible);
}

TEST(ScenePrepare, ASharedChildIsPreparedOnceAndCountedForEachGroup) {
  nxScene scene;
  scene.Init();
  auto child = NewScene();
  AddTri(*child, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  CubeInflator inflator;
  child->AssignParticleInflator(&inflator);
  child->AddParticle(Particle(0, 0, 0));
  scene.AddScene(child);
  // Prepared ahead of the parent, so an unchanged client pointer afterwards shows that the parent
  // skipped this child and did not prepare it a second time.
  child->PrepForRender();
  nxAcceleratorClient* childClient = child->GetPTriAcceleratorClient();
  scene.AddScene(child);
  {
    nxScopedSceneGroup group(scene, "own");
    AddTri(scene, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  }
  scene.PrepForRender();
  EXPECT_EQ(child->GetPTriAcceleratorClient(), childClient);
  // Groups are numbered from 1: the shared child takes groups 1 and 2, the scoped one is group 3.
  EXPECT_TRUE(scene.GetPGroup(3)->scene->IsPreppedForRender());
  // The shared child adds 1 triangle for each of its two groups and the scoped group adds 1 more,
  // which makes 3. Only the shared child has a particle, counted twice.
  EXPECT_EQ(scene.TotalNumTrisAtPrep(), 3u);
  EXPECT_EQ(scene.TotalNumParticlesAtPrep(), 2u);
}

TEST(ScenePrepare, BoundsCoverOwnElementsAndTransformedChildrenInTheScenesSpace) {
  nxScene scene;
  scene.Init();
  nxMaterial displaceable;
  displaceable.displacementTolerance = 1.0f;
  // Longest edge 2: the box grows by 2 on every side.
  AddTri(scene, {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, scene.AddMaterial(displaceable));
  CubeInflator inflator;
  scene.AssignParticleInflator(&inflator);
  scene.AddParticle(Particle(0, 0, 10));
  auto child = NewScene();
  AddTri(*child, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  child->SetAllowsTriSubdivision(false);
  // The matrix and its inverse are separate members, so the shift has to be written into both,
  // with opposite signs.
  nxTransform<double> moved;
  moved.m.m[0][3] = -20.0;
  moved.mInv.m[0][3] = 20.0;
  child->SetTransform(moved);
  scene.AddScene(child);
  scene.PrepForRender();
  // The child's box in its own space does not show the shift by -20; that enters when the parent
  // merges the transformed box.
  EXPECT_EQ(child->BoundingBoxR(), nxBoundingBox({0, 0, 0}, {1, 1, 0}));
  // In x the box starts at -20, where the moved child begins, and ends at 4, the triangle's 2 plus
  // its margin of 2. In y it runs from 0 - 2 to 1 + 2. In z the margin gives -2, and the
  // particle's cube gives 10 + 1.
  EXPECT_EQ(scene.BoundingBoxR(), nxBoundingBox({-20, -2, -2}, {4, 3, 11}));
}

TEST(ScenePrepare, EmptySceneHasAZeroBox) {
  nxScene scene;
  scene.Init();
  scene.SetTransform(nxTransform<double>());
  // Nothing is merged, so the box keeps the default value assigned at the start of preparation.
  scene.PrepForRender();
  EXPECT_EQ(scene.BoundingBoxR(), nxBoundingBox());
}

// The shader and the state are declared before the scene, so they outlive it; the scene and the
// render are given plain pointers to them.
TEST(ScenePrepare, AtmospheresHearOfTheRenderThroughItsMainState) {
  CountingAtmos atmos;
  nxRenderState state(nullptr, nullptr);
  nxRender render;
  nxScene scene;
  scene.Init();
  scene.AtmosList()->Add(&atmos, nxSceneGroupAffector());
  scene.PrepForRender();
  EXPECT_EQ(atmos.calls, 0) << "no render";
  scene.Cleanup();
  scene.Init();
  // Cleanup dropped the earlier list along with its entry, so the shader is added again to the
  // list that Init provides.
  scene.AtmosList()->Add(&atmos, nxSceneGroupAffector());
  // The render and its state both have to be in place before PrepForRender, which checks for each
  // of them before it calls the shaders.
  scene.SetRender(&render);
  render.SetRenderState(&state);
  scene.PrepForRender();
  EXPECT_EQ(atmos.calls, 1);
  EXPECT_EQ(atmos.lastState, &state);
  scene.Cleanup();
}

TEST(ScenePrepare, TheRendersSceneGetsAnEmbreeSceneThatItsCleanupReleases) {
  nxRender render;
  nxScene scene;
  scene.Init();
  {
    nxScopedSceneGroup group(scene, "flat");
    group.GetPGroup()->scene->SetAllowsTriSubdivision(false);
    AddTri(scene, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  }
  scene.SetRender(&render);
  // The link is needed in both directions: preparation goes through the scene's pointer to the
  // render and builds the embree scene only if the render's scene is this very one.
  render.SetScene(&scene);
  scene.PrepForRender();
  EXPECT_NE(render.EmbreeData().Scene(), nullptr);
  EXPECT_TRUE(render.EmbreeData().HoldsToken());
  scene.Cleanup();
  EXPECT_EQ(render.EmbreeData().Scene(), nullptr);
  EXPECT_FALSE(render.EmbreeData().HoldsToken());
  // The render also has to let go of the scene, or it would keep pointing at one that has been
  // emptied.
  EXPECT_EQ(render.Scene(), nullptr);
}

TEST(ScenePrepare, CleaningUpAnotherSceneLeavesTheRendersSceneAlone) {
  nxRender render;
  nxScene rendered, other;
  rendered.Init();
  other.Init();
  {
    nxScopedSceneGroup group(rendered, "flat");
    group.GetPGroup()->scene->SetAllowsTriSubdivision(false);
    AddTri(rendered, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  }
  rendered.SetRender(&render);
  // Both scenes point to the render, but the render points only to the first. The other one
  // therefore builds no embree scene when prepared, and its Cleanup has to leave the existing one
  // in place.
  other.SetRender(&render);
  render.SetScene(&rendered);
  rendered.PrepForRender();
  other.PrepForRender();
  other.Cleanup();
  EXPECT_EQ(render.Scene(), &rendered);
  EXPECT_NE(render.EmbreeData().Scene(), nullptr);
  rendered.Cleanup();
  EXPECT_EQ(render.Scene(), nullptr);
}

TEST(ScenePrepare, LegacyAcceleratorBeforePreparationReportsAndBuildsNothing) {
  nxScene scene;
  scene.Init();
  AddTri(scene, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The message goes to stderr, so it is captured there and compared whole, with the prefix and
  // the line end that surround the text passed in.
  testing::internal::CaptureStderr();
  scene.BuildLegacyTriAccelerator();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "ERROR: BuildLegacyTriAccelerator() called before PrepForRender()\n");
  EXPECT_EQ(scene.GetPTriAccelerator(), nullptr);
}

TEST(ScenePrepare, LegacyAcceleratorsAreHierarchiesForTheSceneAndItsChildren) {
  nxScene scene;
  scene.Init();
  scene.SetAllowsTriSubdivision(false);
  AddTri(scene, {0, 0, 1}, {1, 0, 1}, {0, 1, 1});
  auto child = NewScene();
  AddTri(*child, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  scene.AddScene(child);
  scene.PrepForRender();
  scene.BuildLegacyTriAccelerator();
  nxAccelerator* accelerator = scene.GetPTriAccelerator();
  // The cast yields null both for a missing accelerator and for one of another type, so a single
  // check covers the two.
  ASSERT_NE(dynamic_cast<nxBIH*>(accelerator), nullptr);
  ASSERT_NE(dynamic_cast<nxBIH*>(child->GetPTriAccelerator()), nullptr);
  scene.BuildLegacyTriAccelerator();
  EXPECT_EQ(scene.GetPTriAccelerator(), accelerator) << "kept once built";

  // The ray-trace core's query reaches the triangle through the hierarchy.
  nxRenderState state(nullptr, nullptr);
  // Runs straight down z through (0.25, 0.25), which lies inside the triangle since 0.25 + 0.25 is
  // less than 1. The scene's own triangle is at z = 1 and the child's at z = 0, so the depth of
  // the hit tells which one was found.
  nxRay ray({0.25, 0.25, 5}, {0.25, 0.25, -5}, 1);
  nxIntersection hit;
  ASSERT_TRUE(state.IntersectRayTriAccelerator(0, ray, scene, hit, false));
  EXPECT_NEAR(hit.pos.z, 1.0, 1e-9);
  EXPECT_EQ(hit.triIndex, 1u);
}

// --- Sorting

struct SortFixture {
  // These two own elements are the base count of 2 in the tests below; a group that takes part
  // adds 2 more.
  SortFixture() {
    scene.Init();
    // Own triangle centroid z = 1; own particle z = 2.
    AddTri(scene, {0, 0, 0}, {3, 0, 3}, {0, 3, 0});
    scene.AddParticle(Particle(0, 0, 2));
  }
  // A group with one triangle of centroid z = zTri and one particle at zParticle.
  std::shared_ptr<nxScene> AddGroup(double zTri, float zParticle) {
    auto child = NewScene();
    AddTri(*child, {0, 0, zTri}, {1, 0, zTri}, {0, 1, zTri});
    child->AddParticle(Particle(0, 0, zParticle));
    scene.AddScene(child);
    return child;
  }
  // Lists the keys in sorted order. Elements are numbered from 1, as entry 0 of the array holds
  // none.
  std::vector<double> Keys() const {
    std::vector<double> keys;
    for (uint32_t i = 1; i <= scene.NumSortedElements(); ++i)
      keys.push_back(scene.GetSortedElementInfo(static_cast<int>(i)).key);
    return keys;
  }
  nxScene scene;
};

TEST(ScenePrepareSort, ElementsTakePartByVisibilityMethodAndRender) {
  struct Case {
    const char* name;
    nxSceneVisibilityMode sceneMode;
    nxSceneRenderMethod::Method childMethod;
    bool childAllowsSubdivision;
    bool sceneAllowsSubdivision;
    nxRenderContext::Context context;  // kNone: no render
    bool rayTraceEverything;
    uint32_t want;
  };
  using M = nxSceneRenderMethod::Method;
  const nxRenderContext::Context none = nxRenderContext::kNone;
  const nxRenderContext::Context preview = nxRenderContext::kPreview;
  const nxRenderContext::Context final = nxRenderContext::kFinalRender;
  // A want of 4 is the scene's own two elements plus the child's two, 2 means that the child is
  // left out, and 0 that the scene itself does not take part. In the last case the scene disallows
  // subdivision while default-method objects stay out, so it returns early and even a child with
  // forced displacement is not asked.
  const Case kCases[] = {
      {"invisible scene", kNxSceneInvisible, M::kDefault, true, true, none, false, 0},
      {"default method", kNxSceneVisible, M::kDefault, true, true, none, false, 4},
      {"force ray trace is out", kNxSceneVisible, M::kForceRayTrace, true, true, none, false, 2},
      {"preview keeps subdividing children", kNxSceneVisible, M::kDefault, true, true, preview,
       false, 4},
      {"preview leaves flat default children", kNxSceneVisible, M::kDefault, false, true, preview,
       false, 2},
      {"force displacement stays in", kNxSceneVisible, M::kForceDisplacement, false, true, preview,
       false, 4},
      {"ray trace everything", kNxSceneVisible, M::kDefault, false, true, final, true, 2},
      {"final render", kNxSceneVisible, M::kDefault, false, true, final, false, 4},
      {"flat scene in the preview", kNxSceneVisible, M::kForceDisplacement, true, false, preview,
       false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SortFixture f;
    f.scene.SetVisibilityMode(c.sceneMode);
    f.scene.SetAllowsTriSubdivision(c.sceneAllowsSubdivision);
    auto child = f.AddGroup(0.0, 0.0f);
    child->SetPrimaryRenderMethod(c.childMethod);
    child->SetAllowsTriSubdivision(c.childAllowsSubdivision);
    nxRender render;
    // With no render at all, default-method objects take part, which is the setting of the first
    // three cases.
    if (c.context != none) {
      render.SetRenderContext(c.context);
      render.SetRayTraceEverything(c.rayTraceEverything);
      f.scene.SetRender(&render);
    }
    f.scene.SortElements({0, 0, 1}, false);
    // Holds for the cases that want 0 as well: an empty result still counts as sorted.
    EXPECT_TRUE(f.scene.IsSorted());
    EXPECT_EQ(f.scene.NumSortedElements(), c.want);
    // The render is declared after the fixture and destroyed before it, so the scene has to give
    // up its pointer first.
    f.scene.SetRender(nullptr);
  }
}

// The first group is out through its child's rasteriser mode, the second through the affectors
// that are open while it is added. Either is enough alone, so only the fixture's own two elements
// remain.
TEST(ScenePrepareSort, GroupsOutOfTheRasteriserOrHeldBackByTheirAffectorsAreLeftOut) {
  SortFixture f;
  auto hidden = f.AddGroup(0.0, 0.0f);
  hidden->SetVisibilityModeInRasteriser(kNxSceneInvisible);
  f.scene.BeginGroupAffectors(kNxSceneInvisible, true, true);
  f.AddGroup(0.0, 0.0f);
  f.scene.EndGroupAffectors();
  f.scene.SortElements({0, 0, 1}, false);
  EXPECT_EQ(f.scene.NumSortedElements(), 2u);
}

TEST(ScenePrepareSort, KeysAreCentroidsOrPositionsAlongTheAxisLessBothBiases) {
  SortFixture f;
  f.scene.SetSortingBias(0.5);
  // The transform below lifts the triangle from z = -4 to 6, while the particle stays at -3. After
  // the biases, the two elements of this one child therefore stand at opposite ends of the order.
  auto child = f.AddGroup(-4.0, -3.0f);
  child->SetSortingBias(2.0);
  nxTransform<double> up;
  up.m.m[2][3] = 10.0;
  up.mInv.m[2][3] = -10.0;
  child->SetTransform(up);  // triangles are fetched transformed, particles are not
  f.scene.SortElements({0, 0, 1}, false);
  // Own triangle 1 - 0.5, own particle 2 - 0.5, child triangle 6 - 2 - 0.5, particle -3 - 2.5.
  EXPECT_EQ(f.Keys(), (std::vector<double>{-5.5, 0.5, 1.5, 3.5}));
  // An entry from a group names that group and its child scene, while the scene's own entries
  // carry a null group. Of tri and particle one is set and the other null.
  const nxTriSortElmt first = f.scene.GetSortedElementInfo(1);
  EXPECT_EQ(first.group, f.scene.GetPGroup(1));
  EXPECT_EQ(first.scene, child.get());
  EXPECT_EQ(first.tri, nullptr);
  EXPECT_EQ(first.particle, child->GetPParticle(1));
  const nxTriSortElmt own = f.scene.GetSortedElementInfo(2);
  EXPECT_EQ(own.group, nullptr);
  EXPECT_EQ(own.scene, &f.scene);
  EXPECT_EQ(own.tri, f.scene.GetPTri(1));
  EXPECT_EQ(own.particle, nullptr);
  // The reversed numbers start at 1 too, so number 1 is the last entry of the normal order.
  EXPECT_EQ(f.scene.GetSortedElementInfoReversed(1).key,
            f.scene.GetSortedElementInfo(static_cast<int>(f.scene.NumSortedElements())).key);
}

// Equal keys keep the order in which the elements are listed, as long as the sort's partitions
// are short enough for its insertion pass alone (at most five elements): own triangles, own
// particles, then the triangles of every group before the particles of every group.
TEST(ScenePrepareSort, ElementsAreListedOwnFirstThenGroupTrianglesThenGroupParticles) {
  struct Want {
    int group;  // 0: the scene's own; else the group number
    bool tri;
  };
  struct Case {
    const char* name;
    bool ownParticle;
    int groups;
    std::vector<Want> want;
  };
  // The cases have 4 and 5 elements, which stays within the limit given above. An own particle in
  // the second case would make 6, and the order of equal keys could no longer be relied on.
  const Case kCases[] = {
      {"one group", true, 1, {{0, true}, {0, false}, {1, true}, {1, false}}},
      {"two groups", false, 2, {{0, true}, {1, true}, {2, true}, {1, false}, {2, false}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    AddTri(scene, {0, 0, 0}, {3, 0, 3}, {0, 3, 0});
    if (c.ownParticle) scene.AddParticle(Particle(0, 0, 2));
    for (int g = 0; g < c.groups; ++g) {
      auto child = NewScene();
      AddTri(*child, {0, 0, 1}, {1, 0, 1}, {0, 1, 1});
      child->AddParticle(Particle(0, 0, -3));
      scene.AddScene(child);
    }
    // A zero axis turns each dot product into 0 and the biases are 0 as well, so nothing but the
    // order of listing is left to see.
    scene.SortElements({0, 0, 0}, false);  // every key 0
    ASSERT_EQ(scene.NumSortedElements(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      SCOPED_TRACE(i);
      const nxTriSortElmt e = scene.GetSortedElementInfo(static_cast<int>(i + 1));
      const Want& w = c.want[i];
      // Group 0 stands for the scene's own elements, for which the entry has a null group and the
      // scene itself as holder.
      nxGeomGroup* group = w.group ? scene.GetPGroup(static_cast<uint32_t>(w.group)) : nullptr;
      nxScene* holder = group ? group->scene.get() : &scene;
      EXPECT_EQ(e.group, group);
      EXPECT_EQ(e.scene, holder);
      EXPECT_EQ(e.tri, w.tri ? holder->GetPTri(1) : nullptr);
      EXPECT_EQ(e.particle, w.tri ? nullptr : holder->GetPParticle(1));
    }
  }
}

TEST(ScenePrepareSort, ByAreaPutsLargerTrianglesFirstAndStillKeysParticlesByPosition) {
  nxScene scene;
  scene.Init();
  AddTri(scene, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});  // twice the area: 1
  AddTri(scene, {0, 0, 0}, {4, 0, 0}, {0, 2, 0});  // 8
  scene.AddParticle(Particle(0, 0, -3));
  // The axis still matters for the particle, whose key is its z of -3. It lands between the two
  // triangles, at -8 and -1, because areas and positions are compared as plain numbers.
  scene.SortElements({0, 0, 1}, true);
  ASSERT_EQ(scene.NumSortedElements(), 3u);
  EXPECT_EQ(scene.GetSortedElementInfo(1).key, -8.0);
  EXPECT_EQ(scene.GetSortedElementInfo(1).tri, scene.GetPTri(2));
  EXPECT_EQ(scene.GetSortedElementInfo(2).key, -3.0);
  EXPECT_NE(scene.GetSortedElementInfo(2).particle, nullptr);
  EXPECT_EQ(scene.GetSortedElementInfo(3).key, -1.0);
  // Sorting again replaces the previous result; Cleanup forgets it.
  scene.SortElements({0, 0, 1}, false);
  EXPECT_EQ(scene.NumSortedElements(), 3u);
  scene.Cleanup();
  EXPECT_FALSE(scene.IsSorted());
  EXPECT_EQ(scene.NumSortedElements(), 0u);
}

}  // namespace

// --- Pre-splitting

namespace {

TEST(ScenePrepareSplit, NeedsARenderAndSplitsLargeTrianglesUntilTheViewIsContent) {
  nxScene scene;
  scene.Init();
  {
    nxScopedSceneGroup group(scene, "big");
    // A right triangle with legs of 8 and 6, so its area is 24. It lies flat at z = 1, across the
    // line of sight of a view set up from z = -10.
    AddTri(scene, {-4, -3, 1}, {4, -3, 1}, {-4, 3, 1});
  }
  nxScene& child = *scene.GetPGroup(1)->scene;
  nxView view;
  view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false, kProjectionPerspective);

  // Without a render the call has to give up before it touches the child, so the triangle count
  // stays at 1.
  nxRenderState alone(nullptr, nullptr);
  EXPECT_EQ(scene.PreSplitTris(view, alone), 0);
  EXPECT_EQ(child.NumTris(), 1u);

  nxRender render;
  nxRenderState state(&render, nullptr);
  if (!state.context->edgeVertexCache) state.context->CreateEdgeVertexCache();
  ASSERT_EQ(scene.PreSplitTris(view, state), 1);
  const uint32_t n = child.NumTris();
  EXPECT_GT(n, 1u);
  // Going from 1 triangle to n takes n - 1 splits, since each one adds a single triangle.
  EXPECT_EQ(child.NumPts(), 3u + (n - 1)) << "one new point per split";
  // The pieces still tile the original triangle: their areas add up to 24.
  double area = 0.0;
  for (uint32_t i = 1; i <= n; ++i) {
    nxVector p[3];
    child.GetPointVecs(child.GetPTri(i)->points, p, 3, false);
    area += 0.5 * (p[1] - p[0]).Cross(p[2] - p[0]).Length();
    // The middle of two points at z = 1 is 1 with no rounding, so the comparison can be exact.
    EXPECT_EQ(p[0].z, 1.0);
  }
  // The tolerance leaves room for new points being rounded to single precision; a gap or an
  // overlap between pieces would show as a larger difference.
  EXPECT_NEAR(area, 24.0, 1e-4);
  // Splitting again finds nothing more to split.
  ASSERT_EQ(scene.PreSplitTris(view, state), 1);
  EXPECT_EQ(child.NumTris(), n);
}

// A child scene moved away from the world: the view judges its triangles where they render, and
// the new points go back into the child's own space. Each case renders the same world triangle
// as an unmoved child, so the splits must match point for point once moved to the world.
TEST(ScenePrepareSplit, NewPointsOfAMovedChildLieInItsOwnSpace) {
  using M = nxMatrix4x4<double>;
  // Each transform comes with its inverse written out. In the first case object point (2, 4, 0)
  // goes to world (-1, -1, 3), and the inverse takes it back: 2 * -1 + 4 = 2 and -2 * -1 + 2 = 4.
  struct Case {
    const char* name;
    nxTransform<double> transform;
  };
  // world = rotate 90 degrees about z of (0.5 object) + (1, -2, 3); and w = 2 on every point.
  const Case kCases[] = {
      {"turned, halved and moved",
       nxTransform<double>(M(0, -0.5, 0, 1, 0.5, 0, 0, -2, 0, 0, 0.5, 3, 0, 0, 0, 1),
                           M(0, 2, 0, 4, -2, 0, 0, 2, 0, 0, 2, -6, 0, 0, 0, 1))},
      {"projective", nxTransform<double>(M(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2),
                                         M(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5))},
  };
  // The transforms below scale by powers of two and shift by small whole numbers. These corners
  // and their middles survive the way to object space and back in single precision, which is why
  // the points can be compared with EXPECT_EQ.
  const nxVector world[3] = {{-4, -3, 1}, {4, -3, 1}, {-4, 3, 1}};
  nxView view;
  view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false, kProjectionPerspective);
  nxRender render;
  nxRenderState state(&render, nullptr);
  if (!state.context->edgeVertexCache) state.context->CreateEdgeVertexCache();

  // Splits the world triangle in a child without a transform. Its counts, points and corner
  // numbers are the yardstick for the cases, so it has to live until the end of the test.
  nxScene reference;
  reference.Init();
  {
    nxScopedSceneGroup group(reference, "unmoved");
    AddTri(reference, world[0], world[1], world[2]);
  }
  ASSERT_EQ(reference.PreSplitTris(view, state), 1);
  const nxScene& unmoved = *reference.GetPGroup(1)->scene;
  ASSERT_GT(unmoved.NumTris(), 1u);
  // The first split halves an edge of the original triangle.
  const nxPoint& first = *unmoved.GetPPoint(4);
  bool halvesAnEdge = false;
  for (int a = 0; a < 3; ++a) {
    const nxVector& p = world[a];
    const nxVector& q = world[(a + 1) % 3];
    // One match among the three edges is enough. For the edge from (4, -3, 1) to (-4, 3, 1) the
    // middle is (0, 0, 1).
    halvesAnEdge |= first.x == 0.5 * (p.x + q.x) && first.y == 0.5 * (p.y + q.y) &&
                    first.z == 0.5 * (p.z + q.z);
  }
  EXPECT_TRUE(halvesAnEdge) << first.x << " " << first.y << " " << first.z;

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    {
      nxScopedSceneGroup group(scene, "moved");
      // Brings the world corners into the child's space, so that its transform puts them back
      // where the reference has them. In the projective case (4, -3, 1) is stored as (8, -6, 2).
      const nxTransform<double> back = c.transform.Inverse();
      AddTri(scene, back.Point(world[0]), back.Point(world[1]), back.Point(world[2]));
    }
    nxScene& child = *scene.GetPGroup(1)->scene;
    child.SetTransform(c.transform);
    ASSERT_EQ(scene.PreSplitTris(view, state), 1);
    ASSERT_EQ(child.NumTris(), unmoved.NumTris());
    ASSERT_EQ(child.NumPts(), unmoved.NumPts());
    for (uint32_t i = 1; i <= child.NumPts(); ++i) {
      SCOPED_TRACE(i);
      // The stored point is in object space and has to pass through the transform before it can
      // match the reference, whose object space is the world.
      const nxPoint& p = *child.GetPPoint(i);
      EXPECT_EQ(
          c.transform.Point({p.x, p.y, p.z}),
          nxVector(unmoved.GetPPoint(i)->x, unmoved.GetPPoint(i)->y, unmoved.GetPPoint(i)->z));
    }
    // Equal corner numbers show that the same edges were split in the same order, which equal
    // points alone would not prove.
    for (uint32_t i = 1; i <= child.NumTris(); ++i)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(child.GetPTri(i)->points[k], unmoved.GetPTri(i)->points[k]);
  }
}

}  // namespace
namespace {

// Far from a child's origin its points are coarse (a quarter apart near 3e6): the pieces stop
// where the middle of an edge can no longer be stored between its ends, instead of splitting
// one triangle again and again without end.
TEST(ScenePrepareSplit, SplittingStopsWhereTheChildsPointsCannotBeStoredFiner) {
  nxScene scene;
  scene.Init();
  {
    nxScopedSceneGroup group(scene, "far");
    // Coordinates near 3e6 are stored in steps of 0.25, so the edge of 8 along x can be halved
    // five times at most: 4, 2, 1, 0.5, 0.25. The y and z values are small and could be stored far
    // finer.
    AddTri(scene, {3e6 - 4, -3, 1}, {3e6 + 4, -3, 1}, {3e6 - 4, 3, 1});
  }
  nxScene& child = *scene.GetPGroup(1)->scene;
  // Moves the triangle back to where the other splitting tests have it, so the view judges the
  // same shape and only the precision of the stored points differs.
  child.SetTransform(nxTranslate(nxVector(-3e6, 0, 0)));
  nxView view;
  view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false, kProjectionPerspective);
  nxRender render;
  nxRenderState state(&render, nullptr);
  if (!state.context->edgeVertexCache) state.context->CreateEdgeVertexCache();
  // Reaching the limit of what can be stored ends the work on that triangle only, and the call
  // still reports success with 1.
  ASSERT_EQ(scene.PreSplitTris(view, state), 1);
  const uint32_t n = child.NumTris();
  EXPECT_GT(n, 1u);
  EXPECT_EQ(child.NumPts(), 3u + (n - 1));
  double area = 0.0;
  for (uint32_t i = 1; i <= n; ++i) {
    SCOPED_TRACE(i);
    nxVector p[3];
    child.GetPointVecs(child.GetPTri(i)->points, p, 3, false);
    // The length of the cross product is twice the area. It would be 0 for a piece whose new point
    // had fallen onto an end of the edge being split.
    const double twice = (p[1] - p[0]).Cross(p[2] - p[0]).Length();
    EXPECT_GT(twice, 0.0) << "no piece is degenerate";
    area += 0.5 * twice;
  }
  // Wider than the 1e-4 used near the origin, because rounding to steps of 0.25 can shift a new
  // point off its edge and change the areas a little.
  EXPECT_NEAR(area, 24.0, 0.5);
}

}  // namespace
