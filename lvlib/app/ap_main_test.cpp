// Tests of the built-in class table that start-up registers.
#include "lvlib/app/ap_main.h"
#include "lvlib/app/command_line_project.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lvlib/app/main_window_test_world.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"

namespace {

TEST(BuiltInClasses, EveryRowIsCreatableByItsNameAfterRegistration) {
  apRegisterBuiltInClasses();
  for (const apBuiltInClass& row : apBuiltInClasses()) {
    SCOPED_TRACE(row.className);
    int classId = -1;
    ASSERT_TRUE(nxFindClassIdFromClassName(classId, row.className));
    nxBase* node = nxCreateObject(row.className, nullptr, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::string(node->RegisteredClassName().Str()), row.className);
    EXPECT_TRUE(nxDestroyObject(node));
  }
}

TEST(BuiltInClasses, RowsKeepTheRegistrationOrder) {
  // The order is the class-index order that projects and plug-ins see.
  const char* const kOrder[] = {"group",
                                "null",
                                "camera",
                                "render",
                                "render_bucket_controls",
                                "render_developer_controls",
                                "render_GI_settings",
                                "render_element",
                                "render_layer",
                                "render_pixel_sampler",
                                "render_subdiv_settings",
                                "object_part",
                                "heightfield_load",
                                "geog_heightfield_load",
                                "lwo_reader",
                                "obj_reader",
                                "plane",
                                "card",
                                "disc",
                                "sphere",
                                "spotlight",
                                "sunlight",
                                "light_source",
                                "enviro_light",
                                "painted_shader",
                                "parts_shader",
                                "populator_v4",
                                "populator_v4_cache_settings"};
  const auto& rows = apBuiltInClasses();
  ASSERT_EQ(rows.size(), std::size(kOrder));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_STREQ(rows[i].className, kOrder[i]) << i;
}

// The command line's frame, render node and render layer applied to an opened project.
class CommandLineProject : public lvapptest::MainWindowWorld {
 protected:
  CommandLineProject() {
    apRegisterBuiltInClasses();
    apCommandLine.hideMode = 1;
    apCommandLine.messageBoxesAllowed = 0;
    first = Add("render", "Render A");
    second = Add("render", "Render B");
    Add("group", "Group");
    layer = Add("render_layer", "Layer");
  }
  // Applies the settings; answers the result and keeps what went to standard error.
  bool Apply() {
    testing::internal::CaptureStderr();
    const bool ok = apApplyCommandLineToProject(*project);
    err = testing::internal::GetCapturedStderr();
    return ok;
  }
  double CurrentFrame() {
    double frame = 0.0;
    int index = 0;
    EXPECT_TRUE(project->FindParam(index, "current_frame"));
    EXPECT_TRUE(project->GetParam(index, frame, nullptr));
    return frame;
  }
  std::string LayerOf(nxBase* renderNode) {
    nxString value;
    int index = 0;
    EXPECT_TRUE(renderNode->FindParam(index, "render_layer"));
    EXPECT_TRUE(renderNode->GetStringFromParam(index, value, nullptr));
    return value.Str();
  }
  nxBase* first = nullptr;
  nxBase* second = nullptr;
  nxBase* layer = nullptr;
  std::string err;
};

TEST_F(CommandLineProject, FramesSetTheCurrentFrameToTheFirstOfTheList) {
  project->SetParam("current_frame", 4.0, nxWhoSystem, true);
  apCommandLine.framesGiven = 1;  // with no frame in the list
  EXPECT_TRUE(Apply());
  EXPECT_EQ(CurrentFrame(), 4.0);
  apCommandLine.frameList = {12, 3, 40};
  EXPECT_TRUE(Apply());
  EXPECT_EQ(CurrentFrame(), 12.0);
  EXPECT_EQ(err, "");
}

TEST_F(CommandLineProject, TheRenderNodeBecomesMasterAndActiveOrTheRunStops) {
  const std::string kNotActive =
      "ERROR: The render node was found but it has not been activated.\n"
      "Please report this error to Brightfold Software.\n";
  struct Case {
    const char* path;
    std::function<void()> before;
    bool ok;
    std::string err;
  };
  const Case kCases[] = {
      {"Render B", nullptr, true, ""},
      {"Group", nullptr, false, "ERROR: Unable to find the render node called \"Group\"\n"},
      {"Layer", nullptr, false, "ERROR: Unable to find the render node called \"Layer\"\n"},
      {"Nowhere", nullptr, false, "ERROR: Unable to find the render node called \"Nowhere\"\n"},
      // Already the master while another node is active: choosing it again changes nothing.
      {"Render A",
       [this] {
         project->SetMasterRenderNode(first);
         window->SetActiveRenderNode(second);
       },
       false, kNotActive},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    project->SetMasterRenderNode(nullptr);
    window->SetActiveRenderNode(nullptr);
    if (c.before) c.before();
    nxBase* activeBefore = project->PActiveRenderNode();
    apCommandLine.renderNodeGiven = 1;
    apCommandLine.renderNodePath = nxString(c.path);
    EXPECT_EQ(Apply(), c.ok);
    EXPECT_EQ(err, c.err);
    if (c.ok) {
      EXPECT_EQ(project->PActiveRenderNode(), project->NodeByPath(nxString(c.path)));
    } else {
      EXPECT_EQ(project->PActiveRenderNode(), activeBefore);
    }
  }
}

TEST_F(CommandLineProject, TheRenderLayerConnectsToTheActiveRenderNode) {
  apCommandLine.renderLayerGiven = 1;
  apCommandLine.renderLayerPath = nxString("Layer");
  window->SetActiveRenderNode(nullptr);
  EXPECT_FALSE(Apply());
  EXPECT_EQ(err,
            "ERROR: The render layer was found but there is no active render node to connect it "
            "to.\nPlease report this error to Brightfold Software.\n");

  // With -rendernode the layer goes to the node just made active, not to the one before.
  window->SetActiveRenderNode(first);
  apCommandLine.renderNodeGiven = 1;
  apCommandLine.renderNodePath = nxString("Render B");
  EXPECT_TRUE(Apply());
  EXPECT_EQ(err, "");
  EXPECT_EQ(LayerOf(second), std::string(layer->NameAndPath().Str()));
  EXPECT_EQ(LayerOf(first), "");

  apCommandLine.renderLayerPath = nxString("Render A");
  EXPECT_FALSE(Apply());
  EXPECT_EQ(err, "ERROR: Unable to find the render layer called \"Render A\"\n");
}

}  // namespace
