// The preview canvas's frame: what it computes (projection, overlay geometry, colours, the
// scene light, the frame-time average) and the GL resources it keeps for its own context.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/preview/gl_renderer_manager.h"
#include "lvlib/preview/gl_renderers.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/node_preview_drawing.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/rayport_engine.h"
#include "nxlib/render/view.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"

namespace {

// Exercises the canvas's frame without a real GL context. The call table's entries are replaced by
// ones that record or do nothing, and a canvas subclass decides whether its context is current and
// how long a frame took. Drawing is then judged by three records: the handler calls logged by
// RockNode, the colours sent through color4f, and the recorder's list of GL calls. The first two
// are shared by all tests, so the fixture empties them at its start, and tests empty them again
// just before a step they measure. The geometry functions are checked with plain numbers and no
// fixture.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// The colours GL was given, in order.
std::vector<std::vector<float>>& Colours() {
  // Filled by the color4f entry that the fixture installs. Colours set through color3f, as the
  // micros and the brush do, don't arrive here.
  static std::vector<std::vector<float>> colours;
  return colours;
}

// A node whose preview handler logs what is drawn of it.
class RockNode : public nxBase, public apPreviewHandler {
 public:
  // The node is its own handler, so a preview lookup that starts from the node ends in the logging
  // methods below.
  nxPreviewHandler* PreviewHandler() override { return this; }
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(); }
  nxVector HandlePositionL() override { return nxVector(); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 7; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 7; }
  // Equal channels of 0.5 make the gamma step visible: they must reach GL as about 0.7297, and a
  // hovered node must show yellow instead.
  nxManRgb GetPreviewColour() override { return nxManRgb(0.5f, 0.5f, 0.5f); }
  bool Draw(const nxView&) override { return Note("symbol"); }
  bool DrawBoundingBox(const nxView&, const unsigned int&) override { return Note("box"); }
  bool DrawWireframe(const nxView&, const unsigned int&) override { return Note("wireframe"); }
  bool DrawHandle(const nxView&) override { return Note("handle"); }
  void InitGLRenderersForNewContext(const unsigned int& context) override {
    Log().push_back(std::string(Name().Str()) + " init " + std::to_string(context));
  }
  void DisplayModeChanged(const unsigned int& context) override {
    Log().push_back(std::string(Name().Str()) + " mode " + std::to_string(context));
  }

 private:
  // Drawing methods share this one writer, so the order of the log is the order of drawing. Each
  // entry starts with the node's name, which tells several rocks apart.
  bool Note(const char* what) {
    Log().push_back(std::string(Name().Str()) + " " + what);
    return true;
  }
};
constexpr char kRockClass[] = "see_view_draw_test_rock";

// A canvas whose context is current while `current` is set and whose frame clock gives each
// frame the next of `durations`.
class CurrentCanvas : public apSeeViewGLWidget {
 public:
  CurrentCanvas() = default;
  explicit CurrentCanvas(Orvane::OVWindow& window) : apSeeViewGLWidget(window) {}
  // No GL context is touched. With the flag off, Redraw stops before it serves the queues, just as
  // it would if the real call failed.
  bool MakeCurrent() override { return current; }
  using apSeeViewGLWidget::DrawNodes;
  using apSeeViewGLWidget::SetHoveredObject;
  bool current = true;
  std::vector<double> durations;

 protected:
  // Called at a frame's start and again when its time is stored.
  double NowMilliseconds() const override {
    // Readings alternate between a frame's start and its end. A frame that Redraw abandons after
    // its first reading leaves the pair half done, and the next frame's start would then be taken
    // for an end.
    if (!inFrame) {
      inFrame = true;
      return start;
    }
    inFrame = false;
    // Measured from the same start, so the difference is exactly the listed duration: the first
    // frame runs from 5000 to 5010 for an entry of 10. Frames beyond the list take 0 milliseconds.
    const double end = start + (next < durations.size() ? durations[next] : 0.0);
    ++next;
    // Each frame starts a second after the one before it, so no two frames share a start time.
    start += 1000.0;
    return end;
  }

 private:
  mutable bool inFrame = false;
  mutable double start = 5000.0;
  mutable size_t next = 0;
};

// Gives each test a canvas set up for the project, with GL calls that need no context. The canvas
// is built with the other members, but its Initialise runs at the end of the constructor, after
// the entries are in place. Tests that need a complete frame also call ReadyForFrames.
class CanvasDrawing : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    lvundotest::RegisterBuiltInClassesOnce();
    // The rock class must be known to the class pool before a test asks the project to create a
    // child of it.
    lvundotest::RegisterTestClass<RockNode>(kRockClass);
  }
  CanvasDrawing() {
    Log().clear();
    Colours().clear();
    // What the frame calls besides the recorder's entries, inert without a context.
    Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
    // The entries are plain function pointers, so these lambdas capture nothing; the one for
    // color4f reaches its list through the Colours function.
    gl.viewport = [](int32_t, int32_t, int32_t, int32_t) {};
    gl.ortho = [](double, double, double, double, double, double) {};
    gl.clear = [](uint32_t) {};
    gl.clearColor = [](float, float, float, float) {};
    gl.shadeModel = [](uint32_t) {};
    gl.blendFunc = [](uint32_t, uint32_t) {};
    gl.rasterPos2f = [](float, float) {};
    gl.materialfv = [](uint32_t, uint32_t, const float*) {};
    gl.color4f = [](float r, float g, float b, float a) { Colours().push_back({r, g, b, a}); };
    // Initialise makes GL calls itself, depthFunc among them, so it has to follow the replacement
    // of the entries.
    canvas.Initialise();
    canvas.SetUpForProject(project, window.get(), nullptr);
  }
  // A render node and a camera looked through: what a full frame needs.
  void ReadyForFrames() {
    nxBase* render = project->CreateChild("render");
    ASSERT_NE(render, nullptr);
    // Without an active render node Redraw clears the canvas and returns, and no frame is counted.
    window->SetActiveRenderNode(render);
    // Outside the project: a camera's own GL symbol needs GLUT set up, which the canvas
    // never does.
    camera.reset(nxCreateObject(nxString("camera"), nullptr, 0));
    ASSERT_NE(camera, nullptr);
    // Redraw also needs a view object, which this camera provides, and an area of at least 1 x 1,
    // set next.
    canvas.LookThroughCamera(camera.get());
    canvas.FitRenderArea(400, 300);
  }
  struct Destroy {
    // Nodes are freed through the node library's own function and not by delete, so the pointer
    // needs this deleter.
    void operator()(nxBase* node) const { nxDestroyObject(node); }
  };
  // Members are destroyed in reverse order, so the canvas goes first, while the recorder and the
  // camera it looks through still exist.
  std::unique_ptr<nxBase, Destroy> camera;
  apTestGL::Recorder recorder;
  CurrentCanvas canvas;
};

TEST_F(CanvasDrawing, TheFrameTimeChangesOnlyEveryFifthFrame) {
  ReadyForFrames();
  canvas.durations = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
  // Frame 0 averages its own time with four empty entries; frames 5 and 10 the last five.
  const int kAverages[] = {2, 2, 2, 2, 2, 40, 40, 40, 40, 40, 90};
  for (unsigned int frame = 0; frame < 11; ++frame) {
    SCOPED_TRACE(frame);
    canvas.Redraw();
    // The count goes up at the end of a frame, so after frame 0 it reads 1.
    EXPECT_EQ(canvas.GetFrameCount(), frame + 1);
    EXPECT_EQ(canvas.GetAverageFrameTime(), kAverages[frame]);
  }
  // A frame that cannot be drawn counts no frame.
  canvas.current = false;
  // Frames that can't be drawn come after the averages have been checked, because this one takes a
  // start time from the canvas's clock and never its end.
  canvas.Redraw();
  EXPECT_EQ(canvas.GetFrameCount(), 11u);
  canvas.current = true;
  // While a render is being prepared Redraw leaves at once, before it reads the clock. The count
  // is shared by the program and has to come down again for later tests.
  ++apRenderPreparationCount;
  canvas.Redraw();
  --apRenderPreparationCount;
  EXPECT_EQ(canvas.GetFrameCount(), 11u);
  EXPECT_EQ(apSeeViewGLWidget::FrameTimeText(90), "90 ms");
}

TEST_F(CanvasDrawing, TheHoveredObjectIsDrawnInYellowShapesFirstThenItsBox) {
  nxBase* rock = project->CreateChild(kRockClass);
  rock->SetName("Rock");
  nxView view;
  apGLStateFlags lighting;
  canvas.SetObjectDisplayMode(kObjectsBoundingBox);
  canvas.SetHoveredObject(rock);
  // Emptied after the display mode is set, because that change is itself logged by the project's
  // handlers.
  Log().clear();
  Colours().clear();
  // Called directly, without a frame around it, so the log holds the node passes and no overlays
  // such as the selection's handle.
  canvas.DrawNodes(view, lighting);
  // Left out of the project's drawing; shapes and box in the depth-tested pass, symbol and
  // handle over everything.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"Rock wireframe", "Rock box", "Rock symbol", "Rock handle"}));
  // Yellow is set for the shapes, again for the box, and for symbol and handle together.
  const std::vector<float> yellow{1.0f, 1.0f, 0.0f, 1.0f};
  // One for each of the three coloured calls in DrawNodes. The project's own passes skip the
  // hovered rock, so they add no entry to its log.
  EXPECT_EQ(std::count(Colours().begin(), Colours().end(), yellow), 3);
  // Ends the hover, so the canvas doesn't go into teardown pointing at the rock.
  canvas.SetHoveredObject(nullptr);
}

TEST_F(CanvasDrawing, EachModeClearsToItsOwnBackground) {
  using Colour = std::array<float, 4>;
  // Object and project modes have colours of their own. Heightfield and shader stand for the modes
  // that fall through to the shared default.
  const std::pair<int, Colour> kBackgrounds[] = {
      {apSeeViewGLWidget::kModeObject, {0.77f, 0.85f, 1.0f, 0.0f}},
      {apSeeViewGLWidget::kModeProject, {0.37f, 0.37f, 0.37f, 0.0f}},
      {apSeeViewGLWidget::kModeHeightfield, {0.325f, 0.325f, 0.325f, 0.0f}},
      {apSeeViewGLWidget::kModeShader, {0.325f, 0.325f, 0.325f, 0.0f}},
  };
  for (const auto& [mode, colour] : kBackgrounds)
    EXPECT_EQ(apSeeViewGLWidget::ClearColour(mode), colour) << mode;
}

TEST_F(CanvasDrawing, TheContextTestsDepthWithLessOrEqual) {
  // Static, so the lambda below can use it without a capture and still convert to a function
  // pointer. It is emptied because it outlives a single run of the test.
  static std::vector<uint32_t> functions;
  functions.clear();
  Orvane::OVGetOpenGLCalls().depthFunc = [](uint32_t f) { functions.push_back(f); };
  // A second canvas is needed: the fixture's own was initialised before this entry was replaced,
  // so its call went unseen.
  CurrentCanvas other;
  other.Initialise();
  EXPECT_EQ(functions, std::vector<uint32_t>{0x0203});  // GL_LEQUAL
}

TEST_F(CanvasDrawing, ASetUpStartsItsFrameTimesAndCameraChoiceAfresh) {
  nxBase* cam = project->CreateChild("camera");
  cam->SetName("Cam");
  nxBase* render = project->CreateChild("render");
  render->SetParam("camera", nxString("Cam"), nxWhoSystem);
  window->SetActiveRenderNode(render);
  ASSERT_EQ(project->PActiveCameraNode(), cam);
  canvas.FitRenderArea(400, 300);
  canvas.CreatePresetCameras();
  // A choice other than the render camera, so that the reset has something to undo. The two
  // assertions after it make sure that the viewed node really changed.
  canvas.SetCameraChoice(2);  // "Top view"
  ASSERT_NE(canvas.GetViewedNode(), nullptr);
  ASSERT_NE(canvas.GetViewedNode(), cam);
  canvas.durations = {10, 20, 30};
  canvas.ToggleFrameTimeDisplay();
  canvas.Redraw();
  canvas.Redraw();
  // Each of these values must differ from its reset value first, or the checks after the reset
  // would pass without proving anything.
  ASSERT_TRUE(canvas.GetShowFrameTime());
  ASSERT_GT(canvas.GetFrameCount(), 0u);
  ASSERT_GT(canvas.GetAverageFrameTime(), 0);
  canvas.SetHighDetail(true);
  Populator4* trees = poptest::MakePopulation(project, "Trees");
  canvas.SetEditedPopulation(trees);
  ASSERT_TRUE(trees->IsEditing());
  Orvane::recording::MessageLog heard;
  // Listening starts here, so messages from the first set-up and from the camera choice aren't
  // counted.
  heard.ListenTo(&canvas);

  canvas.ResetPreview(false);
  EXPECT_EQ(canvas.GetCameraChoice(), 0u);
  EXPECT_EQ(canvas.GetViewedNode(), cam);
  EXPECT_FALSE(canvas.GetShowFrameTime());
  EXPECT_EQ(canvas.GetFrameCount(), 0u);
  EXPECT_EQ(canvas.GetAverageFrameTime(), 0);
  EXPECT_FALSE(canvas.GetHighDetail());
  EXPECT_FALSE(canvas.IsEditingPopulation());
  // The edit has to end on both sides: the canvas forgets the population, and the population
  // itself no longer counts as edited.
  EXPECT_EQ(canvas.GetEditedPopulation(), nullptr);
  EXPECT_FALSE(trees->IsEditing());
  // The set-up announces its camera once; the reset then sends its three. Choosing the render
  // camera itself sends only the view messages.
  std::vector<uint32_t> cameraMessages;
  // Other messages of the reset are dropped, so new ones of a different kind don't disturb the
  // comparison of order.
  for (uint32_t id : heard.ids)
    if (id == kPreviewCameraChangedMessage || id == kPreviewViewChangedMessage ||
        id == kPreviewViewNodeChangedMessage)
      cameraMessages.push_back(id);
  EXPECT_EQ(std::count(cameraMessages.begin(), cameraMessages.end(), kPreviewCameraChangedMessage),
            2);  // the set-up, the reset
  // Guards the step back by three from the end below, which would be invalid on a shorter list.
  ASSERT_GE(cameraMessages.size(), 3u);
  EXPECT_EQ(std::vector<uint32_t>(cameraMessages.end() - 3, cameraMessages.end()),
            (std::vector<uint32_t>{kPreviewCameraChangedMessage, kPreviewViewChangedMessage,
                                   kPreviewViewNodeChangedMessage}));
}

TEST_F(CanvasDrawing, AResetGivesTheFocusBackOnlyToACanvasThatHadIt) {
  for (bool focussed : {false, true}) {
    SCOPED_TRACE(focussed);
    CurrentCanvas pane(*window);
    pane.SetUpForProject(project, window.get(), nullptr);
    // Focus is taken before the listener is attached, so a focus message heard later can come only
    // from the reset.
    if (focussed) pane.SetKeyboardFocus();
    Orvane::recording::MessageLog heard;
    heard.ListenTo(&pane);
    pane.ResetPreview(false);
    EXPECT_EQ(std::count(heard.ids.begin(), heard.ids.end(),
                         static_cast<uint32_t>(Orvane::kOVFocusGainedMessage)),
              focussed ? 1 : 0);
    pane.TearDown();
  }
}

TEST_F(CanvasDrawing, TearingDownDeletesTheNamesQueuedForItsContext) {
  // Routes the messages sent to the core on to this canvas. Without it the two release messages
  // below wouldn't reach the deletion queue.
  canvas.InstallHubRouters();
  const auto context = static_cast<uint32_t>(canvas.GetContextId());
  apGLReleaseRecord lists{{5, 6}, context};
  apGLReleaseRecord textures{{7}, context};
  LV2SendMessageToCore(nullptr, kPreviewRendererRemovedMessage, &lists);
  LV2SendMessageToCore(nullptr, kPreviewTexturedRendererRemovedMessage, &textures);
  // Shows that the names were really queued, otherwise an empty queue after the tear-down would
  // mean nothing.
  ASSERT_FALSE(canvas.GetGLDeletionQueue().DisplayLists().empty());
  apTestGL::Calls().clear();
  canvas.TearDown();
  EXPECT_TRUE(canvas.GetGLDeletionQueue().DisplayLists().empty());
  EXPECT_TRUE(canvas.GetGLDeletionQueue().Textures().empty());
  std::vector<std::string> deletions;
  for (const std::string& call : apTestGL::Calls())
    if (call.rfind("delete", 0) == 0) deletions.push_back(call);
  // One call for each name: lists 5 and 6, and texture 7.
  EXPECT_EQ(deletions.size(), 3u);
}

TEST_F(CanvasDrawing, ReleasedNamesOfAnotherContextLeaveTheQueueAlone) {
  canvas.InstallHubRouters();
  const auto context = static_cast<uint32_t>(canvas.GetContextId());
  ASSERT_GT(context, 0u);
  apGLReleaseRecord lists{{5, 6}, context};
  apGLReleaseRecord textures{{7}, context};
  // The neighbouring context number stands for another canvas. Its name 9 must not be queued here,
  // since the same number could belong to a different object in this context.
  apGLReleaseRecord elsewhere{{9}, context + 1};
  LV2SendMessageToCore(nullptr, kPreviewTexturedRendererRemovedMessage, &elsewhere);
  LV2SendMessageToCore(nullptr, kPreviewRendererRemovedMessage, &elsewhere);
  EXPECT_TRUE(canvas.GetGLDeletionQueue().Textures().empty());
  EXPECT_TRUE(canvas.GetGLDeletionQueue().DisplayLists().empty());
  LV2SendMessageToCore(nullptr, kPreviewRendererRemovedMessage, &lists);
  LV2SendMessageToCore(nullptr, kPreviewTexturedRendererRemovedMessage, &textures);
  EXPECT_EQ(canvas.GetGLDeletionQueue().DisplayLists(), (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(canvas.GetGLDeletionQueue().Textures(), (std::vector<uint32_t>{7}));

  // Without a current context they wait; the next frame with one deletes them.
  canvas.current = false;
  // The area is given a size so that the missing context is what stops this frame, not the size
  // check. No render node is needed, because the queue is served before Redraw looks for one.
  canvas.FitRenderArea(400, 300);
  canvas.Redraw();
  EXPECT_EQ(canvas.GetGLDeletionQueue().Textures().size(), 1u);
  canvas.current = true;
  apTestGL::Calls().clear();
  canvas.Redraw();
  EXPECT_TRUE(canvas.GetGLDeletionQueue().Textures().empty());
  EXPECT_TRUE(canvas.GetGLDeletionQueue().DisplayLists().empty());
  std::vector<std::string> deletions;
  for (const std::string& call : apTestGL::Calls())
    if (call.rfind("delete", 0) == 0) deletions.push_back(call);
  // Lists are deleted one by one, each with a count of 1, and before the textures.
  EXPECT_EQ(deletions,
            (std::vector<std::string>{"deleteLists 5 1", "deleteLists 6 1", "deleteTexture 7"}));
}

TEST_F(CanvasDrawing, RenderersOfANewContextOrOfChangedNodesAreInitialisedAtTheNextFrame) {
  canvas.InstallHubRouters();
  canvas.FitRenderArea(400, 300);
  ASSERT_TRUE(canvas.IsContextNew());
  // Uses up the new-context state. Otherwise the next frame would hand the whole context to the
  // window again and never go through the single paths.
  canvas.Redraw();
  // The main window took the whole context on.
  EXPECT_FALSE(canvas.IsContextNew());

  nxBase* rock = project->CreateChild(kRockClass);
  rock->SetName("Rock");
  nxBase* gone = project->CreateChild(kRockClass);
  gone->SetName("Gone");
  LV2SendMessageToCore(nullptr, kPreviewObjectsChangedMessage, rock);
  LV2SendMessageToCore(nullptr, kPreviewObjectsChangedMessage, gone);
  // Destroyed after its message was queued. The canvas keeps paths and not pointers, so a node may
  // disappear before the frame that would have initialised it.
  nxDestroyObject(gone);
  ASSERT_EQ(canvas.GetPendingRendererInits().size(), 2u);
  Log().clear();
  canvas.Redraw();
  // The path that no longer resolves is skipped.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"Rock init " + std::to_string(canvas.GetContextId())}));
  EXPECT_TRUE(canvas.GetPendingRendererInits().empty());
}

TEST_F(CanvasDrawing, HiddenObjectsDrawNoNodeAndPreviewColoursAreGammaEncoded) {
  nxBase* rock = project->CreateChild(kRockClass);
  rock->SetName("Rock");
  nxView view;
  apGLStateFlags lighting;
  Log().clear();
  canvas.SetObjectDisplayMode(kObjectsHidden);
  // The project's handlers hear of the change for this canvas's context.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"Rock mode " + std::to_string(canvas.GetContextId())}));
  // Drops the mode message just checked, so the log is empty unless DrawNodes adds to it.
  Log().clear();
  canvas.DrawNodes(view, lighting);
  EXPECT_TRUE(Log().empty());

  // The same call on the same rock now draws, which shows that it was the hidden mode that kept
  // the log empty before.
  canvas.SetObjectDisplayMode(kObjectsBoundingBox);
  Log().clear();
  Colours().clear();
  canvas.DrawNodes(view, lighting);
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"Rock wireframe", "Rock box", "Rock symbol", "Rock handle"}));
  // A preview colour of 0.5 is sent as 0.5^(1/2.2).
  ASSERT_FALSE(Colours().empty());
  // Red and blue are compared with the encoded value, while alpha has to pass through unchanged as
  // 1.
  for (const std::vector<float>& c : Colours()) {
    EXPECT_NEAR(c[0], 0.7297, 1e-4);
    EXPECT_NEAR(c[2], 0.7297, 1e-4);
    EXPECT_EQ(c[3], 1.0f);
  }
}

TEST_F(CanvasDrawing, WithoutASunTheGLPreviewsAreLitFromHeading300Elevation25) {
  apPreviewSceneLight light = canvas.GetSceneLight();
  EXPECT_FALSE(light.fromSun);
  EXPECT_EQ(light.heading, 300.0);
  EXPECT_EQ(light.elevation, 25.0);
  const std::array<float, 4> p = light.Position();
  // The direction is 20000 long: x = 20000 * cos 25 * sin 300 = -15697.7, y = 20000 * sin 25 =
  // 8452.4 and z = -20000 * cos 25 * cos 300 = -9063.1, with angles in degrees. A w of 0 makes it
  // a directional light in GL.
  EXPECT_NEAR(p[0], -15697.7, 0.1);
  EXPECT_NEAR(p[1], 8452.4, 0.1);
  EXPECT_NEAR(p[2], -9063.1, 0.1);
  EXPECT_EQ(p[3], 0.0f);

  // A disabled sunlight is created first, with a heading of its own. Were it taken by mistake, x
  // would come out far from the 20000 expected below.
  nxBase* off = project->CreateChild("sunlight");
  ASSERT_NE(off, nullptr);
  off->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  off->SetParam("heading", 10.0, nxWhoSystem, true);
  nxBase* sun = project->CreateChild("sunlight");
  sun->SetParam("heading", 90.0, nxWhoSystem, true);
  sun->SetParam("elevation", 0.0, nxWhoSystem, true);
  light = canvas.GetSceneLight();
  EXPECT_TRUE(light.fromSun);
  // Heading 90 at elevation 0 points wholly along x: 20000 * cos 0 * sin 90 = 20000, and z
  // vanishes up to rounding.
  EXPECT_NEAR(light.Position()[0], 20000.0, 1e-2);
  EXPECT_NEAR(light.Position()[2], 0.0, 1e-2);
}

TEST(CanvasDrawingGeometry, TheProjectionMapsTheAreaCornersToTheClipCube) {
  // 400 x 200 at a 90-degree lens: focal factor 0.5, vertical scale 1.
  const apSeeViewGLWidget::Projection p =
      apSeeViewGLWidget::ComputeProjection(400, 200, 0.5, 0, 2.0);
  EXPECT_FALSE(p.orthographic);
  EXPECT_DOUBLE_EQ(p.right, 2.0);
  EXPECT_DOUBLE_EQ(p.top, 1.0);
  EXPECT_DOUBLE_EQ(p.farZ, 2e9);
  double m[16];
  apSeeViewGLWidget::FrustumMatrix(p, m);
  auto clip = [&m](double x, double y, double z, double out[3]) {
    // Multiplies by the column-major matrix and divides by w, as GL does before the viewport step,
    // so visible points end up between -1 and 1.
    const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
    for (int i = 0; i < 3; ++i) out[i] = (m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i]) / w;
  };
  double c[3];
  // The view looks along negative z, so the near plane at distance 2 lies at z = -2 and its depth
  // becomes -1.
  clip(2.0, 1.0, -2.0, c);  // top-right corner of the near plane
  EXPECT_NEAR(c[0], 1.0, 1e-12);
  EXPECT_NEAR(c[1], 1.0, 1e-12);
  EXPECT_NEAR(c[2], -1.0, 1e-9);
  clip(-4e9, -2e9, -4e9, c);  // bottom-left far corner
  EXPECT_NEAR(c[0], -1.0, 1e-9);
  EXPECT_NEAR(c[1], -1.0, 1e-9);
  EXPECT_NEAR(c[2], 1.0, 1e-6);

  const apSeeViewGLWidget::Projection o =
      apSeeViewGLWidget::ComputeProjection(400, 200, 0.01, 1, 1.0);
  EXPECT_TRUE(o.orthographic);
  // Half a unit over the focal factor, 0.5 / 0.01 = 50 to each side. The vertical factor is 400 *
  // 0.01 / 200 = 0.02, which makes 0.5 / 0.02 = 25 up and down.
  EXPECT_DOUBLE_EQ(o.left, -50.0);
  EXPECT_DOUBLE_EQ(o.bottom, -25.0);
}

TEST(CanvasDrawingGeometry, OverlayPlacements) {
  // A 600 x 337 area at (0, 231) of a 600 x 800 canvas: the area's top is 232 pixels down.
  const auto lines = apSeeViewGLWidget::ThirdsGridLines(800, 0, 231, 600, 337);
  // Entries 0 and 1 are the lines across, 2 and 3 those down. The last check adds the area's
  // height to its top: 232 + 337 = 569.
  EXPECT_FLOAT_EQ(lines[0][1], 232.0f + 337.0f / 3.0f);
  EXPECT_FLOAT_EQ(lines[1][1], 232.0f + 2.0f * 337.0f / 3.0f);
  EXPECT_FLOAT_EQ(lines[0][2], 600.0f);
  EXPECT_FLOAT_EQ(lines[2][0], 200.0f);
  EXPECT_FLOAT_EQ(lines[3][0], 400.0f);
  EXPECT_FLOAT_EQ(lines[3][1], 232.0f);
  EXPECT_FLOAT_EQ(lines[3][3], 569.0f);

  struct Case {
    bool slider;
    int widget, left, top;
  };
  // A canvas 500 high with both slider settings and each widget kind. The slider adds 20 to left
  // and doesn't touch top, while the widget kind changes both.
  const Case kCases[] = {{false, 0, 10, 490}, {true, 0, 30, 490},  {false, 1, 18, 448},
                         {true, 1, 38, 448},  {false, 2, 26, 432}, {true, 2, 46, 432}};
  for (const Case& c : kCases) {
    // Labels a failing case by number: 2 is widget kind 2 without the slider, 12 the same kind
    // with it.
    SCOPED_TRACE(c.widget + (c.slider ? 10 : 0));
    int left = 0, top = 0;
    apSeeViewGLWidget::UnderGroundIconPlace(500, c.slider, c.widget, left, top);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
  }
}

TEST(CanvasDrawingGeometry, TheBrushOutlineByFalloff) {
  const nxVector centre(10, 0, 0), right(1, 0, 0), up(0, 1, 0);
  struct Case {
    double falloff;
    size_t dashes, inner;
    double innerRadius;
  };
  // The brush radius is 4. Falloffs of 1.5 and -1 must behave like 1 and 0, and an inner radius of
  // 0.0 goes unused where no inner points are expected.
  const Case kCases[] = {{0.0, 0, 90, 4.0},
                         {0.5, 90, 90, 2.0},
                         {1.0, 90, 0, 0.0},
                         {1.5, 90, 0, 0.0},
                         {-1.0, 0, 90, 4.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.falloff);
    std::vector<nxVector> dashes, inner;
    apSeeViewGLWidget::PaintBrushOutline(centre, right, up, 4.0, c.falloff, dashes, inner);
    ASSERT_EQ(dashes.size(), c.dashes);
    ASSERT_EQ(inner.size(), c.inner);
    for (const nxVector& v : dashes) EXPECT_NEAR((v - centre).Length(), 4.0, 1e-9);
    for (const nxVector& v : inner) {
      EXPECT_NEAR((v - centre).Length(), c.innerRadius, 1e-9);
      EXPECT_EQ(v.z, 0.0);  // in the plane of right and up
    }
    // The dashes are empty at a falloff of 0, so the two point checks must not index into them
    // there.
    if (c.dashes) {
      // 4-degree steps: the 23rd point is a quarter turn on.
      EXPECT_NEAR(dashes[22].y, 4.0 * std::sin(22 * 0.06981318), 1e-9);
      // The first point lies at angle 0, along right: 10 + 4 = 14.
      EXPECT_NEAR(dashes[0].x, 14.0, 1e-12);
    }
  }
}

TEST(CanvasDrawingGeometry, PaintedVerticesAndTheFocusPlane) {
  const float none[4] = {0, 0, 0, 0};
  const float full[4] = {0.25f, 0.0f, 1.0f, 1.0f};
  const nxFCol unpainted = apSeeViewGLWidget::PaintedVertexColour(nxFCol(0.8f, 0.4f, 0.0f), none);
  // Without paint the base is halved: 0.8 becomes 0.4 and 0.4 becomes 0.2.
  EXPECT_NEAR(unpainted.r, 0.4f, 1e-6);
  EXPECT_NEAR(unpainted.g, 0.2f, 1e-6);
  const nxFCol painted = apSeeViewGLWidget::PaintedVertexColour(nxFCol(0.8f, 0.4f, 0.0f), full);
  // A cover of 1 removes the base entirely and leaves the root of the paint: sqrt(0.25) = 0.5,
  // sqrt(0) = 0 and sqrt(1) = 1.
  EXPECT_NEAR(painted.r, 0.5f, 1e-6);
  EXPECT_NEAR(painted.g, 0.0f, 1e-6);
  EXPECT_NEAR(painted.b, 1.0f, 1e-6);

  nxVector corners[4];
  apSeeViewGLWidget::DofHelperCorners(90.0, 2.0, 10.0, corners);
  // A 90-degree view at distance 10 is 10 wide to each side, and the extra tenth makes 11. The
  // height is 11 / 2 = 5.5.
  EXPECT_NEAR(corners[2].x, 11.0, 1e-9);
  EXPECT_NEAR(corners[2].y, 5.5, 1e-9);
  EXPECT_EQ(corners[2].z, 10.0);
  EXPECT_NEAR(corners[0].x, -11.0, 1e-9);
  // An aspect of 0 is replaced by 1e-12, so the height becomes enormous but remains a finite
  // number.
  apSeeViewGLWidget::DofHelperCorners(90.0, 0.0, 10.0, corners);
  EXPECT_TRUE(std::isfinite(corners[2].y));
}

TEST_F(CanvasDrawing, MicrosTakeTheViewedCamerasExposureOnlyInTheFullPreview) {
  nxBase* camera = project->CreateChild("camera");
  ASSERT_NE(camera, nullptr);
  camera->SetParam("light_exposure", 2.0, nxWhoSystem, true);
  canvas.LookThroughCamera(camera);
  // The camera supports an exposure of its own, so its value is used without asking the render
  // camera.
  EXPECT_FLOAT_EQ(canvas.MicroExposure(), 2.0f);

  // A spotlight has no exposure of its own: it is seen with the render camera's.
  nxBase* render = project->CreateChild("camera");
  render->SetName("Cam");
  // Differs from the viewed camera's 2, so the result for the spotlight tells which of the two
  // cameras was read.
  render->SetParam("light_exposure", 3.0, nxWhoSystem, true);
  nxBase* renderNode = project->CreateChild("render");
  renderNode->SetParam("camera", nxString("Cam"), nxWhoSystem);
  window->SetActiveRenderNode(renderNode);
  ASSERT_EQ(project->PActiveCameraNode(), render);
  nxBase* spot = project->CreateChild("spotlight");
  ASSERT_NE(spot, nullptr);
  canvas.LookThroughViewObject(spot);
  EXPECT_FLOAT_EQ(canvas.MicroExposure(), 3.0f);

  nxBase plain;
  CurrentCanvas nodePreview;
  // Set up for a single node, the canvas doesn't show the project view. The factor is then 1 even
  // though the camera looked through has an exposure of 2.
  nodePreview.SetUpForProject(project, window.get(), &plain);
  nodePreview.LookThroughCamera(camera);
  EXPECT_FLOAT_EQ(nodePreview.MicroExposure(), 1.0f);
}

TEST_F(CanvasDrawing, TheFocusPlaneIsAQuarterOpaqueOrangeAtTheSubjectDistance) {
  ReadyForFrames();
  canvas.ToggleDepthOfFieldHelper();
  ASSERT_TRUE(canvas.GetDepthOfFieldHelper());
  // No subject distance (-1): no plane.
  camera->SetParam("subject_distance", -1.0, nxWhoSystem, true);
  // Emptied so that a colour sent during the set-up can't be mistaken for the plane's.
  Colours().clear();
  canvas.DrawDofHelper();
  EXPECT_TRUE(Colours().empty());
  // Without a preference colour, (255, 128, 0) at a quarter.
  camera->SetParam("subject_distance", 25.0, nxWhoSystem, true);
  Colours().clear();
  canvas.DrawDofHelper();
  // One colour serves all four corners, so exactly one entry is expected.
  ASSERT_EQ(Colours().size(), 1u);
  EXPECT_EQ(Colours()[0], (std::vector<float>{1.0f, 128.0f / 255.0f, 0.0f, 0.25f}));
  // The preference is looked up by this name, so a changed name would no longer find a colour
  // stored under the old one.
  EXPECT_STREQ(apSeeViewGLWidget::kDofHelperColourName, "previewDOFHelperColour");
}

TEST_F(CanvasDrawing, TheMainPreviewsFrameRunsTheRayTraceStepInRayTraceMode) {
  ReadyForFrames();
  // Built on the main window, unlike the fixture's canvas, and recognised as the main project view
  // below.
  CurrentCanvas main(*window);
  main.SetUpForProject(project, window.get(), nullptr);
  main.LookThroughCamera(camera.get());
  main.FitRenderArea(64, 48);
  ASSERT_TRUE(main.IsMainProjectView());
  main.ToggleRayTraceMode();
  ASSERT_TRUE(main.IsRayTraceMode());
  main.Redraw();
  EXPECT_EQ(main.GetFrameCount(), 2u);  // entering the mode drew the first
  EXPECT_FALSE(main.IsRayTraceRebuildRequested());
  const std::string& status = main.GetStatusText();
  // The engine works on its own threads, so a small image may or may not be finished when the
  // frame reads its state. Either text is right.
  EXPECT_TRUE(status.rfind("Ray tracing", 0) == 0 || status.rfind("Finished ray tracing", 0) == 0)
      << status;
  main.ToggleRayTraceMode();
}

TEST_F(CanvasDrawing, TheRayTracedImageIsDrawnWholeAndStaysWhileTheEngineIsSuspended) {
  ReadyForFrames();
  CurrentCanvas main(*window);
  main.SetUpForProject(project, window.get(), nullptr);
  main.LookThroughCamera(camera.get());
  main.FitRenderArea(16, 8);
  main.Redraw();
  // Shows that drawRGBFloatPixels belongs to ray-trace mode, so its later appearance can be put
  // down to the mode and not to the ordinary frame.
  EXPECT_TRUE(apTestGL::Recorder::Matching("drawRGBFloatPixels").empty()) << "real-time mode";

  main.ToggleRayTraceMode();  // its frame starts the engine
  ASSERT_TRUE(main.IsRayTraceMode());
  nxRayportEngine* engine = main.GetRayportEngine();
  ASSERT_NE(engine, nullptr);
  // The wait has a limit, so a stuck engine fails at the assertion below and doesn't hang the run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (engine->AreThreadsStillRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(engine->AreThreadsStillRunning());
  nxImage* image = engine->GetImageToDisplay();
  ASSERT_NE(image, nullptr);
  const int w = image->Width(), h = image->Height();
  ASSERT_GT(w, 1);
  ASSERT_GT(h, 1);
  // A pattern of our own stands for what the engine rendered: the frame hands over exactly it.
  auto* rgb = reinterpret_cast<float*>(image->Pixels());
  // Written only after the threads have stopped, since a running engine could overwrite it. Each
  // float gets a value of its own, so a shifted or swapped row would show up, and multiples of
  // 0.25 this small are exact.
  for (int i = 0; i < w * h * 3; ++i) rgb[i] = static_cast<float>(i) * 0.25f;

  // Suspended, as while a final render runs: no engine work, the last image stays on screen.
  main.SuspendRayTrace();
  // Both records are emptied after the suspension, so they hold the calls of the one frame that
  // follows.
  apTestGL::Calls().clear();
  apTestGL::DrawnPixels().clear();
  main.Redraw();
  // The position -1 -1 is the lower left corner under identity matrices, and the size must be the
  // image's own, so the picture is handed over whole.
  EXPECT_EQ(apTestGL::Recorder::Matching("drawRGBFloatPixels"),
            std::vector<std::string>{"drawRGBFloatPixels -1 -1 " + std::to_string(w) + " " +
                                     std::to_string(h)});
  ASSERT_EQ(apTestGL::DrawnPixels().size(), 1u);
  const float* drawn = apTestGL::DrawnPixels()[0];
  ASSERT_NE(drawn, nullptr);
  for (int i = 0; i < w * h * 3; ++i) ASSERT_EQ(drawn[i], static_cast<float>(i) * 0.25f) << i;
  // Drawn under identity matrices, which the frame then puts back.
  const std::vector<std::string>& calls = apTestGL::Calls();
  const auto at = std::find(calls.begin(), calls.end(), apTestGL::Recorder::Matching("draw")[0]);
  ASSERT_NE(at, calls.end());
  // The six calls just before the image are those of PushIdentity. In GL 5889 is the projection
  // matrix mode and 5888 the model-view mode.
  const std::vector<std::string> before(at - 6, at);
  EXPECT_EQ(before, (std::vector<std::string>{"matrixMode 5889", "pushMatrix", "loadIdentity",
                                              "matrixMode 5888", "pushMatrix", "loadIdentity"}));
  main.ToggleRayTraceMode();
}

}  // namespace
