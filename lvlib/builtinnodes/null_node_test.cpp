// Tests of the null node in a project: a new one stands in front of the active camera.
#include "lvlib/builtinnodes/null_node.h"

#include <gtest/gtest.h>

#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/scene/scene.h"

namespace {

// Adds null nodes to a project and checks where they land, what they put into a scene and when
// their preview shows. The built-in classes are registered once for the suite, before its first
// test, because Add makes nodes from class names.
class NullNodeInProject : public lvapptest::MainWindowWorld {
 protected:
  static void SetUpTestSuite() { lvapptest::RegisterBuiltInClassesOnce(); }
};

TEST_F(NullNodeInProject, ANewNullStandsTenUnitsInFrontOfTheActiveCamera) {
  auto* camera = dynamic_cast<apCameraNode*>(Add("camera", "Shot"));
  ASSERT_NE(camera, nullptr);
  camera->SetParam("position", nxVector(1, 2, 3), nxWhoUser, false);
  // The camera is moved and turned, so a marker placed at the origin or along a fixed axis would
  // fail.
  camera->SetParam("rotation", nxVector(0, 90, 0), nxWhoUser, false);
  nxBase* render = Add("render", "Render");
  ASSERT_NE(render, nullptr);
  // The render node refers to its camera by node name; making that render node active is what
  // makes "Shot" the project's active camera.
  render->SetParam("camera", nxString("Shot"), nxWhoSystem);
  project->SetActiveRenderNode(render);
  ASSERT_EQ(project->PActiveCameraNode(), camera);

  auto* marker = dynamic_cast<apNullNode*>(Add("null", "Marker"));
  ASSERT_NE(marker, nullptr);
  const nxVector forward = camera->ForwardVector();
  ASSERT_NEAR(forward.Length(), 1.0, 1e-12);
  // With a forward vector of length 1, the factor 10 is the distance itself.
  const nxVector expected = nxVector(1, 2, 3) + forward * 10.0;
  EXPECT_NEAR((marker->Position() - expected).Length(), 0.0, 1e-9);

  // It adds nothing to a render scene.
  nxScene scene;
  scene.Init();
  EXPECT_TRUE(marker->Make(scene, nxSceneMaker::kContextRender));
  EXPECT_EQ(scene.NumGroups() + scene.NumTris() + scene.NumPts() + scene.NumLights(), 0u);
  project->SetActiveRenderNode(nullptr);
}

}  // namespace

namespace {

// Its handle shows only while the node is enabled.
TEST_F(NullNodeInProject, ThePreviewFollowsTheEnableSwitch) {
  auto* marker = dynamic_cast<apNullNode*>(Add("null", "Marker"));
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->IsPreviewEnabled());
  marker->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_FALSE(marker->IsPreviewEnabled());
  // Switching back on shows that the preview reads the current state each time.
  marker->SetParam("enable", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_TRUE(marker->IsPreviewEnabled());
}

}  // namespace
