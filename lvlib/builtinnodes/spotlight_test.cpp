// Tests of the spotlight: the beam shape and falloff, the zoom, the light record and the view.
#include "lvlib/builtinnodes/spotlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "lvlib/builtinnodes/light_test_util.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace {

using lighttest::ExpectNear;

constexpr double kDeg = 0.017453292519943278;

// A point at angle degrees off the +z axis, at distance 1.
nxVector OffAxis(double degrees) {
  // Sine on x and cosine on z keep the point at distance 1 for any angle; 30 degrees gives (0.5,
  // 0, 0.866).
  return nxVector(std::sin(degrees * kDeg), 0, std::cos(degrees * kDeg));
}

// The shader of the spotlight's beam: outer 90, inner 45, no s-curve, gamma 1, aperture 0,
// circle, falloff power 0 so the distance factor is 1.
class SpotlightBeam : public testing::Test {
 protected:
  // The names carry no "_1" suffix here, because these are the shader's own parameters; the
  // maker's counterparts end in "_1". Setting them through SetParam instead of writing the fields
  // also brings the beam view up to date, which the rotation test relies on when it reads BeamView
  // straight afterwards.
  SpotlightBeam() {
    shader.SetParam("outer_angle", 90.0, nullptr, false);
    shader.SetParam("inner_angle", 45.0, nullptr, false);
    shader.SetParam("s-curve_on_penumbra", static_cast<unsigned char>(0), nullptr, false);
    shader.SetParam("penumbra_gamma", 1.0, nullptr, false);
    shader.SetParam("aperture_width", 0.0, nullptr, false);
    shader.SetParam("falloff_power", 0.0, nullptr, false);
  }
  SpotlightShader shader;
};

TEST_F(SpotlightBeam, ThePenumbraFallsLinearlyBetweenTheHalfAngles) {
  struct Case {
    double degrees, expected;
  };
  // At 44.999 the exact value is 0.001 / 22.5, about 4.4e-5, which the tolerance of 1e-4 accepts
  // as 0.
  const Case kCases[] = {{0, 1},  {20, 1}, {30, 1 - 7.5 / 22.5}, {33.75, 0.5}, {44.999, 0.0},
                         {45, 0}, {60, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_NEAR(shader.BeamFactor(OffAxis(c.degrees)), c.expected, 1e-4);
  }
}

TEST_F(SpotlightBeam, PointsBehindTheLightReceiveNothing) {
  EXPECT_EQ(shader.BeamFactor(nxVector(0, 0, -1)), 0);
  // This point lies 90 degrees off the axis, level with the light, so it has no depth along the
  // beam at all.
  EXPECT_EQ(shader.BeamFactor(nxVector(1, 0, 0)), 0);
  EXPECT_EQ(shader.BeamFactor(nxVector(0, 0, 0)), 0);  // at the light itself
}

TEST_F(SpotlightBeam, TheBeamFollowsThePositionAndRotation) {
  shader.SetParam("position", nxVector(10, 0, 0), nullptr, false);
  // A turn of 90 degrees about y takes the unrotated beam direction +z to +x.
  shader.SetParam("rotation", nxVector(0, 90, 0), nullptr, false);
  ExpectNear(shader.BeamView().viewDirection, {1, 0, 0}, 1e-12);
  // With the light at x = 10, x = 11 is one unit ahead on the axis and x = 9 one unit behind. Both
  // the move and the turn have to reach the beam view for this pair to hold.
  EXPECT_NEAR(shader.BeamFactor(nxVector(11, 0, 0)), 1, 1e-12);
  EXPECT_EQ(shader.BeamFactor(nxVector(9, 0, 0)), 0);
}

TEST_F(SpotlightBeam, EqualAnglesGiveAHardEdge) {
  // Inner and outer half-angles are now both 45, so the penumbra has no width and the linear
  // formula would divide by zero.
  shader.SetParam("inner_angle", 90.0, nullptr, false);
  EXPECT_EQ(shader.BeamFactor(OffAxis(44.99)), 1);
  EXPECT_EQ(shader.BeamFactor(OffAxis(45.01)), 0);
  // Exactly on the shared edge the outer limit wins: the factor is 0, not 1.
  EXPECT_EQ(SpotlightShader::EdgeFactor(45, 45, 45), 0);
  EXPECT_EQ(SpotlightShader::EdgeFactor(44.9, 45, 45), 1);
}

TEST_F(SpotlightBeam, SquareCornersAreDarkerThanEdgeMiddles) {
  // A square beam takes the angles along x and y separately and multiplies their two edge factors.
  // At 30 degrees on one side only, the factor is 2/3 times 1; at the corner it is 2/3 times 2/3 =
  // 4/9. A circle would instead measure the corner as one angle of about 39 degrees.
  shader.SetParam("shape", 1, nullptr, false);
  const double t = 30 * kDeg;
  const double edge = shader.BeamFactor(nxVector(std::tan(t), 0, 1));
  const double corner = shader.BeamFactor(nxVector(std::tan(t), std::tan(t), 1));
  EXPECT_NEAR(edge, 1 - 7.5 / 22.5, 1e-9);
  EXPECT_NEAR(corner, edge * edge, 1e-9);
}

TEST_F(SpotlightBeam, SCurveAndGammaShapeThePenumbra) {
  const nxVector p = OffAxis(33.75);  // linear factor 0.5
  struct Case {
    const char* name;
    bool sCurve, reverse;
    double gamma, expected;
  };
  // With the linear factor x = 0.5, gamma 2 gives x^(1/2) = 0.707, and the reversed curve works
  // from the dark end: 1 - (1 - 0.5)^2 = 0.75. As gamma goes to zero, x^(1/gamma) goes to 0 for x
  // below 1, so gamma 0 must give 0 and not a division error.
  const Case kCases[] = {
      {"s-curve keeps the middle", true, false, 1, 0.5},
      {"gamma 2", false, false, 2, std::sqrt(0.5)},
      {"reverse gamma 2", false, true, 2, 0.75},
      {"gamma near zero", false, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    shader.SetParam("s-curve_on_penumbra", static_cast<unsigned char>(c.sCurve), nullptr, false);
    shader.SetParam("reverse_gamma_curve", static_cast<unsigned char>(c.reverse), nullptr, false);
    shader.SetParam("penumbra_gamma", c.gamma, nullptr, false);
    EXPECT_NEAR(shader.BeamFactor(p), c.expected, 1e-9);
  }
  // The loop leaves gamma at 0 and the curve reversed, so all three settings are restored before
  // the last check. That check is needed because the s-curve (3 - 2x)x^2 maps 0.5 to itself; at 30
  // degrees x is 1 / 1.5, and the curve lifts 0.667 to about 0.741.
  shader.SetParam("s-curve_on_penumbra", static_cast<unsigned char>(1), nullptr, false);
  shader.SetParam("reverse_gamma_curve", static_cast<unsigned char>(0), nullptr, false);
  shader.SetParam("penumbra_gamma", 1.0, nullptr, false);
  EXPECT_NEAR(shader.BeamFactor(OffAxis(30)), (3 - 2 / 1.5) * (1 / 1.5) * (1 / 1.5), 1e-9);
}

TEST(SpotlightFalloff, DistanceFactorBranches) {
  struct Case {
    const char* name;
    double l, aperture, power, expected, tolerance;
  };
  // Each row picks one branch. Very near a light without aperture the result is one fixed cap, the
  // same for power 2 at distance 0 and power 1 at 5e-7, where the plain inverse would be 2e6. With
  // an aperture the factor levels off at 0.5 at the light and approaches the inverse power farther
  // out. A tolerance of 0 demands the exact value.
  const Case kCases[] = {
      {"no aperture: inverse square", 4, 0, 2, 1.0 / 16, 1e-15},
      {"no aperture, at the light", 0, 0, 2, 1000000.0025247573, 0},
      {"aperture 2 at the light", 0, 2, 2, 0.5, 1e-15},
      {"aperture 2 at 10", 10, 2, 2, 0.01, 2e-4},
      {"aperture 2 far away", 1e5, 2, 2, 1e-10, 1e-15},
      {"tiny aperture", 3, 1e-6, 1, 1.0 / 3, 1e-12},
      // k = 2e5 is not below 100000 although u = 2000 is below 10000.
      {"aperture below 2e-5", 0.01, 1e-5, 1, 100, 1e-9},
      // u = 20000 radii: the plain inverse power, not the levelled form (0.0070214).
      {"aperture 2 beyond 10000 radii", 20000, 2, 0.5, 1 / std::sqrt(20000.0), 1e-15},
      {"no aperture, very near", 5e-7, 0, 1, 1000000.0025247573, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(SpotlightShader::DistanceFactor(c.l, c.aperture, c.power), c.expected, c.tolerance);
  }
}

TEST(SpotlightZoom, OuterAnglesAreClamped) {
  struct Case {
    double outer, angle, zoom;
  };
  // The angle is held to 0..179 and the zoom is 0.5 / tan(angle / 2), at most 1000. For 90 that is
  // 0.5 / tan(45) = 0.5. For 0.01 the formula would give about 5730, so the zoom is capped while
  // the angle stays as given; at 0 the tangent is 0 and the cap avoids the division.
  const Case kCases[] = {{90, 90, 0.5},
                         {180, 179, 0.004363433895380153},
                         {-5, 0, 1000},
                         {0, 0, 1000},
                         {0.01, 0.01, 1000}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.outer);
    // Both start at -1, a value no case expects, so an output that BeamZoom left unwritten would
    // fail.
    double angle = -1, zoom = -1;
    SpotlightMaker::BeamZoom(c.outer, angle, zoom);
    EXPECT_EQ(angle, c.angle);
    EXPECT_NEAR(zoom, c.zoom, 1e-12);
  }
}

// Holds one spotlight node made under root and an initialised scene for Make to fill. Lights in
// the scene point at the shader the node owns, so the declaration order matters: members are
// destroyed in reverse, and the scene goes before root.
class Spotlight : public testing::Test {
 protected:
  Spotlight() : root(std::make_unique<nxBase>()) {
    spot = lighttest::MakeNode<SpotlightMaker>("test_spotlight", root.get());
    scene.Init();
  }
  std::unique_ptr<nxBase> root;
  SpotlightMaker* spot = nullptr;
  nxScene scene;
};

TEST_F(Spotlight, MakeAddsAPointLightCarryingTheBeamShader) {
  ASSERT_NE(spot, nullptr);
  spot->SetParam("position", nxVector(1, 2, 3), nxWhoUser, false);
  // A negative aperture is allowed. The light record takes half its magnitude as radius, |-4| / 2
  // = 2, while the shader receives the signed value unchanged.
  spot->SetParam("aperture_width_1", -4.0, nxWhoUser, false);
  ASSERT_TRUE(spot->Make(scene, nxSceneMaker::kContextRender));
  ASSERT_EQ(scene.NumLights(), 1u);
  EXPECT_EQ(scene.NumGroups(), 0u);
  // Lights are numbered from 1, so the only light is number 1.
  const nxLight& l = *scene.GetPLight(1);
  EXPECT_FALSE(l.isDirectional);
  ExpectNear(l.position, {1, 2, 3});
  EXPECT_EQ(l.radius, 2);
  EXPECT_EQ(l.softShadowRadius, 2);
  EXPECT_EQ(l.maxDistance, 1e6);
  // The light refers to the node's own shader object, not to a copy, so the node has to outlive
  // the use of this scene.
  EXPECT_EQ(l.colourShader, spot->Shader());
  EXPECT_FALSE(l.glowInAtmosphere);
  ASSERT_NE(l.view, nullptr);
  EXPECT_EQ(l.view, spot->CurrentLightView());
  ExpectNear(l.view->position, {1, 2, 3});
  // The maker's values went to the shader.
  ExpectNear(spot->Shader()->position, {1, 2, 3});
  EXPECT_EQ(spot->Shader()->apertureWidth, -4);
  // A shader on its own starts with inner angle 20 and falloff power 1. Finding the maker's
  // defaults 45 and 2 shows that they were copied even though neither parameter was set here.
  EXPECT_EQ(spot->Shader()->innerAngle, 45);
  EXPECT_EQ(spot->Shader()->falloffPower, 2);
}

TEST_F(Spotlight, BothSwitchesOffAddNothing) {
  spot->SetParam("light_surfaces", static_cast<unsigned char>(0), nxWhoUser, false);
  spot->SetParam("light_atmosphere", static_cast<unsigned char>(0), nxWhoUser, false);
  // One switch left on would still add the light; only with both off does Make leave the scene
  // empty.
  spot->Make(scene, nxSceneMaker::kContextRender);
  EXPECT_EQ(scene.NumLights(), 0u);
}

TEST_F(Spotlight, TheViewLooksAlongTheBeamWithTheOuterAngleAsFieldOfView) {
  spot->SetParam("rotation", nxVector(0, 90, 0), nxWhoUser, false);
  // An outer angle of 200 is used as 179, so the focal value is 0.5 / tan(89.5 degrees), the same
  // zoom that BeamZoom returns for 180.
  spot->SetParam("outer_angle_1", 200.0, nxWhoUser, false);
  ASSERT_NE(spot->View(), nullptr);
  ExpectNear(spot->View()->viewDirection, {1, 0, 0}, 1e-12);
  EXPECT_NEAR(spot->View()->focalX, 0.004363433895380153, 1e-15);
  EXPECT_FALSE(spot->DoYouSupportExposure());
  // The node's view and the shader's beam view are separate objects and must agree on the
  // direction.
  ExpectNear(spot->Shader()->BeamView().viewDirection, {1, 0, 0}, 1e-12);
}

TEST_F(Spotlight, HandlesAndPreviewBox) {
  spot->SetParam("aperture_width_1", 2.0, nxWhoUser, false);
  spot->MoveHandlePositionT(nxVector(1, 0, 0), nxWhoUser);
  spot->MoveHandleRotationT(nxVector(0, 10, 0), nxWhoUser);
  ExpectNear(spot->HandlePositionL(), {1, 0, 0});
  ExpectNear(spot->HandleRotation(), {0, 10, 0});
  // The box surrounds the aperture's sphere at the light's position: centre (1, 0, 0) and radius 2
  // / 2 = 1 give x from 0 to 2.
  ExpectNear(spot->BoundingBoxL().min, {0, -1, -1});
  ExpectNear(spot->BoundingBoxL().max, {2, 1, 1});
  EXPECT_EQ(spot->GetRotationAxes(), 7);
  EXPECT_EQ(spot->GetScaleAxes(), 0);
  // The box is the light's own sphere: a negative aperture counts by its size.
  spot->SetParam("aperture_width_1", -4.0, nxWhoUser, false);
  ExpectNear(spot->BoundingBoxL().min, {-1, -2, -2});
  ExpectNear(spot->BoundingBoxL().max, {3, 2, 2});
}

TEST_F(Spotlight, CopyViewObjectTakesTheSourcesPlacement) {
  auto* other = lighttest::MakeNode<SpotlightMaker>("test_spotlight", root.get());
  other->SetParam("position", nxVector(5, 6, 7), nxWhoUser, false);
  other->SetParam("rotation", nxVector(10, 20, 30), nxWhoUser, false);
  // A null source is refused with false.
  EXPECT_FALSE(spot->CopyViewObject(nullptr, false));
  EXPECT_TRUE(spot->CopyViewObject(other, false));
  ExpectNear(spot->HandlePositionL(), {5, 6, 7});
  ExpectNear(spot->HandleRotation(), {10, 20, 30});
  // The copied placement has to reach the shader as well, or the beam would stay where it was
  // while the handles moved.
  ExpectNear(spot->Shader()->position, {5, 6, 7});
}

TEST_F(Spotlight, OlderProjectsNameThePositionSourceCentre) {
  ASSERT_TRUE(spot->SetParamFromString("source_centre", nxString("1 2 3"), nxWhoSystem));
  ExpectNear(spot->HandlePositionL(), {1, 2, 3});
  ExpectNear(spot->Shader()->position, {1, 2, 3});
}

TEST_F(SpotlightBeam, AnglesAreMeasuredFromTheAperturesRim) {
  // Aperture 2: the rim lies 1 off the axis; falloff power 0 makes the distance factor the
  // constant 0.5 - 0.5 e^-2 of an aperture light.
  shader.SetParam("aperture_width", 2.0, nullptr, false);
  const double distance = 0.5 - 0.5 * std::exp(-2.0);
  // One unit in front of the light, a point 30 degrees beyond the rim lies 1 + tan(30), about
  // 1.577, off the axis.
  const double t30 = std::tan(30 * kDeg);
  struct Case {
    const char* name;
    int shape;
    nxVector p;
    double edge;
  };
  // The rim distance 1 is taken off before the angle is measured. The first point is almost 90
  // degrees off the axis yet gets full light, because 0.9 is inside the rim. For a square this
  // happens per side and by magnitude: y = 0.5 counts as 0 degrees, and a negative x counts like a
  // positive one. One side past 45 degrees makes the product 0.
  const Case kCases[] = {
      {"inside the rim, beside the light", 0, {0.9, 0, 0.001}, 1},
      {"30 degrees beyond the rim",
       0,
       {(1 + t30) * std::sqrt(0.5), (1 + t30) * std::sqrt(0.5), 1},
       1 - 7.5 / 22.5},
      {"square, 30 degrees beyond one side", 1, {1 + t30, 0.5, 1}, 1 - 7.5 / 22.5},
      {"square, 30 degrees beyond both sides",
       1,
       {-(1 + t30), 1 + t30, 1},
       (1 - 7.5 / 22.5) * (1 - 7.5 / 22.5)},
      {"square, past the outer angle on one side", 1, {0.5, 1 + std::tan(46 * kDeg), 1}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    shader.SetParam("shape", c.shape, nullptr, false);
    EXPECT_NEAR(shader.BeamFactor(c.p), c.edge * distance, 1e-9);
  }
}

TEST(SpotlightFalloff, ANegativeApertureNeverGivesANonFiniteFactor) {
  // Project files can hold any aperture; the light's own radius is its magnitude.
  const double kPowers[] = {0.5, 1, 1.5, 2};
  // One ordinary aperture and one so small that it is almost none; together with distance 0 they
  // cover the places where a division could overflow.
  const double kApertures[] = {-2, -1e-13};
  const double kDistances[] = {0, 0.5, 10, 1e6};
  for (double a : kApertures) {
    for (double p : kPowers) {
      for (double l : kDistances) {
        SCOPED_TRACE(testing::Message() << a << " " << p << " " << l);
        const double f = SpotlightShader::DistanceFactor(l, a, p);
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_GE(f, 0);
        // Equality is exact, since only the magnitude of the aperture may enter the calculation.
        EXPECT_EQ(f, SpotlightShader::DistanceFactor(l, -a, p));
      }
    }
  }
}

TEST_F(Spotlight, TheBeamParametersGoToTheShader) {
  struct Case {
    const char* param;
    double value;
    double SpotlightShader::*field;
  };
  // Each row pairs a maker parameter with the shader field it must end up in, through a pointer to
  // member. The values differ from one another and from the maker's defaults, so a mix-up between
  // two fields would be noticed.
  const Case kCases[] = {
      {"aperture_width_1", 3, &SpotlightShader::apertureWidth},
      {"falloff_power_1", 1.5, &SpotlightShader::falloffPower},
      {"outer_angle_1", 70, &SpotlightShader::outerAngle},
      {"inner_angle_1", 10, &SpotlightShader::innerAngle},
      {"penumbra_gamma_1", 2.5, &SpotlightShader::penumbraGamma},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.param);
    ASSERT_TRUE(spot->SetParam(c.param, c.value, nxWhoUser, false));
    EXPECT_EQ(spot->Shader()->*c.field, c.value);
  }
  ASSERT_TRUE(spot->SetParam("shape_1", 1, nxWhoUser, false));
  EXPECT_EQ(spot->Shader()->shape, 1);
  ASSERT_TRUE(
      spot->SetParam("s-curve_on_penumbra_1", static_cast<unsigned char>(0), nxWhoUser, false));
  EXPECT_EQ(spot->Shader()->sCurveOnPenumbra, 0);
  ASSERT_TRUE(
      spot->SetParam("reverse_gamma_curve_1", static_cast<unsigned char>(1), nxWhoUser, false));
  EXPECT_EQ(spot->Shader()->reverseGammaCurve, 1);
  // The outer angle of 70 set in the loop is still in force for the view checks below. Turning by
  // -90 about y points the beam along -x.
  spot->SetParam("rotation", nxVector(0, -90, 0), nxWhoUser, false);
  ExpectNear(spot->Shader()->rotation, {0, -90, 0});
  // The shader's beam view follows its own outer angle: 70 degrees gives 0.5 / tan(35).
  EXPECT_NEAR(spot->Shader()->BeamView().focalX, 0.5 / std::tan(35 * kDeg), 1e-12);
  EXPECT_EQ(spot->Shader()->BeamView().width, 1);
  ExpectNear(spot->Shader()->BeamView().viewDirection, {-1, 0, 0}, 1e-12);
}

TEST_F(Spotlight, TheRecordTakesColoursSwitchesAndSamples) {
  spot->SetParam("colour", nxManRgb(1, 0.5f, 0.25f, 100), nxWhoUser, false);
  spot->SetParam("strength", 2.0, nxWhoUser, false);
  spot->SetParam("max_distance", 40.0, nxWhoUser, false);
  spot->SetParam("light_atmosphere", static_cast<unsigned char>(0), nxWhoUser, false);
  spot->SetParam("soft_shadows", static_cast<unsigned char>(1), nxWhoUser, false);
  spot->SetParam("soft_shadow_samples", 5, nxWhoUser, false);
  spot->SetParam("shadows_of_atmosphere", static_cast<unsigned char>(0), nxWhoUser, false);
  spot->SetParam("rotation", nxVector(0, 90, 0), nxWhoUser, false);
  ASSERT_TRUE(spot->Make(scene, nxSceneMaker::kContextRender));
  ASSERT_EQ(scene.NumLights(), 1u);
  const nxLight& l = *scene.GetPLight(1);
  // Colour times strength: red is 1 * 2 = 2 and blue 0.25 * 2 = 0.5. With the atmosphere switch
  // off its colour is black, but the light is still added for the surfaces.
  EXPECT_FLOAT_EQ(l.surfaceColour.r, 2.0f);
  EXPECT_FLOAT_EQ(l.surfaceColour.b, 0.5f);
  EXPECT_EQ(l.atmosphereColour.r, 0.0f);
  EXPECT_EQ(l.maxDistance, 40.0);
  EXPECT_TRUE(l.softShadows);
  EXPECT_EQ(l.softShadowSamples, 5);
  // These were not set above and stay on by default; turning off the shadows of the atmosphere
  // must not affect them.
  EXPECT_TRUE(l.castShadows);
  EXPECT_TRUE(l.shadowsOfSurfaces);
  EXPECT_FALSE(l.shadowsOfAtmosphere);
  EXPECT_TRUE(l.specularHighlights);
  // The light's own view has no orientation; the beam's direction is the shader's.
  ASSERT_NE(l.view, nullptr);
  EXPECT_EQ(l.view->rotation.y, 0);
  EXPECT_EQ(l.view->width, 0);
  EXPECT_EQ(l.view->focalX, 1.0);
  // A new view for each make; the earlier scene keeps its own.
  nxScene second;
  second.Init();
  spot->Make(second, nxSceneMaker::kContextRender);
  // The views are shared pointers, so a second Make with a fresh view leaves the first scene's
  // light untouched.
  EXPECT_NE(second.GetPLight(1)->view, l.view);
  EXPECT_NE(l.view, nullptr);
}

TEST_F(Spotlight, DisplayNamesAndTheShapeMenu) {
  lighttest::ExpectDisplayNames(*spot,
                                {{"light_atmosphere", "Light atmo/cloud"},
                                 {"shape_1", "Shape"},
                                 {"aperture_width_1", "Aperture width"},
                                 {"falloff_power_1", "Falloff power"},
                                 {"outer_angle_1", "Outer angle"},
                                 {"inner_angle_1", "Inner angle"},
                                 {"penumbra_gamma_1", "Penumbra gamma"},
                                 {"s-curve_on_penumbra_1", "S-curve on penumbra"},
                                 {"reverse_gamma_curve_1", "Reverse gamma curve"},
                                 {"shadows_of_atmosphere", "Shadows of atmosphere and clouds"},
                                 {"soft_shadows", "Do soft shadows"},
                                 {"glow_in_atmosphere", "Glow in atmosphere and clouds"}});
  // The menu order is the meaning of the stored number: entry 0 is the circle and 1 the square, as
  // the shader reads "shape".
  corenodestest::ExpectMenu(*spot, "shape_1", {"Circle", "Square"});
}

TEST_F(Spotlight, TheFieldOfViewIsTheOuterAngleAsUsed) {
  struct Case {
    double outer, fov;
  };
  // For -10 the result is 0, although the capped zoom of 1000 alone would correspond to about
  // 0.057 degrees. Fov therefore reports the clamped angle and is not worked back from the zoom.
  const Case kCases[] = {{60, 60}, {200, 179}, {-10, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.outer);
    spot->SetParam("outer_angle_1", c.outer, nxWhoUser, false);
    EXPECT_EQ(spot->Fov(), c.fov);
  }
}

}  // namespace
