// Tests of the image scroller: the owner's view answer, fitting, clamped zoom, wheel steps,
// canvas size and position, scroll ranges, scrolling and zooming into a dragged band.
#include "lvlib/app/image_scroller.h"

#include <gtest/gtest.h>

#include "lvlib/app/app_message_ids.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/bitmap_canvas.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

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

// A canvas and two bars whose platform objects keep their state, in a 200 x 100 view at
// (top 10, left 20); the owner moves the canvas when a bar's value changes, as the views do.
class ScrollerWithControls : public ::testing::Test, public Orvane::OVMessenger {
 protected:
  ScrollerWithControls() : owner(scroller) {
    Orvane::OVRectSetWidthHeight(owner.view, 10, 20, 200, 100);
    scroller.Attach(&canvas, &vertical, &horizontal);
    ListenTo(&horizontal);
    ListenTo(&vertical);
  }
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override {
    if (message.GetMessageID() != Orvane::kOVValueChangedMessage) return;
    const int value = *static_cast<int*>(message.GetData());
    if (sender == &horizontal) scroller.OnHorizontalScroll(value);
    if (sender == &vertical) scroller.OnVerticalScroll(value);
  }
  void Show(int width, int height, float zoom) {
    scroller.SetImageSize(width, height);
    scroller.SetZoom(zoom);
    scroller.UpdateCanvasSize();
    scroller.UpdateScrollRanges();
    scroller.UpdateScrollPositions();
  }
  Orvane::OVRect Canvas() { return canvas.GetBounds(); }

  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, 1};
  Orvane::OVBitmapCanvas canvas{window};
  Orvane::OVScrollBar vertical{window};
  Orvane::OVScrollBar horizontal{window};
  LV2ImageScroller scroller;
  Owner owner;
};

TEST_F(ScrollerWithControls, SmallCanvasesAreCentredAndLargeOnesScroll) {
  struct Case {
    const char* name;
    int width, height;
    float zoom;
    int canvasW, canvasH, x, y;
    bool hOn, vOn;
    int hMax, vMax;
  };
  const Case kCases[] = {
      // x from the view's left, y from 0 (not from the view's top).
      {"smaller both ways", 101, 51, 1.0f, 101, 51, 20 + 49, 24, false, false, 0, 0},
      {"exactly the view", 200, 100, 1.0f, 200, 100, 0, 0, false, false, 0, 0},
      {"zoomed past the view", 150, 60, 2.0f, 300, 120, 0, 0, true, true, 100, 20},
      {"truncated size", 3, 3, 0.5f, 1, 1, 20 + 99, 49, false, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Show(c.width, c.height, c.zoom);
    EXPECT_EQ(canvas.GetWidth(), c.canvasW);
    EXPECT_EQ(canvas.GetHeight(), c.canvasH);
    EXPECT_EQ(Canvas().left, c.x);
    EXPECT_EQ(Canvas().top, c.y);
    EXPECT_EQ(scroller.IsHorizontalScrollingOn(), c.hOn);
    EXPECT_EQ(scroller.IsVerticalScrollingOn(), c.vOn);
    EXPECT_EQ(horizontal.AreYouEnabled(), c.hOn);
    EXPECT_EQ(vertical.AreYouEnabled(), c.vOn);
    if (c.hOn) {
      EXPECT_EQ(horizontal.GetMaxValue(), c.hMax);
    }
    if (c.vOn) {
      EXPECT_EQ(vertical.GetMaxValue(), c.vMax);
    }
  }
}

TEST_F(ScrollerWithControls, ScrollingStaysInTheBarsRangeAndMovesTheCanvas) {
  Show(150, 60, 2.0f);  // 300 x 120 in 200 x 100: ranges 100 and 20
  scroller.ScrollByX(30);
  scroller.ScrollByY(-5);
  EXPECT_EQ(horizontal.GetValue(), 30);
  EXPECT_EQ(vertical.GetValue(), 0);
  EXPECT_EQ(Canvas().left, -30);
  scroller.ScrollByX(500);
  scroller.ScrollByY(500);
  EXPECT_EQ(horizontal.GetValue(), 100);
  EXPECT_EQ(vertical.GetValue(), 20);
  EXPECT_EQ(Canvas().left, -100);
  EXPECT_EQ(Canvas().top, -20);
  scroller.UpdateScrollPositions();  // the position follows the bars
  EXPECT_EQ(Canvas().left, -100);
  // Once the image fits, scrolling is off and the bars keep still.
  Show(150, 60, 1.0f);
  scroller.ScrollByX(-10);
  EXPECT_EQ(horizontal.GetValue(), 100);
  EXPECT_FALSE(horizontal.AreYouEnabled());
}

TEST_F(ScrollerWithControls, ADraggedBandIsZoomedAndCentred) {
  Show(400, 200, 1.0f);  // canvas 400 x 200 in a 200 x 100 view
  // Corners in either order; the band 40 x 20 at (100, 50) of the canvas.
  scroller.ScrollToShow(Orvane::OVPoint(140, 70), Orvane::OVPoint(100, 50));
  EXPECT_FLOAT_EQ(scroller.GetZoom(), 10.0f);
  EXPECT_EQ(canvas.GetWidth(), 4000);
  // Centred: 100 * 10 - (200 - 400) / 2 and 50 * 10 - (100 - 200) / 2.
  EXPECT_EQ(horizontal.GetValue(), 1100);
  EXPECT_EQ(vertical.GetValue(), 550);
  EXPECT_EQ(Canvas().left, -1100);
  EXPECT_EQ(Canvas().top, -550);
  // A band without width or height zooms to the largest level.
  Show(400, 200, 1.0f);
  scroller.ScrollToShow(Orvane::OVPoint(10, 10), Orvane::OVPoint(10, 10));
  EXPECT_FLOAT_EQ(scroller.GetZoom(), 12.0f);
  // A canvas inside the view is only centred.
  Show(100, 50, 1.0f);
  scroller.CentreOnImageRect(Orvane::OVRect{0, 0, 10, 10});
  EXPECT_EQ(Canvas().left, 20 + 50);
  EXPECT_EQ(Canvas().top, 25);
}

TEST(ImageScroller, WithoutControlsItOnlyZooms) {
  LV2ImageScroller scroller;
  scroller.SetImageSize(100, 100);
  scroller.UpdateCanvasSize();
  scroller.UpdateScrollRanges();
  scroller.UpdateScrollPositions();
  scroller.ScrollByX(5);
  scroller.ScrollToShow(Orvane::OVPoint(0, 0), Orvane::OVPoint(5, 5));
  EXPECT_FLOAT_EQ(scroller.GetZoom(), 1.0f);
  EXPECT_FALSE(scroller.IsHorizontalScrollingOn());
}

}  // namespace
