// Tests of the GL overlay button: hit test, presses per input domain, clicks, toggling and the
// figure it draws.
#include "lvlib/app/ogl_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/opengl_canvas.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace {

using Orvane::recording::MessageLog;

// Members are built in the order they need each other: the platform first, so that window and
// canvas are created on it, and it is destroyed last.
class OGLButtonTest : public ::testing::Test {
 protected:
  // The button asks the shared binding manager what a default click is, so the presses below
  // depend on these bindings.
  OGLButtonTest() { LV2InputBindingManager::Instance()->AddDefaultBindings(); }
  // The manager outlives the test. Clearing before adding leaves the next test the default
  // bindings and nothing else.
  ~OGLButtonTest() override {
    LV2InputBindingManager::Instance()->ClearBindings();
    LV2InputBindingManager::Instance()->AddDefaultBindings();
  }
  // A plain left click at (x, y), or with another button.
  static Orvane::OVMouseEvent At(int32_t x, int32_t y, uint32_t button = 1) {
    Orvane::OVMouseEvent event;
    event.button = button;
    event.allButtons = button;
    // The hit test reads localPosition, so no other position needs a value here.
    event.localPosition = Orvane::OVPoint(x, y);
    return event;
  }
  // The cast holds because the fixture's recording platform is in place before the canvas is made.
  // The count runs on through the test, so callers compare differences.
  int Redraws() {
    return static_cast<Orvane::recording::RecordingPlatform::ControlImp*>(
               canvas.GetImplementation())
        ->redraws;
  }
  // Counts over the whole log of the test, so the expected number is a total, not that of the last
  // move.
  int TooltipsShown() const {
    return static_cast<int>(
        std::count(platform.log.begin(), platform.log.end(), "Tooltip display control"));
  }

  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  std::vector<int32_t> attributes;
  // 300 wide, 200 high.
  Orvane::OVOpenGLCanvas canvas{Orvane::OVRect{0, 0, 200, 300}, attributes, window, 0};
};

TEST_F(OGLButtonTest, HitsSixteenColumnsAndSeventeenRowsPlacedOrByRightOffset) {
  LV2OGLButton button(&canvas);
  button.rightOffset = 22;
  struct Case {
    int32_t x, y;
    bool hit;
  };
  // On the 300 x 200 canvas an offset of 22 puts the left edge at 278, so columns 278 to 293
  // count. The bottom row is 178: y 21 is that row and y 5 is row 194, the last of the seventeen.
  const Case kUnplaced[] = {{278, 5, true},   {293, 21, true},  {294, 10, false},
                            {280, 22, false}, {277, 10, false}, {280, 4, false}};
  for (const Case& c : kUnplaced) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Orvane::OVRect rect;
    EXPECT_EQ(button.GetRect(c.x, c.y, rect), c.hit);
    if (c.hit) {
      EXPECT_EQ(rect.left, 278);
      EXPECT_EQ(rect.top, 6);
      EXPECT_EQ(rect.right, 294);
      EXPECT_EQ(rect.bottom, 22);
    }
  }
  // Placed with its bottom edge at y 50: rows 50 down to 34 (of 200) count.
  button.SetPosition(Orvane::OVPoint(10, 50));
  // The position now replaces rightOffset. The bottom row is 150, so y 49 (row 150) and y 33 (row
  // 166) are the outermost hits, and y 50 and y 32 miss by one.
  const Case kPlaced[] = {{10, 49, true},  {25, 33, true},  {10, 50, false},
                          {10, 32, false}, {26, 40, false}, {9, 40, false}};
  for (const Case& c : kPlaced) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Orvane::OVRect rect;
    EXPECT_EQ(button.GetRect(c.x, c.y, rect), c.hit);
    if (c.hit) {
      EXPECT_EQ(rect.top, 34);
    }
  }
  // No canvas, no hit.
  LV2OGLButton loose;
  Orvane::OVRect rect;
  EXPECT_FALSE(loose.GetRect(0, 0, rect));
}

TEST_F(OGLButtonTest, PressesCountOnlyForTheDomainsDefaultClick) {
  struct Case {
    LV2InputDomain domain;
    uint32_t button;
    bool pressed;
  };
  // The render view has no default-click key in the button's code, so button 2 counts there while
  // the other two domains refuse it.
  const Case kCases[] = {
      {kLV2NetworkViewDomain, 1, true}, {kLV2NetworkViewDomain, 2, false},
      {kLV2PreviewDomain, 1, true},     {kLV2PreviewDomain, 2, false},
      {kLV2RenderViewDomain, 2, true},  {kLV2RenderViewDomain, 1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.domain) + " button " + std::to_string(c.button));
    // A new button for each case: a press leaves hovered_ set, which would suppress the enter
    // message expected from the next one.
    LV2OGLButton button(&canvas);
    button.SetPosition(Orvane::OVPoint(10, 50));
    MessageLog log;
    log.ListenTo(&button);
    // Inside the button, which takes x 10 to 25 and y 33 to 49, so a refusal can come from the
    // domain alone.
    Orvane::OVMouseEvent event = At(12, 40, c.button);
    EXPECT_EQ(button.HandleMouseDown(&event, c.domain), c.pressed);
    EXPECT_EQ(button.IsPressed(), c.pressed);
    EXPECT_EQ(event.handled, c.pressed ? 1 : 0);
    EXPECT_EQ(log.ids, c.pressed ? std::vector<uint32_t>{Orvane::kOVMouseEnteredMessage}
                                 : std::vector<uint32_t>{});
  }
  // A press beside the button is not taken, yet the canvas redraws.
  LV2OGLButton button(&canvas);
  button.SetPosition(Orvane::OVPoint(10, 50));
  // The loop above has already caused redraws, hence the difference.
  const int redraws = Redraws();
  Orvane::OVMouseEvent beside = At(100, 100);
  EXPECT_FALSE(button.HandleMouseDown(&beside, kLV2NetworkViewDomain));
  EXPECT_FALSE(button.IsPressed());
  EXPECT_EQ(Redraws(), redraws + 1);
  // A null event is refused before anything is read from it.
  EXPECT_FALSE(button.HandleMouseDown(nullptr, kLV2NetworkViewDomain));
}

TEST_F(OGLButtonTest, AClickSendsTheActionOnlyWhenReleasedOverAnEnabledButton) {
  LV2OGLButton button(&canvas);
  button.SetPosition(Orvane::OVPoint(10, 50));
  MessageLog log;
  log.ListenTo(&button);
  // The x of 40 lies beyond the last column, 25, while the row is the same, so the column alone
  // makes the miss.
  Orvane::OVMouseEvent down = At(12, 40), up = At(12, 40), outside = At(40, 40);

  // Released outside: no action, pressed and hovered cleared.
  button.HandleMouseDown(&down, kLV2NetworkViewDomain);
  EXPECT_FALSE(button.HandleMouseUp(&outside, kLV2NetworkViewDomain));
  EXPECT_FALSE(button.IsPressed());
  EXPECT_FALSE(button.IsHovered());
  EXPECT_EQ(log.ids, std::vector<uint32_t>{Orvane::kOVMouseEnteredMessage});

  // Cleared so that the next comparison sees the second click alone.
  log.ids.clear();
  button.HandleMouseDown(&down, kLV2NetworkViewDomain);
  EXPECT_TRUE(button.HandleMouseUp(&up, kLV2NetworkViewDomain));
  // The enter message comes again because the release before it cleared the hover.
  EXPECT_EQ(log.ids,
            (std::vector<uint32_t>{Orvane::kOVMouseEnteredMessage, Orvane::kOVActionMessage}));
  // A release without a press is no click.
  log.ids.clear();
  EXPECT_FALSE(button.HandleMouseUp(&up, kLV2NetworkViewDomain));
  EXPECT_TRUE(log.ids.empty());

  // A disabled button is pressed but never acts.
  button.enabled = 0;
  button.HandleMouseDown(&down, kLV2NetworkViewDomain);
  // The release still reports a hit, since the answer tells where the event fell and not whether
  // the button acted.
  EXPECT_TRUE(button.HandleMouseUp(&up, kLV2NetworkViewDomain));
  // The action is counted rather than the whole log compared, because the press still sends its
  // enter message.
  EXPECT_EQ(std::count(log.ids.begin(), log.ids.end(), Orvane::kOVActionMessage), 0);
}

TEST_F(OGLButtonTest, HoveringShowsTheLabelOnceAndReportsEnterAndExit) {
  LV2OGLButton button(&canvas);
  button.SetPosition(Orvane::OVPoint(10, 50));
  MessageLog log;
  log.ListenTo(&button);
  Orvane::OVMouseEvent over = At(12, 40), away = At(40, 40);
  // No label, no tooltip.
  EXPECT_TRUE(button.HandleMouseMove(&over, kLV2NetworkViewDomain));
  EXPECT_EQ(TooltipsShown(), 0);
  // Leaves the button so that the next move over it is a new entry, this time with a label to
  // show.
  button.HandleMouseMove(&away, kLV2NetworkViewDomain);
  button.SetLabel("Maximise");
  button.HandleMouseMove(&over, kLV2NetworkViewDomain);
  // The second move over the button must add neither a tooltip nor an enter message.
  button.HandleMouseMove(&over, kLV2NetworkViewDomain);
  EXPECT_EQ(TooltipsShown(), 1);
  EXPECT_TRUE(button.IsTooltipShown());
  EXPECT_EQ(canvas.GetTooltip().GetText(), "Maximise");
  // The tooltip gets the rectangle from GetRect, whose top is 50 - 16.
  EXPECT_EQ(canvas.GetTooltip().GetHotRect().top, 34);
  EXPECT_FALSE(button.HandleMouseMove(&away, kLV2NetworkViewDomain));
  EXPECT_FALSE(button.IsTooltipShown());
  EXPECT_FALSE(button.IsHovered());
  // Two visits, each with one enter and one exit.
  const std::vector<uint32_t> expected{
      Orvane::kOVMouseEnteredMessage, Orvane::kOVMouseExitedMessage, Orvane::kOVMouseEnteredMessage,
      Orvane::kOVMouseExitedMessage};
  EXPECT_EQ(log.ids, expected);
}

TEST_F(OGLButtonTest, DrawsOneQuadWhoseColourAndTextureFollowTheState) {
  LV2OGLButton button(&canvas);
  button.rightOffset = 38;
  // The drawing asks whether a highlight bitmap exists, not what it holds, so the image's content
  // does not matter here.
  button.LoadHighlightImage("", "highlight");
  button.toggleMode = 1;
  LV2OGLDrawList list = button.ComputeDrawing();
  EXPECT_EQ(list.width, 300);
  EXPECT_EQ(list.height, 200);
  EXPECT_EQ(list.orthoTop, 200.0);
  ASSERT_EQ(list.items.size(), 1u);
  const LV2OGLDrawItem& quad = list.items[0];
  EXPECT_EQ(quad.kind, LV2OGLDrawItem::kQuad);
  // Bottom-left corner at (W - 38, H - 22), y upwards.
  EXPECT_EQ(quad.x0, 262.0f);
  EXPECT_EQ(quad.x1, 278.0f);
  EXPECT_EQ(quad.y1, 178.0f);
  // The first y is the upper edge, 178 + 16, because y counts upwards in this list.
  EXPECT_EQ(quad.y0, 194.0f);
  EXPECT_EQ(quad.texture, button.GetImageTexture());
  EXPECT_EQ(quad.colour.r, 1.0f);
  EXPECT_EQ(quad.colour.a, 1.0f);

  // Each click flips the toggle; an odd count shows the highlight.
  Orvane::OVMouseEvent at = At(265, 10);
  for (int click = 1; click <= 3; ++click) {
    SCOPED_TRACE(click);
    button.HandleMouseDown(&at, kLV2NetworkViewDomain);
    EXPECT_EQ(button.ComputeDrawing().items[0].colour.r, 0.7f);  // hovered while pressed
    button.HandleMouseUp(&at, kLV2NetworkViewDomain);
    // Taken after the release, since the toggle flips there and not at the press.
    const LV2OGLDrawItem drawn = button.ComputeDrawing().items[0];
    EXPECT_EQ(drawn.texture, click % 2 ? button.GetHighlightTexture() : button.GetImageTexture());
  }
  button.enabled = 0;
  EXPECT_EQ(button.ComputeDrawing().items[0].colour.a, 0.4f);
  // The colour stays whole because the disabled look replaces the hover shade and does not add to
  // it.
  EXPECT_EQ(button.ComputeDrawing().items[0].colour.r, 1.0f);

  LV2OGLButton loose;
  EXPECT_TRUE(loose.ComputeDrawing().items.empty());
}

}  // namespace
