// Tests of the single-parameter curve editor: its grid lines, the axis of an empty range, the
// component keys, and the hub's one reused window.
#include "lvlib/animation/curve_editor_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "lvlib/animation/curve_editor.h"
#include "lvlib/animation/curve_editor_ogl_canvas.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "orvane/core/event.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

int gLines = 0;  // lines begun through the GL call table

class CurveEditorWindowTest : public lvapptest::MainWindowWorld {
 protected:
  ~CurveEditorWindowTest() override { Orvane::OVResetOpenGLCalls(); }
  static void CountLines() {
    gLines = 0;
    Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
    gl.begin = [](uint32_t) { ++gLines; };
    gl.end = [] {};
    gl.vertex3f = [](float, float, float) {};
    gl.color3f = [](float, float, float) {};
    gl.color4f = [](float, float, float, float) {};
    gl.pushMatrix = [] {};
    gl.popMatrix = [] {};
  }
  static bool Key(apCurveEditorWindow& window, uint32_t code, uint32_t kind = 1) {
    Orvane::OVKeyEvent event;
    event.kind = kind;
    event.keyCode = code;
    return window.HandleKeyEvent(event);
  }
};

TEST(CurveEditorGrid, TenLinesFromTheFirstMultipleOfATenth) {
  const std::vector<double> unit = apCurveEditorGridLines(0, 1);
  ASSERT_EQ(unit.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(unit[i], 0.1 * i, 1e-12) << i;
  const std::vector<double> frames = apCurveEditorGridLines(1, 100);
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_NEAR(frames.front(), 9.9, 1e-12);
  EXPECT_NEAR(frames.back(), 99.0, 1e-12);
  EXPECT_TRUE(apCurveEditorGridLines(5, 5).empty());
}

TEST_F(CurveEditorWindowTest, AnEmptyRangeDrawsOnlyTheAxis) {
  std::vector<int32_t> attributes;
  apCurveEditor model;
  apCurveEditorOGLCanvas canvas(Orvane::OVRect{0, 0, 100, 100}, attributes, *window, &model);
  CountLines();
  canvas.DrawGrid(true, 5, 0, 5, 1);
  EXPECT_EQ(gLines, 1);
  canvas.DrawGrid(false, 5, 0, 5, 1);
  EXPECT_EQ(gLines, 12);
}

TEST_F(CurveEditorWindowTest, TheHubReusesOneWindowAndItKeepsTheComponent) {
  LV2Core* core = LV2Core::Instance();
  SetAsideMainWindows();
  EXPECT_EQ(core->OpenCurveEditorWindow(project, 3), nullptr);
  RestoreMainWindow();
  apCurveEditorWindow* opened = core->OpenCurveEditorWindow(project, 3);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetCurveEditor()->Object(), project);
  EXPECT_EQ(opened->GetCurveEditor()->ParamIndex(), 3);
  ASSERT_NE(opened->GetCanvas(), nullptr);
  EXPECT_EQ(opened->GetCanvas()->GetBounds().left, 10);
  // Z on key-down chooses component 2; other kinds and keys are the window's.
  EXPECT_TRUE(Key(*opened, apCurveEditorWindow::kZKey));
  EXPECT_EQ(opened->GetCurveEditor()->ComponentIndex(), 2);
  EXPECT_FALSE(Key(*opened, apCurveEditorWindow::kXKey, Orvane::OVKeyEvent::kKeyUp));
  EXPECT_FALSE(Key(*opened, 65));
  EXPECT_EQ(opened->GetCurveEditor()->ComponentIndex(), 2);
  // Opened again for another parameter: the same window, the component kept.
  EXPECT_EQ(core->OpenCurveEditorWindow(project, 5), opened);
  EXPECT_EQ(opened->GetCurveEditor()->ParamIndex(), 5);
  EXPECT_EQ(opened->GetCurveEditor()->ComponentIndex(), 2);
  opened->HandleClose();  // deletes the window
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kCurveEditor), nullptr);
}

}  // namespace
