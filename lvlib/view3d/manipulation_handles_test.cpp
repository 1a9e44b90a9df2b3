// Tests of the handles: their size, the axis cross, and the hit tests of the move boxes, the
// scale balls and the rotation rings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/planet_test_util.h"
#include "lvlib/builtinnodes/light_test_util.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/render/view.h"

namespace {

// A node at the origin with a box of the given half size.
class HandleNode : public apPreviewHandler {
 public:
  // While this is false, DrawHandle and IntersectHandle return false, and DrawHandle issues no GL
  // call.
  bool IsPreviewEnabled() override { return enabled; }
  // The box reaches half to either side of the origin, so its full extents are twice half: half.x
  // = 50 gives an x extent of 100.
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(-half, half); }
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  // An axis mask with 1 for X, 2 for Y and 4 for Z, so 7 allows all three rings and 5 leaves out
  // Y. GetTranslationAxes uses the same bits.
  int GetRotationAxes() override { return rotationAxes; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 7; }
  int GetTranslationAxes() override { return translationAxes; }
  nxVector HandleRotation() override { return rotation; }
  bool enabled = true;
  nxVector rotation{0, 0, 0};  // pitch, heading, bank in degrees
  nxVector half{0.1, 0.1, 0.1};
  int rotationAxes = 7;
  int translationAxes = 7;
};

// raw = 1 / (0.125 + 0.125) = 4 in an orthographic view.
nxView OrthographicView() {
  // Most sizes expected below rest on the raw size 4 that this view gives. The distance of 100 has
  // no part in it, as only the two focal values count in an orthographic view.
  nxView view;
  view.projectionMode = kProjectionOrthographic;
  view.focalX = view.focalY = 0.125;
  view.position = nxVector(0, 0, 100);
  return view;
}

// Takes two points, not a point and a direction. The second point only aims the ray and does not
// end it: a ray from z = 10 to z = 9 still hits a ball at z = 0.
nxRay RayAlong(const nxVector& from, const nxVector& to) { return nxRay(from, to, 0); }

// The size is raw times a factor chosen by mode and selection. The rows show 0.35 for modes 1 and
// 4 when selected and 0.025 when not, 0.25 for mode 2, and the whole of raw for modes 3 and 7. So
// mode 1 selected gives 0.35 x 4 = 1.4 in the orthographic view and 0.35 x 10 = 3.5 in
// perspective.
TEST(ManipulationHandles, TheSizeFollowsProjectionModeAndSelection) {
  struct Case {
    bool orthographic;
    int mode;
    bool selected;
    double size;
  };
  // Perspective: the eye 10 away, zoom 0.5 + 0.5, raw 10. Orthographic: raw 4 at any distance.
  const Case cases[] = {
      {true, 1, true, 1.4},    {true, 1, false, 0.1},   {true, 4, true, 1.4},
      {true, 2, false, 1.0},   {true, 0, false, 1.4},   {true, 3, true, 4.0},
      {false, 1, true, 3.5},   {false, 4, false, 0.25}, {false, 2, true, 2.5},
      {false, 7, false, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orthographic << " mode " << c.mode << " " << c.selected);
    HandleNode node;
    node.SetManipMode(c.mode);
    node.SetIsSelected(c.selected);
    nxView view = OrthographicView();
    if (!c.orthographic) {
      view.projectionMode = kProjectionPerspective;
      view.focalX = view.focalY = 0.5;
      // The eye is sqrt(36 + 64) = 10 away from the handle at the origin, which makes raw 10 at a
      // zoom of 1.
      view.position = nxVector(0, 6, 8);
    }
    // An output of the call. It starts at 0 so that the check below can only pass if the call has
    // written it.
    double raw = 0;
    EXPECT_DOUBLE_EQ(node.CalculateHandleSize(view, raw), c.size);
    EXPECT_DOUBLE_EQ(raw, c.orthographic ? 4.0 : 10.0);
  }
}

TEST(ManipulationHandles, TheAxisCrossReachesAQuarterOfALargeBox) {
  apTestGL::Recorder gl;
  HandleNode node;
  // One extent each for a long, a flat and a middling axis. A quarter of the y extent, 0.02 / 4 =
  // 0.005, is below u, so y falls back to 0.1. The z scale has a minus sign because GL gets z
  // negated.
  node.half = nxVector(50, 0.01, 2);
  node.SetIsHighlighted(true);
  ASSERT_TRUE(node.DrawHandle(OrthographicView()));
  // u = 0.025 x 4 = 0.1; the x extent 100 gives 25, z 4 gives 1.
  EXPECT_EQ(apTestGL::Recorder::Matching("scaled"), (std::vector<std::string>{"scaled 25 0.1 -1"}));
  // The highlighted cross is opaque yellow. White at alpha 0.5 comes last and is the colour the
  // handle leaves set for whatever is drawn next.
  EXPECT_EQ(apTestGL::Recorder::Matching("color4f"),
            (std::vector<std::string>{"color4f 1 1 0 1", "color4f 1 1 1 0.5"}));
  node.enabled = false;
  // The recorded calls add up across draws, so the list is emptied before checking that a disabled
  // node adds none.
  apTestGL::Calls().clear();
  EXPECT_FALSE(node.DrawHandle(OrthographicView()));
  EXPECT_TRUE(apTestGL::Calls().empty());
}

TEST(ManipulationHandles, MoveBoxesAreAllTestedAndTheNearerOfTwoKept) {
  HandleNode node;
  node.SetIsSelected(true);  // half lengths 1.4, half thickness 0.08
  const nxView view = OrthographicView();
  bool x = false, y = false, z = false;
  // Runs down the z axis, so it passes through the middle of all three boxes, which cross at the
  // origin.
  const nxRay centre = RayAlong(nxVector(0, 0, 10), nxVector(0, 0, -10));
  EXPECT_TRUE(node.IntersectHandle(view, centre, x, y, z));
  EXPECT_TRUE(x && y && z) << "through the centre all three stay";
  // Mask 5 drops Y for drawing, as the arrow test further down shows, yet the hit test still
  // reports Y.
  node.translationAxes = 5;
  EXPECT_TRUE(node.IntersectHandle(view, centre, x, y, z));
  EXPECT_TRUE(x && y && z) << "the mask is not consulted";
  EXPECT_TRUE(
      node.IntersectHandle(view, RayAlong(nxVector(1, 0, 10), nxVector(1, 0, -10)), x, y, z));
  // At x = 1 the ray is inside the X box, which reaches 1.4, but far outside the 0.08 half
  // thickness of the Y and Z boxes.
  EXPECT_TRUE(x && !y && !z);
  // At (1, 1) the ray is more than 0.08 away from each axis, so it passes between the boxes and
  // none is hit.
  EXPECT_FALSE(
      node.IntersectHandle(view, RayAlong(nxVector(1, 1, 10), nxVector(1, 1, -10)), x, y, z));
  node.enabled = false;
  EXPECT_FALSE(node.IntersectHandle(view, centre, x, y, z));
  EXPECT_FALSE(x || y || z);

  struct Case {
    bool x, y, z;
    double dx, dy, dz;
    bool ex, ey, ez;
  };
  // With two flags set, the one with the smaller distance stays: 0.4 against 0.5 keeps X. On equal
  // distances the later axis in the order X, Y, Z stays. With all three set nothing is dropped,
  // even at 0.1, 0.2 and 0.3, which agrees with the ray through the centre above.
  const Case ties[] = {
      {true, true, false, 0.5, 0.5, 0, false, true, false},  // one distance: the later axis
      {true, true, false, 0.4, 0.5, 0, true, false, false},
      {true, false, true, 0.5, 0, 0.5, false, false, true},
      {false, true, true, 0, 0.3, 0.2, false, false, true},
      {true, true, true, 0.1, 0.2, 0.3, true, true, true},
  };
  for (const Case& c : ties) {
    // The flags are both input and output of the call, so it works on copies of the constant row.
    bool hx = c.x, hy = c.y, hz = c.z;
    apPreviewHandler::KeepNearerMoveAxis(hx, hy, hz, c.dx, c.dy, c.dz);
    EXPECT_EQ(hx, c.ex);
    EXPECT_EQ(hy, c.ey);
    EXPECT_EQ(hz, c.ez);
  }
}

TEST(ManipulationHandles, ScaleBallsCentreAxisAndBehindTheEye) {
  HandleNode node;
  node.SetManipMode(apPreviewHandler::kManipScale);
  node.SetIsSelected(true);  // s = 1.4, ball radius 0.112
  const nxView view = OrthographicView();
  bool x = false, y = false, z = false;
  // Along the diagonal, clear of the six axis balls.
  EXPECT_TRUE(
      node.IntersectScaleHandle(view, RayAlong(nxVector(5, 5, 5), nxVector(4, 4, 4)), x, y, z));
  // The diagonal passes each axis ball at 1.4 x sqrt(2/3), about 1.14, well beyond the radius of
  // 0.112, so only the ball at the origin can answer here.
  EXPECT_TRUE(x && y && z) << "the centre ball sets all three";
  EXPECT_TRUE(node.IntersectScaleHandle(view, RayAlong(nxVector(1.4, 0, 10), nxVector(1.4, 0, 9)),
                                        x, y, z));
  EXPECT_TRUE(x && !y && !z);
  // The ray starts past the ball and goes away from it.
  EXPECT_FALSE(node.IntersectScaleHandle(view, RayAlong(nxVector(1.4, 0, -1), nxVector(1.4, 0, -2)),
                                         x, y, z));
  // x was still true from the hit before, so this also shows that a miss clears the flags instead
  // of leaving the old answer.
  EXPECT_FALSE(x || y || z);
}

TEST(ManipulationHandles, RingsAreTestedZXYAndTheLaterTakesTies) {
  HandleNode node;
  node.SetManipMode(apPreviewHandler::kManipRotate);  // s = 0.25 x 4 = 1
  const nxView view = OrthographicView();
  // grab starts as true so that the false expected below must have been written by the call.
  bool x = false, y = false, z = false, grab = true;
  nxVector hit;
  // Straight down onto the Y ring's plane, parallel to the other two.
  EXPECT_TRUE(node.IntersectRotationHandle(
      view, RayAlong(nxVector(0.5, 5, 0.25), nxVector(0.5, -5, 0.25)), x, y, z, grab, hit));
  // The ray keeps x = 0.5 and z = 0.25 all the way, so it never meets the X ring's plane x = 0 or
  // the Z ring's plane z = 0.
  EXPECT_TRUE(!x && y && !z);
  EXPECT_FALSE(grab);
  EXPECT_NEAR((hit - nxVector(0.5, 0, 0.25)).Length(), 0.0, 1e-12);
  // Through the line where the Z and X planes meet: one distance, X is tested later.
  const nxRay both = RayAlong(nxVector(-2, 0.5, -2), nxVector(2, 0.5, 2));
  // The ray meets both planes at (0, 0.5, 0), inside both rings' squares of half size 1. The Z
  // ring is found first, then the X ring at the same distance replaces it. The Y plane is parallel
  // to the ray.
  EXPECT_TRUE(node.IntersectRotationHandle(view, both, x, y, z, grab, hit));
  EXPECT_TRUE(x && !y && !z);
  // Unlike the move boxes, the rings do obey their mask: with X masked out, the same ray now
  // reports Z.
  node.rotationAxes = 4;
  EXPECT_TRUE(node.IntersectRotationHandle(view, both, x, y, z, grab, hit));
  EXPECT_TRUE(!x && !y && z);
  node.rotationAxes = 0;
  // Set again so that the last check proves that a call with no ring to test resets grab as well
  // as the three flags.
  grab = true;
  EXPECT_FALSE(node.IntersectRotationHandle(view, both, x, y, z, grab, hit));
  EXPECT_FALSE(x || y || z || grab);
}

TEST(ManipulationHandles, ScaleBallsTurnWithTheNodeHeadingThenPitchThenBank) {
  // s = 1.4: a ball 1.4 out along each turned axis. Rays straight down (-y) or along -z.
  struct Case {
    nxVector rotation;
    nxVector from, to;
    int axis;  // 0 x, 1 y, 2 z
  };
  // The two rows with pitch and heading at 90 fix the order of the turns. Pitch first takes y onto
  // z, and heading then takes it on to x, where the second of these rows finds it. With heading
  // first, y would end on z and the first row would report Y instead of X. Balls sit at both ends
  // of each axis, so a row tells which axis lies there but not which way it was turned.
  const Case kCases[] = {
      {{0, 0, 0}, {1.4, 5, 0}, {1.4, 4, 0}, 0},
      {{0, 90, 0}, {1.4, 5, 0}, {1.4, 4, 0}, 2},  // heading turns x onto z
      {{0, 90, 0}, {0, 5, 1.4}, {0, 4, 1.4}, 0},
      {{90, 0, 0}, {0, 5, 1.4}, {0, 4, 1.4}, 1},   // pitch turns y onto z
      {{0, 0, 90}, {0, 1.4, 5}, {0, 1.4, 4}, 0},   // bank turns x onto y
      {{90, 90, 0}, {0, 5, 1.4}, {0, 4, 1.4}, 0},  // pitch first, then heading
      {{90, 90, 0}, {1.4, 5, 0}, {1.4, 4, 0}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rotation.x << " " << c.rotation.y << " " << c.rotation.z
                                    << " axis " << c.axis);
    HandleNode node;
    node.SetManipMode(apPreviewHandler::kManipScale);
    node.SetIsSelected(true);
    node.rotation = c.rotation;
    bool x = false, y = false, z = false;
    // Asserted, not just expected: without a hit the three flags below would say nothing about
    // which axis was turned to this place.
    ASSERT_TRUE(node.IntersectScaleHandle(OrthographicView(), RayAlong(c.from, c.to), x, y, z));
    EXPECT_EQ(x, c.axis == 0);
    EXPECT_EQ(y, c.axis == 1);
    EXPECT_EQ(z, c.axis == 2);
  }
}

TEST(ManipulationHandles, RingsTurnWithHeadingAndTheZRingWithPitchToo) {
  // s = 1: each ring's square of half size 1 in its turned plane; each ray crosses the origin's
  // planes.
  struct Case {
    nxVector rotation;
    int mask;
    nxVector from, to;
    int axis;  // -1 no ring
  };
  // Mask 5 leaves out the Y ring so that it cannot answer for a ray going straight down. The row
  // with pitch and heading at 90 fixes the order: pitch lays the Z ring flat and heading then
  // turns it within that plane. With heading first, it would end in the plane x = 0, parallel to
  // the ray, and be missed.
  const Case kCases[] = {
      {{0, 0, 0}, 5, {0.5, 0.25, 5}, {0.5, 0.25, -5}, 2},
      {{0, 90, 0}, 5, {0.5, 0.25, 5}, {0.5, 0.25, -5}, 0},  // X ring into the XY plane
      {{0, 0, 0}, 4, {0.5, 5, 0.25}, {0.5, -5, 0.25}, -1},
      {{90, 0, 0}, 5, {0.5, 5, 0.25}, {0.5, -5, 0.25}, 2},   // Z ring down into XZ
      {{90, 90, 0}, 4, {0.5, 5, 0.25}, {0.5, -5, 0.25}, 2},  // pitch first, then heading
      {{0, 0, 90}, 4, {0.5, 0.25, 5}, {0.5, 0.25, -5}, 2},   // bank turns no ring
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.rotation.x << " " << c.rotation.y << " " << c.rotation.z
                                    << " mask " << c.mask);
    HandleNode node;
    node.SetManipMode(apPreviewHandler::kManipRotate);
    node.rotationAxes = c.mask;
    node.rotation = c.rotation;
    bool x = false, y = false, z = false, grab = false;
    nxVector hit;
    // The return value must agree with the flags: true when a ring is expected, false for the row
    // with axis -1, where all three flags stay false too.
    EXPECT_EQ(node.IntersectRotationHandle(OrthographicView(), RayAlong(c.from, c.to), x, y, z,
                                           grab, hit),
              c.axis >= 0);
    EXPECT_EQ(x, c.axis == 0);
    EXPECT_EQ(y, c.axis == 1);
    EXPECT_EQ(z, c.axis == 2);
  }
}

// Matches by the start of the recorded text, so "vertex3d" counts calls with whatever arguments,
// while "begin 6" counts only those with that argument.
size_t Count(const std::string& prefix) { return apTestGL::Recorder::Matching(prefix).size(); }

TEST(ManipulationHandles, MoveArrowsFollowTheMaskAndScaleBallsDoNot) {
  apTestGL::Recorder gl;
  std::vector<std::string> spheres;
  Orvane::OVGetOpenGLCalls().newQuadric = [] { return static_cast<void*>(&apTestGL::Calls()); };
  Orvane::OVGetOpenGLCalls().sphere = [](void*, double r, int32_t slices, int32_t stacks) {
    apTestGL::Record("sphere", r, slices, stacks);
  };
  Orvane::OVGetOpenGLCalls().deleteQuadric = [](void*) {};
  Orvane::OVGetOpenGLCalls().quadricDrawStyle = [](void*, uint32_t) {};
  HandleNode node;
  node.SetIsSelected(true);
  // X and Z only, so one line and one cone must be absent for Y.
  node.translationAxes = 5;
  node.SetIsTXHighlighted(true);
  ASSERT_TRUE(node.DrawHandle(OrthographicView()));
  // Two lines (4 vertices) and two cones of an apex and 17 rim points.
  EXPECT_EQ(Count("vertex3d"), 4u + 2u * 18u);
  // Each cone is a single fan, so two cones make two begins.
  EXPECT_EQ(Count("begin 6"), 2u);
  EXPECT_EQ(Count("color4f 1 0.5 0.5 1"), 2u) << "the highlighted X line and cone";
  EXPECT_EQ(Count("color4f 0 0 1 1"), 2u);
  EXPECT_EQ(apTestGL::Calls().back(), "color4f 1 1 1 0.5");

  // Without this the counts of the move arrows would be added to those of the scale balls.
  apTestGL::Calls().clear();
  node.SetManipMode(apPreviewHandler::kManipScale);
  ASSERT_TRUE(node.DrawHandle(OrthographicView()));
  EXPECT_EQ(Count("vertex3d"), 6u) << "three axes whatever the mask";
  // Two balls on each of three axes and one at the centre. The radius 0.08 is in the handle's
  // scaled frame: times s = 1.4 it is the 0.112 that the hit test uses.
  EXPECT_EQ(Count("sphere 0.08 8 8"), 7u);
  EXPECT_EQ(apTestGL::Calls().back(), "color4f 1 1 1 0.5");
}

TEST(ManipulationHandles, ArrowTintsConeRimsAndAHighlightedRingsDisc) {
  apTestGL::Recorder gl;
  Orvane::OVGetOpenGLCalls().newQuadric = [] { return static_cast<void*>(&apTestGL::Calls()); };
  // Records the arguments, so that the calls for a ring can be compared by radius and divisions as
  // well as by order.
  Orvane::OVGetOpenGLCalls().disk = [](void*, double inner, double outer, int32_t slices,
                                       int32_t loops) {
    apTestGL::Record("disk", inner, outer, slices, loops);
  };
  Orvane::OVGetOpenGLCalls().deleteQuadric = [](void*) {};
  Orvane::OVGetOpenGLCalls().quadricDrawStyle = [](void*, uint32_t) {};
  HandleNode node;
  node.SetIsSelected(true);
  node.SetIsTYHighlighted(true);
  ASSERT_TRUE(node.DrawHandle(OrthographicView()));
  EXPECT_EQ(Count("color4f 0.75 1 0.75 1"), 2u) << "the highlighted Y line and cone";
  const std::vector<std::string> vertices = apTestGL::Recorder::Matching("vertex3d");
  // The three lines come first with two vertices each, then the cones with 18 each. The size is
  // asserted because the loop below indexes into the list.
  ASSERT_EQ(vertices.size(), 6u + 3u * 18u);
  // Each cone: its apex, then the rim from angle 0 at 0.8 along the axis, radius 0.06.
  const char* const kFirstRims[] = {"vertex3d 0.8 0 0.06", "vertex3d 0 0.8 0.06",
                                    "vertex3d 0 0.06 0.8"};
  // The rim goes round in steps of pi / 8, so the second point has 0.06 x sin(pi / 8) = 0.022961
  // and 0.06 x cos(pi / 8) = 0.0554328. Sixteen steps make the full circle, and the seventeenth
  // point closes it.
  const char* const kSecondRims[] = {"vertex3d 0.8 0.022961 0.0554328",
                                     "vertex3d 0.022961 0.8 0.0554328",
                                     "vertex3d 0.022961 0.0554328 0.8"};  // angle pi / 8
  const char* const kApexes[] = {"vertex3d 1 0 0", "vertex3d 0 1 0", "vertex3d 0 0 1"};
  // The cones follow in the order X, Y, Z and start at 6, 24 and 42: the apex first, then the rim.
  for (size_t axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(vertices[6 + axis * 18], kApexes[axis]);
    EXPECT_EQ(vertices[7 + axis * 18], kFirstRims[axis]);
    EXPECT_EQ(vertices[8 + axis * 18], kSecondRims[axis]);
  }

  apTestGL::Calls().clear();
  node.SetIsTYHighlighted(false);
  node.SetManipMode(apPreviewHandler::kManipRotate);
  // Only the Y ring is left, so the first colours and discs recorded belong to it.
  node.rotationAxes = 2;
  node.SetIsRYHighlighted(true);
  ASSERT_TRUE(node.DrawHandle(OrthographicView()));
  // Keeps colours and discs in the order they were issued, since the test is about which colour
  // was set before which disc.
  std::vector<std::string> ring;
  for (const std::string& call : apTestGL::Calls())
    if (call.rfind("color4f", 0) == 0 || call.rfind("disk", 0) == 0) ring.push_back(call);
  ASSERT_GE(ring.size(), 4u);
  // The highlighted ring is drawn twice with the same disc: first see-through at alpha 0.25, then
  // opaque. The draw style is not recorded here, so the two disc calls look alike.
  EXPECT_EQ(std::vector<std::string>(ring.begin(), ring.begin() + 4),
            (std::vector<std::string>{"color4f 0 1 0 0.25", "disk 0 1 32 1", "color4f 0 1 0 1",
                                      "disk 0 1 32 1"}));
}

TEST(ManipulationHandles, RingsAndScaleFrameAreTurnedByTheNodesAngles) {
  apTestGL::Recorder gl;
  Orvane::OVGetOpenGLCalls().newQuadric = [] { return static_cast<void*>(&apTestGL::Calls()); };
  Orvane::OVGetOpenGLCalls().disk = [](void*, double, double, int32_t, int32_t) {};
  Orvane::OVGetOpenGLCalls().sphere = [](void*, double, int32_t, int32_t) {};
  Orvane::OVGetOpenGLCalls().deleteQuadric = [](void*) {};
  Orvane::OVGetOpenGLCalls().quadricDrawStyle = [](void*, uint32_t) {};
  HandleNode node;
  node.SetIsSelected(true);
  // Three different angles, so each recorded turn can be traced to the one it came from.
  node.rotation = nxVector(10, 20, 30);  // pitch, heading, bank
  node.SetManipMode(apPreviewHandler::kManipRotate);
  // Split by part, the eleven turns are: Y ring 90; X ring 90 and -20; Z ring -20 and -10; X line
  // -20; Z line -20 and -10; bank spoke -20, -10 and -30. Only the spoke takes in the bank, and
  // the Y ring follows none of the node's angles.
  ASSERT_TRUE(node.DrawHandle(OrthographicView()));
  // Rings Y, X, Z; then the X and Z axis lines; then the bank spoke.
  EXPECT_EQ(
      apTestGL::Recorder::Matching("rotated"),
      (std::vector<std::string>{"rotated 90 1 0 0", "rotated 90 0 -1 0", "rotated -20 0 -1 0",
                                "rotated -20 0 -1 0", "rotated -10 1 0 0", "rotated -20 0 -1 0",
                                "rotated -20 0 -1 0", "rotated -10 1 0 0", "rotated -20 0 -1 0",
                                "rotated -10 1 0 0", "rotated -30 0 0 1"}));
  EXPECT_EQ(Count("lineStipple 3 43690"), 1u);

  apTestGL::Calls().clear();
  node.SetManipMode(apPreviewHandler::kManipScale);
  // All three flags together stand for the centre ball, just as the hit test sets all three when
  // the centre ball is hit.
  node.SetIsSXHighlighted(true);
  node.SetIsSYHighlighted(true);
  node.SetIsSZHighlighted(true);
  ASSERT_TRUE(node.DrawHandle(OrthographicView()));
  // One frame serves all balls and lines, so each angle appears once. GL applies the last turn to
  // the vertices first, which means bank, then pitch, then heading.
  EXPECT_EQ(
      apTestGL::Recorder::Matching("rotated"),
      (std::vector<std::string>{"rotated 20 0 -1 0", "rotated 10 1 0 0", "rotated -30 0 0 1"}));
  EXPECT_EQ(Count("color4f 1 0.5 1 1"), 1u) << "the centre ball, all three flags set";
}

class DropPointWorld : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    planettest::RegisterStandIns();
    lighttest::RegisterStandInShaders();
  }
};

TEST_F(DropPointWorld, DrawnOnlyWithAFlagAndAPlanetPoint) {
  apTestGL::Recorder gl;
  HandleNode node;
  const nxVector from(0.5, 3, 0.5);
  // Neither flag is set yet, so this call must draw nothing. The next one has a flag but no
  // planet, and the check after it covers both.
  node.DrawDropPoint(OrthographicView(), from);
  node.m_showDropPoint = true;
  node.DrawDropPoint(OrthographicView(), from);
  EXPECT_TRUE(apTestGL::Calls().empty()) << "a flag but no planet";

  auto* planet = planettest::Make<planettest::StandInPlanet>(*project, "planet", "Planet");
  planet->SetParam("radius", 1.0, nullptr, false);
  node.DrawDropPoint(OrthographicView(), from);
  ASSERT_FALSE(apTestGL::Calls().empty());
  EXPECT_EQ(Count("lineStipple 3 43690"), 1u);
  EXPECT_EQ(Count("color4f 1 0.5 0 1"), 1u);
  // The dashed line starts at the given position with z negated for GL: (0.5, 3, 0.5) becomes
  // (0.5, 3, -0.5).
  EXPECT_EQ(apTestGL::Recorder::Matching("vertex3d")[0], "vertex3d 0.5 3 -0.5");
  // The cross at the planet point: 0.05 of the raw size 4 each way.
  const std::vector<std::string> vertices = apTestGL::Recorder::Matching("vertex3d");
  // Two vertices for the dashed line and four for the two strokes of the cross.
  ASSERT_EQ(vertices.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(vertices.begin() + 2, vertices.end()),
            (std::vector<std::string>{"vertex3d -0.2 0 0", "vertex3d 0.2 0 0", "vertex3d 0 0 0.2",
                                      "vertex3d 0 0 -0.2"}));
  EXPECT_EQ(apTestGL::Calls().back(), "popMatrix") << "the orange stays";
  apTestGL::Calls().clear();
  // Either flag is enough alone: with the first one off, the panel's flag still gets the line
  // drawn.
  node.m_showDropPoint = false;
  node.m_showDropPointFromPanel = true;
  node.DrawDropPoint(OrthographicView(), from);
  EXPECT_EQ(Count("lineStipple 3 43690"), 1u);
}

}  // namespace
