// Tests of fake stones: the parameter list and old names, the stone pattern in both mask modes,
// displacement and the footprint-faded shading.
#include "plugins/corenodes/terrain/fake_stones_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/voronoi.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// White where Pt.x > edge, black elsewhere.
class HalfSpaceMask : public nxSurfaceShader {
 public:
  explicit HalfSpaceMask(double edge = 0.0) : edge_(edge) {}
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    // The mask reads Pt, not P, so it answers for whatever position the caller has put into Pt, be
    // it the shaded point or a stone's centre.
    si.Cutil() = si.Pt().x > edge_ ? nxFCol(1, 1, 1) : nxFCol(0, 0, 0);
    return true;
  }
  double edge_;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

// A node tree with one fake stones node and one shading state to run it on. tree must stay
// declared before input and stones, because their initialisers call tree.Add. The blue input node
// is added in every case but linked to the stones only when linkInput is true.
struct Fixture {
  nxshadetest::Tree tree;
  nxshadetest::ColourShader* input = tree.Add(new nxshadetest::ColourShader(nxFCol(0, 0, 1)), "In");
  FakeStonesShader* stones = tree.Add(new FakeStonesShader, "Stones");
  nxShadingState state;
  explicit Fixture(bool linkInput = false) {
    if (linkInput) nxshadetest::Tree::LinkInput(stones, "In");
    // The constructor draws its own seeds, so they are pinned here to give each run the same
    // stones. RefStones starts from the same 7 and 11 and has to change with them.
    stones->SetParam("seed", 7, nxWhoUser, false);
    stones->SetParam("density_seed", 11, nxWhoUser, false);
  }
  // The point at pt with N = Ng = +Y and a shaded triangle of the given spread.
  nxShadingInterface& Si(const nxVector& pt, double triangle = 0.01) {
    // Each call refills the one shading interface of this fixture, so a reference from an earlier
    // call shows the newer point. Copy results out before calling Si or Coverage again.
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pt() = pt;
    si.N() = si.Ng() = si.Nt() = nxVector(0, 1, 0);
    // Only Cutil is cleared. A test that looks at another output must set it after this call.
    si.Cutil() = nxFCol(0, 0, 0);
    nxRenderState& rs = *si.RenderState();
    // Two edges of the given length at a right angle, so the third side is sqrt(2) times as long.
    // The default 0.01 is tiny beside a stone of size 1 and resolves it fully.
    rs.triCorners[0][0] = pt;
    rs.triCorners[0][1] = pt + nxVector(triangle, 0, 0);
    rs.triCorners[0][2] = pt + nxVector(0, 0, triangle);
    return si;
  }
  // Asks for fully resolved stones (p = q = 1). The 10 is the default variation scale 10 times the
  // default stone scale 1, and 0.5 is the default tallness, so the result matches Displace only in
  // a fixture that leaves those three alone.
  void Coverage(const nxVector& pt, double& coverage, double& height, nxVector& centre) {
    stones->ComputeStones(Si(pt), 1.0, 1.0, stones->stoneScale, 10.0, 0.5, coverage, height,
                          centre);
  }
};

// 1600 points from -2 to 1.9 in x and z, ten to a unit, so a stone cell of size 1 is sampled many
// times and both sides of x = 0 are covered.
std::vector<nxVector> Grid() {
  std::vector<nxVector> out;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) out.emplace_back(-2.0 + i * 0.1, 0.35, -2.0 + j * 0.1);
  return out;
}

TEST(FakeStonesShader, DeclaresItsParametersInTableOrderAndReadsOldNames) {
  Fixture f;
  // FindParam leaves the index of "seed" here. The comparison below starts one entry earlier, to
  // include the bracketed entry in front of it. The whole list is compared, so adding, removing or
  // moving a parameter means editing it too.
  int first = 0;
  ASSERT_TRUE(f.stones->FindParam(first, "seed"));
  const std::vector<std::string> want = {"[27]",
                                         "seed",
                                         "surface_shader",
                                         "[28]",
                                         "tab size_tab",
                                         "[27]",
                                         "stone_scale",
                                         "stone_density",
                                         "[28]",
                                         "vary_density",
                                         "[0]",
                                         "[4]",
                                         "[13]",
                                         "density_variation",
                                         "density_seed",
                                         "density_variation_scale",
                                         "[1]",
                                         "[16]",
                                         "tab shape_tab",
                                         "[27]",
                                         "stone_tallness",
                                         "pancake_effect",
                                         "[14]",
                                         "separate_geometry",
                                         "[15]",
                                         "only_displace_upwards",
                                         "[28]",
                                         "[16]",
                                         "tab colour_tab",
                                         "apply_colour",
                                         "[27]",
                                         "diffuse_colour",
                                         "[28]",
                                         "colour_variation",
                                         "[0]",
                                         "[27]",
                                         "variation_in_red",
                                         "variation_in_green",
                                         "variation_in_blue",
                                         "[28]",
                                         "[1]",
                                         "[16]",
                                         "tab functions_tab",
                                         "scale_function",
                                         "tallness_function",
                                         "[16]",
                                         "blend_by_shader",
                                         "[4]",
                                         "[13]",
                                         "blending_shader",
                                         "[0]",
                                         "fit_blendshader_to_this",
                                         "[5]",
                                         "invert_blendshader",
                                         "blend_as_stone_density",
                                         "[1]"};
  EXPECT_EQ(corenodestest::DescribeParams(*f.stones, first - 1), want);
  EXPECT_EQ(f.stones->blendAsStoneDensity, 1);
  EXPECT_EQ(f.stones->fitBlendShaderToThis, 0);

  // The three channels differ, so a value read into the wrong channel would show in the green.
  EXPECT_TRUE(f.stones->SetParamFromString("diffuse_color", "0.5 0.25 0.125", nxWhoSystem));
  EXPECT_FLOAT_EQ(f.stones->diffuseColour.g, 0.25f);
  // The default is 1, so reading 0 back proves that the old name reached the field.
  EXPECT_TRUE(f.stones->SetParamFromString("color_variation", "0", nxWhoSystem));
  EXPECT_EQ(f.stones->colourVariation, 0);
}

TEST(FakeStonesShader, EveryNodeDrawsTwoSixteenBitSeeds) {
  FakeStonesShader a, b;
  for (const FakeStonesShader* s : {&a, &b}) {
    EXPECT_GE(s->seed, 0);
    EXPECT_LE(s->seed, 65535);
    EXPECT_GE(s->densitySeed, 0);
    EXPECT_LE(s->densitySeed, 65535);
  }
  // Two nodes may share one of their seeds by chance; the test fails only when both seeds agree.
  EXPECT_FALSE(a.seed == b.seed && a.densitySeed == b.densitySeed);
}

TEST(FakeStonesShader, DensityZeroHasNoStonesAndOneHasAStoneInNearlyEveryCell) {
  struct Case {
    double density;
    int minRaised, maxRaised;
  };
  const int n = static_cast<int>(Grid().size());
  // At density 1 between 1200 and 1600 of the 1600 points must rise. The lower bound leaves room
  // for points on a border between cells, where the height falls to 0, and for cells whose own
  // number does not pass the density test.
  const Case kCases[] = {{0.0, 0, 0}, {1.0, n * 3 / 4, n}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.density);
    Fixture f;
    f.stones->SetParam("stone_density", c.density, nxWhoUser, false);
    // The variation multiplies the density, which would pull a density of 1 below 1 in places.
    f.stones->SetParam("vary_density", static_cast<unsigned char>(0), nxWhoUser, false);
    int raised = 0;
    for (const nxVector& pt : Grid()) {
      nxShadingInterface& si = f.Si(pt);
      f.stones->Displace(si);
      // The raise follows the +Y normal and the pancake push is at right angles to it, so no point
      // may sink. The margin is for rounding only.
      EXPECT_GE(si.P().y, pt.y - 1e-12);
      if (si.P() != pt) ++raised;
    }
    EXPECT_GE(raised, c.minRaised);
    EXPECT_LE(raised, c.maxRaised);
  }
}

TEST(FakeStonesShader, CasesThatLeaveOnlyTheInputRunning) {
  struct Case {
    const char* param;
    double value;
    bool shades;  // the stones still colour the surface
  };
  // Tallness 0 takes away the height but not the colour, so that case alone still shades. The
  // other three must leave both displacement and colour to the input.
  const Case kCases[] = {{"separate_geometry", 1, false},
                         {"stone_tallness", 0, true},
                         {"stone_scale", 0, false},
                         {"enable", 0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.param);
    Fixture f(true);
    f.stones->SetParam("stone_density", 1.0, nxWhoUser, false);
    // The on/off parameters are stored as unsigned char and the others here as double, so the
    // value is passed in the type of its parameter.
    if (std::string(c.param) == "separate_geometry" || std::string(c.param) == "enable")
      f.stones->SetParam(c.param, static_cast<unsigned char>(c.value), nxWhoUser, false);
    else
      f.stones->SetParam(c.param, c.value, nxWhoUser, false);
    bool anyShaded = false;
    for (const nxVector& pt : Grid()) {
      nxShadingInterface& si = f.Si(pt);
      f.stones->Displace(si);
      // The input's own step up.
      EXPECT_EQ(si.P(), pt + nxVector(0, 1, 0));
      f.stones->Shade(si);
      // Blue is the input's colour. Any other result means that the stones have coloured the
      // point, and one such point on the grid is enough.
      if (si.Cutil() != nxFCol(0, 0, 1)) anyShaded = true;
    }
    EXPECT_EQ(anyShaded, c.shades);
  }
}

TEST(FakeStonesShader, TinyStonesShadeAsTheClampedDensityTimesTheMask) {
  // Point by point the clamped density is masked; as stone density the masked density clamps.
  struct Case {
    double density;
    nxFCol mask;
    double pointwise, whole;
  };
  // Both levels come from Grey itself, so the expected values carry the same weights and rounding
  // as the luminance of the mask.
  const double white = nxShader::Grey(nxFCol(1, 1, 1));
  const double grey = nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f));
  // The second row tells the modes apart. Point by point, 3 clamps to 1 and is then masked, which
  // leaves the grey level; as stone density, 3 times the grey level is still above 1 and clamps to
  // 1. In the third row nothing clamps, so both modes agree, and a negative density clamps to 0.
  const Case kCases[] = {{0.1, nxFCol(1, 1, 1), 0.1 * white, 0.1 * white},
                         {3.0, nxFCol(0.5f, 0.5f, 0.5f), grey, 1.0},
                         {0.4, nxFCol(0.5f, 0.5f, 0.5f), 0.4 * grey, 0.4 * grey},
                         {-1.0, nxFCol(1, 1, 1), 0.0, 0.0}};
  for (unsigned char asDensity : {0, 1}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::to_string(c.density) + (asDensity ? " whole" : " pointwise"));
      Fixture f;
      f.tree.Add(new nxshadetest::ColourFunction(c.mask), "Mask");
      f.stones->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
      f.stones->SetParam("blend_as_stone_density", asDensity, nxWhoUser, false);
      f.stones->SetParam("stone_density", c.density, nxWhoUser, false);
      f.stones->SetParam("colour_variation", static_cast<unsigned char>(0), nxWhoUser, false);
      // A shaded triangle 1000 times the stone size resolves neither stones nor variation.
      nxShadingInterface& si = f.Si(nxVector(0.3, 0, 0.7), 1000.0);
      // The footprint is about 1000, so the stones give 1 / 1000 x 0.75 - 0.1 and the variation 10
      // / 1000 x 0.75 - 0.1. Both are negative and smooth-step to 0. That turns the density
      // variation into a factor of 1, although vary_density is still on.
      f.stones->Shade(si);
      EXPECT_NEAR(si.Cutil().g, asDensity ? c.whole : c.pointwise, 1e-6);
    }
  }
}

TEST(FakeStonesShader, MaskAsStoneDensityRemovesWholeStones) {
  // Points right of x = 0 whose stone's centre lies left of it.
  Fixture pointwise, whole;
  for (Fixture* f : {&pointwise, &whole}) {
    f->tree.Add(new HalfSpaceMask, "Mask");
    f->stones->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
    f->stones->SetParam("stone_density", 1.0, nxWhoUser, false);
    f->stones->SetParam("vary_density", static_cast<unsigned char>(0), nxWhoUser, false);
  }
  // Masking by stone density is the default, so only the point by point fixture has to be
  // switched.
  pointwise.stones->SetParam("blend_as_stone_density", static_cast<unsigned char>(0), nxWhoUser,
                             false);
  int cut = 0;
  for (const nxVector& pt : Grid()) {
    double cp, hp, cw, hw;
    nxVector centreP, centreW;
    pointwise.Coverage(pt, cp, hp, centreP);
    whole.Coverage(pt, cw, hw, centreW);
    if (cp > 0.0) {
      EXPECT_GT(pt.x, 0.0);
    }
    // Here the centre decides, not the point: a stone centred right of the edge keeps the part
    // that reaches over to the left. The centre is in cell units, but its sign is the same in
    // texture units.
    if (cw > 0.0) {
      EXPECT_GT(centreW.x, 0.0);
    }
    // These are the points that tell the modes apart, on the white side but in a stone centred on
    // the black side. The point by point mask keeps them, while the mask as density drops the
    // stone altogether.
    if (pt.x > 0.0 && centreP.x < 0.0 && cp > 0.0) {
      EXPECT_EQ(cw, 0.0);
      ++cut;
    }
  }
  // Without such a point the comparison above would never have run.
  EXPECT_GT(cut, 0);
}

TEST(FakeStonesShader, TheSurfaceShaderWeightIsFullFromHalfTheStoneHeight) {
  struct Case {
    double z, w;
  };
  // At 0.25, t is 0.5 and the weight is 1 - 0.25 = 0.75. At 0.5, t is 0, so the curve reaches 1
  // just where the constant part takes over and there is no step.
  const Case kCases[] = {{0.0, 0.0}, {0.25, 0.75}, {0.5, 1.0}, {0.9, 1.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.z);
    EXPECT_DOUBLE_EQ(FakeStonesSurfaceWeight(c.z), c.w);
  }
}

TEST(FakeStonesShader, TheSurfaceShaderDisplacesStonesByItsWeightAndNormalsAreRestored) {
  Fixture plain, shaped;
  shaped.tree.Add(new nxshadetest::ColourShader, "Surface");
  shaped.stones->SetParam("surface_shader", nxString("Surface"), nxWhoUser);
  for (Fixture* f : {&plain, &shaped}) {
    f->stones->SetParam("stone_density", 1.0, nxWhoUser, false);
    f->stones->SetParam("vary_density", static_cast<unsigned char>(0), nxWhoUser, false);
  }
  int checked = 0;
  for (const nxVector& pt : Grid()) {
    nxShadingInterface& a = plain.Si(pt);
    plain.stones->Displace(a);
    // Copied because Coverage below refills the shading interface that a refers to and puts P back
    // to pt.
    const nxVector pa = a.P();
    // A point that did not move has no stone, so the surface shader has no share there to check.
    if (pa == pt) continue;
    double coverage, h;
    nxVector c;
    plain.Coverage(pt, coverage, h, c);
    // Dividing by stone scale 1 times tallness 0.5 gives the relative height. A height of 0.125
    // becomes 0.25 and weighs 0.75, so the shaped point must lie 0.75 above the plain one.
    const double w = FakeStonesSurfaceWeight(h / (1.0 * 0.5));
    nxShadingInterface& b = shaped.Si(pt);
    shaped.stones->Displace(b);
    // The surface shader steps P up by 1, weighted.
    EXPECT_NEAR(b.P().y, pa.y + w, 1e-12);
    EXPECT_EQ(b.N(), nxVector(0, 1, 0));
    EXPECT_EQ(b.Pt(), pt);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(FakeStonesShader, ResolvedStonesColourTheirCellsAndLeaveTheRest) {
  Fixture f;
  f.stones->SetParam("diffuse_colour", nxManRgb(1, 0.5f, 0.25f, 100), nxWhoUser, false);
  f.stones->SetParam("colour_variation", static_cast<unsigned char>(0), nxWhoUser, false);
  f.stones->SetParam("stone_density", 0.5, nxWhoUser, false);
  int stones = 0, bare = 0;
  for (const nxVector& pt : Grid()) {
    nxShadingInterface& si = f.Si(pt);
    f.stones->Shade(si);
    if (si.Cutil() == nxFCol(0, 0, 0)) {
      ++bare;
    } else {
      // With p = 1 the coverage is exactly 0 or 1, and a blend over black with weight 1 gives the
      // stone colour itself, so the colours can be compared for equality.
      EXPECT_EQ(si.Cutil(), nxManRgb(1, 0.5f, 0.25f, 100).ToRender());
      ++stones;
    }
  }
  EXPECT_GT(stones, 0);
  EXPECT_GT(bare, 0);
}

}  // namespace

namespace {

TEST(FakeStonesShader, ASurfaceShaderShadesTheStonesAndTheOutputsBlendByCoverage) {
  Fixture f;
  f.tree.Add(new nxshadetest::ColourShader(nxFCol(0, 0, 1)), "Surface");
  f.stones->SetParam("surface_shader", nxString("Surface"), nxWhoUser);
  f.stones->SetParam("stone_density", 0.4, nxWhoUser, false);
  f.stones->SetParam("vary_density", static_cast<unsigned char>(0), nxWhoUser, false);
  // A linked surface shader colours the stones whether or not apply_colour is set, so both passes
  // expect the same result.
  for (unsigned char apply : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(apply));
    f.stones->SetParam("apply_colour", apply, nxWhoUser, false);
    nxShadingInterface& si = f.Si(nxVector(0.3, 0, 0.7), 1000.0);
    si.Cutil() = nxFCol(1, 0, 0);
    // 0.5 x 0.6 + 0.5 x 0.4 is 0.5 again. If the surface shader started from a cleared output, the
    // blend would give 0.3.
    si.Cemit_surf() = nxFCol(0.5f, 0.5f, 0.5f);
    f.stones->Shade(si);
    EXPECT_NEAR(si.Cutil().r, 0.6, 1e-6);
    EXPECT_NEAR(si.Cutil().b, 0.4, 1e-6);
    // An output the surface shader leaves alone keeps its value.
    EXPECT_NEAR(si.Cemit_surf().g, 0.5, 1e-6);
  }
}

// The render state's colour fields a surface shader may write, by name.
using ColourField = nxFCol nxRenderStateFields::*;
// Pairs a member pointer with its name, so that one loop can check all the fields and a failure
// still says which one it was.
struct NamedField {
  const char* name;
  ColourField field;
};
// The surface blend set: the surface results with the four indirect lighting outputs, the
// surface occlusion and opacity, and the atmosphere outputs a surface point carries.
const NamedField kBlendedOutputs[] = {
    {"Cutil", &nxRenderStateFields::Cutil},
    {"Cemit_surf", &nxRenderStateFields::Cemit_surf},
    {"directDiff", &nxRenderStateFields::directDiff},
    {"indirectDiffRefl", &nxRenderStateFields::indirectDiffRefl},
    {"indirectDiffTrans", &nxRenderStateFields::indirectDiffTrans},
    {"directSpec", &nxRenderStateFields::directSpec},
    {"indirectSpecRefl", &nxRenderStateFields::indirectSpecRefl},
    {"indirectSpecTrans", &nxRenderStateFields::indirectSpecTrans},
    {"Ao_surf", &nxRenderStateFields::Ao_surf},
    {"Oo_surf", &nxRenderStateFields::Oo_surf},
    {"Cdirect_atmo", &nxRenderStateFields::Cdirect_atmo},
    {"Cindirect_atmo", &nxRenderStateFields::Cindirect_atmo},
    {"Ao_atmo", &nxRenderStateFields::Ao_atmo},
    {"Ao_cloud", &nxRenderStateFields::Ao_cloud},
    {"Oo_atmo", &nxRenderStateFields::Oo_atmo},
};
// The cloud's position, motion and light: no surface output.
const NamedField kCloudFields[] = {
    {"Pos_cloud", &nxRenderStateFields::Pos_cloud},
    {"MotionDepth_cloud", &nxRenderStateFields::MotionDepth_cloud},
    {"Cdirect_cloud", &nxRenderStateFields::Cdirect_cloud},
    {"Cindirect_cloud", &nxRenderStateFields::Cindirect_cloud},
};

// Writes one colour into every field it is given.
class FieldWriter : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    nxRenderState& state = *si.RenderState();
    // The three channels get different values, so a swapped or repeated channel shows up in the
    // blend.
    for (const NamedField& f : kBlendedOutputs) state.*f.field = nxFCol(1, 2, 4);
    for (const NamedField& f : kCloudFields) state.*f.field = nxFCol(1, 2, 4);
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

TEST(FakeStonesShader, CoverageBlendsTheSurfaceOutputsAndLeavesTheCloudFieldsAlone) {
  Fixture f;
  f.tree.Add(new FieldWriter, "Surface");
  f.stones->SetParam("surface_shader", nxString("Surface"), nxWhoUser);
  f.stones->SetParam("apply_colour", static_cast<unsigned char>(0), nxWhoUser, false);
  f.stones->SetParam("stone_density", 0.4, nxWhoUser, false);
  f.stones->SetParam("vary_density", static_cast<unsigned char>(0), nxWhoUser, false);
  // Stones far below the triangle's size: the coverage is the density, 0.4, everywhere.
  nxShadingInterface& si = f.Si(nxVector(0.3, 0, 0.7), 1000.0);
  nxRenderState& state = *si.RenderState();
  // Set after Si, so that each output has a known value under the stones. With coverage 0.4, red
  // becomes 0.3 + 0.4 = 0.7, green 0.3 + 0.8 = 1.1 and blue 0.3 + 1.6 = 1.9.
  for (const NamedField& field : kBlendedOutputs) state.*field.field = nxFCol(0.5f, 0.5f, 0.5f);
  for (const NamedField& field : kCloudFields) state.*field.field = nxFCol(0.5f, 0.5f, 0.5f);
  f.stones->Shade(si);
  for (const NamedField& field : kBlendedOutputs) {
    SCOPED_TRACE(field.name);
    const nxFCol& c = state.*field.field;
    EXPECT_NEAR(c.r, 0.5 * 0.6 + 1 * 0.4, 1e-6);
    EXPECT_NEAR(c.g, 0.5 * 0.6 + 2 * 0.4, 1e-6);
    EXPECT_NEAR(c.b, 0.5 * 0.6 + 4 * 0.4, 1e-6);
  }
  for (const NamedField& field : kCloudFields) {
    SCOPED_TRACE(field.name);
    // These fields must hold the surface shader's value in full, neither blended by coverage nor
    // put back to 0.5.
    EXPECT_EQ(state.*field.field, nxFCol(1, 2, 4));
  }
}

// The stone pattern as its description reads, step by step, with an optional half-space mask
// (white where x > kMaskEdge) read at the point or at the position it is given.
constexpr double kMaskEdge = 0.3;

// Works out the expected pattern without calling the node under test, sharing only the library's
// noise, Voronoi and Grey functions with it. Its defaults repeat the node's defaults and the
// fixture's seeds, so a change to either must be made here too.
struct RefStones {
  int seed = 7, densitySeed = 11;
  double density = 0.1, variation = 1;
  bool vary = true;
  bool mask = false, fit = false, invert = false, asDensity = true;

  // The factor on a stone's density. Both arguments come from the stone's centre, so a whole stone
  // shares one factor. The seeds one below and one above densitySeed keep the three noises apart.
  // At p = q = 0 every noise drops out and the factor is 1, so unresolved stones keep their plain
  // density. It may go negative; Compute clamps the product.
  double Modulator(const nxVector& w, const nxVector& c, double p, double q) const {
    const auto noise = [](const nxVector& v) {
      const double at[3] = {v.x, v.y, v.z};
      return nxNoise3(at);
    };
    const double ga = noise(w / 4 + nxNoff3(densitySeed - 1));
    const double gb = noise(w + nxNoff3(densitySeed));
    const double gc = noise(c / 2 + nxNoff3(densitySeed + 1));
    return 1 + variation * (q * gb + 0.25 * q * ga + 0.5 * p * gc);
  }
  double MaskAt(double x) const {
    const double white = nxShader::Grey(nxFCol(1, 1, 1));
    const double l = x > kMaskEdge ? white : 0;
    // The subtraction is done in float and then widened, so that the expected value is rounded as
    // a float colour would be.
    return invert ? static_cast<float>(1.0f - static_cast<float>(l)) : l;
  }
  // Coverage, height and the stone centre in cell units at pt.
  void Compute(const nxVector& pt, double p, double q, double r, double s, double tall,
               double& coverage, double& height, nxVector& centre) const {
    // An early return leaves both at 0 and does not touch centre, so centre may be read only where
    // coverage is above 0.
    coverage = height = 0;
    double a = 1;
    if (!asDensity && mask) {
      // A fitted mask is read in cell units. With r = 0.5 the edge at 0.3 then lies at pt.x =
      // 0.15, and without fitting at pt.x = 0.3.
      a = MaskAt(fit ? pt.x / r : pt.x);
      if (a <= 0) return;
    }
    // The seed shifts only the lookup. The centre is taken from the unshifted position, so it can
    // be compared with pt and handed to the mask.
    const nxVector v = pt / r + nxNoff3(seed);
    const double at[3] = {v.x, v.y, v.z};
    double k = 0;
    nxVector d1, d2;
    nxVoronoi3<double>(k, d1, d2, at);
    centre = pt / r - d1;
    if (asDensity && mask) {
      // The centre is already in cell units, so here it is the unfitted mask that needs the factor
      // r to get back to texture units.
      a = MaskAt(fit ? centre.x : centre.x * r);
      if (a <= 0) return;
    }
    double d = density;
    // centre x r / s turns cell units into variation units: centre 3 with r = 0.8 and s = 6 gives
    // 0.4.
    if (vary && variation != 0) d *= Modulator(centre * r / s, centre, p, q);
    // The mask has to come before the clamp here, and after it in the other mode. Density 3 under
    // a mask of 0.5 gives 1 this way and 0.5 the other way.
    if (asDensity) d *= a;
    d = std::min(1.0, std::max(0.0, d));
    double e = 0, inside = 0;
    if (k + 0.5 < d) {
      // The distance to the second nearest centre less that to the nearest: 0 on the border
      // between two cells and growing inwards, which gives the stone its shape. It stays 0 where
      // the cell has no stone, so the height is 0 there even if the coverage is not.
      e = d2.Length() - d1.Length();
      inside = e > 0 ? 1 : 0;
    }
    // Fades from the plain density to the stone's outline as p rises. For d = 0.6 and p = 0.3 a
    // point in a stone gets 0.42 + 0.3 = 0.72 and a bare one 0.42.
    coverage = (1 - p) * d + p * inside;
    if (!asDensity) coverage *= a;
    // Uses the masked coverage, so a point by point mask lowers the stones as well as thinning
    // them.
    height = coverage * r * tall * e;
  }
};

struct StoneCase {
  const char* name;
  RefStones ref;
  double p, q, r, s, tall;
};

// Each set of settings starts as a copy of an earlier one, so changing a field in dense also
// changes the cases built on it. p and q are given directly, which reaches partly resolved stones
// without a matching triangle.
std::vector<StoneCase> StoneCases() {
  std::vector<StoneCase> out;
  RefStones plain;
  out.push_back({"defaults, resolved", plain, 1, 1, 1, 10, 0.5});
  RefStones dense = plain;
  dense.density = 0.6, dense.variation = 0.8;
  out.push_back({"dense, partly resolved", dense, 0.3, 0.7, 0.8, 6, 1.5});
  RefStones flat = dense;
  flat.vary = false;
  out.push_back({"no variation", flat, 0.5, 0.5, 1.3, 10, 0.4});
  RefStones pointwise = dense;
  pointwise.mask = true, pointwise.asDensity = false, pointwise.fit = true;
  pointwise.invert = true;
  out.push_back({"fitted inverted mask point by point", pointwise, 0.6, 0.9, 0.5, 4, 1});
  RefStones unfitted = pointwise;
  unfitted.fit = false, unfitted.invert = false;
  out.push_back({"mask at the point", unfitted, 1, 1, 0.7, 4, 1});
  RefStones whole = dense;
  whole.mask = true, whole.asDensity = true;
  out.push_back({"mask at the stone's centre", whole, 0.4, 0.2, 0.5, 8, 0.7});
  RefStones wholeFit = whole;
  wholeFit.fit = true;
  out.push_back({"fitted mask at the stone's centre", wholeFit, 1, 1, 2.5, 8, 0.7});
  return out;
}

// Copies the reference's settings to the node, except the seeds, which the fixture has already
// set. Stone scale, variation size and tallness are not covered: tests pass them to ComputeStones
// or set the parameters themselves.
void SetUpLike(Fixture& f, const RefStones& ref) {
  f.stones->SetParam("stone_density", ref.density, nxWhoUser, false);
  f.stones->SetParam("density_variation", ref.variation, nxWhoUser, false);
  f.stones->SetParam("vary_density", static_cast<unsigned char>(ref.vary), nxWhoUser, false);
  if (ref.mask) {
    f.tree.Add(new HalfSpaceMask(kMaskEdge), "Mask");
    f.stones->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  }
  f.stones->SetParam("fit_blendshader_to_this", static_cast<unsigned char>(ref.fit), nxWhoUser,
                     false);
  f.stones->SetParam("invert_blendshader", static_cast<unsigned char>(ref.invert), nxWhoUser,
                     false);
  f.stones->SetParam("blend_as_stone_density", static_cast<unsigned char>(ref.asDensity), nxWhoUser,
                     false);
}

TEST(FakeStonesShader, TheStonePatternFollowsItsCellsDensityAndMask) {
  for (const StoneCase& c : StoneCases()) {
    SCOPED_TRACE(c.name);
    Fixture f;
    SetUpLike(f, c.ref);
    int stones = 0;
    for (const nxVector& pt : Grid()) {
      double coverage, height, wantCoverage, wantHeight;
      nxVector centre, wantCentre;
      f.stones->ComputeStones(f.Si(pt), c.p, c.q, c.r, c.s, c.tall, coverage, height, centre);
      c.ref.Compute(pt, c.p, c.q, c.r, c.s, c.tall, wantCoverage, wantHeight, wantCentre);
      EXPECT_NEAR(coverage, wantCoverage, 1e-6);
      EXPECT_NEAR(height, wantHeight, 1e-6);
      if (wantCoverage > 0) {
        EXPECT_NEAR((centre - wantCentre).Length(), 0.0, 1e-9);
      }
      if (wantHeight > 0) ++stones;
    }
    // Guards against a case whose settings leave hardly any stone to compare.
    EXPECT_GT(stones, 3);
  }
}

TEST(FakeStonesShader, AStoneRaisesThePointAlongItsNormalAndPushesItFromTheCentre) {
  for (unsigned char upwards : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(upwards));
    Fixture f;
    RefStones ref;
    ref.density = 0.6;
    SetUpLike(f, ref);
    f.stones->SetParam("stone_scale", 0.8, nxWhoUser, false);
    f.stones->SetParam("stone_tallness", 1.5, nxWhoUser, false);
    f.stones->SetParam("pancake_effect", 0.7, nxWhoUser, false);
    f.stones->SetParam("only_displace_upwards", upwards, nxWhoUser, false);
    int moved = 0;
    for (const nxVector& pt : Grid()) {
      nxShadingInterface& si = f.Si(pt);
      si.N() = nxVector(0.6, 0.8, 0);  // the shading normal leans; Ng stays +Y
      ASSERT_TRUE(f.stones->Displace(si));
      double coverage, h;
      nxVector c;
      // The variation size is 8 because the scale parameter counts in stone sizes: 10 x 0.8.
      // Displacement uses p = q = 1, whatever the triangle.
      ref.Compute(pt, 1, 1, 0.8, 8, 1.5, coverage, h, c);
      nxVector want = pt;
      if (h != 0) {
        const nxVector n = upwards ? nxVector(0, 1, 0) : nxVector(0.6, 0.8, 0);
        want = pt + n * h;
        // The push points away from the centre, brought to texture units by 0.8, and is measured
        // from the raised point, so the raise has to come first. Taking out the part along n keeps
        // the push from changing the height. For h = 0.5 it is at most 0.35 long.
        const nxVector u = (want - c * 0.8).Normalized();
        want = want + (u - n * n.Dot(u)) * (0.7 * h);
        ++moved;
      }
      EXPECT_NEAR((si.P() - want).Length(), 0.0, 1e-9);
    }
    EXPECT_GT(moved, 10);
  }
}

TEST(FakeStonesShader, ShadingFadesByTheFootprintAndVariesTheColourPerStone) {
  Fixture f;
  RefStones ref;
  ref.density = 0.5;
  SetUpLike(f, ref);
  f.stones->SetParam("diffuse_colour", nxManRgb(0.8f, 0.5f, 0.25f, 0), nxWhoUser, false);
  f.stones->SetParam("variation_in_red", 0.3, nxWhoUser, false);
  f.stones->SetParam("variation_in_green", 0.6, nxWhoUser, false);
  f.stones->SetParam("variation_in_blue", 0.9, nxWhoUser, false);
  // Triangles from well resolved to nearly unresolved stones: F = 0.7071 x the spread's length.
  int coloured = 0;
  for (double triangle : {0.01, 0.7, 1.4, 3.0}) {
    for (const nxVector& pt : Grid()) {
      SCOPED_TRACE(testing::Message() << "triangle " << triangle << " at " << pt.x << ", " << pt.z);
      nxShadingInterface& si = f.Si(pt, triangle);
      si.Cutil() = nxFCol(0.1f, 0.2f, 0.3f);
      ASSERT_TRUE(f.stones->Shade(si));
      const double footprint = std::sqrt(2.0) * triangle * 0.7071;
      const auto smooth = [](double t) { return t < 0 ? 0 : t > 1 ? 1 : t * t * (3 - 2 * t); };
      // The four triangles give p of 1, about 0.998, 0.40 and 0.06. The variation is ten times
      // larger, so q stays 1 throughout.
      const double p = smooth(1.0 / footprint * 0.75 - 0.1);
      const double q = smooth(10.0 / footprint * 0.75 - 0.1);
      double m, h;
      nxVector c;
      ref.Compute(pt, p, q, 1, 10, 0.5, m, h, c);
      nxFCol want(0.1f, 0.2f, 0.3f);
      if (m != 0) {
        nxFCol col = nxManRgb(0.8f, 0.5f, 0.25f, 0).ToRender();
        if (p > 0) {
          // Floor, not a cast alone, keeps cells on both sides of 0 apart: -0.3 goes to -1, not 0.
          // The centre is the same all over a stone, so the stone gets one colour.
          const int32_t cell[3] = {static_cast<int32_t>(std::floor(10 * c.x)),
                                   static_cast<int32_t>(std::floor(10 * c.y)),
                                   static_cast<int32_t>(std::floor(10 * c.z))};
          // One number drives all three channels and fades out with p. A noise of 0.25 at p = 1
          // gives x = 0.5, so red is scaled by 1.15, green by 1.3 and blue by 1.45.
          const double x = nxCellNoise3(cell) * 2 * p;
          col.r *= static_cast<float>(1 + 0.3 * x);
          col.g *= static_cast<float>(1 + 0.6 * x);
          col.b *= static_cast<float>(1 + 0.9 * x);
        }
        const float w = static_cast<float>(m);
        want =
            nxFCol(0.1f + (col.r - 0.1f) * w, 0.2f + (col.g - 0.2f) * w, 0.3f + (col.b - 0.3f) * w);
        ++coloured;
      }
      EXPECT_NEAR(si.Cutil().r, want.r, 1e-5);
      EXPECT_NEAR(si.Cutil().g, want.g, 1e-5);
      EXPECT_NEAR(si.Cutil().b, want.b, 1e-5);
    }
  }
  EXPECT_GT(coloured, 100);
}

}  // namespace
