// Tests of the split pane: the bar's range and fraction, reflow against the contents' limits,
// unsplit and resplit, and drag requests.
#include "orvane/controls/split_pane.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/core/message_ids.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_metrics.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Counts the changed messages that a pane sends, filtering by message ID because a listener
// receives the pane's other messages as well. Each Unsplit or Resplit that takes effect adds one,
// so a test can tell a single collapse from a repeated one even when the final layout looks the
// same.
class ChangeCount : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    if (message.GetMessageID() == kOVSplitPaneChangedMessage) ++changes;
  }
  int changes = 0;
};

// The platform is declared before the window, so it is constructed first and destroyed last. Panes
// come from plain new and each test deletes its own. Contents handed to a pane become its
// children, so the tests don't delete them separately.
class OVSplitPaneTest : public ::testing::Test {
 protected:
  // A 300-high (horizontal) or 300-wide (vertical) pane with the default bar of 8.
  OVSplitPane* MakePane(OVSplitterOrientation orientation) {
    // The rectangle's fields run top, left, bottom, right, so the 300 lies along the direction of
    // the split in both orientations. The same expected positions therefore serve both: 300 less
    // the bar's 8 leaves 292 of travel.
    const OVRect bounds =
        orientation == kOVSplitterHorizontal ? OVRect{0, 0, 300, 200} : OVRect{0, 0, 200, 300};
    return new OVSplitPane(bounds, orientation, window, 0);
  }
  OVPane* MakeContent() { return new OVPane(OVRect{0, 0, 10, 10}, window, 0); }
  // The starting values are ones no test expects as an answer, so an output that the pane leaves
  // unwritten fails a comparison instead of passing by chance.
  struct Range {
    int32_t lo = -1, hi = -1;
    unsigned char tl = 9, br = 9;
    bool conflict = false;
  };
  // Calls the range method that matches the pane's orientation, which lets one test body run for
  // flat and upright bars alike.
  Range RangeOf(OVSplitPane& pane) {
    Range r;
    if (pane.GetOrientation() == kOVSplitterHorizontal)
      r.conflict = pane.GetSplitterRangeHorizontal(r.lo, r.hi, r.tl, r.br);
    else
      r.conflict = pane.GetSplitterRangeVertical(r.lo, r.hi, r.tl, r.br);
    return r;
  }
  int32_t BarTop(OVSplitPane& pane) { return pane.GetSplitterBar()->GetBounds().top; }

  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
};

TEST_F(OVSplitPaneTest, ABarOf8InA300HighPaneRangesOver292AndTakesItsFraction) {
  OVSplitPane* pane = MakePane(kOVSplitterHorizontal);
  EXPECT_EQ(pane->GetKindName(), "splitpane");
  OVSplitterBar* bar = pane->GetSplitterBar();
  EXPECT_EQ(bar->GetKindName(), "splitterbar");
  EXPECT_TRUE(bar->IsHorizontal());
  EXPECT_EQ(bar->GetContainer(), pane);
  // The fraction starts at 0.5 and applies to the travel, not to the full height: (300 - 8) * 0.5
  // = 146.
  EXPECT_EQ(bar->GetBounds().top, 146);
  EXPECT_EQ(bar->GetHeight(), 8);
  EXPECT_EQ(bar->GetAutoCursor()->GetCursorType().GetType(), 5u);

  const Range r = RangeOf(*pane);
  EXPECT_EQ(r.lo, 0);
  EXPECT_EQ(r.hi, 292);
  EXPECT_EQ(r.tl, 0);
  EXPECT_EQ(r.br, 0);
  EXPECT_FALSE(r.conflict);
  // A quarter of the 292 of travel is 73; a quarter of the full height would have been 75.
  pane->SetSplitterPositionRelative(0.25f, 1);
  EXPECT_EQ(BarTop(*pane), 73);
  EXPECT_FLOAT_EQ(pane->GetSplitterPositionRelative(), 0.25f);

  // The stored fraction is cut to 1 as well as the position, so the bar's bottom lands exactly on
  // the pane's edge: 292 + 8 = 300.
  pane->SetSplitterPositionRelative(1.7f, 1);
  EXPECT_FLOAT_EQ(pane->GetSplitterPositionRelative(), 1.0f);
  EXPECT_EQ(BarTop(*pane), 292);

  // A resize keeps the fraction: twice the height, the bar at the new end.
  pane->SetSplitterPositionRelative(0.5f, 1);
  // The travel grows to 600 - 8 = 592, and half of that is 296.
  pane->SetHeight(600);
  EXPECT_EQ(BarTop(*pane), 296);
  delete pane;
}

// The minima need 100 + 250 and the bar 8, together 358 in a pane of 300. Both cannot be met, so
// the range shrinks to a single position and topLeftHasPriority decides whose minimum sets it.
TEST_F(OVSplitPaneTest, ConflictingMinimaCollapseTheRangeByPriority) {
  for (const OVSplitterOrientation orientation : {kOVSplitterHorizontal, kOVSplitterVertical}) {
    SCOPED_TRACE(orientation);
    OVSplitPane* pane = MakePane(orientation);
    OVPane* tl = MakeContent();
    OVPane* br = MakeContent();
    const bool vertical = orientation == kOVSplitterVertical;
    if (vertical) {
      tl->SetMinimumWidth(100);
      br->SetMinimumWidth(250);
    } else {
      tl->SetMinimumHeight(100);
      br->SetMinimumHeight(250);
    }
    pane->SetTopLeftContent(tl);
    pane->SetBottomRightContent(br);
    EXPECT_FALSE(pane->IsUnsplit());
    Range r = RangeOf(*pane);
    EXPECT_TRUE(r.conflict);
    EXPECT_EQ(r.lo, 100);
    EXPECT_EQ(r.hi, 100);
    // With the bar at 100 the second content starts at 100 + 8 = 108 and gets 192, less than its
    // minimum of 250.
    pane->UpdateForContent();
    EXPECT_EQ(vertical ? tl->GetWidth() : tl->GetHeight(), 100);
    EXPECT_EQ(vertical ? br->GetBounds().left : br->GetBounds().top, 108);

    // This is a plain field, so assigning it moves nothing; the layout changes only with the next
    // UpdateForContent. The second content now keeps its 250, which puts the bar at 292 - 250 = 42
    // and leaves the first content below its minimum of 100.
    pane->topLeftHasPriority = 0;
    r = RangeOf(*pane);
    EXPECT_EQ(r.lo, 42);
    EXPECT_EQ(r.hi, 42);
    pane->UpdateForContent();
    EXPECT_EQ(vertical ? tl->GetWidth() : tl->GetHeight(), 42);
    delete pane;
  }
}

// Each content's minimum stops the bar: dragged to either end, it leaves the top or left content
// its minimum and the bottom or right content its own.
TEST_F(OVSplitPaneTest, ADragStopsWhereEitherContentReachesItsMinimum) {
  for (const OVSplitterOrientation orientation : {kOVSplitterHorizontal, kOVSplitterVertical}) {
    SCOPED_TRACE(orientation);
    const bool vertical = orientation == kOVSplitterVertical;
    OVSplitPane* pane = MakePane(orientation);
    OVPane* tl = MakeContent();
    OVPane* br = MakeContent();
    if (vertical) {
      tl->SetMinimumWidth(30);
      br->SetMinimumWidth(60);
    } else {
      tl->SetMinimumHeight(30);
      br->SetMinimumHeight(60);
    }
    pane->SetTopLeftContent(tl);
    pane->SetBottomRightContent(br);
    const Range r = RangeOf(*pane);
    EXPECT_FALSE(r.conflict);
    EXPECT_EQ(r.lo, 30);
    EXPECT_EQ(r.hi, 292 - 60);
    // Reads the bounds anew on each call, since the bar moves between the checks.
    auto bar = [&] {
      const OVRect b = pane->GetSplitterBar()->GetBounds();
      return vertical ? b.left : b.top;
    };
    // A step of 500 is longer than the whole pane, so the limit and not the request decides where
    // the bar stops: 300 - 60 - 8 = 232.
    int32_t dx = vertical ? 500 : 0, dy = vertical ? 0 : 500;
    pane->GetSplitterBar()->RequestMove(dx, dy, 0);
    EXPECT_EQ(bar(), 232);
    EXPECT_EQ(vertical ? br->GetWidth() : br->GetHeight(), 60);
    // Both steps are set again because RequestMove takes them by reference and writes the clamped
    // step back.
    dx = vertical ? -500 : 0, dy = vertical ? 0 : -500;
    pane->GetSplitterBar()->RequestMove(dx, dy, 0);
    EXPECT_EQ(bar(), 30);
    EXPECT_EQ(vertical ? tl->GetWidth() : tl->GetHeight(), 30);
    delete pane;
  }
}

TEST_F(OVSplitPaneTest, ATopLeftMaximumPullsTheBarBackOnReflow) {
  OVSplitPane* pane = MakePane(kOVSplitterHorizontal);
  OVPane* tl = MakeContent();
  OVPane* br = MakeContent();
  tl->SetMaximumHeight(50);
  pane->SetTopLeftContent(tl);
  pane->SetBottomRightContent(br);
  const Range r = RangeOf(*pane);
  // The maximum of 50 replaces the free upper end of 292. Only the top-left flag is set, as the
  // bottom-right content imposes no limit here.
  EXPECT_EQ(r.lo, 0);
  EXPECT_EQ(r.hi, 50);
  EXPECT_EQ(r.tl, 1);
  EXPECT_EQ(r.br, 0);
  // Puts the bar outside its range of 0 to 50 without a drag request, which would have clamped it.
  // The reflow then has something to correct: the bar returns to 50 and the lower content starts
  // at 50 + 8 = 58.
  pane->GetSplitterBar()->MoveTo(0, 120);
  pane->UpdateForContent();
  EXPECT_EQ(tl->GetHeight(), 50);
  EXPECT_EQ(BarTop(*pane), 50);
  EXPECT_EQ(br->GetBounds().top, 58);
  delete pane;
}

TEST_F(OVSplitPaneTest, HidingAndShowingAContentUnsplitsAndResplits) {
  OVSplitPane* pane = MakePane(kOVSplitterHorizontal);
  OVPane* tl = MakeContent();
  OVPane* br = MakeContent();
  ChangeCount count;
  count.ListenTo(pane);
  pane->SetTopLeftContent(tl);
  EXPECT_TRUE(pane->IsUnsplit());  // the first content fills the pane
  pane->SetBottomRightContent(br);
  EXPECT_FALSE(pane->IsUnsplit());
  // One change is the collapse onto the first content, the other the return to a split once the
  // second arrived.
  EXPECT_EQ(count.changes, 2);

  br->Hide();
  EXPECT_EQ(count.changes, 3);
  EXPECT_TRUE(pane->IsUnsplit());
  // The bar is hidden along with the content, so the remaining one can take the full 300 and not
  // just 292.
  EXPECT_FALSE(pane->GetSplitterBar()->AreYouLatentlyVisible());
  EXPECT_EQ(tl->GetHeight(), 300);
  OVRect r;
  pane->GetTopLeftContentBounds(r);
  EXPECT_EQ(r.bottom, 300);

  br->Show();
  EXPECT_EQ(count.changes, 4);
  EXPECT_FALSE(pane->IsUnsplit());
  EXPECT_TRUE(pane->GetSplitterBar()->AreYouLatentlyVisible());
  // Kept for the second round below as well: after the top-left content has been hidden and shown,
  // the bar must be back at this same place.
  const OVRect bar = pane->GetSplitterBar()->GetBounds();
  EXPECT_EQ(tl->GetHeight(), bar.top);
  EXPECT_EQ(br->GetBounds().top, bar.bottom);
  EXPECT_EQ(br->GetBounds().bottom, 300);

  // The other way round: the bottom-right content fills the pane, then both come back.
  tl->Hide();
  EXPECT_EQ(count.changes, 5);
  EXPECT_EQ(br->GetBounds().top, 0);
  EXPECT_EQ(br->GetHeight(), 300);
  pane->GetBottomRightContentBounds(r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 300);
  tl->Show();
  EXPECT_EQ(count.changes, 6);
  EXPECT_FALSE(pane->IsUnsplit());
  EXPECT_EQ(tl->GetBounds().top, 0);
  EXPECT_EQ(tl->GetHeight(), bar.top);
  EXPECT_EQ(br->GetBounds().top, bar.bottom);
  EXPECT_EQ(br->GetHeight(), 300 - bar.bottom);
  delete pane;
}

// Deleting a content directly must clear the pane's pointer to it; otherwise later reflows would
// use a destroyed control.
TEST_F(OVSplitPaneTest, DestroyingTheTopLeftContentLeavesTheOtherFillingThePane) {
  OVSplitPane* pane = MakePane(kOVSplitterHorizontal);
  OVPane* tl = MakeContent();
  OVPane* br = MakeContent();
  pane->SetTopLeftContent(tl);
  pane->SetBottomRightContent(br);
  delete tl;
  EXPECT_EQ(pane->GetTopLeftContent(), nullptr);
  EXPECT_TRUE(pane->IsUnsplit());
  EXPECT_EQ(br->GetBounds().top, 0);
  EXPECT_EQ(br->GetHeight(), 300);
  // The pane no longer holds bindings of the destroyed content.
  EXPECT_FALSE(pane->GetBindingManager().AreYouBinding(tl));
  delete pane;
}

TEST_F(OVSplitPaneTest, WithoutLiveResizeADragIsClampedAndReturnedButNothingMoves) {
  OVSplitPane* pane = MakePane(kOVSplitterHorizontal);
  pane->SetTopLeftContent(MakeContent());
  pane->SetBottomRightContent(MakeContent());
  // Without live resize a request still answers how far the bar may go, but only a forced one
  // carries the move out.
  pane->SetLiveResize(0);
  EXPECT_FALSE(pane->GetSplitterBar()->IsLive());
  const int32_t top = BarTop(*pane);
  int32_t dx = 0, dy = 500;
  pane->GetSplitterBar()->RequestMove(dx, dy, 0);
  // The bar stands at 146, so the 500 asked for is cut to 292 - 146 = 146.
  EXPECT_EQ(dy, 292 - top);
  EXPECT_EQ(BarTop(*pane), top);
  dy = -500;
  pane->GetSplitterBar()->RequestMove(dx, dy, 1);  // forced: it moves
  EXPECT_EQ(dy, -top);
  EXPECT_EQ(BarTop(*pane), 0);
  // A forced move also updates the stored fraction, so a later proportional resize starts from the
  // new place.
  EXPECT_FLOAT_EQ(pane->GetSplitterPositionRelative(), 0.0f);

  int32_t lo = -1, hi = -1;
  pane->GetSplitterBar()->QuerySplitterRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 292);
  delete pane;
}

// The pane is exactly as high as the bar, so the travel is 8 - 8 = 0. Working out the fraction as
// position over travel would divide by zero, and the pane must answer 0 instead.
TEST_F(OVSplitPaneTest, APaneNoLargerThanItsBarHasFractionZero) {
  auto* pane = new OVSplitPane(OVRect{0, 0, 8, 100}, kOVSplitterHorizontal, window, 0);
  pane->CalculateNewSplitterPos();
  EXPECT_EQ(pane->GetSplitterPositionRelative(), 0.0f);
  pane->SetSplitterPositionRelative(0.5f, 1);
  EXPECT_EQ(BarTop(*pane), 0);
  const Range r = RangeOf(*pane);
  EXPECT_EQ(r.lo, 0);
  EXPECT_EQ(r.hi, 0);
  delete pane;
}

TEST_F(OVSplitPaneTest, LimitsOfThePaneAddUpAlongTheSplit) {
  OVSplitPane* pane = MakePane(kOVSplitterVertical);
  EXPECT_FALSE(pane->GetSplitterBar()->IsHorizontal());
  OVPane* tl = MakeContent();
  OVPane* br = MakeContent();
  tl->SetMinimumSize(OVPoint(40, 10));
  br->SetMinimumSize(OVPoint(60, 30));
  tl->SetMaximumSize(OVPoint(100, 500));
  pane->SetTopLeftContent(tl);
  pane->SetBottomRightContent(br);
  OVPoint size;
  pane->GetMinimumSize(size);
  // Along the split the minima and the bar add up, 40 + 8 + 60 = 108. Across it both contents
  // share the same height, so the larger minimum counts, 30 over 10.
  EXPECT_EQ(size.x, 108);
  EXPECT_EQ(size.y, 30);
  pane->GetMaximumSize(size);
  EXPECT_EQ(size.x, 32000);  // the pane's own maximum is the smaller
  // Across the split the smaller maximum holds, since neither content may grow past its own.
  EXPECT_EQ(size.y, 500);
  delete pane;
}

TEST_F(OVSplitPaneTest, AResizeKeepsTheFractionOrTheTopLeftSizeByMode) {
  struct Case {
    int32_t mode;
    float start;     // the bar's fraction before the resize
    int32_t height;  // the pane's new height
    int32_t barTop;  // afterwards
    float fraction;
  };
  // In the fixed top-left mode a bar that stays put keeps its stored fraction too: at height 400
  // it remains 0.5, not 146 / 392. Only when the bar is brought back is the fraction worked out
  // again, as 92 / 92 = 1. The fixed bottom-right mode leaves the bar at 146 even in a pane 100
  // high, because its resize handler is empty.
  const Case kCases[] = {
      {kOVSplitResizeProportional, 0.25f, 600, 148, 0.25f},  // trunc(592 * 0.25)
      {kOVSplitResizeProportional, 0.5f, 100, 46, 0.5f},
      // The bar inside the pane stays; the bindings stretch the bottom-right content.
      {kOVSplitResizeFixedTopLeft, 0.5f, 400, 146, 0.5f},
      {kOVSplitResizeFixedTopLeft, 0.5f, 154, 146, 0.5f},  // the bar's bottom on the edge
      // The bar beyond the bottom comes back to lie on it: the bottom-right gets no room.
      {kOVSplitResizeFixedTopLeft, 0.5f, 100, 92, 1.0f},
      {kOVSplitResizeFixedBottomRight, 0.5f, 100, 146, 0.5f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " to " << c.height);
    OVSplitPane* pane = MakePane(kOVSplitterHorizontal);
    OVPane* tl = MakeContent();
    OVPane* br = MakeContent();
    pane->SetTopLeftContent(tl);
    pane->SetBottomRightContent(br);
    pane->resizeMode = c.mode;
    pane->SetSplitterPositionRelative(c.start, 1);
    pane->SetHeight(c.height);
    EXPECT_EQ(BarTop(*pane), c.barTop);
    EXPECT_FLOAT_EQ(pane->GetSplitterPositionRelative(), c.fraction);
    EXPECT_EQ(tl->GetBounds().top, 0);
    // Skips the last case, where the bar ends at 154 in a pane of 100. The case with the bar at 92
    // still passes through: its lower content runs from 100 to 100, with no height.
    if (c.height >= c.barTop + 8) {  // the contents lie either side of the bar
      EXPECT_EQ(tl->GetHeight(), c.barTop);
      EXPECT_EQ(br->GetBounds().top, c.barTop + 8);
      EXPECT_EQ(br->GetBounds().bottom, c.height);
    }
    delete pane;
  }
  // Upright bars keep their place in the fixed top-left mode.
  OVSplitPane* upright = MakePane(kOVSplitterVertical);
  upright->SetTopLeftContent(MakeContent());
  upright->SetBottomRightContent(MakeContent());
  upright->resizeMode = kOVSplitResizeFixedTopLeft;
  upright->SetWidth(100);
  EXPECT_EQ(upright->GetSplitterBar()->GetBounds().left, 146);
  delete upright;
}

TEST_F(OVSplitPaneTest, TheBarFollowsTheTopLeftContentUnlessTheUserDrags) {
  OVSplitPane* pane = MakePane(kOVSplitterHorizontal);
  OVPane* tl = MakeContent();
  OVPane* br = MakeContent();
  pane->SetTopLeftContent(tl);
  pane->SetBottomRightContent(br);
  pane->SetLiveResize(0);  // the follow is forced
  ASSERT_EQ(BarTop(*pane), 146);
  OVSplitterBar* bar = pane->GetSplitterBar();

  bar->SendTrackingMessage(1);  // a drag is under way: the pane is busy
  tl->SetHeight(166);
  // Called directly because the plain pane leaves this to derived ones. While the bar is tracking,
  // the call must not move it under the user's hand.
  pane->HandleTLBoundsChanged();
  EXPECT_EQ(BarTop(*pane), 146);
  bar->SendTrackingMessage(0);
  // The same call now takes effect: the bar moves by 20 to the content's edge at 166, and the
  // lower content starts at 166 + 8 = 174.
  pane->HandleTLBoundsChanged();
  EXPECT_EQ(BarTop(*pane), 166);
  EXPECT_EQ(br->GetBounds().top, 174);
  EXPECT_FLOAT_EQ(pane->GetSplitterPositionRelative(), 166.0f / 292.0f);
  delete pane;
}

TEST_F(OVSplitPaneTest, WithoutUnsplittingAHiddenContentLeavesBothInPlace) {
  OVSplitPane* pane = MakePane(kOVSplitterHorizontal);
  OVPane* tl = MakeContent();
  OVPane* br = MakeContent();
  pane->SetTopLeftContent(tl);
  pane->SetBottomRightContent(br);
  // Set after both contents are in place, because the flag would also stop the collapse that the
  // first content causes on arrival.
  pane->canUnsplit = 0;
  ChangeCount count;
  count.ListenTo(pane);
  br->Hide();
  EXPECT_EQ(count.changes, 0);
  EXPECT_FALSE(pane->IsUnsplit());
  EXPECT_TRUE(pane->GetSplitterBar()->AreYouLatentlyVisible());
  EXPECT_EQ(tl->GetHeight(), 146);
  delete pane;
}

TEST_F(OVSplitPaneTest, ControlsAreEmbeddedOnlyInAContentThatExists) {
  OVSplitPane* pane = MakePane(kOVSplitterVertical);
  OVPane* tl = MakeContent();
  auto* left = new OVPane(OVRect{}, window, 0);
  auto* right = new OVPane(OVRect{}, window, 0);
  // With no top-left content yet, the call does nothing, and the control stays without a container
  // until it is embedded again below.
  pane->EmbedControlInTopLeft(*left);
  EXPECT_EQ(left->GetContainer(), nullptr);
  pane->SetTopLeftContent(tl);
  pane->EmbedControlInTopLeft(*left);
  pane->EmbedControlInBottomRight(*right);
  EXPECT_EQ(left->GetContainer(), tl);
  EXPECT_EQ(right->GetContainer(), nullptr);
  // Never embedded, so no container owns it and the test deletes it itself.
  delete right;
  delete pane;
}

TEST_F(OVSplitPaneTest, TheBarsThicknessIsItsMetric) {
  recording::ScopedMetrics metrics;
  metrics.Set(-9968, 10);
  OVSplitPane* pane = MakePane(kOVSplitterHorizontal);
  // The travel is 300 - 10 = 290, and half of it is 145.
  EXPECT_EQ(BarTop(*pane), 145);
  EXPECT_EQ(pane->GetSplitterBar()->GetHeight(), 10);
  int32_t lo = -1, hi = -1;
  pane->GetSplitterBar()->QuerySplitterRange(lo, hi);
  EXPECT_EQ(hi, 290);
  delete pane;
}

// Runs without the fixture and so without the recording platform. The switching_ flag is what
// keeps each Hide to a single change here.
TEST(OVSplitPane, OnInertLinuxControlsItsOwnHidingStartsNoSecondCollapse) {
  // Linux controls are always latently visible and every Hide tells: without a guard the
  // pane's own hiding of a content would unsplit again and again.
  OVWindow window(nullptr, OVWindow::kFloatingWindowType);
  auto* pane = new OVSplitPane(OVRect{0, 0, 300, 200}, kOVSplitterHorizontal, window, 0);
  auto* tl = new OVPane(OVRect{}, window, 0);
  auto* br = new OVPane(OVRect{}, window, 0);
  ChangeCount count;
  count.ListenTo(pane);
  pane->SetTopLeftContent(tl);
  pane->SetBottomRightContent(br);
  EXPECT_EQ(count.changes, 2);
  br->Hide();
  EXPECT_EQ(count.changes, 3);
  EXPECT_TRUE(pane->IsUnsplit());
  tl->Hide();
  EXPECT_EQ(count.changes, 4);
  delete pane;
}

}  // namespace
}  // namespace Orvane
