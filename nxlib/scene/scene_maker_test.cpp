// Tests of the scene-maker base: visibility parameters, their coupling and making children.
#include "nxlib/scene/scene_maker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/object_writer.h"
#include "nxlib/scene/particle_inflator.h"

namespace {

// Every TestMaker appends to these in the order the makers run. The fixture clears only gMade, so
// a test that compares gContexts clears it itself just before the call it measures.
std::vector<std::string> gMade;
std::vector<int> gContexts;

class TestMaker : public nxSceneMaker {
 public:
  // The argument order differs from DeclareVisibilityParams: holdout comes second here and last
  // there, so that tests can vary the two values that decide the visibility default and leave the
  // rest out.
  explicit TestMaker(const char* name, unsigned char camera = 1, unsigned char holdout = 0,
                     unsigned char otherRays = 1, unsigned char shadows = 1) {
    SetName(name);
    DeclareVisibilityParams(camera, otherRays, shadows, holdout);
    DeclareAdvancedVisibilityParams();
  }
  // "a" fails its make: its siblings are made all the same.
  bool Make(nxScene& scene, Context context) override {
    gMade.push_back(Name().Str());
    gContexts.push_back(context);
    scene.AddPoint({0, 0, 0});
    return Name() != nxString("a");
  }
  int Int(const char* name) {
    // Starts at -1, which is no menu value, so a parameter that was not read cannot pass for a
    // valid mode.
    int v = -1;
    GetParam(name, v, nullptr);
    return v;
  }
  bool Flag(const char* name) {
    unsigned char v = 0;
    GetParam(name, v, nullptr);
    return v != 0;
  }
};

// Leaves out the makers named "excluded", and records every call.
struct TestLayer {
  // Opens the affectors even for a maker it leaves out. ChildrenMake calls EndGroupAffectors
  // regardless of the make flag, so every begin here has its end.
  void BeginGroupAffectors(const nxSceneMaker* maker, nxScene& scene, bool& make) const {
    calls->push_back(std::string("begin ") + maker->Name().Str());
    if (maker->Name() == nxString("excluded")) make = false;
    scene.BeginGroupAffectors(1, true, true);
  }
  void EndGroupAffectors(const nxSceneMaker* maker, nxScene& scene) const {
    calls->push_back(std::string("end ") + maker->Name().Str());
    scene.EndGroupAffectors();
  }
  // Held by pointer because the layer's methods are const and still have to append; the test owns
  // the vector and must keep it alive during the call.
  std::vector<std::string>* calls;
};

// Bare calls none of the Declare methods, so "visibility" is not found as a parameter, yet
// Visibility() still returns 2 from the member's initialiser.
TEST(SceneMaker, ConstructorDeclaresTagAndEnable) {
  class Bare : public nxSceneMaker {
    bool Make(nxScene&, Context) override { return true; }
  } bare;
  EXPECT_TRUE(bare.IsTrue("is_scene_maker"));
  int index = -1;
  EXPECT_TRUE(bare.FindParam(index, "enable"));
  EXPECT_FALSE(bare.FindParam(index, "visibility"));
  EXPECT_TRUE(bare.IsEnabled());
  EXPECT_EQ(bare.Visibility(), 2);
  EXPECT_EQ(bare.CurrentVariation(), 0);
  EXPECT_FALSE(bare.SupportsVariations());
  EXPECT_EQ(bare.NumVariations(), 1);
}

// Each case lists camera, holdout, other rays, shadows and the expected mode. {0, 1, 1, 0, 1}
// shows that the holdout default decides even with the camera default off, while
// "visible_to_camera" keeps the 0 it was given.
TEST(SceneMaker, VisibilityDefaultFollowsHoldoutThenCamera) {
  struct Case {
    unsigned char camera, holdout, otherRays, shadows;
    int visibility;
  };
  for (const Case& c :
       {Case{0, 0, 1, 1, 0}, Case{1, 0, 0, 1, 2}, Case{0, 1, 1, 0, 1}, Case{1, 1, 0, 0, 1}}) {
    // Packs the four flags into one decimal number that identifies a failing case: {1, 0, 0, 1}
    // shows as 1001.
    SCOPED_TRACE(int(c.camera) * 1000 + c.holdout * 100 + c.otherRays * 10 + c.shadows);
    TestMaker m("m", c.camera, c.holdout, c.otherRays, c.shadows);
    EXPECT_EQ(m.Int("visibility"), c.visibility);
    EXPECT_EQ(m.Flag("visible_to_camera"), c.camera != 0);
    EXPECT_EQ(m.Flag("visible_to_other_rays"), c.otherRays != 0);
    EXPECT_EQ(m.Flag("cast_shadows"), c.shadows != 0);
  }
  TestMaker m("m");
  int index = -1;
  ASSERT_TRUE(m.FindParam(index, "visibility"));
  EXPECT_EQ(std::string(m.ParamDisplayName(index).Str()), "Render");
  // The static cast relies on DeclareVisibilityParams having attached an nxIntHint to this
  // parameter.
  auto* hint = static_cast<nxIntHint*>(m.ParamHint(index));
  ASSERT_NE(hint, nullptr);
  ASSERT_EQ(hint->NumMenuItems(), 3);
  EXPECT_EQ(std::string(hint->MenuItemTextFromIndex(1).Str()), "Holdout");
  ASSERT_TRUE(m.FindParam(index, "render_method"));
  hint = static_cast<nxIntHint*>(m.ParamHint(index));
  EXPECT_EQ(std::string(hint->MenuItemTextFromIndex(2).Str()), "Force Ray Trace");
  ASSERT_TRUE(m.FindParam(index, "sorting_bias"));
  EXPECT_EQ(std::string(m.ParamDisplayName(index).Str()), "Sorting bias (metres)");
}

// The editor lays a maker's panel out from this sequence: layout entries by number, parameters
// by name.
TEST(SceneMaker, VisibilityParametersAndLayoutEntriesComeInTheirOrder) {
  TestMaker m("m");
  std::vector<std::string> declared;
  // After the parameters every node declares.
  for (int i = nxBase().NumParams(); i < m.NumParams(); ++i) {
    // A layout entry carries its number as an offset from kNxParamGuiLayout in its type.
    // Subtracting the base gives the number, while real parameters have smaller types and are
    // listed by name.
    const int type = static_cast<int>(m.ParamType(i));
    declared.push_back(type >= kNxParamGuiLayout ? std::to_string(type - kNxParamGuiLayout)
                                                 : std::string(m.ParamName(i).Str()));
  }
  // "4" and "enable" come from the nxSceneMaker constructor, "14" to "cast_shadows" from
  // DeclareVisibilityParams and the rest from DeclareAdvancedVisibilityParams. Reordering any Gui
  // or Param call there changes this list.
  EXPECT_EQ(declared,
            (std::vector<std::string>{"4", "enable", "14", "visible_to_camera", "15", "27", "17",
                                      "visibility", "28", "5", "visible_to_other_rays", "5",
                                      "cast_shadows", "render_method", "18", "sorting_bias"}));
  int index = -1;
  ASSERT_TRUE(m.FindParam(index, "sorting_bias"));
  nxParamHint* hint = m.ParamHint(index);
  ASSERT_NE(hint, nullptr);
  // Both start at 0, which differs from the expected values, so the comparisons below pass only if
  // the hint really supplied them.
  double maxValue = 0, focusPower = 0;
  EXPECT_TRUE(hint->GetParam("max_value", maxValue, nullptr));
  EXPECT_TRUE(hint->GetParam("focus_power", focusPower, nullptr));
  EXPECT_EQ(maxValue, 1e8);
  EXPECT_EQ(focusPower, 4.0);
  // Menu values, not only their texts, are what the scene receives.
  ASSERT_TRUE(m.FindParam(index, "visibility"));
  auto* menu = static_cast<nxIntHint*>(m.ParamHint(index));
  ASSERT_EQ(menu->NumMenuItems(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(menu->ValueFromMenuItemIndex(i), i);
    EXPECT_EQ(std::string(menu->MenuItemTextFromIndex(i).Str()),
              (std::vector<std::string>{"Invisible", "Holdout", "Visible"}[i]));
  }
  ASSERT_TRUE(m.FindParam(index, "render_method"));
  menu = static_cast<nxIntHint*>(m.ParamHint(index));
  ASSERT_EQ(menu->NumMenuItems(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(menu->ValueFromMenuItemIndex(i), i);
    EXPECT_EQ(std::string(menu->MenuItemTextFromIndex(i).Str()),
              (std::vector<std::string>{"Default", "Force Displacement", "Force Ray Trace"}[i]));
  }
}

// The steps build on each other: each one starts from the state the previous one left, so their
// order matters.
TEST(SceneMaker, CameraSwitchAndVisibilityStayConsistent) {
  TestMaker m("m");
  m.SetParam("visibility", 1, nxWhoUser, false);  // holdout keeps the camera on
  EXPECT_TRUE(m.Flag("visible_to_camera"));
  // Mode 1 counts as shown, so switching the camera off forces it to 0 and the holdout choice is
  // lost.
  m.SetParam("visible_to_camera", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_EQ(m.Int("visibility"), 0);
  m.SetParam("visible_to_camera", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_EQ(m.Int("visibility"), 2);  // not the earlier holdout
  m.SetParam("visibility", 0, nxWhoUser, false);
  EXPECT_FALSE(m.Flag("visible_to_camera"));
  // The camera is off here, so the mode change switches it on. That correction finds mode 1, which
  // is not invisible, and leaves it alone, so holdout survives.
  m.SetParam("visibility", 1, nxWhoUser, false);
  EXPECT_TRUE(m.Flag("visible_to_camera"));
  EXPECT_EQ(m.Int("visibility"), 1);
}

// Every value set here differs from the maker's default (2, 1, 1, 0 and 0.0), so a setter missing
// from ApplyVisibilityParams would not go unnoticed behind an equal default.
TEST(SceneMaker, ApplyVisibilityParamsCopiesIntoScene) {
  TestMaker m("m");
  m.SetParam("visibility", 1, nxWhoUser, false);
  m.SetParam("visible_to_other_rays", static_cast<unsigned char>(0), nxWhoUser, false);
  m.SetParam("cast_shadows", static_cast<unsigned char>(0), nxWhoUser, false);
  m.SetParam("render_method", 2, nxWhoUser, false);
  m.SetParam("sorting_bias", 3.5, nxWhoUser, false);
  nxScene scene;
  m.ApplyVisibilityParams(scene);
  // One SetVisibilityMode call has to reach both the rasteriser and the ray tracer.
  EXPECT_EQ(scene.VisibilityModeInRasteriser(), 1);
  EXPECT_EQ(scene.VisibilityModeInRayTracer(), 1);
  EXPECT_FALSE(scene.IsVisibleInReflections());
  EXPECT_FALSE(scene.CastsShadows());
  EXPECT_EQ(scene.PrimaryRenderMethod(), nxSceneRenderMethod::kForceRayTrace);
  EXPECT_EQ(scene.SortingBias(), 3.5);
}

nxBase* CreateTestMaker() { return new TestMaker(""); }
// Serves the plain nodes as well: the destructor is virtual, so deleting through nxBase destroys
// the actual type.
void DestroyTestMaker(nxBase* node) { delete node; }

// root: a, disabled (child: inner), plain node (child: deep), excluded. The children come from
// the class pool, which destroys them with the root.
class ChildrenMakeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The static initialiser runs once per process, so later tests of this fixture reuse the two
    // classes instead of adding them again.
    static const bool registered = nxClasses.AddClass("hidden/", "scene_maker_test_maker",
                                                      CreateTestMaker, DestroyTestMaker, "") != 0 &&
                                   nxClasses.AddClass("hidden/", "scene_maker_test_plain",
                                                      CreatePlain, DestroyTestMaker, "") != 0;
    ASSERT_TRUE(registered);
    gMade.clear();
    Make(&root_, "a");
    nxBase* disabled = Make(&root_, "disabled");
    Make(disabled, "inner");
    nxBase* plain = nxCreateObject("scene_maker_test_plain", &root_, 1);
    Make(plain, "deep");
    Make(&root_, "excluded");
    // Disables only this node; "inner" below it keeps its own "enable" at 1, which is what the
    // recursion tests depend on.
    disabled->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
    scene_.Init();
  }
  static nxBase* CreatePlain() { return new nxBase; }
  static nxBase* Make(nxBase* parent, const char* name) {
    nxBase* node = nxCreateObject("scene_maker_test_maker", parent, 1);
    node->SetName(name);
    return node;
  }

  nxBase root_;
  nxScene scene_;
};

TEST_F(ChildrenMakeTest, SkipsDisabledChildButRecursesIntoIt) {
  // Without recursion only direct children are visited. "excluded" is made because no layer is
  // passed that could leave it out.
  EXPECT_TRUE(nxSceneMaker::ChildrenMake(&root_, scene_, nxSceneMaker::kContextRender, false));
  EXPECT_EQ(gMade, (std::vector<std::string>{"a", "excluded"}));
  gMade.clear();
  gContexts.clear();
  // A literal nullptr gives the template no Layer type to deduce, so this picks the overload that
  // forwards a null NoLayer pointer.
  EXPECT_TRUE(nxSceneMaker::ChildrenMake(&root_, scene_, 6, true, nullptr));
  // The order is depth first, each child before its own children. "a" returns false from Make, but
  // ChildrenMake ignores the result and goes on, and still returns true.
  EXPECT_EQ(gMade, (std::vector<std::string>{"a", "inner", "deep", "excluded"}));
  EXPECT_EQ(gContexts, (std::vector<int>{6, 6, 6, 6}));
}

// "excluded" gets a begin and an end but is absent from gMade, whereas "disabled" has no calls at
// all because it is skipped before the layer is asked.
TEST_F(ChildrenMakeTest, ExcludingLayerStillEndsItsAffectors) {
  std::vector<std::string> calls;
  const TestLayer layer{&calls};
  EXPECT_TRUE(nxSceneMaker::ChildrenMake(&root_, scene_, 1, true, &layer));
  EXPECT_EQ(gMade, (std::vector<std::string>{"a", "inner", "deep"}));
  EXPECT_EQ(calls,
            (std::vector<std::string>{"begin a", "end a", "begin inner", "end inner", "begin deep",
                                      "end deep", "begin excluded", "end excluded"}));
  // TestLayer opens each group with mode 1, so reading the default 2 again shows that the groups
  // were closed.
  EXPECT_EQ(scene_.GroupAffectors().visibilityMode, 2);
}

// Its overrides do nothing, which leaves the results checked in the test below to the base class.
class NeutralInflator : public nxParticleInflator {
 public:
  nxBoundingBox ParticleBoundingBox(nxParticle&) override { return {}; }
  bool InflateMore(nxRenderState&, nxParticle&, int&) override { return false; }
  bool IntersectRay(int, const nxRay&, nxRenderState&, nxParticle&, nxIntersection&) override {
    return false;
  }
};

TEST(ParticleInflator, DefaultsAreNeutral) {
  NeutralInflator inflator;
  nxFCol c(0.5f, 0.25f, 2.0f);
  inflator.ApplyTintToCd(c, nxFCol(2, 2, 0.5f));
  // Tints multiply per component: 0.5 * 2 = 1, 0.25 * 2 = 0.5 and 2 * 0.5 = 1. These values are
  // exact in binary, so comparing for equality works.
  EXPECT_EQ(c, nxFCol(1, 0.5f, 1));
  inflator.ApplyTintToSurfEmit(c, nxFCol(0, 1, 1));
  // Continues from the tinted colour: (1, 0.5, 1) times (0, 1, 1).
  EXPECT_EQ(c, nxFCol(0, 0.5f, 1));
  // Instance 4 and a position away from the origin make the defaults visible: the scene index
  // below is 0 all the same, and entry [0][3] of the transform is 0 although x is 1.
  const nxParticle p = {{1, 2, 3}, 4, -1};
  EXPECT_FALSE(inflator.IsBasicInstancer());
  EXPECT_EQ(inflator.NumInstanceScenes(), 1);
  EXPECT_EQ(inflator.InstanceSceneIndex(p), 0);
  EXPECT_EQ(inflator.InstanceScene(0), nullptr);
  EXPECT_EQ(inflator.InstanceTransform(p).m.m[0][3], 0.0);
  EXPECT_EQ(inflator.InstancePreviewColour(p), nxFCol(1, 1, 1));
  nxRenderState state(nullptr, nullptr);
  nxParticle q = p;
  EXPECT_EQ(inflator.ParticleDiffuseTint(state, q), nxFCol(1, 1, 1));
  EXPECT_EQ(inflator.ParticleLuminosityTint(state, q), nxFCol(1, 1, 1));
}

// Writers are found by class name and accepted by their tag; they declare no parameters.
TEST(ObjectWriter, DeclaresItsTagAndNoParameters) {
  class Writer : public nxObjectWriter {
    bool WriteFile(nxScene&, nxSceneMaker*, const nxString&) override { return true; }
  } writer;
  // The fallback and extension lookup in WriteObjectFile refuse a node without this tag, so a
  // writer that lost it would never be used.
  EXPECT_TRUE(writer.IsTrue("is_object_writer"));
  EXPECT_EQ(writer.NumParams(), nxBase().NumParams());
  // The extension is appended to this prefix to form the class name: "obj" gives
  // "object_writer_obj".
  EXPECT_EQ(std::string(nxObjectWriter::kClassPrefix), "object_writer_");
}

}  // namespace
