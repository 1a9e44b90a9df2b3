// The navigation pad: its hit-map table, the window panel's presses, drags, releases, speed
// steps, resets and tooltips, and the hub's opening of the window.
#include "lvlib/view3d/navigation_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/view3d/navigation_manager.h"
#include "lvlib/view3d/navigation_pad_test_data.h"
#include "orvane/controls/tooltip.h"
#include "orvane/core/event.h"

namespace {

using lvnavtest::CommandLog;
using lvnavtest::kSamples;
using lvnavtest::SampleOf;

// Returns a reference into the shared preferences, not a copy, so assigning to the result changes
// what a panel reads. Whoever writes through it must put the old value back, because the
// preferences outlive a single test; the fixture below does this.
bool& SpecialTooltips() {
  return LV2PreferencesManager::Instance()->GetPreferences().general_showSpecialTooltips;
}

// Sets the changed button and the mask of held buttons to the same value. A press by the first
// button alone is therefore 1, a plain hover or a release is 0, and a chord such as 5 reaches the
// panel in both fields.
Orvane::OVMouseEvent Event(uint32_t kind, const Orvane::OVPoint& p, uint32_t buttons) {
  Orvane::OVMouseEvent e;
  e.kind = kind;
  e.localPosition = p;
  e.button = e.allButtons = buttons;
  return e;
}

TEST(NavigationPadTable, ColoursNameRegionsOnlyByAllFourChannels) {
  struct Case {
    Orvane::OVColour colour;
    int id;
    const char* tooltip;
  };
  // Ids 10081 and 10082 have no row because no region carries them. The near misses each sit next
  // to a real entry: {16, 255, 0, 254} differs from "Move forward" by one step of alpha, and {16,
  // 255, 1, 255} by one step of blue, so a match that ignored alpha or allowed a tolerance would
  // fail here.
  const Case cases[] = {
      {{0, 0, 0, 255}, 0, nullptr},
      {{16, 255, 0, 255}, 10069, "Move forward"},
      {{32, 255, 0, 255}, 10070, "Move backward"},
      {{48, 255, 0, 255}, 10071, "Move left"},
      {{64, 0, 0, 255}, 10072, "Move right"},
      {{80, 0, 0, 255}, 10073, "Rotate left"},
      {{96, 0, 0, 255}, 10074, "Rotate right"},
      {{224, 0, 0, 255}, 10075, "Tilt up"},
      {{208, 0, 0, 255}, 10076, "Tilt down"},
      {{144, 0, 0, 255}, 10077, "Zoom in"},
      {{160, 0, 0, 255}, 10078, "Zoom out"},
      {{176, 0, 0, 255}, 10079, "Move up"},
      {{192, 0, 0, 255}, 10080, "Move down"},
      {{112, 0, 0, 255}, 10083, "Bank left"},
      {{128, 0, 0, 255}, 10084, "Bank right"},
      {{0, 96, 0, 255}, 10085, "Click or click and drag to move"},
      {{0, 16, 255, 255}, 10086, "Move slowest"},
      {{0, 32, 255, 255}, 10087, "Move slower"},
      {{0, 48, 255, 255}, 10088, "Move normally"},
      {{0, 64, 0, 255}, 10089, "Move faster"},
      {{0, 80, 0, 255}, 10090, "Move fastest"},
      {{0, 112, 0, 255}, 10091, "Click to reset the bank value (0 degrees)."},
      {{0, 128, 0, 255}, 10092, "Click to reset the rotation value (0 degrees)."},
      {{0, 144, 0, 255}, 10093, "Click to reset the zoom value."},
      {{0, 160, 0, 255}, 10094, "Click to reset the altitude (1000m)."},
      {{0, 176, 0, 255}, 10095, "Click to reset the tilt value (0 degrees)."},
      // Near misses, and the in-canvas close button, which the window pad does not know.
      {{16, 255, 0, 254}, 0, nullptr},
      {{16, 255, 1, 255}, 0, nullptr},
      {{0, 96, 0, 0}, 0, nullptr},
      {{0, 192, 0, 255}, 0, nullptr},
      {{0, 0, 0, 0}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(LV2NavPadRegionForColour(c.colour), c.id);
    const char* tooltip = LV2NavPadTooltip(c.id);
    // A std::string must not be built from a null pointer, so a missing tooltip becomes "(none)"
    // on both sides. This also makes a null where a text was expected, or the reverse, show up as
    // a readable mismatch.
    EXPECT_EQ(std::string(tooltip ? tooltip : "(none)"), c.tooltip ? c.tooltip : "(none)");
  }
}

TEST(NavigationPadTable, ButtonsAndTheSpeedStripSitWhereThePadDrawsThem) {
  struct Case {
    int id;
    const char* released;
    const char* pressed;
    Orvane::OVRect rect;  // top, left, bottom, right
  };
  // Rectangles follow from a button's x and y plus the 32 pixel size: the forward arrow at x 80, y
  // 32 gives top 32, left 80, bottom 64, right 112. The fourteen buttons share ten picture pairs,
  // since the plus, minus, left and right pairs each serve two buttons; changing one of those
  // pictures changes both.
  const Case cases[] = {
      {10069, "nav_panel_tri_up_unpressed", "nav_panel_tri_up_pressed", {32, 80, 64, 112}},
      {10070, "nav_panel_tri_down_unpressed", "nav_panel_tri_down_pressed", {131, 80, 163, 112}},
      {10071, "nav_panel_tri_left_unpressed", "nav_panel_tri_left_pressed", {80, 32, 112, 64}},
      {10072, "nav_panel_tri_right_unpressed", "nav_panel_tri_right_pressed", {80, 130, 112, 162}},
      {10073, "nav_panel_left_unpressed", "nav_panel_left_pressed", {36, 144, 68, 176}},
      {10074, "nav_panel_right_unpressed", "nav_panel_right_pressed", {79, 158, 111, 190}},
      {10075, "nav_panel_up_unpressed", "nav_panel_up_pressed", {36, 17, 68, 49}},
      {10076, "nav_panel_down_unpressed", "nav_panel_down_pressed", {79, 3, 111, 35}},
      {10077, "nav_panel_plus_unpressed", "nav_panel_plus_pressed", {128, 143, 160, 175}},
      {10078, "nav_panel_minus_unpressed", "nav_panel_minus_pressed", {154, 106, 186, 138}},
      {10079, "nav_panel_plus_unpressed", "nav_panel_plus_pressed", {128, 19, 160, 51}},
      {10080, "nav_panel_minus_unpressed", "nav_panel_minus_pressed", {154, 55, 186, 87}},
      {10083, "nav_panel_left_unpressed", "nav_panel_left_pressed", {6, 58, 38, 90}},
      {10084, "nav_panel_right_unpressed", "nav_panel_right_pressed", {6, 103, 38, 135}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const LV2NavPadButton* button = LV2NavPadButtonFor(c.id);
    // Must be an ASSERT: the lines below dereference the button, and a null would crash the run
    // instead of failing the row.
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(kLV2NavPadPictures[button->picture][0], c.released);
    EXPECT_STREQ(kLV2NavPadPictures[button->picture][1], c.pressed);
    const Orvane::OVRect r = LV2NavPadButtonRect(*button);
    // The edges are compared as one vector so that a failure prints the four numbers together.
    EXPECT_EQ(std::vector<int>({r.top, r.left, r.bottom, r.right}),
              std::vector<int>({c.rect.top, c.rect.left, c.rect.bottom, c.rect.right}));
  }
  // Regions that can be hit but have no picture pair give null as well: the disc 10085, a speed
  // step 10086 and a reset region 10091. Callers have to test for null even when the id is a valid
  // region.
  for (int id : {0, 10081, 10082, 10085, 10086, 10091, -1})
    EXPECT_EQ(LV2NavPadButtonFor(id), nullptr);
  const Orvane::OVRect strip = LV2NavPadSpeedStripRect();
  // Bottom and right are exclusive ends: 183 + 16 = 199 and 44 + 128 = 172.
  EXPECT_EQ(std::vector<int>({strip.top, strip.left, strip.bottom, strip.right}),
            std::vector<int>({183, 44, 199, 172}));
  // The step is the id less 10085, so 10088 gives 3. An id outside the five steps, such as 0,
  // falls back to the first picture.
  EXPECT_EQ(LV2NavPadSpeedImageName(10086), "nav_panel_speed_1");
  EXPECT_EQ(LV2NavPadSpeedImageName(10088), "nav_panel_speed_3");
  EXPECT_EQ(LV2NavPadSpeedImageName(10090), "nav_panel_speed_5");
  EXPECT_EQ(LV2NavPadSpeedImageName(0), "nav_panel_speed_1");
}

// Four buttons overlap a neighbour, drawn again released; two overlap the speed strip.
TEST(NavigationPadTable, ButtonsRedrawWhatTheyOverlap) {
  // The expected neighbour follows from the rectangles. Move right spans x 130 to 162 and rotate
  // right starts at x 158, so restoring the background under the first wipes four columns of the
  // second. The relation is one way: rotate right names no neighbour, so a redraw does not set off
  // a further one.
  for (const LV2NavPadButton& button : kLV2NavPadButtons) {
    SCOPED_TRACE(button.id);
    const LV2NavPadRedraw redraw = LV2NavPadRedrawAfter(button.id);
    int neighbour = 0;
    switch (button.id) {
      case kNavMoveRightMessage:
        neighbour = kNavRotateRightMessage;
        break;
      case kNavMoveBackwardMessage:
        neighbour = kNavZoomOutMessage;
        break;
      case kNavBankLeftMessage:
        neighbour = kNavMoveForwardMessage;
        break;
      case kNavTiltDownMessage:
        neighbour = kNavMoveLeftMessage;
        break;
      default:
        break;
    }
    EXPECT_EQ(redraw.neighbour, neighbour);
    // Both buttons end at y 186 while the strip begins at y 183, so drawing either one spoils
    // three rows of the strip.
    EXPECT_EQ(redraw.speedStrip,
              button.id == kNavZoomOutMessage || button.id == kNavMoveDownMessage);
  }
  // Ids that are not buttons, here the background and a speed step, ask for no redraw.
  EXPECT_EQ(LV2NavPadRedrawAfter(0).neighbour, 0);
  EXPECT_FALSE(LV2NavPadRedrawAfter(kNavSpeedFastestMessage).speedStrip);
}

// The inner radius is a cut-off and is not subtracted from the distance. The length therefore
// jumps from 0 at 8 pixels to 9/34, about 0.26, at 9 pixels, then rises evenly until 34 pixels,
// which is the outer radius 42 less the inner 8.
TEST(NavigationPadTable, TheClickMoveVectorGrowsFromTheInnerCircleToFullLengthAt34Pixels) {
  struct Case {
    Orvane::OVPoint point;
    double dx, dy;
  };
  // Expected part of the diagonal case: {110, 70} lies 20 right and 20 up of the centre, so d is
  // the square root of 800, about 28.28. The length is 28.28 / 34, about 0.83, and each axis gets
  // 0.7071 of that, about 0.588, the same as 20 / 34.
  const double k = 0.70710678118654757 * std::sqrt(800.0) / 34.0;
  const Case cases[] = {
      {{90, 50}, 0.0, 1.0},         // 40 straight up: capped at length 1
      {{107, 90}, 0.5, 0.0},        // 17 to the right: half length
      {{90, 90}, 0.0, 0.0},         // the centre
      {{93, 94}, 0.0, 0.0},         // 5 away: inside the inner circle
      {{98, 90}, 0.0, 0.0},         // exactly 8 away: still inside
      {{99, 90}, 9.0 / 34.0, 0.0},  // just outside: already 9/34 long
      {{90, 124}, 0.0, -1.0},       // 34 straight down: full length
      {{56, 90}, -1.0, 0.0},        // 34 to the left
      {{110, 70}, k, k},            // up and right at 45 degrees
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    // Starting from 7 proves that both outputs are written, also in the zero cases, where an early
    // return could leave them as they were.
    double dx = 7.0, dy = 7.0;
    LV2NavPadClickMoveVector(c.point, dx, dy);
    EXPECT_NEAR(dx, c.dx, 1e-12);
    EXPECT_NEAR(dy, c.dy, 1e-12);
  }
}

class NavigationPanelTest : public lvapptest::MainWindowWorld {
 protected:
  // The preference is copied before a test body can change it. The navigation manager is a
  // singleton, so its current view is cleared here instead of being assumed empty, and the log
  // must be listening before a panel sends its first command.
  NavigationPanelTest() : savedTooltips(SpecialTooltips()) {
    LV2NavigationManager::Instance()->SetCurrentView(nullptr);
    log.ListenTo(LV2NavigationManager::Instance());
  }
  ~NavigationPanelTest() override { SpecialTooltips() = savedTooltips; }
  // A panel in its own window, reading the painted hit map.
  std::unique_ptr<LV2NavigationWindow> MakeWindow() {
    // The order matters: the panel does not exist until the window has been created, and the hit
    // map belongs to the panel. The painted map is assigned into the bitmap the panel already
    // owns, so the panel's pointer stays valid and its next hit test reads the new pixels.
    auto made = std::make_unique<LV2NavigationWindow>(window.get());
    made->Create();
    if (made->GetPanel()) *made->GetPanel()->GetHitMap() = lvnavtest::PaintedHitMap(false);
    return made;
  }
  // Presses at a sample point of the region, with the first button alone held. The call goes
  // straight to the panel, so the region is found through the hit map as in real use.
  void Press(LV2NavigationPanel& panel, int id) {
    Orvane::OVMouseEvent e = Event(Orvane::OVMouseEvent::kButtonDown, SampleOf(id), 1);
    panel.MouseDown(e);
  }
  // Calls the panel's own MouseUp, the path of a release that does not come through the tracker.
  // The speed and reset tests use it, since those regions act on release.
  void Release(LV2NavigationPanel& panel, int id) {
    Orvane::OVMouseEvent e = Event(Orvane::OVMouseEvent::kButtonUp, SampleOf(id), 0);
    panel.MouseUp(e);
  }
  // Feeds the release to the panel's mouse tracker, which passes it on to HandleTrackedMouseUp. It
  // takes a point and not an id, as a drag may end anywhere.
  void TrackedRelease(LV2NavigationPanel& panel, const Orvane::OVPoint& p) {
    Orvane::OVMouseEvent e = Event(Orvane::OVMouseEvent::kButtonUp, p, 0);
    panel.GetMouseTracker().MouseUp(e);
  }
  // A drag step: the first button stays held, and the event arrives through the tracker and not
  // through MouseMoved, which serves the tooltips.
  void TrackedMove(LV2NavigationPanel& panel, const Orvane::OVPoint& p) {
    Orvane::OVMouseEvent e = Event(Orvane::OVMouseEvent::kMoved, p, 1);
    panel.GetMouseTracker().MouseMoved(e);
  }
  // Counts from the start of the platform log. Clearing the command log does not reset it, so
  // tests compare running totals.
  size_t TooltipDisplays() const {
    return static_cast<size_t>(
        std::count(platform.log.begin(), platform.log.end(), "Tooltip display control"));
  }

  bool savedTooltips;
  CommandLog log;
};

TEST_F(NavigationPanelTest, TheWindowIsTheSmallFloatingPadWithItsPanel) {
  auto made = MakeWindow();
  ASSERT_NE(made->GetPanel(), nullptr);
  LV2NavigationPanel& panel = *made->GetPanel();
  const Orvane::OVRect bounds = panel.GetBounds();
  EXPECT_EQ(std::vector<int>({bounds.top, bounds.left, bounds.bottom, bounds.right}),
            std::vector<int>({0, 0, 180, 180}));
  // The middle speed step is the starting value, and the tests below expect it in the commands of
  // a fresh panel.
  EXPECT_EQ(panel.GetSpeed(), 10088u);
  EXPECT_EQ(panel.GetCurrentAction(), 0);
  EXPECT_EQ(panel.GetOwningWindow(), made.get());
  EXPECT_EQ(made->GetWindowType(), 4);
  // The window is created 140 wide and 102 high, smaller than the pad, and reaches its final size
  // once the panel is made. The creation bounds and the content size checked below therefore
  // differ on purpose.
  const Orvane::OVRect createdAt = made->GetCreationBounds();
  EXPECT_EQ(std::vector<int>({createdAt.top, createdAt.left, createdAt.bottom, createdAt.right}),
            std::vector<int>({100, 100, 202, 240}));
  // The panel sizes the window's content to the pad.
  EXPECT_EQ(made->GetContentWidth(), 180);
  EXPECT_EQ(made->GetContentHeight(), 195);
}

TEST_F(NavigationPanelTest, APressOnEachButtonSendsItsCommandAndTheTrackedReleaseTheStop) {
  auto made = MakeWindow();
  LV2NavigationPanel& panel = *made->GetPanel();
  for (int i = 0; i < kLV2NavPadButtonCount; ++i) {
    const int id = kLV2NavPadButtons[i].id;
    SCOPED_TRACE(id);
    // Checks that the sample point and the painted map agree first, so that a wrong command below
    // can be blamed on the press and not on the test data.
    EXPECT_EQ(panel.HitTest(SampleOf(id)), id);
    log.Clear();
    Press(panel, id);
    ASSERT_EQ(log.ids, std::vector<uint32_t>{static_cast<uint32_t>(id)});
    EXPECT_EQ(log.commands[0].speed, 10088u);
    EXPECT_EQ(log.commands[0].target, nullptr);
    EXPECT_EQ(panel.GetCurrentAction(), id);
    // The stop comes from the release and the current action returns to 0, which leaves the panel
    // ready for the next button of the loop.
    TrackedRelease(panel, SampleOf(id));
    EXPECT_EQ(log.ids, (std::vector<uint32_t>{static_cast<uint32_t>(id), kNavStopMessage}));
    EXPECT_EQ(log.commands[1].target, nullptr);
    EXPECT_EQ(panel.GetCurrentAction(), 0);
  }
}

TEST_F(NavigationPanelTest, OnlyAPressOfTheFirstButtonAloneActs) {
  auto made = MakeWindow();
  LV2NavigationPanel& panel = *made->GetPanel();
  // The value 5 holds the first button together with another one. It must be refused too, so the
  // panel has to compare the whole mask with 1 and not test a single bit.
  for (uint32_t buttons : {0u, 2u, 4u, 5u}) {
    Orvane::OVMouseEvent e = Event(Orvane::OVMouseEvent::kButtonDown, SampleOf(10069), buttons);
    panel.MouseDown(e);
    panel.MouseDoubleClicked(e);
  }
  EXPECT_TRUE(log.ids.empty());
  EXPECT_EQ(panel.GetCurrentAction(), 0);
  // A double click acts as a press.
  Orvane::OVMouseEvent e = Event(Orvane::OVMouseEvent::kDoubleClick, SampleOf(10077), 1);
  panel.MouseDoubleClicked(e);
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kNavZoomInMessage});
}

TEST_F(NavigationPanelTest, ADiscPressSendsItsVectorAndADragOntoAnArrowKeepsItUntilRelease) {
  auto made = MakeWindow();
  LV2NavigationPanel& panel = *made->GetPanel();
  // The point is 17 pixels right of the centre, so the vector is 17 / 34 = 0.5 along x and 0 along
  // y.
  Orvane::OVMouseEvent down = Event(Orvane::OVMouseEvent::kButtonDown, {107, 90}, 1);
  panel.MouseDown(down);
  ASSERT_EQ(log.ids, std::vector<uint32_t>{kNavClickMoveMessage});
  EXPECT_DOUBLE_EQ(log.commands[0].dx, 0.5);
  EXPECT_DOUBLE_EQ(log.commands[0].dy, 0.0);
  EXPECT_EQ(log.commands[0].speed, 10088u);
  EXPECT_EQ(log.commands[0].target, nullptr);
  EXPECT_EQ(panel.GetCurrentAction(), kNavClickMoveMessage);

  // The point is 40 pixels above the centre; 40 / 34 is more than 1, so the length is capped at 1.
  TrackedMove(panel, {90, 50});  // still on the disc: a new vector
  ASSERT_EQ(log.ids.size(), 2u);
  EXPECT_DOUBLE_EQ(log.commands[1].dx, 0.0);
  EXPECT_DOUBLE_EQ(log.commands[1].dy, 1.0);
  TrackedMove(panel, SampleOf(kNavMoveForwardMessage));  // onto an arrow: nothing new
  TrackedMove(panel, SampleOf(kNavResetZoomMessage));
  EXPECT_EQ(log.ids.size(), 2u);
  EXPECT_EQ(panel.GetCurrentAction(), kNavClickMoveMessage);
  // Ending the drag over the forward arrow sends the stop and no forward command: what counts is
  // the action begun by the press, not the region under the release.
  TrackedRelease(panel, SampleOf(kNavMoveForwardMessage));
  EXPECT_EQ(log.ids,
            (std::vector<uint32_t>{kNavClickMoveMessage, kNavClickMoveMessage, kNavStopMessage}));
  EXPECT_EQ(panel.GetCurrentAction(), 0);
}

TEST_F(NavigationPanelTest, AClickOnASpeedStepChangesTheSpeedOfLaterCommandsAndSendsOnlyTheStop) {
  auto made = MakeWindow();
  LV2NavigationPanel& panel = *made->GetPanel();
  for (uint32_t speed = kNavSpeedSlowestMessage; speed <= kNavSpeedFastestMessage; ++speed) {
    SCOPED_TRACE(speed);
    log.Clear();
    Press(panel, static_cast<int>(speed));  // speeds act on release
    EXPECT_TRUE(log.ids.empty());
    Release(panel, static_cast<int>(speed));
    EXPECT_EQ(log.ids, std::vector<uint32_t>{kNavStopMessage});
    EXPECT_EQ(panel.GetSpeed(), speed);
    Press(panel, kNavRotateLeftMessage);
    // Two entries are expected because the log still holds the stop from the speed click; the
    // rotate command is therefore commands[1].
    ASSERT_EQ(log.ids.size(), 2u);
    EXPECT_EQ(log.commands[1].speed, speed);
    // Ends the rotation so that the next speed step starts with no action running.
    Release(panel, kNavRotateLeftMessage);
  }
}

TEST_F(NavigationPanelTest, AClickOnAResetRegionSendsTheResetThenTheStop) {
  auto made = MakeWindow();
  LV2NavigationPanel& panel = *made->GetPanel();
  for (uint32_t id : {kNavResetBankMessage, kNavResetRotationMessage, kNavResetZoomMessage,
                      kNavResetAltitudeMessage, kNavResetTiltMessage}) {
    SCOPED_TRACE(id);
    log.Clear();
    Press(panel, static_cast<int>(id));
    EXPECT_TRUE(log.ids.empty());
    Release(panel, static_cast<int>(id));
    // The order is part of the rule: the reset goes out before the stop that ends the click. A
    // reset carries speed 0, whatever step is selected in the panel.
    ASSERT_EQ(log.ids, (std::vector<uint32_t>{id, kNavStopMessage}));
    EXPECT_EQ(log.commands[0].speed, 0u);
    EXPECT_EQ(log.commands[0].target, nullptr);
  }
  // A release over the background after a press ends that press.
  log.Clear();
  Press(panel, kNavTiltUpMessage);
  Release(panel, 0);
  EXPECT_EQ(log.ids, (std::vector<uint32_t>{kNavTiltUpMessage, kNavStopMessage}));
  EXPECT_EQ(panel.GetCurrentAction(), 0);
}

TEST_F(NavigationPanelTest, WithoutAHitMapEveryPointIsTheBackground) {
  // Built without MakeWindow, so that the hit map stays unpainted.
  auto made = std::make_unique<LV2NavigationWindow>(window.get());
  made->Create();
  LV2NavigationPanel& panel = *made->GetPanel();
  for (const auto& sample : kSamples) EXPECT_EQ(panel.HitTest(sample.point), 0) << sample.id;
  Press(panel, kNavMoveForwardMessage);
  Release(panel, kNavResetTiltMessage);
  // The press finds no region and sends nothing, and the release over a reset region sends no
  // reset. The stop still goes out, since a release sends it even when no action was running.
  EXPECT_EQ(log.ids, std::vector<uint32_t>{kNavStopMessage});
}

TEST_F(NavigationPanelTest, TooltipsOffAtConstructionNeverShowEvenWhenSwitchedOnLater) {
  // Must be set before the window is made: the panel decides in its constructor whether to create
  // a tooltip, and switching the preference on afterwards does not create one.
  SpecialTooltips() = false;
  auto made = MakeWindow();
  LV2NavigationPanel& panel = *made->GetPanel();
  EXPECT_EQ(panel.GetTooltip(), nullptr);
  SpecialTooltips() = true;
  Orvane::OVMouseEvent e = Event(Orvane::OVMouseEvent::kMoved, SampleOf(10069), 0);
  panel.MouseMoved(e);
  EXPECT_EQ(TooltipDisplays(), 0u);
  EXPECT_EQ(panel.GetLastTooltipId(), 0);
}

TEST_F(NavigationPanelTest, TooltipsShowEachRegionsTextOnceAndHideOverTheBackground) {
  SpecialTooltips() = true;
  auto made = MakeWindow();
  LV2NavigationPanel& panel = *made->GetPanel();
  ASSERT_NE(panel.GetTooltip(), nullptr);
  // The hot rectangle is 195 high and not 180 like the panel's bounds. It covers the window's
  // whole content, so that the speed strip, which begins at y 183, can show its tooltips too.
  const Orvane::OVRect hot = panel.GetTooltip()->GetHotRect();
  EXPECT_EQ(std::vector<int>({hot.top, hot.left, hot.bottom, hot.right}),
            std::vector<int>({0, 0, 195, 180}));
  auto move = [&](int id, uint32_t buttons) {
    Orvane::OVMouseEvent e = Event(Orvane::OVMouseEvent::kMoved, SampleOf(id), buttons);
    panel.MouseMoved(e);
  };
  move(kNavResetAltitudeMessage, 0);
  EXPECT_EQ(panel.GetTooltip()->GetText(), "Click to reset the altitude (1000m).");
  EXPECT_EQ(TooltipDisplays(), 1u);
  move(kNavResetAltitudeMessage, 0);  // the same region: nothing new
  EXPECT_EQ(TooltipDisplays(), 1u);
  move(kNavMoveForwardMessage, 1);  // a button is held: nothing changes
  EXPECT_EQ(panel.GetLastTooltipId(), static_cast<int>(kNavResetAltitudeMessage));
  move(kNavSpeedFastestMessage, 0);
  EXPECT_EQ(panel.GetTooltip()->GetText(), "Move fastest");
  EXPECT_EQ(TooltipDisplays(), 2u);
  // Taken as a baseline because changing regions may already have logged hides; the move onto the
  // background must add exactly one.
  const size_t hides =
      static_cast<size_t>(std::count(platform.log.begin(), platform.log.end(), "Tooltip hide"));
  move(0, 0);
  EXPECT_EQ(std::count(platform.log.begin(), platform.log.end(), "Tooltip hide"),
            static_cast<long>(hides + 1));
  EXPECT_EQ(panel.GetLastTooltipId(), 0);
  // Switched off since: the panel forgets its region and shows nothing.
  SpecialTooltips() = false;
  // The tooltip object still exists here, so the preference has to be read again on the move
  // itself. The display count stays at 2.
  move(kNavMoveForwardMessage, 0);
  EXPECT_EQ(TooltipDisplays(), 2u);
  EXPECT_EQ(panel.GetLastTooltipId(), 0);
}

TEST_F(NavigationPanelTest, TheHubOpensOneNavigationWindowAndBringsItForwardAfterwards) {
  LV2Core* core = LV2Core::Instance();
  // The hub opens the window only when there is a main window. The main window is put back before
  // the second attempt, which is the one that must succeed.
  SetAsideMainWindows();
  core->OpenNavigationWindow();  // no main window: nothing
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kNavigation), nullptr);
  RestoreMainWindow();

  core->OpenNavigationWindow();
  auto* opened =
      dynamic_cast<LV2NavigationWindow*>(core->GetToolWindow(LV2ToolWindow::kNavigation));
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(core->IsToolWindowOpen(LV2ToolWindow::kNavigation));
  EXPECT_TRUE(core->IsTalkingWith(opened));
  EXPECT_NE(opened->GetPanel(), nullptr);
  EXPECT_EQ(opened->CopyTitle(), "LV4 Navigation");
  EXPECT_EQ(platform.CallsOf(opened), std::vector<std::string>{"Show"});
  core->OpenNavigationWindow();
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kNavigation), opened);
  // The second call reuses the window: the same pointer comes back, and the platform sees one more
  // Show followed by BringToFront.
  EXPECT_EQ(platform.CallsOf(opened), (std::vector<std::string>{"Show", "Show", "BringToFront"}));
  // From here on the pointer dangles, so the remaining checks ask the hub and do not touch the
  // window.
  opened->HandleClose();  // deletes the window; the hub forgets it
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kNavigation), nullptr);
  EXPECT_FALSE(core->IsToolWindowOpen(LV2ToolWindow::kNavigation));
}

}  // namespace
