// Tests of the power fractal's displacement on a hand-filled shading state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/voronoi.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/fast_exp.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

namespace {

// What one Displace call gives back: its return value and the place where it left P.
struct Point {
  bool result;
  nxVector p;
};

// Displaces (1.7, 0.3, 2.9), or the point given, with the normal and geometric normal straight
// up.
Point DisplaceOnce(PowerFractalShaderV3Base& f, double smoothSize = 1e-7,
                   const nxVector& at = nxVector(1.7, 0.3, 2.9)) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = at;
  si.N() = si.Ng() = nxVector(0, 1, 0);
  // At the default 1e-7 the footprint does not limit detail: with a lead-in scale of 1000 the
  // level ln(750 / 1e-7) / ln 1.92 is about 34.9, above the cap of 31 that ReferenceDisplacement
  // applies.
  si.SmoothSize() = smoothSize;
  const bool result = f.Displace(si);
  return {result, si.P()};
}

// N and Ng both point along +y, so whatever the fractal adds shows up in y alone and a case can be
// described by one number.
TEST(PowerFractalDisplace, CasesThatMoveOnlyByTheOffsetOrNotAtAll) {
  const nxVector start(1.7, 0.3, 2.9);
  struct Case {
    const char* name;
    std::function<void(PowerFractalShaderV3Base&)> setup;
    bool result;
    double up;  // expected movement along y
  };
  const Case kCases[] = {
      {"displacement off",
       [](PowerFractalShaderV3Base& f) {
         f.SetParam("apply_displacement", static_cast<unsigned char>(0), nxWhoUser, false);
       },
       true, 0.0},
      {"amplitude 0 moves by the offset",
       [](PowerFractalShaderV3Base& f) {
         f.SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
         f.SetParam("displacement_offset", 2.5, nxWhoUser, false);
       },
       true, 2.5},
      {"a variation method without a loop gives the offset",
       [](PowerFractalShaderV3Base& f) {
         // The kernels are written for methods 0, 1, 2 and -100. With 5 no octave sum may appear,
         // yet the offset must still be applied.
         f.SetParam("variation_method", 5, nxWhoUser, false);
         f.SetParam("displacement_offset", -1.0, nxWhoUser, false);
       },
       true, -1.0},
      {"no octaves give the offset",
       [](PowerFractalShaderV3Base& f) {
         f.SetParam("noise_octaves", 0, nxWhoUser, false);
         f.SetParam("displacement_offset", 0.5, nxWhoUser, false);
       },
       true, 0.5},
      {"lateral normalized with N = Ng does not move",
       [](PowerFractalShaderV3Base& f) {
         // With N equal to Ng the lateral part N - (N.Ng) Ng is the zero vector. Normalizing it
         // must not produce a non-number, and the offset of 3 has no direction to act along.
         f.SetParam("displacement_direction", 4, nxWhoUser, false);
         f.SetParam("displacement_offset", 3.0, nxWhoUser, false);
       },
       true, 0.0},
      {"masked with an empty link fails",
       [](PowerFractalShaderV3Base& f) {
         // Blending is switched on without naming a mask, so Displace has to report false and
         // leave P where it was.
         f.SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoUser, false);
       },
       false, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new shader per case keeps one case's settings from reaching the next.
    PowerFractalShaderV3 f;
    c.setup(f);
    const Point out = DisplaceOnce(f);
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(out.p, start + nxVector(0, c.up, 0));
  }
}

// With amplitude 0 the displacement is the offset of 2 alone, so the movement divided by 2 is the
// weight the mask gave. The white case asks Grey for its weight instead of assuming exactly 1.
TEST(PowerFractalDisplace, MaskWeightsTheDisplacementAndAZeroMaskLeavesThePoint) {
  struct Case {
    nxFCol mask;
    double want;
  };
  const Case kCases[] = {{{0, 0, 0}, 0.0},
                         {{1, 1, 1}, 2.0 * static_cast<double>(nxShader::Grey({1, 1, 1}))}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.want);
    nxshadetest::Tree tree;
    tree.Add(new nxshadetest::ColourFunction(c.mask), "Mask");
    auto* f = tree.Add(new PowerFractalShaderV3, "Fractal");
    f->SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
    f->SetParam("displacement_offset", 2.0, nxWhoUser, false);
    f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
    // Naming a mask must also switch blending on. If it did not, the white case could pass without
    // the mask having been used.
    ASSERT_EQ(f->blendByShader, 1);
    const Point out = DisplaceOnce(*f);
    EXPECT_TRUE(out.result);
    EXPECT_DOUBLE_EQ(out.p.y - 0.3, c.want);
  }
}

// The number of octaves follows from the level ln(0.75 L / size) / ln 1.92, rounded up. At a size
// of 1.44 L the ratio is 0.75 / 1.44 = 1 / 1.92, so the level is -1 and even octave 0 is dropped,
// leaving the offset.
TEST(PowerFractalDisplace, TheFootprintLimitsTheOctaves) {
  PowerFractalShaderV3 f;
  f.SetParam("displacement_offset", 0.25, nxWhoUser, false);
  // A smoothing size of 1.44 L or more leaves no octave.
  EXPECT_EQ(DisplaceOnce(f, 1.44 * f.leadIn).p.y, 0.3 + 0.25);
  // A size of L leaves octave 0 alone, faded in by S(0.186).
  const double one = DisplaceOnce(f, f.leadIn).p.y - 0.3 - 0.25;
  // At a size of L the level is ln 0.75 / ln 1.92 = -0.44, which rounds up to 0, so the octave
  // loop runs once.
  EXPECT_NE(one, 0.0);
  // Finer footprints add octaves: the result changes.
  EXPECT_NE(DisplaceOnce(f, 1e-3).p.y, DisplaceOnce(f, f.leadIn).p.y);
  // Octave 0 of the multi-scale modulator, faded by S(t) with t = (1 + ln 0.75 / ln 1.92) / 3.
  const double level = std::log(0.75 * f.leadIn / f.leadIn) / 0.65232518603969014;
  const double t = (1.0 - (0.0 - level)) / 3.0;
  const double fade = (3.0 - 2.0 * t) * t * t;
  EXPECT_NEAR(fade, 0.091, 5e-4);
  PowerFractalShaderV3Base_Thread record;
  record.Init(f.noiseOctaves, f.seed, false);
  const nxVector q = nxVector(1.7, 0.3, 2.9) * f.invLeadIn;
  const double noise = record.data->wrappers[0].Noise(q, 0);
  // Entry 40 is the secondary instance of octave 0. It supplies the variation, while entry 0
  // supplies the noise itself.
  const double second = record.data->wrappers[40].Noise(q, 0);
  nxFastExp scratch;
  const double v = f.variationWeight[0] * second;
  // The formula below holds only on the plain exponential branch. At or above the limit the spike
  // limit would replace e by another form.
  ASSERT_LT(v, f.logSpikeLimit[0]);
  const double e = PF_FastExp(v, scratch);
  const double o = f.buoyancyOffset;
  // The tolerance covers the rounding left in one by adding 0.3 and 0.25 and taking them off
  // again.
  EXPECT_NEAR(one, ((noise + o) * e - o) * f.displacementAmplitudes[0] * fade, 1e-15);
}

TEST(PowerFractalDisplace, DisplacementIsRepeatableAndIndependentOfTheThread) {
  PowerFractalShaderV3 f;
  const Point a = DisplaceOnce(f);
  const Point b = DisplaceOnce(f);
  EXPECT_TRUE(a.result);
  EXPECT_EQ(a.p, b.p);
  // Without this check, a shader that never moved the point would pass the equality tests too.
  EXPECT_NE(a.p, nxVector(1.7, 0.3, 2.9));
  // A second shading state takes another thread slot.
  nxShadingState other;
  // The state named other is still alive here, so the state DisplaceOnce creates cannot take over
  // its slot. The result must therefore not depend on which slot's noise data is used.
  const Point c = DisplaceOnce(f);
  EXPECT_EQ(a.p, c.p);
}

// The fourth noise coordinate is the distance from the reference frame times the speed. At the
// reference frame that distance is 0, so 0.1 and 7.0 must give the very same point.
TEST(PowerFractalDisplace, FourDNoiseAtTheReferenceFrameIgnoresTheSpeed) {
  PowerFractalShaderV3 f;
  f.SetParam("four-d_noise", static_cast<unsigned char>(1), nxWhoUser, false);
  f.SetParam("four-d_noise_speed", 0.1, nxWhoUser, false);
  const Point slow = DisplaceOnce(f);
  f.SetParam("four-d_noise_speed", 7.0, nxWhoUser, false);
  EXPECT_EQ(DisplaceOnce(f).p, slow.p);
}

TEST(PowerFractalDisplace, ZeroRoughnessSilencesTheOctavesBelowTheFeatureScale) {
  // Octave scales 520.8, 271.3, 141.3, 73.6: octave 3 is the first below 100, so octaves from 4
  // on have no amplitude and add nothing.
  PowerFractalShaderV3 all, four;
  for (PowerFractalShaderV3* f : {&all, &four}) {
    f->SetParam("seed", 11, nxWhoUser, false);
    f->SetParam("feature_scale", 100.0, nxWhoUser, false);
    f->SetParam("displacement_roughness", 0.0, nxWhoUser, false);
  }
  four.SetParam("noise_octaves", 4, nxWhoUser, false);
  // An octave's amplitude is stored before the roughness factor is applied, so the first octave
  // below the feature scale keeps its amplitude and the zero begins one octave later.
  EXPECT_EQ(all.displacementAmplitudes[4], 0.0);
  EXPECT_NE(all.displacementAmplitudes[3], 0.0);
  // Exact equality is intended: silenced octaves have to add a true zero, and dropping them must
  // not change the fade of the four that remain.
  EXPECT_EQ(DisplaceOnce(all).p, DisplaceOnce(four).p);
}

// At the origin the length of the noise position is 0 and its logarithm is minus infinity. The
// detail level must then fall back on its finite limits, as the min chain in ReferenceDisplacement
// does.
TEST(PowerFractalDisplace, TheOriginOfNoiseSpaceDisplacesFinitely) {
  PowerFractalShaderV3 f;
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.N() = si.Ng() = nxVector(0, 1, 0);
  EXPECT_TRUE(f.Displace(si));
  EXPECT_TRUE(std::isfinite(si.P().y));
  // A nonzero height shows that the octaves really ran and that the result is not finite merely
  // because nothing happened.
  EXPECT_NE(si.P().y, 0.0);
}

TEST(PowerFractalDisplace, SeveralThreadsGiveTheValuesOfOne) {
  PowerFractalShaderV3 f;
  // The shader is shared by reference, while the shading state is local to the call, so concurrent
  // runs have separate states. No parameter may be changed while the workers run.
  const auto displaceRow = [&f](std::vector<double>& out) {
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    for (int i = 0; i < 64; ++i) {
      si.P() = si.Pt() = nxVector(i * 0.731, 0.1 * i, -0.37 * i);
      si.N() = si.Ng() = nxVector(0, 1, 0);
      f.Displace(si);
      out.push_back(si.P().y);
    }
  };
  std::vector<double> one;
  displaceRow(one);
  // The four rows exist before a thread starts and the outer vector is not resized afterwards, so
  // the references handed to the workers stay valid.
  std::vector<std::vector<double>> rows(4);
  std::vector<std::thread> workers;
  for (auto& row : rows) workers.emplace_back(displaceRow, std::ref(row));
  for (std::thread& w : workers) w.join();
  for (const auto& row : rows) EXPECT_EQ(row, one);
}

// ---- octaves beyond the first: the loop written out from its description

// The settings a case changes; the others keep their defaults.
struct Settings {
  double featureScale = 300.0;  // octaves 2 and 3 lie below it
  int octaves = 4;
  double spikeLimit = 1.0;
  bool continueSpikeLimit = false;
  bool adjustCoastline = false;
  double coastlineAltitude = 0.0, coastlineSmoothing = 30.0;
  double clumping = 0.0;
  int warpEffect = 0;
  double warpAmount = 0.5;
  bool lessWarp = false;
  int method = 2;
  int flavour = 0;
  bool obey = true;
  bool precise = false;
  double damper = 1.0;
  bool fourD = false;
  nxVector stretch{1, 1, 1};
  double smoothSize = 1e-7;
};

// The seed 4242, the speed 0.7 and the reference frame 3 are written out again in
// ReferenceDisplacement. Changing one of them here without the other makes the comparison fail.
void Apply(const Settings& s, PowerFractalShaderV3Base& f) {
  f.SetParam("seed", 4242, nxWhoUser, false);
  f.SetParam("feature_scale", s.featureScale, nxWhoUser, false);
  f.SetParam("noise_octaves", s.octaves, nxWhoUser, false);
  f.SetParam("displacement_spike_limit", s.spikeLimit, nxWhoUser, false);
  f.SetParam("continue_spike_limit", static_cast<unsigned char>(s.continueSpikeLimit), nxWhoUser,
             false);
  f.SetParam("adjust_coastline", static_cast<unsigned char>(s.adjustCoastline), nxWhoUser, false);
  f.SetParam("coastline_altitude", s.coastlineAltitude, nxWhoUser, false);
  f.SetParam("coastline_smoothing", s.coastlineSmoothing, nxWhoUser, false);
  f.SetParam("clumping_of_variation", s.clumping, nxWhoUser, false);
  f.SetParam("lead-in_warp_effect", s.warpEffect, nxWhoUser, false);
  f.SetParam("lead-in_warp_amount", s.warpAmount, nxWhoUser, false);
  f.SetParam("less_warp_at_feature_scale", static_cast<unsigned char>(s.lessWarp), nxWhoUser,
             false);
  f.SetParam("variation_method", s.method, nxWhoUser, false);
  f.SetParam("noise_flavour", s.flavour, nxWhoUser, false);
  f.SetParam("obey_smoothing_filter", static_cast<unsigned char>(s.obey), nxWhoUser, false);
  f.SetParam("better_displacement_continuity", static_cast<unsigned char>(s.precise), nxWhoUser,
             false);
  f.SetParam("global_var_damper", s.damper, nxWhoUser, false);
  f.SetParam("four-d_noise", static_cast<unsigned char>(s.fourD), nxWhoUser, false);
  f.SetParam("four-d_noise_speed", 0.7, nxWhoUser, false);
  // A reference frame other than the state's frame 0 gives the fourth coordinate a nonzero value,
  // without which the four-dimensional case would not exercise it.
  f.SetParam("reference_frame_number", 3, nxWhoUser, false);
  f.SetParam("noise_stretch_XYZ", s.stretch, nxWhoUser, false);
}

// Schraudolph's exponential as described: the upper word of a double from 1512775.3951951822 x +
// 1072632447, truncated, the lower word zero.
double FastExp(double x) {
  if (x < -20.0) return 0.0;
  // 1102887954 is the linear formula's own truncated value at x = 20, so larger arguments hold
  // that result instead of running on through the exponent bits.
  const int64_t upper =
      x > 20.0 ? 1102887954 : static_cast<int64_t>(1512775.3951951822 * x + 1072632447.0);
  // For x = 0 the upper word is 1072632447, a little below the 1072693248 of 1.0, and the result
  // is about 0.971. The approximation is visibly inexact, so the reference must use it wherever
  // the shader does.
  const uint64_t bits = static_cast<uint64_t>(upper) << 32;
  double d = 0.0;
  // Copying the bytes reinterprets the bits without breaking the aliasing rules.
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Seeded gradient noise of one octave: instance seed s + base + k, offsets on.
struct Octave {
  Octave(int seed) { instance.Init(true, seed); }
  double operator()(const nxVector& p) { return instance.Noise(p, 0.0); }
  nxNoiseInst3 instance;
};

// The same, four-dimensional.
struct Octave4 {
  Octave4(int seed) { instance.Init(true, seed); }
  double operator()(const nxVector& p, double w) { return instance.Noise(p, w); }
  nxNoiseInst4 instance;
};

// The distance from p to the nearest cell point of the seed's cells.
double NearestCell(const nxVector& p, int seed) {
  // The seed acts by shifting the position. The search returns the nearest cell point as an offset
  // from there, so its length is the distance; the cell's value and the second offset are not
  // used.
  const nxVector at = p + nxNoff3(seed);
  const double xyz[3] = {at.x, at.y, at.z};
  double value = 0.0;
  nxVector nearest, second;
  nxVoronoi3<double>(value, nearest, second, xyz);
  return nearest.Length();
}

// The displacement of (1.7, 0.3, 2.9) with N = Ng = (0, 1, 0), computed from the parameters with
// the default lead-in scale 1000, amplitude 1, roughness 1, variation 1 by the multi-scale
// modulator (buoyancy 0.25), Perlin noise and a footprint of 1e-7.
double ReferenceDisplacement(const Settings& s) {
  const int seed = 4242;
  const double L = 1000.0, F = s.featureScale, nv = 1.0;
  const int N = s.octaves;
  // Derived values.
  const double V = s.method < 1 ? 1.0 : FastExp(-0.5 * nv);
  const double rough = std::pow(1.92, -1.0);
  // Clumping c = sqrt(1 + clumping) exaggerates the variation below the feature scale and gamma
  // shrinks its amplitude in return. A clumping of 3 gives c = 2 and gamma = 0.707; 0 gives 1 for
  // both.
  const double c = std::sqrt(1.0 + s.clumping);
  const double gamma = std::sqrt(1.0 / c);
  const double o = s.method == 2 ? 0.5 * 0.25 : 0.0;
  std::vector<double> A(N), D(N), limit(N);
  double a = 1.0 * V, u = nv, sigma = L;
  for (int k = 0; k < N; ++k) {
    sigma *= 0.5208333333333334;
    A[k] = u;
    D[k] = a;
    // The test follows the two stores, so it acts on the next octave. With a feature scale of 300,
    // sigma runs 520.8, 271.3, 141.3: k = 1 is the first to pass, and D becomes V, V, V / 1.92, V
    // / 1.92^2.
    if (F > sigma) {
      a *= rough;
      u *= gamma;
    }
    // The limit is a logarithm because it is compared with the exponent v. The floor of about 1e-6
    // keeps the argument positive when the spike limit is 0. For octave 0, ln(520.8 / 0.61) is
    // about 6.75 at the default limit and about -2.46 at 1e-4.
    limit[k] = std::log(std::max(s.spikeLimit * sigma / std::fabs(D[k]), 9.999999974752427e-7));
  }
  // Noise space, warp and detail level.
  const nxVector Ng(0, 1, 0);
  const nxVector inv(1.0 / s.stretch.x, 1.0 / s.stretch.y, 1.0 / s.stretch.z);
  nxVector q = nxVector(1.7 * inv.x, 0.3 * inv.y, 2.9 * inv.z) * (1.0 / L);
  double w4 = 0.0;
  if (s.fourD) {
    // The least stretched-space factor sets the pace of the fourth coordinate. A stretch of (2, 4,
    // 0.5) has inverses (0.5, 0.25, 2), so w4 = -3 * 0.7 * sqrt(0.25 / 1000), about -0.033.
    const double least = std::min(std::fabs(inv.x), std::min(std::fabs(inv.y), std::fabs(inv.z)));
    w4 = (0.0f - 3.0f) * 0.7 * std::sqrt(least * (1.0 / L));
  }
  nxVector p = q;
  const bool warp = s.warpEffect != 0 && s.warpAmount != 0.0;
  if (warp) {
    nxVector w(Octave(seed + 65556)(q), Octave(seed + 65566)(q), Octave(seed + 65576)(q));
    w = w * s.warpAmount;
    // Taking out the part along Ng leaves a warp that slides the sampling position sideways over
    // the surface.
    w = w - Ng * w.Dot(Ng);
    p = q + w;
  }
  // This must come after p is formed from the unhalved q. The octaves sample p, so halving q
  // changes nothing by itself; it matters only where the less-warp step pulls p towards q.
  if (s.flavour >= 1 && s.flavour <= 4) q = q * 0.5;
  const double limit0 =
      !s.obey ? 1000.0
              : std::log((s.flavour > 4 ? 1.0 : 0.75) * L / s.smoothSize) / 0.65232518603969014;
  // The factor on the logarithm is 1 / ln 2, so the middle limit loses one level for each doubling
  // of the distance from the origin. The footprint's limit or the cap of 31 applies when lower.
  const double E = std::min(31.0, std::min(29.0 - std::log(p.Length()) * 1.44269504088896, limit0));
  // n is the last octave evaluated. With billows at a footprint of 40 the level is ln(18.75) / ln
  // 1.92 = 4.49, which rounds up to 5 and is then held at 3 by the four octaves asked for.
  const int n = std::min(static_cast<int>(std::ceil(E)), N - 1);
  const auto S = [](double x) { return x < 0 ? 0.0 : x > 1 ? 1.0 : (3 - 2 * x) * x * x; };
  const double t = (1.0 - (n - E)) / 3.0;
  // The last three octaves fade in, the finest most strongly reduced. When the cap gives E = n =
  // 31, t is 1/3 and the weights are 0.259, 0.741 and 1. With n = 3 and E = 31, t is far above 1
  // and nothing is faded.
  const double fade[3] = {S(t), S(t + 1.0 / 3.0), S(t + 2.0 / 3.0)};
  // The octaves.
  const double radius = (s.flavour > 4 ? 0.5 : 0.4) * s.smoothSize;
  // Below this size the softness is not widened. The default 1e-7 lies under it, the 40 of the
  // footprint cases above.
  const bool footprint = s.obey && s.smoothSize > 1.9999999949504854e-6;
  double value = 0.0, v = 0.0, v0 = 0.0, scale = L, frequency = 1.0 / L;
  for (int k = 0; k <= n; ++k) {
    // Billows without the filter: the fold with the floored gully softness.
    const auto gradient = [&](int base) {
      const double n = s.fourD ? Octave4(seed + base + k)(p, w4) : Octave(seed + base + k)(p);
      // Flavour 5 takes the cells path, so of the gradient flavours only 0 and 1 are written out
      // here. A case with another one would be compared against plain noise.
      if (s.flavour != 1) return n;
      double soft = 9.999999974752427e-7;
      if (footprint || s.precise) {
        // Widened by the footprint: sqrt(s^2 + (8t^2 + t)^2), the root in single precision.
        const double t = frequency * (s.obey ? radius : 0.0);
        // For octave 0 at a footprint of 40, t = 0.001 * 16 = 0.016 and wide = 0.018048. The
        // floored softness is negligible beside it.
        const double wide = 8.0 * t * t + t;
        soft = std::sqrt(static_cast<float>(soft * soft + wide * wide));
      }
      if (s.precise) {
        // The continuity form: the soft absolute value.
        const double d = std::fabs(n / soft);
        return 2.0 * (soft * (d + std::log(1.0 + std::exp(-2.0 * d))) - 0.25 * soft - 0.15);
      }
      // Once g reaches 1 the softness cancels and the fold is |n|, so n = 0.5 gives 2 * (0.5 -
      // 0.15) = 0.7. Nearer zero a parabola rounds off the crease.
      const double g = 0.75 * std::fabs(n) * (1.0 / soft);
      return 2.0 * (1.3333333333333333 * soft * (g >= 1.0 ? g : 0.5 * g * g + 0.5) - 0.15);
    };
    // Voronoi billows: 0.52 less the nearest distance, softened by the footprint when it acts.
    const auto cells = [&](int base) {
      if (!footprint) return 0.52 - NearestCell(p, seed + base + k);
      // The division by t below relies on the footprint being active, which makes t positive.
      // Octave 0 at a footprint of 40 has t = 0.02 and soft = 0.028.
      const double t = frequency * radius, soft = 1.4 * t;
      const nxVector at = p + nxNoff3(seed + base + k);
      const double xyz[3] = {at.x, at.y, at.z};
      double d = 0.0;
      nxDEV_SmoothVoronoi3(d, xyz, t, 1.0 / t);
      const double x = std::fabs(d / soft);
      return 0.52 - soft * (x + std::log(1.0 + std::exp(-2.0 * x)));
    };
    const double noise = s.flavour == 5 ? cells(65536) : gradient(65536);
    const double second = s.method != 2 ? 0.0 : s.flavour == 5 ? cells(65546) : gradient(65546);
    if (c != 1.0) {
      // Octaves not below the feature scale clamp v and remember it in v0. Finer ones stretch its
      // departure from v0 by c: with c = 2, v0 = 0.3 and v = 0.4 it becomes 0.5. The clamp to plus
      // or minus nv bounds both.
      if (F > scale) {
        v = std::max(-nv, std::min(nv, v0 + c * (v - v0)));
      } else {
        v = std::max(-nv, std::min(nv, v));
        v0 = v;
      }
    }
    // Method 0 can only lower v, since positive noise counts as 0. Method 2 takes the independent
    // second noise; the others reuse the octave's own noise, doubled.
    const double delta = s.method == 0   ? std::min(0.0, 2.0 * A[k] * noise)
                         : s.method == 2 ? A[k] * second
                                         : 2.0 * A[k] * noise;
    // The damper acts on what earlier octaves left, not on the new part. At 0.5, octave 0's share
    // has shrunk to an eighth by octave 3.
    v = v * s.damper + delta;
    const auto FastExp = [&s](double x) { return s.precise ? std::exp(x) : ::FastExp(x); };
    double e;
    if (v < limit[k]) {
      e = FastExp(v);
    } else if (s.continueSpikeLimit) {
      // In exact arithmetic e^(limit + ln(1 + d)) equals e^limit * (1 + d), the tangent form, with
      // d = v - limit. What differs is v: here the reduced value is carried into later octaves,
      // while the tangent branch leaves v as it was.
      v = limit[k] + std::log(1.0 + v - limit[k]);
      e = FastExp(v);
    } else {
      e = FastExp(limit[k]) + FastExp(limit[k]) * (v - limit[k]);
    }
    // The buoyancy offset is added before the scaling and removed after it, so e = 1 returns the
    // plain noise and only the varied part is shifted.
    double contribution = ((noise + o) * e - o) * D[k];
    if (n - k <= 2) contribution *= fade[n - k];
    value += contribution;
    if (s.adjustCoastline && value < s.coastlineAltitude) {
      // The further the sum lies below the coastline, the more v drops, which flattens the octaves
      // still to come. With altitude 2, value 0.3, D = 0.61 and smoothing 0.5 the drop is 1.39^2,
      // about 1.94.
      const double below = (s.coastlineAltitude - value) / D[k] * s.coastlineSmoothing;
      v -= below * below;
    }
    q = q * 1.92;
    p = p * 1.92;
    scale *= 0.5208333333333334;
    frequency *= 1.92;
    // The factor is sqrt(1.92), in keeping with the square root in the starting value: time detail
    // grows more slowly than spatial detail.
    if (s.fourD) w4 *= 1.3856406460551018;
    // The scale has already advanced to the next octave. With a feature scale of 300 the threshold
    // is 3000, so this runs after each octave, and for plain noise 0.9^3 = 0.73 of the warp is
    // left at octave 3.
    if (warp && s.lessWarp && scale < 10.0 * F) p = p + (q - p) * 0.1;
  }
  return value;
}

double CodeDisplacement(const Settings& s) {
  PowerFractalShaderV3 f;
  Apply(s, f);
  return DisplaceOnce(f, s.smoothSize).p.y - 0.3;
}

// Each setting changes the four-octave sum as described, to the value the loop written out gives;
// the literal values pin the sums themselves.
TEST(PowerFractalDisplace, SpikeLimitCoastlineClumpingAndWarpShapeTheOctaves) {
  struct Case {
    const char* name;
    Settings settings;
    double value;
  };
  Settings plain;
  Settings tangent = plain;
  tangent.spikeLimit = 1e-4;
  Settings continued = tangent;
  continued.continueSpikeLimit = true;
  Settings coastline = plain;
  coastline.adjustCoastline = true;
  coastline.coastlineAltitude = 2.0;
  coastline.coastlineSmoothing = 0.5;
  Settings clumped = plain;
  clumped.clumping = 3.0;
  Settings warped = plain;
  warped.warpEffect = 1;
  Settings lessWarp = warped;
  lessWarp.lessWarp = true;
  Settings clamped = plain;
  clamped.method = 0;
  Settings unclamped = plain;
  unclamped.method = 1;
  Settings depth = plain;
  depth.method = -100;
  // Built on the tangent case so that the exact exponential is also used on the spike limit's
  // branch.
  Settings precise = tangent;
  precise.precise = true;
  Settings damped = plain;
  damped.damper = 0.5;
  Settings fourD = plain;
  fourD.fourD = true;
  fourD.stretch = nxVector(2, 4, 0.5);
  Settings cells = plain;
  cells.flavour = 5;
  Settings unfiltered = plain;
  unfiltered.obey = false;
  // Asking for 40 octaves with the filter off leaves the cap of 31 in charge, which brings the
  // fade of the last octaves into play.
  unfiltered.octaves = 40;
  Settings billowsWarp = lessWarp;
  billowsWarp.flavour = 1;
  billowsWarp.obey = false;
  Settings billowsFootprint = plain;
  billowsFootprint.flavour = 1;
  billowsFootprint.smoothSize = 40.0;
  Settings cellsFootprint = cells;
  cellsFootprint.smoothSize = 40.0;
  Settings billowsContinuous = billowsFootprint;
  billowsContinuous.precise = true;
  const Case kCases[] = {
      {"four octaves", plain, 0.28947653828636055},
      {"spike limit, tangent", tangent, -0.13725275352945604},
      {"spike limit, continued", continued, -0.16801361973768325},
      {"coastline", coastline, -0.21325958631640538},
      {"clumping", clumped, 0.370107686224107},
      {"warp", warped, 0.26622692531792586},
      {"warp, less at the feature scale", lessWarp, 0.27409144004640862},
      {"clamped multifractal", clamped, 0.22310398572275009},
      {"unclamped multifractal", unclamped, 0.43300387335787438},
      {"depth modulator's method", depth, 0.70945405376578319},
      {"precise exponential", precise, -0.13871576789329831},
      {"variation damper", damped, 0.27759265106460346},
      {"four-dimensional, stretched", fourD, 0.15927643881477005},
      {"Voronoi billows", cells, -0.035766263620591245},
      {"filter ignored, all octaves", unfiltered, 0.2785101857058998},
      {"billows' halved position fades the warp", billowsWarp, 0.1766098388651961},
      {"billows softened by the footprint", billowsFootprint, 0.2223217117686177},
      {"Voronoi billows softened by the footprint", cellsFootprint, -0.046721232456930863},
      {"billows with continuity", billowsContinuous, 0.14690626460232592},
  };
  const double base = ReferenceDisplacement(plain);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const double want = ReferenceDisplacement(c.settings);
    EXPECT_NEAR(CodeDisplacement(c.settings), want, 1e-14);
    // The literals catch a change made to the shader and the written-out loop alike, which the
    // comparison above would miss.
    EXPECT_NEAR(want, c.value, 1e-14);
    // The first case is the baseline itself, whose difference from base is 0, so it is left out by
    // address.
    if (&c != &kCases[0]) {
      EXPECT_GT(std::fabs(want - base), 1e-6) << "the setting has an effect";
    }
  }
}

// With amplitude 0 the displacement is the offset, 2, moved along the direction each menu value
// names, here with N tilted from Ng = (0, 1, 0) towards x.
TEST(PowerFractalDisplace, EachDirectionMovesAlongItsVector) {
  struct Case {
    int direction;
    nxVector move;
  };
  const Case kCases[] = {
      {0, {0, 2, 0}},      // along vertical: Ng
      {1, {1.2, 1.6, 0}},  // along normal: N
      {2, {0, 1.6, 0}},    // vertical only: (N.Ng) Ng
      {3, {1.2, 0, 0}},    // lateral only: N - (N.Ng) Ng
      {4, {2, 0, 0}},      // lateral normalized
      {7, {1.2, 1.6, 0}},  // any other value: N
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.direction);
    PowerFractalShaderV3 f;
    f.SetParam("displacement_direction", c.direction, nxWhoUser, false);
    f.SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
    f.SetParam("displacement_offset", 2.0, nxWhoUser, false);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pt() = nxVector(1, 2, 3);
    // N has unit length, 0.36 + 0.64 = 1, and N.Ng = 0.8, which separates the vertical part (0,
    // 0.8, 0) from the lateral part (0.6, 0, 0).
    si.N() = nxVector(0.6, 0.8, 0);
    si.Ng() = nxVector(0, 1, 0);
    ASSERT_TRUE(f.Displace(si));
    const nxVector moved = si.P() - nxVector(1, 2, 3);
    EXPECT_NEAR(moved.x, c.move.x, 1e-12);
    EXPECT_NEAR(moved.y, c.move.y, 1e-12);
    EXPECT_NEAR(moved.z, c.move.z, 1e-12);
  }
}

// A mask whose grey is the x of the texture position it is shaded at.
class PositionMask : public nxshadetest::ColourShader {
 public:
  bool Shade(nxShadingInterface& si) override {
    const float x = static_cast<float>(si.Pt().x);
    si.Cutil() = nxFCol(x, x, x);
    return true;
  }
};

// Fitted to the fractal, the mask is shaded at P / "feature_scale"; inverted, it weighs 1 - m.
TEST(PowerFractalDisplace, AFittedMaskIsShadedAtThePositionOverTheFeatureScale) {
  for (const bool invert : {false, true}) {
    SCOPED_TRACE(invert);
    nxshadetest::Tree tree;
    tree.Add(new PositionMask, "Mask");
    auto* f = tree.Add(new PowerFractalShaderV3, "Fractal");
    f->SetParam("feature_scale", 4.0, nxWhoUser, false);
    f->SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
    f->SetParam("displacement_offset", 2.0, nxWhoUser, false);
    f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
    f->SetParam("fit_blendshader_to_this", static_cast<unsigned char>(1), nxWhoUser, false);
    f->SetParam("invert_blendshader", static_cast<unsigned char>(invert), nxWhoUser, false);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = nxVector(2, 0, 0);
    // P and Pt differ on purpose. P gives the mask 2 / 4 = 0.5, whereas using Pt would give 25.
    si.Pt() = nxVector(100, 0, 0);
    si.N() = si.Ng() = nxVector(0, 1, 0);
    ASSERT_TRUE(f->Displace(si));
    const float grey = nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f));
    // The subtraction is done in single precision, the type Grey's result is held in here.
    const double m = invert ? 1.0f - grey : grey;
    EXPECT_DOUBLE_EQ(si.P().y, 2.0 * m);
    // The mask is shaded at a temporary texture position, which must be put back before Displace
    // returns.
    EXPECT_EQ(si.Pt(), nxVector(100, 0, 0));
  }
}

// The main input displaces and shades first; a disabled fractal does only that.
TEST(PowerFractalDisplace, TheInputRunsFirstAndADisabledNodeOnlyRunsIt) {
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    nxshadetest::Tree tree;
    auto* input = tree.Add(new nxshadetest::ColourShader(nxFCol(0.2f, 0.4f, 0.6f)), "Input");
    auto* f = tree.Add(new PowerFractalShaderV3, "Fractal");
    f->SetParam("input_node", nxString("Input"), nxWhoUser);
    f->SetParam("enable", static_cast<unsigned char>(enabled), nxWhoUser, false);
    f->SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
    f->SetParam("displacement_offset", 2.0, nxWhoUser, false);
    f->SetParam("colour_contrast", 0.0, nxWhoUser, false);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pt() = nxVector(1, 1, 1);
    // The normal points along z while the input moves P along y, so the two movements can be told
    // apart in the sum.
    si.N() = si.Ng() = nxVector(0, 0, 1);
    si.RenderState()->doCd = 1;
    ASSERT_TRUE(f->Displace(si));
    EXPECT_EQ(input->displaceCalls, 1);
    // The input moves P by (0, 1, 0), the fractal by its offset along N.
    EXPECT_EQ(si.P(), nxVector(1, 2, enabled ? 3 : 1));
    ASSERT_TRUE(f->Shade(si));
    // Shading must run the input once and, like displacement, must do so even when the node is
    // disabled.
    EXPECT_EQ(input->shadeCalls, 1);
    // Coverage 0.5 moves the input's colour half way to white.
    const nxFCol want = enabled ? nxFCol(0.6f, 0.7f, 0.8f) : nxFCol(0.2f, 0.4f, 0.6f);
    EXPECT_NEAR(si.Cutil().r, want.r, 1e-6);
    EXPECT_NEAR(si.Cutil().g, want.g, 1e-6);
    EXPECT_NEAR(si.Cutil().b, want.b, 1e-6);
  }
}

// Octaves below the feature scale have no amplitude with roughness 0; the coastline's division by
// it must not make the sum a non-number, whatever the smoothing, the spike limit's form and the
// clumping (with none, nothing clamps the variation afterwards).
TEST(PowerFractalDisplace, CoastlineWithSilencedOctavesStaysFinite) {
  // With amplitude 0 the quotient (altitude - value) / D is infinite. Smoothing 30 would drive v
  // to minus infinity, and smoothing 0 would multiply infinity by 0 and give a non-number at once.
  for (const double smoothing : {30.0, 0.0}) {
    for (const bool continued : {false, true}) {
      for (const double clumping : {0.0, 0.25}) {
        SCOPED_TRACE(testing::Message() << "smoothing " << smoothing << ", continued " << continued
                                        << ", clumping " << clumping);
        PowerFractalShaderV3 f;
        f.SetParam("seed", 1234, nxWhoUser, false);
        f.SetParam("displacement_roughness", 0.0, nxWhoUser, false);
        f.SetParam("adjust_coastline", static_cast<unsigned char>(1), nxWhoUser, false);
        // The high altitude keeps the sum below the coastline, so its correction is also reached
        // in the silenced octaves.
        f.SetParam("coastline_altitude", 1000.0, nxWhoUser, false);
        f.SetParam("coastline_smoothing", smoothing, nxWhoUser, false);
        f.SetParam("continue_spike_limit", static_cast<unsigned char>(continued), nxWhoUser, false);
        f.SetParam("clumping_of_variation", clumping, nxWhoUser, false);
        for (int i = 0; i < 50; ++i) {
          const Point out = DisplaceOnce(f, 1e-7, nxVector(1.7 + i, 0.3, 2.9));
          EXPECT_TRUE(out.result);
          // The assertion ends the test at the first bad point; the trace above tells which
          // combination it belongs to.
          ASSERT_TRUE(std::isfinite(out.p.y)) << "point " << i;
        }
      }
    }
  }
}

}  // namespace
