// Tests of the planet atmosphere: parameter list, new and loaded defaults, dependencies, old
// names, the tweak reset, ray set-up and sample shading.
#include "plugins/corenodes/planet/planet_atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_gi_caches.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/voxel/voxel_box_projector.h"
#include "nxlib/voxel/voxel_lighting_system.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

using Atmos = PlanetAtmosphere;

bool Saved(const nxBase& node, const char* name) { return node.GetParamShouldBeSaved(name); }

// A stand-alone render state on a camera ray from eye to target, colour wanted.
struct Ray {
  // The state is built from the address of setup, and LightDepth 1 makes this a camera ray. Tests
  // that want a secondary, shadow or pre-pass ray change the fields afterwards, before Generate.
  Ray(const nxVector& eye, const nxVector& target) : state(nullptr, nullptr, &setup) {
    state.Eye = state.RootEye = eye;
    state.P = target;
    state.LightDepth = 1;
    state.RayRecursionDepth = 1;
    state.doCo = 1;
    // The same seed for each Ray makes the sampler's draws repeat, so two rays over the same path
    // get identical steps and a test can replay the draws with a twister of its own.
    state.context->rand->sgenrand(4357);
  }
  // Hands the previous record back in, so a second call on the same Ray tests reuse. When
  // GenerateSamples returns null the old record is kept and returned, so a test that expects null
  // must use a Ray that has not generated before.
  Atmos::AtmosState* Generate(Atmos& atmosphere) {
    void* data = atmosphere.GenerateSamples(state, integrator, record);
    if (data) record = static_cast<Atmos::AtmosState*>(data);
    return record;
  }
  // Shades step i of the last ray in front of a clear path.
  nxAtmosSample Shade(Atmos& atmosphere, int i) {
    nxAtmosSample s;
    s.shader = &atmosphere;
    s.shaderWord1 = reinterpret_cast<uintptr_t>(record);
    s.shaderIndex = i;
    atmosphere.ShadeSample(state, s);
    return s;
  }
  // The Ray owns the record, so pointers and references to its steps end with the Ray.
  ~Ray() {
    if (record) delete record;
  }
  // The order of these members matters: state takes the address of setup and integrator refers to
  // list, so setup and list have to be constructed first and destroyed last.
  nxRenderStateSetup setup;
  nxRenderState state;
  nxAtmosList list;
  nxAtomicIntegrator integrator{list};
  Atmos::AtmosState* record = nullptr;
};

// At the surface of the default planet, looking along +x or straight up.
const nxVector kGround(0, 1000, 0);

}  // namespace

TEST(PlanetAtmosphere, DeclaresItsParametersInOrder) {
  Atmos a;
  const std::vector<std::string> expected = {"enable_primary",
                                             "enable_secondary",
                                             "[14]",
                                             "centre",
                                             "radius",
                                             "seed",
                                             "[15]",
                                             "tab basic_tab",
                                             "[27]",
                                             "haze_density",
                                             "haze_horizon_colour",
                                             "[6]",
                                             "bluesky_density",
                                             "bluesky_horizon_colour",
                                             "[28]",
                                             "[0]",
                                             "[6]",
                                             "[27]",
                                             "bluesky_additive",
                                             "[14]",
                                             "bluesky_additive_colour",
                                             "[15]",
                                             "redsky_decay",
                                             "[28]",
                                             "[1]",
                                             "[16]",
                                             "tab height_tab",
                                             "[27]",
                                             "haze_exp_height",
                                             "bluesky_exp_height",
                                             "[6]",
                                             "ceiling_adjust",
                                             "ceiling",
                                             "floor",
                                             "[28]",
                                             "[16]",
                                             "tab lighting_tab",
                                             "[27]",
                                             "haze_glow_amount",
                                             "haze_glow_power",
                                             "[6]",
                                             "bluesky_glow_amount",
                                             "bluesky_glow_power",
                                             "rayleigh_phase_function",
                                             "[6]",
                                             "enviro_light",
                                             "enviro_light_tint",
                                             "anisotropic_enviro_light",
                                             "[5]",
                                             "better_cache_radius",
                                             "[28]",
                                             "[16]",
                                             "tab functions_tab",
                                             "[27]",
                                             "shadow_function",
                                             "[28]",
                                             "[16]",
                                             "tab tweak_tab",
                                             "[27]",
                                             "ambient",
                                             "fake_dark_power",
                                             "fake_dark_sharpness",
                                             "[6]",
                                             "bluesky_density_colour",
                                             "redsky_decay_colour",
                                             "ozone_factor",
                                             "[28]",
                                             "[6]",
                                             "improved_glow_model",
                                             "[12]",
                                             "[4]",
                                             "button reset_tweaks_button",
                                             "[8]",
                                             "[16]",
                                             "tab quality_tab",
                                             "[27]",
                                             "number_of_samples",
                                             "adjust_to_distance",
                                             "[28]",
                                             "[6]",
                                             "enable_ray_traced_shadows",
                                             "ray_traced_shadows_warning_0",
                                             "ray_traced_shadows_warning_1",
                                             "ray_traced_shadows_warning_2",
                                             "[16]"};
  // The description starts at enable_primary, so parameters declared before it are not part of the
  // comparison. From there on, adding, moving or dropping a parameter or a layout entry changes
  // the list and has to be matched above.
  int first = 0;
  ASSERT_TRUE(a.FindParam(first, "enable_primary"));
  EXPECT_EQ(corenodestest::DescribeParams(a, first), expected);
  EXPECT_TRUE(a.IsTrue("is_atmosphere_related"));
  int i = 0;
  ASSERT_TRUE(a.FindParam(i, "haze_glow_amount"));
  EXPECT_EQ(a.ParamDisplayName(i), nxString("Haze sun glow amount"));
  ASSERT_TRUE(a.FindParam(i, "rayleigh_phase_function"));
  EXPECT_EQ(a.ParamDisplayName(i), nxString("Rayleigh phase function for bluesky component"));
  ASSERT_TRUE(a.FindParam(i, "enable_ray_traced_shadows"));
  EXPECT_EQ(a.ParamDisplayName(i), nxString("Receive shadows from surfaces"));
  // One density hint shared by four parameters; the warnings are never saved.
  int j = 0;
  ASSERT_TRUE(a.FindParam(i, "haze_density"));
  ASSERT_TRUE(a.FindParam(j, "redsky_decay"));
  EXPECT_EQ(a.ParamHint(i), a.ParamHint(j));
  EXPECT_FALSE(Saved(a, "ray_traced_shadows_warning_1"));
  EXPECT_EQ(a.blueskyDensityColour.tag, 32100);
  // The decay colour is e^-c of the density colour c, here for blue with c = 1.
  EXPECT_FLOAT_EQ(a.redskyDecayColour.b, std::exp(-1.0f));
}

// The value of every parameter of a node read from a file that lacks it.
TEST(PlanetAtmosphere, DeclaredDefaults) {
  Atmos a;
  struct Real {
    const char* name;
    double value;
  };
  for (const Real& r :
       {Real{"radius", 6378000}, Real{"haze_density", 1}, Real{"bluesky_density", 2.5},
        Real{"bluesky_additive", 0.75}, Real{"redsky_decay", 2.5}, Real{"haze_exp_height", 1200},
        Real{"bluesky_exp_height", 8000}, Real{"ceiling_adjust", 7}, Real{"ceiling", 56000},
        Real{"floor", -16000}, Real{"haze_glow_amount", 1.5}, Real{"haze_glow_power", 1},
        Real{"bluesky_glow_amount", 0}, Real{"bluesky_glow_power", 0.75}, Real{"enviro_light", 0.5},
        Real{"fake_dark_power", 0}, Real{"fake_dark_sharpness", 10}, Real{"ozone_factor", 0}}) {
    // The start value is none of the defaults, so a lookup that reports success without writing
    // anything still fails the comparison. The flags below start at 7 and the colours at -1 for
    // the same reason.
    double v = -12345;
    ASSERT_TRUE(a.GetParam(r.name, v, nxWhoSystem)) << r.name;
    EXPECT_DOUBLE_EQ(v, r.value) << r.name;
  }
  struct Flag {
    const char* name;
    unsigned char value;
  };
  for (const Flag& f : {Flag{"enable_primary", 1}, Flag{"enable_secondary", 1},
                        Flag{"rayleigh_phase_function", 0}, Flag{"anisotropic_enviro_light", 1},
                        Flag{"better_cache_radius", 1}, Flag{"improved_glow_model", 0},
                        Flag{"adjust_to_distance", 1}, Flag{"enable_ray_traced_shadows", 0}}) {
    unsigned char v = 7;
    ASSERT_TRUE(a.GetParam(f.name, v, nxWhoSystem)) << f.name;
    EXPECT_EQ(v, f.value) << f.name;
  }
  int seed = -1, samples = -1;
  ASSERT_TRUE(a.GetParam("seed", seed, nxWhoSystem));
  ASSERT_TRUE(a.GetParam("number_of_samples", samples, nxWhoSystem));
  EXPECT_EQ(seed, 0);
  EXPECT_EQ(samples, 16);
  nxVector centre;
  ASSERT_TRUE(a.GetParam("centre", centre, nxWhoSystem));
  // The centre lies one default radius below the origin, which puts the planet's surface at y = 0.
  EXPECT_EQ(centre, nxVector(0, -6378000, 0));
  struct Colour {
    const char* name;
    nxManRgb value;
  };
  for (const Colour& c :
       {Colour{"haze_horizon_colour", nxManRgb(0.25f, 0.25f, 0.25f, 100)},
        Colour{"bluesky_horizon_colour", nxManRgb(0.2f, 0.25f, 0.3f, 100)},
        Colour{"bluesky_additive_colour", nxManRgb(0.14386667f, 0.37791666f, 1.0f, 1)},
        Colour{"enviro_light_tint", nxManRgb(1, 1, 1, 100)},
        Colour{"ambient", nxManRgb(0, 0, 0, 100)},
        Colour{"bluesky_density_colour", nxManRgb(0.2158f, 0.4535f, 1.0f, 32100)},
        Colour{"redsky_decay_colour", nxManRgb(0.80589646f, 0.63540035f, 0.36787945f, 1)}}) {
    nxManRgb v(-1, -1, -1, -1);
    ASSERT_TRUE(a.GetParam(c.name, v, nxWhoSystem)) << c.name;
    EXPECT_FLOAT_EQ(v.r, c.value.r) << c.name;
    EXPECT_FLOAT_EQ(v.g, c.value.g) << c.name;
    EXPECT_FLOAT_EQ(v.b, c.value.b) << c.name;
    // The tag is compared exactly, apart from the channels, because it is stored with the colour
    // and the parameter links have to leave it alone.
    EXPECT_EQ(v.tag, c.value.tag) << c.name;
  }
  struct Text {
    const char* name;
    const char* value;
  };
  for (const Text& t :
       {Text{"ray_traced_shadows_warning_0",
             "Enable shadows from surfaces only if you need terrain or other surfaces to"},
        Text{"ray_traced_shadows_warning_1",
             "cast visible shadows into the atmosphere, or to hide lightsource glows behind"},
        Text{"ray_traced_shadows_warning_2",
             "surfaces (e.g. to hide the sun behind a mountain). May be slow to calculate."}}) {
    nxString v;
    ASSERT_TRUE(a.GetParam(t.name, v, nxWhoSystem)) << t.name;
    EXPECT_EQ(v, nxString(t.value)) << t.name;
  }
}

TEST(PlanetAtmosphere, DeclaredHints) {
  Atmos a;
  // Looks the hint up by name on every call. A missing name is reported but does not stop the
  // test, so the callers assert on the pointer they get from the cast before using it.
  auto hint = [&a](const char* name) {
    int i = 0;
    EXPECT_TRUE(a.FindParam(i, name)) << name;
    return a.ParamHint(i);
  };
  struct Range {
    const char* name;
    double min, max, focusValue, focusPower;
  };
  for (const Range& r :
       {Range{"haze_density", 0, 100, 0, 3.321}, Range{"bluesky_density", 0, 100, 0, 3.321},
        Range{"bluesky_additive", 0, 100, 0, 3.321}, Range{"redsky_decay", 0, 100, 0, 3.321},
        Range{"haze_exp_height", 0, 20000, 0, 1}, Range{"bluesky_exp_height", 0, 20000, 0, 1},
        Range{"ceiling", -100000, 100000, 0, 1}, Range{"floor", -100000, 100000, 0, 1},
        Range{"ceiling_adjust", 5, 9, 0, 1}, Range{"haze_glow_amount", 0, 4, 0, 2},
        Range{"bluesky_glow_amount", 0, 4, 0, 2}, Range{"haze_glow_power", 0, 1.5, 0, 1},
        Range{"bluesky_glow_power", 0, 1.5, 0, 1}}) {
    // The cast also checks the kind of hint: a parameter that carries a hint of another type gives
    // null and ends the test here.
    const auto* h = dynamic_cast<const nxDoubleHint*>(hint(r.name));
    ASSERT_NE(h, nullptr) << r.name;
    EXPECT_DOUBLE_EQ(h->Settings().minValue, r.min) << r.name;
    EXPECT_DOUBLE_EQ(h->Settings().maxValue, r.max) << r.name;
    EXPECT_DOUBLE_EQ(h->Settings().focusValue, r.focusValue) << r.name;
    EXPECT_DOUBLE_EQ(h->Settings().focusPower, r.focusPower) << r.name;
  }
  const auto* samples = dynamic_cast<const nxIntHint*>(hint("number_of_samples"));
  ASSERT_NE(samples, nullptr);
  EXPECT_TRUE(samples->DoRange());
  EXPECT_EQ(samples->MinValue(), 0);
  EXPECT_EQ(samples->MaxValue(), 64);
  for (const char* name : {"ray_traced_shadows_warning_0", "ray_traced_shadows_warning_1",
                           "ray_traced_shadows_warning_2"}) {
    const auto* h = dynamic_cast<const nxStringHint*>(hint(name));
    ASSERT_NE(h, nullptr) << name;
    EXPECT_EQ(static_cast<int>(h->GetStyleFlags()), 3) << name;
  }
}

TEST(PlanetAtmosphere, ANewNodeDiffersFromALoadedOneInFourValues) {
  // A plain constructed node stands for one read from a file: values the file lacks keep what the
  // constructor gave them. OnFirstCreate then moves four values to what a newly made node should
  // have.
  Atmos loaded;
  EXPECT_EQ(loaded.rayleighPhaseFunction, 0);
  EXPECT_EQ(loaded.enviroLight, 0.5);
  EXPECT_EQ(loaded.ozoneFactor, 0.0);
  EXPECT_EQ(loaded.improvedGlowModel, 0);
  // Not saving these two while they hold the loaded defaults means that a file written again still
  // lacks them. Once OnFirstCreate has changed them they must be saved, or the next load would
  // bring the old values back.
  EXPECT_FALSE(Saved(loaded, "ozone_factor"));
  EXPECT_FALSE(Saved(loaded, "rayleigh_phase_function"));

  Atmos fresh;
  EXPECT_TRUE(fresh.OnFirstCreate());
  EXPECT_EQ(fresh.rayleighPhaseFunction, 1);
  EXPECT_EQ(fresh.enviroLight, 1.0);
  EXPECT_EQ(fresh.ozoneFactor, 0.5);
  EXPECT_EQ(fresh.improvedGlowModel, 1);
  EXPECT_TRUE(Saved(fresh, "ozone_factor"));
  EXPECT_TRUE(Saved(fresh, "rayleigh_phase_function"));
  // The lambda is called on the spot to turn the name into an index. The blue-sky glow amount is
  // greyed out because the Rayleigh phase function, now on, replaces it.
  EXPECT_FALSE(fresh.IsParamGuiEnabled([&] {
    int i = 0;
    fresh.FindParam(i, "bluesky_glow_amount");
    return i;
  }()));
}

TEST(PlanetAtmosphere, HeightLinksKeepTheCeilingAMultipleOfTheScaleHeight) {
  // The height links run for user edits and system edits alike, unlike the density links tested
  // below.
  for (nxBase* who : {nxWhoUser, nxWhoSystem}) {
    Atmos a;
    // The ceiling becomes ceiling_adjust times the larger scale height: 7 x 10000 = 70000, the
    // haze height now being above the blue sky's 8000. By default it is the blue sky that counts,
    // with 7 x 8000 = 56000.
    a.SetParam("haze_exp_height", 10000.0, who, true);
    EXPECT_DOUBLE_EQ(a.ceiling, 70000.0);
    // The link also runs backwards: 50000 / 10000 gives an adjust of 5.
    a.SetParam("ceiling", 50000.0, who, true);
    EXPECT_DOUBLE_EQ(a.ceilingAdjust, 5.0);
    // A ceiling below zero has no sensible multiple, so the adjust stays at 5 and the scale height
    // is not touched.
    a.SetParam("ceiling", -1.0, who, true);
    EXPECT_DOUBLE_EQ(a.ceilingAdjust, 5.0);
    EXPECT_DOUBLE_EQ(a.hazeExpHeight, 10000.0);
  }
}

TEST(PlanetAtmosphere, DensityLinksFollowUserEditsOnly) {
  {
    Atmos a;
    // Density and decay move together, and the additive keeps its ratio to the density: 0.75 x 4 /
    // 2.5 = 1.2.
    a.SetParam("bluesky_density", 4.0, nxWhoUser, true);
    EXPECT_DOUBLE_EQ(a.redskyDecay, 4.0);
    EXPECT_NEAR(a.blueskyAdditive, 1.2, 1e-6);
  }
  {
    Atmos a;
    // A decay this small is raised to 0.001, and the density takes the raised value rather than
    // the one typed in. That keeps the density away from 0, by which the horizon colour is
    // divided.
    a.SetParam("redsky_decay", 0.0001, nxWhoUser, true);
    EXPECT_DOUBLE_EQ(a.redskyDecay, 0.001);
    EXPECT_DOUBLE_EQ(a.blueskyDensity, 0.001);
  }
  {
    Atmos a;
    // The same edits made by the system must leave their partners alone. A loading file sets each
    // value in turn, and a link firing in between would overwrite values that the file has already
    // given.
    a.SetParam("bluesky_density", 4.0, nxWhoSystem, true);
    a.SetParam("redsky_decay_colour", nxManRgb(0.5f, 0.5f, 0.5f, 1), nxWhoSystem, true);
    EXPECT_DOUBLE_EQ(a.redskyDecay, 2.5);
    EXPECT_DOUBLE_EQ(a.blueskyAdditive, 0.75);
    EXPECT_FLOAT_EQ(a.blueskyDensityColour.r, 0.2158f);
  }
  {
    // A decay colour edit sets the density colour and, through the horizon colour, the
    // normalised additive colour.
    Atmos a;
    a.SetParam("redsky_decay_colour", nxManRgb(0.5f, 0.5f, 0.5f, 1), nxWhoUser, true);
    // The link takes the negative logarithm: a decay of 0.5 gives a density colour of ln 2, about
    // 0.693. It is the inverse of the e^-c used when the density colour is edited.
    EXPECT_NEAR(a.blueskyDensityColour.r, std::log(2.0f), 1e-6);
    const nxManRgb& c = a.blueskyAdditiveColour;
    // The additive colour is scaled so that its largest channel is 1.
    EXPECT_FLOAT_EQ(std::max(c.r, std::max(c.g, c.b)), 1.0f);
    // horizon = additive colour x additive / (density colour x density)
    EXPECT_NEAR(a.blueskyHorizonColour.b,
                c.b * a.blueskyAdditive / (a.blueskyDensityColour.b * a.blueskyDensity), 1e-5);
  }
  {
    // With no additive the computed colour is not a number and never differs.
    Atmos a;
    // Setting the additive as the system keeps the links quiet, so the horizon edit that follows
    // is the one that has to cope with a zero additive.
    a.SetParam("bluesky_additive", 0.0, nxWhoSystem, true);
    a.SetParam("bluesky_horizon_colour", nxManRgb(0.5f, 0.5f, 0.5f, 100), nxWhoUser, true);
    EXPECT_FLOAT_EQ(a.blueskyAdditiveColour.r, 0.14386667f);
  }
}

// The colour links of single user edits, from the default node.
TEST(PlanetAtmosphere, ColourLinksOfUserEdits) {
  // The tag is passed along with the channels because the links change a colour's channels while
  // its tag has to survive.
  auto expectColour = [](const nxManRgb& c, float r, float g, float b, int tag) {
    EXPECT_NEAR(c.r, r, 1e-5);
    EXPECT_NEAR(c.g, g, 1e-5);
    EXPECT_NEAR(c.b, b, 1e-5);
    EXPECT_EQ(c.tag, tag);
  };
  {
    // A density colour edit sets the decay colour to its e^-c. The links write tag 0, which
    // keeps the stored tag.
    Atmos a;
    a.SetParam("bluesky_density_colour", nxManRgb(0.5f, 1.0f, 2.0f, 1), nxWhoUser, true);
    expectColour(a.redskyDecayColour, std::exp(-0.5f), std::exp(-1.0f), std::exp(-2.0f), 1);
  }
  {
    // An additive edit: horizon = additive colour / density colour x 1.5 / 2.5.
    Atmos a;
    a.SetParam("bluesky_additive", 1.5, nxWhoUser, true);
    // Additive colour over density colour is 2/3, 5/6 and 1 for the default colours; times 1.5 /
    // 2.5 = 0.6 that makes 0.4, 0.5 and 0.6.
    expectColour(a.blueskyHorizonColour, 0.4f, 0.5f, 0.6f, 100);
    EXPECT_DOUBLE_EQ(a.redskyDecay, 2.5);
  }
  {
    // A decay edit moves the density with it and the horizon to 0.75 / 5 of the ratio.
    Atmos a;
    a.SetParam("redsky_decay", 5.0, nxWhoUser, true);
    EXPECT_DOUBLE_EQ(a.blueskyDensity, 5.0);
    // A decay edit leaves the additive at 0.75, while a density edit scales it. The horizon
    // therefore drops: 0.75 / 5 = 0.15 times 2/3, 5/6 and 1 gives 0.1, 0.125 and 0.15.
    EXPECT_DOUBLE_EQ(a.blueskyAdditive, 0.75);
    expectColour(a.blueskyHorizonColour, 0.1f, 0.125f, 0.15f, 100);
  }
}

TEST(PlanetAtmosphere, GlowPowersAreEditableOnlyWithAGlowAmount) {
  Atmos a;
  // Asks for the state anew on each call, so the same name can be checked before and after an
  // edit.
  auto enabled = [&a](const char* name) {
    int i = 0;
    EXPECT_TRUE(a.FindParam(i, name));
    return a.IsParamGuiEnabled(i);
  };
  a.SetParam("haze_glow_amount", 0.0, nxWhoUser, true);
  EXPECT_FALSE(enabled("haze_glow_power"));
  a.SetParam("haze_glow_amount", 2.0, nxWhoUser, true);
  EXPECT_TRUE(enabled("haze_glow_power"));
  a.SetParam("bluesky_glow_amount", 1.0, nxWhoUser, true);
  EXPECT_TRUE(enabled("bluesky_glow_power"));
  // The Rayleigh function takes precedence over the amount: both blue-sky glow fields go grey
  // although the amount is still 1. Switching it off again must bring them back without another
  // edit of the amount.
  a.SetParam("rayleigh_phase_function", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_FALSE(enabled("bluesky_glow_power"));
  EXPECT_FALSE(enabled("bluesky_glow_amount"));
  a.SetParam("rayleigh_phase_function", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_TRUE(enabled("bluesky_glow_power"));
  a.SetParam("bluesky_glow_amount", 0.0, nxWhoUser, true);
  EXPECT_FALSE(enabled("bluesky_glow_power"));
}

TEST(PlanetAtmosphere, OzoneIsSavedOnlyWhileNotZero) {
  Atmos a;
  // The default node does not save ozone. A value other than 0 turns saving on, and going back to
  // 0 must turn it off again, so the flag follows the value and not the fact that it was edited.
  a.SetParam("ozone_factor", 0.25, nxWhoUser, true);
  EXPECT_TRUE(Saved(a, "ozone_factor"));
  a.SetParam("ozone_factor", 0.0, nxWhoUser, true);
  EXPECT_FALSE(Saved(a, "ozone_factor"));
}

TEST(PlanetAtmosphere, OldNamesFromProjectFiles) {
  Atmos a;
  // Each retired name is accepted with just the value that matches how the node works now: jitter
  // on and pre-apply off. Those files load silently, and any other value is reported.
  EXPECT_TRUE(a.SetParamFromString("sample_jitter", nxString("1"), nxWhoSystem));
  // Any other value is no old setting: the base reports an unknown parameter.
  EXPECT_FALSE(a.SetParamFromString("sample_jitter", nxString("0"), nxWhoSystem));
  EXPECT_FALSE(a.SetParamFromString("pre-apply_atmosphere", nxString("1"), nxWhoSystem));
  EXPECT_TRUE(a.SetParamFromString("pre-apply_atmosphere", nxString("0"), nxWhoSystem));
  EXPECT_TRUE(a.SetParamFromString("post-apply_atmosphere_name", nxString(""), nxWhoSystem));
  // The single old height now feeds two parameters, so both the haze and the blue-sky height have
  // to change.
  EXPECT_TRUE(a.SetParamFromString("exp_height", nxString("3000"), nxWhoSystem));
  EXPECT_DOUBLE_EQ(a.hazeExpHeight, 3000.0);
  EXPECT_DOUBLE_EQ(a.blueskyExpHeight, 3000.0);
  // The American spellings of centre and colour are mapped to the current names and must set the
  // same fields.
  EXPECT_TRUE(a.SetParamFromString("center", nxString("1 2 3"), nxWhoSystem));
  EXPECT_EQ(a.centre, nxVector(1, 2, 3));
  EXPECT_TRUE(a.SetParamFromString("haze_horizon_color", nxString("0.5 0.5 0.5"), nxWhoSystem));
  EXPECT_FLOAT_EQ(a.hazeHorizonColour.g, 0.5f);
}

TEST(PlanetAtmosphere, ResetTweaksRestoresTheNewNodeValues) {
  Atmos a;
  // Two edits are made first so that the reset has something to undo. The colour edit counts for
  // two, since its link also moves the decay colour to e^-1 in every channel.
  a.SetParam("fake_dark_power", 2.0, nxWhoUser, true);
  a.SetParam("bluesky_density_colour", nxManRgb(1, 1, 1, 1), nxWhoUser, true);
  int i = 0;
  ASSERT_TRUE(a.FindParam(i, "reset_tweaks_button"));
  auto* button = static_cast<nxGuiPushButton*>(a.ParamPtr(i));
  button->OnClick();
  EXPECT_EQ(a.fakeDarkPower, 0.0);
  // The reset goes to the values of a new node, not of a loaded one: ozone becomes 0.5 where this
  // node started at 0, and so it has to be saved from now on.
  EXPECT_EQ(a.ozoneFactor, 0.5);
  EXPECT_TRUE(Saved(a, "ozone_factor"));
  EXPECT_EQ(a.improvedGlowModel, 1);
  EXPECT_FLOAT_EQ(a.blueskyDensityColour.g, 0.4535f);
  // The decay colour was changed by the link and not by hand, and the reset has to restore it as
  // well.
  EXPECT_FLOAT_EQ(a.redskyDecayColour.g, 0.63540035f);
}

// ---- ray set-up

TEST(PlanetAtmosphereSamples, StepCountFollowsTheSampleCount) {
  // The count is floor(dither + n) + 2. With adjust_to_distance off n is a whole number, and a
  // dither below 1 cannot raise it: 16 gives 18, and 0 still gives the two end steps.
  for (const auto& c : {std::pair<int, int>{16, 18}, {0, 2}, {1, 3}}) {
    Atmos a;
    a.SetParam("number_of_samples", c.first, nxWhoUser, true);
    a.SetParam("adjust_to_distance", static_cast<unsigned char>(0), nxWhoUser, true);
    Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
    Atmos::AtmosState* r = ray.Generate(a);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->stepCount, c.second) << c.first;
    // Parameter edits mark the node as dirty; setting up a ray works out the derived values and
    // must clear the mark.
    EXPECT_FALSE(a.IsDirty());
  }
}

// A negative count from a project file takes as few steps as 0 on every kind of ray: a
// secondary ray must not turn it into the most steps a ray may have.
TEST(PlanetAtmosphereSamples, ANegativeSampleCountGivesTwoStepsOnAnyRay) {
  struct Kind {
    int depth;
    unsigned char doCo;
  };
  // The kinds cover a camera ray, secondary rays with and without colour, and a deeper bounce.
  // Secondary rays raise the count to a fractional power, which for a negative base is not a
  // number, so the count has to be limited before that.
  for (const Kind k : {Kind{1, 1}, Kind{2, 1}, Kind{2, 0}, Kind{3, 1}}) {
    Atmos a;
    a.SetParam("number_of_samples", -5, nxWhoSystem, true);
    a.SetParam("adjust_to_distance", static_cast<unsigned char>(0), nxWhoUser, true);
    Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
    ray.state.LightDepth = k.depth;
    ray.state.doCo = k.doCo;
    Atmos::AtmosState* r = ray.Generate(a);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->stepCount, 2) << k.depth << " " << int(k.doCo);
  }
}

// Secondary rays take n^(1/(k+1)) samples, k from the depth, the importance and whether colour
// is wanted; camera rays with adjust_to_distance take n sqrt(H / (ceiling - floor)).
TEST(PlanetAtmosphereSamples, SampleCountByRayKind) {
  struct Case {
    int depth;
    float importance;
    unsigned char doCo;
    unsigned char adjust;
    double n;  // the count before the dither
  };
  // 72000 is the default ceiling of 56000 minus the floor of -16000, and 1e5 is the length of the
  // path. The result is about 75.4, so here the dither decides between 75 and 76 samples.
  const double adjusted = 64.0 * std::sqrt(1e5 / 72000.0);
  // In round numbers, 64 samples shrink to 16 at exponent 1/1.5, to 8 at 1/2 and to 4 at 1/3. The
  // first two rows show that camera rays ignore the importance, which is 0.3 in both.
  for (const Case& c :
       {Case{1, 0.3f, 1, 1, adjusted}, Case{1, 0.3f, 1, 0, 64.0},
        Case{2, 1.0f, 1, 0, std::pow(64.0, 1 / 1.5)}, Case{2, 0.0f, 0, 0, std::pow(64.0, 1 / 2.0)},
        Case{3, 0.5f, 1, 0, std::pow(64.0, 1 / 1.75)}, Case{3, 0.2f, 1, 0, std::pow(64.0, 1 / 2.8)},
        Case{3, 0.0f, 0, 0, std::pow(64.0, 1 / 3.0)},
        Case{4, 1.0f, 0, 0, std::pow(64.0, 1 / 2.5)}}) {
    Atmos a;
    a.SetParam("number_of_samples", 64, nxWhoUser, true);
    a.SetParam("adjust_to_distance", c.adjust, nxWhoUser, true);
    Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
    ray.state.LightDepth = c.depth;
    ray.state.rayImportance = c.importance;
    ray.state.doCo = c.doCo;
    Atmos::AtmosState* r = ray.Generate(a);
    ASSERT_NE(r, nullptr);
    // Replays the dither, which is the first number the ray set-up draws. It works because Ray
    // seeds its twister with the same 4357 and draws nothing before Generate.
    nxMersenneTwister t;
    t.sgenrand(4357);
    const double dither = t.genrand() / 4294967295.0;
    EXPECT_EQ(r->stepCount, static_cast<int>(std::floor(dither + c.n)) + 2)
        << c.depth << " " << c.importance << " " << int(c.doCo) << " " << int(c.adjust);
  }
}

// Environment light is left out on the GI pre-pass beyond depth 2 and whenever it cannot
// give anything; environment lights never enter the light list.
TEST(PlanetAtmosphereSamples, EnvironmentLightWantedAndTheLightList) {
  struct Case {
    const char* what;
    int depth;
    bool prePass;
    const char* param;
    nxManRgb colour;
    bool wanted;
  };
  // Black with tag 100 serves both as a colour to set and as filler in the rows that set none.
  const nxManRgb none(0, 0, 0, 100);
  // A null param means no edit. Black haze alone leaves the light wanted because the blue-sky
  // horizon can still pick it up; the block after this loop makes both black. A single lit tint
  // channel is enough too.
  for (const Case& c :
       {Case{"plain", 3, false, nullptr, none, true},
        Case{"pre-pass depth 2", 2, true, nullptr, none, true},
        Case{"pre-pass depth 3", 3, true, nullptr, none, false},
        Case{"no tint", 1, false, "enviro_light_tint", none, false},
        Case{"green tint", 1, false, "enviro_light_tint", nxManRgb(0, 1, 0, 100), true},
        Case{"no haze horizon", 1, false, "haze_horizon_colour", none, true},
        Case{"no light", 1, false, "enviro_light", none, false}}) {
    Atmos a;
    // enviro_light is a number and the other parameters are colours, so it needs its own SetParam
    // overload; its colour column is not used.
    if (c.param && std::string(c.param) == "enviro_light")
      a.SetParam(c.param, 0.0, nxWhoUser, true);
    else if (c.param)
      a.SetParam(c.param, c.colour, nxWhoUser, true);
    Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
    ray.state.LightDepth = c.depth;
    // The state was built from the address of setup, so a change made here is seen by Generate.
    ray.setup.inPrePass = c.prePass;
    Atmos::AtmosState* r = ray.Generate(a);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->enviroWanted, c.wanted) << c.what;
  }
  {
    // Both horizon colours black: nothing to light.
    Atmos a;
    a.SetParam("haze_horizon_colour", none, nxWhoSystem, true);
    a.SetParam("bluesky_horizon_colour", none, nxWhoSystem, true);
    Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
    EXPECT_FALSE(ray.Generate(a)->enviroWanted);
  }
  // An environment light between two others: the list holds the two in order.
  Atmos a;
  Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
  nxLight lights[3];
  lights[1].isEnviroLight = true;
  std::unique_ptr<nxLightState[]> states(new nxLightState[3]);
  for (int i = 0; i < 3; ++i) {
    states[i].light = &lights[i];
    states[i].renderState = &ray.state;
    states[i].isDirectional = true;
    states[i].direction = nxVector(0, 1, 0);
  }
  // These pointers are taken before the array is handed over. Moving a unique_ptr leaves the array
  // where it is, so they stay valid and can be compared with the entries of the list.
  nxLightState* first = &states[0];
  nxLightState* third = &states[2];
  ray.state.context->lightStates = std::move(states);
  ray.state.context->numLights = 3;
  // Switched on by hand so that the check at the end can tell a value put back from one that was
  // left at 0.
  ray.state.surfaceShadowsEnabled = 1;
  Atmos::AtmosState* r = ray.Generate(a);
  // The environment light in the middle is skipped and the two others close up, so positions in
  // the list are not positions in the context's array.
  ASSERT_EQ(r->lightCount, 2);
  EXPECT_EQ(r->lights[0], first);
  EXPECT_EQ(r->lights[1], third);
  // The glow table has room for all three lights although two are listed; shading reads its first
  // lightCount entries by list position.
  EXPECT_EQ(r->hazeGlow.size(), 3u);
  // Surface shadows, switched off for the call while enable_ray_traced_shadows is off, are back.
  EXPECT_EQ(ray.state.surfaceShadowsEnabled, 1);
  EXPECT_EQ(ray.state.shadowsEnabled, 1);
}

TEST(PlanetAtmosphereSamples, ThePathIsClippedToTheShell) {
  Atmos a;
  {
    // From above the ceiling (56 km) down to the ground: from the shell's top on.
    Ray ray(nxVector(0, 100000, 0), nxVector(0, 0, 0));
    Atmos::AtmosState* r = ray.Generate(a);
    ASSERT_NE(r, nullptr);
    // The eye is at altitude 100000, so the first 44000 of the path hold no air, and sampling
    // starts at the ceiling.
    EXPECT_NEAR(r->steps[0].lo.y, 56000.0, 1e-6);
    const Atmos::AtmosStep& last = r->steps[static_cast<size_t>(r->stepCount - 1)];
    // The last step ends a hundred-thousandth of a step short of the end.
    EXPECT_NEAR(last.hi.y, 0.0, 0.1);
  }
  {
    // From inside towards the sky: from the eye to the shell.
    Ray ray(kGround, nxVector(0, 1e9, 0));
    Atmos::AtmosState* r = ray.Generate(a);
    ASSERT_NE(r, nullptr);
    // The eye is already inside the shell, so the path begins exactly there; the comparison is
    // exact, as no intersection has to be computed.
    EXPECT_EQ(r->steps[0].lo, kGround);
    const Atmos::AtmosStep& last = r->steps[static_cast<size_t>(r->stepCount - 1)];
    EXPECT_NEAR(last.hi.y, 56000.0, 0.1);
  }
  {
    // A segment that ends before the shell makes no step.
    Ray ray(nxVector(0, 200000, 0), nxVector(0, 100000, 0));
    Atmos::AtmosState* r = ray.Generate(a);
    // The record is still returned. An empty path is told by its step count of 0, not by null.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->stepCount, 0);
  }
}

TEST(PlanetAtmosphereSamples, GatingByRayKind) {
  {
    Atmos a;
    a.SetParam("enable_primary", static_cast<unsigned char>(0), nxWhoUser, true);
    Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
    // A ray kind that is switched off gets null instead of an empty record. This Ray is new, so
    // Generate has no earlier record to return in its place.
    EXPECT_EQ(ray.Generate(a), nullptr);
  }
  {
    Atmos a;
    a.SetParam("enable_secondary", static_cast<unsigned char>(0), nxWhoUser, true);
    Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
    // Depth 1 is the camera ray; from depth 2 on enable_secondary decides.
    ray.state.LightDepth = 2;
    EXPECT_EQ(ray.Generate(a), nullptr);
  }
  {
    // An opacity ray through the planet below the floor: one opaque sample at the eye.
    Atmos a;
    // The target lies far under the floor of -16000, so nothing beyond can be seen and the set-up
    // can answer with one opaque sample.
    Ray ray(kGround, nxVector(0, -1e7, 0));
    ray.state.LightDepth = 2;
    ray.state.doCo = 0;
    ASSERT_TRUE(ray.list.Add(&a, nxSceneGroupAffector()));
    // The opacity is cleared first, so that the white found afterwards must come from the list.
    // This part goes through the list and its integrator rather than through Generate, since the
    // opaque sample is added there.
    ray.state.Oo_atmo = nxFCol();
    ASSERT_TRUE(ray.list.Shade(ray.state.ShadingInterface()));
    EXPECT_EQ(ray.state.Oo_atmo, nxFCol(1, 1, 1));
    // No record exists at this point. Index -1 has to be answered before ShadeSample looks at
    // shaderWord1, which is 0 here.
    const nxAtmosSample s = ray.Shade(a, -1);
    EXPECT_EQ(s.opacity, nxFCol(1, 1, 1));
    EXPECT_EQ(s.alpha, nxFCol(1, 1, 1));
  }
}

TEST(PlanetAtmosphereSamples, DrawsInOrderFromTheThreadsTwister) {
  Atmos a;
  a.SetParam("adjust_to_distance", static_cast<unsigned char>(0), nxWhoUser, true);
  a.SetParam("number_of_samples", 4, nxWhoUser, true);
  const nxVector target = kGround + nxVector(1e5, 0, 0);
  Ray ray(kGround, target);
  Atmos::AtmosState* r = ray.Generate(a);
  ASSERT_NE(r, nullptr);
  nxMersenneTwister t;
  t.sgenrand(4357);
  auto draw = [&t] { return t.genrand() / 4294967295.0; };
  // Declarators are evaluated from left to right, so this line states the order in which the
  // set-up must draw: dither, the two cache phases, the step offset, then the jitter of the first
  // and of the last sample. Swapping two draws changes pictures without making any single value
  // wrong.
  const double dither = draw(), p16 = draw(), p256 = draw(), u0 = draw(), j0 = draw(), jL = draw();
  // The dither adds less than 1, so N is 4, L is 5 and the ray has 6 steps.
  const double N = std::floor(dither + 4.0);
  const int L = static_cast<int>(N + 1.00001);
  EXPECT_EQ(r->stepCount, L + 1);
  EXPECT_EQ(r->enviroPhase16, static_cast<int>(p16 * 16));
  EXPECT_EQ(r->enviroPhase256, static_cast<int>(p256 * 256));
  const double H = 1e5, delta = H / (N + 1.00001);
  // Boundaries lie on a parabola, so steps are short near the eye and grow with distance. With L =
  // 5 and delta just under 20000, t = 1 is at about 4000 and t = 5 at about 99999.8; the small
  // addition to N keeps the end just inside the path.
  auto along = [&](double t) { return delta * t * t / L; };
  const Atmos::AtmosStep& first = r->steps[0];
  EXPECT_NEAR(first.hi.x, along(u0), 1e-6);
  // The first step runs from the eye to parameter u0, and its sample point is jittered over that
  // length by j0.
  EXPECT_NEAR(first.samplePoint.x, j0 * along(u0), 1e-6);
  const Atmos::AtmosStep& mid = r->steps[1];
  // Inner steps are sampled halfway between their ends and need no draw of their own; the offset
  // u0 shared by all boundaries already varies them from ray to ray.
  EXPECT_NEAR(mid.samplePoint.x, 0.5 * (along(u0) + along(1 + u0)), 1e-6);
  const Atmos::AtmosStep& last = r->steps[static_cast<size_t>(L)];
  // The last step is cut off at L and is jittered like the first, with its own draw.
  EXPECT_NEAR(last.samplePoint.x, along(L - 1 + u0) + jL * (along(L) - along(L - 1 + u0)), 1e-6);
  // The sample's parameter over L, interpolated between the step's ends 0 and u0. The footprint
  // grows with it, in keeping with steps that lengthen with distance; footprint16 is the same
  // formula with 16 steps in place of one.
  const double s = ((1 - j0) * 0 + j0 * u0) / L;
  EXPECT_NEAR(first.footprint.y, 2 * delta * (s + 1.0 / L), 1e-9);
  EXPECT_NEAR(first.footprint16.z, 2 * delta * (s + 16.0 / L), 1e-9);
  // The next ray draws on from where this one stopped.
  EXPECT_EQ(ray.state.context->rand->genrand(), t.genrand());
}

TEST(PlanetAtmosphereSamples, AZeroThicknessShellStaysFinite) {
  Atmos a;
  // Ceiling and floor coincide, and adjust_to_distance is on by default, so the sample count
  // divides by a thickness of 0. The count is then limited to 8096 steps, and the footprints must
  // still come out finite.
  a.SetParam("ceiling", 0.0, nxWhoSystem, true);
  a.SetParam("floor", 0.0, nxWhoSystem, true);
  Ray ray(nxVector(0, -1, 0), nxVector(1e6, -1, 0));
  Atmos::AtmosState* r = ray.Generate(a);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->stepCount, 8096);
  const Atmos::AtmosStep& last = r->steps[8095];
  EXPECT_TRUE(std::isfinite(last.hi.x) && std::isfinite(last.footprint.x));
  // The steps reach (almost) the far end of the path.
  const double H = std::sqrt(2.0 * 6378000.0 - 1.0);
  EXPECT_NEAR(last.hi.x, H, H * 1e-5);
}

namespace {

// A directional sun of colour 1 towards dir, casting no shadows.
struct Sun {
  // Construct it before Generate, which builds the ray's light list and glow tables from the
  // context. The light states move into the context but keep pointing at the light in this object,
  // so the Sun has to stay alive while steps are shaded.
  Sun(nxRenderState& state, const nxVector& dir, bool glow = false) {
    light.atmosphereColour = nxFCol(1, 1, 1);
    light.isDirectional = true;
    light.direction = dir;
    // A light without this flag gets no glow peak, whatever the glow amounts are.
    light.glowInAtmosphere = glow;
    states.reset(new nxLightState[1]);
    states[0].light = &light;
    states[0].renderState = &state;
    states[0].isDirectional = true;
    states[0].direction = dir;
    state.context->lightStates = std::move(states);
    state.context->numLights = 1;
  }
  nxLight light;
  std::unique_ptr<nxLightState[]> states;
};

}  // namespace

TEST(PlanetAtmosphereSamples, GlowTables) {
  Atmos a;
  a.SetParam("rayleigh_phase_function", static_cast<unsigned char>(1), nxWhoUser, true);
  {
    Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
    Sun sun(ray.state, nxVector(1, 0, 0));
    Atmos::AtmosState* r = ray.Generate(a);
    ASSERT_EQ(r->lightCount, 1);
    // The Rayleigh phase function is 0.75 (1 + cos^2): looking straight at the sun gives 1.5, and
    // at right angles to it, in the next block, 0.75.
    EXPECT_DOUBLE_EQ(r->blueGlow[0], 1.5);
  }
  {
    Ray ray(kGround, kGround + nxVector(0, 0, 1e5));
    Sun sun(ray.state, nxVector(1, 0, 0));
    EXPECT_DOUBLE_EQ(ray.Generate(a)->blueGlow[0], 0.75);
  }
  // The improved model with equal amounts and powers copies the haze table.
  Atmos b;
  b.SetParam("improved_glow_model", static_cast<unsigned char>(1), nxWhoUser, true);
  // Amount 1.5 and power 1 are the haze defaults. With all inputs equal the two tables must agree
  // exactly, so the comparison has no tolerance.
  b.SetParam("bluesky_glow_amount", 1.5, nxWhoUser, true);
  b.SetParam("bluesky_glow_power", 1.0, nxWhoUser, true);
  Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
  Sun sun(ray.state, nxVector(1, 0.1, 0).Normalized(), true);
  Atmos::AtmosState* r = ray.Generate(b);
  EXPECT_EQ(r->blueGlow[0], r->hazeGlow[0]);
  // The sun stands less than 6 degrees off the view and glows, so the value must lie above 1;
  // otherwise two equal tables of 1 would pass as well.
  EXPECT_GT(r->hazeGlow[0], 1.0);
}

// Values of both glow models for amounts other than 0.
TEST(PlanetAtmosphereSamples, GlowFunctionValues) {
  // Older model: angles below a quarter of a degree count as a quarter of a degree.
  for (float theta : {0.0f, 0.001f, 0.0043633231f})
    EXPECT_NEAR(Atmos::OlderGlow(theta, 1.5f, 1.0f, true), 227.63336f, 2e-3f) << theta;
  // Just past the limit the glow has to fall again, which shows that the flat part ends where it
  // should.
  EXPECT_LT(Atmos::OlderGlow(0.005f, 1.5f, 1.0f, true), 227.0f);
  EXPECT_NEAR(Atmos::OlderGlow(0.3f, 1.5f, 2.0f, false), 0.54247436f, 1e-6f);
  // Improved model: (G0 - 1) a + 1 for a < 1 or G0 >= 1, G0^a for 0 < G0 < 1.
  const struct {
    float theta, rho, amount, power;
    bool glowing;
    // In the first two rows G0 is about 2.0201, so amount 1.5 gives 1.0201 x 1.5 + 1 = 2.5302 and
    // amount 0.5 gives 1.5101. In the third G0 is about 0.3625, and 0.3625^1.5 = 0.2183. There the
    // linear form would fall below 0 as the amount grows, and the power cannot.
    float expected;
  } cases[] = {{0.5f, 0.01f, 1.5f, 1.0f, true, 2.5301989f},
               {0.5f, 0.01f, 0.5f, 1.0f, true, 1.5100663f},
               {3.0f, 0.5f, 1.5f, 1.0f, true, 0.21828867f},
               {0.5f, 0.01f, 1.5f, 1.0f, false, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(Atmos::ImprovedGlow(c.theta, c.rho, c.amount, c.power, c.glowing), c.expected,
                2e-6f * c.expected)
        << c.theta << " " << c.rho << " " << c.amount << " " << c.glowing;
  }
}

TEST(PlanetAtmosphereSamples, GlowFunctionsStayFiniteWithoutAmount) {
  // An amount of 0 does not mean a factor of 1 in the older model: a glowing light ends at 0.5.
  // The environment light test below meets the same 0.5 as its blue normaliser.
  EXPECT_FLOAT_EQ(Atmos::OlderGlow(0.5f, 0.0f, 1.0f, true), 0.5f);
  EXPECT_FLOAT_EQ(Atmos::OlderGlow(0.5f, 0.0f, 1.0f, false),
                  1.5f - std::exp(-1.0f / (256.0f * 0.5f)));
  // For a light that does not glow the amount makes no difference at power 1: amounts 2 and 0 give
  // the same value.
  EXPECT_FLOAT_EQ(Atmos::OlderGlow(0.5f, 2.0f, 1.0f, false),
                  Atmos::OlderGlow(0.5f, 0.0f, 1.0f, false));
  // The hardest inputs together: angle 0, next to no density and no amount.
  EXPECT_TRUE(std::isfinite(Atmos::ImprovedGlow(0.0f, 1e-6f, 0.0f, 1.0f, true)));
  // An amount of 0 in the improved model gives 1 whatever the angle.
  EXPECT_FLOAT_EQ(Atmos::ImprovedGlow(0.3f, 0.01f, 0.0f, 1.0f, true), 1.0f);
}

// ---- shading

TEST(PlanetAtmosphereShade, HelperFunctions) {
  // The values include the error of the fast exponential. At depth 1 the blend has no weight, so
  // 0.3748 is that exponential itself, where e^-1 is 0.3679. A depth of 0 or below gives full
  // transmittance.
  const std::pair<float, float> cases[] = {{0.5f, 0.5828f}, {1.0f, 0.3748f}, {2.0f, 0.1321f},
                                           {25.0f, 0.0f},   {0.0f, 1.0f},    {-1.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(Atmos::Transmittance(c.first), c.second, 5e-4) << c.first;
  // Arguments beyond about 13.8 either way are cut off, to exactly 0 below and to one large
  // constant above, so these two are compared without tolerance.
  EXPECT_EQ(Atmos::SafeExp(-14.0), 0.0);
  EXPECT_EQ(Atmos::SafeExp(14.0), 1000000.0025247573);
  EXPECT_DOUBLE_EQ(Atmos::SafeExp(1.0), std::exp(1.0));
  for (double h : {0.0, 12000.0, 63411.0, 80000.0}) EXPECT_EQ(Atmos::OzonePpm(h), 0.0) << h;
  EXPECT_GT(Atmos::OzonePpm(30000.0), 0.0);
  // Low in the layer the cubic rise is the smaller term: 0.000125 x 1000 = 0.125, and 8 times its
  // cube is 0.015625, while the sine term is already about 0.89.
  EXPECT_NEAR(Atmos::OzonePpm(13000.0), 8.0 * std::pow(0.125, 3), 1e-12);
}

TEST(PlanetAtmosphereShade, ZeroDensitiesGiveNothing) {
  Atmos a;
  a.SetParam("haze_density", 0.0, nxWhoSystem, true);
  a.SetParam("bluesky_density", 0.0, nxWhoSystem, true);
  Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
  // The sun makes sure there is light to scatter. The steps gather it, and the zero depths alone
  // have to bring the result to exactly 0; dividing 0 by 0 for the shares would give values that
  // are not numbers.
  Sun sun(ray.state, nxVector(0, 1, 0));
  ray.setup.inPrePass = true;  // no irradiance caches to ask
  ASSERT_NE(ray.Generate(a), nullptr);
  for (int i = 0; i < ray.record->stepCount; ++i) {
    const nxAtmosSample s = ray.Shade(a, i);
    EXPECT_EQ(s.opacity, nxFCol());
    EXPECT_EQ(s.direct, nxFCol());
    EXPECT_EQ(s.indirect, nxFCol());
  }
}

TEST(PlanetAtmosphereShade, OpacityFromDensitiesAndLightFromTheSun) {
  Atmos a;
  // Without environment light and with ambient at its default black, the indirect part must be
  // exactly 0, and the irradiance caches are not asked.
  a.SetParam("enviro_light", 0.0, nxWhoSystem, true);
  Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
  Sun sun(ray.state, nxVector(0, 1, 0));
  ASSERT_NE(ray.Generate(a), nullptr);
  // Step 1 is an inner step, so its sample point is the midpoint between its ends.
  const nxAtmosSample s = ray.Shade(a, 1);
  const Atmos::AtmosStep& step = ray.record->steps[1];
  EXPECT_GT(s.opacity.b, s.opacity.r) << "blue sky extinguishes blue most";
  EXPECT_EQ(s.opacity, s.alpha);
  // Ozone is 0 on this node, so the two stored depths add up to the whole depth. With ozone they
  // would not, as its depth is not kept in the step.
  const float tau = step.blueDepth.b + step.hazeDepth.b;
  EXPECT_NEAR(s.opacity.b, 1.0f - Atmos::Transmittance(tau), 1e-6f);
  EXPECT_GT(s.direct.b, 0.0f);
  EXPECT_EQ(s.indirect, nxFCol()) << "no environment, no ambient";
  // Without colour only the opacities are written.
  ray.state.doCo = 0;
  // Built by hand, since Shade starts from a fresh sample and could not show that direct is left
  // alone; the 9s are what must survive. The opacity has to equal that of the colour ray on the
  // same step.
  nxAtmosSample o;
  o.shaderWord1 = reinterpret_cast<uintptr_t>(ray.record);
  o.shaderIndex = 1;
  o.direct = nxFCol(9, 9, 9);
  a.ShadeSample(ray.state, o);
  EXPECT_EQ(o.direct, nxFCol(9, 9, 9));
  EXPECT_EQ(o.opacity, s.opacity);
}

// Ozone at 30 km adds c x 0.5 x ozone_factor of the blue-sky depth (per unit of density
// colour), coloured by the decay colour with red and green pulled halfway to their mean.
TEST(PlanetAtmosphereShade, OzoneAbsorbsWithTheHalfwayAveragedDecayColour) {
  Atmos a;
  a.SetParam("ozone_factor", 0.5, nxWhoUser, true);
  // The path is level at altitude 30000, inside the ozone layer, where the profile gives about
  // 7.4.
  const nxVector at(0, 30000, 0);
  Ray ray(at, at + nxVector(2e4, 0, 0));
  // Without colour, shading stops after the opacity, so the step can be shaded twice without
  // adding light to it.
  ray.state.doCo = 0;
  ASSERT_NE(ray.Generate(a), nullptr);
  const nxAtmosSample s = ray.Shade(a, 1);
  const Atmos::AtmosStep& step = ray.record->steps[1];
  const double aS = (step.samplePoint - a.centre).Length() - a.radius;
  const double c = Atmos::OzonePpm(aS);
  // Guards the test itself: with hardly any ozone the differences below would vanish in the
  // tolerance.
  ASSERT_GT(c, 1.0);
  // The blue-sky depth per unit of density colour is bluesky_density x rho_b x 1e-5 x length.
  const double perUnit = step.blueDepth.b / ray.record->densityColour.b;
  // The default decay colour is 0.8059, 0.6354, 0.3679. The mean of red and green is 0.7206, and
  // going halfway there gives 0.7633 and 0.6780; blue is not changed.
  const float ozone[3] = {0.76327243f, 0.67802438f, 0.36787945f};
  for (int ch = 0; ch < 3; ++ch) {
    // The two halves are the constant in the shading and the ozone_factor set above. With c near
    // 7.4 the blue channel gains about 7.4 x 0.25 x 0.368, or 0.68 of its blue-sky depth.
    const float extra = static_cast<float>(perUnit * c * 0.5 * 0.5) * ozone[ch];
    const float tau = step.blueDepth[ch] + step.hazeDepth[ch] + extra;
    EXPECT_NEAR(s.opacity[ch], 1.0f - Atmos::Transmittance(tau), 2e-6f) << ch;
    EXPECT_GT(extra, 0.2f * step.blueDepth[ch]) << ch;
  }
  // Without ozone the depths alone make the opacity.
  a.SetParam("ozone_factor", 0.0, nxWhoUser, true);
  const nxAtmosSample plain = ray.Shade(a, 1);
  EXPECT_NEAR(plain.opacity.g, 1.0f - Atmos::Transmittance(step.blueDepth.g + step.hazeDepth.g),
              1e-6f);
}

// The shadow function's grey at the ground below a sample dims the lights that cast shadows:
// S = 1 - (0.2125 r + 0.7152 g + 0.0724 b), clamped to [0, 1]; other lights keep their light.
TEST(PlanetAtmosphereShade, TheShadowFunctionDimsOnlyShadowingLights) {
  // Each call builds its own tree, atmosphere and ray. The seed is the same, so the steps are too,
  // and results of different calls can be compared channel by channel.
  auto direct = [](const nxFCol* colour, bool casts) {
    nxshadetest::Tree tree;
    Atmos* a = tree.Add(new Atmos, "Atmosphere");
    a->SetParam("enviro_light", 0.0, nxWhoSystem, true);
    if (colour) {
      tree.Add(new nxshadetest::ColourShader(*colour), "Fn");
      // The function is given by name, so both nodes have to be in one tree, and the shader has to
      // be added before the parameter is set.
      a->SetParam("shadow_function", nxString("Fn"), nxWhoUser);
    }
    Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
    Sun sun(ray.state, nxVector(0, 1, 0));
    // Either kind of shadow makes a light take part. Surface shadows are switched off here so that
    // casts alone decides.
    ray.state.context->lightStates[0].shadowsFromSurfaces = false;
    ray.state.context->lightStates[0].shadowsFromAtmosphere = casts;
    EXPECT_NE(ray.Generate(*a), nullptr);
    return ray.Shade(*a, 1).direct;
  };
  const nxFCol white(1, 1, 1), red(1, 0, 0);
  for (bool casts : {false, true}) {
    const nxFCol plain = direct(nullptr, casts);
    ASSERT_GT(plain.b, 0.0f);
    const nxFCol underWhite = direct(&white, casts);
    const nxFCol underRed = direct(&red, casts);
    for (int ch = 0; ch < 3; ++ch) {
      // White must give exactly 0: the grey weights add up to slightly more than 1, and the clamp
      // removes the small negative rest. For red, 1 - 0.2125 leaves 0.7875.
      EXPECT_FLOAT_EQ(underWhite[ch], casts ? 0.0f : plain[ch]) << casts;
      EXPECT_NEAR(underRed[ch], (casts ? 0.7875f : 1.0f) * plain[ch], 1e-6f * plain[ch]) << casts;
    }
  }
}

// The lights are sampled at an importance lowered by the sample's share; the ray keeps its own.
TEST(PlanetAtmosphereShade, TheRayImportanceIsPutBack) {
  Atmos a;
  Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
  Sun sun(ray.state, nxVector(0, 1, 0));
  ray.setup.inPrePass = true;
  ray.state.rayImportance = 0.8f;
  // enable_ray_traced_shadows is off by default, so ShadeSample clears this flag while it works; a
  // 1 afterwards shows that it was put back.
  ray.state.surfaceShadowsEnabled = 1;
  ASSERT_NE(ray.Generate(a), nullptr);
  ray.Shade(a, 1);
  EXPECT_EQ(ray.state.rayImportance, 0.8f);
  EXPECT_EQ(ray.state.surfaceShadowsEnabled, 1);
}

TEST(PlanetAtmosphereShade, FakeDarkDimsTheSideAwayFromTheLight) {
  // The runs share path and seed, so their steps match and the ratio of two results leaves just
  // the fake dark factor.
  auto direct = [](double power, const nxVector& sunDir) {
    Atmos a;
    a.SetParam("enviro_light", 0.0, nxWhoSystem, true);
    a.SetParam("fake_dark_power", power, nxWhoSystem, true);
    // The path is 10 long, so the up direction barely turns and the light stays practically
    // overhead or underfoot.
    Ray ray(kGround, kGround + nxVector(10, 0, 0));
    Sun sun(ray.state, sunDir);
    ray.Generate(a);
    return ray.Shade(a, 0).direct;
  };
  const nxFCol plain = direct(0.0, nxVector(0, 1, 0));
  const nxFCol overhead = direct(1.0, nxVector(0, 1, 0));
  const nxFCol nadir = direct(1.0, nxVector(0, -1, 0));
  // Overhead the cosine is 1, so the power term is 1 and the sigmoid at the default sharpness of
  // 10 gives 0.99995. With the light below, the power term (-1 + 1) / 2 is 0 and so is the light.
  const float sigma10 = static_cast<float>(1.0 / (1.0 + std::exp(-10.0)));
  EXPECT_NEAR(overhead.b / plain.b, sigma10, 2e-3);
  EXPECT_NEAR(nadir.b, 0.0f, 1e-12f);
}

TEST(PlanetAtmosphereShade, AmbientTweakLightsTheIndirectPart) {
  Atmos a;
  a.SetParam("enviro_light", 0.0, nxWhoSystem, true);
  // Ambient of 1 on both components leaves just the horizon colours, weighted by each component's
  // share of the depth, times the opacity. No light is set up, so direct is exactly 0.
  a.SetParam("ambient", nxManRgb(1, 1, 1, 1), nxWhoSystem, true);
  Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
  ray.Generate(a);
  const nxAtmosSample s = ray.Shade(a, 1);
  const Atmos::AtmosStep& step = ray.record->steps[1];
  const float tau = step.blueDepth.g + step.hazeDepth.g;
  const float expected = (ray.record->blueHorizon.g * step.blueDepth.g +
                          ray.record->hazeHorizon.g * step.hazeDepth.g) /
                         tau * s.opacity.g;
  EXPECT_NEAR(s.indirect.g, expected, 1e-6f);
  EXPECT_EQ(s.direct, nxFCol());
}

// Steps that climb through much of a scale height take the mean of e^(-a/H) over their
// altitude range, exactly; high up the haze mean drops below 1e-6 and counts as none.
TEST(PlanetAtmosphereShade, SteepStepsTakeTheMeanDensityOverTheirAltitudes) {
  Atmos a;
  // Straight up, so each step covers as much altitude as it is long. The three steps tried lie
  // low, midway and high in the air.
  Ray ray(kGround, nxVector(0, 1e9, 0));
  ASSERT_NE(ray.Generate(a), nullptr);
  auto alt = [&a](const nxVector& x) { return (x - a.centre).Length() - a.radius; };
  for (int i : {1, 5, 12}) {
    ray.Shade(a, i);
    const Atmos::AtmosStep& step = ray.record->steps[static_cast<size_t>(i)];
    const double lo = alt(step.lo), hi = alt(step.hi);
    // The haze average applies above 0.1 x 1200 / 16 = 7.5. These steps climb by hundreds, which
    // is also past the blue sky's limit of 50, so both factors are averages.
    ASSERT_GT(hi - lo, 0.1 * 1200 / 16) << i;
    // A mean of at most 1e-6 counts as none.
    auto mean = [&](double H) {
      const double m = (std::exp(-lo / H) - std::exp(-hi / H)) * H / (hi - lo);
      return m <= 1e-6 ? 0.0 : m;
    };
    const double blue = step.blueDepth.b / (ray.record->densityColour.b * 2.5e-5 * step.length);
    const double haze = step.hazeDepth.g / (1e-5 * step.length);
    EXPECT_NEAR(blue, mean(8000.0), 1e-5 * mean(8000.0)) << i;
    // Where the expected mean is 0 the tolerance is 0 as well, so the haze must then be exactly
    // none.
    EXPECT_NEAR(haze, mean(1200.0), 1e-5 * mean(1200.0)) << i;
  }
}

// The final render's environment light: K ((1 + g) A + (1 - g) B) from the forward and
// backward caches, g = 1 - the glow of a glowing light straight behind the viewer (0 while
// anisotropic_enviro_light is off).
TEST(PlanetAtmosphereShade, EnvironmentLightFromTheCachesWeightedByTheGlowNormalisers) {
  const struct {
    unsigned char anisotropic, improved;
    // The blue-sky glow amount is 0 by default. The older model then gives a glow of 0.5 and so g
    // = 0.5; the improved model gives 1 and so g = 0.
    float gBlue, gHaze;
  } cases[] = {{0, 0, 0.0f, 0.0f}, {1, 0, 0.5f, 0.022831894f}, {1, 1, 0.0f, 0.82041280f}};
  for (const auto& c : cases) {
    Atmos a;
    a.SetParam("anisotropic_enviro_light", c.anisotropic, nxWhoUser, true);
    a.SetParam("improved_glow_model", c.improved, nxWhoUser, true);
    Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
    ASSERT_NE(ray.state.giCaches, nullptr);  // a stand-alone state's own
    nxRenderGICaches& caches = *ray.state.giCaches;
    // A perspective footprint, so that the cache samples carry weight.
    ray.state.projectionKind = 1;
    ray.state.rayDetailMultiplier = 1.0;
    ray.state.footprintScale = 0.5;
    ASSERT_NE(ray.Generate(a), nullptr);
    ASSERT_TRUE(ray.record->enviroWanted);
    const Atmos::AtmosStep& step = ray.record->steps[3];
    // The forward cache holds pure red and the backward cache pure green, so the red channel shows
    // the weight 1 + g and the green channel 1 - g.
    caches.AforCache(ray.state)->AddSample(step.samplePoint, step.samplePoint, nxVector(),
                                           nxFCol(0.5f, 0, 0), 1.0, 1.0);
    caches.AremCache(ray.state)->AddSample(step.samplePoint, step.samplePoint, nxVector(),
                                           nxFCol(0, 0.5f, 0), 1.0, 1.0);
    // This is the first step shaded on the ray, so nothing is cached yet and the caches are asked
    // whatever the phase.
    ray.Shade(a, 3);
    const float K = 0.5f;  // enviro_light x a white tint
    const nxFCol blue(K * 0.5f * (1 + c.gBlue), K * 0.5f * (1 - c.gBlue), 0);
    const nxFCol haze(K * 0.5f * (1 + c.gHaze), K * 0.5f * (1 - c.gHaze), 0);
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_NEAR(step.blueAmbient[ch], blue[ch], 1e-6f) << ch << " " << int(c.anisotropic);
      // The older model's normaliser loses a few digits in single precision.
      EXPECT_NEAR(step.hazeAmbient[ch], haze[ch], 1e-5f) << ch << " " << int(c.improved);
    }
    // Between refreshes a step takes the cached pair; on every 16th step (at the ray's phase) it
    // looks again, here away from the one cache sample, and finds nothing.
    int keep = -1, refresh = -1;
    // The path gets at least 20 steps, so even when step 3 is itself a refresh step, step 19 is
    // another and the search finds one.
    for (int i = 0; i < ray.record->stepCount; ++i) {
      if (i == 3) continue;
      const bool due = (i + ray.record->enviroPhase16) % 16 == 0;
      if (due && refresh < 0) refresh = i;
      if (!due && keep < 0) keep = i;
    }
    ASSERT_GE(keep, 0);
    ASSERT_GE(refresh, 0);
    // The order matters: the refresh replaces the pair kept for the ray, so the step that is to
    // reuse the first pair has to be shaded before it.
    ray.Shade(a, keep);
    EXPECT_EQ(ray.record->steps[static_cast<size_t>(keep)].blueAmbient, step.blueAmbient);
    ray.Shade(a, refresh);
    EXPECT_EQ(ray.record->steps[static_cast<size_t>(refresh)].blueAmbient, nxFCol());
  }
}

TEST(PlanetAtmosphereShade, DensityFollowsTheAltitudeDownToTheFloor) {
  // Short level steps: the density factor at the sample point.
  auto blueFactor = [](double altitude) {
    Atmos a;
    a.SetParam("adjust_to_distance", static_cast<unsigned char>(0), nxWhoUser, true);
    const nxVector eye(0, altitude, 0);
    Ray ray(eye, eye + nxVector(1, 0, 0));
    ray.Generate(a);
    ray.Shade(a, 1);
    const Atmos::AtmosStep& step = ray.record->steps[1];
    return step.blueDepth.b / (2.5e-5 * step.length);
  };
  // 55999 is just under the default ceiling, about 7 scale heights up. The 5% allows for the fast
  // exponential.
  EXPECT_NEAR(blueFactor(55999.0), std::exp(-7.0), 0.05 * std::exp(-7.0));
  EXPECT_NEAR(blueFactor(0.0), 1.0, 0.05);
  // Both altitudes are under the floor of -16000 and are raised to it, so the results agree to the
  // last bit. The pair after it lies at and above the floor and must differ.
  EXPECT_EQ(blueFactor(-17000.0), blueFactor(-20000.0)) << "both at the floor's density";
  EXPECT_NE(blueFactor(-15000.0), blueFactor(-16000.0));
}

// Neighbouring steps share their boundary's altitude and densities: whatever order the steps are
// shaded in, and whatever ray the record held before, each step gets what a fresh record gives.
TEST(PlanetAtmosphereShade, StepsOfAReusedRecordShadeAsFreshOnesInAnyOrder) {
  Atmos a;
  a.SetParam("adjust_to_distance", static_cast<unsigned char>(0), nxWhoUser, true);
  const nxVector up(0, 30000, 0), along(60000, 500, 0);
  Ray fresh(kGround, kGround + along);
  fresh.state.doCo = 0;
  ASSERT_NE(fresh.Generate(a), nullptr);
  Ray reused(kGround, kGround + up);
  reused.state.doCo = 0;
  ASSERT_NE(reused.Generate(a), nullptr);
  // Shades the whole first ray so that the record is full of altitudes and densities of other
  // places; a flag left standing would carry them into the next ray.
  for (int i = 0; i < reused.record->stepCount; ++i) reused.Shade(a, i);
  reused.state.P = kGround + along;
  // The first ray used up some draws. Seeding again gives this ray the same steps as the fresh
  // one.
  reused.state.context->rand->sgenrand(4357);
  ASSERT_NE(reused.Generate(a), nullptr);
  const int n = fresh.record->stepCount;
  ASSERT_EQ(reused.record->stepCount, n);
  ASSERT_GT(n, 4);
  std::vector<nxAtmosSample> backwards(static_cast<size_t>(n));
  // Going backwards, a step finds its far boundary already worked out by the step after it, while
  // the forward pass below finds its near one. The results must not depend on which side was
  // first, hence the exact comparisons.
  for (int i = n - 1; i >= 0; --i) backwards[static_cast<size_t>(i)] = reused.Shade(a, i);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const nxAtmosSample s = fresh.Shade(a, i);
    EXPECT_EQ(backwards[static_cast<size_t>(i)].opacity, s.opacity);
    EXPECT_EQ(reused.record->steps[static_cast<size_t>(i)].blueDepth,
              fresh.record->steps[static_cast<size_t>(i)].blueDepth);
    EXPECT_EQ(reused.record->steps[static_cast<size_t>(i)].hazeDepth,
              fresh.record->steps[static_cast<size_t>(i)].hazeDepth);
  }
}

TEST(PlanetAtmosphereShade, AShadowRayBetweenColourRaysLeavesTheNextOneAsOnAFreshRecord) {
  // A ray without colour leaves a step's light and footprints alone; the colour ray after it
  // must shade as if the record were new.
  Atmos a;
  a.SetParam("adjust_to_distance", static_cast<unsigned char>(0), nxWhoUser, true);
  a.SetParam("enviro_light", 0.0, nxWhoSystem, true);
  // Ambient light gives the indirect part something to add up, and the sun does so for the direct
  // part; a sum that is not cleared between rays then shows in either of them.
  a.SetParam("ambient", nxManRgb(0.5f, 0.5f, 0.5f, 1), nxWhoSystem, true);
  const nxVector up(0, 30000, 0), along(60000, 500, 0);
  const auto shadeAll = [&a](Ray& ray) {
    std::vector<nxAtmosSample> out;
    for (int i = 0; i < ray.record->stepCount; ++i) out.push_back(ray.Shade(a, i));
    return out;
  };
  Ray fresh(kGround, kGround + along);
  const Sun freshSun(fresh.state, nxVector(0, 1, 0));
  ASSERT_NE(fresh.Generate(a), nullptr);
  const std::vector<nxAtmosSample> expected = shadeAll(fresh);

  // Three rays follow on one record: a long colour ray, a shorter ray without colour and the ray
  // to be compared. The middle one adds no light and covers fewer steps, so light of the first ray
  // could be left in any step.
  Ray reused(kGround, kGround + up);
  const Sun reusedSun(reused.state, nxVector(0, 1, 0));
  ASSERT_NE(reused.Generate(a), nullptr);
  shadeAll(reused);
  // A shadow ray of a reflection: fewer steps than the colour rays.
  reused.state.doCo = 0;
  reused.state.LightDepth = 2;
  reused.state.rayImportance = 1.0f;
  reused.state.P = kGround + along * 0.5;
  ASSERT_NE(reused.Generate(a), nullptr);
  // The steps past the end of the shadow ray are a case of their own: it neither sets nor shades
  // them, so the last ray has to clear them itself.
  ASSERT_LT(reused.record->stepCount, fresh.record->stepCount);
  shadeAll(reused);
  reused.state.doCo = 1;
  reused.state.LightDepth = 1;
  reused.state.P = kGround + along;
  // Back to the seed of the fresh ray, so that both have the same steps and exact equality can be
  // asked for.
  reused.state.context->rand->sgenrand(4357);
  ASSERT_NE(reused.Generate(a), nullptr);
  const std::vector<nxAtmosSample> got = shadeAll(reused);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].direct, expected[i].direct);
    EXPECT_EQ(got[i].indirect, expected[i].indirect);
    EXPECT_EQ(got[i].opacity, expected[i].opacity);
  }
  // Confirms that there was light to compare; all-black results would match whether or not the
  // sums had been cleared.
  EXPECT_GT(expected[1].direct.b, 0.0f);
  EXPECT_GT(expected[1].indirect.b, 0.0f);
}

// The edits leave the node dirty, so the threads meet at the first ray, where the derived values
// are worked out.
TEST(PlanetAtmosphereSamples, ThreadsRecomputeTheDerivedValuesOnce) {
  Atmos a;
  a.SetParam("adjust_to_distance", static_cast<unsigned char>(0), nxWhoUser, true);
  a.SetParam("number_of_samples", 8, nxWhoUser, true);
  // Each thread writes its own element and the vector does not grow meanwhile, so no lock is
  // needed; the values are read after the join.
  std::vector<int> counts(4, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&a, &counts, t] {
      // Ray and twister belong to the thread; the atmosphere is the one object that is shared.
      Ray ray(kGround, kGround + nxVector(1e5, 0, 0));
      for (int n = 0; n < 20; ++n) {
        ray.state.context->rand->sgenrand(4357);
        counts[static_cast<size_t>(t)] = ray.Generate(a)->stepCount;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(a.IsDirty());
  for (int c : counts) EXPECT_EQ(c, counts[0]);
  // Eight samples and the two end steps make 10, since a dither below 1 cannot raise a whole
  // number.
  EXPECT_GE(counts[0], 10);
}

TEST(PlanetAtmosphere, OnlyThePreviewRenderPreparesTheLightingCache) {
  Ray ray(kGround, kGround);
  nxRenderingInterface& ri = ray.state.RenderingInterface();
  Atmos a;
  // Context 2 is the one that ShadeSample takes for the preview; in any other it does not read the
  // voxel cache, so none is set up.
  ray.state.context->renderContext = 1;
  EXPECT_TRUE(a.OnAddToRender(ri));
  EXPECT_FALSE(a.LightingVoxelCache().HasStorage());
  ray.state.context->renderContext = 2;
  EXPECT_TRUE(a.OnAddToRender(ri));
  ASSERT_TRUE(a.LightingVoxelCache().HasStorage());
  // Index 19 is the last voxel along each of the 20 per axis, and it must start without samples.
  EXPECT_EQ(a.LightingVoxelCache().SampleCount(19, 19, 19), 0);
  a.SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_TRUE(a.OnAddToRender(ri));
  EXPECT_FALSE(a.LightingVoxelCache().HasStorage()) << "a disabled shader frees it";
}

// The preview's cache: 20^3 voxels over the box centre +- (|radius| + |ceiling|), each final
// after 10000 samples, named after the node.
TEST(PlanetAtmosphere, TheLightingCacheCoversThePlanetAndItsAir) {
  Ray ray(kGround, kGround);
  nxRenderingInterface& ri = ray.state.RenderingInterface();
  ray.state.context->renderContext = 2;
  Atmos a;
  a.SetName("Air");
  a.SetParam("centre", nxVector(1, 2, 3), nxWhoSystem, true);
  a.SetParam("radius", 1000.0, nxWhoSystem, true);
  // The negative ceiling shows that magnitudes are added: the half size is 1000 + 500 = 1500, not
  // 500.
  a.SetParam("ceiling", -500.0, nxWhoSystem, true);
  ASSERT_TRUE(a.OnAddToRender(ri));
  const nxVoxelCache<nxFCol>& cache = a.LightingVoxelCache();
  ASSERT_TRUE(cache.HasStorage());
  EXPECT_EQ(cache.requiredSamples, 10000);
  EXPECT_EQ(cache.name, nxString("Air.indirectLightingVoxelCache"));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(cache.counts[k], 20);
  ASSERT_NE(cache.projector, nullptr);
  nxVector lo, hi;
  // The projector maps the unit cube to the box, so its corners 0 and 1 give the lower and upper
  // ends, here -1499 and 1501 in x.
  cache.projector->MapLocalToWorld(nxVector(0, 0, 0), lo);
  cache.projector->MapLocalToWorld(nxVector(1, 1, 1), hi);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], nxVector(1, 2, 3)[k] - 1500.0, 1e-9) << k;
    EXPECT_NEAR(hi[k], nxVector(1, 2, 3)[k] + 1500.0, 1e-9) << k;
  }
}

// ---- background light from the voxel cache

TEST(PlanetAtmosphereVoxels, ANestedEstimateTakesOneCachelessSample) {
  nxRenderStateSetup setup;
  nxRenderState state(nullptr, nullptr, &setup);
  state.context->rand->sgenrand(99);
  nxVoxelBoxProjector projector;
  projector.Init(nxBoundingBox(nxVector(-1, -1, -1), nxVector(1, 1, 1)));
  nxVoxelCache<nxFCol> cache;
  ASSERT_TRUE(cache.InitVoxelBuffer(&projector, 2, 2, 2, 100, "sky"));
  // The byte belongs to the thread's slot and tells a lookup that it runs inside another. It
  // outlives this test, so it is set to 0 before and after.
  unsigned char* flag = nxVoxelLightingSystem::DuringLookupByte(state.context->threadSlot);
  ASSERT_NE(flag, nullptr);
  *flag = 0;
  // Adds up the samples of all 8 voxels, so it does not matter which voxel an estimate went to.
  auto samples = [&] {
    int n = 0;
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) n += cache.SampleCount(i, j, k);
    return n;
  };
  Atmos::EstimateBackgroundLightFromVoxels(cache, state, nxVector(0.5, 0.5, 0.5));
  EXPECT_EQ(samples(), 1);
  // The first estimate fills the cache with one sample and has to leave the byte as it found it.
  EXPECT_EQ(*flag, 0);

  // Inside a lookup: three draws for the direction, then the sample's own, and no cache entry.
  *flag = 1;
  nxMersenneTwister reference;
  nxMersenneTwister& mt = *state.context->rand;
  // A copy of the twister as it is now; stepping the copy by hand tells afterwards how many
  // numbers the estimate drew.
  reference = mt;
  Atmos::EstimateBackgroundLightFromVoxels(cache, state, nxVector(0.5, 0.5, 0.5));
  EXPECT_EQ(samples(), 1);
  EXPECT_EQ(*flag, 1);
  // Six draws in all: three for the direction and three more by the sample itself. If the next
  // numbers agree, no other draw was made.
  for (int i = 0; i < 6; ++i) reference.genrand();
  EXPECT_EQ(mt.genrand(), reference.genrand());
  *flag = 0;

  // Beyond the lighting system's ray depth: black, nothing drawn.
  state.RayRecursionDepth = 5;
  reference = mt;
  EXPECT_EQ(Atmos::EstimateBackgroundLightFromVoxels(cache, state, nxVector()), nxFCol());
  EXPECT_EQ(mt.genrand(), reference.genrand());
}
