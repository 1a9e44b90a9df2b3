// Tests of the render layer node: group affectors, control enabling, element switches and the GI
// settings child.
#include "nxlib/render/render_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_test_util.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"

namespace {

// Checks the render layer against a small scene whose makers record what they were made with. The
// fixture builds groups, makers and lights under one root; a test sets layer parameters by name
// and calls Make(), which runs the makers with the layer and returns the recorded lines in child
// order. This list is shared by all the makers, so SetUp and Make() empty it before use. Tests of
// layout, labels and hints need no scene and use a bare layer.
std::vector<std::string> gMade;

// Records what it was made with: "name mode reflections shadows".
class LayerTestMaker : public nxSceneMaker {
 public:
  // BeginGroupAffectors asks for this property, not for the C++ type, so one class can stand for
  // both objects and lights.
  explicit LayerTestMaker(bool light = false) {
    if (light) DeclareTrue("is_lighting_related");
  }
  bool Make(nxScene& scene, Context) override {
    const nxSceneGroupAffector& a = scene.GroupAffectors();
    // Reads the affectors while the maker runs, so the line shows what BeginGroupAffectors set for
    // this maker. A holdout without shadows in GroupA gives "inA 1 0 0".
    gMade.push_back(std::string(Name().Str()) + " " + std::to_string(a.visibilityMode) + " " +
                    std::to_string(a.visibleInReflections) + " " + std::to_string(a.castsShadows));
    return true;
  }
};

// Is a plain node and no scene maker, so it serves as a link target without adding a line to
// gMade.
class LayerTestGroup : public nxBase {
 public:
  LayerTestGroup() { DeclareTrue("is_group"); }
};

// A node of an existing class id, made by hand so that the test controls its behaviour.
template <class T, class... Args>
T* Adopt(const char* className, nxBase* parent, const char* name, Args... args) {
  // Several nodes share a class name, so the class is registered just the first time.
  nxrendertest::RegisterIfMissing("hidden", className, nxrendertest::CreateNode<T>);
  int id = -1;
  nxFindClassIdFromClassName(id, className);
  // Built directly instead of through the class factory, so that constructor arguments such as the
  // light flag can be passed.
  T* node = new T(args...);
  // The id ties the node to className, and BeginGroupAffectors compares that registered name when
  // it looks for "enviro_light".
  node->SetRegisteredClassId(id);
  node->Init(parent, 1);
  node->SetName(name);
  return node;
}

// The children are created in the order inA, inB, loose, lightA, lightLoose, enviro, and the
// expected lists in the tests follow it. Adding or moving a node in SetUp therefore changes those
// lists.
class RenderLayerTest : public testing::Test {
 protected:
  void SetUp() override {
    nxrendertest::RegisterRenderClasses();
    gMade.clear();
    // The groups exist before the makers and lights that refer to them by name.
    groupA_ = Adopt<LayerTestGroup>("render_layer_test_group", &root_, "GroupA");
    groupB_ = Adopt<LayerTestGroup>("render_layer_test_group", &root_, "GroupB");
    Maker("inA", "GroupA");
    Maker("inB", "GroupB");
    // Belongs to no group, so it takes the excluded values once an object group is linked.
    Maker("loose", nullptr);
    // Sits in the same group as inA, which lets the tests show that object group settings leave
    // lights alone while a light group link to GroupA selects this one.
    Adopt<LayerTestMaker>("render_layer_test_light", &root_, "lightA", true)
        ->SetParam("gui_group", nxString("GroupA"), nxWhoSystem);
    Adopt<LayerTestMaker>("render_layer_test_light", &root_, "lightLoose", true);
    // The class name matters here: it is the one that always_include_enviro_lights looks for.
    Adopt<LayerTestMaker>("enviro_light", &root_, "enviro", true);
    layer_ = dynamic_cast<nxRenderLayer*>(nxCreateObject("render_layer", &root_, 1));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use layer_
    // without checking it.
    ASSERT_NE(layer_, nullptr);
    scene_.Init();
  }
  void Maker(const char* name, const char* group) {
    auto* m = Adopt<LayerTestMaker>("render_layer_test_maker", &root_, name);
    if (group) m->SetParam("gui_group", nxString(group), nxWhoSystem);
  }
  // Runs one whole making pass with the layer and returns just that pass's lines, so a test can
  // call it repeatedly with changed settings.
  std::vector<std::string> Make() {
    gMade.clear();
    nxSceneMaker::ChildrenMake(&root_, scene_, nxSceneMaker::kContextRender, false, layer_);
    // After the pass the scene must be back at mode 2, with no maker's affectors left in force.
    EXPECT_EQ(scene_.GroupAffectors().visibilityMode, 2);
    return gMade;
  }
  void Set(const char* name, int v) { layer_->SetParam(name, v, nxWhoUser, true); }
  // On/off parameters are stored as unsigned char, so they need their own setter next to the int
  // one used for the visibilities.
  void SetFlag(const char* name, bool v) {
    layer_->SetParam(name, static_cast<unsigned char>(v), nxWhoUser, true);
  }
  // An empty target clears the link.
  void Link(const char* name, const char* target) {
    layer_->SetParam(name, nxString(target), nxWhoUser);
  }
  // Looks the parameter up by name; an unknown name is reported as a failure with that name but
  // does not stop the test.
  bool Enabled(const char* name) {
    int index = 0;
    EXPECT_TRUE(layer_->FindParam(index, name)) << name;
    return layer_->IsParamGuiEnabled(index);
  }

  nxBase root_;
  nxScene scene_;
  nxBase* groupA_ = nullptr;
  nxBase* groupB_ = nullptr;
  nxRenderLayer* layer_ = nullptr;
};

using Lines = std::vector<std::string>;

}  // namespace

// Compares the whole declaration order. GUI calls show up as bracketed numbers between the
// parameters, so moving a single Gui call in the constructor fails here too.
TEST(RenderLayer, ParameterListFollowsTheTable) {
  nxRenderLayer layer;
  std::string objects = "tab objects_tab [27] ";
  // One turn of this loop mirrors one turn of the constructor's loop: the link, two GUI calls, the
  // visibility, two more, the casting flag and a spacer.
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    objects += "object_group_" + n + " [27] [17] visibility_" + n +
               " [28] [5] cast_shadows_and_other_rays_" + n + " [7] ";
  }
  std::string lights = "tab lights_tab [27] ";
  for (int i = 1; i <= 5; ++i) lights += "light_group_" + std::to_string(i) + " [7] ";
  const std::string expected =
      objects +
      "[28] [7] excluded_objects_separator [27] [17] excluded_visibility [28] [5] "
      "excluded_cast_shadows_and_other_rays [16] " +
      lights +
      "[28] [7] excluded_lights_separator always_include_enviro_lights [16] tab misc_tab [27] "
      "[18] near_clipping_distance [18] far_clipping_distance [28] [7] atmosphere_on_background "
      "[7] flags_separator allow_surfaces_visible [5] allow_atmosphere_visible allow_shadows [7] "
      "override_GI_settings [12] [4] button GI_settings_button [8] [16] tab elements_tab "
      "elements_separator [7] rgb [5] alpha surface_rgb [5] surface_alpha cloud_rgb [5] "
      "cloud_alpha atmosphere_rgb [5] atmosphere_alpha lighting_elements_separator "
      "surface_direct [5] surface_indirect surface_direct_diffuse [5] surface_indirect_diffuse "
      "surface_direct_specular [5] surface_indirect_specular surface_emission cloud_direct [5] "
      "cloud_indirect atmosphere_direct [5] atmosphere_indirect utility_elements_separator "
      "surface_depth [5] surface_position surface_2d_motion [5] surface_normal "
      "surface_diffuse_colour cloud_depth [5] cloud_position cloud_2d_motion sample_rate "
      "button render_elements_check_all_button [5] button render_elements_uncheck_all_button "
      "[16]";
  EXPECT_EQ(nxrendertest::ParamLayout(layer), nxrendertest::Tokens(expected));
  EXPECT_TRUE(layer.IsTrue("is_render_layer"));
  // Slot 3 stands for the numbered groups and starts visible; slot 0 holds the excluded values and
  // starts at 0.
  EXPECT_EQ(layer.visibility[3], 2);
  EXPECT_EQ(layer.visibility[0], 0);
  EXPECT_EQ(layer.castShadowsAndOtherRays[0], 0);
  EXPECT_EQ(layer.far_clipping_distance, 1e16);
  // Alpha is the one element switch that starts on.
  EXPECT_TRUE(layer.ElementSwitch(kNxLayerAlpha));
  EXPECT_FALSE(layer.ElementSwitch(kNxLayerRgb));
  EXPECT_TRUE(layer.objectGroups[1].IsHidden());
  nxRenderLayer copy;
  EXPECT_EQ(nxrendertest::RoundTrip(layer, copy), "");
}

// Sets the excluded visibility to 0 explicitly and still expects "2 1 1" throughout, because the
// excluded values are not read until an object group resolves.
TEST_F(RenderLayerTest, NoGroupsMakesEverythingVisible) {
  Set("excluded_visibility", 0);
  EXPECT_EQ(Make(), (Lines{"inA 2 1 1", "inB 2 1 1", "loose 2 1 1", "lightA 2 1 1",
                           "lightLoose 2 1 1", "enviro 2 1 1"}));
}

// With group 1 alone linked to GroupA, inA takes slot 1 while inB and loose take the excluded slot
// 0. The three lights stay at "2 1 1" in each case, although lightA is in GroupA.
TEST_F(RenderLayerTest, ObjectGroupCases) {
  struct Case {
    const char* name;
    int visibility1;
    bool cast1;
    int excludedVisibility;
    bool excludedCast;
    Lines made;
  };
  // The expected lines follow from include = visibility >= 1 or cast. In the second case
  // visibility 0 with cast on gives "inA 0 1 1", while inB and loose, with 0 and no cast, leave no
  // line.
  const Case kCases[] = {
      {"holdout without shadows; others left out",
       1,
       false,
       0,
       false,
       {"inA 1 0 0", "lightA 2 1 1", "lightLoose 2 1 1", "enviro 2 1 1"}},
      {"invisible but casting",
       0,
       true,
       0,
       false,
       {"inA 0 1 1", "lightA 2 1 1", "lightLoose 2 1 1", "enviro 2 1 1"}},
      {"invisible, no shadows: not made",
       0,
       false,
       0,
       false,
       {"lightA 2 1 1", "lightLoose 2 1 1", "enviro 2 1 1"}},
      {"others follow the excluded values",
       2,
       true,
       1,
       true,
       {"inA 2 1 1", "inB 1 1 1", "loose 1 1 1", "lightA 2 1 1", "lightLoose 2 1 1",
        "enviro 2 1 1"}},
  };
  // Linked once for all cases; each case then sets all four values, so nothing carries over from
  // the case before.
  Link("object_group_1", "GroupA");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Set("visibility_1", c.visibility1);
    SetFlag("cast_shadows_and_other_rays_1", c.cast1);
    Set("excluded_visibility", c.excludedVisibility);
    SetFlag("excluded_cast_shadows_and_other_rays", c.excludedCast);
    EXPECT_EQ(Make(), c.made);
  }
}

// Slots 2 and 4 both point at GroupA with different visibilities. The search goes upward and stops
// at 2, so the visible setting of slot 4 is never used.
TEST_F(RenderLayerTest, LowerGroupWins) {
  Link("object_group_2", "GroupA");
  Link("object_group_4", "GroupA");
  Set("visibility_2", 1);
  SetFlag("cast_shadows_and_other_rays_2", false);
  Set("visibility_4", 2);
  EXPECT_EQ(layer_->WhichObjectGroup(dynamic_cast<nxSceneMaker*>(root_.Child("inA"))), 2);
  const Lines made = Make();
  // Stops the test before made[0] is read from an empty list.
  ASSERT_FALSE(made.empty());
  // inA is the first maker under the root, so its line comes first: mode 1 and no casting, both
  // from slot 2.
  EXPECT_EQ(made[0], "inA 1 0 0");
}

// Linking a light group drops lightLoose and enviro but leaves the objects at "2 1 1", since light
// links do not count as object groups.
TEST_F(RenderLayerTest, LightsBySelectionOnly) {
  Link("light_group_3", "GroupA");
  EXPECT_EQ(Make(), (Lines{"inA 2 1 1", "inB 2 1 1", "loose 2 1 1", "lightA 2 1 1"}));
  // Brings back the enviro light alone; lightLoose has another class name and stays out.
  SetFlag("always_include_enviro_lights", true);
  EXPECT_EQ(Make(),
            (Lines{"inA 2 1 1", "inB 2 1 1", "loose 2 1 1", "lightA 2 1 1", "enviro 2 1 1"}));
}

// Each Link call has to reach OnParamChanged for the enabled states to follow, so this covers the
// comparison by address as well.
TEST_F(RenderLayerTest, ControlsFollowTheLinks) {
  // These are the states set by the constructor, before a link has been made.
  EXPECT_FALSE(Enabled("visibility_3"));
  EXPECT_FALSE(Enabled("excluded_visibility"));
  Link("object_group_3", "GroupB");
  EXPECT_TRUE(Enabled("visibility_3"));
  EXPECT_TRUE(Enabled("cast_shadows_and_other_rays_3"));
  EXPECT_TRUE(Enabled("excluded_visibility"));
  EXPECT_TRUE(Enabled("excluded_cast_shadows_and_other_rays"));
  // A link enables its own row and the excluded controls, not the rows of other groups.
  EXPECT_FALSE(Enabled("visibility_1"));
  // This was the one resolving object link, so clearing it must disable the excluded controls
  // along with row 3.
  Link("object_group_3", "");
  EXPECT_FALSE(Enabled("visibility_3"));
  EXPECT_FALSE(Enabled("excluded_visibility"));
  Link("light_group_1", "GroupA");
  EXPECT_TRUE(Enabled("always_include_enviro_lights"));
  Link("light_group_1", "");
  EXPECT_FALSE(Enabled("always_include_enviro_lights"));
  EXPECT_FALSE(Enabled("GI_settings_button"));
  SetFlag("override_GI_settings", true);
  EXPECT_TRUE(Enabled("GI_settings_button"));
}

// Presses the buttons through the parameter list, since they are private members; OnClick then
// finds its way back to the layer through Node().
TEST_F(RenderLayerTest, CheckAllAndUncheckAll) {
  int index = 0;
  ASSERT_TRUE(layer_->FindParam(index, "render_elements_check_all_button"));
  static_cast<nxGuiPushButton*>(layer_->ParamPtr(index))->OnClick();
  // Goes through the enum instead of the parameter group, so a switch declared outside group 1
  // would fail here and print its index.
  for (int e = 0; e < kNxNumLayerElementSwitches; ++e)
    EXPECT_TRUE(layer_->ElementSwitch(static_cast<nxRenderLayerElementSwitch>(e))) << e;
  nxString text;
  // The separator is in the same parameter group as the switches, and its text must survive a
  // write to the whole group.
  layer_->GetParam("lighting_elements_separator", text, nullptr);
  EXPECT_EQ(text, nxString("Lighting"));
  ASSERT_TRUE(layer_->FindParam(index, "render_elements_uncheck_all_button"));
  static_cast<nxGuiPushButton*>(layer_->ParamPtr(index))->OnClick();
  for (int e = 0; e < kNxNumLayerElementSwitches; ++e)
    EXPECT_FALSE(layer_->ElementSwitch(static_cast<nxRenderLayerElementSwitch>(e))) << e;
  // allow_shadows is also a bool parameter but lies outside group 1, so unchecking the elements
  // must leave it at its default of 1.
  EXPECT_EQ(layer_->allow_shadows, 1);
}

// The first call creates the child and the second must find it again: same pointer, and still one
// child.
TEST_F(RenderLayerTest, GetGISettingsCreatesOneChild) {
  nxRenderGISettings* first = layer_->GetGISettings();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(layer_->NumChildren(), 1);
  EXPECT_EQ(layer_->GetGISettings(), first);
  EXPECT_EQ(layer_->NumChildren(), 1);
  EXPECT_EQ(first->GI_surface_details, 1);
}

// Changes one or two values of each kind from their defaults, so a value that was not copied shows
// up as the default.
TEST_F(RenderLayerTest, CopySettingsFromTakesLinksSwitchesAndElements) {
  Link("object_group_2", "GroupB");
  Set("visibility_2", 1);
  Set("excluded_visibility", 2);
  SetFlag("surface_depth", true);
  SetFlag("allow_shadows", false);
  layer_->SetParam("near_clipping_distance", 5.0, nxWhoUser, true);
  auto* copy = dynamic_cast<nxRenderLayer*>(nxCreateObject("render_layer", &root_, 1));
  ASSERT_NE(copy, nullptr);
  copy->CopySettingsFrom(*layer_);
  // The copy has the same root as the source, and its link must resolve to the very same group
  // node.
  EXPECT_EQ(copy->objectGroups[2].LinkedNode(true), groupB_);
  EXPECT_EQ(copy->visibility[2], 1);
  EXPECT_EQ(copy->visibility[0], 2);
  EXPECT_TRUE(copy->ElementSwitch(kNxLayerSurfaceDepth));
  EXPECT_EQ(copy->allow_shadows, 0);
  EXPECT_EQ(copy->near_clipping_distance, 5.0);
  // Copying takes parameters only and must not create a GI settings child as a side effect.
  EXPECT_EQ(copy->NumChildren(), 0);
}

// The visibility menu, the clipping range and the separators' style the GUI shows.
TEST(RenderLayer, LabelsAndButtonTexts) {
  nxRenderLayer layer;
  struct Case {
    const char* name;
    const char* label;
  };
  // Lists parameters that get their label from the constructor. Numbers 1 and 5 check both ends of
  // the loop over the groups.
  const Case kCases[] = {
      {"visibility_1", "Render"},
      {"visibility_5", "Render"},
      {"cast_shadows_and_other_rays_1", "Cast shadows and other rays"},
      {"cast_shadows_and_other_rays_5", "Cast shadows and other rays"},
      {"excluded_visibility", "Render"},
      {"excluded_cast_shadows_and_other_rays", "Cast shadows and other rays"},
      {"atmosphere_on_background",
       "Atmo/cloud on background - for background or full scene renders"},
      {"allow_surfaces_visible", "Allow surfaces to be visible"},
      {"allow_atmosphere_visible", "Allow atmo/cloud to be visible"},
      {"rgb", "RGB"},
      {"alpha", "Alpha"},
      {"surface_rgb", "Surface RGB"},
      {"surface_alpha", "Surface Alpha"},
      {"cloud_rgb", "Cloud RGB"},
      {"cloud_alpha", "Cloud Alpha"},
      {"atmosphere_rgb", "Atmosphere RGB"},
      {"atmosphere_alpha", "Atmosphere Alpha"},
      {"surface_direct", "Surface Direct (Diff. + Spec.)"},
      {"surface_indirect", "Surface Indirect (GI + Refl.)"},
      {"surface_direct_diffuse", "Surface Direct Diffuse"},
      {"surface_indirect_diffuse", "Surface Indirect Diffuse (GI)"},
      {"surface_direct_specular", "Surface Direct Specular"},
      {"surface_indirect_specular", "Surface Indirect Spec. (Refl.)"},
      {"surface_emission", "Surface Emission (Luminosity)"},
      {"cloud_direct", "Cloud Direct"},
      {"cloud_indirect", "Cloud Indirect (GI + Amb.)"},
      {"atmosphere_direct", "Atmosphere Direct"},
      {"atmosphere_indirect", "Atmosphere Indirect (GI + Amb.)"},
      {"surface_depth", "Surface Depth"},
      {"surface_position", "Surface Position"},
      {"surface_2d_motion", "Surface 2D Motion Vector"},
      {"surface_normal", "Surface Normal"},
      {"surface_diffuse_colour", "Surface Diffuse Colour (before lighting)"},
      {"cloud_depth", "Cloud Depth"},
      {"cloud_position", "Cloud Position"},
      {"cloud_2d_motion", "Cloud 2D Motion Vector"},
      {"sample_rate", "Sample Rate"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int index = -1;
    // Stops at an unknown name, so that the label is not read with an index of -1.
    ASSERT_TRUE(layer.FindParam(index, c.name));
    EXPECT_EQ(std::string(layer.ParamDisplayName(index).Str()), c.label);
  }
  // The buttons are temporaries; std::string copies the text before they are destroyed at the end
  // of the statement.
  EXPECT_EQ(std::string(nxRenderLayer_GISettingsButton().Text().Str()), "GI Settings...");
  EXPECT_EQ(std::string(nxRenderLayer_CheckAllRenderElementsButton().Text().Str()), "Check All");
  EXPECT_EQ(std::string(nxRenderLayer_UncheckAllRenderElementsButton().Text().Str()),
            "Uncheck All");
}

// Reads the hints back from the parameters, which also shows that each parameter was declared with
// a hint of the right type.
TEST(RenderLayer, HintsFollowTheTable) {
  nxRenderLayer layer;
  auto hint = [&](const char* name) {
    int index = 0;
    EXPECT_TRUE(layer.FindParam(index, name)) << name;
    return layer.ParamHint(index);
  };
  for (const char* name : {"visibility_1", "visibility_5", "excluded_visibility"}) {
    SCOPED_TRACE(name);
    const auto* menu = dynamic_cast<const nxIntHint*>(hint(name));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->NumMenuItems(), 3);
    const char* const kItems[] = {"Invisible", "Holdout", "Visible"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(menu->MenuItemTextFromIndex(i), nxString(kItems[i]));
      // Menu index and value must agree, since the value is what the scene gets as its visibility
      // mode: 0 invisible, 1 holdout, 2 visible.
      EXPECT_EQ(menu->ValueFromMenuItemIndex(i), i);
    }
  }
  // Both distances share one hint, so they must show the same range and focus.
  for (const char* name : {"near_clipping_distance", "far_clipping_distance"}) {
    const auto* range = dynamic_cast<const nxDoubleHint*>(hint(name));
    ASSERT_NE(range, nullptr) << name;
    EXPECT_EQ(range->Settings().maxValue, 1e16) << name;
    EXPECT_EQ(range->Settings().focusPower, 8.0) << name;
  }
  for (const char* name :
       {"excluded_objects_separator", "excluded_lights_separator", "flags_separator",
        "elements_separator", "lighting_elements_separator", "utility_elements_separator"}) {
    const auto* style = dynamic_cast<const nxStringHint*>(hint(name));
    ASSERT_NE(style, nullptr) << name;
    // 4 is the number expected for kNxStringStyleSeparator, the flag the constructor sets on the
    // shared separator hint.
    EXPECT_EQ(static_cast<int>(style->GetStyleFlags()), 4) << name;
  }
}

// The render's private copy, made without a parent, keeps the project's content folder.
TEST_F(RenderLayerTest, ACopyTakesTheContentFolder) {
  // The folder is set on the root for its children, so layer_ has it through its parent.
  root_.SetAbsoluteContentFilePathForChildren("/projects/alps/");
  // Has no parent to take a folder from, so the path can reach it only through CopySettingsFrom,
  // which stores it as the orphaned content path.
  nxRenderLayer copy;
  copy.CopySettingsFrom(*layer_);
  EXPECT_EQ(copy.ContentFilePath(), nxString("/projects/alps/"));
}
