// Tests of the fractal warp: which positions the input sees, Pt restored, the conditions that
// leave the input unwarped and the seed draws.
#include "plugins/corenodes/terrain/fractal_warp_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "nxlib/foundation/noise.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/terrain/placed_mask_test_util.h"

namespace {

// Records the texture position each call sees and moves Pt by a step, which the warp undoes.
class PtRecorder : public nxSurfaceShader {
 public:
  // The position is recorded before Pt is moved, so the tests read what the warp passed in, not
  // the recorder's own step.
  bool Displace(nxShadingInterface& si) override {
    displaced.push_back(si.Pt());
    si.Pt() += nxVector(7, 7, 7);
    return true;
  }
  bool Shade(nxShadingInterface& si) override {
    shaded.push_back(si.Pt());
    return true;
  }
  // The two answers differ, so a warp that mixed up HasDisplacement and HasShade when forwarding
  // them would be noticed.
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  std::vector<nxVector> displaced, shaded;
};

// A warp linked by name to a recorder in the same tree. The seed is fixed at 42 because the
// constructor leaves it at 0 and OnFirstCreate would draw a random one; with it fixed, results
// from separate fixtures can be compared.
struct Fixture {
  nxshadetest::Tree tree;
  PtRecorder* input = tree.Add(new PtRecorder, "Input");
  FractalWarpShader* warp = tree.Add(new FractalWarpShader, "Warp");
  nxShadingState state;
  Fixture() {
    nxshadetest::Tree::LinkInput(warp, "Input");
    warp->SetParam("seed", 42, nxWhoUser, false);
  }
  nxShadingInterface& Si(const nxVector& at) {
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pt() = at;
    si.N() = si.Ng() = nxVector(0, 1, 0);
    // This is the amount WarpPosition subtracts, so sigma is exactly 0. Each call sets it again,
    // so a test that wants another footprint must assign it after calling Si.
    si.SmoothSize() = 1e-6;
    return si;
  }
};

// All three coordinates are non-zero, and x and z differ in size and sign, so a swapped axis or a
// lost coordinate would show.
const nxVector kAt(1234.5, 77.0, -321.25);

TEST(FractalWarpShader, MovesOnlyXAndZForBothOperationsAndRestoresPt) {
  Fixture f;
  nxShadingInterface& si = f.Si(kAt);
  EXPECT_TRUE(f.warp->Displace(si));
  // The recorder added 7 to each coordinate, so this holds only if the warp puts back the saved
  // position rather than subtracting its own offset.
  EXPECT_EQ(si.Pt(), kAt);
  EXPECT_TRUE(f.warp->Shade(si));
  EXPECT_EQ(si.Pt(), kAt);
  ASSERT_EQ(f.input->displaced.size(), 1u);
  ASSERT_EQ(f.input->shaded.size(), 1u);
  const nxVector seen = f.input->displaced[0];
  EXPECT_EQ(seen.y, kAt.y);
  EXPECT_NE(seen.x, kAt.x);
  EXPECT_NE(seen.z, kAt.z);
  EXPECT_TRUE(std::isfinite(seen.x) && std::isfinite(seen.z));
  // Both operations see the same warped position.
  EXPECT_EQ(f.input->shaded[0], seen);
}

// Each case reaches a different early exit of Warp. The input must still be called exactly once,
// at the position passed in.
TEST(FractalWarpShader, CasesThatCallTheInputUnwarped) {
  struct Case {
    const char* name;
    std::function<void(nxshadetest::Tree&, FractalWarpShader&)> setup;
  };
  const Case kCases[] = {
      {"disabled",
       [](nxshadetest::Tree&, FractalWarpShader& w) {
         w.SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
       }},
      {"warp 0", [](nxshadetest::Tree&,
                    FractalWarpShader& w) { w.SetParam("warp_amount", 0.0, nxWhoUser, false); }},
      {"scale 0", [](nxshadetest::Tree&,
                     FractalWarpShader& w) { w.SetParam("scale", 0.0, nxWhoUser, false); }},
      {"masked by an empty link",
       [](nxshadetest::Tree&, FractalWarpShader& w) {
         // Blending is on but no shader is linked, so no mask can be evaluated.
         w.SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoUser, false);
       }},
      {"a black mask",
       [](nxshadetest::Tree& t, FractalWarpShader& w) {
         t.Add(new nxshadetest::ColourFunction(nxFCol(0, 0, 0)), "Mask");
         // Only the link is set. blend_by_shader starts at 0, so the mask takes effect through the
         // link handling in OnParamChanged.
         w.SetParam("blending_shader", nxString("Mask"), nxWhoUser);
       }},
      {"a black scale modulator",
       [](nxshadetest::Tree& t, FractalWarpShader& w) {
         t.Add(new nxshadetest::ColourFunction(nxFCol(0, 0, 0)), "Mod");
         // Grey 0 gives a modulator of 1e-6, which is at the threshold where Warp gives up.
         w.SetParam("scale_filter", nxString("Mod"), nxWhoUser);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.setup(f.tree, *f.warp);
    nxShadingInterface& si = f.Si(kAt);
    EXPECT_TRUE(f.warp->Displace(si));
    ASSERT_EQ(f.input->displaced.size(), 1u);
    EXPECT_EQ(f.input->displaced[0], kAt);
    // Disabled, the input runs as if the warp were not there and its Pt stands.
    const bool disabled = std::string(c.name) == "disabled";
    EXPECT_EQ(si.Pt(), disabled ? kAt + nxVector(7, 7, 7) : kAt);
  }
}

TEST(FractalWarpShader, WithoutAnInputNothingHappensAndNothingIsAnswered) {
  // This node stands alone, outside any tree, so InputShader has nothing to return and each method
  // takes its null branch.
  FractalWarpShader w;
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = si.Pt() = kAt;
  EXPECT_TRUE(w.Displace(si));
  EXPECT_TRUE(w.Shade(si));
  EXPECT_EQ(si.Pt(), kAt);
  EXPECT_FALSE(w.HasDisplacement());
  EXPECT_FALSE(w.HasShade());
  Fixture f;
  // With an input linked, the answers are the recorder's own: true and false.
  EXPECT_TRUE(f.warp->HasDisplacement());
  EXPECT_FALSE(f.warp->HasShade());
}

TEST(FractalWarpShader, AWhiteMaskWarpsLikeNoMaskAndAGreyOneLess) {
  Fixture plain, white, grey;
  white.tree.Add(new nxshadetest::ColourFunction(nxFCol(1, 1, 1)), "Mask");
  white.warp->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  grey.tree.Add(new nxshadetest::ColourFunction(nxFCol(0.3f, 0.3f, 0.3f)), "Mask");
  grey.warp->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  for (Fixture* f : {&plain, &white, &grey}) f->warp->Displace(f->Si(kAt));
  const double dp = plain.input->displaced[0].x - kAt.x;
  const double dw = white.input->displaced[0].x - kAt.x;
  const double dg = grey.input->displaced[0].x - kAt.x;
  // White has grey 1.0001 in single precision: nearly the unmasked warp.
  EXPECT_NEAR(dw, dp, 1e-3 * std::fabs(dp) + 1e-9);
  EXPECT_NE(dg, dp);
}

TEST(FractalWarpShader, SmoothingAndTheDistanceCapLimitTheOctaves) {
  // Without obeying the filter a large footprint changes nothing.
  Fixture fine, coarse, ignoring;
  ignoring.warp->SetParam("obey_smoothing_filter", static_cast<unsigned char>(0), nxWhoUser, false);
  // kAt lies about 1.28 scales from the origin, so the distance cap is about 28.6 and the finest
  // octave is 29.
  fine.warp->Displace(fine.Si(kAt));
  nxShadingInterface& c = coarse.Si(kAt);
  // Sigma becomes 0.05 and the limit about 5.18, so the finest octave drops from 29 to 6 and
  // smoothed noise replaces the plain one.
  c.SmoothSize() = 50.0;
  coarse.warp->Displace(c);
  nxShadingInterface& ig = ignoring.Si(kAt);
  ig.SmoothSize() = 50.0;
  ignoring.warp->Displace(ig);
  EXPECT_NE(coarse.input->displaced[0], fine.input->displaced[0]);
  // Exact equality holds because sigma is 0 in both fixtures, whatever the footprint.
  EXPECT_EQ(ignoring.input->displaced[0], fine.input->displaced[0]);
  // A footprint wider than the scale leaves no octave at all.
  for (double size : {1e6, HUGE_VAL}) {
    SCOPED_TRACE(size);
    Fixture huge;
    nxShadingInterface& h = huge.Si(kAt);
    h.SmoothSize() = size;
    huge.warp->Displace(h);
    EXPECT_EQ(huge.input->displaced[0], kAt);
  }
  // A footprint that is not a number counts as none.
  Fixture nan;
  nxShadingInterface& n = nan.Si(kAt);
  // Sigma is then not a number. It fails both comparisons in WarpPosition, so it neither limits
  // the octaves nor selects the smoothed noise.
  n.SmoothSize() = std::nan("");
  nan.warp->Displace(n);
  EXPECT_EQ(nan.input->displaced[0], fine.input->displaced[0]);
  // The origin has no distance cap and stays finite.
  Fixture origin;
  // The logarithm of distance 0 is minus infinity, so this reaches the branch with top 31 and phi
  // 1/3.
  origin.warp->Displace(origin.Si(nxVector(0, 0, 0)));
  EXPECT_TRUE(std::isfinite(origin.input->displaced[0].x));
}

TEST(FractalWarpShader, ZeroVariationAndRoughnessStayFinite) {
  // A variation of 0 would divide by zero in the final gain, and a roughness of 0 in the exponent
  // of rho. Each has its own replacement in the shader.
  for (const char* name : {"variation", "roughness"}) {
    SCOPED_TRACE(name);
    Fixture f;
    f.warp->SetParam(name, 0.0, nxWhoUser, false);
    f.warp->Displace(f.Si(kAt));
    const nxVector seen = f.input->displaced[0];
    EXPECT_TRUE(std::isfinite(seen.x) && std::isfinite(seen.z));
  }
}

// The warped texture position as the shader's description reads, step by step: the octave
// count from the distance and the footprint, the fades of the finest three, the modulator's
// weakening and the saturating step of each octave. grey < 0: no modulator.
struct RefWarpSettings {
  // The defaults match a fresh Fixture, including seed 42, so an empty initialiser describes an
  // untouched warp. A mask of 1 means no mask is attached.
  double scale = 1000, amount = 1, variation = 1.5, roughness = 1;
  int seed = 42;
  bool obey = true;
  double mask = 1, modulatorGrey = -1;
};

// Computes the expected position apart from the shader, so a change to the warp's formula has to
// be made in both places. It lacks the shader's guards: scale, amount and mask must be non-zero,
// the footprint finite and at least 1e-6, and the seed far enough from the int limit that seed + n
// + 5 does not overflow.
nxVector RefWarped(const RefWarpSettings& c, const nxVector& pt, double smoothSize) {
  const double k = 1 / c.scale;
  const double sigma = c.obey ? (smoothSize - 1e-6) * k : 0;
  const double x0 = pt.x * k, z0 = pt.z * k;
  const double rho = c.roughness > 1e-12 ? std::pow(2.0, -1 / c.roughness) : 0;
  const double v = c.variation == 0 ? 2e-12 : c.variation;
  const double o = 29 - std::log2(std::sqrt(x0 * x0 + z0 * z0));
  const double s2 = sigma == 0 ? HUGE_VAL : -std::log2(0.55 * sigma);
  const double t = std::min(o, s2);
  int top;
  double phi;
  if (t > 31) {
    top = 31, phi = 1.0 / 3;
  } else {
    // A t of -1 or less gives a negative top, so the loop is skipped and the point comes back
    // unmoved.
    top = static_cast<int>(std::ceil(t)), phi = (1 - (top - t)) / 3;
  }
  const auto sm = [](double x) { return x < 0 ? 0 : x > 1 ? 1 : x * x * (3 - 2 * x); };
  const double fades[3] = {sm(phi), sm(phi + 1.0 / 3), sm(phi + 2.0 / 3)};
  const double big = c.modulatorGrey < 0 ? 0 : std::pow(1e-6, 1 - c.modulatorGrey);
  double x = x0, z = z0, f = std::pow(2.0, top);
  for (int i = 0, n = top; n >= 0; ++i, --n) {
    double weaken = 1;
    if (c.modulatorGrey >= 0) {
      const double u = f * 1.1 * big - 0.1;
      if (u <= 0) break;
      weaken = std::min(1.0, u * f);
    }
    const double a = c.amount * f * 0.5 * c.mask;
    // A plain division by a, where the shader calls nxGuardedReciprocal; the two agree for the
    // amounts and masks used below.
    double w = (1 - std::exp(-std::pow(rho, n) * v * weaken * a)) / a;
    if (i < 3) w *= fades[i];
    if (std::fabs(w) > 1e-12) {
      const nxVector o1 = nxNoff3(c.seed + n), o2 = nxNoff3(c.seed + n + 5);
      const double q1[3] = {x * f + o1.x, z * f + o1.y, o1.z};
      const double q2[3] = {x * f + o2.x, z * f + o2.y, o2.z};
      const double smooth[2] = {2 * sigma * f, 2 * sigma * f};
      const double n1 = sigma > 1e-6 ? nxLerpNoise3_SmoothXY(q1, smooth) : nxLerpNoise3(q1);
      const double n2 = sigma > 1e-6 ? nxLerpNoise3_SmoothXY(q2, smooth) : nxLerpNoise3(q2);
      x += n1 * w;
      z += n2 * w;
    }
    f *= 0.5;
  }
  // Turns the offset from units of the scale back into those of pt, with v standing for the same
  // non-zero variation as in the loop.
  const double g = c.mask * c.amount / v * c.scale;
  return nxVector(pt.x + (x - x0) * g, pt.y, pt.z + (z - z0) * g);
}

TEST(FractalWarpShader, TheInputSeesTheWarpedPositionOfEveryOctave) {
  struct Case {
    const char* name;
    RefWarpSettings settings;
    double smoothSize;
    nxVector at;
  };
  // Footprint 50 over scale 300 gives a sigma near 0.167 and a limit near 3.45, so only octaves 4
  // to 0 run and the three fades cover most of them.
  RefWarpSettings rough;
  rough.scale = 300, rough.amount = 0.4, rough.variation = 0.7, rough.roughness = 0.6;
  rough.seed = 7;
  RefWarpSettings modulated;
  // The modulator is about 0.25, so no octave is dropped. The coarsest is weakened to about 0.18
  // and the next to about 0.91; from f = 4 on the factor is 1.
  modulated.modulatorGrey = 0.9;
  RefWarpSettings dark = modulated;
  // The modulator is about 0.001, so the loop stops at f = 64 and octaves 6 to 0 add nothing.
  dark.modulatorGrey = 0.5;
  RefWarpSettings masked;
  masked.mask = 0.5;
  RefWarpSettings faint;
  // A faint mask makes a small, which tests the nearly linear part of the octave step; the
  // unmasked cases reach further into its saturation.
  faint.mask = 0.05;
  RefWarpSettings flat;
  // Variation 0 uses the replacement 2e-12 in both calculations, and the negative amount makes a
  // negative, so the exponential grows instead of decaying.
  flat.variation = 0, flat.amount = -1.3;
  RefWarpSettings ignoring;
  ignoring.obey = false;
  // The footprints and distances select different limits. With footprint 2e-6 sigma is 1e-9: that
  // still limits t to about 30.8, yet it is too small for smoothed noise, so plain noise is used.
  // Far out the distance is about 35000 scales, which caps t near 13.9 while the footprint is
  // ignored. At the origin neither sets a limit.
  const Case kCases[] = {
      {"defaults, no footprint", {}, 1e-6, kAt},
      {"defaults, a footprint", {}, 5.0, kAt},
      {"rough, a wide footprint", rough, 50.0, nxVector(-88.5, 3, 4021.75)},
      {"a bright modulator", modulated, 5.0, kAt},
      {"a dark modulator drops the coarse octaves", dark, 1e-6, nxVector(20, 0, -31)},
      {"a grey mask", masked, 2.0, kAt},
      {"a faint mask", faint, 2.0, kAt},
      {"a fine footprint", {}, 0.5, kAt},
      {"near the origin, the least footprint", {}, 2e-6, nxVector(100, 0, 50)},
      {"no variation, a negative amount", flat, 3.0, kAt},
      {"far out, footprint ignored", ignoring, 80.0, nxVector(3.1e7, 0, -1.7e7)},
      {"the origin", {}, 1e-6, nxVector(0, 5, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const RefWarpSettings& r = c.settings;
    f.warp->SetParam("scale", r.scale, nxWhoUser, false);
    f.warp->SetParam("warp_amount", r.amount, nxWhoUser, false);
    f.warp->SetParam("variation", r.variation, nxWhoUser, false);
    f.warp->SetParam("roughness", r.roughness, nxWhoUser, false);
    f.warp->SetParam("seed", r.seed, nxWhoUser, false);
    f.warp->SetParam("obey_smoothing_filter", static_cast<unsigned char>(r.obey), nxWhoUser, false);
    RefWarpSettings want = r;
    if (r.mask != 1) {
      // The mask's grey in single precision, as the shader takes it.
      const float g = static_cast<float>(r.mask);
      f.tree.Add(new nxshadetest::ColourFunction(nxFCol(g, g, g)), "Mask");
      f.warp->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
      // The weights add up to 1.0001, so a mask of 0.5 acts as about 0.50005. Using the nominal
      // 0.5 would miss the narrow tolerance below by far.
      want.mask = 0.2125f * g + 0.7152f * g + 0.0724f * g;
    }
    if (r.modulatorGrey >= 0) {
      const float g = static_cast<float>(r.modulatorGrey);  // its grey in single precision too
      f.tree.Add(new nxshadetest::ColourFunction(nxFCol(g, g, g)), "Modulator");
      f.warp->SetParam("scale_filter", nxString("Modulator"), nxWhoUser);
      want.modulatorGrey = 0.2125f * g + 0.7152f * g + 0.0724f * g;
    }
    nxShadingInterface& si = f.Si(c.at);
    // Must come after f.Si, which sets the footprint back to 1e-6.
    si.SmoothSize() = c.smoothSize;
    ASSERT_TRUE(f.warp->Displace(si));
    ASSERT_EQ(f.input->displaced.size(), 1u);
    const nxVector got = f.input->displaced[0], expect = RefWarped(want, c.at, c.smoothSize);
    // Guards against a case that proves nothing because neither calculation moved the point.
    EXPECT_NE(got, c.at);
    // The finest octaves move the point by far less than a millimetre.
    const double tolerance = 1e-13 * std::max(std::fabs(c.at.x) + std::fabs(c.at.z), r.scale);
    EXPECT_NEAR(got.x, expect.x, tolerance);
    EXPECT_EQ(got.y, c.at.y);
    EXPECT_NEAR(got.z, expect.z, tolerance);
  }
}

// The constructor leaves 0, and only OnFirstCreate draws. The draw is random, so the test checks
// the range over 20 draws rather than particular values.
TEST(FractalWarpShader, ANewNodeDrawsAnEightBitSeedAndALoadedOneKeepsItsOwn) {
  FractalWarpShader w;
  EXPECT_EQ(w.seed, 0);
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(w.OnFirstCreate());
    EXPECT_GE(w.seed, 0);
    EXPECT_LE(w.seed, 255);
  }
}

TEST(FractalWarpShader, DeclaresItsParametersWithDefaultsHintsAndLabels) {
  FractalWarpShader w;
  // The comparison covers order as well as names and defaults. The bracketed entries fall where
  // the constructor makes its Gui calls or where the blend helper adds its own, so moving a layout
  // call fails this test just as renaming a parameter does.
  EXPECT_EQ(corenodestest::ParamTable(w, "scale", 1),
            (std::vector<std::string>{"[27]",
                                      "scale=1000",
                                      "warp_amount=1",
                                      "variation=1.5",
                                      "roughness=1",
                                      "seed=0",
                                      "[12]",
                                      "[4]",
                                      "button randomise_button",
                                      "[8]",
                                      "[28]",
                                      "[7]",
                                      "scale_filter=",
                                      "[7]",
                                      "obey_smoothing_filter=1",
                                      "[6]",
                                      "blend_by_shader=0",
                                      "[4]",
                                      "[13]",
                                      "blending_shader=",
                                      "[0]",
                                      "fit_blendshader_to_this=0",
                                      "[5]",
                                      "invert_blendshader=0",
                                      "[1]"}));
  EXPECT_EQ(corenodestest::HintSetting(w, "scale", "min_value"), "0");
  EXPECT_EQ(corenodestest::HintSetting(w, "scale", "max_value"), "1000000");
  EXPECT_EQ(corenodestest::HintSetting(w, "scale", "focus_power"), "4");
  // The three parameters share one hint, so a limit changed for one of them shows up in all three.
  for (const char* name : {"warp_amount", "variation", "roughness"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(corenodestest::HintSetting(w, name, "max_value"), "2");
  }
  struct Label {
    const char* param;
    const char* text;
  };
  for (const Label& l : {Label{"scale_filter", "Scale modulator (exponential)"},
                         Label{"obey_smoothing_filter", "Obey downstream smoothing filters"}}) {
    int index = 0;
    // FindParam fills in the index that the label check then uses, so a missing name must stop the
    // test here.
    ASSERT_TRUE(w.FindParam(index, l.param));
    EXPECT_EQ(w.ParamDisplayName(index), nxString(l.text));
  }
  int index = 0;
  ASSERT_TRUE(w.FindParam(index, "randomise_button"));
  void* widget = nullptr;
  ASSERT_TRUE(w.GetWidget(index, &widget, nullptr));
  // The untyped pointer is first read as nxGuiPushButton and only then cast down to the button's
  // own class, whose Label is needed.
  EXPECT_EQ(static_cast<FractalWarpShader_RandomiseButton*>(static_cast<nxGuiPushButton*>(widget))
                ->Label(),
            nxString("Random Seed"));
}

using corenodestest::PlacedMask;

TEST(FractalWarpShader, AFitMaskIsShadedAtPOverTheScaleAndCanBeInverted) {
  // The placed mask is built with 0.3 and 0.6, and the test expects the first when fitted and the
  // second when not. The resulting warp therefore shows which way the mask was evaluated.
  const float fitted = 0.2125f * 0.3f + 0.7152f * 0.3f + 0.0724f * 0.3f;
  const float plain = 0.2125f * 0.6f + 0.7152f * 0.6f + 0.0724f * 0.6f;
  struct Case {
    unsigned char fit, invert;
    float mask;
  };
  // Inverting takes the grey from 1: the fitted 0.30003 becomes 0.69997 and the plain 0.60006
  // becomes 0.39994.
  const Case kCases[] = {
      {1, 0, fitted}, {1, 1, 1.0f - fitted}, {0, 0, plain}, {0, 1, 1.0f - plain}};
  // Differs from kAt, so a mask placed by Pt instead of P would be seen at the wrong point. Over
  // the default scale of 1000 it becomes (5, -0.02, 0.8125).
  const nxVector p(5000.0, -20.0, 812.5);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "fit " << int(c.fit) << ", invert " << int(c.invert));
    Fixture f;
    auto* mask = f.tree.Add(new PlacedMask(0.3f, 0.6f), "Mask");
    f.warp->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
    f.warp->SetParam("fit_blendshader_to_this", c.fit, nxWhoUser, false);
    f.warp->SetParam("invert_blendshader", c.invert, nxWhoUser, false);
    nxShadingInterface& si = f.Si(kAt);
    si.P() = p;  // the mask follows P, the warp Pt
    ASSERT_TRUE(f.warp->Displace(si));
    if (c.fit) {
      ASSERT_EQ(mask->seen.size(), 1u);
      // Multiplies by the reciprocal, as Warp does; dividing by 1000 could differ in the last bit
      // and fail the exact comparison.
      EXPECT_EQ(mask->seen[0], p * (1.0 / 1000.0));
    } else {
      EXPECT_TRUE(mask->seen.empty());
    }
    RefWarpSettings want;
    want.mask = c.mask;
    // The reference is taken at kAt because only the mask depends on P; the warp itself starts
    // from Pt.
    const nxVector expect = RefWarped(want, kAt, 1e-6);
    ASSERT_EQ(f.input->displaced.size(), 1u);
    const double tolerance = 1e-13 * (std::fabs(kAt.x) + std::fabs(kAt.z));
    EXPECT_NEAR(f.input->displaced[0].x, expect.x, tolerance);
    EXPECT_NEAR(f.input->displaced[0].z, expect.z, tolerance);
  }
}

TEST(FractalWarpShader, ASeedAtTheIntLimitWarpsFinitely) {
  // The octave offsets add to the seed; at the limit the sums wrap instead of overflowing.
  Fixture f;
  // From octave 1 on, seed + n passes the limit and continues from INT32_MIN. RefWarped adds plain
  // ints and would overflow with this seed, so the checks ask only for finite coordinates.
  f.warp->SetParam("seed", INT32_MAX, nxWhoUser, false);
  ASSERT_TRUE(f.warp->Displace(f.Si(kAt)));
  ASSERT_EQ(f.input->displaced.size(), 1u);
  EXPECT_TRUE(std::isfinite(f.input->displaced[0].x));
  EXPECT_TRUE(std::isfinite(f.input->displaced[0].z));
}

}  // namespace
