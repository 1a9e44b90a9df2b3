// Tests of issuing an overlay draw list through a recorded GL call table.
#include "lvlib/app/ogl_overlay_drawing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orvane/graphics/opengl_calls.h"

namespace {

// At namespace scope so that the captureless lambdas in the fixture can reach it through Record;
// it outlives each test, hence the clear in the constructor.
std::vector<std::string> calls;

// Joins the name and values with single spaces in the stream's default format, so 0.7f reads "0.7"
// and -100.0 reads "-100", the form the expected strings use.
template <typename... T>
void Record(const char* name, T... values) {
  std::ostringstream out;
  out << name;
  ((out << " " << values), ...);
  calls.push_back(out.str());
}

class RecordedGL : public ::testing::Test {
 protected:
  // Overwrites entries of the shared table that LV2IssueOGLDrawList fetches by reference. A GL
  // call newly used by the drawing code needs a recorder here too, or it won't show up in calls.
  RecordedGL() {
    calls.clear();
    Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
    gl.pushAttrib = [](uint32_t mask) { Record("pushAttrib", mask); };
    gl.popAttrib = [] { Record("popAttrib"); };
    gl.viewport = [](int32_t x, int32_t y, int32_t w, int32_t h) {
      Record("viewport", x, y, w, h);
    };
    gl.matrixMode = [](uint32_t mode) { Record("matrixMode", mode); };
    gl.loadIdentity = [] { Record("loadIdentity"); };
    gl.ortho = [](double l, double r, double b, double t, double n, double f) {
      Record("ortho", l, r, b, t, n, f);
    };
    gl.enable = [](uint32_t c) { Record("enable", c); };
    gl.blendFunc = [](uint32_t s, uint32_t d) { Record("blendFunc", s, d); };
    gl.color4f = [](float r, float g, float b, float a) { Record("color4f", r, g, b, a); };
    gl.begin = [](uint32_t mode) { Record("begin", mode); };
    gl.vertex3f = [](float x, float y, float z) { Record("vertex3f", x, y, z); };
    gl.end = [] { Record("end"); };
  }
  // The table outlives the fixture, so the recorders must be taken out before other tests use it.
  ~RecordedGL() override { Orvane::OVResetOpenGLCalls(); }
};

TEST_F(RecordedGL, AListIsIssuedInsideItsProjectionWithCanvasYNegatedWhenAsked) {
  LV2OGLDrawList list;
  list.width = 40;
  list.height = 100;
  // orthoTop keeps its default 0, which gives the -100 to 0 extent in the expected ortho call.
  list.orthoBottom = -100.0;
  list.negateY = true;
  list.AddQuad(nullptr, 0, 20, 5, 64, LV2OGLColour{0.7f, 0.7f, 0.7f, 0.5f});
  list.AddLine(5, 10, 11, 10, LV2OGLColour{0.35f, 0.35f, 0.35f, 1.0f});
  LV2IssueOGLDrawList(list);
  const std::vector<std::string> expected{
      "pushAttrib 1",
      "viewport 0 0 40 100",
      "matrixMode 5889",
      "loadIdentity",
      "ortho 0 40 -100 0 -100 100",
      "matrixMode 5888",
      "loadIdentity",
      "enable 3042",
      "blendFunc 770 771",
      "color4f 0.7 0.7 0.7 0.5",
      "begin 7",
      "vertex3f 0 -20 0",
      "vertex3f 5 -20 0",
      "vertex3f 5 -64 0",
      "vertex3f 0 -64 0",
      "end",
      "color4f 0.35 0.35 0.35 1",
      "begin 1",
      "vertex3f 5 -10 0",
      "vertex3f 11 -10 0",
      "end",
      "popAttrib",
  };
  // Comparing the whole vector fixes order and count as well as values: an extra, missing or moved
  // call fails.
  EXPECT_EQ(calls, expected);
}

TEST_F(RecordedGL, AnEmptyCanvasIssuesNothing) {
  LV2OGLDrawList list;
  // One side below 1 is enough for the early return, which comes before pushAttrib, so even the
  // line added below leaves no call.
  list.width = 0;
  list.height = 10;
  list.AddLine(0, 0, 1, 1, LV2OGLColour{});
  LV2IssueOGLDrawList(list);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
