// Tests of the planet: user creation, the texture-following table, the sub-scene, the preview
// answers, older names and the active shadable object.
#include "plugins/corenodes/planet/planet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader_test_util.h"
#include "plugins/corenodes/planet/unavailable_class_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/terrain/heightfield_shader.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// The planet's default radius in metres, which many expected values below are built from.
constexpr double kEarth = 6378000.0;

// A real camera, and a node that names the active camera as a render node does, under names of
// this test's own.
constexpr char kCameraClass[] = "planet_test_camera";
constexpr char kRenderClass[] = "planet_test_render";

class NamesACamera : public nxBase {
 public:
  // The single parameter holds a camera's name. Making this node the window's active render node
  // is what gives the project an active camera.
  NamesACamera() { Param(camera, "camera", nxString()); }
  nxString camera;
};

// Creation and deletion functions in the form the class pool takes; what Make allocates with new,
// Delete releases.
template <class T>
nxBase* Make() {
  return new T;
}
void Delete(nxBase* node) { delete node; }

void RegisterCameraAndRenderNode() {
  int id = 0;
  // The class pool is global and outlives one test, so a repeated call must not add the same names
  // again.
  if (nxClasses.FindClassIdFromClassName(id, nxString(kCameraClass))) return;
  nxClasses.AddClass(nxString("object"), nxString(kCameraClass), &Make<apCameraNode>, &Delete,
                     nxString());
  nxClasses.AddClass(nxString("render"), nxString(kRenderClass), &Make<NamesACamera>, &Delete,
                     nxString());
}

// A tolerance of 0 asks for equal values, which suits numbers that are copied and not computed.
void ExpectVector(const nxVector& v, const nxVector& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(v.x, expected.x, tolerance);
  EXPECT_NEAR(v.y, expected.y, tolerance);
  EXPECT_NEAR(v.z, expected.z, tolerance);
}

// If the read fails the test is marked as failed and the zero vector is returned, so the caller
// carries on with a defined value.
nxVector VectorParam(nxBase& node, const char* name) {
  nxVector v(0, 0, 0);
  EXPECT_TRUE(node.GetParam(name, v, nullptr)) << name;
  return v;
}

template <class T>
T ParamOf(nxBase& node, const char* name) {
  // Value-initialised, so that a failed read returns zero or an empty value and not an
  // indeterminate one.
  T value{};
  EXPECT_TRUE(node.GetParam(name, value, nullptr)) << name;
  return value;
}

nxString LinkOf(nxBase& node, const char* name) {
  int index = 0;
  nxFile link;
  // The question mark tells a missing parameter from a link that exists but is empty.
  if (!node.FindParam(index, name) || !node.GetParam(index, link, nullptr)) return nxString("?");
  return link.LinkString();
}

class PlanetTest : public testing::Test {
 protected:
  // The node classes must be registered before anything is created by name. The project gets no
  // window, so tests that need a camera or an active object make a windowed project of their own.
  void SetUp() override {
    ASSERT_TRUE(corenodestest::LoadCoreNodes());
    project.InitProject(nullptr);
  }

  // A planet as a user creates it, with its children.
  Planet* Create() {
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = nxCreateObject(nxString("planet"), &project, 1); });
    // Null if creation failed or gave another class, so each test checks the result before using
    // it.
    return dynamic_cast<Planet*>(node);
  }
  // The planet's sub-scene after a (re)build.
  const nxScene& Build(Planet& planet) {
    // Each call starts from a new outer scene, so nothing an earlier Make added there carries
    // over. The fixture keeps it alive while the test reads the returned sub-scene.
    scene = std::make_unique<nxScene>();
    scene->Init();
    EXPECT_TRUE(planet.Make(*scene, nxSceneMaker::kContextRender));
    return *planet.SubScene();
  }

  // Members are destroyed in reverse order: the scene goes before the project that holds the
  // planet built into it.
  apProject project;
  std::unique_ptr<nxScene> scene;
};

// Creating a planet as a user does also makes two children, a fractal surface and an atmosphere,
// and links the planet to both. The test reads back the settings they are given, then checks how
// the atmospheres are numbered.
TEST_F(PlanetTest, AUserPlanetGetsAFractalSurfaceAndANumberedAtmosphere) {
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  EXPECT_TRUE(planet->IsTrue("is_planet"));
  // Without a camera the planet starts at the origin.
  ExpectVector(VectorParam(*planet, "centre"), nxVector(0, 0, 0), 0);
  ASSERT_EQ(planet->NumChildren(), 2);

  // The link holds a name, which is looked up starting from the planet.
  nxBase* fractal = planet->NodeByPath(LinkOf(*planet, "surface_shader"));
  ASSERT_NE(fractal, nullptr);
  EXPECT_EQ(fractal->RegisteredClassName(), nxString("power_fractal_shader_v3"));
  // Half the planet's radius, 3189000 m, so the largest features match the size of the body.
  EXPECT_EQ(ParamOf<double>(*fractal, "feature_scale"), 0.5 * kEarth);
  EXPECT_EQ(ParamOf<double>(*fractal, "lead-in_scale"), 0.5 * kEarth);
  EXPECT_EQ(ParamOf<int>(*fractal, "noise_octaves"), 16);
  EXPECT_EQ(ParamOf<double>(*fractal, "displacement_amplitude"), 5000.0);
  EXPECT_EQ(ParamOf<double>(*fractal, "displacement_spike_limit"), 0.25);
  EXPECT_EQ(ParamOf<unsigned char>(*fractal, "continue_spike_limit"), 1);
  EXPECT_EQ(ParamOf<int>(*fractal, "noise_flavour"), 3);
  EXPECT_EQ(ParamOf<int>(*fractal, "lead-in_warp_effect"), 1);
  EXPECT_EQ(ParamOf<unsigned char>(*fractal, "less_warp_at_feature_scale"), 1);
  EXPECT_EQ(ParamOf<nxManRgb>(*fractal, "high_colour").Rgb(), nxFCol(0.3f, 0.3f, 0.3f));
  EXPECT_EQ(ParamOf<nxManRgb>(*fractal, "low_colour").Rgb(), nxFCol(0.1f, 0.1f, 0.1f));
  EXPECT_EQ(ParamOf<nxManRgb>(*fractal, "high_colour").tag, 100);
  EXPECT_EQ(ParamOf<nxManRgb>(*fractal, "low_colour").tag, 100);
  EXPECT_EQ(ParamOf<unsigned char>(*fractal, "apply_low_colour"), 1);
  EXPECT_EQ(ParamOf<double>(*fractal, "colour_roughness"), 2.5);
  EXPECT_EQ(ParamOf<double>(*fractal, "displacement_roughness"), 1.5);
  EXPECT_EQ(ParamOf<double>(*fractal, "noise_variation"), 1.5);

  EXPECT_EQ(LinkOf(*planet, "atmosphere_shader"), nxString("Atmosphere 01"));
  nxBase* atmosphere = planet->NodeByPath(nxString("Atmosphere 01"));
  ASSERT_NE(atmosphere, nullptr);
  ExpectVector(VectorParam(*atmosphere, "centre"), nxVector(0, 0, 0), 0);
  EXPECT_EQ(ParamOf<double>(*atmosphere, "radius"), kEarth);

  // The internal shaders exist but are not children, so they are never saved or shown.
  ASSERT_NE(planet->BodyShader(), nullptr);
  ASSERT_NE(planet->TextureTransformShader(), nullptr);
  for (int i = 0; i < planet->NumChildren(); ++i) {
    EXPECT_NE(planet->Child(i), planet->BodyShader());
    EXPECT_NE(planet->Child(i), planet->TextureTransformShader());
  }

  // Names are unique among siblings: another planet's atmosphere is its own 01, a second
  // atmosphere beside the first is 02.
  Planet* second = Create();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(LinkOf(*second, "atmosphere_shader"), nxString("Atmosphere 01"));
  // Running the first-creation step again adds another atmosphere next to the existing one, which
  // forces the next number, and points the link at the new one.
  nxtest::Capture([&] { EXPECT_TRUE(planet->OnFirstCreate()); });
  EXPECT_EQ(LinkOf(*planet, "atmosphere_shader"), nxString("Atmosphere 02"));
}

// One child failing must not stop the other: in each case the planet itself is created with one
// child, and just the link of the missing child stays empty.
TEST_F(PlanetTest, AChildThatCannotBeMadeLeavesItsLinkEmpty) {
  struct Case {
    const char* missing;
    const char* surfaceLink;  // null: the fractal child's name
    const char* atmosphereLink;
  };
  const Case kCases[] = {
      {"planet_atmosphere", nullptr, ""},
      {"power_fractal_shader_v3", "", "Atmosphere 01"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.missing);
    // A project per case, so children made in one case cannot be found in the next.
    apProject scope;
    scope.InitProject(nullptr);
    // The class is unavailable while this object lives. It is local to the loop body because the
    // second case needs the atmosphere class that the first case takes away.
    planettest::UnavailableClass missing(c.missing);
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = nxCreateObject(nxString("planet"), &scope, 1); });
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->NumChildren(), 1);
    // With the atmosphere missing, the fractal is the one child, so its name is read from there
    // instead of being written into the table.
    const nxString surface = c.surfaceLink ? nxString(c.surfaceLink) : node->Child(0)->Name();
    EXPECT_EQ(LinkOf(*node, "surface_shader"), surface);
    EXPECT_EQ(LinkOf(*node, "atmosphere_shader"), nxString(c.atmosphereLink));
  }
}

// The active camera is reached through a window, a render node and the camera it names, so the
// test sets up that whole chain before it creates the planet.
TEST_F(PlanetTest, WithACameraAUserPlanetStartsTenRadiiAlongItsView) {
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject windowed;
  windowed.InitProject(&window);
  RegisterCameraAndRenderNode();
  nxBase* camera = nullptr;
  nxBase* render = nullptr;
  nxtest::Capture([&] {
    camera = nxCreateObject(nxString(kCameraClass), &windowed, 1);
    render = nxCreateObject(nxString(kRenderClass), &windowed, 1);
  });
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(render, nullptr);
  camera->SetParam("position", nxVector(100, 200, 300), nxWhoUser, true);
  // Turned a quarter about Y, the camera looks along +x.
  camera->SetParam("rotation", nxVector(0, 90, 0), nxWhoUser, true);
  ASSERT_TRUE(render->SetParam("camera", camera->Name(), nxWhoUser));
  window.SetActiveRenderNode(render);
  // Checked before the planet is made: without an active camera it would start at the origin and
  // the failure below would be misleading.
  ASSERT_EQ(windowed.PActiveCameraNode(), camera);

  nxBase* planet = nullptr;
  nxtest::Capture([&] { planet = nxCreateObject(nxString("planet"), &windowed, 1); });
  ASSERT_NE(planet, nullptr);
  // Ten radii along +x from the camera: x becomes 100 + 63780000 = 63780100, while y and z stay
  // those of the camera.
  const nxVector start(100 + 10 * kEarth, 200, 300);
  // The default tolerance is too tight at this distance: a rounding error of 6e-17 in the
  // direction, times 63780000, is already about 4e-9.
  ExpectVector(VectorParam(*planet, "centre"), start, 1e-6);
  // The atmosphere is made after the move and starts where the planet does.
  nxBase* atmosphere = planet->NodeByPath(LinkOf(*planet, "atmosphere_shader"));
  ASSERT_NE(atmosphere, nullptr);
  ExpectVector(VectorParam(*atmosphere, "centre"), start, 1e-6);
  // The project is declared after the window and destroyed before it, so the window has to let go
  // of the render node first.
  window.SetActiveRenderNode(nullptr);
}

TEST_F(PlanetTest, TheTextureTransformFollowsTheTwoSwitches) {
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  // Three different angles and a centre off the origin, so that swapped axes or a wrong sign would
  // show in the results.
  const nxVector c(100, -2000, 300), rot(10, 20, 30);
  planet->SetParam("centre", c, nxWhoUser, true);
  planet->SetParam("rotation", rot, nxWhoUser, true);
  // R·c from the rotation part of the planet's transform, worked out apart from the table.
  const double k = apSceneMaker::kDegToRad;
  // The rotation parameter is in degrees. The angles about X and Z are negated and the one about Y
  // is not, and the order of the three turns matters as well.
  const nxTransform<double> r =
      nxRotateY<double>(rot.y * k) * nxRotateX<double>(-rot.x * k) * nxRotateZ<double>(-rot.z * k);
  const nxVector rc = r.Point(c);
  ExpectVector(planet->RotateByPlanet(c), rc, 1e-6);

  struct Case {
    unsigned char translate, rotate;
    unsigned char translateShader, rotateShader;
    nxVector translateBy, rotateBy;
  };
  const nxVector zero(0, 0, 0);
  // Turning without moving must leave the planet's centre where it is. The turn takes c to R·c, so
  // a move by c - R·c brings it back to c. This is why the third row switches the shader's
  // translation on although the planet's own translate switch is off.
  const Case kCases[] = {
      {1, 1, 1, 1, c, rot},
      {1, 0, 1, 0, c, zero},
      {0, 1, 1, 1, c - rc, rot},
      {0, 0, 0, 0, zero, zero},
  };
  nxShader& t = *planet->TextureTransformShader();
  for (const Case& e : kCases) {
    SCOPED_TRACE(testing::Message() << int(e.translate) << int(e.rotate));
    planet->SetParam("translate_textures_with_planet", e.translate, nxWhoUser, true);
    planet->SetParam("rotate_textures_with_planet", e.rotate, nxWhoUser, true);
    // Called directly, so the checks on the transform shader do not depend on a scene build.
    planet->UpdateShaderTransforms();
    EXPECT_EQ(ParamOf<unsigned char>(t, "translate_shader"), e.translateShader);
    EXPECT_EQ(ParamOf<unsigned char>(t, "rotate_shader"), e.rotateShader);
    ExpectVector(VectorParam(t, "translate_by"), e.translateBy, 1e-6);
    ExpectVector(VectorParam(t, "rotate_by"), e.rotateBy, 0);
    const nxScene& sub = Build(*planet);
    ASSERT_EQ(sub.NumMaterials(), 1u);
    // With both switches off the material uses the linked surface itself, here the planet's first
    // child, and the transform shader is left out.
    const nxShader* expected = (e.translate || e.rotate)
                                   ? planet->TextureTransformShader()
                                   : dynamic_cast<nxShader*>(planet->Child(0));
    // Material numbers start at 1. Colour and displacement must go through the same shader, or the
    // relief would part from its texture when the planet moves.
    EXPECT_EQ(sub.GetPMaterial(1)->surfaceShader, expected);
    EXPECT_EQ(sub.GetPMaterial(1)->surfaceDisplacer, expected);
  }

  // Turning only at rotation 0 moves the textures by exactly nothing.
  planet->SetParam("rotation", zero, nxWhoUser, true);
  planet->SetParam("rotate_textures_with_planet", static_cast<unsigned char>(1), nxWhoUser, true);
  planet->UpdateShaderTransforms();
  const nxVector by = VectorParam(t, "translate_by");
  EXPECT_EQ(by.x, 0.0);
  EXPECT_EQ(by.y, 0.0);
  EXPECT_EQ(by.z, 0.0);
  // The transform shader wraps the linked surface by its full path.
  Build(*planet);
  EXPECT_EQ(LinkOf(t, "shader"), planet->Child(0)->NameAndPath());
}

TEST_F(PlanetTest, TheSubSceneIsAUnitSphereMovedTurnedAndScaledWithOneMaterial) {
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  planet->SetParam("centre", nxVector(5, 6, 7), nxWhoUser, true);
  planet->SetParam("radius", 1000.0, nxWhoUser, true);
  planet->SetParam("rotation", nxVector(0, 90, 0), nxWhoUser, true);
  planet->SetParam("displacement_tolerance", 0.5, nxWhoUser, true);
  // The sphere's points are not moved one by one: size, turn and position lie in the transform of
  // the sub-scene.
  const nxScene& sub = Build(*planet);
  EXPECT_EQ(sub.NumPts(), 26u);
  ASSERT_EQ(sub.NumMaterials(), 1u);
  const nxMaterial& m = *sub.GetPMaterial(1);
  EXPECT_EQ(m.geometryDisplacer, planet->BodyShader());
  // The atmosphere belongs to the scene's list of atmospheres and not to the material of the
  // surface.
  EXPECT_EQ(m.atmosShader, nullptr);
  EXPECT_EQ(m.displacementTolerance, 0.5f);
  // RotateY(90) takes +x to -z.
  ExpectVector(sub.GetTransform().Point(nxVector(1, 0, 0)), nxVector(5, 6, 7 - 1000), 1e-6);
  // The body shader knows the planet's sphere.
  ExpectVector(VectorParam(*planet->BodyShader(), "centre"), nxVector(5, 6, 7), 0);
  EXPECT_EQ(ParamOf<double>(*planet->BodyShader(), "radius"), 1000.0);

  planet->SetParam("render_surface", static_cast<unsigned char>(0), nxWhoUser, true);
  // Switching the surface off removes the points but keeps the material, so code that reads
  // material 1 still finds it.
  const nxScene& bare = Build(*planet);
  EXPECT_EQ(bare.NumPts(), 0u);
  EXPECT_EQ(bare.NumMaterials(), 1u);
}

TEST_F(PlanetTest, TheAtmosphereIsAddedOnlyWhenSwitchedOnAndFollowsThePlanet) {
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  nxBase* atmosphere = planet->NodeByPath(nxString("Atmosphere 01"));
  ASSERT_NE(atmosphere, nullptr);
  EXPECT_EQ(Build(*planet).NumAtmospheres(), 1u);
  planet->SetParam("centre", nxVector(1, 2, 3), nxWhoUser, true);
  planet->SetParam("radius", 500.0, nxWhoUser, true);
  // Read without another Build: changing the planet's parameters is enough to update the
  // atmosphere.
  ExpectVector(VectorParam(*atmosphere, "centre"), nxVector(1, 2, 3), 0);
  EXPECT_EQ(ParamOf<double>(*atmosphere, "radius"), 500.0);

  planet->SetParam("render_atmosphere", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_EQ(Build(*planet).NumAtmospheres(), 0u);
  // A link to nothing adds nothing and is no failure.
  planet->SetParam("render_atmosphere", static_cast<unsigned char>(1), nxWhoUser, true);
  // The name resolves to no node while the switch is on. Build itself checks that Make still
  // returns true.
  planet->SetParam("atmosphere_shader", nxString("Nowhere"), nxWhoUser);
  EXPECT_EQ(Build(*planet).NumAtmospheres(), 0u);
}

TEST_F(PlanetTest, PreviewAnswersMoveCentreAndRotationWithoutAScaleHandle) {
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  // Centred one radius below the origin, the planet just touches it from below: the box runs from
  // -2 radii to 0 in y and from -1 radius in x.
  planet->SetParam("centre", nxVector(0, -kEarth, 0), nxWhoUser, true);
  const nxBoundingBox box = planet->BoundingBoxL();
  EXPECT_EQ(box.min.y, -2 * kEarth);
  EXPECT_EQ(box.max.y, 0.0);
  EXPECT_EQ(box.min.x, -kEarth);
  // The handle calls take an offset and not a new position, so (1, 2, 3) is added to the centre.
  // The rotation call below adds to a rotation of 0.
  planet->MoveHandlePositionT(nxVector(1, 2, 3), nxWhoUser);
  ExpectVector(VectorParam(*planet, "centre"), nxVector(1, -kEarth + 2, 3), 0);
  ExpectVector(planet->HandlePositionL(), nxVector(1, -kEarth + 2, 3), 0);
  planet->MoveHandleRotationT(nxVector(10, 0, -5), nxWhoUser);
  ExpectVector(planet->HandleRotation(), nxVector(10, 0, -5), 0);
  EXPECT_EQ(planet->GetRotationAxes(), 7);
  // No scale axes, so the preview offers no scale handle and the size is changed through the
  // radius parameter.
  EXPECT_EQ(planet->GetScaleAxes(), 0);
  EXPECT_EQ(planet->GetPreviewColour().Rgb(), nxFCol(0.25f, 0.75f, 0.75f));
  EXPECT_EQ(planet->GetPreviewColour().tag, 100);
  EXPECT_TRUE(planet->IsPreviewEnabled());
  planet->SetParam("show_b-box_in_preview", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_FALSE(planet->IsPreviewEnabled());
}

TEST_F(PlanetTest, OlderProjectsNameTheCentreAndRotationDifferently) {
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  // The older names must reach the current parameters, so the values are read back under the new
  // names.
  ASSERT_TRUE(planet->SetParamFromString("center", nxString("1 2 3"), nxWhoSystem));
  ASSERT_TRUE(planet->SetParamFromString("rotate", nxString("4 5 6"), nxWhoSystem));
  ExpectVector(VectorParam(*planet, "centre"), nxVector(1, 2, 3), 0);
  ExpectVector(VectorParam(*planet, "rotation"), nxVector(4, 5, 6), 0);
}

TEST_F(PlanetTest, TheFirstPlanetIsTheActiveShadableObjectUntilDestroyed) {
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject windowed;
  windowed.InitProject(&window);
  nxBase* first = nullptr;
  nxBase* second = nullptr;
  nxtest::Capture([&] {
    first = nxCreateObject(nxString("planet"), &windowed, 1);
    second = nxCreateObject(nxString("planet"), &windowed, 1);
  });
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The first planet becomes the active object, and creating a second one does not take that place
  // from it.
  EXPECT_EQ(windowed.PActiveShadableObject(nullptr), first);
  // The pointer first is dangling after this call and is not used again.
  ASSERT_TRUE(windowed.DestroyChild(first->Name(), true));
  // The second planet does not move up by itself: the project is left without an active object.
  EXPECT_EQ(windowed.PActiveShadableObject(nullptr), nullptr);
}

TEST_F(PlanetTest, WithoutItsInternalShadersThePlanetStillBuildsABareSphere) {
  // Both classes stay unavailable until the end of the test, so the planet can create neither of
  // its internal shaders.
  planettest::UnavailableClass body("sphere_geometry_shader");
  planettest::UnavailableClass transform("transform_shader");
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  EXPECT_EQ(planet->BodyShader(), nullptr);
  EXPECT_EQ(planet->TextureTransformShader(), nullptr);
  // This switch would send the textures through the transform shader, so the update and the build
  // below run the paths that must cope with its absence.
  planet->SetParam("rotate_textures_with_planet", static_cast<unsigned char>(1), nxWhoUser, true);
  planet->UpdateShaderTransforms();
  const nxScene& sub = Build(*planet);
  EXPECT_EQ(sub.NumPts(), 26u);
  ASSERT_EQ(sub.NumMaterials(), 1u);
  EXPECT_EQ(sub.GetPMaterial(1)->geometryDisplacer, nullptr);
  // With texture rotation on, the material asks for the transform shader. That one is missing, so
  // the entry is null although the fractal child exists.
  EXPECT_EQ(sub.GetPMaterial(1)->surfaceShader, nullptr);
}

TEST_F(PlanetTest, HeadlessTheHeightfieldShaderPlacesOnTheFirstPlanet) {
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  // Each value differs from the defaults the heightfield shader would fall back on, so a match
  // proves that it was read from this planet.
  planet->SetParam("centre", nxVector(1, -1000, 2), nxWhoUser, true);
  planet->SetParam("radius", 1000.0, nxWhoUser, true);
  planet->SetParam("lat_long_at_apex", nx2Vector(45, -120), nxWhoUser, true);
  nxBase* node = nullptr;
  nxtest::Capture([&] { node = nxCreateObject(nxString("heightfield_shader"), &project, 1); });
  auto* shader = dynamic_cast<HeightfieldShader*>(node);
  ASSERT_NE(shader, nullptr);
  // The project has no window and therefore no active object to ask for, yet the lookup must still
  // reach the planet.
  const HeightfieldShader::Planet found = shader->FindPlanet();
  EXPECT_TRUE(found.found);
  ExpectVector(found.centre, nxVector(1, -1000, 2), 0);
  EXPECT_EQ(found.radius, 1000.0);
  EXPECT_EQ(found.latLongAtApex.x, 45.0);
  EXPECT_EQ(found.latLongAtApex.y, -120.0);
}

TEST_F(PlanetTest, ParametersLayoutDefaultsHintsAndActions) {
  // Built directly and not through nxCreateObject, so the first-creation step does not run. That
  // is why the links below are empty and the centre is one radius below the origin, not at it as
  // for a user's planet.
  Planet planet;
  int first = 0;
  // The parameters before this one come from the base classes; the comparison starts at the
  // planet's own.
  ASSERT_TRUE(planet.FindParam(first, "show_b-box_in_preview"));
  const std::vector<std::string> expected = {
      "show_b-box_in_preview", "tab main_tab", "render_surface", "[5]",
      "translate_textures_with_planet", "render_atmosphere", "[5]", "rotate_textures_with_planet",
      "[6]", "[27]", "lat_long_at_apex", "[28]", "[6]", "[27]", "centre", "rotation", "radius",
      "[6]", "heading", "elevation", "distance", "[28]", "[6]", "[27]", "surface_shader",
      "atmosphere_shader", "[28]", "[6]", "[27]", "displacement_tolerance", "[28]", "[16]",
      "tab import_tab",
      // What the scene maker declares for motion import, separator first.
      "import_separator", "[27]", "import_offset", "[18]", "import_scale", "[13]", "[29]",
      "import_motion_filename", "[4]", "button import_motion_button", "[28]", "[16]"};
  EXPECT_EQ(corenodestest::DescribeParams(planet, first), expected);

  EXPECT_EQ(ParamOf<unsigned char>(planet, "show_b-box_in_preview"), 1);
  EXPECT_EQ(ParamOf<unsigned char>(planet, "render_surface"), 1);
  EXPECT_EQ(ParamOf<unsigned char>(planet, "render_atmosphere"), 1);
  EXPECT_EQ(ParamOf<unsigned char>(planet, "translate_textures_with_planet"), 0);
  EXPECT_EQ(ParamOf<unsigned char>(planet, "rotate_textures_with_planet"), 0);
  const nx2Vector apex = ParamOf<nx2Vector>(planet, "lat_long_at_apex");
  EXPECT_EQ(apex.x, 0.0);
  EXPECT_EQ(apex.y, 0.0);
  ExpectVector(VectorParam(planet, "centre"), nxVector(0, -kEarth, 0), 0);
  ExpectVector(VectorParam(planet, "rotation"), nxVector(0, 0, 0), 0);
  EXPECT_EQ(ParamOf<double>(planet, "radius"), kEarth);
  EXPECT_EQ(ParamOf<double>(planet, "displacement_tolerance"), 1.0);
  EXPECT_EQ(LinkOf(planet, "surface_shader"), nxString());
  EXPECT_EQ(LinkOf(planet, "atmosphere_shader"), nxString());
  EXPECT_TRUE(planet.IsTrue("is_planet"));

  // Hint settings come back as text, so they are compared as strings.
  EXPECT_EQ(corenodestest::HintSetting(planet, "radius", "min_value"), "100");
  EXPECT_EQ(corenodestest::HintSetting(planet, "radius", "max_value"), "71492000");
  EXPECT_EQ(corenodestest::HintSetting(planet, "radius", "focus_power"), "4");
  EXPECT_EQ(corenodestest::HintSetting(planet, "displacement_tolerance", "max_value"), "2");

  // Each render switch activates its own link.
  struct Action {
    const char* source;
    const char* target;
  };
  for (const Action& a : {Action{"render_surface", "surface_shader"},
                          Action{"render_atmosphere", "atmosphere_shader"}}) {
    SCOPED_TRACE(a.source);
    int target = 0;
    ASSERT_TRUE(planet.FindParam(target, a.target));
    for (unsigned char on : {0, 1}) {
      planet.SetParam(a.source, on, nxWhoSystem, true);
      // The link's field must follow the switch both ways. Off is tried first, since both switches
      // start on and a field that is enabled from the beginning would prove nothing.
      EXPECT_EQ(planet.IsParamGuiActivated(target), on == 1);
    }
  }
}

TEST_F(PlanetTest, AnUnresolvedSurfaceGivesTheDefaultShaderAndClearsTheTransform) {
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  nxShader& t = *planet->TextureTransformShader();
  Build(*planet);
  // The link has to be filled by a first build, or finding it empty later would not show that it
  // was cleared.
  ASSERT_NE(LinkOf(t, "shader"), nxString());
  struct Case {
    const char* name;
    const char* link;
  };
  for (const Case& c : {Case{"nowhere", "Nowhere"}, Case{"empty", ""}}) {
    SCOPED_TRACE(c.name);
    planet->SetParam("surface_shader", nxString(c.link), nxWhoUser);
    const nxScene& sub = Build(*planet);
    // A name left over from the earlier build would keep the transform shader wrapped around a
    // surface the planet no longer uses.
    EXPECT_EQ(LinkOf(t, "shader"), nxString());
    ASSERT_EQ(sub.NumMaterials(), 1u);
    const nxShader* shader = sub.GetPMaterial(1)->surfaceShader;
    ASSERT_NE(shader, nullptr);
    // One shared default shader, so that the sphere does not render black.
    EXPECT_EQ(shader->RegisteredClassName(), nxString("default_shader"));
    EXPECT_EQ(sub.GetPMaterial(1)->surfaceDisplacer, shader);
  }
}

TEST_F(PlanetTest, EveryAtmosphereInTheChainFollowsThePlanet) {
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  nxBase* inner = planet->NodeByPath(nxString("Atmosphere 01"));
  ASSERT_NE(inner, nullptr);
  nxBase* between = nullptr;
  nxBase* outer = nullptr;
  nxtest::Capture([&] {
    // Made as children of the planet, so that plain names are enough for the links between them.
    between = planet->CreateChild(nxString("power_fractal_shader_v3"));
    outer = planet->CreateChild(nxString("planet_atmosphere"));
  });
  ASSERT_NE(between, nullptr);
  ASSERT_NE(outer, nullptr);
  // outer -> a plain shader -> inner: the walk passes over what is not an atmosphere.
  ASSERT_TRUE(between->SetParam("input_node", inner->Name(), nxWhoUser));
  ASSERT_TRUE(outer->SetParam("input_node", between->Name(), nxWhoUser));
  ASSERT_TRUE(planet->SetParam("atmosphere_shader", outer->Name(), nxWhoUser));
  // Confirms the chain before the real check: if a link did not resolve, the walk would end early
  // and the inner atmosphere would fail for the wrong reason.
  ASSERT_EQ(dynamic_cast<nxShader*>(outer)->InputShader(), between);
  ASSERT_EQ(dynamic_cast<nxShader*>(between)->InputShader(), inner);
  Build(*planet);
  // The planet's link names just the outer atmosphere, so the inner one can follow only if the
  // walk goes on through the shader between them.
  planet->SetParam("centre", nxVector(7, 8, 9), nxWhoUser, true);
  planet->SetParam("radius", 3000.0, nxWhoUser, true);
  for (nxBase* a : {inner, outer}) {
    SCOPED_TRACE(a->Name().Str());
    ExpectVector(VectorParam(*a, "centre"), nxVector(7, 8, 9), 0);
    EXPECT_EQ(ParamOf<double>(*a, "radius"), 3000.0);
  }
  int index = 0;
  // Passes if the shader has no radius parameter or has one with another value. The order matters:
  // ParamOf would report a failure for a missing parameter, so it runs after FindParam succeeds.
  EXPECT_FALSE(between->FindParam(index, "radius") &&
               ParamOf<double>(*between, "radius") == 3000.0);
}

// An atmosphere that counts the changes made to its sphere.
class SphereProbe : public nxshadetest::HalfFog {
 public:
  // Registers its sphere under the names the planet writes to, with a radius that differs from the
  // planet's.
  SphereProbe() {
    Param(centre, "centre", nxVector(0, 0, 0));
    Param(radius, "radius", 1.0);
  }
  void OnParamChanged(int index, nxBase* changer) override {
    // Counts each notice, whichever parameter it is for, and then passes it on so the base class
    // behaves as usual.
    ++changes;
    nxshadetest::HalfFog::OnParamChanged(index, changer);
  }
  nxVector centre;
  double radius = 1.0;
  int changes = 0;
};

TEST_F(PlanetTest, TheAtmosphereSphereIsWrittenOnlyWhenItDiffers) {
  Planet* planet = Create();
  ASSERT_NE(planet, nullptr);
  auto* probe = new SphereProbe;
  // The probe is attached under the planet by hand and given a name for the link to find, so its
  // class needs no registration.
  probe->Init(planet, 1);
  probe->SetName(nxString("Probe"));
  // Assigned directly to the field, which raises no notice. It differs from the planet's centre at
  // the origin, so the centre needs writing as well as the radius.
  probe->centre = nxVector(5, 5, 5);
  ASSERT_TRUE(planet->SetParam("atmosphere_shader", nxString("Probe"), nxWhoUser));
  planet->UpdateShaderTransforms();
  ExpectVector(probe->centre, VectorParam(*planet, "centre"), 0);
  EXPECT_EQ(probe->radius, kEarth);
  // One notice for the centre and one for the radius, counted from the probe's construction on.
  EXPECT_EQ(probe->changes, 2);
  // Unchanged values raise no change notices, so the atmosphere does not redo its set-up.
  planet->UpdateShaderTransforms();
  EXPECT_EQ(probe->changes, 2);
}

}  // namespace
