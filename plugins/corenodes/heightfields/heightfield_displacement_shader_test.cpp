// Tests of the heightfield displacement shader: its warnings, placement, border fade, masks,
// fractal warps, flattening, colour, link resolution, first creation, preview and threads.
#include "plugins/corenodes/heightfields/heightfield_displacement_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/foundation/noise.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/heightfield.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/heightfields/shader_sampling.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

// The construction test compares captured output with this string exactly, so a changed word, a
// swapped line or a lost newline fails it. The project load test searches for two copies back to
// back, which also rules out output between the warnings of the two nodes.
const std::string kWarnings =
    "Warning: Heightfield displacement shader is a deprecated class which may not work in "
    "future versions of Lumivale.\n"
    "Warning: Heightfield displacement shader is not safe for multi-threaded rendering. Use a "
    "Heightfield shader instead.\n";

// A heightfield holding samples the test writes; can be made to fail its computation.
class GridHf : public nxHeightfield {
 public:
  // The samples are written first, then the height range is found from them and the field is
  // marked valid. Shading by height and masking by heightfield depend on that range, so a test
  // that wants other samples calls Fill again instead of writing pixels alone. Values are narrowed
  // to float, which is why expected heights come from HfZLookupSmooth and not from the formula
  // passed in.
  template <typename F>
  void Fill(int w, int h, F f) {
    Init(0, 0, w, h);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) Pixel(i, j) = static_cast<float>(f(i, j));
    HfFindZRange();
    HfValidate();
  }
  // Writes no samples itself and just reports the outcome. Setting fails on a field that Fill has
  // validated is not enough: the failing case below also calls HfInvalidate, so that the field is
  // computed again.
  int HfOperateImp() override { return fails ? 0 : 1; }
  bool fails = false;
};

// The tree must stay declared before field, because the initializer of field already calls
// tree.Add. Field is also the first node added, and the deletion case relies on this when it
// destroys child 0.
struct Fixture {
  nxshadetest::Tree tree;
  GridHf* field = tree.Add(new GridHf, "Field");
  HeightfieldDisplacementShader* shader = nullptr;
  nxShadingState state;

  // Brings a new shader to a state where the added height is simply the sample under the point.
  // With the class defaults, a fade of 0.1, the fractal warp and flattening would all alter the
  // result. The constructor's warnings are captured to keep them out of the test log.
  Fixture() {
    nxtest::Capture([&] { shader = tree.Add(new HeightfieldDisplacementShader, "Shader"); });
    // With a constant height of 1 and a multiplier of 1, the height added at a point equals the
    // weight of the effect there. The fade and mask tests read weights this way.
    field->Fill(11, 11, [](int, int) { return 1; });
    Set("heightfield", nxString("Field"));
    // Plain placement: no fade, no detail, no flattening.
    Set("border_blending", 0.0);
    Set("add_fractal_detail", static_cast<unsigned char>(0));
    Set("flatten_surface_first", static_cast<unsigned char>(0));
  }
  // T is deduced from the argument, so switches are passed as unsigned char, the type of their
  // fields. A failed ASSERT_TRUE inside this helper leaves the helper but not the calling test,
  // which then runs on with the old value; the parameter name in the message tells which call it
  // was.
  template <typename T>
  void Set(const char* name, const T& value) {
    ASSERT_TRUE(shader->SetParam(name, value, nxWhoSystem, true)) << name;
  }
  // A string argument picks this overload over the template, since a plain function wins when both
  // match equally. It lets the caller choose who makes the change, which decides whether a mask
  // link also moves its switch.
  void Set(const char* name, const nxString& link, nxBase* changer = nxWhoSystem) {
    ASSERT_TRUE(shader->SetParam(name, link, changer)) << name;
  }
  // What the render does before its threads shade: the links as they stand now.
  void StartRender() {
    nxRenderingInterface ri;
    shader->StartRender(ri);
  }
  // A shading point of a render started now.
  nxShadingInterface& At(const nxVector& p, const nxVector& ng = nxVector(0, 1, 0)) {
    // Starting a render here makes the point see links set since the previous call. It also means
    // that tests of a link changed during a render, or of calls outside one, must take the shading
    // interface from state directly. No FinishRender follows, so the shader stays in its render
    // after this returns.
    StartRender();
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pg() = si.Pt() = p;
    si.N() = si.Ng() = ng;
    si.RenderState()->doCd = 1;
    si.RenderState()->doCo = 1;
    // Colour and BSDF are emptied so that lobes or emission from an earlier Shade don't count in
    // the next check. Tests that need a background to blend with write it after this call.
    si.Cutil() = nxFCol();
    si.Bsdf().Clear();
    return si;
  }
  // The height added at a point.
  double Height(const nxVector& p) {
    nxShadingInterface& si = At(p);
    // Displace also succeeds where the point is left alone, for example outside the field, so such
    // points give a height of 0 and not a failure. Tests of missing links call Displace
    // themselves.
    EXPECT_TRUE(shader->Displace(si));
    return si.P().y - p.y;
  }
};

TEST(HeightfieldDisplacementShader, WarnsTwiceAtEveryConstructionProjectLoadsIncluded) {
  nxtest::Output o = nxtest::Capture([] { HeightfieldDisplacementShader shader; });
  EXPECT_EQ(o.out, kWarnings);
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  nxBase root;
  bool ok = false;
  o = nxtest::Capture([&] {
    ok = nxBaseXML::ReadBuffer(root,
                               "<lumivale_clip>\n"
                               "<heightfield_displacement_shader name=\"A\"/>\n"
                               "<heightfield_displacement_shader name=\"B\"/>\n"
                               "</lumivale_clip>\n",
                               "lumivale_clip");
  });
  ASSERT_TRUE(ok);
  // Both in order for each node read, between the reader's own lines.
  EXPECT_NE(o.out.find(kWarnings + kWarnings), std::string::npos) << o.out;
  // Read from a file: no load node is made.
  EXPECT_EQ(root.NumChildren(), 2);
  while (root.NumChildren() > 0) root.DestroyChild(root.NumChildren() - 1, false);
}

TEST(HeightfieldDisplacementShader, DeclaresItsParametersInOrder) {
  Fixture f;
  HeightfieldDisplacementShader& s = *f.shader;
  EXPECT_TRUE(s.IsTrue("is_heightfield_related"));
  // Starting at -1 lets the first parameter have index 0. Indices must rise strictly but may have
  // gaps, so a parameter inserted between two listed ones passes, while a reordered one fails.
  int previous = -1;
  for (const char* name : {"heightfield",
                           "view_button",
                           "location_tab",
                           "flip_x",
                           "flip_y",
                           "position_center",
                           "position_lower_left",
                           "position",
                           "color_tab",
                           "diffuse_color",
                           "ambient_light_color",
                           "shade_by_light",
                           "shade_by_height",
                           "displacement_tab",
                           "height_multiplier",
                           "flatten_surface_first",
                           "fractal_tab",
                           "add_fractal_detail",
                           "fractal_amount",
                           "fractal_scale_adjust",
                           "fractal_variation",
                           "fractal_roughness",
                           "fractal_flow_factor",
                           "border_blending",
                           "blend_by_heightfield",
                           "blending_heightfield",
                           "blend_by_shader",
                           "blending_shader",
                           "fit_blendshader_to_this",
                           "invert_blendshader"}) {
    SCOPED_TRACE(name);
    int index = -1;
    ASSERT_TRUE(s.FindParam(index, name));
    EXPECT_GT(index, previous);
    previous = index;
  }
  // The defaults are read from a new shader because the fixture has already overwritten some of
  // them, border_blending among them.
  std::unique_ptr<HeightfieldDisplacementShader> fresh;
  nxtest::Capture([&] { fresh = std::make_unique<HeightfieldDisplacementShader>(); });
  EXPECT_EQ(fresh->positionLowerLeft, 1);
  EXPECT_EQ(fresh->positionCenter, 0);
  EXPECT_EQ(fresh->fractalScaleAdjust, 2.0);
  EXPECT_EQ(fresh->fitBlendShaderToThis, 1);
  EXPECT_EQ(fresh->borderBlending, 0.1);
  EXPECT_TRUE(fresh->HasDisplacement());
}

// v(i, j) = 1 + i + 10 j on 4 x 3 points, 2 m apart in X and 3 m in Y, Z scale 0.5.
TEST(HeightfieldDisplacementShader, PlacementByTheTwoPositionSwitches) {
  struct Case {
    const char* what;
    unsigned char centre, lowerLeft;
    nxVector at;
    bool inside;
    double hx, hy;
  };
  // The grid spans 3 x 2 = 6 m in X and 2 x 3 = 6 m in Z. From the lower left, x = 103 gives hx =
  // (103 - 100) / 2 = 1.5 and z = 53 gives hy = 1. Centred, the first sample sits at (97, 47), so
  // the position itself gives the same 1.5 and 1. With neither switch the position is ignored. The
  // far edge is excluded: x = 106 gives hx = 3, the last column, and counts as outside.
  const Case kCases[] = {
      {"lower left: first sample at the position", 0, 1, {100, 0, 50}, true, 0, 0},
      {"lower left: inside", 0, 1, {103, 0, 53}, true, 1.5, 1},
      {"lower left: the last column is outside", 0, 1, {106, 0, 50}, false, 0, 0},
      {"lower left: the last row is outside", 0, 1, {100, 0, 56}, false, 0, 0},
      {"lower left: before the first sample", 0, 1, {99.99, 0, 50}, false, 0, 0},
      {"centre: the middle at the position", 1, 0, {100, 0, 50}, true, 1.5, 1},
      {"neither: the first sample at the origin", 0, 0, {1, 0, 3}, true, 0.5, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.field->Fill(4, 3, [](int i, int j) { return 1 + i + 10 * j; });
    f.field->HfSetScale(2, 3, 0.5);
    f.field->HfSetScaleEnabled(1);
    f.Set("position", nx2Vector(100, 50));
    // The switches are written straight to the fields, so the handling that makes them exclude
    // each other does not run and each case gets the pair it states.
    f.shader->positionCenter = c.centre;
    f.shader->positionLowerLeft = c.lowerLeft;
    const double expected = c.inside ? 0.5 * f.field->HfZLookupSmooth(c.hx, c.hy, nullptr) : 0.0;
    EXPECT_DOUBLE_EQ(f.Height(c.at), expected);
  }
}

TEST(HeightfieldDisplacementShader, ThePositionSwitchesExcludeEachOther) {
  Fixture f;
  f.Set("position_center", static_cast<unsigned char>(1));
  EXPECT_EQ(f.shader->positionLowerLeft, 0);
  f.Set("position_lower_left", static_cast<unsigned char>(1));
  EXPECT_EQ(f.shader->positionCenter, 0);
  // Switching one off does not switch the other on. Both off is a valid third state, which places
  // the first sample at the origin.
  f.Set("position_lower_left", static_cast<unsigned char>(0));
  EXPECT_EQ(f.shader->positionCenter, 0);
  EXPECT_EQ(f.shader->positionLowerLeft, 0);
}

// A constant field of 1 on 11 x 11 points (10 x 10 spacings): the height is the weight.
TEST(HeightfieldDisplacementShader, BorderFadeAndDownwardFaces) {
  struct Case {
    const char* what;
    double border;
    double x;
    double expected;
  };
  // The fade is a fraction of the field's size: 0.1 of 10 spacings is a band 1 spacing wide.
  // Inside it the weight follows 3t² - 2t³. At x = 9.75 the far border is 0.25 away, so t = 0.25
  // and the weight is 0.1875 - 0.03125 = 0.15625. The tests keep z at 5, far from the other two
  // borders, so X alone decides.
  const Case kCases[] = {
      {"no fade: first column", 0.0, 0.0, 1.0},
      {"no fade: last column left alone", 0.0, 10.0, 0.0},
      {"negative fade is none", -0.5, 9.99, 1.0},
      {"fade: the border", 0.1, 0.0, 0.0},
      {"fade: half a tenth in", 0.1, 0.5, 0.5},
      {"fade: a tenth in", 0.1, 1.0, 1.0},
      {"fade: a quarter of the band from the far border", 0.1, 9.75, 0.15625},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.Set("border_blending", c.border);
    EXPECT_NEAR(f.Height({c.x, 0, 5}), c.expected, 1e-12);
  }
  Fixture f;
  // The geometric normal points down, so the point keeps its height of 2 although it lies in the
  // middle of the field, where an upward face would rise to 3. Displace still reports success.
  nxShadingInterface& si = f.At({5, 2, 5}, nxVector(0, -1, 0));
  EXPECT_TRUE(f.shader->Displace(si));
  EXPECT_EQ(si.P().y, 2.0);
  f.Set("height_multiplier", 0.0);
  EXPECT_EQ(f.Height({5, 2, 5}), 0.0);
}

TEST(HeightfieldDisplacementShader, FlipsFlatteningAndHeightMultiplier) {
  Fixture f;
  // The factor 100 on j keeps the axes apart, so a flip of the wrong axis or swapped coordinates
  // can't give the same height by chance. Flipping mirrors within the 10 spacings: 2 becomes 8 and
  // 3 becomes 7.
  f.field->Fill(11, 11, [](int i, int j) { return i + 100 * j; });
  const double at = f.field->HfZLookupSmooth(2, 3, nullptr);
  EXPECT_DOUBLE_EQ(f.Height({2, 0, 3}), at);
  f.Set("flip_x", static_cast<unsigned char>(1));
  EXPECT_DOUBLE_EQ(f.Height({2, 0, 3}), f.field->HfZLookupSmooth(8, 3, nullptr));
  f.Set("flip_y", static_cast<unsigned char>(1));
  EXPECT_DOUBLE_EQ(f.Height({2, 0, 3}), f.field->HfZLookupSmooth(8, 7, nullptr));
  f.Set("flip_x", static_cast<unsigned char>(0));
  f.Set("flip_y", static_cast<unsigned char>(0));
  f.Set("height_multiplier", 2.0);
  EXPECT_DOUBLE_EQ(f.Height({2, 0, 3}), 2 * at);
  // Flattening with a half weight (half way into a fade of 0.4) first halves the height the
  // surface had.
  f.Set("flatten_surface_first", static_cast<unsigned char>(1));
  // A fade of 0.4 makes a band of 4 spacings, so hx = 2 is half way in and has weight 0.5. hy = 5
  // lies beyond the band and adds no fade. Flattening scales the old height of 10 by 1 - 0.5, then
  // the field adds 0.5 x 2 x mid.
  f.Set("border_blending", 0.4);
  const double mid = f.field->HfZLookupSmooth(2, 5, nullptr);
  nxShadingInterface& si = f.At({2, 10, 5});
  EXPECT_TRUE(f.shader->Displace(si));
  EXPECT_NEAR(si.P().y, 0.5 * 10 + 0.5 * 2 * mid, 1e-9);
  EXPECT_EQ(si.P().x, 2.0);
  EXPECT_EQ(si.P().z, 5.0);
}

TEST(HeightfieldDisplacementShader, NoWarpWithoutAmountScaleOrVariation) {
  struct Case {
    const char* what;
    const char* name;
    double value;
  };
  for (const Case& c : {Case{"amount 0", "fractal_amount", 0.0},
                        Case{"scale adjust 0", "fractal_scale_adjust", 0.0},
                        Case{"variation 0", "fractal_variation", 0.0}}) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.field->Fill(11, 11, [](int i, int j) { return std::sin(i * 0.7) * 5 + j * j; });
    const double plain = f.Height({3.3, 0, 4.4});
    f.Set("add_fractal_detail", static_cast<unsigned char>(1));
    const double warped = f.Height({3.3, 0, 4.4});
    // Shows first that the warp moves this point; otherwise the equality below would hold even if
    // the zero setting had no effect.
    EXPECT_NE(warped, plain);
    f.Set(c.name, c.value);
    // The comparison is exact, so a zero must leave the position untouched, not merely close.
    // Scale and variation also serve as divisors in the warp, where the point is divided by the
    // scale and the gain contains 1 / variation, so their zeros need a way round the formula.
    EXPECT_EQ(f.Height({3.3, 0, 4.4}), plain);
  }
}

// With roughness 0 only the coarsest octave is left: one noise pair at frequency 1.
TEST(HeightfieldDisplacementShader, OctaveSumOfTheCoarsestOctave) {
  Fixture f;
  f.Set("fractal_roughness", 0.0);
  f.Set("fractal_variation", 0.7);
  double ox = 0, oy = 0;
  f.shader->OctaveSum(0.3, 1.9, ox, oy);
  // Offsets 0 and 5 give the X and Y displacement separate places in the noise, so the two don't
  // move in step. The third coordinate is the offset's z alone, which makes each a flat slice
  // through 3D noise.
  const nxVector o1 = nxNoff3(0), o2 = nxNoff3(5);
  const double p1[3] = {0.3 + o1.x, 1.9 + o1.y, o1.z};
  const double p2[3] = {0.3 + o2.x, 1.9 + o2.y, o2.z};
  EXPECT_NEAR(ox, nxLerpNoise3(p1) * 0.7, 1e-14);
  EXPECT_NEAR(oy, nxLerpNoise3(p2) * 0.7, 1e-14);
  EXPECT_NE(ox, 0.0);
}

TEST(HeightfieldDisplacementShader, PlainWarpAndTheFlowWarpsSectorZeroDirections) {
  Fixture f;
  f.Set("fractal_amount", 0.8);
  f.Set("fractal_scale_adjust", 2.0);
  f.Set("fractal_variation", 0.5);
  // OctaveSum already has the variation as its amplitude, and 1 / variation takes it out again,
  // leaving the amount to set the strength: 0.8 / 0.5 = 1.6. The scale of 2 divides the point
  // before the noise and multiplies the offset afterwards, so ox moves x by 3.2 ox.
  const double gain = 0.8 * (1 / 0.5);
  double ox, oy;
  // Plain warp.
  double x = 3.0, y = 4.0;
  // The fixture has add_fractal_detail off, yet this direct call still warps. The method does not
  // consult that switch, so its callers have to.
  f.shader->AddFractalDetail(x, y);
  f.shader->OctaveSum(3.0 / 2, 4.0 / 2, ox, oy);
  EXPECT_DOUBLE_EQ(x, 3.0 + ox * gain * 2);
  EXPECT_DOUBLE_EQ(y, 4.0 + oy * gain * 2);
  // A flow factor at or below -1 falls back to the plain warp.
  f.Set("fractal_flow_factor", -1.0);
  x = 3.0, y = 4.0;
  f.shader->AddFractalDetail(x, y);
  EXPECT_DOUBLE_EQ(x, 3.0 + ox * gain * 2);
  // Flow warp on a flat field: no slope, so sector 0 with direction (0, 1) and nothing of the
  // next direction; the point is squeezed along Y by 1 / (1 + flow).
  f.Set("fractal_flow_factor", 1.0);
  f.StartRender();
  x = 3.0, y = 4.0;
  f.shader->AddFractalDetail(x, y);
  // With flow 1 the distance along (0, 1) is halved, so y = 4 becomes 2 before the division by the
  // scale, while x stays 3. The offset is then enlarged by sqrt(2) as well as by the gain and the
  // scale, and is added to the unsqueezed point.
  f.shader->OctaveSum(3.0 / 2, 2.0 / 2, ox, oy);
  EXPECT_DOUBLE_EQ(x, 3.0 + ox * gain * (std::sqrt(2.0) * 2));
  EXPECT_DOUBLE_EQ(y, 4.0 + oy * gain * (std::sqrt(2.0) * 2));
}

// A gentle slope whose downhill direction lies inside sector 0: both sector directions share
// the warp by the fraction of the sector.
TEST(HeightfieldDisplacementShader, FlowWarpMixesTheTwoDirectionsOfItsSector) {
  Fixture f;
  // The slopes are about gx = -0.1 and gy = -1, so the angle is asin(0.0995) = 0.0997. Times 2 pi
  // that gives B = 0.626: sector 0, with weights 0.374 for its first direction and 0.626 for the
  // next. The field has 33 points a side so that the slope samples at 10 and 12 lie well inside
  // it.
  f.field->Fill(33, 33, [](int i, int j) { return -(0.1 * i + j); });
  f.Set("fractal_amount", 0.8);
  f.Set("fractal_scale_adjust", 2.0);
  f.Set("fractal_variation", 0.5);
  f.Set("fractal_flow_factor", 1.0);
  const double x0 = 10, y0 = 10, s = 2, gain = 0.8 / 0.5, m = std::sqrt(2.0), K = 0.5;
  const nxHeightfield& hf = *f.field;
  const double gx =
      (hf.HfZLookupSmooth(x0 + s, y0, nullptr) - hf.HfZLookupSmooth(x0, y0, nullptr)) / s;
  const double gy =
      (hf.HfZLookupSmooth(x0, y0 + s, nullptr) - hf.HfZLookupSmooth(x0, y0, nullptr)) / s;
  const double B = 6.28318530717958 * std::asin(-gx / std::sqrt(gx * gx + gy * gy));
  ASSERT_GT(B, 0.0);
  ASSERT_LT(B, 1.0);
  const double frac = B;
  // The directions that bracket sector 0.
  const double d0[2] = {0.0, 1.0};
  const double d1[2] = {0.15848388659160503, 0.9873615638107548};
  // These are the point's distances along the two directions: 10 for the first and about 11.46 for
  // the second. K = 0.5 takes half of that distance away, so the first noise sample is taken at
  // (10, 5) / 2 = (5, 2.5).
  const double a0 = y0, a1 = x0 * d1[0] + y0 * d1[1];
  double ox0, oy0, ox1, oy1;
  f.shader->OctaveSum((x0 - K * a0 * d0[0]) / s, (y0 - K * a0 * d0[1]) / s, ox0, oy0);
  f.shader->OctaveSum((x0 - K * a1 * d1[0]) / s, (y0 - K * a1 * d1[1]) / s, ox1, oy1);
  double x = x0, y = y0;
  f.StartRender();
  f.shader->AddFractalDetail(x, y);
  EXPECT_NEAR(x, x0 + ox0 * gain * (1 - frac) * m * s + ox1 * gain * s * m * frac, 1e-9);
  EXPECT_NEAR(y, y0 + oy0 * gain * (1 - frac) * m * s + oy1 * gain * s * m * frac, 1e-9);
}

TEST(HeightfieldDisplacementShader, ShadesByHeightAndLight) {
  Fixture f;
  f.Set("diffuse_color", nxManRgb(0.5f, 1.0f, 0.25f, 1));
  f.Set("shade_by_height", static_cast<unsigned char>(1));
  // A flat field: the colour stays unscaled.
  nxShadingInterface& si = f.At({5, 0, 5});
  ASSERT_TRUE(f.shader->Shade(si));
  EXPECT_EQ(si.Cutil(), nxFCol(0.5f, 1.0f, 0.25f));
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
  EXPECT_EQ(si.Bsdf().lobes[0].kind, kNxLobeDiffuseRefl);
  EXPECT_EQ(si.Bsdf().lobes[0].colour1, nxFCol(0.5f, 1.0f, 0.25f));
  // Heights 0 to 10 across X: half way up halves the colour.
  f.field->Fill(11, 11, [](int i, int) { return i; });
  nxShadingInterface& half = f.At({5, 0, 5});
  ASSERT_TRUE(f.shader->Shade(half));
  const float t = static_cast<float>(f.field->HfZLookupSmooth(5, 5, nullptr)) / 10.0f;
  EXPECT_FLOAT_EQ(half.Cutil().g, t);
  // Unlit: an emission of the colour and no lobes.
  f.Set("shade_by_light", static_cast<unsigned char>(0));
  // Shading by height is still on, so the emission carries the same factor t as the lit colour
  // did. The empty lobe list shows that light shading adds nothing once it is off.
  nxShadingInterface& unlit = f.At({5, 0, 5});
  ASSERT_TRUE(f.shader->Shade(unlit));
  EXPECT_TRUE(unlit.Bsdf().lobes.empty());
  EXPECT_FLOAT_EQ(unlit.Bsdf().emission.g, t);
  EXPECT_TRUE(f.shader->HasShade());
  f.Set("shade_by_height", static_cast<unsigned char>(0));
  EXPECT_FALSE(f.shader->HasShade());
}

TEST(HeightfieldDisplacementShader, MasksByHeightfieldAndByShader) {
  Fixture f;
  GridHf* mask = f.tree.Add(new GridHf, "Mask");
  // The mask is stretched over the whole field whatever its own resolution: x = 5 of 10 spacings
  // falls on mask column 0.5 x 2 = 1. Its value of 2 in a range of 0 to 4 gives a weight of 0.5.
  mask->Fill(3, 3, [](int i, int) { return 2 * i; });
  f.Set("blending_heightfield", nxString("Mask"));
  f.Set("blend_by_heightfield", static_cast<unsigned char>(1));
  // Half way across the field is half way across the mask: 0 to 1 over the mask's range.
  EXPECT_NEAR(f.Height({5, 0, 5}), mask->Hf01FromZ(mask->HfZLookupSmooth(1, 1, nullptr)), 1e-12);
  // The link to the mask stays set; the switch alone takes it out of the weight.
  f.Set("blend_by_heightfield", static_cast<unsigned char>(0));
  auto* grey = f.tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Grey");
  f.Set("blending_shader", nxString("Grey"));
  f.Set("blend_by_shader", static_cast<unsigned char>(1));
  // The three factors add up to 1.0001, so a grey of 0.5 gives 0.50005 and, inverted, 0.49995. The
  // tolerance of 1e-7 is tight enough to notice other factors.
  const double L = 0.2125f * 0.5f + 0.7152f * 0.5f + 0.0724f * 0.5f;
  EXPECT_NEAR(f.Height({5, 0, 5}), L, 1e-7);
  f.Set("fit_blendshader_to_this", static_cast<unsigned char>(0));
  f.Set("invert_blendshader", static_cast<unsigned char>(1));
  EXPECT_NEAR(f.Height({5, 0, 5}), 1 - L, 1e-7);
  (void)grey;
}

TEST(HeightfieldDisplacementShader, HandTypedMaskLinksSwitchTheirMasks) {
  struct Case {
    const char* link;
    const char* sw;
    bool shaderTargets;
  };
  for (const Case& c : {Case{"blending_heightfield", "blend_by_heightfield", false},
                        Case{"blending_shader", "blend_by_shader", true}}) {
    SCOPED_TRACE(c.link);
    Fixture f;
    for (const char* name : {"One", "Two"}) {
      if (c.shaderTargets)
        f.tree.Add(new nxshadetest::ColourFunction(nxFCol()), name);
      else
        f.tree.Add(new GridHf, name);
    }
    // Starts at a value a switch does not hold, so a read that fails to fill it shows up in the
    // comparisons.
    unsigned char on = 9;
    const auto state = [&] {
      EXPECT_TRUE(f.shader->GetParam(c.sw, on, nullptr));
      return on;
    };
    // The switch follows the link only when a user makes the change: a filled link turns it on and
    // an emptied one turns it off. The same changes made by the system leave it alone, in both
    // directions, so a mask link can be set without enabling its mask.
    f.Set(c.link, nxString("One"), nxWhoSystem);
    EXPECT_EQ(state(), 0);
    f.Set(c.link, nxString("Two"), nxWhoUser);
    EXPECT_EQ(state(), 1);
    f.Set(c.link, nxString(), nxWhoSystem);
    EXPECT_EQ(state(), 1);
    // Links a node again by the system, so that the next line really empties a filled link while
    // the switch is still on from the user's earlier change.
    f.Set(c.link, nxString("One"), nxWhoSystem);
    f.Set(c.link, nxString(), nxWhoUserIndirect);
    EXPECT_EQ(state(), 0);
  }
}

TEST(HeightfieldDisplacementShader, MissingOrFailingHeightfieldsFailAndEmptyThePreviewBox) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> spoil;
    bool emptyBox;  // the preview does not need the mask shader
  };
  const Case kCases[] = {
      {"no link", [](Fixture& f) { f.Set("heightfield", nxString()); }, true},
      {"a link to no node", [](Fixture& f) { f.Set("heightfield", nxString("Nothing")); }, true},
      {"a link to a node that is no heightfield",
       [](Fixture& f) {
         f.tree.Add(new nxshadetest::ColourShader, "Colour");
         f.Set("heightfield", nxString("Colour"));
       },
       true},
      {"a heightfield that fails",
       [](Fixture& f) {
         f.field->fails = true;
         f.field->HfInvalidate();
       },
       true},
      {"a missing mask",
       [](Fixture& f) { f.Set("blend_by_heightfield", static_cast<unsigned char>(1)); }, true},
      {"a missing mask shader",
       [](Fixture& f) { f.Set("blend_by_shader", static_cast<unsigned char>(1)); }, false},
      {"a deleted heightfield", [](Fixture& f) { f.tree.Root()->DestroyChild(0, true); }, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    nxtest::Capture([&] { c.spoil(f); });
    // The render resolves changed links before it starts.
    nxShadingInterface& si = f.At({5, 2, 5});
    EXPECT_FALSE(f.shader->Displace(si));
    EXPECT_FALSE(f.shader->Shade(si));
    // A failed call must leave the point where it was, because the caller still holds it.
    EXPECT_EQ(si.P().y, 2.0);
    EXPECT_EQ(f.shader->PreviewBoundingBox() == nxBoundingBox(), c.emptyBox);
    EXPECT_EQ(f.shader->PreviewHandlePosition() == nxVector(), c.emptyBox);
  }
}

TEST(HeightfieldDisplacementShader, PreviewBoxHandleAndMembers) {
  Fixture f;
  f.field->Fill(4, 3, [](int i, int) { return i; });
  f.field->HfSetScale(2, 3, 2);
  f.field->HfSetScaleEnabled(1);
  f.Set("position", nx2Vector(10, 20));
  // The box is 3 x 2 = 6 wide in X, 2 x 3 = 6 in Z and 3 x 2 = 6 high, starting at the position.
  // The handle sits at its centre. Centring shifts the box by half its size, 3 in X and in Z, and
  // leaves Y alone.
  EXPECT_EQ(f.shader->PreviewBoundingBox(),
            nxBoundingBox(nxVector(10, 0, 20), nxVector(16, 6, 26)));
  EXPECT_EQ(f.shader->PreviewHandlePosition(), nxVector(13, 3, 23));
  f.Set("position_center", static_cast<unsigned char>(1));
  EXPECT_EQ(f.shader->PreviewBoundingBox(), nxBoundingBox(nxVector(7, 0, 17), nxVector(13, 6, 23)));
  // Turning centring on has already cleared the lower left switch, so both are off now and the box
  // starts at the origin, whatever the position.
  f.Set("position_center", static_cast<unsigned char>(0));
  EXPECT_EQ(f.shader->PreviewBoundingBox(), nxBoundingBox(nxVector(0, 0, 0), nxVector(6, 6, 6)));

  // The handler is reached through the member request only.
  EXPECT_EQ(f.shader->PreviewHandler(), nullptr);
  // A void pointer loses its type, so it has to be cast back first to nxPreviewHandler, the type
  // under which the member is handed out, and then down to the derived class. Casting straight to
  // another type could give a wrong address.
  auto* handler = static_cast<apPreviewHandler*>(
      static_cast<nxPreviewHandler*>(f.shader->RequestMember("preview_handler")));
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->BoundingBoxL(), f.shader->PreviewBoundingBox());
  EXPECT_EQ(handler->GetRotationAxes(), 0);
  EXPECT_EQ(handler->GetScaleAxes(), 0);
  // The position has two components: X moves position.x from 10 to 11 and Z moves position.y from
  // 20 to 22. The 5 in Y is dropped.
  handler->MoveHandlePositionT(nxVector(1, 5, 2), nxWhoUser);
  EXPECT_EQ(f.shader->position.x, 11);
  EXPECT_EQ(f.shader->position.y, 22);
  EXPECT_TRUE(handler->IsPreviewEnabled());
  // Both sides go through nxBase before they become void, since a base part may have a different
  // address from the whole object.
  EXPECT_EQ(f.shader->RequestMember("heightfield"),
            static_cast<void*>(static_cast<nxBase*>(f.field)));
  EXPECT_EQ(f.shader->RequestMember("other"), nullptr);
  // Headless the view button does nothing.
  f.shader->OpenView();
}

TEST(HeightfieldDisplacementShader, FirstCreationMakesABundledLoadNodeBesideIt) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  int id = -1;
  // The class is registered here only if the loaded nodes did not bring one of that name, so
  // creation finds something to make in either case.
  if (!nxClasses.FindClassIdFromClassName(id, "heightfield_load")) {
    nxClasses.AddClass(
        "heightfield/", "heightfield_load", []() -> nxBase* { return new GridHf; },
        [](nxBase* node) { delete node; }, "Heightfield Load");
  }
  nxBase root;
  nxtest::Capture([&] { nxCreateObject("heightfield_displacement_shader", &root, 1); });
  ASSERT_EQ(root.NumChildren(), 2);
  auto* shader = dynamic_cast<HeightfieldDisplacementShader*>(root.Child(0));
  ASSERT_NE(shader, nullptr);
  nxBase* load = root.Child(1);
  EXPECT_EQ(load->RegisteredClassName(), nxString("heightfield_load"));
  EXPECT_EQ(load->GetBundledWith(), static_cast<nxBase*>(shader));
  EXPECT_EQ(shader->heightfield.LinkString(), load->Name());
  // No render has been started, so the link must already have been resolved during creation for
  // this to return the node.
  EXPECT_EQ(static_cast<nxBase*>(shader->ResolvedHeightfield()), load);
  // Without a parent nothing is made, and creation still succeeds.
  HeightfieldDisplacementShader* alone = nullptr;
  nxtest::Capture([&] { alone = new HeightfieldDisplacementShader; });
  // Called directly on a shader outside a tree, where there is nowhere to put a load node beside
  // it. Nothing owns this shader, so the test deletes it itself.
  EXPECT_TRUE(alone->OnFirstCreate());
  delete alone;
  while (root.NumChildren() > 0) root.DestroyChild(root.NumChildren() - 1, false);
}

// Render threads read the links resolved when the render started: a link changed or removed
// on the main thread during the render shows in the next one.
// Roughness 0.05 leaves octaves 1 and 0 (amplitudes v 2^-20 and v): octave 1 at frequency 2
// first, with offsets 1 and 6, then octave 0 at frequency 1 where octave 1 moved the point.
TEST(HeightfieldDisplacementShader, OctaveSumRunsFromFineToCoarse) {
  Fixture f;
  f.Set("fractal_roughness", 0.05);
  f.Set("fractal_variation", 0.9);
  double ox = 0, oy = 0;
  f.shader->OctaveSum(0.3, 1.9, ox, oy);
  // The exponent -20 is -1 / 0.05, so octave 1 has an amplitude of about 8.6e-7. That is tiny, but
  // far above the tolerance of 1e-15, so running the octaves in the other order would be noticed.
  const double v = 0.9, a1 = v * std::pow(2.0, -20.0);
  const auto noise = [](int i, double x, double y, double freq) {
    const nxVector o = nxNoff3(i);
    const double p[3] = {x * freq + o.x, y * freq + o.y, o.z};
    return nxLerpNoise3(p);
  };
  // x1 and y1 are both computed from the starting point, not one from the other's result. The next
  // octave likewise samples both its noises at (x1, y1).
  const double x1 = 0.3 + noise(1, 0.3, 1.9, 2) * a1;
  const double y1 = 1.9 + noise(6, 0.3, 1.9, 2) * a1;
  const double x0 = x1 + noise(0, x1, y1, 1) * v;
  const double y0 = y1 + noise(5, x1, y1, 1) * v;
  EXPECT_NEAR(ox, x0 - 0.3, 1e-15);
  EXPECT_NEAR(oy, y0 - 1.9, 1e-15);
  EXPECT_NE(x1, 0.3);
}

// Downhill directions outside sector 0: uphill along +Y (gy > 0) and along +X with -Y (a
// negative angle). The sector and its fraction follow the angle measured in 1 / (2 pi) steps.
TEST(HeightfieldDisplacementShader, FlowWarpSectorsOfOtherSlopes) {
  const struct {
    const char* what;
    // First case: asin gives 0.2915, reflected to 2.8501 because gy > 0, so B = 17.91, which is
    // sector 17 with fraction 0.91. Second case: asin gives -0.3805, raised by a full turn to
    // 5.9027, so B = 37.09, sector 37 with fraction 0.09.
    double gx, gy;
  } kCases[] = {{"gy > 0", -0.3, 1.0}, {"negative angle", 0.4, -1.0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.field->Fill(33, 33, [&](int i, int j) { return c.gx * i + c.gy * j; });
    f.Set("fractal_amount", 0.8);
    f.Set("fractal_scale_adjust", 2.0);
    f.Set("fractal_variation", 0.5);
    f.Set("fractal_flow_factor", 1.0);
    const double x0 = 10, y0 = 10, s = 2, gain = 0.8 / 0.5, m = std::sqrt(2.0), K = 0.5;
    const nxHeightfield& hf = *f.field;
    const double h0 = hf.HfZLookupSmooth(x0, y0, nullptr);
    const double gx = (hf.HfZLookupSmooth(x0 + s, y0, nullptr) - h0) / s;
    const double gy = (hf.HfZLookupSmooth(x0, y0 + s, nullptr) - h0) / s;
    // Confirms that the smooth lookup reproduces the slope of the plane, so that the sectors
    // tested are the ones meant.
    ASSERT_NEAR(gx, c.gx, 1e-5);
    ASSERT_NEAR(gy, c.gy, 1e-5);
    const double len = std::sqrt(gx * gx + gy * gy);
    double alpha = std::asin(-gx / len);
    // asin covers just half a turn, and this reflection reaches the directions where the ground
    // rises along +Y.
    if (gy > 0) alpha = 3.14159265358979 - alpha;
    const double B =
        alpha < 0 ? 6.28318530717958 * (alpha + 6.28318530717958) : 6.28318530717958 * alpha;
    const double sector = std::floor(B), frac = B - sector;
    ASSERT_GT(sector, 0.0);
    double ox[2], oy[2];
    for (int k = 0; k < 2; ++k) {
      const double theta = (sector + k) * 0.1591549430918955;
      const double d[2] = {std::sin(theta), std::cos(theta)};
      const double along = x0 * d[0] + y0 * d[1];
      f.shader->OctaveSum((x0 - K * along * d[0]) / s, (y0 - K * along * d[1]) / s, ox[k], oy[k]);
    }
    double x = x0, y = y0;
    // No render is started in this test, so the call resolves the heightfield link itself, unlike
    // the sector 0 tests, which start one first.
    f.shader->AddFractalDetail(x, y);
    EXPECT_NEAR(x, x0 + ox[0] * gain * (1 - frac) * m * s + ox[1] * gain * s * m * frac, 1e-9);
    EXPECT_NEAR(y, y0 + oy[0] * gain * (1 - frac) * m * s + oy[1] * gain * s * m * frac, 1e-9);
  }
}

// A mask returning its own position's x in red: fitted, the mask sees (hx / sx, 0, hy / sy);
// not fitted, the shading point; only red counts, by 0.2125.
TEST(HeightfieldDisplacementShader, MaskShaderLuminanceAndFittedPosition) {
  class XMask : public nxFColFunction {
   public:
    // Reads Pt, so the test sees the position the shader prepares for the mask. At x = 2.5,
    // fitting gives 2.5 / 10 = 0.25 and a weight of 0.053; without it the mask receives 2.5 and
    // the weight is 0.53.
    nxFCol FColValue(nxShadingInterface& si) override {
      return nxFCol(static_cast<float>(si.Pt().x), 0.0f, 0.0f);
    }
  };
  Fixture f;
  f.tree.Add(new XMask, "Mask");
  f.Set("blending_shader", nxString("Mask"));
  f.Set("blend_by_shader", static_cast<unsigned char>(1));
  EXPECT_NEAR(f.Height({2.5, 0, 5}), 0.2125 * 0.25, 1e-7);
  f.Set("fit_blendshader_to_this", static_cast<unsigned char>(0));
  EXPECT_NEAR(f.Height({2.5, 0, 5}), 0.2125 * 2.5, 1e-6);
}

// Heights 5 to 15 across X; flip_x on. Shading by height uses the unflipped position and the
// range above the lowest sample; at weight 0.5 (inside the border fade) the colour and the
// BSDF are half blended.
TEST(HeightfieldDisplacementShader, ShadeByHeightAboveTheLowestAndHalfBlended) {
  Fixture f;
  f.field->Fill(11, 11, [](int i, int) { return i + 5; });
  f.Set("diffuse_color", nxManRgb(1.0f, 1.0f, 1.0f, 1));
  f.Set("shade_by_height", static_cast<unsigned char>(1));
  f.Set("flip_x", static_cast<unsigned char>(1));
  nxShadingInterface& si = f.At({2, 0, 5});
  ASSERT_TRUE(f.shader->Shade(si));
  // The height at x = 2 is 7, and (7 - 5) / (15 - 5) = 0.2. The flipped position would give 0.8,
  // and leaving out the lowest sample would give 0.7, so either mistake is visible.
  EXPECT_FLOAT_EQ(si.Cutil().g, 0.2f);
  // border_blending 0.1 at hx = 0.5: weight S(0.5) = 0.5.
  f.Set("flip_x", static_cast<unsigned char>(0));
  f.Set("shade_by_height", static_cast<unsigned char>(0));
  f.Set("diffuse_color", nxManRgb(0.5f, 1.0f, 0.25f, 1));
  f.Set("border_blending", 0.1);
  nxShadingInterface& lit = f.At({0.5, 0, 5});
  // A white background makes the blend visible: red becomes 0.5 x 1 + 0.5 x 0.5 = 0.75 and blue
  // 0.5 + 0.125 = 0.625. The lobe has nothing beneath it and is just the colour times the weight.
  // These values are exact in binary, so they can be compared for equality.
  lit.Cutil() = nxFCol(1, 1, 1);
  ASSERT_TRUE(f.shader->Shade(lit));
  EXPECT_EQ(lit.Cutil(), nxFCol(0.75f, 1.0f, 0.625f));
  ASSERT_EQ(lit.Bsdf().lobes.size(), 1u);
  EXPECT_EQ(lit.Bsdf().lobes[0].colour1, nxFCol(0.25f, 0.5f, 0.125f));
  f.Set("shade_by_light", static_cast<unsigned char>(0));
  nxShadingInterface& unlit = f.At({0.5, 0, 5});
  unlit.Bsdf().emission = nxFCol(1, 1, 1);
  ASSERT_TRUE(f.shader->Shade(unlit));
  EXPECT_EQ(unlit.Bsdf().emission, nxFCol(0.75f, 1.0f, 0.625f));
  EXPECT_TRUE(unlit.Bsdf().lobes.empty());
}

TEST(HeightfieldDisplacementShader, ALinkChangedDuringARenderTakesEffectAtTheNext) {
  Fixture f;
  GridHf* other = f.tree.Add(new GridHf, "Other");
  other->Fill(11, 11, [](int, int) { return 3; });
  const struct {
    const char* what;
    nxString link;
    bool displaces;
    double height;
  } kCases[] = {{"another heightfield", nxString("Other"), true, 3.0},
                {"no heightfield", nxString(), false, 0.0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    f.Set("heightfield", nxString("Field"));
    f.StartRender();
    // Taken from state and not through At, which would start a new render and pick up the changed
    // link too early.
    nxShadingInterface& si = f.state.ShadingInterface();
    const auto displace = [&] {
      // Displace writes its result into P, so the point is put back before each call; otherwise
      // heights would add up. A failed call is returned as -1, which no case expects as a height.
      si.P() = nxVector(5, 0, 5);
      si.N() = si.Ng() = nxVector(0, 1, 0);
      const bool ok = f.shader->Displace(si);
      return ok ? si.P().y : -1.0;
    };
    EXPECT_EQ(displace(), 1.0);
    f.Set("heightfield", c.link);
    EXPECT_EQ(displace(), 1.0);
    f.StartRender();
    EXPECT_EQ(displace(), c.displaces ? c.height : -1.0);
  }
}

TEST(HeightfieldDisplacementShader, DisplacesOutsideARenderAndForgetsTheRenderAtItsEnd) {
  Fixture f;
  // A heightfield sampling the shader, with no render started: the links are resolved there.
  GridHf* sampled = f.tree.Add(new GridHf, "Sampled");
  sampled->Init(0, 0, 4, 4);
  unsigned int progress = 0;
  // The 4 x 4 samples at spacing 1 lie well inside the 11 x 11 field, so each should receive the
  // full height of 1. StartRender has not been called yet, so this takes the path that resolves
  // links per call.
  ASSERT_TRUE(HfSampleShader(*sampled, *f.shader, HfGridStart(), 1.0, 1.0, 1.0, progress,
                             nxString("Sampling")));
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sampled->Pixel(i, j), 1.0f) << i << "," << j;
  // A render, then its heightfield deleted: the next call finds no heightfield.
  nxRenderingInterface ri;
  f.shader->StartRender(ri);
  EXPECT_EQ(f.Height(nxVector(5, 0, 5)), 1.0);
  // Height has started the render once more, yet a single FinishRender ends it: the render state
  // is a flag and not a count. The copied links must be gone before the field is deleted, or the
  // next Displace would follow a pointer to a dead node.
  f.shader->FinishRender(ri);
  delete f.field;
  nxShadingInterface& si = f.state.ShadingInterface();
  si.P() = nxVector(5, 0, 5);
  si.N() = si.Ng() = nxVector(0, 1, 0);
  EXPECT_FALSE(f.shader->Displace(si));
  EXPECT_EQ(si.P().y, 0.0);
}

TEST(HeightfieldDisplacementShader, SeveralThreadsDisplaceAsOne) {
  Fixture f;
  f.field->Fill(33, 33, [](int i, int j) { return std::sin(i * 0.3) * 4 + std::cos(j * 0.2) * 3; });
  f.Set("add_fractal_detail", static_cast<unsigned char>(1));
  f.Set("fractal_flow_factor", 0.5);
  f.Set("border_blending", 0.1);
  f.Set("flatten_surface_first", static_cast<unsigned char>(1));
  nxRenderingInterface ri;
  f.shader->StartRender(ri);
  // The last point is at x = 0.08 x 399 = 31.92 and z = 27.93, still inside the 32 spacings, so
  // the run crosses the fades, the interior and many slope directions.
  const int kPoints = 400;
  const auto run = [&](int first, int step, std::vector<double>& out) {
    // Each run has its own shading state, so the shader is the one object the threads share. They
    // write to separate elements of a vector sized beforehand, which needs no lock.
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    for (int k = first; k < kPoints; k += step) {
      si.P() = nxVector(0.08 * k, 1.0, 0.07 * k);
      si.N() = si.Ng() = nxVector(0, 1, 0);
      f.shader->Displace(si);
      out[static_cast<size_t>(k)] = si.P().y;
    }
  };
  std::vector<double> alone(kPoints), together(kPoints);
  run(0, 1, alone);
  std::vector<std::thread> threads;
  // t is captured by value because the loop goes on changing it while the threads run. Thread t
  // takes points t, t + 4, t + 8 and so on, so neighbouring points are worked on at the same time.
  for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { run(t, 4, together); });
  for (std::thread& t : threads) t.join();
  // Compared exactly: a point's result must not depend on which thread computed it or on what ran
  // beside it.
  EXPECT_EQ(alone, together);
}

}  // namespace
