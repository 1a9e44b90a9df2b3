// Tests of what a render's start works out: sequence frames, crop and tile windows, focal
// factors and stereo offsets.
#include "lvlib/rendernode/render_start.h"

#include <gtest/gtest.h>

#include <list>

namespace {

// Checks the start-of-render arithmetic against values worked out by hand. Most tests walk a table
// of cases, with a trace naming the failing row; the stereo test makes its calls one by one. The
// functions under test hold no state, so the tests and their rows do not depend on order.
TEST(RenderStart, SequenceFramesFollowTheStep) {
  struct Case {
    int first, last, step;
    std::list<int> frames;
  };
  // Covers a step that lands on the last frame, one that stops short of it (2 - 4 would pass 1),
  // step 0, steps that point away from the last frame, and a single frame.
  const Case kCases[] = {
      {1, 10, 3, {1, 4, 7, 10}},
      {10, 1, -4, {10, 6, 2}},
      {1, 3, 0, {1, 2, 3}},
      {10, 5, 1, {}},
      {1, 5, -1, {}},
      {4, 4, 1, {4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.last << " " << c.step);
    EXPECT_EQ(apSequenceFrames(c.first, c.last, c.step), c.frames);
  }
  // A last frame near the top of the range ends the list instead of wrapping round.
  EXPECT_EQ(apSequenceFrames(2147483640, 2147483647, 5).size(), 2u);
}

TEST(RenderStart, CropAndTileWindows) {
  const double full[2] = {0, 1};
  const double rightHalf[2] = {0.5, 1};
  // Both ends inside the frame, so that each end fraction weighs both edges of the crop.
  const double innerX[2] = {0.25, 0.75}, innerY[2] = {0.2, 0.6};
  struct Case {
    const char* what;
    double left, bottom, right, top;
    int width, height;
    const double* tileX;
    const double* tileY;
    apRenderWindow expected;
  };
  // In the last row the crop is 200 to 600 by 10 to 90. Across, 0.75 * 200 + 0.25 * 600 = 300 and
  // the far edge is 500; upwards, 0.8 * 10 + 0.2 * 90 = 26 and 0.4 * 10 + 0.6 * 90 = 58.
  const Case kCases[] = {
      {"full frame", 0, 0, 1, 1, 1000, 500, full, full, {0, 0, 1000, 500, 0, 0, 1000, 500}},
      {"tile x 0.5 1",
       0,
       0,
       1,
       1,
       1000,
       500,
       rightHalf,
       full,
       {0, 0, 1000, 500, 500, 0, 1000, 500}},
      {"tile y 0.5 1",
       0,
       0,
       1,
       1,
       1000,
       500,
       full,
       rightHalf,
       {0, 0, 1000, 500, 0, 250, 1000, 500}},
      {"crop clamped", -0.2, 0, 1.5, 1, 1000, 500, full, full, {0, 0, 1000, 500, 0, 0, 1000, 500}},
      {"crop rounds", 0.2505, 0.1, 0.75, 0.9, 100, 10, full, full, {25, 1, 75, 9, 25, 1, 75, 9}},
      {"tile of a crop",
       0.2,
       0,
       0.6,
       1,
       1000,
       10,
       rightHalf,
       full,
       {200, 0, 600, 10, 400, 0, 600, 10}},
      {"inner tile of a crop",
       0.2,
       0.1,
       0.6,
       0.9,
       1000,
       100,
       innerX,
       innerY,
       {200, 10, 600, 90, 300, 26, 500, 58}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const apRenderWindow w =
        apRenderTileWindow(c.left, c.bottom, c.right, c.top, c.width, c.height, c.tileX, c.tileY);
    EXPECT_EQ(w.x0, c.expected.x0);
    EXPECT_EQ(w.y0, c.expected.y0);
    EXPECT_EQ(w.x1, c.expected.x1);
    EXPECT_EQ(w.y1, c.expected.y1);
    EXPECT_EQ(w.tx0, c.expected.tx0);
    EXPECT_EQ(w.ty0, c.expected.ty0);
    EXPECT_EQ(w.tx1, c.expected.tx1);
    EXPECT_EQ(w.ty1, c.expected.ty1);
  }
}

TEST(RenderStart, FocalFactorsByProjection) {
  struct Case {
    int mode;
    double fov, orthoWidth, factor;
  };
  // Besides one ordinary value for each mode, the rows hit the limits: 180 is past the 179 cut,
  // and a field of -1 or a width of 0.0001 gives the cap of 1000.
  const Case kCases[] = {
      {0, 90, 0, 0.5},
      {0, 180, 0, 0.004363433895380153},
      {0, -1, 0, 1000},
      {1, 0, 4, 0.25},
      {1, 0, 0.0001, 1000},
      {2, 60, 0, 0.25},
      {3, 180, 0, 57.29577951308238 / 180},
      {3, 400, 0, 0.1591549430918955},
      {3, 0, 0, 1000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.fov << " " << c.orthoWidth);
    // A tolerance is needed because the tangent of a converted angle is not exact.
    EXPECT_NEAR(apRenderFocalFactor(c.mode, c.fov, c.orthoWidth), c.factor, 1e-12);
  }
}

TEST(RenderStart, StereoOffsetsOfEachEye) {
  // Half of 64 mm is 0.032 m; divided by the distance 2 that gives the shift 0.016.
  const apStereoOffsets right = apRenderStereoOffsets(false, true, 1, 64, 2);
  EXPECT_DOUBLE_EQ(right.eye, 0.032);
  EXPECT_DOUBLE_EQ(right.shift, 0.016);
  // Mode 0 still moves the eye but leaves the shift at its default.
  const apStereoOffsets left = apRenderStereoOffsets(true, false, 0, 64, 2);
  EXPECT_DOUBLE_EQ(left.eye, -0.032);
  EXPECT_DOUBLE_EQ(left.shift, 0.0);
  const apStereoOffsets none = apRenderStereoOffsets(false, false, 1, 64, 2);
  EXPECT_EQ(none.eye, 0.0);
  EXPECT_EQ(none.shift, 0.0);
  // A zero parallax distance of 0 divides by 1e-12.
  EXPECT_DOUBLE_EQ(apRenderStereoOffsets(false, true, 1, 64, 0).shift, 0.032 / 1e-12);
}

}  // namespace
