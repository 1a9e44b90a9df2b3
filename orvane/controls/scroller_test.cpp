// Tests of the scroller: its parts' placement, the bars' set-up and scrolling.
#include "orvane/controls/scroller.h"

#include <gtest/gtest.h>

#include "orvane/input/drag_drop_event.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_metrics.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Checks where the scroller puts its parts, what range and thumb its bars get, and how bar values
// move the content. Most tests run on a recording platform whose control objects keep what they
// were told; Imp reads them back and casts without a check, so it needs that platform to be in
// place. One test leaves the platform out and expects zero sizes instead.
RecordingPlatform::ControlImp& Imp(OVControl* control) {
  return *static_cast<RecordingPlatform::ControlImp*>(control->GetImplementation());
}

class OVScrollerTest : public ::testing::Test {
 protected:
  // Declared before the window and the scroller, so it exists when they create their platform
  // objects and outlives them.
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  // 200 wide, 100 high.
  OVScroller scroller{OVRect{0, 0, 100, 200}, 1, 1, window, 0};
};

// The default thickness 16 and overlap -1 take 15 from each direction: 200 - 15 = 185 and 100 - 15
// = 85. The vertical bar is still 16 wide, so it ends at 201, one past the scroller's width.
TEST_F(OVScrollerTest, BarsAndViewportOfA200By100ScrollerWithDefaultMetrics) {
  EXPECT_EQ(scroller.GetKindName(), "scroller");
  const OVRect v = scroller.GetVerticalBar()->GetBounds();
  EXPECT_EQ(v.left, 185);
  EXPECT_EQ(v.right - v.left, 16);
  EXPECT_EQ(v.bottom - v.top, 85);
  const OVRect h = scroller.GetHorizontalBar()->GetBounds();
  EXPECT_EQ(h.top, 85);
  EXPECT_EQ(h.right - h.left, 185);
  EXPECT_EQ(h.bottom - h.top, 16);
  EXPECT_EQ(scroller.GetViewportWidth(), 185);
  EXPECT_EQ(scroller.GetViewportHeight(), 85);
  EXPECT_EQ(scroller.GetViewport()->GetKindName(), "scrollerpane");
  EXPECT_EQ(scroller.GetContent()->GetContainer(), scroller.GetViewport());
  EXPECT_TRUE(scroller.GetHorizontalBar()->IsDragAndDropEnabled());
  // The content starts as large as the viewport: nothing to scroll.
  EXPECT_FALSE(scroller.GetHorizontalBar()->AreYouEnabled());

  // Growing the scroller moves the vertical bar and stretches the viewport.
  scroller.Resize(260, 100);
  // The room for the bar stays 15, so 260 - 15 = 245 is both the bar's left and the viewport's
  // width.
  EXPECT_EQ(scroller.GetVerticalBar()->GetBounds().left, 245);
  EXPECT_EQ(scroller.GetViewportWidth(), 245);
}

TEST_F(OVScrollerTest, AWideContentGetsARangeAndAThumbANarrowOneNeither) {
  OVScrollBar* bar = scroller.GetHorizontalBar();
  // The range is 400 - 185 = 215, while the height equals the viewport's and leaves the vertical
  // bar without range.
  scroller.SetContentSize(400, 85, 1);
  EXPECT_EQ(bar->GetMaxValue(), 215);
  EXPECT_EQ(Imp(bar).thumbSize, 99);  // 185 / 400 * 215, truncated
  EXPECT_TRUE(bar->AreYouEnabled());

  // A marker that shows whether the next set-up sends a thumb size at all.
  Imp(bar).thumbSize = -1;
  // 100 - 185 is negative and is raised to 0, which disables the bar and ends the set-up before
  // the thumb.
  scroller.SetContentSize(100, 85, 1);
  EXPECT_EQ(bar->GetMaxValue(), 0);
  EXPECT_FALSE(bar->AreYouEnabled());
  EXPECT_EQ(Imp(bar).thumbSize, -1);  // no thumb set

  // Without update the bars stay as they were.
  scroller.SetContentSize(400, 85, 0);
  EXPECT_EQ(bar->GetMaxValue(), 0);
}

TEST_F(OVScrollerTest, ABarValueScrollsTheContentAndAWiderViewportBringsItBack) {
  // Both ranges are 215 (400 - 185 and 300 - 85), so the values 30 and 12 below lie inside them.
  scroller.SetContentSize(400, 300, 1);
  scroller.GetHorizontalBar()->SetValue(30, 1);
  EXPECT_EQ(scroller.GetContent()->GetBounds().left, -30);
  scroller.GetVerticalBar()->SetValue(12, 1);
  EXPECT_EQ(scroller.GetContent()->GetBounds().top, -12);
  // Scrolling down must not disturb the offset already set by the horizontal bar.
  EXPECT_EQ(scroller.GetContent()->GetBounds().left, -30);

  scroller.Resize(600, 100);  // viewport 585 wide, content 400
  // The viewport's bounds message sets the bars up again; the horizontal range is now 0, and the
  // content returns from -30 to 0.
  EXPECT_EQ(scroller.GetContent()->GetBounds().left, 0);
  EXPECT_EQ(scroller.GetHorizontalBar()->GetMaxValue(), 0);
  // The height did not change, so the vertical range is still 215 and the offset of 12 stays
  // valid.
  EXPECT_EQ(scroller.GetContent()->GetBounds().top, -12);
}

TEST_F(OVScrollerTest, AZeroSizeContentSetsNoThumbAndDividesByNothing) {
  Imp(scroller.GetHorizontalBar()).thumbSize = -1;
  Imp(scroller.GetVerticalBar()).thumbSize = -1;
  // A content extent of 0 gives a range of 0, and the set-up returns before it would divide by
  // that extent.
  scroller.SetContentSize(0, 0, 1);
  EXPECT_EQ(scroller.GetHorizontalBar()->GetMaxValue(), 0);
  EXPECT_EQ(scroller.GetVerticalBar()->GetMaxValue(), 0);
  EXPECT_EQ(Imp(scroller.GetHorizontalBar()).thumbSize, -1);
  EXPECT_EQ(Imp(scroller.GetVerticalBar()).thumbSize, -1);
}

TEST(OVScroller, OneBarOrNoneLeavesTheViewportTheRoom) {
  RecordingPlatform platform;
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  OVScroller vertical(OVRect{0, 0, 100, 200}, 1, 0, window, 0);
  EXPECT_EQ(vertical.GetHorizontalBar(), nullptr);
  // With no horizontal bar nothing is taken from the height, so bar and viewport both keep the
  // full 100.
  EXPECT_EQ(vertical.GetVerticalBar()->GetHeight(), 100);
  EXPECT_EQ(vertical.GetViewportHeight(), 100);
  EXPECT_EQ(vertical.GetViewportWidth(), 185);
  vertical.SetContentSize(500, 50, 1);  // no horizontal bar: nothing to set
  // Without bars the thickness takes no room, so the small flag has no effect and the viewport is
  // the full 200 wide.
  OVScroller bare(OVRect{0, 0, 100, 200}, 0, 0, window, 1);
  EXPECT_EQ(bare.GetViewportWidth(), 200);
}

TEST(OVScroller, TheBarsThicknessComesFromTheSmallOrTheNormalMetric) {
  RecordingPlatform platform;
  // Replaces the default metrics, so that the normal and the small thickness give different
  // results.
  recording::ScopedMetrics metrics;
  metrics.Set(-9970, 20);
  metrics.Set(-9969, 12);
  metrics.Set(-9955, -2);
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  struct Case {
    unsigned char small;
    int32_t left, width, viewportWidth, viewportHeight;
  };
  // S = T + O: 18 for a normal scroller, 10 for a small one.
  const Case kCases[] = {{0, 182, 20, 182, 82}, {1, 190, 12, 190, 90}};
  // The room is subtracted from both directions: 200 - 18 = 182 and 100 - 18 = 82, then 200 - 10 =
  // 190 and 100 - 10 = 90. The bars keep the full 20 or 12.
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.small));
    OVScroller scroller(OVRect{0, 0, 100, 200}, 1, 1, window, c.small);
    const OVRect v = scroller.GetVerticalBar()->GetBounds();
    EXPECT_EQ(v.left, c.left);
    EXPECT_EQ(v.right - v.left, c.width);
    EXPECT_EQ(scroller.GetHorizontalBar()->GetHeight(), c.width);
    EXPECT_EQ(scroller.GetViewportWidth(), c.viewportWidth);
    EXPECT_EQ(scroller.GetViewportHeight(), c.viewportHeight);
    for (OVScrollBar* bar : {scroller.GetVerticalBar(), scroller.GetHorizontalBar()}) {
      EXPECT_EQ(bar->GetKindName(), "scrollbar");
      EXPECT_EQ(bar->GetSmallStep(), 1);
      EXPECT_EQ(bar->GetLargeStep(), 10);
    }
  }
  // This constructor does no set-up with bounds or range, yet kind name and steps are already
  // there.
  OVScrollBar later(window);
  EXPECT_EQ(later.GetKindName(), "scrollbar");
  EXPECT_EQ(later.GetSmallStep(), 1);
  EXPECT_EQ(later.GetLargeStep(), 10);
}

TEST(OVScroller, OnInertLinuxControlsEverythingIsZeroAndNothingDivides) {
  // No recording platform is made here. The bars still exist as objects and can be asked, but the
  // sizes read as 0 and no range comes about.
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  OVScroller scroller(OVRect{0, 0, 100, 200}, 1, 1, window, 0);
  scroller.SetContentSize(400, 300, 1);
  EXPECT_EQ(scroller.GetViewportWidth(), 0);
  EXPECT_EQ(scroller.GetHorizontalBar()->GetMaxValue(), 0);
}

TEST(OVScrollerPane, AcceptsEveryDragThatEnters) {
  RecordingPlatform platform;
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  OVScrollerPane viewport(OVRect{0, 0, 10, 10}, window, 0);
  EXPECT_TRUE(viewport.GetAcceptsFocus());
  EXPECT_TRUE(viewport.IsDragAndDropEnabled());
  // One event serves all the calls, so the accept flag set by the first entry is still set when
  // the base looks during the second.
  OVDragDropEvent event;
  viewport.DragEntered(event);
  EXPECT_TRUE(event.accept);
  EXPECT_FALSE(viewport.IsDragHighlighted());  // not accepted yet when the base looked
  viewport.DragEntered(event);
  EXPECT_TRUE(viewport.IsDragHighlighted());
  viewport.DragExited(event);
  EXPECT_FALSE(viewport.IsDragHighlighted());
}

}  // namespace
}  // namespace Orvane
