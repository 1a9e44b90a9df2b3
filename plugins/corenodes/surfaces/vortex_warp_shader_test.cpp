// Tests of the vortex warp: the turn about the chosen axis, its fall-off, a zero radius and the
// preview handle.
#include "plugins/corenodes/surfaces/vortex_warp_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/surfaces/probe_shader_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

using surfacestest::Probe;
using surfacestest::Shading;

std::unique_ptr<VortexWarpShader> Make() {
  return std::unique_ptr<VortexWarpShader>(
      static_cast<VortexWarpShader*>(VortexWarpShader_create()));
}

void ExpectNear(const nxVector& got, const nxVector& want, double tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(VortexWarpShader, ThePriorityOfTheAxesIsXThenYThenZ) {
  struct Case {
    const char* what;
    bool x, y, z;
    nxVector want;  // (1, 1, 1) turned half a turn about the chosen axis through the origin
  };
  const Case kCases[] = {
      {"x and y", true, true, false, nxVector(1, -1, -1)},
      {"y", false, true, false, nxVector(-1, 1, -1)},
      {"z", false, false, true, nxVector(-1, -1, 1)},
      {"none", false, false, false, nxVector(-1, -1, 1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    auto node = Make();
    node->xAxis = c.x;
    node->yAxis = c.y;
    node->zAxis = c.z;
    // At distance radius: half a turn.
    node->radius = std::sqrt(2.0);
    nxVector p(1, 1, 1);
    node->Swirl(p);
    ExpectNear(p, c.want, 1e-12);
  }
}

TEST(VortexWarpShader, TurnsLessFartherOutAndNotAtTheAxis) {
  auto node = Make();
  node->centre = nxVector(10, 0, 10);
  node->radius = 5.0;
  // On the axis nothing moves.
  nxVector p(10, 3, 10);
  node->Swirl(p);
  EXPECT_EQ(p, nxVector(10, 3, 10));
  // At the radius half a turn about the axis through the centre; reversed, the same.
  for (bool reverse : {false, true}) {
    node->reverseDirection = reverse;
    nxVector q(10, 0, 15);
    node->Swirl(q);
    ExpectNear(q, nxVector(10, 0, 5), 1e-9);
  }
  // At three radii a quarter turn, whose sense the reversal flips: (z, x) turns from z to x.
  node->reverseDirection = false;
  nxVector q(10, 0, 25);
  node->Swirl(q);
  ExpectNear(q, nxVector(25, 0, 10), 1e-9);
  node->reverseDirection = true;
  nxVector r(10, 0, 25);
  node->Swirl(r);
  ExpectNear(r, nxVector(-5, 0, 10), 1e-9);
}

TEST(VortexWarpShader, TheTurnIsTheVorticityTimesTheFallOff) {
  struct Case {
    double vorticity;
    bool reverse;
    nxVector from, to;  // worked out by hand: the turn about the Y axis through (10, 0, 10)
  };
  const double k = 5 * std::sqrt(0.5);  // a radius turned an eighth of a turn, along each axis
  const Case kCases[] = {
      {0.25, false, {10, 0, 15}, {10 + k, 0, 10 + k}},  // at the radius: an eighth
      {0.5, false, {10, 0, 15}, {15, 0, 10}},           // a quarter
      {0.5, true, {10, 0, 15}, {5, 0, 10}},             // a quarter the other way
      {2, false, {10, 0, 25}, {10, 0, -5}},             // three radii out: 2 / 4 = a half
      {0, false, {10, 0, 15}, {10, 0, 15}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.vorticity << (c.reverse ? " reversed" : ""));
    auto node = Make();
    node->centre = nxVector(10, 0, 10);
    node->radius = 5.0;
    node->vorticity = c.vorticity;
    node->reverseDirection = c.reverse;
    nxVector p = c.from;
    node->Swirl(p);
    ExpectNear(p, c.to, 1e-9);
  }
}

TEST(VortexWarpShader, ARadiusOfZeroMovesNothing) {
  auto node = Make();
  node->radius = 0.0;
  nxVector p(3, 4, 5);
  node->Swirl(p);
  EXPECT_EQ(p, nxVector(3, 4, 5));
}

TEST(VortexWarpShader, TheInputSeesTheTurnedPtWhichComesBackAfterwards) {
  nxshadetest::Tree tree;
  auto* input = tree.Add(new Probe(nxFCol(1, 1, 1), nxVector(0, 1, 0)), "Input");
  auto* node = tree.Add(static_cast<VortexWarpShader*>(VortexWarpShader_create()), "Vortex");
  nxshadetest::Tree::LinkInput(node, "Input");
  node->radius = 1.0;
  Shading s(nxVector(0, 0, 1));
  node->Displace(s.si);
  ExpectNear(input->seenPt, nxVector(0, 0, -1), 1e-12);
  EXPECT_EQ(s.rs.Pt, nxVector(0, 0, 1));
  EXPECT_EQ(s.rs.P, nxVector(0, 1, 1));
  EXPECT_TRUE(node->HasDisplacement());
  node->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  Shading t(nxVector(0, 0, 1));
  node->Shade(t.si);
  EXPECT_EQ(input->seenPt, nxVector(0, 0, 1));
  EXPECT_FALSE(node->IsPreviewEnabled());
}

TEST(VortexWarpShader, TheHandleIsTheCentre) {
  auto node = Make();
  EXPECT_EQ(node->PreviewHandler(),
            static_cast<nxPreviewHandler*>(static_cast<apPreviewHandler*>(node.get())));
  node->MoveHandlePositionT(nxVector(1, 2, 3), nxWhoUser);
  EXPECT_EQ(node->centre, nxVector(1, 2, 3));
  EXPECT_EQ(node->HandlePositionL(), nxVector(1, 2, 3));
  EXPECT_EQ(node->BoundingBoxL().min, nxVector(1, 2, 3));
  EXPECT_EQ(node->BoundingBoxL().max, nxVector(1, 2, 3));
  node->MoveHandleRotationT(nxVector(90, 0, 0), nxWhoUser);
  EXPECT_EQ(node->centre, nxVector(1, 2, 3));
  EXPECT_EQ(node->GetRotationAxes(), 0);
  EXPECT_EQ(node->GetScaleAxes(), 0);
  EXPECT_TRUE(node->IsPreviewEnabled());
}

TEST(VortexWarpShader, DeclaresItsParametersAndLayout) {
  auto node = Make();
  int first = 0;
  ASSERT_TRUE(node->FindParam(first, "centre"));
  const std::vector<std::string> expected = {"centre", "radius", "vorticity", "reverse_direction",
                                             "[7]",    "[23]",   "x_axis",    "y_axis",
                                             "z_axis", "[24]"};
  EXPECT_EQ(corenodestest::DescribeParams(*node, first), expected);
  const std::vector<std::string> values = {
      "centre=0 0 0", "radius=1000", "vorticity=1", "reverse_direction=0",
      "[7]",          "[23]",        "x_axis=0",    "y_axis=1",
      "z_axis=0",     "[24]"};
  EXPECT_EQ(corenodestest::ParamTable(*node, "centre"), values);
}

}  // namespace
