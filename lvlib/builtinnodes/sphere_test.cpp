// Tests of the sphere: the coarse body, the geometry shader kept in step, the normal switches,
// handles and older names.
#include "lvlib/builtinnodes/sphere.h"

#include <gtest/gtest.h>

#include <memory>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/light_test_util.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

namespace {

using lighttest::ExpectNear;
using lighttest::StandInSphereGeometryShader;

// Each test gets a fresh node under its own root and an empty scene to make it into. The sphere is
// held as a plain pointer, while the fixture owns the root and the scene.
class Sphere : public testing::Test {
 protected:
  Sphere() : root(std::make_unique<nxBase>()) {
    // Registration precedes the node, because SphereMaker asks for its geometry shader by class
    // name while it is being created.
    lighttest::RegisterStandInShaders();
    sphere = lighttest::MakeNode<SphereMaker>("test_sphere", root.get());
    scene.Init();
  }
  StandInSphereGeometryShader* Body() {
    return dynamic_cast<StandInSphereGeometryShader*>(sphere->GeometryShader());
  }

  std::unique_ptr<nxBase> root;
  SphereMaker* sphere = nullptr;
  nxScene scene;
};

TEST_F(Sphere, TheSubSceneHoldsAnEightByFourSphereWithTheGeometryShaderAsBody) {
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(Body(), nullptr);
  ASSERT_TRUE(sphere->Make(scene, nxSceneMaker::kContextRender));
  const nxScene& sub = *sphere->SubScene();
  // Four bands have three inner rings of 8 points, plus one point at each pole: 26.
  EXPECT_EQ(sub.NumPts(), 8u * 3 + 2);
  ASSERT_EQ(sub.NumMaterials(), 1u);
  EXPECT_EQ(sub.GetPMaterial(1)->geometryDisplacer, sphere->GeometryShader());
  EXPECT_EQ(Body()->radius, 1.0);
  ExpectNear(Body()->normalScale, {1, 1, 1});
  ExpectNear(Body()->transform.Point(nxVector()), {0, 0, 0});
}

TEST_F(Sphere, TheGeometryShaderGetsRadiusScaleAndTheFullTransform) {
  struct Case {
    const char* name;
    bool deforms;
    nxVector expectedNormalScale;
  };
  const Case kCases[] = {
      {"scaling deforms normals", true, {2, 1, 1}},
      {"normals kept", false, {1, 1, 1}},
  };
  // Both cases run on the same node, so each sets all three parameters again and does not rely on
  // what the previous case left.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    sphere->SetParam("scaling_deforms_normals", static_cast<unsigned char>(c.deforms), nxWhoUser,
                     false);
    sphere->SetParam("scale", nxVector(2, 1, 1), nxWhoUser, false);
    sphere->SetParam("radius", 3.0, nxWhoUser, false);
    sphere->Make(scene, nxSceneMaker::kContextRender);
    EXPECT_EQ(Body()->radius, 3.0);
    ExpectNear(Body()->normalScale, c.expectedNormalScale);
    // The point (1, 0, 0) goes to x = 2, not 6: the transform carries the scale, and the radius of
    // 3 travels separately.
    ExpectNear(Body()->transform.Point(nxVector(1, 0, 0)), {2, 0, 0});
  }
}

TEST_F(Sphere, MovingDoesNotRebuildAndOnlyTheShaderGetsTheScale) {
  sphere->SetParam("scale", nxVector(2, 2, 2), nxWhoUser, false);
  sphere->Make(scene, nxSceneMaker::kContextRender);
  // Holding a shared pointer keeps this sub-scene alive, so the later equality test cannot be
  // fooled by a new scene allocated at the same address.
  const std::shared_ptr<nxScene> sub = sphere->SubScene();
  // The rebuild put the scale into the sub-scene.
  ExpectNear(sub->GetTransform().Point(nxVector(1, 0, 0)), {2, 0, 0});
  sphere->MoveHandlePositionT(nxVector(5, 0, 0), nxWhoUser);
  EXPECT_TRUE(sphere->IsUpToDate());
  EXPECT_EQ(sphere->SubScene(), sub);
  // The in-place update names no scale parameter: unit scale for the sub-scene.
  ExpectNear(sub->GetTransform().Point(nxVector(1, 0, 0)), {6, 0, 0});
  // Scale first, then move: 1 * 2 + 5 = 7.
  ExpectNear(Body()->transform.Point(nxVector(1, 0, 0)), {7, 0, 0});
  sphere->MoveHandleRotationT(nxVector(0, 90, 0), nxWhoUser);
  EXPECT_TRUE(sphere->IsUpToDate());
  // The scaled point (2, 0, 0) turned 90 degrees about y becomes (0, 0, -2), and the move by 5 in
  // x brings it to (5, 0, -2).
  ExpectNear(Body()->transform.Point(nxVector(1, 0, 0)), {5, 0, -2});
}

TEST_F(Sphere, NormalSwitchesAreEditableOnlyForANonUniformScale) {
  struct Case {
    nxVector scale;
    bool enabled;
  };
  // The expected state flips at each step, starting from disabled, so a switch that stopped
  // following the scale would show up. The last case has equal x and y, which checks that z is
  // compared too.
  const Case kCases[] = {{{2, 1, 1}, true}, {{2, 2, 2}, false}, {{1, 1, 3}, true}};
  int proper = 0, deforms = 0;
  ASSERT_TRUE(sphere->FindParam(proper, "proper_surface_normals"));
  ASSERT_TRUE(sphere->FindParam(deforms, "scaling_deforms_normals"));
  // Checked before any parameter is set, so this covers the state left by the constructor.
  EXPECT_FALSE(sphere->IsParamGuiEnabled(proper));
  EXPECT_FALSE(sphere->IsParamGuiEnabled(deforms));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.scale.x);
    sphere->SetParam("scale", c.scale, nxWhoUser, false);
    EXPECT_EQ(sphere->IsParamGuiEnabled(proper), c.enabled);
    EXPECT_EQ(sphere->IsParamGuiEnabled(deforms), c.enabled);
  }
}

TEST_F(Sphere, AUniformScaleDragChangesTheRadiusWithoutCrossingZero) {
  struct Case {
    double radius, drag, expected;
  };
  // The sums before limiting are -1, 1.5, 2 and -2. The first and third change sign and stop at 0;
  // the other two stay on their own side and are kept.
  const Case kCases[] = {{1, -2, 0}, {1, 0.5, 1.5}, {-1, 3, 0}, {-1, -1, -2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.radius << " " << c.drag);
    sphere->SetParam("radius", c.radius, nxWhoUser, false);
    sphere->MoveHandleScaleT(nxVector(c.drag, c.drag, c.drag), nxWhoUser);
    // A value no case expects, so a read that leaves r untouched fails the comparison.
    double r = 99;
    sphere->GetParam("radius", r, nullptr);
    EXPECT_EQ(r, c.expected);
  }
  // A drag on one axis goes to the scale. The uniform drags above left it at (1, 1, 1), hence the
  // expected (2, 1, 1).
  sphere->MoveHandleScaleT(nxVector(1, 0, 0), nxWhoUser);
  nxVector s;
  sphere->GetParam("scale", s, nullptr);
  ExpectNear(s, {2, 1, 1});
}

TEST_F(Sphere, PreviewBoxFollowsTheRadiusAndTheSwitches) {
  sphere->SetParam("radius", 2.0, nxWhoUser, false);
  ExpectNear(sphere->BoundingBoxL().min, {-2, -2, -2});
  EXPECT_TRUE(sphere->IsPreviewEnabled());
  sphere->SetParam("show_b-box_in_preview", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_FALSE(sphere->IsPreviewEnabled());
  EXPECT_EQ(sphere->GetRotationAxes(), 7);
  EXPECT_EQ(sphere->GetScaleAxes(), 7);
}

TEST_F(Sphere, ThePreviewIsCyan) {
  const nxManRgb c = sphere->GetPreviewColour();
  EXPECT_EQ(c.r, 0.25f);
  EXPECT_EQ(c.g, 0.75f);
  EXPECT_EQ(c.b, 0.75f);
  EXPECT_EQ(c.tag, 100);
}

TEST_F(Sphere, OlderProjectsNameTheCentreCenter) {
  // The old name is translated in the string setter, which is why the value is passed as text; it
  // is then read back under the current name.
  ASSERT_TRUE(sphere->SetParamFromString("center", nxString("1 2 3"), nxWhoSystem));
  nxVector c;
  sphere->GetParam("centre", c, nullptr);
  ExpectNear(c, {1, 2, 3});
}

TEST_F(Sphere, MaterialsTakeTheLinkedSurfaceShaderAndTheVisibility) {
  auto* shader =
      lighttest::MakeNode<lighttest::StandInConstantShader>("test_surface_shader", root.get());
  ASSERT_NE(shader, nullptr);
  // The link below refers to the shader by this name, so it has to be set first.
  shader->SetName("Surf");
  ASSERT_TRUE(sphere->SetParam("surface_shader", nxString("Surf"), nxWhoUser));
  sphere->SetParam("displacement_tolerance", 0.25, nxWhoUser, false);
  sphere->SetParam("visibility", 0, nxWhoUser, false);
  sphere->SetParam("centre", nxVector(0, 3, 0), nxWhoUser, false);
  ASSERT_TRUE(sphere->Make(scene, nxSceneMaker::kContextRender));
  const nxScene& sub = *sphere->SubScene();
  EXPECT_EQ(sub.VisibilityMode(), kNxSceneInvisible);
  ExpectNear(sub.GetTransform().Point(nxVector()), {0, 3, 0});
  ASSERT_EQ(sub.NumMaterials(), 1u);
  const nxMaterial& m = *sub.GetPMaterial(1);
  EXPECT_EQ(m.surfaceShader, shader);
  EXPECT_EQ(m.surfaceDisplacer, shader);
  // UpdateMaterials starts from a fresh nxMaterial and sets no atmosphere shader, so the field
  // keeps its default.
  EXPECT_EQ(m.atmosShader, nullptr);
  // 0.25 is exact in binary, so the narrowing from double to float loses nothing and plain
  // equality holds.
  EXPECT_EQ(m.displacementTolerance, 0.25f);
}

// Guards the comparison of x with z: testing x against y alone would take (0.5, 0.5, 0) for a
// uniform drag and change the radius.
TEST_F(Sphere, ADragEqualOnTwoAxesOnlyIsNotUniform) {
  sphere->MoveHandleScaleT(nxVector(0.5, 0.5, 0), nxWhoUser);
  nxVector s;
  double r = 0;
  sphere->GetParam("scale", s, nullptr);
  sphere->GetParam("radius", r, nullptr);
  ExpectNear(s, {1.5, 1.5, 1});
  EXPECT_EQ(r, 1.0);
}

// These tests need a whole project, since they look at what happens when a node is first added:
// its starting position and its shader child.
class SphereInAProject : public lvapptest::MainWindowWorld {};

TEST_F(SphereInAProject, ANewSphereStandsTenRadiiBeforeTheActiveCamera) {
  apRegisterBuiltInClasses();
  lighttest::RegisterStandInShaders();
  nxBase* camera = Add("camera", "Cam");
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(camera->SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true));
  nxBase* render = Add("render", "Render");
  ASSERT_NE(render, nullptr);
  render->SetParam("camera", nxString("Cam"), nxWhoSystem);
  project->SetActiveRenderNode(render);
  // The sphere takes its position while it is being added, so the active camera must be in place
  // by now; this separates a broken setup from a wrong distance.
  ASSERT_EQ(project->PActiveCameraNode(), camera);
  nxBase* sphere = Add("sphere", "Ball");
  ASSERT_NE(sphere, nullptr);
  nxVector centre;
  ASSERT_TRUE(sphere->GetParam("centre", centre, nullptr));
  // The default radius 1: ten units from the camera.
  EXPECT_NEAR((centre - nxVector(1, 2, 3)).Length(), 10, 1e-9);
}

TEST_F(SphereInAProject, ANewSphereIsShadedByADefaultShaderOfItsOwn) {
  apRegisterBuiltInClasses();
  lighttest::RegisterStandInShaders();
  // SphereMaker creates its child by the class name "default_shader", so that class must be
  // registered before the sphere is added.
  objtest::RegisterDefaultShader();
  nxBase* sphere = Add("sphere", "Ball");
  ASSERT_NE(sphere, nullptr);
  ASSERT_EQ(sphere->NumChildren(), 1);
  nxBase* shader = sphere->Child(0);
  EXPECT_EQ(shader->RegisteredClassName(), nxString("default_shader"));
  nxString link;
  ASSERT_TRUE(sphere->GetParam("surface_shader", link, nullptr));
  EXPECT_EQ(link, shader->Name());
}

}  // namespace
