// Tests of the contour shader: lines and their edges, the colours laid over the input, and the
// spacing link.
#include "plugins/corenodes/surfaces/contour_shader.h"

#include <gtest/gtest.h>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace {

TEST(ContourShader, IntermediatesAndTheirIntervalFollowEachOther) {
  ContourShader c;
  c.SetParam("number_of_intermediates", 4.0, nxWhoUser, false);
  EXPECT_EQ(c.intermediateInterval, 25.0);
  c.SetParam("intermediate_interval", 50.0, nxWhoUser, false);
  EXPECT_EQ(c.numberOfIntermediates, 2.0);
  c.SetParam("number_of_intermediates", 0.0, nxWhoUser, false);
  EXPECT_EQ(c.intermediateInterval, 0.0);
  // The main interval changes neither.
  c.SetParam("main_interval", 200.0, nxWhoUser, false);
  EXPECT_EQ(c.intermediateInterval, 0.0);
  EXPECT_EQ(c.numberOfIntermediates, 0.0);
}

TEST(ContourShader, LinesByAltitude) {
  ContourShader c;
  c.smoothEdges = 0;
  struct Case {
    double altitude;
    bool main, any;
  };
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
  EXPECT_EQ(c.DoEffect(0.5, main, any), 0.0);
  EXPECT_DOUBLE_EQ(c.DoEffect(0.875, main, any), 0.5);
  EXPECT_TRUE(main);
  // Without intermediates only main lines; a line thicker than the interval covers everything.
  c.numberOfIntermediates = 0;
  c.DoEffect(140.5, main, any);
  EXPECT_FALSE(any);
  c.mainThickness = 300;
  c.DoEffect(150.0, main, any);
  EXPECT_TRUE(main);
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
  EXPECT_TRUE(c->Shade(si));
  EXPECT_EQ(rs.Cutil, nxFCol(1, 0, 0));
  ASSERT_EQ(rs.bsdf->lobes.size(), 1u);
  EXPECT_EQ(rs.bsdf->lobes[0].weightColour, nxFCol(1, 0, 0));
  // Off the lines the input's result stands.
  si.P() = nxVector(0, 150, 0);
  EXPECT_TRUE(c->Shade(si));
  EXPECT_EQ(rs.Cutil, nxFCol(0, 0, 1));
  c->mainInterval = 0;
  EXPECT_FALSE(c->Shade(si));
  EXPECT_EQ(input->shadeCalls, 3);
}

}  // namespace
