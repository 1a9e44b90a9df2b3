// Tests of the picture: which clicks act and its bitmap copy.
#include "orvane/resources/picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/core/message_ids.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// A listener counts the action messages a picture sends, while the tests feed the picture mouse
// events and bitmaps on a recording platform. The click test checks the count after each event;
// the two image tests compare pointers and sizes to see which bitmap the picture holds. Each test
// builds the platform, then the window, then the picture, so they are destroyed in the reverse
// order.
class ActionCount : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    if (message.GetMessageID() == kOVActionMessage) ++actions;
  }
  int actions = 0;
};

TEST(OVPicture, TheClickTableForSingleAndDoubleClickActions) {
  RecordingPlatform platform;
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  OVPicture picture(OVRect{0, 0, 10, 10}, window);
  EXPECT_EQ(picture.GetKindName(), "picture");
  // The default constructor sets the kind name on its own, so it is checked separately.
  EXPECT_EQ(OVPicture().GetKindName(), "picture");
  ActionCount count;
  count.ListenTo(&picture);
  struct Case {
    bool onDoubleClick;
    uint32_t kind;
    uint32_t button;
    uint32_t modifiers;
    int actions;
  };
  // With the double-click mode off, a plain release of button 1 counts 1 and its double click 0;
  // with the mode on, the two swap.
  const Case cases[] = {
      {false, OVMouseEvent::kButtonUp, 1, 0, 1},
      {false, OVMouseEvent::kDoubleClick, 1, 0, 0},
      {false, OVMouseEvent::kButtonUp, 2, 0, 0},
      {false, OVMouseEvent::kButtonUp, 1, kOVShiftModifier, 0},
      {false, OVMouseEvent::kButtonDown, 1, 0, 0},
      {true, OVMouseEvent::kButtonUp, 1, 0, 0},
      {true, OVMouseEvent::kDoubleClick, 1, 0, 1},
      {true, OVMouseEvent::kDoubleClick, 1, kOVControlModifier, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.onDoubleClick << " kind " << c.kind << " button "
                                    << c.button << " modifiers " << c.modifiers);
    picture.SetActionOnDoubleClick(c.onDoubleClick ? 1 : 0);
    // One counter serves all rows, so it must restart from 0.
    count.actions = 0;
    OVMouseEvent event;
    event.kind = c.kind;
    event.button = c.button;
    event.modifiers = c.modifiers;
    // The picture never marks a click handled.
    EXPECT_FALSE(picture.HandleMouseEvent(event));
    EXPECT_EQ(count.actions, c.actions);
  }
}

TEST(OVPicture, SetImageKeepsItsOwnCopyAndNullClearsIt) {
  RecordingPlatform platform;
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  OVPicture picture(OVRect{0, 0, 10, 10}, window);
  OVBitmap bitmap(4, 3, false);
  EXPECT_TRUE(picture.SetImage(&bitmap));
  ASSERT_NE(picture.GetImage(), nullptr);
  // A different address shows that the picture holds a copy; the canvas must then point at that
  // copy.
  EXPECT_NE(picture.GetImage(), &bitmap);
  EXPECT_EQ(picture.GetBitmap(), picture.GetImage());
  EXPECT_EQ(picture.GetImage()->GetWidth(), 4u);
  EXPECT_TRUE(picture.SetImage(nullptr));
  EXPECT_EQ(picture.GetImage(), nullptr);
  EXPECT_EQ(picture.GetBitmap(), nullptr);

  // A resource that does not load leaves the picture as it was.
  EXPECT_TRUE(picture.SetImage(&bitmap));
  // An equal pointer afterwards shows that the failed load did not even swap in another copy.
  const OVBitmap* before = picture.GetImage();
  platform.bitmapsLoad = false;
  EXPECT_FALSE(picture.SetImage("Images", "missing"));
  EXPECT_EQ(picture.GetImage(), before);
}

TEST(OVPicture, SetImageGivenItsOwnImageKeepsIt) {
  RecordingPlatform platform;
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  OVPicture picture(OVRect{0, 0, 10, 10}, window);
  OVBitmap bitmap(4, 3, false);
  ASSERT_TRUE(picture.SetImage(&bitmap));
  // GetBitmap gives the picture's own held image, so SetImage must copy it before freeing it; the
  // 4 by 3 size below is read from the new copy.
  EXPECT_TRUE(picture.SetImage(picture.GetBitmap()));
  ASSERT_NE(picture.GetImage(), nullptr);
  EXPECT_EQ(picture.GetBitmap(), picture.GetImage());
  EXPECT_EQ(picture.GetImage()->GetWidth(), 4u);
  EXPECT_EQ(picture.GetImage()->GetHeight(), 3u);
}

}  // namespace
}  // namespace Orvane
