// Tests of the node chooser button: its kind, pressing without a project, its outlined drag
// and colour drops.
#include "lvlib/networkview/node_chooser_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/controls/colour_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/input/drag_manager.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace {

class NodeChooserButtonTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the recording platform exists
  // before the window and button and outlives both.
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  LV2NodeChooserButton button{Orvane::OVRect{0, 0, 20, 20}, "", window, 1};
};

TEST_F(NodeChooserButtonTest, KindNameAndDragAndDrop) {
  EXPECT_EQ(button.GetKindName(), "lv2nodechooserbtn");
  EXPECT_TRUE(button.IsDragAndDropEnabled());
  EXPECT_EQ(LV2NodeChooserButton().GetKindName(), "lv2nodechooserbtn");
}

TEST_F(NodeChooserButtonTest, PressedWithoutAProjectStillSendsTheAction) {
  Orvane::recording::MessageLog log;
  log.ListenTo(&button);
  // With no project set up, CreateNode leaves at one of its guards, so the single logged message
  // comes from the base class's Action.
  button.Action();
  EXPECT_EQ(log.ids, std::vector<uint32_t>{Orvane::kOVActionMessage});
}

TEST_F(NodeChooserButtonTest, ADragHasEmptyTextActionTwoAndAnOutlinedImage) {
  Orvane::OVDragStartInfo info;
  EXPECT_TRUE(button.DragShouldStart(info));
  // Fatal rather than EXPECT, because the lines below index element 0.
  ASSERT_EQ(platform.dragTexts.size(), 1u);
  EXPECT_EQ(platform.dragTexts[0], "");
  EXPECT_EQ(platform.dragActions[0], 2u);
  ASSERT_EQ(platform.dragImageWidth, 16u);
  // The loop reads up to index 15 * 16 + 15 = 255, so a shorter buffer has to end the test here.
  ASSERT_EQ(platform.dragPixels.size(), 256u);
  EXPECT_EQ(platform.dragHotSpot.x, 8);
  EXPECT_EQ(platform.dragHotSpot.y, 8);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) {
      // Skips the 14 by 14 interior, leaving 256 - 196 = 60 border pixels to be opaque black; what
      // the interior holds is not checked.
      if (x != 0 && y != 0 && x != 15 && y != 15) continue;
      const Orvane::OVColour c = platform.dragPixels[y * 16 + x];
      EXPECT_TRUE(c.red == 0 && c.green == 0 && c.blue == 0 && c.alpha == 255) << x << "," << y;
    }
}

TEST_F(NodeChooserButtonTest, ColourDragsAreAcceptedAndAFourByteDropIsPerformed) {
  struct Case {
    uint32_t size;
    bool accepted;
    uint32_t performed;
  };
  // Four bytes are accepted and performed with action 2; three are accepted by type but fail the
  // size check on dropping; zero stands for a drag without the colour type.
  const Case kCases[] = {{4, true, 2}, {3, true, 0}, {0, false, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    Orvane::OVDragDropEvent event;
    if (c.size > 0) event.drag.AddData(Orvane::OVColourButton::kColourDragType, bytes, c.size);
    button.DragEntered(event);
    EXPECT_EQ(event.accept, c.accepted);
    EXPECT_EQ(button.IsDragHighlighted(), c.accepted);
    // Cleared so that DragWithin has to accept by itself instead of passing on what DragEntered
    // left behind.
    event.accept = false;
    button.DragWithin(event);
    EXPECT_EQ(event.accept, c.accepted);
    button.DragExited(event);
    button.DragDropped(event);
    EXPECT_EQ(event.drag.GetDragActionsPerformed(), c.performed);
    // The cases share one button, so a highlight left on would make the last case, which expects
    // none, fail.
    button.HideDragHighlight();
  }
}

}  // namespace
