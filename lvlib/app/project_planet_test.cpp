// Tests of the planet queries: nearest planet (first wins ties), the displaced height, a point
// at the centre, the y-only surface point and snapping a node onto it.
#include <gtest/gtest.h>

#include "lvlib/app/app_utilities.h"
#include "lvlib/app/planet_test_util.h"
#include "lvlib/builtinnodes/light_test_util.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/changer.h"

namespace {

using planettest::StandInPlanet;
using planettest::StandInShader;

constexpr char kSnapClass[] = "planet_test_snap_node";

// A placeable node that records how it was moved.
class SnapNode : public nxBase, public apPreviewHandler {
 public:
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool IsPreviewEnabled() override { return true; }
  // The box has no extent, so the handle position alone stands for the node.
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(position, position); }
  nxVector HandlePositionL() override { return position; }
  // The move is applied as well as recorded, so a test can check the final position, who caused it
  // and whether it happened just once.
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override {
    position = position + delta;
    lastChanger = changer;
    ++moves;
  }
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }

  nxVector position;
  nxBase* lastChanger = nullptr;
  int moves = 0;
};

class ProjectPlanet : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    // This function hides the base class's version, so the base set-up has to be called
    // explicitly, and it comes before the registrations.
    UndoWorld::SetUpTestSuite();
    planettest::RegisterStandIns();
    planettest::Register<SnapNode>(kSnapClass);
    lighttest::RegisterStandInShaders();
  }
  StandInPlanet* Planet(const char* name, nxVector centre, double radius) {
    auto* planet = planettest::Make<StandInPlanet>(*project, "planet", name);
    planet->SetParam("centre", centre, nullptr, false);
    planet->SetParam("radius", radius, nullptr, false);
    return planet;
  }
};

// At x = 5 both planets are 5 - 1 = 4 away, and the strict comparison keeps the first one found.
// At x = 9 the first is 8 away and the second 1 - 1 = 0, so the second wins.
TEST_F(ProjectPlanet, NearestPlanetWinsAndTheFirstWinsTies) {
  StandInPlanet* first = Planet("First", nxVector(0, 0, 0), 1);
  StandInPlanet* second = Planet("Second", nxVector(10, 0, 0), 1);
  double height = -1;
  EXPECT_EQ(project->HeightAboveClosestPlanet(height, nxVector(5, 0, 0)), first);
  EXPECT_DOUBLE_EQ(height, 4);
  EXPECT_EQ(project->HeightAboveClosestPlanet(height, nxVector(9, 0, 0)), second);
  EXPECT_DOUBLE_EQ(height, 0);
}

// The point is 5 from the centre, which leaves 3 above a radius of 2. The shader lifts the surface
// by 0.25, so 2.75 remains.
TEST_F(ProjectPlanet, DisplacedSurfaceLowersTheHeightAndTheCentreIsMinusTheRadius) {
  StandInPlanet* planet = Planet("Planet", nxVector(1, 2, 3), 2);
  // The recorded values are static and outlive a test, so the radius is cleared to show that the 2
  // seen later comes from this run.
  StandInShader::seenRadius = 0;
  auto* shader = planettest::Make(*project, planettest::kShaderClass, "Surface");
  shader->SetParam("lift", 0.25, nullptr, false);
  planet->SetParam("surface_shader", nxString("Surface"), nullptr);
  double height = 0;
  EXPECT_EQ(project->HeightAboveClosestPlanet(height, nxVector(1, 7, 3)), planet);
  EXPECT_NEAR(height, 2.75, 1e-12);
  // The displacement ran with a sphere of the planet's size under the surface shader.
  const nxMaterial& material = StandInShader::seen;
  EXPECT_EQ(material.surfaceDisplacer, shader);
  EXPECT_EQ(material.surfaceShader, shader);
  EXPECT_EQ(material.atmosShader, nullptr);
  EXPECT_TRUE(material.useSmoothNormals);
  EXPECT_FALSE(material.doubleSided);
  EXPECT_EQ(material.reserved, 2u);
  EXPECT_EQ(StandInShader::seenGeometryClass, nxString("sphere_geometry_shader"));
  EXPECT_EQ(StandInShader::seenCentre, nxVector(1, 2, 3));
  EXPECT_EQ(StandInShader::seenRadius, 2);
  // At the centre the direction is zero: the displacement moves nothing.
  EXPECT_EQ(project->HeightAboveClosestPlanet(height, nxVector(1, 2, 3)), planet);
  // The distance to the centre is 0, less the radius of 2.
  EXPECT_DOUBLE_EQ(height, -2);
  // The temporary sphere shader does not stay in the tree.
  EXPECT_EQ(project->NumChildren(), 2);
}

// The point's length is the root of 9.5, about 3.08, so the height is about 2.08 and y drops to
// about 0.92. A projection towards the centre would have changed x and z too.
TEST_F(ProjectPlanet, SurfacePointMovesAlongYOnly) {
  Planet("Planet", nxVector(0, 0, 0), 1);
  const nxVector point(0.5, 3, 0.5);
  const double height = point.Length() - 1;
  nxVector surface;
  ASSERT_TRUE(project->GetClosestPlanetPointFromPoint(point, surface));
  EXPECT_DOUBLE_EQ(surface.x, 0.5);
  EXPECT_DOUBLE_EQ(surface.y, 3 - height);
  EXPECT_DOUBLE_EQ(surface.z, 0.5);
}

// The node stands straight above the centre, where moving along y alone does land on the sphere:
// the height is 3 - 1 = 2, so y goes from 3 to 1.
TEST_F(ProjectPlanet, SnappingMovesTheHandleOntoTheSurface) {
  auto* node = planettest::Make<SnapNode>(*project, kSnapClass, "Marker");
  node->position = nxVector(0, 3, 0);
  apSnapNodeToPlanetSurface(node);  // no planet yet
  EXPECT_EQ(node->moves, 0);
  nxVector surface;
  EXPECT_FALSE(project->GetClosestPlanetPointFromPoint(node->position, surface));

  Planet("Planet", nxVector(0, 0, 0), 1);
  apSnapNodeToPlanetSurface(node);
  EXPECT_EQ(node->moves, 1);
  EXPECT_EQ(node->lastChanger, nxWhoUserIndirect);
  EXPECT_NEAR(node->position.y, 1, 1e-12);
  // Neither a null node nor one without a preview handler causes a move, so the count stays at 1.
  apSnapNodeToPlanetSurface(nullptr);
  apSnapNodeToPlanetSurface(planettest::Make(*project, planettest::kShaderClass, "NoHandler"));
  EXPECT_EQ(node->moves, 1);
}

}  // namespace
