// Tests of the landmark: parameters and menus, no geometry, the point box, the switch, the
// handles, the start position, the draw scale and the flat faces.
#include "plugins/corenodes/objects/landmark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lvlib/app/project.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/camera_test_util.h"
#include "plugins/corenodes/objects/small_mesh_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/surfaces/surface_layer_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Compares each component by itself, so a failure names the axis that is off.
void ExpectVector(const nxVector& v, const nxVector& expected, double tolerance = 1e-12) {
  EXPECT_NEAR(v.x, expected.x, tolerance);
  EXPECT_NEAR(v.y, expected.y, tolerance);
  EXPECT_NEAR(v.z, expected.z, tolerance);
}

// Uses EXPECT because an ASSERT can't return from a function that has a result. The caller goes on
// after a failed read, and the name in the message tells which parameter it was.
nxVector VectorOf(const nxBase& node, const char* name) {
  nxVector v(0, 0, 0);
  EXPECT_TRUE(node.GetParam(name, v, nullptr)) << name;
  return v;
}

double Dot(const nxVector& a, const nxVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

class LandmarkTest : public testing::Test {
 protected:
  // The node classes must be loaded before an object can be created by name. A failed ASSERT here
  // keeps the test body from running, so the tests can use the pointer without checking it.
  void SetUp() override {
    ASSERT_TRUE(corenodestest::LoadCoreNodes());
    project.InitProject(nullptr);
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = nxCreateObject(nxString("landmark"), &project, 1); });
    // Gives null when the name yields no node or one of another class, and the next line catches
    // both.
    landmark = dynamic_cast<Landmark*>(node);
    ASSERT_NE(landmark, nullptr);
  }
  apProject project;
  Landmark* landmark = nullptr;  // owned by project
};

TEST_F(LandmarkTest, DeclaresItsStyleAndLocationWithMenus) {
  const std::vector<std::string> expected = {
      "style_separator", "type",     "colour", "display_mode", "location_separator",
      "position",        "rotation", "scale",  "#28"};
  std::vector<std::string> names = smallmesh::ParamsFrom(*landmark, "style_separator", "scale");
  // Cuts off whatever follows the expected entries. A list that is too short is padded with empty
  // names, so it still fails the comparison.
  names.resize(expected.size());
  EXPECT_EQ(names, expected);

  struct Menu {
    const char* param;
    std::vector<std::string> items;
  };
  const Menu kMenus[] = {
      {"type", {"Flag", "Arrow", "Cube", "Sphere", "Donut", "Diamond", "Pyramid", "Teapot"}},
      {"display_mode", {"Wireframe", "Solid"}},
  };
  for (const Menu& m : kMenus) {
    SCOPED_TRACE(m.param);
    int index = 0;
    // Looks the index up by name, so the check doesn't depend on where the parameter stands in the
    // list.
    ASSERT_TRUE(landmark->FindParam(index, m.param));
    auto* hint = dynamic_cast<nxIntHint*>(landmark->ParamHint(index));
    ASSERT_NE(hint, nullptr);
    // Has to stop the test: the loop below runs to the hint's count and would read past the end of
    // the expected items if that were larger.
    ASSERT_EQ(hint->NumMenuItems(), static_cast<int>(m.items.size()));
    for (int i = 0; i < hint->NumMenuItems(); ++i) {
      EXPECT_EQ(std::string(hint->MenuItemTextFromIndex(i).Str()), m.items[i]);
      // DrawShape and DrawScale switch on the stored value, so each item's value must equal its
      // index.
      EXPECT_EQ(hint->ValueFromMenuItemIndex(i), i);
    }
  }
  nxManRgb colour;
  ASSERT_TRUE(landmark->GetParam("colour", colour, nullptr));
  EXPECT_EQ(colour.Rgb(), nxFCol(1, 0, 0));
  // Starts at the other mode, so the 1 expected below can only come from the parameter.
  int displayMode = 0;
  ASSERT_TRUE(landmark->GetParam("display_mode", displayMode, nullptr));
  EXPECT_EQ(displayMode, 1);
  // The separators are labels, never saved.
  EXPECT_FALSE(landmark->GetParamShouldBeSaved("style_separator"));
  EXPECT_FALSE(landmark->GetParamShouldBeSaved("location_separator"));
}

// Every value the user sees, in declaration order, with the layout entries around them.
TEST_F(LandmarkTest, DefaultsRangesAndLayout) {
  int first = 0;
  ASSERT_TRUE(landmark->FindParam(first, "style_separator"));
  const std::vector<std::string> layout = {
      "[27]",     "style_separator", "type",  "colour", "display_mode", "location_separator",
      "position", "rotation",        "scale", "[28]"};
  // Starts one entry early to take in the opening of the label group, which the constructor adds
  // just before the first separator.
  std::vector<std::string> params = corenodestest::DescribeParams(*landmark, first - 1);
  params.resize(layout.size());
  EXPECT_EQ(params, layout);
  // Position and rotation have no entry in this list; the rotation is read separately at the end.
  const std::vector<std::string> values = {
      "style_separator=\"Style\"",
      "type=0 {Flag=0|Arrow=1|Cube=2|Sphere=3|Donut=4|Diamond=5|Pyramid=6|Teapot=7}",
      "colour=1,0,0 tag 100",
      "display_mode=1 {Wireframe=0|Solid=1}",
      "location_separator=\"Location\"",
      "scale=200 0..1000"};
  std::vector<std::string> got = layertest::DescribeValues(*landmark, first);
  got.resize(values.size());
  EXPECT_EQ(got, values);
  ExpectVector(VectorOf(*landmark, "rotation"), nxVector(0, 0, 0));
}

TEST_F(LandmarkTest, AddsNoGeometryWhateverItsParameters) {
  // Covers 8 types in 2 modes, 16 cases in all. The scale grows with the type from 0 to 70, so the
  // flag is also tried at scale 0.
  for (int type = 0; type < Landmark::kNumTypes; ++type) {
    for (int mode = 0; mode < 2; ++mode) {
      SCOPED_TRACE(testing::Message() << type << " " << mode);
      landmark->SetParam("type", type, nxWhoUser, true);
      landmark->SetParam("display_mode", mode, nxWhoUser, true);
      landmark->SetParam("scale", 10.0 * type, nxWhoUser, true);
      // A new scene for each case, so nothing can carry over from the one before.
      nxScene scene;
      scene.Init();
      EXPECT_TRUE(landmark->Make(scene, nxSceneMaker::kContextRender));
      // The counts are unsigned, so a sum of zero means that none of them holds anything.
      EXPECT_EQ(scene.NumPts() + scene.NumTris() + scene.NumGroups() + scene.NumMaterials() +
                    scene.NumLights(),
                0u);
    }
  }
}

TEST_F(LandmarkTest, StartsAtTheStartPositionWithAPointBox) {
  // No camera: the origin, over whatever was there before.
  landmark->SetParam("position", nxVector(4, 5, 6), nxWhoSystem, true);
  // The position set just before is not the origin, so the check below shows that the call really
  // wrote it.
  EXPECT_TRUE(landmark->OnFirstCreate());
  ExpectVector(VectorOf(*landmark, "position"), nxVector(0, 0, 0));

  landmark->SetParam("position", nxVector(1, -2, 3), nxWhoSystem, true);
  // Both corners stay on the position at either scale: the box ignores the drawn size of the
  // marker.
  for (double scale : {200.0, 0.0}) {
    landmark->SetParam("scale", scale, nxWhoSystem, true);
    const nxBoundingBox box = landmark->BoundingBoxL();
    ExpectVector(box.min, nxVector(1, -2, 3));
    ExpectVector(box.max, nxVector(1, -2, 3));
  }
}

// The expected x is 1 + 10 * 200 = 2001, with the default scale of 200, while y and z keep the
// values 2 and 3.
TEST_F(LandmarkTest, BeforeACameraItStandsTenTimesItsScaleAway) {
  objtest::CameraProject scene;
  nxBase* node = nullptr;
  // Made in a project that already has a camera, unlike the fixture's node. The test never calls
  // OnFirstCreate itself, so this also shows that creation places the marker.
  nxtest::Capture([&] { node = nxCreateObject(nxString("landmark"), &scene.project, 1); });
  ASSERT_NE(node, nullptr);
  // The camera's forward vector comes from its heading of 90 degrees, so z carries cos(90°).
  ExpectVector(VectorOf(*node, "position"), nxVector(2001, 2, 3), 1e-9);
}

TEST_F(LandmarkTest, HandlesAddTheirDeltasAndThereIsNoScaleHandle) {
  landmark->SetParam("position", nxVector(1, 2, 3), nxWhoSystem, true);
  landmark->SetParam("rotation", nxVector(10, 20, 30), nxWhoSystem, true);
  ExpectVector(landmark->HandlePositionL(), nxVector(1, 2, 3));
  ExpectVector(landmark->HandleRotation(), nxVector(10, 20, 30));
  // Each component gets its own delta, one of them negative: 1 + 0.5, 2 - 1 and 3 + 2 give (1.5,
  // 1, 5).
  landmark->MoveHandlePositionT(nxVector(0.5, -1, 2), nxWhoUser);
  landmark->MoveHandleRotationT(nxVector(5, 5, -30), nxWhoUser);
  ExpectVector(VectorOf(*landmark, "position"), nxVector(1.5, 1, 5));
  ExpectVector(VectorOf(*landmark, "rotation"), nxVector(15, 25, 0));
  EXPECT_EQ(landmark->GetRotationAxes(), 7);
  EXPECT_EQ(landmark->GetScaleAxes(), 0);
  // The scale handle's default does nothing.
  landmark->MoveHandleScaleT(nxVector(1, 1, 1), nxWhoUser);
  // Starts at 0, so the 200 below must have been read from the node.
  double scale = 0;
  ASSERT_TRUE(landmark->GetParam("scale", scale, nullptr));
  EXPECT_EQ(scale, 200.0);
}

TEST_F(LandmarkTest, DisabledItDrawsNothing) {
  EXPECT_TRUE(landmark->IsPreviewEnabled());
  // The cast passes the switch as an unsigned char; a plain 0 would be an int.
  landmark->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_FALSE(landmark->IsPreviewEnabled());
  // Draw returns before it reaches any preview call, so this needs no drawing context.
  EXPECT_FALSE(landmark->Draw(nxView()));
}

TEST_F(LandmarkTest, TheDiamondTeapotAndDonutAreDrawnSmaller) {
  // Indexed by `Type`: the donut is at 4, the diamond at 5 and the teapot at 7.
  const double kFactors[Landmark::kNumTypes] = {1, 1, 1, 1, 0.675, 0.5, 1, 0.625};
  landmark->SetParam("scale", 40.0, nxWhoUser, true);
  for (int type = 0; type < Landmark::kNumTypes; ++type) {
    SCOPED_TRACE(type);
    landmark->SetParam("type", type, nxWhoUser, true);
    // At a scale of 40 this expects 27 for the donut, 20 for the diamond, 25 for the teapot and 40
    // for the others.
    EXPECT_DOUBLE_EQ(landmark->DrawScale(), 40.0 * kFactors[type]);
  }
}

// Facets is static, so these tests need neither a project nor a node.
TEST(LandmarkFacets, TheFlagHasTwoOppositeSidesAndThePyramidFacesOutward) {
  const auto flag = Landmark::Facets(Landmark::kFlag);
  ASSERT_EQ(flag.size(), 2u);
  ExpectVector(flag[0].normal, nxVector(0, 0, 1));
  ExpectVector(flag[1].normal, nxVector(0, 0, -1));
  ASSERT_EQ(flag[0].corners.size(), 3u);
  ExpectVector(flag[0].corners[1], nxVector(0.47, 0.8, 0.0005));
  // The first corners of the two sides are different points of the cloth, as the back runs in
  // reverse. Only z is compared, and 0.0005 - (-0.0005) gives the gap.
  EXPECT_NEAR(flag[0].corners[0].z - flag[1].corners[0].z, 0.001, 1e-15);

  const auto pyramid = Landmark::Facets(Landmark::kPyramid);
  ASSERT_EQ(pyramid.size(), 5u);
  for (const Landmark::Facet& f : pyramid) {
    EXPECT_NEAR(f.normal.Length(), 1.0, 1e-12);
    nxVector middle(0, 0, 0);
    // Averages the corners. For the first side the middle is (0, 0.333, 0.52); from (0, 0.25, 0)
    // that is a step of (0, 0.083, 0.52), whose dot product with the normal is about 0.46.
    for (const nxVector& c : f.corners) middle = middle + c * (1.0 / f.corners.size());
    // Outward: away from a point inside the pyramid; flat: square to every edge.
    EXPECT_GT(Dot(f.normal, middle - nxVector(0, 0.25, 0)), 0);
    for (size_t i = 0; i < f.corners.size(); ++i) {
      // The modulo adds the closing edge, from the last corner back to the first.
      const nxVector edge = f.corners[(i + 1) % f.corners.size()] - f.corners[i];
      EXPECT_NEAR(Dot(f.normal, edge), 0.0, 1e-12);
    }
  }
  // The base comes after the four sides, so its index is 4.
  ExpectVector(pyramid[4].normal, nxVector(0, -1, 0));
  EXPECT_TRUE(Landmark::Facets(Landmark::kCube).empty());
}

TEST(LandmarkFacets, TheFlagAndPyramidCorners) {
  const auto flag = Landmark::Facets(Landmark::kFlag);
  ASSERT_EQ(flag.size(), 2u);
  const nxVector cloth[3] = {{0.025, 0.97, 0.0005}, {0.47, 0.8, 0.0005}, {0.025, 0.63, 0.0005}};
  ASSERT_EQ(flag[0].corners.size(), 3u);
  ASSERT_EQ(flag[1].corners.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ExpectVector(flag[0].corners[i], cloth[i]);
    // Corner i of the front matches corner 2 - i of the back, with the same x and y and the
    // opposite z.
    ExpectVector(flag[1].corners[2 - i], nxVector(cloth[i].x, cloth[i].y, -cloth[i].z));
  }
  const auto pyramid = Landmark::Facets(Landmark::kPyramid);
  ASSERT_EQ(pyramid.size(), 5u);
  for (int side = 0; side < 4; ++side) {
    SCOPED_TRACE(side);
    ASSERT_EQ(pyramid[side].corners.size(), 3u);
    // The apex is the third corner of each side, after the two on the base.
    ExpectVector(pyramid[side].corners[2], nxVector(0, 1, 0));
    for (int c = 0; c < 2; ++c) {
      // Exact comparison works because the corners are copied from the constant or its negative,
      // with no arithmetic. The absolute value allows for the sign, which differs from corner to
      // corner.
      EXPECT_EQ(std::fabs(pyramid[side].corners[c].x), 0.78);
      EXPECT_EQ(pyramid[side].corners[c].y, 0.0);
      EXPECT_EQ(std::fabs(pyramid[side].corners[c].z), 0.78);
    }
  }
  ASSERT_EQ(pyramid[4].corners.size(), 4u);
  // Checks the size and height of the base only; the order of its corners is not compared here.
  for (const nxVector& c : pyramid[4].corners) {
    EXPECT_EQ(std::fabs(c.x), 0.78);
    EXPECT_EQ(c.y, 0.0);
  }
}

}  // namespace
