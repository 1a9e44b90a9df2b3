// Tests of the Image panel: its preview pane, height and flags.
#include "lvlib/paramview/image_colour_picker_panel.h"

#include <gtest/gtest.h>

#include "lvlib/mainwindow/image_preview_pane.h"
#include "lvlib/paramview/colour_picker_test_world.h"

namespace {

using namespace lvpickertest;

// Attaches the panel to a window on the recording platform and checks that the pane takes its
// height of 260 from the preview, not from the 100 pixel rectangle passed in. The panel has no
// icon, hence the width of 0.
TEST(ImageColourPickerPanel, BuildsAPreviewOfTwoHundredAndSixtyPixels) {
  Orvane::recording::RecordingPlatform platform;
  OVWindow window{nullptr, 1};
  LV2ImageColourPickerPanel panel;
  ASSERT_TRUE(panel.AttachToWindow(At(0, 0, 100, 100), window));
  EXPECT_EQ(panel.GetPane()->GetHeight(), 260);
  ASSERT_NE(panel.GetPreview(), nullptr);
  EXPECT_EQ(panel.GetPreview()->GetWidth(), 260);
  EXPECT_EQ(panel.GetName(), "Image");
  EXPECT_FALSE(panel.AllowsRandomVariation());
  EXPECT_EQ(panel.GetIcon().GetWidth(), 0u);
}

}  // namespace
