// Tests of the animation pane, its manager and the animation window: the tool-button column, the
// editors shown, maximising, split mode, editor states, live update, and where the manager shows
// animation, numbers and remembers windows and follows the active pane.
#include "lvlib/animation/animation_pane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/animation_pane_manager.h"
#include "lvlib/animation/animation_window.h"
#include "lvlib/animation/curve_editor_test_world.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "lvlib/animation/timeline_pane.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/split_pane.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/hierarchic_list.h"
#include "orvane/windows/window_manager.h"

namespace {

using lvcurvetest::Listener;

// Gives each test a manager of its own, so that no active pane or remembered layout carries over
// from one test to the next. The preference is saved and put back because tests change it in
// place, through the reference that Prefs returns.
class AnimationPaneTest : public lvundotest::UndoWorld {
 protected:
  // A manager of the test's own; the preference as it was.
  AnimationPaneTest() {
    Orvane::OVSingleton<apAnimationPaneManager>::SetInstanceFunc(
        new Orvane::OVSingletonInstanceFunc<apAnimationPaneManager>());
    savedShowsIn = Prefs().animation_animButtonShowsParamIn;
    floatingBefore = windows->GetNumFloatingWindows();
  }
  ~AnimationPaneTest() override {
    // AnimationWindows returns a separate vector, so deleting windows does not disturb the loop.
    // They go while the test's manager is still in place, and before the count that checks that no
    // floating window is left.
    for (apAnimationWindow* w : AnimationWindows()) delete w;
    EXPECT_EQ(windows->GetNumFloatingWindows(), floatingBefore);
    Prefs().animation_animButtonShowsParamIn = savedShowsIn;
    Orvane::OVSingleton<apAnimationPaneManager>::SetInstanceFunc(
        new Orvane::OVSingletonInstanceFunc<apAnimationPaneManager>());
  }
  static LV2PreferencesData& Prefs() { return LV2PreferencesManager::Instance()->GetPreferences(); }
  // Makes a pane 640 wide and 400 high, since the rectangle is given as top, left, bottom, right.
  // With own true it is built as the pane of a separate window, without close and maximise
  // buttons; with false it is docked. The fixture's listener hears it from the start, so its
  // requests can be read from listener.ids.
  std::unique_ptr<apAnimationPane> MakePane(bool own) {
    const char flag = own ? 1 : 0;
    auto pane =
        std::make_unique<apAnimationPane>(Orvane::OVRect{0, 0, 400, 640}, window.get(), &flag);
    listener.ListenTo(pane.get());
    return pane;
  }
  static int Top(Orvane::OVControl* c) { return c->GetBounds().top; }
  apAnimationPaneManager* Manager() { return apAnimationPaneManager::Instance(); }
  // The open animation windows, in the window manager's order.
  static std::vector<apAnimationWindow*> AnimationWindows() {
    // The list is built afresh on each call, so a test that closes or deletes a window must call
    // again rather than keep an old result.
    std::vector<apAnimationWindow*> found;
    Orvane::OVWindowManager* all = Orvane::OVWindowManager::Instance();
    for (uint32_t i = 0; i < all->GetNumWindows(); ++i)
      if (auto* w = dynamic_cast<apAnimationWindow*>(all->GetWindow(i))) found.push_back(w);
    return found;
  }
  Listener listener;
  int32_t savedShowsIn = 2;
  uint32_t floatingBefore = 0;
};

TEST_F(AnimationPaneTest, TheButtonColumnDependsOnTheWindow) {
  auto own = MakePane(true);
  EXPECT_EQ(own->GetCloseButton(), nullptr);
  EXPECT_EQ(own->GetMaximiseButton(), nullptr);
  // Without the two window buttons the timeline toggle moves up to the top; in the docked pane
  // below it starts at 44, under close at 0 and maximise at 19.
  EXPECT_EQ(Top(own->GetTimelineToggle()), 0);
  auto docked = MakePane(false);
  ASSERT_NE(docked->GetCloseButton(), nullptr);
  EXPECT_EQ(Top(docked->GetCloseButton()), 0);
  EXPECT_EQ(Top(docked->GetMaximiseButton()), 19);
  EXPECT_EQ(Top(docked->GetTimelineToggle()), 44);
  EXPECT_EQ(Top(docked->GetCurveEditorButton()), 84);
  EXPECT_EQ(Top(docked->GetDopeSheetButton()), 103);
  EXPECT_EQ(Top(docked->GetSplitButton()), 130);
  // The pane is 640 wide, so a left edge of 620 puts the column in the last 20 units at the right.
  EXPECT_EQ(docked->GetTimelineToggle()->GetBounds().left, 620);
}

TEST_F(AnimationPaneTest, ANewPaneShowsTheTimelineAndTheCurveEditorAlone) {
  auto pane = MakePane(false);
  EXPECT_EQ(pane->GetController(), project->GetAnimationController());
  EXPECT_EQ(pane->GetSplitPane()->GetKindName(), "animation_pane_splitter");
  EXPECT_TRUE(pane->GetTimeline()->AreYouLatentlyVisible());
  EXPECT_TRUE(pane->GetCurveEditor()->AreYouLatentlyVisible());
  EXPECT_FALSE(pane->GetDopeSheet()->AreYouLatentlyVisible());
  EXPECT_EQ(pane->GetCurveEditorButton()->GetValue(), 1);
  EXPECT_EQ(pane->GetDopeSheetButton()->GetValue(), 0);
  EXPECT_EQ(pane->GetEditorState(), apAnimationPane::kCurveEditorAlone);
  EXPECT_TRUE(pane->GetLiveUpdate());
  // The timeline hidden gives its place to the editors.
  pane->GetTimelineToggle()->SetValue(0, 0);
  pane->HandleTimelineToggle();
  EXPECT_FALSE(pane->GetTimeline()->AreYouLatentlyVisible());
  pane->GetTimelineToggle()->SetValue(1, 0);
  pane->HandleTimelineToggle();
  EXPECT_TRUE(pane->GetTimeline()->AreYouLatentlyVisible());
}

TEST_F(AnimationPaneTest, MaximiseTwiceExpandsThenCollapsesAndHidingForgetsIt) {
  auto pane = MakePane(false);
  pane->HandleMaximiseClicked();
  EXPECT_TRUE(pane->IsMaximised());
  pane->HandleMaximiseClicked();
  EXPECT_FALSE(pane->IsMaximised());
  pane->HandleMaximiseClicked();
  // Hiding clears the maximised state without sending a request, so the click that follows asks to
  // expand again. Had the state been kept, the fourth request would have been a collapse.
  pane->Hide();
  EXPECT_FALSE(pane->IsMaximised());
  pane->HandleMaximiseClicked();
  // One entry for each of the four clicks: expand, collapse, expand, then expand after the hiding.
  const std::vector<uint32_t> sent = {
      kAnimationPaneExpandRequestMessage, kAnimationPaneCollapseRequestMessage,
      kAnimationPaneExpandRequestMessage, kAnimationPaneExpandRequestMessage};
  std::vector<uint32_t> requests;
  // The listener records other messages of the pane as well, so only ids from the toggle request
  // to the collapse request are compared.
  for (uint32_t id : listener.ids)
    if (id >= kAnimationPaneToggleRequestMessage && id <= kAnimationPaneCollapseRequestMessage)
      requests.push_back(id);
  EXPECT_EQ(requests, sent);
  pane->HandleCloseClicked();
  EXPECT_EQ(listener.ids.back(), kAnimationPaneToggleRequestMessage);
}

TEST_F(AnimationPaneTest, EachToolButtonHasItsImageAndTooltip) {
  auto pane = MakePane(false);
  struct Case {
    Orvane::OVPanelButton* button;
    const char* image;
    const char* tooltip;
  };
  const Case kCases[] = {
      {pane->GetCloseButton(), "close_button", "Close the Animation view."},
      {pane->GetMaximiseButton(), "maximise_button", "Maximise or restore the Animation view."},
      {pane->GetTimelineToggle(), "timelinetoggle", "Show or hide the Timeline"},
      {pane->GetCurveEditorButton(), "curve_editor_button", "Show the Curve Editor"},
      {pane->GetDopeSheetButton(), "dope_sheet_button", "Show the Dope Sheet"},
      {pane->GetSplitButton(), "animation_split_button", "Split or unsplit the panes"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.image);
    // The close and maximise buttons are null in a pane with its own window; stopping here keeps
    // the lines below from using a null button.
    ASSERT_NE(c.button, nullptr);
    EXPECT_EQ(c.button->GetImageResourceName(), c.image);
    // The tooltip is read back from the recording platform's control. The cast is unchecked, so it
    // holds only while that platform supplies the implementations.
    auto* imp = static_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
        c.button->GetImplementation());
    EXPECT_EQ(imp->tooltip, c.tooltip);
  }
  // Maximised, the button shows the way back.
  pane->HandleMaximiseClicked();
  EXPECT_EQ(pane->GetMaximiseButton()->GetImageResourceName(), "minimise_button");
  pane->HandleMaximiseClicked();
  EXPECT_EQ(pane->GetMaximiseButton()->GetImageResourceName(), "maximise_button");
}

// The core's new project hands the pane its controller; a notice without one changes nothing.
TEST_F(AnimationPaneTest, ANewProjectsControllerIsAdopted) {
  auto pane = MakePane(false);
  auto next = std::make_shared<apAnimationController>(project);
  // The payload is the address of the shared pointer, not of the controller, so next has to live
  // until the message has been handled.
  Orvane::OVMessage adopt(kProjectInitialisedMessage, &next);
  pane->ReceiveAMessage(LV2Core::Instance(), adopt);
  EXPECT_EQ(pane->GetController(), next);
  Orvane::OVMessage none(kProjectInitialisedMessage, nullptr);
  pane->ReceiveAMessage(LV2Core::Instance(), none);
  EXPECT_EQ(pane->GetController(), next);
}

// Each notice counts only from the child that sends it.
TEST_F(AnimationPaneTest, NoticesFromAnotherChildAreNotTaken) {
  auto pane = MakePane(false);
  Listener core;
  core.ListenTo(LV2Core::Instance());
  // The timeline is not a source of key edits for the pane; the same message from the dope sheet
  // or the curve editor does restart the previews.
  pane->GetTimeline()->SendAMessage(kAnimationKeysEditedMessage, nullptr);
  EXPECT_EQ(core.Count(kRestartPreviewsMessage), 0u);
  unsigned char off = 0;
  // The payload says off, yet live update stays on because this toggle counts only from the
  // timeline.
  pane->GetCurveEditor()->SendAMessage(kTimelineLiveUpdateToggledMessage, &off);
  EXPECT_TRUE(pane->GetLiveUpdate());
  // Here the sender is right but there is no value to read, so the setting is kept.
  pane->GetTimeline()->SendAMessage(kTimelineLiveUpdateToggledMessage, nullptr);
  EXPECT_TRUE(pane->GetLiveUpdate());
  struct Case {
    Orvane::OVMessenger* sender;
    uint32_t id;
    bool taken;
  };
  // The first three cases pair a focus message with the wrong child and must leave the active pane
  // alone; the last three pair it with its own child.
  const Case kCases[] = {
      {pane->GetDopeSheet(), kCurveEditorFocusedMessage, false},
      {pane->GetTimeline(), kDopeSheetFocusedMessage, false},
      {pane->GetCurveEditor(), kTimelineFocusedMessage, false},
      {pane->GetCurveEditor(), kCurveEditorFocusedMessage, true},
      {pane->GetDopeSheet(), kDopeSheetFocusedMessage, true},
      {pane->GetTimeline(), kTimelineFocusedMessage, true},
  };
  auto other = MakePane(false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    // The other pane is made active before each case. Without this, a case that was taken would
    // leave pane active and the next one would pass even if its message were ignored.
    Manager()->SetActivePane(other.get());
    c.sender->SendAMessage(c.id, nullptr);
    EXPECT_EQ(Manager()->GetActivePane(), c.taken ? pane.get() : other.get());
  }
}

TEST_F(AnimationPaneTest, SplitAndUnsplitReturnToTheEditorWhoseButtonIsOn) {
  auto pane = MakePane(false);
  // Turning the dope sheet button on also turns the curve editor button off, so while the pane is
  // not split one button names the editor to show.
  pane->GetDopeSheetButton()->SetValue(1, 1);
  EXPECT_TRUE(pane->GetDopeSheet()->AreYouLatentlyVisible());
  EXPECT_FALSE(pane->GetCurveEditor()->AreYouLatentlyVisible());
  EXPECT_EQ(pane->GetCurveEditorButton()->GetValue(), 0);
  pane->HandleSplitClicked();
  EXPECT_TRUE(pane->IsSplit());
  EXPECT_TRUE(pane->GetCurveEditor()->AreYouLatentlyVisible());
  EXPECT_EQ(pane->GetEditorState(), apAnimationPane::kSplit);
  // Splitting showed both editors but left the dope sheet button on, which is why the dope sheet
  // is the one that remains after the second click.
  pane->HandleSplitClicked();
  EXPECT_FALSE(pane->IsSplit());
  EXPECT_TRUE(pane->GetDopeSheet()->AreYouLatentlyVisible());
  EXPECT_FALSE(pane->GetCurveEditor()->AreYouLatentlyVisible());
  // Editor states: 2 is kept, 5 changes nothing, 3 splits.
  pane->SetEditorState(1);
  EXPECT_EQ(pane->GetEditorState(), 1);
  pane->SetEditorState(2);
  EXPECT_EQ(pane->GetEditorState(), 2);
  pane->SetEditorState(5);
  EXPECT_EQ(pane->GetEditorState(), 2);
  pane->SetEditorState(3);
  EXPECT_EQ(pane->GetEditorState(), 3);
  EXPECT_TRUE(pane->GetCurveEditor()->AreYouLatentlyVisible());
}

TEST_F(AnimationPaneTest, KeyEditsRestartThePreviewsOnlyWithLiveUpdate) {
  auto pane = MakePane(false);
  Listener core;
  core.ListenTo(LV2Core::Instance());
  pane->GetDopeSheet()->SendAMessage(kAnimationKeysEditedMessage, nullptr);
  // This first edit is sent with live update on and sets the count to 1; the edit sent after the
  // toggle must leave it at 1.
  EXPECT_EQ(core.Count(kRestartPreviewsMessage), 1u);
  unsigned char off = 0;
  pane->GetTimeline()->SendAMessage(kTimelineLiveUpdateToggledMessage, &off);
  EXPECT_FALSE(pane->GetLiveUpdate());
  pane->GetCurveEditor()->SendAMessage(kAnimationKeysEditedMessage, nullptr);
  EXPECT_EQ(core.Count(kRestartPreviewsMessage), 1u);
  pane->SetLiveUpdate(1);
  EXPECT_TRUE(pane->GetLiveUpdate());
  // Focus in an editor makes the pane the active one.
  pane->GetDopeSheet()->SendAMessage(kDopeSheetFocusedMessage, nullptr);
  EXPECT_EQ(Manager()->GetActivePane(), pane.get());
  // Its destruction is heard: the main window's pane (none here) takes over.
  pane.reset();
  EXPECT_EQ(Manager()->GetActivePane(), nullptr);
}

TEST_F(AnimationPaneTest, TheDefaultOpensANumberedWindowForEachRequest) {
  // The fixture saves the preference but does not set it, so this checks the default itself. The
  // rest of the test relies on 2, which opens a window on every call.
  ASSERT_EQ(Prefs().animation_animButtonShowsParamIn, 2);
  // An empty curve reference is enough here, because the window is opened before the curve is
  // handed to its pane.
  Manager()->ShowAnimationPaneFor(apAnimCurveRef());
  Manager()->ShowAnimationPaneFor(apAnimCurveRef());
  EXPECT_EQ(AnimationWindows().size(), 2u);
  apAnimationWindow* w = AnimationWindows().front();
  ASSERT_NE(w->GetPane(), nullptr);
  EXPECT_TRUE(w->GetPane()->IsInOwnWindow());
  EXPECT_EQ(w->GetPane()->GetCloseButton(), nullptr);
  // The window neither handles keys nor passes them on.
  Orvane::OVKeyEvent key;
  EXPECT_FALSE(w->HandleKeyEvent(key));
  // 4 only beeps; without a main window nothing opens.
  const int beeps = platform.beeps;
  Prefs().animation_animButtonShowsParamIn = 4;
  Manager()->ShowAnimationPaneFor(apAnimCurveRef());
  EXPECT_EQ(platform.beeps, beeps + 1);
  EXPECT_EQ(AnimationWindows().size(), 2u);
}

// A new window is made 640 x 300 at (100, 100) (top, left, bottom, right), titled "Animation";
// with the main window on a display other than the first it moves there, centred across and a
// quarter of the way down. The number in the title is the numberer's (tested with it).
TEST_F(AnimationPaneTest, ANewWindowHasItsPlaceSizeAndTitleOnTheMainWindowsDisplay) {
  platform.windowCallsLogged = true;
  auto logged = [this](const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : platform.log)
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  };
  platform.log.clear();
  ASSERT_NE(Manager()->OpenAnimationWindow(), nullptr);
  EXPECT_EQ(logged("CreateNative"),
            std::vector<std::string>{"CreateNative 1 15 100,100,400,740 Animation"});
  // The main window's display is 0 at this point, and OpenAnimationWindow calls Position only for
  // a display other than 0.
  EXPECT_TRUE(logged("MoveTo").empty());

  platform.displayId = 3;
  platform.displaysHaveBounds = true;
  platform.displayWorkingBounds = Orvane::OVRect{0, 2000, 1000, 3000};
  // The log is cleared so that only the second window's calls are compared.
  platform.log.clear();
  ASSERT_NE(Manager()->OpenAnimationWindow(), nullptr);
  // The platform's settings are put back before the last check, so a failed comparison cannot
  // leave them changed for the teardown. The log is already filled and is not affected.
  platform.displayId = 0;
  platform.displaysHaveBounds = false;
  platform.windowCallsLogged = false;
  // The platform reports an empty outer rectangle: x = 2000 + 1000 / 2, y = 1000 / 4.
  EXPECT_EQ(logged("MoveTo"), std::vector<std::string>{"MoveTo 2500,250"});
}

TEST_F(AnimationPaneTest, WhereTheUserWorkedLastFallsBackToTheMainWindowThenANewWindow) {
  Prefs().animation_animButtonShowsParamIn = 3;
  // No pane anywhere: a new window.
  Manager()->ShowAnimationPaneFor(apAnimCurveRef());
  EXPECT_EQ(AnimationWindows().size(), 1u);
  // The main window's pane, when there is one.
  window->OpenAnimationPane();
  ASSERT_NE(window->GetAnimationPane(), nullptr);
  // Showing a curve in the new window did not make its pane active; that takes a focus message, as
  // sent further down.
  EXPECT_EQ(Manager()->GetActivePane(), window->GetAnimationPane());
  Manager()->ShowAnimationPaneFor(apAnimCurveRef());
  EXPECT_EQ(AnimationWindows().size(), 1u);
  // A focused window's pane becomes the active one; destroyed, the main window's is back.
  apAnimationPane* other = AnimationWindows().front()->GetPane();
  other->GetTimeline()->SendAMessage(kTimelineFocusedMessage, nullptr);
  EXPECT_EQ(Manager()->GetActivePane(), other);
  // Deleting the window destroys its pane too, and the manager hears it. Without that notice
  // GetActivePane would go on returning the deleted pane.
  delete AnimationWindows().front();
  EXPECT_EQ(Manager()->GetActivePane(), window->GetAnimationPane());
  // Value 1 uses the main window's pane.
  Prefs().animation_animButtonShowsParamIn = 1;
  Manager()->ShowAnimationPaneFor(apAnimCurveRef());
  EXPECT_TRUE(AnimationWindows().empty());
}

TEST_F(AnimationPaneTest, TheNextWindowOpensWithTheLastClosedWindowsLayout) {
  apAnimationWindow* w = Manager()->OpenAnimationWindow();
  ASSERT_NE(w, nullptr);
  w->SetEditorState(3);
  w->SetLiveUpdate(0);
  Orvane::OVRect moved{150, 120, 450, 820};
  w->SetContentBounds(moved, true);
  // The bounds are read back from the window and the next window is compared with these, not with
  // the rectangle that was asked for.
  Orvane::OVRect content;
  w->GetContentBounds(content);
  // Closing, unlike deleting the window outright, sends the message on which the manager stores
  // state 3, the bounds and live update off.
  w->HandleClose();
  EXPECT_TRUE(AnimationWindows().empty());
  EXPECT_EQ(Manager()->GetRememberedEditorState(), 3);
  EXPECT_FALSE(Manager()->GetRememberedLiveUpdate());
  apAnimationWindow* next = Manager()->OpenAnimationWindow();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetEditorState(), 3);
  EXPECT_FALSE(next->GetLiveUpdate());
  Orvane::OVRect now;
  next->GetContentBounds(now);
  EXPECT_EQ(now.top, content.top);
  EXPECT_EQ(now.left, content.left);
  // A window closed with neither editor on leaves defaults for the next.
  next->GetPane()->GetCurveEditorButton()->SetValue(0, 0);
  next->GetPane()->GetDopeSheetButton()->SetValue(0, 0);
  // The window opened split, so this click unsplits it. With both buttons off no editor is chosen
  // and the state becomes 0.
  next->GetPane()->HandleSplitClicked();
  ASSERT_EQ(next->GetEditorState(), 0);
  next->HandleClose();
  // State 0 makes the manager skip the whole remembered layout. That is why live update is on
  // again here, although the window just closed had it off.
  apAnimationWindow* third = Manager()->OpenAnimationWindow();
  EXPECT_EQ(third->GetEditorState(), 1);
  EXPECT_TRUE(third->GetLiveUpdate());
}

TEST_F(AnimationPaneTest, ARowSelectedInAnEditorIsWhatTheTimelineShows) {
  lvundotest::TypesNode* node = AddNode();
  // Nodes of equal names share one entry of the index.
  node->SetName(nxString("AnimationPane shown row"));
  const int height = static_cast<int>(lvundotest::P(lvundotest::kHeight));
  nxVector v(1, 1, 1);
  // The key gives the parameter an animated curve, and so a row to look for in the dope sheet.
  node->SetParamKeyWithValue(height, 0, v, 5);
  auto pane = MakePane(false);
  project->GetAnimationController()->HandleAnimationChanged();
  apDopeSheetPane* dope = pane->GetDopeSheet();
  // Row 0 stands for not found. The loop compares the whole reference, so a row of another node,
  // parameter or component does not match.
  uint32_t row = 0;
  for (const auto& [r, item] : dope->GetRowItems())
    if (item == apAnimCurveRef(node, height, 0)) row = r;
  ASSERT_NE(row, 0u);
  dope->GetList()->SetSelectedRow(row);
  // The selection notice is sent by hand with the list as its sender. It has to travel from the
  // list through the dope sheet and the pane to reach the timeline.
  dope->GetList()->SendAMessage(Orvane::kOVListRowsSelectedMessage, nullptr);
  EXPECT_EQ(pane->GetTimeline()->GetShownNode(), node);
  EXPECT_EQ(pane->GetTimeline()->GetShownParameter(), height);
}

}  // namespace
