// Tests of the single-parameter curve editor: its grid lines, the axis of an empty range, the
// component keys, and the hub's one reused window.
#include "lvlib/animation/curve_editor_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lvlib/animation/anim_editor_test_world.h"
#include "lvlib/animation/curve_editor.h"
#include "lvlib/animation/curve_editor_ogl_canvas.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "orvane/core/event.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Drives the curve editor window, its canvas and its grid function, and reads the results back
// from the model or from replaced OpenGL calls. The window tests open the window through the hub,
// while the drawing tests put a canvas on the fixture's own window over a local model. The
// replaced calls write to variables outside the fixture, which keep their contents from one
// drawing to the next until they are cleared.
int gLines = 0;  // lines begun through the GL call table

class CurveEditorWindowTest : public lvapptest::MainWindowWorld {
 protected:
  // The call table outlives the fixture, so without this reset the entries replaced in one test
  // would still be in place for the next.
  ~CurveEditorWindowTest() override { Orvane::OVResetOpenGLCalls(); }
  // Only begin counts, so the total is the number of primitives begun, however many vertices each
  // has. Calling this again restarts the count at 0.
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
  // Calls the window's handler directly and returns its answer, true when the key was handled. The
  // default kind, 1, is key-down.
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
  // The lines are multiples of the step, not offsets from the start of the range. The step is (100
  // - 1) / 10 = 9.9, the first multiple from 1 upwards is 9.9 itself, and the tenth is 99.
  const std::vector<double> frames = apCurveEditorGridLines(1, 100);
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_NEAR(frames.front(), 9.9, 1e-12);
  EXPECT_NEAR(frames.back(), 99.0, 1e-12);
  // A range of no length has a step of 0, so the answer is an empty list.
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
  // The count runs on from the first call: 1 axis there, then ten grid lines for the span 0 to 1
  // and another axis, 12 in all.
  EXPECT_EQ(gLines, 12);
}

TEST_F(CurveEditorWindowTest, TheHubReusesOneWindowAndItKeepsTheComponent) {
  LV2Core* core = LV2Core::Instance();
  SetAsideMainWindows();
  // With the main windows set aside the hub opens nothing and returns null, so they are restored
  // before the next attempt.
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
  // X would choose component 0 if the kind were ignored, so the component still being 2 below
  // shows that key-up has no effect.
  EXPECT_FALSE(Key(*opened, apCurveEditorWindow::kXKey, Orvane::OVKeyEvent::kKeyUp));
  EXPECT_FALSE(Key(*opened, 65));
  EXPECT_EQ(opened->GetCurveEditor()->ComponentIndex(), 2);
  // Opened again for another parameter: the same window, the component kept.
  EXPECT_EQ(core->OpenCurveEditorWindow(project, 5), opened);
  EXPECT_EQ(opened->GetCurveEditor()->ParamIndex(), 5);
  EXPECT_EQ(opened->GetCurveEditor()->ComponentIndex(), 2);
  opened->HandleClose();  // deletes the window
  // The pointer is no longer valid after the close, so the hub is asked instead; it must have let
  // go of the window too.
  EXPECT_EQ(core->GetToolWindow(LV2ToolWindow::kCurveEditor), nullptr);
}

// Handles every key event of the window it listens to before the window does.
class KeyTaker : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == Orvane::kOVKeyEventMessage)
      static_cast<Orvane::OVKeyEvent*>(message.GetData())->handled = 1;
  }
};

TEST_F(CurveEditorWindowTest, XYAndZChooseTheComponentUnlessAListenerTookTheKey) {
  apCurveEditorWindow* opened = LV2Core::Instance()->OpenCurveEditorWindow(project, 3);
  ASSERT_NE(opened, nullptr);
  // The list ends on component 1, so that the Z key sent below would show as a change to 2 if the
  // window acted on it despite the listener.
  const std::pair<uint32_t, int> kKeys[] = {{65596, 1}, {65595, 0}, {65597, 2}, {65596, 1}};
  for (const auto& [code, component] : kKeys) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(Key(*opened, code));
    EXPECT_EQ(opened->GetCurveEditor()->ComponentIndex(), component);
  }
  KeyTaker taker;
  taker.ListenTo(opened);
  EXPECT_TRUE(Key(*opened, 65597));  // the listener's answer
  EXPECT_EQ(opened->GetCurveEditor()->ComponentIndex(), 1);
  // Detached while the window still exists, since HandleClose deletes it.
  taker.StopListeningTo(opened);
  opened->HandleClose();
}

TEST_F(CurveEditorWindowTest, TheHubsWindowIsAFiveHundredByThreeHundredToolWindow) {
  apCurveEditorWindow* opened = LV2Core::Instance()->OpenCurveEditorWindow(project, 3);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetWindowType(), 1);
  EXPECT_EQ(opened->GetWindowFlags(), 15u);
  EXPECT_EQ(opened->GetCreationTitle(), "Curve Editor");
  const Orvane::OVRect content = opened->GetContentBounds();
  EXPECT_EQ(content.left, 100);
  EXPECT_EQ(content.top, 100);
  EXPECT_EQ(content.right - content.left, 500);
  EXPECT_EQ(content.bottom - content.top, 300);
  // The canvas sits 10 pixels inside on every side.
  const Orvane::OVRect canvas = opened->GetCanvas()->GetBounds();
  EXPECT_EQ(canvas.top, 10);
  // 500 - 2 * 10 = 480 across, and 300 - 2 * 10 = 280 down on the next line.
  EXPECT_EQ(canvas.right - canvas.left, 480);
  EXPECT_EQ(canvas.bottom - canvas.top, 280);
  opened->HandleClose();
}

TEST_F(CurveEditorWindowTest, ColoursComeFromTheAnimationCanvasPreferencesAndMixForTheGrid) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const Orvane::OVColour savedBackground = prefs.animationCanvasBackgroundColour;
  const Orvane::OVColour savedForeground = prefs.animationCanvasForegroundColour;
  Orvane::OVSetColour(prefs.animationCanvasBackgroundColour, 0, 0, 255, 255);
  Orvane::OVSetColour(prefs.animationCanvasForegroundColour, 255, 51, 255, 255);
  std::vector<int32_t> attributes;
  apCurveEditor model;
  apCurveEditorOGLCanvas canvas(Orvane::OVRect{0, 0, 100, 100}, attributes, *window, &model);
  EXPECT_FLOAT_EQ(canvas.GetClearColour().b, 1);
  EXPECT_FLOAT_EQ(canvas.GetLineColour().g, 0.2f);
  lvanimtest::RecordGL(true);
  canvas.DrawGrid(false, 0, 0, 1, 1);
  ASSERT_FALSE(lvanimtest::glLog.empty());
  // Red is 0 + 0.2 * (1 - 0) = 0.2, green 0 + 0.2 * (0.2 - 0) = 0.04, where 0.2 is 51 / 255, and
  // blue stays 1 because both colours have it full.
  EXPECT_EQ(lvanimtest::glLog.front(), "colour 0.2 0.04 1");  // clear + 0.2 (line - clear)
  EXPECT_EQ(lvanimtest::glLog.back(), "colour 1 0.2 1 1");
  // A change of preferences recolours the canvas.
  Orvane::OVSetColour(prefs.animationCanvasBackgroundColour, 255, 255, 255, 255);
  LV2Core::Instance()->SendAMessage(kPreferencesChangedMessage, nullptr);
  EXPECT_FLOAT_EQ(canvas.GetClearColour().r, 1);
  // The preferences are one shared instance, so colours left changed here would reach the tests
  // that follow.
  prefs.animationCanvasBackgroundColour = savedBackground;
  prefs.animationCanvasForegroundColour = savedForeground;
}

std::vector<double> gOrtho;  // the last orthographic projection

TEST_F(CurveEditorWindowTest, ARedrawSpansTheRootsFrameRangeWithTheCursorAtItsFrame) {
  project->SetParam("start_frame", 1.0, nxWhoUser, true);
  project->SetParam("end_frame", 100.0, nxWhoUser, true);
  project->SetParam("current_frame", 7.0, nxWhoUser, true);
  std::vector<int32_t> attributes;
  apCurveEditor model;
  model.SetObjectAndParamIndex(project, 1);  // the project is its own root
  apCurveEditorOGLCanvas canvas(Orvane::OVRect{0, 0, 100, 100}, attributes, *window, &model);
  platform.contextsCurrent = true;
  lvanimtest::RecordGL(false);
  Orvane::OVGetOpenGLCalls().pushMatrix = [] {};
  Orvane::OVGetOpenGLCalls().popMatrix = [] {};
  // Keeps left, right, bottom and top, and drops the two depth limits.
  Orvane::OVGetOpenGLCalls().ortho = [](double l, double r, double b, double t, double, double) {
    gOrtho = {l, r, b, t};
  };
  canvas.Redraw();
  EXPECT_EQ(gOrtho, (std::vector<double>{1, 100, 0, 1}));
  // The last line is the cursor, at frame 7 from the bottom to the top of the values.
  const std::vector<std::string>& log = lvanimtest::glLog;
  // The checks below index back from the end; on a shorter log the unsigned subtraction could
  // wrap, so the test stops here instead.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[log.size() - 3], "v 7 0");
  EXPECT_EQ(log[log.size() - 2], "v 7 1");
  // Without a node: frames 0 to 1, the cursor at 0.
  apCurveEditor empty;
  canvas.SetCurveEditor(&empty);
  lvanimtest::glLog.clear();
  canvas.Redraw();
  EXPECT_EQ(gOrtho, (std::vector<double>{0, 1, 0, 1}));
  EXPECT_EQ(log[log.size() - 3], "v 0 0");
  // A context that cannot be made current draws nothing.
  platform.contextsCurrent = false;
  // Both records still hold the previous redraw, so they are emptied first; otherwise being empty
  // afterwards could not show that nothing was drawn.
  lvanimtest::glLog.clear();
  gOrtho.clear();
  canvas.Redraw();
  EXPECT_TRUE(lvanimtest::glLog.empty());
  EXPECT_TRUE(gOrtho.empty());
}

}  // namespace
