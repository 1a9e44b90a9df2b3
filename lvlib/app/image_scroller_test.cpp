// Tests of the image scroller: the owner's view answer, fitting, clamped zoom and wheel steps.
#include "lvlib/app/image_scroller.h"

#include <gtest/gtest.h>

#include "lvlib/app/app_message_ids.h"

namespace {

// Answers the view question with its rectangle and counts zoom notices.
class Owner : public Orvane::OVMessenger {
 public:
  explicit Owner(LV2ImageScroller& s) { ListenTo(&s); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kImageScrollerMovedMessage)
      *static_cast<Orvane::OVRect*>(message.GetData()) = view;
    if (message.GetMessageID() == kImageScrollerResizedMessage) ++resized;
  }
  Orvane::OVRect view;
  int resized = 0;
};

TEST(ImageScroller, FitsANarrowerOrLowerViewElseShowsFullSize) {
  struct Case {
    int viewW, viewH, imageW, imageH;
    float zoom;
  };
  const Case kCases[] = {{100, 100, 400, 200, 0.25f},
                         {400, 50, 400, 200, 0.25f},
                         {800, 600, 400, 200, 1.0f},
                         {400, 200, 400, 200, 1.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.viewW << "x" << c.viewH);
    LV2ImageScroller scroller;
    Owner owner(scroller);
    Orvane::OVRectSetWidthHeight(owner.view, 10, 20, c.viewW, c.viewH);
    scroller.SetImageSize(c.imageW, c.imageH);
    scroller.ZoomToFit();
    EXPECT_FLOAT_EQ(scroller.GetZoom(), c.zoom);
    EXPECT_EQ(owner.resized, 1);
  }
  // Nobody answers: a view of 0 x 0.
  LV2ImageScroller alone;
  const Orvane::OVRect none = alone.GetViewRect();
  EXPECT_EQ(none.right - none.left, 0);
}

TEST(ImageScroller, ZoomIsClampedAndTheWheelStepsByFivePercent) {
  LV2ImageScroller scroller;
  Owner owner(scroller);
  scroller.SetZoom(20.0f);
  EXPECT_FLOAT_EQ(scroller.GetZoom(), 12.0f);
  scroller.SetZoom(12.0f);  // unchanged, still told
  EXPECT_EQ(owner.resized, 2);
  scroller.SetZoom(1.0f);
  scroller.ZoomByWheel(2);
  EXPECT_NEAR(scroller.GetZoom(), 1.1f, 1e-6);
  scroller.ZoomByWheel(0);
  EXPECT_EQ(owner.resized, 4);
  scroller.ZoomByWheel(-100);
  EXPECT_FLOAT_EQ(scroller.GetZoom(), 0.1f);
}

}  // namespace
