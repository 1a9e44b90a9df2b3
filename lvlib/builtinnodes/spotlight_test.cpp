// Tests of the spotlight: the beam shape and falloff, the zoom, the light record and the view.
#include "lvlib/builtinnodes/spotlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "lvlib/builtinnodes/light_test_util.h"
#include "nxlib/scene/scene.h"

namespace {

using lighttest::ExpectNear;

constexpr double kDeg = 0.017453292519943278;

// A point at angle degrees off the +z axis, at distance 1.
nxVector OffAxis(double degrees) {
  return nxVector(std::sin(degrees * kDeg), 0, std::cos(degrees * kDeg));
}

// The shader of the spotlight's beam: outer 90, inner 45, no s-curve, gamma 1, aperture 0,
// circle, falloff power 0 so the distance factor is 1.
class SpotlightBeam : public testing::Test {
 protected:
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
  const Case kCases[] = {{0, 1},  {20, 1}, {30, 1 - 7.5 / 22.5}, {33.75, 0.5}, {44.999, 0.0},
                         {45, 0}, {60, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_NEAR(shader.BeamFactor(OffAxis(c.degrees)), c.expected, 1e-4);
  }
}

TEST_F(SpotlightBeam, PointsBehindTheLightReceiveNothing) {
  EXPECT_EQ(shader.BeamFactor(nxVector(0, 0, -1)), 0);
  EXPECT_EQ(shader.BeamFactor(nxVector(1, 0, 0)), 0);
  EXPECT_EQ(shader.BeamFactor(nxVector(0, 0, 0)), 0);  // at the light itself
}

TEST_F(SpotlightBeam, TheBeamFollowsThePositionAndRotation) {
  shader.SetParam("position", nxVector(10, 0, 0), nullptr, false);
  shader.SetParam("rotation", nxVector(0, 90, 0), nullptr, false);
  ExpectNear(shader.BeamView().viewDirection, {1, 0, 0}, 1e-12);
  EXPECT_NEAR(shader.BeamFactor(nxVector(11, 0, 0)), 1, 1e-12);
  EXPECT_EQ(shader.BeamFactor(nxVector(9, 0, 0)), 0);
}

TEST_F(SpotlightBeam, EqualAnglesGiveAHardEdge) {
  shader.SetParam("inner_angle", 90.0, nullptr, false);
  EXPECT_EQ(shader.BeamFactor(OffAxis(44.99)), 1);
  EXPECT_EQ(shader.BeamFactor(OffAxis(45.01)), 0);
  EXPECT_EQ(SpotlightShader::EdgeFactor(45, 45, 45), 0);
  EXPECT_EQ(SpotlightShader::EdgeFactor(44.9, 45, 45), 1);
}

TEST_F(SpotlightBeam, SquareCornersAreDarkerThanEdgeMiddles) {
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
  const Case kCases[] = {
      {"no aperture: inverse square", 4, 0, 2, 1.0 / 16, 1e-15},
      {"no aperture, at the light", 0, 0, 2, 1000000.0025247573, 0},
      {"aperture 2 at the light", 0, 2, 2, 0.5, 1e-15},
      {"aperture 2 at 10", 10, 2, 2, 0.01, 2e-4},
      {"aperture 2 far away", 1e5, 2, 2, 1e-10, 1e-15},
      {"tiny aperture", 3, 1e-6, 1, 1.0 / 3, 1e-12},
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
  const Case kCases[] = {{90, 90, 0.5},
                         {180, 179, 0.004363433895380153},
                         {-5, 0, 1000},
                         {0, 0, 1000},
                         {0.01, 0.01, 1000}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.outer);
    double angle = -1, zoom = -1;
    SpotlightMaker::BeamZoom(c.outer, angle, zoom);
    EXPECT_EQ(angle, c.angle);
    EXPECT_NEAR(zoom, c.zoom, 1e-12);
  }
}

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
  spot->SetParam("aperture_width_1", -4.0, nxWhoUser, false);
  ASSERT_TRUE(spot->Make(scene, nxSceneMaker::kContextRender));
  ASSERT_EQ(scene.NumLights(), 1u);
  EXPECT_EQ(scene.NumGroups(), 0u);
  const nxLight& l = *scene.GetPLight(1);
  EXPECT_FALSE(l.isDirectional);
  ExpectNear(l.position, {1, 2, 3});
  EXPECT_EQ(l.radius, 2);
  EXPECT_EQ(l.softShadowRadius, 2);
  EXPECT_EQ(l.maxDistance, 1e6);
  EXPECT_EQ(l.colourShader, spot->Shader());
  EXPECT_FALSE(l.glowInAtmosphere);
  ASSERT_NE(l.view, nullptr);
  EXPECT_EQ(l.view, spot->CurrentLightView());
  ExpectNear(l.view->position, {1, 2, 3});
  // The maker's values went to the shader.
  ExpectNear(spot->Shader()->position, {1, 2, 3});
  EXPECT_EQ(spot->Shader()->apertureWidth, -4);
  EXPECT_EQ(spot->Shader()->innerAngle, 45);
  EXPECT_EQ(spot->Shader()->falloffPower, 2);
}

TEST_F(Spotlight, BothSwitchesOffAddNothing) {
  spot->SetParam("light_surfaces", static_cast<unsigned char>(0), nxWhoUser, false);
  spot->SetParam("light_atmosphere", static_cast<unsigned char>(0), nxWhoUser, false);
  spot->Make(scene, nxSceneMaker::kContextRender);
  EXPECT_EQ(scene.NumLights(), 0u);
}

TEST_F(Spotlight, TheViewLooksAlongTheBeamWithTheOuterAngleAsFieldOfView) {
  spot->SetParam("rotation", nxVector(0, 90, 0), nxWhoUser, false);
  spot->SetParam("outer_angle_1", 200.0, nxWhoUser, false);
  ASSERT_NE(spot->View(), nullptr);
  ExpectNear(spot->View()->viewDirection, {1, 0, 0}, 1e-12);
  EXPECT_NEAR(spot->View()->focalX, 0.004363433895380153, 1e-15);
  EXPECT_FALSE(spot->DoYouSupportExposure());
  ExpectNear(spot->Shader()->BeamView().viewDirection, {1, 0, 0}, 1e-12);
}

TEST_F(Spotlight, HandlesAndPreviewBox) {
  spot->SetParam("aperture_width_1", 2.0, nxWhoUser, false);
  spot->MoveHandlePositionT(nxVector(1, 0, 0), nxWhoUser);
  spot->MoveHandleRotationT(nxVector(0, 10, 0), nxWhoUser);
  ExpectNear(spot->HandlePositionL(), {1, 0, 0});
  ExpectNear(spot->HandleRotation(), {0, 10, 0});
  ExpectNear(spot->BoundingBoxL().min, {0, -1, -1});
  ExpectNear(spot->BoundingBoxL().max, {2, 1, 1});
  EXPECT_EQ(spot->GetRotationAxes(), 7);
  EXPECT_EQ(spot->GetScaleAxes(), 0);
}

TEST_F(Spotlight, CopyViewObjectTakesTheSourcesPlacement) {
  auto* other = lighttest::MakeNode<SpotlightMaker>("test_spotlight", root.get());
  other->SetParam("position", nxVector(5, 6, 7), nxWhoUser, false);
  other->SetParam("rotation", nxVector(10, 20, 30), nxWhoUser, false);
  EXPECT_FALSE(spot->CopyViewObject(nullptr, false));
  EXPECT_TRUE(spot->CopyViewObject(other, false));
  ExpectNear(spot->HandlePositionL(), {5, 6, 7});
  ExpectNear(spot->HandleRotation(), {10, 20, 30});
  ExpectNear(spot->Shader()->position, {5, 6, 7});
}

TEST_F(Spotlight, OlderProjectsNameThePositionSourceCentre) {
  ASSERT_TRUE(spot->SetParamFromString("source_centre", nxString("1 2 3"), nxWhoSystem));
  ExpectNear(spot->HandlePositionL(), {1, 2, 3});
  ExpectNear(spot->Shader()->position, {1, 2, 3});
}

}  // namespace
