// Tests of the sunlight: direction, light record, view, disc, preview handle and older names.
#include "lvlib/builtinnodes/sunlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "lvlib/builtinnodes/light_test_util.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader_test_util.h"

namespace {

using lighttest::ExpectNear;

constexpr double kDeg = 0.017453292519943278;

TEST(SunlightDirection, HeadingAndElevationGiveTheUnitVectorTowardsTheSun) {
  struct Case {
    double heading, elevation;
    nxVector expected;
  };
  // At elevation 90 the cosine is zero, so the heading of 37 must have no effect. In the last row,
  // cos 180 = -1 puts the sun behind, at z = -0.707.
  const Case kCases[] = {
      {0, 0, {0, 0, 1}},
      {90, 0, {1, 0, 0}},
      {37, 90, {0, 1, 0}},
      {180, 45, {0, std::sqrt(0.5), -std::sqrt(0.5)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.heading << " " << c.elevation);
    const nxVector d = SunlightMaker::SunDirection(c.heading, c.elevation);
    ExpectNear(d, c.expected, 1e-12);
    EXPECT_NEAR(d.Length(), 1.0, 1e-15);
  }
}

class Sunlight : public testing::Test {
 protected:
  Sunlight() : root(std::make_unique<nxBase>()) {
    // Must come before the node is made, since SunlightMaker::OnCreate asks for its shaders by
    // name.
    lighttest::RegisterStandInShaders();
    sun = lighttest::MakeNode<SunlightMaker>("test_sunlight", root.get());
    sun->SetName("sun");
    scene.Init();
  }
  // A failing ASSERT leaves just this helper: the failure is recorded, but the calling test runs
  // on.
  void Set(const char* name, double v) { ASSERT_TRUE(sun->SetParam(name, v, nxWhoUser, true)); }
  void SetBool(const char* name, bool on) {
    // The switches are unsigned char fields, so the value is passed in that type and not as a
    // double.
    ASSERT_TRUE(sun->SetParam(name, static_cast<unsigned char>(on ? 1 : 0), nxWhoUser, true));
  }

  std::unique_ptr<nxBase> root;
  SunlightMaker* sun = nullptr;
  nxScene scene;
};

// Pins the record made from untouched parameters, so a changed default in the constructor or in
// the shared light record shows up here.
TEST_F(Sunlight, DefaultsMakeOneDirectionalLightWithTheMakersRecord) {
  ASSERT_NE(sun, nullptr);
  EXPECT_TRUE(sun->IsTrue("is_lighting_related"));
  ASSERT_TRUE(sun->Make(scene, nxSceneMaker::kContextRender));
  ASSERT_EQ(scene.NumLights(), 1u);
  // The disc is off by default, so no group is added.
  EXPECT_EQ(scene.NumGroups(), 0u);
  const nxLight& l = *scene.GetPLight(1);
  EXPECT_TRUE(l.isDirectional);
  EXPECT_EQ(l.surfaceColour.r, 1.0f);
  EXPECT_EQ(l.atmosphereColour.b, 1.0f);
  EXPECT_EQ(l.maxDistance, 1e12);
  EXPECT_EQ(l.radius, 0);
  EXPECT_EQ(l.softShadowRadius, 0);
  // Half of the default diameter of 0.5 degrees, in radians.
  EXPECT_DOUBLE_EQ(l.angularRadius, 0.25 * kDeg);
  ExpectNear(l.position, {0, 0, 0});
  ExpectNear(l.direction, SunlightMaker::SunDirection(-60, 25), 1e-15);
  EXPECT_EQ(l.colourShader, nullptr);
  EXPECT_TRUE(l.castShadows && l.shadowsOfSurfaces && l.shadowsOfAtmosphere);
  EXPECT_FALSE(l.softShadows);
  EXPECT_EQ(l.softShadowSamples, 1);
  EXPECT_EQ(l.softShadowAngularRadius, 0);
  // Soft shadows are off, so this comes from the default record and not from the jitter parameter.
  EXPECT_EQ(l.areaJitter, 1.0);
  EXPECT_TRUE(l.glowInAtmosphere && l.specularHighlights);
  EXPECT_FALSE(l.isEnviroLight);
}

TEST_F(Sunlight, TheViewLooksFromFarOutAlongTheSunTowardsTheEye) {
  Set("heading", 90);
  Set("elevation", 30);
  sun->Make(scene, nxSceneMaker::kContextRender);
  const nxLight& l = *scene.GetPLight(1);
  ASSERT_NE(l.view, nullptr);
  // The light and the maker share one view object; it is not a copy.
  EXPECT_EQ(l.view, sun->CurrentView());
  const nxVector d = SunlightMaker::SunDirection(90, 30);
  ExpectNear(l.view->position, d * 1e9, 1e-6);
  EXPECT_NEAR(l.view->rotation.x, -30 * kDeg, 1e-15);
  // Uses the same digits for pi as the maker, since the tolerance of 1e-15 would show a difference
  // in the last places.
  EXPECT_NEAR(l.view->rotation.y, 90 * kDeg - 3.14159265358979, 1e-15);
  EXPECT_EQ(l.view->rotation.z, 0);
  EXPECT_EQ(l.view->rotation.order, 10u);
  EXPECT_EQ(l.view->width, 0);
  EXPECT_EQ(l.view->projectionMode, kProjectionPerspective);
  // The view looks back along -d.
  ExpectNear(l.view->viewDirection, d * -1.0, 1e-9);
}

TEST_F(Sunlight, EachMakeMakesANewViewAndEarlierScenesKeepTheirs) {
  sun->Make(scene, nxSceneMaker::kContextRender);
  // Holding the pointer keeps the first view alive, so the second cannot turn up at the same
  // address and the comparison below means something.
  std::shared_ptr<const nxView> first = scene.GetPLight(1)->view;
  nxScene second;
  second.Init();
  sun->Make(second, nxSceneMaker::kContextRender);
  EXPECT_NE(second.GetPLight(1)->view, first);
  EXPECT_EQ(scene.GetPLight(1)->view, first);
  // The maker must have let go of the first view when it made the second; a reference still held
  // there would make this 3.
  EXPECT_EQ(first.use_count(), 2);  // this test and the first scene
}

TEST_F(Sunlight, SwitchesAndSoftShadowsFillTheRecord) {
  struct Case {
    const char* name;
    bool surfaces, atmosphere, soft, jitter;
    nxFCol surface, atmos;
    int samples;
    double softAngle;
    double jitterValue;
  };
  // The colour (1, 0.5, 0.25) times strength 2 gives (2, 1, 0.5) for a lit part, and a part
  // switched off must be black. The sample count and angle count only with soft shadows on;
  // otherwise they are 1 and 0, whatever the parameters say.
  const Case kCases[] = {
      {"surfaces only", true, false, false, true, {2, 1, 0.5f}, {0, 0, 0}, 1, 0, 1.0},
      {"atmosphere only", false, true, false, true, {0, 0, 0}, {2, 1, 0.5f}, 1, 0, 1.0},
      {"soft shadows", true, true, true, true, {2, 1, 0.5f}, {2, 1, 0.5f}, 7, 1.5 * kDeg, 1.0},
      {"soft without jitter",
       true,
       true,
       true,
       false,
       {2, 1, 0.5f},
       {2, 1, 0.5f},
       7,
       1.5 * kDeg,
       0.0},
      {"hard shadows keep jitter", true, true, false, false, {2, 1, 0.5f}, {2, 1, 0.5f}, 1, 0, 1.0},
  };
  // All rows use the same node, so each round sets all the parameters it depends on and the order
  // of the rows does not matter.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    sun->SetParam("colour", nxManRgb(1, 0.5f, 0.25f, 100), nxWhoUser, false);
    Set("strength", 2);
    SetBool("light_surfaces", c.surfaces);
    SetBool("light_atmosphere", c.atmosphere);
    SetBool("soft_shadows", c.soft);
    SetBool("soft_shadow_sample_jitter", c.jitter);
    // A negative diameter counts by its size: -3 gives a radius of 1.5 degrees.
    Set("soft_shadow_diameter", -3);
    ASSERT_TRUE(sun->SetParam("soft_shadow_samples", 7, nxWhoUser, true));
    nxScene s;
    s.Init();
    sun->Make(s, nxSceneMaker::kContextRender);
    ASSERT_EQ(s.NumLights(), 1u);
    const nxLight& l = *s.GetPLight(1);
    EXPECT_FLOAT_EQ(l.surfaceColour.r, c.surface.r);
    EXPECT_FLOAT_EQ(l.surfaceColour.g, c.surface.g);
    EXPECT_FLOAT_EQ(l.surfaceColour.b, c.surface.b);
    EXPECT_FLOAT_EQ(l.atmosphereColour.r, c.atmos.r);
    EXPECT_FLOAT_EQ(l.atmosphereColour.b, c.atmos.b);
    EXPECT_EQ(l.softShadows, c.soft);
    EXPECT_EQ(l.softShadowSamples, c.samples);
    EXPECT_DOUBLE_EQ(l.softShadowAngularRadius, c.softAngle);
    EXPECT_EQ(l.areaJitter, c.jitterValue);
  }
}

// The disc is asked for on purpose, to show that Make returns before it gets that far.
TEST_F(Sunlight, BothSwitchesOffAddNothingNotEvenTheDisc) {
  SetBool("visible_disc", true);
  SetBool("light_surfaces", false);
  SetBool("light_atmosphere", false);
  EXPECT_TRUE(sun->Make(scene, nxSceneMaker::kContextRender));
  EXPECT_EQ(scene.NumLights(), 0u);
  EXPECT_EQ(scene.NumGroups(), 0u);
  // No Make has created a view yet, so the pointer is still null.
  EXPECT_EQ(sun->CurrentView(), nullptr);
}

// The render is attached but never given targets, so the eye falls back to the origin and both the
// view and the disc lie straight along d.
TEST_F(Sunlight, WithoutATargetViewTheEyeIsTheOrigin) {
  nxRender render;
  scene.SetRender(&render);
  SetBool("visible_disc", true);
  sun->Make(scene, nxSceneMaker::kContextRender);
  const nxVector d = SunlightMaker::SunDirection(-60, 25);
  ExpectNear(scene.GetPLight(1)->view->position, d * 1e9, 1e-6);
  auto* geometry = dynamic_cast<lighttest::StandInSphereGeometryShader*>(sun->GeometryShader());
  ASSERT_NE(geometry, nullptr);
  ExpectNear(geometry->centre, d * 1e8, 1e-6);
}

TEST_F(Sunlight, TheVisibleDiscIsAGlowingSphereFarAwayInTheSunsDirection) {
  struct Case {
    double diameter;
    double sine;
  };
  // Diameters from 179.9999 up are treated as 179.9999, so 180 and 179.99995 share one sine, that
  // of 89.99995 degrees. The sine stays just below 1.
  const Case kCases[] = {
      {0.5, std::sin(0.25 * kDeg)},
      {180, 0.9999999999996192},
      {179.99995, 0.9999999999996192},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.diameter);
    sun->SetParam("colour", nxManRgb(1, 0.5f, 0.25f, 100), nxWhoUser, false);
    Set("strength", 3);
    SetBool("visible_disc", true);
    Set("angular_diameter", c.diameter);
    // A new scene for each diameter, so that the disc is always group 1.
    nxScene s;
    s.Init();
    ASSERT_TRUE(sun->Make(s, nxSceneMaker::kContextRender));
    ASSERT_EQ(s.NumGroups(), 1u);
    const nxGeomGroup& g = *s.GetPGroup(1);
    EXPECT_EQ(std::string(g.name.Str()), "/sun");
    EXPECT_FALSE(g.scene->CastsShadows());
    EXPECT_FALSE(g.scene->IsVisibleInReflections());
    // 16 * 7 + 2 = 114 points in the polygon sphere.
    EXPECT_EQ(g.scene->NumPts(), 16u * 7 + 2);
    ASSERT_EQ(g.scene->NumMaterials(), 1u);
    const nxMaterial& m = *g.scene->GetPMaterial(1);
    EXPECT_EQ(m.geometryDisplacer, sun->GeometryShader());
    EXPECT_EQ(m.surfaceShader, sun->ConstantShader());
    EXPECT_EQ(m.surfaceDisplacer, sun->ConstantShader());
    EXPECT_EQ(m.atmosShader, nullptr);

    auto* geometry = dynamic_cast<lighttest::StandInSphereGeometryShader*>(sun->GeometryShader());
    auto* constant = dynamic_cast<lighttest::StandInConstantShader*>(sun->ConstantShader());
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(constant, nullptr);
    // The radius is the sine times the distance, about 436,000 at diameter 0.5, so that the
    // sphere's edge is seen at half the angular diameter.
    EXPECT_DOUBLE_EQ(geometry->radius, c.sine * 1e8);
    ExpectNear(geometry->centre, SunlightMaker::SunDirection(-60, 25) * 1e8, 1e-6);
    // The stored colour, not the render-space one, times strength / (2 S^2).
    const double k = 3 / (2 * c.sine * c.sine);
    EXPECT_FLOAT_EQ(constant->colour.r, static_cast<float>(1 * k));
    EXPECT_FLOAT_EQ(constant->colour.b, static_cast<float>(0.25 * k));
    // The brightness factor scales the colour channels but must leave the tag alone.
    EXPECT_EQ(constant->colour.tag, 100);
  }
}

// The light shines in the render space; the disc glows with the stored colour.
TEST_F(Sunlight, TheLightColourIsInTheRenderSpaceAndTheDiscsIsNot) {
  // Stays in force until the end of the test, so it covers both the Make call and the checks.
  nxshadetest::ScopedShaderParamsTransform transform;
  sun->SetParam("colour", nxManRgb(1, 0.5f, 0.25f, 100), nxWhoUser, false);
  Set("strength", 2);
  SetBool("visible_disc", true);
  ASSERT_TRUE(sun->Make(scene, nxSceneMaker::kContextRender));
  ASSERT_EQ(scene.NumLights(), 1u);
  const nxLight& l = *scene.GetPLight(1);
  // The test transform swaps red and blue and halves green.
  for (const nxFCol& c : {l.surfaceColour, l.atmosphereColour}) {
    // Strength 2 gives (2, 1, 0.5); swapping red and blue and halving green turns that into (0.5,
    // 0.5, 2).
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 2.0f);
  }
  auto* constant = dynamic_cast<lighttest::StandInConstantShader*>(sun->ConstantShader());
  ASSERT_NE(constant, nullptr);
  const double sine = std::sin(0.25 * kDeg);
  // Strength 2 over twice the squared sine, the factor Make applies to the stored colour.
  const double k = 2 / (2 * sine * sine);
  EXPECT_FLOAT_EQ(constant->colour.r, static_cast<float>(1 * k));
  EXPECT_FLOAT_EQ(constant->colour.g, static_cast<float>(0.5 * k));
  EXPECT_FLOAT_EQ(constant->colour.b, static_cast<float>(0.25 * k));
  EXPECT_EQ(constant->colour.tag, 100);
}

// The constructor labels whichever parameter was declared last, so this test catches a label that
// lands on a neighbour after parameters are added or moved.
TEST_F(Sunlight, DisplayNames) {
  lighttest::ExpectDisplayNames(*sun,
                                {{"light_atmosphere", "Light atmo/cloud"},
                                 {"shadows_of_atmosphere", "Shadows of atmosphere and clouds"},
                                 {"soft_shadows", "Do soft shadows"},
                                 {"soft_shadow_sample_jitter", "Jitter samples"},
                                 {"glow_in_atmosphere", "Glow in atmosphere and clouds"}});
}

// The brightness divides by the squared sine, which is zero at this diameter, so the disc has to
// be skipped while the light is still added.
TEST_F(Sunlight, NoDiscForAZeroDiameter) {
  SetBool("visible_disc", true);
  Set("angular_diameter", 0);
  sun->Make(scene, nxSceneMaker::kContextRender);
  EXPECT_EQ(scene.NumLights(), 1u);
  EXPECT_EQ(scene.NumGroups(), 0u);
}

TEST_F(Sunlight, TheHandleSitsOnTheSunAndDraggingItTurnsHeadingAndElevation) {
  Set("heading", 0);
  Set("elevation", 0);
  // At heading 0 and elevation 0 the handle lies on the +z axis at the disc's distance.
  ExpectNear(sun->HandlePositionT(), {0, 0, 1e8}, 1e-6);
  Set("heading", 90);
  Set("elevation", 30);
  ExpectNear(sun->HandlePositionT(), SunlightMaker::SunDirection(90, 30) * 1e8, 1e-6);

  struct Case {
    const char* name;
    nxVector from;  // heading, elevation
    nxVector delta;
    double heading, elevation;
  };
  // The start is (0, 0, 1e8), to which the delta is added. The quarter turn ends at (1e8, 0, 0),
  // heading 90. "Behind" ends at (-1e8, 0, 0), where asin gives -90 and a full turn is added to
  // make 270. The last row ends at (0, -1e8, 1e8), where -45 becomes 315 in the same way.
  const Case kCases[] = {
      {"quarter turn", {0, 0, 0}, {1e8, 0, -1e8}, 90, 0},
      {"up", {0, 0, 0}, {0, 1e8, -1e8}, 0, 90},
      {"behind", {0, 0, 0}, {-1e8, 0, -1e8}, 270, 0},
      {"behind, to the right", {0, 0, 0}, {1e8, 0, -2e8}, 135, 0},
      {"below the horizon", {0, 0, 0}, {0, -1e8, 0}, 0, 315},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Puts the sun back at the start for each row, because the drag before has changed both
    // angles.
    Set("heading", c.from.x);
    Set("elevation", c.from.y);
    sun->MoveHandlePositionT(c.delta, nxWhoUser);
    double h = 0, e = 0;
    sun->GetParam("heading", h, nullptr);
    sun->GetParam("elevation", e, nullptr);
    EXPECT_NEAR(h, c.heading, 1e-9);
    EXPECT_NEAR(e, c.elevation, 1e-9);
  }
  EXPECT_EQ(sun->GetRotationAxes(), 0);
  EXPECT_EQ(sun->GetScaleAxes(), 0);
  const nxBoundingBox box = sun->BoundingBoxL();
  // The box is a single point at the local origin, where the handle also sits.
  ExpectNear(box.min, {0, 0, 0});
  ExpectNear(box.max, {0, 0, 0});
}

// The text goes in under the older name and is read back under the present one, so both must reach
// the same parameter.
TEST_F(Sunlight, OlderProjectsNameTheColourColor) {
  ASSERT_TRUE(sun->SetParamFromString("color", nxString("0.5 0.25 1"), nxWhoSystem));
  nxManRgb c;
  ASSERT_TRUE(sun->GetParam("colour", c, nullptr));
  EXPECT_EQ(c.r, 0.5f);
  EXPECT_EQ(c.g, 0.25f);
  EXPECT_EQ(c.b, 1.0f);
}

// The separators are headings held as string parameters and must stay out of saved projects, while
// a real setting next to them is kept.
TEST_F(Sunlight, SeparatorsAreNotSaved) {
  EXPECT_FALSE(sun->GetParamShouldBeSaved("soft_shadows_separator"));
  EXPECT_FALSE(sun->GetParamShouldBeSaved("sun_disc_separator"));
  EXPECT_TRUE(sun->GetParamShouldBeSaved("angular_diameter"));
}

// Runs with a fully set up render, the case in which the eye is taken from the first target's view
// and not from the origin.
TEST_F(Sunlight, TheViewAndDiscAreCentredOnTheEyeOfTheRendersFirstTarget) {
  nxScene renderScene;
  renderScene.Init();
  nxView eye;
  eye.Init(nxVector(100, 20, -50), nxRotation(0, 0, 0, 4), 8, 8, 1.0, 1.0, false,
           kProjectionPerspective);
  nxRenderTarget target;
  target.view = &eye;
  nxRender render;
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  render.Init(nxRenderContext::kFinalRender, nullptr, renderScene, &target, 1, nullptr, nullptr,
              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
              threads, {});
  ASSERT_EQ(render.NumRenderTargets(), 1);
  ASSERT_NE(render.RenderTarget(0).view, nullptr);
  // The eye is read back from the render, as the maker does it, and then checked against the
  // position given to the view above.
  const nxVector e = render.RenderTarget(0).view->position;
  ExpectNear(e, {100, 20, -50});
  scene.SetRender(&render);
  SetBool("visible_disc", true);
  ASSERT_TRUE(sun->Make(scene, nxSceneMaker::kContextRender));
  const nxVector d = SunlightMaker::SunDirection(-60, 25);
  // The eye shifts the result but must not bend it: the direction d is the same as with the eye at
  // the origin.
  ExpectNear(scene.GetPLight(1)->view->position, e + d * 1e9, 1e-6);
  auto* geometry = dynamic_cast<lighttest::StandInSphereGeometryShader*>(sun->GeometryShader());
  ASSERT_NE(geometry, nullptr);
  ExpectNear(geometry->centre, e + d * 1e8, 1e-6);
  // The polygon sphere itself is centred there too.
  const nxScene& g = *scene.GetPGroup(1)->scene;
  nxVector sum(0, 0, 0);
  // Points are numbered from 1, so the loop runs up to and including NumPts().
  for (uint32_t i = 1; i <= g.NumPts(); ++i) {
    const nxPoint* p = g.GetPPoint(i);
    sum = sum + nxVector(p->x, p->y, p->z);
  }
  // The average of the points gives the sphere's centre. The tolerance of 1e3 is small beside the
  // radius of about 436,000.
  ExpectNear(sum / static_cast<double>(g.NumPts()), e + d * 1e8, 1e3);
  // The scene belongs to the fixture and outlives the local render, so it must drop its pointer
  // before the render is cleaned up and destroyed.
  scene.SetRender(nullptr);
  render.Cleanup();
}

}  // namespace
