// The main window's tool bars, status-bar controls and playback.
#include <cmath>
#include <vector>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/errors_warnings_notify_pane.h"
#include "lvlib/mainwindow/layout.h"
#include "lvlib/mainwindow/suspend_project_view_updates.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/prefs/progress_manager.h"
#include "nxlib/nodes/class_pool.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/slider.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/system_time.h"
#include "orvane/core/timer.h"
#include "orvane/resources/bitmap.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"
#include "orvane/windows/status_bar.h"
#include "orvane/windows/tool_bar.h"

namespace {
// Code shared by the application's menu commands. The save menu pairs it with the numbers 4, 5 and
// 6, and the tests check the same code and numbers.
constexpr uint32_t kAppCommandCode = Orvane::OVFourCharCode("APNO");
constexpr int kButtonSize = 26;
constexpr int kLayoutButtonWidth = 95;
// The layout buttons after the demo button, left to right.
constexpr unsigned int kLayoutButtonOrder[] = {8, 6, 5, 7, 1, 3, 2, 4, 9};
// Length of one playback frame in milliseconds, about 24 frames a second. PlaybackStep divides
// elapsed clock time by it in whole numbers.
constexpr int kPlaybackFrameMs = 41;

// Takes top before left, the reverse of OVRectSetXYWidthHeight below. All four arguments are plain
// ints, so a swapped pair compiles without a warning; Bounds(0, 52, 75, 26) is a rectangle at left
// 52.
Orvane::OVRect Bounds(int top, int left, int width, int height) {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, left, top, width, height);
  return rect;
}

// Title, image and tooltip may each be null: a null title becomes an empty one, and a null image
// or tooltip is not set at all. The button is made on the window; the caller puts it in a bar and
// listens to it.
Orvane::OVPanelButton* NewButton(Orvane::OVWindow& window, const Orvane::OVRect& bounds,
                                 int behaviour, const char* title, const char* image,
                                 const char* tooltip) {
  auto* button = new Orvane::OVPanelButton(bounds, behaviour, title ? title : "", window, 0);
  if (image) button->SetImage("", image);
  if (tooltip) button->SetTooltip(tooltip);
  return button;
}

// The status-bar controls are children of the main window's status bar.
void PutInStatusBar(Orvane::OVMainWindow& window, Orvane::OVControl* control) {
  // Without a status bar the control keeps the container it was made with, so callers need no
  // check of their own.
  if (Orvane::OVStatusBar* bar = window.GetStatusBar()) control->SetContainer(bar);
}

// The library and layout buttons: image left, text beside it, fixed height.
void StyleLayoutButton(Orvane::OVPanelButton* button) {
  button->SetImageAlignment(3, 4, 0);
  button->SetTextPlacement(3);
  button->MakeHeightFixed(kButtonSize);
}
}  // namespace

// Builds the contents of both tool bars, and serves for a later rebuild too, for instance after
// the project has gained a demo_controls node. The bars themselves survive a rebuild. The buttons,
// the save menu and the check box are made anew, so pointers to them taken before the call must
// not be used after it.
void apApplicationWindow::SetupToolBars() {
  int demoClass = -1;
  // The order of the tests matters: the class lookup fills in demoClass, which the tree search
  // then reads. With no project, or with the class unregistered, the window counts as not a demo
  // one.
  demo_ = project_ && nxClasses.FindClassIdFromClassName(demoClass, "demo_controls") &&
          project_->ClassExistsInTree(demoClass, nullptr, nullptr);

  // The bars are made and docked at the top once; a rebuild makes their contents anew.
  const bool docked = projectToolBar_ && layoutsToolBar_;
  // The old controls are gathered and deleted before their members are given new ones, since the
  // members hold the last pointers to them. Empty layout slots add null entries, on which delete
  // does nothing.
  std::vector<Orvane::OVControl*> old = {newButton_,        openButton_,    saveButton_,
                                         renderViewButton_, seeViewButton_, libraryButton_,
                                         dynamicLayoutBox_};
  for (Orvane::OVPanelButton* button : layoutButtons_) old.push_back(button);
  for (Orvane::OVControl* control : old) delete control;
  if (!projectToolBar_)
    projectToolBar_ = std::make_unique<Orvane::OVToolBar>(Bounds(0, 0, 78, kButtonSize), *this);
  newButton_ = NewButton(*this, Bounds(0, 0, kButtonSize, kButtonSize), 0, nullptr, "document",
                         "Create new Project");
  openButton_ = NewButton(*this, Bounds(0, 26, kButtonSize, kButtonSize), 0, nullptr, "fileopen",
                          "Open Project file");
  auto* saveMenu = new Orvane::OVMenu();
  saveButton_ = new Orvane::OVMenuPanelButton(Bounds(0, 52, kButtonSize, kButtonSize), "", saveMenu,
                                              1, 1, *this, 0);
  saveButton_->SetImage("", "filesave");
  saveButton_->SetTooltip("Save or Save As Project");
  struct SaveItem {
    const char* text;
    uint32_t number;
    bool shortcut;
  };
  for (const SaveItem& row : {SaveItem{"&Save", 4, true}, SaveItem{"Save &As...", 5, false},
                              SaveItem{"Save &Incremental", 6, false}}) {
    Orvane::OVMenuItem item;
    item.SetText(row.text);
    // The menu sends a command and calls no method here, so the number is what tells the three
    // entries apart.
    item.SetCommand(Orvane::OVCommand(kAppCommandCode, row.number));
    if (row.shortcut) item.SetShortcut(Orvane::OVKeyCode(0x10036), 0);
    saveButton_->AppendAMenuItem(item);
  }
  for (Orvane::OVControl* control :
       {static_cast<Orvane::OVControl*>(newButton_), static_cast<Orvane::OVControl*>(openButton_),
        static_cast<Orvane::OVControl*>(saveButton_)}) {
    // Adding places the control in the bar, and listening is what brings its messages to this
    // window. A new control needs both.
    projectToolBar_->AddToBar(control);
    ListenTo(control);
  }

  // Left edge of the nine ordinary layout buttons. The library button ends at 52 + 75 = 127; a
  // demo button of width 95 goes there first and moves the rest to 222. The bar widens by the same
  // 95, from 1150 to 1245.
  const int x = demo_ ? 222 : 127;
  const int layoutsWidth = demo_ ? 1245 : 1150;
  // On a rebuild the existing bar is kept and its pane is set to the new width, because demo_ may
  // have changed since the bar was made.
  if (!layoutsToolBar_)
    layoutsToolBar_ =
        std::make_unique<Orvane::OVToolBar>(Bounds(0, 0, layoutsWidth, kButtonSize), *this);
  else if (Orvane::OVPane* pane = layoutsToolBar_->GetPane())
    pane->SetWidth(layoutsWidth);
  renderViewButton_ = NewButton(*this, Bounds(0, 0, kButtonSize, kButtonSize), 0, nullptr,
                                "viewrender", "Open Render View");
  seeViewButton_ = NewButton(*this, Bounds(0, 26, kButtonSize, kButtonSize), 0, nullptr,
                             "viewpreview", "Open 3D Preview");
  libraryButton_ = NewButton(*this, Bounds(0, 52, 75, kButtonSize), 0, "Library", "library_icon",
                             "Open Library");
  StyleLayoutButton(libraryButton_);
  for (Orvane::OVPanelButton* button : {renderViewButton_, seeViewButton_, libraryButton_}) {
    layoutsToolBar_->AddToBar(button);
    ListenTo(button);
  }
  // The slots still hold pointers to the deleted buttons. Kind 0 gets no button below, and kind 10
  // gets one just in a demo project, so they have to be cleared here or they would dangle.
  for (Orvane::OVPanelButton*& slot : layoutButtons_) slot = nullptr;
  // The kind number picks both the row with the label, image and tooltip and the slot in
  // layoutButtons_, so the two must stay in step.
  auto addLayoutButton = [this](unsigned int kind, int left) {
    const apLayoutKind& row = apLayout::Kind(kind);
    Orvane::OVPanelButton* button =
        NewButton(*this, Bounds(0, left, kLayoutButtonWidth, kButtonSize), 1, row.label,
                  row.buttonImage, row.tooltip);
    StyleLayoutButton(button);
    layoutsToolBar_->AddToBar(button);
    ListenTo(button);
    layoutButtons_[kind] = button;
  };
  if (demo_) addLayoutButton(10, 127);
  // Buttons are 95 apart with no gap. Without a demo button the last one, i = 8, starts at 127 +
  // 760 = 887 and ends at 982, which leaves 8 before the check box at 127 + 863 = 990.
  for (size_t i = 0; i < sizeof(kLayoutButtonOrder) / sizeof(kLayoutButtonOrder[0]); ++i)
    addLayoutButton(kLayoutButtonOrder[i], x + kLayoutButtonWidth * static_cast<int>(i));
  dynamicLayoutBox_ =
      new Orvane::OVCheckBox(Bounds(0, x + 863, 130, kButtonSize), "Dynamic Layout", 1, *this, 0);
  dynamicLayoutBox_->MakeHeightFixed(kButtonSize);
  layoutsToolBar_->AddToBar(dynamicLayoutBox_);
  ListenTo(dynamicLayoutBox_);
  // Matches the value 1 the check box has just been made with. A rebuild starts again from 1,
  // whatever value was set before.
  dynamicLayout_ = 1;
  // The flag was read before the bars were made, so it is false just on the first build. The
  // project bar is docked first and so stands to the left, with the layouts bar beside it at 78.
  if (!docked) {
    DockToolBar(projectToolBar_.get(), Orvane::kOVDockTop);
    DockToolBar(layoutsToolBar_.get(), Orvane::kOVDockTop);
  }
}

void apApplicationWindow::SetDynamicLayoutValue(int value) {
  dynamicLayout_ = value;
  // A negative value is stored but leaves the box as it was. Any positive value shows as checked,
  // so 3 is kept as 3 in the field and as 1 in the box.
  if (dynamicLayoutBox_ && value >= 0) dynamicLayoutBox_->SetValue(value > 0 ? 1 : 0, 0);
}

// Makes a status-bar button without a title, moves it into the bar and listens to it. The position
// is relative to the bar, top first as in Bounds.
Orvane::OVPanelButton* apApplicationWindow::StatusButton(int top, int left, int width, int height,
                                                         int behaviour, const char* image,
                                                         const char* tooltip) {
  Orvane::OVPanelButton* button =
      NewButton(*this, Bounds(top, left, width, height), behaviour, nullptr, image, tooltip);
  PutInStatusBar(*this, button);
  ListenTo(button);
  return button;
}

void apApplicationWindow::SetupStatusBarControls() {
  // The bar stays hidden while its controls are added.
  Orvane::OVStatusBar* bar = GetStatusBar();
  if (bar) bar->Hide();
  // Stays false until the controls are all in place and the bar is shown again at the end.
  statusBarShown_ = false;
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  // Height of the frame field, taken from the stored metrics, with 22 when there is no such metric
  // or no metrics object.
  const int h = metrics ? metrics->GetMetric(-9988, 22) : 22;
  // Centres the field and the lock toggle on the row of height 21. Integer division drops the
  // fraction: height 22 gives -1 / 2 = 0 and top 1, height 18 gives 3 / 2 = 1 and top 2.
  const int t = (21 - h) / 2 + 1;
  const int scroller = metrics ? metrics->GetMetric(1051, 16) : 16;
  // Usable width, with the scroller's size kept free at the right. The positions of the notify
  // pane and the slider are derived from it; without a bar the window's content width is used.
  const int width = (bar ? bar->GetWidth() : GetContentWidth()) - scroller;

  projectSettingsButton_ =
      new Orvane::OVPanelButton(Bounds(2, 2, 100, 20), 0, "Project Settings...", *this, 0);
  projectSettingsButton_->MakeWidthFixed(100);
  projectSettingsButton_->MakeHeightFixed(21);
  PutInStatusBar(*this, projectSettingsButton_);
  ListenTo(projectSettingsButton_);
  timelineToggle_ = StatusButton(2, 118, 20, 20, 1, "timelinetoggle",
                                 "Show and hide the playback controls and timeline");
  timelineToggle_->SetValue(1, 0);

  frameField_ = new Orvane::OVEditText(Bounds(t, 146, 40, h), "0", *this, 0);
  frameField_->MakeWidthFixed(40);
  frameField_->SetTooltip("Set the current frame");
  PutInStatusBar(*this, frameField_);
  ListenTo(frameField_);

  firstFrameButton_ = StatusButton(2, 194, 20, 20, 0, "timelinefirstframe", "Jump to first frame");
  previousFrameButton_ =
      StatusButton(2, 214, 20, 20, 0, "timelineprevframe", "Go to previous frame");
  playButton_ = StatusButton(2, 234, 20, 20, 1, "timelineplay", "Play animation");
  Orvane::OVBitmap pressed;
  // If the image cannot be loaded, the button keeps just the one it was made with.
  if (pressed.LoadFromResource("", "timelineplayon", true)) playButton_->SetImage(pressed, 1, 0);
  nextFrameButton_ = StatusButton(2, 254, 20, 20, 0, "timelinenextframe", "Go to next frame");
  lastFrameButton_ = StatusButton(2, 274, 20, 20, 0, "timelinelastframe", "Jump to last frame");
  for (Orvane::OVPanelButton* button :
       {firstFrameButton_, previousFrameButton_, playButton_, nextFrameButton_, lastFrameButton_}) {
    // They are made at 20 by 20 and end up at 21 by 21, while their left edges stay 20 apart.
    button->MakeWidthFixed(21);
    button->MakeHeightFixed(21);
  }
  lockFramesToggle_ = StatusButton(t, 302, 20, 20, 1, "lock_frames_button",
                                   "Toggle playback between realtime and frame-by-frame");
  // The toggle takes its state from the window's field, so a chosen playback mode outlives a new
  // setup of the controls.
  lockFramesToggle_->SetValue(playEveryFrame_ ? 1 : 0, 0);

  // The errors-and-warnings notify pane keeps to the bar's right edge, and the slider fills the
  // room up to it, so both follow the window's width.
  notifyPane_ = new LV2ErrorsWarningsNotifyPane(Bounds(4, width - 118, 114, 16), *this, 1);
  PutInStatusBar(*this, notifyPane_);
  if (bar) {
    // The pane is placed first, ending at width - 118 + 114 = width - 4, and the binding then
    // keeps that distance as the bar is resized.
    notifyPane_->Bind(Orvane::kOVEdgeHorizontal, bar, Orvane::kOVEdgeRight);
  } else {
    // With no bar to hold the pane, the window's own right edge takes its place.
    notifyPane_->BindToOwningWindow(Orvane::kOVEdgeHorizontal, Orvane::kOVEdgeRight);
  }
  // Ends at 330 + width - 456 = width - 126, which is 8 short of the notify pane's left edge. The
  // range 0 to 1000 holds until UpdateFrameSlider sets the project's own.
  frameSlider_ =
      new Orvane::OVSlider(Bounds(2, 330, width - 456, 20), 0, 1000, 0, 0, 0, 0, *this, 0);
  PutInStatusBar(*this, frameSlider_);
  // Needs the pane to exist and to have its place already. The binding keeps the gap of 8, so the
  // slider grows and shrinks as the pane moves with the bar.
  frameSlider_->Bind(Orvane::kOVEdgeRight, notifyPane_, Orvane::kOVEdgeLeft);
  ListenTo(frameSlider_);

  const LV2PreferencesManager* prefs = LV2PreferencesManager::Instance();
  // Without a preferences manager the playback controls are shown.
  const bool timeline = !prefs || prefs->GetPreferences().showMainWindowTimeline;
  // The controls are shown or hidden directly below and not through HandleTimelineToggle, so
  // setting up does not write the preference back.
  timelineToggle_->SetValue(timeline ? 1 : 0, 0);
  if (timeline)
    ShowPlaybackControls();
  else
    HidePlaybackControls();
  if (bar) bar->Show();
  statusBarShown_ = true;
}

void apApplicationWindow::OpenProjectSettings() {
  if (project_) OpenParamView(project_, true, this);
}

// The controls that the timeline toggle shows and hides together. The toggle itself is left out,
// as it must stay visible to bring them back. Entries may be null before the status bar is set up,
// so callers check each one.
std::vector<Orvane::OVControl*> apApplicationWindow::PlaybackControls() const {
  return {frameField_,       playButton_,      previousFrameButton_, nextFrameButton_,
          firstFrameButton_, lastFrameButton_, lockFramesToggle_,    frameSlider_};
}

void apApplicationWindow::ShowPlaybackControls() {
  playbackControlsShown_ = true;
  for (Orvane::OVControl* control : PlaybackControls())
    if (control) control->Show();
}

void apApplicationWindow::HidePlaybackControls() {
  playbackControlsShown_ = false;
  for (Orvane::OVControl* control : PlaybackControls())
    if (control) control->Hide();
}

void apApplicationWindow::HandleTimelineToggle() {
  if (!timelineToggle_) return;
  const bool show = timelineToggle_->GetValue() == 1;
  if (show)
    ShowPlaybackControls();
  else
    HidePlaybackControls();
  // Changes the preference in the manager's data, from which the next SetupStatusBarControls reads
  // it.
  if (LV2PreferencesManager* prefs = LV2PreferencesManager::Instance())
    prefs->GetPreferences().showMainWindowTimeline = show;
}

// Shows the project's frame in the field without changing the project. The guard is needed because
// writing the text runs HandleFrameFieldChanged, which would otherwise set the rounded number as
// the frame, turning 12.6 into 13.
void apApplicationWindow::UpdateFrameField() {
  if (!frameField_ || !project_) return;
  // The former value is put back instead of false, so that a call made while the guard is already
  // set does not clear it too early.
  const bool saved = frameFieldGuard_;
  frameFieldGuard_ = true;
  // Rounds to the nearest whole frame with halves going up: 12.5 gives 13, and -0.5 gives 0.
  frameField_->SetText(static_cast<int>(std::floor(project_->CurrentFrame() + 0.5)), 1);
  frameFieldGuard_ = saved;
}

// Sets the slider's range and position from the project. The guard keeps HandleFrameSliderChanged
// from writing the position into the field, which would send the shortened frame back to the
// project.
void apApplicationWindow::UpdateFrameSlider() {
  if (!frameSlider_ || !project_) return;
  const bool saved = sliderGuard_;
  sliderGuard_ = true;
  // The start is rounded down and the end up, so a fractional range fits inside: an end of 40.5
  // gives 41. The range is set before the value, which belongs to the new range.
  frameSlider_->SetMinValue(static_cast<int>(std::floor(project_->StartFrame())));
  frameSlider_->SetMaxValue(static_cast<int>(std::ceil(project_->EndFrame())));
  // The cast cuts off the fraction, so frame 12.6 stands at 12 here while the field shows 13.
  frameSlider_->SetValue(static_cast<int>(project_->CurrentFrame()), 1);
  sliderGuard_ = saved;
}

// Meeting point for typed frames, slider moves and frames set by the project. It moves the slider
// to match the field and, unless UpdateFrameField is the writer, sets the project's frame.
void apApplicationWindow::HandleFrameFieldChanged() {
  if (!frameField_) return;
  const long frame = frameField_->GetTextAsLong();
  const bool saved = sliderGuard_;
  // While this is set, HandleCurrentFrameChanged leaves the field alone, so the frame change made
  // below does not rewrite the text being typed.
  sliderGuard_ = true;
  if (frameSlider_ && frameSlider_->GetValue() != frame)
    frameSlider_->SetValue(static_cast<int>(frame), 0);
  if (!frameFieldGuard_ && project_) project_->SetCurrentFrame(static_cast<double>(frame));
  sliderGuard_ = saved;
}

// The slider does not set the frame itself. It writes its value to the field, whose change handler
// passes it to the project: a move to 3 gives the text "3" and then frame 3.0.
void apApplicationWindow::HandleFrameSliderChanged() {
  apSuspendProjectViewUpdates guard(false, false, this);
  // A set guard means the slider is being moved by code, and the field is then left as it is.
  if (!sliderGuard_ && frameSlider_ && frameField_)
    frameField_->SetText(static_cast<int>(frameSlider_->GetValue()), 1);
}

// The guard object lives until the end of the method, so it must be made before the frame is set
// in order to cover that change. The other three jumps work the same way.
void apApplicationWindow::GoToFirstFrame() {
  if (!project_) return;
  apSuspendProjectViewUpdates guard(false, true, this);
  project_->SetCurrentFrame(project_->StartFrame());
}

void apApplicationWindow::GoToPreviousFrame() {
  if (!project_) return;
  apSuspendProjectViewUpdates guard(false, true, this);
  // Neither end of the range limits single steps: from frame 0 this goes to -1. A fraction is
  // kept, so 2.5 becomes 1.5.
  project_->SetCurrentFrame(project_->CurrentFrame() - 1.0);
}

void apApplicationWindow::GoToNextFrame() {
  if (!project_) return;
  apSuspendProjectViewUpdates guard(false, true, this);
  project_->SetCurrentFrame(project_->CurrentFrame() + 1.0);
}

void apApplicationWindow::GoToLastFrame() {
  if (!project_) return;
  apSuspendProjectViewUpdates guard(false, true, this);
  project_->SetCurrentFrame(project_->EndFrame());
}

void apApplicationWindow::HandlePlaybackModeToggled() {
  if (lockFramesToggle_) playEveryFrame_ = lockFramesToggle_->GetValue() != 0;
}

// Starts or stops just the timer. PlaybackStep sets playing_ at its first real step, so IsPlaying
// can still be false right after a start.
void apApplicationWindow::SetPlaying(bool playing) {
  if (!playbackTimer_) return;
  if (playing) {
    // The timer asks for a step each millisecond, far more often than frames are due. PlaybackStep
    // measures the clock and decides when to advance.
    playbackTimer_->Start(1, Orvane::kOVTimebaseMilliseconds, false);
  } else {
    // Clearing this makes the next start take a new reference time. Otherwise the pause would
    // count as elapsed time and frames would be skipped.
    playing_ = 0;
    playbackTimer_->Stop();
  }
}

// Runs on each firing of the timer and moves the project forward when at least one frame time has
// passed. Each move goes through SetCurrentFrame, so the field and slider follow by the usual
// messages.
void apApplicationWindow::PlaybackStep() {
  // Returning here leaves the reference time untouched. In real-time mode, playback already under
  // way therefore jumps ahead after a wait: 1000 ms count as 1000 / 41 = 24 frames.
  if (LV2ProgressBusyCount() > 0) return;
  if (!project_) return;
  const double current = project_->CurrentFrame();
  const double end = project_->EndFrame();
  // Tested before the clock is read, so playback started at or past the end stops at once.
  // Playback that reaches the end stops at the step after it.
  if (current >= end) {
    playing_ = 0;
    if (playbackTimer_) playbackTimer_->Stop();
    if (playButton_) playButton_->SetValue(0, 1);
    return;
  }
  const int64_t now = Orvane::OVSystemTime::GetTheCurrentTime().GetTime();
  if (playing_ == 0) {
    playing_ = 1;
    // Dating the reference one frame back makes elapsed exactly 41, so the first step advances one
    // frame without waiting.
    playbackReference_ = now - kPlaybackFrameMs;
  }
  const int64_t elapsed = now - playbackReference_;
  // 40 ms is too early and 41 ms is enough. The reference is not moved here, so short waits add
  // up.
  if (elapsed <= kPlaybackFrameMs - 1) return;
  // Real-time playback skips frames to keep up: 100 ms gives 100 / 41 = 2 frames. Frame-by-frame
  // playback moves one, however late the step is.
  const int64_t step = playEveryFrame_ ? 1 : elapsed / kPlaybackFrameMs;
  // A long wait cannot run past the end: from frame 3 of 10, 24 frames lead to 10 and not to 27.
  project_->SetCurrentFrame(std::min(end, current + static_cast<double>(step)));
  // Counting starts again from now, so a remainder is dropped: after a step of 2 frames at 100 ms
  // the spare 18 ms do not count towards the next.
  playbackReference_ = now;
}

// Connects each message of the project's animation controller to its own handler below. A null
// controller is ignored.
void apApplicationWindow::ListenToAnimationController(apAnimationController* controller) {
  if (!controller) return;
  using Router = Orvane::OVMessageRouter<apApplicationWindow>;
  ListenTo(controller, kCurrentFrameChangedMessage,
           Router(this, &apApplicationWindow::HandleCurrentFrameChanged));
  ListenTo(controller, kStartFrameChangedMessage,
           Router(this, &apApplicationWindow::HandleStartFrameChanged));
  ListenTo(controller, kEndFrameChangedMessage,
           Router(this, &apApplicationWindow::HandleEndFrameChanged));
  ListenTo(controller, kAnimationControllerResetMessage,
           Router(this, &apApplicationWindow::HandleFrameRangeChanged));
  ListenTo(controller, kAnimationChangedMessage,
           Router(this, &apApplicationWindow::HandleAnimationKeysChanged));
}

void apApplicationWindow::HandleCurrentFrameChanged() {
  // The guard is set while the field's own change is being handled, when the field already holds
  // the right text.
  if (!sliderGuard_) UpdateFrameField();
}

void apApplicationWindow::HandleStartFrameChanged() { UpdateFrameSlider(); }

void apApplicationWindow::HandleEndFrameChanged() { UpdateFrameSlider(); }

// A reset may change the frame and the range together, so both controls are brought up to date,
// the field subject to the same guard as above.
void apApplicationWindow::HandleFrameRangeChanged() {
  if (!sliderGuard_) UpdateFrameField();
  UpdateFrameSlider();
}

// Passes a change of keys on to the core as a redraw message, so that its listeners need not know
// the controller.
void apApplicationWindow::HandleAnimationKeysChanged() {
  LV2SendMessageToCore(this, kNetworkRedrawNowMessage, nullptr);
}
