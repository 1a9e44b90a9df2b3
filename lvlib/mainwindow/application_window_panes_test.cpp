// Tests of the main window's panes and timers as set-up builds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/application_window_test_util.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/changer.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/split_pane.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/timer.h"

namespace {

class ApWindowPanes : public lvundotest::UndoWorld {
 protected:
  // A fresh window over a content area of 1600 by 900; the status bar takes 25 of it and the
  // row of the two tool bars docked at the top 26.
  void Remake(bool hideMode) {
    window.reset();
    apCommandLine.hideMode = hideMode ? 1 : 0;
    window = apMakeTestMainWindow(0, 0, 1600, 900);
    project = window->GetProject();
  }
  static int Width(Orvane::OVControl* c) { return c->GetBounds().right - c->GetBounds().left; }
  static int Height(Orvane::OVControl* c) { return c->GetBounds().bottom - c->GetBounds().top; }
};

TEST_F(ApWindowPanes, TheLeftColumnHoldsTheViewsAboveTheParametersAndTheRestIsTheAnimationArea) {
  Remake(true);
  ASSERT_NE(window->GetContentPane(), nullptr);
  EXPECT_EQ(Width(window->GetContentPane()), 1600);

  Orvane::OVSplitPane* column = window->GetLeftColumn();
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->GetOrientation(), Orvane::kOVSplitterHorizontal);
  EXPECT_EQ(column->GetContainer(), window->GetContentPane());
  EXPECT_EQ(Width(column), 470);
  EXPECT_EQ(Height(column), 849);
  EXPECT_EQ(column->topLeftHasPriority, 0);
  EXPECT_EQ(column->canUnsplit, 0);
  EXPECT_FALSE(column->GetLiveResize());
  EXPECT_EQ(column->GetBottomRightContent(), window->GetParamPane());
  EXPECT_EQ(column->GetTopLeftContent(), window->GetViewsArea());

  Orvane::OVStaticText* note = window->GetParamsFloatingNote();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->GetContainer(), window->GetParamPane());
  std::string text;
  note->GetText(text);
  EXPECT_EQ(text, "The param view for this node is already open in a floating window.");
  EXPECT_EQ(note->GetBounds().left, 40);
  EXPECT_EQ(note->GetBounds().top, 20);
  EXPECT_EQ(Width(note), 390);
  EXPECT_EQ(Height(note), 16);
  EXPECT_FALSE(note->AreYouLatentlyVisible());

  Orvane::OVSplitPane* views = window->GetViewsArea();
  EXPECT_EQ(views->GetOrientation(), Orvane::kOVSplitterVertical);
  EXPECT_EQ(views->GetTopLeftContent(), window->GetProjectViewsPane());
  EXPECT_TRUE(views->IsUnsplit());  // no node preview yet

  Orvane::OVSplitPane* animation = window->GetAnimationArea();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->GetBounds().left, 470);
  EXPECT_EQ(Width(animation), 1130);
  EXPECT_EQ(Height(animation), 849);
  EXPECT_EQ(animation->GetTopLeftContent(), window->GetPreviewArea());
  EXPECT_EQ(window->GetPreviewArea()->GetOrientation(), Orvane::kOVSplitterHorizontal);
}

TEST_F(ApWindowPanes, OnlyOutsideHideModeARenderTimerDrivesTheRender) {
  Remake(true);
  EXPECT_EQ(window->GetRenderTimer(), nullptr);
  ASSERT_NE(window->GetPlaybackTimer(), nullptr);
  EXPECT_FALSE(window->GetPlaybackTimer()->IsRunning());

  Remake(false);
  Orvane::OVTimer* timer = window->GetRenderTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->GetInterval(), 1u);
  EXPECT_EQ(timer->GetTimebase(), Orvane::kOVTimebaseMilliseconds);
  EXPECT_FALSE(timer->IsOnce());
  EXPECT_FALSE(window->GetPlaybackTimer()->IsRunning());
  // A firing runs the render drive: without a render node it re-arms at 100 ms.
  project->SetActiveRenderNode(nullptr);
  timer->Fired();
  EXPECT_EQ(timer->GetInterval(), 100u);
}

TEST_F(ApWindowPanes, TheNetworkViewIsThePreviewAreasLowerContentAndTakesItsSizeFromIt) {
  Remake(false);
  Orvane::OVSplitPane* area = window->GetPreviewArea();
  apNetworkView* view = window->GetNetworkView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(window->GetSeeView(), nullptr);  // the start-up layout shows both
  EXPECT_EQ(view->GetContainer(), area);
  EXPECT_EQ(area->GetBottomRightContent(), view);
  EXPECT_FALSE(area->IsUnsplit());
  // Below the bar, across the whole area, and the canvas and the project know that size.
  auto expectFills = [&](int top) {
    const Orvane::OVRect bounds = view->GetBounds();
    EXPECT_EQ(bounds.top, top);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(Width(view), 1130);
    EXPECT_EQ(bounds.bottom, 849);
    EXPECT_EQ(view->GetCanvasWidth(), 1130);
    EXPECT_EQ(view->GetCanvasHeight(), Height(view));
    nxVector stored;
    project->GetParam("gui_network_view_size", stored, nxWhoSystem);
    EXPECT_EQ(stored.x, 1130);
    EXPECT_EQ(stored.y, Height(view));
  };
  const int barBottom = area->GetSplitterBar()->GetBounds().bottom;
  EXPECT_GT(barBottom, 0);
  expectFills(barBottom);
  // Maximised, it takes the preview's part too; restored, it gives it back.
  view->ToggleMaximise();
  EXPECT_TRUE(area->IsUnsplit());
  expectFills(0);
  view->ToggleMaximise();
  EXPECT_FALSE(area->IsUnsplit());
  expectFills(barBottom);
}

}  // namespace
