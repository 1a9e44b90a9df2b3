// Tests of the main window: joining and leaving the window manager and the content pane.
#include "orvane/main_window.h"

#include <gtest/gtest.h>

#include "orvane/pane.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/window_manager.h"

namespace Orvane {
namespace {

// Counts Setup calls on a main window to show that a second Create repeats Setup but neither joins
// the manager again nor adds a window. The window count is compared with its value before the
// test, as the manager is shared.
class SetupCounter : public OVMainWindow {
 public:
  explicit SetupCounter(const OVRect& bounds) : OVMainWindow(nullptr, 2, 15, bounds, "Main") {}
  void Setup() override { ++setups; }
  int setups = 0;
};

TEST(OVMainWindowTest, CreateJoinsTheManagerOnceAndEveryCallRunsSetup) {
  recording::RecordingPlatform platform;
  OVWindowManager* manager = OVWindowManager::Instance();
  const uint32_t before = manager->GetNumWindows();
  OVRect bounds;
  OVRectSetXYWidthHeight(bounds, 10, 20, 800, 600);
  {
    SetupCounter window(bounds);
    EXPECT_EQ(window.GetContentPane(), nullptr);
    EXPECT_EQ(manager->GetNumWindows(), before);
    window.Create();
    window.Create();
    EXPECT_EQ(window.setups, 2);
    EXPECT_EQ(manager->GetNumWindows(), before + 1);
    OVPane* content = window.GetContentPane();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(window.IsThisYours(content));
    // The pane starts at 0 in the window's own coordinates, not at the 10, 20 of the window's
    // bounds.
    EXPECT_EQ(content->GetBounds().left, 0);
    EXPECT_EQ(content->GetBounds().right, 800);
    EXPECT_EQ(content->GetBounds().bottom, 600);
  }
  // Leaving the block destroyed the window, which took it out of the manager.
  EXPECT_EQ(manager->GetNumWindows(), before);
}

}  // namespace
}  // namespace Orvane
