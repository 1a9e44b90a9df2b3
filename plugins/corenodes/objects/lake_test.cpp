// Tests of the lake: parameters, first creation, the coupling of centre and water level, the disc
// with and without a planet, moves, the outline and a missing shader class.
#include "plugins/corenodes/objects/lake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/project.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/objects/small_mesh_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/surfaces/surface_layer_test_util.h"

namespace {

// Compares each component on its own; a tolerance of 0 asks for exact equality.
void ExpectVector(const nxVector& v, const nxVector& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(v.x, expected.x, tolerance);
  EXPECT_NEAR(v.y, expected.y, tolerance);
  EXPECT_NEAR(v.z, expected.z, tolerance);
}

template <class T>
T ParamOf(const nxBase& node, const char* name) {
  // A missing parameter is recorded as a failure under its name, but the test goes on with a zero
  // value.
  T value{};
  EXPECT_TRUE(node.GetParam(name, value, nullptr)) << name;
  return value;
}

nxString LinkOf(const nxBase& node, const char* name) {
  int index = 0;
  nxFile link;
  // The question mark stands for a parameter that was not found or not read, so it cannot be
  // mistaken for an empty link.
  if (!node.FindParam(index, name) || !node.GetParam(index, link, nullptr)) return nxString("?");
  return link.LinkString();
}

// Each test gets a fresh project, into which the nodes are created by class name as registered by
// the module. The scene is declared after the project and is therefore destroyed before it.
class LakeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(corenodestest::LoadCoreNodes());
    project.InitProject(nullptr);
  }
  // Messages printed during creation are captured and dropped. The result may be null, so callers
  // assert on it.
  nxBase* Create(const char* className, nxBase* parent) {
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = nxCreateObject(nxString(className), parent, parent ? 1 : 0); });
    return node;
  }
  // Lakes made here have the project as parent, so their water shader is a sibling in the project
  // and not a child.
  Lake* CreateLake() { return dynamic_cast<Lake*>(Create("lake", &project)); }
  // A planet of radius 1000 at the origin, linked from the lake as a user's would be.
  nxBase* CreatePlanet() {
    // The first planet in a project is named "Planet 01", which is the name a new lake links to.
    nxBase* planet = Create("planet", &project);
    if (!planet) return nullptr;
    planet->SetParam("centre", nxVector(0, 0, 0), nxWhoSystem, true);
    planet->SetParam("radius", 1000.0, nxWhoSystem, true);
    return planet;
  }
  // Links are resolved when set: a lake made before its planet is linked again.
  void Relink(Lake& lake) { lake.SetParam("planet", nxString("Planet 01"), nxWhoSystem); }
  // Makes the lake into a new render scene and returns the lake's sub-scene, where its disc and
  // material are, not the scene passed to Make. The previous render scene is destroyed first.
  const nxScene& Build(Lake& lake) {
    scene = std::make_unique<nxScene>();
    scene->Init();
    EXPECT_TRUE(lake.Make(*scene, nxSceneMaker::kContextRender));
    return *lake.SubScene();
  }

  apProject project;
  std::unique_ptr<nxScene> scene;
};

// Pins the order of declaration, which is the order the parameters are listed in. An entry such as
// "#27" stands for a Gui call with that number, so a dropped or swapped layout mark fails here
// too.
TEST_F(LakeTest, DeclaresItsTabsLinksAndTag) {
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  const std::vector<std::string> expected = {"transform_tab",
                                             "#27",
                                             "water_level",
                                             "#6",
                                             "centre",
                                             "max_radius",
                                             "#14",
                                             "rotate",
                                             "#15",
                                             "#28",
                                             "#16",
                                             "planet_tab",
                                             "#27",
                                             "planet",
                                             "#28",
                                             "#16",
                                             "shaders_tab",
                                             "#27",
                                             "surface_shader",
                                             "#28",
                                             "#6",
                                             "#27",
                                             "displacement_tolerance",
                                             "#28",
                                             "#16"};
  // The range ends at displacement_tolerance, so the import tab that follows is not part of this
  // list.
  EXPECT_EQ(smallmesh::ParamsFrom(*lake, "transform_tab", "displacement_tolerance"), expected);
  int handle = 0, camera = 0;
  ASSERT_TRUE(lake->FindParam(handle, "handle_in_preview"));
  ASSERT_TRUE(lake->FindParam(camera, "visible_to_camera"));
  // The handle switch has to come before the visibility parameters; the test below lists the
  // values from it onwards.
  EXPECT_LT(handle, camera);
  // Water casts no shadows.
  EXPECT_EQ(ParamOf<unsigned char>(*lake, "cast_shadows"), 0);
  EXPECT_EQ(ParamOf<double>(*lake, "max_radius"), 100000.0);
  EXPECT_EQ(ParamOf<double>(*lake, "displacement_tolerance"), 0.5);
  EXPECT_TRUE(lake->IsTrue("is_water_related"));
  int planet = 0, surface = 0;
  ASSERT_TRUE(lake->FindParam(planet, "planet"));
  ASSERT_TRUE(lake->FindParam(surface, "surface_shader"));
  EXPECT_FALSE(lake->IsParamExternalLink(planet));
  EXPECT_FALSE(lake->IsParamInternalLink(planet));
  EXPECT_FALSE(lake->IsParamInternalLink(surface));
  // Two hidden shaders, neither in the tree.
  ASSERT_NE(lake->PreviewShader(), nullptr);
  ASSERT_NE(lake->MaterialShader(), nullptr);
  // They must be two objects: a user's edit of the centre or level changes the preview shader's
  // radius at once, while the material's shader waits for a build or a transform update.
  EXPECT_NE(lake->PreviewShader(), lake->MaterialShader());
  EXPECT_EQ(lake->PreviewShader()->Parent(), nullptr);
  EXPECT_EQ(lake->MaterialShader()->Parent(), nullptr);
}

// Defaults and ranges the user sees, from the handle switch on.
TEST_F(LakeTest, DefaultsAndRanges) {
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  int first = 0;
  ASSERT_TRUE(lake->FindParam(first, "handle_in_preview"));
  // Each entry is the name and value, then the range and focus where there are any. The vector
  // parameters centre and rotate do not appear in this list.
  const std::vector<std::string> got = layertest::DescribeValues(*lake, first);
  const std::vector<std::string> want = {
      "handle_in_preview=1",
      "visible_to_camera=1",
      "visibility=2 {Invisible=0|Holdout=1|Visible=2}",
      "visible_to_other_rays=1",
      "cast_shadows=0",
      "render_method=0 {Default=0|Force Displacement=1|Force Ray Trace=2}",
      "sorting_bias=0 0..1e+08 focus 4",
      "water_level=1 -10000..10000",
      "max_radius=100000 0..1e+06 focus 4",
      "planet=\"Planet 01\"",
      std::string("surface_shader=\"") + LinkOf(*lake, "surface_shader").Str() + "\"",
      "displacement_tolerance=0.5 0..2",
      "import_separator=\"Import Motion/Transform\"",
      "import_scale=1",
      "import_motion_filename=\"\""};
  EXPECT_EQ(got, want);
  // The tag is the fourth argument of the colour the lake returns, after red, green and blue.
  EXPECT_EQ(lake->GetPreviewColour().tag, 100);
}

// An update of the materials keeps the bending shader and takes the new tolerance.
TEST_F(LakeTest, UpdatingTheMaterialsKeepsTheBendingShaderAndTakesTheTolerance) {
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  const nxScene& made = Build(*lake);
  nxShader* bending = made.GetPMaterial(1)->geometryDisplacer;
  // This changes only the lake's parameter; the material takes it in UpdateMaterials. 1.25 is
  // exact as a float, so the comparison below needs no tolerance.
  lake->SetParam("displacement_tolerance", 1.25, nxWhoUser, true);
  // No rebuild in between: made still refers to the same sub-scene, whose material is changed in
  // place.
  lake->UpdateMaterials(*lake->SubScene());
  EXPECT_EQ(made.GetPMaterial(1)->geometryDisplacer, bending);
  EXPECT_EQ(made.GetPMaterial(1)->displacementTolerance, 1.25f);
}

// Covers both branches of OnFirstCreate: a lake under the project, then one with no parent at all.
TEST_F(LakeTest, FirstCreationLinksPlanet01AndMakesItsWaterShader) {
  // With a parent the water shader is a sibling bundled with the lake.
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  EXPECT_EQ(LinkOf(*lake, "planet"), nxString("Planet 01"));
  EXPECT_EQ(lake->NumChildren(), 0);
  // The link holds a name, so the shader is looked up among the project's children by it.
  nxBase* water = project.Child(LinkOf(*lake, "surface_shader"));
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->RegisteredClassName(), nxString("water_shader"));
  EXPECT_EQ(water->GetBundledWith(), lake);
  const nxScene& sub = Build(*lake);
  // The same water shader both shades and displaces the surface, so both slots are checked.
  EXPECT_EQ(sub.GetPMaterial(1)->surfaceShader, water);
  EXPECT_EQ(sub.GetPMaterial(1)->surfaceDisplacer, water);

  // Without one it is the lake's child.
  nxBase* alone = Create("lake", nullptr);
  ASSERT_NE(alone, nullptr);
  ASSERT_EQ(alone->NumChildren(), 1);
  EXPECT_EQ(alone->Child(0)->RegisteredClassName(), nxString("water_shader"));
  EXPECT_EQ(LinkOf(*alone, "surface_shader"), alone->Child(0)->Name());
  // This lake has no parent, so the test destroys it itself.
  nxDestroyObject(alone);
}

TEST_F(LakeTest, AShaderLinkNamingNoShaderShadesTheDiscWithTheDefaultShader) {
  // A disc without a surface shader renders black; the default shader stands in, as on every
  // other surface.
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  nxBase* water = project.Child(LinkOf(*lake, "surface_shader"));
  ASSERT_NE(water, nullptr);
  // The water shader still exists in the project; only the link no longer leads to it.
  lake->SetParam("surface_shader", nxString("No Such Shader"), nxWhoUser);
  const nxScene& made = Build(*lake);
  const nxMaterial& material = *made.GetPMaterial(1);
  ASSERT_NE(material.surfaceShader, nullptr);
  EXPECT_EQ(material.surfaceShader->RegisteredClassName(), nxString("default_shader"));
  EXPECT_EQ(material.surfaceDisplacer, material.surfaceShader);
  // One default shader, made outside the tree (so never saved) and kept for later updates.
  EXPECT_EQ(lake->NumChildren(), 0);
  EXPECT_EQ(project.Child(material.surfaceShader->Name()), nullptr);
  // Asking again returns the same object, which shows that the default shader is not made anew on
  // each call.
  EXPECT_EQ(lake->SurfaceShader(), material.surfaceShader);

  // Linked again, the update of the materials puts the water shader back; unlinked, the default.
  lake->SetParam("surface_shader", water->Name(), nxWhoUser);
  // Only the material update runs here, without a rebuild, so the shader has to be exchanged in
  // the existing material.
  lake->UpdateMaterials(*lake->SubScene());
  EXPECT_EQ(made.GetPMaterial(1)->surfaceShader, water);
  // An empty link is the second way to have no shader, and it ends at the same default as a name
  // that matches nothing.
  lake->SetParam("surface_shader", nxString(), nxWhoUser);
  lake->UpdateMaterials(*lake->SubScene());
  EXPECT_EQ(made.GetPMaterial(1)->surfaceShader, lake->SurfaceShader());
  EXPECT_NE(made.GetPMaterial(1)->surfaceShader, nullptr);
}

// Runs the same two edits with four changers. The two user changers must couple centre and level;
// an ordinary node and the system must leave the other value alone.
TEST_F(LakeTest, OnlyTheUsersChangesCoupleCentreAndWaterLevel) {
  nxBase* planet = CreatePlanet();
  ASSERT_NE(planet, nullptr);
  ASSERT_EQ(planet->Name(), nxString("Planet 01"));
  struct Case {
    const char* who;
    nxBase* changer;
    bool couples;
  };
  // Stands for any node that sets a lake's parameter, as a changer that is neither of the user
  // markers.
  nxBase stranger;
  const Case kCases[] = {{"user", nxWhoUser, true},
                         {"indirect", nxWhoUserIndirect, true},
                         {"node", &stranger, false},
                         {"system", nxWhoSystem, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.who);
    // A new lake for each case, so no value is carried over. The planet exists already, so the
    // link resolves at creation.
    Lake* lake = CreateLake();
    ASSERT_NE(lake, nullptr);
    ASSERT_EQ(lake->LinkedPlanet(), planet);
    // Both values are set by the system, which couples nothing, so every case starts from a
    // consistent pair: 1010 from the centre of a planet of radius 1000 is level 10.
    lake->SetParam("centre", nxVector(0, 1010, 0), nxWhoSystem, true);
    lake->SetParam("water_level", 10.0, nxWhoSystem, true);

    lake->SetParam("centre", nxVector(0, 1020, 0), c.changer, true);
    // Coupled, the level becomes 1020 - 1000 = 20; otherwise it keeps the 10 set above.
    EXPECT_EQ(ParamOf<double>(*lake, "water_level"), c.couples ? 20.0 : 10.0);
    if (c.couples) {
      EXPECT_EQ(ParamOf<double>(*lake->PreviewShader(), "radius"), 1020.0);
    }

    lake->SetParam("water_level", 5.0, c.changer, true);
    // Coupled, the centre moves to 1000 + 5 = 1005 along its own direction; otherwise it stays at
    // 1020.
    ExpectVector(ParamOf<nxVector>(*lake, "centre"),
                 c.couples ? nxVector(0, 1005, 0) : nxVector(0, 1020, 0));
    if (c.couples) {
      // The moved centre comes from a division and a multiplication, so this radius is compared
      // with a tolerance, unlike the 1020 above.
      EXPECT_NEAR(ParamOf<double>(*lake->PreviewShader(), "radius"), 1005.0, 1e-9);
    }
  }
}

TEST_F(LakeTest, ALinkToThePlanetSetsTheWaterLevelAndALakeAtTheCentreStaysThere) {
  nxBase* planet = CreatePlanet();
  ASSERT_NE(planet, nullptr);
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  // The link made at creation is cleared first, so that setting it again below is the user's
  // change under test.
  lake->SetParam("planet", nxString(""), nxWhoSystem);
  lake->SetParam("centre", nxVector(0, 0, 1200), nxWhoSystem, true);
  lake->SetParam("planet", nxString("Planet 01"), nxWhoUser);
  // The lake is 1200 from the planet's centre and the radius is 1000, which leaves 200. It lies on
  // the z axis, so the level is a distance and not a height in y.
  EXPECT_NEAR(ParamOf<double>(*lake, "water_level"), 200.0, 1e-9);
  // The handle passes its caller on: the user's move couples, the system's does not.
  lake->MoveHandlePositionT(nxVector(0, 0, 100), nxWhoUser);
  EXPECT_NEAR(ParamOf<double>(*lake, "water_level"), 300.0, 1e-9);
  lake->MoveHandlePositionT(nxVector(0, 0, 100), nxWhoSystem);
  EXPECT_NEAR(ParamOf<double>(*lake, "water_level"), 300.0, 1e-9);
  // Both moves count for the position, 1200 + 100 + 100, although only the first one changed the
  // level.
  ExpectVector(ParamOf<nxVector>(*lake, "centre"), nxVector(0, 0, 1400), 0);

  lake->SetParam("centre", nxVector(0, 0, 0), nxWhoSystem, true);
  lake->SetParam("water_level", 50.0, nxWhoUser, true);
  // The offset from the planet's centre is zero and has no direction, so no factor can move the
  // lake; the result must be exact and not a NaN.
  ExpectVector(ParamOf<nxVector>(*lake, "centre"), nxVector(0, 0, 0), 0);
}

// A distance from the planet's centre of 1e-12 or less counts as 1e-12 when the water level
// moves the lake: a lake 1e-13 above the centre of a planet of radius 1000 goes to a tenth of
// radius plus level.
TEST_F(LakeTest, ALakeAlmostAtThePlanetsCentreMovesByTheSmallestDistance) {
  nxBase* planet = CreatePlanet();
  ASSERT_NE(planet, nullptr);
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  ASSERT_EQ(lake->LinkedPlanet(), planet);
  lake->SetParam("centre", nxVector(0, 1e-13, 0), nxWhoSystem, true);
  lake->SetParam("water_level", 5.0, nxWhoUser, true);
  // The factor is (1000 + 5) / 1e-12, and times the offset of 1e-13 that gives 100.5, not the 1005
  // of an ordinary lake.
  ExpectVector(ParamOf<nxVector>(*lake, "centre"), nxVector(0, 100.5, 0), 1e-9);
}

// Builds the same lake twice, first with its planet link unresolved and then with a planet, and
// compares what the material and the two shaders receive.
TEST_F(LakeTest, WithoutAPlanetTheDiscIsFlatAndWithOneItIsBentAtItsDistance) {
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  // No node "Planet 01" yet.
  lake->SetParam("centre", nxVector(3, 7, -2), nxWhoSystem, true);
  lake->SetParam("max_radius", 50.0, nxWhoSystem, true);
  const nxScene& flat = Build(*lake);
  ASSERT_EQ(flat.NumMaterials(), 1u);
  EXPECT_EQ(flat.GetPMaterial(1)->geometryDisplacer, nullptr);
  EXPECT_EQ(flat.GetPMaterial(1)->displacementTolerance, 0.5f);
  int rim = 0;
  // Point numbers start at 1, as material numbers do.
  for (uint32_t i = 1; i <= flat.NumPts(); ++i) {
    const nxPoint& p = *flat.GetPPoint(i);
    EXPECT_FLOAT_EQ(p.y, 7.0f);
    const double r = std::hypot(p.x - 3.0, p.z + 2.0);
    // A point may lie only on the rim, 50 from the centre at (3, -2) in x and z, or at the centre
    // itself. The tolerances allow for points stored as floats.
    if (std::fabs(r - 50.0) < 1e-4) {
      ++rim;
    } else {
      EXPECT_NEAR(r, 0.0, 1e-5);
    }
  }
  // One rim point for each of the disc's 16 segments.
  EXPECT_EQ(rim, 16);
  // The disc is in world coordinates.
  ExpectVector(flat.GetTransform().Point(nxVector(1, 2, 3)), nxVector(1, 2, 3), 0);

  nxBase* planet = CreatePlanet();
  ASSERT_NE(planet, nullptr);
  // Placed straight below the lake: from y = 7 down to y = -993 is 1000, the radius expected in
  // both shaders. It is the lake's distance, and here it happens to equal the planet's radius.
  planet->SetParam("centre", nxVector(3, -993, -2), nxWhoSystem, true);
  Relink(*lake);  // marks a rebuild
  const nxScene& bent = Build(*lake);
  EXPECT_EQ(bent.GetPMaterial(1)->geometryDisplacer, lake->MaterialShader());
  // A build sets the preview's shader as well as the material's, so the outline agrees with the
  // rendered disc.
  for (nxGeometryShader* shader : {lake->MaterialShader(), lake->PreviewShader()}) {
    ExpectVector(ParamOf<nxVector>(*shader, "centre"), nxVector(3, -993, -2), 0);
    EXPECT_EQ(ParamOf<double>(*shader, "radius"), 1000.0);
  }
}

TEST_F(LakeTest, AMovedLakeIsRebuiltAtItsNewCentre) {
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  lake->SetParam("max_radius", 10.0, nxWhoSystem, true);
  Build(*lake);
  lake->MoveHandlePositionT(nxVector(5, 5, 7), nxWhoUser);
  // The default centre (0, 1, 0) plus the move of (5, 5, 7).
  ExpectVector(ParamOf<nxVector>(*lake, "centre"), nxVector(5, 6, 7), 0);
  EXPECT_FALSE(lake->IsUpToDate());
  const nxScene& moved = Build(*lake);
  // Starts inside out, so the first point widened into it sets both corners.
  nxBoundingBox box(nxVector(1e9, 1e9, 1e9), nxVector(-1e9, -1e9, -1e9));
  for (uint32_t i = 1; i <= moved.NumPts(); ++i) {
    const nxPoint& p = *moved.GetPPoint(i);
    box.Widen(moved.GetTransform().Point(nxVector(p.x, p.y, p.z)));
  }
  // Ten either side of the new centre in x and z, and no height. A disc moved by its centre a
  // second time, through the sub-scene's transform, would land elsewhere.
  ExpectVector(box.min, nxVector(-5, 6, -3), 1e-5);
  ExpectVector(box.max, nxVector(15, 6, 17), 1e-5);
  // A turn rebuilds as well, and turns nothing.
  lake->SetParam("rotate", nxVector(0, 45, 0), nxWhoUser, true);
  EXPECT_FALSE(lake->IsUpToDate());
  // The transform must still be the identity: a turn of 45 degrees about y would have moved this
  // point.
  ExpectVector(Build(*lake).GetTransform().Point(nxVector(1, 0, 0)), nxVector(1, 0, 0), 0);
}

// Takes the outline of one lake before and after its planet exists, so the flat points serve as
// reference for the projected ones.
TEST_F(LakeTest, TheOutlineIsThreeRingsAndTheCentreProjectedOntoThePlanet) {
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  lake->SetParam("centre", nxVector(0, 1010, 0), nxWhoSystem, true);
  lake->SetParam("max_radius", 300.0, nxWhoSystem, true);
  const std::vector<nxVector> flat = lake->OutlinePoints();
  ASSERT_EQ(flat.size(), 49u);
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 16; ++k) {
      // Rings are stored one after another, outermost first, so ring i begins at i * 16.
      const nxVector& p = flat[i * 16 + k];
      const double theta = k * 0.39269908169872375;
      const double r = (3 - i) * 100.0;
      ExpectVector(p, nxVector(r * std::sin(theta), 1010, r * std::cos(theta)), 1e-9);
    }
  }
  ExpectVector(flat[48], nxVector(0, 1010, 0), 0);

  ASSERT_NE(CreatePlanet(), nullptr);
  Relink(*lake);
  // Relinking as the system does not touch the shaders. This call gives the preview shader the
  // planet's centre and the radius 1010 before the outline is taken.
  lake->UpdateShaderTransforms();
  const std::vector<nxVector> bent = lake->OutlinePoints();
  ASSERT_EQ(bent.size(), 49u);
  for (size_t i = 0; i < bent.size(); ++i) {
    // The planet's centre is the origin, so a point's length is its distance from it; all 49 must
    // lie on the sphere through the lake's centre.
    EXPECT_NEAR(bent[i].Length(), 1010.0, 1e-6) << i;
    // Projected radially: each point keeps its direction from the planet's centre.
    ExpectVector(bent[i] * (1.0 / bent[i].Length()), flat[i] * (1.0 / flat[i].Length()), 1e-9);
  }
}

TEST_F(LakeTest, PreviewAnswersAFlatBoxAPositionHandleAndTheSwitches) {
  Lake* lake = CreateLake();
  ASSERT_NE(lake, nullptr);
  lake->SetParam("centre", nxVector(1, 2, 3), nxWhoSystem, true);
  lake->SetParam("max_radius", 10.0, nxWhoSystem, true);
  const nxBoundingBox box = lake->BoundingBoxL();
  // The centre (1, 2, 3) less and plus 10 in x and z, with y the same in both corners.
  ExpectVector(box.min, nxVector(-9, 2, -7), 0);
  ExpectVector(box.max, nxVector(11, 2, 13), 0);
  ExpectVector(lake->HandlePositionL(), nxVector(1, 2, 3), 0);
  EXPECT_EQ(lake->GetRotationAxes(), 0);
  EXPECT_EQ(lake->GetScaleAxes(), 0);
  EXPECT_FALSE(lake->DrawBoundingBox(nxView(), 0));
  EXPECT_EQ(lake->GetPreviewColour().Rgb(), nxFCol(0.25f, 0.75f, 0.75f));
  EXPECT_TRUE(lake->IsPreviewEnabled());
  lake->SetParam("handle_in_preview", static_cast<unsigned char>(0), nxWhoUser, true);
  // With the preview off, Draw returns before its first drawing call, so these checks need no
  // drawing context.
  EXPECT_FALSE(lake->Draw(nxView()));
  lake->SetParam("handle_in_preview", static_cast<unsigned char>(1), nxWhoUser, true);
  // The handle switch is on again, so this time it is the lake's own enable switch alone that
  // stops the drawing.
  lake->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_FALSE(lake->Draw(nxView()));
}

// Only where the module is not loaded (one test per process, as CTest runs them).
TEST(LakeWithoutShaderClasses, WarnsTwiceAndStaysFlat) {
  // The class pool is shared by the whole process, so an earlier test that loaded the module would
  // have registered the shader class, and no warning could be expected.
  int id = 0;
  if (nxClasses.FindClassIdFromClassName(id, nxString("sphere_geometry_shader")))
    GTEST_SKIP() << "the module is loaded in this process";
  objtest::FrameRoot root;
  Lake* lake = nullptr;
  const nxtest::Output o =
      // A name of its own: a stand-in registered as "lake" would be found instead of the
      // module's class by the tests that load the module later in the same process.
      nxtest::Capture(
          [&] { lake = objtest::MakeNode<Lake>("lake_without_shader_classes", &root, false); });
  ASSERT_NE(lake, nullptr);
  const std::string warning = "Warning: CreateObject: Unrecognised class: sphere_geometry_shader\n";
  // OnCreate asks for the class twice, once for each shader, and each attempt warns once.
  EXPECT_EQ(o.out, warning + warning);
  EXPECT_EQ(lake->PreviewShader(), nullptr);
  EXPECT_EQ(lake->MaterialShader(), nullptr);
  nxScene scene;
  scene.Init();
  // An ASSERT inside the lambda leaves only the lambda; the failure is still recorded for the
  // test.
  nxtest::Capture([&] { ASSERT_TRUE(lake->Make(scene, nxSceneMaker::kContextRender)); });
  EXPECT_EQ(lake->SubScene()->GetPMaterial(1)->geometryDisplacer, nullptr);
  // Without the preview shader the outline comes back unprojected, and its last point is the
  // default centre.
  EXPECT_EQ(lake->OutlinePoints().back(), nxVector(0, 1, 0));
}

}  // namespace

// The four classes are handled through their common base, so the rule is checked on each of them
// with the same steps.
TEST_F(LakeTest, EverySurfaceWhoseShaderLinkNamesNoShaderGetsTheDefaultShader) {
  // Planet and solids build their materials in their own updates; an unresolved link must not
  // leave a material without a surface shader (it renders black), on any of them.
  for (const char* className : {"lake", "planet", "cube", "octahedron"}) {
    SCOPED_TRACE(className);
    auto* maker = dynamic_cast<apSubSceneMaker*>(Create(className, &project));
    ASSERT_NE(maker, nullptr);
    maker->SetParam("surface_shader", nxString("No Such Shader"), nxWhoUser);
    scene = std::make_unique<nxScene>();
    scene->Init();
    ASSERT_TRUE(maker->Make(*scene, nxSceneMaker::kContextRender));
    const nxScene& made = *maker->SubScene();
    ASSERT_GE(made.NumMaterials(), 1u);
    // Passing no shader asks for the maker's default directly; it must be the very object that the
    // build put into the materials.
    const nxShader* fallback = maker->SurfaceShaderOrDefault(nullptr);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->RegisteredClassName(), nxString("default_shader"));
    // A maker may have more than one material, so each is checked and the failing number is
    // printed.
    for (uint32_t i = 1; i <= made.NumMaterials(); ++i) {
      EXPECT_EQ(made.GetPMaterial(i)->surfaceShader, fallback) << "material " << i;
      EXPECT_EQ(made.GetPMaterial(i)->surfaceDisplacer, fallback) << "material " << i;
    }
    // The update of the materials alone keeps it so.
    maker->UpdateMaterials(*maker->SubScene());
    EXPECT_EQ(made.GetPMaterial(1)->surfaceShader, fallback);
  }
}
