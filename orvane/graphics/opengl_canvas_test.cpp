// Tests of the OpenGL canvas: making current, drawing steps, event hooks, the focus ring
// through the recorded call table, and the context's announced end.
#include "orvane/graphics/opengl_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "orvane/core/message_ids.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

// Drives a canvas on a recording platform and checks the order of what comes out. Three kinds of
// record are compared: glLog for the OpenGL calls, the platform's log for viewport and swap, and
// the vectors of Listener and HookCanvas for messages and hooks. glLog is a global because the
// table holds plain function pointers, whose lambdas cannot capture. The platform's contexts
// refuse to become current until a test sets contextsCurrent.
std::vector<std::string> glLog;

// Joins the name and the values with single spaces, so the name vertex with 98, 2 and 0 logs
// "vertex 98 2 0"; without values the line is the bare name.
template <class... T>
void Record(const char* name, T... values) {
  std::ostringstream line;
  line << name;
  ((line << ' ' << values), ...);
  glLog.push_back(line.str());
}

// Replaces just the entries the focus ring goes through; the others keep their defaults, so a test
// that draws more must replace those too.
void RecordGL() {
  glLog.clear();
  OVOpenGLCalls& gl = OVGetOpenGLCalls();
  // The mask is logged as the result of the comparison, so the full mask reads "pushAttrib 1".
  gl.pushAttrib = [](uint32_t mask) { Record("pushAttrib", mask == kOVGLAllAttribBits); };
  gl.popAttrib = [] { Record("popAttrib"); };
  gl.viewport = [](int32_t x, int32_t y, int32_t w, int32_t h) { Record("viewport", x, y, w, h); };
  gl.matrixMode = [](uint32_t mode) {
    Record(mode == kOVGLProjection ? "projection" : mode == kOVGLModelView ? "modelview" : "?");
  };
  gl.pushMatrix = [] { Record("pushMatrix"); };
  gl.popMatrix = [] { Record("popMatrix"); };
  gl.loadIdentity = [] { Record("identity"); };
  gl.ortho = [](double l, double r, double b, double t, double n, double f) {
    Record("ortho", l, r, b, t, n, f);
  };
  gl.lineWidth = [](float w) { Record("lineWidth", w); };
  gl.color3f = [](float r, float g, float b) { Record("colour", r, g, b); };
  gl.begin = [](uint32_t mode) { Record("begin", mode == kOVGLLineLoop ? "loop" : "?"); };
  gl.vertex3f = [](float x, float y, float z) { Record("vertex", x, y, z); };
  gl.end = [] { Record("end"); };
}

class Listener : public OVMessenger {
 public:
  void ReceiveAMessage(OVMessenger*, OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    // Marking the event handled here plays a listener that consumes it, which must keep the canvas
    // from calling a hook.
    if (handle && message.GetMessageID() == kOVMouseEventMessage)
      static_cast<OVMouseEvent*>(message.GetData())->handled = 1;
  }
  size_t Count(uint32_t id) const { return std::count(ids.begin(), ids.end(), id); }
  std::vector<uint32_t> ids;
  bool handle = false;
};

// Logs the hooks in the order they run. The wheel hook alone marks its event handled, and the two
// key hooks answer differently, so tests can see these results reach the caller.
class HookCanvas : public OVOpenGLCanvas {
 public:
  using OVOpenGLCanvas::OVOpenGLCanvas;
  void MouseDown(OVMouseEvent&) override { hooks.push_back("down"); }
  void MouseUp(OVMouseEvent&) override { hooks.push_back("up"); }
  void MouseMoved(OVMouseEvent&) override { hooks.push_back("moved"); }
  void MouseWheelMoved(OVMouseEvent& e) override {
    hooks.push_back("wheel");
    e.handled = 1;
  }
  void MouseDoubleClicked(OVMouseEvent&) override { hooks.push_back("double"); }
  bool KeyDown(OVKeyEvent&) override {
    hooks.push_back("keydown");
    return true;
  }
  bool KeyUp(OVKeyEvent&) override {
    hooks.push_back("keyup");
    return false;
  }
  void Redraw() override { hooks.push_back("redraw"); }
  std::vector<std::string> hooks;
};

class OVOpenGLCanvasTest : public ::testing::Test {
 protected:
  // The table is shared by the whole process, so the recording entries must not outlive the test.
  ~OVOpenGLCanvasTest() override { OVResetOpenGLCalls(); }
  // Members are built in this order and destroyed in reverse: the platform must exist before the
  // canvas constructor asks the factory for its implementations, and the window before the canvas
  // that takes it.
  RecordingPlatform platform;
  OVWindow window{nullptr, OVWindow::kFloatingWindowType};
  std::vector<int32_t> attributes{5, 0};
  // The rectangle's third value is the bottom and the fourth the right, so this canvas is 100 wide
  // and 50 high.
  HookCanvas canvas{OVRect{0, 0, 50, 100}, attributes, window, 0};
};

TEST_F(OVOpenGLCanvasTest, MakingCurrentInitialisesOnceAndNeverWhileHidden) {
  EXPECT_EQ(canvas.GetKindName(), "openGLCanvas");
  EXPECT_EQ(canvas.GetName(), "unnamed");
  ASSERT_NE(canvas.GetContext(), nullptr);
  ASSERT_NE(canvas.GetFocusPainter(), nullptr);
  Listener listener;
  listener.ListenTo(&canvas);
  platform.contextsCurrent = true;
  // Contexts can be made current by now, so the refusal comes from hiding alone.
  canvas.Hide();
  EXPECT_FALSE(canvas.MakeCurrent());
  EXPECT_FALSE(canvas.IsInitialised());
  canvas.Show();
  EXPECT_TRUE(canvas.MakeCurrent());
  EXPECT_TRUE(canvas.MakeCurrent());
  EXPECT_TRUE(canvas.IsInitialised());
  // Two successes, yet one message: the listener was attached before the first.
  EXPECT_EQ(listener.Count(kOVOpenGLCanvasInitialisedMessage), 1u);
  EXPECT_EQ(OVOpenGLCanvas().GetContext(), nullptr);
}

TEST_F(OVOpenGLCanvasTest, DrawingAnnouncesItselfOnlyWithACurrentContext) {
  Listener listener;
  listener.ListenTo(&canvas);
  canvas.HandleDraw();  // never current: nothing
  EXPECT_EQ(listener.Count(kOVOpenGLCanvasDrawMessage), 0u);
  EXPECT_TRUE(canvas.hooks.empty());
  platform.contextsCurrent = true;
  platform.log.clear();
  canvas.HandleDraw();
  EXPECT_EQ(listener.Count(kOVOpenGLCanvasDrawMessage), 1u);
  EXPECT_EQ(canvas.hooks, std::vector<std::string>{"redraw"});
  EXPECT_EQ(platform.log, std::vector<std::string>{"Viewport"});
}

TEST_F(OVOpenGLCanvasTest, MouseKindsReachTheirHooksAfterTheListeners) {
  Listener listener;
  listener.ListenTo(&canvas);
  struct Case {
    uint32_t kind;
    bool answer;
    const char* hook;
  };
  // Kinds 0, 6 and 7 fall to the default branch. Kind 4 is the one answered true, because the
  // wheel hook sets handled; the other hooks leave it at 0.
  const Case cases[] = {{0, false, nullptr}, {1, false, "down"}, {2, false, "up"},
                        {3, false, "moved"}, {4, true, "wheel"}, {5, false, "double"},
                        {6, false, nullptr}, {7, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    canvas.hooks.clear();
    OVMouseEvent event;
    event.kind = c.kind;
    EXPECT_EQ(canvas.HandleMouseEvent(event), c.answer);
    EXPECT_EQ(canvas.hooks, c.hook ? std::vector<std::string>{c.hook} : std::vector<std::string>{});
  }
  listener.handle = true;
  canvas.hooks.clear();
  OVMouseEvent down;
  down.kind = 1;
  EXPECT_TRUE(canvas.HandleMouseEvent(down));
  EXPECT_TRUE(canvas.hooks.empty());
}

TEST_F(OVOpenGLCanvasTest, KeyKindsAndTabs) {
  canvas.hooks.clear();
  OVKeyEvent down, up, none;
  down.kind = 1;
  up.kind = OVKeyEvent::kKeyUp;
  EXPECT_TRUE(canvas.HandleKeyEvent(down));
  EXPECT_FALSE(canvas.HandleKeyEvent(up));
  // A default event is neither key down nor key up, so no hook runs.
  EXPECT_FALSE(canvas.HandleKeyEvent(none));
  EXPECT_EQ(canvas.hooks, (std::vector<std::string>{"keydown", "keyup"}));
  EXPECT_TRUE(canvas.FilterKeyEventForNavigation(none));
  canvas.SetAcceptsTabs(1);
  EXPECT_FALSE(canvas.FilterKeyEventForNavigation(none));
  canvas.SetAcceptsFocus(1);
  EXPECT_TRUE(canvas.GetAcceptsFocus());
}

TEST_F(OVOpenGLCanvasTest, TheFocusRingOfA100By50CanvasIsDrawnOnlyWhileFocused) {
  // Needed before any focused swap: the default entries would call the OpenGL library with no
  // context current.
  RecordGL();
  platform.log.clear();
  canvas.SwapBuffers();
  EXPECT_TRUE(glLog.empty());
  EXPECT_EQ(platform.log, std::vector<std::string>{"Swap"});

  canvas.SetKeyboardFocus();
  canvas.SwapBuffers();
  // The corners lie 2 in from each edge: 100 - 2 = 98 and 50 - 2 = 48. The pops mirror the pushes,
  // model-view first.
  const std::vector<std::string> expected = {"pushAttrib 1",
                                             "viewport 0 0 100 50",
                                             "projection",
                                             "pushMatrix",
                                             "identity",
                                             "ortho 0 100 0 50 -100 100",
                                             "modelview",
                                             "pushMatrix",
                                             "identity",
                                             "lineWidth 2",
                                             "colour 1 1 0",
                                             "begin loop",
                                             "vertex 2 2 0",
                                             "vertex 98 2 0",
                                             "vertex 98 48 0",
                                             "vertex 2 48 0",
                                             "end",
                                             "popMatrix",
                                             "projection",
                                             "popMatrix",
                                             "popAttrib"};
  EXPECT_EQ(glLog, expected);
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Swap", "Swap"}));

  canvas.Hide();
  glLog.clear();
  canvas.SwapBuffers();  // hidden: nothing
  EXPECT_TRUE(glLog.empty());
}

TEST_F(OVOpenGLCanvasTest, TheContextsEndIsAnnouncedByTheCanvasBeforeItGoes) {
  Listener listener;
  auto* doomed = new OVOpenGLCanvas(OVRect{0, 0, 10, 10}, attributes, window, 0);
  // Listens to the canvas and not to its context, so the first message proves the relay.
  listener.ListenTo(doomed);
  delete doomed;
  ASSERT_EQ(listener.ids.size(), 2u);
  EXPECT_EQ(listener.ids[0], kOVOpenGLContextDestroyingMessage);
  EXPECT_EQ(listener.ids[1], kOVControlDestroyedMessage);
}

}  // namespace
}  // namespace Orvane
