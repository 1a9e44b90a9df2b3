// Tests of the planet surface shader: the altitude against a direct evaluation, the sea level,
// the clips, older names and shading.
#include "plugins/corenodes/planet/planet_surface_shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "nxlib/foundation/noise.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace {

// Adapts a vector to the noise functions, which read three consecutive doubles.
double At(double (*noise)(const double*), const nxVector& p) {
  const double v[3] = {p.x, p.y, p.z};
  return noise(v);
}

// The altitude written out directly: warps first into per-octave tables, then the octaves.
double DirectAltitude(const PlanetSurfaceShader& s, const nxVector& p, double& sea) {
  // This repeats the rules of PlanetSurfaceShader::Altitude with different arithmetic: frequencies
  // come from pow instead of a running product, and divisions are plain instead of guarded. A
  // change to the rules there has to be made here as well. The caller must supply a continentScale
  // other than zero.
  const int n = s.displacementOctaves;
  const nxVector q = p * (1.0 / s.continentScale);
  // A negative octave count must not reach the cast, where it would turn into a huge size.
  std::vector<nxVector> warp(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    const double f = std::pow(1.92, i);
    // The x, y and z noises use offsets seed + i + 2, 3 and 4, so they overlap between octaves: z
    // of octave 0 and x of octave 2 share an offset. Dividing by f shrinks the finer warps; octave
    // 4 counts for about 1/13.6 of octave 0.
    warp[i] = nxVector(At(nxOldSharpNoise3, q * f + nxNoff3(s.seed + i + 2)) / f,
                       At(nxOldSharpNoise3, q * f + nxNoff3(s.seed + i + 3)) / f,
                       At(nxOldSharpNoise3, q * f + nxNoff3(s.seed + i + 4)) / f);
  }
  nxVector all(0, 0, 0), from4(0, 0, 0), from8(0, 0, 0);
  for (int i = 0; i < n; ++i) {
    all += warp[i];
    if (i >= 4) from4 += warp[i];
    if (i >= 8) from8 += warp[i];
  }
  const double w = s.warpAmount;
  // Coarse octaves are sampled at q0, which carries the whole warp. q4 and q8 leave out the broad
  // early warps, and q8 also halves what remains.
  const nxVector q0 = q + all * w, q4 = q + from4 * w, q8 = q + from8 * (0.5 * w);
  double scale = s.continentScale, amp = s.continentAmplitude, alt = 0, sum = 0;
  sea = s.oceanLevel;
  for (int i = 0; i < n; ++i) {
    const double f = std::pow(1.92, i);
    // Octaves up to 4 use q0 alone. Octave 6 lies halfway between q0 and q4, octave 8 is at q4,
    // octave 10 halfway to q8, and from octave 12 on q8 is used alone.
    const double t1 = std::clamp((i - 4) / 4.0, 0.0, 1.0), t2 = std::clamp((i - 8) / 4.0, 0.0, 1.0);
    const nxVector a = q0 + (q4 - q0) * t1;
    const nxVector b = a + (q8 - a) * t2;
    const double v = At(nxOldSharpNoise3, b * f + nxNoff3(s.seed + i));
    double k = 0;
    if (alt < 0) {
      const double x = -alt * s.coastlineErosion / scale;
      // With scale 5000000 and erosion 1000, an altitude of -2500 gives x = 0.5 and k = 0.25, and
      // -10000 gives x = 2 and k = 3. The two branches meet at x = 1 with the same value and
      // slope.
      k = x <= 0 ? 0 : x < 1 ? x * x : 2 * x - 1;
    }
    sum += v - k;
    // Erosion acts through sum and so through the amplitude; the height added is still a multiple
    // of the raw noise v. The clip limits one octave's factor to slopeClip times its scale.
    alt += std::min(std::exp(sum * s.amplitudeVariation) * amp, s.slopeClip * scale) * v;
    // The ripples use the unwarped q. From 5000000 the scale first falls below 10 at octave 21, so
    // shorter runs leave the sea level flat.
    if (scale < 10) sea += At(nxNoise3, q * f + nxNoff3(s.seed + i + 20)) * 0.1 * scale;
    // The scale shrinks before the roughness is chosen, so the choice goes by the scale of the
    // next octave. From 20000 it drops below a mountainScale of 5000 after the third division, at
    // about 2826.
    scale /= 1.92;
    // A high sum makes r small, so the amplitude fades more slowly and raised ground stays rougher
    // than low ground.
    const double r = std::exp(-sum * s.roughnessVariation);
    amp *=
        std::pow(1.92, -r / (scale < s.mountainScale ? s.mountainRoughness : s.continentRoughness));
  }
  return alt;
}

// The point the shader moves (0, R, 0) with normal +y to.
double DisplacedHeight(PlanetSurfaceShader& s, double radius) {
  // Since the point starts on the Y axis and the normal has no X part, any change of X would mean
  // a move off the normal.
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = nxVector(0, radius, 0);
  si.Ng() = nxVector(0, 1, 0);
  EXPECT_TRUE(s.Displace(si));
  EXPECT_EQ(si.P().x, 0.0);
  return si.P().y - radius;
}

TEST(PlanetSurfaceShader, AltitudeMatchesADirectEvaluationForAFixedSeed) {
  struct Case {
    const char* name;
    double erosion;
    int octaves;
    double scale;
    // These defaults equal the shader's own, so a row names them just where it departs from them.
    double warp = 1, amplitudeVariation = 1, roughnessVariation = 1;
  };
  const Case kCases[] = {
      {"defaults", 1000, 32, 5000000},
      {"no coastline erosion", 0, 32, 5000000},
      {"small planet with mountains", 1000, 20, 20000},
      {"half the warp", 1000, 32, 5000000, 0.5},
      {"small planet, half the warp, no erosion", 0, 20, 20000, 0.5},
      {"half the warp, varied amplitude and roughness", 1000, 32, 5000000, 0.5, 2, 0.3},
      {"small planet, varied", 1000, 20, 20000, 0.5, 2, 0.3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlanetSurfaceShader s;
    // The constructor draws a seed from the clock and the shared generator; a fixed one makes
    // every run compare the same terrain.
    s.seed = 1234;
    s.coastlineErosion = c.erosion;
    s.displacementOctaves = c.octaves;
    s.continentScale = c.scale;
    s.warpAmount = c.warp;
    s.amplitudeVariation = c.amplitudeVariation;
    s.roughnessVariation = c.roughnessVariation;
    for (const nxVector& p : {nxVector(0, 6378000, 0), nxVector(1.5e6, -3.1e6, 4.2e6),
                              nxVector(12345.6, 7890.1, -2345.6)}) {
      double sea = 0, directSea = 0;
      const double alt = s.Altitude(p, sea);
      const double direct = DirectAltitude(s, p, directSea);
      // The tolerance is relative above one metre, because the product and pow forms of the
      // frequency round differently and the gap grows with the altitude.
      EXPECT_NEAR(alt, direct, 1e-9 * std::max(1.0, std::fabs(direct)));
      EXPECT_NEAR(sea, directSea, 1e-9);
    }
  }
}

// With no octaves Altitude returns 0 early. With a slope clip of 0 each octave adds 0 times the
// noise, so the altitude also stays 0. The point then moves by the larger of 0 and the ocean
// level: -50 gives 0, and 70 gives 70.
TEST(PlanetSurfaceShader, WithoutOctavesOrSlopeThePointMovesToTheSeaLevelOrStays) {
  struct Case {
    const char* name;
    int octaves;
    double slopeClip;
    double oceanLevel;
    double expected;
  };
  // Twelve octaves stop above 10 m scales, so the sea level has no ripples.
  const Case kCases[] = {
      {"no octaves, sea below", 0, 0.25, -50, 0},
      {"no octaves, sea above", 0, 0.25, 70, 70},
      {"slope clip 0, sea below", 12, 0, -50, 0},
      {"slope clip 0, sea above", 12, 0, 30, 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlanetSurfaceShader s;
    s.displacementOctaves = c.octaves;
    s.slopeClip = c.slopeClip;
    s.oceanLevel = c.oceanLevel;
    double sea = 0;
    EXPECT_EQ(s.Altitude(nxVector(1e6, 2e6, 3e6), sea), 0.0);
    EXPECT_EQ(sea, c.oceanLevel);
    EXPECT_NEAR(DisplacedHeight(s, 6378000), c.expected, 1e-6);
  }
}

TEST(PlanetSurfaceShader, GroundBelowTheSeaIsHeldAtTheSeaLevel) {
  PlanetSurfaceShader s;
  s.seed = 77;
  s.displacementOctaves = 12;
  double sea = 0;
  // The altitude does not depend on oceanLevel, so the value measured here still holds after the
  // level is changed below.
  const double alt = s.Altitude(nxVector(0, 6378000, 0), sea);
  s.oceanLevel = std::fabs(alt) + 100;  // above whatever the land reaches here
  EXPECT_NEAR(DisplacedHeight(s, 6378000), s.oceanLevel, 1e-6);
  // Lower than the land whatever the sign of alt, so this time the altitude wins the maximum and
  // must come through unchanged.
  s.oceanLevel = -std::fabs(alt) - 100;
  EXPECT_NEAR(DisplacedHeight(s, 6378000), alt, 1e-6 * std::max(1.0, std::fabs(alt)));
}

TEST(PlanetSurfaceShader, OlderColourNamesAreReadAsTheCurrentOnes) {
  PlanetSurfaceShader s;
  for (const char* old :
       {"lowland_color", "rocky_lowland_color", "highland_color", "rocky_highland_color",
        "snow_color", "ambient_light_color", "ocean_decay_color"}) {
    SCOPED_TRACE(old);
    ASSERT_TRUE(s.SetParamFromString(old, nxString("0.5 0.25 0.125"), nxWhoSystem));
  }
  // Three colours are read back; for the other four names the loop checks that they are accepted.
  EXPECT_EQ(s.snowColour.Rgb(), nxFCol(0.5f, 0.25f, 0.125f));
  EXPECT_EQ(s.lowlandColour.Rgb(), nxFCol(0.5f, 0.25f, 0.125f));
  EXPECT_EQ(s.oceanDecayColour.Rgb(), nxFCol(0.5f, 0.25f, 0.125f));
  // Reading a colour from text replaces its three components and keeps the tag the constructor
  // gave it.
  EXPECT_EQ(s.oceanDecayColour.tag, 1);
}

TEST(PlanetSurfaceShader, ShadesOneLambertLobeOfTheUtilityColourAndDrawsItsOwnSeed) {
  PlanetSurfaceShader s;
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  // Emptied first, so that the count of one below is this shader's own lobe.
  si.RenderState()->bsdf->Clear();
  si.Cutil() = nxFCol(0.2f, 0.4f, 0.6f);
  EXPECT_TRUE(s.Shade(si));
  ASSERT_EQ(si.RenderState()->bsdf->lobes.size(), 1u);
  EXPECT_EQ(si.RenderState()->bsdf->lobes[0].kind, kNxLobeDiffuseRefl);
  EXPECT_EQ(si.RenderState()->bsdf->lobes[0].weightColour, nxFCol(0.2f, 0.4f, 0.6f));
  EXPECT_GE(s.seed, 0);
  EXPECT_LE(s.seed, 65535);
  // Two shaders' 16-bit seeds meet by chance once in 65536 pairs: of three more, one differs.
  PlanetSurfaceShader others[3];
  bool anotherSeed = false;
  // Shaders made within the same second can still differ, since the new seed mixes the clock with
  // the generator's previous output.
  for (const PlanetSurfaceShader& other : others) anotherSeed |= other.seed != s.seed;
  EXPECT_TRUE(anotherSeed);
}

TEST(PlanetSurfaceShader, ParametersLayoutAndDefaults) {
  PlanetSurfaceShader s;
  // Colours as stored in single precision, each with its colour-space tag.
  const std::vector<std::string> expected = {
      "colour_regions_tab=", "lowland_colour=0.01999999955 0.07999999821 0.009999999776/100",
      "rocky_lowland_colour=0.150000006 0.150000006 0.150000006/100", "highland_altitude=500",
      "highland_fuzziness=100", "highland_colour=0.200000003 0.200000003 0.05000000075/100",
      "rocky_highland_colour=0.150000006 0.150000006 0.150000006/100", "snowline=1000",
      "snowline_fuzziness=100", "snow_colour=1 1 1/100", "ambient_light_colour=0 0 0/100", "[16]",
      "continents_tab=", "continent_scale=5000000", "[0]", "continent_amplitude=1000", "[0]",
      "amplitude_variation=1", "[1]", "continent_roughness=1", "[0]", "roughness_variation=1",
      "[1]", "[1]", "[16]", "mountains_tab=", "mountain_scale=5000", "[0]",
      "mountain_roughness=0.5", "[1]", "[16]", "ocean_tab=", "ocean_level=0", "[0]",
      "ocean_index_of_refraction=1.33", "ocean_decay_distance=10", "ocean_decay_power=1.5",
      // Taken as it is: no colour-space conversion.
      "ocean_decay_colour=1 0.400000006 0.200000003/1",
      "ocean_sky_reflection=0.009999999776 0.01999999955 0.07999999821/100", "[1]", "[16]",
      "tweaks_tab=", "displacement_octaves=32", "warp_amount=1", "slope_clip=0.25",
      "coastline_erosion=1000", "[16]"};
  // The table starts at the first tab because the seed before it is random and has no fixed
  // default to compare.
  EXPECT_EQ(corenodestest::ParamTable(s, "colour_regions_tab"), expected);
  int index = 0;
  ASSERT_TRUE(s.FindParam(index, "colour_regions_tab"));
  EXPECT_EQ(s.ParamName(index - 1), nxString("seed"));
  for (const char* tab :
       {"colour_regions_tab", "continents_tab", "mountains_tab", "ocean_tab", "tweaks_tab"}) {
    ASSERT_TRUE(s.FindParam(index, tab));
    EXPECT_EQ(s.ParamType(index), kNxParamGuiTab) << tab;
  }
  EXPECT_TRUE(s.HasDisplacement());
  EXPECT_TRUE(s.HasShade());
}

TEST(PlanetSurfaceShader, TheInputDisplacesFirstAndADisabledShaderStopsThere) {
  nxshadetest::Tree tree;
  auto* input = tree.Add(new nxshadetest::ColourShader, "Input");
  input->offset = nxVector(0, 1, 0);
  auto* s = tree.Add(new PlanetSurfaceShader, "Surface");
  nxshadetest::Tree::LinkInput(s, "Input");
  // Zero octaves give altitude 0, so the shader's own step is exactly the ocean level of 70.
  s->displacementOctaves = 0;
  s->oceanLevel = 70;
  for (unsigned char enabled : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(enabled));
    s->SetParam("enable", enabled, nullptr, false);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = nxVector(0, 1000, 0);
    si.Ng() = nxVector(0, 1, 0);
    const int before = input->displaceCalls;
    EXPECT_TRUE(s->Displace(si));
    // The input runs before the enable check, so it is called once in either case. Its offset
    // takes 1000 to 1001, and the enabled shader goes on to 1071.
    EXPECT_EQ(input->displaceCalls, before + 1);
    // Raised to the sea level from where the input left it, or left there.
    EXPECT_EQ(si.P(), nxVector(0, 1001 + (enabled ? 70 : 0), 0));
  }
}

}  // namespace
