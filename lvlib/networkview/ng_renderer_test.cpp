#include "lvlib/networkview/ng_renderer.h"

#include <gtest/gtest.h>

#include "lvlib/networkview/ng_node.h"

namespace {

TEST(NgRenderer, ScreenAndWorldConvertBothWays) {
  ngRenderer renderer;
  renderer.SetViewport(640, 480, false);
  renderer.SetPan(nxVector(100, -50, 7));
  renderer.SetZoom(2.5);
  const nx2Vector pixel = renderer.WorldToScreen(30, 40, 0);
  EXPECT_DOUBLE_EQ(pixel.x, (30 - 100) * 2.5 + 320);
  const nxVector back = renderer.ScreenToWorld(pixel.x, pixel.y);
  EXPECT_NEAR(back.x, 30, 1e-9);
  EXPECT_NEAR(back.y, 40, 1e-9);
  EXPECT_EQ(back.z, 7);
  // A zero zoom does not divide by zero.
  renderer.SetZoom(0);
  EXPECT_DOUBLE_EQ(renderer.ScreenToWorld(321, 240).x, 1e12 + 100);
}

TEST(NgRenderer, InputsSpreadAcrossTheTopAndTheOutputSitsBelow) {
  ngRenderer renderer;
  ngNode item;
  item.SetPosition(nxVector(0, 0, 0));
  item.SetInputCount(3);
  const double kX[] = {-80 + 16, -80 + 80, -80 + 144};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const nxVector p = renderer.GetInputPortPosition(ngLinkTarget(&item, i), false);
    EXPECT_NEAR(p.x, kX[i], 1e-4);
    EXPECT_EQ(p.y, 10 + 7.5);
  }
  EXPECT_EQ(renderer.GetInputPortPosition(ngLinkTarget(&item, 0), true).y, 10 + 0.75);
  EXPECT_EQ(renderer.GetOutputPortPosition(ngLinkSource(&item, 0), false).y, -10 - 7.5);
  const ngBox port = renderer.GetOutputPortBox(ngLinkSource(&item, 0));
  EXPECT_EQ(port.Width(), 25);
  EXPECT_EQ(port.maxZ - port.minZ, 11);
}

TEST(NgRenderer, FramesAndNotesArePickedByTheirTitleBand) {
  ngNode frame;
  frame.SetIsGroup(true);
  frame.SetPosition(nxVector(0, 0, 0));
  frame.SetSize(nxVector(200, 100, 1));
  const ngBox band = ngRenderer::GetNodeHitBox(frame);
  EXPECT_EQ(band.minY, 30);
  EXPECT_EQ(band.maxY, 50);
  ngNode plain;
  EXPECT_EQ(ngRenderer::GetNodeHitBox(plain).minY, -10);
}

TEST(NgRenderer, AnimationGuardsZeroWidthAndNarrowViewports) {
  ngRenderer renderer;
  renderer.SetViewport(0, 50, true);
  EXPECT_EQ(renderer.GetViewportWidth(), 0);
  EXPECT_EQ(renderer.GetViewportHeight(), 50);
  // Narrower than the margins: 0.01 before the maximum applies.
  renderer.AnimateTo(ngBox(), 90, 30, 30, 30, 1000, 5);
  EXPECT_FLOAT_EQ(renderer.GetAnimationTargetZoom(), 0.01f);
  renderer.SetViewport(200, 200, false);
  ngBox line;
  line.maxY = 100;
  renderer.AnimateTo(line, 0, 0, 0, 0, 1000, 1000);
  // The zero width counts as 1.
  EXPECT_FLOAT_EQ(renderer.GetAnimationTargetZoom(), 2.0f);
  renderer.AnimateStep();
  EXPECT_FALSE(renderer.IsAnimating());
  EXPECT_NEAR(renderer.GetZoom(), 2.0, 1e-6);
  EXPECT_NEAR(renderer.GetPan().y, 50, 1e-9);
}

}  // namespace
