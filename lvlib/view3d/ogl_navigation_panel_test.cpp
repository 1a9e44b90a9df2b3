// The in-canvas navigation pad: its corner, collapsing and expanding, commands aimed at its
// canvas, releases, tooltips and drawing; and the canvas's making of its pad.
#include "lvlib/view3d/ogl_navigation_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/bindings/input_action.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/view3d/navigation_manager.h"
#include "lvlib/view3d/navigation_pad_test_data.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "orvane/core/event.h"

namespace {

using lvnavtest::CommandLog;
using lvnavtest::SampleOf;

// Drives a collapsible navigation pad in the top right corner of a canvas with hand-made mouse
// events and checks the messages, state, tooltips and draw list that result. The InCanvasPad tests
// build the pad directly and paint its hit map and pictures, so a region's place is known to the
// pixel. Points start in canvas coordinates, pass through Down, Up or Move into the pad's
// handlers, and come out as commands in the log. Tests of the open pad call Expand first, because
// a new pad is collapsed. The CanvasPad tests let the canvas decide whether to make a pad at all.
// Preferences, bindings and the navigation manager are shared by the process, so the fixtures put
// back the preferences and bindings they change.
LV2PreferencesData& Prefs() { return LV2PreferencesManager::Instance()->GetPreferences(); }

// The order is top, left, bottom, right, so expected rectangles below start with a y value and not
// an x.
std::vector<int> Edges(const Orvane::OVRect& r) { return {r.top, r.left, r.bottom, r.right}; }

// Opaque where the collapsed toggle is: panel x 138 to 168, y 10 to 40.
Orvane::OVBitmap TogglePicture() {
  Orvane::OVBitmap picture(256, 256, false);
  picture.FillEntireBitmap(Orvane::OVColour{0, 0, 0, 0});
  // Both bounds are inclusive, which gives 31 by 31 opaque pixels; the tooltip test relies on this
  // when it expects the far edges one past 40 and 168.
  for (uint32_t y = 10; y <= 40; ++y)
    for (uint32_t x = 138; x <= 168; ++x) picture.SetPixel(x, y, Orvane::OVColour{90, 90, 90, 255});
  return picture;
}

// The expanded pad: seen over the whole panel but its bottom-left corner.
Orvane::OVBitmap ExpandedBackground() {
  Orvane::OVBitmap picture(256, 256, false);
  picture.FillEntireBitmap(Orvane::OVColour{0, 0, 0, 0});
  // The panel takes 180 by 195 pixels of the 256 by 256 picture. Panel point (5, 180) falls in the
  // corner left out here, and the release test uses it as a point that is not the pad's.
  for (uint32_t y = 0; y < 195; ++y)
    for (uint32_t x = 0; x < 180; ++x)
      if (!(x < 20 && y > 150)) picture.SetPixel(x, y, Orvane::OVColour{40, 40, 40, 128});
  return picture;
}

// Fixture with a pad laid over a canvas 1000 wide. Panel x is canvas x minus 820, and y is the
// same in both.
class InCanvasPad : public lvapptest::MainWindowWorld {
 protected:
  // The preference is copied in the initialiser list, before the body overwrites it, so the
  // destructor can put back the value the test found.
  InCanvasPad() : savedTooltips(Prefs().general_showSpecialTooltips) {
    Prefs().general_showSpecialTooltips = false;
    // With no current view, a target of &canvas in the log cannot have come from the manager's
    // current view.
    LV2NavigationManager::Instance()->SetCurrentView(nullptr);
    log.ListenTo(LV2NavigationManager::Instance());
    // Button value 1, which Down sends unless told otherwise, is bound to the default click. The
    // test that presses with 4 depends on that value having no such binding.
    bindings.SetBinding(kLV2PreviewDomain, 1, 0, Orvane::OVKeyCode(), kAction3DPreviewDefaultClick,
                        false);
    canvas.SetBoundsWidthHeight(0, 0, 1000, 600);
    panel = std::make_unique<LV2OGLNavigationPanel>(&canvas);
    *panel->GetHitMap() = lvnavtest::PaintedHitMap(true);
    *panel->GetTogglePicture() = TogglePicture();
    *panel->GetExpandedBackground() = ExpandedBackground();
  }
  ~InCanvasPad() override {
    // The pad goes first, while the canvas it points to and the listening log still exist.
    panel.reset();
    // The binding manager outlives the test, so the fixture's binding is wiped and the defaults
    // are loaded again for whatever test runs next.
    bindings.ClearBindings();
    bindings.AddDefaultBindings();
    Prefs().general_showSpecialTooltips = savedTooltips;
  }
  // Builds an event at a canvas point. A value of 0 means no button is down, as in a release or a
  // plain hover.
  static Orvane::OVMouseEvent At(const Orvane::OVPoint& canvasPoint, uint32_t buttons) {
    Orvane::OVMouseEvent e;
    e.localPosition = canvasPoint;
    e.button = e.allButtons = buttons;
    return e;
  }
  // A region's sample point in canvas coordinates; the pad's left edge is at 1000 - 180.
  static Orvane::OVPoint OnCanvas(int id) {
    const Orvane::OVPoint p = SampleOf(id);
    return Orvane::OVPoint(p.x + 820, p.y);
  }
  // Panel point (150, 20), inside the opaque square that TogglePicture paints from x 138 to 168
  // and y 10 to 40.
  static Orvane::OVPoint Toggle() { return Orvane::OVPoint(820 + 150, 20); }
  bool Down(const Orvane::OVPoint& p, uint32_t buttons = 1) {
    return panel->HandleMouseDown(At(p, buttons));
  }
  bool Up(const Orvane::OVPoint& p) { return panel->HandleMouseUp(At(p, 0)); }
  // With the default of 0 this is a hover; passing 1 makes it a drag with the button held.
  bool Move(const Orvane::OVPoint& p, uint32_t buttons = 0) {
    return panel->HandleMouseMove(At(p, buttons));
  }
  // Opens the pad by a full click on the toggle. The log is cleared afterwards because the release
  // sends a stop, which would otherwise be the first entry a test sees.
  void Expand() {
    Down(Toggle());
    Up(Toggle());
    ASSERT_TRUE(panel->IsExpanded());
    log.Clear();
  }

  bool savedTooltips;
  LV2InputBindingManager& bindings = *LV2InputBindingManager::Instance();
  apSeeViewGLWidget canvas{*window};
  // Declared after the canvas, so it is also destroyed before it.
  std::unique_ptr<LV2OGLNavigationPanel> panel;
  CommandLog log;
};

// The offset is canvas width minus 180: 880 - 820 gives 60, and 999, the last column of the
// canvas, gives 179, the last of the panel.
TEST_F(InCanvasPad, CanvasPointsBecomePanelPointsFromTheTopRightCorner) {
  EXPECT_EQ(panel->ToPanelPoint({880, 50}).x, 60);
  EXPECT_EQ(panel->ToPanelPoint({880, 50}).y, 50);
  EXPECT_EQ(panel->ToPanelPoint({999, 0}).x, 179);
  // A canvas exactly as wide as the panel has an offset of 0, so the points coincide.
  canvas.SetBoundsWidthHeight(0, 0, 180, 100);
  EXPECT_EQ(panel->ToPanelPoint({0, 7}).x, 0);
  EXPECT_EQ(panel->ToPanelPoint({0, 7}).y, 7);
}

TEST_F(InCanvasPad, AFreshPadShowsTheToggleAndTheToggleAndCloseButtonsFlipIt) {
  EXPECT_FALSE(panel->IsExpanded());
  // The starting speed; later tests expect the same number in the commands that presses send.
  EXPECT_EQ(panel->GetSpeed(), 10088u);
  EXPECT_EQ(panel->ComputeDrawing().items.size(), 1u);
  // HitTest answers -1 for the toggle and, once expanded, for the close button; 0 means nothing
  // was hit, and other values are region ids.
  EXPECT_EQ(panel->HitTest(panel->ToPanelPoint(Toggle())), -1);
  EXPECT_EQ(panel->HitTest(SampleOf(10069)), 0);  // collapsed: the pad's regions are not there

  // Tooltips are off: a click without moving still expands.
  EXPECT_TRUE(Down(Toggle()));
  EXPECT_EQ(panel->GetPressedId(), -1);
  EXPECT_TRUE(log.ids.empty());  // the toggle sends nothing
  EXPECT_TRUE(Up(Toggle()));
  EXPECT_TRUE(panel->IsExpanded());
  // The stop comes from the release. It is checked with ASSERT because the next line indexes the
  // first command.
  ASSERT_EQ(log.ids, std::vector<uint32_t>{kNavStopMessage});
  EXPECT_EQ(log.commands[0].target, &canvas);
  EXPECT_EQ(panel->GetPressedId(), 0);
  // The pad, its fourteen buttons, the close button and the speed strip.
  EXPECT_EQ(panel->ComputeDrawing().items.size(), 17u);

  // In the expanded pad the id -1 belongs to the close button, so the same press and release logic
  // now collapses it.
  EXPECT_EQ(panel->HitTest(SampleOf(-1)), -1);
  EXPECT_TRUE(Down(OnCanvas(-1)));
  EXPECT_TRUE(Up(OnCanvas(-1)));
  EXPECT_FALSE(panel->IsExpanded());

  // The same through the tracker's release.
  Down(Toggle());
  Orvane::OVMouseEvent up = At(Toggle(), 0);
  // The release reaches the pad through its tracker instead of HandleMouseUp, and must flip it
  // just the same.
  panel->GetMouseTracker().MouseUp(up);
  EXPECT_TRUE(panel->IsExpanded());
}

// A flip needs the toggle still highlighted at the release. Each case loses the highlight or
// releases elsewhere, and leaves the pad collapsed, so the next case starts from the same state.
TEST_F(InCanvasPad, AnAbandonedTogglePressDoesNotFlipThePad) {
  struct Case {
    const char* name;
    bool tooltips;
    bool moves;
    // The first point is used only when moves is set; the second is where the button comes up.
    Orvane::OVPoint movedTo, releasedAt;
    bool tracked;
  };
  // Left of x 820 and below the panel's 195 rows, so outside the pad on both axes.
  const Orvane::OVPoint off(100, 300);
  const Case cases[] = {
      {"moved off and released elsewhere", false, true, off, off, false},
      {"with tooltips, moved off and released elsewhere", true, true, off, off, false},
      {"released elsewhere through the tracker", false, false, off, off, true},
      // Without tooltips the first move over the toggle takes the highlight away.
      {"moved on the toggle without tooltips", false, true, Toggle(), Toggle(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs().general_showSpecialTooltips = c.tooltips;
    log.Clear();
    EXPECT_TRUE(Down(Toggle()));
    // The press origin records where the press began. It is separate from the pressed id, which is
    // the highlight and can be lost while the button is still down.
    EXPECT_EQ(panel->GetPressOrigin(), -1);
    if (c.moves) Move(c.movedTo, 1);
    if (c.tracked) {
      Orvane::OVMouseEvent up = At(c.releasedAt, 0);
      panel->GetMouseTracker().MouseUp(up);
    } else {
      panel->HandleMouseUp(At(c.releasedAt, 0));
    }
    EXPECT_FALSE(panel->IsExpanded());
    // Exactly one stop: the press on the toggle sends nothing, and the release stops movement even
    // when it does not flip the pad.
    EXPECT_EQ(log.ids, std::vector<uint32_t>{kNavStopMessage});
    // Both the origin and the highlight are cleared by the release, so an abandoned press cannot
    // affect the next one.
    EXPECT_EQ(panel->GetPressOrigin(), 0);
    EXPECT_EQ(panel->GetPressedId(), 0);
  }
  // With tooltips the highlight stays over the toggle, and the release there flips the pad.
  Prefs().general_showSpecialTooltips = true;
  Down(Toggle());
  // Same drag as the last case above, with the preference as the one difference.
  Move(Toggle(), 1);
  EXPECT_EQ(panel->GetPressedId(), -1);
  Up(Toggle());
  EXPECT_TRUE(panel->IsExpanded());
}

// Each button sends its own id on the press and a stop on the release, both with this canvas as
// target, so a second canvas would not be moved.
TEST_F(InCanvasPad, TheExpandedPadsPressesAimAtItsOwnCanvas) {
  Expand();
  for (int i = 0; i < kLV2NavPadButtonCount; ++i) {
    const int id = kLV2NavPadButtons[i].id;
    SCOPED_TRACE(id);
    log.Clear();
    Down(OnCanvas(id));
    // The command goes out on the press, before any release. The check is fatal because the first
    // entry is read next.
    ASSERT_EQ(log.ids, std::vector<uint32_t>{static_cast<uint32_t>(id)});
    EXPECT_EQ(log.commands[0].speed, 10088u);
    EXPECT_EQ(log.commands[0].target, &canvas);
    EXPECT_EQ(panel->GetPressedId(), id);
    EXPECT_TRUE(Up(OnCanvas(id)));
    EXPECT_EQ(log.ids, (std::vector<uint32_t>{static_cast<uint32_t>(id), kNavStopMessage}));
    EXPECT_EQ(log.commands[1].target, &canvas);
  }
  // The disc, with the click-move vector of the window pad.
  log.Clear();
  // Panel point (107, 90) is level with the disc's centre and to its right, hence dx 0.5 and dy 0.
  Down({820 + 107, 90});
  ASSERT_EQ(log.ids, std::vector<uint32_t>{kNavClickMoveMessage});
  EXPECT_DOUBLE_EQ(log.commands[0].dx, 0.5);
  EXPECT_DOUBLE_EQ(log.commands[0].dy, 0.0);
  EXPECT_EQ(log.commands[0].target, &canvas);
  Orvane::OVMouseEvent moved = At({820 + 90, 50}, 1);
  // Dragging with the button held sends a further click-move. At panel point (90, 50) dy is 1.0:
  // up is positive, although panel y grows downwards.
  panel->GetMouseTracker().MouseMoved(moved);
  ASSERT_EQ(log.ids.size(), 2u);
  EXPECT_DOUBLE_EQ(log.commands[1].dy, 1.0);
  EXPECT_EQ(panel->GetPressedId(), kNavClickMoveMessage);
}

// What a release does depends on the region under it, not on where the press was.
TEST_F(InCanvasPad, ReleasesOnSpeedStepsAndResetsActAndEveryReleaseStops) {
  Expand();
  // There is no press before this; the release alone sets the speed.
  Up(OnCanvas(kNavSpeedSlowestMessage));
  EXPECT_EQ(panel->GetSpeed(), static_cast<uint32_t>(kNavSpeedSlowestMessage));
  Down(OnCanvas(kNavMoveUpMessage));
  // The new speed is picked up by the next press.
  EXPECT_EQ(log.commands.back().speed, static_cast<uint32_t>(kNavSpeedSlowestMessage));
  log.Clear();
  EXPECT_TRUE(Up(OnCanvas(kNavResetAltitudeMessage)));
  // The reset goes first and the stop after it. The press before this was on the move-up button,
  // yet the reset still acts.
  ASSERT_EQ(log.ids, (std::vector<uint32_t>{kNavResetAltitudeMessage, kNavStopMessage}));
  EXPECT_EQ(log.commands[0].target, &canvas);
  // The reset carries speed 0 and not the chosen speed, unlike the movement commands.
  EXPECT_EQ(log.commands[0].speed, 0u);
  // Off the pad and in its see-through corner: not the pad's, but still a stop for this canvas.
  for (const Orvane::OVPoint& p : {Orvane::OVPoint(100, 300), Orvane::OVPoint(820 + 5, 180)}) {
    log.Clear();
    EXPECT_FALSE(Up(p));
    ASSERT_EQ(log.ids, std::vector<uint32_t>{kNavStopMessage});
    EXPECT_EQ(log.commands[0].target, &canvas);
  }
}

TEST_F(InCanvasPad, APressThatIsNotTheDefaultClickSendsNothingButIsThePads) {
  Expand();
  // Button value 4 is not the default click, so nothing is sent or highlighted, but the true
  // result still claims the press for the pad.
  EXPECT_TRUE(Down(OnCanvas(kNavMoveForwardMessage), 4));
  EXPECT_TRUE(log.ids.empty());
  EXPECT_EQ(panel->GetPressedId(), 0);
  EXPECT_FALSE(Down({100, 300}, 4));
  // Collapsed, the toggle is the pad's only ground.
  Down(OnCanvas(-1));
  Up(OnCanvas(-1));
  ASSERT_FALSE(panel->IsExpanded());
  EXPECT_TRUE(panel->ContainsPoint(At(Toggle(), 0)));
  // The same point belonged to the pad a moment ago; collapsed, it is the canvas's again.
  EXPECT_FALSE(panel->ContainsPoint(At(OnCanvas(kNavMoveForwardMessage), 0)));
  EXPECT_FALSE(Move(OnCanvas(kNavMoveForwardMessage)));
}

TEST_F(InCanvasPad, TooltipsNameTheRegionAndTheToggleSaysWhatItWillDo) {
  Prefs().general_showSpecialTooltips = true;
  EXPECT_TRUE(Move(Toggle()));
  EXPECT_EQ(canvas.GetTooltip().GetText(), std::string("Click to show the navigation controls."));
  // Top 10, left 820 + 138 = 958, bottom 40 + 1 = 41 and right 820 + 168 + 1 = 989: the toggle's
  // square with its far edges exclusive.
  EXPECT_EQ(Edges(canvas.GetTooltip().GetHotRect()), (std::vector<int>{10, 958, 41, 989}));
  EXPECT_EQ(panel->GetLastTooltipId(), -1);
  // The flip hides the toggle's tooltip.
  Down(Toggle());
  Up(Toggle());
  EXPECT_EQ(panel->GetLastTooltipId(), 0);

  Move(OnCanvas(kNavBankRightMessage));
  EXPECT_EQ(canvas.GetTooltip().GetText(), "Bank right");
  // For the expanded pad the hot area is the whole panel, 180 by 195 from x 820, whichever region
  // is named.
  EXPECT_EQ(Edges(canvas.GetTooltip().GetHotRect()), (std::vector<int>{0, 820, 195, 1000}));
  Move(OnCanvas(-1));
  EXPECT_EQ(canvas.GetTooltip().GetText(), std::string("Click to hide the navigation controls."));
  // A held button shows nothing new, but the region is remembered.
  Move(OnCanvas(kNavTiltUpMessage), 1);
  EXPECT_EQ(canvas.GetTooltip().GetText(), std::string("Click to hide the navigation controls."));
  EXPECT_EQ(panel->GetLastTooltipId(), static_cast<int>(kNavTiltUpMessage));
  // Leaving the pad returns false and forgets the region.
  EXPECT_FALSE(Move({100, 300}));
  EXPECT_EQ(panel->GetLastTooltipId(), 0);
}

TEST_F(InCanvasPad, TheDrawingLaysTheButtonsOverTheCornerWithYUpwards) {
  Expand();
  Down(OnCanvas(kNavMoveForwardMessage));
  const LV2OGLDrawList list = panel->ComputeDrawing();
  ASSERT_EQ(list.items.size(), 17u);
  EXPECT_EQ(list.width, 1000);
  EXPECT_EQ(list.height, 600);
  // Item x counts from the panel's left edge. Item y runs upwards, so a panel y becomes 195 - y:
  // the picture's top is at 195 and its bottom at 195 - 256 = -61.
  const LV2OGLDrawItem& base = list.items[0];
  EXPECT_EQ(std::vector<float>({base.x0, base.y0, base.x1, base.y1}),
            (std::vector<float>{0, 195, 256, -61}));
  // 195 - 32 = 163 for the top and 163 - 32 = 131 for the bottom of a button 32 high.
  const LV2OGLDrawItem& forward = list.items[1];  // x 80, y 32
  EXPECT_EQ(std::vector<float>({forward.x0, forward.y0, forward.x1, forward.y1}),
            (std::vector<float>{80, 163, 112, 131}));
  const LV2OGLDrawItem& close = list.items[15];  // x 156, y 6
  EXPECT_EQ(std::vector<float>({close.x0, close.y0, close.x1, close.y1}),
            (std::vector<float>{156, 189, 188, 157}));
  // 195 - 183 = 12 and 12 - 16 = -4, so the strip reaches below the panel's lower edge.
  const LV2OGLDrawItem& strip = list.items[16];  // x 44, y 183, 128 x 16
  EXPECT_EQ(std::vector<float>({strip.x0, strip.y0, strip.x1, strip.y1}),
            (std::vector<float>{44, 12, 172, -4}));
  // Released, the button shows its other picture.
  Up(OnCanvas(kNavMoveForwardMessage));
  // The earlier list is a separate copy, so the pressed texture it holds can still be compared
  // after the release.
  EXPECT_NE(panel->ComputeDrawing().items[1].texture, forward.texture);
  // A canvas without width yields an empty list instead of items with no area to lie on.
  canvas.SetBoundsWidthHeight(0, 0, 0, 600);
  EXPECT_TRUE(panel->ComputeDrawing().items.empty());
}

// Fixture for pads the canvas makes itself; it saves and restores the one preference those tests
// change.
class CanvasPad : public lvapptest::MainWindowWorld {
 protected:
  CanvasPad() : saved(Prefs().navPanel_showInPreviews) {}
  ~CanvasPad() override { Prefs().navPanel_showInPreviews = saved; }
  bool saved;
  apSeeViewGLWidget canvas{*window};
};

// Writes the pane's answer into the query's byte.
class PaneAnswer : public Orvane::OVMessenger {
 public:
  explicit PaneAnswer(unsigned char answer) : answer_(answer) {}
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // Other messages from the canvas are let through untouched, so neither the count nor the byte
    // is disturbed.
    if (message.GetMessageID() != kPreviewQueryShowNavPanelMessage) return;
    ++asked;
    *static_cast<unsigned char*>(message.GetData()) = answer_;
  }
  int asked = 0;

 private:
  unsigned char answer_;
};

// With the preference off the pane is not even asked. With it on, an answer of 1 prevents the pad
// on a node preview but not on a project preview, though the pane is asked there too.
TEST_F(CanvasPad, TheCanvasMakesItsPadAsThePreferenceAndItsPaneSay) {
  struct Case {
    const char* name;
    bool shown;
    unsigned char answer;
    bool project;
    bool made;
  };
  const Case cases[] = {
      {"preference off", false, 0, true, false},
      {"node preview, pane answers 0", true, 0, false, true},
      {"node preview, pane answers 1", true, 1, false, false},
      {"project preview, pane answers 1", true, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new canvas for each case, so no pad or project setting carries over.
    apSeeViewGLWidget preview{*window};
    if (c.project) preview.SetUpForProject(nullptr, nullptr, nullptr);
    PaneAnswer pane(c.answer);
    // The pane must be listening before the update, since the question is sent during that call.
    pane.ListenTo(&preview);
    Prefs().navPanel_showInPreviews = c.shown;
    preview.UpdateNavigationPanel();
    EXPECT_EQ(pane.asked, c.shown ? 1 : 0);
    ASSERT_EQ(preview.GetNavigationPanel() != nullptr, c.made);
    if (c.made) {
      EXPECT_EQ(preview.GetNavigationPanel()->GetCanvas(), &preview);
    }
  }
}

// No PaneAnswer listens here, and the pad is still made when the preference is on.
TEST_F(CanvasPad, UpdatingReplacesThePadAndDestroyingLeavesNone) {
  Prefs().navPanel_showInPreviews = true;
  canvas.UpdateNavigationPanel();
  ASSERT_NE(canvas.GetNavigationPanel(), nullptr);
  canvas.DestroyNavigationPanel();
  EXPECT_EQ(canvas.GetNavigationPanel(), nullptr);
  canvas.UpdateNavigationPanel();
  EXPECT_NE(canvas.GetNavigationPanel(), nullptr);
  Prefs().navPanel_showInPreviews = false;
  // Updating with the preference off removes the pad that was there, so the same call serves for
  // both making and removing.
  canvas.UpdateNavigationPanel();
  EXPECT_EQ(canvas.GetNavigationPanel(), nullptr);
}

}  // namespace
