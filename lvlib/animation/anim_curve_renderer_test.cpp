// Tests of the curve renderer: one sample per whole frame between neighbouring keys, points at
// the keys' exact frames, extents that include overshoot, and the curves it refuses.
#include "lvlib/animation/anim_curve_renderer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/windows/window.h"

namespace {

// What was drawn: each primitive's kind and the frames of its vertices.
struct Primitive {
  uint32_t mode;
  std::vector<double> frames;
};
// At namespace scope so that the recording calls, which capture nothing, can reach it. It grows
// with each draw until someone clears it.
std::vector<Primitive> drawn;

// Replaces the OpenGL calls with recorders, so DrawCurve runs without a context and each test
// reads back the primitives it issued. The canvas is a real one, so vertices pass through its own
// mapping before they are recorded.
class CurveRendererTest : public lvundotest::UndoWorld {
 protected:
  CurveRendererTest() {
    Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
    drawn.clear();
    gl.pushAttrib = [](uint32_t) {};
    gl.popAttrib = [] {};
    gl.pointSize = [](float) {};
    // Each begin opens a new primitive and vertices go to the latest one, so a vertex has to come
    // after a begin.
    gl.begin = [](uint32_t mode) { drawn.push_back({mode, {}}); };
    gl.end = [] {};
    // At the canvas's construction view a frame spans 4 pixels from column 10.
    gl.vertex3f = [](float x, float, float) { drawn.back().frames.push_back((x - 10) / 4.0); };
  }
  // The call table outlives the fixture, so the recorders are taken out again before the next
  // test.
  ~CurveRendererTest() override { Orvane::OVResetOpenGLCalls(); }

  // A key of the height parameter (or of param) at a whole frame.
  void Key(double frame, double value, int component = 0, int param = -1) {
    // The value fills all three components, so the component argument alone decides which curve
    // gets the key.
    nxVector v(value, value, value);
    node->SetParamKeyWithValue(param < 0 ? height : param, component, v, frame);
  }
  std::vector<Primitive> Draw(int component = 0) {
    apAnimCurveRenderer().DrawCurve(node.get(), height, component, &canvas);
    return drawn;
  }

  std::unique_ptr<lvundotest::TypesNode> node = std::make_unique<lvundotest::TypesNode>();
  const int height = static_cast<int>(lvundotest::P(lvundotest::kHeight));
  // Members are built in declaration order, and the canvas takes both the attributes and the
  // window, so these two must stay above it.
  std::vector<int32_t> attributes;
  Orvane::OVWindow canvasWindow{nullptr, Orvane::OVWindow::kFloatingWindowType};
  apAnimCurveEditorOGLCanvas canvas{Orvane::OVRect{0, 0, 218, 410}, attributes, canvasWindow,
                                    nullptr};
};

TEST_F(CurveRendererTest, KeysAtTenAndFourteenDrawPointsAndAFiveVertexStrip) {
  Key(10, 1);
  Key(14, 2);
  const std::vector<Primitive> got = Draw();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].mode, Orvane::kOVGLPoints);
  EXPECT_EQ(got[0].frames, std::vector<double>{10});
  EXPECT_EQ(got[1].mode, Orvane::kOVGLLineStrip);
  // Four steps between the keys make five samples. The mapped columns 50 to 66 are whole numbers,
  // exact in a float, so the frames compare exactly.
  EXPECT_EQ(got[1].frames, (std::vector<double>{10, 11, 12, 13, 14}));
  EXPECT_EQ(got[2].frames, std::vector<double>{14});
}

// Keys land on whole frames in this system, so the fractional cases are the sampling rule's:
// the strip runs between the keys' frames rounded down.
TEST(CurveRendererSampling, StripsRunBetweenWholeFramesWithAtLeastTwoSamples) {
  struct Case {
    double a, b;
    std::vector<double> strip;
  };
  const std::vector<Case> cases = {{10, 14, {10, 11, 12, 13, 14}},
                                   {10.25, 10.75, {10, 10}},
                                   {2.5, 6.5, {2, 3, 4, 5, 6}},
                                   {-1.5, 0.5, {-2, -1, 0}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.a);
    // Rounds down and does not truncate: -1.5 becomes -2, where a plain cast would give -1 and
    // lose the first sample.
    const int f0 = static_cast<int>(std::floor(k.a)), f1 = static_cast<int>(std::floor(k.b));
    std::vector<double> strip;
    for (int i = 0; i < apAnimCurveRenderer::SegmentSampleCount(f0, f1); ++i)
      strip.push_back(apAnimCurveRenderer::SegmentSampleFrame(f0, f1, i));
    EXPECT_EQ(strip, k.strip);
  }
}

TEST(CurveRendererSampling, ASegmentAcrossIntsWholeRangeCountsWithoutOverflow) {
  // The range has 2^32 - 1 steps, more than an int holds. Steps are held to INT_MAX - 1, so that
  // adding the closing sample gives INT_MAX exactly.
  EXPECT_EQ(apAnimCurveRenderer::SegmentSampleCount(INT_MIN, INT_MAX), INT_MAX);
  EXPECT_EQ(apAnimCurveRenderer::SegmentSampleFrame(INT_MIN, INT_MAX, 0), INT_MIN);
  EXPECT_EQ(apAnimCurveRenderer::SegmentSampleCount(0, INT_MAX), INT_MAX);
}

TEST_F(CurveRendererTest, PointsAreThreePixelsInsideAPushedPointState) {
  Key(10, 1);
  Key(14, 2);
  // Static so that the captureless calls below can use it, and cleared because it outlasts a
  // single run of the test.
  static std::vector<std::string> state;
  state.clear();
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.pushAttrib = [](uint32_t bits) { state.push_back("push " + std::to_string(bits)); };
  gl.popAttrib = [] { state.push_back("pop"); };
  gl.pointSize = [](float size) { state.push_back("size " + std::to_string(size)); };
  gl.begin = [](uint32_t mode) { state.push_back("begin " + std::to_string(mode)); };
  gl.vertex3f = [](float, float, float) {};
  Draw();
  const std::string points = "begin " + std::to_string(Orvane::kOVGLPoints);
  const std::string strip = "begin " + std::to_string(Orvane::kOVGLLineStrip);
  // The pop comes last, so the point size does not leak into later drawing. std::to_string writes
  // a float with six decimals, hence "3.000000".
  EXPECT_EQ(state, (std::vector<std::string>{"push " + std::to_string(Orvane::kOVGLPointBit),
                                             "size 3.000000", points, strip, points, "pop"}));
}

TEST_F(CurveRendererTest, OneKeyDrawsAPointAndMeasuresItself) {
  Key(7, 3.5);
  const std::vector<Primitive> got = Draw();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].mode, Orvane::kOVGLPoints);
  // No expected result is -1, so an output left unwritten shows up.
  double f0 = -1, f1 = -1, lo = -1, hi = -1;
  apAnimCurveRenderer().GetCurveExtents(node.get(), height, 0, f0, f1, lo, hi);
  EXPECT_EQ(f0, 7);
  EXPECT_EQ(f1, 7);
  EXPECT_EQ(lo, 3.5);
  EXPECT_EQ(hi, 3.5);
}

TEST_F(CurveRendererTest, ExtentsIncludeTcbOvershootButNotLinearOnes) {
  Key(0, 0);
  // The keys at 10 and 20 share the value 10, but the curve arrives rising and leaves falling, so
  // a smooth TCB curve bulges above 10 between them. Linear segments never pass their keys, which
  // makes the maximum exactly 10.
  Key(10, 10);
  Key(20, 10);
  Key(30, 0);
  double f0 = 0, f1 = 0, lo = 0, hi = 0;
  apAnimCurveRenderer().GetCurveExtents(node.get(), height, 0, f0, f1, lo, hi);
  EXPECT_EQ(f0, 0);
  EXPECT_EQ(f1, 30);
  EXPECT_GT(hi, 10);
  node->SetParamComponentInterpolationMode(height, 0, kNxAnimInterpolationLinear);
  apAnimCurveRenderer().GetCurveExtents(node.get(), height, 0, f0, f1, lo, hi);
  EXPECT_EQ(hi, 10);
  EXPECT_EQ(lo, 0);
}

TEST_F(CurveRendererTest, RefusedCurvesDrawNothingAndLeaveTheExtents) {
  const int offset = static_cast<int>(lvundotest::P(lvundotest::kOffset));
  // Only X of the vector gets keys, so Y serves as the component without a curve, and the height
  // parameter as the one without keys.
  Key(1, 1, 0, offset);
  Key(5, 2, 0, offset);
  struct Case {
    nxBase* node;
    int param, component;
  };
  const Case cases[] = {{node.get(), offset, 3}, {node.get(), offset, -1}, {node.get(), offset, -2},
                        {node.get(), offset, 1}, {nullptr, offset, 0},     {node.get(), height, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.component);
    drawn.clear();
    apAnimCurveRenderer().DrawCurve(k.node, k.param, k.component, &canvas);
    EXPECT_TRUE(drawn.empty());
    double f0 = 9, f1 = 9, lo = 9, hi = 9;
    apAnimCurveRenderer().GetCurveExtents(k.node, k.param, k.component, f0, f1, lo, hi);
    // Four outputs still at 9 add up to 36, so none of them was written.
    EXPECT_EQ(f0 + f1 + lo + hi, 36);
  }
}

}  // namespace
