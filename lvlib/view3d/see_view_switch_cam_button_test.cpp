// Tests of the 3D preview's camera menu: its entries, their order and their check mark.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "orvane/menu.h"
#include "orvane/menu_item.h"

namespace {

using Entry = apSeeViewCameraMenuEntry;

class SwitchCamButton : public lvapptest::MainWindowWorld {
 protected:
  static void SetUpTestSuite() { lvapptest::RegisterBuiltInClassesOnce(); }
  void MakePane() {
    Orvane::OVRect bounds;
    Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 600, 400);
    pane = std::make_unique<apSeeView>(window.get(), project, nullptr, 0, 0, 0, nullptr, bounds,
                                       window.get());
    button = pane->GetSwitchCamButton();
  }
  // "id text" per entry, "-" for a separator.
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    for (const Entry& e : button->BuildMenuEntries())
      out.push_back(e.separator ? "-" : std::to_string(e.id) + " " + e.text);
    return out;
  }
  std::vector<uint32_t> Checked() const {
    std::vector<uint32_t> out;
    for (const Entry& e : button->BuildMenuEntries())
      if (e.checked) out.push_back(e.id);
    return out;
  }

  std::unique_ptr<apSeeView> pane;
  apSeeViewSwitchCamButton* button = nullptr;
};

TEST_F(SwitchCamButton, WithoutCamerasTheMenuHoldsTheEightViewsAndNoActiveCameraDisables200) {
  MakePane();
  const std::vector<Entry> entries = button->BuildMenuEntries();
  const struct {
    uint32_t id;
    const char* text;
    const char* image;
  } expected[] = {
      {200, "Current render camera", "scene"}, {201, "Perspective view", "view_dir_perspective"},
      {202, "Top view", "view_dir_top"},       {203, "Bottom view", "view_dir_bottom"},
      {204, "Front view", "view_dir_front"},   {205, "Back view", "view_dir_back"},
      {206, "Left view", "view_dir_left"},     {207, "Right view", "view_dir_right"},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(entries[i].separator);
    EXPECT_EQ(entries[i].id, expected[i].id);
    EXPECT_EQ(entries[i].text, expected[i].text);
    EXPECT_EQ(entries[i].image, expected[i].image);
    EXPECT_EQ(entries[i].enabled, i != 0);
    EXPECT_EQ(entries[i].node, nullptr);
  }
  // The menu itself follows the entries.
  button->PrepareMenu();
  Orvane::OVMenu* menu = button->GetMenu();
  ASSERT_EQ(menu->CountMenuItems(), 8u);
  EXPECT_EQ(menu->FindIDFromIndex(1), 200u);
  EXPECT_EQ(menu->FindIDFromIndex(8), 207u);
}

TEST_F(SwitchCamButton, CamerasAndSpotlightsAreListedInNaturalOrderOncePerName) {
  for (const char* name : {"Camera 10", "Camera 2", "camera2", "Camera 9"}) Add("camera", name);
  nxBase* active = Add("camera", "Shot");
  nxBase* render = Add("render", "Render");
  render->SetParam("camera", nxString("Shot"), nxWhoSystem);
  project->SetActiveRenderNode(render);
  ASSERT_EQ(project->PActiveCameraNode(), active);
  Add("spotlight", "Spot B");
  Add("spotlight", "spot a");
  MakePane();
  const std::vector<std::string> expected = {
      "200 Current render camera (Shot)",
      "201 Perspective view",
      "202 Top view",
      "203 Bottom view",
      "204 Front view",
      "205 Back view",
      "206 Left view",
      "207 Right view",
      "500 Camera 2",  // camera2 equals it once case and blanks are ignored
      "501 Camera 9",
      "502 Camera 10",
      "-",
      "800 spot a",
      "801 Spot B",
  };
  EXPECT_EQ(Listed(), expected);
  EXPECT_TRUE(button->BuildMenuEntries()[0].enabled);

  // Preparing the menu records each listed node in the pane, under its entry's id.
  button->PrepareMenu();
  for (const Entry& e : button->BuildMenuEntries()) {
    if (!e.node) continue;
    SCOPED_TRACE(e.text);
    EXPECT_EQ(pane->CameraMenuItemFor(e.node), e.id);
    EXPECT_EQ(e.image, e.id >= apSeeViewSwitchCamButton::kFirstSpotlightItem
                           ? "spotlight"
                           : "viewprojectcameras");
  }
  project->SetActiveRenderNode(nullptr);
}

TEST_F(SwitchCamButton, TheNodeLookedThroughCarriesTheCheckMarkElseTheCanvasView) {
  Add("spotlight", "Spot A");
  nxBase* second = Add("spotlight", "Spot B");
  MakePane();
  apSeeViewGLWidget* canvas = pane->GetCanvas();
  canvas->SetCameraChoice(4);
  EXPECT_EQ(Checked(), std::vector<uint32_t>{204});
  // Chosen from the menu: the pane looks through the spotlight, and the menu checks it.
  button->PrepareMenu();
  button->SetMenuValueByID(801, 1);
  ASSERT_EQ(canvas->GetCameraChoice(), apSeeViewGLWidget::kLookThroughViewObject);
  ASSERT_EQ(canvas->GetViewedNode(), second);
  EXPECT_EQ(Checked(), std::vector<uint32_t>{801});
  button->PrepareMenu();
  EXPECT_TRUE(button->GetMenu()->IsMenuItemChecked(801, false));
  EXPECT_FALSE(button->GetMenu()->IsMenuItemChecked(210, false));
}

}  // namespace
