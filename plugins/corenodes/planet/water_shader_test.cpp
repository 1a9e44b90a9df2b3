// Tests of the water shader: the wind-patch modulator, what Setup hands the internal nodes, the
// button, the unsaved legacy method, and displacement and shading through the internal nodes.
#include "plugins/corenodes/planet/water_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/undo_hooks.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/planet/unavailable_class_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/surfaces/reflective_shader.h"
#include "plugins/corenodes/terrain/fast_exp.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Checks the water shader against values worked out beside the code, mostly with exact equality,
// so expected results repeat the shader's arithmetic step by step. Each test builds its own water,
// changes it through SetParam so that Setup follows, and reads the result from the internal nodes,
// the per-thread records or a shading state. Probe shaders, linked as an input, record what they
// see while the water is shading. The seed is random by default, so tests that depend on the
// pattern of the wind patches set it first.
template <class T>
T ParamOf(nxBase& node, const char* name) {
  T value{};
  // A failed read is reported under the parameter's name and the zero value is returned, so the
  // remaining checks still run.
  EXPECT_TRUE(node.GetParam(name, value, nullptr)) << name;
  return value;
}

struct WaterShaderTest : testing::Test {
  // The water makes its internal nodes by class name, so the module has to be loaded before one is
  // constructed. A fatal failure here keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(corenodestest::LoadCoreNodes()); }
};

TEST_F(WaterShaderTest, TheModulatorIsALogisticStepScaledByTheEffect) {
  nxFastExp scratch;
  // The fast exponential at 0, and the logistic step it gives.
  EXPECT_EQ(PF_FastExp(0.0, scratch), 0.9710078239440918);
  // 2 / (0.9710 + 1) is 1.0147, where an exact exponential would give 1. The midpoint of the step
  // is therefore slightly above no modulation, and the expected values have to include that.
  const double half = 1.0147093155611597;
  EXPECT_EQ(2.0 / (PF_FastExp(0.0, scratch) + 1.0), half);
  // c = (v - 0.5) x sharpness in double precision from the single-precision value.
  const double calm = 2.0 / (PF_FastExp(-((static_cast<double>(0.27f) - 0.5) * 20), scratch) + 1);
  // c is (0.27 - 0.5) * 20 = -4.6, for which an exact exponential gives about 0.0199. This only
  // confirms that the reference value is well on the calm side before the table relies on it.
  EXPECT_NEAR(calm, 0.01, 0.01);
  // The shader's own constant is local to its source file, so the value is repeated here and has
  // to change along with it.
  const double limit = 4.148625117114391e-9;

  struct Case {
    const char* name;
    double effect, sharpness;
    float v;
    double expected;
  };
  // The windy row has c = (1 - 0.5) * 50 = 25, above 20, and so gives 2 + 1 = 3; the rows beyond
  // calm have c = -25 and use the limit. Forms such as (limit - 1) + 1 are kept unsimplified
  // because they round as the shader does, and the comparison is exact.
  const Case kCases[] = {
      {"no effect", 0, 5, 0.9f, 1},
      {"no sharpness", 1, 0, 0.9f, 1},
      {"half, effect 1", 1, 5, 0.5f, half},
      {"half, effect 0.5", 0.5, 5, 0.5f, (half - 1) * 0.5 + 1},
      {"calm, effect 2", 2, 20, 0.27f, calm * calm},
      {"calm, effect 1", 1, 20, 0.27f, (calm - 1) + 1},
      {"windy, effect 2", 2, 50, 1.0f, 3},
      {"beyond calm, effect 1", 1, 50, 0.0f, (limit - 1) + 1},
      {"beyond calm, effect 2", 2, 50, 0.0f, limit * limit},
  };
  WaterShader water;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Plain field writes are enough here, since ModulatorForValue reads these two fields and
    // nothing that Setup prepares.
    water.windPatchEffect = c.effect;
    water.windPatchSharpness = c.sharpness;
    EXPECT_EQ(water.ModulatorForValue(c.v), c.expected);
  }
}

TEST_F(WaterShaderTest, SetupKeepsTheInternalNodesInStep) {
  WaterShader water;
  // Fatal checks, because the references below dereference these pointers.
  ASSERT_NE(water.WavesFractal(), nullptr);
  ASSERT_NE(water.WindPatchFractal(), nullptr);
  ASSERT_NE(water.Reflection(), nullptr);
  nxShader& waves = *water.WavesFractal();
  nxShader& wind = *water.WindPatchFractal();
  ReflectiveShader& r = *water.Reflection();
  EXPECT_EQ(ParamOf<int>(waves, "noise_flavour"), 2);
  EXPECT_EQ(ParamOf<double>(waves, "noise_variation"), 0.0);
  EXPECT_EQ(ParamOf<unsigned char>(wind, "clamp_high_colour"), 0);
  EXPECT_EQ(ParamOf<unsigned char>(wind, "clamp_low_colour"), 0);
  EXPECT_EQ(ParamOf<int>(wind, "lead-in_warp_effect"), 1);
  EXPECT_FALSE(r.doubleSided);
  EXPECT_EQ(r.highlightModel, 1);
  EXPECT_EQ(r.specularRoughness, 1.0);
  // The single transparency number becomes a grey, the same in all three channels.
  EXPECT_EQ(r.transparency.Rgb(), nxFCol(0.75f, 0.75f, 0.75f));
  EXPECT_EQ(r.decayTint.Rgb(), nxFCol(0.75f, 1.0f, 0.5f));
  EXPECT_EQ(r.ptVolumeMethod, 1);

  water.SetParam("seed", 1000, nxWhoUser, true);
  water.SetParam("wave_scale", 4.0, nxWhoUser, true);
  water.SetParam("roughness", 0.1, nxWhoUser, true);
  // Chosen to lie between the two floors: it is raised to 0.01 for the waves but passes unchanged
  // to the wind patches, whose floor is 0.001.
  water.SetParam("smallest_scale", 0.005, nxWhoUser, true);
  water.SetParam("wind_patch_size", 50.0, nxWhoUser, true);
  water.SetParam("master_reflectivity", 0.5, nxWhoUser, true);
  // Below the highlight floor of 0.01 and above the reflection floor of 0, so the two addends come
  // out different.
  water.SetParam("min_highlight_spread", 0.001, nxWhoUser, true);
  EXPECT_EQ(ParamOf<int>(waves, "seed"), 1000);
  // The wind patches use the water's seed plus 557.
  EXPECT_EQ(ParamOf<int>(wind, "seed"), 1557);
  EXPECT_EQ(ParamOf<double>(waves, "feature_scale"), 4.0);
  // Written as the product the shader forms, so that the rounding agrees.
  EXPECT_EQ(ParamOf<double>(waves, "displacement_amplitude"), 4.0 * 0.1);
  EXPECT_EQ(ParamOf<double>(waves, "smallest_scale"), 0.01);
  EXPECT_EQ(ParamOf<double>(wind, "feature_scale"), 50.0);
  EXPECT_EQ(ParamOf<double>(wind, "lead-in_scale"), 500.0);
  EXPECT_EQ(ParamOf<double>(wind, "smallest_scale"), 0.005);
  EXPECT_EQ(r.reflectionTint.Rgb(), nxFCol(0.5f, 0.5f, 0.5f));
  for (int i = 0; i < r.NumRecords(); ++i) {
    EXPECT_EQ(r.Record(i)->highlightRoughnessAddend, 0.01f);
    EXPECT_EQ(r.Record(i)->reflectionRoughnessAddend, 0.001f);
  }
  // The wind patches never get a smallest scale below 1 mm.
  water.SetParam("wind_patch_size", 0.0001, nxWhoUser, true);
  // The smaller of 0.0001 and 0.005 is the patch size, which is then raised to 0.001.
  EXPECT_EQ(ParamOf<double>(wind, "smallest_scale"), 0.001);
}

TEST_F(WaterShaderTest, SetupPassesTheReflectionAndVolumeSettingsOn) {
  // The function links are set by node name, so the nodes have to share a tree in which the names
  // can be found.
  nxshadetest::Tree tree;
  auto* density = tree.Add(new nxshadetest::ColourShader, "Density");
  auto* colour = tree.Add(new nxshadetest::ColourShader, "Colour");
  auto* water = tree.Add(new WaterShader, "Water");
  water->SetParam("wave_scale", 7.0, nxWhoUser, true);
  water->SetParam("index_of_refraction", 1.5, nxWhoUser, true);
  water->SetParam("highlight_intensity", 1.25, nxWhoUser, true);
  water->SetParam("caustic_intensity", 0.75, nxWhoUser, true);
  water->SetParam("transparency", 0.5, nxWhoUser, true);
  water->SetParam("decay_distance", 40.0, nxWhoUser, true);
  water->SetParam("volume_1_density", 3.0, nxWhoUser, true);
  water->SetParam("volume_1_colour_is_volumetric", static_cast<unsigned char>(1), nxWhoUser, true);
  water->SetParam("volume_method_in_path_tracer", 2, nxWhoUser, true);
  ReflectiveShader& r = *water->Reflection();
  // Nothing is linked yet, so the reflection has to hold null and not a leftover pointer.
  EXPECT_EQ(r.volumeDensityFunction, nullptr);
  EXPECT_EQ(r.volumeColourFunction, nullptr);
  // The links are set last, which shows that a link change runs Setup just as a number does.
  ASSERT_TRUE(water->SetParam("volume_1_density_function", nxString("Density"), nxWhoUser));
  ASSERT_TRUE(water->SetParam("volume_1_colour_function", nxString("Colour"), nxWhoUser));
  EXPECT_EQ(ParamOf<double>(*water->WavesFractal(), "lead-in_scale"), 7.0);
  EXPECT_EQ(r.indexOfRefraction, 1.5);
  EXPECT_EQ(r.highlightIntensity, 1.25);
  EXPECT_EQ(r.causticIntensity, 0.75);
  EXPECT_EQ(r.transparency.Rgb(), nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(r.transparency.tag, 100);
  EXPECT_EQ(r.decayDistance, 40.0);
  EXPECT_EQ(r.volumeDensity, 3.0);
  EXPECT_TRUE(r.colourIsVolumetric);
  EXPECT_EQ(r.ptVolumeMethod, 2);
  // Compares addresses: the reflection must refer to the very node that was linked.
  EXPECT_EQ(r.volumeDensityFunction, density);
  EXPECT_EQ(r.volumeColourFunction, colour);
}

TEST_F(WaterShaderTest, TheButtonDrawsANewSeedAsAnUndoableEdit) {
  WaterShader water;
  int index = 0;
  ASSERT_TRUE(water.FindParam(index, "randomise_button"));
  void* widget = nullptr;
  ASSERT_TRUE(water.GetWidget(index, &widget, nullptr));
  // The cast from void* goes to nxGuiPushButton first and only then down to the button's own
  // class, because a cast from void* adjusts no address.
  auto* button = static_cast<WaterShader_RandomiseButton*>(static_cast<nxGuiPushButton*>(widget));
  EXPECT_EQ(button->Label(), nxString("Random Seed"));
  // The host's undo hook sees the change and who made it.
  static nxBase* watched;
  // Static because the hook is a plain function pointer: a lambda converts to one only without
  // captures, and it can still reach static locals. They outlive the test, so they are assigned
  // again on each run.
  static nxBase* recordedChanger;
  static int recordedOld;
  watched = &water;
  recordedChanger = nullptr;
  auto* saved = nxUndoNodeParamInt;
  nxUndoNodeParamInt = [](nxBase* node, int, const int* old, nxBase* changer) {
    if (node != watched) return;  // the fractals' seeds follow with the water as changer
    recordedChanger = changer;
    recordedOld = *old;
  };
  water.SetParam("seed", 70000, nxWhoSystem, true);  // outside 16 bits: any draw differs
  // Setting the seed to 70000 can reach the hook too. Clearing the changer makes sure that what is
  // checked below was recorded by the click.
  recordedChanger = nullptr;
  button->OnClick();
  // The hook is global, so it is put back before the checks and later tests do not run through
  // this one.
  nxUndoNodeParamInt = saved;
  EXPECT_GE(water.seed, 0);
  EXPECT_LE(water.seed, 65535);
  // The fractal following the drawn seed shows that the click went through a parameter change and
  // Setup.
  EXPECT_EQ(ParamOf<int>(*water.WindPatchFractal(), "seed"), water.seed + 557);
  EXPECT_EQ(recordedChanger, nxWhoUserIndirect);
  EXPECT_EQ(recordedOld, 70000);
}

TEST_F(WaterShaderTest, TheLegacyMethodIsNeverSavedAndTheDisplayNamesAreSet) {
  WaterShader water;
  EXPECT_FALSE(water.GetParamShouldBeSaved("volume_method_in_legacy_render"));
  EXPECT_TRUE(water.GetParamShouldBeSaved("volume_method_in_path_tracer"));
  int index = 0;
  // Lookup uses the registered name; the display name is a separate text and does not replace it.
  ASSERT_TRUE(water.FindParam(index, "volume_1_density"));
  EXPECT_EQ(water.ParamDisplayName(index), nxString("Volume density"));
}

TEST_F(WaterShaderTest, WithoutWindPatchesDisplacementIsTheWavesAlone) {
  WaterShader water;
  // With effect 0 the modulator is exactly 1 and Displace returns before blending, so the results
  // can be compared for equality.
  water.SetParam("wind_patch_effect", 0.0, nxWhoUser, true);
  nxShadingState a, b;
  // Displacement overwrites the state in place, so the water and the bare waves each get their
  // own, starting from the same point and normal.
  for (nxShadingState* s : {&a, &b}) {
    nxShadingInterface& si = s->ShadingInterface();
    si.P() = si.Pt() = si.Pg() = nxVector(3.5, 0, 7.25);
    si.N() = si.Ng() = nxVector(0, 1, 0);
  }
  EXPECT_TRUE(water.Displace(a.ShadingInterface()));
  EXPECT_TRUE(water.WavesFractal()->Displace(b.ShadingInterface()));
  EXPECT_EQ(a.ShadingInterface().P(), b.ShadingInterface().P());
  EXPECT_EQ(a.ShadingInterface().N(), b.ShadingInterface().N());
}

TEST_F(WaterShaderTest, ShadingSetsThisThreadsRoughnessAndRestoresTheHorizonShift) {
  // 0 takes the branch that leaves the bend rate alone, 0.8 the one that writes it; both have to
  // end at 0.5.
  for (double shift : {0.0, 0.8}) {
    SCOPED_TRACE(shift);
    WaterShader water;
    water.SetParam("wind_patch_effect", 0.0, nxWhoUser, true);
    water.SetParam("horizon_shift", shift, nxWhoUser, true);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    nxRenderState& rs = *si.RenderState();
    rs.doCe = rs.doCd = rs.doCs = rs.doCo = 1;
    // The eye is 10 above a point at the origin with the normal pointing up, so the distance is 10
    // and the cosine 1, which gives the 10 and the 1.1 in the formula below.
    rs.RootEye = rs.Eye = nxVector(0, 10, 0);
    rs.P = nxVector(0, 0, 0);
    rs.N = rs.Ng = rs.Ni = rs.Nt = nxVector(0, 1, 0);
    rs.surface.facingN = rs.surface.facingNi = rs.surface.normal = rs.N;
    rs.footprintScale = 0.01;
    rs.rayDetailMultiplier = 0.25;
    rs.bsdf->Clear();
    EXPECT_TRUE(water.Shade(si));
    EXPECT_EQ(rs.doCd, 1);
    EXPECT_EQ(rs.doCo, 1);
    // The exponent is -(0.025 / 1.1) * 0.05, about -0.00114, so a is about 0.99886 and the
    // roughness multiplier about 0.000045.
    const double a = std::exp(-(0.01 * 0.25 * 10 / 1.1) * 0.5 * (1 / 10.0));
    ReflectiveShaderThreadRecord* rec = water.Reflection()->Record(si.Thread());
    ASSERT_NE(rec, nullptr);
    // The factor 1.0 stands where the modulator goes, since the wind effect is 0.
    EXPECT_EQ(rec->roughnessMultiplier, static_cast<float>(2 * (1 - a) * 1.0 * 0.02));
    EXPECT_EQ(rec->normalBendRate, 0.5);
  }
}

// Records the colour flags it is shaded with.
class FlagProbe : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    const nxRenderState& rs = *si.RenderState();
    // The sum tells the cases apart when the flags are 0 or 1: 4 with all of them set, 0 with all
    // cleared.
    flags = rs.doCd + rs.doCe + rs.doCs + rs.doCo;
    ++calls;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  // No sum of flags is negative, so -1 means the probe has not been shaded.
  int flags = -1;
  int calls = 0;
};

TEST_F(WaterShaderTest, TheInputIsShadedWithTheColourFlagsClearedOnlyWhileEnabled) {
  nxshadetest::Tree tree;
  auto* probe = tree.Add(new FlagProbe, "Probe");
  auto* water = tree.Add(new WaterShader, "Water");
  nxshadetest::Tree::LinkInput(water, "Probe");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  rs.doCe = rs.doCd = rs.doCs = rs.doCo = 1;
  rs.RootEye = rs.Eye = nxVector(0, 10, 0);
  rs.N = rs.Ng = rs.Ni = rs.Nt = nxVector(0, 1, 0);
  rs.surface.facingN = rs.surface.facingNi = rs.surface.normal = rs.N;
  rs.bsdf->Clear();
  EXPECT_TRUE(water->Shade(si));
  EXPECT_EQ(probe->calls, 1);
  // The probe sees 0 while the caller finds all four flags set again afterwards, so the clearing
  // lasts only for the input's call.
  EXPECT_EQ(probe->flags, 0);
  EXPECT_EQ(rs.doCd + rs.doCe + rs.doCs + rs.doCo, 4);

  // A disabled water hands the call to its input with the flags untouched, so the probe now sees
  // all four.
  water->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_TRUE(water->Shade(si));
  EXPECT_EQ(probe->calls, 2);
  EXPECT_EQ(probe->flags, 4);
}

TEST_F(WaterShaderTest, MissingInternalNodesAreSkipped) {
  // Without the fractals the surface stays where it is and the wind never modulates.
  {
    // Declared before the water, because the internal nodes are made in its constructor. At the
    // end of the block the water is destroyed first and the class is restored after it, so the
    // second half has its fractals again.
    planettest::UnavailableClass fractals("power_fractal_shader_v3");
    WaterShader water;
    EXPECT_EQ(water.WavesFractal(), nullptr);
    EXPECT_EQ(water.WindPatchFractal(), nullptr);
    ASSERT_NE(water.Reflection(), nullptr);
    // These changes run Setup with two of the three internal nodes null.
    water.SetParam("seed", 12, nxWhoUser, true);
    // With the effect at its default of 1 this sharpness would modulate if there were a fractal,
    // so the factor of 1 checked below comes from the null pointer and not from the settings.
    water.SetParam("wind_patch_sharpness", 50.0, nxWhoUser, true);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pt() = si.Pg() = nxVector(3.5, 0, 7.25);
    si.N() = si.Ng() = nxVector(0, 1, 0);
    EXPECT_TRUE(water.Displace(si));
    EXPECT_EQ(si.P(), nxVector(3.5, 0, 7.25));
    EXPECT_EQ(si.N(), nxVector(0, 1, 0));
    EXPECT_EQ(water.ComputeRoughnessModulator(si), 1.0);
  }
  // Without the reflective shader the water adds no light, and shading still succeeds.
  planettest::UnavailableClass reflective("reflective_shader");
  WaterShader water;
  ASSERT_EQ(water.Reflection(), nullptr);
  // Only the reflection is absent in this half; the waves are made as usual.
  ASSERT_NE(water.WavesFractal(), nullptr);
  water.SetParam("index_of_refraction", 1.5, nxWhoUser, true);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  rs.doCe = rs.doCd = rs.doCs = rs.doCo = 1;
  rs.RootEye = rs.Eye = nxVector(0, 10, 0);
  rs.N = rs.Ng = rs.Ni = rs.Nt = nxVector(0, 1, 0);
  rs.bsdf->Clear();
  EXPECT_TRUE(water.Shade(si));
  // The lobes were cleared before shading, so an empty list means that none was added.
  EXPECT_TRUE(rs.bsdf->lobes.empty());
  // The flags are restored before the return for a null reflection, so this path must leave them
  // set as well.
  EXPECT_EQ(rs.doCd + rs.doCe + rs.doCs + rs.doCo, 4);
}

TEST_F(WaterShaderTest, ParametersLayoutDefaultsAndHints) {
  WaterShader water;
  int first = 0;
  // The comparison starts at the first tab, which leaves out entries registered ahead of the
  // water's own.
  ASSERT_TRUE(water.FindParam(first, "waves_tab"));
  // Layout marks are entries like the parameters, so adding, removing or moving one in the
  // constructor needs the same change here. A number in brackets is the value given to Gui.
  const std::vector<std::string> expected = {"tab waves_tab",
                                             "[27]",
                                             "roughness",
                                             "wave_scale",
                                             "smallest_scale",
                                             "[28]",
                                             "[6]",
                                             "[27]",
                                             "wind_patch_effect",
                                             "wind_patch_size",
                                             "wind_patch_sharpness",
                                             "[28]",
                                             "[6]",
                                             "[27]",
                                             "seed",
                                             "[12]",
                                             "[4]",
                                             "button randomise_button",
                                             "[8]",
                                             "[28]",
                                             "[16]",
                                             "tab reflections_tab",
                                             "[27]",
                                             "master_reflectivity",
                                             "index_of_refraction",
                                             "horizon_shift",
                                             "[6]",
                                             "highlight_intensity",
                                             "caustic_intensity",
                                             "min_highlight_spread",
                                             "[28]",
                                             "[16]",
                                             "tab sub-surface_tab",
                                             "[27]",
                                             "transparency",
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
  EXPECT_EQ(corenodestest::DescribeParams(water, first), expected);

  struct Default {
    const char* name;
    double value;
  };
  // The seed is not in this list because its default is a random draw.
  for (const Default& d :
       {Default{"roughness", 0.02}, Default{"wave_scale", 10}, Default{"smallest_scale", 0.1},
        Default{"wind_patch_effect", 1}, Default{"wind_patch_size", 100},
        Default{"wind_patch_sharpness", 5}, Default{"master_reflectivity", 1},
        Default{"index_of_refraction", 1.33}, Default{"horizon_shift", 0.5},
        Default{"highlight_intensity", 0.5}, Default{"caustic_intensity", 0.5},
        Default{"min_highlight_spread", 0.01}, Default{"transparency", 0.75},
        Default{"decay_distance", 10}, Default{"volume_1_density", 0}}) {
    EXPECT_EQ(ParamOf<double>(water, d.name), d.value) << d.name;
  }
  EXPECT_EQ(water.decayTint.Rgb(), nxFCol(0.75f, 1.0f, 0.5f));
  EXPECT_EQ(water.decayTint.tag, 100);
  EXPECT_EQ(water.volumeColour.Rgb(), nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(water.volumeColour.tag, 100);
  EXPECT_EQ(ParamOf<unsigned char>(water, "volume_1_colour_is_volumetric"), 0);
  EXPECT_EQ(ParamOf<int>(water, "volume_method_in_legacy_render"), 0);
  EXPECT_EQ(ParamOf<int>(water, "volume_method_in_path_tracer"), 1);
  EXPECT_TRUE(water.HasDisplacement());
  EXPECT_TRUE(water.HasShade());

  struct Hint {
    const char* name;
    const char *low, *high, *focus;  // "" where the hint sets none
  };
  const Hint kHints[] = {
      {"roughness", "0", "0.3", "2"},        {"wave_scale", "0", "100", "3"},
      {"smallest_scale", "0", "100", "3"},   {"wind_patch_effect", "", "4", ""},
      {"wind_patch_size", "", "1000", "2"},  {"wind_patch_sharpness", "", "20", ""},
      {"master_reflectivity", "0", "1", ""}, {"index_of_refraction", "1", "3", "2"},
      {"horizon_shift", "0", "1", ""},       {"highlight_intensity", "0", "2", "2"},
      {"caustic_intensity", "0", "2", "2"},  {"min_highlight_spread", "0.01", "1", "2"},
      {"decay_distance", "", "1000", "3"},   {"volume_1_density", "", "100", "2"},
  };
  // Settings a hint leaves alone keep the hint's own defaults; compare with a fresh hint.
  nxDoubleHint plain;
  // Reads a setting from an untouched hint, so the test does not repeat the library's defaults. An
  // unknown key gives an empty text.
  auto setting = [&plain](const char* key) {
    int at = 0;
    nxString text;
    if (plain.FindParam(at, key)) plain.GetStringFromParam(at, text, nullptr);
    return std::string(text.Str());
  };
  for (const Hint& h : kHints) {
    SCOPED_TRACE(h.name);
    EXPECT_EQ(corenodestest::HintSetting(water, h.name, "min_value"),
              *h.low ? h.low : setting("min_value"));
    EXPECT_EQ(corenodestest::HintSetting(water, h.name, "max_value"), h.high);
    EXPECT_EQ(corenodestest::HintSetting(water, h.name, "focus_power"),
              *h.focus ? h.focus : setting("focus_power"));
  }
  int index = 0;
  ASSERT_TRUE(water.FindParam(index, "smallest_scale"));
  int scaleIndex = 0;
  ASSERT_TRUE(water.FindParam(scaleIndex, "wave_scale"));
  // The same hint object, not just equal settings: changing the range of one scale changes the
  // other's too.
  EXPECT_EQ(water.ParamHint(index), water.ParamHint(scaleIndex));

  struct Menu {
    const char* name;
    std::vector<std::string> texts;
    const char* shown;
  };
  const Menu kMenus[] = {
      {"volume_method_in_legacy_render", {"Pseudo-volumetric"}, "Lighting method in Std"},
      {"volume_method_in_path_tracer",
       {"Hard surface approximation", "Subsurface scatter towards normal",
        "Subsurface scatter in all directions"},
       "Lighting method in PT"}};
  for (const Menu& m : kMenus) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(water.FindParam(index, m.name));
    EXPECT_EQ(water.ParamDisplayName(index), nxString(m.shown));
    auto* hint = dynamic_cast<nxIntHint*>(water.ParamHint(index));
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->NumMenuItems(), static_cast<int>(m.texts.size()));
    for (int i = 0; i < hint->NumMenuItems(); ++i) {
      EXPECT_EQ(hint->MenuItemTextFromIndex(i).Str(), m.texts[static_cast<size_t>(i)]);
      // The stored value equals the menu position, so reordering the items would change what a
      // saved number selects.
      EXPECT_EQ(hint->ValueFromMenuItemIndex(i), i);
    }
  }
  for (const auto& shown : {std::pair<const char*, const char*>{"volume_1_colour", "Volume colour"},
                            {"volume_1_density_function", "Volume density function"},
                            {"volume_1_colour_function", "Volume colour function"},
                            {"volume_1_colour_is_volumetric",
                             "Evaluate colour function volumetrically (without UVs)"}}) {
    ASSERT_TRUE(water.FindParam(index, shown.first));
    EXPECT_EQ(water.ParamDisplayName(index), nxString(shown.second)) << shown.first;
  }
}

TEST_F(WaterShaderTest, EveryRecordGetsTheSmallestScaleAndItsGuardedReciprocal) {
  // A record no parent has written yet.
  const ReflectiveShaderThreadRecord fresh;
  // A fresh record already holds a pair that agrees with the guard: 1e-12 and its capped
  // reciprocal, 1e12.
  EXPECT_EQ(fresh.smallestScale, 1e-12);
  EXPECT_EQ(fresh.smallestScaleReciprocal, 1e12);
  WaterShader water;
  ReflectiveShader& r = *water.Reflection();
  ASSERT_GT(r.NumRecords(), 0);
  struct Case {
    double scale, reciprocal;
  };
  // 1e-12 sits exactly on the threshold, which only larger magnitudes pass, so it takes the capped
  // value. -1e-13 is capped with its sign kept, and -2 is an ordinary division.
  for (const Case& c : {Case{0.25, 4.0}, Case{0.0, 1e12}, Case{-1e-13, -1e12}, Case{1e-12, 1e12},
                        Case{-2.0, -0.5}}) {
    SCOPED_TRACE(c.scale);
    water.SetParam("smallest_scale", c.scale, nxWhoUser, true);
    for (int i = 0; i < r.NumRecords(); ++i) {
      // The scale arrives as entered, zero and negative values included; the 0.01 floor applies to
      // the waves alone.
      EXPECT_EQ(r.Record(i)->smallestScale, c.scale);
      EXPECT_EQ(r.Record(i)->smallestScaleReciprocal, c.reciprocal);
    }
  }
}

TEST_F(WaterShaderTest, ColourTagsArePassedOnOnlyWhenSet) {
  WaterShader water;
  ReflectiveShader& r = *water.Reflection();
  // The tag of 1 differs from the 100 the defaults carry, so finding it in the reflection shows
  // that a set tag is passed on.
  water.SetParam("decay_tint", nxManRgb(0.2f, 0.3f, 0.4f, 1), nxWhoUser, true);
  water.SetParam("volume_1_colour", nxManRgb(0.6f, 0.7f, 0.8f, 1), nxWhoUser, true);
  EXPECT_EQ(r.decayTint.tag, 1);
  EXPECT_EQ(r.volumeColour.tag, 1);
  // An untagged colour brings its values but leaves the tag already there.
  water.decayTint = nxManRgb(0.1f, 0.2f, 0.3f, 0);
  water.volumeColour = nxManRgb(0.4f, 0.5f, 0.6f, 0);
  // The fields were assigned directly, which runs no OnParamChanged, so Setup has to be called by
  // hand.
  water.Setup();
  EXPECT_EQ(r.decayTint.Rgb(), nxFCol(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(r.decayTint.tag, 1);
  EXPECT_EQ(r.volumeColour.Rgb(), nxFCol(0.4f, 0.5f, 0.6f));
  EXPECT_EQ(r.volumeColour.tag, 1);
}

// Finds a point on the plane y = 0 where the wind patches modulate the waves.
nxVector WindyPoint(WaterShader& water, double& m) {
  // The steps are about 39 units long, so with patches 100 in size the walk runs through many of
  // them.
  for (int i = 0; i < 200; ++i) {
    nxShadingState s;
    nxShadingInterface& si = s.ShadingInterface();
    si.P() = si.Pt() = si.Pg() = nxVector(37.25 * i, 0, 11.5 * i);
    si.N() = si.Ng() = nxVector(0, 1, 0);
    m = water.ComputeRoughnessModulator(si);
    // At effect 0.5 the factor can range from 0.5 to 1.5, so a deviation of 0.2 is within reach
    // and large enough to show. The caller gets the factor of the returned point through m.
    if (std::fabs(m - 1) > 0.2) return si.P();
  }
  ADD_FAILURE() << "no windy point";
  // The failure is not fatal, so the caller carries on with a default point and the m of the last
  // one tried.
  return nxVector();
}

TEST_F(WaterShaderTest, WindPatchesBlendTheWavesWithTheUndisplacedSurface) {
  WaterShader water;
  water.SetParam("seed", 4242, nxWhoUser, true);  // the default seed is drawn afresh
  water.SetParam("wind_patch_sharpness", 20.0, nxWhoUser, true);
  water.SetParam("wind_patch_effect", 0.5, nxWhoUser, true);
  // Well above the default of 0.02, so that the waves move the point clearly.
  water.SetParam("roughness", 0.3, nxWhoUser, true);
  double m = 1;
  const nxVector p0 = WindyPoint(water, m);
  ASSERT_NE(m, 1.0);
  // A normal of length 2 shows whether the blend is renormalised.
  const nxVector n0(0, 2, 0);
  nxShadingState a, b;
  for (nxShadingState* s : {&a, &b}) {
    nxShadingInterface& si = s->ShadingInterface();
    si.P() = si.Pt() = si.Pg() = p0;
    si.N() = si.Ng() = n0;
  }
  EXPECT_TRUE(water.Displace(a.ShadingInterface()));
  EXPECT_TRUE(water.WavesFractal()->Displace(b.ShadingInterface()));
  // The result of the waves alone is one end of the blend; p0 and n0 are the other.
  const nxVector pw = b.ShadingInterface().P(), nw = b.ShadingInterface().N();
  // The wind is read where the waves have put the point.
  m = water.ComputeRoughnessModulator(b.ShadingInterface());
  // The factor at the displaced point may differ from the one the search found, so it is checked
  // again: near 1 the blend would look the same as the waves alone.
  ASSERT_GT(std::fabs(m - 1), 0.01);
  ASSERT_NE(pw, p0);
  // A factor of 1.5 carries the point half as far again as the waves did, and 0.5 stops it
  // halfway.
  EXPECT_EQ(a.ShadingInterface().P(), pw * m + p0 * (1 - m));
  // The waves leave the normal to the renderer; the normal is blended all the same, and the
  // blend is left as it is.
  EXPECT_EQ(a.ShadingInterface().N(), nw * m + n0 * (1 - m));
  // Both normals in the blend have length 2 and the same direction, and the weights m and 1 - m
  // add up to 1, so the length stays 2. Renormalising would have made it 1.
  EXPECT_NEAR(a.ShadingInterface().N().Length(), 2.0, 1e-9);
}

// Sees the horizon shift of the water's reflection record while it is shaded through it.
class HorizonProbe : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    // Uses the calling thread's record, the one the water has just written, and does nothing until
    // the test has set the pointer.
    if (water) seen = water->Reflection()->Record(si.Thread())->normalBendRate;
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  WaterShader* water = nullptr;
  // Neither expected rate is negative, so -1 would show that the probe never ran.
  double seen = -1;
};

TEST_F(WaterShaderTest, ShadingUsesTheWindAndTheHorizonShiftOnlyForTheReflection) {
  struct Case {
    double shift, during;
  };
  // A shift of 0 leaves the record's own rate of 0.5 in force during the call, while 0.8 replaces
  // it.
  for (const Case& c : {Case{0.8, 0.8}, Case{0.0, 0.5}}) {
    SCOPED_TRACE(c.shift);
    nxshadetest::Tree tree;
    auto* probe = tree.Add(new HorizonProbe, "Probe");
    auto* water = tree.Add(new WaterShader, "Water");
    probe->water = water;
    // The reflection shades its input first: the probe runs inside the reflection's call.
    water->Reflection()->SetParam("input_node", nxString("Probe"), nullptr);
    water->SetParam("seed", 4242, nxWhoUser, true);
    water->SetParam("wind_patch_sharpness", 20.0, nxWhoUser, true);
    // Roughness and wave scale keep their defaults, which is where the 0.02 and the 10.0 in the
    // expected value come from.
    water->SetParam("wind_patch_effect", 0.5, nxWhoUser, true);
    water->SetParam("horizon_shift", c.shift, nxWhoUser, true);
    double m = 1;
    const nxVector p = WindyPoint(*water, m);
    ASSERT_NE(m, 1.0);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    nxRenderState& rs = *si.RenderState();
    rs.doCe = rs.doCd = rs.doCs = rs.doCo = 1;
    // The eye is placed relative to the windy point, so the distance is again 10 and the view
    // straight down, whichever point the search returned.
    rs.RootEye = rs.Eye = p + nxVector(0, 10, 0);
    rs.P = p;
    rs.N = rs.Ng = rs.Ni = rs.Nt = nxVector(0, 1, 0);
    rs.surface.facingN = rs.surface.facingNi = rs.surface.normal = rs.N;
    rs.footprintScale = 0.01;
    rs.rayDetailMultiplier = 0.25;
    rs.bsdf->Clear();
    // The position was written through the render state; the shading interface has to report the
    // same point, or the wind would be read elsewhere.
    ASSERT_EQ(si.P(), p);
    // Shade does not displace, so the factor the search found at this point holds exactly in the
    // formula below.
    EXPECT_EQ(water->ComputeRoughnessModulator(si), m);
    EXPECT_TRUE(water->Shade(si));
    const double a = std::exp(-(0.01 * 0.25 * 10 / 1.1) * 0.5 * (1 / 10.0));
    ReflectiveShaderThreadRecord* rec = water->Reflection()->Record(si.Thread());
    ASSERT_NE(rec, nullptr);
    // The wind factor scales the roughness directly: m = 1.5 gives one and a half times the value
    // for still water.
    EXPECT_EQ(rec->roughnessMultiplier, static_cast<float>(2 * (1 - a) * m * 0.02));
    EXPECT_EQ(probe->seen, c.during);
    // The probe saw the water's rate during the call, and 0.5 is back once Shade has returned.
    EXPECT_EQ(rec->normalBendRate, 0.5);
  }
}

}  // namespace
