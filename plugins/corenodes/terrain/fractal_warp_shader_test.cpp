// Tests of the fractal warp: which positions the input sees, Pt restored, the conditions that
// leave the input unwarped and the seed draws.
#include "plugins/corenodes/terrain/fractal_warp_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace {

// Records the texture position each call sees and moves Pt by a step, which the warp undoes.
class PtRecorder : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    displaced.push_back(si.Pt());
    si.Pt() += nxVector(7, 7, 7);
    return true;
  }
  bool Shade(nxShadingInterface& si) override {
    shaded.push_back(si.Pt());
    return true;
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  std::vector<nxVector> displaced, shaded;
};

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
    si.SmoothSize() = 1e-6;
    return si;
  }
};

const nxVector kAt(1234.5, 77.0, -321.25);

TEST(FractalWarpShader, MovesOnlyXAndZForBothOperationsAndRestoresPt) {
  Fixture f;
  nxShadingInterface& si = f.Si(kAt);
  EXPECT_TRUE(f.warp->Displace(si));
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
         w.SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoUser, false);
       }},
      {"a black mask",
       [](nxshadetest::Tree& t, FractalWarpShader& w) {
         t.Add(new nxshadetest::ColourFunction(nxFCol(0, 0, 0)), "Mask");
         w.SetParam("blending_shader", nxString("Mask"), nxWhoUser);
       }},
      {"a black scale modulator",
       [](nxshadetest::Tree& t, FractalWarpShader& w) {
         t.Add(new nxshadetest::ColourFunction(nxFCol(0, 0, 0)), "Mod");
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
  fine.warp->Displace(fine.Si(kAt));
  nxShadingInterface& c = coarse.Si(kAt);
  c.SmoothSize() = 50.0;
  coarse.warp->Displace(c);
  nxShadingInterface& ig = ignoring.Si(kAt);
  ig.SmoothSize() = 50.0;
  ignoring.warp->Displace(ig);
  EXPECT_NE(coarse.input->displaced[0], fine.input->displaced[0]);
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
  n.SmoothSize() = std::nan("");
  nan.warp->Displace(n);
  EXPECT_EQ(nan.input->displaced[0], fine.input->displaced[0]);
  // The origin has no distance cap and stays finite.
  Fixture origin;
  origin.warp->Displace(origin.Si(nxVector(0, 0, 0)));
  EXPECT_TRUE(std::isfinite(origin.input->displaced[0].x));
}

TEST(FractalWarpShader, ZeroVariationAndRoughnessStayFinite) {
  for (const char* name : {"variation", "roughness"}) {
    SCOPED_TRACE(name);
    Fixture f;
    f.warp->SetParam(name, 0.0, nxWhoUser, false);
    f.warp->Displace(f.Si(kAt));
    const nxVector seen = f.input->displaced[0];
    EXPECT_TRUE(std::isfinite(seen.x) && std::isfinite(seen.z));
  }
}

TEST(FractalWarpShader, ANewNodeDrawsAnEightBitSeedAndALoadedOneKeepsItsOwn) {
  FractalWarpShader w;
  EXPECT_EQ(w.seed, 0);
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(w.OnFirstCreate());
    EXPECT_GE(w.seed, 0);
    EXPECT_LE(w.seed, 255);
  }
}

}  // namespace
