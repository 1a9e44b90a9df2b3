// Tests of the older power fractal: the deprecation warning, coupled scales, octave tables,
// noise flavours, displacement, colour and the guarded degenerate settings.
#include "plugins/corenodes/terrain/power_fractal_shader_v2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/voronoi.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/terrain/fast_exp.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"
#include "plugins/corenodes/terrain/power_fractal_noise.h"

namespace {

// The literal displacements in OctaveSumsFollowTheirSettings hold for this exact point, so moving
// it means computing them again. Its coordinates are unequal, of both signs and off the integer
// lattice.
const nxVector kAt(17.3, 2.1, -40.7);

// What a Displace call returned and where it left P. The point is absolute, so a caller that wants
// the shift subtracts the starting point.
struct Displaced {
  bool result;
  nxVector p;
};

// Runs on a shading state of its own, so nothing carries over between calls. P and Pt start equal,
// and with N and Ng along y a shift along the normal shows in p.y alone.
Displaced DisplaceAt(PowerFractalShaderV2& f, const nxVector& at = kAt) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = at;
  si.N() = si.Ng() = nxVector(0, 1, 0);
  const bool result = f.Displace(si);
  return {result, si.P()};
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Two nodes are made, one by its constructor and one by class name, and parameters are set on
// both. The total of two shows that later parameter changes print no further warning.
TEST(PowerFractalShaderV2, WarnsOncePerNodeMadeDirectlyOrByName) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  // Capturing starts after the module has loaded, so anything printed during loading stays out of
  // the count.
  testing::internal::CaptureStdout();
  {
    // The inner scope ends this node's life while output is still captured, so a message printed
    // on destruction would be counted as well.
    PowerFractalShaderV2 direct;
    direct.SetParam("seed", 3, nxWhoUser, false);
    direct.SetParamFromString("noise_octaves", "12", nxWhoSystem);
  }
  nxBase* loaded = nxCreateObject("power_fractal_shader_v2", nullptr, 0);
  ASSERT_NE(loaded, nullptr);
  loaded->SetParamFromString("feature_scale", "5", nxWhoSystem);
  nxDestroyObject(loaded);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Count(out,
                  "Power fractal shader v2 is a deprecated class which may not work in future "
                  "versions of Lumivale."),
            2)
      << out;
}

TEST(PowerFractalShaderV2, SmallestScaleAndOctaveCountFollowEachOther) {
  PowerFractalShaderV2 f;
  ASSERT_EQ(f.leadIn, 1000.0);
  // The default smallest scale 0.1 implies round(ln(20000) / ln 1.92) = 15 octaves, but the
  // stored default of 16 stands until a scale changes.
  EXPECT_EQ(f.noiseOctaves, 16);
  // The count is round(ln(2 * leadIn / smallest) / ln 1.92). With a lead-in of 1000 this scale,
  // about 2.94, makes the quotient 10.
  f.SetParam("smallest_scale", 2000.0 / std::pow(1.92, 10), nxWhoUser, false);
  EXPECT_EQ(f.noiseOctaves, 10);
  // The opposite direction: setting the count rewrites the smallest scale, here to 2000 / 1.92^12,
  // about 0.8.
  f.SetParam("noise_octaves", 12, nxWhoUser, false);
  EXPECT_DOUBLE_EQ(f.smallestScale, 2000.0 * std::pow(1.92, -12));
  // The lead-in is at least twice the feature scale.
  f.SetParam("feature_scale", 800.0, nxWhoUser, false);
  // Twice 800 exceeds the lead-in parameter of 1000, so the derived value takes over while
  // leadInScale itself is a separate field.
  EXPECT_EQ(f.leadIn, 1600.0);
}

// Each case pushes one setting to a value that could give a division by zero, the logarithm of a
// non-positive number or an index past the tables, then checks the count, the exponents and the
// displaced points.
TEST(PowerFractalShaderV2, DegenerateSettingsStayFiniteAndWithinTheTables) {
  struct Case {
    const char* name;
    std::function<void(PowerFractalShaderV2&)> setup;
    int octaves;  // expected count; kImplied: what the floored scale implies; -1: not checked
  };
  // Both markers are negative, so the test for c.octaves >= 0 below picks out just the cases with
  // a literal count. Zero is such a count and gets checked.
  constexpr int kImplied = -2;
  const Case kCases[] = {
      // Clamped to 256, whose smallest scale the floored scale then brings back to 33.
      {"octaves 300",
       [](PowerFractalShaderV2& f) { f.SetParam("noise_octaves", 300, nxWhoUser, false); },
       kImplied},
      {"octaves -4",
       [](PowerFractalShaderV2& f) { f.SetParam("noise_octaves", -4, nxWhoUser, false); }, 0},
      {"smallest scale 0",
       [](PowerFractalShaderV2& f) { f.SetParam("smallest_scale", 0.0, nxWhoUser, false); },
       kImplied},
      {"smallest scale -1",
       [](PowerFractalShaderV2& f) { f.SetParam("smallest_scale", -1.0, nxWhoUser, false); },
       kImplied},
      {"negative amplitude",
       [](PowerFractalShaderV2& f) {
         // The spike exponent is the logarithm of a ratio with the amplitude below the line.
         // ReferenceV2 takes the amplitude's magnitude there, which keeps the logarithm defined
         // for a negative amplitude.
         f.SetParam("displacement_amplitude", -3.0, nxWhoUser, false);
       },
       -1},
      {"negative spike limit",
       [](PowerFractalShaderV2& f) {
         // The plain logarithm of a negative limit would be NaN, yet the exponents checked below
         // have to be finite.
         f.SetParam("displacement_spike_limit", -1.0, nxWhoUser, false);
       },
       -1},
      {"coastline with zero roughness",
       [](PowerFractalShaderV2& f) {
         // The coastline term divides by the octave's amplitude. With feature scale 1 and lead-in
         // 1000, octave 10 is the first whose scale is below 1 (1000 / 1.92^11 is about 0.77), so
         // zero roughness leaves octaves 11 to 15 with amplitude 0 as the divisor.
         f.SetParam("adjust_coastline", static_cast<unsigned char>(1), nxWhoUser, false);
         f.SetParam("displacement_roughness", 0.0, nxWhoUser, false);
         f.SetParam("coastline_altitude", 5.0, nxWhoUser, false);
       },
       -1},
      // The instance seeds wrap past the top of the int range.
      {"seed at the int limit",
       [](PowerFractalShaderV2& f) { f.SetParam("seed", INT32_MAX, nxWhoUser, false); }, -1},
      // A negative smoothing would grow the coastline's factor without bound below it.
      {"negative coastline smoothing",
       [](PowerFractalShaderV2& f) {
         f.SetParam("adjust_coastline", static_cast<unsigned char>(1), nxWhoUser, false);
         f.SetParam("coastline_altitude", 0.5, nxWhoUser, false);
         f.SetParam("coastline_smoothing", -30.0, nxWhoUser, false);
       },
       -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PowerFractalShaderV2 f;
    // A new node may start with any seed from 0 to 65535, as the test of the defaults allows, so
    // it is fixed here. It is set before the case's own setup, which lets the case at the int
    // limit replace it.
    f.SetParam("seed", 5, nxWhoUser, false);
    c.setup(f);
    if (c.octaves == kImplied) {
      // ln(2000 / 1e-6) / ln 1.92 rounds to 33.
      EXPECT_EQ(f.noiseOctaves, 33);
    } else if (c.octaves >= 0) {
      EXPECT_EQ(f.noiseOctaves, c.octaves);
    }
    // 256 is the length of the octave tables and of a thread's instance arrays, so a larger count
    // would index past them.
    EXPECT_LE(f.noiseOctaves, 256);
    // The table is checked by itself because a bad exponent need not reach the point: a comparison
    // with +infinity, for example, just picks the ordinary branch.
    for (int i = 0; i < f.noiseOctaves; ++i) ASSERT_TRUE(std::isfinite(f.spikeExponent[i])) << i;
    const Displaced out = DisplaceAt(f);
    EXPECT_TRUE(std::isfinite(out.p.y));
    // A row of points, many of them below any coastline.
    for (int i = 0; i < 100; ++i) {
      // x runs from 1.7 to 1298.6, further than the lead-in scale of 1000, so the coarsest octave
      // varies along the row too.
      const Displaced row = DisplaceAt(f, nxVector(1.7 + 13.1 * i, 0.3, 2.9));
      ASSERT_TRUE(std::isfinite(row.p.y)) << "point " << i;
    }
  }
}

// With amplitude 0 the noise adds nothing, which leaves the offset as the whole displacement and
// makes the mask's weight directly readable.
TEST(PowerFractalShaderV2, AmplitudeZeroMovesByTheOffsetTimesTheMaskAlongN) {
  nxshadetest::Tree tree;
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Mask");
  auto* f = tree.Add(new PowerFractalShaderV2, "Fractal");
  f->SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
  f->SetParam("displacement_offset", 3.0, nxWhoUser, false);
  EXPECT_EQ(DisplaceAt(*f).p, kAt + nxVector(0, 3, 0));
  f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  // The test sets only the link. The blend switch is off by default and has to come on with it,
  // otherwise the mask would be ignored below.
  ASSERT_EQ(f->blendByShader, 1);
  // Taken from Grey and not written as 0.5, so that the rounding of the float channel weights is
  // the same on both sides of the comparison.
  const double w = nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_DOUBLE_EQ(DisplaceAt(*f).p.y, kAt.y + 3.0 * w);
}

TEST(PowerFractalShaderV2, ADanglingMaskFailsAndChangesNothing) {
  nxshadetest::Tree tree;
  tree.Add(new nxshadetest::ColourFunction(nxFCol(1, 1, 1)), "Mask");
  auto* f = tree.Add(new PowerFractalShaderV2, "Fractal");
  f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  ASSERT_EQ(f->blendByShader, 1);
  // The mask goes away after it was linked, so blending stays on while the link resolves to no
  // shader. This is the case in which MaskWeight returns false.
  ASSERT_TRUE(tree.Root()->DestroyChild(nxString("Mask"), true));
  const Displaced out = DisplaceAt(*f);
  EXPECT_FALSE(out.result);
  // The default offset is 0 but the amplitude is 1, so an unweighted displacement would show up
  // here.
  EXPECT_EQ(out.p, kAt);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.Pt() = kAt;
  si.Cutil() = nxFCol(0.1f, 0.2f, 0.3f);
  // Shading has to be requested. Without it the colour would stay as it is for a different reason
  // and the check below would prove nothing about the mask.
  state.ShadingInterface().RenderState()->doCd = 1;
  EXPECT_FALSE(f->Shade(si));
  EXPECT_EQ(si.Cutil(), nxFCol(0.1f, 0.2f, 0.3f));
}

// Coverage is the contrast-weighted noise sum plus the offset plus 0.5. With contrast and offset
// at 0 it is 0.5 wherever the point lies.
TEST(PowerFractalShaderV2, NoContrastAndNoOffsetGiveTheAverageOfBothColours) {
  PowerFractalShaderV2 f;
  f.SetParam("color_contrast", 0.0, nxWhoUser, false);
  f.SetParam("apply_low_color", static_cast<unsigned char>(1), nxWhoUser, false);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.Pt() = kAt;
  // A starting red that belongs to neither colour. With both colours applied the result is their
  // mix alone, so any red left over would break the comparison.
  si.Cutil() = nxFCol(0.9f, 0.0f, 0.0f);
  si.RenderState()->doCd = 1;
  EXPECT_TRUE(f.Shade(si));
  const nxFCol want = f.highColour.ToRender() * 0.5f + f.lowColour.ToRender() * 0.5f;
  EXPECT_FLOAT_EQ(si.Cutil().r, want.r);
  EXPECT_FLOAT_EQ(si.Cutil().g, want.g);
  // Without the diffuse colour requested nothing is shaded.
  si.RenderState()->doCd = 0;
  si.Cutil() = nxFCol(0.9f, 0.0f, 0.0f);
  f.Shade(si);
  EXPECT_EQ(si.Cutil(), nxFCol(0.9f, 0.0f, 0.0f));
}

TEST(PowerFractalShaderV2, ColoursReachTheBlendThroughTheProjectsColourTransform) {
  // Declared ahead of the node and in force until the test ends. Judging by the expected values
  // below, it swaps red and blue and halves green, so an untransformed colour gives a visibly
  // different result.
  nxshadetest::ScopedShaderParamsTransform transform;
  PowerFractalShaderV2 f;
  f.SetParam("color_contrast", 0.0, nxWhoUser, false);
  f.SetParam("apply_low_color", static_cast<unsigned char>(1), nxWhoUser, false);
  f.SetParam("high_color", nxManRgb(1.0f, 0.5f, 0.0f, 100), nxWhoUser, false);
  f.SetParam("low_color", nxManRgb(0.0f, 0.0f, 0.8f, 100), nxWhoUser, false);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.Pt() = kAt;
  si.RenderState()->doCd = 1;
  EXPECT_TRUE(f.Shade(si));
  // Coverage 0.5: the mean of the transformed colours (0, 0.25, 1) and (0.8, 0, 0).
  EXPECT_NEAR(si.Cutil().r, 0.4f, 1e-6f);
  EXPECT_NEAR(si.Cutil().g, 0.125f, 1e-6f);
  EXPECT_NEAR(si.Cutil().b, 0.5f, 1e-6f);
}

TEST(PowerFractalShaderV2, CellularFlavoursAreMirrorImagesAndOthersAreSilent) {
  PowerFractalShaderV2 f;
  f.SetParam("seed", 9, nxWhoUser, false);
  nxShadingState state;
  PowerFractalShaderV2_Thread* thread = f.ThreadInstances(state.ShadingInterface().Thread());
  ASSERT_NE(thread, nullptr);
  const nxVector x(0.37, 1.2, -0.8);
  double v5, m5, v6, m6;
  f.SetParam("noise_flavour", 5, nxWhoUser, false);
  // Instances are seeded on first use after a parameter change, so they are fetched again after
  // each SetParam and the earlier pointer is not used further.
  thread = f.ThreadInstances(state.ShadingInterface().Thread());
  f.OctaveValue(*thread, 3, x, v5, m5);
  f.SetParam("noise_flavour", 6, nxWhoUser, false);
  thread = f.ThreadInstances(state.ShadingInterface().Thread());
  f.OctaveValue(*thread, 3, x, v6, m6);
  nxVector a, b;
  // Octave i's primary seed is the node's seed + 65536 + i, here with seed 9 and octave 3. The
  // modulator draws on another seed, which is why v5 and m5 differ below.
  nxVoronoi3(a, b, x, 9 + 65536 + 3);
  EXPECT_DOUBLE_EQ(v5, (b.Length() - a.Length()) * 0.5 - 0.1);
  EXPECT_DOUBLE_EQ(v6, -v5);
  EXPECT_DOUBLE_EQ(m6, -m5);
  EXPECT_NE(v5, m5);
  // Values on both sides of the known flavours 0 to 6. The outputs start at 1, so a call that left
  // them untouched would fail.
  for (int flavour : {7, -1}) {
    SCOPED_TRACE(flavour);
    f.SetParam("noise_flavour", flavour, nxWhoUser, false);
    thread = f.ThreadInstances(state.ShadingInterface().Thread());
    double v = 1, m = 1;
    f.OctaveValue(*thread, 0, x, v, m);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(m, 0.0);
  }
}

// Flavour 0 gives the raw noise, from which the other four are predicted. This works because the
// seeds depend on the node's seed and the octave, not on the flavour.
TEST(PowerFractalShaderV2, BillowsAndRidgesAlternateInTheMixedFlavours) {
  PowerFractalShaderV2 f;
  f.SetParam("seed", 2, nxWhoUser, false);
  nxShadingState state;
  const int slot = state.ShadingInterface().Thread();
  const nxVector x(0.11, 0.52, 0.93);
  // Indexed by flavour, then by octave; octaves 0 and 1 are enough to see the alternation.
  double value[5][2], modulator[5][2];
  for (int flavour = 0; flavour < 5; ++flavour) {
    f.SetParam("noise_flavour", flavour, nxWhoUser, false);
    for (int i = 0; i < 2; ++i)
      f.OctaveValue(*f.ThreadInstances(slot), i, x, value[flavour][i], modulator[flavour][i]);
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Folding by the absolute value: raw noise of 0.4 becomes 0.5, and raw noise of 0 becomes
    // -0.3, the lowest a billow can reach. A ridge is the negated billow.
    const double billow = 2.0 * (std::fabs(value[0][i]) - 0.15);
    const double billowM = 2.0 * (std::fabs(modulator[0][i]) - 0.15);
    EXPECT_DOUBLE_EQ(value[1][i], billow);
    EXPECT_DOUBLE_EQ(value[2][i], -billow);
    EXPECT_DOUBLE_EQ(modulator[1][i], billowM);
    // Octave 0 is even: mix 1 has ridges there and billows at odd octaves.
    EXPECT_DOUBLE_EQ(value[3][i], i == 1 ? billow : -billow);
    // Both mixes have the same modulator, a billow at even octaves and a ridge at odd ones. It is
    // opposite in kind to the value in mix 1 and of the same kind in mix 2.
    EXPECT_DOUBLE_EQ(modulator[3][i], i == 1 ? -billowM : billowM);
    EXPECT_DOUBLE_EQ(value[4][i], i == 1 ? -billow : billow);
    EXPECT_DOUBLE_EQ(modulator[4][i], i == 1 ? -billowM : billowM);
  }
}

// Two nodes differ only in their octave count. If the octaves from 4 on really have amplitude 0,
// cutting them off changes nothing.
TEST(PowerFractalShaderV2, ZeroRoughnessSilencesTheOctavesBelowTheFeatureScale) {
  PowerFractalShaderV2 all, four;
  for (PowerFractalShaderV2* f : {&all, &four}) {
    f->SetParam("seed", 11, nxWhoUser, false);
    f->SetParam("feature_scale", 100.0, nxWhoUser, false);
    f->SetParam("displacement_roughness", 0.0, nxWhoUser, false);
  }
  // Scales 520.8, 271.3, 141.3, 73.6: octave 3's scale is the first below 100, so octave 4 on
  // has no amplitude.
  four.SetParam("noise_octaves", 4, nxWhoUser, false);
  // Octave 3 is itself below the feature scale but keeps its amplitude, since the decay takes
  // effect from the octave after it.
  EXPECT_NE(all.displacementAmplitudes[3], 0.0);
  EXPECT_EQ(all.displacementAmplitudes[4], 0.0);
  // Exact equality is justified because an octave's whole contribution is multiplied by its
  // amplitude, so a zero amplitude adds exactly 0.
  EXPECT_EQ(DisplaceAt(all).p, DisplaceAt(four).p);
  nxFastExp scratch;
  // The first amplitude is displacement_amplitude times the exponential of -0.5 * noise_variation,
  // both settings being 1. The quick exponential is needed for the comparison: it gives about
  // 0.6103 where std::exp gives 0.6065.
  EXPECT_DOUBLE_EQ(all.displacementAmplitudes[0], PF_FastExp(-0.5, scratch));
}

TEST(PowerFractalShaderV2, TheSameSeedDisplacesAlikeOnEveryThread) {
  PowerFractalShaderV2 a, b, c;
  a.SetParam("seed", 4, nxWhoUser, false);
  b.SetParam("seed", 4, nxWhoUser, false);
  c.SetParam("seed", 5, nxWhoUser, false);
  const Displaced pa = DisplaceAt(a);
  // Guards the equalities that follow, which would also hold if the node moved nothing.
  EXPECT_NE(pa.p, kAt);
  EXPECT_EQ(pa.p, DisplaceAt(b).p);
  EXPECT_NE(pa.p, DisplaceAt(c).p);
  nxShadingState other;  // a second state takes another thread slot
  // While the other state is alive it holds a slot, so this call works with a different thread's
  // instances, seeded separately. They have to give the same noise.
  EXPECT_EQ(pa.p, DisplaceAt(a).p);
}

// The node is shared and its parameters stay untouched while the workers run. Each worker writes
// only to its own shading state and its own output vector.
TEST(PowerFractalShaderV2, SeveralThreadsGiveTheValuesOfOne) {
  PowerFractalShaderV2 f;
  f.SetParam("seed", 8, nxWhoUser, false);
  f.SetParam("noise_flavour", 3, nxWhoUser, false);
  const auto row = [&f](std::vector<double>& out) {
    // One state per call of the lambda, created on the thread that uses it, so concurrent rows get
    // separate slots and therefore separate noise instances.
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    for (int i = 0; i < 32; ++i) {
      si.P() = si.Pt() = nxVector(i * 7.31, 0.5 * i, -3.7 * i);
      si.N() = nxVector(0, 1, 0);
      f.Displace(si);
      out.push_back(si.P().y);
    }
  };
  std::vector<double> one;
  // The single-threaded row is the reference and is computed before any worker starts.
  row(one);
  std::vector<std::vector<double>> rows(4);
  std::vector<std::thread> workers;
  // std::thread copies its arguments, so std::ref is needed for the results to land in rows. The
  // vector has its final size already, which keeps these references valid.
  for (auto& r : rows) workers.emplace_back(row, std::ref(r));
  for (std::thread& w : workers) w.join();
  // Compared bit for bit: every thread performs the same operations on equally seeded noise, so no
  // tolerance is needed.
  for (const auto& r : rows) EXPECT_EQ(r, one);
}

// ---- the octave sums written out from their description

struct V2Settings {
  // The defaults repeat the node's own, so a case lists only what it changes. The smallest scale
  // has no entry because setting the octave count determines it.
  int flavour = 0;
  int octaves = 16;
  double featureScale = 1.0;
  double amplitude = 1.0, offset = 0.0, roughness = 1.0, spikeLimit = 1.0;
  bool coastline = false;
  double coastlineAltitude = 0.0, coastlineSmoothing = 30.0;
  double variation = 1.0, buoyancy = 0.25;
  double contrast = 1.0, colourOffset = 0.0, colourRoughness = 5.0;
  nxVector stretch{1, 1, 1};
};

// Fixed because the literal displacements in the case table depend on it.
constexpr int kV2Seed = 3131;

void ApplyV2(const V2Settings& c, PowerFractalShaderV2& f) {
  f.SetParam("seed", kV2Seed, nxWhoUser, false);
  f.SetParam("noise_flavour", c.flavour, nxWhoUser, false);
  f.SetParam("feature_scale", c.featureScale, nxWhoUser, false);
  // Has to come after the feature scale: a change of scale recomputes the count from the smallest
  // scale, which would replace a count set earlier.
  f.SetParam("noise_octaves", c.octaves, nxWhoUser, false);
  f.SetParam("displacement_amplitude", c.amplitude, nxWhoUser, false);
  f.SetParam("displacement_offset", c.offset, nxWhoUser, false);
  f.SetParam("displacement_roughness", c.roughness, nxWhoUser, false);
  f.SetParam("displacement_spike_limit", c.spikeLimit, nxWhoUser, false);
  f.SetParam("adjust_coastline", static_cast<unsigned char>(c.coastline), nxWhoUser, false);
  f.SetParam("coastline_altitude", c.coastlineAltitude, nxWhoUser, false);
  f.SetParam("coastline_smoothing", c.coastlineSmoothing, nxWhoUser, false);
  f.SetParam("noise_variation", c.variation, nxWhoUser, false);
  f.SetParam("buoyancy_from_variation", c.buoyancy, nxWhoUser, false);
  f.SetParam("color_contrast", c.contrast, nxWhoUser, false);
  f.SetParam("color_offset", c.colourOffset, nxWhoUser, false);
  f.SetParam("color_roughness", c.colourRoughness, nxWhoUser, false);
  f.SetParam("noise_stretch_XYZ", c.stretch, nxWhoUser, false);
  // Both clamps go off so that a coverage outside 0 to 1 reaches the colour unchanged and can be
  // compared with the reference sum.
  f.SetParam("clamp_high_color", static_cast<unsigned char>(0), nxWhoUser, false);
  f.SetParam("clamp_low_color", static_cast<unsigned char>(0), nxWhoUser, false);
}

// An approximate exponential built from the upper 32 bits of a double, where exponent and leading
// mantissa bits sit, so a straight line in x yields roughly exponential growth. At x = 0 the
// result is about 0.971, not 1, so std::exp can't stand in for it within the tolerances used here.
double V2FastExp(double x) {
  if (x < -20.0) return 0.0;
  // Above 20 the result stays at its value for x = 20: 1512775.395 * 20 + 1072632447 truncates to
  // 1102887954. Below -20 it is exactly 0.
  const int64_t upper =
      x > 20.0 ? 1102887954 : static_cast<int64_t>(1512775.3951951822 * x + 1072632447.0);
  const uint64_t bits = static_cast<uint64_t>(upper) << 32;
  double d = 0.0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// (d2 - d1) of the cells of a seed at x.
double V2CellDifference(const nxVector& x, int seed) {
  // The seed enters only as a shift of the sample point, so different seeds look at different
  // places of the same cell pattern.
  const nxVector at = x + nxNoff3(seed);
  const double xyz[3] = {at.x, at.y, at.z};
  double value = 0.0;
  nxVector nearest, second;
  nxVoronoi3<double>(value, nearest, second, xyz);
  // Zero on the border between two cells and growing towards a cell's point.
  return second.Length() - nearest.Length();
}

// The coverage already contains the colour offset and the constant 0.5, so it can be compared
// directly with the blended colour.
struct V2Sums {
  double displacement;  // along N
  double coverage;      // before clamping
};

// Both sums at kAt.
V2Sums ReferenceV2(const V2Settings& c) {
  // 1000 is the node's default lead-in scale, which ApplyV2 leaves alone. A feature scale of 50
  // still gives 1000; one of 800 would give 1600.
  const double L = std::max(1000.0, 2.0 * c.featureScale);
  const int N = c.octaves;
  // More variation lowers the base amplitude: about 0.610 at variation 1 and 0.375 at 2.
  const double V = V2FastExp(-0.5 * c.variation);
  double a = c.amplitude * V, col = c.contrast * V;
  // The decay factor per octave. Roughness 1 gives 1 / 1.92, about 0.521, and 0.5 gives about
  // 0.271. Zero would divide by zero and is taken as a factor of 0.
  const double rd = c.roughness > 0 ? std::pow(1.92, -1.0 / c.roughness) : 0.0;
  const double rc = c.colourRoughness > 0 ? std::pow(1.92, -1.0 / c.colourRoughness) : 0.0;
  std::vector<double> D(N), C(N), spike(N);
  double sigma = L;
  for (int i = 0; i < N; ++i) {
    // The amplitude is stored before the decay, so the first octave below the feature scale keeps
    // its full amplitude. With a feature scale of 50 that is octave 4, at about 38.3, and octave 5
    // is the first to be reduced.
    D[i] = a;
    C[i] = col;
    sigma /= 1.92;
    if (c.featureScale > sigma) {
      a *= rd;
      col *= rc;
    }
    // The exponent at which amplitude times exponential reaches spikeLimit times the octave's
    // scale. By default octave 0 gives ln(520.8 / 0.6103), about 6.75; a limit of 1e-3 lowers it
    // to about -0.16, so the limit acts at ordinary modulator sums.
    spike[i] = std::log(c.spikeLimit * sigma / std::fabs(D[i]));
  }
  // The folded flavours 1 to 4 sample at half the frequency: with a lead-in of 1000, x = 17.3
  // becomes 0.0173 for flavour 0 and 0.00865 for flavour 1.
  const double f = (c.flavour >= 1 && c.flavour <= 4 ? 0.5 : 1.0) / L;
  nxVector x(kAt.x / c.stretch.x * f, kAt.y / c.stretch.y * f, kAt.z / c.stretch.z * f);
  // The buoyancy bias is added before the gain and taken off after it. A gain of 1 therefore
  // leaves the value as it is, and a gain g shifts it by b * (g - 1).
  const double b = 0.5 * c.buoyancy;
  const auto fold = [](double n, bool ridge) {
    const double v = 2.0 * (std::fabs(n) - 0.15);
    return ridge ? -v : v;
  };
  // The height starts at the offset, so the coastline comparison in the loop sees the offset from
  // the first octave on.
  double d = c.offset, t = 0.0, u = 0.0, uc = 0.0;
  for (int i = 0; i < N; ++i) {
    nxNoiseInst3 P, Q;
    P.Init(true, kV2Seed + 65536 + i);
    // The modulator seeds run ten ahead of the primary ones, so octave i's modulator shares its
    // seed with the primary of octave i + 10. The two are evaluated at different scales of the
    // point.
    Q.Init(true, kV2Seed + 65546 + i);
    const double nP = P.Noise(x, 0), nQ = Q.Noise(x, 0);
    const bool odd = i % 2 == 1;
    double v = 0, m = 0;
    switch (c.flavour) {
      case 0:
        v = nP, m = nQ;
        break;
      case 1:
        v = fold(nP, false), m = fold(nQ, false);
        break;
      case 2:
        v = fold(nP, true), m = fold(nQ, true);
        break;
      case 3:
        v = fold(nP, !odd), m = fold(nQ, odd);
        break;
      case 4:
        v = fold(nP, odd), m = fold(nQ, odd);
        break;
      case 5:
        v = V2CellDifference(x, kV2Seed + 65536 + i) * 0.5 - 0.1;
        m = V2CellDifference(x, kV2Seed + 65546 + i) * 0.5 - 0.1;
        break;
    }
    // The variation weight of every octave is "noise_variation".
    u += m * c.variation;
    uc += m * c.variation;
    if (c.coastline) {
      // How far the height summed so far lies below the coastline, in units of this octave's
      // amplitude. Above the coastline it is 0, which makes k equal to 1 and leaves u unchanged.
      const double h = std::max(0.0, (c.coastlineAltitude - d) / D[i]);
      const double k = std::pow(0.5, c.coastlineSmoothing * h);
      // Below the coastline u is drawn towards -0.5, which flattens the finer detail. With
      // altitude 0.4, smoothing 2 and offset 0, octave 0 has h of about 0.655 and k of about
      // 0.403, so u becomes 0.403 * u - 0.298.
      u = k * u - 0.5 * (1.0 - k);
    }
    // Past the spike exponent s the gain follows the tangent, which meets the curve with the same
    // value and slope. With a true exponential, s = 2 and u = 3 would give 2 * e^2, about 14.8, in
    // place of 20.1.
    const double g = u < spike[i] ? V2FastExp(u) : V2FastExp(spike[i]) * (1.0 + u - spike[i]);
    d += ((v + b) * g - b) * D[i];
    t += ((v + b) * V2FastExp(uc) - b) * C[i];
    // The frequency grows by the same factor by which sigma shrinks, so each octave's amplitude
    // and spike limit belong to the scale at which its noise is sampled.
    x = x * 1.92;
  }
  // The constant 0.5 centres the coverage, so a noise sum of 0 mixes both sides equally.
  return {d, t + c.colourOffset + 0.5};
}

TEST(PowerFractalShaderV2, OctaveSumsFollowTheirSettings) {
  struct Case {
    const char* name;
    std::function<void(V2Settings&)> change;
    // A recorded result, checked against the reference sum. It catches a change made to the node
    // and to ReferenceV2 alike, which the comparison between those two would miss.
    double displacement;
  };
  const Case kCases[] = {
      {"Perlin", [](V2Settings&) {}, -0.36576319889842945},
      {"billows", [](V2Settings& s) { s.flavour = 1; }, 1.284485141528444},
      {"ridges", [](V2Settings& s) { s.flavour = 2; }, -0.34610629846557345},
      {"mix 1", [](V2Settings& s) { s.flavour = 3; }, -0.12614973370124702},
      {"mix 2", [](V2Settings& s) { s.flavour = 4; }, 0.024126129675064497},
      {"cells", [](V2Settings& s) { s.flavour = 5; }, -0.062784431683978972},
      {"coastline",
       [](V2Settings& s) {
         s.coastline = true;
         s.coastlineAltitude = 0.4;
         s.coastlineSmoothing = 2.0;
       },
       -0.44366527985204551},
      {"spike limit", [](V2Settings& s) { s.spikeLimit = 1e-3; }, -0.67352551447856313},
      {"rough below a feature scale of 50",
       [](V2Settings& s) {
         // The lead-in stays at 1000, so octaves 0 to 3 keep the full amplitude and the decay
         // shows from octave 5 on.
         s.featureScale = 50.0;
         s.roughness = 0.5;
         s.colourRoughness = 2.0;
       },
       -0.052656725372552435},
      {"variation and buoyancy",
       [](V2Settings& s) {
         s.variation = 2.0;
         s.buoyancy = 0.6;
       },
       -0.63727052269755324},
      {"stretched, offset, amplitude and contrast",
       [](V2Settings& s) {
         s.stretch = nxVector(2, 0.5, 1);
         s.offset = 0.3;
         s.amplitude = 2.0;
         s.contrast = 0.7;
         s.colourOffset = 0.1;
       },
       0.18449131956086945},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    V2Settings settings;
    c.change(settings);
    const V2Sums want = ReferenceV2(settings);
    PowerFractalShaderV2 f;
    ApplyV2(settings, f);
    // Since N is (0, 1, 0), the change in y is the whole displacement.
    EXPECT_NEAR(DisplaceAt(f).p.y - kAt.y, want.displacement, 1e-13);
    EXPECT_NEAR(want.displacement, c.displacement, 1e-13);
    // The coverage with the high colour white over a black Cutil is the coverage itself.
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pt() = kAt;
    si.Cutil() = nxFCol(0, 0, 0);
    si.RenderState()->doCd = 1;
    ASSERT_TRUE(f.Shade(si));
    // Colours are stored as float, so the double sum is narrowed before comparing. The low colour
    // is off by default, which leaves white weighted by the coverage over black.
    EXPECT_FLOAT_EQ(si.Cutil().g, static_cast<float>(want.coverage));
  }
}

TEST(PowerFractalShaderV2, HasDisplacementAndShadeFollowTheirSwitches) {
  struct Case {
    bool displacement, high, low, shade;
  };
  // Shading needs at least one of the two colours and doesn't depend on the displacement switch.
  // The third row displaces without shading.
  const Case kCases[] = {{true, true, false, true},
                         {false, false, true, true},
                         {true, false, false, false},
                         {false, true, true, true}};
  for (const Case& c : kCases) {
    PowerFractalShaderV2 f;
    f.SetParam("apply_displacement", static_cast<unsigned char>(c.displacement), nxWhoUser, false);
    f.SetParam("apply_high_color", static_cast<unsigned char>(c.high), nxWhoUser, false);
    f.SetParam("apply_low_color", static_cast<unsigned char>(c.low), nxWhoUser, false);
    EXPECT_EQ(f.HasDisplacement(), c.displacement);
    EXPECT_EQ(f.HasShade(), c.shade);
  }
}

TEST(PowerFractalShaderV2, DeclaresItsListInOrderWithItsDefaultsAndHints) {
  PowerFractalShaderV2 f;
  int seed = 0;
  ASSERT_TRUE(f.FindParam(seed, "seed"));
  // The whole sequence is compared, so adding, moving or renaming an entry fails here. Names keep
  // the spelling "color" although the fields say "colour"; code that sets parameters by name
  // relies on these strings.
  const std::vector<std::string> kParams = {"seed",
                                            "tab scale_tab",
                                            "feature_scale",
                                            "[6]",
                                            "lead-in_scale",
                                            "smallest_scale",
                                            "noise_octaves",
                                            "[16]",
                                            "tab color_tab",
                                            "apply_high_color",
                                            "[4]",
                                            "[13]",
                                            "high_color",
                                            "apply_low_color",
                                            "[4]",
                                            "[13]",
                                            "low_color",
                                            "[0]",
                                            "[6]",
                                            "color_contrast",
                                            "color_offset",
                                            "color_roughness",
                                            "clamp_high_color",
                                            "clamp_low_color",
                                            "[1]",
                                            "[16]",
                                            "tab displacement_tab",
                                            "apply_displacement",
                                            "[0]",
                                            "displacement_amplitude",
                                            "displacement_offset",
                                            "displacement_roughness",
                                            "displacement_spike_limit",
                                            "adjust_coastline",
                                            "[0]",
                                            "coastline_altitude",
                                            "coastline_smoothing",
                                            "[1]",
                                            "[1]",
                                            "[16]",
                                            "tab tweak_tab",
                                            "noise_flavour",
                                            "[6]",
                                            "noise_variation",
                                            "[0]",
                                            "buoyancy_from_variation",
                                            "[1]",
                                            "[6]",
                                            "noise_stretch_XYZ",
                                            "[16]",
                                            "blend_by_shader",
                                            "[4]",
                                            "[13]",
                                            "blending_shader",
                                            "[0]",
                                            "fit_blendshader_to_this",
                                            "[5]",
                                            "invert_blendshader",
                                            "[1]"};
  EXPECT_EQ(corenodestest::DescribeParams(f, seed), kParams);

  EXPECT_EQ(f.featureScale, 1.0);
  EXPECT_EQ(f.leadInScale, 1000.0);
  EXPECT_EQ(f.smallestScale, 0.1);
  EXPECT_EQ(f.noiseOctaves, 16);
  EXPECT_EQ(f.applyHighColour, 1);
  EXPECT_EQ(f.highColour.Rgb(), nxFCol(1, 1, 1));
  EXPECT_EQ(f.applyLowColour, 0);
  EXPECT_EQ(f.lowColour.Rgb(), nxFCol(0.5f, 0.5f, 0.5f));
  for (const nxManRgb* c : {&f.highColour, &f.lowColour}) {
    EXPECT_EQ(c->tag, 100);
    EXPECT_EQ(c->flag, 0);
  }
  EXPECT_EQ(f.colourContrast, 1.0);
  EXPECT_EQ(f.colourOffset, 0.0);
  EXPECT_EQ(f.colourRoughness, 5.0);
  EXPECT_EQ(f.clampHighColour, 1);
  EXPECT_EQ(f.clampLowColour, 1);
  EXPECT_EQ(f.applyDisplacement, 1);
  EXPECT_EQ(f.displacementAmplitude, 1.0);
  EXPECT_EQ(f.displacementOffset, 0.0);
  EXPECT_EQ(f.displacementRoughness, 1.0);
  EXPECT_EQ(f.displacementSpikeLimit, 1.0);
  EXPECT_EQ(f.adjustCoastline, 0);
  EXPECT_EQ(f.coastlineAltitude, 0.0);
  EXPECT_EQ(f.coastlineSmoothing, 30.0);
  EXPECT_EQ(f.noiseFlavour, 0);
  EXPECT_EQ(f.noiseVariation, 1.0);
  EXPECT_EQ(f.buoyancyFromVariation, 0.25);
  EXPECT_EQ(f.noiseStretch, nxVector(1, 1, 1));
  EXPECT_EQ(f.fitBlendShaderToThis, 0);
  // Only the range is checked, because a new node's seed is not a fixed default. Tests that
  // compare noise values set their own.
  EXPECT_GE(f.seed, 0);
  EXPECT_LE(f.seed, 65535);

  struct Range {
    const char* name;
    double min, max, focus;
  };
  // These eleven parameters use six distinct settings, as many as the node has double hints, so a
  // change to a shared hint reaches several parameters. The ranges don't restrict SetParam:
  // another test sets smallest_scale to about 2.94 and the count follows.
  for (const Range& r :
       {Range{"feature_scale", 0, 1e6, 4}, Range{"lead-in_scale", 0, 1e6, 4},
        Range{"displacement_amplitude", 0, 1e6, 4}, Range{"displacement_offset", 0, 1e6, 4},
        Range{"coastline_altitude", 0, 1e6, 4}, Range{"noise_variation", 0, 4, 1},
        Range{"color_roughness", 0, 10, 1}, Range{"smallest_scale", 0, 1, 4},
        Range{"color_offset", -1, 1, 1}, Range{"buoyancy_from_variation", -1, 1, 1},
        Range{"coastline_smoothing", 0, 100, 1}}) {
    SCOPED_TRACE(r.name);
    int index = 0;
    ASSERT_TRUE(f.FindParam(index, r.name));
    const auto* hint = dynamic_cast<const nxDoubleHint*>(f.ParamHint(index));
    // The cast gives null when the parameter has no hint or one of another type, so this has to
    // stop the test before the settings are read.
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Settings().minValue, r.min);
    EXPECT_EQ(hint->Settings().maxValue, r.max);
    EXPECT_EQ(hint->Settings().focusPower, r.focus);
  }
  int flavour = 0;
  ASSERT_TRUE(f.FindParam(flavour, "noise_flavour"));
  const auto* menu = dynamic_cast<const nxIntHint*>(f.ParamHint(flavour));
  ASSERT_NE(menu, nullptr);
  const std::vector<std::string> kItems = {"Perlin", "Perlin billows", "Perlin ridges",
                                           "Perlin mix 1", "Perlin mix 2"};
  // The menu offers flavours 0 to 4 only. The cellular flavours 5 and 6 are computed all the same
  // when the parameter holds them.
  ASSERT_EQ(menu->NumMenuItems(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(std::string(menu->MenuItemTextFromIndex(i).Str()), kItems[static_cast<size_t>(i)]);
    // An entry's value equals its position, and that value is what noise_flavour stores.
    // Reordering the entries would change what a stored number selects.
    EXPECT_EQ(menu->ValueFromMenuItemIndex(i), i);
  }
}

// The main input displaces and shades first; a disabled fractal does only that.
TEST(PowerFractalShaderV2, TheInputRunsFirstAndADisabledNodeOnlyRunsIt) {
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    nxshadetest::Tree tree;
    auto* input = tree.Add(new nxshadetest::ColourShader(nxFCol(0.2f, 0.4f, 0.6f)), "Input");
    auto* f = tree.Add(new PowerFractalShaderV2, "Fractal");
    f->SetParam("input_node", nxString("Input"), nxWhoUser);
    f->SetParam("enable", static_cast<unsigned char>(enabled), nxWhoUser, false);
    // Amplitude and contrast of 0 remove the noise, so the expected point and colour can be worked
    // out by hand whatever the seed is.
    f->SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
    f->SetParam("displacement_offset", 2.0, nxWhoUser, false);
    f->SetParam("color_contrast", 0.0, nxWhoUser, false);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pt() = nxVector(1, 1, 1);
    // The normal points along z while the input moves along y, so the two contributions can be
    // told apart in the resulting point.
    si.N() = si.Ng() = nxVector(0, 0, 1);
    si.RenderState()->doCd = 1;
    ASSERT_TRUE(f->Displace(si));
    EXPECT_EQ(input->displaceCalls, 1);
    // The input moves P by (0, 1, 0), the fractal by its offset along N.
    EXPECT_EQ(si.P(), nxVector(1, 2, enabled ? 3 : 1));
    ASSERT_TRUE(f->Shade(si));
    EXPECT_EQ(input->shadeCalls, 1);
    // Coverage 0.5 moves the input's colour half way to white.
    const nxFCol want = enabled ? nxFCol(0.6f, 0.7f, 0.8f) : nxFCol(0.2f, 0.4f, 0.6f);
    EXPECT_NEAR(si.Cutil().r, want.r, 1e-6);
    EXPECT_NEAR(si.Cutil().g, want.g, 1e-6);
    EXPECT_NEAR(si.Cutil().b, want.b, 1e-6);
  }
}

// With coverage 0.5 under a grey mask m, e = m / 2 of the colour is replaced by white: in Cutil
// and, with the colour output asked for, in the diffuse lobe the BSDF already has.
TEST(PowerFractalShaderV2, AGreyMaskWeighsTheBlendOfCutilAndTheLobe) {
  nxshadetest::Tree tree;
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Mask");
  auto* f = tree.Add(new PowerFractalShaderV2, "Fractal");
  f->SetParam("color_contrast", 0.0, nxWhoUser, false);
  f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  ASSERT_EQ(f->blendByShader, 1);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = nxVector(1, 2, 3);
  const nxFCol start(0.2f, 0.4f, 0.6f);
  si.Cutil() = start;
  // Gives the BSDF its lobe before Shade runs, in the same colour as Cutil, so one expected value
  // serves for both.
  si.SetShadingToLambert(start);
  si.RenderState()->doCd = 1;
  si.RenderState()->doCo = 1;
  ASSERT_TRUE(f->Shade(si));
  // About 0.25, which takes the start colour (0.2, 0.4, 0.6) to roughly (0.4, 0.55, 0.7).
  const float e = 0.5f * nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f));
  const nxFCol want(0.2f * (1 - e) + e, 0.4f * (1 - e) + e, 0.6f * (1 - e) + e);
  for (const nxFCol& got : {si.Cutil(), si.Bsdf().lobes.at(0).colour1}) {
    EXPECT_NEAR(got.r, want.r, 1e-6);
    EXPECT_NEAR(got.g, want.g, 1e-6);
    EXPECT_NEAR(got.b, want.b, 1e-6);
  }
  // The blend changes the existing lobe's colour and adds no second lobe.
  EXPECT_EQ(si.Bsdf().lobes.size(), 1u);
}

// The coverage s = offset + 0.5 with no contrast, clamped as switched; white over black shows s.
TEST(PowerFractalShaderV2, CoverageClampsJustPastOneAndZero) {
  struct Case {
    double offset;
    bool clampHigh, clampLow;
    float want;
  };
  // Each clamp acts on its own side only. Offset 0.55 gives 1.05, cut to 1 unless the high clamp
  // is off; -0.55 gives -0.05, cut to 0 unless the low clamp is off. The last row lies inside the
  // range and passes unchanged.
  const Case kCases[] = {{0.55, true, true, 1.0f},
                         {0.55, false, true, 1.05f},
                         {-0.55, true, true, 0.0f},
                         {-0.55, true, false, -0.05f},
                         {0.3, true, true, 0.8f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.offset);
    PowerFractalShaderV2 f;
    f.SetParam("color_contrast", 0.0, nxWhoUser, false);
    f.SetParam("color_offset", c.offset, nxWhoUser, false);
    f.SetParam("clamp_high_color", static_cast<unsigned char>(c.clampHigh), nxWhoUser, false);
    f.SetParam("clamp_low_color", static_cast<unsigned char>(c.clampLow), nxWhoUser, false);
    nxShadingState state;
    // No point is set, since with contrast 0 the noise has no part in the coverage.
    nxShadingInterface& si = state.ShadingInterface();
    si.Cutil() = nxFCol(0, 0, 0);
    si.RenderState()->doCd = 1;
    ASSERT_TRUE(f.Shade(si));
    EXPECT_NEAR(si.Cutil().r, c.want, 1e-6);
  }
}

TEST(PowerFractalShaderV2, TheImpliedOctaveCountRoundsToTheNearest) {
  PowerFractalShaderV2 f;
  // The quotient of the logarithms is 10.55 here and 10.45 below. Truncating would give 10 for
  // both and rounding up 11 for both, so the pair settles which rounding is used.
  f.SetParam("smallest_scale", 2000.0 * std::pow(1.92, -10.55), nxWhoUser, false);
  EXPECT_EQ(f.noiseOctaves, 11);
  f.SetParam("smallest_scale", 2000.0 * std::pow(1.92, -10.45), nxWhoUser, false);
  EXPECT_EQ(f.noiseOctaves, 10);
}

// Amplitudes decay after an octave whose scale lies below the feature scale, not at it.
TEST(PowerFractalShaderV2, AnOctaveAtExactlyTheFeatureScaleDoesNotDecay) {
  PowerFractalShaderV2 f;
  // Octave 1's scale, formed as the tables form it.
  const double scale = 1000.0 * 0.5208333333333334 * 0.5208333333333334;
  f.SetParam("feature_scale", scale, nxWhoUser, false);
  f.SetParam("displacement_roughness", 0.5, nxWhoUser, false);
  // Twice the feature scale is about 543, below 1000, so the lead-in and with it the octave scales
  // stay as assumed above.
  ASSERT_EQ(f.leadIn, 1000.0);
  const double rd = std::pow(1.92, -2.0);
  EXPECT_EQ(f.displacementAmplitudes[1], f.displacementAmplitudes[0]);
  // Octave 1 lies at the feature scale and not below it, so nothing decays yet. Octave 2, at about
  // 141, is the first below, and its decay of 1.92^-2, about 0.271, shows in octave 3.
  EXPECT_EQ(f.displacementAmplitudes[2], f.displacementAmplitudes[1]);
  EXPECT_DOUBLE_EQ(f.displacementAmplitudes[3], f.displacementAmplitudes[2] * rd);
}

}  // namespace
