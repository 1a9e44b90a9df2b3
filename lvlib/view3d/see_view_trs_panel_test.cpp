// The transform panel: placement beside the handle, button states and their actions.
#include "lvlib/view3d/see_view_trs_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "lvlib/app/ogl_button.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/event.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace {

// Exercises the panel in two ways: PlacePanel directly with plain numbers, and the buttons through
// synthetic mouse events on a canvas of 400 by 300. The node here is its own preview handler, so
// the panel's dynamic_cast finds it and tests can read the resulting mode and drop flag straight
// from the node. The fixture binds and shows the panel without ShowForSelection, and Place stands
// in for Draw, so no view is needed. Because Draw is not run, tests call UpdateButtonStates
// themselves before looking at toggles or enabled flags.
class HandledNode : public nxBase, public apPreviewHandler {
 public:
  nxPreviewHandler* PreviewHandler() override { return this; }
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override {
    return nxBoundingBox(nxVector(-1, -1, -1), nxVector(1, 1, 1));
  }
  nxVector HandlePositionL() override { return nxVector(); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return rotationAxes; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 7; }
  bool ShouldShowTransformPanel() override { return wantsPanel; }
  // Any nonzero value keeps the rotate button enabled; a test sets 0 to disable it.
  int rotationAxes = 7;
  bool wantsPanel = true;
};

Orvane::OVMouseEvent Event(uint32_t kind, int x, int y, uint32_t button = 0) {
  Orvane::OVMouseEvent e;
  e.kind = kind;
  e.localPosition = Orvane::OVPoint(x, y);
  e.button = e.allButtons = button;
  return e;
}

class TRSPanel : public ::testing::Test {
 protected:
  TRSPanel() {
    canvas.SetBoundsWidthHeight(0, 0, 400, 300);
    panel.SetCanvas(&canvas);
    panel.SetNode(&node);
    panel.SetShown(true);
  }
  // Places the buttons with the panel's top-left corner at (x, y).
  void Place(int x, int y) {
    // The 24 repeats kButtonSpacing; with x 100 the buttons sit at 100, 124, 148 and 172.
    for (size_t i = 0; i < panel.GetButtons().size(); ++i)
      panel.GetButtons()[i]->SetPosition(Orvane::OVPoint(x + 24 * static_cast<int>(i), y));
  }
  // A default click on button i of a panel placed at (100, 200).
  void Click(int i) {
    Place(100, 200);
    // The point lies 8 pixels right of the button's position and 8 above it: for button 3 that is
    // (180, 192) against (172, 200).
    Orvane::OVMouseEvent down = Event(Orvane::OVMouseEvent::kButtonDown, 108 + 24 * i, 192, 1);
    panel.HandleMouseDown(down);
    Orvane::OVMouseEvent up = Event(Orvane::OVMouseEvent::kButtonUp, 108 + 24 * i, 192, 1);
    panel.HandleMouseUp(up);
  }
  bool Toggled(int i) const { return panel.GetButtons()[i]->IsToggled(); }

  // Declaration order matters: the canvas is built from the window, and the panel, which keeps raw
  // pointers to canvas and node, comes last so that it is destroyed first.
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  apSeeViewGLWidget canvas{window};
  HandledNode node;
  apSeeViewTRSPanel panel;
};

TEST(TRSPanelPlacement, FollowsTheHandleAndKeepsInsideTheCanvas) {
  Orvane::OVRect rect;
  Orvane::OVRectSet(rect, 0, 0, 300, 400);  // top, left, bottom, right
  struct Case {
    const char* name;
    float px, py;
    bool drawn;
    float x, y;
  };
  // Rows sit close to both sides of the limits. For example, px 2 gives x -40 and a shift of
  // exactly 42, still drawn, while px 1 needs 43 and is refused.
  const Case cases[] = {
      {"below the handle", 200, 150, true, 158, 202},
      {"less than 52 above the bottom goes above", 200, 45, true, 158, 215},
      {"52 to 59 above the bottom goes above", 200, 55, true, 158, 205},
      {"between 47 and 52 above the bottom: the bottom row", 200, 60, true, 158, 286},
      {"under the bottom edge goes above", 200, 10, true, 158, 250},
      {"too close to the top", 200, 290, true, 158, 62},
      {"left edge shift", 10, 150, true, 2, 202},
      {"left edge shift at its limit", 2, 150, true, 2, 202},
      {"beyond the left shift limit", 1, 150, false, 0, 0},
      {"right edge shift", 390, 150, true, 314, 202},
      {"beyond the right shift limit", 399.5f, 150, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float x = -1, y = -1;
    ASSERT_EQ(apSeeViewTRSPanel::PlacePanel(c.px, c.py, rect, x, y), c.drawn);
    // The zeros in the refused rows are fillers and are not compared.
    if (!c.drawn) continue;
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
  }
  // A handle at the top: y <= T + 12, no panel.
  float x = 0, y = 0;
  // Here y0 is 300 - 340 + 12 = -28, so y is 12, just equal to the limit and refused.
  EXPECT_FALSE(apSeeViewTRSPanel::PlacePanel(200, 340, rect, x, y));
  // The bottom row sits at the rectangle's height less 14, measured from a top that is not 0.
  Orvane::OVRectSet(rect, 20, 0, 300, 400);
  ASSERT_TRUE(apSeeViewTRSPanel::PlacePanel(200, 60, rect, x, y));
  EXPECT_FLOAT_EQ(x, 158);
  // 300 - 20 - 14 = 266.
  EXPECT_FLOAT_EQ(y, 266);
}

TEST_F(TRSPanel, ButtonsFollowTheHandlersModeAndAxes) {
  ASSERT_EQ(panel.GetButtons().size(), 4u);
  EXPECT_EQ(panel.GetButtons()[0]->GetImageName(), "TRS_translate");
  EXPECT_EQ(panel.GetButtons()[3]->GetLabel(), "Drop to terrain.");
  // Scale differs from the mode clicked further down, so a click that wrongly changed nothing, or
  // changed too much, would be noticed.
  node.SetManipMode(apPreviewHandler::kManipScale);
  panel.UpdateButtonStates();
  EXPECT_FALSE(Toggled(0) || Toggled(1) || Toggled(3));
  EXPECT_TRUE(Toggled(2));

  // No rotation axes: rotate disabled; a click on it keeps the mode.
  node.rotationAxes = 0;
  panel.UpdateButtonStates();
  // Only rotate loses its enabled flag; the scale axes stay nonzero.
  EXPECT_EQ(panel.GetButtons()[1]->enabled, 0);
  EXPECT_EQ(panel.GetButtons()[0]->enabled, 1);
  EXPECT_EQ(panel.GetButtons()[3]->enabled, 1);
  Click(1);
  EXPECT_EQ(node.GetManipMode(), apPreviewHandler::kManipScale);

  // Clicking translate chooses it; the next state update shows it pressed alone.
  Click(0);
  EXPECT_EQ(node.GetManipMode(), apPreviewHandler::kManipTranslate);
  panel.UpdateButtonStates();
  EXPECT_TRUE(Toggled(0));
  EXPECT_FALSE(Toggled(2));
}

TEST_F(TRSPanel, TheDropButtonShowsTheDropLineWhileHovered) {
  Place(100, 200);
  // 180 is 8 pixels into the drop button, which starts at 100 + 3 * 24 = 172.
  Orvane::OVMouseEvent over = Event(Orvane::OVMouseEvent::kMoved, 180, 192);
  EXPECT_TRUE(panel.HandleMouseMove(over));
  EXPECT_TRUE(node.m_showDropPointFromPanel);
  Orvane::OVMouseEvent away = Event(Orvane::OVMouseEvent::kMoved, 10, 10);
  // The answer is false because the point is off the row, yet the drop button has heard the move
  // and sent its exit message, which clears the flag.
  EXPECT_FALSE(panel.HandleMouseMove(away));
  EXPECT_FALSE(node.m_showDropPointFromPanel);
  // Clicking drops (no planet here: the node stays) and hides the line.
  Orvane::OVMouseEvent back = Event(Orvane::OVMouseEvent::kMoved, 180, 192);
  // Hovering again sets the flag, so the final check proves that the click cleared it.
  panel.HandleMouseMove(back);
  Click(3);
  EXPECT_FALSE(node.m_showDropPointFromPanel);
}

TEST_F(TRSPanel, AHiddenPanelOrOneWithoutNodeDoesNothing) {
  panel.SetShown(false);
  Place(100, 200);
  Orvane::OVMouseEvent down = Event(Orvane::OVMouseEvent::kButtonDown, 108, 192, 1);
  EXPECT_FALSE(panel.HandleMouseDown(down));
  panel.SetShown(true);
  // Shown but unbound is a separate state: the buttons still receive the click, and SetMode
  // returns early for want of a node.
  panel.SetNode(nullptr);
  EXPECT_EQ(panel.GetHandler(), nullptr);
  node.SetManipMode(apPreviewHandler::kManipScale);
  Click(0);
  EXPECT_EQ(node.GetManipMode(), apPreviewHandler::kManipScale);
}

TEST_F(TRSPanel, TheCanvasMakesItsOwnPanelForItself) {
  apSeeViewTRSPanel& own = canvas.GetTransformPanel();
  // Repeated calls must return the same panel, already given its canvas but hidden until a
  // selection calls for it.
  EXPECT_EQ(&own, &canvas.GetTransformPanel());
  EXPECT_FALSE(own.IsShown());
  for (const auto& button : own.GetButtons()) EXPECT_EQ(button->GetCanvas(), &canvas);
}

TEST_F(TRSPanel, ShownForTheSelectionOnlyWhereItApplies) {
  struct Case {
    const char* name;
    bool wantsPanel, camera;
    int displayMode;
    bool fullPreview, shown;
  };
  // Each refused row breaks a single condition of ShowForSelection, so a failure points at that
  // condition.
  const Case cases[] = {
      {"full preview", true, false, 2, true, true},
      {"objects hidden", true, false, 1, true, false},
      {"handler declines", false, false, 4, true, false},
      {"node preview, not a camera", true, false, 4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node.wantsPanel = c.wantsPanel;
    EXPECT_EQ(panel.ShowForSelection(&node, c.displayMode, c.fullPreview), c.shown);
    EXPECT_EQ(panel.IsShown(), c.shown);
    // A refusal must also unbind the node that an earlier row had bound.
    EXPECT_EQ(panel.GetNode(), c.shown ? &node : nullptr);
  }
  // Same display mode and preview kind as the last row, which also left wantsPanel true; only the
  // camera flag turns the answer around.
  node.DeclareTrue(nxString("is_camera"));
  EXPECT_TRUE(panel.ShowForSelection(&node, 4, false));
  EXPECT_FALSE(panel.ShowForSelection(nullptr, 4, true));
}

}  // namespace
