// Tests of the distance shader: viewpoint, distance and depth, clamps and the blend towards the
// interpolated colour.
#include "plugins/corenodes/surfaces/distance_shader.h"

#include <gtest/gtest.h>

#include <memory>

#include "lvlib/view3d/view_object.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace {

// A camera at the origin looking along +z.
class Camera : public nxBase, public apViewObject {
 public:
  Camera() { DeclareTrue(nxString("is_camera")); }
  void SetupView() override {
    view_ = std::make_unique<nxView>();
    view_->position = nxVector(0, 0, 0);
    view_->viewDirection = nxVector(0, 0, 1);
  }
};

struct Fixture {
  nxshadetest::Tree tree;
  nxshadetest::ColourShader* input = tree.Add(new nxshadetest::ColourShader, "Input");
  Camera* camera = tree.Add(new Camera, "Camera");
  DistanceShader* d = tree.Add(new DistanceShader, "Distance");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  Fixture() {
    nxshadetest::Tree::LinkInput(d, "Input");
    input->colour = nxFCol(0.5f, 0.5f, 0.5f);
    d->SetParam("camera", "Camera", nxWhoUser);
    d->nearColour = nxManRgb(0, 0, 1, 1);
    d->farColour = nxManRgb(1, 0, 0, 1);
    d->nearDistance = 10;
    d->farDistance = 20;
  }
  // Cutil after shading the point at p.
  nxFCol At(const nxVector& p) {
    rs.doCo = rs.doCd = 1;
    rs.bsdf->Clear();
    si.P() = p;
    d->Shade(si);
    return rs.Cutil;
  }
};

TEST(DistanceShader, BothColoursReplaceTheSurfaceByDistance) {
  Fixture f;
  EXPECT_EQ(f.At(nxVector(0, 0, 15)), nxFCol(0.5f, 0, 0.5f));
  // The input's lobe is scaled to nothing, the emission is the interpolated colour.
  ASSERT_EQ(f.rs.bsdf->lobes.size(), 1u);
  EXPECT_EQ(f.rs.bsdf->lobes[0].weightColour, nxFCol());
  EXPECT_EQ(f.rs.bsdf->emission, nxFCol(0.5f, 0, 0.5f));
  // Distance is spherical; depth runs along the viewing direction.
  EXPECT_EQ(f.At(nxVector(9, 0, 12)), nxFCol(0.5f, 0, 0.5f));
  f.d->distanceMode = 1;
  EXPECT_EQ(f.At(nxVector(9, 0, 12)), nxFCol(0.2f, 0, 0.8f));
}

TEST(DistanceShader, ClampsAndTheirOrder) {
  Fixture f;
  EXPECT_EQ(f.At(nxVector(0, 0, 30)), nxFCol(1, 0, 0));
  EXPECT_EQ(f.At(nxVector(0, 0, 5)), nxFCol(0, 0, 1));
  f.d->clampFarColour = f.d->clampNearColour = 0;
  // Beyond the far distance: more than the full far colour, a negative share of the near one.
  EXPECT_EQ(f.At(nxVector(0, 0, 30)), nxFCol(2, 0, -1));
  // Only one far colour applied: the surface keeps the rest.
  f.d->applyNearColour = 0;
  f.d->clampFarColour = 1;
  EXPECT_EQ(f.At(nxVector(0, 0, 15)), nxFCol(0.75f, 0.25f, 0.25f));
  // Near equal to far divides by 1e-12.
  f.d->applyNearColour = 1;
  f.d->clampFarColour = 0;
  f.d->nearDistance = f.d->farDistance = 20;
  const nxFCol c = f.At(nxVector(0, 0, 20.000000000001));
  EXPECT_NEAR(c.r, 1.0f, 0.01f);
}

TEST(DistanceShader, TheCoordinateSpaceChoosesThePosition) {
  Fixture f;
  f.si.Pt() = nxVector(0, 0, 10);
  f.si.Pg() = nxVector(0, 0, 20);
  f.si.Ph() = nxVector(0, 0, 15);
  struct Case {
    int space;
    nxFCol c;
  };
  // P is 12.5 away.
  for (const Case& c : {Case{0, {0.25f, 0, 0.75f}}, Case{1, {0, 0, 1}}, Case{2, {1, 0, 0}},
                        Case{3, {0.5f, 0, 0.5f}}, Case{7, {0.25f, 0, 0.75f}}}) {
    SCOPED_TRACE(c.space);
    f.d->coordSpace = c.space;
    EXPECT_EQ(f.At(nxVector(0, 0, 12.5)), c.c);
  }
}

TEST(DistanceShader, WithoutCameraOrMainViewTheShadingStands) {
  Fixture f;
  f.d->SetParam("camera", "", nxWhoUser);
  EXPECT_EQ(f.At(nxVector(0, 0, 15)), nxFCol(0.5f, 0.5f, 0.5f));
  ASSERT_EQ(f.rs.bsdf->lobes.size(), 1u);
  EXPECT_EQ(f.rs.bsdf->lobes[0].weightColour, nxFCol(0.5f, 0.5f, 0.5f));
}

}  // namespace
