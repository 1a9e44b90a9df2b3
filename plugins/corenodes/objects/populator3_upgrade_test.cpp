// The upgrade of a real old population node, loaded from the module, to the current one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/population/populator_conversion.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/file.h"
#include "orvane/graphics/rect.h"
#include "orvane/windows/window_manager.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

// Runs one conversion end to end: a window supplies the project, an old node gets a name, a switch
// and a camera link, and the conversion must leave a new node among the project's children. The
// new node takes over name, switch and link, while the old one ends up renamed, disabled and
// unlinked. The camera checks run only when that node could be created.
TEST(Populator3Upgrade, AModuleNodeBecomesACurrentPopulationBesideIt) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  testing::internal::CaptureStdout();
  apRegisterBuiltInClasses();
  Orvane::OVRect bounds;
  auto window =
      std::make_unique<apApplicationWindow>(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  window->Create();
  apProject* project = window->GetProject();
  ASSERT_NE(project, nullptr);
  nxBase* camera = project->CreateChild(nxString("camera"));
  nxBase* old = project->CreateChild(nxString("populator_v3"));
  ASSERT_NE(old, nullptr);
  old->SetName(nxString("Forest"));
  old->SetParam("show_b-boxes", static_cast<unsigned char>(1), nxWhoSystem, true);
  if (camera) old->SetParam("clipping_camera", camera->NameAndPath(), nxWhoSystem);

  const bool converted = apConvertPopulatorV3ToV4(nullptr, old);
  // Ends the capture begun before registration and drops its text; this comes before the assertion
  // so that a failure there does not leave stdout captured.
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(converted);
  nxBase* fresh = nullptr;
  // The conversion returns only a flag, so the new node is found by its class name.
  for (int i = 0; i < project->NumChildren(); ++i)
    if (project->Child(i)->RegisteredClassName() == nxString("populator_v4"))
      fresh = project->Child(i);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Name(), nxString("Forest"));
  EXPECT_EQ(old->Name(), nxString("Forest (Pop v3)"));
  unsigned char value = 0;
  fresh->GetParam("show_b-boxes", value, nxWhoSystem);
  EXPECT_EQ(value, 1);
  // value still holds 1 from the check above, so a 0 must come from the old node's own parameter.
  old->GetParam("enable", value, nxWhoSystem);
  EXPECT_EQ(value, 0);
  if (camera) {
    EXPECT_EQ(fresh->LinkedNode(nxString("clipping_camera")), camera);
    EXPECT_EQ(old->LinkedNode(nxString("clipping_camera")), nullptr);
  }
  window.reset();
}

}  // namespace
