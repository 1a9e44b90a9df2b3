// Tests of the colour button: its image, the picker, colour drags and drops.
#include "orvane/controls/colour_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "orvane/core/message_ids.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/input/drag_manager.h"
#include "orvane/resources/metrics.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_metrics.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using Orvane::recording::MessageLog;

using recording::RecordingPlatform;

// Checks the colour button against a recording platform that logs what the button asks of it:
// image sizes, picker openings and drags. The tests drive the button through its public calls, or
// let the recorded picker make a choice, then compare the button's colour, the platform's records
// and the messages a log has heard. The order of messages counts in several of them. Colours are
// compared channel by channel with this helper.
bool SameColour(const OVColour& a, const OVColour& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

class OVColourButtonTest : public ::testing::Test {
 protected:
  // A metrics table of the test's own: what a test stores reaches no other.
  recording::ScopedMetrics metrics_;
  // The cast is unchecked: it holds only for controls whose platform object was made by
  // RecordingPlatform.
  RecordingPlatform::ControlImp& Imp(OVControl& c) {
    return *static_cast<RecordingPlatform::ControlImp*>(c.GetImplementation());
  }
  // Green and blue differ from each other and from the rest, so a mix-up of channels shows in most
  // places; red and alpha are both 255.
  OVColour Orange() const {
    OVColour c;
    OVSetColour(c, 255, 128, 0, 255);
    return c;
  }
  // Declared before the window, so it is built first and still there when the window is destroyed.
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
};

TEST_F(OVColourButtonTest, StartsOpaqueBlackWithMinimumSizeOne) {
  OVColourButton button(OVRect{0, 0, 10, 10}, window, 0);
  EXPECT_EQ(button.GetKindName(), "colourbtn");
  EXPECT_EQ(OVColourButton().GetKindName(), "colourbtn");
  EXPECT_TRUE(SameColour(button.GetColour(), OVColour{0, 0, 0, 255}));
  OVPoint minimum;
  button.GetMinimumSize(minimum);
  EXPECT_EQ(minimum.x, 1);
  EXPECT_EQ(minimum.y, 1);
  EXPECT_EQ(button.GetBehaviour(), kOVPanelButtonNormal);
}

TEST_F(OVColourButtonTest, TheImageLeavesTheMarginOnlyWhenTheButtonIsWiderThanTwoMargins) {
  recording::ScopedMetrics metrics;
  metrics.Set(-9964, 6);
  struct Case {
    int32_t width, height;
    uint32_t imageWidth, imageHeight;
  };
  // With margin 6 a side must exceed 12 to lose 12: 20 gives 8, 30 gives 18 and 13 gives 1, while
  // 10 and 12 stay whole. An empty button still gets an image of one pixel.
  const Case kCases[] = {{10, 10, 10, 10}, {20, 30, 8, 18}, {12, 13, 12, 1}, {0, 0, 1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.width);
    // A rectangle lists top, left, bottom, right, so the height comes before the width.
    OVColourButton button(OVRect{0, 0, c.height, c.width}, window, 0);
    button.SetColour(Orange(), 0);
    EXPECT_EQ(Imp(button).imageWidth, c.imageWidth);
    EXPECT_EQ(Imp(button).imageHeight, c.imageHeight);
    OVBitmap image;
    ASSERT_TRUE(button.CopyImage(image, 0));
    EXPECT_TRUE(image.IsReadOnly());
  }
  // A new size makes a new image.
  OVColourButton button(OVRect{0, 0, 10, 10}, window, 0);
  button.SetBounds(OVRect{0, 0, 40, 40});
  // 40 - 2 * 6 = 28. Nothing here asks for the new image; it comes from the button hearing its own
  // bounds message.
  EXPECT_EQ(Imp(button).imageWidth, 28u);
}

TEST_F(OVColourButtonTest, SetColourNotifiesWithoutDataOnlyWhenAsked) {
  OVColourButton button(OVRect{0, 0, 10, 10}, window, 0);
  MessageLog log;
  log.ListenTo(&button);
  button.SetColour(Orange(), 0);
  EXPECT_TRUE(log.ids.empty());
  EXPECT_TRUE(SameColour(button.GetColour(), Orange()));
  button.SetColour(OVColour{1, 2, 3, 4}, 1);
  // The earlier call with notify 0 left the log empty, so this one entry belongs to the second
  // call.
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVValueChangedMessage});
  EXPECT_EQ(log.data, std::vector<void*>{nullptr});
}

TEST_F(OVColourButtonTest, APressOpensThePickerWithTheColourAndAPickChangesIt) {
  OVColourButton button(OVRect{0, 0, 10, 10}, window, 0);
  button.SetColour(Orange(), 0);
  MessageLog log;
  log.ListenTo(&button);
  button.Action();
  ASSERT_FALSE(platform.log.empty());
  EXPECT_NE(std::find(platform.log.begin(), platform.log.end(), "Picker 255,128,0,255"),
            platform.log.end());
  // Opening the picker changes no colour, so the press is all that listeners hear until something
  // is picked.
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kOVActionMessage});
  ASSERT_NE(platform.picker, nullptr);
  platform.picker->Pick(OVColour{10, 20, 30, 40});
  EXPECT_TRUE(SameColour(button.GetColour(), OVColour{10, 20, 30, 40}));
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kOVActionMessage, kOVValueChangedMessage}));

  // Without a window there is no picker.
  platform.log.clear();
  // The default constructor gives the button no window, so the press still runs but shows no
  // picker.
  OVColourButton loose;
  loose.Action();
  EXPECT_TRUE(platform.log.empty());
}

TEST_F(OVColourButtonTest, ADragCarriesTheTextTheBytesAndABorderedImage) {
  OVColourButton button(OVRect{0, 0, 10, 10}, window, 0);
  button.SetColour(Orange(), 0);
  OVDragStartInfo info;
  EXPECT_TRUE(button.DragShouldStart(info));
  ASSERT_EQ(platform.drags.size(), 1u);
  EXPECT_EQ(platform.dragTexts[0], "rgba: 255, 128, 0, 255");
  EXPECT_EQ(platform.dragActions[0], 2u);
  details::OVDragData data = platform.drags[0];
  // Other programs and controls find the colour under the four letters "ovlr".
  const uint32_t ovlr = (uint32_t{'o'} << 24) | (uint32_t{'v'} << 16) | (uint32_t{'l'} << 8) | 'r';
  ASSERT_EQ(data.GetDataSize(ovlr), 4u);
  uint8_t bytes[4] = {};
  ASSERT_TRUE(data.CopyData(ovlr, bytes));
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{255, 128, 0, 255}));

  ASSERT_EQ(platform.dragImageWidth, 16u);
  ASSERT_EQ(platform.dragImageHeight, 16u);
  ASSERT_EQ(platform.dragPixels.size(), 256u);
  EXPECT_EQ(platform.dragHotSpot.x, 8);
  EXPECT_EQ(platform.dragHotSpot.y, 8);
  const OVColour black{0, 0, 0, 255};
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      // The frame is one pixel wide, leaving 14 by 14 pixels of the colour inside. Pixels are
      // stored row by row, so (x, y) is at y * 16 + x.
      const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
      EXPECT_TRUE(SameColour(platform.dragPixels[y * 16 + x], edge ? black : Orange()))
          << x << "," << y;
    }
  }
}

TEST_F(OVColourButtonTest, OnlyFourBytesOfColourDataAreTakenFromADrop) {
  OVColourButton button(OVRect{0, 0, 10, 10}, window, 0);
  MessageLog log;
  log.ListenTo(&button);

  OVDragDropEvent plain;
  button.DragEntered(plain);
  EXPECT_FALSE(plain.accept);

  const uint8_t three[3] = {9, 8, 7};
  OVDragDropEvent shortDrop;
  shortDrop.drag.AddData(OVColourButton::kColourDragType, three, 3);
  button.DragEntered(shortDrop);
  // Entering accepts by type alone, so three bytes are still welcome here; the drop below refuses
  // them and leaves the colour black and the performed actions at 0.
  EXPECT_TRUE(shortDrop.accept);
  EXPECT_TRUE(button.IsDragHighlighted());
  button.DragDropped(shortDrop);
  EXPECT_FALSE(button.IsDragHighlighted());
  EXPECT_TRUE(SameColour(button.GetColour(), OVColour{0, 0, 0, 255}));
  EXPECT_EQ(shortDrop.drag.GetDragActionsPerformed(), 0u);

  const uint8_t four[4] = {9, 8, 7, 6};
  OVDragDropEvent drop;
  drop.drag.AddData(OVColourButton::kColourDragType, four, 4);
  // No DragEntered comes before this, which shows that DragWithin sets the acceptance by itself.
  button.DragWithin(drop);
  EXPECT_TRUE(drop.accept);
  // Clears what the earlier drag calls logged, so that only the drop's messages are compared.
  log.ids.clear();
  log.data.clear();
  button.DragDropped(drop);
  EXPECT_TRUE(SameColour(button.GetColour(), OVColour{9, 8, 7, 6}));
  EXPECT_EQ(drop.drag.GetDragActionsPerformed(), 2u);
  // The base drop message, then one value message without data.
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kOVDragDroppedMessage, kOVValueChangedMessage}));
  EXPECT_EQ(log.data.back(), nullptr);
}

}  // namespace
}  // namespace Orvane
