// Tests of the plane: corners, degenerate edges, rebuild rules, materials and saving.
#include "lvlib/builtinnodes/plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "lvlib/builtinnodes/light_test_util.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

namespace {

using lighttest::ExpectNear;

// Builds a plane node under a bare root and checks what it reports and what it makes. The tests
// change parameters by name, call Make where a sub-scene is needed, and read points, material,
// transform and visibility from SubScene(). Two kinds of change are told apart: moving the centre
// updates the existing sub-scene in place, while a change of shape or tolerance leaves the plane
// out of date until the next Make. The fixture gives each test a fresh root, plane and scene, so
// no parameter carries over.
class Plane : public testing::Test {
 protected:
  Plane() : root(std::make_unique<nxBase>()) {
    plane = lighttest::MakeNode<PlaneMaker>("test_plane", root.get());
    scene.Init();
  }
  // Points are numbered from 1, so the corners of the plane are points 1 to 4.
  nxVector Point(const nxScene& s, uint32_t i) {
    const nxPoint* p = s.GetPPoint(i);
    return nxVector(p->x, p->y, p->z);
  }

  std::unique_ptr<nxBase> root;
  PlaneMaker* plane = nullptr;
  nxScene scene;
};

TEST_F(Plane, DefaultsGiveAUnitSquareInTheXZPlane) {
  ASSERT_NE(plane, nullptr);
  ASSERT_TRUE(plane->Make(scene, nxSceneMaker::kContextRender));
  const nxScene& sub = *plane->SubScene();
  ASSERT_EQ(sub.NumPts(), 4u);
  EXPECT_EQ(sub.NumTris(), 2u);
  // With A = (1, 0, 0) and B = (0, 0, 1), point 1 is the corner K = -A/2 - B/2, point 2 is K + A,
  // point 3 is K + B and point 4 is K + A + B.
  ExpectNear(Point(sub, 1), {-0.5, 0, -0.5});
  ExpectNear(Point(sub, 2), {0.5, 0, -0.5});
  ExpectNear(Point(sub, 3), {-0.5, 0, 0.5});
  ExpectNear(Point(sub, 4), {0.5, 0, 0.5});
  const nxBoundingBox box = plane->BoundingBoxL();
  ExpectNear(box.min, {-0.5, 0, -0.5});
  ExpectNear(box.max, {0.5, 0, 0.5});
}

TEST_F(Plane, EdgeVectorsAreScaledToTheirLengths) {
  struct Case {
    const char* name;
    nxVector a, b;
    double lengthA, lengthB;
    nxVector min, max;
  };
  // In the first case B is (3, 0, 4) / 5 * 10 = (6, 0, 8) and A is (0, 2, 0), so the corner is
  // (-3, -1, -4) and the opposite one (3, 1, 4).
  const Case kCases[] = {
      {"long and tilted", {0, 2, 0}, {3, 0, 4}, 2, 10, {-3, -1, -4}, {3, 1, 4}},
      // A zero edge vector stays zero: the plane collapses onto the other edge.
      {"zero edge", {0, 0, 0}, {0, 0, 1}, 5, 2, {0, 0, -1}, {0, 0, 1}},
      // Only a vector of length 1e-12 or less counts as none: a tiny one is a direction.
      {"tiny edge", {1e-9, 0, 0}, {0, 0, 1}, 2, 1, {-1, 0, -0.5}, {1, 0, 0.5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one plane, so each pass sets all four shaping parameters; one left out would
    // keep the value of the case before.
    plane->SetParam("edge_vector_a", c.a, nxWhoUser, false);
    plane->SetParam("edge_vector_b", c.b, nxWhoUser, false);
    plane->SetParam("length_a", c.lengthA, nxWhoUser, false);
    plane->SetParam("length_b", c.lengthB, nxWhoUser, false);
    const nxBoundingBox box = plane->BoundingBoxL();
    ExpectNear(box.min, c.min);
    ExpectNear(box.max, c.max);
    // Normalising a zero edge by its length would divide zero by zero and give a corner that is
    // not a number.
    EXPECT_TRUE(std::isfinite(plane->Corner().x));
  }
}

TEST_F(Plane, MovingTheCentreMovesTheSubSceneAndShapingRebuilds) {
  plane->Make(scene, nxSceneMaker::kContextRender);
  // The same sub-scene is held across the moves below, so the checks show that it was moved and
  // not replaced.
  const std::shared_ptr<nxScene> sub = plane->SubScene();
  plane->SetParam("center", nxVector(1, 2, 3), nxWhoUser, false);
  EXPECT_TRUE(plane->IsUpToDate());
  ExpectNear(sub->GetTransform().Point(nxVector()), {1, 2, 3});
  ExpectNear(plane->Transform().Point(nxVector()), {1, 2, 3});
  // The handle takes an offset, not a place: (1, 2, 3) becomes (2, 2, 3).
  plane->MoveHandlePositionT(nxVector(1, 0, 0), nxWhoUser);
  ExpectNear(sub->GetTransform().Point(nxVector()), {2, 2, 3});

  const char* const kShaping[] = {"length_a", "displacement_tolerance"};
  for (const char* name : kShaping) {
    SCOPED_TRACE(name);
    // The plane must be up to date before each change, or the check after it would pass because of
    // the previous one.
    plane->Make(scene, nxSceneMaker::kContextRender);
    plane->SetParam(name, 1.5, nxWhoUser, false);
    EXPECT_FALSE(plane->IsUpToDate());
  }
  plane->Make(scene, nxSceneMaker::kContextRender);
  plane->SetParam("edge_vector_b", nxVector(0, 1, 0), nxWhoUser, false);
  EXPECT_FALSE(plane->IsUpToDate());
}

TEST_F(Plane, MaterialsTakeTheLinkedSurfaceShaderAndTolerance) {
  auto* shader =
      lighttest::MakeNode<lighttest::StandInConstantShader>("test_surface_shader", root.get());
  ASSERT_NE(shader, nullptr);
  shader->SetName("Surf");
  // The link is given by node name, which is why the shader is named first.
  ASSERT_TRUE(plane->SetParam("surface_shader", nxString("Surf"), nxWhoUser));
  plane->SetParam("displacement_tolerance", 0.25, nxWhoUser, false);
  plane->Make(scene, nxSceneMaker::kContextRender);
  const nxScene& sub = *plane->SubScene();
  ASSERT_EQ(sub.NumMaterials(), 1u);
  const nxMaterial& m = *sub.GetPMaterial(1);
  EXPECT_EQ(m.surfaceShader, shader);
  EXPECT_EQ(m.surfaceDisplacer, shader);
  EXPECT_EQ(m.geometryDisplacer, nullptr);
  EXPECT_EQ(m.atmosShader, nullptr);
  // 0.25 has an exact float value, so the narrowed tolerance can be compared without a margin.
  EXPECT_EQ(m.displacementTolerance, 0.25f);
}

TEST_F(Plane, TheEdgeHintIsNeverSavedAndThePreviewIsFixed) {
  EXPECT_FALSE(plane->GetParamShouldBeSaved("edge_hint_text"));
  EXPECT_TRUE(plane->GetParamShouldBeSaved("edge_vector_a"));
  EXPECT_EQ(plane->GetRotationAxes(), 0);
  EXPECT_EQ(plane->GetScaleAxes(), 0);
  const nxManRgb c = plane->GetPreviewColour();
  EXPECT_EQ(c.r, 0.25f);
  EXPECT_EQ(c.g, 0.75f);
  EXPECT_EQ(c.b, 0.75f);
  EXPECT_EQ(c.tag, 100);
}

TEST_F(Plane, ARebuildPlacesTheSubSceneAtTheCentre) {
  plane->SetParam("center", nxVector(-2, 1, 4), nxWhoUser, false);
  plane->SetParam("visibility", 0, nxWhoUser, false);
  // Only the direction of (0, 3, 0) counts: length_a is still 1, so A becomes (0, 1, 0).
  plane->SetParam("edge_vector_a", nxVector(0, 3, 0), nxWhoUser, false);
  ASSERT_TRUE(plane->Make(scene, nxSceneMaker::kContextRender));
  const nxScene& sub = *plane->SubScene();
  ExpectNear(sub.GetTransform().Point(nxVector()), {-2, 1, 4});
  EXPECT_EQ(sub.VisibilityMode(), kNxSceneInvisible);
  // Corners stay local: K = -A/2 - B/2 with A = (0, 1, 0), B = (0, 0, 1).
  ExpectNear(Point(sub, 1), {0, -0.5, -0.5});
  ExpectNear(Point(sub, 4), {0, 0.5, 0.5});
  // The plane names no rotation: a transform-only update gives none.
  plane->SetParam("center", nxVector(0, 0, 0), nxWhoUser, false);
  // The reference taken after Make is still good here because a new centre moves the sub-scene
  // without a rebuild.
  ExpectNear(sub.GetTransform().Point(nxVector(1, 0, 0)), {1, 0, 0});
}

}  // namespace
