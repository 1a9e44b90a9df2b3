// Tests of nxView: projections per mode, rays, sizes, visibility, time views and dicing.
#include "nxlib/render/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kPi = std::acos(-1.0);
// 1 / (the float nearest 1e-6), the off-screen coordinate.
const double S = 1000000.0025247573;

nxView MakeView(nxProjectionMode mode, int w, int h, double fx, double fy, double eye = 0.0,
                double shift = 0.0) {
  nxView v;
  v.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), w, h, fx, fy, false, mode, 1.0, 0.0, eye,
         shift);
  return v;
}

struct ProjCase {
  const char* name;
  nxVector view;
  nxVector screen;
};

void ExpectProjects(const nxView& v, const ProjCase& c, double tol) {
  SCOPED_TRACE(c.name);
  nxVector view = c.view, screen(7, 7, 7);
  v.WPos2SPos(nullptr, &view, &screen, 1);
  EXPECT_NEAR(screen.x, c.screen.x, tol);
  EXPECT_NEAR(screen.y, c.screen.y, tol);
  EXPECT_NEAR(screen.z, c.screen.z, tol);
}

// Logarithmic depth written out: ln(r / 0.001) / ln(1 + 10 / fp).
double LogDepth(double r, double fp) { return std::log(r / 0.001) / std::log(1.0 + 10.0 / fp); }

TEST(View, OffScreenSentinelIsReciprocalOfFloatMicro) {
  EXPECT_DOUBLE_EQ(nxView::kOffScreen, S);
  EXPECT_EQ(nxView::zStretch, 10.0);
}

TEST(View, PerspectiveProjectsPointsAndSentinels) {
  // 200 x 100, focal 1: 200 pixels to the image plane, centre (100, 50).
  const nxView v = MakeView(kProjectionPerspective, 200, 100, 1.0, 1.0);
  const ProjCase kCases[] = {
      {"axis", {0, 0, 1}, {100, 50, LogDepth(1, 200)}},
      {"off axis", {0.5, -0.25, 2}, {150, 25, LogDepth(2, 200)}},
      {"beyond 89.4 degrees in x", {1, 0, 0.001}, {S, -S, -1}},
      {"beyond 89.4 degrees in y", {0, -1, 0.005}, {-S, -S, -1}},
      {"behind, zero counts negative", {0, 0, -1}, {-S, -S, -1}},
      {"behind the eye", {3, 2, -1}, {S, S, -1}},
      {"nearer than 0.001 has negative depth", {0, 0, 0.0005}, {100, 50, LogDepth(0.0005, 200)}},
  };
  for (const ProjCase& c : kCases) ExpectProjects(v, c, 1e-9);

  const nxView shifted = MakeView(kProjectionPerspective, 200, 100, 1.0, 1.0, 0.0, 0.1);
  ExpectProjects(shifted, {"lens shift", {0, 0, 1}, {120, 50, LogDepth(1, 200)}}, 1e-9);
}

TEST(View, PerspectiveYUsesFocalTimesWidth) {
  // focalPixelsY is focalY x width, so a 2:1 image keeps square pixels.
  const nxView v = MakeView(kProjectionPerspective, 200, 100, 1.0, 0.5);
  EXPECT_EQ(v.focalPixelsY, 100.0);
  ExpectProjects(v, {"y", {0, 1, 2}, {100, 100, LogDepth(2, std::sqrt(200.0 * 100.0))}}, 1e-9);
}

TEST(View, OrthographicProjectsWithLinearDepth) {
  // focal 0.05 x 200 = 10 pixels per unit; depth z * 10 / 10.
  const nxView v = MakeView(kProjectionOrthographic, 200, 100, 0.05, 0.05);
  const ProjCase kCases[] = {
      {"too near keeps x and y", {0, 0, 0.0005}, {100, 50, -1}},
      {"point", {1, 2, 5}, {110, 70, 5}},
      {"behind", {-1, -2, -3}, {90, 30, -1}},
  };
  for (const ProjCase& c : kCases) ExpectProjects(v, c, 1e-12);
  const nxView shifted = MakeView(kProjectionOrthographic, 200, 100, 0.05, 0.05, 0.0, 0.1);
  ExpectProjects(shifted, {"lens shift scales with z", {1, 2, 5}, {115, 70, 5}}, 1e-12);
}

TEST(View, SphericalMapsAxesToLongitudeAndLatitude) {
  const nxView v = MakeView(kProjectionSpherical, 360, 180, 1.0, 1.0);
  const double d1 = LogDepth(1, 360);
  const ProjCase kCases[] = {
      {"+Z to the centre", {0, 0, 1}, {180, 90, d1}},
      {"+X a quarter width right", {1, 0, 0}, {270, 90, d1}},
      {"-X a quarter width left", {-1, 0, 0}, {90, 90, d1}},
      // Exactly at a pole asin / 3.14159265358979 rounds past 0.5: the depth says off screen.
      {"+Y to the bottom (latitude +pi/2)", {0, 1, 0}, {180, 180, -1}},
      {"-Y to the top", {0, -2, 0}, {180, 0, -1}},
      {"just off the pole", {0, 1, 1e-6}, {180, 90 + (kPi / 2 - 1e-6) / kPi * 180, d1}},
      {"-Z half a width right", {0, 0, -1}, {360, 90, d1}},
      {"45 degrees up and right", {0.5, -std::sqrt(0.5), 0.5}, {225, 45, d1}},
      {"at the eye", {0, 0, 0.0005}, {-S, -S, -1}},
  };
  for (const ProjCase& c : kCases)
    ExpectProjects(v, c, 1e-8);  // asin is ill-conditioned near a pole
}

TEST(View, SphericalSeamKeepsBatchContiguous) {
  const nxView v = MakeView(kProjectionSpherical, 360, 180, 1.0, 1.0);
  auto dir = [](double degrees) {
    const double a = degrees * kPi / 180.0;
    return nxVector(std::sin(a), 0, std::cos(a));
  };
  struct Case {
    const char* name;
    double lon[3];
    double x[3];
  };
  const Case kCases[] = {
      {"first near the right edge", {170, -170, 160}, {350, 370, 340}},
      {"first near the left edge", {-170, 170, -160}, {10, -10, 20}},
      {"no seam crossed", {10, -10, 90}, {190, 170, 270}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxVector view[3] = {dir(c.lon[0]), dir(c.lon[1]), dir(c.lon[2])}, screen[3];
    v.WPos2SPos(nullptr, view, screen, 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(screen[i].x, c.x[i], 1e-6) << i;
  }
}

TEST(View, SphericalStereoSeesFromTheEyeOnTheCircle) {
  // The eye for a point at distance D straight ahead sits where sin(lon) = -e / D, and the
  // distance from that eye is sqrt(D^2 - e^2).
  const double e = 0.032;
  const nxView v = MakeView(kProjectionSpherical, 360, 180, 1.0, 1.0, e);
  EXPECT_EQ(v.position, nxVector(0, 0, 0));  // applied per ray, not to the position
  for (double D : {1.0, 10.0, 1000.0}) {
    SCOPED_TRACE(D);
    const double lon = std::asin(-e / D);
    ExpectProjects(v,
                   {"ahead",
                    {0, 0, D},
                    {180 + lon / (2 * kPi) * 360, 90, LogDepth(std::sqrt(D * D - e * e), 360)}},
                   1e-7);
  }
  // The opposite eye sees the same point from the other side.
  const nxView left = MakeView(kProjectionSpherical, 360, 180, 1.0, 1.0, -e);
  ExpectProjects(left,
                 {"other eye",
                  {0, 0, 1},
                  {180 + std::asin(e) / (2 * kPi) * 360, 90, LogDepth(std::sqrt(1 - e * e), 360)}},
                 1e-7);
}

TEST(View, FisheyeIsEquidistant) {
  // focal 1/pi: a 180-degree field across the 200-pixel width.
  const nxView v = MakeView(kProjectionFisheye, 200, 200, 1.0 / kPi, 1.0 / kPi);
  const double fp = 200.0 / kPi;
  const ProjCase kCases[] = {
      {"90 degrees right to the right edge", {1, 0, 0}, {200, 100, LogDepth(1, fp)}},
      {"90 degrees left to the left edge", {-3, 0, 0}, {0, 100, LogDepth(3, fp)}},
      {"90 degrees down to the bottom edge", {0, 1, 0}, {100, 200, LogDepth(1, fp)}},
      {"45 degrees right", {1, 0, 1}, {150, 100, LogDepth(std::sqrt(2.0), fp)}},
      {"on the axis ahead to the centre", {0, 0, 2}, {100, 100, LogDepth(2, fp)}},
      {"on the axis behind", {0, 0, -2}, {-S, -S, -1}},
      {"at the eye", {0.0005, 0, 0}, {S, -S, -1}},
  };
  for (const ProjCase& c : kCases) ExpectProjects(v, c, 1e-9);
}

TEST(View, FisheyeDropsPointsWrappingBehindTheLens) {
  const nxView v = MakeView(kProjectionFisheye, 200, 200, 1.0 / kPi, 1.0 / kPi);
  auto dir = [](double degrees) {
    const double a = degrees * kPi / 180.0;
    return nxVector(std::sin(a), 0, std::cos(a));
  };
  nxVector view[3] = {dir(170), dir(-170), dir(120)}, screen[3];
  v.WPos2SPos(nullptr, view, screen, 3);
  // 90 degrees reach the edge, 100 pixels from the centre.
  EXPECT_NEAR(screen[0].x, 100 + 170.0 / 90.0 * 100, 1e-9);
  // 340 degrees away from the first point: more than pi focal units.
  EXPECT_EQ(screen[1], nxVector(-S, -S, -1));
  EXPECT_NEAR(screen[2].x, 100 + 120.0 / 90.0 * 100, 1e-9);
}

TEST(View, UnknownModeLeavesScreenOutputsAlone) {
  const nxView v = MakeView(static_cast<nxProjectionMode>(7), 100, 100, 1, 1);
  EXPECT_EQ(v.projectionMode, 7);
  const nxVector world(1, 2, 3);
  nxVector view, screen(-5, -5, -5), origin(9, 9, 9), target(8, 8, 8);
  v.WPos2SPos(&world, &view, &screen, 1);
  EXPECT_EQ(view, world);
  EXPECT_EQ(screen, nxVector(-5, -5, -5));
  v.ViewRayFromScreenPos(origin, target, 10, 10, 1);
  EXPECT_EQ(origin, nxVector(9, 9, 9));
  EXPECT_EQ(target, nxVector(8, 8, 8));
  EXPECT_FLOAT_EQ(v.DepthValueFromViewSpace(nxVector(1, 1, 4)), 0.25f);
}

TEST(View, DepthValueIsReciprocalDistance) {
  const nxView persp = MakeView(kProjectionPerspective, 10, 10, 1, 1);
  const nxView sph = MakeView(kProjectionSpherical, 10, 10, 1, 1);
  EXPECT_FLOAT_EQ(persp.DepthValueFromViewSpace(nxVector(3, 0, 4)), 0.25f);
  EXPECT_FLOAT_EQ(sph.DepthValueFromViewSpace(nxVector(3, 0, 4)), 0.2f);
  float d[6];
  const nxVector p(0, 0, 2);
  sph.DepthValueFromViewSpace(d[0], p, d[1], p, d[2], p, d[3], p, d[4], p, d[5], nxVector(0, 4, 0));
  EXPECT_FLOAT_EQ(d[0], 0.5f);
  EXPECT_FLOAT_EQ(d[5], 0.25f);
}

// Projecting a point of the ray through a screen position gives that position back.
TEST(View, RayPointsProjectBackToTheirScreenPosition) {
  struct Case {
    const char* name;
    nxView view;
    double tol;
  };
  const Case kCases[] = {
      {"perspective", MakeView(kProjectionPerspective, 320, 240, 0.8, 0.8), 1e-9},
      {"perspective shifted", MakeView(kProjectionPerspective, 320, 240, 0.8, 0.9, 0, 0.07), 1e-9},
      {"orthographic", MakeView(kProjectionOrthographic, 320, 240, 0.01, 0.01), 1e-9},
      {"orthographic shifted", MakeView(kProjectionOrthographic, 320, 240, 0.01, 0.01, 0, 0.2),
       1e-9},
      {"spherical", MakeView(kProjectionSpherical, 360, 180, 1, 1), 1e-9},
      {"spherical stereo", MakeView(kProjectionSpherical, 360, 180, 1, 1, 0.032, 0.01), 1e-6},
      {"fisheye", MakeView(kProjectionFisheye, 300, 200, 0.3, 0.3), 1e-9},
      {"fisheye shifted", MakeView(kProjectionFisheye, 300, 200, 0.3, 0.3, 0, 0.1), 1e-9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const nxView& v = c.view;
    for (int i = 0; i < 97; ++i) {
      // Screen positions spread over the image (away from the spherical poles and seam).
      const double sx = 2 + std::fmod(i * 37.77, v.width - 4);
      const double sy = 10 + std::fmod(i * 23.13, v.height - 20);
      const double depth = 1.5 + std::fmod(i * 7.3, 200.0);
      nxVector origin, target, screen;
      v.ViewRayFromScreenPos(origin, target, sx, sy, depth);
      v.WPos2SPos(nullptr, &target, &screen, 1);
      EXPECT_NEAR(screen.x, sx, c.tol) << i;
      EXPECT_NEAR(screen.y, sy, c.tol) << i;
      EXPECT_GT(screen.z, 0.0) << i;
    }
  }
}

TEST(View, RaysOfEachModeByHand) {
  nxVector o, t;
  MakeView(kProjectionPerspective, 200, 100, 1, 1, 0, 0.1).ViewRayFromScreenPos(o, t, 150, 75, 2);
  EXPECT_EQ(o, nxVector(0, 0, 0));
  EXPECT_NEAR(t.x, (0.25 - 0.1) * 2, 1e-15);
  EXPECT_NEAR(t.y, 0.125 * 2, 1e-15);
  EXPECT_EQ(t.z, 2);
  MakeView(kProjectionOrthographic, 200, 100, 0.05, 0.05, 0, 0.1)
      .ViewRayFromScreenPos(o, t, 150, 75, 2);
  EXPECT_EQ(o, nxVector(5, 2.5, 0));
  EXPECT_NEAR(t.x, 5 - 0.2, 1e-15);
  EXPECT_EQ(t.y, 2.5);
  // Stereo: the eye on the circle, the ray turned by the convergence angle.
  MakeView(kProjectionSpherical, 360, 180, 1, 1, 0.5, 0.2).ViewRayFromScreenPos(o, t, 270, 90, 3);
  EXPECT_NEAR(o.x, 0, 1e-12);
  EXPECT_NEAR(o.z, -0.5, 1e-12);
  EXPECT_NEAR(t.x, o.x + 3 * std::sin(kPi / 2 - 0.2), 1e-9);
  EXPECT_NEAR(t.z, o.z + 3 * std::cos(kPi / 2 - 0.2), 1e-9);
  // Fisheye: the angle from the axis grows with the distance from the centre.
  MakeView(kProjectionFisheye, 200, 200, 1 / kPi, 1 / kPi).ViewRayFromScreenPos(o, t, 100, 150, 1);
  EXPECT_NEAR(t.x, 0, 1e-12);
  EXPECT_NEAR(t.y, std::sin(kPi / 4), 1e-12);
  EXPECT_NEAR(t.z, std::cos(kPi / 4), 1e-12);
}

TEST(View, ZeroSizeViewsStayFinite) {
  // Light and source views are made 0 x 0; their zero focal pixels must not give inf or NaN.
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    const nxView v = MakeView(static_cast<nxProjectionMode>(mode), 0, 0, 1, 1);
    nxVector view(1, 2, 3), screen, origin, target;
    v.WPos2SPos(nullptr, &view, &screen, 1);
    EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y) && std::isfinite(screen.z));
    v.ViewRayFromScreenPos(origin, target, 0.5, 0.5, 1);
    EXPECT_TRUE(std::isfinite(target.x) && std::isfinite(target.y) && std::isfinite(target.z));
  }
}

TEST(View, InitMovesEyeAlongViewXAndSetsWindow) {
  nxView v;
  v.Init(nxVector(1, 2, 3), nxRotation(0, kPi / 2, 0, 4), 64, 48, 1.5, 1.25, false,
         kProjectionPerspective, 7, 0.25, 0.5, 0.01);
  // A quarter turn about y: view +Z looks along world +X, view +X along world -Z.
  EXPECT_NEAR(v.viewDirection.x, 1, 1e-15);
  EXPECT_NEAR(v.viewDirection.z, 0, 1e-15);
  EXPECT_NEAR(v.position.x, 1, 1e-15);
  EXPECT_NEAR(v.position.z, 2.5, 1e-15);
  EXPECT_EQ(v.focalPixelsX, 96);
  EXPECT_EQ(v.focalPixelsY, 80);
  EXPECT_EQ(v.centreX, 32);
  EXPECT_EQ(v.centreY, 24);
  EXPECT_EQ(v.windowX1, 64);
  EXPECT_EQ(v.windowY1, 48);
  EXPECT_EQ(v.subdivMeasure, 1);
  EXPECT_EQ(v.focusDistance, 7);
  // World and view space are inverse.
  const nxVector w(4, -1, 9);
  const nxVector back = v.WorldSpaceFromViewSpace(v.ViewSpaceFromWorldSpace(w));
  EXPECT_NEAR(back.x, w.x, 1e-12);
  EXPECT_NEAR(back.y, w.y, 1e-12);
  EXPECT_NEAR(back.z, w.z, 1e-12);

  nxView d;
  d.Init(nxVector(1, 2, 3), nxRotation(0, 0, 0, 4), 10, 10, 1, 1, false, kProjectionPerspective);
  EXPECT_EQ(d.focusDistance, 1);
  EXPECT_EQ(d.dofRadius, 0);
  EXPECT_EQ(d.eyeOffset, 0);
  EXPECT_EQ(d.lensShift, 0);
}

TEST(View, NegativeSizeGivesEmptyWindow) {
  nxView v = MakeView(kProjectionPerspective, -10, 20, 1, 1);
  EXPECT_EQ(v.width, -10);
  EXPECT_EQ(v.windowX1, 0);
  EXPECT_EQ(v.windowY1, 20);
  const nxVector h(2, 2, 2);
  for (double x : {-5.0, 0.0, 5.0}) {
    SCOPED_TRACE(x);
    EXPECT_FALSE(v.Visibility(nxVector(x, 5, 1), h));
    EXPECT_FALSE(v.VisibilityTotal(nxVector(x, 5, 1), h));
  }
  EXPECT_EQ(v.BoxVisibility(nxBoundingBox(nxVector(-1, -1, 1), nxVector(1, 1, 2))), 0);
  nxView tall = MakeView(kProjectionPerspective, 10, -1, 1, 1);
  EXPECT_EQ(tall.windowY1, 0);
  EXPECT_FALSE(tall.Visibility(nxVector(5, 0, 1), h));
}

TEST(View, ScreenBoxVisibilityAgainstWindowAndImage) {
  nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  v.windowX0 = 20, v.windowY0 = 20, v.windowX1 = 40, v.windowY1 = 40;
  struct Case {
    nxVector c, h;
    bool inWindow, inImage;
  };
  const Case kCases[] = {
      {{30, 30, 1}, {1, 1, 0}, true, true},
      {{10, 30, 1}, {10, 1, 0}, true, true},  // reaches x0 exactly
      {{10, 30, 1}, {9.9, 1, 0}, false, true},
      {{45, 30, 1}, {5, 1, 0}, false, true},    // starts at x1: half open
      {{30, 30, -1}, {1, 1, 1}, false, false},  // depth ends at 0
      {{-5, 30, 1}, {1, 1, 0}, false, false},
      {{30, 100.5, 1}, {0.4, 0.5, 0}, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.c.x + c.c.y);
    EXPECT_EQ(v.Visibility(c.c, c.h), c.inWindow);
    EXPECT_EQ(v.VisibilityTotal(c.c, c.h), c.inImage);
  }
}

TEST(View, KeepVerticalScalesFocalOnResize) {
  nxView src;
  src.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 200, 100, 1, 0.75, true,
           kProjectionPerspective);
  nxView v;
  v.subdivMeasure = 3;
  v.Init(src, 100, 100);
  EXPECT_EQ(v.focalX, 2);
  EXPECT_EQ(v.focalY, 1.5);
  EXPECT_EQ(v.width, 100);
  EXPECT_EQ(v.subdivMeasure, 3);  // kept across the call
  EXPECT_TRUE(v.keepVertical);

  src.keepVertical = false;
  v.Init(src, 100, 100);
  EXPECT_EQ(v.focalX, 1);
  EXPECT_EQ(v.focalY, 0.75);

  // A zero source height divides by the guard instead of by zero.
  nxView flat;
  flat.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 10, 0, 1, 1, true, kProjectionPerspective);
  v.Init(flat, 10, 10);
  EXPECT_DOUBLE_EQ(v.focalX, 100 * 1e12);
}

TEST(View, ResizingAStereoViewKeepsItsEye) {
  nxView src;
  src.Init(nxVector(1, 2, 3), nxRotation(0.2, 0.3, 0.1, 4), 200, 100, 1, 1, false,
           kProjectionPerspective, 1, 0, 0.032, 0.016);
  nxView v;
  v.Init(src, 50, 25);
  EXPECT_NEAR(v.position.x, src.position.x, 1e-14);
  EXPECT_NEAR(v.position.y, src.position.y, 1e-14);
  EXPECT_NEAR(v.position.z, src.position.z, 1e-14);
  EXPECT_EQ(v.eyeOffset, 0.032);
  // Re-initialising from itself is safe.
  v.Init(v, 20, 10);
  EXPECT_NEAR(v.position.x, src.position.x, 1e-14);
  EXPECT_EQ(v.width, 20);
}

TEST(View, EqualityComparesStateButNotDerivedTransforms) {
  const nxView a = MakeView(kProjectionPerspective, 64, 48, 1, 1);
  nxView b = MakeView(kProjectionPerspective, 64, 48, 1, 1);
  EXPECT_TRUE(a == b);
  b.transform.m.m[0][3] = 5;  // derived values are not compared
  b.centreX = 1;
  EXPECT_TRUE(a == b);
  b.windowX1 = 32;
  EXPECT_TRUE(a != b);

  nxView c = a, d = a;
  c.SetT0(a);
  EXPECT_FALSE(c == d);
  d.SetT0(a);
  EXPECT_TRUE(c == d);
  d.timeViewT0->focalX = 3;  // time views compare recursively
  EXPECT_FALSE(c == d);

  nxView n = a;
  n.lensShift = std::nan("");
  EXPECT_FALSE(n == n);
}

TEST(View, CopiesOwnTheirTimeViews) {
  nxView a = MakeView(kProjectionPerspective, 64, 48, 1, 1);
  nxView inner = MakeView(kProjectionPerspective, 32, 24, 1, 1);
  inner.SetT1(MakeView(kProjectionOrthographic, 8, 8, 1, 1));
  a.SetT0(inner);
  nxView b(a);
  ASSERT_TRUE(b.T0());
  EXPECT_NE(b.T0(), a.T0());
  ASSERT_TRUE(b.T0()->T1());
  EXPECT_NE(b.T0()->T1(), a.T0()->T1());
  EXPECT_TRUE(a == b);

  nxView c = MakeView(kProjectionFisheye, 10, 10, 1, 1);
  c.SetT1(a);
  c = a;  // releases its old shutter-close view
  EXPECT_FALSE(c.T1());
  EXPECT_TRUE(c == a);

  c = c;  // self-assignment keeps the time views
  ASSERT_TRUE(c.T0());
  EXPECT_TRUE(c == a);

  c = *c.T0();  // from its own time view
  EXPECT_TRUE(c == inner);

  c.DeleteTimeViews();
  EXPECT_FALSE(c.T0());
  EXPECT_FALSE(c.T1());
}

TEST(View, SettersFollowTheTimeViewTree) {
  nxView a = MakeView(kProjectionPerspective, 64, 48, 1, 1);
  nxView inner = a;
  inner.SetT1(a);
  a.SetT0(inner);
  a.SetT1(a);
  a.SetDOFRadius(0.5);
  EXPECT_EQ(a.dofRadius, 0.5);
  EXPECT_EQ(a.T0()->dofRadius, 0.5);
  EXPECT_EQ(a.T0()->T1()->dofRadius, 0.5);
  EXPECT_EQ(a.T1()->T0()->T1()->dofRadius, 0.5);
  const nxBoundingBox box(nxVector(-1, -1, -1), nxVector(1, 1, 1));
  a.SetBoundingBox(box);
  EXPECT_TRUE(a.T0()->T1()->HasBoundingBox());
  EXPECT_EQ(a.T1()->BoundingBox(), box);
  a.RemoveBoundingBox();
  EXPECT_FALSE(a.HasBoundingBox());
  EXPECT_FALSE(a.T0()->T1()->HasBoundingBox());
  EXPECT_EQ(a.T0()->T1()->BoundingBox(), box);  // the values stay
  // Init discards the region and the time views.
  a.SetBoundingBox(box);
  a.Init(a, 10, 10);
  EXPECT_FALSE(a.HasBoundingBox());
  EXPECT_FALSE(a.T0());
}

TEST(View, TimeInterpolationBlendsShutterViews) {
  nxView main;
  main.Init(nxVector(100, 0, 0), nxRotation(0, 0, 0, 4), 200, 100, 1, 1, false,
            kProjectionPerspective);
  nxView open = main, close = main;
  open.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 200, 100, 1, 1, false,
            kProjectionPerspective);
  close.Init(nxVector(10, 0, 0), nxRotation(0, 1.0, 0, 4), 200, 100, 2, 2, false,
             kProjectionPerspective);

  // Only one time view: t is ignored.
  main.SetT0(open);
  nxVector p = main.WorldSpaceFromViewSpace(nxVector(0, 0, 1), 0.5);
  EXPECT_EQ(p, nxVector(100, 0, 1));
  nxVector o, t;
  main.ViewRayFromScreenPos(o, t, 150, 50, 1, 0.5);
  EXPECT_EQ(t, nxVector(0.25, 0, 1));

  main.SetT1(close);
  p = main.WorldSpaceFromViewSpace(nxVector(0, 0, 1), 0.5);
  EXPECT_NEAR(p.x, 5 + std::sin(0.5), 1e-12);
  EXPECT_NEAR(p.y, 0, 1e-12);
  EXPECT_NEAR(p.z, std::cos(0.5), 1e-12);
  // Rays are blended in view space: dx 0.25 at shutter open, 0.125 at shutter close.
  main.ViewRayFromScreenPos(o, t, 150, 50, 1, 0.5);
  EXPECT_NEAR(t.x, 0.1875, 1e-15);
  EXPECT_EQ(t.z, 1);
  main.ViewRayFromScreenPos(o, t, 150, 50, 1, 1.0);
  EXPECT_NEAR(t.x, 0.125, 1e-15);
}

// Each shutter time turns by its own interpolated angles, whatever time or view came before;
// the same time twice gives the same point bit for bit.
TEST(View, TimeInterpolationTurnsByEachTimesOwnAngles) {
  nxView open, close, first, second;
  open.Init(nxVector(0, 0, 0), nxRotation(0.1, -0.2, 0.3, 4), 200, 100, 1, 1, false,
            kProjectionPerspective);
  close.Init(nxVector(1, 2, 3), nxRotation(0.4, 0.9, -0.5, 4), 200, 100, 1, 1, false,
             kProjectionPerspective);
  first = open;
  first.SetT0(open);
  first.SetT1(close);
  second = close;
  second.SetT0(close);
  second.SetT1(open);
  const nxVector v(0.3, -0.7, 2.0);
  const auto expected = [&](const nxView& a, const nxView& b, double t) {
    const double s = 1.0 - t;
    const nxRotation r(s * a.rotation.x + t * b.rotation.x, s * a.rotation.y + t * b.rotation.y,
                       s * a.rotation.z + t * b.rotation.z, 4);
    const nxMatrix4x4<double> m = r.GetTransform().m;
    return nxVector(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
                    m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                    m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z) +
           (a.position * s + b.position * t);
  };
  for (double t : {0.25, 0.25, 0.75, 0.0, 0.75, 1.0, 0.25}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(first.WorldSpaceFromViewSpace(v, t), expected(open, close, t));
    EXPECT_EQ(second.WorldSpaceFromViewSpace(v, t), expected(close, open, t));
  }
}

TEST(View, ShutterProjectionFallsBackToThisView) {
  nxView v = MakeView(kProjectionPerspective, 200, 100, 1, 1);
  const nxVector w[2] = {{0.3, 0.2, 4}, {-1, 0.5, 3}};
  nxVector view[2], screen[2], view0[2], screen0[2];
  v.WPos2SPos(w, view, screen, 2);
  v.WPos2SPos_T0(w, view0, screen0, 2);
  EXPECT_EQ(screen[0], screen0[0]);
  EXPECT_EQ(screen[1], screen0[1]);
  v.WPos2SPos_T1(w, view0, screen0, 2);
  EXPECT_EQ(screen[1], screen0[1]);

  nxView moved = v;
  moved.Init(nxVector(1, 0, 0), nxRotation(0, 0, 0, 4), 200, 100, 1, 1, false,
             kProjectionPerspective);
  v.SetT0(moved);
  v.WPos2SPos_T0(w, view0, screen0, 2);
  EXPECT_EQ(view0[0], nxVector(0.3 - 1, 0.2, 4));
  // n <= 0 does nothing.
  nxVector untouched(1, 1, 1);
  v.WPos2SPos(w, &untouched, &untouched, 0);
  EXPECT_EQ(untouched, nxVector(1, 1, 1));
}

TEST(View, SizesProjectByDistance) {
  struct Case {
    const char* name;
    nxView view;
    nxVector position, size, screen;
  };
  const nxView persp = MakeView(kProjectionPerspective, 200, 100, 1, 1);
  const nxView ortho = MakeView(kProjectionOrthographic, 200, 100, 0.05, 0.05);
  const nxView sph = MakeView(kProjectionSpherical, 200, 100, 1, 1);
  const Case kCases[] = {
      {"perspective", persp, {3, 0, 10}, {1, -2, 0.5}, {20, 40, 0.5 / 10 * 200 / 10}},
      {"perspective behind", persp, {0, 0, -10}, {1, 1, 1}, {0, 0, -1}},
      {"orthographic", ortho, {3, 0, 10}, {1, -2, 0.5}, {10, 20, 0.5}},
      {"orthographic too near", ortho, {3, 0, 0.001}, {1, 1, 1}, {0, 0, -1}},
      {"spherical by distance", sph, {6, 0, 8}, {1, 1, 1}, {20, 20, 2}},
      {"spherical at the eye", sph, {0.0005, 0, 0}, {1, 1, 1}, {0, 0, -1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxVector viewSize, screen;
    c.view.WSize2SSize(&c.position, &c.size, &viewSize, &screen, 1);
    EXPECT_NEAR(viewSize.x, std::fabs(c.size.x), 1e-12);
    EXPECT_NEAR(viewSize.y, std::fabs(c.size.y), 1e-12);
    EXPECT_NEAR(viewSize.z, std::fabs(c.size.z), 1e-12);
    EXPECT_NEAR(screen.z, c.screen.z, 1e-12);
    if (c.screen.z >= 0) {
      EXPECT_NEAR(screen.x, c.screen.x, 1e-12);
      EXPECT_NEAR(screen.y, c.screen.y, 1e-12);
    }
  }
}

// The culling margin's extent: the larger screen axis of the size, as WSize2SSize gives it, in
// every projection, placed and turned, behind the eye and too near.
TEST(View, ScreenExtentIsTheLargerScreenAxisOfTheSize) {
  nxView turned;
  turned.Init({1, 2, -3}, nxRotation(0.1, 0.7, -0.3, 4), 200, 100, 0.8, 0.3, false,
              kProjectionPerspective);
  const nxView kViews[] = {
      MakeView(kProjectionPerspective, 200, 100, 1, 1),
      MakeView(kProjectionPerspective, 200, 100, 1, 0.5),
      MakeView(kProjectionPerspective, 200, 100, 0.25, 1),
      turned,
      MakeView(kProjectionOrthographic, 200, 100, 0.05, 0.05),
      MakeView(kProjectionSpherical, 200, 100, 1, 1),
      MakeView(kProjectionFisheye, 200, 100, 1, 1),
  };
  struct Case {
    nxVector position, size;
  };
  const Case kCases[] = {{{3, 0, 10}, {1, -2, 0.5}},    {{3, 0, 10}, {3, -1, 0.5}},
                         {{-4, 2, 7}, {0.3, 0.3, 0.3}}, {{0, 0, -10}, {1, 1, 1}},
                         {{0, 0, 0.0005}, {1, 1, 1}},   {{0.2, -0.1, 0.0011}, {1, 2, 1}},
                         {{5, 5, 1e4}, {0, 0, 0}},      {{1e-3, 0, 50}, {1e3, 1e-3, 0}}};
  for (size_t i = 0; i < sizeof kViews / sizeof kViews[0]; ++i) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << "view " << i << " at " << c.position.x << " "
                                        << c.position.y << " " << c.position.z);
      nxVector viewSize, screen;
      kViews[i].WSize2SSize(&c.position, &c.size, &viewSize, &screen, 1);
      const double expected = std::max(std::fabs(screen.x), std::fabs(screen.y));
      const double extent = kViews[i].ScreenExtentXY(c.position, c.size);
      EXPECT_EQ(std::memcmp(&extent, &expected, sizeof extent), 0) << extent << " " << expected;
    }
  }
}

TEST(View, SizesByProjectedEnds) {
  const nxView v = MakeView(kProjectionOrthographic, 200, 100, 0.05, 0.05);
  const nxVector pos(0, 0, 10), size(2, 1, 4);
  nxVector viewSize, screen;
  v.WSize2SSizeNew(&pos, &size, &viewSize, &screen, 1);
  EXPECT_EQ(viewSize, nxVector(2, 1, 4));
  EXPECT_EQ(screen, nxVector(20, 10, 4));
  // An end behind the eye cannot be measured.
  const nxView p = MakeView(kProjectionPerspective, 200, 100, 1, 1);
  const nxVector centre(0, 0, 1), deep(0, 0, -4);  // from z = 3 back to z = -1
  p.WSize2SSizeNew(&centre, &deep, &viewSize, &screen, 1);
  EXPECT_EQ(screen.z, -1);
}

TEST(View, BoxVisibilityOfWorldBoxes) {
  nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  struct Case {
    const char* name;
    nxBoundingBox box;
    int visible;
  };
  const Case kCases[] = {
      {"ahead", {{-1, -1, 5}, {1, 1, 6}}, 1},
      {"behind the camera", {{-1, -1, -6}, {1, 1, -5}}, 0},
      {"around the camera", {{-1, -1, -1}, {1, 1, 1}}, 1},
      {"to the right", {{10, -1, 5}, {11, 1, 6}}, 0},
      {"above", {{-1, -11, 5}, {1, -10, 6}}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(v.BoxVisibility(c.box), c.visible);
  }

  // A region of interest culls boxes outside it.
  EXPECT_FALSE(v.IsDegenerate());
  v.SetBoundingBox(nxBoundingBox(nxVector(-1, -1, 20), nxVector(1, 1, 30)));
  EXPECT_EQ(v.BoxVisibility(nxBoundingBox(nxVector(-1, -1, 5), nxVector(1, 1, 6))), 0);
  EXPECT_EQ(v.BoxVisibility(nxBoundingBox(nxVector(-1, -1, 25), nxVector(1, 1, 26))), 1);
  EXPECT_FALSE(v.IsDegenerate());
  v.SetBoundingBox(nxBoundingBox(nxVector(-1, -1, -30), nxVector(1, 1, -20)));
  EXPECT_TRUE(v.IsDegenerate());
}

TEST(View, BoxVisibilityCoversTheShutterViews) {
  nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  nxView turned;
  turned.Init(nxVector(0, 0, 0), nxRotation(0, kPi, 0, 4), 100, 100, 1, 1, false,
              kProjectionPerspective);
  const nxBoundingBox behind(nxVector(-1, -1, -6), nxVector(1, 1, -5));
  EXPECT_EQ(v.BoxVisibility(behind), 0);
  nxView withClose = v;
  withClose.SetT1(turned);
  EXPECT_EQ(withClose.BoxVisibility(behind), 1);
  nxView withOpen = v;
  withOpen.SetT0(turned);
  EXPECT_EQ(withOpen.BoxVisibility(behind), 1);
  // Shutter views' regions: the open view's replaces this view's, the close view's widens it.
  nxView roi = v;
  nxView open = v, close = v;
  open.SetBoundingBox(nxBoundingBox(nxVector(-1, -1, 10), nxVector(1, 1, 11)));
  close.SetBoundingBox(nxBoundingBox(nxVector(-1, -1, 30), nxVector(1, 1, 31)));
  roi.SetT0(open);
  roi.SetT1(close);
  roi.boundingBox = nxBoundingBox(nxVector(-1, -1, 50), nxVector(1, 1, 51));
  roi.hasBoundingBox = true;
  EXPECT_EQ(roi.BoxVisibility(nxBoundingBox(nxVector(-1, -1, 50), nxVector(1, 1, 51))), 0);
  EXPECT_EQ(roi.BoxVisibility(nxBoundingBox(nxVector(-1, -1, 20), nxVector(1, 1, 21))), 1);
}

// --- Triangle visibility and dicing ---

// A triangle with world = reference positions, projected through the view.
struct TestTri {
  nxVector world[3], view[3], screen[3];
  double edge[3] = {-1, -1, -1};
  nxVector screenMin, screenMax;
  nxViewTriangle tri;

  TestTri(const nxView& v, const nxVector& a, const nxVector& b, const nxVector& c) {
    world[0] = a, world[1] = b, world[2] = c;
    v.WPos2SPos(world, view, screen, 3);
    screenMin = screenMax = screen[0];
    for (int i = 1; i < 3; ++i) {
      screenMin = {std::min(screenMin.x, screen[i].x), std::min(screenMin.y, screen[i].y),
                   std::min(screenMin.z, screen[i].z)};
      screenMax = {std::max(screenMax.x, screen[i].x), std::max(screenMax.y, screen[i].y),
                   std::max(screenMax.z, screen[i].z)};
    }
    tri.world = world, tri.reference = world, tri.view = view, tri.screen = screen;
    tri.edgeLength = edge;
  }
};

struct TriArgs {
  double margin = 0, lengthScale = 1, blendWidth = 0, jitter = 0;
  nxTriSplitFlags flags{false, false};
  bool skipCulling = false;
  const float* table = nullptr;
};

double Tri(const nxView& v, TestTri& t, const TriArgs& a, int* edge = nullptr) {
  return v.TriVisibility(t.tri, t.screenMin, t.screenMax, a.margin, 0, 0, a.lengthScale,
                         a.blendWidth, a.jitter, &a.flags, a.skipCulling, edge, a.table);
}

double Log2(double x) { return std::log(x) / std::log(2.0); }

TEST(ViewTri, CoincidentReferenceVerticesAreDegenerate) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  TestTri t(v, {0, 0, 10}, {0, 0, 10}, {0.1, 0, 10});
  int edge[2] = {7, 7};
  EXPECT_EQ(Tri(v, t, TriArgs(), edge), 0.0);
  EXPECT_EQ(edge[0], 7);  // not written on 0
}

TEST(ViewTri, LargeTrianglesAreNeverCulledAndSplitTheLongestEdge) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  // Edges 2, 2.83, 2 at distance 1: far larger than sqrt(0.1) x distance.
  for (double z : {1.0, -1.0}) {
    SCOPED_TRACE(z);
    TestTri t(v, {0, 0, z}, {2, 0, z}, {0, 2, z});
    int edge[2];
    TriArgs a;
    a.flags.forceAllEdges = z < 0;
    EXPECT_EQ(Tri(v, t, a, edge), 2.0);
    EXPECT_EQ(edge[0], 1);
    EXPECT_EQ(edge[1], 2);
  }
}

// A dicer that drops what is culled lets a large triangle be culled against the window's
// frustum, each corner grown by margin x its longest edge (the children's displacement).
TEST(ViewTri, LargeTrianglesADicerDropsAreCulledOutsideTheWindowFrustum) {
  struct Case {
    const char* name;
    nxVector a, b, c;
    double margin;
    int x0, x1;  // the window's columns; its rows are the frame's
    double expected;
  };
  // Focal 100 pixels, centre 50: the frame's sides are x / z = -0.5 and 0.5. Each triangle has
  // a 10 x 10 right angle (longest edge 14.1) about 20 from the eye.
  const Case cases[] = {
      {"left", {-30, 0, 2}, {-20, 0, 2}, {-30, 10, 2}, 1, 0, 100, 0.0},
      {"left, grown into the frustum", {-30, 0, 2}, {-20, 0, 2}, {-30, 10, 2}, 2, 0, 100, 2.0},
      {"right", {30, 0, 2}, {20, 0, 2}, {30, 10, 2}, 1, 0, 100, 0.0},
      {"above", {0, -30, 2}, {0, -20, 2}, {10, -30, 2}, 1, 0, 100, 0.0},
      {"below", {0, 30, 2}, {0, 20, 2}, {10, 30, 2}, 1, 0, 100, 0.0},
      {"reaching in", {-30, 0, 2}, {0, 0, 2}, {-30, 10, 2}, 1, 0, 100, 2.0},
      {"behind the eye", {-5, 0, -20}, {5, 0, -20}, {0, 5, -20}, 1, 0, 100, 0.0},
      {"in the frame, left of a bucket", {-8, 0, 4}, {-1, 0, 4}, {-8, 7, 4}, 0.1, 60, 100, 0.0},
      {"in the frame, in the whole window", {-8, 0, 4}, {-1, 0, 4}, {-8, 7, 4}, 0.1, 0, 100, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
    v.windowX0 = c.x0, v.windowX1 = c.x1;
    TriArgs a;
    a.margin = c.margin;
    TestTri t(v, c.a, c.b, c.c);
    EXPECT_EQ(Tri(v, t, a), 2.0);  // kept whole by a caller that does not drop it
    TestTri d(v, c.a, c.b, c.c);
    d.tri.dropsCulled = true;
    EXPECT_EQ(Tri(v, d, a), c.expected);
  }
  // Only the perspective frustum is known.
  const nxView o = MakeView(kProjectionOrthographic, 100, 100, 0.01, 0.01);
  TestTri t(o, {-300, 0, 2}, {-200, 0, 2}, {-300, 100, 2});
  t.tri.dropsCulled = true;
  EXPECT_EQ(Tri(o, t, TriArgs()), 2.0);
}

// At a field of view near 180 degrees the frame's sides look past 85 degrees off the axis. A
// small triangle there with a corner the projection cannot take (past about 89.4 degrees) is
// split by a dicer that drops what is culled, unless it lies beyond the window's frustum or is
// too small against its distance to reach back from past the projection; a caller that keeps
// culled triangles whole keeps its answer.
TEST(ViewTri, ASmallTriangleReachingPastTheProjectionIsSplitWhereItMeetsTheWindow) {
  const double deg = kPi / 180.0;
  // A point 100 from the eye, a degrees off the axis to the right and y down.
  const auto at = [deg](double a, double y) {
    return nxVector(100 * std::sin(a * deg), y, 100 * std::cos(a * deg));
  };
  struct Case {
    const char* name;
    double fov;  // across the frame
    nxVector a, b, c;
    double dropped, kept;  // the answers with and without dropsCulled
  };
  const Case cases[] = {
      {"from 84 degrees to 89.8", 170, at(84, 0), at(89.8, 0), at(84, 5), 2.0, 0.0},
      {"from 88 degrees to 89.8, beyond the frame", 170, at(88, 0), at(89.8, 0), at(88, 5), 0.0,
       0.0},
      {"behind the eye", 170, at(150, 0), at(160, 0), at(150, 5), 0.0, 0.0},
      {"past the projection, in a 179 degree frame",
       179,
       {105, 0, 1},
       {106, 0, 1},
       {105, 1, 1},
       2.0,
       0.0},
      {"as small as 1e-3 of its distance",
       179,
       {105, 0, 1},
       {105.01, 0, 1},
       {105, 0.01, 1},
       0.0,
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double f = 0.5 / std::tan(c.fov * 0.5 * deg);
    const nxView v = MakeView(kProjectionPerspective, 100, 100, f, f);
    TestTri t(v, c.a, c.b, c.c);
    ASSERT_LE(t.screenMin.z, 0.0) << "a corner is past the projection";
    EXPECT_EQ(Tri(v, t, TriArgs()), c.kept);
    TestTri d(v, c.a, c.b, c.c);
    d.tri.dropsCulled = true;
    int edge[2] = {7, 7};
    EXPECT_EQ(Tri(v, d, TriArgs(), edge), c.dropped);
    if (c.dropped > 0.0) {
      EXPECT_EQ(edge[0], 1);  // the longest edge
      EXPECT_EQ(edge[1], 2);
    }
  }
  // The other projections keep culling such a triangle.
  const double f = 0.5 / (85.0 * deg);
  const nxView fisheye = MakeView(kProjectionFisheye, 100, 100, f, f);
  TestTri t(fisheye, {1e-7, 0, -100}, {5, 0, -100}, {0, 5, -100});  // straight behind
  t.tri.dropsCulled = true;
  ASSERT_LE(t.screenMin.z, 0.0);
  EXPECT_EQ(Tri(fisheye, t, TriArgs()), 0.0);
}

TEST(ViewTri, SkipCullingOfSmallTriangleNeedsNoSplit) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  TestTri t(v, {-50, 0, -10}, {-50.1, 0, -10}, {-50, 0.1, -10});  // behind: would be culled
  TriArgs a;
  EXPECT_EQ(Tri(v, t, a), 0.0);
  a.skipCulling = true;
  int edge[2] = {7, 7};
  EXPECT_EQ(Tri(v, t, a, edge), 1.0);
  EXPECT_EQ(edge[0], -1);
  EXPECT_EQ(edge[1], 0);
}

// Three vertices 10 from the eye, 0.2 apart on the shared long edge.
const nxVector kA(-0.1, 0, 10), kB(0.1, 0, 10), kC(0, 0.05, 10), kC2(0, -0.05, 10);

TEST(ViewTri, LevelEstimateFromDistance) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  // level = log2(fp L / d) with fp 100, L 0.2, d = |A| = sqrt(100.01); no blending: S = v + 1.
  const double level = Log2(100 * 0.2 / std::sqrt(100.01));
  TestTri t(v, kA, kB, kC);
  int edge[2];
  EXPECT_NEAR(Tri(v, t, TriArgs(), edge), 1 + level + 1, 1e-12);
  EXPECT_EQ(edge[0], 0);
  EXPECT_EQ(edge[1], 1);
  // Blending: (v - 0.5) / width + 0.5.
  TriArgs blend;
  blend.blendWidth = 0.25;
  TestTri t2(v, kA, kB, kC);
  EXPECT_NEAR(Tri(v, t2, blend), 1 + (level - 0.5) / 0.25 + 0.5, 1e-12);
  // Orthographic: no distance, fp = 100 x 0.2.
  const nxView o = MakeView(kProjectionOrthographic, 100, 100, 1, 1);
  TestTri t3(o, kA, kB, kC);
  EXPECT_NEAR(Tri(o, t3, TriArgs()), 1 + Log2(100 * 0.2) + 1, 1e-12);
}

TEST(ViewTri, FullyAdaptiveMeasuresScreenLength) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  TestTri t(v, kA, kB, kC);
  TriArgs a;
  a.flags.fullyAdaptive = true;
  // The edge spans 2 pixels at one depth: log2(2) = 1 below the cap; S = 2.
  EXPECT_NEAR(Tri(v, t, a), 3.0, 1e-12);
  // The cap: 4.322 levels above the distance estimate.
  TestTri t2(v, kA, kB, kC);
  t2.screen[0].x -= 1e6;
  const double level = Log2(100 * 0.2 / std::sqrt(100.01));
  EXPECT_NEAR(Tri(v, t2, a), 1 + level + 4.322 + 1, 1e-12);
}

// The fully adaptive score around the split threshold (a screen measure of 2^0.5 without blend
// width): edges just short of it stay whole, edges just past it split with their level, whatever
// the length scale.
TEST(ViewTri, FullyAdaptiveSplitsFromTheThresholdOn) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  const double kFactors[] = {0.25, 0.999, 0.99999, 0.9999999, 1.0000001, 1.00001, 1.001, 4};
  for (const double lengthScale : {1.0, 4.0, 0.25}) {
    for (const double f : kFactors) {
      SCOPED_TRACE(::testing::Message() << "scale " << lengthScale << ", factor " << f);
      TestTri t(v, kA, kB, kC);
      // Edge 0 across the screen at the asked measure, the others half as long.
      const double d = std::sqrt(2.0) * f / lengthScale;
      t.screen[0] = {50, 50, 1};
      t.screen[1] = {50 + d, 50, 1};
      t.screen[2] = {50 + d / 2, 50 + 1e-9, 1};
      TriArgs a;
      a.flags.fullyAdaptive = true;
      a.skipCulling = false;
      a.lengthScale = lengthScale;
      int edge[2] = {7, 7};
      const double s = Tri(v, t, a, edge);
      if (f < 1) {
        EXPECT_EQ(s, 1.0);
        EXPECT_EQ(edge[0], -1);
      } else {
        EXPECT_NEAR(s, 1 + Log2(d * lengthScale) + 1, 1e-9);
        EXPECT_EQ(edge[0], 0);
      }
    }
  }
}

TEST(ViewTri, ViewSpaceMeasures) {
  nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  TriArgs a;
  a.flags.fullyAdaptive = true;
  a.lengthScale = 4;
  const double k = 100 / std::sqrt(100.01);
  struct Case {
    const char* name;
    int measure;
    double lengthScale;
    nxVector a, b, c;
    double len;  // measured length of edge a-b
  };
  const Case kCases[] = {
      // Off to the side the edge is across the line of sight; measure 3 halves it there.
      {"across, every direction", 4, 4, {10, -0.1, 0}, {10, 0.1, 0}, {10, 0, 0.05}, 0.2 * k},
      {"across, weighted by direction",
       3,
       4,
       {10, -0.1, 0},
       {10, 0.1, 0},
       {10, 0, 0.05},
       0.2 * k / 2},
      // Along the line of sight an edge counts one tenth.
      {"along the line of sight", 4, 40, {0, 0, 10}, {0, 0, 10.2}, {0.05, 0, 10.1}, 0.1 * 0.2 * 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    v.subdivMeasure = c.measure;
    a.lengthScale = c.lengthScale;
    TestTri t(v, c.a, c.b, c.c);
    int edge[2];
    EXPECT_NEAR(Tri(v, t, a, edge), 1 + Log2(c.len * c.lengthScale) + 1, 1e-9);
    EXPECT_EQ(edge[0], 0);
  }
}

TEST(ViewTri, ForceAllEdgesLiftsTinyScores) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  // Equilateral, every vertex at one distance: equal levels tuned to 1e-5; blend width 1.
  const double rho = 0.1, r = std::sqrt(rho * rho + 100), L = rho * std::sqrt(3.0);
  auto vert = [&](double deg) {
    const double a = deg * kPi / 180;
    return nxVector(rho * std::cos(a), rho * std::sin(a), 10);
  };
  TriArgs a;
  a.blendWidth = 1;
  a.lengthScale = r / (100 * L) * std::pow(2.0, 1e-5);
  TestTri t(v, vert(0), vert(120), vert(240));
  EXPECT_NEAR(Tri(v, t, a), 1 + 1e-5, 1e-9);
  a.flags.forceAllEdges = true;
  TestTri t2(v, vert(0), vert(120), vert(240));
  EXPECT_DOUBLE_EQ(Tri(v, t2, a), 1.0001);
  // No positive score: nothing to force.
  a.lengthScale /= 4;
  TestTri t3(v, vert(0), vert(120), vert(240));
  int edge[2];
  EXPECT_EQ(Tri(v, t3, a, edge), 1.0);
  EXPECT_EQ(edge[0], -1);
}

TEST(ViewTri, ForceAllEdgesChoosesLongestEvenWithoutScore) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  TestTri t(v, kA, kB, kC);
  t.screen[0] = t.screen[1];  // edge 0 measures nothing on the screen
  TriArgs a;
  a.flags.fullyAdaptive = true;
  a.lengthScale = 8;
  int edge[2];
  const double without = Tri(v, t, a, edge);
  EXPECT_EQ(edge[0], 1);  // the longest positive edge (1 and 2 tie: lower index)
  EXPECT_GT(without, 1.0);
  a.flags.forceAllEdges = true;
  EXPECT_DOUBLE_EQ(Tri(v, t, a, edge), 1.0001);
  EXPECT_EQ(edge[0], 0);
}

TEST(ViewTri, CachedLengthsOnlyShrink) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  TestTri t(v, kA, kB, kC);
  t.edge[0] = -1, t.edge[1] = 0.05, t.edge[2] = 100;
  TriArgs a;
  a.skipCulling = true;
  Tri(v, t, a);
  EXPECT_DOUBLE_EQ(t.edge[0], 0.2);
  EXPECT_DOUBLE_EQ(t.edge[1], 0.05);
  EXPECT_DOUBLE_EQ(t.edge[2], (kC - kA).Length());
  // The shrunk length drives the estimate.
  TestTri u(v, kA, kB, kC);
  u.edge[0] = 0.15;
  const double level = Log2(100 * 0.15 / std::sqrt(100.01));
  const double s = Tri(v, u, TriArgs());
  EXPECT_DOUBLE_EQ(u.edge[0], 0.15);
  EXPECT_NEAR(s, 1 + level + 1, 1e-12);
}

// The jitter hash written out: XOR of three single-precision products' bit patterns.
uint32_t HashByHand(float x, float y, float z) {
  const float a = (x + 1.953953f) * 0.82762825f;
  const float b = (y + 1.346346f) * 0.25583625f;
  const float c = (z + 1.7387738f) * 0.73624676f;
  uint32_t ua, ub, uc;
  std::memcpy(&ua, &a, 4), std::memcpy(&ub, &b, 4), std::memcpy(&uc, &c, 4);
  return ua ^ ub ^ uc;
}

TEST(ViewTri, SharedEdgesGetEqualJitter) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  std::vector<float> table(nxView::kJitterTableSize);
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<float>((i * 7919) % 16384) / 16383.0f;

  const uint32_t h = (HashByHand(-0.1f, 0.0f, 10.0f) + HashByHand(0.1f, 0.0f, 10.0f)) % 16384u;
  EXPECT_EQ(nxView::JitterIndex(kA, kB), h);
  EXPECT_EQ(nxView::JitterIndex(kB, kA), h);

  TriArgs plain;
  TestTri t0(v, kA, kB, kC);
  const double base = Tri(v, t0, plain);
  TriArgs a;
  a.jitter = 0.8;
  a.table = table.data();
  // The same edge, walked the other way by the neighbour across it.
  TestTri t1(v, kA, kB, kC), t2(v, kB, kA, kC2);
  const double s1 = Tri(v, t1, a), s2 = Tri(v, t2, a);
  EXPECT_EQ(s1, s2);
  EXPECT_NEAR(s1 - base, (static_cast<double>(table[h]) - 0.5) * 0.8, 1e-12);
  EXPECT_NE(s1, base);
}

TEST(ViewTri, CullsSmallTrianglesOutsideTheWindow) {
  nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  TriArgs a;
  {
    TestTri t(v, {3.1, 0, 10}, {3.2, 0, 10}, {3.1, 0.05, 10});  // screen x 81-82
    EXPECT_GE(Tri(v, t, a), 1.0);
    v.windowX1 = 60;
    TestTri t2(v, {3.1, 0, 10}, {3.2, 0, 10}, {3.1, 0.05, 10});
    EXPECT_EQ(Tri(v, t2, a), 0.0);
    // The displacement margin widens the triangle by its screen size.
    a.margin = 100;
    TestTri t3(v, {3.1, 0, 10}, {3.2, 0, 10}, {3.1, 0.05, 10});
    EXPECT_GE(Tri(v, t3, a), 1.0);
    a.margin = 0;
  }
  v.windowX1 = 100;
  {
    // A region of interest elsewhere culls it.
    v.SetBoundingBox(nxBoundingBox(nxVector(50, 50, 50), nxVector(51, 51, 51)));
    TestTri t(v, kA, kB, kC);
    EXPECT_EQ(Tri(v, t, a), 0.0);
    v.SetBoundingBox(nxBoundingBox(nxVector(-1, -1, 9), nxVector(1, 1, 11)));
    TestTri t2(v, kA, kB, kC);
    EXPECT_GT(Tri(v, t2, a), 0.0);
    v.RemoveBoundingBox();
  }
  {
    // An empty window shows nothing.
    v.windowX1 = 0;
    TestTri t(v, kA, kB, kC);
    EXPECT_EQ(Tri(v, t, a), 0.0);
  }
}

// The measure of a perspective triangle that no test culls, with every level taken from its
// logarithm (ln x 1.44269504088896) and the cap as a plain minimum.
double MeasureWithEveryLogarithm(const nxView& v, const TestTri& t, const TriArgs& a, int edge[2]) {
  auto log2 = [](double x) { return std::log(x) * 1.44269504088896; };
  const double fp = std::sqrt(v.focalPixelsX * v.focalPixelsY);
  double r2[3], score[3], e2[3];
  for (int i = 0; i < 3; ++i) r2[i] = t.view[i].LengthSquared();
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const double L = (t.world[i] - t.world[j]).Length();
    e2[i] = (t.world[i] - t.world[j]).LengthSquared();
    const double J =
        a.jitter > 0 ? (a.table[nxView::JitterIndex(t.world[i], t.world[j])] - 0.5) * a.jitter : 0;
    const double levelArg = fp * L / std::sqrt(std::min(r2[i], r2[j])) * a.lengthScale;
    double level = log2(levelArg) + J;
    if (a.flags.fullyAdaptive) {
      const double len = (t.screen[i] - t.screen[j]).Length();
      level = std::min(level + 4.322, log2(len * a.lengthScale) + J);
    }
    score[i] = a.blendWidth > 0 ? (level - 0.5) / a.blendWidth + 0.5
                                : (level >= 0.5 ? level + 1 : level - 1);
  }
  int k = -1;
  for (int i = 0; i < 3; ++i)
    if ((a.flags.forceAllEdges || score[i] > 0) && (k < 0 || e2[i] > e2[k])) k = i;
  if (k >= 0 && !(score[0] > 0 || score[1] > 0 || score[2] > 0)) k = -1;
  edge[0] = k, edge[1] = k < 0 ? 0 : (k + 1) % 3;
  if (k < 0) return 1;
  return 1 + (a.flags.forceAllEdges ? std::max(score[k], 1e-4) : score[k]);
}

TEST(ViewTri, MeasuresAreEveryLogarithmsBitForBit) {
  // Edges from a twentieth to twenty times the split length, so that the levels lie on both
  // sides of every threshold, some very close to it; with and without jitter.
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  std::vector<float> table(nxView::kJitterTableSize);
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<float>((i * 7919) % 16384) / 16383.0f;
  uint64_t seed = 12345;
  auto uniform = [&seed]() {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  struct Setting {
    bool fullyAdaptive, forceAllEdges;
    double blendWidth, lengthScale, jitter;
  };
  const Setting kSettings[] = {
      {false, false, 0, 1, 0},    {true, false, 0, 1, 0},      {true, false, 0, 0.25, 0},
      {false, false, 0.3, 1, 0},  {true, false, 2.5, 0.37, 0}, {false, true, 0, 1, 0},
      {true, true, 0.3, 0.25, 0}, {true, false, 0, 1, 0.4},    {false, true, 0.3, 1, 0.4},
  };
  int splits = 0, whole = 0;
  for (const Setting& c : kSettings) {
    TriArgs a;
    a.flags.fullyAdaptive = c.fullyAdaptive;
    a.flags.forceAllEdges = c.forceAllEdges;
    a.blendWidth = c.blendWidth, a.lengthScale = c.lengthScale, a.jitter = c.jitter;
    a.table = table.data();
    for (int n = 0; n < 1500; ++n) {
      const double d = 5 + 45 * uniform();
      const nxVector centre((uniform() - 0.5) * 0.4 * d, (uniform() - 0.5) * 0.4 * d, d);
      // At most a tenth of the distance: not so large that every edge splits.
      const double size =
          std::min(0.1 * d, d * 0.014 / c.lengthScale * std::pow(20.0, 2 * uniform() - 1));
      nxVector p[3];
      for (nxVector& q : p)
        q = centre + nxVector(uniform() - 0.5, uniform() - 0.5, uniform() - 0.5) * size;
      TestTri t(v, p[0], p[1], p[2]);
      int edge[2] = {7, 7}, expectedEdge[2];
      const double got = Tri(v, t, a, edge);
      const double expected = MeasureWithEveryLogarithm(v, t, a, expectedEdge);
      ASSERT_EQ(got, expected) << "setting " << (&c - kSettings) << ", triangle " << n;
      ASSERT_EQ(edge[0], expectedEdge[0]);
      ASSERT_EQ(edge[1], expectedEdge[1]);
      (got > 1 ? splits : whole)++;
    }
  }
  // Both outcomes are well represented.
  EXPECT_GT(splits, 2000);
  EXPECT_GT(whole, 2000);
}

TEST(ViewTri, SphericalTriangleVisibleThroughItsCopyAcrossTheSeam) {
  nxView sph = MakeView(kProjectionSpherical, 360, 180, 1, 1);
  nxView persp = MakeView(kProjectionPerspective, 360, 180, 1, 1);
  sph.windowX1 = persp.windowX1 = 10;
  TriArgs a;
  for (nxView* v : {&sph, &persp}) {
    TestTri t(*v, kA, kB, kC);
    // Beyond the right edge, its copy one width to the left falls in the window.
    t.screenMin = nxVector(362, 50, 1);
    t.screenMax = nxVector(364, 52, 1);
    const double r = Tri(*v, t, a);
    if (v == &sph) {
      EXPECT_GE(r, 1.0);
    } else {
      EXPECT_EQ(r, 0.0);
    }
  }
}

// The perspective projection keeps points up to 100 times further off the axis than ahead
// (about 89.4 degrees), in x and in y.
TEST(View, PerspectiveAcceptsPointsUpToAHundredTimesOffTheAxis) {
  const nxView v = MakeView(kProjectionPerspective, 200, 100, 1.0, 1.0);
  const ProjCase kCases[] = {
      {"x just inside", {1, 0, 0.0101}, {1.0 / 0.0101 * 200 + 100, 50, LogDepth(0.0101, 200)}},
      {"x just outside", {-1, 0, 0.0099}, {-S, -S, -1}},
      {"y just inside", {0, 2, 0.0202}, {100, 2.0 / 0.0202 * 200 + 50, LogDepth(0.0202, 200)}},
      {"y just outside", {0, 2, 0.0198}, {-S, S, -1}},
  };
  for (const ProjCase& c : kCases) ExpectProjects(v, c, 1e-6);
}

// A fisheye batch drops points further than pi focal units (half a turn of the lens) from its
// first point, and keeps those nearer.
TEST(View, FisheyeWrapLimitIsHalfATurnFromTheFirstPoint) {
  const nxView v = MakeView(kProjectionFisheye, 200, 200, 1.0 / kPi, 1.0 / kPi);
  auto dir = [](double degrees) {
    const double a = degrees * kPi / 180.0;
    return nxVector(std::sin(a), 0, std::cos(a));
  };
  nxVector view[3] = {dir(100), dir(-75), dir(-85)}, screen[3];
  v.WPos2SPos(nullptr, view, screen, 3);
  EXPECT_NEAR(screen[1].x, 100 - 75.0 / 90.0 * 100, 1e-9);  // 175 degrees away
  EXPECT_EQ(screen[2], nxVector(-S, -S, -1));               // 185 degrees away
}

// Every field the comparison names makes two views unequal.
TEST(View, EqualityNamesEachField) {
  const nxView a = MakeView(kProjectionPerspective, 64, 48, 1, 1);
  const std::function<void(nxView&)> changes[] = {
      [](nxView& v) { v.position.y = 1; },
      [](nxView& v) { v.viewDirection.x = 0.5; },
      [](nxView& v) { v.rotation.x = 0.1; },
      [](nxView& v) { v.rotation.y = 0.1; },
      [](nxView& v) { v.rotation.z = 0.1; },
      [](nxView& v) { v.rotation.order = 5; },
      [](nxView& v) { v.focalX = 2; },
      [](nxView& v) { v.focalY = 2; },
      [](nxView& v) { v.keepVertical = true; },
      [](nxView& v) { v.focusDistance = 3; },
      [](nxView& v) { v.dofRadius = 0.1; },
      [](nxView& v) { v.eyeOffset = 0.1; },
      [](nxView& v) { v.lensShift = 0.1; },
      [](nxView& v) { v.width = 65; },
      [](nxView& v) { v.height = 49; },
      [](nxView& v) { v.focalPixelsX = 1; },
      [](nxView& v) { v.focalPixelsY = 1; },
      [](nxView& v) { v.windowX0 = 1; },
      [](nxView& v) { v.windowY0 = 1; },
      [](nxView& v) { v.windowX1 = 1; },
      [](nxView& v) { v.windowY1 = 1; },
      [](nxView& v) { v.projectionMode = kProjectionFisheye; },
      [](nxView& v) { v.subdivMeasure = 3; },
      [](nxView& v) { v.boundingBox.max.z = 1; },
      [](nxView& v) { v.hasBoundingBox = true; },
      [](nxView& v) { v.SetT1(v); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    nxView b = a;
    changes[i](b);
    EXPECT_FALSE(a == b) << "change " << i;
    EXPECT_TRUE(a != b) << "change " << i;
  }
}

// With only a shutter-open view, a box also counts as seen by this view itself.
TEST(View, BoxVisibilityWithOnlyAnOpenViewAlsoLooksThroughThisView) {
  nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  nxView turned;
  turned.Init(nxVector(0, 0, 0), nxRotation(0, kPi, 0, 4), 100, 100, 1, 1, false,
              kProjectionPerspective);
  const nxBoundingBox ahead(nxVector(-1, -1, 5), nxVector(1, 1, 6));
  EXPECT_EQ(turned.BoxVisibility(ahead), 0);
  v.SetT0(turned);
  EXPECT_EQ(v.BoxVisibility(ahead), 1);
  // A close view takes this view's place.
  v.SetT1(turned);
  EXPECT_EQ(v.BoxVisibility(ahead), 0);
}

// Culling starts where no edge is longer than sqrt(0.1) times the nearest vertex's distance.
TEST(ViewTri, SmallAgainstItsDistanceDecidesCulling) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  // Right of the image (x / z = 0.8); the nearest vertex (8, 0, 10) at sqrt(164): the limit
  // on the longest edge is sqrt(16.4) = 4.05.
  struct Case {
    double edge, expected;
  };
  for (const Case& c : {Case{3.9, 0.0}, Case{4.2, 2.0}}) {
    SCOPED_TRACE(c.edge);
    TestTri t(v, {8, 0, 10}, {8 + c.edge, 0, 10}, {8, 0.5, 10});
    EXPECT_EQ(Tri(v, t, TriArgs()), c.expected);
  }
}

// Spherical views measure the distance from the vertical axis, so a small triangle near a pole
// counts as large and is never culled.
TEST(ViewTri, SphericalDistanceIsFromTheVerticalAxis) {
  nxView v = MakeView(kProjectionSpherical, 360, 180, 1, 1);
  v.windowY0 = 100;  // the lower half: the triangle near the upper pole lies outside
  TestTri near(v, {0, -10, 0.5}, {0.2, -10, 0.5}, {0, -10, 0.7});
  EXPECT_EQ(Tri(v, near, TriArgs()), 2.0);
  // Away from the pole the same triangle is small against its distance and culled.
  TestTri far(v, {0.5, -10, 10}, {0.7, -10, 10}, {0.5, -10, 10.2});
  EXPECT_EQ(Tri(v, far, TriArgs()), 0.0);
  // On the axis the distance is at least sqrt(0.001): the near distance is 0.01, so legs of 0.02
  // still count as large, and legs of 0.005 do not.
  TestTri onAxis(v, {0, -10, 0}, {0.02, -10, 0}, {0, -10, 0.02});
  EXPECT_EQ(Tri(v, onAxis, TriArgs()), 2.0);
  TestTri smaller(v, {0, -10, 0}, {0.005, -10, 0}, {0, -10, 0.005});
  EXPECT_EQ(Tri(v, smaller, TriArgs()), 0.0);
}

// A spherical triangle is culled only when neither it nor its copies one image width to the
// left and right reach the window.
TEST(ViewTri, SphericalCullingLooksAtBothCopies) {
  struct Case {
    double minX, maxX;
    int x0, x1;
    bool visible;
  };
  const Case kCases[] = {
      {362, 364, 0, 10, true},    // the copy to the left at 2-4
      {362, 364, 5, 10, false},   // that copy ends left of the window
      {-4, -2, 350, 360, true},   // the copy to the right at 356-358
      {-4, -2, 350, 355, false},  // that copy starts right of the window
      {100, 102, 0, 10, false},   // no copy reaches it
      {100, 102, 90, 110, true},
  };
  nxView v = MakeView(kProjectionSpherical, 360, 180, 1, 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.minX) + " in " + std::to_string(c.x0));
    v.windowX0 = c.x0, v.windowX1 = c.x1;
    TestTri t(v, kA, kB, kC);
    t.screenMin = nxVector(c.minX, 50, 1);
    t.screenMax = nxVector(c.maxX, 52, 1);
    EXPECT_EQ(Tri(v, t, TriArgs()) >= 1.0, c.visible);
  }
}

// The region of interest is grown by the longest edge times the displacement margin.
TEST(ViewTri, RegionOfInterestGrowsByTheDisplacementMargin) {
  nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  // 0.5 beyond the triangle (z = 10), whose longest edge is 0.2.
  v.SetBoundingBox(nxBoundingBox(nxVector(-1, -1, 10.5), nxVector(1, 1, 11)));
  struct Case {
    double margin;
    bool visible;
  };
  for (const Case& c : {Case{2.0, false}, Case{3.0, true}}) {
    SCOPED_TRACE(c.margin);
    TriArgs a;
    a.margin = c.margin;
    TestTri t(v, kA, kB, kC);
    EXPECT_EQ(Tri(v, t, a) >= 1.0, c.visible);
  }
}

// The shutter views' angles are blended and turned in this view's own axis order.
TEST(View, TimeInterpolationTurnsInThisViewsAxisOrder) {
  nxView open, close, main;
  open.Init(nxVector(0, 0, 0), nxRotation(0.3, 0.5, 0.2, 10), 64, 48, 1, 1, false,
            kProjectionPerspective);
  close.Init(nxVector(0, 0, 0), nxRotation(0.1, 0.9, -0.4, 10), 64, 48, 1, 1, false,
             kProjectionPerspective);
  main.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 64, 48, 1, 1, false, kProjectionPerspective);
  main.SetT0(open);
  main.SetT1(close);
  const nxVector p(0.3, -0.7, 2.0);
  const nxMatrix4x4<double> m = nxRotation(0.2, 0.7, -0.1, 4).GetTransform().m;
  const nxVector expected(m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z,
                          m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z,
                          m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z);
  const nxVector got = main.WorldSpaceFromViewSpace(p, 0.5);
  EXPECT_NEAR(got.x, expected.x, 1e-12);
  EXPECT_NEAR(got.y, expected.y, 1e-12);
  EXPECT_NEAR(got.z, expected.z, 1e-12);
}

TEST(View, FisheyeDepthValueIsReciprocalDistance) {
  const nxView fish = MakeView(kProjectionFisheye, 10, 10, 1, 1);
  const nxView ortho = MakeView(kProjectionOrthographic, 10, 10, 1, 1);
  EXPECT_FLOAT_EQ(fish.DepthValueFromViewSpace(nxVector(3, 0, 4)), 0.2f);
  EXPECT_FLOAT_EQ(ortho.DepthValueFromViewSpace(nxVector(3, 0, 4)), 0.25f);
}

// Omni-directional stereo worked through by hand: the eye's angle from its first guess and two
// refinements, the eye circle shrunk within 1.01 |e| of the vertical axis (the first and third
// points) and the view turned by the convergence angle.
TEST(View, SphericalStereoEyeSearchByHand) {
  const nxView v = MakeView(kProjectionSpherical, 360, 180, 1.0, 1.0, 0.5, 0.1);
  const ProjCase kCases[] = {
      {"near the axis", {0.2, 0.3, 0.3}, {189.708142276293, 133.709179627045, 221.665250914799}},
      {"outside the circle",
       {0.3, 0.1, 0.9},
       {172.536090528614, 96.649885631860, 246.762653861746}},
      {"near the axis, left and up",
       {-0.1, -0.4, 0.05},
       {92.583125927391, 13.673698776450, 219.724146066063}},
  };
  for (const ProjCase& c : kCases) ExpectProjects(v, c, 1e-9);
}

TEST(View, NewViewDefaults) {
  const nxView v;
  EXPECT_EQ(v.rotation.x, 0.0);
  EXPECT_EQ(v.rotation.y, 0.0);
  EXPECT_EQ(v.rotation.z, 0.0);
  EXPECT_EQ(v.rotation.order, 4u);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(v.transform.m.m[i][j], i == j ? 1.0 : 0.0);
      EXPECT_EQ(v.transform.mInv.m[i][j], i == j ? 1.0 : 0.0);
    }
  EXPECT_EQ(v.boundingBox, nxBoundingBox(nxVector(0, 0, 0), nxVector(0, 0, 0)));
  EXPECT_FALSE(v.HasBoundingBox());
  EXPECT_FALSE(v.T0());
  EXPECT_FALSE(v.T1());
  EXPECT_EQ(v.focusDistance, 1.0);
  EXPECT_EQ(v.dofRadius, 0.0);
}

// The window is half open: a world box reaching its first column exactly shows, one starting at
// its end column does not.
TEST(View, BoxVisibilityWindowIsHalfOpen) {
  const nxView v = MakeView(kProjectionPerspective, 100, 100, 1, 1);
  struct Case {
    double x0, x1, y0, y1;
    int visible;
  };
  // At z = 5 screen x is 20 x + 50: x = -2.5 is column 0, x = 2.5 column 100.
  const Case kCases[] = {
      {-3, -2.5, -0.1, 0.1, 1},
      {2.5, 3, -0.1, 0.1, 0},
      {-0.1, 0.1, -3, -2.5, 1},
      {-0.1, 0.1, 2.5, 3, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x0) + " " + std::to_string(c.y0));
    EXPECT_EQ(v.BoxVisibility(nxBoundingBox(nxVector(c.x0, c.y0, 5), nxVector(c.x1, c.y1, 5))),
              c.visible);
  }
}

}  // namespace

TEST(View, StillShutterOnlyWhenBothEndsProjectLikeTheView) {
  const nxView a = MakeView(kProjectionPerspective, 64, 48, 1, 1);
  nxView v = a;
  EXPECT_TRUE(v.StillShutter());  // no time views
  v.SetT0(a);
  v.SetT1(a);
  EXPECT_TRUE(v.StillShutter());
  // Fields the projection does not read may differ.
  v.timeViewT1->windowX1 = 7;
  v.timeViewT1->dofRadius = 0.5;
  EXPECT_TRUE(v.StillShutter());

  // Each input the projection reads makes the ends differ, a zero's sign included.
  const std::function<void(nxView&)> changes[] = {
      [](nxView& t) { t.position.x = 0.25; },
      [](nxView& t) { t.position.y = -0.0; },
      [](nxView& t) { t.transform.mInv.m[1][2] = 1e-9; },
      [](nxView& t) { t.focalPixelsX *= 2; },
      [](nxView& t) { t.focalPixelsY *= 2; },
      [](nxView& t) { t.centreX += 1; },
      [](nxView& t) { t.centreY += 1; },
      [](nxView& t) { t.lensShift = 0.1; },
      [](nxView& t) { t.eyeOffset = 0.1; },
      [](nxView& t) { t.projectionMode = kProjectionFisheye; },
      [](nxView& t) { t.width = 65; },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    nxView w = a;
    w.SetT0(a);
    changes[i](*w.timeViewT0);
    EXPECT_FALSE(w.StillShutter()) << "change " << i;
  }

  // A moving camera's ends project a point to different places.
  nxView moving = a;
  nxView later = a;
  later.Init(nxVector(0.5, 0, 0), nxRotation(0, 0, 0, 4), 64, 48, 1, 1, false,
             kProjectionPerspective);
  moving.SetT1(later);
  EXPECT_FALSE(moving.StillShutter());
}

namespace {

// Where no ray can leave the eye, the view says why; a far but reachable eye is placed.
TEST(View, PlacementFaultNamesAnEyeOrRotationThatRaysCannotLeave) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    nxVector position;
    nxVector rotation;  // radians
    bool badShutterEnd;
    std::string fault;
  };
  const Case kCases[] = {
      {"the example's eye", {0, 12, -20}, {0, 0, 0}, false, ""},
      {"far but within reach", {1e18, 12, -20}, {0.1, 0.2, 0.3}, false, ""},
      {"1e30 on one axis",
       {1e30, 12, -20},
       {0, 0, 0},
       false,
       "its position 1e+30 12 -20 lies beyond 1.844e+18"},
      {"infinite",
       {inf, 0, 0},
       {0, 0, 0},
       false,
       "its position inf 0 0 is no point within 1.844e+18"},
      {"not a number",
       {0, nan, 0},
       {0, 0, 0},
       false,
       "its position 0 nan 0 is no point within 1.844e+18"},
      {"a rotation that is not a number",
       {0, 2, -10},
       {nan, 0, 0},
       false,
       "its rotation is not a number"},
      {"a shutter end out of reach",
       {0, 2, -10},
       {0, 0, 0},
       true,
       "its position 1e+30 2 -10 lies beyond 1.844e+18 at an end of the shutter"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxView v;
    v.Init(c.position, nxRotation(c.rotation.x, c.rotation.y, c.rotation.z, 4), 16, 16, 1.0, 1.0,
           false, kProjectionPerspective);
    if (c.badShutterEnd) {
      nxView end;
      end.Init(nxVector(1e30, 2, -10), nxRotation(0, 0, 0, 4), 16, 16, 1.0, 1.0, false,
               kProjectionPerspective);
      v.SetT0(v);
      v.SetT1(end);
    }
    EXPECT_EQ(v.PlacementFault(), c.fault);
  }
}

}  // namespace
