// Tests of the object-generator base through a test generator: variation slots, lazy builds,
// population contexts, transform-only changes, frame-driven rebuilds and mesh displacers.
#include "lvlib/builtinnodes/object_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "lvlib/view3d/preview_display_options.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/param_hint.h"

namespace {

using objtest::FrameRoot;
using objtest::FuncShader;
using objtest::MakeNode;

// One triangle per build; the variation count and the displacer flag are set by the test.
class TestGenerator : public apObjectGenerator {
 public:
  TestGenerator() : apObjectGenerator(true) { Init2(); }
  explicit TestGenerator(bool renderable) : apObjectGenerator(renderable) { Init2(); }
  bool HasActiveMeshDisplacer() override { return displacer; }
  int NumVariations() override { return variations; }
  // The third point's y is the variation index plus one, so a test can tell from the mesh which
  // variation it was built for: variation 0 gives y 1 and variation 2 gives y 3. The triangle
  // refers to its points from 1. The geometry is added before ok is returned, so a failing build
  // still leaves points and a triangle in the scene it was handed.
  bool Generate(nxScene& scene, unsigned int material, unsigned char) override {
    // Counted before the result is known, so failed builds count as well.
    ++builds;
    lastVariation = CurrentVariation();
    scene.AddPoint({0, 0, 0});
    scene.AddPoint({1, 0, 0});
    scene.AddPoint({0, static_cast<float>(CurrentVariation() + 1), 0});
    scene.AddTri({{1, 2, 3}, {0, 0, 0}, {0, 0, 0}, material, -1, nullptr});
    return ok;
  }
  int variations = 1;
  bool displacer = false;
  bool ok = true;
  int builds = 0;
  int lastVariation = -1;
  int size = 1;

 private:
  // Both constructors come through here. "size" has to be declared before the shared tabbed
  // parameters; the other order would put it after the import entries and change the layout that
  // SharedParametersKeepTheirOrderAndLayout compares.
  void Init2() {
    Param(size, "size", 1);
    DeclareObjectGeneratorTabbedParams();
  }
};

class UnrenderableGenerator : public TestGenerator {
 public:
  // The flag is fixed in a default constructor because MakeNode is given only a type, a node name
  // and a parent, with no place for constructor arguments.
  UnrenderableGenerator() : TestGenerator(false) {}
};

class ObjectGeneratorTest : public ::testing::Test {
 protected:
  // The root comes first because the generator is created under it. Each test gets a new pair, so
  // builds starts at 0 and the parameters at their defaults.
  void SetUp() override {
    root = std::make_unique<FrameRoot>();
    gen = MakeNode<TestGenerator>("test_generator", root.get());
  }
  bool MakeIn(nxScene& scene, int context = nxSceneMaker::kContextRender) {
    return gen->Make(scene, context);
  }
  std::unique_ptr<FrameRoot> root;
  TestGenerator* gen = nullptr;
};

TEST_F(ObjectGeneratorTest, NoOrNegativeVariationsKeepOneSlot) {
  for (int n : {0, -3}) {
    SCOPED_TRACE(n);
    gen->variations = n;
    // Both passes use the same generator, so size goes from 1 to 2 and then to 3. The change
    // forces a new build; otherwise the second pass would only see the slot made for the first
    // count.
    gen->SetParam("size", gen->size + 1, nullptr, false);
    nxScene scene;
    scene.Init();
    EXPECT_TRUE(MakeIn(scene));
    EXPECT_EQ(gen->NumVariationSlots(), 1u);
  }
}

TEST_F(ObjectGeneratorTest, FirstBuildOfALaterVariationFillsItsOwnSlot) {
  gen->variations = 3;
  gen->SetCurrentVariation(2);
  nxScene scene;
  scene.Init();
  ASSERT_TRUE(MakeIn(scene, nxSceneMaker::kContextPopulationVariation));
  ASSERT_EQ(gen->NumVariationSlots(), 3u);
  // Asking for variation 2 makes room for all three slots but builds just that one; the others
  // stay null until they are requested.
  EXPECT_FALSE(gen->VariationScene(0));
  ASSERT_TRUE(gen->VariationScene(2));
  EXPECT_TRUE(gen->IsVariationGenerated(2));
  // Variation 0 later gets its own build, not variation 2's mesh.
  gen->SetCurrentVariation(0);
  MakeIn(scene, nxSceneMaker::kContextPopulationVariation);
  EXPECT_EQ(gen->builds, 2);
  ASSERT_TRUE(gen->VariationScene(0));
  // The y values identify the meshes: 0 + 1 = 1 in slot 0 and 2 + 1 = 3 in slot 2, so the later
  // build has not overwritten the earlier one.
  EXPECT_EQ(gen->VariationScene(0)->GetPPoint(3)->y, 1.0f);
  EXPECT_EQ(gen->VariationScene(2)->GetPPoint(3)->y, 3.0f);
}

TEST_F(ObjectGeneratorTest, VariationBeyondTheCountBuildsTheLast) {
  gen->variations = 3;
  nxScene scene;
  scene.Init();
  MakeIn(scene);
  // The valid indices are 0 to 2, so the mesh for 7 is kept in slot 2, while CurrentVariation
  // still reports 7 during Generate.
  gen->SetCurrentVariation(7);
  EXPECT_TRUE(MakeIn(scene));
  EXPECT_EQ(gen->lastVariation, 7);  // the derived node sees the requested index
  EXPECT_TRUE(gen->IsVariationGenerated(2));
  // One group came from the first Make with variation 0 and one from the request for 7.
  EXPECT_EQ(scene.NumGroups(), 2u);
  // Built once: a second request uses the slot.
  const int builds = gen->builds;
  MakeIn(scene);
  EXPECT_EQ(gen->builds, builds);
}

TEST_F(ObjectGeneratorTest, PopulationMemberAddsOnlyForObjectFilesAndVariations) {
  gen->SetParam("population_mode", 1, nullptr, false);
  struct Case {
    int context;
    bool adds;
  };
  const Case kCases[] = {{nxSceneMaker::kContextRender, false},
                         {nxSceneMaker::kContextPreview, false},
                         {nxSceneMaker::kContextObjectFile, true},
                         {nxSceneMaker::kContextPopulationVariation, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.context);
    nxScene scene;
    scene.Init();
    // The return value and the group count must agree: true with one group added, false with none.
    // Each case has its own scene, so the groups do not add up across cases.
    EXPECT_EQ(MakeIn(scene, c.context), c.adds);
    EXPECT_EQ(scene.NumGroups(), c.adds ? 1u : 0u);
  }
}

// No parameter is set here, as population mode 0, the individual object, is the default. The same
// preview context adds nothing for a population member.
TEST_F(ObjectGeneratorTest, IndividualObjectAddsInThePreviewToo) {
  nxScene scene;
  scene.Init();
  EXPECT_TRUE(MakeIn(scene, nxSceneMaker::kContextPreview));
  EXPECT_EQ(scene.NumGroups(), 1u);
}

TEST_F(ObjectGeneratorTest, BuildPrintsItsCounts) {
  nxScene scene;
  scene.Init();
  // The capture has to begin before Make, since the line is printed during the build, and it ends
  // before the check so that a failure message reaches the real output.
  testing::internal::CaptureStdout();
  MakeIn(scene);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(std::string(gen->Name().Str()) + ": Generated 1 triangles, 0 particles"),
            std::string::npos)
      << out;
}

TEST(ObjectGenerator, UnrenderableHasNoShaderParamsAndNeverAdds) {
  objtest::RegisterDefaultShader();
  FrameRoot root;
  auto* gen = MakeNode<UnrenderableGenerator>("test_unrenderable_generator", &root, true);
  int index = 0;
  for (const char* name : {"population_mode", "surface_shader", "visibility", "flip_normals"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(gen->FindParam(index, name));
  }
  EXPECT_TRUE(gen->FindParam(index, "translate"));
  // With the same registered shader and creation arguments a renderable generator gets one child,
  // so the zero here is due to the renderable flag alone.
  EXPECT_EQ(gen->NumChildren(), 0);
  nxScene scene;
  scene.Init();
  // Make still runs the build once, but reports false and puts nothing into the caller's scene.
  EXPECT_FALSE(gen->Make(scene, nxSceneMaker::kContextRender));
  EXPECT_EQ(gen->builds, 1);
  EXPECT_EQ(scene.NumGroups(), 0u);
}

TEST(ObjectGenerator, FirstCreationMakesAndLinksTheDefaultShader) {
  objtest::RegisterDefaultShader();
  FrameRoot root;
  auto* gen = MakeNode<TestGenerator>("test_generator", &root, true);
  ASSERT_EQ(gen->NumChildren(), 1);
  nxString link;
  gen->GetParam("surface_shader", link, nullptr);
  // The parameter reads back as text, the name of the child shader. The material check below shows
  // that this name resolves to that very child, both as surface shader and as displacer.
  EXPECT_EQ(link, gen->Child(0)->Name());
  nxScene scene;
  scene.Init();
  gen->Make(scene, nxSceneMaker::kContextRender);
  const nxMaterial* material = gen->VariationScene(0)->GetPMaterial(1);
  EXPECT_EQ(material->surfaceShader, gen->Child(0));
  EXPECT_EQ(material->surfaceDisplacer, gen->Child(0));
  EXPECT_TRUE(material->doubleSided);
  EXPECT_FLOAT_EQ(material->displacementTolerance, 1.0f);
}

TEST_F(ObjectGeneratorTest, TranslateMovesWithoutRebuilding) {
  nxScene scene;
  scene.Init();
  MakeIn(scene);
  // The address is kept to show that the move leaves the stored scene in place; a rebuild with
  // identical content would not be enough.
  const nxScene* built = gen->VariationScene(0).get();
  gen->SetParam("translate", nxVector(5, 0, 0), nullptr, false);
  MakeIn(scene);
  EXPECT_EQ(gen->builds, 1);
  EXPECT_EQ(gen->VariationScene(0).get(), built);
  // The move has to reach both the generator's transform and the one held by the stored scene, so
  // the origin maps to x 5 in each.
  EXPECT_DOUBLE_EQ(gen->Transform().Point(nxVector(0, 0, 0)).x, 5.0);
  EXPECT_DOUBLE_EQ(built->GetTransform().Point(nxVector(0, 0, 0)).x, 5.0);
  // A parameter of the derived node rebuilds.
  gen->SetParam("size", 2, nullptr, false);
  MakeIn(scene);
  EXPECT_EQ(gen->builds, 2);
}

TEST_F(ObjectGeneratorTest, FrameMovesRebuildOnlyWithAMeshDisplacerBeyondTolerance) {
  struct Case {
    bool displacer;
    double frame;
    int builds;
  };
  // A move of 0.5 exceeds kFrameTolerance (1e-6) and gives a second build, 1e-7 stays below it,
  // and without a displacer even 0.5 changes nothing.
  const Case kCases[] = {{true, 0.5, 2}, {true, 1e-7, 1}, {false, 0.5, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frame);
    // This root hides the fixture's, so that every case starts with a new generator and a build
    // count of 0.
    FrameRoot root;
    auto* g = MakeNode<TestGenerator>("test_generator", &root);
    g->displacer = c.displacer;
    nxScene scene;
    scene.Init();
    g->Make(scene, nxSceneMaker::kContextRender);
    root.SetFrame(c.frame);
    g->Make(scene, nxSceneMaker::kContextRender);
    EXPECT_EQ(g->builds, c.builds);
  }
}

TEST_F(ObjectGeneratorTest, FailedGenerateLeavesAnEmptySlotUntilTheNextChange) {
  gen->ok = false;
  nxScene scene;
  scene.Init();
  EXPECT_FALSE(MakeIn(scene));
  EXPECT_FALSE(gen->VariationScene(0));
  // The generated flag is set even though the slot is null. That keeps the next Make from calling
  // Generate again, so a failing object is tried once per change and not on every Make.
  EXPECT_TRUE(gen->IsGenerated());
  EXPECT_FALSE(MakeIn(scene));
  EXPECT_EQ(gen->builds, 1);
}

TEST(MeshDisplacer, UnchangedPointsAndHistoryEqualToThePoints) {
  nxScene scene;
  scene.Init();
  scene.AddPoint({1, 2, 3});
  scene.AddPoint({0, 0, 0});
  // No move function is set, so the shader leaves points where they are and only counts its calls,
  // one for each point, including the one at the origin.
  FuncShader still;
  apObjectGeneratorOrReader::MovePointsWithMeshDisplacer(scene, true, still);
  EXPECT_EQ(still.calls, 2);
  ASSERT_EQ(scene.NumHistoricalPts(), 2u);
  for (uint32_t i = 1; i <= 2; ++i) {
    // Equality also catches a NaN from normalising the zero vector of the second point, because
    // NaN does not compare equal to itself.
    EXPECT_EQ(scene.GetPPoint(i)->x, scene.GetPPointHistory(i)->x);
    EXPECT_EQ(scene.GetPPoint(i)->z, scene.GetPPointHistory(i)->z);
  }
  EXPECT_EQ(scene.GetPPoint(1)->y, 2.0f);
}

TEST(MeshDisplacer, MovesAlongTheDirectionFromTheOrigin) {
  nxScene scene;
  scene.Init();
  scene.AddPoint({0, 3, 4});
  scene.AddPoint({0, 0, 0});
  FuncShader push;
  push.move = [](const nxVector& p, const nxVector& n) { return p + n; };
  FuncShader twice;
  twice.move = [](const nxVector& p, const nxVector& n) { return p + n; };
  apObjectGeneratorOrReader::MovePointsWithMeshDisplacers(scene, false, push, twice);
  // The point (0, 3, 4) is 5 from the origin, so its direction is (0, 0.6, 0.8). Two pushes of
  // length 1 take it to (0, 4.2, 5.6); the direction stays the same after the first push because
  // the point moves along its own ray.
  EXPECT_NEAR(scene.GetPPoint(1)->y, 3.0f + 2 * 0.6f, 1e-5);
  EXPECT_NEAR(scene.GetPPoint(1)->z, 4.0f + 2 * 0.8f, 1e-5);
  // The origin's direction is the zero vector.
  EXPECT_EQ(scene.GetPPoint(2)->x, 0.0f);
  // Two displacers make the history even without storeHistory; it keeps the old positions.
  ASSERT_EQ(scene.NumHistoricalPts(), 2u);
  EXPECT_EQ(scene.GetPPointHistory(1)->z, 4.0f);
}

// If the build did not store its frame, the comparison would keep seeing a move and every later
// Make would rebuild.
TEST_F(ObjectGeneratorTest, ADisplacedObjectRebuildsOncePerNewFrame) {
  gen->displacer = true;
  nxScene scene;
  scene.Init();
  MakeIn(scene);
  root->SetFrame(0.5);
  MakeIn(scene);
  MakeIn(scene);  // the build remembered frame 0.5
  EXPECT_EQ(gen->builds, 2);
}

TEST_F(ObjectGeneratorTest, FailedRebuildZeroesTheBoxAndTransform) {
  gen->SetParam("translate", nxVector(5, 0, 0), nullptr, false);
  nxScene scene;
  scene.Init();
  ASSERT_TRUE(MakeIn(scene));
  EXPECT_GT(gen->BoundingBoxL().max.x, 1);
  gen->ok = false;
  gen->SetParam("size", 2, nullptr, false);
  EXPECT_FALSE(MakeIn(scene));
  const nxBoundingBox box = gen->BoundingBoxL();
  EXPECT_EQ(box.min.x, 0);
  EXPECT_EQ(box.max.x, 0);
  EXPECT_EQ(box.max.y, 0);
  // The translate parameter is still 5, yet x stays 1 instead of becoming 6: without a built scene
  // the transform is the identity.
  EXPECT_EQ(gen->Transform().Point(nxVector(1, 2, 3)).x, 1);
}

// Records the hub's rebroadcasts of one message.
class PreviewChangeLog : public Orvane::OVMessenger {
 public:
  // Listening begins at construction, so the log must exist before the Make calls it is meant to
  // record.
  PreviewChangeLog() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kPreviewObjectsChangedMessage) data.push_back(message.GetData());
  }
  std::vector<void*> data;
};

TEST_F(ObjectGeneratorTest, EachBuildTellsThePreviewThroughTheHub) {
  PreviewChangeLog log;
  nxScene scene;
  scene.Init();
  MakeIn(scene);
  MakeIn(scene);  // nothing rebuilt, nothing said
  ASSERT_EQ(log.data.size(), 1u);
  // The generator has several base classes, and a void pointer made from another base could hold a
  // different address. The message must therefore carry the address of the whole generator.
  EXPECT_EQ(log.data[0], static_cast<void*>(gen));
}

TEST_F(ObjectGeneratorTest, MaterialTakesTheSurfaceSwitchesAtBuildAndOnChange) {
  struct Case {
    const char* name;
    int index;  // 0 displacement tolerance, 1 double-sided, 2 smooth normals, 3 smooth polygons,
                // 4 shadow bumps
  };
  nxScene scene;
  scene.Init();
  MakeIn(scene);
  // Fetches the material anew and copies it on each call, because a rebuild replaces the scene
  // that a kept pointer would refer to.
  auto material = [&]() { return *gen->VariationScene(0)->GetPMaterial(1); };
  // The defaults: all four switches on, tolerance 1.
  EXPECT_EQ(material().displacementTolerance, 1.0f);
  EXPECT_TRUE(material().doubleSided);
  EXPECT_TRUE(material().useSmoothNormals);
  EXPECT_TRUE(material().smoothPolygonsAtTerminator);
  EXPECT_TRUE(material().shadowBumpsAtTerminator);
  // A change updates the built material without a rebuild.
  gen->SetParam("displacement_tolerance", 0.25, nullptr, false);
  for (const char* name : {"double-sided_surface", "use_smooth_normals",
                           "smooth_polygons_at_terminator", "shadow_bumps_at_terminator"})
    gen->SetParam(name, static_cast<unsigned char>(0), nullptr, false);
  EXPECT_EQ(gen->builds, 1);
  EXPECT_EQ(material().displacementTolerance, 0.25f);
  EXPECT_FALSE(material().doubleSided);
  EXPECT_FALSE(material().useSmoothNormals);
  EXPECT_FALSE(material().smoothPolygonsAtTerminator);
  EXPECT_FALSE(material().shadowBumpsAtTerminator);
  // And the next build starts from them.
  gen->SetParam("size", 3, nullptr, false);
  MakeIn(scene);
  EXPECT_EQ(gen->builds, 2);
  EXPECT_EQ(material().displacementTolerance, 0.25f);
  EXPECT_FALSE(material().shadowBumpsAtTerminator);
}

TEST_F(ObjectGeneratorTest, NamesMenusAndPreviewSwitches) {
  int index = -1;
  ASSERT_TRUE(gen->FindParam(index, "shadow_bumps_at_terminator"));
  EXPECT_STREQ(gen->ParamDisplayName(index).Str(), "Darken bumps at terminator");
  ASSERT_TRUE(gen->FindParam(index, "population_mode"));
  const auto* hint = dynamic_cast<const nxIntHint*>(gen->ParamHint(index));
  ASSERT_NE(hint, nullptr);
  ASSERT_EQ(hint->NumMenuItems(), 2);
  EXPECT_STREQ(hint->MenuItemTextFromIndex(0).Str(), "Individual Object");
  EXPECT_STREQ(hint->MenuItemTextFromIndex(1).Str(), "Member of a Population");
  for (const char* name : {"show_b-box_in_preview", "show_wireframe"}) {
    SCOPED_TRACE(name);
    unsigned char on = 0;
    ASSERT_TRUE(gen->GetParam(name, on, nullptr));
    EXPECT_EQ(on, 1);
  }
  // A population member has no preview of its own, unless an object preview is being rendered.
  const bool kept = apPreviewDisplayOptions::ms_renderingObjectPreview;
  apPreviewDisplayOptions::ms_renderingObjectPreview = false;
  EXPECT_TRUE(gen->IsPreviewEnabled());
  gen->SetParam("population_mode", 1, nullptr, false);
  EXPECT_FALSE(gen->IsPreviewEnabled());
  apPreviewDisplayOptions::ms_renderingObjectPreview = true;
  EXPECT_TRUE(gen->IsPreviewEnabled());
  apPreviewDisplayOptions::ms_renderingObjectPreview = kept;
}

TEST(MeshDisplacer, DirectionsAreUnitDownToAMicrometreAndHistoryTakesThePointsBefore) {
  nxScene scene;
  scene.Init();
  scene.AddPoint({1e-5f, 0, 0});
  scene.MakeHistoricalPoints();
  // The history now holds y 0 and the point y 2. Afterwards the history must read 2, which proves
  // that storeHistory replaces an existing history.
  scene.GetPPoint(1)->y = 2;  // moved since the history was made
  FuncShader push;
  push.move = [](const nxVector& p, const nxVector& n) { return p + n; };
  apObjectGeneratorOrReader::MovePointsWithMeshDisplacer(scene, true, push);
  // 1e-5 from the origin still has a unit direction.
  const float r = 1.0f / std::sqrt(1e-10f + 4.0f);
  EXPECT_NEAR(scene.GetPPoint(1)->x, 1e-5f + 1e-5f * r, 1e-6f);
  EXPECT_NEAR(scene.GetPPoint(1)->y, 2.0f + 2.0f * r, 1e-5f);
  EXPECT_EQ(scene.GetPPointHistory(1)->y, 2.0f);

  nxScene tiny;
  tiny.Init();
  tiny.AddPoint({1e-5f, 0, 0});
  apObjectGeneratorOrReader::MovePointsWithMeshDisplacer(tiny, false, push);
  // The direction is (1, 0, 0), so the point lands at 1 + 1e-5. Had so short a vector been treated
  // as zero, it would have stayed at 1e-5.
  EXPECT_NEAR(tiny.GetPPoint(1)->x, 1.00001f, 1e-6f);
  EXPECT_EQ(tiny.NumHistoricalPts(), 0u);
}

// The bases' parameters and layout entries in the order a project file lists them, the derived
// generator's own ("size") between the shared untabbed and tabbed ones.
TEST_F(ObjectGeneratorTest, SharedParametersKeepTheirOrderAndLayout) {
  const std::vector<std::string> head = objtest::ParamLayout(*gen, "population_mode", 1);
  ASSERT_GE(head.size(), 3u);
  EXPECT_EQ(head[0], "[27]");
  EXPECT_EQ(head[1], "population_mode");
  EXPECT_EQ(head[2], "preview_options_display_mode");
  const std::vector<std::string> expected = {
      "[28]", "[14]", "show_b-box_in_preview", "[5]", "show_wireframe", "[15]", "[7]", "size",
      // Surface shaders
      "shaders_tab", "[27]", "surface_shader", "[7]", "[7]", "[7]", "[7]", "displacement_tolerance",
      "smooth_polygons_at_terminator", "shadow_bumps_at_terminator", "[28]", "[16]",
      // Rendering: the scene maker's visibility, the surface switches, its advanced visibility
      "rendering_tab", "[14]", "visible_to_camera", "[15]", "[27]", "[17]", "visibility", "[28]",
      "[5]", "visible_to_other_rays", "[5]", "cast_shadows", "double-sided_surface", "[5]",
      "use_smooth_normals", "[14]", "[5]", "flip_normals", "[15]", "render_method", "[18]",
      "sorting_bias", "[16]", "[22]", "[7]",
      // Transform, angular position, import
      "transform_tab", "[27]", "translate", "rotate", "scale", "[28]", "[16]",
      "angular_position_tab", "[27]", "heading", "elevation", "distance", "[28]", "[16]",
      "import_tab", "import_separator", "[27]", "import_offset", "[18]", "import_scale", "[13]",
      "[29]", "import_motion_filename", "[4]", "import_motion_button", "[28]", "[16]"};
  // The whole list is compared, so adding, removing or moving a single parameter or layout entry
  // in this range fails the test.
  EXPECT_EQ(objtest::ParamLayout(*gen, "show_b-box_in_preview", 2), expected);
}

TEST_F(ObjectGeneratorTest, VisibilityChangesReachTheBuiltSceneWithoutARebuild) {
  nxScene scene;
  scene.Init();
  MakeIn(scene);
  ASSERT_TRUE(gen->VariationScene(0)->CastsShadows());
  gen->SetParam("cast_shadows", static_cast<unsigned char>(0), nullptr, false);
  // There is no Make between the change and this check, so setting the parameter must itself
  // update the stored scene.
  EXPECT_FALSE(gen->VariationScene(0)->CastsShadows());
  EXPECT_EQ(gen->builds, 1);
}

}  // namespace
