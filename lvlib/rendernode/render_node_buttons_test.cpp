// Tests of the render node's buttons: their labels and what a click opens.
#include "lvlib/rendernode/render_node_buttons.h"

#include <gtest/gtest.h>

#include <string>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/nodes/class_pool.h"

namespace {

// Checks the buttons' texts, the editors behind four of them and the preview click. The first test
// needs no node, the second makes a render node outside any project and calls its Open methods
// directly, and the third binds a button to a node in a project with a window. Built-in classes
// must be registered before a node can be created by its class name.
TEST(RenderNodeButtons, LabelsAreTheTables) {
  struct Case {
    // The text is copied because the buttons in the table are temporaries, gone once it is built.
    std::string label;
    const char* expected;
  };
  const Case kCases[] = {
      {RenderNode_RenderButton().Label().Str(), "Render Image"},
      {RenderNode_RenderFileButton().Label().Str(), "Render To Disk"},
      {RenderNode_RenderSequenceButton().Label().Str(), "Render Sequence"},
      {RenderNode_PreviewButton().Label().Str(), "Preview (F4)"},
      {RenderNode_CustomiseSamplingButton().Label().Str(), "Edit Sampling..."},
      {RenderNode_GISettingsButton().Label().Str(), "GI Settings..."},
      {RenderNode_BucketControlsButton().Label().Str(), "Bucket Controls..."},
      {RenderNode_SubdivSettingsButton().Label().Str(), "Subdiv Settings..."},
      {RenderNode_CheckSettingsButton().Label().Str(), ""},
      {RenderNode_ExrWriterOptionsButton().Label().Str(), "EXR Options..."},
      {RenderNode_TiffWriterOptionsButton().Label().Str(), "TIFF Options..."},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.label, c.expected);
}

TEST(RenderNodeButtons, EditorButtonsMakeTheirChildOnce) {
  testing::internal::CaptureStdout();
  apRegisterBuiltInClasses();
  nxBase* created = nxCreateObject("render", nullptr, 0);
  testing::internal::GetCapturedStdout();
  auto* node = dynamic_cast<apRenderNode*>(created);
  ASSERT_NE(node, nullptr);
  // Counted first, so the check below does not depend on how many children a new node has.
  const int before = node->NumChildren();
  nxBase* sampler = node->OpenPixelSampler();
  ASSERT_NE(sampler, nullptr);
  EXPECT_EQ(sampler->RegisteredClassName(), nxString("render_pixel_sampler"));
  // Asking again must return the same child, not a second one.
  EXPECT_EQ(node->OpenPixelSampler(), sampler);
  nxBase* gi = node->OpenGISettings();
  ASSERT_NE(gi, nullptr);
  EXPECT_EQ(gi->RegisteredClassName(), nxString("render_GI_settings"));
  EXPECT_NE(node->OpenBucketControls(), nullptr);
  EXPECT_NE(node->OpenSubdivSettings(), nullptr);
  // Five calls to four editors add four children, as the repeated sampler call adds none.
  EXPECT_EQ(node->NumChildren(), before + 4);
  // The node has no project to own it, so the test destroys it.
  nxDestroyObject(created);
}

TEST(RenderNodeButtons, PreviewOpensTheProjectsDocked3DPreview) {
  testing::internal::CaptureStdout();
  apRegisterBuiltInClasses();
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject project;
  project.InitProject(&window);
  auto* node = dynamic_cast<apRenderNode*>(project.CreateChild("render"));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(node, nullptr);
  // With no preview yet, the one found after the click must come from the click.
  ASSERT_EQ(window.GetSeeView(), nullptr);
  RenderNode_PreviewButton button;
  // Binding gives the button its node; unbound, its click would do nothing.
  button.Bind(node, "preview");
  button.OnClick();
  ASSERT_NE(window.GetSeeView(), nullptr);
  EXPECT_EQ(project.PSeeView(), window.GetSeeView());
  // A second click shows the same preview.
  apSeeView* first = window.GetSeeView();
  button.OnClick();
  EXPECT_EQ(window.GetSeeView(), first);

  // A render node outside any project, or a project without a window, opens nothing.
  apProject headless;
  headless.InitProject(nullptr);
  EXPECT_EQ(headless.PSeeView(), nullptr);
  headless.OpenSeeView();
  RenderNode_PreviewButton loose;
  // This button was never bound, so the click must simply return.
  loose.OnClick();
}

}  // namespace
