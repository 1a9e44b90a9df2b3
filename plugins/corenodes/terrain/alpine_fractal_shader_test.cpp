// Tests of both alpine fractals: the parameter list, the coupled scales and octave counts, the
// cell searches, the warp and the displacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "nxlib/foundation/noise.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/alpine_fractal_shader.h"
#include "plugins/corenodes/terrain/alpine_fractal_shader_v2.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

struct Displaced {
  bool result;
  nxVector p;
};

Displaced DisplaceAt(AlpineFractalShaderBase& f, const nxVector& at) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = at;
  si.N() = si.Ng() = nxVector(0, 1, 0);
  const bool result = f.Displace(si);
  return {result, si.P()};
}

const nxVector kAt(1234.5, 10.0, -2345.25);

TEST(AlpineFractalShader, DeclaresItsParametersInTableOrder) {
  const std::vector<std::string> want = {"[27]",
                                         "seed",
                                         "[28]",
                                         "[12]",
                                         "[4]",
                                         "button randomise_button",
                                         "[8]",
                                         "tab scale_tab",
                                         "[27]",
                                         "feature_scale",
                                         "[28]",
                                         "[0]",
                                         "[27]",
                                         "lead-in_octaves",
                                         "[14]",
                                         "lead-in_scale",
                                         "[15]",
                                         "smallest_scale",
                                         "noise_octaves",
                                         "[28]",
                                         "[1]",
                                         "[6]",
                                         "apply_displacement",
                                         "[0]",
                                         "[27]",
                                         "displacement_amplitude",
                                         "displacement_offset",
                                         "displacement_roughness",
                                         "[28]",
                                         "[1]",
                                         "[16]",
                                         "tab settings_tab",
                                         "[27]",
                                         "scale_step",
                                         "stretch_factor",
                                         "[6]",
                                         "late_deposition",
                                         "early_deposition",
                                         "early_deposition_rate",
                                         "[6]",
                                         "warp_amount",
                                         "[28]",
                                         "[16]",
                                         "blend_by_shader"};
  AlpineFractalShader v1;
  AlpineFractalShaderV2 v2;
  for (AlpineFractalShaderBase* f :
       {static_cast<AlpineFractalShaderBase*>(&v1), static_cast<AlpineFractalShaderBase*>(&v2)}) {
    int first = 0;
    ASSERT_TRUE(f->FindParam(first, "seed"));
    std::vector<std::string> got = corenodestest::DescribeParams(*f, first - 1);
    ASSERT_GE(got.size(), want.size());
    got.resize(want.size());
    EXPECT_EQ(got, want);
    EXPECT_GE(f->seed, 0);
    EXPECT_LE(f->seed, 65535);
    EXPECT_DOUBLE_EQ(f->lateDeposition, 0.06125);
    EXPECT_FALSE(f->HasShade());
  }
}

TEST(AlpineFractalShader, ALeadInScaleOfTwiceTheFeatureScaleEndsAtOneWholeStep) {
  AlpineFractalShader f;
  EXPECT_EQ(f.LargestScale(), 4000.0);
  EXPECT_EQ(f.LeadInCount(), 0);
  f.SetParam("lead-in_scale", 8000.0, nxWhoUser, false);
  EXPECT_EQ(f.LeadInCount(), 1);
  EXPECT_EQ(f.leadInOctaves, 1);
  EXPECT_DOUBLE_EQ(f.leadInScale, 12000.0);
  EXPECT_DOUBLE_EQ(f.LargestScale(), 12000.0);
  EXPECT_EQ(f.noiseOctaves, 7);

  // A new feature scale keeps the whole steps and moves the lead-in scale with it.
  f.SetParam("feature_scale", 5000.0, nxWhoUser, false);
  EXPECT_EQ(f.leadInOctaves, 1);
  EXPECT_DOUBLE_EQ(f.leadInScale, 15000.0);
  EXPECT_DOUBLE_EQ(f.LargestScale(), 15000.0);
}

// The noise octaves the largest scale l and the smallest scale give, clamped to 0..m + 10.
int OctavesFor(double step, double l, double smallest, int m) {
  const double n = std::floor(std::log(step * l / smallest) / std::log(step) + 0.5);
  return static_cast<int>(std::min(std::max(n, 0.0), m + 10.0));
}

// Scale steps as a user types them, across the hint's range 2..6.
std::vector<std::string> StepTexts() {
  std::vector<std::string> out;
  for (int i = 200; i <= 600; i += 5) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", i / 100.0);
    out.push_back(text);
  }
  return out;
}

TEST(AlpineFractalShader, EveryStepAndLeadInCountOfTheRangesStaysAsSet) {
  // A lead-in scale made as a power of the step and counted by steps disagreed in the last bit
  // for about one pair in eight; the count then rose by one, raised the lead-in scale another
  // step and ran away (step 2.2 from 2 lead-in octaves ended at 284).
  for (const std::string& text : StepTexts()) {
    for (int n = 0; n <= 3; ++n) {
      SCOPED_TRACE("step " + text + ", lead-in octaves " + std::to_string(n));
      AlpineFractalShader f;
      ASSERT_TRUE(f.SetParamFromString("scale_step", nxString(text.c_str()), nxWhoUser));
      f.SetParam("lead-in_octaves", n, nxWhoUser, false);
      const double step = std::strtod(text.c_str(), nullptr);
      const double l = 4000.0 * std::pow(step, n);
      EXPECT_EQ(f.leadInOctaves, n);
      EXPECT_EQ(f.LeadInCount(), n);
      EXPECT_NEAR(f.leadInScale, l, l * 1e-12);
      EXPECT_NEAR(f.LargestScale(), l, l * 1e-12);
      EXPECT_EQ(f.smallestScale, 10.0);
      EXPECT_EQ(f.noiseOctaves, OctavesFor(step, l, 10.0, n));

      // A project keeps ten digits of the lead-in scale; read back, the count holds.
      char saved[32];
      std::snprintf(saved, sizeof saved, "%.10g", f.leadInScale);
      ASSERT_TRUE(f.SetParamFromString("lead-in_scale", nxString(saved), nxWhoSystem));
      EXPECT_EQ(f.leadInOctaves, n);
      EXPECT_EQ(f.LeadInCount(), n);
      EXPECT_NEAR(f.LargestScale(), l, l * 1e-9);

      // The second version counts the same way.
      AlpineFractalShaderV2 g;
      ASSERT_TRUE(g.SetParamFromString("scale_step", nxString(text.c_str()), nxWhoUser));
      g.SetParam("lead-in_octaves", n, nxWhoUser, false);
      EXPECT_EQ(g.leadInOctaves, n);
      EXPECT_EQ(g.LeadInCount(), n);
      EXPECT_NEAR(g.LargestScale(), l, l * 1e-12);
      EXPECT_LE(g.noiseOctaves, n + 10);
    }
  }
}

TEST(AlpineFractalShader, ANewStepCountsTheWholeStepsUpToTheLeadInScale) {
  // Lead-in octaves set at step 3 put the lead-in scale at 4000 x 3^n; a new step counts the
  // whole steps that reach it, and when their count differs the lead-in scale moves to the last.
  for (const std::string& text : StepTexts()) {
    for (int n = 0; n <= 3; ++n) {
      SCOPED_TRACE("step " + text + ", lead-in octaves " + std::to_string(n) + " at step 3");
      AlpineFractalShader f;
      f.SetParam("lead-in_octaves", n, nxWhoUser, false);
      ASSERT_TRUE(f.SetParamFromString("scale_step", nxString(text.c_str()), nxWhoUser));
      const double step = std::strtod(text.c_str(), nullptr);
      const int m = static_cast<int>(std::ceil(n * std::log(3.0) / std::log(step) - 1e-9));
      const double l = 4000.0 * std::pow(step, m);
      const double leadIn = m == n ? 4000.0 * std::pow(3.0, n) : l;
      EXPECT_EQ(f.leadInOctaves, m);
      EXPECT_EQ(f.LeadInCount(), m);
      EXPECT_NEAR(f.leadInScale, leadIn, leadIn * 1e-12);
      EXPECT_NEAR(f.LargestScale(), l, l * 1e-12);
      EXPECT_EQ(f.noiseOctaves, OctavesFor(step, l, 10.0, m));
    }
  }
}

TEST(AlpineFractalShader, OctaveCountAndSmallestScaleFollowEachOther) {
  AlpineFractalShader f;
  f.SetParam("noise_octaves", 4, nxWhoUser, false);
  EXPECT_EQ(f.noiseOctaves, 4);
  EXPECT_DOUBLE_EQ(f.smallestScale, 3.0 * 4000.0 * std::pow(3.0, -4));
  // Clamped to the lead-in octaves + 10 without a notice.
  f.SetParam("noise_octaves", 40, nxWhoUser, false);
  EXPECT_EQ(f.noiseOctaves, 10);
  f.SetParam("smallest_scale", 10.0, nxWhoUser, false);
  EXPECT_EQ(f.noiseOctaves, 6);
}

TEST(AlpineFractalShader, AScaleStepOfOneOrLessStopsTheLeadInSearch) {
  for (double step : {1.0, 0.5, 0.0, -2.0}) {
    SCOPED_TRACE(step);
    AlpineFractalShader f;
    f.SetParam("lead-in_scale", 8000.0, nxWhoUser, false);
    f.SetParam("scale_step", step, nxWhoUser, false);
    EXPECT_EQ(f.LeadInCount(), 0);
    EXPECT_EQ(f.leadInOctaves, 0);
    EXPECT_DOUBLE_EQ(f.LargestScale(), f.featureScale);
    EXPECT_GE(f.noiseOctaves, 0);
    EXPECT_LE(f.noiseOctaves, 10);
  }
}

TEST(AlpineFractalShader, InsertionKeepsFiveNearestAndPutsTiesAfter) {
  AlpineCandidate list[3];
  for (AlpineCandidate& c : list) c = {nx2Vector(1000, 1000), nx2Vector(0, 0)};
  AlpineInsertCandidate(list, 3, nx2Vector(1, 0), nx2Vector(1, 1));
  AlpineInsertCandidate(list, 3, nx2Vector(0, 1), nx2Vector(2, 2));  // a tie goes after
  AlpineInsertCandidate(list, 3, nx2Vector(0.5, 0), nx2Vector(3, 3));
  EXPECT_EQ(list[0].plain, nx2Vector(3, 3));
  EXPECT_EQ(list[1].plain, nx2Vector(1, 1));
  EXPECT_EQ(list[2].plain, nx2Vector(2, 2));
  // A candidate tying with the last entry is discarded.
  AlpineInsertCandidate(list, 3, nx2Vector(-1, 0), nx2Vector(4, 4));
  EXPECT_EQ(list[2].plain, nx2Vector(2, 2));
}

TEST(AlpineFractalShader, CellSearchesReturnTheirNearestEntriesInOrder) {
  AlpineFractalShader v1;
  AlpineFractalShaderV2 v2;
  const nx2Vector stretch(0.3, -0.4);
  for (const nx2Vector* s : {static_cast<const nx2Vector*>(nullptr), &stretch}) {
    double point[2] = {3.3, -7.6};
    nx2Vector n1[5], u1[5], n2[16], u2[16];
    v1.StretchVoronoi2(n1, point, s, u1);
    v2.StretchVoronoi2(n2, point, s, u2);
    const auto len2 = [](const nx2Vector& v) { return v.x * v.x + v.y * v.y; };
    for (int i = 1; i < 5; ++i) EXPECT_LE(len2(n1[i - 1]), len2(n1[i]));
    for (int i = 1; i < 16; ++i) EXPECT_LE(len2(n2[i - 1]), len2(n2[i]));
    // Features lie within their cells' jitter: the nearest is closer than 1.5 cells.
    EXPECT_LT(len2(u1[0]), 2.25);
    EXPECT_LT(len2(u2[0]), 2.25);
    if (!s) {
      EXPECT_EQ(n1[0], u1[0]);
      EXPECT_EQ(n2[3], u2[3]);
    } else {
      // The stretched difference loses its part along the stretch.
      const double sl = std::sqrt(len2(stretch));
      const nx2Vector& u = u1[0];
      const double k = (stretch.x * u.x + stretch.y * u.y) / sl;
      EXPECT_NEAR(n1[0].x, u.x - stretch.x * k, 1e-12);
      EXPECT_NEAR(n1[0].y, u.y - stretch.y * k, 1e-12);
    }
  }
}

TEST(AlpineFractalShader, WarpWithoutRoughnessUsesOnlyTheCoarsestOctave) {
  AlpineFractalShader f;
  f.SetParam("warp_amount", 0.5, nxWhoUser, false);
  f.SetParam("displacement_roughness", 0.0, nxWhoUser, false);
  const double x = 0.37, z = -1.21;
  const nxVector o = nxNoff3(0), o2 = nxNoff3(5);
  const double qa[3] = {x + o.x, z + o.y, o.z}, qb[3] = {x + o2.x, z + o2.y, o2.z};
  const nxVector w = f.WarpFractal(x, z);
  EXPECT_NEAR(w.x, nxNoise3(qa) * 0.5, 1e-12);
  EXPECT_NEAR(w.y, nxNoise3(qb) * 0.5, 1e-12);
  EXPECT_EQ(w.z, 0.0);
  f.SetParam("warp_amount", 0.0, nxWhoUser, false);
  EXPECT_EQ(f.WarpFractal(x, z), nxVector(0, 0, 0));
}

TEST(AlpineFractalShader, DisplacementCasesThatMoveOnlyByTheOffsetOrNotAtAll) {
  struct Case {
    const char* name;
    std::function<void(AlpineFractalShaderBase&)> setup;
    bool result;
    double up;
  };
  const Case kCases[] = {
      {"displacement off",
       [](AlpineFractalShaderBase& f) {
         f.SetParam("apply_displacement", static_cast<unsigned char>(0), nxWhoUser, false);
         f.SetParam("displacement_offset", 5.0, nxWhoUser, false);
       },
       true, 0.0},
      {"amplitude 0 moves by the offset",
       [](AlpineFractalShaderBase& f) {
         f.SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
         f.SetParam("displacement_offset", 2.5, nxWhoUser, false);
       },
       true, 2.5},
      {"an empty mask link does not displace",
       [](AlpineFractalShaderBase& f) {
         f.SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoUser, false);
         f.SetParam("displacement_offset", 2.5, nxWhoUser, false);
       },
       false, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AlpineFractalShader v1;
    AlpineFractalShaderV2 v2;
    for (AlpineFractalShaderBase* f :
         {static_cast<AlpineFractalShaderBase*>(&v1), static_cast<AlpineFractalShaderBase*>(&v2)}) {
      c.setup(*f);
      const Displaced out = DisplaceAt(*f, kAt);
      EXPECT_EQ(out.result, c.result);
      EXPECT_EQ(out.p, kAt + nxVector(0, c.up, 0));
    }
  }
}

TEST(AlpineFractalShader, TheMaskWeightsHeightAndOffsetAndTheInputDisplacesFirst) {
  nxshadetest::Tree tree;
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Mask");
  auto* input = tree.Add(new nxshadetest::ColourShader, "Input");
  auto* f = tree.Add(new AlpineFractalShader, "Alpine");
  nxshadetest::Tree::LinkInput(f, "Input");
  f->SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
  f->SetParam("displacement_offset", 4.0, nxWhoUser, false);
  f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  ASSERT_EQ(f->blendByShader, 1);
  const double m = nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f));
  Displaced out = DisplaceAt(*f, kAt);
  EXPECT_EQ(input->displaceCalls, 1);
  EXPECT_DOUBLE_EQ(out.p.y, kAt.y + 1.0 + 4.0 * m);
  f->SetParam("invert_blendshader", static_cast<unsigned char>(1), nxWhoUser, false);
  out = DisplaceAt(*f, kAt);
  EXPECT_DOUBLE_EQ(out.p.y, kAt.y + 1.0 + 4.0 * (1.0 - m));
  // Switched off, the input still displaces.
  f->SetParam("apply_displacement", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_FALSE(f->HasDisplacement());
  out = DisplaceAt(*f, kAt);
  EXPECT_EQ(input->displaceCalls, 3);
  EXPECT_DOUBLE_EQ(out.p.y, kAt.y + 1.0);
}

TEST(AlpineFractalShader, SeedsThatAgreeModulo256GiveTheSameTerrain) {
  AlpineFractalShader a, b, c;
  a.SetParam("seed", 5, nxWhoUser, false);
  b.SetParam("seed", 5 + 256, nxWhoUser, false);
  c.SetParam("seed", 6, nxWhoUser, false);
  const Displaced pa = DisplaceAt(a, kAt);
  EXPECT_TRUE(pa.result);
  EXPECT_TRUE(std::isfinite(pa.p.y));
  EXPECT_NE(pa.p, kAt);
  EXPECT_EQ(pa.p, DisplaceAt(a, kAt).p);
  EXPECT_EQ(pa.p, DisplaceAt(b, kAt).p);
  EXPECT_NE(pa.p, DisplaceAt(c, kAt).p);
}

TEST(AlpineFractalShader, OneOctaveIsTheFlooredLevelZeroDistanceWithoutRecursion) {
  AlpineFractalShader f;
  f.SetParam("seed", 17, nxWhoUser, false);
  f.SetParam("noise_octaves", 1, nxWhoUser, false);
  ASSERT_EQ(f.noiseOctaves, 1);
  const nx2Vector p(0.31, -0.77);
  const double h = f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
  // Level 0 is the first level: the smallest edge distance of the four edges, then the floor.
  const nx2Vector q = p + nxNoff2(0 + 65546 + 17);
  double point[2] = {q.x, q.y};
  nx2Vector s[5], u[5];
  f.StretchVoronoi2(s, point, nullptr, u);
  double best = 1000.0;
  for (int j = 0; j < 4; ++j) {
    const nx2Vector d = s[j + 1] - s[0];
    const double len = std::sqrt(d.x * d.x + d.y * d.y);
    const nx2Vector e(d.x / len, d.y / len);
    const nx2Vector mid = (s[0] + s[j + 1]) * 0.5;
    best = std::min(best, std::fabs(e.x * mid.x + e.y * mid.y));
  }
  const double floor = 0.06125 + 0.125;
  const double x = best - floor;
  const double want = x >= 0 ? best : floor + floor / 8 * (std::exp(x / (floor / 8)) - 1);
  EXPECT_NEAR(h, want, 1e-12);
  // Nothing below level 0 is consulted, so the child stretch has no effect.
  f.SetParam("stretch_factor", 5.0, nxWhoUser, false);
  EXPECT_EQ(f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0), h);
}

TEST(AlpineFractalShader, ZeroRoughnessLeavesTheChildrenOfTheFirstLevelWithoutHeight) {
  AlpineFractalShader f;
  f.SetParam("seed", 3, nxWhoUser, false);
  f.SetParam("displacement_roughness", 0.0, nxWhoUser, false);
  const nx2Vector p(2.2, 0.4);
  const double h = f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
  EXPECT_TRUE(std::isfinite(h));
  f.SetParam("stretch_factor", 5.0, nxWhoUser, false);
  EXPECT_EQ(f.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0), h);
  EXPECT_TRUE(std::isfinite(DisplaceAt(f, kAt).p.y));
}

TEST(AlpineFractalShader, WarpZeroSamplesTheMountainsUnwarped) {
  AlpineFractalShader f;
  f.SetParam("seed", 9, nxWhoUser, false);
  f.SetParam("warp_amount", 0.0, nxWhoUser, false);
  const double l = f.LargestScale();
  const double h = f.Mountain(nx2Vector(kAt.x / l, kAt.z / l), nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
  EXPECT_DOUBLE_EQ(DisplaceAt(f, kAt).p.y, kAt.y + h * 2000.0);
}

TEST(AlpineFractalShaderV2, ANewNodeHasTheFeatureScaleAsLargestScale) {
  AlpineFractalShaderV2 f;
  EXPECT_EQ(f.LargestScale(), 4000.0);
  EXPECT_EQ(f.LeadInCount(), 0);
  f.SetParam("lead-in_scale", 8000.0, nxWhoUser, false);
  EXPECT_EQ(f.leadInOctaves, 1);
  EXPECT_DOUBLE_EQ(f.leadInScale, 12000.0);
  EXPECT_EQ(f.noiseOctaves, 7);
}

TEST(AlpineFractalShaderV2, AStepChangeKeepsTheOctavesAndMovesTheSmallestScale) {
  AlpineFractalShaderV2 v2;
  ASSERT_EQ(v2.noiseOctaves, 6);
  v2.SetParam("scale_step", 4.0, nxWhoUser, false);
  EXPECT_EQ(v2.noiseOctaves, 6);
  EXPECT_DOUBLE_EQ(v2.smallestScale, 4.0 * 4000.0 * std::pow(4.0, -6));
  // The first version keeps the smallest scale and recounts the octaves instead.
  AlpineFractalShader v1;
  v1.SetParam("scale_step", 4.0, nxWhoUser, false);
  EXPECT_EQ(v1.smallestScale, 10.0);
  EXPECT_EQ(v1.noiseOctaves, 5);
}

TEST(AlpineFractalShaderV2, DisplacesFinitelyAndDiffersFromTheFirstVersion) {
  AlpineFractalShader v1;
  AlpineFractalShaderV2 v2;
  for (AlpineFractalShaderBase* f :
       {static_cast<AlpineFractalShaderBase*>(&v1), static_cast<AlpineFractalShaderBase*>(&v2)}) {
    f->SetParam("seed", 21, nxWhoUser, false);
  }
  const Displaced b = DisplaceAt(v2, kAt);
  EXPECT_TRUE(std::isfinite(b.p.y));
  EXPECT_NE(b.p, kAt);
  EXPECT_EQ(b.p, DisplaceAt(v2, kAt).p);
  // The wider search and tighter edge limit change the height only here and there.
  int differing = 0;
  for (int i = 0; i < 100; ++i) {
    const nx2Vector p(i * 0.37, i * -0.23);
    const double h1 = v1.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
    const double h2 = v2.Mountain(p, nx2Vector(0, 0), 1.0, 0.0, 0, 10.0);
    EXPECT_TRUE(std::isfinite(h2));
    if (h1 != h2) ++differing;
  }
  EXPECT_GT(differing, 0);
}

}  // namespace
