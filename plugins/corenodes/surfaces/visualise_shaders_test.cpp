// Tests of the normal and texture-coordinate visualisers.
#include "plugins/corenodes/surfaces/visualise_shaders.h"

#include <gtest/gtest.h>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Drives each visualiser by hand: the shading state is filled in, Shade runs, and the colour is
// read back from Cutil and, when doCo is set, from the bsdf. Switches are changed on the same node
// between calls, so later expectations build on earlier ones. The last test checks defaults and
// declaration order instead of colours.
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
  // With flipZ on by default, z = 1 is negated to -1 and maps to (-1 + 1) / 2 = 0, while z = -1
  // gives 1. The normal of length 2 must still end at 1, not (2 + 1) / 2 = 1.5.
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
  // Repeating keeps the fraction above the floor, also below zero: -0.25 - (-1) = 0.75 and 1.5 - 1
  // = 0.5.
  EXPECT_EQ(rs.Cutil, nxFCol(0.75f, 0.5f, 0.75f));
  coords.repeat = 0;
  coords.diffuse = 1;
  coords.luminous = 0;
  coords.Shade(si);
  // Without repeat the position passes through unclamped, negative and above one alike.
  EXPECT_EQ(rs.Cutil, nxFCol(-0.25f, 1.5f, 0.75f));
  EXPECT_EQ(rs.bsdf->lobes[0].weightColour, nxFCol(-0.25f, 1.5f, 0.75f));
  EXPECT_EQ(rs.bsdf->emission, nxFCol());

  EXPECT_TRUE(normal.HasShade());
  normal.luminous = 0;
  EXPECT_FALSE(normal.HasShade());
  coords.diffuse = 0;
  EXPECT_FALSE(coords.HasShade());
}

TEST(VisualiseShaders, FlipsTurnTheirComponents) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  rs.doCo = 1;
  VisualiseNormal normal;
  si.N() = nxVector(0.6, -0.8, 0);
  EXPECT_TRUE(normal.Shade(si));
  // (0.6 + 1) / 2 = 0.8 and (-0.8 + 1) / 2 = 0.1; a zero component gives 0.5 whether flipped or
  // not.
  EXPECT_EQ(rs.Cutil, nxFCol(0.8f, 0.1f, 0.5f));
  normal.flipX = 1;
  normal.flipY = 1;
  normal.flipZ = 0;
  si.N() = nxVector(0, 0, 1);
  normal.Shade(si);
  EXPECT_EQ(rs.Cutil, nxFCol(0.5f, 0.5f, 1));
  si.N() = nxVector(0.6, -0.8, 0);
  normal.Shade(si);
  // Flipped, x gives (-0.6 + 1) / 2 = 0.2 and y gives (0.8 + 1) / 2 = 0.9.
  EXPECT_EQ(rs.Cutil, nxFCol(0.2f, 0.9f, 0.5f));
}

TEST(VisualiseShaders, WithoutTheColourOutputOnlyCutilIsWritten) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  rs.doCo = 0;
  VisualiseNormal normal;
  VisualiseTexCoords coords;
  for (nxShader* shader : {static_cast<nxShader*>(&normal), static_cast<nxShader*>(&coords)}) {
    rs.bsdf->Clear();
    // Recognisable values that neither shader would produce here, so that both a cleared and an
    // overwritten bsdf show up.
    rs.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0.1f, 0.2f, 0.3f));
    rs.bsdf->emission = nxFCol(0.4f, 0.4f, 0.4f);
    si.N() = nxVector(0, 0, -1);
    si.Pt() = nxVector(0.25, 0.5, 0.75);
    // Reset for each shader, or the colour left by the first would satisfy the check for the
    // second.
    rs.Cutil = nxFCol();
    EXPECT_TRUE(shader->Shade(si));
    EXPECT_NE(rs.Cutil, nxFCol());
    ASSERT_EQ(rs.bsdf->lobes.size(), 1u);
    EXPECT_EQ(rs.bsdf->lobes[0].weightColour, nxFCol(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(rs.bsdf->emission, nxFCol(0.4f, 0.4f, 0.4f));
  }
  // The texture-coordinate shader ran last, and repeat leaves values between 0 and 1 as they are.
  EXPECT_EQ(rs.Cutil, nxFCol(0.25f, 0.5f, 0.75f));
}

TEST(VisualiseShaders, DeclareTheirParametersInOrder) {
  nxshadetest::ColourShader plain;
  VisualiseNormal normal;
  const std::vector<std::string> normalParams = {"[6]",    "diffuse", "luminous", "[6]",
                                                 "flip_X", "flip_Y",  "flip_Z"};
  // A plain shader's parameter count is the index where the node's own entries begin, which skips
  // the inherited ones.
  EXPECT_EQ(corenodestest::DescribeParams(normal, plain.NumParams()), normalParams);
  EXPECT_EQ(normal.diffuse, 0);
  EXPECT_EQ(normal.luminous, 1);
  EXPECT_EQ(normal.flipX, 0);
  EXPECT_EQ(normal.flipY, 0);
  EXPECT_EQ(normal.flipZ, 1);
  VisualiseTexCoords coords;
  const std::vector<std::string> coordParams = {"[6]", "diffuse", "luminous", "[6]", "repeat"};
  EXPECT_EQ(corenodestest::DescribeParams(coords, plain.NumParams()), coordParams);
  EXPECT_EQ(coords.diffuse, 0);
  EXPECT_EQ(coords.luminous, 1);
  EXPECT_EQ(coords.repeat, 1);
}

}  // namespace
