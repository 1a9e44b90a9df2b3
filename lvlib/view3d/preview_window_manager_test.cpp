// Tests of the floating preview windows: one per node and per image path, none for atmosphere
// shaders, closed with their node, all closed by a project open.
#include "lvlib/view3d/preview_window_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/scene/atmos_shader.h"
#include "orvane/windows/window.h"

namespace {

// A concrete atmosphere shader, just enough to be recognised by the manager's dynamic_cast. Its
// overrides do no shading because no test here renders with it.
class Haze : public nxAtmosShader {
 public:
  void* GenerateSamples(nxRenderState&, nxAtomicIntegrator&, void*) override { return nullptr; }
  void ShadeSample(nxRenderState&, nxAtmosSample&) override {}
};

// The manager is a singleton, so its maps outlive a single test. The destructor empties them
// before the main windows are set aside, and the constructor restores the main window, without
// which both open methods return early.
class PreviewWindows : public lvapptest::MainWindowWorld {
 protected:
  static void SetUpTestSuite() { lvapptest::RegisterBuiltInClassesOnce(); }
  PreviewWindows() { RestoreMainWindow(); }
  ~PreviewWindows() override {
    manager->CloseAllPreviewWindows();
    SetAsideMainWindows();
  }
  int Calls(const Orvane::OVWindow* w, const char* call) const {
    int n = 0;
    // Each comparison yields 0 or 1, so the sum is the number of recorded calls with exactly this
    // name.
    for (const std::string& c : platform.CallsOf(w)) n += c == call;
    return n;
  }

  apPreviewWindowManager* manager = apPreviewWindowManager::Instance();
};

// The first request goes through the core and the second straight to the manager. Both must reach
// the same map, so the second adds no entry and raises the BringToFront count from 1 to 2.
TEST_F(PreviewWindows, ANodeHasOneWindowBroughtForwardWhenAskedAgain) {
  ASSERT_EQ(LV2Core::Instance()->GetApplicationWindow(), window.get());
  nxBase* shader = Add("painted_shader", "Paint");
  LV2Core::Instance()->OpenShaderPreviewWindow(shader, nullptr);
  ASSERT_EQ(manager->GetShaderPreviewWindows().size(), 1u);
  Orvane::OVWindow* shown = manager->GetShaderPreviewWindows().at(shader);
  EXPECT_EQ(shown->GetCreationTitle(), "Paint Preview");
  EXPECT_EQ(Calls(shown, "BringToFront"), 1);
  manager->OpenShaderPreviewWindow(shader, nullptr);
  EXPECT_EQ(manager->GetShaderPreviewWindows().size(), 1u);
  EXPECT_EQ(Calls(shown, "BringToFront"), 2);

  // The window holds a shown node preview of the node, 350 square.
  apSeeView* pane = nullptr;
  // A failed cast leaves the pointer null, so after the loop it is set only if one of the controls
  // was a see view.
  for (Orvane::OVControl* c : shown->GetControls().GetControls())
    if ((pane = dynamic_cast<apSeeView*>(c))) break;
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(pane->AreYouHidden());
  EXPECT_EQ(pane->GetCanvas()->GetPreviewNode(), shader);
  EXPECT_EQ(pane->GetBounds().right, 350);
  // The manager passes 0 for the title buttons, so the pane never builds its title strip.
  EXPECT_EQ(pane->GetTitlePane(), nullptr);

  // Atmosphere shaders get none; nothing without a project's main window either.
  Haze haze;
  manager->OpenShaderPreviewWindow(&haze, nullptr);
  EXPECT_EQ(manager->GetShaderPreviewWindows().size(), 1u);
  EXPECT_FALSE(manager->BringShaderPreviewWindowToFront(&haze));
}

// The edges follow from origin plus size: 0 + 350 = 350 for the node window and 100 + 300 = 400
// for the image window.
TEST_F(PreviewWindows, NodeAndImageWindowsAreMadeWithTheirKindFlagsAndBounds) {
  nxBase* shader = Add("painted_shader", "Paint");
  manager->OpenShaderPreviewWindow(shader, nullptr);
  manager->OpenImagePreviewWindow("/tmp/none/a.tif", nullptr, 1, "");
  struct Case {
    const char* name;
    Orvane::OVWindow* window;
    uint32_t flags;
    int16_t left, top, right, bottom;
  };
  const Case kCases[] = {
      {"node", manager->GetShaderPreviewWindows().at(shader), 15, 0, 0, 350, 350},
      {"image", manager->GetImagePreviewWindows().at("/tmp/none/a.tif"), 29, 100, 100, 400, 400},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.window->GetWindowType(), 4);
    EXPECT_EQ(c.window->GetWindowFlags(), c.flags);
    const Orvane::OVRect& bounds = c.window->GetCreationBounds();
    EXPECT_EQ(bounds.left, c.left);
    EXPECT_EQ(bounds.top, c.top);
    EXPECT_EQ(bounds.right, c.right);
    EXPECT_EQ(bounds.bottom, c.bottom);
  }
}

TEST_F(PreviewWindows, ADestroyedNodeClosesItsWindowAndLeavesTheMap) {
  nxBase* shader = Add("painted_shader", "Paint");
  manager->OpenShaderPreviewWindow(shader, nullptr);
  Orvane::OVWindow* shown = manager->GetShaderPreviewWindows().at(shader);
  // Destroying the node sends the message that makes the manager request the close. The entry must
  // be gone straight away, even though the window itself has not yet reported closing.
  project->DestroyChild(shader->Name(), false);
  EXPECT_EQ(Calls(shown, "RequestClose"), 1);
  EXPECT_TRUE(manager->GetShaderPreviewWindows().empty());
  shown->HandleClose();  // the platform closes it later; its report finds no entry
  EXPECT_TRUE(manager->GetShaderPreviewWindows().empty());
}

// The first window takes its title from the path and ignores the given text, while the second does
// the reverse. Neither image has to load for its window to be listed.
TEST_F(PreviewWindows, ImageWindowsAreTitledByFileNameOrTitleAndOnePerPath) {
  manager->OpenImagePreviewWindow("/tmp/none/a.tif", nullptr, 1, "ignored");
  LV2Core::Instance()->OpenImagePreviewWindow(nullptr, "/tmp/none/b.tif", 0, "Given");
  ASSERT_EQ(manager->GetImagePreviewWindows().size(), 2u);
  Orvane::OVWindow* a = manager->GetImagePreviewWindows().at("/tmp/none/a.tif");
  EXPECT_EQ(a->GetCreationTitle(), "a.tif Preview");
  EXPECT_EQ(manager->GetImagePreviewWindows().at("/tmp/none/b.tif")->GetCreationTitle(),
            "Given Preview");
  // Opening already brought the window forward, so the test compares with the count so far. The
  // repeated path is matched even though its title and file name choice differ.
  const int before = Calls(a, "BringToFront");
  manager->OpenImagePreviewWindow("/tmp/none/a.tif", nullptr, 0, "Again");
  EXPECT_EQ(manager->GetImagePreviewWindows().size(), 2u);
  EXPECT_EQ(Calls(a, "BringToFront"), before + 1);
  // An empty path is turned away before anything is created, so the count stays at 2.
  manager->OpenImagePreviewWindow("", nullptr, 0, "Empty");
  EXPECT_EQ(manager->GetImagePreviewWindows().size(), 2u);
}

// Two node windows and one image window fill both maps, so both closing loops are exercised, the
// first of them more than once.
TEST_F(PreviewWindows, OpeningAProjectClosesEveryPreviewWindow) {
  nxBase* first = Add("painted_shader", "One");
  nxBase* second = Add("painted_shader", "Two");
  manager->OpenShaderPreviewWindow(first, nullptr);
  manager->OpenShaderPreviewWindow(second, nullptr);
  manager->OpenImagePreviewWindow("/tmp/none/a.tif", nullptr, 1, "");
  ASSERT_EQ(manager->GetShaderPreviewWindows().size(), 2u);
  ASSERT_EQ(manager->GetImagePreviewWindows().size(), 1u);
  // Whatever opening the project prints is captured and dropped, as the test judges only the two
  // maps.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  window->OpenProjectFile("/tmp/none/missing.lvd");
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(manager->GetShaderPreviewWindows().empty());
  EXPECT_TRUE(manager->GetImagePreviewWindows().empty());
}

}  // namespace
