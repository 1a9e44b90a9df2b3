// The canvas's node drawing: which handler drawings each routine makes, in order, and with
// which colour.
#include "lvlib/view3d/node_preview_drawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/preview/gl_renderers.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/render/view.h"

namespace {

// Checks the node drawing routines by giving them nodes that write a line to a shared log instead
// of drawing, then comparing the log with the expected order. The fixture registers two node
// classes, builds a project holding one ordinary node and one camera, and records the diffuse
// material colours sent to GL. The log is one static list used by all nodes, so the fixture
// empties it before each test, and a test empties it again between calls it wants to judge apart.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Logs each drawing as "<name> <what>".
class DrawnNode : public nxBase, public apPreviewHandler {
 public:
  // The camera flag is declared under the same name the drawing code asks for, so both kinds of
  // node can share this class.
  DrawnNode(const char* name, bool camera) : name_(name) {
    if (camera) DeclareTrue(nxString("is_camera"));
  }
  // The node is its own handler, which lets the cast in apNodePreviewHandler succeed.
  nxPreviewHandler* PreviewHandler() override { return this; }
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(); }
  nxVector HandlePositionL() override { return nxVector(); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 7; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 7; }
  nxManRgb GetPreviewColour() override { return colour; }
  // The default whiteInMode of -1 matches no display mode: modes 1 to 5 arrive here as 0 to 4. The
  // preview colour therefore applies until a test picks a mode.
  bool ShouldUsePreviewColourForRender(int mode) override { return mode != whiteInMode; }

  bool Draw(const nxView&) override { return Note("symbol"); }
  bool DrawBoundingBox(const nxView&, const unsigned int&) override { return Note("box"); }
  // The attempt is logged whatever the answer, so a test can see both the failed wireframe and the
  // box that replaces it.
  bool DrawWireframe(const nxView&, const unsigned int&) override {
    Note("wireframe");
    return wireframeDraws;
  }
  bool DrawSmoothShaded(const nxView&, const unsigned int&) override { return Note("smooth"); }
  bool DrawTextured(const nxView&, const unsigned int&) override { return Note("textured"); }
  bool DrawHandle(const nxView&) override { return Note("handle"); }
  bool DrawBaseHandle(const nxView&) override { return Note("base"); }

  nxManRgb colour{1.0f, 1.0f, 1.0f};
  int whiteInMode = -1;
  bool wireframeDraws = true;

 private:
  // Returns true so that a drawing can log and report success in one statement.
  bool Note(const char* what) {
    Log().push_back(name_ + " " + what);
    return true;
  }
  std::string name_;
};

constexpr char kRockClass[] = "node_preview_test_rock";
constexpr char kCameraClass[] = "node_preview_test_camera";

class NodePreviewDrawing : public ::testing::Test {
 protected:
  // Runs once for the suite. The lookups keep a class from being added twice if the suite is set
  // up again in the same process, since the class pool is global.
  static void SetUpTestSuite() {
    int id = 0;
    if (!nxClasses.FindClassIdFromClassName(id, kRockClass))
      nxClasses.AddClass(
          "object", kRockClass, [] { return static_cast<nxBase*>(new DrawnNode("rock", false)); },
          [](nxBase* node) { delete node; }, nxString());
    if (!nxClasses.FindClassIdFromClassName(id, kCameraClass))
      nxClasses.AddClass(
          "object", kCameraClass, [] { return static_cast<nxBase*>(new DrawnNode("cam", true)); },
          [](nxBase* node) { delete node; }, nxString());
  }
  NodePreviewDrawing() {
    Log().clear();
    // The rock is inserted before the camera, and the expected logs rely on that order in the
    // tree. The casts hold because the factories registered above create DrawnNode objects.
    rock = static_cast<DrawnNode*>(nxCreateObjectLean(nxString(kRockClass), &project, 1));
    cam = static_cast<DrawnNode*>(nxCreateObjectLean(nxString(kCameraClass), &project, 1));
    // Members are built before this body runs, so the recorder is already in place when this one
    // call is replaced. The replacement records the four colour values, which the colour test
    // compares as text.
    Orvane::OVGetOpenGLCalls().materialfv = [](uint32_t, uint32_t, const float* v) {
      apTestGL::Record("materialfv", v[0], v[1], v[2], v[3]);
    };
  }
  apTestGL::Recorder recorder;
  nxBase project;
  DrawnNode* rock = nullptr;  // owned by the project
  DrawnNode* cam = nullptr;
  nxView view;
  apGLStateFlags lighting;
};

// Covers the filters of the project walk one after another: everything, cameras only, outside the
// full preview, an excluded node, and the hidden mode.
TEST_F(NodePreviewDrawing, ProjectNodesByPreviewKindAndCamerasOnly) {
  using V = std::vector<std::string>;
  apDrawProjectNodePreviews(false, true, true, true, &project, nullptr, kObjectsBoundingBox, true,
                            false, view, 1, lighting);
  // Each node finishes all its drawings before the next begins, with the box ahead of the symbol
  // and the handle last.
  EXPECT_EQ(Log(),
            (V{"rock box", "rock symbol", "rock handle", "cam box", "cam symbol", "cam handle"}));
  // Cameras only: the others keep their handles.
  Log().clear();
  apDrawProjectNodePreviews(false, true, false, true, &project, nullptr, kObjectsBoundingBox, true,
                            true, view, 1, lighting);
  EXPECT_EQ(Log(), (V{"rock handle", "cam box", "cam handle"}));
  // A node preview draws cameras alone; the excluded node is skipped.
  Log().clear();
  apDrawProjectNodePreviews(true, false, false, false, &project, nullptr, kObjectsWireframe, false,
                            false, view, 1, lighting);
  EXPECT_EQ(Log(), (V{"cam wireframe", "cam smooth", "cam textured"}));
  Log().clear();
  // Nothing is left to draw: the rock drops out because fullPreview is false, and the camera
  // because it is the excluded node.
  apDrawProjectNodePreviews(true, true, true, true, &project, cam, kObjectsWireframe, false, false,
                            view, 1, lighting);
  EXPECT_TRUE(Log().empty());
  // Display mode 1 draws no node.
  apDrawProjectNodePreviews(true, true, true, true, &project, nullptr, kObjectsHidden, true, false,
                            view, 1, lighting);
  LV2OGLColour red;
  red.g = red.b = 0.0f;
  // The hidden mode wins even though every drawing is requested and fullPreview is true.
  apDrawNodePreviewInColour(true, true, true, true, rock, red, kObjectsHidden, true, view, 1,
                            lighting);
  EXPECT_TRUE(Log().empty());
}

// The rock is selected first, so the handle is missing from the log although it was asked for.
TEST_F(NodePreviewDrawing, OneNodeInAColourSkipsTheHandleOfTheSelected) {
  using V = std::vector<std::string>;
  LV2OGLColour red;
  red.g = red.b = 0.0f;
  rock->SetIsSelected(true);
  apDrawNodePreviewInColour(true, true, true, true, rock, red, kObjectsSmoothShaded, true, view, 1,
                            lighting);
  EXPECT_EQ(Log(),
            (V{"rock wireframe", "rock smooth", "rock textured", "rock box", "rock symbol"}));
  // A single match shows that the material is set once for all three meshes, from the caller's red
  // and not from the node's white.
  EXPECT_EQ(apTestGL::Recorder::Matching("materialfv"), (V{"materialfv 1 0 0 1"}));
  // Outside the full preview only cameras.
  Log().clear();
  apDrawNodePreviewInColour(false, true, false, false, rock, red, kObjectsSmoothShaded, false, view,
                            1, lighting);
  EXPECT_TRUE(Log().empty());
}

// Compares the routine that chooses drawings by mode with the one that makes the full set in a
// fixed order.
TEST_F(NodePreviewDrawing, DisplayModeFormAndTheFullDrawingOrder) {
  using V = std::vector<std::string>;
  apDrawNodePreviewForDisplayMode(rock, kObjectsBoundingBox, view, 1);
  EXPECT_EQ(Log(), (V{"rock symbol", "rock box"}));
  // A wireframe that draws nothing gets the box instead.
  Log().clear();
  // Both calls are logged together: the first ends at the wireframe, the second goes on to the box
  // because the wireframe now answers false.
  apDrawNodePreviewForDisplayMode(rock, kObjectsWireframe, view, 1);
  rock->wireframeDraws = false;
  apDrawNodePreviewForDisplayMode(rock, kObjectsWireframe, view, 1);
  EXPECT_EQ(Log(),
            (V{"rock symbol", "rock wireframe", "rock symbol", "rock wireframe", "rock box"}));
  Log().clear();
  // The textured mode has no branch in this routine, so not even the symbol is drawn.
  apDrawNodePreviewForDisplayMode(rock, kObjectsTextured, view, 1);
  EXPECT_TRUE(Log().empty());

  apDrawNodePreview(rock, kObjectsTextured, view, 1, lighting);
  EXPECT_EQ(Log(), (V{"rock symbol", "rock box", "rock wireframe", "rock smooth", "rock textured",
                      "rock base"}));
}

TEST_F(NodePreviewDrawing, PreviewColoursAreGammaEncoded) {
  rock->colour = nxManRgb(0.5f, 0.5f, 0.5f);
  const LV2OGLColour c = apNodePreviewColour(*rock, kObjectsSmoothShaded);
  // 0.5 raised to 1/2.2 is about 0.7297. Alpha is not encoded and stays exactly 1.
  EXPECT_NEAR(c.r, 0.7297, 1e-4);
  EXPECT_NEAR(c.g, 0.7297, 1e-4);
  EXPECT_EQ(c.a, 1.0f);
  // A handler whose colour does not apply to the mode (asked with mode - 1) is drawn white.
  rock->whiteInMode = kObjectsSmoothShaded - 1;
  EXPECT_EQ(apNodePreviewColour(*rock, kObjectsSmoothShaded).r, 1.0f);
  // The wireframe mode, 3, is asked as 2, which differs from whiteInMode at 3, so the grey comes
  // back.
  EXPECT_NEAR(apNodePreviewColour(*rock, kObjectsWireframe).r, 0.7297, 1e-4);
}

}  // namespace
