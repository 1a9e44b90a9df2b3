// Tests of the distance shader: viewpoint, distance and depth, clamps and the blend towards the
// interpolated colour.
#include "plugins/corenodes/surfaces/distance_shader.h"

#include <gtest/gtest.h>

#include <memory>

#include "lvlib/view3d/view_object.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render_target.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// A camera at the origin looking along +z.
class Camera : public nxBase, public apViewObject {
 public:
  Camera() { DeclareTrue(nxString("is_camera")); }
  // The view sits at the origin and looks along +z, so the depth of a point is its z and its
  // distance is its length. Both can be worked out by hand in the tests that link this camera.
  void SetupView() override {
    view_ = std::make_unique<nxView>();
    view_->position = nxVector(0, 0, 0);
    view_->viewDirection = nxVector(0, 0, 1);
  }
};

// Grey input below, blue at 10 and red at 20. With both colours applied, a point at distance d
// gives t = (d - 10) / 10 and the colour (t, 0, 1 - t), from which the expected values follow.
struct Fixture {
  nxshadetest::Tree tree;
  nxshadetest::ColourShader* input = tree.Add(new nxshadetest::ColourShader, "Input");
  Camera* camera = tree.Add(new Camera, "Camera");
  DistanceShader* d = tree.Add(new DistanceShader, "Distance");
  nxShadingState state;
  // Both references point into state, so state has to be declared before them.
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
    // Several tests call At more than once on the same state. Clearing the BSDF first keeps lobes
    // and emission of an earlier point from adding to the ones a test counts.
    rs.bsdf->Clear();
    // Only P moves here. Pt, Pg and Ph keep what the test gave them, which lets the coordinate
    // space test tell the four positions apart.
    si.P() = p;
    d->Shade(si);
    return rs.Cutil;
  }
};

TEST(DistanceShader, BothColoursReplaceTheSurfaceByDistance) {
  Fixture f;
  // At distance 15, t is (15 - 10) / (20 - 10) = 0.5: half red, half blue, and nothing of the grey
  // input.
  EXPECT_EQ(f.At(nxVector(0, 0, 15)), nxFCol(0.5f, 0, 0.5f));
  // The input's lobe is scaled to nothing, the emission is the interpolated colour.
  ASSERT_EQ(f.rs.bsdf->lobes.size(), 1u);
  EXPECT_EQ(f.rs.bsdf->lobes[0].weightColour, nxFCol());
  EXPECT_EQ(f.rs.bsdf->emission, nxFCol(0.5f, 0, 0.5f));
  // Distance is spherical; depth runs along the viewing direction.
  EXPECT_EQ(f.At(nxVector(9, 0, 12)), nxFCol(0.5f, 0, 0.5f));
  // The point (9, 0, 12) lies sqrt(81 + 144) = 15 away but only 12 deep, so t drops from 0.5 to
  // 0.2 when the mode changes.
  f.d->distanceMode = 1;
  EXPECT_EQ(f.At(nxVector(9, 0, 12)), nxFCol(0.2f, 0, 0.8f));
}

TEST(DistanceShader, ClampsAndTheirOrder) {
  Fixture f;
  // Unclamped, distance 30 gives t = 2 and distance 5 gives t = -0.5; the clamps bring them to 1
  // and 0, the pure far and near colours.
  EXPECT_EQ(f.At(nxVector(0, 0, 30)), nxFCol(1, 0, 0));
  EXPECT_EQ(f.At(nxVector(0, 0, 5)), nxFCol(0, 0, 1));
  f.d->clampFarColour = f.d->clampNearColour = 0;
  // Beyond the far distance: more than the full far colour, a negative share of the near one.
  EXPECT_EQ(f.At(nxVector(0, 0, 30)), nxFCol(2, 0, -1));
  // Only one far colour applied: the surface keeps the rest.
  f.d->applyNearColour = 0;
  f.d->clampFarColour = 1;
  // With t = 0.5 the far colour covers half of the grey: 0.5 * 0.5 + 0.5 = 0.75 in red, 0.25 in
  // the other channels.
  EXPECT_EQ(f.At(nxVector(0, 0, 15)), nxFCol(0.75f, 0.25f, 0.25f));
  // Near equal to far divides by 1e-12.
  f.d->applyNearColour = 1;
  f.d->clampFarColour = 0;
  f.d->nearDistance = f.d->farDistance = 20;
  // The point is about 1e-12 beyond 20, so t comes out near 1. Doubles close to 20 are spaced some
  // 3.6e-15 apart, which costs a few thousandths of t; hence the tolerance of 0.01.
  const nxFCol c = f.At(nxVector(0, 0, 20.000000000001));
  EXPECT_NEAR(c.r, 1.0f, 0.01f);
}

TEST(DistanceShader, TheCoordinateSpaceChoosesThePosition) {
  Fixture f;
  // The four positions give four different values of t: Pt 0, Pg 1, Ph 0.5 and P 0.25. Space 7 is
  // no menu value and has to act as world space.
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
  // The lobe keeps the input's weight, whereas a shaded point with both colours applied scales it
  // to black.
  EXPECT_EQ(f.rs.bsdf->lobes[0].weightColour, nxFCol(0.5f, 0.5f, 0.5f));
}

TEST(DistanceShader, WithoutACameraTheRootEyeAndTheMainViewsDirectionAreUsed) {
  Fixture f;
  f.d->SetParam("camera", "", nxWhoUser);
  nxRenderTarget target;
  // The view stands elsewhere: only its direction counts.
  target.ownView.position = nxVector(50, -40, 300);
  target.ownView.viewDirection = nxVector(0, 0, 1);
  f.rs.context->target = &target;
  // From this eye the point (0, 0, 17) is 15 away. Measured from the view's own position it would
  // be about 290 away and come out pure red.
  f.rs.RootEye = nxVector(0, 0, 2);
  EXPECT_EQ(f.At(nxVector(0, 0, 17)), nxFCol(0.5f, 0, 0.5f));
  EXPECT_EQ(f.At(nxVector(9, 0, 14)), nxFCol(0.5f, 0, 0.5f));
  f.d->distanceMode = 1;
  EXPECT_EQ(f.At(nxVector(9, 0, 14)), nxFCol(0.2f, 0, 0.8f));
  // The target is declared after the fixture and so is destroyed before it; the context must not
  // keep pointing at it.
  f.rs.context->target = nullptr;
}

TEST(DistanceShader, DeclaresItsParametersHintAndMenusInOrder) {
  nxshadetest::ColourShader plain;
  DistanceShader d;
  const std::vector<std::string> expected = {"apply_far_colour",
                                             "[4]",
                                             "[13]",
                                             "far_colour",
                                             "apply_near_colour",
                                             "[4]",
                                             "[13]",
                                             "near_colour",
                                             "[6]",
                                             "[27]",
                                             "far_distance",
                                             "near_distance",
                                             "distance_mode",
                                             "camera",
                                             "coord_space",
                                             "[28]",
                                             "[6]",
                                             "clamp_far_colour",
                                             "clamp_near_colour"};
  EXPECT_EQ(corenodestest::DescribeParams(d, plain.NumParams()), expected);
  EXPECT_EQ(d.applyFarColour, 1);
  EXPECT_EQ(d.applyNearColour, 1);
  EXPECT_EQ(d.farColour.Rgb(), nxFCol(1, 1, 1));
  EXPECT_EQ(d.farColour.tag, 100);
  EXPECT_EQ(d.nearColour.Rgb(), nxFCol(0, 0, 0));
  EXPECT_EQ(d.nearColour.tag, 100);
  EXPECT_EQ(d.farDistance, 10000.0);
  EXPECT_EQ(d.nearDistance, 0.0);
  EXPECT_EQ(d.distanceMode, 0);
  EXPECT_EQ(d.coordSpace, 0);
  EXPECT_EQ(d.clampFarColour, 1);
  EXPECT_EQ(d.clampNearColour, 1);

  auto index = [&](const char* name) {
    int i = -1;
    EXPECT_TRUE(d.FindParam(i, name)) << name;
    return i;
  };
  const auto* range = dynamic_cast<const nxDoubleHint*>(d.ParamHint(index("far_distance")));
  ASSERT_NE(range, nullptr);
  // Comparing the pointers proves that both distances share one hint object, not merely equal
  // ranges.
  EXPECT_EQ(d.ParamHint(index("near_distance")), range);
  EXPECT_DOUBLE_EQ(range->Settings().minValue, 0.0);
  EXPECT_DOUBLE_EQ(range->Settings().maxValue, 100000.0);
  EXPECT_DOUBLE_EQ(range->Settings().focusPower, 4.0);

  struct Item {
    const char* text;
    int value;
  };
  struct Menu {
    const char* name;
    std::vector<Item> items;
  };
  // Menu order and stored values differ: the second entry of coord_space stores 3 and the last
  // stores 1. Text and value are therefore checked for each index.
  for (const Menu& m :
       {Menu{"distance_mode", {{"Distance (spherical)", 0}, {"Z depth (planar)", 1}}},
        Menu{"coord_space",
             {{"World space", 0},
              {"Sticky world space", 3},
              {"Undisplaced space", 2},
              {"Terrain or Texture space (warpable and transformable)", 1}}}}) {
    SCOPED_TRACE(m.name);
    const auto* menu = dynamic_cast<const nxIntHint*>(d.ParamHint(index(m.name)));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->NumMenuItems(), static_cast<int>(m.items.size()));
    for (int i = 0; i < menu->NumMenuItems(); ++i) {
      EXPECT_EQ(menu->MenuItemTextFromIndex(i), nxString(m.items[static_cast<size_t>(i)].text));
      EXPECT_EQ(menu->ValueFromMenuItemIndex(i), m.items[static_cast<size_t>(i)].value);
    }
  }
}

}  // namespace
