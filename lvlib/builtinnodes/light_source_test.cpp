// Tests of the light source: point and spherical lights, the glowing sphere and the preview.
#include "lvlib/builtinnodes/light_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/builtinnodes/light_test_util.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace {

using lighttest::ExpectNear;

class LightSource : public testing::Test {
 protected:
  LightSource() : root(std::make_unique<nxBase>()) {
    lighttest::RegisterStandInShaders();
    light = lighttest::MakeNode<LightSourceMaker>("test_light_source", root.get());
    light->SetName("lamp");
    scene.Init();
  }
  // The assertion sits in a helper, so a failure ends only this function and the calling test runs
  // on.
  void SetBool(const char* name, bool on) {
    ASSERT_TRUE(light->SetParam(name, static_cast<unsigned char>(on), nxWhoUser, true));
  }
  // Null when the node has no constant shader or one of another class, so tests check the result
  // before reading the colour.
  lighttest::StandInConstantShader* Glow() {
    return dynamic_cast<lighttest::StandInConstantShader*>(light->ConstantShader());
  }

  // Members are destroyed in reverse order: the scene goes first, then root takes the node with
  // it. The scene's materials therefore never outlive the shaders they point to.
  std::unique_ptr<nxBase> root;
  LightSourceMaker* light = nullptr;
  nxScene scene;
};

TEST_F(LightSource, DeclaresItsParametersWithTheirLabelsAndHints) {
  const std::vector<std::string> expected = {"[5]",
                                             "light_surfaces=1",
                                             "[5]",
                                             "light_atmosphere=1",
                                             "main_tab=",
                                             "source_centre=0 0 0",
                                             "source_radius=0",
                                             "[14]",
                                             "rotate=0 0 0",
                                             "[15]",
                                             "colour=1 1 1/100",
                                             "strength=1",
                                             "max_distance=1000000",
                                             "cast_shadows=1",
                                             "[0]",
                                             "shadows_of_surfaces=1",
                                             "shadows_of_atmosphere=1",
                                             "[6]",
                                             "soft_shadows=0",
                                             "soft_shadow_samples=9",
                                             "[1]",
                                             "glow_in_atmosphere=0",
                                             "specular_highlights=1",
                                             "[6]",
                                             "visible_object=0",
                                             "[16]",
                                             "import_tab="};
  std::vector<std::string> table = corenodestest::ParamTable(*light, "light_surfaces", 1);
  // The import parameters that follow are the scene maker's own.
  ASSERT_GE(table.size(), expected.size());
  // The size check above matters here, because resize on a shorter table would pad it with empty
  // strings. Cutting the tail keeps the comparison to the parameters this node declares itself, in
  // their order of declaration.
  table.resize(expected.size());
  EXPECT_EQ(table, expected);
  // The closing marker after the import parameters was cut off above, so it is checked on its own.
  EXPECT_EQ(corenodestest::ParamTable(*light, "import_tab").back(), "[16]");
  // A tab is itself a parameter whose value is an nxString holding the label, hence the cast of
  // its raw pointer.
  for (const auto& [tab, label] : {std::pair<const char*, const char*>{"main_tab", "Light Source"},
                                   {"import_tab", "Import"}}) {
    int index = 0;
    ASSERT_TRUE(light->FindParam(index, tab));
    EXPECT_EQ(std::string(static_cast<const nxString*>(light->ParamPtr(index))->Str()), label);
  }
  lighttest::ExpectDisplayNames(*light,
                                {{"light_atmosphere", "Light atmo/cloud"},
                                 {"shadows_of_atmosphere", "Shadows of atmosphere and clouds"},
                                 {"glow_in_atmosphere", "Glow in atmosphere and clouds"}});
  struct Hint {
    const char* param;
    const char* setting;
    const char* value;
  };
  // Settings are compared as text, so the strength limit of 1e9 has to read as 1000000000.
  const Hint kHints[] = {
      {"source_radius", "min_value", "0"},
      {"source_radius", "max_value", "1000"},
      {"source_radius", "focus_value", "0"},
      {"source_radius", "focus_power", "2"},
      {"strength", "min_value", "0"},
      {"strength", "max_value", "1000000000"},
      {"strength", "focus_power", "4"},
      {"max_distance", "min_value", "0"},
      {"max_distance", "max_value", "1000000"},
      {"max_distance", "focus_power", "2"},
      {"soft_shadow_samples", "do_range", "1"},
      {"soft_shadow_samples", "min_value", "1"},
      {"soft_shadow_samples", "max_value", "20"},
  };
  for (const Hint& h : kHints) {
    SCOPED_TRACE(std::string(h.param) + " " + h.setting);
    EXPECT_EQ(corenodestest::HintSetting(*light, h.param, h.setting), h.value);
  }
}

TEST_F(LightSource, RadiusZeroIsAPointLightWithoutASphere) {
  ASSERT_NE(light, nullptr);
  light->SetParam("source_centre", nxVector(1, 2, 3), nxWhoUser, false);
  // The sphere is asked for on purpose: with radius 0 the test r * r > 0 fails, so no group
  // appears and Make still returns true.
  SetBool("visible_object", true);
  ASSERT_TRUE(light->Make(scene, nxSceneMaker::kContextRender));
  ASSERT_EQ(scene.NumLights(), 1u);
  EXPECT_EQ(scene.NumGroups(), 0u);
  const nxLight& l = *scene.GetPLight(1);
  EXPECT_FALSE(l.isDirectional);
  ExpectNear(l.position, {1, 2, 3});
  EXPECT_EQ(l.radius, 0);
  EXPECT_EQ(l.softShadowRadius, 0);
  EXPECT_EQ(l.maxDistance, 1e6);
  // Left at the record's defaults.
  ExpectNear(l.direction, {1, 0, 0});
  EXPECT_DOUBLE_EQ(l.angularRadius, 0.017453292519943278);
  EXPECT_EQ(l.areaJitter, 1.0);
  // The record's own default for this flag is true. False shows that the node's switch, 0 by
  // default, was laid over it.
  EXPECT_FALSE(l.glowInAtmosphere);
  EXPECT_TRUE(l.specularHighlights);
  ASSERT_NE(l.view, nullptr);
  ExpectNear(l.view->position, {1, 2, 3});
  EXPECT_EQ(l.view->rotation.order, 10u);
}

// Make takes the absolute value, so -2 gives a radius of 2 in the light and in the sphere shader.
// BoundingBoxL uses the signed value, so about a centre of 0 the minimum is 0 - (-2) = 2 and the
// maximum is 0 + (-2) = -2, an inverted box.
TEST_F(LightSource, ANegativeRadiusActsAsItsSizeButThePreviewBoxKeepsTheSign) {
  light->SetParam("source_radius", -2.0, nxWhoUser, false);
  SetBool("visible_object", true);
  light->Make(scene, nxSceneMaker::kContextRender);
  const nxLight& l = *scene.GetPLight(1);
  EXPECT_EQ(l.radius, 2.0);
  EXPECT_EQ(l.softShadowRadius, 2.0);
  ASSERT_EQ(scene.NumGroups(), 1u);
  auto* body = dynamic_cast<lighttest::StandInSphereGeometryShader*>(light->GeometryShader());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->radius, 2.0);
  const nxBoundingBox box = light->BoundingBoxL();
  ExpectNear(box.min, {2, 2, 2});
  ExpectNear(box.max, {-2, -2, -2});
}

// The soft_shadows switch only sets its flag. The count is copied whether or not the switch is on,
// so 4 must arrive with soft shadows off.
TEST_F(LightSource, SoftShadowsOffStillPassTheSampleCount) {
  ASSERT_TRUE(light->SetParam("soft_shadow_samples", 4, nxWhoUser, false));
  light->Make(scene, nxSceneMaker::kContextRender);
  EXPECT_FALSE(scene.GetPLight(1)->softShadows);
  EXPECT_EQ(scene.GetPLight(1)->softShadowSamples, 4);
}

TEST_F(LightSource, DoublingTheRadiusQuartersTheGlow) {
  light->SetParam("colour", nxManRgb(1, 0.5f, 0.25f, 100), nxWhoUser, false);
  light->SetParam("strength", 8.0, nxWhoUser, false);
  SetBool("visible_object", true);
  struct Case {
    double radius;
    float red;
  };
  // The glow factor is strength / (2 * r * r). With strength 8 and a red of 1, radius 1 gives 8 /
  // 2 = 4, radius 2 gives 8 / 8 = 1 and radius 4 gives 8 / 32 = 0.25.
  const Case kCases[] = {{1, 4.0f}, {2, 1.0f}, {4, 0.25f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.radius);
    light->SetParam("source_radius", c.radius, nxWhoUser, false);
    // A new scene per radius makes group 1 the sphere of this round. The colour is read from the
    // node's single constant shader, which holds the value of the latest Make.
    nxScene s;
    s.Init();
    ASSERT_TRUE(light->Make(s, nxSceneMaker::kContextRender));
    ASSERT_NE(Glow(), nullptr);
    EXPECT_FLOAT_EQ(Glow()->colour.r, c.red);
    // The stored blue is a quarter of the red, and scaling keeps that ratio.
    EXPECT_FLOAT_EQ(Glow()->colour.b, c.red / 4);
    const nxGeomGroup& g = *s.GetPGroup(1);
    // The group is named by the node's path, not by its bare name.
    EXPECT_EQ(std::string(g.name.Str()), "/lamp");
    EXPECT_FALSE(g.scene->CastsShadows());
    EXPECT_EQ(g.scene->GetPMaterial(1)->surfaceShader, light->ConstantShader());
  }
}

// The light and the sphere are decided separately, so a node that lights nothing can still show
// its body. Radius 1 is needed because a zero radius would drop the sphere too.
TEST_F(LightSource, BothSwitchesOffAddOnlyTheSphere) {
  light->SetParam("source_radius", 1.0, nxWhoUser, false);
  SetBool("visible_object", true);
  SetBool("light_surfaces", false);
  SetBool("light_atmosphere", false);
  ASSERT_TRUE(light->Make(scene, nxSceneMaker::kContextRender));
  EXPECT_EQ(scene.NumLights(), 0u);
  EXPECT_EQ(scene.NumGroups(), 1u);
}

TEST_F(LightSource, TheHandleMovesTheCentre) {
  // The centre starts at the origin, so the new position equals the distance moved.
  light->MoveHandlePositionT(nxVector(1, 0, -1), nxWhoUser);
  ExpectNear(light->HandlePositionL(), {1, 0, -1});
  EXPECT_TRUE(light->IsTrue("is_lighting_related"));
}

TEST_F(LightSource, EachSwitchSetsItsOwnFlagAndOnlyOneCountsAsOn) {
  struct Case {
    const char* param;
    // A pointer to member lets one table drive both the flag under test and the check that the
    // other flags have not moved.
    bool nxLight::*flag;
    bool byDefault;
  };
  const Case kCases[] = {
      {"cast_shadows", &nxLight::castShadows, true},
      {"shadows_of_surfaces", &nxLight::shadowsOfSurfaces, true},
      {"shadows_of_atmosphere", &nxLight::shadowsOfAtmosphere, true},
      {"soft_shadows", &nxLight::softShadows, false},
      {"glow_in_atmosphere", &nxLight::glowInAtmosphere, false},
      {"specular_highlights", &nxLight::specularHighlights, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.param);
    struct Value {
      unsigned char stored;
      bool expected;
    };
    // Flipping the default shows which flag the switch drives; 2 is not "on".
    const Value kValues[] = {{static_cast<unsigned char>(c.byDefault ? 0 : 1), !c.byDefault},
                             {2, false}};
    // Each switch gets two values: the opposite of its default, which must reach the flag, and 2,
    // which must read as off. For a switch that is on by default both expect false; for one that
    // is off by default, 1 expects true and 2 expects false.
    for (const Value& v : kValues) {
      ASSERT_TRUE(light->SetParam(c.param, v.stored, nxWhoUser, true));
      nxScene s;
      s.Init();
      light->Make(s, nxSceneMaker::kContextRender);
      ASSERT_EQ(s.NumLights(), 1u);
      const nxLight& l = *s.GetPLight(1);
      EXPECT_EQ(l.*c.flag, v.expected) << int(v.stored);
      // The remaining flags must still hold their defaults, which would show two switches wired to
      // the same flag or swapped.
      for (const Case& other : kCases) {
        if (other.flag != c.flag) {
          EXPECT_EQ(l.*other.flag, other.byDefault) << other.param;
        }
      }
    }
    // The default is put back because the node is shared by all the cases, and the next one
    // expects every other switch at its default.
    ASSERT_TRUE(light->SetParam(c.param, static_cast<unsigned char>(c.byDefault), nxWhoUser, true));
  }
}

TEST_F(LightSource, EachLightSwitchColoursOnlyItsOwnChannel) {
  struct Case {
    const char* name;
    bool surfaces, atmosphere;
  };
  // Both switches off is not listed because no light would be added, and the loop reads light 1.
  const Case kCases[] = {
      {"surfaces only", true, false}, {"atmosphere only", false, true}, {"both", true, true}};
  light->SetParam("colour", nxManRgb(1, 0.5f, 0.25f, 100), nxWhoUser, false);
  light->SetParam("strength", 4.0, nxWhoUser, false);
  light->SetParam("max_distance", 250.0, nxWhoUser, false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetBool("light_surfaces", c.surfaces);
    SetBool("light_atmosphere", c.atmosphere);
    nxScene s;
    s.Init();
    light->Make(s, nxSceneMaker::kContextRender);
    ASSERT_EQ(s.NumLights(), 1u);
    const nxLight& l = *s.GetPLight(1);
    // Strength 4 times the colour 1, 0.5, 0.25 gives 4, 2 and 1 on a channel that is on. A channel
    // that is off must be exactly black, not the record's default white.
    EXPECT_FLOAT_EQ(l.surfaceColour.r, c.surfaces ? 4.0f : 0.0f);
    EXPECT_FLOAT_EQ(l.surfaceColour.g, c.surfaces ? 2.0f : 0.0f);
    EXPECT_FLOAT_EQ(l.surfaceColour.b, c.surfaces ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(l.atmosphereColour.r, c.atmosphere ? 4.0f : 0.0f);
    EXPECT_FLOAT_EQ(l.atmosphereColour.b, c.atmosphere ? 1.0f : 0.0f);
    EXPECT_EQ(l.maxDistance, 250.0);
  }
}

TEST_F(LightSource, TheLightViewAndTheGlowingSphereSitAtTheCentre) {
  light->SetParam("source_centre", nxVector(4, -1, 2), nxWhoUser, false);
  light->SetParam("source_radius", 0.5, nxWhoUser, false);
  // A colour-space tag of its own, which the glow keeps.
  light->SetParam("colour", nxManRgb(1, 1, 1, 7), nxWhoUser, false);
  SetBool("visible_object", true);
  ASSERT_TRUE(light->Make(scene, nxSceneMaker::kContextRender));
  const nxLight& l = *scene.GetPLight(1);
  ASSERT_NE(l.view, nullptr);
  // The record and the node share one view object, so this compares the pointers, not just the
  // contents.
  EXPECT_EQ(l.view, light->CurrentView());
  EXPECT_EQ(l.view->rotation.x, 0);
  EXPECT_EQ(l.view->rotation.y, 0);
  EXPECT_EQ(l.view->rotation.z, 0);
  EXPECT_EQ(l.view->width, 0);
  EXPECT_EQ(l.view->focalX, 1.0);
  EXPECT_EQ(l.view->focalY, 1.0);
  EXPECT_EQ(l.view->projectionMode, kProjectionPerspective);
  auto* body = dynamic_cast<lighttest::StandInSphereGeometryShader*>(light->GeometryShader());
  ASSERT_NE(body, nullptr);
  // The shader receives the same centre as the light, and the points checked below show that the
  // polygons sit there too.
  ExpectNear(body->centre, {4, -1, 2});
  ASSERT_EQ(scene.NumGroups(), 1u);
  const nxScene& g = *scene.GetPGroup(1)->scene;
  EXPECT_FALSE(g.IsVisibleInReflections());
  // A 16 by 8 polygon sphere of radius 0.5 about the centre.
  ASSERT_EQ(g.NumPts(), 16u * 7 + 2);
  // The 8 bands have 7 rings of 16 points between them, and the two poles bring the total to 114.
  // Point numbers run from 1 to the count inclusive, so the loop covers them all.
  for (uint32_t i = 1; i <= g.NumPts(); ++i) {
    const nxPoint* p = g.GetPPoint(i);
    EXPECT_NEAR((nxVector(p->x, p->y, p->z) - nxVector(4, -1, 2)).Length(), 0.5, 1e-5) << i;
  }
  // The same constant shader serves as surface displacer here and as surface shader in the radius
  // test, while the geometry shader is the one that shapes the body.
  EXPECT_EQ(g.GetPMaterial(1)->geometryDisplacer, light->GeometryShader());
  EXPECT_EQ(g.GetPMaterial(1)->surfaceDisplacer, light->ConstantShader());
  ASSERT_NE(Glow(), nullptr);
  // The glow is built with the tag of the stored colour. A tag other than the default 100 shows
  // that it is carried over instead of being filled in anew.
  EXPECT_EQ(Glow()->colour.tag, 7);
  // strength 1 over 2 r^2.
  EXPECT_FLOAT_EQ(Glow()->colour.r, 2.0f);
}

}  // namespace
