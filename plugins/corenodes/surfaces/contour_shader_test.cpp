// Tests of the contour shader: lines and their edges, the colours laid over the input, and the
// spacing link.
#include "plugins/corenodes/surfaces/contour_shader.h"

#include <gtest/gtest.h>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Checks the spacing link, the line and edge values, the blend over an input and the declared
// parameters. The line tests call DoEffect on a bare shader, while the shading tests link a blue
// input into a tree and compare Cutil, and mostly the BSDF lobes too. Settings made through
// SetParam run the spacing link; those assigned to the fields bypass it.
TEST(ContourShader, IntermediatesAndTheirIntervalFollowEachOther) {
  ContourShader c;
  c.SetParam("number_of_intermediates", 4.0, nxWhoUser, false);
  // 100 / 4: the new spacing comes from the unchanged main interval.
  EXPECT_EQ(c.intermediateInterval, 25.0);
  c.SetParam("intermediate_interval", 50.0, nxWhoUser, false);
  EXPECT_EQ(c.numberOfIntermediates, 2.0);
  c.SetParam("number_of_intermediates", 0.0, nxWhoUser, false);
  // A count of 0 gives a spacing of 0 instead of a division by zero.
  EXPECT_EQ(c.intermediateInterval, 0.0);
  // The main interval changes neither.
  c.SetParam("main_interval", 200.0, nxWhoUser, false);
  EXPECT_EQ(c.intermediateInterval, 0.0);
  EXPECT_EQ(c.numberOfIntermediates, 0.0);
}

// With smoothing off DoEffect returns 0 on and off the lines, so the first cases depend on the two
// flags alone.
TEST(ContourShader, LinesByAltitude) {
  ContourShader c;
  c.smoothEdges = 0;
  struct Case {
    double altitude;
    bool main, any;
  };
  // 140.5 and 159.5 leave 0.5 and 19.5 over the spacing of 20, inside the half thickness of 1 on
  // either side. 201 leaves exactly 1 over both intervals, and the upper border is exclusive.
  const Case kCases[] = {{0.5, true, true},    {99.5, true, true},   {150.0, false, false},
                         {140.5, false, true}, {159.5, false, true}, {201.0, false, false}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.altitude);
    bool main = false, any = false;
    EXPECT_EQ(c.DoEffect(k.altitude, main, any), 0.0);
    EXPECT_EQ(main, k.main);
    EXPECT_EQ(any, k.any);
  }
  // Smoothed edges rise to 1 at the line's border.
  c.smoothEdges = 1;
  bool main = false, any = false;
  // Smoothing starts at 1 - 0.25 = 0.75, so 0.5 is still fully line.
  EXPECT_EQ(c.DoEffect(0.5, main, any), 0.0);
  // (0.875 - 0.75) / 0.25 = 0.5, which the smooth step maps to itself.
  EXPECT_DOUBLE_EQ(c.DoEffect(0.875, main, any), 0.5);
  EXPECT_TRUE(main);
  // Without intermediates only main lines; a line thicker than the interval covers everything.
  c.numberOfIntermediates = 0;
  // The spacing is still 20 because the count was assigned directly, so it is the zero count that
  // removes the line at 140.5.
  c.DoEffect(140.5, main, any);
  EXPECT_FALSE(any);
  c.mainThickness = 300;
  // The half thickness is now 150, and the remainder 50 lies below it.
  c.DoEffect(150.0, main, any);
  EXPECT_TRUE(main);
}

TEST(ContourShader, SmoothedEdgesOfMainAndIntermediateLines) {
  ContourShader c;  // interval 100, thickness 2, intermediates every 20, smoothing 0.25
  struct Case {
    double altitude, edge;
    bool main;
  };
  // 0.8125 is a quarter of the way through its smoothing band, giving 0.15625; 99.0625 is a
  // quarter in from the lower border, giving 1 - 0.15625 = 0.84375. The last two repeat this on
  // intermediate lines, with remainders 0.875 and 19.0625 over 20.
  const Case kCases[] = {
      {0.8125, 0.15625, true},                      // rising towards the top border of a main line
      {99.125, 0.5, true},                          // the bottom border, half way in
      {99.0625, 0.84375, true}, {99.5, 0.0, true},  // well inside
      {140.875, 0.5, false},    {159.0625, 0.84375, false},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.altitude);
    // Starts as the opposite of the wanted flag, so the check passes only if DoEffect writes it.
    bool main = !k.main, any = false;
    EXPECT_DOUBLE_EQ(c.DoEffect(k.altitude, main, any), k.edge);
    EXPECT_EQ(main, k.main);
    EXPECT_TRUE(any);
  }
}

// A contour shader with a red main line over a blue input. Member order matters: the tree must
// exist before the shaders are added, and the state before the references taken from it.
struct ContourShading {
  nxshadetest::Tree tree;
  nxshadetest::ColourShader* input =
      tree.Add(new nxshadetest::ColourShader(nxFCol(0, 0, 1)), "Input");
  ContourShader* c = tree.Add(new ContourShader, "Contour");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  ContourShading() {
    nxshadetest::Tree::LinkInput(c, "Input");
    c->mainColour = nxManRgb(1, 0, 0, 1);
    rs.doCo = rs.doCd = 1;
  }
  // Adds up the lobe weights, so a test can check the blended total without fixing how many lobes
  // carry it.
  nxFCol LobeSum() const {
    nxFCol sum;
    for (const nxBsdfComponent& lobe : rs.bsdf->lobes) sum += lobe.weightColour;
    return sum;
  }
};

TEST(ContourShader, AHalfSmoothedEdgeBlendsTheLineHalfWay) {
  ContourShading s;
  s.c->useYForAltitude = 1;
  s.si.P() = nxVector(0, 99.125, 0);  // edge 0.5
  EXPECT_TRUE(s.c->Shade(s.si));
  // Half of the blue input stays and half of the red line is added.
  EXPECT_EQ(s.rs.Cutil, nxFCol(0.5f, 0, 0.5f));
  EXPECT_EQ(s.LobeSum(), nxFCol(0.5f, 0, 0.5f));
}

TEST(ContourShader, WithoutUseYTheAltitudeRunsAlongTheGeometricNormal) {
  ContourShading s;
  s.c->smoothEdges = 0;
  s.c->baseAltitude = 50.0;  // not used here; it would move the point off every line
  s.si.Pg() = nxVector(7, 0, -2);
  // P - Pg is (3, 100.5, 4), which along the unit normal is 100.5 and lies on a main line. With
  // the normal left at length 2 it would be 201, off every line.
  s.si.P() = nxVector(10, 100.5, 2);
  s.si.Ng() = nxVector(0, 2, 0);  // not unit: the altitude is measured along it normalised
  EXPECT_TRUE(s.c->Shade(s.si));
  EXPECT_EQ(s.rs.Cutil, nxFCol(1, 0, 0));
}

TEST(ContourShader, DeclaresItsParametersAndLabelsInOrder) {
  nxshadetest::ColourShader plain;
  ContourShader c;
  // Names are parameters and bracketed numbers are the Gui entries between them, so a moved or
  // dropped entry fails as well.
  const std::vector<std::string> expected = {"main_separator",
                                             "[27]",
                                             "main_interval",
                                             "main_thickness",
                                             "main_colour",
                                             "intermediate_separator",
                                             "number_of_intermediates",
                                             "intermediate_interval",
                                             "intermediate_thickness",
                                             "intermediate_colour",
                                             "[6]",
                                             "smooth_edges",
                                             "[0]",
                                             "smoothing_distance",
                                             "[1]",
                                             "[6]",
                                             "base_altitude",
                                             "use_Y_for_altitude",
                                             "[28]"};
  // The plain shader's parameter count is passed so that the list begins with the contour shader's
  // own entries.
  EXPECT_EQ(corenodestest::DescribeParams(c, plain.NumParams()), expected);
  EXPECT_EQ(c.mainSeparator, nxString("Main Contour"));
  EXPECT_EQ(c.intermediateSeparator, nxString("Intermediate Contours"));
  EXPECT_EQ(c.mainInterval, 100.0);
  EXPECT_EQ(c.mainThickness, 2.0);
  EXPECT_EQ(c.mainColour.Rgb(), nxFCol(1, 0, 0));
  EXPECT_EQ(c.mainColour.tag, 100);
  EXPECT_EQ(c.numberOfIntermediates, 5.0);
  EXPECT_EQ(c.intermediateInterval, 20.0);
  EXPECT_EQ(c.intermediateThickness, 2.0);
  EXPECT_EQ(c.intermediateColour.Rgb(), nxFCol(1, 1, 0));
  EXPECT_EQ(c.intermediateColour.tag, 100);
  EXPECT_EQ(c.smoothEdges, 1);
  EXPECT_EQ(c.smoothingDistance, 0.25);
  EXPECT_EQ(c.baseAltitude, 0.0);
  EXPECT_EQ(c.useYForAltitude, 0);

  // Looks a parameter up by name; the index stays -1 and the test reports the name if it is not
  // found.
  auto index = [&](const char* name) {
    int i = -1;
    EXPECT_TRUE(c.FindParam(i, name)) << name;
    return i;
  };
  for (const char* name : {"main_separator", "intermediate_separator"}) {
    SCOPED_TRACE(name);
    const auto* hint = dynamic_cast<const nxStringHint*>(c.ParamHint(index(name)));
    // The cast gives null for a hint of another type, so this has to stop the test before the hint
    // is read.
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetStyleFlags(), nxStringHint::kNxStringStyleSeparator);
  }
  struct Label {
    const char* name;
    const char* text;
  };
  for (const Label& l :
       {Label{"main_interval", "Spacing"}, Label{"main_thickness", "Thickness"},
        Label{"main_colour", "Colour"}, Label{"intermediate_interval", "Spacing"},
        Label{"intermediate_thickness", "Thickness"}, Label{"intermediate_colour", "Colour"}}) {
    EXPECT_EQ(c.ParamDisplayName(index(l.name)), nxString(l.text)) << l.name;
  }
}

TEST(ContourShader, AHardLineReplacesTheSurfaceAndAZeroIntervalFails) {
  nxshadetest::Tree tree;
  auto* input = tree.Add(new nxshadetest::ColourShader(nxFCol(0, 0, 1)), "Input");
  auto* c = tree.Add(new ContourShader, "Contour");
  nxshadetest::Tree::LinkInput(c, "Input");
  c->smoothEdges = 0;
  c->mainColour = nxManRgb(1, 0, 0, 1);
  c->useYForAltitude = 1;
  c->baseAltitude = -100.0;
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  rs.doCo = rs.doCd = 1;
  si.P() = nxVector(0, 100.5, 0);
  // 100.5 - 100 = 0.5 is on a main line, and without smoothing the input's share is 0.
  EXPECT_TRUE(c->Shade(si));
  EXPECT_EQ(rs.Cutil, nxFCol(1, 0, 0));
  // A single red lobe shows that the input's blue one is gone, not just weighted down.
  ASSERT_EQ(rs.bsdf->lobes.size(), 1u);
  EXPECT_EQ(rs.bsdf->lobes[0].weightColour, nxFCol(1, 0, 0));
  // Off the lines the input's result stands.
  si.P() = nxVector(0, 150, 0);
  // The altitude is 50, which leaves 10 over the spacing of 20, midway between two intermediate
  // lines.
  EXPECT_TRUE(c->Shade(si));
  EXPECT_EQ(rs.Cutil, nxFCol(0, 0, 1));
  c->mainInterval = 0;
  EXPECT_FALSE(c->Shade(si));
  // The failed call counts too, because Shade runs the input before it tests the interval.
  EXPECT_EQ(input->shadeCalls, 3);
}

}  // namespace
