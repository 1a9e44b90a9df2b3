// Tests of the glass shader: the settings it hands its reflective child and shading through it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/surfaces/glass_shader.h"
#include "plugins/corenodes/surfaces/reflective_shader.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Checks that a glass shader declares the expected parameters, that its reflective child carries
// the copied settings, and that shading goes through that child. The tests change parameters with
// SetParam and read the outcome from the child's fields or its per-thread records. The shading
// tests run Shade on a hand-filled render state: Prepare comes before each Shade, since it clears
// the lobes that the previous pass left, and the lobes and the roughness multiplier are read back
// afterwards. The fixture loads the core nodes before each test.
struct Shading {
  nxShadingState state;
  // Both references point into state, so state must stay declared first: members are initialised
  // in declaration order.
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  void Prepare() {
    // Switches on all five outputs, the doCo flag included, so that a shader which builds lobes
    // only on request does so here.
    rs.doCe = rs.doCd = rs.doCs = rs.doCo = rs.doOo = 1;
    rs.Oo_surf = nxFCol(1, 1, 1);
    rs.Eye = nxVector(0, 10, 0);
    // Every normal gets the same upward direction, so no result depends on which of them a shader
    // reads.
    rs.N = rs.Ng = rs.Ni = rs.Nt = nxVector(0, 1, 0);
    rs.surface.facingN = rs.surface.facingNi = rs.surface.normal = rs.N;
    // The lobes are appended to a list, so without this a second Shade on the same state would add
    // to the first one's lobes and the size checks would fail.
    rs.bsdf->Clear();
  }
  const std::vector<nxBsdfComponent>& Lobes() const { return rs.bsdf->lobes; }
};

struct GlassShaderTest : testing::Test {
  // A fatal assertion in SetUp keeps the test body from running when the nodes did not load.
  void SetUp() override { ASSERT_TRUE(corenodestest::LoadCoreNodes()); }
};

// Uses EXPECT rather than ASSERT because the function returns a value, which a fatal assertion
// does not allow. The streamed name shows which parameter was not found.
int Index(const nxBase& node, const char* name) {
  int index = -1;
  EXPECT_TRUE(node.FindParam(index, name)) << name;
  return index;
}

TEST_F(GlassShaderTest, DeclaresItsParametersTabsHintsAndMenusInOrder) {
  // Has only the parameters of the shader base, so its parameter count is the index at which the
  // glass shader's own list begins.
  nxshadetest::ColourShader plain;
  GlassShader glass;
  // The order is part of the check: bracketed entries are layout markers between the parameters,
  // and moving one changes the list just as a renamed parameter does.
  const std::vector<std::string> expected = {"tab main_tab",
                                             "[27]",
                                             "double-sided_surface",
                                             "reflectivity",
                                             "reflection_tint",
                                             "transparency",
                                             "index_of_refraction",
                                             "[6]",
                                             "highlight_intensity",
                                             "caustic_intensity",
                                             "specular_roughness",
                                             "specular_roughness_function",
                                             "[28]",
                                             "[16]",
                                             "tab sub-surface_tab",
                                             "[27]",
                                             "decay_distance",
                                             "decay_tint",
                                             "[6]",
                                             "volume_1_density",
                                             "volume_1_colour",
                                             "[28]",
                                             "[27]",
                                             "volume_1_density_function",
                                             "volume_1_colour_function",
                                             "volume_1_colour_is_volumetric",
                                             "volume_method_in_legacy_render",
                                             "[17]",
                                             "volume_method_in_path_tracer",
                                             "[28]",
                                             "[16]"};
  EXPECT_EQ(corenodestest::DescribeParams(glass, plain.NumParams()), expected);
  EXPECT_EQ(*static_cast<const nxString*>(glass.ParamPtr(Index(glass, "main_tab"))),
            nxString("Main"));
  EXPECT_EQ(*static_cast<const nxString*>(glass.ParamPtr(Index(glass, "sub-surface_tab"))),
            nxString("Sub-surface"));

  struct Label {
    const char* name;
    const char* text;
  };
  // Compares the texts shown to the user with the names used by SetParam; the two differ for each
  // parameter listed here.
  for (const Label& l :
       {Label{"double-sided_surface", "Double-sided / Thin-walled"},
        Label{"specular_roughness_function", "Roughness function"},
        Label{"volume_1_density", "Volume density"}, Label{"volume_1_colour", "Volume colour"},
        Label{"volume_1_density_function", "Volume density function"},
        Label{"volume_1_colour_function", "Volume colour function"},
        Label{"volume_1_colour_is_volumetric",
              "Evaluate colour function volumetrically (without UVs)"},
        Label{"volume_method_in_legacy_render", "Lighting method in Std"},
        Label{"volume_method_in_path_tracer", "Lighting method in PT"}}) {
    EXPECT_EQ(glass.ParamDisplayName(Index(glass, l.name)), nxString(l.text)) << l.name;
  }

  EXPECT_EQ(glass.doubleSidedSurface, 0);
  for (const nxManRgb* c :
       {&glass.reflectivity, &glass.reflectionTint, &glass.transparency, &glass.decayTint}) {
    EXPECT_EQ(c->Rgb(), nxFCol(1, 1, 1));
    EXPECT_EQ(c->tag, 100);
  }
  // Only the first volume is checked, as it is the only one of the four in the storage that is a
  // parameter.
  EXPECT_EQ(glass.volumeColour[0].Rgb(), nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(glass.indexOfRefraction, 1.5);
  EXPECT_EQ(glass.highlightIntensity, 1.0);
  EXPECT_EQ(glass.causticIntensity, 1.0);
  EXPECT_EQ(glass.specularRoughness, 0.01);
  EXPECT_EQ(glass.decayDistance, 10.0);
  EXPECT_EQ(glass.volumeDensity[0], 0.0);
  EXPECT_EQ(glass.volumeColourIsVolumetric, 0);
  EXPECT_EQ(glass.volumeMethodInLegacyRender, 0);
  EXPECT_EQ(glass.volumeMethodInPathTracer, 2);

  struct Range {
    const char* name;
    double min, max, focusPower;
  };
  // Hints without a minimum or maximum keep the hint's own default there.
  const nxDoubleHint reference;
  // The two rows that take their minimum from the reference show that the shader sets no minimum
  // of its own there, whatever the library's default is.
  for (const Range& r :
       {Range{"index_of_refraction", 1, 3, 2}, Range{"highlight_intensity", 0, 4, 2},
        Range{"specular_roughness", 0, 1, 2},
        Range{"decay_distance", reference.Settings().minValue, 10, 3},
        Range{"volume_1_density", reference.Settings().minValue, 100, 2}}) {
    SCOPED_TRACE(r.name);
    // ParamHint gives a general hint; the cast also proves its kind, and the assertion below stops
    // before a null pointer is read.
    const auto* hint = dynamic_cast<const nxDoubleHint*>(glass.ParamHint(Index(glass, r.name)));
    ASSERT_NE(hint, nullptr);
    EXPECT_DOUBLE_EQ(hint->Settings().minValue, r.min);
    EXPECT_DOUBLE_EQ(hint->Settings().maxValue, r.max);
    EXPECT_DOUBLE_EQ(hint->Settings().focusPower, r.focusPower);
  }
  // The pointers themselves are compared: both intensities use one hint object, so the caustic
  // intensity has the range 0 to 4 without a row of its own in the table.
  EXPECT_EQ(glass.ParamHint(Index(glass, "caustic_intensity")),
            glass.ParamHint(Index(glass, "highlight_intensity")));

  struct Menu {
    const char* name;
    std::vector<const char*> items;
  };
  for (const Menu& m : {Menu{"volume_method_in_legacy_render", {"Pseudo-volumetric"}},
                        Menu{"volume_method_in_path_tracer",
                             {"Hard surface approximation", "Subsurface scatter towards normal",
                              "Subsurface scatter in all directions"}}}) {
    SCOPED_TRACE(m.name);
    const auto* hint = dynamic_cast<const nxIntHint*>(glass.ParamHint(Index(glass, m.name)));
    ASSERT_NE(hint, nullptr);
    // Fatal, because the loop below indexes the expected items by the menu's own count and would
    // read past their end if the menu were longer.
    ASSERT_EQ(hint->NumMenuItems(), static_cast<int>(m.items.size()));
    for (int i = 0; i < hint->NumMenuItems(); ++i) {
      EXPECT_EQ(hint->MenuItemTextFromIndex(i), nxString(m.items[static_cast<size_t>(i)]));
      // Position and stored value agree in both menus, so the path tracer's default of 2 selects
      // the third item, "Subsurface scatter in all directions".
      EXPECT_EQ(hint->ValueFromMenuItemIndex(i), i);
    }
  }
}

TEST_F(GlassShaderTest, TheChildFollowsEveryCopiedSetting) {
  nxshadetest::Tree tree;
  auto* colourFn = tree.Add(new nxshadetest::ColourFunction(nxFCol(1, 0, 0)), "ColourFn");
  auto* glass = tree.Add(new GlassShader, "Glass");
  // The pointer is taken once and stays in use through all the changes below, so the test also
  // relies on the glass keeping the same child.
  ReflectiveShader* r = glass->ReflectiveChild();
  ASSERT_NE(r, nullptr);
  // Values a parent may have left behind, so the copy of each addend shows.
  for (int i = 0; i < r->NumRecords(); ++i) {
    r->Record(i)->highlightRoughnessAddend = 0.5f;
    r->Record(i)->reflectionRoughnessAddend = 0.5f;
  }
  // Each SetParam triggers a new copy to the child. The values all differ from the defaults, so a
  // setting that is not copied shows up as its default below.
  glass->SetParam("reflectivity", nxManRgb(0.1f, 0.2f, 0.3f, 100), nxWhoUser, false);
  glass->SetParam("reflection_tint", nxManRgb(0.4f, 0.5f, 0.6f, 100), nxWhoUser, false);
  glass->SetParam("highlight_intensity", 2.5, nxWhoUser, false);
  glass->SetParam("caustic_intensity", 0.25, nxWhoUser, false);
  glass->SetParam("specular_roughness", 0.3, nxWhoUser, false);
  glass->SetParam("decay_distance", 4.0, nxWhoUser, false);
  glass->SetParam("decay_tint", nxManRgb(0.7f, 0.8f, 0.9f, 100), nxWhoUser, false);
  glass->SetParam("volume_1_density", 12.0, nxWhoUser, false);
  glass->SetParam("volume_1_colour", nxManRgb(0.2f, 0.3f, 0.4f, 100), nxWhoUser, false);
  glass->SetParam("transparency", nxManRgb(0.6f, 0.7f, 0.8f, 100), nxWhoUser, false);
  glass->SetParam("volume_1_colour_is_volumetric", static_cast<unsigned char>(1), nxWhoUser, false);
  // The function is linked by its name in the tree, which is why it was added under that name; the
  // child must end up with the node pointer itself.
  glass->SetParam("volume_1_colour_function", "ColourFn", nxWhoUser);

  EXPECT_EQ(r->reflectivity.Rgb(), nxFCol(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(r->reflectionTint.Rgb(), nxFCol(0.4f, 0.5f, 0.6f));
  EXPECT_EQ(r->highlightIntensity, 2.5);
  EXPECT_EQ(r->causticIntensity, 0.25);
  EXPECT_EQ(r->specularRoughness, 0.3);
  // No parameter of the glass stands behind this value; the shader sets it on the child itself.
  EXPECT_EQ(r->highlightModel, 1);
  EXPECT_EQ(r->decayDistance, 4.0);
  EXPECT_EQ(r->decayTint.Rgb(), nxFCol(0.7f, 0.8f, 0.9f));
  EXPECT_EQ(r->volumeDensity, 12.0);
  EXPECT_EQ(r->volumeColour.Rgb(), nxFCol(0.2f, 0.3f, 0.4f));
  EXPECT_EQ(r->transparency.Rgb(), nxFCol(0.6f, 0.7f, 0.8f));
  EXPECT_TRUE(r->colourIsVolumetric);
  EXPECT_EQ(r->volumeColourFunction, colourFn);
  // Every record has to be checked, not just the first, because a render thread reads only its own
  // one.
  for (int i = 0; i < r->NumRecords(); ++i) {
    SCOPED_TRACE(i);
    // The 0.5 put in above must be replaced, not added to: the highlight addend becomes 0.005 and
    // the reflection addend 0.
    EXPECT_EQ(r->Record(i)->highlightRoughnessAddend, 0.005f);
    EXPECT_EQ(r->Record(i)->reflectionRoughnessAddend, 0.0f);
  }
}

// One pure colour at a time isolates one weight of the luminance. The three weights add up to
// 0.2125 + 0.7152 + 0.0724 = 1.0001, so white gives slightly more than 1.
TEST_F(GlassShaderTest, TheRoughnessMultiplierIsTheLuminanceOfTheFunction) {
  nxshadetest::Tree tree;
  tree.Add(new nxshadetest::ColourFunction(nxFCol(1, 0, 0)), "Red");
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0, 1, 0)), "Green");
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0, 0, 1)), "Blue");
  auto* glass = tree.Add(new GlassShader, "Glass");
  Shading s;
  s.rs.context->pathTracing = true;
  for (const auto& c : {std::pair<const char*, float>{"Red", 0.2125f},
                        std::pair<const char*, float>{"Green", 0.7152f},
                        std::pair<const char*, float>{"Blue", 0.0724f}}) {
    SCOPED_TRACE(c.first);
    glass->SetParam("specular_roughness_function", c.first, nxWhoUser);
    // The same state serves all three rounds, so it is reset before each pass.
    s.Prepare();
    glass->Shade(s.si);
    // Shade writes the multiplier to the record of the calling thread, so the thread number must
    // come from the same interface that was passed to Shade.
    EXPECT_FLOAT_EQ(glass->ReflectiveChild()->Record(s.si.Thread())->roughnessMultiplier, c.second);
  }
}

TEST_F(GlassShaderTest, EveryChangeCopiesTheSettingsToTheReflectiveChild) {
  nxshadetest::Tree tree;
  auto* density = tree.Add(new nxshadetest::ColourFunction(nxFCol(1, 1, 1)), "Density");
  auto* glass = tree.Add(new GlassShader, "Glass");
  ReflectiveShader* r = glass->ReflectiveChild();
  ASSERT_NE(r, nullptr);
  // Read before this test's first SetParam: the child must agree with the defaults from the start,
  // not only after a change.
  EXPECT_FALSE(r->doubleSided);
  EXPECT_EQ(r->highlightModel, 1);
  EXPECT_EQ(r->indexOfRefraction, 1.5);
  EXPECT_EQ(r->specularRoughness, 0.01);
  EXPECT_EQ(r->decayDistance, 10.0);
  EXPECT_EQ(r->transparency.Rgb(), nxFCol(1, 1, 1));
  EXPECT_EQ(r->transparency.tag, 100);
  EXPECT_EQ(r->volumeColour.Rgb(), nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(r->ptVolumeMethod, 2);
  EXPECT_EQ(r->Record(0)->highlightRoughnessAddend, 0.005f);

  // The cast matters because SetParam takes values of several types; a bare 1 would be passed as
  // an int, while this parameter is an unsigned char.
  glass->SetParam("double-sided_surface", static_cast<unsigned char>(1), nxWhoUser, false);
  glass->SetParam("index_of_refraction", 1.2, nxWhoUser, false);
  glass->SetParam("volume_method_in_path_tracer", 0, nxWhoUser, false);
  glass->SetParam("volume_1_density_function", "Density", nxWhoUser);
  EXPECT_TRUE(r->doubleSided);
  EXPECT_EQ(r->indexOfRefraction, 1.2);
  EXPECT_EQ(r->ptVolumeMethod, 0);
  // The link must arrive as the node that the name stands for.
  EXPECT_EQ(r->volumeDensityFunction, density);
  // The legacy lighting method is neither saved nor passed on.
  int index = 0;
  ASSERT_TRUE(glass->FindParam(index, "volume_method_in_legacy_render"));
  EXPECT_FALSE(glass->GetParamShouldBeSaved(index));
}

TEST_F(GlassShaderTest, AnEnabledGlassShadesThroughItsChildAndNeverCallsItsInput) {
  nxshadetest::Tree tree;
  auto* input = tree.Add(new nxshadetest::ColourShader(nxFCol(0.2f, 0.4f, 0.6f)), "Input");
  auto* glass = tree.Add(new GlassShader, "Glass");
  nxshadetest::Tree::LinkInput(glass, "Input");
  Shading s;
  s.rs.context->pathTracing = true;
  s.Prepare();
  glass->Shade(s.si);
  // The input is linked and would colour the result if called, so a count of 0 shows that the
  // glass replaces it.
  EXPECT_EQ(input->shadeCalls, 0);
  // A reference, so the checks after the later passes see the new values without fetching the
  // record again.
  ReflectiveShaderThreadRecord& rec = *glass->ReflectiveChild()->Record(s.si.Thread());
  // Without a roughness function the multiplier is 1.0001, the same as the luminance weights give
  // for white, and not exactly 1.
  EXPECT_EQ(rec.roughnessMultiplier, 1.0001f);
  // Fatal, since the next two lines index the list.
  ASSERT_EQ(s.Lobes().size(), 2u);
  EXPECT_EQ(s.Lobes()[0].kind, kNxLobeSpecularRefl);
  EXPECT_EQ(s.Lobes()[1].kind, kNxLobeSpecularTrans);

  auto* grey = tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Grey");
  ASSERT_NE(grey, nullptr);
  glass->SetParam("specular_roughness_function", "Grey", nxWhoUser);
  s.Prepare();
  glass->Shade(s.si);
  // Exact equality holds because the expected value comes from the same Grey function; writing 0.5
  // here would miss the weights' sum of 1.0001.
  EXPECT_EQ(rec.roughnessMultiplier, nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f)));

  glass->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  s.Prepare();
  glass->Shade(s.si);
  // The count runs over the whole test, so 1 means that the input was called in this pass and in
  // neither of the two before.
  EXPECT_EQ(input->shadeCalls, 1);
  // The single diffuse lobe is the input's: a disabled glass adds neither of its two specular
  // lobes.
  ASSERT_EQ(s.Lobes().size(), 1u);
  EXPECT_EQ(s.Lobes()[0].kind, kNxLobeDiffuseRefl);
}

}  // namespace
