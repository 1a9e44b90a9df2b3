// Tests of the main window's tool bars, frame controls and playback.
#include <gtest/gtest.h>

#include <string>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/application_window_test_util.h"
#include "lvlib/mainwindow/errors_warnings_manager.h"
#include "lvlib/mainwindow/errors_warnings_notify_pane.h"
#include "lvlib/paramview/param_floater.h"
#include "lvlib/paramview/param_view.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/prefs/progress_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/slider.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/timer.h"
#include "orvane/resources/metrics.h"
#include "orvane/testing/message_log.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/status_bar.h"
#include "orvane/windows/tool_bar.h"
#include "orvane/windows/tool_bar_dock.h"

namespace {

// Factory pair for registering the demo class. A bare nxBase is enough, because the tool bars ask
// just whether a node of that class is in the tree.
nxBase* MakeDemo() { return new nxBase(); }
void DestroyDemo(nxBase* node) { delete node; }

// Fixture with a project running from frame 0 to 10, standing at 0, and the main window over it.
// The tests drive the window through its controls, through the timer's message or by calling its
// methods. Playback time comes from a counter moved by hand, so no test waits for the real clock.
class ApToolBars : public lvundotest::UndoWorld {
 protected:
  ApToolBars() {
    project->SetStartFrame(0);
    project->SetEndFrame(10);
    project->SetCurrentFrame(0);
  }
  static int Left(Orvane::OVControl* control) { return control->GetBounds().left; }
  // Bounds hold edges, so the width has to be computed from them.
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
  // The plain case has to come first: the demo node added in the second stays in the project, and
  // both cases use the same window.
  for (const Case& c : {Case{false, 1150, 127}, Case{true, 1245, 222}}) {
    SCOPED_TRACE(c.demo);
    if (c.demo) {
      int id = -1;
      // The class pool is shared beyond this test, so the class is added just when it is not there
      // yet.
      if (!nxClasses.FindClassIdFromClassName(id, "demo_controls"))
        nxClasses.AddClass("hidden", "demo_controls", &MakeDemo, &DestroyDemo, "Demo controls");
      project->CreateChild("demo_controls");
      // Adding the node alone does not change the bars; the rebuild looks at the tree again.
      window->SetupToolBars();
    }
    EXPECT_EQ(window->IsDemoProject(), c.demo);
    EXPECT_EQ(window->GetLayoutsToolBar()->GetWidth(), c.width);
    EXPECT_EQ(window->GetProjectToolBar()->GetWidth(), 78);
    for (int i = 0; i < 9; ++i) {
      Orvane::OVPanelButton* button = window->GetLayoutButton(static_cast<int>(order[i]));
      ASSERT_NE(button, nullptr) << order[i];
      // Without the demo button the nine stand at 127, 222 and so on up to 887; with it, at 222 up
      // to 982.
      EXPECT_EQ(Left(button), c.x + 95 * i) << order[i];
      EXPECT_EQ(Width(button), 95);
    }
    // Slot 10 is the demo button's and must be empty again in a plain project.
    ASSERT_EQ(window->GetLayoutButton(10) != nullptr, c.demo);
    if (c.demo) {
      EXPECT_EQ(Left(window->GetLayoutButton(10)), 127);
    }
    // No button is made for kind 0, so its slot stays null in both cases.
    EXPECT_EQ(window->GetLayoutButton(0), nullptr);
    // 127 + 863 = 990 in a plain project, 222 + 863 = 1085 in a demo one.
    EXPECT_EQ(Left(window->GetDynamicLayoutBox()), c.x + 863);
    EXPECT_EQ(window->GetDynamicLayoutBox()->GetValue(), 1);
    EXPECT_EQ(Left(window->GetLibraryButton()), 52);
    EXPECT_EQ(Width(window->GetLibraryButton()), 75);
  }
}

TEST_F(ApToolBars, TypingAFrameMovesTheSliderAndTheFrameWithoutFeedback) {
  // Gives the slider the project's range of 0 to 10 in place of the 0 to 1000 it is made with.
  window->UpdateFrameSlider();
  // The second argument makes the field report the change, as typing would, so its handler runs.
  window->GetFrameField()->SetText("7", 1);
  EXPECT_EQ(window->GetFrameSlider()->GetValue(), 7);
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 7.0);
  EXPECT_EQ(FieldText(), "7");
  // The handler sets the guard while it works; it must be back to its former value afterwards, or
  // later frame changes would not reach the field.
  EXPECT_FALSE(window->IsSliderGuardSet());

  // Moving the slider writes the field, which sets the frame.
  window->GetFrameSlider()->SetValue(3, 1);
  EXPECT_EQ(FieldText(), "3");
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 3.0);

  // A frame set elsewhere reaches the field, rounded, and the slider follows the range.
  project->SetEndFrame(40.5);
  project->SetCurrentFrame(12.6);
  // The field shows 12.6 as 13. The frame must not become 13 in the process, which the slider's
  // value of 12 below confirms, as it is cut from the project's own frame.
  EXPECT_EQ(FieldText(), "13");
  window->UpdateFrameSlider();
  // The end of 40.5 is rounded up, so the last part of the range can still be reached.
  EXPECT_EQ(window->GetFrameSlider()->GetMaxValue(), 41);
  // Cut off and not rounded, unlike the field.
  EXPECT_EQ(window->GetFrameSlider()->GetValue(), 12);
}

TEST_F(ApToolBars, TransportHasNoBoundsAndPlaybackStopsAtTheEnd) {
  project->SetCurrentFrame(10);
  window->GetNextFrameButton()->Action();
  // One past the project's end of 10: the step buttons do not clamp.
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
  // Sends the timer's message by hand, which runs one playback step at a known moment.
  window->GetPlaybackTimer()->SendAMessage(Orvane::kOVTimerFiredMessage, nullptr);
  EXPECT_FALSE(window->GetPlaybackTimer()->IsRunning());
  EXPECT_FALSE(window->IsPlaying());
  EXPECT_EQ(window->GetPlayButton()->GetValue(), 0);
  // The stopping step must leave the frame where it was.
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 10.0);
}

// Follows one run through whole-number division by 41: the first step gives 1 frame, 100 ms give
// 2, 40 ms give none, and 1000 ms give 24, cut to the project's end.
TEST_F(ApToolBars, RealTimePlaybackSkipsFramesWhenStepsComeLate) {
  window->SetPlaying(true);
  window->PlaybackStep();  // the first step counts from 41 ms back: one frame
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 1.0);
  // Moves the clock that playback reads.
  lvundotest::gNow += 100;
  window->PlaybackStep();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 3.0);
  lvundotest::gNow += 40;
  window->PlaybackStep();
  // Had the 18 ms left over from the last step been carried on, 58 ms would have been enough for a
  // frame. The count starts anew at each step, so 40 ms are not.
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
  // Reaching the end does not stop the timer; the next step finds the frame at the end and stops
  // it.
  EXPECT_TRUE(window->GetPlaybackTimer()->IsRunning());
  // Exactly one frame time. The end is tested before the elapsed time, so the stop does not depend
  // on it.
  lvundotest::gNow += 41;
  window->PlaybackStep();
  EXPECT_FALSE(window->GetPlaybackTimer()->IsRunning());
  EXPECT_EQ(window->GetPlayButton()->GetValue(), 0);
}

TEST_F(ApToolBars, FrameByFramePlaybackAdvancesOneFrameAStep) {
  window->GetLockFramesToggle()->SetValue(1, 0);
  // Reports the new state to the window, which reads playEveryFrame_ from the toggle.
  window->GetLockFramesToggle()->Action();
  ASSERT_TRUE(window->GetPlayEveryFrame());
  window->SetPlaying(true);
  window->PlaybackStep();
  // In real time 500 ms would be 12 frames; in this mode they give one, from 1 to 2.
  lvundotest::gNow += 500;
  window->PlaybackStep();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 2.0);
  lvundotest::gNow += 20;
  window->PlaybackStep();
  // The mode drops the skipping but not the pace: 20 ms is less than a frame, so the step does
  // nothing.
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 2.0);
}

TEST_F(ApToolBars, TheTimelinePreferenceDecidesWhetherThePlaybackControlsShow) {
  // A reference into the manager's own data, so the check further down sees what the toggle
  // writes.
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const bool saved = prefs.showMainWindowTimeline;
  prefs.showMainWindowTimeline = false;
  // The preference is read while the controls are set up, so they have to be set up again after
  // changing it.
  window->SetupStatusBarControls();
  EXPECT_EQ(window->GetTimelineToggle()->GetValue(), 0);
  EXPECT_FALSE(window->ArePlaybackControlsShown());
  EXPECT_FALSE(window->GetFrameSlider()->AreYouLatentlyVisible());
  // The preference hides the playback controls and not the bar, which also holds the toggle that
  // brings them back.
  EXPECT_TRUE(window->IsStatusBarShown());

  window->GetTimelineToggle()->SetValue(1, 0);
  window->GetTimelineToggle()->Action();
  EXPECT_TRUE(window->ArePlaybackControlsShown());
  EXPECT_TRUE(window->GetFrameField()->AreYouLatentlyVisible());
  EXPECT_TRUE(prefs.showMainWindowTimeline);
  // The preferences outlive the test, so the former value is put back for those that follow. The
  // checks above are EXPECTs, which go on after a failure and so still reach this line.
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
  // The store is a single shared object that may hold reports from elsewhere, so the counts below
  // need an empty start.
  store->Clear();
  // Kind 1 is counted as an error and kind 2 as a warning; the pane is not told directly and has
  // to follow the store.
  store->AddRow(1, "broken", nullptr, 0);
  store->AddRow(2, "odd", nullptr, 0);
  store->AddRow(2, "odder", nullptr, 0);
  EXPECT_EQ(pane->GetErrorCount(), 1);
  EXPECT_EQ(pane->GetWarningCount(), 2);
  // Checks that the pane follows a clearing too, and leaves nothing behind for other tests.
  store->Clear();
  EXPECT_EQ(pane->GetErrorCount(), 0);
  EXPECT_EQ(pane->GetWarningCount(), 0);
}

// What the platform was told of a control: its bounds, title and tooltip.
struct Shown {
  int top, left, width, height;
  std::string title, tooltip;
  bool operator==(const Shown& o) const {
    return top == o.top && left == o.left && width == o.width && height == o.height &&
           title == o.title && tooltip == o.tooltip;
  }
};
// Lets a failed comparison print the fields by name order instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{" << s.top << ", " << s.left << ", " << s.width << ", " << s.height << ", \""
             << s.title << "\", \"" << s.tooltip << "\"}";
}
Shown ShownOf(Orvane::OVControl* control) {
  const Orvane::OVRect r = control->GetBounds();
  Shown shown{r.top, r.left, r.right - r.left, r.bottom - r.top, "", ""};
  if (auto* imp = dynamic_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
          control->GetImplementation())) {
    shown.title = imp->text;
    shown.tooltip = imp->tooltip;
  }
  return shown;
}

TEST_F(ApToolBars, TheToolBarButtonsHaveTheirPlacesTextsAndBehaviours) {
  struct Case {
    Orvane::OVControl* control;
    Shown shown;
    int behaviour;  // -1: not a plain panel button
  };
  // Positions are relative to the bar a control stands in, so both bars begin at left 0. The check
  // box's 990 is 127 + 863, the place in a plain project.
  const Case cases[] = {
      {window->GetNewButton(), {0, 0, 26, 26, "", "Create new Project"}, 0},
      {window->GetOpenButton(), {0, 26, 26, 26, "", "Open Project file"}, 0},
      {window->GetSaveButton(), {0, 52, 26, 26, "", "Save or Save As Project"}, -1},
      {window->GetRenderViewButton(), {0, 0, 26, 26, "", "Open Render View"}, 0},
      {window->GetSeeViewButton(), {0, 26, 26, 26, "", "Open 3D Preview"}, 0},
      {window->GetLibraryButton(), {0, 52, 75, 26, "Library", "Open Library"}, 0},
      {window->GetDynamicLayoutBox(), {0, 990, 130, 26, "Dynamic Layout", ""}, -1},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.control, nullptr);
    EXPECT_EQ(ShownOf(c.control), c.shown);
    // The cast below is unchecked, so entries of another type carry -1 and are left out.
    if (c.behaviour >= 0) {
      EXPECT_EQ(static_cast<Orvane::OVPanelButton*>(c.control)->GetBehaviour(), c.behaviour)
          << c.shown;
    }
  }
}

TEST_F(ApToolBars, TheSaveButtonsMenuSavesSavesAsAndSavesIncrementally) {
  Orvane::OVMenu* menu = window->GetSaveButton()->GetMenu();
  ASSERT_NE(menu, nullptr);
  struct Item {
    std::string text;
    uint32_t number;
    uint32_t key;
  };
  const Item expected[] = {
      {"&Save", 4, 0x10036}, {"Save &As...", 5, 0}, {"Save &Incremental", 6, 0}};
  // Stops the test on a wrong count, since the loop relies on three items.
  ASSERT_EQ(menu->CountMenuItems(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    Orvane::OVMenuItem item;
    // Menu positions count from 1, while the array of expected items counts from 0.
    ASSERT_TRUE(menu->CopyMenuItem(menu->FindIDFromIndex(i + 1), item));
    EXPECT_EQ(item.GetText(), expected[i].text);
    EXPECT_EQ(item.GetCommand().GetSignature().code, Orvane::OVFourCharCode("APNO"));
    EXPECT_EQ(item.GetCommand().GetSignature().number, expected[i].number);
    Orvane::OVKeyCode key;
    // Starts at a value other than the expected 0, so the check shows that GetShortcut has written
    // it.
    uint32_t modifiers = 9;
    item.GetShortcut(key, modifiers);
    EXPECT_EQ(key.GetValue(), expected[i].key) << expected[i].text;
    EXPECT_EQ(modifiers, 0u);
  }
}

TEST_F(ApToolBars, TheStatusBarHoldsItsControlsAtTheirPlaces) {
  Orvane::OVStatusBar* bar = window->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  // A bar of a usable width.
  bar->SetWidth(1250);
  window->SetupStatusBarControls();
  // The same sum as in the setup: the bar's width less the scroller's size. The expected places at
  // the right are given relative to it.
  const int w = bar->GetWidth() - Orvane::OVMetrics::Instance()->GetMetric(1051, 16);
  struct Case {
    Orvane::OVControl* control;
    Shown shown;
    int behaviour;
  };
  // The settings button and the five transport buttons are 21 high although made with 20, since
  // their size is fixed afterwards. The frame field and the lock toggle have top 1, which follows
  // from a field height of 22.
  const Case cases[] = {
      {window->GetProjectSettingsButton(), {2, 2, 100, 21, "Project Settings...", ""}, 0},
      {window->GetTimelineToggle(),
       {2, 118, 20, 20, "", "Show and hide the playback controls and timeline"},
       1},
      {window->GetFrameField(), {1, 146, 40, 22, "0", "Set the current frame"}, -1},
      {window->GetFirstFrameButton(), {2, 194, 21, 21, "", "Jump to first frame"}, 0},
      {window->GetPreviousFrameButton(), {2, 214, 21, 21, "", "Go to previous frame"}, 0},
      {window->GetPlayButton(), {2, 234, 21, 21, "", "Play animation"}, 1},
      {window->GetNextFrameButton(), {2, 254, 21, 21, "", "Go to next frame"}, 0},
      {window->GetLastFrameButton(), {2, 274, 21, 21, "", "Jump to last frame"}, 0},
      {window->GetLockFramesToggle(),
       {1, 302, 20, 20, "", "Toggle playback between realtime and frame-by-frame"},
       1},
      {window->GetFrameSlider(), {2, 330, w - 456, 20, "", ""}, -1},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.control, nullptr);
    EXPECT_EQ(ShownOf(c.control), c.shown);
    // The controls are made on the window and then moved, so the container is checked as well as
    // the place.
    EXPECT_EQ(c.control->GetContainer(), bar) << c.shown;
    if (c.behaviour >= 0) {
      EXPECT_EQ(static_cast<Orvane::OVPanelButton*>(c.control)->GetBehaviour(), c.behaviour)
          << c.shown;
    }
  }
  // The notify pane sits at the bar's right; the slider reaches up to it.
  LV2ErrorsWarningsNotifyPane* pane = window->GetErrorsWarningsNotifyPane();
  EXPECT_EQ(pane->GetContainer(), bar);
  EXPECT_EQ(pane->GetBounds().top, 4);
  // Left edge w - 118 plus width 114.
  EXPECT_EQ(pane->GetBounds().right, w - 4);
  // The slider ends at 330 + w - 456 = w - 126 and the pane begins at w - 118, which leaves 8.
  EXPECT_EQ(window->GetFrameSlider()->GetBounds().right, pane->GetBounds().left - 8);
  // Setup hides the bar while it works and has to show it again.
  EXPECT_TRUE(bar->AreYouLatentlyVisible());

  // Both follow the bar's width.
  const Orvane::OVRect before = pane->GetBounds();
  bar->SetWidth(bar->GetWidth() + 100);
  // The pane moves without changing its width, and the slider stretches to keep the gap.
  EXPECT_EQ(pane->GetBounds().left, before.left + 100);
  EXPECT_EQ(pane->GetBounds().right, before.right + 100);
  EXPECT_EQ(window->GetFrameSlider()->GetBounds().right, pane->GetBounds().left - 8);
}

TEST_F(ApToolBars, TheFrameFieldAndLockToggleAreCentredOnTheStoredFieldHeight) {
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  const int32_t saved = metrics->GetMetric(-9988, 22);
  // The height is read during setup, so the metric is changed before the controls are made again.
  metrics->AddMetric(Orvane::metric::OVMetricKey(-9988), 18);
  window->SetupStatusBarControls();
  // Put back before the checks, so that the shared metrics are as before even if one fails. The
  // controls already have their places.
  metrics->AddMetric(Orvane::metric::OVMetricKey(-9988), saved);
  // t = (21 - 18) / 2 + 1
  EXPECT_EQ(window->GetFrameField()->GetBounds().top, 2);
  EXPECT_EQ(ShownOf(window->GetFrameField()).height, 18);
  // The toggle uses the same top as the field, though its own height of 20 does not follow the
  // metric.
  EXPECT_EQ(window->GetLockFramesToggle()->GetBounds().top, 2);
}

TEST_F(ApToolBars, ProjectSettingsFloatTheProjectsParametersOverTheMainWindow) {
  window->GetProjectSettingsButton()->Action();
  apParamView* view = nullptr;
  // Looks for the view by its node, so other open floaters do not matter.
  for (apParamView* open : window->GetParamFloaterList()->GetViews())
    if (open->GetNode() == project) view = open;
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetOwningWindow(), nullptr);
  // The main window as parent is what makes the floater belong to it.
  EXPECT_EQ(view->GetOwningWindow()->GetParentWindow(), window.get());
}

TEST_F(ApToolBars, ChangedKeysRedrawTheNetworkViewsAtOnce) {
  Orvane::recording::MessageLog core;
  // Listens as any view of the core would and records what is sent.
  core.ListenTo(LV2Core::Instance());
  project->GetAnimationController()->SendAMessage(kAnimationChangedMessage, nullptr);
  core.StopListeningTo(LV2Core::Instance());
  // Comparing the whole list also shows that the message is sent once and that nothing else goes
  // with it.
  ASSERT_EQ(core.ids, std::vector<uint32_t>{kNetworkRedrawNowMessage});
  EXPECT_EQ(core.data[0], nullptr);
}

TEST_F(ApToolBars, PlaybackWaitsWhileAProgressOperationRuns) {
  window->SetPlaying(true);
  // Raising the counter by hand stands in for a running operation; it is shared, so it is lowered
  // again below.
  ++apModalActivityCount;
  lvundotest::gNow += 100;
  window->PlaybackStep();
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 0.0);
  // The step returns before it marks playback as started, although the timer has been started.
  EXPECT_FALSE(window->IsPlaying());
  --apModalActivityCount;
  window->PlaybackStep();
  // One frame and not two, although 100 ms have passed: playback had not begun, so the first step
  // takes its reference after the wait.
  EXPECT_DOUBLE_EQ(project->CurrentFrame(), 1.0);
  EXPECT_TRUE(window->IsPlaying());
}

TEST_F(ApToolBars, BothToolBarsAreDockedAtTheTopOnceAndARebuildRefillsThem) {
  // The old window is destroyed before its replacement is made, so the two do not exist together.
  window.reset();
  // 1600 leaves room for both bars in one row, as 78 + 1150 = 1228.
  window = apMakeTestMainWindow(0, 0, 1600, 900);
  Orvane::OVTopToolBarDock* dock = window->GetTopDock();
  ASSERT_NE(dock, nullptr);
  auto expectDocked = [&] {
    const auto& docked = dock->GetDockedToolBars();
    // In a lambda a failed ASSERT leaves just the lambda; it still protects the two indexed reads
    // below.
    ASSERT_EQ(docked.size(), 2u);
    EXPECT_EQ(docked[0].toolBar, window->GetProjectToolBar());
    EXPECT_EQ(docked[1].toolBar, window->GetLayoutsToolBar());
    // Side by side in one row: the dock is as high as a bar.
    Orvane::OVRect bounds;
    window->GetLayoutsToolBar()->GetBounds(bounds);
    // The layouts bar begins where the project bar, 78 wide, ends.
    EXPECT_EQ(bounds.left, 78);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(dock->GetHeight(), 26);
  };
  expectDocked();
  // Kept for comparison alone: the rebuild deletes this button.
  Orvane::OVPanelButton* first = window->GetNewButton();
  window->SetupToolBars();
  // Still two entries and the same places, so the rebuild has not docked the bars again.
  expectDocked();
  EXPECT_NE(window->GetNewButton(), first);
  EXPECT_EQ(window->GetNewButton()->GetContainer(), window->GetProjectToolBar()->GetPane());
  // New, open and save. The old three must have left the pane when they were deleted, or there
  // would be six.
  EXPECT_EQ(window->GetProjectToolBar()->GetPane()->GetChildren().GetControls().size(), 3u);
}

}  // namespace
