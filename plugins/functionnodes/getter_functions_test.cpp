// Tests of the getter functions against hand-set shading terms.
#include "plugins/functionnodes/getter_functions.h"

#include <gtest/gtest.h>

#include "plugins/functionnodes/constant_functions.h"
#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Tree;

// Channel weights 1, 2 and 4 keep the sums exact and the channels apart.
nxFCol Term(float v) { return nxFCol(v, 2 * v, 4 * v); }

// Writes known values straight into the render state and shading interface and compares each
// getter's answer with one worked out by hand. The light terms set here are distinct powers of two
// times the channel weights, so a term that is missing or counted twice changes the sum, and no
// rounding hides it. The grouping test starts from cleared terms instead, because there the
// rounding itself is under test. The state member must stay first, since si is bound from it and
// rs from si.
struct Terms {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  Terms() {
    rs.indirectSpecRefl = Term(0.125f);
    rs.indirectSpecTrans = Term(0.25f);
    rs.indirectDiffRefl = Term(2);
    rs.indirectDiffTrans = Term(4);
    rs.directDiff = Term(8);
    rs.directSpec = Term(1);
    rs.Cemit_surf = Term(16);
    rs.Cdirect_cloud = Term(32);
    rs.Cindirect_cloud = Term(64);
    rs.Cdirect_atmo = Term(128);
    rs.Cindirect_atmo = Term(256);
    rs.Ao_surf = nxFCol(0.5f, 0.25f, 1);
    rs.Ao_atmo = nxFCol(0.125f, 0.125f, 0.125f);
    rs.Ao_cloud = nxFCol(0.0625f, 0, 0.5f);
    rs.Oo_surf = nxFCol(0.25f, 0.5f, 0);
    rs.Oo_atmo = nxFCol(0.5f, 0.5f, 0.75f);  // A
    rs.Cutil = nxFCol(0.1f, 0.2f, 0.3f);
  }
};

TEST(GetterFunctions, ColourGettersCombineTheTermsOfTheRenderElements) {
  Terms t;
  const nxFCol clear(0.5f, 0.5f, 0.25f);  // 1 - A
  struct Case {
    const char* what;
    nxShader* node;
    nxFCol want;
  };
  GetDiffuseColour diffuse;
  GetEmittedColour emitted;
  GetSpecularColour specular;
  GetFinalAlpha alpha;
  GetFinalColour colour;
  GetFinalOpacity opacity;
  // 1.375 is the specular sum 0.125 + 0.25 + 1. Adding the diffuse 2 + 4 + 8 and the emission 16
  // gives 31.375, and the volumes give 32 + 64 + 128 + 256 = 480, which is not multiplied by
  // clear. For alpha, the first channel is 0.5 * 0.5 + (0.125 + 0.0625).
  const Case kCases[] = {
      {"diffuse", &diffuse, nxFCol(0.1f, 0.2f, 0.3f)},
      {"emitted", &emitted, Term(16)},
      {"specular", &specular, Term(1.375f) * clear},
      {"final alpha", &alpha, nxFCol(0.25f + 0.1875f, 0.125f + 0.125f, 0.25f + 0.625f)},
      {"final colour", &colour, Term(31.375f) * clear + Term(480)},
      {"final opacity", &opacity, nxFCol(0.625f, 0.75f, 0.75f)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.node->FColValue(t.si), c.want);
  }
  // Behind a fully opaque volume the opacity is 1 whatever the surface's.
  t.rs.Oo_atmo = nxFCol(1, 1, 1);
  EXPECT_EQ(opacity.FColValue(t.si), nxFCol(1, 1, 1));
  // The transmitted share is now 1 - 1 = 0, so none of the surface's specular light remains.
  EXPECT_EQ(specular.FColValue(t.si), nxFCol());
}

// Sums in single precision in their fixed grouping: 1 + 2^-24 rounds back to 1 while
// 2^-24 + 2^-24 = 2^-23 survives, so each case tells the grouping apart from any other.
TEST(GetterFunctions, ColourSumsKeepTheirSinglePrecisionGrouping) {
  // This is half the step from 1 to the next float, so 1 + e is a tie and goes to the even
  // neighbour, which is 1. Two of them together make the whole step and reach up.
  const float e = 0x1p-24f;
  const float up = 1.0f + 0x1p-23f;  // 1.00000012f
  GetSpecularColour specular;
  GetFinalAlpha alpha;
  GetFinalColour colour;
  struct Case {
    const char* what;
    nxShader* node;
    // The lambdas below capture nothing, which is what lets them convert to a plain function
    // pointer; e is therefore handed in as an argument.
    void (*set)(nxRenderState&, float);
    float want;
  };
  const Case kCases[] = {
      {"specular: reflection + transmission first", &specular,
       [](nxRenderState& rs, float e) {
         // (1 + e) + e stays at 1 because each addition rounds back. Adding the two small terms to
         // each other first would give up instead.
         rs.indirectSpecRefl = nxFCol(1, 1, 1);
         rs.indirectSpecTrans = rs.directSpec = nxFCol(e, e, e);
       },
       1.0f},
      {"alpha: atmosphere + cloud first", &alpha,
       [](nxRenderState& rs, float e) {
         // Oo_atmo is cleared before each case, so the surface's alpha passes undimmed as 1 and e
         // + e is added to it whole.
         rs.Ao_surf = nxFCol(1, 1, 1);
         rs.Ao_atmo = rs.Ao_cloud = nxFCol(e, e, e);
       },
       up},
      {"colour: indirect diffuse pair first", &colour,
       [](nxRenderState& rs, float e) {
         rs.indirectSpecRefl = nxFCol(1, 1, 1);
         rs.indirectDiffRefl = rs.indirectDiffTrans = nxFCol(e, e, e);
       },
       up},
      {"colour: direct and emission group first", &colour,
       [](nxRenderState& rs, float e) {
         // directDiff is zero here, so the bracketed group comes to e + e before it meets the 1.
         rs.indirectSpecRefl = nxFCol(1, 1, 1);
         rs.directSpec = rs.Cemit_surf = nxFCol(e, e, e);
       },
       up},
      {"colour: specular pair after the first term", &colour,
       [](nxRenderState& rs, float e) {
         // The first e is lost against the 1 in the specular pair. The second is alone in its
         // group, meets the 1 later and is lost as well; a grouping that joined the two first
         // would reach up.
         rs.indirectSpecRefl = nxFCol(1, 1, 1);
         rs.indirectSpecTrans = rs.directDiff = nxFCol(e, e, e);
       },
       1.0f},
      {"colour: the volumes summed before the surface is added", &colour,
       [](nxRenderState& rs, float e) {
         // The volumes come to 2^-23 on their own. Added one at a time to the surface's 1, both
         // terms would vanish.
         rs.indirectSpecRefl = nxFCol(1, 1, 1);
         rs.Cdirect_cloud = rs.Cindirect_cloud = nxFCol(e, e, e);
       },
       up},
      {"colour: atmosphere pair first among the volumes", &colour,
       [](nxRenderState& rs, float e) {
         // The 1 sits among the volumes this time, so the atmosphere pair must be summed before it
         // joins the clouds.
         rs.Cdirect_cloud = nxFCol(1, 1, 1);
         rs.Cdirect_atmo = rs.Cindirect_atmo = nxFCol(e, e, e);
       },
       up},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    nxRenderState& rs = *si.RenderState();
    // Clearing the terms makes those a case leaves alone add exactly nothing, and a zero Oo_atmo
    // makes the transmitted share 1, so the multiplication does not disturb the rounding. Oo_surf
    // is not in the list because none of the three getters tested here reads it.
    rs.indirectSpecRefl = rs.indirectSpecTrans = rs.indirectDiffRefl = rs.indirectDiffTrans =
        rs.directDiff = rs.directSpec = rs.Cemit_surf = rs.Cdirect_cloud = rs.Cindirect_cloud =
            rs.Cdirect_atmo = rs.Cindirect_atmo = rs.Ao_surf = rs.Ao_atmo = rs.Ao_cloud =
                rs.Oo_atmo = nxFCol();
    c.set(rs, e);
    EXPECT_EQ(c.node->FColValue(si), nxFCol(c.want, c.want, c.want));
  }
}

TEST(GetterFunctions, PointCameraAndFrameGettersReadTheShadingInterface) {
  Terms t;
  nxShadingInterface& si = t.si;
  si.P() = nxVector(1, 2.5, 3);
  si.Pg() = nxVector(1, 1, 3);
  si.Pt() = nxVector(7, 5, 9);
  si.Ng() = nxVector(0, 1, 0);
  si.N() = nxVector(0.6, 0.8, 0);
  si.Nt() = nxVector(0, 0, 1);
  si.Eye() = nxVector(4, 5, 6);
  si.RootEye() = nxVector(-4, -5, -6);
  t.rs.frame = 12;
  GetAltitude altitude;
  GetAltitudeInTexture altitudeInTexture;
  GetFrameNumber frame;
  EXPECT_EQ(altitude.FloatValue(si), 1.5f);
  // Pt - Pg is (6, 4, 6), and only the part along Ng = (0, 1, 0) counts.
  EXPECT_EQ(altitudeInTexture.FloatValue(si), 4.0f);
  EXPECT_EQ(frame.FloatValue(si), 12.0f);
  // Asked for a colour, a float getter repeats its number in the three channels.
  EXPECT_EQ(frame.FColValue(si), nxFCol(12, 12, 12));
  // P keeps this value for the rest of the test, which is why the position case below expects (1,
  // 1, 3) and not (1, 2.5, 3).
  si.P() = si.Pg();
  EXPECT_EQ(altitude.FloatValue(si), 0.0f);

  struct Case {
    const char* what;
    nxShader* node;
    nxVector want;
  };
  GetCameraPosition camera;
  GetRayOrigin origin;
  GetNormalVector normal;
  GetNormalInGeometry normalInGeometry;
  GetNormalInTexture normalInTexture;
  GetPositionVector position;
  GetPositionInGeometry positionInGeometry;
  GetPositionInTexture positionInTexture;
  const Case kCases[] = {
      {"camera", &camera, nxVector(-4, -5, -6)},
      {"ray origin", &origin, nxVector(4, 5, 6)},
      {"normal", &normal, nxVector(0.6, 0.8, 0)},
      {"normal in geometry", &normalInGeometry, nxVector(0, 1, 0)},
      {"normal in texture", &normalInTexture, nxVector(0, 0, 1)},
      {"position", &position, nxVector(1, 1, 3)},
      {"position in geometry", &positionInGeometry, nxVector(1, 1, 3)},
      {"position in texture", &positionInTexture, nxVector(7, 5, 9)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.node->VectorValue(si), c.want);
  }
  EXPECT_EQ(normal.FloatValue(si), 1.0f);  // its length
}

TEST(GetterFunctions, DisabledTheyAnswerTheirInputNotTheShadingState) {
  Tree tree;
  auto* input = tree.Add(new ConstantVector, "In");
  input->SetParam("vector", nxVector(9, 8, 7), nullptr, false);
  auto* position = tree.Add(new GetPositionVector, "Position");
  auto* diffuse = tree.Add(new GetDiffuseColour, "Diffuse");
  auto* frame = tree.Add(new GetFrameNumber, "Frame");
  Terms t;
  // These differ from what the input answers, so a disabled getter that still read the state would
  // be noticed.
  t.si.P() = nxVector(1, 2, 3);
  t.rs.frame = 5;
  // One vector, one colour and one float getter share the same vector input, so the fallback of
  // each kind is exercised, including the conversion to the kind asked for.
  for (nxShader* node : {static_cast<nxShader*>(position), static_cast<nxShader*>(diffuse),
                         static_cast<nxShader*>(frame)}) {
    Tree::LinkInput(node, "/In");
    node->SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
  }
  EXPECT_EQ(position->VectorValue(t.si), nxVector(9, 8, 7));
  EXPECT_EQ(diffuse->FColValue(t.si), nxFCol(9, 8, 7));
  // Compared with the input's own answer and not with a number, so this test does not depend on
  // how a vector is turned into a float.
  EXPECT_EQ(frame->FloatValue(t.si), input->FloatValue(t.si));
  Tree::LinkInput(position, "");
  EXPECT_EQ(position->VectorValue(t.si), nxVector());
}

}  // namespace
