// Tests of the billboard update state: the first enabled sunlight, the node's colour and
// highlight, and what makes two states differ.
#include "lvlib/preview/billboard_update_state.h"

#include <gtest/gtest.h>

#include "lvlib/app/ap_main.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"

namespace {

// The application's own sunlight: a stand-in registered under its name would stay in the
// process's class pool, and later tests that make a sunlight would get the stand-in.
nxBase* AddSun(nxBase& root, double heading, bool enabled) {
  apRegisterBuiltInClasses();
  nxBase* sun = nxClasses.CreateObjectLean(nxString("sunlight"), &root, 1);
  sun->SetParam("heading", heading, nullptr, true);
  sun->SetParam("elevation", 30.0, nullptr, true);
  sun->SetParam("enable", static_cast<unsigned char>(enabled ? 1 : 0), nullptr, true);
  return sun;
}

TEST(BillboardUpdateState, FollowsTheFirstEnabledSun) {
  nxBase root;
  AddSun(root, 10.0, false);
  nxBase* second = AddSun(root, 20.0, true);
  apGLBillboardUpdateState a, b;
  a.Setup(nullptr, &root);
  b.Setup(nullptr, &root);
  EXPECT_TRUE(a.IsInitialised());
  EXPECT_TRUE(a.SunFound());
  EXPECT_EQ(a.SunHeading(), 20.0);
  EXPECT_EQ(a.SunElevation(), 30.0);
  EXPECT_TRUE(a == b);
  second->SetParam("heading", 20.000001, nullptr, true);
  b.Setup(nullptr, &root);
  EXPECT_TRUE(a != b);
}

TEST(BillboardUpdateState, WithoutAProjectStaysNotSetUp) {
  apGLBillboardUpdateState state;
  state.Setup(nullptr, nullptr);
  EXPECT_FALSE(state.IsInitialised());
  EXPECT_FALSE(state.SunFound());
  EXPECT_EQ(state.PreviewColour().r, 1.0f);
}

TEST(BillboardUpdateState, CopiesCompareEqualWhetherSetUpOrNot) {
  nxBase root;
  apGLBillboardUpdateState a, b;
  a.Setup(nullptr, &root);
  b = a;
  EXPECT_TRUE(a == b);
  b.Invalidate();
  EXPECT_TRUE(a == b) << "being set up is not compared";
  EXPECT_FALSE(b.IsInitialised());
}

class ColourHandler : public apPreviewHandler {
 public:
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(); }
  nxVector HandlePositionL() override { return nxVector(); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }
  bool SupportsPreviewDisplayOptions() override { return true; }
};

// A node with the preview colour parameters, with or without a preview handler.
class ColourNode : public nxBase {
 public:
  explicit ColourNode(bool withHandler, int32_t tag) : withHandler_(withHandler) {
    Param(use, "preview_options_use_preview_colour", 1);
    Param(colour, "preview_options_preview_colour", nxManRgb(0.5f, 0.25f, 1.0f, tag));
  }
  nxPreviewHandler* PreviewHandler() override { return withHandler_ ? &handler : nullptr; }
  unsigned char use = 1;
  nxManRgb colour;
  ColourHandler handler;

 private:
  bool withHandler_;
};

TEST(BillboardUpdateState, PreviewColourTagsZeroAndHundredCompareEqual) {
  nxBase root;
  ColourNode tagged(true, 100), untagged(true, 0), plain(false, 100);
  apGLBillboardUpdateState hundred, zero, none;
  hundred.Setup(&tagged, &root);
  zero.Setup(&untagged, &root);
  EXPECT_TRUE(hundred.UsePreviewColour());
  EXPECT_EQ(hundred.PreviewColour().g, 0.25f);
  // A node colour without tag leaves the state's own: the two agree.
  EXPECT_EQ(zero.PreviewColour().tag, 100);
  EXPECT_TRUE(hundred == zero);
  tagged.handler.SetIsHighlighted(true);
  hundred.Setup(&tagged, &root);
  EXPECT_TRUE(hundred != zero) << "highlighting differs";

  // No preview handler: white, and the highlight as it was.
  none.Setup(&plain, &root);
  EXPECT_FALSE(none.UsePreviewColour());
  EXPECT_EQ(none.PreviewColour().g, 1.0f);
  hundred.Setup(&plain, &root);
  EXPECT_TRUE(hundred.Highlighted());
}

}  // namespace
