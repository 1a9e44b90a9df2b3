// Tests of the power fractal's colour on a hand-filled shading state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "nxlib/image/colour_filter.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

namespace {

const nxFCol kStart(0.2f, 0.4f, 0.6f);

struct Shaded {
  bool result;
  nxFCol cutil;
  size_t lobes;
  nxFCol lobe;
};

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
         Switch(f, "blend_by_shader", true);
       },
       kStart},
      {"contrast 0 moves half way to the high colour",
       [](PowerFractalShaderV3Base& f) { Set(f, "colour_contrast", 0.0); },
       {0.6f, 0.7f, 0.8f}},
      {"a coverage above 1 is clamped to 1",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         Set(f, "colour_offset", 0.8);
         Switch(f, "clamp_low_colour", false);
       },
       {1, 1, 1}},
      {"unclamped, a coverage of 1.3 overshoots",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         Set(f, "colour_offset", 0.8);
         Switch(f, "clamp_high_colour", false);
       },
       {1.3f - 0.3f * 0.2f, 1.3f - 0.3f * 0.4f, 1.3f - 0.3f * 0.6f}},
      {"a coverage below 0 is clamped to 0: no change",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         Set(f, "colour_offset", -0.8);
       },
       kStart},
      {"the low colour alone at coverage 1 changes nothing",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         Set(f, "colour_offset", 0.5);
         Switch(f, "apply_high_colour", false);
         Switch(f, "apply_low_colour", true);
       },
       kStart},
      {"both colours at coverage 0.5 replace Cutil by their mean",
       [](PowerFractalShaderV3Base& f) {
         Set(f, "colour_contrast", 0.0);
         Switch(f, "apply_low_colour", true);
       },
       {0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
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
  EXPECT_EQ(without.cutil, with.cutil);
  EXPECT_EQ(without.lobes, 0u);
  ASSERT_EQ(with.lobes, 1u);
  ExpectColour(with.lobe, {0.5f, 0.5f, 0.5f});
}

TEST(PowerFractalShade, AZeroMaskReturnsBeforeAnyNoise) {
  nxshadetest::Tree tree;
  tree.Add(new nxshadetest::ColourFunction(nxFCol(0, 0, 0)), "Mask");
  auto* f = tree.Add(new PowerFractalShaderV3, "Fractal");
  f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  ASSERT_EQ(f->blendByShader, 1);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.Cutil() = kStart;
  si.RenderState()->doCd = 1;
  EXPECT_TRUE(f->Shade(si));
  EXPECT_EQ(si.Cutil(), kStart);
  EXPECT_EQ(f->ExistingThreadData(si.Thread()), nullptr);
  // A dangling mask fails.
  f->SetParam("blending_shader", nxString("Nowhere"), nxWhoSystem);
  EXPECT_FALSE(f->Shade(si));
}

TEST(PowerFractalShade, DampedLeadInWithFullDryMixWeighsEveryOctaveFully) {
  PowerFractalShaderV3 plain, damped;
  plain.SetParam("seed", 7, nxWhoUser, false);
  damped.SetParam("seed", 7, nxWhoUser, false);
  Switch(damped, "damp_lead-in", true);
  Set(damped, "damp_lead-in_dry_mix", 1.0);
  const Shaded a = ShadeOnce(plain, false);
  EXPECT_EQ(a.cutil, ShadeOnce(damped, false).cutil);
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
  si.DEV_CloudFeatureScalar() = 2.0;
  f.SetParam("noise_octaves", 2, nxWhoUser, false);
  double two = 0;
  f.ComputeUnweightedScalarForShade(two, si, mask);
  f.SetParam("noise_octaves", 3, nxWhoUser, false);
  double three = 0;
  f.ComputeUnweightedScalarForShade(three, si, mask);
  PowerFractalShaderV3Base_Thread record;
  record.Init(3, f.seed, false);
  const nxVector p = nxVector(1.7, 0.3, 2.9) * f.invLeadIn * 1.92 * 1.92;
  const double noise = record.data->wrappers[2].Noise(p, 0);
  EXPECT_NEAR(three - two, noise * 0.5 * f.colourAmplitudes[2], 1e-12);
  EXPECT_GT(std::fabs(noise), 1e-3);
}

TEST(PowerFractalShade, LodFadesByThirdsOrByHalves) {
  int n = 0;
  double w[3];
  PowerFractalShaderV3Base::GetLodVariables(n, w, 19, nxVector(), 2.5, true);
  EXPECT_EQ(n, 3);
  const double t = (1.0 - 0.5) / 3.0;
  EXPECT_DOUBLE_EQ(w[0], (3 - 2 * t) * t * t);
  PowerFractalShaderV3Base::GetLodVariables(n, w, 2, nxVector(), 2.5, false);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(w[2], 1.0);
}

// The project's shader-parameter transform, here one that swaps red and blue and halves green,
// for the length of a test.
class SwappingTransform : public nxFColFilter {
 public:
  nxFCol operator()(const nxFCol& c) const override { return nxFCol(c.b, 0.5f * c.g, c.r); }
};
struct ScopedShaderParamsTransform {
  ScopedShaderParamsTransform() {
    nxOcio::gProjectSettings.shaderParamsTransform = std::make_unique<SwappingTransform>();
  }
  ~ScopedShaderParamsTransform() { nxOcio::gProjectSettings.shaderParamsTransform.reset(); }
};

TEST(PowerFractalShade, ColoursReachTheBlendThroughTheProjectsColourTransform) {
  ScopedShaderParamsTransform transform;
  PowerFractalShaderV3 f;
  Set(f, "colour_contrast", 0.0);
  Switch(f, "apply_low_colour", true);
  f.SetParam("high_colour", nxManRgb(1.0f, 0.5f, 0.0f, 100), nxWhoUser, false);
  f.SetParam("low_colour", nxManRgb(0.0f, 0.0f, 0.8f, 100), nxWhoUser, false);
  // Coverage 0.5: the mean of the transformed colours (0, 0.25, 1) and (0.8, 0, 0).
  const Shaded out = ShadeOnce(f, true);
  ExpectColour(out.cutil, {0.4f, 0.125f, 0.5f});
  ASSERT_EQ(out.lobes, 1u);
  ExpectColour(out.lobe, {0.4f, 0.125f, 0.5f});
}

}  // namespace
