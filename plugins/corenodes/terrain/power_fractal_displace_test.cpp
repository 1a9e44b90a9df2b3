// Tests of the power fractal's displacement on a hand-filled shading state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/fast_exp.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

namespace {

struct Point {
  bool result;
  nxVector p;
};

// Displaces (1.7, 0.3, 2.9) with the normal and geometric normal straight up.
Point DisplaceOnce(PowerFractalShaderV3Base& f, double smoothSize = 1e-7) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = nxVector(1.7, 0.3, 2.9);
  si.N() = si.Ng() = nxVector(0, 1, 0);
  si.SmoothSize() = smoothSize;
  const bool result = f.Displace(si);
  return {result, si.P()};
}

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
         f.SetParam("displacement_direction", 4, nxWhoUser, false);
         f.SetParam("displacement_offset", 3.0, nxWhoUser, false);
       },
       true, 0.0},
      {"masked with an empty link fails",
       [](PowerFractalShaderV3Base& f) {
         f.SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoUser, false);
       },
       false, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PowerFractalShaderV3 f;
    c.setup(f);
    const Point out = DisplaceOnce(f);
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(out.p, start + nxVector(0, c.up, 0));
  }
}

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
    ASSERT_EQ(f->blendByShader, 1);
    const Point out = DisplaceOnce(*f);
    EXPECT_TRUE(out.result);
    EXPECT_DOUBLE_EQ(out.p.y - 0.3, c.want);
  }
}

TEST(PowerFractalDisplace, TheFootprintLimitsTheOctaves) {
  PowerFractalShaderV3 f;
  f.SetParam("displacement_offset", 0.25, nxWhoUser, false);
  // A smoothing size of 1.44 L or more leaves no octave.
  EXPECT_EQ(DisplaceOnce(f, 1.44 * f.leadIn).p.y, 0.3 + 0.25);
  // A size of L leaves octave 0 alone, faded in by S(0.186).
  const double one = DisplaceOnce(f, f.leadIn).p.y - 0.3 - 0.25;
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
  const double second = record.data->wrappers[40].Noise(q, 0);
  nxFastExp scratch;
  const double v = f.variationWeight[0] * second;
  ASSERT_LT(v, f.logSpikeLimit[0]);
  const double e = PF_FastExp(v, scratch);
  const double o = f.buoyancyOffset;
  EXPECT_NEAR(one, ((noise + o) * e - o) * f.displacementAmplitudes[0] * fade, 1e-15);
}

TEST(PowerFractalDisplace, DisplacementIsRepeatableAndIndependentOfTheThread) {
  PowerFractalShaderV3 f;
  const Point a = DisplaceOnce(f);
  const Point b = DisplaceOnce(f);
  EXPECT_TRUE(a.result);
  EXPECT_EQ(a.p, b.p);
  EXPECT_NE(a.p, nxVector(1.7, 0.3, 2.9));
  // A second shading state takes another thread slot.
  nxShadingState other;
  const Point c = DisplaceOnce(f);
  EXPECT_EQ(a.p, c.p);
}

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
  EXPECT_EQ(all.displacementAmplitudes[4], 0.0);
  EXPECT_NE(all.displacementAmplitudes[3], 0.0);
  EXPECT_EQ(DisplaceOnce(all).p, DisplaceOnce(four).p);
}

TEST(PowerFractalDisplace, TheOriginOfNoiseSpaceDisplacesFinitely) {
  PowerFractalShaderV3 f;
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.N() = si.Ng() = nxVector(0, 1, 0);
  EXPECT_TRUE(f.Displace(si));
  EXPECT_TRUE(std::isfinite(si.P().y));
  EXPECT_NE(si.P().y, 0.0);
}

TEST(PowerFractalDisplace, SeveralThreadsGiveTheValuesOfOne) {
  PowerFractalShaderV3 f;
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
  std::vector<std::vector<double>> rows(4);
  std::vector<std::thread> workers;
  for (auto& row : rows) workers.emplace_back(displaceRow, std::ref(row));
  for (std::thread& w : workers) w.join();
  for (const auto& row : rows) EXPECT_EQ(row, one);
}

}  // namespace
