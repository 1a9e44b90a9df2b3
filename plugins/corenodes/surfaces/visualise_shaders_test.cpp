// Tests of the normal and texture-coordinate visualisers.
#include "plugins/corenodes/surfaces/visualise_shaders.h"

#include <gtest/gtest.h>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace {

TEST(VisualiseShaders, NormalsAndTextureCoordinatesAsColours) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  rs.doCo = 1;
  VisualiseNormal normal;
  struct Case {
    nxVector n;
    nxFCol c;
  };
  for (const Case& c : {Case{{0, 0, 1}, {0.5f, 0.5f, 0}}, Case{{0, 0, -1}, {0.5f, 0.5f, 1}},
                        Case{{2, 0, 0}, {1, 0.5f, 0.5f}}}) {
    si.N() = c.n;
    normal.Shade(si);
    EXPECT_EQ(rs.Cutil, c.c);
    // Luminous, not diffuse: a black Lambert lobe and the colour as emission.
    ASSERT_EQ(rs.bsdf->lobes.size(), 1u);
    EXPECT_EQ(rs.bsdf->lobes[0].weightColour, nxFCol());
    EXPECT_EQ(rs.bsdf->emission, c.c);
  }
  VisualiseTexCoords coords;
  si.Pt() = nxVector(-0.25, 1.5, 0.75);
  coords.Shade(si);
  EXPECT_EQ(rs.Cutil, nxFCol(0.75f, 0.5f, 0.75f));
  coords.repeat = 0;
  coords.diffuse = 1;
  coords.luminous = 0;
  coords.Shade(si);
  EXPECT_EQ(rs.Cutil, nxFCol(-0.25f, 1.5f, 0.75f));
  EXPECT_EQ(rs.bsdf->lobes[0].weightColour, nxFCol(-0.25f, 1.5f, 0.75f));
  EXPECT_EQ(rs.bsdf->emission, nxFCol());

  EXPECT_TRUE(normal.HasShade());
  normal.luminous = 0;
  EXPECT_FALSE(normal.HasShade());
  coords.diffuse = 0;
  EXPECT_FALSE(coords.HasShade());
}

}  // namespace
