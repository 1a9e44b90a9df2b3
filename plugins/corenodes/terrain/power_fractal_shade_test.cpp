// Tests of the power fractal's colour on a hand-filled shading state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/voronoi.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

namespace {

// Three different channels, so a swapped or dropped channel changes the result. Half way to white
// is (0.6, 0.7, 0.8).
const nxFCol kStart(0.2f, 0.4f, 0.6f);

// Results are copied out because the shading state dies with ShadeOnce. Without lobes, lobe is a
// default colour, so check lobes first.
struct Shaded {
  bool result;
  nxFCol cutil;
  size_t lobes;
  nxFCol lobe;
};

// Shades one fixed point with a new state per call, so Cutil and the BSDF start afresh; only the
// fractal itself carries anything from call to call.
Shaded ShadeOnce(PowerFractalShaderV3Base& f, bool doCo) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = nxVector(1.7, 0.3, 2.9);
  si.N() = si.Ng() = nxVector(0, 1, 0);
  si.Cutil() = kStart;
  si.RenderState()->doCd = 1;
  si.RenderState()->doCo = doCo ? 1 : 0;
  const bool result = f.Shade(si);
  const nxBsdf& bsdf = si.Bsdf();
  return {result, si.Cutil(), bsdf.lobes.size(),
          bsdf.lobes.empty() ? nxFCol() : bsdf.lobes[0].colour1};
}

// Numeric settings go in as doubles, switches below as an unsigned char of 0 or 1.
void Set(PowerFractalShaderV3Base& f, const char* name, double value) {
  f.SetParam(name, value, nxWhoUser, false);
}
void Switch(PowerFractalShaderV3Base& f, const char* name, bool on) {
  f.SetParam(name, static_cast<unsigned char>(on ? 1 : 0), nxWhoUser, false);
}

void ExpectColour(const nxFCol& got, const nxFCol& want) {
  EXPECT_NEAR(got.r, want.r, 1e-6);
  EXPECT_NEAR(got.g, want.g, 1e-6);
  EXPECT_NEAR(got.b, want.b, 1e-6);
}

// Where a colour is applied, coverage c weighs the high colour and 1 - c the low one; the share of
// a colour that is off stays with Cutil. The expected numbers below assume a white high and a
// black low colour.
TEST(PowerFractalShade, CoverageBlendsCutilTowardTheColours) {
  struct Case {
    const char* name;
    std::function<void(PowerFractalShaderV3Base&)> setup;
    nxFCol want;
  };
  // With "colour_contrast" 0 the coverage is the offset + 0.5, clamped as switched.
  const Case kCases[] = {
      {"both colours off change nothing, even with a mask",
       [](PowerFractalShaderV3Base& f) {
         Switch(f, "apply_high_colour", false);
         // The mask switch is on but no mask is named. With neither colour applied, Shade must
         // still succeed.
         Switch(f, "blend_by_shader", true);
       },
       kStart},
      {"contrast 0 moves half way to the high colour",
       [](PowerFractalShaderV3Base& f) { Set(f, "colour_contrast", 0.0); },
       {0.6f, 0.7f, 0.8f}},
      {"a coverage above 1 is clamped to 1",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         // 0.8 + 0.5 = 1.3 exceeds 1. Turning the low clamp off shows that the high clamp works
         // without it.
         Set(f, "colour_offset", 0.8);
         Switch(f, "clamp_low_colour", false);
       },
       {1, 1, 1}},
      {"a coverage just above 1 is clamped to 1",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         // 0.55 + 0.5 = 1.05, so even a small excess must be cut.
         Set(f, "colour_offset", 0.55);
       },
       {1, 1, 1}},
      {"a coverage just below 0 is clamped to 0",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         // -0.55 + 0.5 = -0.05 is cut to 0. The low colour then has the full weight and Cutil
         // turns black.
         Set(f, "colour_offset", -0.55);
         Switch(f, "apply_low_colour", true);
       },
       {0, 0, 0}},
      {"unclamped, a coverage of 1.3 overshoots",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         Set(f, "colour_offset", 0.8);
         // Coverage stays at 1.3 and Cutil is weighed by -0.3. Red becomes 1.3 - 0.06 = 1.24,
         // above white.
         Switch(f, "clamp_high_colour", false);
       },
       {1.3f - 0.3f * 0.2f, 1.3f - 0.3f * 0.4f, 1.3f - 0.3f * 0.6f}},
      {"a coverage below 0 is clamped to 0: no change",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         // -0.8 + 0.5 = -0.3 is cut to 0; with the low colour off, the whole weight stays on
         // Cutil.
         Set(f, "colour_offset", -0.8);
       },
       kStart},
      {"the low colour alone at coverage 1 changes nothing",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         // Coverage is 0.5 + 0.5 = 1, which leaves the low colour a share of 1 - 1 = 0.
         Set(f, "colour_offset", 0.5);
         Switch(f, "apply_high_colour", false);
         Switch(f, "apply_low_colour", true);
       },
       kStart},
      {"both colours at coverage 0.5 replace Cutil by their mean",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         // White and black each get half, and nothing of Cutil remains, which is why the three
         // channels come out equal.
         Switch(f, "apply_low_colour", true);
       },
       {0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new fractal per case keeps one case's switches out of the next.
    PowerFractalShaderV3 f;
    c.setup(f);
    const Shaded out = ShadeOnce(f, false);
    EXPECT_TRUE(out.result);
    ExpectColour(out.cutil, c.want);
    EXPECT_EQ(out.lobes, 0u);
  }
}

TEST(PowerFractalShade, ColourOutputAddsTheLambertLobeOnlyWithDoCo) {
  PowerFractalShaderV3 f;
  Set(f, "colour_contrast", 0.0);
  const Shaded without = ShadeOnce(f, false);
  const Shaded with = ShadeOnce(f, true);
  // Asking for the colour output must not alter Cutil, hence exact equality.
  EXPECT_EQ(without.cutil, with.cutil);
  EXPECT_EQ(without.lobes, 0u);
  ASSERT_EQ(with.lobes, 1u);
  // The lobe holds just the fractal's own share, 0.5 of white, and none of the Cutil it was
  // blended over.
  ExpectColour(with.lobe, {0.5f, 0.5f, 0.5f});
}

TEST(PowerFractalShade, AZeroMaskReturnsBeforeAnyNoise) {
  nxshadetest::Tree tree;
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0, 0, 0)), "Mask");
  auto* f = tree.Add(new PowerFractalShaderV3, "Fractal");
  f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  // Naming a mask as the user turns masking on by itself; the early return tested here depends on
  // it.
  ASSERT_EQ(f->blendByShader, 1);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.Cutil() = kStart;
  si.RenderState()->doCd = 1;
  EXPECT_TRUE(f->Shade(si));
  EXPECT_EQ(si.Cutil(), kStart);
  // The noise tables live in a per-thread record. Its absence shows that the black mask ended the
  // work before any were needed.
  EXPECT_EQ(f->ExistingThreadData(si.Thread()), nullptr);
  // A dangling mask fails.
  f->SetParam("blending_shader", nxString("Nowhere"), nxWhoSystem);
  // A name that resolves to nothing makes Shade return false, in contrast to a black mask, which
  // is a success without effect.
  EXPECT_FALSE(f->Shade(si));
}

TEST(PowerFractalShade, DampedLeadInWithFullDryMixWeighsEveryOctaveFully) {
  PowerFractalShaderV3 plain, damped;
  // Both nodes need the same seed, otherwise their noise would differ and the comparison would
  // mean nothing.
  plain.SetParam("seed", 7, nxWhoUser, false);
  damped.SetParam("seed", 7, nxWhoUser, false);
  Switch(damped, "damp_lead-in", true);
  // An octave's weight is (1 - dry) * ramp + dry, so a dry mix of 1 gives weight 1 whatever the
  // ramp.
  Set(damped, "damp_lead-in_dry_mix", 1.0);
  const Shaded a = ShadeOnce(plain, false);
  EXPECT_EQ(a.cutil, ShadeOnce(damped, false).cutil);
  // With a dry mix of 0 the ramp acts alone and weakens the octaves above the feature scale. At a
  // ratio of 0.3 it is 1.1 * 0.3 - 0.1 = 0.23.
  Set(damped, "damp_lead-in_dry_mix", 0.0);
  EXPECT_NE(a.cutil, ShadeOnce(damped, false).cutil);
}

TEST(PowerFractalShade, DepthModulationHalvesTheNextOctaveAtTheThreshold) {
  PowerFractalShaderV3 f;
  // A new node draws a random seed; a fixed one keeps the octave-2 noise clear of zero.
  f.SetParam("seed", 7, nxWhoUser, false);
  f.SetParam("variation_method", -100, nxWhoUser, false);
  Set(f, "feature_scale", 500.0);
  Switch(f, "clamp_high_colour", false);
  Switch(f, "clamp_low_colour", false);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = nxVector(1.7, 0.3, 2.9);
  // A mask without red makes u = 0 for every octave; at the threshold 0 every x is 0.5. With
  // the feature ratio raised to 1, octave 1 is a detail octave (ratio 1.92), so the factor it
  // sets for octave 2 is x itself.
  const nxFCol mask(0, 1, 1);
  si.DEV_FractalUpperThreshold() = 0.0;
  // The starting ratio is 500 * 2 / 1000 = 1, given the lead-in of 1000.
  si.DEV_CloudFeatureScalar() = 2.0;
  // Running the same point with two and then three octaves isolates octave 2 as the difference of
  // the sums.
  f.SetParam("noise_octaves", 2, nxWhoUser, false);
  double two = 0;
  f.ComputeUnweightedScalarForShade(two, si, mask);
  f.SetParam("noise_octaves", 3, nxWhoUser, false);
  double three = 0;
  f.ComputeUnweightedScalarForShade(three, si, mask);
  PowerFractalShaderV3Base_Thread record;
  record.Init(3, f.seed, false);
  // Octave 2 samples the position divided by the lead-in and scaled twice by 1.92, a factor of
  // 3.6864.
  const nxVector p = nxVector(1.7, 0.3, 2.9) * f.invLeadIn * 1.92 * 1.92;
  const double noise = record.data->wrappers[2].Noise(p, 0);
  // The 0.5 is the factor that octave 1 left for octave 2; without modulation the difference would
  // be twice as large.
  EXPECT_NEAR(three - two, noise * 0.5 * f.colourAmplitudes[2], 1e-12);
  // With noise near zero the check above would pass for any factor, so the sample has to be
  // clearly non-zero.
  EXPECT_GT(std::fabs(noise), 1e-3);
}

TEST(PowerFractalShade, LodFadesByThirdsOrByHalves) {
  int n = 0;
  double w[3];
  // The limit of 2.5 rounds up to a last octave index of 3, well below the 19 octaves offered. The
  // zero position sets no tighter limit.
  PowerFractalShaderV3Base::GetLodVariables(n, w, 19, nxVector(), 2.5, true);
  EXPECT_EQ(n, 3);
  // The last octave is half reached, which gives t = 1/6 and a smoothstep weight of about 0.074.
  const double t = (1.0 - 0.5) / 3.0;
  EXPECT_DOUBLE_EQ(w[0], (3 - 2 * t) * t * t);
  // Two octaves cap the index at 1 although the limit allows 3. The entry w[2] has to be a full
  // weight in this mode.
  PowerFractalShaderV3Base::GetLodVariables(n, w, 2, nxVector(), 2.5, false);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(w[2], 1.0);
}

using nxshadetest::ScopedShaderParamsTransform;

TEST(PowerFractalShade, ColoursReachTheBlendThroughTheProjectsColourTransform) {
  // Declared before the fractal, so the transform is in force while the node is set up and shaded,
  // and is removed last.
  ScopedShaderParamsTransform transform;
  PowerFractalShaderV3 f;
  Set(f, "colour_contrast", 0.0);
  Switch(f, "apply_low_colour", true);
  f.SetParam("high_colour", nxManRgb(1.0f, 0.5f, 0.0f, 100), nxWhoUser, false);
  f.SetParam("low_colour", nxManRgb(0.0f, 0.0f, 0.8f, 100), nxWhoUser, false);
  // Coverage 0.5: the mean of the transformed colours (0, 0.25, 1) and (0.8, 0, 0).
  const Shaded out = ShadeOnce(f, true);
  // Blending the untransformed colours would give (0.5, 0.25, 0.4), so a skipped transform shows
  // in every channel.
  ExpectColour(out.cutil, {0.4f, 0.125f, 0.5f});
  ASSERT_EQ(out.lobes, 1u);
  ExpectColour(out.lobe, {0.4f, 0.125f, 0.5f});
}

// ---- the colour octaves: the loop written out from its description

// The settings a case changes; the others keep the terrain defaults (lead-in 1000, contrast
// 0.5, roughness 5, variation 1 by the multi-scale modulator with buoyancy 0.25).
struct ColourSettings {
  // 0 lets variation only lower the amplitude, 1 lets it go both ways, 2 takes it from a second
  // noise, and -100 scales each octave by the sum so far.
  int method = 2;
  // The reference below shapes 1 as billows and 5 as Voronoi billows, and uses plain gradient
  // noise otherwise.
  int flavour = 0;
  double featureScale = 300.0;  // octaves 2 and 3 lie below it
  int octaves = 4;
  // Small enough that the filter neither softens the noise nor drops any of the four octaves; the
  // footprint cases use 130 instead.
  double smoothSize = 1e-7;
  bool obey = true;
  bool damp = false;
  double dryMix = 0.5;
  double cloudScalar = 1.0, tailBoost = 0.0, multiplier = 1.0, threshold = 0.0;
  bool distort = false;
  bool precise = false;
  double clumping = 0.0;
  double damper = 1.0;
  int warp = 0;
  // Acts only together with warp, since without a warp there is nothing to fade.
  bool lessWarp = false;
  bool fourD = false;
  nxVector stretch{1, 1, 1};
  // Read by the depth modulation alone.
  float maskRed = 1.0f;
};

// A fixed seed makes the literal results below reproducible; ReferenceCoverage derives its own
// seeds from it.
constexpr int kColourSeed = 5150;
const nxVector kColourAt(1.7, 0.3, 2.9);
// Unit length, 0.36 + 0.64 = 1, and tilted away from the upright Ng so that the distortion has a
// non-zero offset.
const nxVector kTiltedNormal(0.6, 0.8, 0.0);

void ApplyColour(const ColourSettings& c, PowerFractalShaderV3Base& f) {
  f.SetParam("seed", kColourSeed, nxWhoUser, false);
  f.SetParam("variation_method", c.method, nxWhoUser, false);
  f.SetParam("noise_flavour", c.flavour, nxWhoUser, false);
  Set(f, "gully_smoothing", 0.5);
  Set(f, "feature_scale", c.featureScale);
  f.SetParam("noise_octaves", c.octaves, nxWhoUser, false);
  Switch(f, "obey_smoothing_filter", c.obey);
  Switch(f, "damp_lead-in", c.damp);
  Set(f, "damp_lead-in_dry_mix", c.dryMix);
  Switch(f, "distort_by_normal", c.distort);
  Set(f, "distortion_by_normal", 0.3);
  Switch(f, "better_colour_continuity", c.precise);
  Set(f, "clumping_of_variation", c.clumping);
  Set(f, "global_var_damper", c.damper);
  f.SetParam("lead-in_warp_effect", c.warp, nxWhoUser, false);
  Switch(f, "less_warp_at_feature_scale", c.lessWarp);
  Switch(f, "four-d_noise", c.fourD);
  Set(f, "four-d_noise_speed", 0.7);
  f.SetParam("reference_frame_number", 2, nxWhoUser, false);
  f.SetParam("noise_stretch_XYZ", c.stretch, nxWhoUser, false);
  // The clamps stay off so that a sum outside the range could not be cut.
  Switch(f, "clamp_high_colour", false);
  Switch(f, "clamp_low_colour", false);
}

// Approximates e^x by writing a linear function of x into the upper 32 bits of a double: the slope
// is 2^20 / ln 2, so the exponent field counts powers of two and the mantissa interpolates between
// them. It is coarse, about 0.971 at x = 0. Replacing it by std::exp would change the expected
// sums.
double ColourFastExp(double x) {
  if (x < -20.0) return 0.0;
  // Beyond 20 the upper word is held at its value for x = 20, which keeps the exponent field in
  // range.
  const int64_t upper =
      x > 20.0 ? 1102887954 : static_cast<int64_t>(1512775.3951951822 * x + 1072632447.0);
  const uint64_t bits = static_cast<uint64_t>(upper) << 32;
  double d = 0.0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// One octave's seeded gradient noise, three- or four-dimensional, offsets on.
struct ColourOctave {
  // Both instances get the same seed and fourD picks the one that is asked. Callers build a new
  // object per sample, so no state passes between octaves.
  ColourOctave(int seed, bool fourD) : fourD(fourD) {
    three.Init(true, seed);
    four.Init(true, seed);
  }
  double operator()(const nxVector& p, double w) {
    return fourD ? four.Noise(p, w) : three.Noise(p, w);
  }
  bool fourD;
  nxNoiseInst3 three;
  nxNoiseInst4 four;
};

// The coverage before offset and clamps, at kColourAt with Ng up, frame 5.
double ReferenceCoverage(const ColourSettings& c) {
  const double L = 1000.0, F = c.featureScale, nv = 1.0;
  const int N = c.octaves;
  // Below method 1 the amplitude is not reduced; otherwise it is scaled by the approximate e^-0.5,
  // which makes up for the mean gain of the exponential variation.
  const double V = c.method < 1 ? 1.0 : ColourFastExp(-0.5 * nv);
  const double b = 0.5 * V;
  // Amplitude ratio between detail octaves for roughness 5: 1.92^-0.2, about 0.878.
  const double rc = std::pow(1.92, -1.0 / 5.0);
  // A clumping of 3 gives clump = 2, and the variation then shrinks by gamma = sqrt(1/2), about
  // 0.707, per detail octave.
  const double clump = std::sqrt(1.0 + c.clumping);
  const double gamma = std::sqrt(1.0 / clump);
  // The buoyancy offset, 0.125, exists for the modulator only and is 0 for the other methods.
  const double o = c.method == 2 ? 0.5 * 0.25 : 0.0;
  // Per octave, A holds the variation, B the amplitude with its fall-off and C the amplitude
  // without it; C is used when the cloud scalar is below 1.
  std::vector<double> A(N), B(N), C(N);
  double u = nv, bk = b, sigma = L;
  for (int k = 0; k < N; ++k) {
    // Divides by 1.92 before the test, so the test decides about the next octave. With F = 300 the
    // sizes are 520.8, 271.3 and 141.3: octaves 0 and 1 keep the full amplitude and octave 2 is
    // the first to be reduced.
    sigma *= 0.5208333333333334;
    A[k] = u;
    B[k] = bk;
    C[k] = b;
    if (F > sigma) {
      bk *= rc;
      u *= gamma;
    }
  }
  const nxVector Ng(0, 1, 0);
  const nxVector N_ = c.distort ? kTiltedNormal : Ng;
  const nxVector inv(1.0 / c.stretch.x, 1.0 / c.stretch.y, 1.0 / c.stretch.z);
  nxVector q = nxVector(kColourAt.x * inv.x, kColourAt.y * inv.y, kColourAt.z * inv.z) * (1.0 / L);
  double w = 0.0;
  if (c.fourD) {
    const double smallest =
        std::min(std::fabs(inv.x), std::min(std::fabs(inv.y), std::fabs(inv.z)));
    // Three frames at speed 0.7, scaled by the root of the smallest inverse stretch over the
    // lead-in. For the stretch (2, 4, 0.5) that is 2.1 * sqrt(0.25 / 1000), about 0.0332.
    w = (5.0f - 2.0f) * 0.7 * std::sqrt(smallest / L);
  }
  // (0.6, -0.2, 0) * 0.3 = (0.18, -0.06, 0). It is kept apart from p so that it stays the same
  // size while p grows with each octave.
  const nxVector offset = c.distort ? (N_ - Ng) * 0.3 : nxVector();
  nxVector p = q;
  const bool warp = c.warp != 0;
  if (warp) {
    // Three separately seeded noises form the warp vector. They stay three-dimensional even when
    // the octaves are not.
    nxVector a(ColourOctave(kColourSeed + 65556, false)(q, 0),
               ColourOctave(kColourSeed + 65566, false)(q, 0),
               ColourOctave(kColourSeed + 65576, false)(q, 0));
    a = a * 0.5;
    // Removes the part along Ng, so the warp slides the point across the surface and not up or
    // down.
    a = a - Ng * a.Dot(Ng);
    p = q + a;
  }
  const bool folded = c.flavour >= 1 && c.flavour <= 4;
  // Comes after p is formed: sampling still uses the unhalved position, and the halved q matters
  // only as the point toward which the warp fades.
  if (folded) q = q * 0.5;
  const double s = c.smoothSize;
  double radius = 0.0, limit = 1000.0;
  if (c.obey) {
    radius = c.flavour > 4 ? 0.5 * s : 0.4 * s;
    const double share = folded ? 0.5 : (c.flavour <= 0 ? 0.75 : 1.0);
    // Counts the octaves whose features are still larger than the footprint; the divisor is ln
    // 1.92. Billows at size 130 give ln(500 / 130) / 0.6523, about 2.07.
    limit = std::log(share * L / s) / 0.65232518603969014;
  }
  // The position term lowers the limit as the point moves away from the origin. The filter's limit
  // joins it, with 31 as the upper bound.
  const double E = std::min(31.0, std::min(29.0 - std::log(p.Length()) * 1.44269504088896, limit));
  // The limit rounds up, so a partly reached octave is still computed and then faded. It cannot
  // pass the last configured octave.
  const int n = std::min(static_cast<int>(std::ceil(E)), N - 1);
  const auto S = [](double x) { return x < 0 ? 0.0 : x > 1 ? 1.0 : (3 - 2 * x) * x * x; };
  // A limit of 2.07 with n = 3 gives about 0.02, and 0.36 and 0.69 for the two octaves before.
  // When the limit lies well beyond n, the values exceed 1 and S turns them into full weights.
  const double t3 = (1.0 - (n - E)) / 3.0;
  const double fade[3] = {S(t3), S(t3 + 1.0 / 3.0), S(t3 + 2.0 / 3.0)};

  // A flavour's value of one gradient noise value; billows with the gully softness 0.1875 x
  // 0.5, widened by the footprint when the filter is obeyed.
  const bool footprint = c.obey && s > 1.9999999949504854e-6;
  // Billows fold the noise around zero; any other flavour returns it unchanged.
  const auto shape = [&](double noise, double frequency) {
    if (c.flavour != 1) return noise;
    double soft = 0.1875 * 0.5;
    if (footprint || c.precise) {
      const double t = frequency * radius;
      const double wide = 8.0 * t * t + t;
      // For octave 0 at size 130, t = 0.001 * 52 = 0.052 and wide is about 0.0736, so the softness
      // grows from 0.09375 to about 0.119. The cast to float is needed to reproduce the rounding.
      soft = std::sqrt(static_cast<float>(soft * soft + wide * wide));
    }
    if (c.precise) {
      // The continuity form: the soft absolute value.
      const double d = std::fabs(noise / soft);
      return 2.0 * (soft * (d + std::log(1.0 + std::exp(-2.0 * d))) - 0.25 * soft - 0.15);
    }
    const double g = 0.75 * std::fabs(noise) * (1.0 / soft);
    // From g = 1 on the factors cancel and leave the absolute noise. Below that a parabola takes
    // over; at g = 1 it also equals 1, so there is no jump, and at zero it leaves two thirds of
    // the softness.
    const double folded = 1.3333333333333333 * soft * (g >= 1.0 ? g : 0.5 * g * g + 0.5);
    return 2.0 * (folded - 0.15);
  };
  // Voronoi billows: 0.52 less the nearest distance, softened by the footprint when it acts.
  const auto cells = [&](int seed, const nxVector& at, double frequency) {
    // The cell functions take no seed here, so the seed's offset is added to the point first.
    const nxVector moved = at + nxNoff3(seed);
    const double xyz[3] = {moved.x, moved.y, moved.z};
    if (!footprint) {
      double value = 0.0;
      nxVector nearest, second;
      nxVoronoi3<double>(value, nearest, second, xyz);
      return 0.52 - nearest.Length();
    }
    const double t = frequency * radius, soft = 1.4 * t;
    double d = 0.0;
    nxDEV_SmoothVoronoi3(d, xyz, t, 1.0 / t);
    const double x = std::fabs(d / soft);
    // The same soft absolute value as in the continuity form, but without the quarter term. Its
    // width is 1.4 times the footprint radius in noise units.
    return 0.52 - soft * (x + std::log(1.0 + std::exp(-2.0 * x)));
  };
  const auto octave = [&](int seed, const nxVector& at, double w, double frequency) {
    if (c.flavour == 5) return cells(seed, at, frequency);
    return shape(ColourOctave(seed, c.fourD)(at, w), frequency);
  };
  // The continuity switch changes the exponential for the variation as well as the billows' shape.
  const auto exp = [&](double x) { return c.precise ? std::exp(x) : ColourFastExp(x); };

  const double r0 = F * c.cloudScalar / L;
  // The cap falls by rc per octave. With a cloud scalar of 0.5 it starts at 0.15^-0.2, about
  // 1.461, and drops below 1 at octave 3, about 0.988.
  double cap = std::pow(r0, -1.0 / 5.0);
  double total = 0.0, v = 0.0, v0 = 0.0, scale = L, frequency = 1.0 / L, ratio = r0, m = 1.0;
  for (int k = 0; k <= n; ++k) {
    double g = 1.0;
    if (c.damp) {
      // Ramps from 0 at a ratio of 1/11 to 1 at a ratio of 1. With F = 450 octave 0 has 0.45, so
      // the ramp is 0.395 and, at a dry mix of 0.5, g is 0.6975.
      const double ramp = ratio > 1.0 ? 1.0 : std::max(0.0, 1.1 * ratio - 0.1);
      g = (1.0 - c.dryMix) * ramp + c.dryMix;
    }
    // A weightless octave is skipped, including its effect on v and m, while the scaling at the
    // loop's end still runs.
    if (g > 1e-12) {
      const nxVector at = p + offset;
      const double noise = octave(kColourSeed + 65536 + k, at, w, frequency);
      // The second noise is left out when the variation is too small to show.
      const bool wantSecond = c.method == 2 && std::fabs(A[k]) > 9.999999974752427e-7;
      // Its seeds start 10 above those of the values, matching entries 40 and up of the node's
      // thread record.
      const double second = wantSecond ? octave(kColourSeed + 65546 + k, at, w, frequency) : 0.0;
      const double amp = c.cloudScalar < 1.0 ? std::min(g, cap) * C[k] : g * B[k];
      if (c.method == -100) {
        const double ab = amp + c.tailBoost;
        // Uses the factor m that the previous octave left; octave 0 starts with 1.
        double contribution = ((noise + o) * m - o) * ab;
        if (n - k <= 2) contribution *= fade[n - k];
        total += contribution;
        const double K = ab * c.multiplier;
        const double h = 0.7 * g / K;
        // Runs after total was updated, so it sees this octave's contribution. Exactly at the
        // threshold x is 1 - 0.5 = 0.5, and the bounds 0.1 and 2 hold it for sums far below or far
        // above.
        const double x = std::min(
            2.0, std::max(0.1, 1.0 - ((c.threshold - (total + 0.5) * c.maskRed * c.multiplier) * h +
                                      0.5)));
        // Above the feature scale the factor is drawn toward 1. At a ratio of 0.576 and x = 0.1, m
        // is 0.0576 + 0.424 = 0.4816.
        m = ratio > 1.0 ? x : x * ratio + (1.0 - ratio);
      } else {
        // With no clumping the whole block is skipped, so v is not clamped either.
        if (clump != 1.0) {
          if (F > scale) {
            // In detail octaves the departure from v0, the variation at the feature scale, is
            // stretched by clump and kept within -1 and 1.
            v = std::max(-nv, std::min(nv, v0 + clump * (v - v0)));
          } else {
            v = std::max(-nv, std::min(nv, v));
            // Remembers the clamped variation until the detail octaves begin.
            v0 = v;
          }
        }
        // Method 0 drops positive changes, so v can only push amplitudes down. The modulator uses
        // its second noise without the factor 2.
        const double delta = c.method == 0   ? std::min(0.0, 2.0 * A[k] * noise)
                             : c.method == 2 ? A[k] * second
                                             : 2.0 * A[k] * noise;
        // The damper shrinks what earlier octaves left before this octave's change is added; v
        // then acts on this same octave.
        v = g * delta + v * c.damper;
        // The offset o is added before the exponential and taken off after it, so zero noise still
        // contributes when v is not 0.
        double contribution = (amp + c.tailBoost) * ((noise + o) * exp(v) - o);
        // Only the last three octaves fade, the last one by fade[0].
        if (n - k <= 2) contribution *= fade[n - k];
        total += contribution;
      }
    }
    cap *= rc;
    q = q * 1.92;
    p = p * 1.92;
    frequency *= 1.92;
    ratio *= 1.92;
    scale *= 0.5208333333333334;
    // The fourth coordinate grows by sqrt(1.92), in line with the square root in its start value,
    // so fine detail changes faster but not in proportion to its frequency.
    w *= 1.3856406460551018;
    // Tested after q, p and scale have moved on to the next octave. With F = 300 the bound is
    // 3000, so the fade acts from the first step and leaves 0.9 of the gap between p and q each
    // time.
    if (warp && c.lessWarp && scale < 10.0 * F) p = p + (q - p) * 0.1;
  }
  return total;
}

// Runs the node itself at the reference's point, normals and frame, so that both paths differ in
// nothing but the code under test.
double CodeCoverage(const ColourSettings& c) {
  PowerFractalShaderV3 f;
  ApplyColour(c, f);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = kColourAt;
  si.Ng() = nxVector(0, 1, 0);
  si.N() = c.distort ? kTiltedNormal : si.Ng();
  si.SmoothSize() = c.smoothSize;
  // Frame 5 less the reference frame 2 gives the three frames that ReferenceCoverage writes as
  // 5.0f - 2.0f.
  si.RenderState()->frame = 5.0;
  si.DEV_CloudFeatureScalar() = c.cloudScalar;
  si.DEV_FractalTailBoost() = c.tailBoost;
  si.DEV_FractalMultiplier() = c.multiplier;
  si.DEV_FractalUpperThreshold() = c.threshold;
  double t = 0.0;
  f.ComputeUnweightedScalarForShade(t, si, nxFCol(c.maskRed, 1, 1));
  // The node's sum includes the middle value 0.5, which the reference leaves out.
  return t - 0.5;
}

// Each setting changes the four-octave coverage as described, to the value the loop written out
// gives; the literal values pin the sums themselves.
TEST(PowerFractalShade, TheColourOctavesFollowTheirSettings) {
  struct Case {
    const char* name;
    ColourSettings settings;
    double value;
  };
  ColourSettings plain;
  // Works on a copy of the defaults, so each case differs from plain in the listed settings alone.
  const auto with = [&plain](const std::function<void(ColourSettings&)>& change) {
    ColourSettings s = plain;
    change(s);
    return s;
  };
  const Case kCases[] = {
      {"four octaves", plain, -0.024696271430067709},
      {"clamped multifractal", with([](ColourSettings& s) { s.method = 0; }), 0.058235565176359437},
      {"unclamped multifractal", with([](ColourSettings& s) { s.method = 1; }),
       0.059898456897209414},
      {"depth modulation", with([](ColourSettings& s) {
         s.method = -100;
         s.threshold = 0.3;
         s.multiplier = 1.5;
         s.maskRed = 0.8f;
       }),
       0.032836077708626177},
      {"depth modulation far below the threshold: the factor's floor", with([](ColourSettings& s) {
         s.method = -100;
         // So far below the threshold that x would fall under 0.1, which brings its lower bound
         // into use.
         s.threshold = 1.5;
         s.multiplier = 1.5;
         s.maskRed = 0.8f;
       }),
       0.048687174706232579},
      {"depth modulation far above the threshold: the factor's ceiling",
       with([](ColourSettings& s) {
         s.method = -100;
         // The mirrored threshold pushes x above 2 and brings the upper bound into use.
         s.threshold = -1.5;
         s.multiplier = 1.5;
         s.maskRed = 0.8f;
       }),
       0.034224105529123056},
      {"precise exponential", with([](ColourSettings& s) { s.precise = true; }),
       -0.024016776541581533},
      {"clumping", with([](ColourSettings& s) { s.clumping = 3.0; }), -0.021922987993076015},
      {"variation damper", with([](ColourSettings& s) { s.damper = 0.5; }), -0.016360759148751635},
      {"damped lead-in", with([](ColourSettings& s) {
         s.damp = true;
         s.featureScale = 450.0;
       }),
       -0.018263011747957206},
      {"cloud feature scalar below 1 caps the amplitude",
       with([](ColourSettings& s) { s.cloudScalar = 0.5; }), -0.032346461668923958},
      {"tail boost", with([](ColourSettings& s) { s.tailBoost = 0.2; }), -0.046253529276984312},
      {"distorted by the normal", with([](ColourSettings& s) { s.distort = true; }),
       -0.059313601607019234},
      {"warp, less at the feature scale", with([](ColourSettings& s) {
         s.warp = 1;
         s.lessWarp = true;
       }),
       -0.080301590333565237},
      {"four-dimensional, stretched", with([](ColourSettings& s) {
         s.fourD = true;
         // An uneven stretch makes the smallest inverse, 0.25, decide the speed along the fourth
         // axis.
         s.stretch = nxVector(2, 4, 0.5);
       }),
       0.0071593421516734021},
      {"billows, filter obeyed: half the lead-in limits the octaves", with([](ColourSettings& s) {
         s.flavour = 1;
         s.smoothSize = 130.0;
       }),
       0.02017182641575014},
      {"billows, filter ignored", with([](ColourSettings& s) {
         s.flavour = 1;
         s.obey = false;
       }),
       -0.0015755224955209778},
      {"billows with continuity", with([](ColourSettings& s) {
         s.flavour = 1;
         s.smoothSize = 130.0;
         s.precise = true;
       }),
       -0.057298992677185703},
      {"Voronoi billows", with([](ColourSettings& s) { s.flavour = 5; }), 0.10178267198301844},
      {"Voronoi billows softened by the footprint", with([](ColourSettings& s) {
         s.flavour = 5;
         s.smoothSize = 130.0;
       }),
       0.053892187953208548},
      {"billows' halved position fades the warp", with([](ColourSettings& s) {
         s.flavour = 1;
         s.obey = false;
         s.warp = 1;
         // The fade pulls p toward the halved q, not toward the unwarped point, so this result
         // depends on the order of halving and warping.
         s.lessWarp = true;
       }),
       0.031598081337184447},
      {"Perlin at a footprint of 130", with([](ColourSettings& s) { s.smoothSize = 130.0; }),
       -0.00087144472694291458},
  };
  const double base = ReferenceCoverage(plain);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const double want = ReferenceCoverage(c.settings);
    EXPECT_NEAR(CodeCoverage(c.settings), want, 1e-14);
    // Guards the reference itself: a mistake made in both the loop and the node would pass the
    // check above but move the result off the stored number.
    EXPECT_NEAR(want, c.value, 1e-14);
    // The first case is the baseline and would differ from itself by 0, so it is left out.
    if (&c != &kCases[0]) {
      EXPECT_GT(std::fabs(want - base), 1e-6) << "the setting has an effect";
    }
  }
}

// The developer multiplier scales the colour but not the coverage; a grey mask scales both.
TEST(PowerFractalShade, MultiplierScalesTheColourAndTheMaskBoth) {
  struct Case {
    float multiplier;
    float mask;
  };
  for (const Case& c : {Case{2.0f, 1.0f}, Case{1.0f, 0.5f}, Case{3.0f, 0.5f}}) {
    SCOPED_TRACE(c.multiplier);
    SCOPED_TRACE(c.mask);
    nxshadetest::Tree tree;
    tree.Add(new nxshadetest::ColourFunction(nxFCol(c.mask, c.mask, c.mask)), "Mask");
    auto* f = tree.Add(new PowerFractalShaderV3, "Fractal");
    Set(*f, "colour_contrast", 0.0);
    f->SetParam("high_colour", nxManRgb(1.0f, 0.5f, 0.25f, 100), nxWhoUser, false);
    // The mask is linked only when it is not white, so the first case also covers the path without
    // a mask.
    if (c.mask != 1.0f) f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.Cutil() = kStart;
    si.RenderState()->doCd = 1;
    si.DEV_FractalMultiplier() = c.multiplier;
    ASSERT_TRUE(f->Shade(si));
    // Coverage 0.5: a = m / 2, c = m k H / 2.
    const float m =
        c.mask == 1.0f ? 1.0f : static_cast<float>(nxShader::Grey(nxFCol(c.mask, c.mask, c.mask)));
    // Only the added colour carries the multiplier; the share taken from Cutil does not. With
    // multiplier 2 and no mask, a = 0.5 and k = 1, so red becomes 0.1 + 1 = 1.1.
    const float a = 0.5f * m, k = 0.5f * m * c.multiplier;
    ExpectColour(si.Cutil(), {kStart.r * (1 - a) + k * 1.0f, kStart.g * (1 - a) + k * 0.5f,
                              kStart.b * (1 - a) + k * 0.25f});
  }
}

// With coverage 0.5 under a grey mask m, e = m / 2 of the colour is replaced by white: in Cutil
// and, with the colour output asked for, in the diffuse lobe the BSDF already has.
TEST(PowerFractalShade, AGreyMaskWeighsTheBlendOfCutilAndTheLobe) {
  nxshadetest::Tree tree;
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Mask");
  auto* f = tree.Add(new PowerFractalShaderV3, "Fractal");
  // Contrast 0 takes the noise out of the coverage, so the chosen position does not affect the
  // expected colour.
  f->SetParam("colour_contrast", 0.0, nxWhoUser, false);
  f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  ASSERT_EQ(f->blendByShader, 1);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = nxVector(1, 2, 3);
  const nxFCol start(0.2f, 0.4f, 0.6f);
  si.Cutil() = start;
  // Gives the BSDF a diffuse lobe of the same colour as Cutil, so one expected colour serves for
  // both.
  si.SetShadingToLambert(start);
  si.RenderState()->doCd = 1;
  si.RenderState()->doCo = 1;
  ASSERT_TRUE(f->Shade(si));
  // With a grey of 0.5, e is 0.25 and red goes from 0.2 to 0.15 + 0.25 = 0.4.
  const float e = 0.5f * nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f));
  const nxFCol want(0.2f * (1 - e) + e, 0.4f * (1 - e) + e, 0.6f * (1 - e) + e);
  for (const nxFCol& got : {si.Cutil(), si.Bsdf().lobes.at(0).colour1}) {
    EXPECT_NEAR(got.r, want.r, 1e-6);
    EXPECT_NEAR(got.g, want.g, 1e-6);
    EXPECT_NEAR(got.b, want.b, 1e-6);
  }
  // The existing lobe is blended in place; a second lobe would count the colour twice.
  EXPECT_EQ(si.Bsdf().lobes.size(), 1u);
}

}  // namespace
