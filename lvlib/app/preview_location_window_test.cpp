// Tests of the preview location window: the controls it finds, the readout texts it shows and
// its opening by the hub.
#include "lvlib/app/preview_location_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"
#include "orvane/resources/gui_parser_manager.h"
#include "orvane/resources/res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"
#include "tests/support/test_paths.h"

namespace {

// Tests the window in two settings: alone with controls made by hand, and opened by LV2Core from a
// description file. The first fixture gives twelve controls the signatures that Setup looks for,
// so a test can send a readout and compare the texts. The second fixture points the GUI parser at
// a test folder and drives the opening, sizing and closing through the core. Both use a recording
// platform, which lets the tests ask which window calls were made.
class PreviewLocationWindowTest : public ::testing::Test {
 protected:
  PreviewLocationWindowTest() {
    for (uint32_t n = 1; n <= 12; ++n) {
      // Control 3, for example, spans 60 to 76 and control 4 starts at 80, so the controls do not
      // overlap.
      const Orvane::OVRect bounds{static_cast<int32_t>(n) * 20, 10,
                                  static_cast<int32_t>(n) * 20 + 16, 130};
      Orvane::OVControl* control = nullptr;
      // Numbers 1 and 6 must be separators, because Setup looks each signature up together with a
      // control type.
      if (n == 1 || n == 6)
        control = new Orvane::OVSeparatorLine(bounds, window, 0);
      else
        control = new Orvane::OVStaticText(bounds, "label " + std::to_string(n), window, 0);
      control->SetSignature(Orvane::OVCreateSignature(LV2PreviewLocationWindow::kSignatureCode, n));
      controls.push_back(control);
    }
  }
  std::string TextOf(uint32_t n) {
    std::string text;
    // Controls are numbered from 1 but stored from index 0.
    controls[n - 1]->GetText(text);
    return text;
  }
  // The texts of controls 2 to 5 and 7 to 10.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    // Leaves out the separators 1 and 6 and the section labels 11 and 12, which a readout does not
    // change.
    for (uint32_t n : {2u, 3u, 4u, 5u, 7u, 8u, 9u, 10u}) texts.push_back(TextOf(n));
    return texts;
  }

  // Declared before the window, so it is constructed first and destroyed last.
  Orvane::recording::RecordingPlatform platform;
  LV2PreviewLocationWindow window{nullptr, "PreviewLocation", "Window"};
  std::vector<Orvane::OVControl*> controls;  // owned by the window
};

TEST_F(PreviewLocationWindowTest, ShowsTheReadoutsSentThroughTheHubOrTheBareLabels) {
  window.Setup();
  EXPECT_EQ(window.GetMinimumWidth(), 140);
  LV2PreviewLocationReadout empty;
  // Sent through the core and not by a direct call, so the test also covers the listening that
  // Setup starts.
  LV2SendMessageToCore(nullptr, kPreviewLocationChangedMessage, &empty);
  // Coordinates, slope and distance fall back to their bare labels, while the velocity lines keep
  // just their fixed parts and the heading line is empty.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"x:", "y:", "z:", "slope:", "Vxyz: , , ", "",
                                               "Vheight: ", "dist. from cam:"}));

  LV2PreviewLocationReadout full;
  full.x = "x: 12.5 m";
  full.y = "y: -3 m";
  full.z = "z: 1e+06 m";
  full.slope = "slope: 12.0 deg";
  full.velocityX = "1";
  full.velocityY = "-2.5";
  full.velocityZ = "0";
  full.headingPitchBank = "Vhpb: 0, 0, 0";
  full.heightVelocity = "3 m/s";
  full.distance = "dist: 250 m";
  LV2SendMessageToCore(nullptr, kPreviewLocationChangedMessage, &full);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"x: 12.5 m", "y: -3 m", "z: 1e+06 m",
                                               "slope: 12.0 deg", "Vxyz: 1, -2.5, 0",
                                               "Vhpb: 0, 0, 0", "Vheight: 3 m/s", "dist: 250 m"}));
  // Section labels are left as the description has them; a message without data changes
  // nothing.
  EXPECT_EQ(TextOf(11), "label 11");
  LV2SendMessageToCore(nullptr, kPreviewLocationChangedMessage, nullptr);
  // The text of the previous readout is still there, so the null message was ignored and did not
  // clear the window.
  EXPECT_EQ(TextOf(2), "x: 12.5 m");
}

TEST_F(PreviewLocationWindowTest, WithoutItsCoordinateTextsTheWindowShowsNothing) {
  // The x text is missing (number 2 names a separator), so nothing is shown at all.
  controls[1]->SetSignature(
      Orvane::OVCreateSignature(LV2PreviewLocationWindow::kSignatureCode, 99));
  // Setup has to follow the renumbering, since the signatures are read there.
  window.Setup();
  LV2PreviewLocationReadout readout;
  readout.distance = "dist: 1 m";
  window.ShowReadout(&readout);
  // The distance text was found and had something to show; its untouched label proves that one
  // missing coordinate text stops the whole readout.
  EXPECT_EQ(TextOf(10), "label 10");
}

// Every "gui" file is looked up in this folder's test descriptions.
class FixtureLookup : public Orvane::details::OVResManagerImp {
 public:
  // Builds the path from name and extension and lets the file's existence decide. On failure the
  // path is cleared, so the caller is not left with one that leads nowhere.
  bool GetResourcePath(const std::string&, const std::string& name, const std::string& extension,
                       std::string& path) override {
    path = lvtest::SourcePath("lvlib/app/testdata/gui/" + name + "." + extension);
    if (std::filesystem::exists(path)) return true;
    path.clear();
    return false;
  }
  // Left empty because the lookup above builds complete paths and needs no base folder.
  void SetupBaseResourcePath() override {}
};

class PreviewLocationOpening : public lvapptest::MainWindowWorld {
 protected:
  PreviewLocationOpening() { parser->SetResourceManager(&resources); }
  // The parser manager is a singleton that was given the address of a member. This body runs
  // before the members are destroyed, so the manager lets go of the address in time.
  ~PreviewLocationOpening() override { parser->SetResourceManager(nullptr); }

  Orvane::OVResourceManager resources{std::make_unique<FixtureLookup>()};
  Orvane::details::OVGUIParserManager* parser = Orvane::details::OVGUIParserManager::Instance();
};

TEST_F(PreviewLocationOpening, TheHubOpensOneWindowFromItsDescriptionAndShowsIt) {
  LV2Core* core = LV2Core::Instance();
  // With no main window the request must leave no tool window behind; the same request succeeds
  // once the window is restored.
  SetAsideMainWindows();
  core->OpenPreviewLocationWindow();
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kPreviewLocation), nullptr);
  RestoreMainWindow();

  core->OpenPreviewLocationWindow();
  auto* opened =
      dynamic_cast<LV2PreviewLocationWindow*>(core->GetToolWindow(LV2ToolWindow::kPreviewLocation));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetDescription(), "PreviewLocation");
  EXPECT_EQ(opened->GetWindowName(), "Window");
  EXPECT_TRUE(core->IsToolWindowOpen(LV2ToolWindow::kPreviewLocation));
  // The first opening just shows the window. The second finds the same window, shows it again and
  // brings it to the front, which adds two calls to the record.
  EXPECT_EQ(platform.CallsOf(opened), std::vector<std::string>{"Show"});
  core->OpenPreviewLocationWindow();
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kPreviewLocation), opened);
  EXPECT_EQ(platform.CallsOf(opened), (std::vector<std::string>{"Show", "Show", "BringToFront"}));
  opened->HandleClose();  // deletes the window
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kPreviewLocation), nullptr);
}

TEST_F(PreviewLocationOpening, OnlyTheWidthOfTheWindowCanChange) {
  LV2Core* core = LV2Core::Instance();
  core->OpenPreviewLocationWindow();
  Orvane::OVWindow* opened = core->GetToolWindow(LV2ToolWindow::kPreviewLocation);
  ASSERT_NE(opened, nullptr);
  // The content is the test description's 160 x 240.
  EXPECT_EQ(opened->GetContentHeight(), 240);
  // The minimum of 140 lies below the content's width of 160, so the window can be made narrower
  // than its description, and -1 leaves the upper side open.
  EXPECT_EQ(opened->GetMinimumWidth(), 140);
  EXPECT_EQ(opened->GetMaximumWidth(), -1);
  EXPECT_EQ(opened->GetMinimumHeight(), 240);
  EXPECT_EQ(opened->GetMaximumHeight(), 240);
  opened->HandleClose();
}

TEST_F(PreviewLocationOpening, AWindowWhoseDescriptionCannotBeReadIsNotKept) {
  LV2Core* core = LV2Core::Instance();
  // Counts runs of the placing callback, which must not happen for a window that failed to load.
  int placed = 0;
  Orvane::OVWindow* made = nullptr;
  EXPECT_EQ(core->OpenToolWindow(
                LV2ToolWindow::kPreviewLocation,
                [&](apApplicationWindow& main) {
                  return made = new LV2PreviewLocationWindow(&main, "NoSuchDescription", "Window");
                },
                [&](Orvane::OVWindow&) { ++placed; }),
            nullptr);
  // Shows that the factory did run, so the null result comes from the description and not from a
  // missing main window.
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(placed, 0);
  EXPECT_FALSE(core->IsTalkingWith(made));
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kPreviewLocation), nullptr);
  EXPECT_FALSE(core->IsToolWindowOpen(LV2ToolWindow::kPreviewLocation));
  EXPECT_TRUE(platform.CallsOf(made).empty());
  // The next request tries afresh, and the readable description opens the window.
  core->OpenPreviewLocationWindow();
  Orvane::OVWindow* opened = core->GetToolWindow(LV2ToolWindow::kPreviewLocation);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(core->IsToolWindowOpen(LV2ToolWindow::kPreviewLocation));
  opened->HandleClose();
}

}  // namespace
