// Tests of the render view: fitting and titles, channels, buttons and status, the picture copied
// from the render's images, and the render node's display-filter rebuild on tone-map changes.
#include "lvlib/rendernode/render_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/rendered_image_set.h"
#include "lvlib/rendernode/writer_options_dialogs.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_messages.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/placard.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/input/cursor.h"
#include "orvane/testing/recording_menu_imp.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu.h"

namespace {

using Pixel = apRenderViewBitmap::Pixel;

// The expected scales show the room a view has. Without a work area the content is at most 1018
// wide, so 1920 gives 1018 / 1920 = 0.5302 and the height 1080 * 0.5302 = 572.6 is cut to 572.
// With a work area of 806 x 650 the plain view loses 6 pixels across and 50 down, leaving 800 x
// 600, so 1000 x 1000 is shown at 0.6. An image that already fits is not enlarged, apart from the
// stretch its pixel aspect asks for.
TEST(RenderView, FittingAndTitles) {
  struct Case {
    const char* name;
    bool manip;
    int width, height;
    double aspect;
    int workW, workH;  // 0: no work area
    float scaleX, scaleY;
    int displayW, displayH;
    const char* title;
  };
  const Case kCases[] = {
      {"full HD on a display without work area", false, 1920, 1080, 1.0, 0, 0, 1018.0f / 1920,
       1018.0f / 1920, 1018, 572, "Render View: 1920x1080 (viewing 53% : 53%)"},
      {"a small image is shown whole", false, 800, 600, 1.0, 0, 0, 1, 1, 800, 600,
       "Render View: 800x600"},
      {"the work area bounds the content", false, 1000, 1000, 1.0, 806, 650, 0.6f, 0.6f, 600, 600,
       "Render View: 1000x1000 (viewing 60% : 60%)"},
      {"pixel aspect 2 doubles the width", true, 400, 300, 2.0, 0, 0, 2, 1, 800, 300,
       "Render View: 400x300 (pixel aspect 2:1) @ 100%"},
      {"pixel aspect one half doubles the height", true, 400, 300, 0.5, 0, 0, 1, 2, 400, 600,
       "Render View: 400x300 (pixel aspect 1:2) @ 100%"},
      {"the pan view keeps 70 pixels for its bars", true, 1000, 1000, 1.0, 806, 670, 0.6f, 0.6f,
       600, 600, "Render View: 1000x1000 @ reduced size 100%"},
  };
  // Each row makes its own view, because scales, title and bitmap are kept in the view and would
  // carry over from the row before.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<apRenderView> view;
    if (c.manip) {
      view = std::make_unique<apRenderViewManip>(nullptr);
    } else {
      view = std::make_unique<apRenderView>(nullptr);
    }
    // The work area is given before the image size, since the size call is what does the fitting
    // and reads the bounds in force at that moment.
    view->SetWorkArea(c.workW, c.workH);
    view->SetImageSize(c.width, c.height, c.aspect);
    EXPECT_NEAR(view->scaleX, c.scaleX, 1e-5);
    EXPECT_NEAR(view->scaleY, c.scaleY, 1e-5);
    // The displayed size is compared for the plain view; in the pan rows those two numbers only
    // document the scaled size and are not read.
    if (!c.manip) {
      EXPECT_EQ(view->DisplayWidth(), c.displayW);
      EXPECT_EQ(view->DisplayHeight(), c.displayH);
    }
    // The size call alone has to create the bitmap. It starts opaque black, which later tests rely
    // on when they tell drawn pixels from untouched ones.
    ASSERT_NE(view->Bitmap(), nullptr);
    EXPECT_EQ(view->Bitmap()->GetPixel(0, 0), (Pixel{0, 0, 0, 255}));
    EXPECT_TRUE(view->Ready());
    EXPECT_EQ(std::string(view->Title().Str()), c.title);
  }
}

// With the fit flag true the view keeps the image's own 2000 x 500 as its display size and only
// the zoom is fitted. The pane takes the image's shape: 1018 across gives 254.5 down, cut to 254.
// The fitting zoom is the smaller of 1018 / 2000 = 0.509 and 254 / 500 = 0.508, and the title
// writes 0.508 as 50%, not 51%.
TEST(RenderView, APanViewFittedToItsFullSizeShowsItsZoom) {
  apRenderViewManip view(nullptr);
  view.SetImageSizeAndFit(2000, 500, true, 1.0);
  EXPECT_EQ(view.DisplayWidth(), 2000);
  EXPECT_EQ(view.DisplayHeight(), 500);
  // Fitted into the 1018 x 254 content.
  EXPECT_NEAR(view.Zoom(), 254.0f / 500, 1e-5);
  EXPECT_EQ(std::string(view.Title().Str()), "Render View: 2000x500 @ 50%");
  // The zoom stays within 10 % and 1200 %, the wheel moves it by 5 %.
  view.ZoomTo(1.0f);
  // Wheel steps add to the zoom and do not multiply it: three steps from 1.0 give 1.0 + 3 * 0.05 =
  // 1.15.
  view.ZoomByWheelSteps(3);
  EXPECT_NEAR(view.Zoom(), 1.15f, 1e-5);
  view.ZoomTo(50.0f);
  EXPECT_FLOAT_EQ(view.Zoom(), apRenderViewManip::kMaxZoom);
  view.ZoomByWheelSteps(-1000);
  EXPECT_FLOAT_EQ(view.Zoom(), apRenderViewManip::kMinZoom);
  // Item 2009 is 200 % and item 2001 is Best Fit, so the last choice returns to the 0.508 the view
  // started with.
  view.ChooseZoomMenuItem(2009);
  EXPECT_FLOAT_EQ(view.Zoom(), 2.0f);
  view.ChooseZoomMenuItem(2002);  // the separator does nothing
  EXPECT_FLOAT_EQ(view.Zoom(), 2.0f);
  view.ChooseZoomMenuItem(2001);
  EXPECT_NEAR(view.Zoom(), 254.0f / 500, 1e-5);
}

// The default bindings while it lives; the bindings before it afterwards.
class DefaultBindings {
 public:
  // The member initializer copies the present map before the body clears it; taken after the
  // clear, the copy would be empty and nothing could be put back.
  DefaultBindings() : saved_(Bindings()->GetBindingMap()) {
    Bindings()->ClearBindings();
    Bindings()->AddDefaultBindings();
  }
  // Clearing first removes the defaults together with bindings the test left behind, so that the
  // saved entries are the sole ones afterwards.
  ~DefaultBindings() {
    Bindings()->ClearBindings();
    for (const auto& [binding, action] : saved_) Bindings()->SetBinding(binding, action);
  }
  // One manager serves the whole process, so a change made by one test is seen by the tests after
  // it unless it is undone.
  static LV2InputBindingManager* Bindings() { return LV2InputBindingManager::Instance(); }

 private:
  LV2InputBindingManager::BindingMap saved_;
};

// A pan-and-zoom view of a 2000 x 500 image at full size in its 1018 x 254 pane, with controls
// that keep their state; the mouse tracker is driven as the platform would.
class PanView : public ::testing::Test {
 protected:
  // The platform's windows are made active before anything else, since a view in an inactive
  // window refuses to start a drag.
  void SetUp() override {
    platform.windowsActive = true;
    view.SetImageSizeAndFit(2000, 500, true, 1.0);
    view.ZoomTo(1.0f);
    view.ChooseZoomMenuItem(2007);  // 100 %: canvas, ranges and position follow
  }
  // Starts the action as a button press would, then feeds the moves in order. The same event
  // object is used for the release, so the button goes up at the last point of the list. With
  // release false the drag is left running and the test must end it itself.
  void Track(int action, std::initializer_list<Orvane::OVPoint> moves, bool release = true) {
    view.HandleButtonPressAction(action);
    Orvane::OVMouseEvent e;
    for (const Orvane::OVPoint& p : moves) {
      e.localPosition = p;
      view.MouseTracker().MouseMoved(e);
    }
    if (release) view.MouseTracker().MouseUp(e);
  }
  // The bars count canvas pixels: a value of 50 puts the canvas's left edge at -50.
  int H() { return view.HorizontalScrollBar().GetValue(); }
  int V() { return view.VerticalScrollBar().GetValue(); }

  // Declared before the view, so it is constructed first and destroyed last. The view's controls
  // get their implementations from this platform, and the tests cast those to the recording types.
  Orvane::recording::RecordingPlatform platform;
  apRenderViewManip view{nullptr};
};

// The key asked about is the same letter each time. The answer hangs on whether Tab is bound in
// the view's own domain, 4, and not on the key that was pressed.
TEST_F(PanView, FocusNavigationKeepsAwayWhileTabIsOneOfTheViewsBindings) {
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  // A copy by value, put back at the end. The checks in between are EXPECTs, which do not leave
  // the body, so a failing one still lets the bindings be restored.
  const LV2InputBindingManager::BindingMap saved = bindings->GetBindingMap();
  const Orvane::OVKeyCode tab(0x10000 + 3);
  Orvane::OVKeyEvent letter;
  letter.keyCode = 'A';
  bindings->ClearBindings();
  bindings->AddDefaultBindings();
  EXPECT_TRUE(view.FilterKeyEventForNavigation(letter));
  // Tab in another view's domain leaves navigation alone.
  bindings->SetBinding(LV2InputBinding(LV2InputDomain(2), 0, 2, tab), LV2InputAction(20));
  EXPECT_TRUE(view.FilterKeyEventForNavigation(letter));
  bindings->SetBinding(LV2InputBinding(LV2InputDomain(4), 0, 0, tab), LV2InputAction(70));
  EXPECT_FALSE(view.FilterKeyEventForNavigation(letter));
  bindings->ClearBindings();
  for (const auto& [binding, action] : saved) bindings->SetBinding(binding, action);
}

TEST_F(PanView, TheWindowTakesItsPaneAndStaysOnTheDisplaysWorkArea) {
  apRenderViewManip opened(nullptr);
  opened.Create();
  struct Case {
    const char* name;
    int workW, workH, width, height;
    int left, top, right, bottom;  // of the content
  };
  // Each bottom is the top, 100, plus the pane's height, plus 70: 480 gives 650, 300 gives 470 and
  // 720 gives 890. In the third row the width would reach from 100 to 1380, past the area's 1286,
  // so the left edge moves to 1286 - 1280 = 6. In the last row the image is 400 wide but the
  // window stays at 430, ending at 530.
  const Case kCases[] = {
      // The pane with 70 pixels of toolbar, buttons and status.
      {"opened", 0, 0, 640, 480, 100, 100, 740, 650},
      {"no work area", 0, 0, 500, 300, 100, 100, 600, 470},
      // 1280 x 720 on a 1286 x 1000 area: moved left to stay on it, its top stays.
      {"moved back onto the work area", 1286, 1000, 1920, 1080, 6, 100, 1286, 890},
      // Never narrower than the view's minimum, 430.
      {"kept where it fits", 1286, 1000, 400, 300, 100, 100, 530, 470},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The row for the opened window, recognised by its width of 640, looks at what Create left and
    // so skips the resizing.
    if (c.width != 640) {
      Orvane::OVRect placed;
      Orvane::OVRectSetXYWidthHeight(placed, 100, 100, 640, 500);
      // Every resized row starts from the same 640 x 500 at (100, 100), so that a window moved by
      // one row does not shift the next.
      opened.SetContentBounds(placed, true);
      opened.SetWorkArea(c.workW, c.workH);
      opened.SetImageSizeAndFit(c.width, c.height, false, 1.0);
    }
    const Orvane::OVRect got = opened.GetContentBounds();
    EXPECT_EQ(got.left, c.left);
    EXPECT_EQ(got.top, c.top);
    EXPECT_EQ(got.right, c.right);
    EXPECT_EQ(got.bottom, c.bottom);
  }
}

// A bar's maximum is the part of the canvas that does not fit the pane: 2000 - 1018 = 982 across
// and 500 - 254 = 246 down.
TEST_F(PanView, ScrollActionsOfKeysAndWheelMoveTheBarsWithinTheirRange) {
  ASSERT_FLOAT_EQ(view.Zoom(), 1.0f);
  EXPECT_EQ(view.HorizontalScrollBar().GetMaxValue(), 2000 - 1018);
  EXPECT_EQ(view.VerticalScrollBar().GetMaxValue(), 500 - 254);
  struct Case {
    bool wheel;
    int action, delta, h, v;
  };
  // The rows run on from one another, so their order matters. A key moves one pixel whatever its
  // delta, while the wheel moves by the signed delta: right 40 takes 1 to 41, left 11 takes that
  // to 30, and up by -20 goes down, from 1 to 21.
  const Case kCases[] = {
      {false, apRenderViewManip::kScrollXRightKey, 0, 1, 0},
      {false, apRenderViewManip::kScrollYDownKey, 0, 1, 1},
      {true, apRenderViewManip::kScrollXRightKey, 40, 41, 1},
      {true, apRenderViewManip::kScrollXLeftKey, 11, 30, 1},
      {true, apRenderViewManip::kScrollYUpKey, -20, 30, 21},
      {false, apRenderViewManip::kScrollYUpKey, 0, 30, 20},
      {true, apRenderViewManip::kScrollXLeftKey, 100, 0, 20},   // clamped at 0
      {true, apRenderViewManip::kScrollYDownKey, 999, 0, 246},  // clamped at the maximum
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.wheel << " " << c.action << " " << c.delta);
    if (c.wheel) {
      view.HandleWheelAction(c.action, c.delta);
    } else {
      EXPECT_TRUE(view.HandleKeyAction(c.action, 1));
    }
    EXPECT_EQ(H(), c.h);
    EXPECT_EQ(V(), c.v);
    // The canvas follows the bars through their value-changed messages.
    EXPECT_EQ(view.Canvas().GetBounds().left, -c.h);
    EXPECT_EQ(view.Canvas().GetBounds().top, -c.v);
  }
}

TEST_F(PanView, PanningScrollsByTheMouseMovesAndEndsOnRelease) {
  // The picture follows the mouse, so a move to the left scrolls to the right: 500 to 490 to 450
  // adds 10 and 40. Down the window, 200 to 190 adds 10 and 190 to 195 takes 5 back.
  Track(apRenderViewManip::kPanKey, {{500, 200}, {490, 190}, {450, 195}}, false);
  EXPECT_EQ(view.NavigationAction(), apRenderViewManip::kPanKey);
  // The first move only records; then 10 + 40 to the right, 10 - 5 down.
  EXPECT_EQ(H(), 50);
  EXPECT_EQ(V(), 5);
  Orvane::OVMouseEvent up;
  // The drag was left open so that the action could be seen while it runs; the release resets it
  // to 0.
  view.MouseTracker().MouseUp(up);
  EXPECT_EQ(view.NavigationAction(), 0);
  // Moves after the end do nothing.
  up.localPosition = {0, 0};
  view.MouseTracker().MouseMoved(up);
  view.MouseTracker().MouseMoved(up);
  EXPECT_EQ(H(), 50);
}

TEST_F(PanView, AWindowedZoomDragZoomsIntoItsBand) {
  // The first move sets one corner of the band and the last one the other, so the band runs from
  // (100, 50) to (200, 100). The ratios are 2000 / 100 = 20 and 500 / 50 = 10; taking the smaller
  // keeps the whole band in sight.
  Track(apRenderViewManip::kWindowedZoomKey, {{100, 50}, {150, 70}, {200, 100}});
  EXPECT_FALSE(view.IsWindowedZoom());
  EXPECT_EQ(view.NavigationAction(), 0);
  // Canvas 2000 x 500 over a 100 x 50 band: the smaller ratio, 10.
  EXPECT_FLOAT_EQ(view.Zoom(), 10.0f);
  EXPECT_EQ(view.Canvas().GetWidth(), 20000);
  EXPECT_NE(std::string(view.Title().Str()).find("@ 1000%"), std::string::npos);
  // A click without a drag, or a change of modifiers mid-drag, zooms nothing.
  view.ZoomTo(1.0f);
  // Both moves are at one point, so the band has no width or height from which a ratio could be
  // made, and the zoom must stay at 1.
  Track(apRenderViewManip::kWindowedZoomKey, {{100, 50}, {100, 50}});
  EXPECT_FLOAT_EQ(view.Zoom(), 1.0f);
  view.HandleButtonPressAction(apRenderViewManip::kWindowedZoomKey);
  EXPECT_TRUE(view.IsWindowedZoom());
  Orvane::OVMouseEvent e;
  // A change of modifiers cancels the drag. The release that still follows at (300, 300) must then
  // find no band and leave the zoom alone.
  view.MouseTracker().ModifiersChanged(e);
  EXPECT_FALSE(view.IsWindowedZoom());
  e.localPosition = {300, 300};
  view.MouseTracker().MouseUp(e);
  EXPECT_FLOAT_EQ(view.Zoom(), 1.0f);
}

// The press is turned down at its start, so the moves and the release that Track still sends reach
// a tracker with nothing to do.
TEST_F(PanView, AnInactiveWindowStartsNoNavigation) {
  platform.windowsActive = false;
  Track(apRenderViewManip::kPanKey, {{500, 200}, {400, 100}});
  EXPECT_EQ(view.NavigationAction(), 0);
  EXPECT_EQ(H(), 0);
  view.HandleButtonPressAction(apRenderViewManip::kBestFitKey);  // not a drag action
  EXPECT_EQ(view.NavigationAction(), 0);
}

// The test has no event loop. It reads the timer's settings, a repeating 100 ms, and calls Fired
// itself for each tick.
TEST_F(PanView, TheCursorTimerFollowsTheActionOnlyOverAVisibleActiveWindow) {
  view.Setup();
  EXPECT_TRUE(view.CursorTimer().IsRunning());
  EXPECT_EQ(view.CursorTimer().GetInterval(), 100u);
  EXPECT_FALSE(view.CursorTimer().IsOnce());
  using Cursor = apRenderViewManip::Cursor;
  // Any messenger can send the entered and exited messages here: the view takes them by their
  // message id.
  Orvane::OVMessenger canvas;
  Orvane::OVMessage entered(Orvane::kOVMouseEnteredMessage), exited(Orvane::kOVMouseExitedMessage);
  struct Case {
    const char* name;
    bool visible, active, inside;
    int action;
    Cursor cursor;
    const char* told;  // what the platform is asked, or null
  };
  // The zoom bindings' modifiers are held, or no key at all.
  DefaultBindings defaults;
  // The modifier mask of the zoom-in binding is used in the zoom-out rows too, where it must count
  // as held as well. It must not be 0, or the rows with the keys let go would be no different from
  // those with them held.
  const uint32_t zoomKeys = DefaultBindings::Bindings()->GetActionModifierKeys(
      LV2InputAction(apRenderViewManip::kZoomInKey));
  ASSERT_NE(zoomKeys, 0u);
  // Over a visible, active window with the mouse inside, a tick asks the platform for a cursor
  // even when it is the arrow again. In the three rows where one of these conditions fails, the
  // view notes the arrow but leaves the platform's cursor alone, so nothing is logged.
  const Case kCases[] = {
      {"pan", true, true, true, apRenderViewManip::kPanKey, Cursor::kPan, "Cursor 11"},
      // The zoom cursors: their pictures, or the arrow without them (null below).
      {"zoom in", true, true, true, apRenderViewManip::kZoomInKey, Cursor::kZoomWheel, nullptr},
      {"zoom out", true, true, true, apRenderViewManip::kZoomOutKey, Cursor::kZoomWheel, nullptr},
      {"zoom in, keys let go", true, true, true, -apRenderViewManip::kZoomInKey, Cursor::kArrow,
       "Cursor 1"},
      {"zoom out, keys let go", true, true, true, -apRenderViewManip::kZoomOutKey, Cursor::kArrow,
       "Cursor 1"},
      {"windowed", true, true, true, apRenderViewManip::kWindowedZoomKey, Cursor::kWindowedZoom,
       nullptr},
      {"no action", true, true, true, 0, Cursor::kArrow, "Cursor 1"},
      {"mouse outside", true, true, false, apRenderViewManip::kPanKey, Cursor::kArrow, nullptr},
      {"hidden", false, true, true, apRenderViewManip::kPanKey, Cursor::kArrow, nullptr},
      {"inactive", true, false, true, apRenderViewManip::kPanKey, Cursor::kArrow, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The row before may have left an action, a cursor or a hidden window. The action is cleared,
    // the window shown and the mouse put inside, and one tick brings back the arrow; the log is
    // emptied after that, so that it holds just what this row causes.
    view.SetNavigationAction(0);
    platform.windowsVisible = platform.windowsActive = true;
    view.ReceiveAMessage(&canvas, entered);
    view.CursorTimer().Fired();  // back to the arrow
    platform.log.clear();
    platform.windowsVisible = c.visible;
    platform.windowsActive = c.active;
    // A negative action: that zoom with its keys no longer held.
    platform.modifierKeys = c.action < 0 ? 0 : zoomKeys;
    if (!c.inside) view.ReceiveAMessage(&canvas, exited);
    EXPECT_EQ(view.IsMouseInside(), c.inside);
    view.SetNavigationAction(c.action < 0 ? -c.action : c.action);
    view.CursorTimer().Fired();
    EXPECT_EQ(view.CurrentCursor(), c.cursor);
    // With its keys let go a zoom is over, so the tick clears the action as well as the cursor. An
    // action that merely has no visible active window, or no mouse inside, is kept.
    EXPECT_EQ(view.NavigationAction(), c.action < 0 ? 0 : c.action);
    const char* told = c.told;
    if (c.cursor == Cursor::kZoomWheel || c.cursor == Cursor::kWindowedZoom) {
      // Whether the picture loaded depends on the resources earlier tests left.
      const Orvane::OVCursor& picture =
          c.cursor == Cursor::kZoomWheel ? view.ZoomWheelCursor() : view.WindowedZoomCursor();
      const bool loaded = picture.GetCursorType().GetType() == Orvane::OVCursorType::kCustom;
      told = loaded ? "Custom cursor" : "Cursor 1";
    }
    EXPECT_EQ(platform.log, told ? std::vector<std::string>{told} : std::vector<std::string>{});
  }
  platform.modifierKeys = 0;
  // The set-preview button without a window or picture does nothing.
  view.SetPreviewClicked();
}

TEST(RenderView, ChannelsToggleAndTheMenuFollows) {
  apRenderViewManip view(nullptr);
  view.SetImageSize(100, 100, 1.0);
  struct Step {
    int menuItem;
    int mode;
    const char* suffix;
  };
  // The steps run on from one another. Choosing the item already in force goes back to RGB, as
  // 3001 twice shows, while choosing a different one switches directly: 3001 then 3004 goes from
  // red to alpha without RGB between.
  const Step kSteps[] = {
      {3001, 1, " (Red channel)"},  {3001, 0, ""}, {3001, 1, " (Red channel)"},
      {3004, 4, " (Alpha)"},        {3004, 0, ""}, {3002, 2, " (Green channel)"},
      {3003, 3, " (Blue channel)"}, {3000, 0, ""},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.menuItem);
    view.ChooseChannelMenuItem(s.menuItem);
    EXPECT_EQ(view.viewMode, s.mode);
    EXPECT_EQ(view.CheckedChannelMenuItem(), 3000 + s.mode);
    const std::string title = view.Title().Str();
    // An empty suffix matches the end of every title, so this check proves nothing for RGB; the
    // next one makes sure that no channel is named there.
    EXPECT_EQ(title.substr(title.size() - std::string(s.suffix).size()), s.suffix);
    EXPECT_EQ(
        title.find("channel") != std::string::npos || title.find("Alpha") != std::string::npos,
        s.mode != 0);
  }
  // The solo filters make grey from one channel; the alpha view has none.
  const nxBCol c(10, 20, 30);
  struct Solo {
    int channel;
    nxBCol shown;
  };
  // SetChannel counts from 0 for red to 3 for alpha, with 7 for RGB, whereas viewMode and the menu
  // count from 1 with 0 for RGB. Channel 1 is thus mode 2 and item 3002. For the colour (10, 20,
  // 30) channel 1 gives (20, 20, 20); alpha and RGB leave it as it is.
  for (const Solo& s : {Solo{0, {10, 10, 10}}, Solo{1, {20, 20, 20}}, Solo{2, {30, 30, 30}},
                        Solo{3, {10, 20, 30}}, Solo{7, {10, 20, 30}}}) {
    SCOPED_TRACE(s.channel);
    // Starts each row from RGB, so that the result does not depend on the channel the row before
    // chose.
    view.SetChannel(7);
    view.SetChannel(s.channel);
    EXPECT_EQ((*view.soloFilter)(c), s.shown);
  }
}

TEST(RenderView, ButtonsFollowTheRenderStatus) {
  struct Case {
    bool rendering, paused, hasImage;
    bool render, pause, save, stop, saveEnabled;
    const char* pauseCaption;
  };
  // Render and Save share the panel with Pause and Stop: one pair is shown while a render runs,
  // the other when none does. The paused flag changes just the caption of Pause.
  const Case kCases[] = {
      {true, false, false, false, true, false, true, false, "&Pause"},
      {true, true, true, false, true, false, true, false, "PAUSED"},
      {false, false, true, true, false, true, false, true, "&Pause"},
      {false, false, false, true, false, true, false, false, "&Pause"},
  };
  // The push buttons show what the view gives them.
  Orvane::recording::RecordingPlatform platform;
  // The cast is unchecked. It holds because the platform was created before the view, so the
  // controls were given its recording implementations.
  auto imp =
      [](const apRenderViewQt::Button& b) -> Orvane::recording::RecordingPlatform::ControlImp& {
    return *static_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
        b.control->GetImplementation());
  };
  // Before any status has arrived the view must already look idle: Pause and Stop hidden, and Save
  // disabled because no image is known.
  apRenderView view(nullptr);
  view.Setup();
  EXPECT_FALSE(view.saveButton.enabled);
  EXPECT_FALSE(imp(view.saveButton).enabled);
  EXPECT_EQ(imp(view.saveButton).text, "&Save...");
  EXPECT_EQ(imp(view.renderButton).text, "&Render");
  EXPECT_EQ(imp(view.stopButton).text, "&Stop");
  EXPECT_FALSE(imp(view.pauseButton).visible);
  EXPECT_FALSE(imp(view.stopButton).visible);
  EXPECT_EQ(imp(view.pauseButton).text, "&Pause");
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rendering << c.paused << c.hasImage);
    view.UpdateButtons(c.rendering, c.paused, c.hasImage);
    EXPECT_EQ(view.renderButton.shown, c.render);
    EXPECT_EQ(view.pauseButton.shown, c.pause);
    EXPECT_EQ(view.saveButton.shown, c.save);
    EXPECT_EQ(view.stopButton.shown, c.stop);
    // While a render runs Save is hidden, so its enabled state is looked at in the idle rows.
    if (!c.rendering) {
      EXPECT_EQ(view.saveButton.enabled, c.saveEnabled);
    }
    EXPECT_EQ(std::string(view.pauseButton.caption.Str()), c.pauseCaption);
    EXPECT_EQ(imp(view.renderButton).visible, c.render);
    EXPECT_EQ(imp(view.pauseButton).visible, c.pause);
    EXPECT_EQ(imp(view.saveButton).visible, c.save);
    EXPECT_EQ(imp(view.stopButton).visible, c.stop);
    EXPECT_EQ(imp(view.saveButton).enabled, view.saveButton.enabled);
    EXPECT_EQ(imp(view.pauseButton).text, c.pauseCaption);
  }
  // The status line is a text control of font type 3.
  view.SetStatusText("Status of the buttons test");
  auto& status = *static_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
      view.StatusControl()->GetImplementation());
  EXPECT_EQ(status.text, "Status of the buttons test");
  EXPECT_EQ(status.fontType, 3u);
}

TEST(RenderView, TheHubsRenderStatusSetsTheButtons) {
  apRenderView view(nullptr);
  view.Setup();
  LV2RenderStatusMessageData status;
  status.rendering = 1;
  status.paused = 1;
  // The view is not called directly: Setup has made it listen to the core, and the message's data
  // pointer carries the status. The struct lives on the stack, so the buttons must be updated
  // before the send returns, as the checks right after it require.
  LV2SendMessageToCore(nullptr, kRenderStatusMessage, &status);
  EXPECT_FALSE(view.renderButton.shown);
  EXPECT_EQ(std::string(view.pauseButton.caption.Str()), "PAUSED");
  // A fresh struct clears rendering and paused together; keeping the old one would leave the view
  // in its paused state.
  status = LV2RenderStatusMessageData();
  status.hasRenderedImage = 1;
  LV2SendMessageToCore(nullptr, kRenderStatusMessage, &status);
  EXPECT_TRUE(view.renderButton.shown);
  EXPECT_TRUE(view.saveButton.enabled);
  EXPECT_EQ(std::string(view.pauseButton.caption.Str()), "&Pause");
  // Without a render node the buttons do nothing.
  view.RenderClicked();
  view.PauseClicked();
  view.StopClicked();
}

// A render node that counts as rendering until aborted, without a render behind it.
class RunningRenderNode : public apRenderNode {
 public:
  RunningRenderNode() { rendering_ = 1; }
};

// The platform's whole log line for this prompt: title, text and button captions, separated by
// bars. It is compared as a whole, so a changed word in the prompt has to be changed here as well.
constexpr char kStopPrompt[] =
    "MessageBox 1|Stop this rendering?|Lumivale is rendering. Closing the Render View will stop "
    "the rendering. Do you want to stop rendering?|&Continue Rendering|&Stop||1|2";

// The answer is the button's place: 0 continues the render and keeps the view open, 1 stops the
// render and lets it close. Without an active render node there is nothing to ask about, so the
// view closes and the node, which the window does not know, goes on.
TEST(RenderView, ClosingDuringARenderAsksTheMainWindowAndStopsOnlyOnStop) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apRenderView view(&window);
  struct Case {
    const char* name;
    int answer;  // -1: the window has no active render node
    bool closes, stillRendering, asked;
  };
  const Case kCases[] = {
      {"no active render node", -1, true, true, false},
      {"continue rendering", 0, false, true, true},
      {"stop", 1, true, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A platform for each row, so that every row starts with an empty log.
    Orvane::recording::RecordingPlatform platform;
    platform.messageBoxAnswer = c.answer;
    RunningRenderNode node;
    window.SetActiveRenderNode(c.answer < 0 ? nullptr : &node);
    EXPECT_EQ(view.CanYouClose(), c.closes);
    EXPECT_EQ(node.IsRendering(), c.stillRendering);
    EXPECT_EQ(platform.log,
              c.asked ? std::vector<std::string>{kStopPrompt} : std::vector<std::string>{});
    // The node dies at the end of the row while the window lives on, so the window has to let go
    // of it first.
    window.SetActiveRenderNode(nullptr);
  }
  // Where nothing is shown the box answers its cancel button, Stop: a headless close ends the
  // render instead of leaving it running without its view.
  RunningRenderNode node;
  window.SetActiveRenderNode(&node);
  EXPECT_TRUE(view.CanYouClose());
  EXPECT_FALSE(node.IsRendering());
  // The reason given names what stops the render; an empty one stands for closing or quitting.
  Orvane::recording::RecordingPlatform platform;
  platform.messageBoxAnswer = 0;
  RunningRenderNode other;
  window.SetActiveRenderNode(&other);
  // The answer 0 refuses, so the call returns false. What is checked is the wording, which now
  // speaks of closing and of quitting because no particular reason was given.
  EXPECT_FALSE(window.ConfirmStopRendering(""));
  ASSERT_EQ(platform.log.size(), 1u);
  EXPECT_NE(platform.log[0].find("Lumivale is rendering. Closing the Render View or quitting "
                                 "Lumivale will stop the rendering."),
            std::string::npos);
  window.SetActiveRenderNode(nullptr);
  EXPECT_TRUE(apRenderView(nullptr).CanYouClose());
}

TEST(RenderView, RenderWithoutARenderNodeExplainsAndStopAsksFirst) {
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apRenderView view(&window);
  Orvane::recording::RecordingPlatform platform;
  // With a window but no active render node the user is told why nothing starts. That differs from
  // a view without a window, whose Render button does nothing at all.
  view.RenderClicked();
  EXPECT_EQ(platform.log,
            (std::vector<std::string>{
                "MessageBox 0|Unable to render|There is no active renderer so rendering cannot "
                "start. Please select a renderer in the Renderers project view node list."
                "|OVDEFAULTTEXT|||1|2"}));
  // Stop asks with a shorter text than closing does, since no window is about to go. The node
  // counts as rendering when the loop begins, so it is still rendering after answer 0 and not
  // after answer 1.
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    platform.log.clear();
    platform.messageBoxAnswer = answer;
    RunningRenderNode node;
    window.SetActiveRenderNode(&node);
    view.StopClicked();
    EXPECT_EQ(node.IsRendering(), answer == 0);
    EXPECT_EQ(platform.log,
              (std::vector<std::string>{"MessageBox 1|Stop this rendering?|Do you want to stop "
                                        "this rendering?|&Continue Rendering|&Stop||1|2"}));
    window.SetActiveRenderNode(nullptr);
  }
}

// The text shown last is remembered for all views together. The second view is therefore left
// empty by a text the first one showed, and takes the next text because it differs. A test that
// reads a status line must use a text other than the last one set.
TEST(RenderView, AStatusTextShownByAnyViewIsNotSetAgain) {
  apRenderView a(nullptr), b(nullptr);
  a.SetStatusText("Rendering");
  EXPECT_EQ(std::string(a.StatusControlText().Str()), "Rendering");
  b.SetStatusText("Rendering");
  EXPECT_EQ(std::string(b.StatusControlText().Str()), "");
  b.SetStatusText("Done");
  EXPECT_EQ(std::string(b.StatusControlText().Str()), "Done");
}

// A project of an application window with a render node whose 4 x 3 images were rendered, and
// the pan view shown at full size.
class RenderViewOfANode : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    // The static makes the registration run once in the process, although SetUp runs for each
    // test. It has to come before CreateChild, which looks the render class up by name.
    static const unsigned registered = apRegisterBuiltInClasses();
    (void)registered;
    window.Setup();
    project = window.GetProject();
    ASSERT_NE(project, nullptr);
    node = dynamic_cast<apRenderNode*>(project->CreateChild("render"));
    ASSERT_NE(node, nullptr);
    // From here the project and the view find the node through the project's active render node; a
    // view without one has nothing to draw from.
    project->SetActiveRenderNode(node);
    node->image_width = 4;
    node->image_height = 3;
    // Creates the bundle that Bundle returns, with its float images and its byte display images.
    // The sizes are given to the images one by one below.
    node->SetupImages(nullptr, nullptr, false, false, false, false);
    nxRenderedImageBundle& b = Bundle();
    for (unsigned long i = 0; i < b.images->NumImages(); ++i)
      ASSERT_TRUE(b.images->Image(i)->Init(0, 0, 4, 3));
    ASSERT_TRUE(b.colourImage->Init(0, 0, 4, 3));
    ASSERT_TRUE(b.alphaImage->Init(0, 0, 4, 3));
    unsigned long rgb = 0;
    ASSERT_TRUE(b.images->FindType(lvRgb, rgb));
    // Every pixel can be told from its neighbours by its red, 0.1 per column, and green, 0.25 per
    // row. Blue is -1 in column 0 and 1 elsewhere, so that a conversion must clamp it at 0.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        b.images->Image(rgb)->Pixel(x, y) = nxFCol(0.1f * x, 0.25f * y, x == 0 ? -1.0f : 1.0f);
    // At full size one bitmap pixel is one image pixel, which lets Shown translate just by
    // flipping the row.
    view.SetImageSizeAndFit(4, 3, true, 1.0);
    testing::internal::GetCapturedStdout();
  }
  // Runs before the members are destroyed, so the project no longer refers to the view or to an
  // active node when they go.
  void TearDown() override {
    project->SetRenderView(nullptr);
    project->SetActiveRenderNode(nullptr);
  }
  // The newest bundle. The list must not be empty, so it cannot be called after a test has cleared
  // it.
  nxRenderedImageBundle& Bundle() { return project->RenderedImageSet().bundles.back(); }
  // The bitmap pixel of image pixel (x, y): rows are flipped.
  Pixel Shown(int x, int y) const { return view.Bitmap()->GetPixel(x, 2 - y); }
  // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128 and 0.25 gives 63.75 + 0.5, cut to 64.
  // It does not clamp, so v must lie between 0 and 1.
  static uint8_t Byte(float v) { return static_cast<uint8_t>(255.0f * v + 0.5f); }

  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apProject* project = nullptr;  // kept by the window's process
  apRenderNode* node = nullptr;  // owned by the project
  apRenderViewManip view{&window};
};

TEST_F(RenderViewOfANode, OpeningOnAKeptImageDrawsItFittedAndFlipped) {
  Bundle().colourImage->Fill(nxBCol(0, 0, 0));
  // A single coloured pixel on black shows both the flip and the stretch: image row 0 has to
  // appear in the bitmap's last row, and the bitmap's first row shows image row 2, which is black.
  Bundle().colourImage->Pixel(0, 0) = nxBCol(200, 100, 50);
  struct Case {
    float aspect;
    int width, height;
    Pixel topLeftOfRowZero;  // the bitmap's bottom-left pixel shows image pixel (0, 0)
  };
  for (const Case& c :
       {Case{1.0f, 4, 3, {200, 100, 50, 255}}, Case{2.0f, 8, 3, {200, 100, 50, 255}}}) {
    SCOPED_TRACE(c.aspect);
    // Set before the view is made, because Setup takes size and aspect from the kept bundle. An
    // aspect of 2 turns the 4 x 3 image into an 8 x 3 bitmap.
    Bundle().pixelAspect = c.aspect;
    apRenderViewManip opened(&window);
    opened.Setup();
    ASSERT_NE(opened.Bitmap(), nullptr);
    EXPECT_EQ(opened.Bitmap()->Width(), c.width);
    EXPECT_EQ(opened.Bitmap()->Height(), c.height);
    EXPECT_EQ(opened.Bitmap()->GetPixel(0, c.height - 1), c.topLeftOfRowZero);
    EXPECT_EQ(opened.Bitmap()->GetPixel(0, 0), (Pixel{0, 0, 0, 255}));
    EXPECT_TRUE(opened.saveButton.enabled);
  }
  Bundle().pixelAspect = 1.0f;
}

TEST_F(RenderViewOfANode, TheViewHearsItsRenderNodeFinishAndChangesNothing) {
  EXPECT_TRUE(view.IsTalkingWith(node));
  // The flush count, title and a pixel are taken before the message, so that a redraw would show
  // in the count even if it painted the same picture.
  const int flushes = view.Flushes();
  const std::string title = view.Title().Str();
  const Pixel shown = view.Bitmap()->GetPixel(0, 0);
  node->SendAMessage(kNxRenderFinishedMessage, nullptr);
  EXPECT_EQ(view.Flushes(), flushes);
  EXPECT_EQ(std::string(view.Title().Str()), title);
  EXPECT_EQ(view.Bitmap()->GetPixel(0, 0), shown);
  EXPECT_TRUE(view.Ready());
}

TEST_F(RenderViewOfANode, AViewGoneIsForgottenByTheProject) {
  {
    // The view is destroyed at the end of this block while the project still refers to it, so its
    // destructor has to clear the project's pointer. It may do so only for itself: the second half
    // ends a view that is not the project's.
    auto other = std::make_unique<apRenderViewManip>(&window);
    project->SetRenderView(other.get());
  }
  EXPECT_EQ(project->PRenderView(), nullptr);
  // Another view's end leaves the project's view alone.
  project->SetRenderView(&view);
  { apRenderViewManip other(&window); }
  EXPECT_EQ(project->PRenderView(), &view);
}

TEST_F(RenderViewOfANode, KeysWheelAndButtonsZoomAndSolo) {
  view.ZoomTo(1.0f);
  EXPECT_TRUE(view.HandleKeyAction(apRenderViewManip::kZoomInKey, 1));
  EXPECT_NEAR(view.Zoom(), 1.05f, 1e-5);
  // Three wheel steps out take 0.15 off, from 1.05 to 0.90. One key press counts as one step.
  view.HandleWheelAction(apRenderViewManip::kZoomOutKey, 3);
  EXPECT_NEAR(view.Zoom(), 0.9f, 1e-5);
  view.HandleButtonReleaseAction(apRenderViewManip::kShowFullSize);
  EXPECT_FLOAT_EQ(view.Zoom(), 1.0f);
  // Solo keys act on key down only.
  EXPECT_TRUE(view.HandleKeyAction(108, 2));
  EXPECT_EQ(view.viewMode, 0);
  EXPECT_TRUE(view.HandleKeyAction(108, 1));
  EXPECT_EQ(view.viewMode, 2);
  EXPECT_TRUE(view.HandleKeyAction(110, 1));
  EXPECT_EQ(view.viewMode, 4);
  EXPECT_FALSE(view.HandleKeyAction(95, 1));
}

TEST_F(RenderViewOfANode, RefreshedBytesPassTheDisplayFilterAndRowsAreFlipped) {
  ASSERT_EQ(view.RenderNode(), node);
  // An identity display filter: the bytes are the clamped float pixels.
  Bundle().byteImages->SetFilter(0, nullptr);
  // With the second flag true the whole picture is made again from the float image. With it false,
  // just the dirty region of a running render would be drawn.
  node->UpdateRenderView(false, true, &view);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      // Column 0 holds blue at -1, which lies outside what Byte takes, so the clamped results 0
      // and 255 are written out.
      const Pixel want{Byte(0.1f * x), Byte(0.25f * y), static_cast<uint8_t>(x == 0 ? 0 : 255),
                       255};
      EXPECT_EQ(Shown(x, y), want);
      // The conversion goes into the bundle's byte image first and the view copies from there, so
      // both have to hold the new colours.
      EXPECT_EQ(Bundle().colourImage->Pixel(x, y), nxBCol(want.r, want.g, want.b));
    }
  // Through a gamma filter of 2.
  nxGammaCorrectionFColFilter gamma(2.0);
  // A gamma of 2 takes the square root: at (2, 1) red 0.2 becomes 0.447, byte 114, and green 0.25
  // becomes 0.5, byte 128. The filter is a local, so the list is given the bundle's own filter
  // again before the test ends.
  Bundle().byteImages->SetFilter(0, &gamma);
  node->UpdateRenderView(false, true, &view);
  EXPECT_EQ(Shown(2, 1).r, Byte(std::sqrt(0.2f)));
  EXPECT_EQ(Shown(2, 1).g, Byte(0.5f));
  Bundle().byteImages->SetFilter(0, Bundle().colourFilter);
}

TEST_F(RenderViewOfANode, ARegionCopiesOnlyItsPixelsAndTheSoloFilterApplies) {
  // The byte image is filled directly, without the float image and display filter, so what appears
  // in the view can have come only from the copy.
  Bundle().colourImage->Fill(nxBCol(10, 20, 30));
  // The corners are left, top, right and bottom, the last two included, so this is the single
  // pixel (3, 0). Drawing also takes in (2, 0) and (3, 1), while (1, 0) and (3, 2) lie outside and
  // stay black.
  view.CopyImageRegion(3, 0, 3, 0, false);
  // Without a dirty region of a running render nothing is drawn.
  node->UpdateRenderView(false, false, &view);
  // The region grows by one view pixel to the left and up, clamped to the picture.
  EXPECT_EQ(Shown(3, 0), (Pixel{10, 20, 30, 255}));
  EXPECT_EQ(Shown(2, 0), (Pixel{10, 20, 30, 255}));
  EXPECT_EQ(Shown(1, 0), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(Shown(3, 1), (Pixel{10, 20, 30, 255}));
  EXPECT_EQ(Shown(3, 2), (Pixel{0, 0, 0, 255}));
  // Choosing green redraws everything through its solo filter.
  view.SetChannel(1);
  EXPECT_EQ(Shown(0, 2), (Pixel{20, 20, 20, 255}));
}

// Adds nothing but a type of its own, by which dynamic_cast can tell whether this filter is still
// in place.
class Marked : public nxFColFilter {};

TEST_F(RenderViewOfANode, AToneMapChangeRebuildsTheDisplayFiltersWithAView) {
  // The parameters that go into the display filter. A parameter added to that filter belongs here
  // too; one like "detail" must not cause a rebuild.
  const char* kToneMap[] = {"use_ocio_tonemap_and_display",
                            "soft_clip_effect",
                            "soft_clip_softness",
                            "compensate_soft_clip",
                            "contrast",
                            "contrast_adjust",
                            "gamma_correction",
                            "pure_gamma",
                            "srgb",
                            "srgb_with_custom_gamma"};
  struct Case {
    const char* param;
    bool withView;
    bool rebuilt;
  };
  std::vector<Case> cases;
  for (const char* p : kToneMap) cases.push_back({p, true, true});
  // Without a view nobody sees the display image, so even a tone-map parameter leaves filters and
  // bytes alone.
  cases.push_back({"gamma_correction", false, false});
  cases.push_back({"detail", true, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.param << " view " << c.withView);
    project->SetRenderView(c.withView ? &view : nullptr);
    // A colour the float image cannot produce at the pixel checked below, where red is 0.3 and
    // green 0.5, so a new conversion is certain to change it.
    Bundle().colourImage->Fill(nxBCol(1, 2, 3));
    // Marked filters in place of the present ones: a rebuilt filter is not marked.
    nxRenderedImageBundle& b = Bundle();
    // The old filters are destroyed before their pointers are overwritten, since nothing else in
    // the bundle would lead back to them.
    apRenderNode::DestroyFilter(b.colourFilter);
    apRenderNode::DestroyFilter(b.alphaFilter);
    b.colourFilter = new Marked();
    b.alphaFilter = new Marked();
    // The byte image list keeps filter pointers of its own. They have to be moved along with the
    // bundle's, or the next conversion would use the filters just destroyed. The two comparisons
    // after the parameter change check that the rebuild keeps both in step.
    b.byteImages->SetFilter(0, b.colourFilter);
    b.byteImages->SetFilter(1, b.alphaFilter);
    int index = 0;
    ASSERT_TRUE(node->FindParam(index, c.param));
    node->OnParamChanged(index, nxWhoSystem);
    EXPECT_EQ(dynamic_cast<Marked*>(b.colourFilter) == nullptr, c.rebuilt);
    EXPECT_EQ(dynamic_cast<Marked*>(b.alphaFilter) == nullptr, c.rebuilt);
    EXPECT_EQ(Bundle().byteImages->Filter(0), Bundle().colourFilter);
    EXPECT_EQ(Bundle().byteImages->Filter(1), Bundle().alphaFilter);
    // The byte image was made again from the float image.
    EXPECT_EQ(Bundle().colourImage->Pixel(3, 2) != nxBCol(1, 2, 3), c.rebuilt);
  }
}

TEST(RenderViewSave, FilterOrderFollowsThePreference) {
  struct Case {
    int preference;
    std::vector<int> ids;  // 1 BMP, 2 SGI, 3 EXR, 4 TIFF, 5 HDR
  };
  // The order without a preference is 3, 5, 4, 2, 1. A known preference moves its format to the
  // front and leaves the rest as they were: 8 names BMP and gives 1, 3, 5, 4, 2. Preferences 2 and
  // 7 both name TIFF, and 0, 9 and 11 change nothing.
  const Case kCases[] = {{1, {2, 3, 5, 4, 1}}, {2, {4, 3, 5, 2, 1}},  {7, {4, 3, 5, 2, 1}},
                         {8, {1, 3, 5, 4, 2}}, {10, {5, 3, 4, 2, 1}}, {0, {3, 5, 4, 2, 1}},
                         {9, {3, 5, 4, 2, 1}}, {11, {3, 5, 4, 2, 1}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.preference);
    std::vector<int> ids;
    for (const apFileFilterItem& f : apRenderViewSaveFilters(c.preference))
      ids.push_back(f.GetID());
    EXPECT_EQ(ids, c.ids);
  }
  // In the order without a preference the TIFF filter stands at index 2 and SGI at index 3.
  const std::vector<apFileFilterItem> f = apRenderViewSaveFilters(0);
  EXPECT_EQ(std::string(f[2].GetDescription().Str()), "TIFF");
  ASSERT_EQ(f[2].GetNumExtensions(), 2);
  nxString second;
  ASSERT_TRUE(f[2].GetExtension(1, second));
  EXPECT_EQ(std::string(second.Str()), "tiff");
  EXPECT_EQ(std::string(f[3].GetDescription().Str()), "SGI RGB");
}

TEST(RenderViewSave, NamesAreCompletedForTheChosenFilter) {
  struct Case {
    int filter;
    const char* chosen;
    const char* name;
    bool exr, hdr, tiff;
  };
  // A name is completed, not corrected: an extension the filter does not know stays and the
  // filter's first one is added, so shot.png becomes shot.png.rgb. Any of the filter's extensions
  // is accepted in either case, so shot.SGI and shot.tiff remain as typed.
  const Case kCases[] = {
      {2, "shot.png", "shot.png.rgb", false, false, false},
      {2, "shot.SGI", "shot.SGI", false, false, false},
      {1, "shot.png", "shot.png.bmp", false, false, false},
      {4, "shot.png", "shot.png.tif", false, false, true},
      {4, "shot.TIF", "shot.TIF", false, false, true},
      {4, "shot.tiff", "shot.tiff", false, false, true},
      {3, "shot", "shot.exr", true, false, false},
      {5, "shot.hdr", "shot.hdr", false, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.chosen);
    nxString name;
    // The flags start as true, so a false found afterwards must have been written by the call.
    bool exr = true, hdr = true, tiff = true;
    ASSERT_TRUE(apRenderViewSaveName(c.filter, nxString(c.chosen), name, exr, hdr, tiff));
    EXPECT_EQ(std::string(name.Str()), c.name);
    EXPECT_EQ(exr, c.exr);
    EXPECT_EQ(hdr, c.hdr);
    EXPECT_EQ(tiff, c.tiff);
  }
  nxString name;
  bool exr, hdr, tiff;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(apRenderViewSaveName(9, nxString("shot"), name, exr, hdr, tiff));
  // Both streams are joined, so the test does not depend on which of them the error goes to.
  const std::string said =
      testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Unknown filter selected: Please report this to Brightfold Software"),
            std::string::npos);
}

// Records the hub's messages.
class HubListener : public Orvane::OVMessenger {
 public:
  HubListener() { ListenTo(LV2Core::Instance()); }
  // Keeps the message's data pointer without following it; the saving tests compare it with the
  // address of the view that saved.
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kCurrentRenderSavedMessage) saved.push_back(message.GetData());
  }
  std::vector<void*> saved;
};

TEST_F(RenderViewOfANode, SavingWritesTheViewedImageAndTellsTheHubOnlyForRgb) {
  namespace fs = boost::filesystem;
  // A random folder name keeps runs at the same time from finding each other's files.
  const fs::path folder = fs::temp_directory_path() / fs::unique_path("lv-view-%%%%-%%%%");
  fs::create_directories(folder);
  node->UpdateRenderView(false, true, &view);
  HubListener hub;
  struct Case {
    const char* what;
    int channel;  // 7: RGB
    int filter;
    const char* file;
    bool written;
  };
  const Case kCases[] = {
      {"rgb as bmp", 7, 1, "rgb.bmp", true},
      {"alpha as sgi", 3, 2, "alpha.rgb", true},
      // Headless option dialogs are cancelled: nothing is written.
      {"rgb as exr", 7, 3, "rgb.exr", false},
      {"rgb as tiff", 7, 4, "rgb.tif", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    view.SetChannel(7);
    view.SetChannel(c.channel);
    hub.saved.clear();
    // The name is passed without its extension, so finding the file also proves the completion:
    // the base "alpha" with the SGI filter has to end up as alpha.rgb.
    const nxString base((folder / fs::path(c.file).stem()).string().c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(view.SaveViewedImageAs(c.filter, base), c.written);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fs::exists(folder / c.file), c.written);
    // The hub hears of a saved render when the RGB picture itself was written. A saved alpha
    // image, or a save that was cancelled, is not announced.
    const bool told = c.written && c.channel == 7;
    ASSERT_EQ(hub.saved.size(), told ? 1u : 0u);
    if (told) {
      EXPECT_EQ(hub.saved[0], static_cast<void*>(&view));
    }
  }
  // The Save command without a file chooser writes nothing.
  view.SetChannel(7);
  view.SaveViewedImage();
  EXPECT_TRUE(hub.saved.empty());
  fs::remove_all(folder);
}

}  // namespace

namespace {

// Records the render status the hub passes on.
class StatusListener : public Orvane::OVMessenger {
 public:
  StatusListener() { ListenTo(LV2Core::Instance()); }
  // Copies the struct, because the data pointer belongs to the sender and need not outlive the
  // call. Messages of this id without data are passed over.
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kRenderStatusMessage && message.GetData())
      seen.push_back(*static_cast<const LV2RenderStatusMessageData*>(message.GetData()));
  }
  std::vector<LV2RenderStatusMessageData> seen;
};

TEST_F(RenderViewOfANode, PausingShowsItsStatusAndTellsTheHubInOrder) {
  // The node reaches the status line through the project's view, which the fixture has not set.
  project->SetRenderView(&view);
  StatusListener hub;
  // The node comes from the project and has no render running, so rendering is reported as 0
  // beside paused as 1. Has-image is 1 because the fixture's bundle is there.
  node->PauseRenderImmediately();
  EXPECT_EQ(std::string(view.StatusControlText().Str()), "PAUSED render");
  ASSERT_EQ(hub.seen.size(), 1u);
  EXPECT_EQ(hub.seen[0].hasRenderedImage, 1);
  EXPECT_EQ(hub.seen[0].paused, 1);
  EXPECT_EQ(hub.seen[0].rendering, 0);
  EXPECT_EQ(hub.seen[0].renderNode, node);
  node->UnpauseRender();
  EXPECT_EQ(std::string(view.StatusControlText().Str()), "Rendering...");
  ASSERT_EQ(hub.seen.size(), 2u);
  EXPECT_EQ(hub.seen[1].hasRenderedImage, 1);
  EXPECT_EQ(hub.seen[1].paused, 0);
  EXPECT_EQ(hub.seen[1].renderNode, node);
  // Without a bundle the view is told there is no image.
  apRenderedImageSet& set = project->RenderedImageSet();
  // The bundles hold plain pointers to their images and filters, so these are released one bundle
  // at a time before the list is cleared; clear alone would lose them.
  for (nxRenderedImageBundle& bundle : set.bundles)
    apRenderedImageSet::ClearBundleAndFilters(bundle);
  set.bundles.clear();
  node->UpdateRenderViewButtons();
  ASSERT_EQ(hub.seen.size(), 3u);
  EXPECT_EQ(hub.seen[2].hasRenderedImage, 0);
}

}  // namespace

namespace {

// The fitting rules where only one side is bounded, the work area's side margin, the rounding of
// the viewed percentages and the pixel aspect written to six digits.
TEST(RenderView, FittingKeepsTheAspectWithinOnePercent) {
  struct Case {
    const char* name;
    bool manip;
    int width, height;
    double aspect;
    int workW, workH;
    double scaleX, scaleY;
    const char* title;
  };
  // The smaller of the two ratios is used for both directions: 1100 x 700 has 0.925 across and
  // needs no reduction down, 1000 x 760 has 0.945 down. An aspect below 1 stretches the height by
  // its inverse and leaves the width alone, so 0.75 gives 4 / 3 down, written as 1:1.33333.
  const Case kCases[] = {
      // 1018 / 1100 across, 1 down: the height follows the width, 92.5 % rounds up.
      {"too wide", false, 1100, 700, 1.0, 0, 0, 1018.0 / 1100, 1018.0 / 1100,
       "Render View: 1100x700 (viewing 93% : 93%)"},
      // 1 across, 718 / 760 down: the width follows the height.
      {"too high", false, 1000, 760, 1.0, 0, 0, 718.0 / 760, 718.0 / 760,
       "Render View: 1000x760 (viewing 94% : 94%)"},
      // The work area keeps 6 pixels across: 1280 / 1920.
      {"work area across", false, 1920, 1080, 1.0, 1286, 1000, 1280.0 / 1920, 1280.0 / 1920,
       "Render View: 1920x1080 (viewing 67% : 67%)"},
      {"pixel aspect three quarters", true, 400, 300, 0.75, 0, 0, 1.0, 4.0 / 3,
       "Render View: 400x300 (pixel aspect 1:1.33333) @ 100%"},
      {"pixel aspect of many digits", true, 400, 300, 1.2345678, 0, 0, 1.2345678, 1.0,
       "Render View: 400x300 (pixel aspect 1.23457:1) @ 100%"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<apRenderView> view;
    if (c.manip) {
      view = std::make_unique<apRenderViewManip>(nullptr);
    } else {
      view = std::make_unique<apRenderView>(nullptr);
    }
    view->SetWorkArea(c.workW, c.workH);
    view->SetImageSize(c.width, c.height, c.aspect);
    EXPECT_NEAR(view->scaleX, c.scaleX, 1e-6);
    EXPECT_NEAR(view->scaleY, c.scaleY, 1e-6);
    EXPECT_EQ(std::string(view->Title().Str()), c.title);
  }
}

// A region grows by one view pixel on every side: (1, 1) alone draws columns and rows 0 to 2.
TEST_F(RenderViewOfANode, ARegionInsideThePictureGrowsByOnePixelEachWay) {
  Bundle().colourImage->Fill(nxBCol(10, 20, 30));
  view.CopyImageRegion(1, 1, 1, 1, false);
  // Every row is drawn but column 3 stays black: the region reaches columns 0 to 2, and the
  // picture has one column more than that and just three rows.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(Shown(x, y), x <= 2 ? (Pixel{10, 20, 30, 255}) : (Pixel{0, 0, 0, 255}));
    }
}

// Shown at half size, view pixel v shows image pixel floor((v + 0.5) / 0.5) = 2v + 1.
TEST_F(RenderViewOfANode, AReducedViewShowsThePixelUnderEachViewPixelsCentre) {
  // 2036 is twice the 1018 pixels a view has across, which makes the scale exactly one half. Four
  // rows are then shown as two, so the flipped row of vy is 1 - vy.
  constexpr int kWidth = 2036, kHeight = 4;
  node->image_width = kWidth;
  node->image_height = kHeight;
  nxRenderedImageBundle& b = Bundle();
  // The copy reads the byte image, so that is the one given the larger size; the float images keep
  // theirs and are not used here.
  ASSERT_TRUE(b.colourImage->Init(0, 0, kWidth, kHeight));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      b.colourImage->Pixel(x, y) = nxBCol(static_cast<uint8_t>(x % 256), 50 * y, 0);
  // With the fit flag false the view itself is reduced; with true it would keep the full size and
  // reduce the zoom.
  view.SetImageSizeAndFit(kWidth, kHeight, false, 1.0);
  ASSERT_FLOAT_EQ(view.scaleX, 0.5f);
  ASSERT_FLOAT_EQ(view.scaleY, 0.5f);
  ASSERT_EQ(view.Bitmap()->Height(), 2);
  view.CopyImageRegion(0, 0, kWidth - 1, kHeight - 1, false);
  for (int vy = 0; vy < 2; ++vy)
    for (int vx : {0, 3, 200}) {
      SCOPED_TRACE(testing::Message() << vx << "," << vy);
      // View pixel 200 shows column 401, whose red is 401 - 256 = 145, and view row 1 shows row 3
      // with green 150. Taking the pixel's corner and not its centre would give column 400 and row
      // 2.
      const int ix = 2 * vx + 1, iy = 2 * vy + 1;
      EXPECT_EQ(view.Bitmap()->GetPixel(vx, 1 - vy),
                (Pixel{static_cast<uint8_t>(ix % 256), static_cast<uint8_t>(50 * iy), 0, 255}));
    }
}

}  // namespace

namespace {

using ControlImp = Orvane::recording::RecordingPlatform::ControlImp;
// An unchecked cast, valid for controls created while a recording platform was in place. The same
// holds for the menus below.
ControlImp& Imp(Orvane::OVControl* control) {
  return *static_cast<ControlImp*>(control->GetImplementation());
}
Orvane::recording::MenuImp& RecordedMenu(Orvane::OVMenu* menu) {
  return *static_cast<Orvane::recording::MenuImp*>(menu->GetImplementation());
}

// Binds an input of the render-view domain to an action while it lives.
class ViewBinding {
 public:
  ViewBinding(int action, uint32_t buttons, int32_t wheelDirection, int32_t wheelAxis,
              uint32_t modifiers, int32_t key)
      : buttons_(buttons),
        direction_(wheelDirection),
        axis_(wheelAxis),
        modifiers_(modifiers),
        key_(key) {
    // The binding goes into the shared manager, so an object of this class belongs inside the life
    // of a DefaultBindings, which restores the map afterwards.
    DefaultBindings::Bindings()->AddBinding(kLV2RenderViewDomain, LV2InputAction(action), buttons_,
                                            direction_, axis_, modifiers_, key_, false);
  }
  // A binding is removed by its input, not by its action, which is why the whole input is kept in
  // the members. An input that a default binding also uses would take that one away too; the tests
  // add kSystemKey so that this cannot happen.
  ~ViewBinding() {
    DefaultBindings::Bindings()->RemoveBinding(kLV2RenderViewDomain, buttons_, direction_, axis_,
                                               modifiers_, key_);
  }

 private:
  uint32_t buttons_;
  int32_t direction_, axis_;
  uint32_t modifiers_;
  Orvane::OVKeyCode key_;
};

constexpr uint32_t kSystemKey = 8;  // a modifier no default binding of the view uses

// Wheel and button events reach the view's actions whether the window or its canvas (id 41)
// hears them, and only through the bindings of the render-view domain.
TEST_F(PanView, MouseEventsActThroughTheRenderViewBindings) {
  DefaultBindings defaults;
  using RV = apRenderViewManip;
  struct Case {
    const char* name;
    bool fromCanvas;
    uint32_t kind;
    int action;  // bound to the event's input; 0: nothing bound
    uint32_t button;
    int32_t direction, axis;
    float delta;
    bool handled;
    float from, zoom;
    int h, v;  // the bars, from 100 and 100; -1 not looked at
  };
  const float fit = 254.0f / 500;
  const uint32_t wheel = Orvane::OVMouseEvent::kWheelMoved, up = Orvane::OVMouseEvent::kButtonUp;
  // Wheel steps come from the delta: 2 steps in give 1 + 2 * 0.05 = 1.1, and a scroll by 3 takes
  // 100 to 103. The last row binds a button to an action meant for the wheel: the release finds
  // the binding, but a zoom step is no release action, so the event stays unhandled.
  const Case kCases[] = {
      {"wheel zooms in", false, wheel, RV::kZoomInKey, 0, 2, 2, 2, true, 1, 1.1f, 100, 100},
      {"canvas wheel zooms out", true, wheel, RV::kZoomOutKey, 0, 1, 2, 1, true, 1, 0.95f, 100,
       100},
      {"wheel scrolls right", false, wheel, RV::kScrollXRightKey, 0, 4, 1, 3, true, 1, 1, 103, 100},
      {"canvas wheel scrolls left", true, wheel, RV::kScrollXLeftKey, 0, 3, 1, 3, true, 1, 1, 97,
       100},
      {"wheel scrolls up", false, wheel, RV::kScrollYUpKey, 0, 2, 1, 5, true, 1, 1, 100, 95},
      {"canvas wheel scrolls down", true, wheel, RV::kScrollYDownKey, 0, 1, 1, 5, true, 1, 1, 100,
       105},
      {"an unbound wheel", false, wheel, 0, 0, 2, 2, 2, false, 1, 1, 100, 100},
      {"release fits", false, up, RV::kBestFitKey, 4, 0, 0, 0, true, 4, fit, -1, -1},
      {"canvas release shows full size", true, up, RV::kShowFullSize, 2, 0, 0, 0, true, 4, 1, -1,
       -1},
      {"a release bound to a wheel action", false, up, RV::kZoomInKey, 4, 0, 0, 0, false, 4, 4, -1,
       -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The start zoom is either 1, chosen by item 2007, or 4, by item 2010. It is chosen through
    // the menu so that the canvas size and the ranges of the bars are in place before the bars are
    // set to 100.
    view.ChooseZoomMenuItem(c.from == 1 ? 2007 : 2010);
    // A wheel zoom leaves its action set, which would otherwise be found by the check of the next
    // row.
    view.SetNavigationAction(0);
    view.HorizontalScrollBar().SetValue(100, 1);
    view.VerticalScrollBar().SetValue(100, 1);
    // Lives to the end of the row and is then taken out of the manager. The unbound row makes
    // none, and its event matches nothing.
    std::unique_ptr<ViewBinding> binding;
    if (c.action)
      binding =
          std::make_unique<ViewBinding>(c.action, c.button, c.direction, c.axis, kSystemKey, 0);
    Orvane::OVMouseEvent e;
    e.kind = c.kind;
    // Buttons, direction, axis and modifiers are set to the same values as in the binding, since
    // these together are what a binding is found by.
    e.allButtons = c.button;
    e.modifiers = kSystemKey;
    e.wheelDirection = c.direction;
    e.wheelAxis = c.axis;
    e.wheelDelta = c.delta;
    // The canvas passes its event on as a message whose data is the event itself, so the outcome
    // can be read just from e.handled. The window's own path returns it.
    if (c.fromCanvas) {
      Orvane::OVMessage message(Orvane::kOVMouseEventMessage, &e);
      view.ReceiveAMessage(&view.Canvas(), message);
      EXPECT_EQ(e.handled, c.handled ? 1 : 0);
    } else {
      EXPECT_EQ(view.HandleMouseEvent(e), c.handled);
    }
    EXPECT_NEAR(view.Zoom(), c.zoom, 1e-5);
    // A zoom by the wheel is the action the cursor follows.
    const bool wheelZoom =
        c.kind == wheel && (c.action == RV::kZoomInKey || c.action == RV::kZoomOutKey);
    EXPECT_EQ(view.NavigationAction(), wheelZoom ? c.action : 0);
    // The canvas takes the zoomed size.
    EXPECT_EQ(view.Canvas().GetWidth(), static_cast<int>(2000 * view.Zoom()));
    EXPECT_EQ(view.Canvas().GetHeight(), static_cast<int>(500 * view.Zoom()));
    if (c.h >= 0) {
      EXPECT_EQ(H(), c.h);
      EXPECT_EQ(V(), c.v);
    }
  }
  // A press bound to panning tracks the mouse over the canvas.
  ViewBinding pan(RV::kPanKey, 1, 0, 0, kSystemKey, 0);
  Orvane::OVMouseEvent press;
  press.kind = Orvane::OVMouseEvent::kButtonDown;
  press.allButtons = 1;
  press.modifiers = kSystemKey;
  // Handled because a drag began, which the fixture's active windows allow. The action lasts until
  // the tracker hears the release.
  EXPECT_TRUE(view.HandleMouseEvent(press));
  EXPECT_EQ(view.NavigationAction(), RV::kPanKey);
  Orvane::OVMouseEvent end;
  view.MouseTracker().MouseUp(end);
  EXPECT_EQ(view.NavigationAction(), 0);
}

// Keys the window's listeners leave act through the view's bindings; the solo keys on key
// down only, their other kinds consumed.
TEST_F(PanView, KeysActThroughTheRenderViewBindings) {
  DefaultBindings defaults;
  using RV = apRenderViewManip;
  struct Case {
    int action;
    uint32_t kind;
    bool handled;
    float zoom;  // from 2
    int h, v;    // from 100 and 100
    int mode;    // from 0
  };
  const float fit = 254.0f / 500;
  // A key is one step: zoom goes from 2 to 2.05 or 1.95 and a scroll moves one pixel. At best fit
  // the canvas, 1016 x 254, fits the pane, so the bars are not compared. Panning needs the mouse,
  // so a key bound to it is left unhandled, as is a key with no binding.
  const Case kCases[] = {
      {RV::kZoomInKey, 1, true, 2.05f, 100, 100, 0},
      {RV::kZoomOutKey, 1, true, 1.95f, 100, 100, 0},
      {RV::kBestFitKey, 1, true, fit, -1, -1, 0},
      {RV::kShowFullSize, 1, true, 1, 100, 100, 0},
      {RV::kScrollXLeftKey, 1, true, 2, 99, 100, 0},
      {RV::kScrollXRightKey, 1, true, 2, 101, 100, 0},
      {RV::kScrollYUpKey, 1, true, 2, 100, 99, 0},
      {RV::kScrollYDownKey, 1, true, 2, 100, 101, 0},
      {RV::kToggleSoloRedKey, 1, true, 2, 100, 100, 1},
      {108, 1, true, 2, 100, 100, 2},
      {109, 1, true, 2, 100, 100, 3},
      {RV::kToggleSoloAlphaKey, 1, true, 2, 100, 100, 4},
      {RV::kToggleSoloRedKey, Orvane::OVKeyEvent::kKeyUp, true, 2, 100, 100, 0},
      {RV::kPanKey, 1, false, 2, 100, 100, 0},
      {0, 1, false, 2, 100, 100, 0},
  };
  const int32_t code = 0x10070;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.action << " kind " << c.kind);
    // Zoom, bars and channel are all put back in each row, because the solo and zoom actions would
    // otherwise add up.
    view.ChooseZoomMenuItem(2009);  // 200 %
    view.HorizontalScrollBar().SetValue(100, 1);
    view.VerticalScrollBar().SetValue(100, 1);
    view.SetChannel(7);
    std::unique_ptr<ViewBinding> binding;
    if (c.action) binding = std::make_unique<ViewBinding>(c.action, 0, 0, 0, kSystemKey, code);
    Orvane::OVKeyEvent key;
    key.keyCode = static_cast<uint32_t>(code);
    key.modifiers = kSystemKey;
    key.kind = c.kind;
    EXPECT_EQ(view.HandleKeyEvent(key), c.handled);
    EXPECT_EQ(key.handled, c.handled ? 1 : 0);
    EXPECT_NEAR(view.Zoom(), c.zoom, 1e-5);
    EXPECT_EQ(view.Canvas().GetWidth(), static_cast<int>(2000 * view.Zoom()));
    if (c.h >= 0) {
      EXPECT_EQ(H(), c.h);
      EXPECT_EQ(V(), c.v);
    }
    EXPECT_EQ(view.viewMode, c.mode);
  }
  // A key a listener of the window takes is not the view's.
  struct Taker : Orvane::OVMessenger {
    // Marks every key event as handled. It hears them through the view, which passes a key to its
    // listeners before looking at its own bindings.
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
      if (m.GetMessageID() == Orvane::kOVKeyEventMessage)
        static_cast<Orvane::OVKeyEvent*>(m.GetData())->handled = 1;
    }
  } taker;
  taker.ListenTo(&view);
  ViewBinding red(RV::kToggleSoloRedKey, 0, 0, 0, kSystemKey, code);
  Orvane::OVKeyEvent key;
  key.keyCode = static_cast<uint32_t>(code);
  key.modifiers = kSystemKey;
  key.kind = 1;
  // The result is true because the event counts as handled, though not by the view: the red
  // binding is in place and the mode still stays 0.
  EXPECT_TRUE(view.HandleKeyEvent(key));
  EXPECT_EQ(view.viewMode, 0);
}

// The context click pops the zoom menu up, from a release anywhere or from its key while the
// mouse is inside; the item chosen zooms.
TEST_F(PanView, TheContextClickPopsUpTheZoomMenu) {
  DefaultBindings defaults;
  Orvane::recording::MenuImp& popUp = RecordedMenu(view.PopUpMenu());
  std::vector<std::string> texts = popUp.texts;
  EXPECT_EQ(texts, RecordedMenu(view.ZoomMenu()).texts);
  // Two inputs lead to the same action, so that the path of a button release and that of a key can
  // be tried in the same table.
  ViewBinding click(apRenderViewManip::kContextClick, 2, 0, 0, kSystemKey, 0);
  ViewBinding key(apRenderViewManip::kContextClick, 0, 0, 0, kSystemKey, 0x10071);
  Orvane::OVMessenger canvas;
  Orvane::OVMessage entered(Orvane::kOVMouseEnteredMessage), exited(Orvane::kOVMouseExitedMessage);
  struct Case {
    const char* name;
    bool byKey, inside;
    uint32_t choice;
    bool shown;
    float zoom;
  };
  // A release opens the menu even while the mouse is noted as outside; the key needs it inside,
  // and outside it is not even taken. A choice of 0 stands for a menu closed without choosing and
  // keeps the zoom at 1.
  const Case kCases[] = {
      {"release, 50%", false, false, 2006, true, 0.5f},
      {"release, dismissed", false, true, 0, true, 1.0f},
      {"release, best fit", false, true, 2001, true, 254.0f / 500},
      {"key inside, 400%", true, true, 2010, true, 4.0f},
      {"key outside", true, false, 2010, false, 1.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    view.ChooseZoomMenuItem(2007);
    view.ReceiveAMessage(&canvas, c.inside ? entered : exited);
    platform.contextualMenuChoice = c.choice;
    // The platform's mouse position and the event's global position are set to the same point, so
    // both paths have a place for the menu to open.
    platform.mousePosition = {30, 40};
    popUp.calls.clear();
    bool handled = false;
    if (c.byKey) {
      Orvane::OVKeyEvent k;
      k.keyCode = 0x10071;
      k.modifiers = kSystemKey;
      k.kind = 1;
      handled = view.HandleKeyEvent(k);
    } else {
      Orvane::OVMouseEvent e;
      e.kind = Orvane::OVMouseEvent::kButtonUp;
      e.allButtons = 2;
      e.modifiers = kSystemKey;
      e.globalPosition = {30, 40};
      handled = view.HandleMouseEvent(e);
    }
    EXPECT_EQ(handled, c.shown);
    ASSERT_EQ(popUp.calls.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(popUp.calls[0].rfind("Show ", 0), 0u);
    }
    EXPECT_NEAR(view.Zoom(), c.zoom, 1e-5);
  }
  platform.contextualMenuChoice = 0;
}

// The toolbar: its buttons' tooltips and menus, a zoom choice that redraws the canvas, the
// channel choice and its check marks set before the menu shows (49), the minimum size.
TEST_F(PanView, TheToolbarsButtonsAndMenus) {
  struct Tip {
    Orvane::OVControl* control;
    const char* tooltip;
  };
  for (const Tip& t : {Tip{view.ZoomButton(), "Zoom the render."},
                       Tip{view.ChannelButton(), "Choose image channels to view (RGBA)."},
                       Tip{view.SetPreviewButton(),
                           "Click to make this render the preview for the current project."}}) {
    SCOPED_TRACE(t.tooltip);
    EXPECT_EQ(Imp(t.control).tooltip, t.tooltip);
  }
  EXPECT_EQ(Imp(view.ToolbarPlacard()).bounds.bottom - Imp(view.ToolbarPlacard()).bounds.top, 20);
  // The empty text is the separator. It takes an ID like the other entries, so the ID follows from
  // the place: 100% is the seventh entry and therefore item 2007, and choosing 2002, the
  // separator, does nothing.
  const std::vector<std::string> zoomTexts = {"Best Fit", "",     "10%",  "15%",  "25%", "50%",
                                              "100%",     "150%", "200%", "400%", "800%"};
  EXPECT_EQ(RecordedMenu(view.ZoomMenu()).texts, zoomTexts);
  for (uint32_t i = 1; i <= 11; ++i) EXPECT_EQ(view.ZoomMenu()->FindIDFromIndex(i), 2000 + i);
  EXPECT_EQ(RecordedMenu(view.ChannelMenu()).texts,
            (std::vector<std::string>{"RGB", "Red", "Green", "Blue", "Alpha"}));
  // The channel items start at 3000, not 3001, so item 3000 + mode is the one to be checked.
  for (uint32_t i = 1; i <= 5; ++i) EXPECT_EQ(view.ChannelMenu()->FindIDFromIndex(i), 2999 + i);

  struct Zoom {
    uint32_t item;
    float zoom;
  };
  for (const Zoom& z :
       {Zoom{2003, 0.1f}, Zoom{2005, 0.25f}, Zoom{2011, 8.0f}, Zoom{2001, 0.508f}}) {
    SCOPED_TRACE(z.item);
    // None of the choices is 300 %, so each of them is a real change and must cause a redraw.
    view.ZoomTo(3.0f);
    const int redraws = Imp(&view.Canvas()).redraws;
    view.ZoomButton()->SetMenuValueByID(z.item, 1);
    EXPECT_NEAR(view.Zoom(), z.zoom, 1e-5);
    EXPECT_GT(Imp(&view.Canvas()).redraws, redraws);
  }

  struct Channel {
    uint32_t item;
    int mode;
  };
  // Run on from one another: 3001 is chosen twice, and the second time switches red off and goes
  // back to RGB.
  for (const Channel& c : {Channel{3002, 2}, Channel{3004, 4}, Channel{3001, 1}, Channel{3001, 0},
                           Channel{3003, 3}, Channel{3000, 0}}) {
    SCOPED_TRACE(c.item);
    view.ChannelButton()->SetMenuValueByID(c.item, 1);
    EXPECT_EQ(view.viewMode, c.mode);
    view.ChannelButton()->PrepareMenu();
    // Looks at all five items, so a check mark left on the channel chosen before is found too.
    for (uint32_t id = 3000; id <= 3004; ++id)
      EXPECT_EQ(view.ChannelMenu()->IsMenuItemChecked(id, false),
                id == static_cast<uint32_t>(3000 + c.mode))
          << id;
  }
  // The menu's own preparation checks the item too.
  view.SetChannel(2);
  view.ChannelMenu()->PrepareMenu();
  EXPECT_TRUE(view.ChannelMenu()->IsMenuItemChecked(3003, false));
  EXPECT_FALSE(view.ChannelMenu()->IsMenuItemChecked(3000, false));

  // Window calls are logged just around Setup, so the first entry is the content rectangle that
  // Setup asks for: 640 wide and 500 high at (100, 100).
  platform.windowCallsLogged = true;
  platform.log.clear();
  view.Setup();
  platform.windowCallsLogged = false;
  // top, left, bottom, right
  EXPECT_EQ(platform.log.at(0), "Content 100,100,600,740");
  Orvane::OVPoint minimum;
  view.GetMinimumSize(minimum);
  EXPECT_EQ(minimum.x, 430);
  EXPECT_EQ(minimum.y, 180);
  // The window the application makes is titled "RenderView".
  Orvane::OVRect bounds;
  apRenderViewManip made(nullptr, 4, 0, bounds);
  EXPECT_EQ(made.GetCreationTitle(), "RenderView");
}

// A click of each panel button reaches its handler.
TEST(RenderView, AClickOnAPanelButtonReachesItsHandler) {
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVRect bounds;
  apApplicationWindow window{nullptr, 2, 15, bounds, apApplicationWindow::kTitle};
  apRenderViewManip view(&window);
  // The click is made on the control and not on the view's method, so the test covers the
  // connection between them. The window has no active render node yet, which makes the explanation
  // the proof that Render was reached.
  view.renderButton.control->Action();
  ASSERT_EQ(platform.log.size(), 1u);
  EXPECT_EQ(platform.log[0].rfind("MessageBox 0|Unable to render|", 0), 0u);

  RunningRenderNode node;
  window.SetActiveRenderNode(&node);
  platform.log.clear();
  // One button pauses and resumes: what a click does depends on the node's state, which is why it
  // is clicked twice.
  view.pauseButton.control->Action();
  EXPECT_TRUE(node.IsPaused());
  view.pauseButton.control->Action();
  EXPECT_FALSE(node.IsPaused());
  platform.messageBoxAnswer = 1;  // "&Stop"
  view.stopButton.control->Action();
  ASSERT_EQ(platform.log.size(), 1u);
  EXPECT_EQ(platform.log[0].rfind("MessageBox 1|Stop this rendering?|", 0), 0u);
  EXPECT_FALSE(node.IsRendering());
  window.SetActiveRenderNode(nullptr);
}

// Saving the alpha image asks first and goes on only on OK; a viewed image missing from the
// bundle is reported and nothing is asked.
TEST_F(RenderViewOfANode, SavingTheAlphaImageAsksFirstAndAMissingImageIsReported) {
  Orvane::recording::RecordingPlatform platform;
  // The setting is global to the process, so its value is kept here and put back at the end.
  const int savedBoxes = apCommandLine.messageBoxesAllowed;
  apCommandLine.messageBoxesAllowed = 1;
  // Counts the log lines that begin with the prefix; rfind with position 0 looks at the start of
  // the line only.
  auto asked = [&](const char* prefix) {
    int n = 0;
    for (const std::string& line : platform.log) n += line.rfind(prefix, 0) == 0;
    return n;
  };
  view.SetChannel(3);
  // Answer 1 must end the command before any file name is asked for, and answer 0 must lead to
  // exactly one save dialog. The question is first in the log both times.
  for (int answer : {1, 0}) {  // Cancel, OK
    SCOPED_TRACE(answer);
    platform.log.clear();
    platform.messageBoxAnswer = answer;
    testing::internal::CaptureStdout();
    view.SaveViewedImage();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(platform.log.empty());
    EXPECT_NE(platform.log[0].find("|This will save the Alpha image being viewed, not the RGB "
                                   "image.|"),
              std::string::npos);
    EXPECT_EQ(asked("SaveDialog"), answer == 0 ? 1 : 0);
  }
  view.SetChannel(7);
  nxFImageList empty;
  nxFImageList* images = Bundle().images;
  // Swaps in an empty list, so that the image being viewed cannot be found. The list is a local
  // that the bundle must not keep, so the real pointer is put back before the checks and long
  // before the fixture is torn down.
  Bundle().images = &empty;
  platform.log.clear();
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  view.SaveViewedImage();
  testing::internal::GetCapturedStdout();
  const std::string said = testing::internal::GetCapturedStderr();
  Bundle().images = images;
  EXPECT_NE(said.find("ERROR: GetViewedImage failed. Please report this error to Brightfold "
                      "Software."),
            std::string::npos);
  EXPECT_EQ(asked("SaveDialog"), 0);
  apCommandLine.messageBoxesAllowed = savedBoxes;
}

// Save reaches the Save command, which asks for a name once there is an image to save.
TEST_F(RenderViewOfANode, AClickOnSaveAsksForTheFileName) {
  Orvane::recording::RecordingPlatform platform;
  testing::internal::CaptureStdout();
  view.saveButton.control->Action();
  testing::internal::GetCapturedStdout();
  int asked = 0;
  // Lines other than the dialog's may be in the log as well, so the dialogs are counted and the
  // log is not compared whole.
  for (const std::string& line : platform.log) asked += line.rfind("SaveDialog", 0) == 0;
  EXPECT_EQ(asked, 1);
  // The set-preview button's click is taken as well.
  view.SetPreviewButton()->Action();
}

}  // namespace

namespace {

// What the last write handed its writer.
struct ViewedWrite {
  std::string writer;
  // Kept to compare addresses with the bundle's images and filters, which shows which of them was
  // passed on.
  const nxImage* image = nullptr;
  int tiffBits = 0, exrType = 0;
  const nxFColFilter* filter = nullptr;
};
// A global, because the writer objects are created and destroyed through the class pool and the
// test does not hold them.
ViewedWrite gViewedWrite;

class ViewedImageWriter : public nxImageWriter {
 public:
  explicit ViewedImageWriter(const char* name) : name_(name) {}
  // Writes no file and reports success, so the save goes on to its end. Without format information
  // the numbers are recorded as 0 and the filter as null.
  bool WriteFile(const nxImage& image, const nxString&,
                 const nxImageWriterFormatInfo* info) override {
    gViewedWrite = {name_, &image, info ? info->GetTiffBitsPerChannel() : 0,
                    info ? info->GetExrPixelType() : 0,
                    info ? info->GetToneMapAndGammaFilter() : nullptr};
    return true;
  }

 private:
  const char* name_;
};

// The place in this array is the template argument of the creating function, so the order here has
// to match the three registrations. The strings are static, which lets a writer keep just the
// pointer.
constexpr const char* kViewedWriters[] = {"image_writer_exr", "image_writer_tiff",
                                          "image_writer_hdr"};
template <int K>
nxBase* CreateViewedWriter() {
  // The pool calls a creating function without telling it the name, so there is one function for
  // each index, and each gives its writer the right name.
  return new ViewedImageWriter(kViewedWriters[K]);
}
void DestroyViewedWriter(nxBase* node) { delete node; }

// The options dialogs answered OK (the TIFF one with the bits asked for) write the float image
// for EXR, HDR and 16-bit TIFF, the TIFF through the bundle's filter of the image viewed, and the
// byte display image for 8-bit TIFF. Run in a process of its own: writer classes stay registered
// for the process, and other tests register writers of these names.
TEST_F(RenderViewOfANode, TheOptionsAnsweredDecideWhichImageIsWrittenAndThroughWhichFilter) {
  // Runs in the child process of a death test, where a failed EXPECT would not reach the parent.
  // Failures are therefore collected as text, and the exit code tells whether there were any.
  auto saveEachWay = [&] {
    nxClasses.AddClass("image_writer", kViewedWriters[0], &CreateViewedWriter<0>,
                       &DestroyViewedWriter, nxString());
    nxClasses.AddClass("image_writer", kViewedWriters[1], &CreateViewedWriter<1>,
                       &DestroyViewedWriter, nxString());
    nxClasses.AddClass("image_writer", kViewedWriters[2], &CreateViewedWriter<2>,
                       &DestroyViewedWriter, nxString());
    Orvane::recording::RecordingPlatform platform;
    lvtest::ScopedShippedDescriptions shipped;
    HubListener hub;
    nxRenderedImageBundle& b = Bundle();
    unsigned long rgb = 0, alpha = 0;
    b.images->FindType(lvRgb, rgb);
    b.images->FindType(lvAlpha, alpha);
    std::string wrong;
    // Were the two filters missing or the same, a TIFF written through the wrong one could not be
    // told from a right one.
    if (!b.colourFilter || !b.alphaFilter || b.colourFilter == b.alphaFilter)
      wrong += "the bundle lacks two filters\n";
    int bits = 16;
    int dialogs = 0;
    // Called when a dialog would begin to wait for the user. It answers by pressing the controls
    // and counts the dialogs; bits is captured by reference, so each row's value is the one used.
    // A dialog of another kind is counted but not answered.
    platform.onModalLoop = [&](Orvane::OVDialog* d) {
      ++dialogs;
      if (auto* tiff = dynamic_cast<apSaveTIFFOptionsDialog*>(d)) {
        tiff->Radio(bits == 8 ? apSaveTIFFOptionsDialog::kBits8 : apSaveTIFFOptionsDialog::kBits16)
            ->SetValue(1, 1);
        tiff->Button(apSaveTIFFOptionsDialog::kOK)->Action();
      } else if (auto* exr = dynamic_cast<apSaveEXROptionsDialog*>(d)) {
        exr->Button(apSaveEXROptionsDialog::kOK)->Action();
      }
    };
    struct Case {
      const char* what;
      int channel;  // 7: RGB
      int filter, bits;
      const char* writer;
      const nxImage* image;
      const nxFColFilter* toneMap;
      int dialogs;
    };
    // A 16-bit TIFF gets the float image together with the filter that belongs to it, while an
    // 8-bit one gets the byte image, which has already been through the filter and so is passed
    // with none. EXR and HDR take the float values unfiltered, and HDR has no options to ask
    // about.
    const Case kCases[] = {
        {"rgb as 16-bit tiff", 7, 4, 16, "image_writer_tiff", b.images->Image(rgb), b.colourFilter,
         1},
        {"alpha as 16-bit tiff", 3, 4, 16, "image_writer_tiff", b.images->Image(alpha),
         b.alphaFilter, 1},
        {"rgb as 8-bit tiff", 7, 4, 8, "image_writer_tiff", b.colourImage, nullptr, 1},
        {"alpha as 8-bit tiff", 3, 4, 8, "image_writer_tiff", b.alphaImage, nullptr, 1},
        {"rgb as exr", 7, 3, 0, "image_writer_exr", b.images->Image(rgb), nullptr, 1},
        {"rgb as hdr", 7, 5, 0, "image_writer_hdr", b.images->Image(rgb), nullptr, 0},
    };
    for (const Case& c : kCases) {
      view.SetChannel(7);
      view.SetChannel(c.channel);
      bits = c.bits;
      dialogs = 0;
      hub.saved.clear();
      // Emptied before each save, so that a save that never reaches a writer is not taken for the
      // row before.
      gViewedWrite = ViewedWrite();
      testing::internal::CaptureStdout();
      const bool saved = view.SaveViewedImageAs(c.filter, nxString("/tmp/lv_viewed_never"));
      testing::internal::GetCapturedStdout();
      const ViewedWrite& w = gViewedWrite;
      const size_t told = c.channel == 7 ? 1 : 0;
      // The bits are compared where the row gives a number; the EXR and HDR rows have 0 there and
      // skip it.
      if (!saved || w.writer != c.writer || w.image != c.image || w.filter != c.toneMap ||
          (c.bits && w.tiffBits != c.bits) || dialogs != c.dialogs || hub.saved.size() != told)
        wrong += std::string(c.what) + ": saved " + std::to_string(saved) + " by " + w.writer +
                 " bits " + std::to_string(w.tiffBits) + " dialogs " + std::to_string(dialogs) +
                 " told " + std::to_string(hub.saved.size()) + "\n";
      if (c.filter == 3 && w.exrType != nxImageWriterFormatInfo::kExrHalf)
        wrong += "the exr options start at half\n";
    }
    // Written and flushed by hand, because _Exit leaves at once, without destructors and without
    // the usual clean-up of the test.
    std::fputs(wrong.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(wrong.empty() ? 0 : 1);
  };
  // In this style the child starts the program anew and runs just this test up to the statement,
  // fixture included. Classes registered by earlier tests are then absent, whereas a plain fork
  // would inherit them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(saveEachWay(), testing::ExitedWithCode(0), "");
}

}  // namespace
