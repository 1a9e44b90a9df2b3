// Tests of the shader array: instance order, local positions, the effect area, counts, the
// copy-back of results, colour-driven displacement and the preview handle.
#include "plugins/corenodes/surfaces/shader_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace {

// Records the P and Pt each call sees; shades a fixed colour and can move Pt and set N.
class Recorder : public nxSurfaceShader {
 public:
  // Both points are stored before the moves are added, so seenP and seenPt hold what the array
  // handed in, not what the recorder made of it.
  bool Displace(nxShadingInterface& si) override {
    seenP.push_back(si.P());
    seenPt.push_back(si.Pt());
    // P and Pt have separate offsets, so a test can move one and check that the other comes back
    // where it was.
    si.P() += moveP;
    si.Pt() += movePt;
    if (setN) si.N() = si.Nt() = newN;
    return true;
  }
  // Colour, opacity and alpha are written whether or not they were asked for, which lets a test
  // see that the array holds back the unrequested ones. Only the BSDF depends on its request flag
  // here.
  bool Shade(nxShadingInterface& si) override {
    seenP.push_back(si.P());
    seenPt.push_back(si.Pt());
    si.Cutil() = colour;
    si.Oo_surf() = nxFCol(0.5f, 0.5f, 0.5f);
    si.Ao_surf() = nxFCol(0.25f, 0.25f, 0.25f);
    if (si.doCo()) si.SetShadingToLambert(colour);
    return true;
  }
  bool HasDisplacement() override { return hasDisplacement; }
  bool HasShade() override { return hasShade; }

  std::vector<nxVector> seenP, seenPt;
  nxVector moveP, movePt;
  bool setN = false;
  nxVector newN;
  nxFCol colour{1, 1, 1};
  bool hasDisplacement = true;
  // The colour-driven displacement test leaves this false and still expects movement, so Displace
  // is expected to evaluate the linked shader's colour without consulting HasShade.
  bool hasShade = false;
};

// The tree has to be declared first: members are initialised in declaration order, and rec and
// array are both made through it.
struct Fixture {
  nxshadetest::Tree tree;
  Recorder* rec = tree.Add(new Recorder, "Rec");
  ShaderArray* array = tree.Add(new ShaderArray, "Array");
  nxShadingState state;

  // The link is made by name, so this string must match the name rec was added under.
  Fixture() { array->SetParam("shader", "Rec", nxWhoSystem); }
  template <typename T>
  void Set(const char* name, const T& value) {
    // A failed ASSERT returns from Set only, and the calling test carries on with the old value.
    // Callers pass the parameter's own type, which is why switches are cast to unsigned char and
    // spacings are written as 10.0.
    ASSERT_TRUE(array->SetParam(name, value, nxWhoUser, true)) << name;
  }
  // A point at p with an upward normal, asking for every output.
  nxShadingInterface& At(const nxVector& p, int renderContext = 1) {
    // There is one state per fixture, so a second call to At overwrites the point an earlier
    // reference shows. Colour and BSDF are reset below, but opacity and alpha are not; a test that
    // checks those sets them itself.
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pt() = si.Pg() = p;
    si.N() = si.Nt() = si.Ng() = nxVector(0, 1, 0);
    nxRenderState& s = *si.RenderState();
    // The tests use 1 for a final render and 2 for a preview, where the array may evaluate its
    // corner instances only.
    s.context->renderContext = renderContext;
    s.doCd = s.doCo = s.doOo = s.doAo = 1;
    si.Cutil() = nxFCol();
    si.Bsdf().Clear();
    return si;
  }
};

// The tolerance is absolute and applies to each component. A failure is reported at these lines,
// not at the caller, so looping tests name the case with SCOPED_TRACE.
void ExpectNear(const nxVector& a, const nxVector& b, double tolerance = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(ShaderArray, DeclaresItsParametersWithLabelsThatAreNotSaved) {
  Fixture f;
  ShaderArray& a = *f.array;
  int previous = -1;
  for (const char* name :
       {"position", "rotation", "layout_separator", "number_of_columns", "column_spacing",
        "number_of_rows", "row_spacing", "limit_effect_area", "boundary_padding",
        "shader_separator", "shader", "use_shader_colour_for_displacement",
        "displacement_direction", "displacement_amplitude", "displacement_offset",
        "preview_all_instances"}) {
    SCOPED_TRACE(name);
    int index = -1;
    ASSERT_TRUE(a.FindParam(index, name));
    // Strictly increasing indices pin the order while leaving room for layout entries and
    // inherited parameters in between.
    EXPECT_GT(index, previous);
    previous = index;
  }
  EXPECT_FALSE(a.GetParamShouldBeSaved("layout_separator"));
  EXPECT_FALSE(a.GetParamShouldBeSaved("shader_separator"));
  EXPECT_TRUE(a.GetParamShouldBeSaved("shader"));
  EXPECT_EQ(a.layoutSeparator, nxString("Array Layout"));
  EXPECT_EQ(a.displacementDirection, 1);
  int index = -1;
  ASSERT_TRUE(a.FindParam(index, "preview_all_instances"));
  EXPECT_EQ(a.ParamDisplayName(index), nxString("Preview all instances (slow)"));
}

TEST(ShaderArray, ParameterTableWithLayoutEntriesDefaultsAndHints) {
  ShaderArray array;
  // Bracketed strings are layout entries, the rest name=default. The list is compared whole and in
  // order, so a parameter or layout entry added to the array's constructor needs its line here at
  // the same place.
  const std::vector<std::string> want = {"[27]",
                                         "position=0 0 0",
                                         "rotation=0",
                                         "layout_separator=Array Layout",
                                         "number_of_columns=2",
                                         "column_spacing=1000",
                                         "number_of_rows=2",
                                         "row_spacing=1000",
                                         "[28]",
                                         "limit_effect_area=1",
                                         "[0]",
                                         "[27]",
                                         "boundary_padding=1000",
                                         "[28]",
                                         "[1]",
                                         "shader_separator=Shader",
                                         "[27]",
                                         "shader=",
                                         "[28]",
                                         "use_shader_colour_for_displacement=0",
                                         "[0]",
                                         "[27]",
                                         "displacement_direction=1",
                                         "displacement_amplitude=1",
                                         "displacement_offset=0",
                                         "[28]",
                                         "[1]",
                                         "preview_all_instances=0"};
  EXPECT_EQ(corenodestest::ParamTable(array, "position", 1), want);
  EXPECT_EQ(corenodestest::HintSetting(array, "rotation", "max_value"), "360");
  EXPECT_EQ(corenodestest::HintSetting(array, "rotation", "min_value"), "0");
  int index = 0;
  ASSERT_TRUE(array.FindParam(index, "displacement_direction"));
  // The cast gives null when the hint is missing or of another type, and the ASSERT below then
  // ends the test before menu is used.
  const auto* menu = dynamic_cast<const nxIntHint*>(array.ParamHint(index));
  ASSERT_NE(menu, nullptr);
  // The five entries belong to the direction values 0 to 4 that the displacement test below uses;
  // the first and last labels are checked by index.
  ASSERT_EQ(menu->NumMenuItems(), 5);
  EXPECT_EQ(menu->MenuItemTextFromIndex(0), nxString("Along vertical"));
  EXPECT_EQ(menu->MenuItemTextFromIndex(4),
            nxString("Lateral normalized (requires computed normal)"));
}

TEST(ShaderArray, OneInstanceSitsAtThePosition) {
  // With one instance, preview and final render have to agree: a single call, not one for each of
  // the four corners.
  for (int context : {1, 2}) {
    SCOPED_TRACE(context);
    Fixture f;
    f.Set("number_of_columns", 1);
    f.Set("number_of_rows", 1);
    f.Set("position", nxVector(100, 5, 50));
    nxShadingInterface& si = f.At(nxVector(103, 7, 52), context);
    EXPECT_TRUE(f.array->Shade(si));
    ASSERT_EQ(f.rec->seenP.size(), 1u);
    // The instance origin is the array position, so the recorder sees (103-100, 7-5, 52-50) = (3,
    // 2, 2). Height is made relative too, not just X and Z.
    ExpectNear(f.rec->seenP[0], nxVector(3, 2, 2));
    ExpectNear(f.rec->seenPt[0], nxVector(3, 2, 2));
    // Nothing moved the point, so it comes back where it was.
    ExpectNear(si.P(), nxVector(103, 7, 52));
  }
}

// Three columns 10 apart and two rows 20 apart at the origin; a point at the origin sees
// minus the instance's offset.
TEST(ShaderArray, PreviewEvaluatesTheCornersAndFinalRendersEveryInstanceColumnByColumn) {
  struct Case {
    const char* what;
    int context;
    unsigned char all;
    std::vector<nxVector> expected;
  };
  // Instance (i, j) is seen as (-10i, 0, -20j), so (2, 1) reads (-20, 0, -20). The corner preview
  // steps through columns fastest, (0,0), (2,0), (0,1), (2,1), and leaves column 1 out; the full
  // runs step through rows fastest. The expected order therefore differs as well as the count.
  const Case kCases[] = {
      {"preview", 2, 0, {{0, 0, 0}, {-20, 0, 0}, {0, 0, -20}, {-20, 0, -20}}},
      {"preview of all instances",
       2,
       1,
       {{0, 0, 0}, {0, 0, -20}, {-10, 0, 0}, {-10, 0, -20}, {-20, 0, 0}, {-20, 0, -20}}},
      {"final render",
       1,
       0,
       {{0, 0, 0}, {0, 0, -20}, {-10, 0, 0}, {-10, 0, -20}, {-20, 0, 0}, {-20, 0, -20}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case starts with an empty recorder, so calls from one case can't be
    // counted in the next.
    Fixture f;
    f.Set("number_of_columns", 3);
    f.Set("column_spacing", 10.0);
    f.Set("number_of_rows", 2);
    f.Set("row_spacing", 20.0);
    f.Set("preview_all_instances", c.all);
    EXPECT_TRUE(f.array->Displace(f.At(nxVector(), c.context)));
    ASSERT_EQ(f.rec->seenP.size(), c.expected.size());
    for (size_t k = 0; k < c.expected.size(); ++k) ExpectNear(f.rec->seenP[k], c.expected[k]);
  }
}

TEST(ShaderArray, PreviewOfASingleRowOrColumnEvaluatesEachCornerOnce) {
  struct Case {
    int columns, rows;
    size_t calls;
  };
  // The count is min(columns, 2) times min(rows, 2). With 3 x 1 the first and last row coincide,
  // so two calls are expected and not four with repeats.
  for (const Case& c : {Case{1, 1, 1}, Case{3, 1, 2}, Case{1, 4, 2}, Case{2, 2, 4}}) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    Fixture f;
    f.Set("number_of_columns", c.columns);
    f.Set("number_of_rows", c.rows);
    f.array->Shade(f.At(nxVector(), 2));
    EXPECT_EQ(f.rec->seenP.size(), c.calls);
  }
}

// Two by two, 1000 apart, padding 1000: the effect area runs from -1000 to 2000 in X and Z.
TEST(ShaderArray, EffectAreaIsInclusiveAndSkipsFarPoints) {
  // Comparisons with NaN are false. The case holds the area check to asking whether a point is
  // inside; a check that looked for points beyond the bounds would let NaN through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    nxVector at;
    bool inside;
  };
  const Case kCases[] = {
      {"on the padded corner", {2000, 50, -1000}, true},
      {"on the low X side", {-1000, 0, 500}, true},
      {"just beyond X", {2000.001, 0, 0}, false},
      {"just beyond low Z", {0, 0, -1000.001}, false},
      {"height is not tested", {0, 1e9, 0}, true},
      {"NaN is outside", {nan, 0, 0}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    nxShadingInterface& si = f.At(c.at);
    // The check is tested directly and through Shade, which returns false for a skipped point and
    // must not call the linked shader at all.
    EXPECT_EQ(f.array->CheckEffectArea(*si.RenderState()), c.inside);
    EXPECT_EQ(f.array->Shade(si), c.inside);
    EXPECT_EQ(f.rec->seenP.empty(), !c.inside);
  }
  // Without the limit every point is evaluated.
  Fixture f;
  // The point used next is far beyond the padded edge at 2000, so the four calls of the 2 x 2 grid
  // can only come from the limit being off.
  f.Set("limit_effect_area", static_cast<unsigned char>(0));
  EXPECT_TRUE(f.array->Shade(f.At(nxVector(1e6, 0, 1e6))));
  EXPECT_EQ(f.rec->seenP.size(), 4u);
}

TEST(ShaderArray, ATurnedArrayLaysItsInstancesAndItsAreaAlongTheTurnedAxes) {
  Fixture f;
  f.Set("number_of_columns", 3);
  f.Set("number_of_rows", 1);
  f.Set("rotation", 90.0);
  // Turned by 90 degrees the columns run along world -Z.
  nxShadingInterface& si = f.At(nxVector(0, 0, -1000));
  EXPECT_TRUE(f.array->Shade(si));
  ASSERT_EQ(f.rec->seenP.size(), 3u);
  // World (0, 0, -1000) is (1000, 0, 0) in the turned frame. That is the origin of column 1, which
  // sees zero, and it lies 1000 along X from column 0.
  ExpectNear(f.rec->seenP[1], nxVector(0, 0, 0));
  ExpectNear(f.rec->seenP[0], nxVector(1000, 0, 0));
  // The grid spans 0 to 2000 along the turned X axis, padded by 1000.
  EXPECT_TRUE(f.array->CheckEffectArea(*f.At(nxVector(0, 0, -2900)).RenderState()));
  // In the turned frame this point is (-900, 0, 900), inside the padded area of -1000 to 3000 in X
  // and -1000 to 1000 in Z.
  EXPECT_TRUE(f.array->CheckEffectArea(*f.At(nxVector(900, 0, 900)).RenderState()));
  // This becomes Z = 2500 in the turned frame and is outside, though an unturned area reaching X =
  // 3000 would contain it. The case fails if the rotation is left out of the area check.
  EXPECT_FALSE(f.array->CheckEffectArea(*f.At(nxVector(2500, 0, 0)).RenderState()));
  // Here the turned X is -1100, just past the low side at -1000.
  EXPECT_FALSE(f.array->CheckEffectArea(*f.At(nxVector(0, 0, 1100)).RenderState()));
}

TEST(ShaderArray, CountsBelowOneReadAsOneAndNegativePaddingAsZero) {
  Fixture f;
  nxtest::Capture([&] {
    f.array->SetParamFromString("number_of_columns", nxString("0"), nxWhoSystem);
    f.array->SetParamFromString("number_of_rows", nxString("-3"), nxWhoSystem);
    f.array->SetParamFromString("boundary_padding", nxString("-5"), nxWhoSystem);
  });
  EXPECT_EQ(f.array->numberOfColumns, 1);
  EXPECT_EQ(f.array->numberOfRows, 1);
  EXPECT_EQ(f.array->boundaryPadding, 0.0);
  int stored = 0;
  // Reading the parameter back shows that the corrected count is what the node stores, not merely
  // what the layout code works with.
  ASSERT_TRUE(f.array->GetParam("number_of_columns", stored, nullptr));
  EXPECT_EQ(stored, 1);
  // One column and one row span nothing, and a padding of 0 adds nothing, so both boxes shrink to
  // the origin.
  EXPECT_EQ(f.array->GridBounds(), nxBoundingBox());
  EXPECT_EQ(f.array->EffectBounds(), nxBoundingBox());
  // The area is now a single point, and a shading point exactly on it still counts as inside
  // because the bounds are inclusive.
  EXPECT_TRUE(f.array->Shade(f.At(nxVector())));
  EXPECT_EQ(f.rec->seenP.size(), 1u);
}

TEST(ShaderArray, NegativeSpacingsGrowTheGridTowardsNegativeAxes) {
  Fixture f;
  f.Set("column_spacing", -100.0);
  f.Set("number_of_columns", 3);
  f.Set("row_spacing", 50.0);
  f.Set("boundary_padding", 10.0);
  // Three columns at -100 lie at 0, -100 and -200, so the last one gives the minimum. The corners
  // must be sorted for this; rows keep their default count of 2 and reach 50.
  EXPECT_EQ(f.array->GridBounds(), nxBoundingBox(nxVector(-200, 0, 0), nxVector(0, 0, 50)));
  // Padding pushes the sorted bounds outwards on both sides, 10 below the minimum and 10 above the
  // maximum, whichever way the grid grew.
  EXPECT_EQ(f.array->EffectBounds(), nxBoundingBox(nxVector(-210, 0, -10), nxVector(10, 0, 60)));
}

TEST(ShaderArray, ShaderColourDrivesDisplacementByItsLuminance) {
  struct Case {
    const char* what;
    nxFCol colour;
    int direction;
    nxVector n;
    nxVector expected;  // displacement of a point at the origin
  };
  // The weights add up to 1.0001, so this grey gives about 0.50005 and u about 4.0001. A plain
  // average of 0.5 would give 4.0 and miss the tolerance of 1e-6.
  const float grey = 0.2125f * 0.5f + 0.7152f * 0.5f + 0.0724f * 0.5f;
  const double u = static_cast<double>(grey) * 2.0 + 3.0;
  // Ng stays (0, 1, 0) throughout. N = (0.6, 0.8, 0) therefore splits into 0.8 along Ng and 0.6
  // across it, and normalising the lateral part turns 0.6 into 1. When N equals Ng no lateral part
  // is left, and the point must stay still instead of dividing by zero.
  const Case kCases[] = {
      {"black moves nothing, offset included", {0, 0, 0}, 1, {0, 1, 0}, {0, 0, 0}},
      {"grey along the normal", {0.5f, 0.5f, 0.5f}, 1, {1, 0, 0}, {u, 0, 0}},
      {"along vertical uses Ng", {0.5f, 0.5f, 0.5f}, 0, {1, 0, 0}, {0, u, 0}},
      {"lateral normalised with N equal to Ng stays still", {1, 1, 1}, 4, {0, 1, 0}, {0, 0, 0}},
      {"vertical only: the part of N along Ng",
       {0.5f, 0.5f, 0.5f},
       2,
       {0.6, 0.8, 0},
       {0, 0.8 * u, 0}},
      {"lateral only: the part of N across Ng",
       {0.5f, 0.5f, 0.5f},
       3,
       {0.6, 0.8, 0},
       {0.6 * u, 0, 0}},
      {"lateral normalised", {0.5f, 0.5f, 0.5f}, 4, {0.6, 0.8, 0}, {u, 0, 0}},
      {"unknown direction is along the normal", {0.5f, 0.5f, 0.5f}, -2, {1, 0, 0}, {u, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.rec->colour = c.colour;
    f.Set("use_shader_colour_for_displacement", static_cast<unsigned char>(1));
    // With a single instance the result is one displacement, so the expected values need no
    // summing.
    f.Set("number_of_columns", 1);
    f.Set("number_of_rows", 1);
    f.Set("displacement_direction", c.direction);
    f.Set("displacement_amplitude", 2.0);
    f.Set("displacement_offset", 3.0);
    nxShadingInterface& si = f.At(nxVector());
    // Only N is replaced after At, so that it can differ from Ng and the directions can be told
    // apart.
    si.N() = c.n;
    EXPECT_TRUE(f.array->Displace(si));
    ExpectNear(si.P(), c.expected, 1e-6);
  }
}

TEST(ShaderArray, ResultsComeBackTurnedIntoTheWorldWithNormalsAsTheInstanceLeftThem) {
  Fixture f;
  f.Set("number_of_columns", 1);
  f.Set("number_of_rows", 1);
  f.Set("rotation", 90.0);
  f.Set("position", nxVector(10, 0, 0));
  // Only Pt is moved, so P has to come back unchanged, which shows that the two points are carried
  // back separately.
  f.rec->movePt = nxVector(1, 0, 0);
  f.rec->setN = true;
  f.rec->newN = nxVector(1, 0, 0);
  nxShadingInterface& si = f.At(nxVector(10, 0, 0));
  EXPECT_TRUE(f.array->Displace(si));
  // The instance's +X is world -Z after the turn.
  ExpectNear(si.Pt(), nxVector(10, 0, -1));
  ExpectNear(si.P(), nxVector(10, 0, 0));
  // Compared exactly: had the normal been turned by 90 degrees like the position, it would point
  // along world -Z.
  EXPECT_EQ(si.N(), nxVector(1, 0, 0));
  EXPECT_EQ(si.Nt(), nxVector(1, 0, 0));
}

TEST(ShaderArray, OnlyRequestedOutputGroupsAreCopiedBack) {
  struct Case {
    const char* what;
    unsigned char doCd, doCo, doOo, doAo;
  };
  for (const Case& c : {Case{"colour only", 1, 0, 0, 0}, Case{"BSDF only", 0, 1, 0, 0},
                        Case{"opacity and alpha", 0, 0, 1, 1}}) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.Set("number_of_columns", 1);
    f.Set("number_of_rows", 1);
    f.rec->colour = nxFCol(0.1f, 0.2f, 0.3f);
    nxShadingInterface& si = f.At(nxVector());
    nxRenderState& s = *si.RenderState();
    // The flags are set after At, which switches all four on.
    s.doCd = c.doCd;
    s.doCo = c.doCo;
    s.doOo = c.doOo;
    s.doAo = c.doAo;
    // White differs from the 0.5 and 0.25 the recorder writes, so a value that was wrongly copied
    // back shows.
    si.Oo_surf() = nxFCol(1, 1, 1);
    si.Ao_surf() = nxFCol(1, 1, 1);
    EXPECT_TRUE(f.array->Shade(si));
    EXPECT_EQ(si.Cutil(), c.doCd ? nxFCol(0.1f, 0.2f, 0.3f) : nxFCol());
    // The recorder adds its single Lambert lobe only when the BSDF is requested, so one lobe also
    // shows that the request flag reached the instance's state.
    EXPECT_EQ(si.Bsdf().lobes.size(), c.doCo ? 1u : 0u);
    EXPECT_EQ(si.Oo_surf(), c.doOo ? nxFCol(0.5f, 0.5f, 0.5f) : nxFCol(1, 1, 1));
    EXPECT_EQ(si.Ao_surf(), c.doAo ? nxFCol(0.25f, 0.25f, 0.25f) : nxFCol(1, 1, 1));
  }
}

TEST(ShaderArray, MainInputRunsFirstAndTheArrayNeedsAShaderAndTheEnableSwitch) {
  // The shared fixture is not used here because it links a shader, and this test needs an array
  // without one.
  nxshadetest::Tree tree;
  auto* input = tree.Add(new nxshadetest::ColourShader(nxFCol(0, 1, 0)), "Input");
  auto* array = tree.Add(new ShaderArray, "Array");
  nxshadetest::Tree::LinkInput(array, "Input");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = nxVector();
  si.RenderState()->doCd = 1;
  // No shader linked: false after the input ran.
  EXPECT_FALSE(array->Shade(si));
  EXPECT_FALSE(array->Displace(si));
  // Each count is 1 although the calls returned false: the input must run before the array finds
  // that it has no shader.
  EXPECT_EQ(input->shadeCalls, 1);
  EXPECT_EQ(input->displaceCalls, 1);
  EXPECT_FALSE(array->HasShade());
  EXPECT_FALSE(array->HasDisplacement());
  array->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, true);
  // A disabled array passes its input through and reports success even with no shader linked, so
  // the enable switch has to be looked at before the link.
  EXPECT_TRUE(array->Shade(si));
  EXPECT_EQ(input->shadeCalls, 2);
}

TEST(ShaderArray, AsksTheLinkedShaderWhatItOffers) {
  Fixture f;
  f.rec->hasDisplacement = true;
  f.rec->hasShade = false;
  EXPECT_TRUE(f.array->HasDisplacement());
  EXPECT_FALSE(f.array->HasShade());
  f.Set("use_shader_colour_for_displacement", static_cast<unsigned char>(1));
  // With colour driving the displacement, the linked shader's ability to shade decides the answer;
  // its own displacement no longer counts.
  EXPECT_FALSE(f.array->HasDisplacement());
  f.rec->hasShade = true;
  EXPECT_TRUE(f.array->HasDisplacement());
  EXPECT_TRUE(f.array->HasShade());
}

TEST(ShaderArray, PreviewHandleMovesAndTurnsTheArray) {
  Fixture f;
  ShaderArray& a = *f.array;
  // The cast names apPreviewHandler first because that is the base through which the array offers
  // its handler. With several bases, its address need not be that of the node.
  EXPECT_EQ(a.PreviewHandler(), static_cast<nxPreviewHandler*>(static_cast<apPreviewHandler*>(&a)));
  // The axes form a bit mask with X as 1, Y as 2 and Z as 4, so 2 is Y alone and 5 is X with Z.
  EXPECT_EQ(a.GetRotationAxes(), 2);
  EXPECT_EQ(a.GetScaleAxes(), 5);
  EXPECT_EQ(a.HandlePositionL(), nxVector(0, 0, 0));
  EXPECT_EQ(a.BoundingBoxL(), nxBoundingBox(nxVector(0, 0, 0), nxVector(1000, 0, 1000)));
  a.MoveHandlePositionT(nxVector(1, 2, 3), nxWhoUser);
  a.MoveHandlePositionT(nxVector(1, 0, 0), nxWhoUser);
  // Deltas add up: (1, 2, 3) and then (1, 0, 0) give (2, 2, 3).
  EXPECT_EQ(a.position, nxVector(2, 2, 3));
  a.MoveHandleRotationT(nxVector(5, 0, 5), nxWhoUser);
  // Turns about X and Z are dropped, since the array keeps only an angle about Y.
  EXPECT_EQ(a.rotation, 0.0);
  a.MoveHandleRotationT(nxVector(0, 30, 0), nxWhoUser);
  EXPECT_EQ(a.rotation, 30.0);
  EXPECT_EQ(a.HandleRotation(), nxVector(0, 30, 0));
  // The point is turned first and moved afterwards: (1, 0, 0) at 30 degrees becomes about (0.866,
  // 0, -0.5), and adding the position gives (2.866, 2, 2.5).
  const nxVector moved = a.Transform().Point(nxVector(1, 0, 0));
  ExpectNear(moved, nxVector(2 + std::cos(30 * 0.017453292519943278), 2,
                             3 - std::sin(30 * 0.017453292519943278)));
  EXPECT_TRUE(a.IsPreviewEnabled());
  a.SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_FALSE(a.IsPreviewEnabled());
}

TEST(ShaderArray, RegisteredForColourAndDisplacementWithTheSameClass) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  nxBase root;
  for (const char* name : {"shader_array", "simple_shape_shader"}) {
    SCOPED_TRACE(name);
    // The pool stores each category as a folder path.
    std::vector<std::string> categories;
    // A class registered in two categories has two entries under one name, so the whole pool is
    // searched instead of stopping at the first match.
    for (int id = 0; id < nxClasses.NumClasses(); ++id) {
      if (nxClasses.ClassName(id) == nxString(name))
        categories.emplace_back(nxClasses.ClassType(id).Str());
    }
    EXPECT_EQ(categories, (std::vector<std::string>{"shader/colour/", "shader/displacement/"}));
    nxBase* made = nxCreateObject(name, &root, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<apPreviewHandler*>(made->PreviewHandler()), nullptr);
  }
  while (root.NumChildren() > 0) root.DestroyChild(root.NumChildren() - 1, false);
}

}  // namespace
