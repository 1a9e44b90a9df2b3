// Tests of the cube and the octahedron: parameters, first creation, the base geometry, the legal
// rounding, what a change rebuilds, a missing geometry shader class, a project read back, the
// handles and the outline.
#include "plugins/corenodes/objects/rounded_solid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "lvlib/app/project.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/objects/camera_test_util.h"
#include "plugins/corenodes/objects/cube.h"
#include "plugins/corenodes/objects/octahedron.h"
#include "plugins/corenodes/objects/small_mesh_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/surfaces/surface_layer_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Compares component by component with an absolute tolerance. A tolerance of 0 demands equal
// values, which the tests use where a parameter is read back as it was set. The checks are not
// fatal, so a mismatch in x still reports y and z.
void ExpectVector(const nxVector& v, const nxVector& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(v.x, expected.x, tolerance);
  EXPECT_NEAR(v.y, expected.y, tolerance);
  EXPECT_NEAR(v.z, expected.z, tolerance);
}

// Scene points are counted from one: the loops below pass i + 1 or 4 * f + 1, never 0. The pointer
// is dereferenced unchecked, so i must lie within the scene's point count.
nxVector PointOf(const nxScene& scene, uint32_t i) {
  const nxPoint& p = *scene.GetPPoint(i);
  return nxVector(p.x, p.y, p.z);
}

// Reads a parameter by name. A failed read is reported with the name but is not fatal: the
// value-initialised result is returned and the test goes on, so a second failure may follow from
// the same cause.
template <class T>
T ParamOf(const nxBase& node, const char* name) {
  T value{};
  EXPECT_TRUE(node.GetParam(name, value, nullptr)) << name;
  return value;
}

// Gives the text of a link parameter. A missing or unreadable parameter yields "?" without a
// failure of its own, so it shows up only in the caller's comparison.
nxString LinkOf(const nxBase& node, const char* name) {
  int index = 0;
  nxFile link;
  if (!node.FindParam(index, name) || !node.GetParam(index, link, nullptr)) return nxString("?");
  return link.LinkString();
}

// Gives each test a fresh project with the module's classes loaded. Create puts a node into the
// project and Build makes its geometry in a new outer scene. The scene member is declared after
// the project and is therefore destroyed before it.
class RoundedSolidTest : public testing::Test {
 protected:
  void SetUp() override {
    // Creation by class name depends on the loaded module. A fatal failure in SetUp keeps the test
    // body from running, so no test starts without its classes.
    ASSERT_TRUE(corenodestest::LoadCoreNodes());
    project.InitProject(nullptr);
  }
  // A node as a user creates it.
  template <class T>
  T* Create(const char* className) {
    nxBase* node = nullptr;
    // Full creation, unlike the lean one used further down, also runs first creation, so the node
    // comes back with its default shader child. Capture keeps whatever creation prints out of the
    // test's output. The cast gives null both for a failed creation and for a node of another
    // type, which is why callers assert the result before using it.
    nxtest::Capture([&] { node = nxCreateObject(nxString(className), &project, 1); });
    return dynamic_cast<T*>(node);
  }
  // The node's sub-scene after Make.
  const nxScene& Build(RoundedSolid& node) {
    // Every call starts from an empty outer scene and drops the one before. The returned reference
    // is to the sub-scene the node holds, so it must not be used after a later rebuild has
    // replaced that sub-scene.
    scene = std::make_unique<nxScene>();
    scene->Init();
    EXPECT_TRUE(node.Make(*scene, nxSceneMaker::kContextRender));
    return *node.SubScene();
  }

  apProject project;
  std::unique_ptr<nxScene> scene;
};

TEST_F(RoundedSolidTest, BothDeclareTheirTabsInOrder) {
  struct Case {
    const char* className;
    std::vector<std::string> transformTab;
  };
  // Only this part of the list differs between the two. The cube puts its size and round_radius
  // between rotate and scale, while the octahedron has scale directly after rotate, then
  // roundness. The numbered entries are compared too, so a lost or moved one fails like a named
  // one.
  const Case kCases[] = {
      {"cube",
       {"transform_tab", "#27", "centre", "rotate", "size", "round_radius", "#14", "scale", "#15",
        "#28", "#16"}},
      {"octahedron",
       {"transform_tab", "#27", "centre", "rotate", "scale", "roundness", "#28", "#16"}},
  };
  const std::vector<std::string> rest = {"angular_position_tab",
                                         "#27",
                                         "heading",
                                         "elevation",
                                         "distance",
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
  // A fatal assertion in the loop ends the whole test, so the octahedron is reached only if the
  // cube's node was created and its parameters were found. The trace names the class in each
  // failure.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.className);
    RoundedSolid* node = Create<RoundedSolid>(c.className);
    ASSERT_NE(node, nullptr);
    std::vector<std::string> expected = c.transformTab;
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(smallmesh::ParamsFrom(*node, "transform_tab", "displacement_tolerance"), expected);
    // The show switch leads, then the visibility with shadows cast.
    int show = 0, camera = 0;
    ASSERT_TRUE(node->FindParam(show, "show_b-box_in_preview"));
    ASSERT_TRUE(node->FindParam(camera, "visible_to_camera"));
    EXPECT_LT(show, camera);
    EXPECT_EQ(ParamOf<unsigned char>(*node, "cast_shadows"), 1);
    EXPECT_EQ(ParamOf<double>(*node, "displacement_tolerance"), 1.0);
    int link = 0;
    ASSERT_TRUE(node->FindParam(link, "surface_shader"));
    EXPECT_TRUE(node->IsParamInternalLink(link));
  }
}

// Defaults and ranges the user sees, from the show switch on, and the closing import tab.
TEST_F(RoundedSolidTest, DefaultsRangesAndTheImportTab) {
  const std::vector<std::string> head = {
      "show_b-box_in_preview=1",
      "visible_to_camera=1",
      "visibility=2 {Invisible=0|Holdout=1|Visible=2}",
      "visible_to_other_rays=1",
      "cast_shadows=1",
      "render_method=0 {Default=0|Force Displacement=1|Force Ray Trace=2}",
      "sorting_bias=0 0..1e+08 focus 4"};
  // The two nodes share every expected value but one, so a case carries just its class name and
  // that single line.
  struct Case {
    const char* className;
    const char* own;  // the transform tab's one value with a shown default
  };
  for (const Case& c :
       {Case{"cube", "round_radius=0.1 0..1000 focus 2"}, Case{"octahedron", "roundness=0.2"}}) {
    SCOPED_TRACE(c.className);
    RoundedSolid* node = Create<RoundedSolid>(c.className);
    ASSERT_NE(node, nullptr);
    int first = 0;
    ASSERT_TRUE(node->FindParam(first, "show_b-box_in_preview"));
    std::vector<std::string> want = head;
    for (const char* v :
         {c.own, "heading=0 0..360", "elevation=0 -90..90", "distance=0 0..1e+08 focus 4"})
      want.push_back(v);
    // The link's text is compared with the name the child really has, so the test does not depend
    // on how creation names it. The expected lines must be appended in declaration order, as the
    // whole list is compared from the show switch to the end.
    want.push_back("surface_shader=\"" + std::string(node->Child(0)->Name().Str()) + "\"");
    want.push_back("displacement_tolerance=1 0..2");
    want.push_back("import_separator=\"Import Motion/Transform\"");
    want.push_back("import_scale=1");
    want.push_back("import_motion_filename=\"\"");
    EXPECT_EQ(layertest::DescribeValues(*node, first), want);
    ExpectVector(ParamOf<nxVector>(*node, "scale"), nxVector(1, 1, 1), 0);
    ExpectVector(ParamOf<nxVector>(*node, "rotate"), nxVector(0, 0, 0), 0);

    // For a tab, the parameter's storage is its label string, hence the cast to nxString; the
    // tab's name and its label are separate things.
    int tab = 0;
    ASSERT_TRUE(node->FindParam(tab, "import_tab"));
    EXPECT_EQ(*static_cast<const nxString*>(node->ParamPtr(tab)), nxString("Import"));  // label
    EXPECT_EQ(
        corenodestest::DescribeParams(*node, tab),
        (std::vector<std::string>{"tab import_tab", "import_separator", "[27]", "import_offset",
                                  "[18]", "import_scale", "[13]", "[29]", "import_motion_filename",
                                  "[4]", "button import_motion_button", "[28]", "[16]"}));
    // The colour and its tag are checked apart, since the comparison with a plain colour covers
    // the three components alone.
    const nxManRgb colour = node->GetPreviewColour();
    EXPECT_EQ(colour.Rgb(), nxFCol(0.25f, 0.75f, 0.75f));
    EXPECT_EQ(colour.tag, 100);
  }
  Cube* cube = Create<Cube>("cube");
  ASSERT_NE(cube, nullptr);
  ExpectVector(ParamOf<nxVector>(*cube, "size"), nxVector(1, 1, 1), 0);
}

// A cube whose link names no shader would render black: the shared default shader stands in.
TEST_F(RoundedSolidTest, ACubeWhoseLinkNamesNoShaderGetsTheDefaultShader) {
  Cube* cube = Create<Cube>("cube");
  ASSERT_NE(cube, nullptr);
  // The node keeps its own default shader child; just the link is pointed at a name that no shader
  // in the project bears. Build then has to resolve the link again.
  cube->SetParam("surface_shader", nxString("No Such Shader"), nxWhoUser);
  const nxScene& sub = Build(*cube);
  const nxMaterial& m = *sub.GetPMaterial(1);
  ASSERT_NE(m.surfaceShader, nullptr);
  EXPECT_EQ(m.surfaceShader->RegisteredClassName(), nxString("default_shader"));
  EXPECT_NE(m.surfaceShader, cube->Child(0));
  EXPECT_EQ(m.surfaceDisplacer, m.surfaceShader);
  EXPECT_EQ(m.geometryDisplacer, cube->GeometryShader());
}

TEST_F(RoundedSolidTest, AUserNodeStartsAtTheOriginWithADefaultShaderChildAndAHiddenShader) {
  struct Case {
    const char* className;
    const char* shaderClass;
  };
  for (const Case& c :
       {Case{"cube", "cube_geometry_shader"}, Case{"octahedron", "octahedron_geometry_shader"}}) {
    SCOPED_TRACE(c.className);
    RoundedSolid* node = Create<RoundedSolid>(c.className);
    ASSERT_NE(node, nullptr);
    // No camera: the start position is the origin.
    ExpectVector(ParamOf<nxVector>(*node, "centre"), nxVector(0, 0, 0), 0);
    // Exactly one child: the geometry shader exists by now but is not counted, as it has no parent
    // and stands outside the tree. Adding it as a child would break this count and the one after a
    // project is read back.
    ASSERT_EQ(node->NumChildren(), 1);
    EXPECT_EQ(node->Child(0)->RegisteredClassName(), nxString("default_shader"));
    EXPECT_EQ(LinkOf(*node, "surface_shader"), node->Child(0)->Name());
    nxGeometryShader* shader = node->GeometryShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->RegisteredClassName(), nxString(c.shaderClass));
    EXPECT_EQ(shader->Parent(), nullptr);
  }
}

TEST_F(RoundedSolidTest, BeforeACameraANewNodeStandsTenTimesItsSizeAway) {
  // This test needs a project with an active camera, so it brings its own. The local name hides
  // the fixture's scene member, and nodes are created directly because Create would put them into
  // the fixture's project.
  objtest::CameraProject scene;
  ASSERT_EQ(scene.project.PActiveCameraNode(), scene.camera);
  for (const char* className : {"cube", "octahedron"}) {
    SCOPED_TRACE(className);
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = nxCreateObject(nxString(className), &scene.project, 1); });
    ASSERT_NE(node, nullptr);
    // Unit size: ten units along the view.
    ExpectVector(ParamOf<nxVector>(*node, "centre"), nxVector(11, 2, 3));
  }
  // The largest extent counts, by its magnitude.
  nxBase* cube = nullptr;
  // Lean creation leaves out first creation, so the size can be set before the start position is
  // worked out; OnFirstCreate is then called by hand. The magnitudes are 0.5, 3 and 2, so the
  // distance is 10 * 3 = 30 and x becomes 1 + 30 = 31. Had the sign counted, the largest would be
  // 2 and x would be 21.
  nxtest::Capture([&] { cube = nxCreateObjectLean(nxString("cube"), &scene.project, 1); });
  ASSERT_NE(cube, nullptr);
  cube->SetParam("size", nxVector(0.5, -3, 2), nxWhoSystem, true);
  nxtest::Capture([&] { cube->OnFirstCreate(); });
  ExpectVector(ParamOf<nxVector>(*cube, "centre"), nxVector(31, 2, 3));
}

TEST_F(RoundedSolidTest, TheCubeIsSixQuadrilateralsAtItsSignedHalfSizes) {
  Cube* cube = Create<Cube>("cube");
  ASSERT_NE(cube, nullptr);
  cube->SetParam("size", nxVector(1, 2, -3), nxWhoUser, true);
  cube->SetParam("centre", nxVector(10, 20, 30), nxWhoUser, true);
  cube->SetParam("displacement_tolerance", 0.25, nxWhoUser, true);
  const nxScene& sub = Build(*cube);
  // Six faces with four points each and two triangles each. Faces share no points, so the count is
  // 24 and not the 8 corners of a box.
  ASSERT_EQ(sub.NumPts(), 24u);
  ASSERT_EQ(sub.NumTris(), 12u);
  // The sign of a size component is kept. With z = -3 the "low" corner lies at z = 1.5 and the
  // "high" one at -1.5, so lo is not the smaller corner on every axis.
  const nxVector lo(-0.5, -1, 1.5), hi(0.5, 1, -1.5);
  struct Face {
    nxVector corner, edge1, edge2;
  };
  // Three faces meet at lo and three at hi. The faces at hi use the negated edges in swapped
  // order, which turns the direction of edge1 x edge2 around. With these sizes it points outwards
  // on all six: face 0 gives (0, 2, 0) x (0, 0, -3) = (-6, 0, 0) at x = -0.5, and face 3 gives (6,
  // 0, 0) at x = 0.5.
  const Face kFaces[] = {
      {lo, {0, 2, 0}, {0, 0, -3}}, {lo, {0, 0, -3}, {1, 0, 0}}, {lo, {1, 0, 0}, {0, 2, 0}},
      {hi, {0, 0, 3}, {0, -2, 0}}, {hi, {-1, 0, 0}, {0, 0, 3}}, {hi, {0, -2, 0}, {-1, 0, 0}},
  };
  for (uint32_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    const Face& e = kFaces[f];
    // Face f owns points 4f + 1 to 4f + 4, in the order corner, corner + edge1, corner + edge2,
    // corner + both. Face 2, for example, has points 9 to 12. The fourth is the opposite corner,
    // so the order does not run around the quadrilateral.
    const uint32_t first = 4 * f + 1;
    ExpectVector(PointOf(sub, first), e.corner, 1e-6);
    ExpectVector(PointOf(sub, first + 1), e.corner + e.edge1, 1e-6);
    ExpectVector(PointOf(sub, first + 2), e.corner + e.edge2, 1e-6);
    ExpectVector(PointOf(sub, first + 3), e.corner + e.edge1 + e.edge2, 1e-6);
  }
  ASSERT_EQ(sub.NumMaterials(), 1u);
  for (uint32_t i = 1; i <= sub.NumTris(); ++i) EXPECT_EQ(sub.GetPTri(i)->material, 1u);
  const nxMaterial& m = *sub.GetPMaterial(1);
  EXPECT_EQ(m.geometryDisplacer, cube->GeometryShader());
  EXPECT_EQ(m.surfaceShader, cube->Child(0));
  EXPECT_EQ(m.surfaceDisplacer, cube->Child(0));
  EXPECT_EQ(m.atmosShader, nullptr);
  // 0.25 is exact in both double and float, so the narrowing to the material's float loses nothing
  // and equality can be demanded.
  EXPECT_EQ(m.displacementTolerance, 0.25f);
  // The node's transform is the sub-scene's.
  ExpectVector(sub.GetTransform().Point(nxVector(0, 0, 0)), nxVector(10, 20, 30));
}

TEST_F(RoundedSolidTest, TheOctahedronIsSixAxisPointsAndEightTriangles) {
  Octahedron* octahedron = Create<Octahedron>("octahedron");
  ASSERT_NE(octahedron, nullptr);
  const nxScene& sub = Build(*octahedron);
  ASSERT_EQ(sub.NumPts(), 6u);
  // In the numbering from one used by the triangles, points 1 and 2 are the ends of x, 3 and 4
  // those of y, and 5 and 6 those of z, the negative end first.
  const nxVector kPoints[6] = {{-0.5, 0, 0}, {0.5, 0, 0},  {0, -0.5, 0},
                               {0, 0.5, 0},  {0, 0, -0.5}, {0, 0, 0.5}};
  for (uint32_t i = 0; i < 6; ++i) ExpectVector(PointOf(sub, i + 1), kPoints[i], 0);
  // One triangle per octant, each taking one end of every axis: {1, 5, 4} covers -x, -z, +y. The
  // first four share +y (4), the last four -y (3). Row t + 4 is row t with its first two points
  // swapped and 4 replaced by 3, which keeps the winding consistent across the y = 0 plane.
  const uint32_t kTris[8][3] = {{1, 5, 4}, {5, 2, 4}, {2, 6, 4}, {6, 1, 4},
                                {5, 1, 3}, {2, 5, 3}, {6, 2, 3}, {1, 6, 3}};
  ASSERT_EQ(sub.NumTris(), 8u);
  for (uint32_t t = 0; t < 8; ++t) {
    SCOPED_TRACE(t);
    const nxTri& tri = *sub.GetPTri(t + 1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(tri.points[k], kTris[t][k]);
      EXPECT_EQ(tri.normals[k], 0u);
      EXPECT_EQ(tri.texVerts[k], 0u);
    }
    EXPECT_EQ(tri.material, 1u);
  }
  EXPECT_EQ(sub.GetPMaterial(1)->geometryDisplacer, octahedron->GeometryShader());
}

TEST_F(RoundedSolidTest, RoundingIsLegalBeforeItReachesTheShader) {
  Cube* cube = Create<Cube>("cube");
  ASSERT_NE(cube, nullptr);
  cube->SetParam("size", nxVector(1, 2, 3), nxWhoUser, true);
  struct RadiusCase {
    double radius, legal;
  };
  // The limit is half the smallest size component, here 1 / 2 = 0.5, so 0.7 is cut to 0.5 while
  // 0.3 passes. A negative radius counts by its magnitude and becomes 0.2, not 0.
  for (const RadiusCase& c : {RadiusCase{0.7, 0.5}, RadiusCase{-0.2, 0.2}, RadiusCase{0.3, 0.3}}) {
    SCOPED_TRACE(c.radius);
    cube->SetParam("round_radius", c.radius, nxWhoUser, true);
    EXPECT_DOUBLE_EQ(cube->LegalRoundRadius(), c.legal);
    // The raw parameter stays as the user set it; the legal value is worked out when the shader is
    // updated. The cube's shader takes the one radius as a vector with three equal components, and
    // the size unchanged.
    cube->UpdateShaderTransforms();
    ExpectVector(ParamOf<nxVector>(*cube->GeometryShader(), "round_radius"),
                 nxVector(c.legal, c.legal, c.legal), 0);
    ExpectVector(ParamOf<nxVector>(*cube->GeometryShader(), "size"), nxVector(1, 2, 3), 0);
  }
  // A negative size component counts by its magnitude.
  cube->SetParam("size", nxVector(1, -0.4, 3), nxWhoUser, true);
  // The smallest magnitude is now 0.4, so the limit is 0.2. Taken with its sign, -0.4 would give a
  // negative limit.
  cube->SetParam("round_radius", 0.7, nxWhoUser, true);
  EXPECT_DOUBLE_EQ(cube->LegalRoundRadius(), 0.2);

  Octahedron* octahedron = Create<Octahedron>("octahedron");
  ASSERT_NE(octahedron, nullptr);
  struct RoundnessCase {
    double roundness, legal;
  };
  // Roundness is clamped to 0..1, so unlike the cube's radius a negative value becomes 0 and not
  // its magnitude. The radius is the legal roundness times 2/7: 0.35 gives 0.1, and the maximum of
  // 1 gives 2/7.
  for (const RoundnessCase& c :
       {RoundnessCase{1.5, 1.0}, RoundnessCase{-0.2, 0.0}, RoundnessCase{0.35, 0.35}}) {
    SCOPED_TRACE(c.roundness);
    octahedron->SetParam("roundness", c.roundness, nxWhoUser, true);
    octahedron->UpdateShaderTransforms();
    EXPECT_EQ(ParamOf<double>(*octahedron->GeometryShader(), "roundness"), c.legal);
    EXPECT_DOUBLE_EQ(octahedron->LegalRoundRadius(), c.legal * 2.0 / 7.0);
  }
}

TEST_F(RoundedSolidTest, AMoveOrAScaleUpdatesTheShaderInPlaceAndASizeChangeRebuilds) {
  Cube* cube = Create<Cube>("cube");
  ASSERT_NE(cube, nullptr);
  Build(*cube);
  // Holding a shared pointer keeps the first sub-scene alive through the rebuild. Its address
  // therefore cannot be reused, and the later comparison of pointers really tells old from new.
  const std::shared_ptr<nxScene> built = cube->SubScene();
  cube->SetParam("centre", nxVector(1, 2, 3), nxWhoUser, true);
  cube->SetParam("rotate", nxVector(0, 90, 0), nxWhoUser, true);
  cube->SetParam("scale", nxVector(2, 2, 2), nxWhoUser, true);
  EXPECT_TRUE(cube->IsUpToDate());
  EXPECT_EQ(cube->SubScene(), built);
  nxTransform<double> expected;
  apSceneMaker::SetTransformFromParams(expected, nullptr, nullptr, nxVector(1, 2, 3),
                                       nxVector(0, 90, 0), nxVector(2, 2, 2));
  // The components differ in size and none is zero, so swapped axes or a wrong turn would move the
  // point to a visibly different place. The shader, the sub-scene already built and the node's own
  // Transform must all agree on it.
  const nxVector probe(0.5, 0.25, -0.125);
  ExpectVector(cube->GeometryShader()->transform.Point(probe), expected.Point(probe));
  ExpectVector(built->GetTransform().Point(probe), expected.Point(probe));
  ExpectVector(cube->Transform().Point(probe), expected.Point(probe));

  // The size is part of the base geometry itself, so a new transform is not enough and the node
  // has to be made again. Half of 4 puts the first point at (-2, -2, -2).
  cube->SetParam("size", nxVector(4, 4, 4), nxWhoUser, true);
  EXPECT_FALSE(cube->IsUpToDate());
  const nxScene& rebuilt = Build(*cube);
  EXPECT_NE(cube->SubScene(), built);
  ExpectVector(PointOf(rebuilt, 1), nxVector(-2, -2, -2), 0);
  ExpectVector(ParamOf<nxVector>(*cube->GeometryShader(), "size"), nxVector(4, 4, 4), 0);
}

// Only where the module is not loaded (one test per process, as CTest runs them): then the
// geometry shader's class is unknown.
TEST(RoundedSolidWithoutShaderClasses, WarnAndRenderTheFlatBaseGeometry) {
  int id = 0;
  // Once the module is loaded in a process its classes stay known to the tests that follow, so the
  // missing class can be tested only where nothing has loaded it yet.
  if (nxClasses.FindClassIdFromClassName(id, nxString("cube_geometry_shader")))
    GTEST_SKIP() << "the module is loaded in this process";
  objtest::FrameRoot root;
  Cube* cube = nullptr;
  const nxtest::Output o =
      // A name of its own: a stand-in registered as "cube" would be found instead of the
      // module's class by the tests that load the module later in the same process.
      nxtest::Capture(
          [&] { cube = objtest::MakeNode<Cube>("cube_without_shader_classes", &root, true); });
  ASSERT_NE(cube, nullptr);
  EXPECT_NE(o.out.find("Warning: CreateObject: Unrecognised class: cube_geometry_shader\n"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(cube->GeometryShader(), nullptr);
  // Without the default shader's class, first creation can add no child and the link keeps its
  // default text. Where that class happens to be registered, neither statement need hold, so both
  // are checked just in this case.
  if (!nxClasses.FindClassIdFromClassName(id, nxString("default_shader"))) {
    EXPECT_EQ(cube->NumChildren(), 0);
    EXPECT_EQ(LinkOf(*cube, "surface_shader"), nxString("Surface1"));
  }
  // Must cope with a null geometry shader. The cube then still builds its 24 flat points, with no
  // geometry displacer in the material.
  cube->UpdateShaderTransforms();
  nxScene scene;
  scene.Init();
  ASSERT_TRUE(cube->Make(scene, nxSceneMaker::kContextRender));
  const nxScene& sub = *cube->SubScene();
  EXPECT_EQ(sub.NumPts(), 24u);
  EXPECT_EQ(sub.GetPMaterial(1)->geometryDisplacer, nullptr);
}

// Lean creation, as a project is read, runs no first creation: the link keeps its default text.
TEST_F(RoundedSolidTest, ALeanNodeKeepsTheDefaultLinkText) {
  for (const char* className : {"cube", "octahedron"}) {
    SCOPED_TRACE(className);
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = nxCreateObjectLean(nxString(className), &project, 1); });
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(LinkOf(*node, "surface_shader"), nxString("Surface1"));
    EXPECT_EQ(node->NumChildren(), 0);
    // The link names a child of the node.
    int index = 0;
    // Whether a link is internal is a property of the parameter's value, so it must hold even
    // while the link names nothing that exists yet.
    ASSERT_TRUE(node->FindParam(index, "surface_shader"));
    EXPECT_TRUE(static_cast<const nxFile*>(node->ParamPtr(index))->IsInternal());
  }
}

// Moving or turning by nothing still refreshes the shader's transform: the handles force.
TEST_F(RoundedSolidTest, HandleMovesByNothingStillRefreshTheShader) {
  Cube* cube = Create<Cube>("cube");
  ASSERT_NE(cube, nullptr);
  ASSERT_NE(cube->GeometryShader(), nullptr);
  cube->SetParam("centre", nxVector(2, 3, 4), nxWhoUser, true);
  Build(*cube);
  const nxVector probe(1, 0, 0);
  // Setting the transform to identity by hand makes a refresh visible: if it were skipped, the
  // probe would stay at (1, 0, 0). After the refresh it lands at (2, 3, 4) + (1, 0, 0) = (3, 3,
  // 4). The reset is repeated before the rotation, as the first move has already restored the
  // transform.
  cube->GeometryShader()->transform = nxTransform<double>();
  cube->MoveHandlePositionT(nxVector(0, 0, 0), nxWhoUser);
  ExpectVector(cube->GeometryShader()->transform.Point(probe), nxVector(3, 3, 4));
  cube->GeometryShader()->transform = nxTransform<double>();
  cube->MoveHandleRotationT(nxVector(0, 0, 0), nxWhoUser);
  ExpectVector(cube->GeometryShader()->transform.Point(probe), nxVector(3, 3, 4));
}

TEST_F(RoundedSolidTest, ANodeReadFromAProjectKeepsItsCentreAndLink) {
  for (const char* className : {"cube", "octahedron"}) {
    SCOPED_TRACE(className);
    apProject saved;
    saved.InitProject(nullptr);
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = nxCreateObject(nxString(className), &saved, 1); });
    ASSERT_NE(node, nullptr);
    // This project has no camera, so a second first creation on reading would put the node back at
    // the origin. A centre other than zero tells the two outcomes apart.
    node->SetParam("centre", nxVector(1, 2, 3), nxWhoUser, true);
    const nxString link = LinkOf(*node, "surface_shader");
    // The process id and the class name keep the files of tests running in parallel, and of the
    // two passes through this loop, from colliding.
    const std::string path =
        testing::TempDir() + "rounded_solid_test_" + std::to_string(getpid()) + className + ".lvd";
    int savedOk = 0;
    // The result is carried out of the lambda and asserted afterwards, since a fatal assertion
    // inside a lambda returns from the lambda alone and not from the test.
    nxtest::Capture([&] { savedOk = saved.SaveFile(nxString(path.c_str())); });
    ASSERT_EQ(savedOk, 1);

    apProject read;
    read.InitProject(nullptr);
    nxtest::Capture([&] { ASSERT_EQ(read.OpenFile(nxString(path.c_str())), 1); });
    // The node is looked up by its saved name in the second project. The null check also stops the
    // test when the file could not be opened.
    auto* again = dynamic_cast<RoundedSolid*>(read.Child(node->Name()));
    ASSERT_NE(again, nullptr);
    ExpectVector(ParamOf<nxVector>(*again, "centre"), nxVector(1, 2, 3), 0);
    EXPECT_EQ(LinkOf(*again, "surface_shader"), link);
    // The saved shader only: first creation did not run again.
    EXPECT_EQ(again->NumChildren(), 1);
    // The geometry shader is not in the file, so its presence shows that it was made anew when the
    // node was read.
    EXPECT_NE(again->GeometryShader(), nullptr);
    std::remove(path.c_str());
  }
}

TEST_F(RoundedSolidTest, HandlesMoveTurnAndResizeWithTheCallersChangerForced) {
  Cube* cube = Create<Cube>("cube");
  Octahedron* octahedron = Create<Octahedron>("octahedron");
  ASSERT_NE(cube, nullptr);
  ASSERT_NE(octahedron, nullptr);
  // The casts give both list elements one type; a braced list of Cube* and Octahedron* would not
  // compile in a range for.
  for (RoundedSolid* node :
       {static_cast<RoundedSolid*>(cube), static_cast<RoundedSolid*>(octahedron)}) {
    SCOPED_TRACE(node->Name().Str());
    EXPECT_EQ(node->GetRotationAxes(), 7);
    EXPECT_EQ(node->GetScaleAxes(), 7);
    ExpectVector(node->HandlePositionL(), nxVector(0, 0, 0), 0);
    node->SetParam("centre", nxVector(1, 1, 1), nxWhoUser, true);
    node->MoveHandlePositionT(nxVector(1, 2, 3), nxWhoUser);
    ExpectVector(ParamOf<nxVector>(*node, "centre"), nxVector(2, 3, 4), 0);
    node->MoveHandleRotationT(nxVector(10, 20, 30), nxWhoUser);
    ExpectVector(node->HandleRotation(), nxVector(10, 20, 30), 0);
    EXPECT_FALSE(node->DrawBoundingBox(nxView(), 0));
  }

  cube->SetParam("size", nxVector(2, 2, 2), nxWhoUser, true);
  cube->SetParam("scale", nxVector(2, 1, 1), nxWhoUser, true);
  // The cube's scale handle changes its size and leaves the scale parameter alone. In these
  // numbers x gains 0.5 * size 2 * scale 2 = 2 and becomes 4, y gains 0.25 * 2 * 1 = 0.5 and
  // becomes 2.5, and z stays at 2.
  cube->MoveHandleScaleT(nxVector(0.5, 0.25, 0), nxWhoUser);
  ExpectVector(ParamOf<nxVector>(*cube, "size"), nxVector(4, 2.5, 2), 0);
  ExpectVector(ParamOf<nxVector>(*cube, "scale"), nxVector(2, 1, 1), 0);
  // Forced: an equal size still reaches the change handling and marks a rebuild.
  Build(*cube);
  cube->MoveHandleScaleT(nxVector(0, 0, 0), nxWhoUser);
  EXPECT_FALSE(cube->IsUpToDate());

  // The octahedron has no size, so its handle changes the scale: from 1 to 1.5, 2 and 0.5. Its
  // local box stays at +-0.5 because the scale belongs to the transform, whereas the cube's local
  // box follows its new size (4, 2.5, 2).
  octahedron->MoveHandleScaleT(nxVector(0.5, 1, -0.5), nxWhoUser);
  ExpectVector(ParamOf<nxVector>(*octahedron, "scale"), nxVector(1.5, 2, 0.5), 0);
  ExpectVector(octahedron->BoundingBoxL().max, nxVector(0.5, 0.5, 0.5), 0);
  ExpectVector(cube->BoundingBoxL().min, nxVector(-2, -1.25, -1), 0);
}

TEST_F(RoundedSolidTest, DrawingNeedsTheSwitchAndTheNodeEnabled) {
  Cube* cube = Create<Cube>("cube");
  ASSERT_NE(cube, nullptr);
  EXPECT_TRUE(cube->IsPreviewEnabled());
  cube->SetParam("show_b-box_in_preview", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_FALSE(cube->IsPreviewEnabled());
  // A default view is enough here, as Draw has to return false before it draws anything. The
  // switch is turned on again before the node is disabled, so each condition is tested alone.
  EXPECT_FALSE(cube->Draw(nxView()));
  cube->SetParam("show_b-box_in_preview", static_cast<unsigned char>(1), nxWhoUser, true);
  cube->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_FALSE(cube->IsPreviewEnabled());
  EXPECT_FALSE(cube->Draw(nxView()));
  const nxManRgb colour = cube->GetPreviewColour();
  EXPECT_EQ(colour.Rgb(), nxFCol(0.25f, 0.75f, 0.75f));
}

TEST_F(RoundedSolidTest, TheOutlinesAreArcsAroundTheRoundedCorners) {
  Cube* cube = Create<Cube>("cube");
  ASSERT_NE(cube, nullptr);
  cube->SetParam("round_radius", 0.1, nxWhoUser, true);
  const auto loops = cube->OutlineLoops();
  ASSERT_EQ(loops.size(), 6u);
  // Four arcs of five points each, which is 0 to 90 degrees in steps of 22.5 with both ends
  // included.
  for (const auto& loop : loops) EXPECT_EQ(loop.size(), 20u);
  // The first loop lies across x, inset by the radius, and reaches the faces in y and z.
  double yMin = 1, yMax = -1, zMin = 1, zMax = -1;
  // The seeds of the minima and maxima lie beyond the cube's +-0.5 on the wrong side, so the first
  // point replaces them all.
  for (const nxVector& p : loops[0]) {
    EXPECT_NEAR(p.x, -0.4, 1e-12);
    yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    zMin = std::min(zMin, p.z), zMax = std::max(zMax, p.z);
  }
  EXPECT_NEAR(yMin, -0.5, 1e-12);
  EXPECT_NEAR(yMax, 0.5, 1e-12);
  EXPECT_NEAR(zMin, -0.5, 1e-12);
  EXPECT_NEAR(zMax, 0.5, 1e-12);

  // At full roundness the octahedron's three outlines are circles of radius 2/7.
  Octahedron* octahedron = Create<Octahedron>("octahedron");
  ASSERT_NE(octahedron, nullptr);
  // At roundness 1 the distance of the corner centres from the origin, 0.5 - 1.75 * 2/7, is zero.
  // All four arcs then share one centre and close to a circle.
  octahedron->SetParam("roundness", 1.0, nxWhoUser, true);
  const auto circles = octahedron->OutlineLoops();
  ASSERT_EQ(circles.size(), 3u);
  for (const auto& loop : circles) {
    ASSERT_EQ(loop.size(), 44u);
    for (const nxVector& p : loop) EXPECT_NEAR(p.Length(), 2.0 / 7.0, 1e-12);
  }
  octahedron->SetParam("roundness", 0.0, nxWhoUser, true);
  // Sharp: the first square runs through the four vertices around z.
  const auto squares = octahedron->OutlineLoops();
  // With radius 0, all eleven points of an arc fall together on its vertex. Index 0 is thus the
  // first vertex and index 11, the start of the second arc, the next one; both lie in the plane x
  // = 0.
  ExpectVector(squares[0][0], nxVector(0, -0.5, 0), 1e-12);
  ExpectVector(squares[0][11], nxVector(0, 0, 0.5), 1e-12);
}

// Each outline loop of a cube of size (1, 2, 3) and radius 0.1: the plane it lies in, its
// reach on the other two axes, and where it starts (its first corner centre p + b, less u).
TEST_F(RoundedSolidTest, TheCubesSixLoopsInsetByTheRadius) {
  Cube* cube = Create<Cube>("cube");
  ASSERT_NE(cube, nullptr);
  cube->SetParam("size", nxVector(1, 2, 3), nxWhoUser, true);
  cube->SetParam("round_radius", 0.1, nxWhoUser, true);
  const auto loops = cube->OutlineLoops();
  ASSERT_EQ(loops.size(), 6u);
  const struct {
    int axis;
    double at;
    nxVector first;
  } want[6] = {
      {0, -0.4, {-0.4, -1.0, 1.4}}, {0, 0.4, {0.4, -1.0, 1.4}},   {1, -0.9, {0.4, -0.9, -1.5}},
      {1, 0.9, {0.4, 0.9, -1.5}},   {2, -1.4, {-0.5, 0.9, -1.4}}, {2, 1.4, {-0.5, 0.9, 1.4}},
  };
  const double reach[3] = {0.5, 1.0, 1.5};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(loops[k].size(), 20u);
    ExpectVector(loops[k][0], want[k].first, 1e-12);
    nxVector lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
    for (const nxVector& p : loops[k]) {
      lo = nxVector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi = nxVector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // On the loop's own axis the lowest and highest values both equal the inset plane, which
    // proves the loop flat. On the other two the loop reaches the half size exactly, because each
    // arc includes the end points where it touches the faces.
    const double l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(l[a], a == want[k].axis ? want[k].at : -reach[a], 1e-12) << a;
      EXPECT_NEAR(h[a], a == want[k].axis ? want[k].at : reach[a], 1e-12) << a;
    }
  }
}

// The octahedron's three rounded squares at roundness 0.5 (radius 1/7): each through the four
// axis vertices of its plane, reaching 0.25 + 1/7 along them, and where each starts.
TEST_F(RoundedSolidTest, TheOctahedronsThreeSquaresThroughTheAxisVertices) {
  Octahedron* octahedron = Create<Octahedron>("octahedron");
  ASSERT_NE(octahedron, nullptr);
  octahedron->SetParam("roundness", 0.5, nxWhoUser, true);
  const auto loops = octahedron->OutlineLoops();
  ASSERT_EQ(loops.size(), 3u);
  // With roundness 0.5, r = 1/7, s = 0.5 - 0.25 = 0.25 is the distance of each corner centre from
  // the origin, and o = r / sqrt(2), about 0.101, is the radius split equally over two axes. An
  // arc starts 45 degrees before its axis, hence the first point (0, -s - o, -o).
  const double r = 0.5 * 0.2857142857142857, o = r / 1.4142135623730951, s = 0.5 - 1.75 * r;
  const int flat[3] = {0, 1, 2};  // the axis each square leaves out
  // Each starts at its first corner centre p + b, less u.
  const nxVector first[3] = {nxVector(0, -s - o, -o), nxVector(-o, 0, -s - o),
                             nxVector(-s - o, -o, 0)};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(loops[k].size(), 44u);
    ExpectVector(loops[k][0], first[k], 1e-12);
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (const nxVector& p : loops[k]) {
      const double c[3] = {p.x, p.y, p.z};
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
    }
    for (int a = 0; a < 3; ++a) {
      // Eleven points per arc mean steps of 9 degrees, so the sixth lies at 45 degrees, right on
      // the axis. That is why s + r, about 0.393, is met to rounding error and not just
      // approached.
      const double extent = a == flat[k] ? 0.0 : s + r;
      EXPECT_NEAR(lo[a], -extent, 1e-12) << a;
      EXPECT_NEAR(hi[a], extent, 1e-12) << a;
    }
  }
}

TEST(RoundRectangle, FourQuarterArcsWithBothEndsAboutTheCornerCentres) {
  // The edges have different lengths, so exchanging a and b would show. u and v carry the radius
  // of 0.1 as their length; p, a and b describe the rectangle of corner centres, not the outer
  // outline.
  const nxVector p(0, 0, 0), a(2, 0, 0), b(0, 1, 0), u(0.1, 0, 0), v(0, 0.1, 0);
  const std::vector<nxVector> loop = RoundedSolid::RoundRectangle(p, a, b, u, v, 45.0);
  ASSERT_EQ(loop.size(), 12u);
  const nxVector centres[4] = {p + b, p + b + a, p + a, p};
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j < 3; ++j) {
      // Arc k starts at 90k degrees, where arc k - 1 ended, but about the next centre, so the step
      // between them is a straight side. Arc 0 about (0, 1, 0) runs from (-0.1, 1, 0) to (0, 1.1,
      // 0), and arc 1 about (2, 1, 0) starts at (2, 1.1, 0). The last arc ends at (-0.1, 0, 0),
      // and the closing side leads back to the first point.
      const double theta = (90.0 * k + 45.0 * j) * 3.141592653589793 / 180.0;
      ExpectVector(loop[3 * k + j], centres[k] - u * std::cos(theta) + v * std::sin(theta), 1e-12);
    }
  }
}

}  // namespace
