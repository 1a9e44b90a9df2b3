// Tests of the main window's tool bars, frame controls and playback.
#include <gtest/gtest.h>

#include <string>

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "lvlib/mainwindow/errors_warnings_notify_pane.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/slider.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/timer.h"
#include "orvane/windows/tool_bar.h"

namespace {

nxBase* MakeDemo() { return new nxBase(); }
void DestroyDemo(nxBase* node) { delete node; }

class ApToolBars : public lvundotest::UndoWorld {
 protected:
  ApToolBars() {
    project->SetStartFrame(0);
    project->SetEndFrame(10);
    project->SetCurrentFrame(0);
  }
  static int Left(Orvane::OVControl* control) { return control->GetBounds().left; }
  static int Width(Orvane::OVControl* control) {
    const Orvane::OVRect r = control->GetBounds();
    return r.right - r.left;
  }
  std::string FieldText() {
    std::string text;
    window->GetFrameField()->GetText(text);
    return text;
  }
};

TEST_F(ApToolBars, LayoutButtonsMoveAlongInADemoProject) {
  // The layout kinds left to right, and the check box after them.
  const unsigned int order[] = {8, 6, 5, 7, 1, 3, 2, 4, 9};
  struct Case {
    bool demo;
    int width;
    int x;
  };
  for (const Case& c : {Case{false, 1150, 127}, Case{true, 1245, 222}}) {
    SCOPED_TRACE(c.demo);
    if (c.demo) {
      int id = -1;
      if (!nxClasses.FindClassIdFromClassName(id, "demo_controls"))
        nxClasses.AddClass("hidden", "demo_controls", &MakeDemo, &DestroyDemo, "Demo controls");
      project->CreateChild("demo_controls");
      window->SetupToolBars();
    }
    EXPECT_EQ(window->IsDemoProject(), c.demo);
    EXPECT_EQ(window->GetLayoutsToolBar()->GetWidth(), c.width);
    EXPECT_EQ(window->GetProjectToolBar()->GetWidth(), 78);
    for (int i = 0; i < 9; ++i) {
      Orvane::OVPanelButton* button = window->GetLayoutButton(static_cast<int>(order[i]));
      ASSERT_NE(button, nullptr) << order[i];
      EXPECT_EQ(Left(button), c.x + 95 * i) << order[i];
      EXPECT_EQ(Width(button), 95);
    }
    ASSERT_EQ(window->GetLayoutButton(10) != nullptr, c.demo);
    if (c.demo) {
      EXPECT_EQ(Left(window->GetLayoutButton(10)), 127);
    }
    EXPECT_EQ(window->GetLayoutButton(0), nullptr);
    EXPECT_EQ(Left(window->GetDynamicLayoutBox()), c.x + 863);
    EXPECT_EQ(window->GetDynamicLayoutBox()->GetValue(), 1);
    EXPECT_EQ(Left(window->GetLibraryButton()), 52);
    EXPECT_EQ(Width(window->GetLibraryButton()), 75);
  }
}

TEST_F(ApToolBars, TypingAFrameMovesTheSliderAndTheFrameWithoutFeedback) {
  window->UpdateFrameSlider();
  window->GetFrameField()->SetText("7", 1);
  EXPECT_EQ(window->GetFrameSlider()->GetValue(), 7);
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 7.0);
  EXPECT_EQ(FieldText(), "7");
  EXPECT_FALSE(window->IsSliderGuardSet());

  // Moving the slider writes the field, which sets the frame.
  window->GetFrameSlider()->SetValue(3, 1);
  EXPECT_EQ(FieldText(), "3");
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 3.0);

  // A frame set elsewhere reaches the field, rounded, and the slider follows the range.
  project->SetEndFrame(40.5);
  project->SetCurrentFrame(12.6);
  EXPECT_EQ(FieldText(), "13");
  window->UpdateFrameSlider();
  EXPECT_EQ(window->GetFrameSlider()->GetMaxValue(), 41);
  EXPECT_EQ(window->GetFrameSlider()->GetValue(), 12);
}

TEST_F(ApToolBars, TransportHasNoBoundsAndPlaybackStopsAtTheEnd) {
  project->SetCurrentFrame(10);
  window->GetNextFrameButton()->Action();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 11.0);
  window->GetFirstFrameButton()->Action();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 0.0);
  window->GetPreviousFrameButton()->Action();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), -1.0);
  window->GetLastFrameButton()->Action();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 10.0);

  // Playback started at the end stops at its first step and releases the play button.
  window->GetPlayButton()->SetValue(1, 0);
  window->GetPlayButton()->Action();
  EXPECT_TRUE(window->GetPlaybackTimer()->IsRunning());
  window->GetPlaybackTimer()->SendAMessage(Orvane::kOVTimerFiredMessage, nullptr);
  EXPECT_FALSE(window->GetPlaybackTimer()->IsRunning());
  EXPECT_FALSE(window->IsPlaying());
  EXPECT_EQ(window->GetPlayButton()->GetValue(), 0);
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 10.0);
}

TEST_F(ApToolBars, RealTimePlaybackSkipsFramesWhenStepsComeLate) {
  window->SetPlaying(true);
  window->PlaybackStep();  // the first step counts from 41 ms back: one frame
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 1.0);
  lvundotest::gNow += 100;
  window->PlaybackStep();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 3.0);
  lvundotest::gNow += 40;
  window->PlaybackStep();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 3.0);
  lvundotest::gNow += 1000;
  window->PlaybackStep();  // never past the end
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 10.0);
}

TEST_F(ApToolBars, OneFrameBeforeTheEndPlaybackReachesItThenStops) {
  project->SetCurrentFrame(9);
  window->SetPlaying(true);
  window->PlaybackStep();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 10.0);
  EXPECT_TRUE(window->GetPlaybackTimer()->IsRunning());
  lvundotest::gNow += 41;
  window->PlaybackStep();
  EXPECT_FALSE(window->GetPlaybackTimer()->IsRunning());
  EXPECT_EQ(window->GetPlayButton()->GetValue(), 0);
}

TEST_F(ApToolBars, FrameByFramePlaybackAdvancesOneFrameAStep) {
  window->GetLockFramesToggle()->SetValue(1, 0);
  window->GetLockFramesToggle()->Action();
  ASSERT_TRUE(window->GetPlayEveryFrame());
  window->SetPlaying(true);
  window->PlaybackStep();
  lvundotest::gNow += 500;
  window->PlaybackStep();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 2.0);
  lvundotest::gNow += 20;
  window->PlaybackStep();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 2.0);
}

TEST_F(ApToolBars, TheTimelinePreferenceDecidesWhetherThePlaybackControlsShow) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const bool saved = prefs.showMainWindowTimeline;
  prefs.showMainWindowTimeline = false;
  window->SetupStatusBarControls();
  EXPECT_EQ(window->GetTimelineToggle()->GetValue(), 0);
  EXPECT_FALSE(window->ArePlaybackControlsShown());
  EXPECT_FALSE(window->GetFrameSlider()->AreYouLatentlyVisible());
  EXPECT_TRUE(window->IsStatusBarShown());

  window->GetTimelineToggle()->SetValue(1, 0);
  window->GetTimelineToggle()->Action();
  EXPECT_TRUE(window->ArePlaybackControlsShown());
  EXPECT_TRUE(window->GetFrameField()->AreYouLatentlyVisible());
  EXPECT_TRUE(prefs.showMainWindowTimeline);
  prefs.showMainWindowTimeline = saved;
}

}  // namespace

namespace {

TEST_F(ApToolBars, TheNotifyPaneSitsAtTheStatusBarsRightAndCountsTheStoresReports) {
  LV2ErrorsWarningsNotifyPane* pane = window->GetErrorsWarningsNotifyPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetOwningWindow(), window.get());
  // To the right of the slider.
  EXPECT_GT(pane->GetBounds().left, window->GetFrameSlider()->GetBounds().right);
  LV2ErrorsWarningsManager* store = LV2ErrorsWarningsManager::Instance();
  store->Clear();
  store->AddRow(1, "broken", nullptr, 0);
  store->AddRow(2, "odd", nullptr, 0);
  store->AddRow(2, "odder", nullptr, 0);
  EXPECT_EQ(pane->GetErrorCount(), 1);
  EXPECT_EQ(pane->GetWarningCount(), 2);
  store->Clear();
  EXPECT_EQ(pane->GetErrorCount(), 0);
  EXPECT_EQ(pane->GetWarningCount(), 0);
}

}  // namespace
