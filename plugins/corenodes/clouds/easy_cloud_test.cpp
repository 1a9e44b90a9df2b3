// Tests of the easy cloud: its creation values, service fractals, change rules and the density
// callbacks' shifts and values.
#include "plugins/corenodes/clouds/easy_cloud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

using EasyCloud::CloudShader;

// A new easy cloud as the editor makes it.
struct Cloud {
  // Gtest's ASSERT macros cannot be used in a constructor, so a failed load only records a failure
  // and node can end up null. A test that must stop in that case checks node itself.
  Cloud() {
    EXPECT_TRUE(corenodestest::LoadCoreNodes());
    node = static_cast<CloudShader*>(nxCreateObject("easy_cloud", nullptr, 0));
    if (node) node->OnFirstCreate();
  }
  ~Cloud() { nxDestroyObject(node); }
  CloudShader* node;
};

// Starts from -1, so an unreadable parameter gives a value none of the seed checks expect, next to
// the failure that prints its name.
int GetInt(nxBase* n, const char* name) {
  int v = -1;
  EXPECT_TRUE(n->GetParam(name, v, nullptr)) << name;
  return v;
}

// When the name is missing, the index stays whatever FindParam leaves, so the answer means
// nothing; the failure recorded just before is what counts.
bool Enabled(const nxBase& n, const char* name) {
  int i = 0;
  EXPECT_TRUE(n.FindParam(i, name)) << name;
  return n.IsParamGuiEnabled(i);
}

TEST(EasyCloud, ANewCloudHasItsCreationValuesAndThreeServiceFractals) {
  Cloud cloud;
  ASSERT_NE(cloud.node, nullptr);
  CloudShader& c = *cloud.node;
  EXPECT_EQ(c.ParamName(0), c.ParamName(0));
  int i = -1;
  ASSERT_TRUE(c.FindParam(i, "easycloud_version"));
  int seedIndex = -1;
  ASSERT_TRUE(c.FindParam(seedIndex, "seed"));
  EXPECT_LT(i, seedIndex);  // declared by the constructor, before everything else
  EXPECT_DOUBLE_EQ(c.cloudBaseAltitude, 3000.0);
  EXPECT_DOUBLE_EQ(c.cloudDepth, 1000.0);
  // The altitude follows from the other two values as the middle of the layer: 3000 + 1000 / 2 =
  // 3500.
  EXPECT_DOUBLE_EQ(c.cloudAltitude, 3500.0);
  EXPECT_DOUBLE_EQ(c.edgeSharpness, 5.0);
  EXPECT_DOUBLE_EQ(c.cloudDensity, 0.1);
  EXPECT_DOUBLE_EQ(c.quality, 0.5);
  EXPECT_TRUE(c.addMicroWisps);
  EXPECT_FALSE(c.mHideSeed);
  ASSERT_NE(c.mDepthFractal, nullptr);
  ASSERT_NE(c.mWispsFractal, nullptr);
  ASSERT_NE(c.mMicroWispsFractal, nullptr);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test and the
  // rest of the name is left open.
  EXPECT_EQ(std::string(c.mDepthFractal->Name().Str()).rfind("Depth fractal ", 0), 0u);
  EXPECT_EQ(std::string(c.mWispsFractal->Name().Str()).rfind("Final wisps fractal ", 0), 0u);
  EXPECT_EQ(c.NumChildren(), 0);  // no density fractal child, the services are outside the tree
  // The fractals are held as nxBase pointers and the layer's slots as nxShader pointers, so the
  // cast brings both sides to one type. Micro wisps fill the density slot, while the depth and
  // wisps fractals take function slots 1 and 2.
  EXPECT_EQ(c.mDensityShaderNode, dynamic_cast<nxShader*>(c.mMicroWispsFractal));
  EXPECT_EQ(c.mFunctionShaders[1], dynamic_cast<nxShader*>(c.mDepthFractal));
  EXPECT_EQ(c.mFunctionShaders[2], dynamic_cast<nxShader*>(c.mWispsFractal));
}

TEST(EasyCloud, SeedsFollowTheCloudSeed) {
  Cloud cloud;
  CloudShader& c = *cloud.node;
  ASSERT_TRUE(c.SetParam("seed", 1234, nxWhoUser, true));
  EXPECT_EQ(GetInt(c.mWispsFractal, "seed"), 1234);
  // The micro wisps seed is the cloud seed plus 10, which keeps its pattern apart from that of the
  // wisps fractal.
  EXPECT_EQ(GetInt(c.mMicroWispsFractal, "seed"), 1244);
  // The depth seed is not an offset: it is the low byte of the first output of a generator seeded
  // with the cloud seed, so it lies in 0 to 255. A second generator with the same seed repeats
  // that draw here.
  nxMersenneTwister g;
  g.sgenrand(1234);
  EXPECT_EQ(GetInt(c.mDepthFractal, "seed"), static_cast<int>(g.genrand() & 0xff));
}

TEST(EasyCloud, ANewCumulusOffersVariationButNotGrowth) {
  Cloud cloud;
  const CloudShader& c = *cloud.node;
  // The enabled states below hold for type 1 with model 1, so a change of the defaults stops the
  // test here instead of failing with misleading messages.
  ASSERT_EQ(c.easycloudType, 1);
  ASSERT_EQ(c.easycloudModel, 1);
  EXPECT_TRUE(Enabled(c, "easycloud_model"));
  EXPECT_TRUE(Enabled(c, "easycloud_variation"));
  EXPECT_FALSE(Enabled(c, "easycloud_growth"));
}

TEST(EasyCloud, TypeAndModelRules) {
  Cloud cloud;
  CloudShader& c = *cloud.node;
  // Model 0 has to be set first, or the step to type 3 would find the model at 1 already and prove
  // nothing about forcing it.
  c.SetParam("easycloud_model", 0, nxWhoUser, true);
  c.SetParam("easycloud_type", 3, nxWhoUser, true);
  EXPECT_EQ(c.easycloudModel, 1);
  EXPECT_FALSE(Enabled(c, "easycloud_model"));
  c.SetParam("easycloud_type", 1, nxWhoUser, true);
  // Going back to type 1 frees the control but does not restore the earlier 0: the forced model
  // stays.
  EXPECT_EQ(c.easycloudModel, 1);
  EXPECT_TRUE(Enabled(c, "easycloud_model"));
  c.SetParam("easycloud_model", 0, nxWhoUser, true);
  EXPECT_FALSE(Enabled(c, "easycloud_variation"));
  EXPECT_FALSE(Enabled(c, "easycloud_growth"));
}

// Comparing as text lets one table hold integer, floating-point and choice parameters. A null node
// or unknown name gives a "missing" string, so the comparison fails with a readable message
// instead of crashing.
std::string ParamText(nxBase* n, const char* name) {
  int i = 0;
  if (!n || !n->FindParam(i, name)) return "missing " + std::string(name);
  nxString text;
  n->GetStringFromParam(i, text, nullptr);
  return text.Str();
}

TEST(EasyCloud, TypeAndModelSetTheServiceFractals) {
  // One row of the table: the type and model to set, then the scale ratios and fractal parameters
  // they must produce. A null text means the value is not checked, as for the dry mix of the row
  // whose damping is 0.
  struct Case {
    int type, model;
    double depthRatio, wispsRatio;
    const char* depth[8];  // contrast, roughness, gully smoothing, noise variation, variation
                           // method, damping, dry mix, coverage adjust
    const char* wisps[2];  // roughness, noise variation
  };
  const Case kCases[] = {
      {1, 1, 1, 2, {"0.5", "1", "0.01", "0", "1", "1", "0.5", "0.5"}, {"1.5", "-0.25"}},
      {1, 0, 1, 4, {"0.5", "1", "0.01", "0", "1", "0", nullptr, "0.5"}, {"2", "-0.5"}},
      {2, 1, 2, 4, {"0.65", "1.4", "0.1", "0.5", "-100", "1", "0.5", "0"}, {"1.5", "-0.25"}},
      {3, 1, 8, 8, {"0.65", "1.4", "0.1", "0.5", "-100", "1", "0.5", "0"}, {"1.5", "-0.25"}},
  };
  const char* const depthNames[8] = {
      "contrast",         "roughness",    "gully_smoothing",      "noise_variation",
      "variation_method", "damp_lead-in", "damp_lead-in_dry_mix", "coverage_adjust"};
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.type << " " << k.model);
    // Each row gets its own cloud, so a parameter that one type sets and another leaves alone
    // cannot carry over between rows.
    Cloud cloud;
    CloudShader& c = *cloud.node;
    // The model goes first and the type last, so the type's own rules have the final word. The
    // rows above type 1 all use model 1, the value that type 3 forces.
    c.SetParam("easycloud_model", k.model, nxWhoUser, true);
    c.SetParam("easycloud_type", k.type, nxWhoUser, true);
    EXPECT_DOUBLE_EQ(c.mDepthScaleRatio, k.depthRatio);
    EXPECT_DOUBLE_EQ(c.mWispsScaleRatio, k.wispsRatio);
    for (int i = 0; i < 8; ++i) {
      if (k.depth[i]) {
        EXPECT_EQ(ParamText(c.mDepthFractal, depthNames[i]), k.depth[i]) << i;
      }
    }
    // The damper is checked for types 2 and 3 only; the cumulus rows make no claim about it.
    if (k.type > 1) {
      EXPECT_EQ(ParamText(c.mDepthFractal, "global_var_damper"), "0.9");
    }
    EXPECT_EQ(ParamText(c.mWispsFractal, "roughness"), k.wisps[0]);
    EXPECT_EQ(ParamText(c.mWispsFractal, "noise_variation"), k.wisps[1]);
    // Micro wisps share the noise variation of the wisps fractal but keep a roughness of 8 in
    // every row, whatever the type and model.
    EXPECT_EQ(ParamText(c.mMicroWispsFractal, "noise_variation"), k.wisps[1]);
    EXPECT_EQ(ParamText(c.mMicroWispsFractal, "roughness"), "8");
  }
}

TEST(EasyCloud, EvolutionMethodsMoveTheirFractals) {
  Cloud cloud;
  CloudShader& c = *cloud.node;
  c.SetParam("enable_evolution", static_cast<unsigned char>(1), nxWhoUser, true);
  c.SetParam("easycloud_evolution_method", 2, nxWhoUser, true);
  // Method 2 moves the depth fractal alone, at the default evolution speed of 10 along +y. Method
  // 1, tried below, moves the wisps at the same speed along -y.
  EXPECT_EQ(c.mDepthEvolutionVelocity, nxVector(0, 10, 0));
  EXPECT_EQ(c.mDensityEvolutionVelocity, nxVector());
  EXPECT_EQ(c.mWispsEvolutionVelocity, nxVector());
  c.SetParam("easycloud_evolution_method", 1, nxWhoUser, true);
  EXPECT_EQ(c.mWispsEvolutionVelocity, nxVector(0, -10, 0));
}

TEST(EasyCloud, DriftShiftsPtInEveryPreCallbackAndThePostPutsItBack) {
  Cloud cloud;
  CloudShader& c = *cloud.node;
  c.SetParam("enable_drift", static_cast<unsigned char>(1), nxWhoUser, true);
  nxRenderStateSetup setup;
  nxRenderState state(nullptr, nullptr, &setup);
  state.frame = 48.0;  // two seconds at 24 frames per second
  // Height 3500 above the surface is the middle of the default layer, which runs from 3000 to
  // 4000.
  state.P = c.centre + nxVector(0, c.radius + 3500.0, 0);
  const nxVector pt(100, 200, 300);
  using Pre = void (*)(nxRenderState&, CloudLayerV2&);
  using Post = void (*)(nxFCol&, nxRenderState&, CloudLayerV2&);
  const std::pair<Pre, Post> pairs[] = {
      {EasyCloud::__DensityShaderCallbackPre, EasyCloud::__DensityShaderCallbackPost},
      {EasyCloud::__DepthModulatorCallbackPre, EasyCloud::__DepthModulatorCallbackPost},
      {EasyCloud::__FinalDensityModulatorCallbackPre,
       EasyCloud::__FinalDensityModulatorCallbackPost}};
  for (const auto& pair : pairs) {
    // Each pair starts from the same point, so a shift that one pair failed to undo cannot spoil
    // the check of the next.
    state.Pt = pt;
    pair.first(state, c);
    // The default speed of 50 over two seconds gives 100 units, and the default heading of 90
    // degrees puts all of it on x. The lookup point moves by -100, so the pattern itself travels
    // towards +x.
    EXPECT_NEAR(state.Pt.x, pt.x - 100.0, 1e-9);
    EXPECT_NEAR(state.Pt.y, pt.y, 1e-9);
    EXPECT_NEAR(state.Pt.z, pt.z, 1e-6);
    nxFCol colour(0.5f, 0.5f, 0.5f);
    pair.second(colour, state, c);
    EXPECT_NEAR(state.Pt.x, pt.x, 1e-9);
    EXPECT_NEAR(state.Pt.z, pt.z, 1e-9);
    // The pre callback scales the features, and the post must return the scalar to 1 or the scale
    // would leak into later shading with this state.
    EXPECT_EQ(state.DEV_CloudFeatureScalar, 1.0);
  }
}

// Runs one callback pair of a new cloud (base 3000, depth 1000, edge sharpness 5, density 0.1,
// coverage, variation and growth 0.5, tapered) at height h above the base.
struct CallbackRun {
  // These four are read between the two callbacks, because the post resets part of the state, the
  // feature scalar among it. Only colour is taken after the post.
  double scalar = 0.0, tail = 0.0, upper = 0.0, multiplier = 0.0;
  float colour = 0.0f;
};
// The pair is 0 for density, 1 for the depth modulator and 2 for the final wisps. The state is new
// on each call, so runs depend only on the cloud's current parameters and the height.
CallbackRun RunPair(CloudShader& c, int pair, double h, float colour) {
  nxRenderStateSetup setup;
  nxRenderState state(nullptr, nullptr, &setup);
  state.P = c.centre + nxVector(0, c.radius + c.cloudBaseAltitude + h, 0);
  // With a start value of 1, the multiplier read after the pre callback can be compared directly
  // with the taper gain.
  state.DEV_FractalMultiplier = 1.0;
  CallbackRun r;
  nxFCol col(colour, colour, colour);
  if (pair == 0) EasyCloud::__DensityShaderCallbackPre(state, c);
  if (pair == 1) EasyCloud::__DepthModulatorCallbackPre(state, c);
  if (pair == 2) EasyCloud::__FinalDensityModulatorCallbackPre(state, c);
  r.scalar = state.DEV_CloudFeatureScalar;
  r.tail = state.DEV_FractalTailBoost;
  r.upper = state.DEV_FractalUpperThreshold;
  r.multiplier = state.DEV_FractalMultiplier;
  if (pair == 0) EasyCloud::__DensityShaderCallbackPost(col, state, c);
  if (pair == 1) EasyCloud::__DepthModulatorCallbackPost(col, state, c);
  if (pair == 2) EasyCloud::__FinalDensityModulatorCallbackPost(col, state, c);
  r.colour = col.r;
  return r;
}

TEST(EasyCloud, CallbacksFollowTheHeightTypeAndModel) {
  // With the default sharpness 5 and density 0.1 this is about 223.6, below the limit of half the
  // depth, which is 500.
  const double S = 50.0 / (std::sqrt(5.0) * 0.1);  // the soft region
  // This gain belongs to the middle of the layer, so it is used below only for runs at h = 500.
  const double g = 1.3725705501262766;             // the taper gain
  Cloud cloud;
  CloudShader& c = *cloud.node;
  // The expected values contain the taper gain, so they hold only while tapering is on.
  ASSERT_TRUE(c.taperTopAndBase);
  // Density: each component c -> (c - 1) m + 1, m = min(1, 100 / (t x 0.1 x 5 x 1000)).
  EXPECT_NEAR(RunPair(c, 0, 100.0, 0.5f).colour, 1.0 - 0.5 * (100.0 / (100.0 / S * 500.0)), 1e-5);
  // Here t = 10 / 223.6 = 0.045, so the quotient is 100 / 22.4 = 4.5. The limit of 1 applies and
  // the grey passes unchanged.
  EXPECT_NEAR(RunPair(c, 0, 10.0, 0.5f).colour, 0.5, 1e-6);   // m = 1
  EXPECT_NEAR(RunPair(c, 0, -50.0, 0.5f).colour, 0.5, 1e-6);  // below the base: v = 0, m = 1
  EXPECT_NEAR(RunPair(c, 0, 100.0, 0.5f).scalar, 0.5 * 1000.0 * 2.0 * 2.5e-5, 1e-12);
  // Wisps tail boost for t = h / S: 0.5 at or below the base, min(0.5, 0.01 / t), 0.01 above.
  const struct {
    double t, tail;
  } tails[] = {{-0.1, 0.5}, {0.01, 0.5}, {0.5, 0.02}, {1.0, 0.01}, {2.0, 0.01}};
  for (const auto& k : tails) {
    SCOPED_TRACE(k.t);
    // Turns the relative height back into a real one, for example t = 0.5 into about 111.8 above
    // the base.
    const CallbackRun r = RunPair(c, 2, k.t * S, 0.5f);
    EXPECT_NEAR(r.tail, k.tail, 1e-9);
    EXPECT_NEAR(r.scalar, 0.5 * 1000.0 * 2.0 * 2.5e-5, 1e-12);  // cumulus, model 1: s = 0.5
  }
  // Depth, cumulus model 1: the feature scalar follows x = h / depth.
  EXPECT_NEAR(RunPair(c, 1, 500.0, 0.5f).scalar, 0.5 * 1000.0 * 2.5e-5, 1e-12);
  // Stratus (type 3): x - (growth - 1.5 + exp(0.01 / x)), tapered; the post adds the term back.
  c.SetParam("easycloud_type", 3, nxWhoUser, true);
  {
    const CallbackRun r = RunPair(c, 1, 500.0, 0.25f);
    // With x = 0.5 the term is 0.5 - 1.5 + 1.0202 = 0.0202, so the threshold is 0.4798 x 1.3726,
    // about 0.6586.
    EXPECT_NEAR(r.upper, (0.5 - (0.5 - 1.5 + std::exp(0.02))) * g, 1e-9);
    EXPECT_NEAR(r.multiplier, g, 1e-12);
    // The factor 8 is the depth scale ratio of type 3, where cumulus with model 1 has 1.
    EXPECT_NEAR(r.scalar, 0.5 * 1000.0 * 8.0 * 2.5e-5, 1e-12);
    EXPECT_NEAR(r.colour, 0.25 + (0.5 - 1.5 + std::exp(0.02)) * g, 1e-6);
  }
  // Castellanus (type 2): p = x^sqrt(coverage), x - (exp(0.04 / p) + growth x coverage - 1.5).
  c.SetParam("easycloud_type", 2, nxWhoUser, true);
  {
    // p is about 0.6125, so the term is 1.0675 + 0.25 - 1.5 = -0.1825, where 0.25 is growth times
    // coverage. The threshold becomes about 0.9368 and the colour about -0.0005: the post does not
    // clamp a result below zero.
    const double p = std::pow(0.5, std::sqrt(0.5));
    const CallbackRun r = RunPair(c, 1, 500.0, 0.25f);
    EXPECT_NEAR(r.upper, (0.5 - (std::exp(0.04 / p) + 0.25 - 1.5)) * g, 1e-9);
    EXPECT_NEAR(r.colour, 0.25 + (std::exp(0.04 / p) + 0.25 - 1.5) * g, 1e-6);
  }
  // Type 0: c0 = 0.875 + (c0 - 0.5) x 0.25 x (0.001 + 0.999 x).
  c.SetParam("easycloud_type", 0, nxWhoUser, true);
  // If type 0 were refused, the cloud would still be castellanus and the next check would use the
  // wrong formula.
  ASSERT_EQ(c.easycloudType, 0);
  // At half height the last factor is 0.5005, which gives 0.875 + 0.125 x 0.5005 = 0.93756.
  EXPECT_NEAR(RunPair(c, 1, 500.0, 1.0f).colour, 0.875 + 0.5 * 0.25 * (0.001 + 0.999 * 0.5), 1e-6);
  // Model 0: the depth scalar's s = 0.1 + 0.9 x for cumulus.
  c.SetParam("easycloud_type", 1, nxWhoUser, true);
  c.SetParam("easycloud_model", 0, nxWhoUser, true);
  // s = 0.1 + 0.45 = 0.55 takes the place of the fixed 0.5 of model 1, giving 0.01375.
  EXPECT_NEAR(RunPair(c, 1, 500.0, 0.5f).scalar, (0.1 + 0.9 * 0.5) * 1000.0 * 2.5e-5, 1e-12);
}

TEST(EasyCloud, MaskAndOutsideTheSphere) {
  Cloud cloud;
  CloudShader& c = *cloud.node;
  nxRenderStateSetup setup;
  nxRenderState state(nullptr, nullptr, &setup);
  // Mask and paint values are kept per thread, so the test must write to the slot of the state it
  // passes in.
  const int slot = state.ShadingInterface().Thread();
  // Setting the field directly bypasses the parameter change handling, so the mask can be tested
  // without linking a mask shader.
  c.enableMask = 1;
  c.Thread(slot)->mask_value = nxFCol(0, 0, 0);
  EXPECT_EQ(c.GetMaskAndPaintValue(state), 0.0f);
  c.enablePaint = 1;
  c.Thread(slot)->mask_value = nxFCol(1, 1, 1);
  c.Thread(slot)->paint_value = 1.0f;
  // A white mask gives 1 and a paint value of 1 has no excess to add, so the sum stays at 1.
  EXPECT_NEAR(c.GetMaskAndPaintValue(state), 1.0f, 1e-3f);
  c.enableMask = c.enablePaint = 0;
  // Far outside the local sphere the wisps stay finite.
  state.P = c.localSphereCentre + nxVector(1e6, 0, 0);
  for (int model : {0, 1}) {
    c.easycloudModel = model;
    nxFCol colour(0.5f, 0.5f, 0.5f);
    EasyCloud::__FinalDensityModulatorCallbackPre(state, c);
    EasyCloud::__FinalDensityModulatorCallbackPost(colour, state, c);
    EXPECT_TRUE(std::isfinite(colour.r)) << model;
  }
}

TEST(EasyCloud, TimeWarpStartsAsALinearRampOverTheProject) {
  Cloud cloud;
  CloudShader& c = *cloud.node;
  int i = 0;
  ASSERT_TRUE(c.FindParam(i, "warped_frame_number"));
  EXPECT_FALSE(c.IsParamGuiEnabled(i));
  c.SetParam("time_warp", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_TRUE(c.IsParamGuiEnabled(i));
  ASSERT_TRUE(c.IsParamAnimated(i));
  const int first = c.GetStartFrame(), last = c.GetEndFrame();
  // A project of a single frame has no ramp to measure, so the midpoint is checked only when the
  // range has a length.
  if (last > first) {
    const double mid = (first + last) / 2.0;
    c.UpdateParamFromAnim(i, mid);
    // On the starting ramp each frame maps to itself, so evaluating the middle of the range must
    // give that same frame number, even when it is fractional.
    EXPECT_NEAR(c.warpedFrameNumber, mid, 1e-6);
  }
}

TEST(EasyCloud, MicroWispsOffLeavesNoDensityShader) {
  Cloud cloud;
  CloudShader& c = *cloud.node;
  c.SetParam("add_micro_wisps", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_EQ(c.mDensityShaderNode, nullptr);
  // Render setup runs once more to show that it does not put the micro wisps back into the slot.
  c.SetupShared();
  EXPECT_EQ(c.mDensityShaderNode, nullptr);
}

TEST(EasyCloud, SoftRegionAndProfileFollowDensitySharpnessDepthAndType) {
  Cloud cloud;
  CloudShader& c = *cloud.node;
  // 50 / (sqrt(edge_sharpness) x cloud_density), at most half the depth.
  EXPECT_NEAR(c.mSoftRegion, 50.0 / (std::sqrt(5.0) * 0.1), 1e-4);
  EXPECT_NEAR(c.mInvSoftRegion * c.mSoftRegion, 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(c.mEasyInvDepth, 1.0 / 1000.0);
  c.SetParam("cloud_density", 0.01, nxWhoUser, true);
  // The formula alone would give 50 / (2.236 x 0.01) = 2236, so the limit of half the depth, 500,
  // decides.
  EXPECT_DOUBLE_EQ(c.mSoftRegion, 500.0);
  c.SetParam("cloud_depth", 400.0, nxWhoUser, true);
  EXPECT_DOUBLE_EQ(c.mSoftRegion, 200.0);
  EXPECT_DOUBLE_EQ(c.mEasyInvDepth, 1.0 / 400.0);
  c.SetParam("cloud_density", 0.1, nxWhoUser, true);
  // Sharpness 16 has the root 4 and gives 125, below the limit of 200. At sharpness 5 the value
  // 223.6 would still be cut to 200 and hide the formula.
  c.SetParam("edge_sharpness", 16.0, nxWhoUser, true);
  EXPECT_NEAR(c.mSoftRegion, 50.0 / (4.0 * 0.1), 1e-4);
  const struct {
    int type;
    double exponent, inverse;
  } kCases[] = {{1, 3.0, 1.0 / 3.0}, {2, 1.5, 2.0 / 3.0}, {3, 1.5, 2.0 / 3.0}, {1, 3.0, 1.0 / 3.0}};
  // One cloud passes through all rows, and type 1 comes again at the end to show that the cumulus
  // exponent returns after the others.
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.type);
    c.SetParam("easycloud_type", k.type, nxWhoUser, true);
    EXPECT_DOUBLE_EQ(c.mProfileExponent, k.exponent);
    EXPECT_DOUBLE_EQ(c.mInvProfileExponent, k.inverse);
  }
}

TEST(EasyCloud, CumulusBaseCurveIsContinuousAndXAboveTheSoftRegion) {
  Cloud cloud;
  CloudShader& c = *cloud.node;
  // For a new cloud the edge lies at 223.6 x 0.001 x 3, about 0.67, so the 0.9 tested below is in
  // the part where the curve returns x.
  const double edge = c.mSoftRegion * c.mEasyInvDepth * c.mProfileExponent;
  EXPECT_NEAR(c.CumulusBaseCurve(edge - 1e-9), c.CumulusBaseCurve(edge + 1e-9), 1e-6);
  EXPECT_NEAR(c.CumulusBaseCurve(0.9), 0.9, 1e-9);
}

}  // namespace

TEST(EasyCloud, RaysUpThroughACloudWithMovedTexturesMeetCloud) {
  Cloud cloud;
  CloudShader& c = *cloud.node;
  // Full coverage makes it likely that some of the few rays meet cloud.
  ASSERT_TRUE(c.SetParam("easycloud_coverage", 1.0, nxWhoUser, true));
  c.SetupShared();
  nxAtmosList list;
  ASSERT_TRUE(list.Add(&c, nxSceneGroupAffector()));
  int cloudy = 0;
  for (int k = 0; k < 16; ++k) {
    nxRenderStateSetup setup;
    nxRenderState state(nullptr, nullptr, &setup);
    // The sixteen start points lie 1000 units apart along x, and each ray runs 10000 units
    // straight up.
    const nxVector ground = c.localSphereCentre + nxVector(1000.0 * k, -c.cloudBaseAltitude, 0);
    state.Eye = state.RootEye = ground;
    state.P = ground + nxVector(0, 10000, 0);
    state.LightDepth = 1;
    state.RayRecursionDepth = 1;
    state.doCo = 1;
    state.ResetShadeAttributesCOA();
    // Opacity starts at zero, so whatever is there after Shade was added by the list, which holds
    // this cloud alone.
    state.Oo_atmo = nxFCol();
    list.Shade(state.ShadingInterface());
    if (state.Oo_atmo.r > 0.01f) ++cloudy;
  }
  // One ray with cloud is enough, since the pattern may leave gaps along the others.
  EXPECT_GT(cloudy, 0);
}

TEST(EasyCloud, TheCreateFunctionSetsTheLayerSwitchesAndHidesItsVersion) {
  // Calls the factory itself and never OnFirstCreate, so the switches are seen as creation leaves
  // them, without the editor's first-time settings.
  std::unique_ptr<nxBase> node(EasyCloud::Create());
  auto* c = dynamic_cast<CloudShader*>(node.get());
  ASSERT_NE(c, nullptr);
  // The switches the cloud layer reads when it declares its parameters later.
  EXPECT_TRUE(c->mHideCloudAltitude);
  EXPECT_FALSE(c->mHideSeed);
  EXPECT_TRUE(c->mHideShapeTweaks);
  EXPECT_TRUE(c->mHideDensityFunctions);
  EXPECT_TRUE(c->mBaseAltitudeIsPrimary);
  EXPECT_FALSE(c->mDeclareScatteringColour);
  EXPECT_TRUE(c->mMergeFunctionsAndTweaksTabs);
  EXPECT_FALSE(c->mCreateDensityFractal);
  int i = -1;
  ASSERT_TRUE(c->FindParam(i, "easycloud_version"));
  // The next check reads the entry before this one, so index 0 must be ruled out first.
  ASSERT_GT(i, 0);
  // The version is hidden by a pair of layout entries directly around it; a parameter declared
  // between them would be hidden as well.
  EXPECT_EQ(c->ParamType(i - 1), kNxParamGuiLayout + kNxGuiBeginHidden);
  EXPECT_EQ(c->ParamType(i + 1), kNxParamGuiLayout + kNxGuiEndHidden);
  EXPECT_EQ(c->ParamType(i), kNxParamInt);
  EXPECT_EQ(c->easycloudVersion, 0);
}
