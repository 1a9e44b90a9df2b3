// Tests of the settings editors of the render node and of the application's render layer, in a
// project with a main window: each opens the parameter view of its settings child, floating;
// and the project's choice of active and master render node.
#include <gtest/gtest.h>

#include <string>

#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/param_view_manager.h"
#include "lvlib/rendernode/render_layer.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/render/render_gi_settings.h"

namespace {

class RenderNodeEditors : public lvundotest::UndoWorld {
 protected:
  void SetUp() override {
    lvapptest::RegisterBuiltInClassesOnce();
    testing::internal::CaptureStdout();
    node = dynamic_cast<apRenderNode*>(project->CreateChild("render"));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(node, nullptr);
  }
  // How many floating views the manager holds for the node.
  static int FloatingViews(nxBase* shown) {
    int n = 0;
    for (const apParamViewEntry& entry : LV2ParamViewManager::Instance()->GetFloatingEntries())
      n += entry.node == shown;
    return n;
  }
  apRenderNode* node = nullptr;  // owned by the project
};

TEST_F(RenderNodeEditors, EachEditorOpensItsChildsViewFloating) {
  using Open = nxBase* (*)(apRenderNode&);
  struct Case {
    const char* className;
    Open open;
  };
  const Case kCases[] = {
      {"render_pixel_sampler", [](apRenderNode& n) { return n.OpenPixelSampler(); }},
      {"render_GI_settings", [](apRenderNode& n) { return n.OpenGISettings(); }},
      {"render_bucket_controls", [](apRenderNode& n) { return n.OpenBucketControls(); }},
      {"render_subdiv_settings", [](apRenderNode& n) { return n.OpenSubdivSettings(); }}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.className);
    testing::internal::CaptureStdout();
    nxBase* child = c.open(*node);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->RegisteredClassName(), nxString(c.className));
    EXPECT_EQ(FloatingViews(child), 1);
    ASSERT_NE(window->GetNodeParamView(child), nullptr);
  }
}

TEST_F(RenderNodeEditors, ALayerWithItsOwnGISettingsOpensThoseAndSaysSo) {
  testing::internal::CaptureStdout();
  auto* layer = dynamic_cast<apRenderLayer*>(project->CreateChild("render_layer"));
  ASSERT_NE(layer, nullptr);
  layer->SetParam("name", nxString("Layer A"), nxWhoSystem);
  layer->SetParam("override_GI_settings", static_cast<unsigned char>(1), nxWhoSystem, true);
  nxRenderGISettings* own = layer->OpenGISettingsEditor();
  node->SetParam("render_layer", nxString("Layer A"), nxWhoSystem);
  const int before = FloatingViews(own);
  nxBase* opened = node->OpenGISettings();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(before, 1);  // the layer's own button opened it
  EXPECT_EQ(opened, own);
  EXPECT_EQ(FloatingViews(own), 1);
  EXPECT_NE(out.find("The current Render Layer has overriding GI Settings. You are about to edit "
                     "the GI Settings for Render Layer \"Layer A\""),
            std::string::npos)
      << out;
}

TEST_F(RenderNodeEditors, TheLayersGISettingsButtonOpensItsChildsView) {
  testing::internal::CaptureStdout();
  auto* layer = dynamic_cast<apRenderLayer*>(project->CreateChild("render_element"));
  ASSERT_NE(layer, nullptr);
  nxBase* opened = layer->OpenGISettings();
  testing::internal::GetCapturedStdout();
  nxRenderGISettings* gi = layer->GetGISettings();
  ASSERT_NE(gi, nullptr);
  EXPECT_EQ(opened, gi);
  EXPECT_EQ(FloatingViews(gi), 1);
  EXPECT_NE(window->GetNodeParamView(gi), nullptr);
  // The second click answers the same settings, with their one view.
  EXPECT_EQ(layer->OpenGISettings(), gi);
  EXPECT_EQ(FloatingViews(gi), 1);
}

}  // namespace

namespace {

// The first render node of a project becomes its active and its master render node; a second
// one leaves both.
TEST_F(RenderNodeEditors, TheFirstRenderNodeIsActiveAndMaster) {
  EXPECT_EQ(project->PActiveRenderNode(), node);
  EXPECT_EQ(project->PMasterRenderNode(), node);
  testing::internal::CaptureStdout();
  nxBase* second = project->CreateChild("render");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(project->PActiveRenderNode(), node);
  EXPECT_EQ(project->PMasterRenderNode(), node);
}

// Destroying the master render node leaves the project without one, not with a dangling one.
TEST_F(RenderNodeEditors, DestroyingTheMasterRenderNodeLeavesNoMaster) {
  ASSERT_EQ(project->PMasterRenderNode(), node);
  int index = -1;
  for (int i = 0; i < project->NumChildren(); ++i)
    if (project->Child(i) == node) index = i;
  ASSERT_GE(index, 0);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(project->DestroyChild(index, true));
  testing::internal::GetCapturedStdout();
  node = nullptr;
  EXPECT_EQ(project->PMasterRenderNode(), nullptr);
  EXPECT_EQ(project->PActiveRenderNode(), nullptr);
}

}  // namespace
