// Tests of the version-3 populator's preview: which instances become geometry, billboards or
// points, the billboard identifiers, the refresh rules of the billboard textures, the handle and
// the GL renderers made per context (no GL is loaded, so nothing is drawn).
#include "plugins/corenodes/objects/populator3_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "nxlib/render/view.h"
#include "plugins/corenodes/objects/populator3.h"
#include "plugins/corenodes/objects/populator3_test_util.h"

namespace {

using poptest::PopulatorFixture;

// Unit boxes centred at x = distance along the x axis from an eye at the origin.
struct Row {
  std::vector<nxBoundingBox> boxes;
  std::vector<bool> seen;
  void Add(double distance, bool visible, double size = 1.0) {
    const nxVector c(distance, 0, 0), h(size / 2, size / 2, size / 2);
    boxes.emplace_back(c - h, c + h);
    seen.push_back(visible);
  }
  Populator3PreviewClasses Classify() const {
    return Populator3ClassifyInstances(
        static_cast<int32_t>(boxes.size()), nxVector(0, 0, 0),
        [this](int32_t k) { return boxes[static_cast<size_t>(k)]; },
        [this](const nxBoundingBox& b) {
          for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].min.x == b.min.x) return static_cast<bool>(seen[i]);
          return false;
        });
  }
};

TEST(Populator3Preview, TheThirtyNearestVisibleInstancesAreGeometryTheRestBillboards) {
  Row row;
  for (int k = 0; k < 40; ++k) row.Add(200.0 - 5.0 * k, true);  // nearest last
  const Populator3PreviewClasses c = row.Classify();
  ASSERT_EQ(c.nearInstances.size(), 30u);
  EXPECT_EQ(c.billboards.size(), 10u);
  EXPECT_TRUE(c.points.empty());
  EXPECT_EQ(c.nearInstances.front(), 39) << "by increasing distance";
  for (int32_t k : c.billboards) EXPECT_LT(k, 10);
}

TEST(Populator3Preview, EqualDistancesAreBothGeometryInInstanceOrder) {
  Row row;
  row.Add(50.0, true);
  row.Add(50.0, true);
  const Populator3PreviewClasses c = row.Classify();
  EXPECT_EQ(c.nearInstances, (std::vector<int32_t>{0, 1}));
}

TEST(Populator3Preview, DistantOrHiddenInstancesAreNeverGeometry) {
  Row row;
  row.Add(300.0, true, 10.0);    // at the limit: not near
  row.Add(299.0, false);         // near but unseen: not drawn
  row.Add(1000.0, true, 1e-3);   // far and tiny: a point
  row.Add(1000.0, true, 200.0);  // far and large: a billboard
  const Populator3PreviewClasses c = row.Classify();
  EXPECT_TRUE(c.nearInstances.empty());
  EXPECT_EQ(c.points, (std::vector<int32_t>{2}));
  EXPECT_EQ(c.billboards, (std::vector<int32_t>{0, 3}));
}

TEST(Populator3Preview, AFarInstanceIsAPointBelowThirtyInAHundredAndFiftyMillion) {
  // At D = 1000 a box of extents (a, 1, 1) has w = a / (1 + 10^9); floor(w x 1.5e8) < 30 makes
  // it a point.
  struct Case {
    double scaled;  // w x 1.5e8
    bool point;
  };
  for (const Case& c : {Case{29.9, true}, Case{30.1, false}}) {
    SCOPED_TRACE(c.scaled);
    const double a = c.scaled / 150000000.0 * (1.0 + 1e9);
    Row row;
    row.Add(1000.0, true);
    row.boxes.back() =
        nxBoundingBox(nxVector(1000 - a / 2, -0.5, -0.5), nxVector(1000 + a / 2, 0.5, 0.5));
    const Populator3PreviewClasses classes = row.Classify();
    EXPECT_EQ(classes.points.size(), c.point ? 1u : 0u);
    EXPECT_EQ(classes.billboards.size(), c.point ? 0u : 1u);
  }
}

TEST(Populator3Preview, BoxesOfTinyInstancesAreDrawnAsTheirCorners) {
  // floor(w x 1e8) < 12: below 1.2e-7.
  EXPECT_TRUE(Populator3BoxAsCorners({1000.0f, 1.19e-7}));
  EXPECT_FALSE(Populator3BoxAsCorners({1000.0f, 1.21e-7}));
  EXPECT_FALSE(Populator3BoxAsCorners({1000.0f, 1.0}));
}

TEST(Populator3Preview, InstancesAreDrawnInThePreviewColourThroughGammaOrYellow) {
  const Populator3GlColour c = Populator3InstanceColour(false, 0.25f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(c.r, std::pow(0.25f, 1.0f / 2.2f));
  EXPECT_EQ(c.g, 1.0f);
  EXPECT_EQ(c.b, 0.0f);
  EXPECT_EQ(c.a, 1.0f);
  const Populator3GlColour h = Populator3InstanceColour(true, 0.25f, 0.5f, 0.75f);
  EXPECT_EQ(h.r, 1.0f);
  EXPECT_EQ(h.g, 1.0f);
  EXPECT_EQ(h.b, 0.0f);
  EXPECT_EQ(h.a, 1.0f);
}

TEST(Populator3Preview, ApparentSizeShrinksWithTheCubeOfTheDistance) {
  const nxBoundingBox box(nxVector(9, -1, -1), nxVector(11, 1, 1));
  const Populator3ApparentSize m = Populator3MeasureInstance(box, nxVector(0, 0, 0));
  EXPECT_EQ(m.distance, 10.0f);
  EXPECT_DOUBLE_EQ(m.size, 8.0 / 1001.0);
}

TEST(Populator3Preview, EveryNodeTakesTwoBillboardIdsOfItsOwn) {
  Populator3 a, b;
  EXPECT_EQ(a.WireframeBillboardId(), a.ShadedBillboardId() + 1);
  EXPECT_EQ(b.ShadedBillboardId(), a.ShadedBillboardId() + 2);
  EXPECT_EQ(b.WireframeBillboardId(), a.WireframeBillboardId() + 2);
  EXPECT_EQ(Populator3::ms_runningBillboardID, b.WireframeBillboardId());
}

nxSystemTime At(int64_t ms) {
  nxSystemTime t;
  t.AddTime(static_cast<int>(ms), nxTimebaseMilliseconds);
  return t;
}

TEST(Populator3Preview, BillboardChecksWaitASecondUnlessTheHighlightChanged) {
  EXPECT_FALSE(Populator3BillboardCheckDue(At(5999), At(5000), 1000, false));
  EXPECT_TRUE(Populator3BillboardCheckDue(At(6000), At(5000), 1000, false));
  EXPECT_TRUE(Populator3BillboardCheckDue(At(5001), At(5000), 1000, true));
}

TEST(Populator3Preview, BillboardsRerenderOnlyForANewOrChangedState) {
  nxBase project;
  apGLBillboardUpdateState set;
  set.Setup(nullptr, &project);
  std::map<int, apGLBillboardUpdateState> states;
  EXPECT_TRUE(Populator3BillboardsNeedUpdate(states, 1, set)) << "no state yet";
  EXPECT_FALSE(Populator3BillboardsNeedUpdate(states, 1, set)) << "unchanged";
  EXPECT_TRUE(Populator3BillboardsNeedUpdate(states, 2, set)) << "another context";
  states.at(1).Invalidate();
  EXPECT_TRUE(Populator3BillboardsNeedUpdate(states, 1, set)) << "after a display-mode change";
  EXPECT_FALSE(Populator3BillboardsNeedUpdate(states, 1, set));
}

nxSystemTime g_now = At(1000000);
nxSystemTime TestClock() { return g_now; }

class PreviewTest : public PopulatorFixture {
 protected:
  void SetUp() override {
    PopulatorFixture::SetUp();
    pop->SetClock(&TestClock);
    g_now = At(1000000);
    Set("area_size_xz", nx2Vector(20, 20));
    maker->variations = 2;
    Populate();
  }
};

TEST_F(PreviewTest, APopulationMovesTheCheckAMinuteBackAndForgetsTheStates) {
  EXPECT_EQ(pop->LastBillboardCheck().Milliseconds(), nxSystemTime().Milliseconds() - 60000)
      << "the stored check, never made, moved a minute back";
  pop->InitGLRenderersForNewContext(1);
  nxTransform<float> U;
  const std::shared_ptr<nxScene> G = pop->BillboardScene(U);
  ASSERT_TRUE(G);
  EXPECT_TRUE(pop->RefreshBillboardsIfDue(1, pop->ShadedBillboardId(), G, true, false));
  EXPECT_EQ(pop->RendererManager().BillboardRenders(), 1);
  EXPECT_EQ(pop->LastBillboardCheck().Milliseconds(), 1000000);
  EXPECT_EQ(pop->BillboardStates().size(), 1u);
  g_now = At(1000999);
  EXPECT_FALSE(pop->RefreshBillboardsIfDue(1, pop->ShadedBillboardId(), G, true, false));
  EXPECT_EQ(pop->LastBillboardCheck().Milliseconds(), 1000000) << "a skipped check keeps it";
  pop->SetIsHighlighted(true);
  EXPECT_TRUE(pop->BillboardHighlightStateChanged(1));
  EXPECT_TRUE(pop->RefreshBillboardsIfDue(1, pop->ShadedBillboardId(), G, true, false))
      << "a highlight re-renders at once";
  EXPECT_EQ(pop->LastBillboardCheck().Milliseconds(), 1000999);
  pop->DisplayModeChanged(1);
  EXPECT_FALSE(pop->BillboardStates().at(1).IsInitialised());
  Set("seed", 9);
  g_now = At(2000000);
  Populate();
  EXPECT_TRUE(pop->BillboardStates().empty());
  EXPECT_EQ(pop->LastBillboardCheck().Milliseconds(), 1000999 - 60000)
      << "the last check moves a minute back, not the clock";
  EXPECT_TRUE(pop->RefreshBillboardsIfDue(1, pop->ShadedBillboardId(), G, true, false))
      << "so the next drawing checks at once";
}

TEST_F(PreviewTest, TheBillboardTransformFitsTheFirstInstancesObject) {
  nxTransform<float> U;
  const std::shared_ptr<nxScene> G = pop->BillboardScene(U);
  ASSERT_TRUE(G);
  const nxBoundingBox& Bg = G->BoundingBoxR();
  // The unit billboard's corner (0.5, 0.5, 0.5) lands on the object's box corner.
  const nxVector corner = U.Point(nxVector(0.5, 0.5, 0.5));
  EXPECT_NEAR(corner.x, Bg.max.x, 1e-6);
  EXPECT_NEAR(corner.z, Bg.max.z, 1e-6);
}

TEST_F(PreviewTest, ANewContextGetsRenderersForEveryVariation) {
  pop->InitGLRenderersForNewContext(3);
  apGLRendererManager& manager = pop->RendererManager();
  EXPECT_EQ(manager.BillboardObjectIds(3),
            (std::vector<unsigned int>{pop->ShadedBillboardId(), pop->WireframeBillboardId()}));
  EXPECT_TRUE(manager.GetBillboardRenderer(3));
  EXPECT_EQ(manager.GetBillboardTexID(3, pop->ShadedBillboardId()), 0u) << "not rendered yet";
  ASSERT_TRUE(manager.TexturedRenderer(3));
  EXPECT_EQ(manager.TexturedRenderer(3)->Scene(), pop->InstanceScenes()[0]->GetPGroup(1)->scene);
  pop->RemoveWireframeRendererForContext(3);
  EXPECT_EQ(manager.MeshLinesRenderers(3), nullptr);
}

TEST_F(PreviewTest, TheHandleMovesAndTurnsTheArea) {
  Set("area_size_xz", nx2Vector(30, 50));
  const nxBoundingBox box = pop->BoundingBoxL();
  EXPECT_EQ(box.min.x, -15.0);
  EXPECT_EQ(box.max.x, 15.0);
  EXPECT_EQ(box.min.z, -25.0);
  EXPECT_EQ(box.max.z, 25.0);
  EXPECT_EQ(box.min.y, 0.0);
  EXPECT_EQ(box.max.y, 0.0);
  nxtest::Capture([&] {
    pop->MoveHandlePositionT(nxVector(1, 2, 3), nullptr);
    pop->MoveHandleRotationT(nxVector(0, 45, 0), nullptr);
  });
  EXPECT_EQ(pop->Transform().Point(nxVector(0, 0, 0)).z, 3.0);
  EXPECT_EQ(pop->HandleRotation().y, 45.0);
  EXPECT_EQ(pop->GetRotationAxes(), 7);
  EXPECT_EQ(pop->GetScaleAxes(), 0);
  EXPECT_TRUE(pop->IsPreviewEnabled());
  Set("show_b-box_in_preview", static_cast<unsigned char>(0));
  EXPECT_FALSE(pop->IsPreviewEnabled());
}

TEST_F(PreviewTest, InstancesTakeThePreviewColourAndADisabledNodeDrawsNothing) {
  Set(apPreviewDisplayOptions::ms_usePreviewColourParam, static_cast<unsigned char>(1));
  Set(apPreviewDisplayOptions::ms_previewColourParam, nxManRgb(0.25f, 0.5f, 0.75f, 1));
  const nxFCol colour = pop->InstancePreviewColour(nxParticle{{0, 0, 0}, 0, -1});
  EXPECT_EQ(colour.g, 0.5f);
  // Shown textured (display mode 4 in a textured view), the object keeps its own colours.
  Set(apPreviewDisplayOptions::ms_displayModeParam, 4);
  EXPECT_FALSE(pop->ShouldUsePreviewColourForRender(4));
  EXPECT_TRUE(pop->ShouldUsePreviewColourForRender(3));
  Set(apPreviewDisplayOptions::ms_displayModeParam, 3);
  EXPECT_TRUE(pop->ShouldUsePreviewColourForRender(4));
  nxView view;
  Set("enable", static_cast<unsigned char>(0));
  EXPECT_FALSE(pop->DrawWireframe(view, 1));
  EXPECT_FALSE(pop->DrawBoundingBox(view, 1));
}

}  // namespace
