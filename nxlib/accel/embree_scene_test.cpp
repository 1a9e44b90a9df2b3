// Tests of the embree scene: building, masks, filters, instances, the query and the device count.
#include "nxlib/accel/embree_scene.h"

#include <embree3/rtcore.h>
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/thread_start_test_util.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

// Point numbers start at 1, as the scene's point accessors count them, and material 0 means that
// the triangle has none. The record is zeroed first, so the fields not named here don't carry
// stray values into a build.
nxTri Tri(uint32_t a, uint32_t b, uint32_t c, uint32_t material = 0) {
  nxTri t = {};
  t.points[0] = a;
  t.points[1] = b;
  t.points[2] = c;
  t.material = material;
  t.lastRayStamp = -1;
  return t;
}

// Writes a fixed opacity; counts its calls and keeps the position it was shaded at.
class OpacityShader : public nxSurfaceShader {
 public:
  explicit OpacityShader(nxFCol o) : opacity(o) {}
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    ++calls;
    seenP = si.P();
    seenPt = si.Pt();
    // The historical position is read from the render state, while the other two positions come
    // through the shading interface. A test can therefore tell whether the filter prepared both
    // before it called the shader.
    seenPh = si.RenderState()->Ph;
    // True when opacity is the one result asked for out of these three. A filter that left the
    // colour switches on would pay for a full shading at every candidate hit.
    onlyOo = si.doOo() && !si.RenderState()->doCd && !si.RenderState()->doCe;
    si.Oo_surf() = opacity;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  nxFCol opacity;
  int calls = 0;
  nxVector seenP;
  nxVector seenPt;
  nxVector seenPh;
  bool onlyOo = false;
};

// A square of two triangles in the plane z = z0 over [-1, 1]^2, points 1..4 counter-clockwise.
std::shared_ptr<nxScene> Square(double z0, uint32_t material = 0) {
  auto s = std::make_shared<nxScene>();
  s->Init();
  // A scene that allows triangle subdivision gets no mesh in the embree scene, so without this
  // line the square would be invisible to every query here.
  s->SetAllowsTriSubdivision(false);
  const float z = static_cast<float>(z0);
  s->AddPoint({-1, -1, z});
  s->AddPoint({1, -1, z});
  s->AddPoint({1, 1, z});
  s->AddPoint({-1, 1, z});
  // The shared edge runs from (-1, -1) to (1, 1). The first triangle covers x > y and the second x
  // < y, so a test picks its triangle by its point: (0.5, -0.5) meets number 1 and (-0.5, 0.25)
  // number 2.
  s->AddTri(Tri(1, 2, 3, material));
  s->AddTri(Tri(1, 3, 4, material));
  return s;
}

// A square whose triangles carry a material with the shader as surface shader.
std::shared_ptr<nxScene> ShadedSquare(double z0, nxShader* shader) {
  // The square's triangles name material 1, which is the number the first material added to a
  // fresh scene gets. Adding another one before it would detach the shader from the triangles.
  auto s = Square(z0, 1);
  nxMaterial m;
  m.surfaceShader = shader;
  s->AddMaterial(m);
  return s;
}

nxEmbreeTerminatorFix NoFix() { return nxEmbreeTerminatorFix(); }

// The fixture holds a device token, one top-level scene and the embree scene last built from it.
// Tests fill `top`, call Build() and send rays made by Ray() or Down(). Tests that go through
// several cases mostly make a scene of their own in each pass and release its handle themselves,
// leaving `built` null.
class EmbreeScene : public testing::Test {
 protected:
  EmbreeScene() : state(nullptr, nullptr) { top.Init(); }
  // The destructor body runs before the members are destroyed, so the embree scene goes while the
  // token still keeps the device alive.
  ~EmbreeScene() override { nxEmbreeReleaseScene(built); }

  // Releases the former scene but doesn't empty `ranges`, and a build appends to them. A test that
  // builds twice must therefore check its ranges after the first build.
  nxEmbreeSceneHandle Build(uint32_t maskFilter = 0xFFFFFFFFu) {
    nxEmbreeReleaseScene(built);
    built = nxEmbreeBuildScene(top, ranges, maskFilter);
    return built;
  }
  nxEmbreeRay Ray(const nxVector& from, const nxVector& to, uint32_t mask = 0xFFFFFFFFu,
                  float threshold = 0.5f) {
    nxEmbreeRay r;
    // The ray carries no render data, so a hit on an instance can't be traced back to its
    // particle. That is enough for plain meshes and for reading embree's own ids. Tests that need
    // the particle pass an nxEmbreeRenderData to Set() instead.
    r.Set(nxRay(from, to, 1), mask, threshold, &state, nullptr, NoFix());
    return r;
  }
  // Straight down through (x, y).
  nxEmbreeRay Down(double x, double y, uint32_t mask = 0xFFFFFFFFu, float threshold = 0.5f) {
    // The segment is 10 long and starts at z = 5, so a surface at height z is met at distance 5 -
    // z, and anything above 5 or below -5 is out of reach.
    return Ray({x, y, 5}, {x, y, -5}, mask, threshold);
  }

  // Declared first so that it is constructed before the other members and destroyed after them: a
  // build needs a device, and the device lives only as long as some token does.
  nxEmbreeUsers token;
  nxRenderState state;
  nxScene top;
  std::vector<nxEmbreeInstanceRange> ranges;
  nxEmbreeSceneHandle built = nullptr;
};

// --- Building

TEST_F(EmbreeScene, NothingEligibleBuildsNoSceneAndQueriesMiss) {
  // Two different reasons to be left out: this scene has triangles but allows subdivision, the
  // next one forbids subdivision but has no geometry at all. With neither eligible the build
  // returns null instead of an empty scene.
  auto subdividing = Square(0);
  subdividing->SetAllowsTriSubdivision(true);
  auto noPoints = std::make_shared<nxScene>();
  noPoints->Init();
  noPoints->SetAllowsTriSubdivision(false);
  top.AddScene(subdividing);
  top.AddScene(noPoints);
  EXPECT_EQ(Build(), nullptr);
  EXPECT_TRUE(ranges.empty());

  nxIntersection hit;
  // A marker value: a miss must leave the caller's record as it was, so 77 has to survive the
  // queries below.
  hit.triIndex = 77;
  nxEmbreeRay r = Down(0.2, 0.3);
  EXPECT_FALSE(nxEmbreeIntersect(r, hit, state, nullptr));
  EXPECT_FALSE(nxEmbreeIntersectRay(r, nullptr));
  EXPECT_FALSE(nxEmbreeOccluded(r, nullptr));
  EXPECT_EQ(hit.triIndex, 77u);
}

TEST_F(EmbreeScene, OpaquePlaneHitFillsTheRecord) {
  auto square = Square(0);
  // Takes the square out of the transparency filter's hands, so the hit is opaque without any
  // shading.
  square->SetAllowsOpacityShaders(false);
  square->SetTransform(nxTranslate(nxVector(0, 0, 1)));
  top.AddScene(square);
  ASSERT_NE(Build(), nullptr);

  nxIntersection hit;
  hit.renderTri = reinterpret_cast<nxRenderTri*>(&hit);  // must be cleared
  nxEmbreeRay r = Down(0.5, -0.5);
  ASSERT_TRUE(nxEmbreeIntersect(r, hit, state, built));
  EXPECT_NEAR(hit.pos.x, 0.5, 1e-6);
  EXPECT_NEAR(hit.pos.y, -0.5, 1e-6);
  EXPECT_NEAR(hit.pos.z, 1.0, 1e-6);  // moved by the child's transform
  EXPECT_NEAR(std::fabs(hit.normal.z), 1.0, 1e-12);
  EXPECT_NEAR(hit.normal.Length(), 1.0, 1e-12);
  EXPECT_EQ(hit.triIndex, 1u);  // embree's primitive 0: (1, 2, 3) covers x > y
  // The record's t is exactly 1, not the distance along the ray, which would be 4 here (from z = 5
  // down to z = 1).
  EXPECT_EQ(hit.t, 1.0);
  EXPECT_EQ(hit.group, top.GetPGroup(1));
  // The ray sets out with white transmission, so a sum of zero shows that the opaque hit replaced
  // all three channels.
  EXPECT_EQ(hit.transmittance.r + hit.transmittance.g + hit.transmittance.b, 0.0f);
  EXPECT_EQ(hit.renderTri, nullptr);
  EXPECT_EQ(hit.particle, nullptr);
  EXPECT_EQ(hit.instanceGroup, nullptr);
  EXPECT_EQ(hit.particleIndex, -1);
  // Barycentrics of (0.5, -0.5) in (-1,-1), (1,-1), (1,1).
  EXPECT_NEAR(hit.u, 0.5, 1e-6);
  // u weighs the second corner and v the third: y = -1 + 2v = -0.5 gives v = 0.25, and x = -1 + 2u
  // + 2v = 0.5 then gives u = 0.5. The first corner keeps the remaining 0.25.
  EXPECT_NEAR(hit.v, 0.25, 1e-6);

  nxEmbreeRay other = Down(-0.5, 0.25);
  ASSERT_TRUE(nxEmbreeIntersect(other, hit, state, built));
  EXPECT_EQ(hit.triIndex, 2u);

  nxEmbreeRay miss = Down(3, 3);
  hit.triIndex = 99;
  EXPECT_FALSE(nxEmbreeIntersect(miss, hit, state, built));
  EXPECT_EQ(hit.triIndex, 99u);
}

TEST_F(EmbreeScene, VertexZeroRepeatsPointOneAndOnlyWOfOneIsNotDivided) {
  struct Case {
    const char* name;
    double w;
  };
  // The two values next to 1 are the point of the table. They differ from 1 by 1e-7, so a
  // comparison with a tolerance would skip the division, while an exact one performs it and
  // changes the last bits of the stored floats.
  const Case kCases[] = {{"w exactly 1", 1.0},
                         {"w off by rounding", 1.0 + 1e-7},
                         {"w just under 1", 1.0 - 1e-7},
                         {"w 2", 2.0},
                         {"w one half", 0.5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    auto square = Square(0);
    // A pure translation by (0.1, 0.2, 0.3) with w in the bottom right corner. For w = 2, point 1
    // at (-1, -1, 0) is moved to (-0.9, -0.8, 0.3) and then halved to (-0.45, -0.4, 0.15).
    square->SetTransform(nxTransform<double>(
        nxMatrix4x4<double>(1, 0, 0, 0.1, 0, 1, 0, 0.2, 0, 0, 1, 0.3, 0, 0, 0, c.w)));
    scene.AddScene(square);
    std::vector<nxEmbreeInstanceRange> rs;
    nxEmbreeSceneHandle s = nxEmbreeBuildScene(scene, rs, 0xFFFFFFFFu);
    ASSERT_NE(s, nullptr);
    // The square is the only geometry, so its id is 0. The buffer holds four floats per vertex, of
    // which three are the position, hence the step of 4 in the indices below.
    const float* v = static_cast<const float*>(
        rtcGetGeometryBufferData(rtcGetGeometry(s, 0), RTC_BUFFER_TYPE_VERTEX, 0));
    ASSERT_NE(v, nullptr);
    for (uint32_t k = 0; k <= 4; ++k) {
      // Triangles use point numbers from 1 on as vertex indices, so slot 0 belongs to no triangle.
      // It must still hold a usable position, and point 1 is repeated there.
      const nxPoint& p = *square->GetPPoint(k == 0 ? 1 : k);
      // The values are compared exactly, so the order of the arithmetic matters: add in double
      // precision, round to float, then multiply by the rounded reciprocal of w. Dividing directly
      // or scaling before the rounding could differ in the last bit.
      float expect[3] = {static_cast<float>(p.x + 0.1), static_cast<float>(p.y + 0.2),
                         static_cast<float>(p.z + 0.3)};
      if (c.w != 1.0) {
        for (float& e : expect) e *= static_cast<float>(1.0 / c.w);
      }
      EXPECT_EQ(v[4 * k + 0], expect[0]) << k;
      EXPECT_EQ(v[4 * k + 1], expect[1]) << k;
      EXPECT_EQ(v[4 * k + 2], expect[2]) << k;
    }
    // Guards the loop above against agreeing by accident: v[4] is the x of point 1, and it must
    // not be the plain rounded -0.9 when w is only nearly 1.
    if (c.w != 1.0 && c.w < 1.5) {
      EXPECT_NE(v[4], static_cast<float>(-1 + 0.1));  // the near-1 w did divide
    }
    nxEmbreeReleaseScene(s);
  }
}

// --- Masks

TEST_F(EmbreeScene, MeshMasksFollowTheGroupAndSceneSwitches) {
  struct Case {
    const char* name;
    int method;
    nxSceneVisibilityMode sceneVisibility;
    bool sceneShadows, sceneReflections, subdivideRenders;
    nxSceneVisibilityMode groupVisibility;
    bool groupShadows, groupReflections;
    uint32_t expected;
  };
  // How the expected masks come about: 0x1 follows shadow casting and 0x10 reflections, and each
  // needs both the scene's and the group's switch. 0x2 and 0x4 need both to be other than
  // invisible, method 1 drops 0x4, and method 2 adds 0x8. The upper half repeats the lower one if
  // the scene is allowed in renders that subdivide. So the default is 0x1 + 0x2 + 0x4 + 0x10 =
  // 0x17, doubled to 0x170017.
  const Case kCases[] = {
      {"default", 0, kNxSceneVisible, true, true, true, kNxSceneVisible, true, true, 0x170017},
      {"force displacement", 1, kNxSceneVisible, true, true, true, kNxSceneVisible, true, true,
       0x130013},
      {"force ray trace", 2, kNxSceneVisible, true, true, true, kNxSceneVisible, true, true,
       0x1F001F},
      {"other method", 7, kNxSceneVisible, true, true, false, kNxSceneVisible, true, true, 0x17},
      {"holdout", 0, kNxSceneHoldout, false, false, false, kNxSceneVisible, true, true, 0x6},
      {"invisible scene", 0, kNxSceneInvisible, true, false, false, kNxSceneVisible, true, true,
       0x1},
      {"group holds out", 2, kNxSceneVisible, false, true, false, kNxSceneHoldout, true, true,
       0x1E},
      {"group hidden", 0, kNxSceneVisible, true, true, false, kNxSceneInvisible, true, true, 0x11},
      {"group casts no shadow", 0, kNxSceneVisible, true, true, true, kNxSceneVisible, false, true,
       0x160016},
      {"group not in reflections", 0, kNxSceneVisible, true, true, true, kNxSceneVisible, true,
       false, 0x70007},
  };
  // One ray is sent for each bit, since a ray meets a mesh when their masks share at least one
  // bit. Collecting the bits that hit rebuilds the mask embree really uses, without reading it
  // from the geometry.
  const uint32_t kBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    auto square = Square(0);
    square->SetPrimaryRenderMethod(static_cast<nxSceneRenderMethod::Method>(c.method));
    square->SetVisibilityModeInRayTracer(c.sceneVisibility);
    square->SetCastsShadows(c.sceneShadows);
    square->SetIsVisibleInReflections(c.sceneReflections);
    square->SetIsAllowedInRendersThatSubdivide(c.subdivideRenders);
    // The group takes its switches from the affectors in force while the scene is added, so
    // AddScene has to stand between the two calls. The arguments come as visibility, reflections,
    // shadows, which is not the order of the fields in Case.
    scene.BeginGroupAffectors(c.groupVisibility, c.groupReflections, c.groupShadows);
    scene.AddScene(square);
    scene.EndGroupAffectors();
    std::vector<nxEmbreeInstanceRange> rs;
    nxEmbreeSceneHandle s = nxEmbreeBuildScene(scene, rs, 0xFFFFFFFFu);
    ASSERT_NE(s, nullptr);
    uint32_t seen = 0;
    for (uint32_t bit : kBits) {
      nxEmbreeRay r = Down(0.1, 0.2, bit);
      if (nxEmbreeIntersectRay(r, s)) seen |= bit;
    }
    EXPECT_EQ(seen, c.expected);
    // The same mask as the group computes it, so the table, the group's function and the built
    // geometry have to agree.
    EXPECT_EQ(seen, scene.GetPGroup(1)->EmbreeRayMask(*square));
    nxEmbreeReleaseScene(s);
  }
}

TEST_F(EmbreeScene, MaskFilterIsAndedIntoEveryMesh) {
  // With the filter 0x10000 at most that one bit of the mesh's mask is left. The first ray carries
  // it and hits; the second carries 0x20000, shares no bit and sees nothing.
  top.AddScene(Square(0));
  ASSERT_NE(Build(0x10000), nullptr);
  nxEmbreeRay shadow = Down(0, 0.5, 0x10000);
  EXPECT_TRUE(nxEmbreeIntersectRay(shadow, built));
  nxEmbreeRay camera = Down(0, 0.5, 0x20000);
  EXPECT_FALSE(nxEmbreeIntersectRay(camera, built));
}

// --- The transparency filter

struct OpacityCase {
  const char* name;
  nxFCol opacity;
  float threshold;
  // Whether the surface ends the ray. If not, the ray goes on, finds nothing behind the lone
  // square and misses, and `transmission` isn't looked at.
  bool stops;
  nxFCol transmission;  // when it stops
};

TEST_F(EmbreeScene, TransparentHitsPassByTheirMeanAgainstTheThreshold) {
  // The transparency is 1 minus the opacity, not below 0, and its mean is held against the
  // threshold. Opacity 0.75 leaves 0.25, which is below 0.5 and stops; opacity 0.5 leaves exactly
  // 0.5 and passes. At threshold 1 a hit has to be clear within the tolerance to pass.
  const OpacityCase kCases[] = {
      {"fully transparent passes", {0, 0, 0}, 1.0f, false, {}},
      {"mean equal to the threshold passes", {0.5f, 0.5f, 0.5f}, 0.5f, false, {}},
      {"mean below the threshold stops", {0.75f, 0.75f, 0.75f}, 0.5f, true, {0.25f, 0.25f, 0.25f}},
      {"threshold 1 stops a nearly clear hit",
       {0.01f, 0.01f, 0.01f},
       1.0f,
       true,
       {0.99f, 0.99f, 0.99f}},
      // Clear within a millionth of the transmission counts as fully clear; a ten-thousandth
      // does not.
      {"within the tolerance passes", {1e-7f, 1e-7f, 1e-7f}, 1.0f, false, {}},
      {"beyond the tolerance stops",
       {1e-4f, 1e-4f, 1e-4f},
       1.0f,
       true,
       {0.9999f, 0.9999f, 0.9999f}},
      {"opaque stops black", {1, 1, 1}, 1.0f, true, {0, 0, 0}},
      {"over-opaque clamps to black", {2, 2, 2}, 1.0f, true, {0, 0, 0}},
  };
  for (const OpacityCase& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    OpacityShader shader(c.opacity);
    scene.AddScene(ShadedSquare(0, &shader));
    std::vector<nxEmbreeInstanceRange> rs;
    nxEmbreeSceneHandle s = nxEmbreeBuildScene(scene, rs, 0xFFFFFFFFu);
    ASSERT_NE(s, nullptr);
    nxIntersection hit;
    // The point lies off the diagonal, so there is one candidate triangle and the shader must have
    // run exactly once, whether the hit then stops the ray or not.
    nxEmbreeRay r = Down(0.25, 0.5, 0xFFFFFFFFu, c.threshold);
    EXPECT_EQ(nxEmbreeIntersect(r, hit, state, s), c.stops);
    EXPECT_EQ(shader.calls, 1);
    EXPECT_TRUE(shader.onlyOo);
    EXPECT_NEAR(shader.seenP.x, 0.25, 1e-6);
    EXPECT_NEAR(shader.seenP.y, 0.5, 1e-6);
    // Without texture vertices the texture position is the surface position.
    EXPECT_NEAR(shader.seenPt.y, 0.5, 1e-6);
    if (c.stops) {
      EXPECT_NEAR(hit.transmittance.r, c.transmission.r, 1e-6);
      EXPECT_NEAR(hit.transmittance.b, c.transmission.b, 1e-6);
      EXPECT_EQ(hit.group, scene.GetPGroup(1));
    }
    nxEmbreeReleaseScene(s);
  }
}

TEST_F(EmbreeScene, OpacityShadingSeesTheHistoricalPosition) {
  OpacityShader opaque(nxFCol(1, 1, 1));
  auto square = ShadedSquare(0, &opaque);
  square->MakeHistoricalPoints();
  // The historical points start as copies of the current ones and are numbered from 1, the last
  // included. Moving all of them by 3 in x moves the interpolated position by the same 3, so a hit
  // at x = 0.5 must be shaded with 3.5.
  for (uint32_t i = 1; i <= square->NumHistoricalPts(); ++i) square->GetPPointHistory(i)->x += 3;
  top.AddScene(square);
  ASSERT_NE(Build(), nullptr);
  nxIntersection hit;
  nxEmbreeRay r = Down(0.5, -0.5, 0xFFFFFFFFu, 1.0f);
  ASSERT_TRUE(nxEmbreeIntersect(r, hit, state, built));
  EXPECT_NEAR(opaque.seenP.x, 0.5, 1e-6);
  EXPECT_NEAR(opaque.seenPh.x, 3.5, 1e-6);
  EXPECT_NEAR(opaque.seenPh.y, -0.5, 1e-6);
}

TEST_F(EmbreeScene, ScenesWithoutOpacityShadersAreOpaqueWhateverTheirShader) {
  // A wholly clear shader would let the ray through if it were asked. A hit with black
  // transmission and no calls shows that the scene's switch is decided before any shading.
  OpacityShader clear(nxFCol(0, 0, 0));
  auto square = ShadedSquare(0, &clear);
  square->SetAllowsOpacityShaders(false);
  top.AddScene(square);
  ASSERT_NE(Build(), nullptr);
  nxIntersection hit;
  nxEmbreeRay r = Down(0.5, -0.5, 0xFFFFFFFFu, 1.0f);
  ASSERT_TRUE(nxEmbreeIntersect(r, hit, state, built));
  EXPECT_EQ(clear.calls, 0);
  EXPECT_EQ(hit.transmittance, nxFCol(0, 0, 0));
}

TEST_F(EmbreeScene, PassedSurfaceRevealsTheOneBehindIt) {
  OpacityShader clear(nxFCol(0, 0, 0));
  // Groups are numbered from 1 in the order of adding: the clear square at z = 1 is group 1 and
  // the opaque one at z = -1 is group 2. The ray meets group 1 first, so reporting group 2 means
  // the first candidate was rejected and the search went on.
  top.AddScene(ShadedSquare(1, &clear));
  auto back = Square(-1);
  back->SetAllowsOpacityShaders(false);
  top.AddScene(back);
  ASSERT_NE(Build(), nullptr);
  nxIntersection hit;
  nxEmbreeRay r = Down(0.3, 0.1);
  ASSERT_TRUE(nxEmbreeIntersect(r, hit, state, built));
  EXPECT_EQ(hit.group, top.GetPGroup(2));
  EXPECT_NEAR(hit.pos.z, -1.0, 1e-6);
  // The hit test alone sees the same.
  nxEmbreeRay shadow = Down(0.3, 0.1);
  EXPECT_TRUE(nxEmbreeOccluded(shadow, built));
}

TEST_F(EmbreeScene, MissingMaterialOrShaderIsOpaque) {
  auto square = Square(0);  // material 0: none
  top.AddScene(square);
  auto second = Square(-2, 1);
  // A material without a surface shader, the second way to have no opacity to evaluate. The first
  // is the square above, whose triangles name no material.
  second->AddMaterial(nxMaterial());
  top.AddScene(second);
  ASSERT_NE(Build(), nullptr);
  // One ray for each triangle of the upper square: (0.5, 0) lies in the first, (-0.5, 0) in the
  // second.
  for (double x : {0.5, -0.5}) {
    nxIntersection hit;
    nxEmbreeRay r = Down(x, 0.0, 0xFFFFFFFFu, 1.0f);
    ASSERT_TRUE(nxEmbreeIntersect(r, hit, state, built));
    EXPECT_EQ(hit.group, top.GetPGroup(1));
    EXPECT_EQ(hit.transmittance.g, 0.0f);
  }
}

TEST_F(EmbreeScene, AtTheDepthLimitHalfOpaqueStopsAboutHalfTheRays) {
  OpacityShader half(nxFCol(0.5f, 0.5f, 0.5f));
  top.AddScene(ShadedSquare(0, &half));
  ASSERT_NE(Build(), nullptr);
  // One below the maximum is where the filter stops returning partial transmission. From there a
  // hit either stops the ray with black or is passed whole, decided by a random draw, so no
  // further ray has to be followed through a half-clear surface.
  state.LightDepth = state.maxRayDepth - 1;
  // A fixed seed gives the same sequence of draws on each run, so the count below can't vary from
  // run to run.
  state.context->rand->sgenrand(20261215);
  const int kRays = 4000;
  int stopped = 0;
  for (int i = 0; i < kRays; ++i) {
    nxIntersection hit;
    nxEmbreeRay r = Down(0.5, -0.5, 0xFFFFFFFFu, 1.0f);
    if (nxEmbreeIntersect(r, hit, state, built)) {
      ++stopped;
      EXPECT_EQ(hit.transmittance.r, 0.0f);
    } else {
      EXPECT_EQ(hit.triIndex, 0u);  // a passed ray leaves the record as it was
    }
  }
  // The bounds are 1800 and 2200 of 4000 rays. With an even chance the spread is about 32 rays, so
  // 200 either way is more than six times that and still tells one half from a clearly different
  // share.
  EXPECT_GT(stopped, kRays * 45 / 100);
  EXPECT_LT(stopped, kRays * 55 / 100);
}

TEST_F(EmbreeScene, AtTheDepthLimitARayStopsWhenTheLuminanceExceedsItsDraw) {
  struct Case {
    const char* name;
    nxFCol opacity;
    float luminance;  // 0.2125 r + 0.7152 g + 0.0724 b
  };
  const Case kCases[] = {
      {"red", {1, 0, 0}, 0.2125f}, {"green", {0, 1, 0}, 0.7152f}, {"blue", {0, 0, 1}, 0.0724f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    OpacityShader shader(c.opacity);
    scene.AddScene(ShadedSquare(0, &shader));
    std::vector<nxEmbreeInstanceRange> rs;
    nxEmbreeSceneHandle s = nxEmbreeBuildScene(scene, rs, 0xFFFFFFFFu);
    ASSERT_NE(s, nullptr);
    state.LightDepth = state.maxRayDepth - 1;
    // The state's generator and the separate one below get the same seed, so both give the same
    // numbers as long as the filter draws exactly once for each ray. A second draw, or a skipped
    // one, would put them out of step and spoil the count.
    state.context->rand->sgenrand(77);
    nxMersenneTwister draws;
    draws.sgenrand(77);
    // Enough rays that draws fall between nearby factors (0.0722 against 0.0724).
    const int kRays = 50000;
    // Between 0.0722 and 0.0724 lies 0.0002 of the range, so about 10 of the 50000 draws fall
    // there. With a few thousand rays there might be none, and a slightly wrong factor would go
    // unnoticed.
    int stopped = 0, expected = 0;
    for (int i = 0; i < kRays; ++i) {
      nxIntersection hit;
      nxEmbreeRay r = Down(0.5, -0.5, 0xFFFFFFFFu, 1.0f);
      stopped += nxEmbreeIntersect(r, hit, state, s) ? 1 : 0;
      // Dividing by 2^32 turns the 32-bit draw into a number from 0 up to but not including 1. A
      // draw of 2^31 gives 0.5: green with its 0.7152 stops there, red with 0.2125 passes.
      expected += c.luminance > static_cast<double>(draws.genrand()) / 4294967296.0 ? 1 : 0;
    }
    EXPECT_EQ(shader.calls, kRays);
    EXPECT_EQ(stopped, expected);
    nxEmbreeReleaseScene(s);
  }
}

// --- Adjacent self-hits

TEST_F(EmbreeScene, AdjacentSelfHitNeedsFixGroupInstanceSharedPointAndFacing) {
  nxGeomGroup g0, g1;
  const nxTri tri = Tri(4, 5, 6);
  const nxFVector N(0, 0, 1);
  const float dir[3] = {0, 0.6f, -0.8f};  // N . dir = -0.8
  struct Case {
    const char* name;
    unsigned char apply, side;
    float n0[3];  // N0 . dir - 0.001 is the bar
    int32_t points[3];
    bool otherGroup;
    // -1 means the surface left is not in an instance. As an unsigned number it has the same bits
    // as 0xFFFFFFFF, embree's invalid id, so an uninstanced origin matches an uninstanced hit.
    int32_t leftInstance;
    uint32_t hitInstance;
    bool skip;
  };
  // The bar is N0 . dir - 0.001. With side 0 a hit is skipped when N . dir lies above it, with
  // side 1 when it lies below. For N0 = (0, 0, 0.99) the bar is -0.792 - 0.001 = -0.793, and -0.8
  // is not above that, so the hit counts. For N0 = (0, 0, 1) it is -0.801, and the hit is skipped.
  const Case kCases[] = {
      {"facing away from the left surface",
       1,
       0,
       {0, 0, 1},
       {1, 2, 5},
       false,
       -1,
       0xFFFFFFFFu,
       true},  // -0.8 > -0.801
      {"beyond the margin", 1, 0, {0, 0, 0.99f}, {1, 2, 5}, false, -1, 0xFFFFFFFFu, false},
      {"side flag reverses", 1, 1, {0, 0, 1}, {1, 2, 5}, false, -1, 0xFFFFFFFFu, false},
      {"side flag with the bar above",
       1,
       1,
       {0, 0, -1},
       {1, 2, 5},
       false,
       -1,
       0xFFFFFFFFu,
       true},  // -0.8 < 0.799
      {"no shared point", 1, 0, {0, 0, 1}, {1, 2, 3}, false, -1, 0xFFFFFFFFu, false},
      {"fix not applied", 0, 0, {0, 0, 1}, {1, 2, 5}, false, -1, 0xFFFFFFFFu, false},
      {"other group", 1, 0, {0, 0, 1}, {1, 2, 5}, true, -1, 0xFFFFFFFFu, false},
      {"other instance", 1, 0, {0, 0, 1}, {1, 2, 5}, false, 3, 4, false},
      {"same instance", 1, 0, {0, 0, 1}, {6, 0, 0}, false, 3, 3, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxEmbreeRay r;
    r.renderState = &state;
    r.terminatorFix.hasVertexNormals = c.apply;
    r.terminatorFix.backFace = c.side;
    for (int i = 0; i < 3; ++i) {
      r.terminatorFix.faceNormal[i] = c.n0[i];
      r.terminatorFix.pointIndices[i] = c.points[i];
    }
    // The instance being left isn't an argument of IsAdjacentSelfHit. It is found through the
    // ray's render state, in the thread slot's current hit, so it has to be set there before the
    // call.
    state.ThreadSlot().currentHit.particleIndex = c.leftInstance;
    EXPECT_EQ(r.IsAdjacentSelfHit(&g0, tri, N, c.otherGroup ? &g1 : &g0, c.hitInstance, dir),
              c.skip);
  }
  // Puts back the value for no instance, so that nothing run later through the same slot takes 3
  // for the instance it leaves.
  state.ThreadSlot().currentHit.particleIndex = -1;
}

TEST_F(EmbreeScene, AdjacentSelfHitIsPassedThroughDuringTheQuery) {
  OpacityShader opaque(nxFCol(1, 1, 1));
  top.AddScene(ShadedSquare(0, &opaque));
  ASSERT_NE(Build(), nullptr);
  nxEmbreeTerminatorFix fix;
  fix.hasVertexNormals = 1;
  // Triangle 1's normal (p2 - p0) x (p1 - p0) is (0, 0, -1): N . dir = 1 > N0 . dir - 0.001.
  fix.faceNormal[2] = -1;
  fix.pointIndices[0] = 3;  // shared by both triangles
  // The query takes the group being left from the render state. Without this the hit group and the
  // origin group would differ, and the opaque square would stop the ray even with the fix applied.
  state.geomGroup = top.GetPGroup(1);
  // A skipped hit is wholly clear: it passes even where every other hit stops.
  for (float threshold : {0.5f, 1.0f}) {
    for (bool apply : {true, false}) {
      SCOPED_TRACE(testing::Message() << "threshold " << threshold << " applied " << apply);
      fix.hasVertexNormals = apply ? 1 : 0;
      opaque.calls = 0;
      nxEmbreeRay r;
      r.Set(nxRay({0.5, 0.0, 5}, {0.5, 0.0, -5}, 1), 0xFFFFFFFFu, threshold, &state, nullptr, fix);
      nxIntersection hit;
      // Nothing lies behind the square, so a skipped hit shows up as a miss. Without the fix the
      // same ray meets the opaque shader and stops.
      EXPECT_EQ(nxEmbreeIntersect(r, hit, state, built), !apply);
      EXPECT_EQ(opaque.calls, apply ? 0 : 1);  // a skipped hit is not shaded
      state.geomGroup = top.GetPGroup(1);      // the filter made the hit group current
    }
  }
}

// --- Instances

// Particles name their instance scene and are moved to their position.
class FakeInstancer : public nxParticleInflator {
 public:
  FakeInstancer(std::vector<std::shared_ptr<nxScene>> scenes_) : scenes(std::move(scenes_)) {}
  nxBoundingBox ParticleBoundingBox(nxParticle&) override { return {}; }
  bool InflateMore(nxRenderState&, nxParticle&, int&) override { return false; }
  // Never reports a hit, so whatever the tests find on particles must come from the instances in
  // the embree scene and not from the inflator.
  bool IntersectRay(int, const nxRay&, nxRenderState&, nxParticle&, nxIntersection&) override {
    return false;
  }
  bool IsBasicInstancer() override { return basic; }
  int NumInstanceScenes() override { return numScenes; }
  int InstanceSceneIndex(const nxParticle& p) override {
    // An int is not a std::exception, so a build that caught only those would let it escape to the
    // caller.
    if (throwOther) throw 7;  // not an exception with a message
    return p.instance;
  }
  std::shared_ptr<nxScene> InstanceScene(unsigned long k) override {
    // Counts the requests for each scene, which lets a test see whether the build asks once per
    // distinct scene or again for every particle.
    ++requests[k];
    return scenes[k];
  }
  nxTransform<double> InstanceTransform(const nxParticle& p) override {
    return nxTranslate(nxVector(p.position[0], p.position[1], p.position[2]));
  }

  std::vector<std::shared_ptr<nxScene>> scenes;
  std::map<unsigned long, int> requests;
  bool basic = true;
  bool throwOther = false;
  // Kept apart from scenes.size() so that a test can announce a table that is too small or has an
  // impossible size.
  int numScenes = 2;
};

// One transform for every particle whose every entry differs, so that a transposed or shuffled
// matrix moves the hit.
class MixingInstancer : public FakeInstancer {
 public:
  using FakeInstancer::FakeInstancer;
  nxTransform<double> InstanceTransform(const nxParticle&) override {
    return nxTransform<double>(
        nxMatrix4x4<double>(1, 0.1, 0.2, 4, 0.05, 1, 0.1, 1, 0.3, 0.2, 1, 0.5, 0, 0, 0, 1));
  }
};

// A scene of one group: a square at height z.
std::shared_ptr<nxScene> InstanceScene(double z) {
  // An instance scene is a scene of groups, so the square has to be added as a child. A hit on the
  // instance then names this scene's group 1, not the group that holds the particles.
  auto s = std::make_shared<nxScene>();
  s->Init();
  auto square = Square(z);
  square->SetAllowsOpacityShaders(false);
  s->AddScene(square);
  return s;
}

// Particle p, counted from 1, stands at x = 4p. The squares reach 1 to either side, so they cover
// 3 to 5, 7 to 9 and so on without touching, and x alone tells which particle was hit. sceneOf is
// a plain function pointer, so the lambdas passed in can't capture anything.
std::shared_ptr<nxScene> Particles(nxParticleInflator* inflator, int count, float y,
                                   int sceneOf(int)) {
  auto s = std::make_shared<nxScene>();
  s->Init();
  s->AssignParticleInflator(inflator);
  for (int p = 1; p <= count; ++p) {
    nxParticle particle = {};
    particle.position[0] = 4.0f * static_cast<float>(p);
    particle.position[1] = y;
    particle.position[2] = 0.0f;
    particle.instance = sceneOf(p);
    particle.lastRayStamp = -1;
    s->AddParticle(particle);
  }
  return s;
}

TEST_F(EmbreeScene, InstancedParticlesMapBackToGroupAndParticle) {
  FakeInstancer inflator({InstanceScene(0), InstanceScene(2)});
  // Particles 1, 2 and 3 take instance scenes 1, 0 and 1, and the two of the second group take 0
  // and 1. A particle's square is therefore at height 0 or 2, and the distance of a hit shows
  // which scene was placed.
  auto first = Particles(&inflator, 3, 0.0f, [](int p) { return p % 2; });
  auto second = Particles(&inflator, 2, 10.0f, [](int p) { return p - 1; });
  top.AddScene(first);
  top.AddScene(second);
  ASSERT_NE(Build(), nullptr);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].group, top.GetPGroup(1));
  EXPECT_EQ(ranges[0].scene, first.get());
  EXPECT_EQ(ranges[0].lastInstanceId, 2u);
  EXPECT_EQ(ranges[1].lastInstanceId, 4u);
  // Each distinct instance scene is built once per group.
  EXPECT_EQ(inflator.requests[0], 2);
  EXPECT_EQ(inflator.requests[1], 2);

  struct Case {
    int group;
    uint32_t particle;
    double height;
  };
  const Case kCases[] = {{1, 1, 2}, {1, 2, 0}, {1, 3, 2}, {2, 1, 0}, {2, 2, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " particle " << c.particle);
    nxScene& particles = c.group == 1 ? *first : *second;
    const nxParticle& p = *particles.GetPParticle(c.particle);
    nxEmbreeRay r;
    r.Set(nxRay({p.position[0] + 0.5, p.position[1] - 0.25, 5},
                {p.position[0] + 0.5, p.position[1] - 0.25, -5}, 1),
          0xFFFFFFFFu, 0.5f, &state, nullptr, NoFix());
    ASSERT_TRUE(nxEmbreeIntersectRay(r, built));
    // Ids run on across the groups and a range stores only its last one, so a particle is found by
    // counting back from it. Particle 1 of 2 in the second group has id 4 - (2 - 1) = 3.
    EXPECT_EQ(r.instId,
              ranges[c.group - 1].lastInstanceId - (particles.NumParticles() - c.particle));
    EXPECT_NEAR(r.tfar, 5.0 - c.height, 1e-5);
  }
}

TEST_F(EmbreeScene, RenderRecordQueriesFillParticleAndInstanceTransform) {
  FakeInstancer inflator({InstanceScene(0), InstanceScene(2)});
  auto first = Particles(&inflator, 3, 0.0f, [](int p) { return p % 2; });
  auto second = Particles(&inflator, 2, 10.0f, [](int p) { return p - 1; });
  top.AddScene(first);
  top.AddScene(second);
  nxEmbreeRenderData data;
  // Ranges reach the query through the ray's render data, so this test needs the full record. It
  // holds a token of its own beside the fixture's.
  data.Rebuild(top);
  ASSERT_NE(data.Scene(), nullptr);
  ASSERT_EQ(data.Ranges().size(), 2u);

  for (int g = 1; g <= 2; ++g) {
    nxScene& particles = g == 1 ? *first : *second;
    for (uint32_t pi = 1; pi <= particles.NumParticles(); ++pi) {
      SCOPED_TRACE(testing::Message() << "group " << g << " particle " << pi);
      nxParticle* p = particles.GetPParticle(pi);
      nxEmbreeRay r;
      r.Set(nxRay({p->position[0] + 0.5, p->position[1] - 0.25, 5},
                  {p->position[0] + 0.5, p->position[1] - 0.25, -5}, 1),
            0xFFFFFFFFu, 0.5f, &state, &data, NoFix());
      nxIntersection hit;
      ASSERT_TRUE(nxEmbreeIntersect(r, hit, state, data.Scene()));
      EXPECT_EQ(hit.particle, p);
      EXPECT_EQ(hit.instanceGroup, top.GetPGroup(g));
      // In spite of its name, particleIndex holds the embree instance id, which counts across all
      // groups: for particle 1 of the second group it is 3. The particle itself is reached through
      // hit.particle.
      EXPECT_EQ(hit.particleIndex, static_cast<int32_t>(r.instId));
      nxScene& instance = *inflator.scenes[static_cast<size_t>(p->instance)];
      // Two groups are involved in an instanced hit. hit.group is the one inside the instance
      // scene that owns the triangle, while hit.instanceGroup is the one whose particle placed it.
      EXPECT_EQ(hit.group, instance.GetPGroup(1));
      EXPECT_EQ(hit.transform.m[0][3], p->position[0]);
      EXPECT_EQ(hit.transform.m[1][3], p->position[1]);
      EXPECT_EQ(hit.inverseTransform.m[0][3], -p->position[0]);
      EXPECT_NEAR(hit.pos.x, p->position[0] + 0.5, 1e-5);
      EXPECT_NEAR(hit.pos.z, 2.0 * p->instance, 1e-5);
      EXPECT_NEAR(std::fabs(hit.normal.z), 1.0, 1e-9);

      // The way back from id to particle: id 3 lies past the first range, which ends at 2, and so
      // belongs to the second. That one ends at 4 and has two particles, which makes 3 its
      // particle 1.
      uint32_t particle = 0;
      const nxEmbreeInstanceRange* range = nxEmbreeFindInstance(r, particle);
      ASSERT_NE(range, nullptr);
      EXPECT_EQ(range->group, top.GetPGroup(g));
      EXPECT_EQ(particle, pi);
    }
  }
  data.Release();
  EXPECT_EQ(data.Scene(), nullptr);
  EXPECT_TRUE(data.Ranges().empty());
  EXPECT_FALSE(data.HoldsToken());
}

TEST_F(EmbreeScene, ZeroMaskGroupKeepsItsMeshButInstancesNothing) {
  FakeInstancer inflator({InstanceScene(0), InstanceScene(2)});
  auto square = Particles(&inflator, 2, 0.0f, [](int) { return 0; });
  square->SetAllowsTriSubdivision(false);
  square->AddPoint({-1, -1, -3});
  square->AddPoint({1, -1, -3});
  square->AddPoint({1, 1, -3});
  square->AddTri(Tri(1, 2, 3));
  // With shadows and reflections off and the scene invisible, no source of a mask bit is left and
  // the group's mask is 0. The mesh still goes in and takes its geometry id, but no instance is
  // made and the inflator isn't even asked for its scenes.
  square->SetCastsShadows(false);
  square->SetIsVisibleInReflections(false);
  square->SetVisibilityMode(kNxSceneInvisible);
  top.AddScene(square);
  ASSERT_NE(Build(), nullptr);
  EXPECT_TRUE(ranges.empty());
  EXPECT_TRUE(inflator.requests.empty());
  EXPECT_NE(rtcGetGeometry(built, 0), nullptr);  // there, but no ray can see it
  nxEmbreeRay r = Down(0.5, -0.5);
  EXPECT_FALSE(nxEmbreeIntersectRay(r, built));
}

TEST_F(EmbreeScene, SubdividingGroupGetsNoMeshButItsParticlesAreInstanced) {
  FakeInstancer inflator({InstanceScene(0), InstanceScene(2)});
  auto particles = Particles(&inflator, 1, 0.0f, [](int) { return 1; });
  particles->AddPoint({-1, -1, -3});
  particles->AddPoint({1, -1, -3});
  particles->AddPoint({1, 1, -3});
  particles->AddTri(Tri(1, 2, 3));
  // A new scene allows subdivision unless told otherwise, and this test depends on that. If the
  // default changed, the triangle would get a mesh and the instance would no longer have id 0.
  ASSERT_TRUE(particles->AllowsTriSubdivision());
  top.AddScene(particles);
  ASSERT_NE(Build(), nullptr);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].lastInstanceId, 0u);  // the instance is the only geometry
  // This point lies over the triangle at z = -3 and would hit it if the triangle had a mesh. The
  // next ray goes to x = 4.5, onto the square of particle 1 at x = 4.
  nxEmbreeRay onMesh = Down(0.5, -0.5);
  EXPECT_FALSE(nxEmbreeIntersectRay(onMesh, built));
  nxEmbreeRay onInstance = Down(4.5, -0.5);
  EXPECT_TRUE(nxEmbreeIntersectRay(onInstance, built));
  EXPECT_EQ(onInstance.instId, 0u);

  inflator.basic = false;
  ASSERT_EQ(Build(), nullptr);  // not a basic instancer: nothing to build
}

TEST_F(EmbreeScene, EmptyInstanceScenesStillTakeTheirIds) {
  auto empty = std::make_shared<nxScene>();
  empty->Init();
  FakeInstancer inflator({empty, InstanceScene(0)});
  // Particles 1 and 2 use the empty scene and only the third has something to show. If empty
  // instances gave up their ids, the third would get 0 and be taken for particle 1. It keeps 2,
  // and the ray at x = 12.5 finds it.
  top.AddScene(Particles(&inflator, 3, 0.0f, [](int p) { return p == 3 ? 1 : 0; }));
  ASSERT_NE(Build(), nullptr);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].lastInstanceId, 2u);
  EXPECT_EQ(inflator.requests[0], 1);  // tried once, not for every particle
  nxEmbreeRay r = Down(12.5, -0.5);
  ASSERT_TRUE(nxEmbreeIntersectRay(r, built));
  EXPECT_EQ(r.instId, 2u);
}

TEST_F(EmbreeScene, ParticlesInsideInstanceScenesAreLeftOutWithOneWarning) {
  FakeInstancer inner({InstanceScene(0), InstanceScene(1)});
  auto nested = std::make_shared<nxScene>();
  nested->Init();
  // Two groups with particles are nested, so a warning given per group would be printed twice. The
  // exact comparison below allows it only once.
  nested->AddScene(Particles(&inner, 2, 0.0f, [](int) { return 0; }));
  nested->AddScene(Particles(&inner, 2, 0.0f, [](int) { return 0; }));
  FakeInstancer outer({nested, InstanceScene(0)});
  top.AddScene(Particles(&outer, 2, 0.0f, [](int) { return 0; }));
  testing::internal::CaptureStdout();
  ASSERT_NE(Build(), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_TRUE(inner.requests.empty());
  const std::string warning =
      "Warning: nxEmbreeBuildScene: particles inside instanced scenes are not instanced in the "
      "embree scene.\n";
  EXPECT_EQ(out, warning);
}

// --- What embree cannot take

// embree ends the process on a ray from or towards a point beyond its range, or one whose
// distances are no numbers: such a ray misses instead, and a far end within range still hits.
TEST_F(EmbreeScene, RaysBeyondTheQueryRangeMissInsteadOfEndingTheProcess) {
  auto square = Square(0);
  square->SetAllowsOpacityShaders(false);
  top.AddScene(square);
  ASSERT_NE(Build(), nullptr);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    nxVector from, to;
    bool hits;
  };
  const Case kCases[] = {
      {"a far end within range", {0.5, -0.5, 5}, {0.5, -0.5, -1e18}, true},
      {"from 1e30", {1e30, 12, -20}, {0.5, -0.5, 0}, false},
      {"from infinity", {inf, 0, 0}, {0.5, -0.5, 0}, false},
      {"from no number", {nan, 0, 0}, {0.5, -0.5, 0}, false},
      {"towards no number", {0.5, -0.5, 5}, {0.5, nan, -5}, false},
      {"towards infinity", {0.5, -0.5, 5}, {0.5, -0.5, -inf}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxEmbreeRay r = Ray(c.from, c.to);
    // Copied before the first query, because a query writes its results into the ray and can
    // shorten its far end. The hit test has to start from the ray as it was set.
    nxEmbreeRay occlusion = r;
    EXPECT_EQ(nxEmbreeIntersectRay(r, built), c.hits);
    EXPECT_EQ(nxEmbreeOccluded(occlusion, built), c.hits);
    nxIntersection hit;
    hit.triIndex = 77;
    nxEmbreeRay full = Ray(c.from, c.to);
    EXPECT_EQ(nxEmbreeIntersect(full, hit, state, built), c.hits);
    if (!c.hits) {
      EXPECT_EQ(hit.triIndex, 77u);
    }
  }
}

// One damaged point: the triangle on it is left out, with a warning naming the group; the
// square's other triangle is still hit.
TEST_F(EmbreeScene, PointsBeyondTheQueryRangeLeaveTheirTrianglesOutWithAWarning) {
  const float values[] = {-3.39e38f, 2e18f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (float value : values) {
    SCOPED_TRACE(value);
    // The scene is emptied for each value so that the damaged square is group 1 again. Otherwise
    // the squares of earlier passes would stay, and their warnings and hits would mix with the new
    // ones.
    top.Cleanup();
    top.Init();
    auto square = Square(0);
    square->SetAllowsOpacityShaders(false);
    square->GetPPoint(2)->x = value;  // only triangle 1, (1, 2, 3), uses point 2
    top.AddScene(square);
    // The name goes into the warning. It has to be set after AddScene, which makes the group, and
    // before the build, which prints it.
    top.GetPGroup(1)->name = "Lwo";
    testing::internal::CaptureStdout();
    ASSERT_NE(Build(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: nxEmbreeBuildScene: Lwo: 1 point lies beyond the range of ray queries; "
              "the triangles with a corner there are left out.\n");
    nxEmbreeRay kept = Down(-0.5, 0.25);
    ASSERT_TRUE(nxEmbreeIntersectRay(kept, built));
    // The kept triangle is still primitive 1, not 0. The triangle left out keeps its place in the
    // mesh, because primitive ids are turned into triangle numbers by adding 1 and would all shift
    // if it were removed.
    EXPECT_EQ(kept.primId, 1u);
    nxEmbreeRay through = Down(0.9, -0.9);
    EXPECT_FALSE(nxEmbreeIntersectRay(through, built));
  }
}

// An instance placed beyond the range is left out with a warning and keeps its id, so that the
// ids of the others still find their particles.
TEST_F(EmbreeScene, InstancesBeyondTheQueryRangeAreLeftOutAndKeepTheirIds) {
  FakeInstancer inflator({InstanceScene(0), InstanceScene(2)});
  auto particles = Particles(&inflator, 3, 0.0f, [](int) { return 0; });
  // Only the middle particle is moved out of range, so a lost id would show on the one after it:
  // particle 3 must still be instance 2.
  particles->GetPParticle(2)->position[0] = 1e30f;
  top.AddScene(particles);
  top.GetPGroup(1)->name = "Rocks";
  testing::internal::CaptureStdout();
  ASSERT_NE(Build(), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Warning: nxEmbreeBuildScene: Rocks: 1 instance lies beyond the range of ray queries "
            "and is left out.\n");
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].lastInstanceId, 2u);
  for (uint32_t p : {1u, 3u}) {
    SCOPED_TRACE(p);
    nxEmbreeRay r = Down(4.0 * p + 0.5, -0.25);
    ASSERT_TRUE(nxEmbreeIntersectRay(r, built));
    EXPECT_EQ(r.instId, p - 1);
  }
  // Where the instance would stand if it were not moved, nothing is seen.
  nxEmbreeRay origin = Down(0.5, -0.25);
  EXPECT_FALSE(nxEmbreeIntersectRay(origin, built));
}

// --- Failures and the device

TEST_F(EmbreeScene, InstanceTransformMixingEveryAxisPlacesAndShadesTheHit) {
  OpacityShader opaque(nxFCol(1, 1, 1));
  auto inner = std::make_shared<nxScene>();
  inner->Init();
  inner->AddScene(ShadedSquare(0, &opaque));
  MixingInstancer inflator({inner});
  inflator.numScenes = 1;
  top.AddScene(Particles(&inflator, 1, 0.0f, [](int) { return 0; }));
  nxEmbreeRenderData data;
  data.Rebuild(top);
  ASSERT_NE(data.Scene(), nullptr);
  // Local points of the square and where the rows of the matrix put them.
  const double kLocal[][2] = {{0.2, -0.3}, {-0.5, 0.6}, {0.7, 0.4}};
  for (const auto& l : kLocal) {
    const double x = l[0], y = l[1];
    // The rows of the matrix applied to (x, y, 0). For (0.2, -0.3) that gives x = 0.2 - 0.03 + 4 =
    // 4.17, y = 0.01 - 0.3 + 1 = 0.71 and z = 0.06 - 0.06 + 0.5 = 0.5. The ray is then dropped
    // through this x and y and must find that z.
    const nxVector world(x + 0.1 * y + 4, 0.05 * x + y + 1, 0.3 * x + 0.2 * y + 0.5);
    SCOPED_TRACE(testing::Message() << "local " << x << ", " << y);
    nxEmbreeRay r;
    r.Set(nxRay({world.x, world.y, 5}, {world.x, world.y, -5}, 1), 0xFFFFFFFFu, 0.5f, &state, &data,
          NoFix());
    nxIntersection hit;
    ASSERT_TRUE(nxEmbreeIntersect(r, hit, state, data.Scene()));
    EXPECT_NEAR(hit.pos.z, world.z, 1e-5);
    // The opacity shading sees the candidate where the instance puts it.
    EXPECT_NEAR(opaque.seenP.x, world.x, 1e-5);
    EXPECT_NEAR(opaque.seenP.y, world.y, 1e-5);
    EXPECT_NEAR(opaque.seenP.z, world.z, 1e-5);
    // Row 1, column 0. Its mirror entry in row 0, column 1 is 0.1, so a transposed matrix in the
    // record would fail here.
    EXPECT_EQ(hit.transform.m[1][0], 0.05);
  }
}

TEST_F(EmbreeScene, FailedBuildReportsItsLineAndReleasesWhatItBuilt) {
  struct Case {
    const char* name;
    bool deviceError;
    int numScenes;
    std::string line;
    bool throwOther;
  };
  // Each case fails at a different place. A count of -1 becomes a huge unsigned size that
  // std::vector refuses; a table of 1 doesn't hold index 1, which particle 2 asks for; the last
  // case throws an int, for which a general text is printed as there is no message.
  const Case kCases[] = {
      {"embree error", true, 2,
       "ERROR: Error: nxEmbreeBuildScene: operation not supported for this geometry\n", false},
      {"unaddressable instance-scene table", false, -1,
       "ERROR: Error: nxEmbreeBuildScene: cannot create std::vector larger than max_size()\n",
       false},
      {"instance scene index beyond the table", false, 1,
       "ERROR: Error: nxEmbreeBuildScene: instance scene index out of range\n", false},
      {"a failure without a message", false, 2,
       "ERROR: Error: nxEmbreeBuildScene: Unknown exception caught.\n", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    FakeInstancer good({InstanceScene(0), InstanceScene(1)});
    FakeInstancer bad({InstanceScene(0), InstanceScene(1)});
    bad.numScenes = c.numScenes;
    bad.throwOther = c.throwOther;
    // The square and the instancer without faults come before the bad one. When that one fails, a
    // mesh and an instance range already exist and have to be taken back.
    scene.AddScene(Square(0));
    scene.AddScene(Particles(&good, 2, 0.0f, [](int) { return 0; }));
    scene.AddScene(Particles(&bad, 2, 5.0f, [](int p) { return p - 1; }));
    std::vector<nxEmbreeInstanceRange> rs(1);  // what was there stays
    nxEmbreeTestHooks::forceDeviceErrorInBuild = c.deviceError;
    testing::internal::CaptureStderr();
    nxEmbreeSceneHandle s = nxEmbreeBuildScene(scene, rs, 0xFFFFFFFFu);
    const std::string err = testing::internal::GetCapturedStderr();
    // The hook is switched off again before the checks, so a failed expectation can't carry the
    // forced error into a later build.
    nxEmbreeTestHooks::forceDeviceErrorInBuild = false;
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(err, c.line);
    // The range appended for the good group is gone again, while the entry that was in the vector
    // before the call is still there.
    EXPECT_EQ(rs.size(), 1u);
  }
}

TEST(EmbreeUsers, DeviceLivesFromFirstTokenToLast) {
  // A plain test and not one of the fixture, whose own token would keep the count above 0. It also
  // fails if an earlier test left a token behind.
  ASSERT_EQ(nxEmbreeUsers::Count(), 0);
  EXPECT_EQ(nxEmbreeUsers::Device(), nullptr);
  auto first = std::make_unique<nxEmbreeUsers>();
  RTCDeviceTy* device = nxEmbreeUsers::Device();
  EXPECT_NE(device, nullptr);
  {
    nxEmbreeUsers second;
    EXPECT_EQ(nxEmbreeUsers::Count(), 2);
    EXPECT_EQ(nxEmbreeUsers::Device(), device);
  }
  EXPECT_EQ(nxEmbreeUsers::Count(), 1);
  EXPECT_EQ(nxEmbreeUsers::Device(), device);
  first.reset();
  EXPECT_EQ(nxEmbreeUsers::Count(), 0);
  EXPECT_EQ(nxEmbreeUsers::Device(), nullptr);
}

// Embree's task pool stays beside the render's workers while the device lives: it gets what the
// system gives past the workers, at most the workers' count, and no pool (1) when nothing is left.
TEST(EmbreeUsers, TheDeviceBuildsOnTheRendersWorkersWithinTheThreadsThereAre) {
  struct Case {
    int workers;
    int room;  // threads the system gives; INT_MAX: no limit
    int expected;
  };
  // The thread that builds counts as one, so the pool gets 1 + (room - workers), at most the
  // number of workers and at least 1. With 8 workers a room of 15 gives 8, 14 gives 7 and 9 gives
  // 2, while 8 or less leaves 1. Worker counts below 1 are taken as 1.
  const Case kCases[] = {
      {8, INT_MAX, 8}, {8, 15, 8}, {8, 14, 7}, {8, 9, 2},       {8, 8, 1},
      {8, 3, 1},       {8, 0, 1},  {1, 0, 1},  {0, INT_MAX, 1}, {-3, INT_MAX, 1},
  };
  ASSERT_EQ(nxEmbreeUsers::Count(), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, room " << c.room);
    // Made before the token, because the thread count is settled when the device is created, and
    // kept outside the inner block so that the limit still holds when the device is released.
    nxThreadRoom room(c.room);
    {
      nxEmbreeUsers token(c.workers);
      EXPECT_NE(nxEmbreeUsers::Device(), nullptr);
      EXPECT_EQ(nxEmbreeUsers::DeviceThreads(), c.expected);
      // A later token shares the device as it was made.
      nxEmbreeUsers second(16);
      EXPECT_EQ(nxEmbreeUsers::DeviceThreads(), c.expected);
    }
    EXPECT_EQ(nxEmbreeUsers::DeviceThreads(), 0);
    // The pool's limit stays once the device is gone: lifting it would make the pool start the
    // workers earlier work asked for, which the system may refuse.
    EXPECT_EQ(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism),
              static_cast<size_t>(c.expected));
  }
}

TEST(EmbreeUsers, BuildWithoutTokenReportsAndReturnsNothing) {
  // Building needs a device and the device needs a token. With none held, an otherwise good scene
  // gives an error line and null instead of a call into embree.
  ASSERT_EQ(nxEmbreeUsers::Count(), 0);
  nxScene scene;
  scene.Init();
  scene.AddScene(Square(0));
  std::vector<nxEmbreeInstanceRange> rs;
  testing::internal::CaptureStderr();
  EXPECT_EQ(nxEmbreeBuildScene(scene, rs, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: Error: nxEmbreeBuildScene: no embree device\n");
}

TEST(EmbreeRenderData, RebuildTakesOneTokenAndReleaseGivesItBack) {
  nxScene scene;
  scene.Init();
  scene.AddScene(Square(0));
  {
    nxEmbreeRenderData data;
    data.Rebuild(scene);
    EXPECT_TRUE(data.HoldsToken());
    EXPECT_NE(data.Scene(), nullptr);
    // A second Rebuild gives the first token back before it takes another, so the count stays at
    // 1. Here the record holds the only token, and the device is therefore made anew in between.
    data.Rebuild(scene);
    EXPECT_EQ(nxEmbreeUsers::Count(), 1);
    nxRenderState state(nullptr, nullptr);
    nxEmbreeRay r;
    r.Set(nxRay({0.2, 0.2, 1}, {0.2, 0.2, -1}, 1), 0xFFFFFFFFu, 0.5f, &state, &data, NoFix());
    nxIntersection hit;
    EXPECT_TRUE(nxEmbreeIntersect(r, hit, state, data.Scene()));
  }
  EXPECT_EQ(nxEmbreeUsers::Count(), 0);  // the record's destructor gave it back
}

TEST(EmbreeRay, SetFillsTheCoreQueryRecord) {
  nxEmbreeRay r;
  // The hit group and the transmission get wrong values first, so the checks below show that Set()
  // resets them and doesn't rely on a freshly made ray.
  r.hitGroup = reinterpret_cast<nxGeomGroup*>(&r);
  r.transmission = nxFCol(0, 0, 0);
  nxEmbreeTerminatorFix fix;
  fix.pointIndices[1] = 9;
  r.Set(nxRay({3, 4, 0}, {3, 4, -10}, 1), 0x20000, 0.25f, nullptr, nullptr, fix);
  EXPECT_EQ(r.origin[0], 3.0f);
  EXPECT_EQ(r.direction[2], -1.0f);
  // The origin (3, 4, 0) has length 5, and 5 times 1e-6 is 5e-6. The near distance grows with the
  // distance from zero because single-precision positions get coarser there.
  EXPECT_FLOAT_EQ(r.tnear, 5e-6f);
  EXPECT_EQ(r.tfar, 10.0f);
  EXPECT_EQ(r.time, 0.0f);
  EXPECT_EQ(r.mask, 0x20000u);
  // The AND of the three ids has all bits set only if each of them does, so one comparison covers
  // all three.
  EXPECT_EQ(r.geomId & r.primId & r.instId, 0xFFFFFFFFu);
  EXPECT_EQ(r.transmission.g, 1.0f);
  EXPECT_EQ(r.hitGroup, nullptr);
  EXPECT_EQ(r.threshold, 0.25f);
  EXPECT_EQ(r.terminatorFix.pointIndices[1], 9);
}

}  // namespace
